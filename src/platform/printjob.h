#pragma once
// A print job: pages printed with the application's printer settings, on its
// printer or into a PDF file. The context of the job is a printing context
// whose origin is the top-left corner of the printable area.
#include <memory>
#include <string>

#include "platform/drawcontext.h"

namespace platform {

class CPrintJob {
public:
    CPrintJob();
    ~CPrintJob();
    CPrintJob(const CPrintJob&) = delete;
    CPrintJob& operator=(const CPrintJob&) = delete;

    // Starts the job with the application's printer settings; with
    // strPdfPath the pages go into that PDF file at dpi pixels per inch.
    // False when the printer or the file cannot be opened.
    bool StartDoc(const std::string& strDocName, const std::string& strPdfPath = {}, int dpi = 600);
    bool StartPage();
    bool EndPage();
    bool EndDoc();
    // The job's context from StartDoc to EndDoc, else null.
    CDC* GetDC();

private:
    struct Impl;
    std::unique_ptr<Impl> m_p;
};

}  // namespace platform
