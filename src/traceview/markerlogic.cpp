#include "traceview/markerlogic.h"

#include <algorithm>
#include <cmath>

#include "events/traceanalysis.h"
#include "platform/core/text.h"
#include "traceview/wavetexts.h"

namespace markerlogic {
namespace {

// The samples the slope is fitted over are split into this many parts, the
// whole span kept.
constexpr uint16_t kSlopeParts = 200;

// Position of sample index in the trace's axis unit, converted to unit u:
// km traces in km, kft or mi; metre traces in m, ft or yards (0.6213712 x
// 1.76 per metre); counted from the file's zero, with the distance offset
// taken off first when it is on.
double MarkerPosition(const TraceSlot& slot, int u, int index) {
    const int n = slot.nPointCount;
    const double x = n != 0 ? index * slot.Params.dFullXEnd / n : 0.0;
    const double f = wavetext::UnitFactor(u);
    const bool offsetOn = slot.bDistanceOffsetOn == 1;
    const double off = (offsetOn ? slot.fDistanceOffset : 0.0) + slot.FileValues.dZeroDistance;
    if (slot.bKmUnit == 1) return (x - off / 1000) * f;
    if (slot.bKmUnit == 0) {
        const double scale = u == 2 ? f * 1.76 : f;
        return (x - off) * scale;
    }
    return x;
}

// The samples the slot holds: its point count, within its block.
int SampleCount(const TraceSlot& slot) {
    return std::clamp(slot.nPointCount, 0, TRACE_MAX_SAMPLES);
}

// Sample of X position x (in the trace's axis unit), kept within the trace's
// samples whatever window the view holds: the marker and zoom arithmetic
// built on it then indexes no sample the trace does not have.
int SampleAt(const TraceSlot& slot, double x) {
    const TraceParams& tp = slot.Params;
    if (tp.dFullXEnd == 0.0) return 0;
    const int n = SampleCount(slot);
    const double k = n * x / tp.dFullXEnd;
    if (!(k > 0.0)) return 0;
    return k >= n ? n : static_cast<int>(k);
}

}  // namespace

int FirstVisibleSample(const TraceSlot& slot) {
    return SampleAt(slot, slot.Params.dViewXStart);
}

int LastVisibleSample(const TraceSlot& slot) {
    return SampleAt(slot, slot.Params.dViewXEnd);
}

int ClampToSamples(const TraceSlot& slot, int index) {
    const int n = SampleCount(slot);
    return n == 0 ? 0 : std::clamp(index, 0, n - 1);
}

Readout ReadMarkers(CTraceAnalysis& trace, int u, const MarkerRecord& mk,
                    std::array<bool, 2> drawn) {
    const TraceSlot& slot = trace.Slot();
    // A marker index past the trace measures at the trace's last sample,
    // never past it.
    const int i0 = ClampToSamples(slot, mk.nMarkIndex[0]);
    const int i1 = ClampToSamples(slot, mk.nMarkIndex[1]);
    const double x0 = MarkerPosition(slot, u, i0);
    const double x1 = MarkerPosition(slot, u, i1);
    Readout r;

    const std::string unit = wavetext::DistanceUnit(u, slot.bKmUnit);
    const std::string p0 =
        platform::Format("%.3f", x0) + unit + " ," + platform::Format("%.3fdB", mk.dMarkValue[0]);
    const std::string p1 =
        platform::Format("%.3f", x1) + unit + " ," + platform::Format("%.3fdB", mk.dMarkValue[1]);
    if (drawn[0] && drawn[1])
        r.line = "MK1: " + p0 + "   MK2: " + p1;
    else if (drawn[0])
        r.line = "MK1: " + p0;
    else if (drawn[1])
        r.line = "MK2: " + p1;

    if (slot.nPointCount > 0 && (slot.bDistanceOffsetOn == 0 || slot.bDistanceOffsetOn == 1))
        r.distance = platform::Format("%.3f", std::fabs(x1 - x0));
    r.loss = platform::Format("%.2f", mk.dMarkValue[0] - mk.dMarkValue[1]);
    const double slope =
        i0 == i1 ? 0.0
                 : trace.FitLineSlope(static_cast<uint16_t>(std::min(i0, i1)),
                                      static_cast<uint16_t>(std::max(i0, i1)), kSlopeParts, true);
    r.slope = platform::Format("%.3f", slope);
    r.formSlope = i0 == i1 ? "0.000000" : r.slope;
    return r;
}

}  // namespace markerlogic
