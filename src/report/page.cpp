/*
 * Lays out text, lines, boxes, check boxes, tables and bitmaps on a device context, for callers
 * who give positions in page units or inches. An inch variant usually converts to page units and
 * hands over to the unit variant, which fills one shared item and passes it to the printer object
 * or the bitmap code. Calls that change the item for one drawing save it first and restore it
 * afterwards, while plain point text leaves its row, size and flags behind for the next call.
 * Region variants add the region's inner origin and adjust background mode and text colour around
 * the drawing.
 */
#include "report/page.h"

#include <cmath>
#include <cstdarg>
#include <limits>

#include "platform/core/text.h"
#include "platform/print/printsettings.h"
#include "report/bitmapfile.h"
#include "report/printtable.h"

namespace report {

using platform::CDC;

namespace {

// Passed as a flags argument, this leaves the item's current text, pen or fill flags in force.
constexpr unsigned kKeepFlags = 0xFFFF;
constexpr platform::COLORREF kWhite = platform::RGB(255, 255, 255);

// Truncation toward zero, kept inside int.
int Truncate(double v) {
    // NaN is the one value unequal to itself; it must be caught here because converting it to int
    // is undefined.
    if (!(v == v)) return 0;
    // The range is tested before the cast, since casting a double that does not fit an int is
    // undefined: 1e12 gives the largest int, while 2.9 and -2.9 give 2 and -2.
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// A null format yields empty text instead of reaching FormatV. The caller keeps the va_list and
// must still call va_end.
std::string Formatted(const char* fmt, va_list args) {
    return fmt ? platform::FormatV(fmt, args) : std::string();
}

}  // namespace

// A mode other than MM_ANISOTROPIC is treated as MM_TEXT. In MM_TEXT the item takes the given
// edges as they are; in MM_ANISOTROPIC the page is 1000 by 1000 units, and nRight and nBottom
// serve as the viewport's width and height. Without a device context the given edges are kept,
// whichever mode was asked for.
CPage::CPage(int nLeft, int nTop, int nRight, int nBottom, CDC* pDC, int nMapMode) {
    const int mode =
        nMapMode == platform::MM_ANISOTROPIC ? platform::MM_ANISOTROPIC : platform::MM_TEXT;
    m_Item.pDC = pDC;
    if (pDC) pDC->SetMapMode(mode);
    m_Item.pTextMetric = &m_tm;
    // Needs m_Item.pDC, so it has to follow the assignment above.
    m_nOrientation = GetPrinterOrientation();
    if (mode == platform::MM_ANISOTROPIC && pDC) {
        // Unit 0,0 lands on pixel nLeft,nTop and unit 1000,1000 on nLeft + nRight, nTop + nBottom.
        // With nRight 2550, unit 500 lies 1275 pixels from the viewport's left edge.
        pDC->SetWindowOrg(0, 0);
        pDC->SetWindowExt(1000, 1000);
        pDC->SetViewportOrg(nLeft, nTop);
        pDC->SetViewportExt(nRight, nBottom);
        m_Item.nPageWidth = m_Item.nPageHeight = 1000;
        m_Item.nLeft = m_Item.nTop = 0;
        m_Item.nRight = m_Item.nBottom = 1000;
    } else {
        m_Item.nPageWidth = nRight;
        m_Item.nPageHeight = nBottom;
        m_Item.nLeft = nLeft;
        m_Item.nTop = nTop;
        m_Item.nRight = nRight;
        m_Item.nBottom = nBottom;
    }
    // Resolution comes first, then the page size in inches, then the indent, because
    // InchesToDevice reads both of the others. At 300 dots per inch an nRight of 2550 is 8.5 in. A
    // missing device context gives a resolution of 0, and the guards skip the division.
    m_nLogPixelsX = pDC ? pDC->GetDeviceCaps(platform::LOGPIXELSX) : 0;
    m_nLogPixelsY = pDC ? pDC->GetDeviceCaps(platform::LOGPIXELSY) : 0;
    if (m_nLogPixelsX > 0) m_dPageWidthInches = double(nRight) / m_nLogPixelsX;
    if (m_nLogPixelsY > 0) m_dPageHeightInches = double(nBottom) / m_nLogPixelsY;

    // The layout is drawn for 8.0 in (10.5 in in landscape) and centred on
    // wider pages.
    const double w = m_dPageWidthInches;
    // On upright paper 8.5 in wide at 300 dots per inch, the spare 0.5 in is 150 units in MM_TEXT,
    // so the indent is 75; in MM_ANISOTROPIC it is 58 units and the indent 29. Landscape paper is
    // indented from above 10.9 in, so widths between 10.5 and 10.9 in get no indent here.
    // Orientation 0, when not printing, takes the upright branch.
    if (m_nOrientation == platform::DMORIENT_LANDSCAPE) {
        if (w > 10.9) m_Item.nIndent = Truncate(InchesToDevice(w - 10.5, Axis::Horizontal) / 2.0);
    } else if (w > 8.0) {
        m_Item.nIndent = Truncate(InchesToDevice(w - 8.0, Axis::Horizontal) / 2.0);
    }
}

CPage::~CPage() = default;

// Zero means that no orientation applies: there is no device context, or it is not printing and
// the application's printer settings do not matter.
int CPage::GetPrinterOrientation() const {
    if (!m_Item.pDC || !m_Item.pDC->IsPrinting()) return 0;
    return platform::GetAppPrinterSettings().dmOrientation;
}

// ---------------------------------------------------------------------------
// Units

int CPage::InchesToDevice(double dInches, Axis axis) const {
    // Zero, negative and NaN lengths give 0. In MM_TEXT a length is multiplied by the resolution,
    // so 1.5 in at 300 dots per inch is 450. Otherwise it is divided by the inches one page unit
    // covers: on an 8.5 in page of 1000 units, 1 in is 117.6 and truncates to 117.
    if (!(dInches > 0)) return 0;
    const bool h = axis == Axis::Horizontal;
    if (!m_Item.pDC || m_Item.pDC->GetMapMode() == platform::MM_TEXT)
        return Truncate(dInches * (h ? m_nLogPixelsX : m_nLogPixelsY));
    const double perUnit =
        h ? m_dPageWidthInches / m_Item.nPageWidth : m_dPageHeightInches / m_Item.nPageHeight;
    // Catches a page size of zero inches, which would otherwise lead to a division by zero.
    if (!(perUnit > 0)) return 0;
    return Truncate(dInches / perUnit);
}

double CPage::DeviceToInches(int nDevice, Axis axis) const {
    // The inverse of InchesToDevice, except that the truncation there is not made good: 1 in
    // becomes 117 units on an 8.5 in page of 1000 units and comes back as 0.9945 in. Zero and
    // negative positions give 0.
    if (nDevice <= 0) return 0.0;
    const bool h = axis == Axis::Horizontal;
    if (!m_Item.pDC || m_Item.pDC->GetMapMode() == platform::MM_TEXT) {
        const int lp = h ? m_nLogPixelsX : m_nLogPixelsY;
        return lp > 0 ? double(nDevice) / lp : 0.0;
    }
    return nDevice *
           (h ? m_dPageWidthInches / m_Item.nPageWidth : m_dPageHeightInches / m_Item.nPageHeight);
}

// Works with the device's resolution even in MM_ANISOTROPIC, where InchesToDevice would give page
// units. Negative lengths stay negative.
int CPage::InchesToPixels(double dInches, Axis axis) const {
    if (!m_Item.pDC) return 0;
    const int lp = m_Item.pDC->GetDeviceCaps(axis == Axis::Vertical ? platform::LOGPIXELSY
                                                                    : platform::LOGPIXELSX);
    return Truncate(dInches * lp);
}

// Converts in place: the doubles then hold whole page units, so callers can cast them to int
// without loss. Negative inches become 0, which means the -1 column that continues after the last
// text has no equivalent in inches.
void CPage::ConvertPointInches(double& dRow, double& dCol) const {
    dRow = InchesToDevice(dRow, Axis::Vertical);
    dCol = InchesToDevice(dCol, Axis::Horizontal);
}

void CPage::ConvertRectInches(double& dTop, double& dLeft, double& dBottom, double& dRight) const {
    ConvertPointInches(dTop, dLeft);
    ConvertPointInches(dBottom, dRight);
}

// ---------------------------------------------------------------------------
// Saved states

void CPage::SaveState() {
    // The whole item is pushed, so nested calls unwind in order, as when CheckBoxAt calls Box.
    // Line spacing and m_nLastTextRight lie outside the item and are not rolled back.
    m_SavedItems.push_back(m_Item);
}

void CPage::RestoreState() {
    // A restore without a matching save changes nothing.
    if (m_SavedItems.empty()) return;
    m_Item = std::move(m_SavedItems.back());
    m_SavedItems.pop_back();
}

// ---------------------------------------------------------------------------
// Settings

void CPage::SetTextCallback(TextCallback pfn) {
    m_pfnTextCallback = pfn;
}

std::string CPage::CallbackText(int nId) const {
    return m_pfnTextCallback ? m_pfnTextCallback(nId) : std::string();
}

double CPage::SetLineSpacing(double dFactor) {
    const double old = m_dLineSpacing;
    // Zero or a negative factor leaves the spacing alone, so SetLineSpacing(0) reads it.
    if (dFactor > 0) m_dLineSpacing = dFactor;
    return old;
}

std::string CPage::SetFontFace(const char* pszFace) {
    // Copied before the change; a null face just reads the current name.
    std::string old = m_Item.strFontFace;
    if (pszFace) m_Item.strFontFace = pszFace;
    return old;
}

double CPage::GetNextColumn(bool bInches, bool bAddGap) {
    // The last text's right edge was measured where it was drawn, indent
    // included; a column is given without it.
    int n = m_nLastTextRight - m_Item.nIndent;
    // The gap is the widest character's width from m_tm, the metrics the item points to. With a
    // right edge at 475, an indent of 75 and a width of 20, the result is 400 without the gap and
    // 420 with it.
    if (bAddGap) n += m_tm.tmMaxCharWidth;
    return bInches ? DeviceToInches(n, Axis::Horizontal) : double(n);
}

// Returns the colour to put back later, which is how the region fill code undoes its change; 0
// without a device context.
platform::COLORREF CPage::SetTextColor(platform::COLORREF cr) {
    return m_Item.pDC ? m_Item.pDC->SetTextColor(cr) : 0;
}

int CPage::SetFontSize(int nPointSize) {
    // The value is stored as it is, unlike a point size given to Print, which is ignored at 0 or
    // below.
    const int old = m_Item.nPointSize;
    m_Item.nPointSize = nPointSize;
    return old;
}

// A positive limit sets the margin, -1 moves it back to the page width, and other values such as 0
// leave it alone. The drawing methods call SetRightMargin(0) to read it.
int CPage::SetRightMargin(int nLimit) {
    const int old = m_Item.nRight;
    if (nLimit > 0)
        m_Item.nRight = nLimit;
    else if (nLimit == -1)
        m_Item.nRight = m_Item.nPageWidth;
    return old;
}

int CPage::SetBottomMargin(int nLimit) {
    const int old = m_Item.nBottom;
    if (nLimit > 0)
        m_Item.nBottom = nLimit;
    else if (nLimit == -1)
        m_Item.nBottom = m_Item.nPageHeight;
    return old;
}

// The margin is stored in page units and handed back in inches, so a value set here and read again
// may be a little smaller through truncation.
double CPage::SetRightMarginInches(double dLimit) {
    const int old = m_Item.nRight;
    if (dLimit > 0)
        m_Item.nRight = InchesToDevice(dLimit, Axis::Horizontal);
    else if (dLimit == -1.0)
        m_Item.nRight = m_Item.nPageWidth;
    return DeviceToInches(old, Axis::Horizontal);
}

double CPage::SetBottomMarginInches(double dLimit) {
    const int old = m_Item.nBottom;
    if (dLimit > 0)
        m_Item.nBottom = InchesToDevice(dLimit, Axis::Vertical);
    else if (dLimit == -1.0)
        m_Item.nBottom = m_Item.nPageHeight;
    return DeviceToInches(old, Axis::Vertical);
}

double CPage::LineSpacingExtra() const {
    // There are 72 points to the inch, so 18 points at 300 dots per inch is 75 units, and a
    // spacing of 1.5 adds half of that, truncated to 37. A spacing of 1.0 or less adds nothing.
    if (!(m_dLineSpacing > 1.0)) return 0;
    return Truncate(InchesToDevice(m_Item.nPointSize / 72.0, Axis::Vertical) *
                    (m_dLineSpacing - 1.0));
}

// ---------------------------------------------------------------------------
// Point text

int CPage::Print(const std::string& strText, int nCol, unsigned nFlags, int nPointSize) {
    // Text that would start beyond the right or bottom margin is not drawn, and the row comes back
    // unchanged. Starting exactly on a margin is allowed.
    if (nCol > SetRightMargin(0) || m_Item.nTop > SetBottomMargin(0)) return m_Item.nTop;
    m_Item.strText = strText;
    // A size or flags given here stay in the item for later calls unless the caller saves and
    // restores the state.
    if (nPointSize > 0) m_Item.nPointSize = nPointSize;
    if (nFlags != kKeepFlags) m_Item.nTextFlags = nFlags;
    // -1 continues after the last text, whose right edge includes the indent.
    m_Item.nLeft = nCol == -1 ? m_Item.nTextRight - m_Item.nIndent : nCol;
    m_Printer.PrintTextWrap(m_Item, m_dLineSpacing);
    // Kept outside the item, so GetNextColumn still sees this edge after a caller restores the
    // state.
    m_nLastTextRight = m_Item.nTextRight;
    return m_Item.rcText.bottom;
}

int CPage::PrintPointText(int nRow, int nCol, unsigned nFlags, int nPointSize,
                          const std::string& strText) {
    // Set before Print, which tests the row against the bottom margin. The extra spacing is worked
    // out afterwards, because Print may have changed the point size it depends on.
    m_Item.nTop = nRow;
    const int r = Print(strText, nCol, nFlags, nPointSize);
    return r + static_cast<int>(LineSpacingExtra());
}

// The text is formatted in full before anything is drawn; kKeepFlags and size 0 then leave the
// item's current style in force.
int CPage::PrintF(int nRow, int nCol, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const std::string text = Formatted(fmt, args);
    va_end(args);
    return PrintPointText(nRow, nCol, kKeepFlags, 0, text);
}

int CPage::PrintEx(int nRow, int nCol, unsigned nFlags, int nPointSize, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const std::string text = Formatted(fmt, args);
    va_end(args);
    return PrintPointText(nRow, nCol, nFlags, nPointSize, text);
}

int CPage::PrintNextCol(int nRow, int* pnCol, unsigned nFlags, int nPointSize, const char* fmt,
                        ...) {
    va_list args;
    va_start(args, fmt);
    const std::string text = Formatted(fmt, args);
    va_end(args);
    // A null pnCol prints at column 0. Otherwise the caller's column moves to the text's right
    // edge, so passing the same variable again sets texts side by side. When Print draws nothing,
    // the column comes from the last text that was drawn.
    const int r = PrintPointText(nRow, pnCol ? *pnCol : 0, nFlags, nPointSize, text);
    if (pnCol) *pnCol = static_cast<int>(GetNextColumn(false, false));
    return r;
}

int CPage::PrintId(int nRow, int nCol, int nId) {
    // Returning here leaves the item's row untouched; the 0 is not a row to continue from.
    if (!m_pfnTextCallback) return 0;
    return PrintPointText(nRow, nCol, kKeepFlags, 0, CallbackText(nId));
}

int CPage::PrintIdEx(int nRow, int nCol, unsigned nFlags, int nPointSize, int nId) {
    if (!m_pfnTextCallback) return 0;
    return PrintPointText(nRow, nCol, nFlags, nPointSize, CallbackText(nId));
}

double CPage::PrintInches(double dRow, double dCol, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const std::string text = Formatted(fmt, args);
    va_end(args);
    // The parameters are copies, so converting them in place does not reach the caller. The result
    // is the row below the text, in inches again.
    ConvertPointInches(dRow, dCol);
    return DeviceToInches(PrintPointText(int(dRow), int(dCol), kKeepFlags, 0, text),
                          Axis::Vertical);
}

double CPage::PrintInchesEx(double dRow, double dCol, unsigned nFlags, int nPointSize,
                            const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const std::string text = Formatted(fmt, args);
    va_end(args);
    ConvertPointInches(dRow, dCol);
    return DeviceToInches(PrintPointText(int(dRow), int(dCol), nFlags, nPointSize, text),
                          Axis::Vertical);
}

double CPage::PrintInchesNextCol(double dRow, double* pdCol, unsigned nFlags, int nPointSize,
                                 const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const std::string text = Formatted(fmt, args);
    va_end(args);
    // The column is converted in a local copy because *pdCol has to stay in inches; it is then
    // replaced by the text's right edge, also in inches.
    double col = pdCol ? *pdCol : 0.0;
    ConvertPointInches(dRow, col);
    const int r = PrintPointText(int(dRow), int(col), nFlags, nPointSize, text);
    if (pdCol) *pdCol = GetNextColumn(true, false);
    return DeviceToInches(r, Axis::Vertical);
}

double CPage::PrintIdInches(double dRow, double dCol, int nId) {
    if (!m_pfnTextCallback) return 0.0;
    ConvertPointInches(dRow, dCol);
    return DeviceToInches(PrintPointText(int(dRow), int(dCol), kKeepFlags, 0, CallbackText(nId)),
                          Axis::Vertical);
}

double CPage::PrintIdInchesEx(double dRow, double dCol, unsigned nFlags, int nPointSize, int nId) {
    if (!m_pfnTextCallback) return 0.0;
    ConvertPointInches(dRow, dCol);
    return DeviceToInches(
        PrintPointText(int(dRow), int(dCol), nFlags, nPointSize, CallbackText(nId)),
        Axis::Vertical);
}

// Draws straight on the device context with its own font and bypasses the item, so margins,
// indent, point size and the last text's edge are neither used nor changed. The returned row is
// dRow plus the font's height in inches.
double CPage::PrintFontInches(double dRow, double dCol, int nPointSize, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const std::string text = Formatted(fmt, args);
    va_end(args);
    CDC* dc = m_Item.pDC;
    if (!dc) return dRow;
    const int lpy = dc->GetDeviceCaps(platform::LOGPIXELSY);
    // PointFont takes tenths of a point, so 12 points is passed as 120.
    const platform::CFont old =
        dc->SelectObject(platform::PointFont("Times New Roman", nPointSize * 10, lpy));
    const int x = Truncate(InchesToPixels(dCol, Axis::Horizontal) / 2.0);
    const int y = InchesToPixels(dRow, Axis::Vertical);
    dc->TextOut(x, y, text);
    platform::TEXTMETRIC tm;
    // The metrics must be read while the new font is still selected; the old font goes back in
    // afterwards.
    dc->GetTextMetrics(&tm);
    const double h = lpy > 0 ? double(tm.tmHeight) / lpy : 0.0;
    dc->SelectObject(old);
    return dRow + h;
}

// ---------------------------------------------------------------------------
// Regions: text and drawing inside them

CPage::RegionColours CPage::ApplyRegionFill(const CPrintRegion* pRegion) {
    // A fill above 0 makes text backgrounds transparent, so the letters do not paint a block over
    // the fill; a fill above 2 also turns the text white. The result records which settings were
    // changed, so RestoreRegionFill touches those alone.
    RegionColours saved;
    if (!m_Item.pDC || !pRegion) return saved;
    if (pRegion->m_nFillFlags > 0) {
        saved.nBkMode = m_Item.pDC->SetBkMode(platform::TRANSPARENT);
        saved.bMode = true;
    }
    if (pRegion->m_nFillFlags > 2) {
        saved.crText = SetTextColor(kWhite);
        saved.bColour = true;
    }
    return saved;
}

void CPage::RestoreRegionFill(const RegionColours& saved) {
    if (!m_Item.pDC) return;
    if (saved.bMode) m_Item.pDC->SetBkMode(saved.nBkMode);
    if (saved.bColour) SetTextColor(saved.crText);
}

void CPage::ClipToRegion(const CPrintRegion* pRegion, int& nTop, int& nLeft, int& nBottom,
                         int& nRight) const {
    // Shifts region coordinates to page coordinates, then limits them by the region's bottom and
    // right edges. With an inner top of 100 and a bottom of 500, rows 50 to 450 become 150 to 500,
    // since 550 is cut back. Nothing limits negative input on the top or left side.
    nTop = std::min(nTop + pRegion->m_nInnerTop, pRegion->m_nBottom);
    nBottom = std::min(nBottom + pRegion->m_nInnerTop, pRegion->m_nBottom);
    nLeft = std::min(nLeft + pRegion->m_nInnerLeft, pRegion->m_nRight);
    nRight = std::min(nRight + pRegion->m_nInnerLeft, pRegion->m_nRight);
}

int CPage::PrintRegionText(CPrintRegion* pRegion, int nRow, int nCol, unsigned nFlags,
                           int nPointSize, const std::string& strText) {
    if (!pRegion) return 0;
    SaveState();
    // The region's right and bottom edges stand in for the page margins, so Print skips text that
    // starts beyond them.
    m_Item.nTop = nRow + pRegion->m_nInnerTop;
    m_Item.nBottom = pRegion->m_nBottom;
    m_Item.nRight = pRegion->m_nRight;
    m_Item.nLeft = pRegion->m_nInnerLeft;
    const RegionColours saved = ApplyRegionFill(pRegion);
    const int r = Print(strText, nCol + pRegion->m_nInnerLeft, nFlags, nPointSize);
    RestoreRegionFill(saved);
    // Read before RestoreState, which brings back the caller's point size.
    const int extra = static_cast<int>(LineSpacingExtra());
    RestoreState();
    // Back to region coordinates: with an inner top of 100, row 20 is printed at 120, and if the
    // text ends at 170 the result is 70 plus the extra spacing.
    return r - pRegion->m_nInnerTop + extra;
}

int CPage::PrintRegion(CPrintRegion* pRegion, int nRow, int nCol, unsigned nFlags, int nPointSize,
                       const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const std::string text = Formatted(fmt, args);
    va_end(args);
    return PrintRegionText(pRegion, nRow, nCol, nFlags, nPointSize, text);
}

double CPage::PrintRegionInches(CPrintRegion* pRegion, double dRow, double dCol, unsigned nFlags,
                                int nPointSize, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const std::string text = Formatted(fmt, args);
    va_end(args);
    ConvertPointInches(dRow, dCol);
    return DeviceToInches(PrintRegionText(pRegion, int(dRow), int(dCol), nFlags, nPointSize, text),
                          Axis::Vertical);
}

int CPage::PrintRegionId(CPrintRegion* pRegion, int nRow, int nCol, unsigned nFlags, int nPointSize,
                         int nId) {
    if (!m_pfnTextCallback) return 0;
    return PrintRegionText(pRegion, nRow, nCol, nFlags, nPointSize, CallbackText(nId));
}

double CPage::PrintRegionIdInches(CPrintRegion* pRegion, double dRow, double dCol, unsigned nFlags,
                                  int nPointSize, int nId) {
    if (!m_pfnTextCallback) return 0.0;
    ConvertPointInches(dRow, dCol);
    return DeviceToInches(
        PrintRegionText(pRegion, int(dRow), int(dCol), nFlags, nPointSize, CallbackText(nId)),
        Axis::Vertical);
}

// ---------------------------------------------------------------------------
// Box text

void CPage::PrintColumn(int nTop, int nLeft, int nBottom, int nRight, unsigned nFlags,
                        int nPointSize, const std::string& strText) {
    // The current margins decide whether the box may start at all; the box's own right and bottom
    // edges then replace them for this text.
    if (nLeft > SetRightMargin(0) || nTop > SetBottomMargin(0)) return;
    SaveState();
    m_Item.strText = strText;
    if (nPointSize > 0) m_Item.nPointSize = nPointSize;
    if (nFlags != kKeepFlags) m_Item.nTextFlags = nFlags;
    m_Item.nLeft = nLeft;
    m_Item.nTop = nTop;
    m_Item.nRight = nRight;
    m_Item.nBottom = nBottom;
    m_Printer.PrintTextWrap(m_Item, m_dLineSpacing);
    // Copied before RestoreState, which puts the earlier nTextRight back into the item. A later
    // Print at column -1 therefore continues after the earlier text, whereas GetNextColumn reports
    // the edge of this column.
    m_nLastTextRight = m_Item.nTextRight;
    RestoreState();
}

void CPage::PrintColumnInches(double dTop, double dLeft, double dBottom, double dRight,
                              unsigned nFlags, int nPointSize, const std::string& strText) {
    // Compared before the conversion because these margin calls answer in inches; PrintColumn
    // tests the converted values again.
    if (dLeft > SetRightMarginInches(0) || dTop > SetBottomMarginInches(0)) return;
    ConvertRectInches(dTop, dLeft, dBottom, dRight);
    PrintColumn(int(dTop), int(dLeft), int(dBottom), int(dRight), nFlags, nPointSize, strText);
}

void CPage::PrintColumnId(int nTop, int nLeft, int nBottom, int nRight, unsigned nFlags,
                          int nPointSize, int nId) {
    if (!m_pfnTextCallback) return;
    PrintColumn(nTop, nLeft, nBottom, nRight, nFlags, nPointSize, CallbackText(nId));
}

void CPage::PrintColumnIdInches(double dTop, double dLeft, double dBottom, double dRight,
                                unsigned nFlags, int nPointSize, int nId) {
    if (!m_pfnTextCallback) return;
    PrintColumnInches(dTop, dLeft, dBottom, dRight, nFlags, nPointSize, CallbackText(nId));
}

void CPage::PrintRegionColumnText(CPrintRegion* pRegion, int nTop, int nLeft, int nBottom,
                                  int nRight, unsigned nFlags, int nPointSize,
                                  const std::string& strText) {
    if (!pRegion) return;
    // The state is left saved on return, so the caller must call RestoreState; that lets it read
    // the drawn item's nTextRight first. A null region returns before the save, which is why both
    // callers test for it themselves: an unmatched restore would pop a state belonging to an outer
    // call.
    SaveState();
    ClipToRegion(pRegion, nTop, nLeft, nBottom, nRight);
    m_Item.strText = strText;
    if (nPointSize > 0) m_Item.nPointSize = nPointSize;
    if (nFlags != kKeepFlags) m_Item.nTextFlags = nFlags;
    m_Item.nLeft = nLeft;
    m_Item.nTop = nTop;
    m_Item.nRight = nRight;
    m_Item.nBottom = nBottom;
    const RegionColours saved = ApplyRegionFill(pRegion);
    m_Printer.PrintTextWrap(m_Item, m_dLineSpacing);
    RestoreRegionFill(saved);
}

void CPage::PrintRegionColumn(CPrintRegion* pRegion, int nTop, int nLeft, int nBottom, int nRight,
                              unsigned nFlags, int nPointSize, const std::string& strText) {
    if (!pRegion) return;
    PrintRegionColumnText(pRegion, nTop, nLeft, nBottom, nRight, nFlags, nPointSize, strText);
    RestoreState();
}

void CPage::PrintRegionColumnId(CPrintRegion* pRegion, int nTop, int nLeft, int nBottom, int nRight,
                                unsigned nFlags, int nPointSize, int nId) {
    if (!m_pfnTextCallback) return;
    PrintRegionColumn(pRegion, nTop, nLeft, nBottom, nRight, nFlags, nPointSize, CallbackText(nId));
}

void CPage::PrintRegionColumnInches(CPrintRegion* pRegion, double dTop, double dLeft,
                                    double dBottom, double dRight, unsigned nFlags, int nPointSize,
                                    const std::string& strText) {
    if (!pRegion) return;
    ConvertRectInches(dTop, dLeft, dBottom, dRight);
    PrintRegionColumnText(pRegion, int(dTop), int(dLeft), int(dBottom), int(dRight), nFlags,
                          nPointSize, strText);
    // Taken while the drawn item is still in place; RestoreState replaces it.
    m_nLastTextRight = m_Item.nTextRight;
    RestoreState();
}

void CPage::PrintRegionColumnIdInches(CPrintRegion* pRegion, double dTop, double dLeft,
                                      double dBottom, double dRight, unsigned nFlags,
                                      int nPointSize, int nId) {
    if (!m_pfnTextCallback) return;
    PrintRegionColumnInches(pRegion, dTop, dLeft, dBottom, dRight, nFlags, nPointSize,
                            CallbackText(nId));
}

void CPage::PrintColumnRotated(int nTop, int nLeft, int nBottom, int nRight, unsigned nFlags,
                               int nPointSize, const std::string& strText, int nEscapement) {
    // The angle lives in the shared printer object and not in the saved item, so it must go back
    // to 0 by hand or later text would be turned too. The reset also runs when PrintColumn returns
    // early.
    m_Printer.m_nEscapement = nEscapement;
    PrintColumn(nTop, nLeft, nBottom, nRight, nFlags, nPointSize, strText);
    m_Printer.m_nEscapement = 0;
}

void CPage::PrintColumnRotatedInches(double dTop, double dLeft, double dBottom, double dRight,
                                     unsigned nFlags, int nPointSize, const std::string& strText,
                                     int nEscapement) {
    m_Printer.m_nEscapement = nEscapement;
    PrintColumnInches(dTop, dLeft, dBottom, dRight, nFlags, nPointSize, strText);
    m_Printer.m_nEscapement = 0;
}

// ---------------------------------------------------------------------------
// Lines and boxes

void CPage::Line(int nTop, int nLeft, int nBottom, int nRight, int nWidth, unsigned nPenFlags) {
    SaveState();
    // Pen flags given here last for this line alone, as the restore below brings the old ones
    // back.
    if (nPenFlags != kKeepFlags) m_Item.nPenFlags = nPenFlags;
    m_Item.nLeft = nLeft;
    m_Item.nTop = nTop;
    m_Item.nRight = nRight;
    m_Item.nBottom = nBottom;
    m_Printer.DrawLine(m_Item, nWidth);
    RestoreState();
}

void CPage::LineInches(double dTop, double dLeft, double dBottom, double dRight, int nWidth,
                       unsigned nPenFlags) {
    ConvertRectInches(dTop, dLeft, dBottom, dRight);
    Line(int(dTop), int(dLeft), int(dBottom), int(dRight), nWidth, nPenFlags);
}

void CPage::RegionLine(CPrintRegion* pRegion, int nTop, int nLeft, int nBottom, int nRight,
                       int nWidth, unsigned nPenFlags) {
    if (!pRegion) return;
    // The end points are shifted and limited coordinate by coordinate, so a slanted line that
    // passes the region's edge may change its slope instead of being cut there.
    ClipToRegion(pRegion, nTop, nLeft, nBottom, nRight);
    const RegionColours saved = ApplyRegionFill(pRegion);
    Line(nTop, nLeft, nBottom, nRight, nWidth, nPenFlags);
    RestoreRegionFill(saved);
}

void CPage::RegionLineInches(CPrintRegion* pRegion, double dTop, double dLeft, double dBottom,
                             double dRight, int nWidth, unsigned nPenFlags) {
    ConvertRectInches(dTop, dLeft, dBottom, dRight);
    RegionLine(pRegion, int(dTop), int(dLeft), int(dBottom), int(dRight), nWidth, nPenFlags);
}

void CPage::Box(int nTop, int nLeft, int nBottom, int nRight, int nWidth, unsigned nFillFlags,
                unsigned nPenFlags) {
    SaveState();
    // Zero is a real value and replaces the item's flags, which CheckBoxAt relies on for its empty
    // box; kKeepFlags is what leaves them alone.
    if (nFillFlags != kKeepFlags) m_Item.nFillFlags = nFillFlags;
    if (nPenFlags != kKeepFlags) m_Item.nPenFlags = nPenFlags;
    m_Item.nLeft = nLeft;
    m_Item.nTop = nTop;
    m_Item.nRight = nRight;
    m_Item.nBottom = nBottom;
    m_Printer.DrawBox(m_Item, nWidth);
    RestoreState();
}

void CPage::BoxInches(double dTop, double dLeft, double dBottom, double dRight, int nWidth,
                      unsigned nFillFlags, unsigned nPenFlags) {
    ConvertRectInches(dTop, dLeft, dBottom, dRight);
    Box(int(dTop), int(dLeft), int(dBottom), int(dRight), nWidth, nFillFlags, nPenFlags);
}

void CPage::RegionBox(CPrintRegion* pRegion, int nTop, int nLeft, int nBottom, int nRight,
                      int nWidth, unsigned nFillFlags, unsigned nPenFlags) {
    if (!pRegion) return;
    // A box reaching past the region's right or bottom edge is shrunk to that edge. One lying
    // wholly beyond it loses its width or height but is still passed to Box.
    ClipToRegion(pRegion, nTop, nLeft, nBottom, nRight);
    const RegionColours saved = ApplyRegionFill(pRegion);
    Box(nTop, nLeft, nBottom, nRight, nWidth, nFillFlags, nPenFlags);
    RestoreRegionFill(saved);
}

void CPage::RegionBoxInches(CPrintRegion* pRegion, double dTop, double dLeft, double dBottom,
                            double dRight, int nWidth, unsigned nFillFlags, unsigned nPenFlags) {
    ConvertRectInches(dTop, dLeft, dBottom, dRight);
    RegionBox(pRegion, int(dTop), int(dLeft), int(dBottom), int(dRight), nWidth, nFillFlags,
              nPenFlags);
}

// ---------------------------------------------------------------------------
// Check boxes

void CPage::CheckBoxAt(const std::string& strLabel, bool bChecked, int nRow, int nCol,
                       int nPointSize, int nLayout, int nWidth, unsigned nMarkFill, unsigned nFlags,
                       const CPrintRegion* pRegion) {
    // Also covers PrintEx, which by itself would leave the label's row, size and flags in the
    // item.
    SaveState();
    // The side is the point size measured on each axis separately, which keeps the box nearly
    // square on paper when page units differ in size. On an 8.5 by 11 in page of 1000 by 1000
    // units, 12 points is 19 units across and 15 down.
    const int hs = InchesToDevice(nPointSize / 72.0, Axis::Horizontal);
    const int vs = InchesToDevice(nPointSize / 72.0, Axis::Vertical);
    RegionColours saved;
    if (pRegion) {
        m_Item.nBottom = pRegion->m_nBottom;
        m_Item.nRight = pRegion->m_nRight;
        m_Item.nLeft = pRegion->m_nInnerLeft;
        saved = ApplyRegionFill(pRegion);
    }
    int x = nCol;
    // Layout 1 prints the label first, because the box goes one widest-character gap after the
    // label's right edge. Other layouts put the box at nCol and the label two box widths along:
    // with nCol 100 and hs 50, the box spans 100 to 150 and the label starts at 200.
    if (nLayout == 1) {
        // The label goes in as an argument, so a percent sign in it is printed and not read as a
        // format.
        PrintEx(nRow, nCol, nFlags, nPointSize, "%s", strLabel.c_str());
        x = static_cast<int>(GetNextColumn(false, true));
    } else {
        PrintEx(nRow, nCol + 2 * hs, nFlags, nPointSize, "%s", strLabel.c_str());
    }
    Box(nRow, x, nRow + vs, x + hs, nWidth, 0, 0);
    if (bChecked) {
        // A mark fill draws a filled box over the empty one; without it the mark is a cross made
        // of the two diagonals.
        if (nMarkFill != 0) {
            Box(nRow, x, nRow + vs, x + hs, nWidth, nMarkFill, 0);
        } else {
            Line(nRow, x, nRow + vs, x + hs, nWidth, 0);
            Line(nRow + vs, x, nRow, x + hs, nWidth, 0);
        }
    }
    if (pRegion) RestoreRegionFill(saved);
    RestoreState();
}

void CPage::CheckBox(const std::string& strLabel, bool bChecked, int nRow, int nCol, int nPointSize,
                     int nLayout, int nWidth, unsigned nMarkFill, unsigned nFlags) {
    CheckBoxAt(strLabel, bChecked, nRow, nCol, nPointSize, nLayout, nWidth, nMarkFill, nFlags,
               nullptr);
}

void CPage::CheckBoxInches(const std::string& strLabel, bool bChecked, double dRow, double dCol,
                           int nPointSize, int nLayout, int nWidth, unsigned nMarkFill,
                           unsigned nFlags) {
    ConvertPointInches(dRow, dCol);
    CheckBox(strLabel, bChecked, int(dRow), int(dCol), nPointSize, nLayout, nWidth, nMarkFill,
             nFlags);
}

void CPage::RegionCheckBox(CPrintRegion* pRegion, const std::string& strLabel, bool bChecked,
                           int nRow, int nCol, int nPointSize, int nLayout, int nWidth,
                           unsigned nMarkFill, unsigned nFlags) {
    if (!pRegion) return;
    // The inner origin is added here because CheckBoxAt works in page coordinates. The box itself
    // is not limited to the region's edges, unlike in RegionBox.
    CheckBoxAt(strLabel, bChecked, nRow + pRegion->m_nInnerTop, nCol + pRegion->m_nInnerLeft,
               nPointSize, nLayout, nWidth, nMarkFill, nFlags, pRegion);
}

void CPage::RegionCheckBoxInches(CPrintRegion* pRegion, const std::string& strLabel, bool bChecked,
                                 double dRow, double dCol, int nPointSize, int nLayout, int nWidth,
                                 unsigned nMarkFill, unsigned nFlags) {
    ConvertPointInches(dRow, dCol);
    RegionCheckBox(pRegion, strLabel, bChecked, int(dRow), int(dCol), nPointSize, nLayout, nWidth,
                   nMarkFill, nFlags);
}

// ---------------------------------------------------------------------------
// Regions

CPrintRegion* CPage::CreateRegion(int nTop, int nLeft, int nBottom, int nRight,
                                  unsigned nFillFlags) {
    auto region = std::make_unique<CPrintRegion>();
    region->m_nFillFlags = nFillFlags;
    // Create takes the right edge before the bottom, the reverse of this method's order. If it
    // fails, the region is destroyed and null returned; otherwise the page keeps ownership and the
    // caller gets a borrowed pointer.
    if (!region->Create(this, nTop, nLeft, nRight, nBottom, nFillFlags)) return nullptr;
    m_Regions.push_back(std::move(region));
    return m_Regions.back().get();
}

CPrintRegion* CPage::CreateRegionInches(double dTop, double dLeft, double dBottom, double dRight,
                                        unsigned nFillFlags) {
    ConvertRectInches(dTop, dLeft, dBottom, dRight);
    return CreateRegion(int(dTop), int(dLeft), int(dBottom), int(dRight), nFillFlags);
}

CPrintRegion* CPage::CreateSubRegion(CPrintRegion* pParent, int nTop, int nLeft, int nBottom,
                                     int nRight, unsigned nFillFlags) {
    if (!pParent) return nullptr;
    // Positions count from the parent's inner origin, and the right and bottom stop at the
    // parent's edges. A fill of 0 takes over the parent's fill, so a child cannot ask for no fill
    // inside a filled parent.
    const int top = nTop + pParent->m_nInnerTop;
    const int left = nLeft + pParent->m_nInnerLeft;
    const int bottom = std::min(nBottom + pParent->m_nInnerTop, pParent->m_nBottom);
    const int right = std::min(nRight + pParent->m_nInnerLeft, pParent->m_nRight);
    return CreateRegion(top, left, bottom, right,
                        nFillFlags == 0 ? pParent->m_nFillFlags : nFillFlags);
}

CPrintRegion* CPage::CreateSubRegionInches(CPrintRegion* pParent, double dTop, double dLeft,
                                           double dBottom, double dRight, unsigned nFillFlags) {
    ConvertRectInches(dTop, dLeft, dBottom, dRight);
    return CreateSubRegion(pParent, int(dTop), int(dLeft), int(dBottom), int(dRight), nFillFlags);
}

// ---------------------------------------------------------------------------
// Tables, pictures and bitmap files

void CPage::PrintTableText(PrintTableDef* pDef, int nRow, int nCol, int nPointSize, unsigned nFlags,
                           const char* fmt, ...) {
    // PrintTable creates the table object; until then there is nothing to print a cell with.
    if (!pDef || !pDef->pTable) return;
    va_list args;
    va_start(args, fmt);
    const std::string text = Formatted(fmt, args);
    va_end(args);
    SaveState();
    if (pDef->bTextOnly)
        pDef->pTable->PrintCellAlt(text, nRow, nCol, nPointSize, nFlags);
    else
        pDef->pTable->PrintCell(text, nRow, nCol, nPointSize, nFlags);
    // The cell's right edge must be picked up before the item is rolled back.
    m_nLastTextRight = m_Item.nTextRight;
    RestoreState();
}

void CPage::PrintTable(PrintTableDef* pDef) {
    if (!pDef) return;
    // A local copy puts the whole item back at the end, whatever printing the table did to it.
    const PrintItem copy = m_Item;
    if (pDef->bNoHeadings == 1) pDef->nHeadingLines = 0;
    const int columns = pDef->ColumnCount();
    // The edges and column widths are converted inside the caller's definition, and after printing
    // just dBottom is turned back. A definition in inches must therefore have its other measures
    // set afresh before it is printed again.
    if (pDef->bInches) {
        ConvertRectInches(pDef->dTop, pDef->dLeft, pDef->dBottom, pDef->dRight);
        for (int c = 0; c < columns; ++c)
            pDef->Columns[static_cast<size_t>(c)].dWidth =
                InchesToDevice(pDef->Columns[static_cast<size_t>(c)].dWidth, Axis::Horizontal);
    }
    // Tested after the conversion so that both sides are in page units. A table whose right edge
    // passes the margin is not printed at all, not even in part.
    if (SetRightMargin(0) < pDef->dRight) {
        m_Item = copy;
        return;
    }
    // Replaces a table left from an earlier print. It stays in the definition afterwards, so
    // PrintTableText can still reach it.
    pDef->pTable = std::make_unique<CPrintTable>(pDef, this);
    pDef->pTable->Print();
    // Hands the bottom edge back in the unit the caller uses, ready for placing what follows the
    // table.
    if (pDef->bInches) pDef->dBottom = DeviceToInches(Truncate(pDef->dBottom), Axis::Vertical);
    m_Item = copy;
}

void CPage::PrintPictureInches(double dTop, double dLeft, double dBottom, double dRight,
                               CDC* pTarget, const CDC* pSource, int nSrcWidth, int nSrcHeight) {
    if (!pTarget || !pSource) return;
    // The inches are converted with this page's units although the picture goes to pTarget, so
    // pTarget should share the page's mapping.
    ConvertRectInches(dTop, dLeft, dBottom, dRight);
    pTarget->StretchBlt(int(dLeft), int(dTop), pTarget->GetDeviceCaps(platform::HORZRES),
                        int(dBottom) - int(dTop), pSource, 0, 0, nSrcWidth, nSrcHeight,
                        platform::SRCCOPY);
}

void CPage::PrintBitmap(int nTop, int nLeft, int nBottom, int nRight, const std::string& strFile) {
    // PrintDibFile overwrites the item's right and bottom with the width and height drawn, and the
    // file name takes the place of the item's text; without the save and restore, later calls
    // would find wrong margins. A file that cannot be read draws nothing and is not reported to
    // the caller.
    SaveState();
    m_Item.nLeft = nLeft;
    m_Item.nTop = nTop;
    m_Item.nRight = nRight;
    m_Item.nBottom = nBottom;
    m_Item.strText = strFile;
    PrintDibFile(m_Item);
    RestoreState();
}

void CPage::PrintBitmapInches(double dTop, double dLeft, double dBottom, double dRight,
                              const std::string& strFile) {
    ConvertRectInches(dTop, dLeft, dBottom, dRight);
    PrintBitmap(int(dTop), int(dLeft), int(dBottom), int(dRight), strFile);
}

}  // namespace report
