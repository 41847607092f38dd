/*
 * Writes a described trace to disk by staging it in program-wide state. The writer is handed only
 * a path, so the slot, its samples and the current-slot number are set up first, and all three are
 * put back after the write.
 */
#include "eventtraces.h"

#include <algorithm>

#include "app/verdanex.h"
#include "tracefile/sorfile.h"

bool WriteEventTestSor(const std::string& path, const EventTestTrace& trace) {
    constexpr int kScratch = 6;
    // A copy, not a reference: s below aliases this same slot and overwrites it.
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
    s.Params.byPulseWidth = 2;
    s.Params.byRange = static_cast<uint8_t>(trace.byRange);
    s.Params.nRange = trace.nRange;
    s.Params.dRefractiveIndex = {1.4675, 1.4675, 1.4685};
    s.Params.fDistanceFactor = 1.0f;
    s.Params.bNewFormat = 1;
    s.Info.nFiberType = 652;
    s.Info.strBuildCondition = "BC";
    s.strDateTime = "2024-05-06 07:08:09";
    s.Info.dtTest = OleDateFromCalendar(2024, 5, 6, 7, 8, 9);
    // Negative levels are held at 0; the default 30 - 0.001 * i would reach that past sample
    // 30000.
    for (int i = 0; i < trace.points && i < TRACE_MAX_SAMPLES; ++i)
        g_TraceSamples[kScratch][i] = std::max(0.0, trace.level(i));
    const int events = static_cast<int>(trace.eventPoints.size());
    for (int i = 0; i < events; ++i) {
        TraceEvent& e = s.Events[i];
        e.wPoint = static_cast<uint16_t>(trace.eventPoints[i]);
        // Three points give types 0, 0, 3; a single point is itself the end.
        e.byType = i == events - 1 ? 3 : 0;
        e.byOrigType = e.byType;
        e.fSpliceLoss = 0.5f;
        e.fSlope = 0.25f;
        e.fReflectance = i == events - 1 ? -20.0f : 0.0f;
        // Running sum of the 0.5 losses: 0.5, 1.0, 1.5.
        e.fTotalLoss = 0.5f * (i + 1);
        e.bShown = 1;
    }
    s.nEventCount = events;

    theApp.m_byCurSlot = kScratch;
    CSorFile writer;
    const int ok = writer.WriteSorFile(path);

    // Reached after a failed write too, so keep any early return below the restore.
    theApp.m_TraceSlot[kScratch] = kept;
    std::copy(keptSamples.begin(), keptSamples.end(), g_TraceSamples[kScratch]);
    theApp.m_byCurSlot = keptCur;
    return ok == 1;
}
