// Limit lines (straight labelled lines in data coordinates, drawn under the
// waves) and the legend (one line of coloured text per wave, stacked from
// the top of the plot).
#include <algorithm>
#include <cmath>

#include "plot/devgdi.h"
#include "plot/devgdi_diag.h"

using platform::COLORREF;
using platform::CPen;

namespace {

// Both kinds of limit-line label, the caller's own text and the formatted value, pass through
// FitField with this count.
constexpr size_t kLabelChars = 29;

bool ValidLine(int id) {
    return id >= 0 && id < I_LIMITLINE_NUMBER;
}

// The setters call this before they touch an array, so a refused ID leaves every line as it was.
bool CheckLine(int id, const char* szCondition) {
    if (ValidLine(id)) return true;
    plot::ReportRefusal(szCondition);
    return false;
}

// For an int both spellings accept the same IDs; they differ only in the text a diagnostic build
// traces.
constexpr char kLineCheck[] = "(nID>-1)&&(nID<I_LIMITLINE_NUMBER)";
constexpr char kLineCheck0[] = "(nID>=0)&&(nID<I_LIMITLINE_NUMBER)";

// Limits v into [lo, hi] the way the engine always did: lo first.
void Limit(double& v, double lo, double hi) {
    // With lo above hi the order decides the result: for lo = 10 and hi = 0, v = 5 becomes 10 and
    // v = 12 becomes 0. A NaN fails both comparisons and stays as it is.
    if (lo > v)
        v = lo;
    else if (v > hi)
        v = hi;
}

}  // namespace

bool CDevGDI::ShowLimitLine(bool bShow, int nID) {
    if (!CheckLine(nID, kLineCheck)) return false;
    m_LimitLine[nID].bEnabled = bShow;
    return true;
}

bool CDevGDI::SetLimitLineColor(COLORREF cr, int nID) {
    if (!CheckLine(nID, kLineCheck)) return false;
    m_LimitLine[nID].crColor = cr;
    return true;
}

void CDevGDI::SetAllLimitLinesColor(COLORREF cr) {
    for (LimitLine& line : m_LimitLine) line.crColor = cr;
}

// The four coordinates are limited in place, so the caller gets back what was stored: on an X axis
// from 0 to 100, x1 = -5 comes back as 0. The axis ranges are those in force at the call. A
// refused ID leaves the caller's values alone.
bool CDevGDI::SetLimitLinePos(double& x1, double& x2, double& y1, double& y2, int nID) {
    if (!CheckLine(nID, kLineCheck)) return false;
    Limit(x1, m_dAxisXStart, m_dAxisXEnd);
    Limit(x2, m_dAxisXStart, m_dAxisXEnd);
    Limit(y1, m_dYMin, m_dYMax);
    Limit(y2, m_dYMin, m_dYMax);
    LimitLine& line = m_LimitLine[nID];
    line.dX1 = x1;
    line.dX2 = x2;
    line.dY1 = y1;
    line.dY2 = y2;
    return true;
}

bool CDevGDI::SetLimitLineFullSpan(bool bFull, int nID) {
    if (!CheckLine(nID, kLineCheck)) return false;
    m_LimitLine[nID].bFullSpan = bFull;
    return true;
}

bool CDevGDI::SetLimitLineCustomLabel(bool bCustom, int nID) {
    if (!CheckLine(nID, kLineCheck0)) return false;
    m_LimitLine[nID].bCustomLabel = bCustom;
    return true;
}

// A null text is refused without a trace. The text is stored whether or not the line uses it;
// DrawLimitLines prints it only while bCustomLabel is set.
bool CDevGDI::SetLimitLineLabel(const char* pszLabel, int nID) {
    if (!CheckLine(nID, kLineCheck0) || !pszLabel) return false;
    m_LimitLine[nID].szLabel = plot::FitField(pszLabel, kLabelChars);
    return true;
}

