/*
 * Paints a filled rectangle on a page and, on request, a title band and a frame. Create comes
 * first, since it keeps the page and the cut rectangle that the other two draw with. Each drawing
 * step fills in the page's current item between SaveState and RestoreState, so the page's own
 * settings return afterwards. DrawTitle also moves the inner top below its band.
 */
#include "report/printregion.h"

#include <algorithm>

#include "report/page.h"

namespace report {

int CPrintRegion::Create(CPage* pPage, int nTop, int nLeft, int nRight, int nBottom,
                         unsigned nFillFlags) {
    m_pPage = pPage;
    m_nTop = nTop;
    m_nLeft = nLeft;
    m_nRight = nRight;
    m_nBottom = nBottom;
    if (!pPage) return 0;
    const PrintItem& item = pPage->Item();
    if (nTop < 0 || nRight > item.nPageWidth || nLeft < 0 || nBottom > item.nPageHeight) return 0;
    // Cut before the fill is painted, so that a later title or border uses the same reduced
    // rectangle.
    m_nBottom = std::min(m_nBottom, pPage->SetBottomMargin(0));
    m_nRight = std::min(m_nRight, pPage->SetRightMargin(0));
    m_nInnerLeft = m_nLeft + 1;
    m_nInnerTop = m_nTop + 1;

    pPage->SaveState();
    PrintItem& it = pPage->Item();
    it.nLeft = m_nLeft;
    it.nTop = m_nTop;
    it.nRight = m_nRight;
    it.nBottom = m_nBottom;
    it.nFillFlags = nFillFlags;
    pPage->Printer().FillBox(it);
    pPage->RestoreState();
    return 1;
}

void CPrintRegion::DrawBorder() {
    if (!m_pPage) return;
    m_pPage->SaveState();
    PrintItem& it = m_pPage->Item();
    it.nLeft = m_nLeft;
    it.nTop = m_nTop;
    it.nRight = m_nRight;
    it.nBottom = m_nBottom;
    m_pPage->Printer().DrawBox(it, 1);
    m_pPage->RestoreState();
}

void CPrintRegion::DrawTitle(const std::string& strText, int nPointSize, unsigned nFlags,
                             unsigned nFillFlags) {
    if (!m_pPage) return;
    m_pPage->SaveState();
    PrintItem& it = m_pPage->Item();
    it.nLeft = m_nLeft;
    it.nTop = m_nTop;
    it.nRight = m_nRight;
    it.nBottom = m_nBottom;
    it.strText = strText;
    it.nPointSize = nPointSize;
    // A title wider than its region (a layout scaled down to a narrow
    // printable area) prints whole in the largest smaller type that fits.
    {
        const unsigned flags = it.nTextFlags;
        it.nTextFlags = nFlags | 0x200 | 0x800;
        // Goes down one point at a time and stops at 1 point even if the title is still too wide.
        // nBottom is put back each time so that every size is measured in the same rectangle.
        for (; it.nPointSize > 1; --it.nPointSize) {
            it.nBottom = m_nBottom;
            m_pPage->Printer().MeasureText(it, 1.0);
            if (it.rcText.right - it.rcText.left <= m_nRight - m_nLeft) break;
        }
        it.nTextFlags = flags;
        it.nBottom = m_nBottom;
        nPointSize = it.nPointSize;
    }
    int bandBottom;
    if (nFlags & 0x010) {
        // Measured with the flags current on the page, before the title's.
        it.nBottom = 0;
        m_pPage->Printer().MeasureText(it, 1.0);
        bandBottom = it.rcText.bottom + 10;
    } else {
        // Uses the size the loop settled on: 12 points give 12 / 72 * 2, a third of an inch.
        bandBottom = m_nTop + m_pPage->InchesToDevice(nPointSize / 72.0 * 2, Axis::Vertical);
    }
    it.nBottom = bandBottom;
    it.nTextFlags = nFlags | 0x200 | 0x800;
    it.nFillFlags = nFillFlags;
    m_pPage->Printer().PrintTextWrap(it, 1.0);
    m_nInnerTop = bandBottom + 1;
    m_pPage->RestoreState();
}

}  // namespace report
