#pragma once
// The dialog base of every feature dialog the user may resize: the dialog
// cannot be made smaller than its initial size, the controls named in the
// derived dialog's anchor table follow a share of each size change, and a
// size-grip picture sits in the bottom-right corner.
#include "controls/anchoring.h"
#include "platform/core/geometry.h"
#include "platform/window/dialog.h"

class CVokDialog : public platform::CDialog {
public:
    // The template is made resizable.
    explicit CVokDialog(platform::DialogTemplate tmpl, platform::CWnd* pParentWnd = nullptr);
    ~CVokDialog() override;

    // Derived dialogs call this first in their own OnInitDialog.
    bool OnInitDialog() override;

    // Hands over the anchor table, read at every later resize; it must live as
    // long as the dialog. 0 (and nothing stored) for no table or no rows.
    int SetLayoutTable(const SLayoutEntry* pTable, int nCount);
    // Whether the grip is shown when OnInitDialog creates it; later calls do
    // not show or hide an existing grip.
    void ShowSizeGrip(int bShow) { m_bShowGrip = bShow; }

    // Size types of OnSize.
    static constexpr unsigned SIZE_RESTORED = 0;
    static constexpr unsigned SIZE_MINIMIZED = 1;
    // The window's client size changed (the window layer calls the two-argument form).
    void OnSize(int cx, int cy) override;
    void OnSize(unsigned nType, int cx, int cy);
    // A size the user drags to, corrected to the minimum outer size.
    void OnSizing(unsigned fwSide, platform::Rect* pRect) const;

    // The grip picture, when created: its rectangle in client coordinates.
    platform::CWnd* SizeGrip() const { return m_pGrip; }
    platform::Rect GripRect() const;
    platform::Size MinimumSize() const { return {m_nMinWidth, m_nMinHeight}; }

private:
    int m_nOldWidth = 0;
    int m_nOldHeight = 0;
    int m_nMinWidth = 0;
    int m_nMinHeight = 0;
    const SLayoutEntry* m_pLayout = nullptr;
    int m_nLayoutCount = 0;
    int m_bShowGrip = 1;
    platform::CWnd* m_pGrip = nullptr;  // a child of the dialog, destroyed with it
    platform::Size m_bmGrip;
};
