#pragma once
// Synthetic traces for the event analysis: one metre per sample (group index
// times sampling rate = 149.896229229), so a slope of 0.0002 dB per sample is
// 0.2 dB/km.
#include <cmath>
#include <functional>
#include <vector>

#include "core/tracerecords.h"

namespace eventfix {

constexpr double kIndex = 1.5;
constexpr double kRate = 149.896229229 / kIndex;  // MHz: one metre per sample

// An empty slot of N samples at one metre each, step 1, newer format.
inline TraceSlot MakeSlot(int N, int wavelength = 0) {
    TraceSlot slot;
    slot.nPointCount = N;
    slot.fSamplingRate = static_cast<float>(kRate);
    slot.Params.nSampleStep = 1;
    slot.Params.byWavelength = static_cast<uint8_t>(wavelength);
    slot.Params.dRefractiveIndex = {kIndex, kIndex, kIndex};
    slot.Params.bNewFormat = 1;
    slot.Params.fDistanceFactor = 1.0f;
    slot.Params.dFullXEnd = N;
    slot.Params.dViewXEnd = N;
    slot.Params.dFullYEnd = 50.0;
    slot.Params.dViewYEnd = 50.0;
    slot.bHasEvents = 1;
    slot.dTraceLength = N;
    return slot;
}

inline void Fill(std::vector<double>& s, int from, int to, const std::function<double(int)>& f) {
    for (int i = from; i < to; ++i) s[i] = f(i);
}

// The sample rate the float field actually holds, for exact expectations.
inline double MetresPerSample(const TraceSlot& slot) {
    return 149.896229229 / (slot.Params.dRefractiveIndex[slot.Params.byWavelength] *
                            slot.fSamplingRate * slot.Params.nSampleStep);
}

inline TraceEvent Event(int point, int end, double distance, uint8_t type = 0, float loss = 0.0f) {
    TraceEvent ev;
    ev.wPoint = static_cast<uint16_t>(point);
    ev.wEndPoint = static_cast<uint16_t>(end);
    ev.dDistance = distance;
    ev.byType = type;
    ev.fSpliceLoss = loss;
    ev.bShown = 1;
    return ev;
}

// Puts the events into the working, loaded and shown tables.
inline void SetEvents(TraceSlot& slot, const std::vector<TraceEvent>& events) {
    slot.nEventCount = static_cast<int>(events.size());
    slot.nOrigEventCount = slot.nEventCount;
    slot.nShownEventCount = slot.nEventCount;
    for (size_t i = 0; i < events.size(); ++i) {
        slot.Events[i] = events[i];
        slot.Events[i].nIndex = static_cast<int>(i);
        slot.OrigEvents[i] = slot.Events[i];
        slot.ShownEvents[i] = slot.Events[i];
    }
}

}  // namespace eventfix
