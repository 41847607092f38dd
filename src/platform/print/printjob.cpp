#include "platform/print/printjob.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>

#include "platform/core/savefile.h"
#include "platform/draw/drawcontext_qt.h"
#include "platform/print/printqueue.h"
#include "platform/print/printsettings.h"
#include "platform/window/modal.h"

namespace platform {

namespace {

// Reads `length` bytes at `offset`; empty when the file is shorter.
std::string ReadAt(std::ifstream& in, std::streamoff offset, size_t length) {
    std::string bytes(length, '\0');
    in.clear();
    in.seekg(offset);
    if (!in.read(bytes.data(), static_cast<std::streamsize>(length))) return {};
    return bytes;
}

// Whether the PDF file the printer wrote holds every byte the printer wrote
// to it. The printer counts its bytes and lists where each object begins; a
// write that failed on the way (a full disk, a file-size limit) loses bytes
// the count has, so the file then ends elsewhere than its trailer says, or
// its table or an object is not where the table says.
bool PdfIsWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    constexpr std::streamoff kTail = 64;
    if (size < kTail) return false;
    const std::string tail = ReadAt(in, size - kTail, kTail);
    const size_t at = tail.rfind("startxref\n");
    if (at == std::string::npos) return false;
    char* end = nullptr;
    const long long xref = std::strtoll(tail.c_str() + at + 10, &end, 10);
    while (*end == ' ') ++end;
    if (xref <= 0 || xref >= size || std::strcmp(end, "\n%%EOF\n") != 0) return false;

    // "xref", "0 <count>", then one entry of 20 bytes per object.
    constexpr size_t kHead = 32, kEntry = 20;
    const std::string head = ReadAt(in, xref, std::min<std::streamoff>(kHead, size - xref));
    int count = 0, used = 0;
    if (std::sscanf(head.c_str(), "xref\n0 %d\n%n", &count, &used) != 1 || used == 0 || count < 1 ||
        count > (size - xref) / std::streamoff(kEntry))
        return false;
    const std::streamoff first = xref + used;
    const size_t tableSize = size_t(count) * kEntry;
    const std::string table = ReadAt(in, first, tableSize + 8);
    if (table.size() != tableSize + 8 || table.compare(tableSize, 8, "trailer\n") != 0)
        return false;
    for (int k = 0; k < count; ++k) {
        const std::string entry = table.substr(size_t(k) * kEntry, kEntry);
        if (entry[17] != 'n') continue;
        const std::string obj = std::to_string(k) + " 0 obj";
        const long long offset = std::strtoll(entry.c_str(), nullptr, 10);
        if (ReadAt(in, offset, obj.size()) != obj) return false;
    }
    return true;
}

}  // namespace

struct CPrintJob::Impl {
    // A job on a printer prints through a Qt printer, the test printers'
    // jobs too. A file's job (and a job with neither, which only tells a
    // page's metrics) goes through a PDF writer: a Qt printer would ask the
    // print server for its default printer first, which costs more than the
    // page itself.
    std::unique_ptr<QPrinter> printer;
    QFile out;
    std::unique_ptr<QPdfWriter> writer;
    QPainter painter;
    std::optional<CDC> dc;
    bool started = false;
    int pages = 0;
    // A PDF file: the file chosen, and while the document is open the
    // temporary beside it that the writer writes.
    std::string target;
    std::optional<CFileReplacement> file;
    std::string device;  // the printer (empty for a file)
    // A job on a printer: its queue, and whether the queue took it.
    std::unique_ptr<CQueueWatch> watch;
    bool refused = false;

    QPagedPaintDevice* Device() {
        if (printer) return printer.get();
        return writer.get();
    }

    void Make(const DEVMODE& dm) {
        printer.reset();
        writer.reset();
        watch.reset();
        device = dm.strOutputFile.empty() ? dm.dmDeviceName : std::string();
        refused = false;
        if (!device.empty()) {
            printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            ApplyPrinterSettings(*printer, dm);
            target.clear();
            return;
        }
        writer = std::make_unique<QPdfWriter>(&out);
        ApplyPageSettings(*writer, dm);
        writer->setResolution(dm.dmPrintQuality > 0 ? dm.dmPrintQuality : kPdfDpi);
        target = dm.strOutputFile;
    }

