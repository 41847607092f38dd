// The test report of the trace view: the print and preview commands with the
// report header dialog, the print job's preparation, start and pages, and the
// report pages of one trace (header, picture, event table).
#include <algorithm>

#include "appstate/langtext.h"
#include "appstate/verdanex.h"
#include "core/writefailure.h"
#include "platform/core/text.h"
#include "platform/core/timing.h"
#include "report/page.h"
#include "traceview/reportheaderblocks.h"
#include "traceview/waveview.h"

namespace {

using platform::CDC;
using platform::CPrintInfo;

// The slot a batch reads its files into: its pages print no marker read-out.
constexpr int kBatchSlot = 6;

// The wait after every printed or previewed page.
constexpr int kPageWaitMs = 2000;

// Truncated toward zero, as point sizes are.
int Points(double d) {
    return static_cast<int>(d);
}

bool TwoPerPage() {
    return theApp.m_bTwoPerPage != 0;
}
bool FourPerPage() {
    return !TwoPerPage() && theApp.m_bFourPerPage != 0;
}
bool OnePerPage() {
    return !TwoPerPage() && !FourPerPage();
}

// The picture indexes a page of the layout carries.
std::vector<int> PageIndexes() {
    if (TwoPerPage()) return theApp.m_bSecondEmpty ? std::vector<int>{0} : std::vector<int>{0, 1};
    if (FourPerPage()) {
        int n = 4;
        if (theApp.m_bLastPagePartial) n = std::clamp(theApp.m_nLastPageCount, 0, 4);
        std::vector<int> v;
        for (int i = 0; i < n; ++i) v.push_back(i);
        return v;
    }
    return {0};
}

// --- Texts -------------------------------------------------------------------

// The event table's title and headings in the language and distance unit.
struct EventTableTexts {
    std::string strTitle;
    std::vector<std::string> headings;
};

EventTableTexts EventTexts(int lang, int unit) {
    EventTableTexts t;
    if (!HasLangText(lang)) return t;
    t.strTitle = LangText({"<<Event>>", "<<事件列表>>", "<<Таблица события>>"}, lang);
    static const char* const kUnits[3] = {"km", "kft", "mi"};
    for (int k = 0; k < 8; ++k) {
        if (k == 2 || k == 3) {
            // Every language's headings name the unit of the values below.
            const int u = lang == 2 && (unit < 0 || unit > 2) ? 0 : unit;
            if (u < 0 || u > 2) continue;
            const std::string base = lang == 2 ? (k == 2 ? "Расстояние" : "Сегмент")
                                               : (k == 2 ? (lang == 1 ? "距离" : "Distance")
                                                         : (lang == 1 ? "段" : "Section"));
            t.headings.push_back(base + "(" + kUnits[u] + ")");
            continue;
        }
        t.headings.push_back(LangText(kEventColumnHeadings[k], lang));
    }
    return t;
}

// --- Rows of the event tables ---------------------------------------------------

// The height in inches of a Times New Roman text of nPoints points, as the
// page's font texts advance their row.
double FontRowInches(CDC* pDC, int nPoints) {
    const int lpy = pDC->GetDeviceCaps(platform::LOGPIXELSY);
    if (lpy <= 0) return 0.0;
    const platform::CFont old =
        pDC->SelectObject(platform::PointFont("Times New Roman", nPoints * 10, lpy));
    platform::TEXTMETRIC tm;
    pDC->GetTextMetrics(&tm);
    pDC->SelectObject(old);
    return double(tm.tmHeight) / lpy;
}

int TruncPixels(double dInches, int lp) {
    const double v = dInches * lp;
    return v > 0 ? static_cast<int>(v) : 0;
}

struct TableFonts {
    int nTitle, nHeading, nRow;
};

TableFonts FontsOfTables(double f) {
    if (OnePerPage()) return {Points(12 * f), Points(9 * f), Points(11 * f)};
    return {FourPerPage() ? Points(7 * f) : Points(12 * f), Points(5 * f), Points(7 * f)};
}

// The rows of a table whose title stands at dRow0 that fit above nLimit
// device rows, counted as the table prints them: below the title, 0.1 in
// and the headings, one row after the other.
int RowsThatFit(CDC* pDC, double dRow0, int nLimit, const TableFonts& fonts, bool bHeadings) {
    const int lpy = pDC->GetDeviceCaps(platform::LOGPIXELSY);
    const double rowH = FontRowInches(pDC, fonts.nRow);
    if (lpy <= 0 || !(rowH > 0)) return 0;
    double row = dRow0 + FontRowInches(pDC, fonts.nTitle) + 0.1;
    if (bHeadings) row += FontRowInches(pDC, fonts.nHeading);
    platform::TEXTMETRIC tm;
    const platform::CFont old =
        pDC->SelectObject(platform::PointFont("Times New Roman", fonts.nRow * 10, lpy));
    pDC->GetTextMetrics(&tm);
    pDC->SelectObject(old);
    int n = 0;
    while (TruncPixels(row, lpy) + tm.tmHeight <= nLimit) {
        ++n;
        row += rowH;
    }
    return n;
}

// --- Cells of the event tables -------------------------------------------------

// The width in device pixels of a text in Times New Roman of nPoints points
// followed by a blank, the room it needs before the next column.
int CellWidth(CDC* pDC, int nPoints, const std::string& text) {
    const int lpy = pDC->GetDeviceCaps(platform::LOGPIXELSY);
    if (lpy <= 0 || nPoints <= 0) return 0;
    const platform::CFont old =
        pDC->SelectObject(platform::PointFont("Times New Roman", nPoints * 10, lpy));
    const int cx = pDC->GetTextExtent(text + " ").cx;
    pDC->SelectObject(old);
    return cx;
}

// The decimals of a plain number ("-12.34567"), or -1 for any other text.
int Decimals(const std::string& text) {
    const size_t digits = text.find_first_not_of('-') == 1 ? 1 : 0;
    const size_t dot = text.find('.');
    if (dot == std::string::npos || dot == digits) return -1;
    for (size_t i = digits; i < text.size(); ++i)
        if (i != dot && (text[i] < '0' || text[i] > '9')) return -1;
    return static_cast<int>(text.size() - dot - 1);
}

// A cell as it prints.
struct Cell {
    std::string text;
    int nPoints;
};

// The cell fitted to a column nWidth device pixels wide: a number too wide
// for it drops decimals down to three (or as many as it has), and what still
// does not fit prints in the largest smaller type that fits.
Cell FitCell(CDC* pDC, const std::string& text, int nPoints, int nWidth) {
    Cell c{text, nPoints};
    if (text.empty() || nWidth <= 0 || CellWidth(pDC, nPoints, text) <= nWidth) return c;
    const int decimals = Decimals(text);
    const double value = std::strtod(text.c_str(), nullptr);
    for (int d = decimals - 1; d >= std::min(decimals, 3); --d) {
        c.text = platform::Format("%.*f", d, value);
        if (CellWidth(pDC, nPoints, c.text) <= nWidth) return c;
    }
    while (c.nPoints > 1 && CellWidth(pDC, c.nPoints, c.text) > nWidth) --c.nPoints;
    return c;
}

// The widths in device pixels of the columns starting at cols (inches, as
// PrintFontInches takes them): each to the next column, the last as wide as
// the one before it.
std::vector<int> ColumnWidths(report::CPage* pPage, const std::vector<double>& cols) {
    std::vector<int> x;
    for (double col : cols)
        x.push_back(static_cast<int>(pPage->InchesToPixels(col, report::Axis::Horizontal) / 2.0));
    std::vector<int> widths(x.size());
    for (size_t k = 0; k + 1 < x.size(); ++k) widths[k] = x[k + 1] - x[k];
    if (x.size() >= 2) widths.back() = x.back() - x[x.size() - 2];
    return widths;
}

// The printable area the report layouts are drawn for: A4's with margins of
// a quarter inch.
constexpr double kLayoutWidth = 210 / 25.4 - 0.5;
constexpr double kLayoutHeight = 297 / 25.4 - 0.5;

// The row of the page number on A4, in inches from the printable area's top.
constexpr double kPageNumberRow = 11.0;
// What A4 leaves below that row to the printable area's bottom with margins
// of a quarter inch (11.19 in): room for the number's line.
constexpr double kPageNumberFoot = 0.19;

// The page number's row: A4's, or on a paper whose printable area ends
// higher (Letter, A5, wider margins) as far above that end as on A4, so that
// every paper prints the number.
double PageNumberRow(CDC* pDC) {
    const int lpy = pDC->GetDeviceCaps(platform::LOGPIXELSY);
    if (lpy <= 0) return kPageNumberRow;
    const double bottom = double(pDC->GetDeviceCaps(platform::VERTRES)) / lpy;
    return std::min(kPageNumberRow, bottom - kPageNumberFoot);
}

// The lowest device row a table reaching down the page may use: above the
// page number's line (so that no row is read as or overprints the number),
// and on the paper.
int TableBottom(CDC* pDC) {
    const int vert = pDC->GetDeviceCaps(platform::VERTRES);
    const int lpy = pDC->GetDeviceCaps(platform::LOGPIXELSY);
    return std::min(vert, TruncPixels(PageNumberRow(pDC), lpy));
}

// Said when the page range chosen in the printer dialog holds no page of the
// report: nothing was printed, no file replaced.
constexpr LangTexts kNoPageInRangeText{
    "The page range chosen holds none of the report's pages (%d in all): nothing was printed.",
    "所选页码范围内没有报告的任何一页（报告共 %d 页），未打印任何内容。",
    "В выбранном диапазоне нет ни одной страницы отчёта (всего страниц: %d): ничего не "
    "напечатано."};

// Where a picture's table stands on the first page of a mode, and on the
// pages after it, with the lowest device row its rows may reach there.
struct TablePlace {
    double dRow0;
    int nLimit;
};

// The rows of the two- and four-per-page layouts are scaled with v (A4's
// rows on A4), the one-per-page table's tops with f.
TablePlace FirstPagePlace(CDC* pDC, int nMode, int nPicture, double f) {
    const int vert = TableBottom(pDC);
    const int lpy = pDC->GetDeviceCaps(platform::LOGPIXELSY);
    const bool full = nMode == 2;
    const double v = reporthead::MultiRowScale(f);
    if (OnePerPage()) return {(full ? 7.5 : 3.4) * f, vert};
    if (TwoPerPage()) return {(full ? 7.1 : 2.9) * v, vert};
    // Four per page: the upper tables end where the lower blocks begin.
    if (nPicture < 2) return {(full ? 3.8 : 2.1) * v, TruncPixels(6.0 * v, lpy)};
    return {(full ? 9.2 : 7.5) * v, vert};
}

TablePlace LaterPagePlace(CDC* pDC, int nPicture, double f) {
    const int vert = TableBottom(pDC);
    const int lpy = pDC->GetDeviceCaps(platform::LOGPIXELSY);
    const double v = reporthead::MultiRowScale(f);
    if (FourPerPage() && nPicture < 2) return {0.5 * v, TruncPixels(5.0 * v, lpy)};
    if (FourPerPage()) return {5.0 * v, vert};
    if (TwoPerPage()) return {0.5 * v, vert};
    return {0.5 * f, vert};
}

// Where a picture of two or four a page stands, in inches of the printable
// area: the left or right half of the layout's width (the right one from
// 4.0 in of A4's layout, scaled), cut at the printable area's right edge,
// between its rows. (On a page whose height sets the scale, half the page's
// width would reach into the right picture.)
struct PictureBox {
    double dTop, dLeft, dBottom, dRight;
};

PictureBox MultiPictureBox(CDC* pDC, int nPicture, double f) {
    const int lpx = pDC->GetDeviceCaps(platform::LOGPIXELSX);
    const double width = lpx > 0 ? double(pDC->GetDeviceCaps(platform::HORZRES)) / lpx : 0.0;
    const double v = reporthead::MultiRowScale(f);
    const double left = nPicture % 2 ? 4.0 * f : 0.0;
    const double right = std::min(left + std::min(width, kLayoutWidth * f) / 2, width);
    if (TwoPerPage()) return {2.9 * v, left, 7.1 * v, right};
    const bool lower = nPicture >= 2;
    return {(lower ? 7.5 : 2.1) * v, left, (lower ? 9.2 : 3.8) * v, right};
}

// Stretches the whole picture (its own size) over its box on the page.
void PrintPictureIn(CDC* pDC, const PictureBox& box, const CDC* pSource, platform::CSize size) {
    if (!pSource || size.cx <= 0 || size.cy <= 0) return;
    const int lpx = pDC->GetDeviceCaps(platform::LOGPIXELSX);
    const int lpy = pDC->GetDeviceCaps(platform::LOGPIXELSY);
    const int x0 = TruncPixels(box.dLeft, lpx), x1 = TruncPixels(box.dRight, lpx);
    const int y0 = TruncPixels(box.dTop, lpy), y1 = TruncPixels(box.dBottom, lpy);
    if (x1 <= x0 || y1 <= y0) return;
    pDC->StretchBlt(x0, y0, x1 - x0, y1 - y0, pSource, 0, 0, size.cx, size.cy, platform::SRCCOPY);
}

}  // namespace

