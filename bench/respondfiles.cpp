// The response editors' table files in the new layout (90 sections of 45
// keys) against the in-process simulated instrument on loopback (it answers
// the package-count query that Save and Open ask): Save into a new file, Open
// of a file the program has not parsed before, and Compare of two files that
// differ in all 42 compared fields of every row (3,780 marks and report
// entries). The file choosers are answered by the benchmark.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <string>

#include "app/mainfrm.h"
#include "appstate/commandids.h"
#include "appstate/verdanex.h"
#include "benchprogram.h"
#include "calibration/respondnew.h"
#include "calibration/respondtable.h"
#include "core/recorddata.h"
#include "instrumentsim.h"
#include "link/socketinterface.h"
#include "platform/core/profile.h"
#include "platform/core/timing.h"
#include "platform/window/filedialog.h"
#include "traceview/waveview.h"

namespace {

constexpr double kTimeScale = 0.01;

// Fixture shared by this file's benchmarks. The base class is constructed first, so the
// constructor body can already use the view it supplies. The simulator is filled, started and
// connected before the editor is opened, because the editor reads its list from it.
struct Program : BenchProgram {
    otdrsim::InstrumentSim sim{otdrsim::InstrumentState::ForModel("RM6100")};
    std::deque<std::string> answers;
    CRespondNew* editor = nullptr;
    bool ok = false;

    Program() {
        platform::SetTimeScaleForTests(kTimeScale);
        sim.Update([](otdrsim::InstrumentState& s) {
            for (const respond::RowLabels& row : respond::Rows(respond::Layout::New)) {
                int k = 0, l = 0, m = 0;
                double rate = 0;
                RespondRecord rec;
                // The row's labels are turned into codes first, because the simulator's table is
                // keyed by the three code strings in rec joined together, not by the label text.
                respond::RowTextToCodes(respond::Layout::New, row.waveLength, row.range,
                                        row.pulseWidth, &k, &l, &m, &rec, &rate);
                const std::string key = rec.WaveLength + rec.Range + rec.PulseWidth;
                // Behind the key come 32 ones, 18 eights, three groups of 003e8 and a final a. The
                // checks further down rely on this filling: the hexadecimal digits 888 show as
                // 2184 in the list, and the closing a is saved as ClearPulseWidth.
                s.storage.respondRows[key] =
                    key + std::string(32, '1') + std::string(18, '8') + "003e8003e8003e8" + "a";
            }
            s.storage.zeroPackets = 4;
        });
        // Each chooser takes the next path from the front of the queue. With the queue empty, the
        // default result goes back without IDOK or a path.
        platform::SetFileDialogHandler([this](const platform::FileDialogCall&) {
            platform::FileDialogResult r;
            if (answers.empty()) return r;
            r.result = platform::IDOK;
            r.paths = {answers.front()};
            answers.pop_front();
            return r;
        });
        // Port 0 leaves the choice of port to the system, so the number has to be asked of sim
        // after Start. The && keeps the connection from being tried when Start has failed.
        ok = sim.Start(0) && theApp.m_Socket.ConnectTo("127.0.0.1", std::to_string(sim.Port()),
                                                       SOCKET_FAMILY_INET, SOCKET_TYPE_STREAM);
        if (!ok) return;
        theApp.m_pMainWnd->RouteCommand(ID_RESPOND_NEW);
        editor = view->m_pRespondNew;
        // Row 89, column 44 is the last cell of a list of 90 rows and 45 columns, so text there
        // shows that the read reached its end.
        ok = editor && !editor->m_List.GetItemText(89, 44).empty();
    }
    // The dialog handler holds this and must not outlive the object. The time scale is global to
    // the process and goes back to 1.0.
    ~Program() {
        platform::SetFileDialogHandler(nullptr);
        theApp.m_Socket.StopComm();
        sim.Stop();
        platform::SetTimeScaleForTests(1.0);
    }

