// The advice box (dialog 202). Its texts come from the language file; the
// resource holds only the title, empty lines and the button text.
#include "controls/attention.h"

#include "app/verdanex.h"

namespace {

using platform::Ctl;
namespace Style = platform::Style;

const platform::DialogTemplate kAttentionDialog{
    CAttention::IDD,
    "Attention",
    {330, 193},
    {"MS Shell Dlg", 8},
    {
        {1301, Ctl::Static, "", {22, 15, 286, 19}},
        {1302, Ctl::Static, "", {22, 46, 286, 19}},
        {1303, Ctl::Static, "", {22, 77, 286, 19}},
        {1304, Ctl::Static, "", {22, 108, 286, 19}},
        {1305, Ctl::Static, "", {22, 139, 286, 19}},
        {1306, Ctl::Button, "OK", {273, 172, 50, 14}, Style::Default},
    }};

}  // namespace

CAttention::CAttention(platform::CWnd* pParentWnd)
    : platform::CDialog(kAttentionDialog, pParentWnd) {
    OnClicked(1306, [this] { OnOK(); });
}

CAttention::~CAttention() = default;

bool CAttention::OnInitDialog() {
    platform::CDialog::OnInitDialog();
    theApp.ApplyDialogLanguage(*this, IDD);
    return true;
}
