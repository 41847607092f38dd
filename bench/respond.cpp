// The response table editors against the in-process simulated instrument on
// loopback: opening the new-layout editor from its command (handshake,
// sampling parameters, package count and 90 row reads, 90 rows of 45 columns
// filled and fitted), and a "Tran" of the new layout with its read-back, the
// two-second pause left out of the figure.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "app/mainfrm.h"
#include "appstate/commandids.h"
#include "appstate/verdanex.h"
#include "benchprogram.h"
#include "calibration/respondnew.h"
#include "calibration/respondtable.h"
#include "instrumentsim.h"
#include "link/socketinterface.h"
#include "platform/core/timing.h"
#include "traceview/waveview.h"

namespace {

// Time-outs and the pause are scaled by this, so a lost reply cannot stall
// the run; the scaled pause is taken off the "Tran" figure.
constexpr double kTimeScale = 0.01;
constexpr double kScaledPauseSeconds = 2.0 * kTimeScale;

struct Program : BenchProgram {
    otdrsim::InstrumentSim sim{otdrsim::InstrumentState::ForModel("RM6100")};
    bool ok = false;

    Program() {
        platform::SetTimeScaleForTests(kTimeScale);
        // Rows whose every choice is in its list, so that "Tran" sends them.
        sim.Update([](otdrsim::InstrumentState& s) {
            for (const respond::RowLabels& row : respond::Rows(respond::Layout::New)) {
                int k = 0, l = 0, m = 0;
                double rate = 0;
                RespondRecord rec;
                respond::RowTextToCodes(respond::Layout::New, row.waveLength, row.range,
                                        row.pulseWidth, &k, &l, &m, &rec, &rate);
                const std::string key = rec.WaveLength + rec.Range + rec.PulseWidth;
                s.storage.respondRows[key] =
                    key + std::string(32, '1') + std::string(18, '8') + "003e8003e8003e8" + "a";
            }
        });
        ok = sim.Start(0) && theApp.m_Socket.ConnectTo("127.0.0.1", std::to_string(sim.Port()),
                                                       SOCKET_FAMILY_INET, SOCKET_TYPE_STREAM);
    }
    ~Program() {
        theApp.m_Socket.StopComm();
        sim.Stop();
        platform::SetTimeScaleForTests(1.0);
    }

    // Drops the editors opened so far, so that the runs do not pile them up.
    void DropEditors() {
        view->m_pRespondNew = nullptr;
        view->m_pRespond = nullptr;
        view->m_editors.Clear();
    }
};

Program* g_program = nullptr;

void BM_OpenNewLayoutEditor(benchmark::State& state) {
    if (!g_program->ok) {
        state.SkipWithError("simulator not reachable");
        return;
    }
    for (auto _ : state) {
        theApp.m_pMainWnd->RouteCommand(ID_RESPOND_NEW);
        state.PauseTiming();
        if (!g_program->view->m_pRespondNew ||
            g_program->view->m_pRespondNew->m_List.GetItemText(89, 44).empty())
            state.SkipWithError("the list was not filled");
        g_program->DropEditors();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenNewLayoutEditor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TranNewLayout(benchmark::State& state) {
    if (!g_program->ok) {
        state.SkipWithError("simulator not reachable");
        return;
    }
    theApp.m_pMainWnd->RouteCommand(ID_RESPOND_NEW);
    CRespondNew* editor = g_program->view->m_pRespondNew;
    const size_t before = g_program->sim.RequestCount();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        editor->Click(2001);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count() - kScaledPauseSeconds);
    }
    // 2 + 90 writes, then 3 + 90 reads per "Tran".
    if (g_program->sim.RequestCount() - before != 185 * static_cast<size_t>(state.iterations()))
        state.SkipWithError("not every row went out and came back");
    g_program->DropEditors();
}
BENCHMARK(BM_TranNewLayout)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    return RunWithProgram(argc, argv, g_program);
}
