// The chart engine's state and configuration, its coordinate maps and the
// render pipeline: off-screen composition, graticule and axis numbers.
#include "plot/devgdi.h"

#include "plot/devgdi_diag.h"

using platform::CBitmap;
using platform::CBrush;
using platform::COLORREF;
using platform::CPen;
using platform::CRect;
using platform::PS_DOT;
using platform::PS_SOLID;
using platform::RGB;

namespace {

// These limits count UTF-8 characters, as FitField does, so a stored text may take more bytes.
constexpr size_t kFaceChars = 31;
constexpr size_t kUnitChars = 29;
constexpr size_t kAxisTextChars = 39;

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Text alignment codes of DrawAxisValue.
constexpr std::uint8_t kAlignRight = 1;
constexpr std::uint8_t kAlignCentre = 2;

// x is the left edge, the right edge or the centre of the text, depending on align. The width is
// measured with the font selected in dc, so the font must be selected first.
void DrawAligned(platform::CDC& dc, const std::string& text, int x, int y, std::uint8_t align) {
    const int cx = dc.GetTextExtent(text).cx;
    if (align == kAlignRight)
        x -= cx;
    else if (align == kAlignCentre)
        x -= plot::TruncToInt(cx * 0.5);
    dc.TextOut(x, y, text);
}

}  // namespace

CDevGDI::CDevGDI() {
    m_crWave = {RGB(0, 255, 0),   RGB(255, 255, 0), RGB(255, 0, 255),
                RGB(0, 255, 255), RGB(0, 0, 255),   RGB(255, 0, 0)};
    for (int k = 6; k < I_WAVE_NUM; ++k) m_crWave[k] = kWhite;
    m_nWaveWidth.fill(1);
    m_nLimitLineLabelPos.fill(4);
    // The header gives this array no initial value, so this loop is what makes its entries
    // defined.
    for (auto& row : m_bMkrOnWave)
        for (bool& on : row) on = true;
}

CDevGDI::~CDevGDI() = default;

bool CDevGDI::Init(const CRect& rc, platform::HWND hWnd, COLORREF crBack, COLORREF crGrid,
                   int nFrameWidth, int nGridWidth, COLORREF crWave0, int nWave0Width,
                   COLORREF crText, COLORREF crMarker, int nMarkerShape) {
    // m_hDC only borrows the context that m_pWindowDC owns. Calling Init again replaces that
    // context and points m_hDC at the new one, so an owner that redirected m_hDC must do so again.
    m_hWnd = hWnd;
    m_pWindowDC = std::make_unique<CDC>(hWnd);
    m_hDC = m_pWindowDC.get();
    SetBackColor(crBack);
    SetClientRect(rc);
    SetGridStyle(crGrid, nFrameWidth, nGridWidth, false);

    // Replaces the constructor's wave colours; only wave 0 is the caller's choice.
    WaveStyles styles;
    styles[0] = {crWave0, nWave0Width};
    styles[1] = {RGB(0, 255, 255), 1};
    styles[2] = {RGB(255, 0, 255), 1};
    styles[3] = {RGB(255, 0, 0), 1};
    styles[4] = {RGB(0, 255, 0), 1};
    styles[5] = {RGB(0, 0, 255), 1};
    for (int k = 6; k < I_WAVE_NUM; ++k) styles[k] = {kWhite, 1};
    SetWaveStyles(styles);

    SetTextColor(crText);
    for (int m = 0; m < I_MKR_NUMBER; ++m) {
        SetMarkerColorAll(crMarker, nMarkerShape, m);
        for (int w = 0; w < I_WAVE_NUM; ++w) m_crMkrText[m][w] = crText;
    }
    SetActiveMarker(0);
    return true;
}

bool CDevGDI::SetBackColor(COLORREF cr) {
    m_crBack = cr;
    // RenderLayers fills with this brush and not with m_crBack, so the two must change together.
    m_hBackBrush = CBrush::Solid(cr);
    return true;
}

