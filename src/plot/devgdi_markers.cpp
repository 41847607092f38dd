// Markers: ten sample indexes drawn as small open triangles on the waves they
// are enabled for, with their number and a value label; the active marker's
// X position is printed as a read-out in the top-left corner of the plot.
#include <string>

#include "plot/devgdi.h"
#include "plot/devgdi_diag.h"

using platform::COLORREF;
using platform::CPen;

namespace {

// Limit for the three X axis texts; the longer one below serves marker labels and the read-out.
constexpr size_t kTextChars = 29;
constexpr size_t kLabelChars = 99;
constexpr int kMarkerPenWidth = 2;

bool ValidMarker(int id) {
    return id >= 0 && id < I_MKR_NUMBER;
}
bool ValidWave(int id) {
    return id >= 0 && id < I_WAVE_NUM;
}

}  // namespace

bool CDevGDI::ShowMarker(int iID, bool bShow) {
    if (!ValidMarker(iID)) {
        plot::ReportRefusal("(iID>-1)&&(iID<I_MKR_NUMBER)");
        return false;
    }
    m_bMkrShown[iID] = bShow;
    return true;
}

// A false result can mean a hidden marker or a refused ID.
bool CDevGDI::IsMarkerShown(int iMkrID) const {
    if (!ValidMarker(iMkrID)) {
        plot::ReportRefusal("(iMkrID>-1)&&(iMkrID<I_MKR_NUMBER)");
        return false;
    }
    return m_bMkrShown[iMkrID];
}

// This switch works together with ShowMarker: DrawMarkers needs both on, and samples in the wave.
bool CDevGDI::ShowMarkerOnWave(int nMkrID, int nWaveID, bool bShow) {
    if (!ValidMarker(nMkrID) || !ValidWave(nWaveID)) {
        plot::ReportRefusal("(nWaveID<I_WAVE_NUM)&&(nWaveID>=0)");
        return false;
    }
    m_bMkrOnWave[nMkrID][nWaveID] = bShow;
    return true;
}

bool CDevGDI::SetActiveMarker(int iMkrID) {
    if (!ValidMarker(iMkrID)) {
        plot::ReportRefusal("(iMkrID>-1)&&(iMkrID<I_MKR_NUMBER)");
        return false;
    }
    // The previous active marker takes over the colours the new one had.
    const int previous = m_nActiveMkr;
    for (int w = 0; w < I_WAVE_NUM; ++w) {
        // The copy must come before the overwrite, or the previous marker would receive the active
        // colour. Choosing the marker that is already active copies its colours onto themselves
        // and then sets them to the active colour. Text colours are not touched.
        m_crMkr[previous][w] = m_crMkr[iMkrID][w];
        m_crMkr[iMkrID][w] = m_crActiveMkr;
    }
    m_nActiveMkr = iMkrID;
    return true;
}

// The colour belongs to one marker on one wave, but the shape is a single value shared by all
// markers.
bool CDevGDI::SetMarkerColor(COLORREF cr, int nShape, int nMkrID, int nWaveID) {
    if (!ValidMarker(nMkrID) || !ValidWave(nWaveID)) return false;
    m_nMkrShape = nShape;
    m_crMkr[nMkrID][nWaveID] = cr;
    return true;
}

void CDevGDI::SetMarkerTextColor(COLORREF cr, int nMkrID, int nWaveID) {
    if (!ValidMarker(nMkrID) || !ValidWave(nWaveID)) return;
    m_crMkrText[nMkrID][nWaveID] = cr;
}

// The index is stored unchecked, because the sample count is not known here; GetMarkerValue and
// DrawMarker do the range checks.
bool CDevGDI::SetMarkerIndex(int nID, int nIndex) {
    if (!ValidMarker(nID)) {
        plot::ReportRefusal("(nID>-1)&&(nID<I_MKR_NUMBER)");
        return false;
    }
    m_nMkrIndex[nID] = nIndex;
    return true;
}

int CDevGDI::GetMarkerIndex(int nID) const {
    if (!ValidMarker(nID)) {
        plot::ReportRefusal("(nID>-1)&&(nID<I_MKR_NUMBER)");
        return -1;
    }
    // With a scroll offset of 100, a stored 20 is returned as 20 in absolute mode and as 120
    // otherwise.
    return m_bAbsoluteMkr ? m_nMkrIndex[nID] : m_nMkrIndex[nID] + m_nScrollOffset;
}

