// The advice box (dialog 202). Its texts come from the language file; the
// resource holds only the title, empty lines and the button text.
#include "controls/attention.h"

namespace {

using platform::Ctl;
namespace Style = platform::Style;

const platform::DialogTemplate kAttentionDialog{
    CAttention::IDD,
    "Attention",
    {330, 193},
    {"MS Shell Dlg", 8},
    {
        {CAttention::IDC_LINE1, Ctl::Static, "", {22, 15, 286, 19}},
        {CAttention::IDC_LINE2, Ctl::Static, "", {22, 46, 286, 19}},
        {CAttention::IDC_LINE3, Ctl::Static, "", {22, 77, 286, 19}},
        {CAttention::IDC_LINE4, Ctl::Static, "", {22, 108, 286, 19}},
        {CAttention::IDC_LINE5, Ctl::Static, "", {22, 139, 286, 19}},
        {CAttention::IDC_ADVICE_OK, Ctl::Button, "OK", {273, 172, 50, 14}, Style::Default},
    }};

}  // namespace

CAttention::CAttention(platform::CWnd* pParentWnd)
    : platform::CDialog(kAttentionDialog, pParentWnd) {
    OnClicked(IDC_ADVICE_OK, [this] { OnOK(); });
}

CAttention::~CAttention() = default;
