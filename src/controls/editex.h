#pragma once
// The in-place text box of the editable list: it writes its text into the
// list's editing cell when it loses the focus or Enter is pressed, then hides.
#include "platform/window/ctl_hooks.h"
#include "platform/window/wnd.h"

class CListCtrlEx;

class CEditEx {
public:
    // The text box pEdit, a child of the list's control.
    CEditEx(CListCtrlEx* pList, platform::CWnd* pEdit);
    virtual ~CEditEx();
    CEditEx(const CEditEx&) = delete;
    CEditEx& operator=(const CEditEx&) = delete;

    platform::CWnd* Control() const { return m_pEdit; }
    void OnKillFocus();
    // Enter commits first and still goes on to the dialog; false: not swallowed.
    bool PreTranslateMessage(int vk);

private:
    void Commit();

    CListCtrlEx* m_pList;
    platform::CWnd* m_pEdit;
    platform::HandleWatch m_watch;
    bool m_committing = false;
    platform::ControlHook m_focusHook;
    platform::ControlHook m_keyHook;
};
