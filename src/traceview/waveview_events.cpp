// The trace view's event work: the threshold pass of either model family,
// the local trace analysis on the current trace, and adding and deleting
// events at the active marker.
#include <algorithm>

#include "appstate/verdanex.h"
#include "events/eventedit.h"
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

namespace {
// Whether the table lists an event as the fibre end.
bool ListsFiberEnd(const TraceSlot& slot) {
    const int count = std::clamp(slot.nEventCount, 0, TRACE_MAX_EVENTS);
    return std::any_of(slot.Events.begin(), slot.Events.begin() + count,
                       [](const TraceEvent& ev) { return ev.byType == 3; });
}

// Whether the event the file marks as its end (where that is not its last)
// is gone from the table.
bool FileEndMarkGone(const TraceSlot& slot) {
    const int mark = slot.FileValues.nFileEndPoint;
    const int count = std::clamp(slot.nEventCount, 0, TRACE_MAX_EVENTS);
    return mark >= 0 && std::none_of(slot.Events.begin(), slot.Events.begin() + count,
                                     [&](const TraceEvent& ev) { return ev.wPoint == mark; });
}

// The sample of the event marked as the fibre's end; -1 without events.
int MarkedEndPoint(const TraceSlot& slot) {
    const int k = FiberEndIndex(slot);
    return k < 0 ? -1 : slot.Events[k].wPoint;
}

// An edit of the end (an event added behind the last, the fibre end or the
// marked event deleted) moves the end mark to where the table then lists the
// end (the last event where it lists none): the summary reads it from the
// edit on, a save codes the end there and opening the save finds it there.
// markedBefore is the marked event's sample before the edit.
void MoveEndMark(TraceSlot& slot, int markedBefore) {
    const int count = std::clamp(slot.nEventCount, 0, TRACE_MAX_EVENTS);
    int mark = -1;
    for (int k = 0; k + 1 < count; ++k)
        if (slot.Events[k].byType == 3) mark = slot.Events[k].wPoint;
    slot.FileValues.nFileEndPoint = mark;
    if (MarkedEndPoint(slot) != markedBefore) slot.FileValues.bEndMoved = true;
}
}  // namespace

// An event added in front of the table's last is judged alone against the
// thresholds: a pass over the whole table would retype, hide or show events
// the user did not touch (a section refitted shorter falls under the slope
// threshold). An event added behind every other (behind the fibre end, or
// the first on a trace without an event table) is the last event: the whole
// pass judges the table, and the end mark moves to the end it then lists,
// so the summary, the print, the saved file and the pass judging it when it
// is opened again agree.
void CWaveView::AddEventAtMarker() {
    CTraceAnalysis an = CurrentAnalysis();
    const int markedBefore = MarkedEndPoint(an.Slot());
    int inserted = -1;
    const eventedit::EditResult r = eventedit::AddEventAtMarker(
        an, m_markers.nMarkIndex[0], m_markers.nMarkIndex[1], EditMarkers(), &inserted);
    m_dFitIntercept = an.FitIntercept();
    if (r == eventedit::EditResult::NoMarker) return;
    const eventpass::Variant variant = eventpass::VariantFor(an.Slot().strModel);
    if (r == eventedit::EditResult::Done && inserted == an.Slot().nEventCount - 1) {
        PassEventThresholds(variant == eventpass::Variant::SK7710);
        MoveEndMark(an.Slot(), markedBefore);
    } else if (r == eventedit::EditResult::Done)
        eventpass::JudgeAddedEvent(an.Slot(), inserted, theApp.m_LimitParam, m_RecordData, variant);
    DrawScreenWave();
    DrawReportWave(1, 0);
}

// Deleting an event the user added gives the event behind it its loaded
// slope back: it is judged again on that slope, so its row is listed as the
// thresholds list it (a Threshold Setup OK since the add judged it on the
// refitted slope).
//
// Deleting an added event that was the table's last (which the add made the
// fibre end) leaves the event in front of it the last, which a save writes
// as the fibre end; deleting the event listed as the fibre end, in any file,
// leaves a table that lists none. Either way the whole pass judges the table
// again, so the end is listed where the file will hold it and where opening
// the saved file finds it. Deleting the fibre end or the marked event moves
// the end mark to the end then listed, so the summary follows at once.
void CWaveView::DeleteEventAtMarker() {
    CTraceAnalysis an = CurrentAnalysis();
    const TraceSlot& slot = an.Slot();
    const int markedBefore = MarkedEndPoint(slot);
    const int before = std::clamp(slot.nEventCount, 0, TRACE_MAX_EVENTS);
    const bool addedLast = before > 0 && slot.Events[before - 1].bUserAdded;
    const uint16_t lastPoint = before > 0 ? slot.Events[before - 1].wPoint : 0;
    const bool endListed = ListsFiberEnd(slot);
    int restored = -1;
    const eventedit::EditResult r = eventedit::DeleteEventAtMarker(
        an, m_markers.nMarkIndex[0], m_markers.nMarkIndex[1], EditMarkers(), &restored);
    m_dFitIntercept = an.FitIntercept();
    if (r == eventedit::EditResult::NoMarker) return;
    const int after = std::clamp(slot.nEventCount, 0, TRACE_MAX_EVENTS);
    const bool done = r == eventedit::EditResult::Done;
    const bool lastGone =
        done && addedLast && (after == 0 || slot.Events[after - 1].wPoint != lastPoint);
    const bool endGone = done && endListed && !ListsFiberEnd(slot);
    const bool markGone = done && FileEndMarkGone(slot);
    const bool markedGone =
        done && std::none_of(slot.Events.begin(), slot.Events.begin() + after,
                             [&](const TraceEvent& ev) { return ev.wPoint == markedBefore; });
    if ((lastGone || endGone) && after > 0)
        PassEventThresholds(eventpass::VariantFor(slot.strModel) == eventpass::Variant::SK7710);
    else if (restored >= 0)
        eventpass::JudgeRestoredEvent(an.Slot(), restored, theApp.m_LimitParam, m_RecordData,
                                      eventpass::VariantFor(an.Slot().strModel));
    if (endGone || markGone || markedGone) MoveEndMark(an.Slot(), markedBefore);
    DrawScreenWave();
    DrawReportWave(1, 0);
}
