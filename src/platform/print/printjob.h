#pragma once
// Print jobs.
//
// CPrintJob: pages printed with a printer's settings, on its printer or into
// a PDF file. The context of the job is a printing context whose origin is
// the top-left corner of the printable area; from Open on it answers for the
// printer's resolution and printable area, before anything is painted.
//
// The print loop (RunPrintJob, RunPrintPreview) runs a job for a client, as
// the class library's print command did: the preparation (the printer dialog
// unless printing directly or previewing), the start (paper and orientation
// may still change), the page routine once for every page from the first to
// the last, and the end. The drawing rectangle of every page is the
// printable area (0, 0, HORZRES, VERTRES).
//
// The printer dialog goes through a hook like the file chooser: tests answer
// it with a PDF file, paper, orientation, resolution and margins, or a
// cancel; the program shows the real dialog.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/draw/drawcontext.h"
#include "platform/print/printsettings.h"
#include "platform/window/msgbox.h"

namespace platform {

class CPrintJob {
public:
    CPrintJob();
    ~CPrintJob();
    CPrintJob(const CPrintJob&) = delete;
    CPrintJob& operator=(const CPrintJob&) = delete;

    // Sets the job's printer up from dm; its context exists from here on
    // and tells the printer's metrics. False when dm names neither a printer
    // nor a file.
    bool Open(const DEVMODE& dm);
    // Begins the document (without Open: with the application's printer
    // settings, a file at 600 dpi): false when the printer or the file
    // cannot be opened.
    bool StartDoc(const std::string& strDocName);
    // Open with the application's printer settings and StartDoc; with
    // strPdfPath the pages go into that PDF file; a file is printed at dpi
    // pixels per inch (0: the settings' resolution).
    bool StartDoc(const std::string& strDocName, const std::string& strPdfPath, int dpi = 600);
    // Open with the default printer's own settings (its paper and
    // orientation, whatever the application's settings say) and StartDoc;
    // false when there is no default printer or it cannot be opened.
    bool StartDocOnDefaultPrinter(const std::string& strDocName, int dpi = 600);
    bool StartPage();
    bool EndPage();
    bool EndDoc();
    // Ends the job without finishing it: the printer drops what it has.
    void AbortDoc();
    // The job's context from Open to EndDoc, else null.
    CDC* GetDC();
    // The file the pages go into (empty for a printer). Until EndDoc the
    // pages go into a temporary file beside it; EndDoc replaces the file
    // with it only when every byte got there, and is false otherwise.
    std::string OutputFile() const;
    // The pages begun so far.
    int PageCount() const;
    // Whether the print system refused the job EndDoc sent to a printer
    // (EndDoc was false then): nothing was printed.
    bool Refused() const;

private:
    friend class CPrintPreview;
    struct Impl;
    std::unique_ptr<Impl> m_p;
};

// What a job knows of itself while it runs (the class library's print
// information).
struct CPrintInfo {
    bool m_bPreview = false;  // the job draws a preview
    bool m_bDirect = false;   // printed on the printer chosen before, without a dialog
    int m_nCurPage = 1;       // the page being drawn, from 1
    int m_nPageOffset = 0;    // the pages of the document before this job's (a batch's)
    CRect m_rectDraw;         // the printable area of the page
    DEVMODE m_devMode;        // the job's printer settings, after the preparation
    int m_nFromPage = 1;      // the pages asked for in the printer dialog
    int m_nToPage = 0xFFFF;

    void SetMaxPage(int nMaxPage) { m_nMaxPage = nMaxPage; }
    int GetMaxPage() const { return m_nMaxPage; }
    DEVMODE* GetDevMode() { return &m_devMode; }

private:
    int m_nMaxPage = 0xFFFF;
};

// The printer dialog.
struct PrintDialogCall {
    DEVMODE settings;  // what it offers: the application's printer settings
    int nMaxPage = 0xFFFF;
};
struct PrintDialogResult {
    int result = IDCANCEL;        // IDOK or IDCANCEL
    std::string strPdfPath;       // the pages go into this file (empty: the printer)
    std::string strPrinter;       // the printer chosen (empty: the one offered)
    std::string strPaper = "A4";  // the paper's key, as the printer names it
    // The paper's size in millimetres (0: the size of the standard paper
    // strPaper names).
    double dPaperWidthMm = 0.0, dPaperHeightMm = 0.0;
    int nCopies = 1;
    int nOrientation = DMORIENT_PORTRAIT;
    int nResolution = 600;
    std::array<double, 4> margins{};  // left, top, right, bottom in millimetres
    int nFromPage = 0;                // 0: every page
    int nToPage = 0;
};
using PrintDialogHandler = std::function<PrintDialogResult(const PrintDialogCall&)>;
// Installs a script (tests); returns the one it replaces.
PrintDialogHandler SetPrintDialogHandler(PrintDialogHandler handler);
// What runs when no script is installed and real dialogs are off.
PrintDialogHandler SetUnscriptedPrintDialogHandler(PrintDialogHandler handler);

// The owner of print jobs (a view): the loop calls these in order.
class CPrintClient {
public:
    virtual ~CPrintClient() = default;
    // The preparation; false ends the job before it starts. The base runs
    // DoPreparePrinting.
    virtual bool OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    // The preview's Print button, after the preview has closed.
    virtual void OnPreviewPrint();
    // The standard preparation: the printer dialog (not when printing
    // directly or previewing), whose choice the application's printer
    // settings keep; false when it is cancelled.
    bool DoPreparePrinting(CPrintInfo* pInfo);
};

// NothingInRange: the page range chosen in the printer dialog holds none of
// the document's pages; nothing was printed and no file was touched.
// Refused: the printer's queue did not take the job; nothing was printed.
enum class PrintResult { Printed, Cancelled, Failed, NothingInRange, Refused };
struct PrintOutcome {
    PrintResult result = PrintResult::Cancelled;
    // The file (or printer) that could not be opened or finished; the
    // printer that refused the job.
    std::string strTarget;
    int nPages = 0;  // NothingInRange: the pages the document has
};

// Runs a print job for the client; bDirect skips the printer dialog. Only
// the pages in the range the printer dialog chose are printed; when the range
// holds none of them, nothing is begun (a file is left as it was) and the
// outcome is NothingInRange.
PrintOutcome RunPrintJob(CPrintClient& client, bool bDirect = false);

// The jobs of one batch make one document, printed into a PDF file or sent
// to a printer as one print job. While a CPrintBatch exists, the first job
// joins the batch to its file or printer and every later job there adds its
// pages to the document, in order: the pages are numbered on through the
// document, and the page range the first job's printer dialog chose counts
// the document's pages, whichever job lays them out. The document is begun at
// the first page in the range and finished when the batch ends. Only the file
// the printer dialog chose is written.
class CPrintBatch {
public:
    CPrintBatch();
    ~CPrintBatch();  // ends the batch as End does
    CPrintBatch(const CPrintBatch&) = delete;
    CPrintBatch& operator=(const CPrintBatch&) = delete;

