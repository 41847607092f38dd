#pragma once
// A one-line edit that lets through only what can make a signed decimal
// number with a set number of decimal places while the user types, and can
// tell its parent window when it is left holding an unfinished number.
#include <string>

#include "controls/numberinput.h"
#include "platform/window/ctl_hooks.h"
#include "platform/window/wnd.h"

// Posted to the parent (wParam 0, lParam 0) by a numeric edit whose notify
// flag is set, when it loses the focus holding an unfinished number.
constexpr unsigned WM_NUMBEREDIT_UNFINISHED = 40030;

class CNumberEdit {
public:
    CNumberEdit();
    virtual ~CNumberEdit();
    CNumberEdit(const CNumberEdit&) = delete;
    CNumberEdit& operator=(const CNumberEdit&) = delete;

    // Takes over the edit control nID of pParent.
    bool SubclassDlgItem(int nID, platform::CWnd* pParent);
    platform::CWnd* Control() const { return m_pEdit; }

    void SetNotifyParent(int bNotify) { m_bNotifyParent = bNotify; }
    void SetDecimalPlaces(int nPlaces) { m_nDecimalPlaces = nPlaces; }
    int GetDecimalPlaces() const { return m_nDecimalPlaces; }

    // One typed character: whether it goes into the edit.
    bool OnChar(char32_t nChar);
    // The edit lost the focus.
    void OnKillfocus();
    // Where the next character goes: the cursor, or the start of the selection.
    int GetCaretIndex() const;

private:
    std::string m_strText;
    int m_nDecimalPlaces = controls::kDefaultDecimalPlaces;
    int m_bNotifyParent = 0;
    platform::CWnd* m_pEdit = nullptr;
    platform::CWnd* m_pParent = nullptr;
    platform::ControlHook m_charHook;
    platform::ControlHook m_focusHook;
};