// --- Commands --------------------------------------------------------------------

void CWaveView::OnFilePrint() {
    // Without a trace there is no report: nothing is asked or printed.
    if (NoTraceMessage()) return;
    if (m_bPreviewed == 0 && m_dlgReportHead.DoModal() != platform::IDOK) return;
    RunPrintCommand();
    m_bPreviewed = 0;
}

void CWaveView::OnFilePrintPreview() {
    if (NoTraceMessage()) return;
    if (m_dlgReportHead.DoModal() != platform::IDOK) return;
    // Set before the preview opens: its Print button prints (and clears the
    // flag) while the preview command is still running.
    m_bPreviewed = 1;
    RunPreviewCommand();
}

void CWaveView::DrawReportPictureForPrint() {
    if (theApp.m_byCurSlot == kBatchSlot || !OnePerPage() || !m_dcReport || !m_bTraceShown) return;
    if (m_pictureMarkers == PictureMarkersNow()) return;
    DrawReportWave(1, 0);
}

void CWaveView::RunPrintCommand() {
    DrawReportPictureForPrint();
    const platform::PrintOutcome out = platform::RunPrintJob(*this);
    // A batch's job that went through marks itself also when the page range
    // left it no page to print: the document's later pages follow it.
    if (out.result == platform::PrintResult::Printed && m_bBatchPrint && m_nBatchIndex >= 0 &&
        m_nBatchIndex < static_cast<int>(m_bBatchPrinted.size()))
        m_bBatchPrinted[static_cast<size_t>(m_nBatchIndex)] = 1;
    SayPrintOutcome(out);
}

