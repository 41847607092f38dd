// Anchored controls that follow their window's size.
#include "controls/controlpos.h"

#include <algorithm>

// Records controls with anchor flags and shifts them by the parent's change in client size each
// time MoveControls runs. Two sizes drive this: the original one, set by SetParent, and the old
// one, refreshed after each pass. The records hold plain pointers, so dropping one leaves the
// control itself alone.
CControlPos::CControlPos(platform::CWnd* pParent) : m_pParent(pParent) {
    UpdateParentSize();
    m_nOldParentWidth = 0;
    m_nOldParentHeight = 0;
    m_bNegativeMoves = 0;
    m_awndControls.clear();
}

CControlPos::~CControlPos() {
    RemoveAllControls();
}

void CControlPos::SetParent(platform::CWnd* pParent) {
    m_pParent = pParent;
    if (m_pParent) {
        // The size at this moment becomes the clamping base for MoveControls, whereas later
        // resizes change only the old size.
        const platform::Rect client = m_pParent->GetClientRect();
        m_nOriginalParentWidth = client.Width();
        m_nOriginalParentHeight = client.Height();
    }
    UpdateParentSize();
}

int CControlPos::AddControl(platform::CWnd* pControl, const std::uint32_t& dwStyle) {
    if (!pControl || !m_pParent) return 0;
    m_awndControls.push_back(std::make_unique<Entry>(Entry{pControl, dwStyle}));
    return 1;
}

int CControlPos::AddControlById(const unsigned& nID, const std::uint32_t& dwStyle) {
    if (!m_pParent) return 0;
    // An id that yields no control arrives as null, which AddControl turns into 0.
    return AddControl(m_pParent->GetDlgItem(static_cast<int>(nID)), dwStyle);
}

int CControlPos::RemoveControl(platform::CWnd* pControl) {
    auto it = std::find_if(m_awndControls.begin(), m_awndControls.end(),
                           [pControl](const auto& e) { return e->hControl == pControl; });
    if (it == m_awndControls.end()) return 0;
    m_awndControls.erase(it);
    return 1;
}

int CControlPos::RemoveControlById(const unsigned& nID) {
    if (!m_pParent) return 0;
    platform::CWnd* control = m_pParent->GetDlgItem(static_cast<int>(nID));
    return control ? RemoveControl(control) : 0;
}

void CControlPos::RemoveAllControls() {
    m_awndControls.clear();
}

void CControlPos::UpdateParentSize() {
    if (!m_pParent) return;
    const platform::Rect client = m_pParent->GetClientRect();
    m_nOldParentWidth = client.Width();
    m_nOldParentHeight = client.Height();
}

void CControlPos::MoveControls() {
    if (!m_pParent) return;
    const platform::Rect client = m_pParent->GetClientRect();
    const bool negative = m_bNegativeMoves != 0;
    // With an original width of 400 and negative moves off, shrinking from 450 to 380 gives -50,
    // not -70.
    const int dW =
        controls::AnchorDelta(client.Width(), m_nOldParentWidth, m_nOriginalParentWidth, negative);
    const int dH = controls::AnchorDelta(client.Height(), m_nOldParentHeight,
                                         m_nOriginalParentHeight, negative);
    for (const auto& entry : m_awndControls) {
        platform::CWnd* control = entry->hControl;
        // A control without a window is skipped but stays recorded, so it can take part in later
        // passes.
        if (!control || !control->IsCreated()) continue;
        platform::Rect rc =
            controls::ApplyAnchorFlags(entry->dwStyle, dW, dH, control->GetWindowRect());
        // The rectangle is in screen coordinates while a child is placed in its parent's client
        // area. Only the corner needs converting, since width and height stay the same.
        const platform::Point topLeft = m_pParent->ScreenToClient(rc.TopLeft());
        control->MoveWindow(
            platform::Rect::FromXYWH(topLeft.x, topLeft.y, rc.Width(), rc.Height()));
    }
    // The size just handled becomes the base of the next step; otherwise the next call would apply
    // this change again.
    UpdateParentSize();
}
