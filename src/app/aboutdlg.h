#pragma once
// The About box (dialog 100): version and notice lines in the chosen language.
#include "platform/window/dialog.h"

class CAboutDlg : public platform::CDialog {
public:
    enum : int {
        IDD = 100,
        IDC_VERSION = 1148,
        IDC_NOTICE = 1149,
    };

    CAboutDlg();
};
