#include "traceview/refractivelogic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/numbertext.h"
#include "core/recorddata.h"
#include "platform/core/text.h"
#include "tracefile/sorfile.h"

namespace refractive {
namespace {

// A save writes the group index in steps of 0.00001.
constexpr double kIndexSteps = 100000.0;

// The steps of an entered index. A text with more decimals than a save
// keeps (pasted: the edit's filter sees typed keys only) is taken as the
// save will write it, so every distance shown lies where the reopened save
// shows it.
double IndexSteps(double typed) {
    return std::round(typed * kIndexSteps);
}

// Whether the text's value lies off the steps by more than the binary
// rounding of a decimal text ("1.4675" is 146749.99999999997 steps).
bool OffTheSteps(double typed, double steps) {
    return std::abs(typed * kIndexSteps - steps) > 1e-6;
}

// Whether a number's text has more decimals than the steps keep.
bool MoreDecimals(const std::string& text) {
    const size_t dot = text.find('.');
    return dot != std::string::npos && text.size() - dot - 1 > 5;
}

// The value of an entered text that is a number with decimals; 0 for any
// other (a whole number has no steps to round to, a refused text is
// refused as it was typed).
double TypedIndex(const std::string& text) {
    if (!CRecordData::IsNumericText(text) || text.find('.') == std::string::npos) return 0.0;
    const double typed = numtext::Decimal(text);
    return std::isfinite(typed) ? typed : 0.0;
}

}  // namespace

double LowBound(const TraceParams& tp) {
    return tp.bNewFormat == 1 ? 1.3 : 1.0;
}

double HighBound(const TraceParams& tp) {
    return tp.bNewFormat == 1 ? 1.7 : 2.0;
}

EntryOutcome ApplyRefractiveEntry(TraceSlot& slot, const std::string& text, CRecordData& rd) {
    EntryOutcome out;
    if (slot.nPointCount == 0) {
        out.result = EntryResult::NoTrace;
        return out;
    }
    TraceParams& tp = slot.Params;
    const double low = LowBound(tp), high = HighBound(tp);
    // The range is checked on the index as it is taken: 1.700004 is the
    // 1.70000 a save writes and lies in the range, 1.700006 does not; so is
    // 1.7000000000001, on the steps but for its last digits. The box shows
    // the index taken where the text was not it.
    const double typed = TypedIndex(text);
    const double typedSteps = IndexSteps(typed);
    const bool rewrite = typed != 0.0 && (OffTheSteps(typed, typedSteps) || MoreDecimals(text));
    bool accepted = false;
    const double v =
        rd.ValidateNumber(typed != 0.0 ? platform::Format("%1.5f", typedSteps / kIndexSteps) : text,
                          low, high, &accepted);
    if (!accepted || v == 0.0) {
        out.result = EntryResult::Refused;
        out.editText = tp.bNewFormat == 1 ? g_strRefractiveLow13 : g_strRefractiveLow10;
        return out;
    }
    const int w = tp.byWavelength < TRACE_WAVELENGTH_COUNT ? tp.byWavelength : 0;
    // The distances shown are at the stored index, whatever the family's
    // range: a file may carry an index outside it (a curve saved at 1.8 is
    // read back as the newer family's). Only an index that is no number or
    // not above 0 scaled nothing, and the low bound stands for it.
    double oldIndex = tp.dRefractiveIndex[w];
    if (!std::isfinite(oldIndex) || oldIndex <= 0.0) oldIndex = low;
    const double steps = IndexSteps(v);
    const double newIndex = steps / kIndexSteps;
    if (rewrite) out.editText = platform::Format("%1.5f", newIndex);
    tp.dRefractiveIndex[w] = newIndex;
    if (newIndex == oldIndex) {
        out.result = EntryResult::Unchanged;
        return out;
    }
    slot.strRefractiveIndex = platform::Format("%1.5f", newIndex);
    // Another maker's file gives its range as a time (the acquisition
    // range), which the reader turns into metres at the file's index: the
    // same time is another distance at the new one. A range the family's own
    // block or a range index gives is a setting and stays.
    const TraceFileValues& file = slot.FileValues;
    if (file.bForeign && file.nAcqRange > 0)
        tp.nRange =
            SorRangeOfAcqRange(file.nAcqRange, tp.fDistanceFactor, static_cast<int32_t>(steps));
    // A window that reached the trace's end reaches it after the rescaling
    // too: the end and the trace's length are scaled in different units, and
    // their rounding must not leave the last sample out of the window.
    const bool windowAtEnd = tp.dViewXEnd == tp.dFullXEnd;
    slot.dTraceLength = oldIndex * slot.dTraceLength / newIndex;
    tp.dViewXEnd = oldIndex * tp.dViewXEnd / newIndex;
    tp.dViewXStart = oldIndex * tp.dViewXStart / newIndex;
    // The file's zero lies at the same time of flight, as the events do.
    slot.FileValues.dZeroDistance = oldIndex * slot.FileValues.dZeroDistance / newIndex;
    if (slot.bHasEvents == 1) {
        const int count = std::clamp(slot.nEventCount, 0, TRACE_MAX_EVENTS);
        for (int i = 0; i < count; ++i) {
            TraceEvent& ev = slot.Events[i];
            ev.dDistance = oldIndex * ev.dDistance / newIndex;
            ev.fSlope = static_cast<float>(ev.fSlope * newIndex / oldIndex);
        }
        for (int i = 0; i < count; ++i) slot.OrigEvents[i] = slot.Events[i];
        // The shown table keeps naming the shown events, now rescaled.
        int shown = 0;
        for (int i = 0; i < count; ++i) {
            if (slot.Events[i].bShown != 1) continue;
            slot.ShownEvents[shown] = slot.Events[i];
            slot.ShownEvents[shown].nIndex = i;
            ++shown;
        }
    }
    if (slot.dTraceLength > 10000.0) {
        tp.dFullXEnd = slot.dTraceLength / 1000.0;
        tp.dFullXStart = 0.0;
        if (slot.bKmUnit == 0) {
            tp.dViewXStart /= 1000.0;
            tp.dViewXEnd /= 1000.0;
        }
        slot.bKmUnit = 1;
    } else {
        tp.dFullXEnd = slot.dTraceLength;
        tp.dFullXStart = 0.0;
        if (slot.bKmUnit != 0) {
            tp.dViewXStart *= 1000.0;
            tp.dViewXEnd *= 1000.0;
        }
        slot.bKmUnit = 0;
    }
    if (windowAtEnd) tp.dViewXEnd = tp.dFullXEnd;
    out.result = EntryResult::Applied;
    return out;
}

}  // namespace refractive
