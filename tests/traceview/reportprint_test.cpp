// The test report of the current trace as the program prints it: the print
// and preview commands with the header dialog and the printer dialog, the
// paper and page count of a job, and the pages read back from 600-dpi PDF
// files by their texts and positions.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "appstate/verdanex.h"
#include "events/eventview.h"
#include "events/traceanalysis.h"
#include "platform/core/timing.h"
#include "platform/draw/drawcontext_qt.h"
#include "platform/print/printjob.h"
#include "platform/print/printsettings.h"
#include "platform/shell/winapp.h"
#include "support/filesizelimit.h"
#include "support/guiscript.h"
#include "support/launchcablesor.h"
#include "support/messagelog.h"
#include "support/pdfwords.h"
#include "support/plotmouse.h"
#include "support/sortestfile.h"
#include "support/startedprogram.h"
#include "support/tempfolder.h"
#include "traceview/markerlogic.h"
#include "traceview/wavetexts.h"
#include "traceview/waveview.h"

namespace {

using platform::CDialog;

using pdfwords::Find;
using pdfwords::FindPrefix;
using pdfwords::PageCount;
using pdfwords::Pages;
using pdfwords::RunCommand;
using pdfwords::Word;
using pdfwords::Words;

std::string PageSize(const std::string& pdf) {
    std::smatch m;
    const std::string info = RunCommand("pdfinfo '" + pdf + "' 2>/dev/null");
    return std::regex_search(info, m, std::regex(R"(Page size:\s+([\d.]+ x [\d.]+))")) ? m[1].str()
                                                                                       : "";
}

class ReportPrint : public ::testing::Test {
protected:
    void SetUp() override {
        ResetApp();
        platform::SetTestDefaultPrinter(platform::TestPrinter::None);
        ASSERT_TRUE(StartProgram(gui));
        view = theApp.m_pWaveView;
        ASSERT_NE(view, nullptr);
        platform::SetTimeScaleForTests(0.0);
        messages.Clear();
    }
    void TearDown() override {
        platform::SetTimeScaleForTests(1.0);
        gui.reset();
        ResetApp();
        platform::SetTestDefaultPrinter(platform::TestPrinter::Machine);
    }
    void OpenTrace(TestTrace t = {}) {
        const std::string path = folder.Path("trace.sor");
        ASSERT_TRUE(WriteTestSor(path, t));
        chooser.Answer(path);
        ASSERT_TRUE(theApp.m_pMainWnd->ChooseMenuItem(ID_OPEN_SOR));
    }
    // The view's report list holding n event rows of eight cells: "E<row>"
    // first and a slope only in every third row.
    void SetEventRows(int n) {
        platform::CListCtrl& list = view->m_listEvent;
        while (list.GetItemCount() > 0) list.DeleteItem(0);
        for (int e = 0; e < n; ++e) {
            list.InsertItem(e, "E" + std::to_string(e));
            for (int k = 1; k < 8; ++k)
                if (k != 6 || e % 3 == 0)
                    list.SetItemText(e, k, "c" + std::to_string(k) + "r" + std::to_string(e));
        }
    }
    // The header dialog confirmed with a print range.
    void ConfirmHeader(int range) {
        driver.Then(
            [range](CDialog& d) {
                const int id = range == 0   ? CReportHead::IDC_RANGE_TRACE
                               : range == 1 ? CReportHead::IDC_RANGE_EVENT
                                            : CReportHead::IDC_RANGE_ALL;
                d.CheckRadioButton(CReportHead::IDC_RANGE_TRACE, CReportHead::IDC_RANGE_EVENT, id);
                d.Click(CReportHead::IDC_HEAD_OK);
            },
            platform::IDOK);
    }
    // File / Print with a confirmed header into a PDF file.
    std::string PrintPdf(int range, const std::string& name = "report.pdf",
                         const std::string& paper = "A4",
                         int orientation = platform::DMORIENT_PORTRAIT) {
        const std::string pdf = folder.Path(name);
        ConfirmHeader(range);
        printer.AnswerPdf(pdf, paper, orientation);
        view->OnCmdMsg(ID_FILE_PRINT);
        return pdf;
    }

    QPoint PixelOf(int k) const { return plotmouse::PixelOf(*view, k); }
    void ClickPlot(QPoint p) { plotmouse::Click(*view, p); }
    void DragPlot(QPoint from, QPoint to) { plotmouse::Drag(*view, from, to); }

    // A report's first page as printed into a PDF file (rendered at 100 dpi)
    // and, when it was printed from the preview, as the preview showed it.
    struct Shot {
        QImage page;
        QImage preview;
    };
    Shot PrintShot(const std::string& name, bool fromPreview) {
        Shot shot;
        const std::string pdf = folder.Path(name + ".pdf");
        if (fromPreview) {
            ConfirmHeader(0);
            preview.Then([&shot](platform::CPrintPreview& pv) {
                shot.preview = platform::BitmapToImage(pv.PageImage(1));
                pv.Print();
            });
            printer.AnswerPdf(pdf);
            view->OnCmdMsg(ID_FILE_PRINT_PREVIEW);
        } else {
            PrintPdf(0, name + ".pdf");
        }
        RunCommand("pdftoppm -png -singlefile -r 100 -f 1 -l 1 '" + pdf + "' '" + pdf +
                   "-page' 2>/dev/null");
        shot.page = QImage(QString::fromStdString(pdf + "-page.png"));
        return shot;
    }