void CWaveView::SayPrintOutcome(const platform::PrintOutcome& out) {
    if (out.result == platform::PrintResult::Failed && !out.strTarget.empty())
        ReportWriteFailure(out.strTarget);
    if (out.result == platform::PrintResult::Refused) {
        ReportPrinterRefused(out.strTarget);
        return;
    }
    if (out.result != platform::PrintResult::NothingInRange) return;
    const std::string text = LangText(kNoPageInRangeText);
    if (!text.empty()) platform::MessageBox(platform::Format(text.c_str(), out.nPages));
}

void CWaveView::RunPreviewCommand() {
    DrawReportPictureForPrint();
    platform::RunPrintPreview(*this);
}

void CWaveView::OnPreviewPrint() {
    OnCmdMsg(ID_FILE_PRINT);
}

// --- The print job -----------------------------------------------------------------

bool CWaveView::OnPreparePrinting(CPrintInfo* pInfo) {
    if (m_bBatchPrint == 0) return DoPreparePrinting(pInfo);
    if (m_bBatchPrint == 1 && m_bBatchFirstFile == 1) {
        m_bBatchConfirmed = DoPreparePrinting(pInfo) ? 1 : 0;
        return m_bBatchConfirmed != 0;
    }
    if (m_bBatchPrint == 1 && m_bBatchFirstFile == 0 && m_bBatchConfirmed == 1) {
        // Only the running batch's marks count: a job whose predecessor
        // has no mark is not printed.
        const int prev = m_nBatchIndex - 1;
        if (prev < 0 || prev >= static_cast<int>(m_bBatchPrinted.size()) ||
            m_bBatchPrinted[static_cast<size_t>(prev)] == 0)
            return false;
        pInfo->m_bDirect = true;
        return DoPreparePrinting(pInfo);
    }
    return false;
}

