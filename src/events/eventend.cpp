#include "events/eventend.h"

#include <algorithm>
#include <vector>

#include "events/eventthresholds.h"

namespace eventend {
namespace {

int CountOf(const TraceSlot& slot) {
    return std::clamp(slot.nEventCount, 0, TRACE_MAX_EVENTS);
}

// Whether the table lists an event as the fibre end.
bool ListsFiberEnd(const TraceSlot& slot) {
    const int count = CountOf(slot);
    return std::any_of(slot.Events.begin(), slot.Events.begin() + count,
                       [](const TraceEvent& ev) { return ev.byType == 3; });
}

bool HoldsEventAt(const TraceSlot& slot, int point) {
    const int count = CountOf(slot);
    return std::any_of(slot.Events.begin(), slot.Events.begin() + count,
                       [&](const TraceEvent& ev) { return ev.wPoint == point; });
}

// The sample of the event marked as the fibre's end; -1 without events.
int MarkedEndPoint(const TraceSlot& slot) {
    const int k = FiberEndIndex(slot);
    return k < 0 ? -1 : slot.Events[k].wPoint;
}

// The end mark moves to where the table now lists the end (the last event
// where it lists none): the summary reads it from the edit on, a save codes
// the end there and opening the save finds it there.
void MoveEndMark(TraceSlot& slot, int markedBefore) {
    const int count = CountOf(slot);
    int mark = -1;
    for (int k = 0; k + 1 < count; ++k)
        if (slot.Events[k].byType == 3) mark = slot.Events[k].wPoint;
    slot.FileValues.nFileEndPoint = mark;
    if (MarkedEndPoint(slot) != markedBefore) slot.FileValues.bEndMoved = true;
}

// The whole threshold pass over the table. A former fibre end the pass gives
// back the type of its reflectance is marked as retyped by this edit: a save
// writes it with that type, also where the file coded it otherwise.
void JudgeWholeTable(CTraceAnalysis& an, const Judging& judging) {
    TraceSlot& slot = an.Slot();
    const int count = CountOf(slot);
    std::vector<bool> wasEnd(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) wasEnd[static_cast<size_t>(k)] = slot.Events[k].byType == 3;
    const eventpass::Variant variant = eventpass::VariantFor(slot.strModel);
    if (!eventpass::RunTraceViewPass(slot, an.SlotIndex(), an.Samples(), judging.limit, judging.rd,
                                     variant, judging.nLanguage))
        return;
    for (int k = 0; k < count; ++k)
        if (wasEnd[static_cast<size_t>(k)] && slot.Events[k].byType != 3)
            slot.Events[k].bEndRetyped = 1;
    eventpass::RebuildShownEvents(slot);
}

// The family's files carry no loss at their last event: a delete that makes
// an event the last takes its loss away, as opening the saved file reads it,
// and keeps it for the event to have back.
void HoldLoss(TraceEvent& ev) {
    // One already held (and judged without it) keeps the loss it had.
    if (!ev.bLossHeld || ev.fSpliceLoss != 0.0f) ev.fHeldLoss = ev.fSpliceLoss;
    ev.bLossHeld = 1;
    ev.fSpliceLoss = 0.0f;
}

// An event with an event behind it again has the loss it had before a
// delete made it the last.
void GiveLossBack(TraceEvent& ev) {
    if (!ev.bLossHeld) return;
    ev.fSpliceLoss = ev.fHeldLoss;
    ev.bLossHeld = 0;
    ev.fHeldLoss = 0.0f;
}

void JudgeAdd(CTraceAnalysis& an, const TableBefore& before, const EditDone& done,
              const Judging& judging) {
    TraceSlot& slot = an.Slot();
    // An event added in front of the last is judged alone: a pass over the
    // whole table would retype, hide or show events the user did not touch
    // (a section refitted shorter falls under the slope threshold).
    if (done.nEntry != CountOf(slot) - 1) {
        eventpass::JudgeAddedEvent(slot, done.nEntry, judging.limit, judging.rd,
                                   eventpass::VariantFor(slot.strModel));
        return;
    }
    // Added behind every other (behind the fibre end, or the first on a
    // trace without an event table): it is the last event, and the table is
    // judged whole, the former last event with its loss.
    if (done.nEntry > 0) GiveLossBack(slot.Events[done.nEntry - 1]);
    JudgeWholeTable(an, judging);
    MoveEndMark(slot, before.nMarkedPoint);
}

void JudgeDelete(CTraceAnalysis& an, const TableBefore& before, const EditDone& done,
                 const Judging& judging) {
    TraceSlot& slot = an.Slot();
    const int after = CountOf(slot);
    const bool lastGone = after == 0 || slot.Events[after - 1].wPoint != before.wLastPoint;
    const bool endGone = before.bEndListed && !ListsFiberEnd(slot);
    const bool markedGone = !HoldsEventAt(slot, before.nMarkedPoint);
    const int fileMark = slot.FileValues.nFileEndPoint;
    const bool fileMarkGone = fileMark >= 0 && !HoldsEventAt(slot, fileMark);
    if ((lastGone || endGone) && after > 0) {
        // The new last event of the family's files is judged as opening the
        // saved file reads it.
        if (lastGone && !slot.FileValues.bForeign) HoldLoss(slot.Events[after - 1]);
        JudgeWholeTable(an, judging);
    } else if (done.nEntry >= 0) {
        // Deleting an event the user added gives the event behind it its
        // loaded slope back: it is judged again on that slope.
        eventpass::JudgeRestoredEvent(slot, done.nEntry, judging.limit, judging.rd,
                                      eventpass::VariantFor(slot.strModel));
    }
    if (lastGone || endGone || markedGone || fileMarkGone) MoveEndMark(slot, before.nMarkedPoint);
}

}  // namespace

TableBefore Before(const TraceSlot& slot) {
    TableBefore b;
    b.nMarkedPoint = MarkedEndPoint(slot);
    const int count = CountOf(slot);
    b.wLastPoint = count > 0 ? slot.Events[count - 1].wPoint : 0;
    b.bEndListed = ListsFiberEnd(slot);
    return b;
}

void JudgeEdit(CTraceAnalysis& an, const TableBefore& before, const EditDone& done,
               const Judging& judging) {
    if (done.result != eventedit::EditResult::Done) return;
    if (done.kind == Edit::Add)
        JudgeAdd(an, before, done, judging);
    else
        JudgeDelete(an, before, done, judging);
}

}  // namespace eventend
