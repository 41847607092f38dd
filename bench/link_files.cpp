// Downloading a 1 MB instrument file block by block from the in-process
// simulated instrument on loopback, as the file transfer does: select the
// folder, read the size, then every 1,024-byte block.
//
// BM_DownloadFile/0 leaves out the transfer's pauses (1000 ms after the
// folder selection, 10 ms after each block) to show what the link itself
// carries; BM_DownloadFile/1 keeps them at their real length.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "appstate/verdanex.h"
#include "instrumentsim.h"
#include "link/otdrcommand.h"
#include "link/socketinterface.h"
#include "plainpingpong.h"
#include "platform/core/timing.h"

namespace {

constexpr size_t FILE_BYTES = 1 << 20;
constexpr int SELECT_PAUSE_MS = 1000;
constexpr int BLOCK_PAUSE_MS = 10;
const std::string FOLDER = "/mnt/sdcard/BIG";
const std::string NAME = "BIG00001.SOR";

struct Connected {
    Connected() : sim(otdrsim::InstrumentState::ForModel("SK7710", 1000)) {
        sim.Update([](otdrsim::InstrumentState& s) {
            s.storage.files.folders.push_back(
                {FOLDER, {{NAME, otdrsim::FileBytes(FILE_BYTES, 42)}}});
        });
        ok = sim.Start(0) && theApp.m_Socket.ConnectTo("127.0.0.1", std::to_string(sim.Port()),
                                                       SOCKET_FAMILY_INET, SOCKET_TYPE_STREAM);
    }
    ~Connected() {
        theApp.m_Socket.StopComm();
        sim.Stop();
    }
    otdrsim::InstrumentSim sim;
    bool ok = false;
};

// One download into bytes (kept between runs, so that only the link is
// measured); false on a failure.
bool Download(bool pauses, std::vector<uint8_t>& bytes) {
    COTDRCommand& command = theApp.m_Command;
    if (command.SendFilePath(0, 3, FOLDER) != 1) return false;
    if (pauses) platform::Sleep(SELECT_PAUSE_MS);
    long size = 0;
    int blocks = 0;
    if (command.ReadFileSize(0, NAME, &size, &blocks) != 1) return false;
    bytes.resize(static_cast<size_t>(blocks) * COTDRCommand::FILE_BLOCK_BYTES);
    for (int b = 0; b < blocks; ++b) {
        uint8_t* block = bytes.data() + static_cast<size_t>(b) * COTDRCommand::FILE_BLOCK_BYTES;
        if (command.ReadFileContent(0, NAME, b, block) != 1) return false;
        if (pauses) platform::Sleep(BLOCK_PAUSE_MS);
    }
    bytes.resize(static_cast<size_t>(size));
    return true;
}

void BM_DownloadFile(benchmark::State& state) {
    const bool pauses = state.range(0) != 0;
    Connected link;
    if (!link.ok) {
        state.SkipWithError("simulator not reachable");
        return;
    }
    const std::string expected = otdrsim::FileBytes(FILE_BYTES, 42);
    std::vector<uint8_t> bytes;
    bool ok = true;
    for (auto _ : state) {
        ok = Download(pauses, bytes) && ok;
        // The simulator logs every request for the tests; left to grow over
        // thousands of downloads, the log would be measured with the link.
        state.PauseTiming();
        link.sim.ClearRequests();
        state.ResumeTiming();
    }
    // Checked once, after the timed runs: the last download arrived whole.
    if (!ok || std::string(bytes.begin(), bytes.end()) != expected) {
        state.SkipWithError("download failed or differs");
        return;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(FILE_BYTES));
    state.counters["blocks"] = static_cast<double>(FILE_BYTES / COTDRCommand::FILE_BLOCK_BYTES);
    // What the pauses alone add to each megabyte.
    state.counters["pause_s_per_MB"] =
        pauses ? (SELECT_PAUSE_MS + BLOCK_PAUSE_MS * (FILE_BYTES / 1024.0)) / 1000.0 : 0.0;
}
BENCHMARK(BM_DownloadFile)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownloadFile)->Arg(1)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The floor of BM_DownloadFile/0: as many plain blocking round trips as the
// download makes (the folder, the size, 1,024 blocks), each with the bytes of
// a block exchange: a 41-byte request ("2040FILE:RFILecontent?", location,
// name, block number, NUL, CR, LF) and its 1,062-byte reply.
void BM_DownloadFloor(benchmark::State& state) {
    const size_t request = std::string("2040FILE:RFILecontent?").size() + 1 + NAME.size() + 3 + 3;
    const size_t reply = request - 3 + COTDRCommand::FILE_BLOCK_BYTES;
    const int exchanges = 2 + static_cast<int>(FILE_BYTES / COTDRCommand::FILE_BLOCK_BYTES);
    benchpp::PlainPingPong peer(request, reply);
    if (!peer.ok()) {
        state.SkipWithError("loopback not reachable");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < exchanges; ++i) {
            if (!peer.RoundTrip()) {
                state.SkipWithError("round trip failed");
                return;
            }
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(FILE_BYTES));
}
BENCHMARK(BM_DownloadFloor)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