    TempProgramFolder folder;
    MessageLog messages;
    FileChooser chooser;
    ModalDriver driver;
    PrinterDialog printer;
    PreviewScript preview;
    std::unique_ptr<platform::CWinApp> gui;
    CWaveView* view = nullptr;
};

TEST_F(ReportPrint, CommandsAskForTheHeaderThenThePrinterAndThePreviewPrintsOnce) {
    OpenTrace();
    // Header cancelled: no printer dialog, nothing printed.
    driver.ThenAnswer(platform::IDCANCEL);
    view->OnCmdMsg(ID_FILE_PRINT);
    EXPECT_TRUE(printer.Calls().empty());

    // Header confirmed, printer dialog cancelled.
    ConfirmHeader(0);
    printer.Cancel();
    view->OnCmdMsg(ID_FILE_PRINT);
    EXPECT_EQ(printer.Calls().size(), 1u);
    EXPECT_EQ(view->m_bPreviewed, 0);

    // Preview, then its Print: no second header, the report prints, the flag
    // is 0 afterwards.
    const std::string pdf = folder.Path("previewed.pdf");
    ConfirmHeader(0);
    int drawn = 0;
    preview.Then([&](platform::CPrintPreview& pv) {
        EXPECT_EQ(view->m_bPreviewed, 1);
        EXPECT_EQ(pv.PagesDrawn(), 0);
        const QImage page = platform::BitmapToImage(pv.PageImage(1));
        EXPECT_FALSE(page.isNull());
        drawn = pv.PagesDrawn();
        pv.Print();
    });
    printer.AnswerPdf(pdf);
    const size_t headers = driver.SeenIds().size();
    view->OnCmdMsg(ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(driver.SeenIds().size(), headers + 1);
    EXPECT_EQ(PageCount(pdf), 1);
    EXPECT_EQ(view->m_bPreviewed, 0);

    // A preview closed without printing: the next print skips the header once.
    ConfirmHeader(0);
    preview.Then([](platform::CPrintPreview& pv) { pv.Close(); });
    view->OnCmdMsg(ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(view->m_bPreviewed, 1);
    const size_t before = driver.SeenIds().size();
    printer.AnswerPdf(folder.Path("skipped.pdf"));
    theApp.m_pMainWnd->PressKeys("Ctrl+P");
    EXPECT_EQ(driver.SeenIds().size(), before);
    EXPECT_EQ(PageCount(folder.Path("skipped.pdf")), 1);

    // The toolbar button and the event window's File / Print ask again.
    ConfirmHeader(0);
    printer.AnswerPdf(folder.Path("toolbar.pdf"));
    EXPECT_TRUE(theApp.m_pMainWnd->ClickToolBarButton(ID_FILE_PRINT));
    ConfirmHeader(0);
    printer.AnswerPdf(folder.Path("events.pdf"));
    ASSERT_NE(theApp.m_pEventView, nullptr);
    theApp.m_pEventView->OnCmdMsg(ID_FILE_PRINT);
    EXPECT_EQ(driver.SeenIds().size(), before + 2);
    EXPECT_EQ(PageCount(folder.Path("toolbar.pdf")), 1);
    EXPECT_EQ(PageCount(folder.Path("events.pdf")), 1);

    // The direct print command prints without the header.
    printer.AnswerPdf(folder.Path("direct.pdf"));
    view->OnCmdMsg(ID_FILE_PRINT_DIRECT);
    EXPECT_EQ(driver.SeenIds().size(), before + 2);
    EXPECT_EQ(PageCount(folder.Path("direct.pdf")), 1);
}

TEST_F(ReportPrint, EveryPrintedPageWaitsOnce) {
    OpenTrace();
    SetEventRows(200);
    platform::SetTimeScaleForTests(0.01);  // 20 ms a page
    const auto t0 = std::chrono::steady_clock::now();
    const std::string pdf = PrintPdf(1);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
            .count();
    const int pages = PageCount(pdf);
    EXPECT_GE(pages, 3);
    EXPECT_GE(ms, 20 * pages);
}

TEST_F(ReportPrint, PaperIsA4PortraitUnlessLetterA5OrB5) {
    OpenTrace();
    struct Case {
        const char* paper;
        int orientation;
        const char* size;  // points
    };
    for (const Case c :
         {Case{"A3", 1, "595 x 842"}, Case{"Legal", 1, "595 x 842"}, Case{"A4", 2, "595 x 842"},
          Case{"Letter", 1, "612 x 792"}, Case{"A5", 1, "420 x 595"}}) {
        const std::string pdf = PrintPdf(0, std::string(c.paper) + ".pdf", c.paper, c.orientation);
        EXPECT_EQ(PageSize(pdf), c.size) << c.paper;
        const bool own = std::string(c.paper) == "Letter" || std::string(c.paper) == "A5";
        // Printable widths and heights in inches at 600 dpi with
        // quarter-inch margins: the smaller of the two scales.
        const double a4 = int((210.0 / 25.4 - 0.5) * 600) / 600.0;
        const double a4h = int((297.0 / 25.4 - 0.5) * 600) / 600.0;
        const bool letter = std::string(c.paper) == "Letter";
        const double w =
            letter ? int((8.5 - 0.5) * 600) / 600.0 : int((148.0 / 25.4 - 0.5) * 600) / 600.0;
        const double h =
            letter ? int((11.0 - 0.5) * 600) / 600.0 : int((210.0 / 25.4 - 0.5) * 600) / 600.0;
        EXPECT_NEAR(view->m_dPrintScaleX, own ? std::min(w / a4, h / a4h) : 1.0, 2e-3) << c.paper;
    }
}

TEST_F(ReportPrint, LetterScaleFactorsComeFromThePrintableAreas) {
    platform::CPrintJob job;
    platform::DEVMODE dm;
    dm.dmDeviceName = "PDF";
    dm.strOutputFile = folder.Path("unused.pdf");
    dm.strPaper = "Letter";
    dm.dmOrientation = platform::DMORIENT_LANDSCAPE;
    dm.dmPrintQuality = 600;
    dm.margins = std::array<double, 4>{6.35, 6.35, 6.35, 6.35};
    job.Open(dm);
    platform::CPrintInfo info;
    info.m_devMode = dm;
    view->OnBeginPrinting(job.GetDC(), &info);
    EXPECT_EQ(info.m_devMode.dmOrientation, platform::DMORIENT_PORTRAIT);
    EXPECT_EQ(info.m_devMode.strPaper, "Letter");
    EXPECT_EQ(job.GetDC()->GetDeviceCaps(platform::HORZRES), 4800);
    EXPECT_EQ(job.GetDC()->GetDeviceCaps(platform::VERTRES), 6300);
    // Letter is wider than A4 but shorter: its height sets the scale.
    EXPECT_NEAR(view->m_dPrintScaleX, 6300.0 / int((297 / 25.4 - 0.5) * 600), 1e-3);
    EXPECT_NEAR(view->m_dPrintScaleY, 6300.0 / int((297 / 25.4 - 0.5) * 600), 1e-3);
}

TEST_F(ReportPrint, OneTraceHeaderPrintsLabelsAndTextsWhereTheyBelong) {
    OpenTrace();
    TraceSlot& slot = theApp.CurrentSlot();
    slot.Info.strCableId = "C%sX";
    slot.Info.strComment = std::string(4000, 'w');
    slot.strFileName = "50%";
    slot.bKmUnit = 1;
    view->m_markers.bMk2On = 0;
    view->m_markers.strMarkLoss = "1.234";
    const std::string pdf = PrintPdf(0);
    const std::vector<Word> words = Words(pdf, 1);
    const Word* title = Find(words, "OTDR");
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->y0, 0.3, 0.08);
    EXPECT_NEAR((title->x0 + Find(words, "Report")->x1) / 2, 7.77 / 2, 0.1);
    const Word* info = Find(words, "Info.");
    ASSERT_NE(info, nullptr);
    EXPECT_GT(info->x0, 0.1);
    EXPECT_LT(info->x1, 3.9);
    EXPECT_NEAR(info->y0, 0.8, 0.15);
    EXPECT_NE(Find(words, "ID:C%sX"), nullptr);
    EXPECT_NE(Find(words, "Filename:50%"), nullptr);
    const Word* cond = Find(words, "Condition");
    ASSERT_NE(cond, nullptr);
    EXPECT_GT(cond->x0, 4.0);
    EXPECT_NE(Find(words, "<<\xCE\x94Mark>>"), nullptr);
    EXPECT_NE(Find(words, "Loss(dB):"), nullptr);  // the label alone
    EXPECT_NE(Find(words, "Distance(km):"), nullptr);
    EXPECT_EQ(view->m_markers.strMarkLoss, "");
    for (const Word& w : words) EXPECT_LT(w.y1, 3.25) << w.text;  // the boxes end at 3.2 in
}

TEST_F(ReportPrint, EventRowsPrintOnceOverThePagesAndNeverBelowThePaper) {
    OpenTrace();
    SetEventRows(200);
    // Mode 0: one page, no page number.
    std::string pdf = PrintPdf(0, "mode0.pdf");
    EXPECT_EQ(PageCount(pdf), 1);
    for (const Word& w : Words(pdf, 1)) EXPECT_NE(w.text, "1");

    for (int mode : {1, 2}) {
        pdf = PrintPdf(mode, "mode" + std::to_string(mode) + ".pdf");
        const int pages = PageCount(pdf);
        ASSERT_GE(pages, 3) << mode;
        const std::vector<std::vector<Word>> all = Pages(pdf);
        ASSERT_EQ(all.size(), static_cast<size_t>(pages)) << mode;
        const double vert = (297 / 25.4) - 0.5;
        std::vector<int> seen;
        for (int p = 1; p <= pages; ++p) {
            const std::vector<Word>& words = all[static_cast<size_t>(p - 1)];
            for (const Word& w : words) {
                if (w.text.size() > 1 && w.text[0] == 'E' && isdigit(w.text[1])) {
                    seen.push_back(std::stoi(w.text.substr(1)));
                    EXPECT_LE(w.y1, vert + 0.01) << w.text;
                    EXPECT_NEAR(w.x0, 0.8, 0.05);
                }
            }
            const Word* title = Find(words, "<<Event>>");
            ASSERT_NE(title, nullptr) << p;
            if (p == 1) {
                EXPECT_NEAR(title->y0, mode == 1 ? 3.4 : 7.5, 0.08);
            }
            if (p > 1) {
                EXPECT_NEAR(title->y0, 0.5, 0.08);
            }
            const Word* number = Find(words, std::to_string(p));
            ASSERT_NE(number, nullptr) << p;
            EXPECT_NEAR(number->y0, 11.0, 0.08);
            EXPECT_NEAR((number->x0 + number->x1) / 2, 7.77 / 2, 0.1);
            if (p == 1) {
                // The headings, read left to right on their line, are the
                // eight English headings, each clear of the next one and the
                // last within its 0.80 in column: none runs into another.
                const Word* first = Find(words, "Event");
                ASSERT_NE(first, nullptr);
                std::vector<Word> line;
                for (const Word& w : words)
                    if (std::abs(w.y0 - first->y0) < 0.02) line.push_back(w);
                std::sort(line.begin(), line.end(),
                          [](const Word& a, const Word& b) { return a.x0 < b.x0; });
                const std::vector<std::pair<std::string, double>> headings{
                    {"Event", 0.8},        {"Type", 1.15},       {"Distance(km)", 2.4},
                    {"Section(km)", 3.2},  {"Loss(dB)", 4.0},    {"Total Loss(dB)", 4.8},
                    {"Slope(dB/km)", 5.6}, {"Reflect.(dB)", 6.4}};
                size_t at = 0;
                std::vector<double> right;
                for (const auto& [heading, x] : headings) {
                    ASSERT_LT(at, line.size()) << heading;
                    EXPECT_NEAR(line[at].x0, x, 0.05) << heading;
                    std::string text = line[at].text;
                    double end = line[at++].x1;
                    while (text.size() < heading.size() && at < line.size()) {
                        text += " " + line[at].text;
                        end = line[at++].x1;
                    }
                    EXPECT_EQ(text, heading);
                    right.push_back(end);
                }
                for (size_t c = 0; c + 1 < headings.size(); ++c)
                    EXPECT_LT(right[c], headings[c + 1].second) << headings[c].first;
                EXPECT_LT(right.back(), headings.back().second + 0.8);
            }
        }
        std::vector<int> expected(200);
        for (int e = 0; e < 200; ++e) expected[e] = e;
        EXPECT_EQ(seen, expected) << mode;
    }
}

TEST_F(ReportPrint, OnA150EventFileNoEventRowMeetsThePageNumber) {
    TestTrace t = EventTestTrace();
    t.points = 16000;
    for (int e = 0; e < 150; ++e) t.eventPoints.push_back(100 + 100 * e);
    OpenTrace(t);
    ASSERT_GE(view->m_listEvent.GetItemCount(), 140);
    for (int mode : {1, 2}) {
        const std::string pdf = PrintPdf(mode, "full" + std::to_string(mode) + ".pdf");
        const int pages = PageCount(pdf);
        ASSERT_GE(pages, 2) << mode;
        const std::vector<std::vector<Word>> all = Pages(pdf);
        ASSERT_EQ(all.size(), static_cast<size_t>(pages)) << mode;
        for (int p = 1; p <= pages; ++p) {
            const std::vector<Word>& words = all[static_cast<size_t>(p - 1)];
            const Word* number = nullptr;
            for (const Word& w : words)
                if (w.text == std::to_string(p) && std::abs(w.y0 - 11.0) < 0.08) number = &w;
            ASSERT_NE(number, nullptr) << mode << " " << p;
            // Rows span the table's width: each ends above the number's line.
            for (const Word& w : words)
                if (&w != number) {
                    EXPECT_LE(w.y1, number->y0) << mode << " " << p << " " << w.text;
                }
        }
    }
}

// The page number of page p: the lowest word reading p.
const Word* PageNumberWord(const std::vector<Word>& words, int p) {
    const Word* number = nullptr;
    for (const Word& w : words)
        if (w.text == std::to_string(p) && (!number || w.y0 > number->y0)) number = &w;
    return number;
}

TEST_F(ReportPrint, EveryPageCarriesItsNumberInsideThePrintableAreaOnA4LetterAndA5) {
    OpenTrace();
    SetEventRows(200);
    for (int i = 0; i < 4; ++i) {
        auto& rows = theApp.m_batchEventRows[static_cast<size_t>(i)];
        rows.clear();
        for (int e = 0; e < 200; ++e)
            for (int k = 0; k < 8; ++k)
                rows.push_back(k == 0 ? "E" + std::to_string(1000 * i + e) : "x");
    }
    struct Paper {
        const char* name;
        double width, height;  // printable, in inches (quarter-inch margins)
    };
    const Paper papers[] = {{"A4", 210 / 25.4 - 0.5, 297 / 25.4 - 0.5},
                            {"Letter", 8.0, 10.5},
                            {"A5", 148 / 25.4 - 0.5, 210 / 25.4 - 0.5}};
    struct Layout {
        int perPage, mode;
    };
    for (const Paper& paper : papers) {
        for (const Layout layout : {Layout{1, 1}, Layout{1, 2}, Layout{4, 1}}) {
            theApp.m_bFourPerPage = layout.perPage == 4;
            const std::string name = std::string(paper.name) + std::to_string(layout.perPage) +
                                     "m" + std::to_string(layout.mode);
            const std::string pdf = PrintPdf(layout.mode, name + ".pdf", paper.name);
            const int pages = PageCount(pdf);
            ASSERT_GE(pages, 2) << name;
            const std::vector<std::vector<Word>> all = Pages(pdf);
            ASSERT_EQ(all.size(), static_cast<size_t>(pages)) << name;
            std::vector<int> seen;
            for (int p = 1; p <= pages; ++p) {
                const std::vector<Word>& words = all[static_cast<size_t>(p - 1)];
                const Word* number = PageNumberWord(words, p);
                ASSERT_NE(number, nullptr) << name << " " << p;
                EXPECT_LE(number->y1, paper.height) << name << " " << p;
                EXPECT_NEAR((number->x0 + number->x1) / 2, paper.width / 2, 0.1) << name;
                // Where A4 has always had it.
                if (std::string(paper.name) == "A4") {
                    EXPECT_NEAR(number->y0, 11.0, 0.08) << name << " " << p;
                }
                // Every row ends above the number's line.
                for (const Word& w : words) {
                    if (w.text.size() < 2 || w.text[0] != 'E' || !isdigit(w.text[1])) continue;
                    seen.push_back(std::stoi(w.text.substr(1)));
                    EXPECT_LE(w.y1, number->y0) << name << " " << p << " " << w.text;
                }
            }
            // Each row once.
            std::sort(seen.begin(), seen.end());
            std::vector<int> expected;
            for (int i = 0; i < layout.perPage; ++i)
                for (int e = 0; e < 200; ++e) expected.push_back(1000 * i + e);
            EXPECT_EQ(seen, expected) << name;
        }
    }
    theApp.m_bFourPerPage = 0;
}

TEST_F(ReportPrint, APageRangePrintsItsPagesNumberedAsInTheReportAndOneBeyondThemNothing) {
    OpenTrace();
    SetEventRows(200);
    const std::string whole = PrintPdf(1, "whole.pdf");
    const int pages = PageCount(whole);
    ASSERT_GE(pages, 4);
    auto printPages = [&](const std::string& name, int from, int to) {
        ConfirmHeader(1);
        platform::PrintDialogResult r;
        r.result = platform::IDOK;
        r.strPdfPath = folder.Path(name);
        r.margins = {6.35, 6.35, 6.35, 6.35};
        r.nFromPage = from;
        r.nToPage = to;
        printer.Answer(r);
        view->OnCmdMsg(ID_FILE_PRINT);
        return folder.Path(name);
    };
    const std::string part = printPages("part.pdf", 2, 3);
    ASSERT_EQ(PageCount(part), 2);
    for (int p = 2; p <= 3; ++p) {
        const std::vector<Word> words = Words(part, p - 1);
        const Word* number = PageNumberWord(words, p);
        ASSERT_NE(number, nullptr) << p;
        EXPECT_NEAR(number->y0, 11.0, 0.08) << p;
        // The rows of that page of the whole report.
        const Word* row = FindPrefix(words, "E");
        ASSERT_NE(row, nullptr);
        EXPECT_NE(Find(Words(whole, p), row->text), nullptr) << p << " " << row->text;
    }
    EXPECT_TRUE(messages.Texts().empty());

    // Beyond the report: the earlier file stays as it was, nothing beside it.
    const std::string bytes = TempProgramFolder::ReadFile(whole);
    const std::vector<std::string> before = FilesIn(folder.Dir());
    ASSERT_EQ(printPages("whole.pdf", pages + 1, pages + 5), whole);
    EXPECT_TRUE(TempProgramFolder::ReadFile(whole) == bytes);
    EXPECT_EQ(FilesIn(folder.Dir()), before);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"The page range chosen holds none of the report's pages (" +
                                       std::to_string(pages) + " in all): nothing was printed."});
}

