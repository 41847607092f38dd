// The terminal's curve download against the in-process simulated instrument
// on loopback: Send on the announcement of a 255-packet curve (65,280
// points, one round trip per packet) to the trace window redrawn at
// 1600 x 900.
#include "remote/terminal.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "appstate/verdanex.h"
#include "benchprogram.h"
#include "instrumentsim.h"
#include "link/socketinterface.h"

namespace {

BenchProgram* g_program = nullptr;

constexpr int kCurveSumEntry = 10;

void BM_CurveDownload255Packets(benchmark::State& state) {
    otdrsim::InstrumentSim sim;
    sim.Update([](otdrsim::InstrumentState& s) {
        s.terminal.curve.clear();
        for (int i = 0; i < 255 * 256; ++i)
            s.terminal.curve.push_back(30.0f - 0.0004f * i + (i % 11) * 0.01f);
        s.terminal.distance = 2000000;
    });
    if (!sim.Start(0) || !theApp.m_Socket.ConnectTo("127.0.0.1", std::to_string(sim.Port()),
                                                    SOCKET_FAMILY_INET, SOCKET_TYPE_STREAM)) {
        state.SkipWithError("simulator not reachable");
        return;
    }
    CTerminal dlg;
    dlg.Create();
    CWaveView* view = g_program->view;
    for (auto _ : state) {
        const int draws = view->m_gdiScreen.GetDrawCount();
        dlg.SetCurSel(CTerminal::IDC_COMMAND, kCurveSumEntry);
        dlg.OnSend();
        if (view->m_gdiScreen.GetDrawCount() == draws ||
            theApp.m_TraceSlot[0].nPointCount != 65280) {
            state.SkipWithError("download failed");
            break;
        }
    }
    dlg.DestroyWindow();
    theApp.m_Socket.StopComm();
    sim.Stop();
}
BENCHMARK(BM_CurveDownload255Packets)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return RunWithProgram(argc, argv, g_program);
}
