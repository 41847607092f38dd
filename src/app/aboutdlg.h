#pragma once
// The About box (dialog 100): version and notice lines in the chosen language.
#include "platform/dialog.h"

class CAboutDlg : public platform::CDialog {
public:
    CAboutDlg();
    bool OnInitDialog() override;
};