// On a refusal value and x keep what the caller had in them. A negative nDataLen means the length
// is unknown and switches off the upper bound check, so the caller must then vouch for the index.
int CDevGDI::GetMarkerValue(double& value, double& x, int nMkrID, const double* pData, int nPoints,
                            int nDataLen) const {
    if (!ValidMarker(nMkrID)) {
        plot::ReportRefusal("(nMkrID>-1)&&(nMkrID<I_MKR_NUMBER)");
        return -1;
    }
    const int index = m_nMkrIndex[nMkrID];
    // The stored index reads the caller's array directly; one that can be in
    // no array, or lies past the samples the caller has, is refused rather
    // than read.
    if (!pData || index < 0 || (nDataLen >= 0 && index >= nDataLen)) return -1;
    value = pData[index];
    const double q =
        m_bAbsoluteMkr ? double(index) - m_nScrollOffset : double(index) + m_nScrollOffset;
    // For an axis from 0 to 10 and 101 points, q = 25 gives x = 2.5. A single point would divide
    // by zero, so it takes the axis start.
    x = nPoints > 1 ? m_dXStart + q * (m_dXEnd - m_dXStart) / (nPoints - 1) : m_dXStart;
    return index;
}

bool CDevGDI::MoveActiveMarker(int x, int y, const double* /*pData*/, int nPoints) {
    const CRect& rc = m_rcClient;
    const int W = rc.right - rc.left - m_nMarginLeft - m_nMarginRight;
    const bool inside = rc.left + m_nMarginLeft <= x && x <= rc.right - rc.left - m_nMarginRight &&
                        rc.top + m_nMarginTop <= y && y <= rc.bottom - rc.top - m_nMarginBottom;
    // Without points there is no sample to move to.
    if (!inside || W == 0 || nPoints < 1) return false;

    // 64-bit values keep the product with nPoints from overflowing: 1500 pixels times 2,000,000
    // points is already beyond an int.
    const long long r = static_cast<long long>(x) - m_nMarginLeft;
    const long long q = r * nPoints / W;
    // f is the fraction that the integer division dropped. On a plot 800 wide with 100 points,
    // pixel 100 gives 12.5 and stays at 12, while pixel 101 gives 12.625 and goes to 13.
    const double f = double(r) * nPoints / W - double(q);
    long long index = f > 0.5 ? q + 1 : q;  // an exact half goes down
    const long long offset = m_nScrollOffset;
    // The right edge itself yields nPoints, one past the last sample, so both branches pull it
    // back by one. In absolute mode with 100 points and an offset of 500 it becomes 600 and then
    // 599.
    if (m_bAbsoluteMkr) {
        index += offset;
        if (index - offset >= nPoints) index = nPoints + offset - 1;
    } else if (index >= nPoints) {
        index = nPoints - 1;
    }
    m_nMkrIndex[m_nActiveMkr] = static_cast<int>(index);
    return true;
}

// DrawMarker shows this value instead of the sample's own only when m_byMkrValueMode is 1.
bool CDevGDI::SetMarkerValue(double value, int nID) {
    if (!ValidMarker(nID)) {
        plot::ReportRefusal("(nID>-1)&&(nID<I_MKR_NUMBER)");
        return false;
    }
    m_dMkrValue[nID] = value;
    return true;
}

void CDevGDI::SetActiveMarkerText(std::span<const std::string> texts) {
    // The list is indexed by marker number; one too short for the active marker leaves the old
    // text standing. DrawMarker overwrites the text unless m_bFixedXTexts is set.
    if (static_cast<size_t>(m_nActiveMkr) < texts.size())
        m_strActiveMkrText = plot::FitField(texts[m_nActiveMkr], kLabelChars);
}

// All three texts are replaced or none: a single null keeps the old set, and the first null found
// is the one traced.
void CDevGDI::SetXTexts(const char* pszStart, const char* pszCenter, const char* pszEnd) {
    if (!pszStart || !pszCenter || !pszEnd) {
        plot::ReportRefusal(!pszStart    ? "pszStart!=NULL"
                            : !pszCenter ? "pszCenter!=NULL"
                                         : "pszEnd!=NULL");
        return;
    }
    m_szXText[0] = plot::FitField(pszStart, kTextChars);
    m_szXText[1] = plot::FitField(pszCenter, kTextChars);
    m_szXText[2] = plot::FitField(pszEnd, kTextChars);
}

// The count is held to 0..99 before it enters the printf-style format; 3 gives "%.3f".
void CDevGDI::SetValueDecimals(int n) {
    if (n < 0) n = 0;
    if (n > 99) n = 99;
    m_szValueFormat = "%." + std::to_string(n) + "f";
}