TEST_F(ReportPrint, WithoutATracePrintAndPreviewSayNoTraceInTheLanguage) {
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "No trace"}, {1, "当前无迹线"}, {2, "Никаких следов текущее"}};
    for (const auto& [lang, text] : cases) {
        theApp.m_nLanguage = lang;
        messages.Clear();
        view->OnCmdMsg(ID_FILE_PRINT);
        view->OnCmdMsg(ID_FILE_PRINT_PREVIEW);
        EXPECT_EQ(messages.Texts(), (std::vector<std::string>{text, text})) << lang;
    }
    theApp.m_nLanguage = 0;
    // Neither the header nor the printer dialog nor a preview opened.
    EXPECT_TRUE(driver.SeenIds().empty());
    EXPECT_TRUE(printer.Calls().empty());
    EXPECT_EQ(preview.Opened(), 0);
}

TEST_F(ReportPrint, AFullFirstPageGivesOneMoreEventRowASecondPage) {
    OpenTrace();
    SetEventRows(0);
    PrintPdf(1, "count.pdf");
    const int fit = view->m_nFirstPageRows[0];
    ASSERT_GT(fit, 5);
    SetEventRows(fit);
    EXPECT_EQ(PageCount(PrintPdf(1, "n.pdf")), 1);
    SetEventRows(fit + 1);
    const std::string pdf = PrintPdf(1, "n1.pdf");
    ASSERT_EQ(PageCount(pdf), 2);
    const std::vector<Word> second = Words(pdf, 2);
    const Word* row = Find(second, "E" + std::to_string(fit));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Find(second, "E" + std::to_string(fit - 1)), nullptr);
}

