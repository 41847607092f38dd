/*
 * Draws and measures text and draws lines, boxes and fills from a PrintItem, which carries the
 * context, the coordinates and the flags. The text methods convert the rectangle to device pixels,
 * work in MM_TEXT with a font built for that call, then convert the measured rectangle back and
 * store it in the item for the caller. The shape methods stay in the context's own mapping mode
 * and leave the item unchanged. The objects selected for a call are put back before it returns. An
 * escapement must be set before PrintTextWrap, which returns it to 0 after drawing; MeasureText
 * ignores it.
 */
#include "report/printer.h"

#include <cmath>

namespace report {

using platform::CDC;
using platform::CRect;

namespace {

constexpr platform::COLORREF kWhite = platform::RGB(255, 255, 255);

// The font of the item's text flags at the context's vertical resolution.
platform::CFont ItemFont(const PrintItem& item, CDC& dc, int nEscapement) {
    platform::LOGFONT lf;
    const long long lpy = dc.GetDeviceCaps(platform::LOGPIXELSY);
    // -MulDiv(points, LOGPIXELSY, 72): the character height in pixels.
    const long long num = static_cast<long long>(item.nPointSize) * lpy;
    // Adding 36, half of 72, rounds to the nearest pixel: 10 points at 96 per inch give 960, and
    // (960 + 36) / 72 = 13.
    const long long q = (std::llabs(num) + 36) / 72;
    // A negative height asks for the character height; a positive one would mean the cell height,
    // which includes the internal leading.
    lf.lfHeight = -static_cast<int>(num < 0 ? -q : q);
    lf.lfEscapement = nEscapement;
    lf.lfWeight = (item.nTextFlags & 0x001) ? 700 : 400;
    lf.lfItalic = (item.nTextFlags & 0x002) != 0;
    lf.lfUnderline = (item.nTextFlags & 0x004) != 0;
    lf.lfStrikeOut = (item.nTextFlags & 0x008) != 0;
    lf.lfFaceName = item.strFontFace;
    return platform::CreateFontIndirect(lf);
}

// DT_NOPREFIX prints an ampersand as it is instead of underlining the next character. Centring
// wins over right alignment, so 0x0C0 gives centred text.
unsigned DrawTextFormat(unsigned nFlags) {
    unsigned fmt = platform::DT_NOPREFIX;
    if (nFlags & 0x080)
        fmt |= platform::DT_CENTER;
    else if (nFlags & 0x040)
        fmt |= platform::DT_RIGHT;
    if (nFlags & 0x800) fmt |= platform::DT_VCENTER;
    if (nFlags & 0x100) fmt |= platform::DT_EXPANDTABS;
    if (nFlags & 0x400) fmt |= platform::DT_NOCLIP;
    if (nFlags & 0x1000) fmt |= platform::DT_EDITCONTROL;
    fmt |= (nFlags & 0x200) ? platform::DT_SINGLELINE : platform::DT_WORDBREAK;
    return fmt;
}

// The first match wins, so the order of the tests matters: 0x3 gives a dashed line, not a dotted
// one.
int LineStyle(unsigned nPenFlags) {
    if (nPenFlags & 0x2) return platform::PS_DASH;
    if (nPenFlags & 0x1) return platform::PS_DOT;
    if (nPenFlags & 0x10) return platform::PS_DASHDOT;
    if (nPenFlags & 0x20) return platform::PS_DASHDOTDOT;
    return platform::PS_SOLID;
}

int BoxStyle(unsigned nPenFlags) {
    if (nPenFlags & 0x2) return platform::PS_DASH;
    if (nPenFlags & 0x1) return platform::PS_DOT;
    return platform::PS_SOLID;
}

// Expects the rectangle already back in logical units. Its edges include the indent, so nTextRight
// does too.
void StoreMeasured(PrintItem& item, const CRect& rc) {
    item.nTextHeight = rc.Height();
    item.nTextRight = rc.right;
    item.rcText = rc;
}

}  // namespace

platform::CBrush FillBrush(unsigned nFillFlags) {
    if (nFillFlags & 0x1) return platform::GetStockBrush(platform::GRAY_BRUSH);
    if (nFillFlags & 0x2) return platform::GetStockBrush(platform::LTGRAY_BRUSH);
    if (nFillFlags & 0x4) return platform::GetStockBrush(platform::DKGRAY_BRUSH);
    if (nFillFlags & 0x8) return platform::GetStockBrush(platform::BLACK_BRUSH);
    return platform::GetStockBrush(platform::NULL_BRUSH);
}

int CPrinter::MeasureText(PrintItem& item, double dSpacing) {
    if (!item.pDC) return 0;
    CDC& dc = *item.pDC;
    CRect rc{item.nLeft + item.nIndent, item.nTop, item.nRight + item.nIndent, item.nBottom};
    dc.LPtoDP(&rc);
    dc.SaveDC();
    // The rectangle and the font height are both in pixels now, so one logical unit has to be one
    // pixel.
    dc.SetMapMode(platform::MM_TEXT);
    const platform::CFont old = dc.SelectObject(ItemFont(item, dc, 0));
    dc.DrawText(item.strText, &rc, DrawTextFormat(item.nTextFlags) | platform::DT_CALCRECT);
    const int result = static_cast<int>(item.nPointSize * dSpacing);
    dc.SelectObject(old);
    // The mapping mode has to be restored before DPtoLP; under MM_TEXT the pixels would not
    // convert back to the caller's units.
    dc.RestoreDC(-1);
    dc.DPtoLP(&rc);
    StoreMeasured(item, rc);
    return result;
}

int CPrinter::PrintTextWrap(PrintItem& item, double dSpacing) {
    if (item.strText.empty()) return 2 * item.nPointSize;
    if (!item.pDC) return 0;
    CDC& dc = *item.pDC;
    CRect rc{item.nLeft + item.nIndent, item.nTop, item.nRight + item.nIndent, item.nBottom};
    // Keeps the indent free at the right edge too: with a page width of 800 and an indent of 20, a
    // right edge of 810 becomes 780.
    if (rc.right > item.nPageWidth - item.nIndent) rc.right = item.nPageWidth - item.nIndent;
    dc.LPtoDP(&rc);
    dc.SaveDC();
    dc.SetMapMode(platform::MM_TEXT);
    const platform::CFont oldFont = dc.SelectObject(ItemFont(item, dc, m_nEscapement));
    const unsigned fmt = DrawTextFormat(item.nTextFlags);

    // A text without a rectangle of its own gets the one it needs.
    if (item.nRight == 0 && item.nBottom == 0)
        dc.DrawText(item.strText, &rc, fmt | platform::DT_CALCRECT);
    // Measured separately after drawing, so the stored height is what the text needs, not the
    // height of the rectangle it was given.
    CRect measured = rc;

    const bool boxed = (item.nTextFlags & 0x010) != 0;
    platform::CBrush oldBrush;
    int oldMode = 0;
    platform::COLORREF oldColour = 0;
    if (boxed) {
        // With an opaque background the text would paint its own background colour over the fill.
        if (item.nFillFlags & (0x8 | 0x2 | 0x4)) oldMode = dc.SetBkMode(platform::TRANSPARENT);
        if (item.nFillFlags & (0x8 | 0x4)) oldColour = dc.SetTextColor(kWhite);
        oldBrush = dc.SelectObject(FillBrush(item.nFillFlags));
        dc.Rectangle(rc.left, rc.top, rc.right, rc.bottom);
    }
    dc.DrawText(item.strText, &rc, fmt);
    if (boxed) {
        // These tests must match the ones above, because oldMode and oldColour hold a saved value
        // only when those ran.
        if (item.nFillFlags & (0x8 | 0x2 | 0x4)) dc.SetBkMode(oldMode);
        if (item.nFillFlags & (0x8 | 0x4)) dc.SetTextColor(oldColour);
    }
    dc.DrawText(item.strText, &measured, fmt | platform::DT_CALCRECT);
    const int result = static_cast<int>(item.nPointSize * dSpacing);

    if (boxed) dc.SelectObject(oldBrush);
    dc.SelectObject(oldFont);
    dc.RestoreDC(-1);
    dc.DPtoLP(&measured);
    StoreMeasured(item, measured);
    // The context's own font is selected again: its metrics are the ones kept.
    if (item.pTextMetric) dc.GetTextMetrics(item.pTextMetric);
    m_nEscapement = 0;
    return result;
}

void CPrinter::DrawLine(PrintItem& item, int nWidth) {
    if (!item.pDC) return;
    CDC& dc = *item.pDC;
    const platform::CPen old =
        dc.SelectObject(platform::CPen{LineStyle(item.nPenFlags), nWidth, dc.GetTextColor()});
    const platform::CPoint pts[2] = {{item.nLeft + item.nIndent, item.nTop},
                                     {item.nRight + item.nIndent, item.nBottom}};
    dc.Polyline(pts, 2);
    dc.SelectObject(old);
}

void CPrinter::DrawBox(PrintItem& item, int nWidth) {
    if (!item.pDC) return;
    CDC& dc = *item.pDC;
    const platform::CBrush oldBrush = dc.SelectObject(FillBrush(item.nFillFlags));
    const platform::CPen oldPen =
        dc.SelectObject(platform::CPen{BoxStyle(item.nPenFlags), nWidth, dc.GetTextColor()});
    const int l = item.nLeft + item.nIndent, r = item.nRight + item.nIndent;
    const platform::CPoint pts[4] = {
        {l, item.nTop}, {r, item.nTop}, {r, item.nBottom}, {l, item.nBottom}};
    // Polygon joins the last point to the first, so four corners close the box. With no fill flag
    // the null brush leaves only the outline.
    dc.Polygon(pts, 4);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

void CPrinter::FillBox(PrintItem& item) {
    if (!item.pDC) return;
    // FillRect takes the brush directly and draws no outline, so nothing is selected or put back.
    item.pDC->FillRect(
        CRect{item.nLeft + item.nIndent, item.nTop, item.nRight + item.nIndent, item.nBottom},
        FillBrush(item.nFillFlags));
}

}  // namespace report
