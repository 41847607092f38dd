/*
 * Keeps the run's one settings set and the choice of test printer, each in a function-local
 * static. The set is built from the default printer when first asked for, handed out as a copy,
 * replaced as a whole by a stored one and dropped when the test printer changes. A printer's paper
 * is reduced by SetPaperOfPrinter to a standard key or to a size in millimetres, and
 * ApplyPageSettings turns either form back into a Qt page size. The test print server is a list of
 * names plus a flag, read through TestQueueFor.
 */
#include "platform/print/printsettings.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>
#include <optional>

namespace platform {

namespace {

// SetTestDefaultPrinter fills this by position, so the order of the fields matters.
struct Choice {
    TestPrinter kind = TestPrinter::Machine;
    std::string pdfPath;
    std::vector<SpooledJob> spooled;
    int begun = 0;  // the spool files handed out
    // The test print server's printers (Spooler and Refusing): the default
    // one first until it is removed, then the others added.
    std::vector<std::string> queues;
    // The default's name stays in the first slot of queues after its removal and only this flag
    // hides it, so front() is valid and the added printers start at index 1.
    bool defaultGone = false;
};

// The test printer's name, as a machine's queue would have one.
constexpr char kTestSpooler[] = "Test Spooler";
constexpr char kTestRefusing[] = "Test Refusing";

bool IsTestQueue(TestPrinter kind) {
    return kind == TestPrinter::Spooler || kind == TestPrinter::Refusing;
}

Choice& TestChoice() {
    static Choice choice;
    return choice;
}

// Empty until the set is first read or stored.
std::optional<DEVMODE>& Settings() {
    static std::optional<DEVMODE> settings;
    return settings;
}

DEVMODE FreshSettings() {
    DEVMODE dm;
    const Choice& c = TestChoice();
    if (c.kind == TestPrinter::PdfFile) {
        // With a path given, the name is only for show: ApplyPrinterSettings looks at the output
        // file first.
        dm.dmDeviceName = "PDF";
        dm.strOutputFile = c.pdfPath;
    } else {
        dm.dmDeviceName = DefaultPrinterName();
        // Only the machine's printer is asked for its paper. The test queues are unknown to
        // QPrinterInfo, which would answer for the machine's default, so they keep the A4 of a new
        // DEVMODE.
        if (c.kind == TestPrinter::Machine && !dm.dmDeviceName.empty()) {
            const QPageSize size = QPrinterInfo::defaultPrinter().defaultPageSize();
            if (size.isValid()) {
                const QSizeF mm = size.size(QPageSize::Millimeter);
                SetPaperOfPrinter(dm, size.key().toStdString(), mm.width(), mm.height());
            }
        }
    }
    return dm;
}

}  // namespace

namespace {

struct PaperName {
    int code;
    QPageSize::PageSizeId id;
};
// Both lookups below return the first match, so a code or a paper may stand here only once. The
// two B5 papers differ in size and have codes of their own.
constexpr PaperName kPapers[] = {
    {DMPAPER_LETTER, QPageSize::Letter},
    {DMPAPER_LEGAL, QPageSize::Legal},
    {DMPAPER_A3, QPageSize::A3},
    {DMPAPER_A4, QPageSize::A4},
    {DMPAPER_A5, QPageSize::A5},
    {DMPAPER_B5, QPageSize::JisB5},
    {DMPAPER_ENV_B5, QPageSize::EnvelopeB5},
};

}  // namespace

int PaperCode(const std::string& strPaper) {
    for (const PaperName& p : kPapers)
        if (QPageSize::key(p.id).toStdString() == strPaper) return p.code;
    return 0;
}

std::string PaperKey(int nCode) {
    for (const PaperName& p : kPapers)
        if (p.code == nCode) return QPageSize::key(p.id).toStdString();
    return {};
}

// The caller gets a copy; a change counts only once it is passed to SetAppPrinterSettings.
DEVMODE GetAppPrinterSettings() {
    if (!Settings()) Settings() = FreshSettings();
    return *Settings();
}

// Built anew on each call, without reading or filling the stored set.
DEVMODE DefaultPrinterSettings() {
    return FreshSettings();
}

void SetAppPrinterSettings(const DEVMODE& dm) {
    DEVMODE stored = dm;
    // Any value but landscape, 0 for example, is stored as portrait, so a stored set holds one of
    // the two.
    if (stored.dmOrientation != DMORIENT_LANDSCAPE) stored.dmOrientation = DMORIENT_PORTRAIT;
    Settings() = stored;
}

std::string DefaultPrinterName() {
    const Choice& c = TestChoice();
    if (c.kind == TestPrinter::None) return {};
    if (c.kind == TestPrinter::PdfFile) return "PDF";
    // front() needs a name in the list: SetTestDefaultPrinter puts one there for both queue kinds,
    // and RemoveTestPrinter does not erase it.
    if (IsTestQueue(c.kind)) return c.defaultGone ? std::string() : c.queues.front();
    return QPrinterInfo::defaultPrinterName().toStdString();
}

bool HasDefaultPrinter() {
    return !DefaultPrinterName().empty();
}

void SetTestDefaultPrinter(TestPrinter kind, const std::string& strPdfPath) {
    Choice& c = TestChoice();
    // Resets the file counter and the removal flag too, so numbering begins again at 1.
    c = {kind, strPdfPath, {}, 0, {}, false};
    if (kind == TestPrinter::Spooler) c.queues = {kTestSpooler};
    if (kind == TestPrinter::Refusing) c.queues = {kTestRefusing};
    // The old set may name the previous printer; the next read builds one for the new choice.
    Settings().reset();
}

void AddTestPrinter(const std::string& strDevice) {
    Choice& c = TestChoice();
    if (IsTestQueue(c.kind) && !strDevice.empty() &&
        std::find(c.queues.begin(), c.queues.end(), strDevice) == c.queues.end())
        c.queues.push_back(strDevice);
}

void RemoveTestPrinter(const std::string& strDevice) {
    Choice& c = TestChoice();
    if (!IsTestQueue(c.kind)) return;
    if (!c.defaultGone && c.queues.front() == strDevice) {
        c.defaultGone = true;
        return;
    }
    // Starts behind the default's slot, so removing the default a second time leaves the list as
    // it is.
    const auto first = c.queues.begin() + 1;
    c.queues.erase(std::remove(first, c.queues.end(), strDevice), c.queues.end());
}

std::string TestQueueFor(const std::string& strDevice) {
    const Choice& c = TestChoice();
    if (!IsTestQueue(c.kind)) return {};
    const auto at = std::find(c.queues.begin(), c.queues.end(), strDevice);
    // With "Test Spooler" and an added "Second", once the default is removed "Second" still gives
    // "Second", while "Test Spooler" gives an empty name.
    if (at != c.queues.end() && !(at == c.queues.begin() && c.defaultGone)) return strDevice;
    // A printer the server does not have: the printer engine stays on the
    // default printer it was made with.
    return DefaultPrinterName();
}

std::vector<SpooledJob> TestSpooledJobs() {
    return TestChoice().spooled;
}

// Each successful call uses up a number, so it is to be called once per job.
std::string TestSpoolFile(const std::string& strDevice) {
    Choice& c = TestChoice();
    // TestQueueFor gives back the same name only for a printer the server has. The empty name is
    // caught first because without a default it would compare equal.
    if (strDevice.empty() || TestQueueFor(strDevice) != strDevice) return {};
    const std::string number = "-" + std::to_string(++c.begun);
    const size_t dot = c.pdfPath.rfind('.');
    const size_t slash = c.pdfPath.rfind('/');
    // A dot before the last slash belongs to a directory: "a.b/spool" gives "a.b/spool-1", while
    // "a.b/spool.pdf" gives "a.b/spool-1.pdf".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return c.pdfPath + number;
    return c.pdfPath.substr(0, dot) + number + c.pdfPath.substr(dot);
}

void NoteTestSpooledJob(const SpooledJob& job) {
    TestChoice().spooled.push_back(job);
}

bool TestPrinterTakesJobs(const std::string& strDevice) {
    // Both must hold for a refusal, so printers added beside the refusing one take their jobs.
    return strDevice != kTestRefusing || TestChoice().kind != TestPrinter::Refusing;
}

namespace {

// A standard paper's key and size, or none.
std::optional<QPageSize::PageSizeId> StandardPaper(const std::string& strKey) {
    for (int id = 0; id < QPageSize::LastPageSize + 1; ++id) {
        const auto pid = static_cast<QPageSize::PageSizeId>(id);
        if (pid != QPageSize::Custom && QPageSize::key(pid).toStdString() == strKey) return pid;
    }
    return std::nullopt;
}

// Width and height are compared as given, so 297 x 210 is not A4 here, while 210.5 x 296.5 is.
bool SameSize(QPageSize::PageSizeId id, double w, double h) {
    constexpr double kToleranceMm = 1.0;
    const QSizeF s = QPageSize::size(id, QPageSize::Millimeter);
    return std::abs(s.width() - w) <= kToleranceMm && std::abs(s.height() - h) <= kToleranceMm;
}

}  // namespace

void SetPaperOfPrinter(DEVMODE& dm, const std::string& strKey, double dWidthMm, double dHeightMm) {
    // Cleared first, so that each early return below leaves a paper known by its key alone.
    dm.dPaperWidthMm = dm.dPaperHeightMm = 0.0;
    dm.strPaper = strKey;
    // Written as negated comparisons so that NaN also counts as no size; the key is then kept
    // unchecked.
    if (!(dWidthMm > 0) || !(dHeightMm > 0)) return;
    // The standard paper of that key when it is the size too (envelope B5
    // stays envelope B5), else the standard paper of the size.
    const std::optional<QPageSize::PageSizeId> named = StandardPaper(strKey);
    if (named && SameSize(*named, dWidthMm, dHeightMm)) return;
    // Goes by the size alone: key "A4" with 216 x 279 fails the check above and becomes Letter
    // here. SameSize then holds Qt's fuzzy match to one millimetre.
    const QPageSize::PageSizeId id =
        QPageSize::id(QSizeF(dWidthMm, dHeightMm), QPageSize::Millimeter, QPageSize::FuzzyMatch);
    if (id != QPageSize::Custom && SameSize(id, dWidthMm, dHeightMm)) {
        dm.strPaper = QPageSize::key(id).toStdString();
        return;
    }
    dm.dPaperWidthMm = dWidthMm;
    dm.dPaperHeightMm = dHeightMm;
}

void ApplyPrinterSettings(QPrinter& printer, const DEVMODE& dm) {
    // The file wins over the device name. Format and printer are chosen before the page settings,
    // because a change of format changes the engine those are set on.
    if (!dm.strOutputFile.empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(dm.strOutputFile));
    } else if (!dm.dmDeviceName.empty()) {
        printer.setPrinterName(QString::fromStdString(dm.dmDeviceName));
    }
    ApplyPageSettings(printer, dm);
    if (dm.dmPrintQuality > 0) printer.setResolution(dm.dmPrintQuality);
    printer.setCopyCount(std::max(1, dm.dmCopies));
}

