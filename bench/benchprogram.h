#pragma once
// The program started for a benchmark of its windows: a temporary program
// folder, every message answered with OK, and a 1600 x 900 trace plot.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/paths.h"
#include "platform/shell/winapp.h"
#include "platform/window/msgbox.h"
#include "support/sortestfile.h"
#include "support/startedprogram.h"
#include "traceview/waveview.h"

struct BenchProgram {
    std::string dir;
    std::unique_ptr<platform::CWinApp> gui;
    CWaveView* view = nullptr;

    BenchProgram() {
        char tmpl[] = "/tmp/brenvale-bench-XXXXXX";
        dir = mkdtemp(tmpl);
        platform::SetProgramPathForTests(dir + "/Brenvale");
        platform::SetMessageBoxHandler(
            [](const platform::MessageBoxCall&) { return platform::IDOK; });
        StartProgram(gui);
        view = theApp.m_pWaveView;
        const platform::Rect p = view->ItemRect(IDC_WAVE_PLOT);
        view->MoveItem(IDC_WAVE_PLOT, {p.left, p.top, p.left + 1600, p.top + 900});
        view->InitScreenGdi();
    }
    ~BenchProgram() {
        gui.reset();
        std::filesystem::remove_all(dir);
    }
    BenchProgram(const BenchProgram&) = delete;
    BenchProgram& operator=(const BenchProgram&) = delete;
};

// Writes a full-length trace (65,535 points, a little noise) with 30 events,
// starting at level dB and changing by slope dB per sample.
inline void WriteBenchTrace(const std::string& path, double level, double slope) {
    TestTrace t;
    t.points = 65535;
    t.byRange = 5;
    t.shape = [level, slope](int i) { return level + i * slope + ((i * 7919) % 13) * 0.01; };
    for (int e = 0; e < 30; ++e) t.eventPoints.push_back(1000 + e * 2000);
    WriteTestSor(path, t);
}

// Runs the benchmarks asked on the command line on the offscreen platform,
// with the program set up as P; program points at it while they run.
template <class P>
int RunWithProgram(int argc, char** argv, P*& program) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    P started;
    program = &started;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    program = nullptr;
    return 0;
}