bool CDevGDI::SetClientRect(const CRect& rc) {
    if (rc.Width() == m_rcClient.right && rc.Height() == m_rcClient.bottom) return false;
    // The position is dropped: a rectangle from (100, 50) to (500, 350) is held as (0, 0, 400,
    // 300).
    m_rcClient = CRect{0, 0, rc.Width(), rc.Height()};
    return true;
}

bool CDevGDI::SetDrawRect(const CRect& rc, int bApply) {
    if (bApply == 1) m_rcClient = rc;
    return true;
}

void CDevGDI::SetGridStyle(COLORREF crGrid, int nFrameWidth, int nGridWidth, bool bAltGraticule) {
    m_crGrid = crGrid;
    m_nFrameWidth = nFrameWidth;
    m_nGridWidth = nGridWidth;
    m_bAltGraticule = bAltGraticule;
}

void CDevGDI::SetWaveStyles(const WaveStyles& styles) {
    for (int k = 0; k < I_WAVE_NUM; ++k) {
        m_crWave[k] = styles[k].crColor;
        m_nWaveWidth[k] = styles[k].nWidth;
    }
}

void CDevGDI::GetWaveStyles(WaveStyles& styles) const {
    for (int k = 0; k < I_WAVE_NUM; ++k) styles[k] = {m_crWave[k], m_nWaveWidth[k]};
}

void CDevGDI::SetTextColor(COLORREF cr) {
    m_crText = cr;
}

bool CDevGDI::SetGridDivisions(int nX, int nY) {
    // Both counts are divisors in DrawGraticule. The test comes before either is stored, so a
    // refused call leaves the old pair whole.
    if (nX == 0 || nY == 0) return false;
    m_nDivX = nX;
    m_nDivY = nY;
    return true;
}

void CDevGDI::ShowAxisLabels(bool bX, bool bY) {
    m_bXLabelShown = bX;
    m_bYLabelShown = bY;
}

bool CDevGDI::SetFont(const char* pszFont, int nSize) {
    // Tested before FitField, because building a std::string from a null pointer is undefined.
    if (!pszFont) {
        plot::ReportRefusal("pszFont!=NULL");
        return false;
    }
    m_szFontFace = plot::FitField(pszFont, kFaceChars);
    m_nFontSize = nSize;
    return true;
}

bool CDevGDI::SetMarkerColorAll(COLORREF cr, int nShape, int nMkrID) {
    if (nMkrID < 0 || nMkrID >= I_MKR_NUMBER) {
        plot::ReportRefusal("(nMkrID>=0)&&(nMkrID<I_MKR_NUMBER)");
        return false;
    }
    // The colour belongs to one marker on every wave, but there is a single shape for all markers,
    // so the last call decides it.
    for (int w = 0; w < I_WAVE_NUM; ++w) m_crMkr[nMkrID][w] = cr;
    m_nMkrShape = nShape;
    return true;
}

CDevGDI::CRect CDevGDI::GetMargins() const {
    return CRect{m_nMarginLeft, m_nMarginTop, m_nMarginRight, m_nMarginBottom};
}

// --- Coordinates ----------------------------------------------------------

plot::PlotArea CDevGDI::Area() const {
    // Worked out afresh on each call, so a new rectangle needs no other update. With the default
    // margins, 400 by 300 gives L 60, T 15, R 375, B 270, W 315, H 255.
    return plot::PlotAreaOf(m_rcClient, m_nMarginLeft, m_nMarginTop, m_nMarginRight,
                            m_nMarginBottom);
}

int CDevGDI::IndexToX(double dWidth, int n, int i) const {
    return plot::IndexToX(Area().L, dWidth, n, i);
}

int CDevGDI::ValueToX(double x) const {
    return plot::ValueToX(Area(), x, m_dAxisXStart, m_dAxisXEnd);
}

