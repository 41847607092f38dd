#pragma once
// The application's own resources: the shared menu 128, toolbar 128,
// accelerator table 128, the document strings of the two window templates and
// the string table.
#include "appstate/commandids.h"
#include "platform/shell/frame.h"
#include "platform/window/dlgtemplate.h"
#include "platform/window/menu.h"

// Resource ids.
constexpr int IDR_MAINFRAME = 128;
constexpr int IDR_WAVETYPE = 129;
constexpr int IDR_EVENTTYPE = 130;
constexpr int IDS_APP_TITLE = 57344;

// Status-bar indicators.
constexpr int ID_INDICATOR_CAPS = 59137;
constexpr int ID_INDICATOR_NUM = 59138;
constexpr int ID_INDICATOR_SCRL = 59139;

// The layout message the two child frames answer at the end of start-up.
constexpr unsigned WM_LAYOUT_FRAME = 0x0400 + 1;

extern const platform::MenuTemplate kMenu128;
extern const platform::ToolBarTemplate kToolBar128;
extern const platform::AcceleratorTable kAccel128;
extern const char* const kWaveDocStrings;
extern const char* const kEventDocStrings;

// Puts the program's strings into the string table (once).
void RegisterAppStrings();
