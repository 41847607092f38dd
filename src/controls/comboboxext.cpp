// The editable list's in-place drop-down list.
#include "controls/comboboxext.h"

#include "controls/listctrlex.h"

// Commits the drop-down's text to the list's editing cell: both hooks end in Commit, and the watch
// tells whether the control still exists before it is touched.
CComboBoxExt::CComboBoxExt(CListCtrlEx* pList, platform::CWnd* pCombo)
    : m_pList(pList), m_pCombo(pCombo), m_watch(*pCombo) {
    m_focusHook = platform::HookFocusLost(*pCombo, [this] { OnKillfocus(); });
    m_selHook = platform::HookSelChange(*pCombo, [this] { OnSelchange(); });
}

CComboBoxExt::~CComboBoxExt() {
    // The hooks go first, so destroying the control cannot call back into this half-destroyed
    // object.
    m_focusHook.Reset();
    m_selHook.Reset();
    if (m_watch.Alive() && m_pList->Control())
        platform::DestroyChildControl(*m_pList->Control(), m_pCombo);
}

void CComboBoxExt::OnKillfocus() {
    Commit();
}

void CComboBoxExt::OnSelchange() {
    Commit();
}

void CComboBoxExt::Commit() {
    // Taking the focus away below can fire the focus hook again; the flag makes that nested call
    // return.
    if (m_committing || !m_watch.Alive()) return;
    m_committing = true;
    int row = 0, col = 0;
    m_pList->GetEditingCell(&row, &col);
    m_pList->SetItemText(row, col, m_pCombo->GetWindowText());
    if (m_pCombo->HasFocus()) m_pList->Control()->SetFocus();
    m_pCombo->ShowWindow(platform::SW_HIDE);
    m_committing = false;
}
