/*
 * Holds the application's printer settings and the test printer choice in two function-local
 * statics, and carries settings to and from a QPrinter. The set is built from the default printer
 * on first use, and choosing a test printer drops it. Paper travels as Qt's key alone, without a
 * size.
 */
#include "platform/printsettings.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <optional>

namespace platform {

namespace {

struct Choice {
    TestPrinter kind = TestPrinter::Machine;
    std::string pdfPath;
};

Choice& TestChoice() {
    static Choice choice;
    return choice;
}

std::optional<DEVMODE>& Settings() {
    static std::optional<DEVMODE> settings;
    return settings;
}

DEVMODE FreshSettings() {
    DEVMODE dm;
    const Choice& c = TestChoice();
    if (c.kind == TestPrinter::PdfFile) {
        dm.dmDeviceName = "PDF";
        dm.strOutputFile = c.pdfPath;
    } else {
        dm.dmDeviceName = DefaultPrinterName();
        // Only the machine's own printer is asked for a paper; otherwise, or when its size is not
        // valid, the A4 of a new DEVMODE stays.
        if (c.kind == TestPrinter::Machine && !dm.dmDeviceName.empty()) {
            const QPageSize size = QPrinterInfo::defaultPrinter().defaultPageSize();
            if (size.isValid()) dm.strPaper = size.key().toStdString();
        }
    }
    return dm;
}

}  // namespace

DEVMODE GetAppPrinterSettings() {
    // Callers get a copy, so edits must come back through SetAppPrinterSettings.
    if (!Settings()) Settings() = FreshSettings();
    return *Settings();
}

void SetAppPrinterSettings(const DEVMODE& dm) {
    DEVMODE stored = dm;
    // Anything that is not landscape is stored as portrait.
    if (stored.dmOrientation != DMORIENT_LANDSCAPE) stored.dmOrientation = DMORIENT_PORTRAIT;
    Settings() = stored;
}

std::string DefaultPrinterName() {
    const Choice& c = TestChoice();
    if (c.kind == TestPrinter::None) return {};
    if (c.kind == TestPrinter::PdfFile) return "PDF";
    return QPrinterInfo::defaultPrinterName().toStdString();
}

bool HasDefaultPrinter() {
    return !DefaultPrinterName().empty();
}

void SetTestDefaultPrinter(TestPrinter kind, const std::string& strPdfPath) {
    // Filled by position: the order must match the fields of Choice.
    TestChoice() = {kind, strPdfPath};
    // Otherwise the set would go on naming the previous printer.
    Settings().reset();
}

void ApplyPrinterSettings(QPrinter& printer, const DEVMODE& dm) {
    // A file name wins over the device name.
    if (!dm.strOutputFile.empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(dm.strOutputFile));
    } else if (!dm.dmDeviceName.empty()) {
        printer.setPrinterName(QString::fromStdString(dm.dmDeviceName));
    }
    QPageSize size(QPageSize::A4);
    // Searches the page size whose key is strPaper; an unknown key leaves A4.
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        const auto pid = static_cast<QPageSize::PageSizeId>(id);
        if (QPageSize::key(pid).toStdString() == dm.strPaper) {
            size = QPageSize(pid);
            break;
        }
    }
    printer.setPageSize(size);
    printer.setPageOrientation(dm.dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                      : QPageLayout::Portrait);
}

// What the printer does not tell stays as in base.
DEVMODE SettingsFromPrinter(const QPrinter& printer, const DEVMODE& base) {
    DEVMODE dm = base;
    if (printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty()) {
        dm.dmDeviceName = printer.printerName().toStdString();
        // ApplyPrinterSettings would otherwise prefer the old file to this printer.
        dm.strOutputFile.clear();
    } else if (!printer.outputFileName().isEmpty()) {
        dm.strOutputFile = printer.outputFileName().toStdString();
    }
    dm.dmOrientation = printer.pageLayout().orientation() == QPageLayout::Landscape
                           ? DMORIENT_LANDSCAPE
                           : DMORIENT_PORTRAIT;
    dm.strPaper = printer.pageLayout().pageSize().key().toStdString();
    return dm;
}

}  // namespace platform