    std::string Path(const std::string& name) const { return dir + "/" + name; }
    // Replaces whatever is left in the queue, so a path not consumed earlier cannot answer this
    // command. For Compare the order of files is the order in which the choosers receive them.
    void Click(int id, std::initializer_list<std::string> files) {
        answers.assign(files.begin(), files.end());
        editor->Click(id);
    }
    // Gives path a new inode with the same bytes, so the next reader parses
    // it afresh as a file it has never seen.
    static void Renew(const std::string& path) {
        const std::string fresh = path + ".new";
        std::FILE* in = std::fopen(path.c_str(), "rb");
        std::FILE* out = std::fopen(fresh.c_str(), "wb");
        char buf[65536];
        size_t n = 0;
        while (in && out && (n = std::fread(buf, 1, sizeof buf, in)) > 0)
            std::fwrite(buf, 1, n, out);
        // Both streams are closed before the rename, so that the buffered bytes are in the copy
        // when it takes over the old name.
        if (in) std::fclose(in);
        if (out) std::fclose(out);
        std::rename(fresh.c_str(), path.c_str());
    }
};

Program* g_program = nullptr;

bool Ready(benchmark::State& state) {
    if (g_program && g_program->ok) return true;
    state.SkipWithError("the editor could not read the simulated instrument");
    return false;
}

void BM_SaveNewLayout(benchmark::State& state) {
    if (!Ready(state)) return;
    const std::string path = g_program->Path("save.ini");
    for (auto _ : state) {
        state.PauseTiming();
        // Removed with the clock stopped, so each timed Save creates its file instead of updating
        // the previous one.
        std::remove(path.c_str());
        state.ResumeTiming();
        g_program->Click(respondeditor::IDC_SAVE, {path});
    }
    // Section numbers are hexadecimal: 59 is 89, the last of the rows 0 to 89. A missing key gives
    // the empty default and so fails the comparison too.
    if (platform::GetPrivateProfileString("Respond59", "ClearPulseWidth", "", path) != "a")
        state.SkipWithError("the last section was not written");
}
BENCHMARK(BM_SaveNewLayout)->Unit(benchmark::kMillisecond);

void BM_OpenNewLayout(benchmark::State& state) {
    if (!Ready(state)) return;
    const std::string path = g_program->Path("open.ini");
    g_program->Click(respondeditor::IDC_SAVE, {path});
    for (auto _ : state) {
        state.PauseTiming();
        Program::Renew(path);
        // Blanks a cell of the last row, so the check after the loop can only pass if the last
        // Open filled it again.
        g_program->editor->m_List.SetItemText(89, 35, "");
        state.ResumeTiming();
        g_program->Click(respondeditor::IDC_OPEN, {path});
    }
    if (g_program->editor->m_List.GetItemText(89, 35) != "2184")
        state.SkipWithError("the last row was not filled");
}
BENCHMARK(BM_OpenNewLayout)->Unit(benchmark::kMillisecond);

// Two files of which the second differs from the first in every compared
// field of every row.
void WriteDifferentFiles(const std::string& a, const std::string& b) {
    CRecordData store;
    platform::ProfileBatch batchA(store.TableFile(a));
    platform::ProfileBatch batchB(store.TableFile(b));
    for (int r = 0; r < respond::RowCount(respond::Layout::New); ++r) {
        RespondRecord first, second;
        // Starting at 3 leaves the first three fields as constructed in both records. The others
        // get 0 in one file and 1 in the other.
        for (int f = 3; f < RespondRecord::FIELD_COUNT; ++f) {
            first.Field(f) = "0";
            second.Field(f) = "1";
        }
        store.WriteRespond(first, r, a);
        store.WriteRespond(second, r, b);
    }
    batchA.Commit();
    batchB.Commit();
}

void BM_CompareNewLayoutEveryFieldDiffers(benchmark::State& state) {
    if (!Ready(state)) return;
    const std::string a = g_program->Path("a.ini"), b = g_program->Path("b.ini");
    WriteDifferentFiles(a, b);
    for (auto _ : state) {
        state.PauseTiming();
        Program::Renew(a);
        Program::Renew(b);
        state.ResumeTiming();
        g_program->Click(respondeditor::IDC_COMPARE, {a, b});
    }
    const std::string report = g_program->editor->ItemText(respondeditor::IDC_COMPARE_REPORT);
    size_t entries = 0;
    for (size_t at = report.find("differ"); at != std::string::npos;
         at = report.find("differ", at + 1))
        ++entries;
    // 3780 is 90 rows times 42 fields, and 180 is two list rows for each of the 90. The check sees
    // the result of the last iteration.
    if (entries != 3780 || g_program->editor->m_List.GetItemCount() != 180)
        state.SkipWithError("the comparison did not report every field");
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_CompareNewLayoutEveryFieldDiffers)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunWithProgram(argc, argv, g_program);
}
