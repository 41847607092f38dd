#pragma once
// The refractive-index entry of the trace view: the typed group index is
// taken in the 0.00001 steps a save writes it in, checked so against the
// range of the trace's instrument family, stored for the trace's wavelength,
// and every distance of the trace is rescaled by old index / new index (the
// old one the index the distances are shown at, in the range or not), with
// the axis unit chosen again. A range read from another maker's acquisition
// time follows it as reading the save back gives it.
#include <string>

#include "core/tracerecords.h"

class CRecordData;

namespace refractive {

// Texts the edit gets back after a refused entry.
inline constexpr const char* g_strRefractiveLow13 = "1.30000";
inline constexpr const char* g_strRefractiveLow10 = "1.00000";

enum class EntryResult {
    NoTrace,    // empty slot: the edit is emptied, no message
    Refused,    // the range message was shown; the edit gets the low bound
    Unchanged,  // the index equals the stored one: nothing to redraw
    Applied,    // stored and rescaled: the caller redraws
};

struct EntryOutcome {
    EntryResult result = EntryResult::NoTrace;
    // The edit's new text for NoTrace ("") and Refused. For Unchanged and
    // Applied, the index as taken where the text held more decimals than
    // a save keeps; empty where the edit keeps its text.
    std::string editText;
};

// The accepted range: [1.3, 1.7] for the newer family, [1.0, 2.0] else.
double LowBound(const TraceParams& tp);
double HighBound(const TraceParams& tp);

// Runs the entry of text on the slot; rd shows the range message.
EntryOutcome ApplyRefractiveEntry(TraceSlot& slot, const std::string& text, CRecordData& rd);

}  // namespace refractive
