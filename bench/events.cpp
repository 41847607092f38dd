// The judging steps of the threshold pass over a full event table (200
// events): former fibre ends reset, check defaults, offset hiding, check
// states, fibre end by value and the shown table. The [LIMIT] read and the
// redraw are not part of it.
//
// And a marker dragged over a 65,535-point trace: each mouse move on a
// 1600 x 900 plot moves the marker and repaints the screen plot.
//
// And one Add Event and one Delete Event at the marker on a 60,000-point
// trace (a metre a sample, 0.02 to 0.06 dB of noise, a connector every 3 km
// whose tail takes some 100 m to come down): the edit itself with its fits,
// without the threshold pass and the redraw that follow it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "appstate/verdanex.h"
#include "benchprogram.h"
#include "events/eventedit.h"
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

struct EditFixture {
    static constexpr int kPoints = 60000, kSpacing = 3000, kSlot = 1;
    std::unique_ptr<TraceSlot> loaded = std::make_unique<TraceSlot>();
    std::unique_ptr<TraceSlot> slot = std::make_unique<TraceSlot>();
    std::vector<double> samples = std::vector<double>(TRACE_MAX_SAMPLES, 0.0);

    // fibre: dB a sample; above 0.002 (2 dB/km) no section's trace falls
    // like fibre, so every search for it walks to the section's end.
    // metres: a sample's; spacing: samples from connector to connector;
    // slowTail: samples over which the slow part of each tail halves some
    // 0.7 times.
    explicit EditFixture(double fibre = 0.0002, double metres = 1.0, int spacing = kSpacing,
                         double slowTail = 20.0) {
        TraceSlot& s = *loaded;
        s.nPointCount = kPoints;
        s.fSamplingRate = static_cast<float>(149.896229229 / 1.468 / metres);
        s.Params.nSampleStep = 1;
        s.Params.byWavelength = 1;
        s.Params.dRefractiveIndex = {1.468, 1.468, 1.468};
        s.Params.bNewFormat = 1;
        s.Params.fDistanceFactor = 1.0f;
        s.Params.dFullXEnd = kPoints;
        s.bHasEvents = 1;
        std::mt19937 gen(7);
        std::normal_distribution<double> noise(0.0, 1.0);
        int count = 0;
        for (int at = spacing; at < kPoints - spacing; at += spacing) {
            TraceEvent& ev = s.Events[count];
            ev.wPoint = static_cast<uint16_t>(at);
            ev.wEndPoint = static_cast<uint16_t>(at + 20);
            ev.dDistance = at;
            ev.byType = 1;
            ev.fSpliceLoss = 0.3f;
            ev.fReflectance = -40.0f;
            ev.bShown = 1;
            ev.nIndex = count;
            ++count;
        }
        s.nEventCount = s.nShownEventCount = count;
        for (int i = 0; i < count; ++i) s.ShownEvents[i] = s.Events[i];
        for (int i = 0; i < kPoints; ++i) {
            double v = 30.0 - fibre * i + 14.0 * std::exp(-i / 20.0);
            const int k = i % spacing;
            v -= 0.3 * (i / spacing);
            if (i >= spacing) v += k < 3 ? 4.0 : 3.0 * std::exp(-k / 2.0) + std::exp(-k / slowTail);
            samples[i] = v + (0.02 + 0.04 * i / kPoints) * noise(gen);
        }
    }
    eventedit::EditResult Edit(bool add, int at) {
        *slot = *loaded;
        CTraceAnalysis an(*slot, samples.data(), kSlot);
        eventedit::MarkerInput mk;
        mk.nActive = 0;
        mk.bShown[0] = true;
        mk.nIndex[0] = at;
        int m1 = at, m2 = -1;
        return add ? eventedit::AddEventAtMarker(an, m1, m2, mk)
                   : eventedit::DeleteEventAtMarker(an, m1, m2, mk);
    }
};

