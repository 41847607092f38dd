// The trace view's plots: the screen engine on control 1002, the report
// engine on the report pictures, and the pictures themselves.
#include <algorithm>

#include "app/verdanex.h"
#include "platform/ctl_datetime.h"
#include "traceview/waverender.h"
#include "traceview/waveview.h"

using platform::RGB;

namespace {
constexpr platform::COLORREF kWhite = RGB(255, 255, 255);
constexpr platform::COLORREF kBlack = RGB(0, 0, 0);

const TraceSlot& CurrentSlot() {
    return theApp.m_TraceSlot[theApp.m_byCurSlot % TRACE_SLOT_COUNT];
}

// The look both engines start from.
void InitEngine(CDevGDI& gdi, const platform::CRect& r, platform::HWND hWnd) {
    gdi.Init(r, hWnd, RGB(50, 50, 50), RGB(0, 255, 0), 2, 1, RGB(255, 255, 0), 1, RGB(255, 255, 0),
             RGB(0, 255, 0), 0);
}
}  // namespace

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
    for (int w = 0; w < I_WAVE_NUM; ++w) styles[w] = {w < 6 ? first[w] : kWhite, 1};
    m_gdiScreen.SetWaveStyles(styles);
    const TraceParams& p = CurrentSlot().Params;
    m_gdiScreen.SetXRange(p.dViewXStart, p.dViewXEnd, 0);
    m_gdiScreen.SetAxisXRange(p.dViewXStart, p.dViewXEnd);
    m_gdiScreen.SetYRange(p.dViewYStart, p.dViewYEnd);
    m_gdiScreen.SetGridDivisions(16, 10);
    m_gdiScreen.SetValueDecimals(1);
    m_gdiScreen.ShowAxisLabels(true, true);
    m_gdiScreen.SetActiveMarkerColor(RGB(123, 255, 255));
}

waverender::RenderInput CWaveView::RenderInputFor(wavetext::Target target) {
    waverender::RenderInput in;
    in.target = target;
    in.nDistanceUnit = m_nDistanceUnit;
    in.nLanguage = theApp.m_nLanguage;
    in.bTraceShown = m_bTraceShown != 0;
    in.dYSpan = m_dYSpan;
    in.nYSpanCount = WAVE_YSPAN_COUNT;
    in.pMarkers = &m_markers;
    if (CWnd* plot = GetDlgItem(IDC_WAVE_PLOT)) in.nPlotClientWidth = plot->GetClientRect().Width();
    return in;
}

void CWaveView::DrawScreenWave() {
    if (m_nRedrawHold > 0) {
        m_bScreenRedrawHeld = true;
        return;
    }
    waverender::RenderInput in = RenderInputFor(wavetext::Target::Screen);
    waverender::RenderOutput out;
    out.SetItemText = [this](int id, const std::string& text) { SetItemText(id, text); };
    out.GetItemText = [this](int id) { return ItemText(id); };
    out.list = EventList();
    waverender::RenderTraceSet(m_gdiScreen, in, out);
}

platform::CDC* CWaveView::ReportPicture(int nType, int nPicture) {
    if (nType == 2 && nPicture >= 0 && nPicture < 2) return m_dcReportHalf[nPicture].get();
    if (nType == 4 && nPicture >= 0 && nPicture < 4) return m_dcReportQuarter[nPicture].get();
    return m_dcReport.get();
}