void CWaveView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
    platform::DEVMODE& dm = *pInfo->GetDevMode();
    const int paper = platform::PaperCode(dm.strPaper);
    dm.dmOrientation = platform::DMORIENT_PORTRAIT;
    const std::string own = dm.strPaper;
    dm.strPaper = platform::PaperKey(platform::DMPAPER_A4);
    dm.dPaperWidthMm = dm.dPaperHeightMm = 0.0;
    pDC->ResetDC(dm);
    if (paper == platform::DMPAPER_LETTER || paper == platform::DMPAPER_A5 ||
        paper == platform::DMPAPER_B5 || paper == platform::DMPAPER_ENV_B5) {
        auto inches = [pDC](int res, int logPixels) {
            const int lp = pDC->GetDeviceCaps(logPixels);
            return lp > 0 ? double(pDC->GetDeviceCaps(res)) / lp : 0.0;
        };
        const double a4w = inches(platform::HORZRES, platform::LOGPIXELSX);
        const double a4h = inches(platform::VERTRES, platform::LOGPIXELSY);
        dm.strPaper = own;
        pDC->ResetDC(dm);
        m_dPrintScaleX = a4w > 0 ? inches(platform::HORZRES, platform::LOGPIXELSX) / a4w : 1.0;
        m_dPrintScaleY = a4h > 0 ? inches(platform::VERTRES, platform::LOGPIXELSY) / a4h : 1.0;
    } else {
        m_dPrintScaleX = m_dPrintScaleY = 1.0;
    }
    // Wider margins (the printer dialog's or the printer's own) leave less
    // than the area the layouts are drawn for: they shrink by the smaller of
    // what the width and the height they get allow, so that no box, column,
    // picture or page number lies past the printable area.
    const int lpx = pDC->GetDeviceCaps(platform::LOGPIXELSX);
    const int lpy = pDC->GetDeviceCaps(platform::LOGPIXELSY);
    // (A part of a pixel over is no margin: the paper's own scale stays.)
    constexpr double kPixelSlack = 0.01;
    if (lpx > 0) {
        const double width = double(pDC->GetDeviceCaps(platform::HORZRES)) / lpx;
        if (width > 0 && m_dPrintScaleX * kLayoutWidth > width + kPixelSlack)
            m_dPrintScaleX = width / kLayoutWidth;
    }
    if (lpy > 0) {
        const double height = double(pDC->GetDeviceCaps(platform::VERTRES)) / lpy;
        if (height > 0 && m_dPrintScaleX * kLayoutHeight > height + kPixelSlack)
            m_dPrintScaleX = height / kLayoutHeight;
    }
    pInfo->m_rectDraw = {0, 0, pDC->GetDeviceCaps(platform::HORZRES),
                         pDC->GetDeviceCaps(platform::VERTRES)};
    const int mode = m_dlgReportHead.m_nPrintRange;
    int pages = 1;
    for (int i : TwoPerPage()    ? std::vector<int>{0, 1}
                 : FourPerPage() ? std::vector<int>{0, 1, 2, 3}
                                 : std::vector<int>{0})
        pages = std::max(pages, CountReportPages(mode, pDC, i));
    pInfo->SetMaxPage(pages);
}

