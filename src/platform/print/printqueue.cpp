#include "platform/print/printqueue.h"

#include <dlfcn.h>

#include <ctime>

namespace platform {

namespace {

// The print system's client library, as the printer engine loads it; only
// the calls that list a queue's jobs and tell the last request's status.
struct CupsJob {
    int id;
    char* dest;
    char* title;
    char* user;
    char* format;
    int state;
    int size;
    int priority;
    time_t completed_time;
    time_t creation_time;
    time_t processing_time;
};

using GetJobsFn = int (*)(CupsJob**, const char*, int, int);
using FreeJobsFn = void (*)(int, CupsJob*);
using LastErrorFn = int (*)();

struct Cups {
    GetJobsFn getJobs = nullptr;
    FreeJobsFn freeJobs = nullptr;
    LastErrorFn lastError = nullptr;
    bool Usable() const { return getJobs && freeJobs && lastError; }
};

const Cups& Library() {
    static const Cups cups = [] {
        Cups c;
        void* lib = dlopen("libcups.so.2", RTLD_NOW | RTLD_NOLOAD);
        if (!lib) lib = dlopen("libcups.so.2", RTLD_NOW);
        if (!lib) return c;
        c.getJobs = reinterpret_cast<GetJobsFn>(dlsym(lib, "cupsGetJobs"));
        c.freeJobs = reinterpret_cast<FreeJobsFn>(dlsym(lib, "cupsFreeJobs"));
        c.lastError = reinterpret_cast<LastErrorFn>(dlsym(lib, "cupsLastError"));
        return c;
    }();
    return cups;
}

constexpr int kMyJobs = 1;
constexpr int kWhichJobsAll = -1;
// The first status of a refused request (client errors and server errors
// follow it).
constexpr int kFirstErrorStatus = 0x0400;

// The highest job number of the queue; -1 when it cannot be listed.
int HighestJob(const Cups& cups, const std::string& printer) {
    CupsJob* jobs = nullptr;
    const int n = cups.getJobs(&jobs, printer.c_str(), kMyJobs, kWhichJobsAll);
    if (n < 0) return -1;
    int highest = 0;
    for (int i = 0; i < n; ++i)
        if (jobs[i].id > highest) highest = jobs[i].id;
    cups.freeJobs(n, jobs);
    return highest;
}

}  // namespace

struct CQueueWatch::Impl {
    std::string printer;
    int before = -1;
};

CQueueWatch::CQueueWatch(const std::string& strPrinter) : m_p(std::make_unique<Impl>()) {
    m_p->printer = strPrinter;
    const Cups& cups = Library();
    if (cups.Usable()) m_p->before = HighestJob(cups, strPrinter);
}

CQueueWatch::~CQueueWatch() = default;

bool CQueueWatch::JobTaken() {
    const Cups& cups = Library();
    if (!cups.Usable()) return true;
    // The status of the last request this thread made: the submission the
    // printer engine made as the painter ended.
    const int submitted = cups.lastError();
    const int after = HighestJob(cups, m_p->printer);
    if (after > m_p->before && after > 0) return true;
    return submitted < kFirstErrorStatus;
}

}  // namespace platform
