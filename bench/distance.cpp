// The distance-error editors against the in-process simulated instrument on
// loopback: opening the plain editor on a 63-entry table (probe and read,
// 63 rows filled and fitted) and opening the packet editor (packet count and
// four packets, 120 rows filled).
#include "calibration/distance.h"

#include <benchmark/benchmark.h>

#include <string>

#include "app/mainfrm.h"
#include "appstate/commandids.h"
#include "appstate/verdanex.h"
#include "benchprogram.h"
#include "calibration/distancesk7710.h"
#include "instrumentsim.h"
#include "link/socketinterface.h"
#include "platform/core/timing.h"
#include "simstorage.h"
#include "traceview/waveview.h"

namespace {

// Time-outs are scaled by this, so a lost reply cannot stall the run.
constexpr double kTimeScale = 0.01;

struct Program : BenchProgram {
    otdrsim::InstrumentSim sim{otdrsim::InstrumentState::ForModel("SK7710")};
    bool ok = false;

    Program() {
        platform::SetTimeScaleForTests(kTimeScale);
        sim.Update([](otdrsim::InstrumentState& s) {
            s.storage.distanceBlock = otdrsim::DistanceLayoutBlock(63);
            s.storage.distancePackets = otdrsim::DistancePacketTable();
            s.storage.distancePackCount = 4;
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
        view->m_pDistance = nullptr;
        view->m_pDistanceSK7710 = nullptr;
        view->m_editors.Clear();
    }
};

Program* g_program = nullptr;

void BM_OpenPlainEditorOn63Entries(benchmark::State& state) {
    if (!g_program->ok) {
        state.SkipWithError("simulator not reachable");
        return;
    }
    theApp.CurrentSlot().strModel = "RM6100";
    for (auto _ : state) {
        theApp.m_pMainWnd->RouteCommand(ID_DISTANCE);
        state.PauseTiming();
        CDistance* editor = g_program->view->m_pDistance;
        if (!editor || editor->m_listDistance.GetItemCount() != 63 ||
            editor->m_listDistance.GetItemText(0, 4) != "57")
            state.SkipWithError("the list was not filled");
        g_program->DropEditors();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPlainEditorOn63Entries)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenPacketEditor(benchmark::State& state) {
    if (!g_program->ok) {
        state.SkipWithError("simulator not reachable");
        return;
    }
    theApp.CurrentSlot().strModel = "SK7710";
    for (auto _ : state) {
        theApp.m_pMainWnd->RouteCommand(ID_DISTANCE);
        state.PauseTiming();
        CDistanceSK7710* editor = g_program->view->m_pDistanceSK7710;
        if (!editor || editor->m_listDistance.GetItemText(119, 9) != "239")
            state.SkipWithError("the list was not filled");
        g_program->DropEditors();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPacketEditor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return RunWithProgram(argc, argv, g_program);
}