// Add Event 40 m behind a connector far down the trace (range 0), and
// Delete Event of that connector (range 1); the same on a trace that falls
// 0.5 dB/km too steeply for fibre (ranges 2 and 3).
void BM_EditAtMarker(benchmark::State& state) {
    EditFixture f(state.range(0) < 2 ? 0.0002 : 0.0025);
    const bool add = state.range(0) % 2 == 0;
    const int at = 15 * EditFixture::kSpacing + (add ? 40 : 0);
    for (auto _ : state) benchmark::DoNotOptimize(f.Edit(add, at));
    state.counters["events"] = f.slot->nEventCount;
    state.counters["slope"] = f.slot->Events[add ? 15 : 14].fSlope;
}
BENCHMARK(BM_EditAtMarker)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The same at 0.041 m a sample (the whole trace 2.5 km, a connector every
// 780 m whose tail takes some 220 m to come down, fibre of 0.2 dB/km):
// Add Event on plain fibre 615 m behind a connector (range 0), 205 m behind
// it where its tail is still going (range 1), and Delete Event of that
// connector (range 2). Near a section's end the settle search's window
// shrinks a sample at a time, and a window of each new length costs its
// shapes' sums anew.
void BM_EditAtMarkerFine(benchmark::State& state) {
    constexpr double kMetres = 0.041;
    constexpr int kConnector = 19000;
    EditFixture f(0.0002 * kMetres, kMetres, kConnector, 49.0 / kMetres);
    const bool add = state.range(0) < 2;
    const int at = kConnector + (state.range(0) == 0 ? 15000 : state.range(0) == 1 ? 5000 : 0);
    for (auto _ : state) benchmark::DoNotOptimize(f.Edit(add, at));
    state.counters["events"] = f.slot->nEventCount;
}
BENCHMARK(BM_EditAtMarkerFine)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The same three edits at 0.082 m a sample (the trace 4.9 km, a connector
// every 780 m), where the search's window holds 1,800 samples.
void BM_EditAtMarkerFineHalf(benchmark::State& state) {
    constexpr double kMetres = 0.082;
    constexpr int kConnector = 9500;
    EditFixture f(0.0002 * kMetres, kMetres, kConnector, 49.0 / kMetres);
    const bool add = state.range(0) < 2;
    const int at = kConnector + (state.range(0) == 0 ? 7500 : state.range(0) == 1 ? 2500 : 0);
    for (auto _ : state) benchmark::DoNotOptimize(f.Edit(add, at));
    state.counters["events"] = f.slot->nEventCount;
}
BENCHMARK(BM_EditAtMarkerFineHalf)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Every edit at every sample spacing from 0.05 m to 5 m a sample (range
// 0: the spacing's index), a connector every 780 m (or every 3,000
// samples, whichever is more) whose slow tail takes some 50 m to halve
// (range 1: Add Event on plain fibre well behind the first connector, Add
// Event on its tail 40 m behind it, Delete Event of that connector), on the
// 60,000-point trace.
constexpr double kEditSpacings[] = {0.05, 0.08, 0.16, 0.32, 1.0, 5.0};

EditFixture SpacedFixture(double metres, int& connector) {
    connector = std::max(3000, static_cast<int>(780.0 / metres));
    return EditFixture(0.0002 * metres, metres, connector, std::max(2.0, 49.0 / metres));
}

void BM_EditAtSpacing(benchmark::State& state) {
    const double metres = kEditSpacings[state.range(0)];
    int connector = 0;
    EditFixture f = SpacedFixture(metres, connector);
    const int kind = static_cast<int>(state.range(1));
    const int behind = kind == 0 ? connector / 2 : kind == 1 ? static_cast<int>(40.0 / metres) : 0;
    const int at = connector + std::max(behind, kind == 2 ? 0 : 6);
    for (auto _ : state) benchmark::DoNotOptimize(f.Edit(kind < 2, at));
    state.counters["metres"] = metres;
    state.counters["events"] = f.slot->nEventCount;
}
BENCHMARK(BM_EditAtSpacing)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

// The offset loss at the same spacings (the threshold dialogs' OK and the
// report take it): 1.5 connector spacings out, on plain fibre (range 1: 0),
// and on the first connector's tail, 40 m behind it (range 1: 1), where the
// tail is judged over its whole reach.
void BM_OffsetLossAtSpacing(benchmark::State& state) {
    const double metres = kEditSpacings[state.range(0)];
    int connector = 0;
    EditFixture f = SpacedFixture(metres, connector);
    *f.slot = *f.loaded;
    const double offset =
        state.range(1) == 0 ? 1.5 * connector * metres : connector * metres + 40.0;
    f.slot->fDistanceOffset = static_cast<float>(offset);
    for (auto _ : state) {
        CTraceAnalysis an(*f.slot, f.samples.data(), EditFixture::kSlot);
        benchmark::DoNotOptimize(an.ComputeOffsetLoss());
    }
    state.counters["metres"] = metres;
}
BENCHMARK(BM_OffsetLossAtSpacing)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The offset loss where the base level lies behind an event: one 60 m from
// the start leaves too little fibre in front of it to settle, so the base
// line is the section behind it, drawn back over it with the fall of up to
// a kilometre of the settled fibre behind.
void BM_OffsetLossBehindAnEvent(benchmark::State& state) {
    const double metres = kEditSpacings[state.range(0)];
    int connector = 0;
    EditFixture f = SpacedFixture(metres, connector);
    *f.slot = *f.loaded;
    TraceSlot& s = *f.slot;
    const int count = s.nEventCount;
    for (int j = count; j > 0; --j) s.Events[j] = s.Events[j - 1];
    TraceEvent& ev = s.Events[0];
    ev = s.Events[1];
    ev.wPoint = static_cast<uint16_t>(60.0 / metres);
    ev.wEndPoint = static_cast<uint16_t>(ev.wPoint + 2);
    ev.dDistance = ev.wPoint;
    ev.byType = 0;
    ev.fSpliceLoss = 0.0f;
    s.nEventCount = s.nShownEventCount = count + 1;
    for (int i = 0; i <= count; ++i) s.ShownEvents[i] = s.Events[i];
    s.fDistanceOffset = static_cast<float>(1.5 * connector * metres);
    for (auto _ : state) {
        CTraceAnalysis an(s, f.samples.data(), EditFixture::kSlot);
        benchmark::DoNotOptimize(an.ComputeOffsetLoss());
    }
    state.counters["metres"] = metres;
}
BENCHMARK(BM_OffsetLossBehindAnEvent)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// Where a second reflection 150 m behind the first connector cuts that
// connector's reach, so no fibre lies behind its tail within it: the offset
// loss 10 m behind the connector (range 1: 0) and Add Event there (range 1:
// 1), at each spacing.
void BM_CutReach(benchmark::State& state) {
    const double metres = kEditSpacings[state.range(0)];
    int connector = 0;
    EditFixture f = SpacedFixture(metres, connector);
    TraceSlot& s = *f.loaded;
    const int count = s.nEventCount;
    for (int j = count; j > 1; --j) s.Events[j] = s.Events[j - 1];
    TraceEvent& ev = s.Events[1];
    ev = s.Events[0];
    ev.wPoint = static_cast<uint16_t>(connector + 150.0 / metres);
    ev.wEndPoint = static_cast<uint16_t>(ev.wPoint + 20);
    ev.dDistance = ev.wPoint;
    s.nEventCount = s.nShownEventCount = count + 1;
    for (int i = 0; i <= count; ++i) {
        s.Events[i].nIndex = i;
        s.ShownEvents[i] = s.Events[i];
    }
    const int at = connector + std::max(6, static_cast<int>(10.0 / metres));
    if (state.range(1) == 1) {
        for (auto _ : state) benchmark::DoNotOptimize(f.Edit(true, at));
    } else {
        *f.slot = s;
        f.slot->fDistanceOffset = static_cast<float>(at * metres);
        for (auto _ : state) {
            CTraceAnalysis an(*f.slot, f.samples.data(), EditFixture::kSlot);
            benchmark::DoNotOptimize(an.ComputeOffsetLoss());
        }
    }
    state.counters["metres"] = metres;
}
BENCHMARK(BM_CutReach)->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}})->Unit(benchmark::kMillisecond);