    // Opens where the pages go: false when they cannot go there.
    bool Begin(const std::string& strDocName) {
        if (printer) {
            watch = std::make_unique<CQueueWatch>(*printer, device);
            if (!watch->Ready()) {
                watch.reset();
                return false;
            }
            printer->setDocName(QString::fromStdString(strDocName));
            return painter.begin(printer.get());
        }
        if (target.empty()) return false;
        // The earlier file stays until the whole document is written.
        file.emplace(target);
        if (!file->IsOpen()) {
            file.reset();
            return false;
        }
        out.setFileName(QString::fromStdString(file->TemporaryPath()));
        writer->setTitle(QString::fromStdString(strDocName));
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate) && painter.begin(writer.get()))
            return true;
        out.close();
        file.reset();
        return false;
    }

    // Ends the document; a PDF file replaces its target only when whole.
    bool Finish() {
        if (watch) watch->Sending();
        const bool ended = painter.end();
        if (!writer) {
            // The printer engine handed the job to the queue as the painter
            // ended.
            refused = ended && watch && !watch->JobTaken(pages);
            watch.reset();
            return ended && !refused;
        }
        out.flush();
        out.close();
        if (!file) return false;
        const bool whole = ended && PdfIsWhole(file->TemporaryPath()) && file->Commit();
        file.reset();
        return whole;
    }

    // The resolution of a PDF file whose settings give none, as a Qt
    // printer's high resolution has it.
    static constexpr int kPdfDpi = 1200;
};

CPrintJob::CPrintJob() : m_p(std::make_unique<Impl>()) {}

CPrintJob::~CPrintJob() {
    EndDoc();
}

bool CPrintJob::Open(const DEVMODE& dm) {
    if (m_p->dc) return false;
    m_p->Make(dm);
    m_p->dc.emplace(PrinterPageDC(&m_p->painter, m_p->Device()));
    m_p->pages = 0;
    return true;
}

bool CPrintJob::StartDoc(const std::string& strDocName) {
    if (!m_p->dc) return StartDoc(strDocName, {}, 600);
    if (m_p->started) return false;
    m_p->started = m_p->Begin(strDocName);
    return m_p->started;
}

bool CPrintJob::StartDoc(const std::string& strDocName, const std::string& strPdfPath, int dpi) {
    if (m_p->dc) return false;
    DEVMODE dm = GetAppPrinterSettings();
    if (!strPdfPath.empty()) dm.strOutputFile = strPdfPath;
    if (!dm.strOutputFile.empty() && dpi > 0) dm.dmPrintQuality = dpi;
    if (dm.strOutputFile.empty() && dm.dmDeviceName.empty()) return false;
    Open(dm);
    if (StartDoc(strDocName)) return true;
    m_p->dc.reset();
    return false;
}

bool CPrintJob::StartDocOnDefaultPrinter(const std::string& strDocName, int dpi) {
    if (m_p->dc || !HasDefaultPrinter()) return false;
    DEVMODE dm = DefaultPrinterSettings();
    if (!dm.strOutputFile.empty() && dpi > 0) dm.dmPrintQuality = dpi;
    if (dm.strOutputFile.empty() && dm.dmDeviceName.empty()) return false;
    Open(dm);
    if (StartDoc(strDocName)) return true;
    m_p->dc.reset();
    return false;
}

bool CPrintJob::StartPage() {
    if (!m_p->started) return false;
    if (m_p->pages++ > 0) return m_p->Device()->newPage();
    return true;
}

bool CPrintJob::EndPage() {
    return m_p->started;
}

bool CPrintJob::EndDoc() {
    if (!m_p->dc) return false;
    m_p->dc.reset();
    if (!m_p->started) return false;
    m_p->started = false;
    return m_p->Finish();
}

void CPrintJob::AbortDoc() {
    if (!m_p->dc) return;
    m_p->dc.reset();
    if (!m_p->started) return;
    m_p->started = false;
    if (m_p->printer) m_p->printer->abort();
    m_p->painter.end();
    m_p->watch.reset();
    m_p->out.close();
    m_p->file.reset();
}

CDC* CPrintJob::GetDC() {
    return m_p->dc ? &*m_p->dc : nullptr;
}

std::string CPrintJob::OutputFile() const {
    return m_p->target;
}

