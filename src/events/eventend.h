#pragma once
// Where the fibre ends after Add Event and Delete Event: which edit is an
// edit of the end, how the table is judged after it, and where the end mark
// goes. The summary (Total Length, Total Loss, Ave. Loss) reads the marked
// event, and Save SOR codes the end there, so what the table lists after an
// edit is what the saved file lists when it is opened again.
//
// An edit of the end is an event added behind every other, and a delete of
// the table's last event, of the event listed as the fibre end or of the
// marked event. The whole threshold pass then judges the table (the new last
// event of the family's files taken without a loss, as a save stores it,
// until an event added behind it gives it its loss back), and the mark moves
// to the end the table lists (the last event where it lists none). Any other
// add or delete judges only the event it touched.
#include <cstdint>

#include "events/eventedit.h"

class CRecordData;
struct LimitParamRecord;

namespace eventend {

// What the rules read of the table before an edit.
struct TableBefore {
    int nMarkedPoint = -1;    // sample of the marked end; -1 without events
    uint16_t wLastPoint = 0;  // sample of the table's last event
    bool bEndListed = false;  // an event is listed as the fibre end
};
TableBefore Before(const TraceSlot& slot);

enum class Edit { Add, Delete };

// The edit that ran: its result and the table entry it names (the added
// event, or the event that took its loaded slope back; -1 for none).
struct EditDone {
    Edit kind = Edit::Add;
    eventedit::EditResult result = eventedit::EditResult::Refused;
    int nEntry = -1;
};

// The settings the judging reads ([LIMIT] through rd into limit).
struct Judging {
    LimitParamRecord& limit;
    CRecordData& rd;
    int nLanguage = 0;
};

// After Add Event or Delete Event on the trace of an: judges the table as
// the edit asks and moves the end mark where an edit of the end puts it.
void JudgeEdit(CTraceAnalysis& an, const TableBefore& before, const EditDone& done,
               const Judging& judging);

}  // namespace eventend
