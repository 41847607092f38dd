// The judging steps of the threshold pass over a full event table (200
// events): former fibre ends reset, check defaults, offset hiding, check
// states, fibre end by value and the shown table. The [LIMIT] read and the
// redraw are not part of it.
//
// And a marker dragged over a 65,535-point trace: each mouse move on a
// 1600 x 900 plot moves the marker and repaints the screen plot.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "appstate/verdanex.h"
#include "benchprogram.h"
#include "events/eventthresholds.h"
#include "platform/window/viewinput.h"
#include "traceview/waveview.h"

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

struct Program : BenchProgram {
    Program() {
        WriteBenchTrace(dir + "/drag.sor", 30.0, -0.0004);
        view->OpenSorFile(dir + "/drag.sor");
        view->Click(IDC_WAVE_MK1);
        view->Click(IDC_WAVE_MK2);
    }
};

Program* g_program = nullptr;

void BM_MarkerDrag(benchmark::State& state) {
    CWaveView& view = *g_program->view;
    const platform::Rect p = view.ItemRect(IDC_WAVE_PLOT);
    int x = 100;
    for (auto _ : state) {
        view.OnMouseMove(platform::MK_LBUTTON, platform::Point{p.left + x, p.top + 450});
        x = x >= 1500 ? 100 : x + 7;
    }
    state.counters["index"] = view.m_gdiScreen.GetMarkerIndex(1);
    state.counters["plotWidth"] = p.Width();
    state.counters["plotHeight"] = p.Height();
}
BENCHMARK(BM_MarkerDrag)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunWithProgram(argc, argv, g_program);
}
