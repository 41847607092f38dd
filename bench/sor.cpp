// SOR files at their largest: 65,535 points and 200 events. Reading covers
// the CRC, every block, the derivation into the slot and the sample
// conversion; writing builds the whole file. Each is measured from memory
// and with its file on disk (the pause after each file operation scaled
// away).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "appstate/verdanex.h"
#include "platform/core/timing.h"
#include "platform/window/msgbox.h"
#include "tracefile/sorcrc.h"
#include "tracefile/sorfile.h"

namespace {

// A full trace in slot 1, written once; the bytes are the file read back.
struct LargeTrace {
    std::vector<uint8_t> file;
    std::string path;
    LargeTrace() {
        platform::SetTimeScaleForTests(0.0);
        // Answers every message box with OK and prints its text, so a failure in reading or
        // writing shows up on stderr instead of waiting for a click.
        platform::SetMessageBoxHandler([](const platform::MessageBoxCall& call) {
            std::fprintf(stderr, "message: %s\n", call.text.c_str());
            return platform::IDOK;
        });
        InitTraceSlotsForView();
        // The read benchmarks load into theApp.CurrentSlot(), so this choice makes them work on
        // the slot filled here.
        theApp.m_byCurSlot = 1;
        TraceSlot& s = theApp.m_TraceSlot[1];
        s.nPointCount = TRACE_MAX_SAMPLES;
        s.fSamplingRate = 25.0f;
        s.Params.byPulseWidth = 7;
        s.Params.nRange = 1600000;
        s.Params.dRefractiveIndex[0] = 1.4675;
        s.strModel = "RM6100";
        s.Info.strComment = "benchmark trace";
        // A sawtooth that repeats every 1000 points and runs from 5.0 to 5.0 + 999 * 0.025 =
        // 29.975.
        for (int i = 0; i < TRACE_MAX_SAMPLES; ++i) g_TraceSamples[1][i] = 5.0 + (i % 1000) * 0.025;
        s.nEventCount = TRACE_MAX_EVENTS;
        for (int i = 0; i < TRACE_MAX_EVENTS; ++i) {
            TraceEvent& e = s.Events[i];
            e.byType = e.byOrigType = static_cast<uint8_t>(i % 2 + 1);
            // Events lie 300 points apart. The last of 200, i = 199, starts at 59710 and ends at
            // 59722, which fits both uint16_t and the 65,535 points of the trace.
            e.wPoint = static_cast<uint16_t>(300 * i + 10);
            e.wEndPoint = static_cast<uint16_t>(e.wPoint + 12);
            e.fSlope = 0.2f;
            e.fSpliceLoss = 0.05f;
            e.fReflectance = -45.0f;
            e.fTotalLoss = 0.01f * i;
        }
        path = (std::filesystem::temp_directory_path() / "brenvale-bench.sor").string();
        CSorFile sor;
        sor.WriteSorFile(path);
        // A copy is kept because the build and write benchmarks fill g_SorWriteBuffer again, while
        // the CRC and read benchmarks need bytes that stay the same.
        file = g_SorWriteBuffer;
    }
    ~LargeTrace() { std::filesystem::remove(path); }
};

// Built on the first call, so any benchmark can run alone or first under a filter. Callers fetch
// it before their loop to keep the building out of the timing. The file on disk goes when the
// static object is destroyed at exit.
LargeTrace& Trace() {
    static LargeTrace t;
    return t;
}

// The CRC as the reader runs it (the fastest form the processor offers), and
// each other form beside it for the ratio.
void RunCrc(benchmark::State& state, SorCrcForm form) {
    const auto& f = Trace().file;
    // After SkipWithError the loop below runs no iterations, so a form the processor lacks is not
    // called.
    if (!SorCrc16FormAvailable(form)) state.SkipWithError("not on this processor");
    for (auto _ : state)
        benchmark::DoNotOptimize(SorCrc16With(form, f.data(), static_cast<uint32_t>(f.size() - 2)));
    // The last two bytes of the file hold the stored CRC, so they are left out of the calculation
    // and of the byte count.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (f.size() - 2)));
    state.counters["bytes"] = static_cast<double>(f.size() - 2);
}
void BM_SorCrc16(benchmark::State& state) {
    const SorCrcForm form = SorCrc16FastestForm();
    // The label records which form this machine picked, since the figure can only be compared with
    // the other two when that is known.
    state.SetLabel(form == SorCrcForm::Folded512   ? "folded 512"
                   : form == SorCrcForm::Folded128 ? "folded 128"
                                                   : "tables");
    const auto& f = Trace().file;
    for (auto _ : state)
        benchmark::DoNotOptimize(SorCrc16(f.data(), static_cast<uint32_t>(f.size() - 2)));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (f.size() - 2)));
}
BENCHMARK(BM_SorCrc16);
void BM_SorCrc16Folded128(benchmark::State& state) {
    RunCrc(state, SorCrcForm::Folded128);
}
BENCHMARK(BM_SorCrc16Folded128);
void BM_SorCrc16Table(benchmark::State& state) {
    RunCrc(state, SorCrcForm::Table);
}
BENCHMARK(BM_SorCrc16Table);

void BM_ReadSorFromMemory(benchmark::State& state) {
    const auto& f = Trace().file;
    CSorFile sor;
    for (auto _ : state) {
        // The bytes are handed over as already loaded, so this run leaves out the disk access that
        // BM_ReadSorFromDisk includes. The slot is overwritten in each iteration with the trace it
        // was filled from.
        if (!sor.ReadSor({SorLoad::Loaded, f}, "bench.sor", theApp.CurrentSlot(), SorReadMode::View)
                 .Ok())
            state.SkipWithError("read failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.size()));
    state.counters["bytes"] = static_cast<double>(f.size());
}
BENCHMARK(BM_ReadSorFromMemory)->Unit(benchmark::kMicrosecond);

void BM_ReadSorFromDisk(benchmark::State& state) {
    const auto& t = Trace();
    CSorFile sor;
    for (auto _ : state)
        if (!sor.ReadSor(LoadSorFileBytes(t.path), t.path, theApp.CurrentSlot(), SorReadMode::View)
                 .Ok())
            state.SkipWithError("read failed");
}
BENCHMARK(BM_ReadSorFromDisk)->Unit(benchmark::kMicrosecond);

void BM_BuildSor(benchmark::State& state) {
    // Called for its effect alone: it fills the current slot that BuildSorFile turns into bytes.
    Trace();
    CSorFile sor;
    for (auto _ : state) {
        sor.BuildSorFile();
        benchmark::DoNotOptimize(g_SorWriteBuffer.data());
    }
}
BENCHMARK(BM_BuildSor)->Unit(benchmark::kMicrosecond);

void BM_WriteSorToDisk(benchmark::State& state) {
    const auto& t = Trace();
    CSorFile sor;
    for (auto _ : state)
        if (!sor.WriteSorFile(t.path)) state.SkipWithError("write failed");
}
BENCHMARK(BM_WriteSorToDisk)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
