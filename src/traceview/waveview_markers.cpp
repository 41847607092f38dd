// The trace view's markers and read-outs, zoom and scroll, the rubber-band
// zoom, and the refractive-index entry with the view's key filter.
#include <algorithm>

#include "appstate/verdanex.h"
#include "events/traceanalysis.h"
#include "platform/core/text.h"
#include "platform/window/msgbox.h"
#include "traceview/markerlogic.h"
#include "traceview/refractivelogic.h"
#include "traceview/waveview.h"
#include "traceview/zoomlogic.h"

using platform::MK_LBUTTON;
using platform::MK_SHIFT;

namespace {

// Gates the report redraw after a zoom, scroll or restore. With two or four pictures per page the
// report engine still gets the new ranges, but its picture is left alone. The marker handlers do
// not ask this and draw the report regardless.
bool ReportPicturesFollow() {
    return !theApp.m_bTwoPerPage && !theApp.m_bFourPerPage;
}

// The Win32 codes for a key pressed or released with Alt held, so that PreTranslateMessage keeps
// back Alt with an arrow as well as the plain arrow.
constexpr unsigned kWmSysKeyDown = 0x0104;
constexpr unsigned kWmSysKeyUp = 0x0105;

// Marker k of both engines on a sample the trace has: a marker moved over a
// window that reaches past the trace would otherwise read and measure past
// its samples. A marker counted from the window's start stays below the
// window's count, which the visible samples already keep within the trace.
void KeepMarkerOnTrace(CDevGDI& screen, CDevGDI& report, int k, const TraceSlot& slot) {
    if (!screen.IsAbsoluteMarkers()) return;
    const int index = screen.GetMarkerIndex(k);
    const int kept = markerlogic::ClampToSamples(slot, index);
    if (kept == index) return;
    screen.SetMarkerIndex(k, kept);
    // The report takes the same number only if its markers also count from the start of the trace.
    // In an engine that counts from the window's start, that number would name another sample.
    if (report.IsAbsoluteMarkers()) report.SetMarkerIndex(k, kept);
}

// The count of samples that may be read: a negative point count gives 0, and one above
// TRACE_MAX_SAMPLES gives that limit.
int SamplesHeld(const TraceSlot& slot) {
    return std::clamp(slot.nPointCount, 0, TRACE_MAX_SAMPLES);
}

}  // namespace

// --- markers -----------------------------------------------------------------

double CWaveView::MarkerValue(int k, int nPointCount, double* pX) {
    double value = 0.0, x = 0.0;
    // nPointCount is the callers' window count, while SamplesHeld bounds the reading by what the
    // trace holds. A negative result means no value: the method returns 0.0 and leaves *pX
    // untouched, so a caller that wants x must set it beforehand, as ZoomMarker does.
    if (m_gdiScreen.GetMarkerValue(value, x, k, theApp.CurrentSamples(), nPointCount,
                                   SamplesHeld(theApp.CurrentSlot())) < 0)
        return 0.0;
    if (pX) *pX = x;
    return value;
}

// A marker counts as on if either the record or the screen engine says so, because a marker
// outside a zoomed window is hidden in the plot yet still measures. The record has flags for
// markers 0 and 1 only; for another k the engine alone decides.
bool CWaveView::MarkerOn(int k) const {
    const int on = k == 0 ? m_markers.bMk1On : k == 1 ? m_markers.bMk2On : 0;
    return on != 0 || m_gdiScreen.IsMarkerShown(k);
}

// Puts both engines in the same marker state and makes k the active one. From here on the indexes
// count from the start of the trace, so OnMk1 and OnMk2 must call KeepMarkerOnTrace afterwards and
// only then read the index.
void CWaveView::SwitchMarkerOn(int k) {
    for (CDevGDI* gdi : {&m_gdiScreen, &m_gdiReport}) {
        gdi->ShowMarker(k, true);
        gdi->SetActiveMarker(k);
        gdi->SetAbsoluteMarkers(true);
        // Waves 0 to 6 are all cleared first and wave 6 is then set. In the other order the loop
        // would hide the marker again.
        for (int w = 0; w <= 6; ++w) gdi->ShowMarkerOnWave(k, w, false);
        gdi->ShowMarkerOnWave(k, 6, true);
    }
    for (int m = 0; m <= 2; ++m)
        for (int w = 0; w <= 6; ++w) m_gdiReport.SetMarkerTextColor(platform::RGB(0, 0, 0), m, w);
}