int CDevGDI::ValueToY(double y) const {
    // For y 5 in 0..10 with H 255 and B 270 the row is 270 - 127 - 1 = 142.
    return plot::ValueToY(Area(), m_rcClient, y, m_dYMin, m_dYMax);
}

void CDevGDI::SetXRange(double xStart, double xEnd, int nPoints) {
    // Absolute markers keep their X value, not their sample index. The X values must be read with
    // the old range before it is overwritten, then placed in the new one: index 25 of 100 in
    // 0..100 is X 25, which becomes index 50 in 0..50. The test on nPoints also guards the
    // division.
    const bool keep = m_bAbsoluteMkr && nPoints > 0;
    std::array<double, I_MKR_NUMBER> x{};
    if (keep)
        for (int k = 0; k < I_MKR_NUMBER; ++k)
            x[k] = m_dXStart +
                   (double(m_nMkrIndex[k]) - m_nScrollOffset) / nPoints * (m_dXEnd - m_dXStart);
    m_dXStart = xStart;
    m_dXEnd = xEnd;
    if (keep)
        for (int k = 0; k < I_MKR_NUMBER; ++k) PlaceMarkerAtX(k, x[k], nPoints);
}

bool CDevGDI::PlaceMarkerAtX(int nID, double x, int nDataLen) {
    if (nID < 0 || nID >= I_MKR_NUMBER || nDataLen <= 0) {
        plot::ReportRefusal("(nID>-1)&&(nID<I_MKR_NUMBER)&&(nDataLen>0)");
        return false;
    }
    // The scroll offset makes this an index into the whole record, and the half rounds to the
    // nearest sample. If the range has no width, the quotient is infinite or NaN, which TruncToInt
    // turns into a bounded integer.
    const long long i = plot::TruncToInt((x - m_dXStart) / (m_dXEnd - m_dXStart) * nDataLen +
                                         m_nScrollOffset + 0.5);
    const long long offset = m_nScrollOffset;
    long long index;
    // Holds the marker inside the visible window: with 100 points and an offset of 40 the index
    // stays within 40..139.
    if (i - offset < 0)
        index = offset;
    else if (i - offset < nDataLen)
        index = i;
    else
        index = nDataLen + offset - 1;
    m_nMkrIndex[nID] = static_cast<int>(index);
    return true;
}

void CDevGDI::SetAxisXRange(double x0, double x1, int /*nUnused*/) {
    // This range serves ValueToX and the printed axis numbers; marker placement uses m_dXStart and
    // m_dXEnd, set by SetXRange.
    m_dAxisXStart = x0;
    m_dAxisXEnd = x1;
}

void CDevGDI::SetYRange(double y0, double y1) {
    m_dYMin = y0;
    m_dYMax = y1;
}

void CDevGDI::SetXUnit(const std::string& strUnit) {
    // The leading blank counts towards the limit, leaving 28 characters for the unit itself.
    m_szXUnit = plot::FitField(" " + strUnit, kUnitChars);
}

void CDevGDI::SetYUnit(const std::string& strUnit) {
    m_szYUnit = plot::FitField(" " + strUnit, kUnitChars);
    // Every marker takes the new Y unit, whatever it held before.
    m_szMkrUnit.fill(m_szYUnit);
}

void CDevGDI::SetScrollOffset(int nOffset) {
    // Outside absolute mode the offset is held at 0. The mode is looked at only here, so it must
    // be set before the offset.
    m_nScrollOffset = m_bAbsoluteMkr ? nOffset : 0;
}

// --- Render pipeline ------------------------------------------------------

