#pragma once
// Adding an event at the active marker and deleting the shown event at it,
// on the trace an analysis object works on. After either, the shown-event
// table again lists exactly the shown events of the working table, so a
// second edit finds what the user sees. The one message is the add's
// refusal of a marker in front of the file's zero.
//
// The caller ends an add that added an event in front of the table's last
// by judging that event alone against the thresholds of the trace's model
// (every other event keeps its type, states and listing); one that added the
// table's last event (which a save writes as the fibre end) by the whole
// threshold pass; a delete that took away the event listed as the fibre end
// (or an added last event) by the whole threshold pass too; and either
// operation with a redraw whenever it ran.
#include <cstdint>

#include "events/traceanalysis.h"

namespace eventedit {

// The markers as the add and the delete need them: where the user placed
// them, whether or not the plot's window shows them.
struct MarkerInput {
    int nActive = 0;                  // active marker 0, 1 or 2
    bool bShown[2] = {false, false};  // markers 0 and 1 on (inside the window or not)
    int nIndex[3] = {-1, -1, -1};     // absolute sample index of markers 0, 1, 2
};

// What an operation did.
enum class EditResult {
    NoMarker,  // neither marker 0 nor 1 shown (or no known active marker): nothing
    Refused,   // add: nothing added; delete: no shown event
    Done,
};

// The event's sample and its distance both come from the active marker's
// index. nMarker1 and nMarker2 are the view's indexes of markers 1 and 2,
// left as they were. An add within five samples (five steps) of an event of
// the table adds nothing; one with the marker in front of the file's zero
// adds nothing and says so. pInserted, when given, receives the table entry
// of the added event (-1 when none was added).
EditResult AddEventAtMarker(CTraceAnalysis& an, int& nMarker1, int& nMarker2, const MarkerInput& mk,
                            int* pInserted = nullptr);
// pRestored, when given, receives the table entry that took its loaded
// slope back because the event deleted was one the user added (-1 for none).
EditResult DeleteEventAtMarker(CTraceAnalysis& an, int& nMarker1, int& nMarker2,
                               const MarkerInput& mk, int* pRestored = nullptr);

// The type of an event the user added, from its reflectance: 0 dB gives
// type 2, anything else type 1; its loaded type alike.
void TypeFromReflectance(TraceEvent& ev);

}  // namespace eventedit
