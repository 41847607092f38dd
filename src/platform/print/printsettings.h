#pragma once
// The application's printer settings: one set per run. Print Setup edits it,
// every printer dialog starts from it and keeps what the user chose, print
// jobs print with it and pages read their orientation from it. A set always
// exists, also on a machine without any printer.
#include <array>
#include <optional>
#include <string>
#include <vector>

class QPagedPaintDevice;
class QPrinter;

namespace platform {

enum : int { DMORIENT_PORTRAIT = 1, DMORIENT_LANDSCAPE = 2 };

// A printer's settings as they are handed around.
struct DEVMODE {
    std::string dmDeviceName;  // the printer; empty when the machine has none
    int dmOrientation = DMORIENT_PORTRAIT;
    // The paper's key ("A4", "Letter", ...): a paper of a standard size has
    // its standard key whatever name the printer gives it.
    std::string strPaper = "A4";
    // A paper of no standard size: its width and height in millimetres
    // (0: strPaper is a standard paper).
    double dPaperWidthMm = 0.0, dPaperHeightMm = 0.0;
    int dmCopies = 1;           // the copies the job prints
    std::string strOutputFile;  // not empty: the pages go into this PDF file
    int dmPrintQuality = 0;     // dots per inch; 0: the printer's own
    // The unprintable margins (left, top, right, bottom) in millimetres; none:
    // the printer's own.
    std::optional<std::array<double, 4>> margins;
};

// Paper codes of the printer settings and the keys they stand for.
enum : int {
    DMPAPER_LETTER = 1,
    DMPAPER_LEGAL = 5,
    DMPAPER_A3 = 8,
    DMPAPER_A4 = 9,
    DMPAPER_A5 = 11,
    DMPAPER_B5 = 13,  // JIS B5
    DMPAPER_ENV_B5 = 34,
};
// The code of a paper key (0 for a paper without one) and the key of a code
// (empty for an unknown code).
int PaperCode(const std::string& strPaper);
std::string PaperKey(int nCode);

// Sets dm's paper from a printer's paper: its key (the printer's own name
// for it) and its size in millimetres. A paper of a standard size is known by
// that size: a printer's "JISB5" is B5 (JIS), its "AnsiA" Letter.
void SetPaperOfPrinter(DEVMODE& dm, const std::string& strKey, double dWidthMm, double dHeightMm);

DEVMODE GetAppPrinterSettings();
void SetAppPrinterSettings(const DEVMODE& dm);

// The default printer's own settings (its paper and orientation), whatever
// the application's settings say.
DEVMODE DefaultPrinterSettings();

// The machine's default printer, empty when it has none.
std::string DefaultPrinterName();
bool HasDefaultPrinter();

// Which default printer the program sees, for tests: the machine's own, none
// at all, a PDF file at strPdfPath, or a printer of its own (Spooler) that
// the program prints on as on any printer, not into a file: its jobs run
// through the Qt printer and the queue check a machine's printer has
// (printqueue.h), and each job it takes lands in a PDF file of its own
// ("spool.pdf" gives "spool-1.pdf", "spool-2.pdf", ...) and is counted.
// Choosing starts a fresh settings set and an empty list of spooled jobs.
// A Refusing printer is such a printer whose queue refuses every job: it
// takes none of them and nothing lands.
enum class TestPrinter { Machine, None, PdfFile, Spooler, Refusing };
void SetTestDefaultPrinter(TestPrinter kind, const std::string& strPdfPath = {});

// The test print server (Spooler or Refusing) may have more printers than
// its default one, each taking jobs as the Spooler does; a printer added or
// removed is there or gone as a machine's printer added or deleted on its
// print server, the default one included (the server then has no default).
void AddTestPrinter(const std::string& strDevice);
void RemoveTestPrinter(const std::string& strDevice);
// The test print server's printer a Qt printer set up for printer strDevice
// prints on: that printer while the server has it, else the server's default
// printer, as a printer engine stays on the default printer it was made with
// when the printer it is set to is not there; empty when the test print
// server is not in use.
std::string TestQueueFor(const std::string& strDevice);

// A job a test printer took: its printer and file, the pages begun in it
// and the copies its Qt printer was set to print.
struct SpooledJob {
    std::string strFile;
    int nPages = 0;
    int nCopies = 1;
    std::string strPrinter;
};
std::vector<SpooledJob> TestSpooledJobs();
// The file the next job on test printer strDevice goes into; empty for a
// printer the test print server does not have.
std::string TestSpoolFile(const std::string& strDevice);
void NoteTestSpooledJob(const SpooledJob& job);
// Whether the test printer strDevice takes the jobs sent to it (the
// Refusing printer does not).
bool TestPrinterTakesJobs(const std::string& strDevice);

// Between the settings and a Qt printer (for the platform's dialogs and jobs).
void ApplyPrinterSettings(QPrinter& printer, const DEVMODE& dm);
// The paper, orientation and (when dm has them) margins alone, on a printer
// or a PDF writer.
void ApplyPageSettings(QPagedPaintDevice& device, const DEVMODE& dm);
DEVMODE SettingsFromPrinter(const QPrinter& printer, const DEVMODE& base);

}  // namespace platform