int CWaveView::CountReportPages(int nMode, CDC* pDC, int nPicture) {
    if (nPicture < 0 || nPicture > 3) return 1;
    const double f = m_dPrintScaleX;
    const TableFonts fonts = FontsOfTables(f);
    const bool headings = !EventTexts(theApp.m_nLanguage, m_nDistanceUnit).headings.empty();
    const TablePlace first = FirstPagePlace(pDC, nMode, nPicture, f);
    const TablePlace later = LaterPagePlace(pDC, nPicture, f);
    const size_t i = static_cast<size_t>(nPicture);
    m_nFirstPageRows[i] = RowsThatFit(pDC, first.dRow0, first.nLimit, fonts, headings);
    // At least one row a page, so that every event is printed once.
    m_nRowsPerPage[i] = std::max(1, RowsThatFit(pDC, later.dRow0, later.nLimit, fonts, headings));
    if (nMode != 1 && nMode != 2) return 1;
    const int n = OnePerPage() ? m_listEvent.GetItemCount()
                               : static_cast<int>(theApp.m_batchEventRows[i].size() / 8);
    if (n <= m_nFirstPageRows[i]) return 1;
    const int rest = n - m_nFirstPageRows[i];
    return 1 + (rest + m_nRowsPerPage[i] - 1) / m_nRowsPerPage[i];
}

