// The connection-problem question (dialog 203).
#include "controls/oneattention.h"

#include "controls/attention.h"

namespace {

using platform::Ctl;

// The buttons are 62 wide and 8 apart: 12 + 62 + 8 = 82, then 152, and the last ends at 214,
// leaving the same margin of 12 on the right of the 226 wide box.
const platform::DialogTemplate kOneAttentionDialog{
    COneAttention::IDD,
    "Attention",
    {226, 84},
    {"MS Shell Dlg", 8},
    {
        {COneAttention::IDC_QUESTION,
         Ctl::Static,
         "A connection problem was detecetd.Continue?",
         {12, 10, 202, 12}},
        {COneAttention::IDC_CHOICES,
         Ctl::Static,
         "Please choose 'Continue','Stop'or'Help'",
         {12, 28, 202, 12}},
        {COneAttention::IDC_CONTINUE, Ctl::Button, "Continue", {12, 58, 62, 14}},
        {COneAttention::IDC_STOP, Ctl::Button, "Stop", {82, 58, 62, 14}},
        {COneAttention::IDC_HELP, Ctl::Button, "Help", {152, 58, 62, 14}},
    }};

}  // namespace

COneAttention::COneAttention(platform::CWnd* pParentWnd)
    : platform::CDialog(kOneAttentionDialog, pParentWnd) {
    OnClicked(IDC_CONTINUE, [this] { OnContinue(); });
    OnClicked(IDC_STOP, [this] { OnStop(); });
    OnClicked(IDC_HELP, [this] { OnHelp(); });
}

COneAttention::~COneAttention() = default;

void COneAttention::OnContinue() {
    EndDialog(platform::IDOK);
}

void COneAttention::OnStop() {
    EndDialog(platform::IDCANCEL);
}

void COneAttention::OnHelp() {
    // DoModal returns only once the advice box is closed. Its result is ignored and EndDialog
    // isn't called, so the question still waits for its own answer.
    CAttention advice(nullptr);
    advice.DoModal();
}
