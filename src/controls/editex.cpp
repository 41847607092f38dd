// The editable list's in-place text box.
#include "controls/editex.h"

#include "controls/listctrlex.h"

CEditEx::CEditEx(CListCtrlEx* pList, platform::CWnd* pEdit)
    : m_pList(pList), m_pEdit(pEdit), m_watch(*pEdit) {
    m_focusHook = platform::HookFocusLost(*pEdit, [this] { OnKillFocus(); });
    m_keyHook = platform::HookKeyDown(*pEdit, [this](int vk) { return PreTranslateMessage(vk); });
}

CEditEx::~CEditEx() {
    m_focusHook.Reset();
    m_keyHook.Reset();
    // The list's window may already be gone, and the box with it.
    if (m_watch.Alive() && m_pList->Control())
        platform::DestroyChildControl(*m_pList->Control(), m_pEdit);
}

void CEditEx::OnKillFocus() {
    Commit();
}

bool CEditEx::PreTranslateMessage(int vk) {
    if (vk == platform::VK_RETURN) Commit();
    return false;
}

void CEditEx::Commit() {
    if (m_committing || !m_watch.Alive()) return;
    m_committing = true;
    int row = 0, col = 0;
    m_pList->GetEditingCell(&row, &col);
    m_pList->SetItemText(row, col, m_pEdit->GetWindowText());
    // The list takes the focus back, so hiding the box sends it nowhere else.
    if (m_pEdit->HasFocus()) m_pList->Control()->SetFocus();
    m_pEdit->ShowWindow(platform::SW_HIDE);
    m_committing = false;
}