void CWaveView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
    if (!m_markers.bMk2On) {
        m_markers.strMarkDistance.clear();
        m_markers.strMarkLoss.clear();
        m_markers.strMarkSlope.clear();
    } else if (!m_markers.strMarkLoss.empty() && theApp.m_byCurSlot != kBatchSlot) {
        // Every read-out prints what the markers measure on the trace now,
        // with its index and in the unit the heading names.
        TakeReadouts();
    }
    switch (m_dlgReportHead.m_nPrintRange) {
        case CReportHead::kRangeTrace:
            PrintPicturePage(pDC, pInfo);
            break;
        case CReportHead::kRangeEvent:
            PrintHeaderEventPage(pDC, pInfo);
            break;
        case CReportHead::kRangeAll:
            PrintFullPage(pDC, pInfo);
            break;
        default:
            break;
    }
    platform::Sleep(kPageWaitMs);
    if (m_bBatchPrint && m_nBatchIndex >= 0 &&
        m_nBatchIndex < static_cast<int>(m_bBatchPrinted.size()))
        m_bBatchPrinted[static_cast<size_t>(m_nBatchIndex)] = 1;
}

// --- Pages ---------------------------------------------------------------------------

void CWaveView::PrintHeaderSingle(report::CPage* pPage) {
    const int lang = theApp.m_nLanguage;
    const double f = m_dPrintScaleX;
    // The rows scale with the columns, so that the title, the boxes and the
    // picture below them keep their places on the page at any scale.
    reporthead::PrintTitle(pPage, 0.3 * f, Points(24 * f), lang);
    if (m_dPrintScaleY + 0.1 >= 1.0) m_dPrintScaleY = 0.9;
    const double h = std::min(m_dPrintScaleY + 0.1, f);
    const TraceSlot& slot = theApp.CurrentSlot();
    const int pt = Points(9 * f);

    // A box the page cannot hold is left out; the page goes on.
    reporthead::PrintBox(pPage, {0.8 * f, 0.1 * f, 3.2 * h, 3.9 * f, 0}, lang,
                         LangText(reporthead::kInfoTitle, lang),
                         reporthead::BoxTitlePoints(lang, f),
                         reporthead::InfoLines(lang, reporthead::InfoOf(slot), false), pt);
    std::vector<reporthead::Line> rows =
        reporthead::ConditionLines(lang, reporthead::ConditionOf(slot));
    if (theApp.m_byCurSlot != 6)
        for (auto& line : reporthead::MarkerLines(lang, slot.bKmUnit, m_nDistanceUnit, m_markers))
            rows.push_back(std::move(line));
    reporthead::PrintBox(pPage, {0.8 * f, 4.0 * f, 3.2 * h, 7.5 * f, 2}, lang,
                         LangText(reporthead::kConditionTitle, lang),
                         reporthead::BoxTitlePoints(lang, f), rows, pt,
                         reporthead::kConditionLineFlags);
}