// Turns the stored index into a place in the samples handed to DrawMarkers: in absolute mode 599
// with an offset of 500 is sample 99. The ID is not checked, so callers must do that first.
long long CDevGDI::MarkerPosition(int nMkrID) const {
    return m_bAbsoluteMkr ? static_cast<long long>(m_nMkrIndex[nMkrID]) - m_nScrollOffset
                          : m_nMkrIndex[nMkrID];
}

bool CDevGDI::DrawMarkers(CDC& dc, const WaveSet& waves) {
    for (int m = 0; m < I_MKR_NUMBER; ++m) {
        if (!m_bMkrShown[m]) continue;
        for (int w = 0; w < I_WAVE_NUM; ++w)
            if (waves[w].nCount > 0 && waves[w].pData && m_bMkrOnWave[m][w])
                DrawMarker(dc, waves[w].pData, waves[w].nCount, m, w);
    }
    return true;
}

// The refusals come before any change to the context, so an early return leaves its pen and text
// colour alone. DrawMarkers ignores the result, and a marker off one wave is still tried on the
// others.
bool CDevGDI::DrawMarker(CDC& dc, const double* pData, int n, int iMkrID, int nWaveID) {
    if (!ValidMarker(iMkrID) || !ValidWave(nWaveID) || !pData) return false;
    // A marker outside the samples handed over has no sample to sit on; it
    // is not drawn on this wave rather than read past the data.
    const long long position = MarkerPosition(iMkrID);
    if (position < 0 || position >= n) return false;
    const int p = static_cast<int>(position);

    const CRect& rc = m_rcClient;
    const plot::PlotArea a = Area();
    const CPen oldPen =
        dc.SelectObject(CPen{platform::PS_SOLID, kMarkerPenWidth, m_crMkr[iMkrID][nWaveID]});
    dc.SetTextColor(m_crMkrText[iMkrID][nWaveID]);

    const double v = pData[p];
    // The marker's own rounding: the whole expression is truncated, and the
    // row is not limited to the plot.
    const int y =
        plot::TruncToInt(rc.bottom - m_nMarginBottom - (v - m_dYMin) * a.H / (m_dYMax - m_dYMin)) -
        1;
    // Samples spread over the full width from first to last: of 101 samples on 800 pixels, sample
    // 25 lies 200 pixels in.
    const int x = rc.left + m_nMarginLeft + plot::TruncToInt(p * double(a.W) / (n - 1));

    // The triangle stands on its tip at the sample, with its base ten rows higher.
    dc.MoveTo(x, y);
    dc.LineTo(x + 5, y - 10);
    dc.LineTo(x - 5, y - 10);
    dc.LineTo(x, y);
    // Marker IDs start at 0, the printed numbers at 1.
    dc.TextOut(x + 6, y - 15, std::to_string(iMkrID + 1));

    int yl = y;
    // The label's top normally lies 30 rows above the tip. Near the upper edge it moves below
    // instead: y = 20 becomes 55 and prints at 25. For y = -50 the result is still under 30, and
    // the next line brings the label to row 0.
    if (yl < 30) yl += 35;
    if (yl < 30) yl = 30;
    const std::string number = m_byMkrValueMode == 1
                                   ? plot::FormatValue(m_szValueFormat, m_dMkrValue[iMkrID])
                                   : plot::NumberText(m_szValueFormat, v);
    const std::string label = plot::FitField(number + m_szMkrUnit[iMkrID], kLabelChars);
    const int cx = dc.GetTextExtent(label).cx;
    dc.TextOut(x - plot::TruncToInt(cx * 0.5), yl - 30, label);
    // The read-out below is printed in the general text colour, which also stays set in the
    // context afterwards.
    dc.SetTextColor(m_crText);

    // The read-out is printed once for each wave the active marker is drawn on, at the same place.
    if (iMkrID == m_nActiveMkr) {
        if (!m_bFixedXTexts) {
            const double q =
                m_bAbsoluteMkr ? double(p) : double(m_nMkrIndex[iMkrID]) + m_nScrollOffset;
            // Same mapping as in GetMarkerValue, with the same guard against dividing by zero for
            // a single sample.
            const double xValue =
                n > 1 ? m_dXStart + q * (m_dXEnd - m_dXStart) / (n - 1) : m_dXStart;
            m_strActiveMkrText =
                plot::FitField(plot::NumberText(m_szValueFormat, xValue) + m_szXUnit, kLabelChars);
        }
        dc.TextOut(rc.left + m_nMarginLeft + 10, rc.top + m_nMarginTop + 10, m_strActiveMkrText);
    }
    dc.SelectObject(oldPen);
    return true;
}