// A row's first cell as the test fills it: P<picture>e<row>.
const std::regex kRowWord(R"(P\de\d+.*)");

TEST_F(ReportPrint, TwoAndFourPerPageTablesPrintEveryRowOnceWithinTheirLimits) {
    OpenTrace();
    for (int layout : {2, 4}) {
        theApp.m_bTwoPerPage = layout == 2;
        theApp.m_bFourPerPage = layout == 4;
        const int pictures = layout;
        for (int i = 0; i < pictures; ++i) {
            auto& rows = theApp.m_batchEventRows[static_cast<size_t>(i)];
            rows.clear();
            for (int e = 0; e < 200; ++e)
                for (int k = 0; k < 8; ++k)
                    rows.push_back(k == 0 ? "P" + std::to_string(i) + "e" + std::to_string(e)
                                          : "x");
        }
        for (int mode : {1, 2}) {
            const std::string pdf =
                PrintPdf(mode, "l" + std::to_string(layout) + "m" + std::to_string(mode) + ".pdf");
            const int pages = PageCount(pdf);
            ASSERT_GE(pages, 2);
            const std::vector<std::vector<Word>> all = Pages(pdf);
            ASSERT_EQ(all.size(), static_cast<size_t>(pages));
            std::map<int, std::vector<int>> seen;
            const double vert = (297 / 25.4) - 0.5;
            for (int p = 1; p <= pages; ++p) {
                const std::vector<Word>& words = all[static_cast<size_t>(p - 1)];
                // The page number on its own line at the page's foot.
                const Word* number = nullptr;
                for (const Word& w : words)
                    if (w.text == std::to_string(p) && std::abs(w.y0 - 11.0) < 0.08) number = &w;
                ASSERT_NE(number, nullptr) << layout << " " << mode << " " << p;
                for (const Word& w : words) {
                    // Rows only ("P<picture>e<row>"), not the header blocks' words.
                    if (!std::regex_match(w.text, kRowWord)) continue;
                    const int i = w.text[1] - '0';
                    seen[i].push_back(std::stoi(w.text.substr(3)));
                    EXPECT_LE(w.y1, vert + 0.01) << w.text;
                    // Every row ends above the page number's line.
                    EXPECT_LE(w.y1, number->y0) << w.text;
                    if (layout == 4 && i < 2) {
                        EXPECT_LE(w.y1, p == 1 ? 6.01 : 5.01) << w.text;
                    }
                }
            }
            std::vector<int> expected(200);
            for (int e = 0; e < 200; ++e) expected[e] = e;
            for (int i = 0; i < pictures; ++i)
                EXPECT_EQ(seen[i], expected) << layout << " " << mode << " " << i;
        }
    }
}