bool CDevGDI::Draw(const WaveSet& waves) {
    ++m_nDrawCount;
    CDC mem;
    mem.CreateCompatibleDC(m_hDC);
    // The layers draw at m_rcClient's own coordinates, so the bitmap reaches from (0, 0) to its
    // right and bottom edges, even when the rectangle starts elsewhere.
    const int w = m_rcClient.right, h = m_rcClient.bottom;
    // The picture is rebuilt in full every time; only its storage is kept
    // from one call to the next, so a redraw costs no allocation.
    if (m_bmpOffscreen.GetSize() != platform::CSize{w, h})
        m_bmpOffscreen.CreateCompatibleBitmap(m_hDC, w, h);
    const CBitmap old = mem.SelectObject(m_bmpOffscreen);
    // Must come before RenderLayers, whose texts are measured and drawn with the selected font.
    mem.SelectObject(platform::PointFont(m_szFontFace, m_nFontSize));
    RenderLayers(mem, waves);
    // With no target the copy is skipped, yet the picture is composed and counted and the result
    // is still true.
    if (m_hDC)
        m_hDC->BitBlt(m_rcClient.left, m_rcClient.top, m_rcClient.right, m_rcClient.bottom, &mem,
                      m_rcClient.left, m_rcClient.top, platform::SRCCOPY);
    mem.SelectObject(old);
    return true;
}

void CDevGDI::RenderLayers(CDC& dc, const WaveSet& waves) {
    // The bitmap still holds the last picture, so the fill comes first. The layers then go from
    // back to front, each painting over those before it.
    dc.FillRect(m_rcClient, m_hBackBrush);
    dc.SetBkMode(platform::TRANSPARENT);
    dc.SetTextColor(m_crText);
    DrawGraticule(dc);
    DrawLimitLines(dc);
    DrawWaves(dc, waves);
    DrawMarkers(dc, waves);
    DrawXAxisTexts(dc);
    DrawYAxisTexts(dc);
    DrawLegend(dc);
}

bool CDevGDI::DrawGraticule(CDC& dc) {
    const plot::PlotArea a = Area();
    const CPen oldPen = dc.SelectObject(CPen{PS_SOLID, m_nFrameWidth, m_crGrid});
    // A hollow brush draws the outline alone and leaves the background inside it.
    const CBrush oldBrush = dc.SelectObject(CBrush::Hollow());
    dc.Rectangle(a.L, a.T, a.R, a.B);
    dc.SelectObject(oldBrush);

    // Division lines, dotted; the centre line of each axis is left out.
    dc.SelectObject(CPen{PS_DOT, m_nGridWidth, m_crGrid});
    const double dy = double(a.H) / m_nDivY;
    const double dx = double(a.W) / m_nDivX;
    auto divisions = [](int nDiv, auto line) {
        int q = 1;
        for (; q < nDiv / 2.0; ++q) line(q);
        for (++q; q <= nDiv - 1; ++q) line(q);
    };
    divisions(m_nDivY, [&](int q) {
        const int y = a.T + plot::TruncToInt(q * dy);
        dc.MoveTo(a.L, y);
        dc.LineTo(a.R, y);
    });
    divisions(m_nDivX, [&](int q) {
        const int x = a.L + plot::TruncToInt(q * dx);
        dc.MoveTo(x, a.T);
        dc.LineTo(x, a.B);
    });

    // Ticks at every tenth of a division: on the frame, then across the
    // centre axes (the centre cross is made of its ticks only).
    dc.SelectObject(CPen{PS_SOLID, m_nGridWidth, m_crGrid});
    // The last tenth would fall on the frame itself, so 6 divisions give ticks 1 to 59.
    const int rows = 10 * m_nDivY - 1;
    const int cols = 10 * m_nDivX - 1;
    // Each tick is truncated from its own full distance, so rounding does not add up. With H 255
    // and 6 divisions, tick 59 lies at 250; adding a truncated step of 4 would end at 236.
    auto rowAt = [&](int q) { return a.T + plot::TruncToInt(q * dy * 0.1); };
    auto colAt = [&](int q) { return a.L + plot::TruncToInt(q * (dx * 0.1)); };
    for (int q = 1; q <= rows; ++q) {
        const int y = rowAt(q);
        dc.MoveTo(a.L, y);
        dc.LineTo(a.L + 4, y);
        dc.MoveTo(a.R - 3, y);
        dc.LineTo(a.R - 6, y);
    }
    const int cx = a.L + plot::TruncToInt(a.W * 0.5);
    for (int q = 1; q <= rows; ++q) {
        const int y = rowAt(q);
        dc.MoveTo(cx - 2, y);
        dc.LineTo(cx + 3, y);
    }
    for (int q = 1; q <= cols; ++q) {
        const int x = colAt(q);
        dc.MoveTo(x, a.T);
        dc.LineTo(x, a.T + 4);
        dc.MoveTo(x, a.B - 2);
        dc.LineTo(x, a.B - 6);
    }
    const int cy = a.T + plot::TruncToInt(a.H * 0.5);
    for (int q = 1; q <= cols; ++q) {
        const int x = colAt(q);
        dc.MoveTo(x, cy - 2);
        dc.LineTo(x, cy + 3);
    }
    dc.SelectObject(oldPen);
    return true;
}