void CWaveView::PrintPicturePage(CDC* pDC, CPrintInfo* pInfo) {
    const platform::CRect& r = pInfo->m_rectDraw;
    report::CPage page(r.left, r.top, r.right, r.bottom, pDC, platform::MM_TEXT);
    const std::vector<int> indexes = PageIndexes();
    if (OnePerPage()) {
        PrintHeaderSingle(&page);
    } else {
        for (int i : indexes) PrintHeaderMulti(&page, i);
    }
    const double f = m_dPrintScaleX;
    const int w = m_sizeReport.cx, h = m_sizeReport.cy;
    if (OnePerPage()) {
        // Its share of the page at every scale: from below the boxes to
        // where the table below it starts.
        page.PrintPictureInches(3.3 * f, 0, 7.5 * f, 12.0, pDC, m_dcReport.get(), w, h);
        return;
    }
    // Each picture in its own share of the page, whole and inside the
    // printable area on every paper.
    for (int i : indexes) {
        const size_t k = static_cast<size_t>(i);
        const bool two = TwoPerPage();
        const platform::CDC* source =
            two ? m_report.m_dcReportHalf[k].get() : m_report.m_dcReportQuarter[k].get();
        const platform::CSize size =
            two ? m_report.m_sizeReportHalf[k] : m_report.m_sizeReportQuarter[k];
        PrintPictureIn(pDC, MultiPictureBox(pDC, i, f), source, size);
    }
}

void CWaveView::PrintHeaderEventPage(CDC* pDC, CPrintInfo* pInfo) {
    const platform::CRect& r = pInfo->m_rectDraw;
    report::CPage page(r.left, r.top, r.right, r.bottom, pDC, platform::MM_TEXT);
    const EventTableTexts texts = EventTexts(theApp.m_nLanguage, m_nDistanceUnit);
    const int p = pInfo->m_nCurPage;
    const std::vector<int> indexes = PageIndexes();
    if (p == 1) {
        if (OnePerPage())
            PrintHeaderSingle(&page);
        else
            for (int i : indexes) PrintHeaderMulti(&page, i);
    }
    for (int i : indexes) {
        const size_t k = static_cast<size_t>(i);
        const double row0 = p == 1 ? FirstPagePlace(pDC, 1, i, m_dPrintScaleX).dRow0
                                   : LaterPagePlace(pDC, i, m_dPrintScaleX).dRow0;
        const int first = p == 1 ? 0 : (p - 2) * m_nRowsPerPage[k] + m_nFirstPageRows[k];
        const int end = p == 1 ? m_nFirstPageRows[k] : first + m_nRowsPerPage[k];
        PrintEventTable(texts.headings, texts.strTitle, &page, row0, first, end,
                        pInfo->m_nPageOffset + p, i);
    }
}

void CWaveView::PrintFullPage(CDC* pDC, CPrintInfo* pInfo) {
    const platform::CRect& r = pInfo->m_rectDraw;
    const int p = pInfo->m_nCurPage;
    if (p == 1) PrintPicturePage(pDC, pInfo);
    report::CPage page(r.left, r.top, r.right, r.bottom, pDC, platform::MM_TEXT);
    const EventTableTexts texts = EventTexts(theApp.m_nLanguage, m_nDistanceUnit);
    for (int i : PageIndexes()) {
        const size_t k = static_cast<size_t>(i);
        const double row0 = p == 1 ? FirstPagePlace(pDC, 2, i, m_dPrintScaleX).dRow0
                                   : LaterPagePlace(pDC, i, m_dPrintScaleX).dRow0;
        const int first = p == 1 ? 0 : (p - 2) * m_nRowsPerPage[k] + m_nFirstPageRows[k];
        const int end = p == 1 ? m_nFirstPageRows[k] : first + m_nRowsPerPage[k];
        PrintEventTable(texts.headings, texts.strTitle, &page, row0, first, end,
                        pInfo->m_nPageOffset + p, i);
    }
}