// Two and four traces a page in Chinese and Russian: every condition value of
// each trace stands whole inside its box on the page (the labels' tab padding
// once reached past the box and cut the values), and English keeps each line
// on one line as before.
TEST_F(ReportPrint, MultiTraceConditionBoxesHoldEveryValueInEachLanguage) {
    OpenTrace();
    struct Condition {
        const char *wavelength, *pulse, *range, *index, *length, *file;
    };
    const Condition traces[4] = {
        {"1310nm", "10ns", "500m", "1.46750", "0.498km", "a1310.sor"},
        {"1550nm", "100ns", "10km", "1.46800", "9.876km", "b1550.sor"},
        {"1625nm", "1us", "80km", "1.46850", "79.012km", "c1625.sor"},
        {"1490nm", "20us", "160km", "1.47000", "123.456km", "d1490.sor"},
    };
    for (int i = 0; i < 4; ++i) {
        BatchHeaderRecord& h = theApp.m_batchHeader[i];
        const Condition& c = traces[i];
        h.strWavelength = c.wavelength;
        h.strPulseWidth = c.pulse;
        h.strRange = c.range;
        h.strRefractiveIndex = c.index;
        h.strTotalLength = c.length;
        h.strFileName = c.file;
        theApp.m_batchEventRows[static_cast<size_t>(i)].clear();
    }
    for (int lang : {0, 1, 2}) {
        for (int layout : {2, 4}) {
            SCOPED_TRACE(std::to_string(lang) + " " + std::to_string(layout));
            theApp.m_nLanguage = lang;
            theApp.m_bTwoPerPage = layout == 2;
            theApp.m_bFourPerPage = layout == 4;
            const std::string pdf =
                PrintPdf(0, "c" + std::to_string(lang) + "l" + std::to_string(layout) + ".pdf");
            const std::vector<Word> words = Words(pdf, 1);
            ASSERT_FALSE(words.empty());
            const double f = view->m_dPrintScaleX;
            for (int i = 0; i < layout; ++i) {
                const Condition& c = traces[i];
                // The condition box of picture i: left or right column.
                const bool right = i % 2 == 1;
                const double boxLeft = (right ? 5.9 : 1.9) * f, boxRight = (right ? 7.5 : 3.5) * f;
                const double top = i < 2 ? 0.6 : (layout == 4 ? 6.0 : 5.0);
                for (const char* value :
                     {c.wavelength, c.pulse, c.range, c.index, c.length, c.file}) {
                    const std::string v = value;
                    // The value ends a word ("Filename:a1310.sor", "：1310nm")
                    // that lies in the box.
                    const Word* found = nullptr;
                    for (const Word& w : words)
                        if (w.text.size() >= v.size() &&
                            w.text.compare(w.text.size() - v.size(), v.size(), v) == 0 &&
                            w.x0 > boxLeft - 0.01 && w.y0 > top && w.y0 < top + 2.1)
                            found = &w;
                    ASSERT_NE(found, nullptr) << v;
                    EXPECT_LE(found->x1, boxRight + 0.01) << v;
                }
            }
            // In English every condition line stays whole on one line.
            if (lang == 0) {
                EXPECT_NE(Find(words, "Wavelength:1310nm"), nullptr);
                EXPECT_NE(Find(words, "Filename:b1550.sor"), nullptr);
            }
        }
    }
    theApp.m_nLanguage = 0;
}

