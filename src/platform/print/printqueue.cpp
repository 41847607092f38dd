#include "platform/print/printqueue.h"

#include <cups/cups.h>

#include <QFile>
#include <QPrinter>

#include "platform/print/printsettings.h"

namespace platform {

namespace {

// Sets the status of the last request this thread made to an error, without
// a request. The client library keeps that status per thread and has no call
// to set it; validating an attribute with a malformed name sets it to
// "bad request". Done right before the job is handed over, a status that is
// no error afterwards can only be the submission's own.
void MarkNothingSent() {
    ipp_t* probe = ippNew();
    ippValidateAttribute(ippAddInteger(probe, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "not sent", 0));
    ippDelete(probe);
}

}  // namespace

struct CQueueWatch::Impl {
    QPrinter& printer;
    // The test print server's printer the job goes to; empty for the
    // machine's queues.
    std::string name;
    // A test printer's job: the file it lands in.
    std::string spool;
    bool ready = false;
};

CQueueWatch::CQueueWatch(QPrinter& printer, const std::string& strPrinter)
    : m_p(std::make_unique<Impl>(Impl{printer, TestQueueFor(strPrinter), {}})) {
    if (!m_p->name.empty()) {
        m_p->spool = TestSpoolFile(m_p->name);
        // No queue of the machine's: the printer writes the job's PDF file,
        // with everything else as set up for the printer.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(m_p->spool));
        m_p->ready = m_p->name == strPrinter;
        return;
    }
    // A printer the machine does not have (removed since it was chosen)
    // leaves the printer engine on the default printer it was made with, or
    // a PDF printer without a file when the machine has none: the job goes
    // to the printer chosen or to none.
    m_p->ready = printer.outputFormat() == QPrinter::NativeFormat &&
                 printer.printerName().toStdString() == strPrinter;
}

CQueueWatch::~CQueueWatch() = default;

bool CQueueWatch::Ready() const {
    return m_p->ready;
}

void CQueueWatch::Sending() {
    if (m_p->name.empty()) MarkNothingSent();
}

bool CQueueWatch::JobTaken(int nPages) {
    if (!m_p->name.empty()) {
        if (!TestPrinterTakesJobs(m_p->name)) {
            // The queue took nothing: nothing of the job lands.
            QFile::remove(QString::fromStdString(m_p->spool));
            return false;
        }
        NoteTestSpooledJob({m_p->spool, nPages, m_p->printer.copyCount(), m_p->name});
        return true;
    }
    // The printer engine submitted the job as the painter ended, on this
    // thread: the print system's answer to that submission (a queue that
    // rejects jobs, a server that cannot be reached, or no submission at
    // all leave an error).
    return cupsLastError() < IPP_STATUS_ERROR_BAD_REQUEST;
}

}  // namespace platform
