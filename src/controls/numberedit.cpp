// The numeric edit: typed characters filtered, unfinished numbers reported.
#include "controls/numberedit.h"

namespace {

// The text with one byte per character, as the edit counts positions; other
// than ASCII, nothing matters to the rules, so such characters become '?'.
std::string OneBytePerCharacter(const std::string& utf8) {
    std::string out;
    for (unsigned char c : utf8) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if ((c & 0xC0) != 0x80) {
            out += '?';
            // Characters beyond the 16-bit range take two positions in the edit.
            if (c >= 0xF0) out += '?';
        }
    }
    return out;
}

}  // namespace

CNumberEdit::CNumberEdit() : m_strText("0") {}

CNumberEdit::~CNumberEdit() = default;

bool CNumberEdit::SubclassDlgItem(int nID, platform::CWnd* pParent) {
    platform::CWnd* edit = pParent ? pParent->GetDlgItem(nID) : nullptr;
    if (!edit) return false;
    m_pEdit = edit;
    m_pParent = pParent;
    m_charHook = platform::HookChars(*edit, [this](char32_t ch) { return OnChar(ch); });
    m_focusHook = platform::HookFocusLost(
        *edit, [this] { OnKillfocus(); }, platform::FocusNotice::Reflected);
    return true;
}

int CNumberEdit::GetCaretIndex() const {
    int start = 0, end = 0;
    if (m_pEdit) platform::EditGetSel(*m_pEdit, &start, &end);
    return start;
}

bool CNumberEdit::OnChar(char32_t nChar) {
    if (nChar == platform::VK_BACK) return true;
    if (!m_pEdit || nChar > 0x7F) return false;
    m_strText = OneBytePerCharacter(m_pEdit->GetWindowText());
    int start = 0, end = 0;
    platform::EditGetSel(*m_pEdit, &start, &end);
    return controls::AcceptsChar(m_strText, start, end, static_cast<char>(nChar), m_nDecimalPlaces);
}

void CNumberEdit::OnKillfocus() {
    if (!m_pEdit) return;
    m_strText = m_pEdit->GetWindowText();
    if (!controls::NeedsFocusNotice(m_strText)) return;
    if (m_bNotifyParent && m_pParent) m_pParent->PostMessage(WM_NUMBEREDIT_UNFINISHED, 0, 0);
}