TEST_F(ReportPrint, APdfThatCannotBeWrittenIsReportedOnceByNameAndTheEarlierFileStays) {
    OpenTrace();
    // A report printed before, which the failed prints must leave whole.
    const std::string earlier = PrintPdf(2, "earlier.pdf");
    ASSERT_EQ(PageCount(earlier), 1);
    const std::string bytes = TempProgramFolder::ReadFile(earlier);
    struct Case {
        const char* name;
        std::string pdf;
        rlim_t limit;  // the largest file that can be written; 0: any
    };
    const std::vector<Case> cases = {
        {"missing folder", folder.Path("missing/folder/report.pdf"), 0},
        // Room for the settings files, not for a report.
        {"full disk", earlier, 16384},
        {"device", "/dev/full", 0},
    };
    for (const Case& c : cases) {
        messages.Clear();
        const std::vector<std::string> before = FilesIn(folder.Dir());
        {
            std::optional<FileSizeLimit> limit;
            if (c.limit) limit.emplace(c.limit);
            ConfirmHeader(2);
            printer.AnswerPdf(c.pdf);
            view->OnCmdMsg(ID_FILE_PRINT);
        }
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Failed to save the file: " + c.pdf})
            << c.name;
        EXPECT_TRUE(TempProgramFolder::ReadFile(earlier) == bytes) << c.name;
        // Nothing left beside it.
        EXPECT_EQ(FilesIn(folder.Dir()), before) << c.name;
    }
}

// The report goes to the printer chosen in the printer dialog or nowhere:
// that printer removed from the print server before the job starts refuses
// the job by its name and the server's default printer gets none of it;
// while it is there, the job is its own.
TEST_F(ReportPrint, AChosenPrinterGoneWhenTheJobStartsIsRefusedAndTheDefaultPrintsNothing) {
    platform::SetTestDefaultPrinter(platform::TestPrinter::Spooler, folder.Path("spool.pdf"));
    OpenTrace();
    for (const bool removed : {true, false}) {
        SCOPED_TRACE(removed ? "removed" : "there");
        messages.Clear();
        platform::AddTestPrinter("Test Other");
        platform::PrintDialogResult r;
        r.result = platform::IDOK;
        r.strPrinter = "Test Other";
        r.margins = {6.35, 6.35, 6.35, 6.35};
        ConfirmHeader(2);
        printer.Answer(r, [removed] {
            if (removed) platform::RemoveTestPrinter("Test Other");
        });
        view->OnCmdMsg(ID_FILE_PRINT);
        if (removed) {
            EXPECT_EQ(messages.Texts(),
                      std::vector<std::string>{
                          "The printer Test Other refused the job: nothing was printed."});
            EXPECT_TRUE(platform::TestSpooledJobs().empty());
            continue;
        }
        EXPECT_TRUE(messages.Texts().empty());
        ASSERT_EQ(platform::TestSpooledJobs().size(), 1u);
        EXPECT_EQ(platform::TestSpooledJobs()[0].strPrinter, "Test Other");
    }
}

