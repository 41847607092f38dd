#pragma once
// A print server of the test's own: cupsd (package cups-daemon, with
// lpadmin from cups-client) started in a fresh folder under /tmp, with its
// configuration, spool, state and logs there alone, reached through a Unix
// socket in that folder and nothing else (no port, no system path it
// writes). While it lives this process's print client (the client library,
// and so the Qt printer engine) speaks to it alone; the destructor stops it,
// puts the client back and removes the folder.
//
// Its queues are PostScript printers of A4 and Letter that pass a job's
// document to their device as it is: a file queue writes each job into its
// own file (a PDF job stays a PDF), so a test reads what a queue got.
//
// Header-only, for the tests and the benchmarks alike.
#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace privatecups {

inline constexpr char kCupsd[] = "/usr/sbin/cupsd";
inline constexpr char kLpadmin[] = "/usr/sbin/lpadmin";

// A PostScript printer of A4 and Letter whose filter (FILTER, a program's
// absolute path) passes what it gets to its device.
inline constexpr char kPassThroughPpd[] = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "BRVTEST.PPD"
*Manufacturer: "Brenvale Test"
*Product: "(Brenvale Test)"
*ModelName: "Brenvale Test Queue"
*ShortNickName: "Brenvale Test Queue"
*NickName: "Brenvale Test Queue"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/pdf 0 FILTER"
*cupsFilter: "application/postscript 0 FILTER"
*cupsFilter: "text/plain 0 FILTER"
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

// Whether this machine has the print server and its administration tool.
inline bool Installed() {
    return access(kCupsd, X_OK) == 0 && access(kLpadmin, X_OK) == 0;
}

