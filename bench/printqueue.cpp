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
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "appstate/verdanex.h"
#include "benchprogram.h"
#include "platform/core/timing.h"
#include "platform/print/printjob.h"
#include "platform/print/printsettings.h"
#include "traceview/waveview.h"

extern char** environ;

namespace {

constexpr char kQueue[] = "bench";

// A PostScript printer of A4 and Letter that passes what it gets to its
// device.
constexpr char kPpd[] = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "BENCH.PPD"
*Manufacturer: "Bench"
*Product: "(Bench)"
*ModelName: "Bench Queue"
*ShortNickName: "Bench Queue"
*NickName: "Bench Queue"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/pdf 0 -"
*cupsFilter: "text/plain 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageSize Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageRegion Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "18 18 577 824"
*ImageableArea Letter/Letter: "18 18 594 774"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension Letter/Letter: "612 792"
)ppd";

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

bool Run(const std::vector<std::string>& args, pid_t* keep = nullptr) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    if (keep) {
        *keep = pid;
        return true;
    }
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The private print server and its queue.
class PrintServer {
public:
    explicit PrintServer(const std::string& dir) : dir_(dir + "/cups") {
        if (access("/usr/sbin/cupsd", X_OK) != 0 || access("/usr/sbin/lpadmin", X_OK) != 0) return;
        for (const char* sub : {"", "/spool", "/cache", "/state", "/log"})
            std::filesystem::create_directories(dir_ + sub);
        const std::string socket = dir_ + "/cups.sock";
        WriteText(dir_ + "/cupsd.conf",
                  "Listen " + socket +
                      "\nLogLevel warn\nMaxJobs 0\nMaxJobsPerUser 0\nPreserveJobHistory Yes\n"
                      "PreserveJobFiles No\nWebInterface No\nBrowsing No\n"
                      "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                      "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n");
        WriteText(dir_ + "/cups-files.conf",
                  "RequestRoot " + dir_ + "/spool\nCacheDir " + dir_ + "/cache\nStateDir " + dir_ +
                      "/state\nServerRoot " + dir_ + "\nErrorLog " + dir_ +
                      "/log/error_log\nAccessLog " + dir_ + "/log/access_log\nPageLog " + dir_ +
                      "/log/page_log\nFileDevice Yes\nServerBin /usr/lib/cups\n"
                      "DataDir /usr/share/cups\n");
        WriteText(dir_ + "/bench.ppd", kPpd);
        // The client library keeps the server it first asked; the program has
        // asked already.
        setenv("CUPS_SERVER", socket.c_str(), 1);
        cupsSetServer(socket.c_str());
        if (!Run({"/usr/sbin/cupsd", "-f", "-c", dir_ + "/cupsd.conf", "-s",
                  dir_ + "/cups-files.conf"},
                 &pid_))
            return;
        for (int i = 0; i < 200 && !Answers(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        up_ = Answers() && Run({"/usr/sbin/lpadmin", "-p", kQueue, "-E", "-v", "file:///dev/null",
                                "-P", dir_ + "/bench.ppd"});
        WriteText(dir_ + "/job.txt", "a job of the history\n");
    }
    ~PrintServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    PrintServer(const PrintServer&) = delete;
    PrintServer& operator=(const PrintServer&) = delete;

    bool Up() const { return up_; }
    // Sends jobs until the server has been sent n, and waits until it has
    // finished them, so that its work on them is not timed.
    void KeepAtLeast(int n) {
        for (; sent_ < n; ++sent_)
            cupsPrintFile(kQueue, (dir_ + "/job.txt").c_str(), "history", 0, nullptr);
        for (int i = 0; i < 1200 && ActiveJobs() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

private:
    static int ActiveJobs() {
        cups_job_t* jobs = nullptr;
        const int n = cupsGetJobs(&jobs, kQueue, 0, CUPS_WHICHJOBS_ACTIVE);
        cupsFreeJobs(n, jobs);
        return n;
    }
    static bool Answers() {
        ipp_t* response =
            cupsDoRequest(CUPS_HTTP_DEFAULT, ippNewRequest(IPP_OP_CUPS_GET_PRINTERS), "/");
        ippDelete(response);
        // A server without printers answers "not found".
        return cupsLastError() < IPP_STATUS_ERROR_INTERNAL;
    }

    std::string dir_;
    pid_t pid_ = 0;
    bool up_ = false;
    int sent_ = 0;
};

struct Program : BenchProgram {
    std::string file = dir + "/a.sor";
    PrintServer server{dir};
    Program() {
        WriteBenchTrace(file, 5.0, 0.0004);
        view->OpenSorFile(file);
        view->m_dlgReportHead.m_nPrintRange = CReportHead::kRangeTrace;
        platform::SetTimeScaleForTests(0.0);
        if (!server.Up()) std::fprintf(stderr, "no private print server: BM_PlainPage alone\n");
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