TEST_F(ReportPrint, BatchJobsPrintDirectlyAfterTheFirstAndOnlyBehindAMarkedJob) {
    OpenTrace();
    view->m_dlgReportHead.m_nPrintRange = 0;
    // A plain print marks nothing.
    view->m_bBatchPrinted.assign(3, 0);
    printer.AnswerPdf(folder.Path("plain.pdf"));
    view->RunPrintCommand();
    EXPECT_EQ(view->m_bBatchPrinted, (std::vector<int>{0, 0, 0}));

    view->m_bBatchPrint = 1;
    auto job = [&](int index, const std::string& name) {
        view->m_bBatchFirstFile = index == 0;
        view->m_nBatchIndex = index;
        view->RunPrintCommand();
        return PageCount(folder.Path(name));
    };
    // The first job shows the printer dialog; the later ones print on its
    // printer without one.
    printer.AnswerPdf(folder.Path("batch.pdf"));
    EXPECT_EQ(job(0, "batch.pdf"), 1);
    EXPECT_EQ(printer.Calls().size(), 2u);
    EXPECT_EQ(view->m_bBatchPrinted, (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(job(1, "batch.pdf"), 1);
    EXPECT_EQ(printer.Calls().size(), 2u);
    EXPECT_EQ(view->m_bBatchPrinted, (std::vector<int>{1, 1, 0}));
    // A job whose predecessor has no mark is refused.
    view->m_bBatchPrinted = {1, 0, 0};
    std::remove(folder.Path("batch.pdf").c_str());
    EXPECT_EQ(job(2, "batch.pdf"), 0);
    EXPECT_EQ(view->m_bBatchPrinted, (std::vector<int>{1, 0, 0}));

    // A cancelled first dialog refuses every later job.
    view->m_bBatchPrinted.assign(3, 0);
    printer.Cancel();
    EXPECT_EQ(job(0, "batch.pdf"), 0);
    EXPECT_EQ(view->m_bBatchConfirmed, 0);
    view->m_bBatchPrinted = {1, 1, 1};
    EXPECT_EQ(job(1, "batch.pdf"), 0);
    EXPECT_EQ(printer.Calls().size(), 3u);
    view->m_bBatchPrint = 0;
}

TEST_F(ReportPrint, ThePictureCoversThePrintableWidthWithTheReportPicturesPixels) {
    OpenTrace();
    view->m_dlgReportHead.m_nPrintRange = 2;
    const int dpi = 100;
    platform::CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(nullptr, int(7.77 * dpi), int(11.19 * dpi)));
    platform::CDC dc = platform::ImagePageDC(bitmap, dpi);
    dc.FillSolidRect({0, 0, int(7.77 * dpi), int(11.19 * dpi)}, platform::RGB(255, 255, 255));
    platform::CPrintInfo info;
    info.m_devMode.strPaper = "A4";
    view->OnBeginPrinting(&dc, &info);
    info.m_nCurPage = 1;
    view->OnPrint(&dc, &info);
    const QImage page = platform::BitmapToImage(bitmap);
    const QImage picture = platform::BitmapToImage(platform::SelectedBitmap(*view->m_dcReport));
    ASSERT_FALSE(picture.isNull());
    const int top = int(3.3 * dpi), bottom = int(7.5 * dpi), width = page.width();
    int compared = 0, same = 0;
    for (int i = 1; i < 40; ++i) {
        for (int j = 1; j < 30; ++j) {
            // Probe the middle of each stretched source pixel.
            const double sx = (i * 25 + 0.5), sy = (j * 23 + 0.5);
            const int x = int(sx * width / 1000.0), y = top + int(sy * (bottom - top) / 700.0);
            const int px = int((x + 0.5) * 1000.0 / width),
                      py = int((y - top + 0.5) * 700.0 / (bottom - top));
            if (px != int(sx) || py != int(sy)) continue;
            ++compared;
            same += page.pixel(x, y) == picture.pixel(px, py);
        }
    }
    EXPECT_GT(compared, 500);
    // Probes at a stretched pixel's rounding edge may take its neighbour.
    EXPECT_GE(same, compared * 99 / 100);
}

// Another maker's file measured behind a launch cable: its zero (the user
// offset, 503.2 m into the trace) is where every distance counts from, on
// the screen and on paper, while the marks stay on the reflections the file
// describes. The launch cable reads as negative distance, in km and, on a
// file short enough, in metres.
TEST_F(ReportPrint, AFileBehindALaunchCableReadsTheFilesOwnDistances) {
    const LaunchCableSor file;
    const std::string path = folder.Path("launch.sor");
    const std::vector<uint8_t> bytes = file.Bytes();
    ASSERT_TRUE(TempProgramFolder::WriteFile(path, std::string(bytes.begin(), bytes.end())));
    chooser.Answer(path);
    ASSERT_TRUE(theApp.m_pMainWnd->ChooseMenuItem(ID_OPEN_SOR));
    EXPECT_TRUE(messages.Texts().empty());
    const int cur = theApp.CurrentSlotIndex();
    const TraceSlot& slot = theApp.m_TraceSlot[cur];
    ASSERT_EQ(slot.nEventCount, 3);

    // The file's distances: 0, 100,000 and 365,000 x 100 ps at 1.468.
    const std::vector<std::vector<std::string>> expected{
        {"1", "0.000", "0.000"}, {"2", "2.042", "2.042"}, {"3", "7.454", "5.412"}};
    for (platform::CListCtrl list :
         {view->ListCtrl(IDC_WAVE_EVENT_LIST), theApp.m_pEventView->GetListCtrl()}) {
        ASSERT_EQ(list.GetItemCount(), 3);
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ((std::vector<std::string>{list.GetItemText(r, 0), list.GetItemText(r, 2),
                                                list.GetItemText(r, 3)}),
                      expected[r]);
    }
    // The legend: 1.150 dB over 7.454 km.
    EXPECT_EQ(slot.strTotalLength, "Total Length: 7.45397km");
    EXPECT_EQ(slot.strTotalLoss, "Total Loss:    1.15dB");
    EXPECT_TRUE(slot.strAverageLoss.ends_with(" 0.154dB/km")) << slot.strAverageLoss;
    EXPECT_EQ(view->ItemText(IDC_WAVE_TOTAL_LENGTH), "7.454km");
    // The axis starts 503 m before the zero.
    EXPECT_EQ(wavetext::FixedXTexts(slot, 0)[0], "-0.503km");

    // The marks stand on the reflections of the data.
    const wavetext::VisibleSamples vis = wavetext::ComputeVisibleSamples(slot);
    const auto marks = wavetext::ComputeEventMarks(slot, g_TraceSamples[cur], vis, 1000);
    ASSERT_EQ(marks.size(), 3u);
    for (int i : {0, 2}) {
        const int at = file.reflections[i / 2];
        EXPECT_EQ(slot.Events[i].wPoint, at) << i;
        EXPECT_NEAR(marks[i].x / slot.Params.dFullXEnd * slot.nPointCount, at, 0.5) << i;
        EXPECT_DOUBLE_EQ(g_TraceSamples[cur][at], 25.0) << i;
    }
    // A marker on the trace's first sample stands on the launch cable.
    markerlogic::MarkerRecord mk;
    mk.nMarkIndex[0] = 0;
    mk.nMarkIndex[1] = file.reflections[0];
    CTraceAnalysis trace(theApp.m_TraceSlot[cur], g_TraceSamples[cur], cur);
    const markerlogic::Readout readout = markerlogic::ReadMarkers(trace, 0, mk, {true, true});
    EXPECT_EQ(readout.line.rfind("MK1: -0.503km ,", 0), 0u) << readout.line;

    // The printed report's event rows.
    const std::string pdf = PrintPdf(2, "launch.pdf");
    std::vector<Word> words;
    for (int p = 1; p <= PageCount(pdf); ++p) {
        const std::vector<Word> page = Words(pdf, p);
        words.insert(words.end(), page.begin(), page.end());
    }
    for (const char* text : {"2.042", "7.454", "5.412"})
        EXPECT_NE(Find(words, text), nullptr) << text;
    for (const char* text : {"0.503", "2.545", "7.957"})
        EXPECT_EQ(Find(words, text), nullptr) << text;

    // A file short enough to be shown in metres counts from its zero too:
    // 1,000 samples (5.1 km), the fibre's end at sample 899.
    LaunchCableSor shortFile;
    shortFile.points = 1000;
    shortFile.events.back().time = 200000;
    shortFile.reflections = {99, 899};
    const std::string shortPath = folder.Path("short.sor");
    const std::vector<uint8_t> shortBytes = shortFile.Bytes();
    ASSERT_TRUE(
        TempProgramFolder::WriteFile(shortPath, std::string(shortBytes.begin(), shortBytes.end())));
    chooser.Answer(shortPath);
    ASSERT_TRUE(theApp.m_pMainWnd->ChooseMenuItem(ID_OPEN_SOR));
    EXPECT_TRUE(messages.Texts().empty());
    const int shown = theApp.CurrentSlotIndex();
    ASSERT_EQ(theApp.m_TraceSlot[shown].bKmUnit, 0);
    CTraceAnalysis shortTrace(theApp.m_TraceSlot[shown], g_TraceSamples[shown], shown);
    const markerlogic::Readout metres = markerlogic::ReadMarkers(shortTrace, 0, mk, {true, true});
    EXPECT_EQ(metres.line.rfind("MK1: -503.214m ,", 0), 0u) << metres.line;
}

// The report's picture is the trace as it is when printed: after a drag
// (press, move, release) or Clear, which redraw only the screen, File > Print,
// Print Preview and the PDF file show the markers where they stand (or none),
// the same page as one printed after the picture was drawn again.
TEST_F(ReportPrint, ThePictureAfterADragOrClearIsThatOfTheMarkersWhereTheyStand) {
    TestTrace t = EventTestTrace();
    t.eventPoints = {1500, 4000};
    OpenTrace(t);
    view->Click(IDC_WAVE_MK1);
    ClickPlot(PixelOf(1000));
    view->Click(IDC_WAVE_MK2);
    ClickPlot(PixelOf(3000));
    ASSERT_NEAR(view->m_markers.nMarkIndex[1], 3000, 60);
    const Shot placed = PrintShot("placed", false);
    ASSERT_FALSE(placed.page.isNull());

    // Redraws of the picture that move no marker: Mk2's button pressed
    // again, or the whole trace restored.
    const auto redrawWithMarkers = [this] { view->Click(IDC_WAVE_MK2); };
    const auto redrawWithout = [this] { view->Click(IDC_WAVE_RESTORE); };
    struct Step {
        const char* name;
        std::function<void()> change;
        std::function<void()> redraw;
    };
    const Step steps[] = {
        {"drag", [this] { DragPlot(PixelOf(3000), PixelOf(2000)); }, redrawWithMarkers},
        {"second drag", [this] { DragPlot(PixelOf(2000), PixelOf(4500)); }, redrawWithMarkers},
        {"clear", [this] { view->Click(IDC_WAVE_CLEAR_MARKERS); }, redrawWithout},
    };
    QImage previous = placed.page;
    for (const Step& step : steps) {
        for (const bool fromPreview : {false, true}) {
            SCOPED_TRACE(std::string(step.name) + (fromPreview ? " preview" : " print"));
            if (fromPreview) {
                // The same change once more from the picture of before it.
                view->Click(IDC_WAVE_CLEAR_MARKERS);
                view->Click(IDC_WAVE_MK1);
                ClickPlot(PixelOf(1000));
                view->Click(IDC_WAVE_MK2);
                ClickPlot(PixelOf(step.name == std::string("second drag") ? 2000 : 3000));
            }
            const std::string name = std::string(step.name) + (fromPreview ? "-p" : "");
            step.change();
            const Shot printed = PrintShot(name, fromPreview);
            step.redraw();
            const Shot redrawn = PrintShot(name + "-redrawn", fromPreview);
            ASSERT_FALSE(printed.page.isNull());
            EXPECT_TRUE(printed.page == redrawn.page);
            EXPECT_FALSE(redrawn.page == previous);
            if (fromPreview) {
                ASSERT_FALSE(printed.preview.isNull());
                EXPECT_TRUE(printed.preview == redrawn.preview);
            }
        }
        previous = PrintShot(std::string(step.name) + "-after", false).page;
    }
    EXPECT_EQ(view->m_markers.bMk1On, 0);
    EXPECT_EQ(messages.Count(), 0u);
}

}  // namespace
