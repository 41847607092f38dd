#pragma once
// The printer queue a job on a printer is handed to, and whether it took the
// job. The job is painted through a Qt printer and handed over when the
// painter ends; the printer engine says nothing when the queue refuses it
// (a queue that rejects jobs, a stopped server), so the queue is asked.
//
// A queue of the machine's print system is asked through its client library
// (the shared one the Qt printer engine submits with, so that the status of
// the submission on the calling thread is visible): the answer is about the
// job just sent alone and costs nothing whatever jobs the server keeps. The
// test printers (printsettings.h) are queues of this process: the same Qt
// printer, set up the same way, writes their job into a PDF file, and they
// answer themselves whether they take it.
#include <memory>
#include <string>

class QPrinter;

namespace platform {

class CQueueWatch {
public:
    // Binds printer, set up for printer strPrinter, to that printer's queue
    // before the job begins.
    CQueueWatch(QPrinter& printer, const std::string& strPrinter);
    ~CQueueWatch();
    CQueueWatch(const CQueueWatch&) = delete;
    CQueueWatch& operator=(const CQueueWatch&) = delete;

    // Whether the chosen printer's queue is there to take a job: false for
    // a printer the machine does not have (the job cannot begin), whichever
    // other printer the Qt printer would fall back to.
    bool Ready() const;
    // Right before the painter ends and the job is handed over.
    void Sending();
    // After the job was handed over with nPages pages: false when the queue
    // did not take it (nothing is printed).
    bool JobTaken(int nPages);

private:
    struct Impl;
    std::unique_ptr<Impl> m_p;
};

}  // namespace platform
