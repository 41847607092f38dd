/*
 * Runs one print job at a time, the drawing context being the sign that a job is open. StartDoc
 * sets up the printer, begins the painter and creates the context. EndDoc, which the destructor
 * also calls, drops the context before it ends the painter.
 */
#include "platform/printjob.h"

#include <QPainter>
#include <QPrinter>
#include <optional>

#include "platform/drawcontext_qt.h"
#include "platform/printsettings.h"

namespace platform {

struct CPrintJob::Impl {
    // Members are destroyed in reverse order, so the printer outlives the painter that draws on
    // it.
    QPrinter printer{QPrinter::HighResolution};
    QPainter painter;
    std::optional<CDC> dc;
    int pages = 0;
};

CPrintJob::CPrintJob() : m_p(std::make_unique<Impl>()) {}

CPrintJob::~CPrintJob() {
    EndDoc();
}

bool CPrintJob::StartDoc(const std::string& strDocName, const std::string& strPdfPath, int dpi) {
    if (m_p->dc) return false;
    DEVMODE dm = GetAppPrinterSettings();
    if (!strPdfPath.empty()) dm.strOutputFile = strPdfPath;
    if (dm.strOutputFile.empty() && dm.dmDeviceName.empty()) return false;
    ApplyPrinterSettings(m_p->printer, dm);
    if (!dm.strOutputFile.empty() && dpi > 0) m_p->printer.setResolution(dpi);
    m_p->printer.setDocName(QString::fromStdString(strDocName));
    if (!m_p->painter.begin(&m_p->printer)) return false;
    m_p->dc.emplace(PrinterPageDC(&m_p->painter, &m_p->printer));
    m_p->pages = 0;
    return true;
}

bool CPrintJob::StartPage() {
    if (!m_p->dc) return false;
    // The painter begins on the first page, so only later ones need newPage.
    if (m_p->pages++ > 0) return m_p->printer.newPage();
    return true;
}

bool CPrintJob::EndPage() {
    return m_p->dc.has_value();
}

bool CPrintJob::EndDoc() {
    if (!m_p->dc) return false;
    m_p->dc.reset();
    return m_p->painter.end();
}

CDC* CPrintJob::GetDC() {
    return m_p->dc ? &*m_p->dc : nullptr;
}

}  // namespace platform