void CDevGDI::DrawAxisValue(CDC& dc, double value, const std::string& strUnit, int x, int y,
                            BYTE align) {
    // The cut is made after the unit is joined on, so an overlong text loses its unit first. With
    // the default format, 12.0 and " V" give "12 V", and 0.5 gives "0.500 V".
    const std::string text =
        plot::FitField(plot::NumberText(m_szValueFormat, value) + strUnit, kAxisTextChars);
    DrawAligned(dc, text, x, y, align);
}

void CDevGDI::DrawXAxisTexts(CDC& dc) {
    if (!m_bXLabelShown) return;
    const plot::PlotArea a = Area();
    const int centre = a.L + plot::TruncToInt(a.W * 0.5);
    // The owner's three texts take the places of the start, middle and end numbers and are drawn
    // as they are, with no unit added.
    if (m_bFixedXTexts) {
        DrawAligned(dc, m_szXText[0], a.L, a.B, 0);
        DrawAligned(dc, m_szXText[1], centre, a.B, kAlignCentre);
        DrawAligned(dc, m_szXText[2], a.R, a.B, kAlignRight);
        return;
    }
    DrawAxisValue(dc, m_dAxisXStart, m_szXUnit, a.L, a.B, 0);
    DrawAxisValue(dc, (m_dAxisXStart + m_dAxisXEnd) / 2, m_szXUnit, centre, a.B, kAlignCentre);
    DrawAxisValue(dc, m_dAxisXEnd, m_szXUnit, a.R, a.B, kAlignRight);
}

void CDevGDI::DrawYAxisTexts(CDC& dc) {
    if (!m_bYLabelShown) return;
    const plot::PlotArea a = Area();
    const int n = m_nDivY;
    // The height of one letter stands for that of a text line, in the font now selected.
    const int cy = dc.GetTextExtent("A").cy;
    // The lowest number is placed outside the loop because it gets no half-height shift: it stays
    // at the full plot height below the rectangle's top.
    DrawAxisValue(dc, m_dYMin, m_szYUnit, a.L - 1, m_rcClient.top + a.H, kAlignRight);
    for (int q = 1; q <= n; ++q) {
        // With 0..10 in 4 divisions the values are 2.5, 5, 7.5 and 10, running upwards from the
        // bottom.
        const double value = m_dYMin + (m_dYMax - m_dYMin) * q / n;
        // Rows count from the top of the drawing rectangle, not of the plot, and are moved down by
        // half a text height. For q equal to n only that half height remains. The product is taken
        // in 64 bits so that it cannot overflow an int.
        const int y = m_rcClient.top + static_cast<int>((static_cast<long long>(n - q) * a.H) / n) +
                      plot::TruncToInt(cy * 0.5);
        DrawAxisValue(dc, value, m_szYUnit, a.L - 1, y, kAlignRight);
    }
}