void ApplyPageSettings(QPagedPaintDevice& device, const DEVMODE& dm) {
    QPageSize size(QPageSize::A4);
    // Both sides must be above zero for the size to count; it then wins over the key, which only
    // names the paper. With neither a size nor a known key the page stays A4.
    if (dm.dPaperWidthMm > 0 && dm.dPaperHeightMm > 0)
        size = QPageSize(QSizeF(dm.dPaperWidthMm, dm.dPaperHeightMm), QPageSize::Millimeter,
                         QString::fromStdString(dm.strPaper), QPageSize::ExactMatch);
    else if (const std::optional<QPageSize::PageSizeId> id = StandardPaper(dm.strPaper))
        size = QPageSize(*id);
    device.setPageSize(size);
    device.setPageOrientation(dm.dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                     : QPageLayout::Portrait);
    // Set after paper and orientation, since Qt checks margins against the page these give.
    if (dm.margins) {
        const auto& m = *dm.margins;
        device.setPageMargins(QMarginsF(m[0], m[1], m[2], m[3]), QPageLayout::Millimeter);
    }
}

DEVMODE SettingsFromPrinter(const QPrinter& printer, const DEVMODE& base) {
    DEVMODE dm = base;
    if (printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty()) {
        dm.dmDeviceName = printer.printerName().toStdString();
        // A file left over from base would send the next job into the PDF instead of to this
        // printer.
        dm.strOutputFile.clear();
    } else if (!printer.outputFileName().isEmpty()) {
        dm.strOutputFile = printer.outputFileName().toStdString();
    }
    dm.dmOrientation = printer.pageLayout().orientation() == QPageLayout::Landscape
                           ? DMORIENT_LANDSCAPE
                           : DMORIENT_PORTRAIT;
    const QPageSize paper = printer.pageLayout().pageSize();
    const QSizeF mm = paper.size(QPageSize::Millimeter);
    // The page size does not turn with the orientation, so landscape A4 still arrives as 210 x 297
    // and keeps its key.
    SetPaperOfPrinter(dm, paper.key().toStdString(), mm.width(), mm.height());
    dm.dmPrintQuality = printer.resolution();
    dm.dmCopies = std::max(1, printer.copyCount());
    const QMarginsF m = printer.pageLayout().margins(QPageLayout::Millimeter);
    dm.margins = std::array<double, 4>{m.left(), m.top(), m.right(), m.bottom()};
    return dm;
}

}  // namespace platform
