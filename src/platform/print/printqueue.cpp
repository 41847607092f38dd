#include "platform/print/printqueue.h"

#include <cups/cups.h>

namespace platform {

namespace {

// The highest job number of the queue; -1 when the print system cannot list
// it (no server to ask).
int HighestJob(const std::string& printer) {
    constexpr int kMyJobs = 1;  // the jobs of this user, who sends the job
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs(&jobs, printer.c_str(), kMyJobs, CUPS_WHICHJOBS_ALL);
    if (n < 0) return -1;
    int highest = 0;
    for (int i = 0; i < n; ++i)
        if (jobs[i].id > highest) highest = jobs[i].id;
    cupsFreeJobs(n, jobs);
    return highest;
}

}  // namespace

struct CQueueWatch::Impl {
    std::string printer;
    int before = -1;
};

CQueueWatch::CQueueWatch(const std::string& strPrinter) : m_p(std::make_unique<Impl>()) {
    m_p->printer = strPrinter;
    m_p->before = HighestJob(strPrinter);
}

CQueueWatch::~CQueueWatch() = default;

bool CQueueWatch::JobTaken() {
    // The print system could not be asked before the job went: nothing to
    // tell now.
    if (m_p->before < 0) return true;
    // The status of the last request this thread made: the submission the
    // printer engine made as the painter ended. Read before the queue is
    // listed, which sets a status of its own.
    const ipp_status_t submitted = cupsLastError();
    const int after = HighestJob(m_p->printer);
    if (after > m_p->before) return true;
    return submitted < IPP_STATUS_ERROR_BAD_REQUEST;
}

}  // namespace platform
