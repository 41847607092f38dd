#pragma once
// Whether the print system took a job sent to a printer queue. The job is
// handed over when the painter ends and the printer engine says nothing when
// the queue refuses it (a queue that rejects jobs, a stopped server), so the
// print system is asked: the queue's jobs are noted before the job is sent,
// and after it a new job there, or a submission that did not fail, says it
// was taken.
#include <memory>
#include <string>

namespace platform {

class CQueueWatch {
public:
    // Notes the jobs of printer strPrinter before a job is sent to it.
    explicit CQueueWatch(const std::string& strPrinter);
    ~CQueueWatch();
    CQueueWatch(const CQueueWatch&) = delete;
    CQueueWatch& operator=(const CQueueWatch&) = delete;

    // After the job was sent: false when the print system refused it. True
    // when the print system cannot be asked (nothing to tell then).
    bool JobTaken();

private:
    struct Impl;
    std::unique_ptr<Impl> m_p;
};

}  // namespace platform
