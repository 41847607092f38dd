// The screen capture against the in-process simulated instrument on
// loopback: a whole 640 x 480 capture (600 packet round trips, reordering,
// conversion and display in the dialog), and writing it as a 16-bit BMP file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <string>

#include "appstate/verdanex.h"
#include "instrumentsim.h"
#include "link/socketinterface.h"
#include "platform/window/msgbox.h"
#include "remote/screenprinting.h"

namespace {

// Fixture built anew by each benchmark that needs it. When a step of the constructor fails, ok
// stays false, the caller skips its run, and the destructor still closes what was opened.
struct ScreenBench {
    ScreenBench() : sim(otdrsim::InstrumentState::ForModel("RM6100")) {
        // Message boxes are answered at once, so none can hold up the run waiting for a user.
        platform::SetMessageBoxHandler(
            [](const platform::MessageBoxCall&) { return platform::IDOK; });
        sim.Update([](otdrsim::InstrumentState& s) {
            s.storage.screen.image = otdrsim::ScreenPattern(640, 480, 2);
        });
        // The dialog is created only once the link stands, and ok then takes the result of Create.
        ok = sim.Start(0) && theApp.m_Socket.ConnectTo("127.0.0.1", std::to_string(sim.Port()),
                                                       SOCKET_FAMILY_INET, SOCKET_TYPE_STREAM);
        if (ok) ok = dlg.Create();
    }
    ~ScreenBench() {
        dlg.DestroyWindow();
        theApp.m_Socket.StopComm();
        sim.Stop();
    }
    otdrsim::InstrumentSim sim;
    CScreenPrinting dlg;
    bool ok = false;
};

void BM_Capture640x480(benchmark::State& state) {
    ScreenBench bench;
    if (!bench.ok) {
        state.SkipWithError("simulator not reachable");
        return;
    }
    for (auto _ : state) {
        bench.dlg.OnCapture();
        if (bench.dlg.m_stcPicture.GetBitmap().GetSize().cx != 640) {
            state.SkipWithError("capture failed");
            break;
        }
        // Clears the picture, so the width check of the next iteration cannot be satisfied by this
        // capture.
        bench.dlg.m_stcPicture.SetBitmap({});
    }
}
// Real time is used because the capture spends part of its time waiting for replies over the
// socket, which processor time would leave out.
BENCHMARK(BM_Capture640x480)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Save640x480(benchmark::State& state) {
    ScreenBench bench;
    if (!bench.ok) {
        state.SkipWithError("simulator not reachable");
        return;
    }
    // One capture outside the loop supplies the bitmap, so the timed part is the file writing
    // alone, over the same path each time.
    bench.dlg.OnCapture();
    const platform::CBitmap bitmap = bench.dlg.m_stcPicture.GetBitmap();
    const std::string path =
        (std::filesystem::temp_directory_path() / "brenvale-bench-screen.bmp").string();
    for (auto _ : state) {
        if (bench.dlg.SaveBitmapFile(bitmap, path, bench.dlg.m_nCaptureMode) != 1) {
            state.SkipWithError("save failed");
            break;
        }
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_Save640x480)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The last argument 0 keeps a platform already chosen in the environment. The variable has to
    // be set before QApplication is constructed, which is when Qt picks its platform plugin.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
