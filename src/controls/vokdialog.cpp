// Resizable dialog base: minimum size, anchored controls, size grip.
#include "controls/vokdialog.h"

#include "platform/window/ctl_hooks.h"

namespace {

platform::DialogTemplate Resizable(platform::DialogTemplate tmpl) {
    tmpl.style |= platform::DialogStyle::Resizable;
    return tmpl;
}

}  // namespace

CVokDialog::CVokDialog(platform::DialogTemplate tmpl, platform::CWnd* pParentWnd)
    : platform::CDialog(Resizable(std::move(tmpl)), pParentWnd) {}

CVokDialog::~CVokDialog() = default;

bool CVokDialog::OnInitDialog() {
    platform::CDialog::OnInitDialog();
    // Cleared before the new grip exists, so that an OnSize arriving in between skips the grip
    // instead of using a pointer from an earlier run.
    m_pGrip = nullptr;
    // Two sizes are kept: the outer one bounds the drag rectangle in OnSizing, the client one is
    // the base from which OnSize measures each change.
    const platform::Rect window = GetWindowRect();
    m_nMinWidth = window.Width();
    m_nMinHeight = window.Height();
    const platform::Rect client = GetClientRect();
    m_nOldWidth = client.Width();
    m_nOldHeight = client.Height();
    // Nothing the user drags may go below the initial size.
    platform::SetMinimumClientSize(*this, m_nOldWidth, m_nOldHeight);

    m_bmGrip = platform::SizeGripBitmapSize();
    m_pGrip = platform::CreateSizeGripPicture(
        *this, platform::Rect::FromXYWH(m_nOldWidth - m_bmGrip.cx, m_nOldHeight - m_bmGrip.cy,
                                        m_bmGrip.cx, m_bmGrip.cy));
    if (m_pGrip) m_pGrip->ShowWindow(m_bShowGrip ? platform::SW_SHOW : platform::SW_HIDE);
    return true;
}

int CVokDialog::SetLayoutTable(const SLayoutEntry* pTable, int nCount) {
    // A refused call leaves the earlier table in use.
    if (!pTable || nCount <= 0) return 0;
    m_pLayout = pTable;
    m_nLayoutCount = nCount;
    return 1;
}

void CVokDialog::OnSize(int cx, int cy) {
    OnSize(platform::IsIconic(*this) ? SIZE_MINIMIZED : SIZE_RESTORED, cx, cy);
}

void CVokDialog::OnSize(unsigned nType, int cx, int cy) {
    platform::CDialog::OnSize(cx, cy);
    const bool minimized = nType == SIZE_MINIMIZED;
    // The change is measured from the last size that was not minimized: a client width going from
    // 400 to 460 gives dx 60. Minimizing counts as no change, so the anchored controls keep their
    // places.
    const int dx = minimized ? 0 : cx - m_nOldWidth;
    const int dy = minimized ? 0 : cy - m_nOldHeight;
    for (int i = 0; m_pLayout && i < m_nLayoutCount; ++i) {
        const SLayoutEntry& row = m_pLayout[i];
        if (!controls::LayoutRowApplies(row)) continue;
        platform::CWnd* control = GetDlgItem(row.nCtrlId);
        if (!control || !control->IsCreated()) continue;
        // Each row starts from where the rows before it left the control.
        MoveItem(row.nCtrlId, controls::ApplyLayoutEntry(row, dx, dy, ItemRect(row.nCtrlId)));
    }
    // Placed from the new size itself rather than by dx and dy, so the grip does not depend on
    // where it stood before.
    if (m_pGrip && m_pGrip->IsCreated()) {
        m_pGrip->MoveWindow(
            platform::Rect::FromXYWH(cx - m_bmGrip.cx, cy - m_bmGrip.cy, m_bmGrip.cx, m_bmGrip.cy));
    }
    // The size before minimizing is kept as the base: 460 wide, minimized, then restored to 460
    // gives dx 0. Storing the minimized size would shift the controls on restoring.
    if (!minimized) {
        m_nOldWidth = cx;
        m_nOldHeight = cy;
    }
}

void CVokDialog::OnSizing(unsigned /*fwSide*/, platform::Rect* pRect) const {
    if (pRect) *pRect = controls::KeepMinimumSize(*pRect, m_nMinWidth, m_nMinHeight);
}

platform::Rect CVokDialog::GripRect() const {
    if (!m_pGrip || !m_pGrip->IsCreated()) return {};
    // The window rectangle is in screen coordinates; only its corner needs converting, as width
    // and height are the same in both.
    const platform::Rect screen = m_pGrip->GetWindowRect();
    const platform::Point topLeft = ScreenToClient(screen.TopLeft());
    return platform::Rect::FromXYWH(topLeft.x, topLeft.y, screen.Width(), screen.Height());
}
