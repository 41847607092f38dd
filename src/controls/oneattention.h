#pragma once
// The "Attention" box that reports a connection problem and asks the user to
// continue or stop; Help opens the advice box and comes back.
#include "platform/window/dialog.h"

class COneAttention : public platform::CDialog {
public:
    enum : int {
        IDD = 203,
        IDC_QUESTION = 1308,
        IDC_CHOICES = 1309,
        IDC_CONTINUE = 1310,
        IDC_STOP = 1311,
        IDC_HELP = 1312,
    };

    explicit COneAttention(platform::CWnd* pParentWnd = nullptr);
    ~COneAttention() override;

    void OnContinue();  // ends with IDOK
    void OnStop();      // ends with IDCANCEL
    void OnHelp();      // the advice box, modal; the question stays open
};