bool CDevGDI::SetLimitLineLabelPos(int nLocation, int nID) {
    if (!CheckLine(nID, kLineCheck)) return false;
    if (nLocation < 0 || nLocation >= DEV_KEEP_DEFINE_END) {
        plot::ReportRefusal("(nLocation>=0)&&(nLocation<DEV_KEEP_DEFINE_END)");
        return false;
    }
    m_nLimitLineLabelPos[nID] = nLocation;
    return true;
}

bool CDevGDI::SetLimitLineUserFlag(bool bFlag, int nID) {
    if (!CheckLine(nID, kLineCheck0)) return false;
    m_LimitLine[nID].bUserFlag = bFlag;
    return true;
}

// The text is kept at full length, and a null one becomes empty. A shown entry with an empty text
// still takes up a row in DrawLegend. nXOffset counts sixteenths of the plot width, leftwards from
// the right edge.
bool CDevGDI::SetWaveLegend(int nID, const char* pszLabel, COLORREF cr, bool bShow, int nXOffset) {
    if (nID < 0 || nID >= I_WAVE_NUM) {
        plot::ReportRefusal("(nID>=0)&&(nID<I_WAVE_NUM)");
        return false;
    }
    WaveLegend& entry = m_Legend[nID];
    entry.strLabel = pszLabel ? pszLabel : "";
    entry.crColor = cr;
    entry.bShown = bShow;
    entry.nXOffset = nXOffset;
    return true;
}

bool CDevGDI::DrawLimitLines(CDC& dc) {
    const CRect& rc = m_rcClient;
    const plot::PlotArea a = Area();
    for (int i = 0; i < I_LIMITLINE_NUMBER; ++i) {
        const LimitLine& line = m_LimitLine[i];
        if (!line.bEnabled) continue;
        // The old pen goes back at the end of each pass, so the context leaves with the pen it
        // came with. The text colour is not set here: labels take whatever colour the context has.
        const CPen oldPen = dc.SelectObject(CPen{platform::PS_SOLID, m_nGridWidth, line.crColor});

        if (!line.bFullSpan) {
            dc.MoveTo(ValueToX(line.dX1), ValueToY(line.dY1));
            dc.LineTo(ValueToX(line.dX2), ValueToY(line.dY2));
        } else {
            // Each extent is taken as a share of its axis range, since raw differences in unlike
            // units cannot be compared. With X from 0 to 1 and Y from 0 to 1000, a line spanning
            // 0.5 by 100 has shares 0.5 and 0.1 and counts as horizontal.
            const double fx = std::fabs(line.dX2 - line.dX1) / (m_dAxisXEnd - m_dAxisXStart);
            const double fy = std::fabs(line.dY2 - line.dY1) / (m_dYMax - m_dYMin);
            if (fy < fx) {  // horizontal across the plot
                // Only the X ends are stretched to the plot edges; each end keeps its own Y, so a
                // slightly sloping line still slopes.
                dc.MoveTo(a.L, ValueToY(line.dY1));
                dc.LineTo(rc.right - m_nMarginRight, ValueToY(line.dY2));
            } else {  // vertical across the plot (also when a comparison fails)
                dc.MoveTo(ValueToX(line.dX1), rc.bottom - m_nMarginBottom);
                dc.LineTo(ValueToX(line.dX2), rc.top + m_nMarginTop);
            }
        }

        // Without a custom text the label is the second point's Y value, for vertical lines too.
        const std::string label =
            line.bCustomLabel
                ? line.szLabel
                : plot::FitField(plot::FormatValue(m_szValueFormat, line.dY2), kLabelChars);
        const platform::CSize extent = dc.GetTextExtent(label);
        const double cx = extent.cx, cy = extent.cy;
        const double mX = (line.dX1 + line.dX2) * 0.5;
        const double mY = (line.dY1 + line.dY2) * 0.5;
        double tx = 0, ty = 0;
        // Positions 0, 1 and 8 start at the plot's left edge, 2, 3 and 7 centre on the line's
        // middle X, and the others end two pixels before X2. Vertically, 1, 2 and the default sit
        // above Y2, 0, 3 and 5 centre on the middle Y, and 6, 7 and 8 hang below Y1. A full-span
        // line uses its stored points here as well, so a right-hand label follows X2 and not the
        // plot edge.
        switch (m_nLimitLineLabelPos[i]) {
            case 0:
                tx = a.L + 2;
                ty = ValueToY(mY) - cy * 0.5;
                break;
            case 1:
                tx = a.L + 2;
                ty = ValueToY(line.dY2) - cy;
                break;
            case 2:
                tx = ValueToX(mX) - cx * 0.5;
                ty = ValueToY(line.dY2) - cy;
                break;
            case 3:
                tx = ValueToX(mX) - cx * 0.5;
                ty = ValueToY(mY) - cy * 0.5;
                break;
            case 5:
                tx = ValueToX(line.dX2) - cx - 2;
                ty = ValueToY(mY) - cy * 0.5;
                break;
            case 6:
                tx = ValueToX(line.dX2) - cx - 2;
                ty = ValueToY(line.dY1);
                break;
            case 7:
                tx = ValueToX(mX) - cx * 0.5;
                ty = ValueToY(line.dY1);
                break;
            case 8:
                tx = a.L + 2;
                ty = ValueToY(line.dY1);
                break;
            default:
                tx = ValueToX(line.dX2) - cx - 2;
                ty = ValueToY(line.dY2) - cy;
                break;  // 4, 9..254
        }
        dc.TextOut(plot::TruncToInt(tx), plot::TruncToInt(ty), label);
        dc.SelectObject(oldPen);
    }
    return true;
}

