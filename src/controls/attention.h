#pragma once
// The advice box the connection-problem question opens with its Help button:
// five lines on what to do about a bad connection at the optical port, and OK.
#include "platform/window/dialog.h"

class CAttention : public platform::CDialog {
public:
    enum : int {
        IDD = 202,
        // The five advice lines and the OK button.
        IDC_LINE1 = 1301,
        IDC_LINE2 = 1302,
        IDC_LINE3 = 1303,
        IDC_LINE4 = 1304,
        IDC_LINE5 = 1305,
        IDC_ADVICE_OK = 1306,
    };

    explicit CAttention(platform::CWnd* pParentWnd = nullptr);
    ~CAttention() override;
};