int CPrintJob::PageCount() const {
    return m_p->pages;
}

bool CPrintJob::Refused() const {
    return m_p->refused;
}

// --- The printer dialog ------------------------------------------------------

namespace {

std::mutex g_mutex;
PrintDialogHandler g_dialogScript;
PrintDialogHandler g_dialogUnscripted;
PreviewHandler g_previewScript;
PreviewHandler g_previewUnscripted;

// What a printer dialog chose.
struct PrinterChoice {
    DEVMODE dm;
    int from = 0;
    int to = 0;
};

std::optional<PrinterChoice> RealPrintDialog(const PrintDialogCall& call) {
    QPrinter printer(QPrinter::HighResolution);
    ApplyPrinterSettings(printer, call.settings);
    QPrintDialog dlg(&printer, QApplication::activeWindow());
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dlg.setMinMax(1, std::max(1, call.nMaxPage));
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    PrinterChoice c{SettingsFromPrinter(printer, call.settings), 0, 0};
    if (printer.printRange() == QPrinter::PageRange) {
        c.from = printer.fromPage();
        c.to = printer.toPage();
    }
    return c;
}

std::optional<PrinterChoice> ChoiceFromScript(const PrintDialogResult& r, const DEVMODE& base) {
    if (r.result != IDOK) return std::nullopt;
    PrinterChoice c{base, r.nFromPage, r.nToPage};
    if (!r.strPdfPath.empty()) {
        c.dm.dmDeviceName = "PDF";
        c.dm.strOutputFile = r.strPdfPath;
    } else if (!r.strPrinter.empty()) {
        c.dm.dmDeviceName = r.strPrinter;
        c.dm.strOutputFile.clear();
    }
    SetPaperOfPrinter(c.dm, r.strPaper, r.dPaperWidthMm, r.dPaperHeightMm);
    c.dm.dmCopies = std::max(1, r.nCopies);
    c.dm.dmOrientation = r.nOrientation;
    c.dm.dmPrintQuality = r.nResolution;
    c.dm.margins = r.margins;
    return c;
}

std::optional<PrinterChoice> RunPrintDialog(const PrintDialogCall& call) {
    PrintDialogHandler script, unscripted;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        script = g_dialogScript;
        unscripted = g_dialogUnscripted;
    }
    if (script) return ChoiceFromScript(script(call), call.settings);
    if (RealDialogsEnabled()) return RealPrintDialog(call);
    if (unscripted) return ChoiceFromScript(unscripted(call), call.settings);
    std::fprintf(stderr, "printer dialog cancelled: no window to show it in\n");
    return std::nullopt;
}

}  // namespace

PrintDialogHandler SetPrintDialogHandler(PrintDialogHandler handler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    PrintDialogHandler old = std::move(g_dialogScript);
    g_dialogScript = std::move(handler);
    return old;
}

PrintDialogHandler SetUnscriptedPrintDialogHandler(PrintDialogHandler handler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    PrintDialogHandler old = std::move(g_dialogUnscripted);
    g_dialogUnscripted = std::move(handler);
    return old;
}

PreviewHandler SetPreviewHandler(PreviewHandler handler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    PreviewHandler old = std::move(g_previewScript);
    g_previewScript = std::move(handler);
    return old;
}

PreviewHandler SetUnscriptedPreviewHandler(PreviewHandler handler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    PreviewHandler old = std::move(g_previewUnscripted);
    g_previewUnscripted = std::move(handler);
    return old;
}

// --- The print loop ------------------------------------------------------------

bool CPrintClient::OnPreparePrinting(CPrintInfo* pInfo) {
    return DoPreparePrinting(pInfo);
}
void CPrintClient::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CPrintClient::OnPrint(CDC*, CPrintInfo*) {}
void CPrintClient::OnEndPrinting(CDC*, CPrintInfo*) {}
void CPrintClient::OnPreviewPrint() {}