void CWaveView::PrintEventTable(const std::vector<std::string>& headings,
                                const std::string& strTitle, report::CPage* pPage, double dRow0,
                                int nFirst, int nEnd, int nPage, int nPicture) {
    const double f = m_dPrintScaleX;
    const TableFonts fonts = FontsOfTables(f);
    const bool one = OnePerPage();
    const double L = (nPicture == 1 || nPicture == 3) ? 8.8 : 0.8;
    const int count = static_cast<int>(headings.size());

    const std::vector<std::string>* batchRows =
        one ? nullptr : &theApp.m_batchEventRows[static_cast<size_t>(nPicture)];
    const int total =
        batchRows ? static_cast<int>(batchRows->size() / 8) : m_listEvent.GetItemCount();
    nEnd = std::min(nEnd, total);
    auto cell = [&](int e, int k) -> std::string {
        if (batchRows) {
            const size_t at =
                static_cast<size_t>(e) * static_cast<size_t>(count) + static_cast<size_t>(k);
            return at < batchRows->size() ? (*batchRows)[at] : std::string();
        }
        return m_listEvent.GetItemText(e, k);
    };

    // A title and headings stand over at least one row of their table: a
    // page that holds none of its rows prints neither (a table without any
    // row keeps them on its first page).
    if (nFirst < nEnd || (nFirst == 0 && total == 0)) {
        platform::CDC* dc = pPage->GetDC();
        std::vector<double> cols(static_cast<size_t>(count));
        for (int k = 0; k < count; ++k) {
            const double col =
                one ? (k == 1 ? 2.3 : 1.6 * k + 1.6) : (k == 1 ? L + 0.7 : L + 0.8 * k);
            cols[static_cast<size_t>(k)] = col * f;
        }
        const std::vector<int> widths = ColumnWidths(pPage, cols);
        const double titleCol = (one ? 0.6 : L - 0.2) * f;
        double row =
            pPage->PrintFontInches(dRow0, titleCol, fonts.nTitle, "%s", strTitle.c_str()) + 0.1;

        // Each heading in the largest type, up to the table's, in which it
        // fits its column.
        double next = row;
        for (int k = 0; k < count; ++k) {
            const size_t c = static_cast<size_t>(k);
            const Cell h = FitCell(dc, headings[c], fonts.nHeading, widths[c]);
            next = std::max(next,
                            pPage->PrintFontInches(row, cols[c], h.nPoints, "%s", h.text.c_str()));
        }
        row = next;

        for (int e = nFirst; e < nEnd; ++e) {
            const double top = row;
            next = row + FontRowInches(dc, fonts.nRow);
            for (int k = 0; k < count; ++k) {
                const Cell c = FitCell(dc, cell(e, k), fonts.nRow, widths[static_cast<size_t>(k)]);
                next = std::max(next, pPage->PrintFontInches(top, cols[static_cast<size_t>(k)],
                                                             c.nPoints, "%s", c.text.c_str()));
            }
            if (e % 5 == 0) {
                if (one && count > 6 && !cell(e, 6).empty())
                    pPage->LineInches(top, 0.6 * f, top, 7.5 * f, 1, 0);
                else if (!one)
                    pPage->LineInches(top, (L == 0.8 ? 0.1 : 4.2) * f, top,
                                      (L == 0.8 ? 3.4 : 7.4) * f, 1, 0);
            }
            row = next;
        }
    }

    const bool numbered =
        one || (TwoPerPage() && nPicture == 1) || (FourPerPage() && nPicture == 3);
    if (numbered)
        pPage->PrintInchesEx(PageNumberRow(pPage->GetDC()), 0, 0x80, Points(8 * f), "%d", nPage);
}
