// The Print command of a one-page report (the trace and its condition box)
// on a printer of a print server that keeps a long job history, against the
// same page printed into a 300-dpi PDF file.
//
// The printer is a queue of a private print server that this program starts
// in a temporary folder (cupsd and lpadmin, packages cups-daemon and
// cups-client, as root or as a user who may run them), reached through a
// socket in that folder alone. Its device is /dev/null, and it keeps every
// job: before each run of BM_PrintOnQueue/N the server holds at least N
// finished jobs. Without cupsd only BM_PlainPage runs.
#include <benchmark/benchmark.h>
#include <cups/cups.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "appstate/verdanex.h"
#include "benchprogram.h"
#include "platform/core/timing.h"
#include "platform/print/printjob.h"
#include "platform/print/printsettings.h"
#include "support/privatecups.h"
#include "traceview/waveview.h"

namespace {

constexpr char kQueue[] = "bench";

// The private print server with its queue, which keeps every job it took.
class PrintServer {
public:
    PrintServer() { up_ = server_.Up() && server_.AddQueue(kQueue, "file:///dev/null"); }

    bool Up() const { return up_; }
    const std::string& Error() const { return server_.Error(); }
    // Sends jobs until the server has been sent n, and waits until it has
    // finished them, so that its work on them is not timed.
    void KeepAtLeast(int n) {
        const std::string job = server_.Dir() + "/job.txt";
        privatecups::WriteWhole(job, "a job of the history\n");
        for (; sent_ < n; ++sent_) cupsPrintFile(kQueue, job.c_str(), "history", 0, nullptr);
        server_.WaitIdle(std::chrono::minutes(10));
    }

private:
    privatecups::PrintServer server_;
    bool up_ = false;
    int sent_ = 0;
};

struct Program : BenchProgram {
    std::string file = dir + "/a.sor";
    PrintServer server;
    Program() {
        WriteBenchTrace(file, 5.0, 0.0004);
        view->OpenSorFile(file);
        view->m_dlgReportHead.m_nPrintRange = CReportHead::kRangeTrace;
        platform::SetTimeScaleForTests(0.0);
        if (!server.Up())
            std::fprintf(stderr, "no private print server (%s): BM_PlainPage alone\n",
                         server.Error().c_str());
    }
};

Program* g_program = nullptr;

// The Print command with the printer dialog answered: into pdf, or without
// one on the printer of the application's settings.
void PrintCommand(benchmark::State& state, const std::string& pdf) {
    CWaveView& view = *g_program->view;
    platform::SetPrintDialogHandler([pdf](const platform::PrintDialogCall&) {
        platform::PrintDialogResult r;
        r.result = platform::IDOK;
        r.strPdfPath = pdf;
        r.nResolution = 300;
        r.margins = {6.35, 6.35, 6.35, 6.35};
        return r;
    });
    for (auto _ : state) view.RunPrintCommand();
    platform::SetPrintDialogHandler({});
}

void BM_PlainPage(benchmark::State& state) {
    PrintCommand(state, g_program->dir + "/plain.pdf");
}
BENCHMARK(BM_PlainPage)->Unit(benchmark::kMillisecond);

void BM_PrintOnQueue(benchmark::State& state) {
    if (!g_program->server.Up()) {
        state.SkipWithError("no private print server");
        return;
    }
    g_program->server.KeepAtLeast(static_cast<int>(state.range(0)));
    platform::DEVMODE dm = platform::GetAppPrinterSettings();
    dm.dmDeviceName = kQueue;
    dm.strOutputFile.clear();
    platform::SetAppPrinterSettings(dm);
    PrintCommand(state, {});
    state.counters["history"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_PrintOnQueue)->Arg(0)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunWithProgram(argc, argv, g_program);
}