void CWaveView::InitReportGdi(int nType, int nPicture) {
    const int w = m_sizeReport.cx;
    const int h = m_sizeReport.cy;
    platform::CRect r{0, 0, w, h};
    if (nType == 2) r = {0, 0, w / 2, h};
    if (nType == 4) r = {0, 0, w / 2, h / 2};
    InitEngine(m_gdiReport, r, nullptr);
    m_gdiReport.m_hDC = ReportPicture(nType, nPicture);
    if (nType == 1)
        m_gdiReport.SetFont("System", 100);
    else
        m_gdiReport.SetFont("MS Sans Serif", 120);
    m_gdiReport.SetDrawRect(r, 1);
    m_gdiReport.SetBackColor(kWhite);
    m_gdiReport.SetGridStyle(kBlack, 1, 1, false);
    m_gdiReport.SetTextColor(kBlack);
    WaveStyles styles{};
    for (int i = 0; i < I_WAVE_NUM; ++i) styles[i] = {i <= 6 ? kBlack : kWhite, 1};
    m_gdiReport.SetWaveStyles(styles);
    const TraceParams& p = CurrentSlot().Params;
    m_gdiReport.SetXRange(p.dViewXStart, p.dViewXEnd, 0);
    m_gdiReport.SetAxisXRange(p.dViewXStart, p.dViewXEnd);
    m_gdiReport.SetYRange(p.dViewYStart, p.dViewYEnd);
    m_gdiReport.SetGridDivisions(16, 10);
    m_gdiReport.SetValueDecimals(1);
    for (int m = 0; m <= 2; ++m)
        for (int wv = 0; wv <= 6; ++wv) m_gdiReport.SetMarkerTextColor(kBlack, m, wv);
    m_gdiReport.SetActiveMarkerColor(kBlack);
    m_gdiReport.SetAllLimitLinesColor(kBlack);
}

void CWaveView::FlushHeldRedraws() {
    if (m_nRedrawHold > 0) return;
    if (m_bScreenRedrawHeld) {
        m_bScreenRedrawHeld = false;
        DrawScreenWave();
    }
    const std::vector<std::pair<int, int>> reports = std::move(m_reportRedrawsHeld);
    m_reportRedrawsHeld.clear();
    for (const auto& [layout, picture] : reports) DrawReportWave(layout, picture);
}

void CWaveView::DrawReportWave(int nLayout, int nPicture) {
    if (m_nRedrawHold > 0) {
        const std::pair<int, int> which{nLayout, nPicture};
        if (std::find(m_reportRedrawsHeld.begin(), m_reportRedrawsHeld.end(), which) ==
            m_reportRedrawsHeld.end())
            m_reportRedrawsHeld.push_back(which);
        return;
    }
    if (theApp.m_bTwoPerPage) {
        InitReportGdi(2, nPicture == 0 ? 0 : 1);
    } else if (theApp.m_bFourPerPage) {
        // Another picture index keeps the engine's previous set-up.
        if (nPicture >= 0 && nPicture <= 3) InitReportGdi(4, nPicture);
    } else {
        InitReportGdi(1, 0);
    }
    waverender::RenderInput in = RenderInputFor(wavetext::Target::Report);
    in.bMultiPerPage = theApp.m_bTwoPerPage || theApp.m_bFourPerPage;
    waverender::RenderOutput out;
    out.SetItemText = [this](int id, const std::string& text) { SetItemText(id, text); };
    out.GetItemText = [this](int id) { return ItemText(id); };
    out.list = ListCtrl(IDC_WAVE_EVENT_LIST);
    waverender::RenderTraceSet(m_gdiReport, in, out);
}

void CWaveView::CreateReportBitmaps(platform::CDC* pDC, int nPicture) {
    std::unique_ptr<platform::CDC>* target = nullptr;
    platform::CSize size{};
    if (theApp.m_bTwoPerPage) {
        if (nPicture < 0 || nPicture >= 2) return;
        target = &m_dcReportHalf[nPicture];
        size = m_sizeReportHalf[nPicture] = {500, 700};
    } else if (theApp.m_bFourPerPage) {
        if (nPicture < 0 || nPicture >= 4) return;
        target = &m_dcReportQuarter[nPicture];
        size = m_sizeReportQuarter[nPicture] = {500, 350};
    } else {
        target = &m_dcReport;
        size = m_sizeReport = {1000, 700};
    }
    if (*target) return;  // each picture is made once and kept
    auto dc = std::make_unique<platform::CDC>();
    dc->CreateCompatibleDC(pDC);
    platform::CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(pDC, size.cx, size.cy);
    dc->SelectObject(bitmap);
    m_hReportDib = bitmap;
    *target = std::move(dc);
}

void CWaveView::CreateReportBitmaps(int nPicture) {
    platform::CDC dc(platform::GetSafeHwnd(*this));
    CreateReportBitmaps(&dc, nPicture);
}
