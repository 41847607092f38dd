#pragma once
// The in-place drop-down list of the editable list: it writes the chosen
// value into the list's editing cell as soon as one is chosen, or when it
// loses the focus, then hides.
#include "platform/window/ctl_hooks.h"
#include "platform/window/wnd.h"

class CListCtrlEx;

class CComboBoxExt {
public:
    CComboBoxExt(CListCtrlEx* pList, platform::CWnd* pCombo);
    virtual ~CComboBoxExt();
    CComboBoxExt(const CComboBoxExt&) = delete;
    CComboBoxExt& operator=(const CComboBoxExt&) = delete;

    platform::CWnd* Control() const { return m_pCombo; }
    void OnKillfocus();
    void OnSelchange();

private:
    void Commit();

    CListCtrlEx* m_pList;
    platform::CWnd* m_pCombo;
    platform::HandleWatch m_watch;
    bool m_committing = false;
    platform::ControlHook m_focusHook;
    platform::ControlHook m_selHook;
};