// The order matters: switch the marker on, bring it onto the trace, read its index, then take its
// value. A value taken before the clamp could belong to a sample the trace does not have.
void CWaveView::OnMk1() {
    SwitchMarkerOn(0);
    m_markers.nChecked = 0;
    ShowMarkerButtons();
    EnableItem(IDC_WAVE_MK1, true);
    // The second marker's button becomes usable once the first marker is placed; ClearMarkers
    // disables it again.
    EnableItem(IDC_WAVE_MK2, true);
    m_markers.bMk1On = 1;
    const TraceSlot& slot = theApp.CurrentSlot();
    KeepMarkerOnTrace(m_gdiScreen, m_gdiReport, 0, slot);
    m_markers.nMarkIndex[0] = m_gdiScreen.GetMarkerIndex(0);
    const int b = markerlogic::LastVisibleSample(slot);
    // The count runs from the first drawn sample: with a last visible sample of 5000 and a first
    // drawn one of 1000, 4000 is passed.
    m_markers.dMarkValue[0] = MarkerValue(0, b - slot.Params.nDrawFirstPoint);
    DrawScreenWave();
    DrawReportWave(1, 0);
}

// Runs the same sequence as OnMk1 for the second marker and also sets that marker's mode.
void CWaveView::OnMk2() {
    SwitchMarkerOn(1);
    m_markers.nChecked = 1;
    ShowMarkerButtons();
    m_markers.nMarkerMode[1] = 1;
    m_markers.bMk2On = 1;
    const TraceSlot& slot = theApp.CurrentSlot();
    KeepMarkerOnTrace(m_gdiScreen, m_gdiReport, 1, slot);
    m_markers.nMarkIndex[1] = m_gdiScreen.GetMarkerIndex(1);
    const int b = markerlogic::LastVisibleSample(slot);
    m_markers.dMarkValue[1] = MarkerValue(1, b - slot.Params.nDrawFirstPoint);
    DrawScreenWave();
    DrawReportWave(1, 0);
}