    // Finishes the document: Printed, Failed with the file (or printer) when
    // it cannot be finished, NothingInRange (nothing printed, a file
    // untouched) with the document's pages when the range held none of them,
    // Cancelled when no job joined the batch.
    PrintOutcome End();

private:
    friend PrintOutcome RunPrintJob(CPrintClient& client, bool bDirect);
    // Whether the batch's document goes where dm prints: its file, or
    // without one its printer.
    bool Holds(const DEVMODE& dm) const;
    // The first job there: its range is the document's.
    void Join(const DEVMODE& dm, const CPrintInfo& info);
    // Gives a job of the document its place in it: the pages before its
    // own and the document's range.
    void Place(CPrintInfo& info) const;
    // The begun document, null while no page of it is printed.
    CPrintJob* Document() const { return m_job.get(); }
    // Keeps a begun job open as the batch's document.
    void Keep(std::unique_ptr<CPrintJob> job) { m_job = std::move(job); }
    // Adds a job's pages to the document's count, printed or not.
    void Count(int nPages) { m_nPages += nPages; }
    // Forgets the document without touching its file (it could not begin).
    void Leave();

    std::unique_ptr<CPrintJob> m_job;
    std::string m_strFile;
    std::string m_strDevice;
    bool m_bJoined = false;
    int m_nPages = 0;
    int m_nFromPage = 1;
    int m_nToPage = 0xFFFF;
    CPrintBatch* m_pOuter = nullptr;
};

// The preview of a job: pages laid out with the printer's metrics, each
// drawn when it is first shown.
class CPrintPreview {
public:
    CPrintPreview(CPrintClient& client, CPrintInfo& info, CPrintJob& job);
    ~CPrintPreview();
    CPrintPreview(const CPrintPreview&) = delete;
    CPrintPreview& operator=(const CPrintPreview&) = delete;

    int PageCount() const;
    // The first page shown, and one or two pages at a time.
    int CurrentPage() const { return m_nPage; }
    int PagesShown() const { return m_nPagesShown; }
    void NextPage();
    void PrevPage();
    void SetTwoPages(bool bTwo);
    void ZoomIn();
    void ZoomOut();
    double Zoom() const { return m_dZoom; }
    // The picture of page n (1-based) at dpi pixels per inch, drawn the first
    // time it is asked for; empty outside the job's pages.
    CBitmap PageImage(int nPage);
    // The pages drawn so far.
    int PagesDrawn() const;
    // Ends the preview with Print (the client's OnPreviewPrint runs after it
    // closed) or without.
    void Print() { m_bPrint = true, m_bClosed = true; }
    void Close() { m_bClosed = true; }
    bool PrintPressed() const { return m_bPrint; }
    bool Closed() const { return m_bClosed; }

    static constexpr int kPreviewDpi = 100;

private:
    CPrintClient& m_client;
    CPrintInfo& m_info;
    CPrintJob& m_job;
    int m_nPage = 1;
    int m_nPagesShown = 1;
    double m_dZoom = 1.0;
    bool m_bPrint = false;
    bool m_bClosed = false;
    struct Pages;
    std::unique_ptr<Pages> m_pages;
};

// The preview window as tests script it: the script acts on the preview (shows
// pages, presses Print or Close); without a script the real window opens.
using PreviewHandler = std::function<void(CPrintPreview&)>;
PreviewHandler SetPreviewHandler(PreviewHandler handler);
PreviewHandler SetUnscriptedPreviewHandler(PreviewHandler handler);

// Runs a preview of the client's job (modal); Printed when its Print button
// was pressed (the client's OnPreviewPrint has then run).
PrintOutcome RunPrintPreview(CPrintClient& client);

}  // namespace platform
