#pragma once
// The arithmetic behind the trace view's marker read-outs: the visible
// samples, the distance, loss and slope between markers 1 and 2, and the
// texts the form and the printed report show.
#include <functional>
#include <string>

#include "core/tracerecords.h"

namespace markerlogic {

// Distance unit factor against km: 1 (km), 3.2808399 (kft), 0.6213712 (mi),
// 1 for any other unit.
double DistanceUnitFactor(int nDistanceUnit);

// First and last visible sample: trunc(n x view / full), 0 when the full X
// range is 0.
int FirstVisibleSample(const TraceSlot& slot);
int LastVisibleSample(const TraceSlot& slot);

// Texts of one read-out. formSlope is what the form's slope static shows:
// the slope text, or "0.000000" when both markers stand on one sample.
struct Readout {
    std::string distance;
    std::string loss;
    std::string slope;
    std::string formSlope;
};

// The read-out of markers 0 and 1 at absolute sample indexes markIndex with
// trace values markValue. fit(lo, hi) is the slope fit over the samples from
// the lower index to the higher. The distance stays empty when the offset
// flag is neither 0 nor 1.
Readout ComputeReadout(const TraceSlot& slot, int nDistanceUnit, const int markIndex[2],
                       const double markValue[2], const std::function<double(int, int)>& fit);

}  // namespace markerlogic
