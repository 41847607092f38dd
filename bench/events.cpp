// The judging steps of the threshold pass over a full event table (200
// events): former fibre ends reset, check defaults, offset hiding, check
// states, fibre end by value and the shown table. The [LIMIT] read and the
// redraw are not part of it.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "events/eventthresholds.h"

namespace {

struct Fixture {
    std::unique_ptr<TraceSlot> slot = std::make_unique<TraceSlot>();
    std::vector<double> samples = std::vector<double>(TRACE_MAX_SAMPLES, 0.0);
    LimitParamRecord limit;

    Fixture() {
        slot->nPointCount = 60000;
        slot->nEventCount = TRACE_MAX_EVENTS;
        for (int i = 0; i < TRACE_MAX_EVENTS; ++i) {
            TraceEvent& ev = slot->Events[i];
            ev.nIndex = i;
            ev.wPoint = static_cast<uint16_t>(100 + i * 290);
            ev.wEndPoint = static_cast<uint16_t>(ev.wPoint + 10);
            ev.dDistance = ev.wPoint * 2.0;
            ev.byType = static_cast<uint8_t>(i % 3);
            ev.fSpliceLoss = 0.05f * (i % 20);
            ev.fSlope = 0.01f * (i % 40) - 0.1f;
            ev.fReflectance = -30.0f - (i % 30);
        }
        for (int i = 0; i < 60000; ++i) samples[i] = 30.0 - 0.0004 * i;
        limit.strSpliceLimit = "VALUE";
        limit.dSpliceLimit = 0.3;
        limit.strSlopeLimit = "VALUE";
        limit.dSlopeLimit = 0.2;
        limit.strReflecLimit = "VALUE";
        limit.nReflecLimit = -45;
        limit.strFiberEndLimit = "VALUE";
        limit.nFiberEndLimit = 3;
        slot->bDistanceOffsetOn = 1;
        slot->fDistanceOffset = 500.0f;
    }
};

void BM_JudgeTwoHundredEvents(benchmark::State& state) {
    Fixture f;
    const auto variant =
        state.range(0) == 0 ? eventpass::Variant::General : eventpass::Variant::SK7710;
    f.limit.strMode = "MANUAL";
    for (auto _ : state) {
        eventpass::ResetEvents(*f.slot, 1);
        LimitParamRecord limit = f.limit;
        eventpass::JudgeSteps(*f.slot, limit, variant, f.samples.data());
        benchmark::DoNotOptimize(f.slot->nShownEventCount);
    }
}
BENCHMARK(BM_JudgeTwoHundredEvents)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
