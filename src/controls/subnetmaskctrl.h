#pragma once
// An IP-address box that turns what the user entered into a contiguous subnet
// mask when it loses the focus.
#include "controls/subnetmask.h"
#include "platform/window/ctl_hooks.h"
#include "platform/window/wnd.h"

class CSubnetMaskCtrl {
public:
    CSubnetMaskCtrl() = default;
    virtual ~CSubnetMaskCtrl() = default;
    CSubnetMaskCtrl(const CSubnetMaskCtrl&) = delete;
    CSubnetMaskCtrl& operator=(const CSubnetMaskCtrl&) = delete;

    // Takes over the IP-address control nID of pParent.
    bool SubclassDlgItem(int nID, platform::CWnd* pParent);
    platform::CWnd* Control() const { return m_pParent ? m_pParent->GetDlgItem(m_nID) : nullptr; }

    // The box lost the focus: keeps the leading run of 1-bits and writes all
    // four fields back, unless it shows a mask to be kept as shown.
    void OnKillfocus();
    // keep: the box shows a mask the program set that the user has not
    // typed in since; focus loss leaves it as it is.
    void KeepAsShown(bool keep) { m_bKeepAsShown = keep; }

private:
    platform::CWnd* m_pParent = nullptr;
    int m_nID = 0;
    bool m_bKeepAsShown = false;
    platform::ControlHook m_focusHook;
};
