// The trace window's main road: opening a 65,535-point SOR file and drawing
// it at 1600 x 900 (screen plot and report picture), and switching between
// two open traces.
#include <benchmark/benchmark.h>

#include <string>

#include "appstate/verdanex.h"
#include "benchprogram.h"
#include "traceview/wavetexts.h"
#include "traceview/waveview.h"

namespace {

// The file names can use dir in their initialisers because the base class is constructed before
// them. The two traces differ in their second argument, 5.0 against 15.0.
struct Program : BenchProgram {
    std::string fileA = dir + "/a.sor";
    std::string fileB = dir + "/b.sor";

    Program() {
        WriteBenchTrace(fileA, 5.0, 0.0004);
        WriteBenchTrace(fileB, 15.0, 0.0004);
    }
};

Program* g_program = nullptr;

void BM_OpenAndRedraw(benchmark::State& state) {
    CWaveView& view = *g_program->view;
    for (auto _ : state) {
        view.OpenSorFile(g_program->fileA);
        state.PauseTiming();
        // The trace is deleted with the clock stopped, so that open traces do not pile up and each
        // open starts from the same state.
        view.DeleteCurrentTrace();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenAndRedraw)->Unit(benchmark::kMillisecond);

void BM_SwitchTraces(benchmark::State& state) {
    CWaveView& view = *g_program->view;
    view.OpenSorFile(g_program->fileA);
    view.OpenSorFile(g_program->fileB);
    int entry = 0;
    for (auto _ : state) {
        view.ChooseItem(IDC_WAVE_TRACE_LIST, entry);
        // Flips between 0 and 1, so every iteration after the first chooses the trace that is not
        // current.
        entry ^= 1;
    }
    // One deletion for each file opened above, so that the next benchmark does not inherit these
    // traces.
    view.DeleteCurrentTrace();
    view.DeleteCurrentTrace();
}
BENCHMARK(BM_SwitchTraces)->Unit(benchmark::kMillisecond);

void BM_RedrawAfterSwitch(benchmark::State& state) {
    CWaveView& view = *g_program->view;
    view.OpenSorFile(g_program->fileA);
    view.OpenSorFile(g_program->fileB);
    int entry = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Sets the slot directly instead of through the list, which keeps the handling of the
        // choice out of the measurement. Entry 0 stands for slot 1 and entry 1 for slot 2.
        theApp.m_byCurSlot = static_cast<uint8_t>(entry + 1);
        entry ^= 1;
        state.ResumeTiming();
        view.DrawScreenWave();
        view.DrawReportWave(1, 0);
    }
    view.DeleteCurrentTrace();
    view.DeleteCurrentTrace();
}
BENCHMARK(BM_RedrawAfterSwitch)->Unit(benchmark::kMillisecond);

void BM_ScreenOnly(benchmark::State& state) {
    CWaveView& view = *g_program->view;
    view.OpenSorFile(g_program->fileA);
    view.OpenSorFile(g_program->fileB);
    // The current trace stays the same here, so this is the cost of the screen plot without the
    // switch or the report picture.
    for (auto _ : state) view.DrawScreenWave();
    view.DeleteCurrentTrace();
    view.DeleteCurrentTrace();
}
BENCHMARK(BM_ScreenOnly)->Unit(benchmark::kMillisecond);
void BM_DisplayCopy(benchmark::State& state) {
    for (auto _ : state)
        wavetext::BuildDisplayCopy(theApp.m_TraceSlot[1], 1, g_TraceSamples, g_TraceDisplay);
}
BENCHMARK(BM_DisplayCopy)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
    return RunWithProgram(argc, argv, g_program);
}