bool CPrintClient::DoPreparePrinting(CPrintInfo* pInfo) {
    if (!pInfo) return false;
    pInfo->m_devMode = GetAppPrinterSettings();
    if (pInfo->m_bPreview || pInfo->m_bDirect) return true;
    const std::optional<PrinterChoice> choice =
        RunPrintDialog(PrintDialogCall{pInfo->m_devMode, pInfo->GetMaxPage()});
    if (!choice) return false;
    SetAppPrinterSettings(choice->dm);
    pInfo->m_devMode = GetAppPrinterSettings();
    pInfo->m_nFromPage = choice->from > 0 ? choice->from : 1;
    pInfo->m_nToPage = choice->to > 0 ? choice->to : 0xFFFF;
    return true;
}

namespace {

CRect PrintableArea(const CDC& dc) {
    return {0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES)};
}

std::string TargetName(const CPrintJob& job, const DEVMODE& dm) {
    const std::string file = job.OutputFile();
    return file.empty() ? dm.dmDeviceName : file;
}

// A job that printed nothing on strTarget: a printer (no file) that did not
// take it, be it its queue that refused it or a printer the machine no longer
// has, or a file that could not be written.
PrintOutcome NotPrinted(const CPrintJob& job, const std::string& strTarget) {
    const bool printer = job.OutputFile().empty() && !strTarget.empty();
    return {job.Refused() || printer ? PrintResult::Refused : PrintResult::Failed, strTarget};
}

// The outcome of a job's end: printed, refused by the printer's queue, or a
// file or printer that could not be finished.
PrintOutcome Ended(CPrintJob& job, const std::string& strTarget) {
    if (job.EndDoc()) return {PrintResult::Printed, {}};
    return NotPrinted(job, strTarget);
}

}  // namespace

namespace {
// The batch whose document file jobs join (GUI thread only).
CPrintBatch* g_batch = nullptr;
}  // namespace

CPrintBatch::CPrintBatch() : m_pOuter(g_batch) {
    g_batch = this;
}

CPrintBatch::~CPrintBatch() {
    End();
    g_batch = m_pOuter;
}

PrintOutcome CPrintBatch::End() {
    if (!m_bJoined) return {PrintResult::Cancelled, {}};
    const std::unique_ptr<CPrintJob> job = std::move(m_job);
    const std::string target = m_strFile.empty() ? m_strDevice : m_strFile;
    const int pages = m_nPages;
    Leave();
    if (!job) return {PrintResult::NothingInRange, {}, pages};
    return Ended(*job, target);
}

bool CPrintBatch::Holds(const DEVMODE& dm) const {
    return m_bJoined && m_strFile == dm.strOutputFile &&
           (!m_strFile.empty() || m_strDevice == dm.dmDeviceName);
}

void CPrintBatch::Join(const DEVMODE& dm, const CPrintInfo& info) {
    Leave();
    m_bJoined = true;
    m_strFile = dm.strOutputFile;
    m_strDevice = dm.dmDeviceName;
    m_nFromPage = info.m_nFromPage;
    m_nToPage = info.m_nToPage;
}

void CPrintBatch::Place(CPrintInfo& info) const {
    info.m_nPageOffset = m_nPages;
    info.m_nFromPage = m_nFromPage;
    info.m_nToPage = m_nToPage;
}

void CPrintBatch::Leave() {
    m_job.reset();
    m_strFile.clear();
    m_strDevice.clear();
    m_bJoined = false;
    m_nPages = 0;
    m_nFromPage = 1;
    m_nToPage = 0xFFFF;
}

