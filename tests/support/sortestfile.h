#pragma once
// SOR files for tests and benchmarks, made by the program's own writer
// through the scratch slot. Header-only: only the test programs that include
// it need the program's libraries.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "appstate/verdanex.h"
#include "tracefile/sorfile.h"

struct TestTrace {
    int points = 2000;
    double level = 20.0;           // dB of the first sample
    double slope = 0.0;            // dB added per sample
    std::vector<int> eventPoints;  // sample index of each event (the last is the fibre end)
    int byRange = 3;               // 10 km
    int nRange = 100000;           // the same in 0.1 m
    std::string model{};
    float samplingRate = 50.0f;  // MHz
    // dB of sample i when set, in place of level + slope * i (falling values
    // are weaker signal).
    std::function<double(int)> shape{};
    int byPulseWidth = 7;
    std::array<double, TRACE_WAVELENGTH_COUNT> refractiveIndex = {1.4675, 1.4680, 1.4685};
    int bNewFormat = 0;
    // Events before the fibre end alternate reflective and non-reflective;
    // when false they are all of type 0.
    bool mixedTypes = true;
    float spliceLoss = 0.125f;
    float reflectance = -40.0f;     // of each event before the fibre end
    float endReflectance = -40.0f;  // of the fibre end
    // The test date and time: year, month, day, hour, minute, second.
    std::array<int, 6> date{2024, 5, 6, 7, 8, 9};
};

// The trace the event and marker tests start from: 5,000 points falling from
// 30 dB, plain events of 0.5 dB and a fibre end of -20 dB, new format.
inline TestTrace EventTestTrace() {
    TestTrace t;
    t.points = 5000;
    t.level = 30.0;
    t.slope = -0.001;
    t.byPulseWidth = 2;
    t.refractiveIndex = {1.4675, 1.4675, 1.4685};
    t.bNewFormat = 1;
    t.mixedTypes = false;
    t.spliceLoss = 0.5f;
    t.reflectance = 0.0f;
    t.endReflectance = -20.0f;
    return t;
}

// Writes the trace as a SOR file at path; false when it cannot be written.
// The slots and the current slot are left as they were.
inline bool WriteTestSor(const std::string& path, const TestTrace& trace) {
    constexpr int kScratch = 6;
    const TraceSlot kept = theApp.m_TraceSlot[kScratch];
    std::vector<double> keptSamples(g_TraceSamples[kScratch],
                                    g_TraceSamples[kScratch] + TRACE_MAX_SAMPLES);
    const uint8_t keptCur = theApp.m_byCurSlot;

    TraceSlot& s = theApp.m_TraceSlot[kScratch];
    s = TraceSlot{};
    s.nPointCount = trace.points;
    s.fSamplingRate = trace.samplingRate;
    s.strModel = trace.model;
    s.Params.nSampleStep = 1;
    s.Params.byWavelength = 1;
    s.Params.byPulseWidth = static_cast<uint8_t>(trace.byPulseWidth);
    s.Params.byRange = static_cast<uint8_t>(trace.byRange);
    s.Params.nRange = trace.nRange;
    s.Params.dRefractiveIndex = trace.refractiveIndex;
    s.Params.fDistanceFactor = 1.0f;
    s.Params.bNewFormat = trace.bNewFormat;
    s.Info.nFiberType = 652;
    s.Info.strBuildCondition = "BC";
    const auto& d = trace.date;
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d %02d:%02d:%02d", d[0], d[1], d[2], d[3], d[4],
                  d[5]);
    s.strDateTime = date;
    s.Info.dtTest = OleDateFromCalendar(d[0], d[1], d[2], d[3], d[4], d[5]);
    for (int i = 0; i < trace.points && i < TRACE_MAX_SAMPLES; ++i)
        g_TraceSamples[kScratch][i] =
            std::max(0.0, trace.shape ? trace.shape(i) : trace.level + trace.slope * i);
    const int events = static_cast<int>(trace.eventPoints.size());
    for (int i = 0; i < events; ++i) {
        const bool end = i == events - 1;
        TraceEvent& e = s.Events[i];
        e.wPoint = static_cast<uint16_t>(trace.eventPoints[i]);
        e.byType = end ? 3 : !trace.mixedTypes ? 0 : (i % 2 ? 1 : 2);
        e.byOrigType = e.byType;
        e.fSpliceLoss = trace.spliceLoss;
        e.fSlope = 0.25f;
        e.fReflectance = end ? trace.endReflectance : trace.reflectance;
        e.fTotalLoss = 0.5f * (i + 1);
        e.bShown = 1;
    }
    s.nEventCount = events;

    theApp.m_byCurSlot = kScratch;
    CSorFile writer;
    const int ok = writer.WriteSorFile(path);

    theApp.m_TraceSlot[kScratch] = kept;
    std::copy(keptSamples.begin(), keptSamples.end(), g_TraceSamples[kScratch]);
    theApp.m_byCurSlot = keptCur;
    return ok == 1;
}