// Add Event far behind an end marked early: the table lists the first
// connector alone, as the fibre end, and kilometres of fibre with the other
// connectors (unlisted) lie behind it. The event goes on the fibre 60% of
// the way down the 60,000-point trace (range 1: 60; the last connector's
// tail still coming down at 0.05 m a sample) or 85% (range 1: 85), at 0.05
// and 0.1 m a sample (range 0).
constexpr double kEarlyEndSpacings[] = {0.05, 0.1};

void BM_AddBehindEarlyEnd(benchmark::State& state) {
    const double metres = kEarlyEndSpacings[state.range(0)];
    int connector = 0;
    EditFixture f = SpacedFixture(metres, connector);
    TraceSlot& s = *f.loaded;
    s.Events[0].byType = 3;
    s.nEventCount = s.nShownEventCount = 1;
    const int at = EditFixture::kPoints * static_cast<int>(state.range(1)) / 100;
    for (auto _ : state) benchmark::DoNotOptimize(f.Edit(true, at));
    state.counters["metres"] = metres;
    state.counters["events"] = f.slot->nEventCount;
    state.counters["totalLoss"] = f.slot->Events[1].fTotalLoss;
}
BENCHMARK(BM_AddBehindEarlyEnd)->ArgsProduct({{0, 1}, {60, 85}})->Unit(benchmark::kMillisecond);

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
