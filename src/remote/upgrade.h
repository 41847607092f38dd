#pragma once
// The program download dialog (137): the frame of a dialog for loading
// programs into the instrument. Only Connect talks to the instrument, with
// the upgrade handshake; the other buttons are placeholders. Its texts are
// the template's in every language.
#include "platform/window/dialog.h"

class CUpgrade : public platform::CDialog {
public:
    enum : int {
        IDD = 137,
        IDC_CONNECT = 1022,
        IDC_APP_PROGRAM = 2000,
        IDC_DSP_PROGRAM = 2003,
        IDC_FONT_LIB = 2004,
        IDC_WRITE_FLASH = 1084,
        IDC_CLEAR = 2002,
        IDC_PROGRESS = 1023,
        IDC_LOG = 1024,
    };
    // Ticks while the dialog is open; nothing is done on a tick.
    static constexpr int kTimer = 2001;
    static constexpr int kTimerPeriodMs = 500;

    explicit CUpgrade(platform::CWnd* pParent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    void OnConnect();

    // The upgrade commands: each sends its text and returns 1 only when the
    // whole answer is the expected one.
    int UpgradeHandshake();
    int UpgradeAppDownload(int n);
    int UpgradeDspDownload(int n);
    int UpgradeFontDownload(int n);
    int UpgradeFlashBegin();
    int UpgradeFlashSector(int n);
};
