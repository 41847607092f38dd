// The trace view's event work: the threshold pass of either model family,
// the local trace analysis on the current trace, and adding and deleting
// events at the active marker.
#include "appstate/verdanex.h"
#include "events/eventedit.h"
#include "events/eventend.h"
#include "events/eventthresholds.h"
#include "events/traceanalysis.h"
#include "traceview/waveview.h"

CTraceAnalysis CWaveView::CurrentAnalysis() {
    const int cur = theApp.CurrentSlotIndex();
    return CTraceAnalysis(theApp.m_TraceSlot[cur], g_TraceSamples[cur], cur);
}

bool CWaveView::PassEventThresholds(bool bSK7710) {
    const int cur = theApp.CurrentSlotIndex();
    const auto variant = bSK7710 ? eventpass::Variant::SK7710 : eventpass::Variant::General;
    return eventpass::RunTraceViewPass(theApp.m_TraceSlot[cur], cur, g_TraceSamples[cur],
                                       theApp.m_LimitParam, m_RecordData, variant,
                                       theApp.m_nLanguage);
}

void CWaveView::RunThresholdPass(bool bSK7710) {
    if (!PassEventThresholds(bSK7710)) return;
    DrawScreenWave();
    if (!theApp.m_bTwoPerPage && !theApp.m_bFourPerPage) DrawReportWave(1, 0);
}

void CWaveView::ApplyEventThresholds() {
    RunThresholdPass(false);
}

void CWaveView::ApplyEventThresholdsSK7710() {
    RunThresholdPass(true);
}

double CWaveView::FitLineSlope(uint16_t start, uint16_t end, uint16_t nParts, bool bNoTrim) {
    CTraceAnalysis an = CurrentAnalysis();
    const double slope = an.FitLineSlope(start, end, nParts, bNoTrim);
    m_dFitIntercept = an.FitIntercept();
    return slope;
}

uint16_t CWaveView::FindFiberStart() {
    CTraceAnalysis an = CurrentAnalysis();
    const uint16_t start = an.FindFiberStart();
    m_dFitIntercept = an.FitIntercept();
    return start;
}

double CWaveView::ComputeOffsetLoss() {
    CTraceAnalysis an = CurrentAnalysis();
    return an.ComputeOffsetLoss();
}

// The markers where the user placed them: one outside a zoomed window is
// hidden in the plot, yet the edits work at its own sample.
eventedit::MarkerInput CWaveView::EditMarkers() const {
    eventedit::MarkerInput mk;
    mk.nActive = m_gdiScreen.GetActiveMarker();
    for (int k = 0; k < 3; ++k) mk.nIndex[k] = m_gdiScreen.GetMarkerIndex(k);
    const int on[2] = {m_markers.bMk1On, m_markers.bMk2On};
    for (int k = 0; k < 2; ++k) {
        mk.bShown[k] = MarkerOn(k);
        if (on[k] && m_markers.nMarkIndex[k] >= 0) mk.nIndex[k] = m_markers.nMarkIndex[k];
    }
    return mk;
}

eventend::Judging CWaveView::EndJudging() {
    return {theApp.m_LimitParam, m_RecordData, theApp.m_nLanguage};
}

// The edit at the marker, then the table judged and the end mark moved as
// the edit asks (an edit of the end judges the whole table), and a redraw.
void CWaveView::AddEventAtMarker() {
    CTraceAnalysis an = CurrentAnalysis();
    const eventend::TableBefore before = eventend::Before(an.Slot());
    int inserted = -1;
    const eventedit::EditResult r = eventedit::AddEventAtMarker(
        an, m_markers.nMarkIndex[0], m_markers.nMarkIndex[1], EditMarkers(), &inserted);
    m_dFitIntercept = an.FitIntercept();
    if (r == eventedit::EditResult::NoMarker) return;
    eventend::JudgeEdit(an, before, {eventend::Edit::Add, r, inserted}, EndJudging());
    DrawScreenWave();
    DrawReportWave(1, 0);
}

void CWaveView::DeleteEventAtMarker() {
    CTraceAnalysis an = CurrentAnalysis();
    const eventend::TableBefore before = eventend::Before(an.Slot());
    int restored = -1;
    const eventedit::EditResult r = eventedit::DeleteEventAtMarker(
        an, m_markers.nMarkIndex[0], m_markers.nMarkIndex[1], EditMarkers(), &restored);
    m_dFitIntercept = an.FitIntercept();
    if (r == eventedit::EditResult::NoMarker) return;
    eventend::JudgeEdit(an, before, {eventend::Edit::Delete, r, restored}, EndJudging());
    DrawScreenWave();
    DrawReportWave(1, 0);
}
