#include "traceview/markerlogic.h"

#include <cmath>

#include "platform/text.h"

namespace markerlogic {

double DistanceUnitFactor(int nDistanceUnit) {
    if (nDistanceUnit == 1) return 3.2808399;
    if (nDistanceUnit == 2) return 0.6213712;
    return 1.0;
}

int FirstVisibleSample(const TraceSlot& slot) {
    const TraceParams& tp = slot.Params;
    if (tp.dFullXEnd == 0.0) return 0;
    return static_cast<int>(slot.nPointCount * tp.dViewXStart / tp.dFullXEnd);
}

int LastVisibleSample(const TraceSlot& slot) {
    const TraceParams& tp = slot.Params;
    if (tp.dFullXEnd == 0.0) return 0;
    return static_cast<int>(slot.nPointCount * tp.dViewXEnd / tp.dFullXEnd);
}

Readout ComputeReadout(const TraceSlot& slot, int nDistanceUnit, const int markIndex[2],
                       const double markValue[2], const std::function<double(int, int)>& fit) {
    Readout r;
    const int n = slot.nPointCount;
    const double full = slot.Params.dFullXEnd;
    const double F = DistanceUnitFactor(nDistanceUnit);
    if (n > 0 && (slot.bDistanceOffsetOn == 0 || slot.bDistanceOffsetOn == 1)) {
        double p0 = markIndex[0] * full / n;
        double p1 = markIndex[1] * full / n;
        if (slot.bDistanceOffsetOn == 1) {
            const double off = slot.bKmUnit == 1 ? slot.fDistanceOffset / 1000.0
                                                 : static_cast<double>(slot.fDistanceOffset);
            p0 -= off;
            p1 -= off;
        }
        double factor = F;
        // The small units of a metre axis: m, ft and yards.
        if (slot.bKmUnit != 1 && nDistanceUnit == 2) factor *= 1.76;
        r.distance = platform::Format("%.3f", std::fabs(p1 * factor - p0 * factor));
    }
    r.loss = platform::Format("%.2f", markValue[0] - markValue[1]);
    const int i0 = markIndex[0], i1 = markIndex[1];
    double slope = 0.0;
    if (i0 < i1)
        slope = fit ? fit(i0, i1) : 0.0;
    else if (i0 > i1)
        slope = fit ? fit(i1, i0) : 0.0;
    r.slope = platform::Format("%.3f", slope);
    r.formSlope = i0 == i1 ? "0.000000" : r.slope;
    return r;
}

}  // namespace markerlogic
