#pragma once
// The "Attention" box that reports a connection problem and asks the user to
// continue or stop; Help opens the advice box and comes back.
#include "platform/dialog.h"

class COneAttention : public platform::CDialog {
public:
    static constexpr int IDD = 203;

    explicit COneAttention(platform::CWnd* pParentWnd = nullptr);
    ~COneAttention() override;

    bool OnInitDialog() override;
    void OnContinue();  // 1310: IDOK
    void OnStop();      // 1311: IDCANCEL
    void OnHelp();      // 1312: the advice box, modal; the question stays open
};