PrintOutcome RunPrintJob(CPrintClient& client, bool bDirect) {
    CPrintInfo info;
    info.m_bDirect = bDirect;
    if (!client.OnPreparePrinting(&info)) return {PrintResult::Cancelled, {}};
    CPrintBatch* batch = g_batch;
    if (batch && !batch->Holds(info.m_devMode)) {
        // A batch's document for another file or printer is finished before
        // this one.
        const PrintOutcome ended = batch->End();
        if (ended.result == PrintResult::Failed || ended.result == PrintResult::Refused)
            return ended;
        batch->Join(info.m_devMode, info);
    }
    // The pages are numbered on through a batch's document, and its range
    // counts them so.
    if (batch) batch->Place(info);
    CPrintJob* job = batch ? batch->Document() : nullptr;
    const bool appended = job != nullptr;
    std::unique_ptr<CPrintJob> own;
    if (!job) {
        own = std::make_unique<CPrintJob>();
        job = own.get();
        job->Open(info.m_devMode);
    }
    CDC* dc = job->GetDC();
    info.m_rectDraw = PrintableArea(*dc);
    client.OnBeginPrinting(dc, &info);
    const int first = std::max(1, info.m_nFromPage - info.m_nPageOffset);
    const int last = std::min(info.GetMaxPage(), info.m_nToPage - info.m_nPageOffset);
    if (batch) batch->Count(info.GetMaxPage());
    if (first > last) {
        // None of this job's pages is in the range: nothing is begun, so an
        // earlier file stays as it was. A batch's later jobs may still have
        // pages in it; the batch's end tells.
        client.OnEndPrinting(dc, &info);
        if (batch) return {PrintResult::Printed, {}};
        return {PrintResult::NothingInRange, {}, info.GetMaxPage()};
    }
    if (!appended && !job->StartDoc("Brenvale")) {
        if (batch) batch->Leave();
        client.OnEndPrinting(dc, &info);
        return NotPrinted(*job, TargetName(*job, info.m_devMode));
    }
    for (int page = first; page <= last; ++page) {
        job->StartPage();
        info.m_nCurPage = page;
        info.m_rectDraw = PrintableArea(*dc);
        client.OnPrint(dc, &info);
        job->EndPage();
    }
    client.OnEndPrinting(dc, &info);
    if (batch) {
        // The document stays open for the batch's later jobs.
        if (own) batch->Keep(std::move(own));
        return {PrintResult::Printed, {}};
    }
    return Ended(*job, TargetName(*job, info.m_devMode));
}

// --- The preview -----------------------------------------------------------------

struct CPrintPreview::Pages {
    std::map<int, CBitmap> drawn;
};

CPrintPreview::CPrintPreview(CPrintClient& client, CPrintInfo& info, CPrintJob& job)
    : m_client(client), m_info(info), m_job(job), m_pages(std::make_unique<Pages>()) {}

CPrintPreview::~CPrintPreview() = default;

int CPrintPreview::PageCount() const {
    return std::max(1, m_info.GetMaxPage());
}

void CPrintPreview::NextPage() {
    if (m_nPage + m_nPagesShown <= PageCount()) ++m_nPage;
}

void CPrintPreview::PrevPage() {
    if (m_nPage > 1) --m_nPage;
}

void CPrintPreview::SetTwoPages(bool bTwo) {
    m_nPagesShown = bTwo ? 2 : 1;
}

void CPrintPreview::ZoomIn() {
    m_dZoom = std::min(4.0, m_dZoom * 1.5);
}

void CPrintPreview::ZoomOut() {
    m_dZoom = std::max(0.25, m_dZoom / 1.5);
}

int CPrintPreview::PagesDrawn() const {
    return static_cast<int>(m_pages->drawn.size());
}

CBitmap CPrintPreview::PageImage(int nPage) {
    if (nPage < 1 || nPage > PageCount()) return {};
    if (auto it = m_pages->drawn.find(nPage); it != m_pages->drawn.end()) return it->second;
    CDC* jobDC = m_job.GetDC();
    const CRect area = PrintableArea(*jobDC);
    const double scale = double(kPreviewDpi) / std::max(1, jobDC->GetDeviceCaps(LOGPIXELSX));
    QImage image(std::max(1, int(area.Width() * scale)), std::max(1, int(area.Height() * scale)),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.scale(scale, scale);
        // The page is laid out with the printer's metrics and drawn smaller.
        CDC dc = PrinterPageDC(&painter, m_job.m_p->Device());
        m_info.m_nCurPage = nPage;
        m_info.m_rectDraw = area;
        m_client.OnPrint(&dc, &m_info);
    }
    CBitmap bitmap = BitmapFromImage(image);
    m_pages->drawn.emplace(nPage, bitmap);
    return bitmap;
}

