// The subnet-mask box.
#include "controls/subnetmaskctrl.h"

#include <array>

bool CSubnetMaskCtrl::SubclassDlgItem(int nID, platform::CWnd* pParent) {
    platform::CWnd* control = pParent ? pParent->GetDlgItem(nID) : nullptr;
    if (!control) return false;
    // Stored only once the control is found, so a failed call leaves an earlier binding as it was.
    m_pParent = pParent;
    m_nID = nID;
    m_focusHook = platform::HookFocusLost(
        *control, [this] { OnKillfocus(); }, platform::FocusNotice::Reflected);
    return true;
}

void CSubnetMaskCtrl::OnKillfocus() {
    if (!m_pParent || m_bKeepAsShown) return;
    const std::vector<int> fields = m_pParent->GetAddress(m_nID);
    // The braces below read four fields, so a result of another length is left alone.
    if (fields.size() != 4) return;
    const std::uint32_t mask = controls::NormaliseSubnetMask(
        controls::AddressFromFields({fields[0], fields[1], fields[2], fields[3]}));
    const std::array<int, 4> out = controls::FieldsFromAddress(mask);
    m_pParent->SetAddress(m_nID, out[0], out[1], out[2], out[3]);
}
