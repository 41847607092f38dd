#pragma once
// The menu, toolbar and accelerator command ids of the whole program. The
// menu table, the accelerators, the language relabelling of the menu and the
// trace view's command table (which also says what the event table passes on)
// all name them from here.
#include "platform/shell/winapp.h"

// Standard commands the window layer handles itself.
using platform::ID_APP_EXIT;          // 57665
using platform::ID_FILE_NEW;          // 57600
using platform::ID_FILE_PRINT_SETUP;  // 57606
using platform::ID_VIEW_TOOLBAR;      // 59392

// Standard commands that only an accelerator offers; nothing handles them.
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_EDIT_CUT = 57635;
constexpr int ID_EDIT_PASTE = 57637;
constexpr int ID_EDIT_UNDO = 57643;
constexpr int ID_NEXT_PANE = 57680;
constexpr int ID_PREV_PANE = 57681;

// The application's own: About.
constexpr int ID_APP_ABOUT = 57664;

// File menu.
constexpr int ID_OPEN_SOR = 32787;
constexpr int ID_FILE_PRINT = 57607;
constexpr int ID_FILE_PRINT_DIRECT = 57608;
constexpr int ID_FILE_PRINT_PREVIEW = 57609;
constexpr int ID_BATCH_PRINT = 32818;

// Tool menu.
constexpr int ID_LINK = 32823;
constexpr int ID_SAVE_PICTURE = 32840;
constexpr int ID_SAVE_SOR = 32861;
constexpr int ID_EVENT_LIMIT = 32844;
constexpr int ID_SCREEN_PRINTING = 32774;
constexpr int ID_WAVE_INFORMATION = 32869;

// The instrument popup ("OTDR"), which the trace window's first update
// removes from the menu; the handlers stay reachable by id.
constexpr int ID_RESPOND = 32814;
constexpr int ID_RESPOND_NEW = 32853;
constexpr int ID_ZERO_RESPOND = 32816;
constexpr int ID_DISTANCE = 32827;
constexpr int ID_COLOR = 32829;
constexpr int ID_TEMP_RESPOND = 32855;
constexpr int ID_TERMINAL = 32825;
constexpr int ID_USB_DOWNLOAD = 32851;
constexpr int ID_JUNCTURE = 32874;
constexpr int ID_ZERO_BMP_RESPOND = 32876;
constexpr int ID_SAVE_TXT = 32878;
constexpr int ID_READ_OTDR_FILE = 32857;
constexpr int ID_AUTO_AMEND = 32872;
// The Setup sheet; its menu item and toolbar tip say "remote measurement".
constexpr int ID_SHEET = 32812;
// The frequency-response upgrade from a file: in no menu that is shown.
constexpr int ID_RESPOND_UPDATE = 32820;
// The program download dialog: no menu, toolbar or key offers it.
constexpr int ID_UPGRADE = 32779;
