#pragma once
// The application's own resources: the shared menu 128, toolbar 128,
// accelerator table 128, the About box (dialog 100), the document strings of
// the two window templates and the string table.
#include "platform/dlgtemplate.h"
#include "platform/frame.h"
#include "platform/menu.h"

// Resource ids.
constexpr int IDR_MAINFRAME = 128;
constexpr int IDR_WAVETYPE = 129;
constexpr int IDR_EVENTTYPE = 130;
constexpr int IDD_ABOUTBOX = 100;
constexpr int IDS_APP_TITLE = 57344;

// Commands the application and the main frame handle.
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_PRINT_SETUP = 57606;
constexpr int ID_FILE_PRINT = 57607;
constexpr int ID_OPEN_SOR = 32787;
constexpr int ID_LINK = 32823;
constexpr int ID_REMOTE = 32812;

// Status-bar indicators.
constexpr int ID_INDICATOR_CAPS = 59137;
constexpr int ID_INDICATOR_NUM = 59138;
constexpr int ID_INDICATOR_SCRL = 59139;

// The layout message the two child frames answer at the end of start-up.
constexpr unsigned WM_LAYOUT_FRAME = 0x0400 + 1;

extern const platform::MenuTemplate kMenu128;
extern const platform::ToolBarTemplate kToolBar128;
extern const platform::AcceleratorTable kAccel128;
extern const platform::DialogTemplate kAboutDialog;
extern const char* const kWaveDocStrings;
extern const char* const kEventDocStrings;

// Puts the program's strings into the string table (once).
void RegisterAppStrings();