inline std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void WriteWhole(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Sets an environment variable (or unsets it) for the object's life.
class EnvSetting {
public:
    EnvSetting(const char* name, const char* value) : name_(name) {
        if (const char* old = getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvSetting() {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    EnvSetting(const EnvSetting&) = delete;
    EnvSetting& operator=(const EnvSetting&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

class PrintServer {
public:
    // Starts the server; Up() tells whether it answers. Its start is waited
    // for up to startLimit (a loaded machine takes seconds).
    explicit PrintServer(std::chrono::seconds startLimit = std::chrono::seconds(30)) {
        if (!Installed()) {
            error_ = "cupsd or lpadmin is not installed";
            return;
        }
        char pattern[] = "/tmp/brenvale-cups-XXXXXX";
        if (!mkdtemp(pattern)) {
            error_ = "no temporary folder";
            return;
        }
        dir_ = pattern;
        socket_ = dir_ + "/cups.sock";
        WriteConfiguration();
        WriteQueueDriver();
        AskThisServer();
        up_ = Start(startLimit);
    }

    ~PrintServer() {
        Stop();
        cupsSetServer(nullptr);
        env_.clear();
        if (!dir_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(dir_, ignored);
        }
    }
    PrintServer(const PrintServer&) = delete;
    PrintServer& operator=(const PrintServer&) = delete;

    bool Up() const { return up_; }
    // Why the server is not up, with the end of its error log.
    const std::string& Error() const { return error_; }
    const std::string& Dir() const { return dir_; }

    // Adds a queue whose device is deviceUri (file:///dev/null, or a file);
    // false when the server refuses it.
    bool AddQueue(const std::string& name, const std::string& deviceUri) {
        if (!up_) return false;
        return Run({kLpadmin, "-p", name, "-E", "-v", deviceUri, "-P", dir_ + "/queue.ppd"});
    }
    // Adds a queue that writes every job into OutputFile(name), each job
    // over the one before.
    bool AddFileQueue(const std::string& name) {
        return AddQueue(name, "file://" + OutputFile(name));
    }
    std::string OutputFile(const std::string& name) const { return dir_ + "/out/" + name; }
    // What the queue's device last got; empty when nothing.
    std::string Output(const std::string& name) const { return ReadWhole(OutputFile(name)); }
    // Deletes the queue, as an administrator who removes the printer.
    bool RemoveQueue(const std::string& name) { return Run({kLpadmin, "-x", name}); }
    // Makes the queue the server's default printer.
    bool SetDefault(const std::string& name) { return Run({kLpadmin, "-d", name}); }

    // The jobs the queue has (active, or finished with any end: the server
    // keeps them).
    int Jobs(const std::string& name, int which = CUPS_WHICHJOBS_ALL) const {
        cups_job_t* jobs = nullptr;
        const int n = cupsGetJobs(&jobs, name.c_str(), 0, which);
        cupsFreeJobs(n, jobs);
        return n < 0 ? 0 : n;
    }
    // Waits until no job of the server's is pending or printing, up to
    // limit; false when some still are.
    bool WaitIdle(std::chrono::seconds limit = std::chrono::seconds(60)) const {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (Jobs({}, CUPS_WHICHJOBS_ACTIVE) > 0) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    // The states of the jobs the queue has, oldest first.
    std::vector<ipp_jstate_t> JobStates(const std::string& name) const {
        cups_job_t* jobs = nullptr;
        const int n = cupsGetJobs(&jobs, name.c_str(), 0, CUPS_WHICHJOBS_ALL);
        std::map<int, ipp_jstate_t> byId;
        for (int i = 0; i < n; ++i) byId[jobs[i].id] = jobs[i].state;
        cupsFreeJobs(n, jobs);
        std::vector<ipp_jstate_t> states;
        for (const auto& [id, state] : byId) states.push_back(state);
        return states;
    }

    // The end of the server's error log and of what the administration
    // tool said.
    std::string Log() const {
        constexpr size_t kTail = 2000;
        const auto tail = [](const std::string& text) {
            return text.size() > kTail ? text.substr(text.size() - kTail) : text;
        };
        return tail(ReadWhole(dir_ + "/log/error_log")) + tail(ReadWhole(dir_ + "/log/programs"));
    }

private:
    // The server's folders and configuration, all inside the folder.
    void WriteConfiguration() {
        // The server runs its filters as an unprivileged user, which reaches
        // the spool inside.
        chmod(dir_.c_str(), 0755);
        for (const char* sub : {"/spool", "/cache", "/state", "/log", "/out", "/filter"})
            std::filesystem::create_directories(dir_ + sub);
        WriteWhole(dir_ + "/cupsd.conf",
                   "Listen " + socket_ +
                       "\nLogLevel warn\nMaxJobs 0\nMaxJobsPerUser 0\nPreserveJobHistory Yes\n"
                       "PreserveJobFiles No\nWebInterface No\nBrowsing No\nDefaultShared No\n"
                       "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                       "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n");
        WriteWhole(dir_ + "/cups-files.conf",
                   "ServerRoot " + dir_ + "\nRequestRoot " + dir_ + "/spool\nTempDir " + dir_ +
                       "/spool\nCacheDir " + dir_ + "/cache\nStateDir " + dir_ +
                       "/state\nErrorLog " + dir_ + "/log/error_log\nAccessLog " + dir_ +
                       "/log/access_log\nPageLog " + dir_ + "/log/page_log\nPrintcap " + dir_ +
                       "/printcap\nFileDevice Yes\nServerBin /usr/lib/cups\n"
                       "DataDir /usr/share/cups\n");
    }

    // The queues' driver. A job with no filter to run never reaches a file
    // device: the queues' filter copies the document (the file named last,
    // or the standard input) as it is. The server runs only a filter that no
    // one but its owner may change.
    void WriteQueueDriver() {
        const std::string filter = dir_ + "/filter/passthrough";
        WriteWhole(filter, "#!/bin/sh\nif [ -n \"$6\" ]; then exec cat \"$6\"; fi\nexec cat\n");
        chmod(filter.c_str(), 0755);
        std::string ppd = kPassThroughPpd;
        for (size_t at; (at = ppd.find("FILTER")) != std::string::npos;) ppd.replace(at, 6, filter);
        WriteWhole(dir_ + "/queue.ppd", ppd);
    }

    // The client asks this server alone: no client.conf or lpoptions of the
    // machine's, no destination from the environment.
    void AskThisServer() {
        env_.emplace_back(std::make_unique<EnvSetting>("CUPS_SERVER", socket_.c_str()));
        env_.emplace_back(std::make_unique<EnvSetting>("CUPS_SERVERROOT", dir_.c_str()));
        env_.emplace_back(std::make_unique<EnvSetting>("LPDEST", nullptr));
        env_.emplace_back(std::make_unique<EnvSetting>("PRINTER", nullptr));
        // The client library keeps the server it first asked (per thread).
        cupsSetServer(socket_.c_str());
    }

    // Starts cupsd and waits, up to limit, until it answers.
    bool Start(std::chrono::seconds limit) {
        if (!Spawn({kCupsd, "-f", "-c", dir_ + "/cupsd.conf", "-s", dir_ + "/cups-files.conf"},
                   &pid_)) {
            error_ = "cupsd could not be started";
            return false;
        }
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!Answers()) {
            if (Exited()) {
                error_ = "cupsd ended at its start: " + Log();
                return false;
            }
            if (std::chrono::steady_clock::now() > until) {
                error_ = "cupsd did not answer within its start's limit: " + Log();
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

    // Starts a program with its output appended to the server's log folder.
    bool Spawn(const std::vector<std::string>& args, pid_t* pid) const {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const std::string out = dir_ + "/log/programs";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const bool started =
            posix_spawn(pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        return started;
    }
    bool Run(const std::vector<std::string>& args) const {
        pid_t pid = 0;
        if (!Spawn(args, &pid)) return false;
        int status = 0;
        return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    static bool Answers() {
        ipp_t* response =
            cupsDoRequest(CUPS_HTTP_DEFAULT, ippNewRequest(IPP_OP_CUPS_GET_PRINTERS), "/");
        ippDelete(response);
        // A server without printers answers "not found".
        return cupsLastError() < IPP_STATUS_ERROR_INTERNAL;
    }
    bool Exited() {
        if (pid_ <= 0) return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        pid_ = 0;
        return true;
    }
    // Ends the server: asked first, then ended outright after a bounded
    // wait.
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        for (int i = 0; i < 200; ++i) {
            if (Exited()) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

    std::string dir_;
    std::string socket_;
    std::string error_;
    std::vector<std::unique_ptr<EnvSetting>> env_;
    pid_t pid_ = 0;
    bool up_ = false;
};

}  // namespace privatecups