// Shows nChecked on the two buttons. The value -1, set by ClearMarkers, matches neither and
// unchecks both.
void CWaveView::ShowMarkerButtons() {
    SetCheck(IDC_WAVE_MK1,
             m_markers.nChecked == 0 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    SetCheck(IDC_WAVE_MK2,
             m_markers.nChecked == 1 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
}

void CWaveView::OnClearMarkers() {
    ClearMarkers();
    DrawScreenWave();
}

// Hides all three markers in both engines and empties the read-outs on the form. It draws nothing,
// so the caller decides when to redraw.
void CWaveView::ClearMarkers() {
    for (CDevGDI* gdi : {&m_gdiScreen, &m_gdiReport})
        for (int m = 0; m <= 2; ++m) gdi->ShowMarker(m, false);
    m_markers.nChecked = -1;
    ShowMarkerButtons();
    EnableItem(IDC_WAVE_MK2, false);
    for (int id : {IDC_WAVE_MK_LOSS, IDC_WAVE_MK_VALUE, IDC_WAVE_MK_DISTANCE, IDC_WAVE_MK_SLOPE})
        SetItemText(id, "");
    // The values and the pending read-out stay as they were.
    markerlogic::MarkerRecord cleared;
    // A newly made record replaces the old one, so any field not copied here is reset. A field
    // added to the record that should survive clearing must be carried over as well.
    cleared.dMarkValue[0] = m_markers.dMarkValue[0];
    cleared.dMarkValue[1] = m_markers.dMarkValue[1];
    cleared.bReadoutPending = m_markers.bReadoutPending;
    m_markers = cleared;
}

// Moves the active marker to the sample under the point (view client
// coordinates) and takes both markers' indexes and values.
void CWaveView::MoveMarkerTo(platform::Point point) {
    const TraceSlot& slot = theApp.CurrentSlot();
    const int a = markerlogic::FirstVisibleSample(slot);
    const int b = markerlogic::LastVisibleSample(slot);
    const platform::Rect plot = ItemRect(IDC_WAVE_PLOT);
    // The engine expects coordinates relative to the plot: a point at x 350 with the plot's left
    // edge at 50 is passed as 300.
    m_gdiScreen.MoveActiveMarker(point.x - plot.left, point.y - plot.top, theApp.CurrentSamples(),
                                 b - a);
    for (int k = 0; k < 2; ++k) KeepMarkerOnTrace(m_gdiScreen, m_gdiReport, k, slot);
    const int active = m_gdiScreen.GetActiveMarker();
    // Only the active marker was moved, so only its index is handed to the report, after the
    // clamp.
    m_gdiReport.SetMarkerIndex(active, m_gdiScreen.GetMarkerIndex(active));
    for (int k = 0; k < 2; ++k) {
        m_markers.nMarkIndex[k] = m_gdiScreen.GetMarkerIndex(k);
        m_markers.dMarkValue[k] = MarkerValue(k, b - slot.Params.nDrawFirstPoint);
    }
}

void CWaveView::OnLButtonDown(unsigned nFlags, platform::Point point) {
    // The test is for the left button alone. In Win32 values that is 1; with Shift held the flags
    // are 5 and the press starts the zoom band, and with Ctrl held they are 9 and nothing happens.
    if (nFlags == MK_LBUTTON) {
        MoveMarkerTo(point);
        // Makes the button's release take the read-outs; UpdateReadouts does nothing without this
        // flag.
        m_markers.bReadoutPending = 1;
        DrawScreenWave();
        DrawReportWave(1, 0);
    } else if (nFlags & MK_SHIFT) {
        // The band follows the mouse until the button is released; only
        // the press point counts.
        m_ptZoomPress = point;
        m_zoomBand.Begin(*this, point);
    }
}

void CWaveView::OnMouseMove(unsigned nFlags, platform::Point point) {
    // While the band is tracked the markers stay where they are, whatever the button flags say.
    if (m_zoomBand.IsTracking()) {
        m_zoomBand.Move(point);
        return;
    }
    if (nFlags != MK_LBUTTON) return;
    MoveMarkerTo(point);
    // A drag redraws the screen plot only. The report engine already has the new index from
    // MoveMarkerTo, but its picture is not drawn at each step.
    DrawScreenWave();
    m_markers.bReadoutPending = 1;
}

void CWaveView::OnLButtonUp(unsigned /*nFlags*/, platform::Point /*point*/) {
    if (m_zoomBand.IsTracking()) {
        // The band is ended before the zoom redraws the plot. The zoom starts from the stored
        // press point; where the button was released plays no part.
        m_zoomBand.End();
        ZoomBox(m_ptZoomPress);
        return;
    }
    UpdateReadouts();
}

// Measures between the two markers, so both must be on. On an early return the pending flag stays
// set, and a later call takes the read-outs once the conditions hold.
void CWaveView::UpdateReadouts() {
    // A marker outside the window is hidden in the plot but still measures:
    // its read-outs follow the trace as those of a marker inside it do.
    if (!m_markers.bReadoutPending || !m_bTraceShown || !MarkerOn(0) || !MarkerOn(1)) return;
    TraceSlot& slot = theApp.CurrentSlot();
    // Brought up to the present window before measuring, since the marker values are counted from
    // this sample.
    slot.Params.nDrawFirstPoint = markerlogic::FirstVisibleSample(slot);
    const markerlogic::Readout r = TakeReadouts();
    // The record has its texts by now whether or not the form shows them. The form's slope text is
    // a separate one from the slope kept in the record.
    if (m_markers.FormShowsReadouts()) {
        SetItemText(IDC_WAVE_MK_LOSS, r.loss);
        SetItemText(IDC_WAVE_MK_DISTANCE, r.distance);
        SetItemText(IDC_WAVE_MK_SLOPE, r.formSlope);
    }
    m_markers.bReadoutPending = 0;
}

markerlogic::Readout CWaveView::TakeReadouts() {
    CTraceAnalysis trace = CurrentAnalysis();
    const markerlogic::Readout r =
        markerlogic::ReadMarkers(trace, m_nDistanceUnit, m_markers, {true, true});
    // These texts outlast the call. RetakeReadouts goes by the loss text: while it is empty there
    // is nothing to take again.
    m_markers.strMarkDistance = r.distance;
    m_markers.strMarkLoss = r.loss;
    m_markers.strMarkSlope = r.slope;
    return r;
}

void CWaveView::RetakeReadouts() {
    if (m_markers.strMarkLoss.empty()) return;  // none taken since the markers were placed
    RefreshReadouts();
}

void CWaveView::OnRButtonDown(unsigned /*nFlags*/, platform::Point /*point*/) {
    OnWaveInformation();
}

// --- zoom and scroll -----------------------------------------------------------

void CWaveView::ApplyXWindow(double start) {
    const TraceParams& tp = theApp.CurrentSlot().Params;
    for (CDevGDI* gdi : {&m_gdiScreen, &m_gdiReport}) {
        gdi->SetXRange(start, tp.dViewXEnd, 0);
        gdi->SetAxisXRange(start, tp.dViewXEnd, 0);
    }
}

void CWaveView::ApplyYWindow(double start) {
    const TraceParams& tp = theApp.CurrentSlot().Params;
    for (CDevGDI* gdi : {&m_gdiScreen, &m_gdiReport}) gdi->SetYRange(start, tp.dViewYEnd);
}

// The range is set before the position, because a position has meaning only within the range in
// force.
void CWaveView::PushScrollBar(int id, const zoomlogic::ScrollBarState& bar) {
    EnableItem(id, bar.bEnabled);
    SetScrollRange(id, bar.nMin, bar.nMax);
    SetScrollPos(id, bar.nPos);
}

void CWaveView::RefreshReadouts() {
    m_markers.bReadoutPending = 1;
    UpdateReadouts();
}

// Describes the active marker for the zoom steps. It asks the engine and not MarkerOn, so a marker
// hidden outside the window does not count; with neither shown, the other fields keep their
// defaults.
zoomlogic::ActiveMarker CWaveView::ZoomMarker() {
    zoomlogic::ActiveMarker mk;
    mk.bShown = m_gdiScreen.IsMarkerShown(0) || m_gdiScreen.IsMarkerShown(1);
    if (!mk.bShown) return mk;
    const int k = m_gdiScreen.GetActiveMarker();
    mk.nIndex = m_gdiScreen.GetMarkerIndex(k);
    // A function and not a number, because x depends on a sample count that the zoom step
    // supplies. It captures the view and must not outlive it; x stays 0.0 if the marker has no
    // value.
    mk.X = [this, k](int count) {
        double x = 0.0;
        MarkerValue(k, count, &x);
        return x;
    };
    const TraceSlot& slot = theApp.CurrentSlot();
    mk.dValue = MarkerValue(k, markerlogic::LastVisibleSample(slot) - slot.Params.nDrawFirstPoint);
    return mk;
}

// The zoom step changes the slot's window and the bar's state; this method carries them to the
// control and the engines. The thumb track at the end scrolls to the place the step chose, draws
// the plots and takes the read-outs again.
void CWaveView::OnZoomInX() {
    if (!m_bTraceShown) return;
    TraceSlot& slot = theApp.CurrentSlot();
    const zoomlogic::ZoomStep z =
        zoomlogic::ZoomInX(slot.Params, slot.nPointCount, m_barX, ZoomMarker());
    if (!z.bChanged) return;
    PushScrollBar(IDC_WAVE_HSCROLL, m_barX);
    // Needed besides the scroll, because HScrollTrace sets the ranges only when its zoomlogic call
    // returns true.
    ApplyXWindow(slot.Params.dViewXStart);
    HScrollTrace(zoomlogic::SB_THUMBTRACK, z.nThumb, IDC_WAVE_HSCROLL, 1);
}

void CWaveView::OnZoomOutX() {
    if (!m_bTraceShown) return;
    TraceSlot& slot = theApp.CurrentSlot();
    const zoomlogic::ZoomStep z =
        zoomlogic::ZoomOutX(slot.Params, slot.nPointCount, m_barX, ZoomMarker());
    if (!z.bChanged) return;
    PushScrollBar(IDC_WAVE_HSCROLL, m_barX);
    ApplyXWindow(slot.Params.dViewXStart);
    HScrollTrace(zoomlogic::SB_THUMBTRACK, z.nThumb, IDC_WAVE_HSCROLL, 1);
    if (z.bDisableBar) {
        // Switched off last, once the thumb is placed, as in RestoreWindow. The bar's state is
        // changed along with the control, or the next PushScrollBar would enable it again.
        m_barX.bEnabled = false;
        EnableItem(IDC_WAVE_HSCROLL, false);
    }
}

// Works as OnZoomInX does, on the vertical axis, with m_dYSpan passed to the step as well.
void CWaveView::OnZoomInY() {
    if (!m_bTraceShown) return;
    TraceSlot& slot = theApp.CurrentSlot();
    const zoomlogic::ZoomStep z = zoomlogic::ZoomInY(slot.Params, m_barY, m_dYSpan, ZoomMarker());
    if (!z.bChanged) return;
    PushScrollBar(IDC_WAVE_VSCROLL, m_barY);
    ApplyYWindow(slot.Params.dViewYStart);
    VScrollTrace(zoomlogic::SB_THUMBTRACK, z.nThumb, IDC_WAVE_VSCROLL);
}

void CWaveView::OnZoomOutY() {
    if (!m_bTraceShown) return;
    TraceSlot& slot = theApp.CurrentSlot();
    const zoomlogic::ZoomStep z = zoomlogic::ZoomOutY(slot.Params, m_barY, m_dYSpan, ZoomMarker());
    if (!z.bChanged) return;
    PushScrollBar(IDC_WAVE_VSCROLL, m_barY);
    ApplyYWindow(slot.Params.dViewYStart);
    VScrollTrace(zoomlogic::SB_THUMBTRACK, z.nThumb, IDC_WAVE_VSCROLL);
    if (z.bDisableBar) {
        m_barY.bEnabled = false;
        EnableItem(IDC_WAVE_VSCROLL, false);
    }
}

void CWaveView::OnRestore() {
    if (!m_bTraceShown) return;
    RestoreWindow();
    DrawScreenWave();
    if (ReportPicturesFollow()) DrawReportWave(1, 0);
}

// The whole trace in both plots: zoom levels, windows and scroll bars back to
// the start, the read-outs taken again; draws nothing.
void CWaveView::RestoreWindow() {
    TraceParams& tp = theApp.CurrentSlot().Params;
    zoomlogic::Restore(tp, m_barX, m_barY, m_dYSpan);
    m_barX.bEnabled = m_barY.bEnabled = true;  // disabled again after the thumbs
    PushScrollBar(IDC_WAVE_HSCROLL, m_barX);
    PushScrollBar(IDC_WAVE_VSCROLL, m_barY);
    ApplyXWindow(tp.dFullXStart);
    ApplyYWindow(tp.dFullYStart);
    // Both thumbs to the start, as a thumb track there leaves them.
    zoomlogic::HScrollTrace(tp, m_barX, zoomlogic::SB_THUMBTRACK, 0);
    SetScrollPos(IDC_WAVE_HSCROLL, m_barX.nPos);
    // The thumb track may have changed the view's start, so the ranges are set again from it.
    for (CDevGDI* gdi : {&m_gdiScreen, &m_gdiReport}) {
        gdi->SetXRange(tp.dViewXStart, tp.dViewXEnd, 0);
        gdi->SetAxisXRange(tp.dViewXStart, tp.dViewXEnd, 0);
    }
    m_barX.bEnabled = false;
    EnableItem(IDC_WAVE_HSCROLL, false);
    // Called in zoomlogic and not through the view's own VScrollTrace, which would draw and take
    // read-outs while the restore is still under way.
    zoomlogic::VScrollTrace(tp, m_barY, zoomlogic::SB_THUMBTRACK, 0, m_dYSpan);
    SetScrollPos(IDC_WAVE_VSCROLL, m_barY.nPos);
    ApplyYWindow(tp.dViewYStart);
    m_barY.bEnabled = false;
    EnableItem(IDC_WAVE_VSCROLL, false);
    // Left until both windows are final, because the read-outs depend on the visible window.
    RefreshReadouts();
}

void CWaveView::OnHScroll(unsigned nSBCode, unsigned nPos, int nBarId) {
    if (nBarId == IDC_WAVE_HSCROLL) HScrollTrace(nSBCode, nPos, nBarId, 1);
}

void CWaveView::OnVScroll(unsigned nSBCode, unsigned nPos, int nBarId) {
    if (nBarId == IDC_WAVE_VSCROLL) VScrollTrace(nSBCode, nPos, nBarId);
}

// Serves the scroll bar and the zoom steps alike. With bScreen other than 1 only the report engine
// gets the new window. The read-outs are taken again whether or not the window changed.
void CWaveView::HScrollTrace(unsigned nSBCode, unsigned nPos, int nBarId, int bScreen) {
    TraceParams& tp = theApp.CurrentSlot().Params;
    if (zoomlogic::HScrollTrace(tp, m_barX, nSBCode, static_cast<int>(nPos))) {
        SetScrollPos(nBarId, m_barX.nPos);
        if (bScreen == 1) {
            m_gdiScreen.SetXRange(tp.dViewXStart, tp.dViewXEnd, 0);
            m_gdiScreen.SetAxisXRange(tp.dViewXStart, tp.dViewXEnd, 0);
            DrawScreenWave();
        }
        m_gdiReport.SetXRange(tp.dViewXStart, tp.dViewXEnd, 0);
        m_gdiReport.SetAxisXRange(tp.dViewXStart, tp.dViewXEnd, 0);
        if (ReportPicturesFollow()) DrawReportWave(1, 0);
    } else {
        // The window did not change, so the control is set back to the position held in the bar's
        // state.
        SetScrollPos(nBarId, m_barX.nPos);
    }
    RefreshReadouts();
}

void CWaveView::VScrollTrace(unsigned nSBCode, unsigned nPos, int nBarId) {
    TraceParams& tp = theApp.CurrentSlot().Params;
    if (zoomlogic::VScrollTrace(tp, m_barY, nSBCode, static_cast<int>(nPos), m_dYSpan)) {
        SetScrollPos(nBarId, m_barY.nPos);
        // Sets both engines at once, so unlike HScrollTrace there is no choice of the report
        // alone.
        ApplyYWindow(tp.dViewYStart);
        DrawScreenWave();
        if (ReportPicturesFollow()) DrawReportWave(1, 0);
    } else {
        SetScrollPos(nBarId, m_barY.nPos);
    }
    RefreshReadouts();
}

void CWaveView::ZoomBox(platform::Point point) {
    TraceSlot& slot = theApp.CurrentSlot();
    TraceParams& tp = slot.Params;
    const int a = markerlogic::FirstVisibleSample(slot);
    const int b = markerlogic::LastVisibleSample(slot);
    const platform::Rect plot = ItemRect(IDC_WAVE_PLOT);
    const platform::CRect margins = m_gdiScreen.GetMargins();
    // The width that carries samples: a plot 800 wide with margins of 60 and 20 leaves 720. A
    // press 420 from the plot's left edge gives x0 = 360, halfway across.
    const int W = plot.Width() - margins.left - margins.right;
    const int x0 = point.x - plot.left - margins.left;
    // A press on either side margin does not zoom; the two edges of the drawing area still count.
    if (x0 < 0 || x0 > W) return;
    m_ptZoomStart = platform::Point{x0, point.y - plot.top};
    // Must be worked out before the level changes: a and b describe the window the user pressed
    // in, and the scroll below replaces it.
    m_nZoomStartIndex = zoomlogic::ZoomBoxStartIndex(a, b, x0, W);
    if (m_bTraceShown) {
        const zoomlogic::ZoomStep z = zoomlogic::ZoomBoxLevel(tp, m_barX);
        if (!z.bChanged) return;
        PushScrollBar(IDC_WAVE_HSCROLL, m_barX);
        ApplyXWindow(tp.dFullXStart);
        HScrollTrace(zoomlogic::SB_THUMBTRACK, z.nThumb, IDC_WAVE_HSCROLL, 1);
    }
    // Kept to 0..4 because it picks the entry of m_dZoomStartPos.
    const int level = std::clamp(tp.nZoomLevelX, 0, 4);
    // A wavelength number beyond the table falls back to the first entry's refractive index.
    const int w = tp.byWavelength < TRACE_WAVELENGTH_COUNT ? tp.byWavelength : 0;
    // A reference, so the start found here is also stored for this zoom level.
    double& start = m_dZoomStartPos[level];
    start = zoomlogic::ZoomStartMetres(m_nZoomStartIndex, tp.dRefractiveIndex[w],
                                       m_dFileSamplingRate, tp.dFullXStart);
    // The scroll above went to the thumb the zoom step chose; this one moves the window to the
    // start under the press point.
    HScrollTrace(zoomlogic::SB_THUMBTRACK, zoomlogic::ZoomBoxThumb(start, slot.bKmUnit),
                 IDC_WAVE_HSCROLL, 1);
    const char* unit = slot.bKmUnit == 1 ? "km" : "m";
    m_gdiScreen.SetXUnit(unit);
    m_gdiReport.SetXUnit(unit);
    Invalidate();
}

// --- keys and the refractive index -----------------------------------------

bool CWaveView::PreTranslateMessage(unsigned msg, unsigned code) {
    // Win32 keyboard messages lie in this range; others pass. A return of true keeps the message
    // from its control, and false lets it through.
    if (msg < 0x0100 || msg > 0x0109) return false;
    // The arrow keys (virtual keys 0x25..0x28) are kept from the edits; the
    // characters with the same codes ('%', '&', ''' and '(') are typed text.
    const bool keyMessage = msg == platform::WM_KEYDOWN || msg == platform::WM_KEYUP ||
                            msg == kWmSysKeyDown || msg == kWmSysKeyUp;
    if (keyMessage && code >= 0x25 && code <= 0x28) return true;
    // Enter brings its code in the key-down, character and key-up messages, so one press can reach
    // the entry more than once. A refusal at key-down holds back the rest, and the next key-down
    // clears it.
    if (code == 0x0D && FocusedItem() == IDC_WAVE_REFRACTIVE) {
        // The messages of one Enter press after a refused entry went to the
        // range message, not to the edit.
        if (msg == platform::WM_KEYDOWN)
            m_bIndexRefusedThisPress = false;
        else if (m_bIndexRefusedThisPress)
            return false;
        OnRefractiveEntry();
    }
    return false;
}

// ApplyRefractiveEntry judges the text and updates the slot; this method only shows the outcome.
// Only an applied index redraws the plots.
void CWaveView::OnRefractiveEntry() {
    const refractive::EntryOutcome out = refractive::ApplyRefractiveEntry(
        theApp.CurrentSlot(), ItemText(IDC_WAVE_REFRACTIVE), m_RecordData);
    switch (out.result) {
        case refractive::EntryResult::NoTrace:
            SetItemText(IDC_WAVE_REFRACTIVE, "");
            break;
        case refractive::EntryResult::Refused:
            // Set before the focus moves, so that the remaining messages of this Enter press do
            // not submit the text again.
            m_bIndexRefusedThisPress = true;
            SetItemText(IDC_WAVE_REFRACTIVE, out.editText);
            FocusItem(IDC_WAVE_REFRACTIVE);
            break;
        case refractive::EntryResult::Unchanged:
            if (!out.editText.empty()) SetItemText(IDC_WAVE_REFRACTIVE, out.editText);
            break;
        case refractive::EntryResult::Applied:
            if (!out.editText.empty()) SetItemText(IDC_WAVE_REFRACTIVE, out.editText);
            // Distances along the fibre depend on the refractive index, so the bar is fitted to
            // the window before the plots are drawn and the read-outs retaken.
            zoomlogic::FollowXWindow(theApp.CurrentSlot().Params, m_barX);
            PushScrollBar(IDC_WAVE_HSCROLL, m_barX);
            DrawScreenWave();
            DrawReportWave(1, 0);
            RetakeReadouts();
            break;
    }
}

// Connects the plot's mouse, the keys and the two scroll bars to the handlers above. The callbacks
// capture the view, and the hooks are kept in its members.
void CWaveView::InstallViewInput() {
    m_mouseHook =
        platform::HookViewMouse(*this, {IDC_WAVE_PLOT}, [this](const platform::MouseMessage& m) {
            switch (m.msg) {
                case platform::WM_LBUTTONDOWN:
                    OnLButtonDown(m.flags, m.pt);
                    return true;
                case platform::WM_MOUSEMOVE:
                    OnMouseMove(m.flags, m.pt);
                    // Reported as not handled, unlike the button messages, even when the move
                    // dragged a marker or the band.
                    return false;
                case platform::WM_LBUTTONUP:
                    OnLButtonUp(m.flags, m.pt);
                    return true;
                case platform::WM_RBUTTONDOWN:
                    OnRButtonDown(m.flags, m.pt);
                    return true;
                default:
                    return false;
            }
        });
    m_keyHook = platform::HookKeyMessages(
        *this, [this](unsigned msg, unsigned code) { return PreTranslateMessage(msg, code); });
    m_hScrollHook = platform::HookScrollCodes(*this, IDC_WAVE_HSCROLL, [this](unsigned c, int p) {
        // The position turns unsigned to fit the handler's signature; HScrollTrace casts it back
        // to int before using it.
        OnHScroll(c, static_cast<unsigned>(p), IDC_WAVE_HSCROLL);
    });
    m_vScrollHook = platform::HookScrollCodes(*this, IDC_WAVE_VSCROLL, [this](unsigned c, int p) {
        OnVScroll(c, static_cast<unsigned>(p), IDC_WAVE_VSCROLL);
    });
}
