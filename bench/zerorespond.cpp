// The zero-drift table editor against the in-process simulated instrument on
// loopback: Read of a 256-entry table in four packets (list filled and its
// noise lines coloured), Open of a 256-entry table file, and Compare of two
// 256-entry files that differ in every compared field (768 marks).
#include "calibration/zerorespond.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "appstate/verdanex.h"
#include "benchprogram.h"
#include "instrumentsim.h"
#include "link/socketinterface.h"
#include "platform/core/timing.h"
#include "platform/window/filedialog.h"
#include "simstorage.h"

namespace {

// Time-outs are scaled by this, so a lost reply cannot stall the run.
constexpr double kTimeScale = 0.01;

// Fixture with the simulator, the link to it and the answers for the file choosers. The tables for
// Open and Compare are written to dir by WriteTable.
struct Program : BenchProgram {
    otdrsim::InstrumentSim sim{otdrsim::InstrumentState::ForModel("RM6100")};
    bool ok = false;
    std::vector<std::string> answers;

    Program() {
        platform::SetTimeScaleForTests(kTimeScale);
        sim.Update([](otdrsim::InstrumentState& s) {
            s.storage.zeroPackets = 4;
            // Every other noise line above the default upper limit.
            for (size_t e = 0; e < s.storage.zeroEntries.size(); e += 2)
                s.storage.zeroEntries[e].replace(10, 4, "4e20");
        });
        // The simulator is given its table before it starts, and its port is known only after
        // Start. ok stays false if either step fails.
        ok = sim.Start(0) && theApp.m_Socket.ConnectTo("127.0.0.1", std::to_string(sim.Port()),
                                                       SOCKET_FAMILY_INET, SOCKET_TYPE_STREAM);
        platform::SetFileDialogHandler([this](const platform::FileDialogCall&) {
            platform::FileDialogResult r;
            if (answers.empty()) return r;
            r.result = platform::IDOK;
            r.paths.push_back(answers.front());
            // An answer is used up when given, so the benchmarks set answers again in every
            // iteration. With none left, the chooser returns its default result.
            answers.erase(answers.begin());
            return r;
        });
    }
    ~Program() {
        // The handler refers to this object and has to go before it does. The link is closed
        // before the simulator it talks to.
        platform::SetFileDialogHandler(nullptr);
        theApp.m_Socket.StopComm();
        sim.Stop();
        platform::SetTimeScaleForTests(1.0);
    }

    // A 256-entry table file; `shift` changes every compared field.
    std::string WriteTable(const std::string& name, int shift) const {
        const std::string path = dir + "/" + name;
        std::ofstream out(path, std::ios::binary);
        for (int e = 0; e < 256; ++e) {
            char text[256];
            // For e = 255 and shift 0 the fields are 00ff, 01fe and 1255; with shift 1 they are
            // 0100, 01ff and 1256. Three differing fields in 256 entries give the 768 marks. The
            // limits do not depend on shift and stay equal.
            std::snprintf(text, sizeof text,
                          "[ZeroRespond%03x]\r\nListNum=%03d\r\nZeroAPDMin=%04x\r\n"
                          "ZeroAPDMax=%04x\r\nNoiseLine=%04d\r\nNoiseLineUP=16383\r\n"
                          "NoiseLineDOWN=0\r\n",
                          e, e, e + shift, 2 * e + shift, 1000 + e + shift);
            out << text;
        }
        return path;
    }
};

Program* g_program = nullptr;

void BM_ReadFourPackets(benchmark::State& state) {
    if (!g_program->ok) {
        state.SkipWithError("simulator not reachable");
        return;
    }
    CZeroRespond editor;
    editor.Create();
    for (auto _ : state) {
        editor.Click(CZeroRespond::IDC_READ);
        state.PauseTiming();
        // Row 127 is the last one, as the list shows two entries in a row. The count is 128
        // because the constructor raised the noise line of every even entry to 4e20, which is
        // 20000, and that is half of 256.
        if (editor.m_listZero.GetItemText(127, 18) != "01ff" ||
            editor.ItemText(CZeroRespond::IDC_COUNT) != "Total128transfinite")
            state.SkipWithError("the list was not filled");
        state.ResumeTiming();
    }
}
// Real time, because Read waits for the simulator's replies, and that waiting does not count as
// processor time.
BENCHMARK(BM_ReadFourPackets)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenLargeFile(benchmark::State& state) {
    const std::string path = g_program->WriteTable("open.ini", 0);
    CZeroRespond editor;
    editor.Create();
    for (auto _ : state) {
        g_program->answers = {path};
        editor.Click(CZeroRespond::IDC_OPEN);
        state.PauseTiming();
        // 1255 is the noise line of entry 255, 1000 + 255 + 0, so the file was read to its last
        // section.
        if (editor.m_listZero.GetItemText(127, 20) != "1255")
            state.SkipWithError("the list was not filled");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenLargeFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CompareEveryFieldDiffers(benchmark::State& state) {
    const std::string first = g_program->WriteTable("first.ini", 0);
    const std::string second = g_program->WriteTable("second.ini", 1);
    CZeroRespond editor;
    editor.Create();
    for (auto _ : state) {
        // The choosers are answered in this order, the table with shift 0 first and the one with
        // shift 1 second.
        g_program->answers = {first, second};
        editor.Click(CZeroRespond::IDC_COMPARE);
        state.PauseTiming();
        // Compare lists 256 rows, where Open puts the same number of entries into 128. The check
        // is made with the clock stopped.
        if (editor.m_listZero.GetItemCount() != 256 ||
            editor.ItemText(CZeroRespond::IDC_REPORT).empty())
            state.SkipWithError("the files were not compared");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CompareEveryFieldDiffers)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return RunWithProgram(argc, argv, g_program);
}
