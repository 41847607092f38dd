// The trace view's plots: the screen engine on control 1002; the report
// engine and pictures are CReportPictures', drawn with the view's look.
#include <algorithm>

#include "appstate/verdanex.h"
#include "platform/widgets/ctl_datetime.h"
#include "traceview/waverender.h"
#include "traceview/waveview.h"

using platform::RGB;

namespace {
constexpr platform::COLORREF kWhite = RGB(255, 255, 255);
constexpr platform::COLORREF kBlack = RGB(0, 0, 0);

// The look both engines start from.
void InitEngine(CDevGDI& gdi, const platform::CRect& r, platform::HWND hWnd) {
    gdi.Init(r, hWnd, RGB(50, 50, 50), RGB(0, 255, 0), 2, 1, RGB(255, 255, 0), 1, RGB(255, 255, 0),
             RGB(0, 255, 0), 0);
}
}  // namespace

// Works from the plot control's present client size and does nothing when the control is missing.
// The current slot's Params must already hold the wanted view window, because the axis ranges are
// copied from them here.
void CWaveView::InitScreenGdi() {
    CWnd* plot = GetDlgItem(IDC_WAVE_PLOT);
    if (!plot) return;
    const platform::Rect c = plot->GetClientRect();
    const platform::CRect r{c.left, c.top, c.right, c.bottom};
    InitEngine(m_gdiScreen, r, platform::GetSafeHwnd(*plot));
    m_gdiScreen.SetClientRect(r);
    m_gdiScreen.SetBackColor(kWhite);
    m_gdiScreen.SetGridStyle(RGB(200, 200, 123), 1, 1, false);
    m_gdiScreen.SetTextColor(kBlack);
    WaveStyles styles{};
    const platform::COLORREF first[6] = {RGB(0, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255),
                                         RGB(255, 0, 0), RGB(0, 255, 0),   RGB(0, 0, 255)};
    // Indexes 0 to 5 take their colour from the table, where 0 and 4 are both green. From 6 on a
    // trace gets white, the same colour as the background set above.
    for (int w = 0; w < I_WAVE_NUM; ++w) styles[w] = {w < 6 ? first[w] : kWhite, 1};
    m_gdiScreen.SetWaveStyles(styles);
    const TraceParams& p = theApp.CurrentSlot().Params;
    // The plotted range and the labelled axis range are set separately and have to get the same
    // ends, or the labels would not match the curve.
    m_gdiScreen.SetXRange(p.dViewXStart, p.dViewXEnd, 0);
    m_gdiScreen.SetAxisXRange(p.dViewXStart, p.dViewXEnd);
    m_gdiScreen.SetYRange(p.dViewYStart, p.dViewYEnd);
    m_gdiScreen.SetGridDivisions(16, 10);
    m_gdiScreen.SetValueDecimals(1);
    m_gdiScreen.ShowAxisLabels(true, true);
    m_gdiScreen.SetActiveMarkerColor(RGB(123, 255, 255));
}

// Screen and report drawing both build their input here, so they differ only in the target. The
// result points at the view's own m_markers and must not outlive the view.
waverender::RenderInput CWaveView::RenderInputFor(wavetext::Target target) {
    waverender::RenderInput in;
    in.target = target;
    in.nDistanceUnit = m_nDistanceUnit;
    in.nLanguage = theApp.m_nLanguage;
    in.bTraceShown = m_bTraceShown != 0;
    in.dYSpan = m_dYSpan;
    in.nYSpanCount = WAVE_YSPAN_COUNT;
    in.pMarkers = &m_markers;
    // Without the plot control the width keeps the default it has in RenderInput.
    if (CWnd* plot = GetDlgItem(IDC_WAVE_PLOT)) in.nPlotClientWidth = plot->GetClientRect().Width();
    return in;
}

void CWaveView::DrawScreenWave() {
    waverender::RenderInput in = RenderInputFor(wavetext::Target::Screen);
    waverender::RenderOutput out;
    // Both callbacks capture this, so they may be called only while the view exists.
    out.SetItemText = [this](int id, const std::string& text) { SetItemText(id, text); };
    out.GetItemText = [this](int id) { return ItemText(id); };
    out.list = EventList();
    waverender::RenderTraceSet(m_gdiScreen, in, out);
}

waverender::RenderOutput CWaveView::ReportForm() {
    waverender::RenderOutput out;
    out.SetItemText = [this](int id, const std::string& text) { SetItemText(id, text); };
    out.GetItemText = [this](int id) { return ItemText(id); };
    out.list = m_listEvent;
    return out;
}

void CWaveView::InitReportGdi(int nType, int nPicture) {
    m_report.InitReportGdi(nType, nPicture);
}

void CWaveView::DrawReportWave(int nLayout, int nPicture) {
    m_report.DrawReportWave(nLayout, nPicture, RenderInputFor(wavetext::Target::Report),
                            ReportForm());
    // A batch page's picture (the scratch slot) shows no marker of the view.
    constexpr int kScratchSlot = 6;
    // With two or four pictures to a page neither branch below runs, and m_pictureMarkers keeps
    // what it held before.
    const bool onePerPage = !theApp.m_bTwoPerPage && !theApp.m_bFourPerPage;
    if (onePerPage && theApp.m_byCurSlot == kScratchSlot)
        m_pictureMarkers.reset();
    else if (onePerPage)
        m_pictureMarkers = PictureMarkersNow();
}

// The order is the two on flags, then the two indexes. Code that compares or unpacks such a
// snapshot depends on it.
std::array<int, 4> CWaveView::PictureMarkersNow() const {
    return {m_markers.bMk1On, m_markers.bMk2On, m_markers.nMarkIndex[0], m_markers.nMarkIndex[1]};
}

void CWaveView::CreateReportBitmaps(platform::CDC* pDC, int nPicture) {
    m_report.CreateReportBitmaps(pDC, nPicture);
}

void CWaveView::CreateReportBitmaps(int nPicture) {
    // The device context belongs to this call alone, so the pointer passed on is valid only until
    // it returns.
    platform::CDC dc(platform::GetSafeHwnd(*this));
    CreateReportBitmaps(&dc, nPicture);
}
