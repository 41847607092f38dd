// The trace window's main road: opening a 65,535-point SOR file and drawing
// it at 1600 x 900 (screen plot and report picture), and switching between
// two open traces.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <string>

#include "app/verdanex.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/winapp.h"
#include "tracefile/sorfile.h"
#include "traceview/wavetexts.h"
#include "traceview/waveview.h"

namespace {

constexpr int kPoints = 65535;

// Writes a full-length trace with 30 events through the scratch slot.
void WriteTrace(const std::string& path, double level) {
    TraceSlot& s = theApp.m_TraceSlot[6];
    s = TraceSlot{};
    s.nPointCount = kPoints;
    s.fSamplingRate = 50.0f;
    s.Params.nSampleStep = 1;
    s.Params.byWavelength = 0;
    s.Params.byPulseWidth = 7;
    s.Params.byRange = 5;
    s.Params.dRefractiveIndex = {1.4675, 1.4680, 1.4685};
    s.Params.fDistanceFactor = 1.0f;
    for (int i = 0; i < kPoints; ++i)
        g_TraceSamples[6][i] = level + i * 0.0004 + ((i * 7919) % 13) * 0.01;
    for (int e = 0; e < 30; ++e) {
        TraceEvent& ev = s.Events[e];
        ev.wPoint = static_cast<uint16_t>(1000 + e * 2000);
        ev.byType = e == 29 ? 3 : (e % 2 ? 1 : 2);
        ev.fSpliceLoss = 0.1f;
        ev.fSlope = 0.2f;
        ev.fTotalLoss = 0.3f * (e + 1);
        ev.bShown = 1;
    }
    s.nEventCount = 30;
    const uint8_t cur = theApp.m_byCurSlot;
    theApp.m_byCurSlot = 6;
    CSorFile writer;
    writer.WriteSorFile(path);
    theApp.m_byCurSlot = cur;
    s = TraceSlot{};
}

struct Program {
    std::string dir;
    std::unique_ptr<platform::CWinApp> gui;
    CWaveView* view = nullptr;
    std::string fileA, fileB;

    Program() {
        char tmpl[] = "/tmp/brenvale-bench-XXXXXX";
        dir = mkdtemp(tmpl);
        platform::SetProgramPathForTests(dir + "/Brenvale");
        platform::SetMessageBoxHandler(
            [](const platform::MessageBoxCall&) { return platform::IDOK; });
        gui = std::make_unique<platform::CWinApp>();
        theApp.InitInstance();
        view = theApp.m_pWaveView;
        // A 1600 x 900 plot.
        const platform::Rect p = view->ItemRect(IDC_WAVE_PLOT);
        view->MoveItem(IDC_WAVE_PLOT, {p.left, p.top, p.left + 1600, p.top + 900});
        view->InitScreenGdi();
        fileA = dir + "/a.sor";
        fileB = dir + "/b.sor";
        WriteTrace(fileA, 5.0);
        WriteTrace(fileB, 15.0);
    }
    ~Program() {
        gui.reset();
        std::filesystem::remove_all(dir);
    }
};

Program* g_program = nullptr;

void BM_OpenAndRedraw(benchmark::State& state) {
    CWaveView& view = *g_program->view;
    for (auto _ : state) {
        view.OpenSorFile(g_program->fileA);
        state.PauseTiming();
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
        entry ^= 1;
    }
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
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    Program program;
    g_program = &program;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