bool CDevGDI::DrawLegend(CDC& dc) {
    const COLORREF oldColor = dc.GetTextColor();
    int first = 0;
    while (first < I_WAVE_NUM && !m_Legend[first].bShown) ++first;
    // With no entry shown, first is one past the last legend entry and must not be used as an
    // index below.
    if (first == I_WAVE_NUM) return true;

    const CRect& rc = m_rcClient;
    const plot::PlotArea a = Area();
    // The first shown text sets the row height for the whole legend.
    const int cy = dc.GetTextExtent(m_Legend[first].strLabel).cy;
    // An offset of 4 on a plot 800 wide places the text 200 pixels left of the right edge. The
    // product is formed in 64 bits so that a large offset cannot overflow before the division.
    auto placeOf = [&](const WaveLegend& entry) {
        return rc.right - m_nMarginRight -
               static_cast<int>(static_cast<long long>(a.W) * entry.nXOffset / 16);
    };
    // Texts longer than their place allows would be cut at the plot's right
    // edge: the legend moves left as one block just far enough to show them
    // whole, but not past the plot's left edge.
    int overrun = 0, leftmost = a.R;
    for (int i = first; i < I_WAVE_NUM; ++i) {
        const WaveLegend& entry = m_Legend[i];
        if (!entry.bShown) continue;
        const int x = placeOf(entry);
        // The widest overrun wins, so one shift serves every text and entries with equal offsets
        // stay aligned.
        overrun = std::max(overrun, x + dc.GetTextExtent(entry.strLabel).cx - a.R);
        leftmost = std::min(leftmost, x);
    }
    // If a text overruns by 40 but the leftmost entry is only 25 pixels inside the left edge, the
    // block moves 25. An entry already left of that edge makes the inner minimum negative, and the
    // outer maximum turns that into no shift.
    const int shift = std::max(0, std::min(overrun, leftmost - a.L));
    // k counts shown entries only, so hidden waves leave no gaps between rows.
    int k = 0;
    for (int i = first; i < I_WAVE_NUM; ++i) {
        const WaveLegend& entry = m_Legend[i];
        if (!entry.bShown) continue;
        dc.SetTextColor(entry.crColor);
        dc.TextOut(placeOf(entry) - shift, rc.top + m_nMarginTop + cy * k + 2, entry.strLabel);
        ++k;
    }
    dc.SetTextColor(oldColor);
    return true;
}