namespace {

// The preview window: a tool bar and the pages shown, drawn when first shown.
class PreviewWindow : public QDialog {
public:
    explicit PreviewWindow(CPrintPreview& preview)
        : QDialog(QApplication::activeWindow()), m_preview(preview) {
        setWindowTitle("Print Preview");
        auto* bar = new QHBoxLayout;
        auto add = [&](const char* text, auto fn) {
            auto* b = new QPushButton(text, this);
            b->setAutoDefault(false);
            QObject::connect(b, &QPushButton::clicked, this, fn);
            bar->addWidget(b);
            return b;
        };
        add("&Print...", [this] {
            m_preview.Print();
            accept();
        });
        m_next = add("&Next Page", [this] {
            m_preview.NextPage();
            Refresh();
        });
        m_prev = add("Pre&v Page", [this] {
            m_preview.PrevPage();
            Refresh();
        });
        m_pages = add("&Two Page", [this] {
            m_preview.SetTwoPages(m_preview.PagesShown() == 1);
            Refresh();
        });
        add("Zoom &In", [this] {
            m_preview.ZoomIn();
            Refresh();
        });
        add("Zoom &Out", [this] {
            m_preview.ZoomOut();
            Refresh();
        });
        add("&Close", [this] {
            m_preview.Close();
            reject();
        });
        bar->addStretch();
        auto* area = new QScrollArea(this);
        area->setAlignment(Qt::AlignCenter);
        auto* holder = new QWidget;
        m_row = new QHBoxLayout(holder);
        for (QLabel*& label : m_labels) {
            label = new QLabel(holder);
            m_row->addWidget(label);
        }
        area->setWidget(holder);
        area->setWidgetResizable(true);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(bar);
        layout->addWidget(area, 1);
        FitToScreen();
        // The window shows at once; its first page is drawn right after.
        QTimer::singleShot(0, this, [this] { Refresh(); });
    }

private:
    // The whole available area of the screen the program is on, so that the
    // page, the tool bar and the scroll bars are all in view.
    void FitToScreen() {
        const QWidget* owner = parentWidget();
        const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
        // Maximised; a window manager that does not maximise still finds
        // room for its title bar and borders.
        constexpr int kTitleRoom = 40, kBorderRoom = 8;
        if (screen)
            setGeometry(screen->availableGeometry().adjusted(kBorderRoom, kTitleRoom, -kBorderRoom,
                                                             -kBorderRoom));
        setWindowState(windowState() | Qt::WindowMaximized);
    }

    void Refresh() {
        const int first = m_preview.CurrentPage();
        for (int i = 0; i < 2; ++i) {
            const int page = first + i;
            const bool shown = i < m_preview.PagesShown() && page <= m_preview.PageCount();
            m_labels[i]->setVisible(shown);
            if (!shown) continue;
            const QImage image = BitmapToImage(m_preview.PageImage(page));
            m_labels[i]->setPixmap(QPixmap::fromImage(image).scaled(
                image.size() * m_preview.Zoom(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
        m_pages->setText(m_preview.PagesShown() == 1 ? "&Two Page" : "&One Page");
        m_next->setEnabled(first + m_preview.PagesShown() <= m_preview.PageCount());
        m_prev->setEnabled(first > 1);
    }

    CPrintPreview& m_preview;
    QHBoxLayout* m_row = nullptr;
    QLabel* m_labels[2] = {};
    QPushButton* m_next = nullptr;
    QPushButton* m_prev = nullptr;
    QPushButton* m_pages = nullptr;
};

void ShowPreview(CPrintPreview& preview) {
    PreviewHandler script, unscripted;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        script = g_previewScript;
        unscripted = g_previewUnscripted;
    }
    if (script) return script(preview);
    if (RealDialogsEnabled()) {
        PreviewWindow window(preview);
        window.exec();
        return;
    }
    if (unscripted) return unscripted(preview);
    std::fprintf(stderr, "print preview closed: no window to show it in\n");
}

}  // namespace

PrintOutcome RunPrintPreview(CPrintClient& client) {
    CPrintInfo info;
    info.m_bPreview = true;
    if (!client.OnPreparePrinting(&info)) return {PrintResult::Cancelled, {}};
    CPrintJob job;
    job.Open(info.m_devMode);
    CDC* dc = job.GetDC();
    info.m_rectDraw = PrintableArea(*dc);
    client.OnBeginPrinting(dc, &info);
    bool print = false;
    {
        CPrintPreview preview(client, info, job);
        ShowPreview(preview);
        print = preview.PrintPressed();
    }
    client.OnEndPrinting(dc, &info);
    job.EndDoc();
    if (!print) return {PrintResult::Cancelled, {}};
    client.OnPreviewPrint();
    return {PrintResult::Printed, {}};
}

}  // namespace platform
