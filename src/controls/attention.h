#pragma once
// The advice box the connection-problem question opens with its Help button:
// five lines on what to do about a bad connection at the optical port, and OK.
#include "platform/dialog.h"

class CAttention : public platform::CDialog {
public:
    static constexpr int IDD = 202;

    explicit CAttention(platform::CWnd* pParentWnd = nullptr);
    ~CAttention() override;

    bool OnInitDialog() override;
};
