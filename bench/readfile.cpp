// The file-transfer dialog against the in-process simulated instrument on
// loopback, with the pauses scaled to nothing: listing folders of files into
// the tree (per item, so a tree that slows down as it grows shows), and
// receiving a 1 MB file through the dialog and the save chooser.
#include "remote/readfile.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "appstate/verdanex.h"
#include "controls/checkstate.h"
#include "instrumentsim.h"
#include "link/socketinterface.h"
#include "platform/core/timing.h"
#include "platform/window/filedialog.h"
#include "platform/window/msgbox.h"

namespace {

// Time-outs and pauses are scaled by this, so a lost reply cannot stall the
// run: the 5000 ms time-outs become 50 ms, the 1000 ms pause after a folder
// selection 10 ms (taken off the figures, which count the pauses as nothing)
// and the 10 ms pause after a block nothing.
constexpr double kTimeScale = 0.01;

// Runs f and reports its time without the scaled pauses it took.
template <class F>
void TimeWithoutPauses(benchmark::State& state, int folderPauses, F f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() -
        folderPauses * platform::ScaledMs(1000) / 1000.0;
    state.SetIterationTime(std::max(seconds, 0.0));
}

struct ReadFileBench {
    ReadFileBench(int folders, int files, size_t fileBytes) {
        platform::SetTimeScaleForTests(kTimeScale);
        platform::SetMessageBoxHandler([this](const platform::MessageBoxCall&) {
            ++messages;
            return platform::IDOK;
        });
        sim.Update([&](otdrsim::InstrumentState& s) {
            s.storage.zeroPackets = 1;
            s.storage.files.folders.clear();
            for (int f = 0; f < folders; ++f) {
                otdrsim::SimFolder folder{"/DATA/F" + std::to_string(f), {}};
                for (int i = 0; i < files; ++i) {
                    char name[32];
                    std::snprintf(name, sizeof name, "T%05d.SOR", i);
                    folder.files.push_back({name, i == 0 ? otdrsim::FileBytes(fileBytes, 1) : ""});
                }
                s.storage.files.folders.push_back(std::move(folder));
            }
        });
        ok = sim.Start(0) && theApp.m_Socket.ConnectTo("127.0.0.1", std::to_string(sim.Port()),
                                                       SOCKET_FAMILY_INET, SOCKET_TYPE_STREAM);
        if (ok) ok = dlg.Create();
        messages = 0;
    }
    ~ReadFileBench() {
        dlg.DestroyWindow();
        theApp.m_Socket.StopComm();
        sim.Stop();
        platform::SetMessageBoxHandler({});
        platform::SetTimeScaleForTests(1.0);
    }
    otdrsim::InstrumentSim sim;
    CReadFile dlg;
    int messages = 0;
    bool ok = false;
};

void BM_ListFolders(benchmark::State& state) {
    const int folders = static_cast<int>(state.range(0));
    const int files = 200;
    ReadFileBench bench(folders, files, 10);
    if (!bench.ok) {
        state.SkipWithError("simulator not reachable");
        return;
    }
    for (auto _ : state) {
        TimeWithoutPauses(state, folders, [&] { bench.dlg.OnReadFileList(); });
        // root, memory, DATA, the folders and their files
        if (bench.messages || bench.dlg.m_tree.GetCount() != 3 + folders * (1 + files)) {
            state.SkipWithError(("listing failed: " + std::to_string(bench.messages) +
                                 " messages, " + std::to_string(bench.dlg.m_tree.GetCount()) +
                                 " items")
                                    .c_str());
            break;
        }
    }
    state.counters["items"] = folders * (1 + files);
    state.counters["per_item"] = benchmark::Counter(
        static_cast<double>(folders * (1 + files)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ListFolders)
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

void BM_Receive1MB(benchmark::State& state) {
    const size_t bytes = 1024 * 1024;
    ReadFileBench bench(1, 1, bytes);
    if (!bench.ok) {
        state.SkipWithError("simulator not reachable");
        return;
    }
    const std::string path =
        (std::filesystem::temp_directory_path() / "brenvale-bench-received.sor").string();
    platform::SetFileDialogHandler([&](const platform::FileDialogCall&) {
        platform::FileDialogResult r;
        r.result = platform::IDOK;
        r.paths = {path};
        return r;
    });
    bench.dlg.OnReadFileList();
    platform::HTREEITEM file = bench.dlg.m_tree.GetChildItem(
        bench.dlg.m_tree.GetChildItem(bench.dlg.m_tree.GetChildItem(bench.dlg.m_hMemoryItem)));
    bench.dlg.m_tree.SetCheckState(file, controls::StateFromIndex(controls::kChecked),
                                   controls::kStateImageMask, true);
    for (auto _ : state) {
        std::filesystem::remove(path);
        TimeWithoutPauses(state, 1, [&] { bench.dlg.OnReadFileContent(); });
        std::error_code ec;
        if (bench.messages || std::filesystem::file_size(path, ec) != bytes) {
            state.SkipWithError("receiving failed");
            break;
        }
    }
    platform::SetFileDialogHandler({});
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_Receive1MB)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
