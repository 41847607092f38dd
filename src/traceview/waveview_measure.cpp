// What the remote measurement uses of the trace view: the form's items, the
// report header's texts, the menu, the markers and the plots of a trace just
// measured.
#include "app/mainfrm.h"
#include "appstate/verdanex.h"
#include "traceview/waveview.h"
#include "traceview/zoomlogic.h"

namespace {

// Lets code outside the view drive it without knowing its control ids or members. Form items are
// named by an enum, which is mapped here to a dialog control id or, for the report header, to a
// text member of the header dialog. PrepareMeasuredTrace readies the screen and report plots
// together, so both carry the same units. MarkersOn and RestoreMarkers form a pair that reads the
// marker flags and later puts them back.
int FormItemId(TraceWindow::FormItem item) {
    using Item = TraceWindow::FormItem;
    switch (item) {
        case Item::MeasureButton:
            return IDC_WAVE_MEASURE;
        case Item::TraceList:
            return IDC_WAVE_TRACE_LIST;
        case Item::Wavelength:
            return IDC_WAVE_WAVELENGTH;
        case Item::PulseWidth:
            return IDC_WAVE_PULSEWIDTH;
        case Item::Range:
            return IDC_WAVE_RANGE;
        case Item::RefractiveIndex:
            return IDC_WAVE_REFRACTIVE;
        case Item::TotalLength:
            return IDC_WAVE_TOTAL_LENGTH;
    }
    return 0;
}

}  // namespace

void CWaveView::SetFormText(FormItem item, const std::string& text) {
    SetItemText(FormItemId(item), text);
}

void CWaveView::EnableFormItem(FormItem item, bool enable) {
    EnableItem(FormItemId(item), enable);
}

// Only the four measurement settings have a header text; for the button, the trace list or the
// total length the call changes nothing.
void CWaveView::SetReportHeadText(FormItem item, const std::string& text) {
    switch (item) {
        case FormItem::Wavelength:
            m_dlgReportHead.m_strWavelength = text;
            break;
        case FormItem::PulseWidth:
            m_dlgReportHead.m_strPulseWidth = text;
            break;
        case FormItem::Range:
            m_dlgReportHead.m_strRange = text;
            break;
        case FormItem::RefractiveIndex:
            m_dlgReportHead.m_strRefractiveIndex = text;
            break;
        default:
            break;
    }
}

// Null while there is no main window, so callers must check the result.
platform::CMenu* CWaveView::MainMenu() {
    return theApp.m_pMainWnd ? theApp.m_pMainWnd->GetMenu() : nullptr;
}

void CWaveView::RefreshMenuBar() {
    if (theApp.m_pMainWnd) theApp.m_pMainWnd->DrawMenuBar();
}

// Writes through both pointers unchecked, so neither may be null.
void CWaveView::MarkersOn(int* mk1, int* mk2) const {
    *mk1 = m_markers.bMk1On;
    *mk2 = m_markers.bMk2On;
}

void CWaveView::RestoreMarkers(int mk1, int mk2) {
    m_markers.bMk1On = mk1;
    m_markers.bMk2On = mk2;
    // The second marker's handler runs only after the first's: with mk1 = 0 and mk2 = 1 both flags
    // are stored, but neither handler is called.
    if (mk1) {
        OnMk1();
        if (mk2) OnMk2();
    }
}

void CWaveView::SetPlotXUnit(const std::string& unit) {
    m_gdiScreen.SetXUnit(unit);
    m_gdiReport.SetXUnit(unit);
}

void CWaveView::PrepareMeasuredTrace(const std::string& xUnit) {
    InitScreenGdi();
    InitReportGdi(1, 0);
    for (CDevGDI* gdi : {&m_gdiScreen, &m_gdiReport}) {
        gdi->SetXUnit(xUnit);
        gdi->SetYUnit("dB");
    }
    EnableItem(IDC_WAVE_MK1, true);
    // DrawReportPictureForPrint skips its redraw while this flag is zero.
    m_bTraceShown = 1;
    OnRestore();
}

void CWaveView::ScrollToTraceStart() {
    HScrollTrace(zoomlogic::SB_THUMBTRACK, 0, IDC_WAVE_HSCROLL, 1);
}

void CWaveView::RunEventThresholds(bool twoCharacter) {
    if (twoCharacter)
        ApplyEventThresholdsSK7710();
    else
        ApplyEventThresholds();
}
