// Batch printing as a user runs it: SOR files imported in the batch dialog,
// printed with one, two or four traces per page into a 600-dpi PDF file (one
// file holding every page of the batch), and the pages read back by their
// texts and pixels.
#include "report/batchprint.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "appstate/verdanex.h"
#include "platform/core/text.h"
#include "platform/core/timing.h"
#include "platform/draw/drawcontext_qt.h"
#include "platform/print/printjob.h"
#include "platform/print/printsettings.h"
#include "platform/shell/winapp.h"
#include "report/page.h"
#include "support/filesizelimit.h"
#include "support/guiscript.h"
#include "support/keytyping.h"
#include "support/launchcablesor.h"
#include "support/messagelog.h"
#include "support/pdfwords.h"
#include "support/plotmouse.h"
#include "support/sortestfile.h"
#include "support/startedprogram.h"
#include "support/tempfolder.h"
#include "traceview/waveview.h"

namespace {

using pdfwords::Count;
using pdfwords::Find;
using pdfwords::FindPrefix;
using pdfwords::PageCount;
using pdfwords::Pages;
using pdfwords::Word;
using pdfwords::Words;
using platform::CDialog;
using Dlg = CBatchPrint;

// The page rendered at dpi by pdftoppm.
QImage PageImage(const std::string& pdf, int page, int dpi) {
    const std::string out = pdf + "-page";
    const std::string p = std::to_string(page);
    pdfwords::RunCommand("pdftoppm -png -singlefile -r " + std::to_string(dpi) + " -f " + p +
                         " -l " + p + " '" + pdf + "' '" + out + "' 2>/dev/null");
    return QImage(QString::fromStdString(out + ".png"));
}

// Dark pixels in a rectangle given in inches of the printable area.
int DarkPixels(const QImage& page, int dpi, double top, double left, double bottom, double right) {
    int n = 0;
    const int m = dpi / 4;  // the test printer's margins
    for (int y = int(top * dpi) + m; y < int(bottom * dpi) + m && y < page.height(); ++y)
        for (int x = int(left * dpi) + m; x < int(right * dpi) + m && x < page.width(); ++x)
            n += qGray(page.pixel(x, y)) < 240;
    return n;
}

// The event numbers in the first column of the event tables (left or right).
int EventRows(const std::vector<Word>& words) {
    int n = 0;
    for (const Word& w : words)
        n += (w.text == "1" || w.text == "2" || w.text == "3") && w.y0 < 10.5 &&
             (std::abs(w.x0 - 0.4) < 0.05 || std::abs(w.x0 - 4.4) < 0.05);
    return n;
}

// The page numbers at the page's foot that read `number`.
int PageNumbers(const std::vector<Word>& words, int number) {
    int n = 0;
    for (const Word& w : words) n += w.y0 > 10.5 && w.text == std::to_string(number);
    return n;
}

// Makes the checksum the file stores no longer match its bytes.
void SpoilChecksum(const std::string& path) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(-1, std::ios::end);
    const char last = static_cast<char>(f.get());
    f.seekp(-1, std::ios::end);
    f.put(static_cast<char>(last ^ 0x5A));
}

// The size of the program's own box for a message once it is on the screen.
QSize ShownSize(const platform::MessageBoxCall& call) {
    platform::InstallRealMessageBoxes("Brenvale");
    const platform::MessageBoxHandler log = platform::SetMessageBoxHandler(nullptr);
    QSize seen;
    int ticks = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&seen, &ticks, &poll] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box && box->isVisible()) {
            seen = box->frameGeometry().size();
            poll.stop();
            box->defaultButton()->click();
        } else if (++ticks > 1000 && modal) {
            // A box that never shows fails the test instead of hanging it.
            poll.stop();
            modal->close();
        }
    });
    poll.start(10);
    platform::MessageBox(call.text, call.caption, call.type);
    platform::SetMessageBoxHandler(log);
    platform::SetMessageBoxGuiHandler([](const platform::MessageBoxCall& unexpected) {
        ADD_FAILURE() << "Unexpected message box: " << unexpected.text;
        return platform::DefaultAnswer(unexpected.type);
    });
    return seen;
}

class BatchPrint : public ::testing::Test {
protected:
    void SetUp() override {
        ResetApp();
        platform::SetTestDefaultPrinter(platform::TestPrinter::None);
        ASSERT_TRUE(StartProgram(gui));
        view = theApp.m_pWaveView;
        ASSERT_NE(view, nullptr);
        platform::SetTimeScaleForTests(0.0);
        if (!openFirst) {
            messages.Clear();
            return;
        }
        // The trace shown before the batch, with events of its own.
        TestTrace open;
        open.eventPoints = {500, 1200};
        ASSERT_TRUE(WriteTestSor(folder.Path("open.sor"), open));
        chooser.Answer(folder.Path("open.sor"));
        ASSERT_TRUE(theApp.m_pMainWnd->ChooseMenuItem(ID_OPEN_SOR));
        ASSERT_EQ(theApp.m_byCurSlot, 1);
        messages.Clear();
    }
    void TearDown() override {
        platform::SetTimeScaleForTests(1.0);
        gui.reset();
        ResetApp();
        platform::SetTestDefaultPrinter(platform::TestPrinter::Machine);
    }

    // n SOR files "f1.sor" .. "fn.sor", file i tested on day i of May with
    // three events.
    std::vector<std::string> MakeFiles(int n) {
        std::vector<std::string> paths;
        for (int i = 1; i <= n; ++i) {
            TestTrace t;
            t.eventPoints = {300, 900, 1500};
            t.date = {2024, 5, i, 7, 8, 9};
            paths.push_back(folder.Path("f" + std::to_string(i) + ".sor"));
            EXPECT_TRUE(WriteTestSor(paths.back(), t));
        }
        return paths;
    }

    // The header dialog confirmed with these texts and a print range.
    void ConfirmHeader(int range) {
        driver.Then(
            [range](CDialog& d) {
                d.SetItemText(CReportHead::IDC_OPERATOR, "Alice");
                d.SetItemText(CReportHead::IDC_CABLE_ID, "C7");
                d.SetItemText(CReportHead::IDC_ORIGIN, "Ox");
                d.SetItemText(CReportHead::IDC_TERMINAL, "Tx");
                d.SetItemText(CReportHead::IDC_INSTALL_PERSON, "Ip");
                d.SetItemText(CReportHead::IDC_COMMENT, "Note1");
                d.CheckRadioButton(CReportHead::IDC_DIR_OE, CReportHead::IDC_DIR_EO,
                                   CReportHead::IDC_DIR_EO);
                const int id = range == 0   ? CReportHead::IDC_RANGE_TRACE
                               : range == 1 ? CReportHead::IDC_RANGE_EVENT
                                            : CReportHead::IDC_RANGE_ALL;
                d.CheckRadioButton(CReportHead::IDC_RANGE_TRACE, CReportHead::IDC_RANGE_EVENT, id);
                d.Click(CReportHead::IDC_HEAD_OK);
            },
            platform::IDOK);
    }

    // File / Batch Print: fn acts in the dialog, which is then left with Exit
    // unless fn ended it.
    void RunDialog(const std::function<void(CDialog&)>& fn) {
        driver.Then([fn](CDialog& d) {
            fn(d);
            if (!d.IsEnded()) d.Click(Dlg::IDC_EXIT);
        });
        ASSERT_TRUE(theApp.m_pMainWnd->ChooseMenuItem(ID_BATCH_PRINT));
    }

    // Imports the files into both lists.
    void Import(CDialog& d, const std::vector<std::string>& paths) {
        chooser.AnswerMany(paths);
        d.Click(Dlg::IDC_IMPORT_FILE);
        d.Click(Dlg::IDC_MOVE_ALL_RIGHT);
        messages.Clear();
    }

    // A batch of the files with button into "name.pdf" in print range
    // `range`; the file.
    std::string PrintBatch(const std::vector<std::string>& paths, int button, int range,
                           const std::string& name) {
        RunDialog([&](CDialog& d) {
            Import(d, paths);
            ConfirmHeader(range);
            printer.AnswerPdf(folder.Path(name + ".pdf"));
            d.Click(button);
        });
        return folder.Path(name + ".pdf");
    }

    // As PrintBatch, with the pages from..to chosen in the printer dialog.
    std::string PrintBatchPages(const std::vector<std::string>& paths, int button, int range,
                                const std::string& name, int from, int to) {
        RunDialog([&](CDialog& d) {
            Import(d, paths);
            ConfirmHeader(range);
            platform::PrintDialogResult r;
            r.result = platform::IDOK;
            r.strPdfPath = folder.Path(name + ".pdf");
            r.margins = {6.35, 6.35, 6.35, 6.35};
            r.nFromPage = from;
            r.nToPage = to;
            printer.Answer(r);
            d.Click(button);
        });
        return folder.Path(name + ".pdf");
    }

    // The PDF files in the program folder, by name.
    std::set<std::string> PdfFiles() const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder.Path("")))
            if (e.path().extension() == ".pdf") names.insert(e.path().filename().string());
        return names;
    }

    // The number and distance cells of every row of the report's event list.
    std::vector<std::string> ReportRows() const {
        std::vector<std::string> rows;
        for (int r = 0; r < view->m_listEvent.GetItemCount(); ++r)
            rows.push_back(view->m_listEvent.GetItemText(r, 0) + " " +
                           view->m_listEvent.GetItemText(r, 2));
        return rows;
    }

    int HeaderDialogs() const {
        int n = 0;
        for (int id : driver.SeenIds()) n += id == CReportHead::IDD;
        return n;
    }

    bool openFirst = true;  // a trace is open before the batch
    TempProgramFolder folder;
    MessageLog messages;
    FileChooser chooser;
    ModalDriver driver;
    PrinterDialog printer;
    std::unique_ptr<platform::CWinApp> gui;
    CWaveView* view = nullptr;
};

TEST_F(BatchPrint, OnePerPageAsksOnceCarriesTheHeaderAndShowsTheTraceOfBefore) {
    const std::vector<std::string> files = MakeFiles(3);
    const std::string pdf = PrintBatch(files, Dlg::IDC_PRINT_ONE, 0, "one");
    // One file holding the pages in order, nothing beside it.
    ASSERT_EQ(PageCount(pdf), 3);
    EXPECT_EQ(PdfFiles(), std::set<std::string>{"one.pdf"});
    EXPECT_EQ(HeaderDialogs(), 1);
    EXPECT_EQ(printer.Calls().size(), 1u);
    const std::vector<std::vector<Word>> all = Pages(pdf);
    ASSERT_EQ(all.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        const std::vector<Word>& words = all[static_cast<size_t>(k)];
        for (const char* text : {"ID:C7", "Operator:Alice", "Location:Ox", "Location:Tx",
                                 "Person:Ip", "Comment:Note1", "Direction:E->O"})
            EXPECT_NE(Find(words, text), nullptr) << k << " " << text;
        // Each its own date (the first as the header dialog confirmed it).
        const Word* date = FindPrefix(words, "Date:");
        ASSERT_NE(date, nullptr);
        EXPECT_EQ(date->text, k == 0 ? "Date:05-01-2024" : "Date:2024-05-0" + std::to_string(k + 1))
            << k;
        EXPECT_NE(Find(words, "Filename:f" + std::to_string(k + 1) + ".sor"), nullptr) << k;
        EXPECT_EQ(FindPrefix(words, "<<\xCE\x94Mark"), nullptr) << k;
    }
    // Afterwards: slot 6 empty, both layout flags 0, the trace of before
    // current and read again.
    EXPECT_EQ(theApp.m_byCurSlot, 1);
    EXPECT_EQ(theApp.m_TraceSlot[6].nPointCount, 0);
    EXPECT_EQ(theApp.m_bTwoPerPage, 0);
    EXPECT_EQ(theApp.m_bFourPerPage, 0);
    EXPECT_EQ(view->m_strFileName, "open.sor");
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(BatchPrint, CancelledPrinterOrHeaderPrintsNothingAndKeepsTheStartSlot) {
    const std::vector<std::string> files = MakeFiles(3);
    // The printer dialog cancelled: the batch still runs to its end.
    RunDialog([&](CDialog& d) {
        Import(d, files);
        ConfirmHeader(0);
        printer.Cancel();
        d.Click(Dlg::IDC_PRINT_ONE);
        EXPECT_EQ(theApp.m_byCurSlot, 1);
        EXPECT_EQ(theApp.m_TraceSlot[6].nPointCount, 0);
        EXPECT_EQ(view->m_strFileName, "open.sor");
    });
    EXPECT_EQ(printer.Calls().size(), 1u);

    // The header cancelled: the start slot is current at once and stays so
    // however the dialog is left; the report's picture and rows are the
    // open trace's, not those of the files read for the page.
    const std::vector<std::string> rows = ReportRows();
    ASSERT_FALSE(rows.empty());
    using End = std::function<void(CDialog&)>;
    const std::vector<std::pair<const char*, End>> ends = {
        {"exit", [](CDialog& d) { d.Click(Dlg::IDC_EXIT); }},
        {"close box", [](CDialog& d) { d.PressCloseBox(); }},
        {"enter", [](CDialog& d) { d.PressEnter(); }},
        {"escape", [](CDialog& d) { d.PressEscape(); }},
    };
    for (const auto& [name, end] : ends) {
        const End endWith = end;
        const std::string how = name;  // a lambda names no structured binding
        RunDialog([&](CDialog& d) {
            Import(d, files);
            // Two per page: the header's date and time are the files' own.
            driver.Then([](CDialog& head) {
                EXPECT_FALSE(head.IsItemEnabled(CReportHead::IDC_DATE));
                EXPECT_FALSE(head.IsItemEnabled(CReportHead::IDC_TIME));
                head.Click(CReportHead::IDC_HEAD_CANCEL);
            });
            d.Click(Dlg::IDC_PRINT_TWO);
            EXPECT_EQ(theApp.m_byCurSlot, 1) << how;
            EXPECT_EQ(theApp.m_bTwoPerPage, 0) << how;
            EXPECT_EQ(ReportRows(), rows) << how;
            endWith(d);
            EXPECT_TRUE(d.IsEnded()) << how;
        });
        EXPECT_EQ(theApp.m_byCurSlot, 1) << name;
    }
    EXPECT_EQ(printer.Calls().size(), 1u);
}

TEST_F(BatchPrint, AFileGoneSinceTheImportPrintsABlankPageUnderItsOwnName) {
    const std::vector<std::string> files = MakeFiles(3);
    RunDialog([&](CDialog& d) {
        Import(d, files);
        std::filesystem::remove(files[1]);
        ConfirmHeader(2);
        printer.AnswerPdf(folder.Path("gone.pdf"));
        d.Click(Dlg::IDC_PRINT_ONE);
    });
    // The refusal names the file.
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"The file cannot be opened. " + files[1]});
    const std::string pdf = folder.Path("gone.pdf");
    ASSERT_EQ(PageCount(pdf), 3);
    const std::vector<Word> words = Words(pdf, 2);
    EXPECT_NE(Find(words, "Operator:Alice"), nullptr);
    EXPECT_NE(Find(words, "Date:"), nullptr);
    EXPECT_NE(Find(words, "Wavelength:"), nullptr);
    EXPECT_NE(Find(words, "Filename:f2.sor"), nullptr);
    EXPECT_NE(Find(words, "<<Event>>"), nullptr);
    EXPECT_EQ(EventRows(words), 0);
    EXPECT_NE(Find(Words(pdf, 3), "Filename:f3.sor"), nullptr);
    // The picture is blank; the files' own pictures are not.
    const int dpi = 40;
    EXPECT_EQ(DarkPixels(PageImage(pdf, 2, dpi), dpi, 3.4, 0.1, 7.4, 7.6), 0);
    EXPECT_GT(DarkPixels(PageImage(pdf, 3, dpi), dpi, 3.4, 0.1, 7.4, 7.6), 1000);

    // Two per page: only that file's own values, picture and table are empty.
    const std::vector<std::string> four = MakeFiles(4);
    messages.Clear();
    RunDialog([&](CDialog& d) {
        d.Click(Dlg::IDC_CLEAR);
        Import(d, four);
        std::filesystem::remove(four[1]);
        ConfirmHeader(2);
        printer.AnswerPdf(folder.Path("pair.pdf"));
        d.Click(Dlg::IDC_PRINT_TWO);
    });
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"The file cannot be opened. " + four[1]});
    ASSERT_EQ(PageCount(folder.Path("pair.pdf")), 2);
    const std::vector<Word> pair = Words(folder.Path("pair.pdf"), 1);
    EXPECT_EQ(Count(pair, "Operator:Alice"), 2);
    const Word* own = Find(pair, "Filename:f1.sor");
    ASSERT_NE(own, nullptr);
    EXPECT_LT(own->x0, 4.0);
    const Word* gone = Find(pair, "Filename:f2.sor");
    ASSERT_NE(gone, nullptr);
    EXPECT_GT(gone->x0, 4.0);
    EXPECT_EQ(EventRows(pair), 3);
    for (const Word& w : pair) {
        if (w.text == "1" && w.y0 < 10.5) {
            EXPECT_LT(w.x0, 4.0);
        }
    }
    EXPECT_EQ(DarkPixels(PageImage(folder.Path("pair.pdf"), 1, dpi), dpi, 3.0, 4.05, 7.0, 7.7), 0);

    // A blank page in a place that an earlier page's file held shows nothing
    // of that file, not its total length either.
    const std::vector<std::string> late = MakeFiles(4);
    messages.Clear();
    RunDialog([&](CDialog& d) {
        d.Click(Dlg::IDC_CLEAR);
        Import(d, late);
        std::filesystem::remove(late[3]);
        ConfirmHeader(2);
        printer.AnswerPdf(folder.Path("late.pdf"));
        d.Click(Dlg::IDC_PRINT_TWO);
    });
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"The file cannot be opened. " + late[3]});
    const std::vector<std::vector<Word>> latePages = Pages(folder.Path("late.pdf"));
    ASSERT_EQ(latePages.size(), 2u);
    // Each file is 3.06327 km long: f1's and f2's lengths on the first page,
    // f3's alone on the second, beside f4's name.
    EXPECT_EQ(Count(latePages[0], "3.06327km"), 2);
    EXPECT_EQ(Count(latePages[1], "3.06327km"), 1);
    const Word* length = Find(latePages[1], "3.06327km");
    ASSERT_NE(length, nullptr);
    EXPECT_LT(length->x0, 4.0);
    const Word* blank = Find(latePages[1], "Filename:f4.sor");
    ASSERT_NE(blank, nullptr);
    EXPECT_GT(blank->x0, 4.0);
}

TEST_F(BatchPrint, RefusalsNameTheirFilesAndChecksumNotesComeOnceAtTheEnd) {
    const std::vector<std::string> files = MakeFiles(4);
    // Files 2 and 4 carry a stored checksum that does not match.
    for (int i : {1, 3}) SpoilChecksum(files[static_cast<size_t>(i)]);
    RunDialog([&](CDialog& d) {
        Import(d, files);
        std::filesystem::remove(files[2]);
        ConfirmHeader(2);
        printer.AnswerPdf(folder.Path("notes.pdf"));
        d.Click(Dlg::IDC_PRINT_ONE);
    });
    // One refusal naming its file when it is read, then one note listing
    // the files shown despite their checksum.
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{
                  "The file cannot be opened. " + files[2],
                  "The checksum of these files does not match. Their traces are shown as read:\n" +
                      files[1] + "\n" + files[3]}));
    const std::string pdf = folder.Path("notes.pdf");
    ASSERT_EQ(PageCount(pdf), 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_NE(Find(Words(pdf, k + 1), "Filename:f" + std::to_string(k + 1) + ".sor"), nullptr)
            << k;
    // The files with another checksum print their traces.
    const int dpi = 40;
    for (int page : {2, 4})
        EXPECT_GT(DarkPixels(PageImage(pdf, page, dpi), dpi, 3.4, 0.1, 7.4, 7.6), 1000) << page;

    // In Chinese the note is Chinese; a header cancelled still says it.
    messages.Clear();
    theApp.m_nLanguage = 1;
    RunDialog([&](CDialog& d) {
        d.Click(Dlg::IDC_CLEAR);
        Import(d, {files[1], files[3]});
        driver.ThenAnswer(platform::IDCANCEL);
        d.Click(Dlg::IDC_PRINT_TWO);
    });
    theApp.m_nLanguage = 0;
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last(), std::string("以下文件的校验和不符，曲线按读取内容显示：\n") +
                                   files[1] + "\n" + files[3]);
}

TEST_F(BatchPrint, PagesSplitAsTheLayoutSays) {
    struct Case {
        int button, files;
        // The files of each page; -f where only the rest of f's table goes on.
        std::vector<std::vector<int>> pages;
        int range = 1;
        bool longFiles = false;  // files of 40 events in place of 3
    };
    const std::vector<Case> cases = {
        {Dlg::IDC_PRINT_TWO, 5, {{1, 2}, {3, 4}, {5}}},
        {Dlg::IDC_PRINT_TWO, 4, {{1, 2}, {3, 4}}},
        {Dlg::IDC_PRINT_FOUR, 4, {{1, 2, 3, 4}}},
        {Dlg::IDC_PRINT_FOUR, 9, {{1, 2, 3, 4}, {5, 6, 7, 8}, {9}}},
        {Dlg::IDC_PRINT_FOUR, 7, {{1, 2, 3, 4}, {5, 6, 7}}},
        {Dlg::IDC_PRINT_TWO, 4, {{1, 2}, {-1, -2}, {3, 4}, {-3, -4}}, 2, true},
    };
    const std::vector<std::string> all = MakeFiles(9);
    // The same names in a folder of their own.
    ASSERT_TRUE(std::filesystem::create_directory(folder.Path("long")));
    std::vector<std::string> longFiles;
    for (int i = 1; i <= 4; ++i) {
        TestTrace t;
        for (int e = 0; e < 40; ++e) t.eventPoints.push_back(100 + 40 * e);
        longFiles.push_back(folder.Path("long/f" + std::to_string(i) + ".sor"));
        ASSERT_TRUE(WriteTestSor(longFiles.back(), t));
    }
    int run = 0;
    for (const Case& c : cases) {
        const std::string name = "split" + std::to_string(++run);
        const std::vector<std::string>& from = c.longFiles ? longFiles : all;
        const std::vector<std::string> files(from.begin(), from.begin() + c.files);
        const std::string pdf = PrintBatch(files, c.button, c.range, name);
        ASSERT_EQ(PageCount(pdf), static_cast<int>(c.pages.size())) << name;
        const std::vector<std::vector<Word>> printed = Pages(pdf);
        ASSERT_EQ(printed.size(), c.pages.size()) << name;
        for (size_t k = 0; k < c.pages.size(); ++k) {
            const std::vector<Word>& words = printed[k];
            const std::vector<int>& on = c.pages[k];
            const int starting =
                static_cast<int>(std::count_if(on.begin(), on.end(), [](int f) { return f > 0; }));
            EXPECT_EQ(Count(words, "Info."), starting) << name << " " << k;
            for (int f : on)
                if (f > 0)
                    EXPECT_NE(Find(words, "Filename:f" + std::to_string(f) + ".sor"), nullptr)
                        << name << " " << k << " " << f;
            // Three events a file, each row once, in its own table (a
            // table's rest, later rows); the page number only on a full page.
            EXPECT_EQ(EventRows(words), 3 * starting) << name << " " << k;
            // Numbered in order through the file.
            const bool full = on.size() == (c.button == Dlg::IDC_PRINT_TWO ? 2u : 4u);
            EXPECT_EQ(PageNumbers(words, static_cast<int>(k) + 1), full ? 1 : 0)
                << name << " " << k;
        }
    }
}

TEST_F(BatchPrint, APageRangeSelectsPagesOfTheWholeFileAndOneBeyondItReplacesNothing) {
    struct Case {
        int button, files, from, to;
        std::vector<std::vector<int>> pages;  // the files of each printed page
        std::vector<int> numbers;             // the number at its foot (0: none)
    };
    const std::vector<Case> cases = {
        {Dlg::IDC_PRINT_ONE, 3, 2, 3, {{2}, {3}}, {2, 3}},
        {Dlg::IDC_PRINT_ONE, 3, 1, 1, {{1}}, {1}},
        {Dlg::IDC_PRINT_TWO, 5, 2, 9, {{3, 4}, {5}}, {2, 0}},
        {Dlg::IDC_PRINT_FOUR, 9, 2, 3, {{5, 6, 7, 8}, {9}}, {2, 0}},
    };
    const std::vector<std::string> all = MakeFiles(9);
    int run = 0;
    for (const Case& c : cases) {
        const std::string name = "range" + std::to_string(++run);
        const std::vector<std::string> files(all.begin(), all.begin() + c.files);
        const std::string pdf = PrintBatchPages(files, c.button, 1, name, c.from, c.to);
        ASSERT_EQ(PageCount(pdf), static_cast<int>(c.pages.size())) << name;
        const std::vector<std::vector<Word>> printed = Pages(pdf);
        ASSERT_EQ(printed.size(), c.pages.size()) << name;
        for (size_t k = 0; k < c.pages.size(); ++k) {
            const std::vector<Word>& words = printed[k];
            EXPECT_EQ(Count(words, "Info."), static_cast<int>(c.pages[k].size())) << name << k;
            for (int f : c.pages[k])
                EXPECT_NE(Find(words, "Filename:f" + std::to_string(f) + ".sor"), nullptr)
                    << name << " " << k << " " << f;
            if (c.button != Dlg::IDC_PRINT_ONE) {
                EXPECT_EQ(EventRows(words), 3 * static_cast<int>(c.pages[k].size())) << name << k;
            }
            // Numbered by its place in the whole batch, not in the file.
            const int place = c.from + static_cast<int>(k);
            EXPECT_EQ(PageNumbers(words, place), c.numbers[k] ? 1 : 0) << name << " " << k;
        }
        EXPECT_TRUE(messages.Texts().empty()) << name;
    }

    // A range beyond the batch's three pages: nothing printed, the earlier
    // file kept byte for byte, nothing made beside it, and the user told.
    const std::vector<std::string> three(all.begin(), all.begin() + 3);
    const std::string earlier = PrintBatch(three, Dlg::IDC_PRINT_ONE, 1, "kept");
    ASSERT_EQ(PageCount(earlier), 3);
    const std::string bytes = TempProgramFolder::ReadFile(earlier);
    const std::vector<std::string> said = {
        "The page range chosen holds none of the report's pages (3 in all): nothing was printed.",
        "所选页码范围内没有报告的任何一页（报告共 3 页），未打印任何内容。",
        "В выбранном диапазоне нет ни одной страницы отчёта (всего страниц: 3): ничего не "
        "напечатано."};
    for (int lang = 0; lang < 3; ++lang) {
        theApp.m_nLanguage = lang;
        messages.Clear();
        const std::vector<std::string> before = FilesIn(folder.Dir());
        ASSERT_EQ(PrintBatchPages(three, Dlg::IDC_PRINT_ONE, 1, "kept", 4, 9), earlier);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{said[static_cast<size_t>(lang)]})
            << lang;
        EXPECT_TRUE(TempProgramFolder::ReadFile(earlier) == bytes) << lang;
        EXPECT_EQ(FilesIn(folder.Dir()), before) << lang;
        // The trace of before is current again.
        EXPECT_EQ(theApp.m_byCurSlot, 1) << lang;
    }
    theApp.m_nLanguage = 0;
}

TEST_F(BatchPrint, ABatchReplacesOnlyTheFileChosenAndLeavesNothingOfAnEarlierOne) {
    const std::vector<std::string> files = MakeFiles(5);
    const std::string pdf = PrintBatch(files, Dlg::IDC_PRINT_ONE, 0, "b");
    ASSERT_EQ(PageCount(pdf), 5);
    // A shorter batch into the same file: its own pages only, nothing else
    // written.
    const std::vector<std::string> two(files.begin() + 3, files.end());
    ASSERT_EQ(PrintBatch(two, Dlg::IDC_PRINT_ONE, 0, "b"), pdf);
    ASSERT_EQ(PageCount(pdf), 2);
    EXPECT_NE(Find(Words(pdf, 1), "Filename:f4.sor"), nullptr);
    EXPECT_NE(Find(Words(pdf, 2), "Filename:f5.sor"), nullptr);
    EXPECT_EQ(PdfFiles(), std::set<std::string>{"b.pdf"});
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(BatchPrint, APdfFileThatCannotBeWrittenOrFinishedIsReportedOnceAndTheEarlierOneStays) {
    const std::vector<std::string> files = MakeFiles(3);
    std::filesystem::create_directory(folder.Path("bad.pdf"));
    const std::string earlier = PrintBatch(files, Dlg::IDC_PRINT_ONE, 0, "earlier");
    ASSERT_EQ(PageCount(earlier), 3);
    const std::string bytes = TempProgramFolder::ReadFile(earlier);
    struct Case {
        const char* name;
        std::string pdf;
        rlim_t limit;  // the largest file that can be written; 0: any
        std::vector<int> printed;
    };
    const std::vector<Case> cases = {
        // Not begun: nothing more prints.
        {"folder in the way", folder.Path("bad.pdf"), 0, {0, 0, 0}},
        {"device", "/dev/full", 0, {0, 0, 0}},
        // Every page printed, but the file cannot be finished at the end.
        {"full disk", earlier, 16384, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> before = FilesIn(folder.Dir());
        RunDialog([&](CDialog& d) {
            Import(d, files);
            ConfirmHeader(0);
            printer.AnswerPdf(c.pdf);
            std::optional<FileSizeLimit> limit;
            if (c.limit) limit.emplace(c.limit);
            d.Click(Dlg::IDC_PRINT_ONE);
        });
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Failed to save the file: " + c.pdf})
            << c.name;
        EXPECT_EQ(view->m_bBatchPrinted, c.printed) << c.name;
        EXPECT_TRUE(TempProgramFolder::ReadFile(earlier) == bytes) << c.name;
        // Nothing else was made: no other PDF file, no temporary.
        EXPECT_EQ(FilesIn(folder.Dir()), before) << c.name;
    }
}

TEST_F(BatchPrint, TheEndNamesTwentyFilesAtMostInABoxThatFitsAndNothingOfTheTraceReadAgain) {
    // The trace open before the batch no longer matches its checksum either:
    // it was opened before, and the batch says nothing of it.
    SpoilChecksum(folder.Path("open.sor"));
    const std::vector<std::string> files = MakeFiles(70);
    for (const std::string& file : files) SpoilChecksum(file);
    RunDialog([&](CDialog& d) {
        Import(d, files);
        // Without a printer the batch still reads every file.
        ConfirmHeader(0);
        printer.Cancel();
        d.Click(Dlg::IDC_PRINT_FOUR);
    });
    std::string note =
        "The checksum of these files does not match. Their traces are shown as read:";
    for (size_t i = 0; i < 20; ++i) note += "\n" + files[i];
    note += "\nand 50 more";
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{note});
    EXPECT_EQ(view->m_strFileName, "open.sor");
    ASSERT_EQ(messages.Count(), 1u);
    // A 1280 x 800 desktop less a title bar holds it.
    const QSize size = ShownSize(messages.Calls().back());
    EXPECT_GT(size.height(), 0);
    EXPECT_LE(size.height(), 800 - 30);
    EXPECT_LE(size.width(), 1280);
}

TEST_F(BatchPrint, EachRowOfTwoAndFourPerPageTablesShowsItsOwnFilesValues) {
    // A: four events of 1.238 dB; B: three events and no loss at all, so no
    // fibre-end loss either.
    TestTrace a;
    a.eventPoints = {300, 700, 1100, 1500};
    a.spliceLoss = 1.238f;
    TestTrace b;
    b.eventPoints = {400, 1000, 1600};
    b.spliceLoss = 0.0f;
    const std::string fa = folder.Path("a.sor"), fb = folder.Path("b.sor");
    const std::string fa2 = folder.Path("a2.sor"), fb2 = folder.Path("b2.sor");
    ASSERT_TRUE(WriteTestSor(fa, a));
    ASSERT_TRUE(WriteTestSor(fb, b));
    ASSERT_TRUE(WriteTestSor(fa2, a));
    ASSERT_TRUE(WriteTestSor(fb2, b));
    struct Case {
        int button;
        std::vector<std::string> files;
    };
    for (const Case& c :
         {Case{Dlg::IDC_PRINT_TWO, {fa, fb}}, Case{Dlg::IDC_PRINT_FOUR, {fa, fb, fa2, fb2}}}) {
        const std::string name = "own" + std::to_string(c.files.size());
        const std::vector<Word> words = Words(PrintBatch(c.files, c.button, 1, name), 1);
        // B's tables (on the right) show nothing of A.
        for (const Word& w : words)
            if (w.x0 > 4.2) {
                EXPECT_EQ(w.text.find("1.238"), std::string::npos) << name << w.text;
            }
        EXPECT_EQ(EventRows(words), 6 * static_cast<int>(c.files.size() / 2)) << name;
        // The loss column of the rows printed: B's own zeros and a blank
        // fibre-end loss, which B does not give; A's own losses.
        for (size_t i = 0; i < c.files.size(); ++i) {
            const std::vector<std::string>& rows = theApp.m_batchEventRows[i];
            std::vector<std::string> losses;
            for (size_t at = 4; at < rows.size(); at += 8) losses.push_back(rows[at]);
            if (i % 2) {
                EXPECT_EQ(losses, (std::vector<std::string>{"0.000", "0.000", ""})) << name << i;
                continue;
            }
            ASSERT_EQ(losses.size(), 4u) << name << i;
            EXPECT_EQ(std::vector<std::string>(losses.begin(), losses.begin() + 3),
                      std::vector<std::string>(3, "1.238"))
                << name << i;
            // The family's files give no loss at their fibre end: blank, never
            // a value the slot held from another file.
            EXPECT_EQ(losses[3], "") << name << i;
        }
    }
}

class BatchPrintWithoutTrace : public BatchPrint {
protected:
    BatchPrintWithoutTrace() { openFirst = false; }
};

TEST_F(BatchPrintWithoutTrace, AfterwardsTheReportIsEmptyAgainAndPrintSaysNoTrace) {
    ASSERT_EQ(theApp.CurrentSlot().nPointCount, 0);
    ASSERT_NE(view->m_dcReport, nullptr);
    const QImage before = platform::BitmapToImage(platform::SelectedBitmap(*view->m_dcReport));
    const std::string pdf = PrintBatch(MakeFiles(2), Dlg::IDC_PRINT_ONE, 2, "lone");
    ASSERT_EQ(PageCount(pdf), 2);
    // The report picture and event list as before the batch.
    EXPECT_EQ(view->m_listEvent.GetItemCount(), 0);
    EXPECT_EQ(platform::BitmapToImage(platform::SelectedBitmap(*view->m_dcReport)), before);
    // Print and Print Preview ask nothing and print nothing.
    messages.Clear();
    const size_t dialogs = driver.SeenIds().size();
    for (int command : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW}) view->OnCmdMsg(command);
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"No trace", "No trace"}));
    EXPECT_EQ(driver.SeenIds().size(), dialogs);
    EXPECT_EQ(printer.Calls().size(), 1u);
}

TEST_F(BatchPrint, HeaderBlocksStandInTheirBoxesAtTheirSizes) {
    struct Case {
        const char* name;
        int layout;
        double f, g;
    };
    const std::vector<Case> cases = {
        {"two", 2, 1.0, 1.0},        {"four", 4, 1.0, 1.0},        {"four g0.7", 4, 1.0, 0.7},
        {"two f0.75", 2, 0.75, 1.0}, {"four f0.75", 4, 0.75, 1.0}, {"four A5", 4, 0.686, 0.694},
    };
    theApp.m_byCurSlot = 6;  // a batch: no marker read-out
    for (int i = 0; i < 4; ++i) {
        BatchHeaderRecord& h = theApp.m_batchHeader[i];
        h = BatchHeaderRecord{};
        h.strCableId = "C" + std::to_string(i);
        h.strFiberType = "G65" + std::to_string(i);
        h.strFileName = "name" + std::to_string(i);
    }
    for (const Case& c : cases) {
        theApp.m_bTwoPerPage = c.layout == 2;
        theApp.m_bFourPerPage = c.layout == 4;
        const std::string pdf = folder.Path(std::string(c.name) + ".pdf");
        {
            platform::DEVMODE dm;
            dm.dmDeviceName = "PDF";
            dm.strOutputFile = pdf;
            dm.dmPrintQuality = 600;
            dm.margins = std::array<double, 4>{6.35, 6.35, 6.35, 6.35};
            platform::CPrintJob job;
            ASSERT_TRUE(job.Open(dm));
            ASSERT_TRUE(job.StartDoc("blocks"));
            job.StartPage();
            platform::CDC* dc = job.GetDC();
            report::CPage page(0, 0, dc->GetDeviceCaps(platform::HORZRES),
                               dc->GetDeviceCaps(platform::VERTRES), dc);
            view->m_dPrintScaleX = c.f;
            view->m_dPrintScaleY = c.g;
            for (int i = 0; i < c.layout; ++i) view->PrintHeaderMulti(&page, i);
            job.EndPage();
            ASSERT_TRUE(job.EndDoc());
        }
        const std::vector<Word> words = Words(pdf, 1);
        const Word* title = Find(words, "OTDR");
        ASSERT_NE(title, nullptr) << c.name;
        // Its row scales with the layout's rows on a paper narrower than A4.
        EXPECT_NEAR(title->y0, 0.2 * std::min(c.f, 1.0), 0.06) << c.name;
        EXPECT_EQ(Count(words, "OTDR"), 1) << c.name;
        // Point sizes from the words' heights, the title being int(20 f).
        const double perPoint = (title->y1 - title->y0) / int(20 * c.f);
        const int line = c.layout == 2 ? int(7 * c.f) : int(6 * c.f);
        // The rows scale as the columns do on a paper narrower than A4, the
        // lower boxes keeping their room whatever the height's scale.
        const double v = std::min(c.f, 1.0);
        const double bottomUpper = (c.layout == 2 ? 2.8 : 2.0) * v;
        const double bottomLower = 7.4 * v;
        for (int i = 0; i < c.layout; ++i) {
            const std::string at = std::string(c.name) + " " + std::to_string(i);
            const bool lower = i >= 2;
            const double left = (i % 2 ? 4.2 : 0.2) * c.f;
            const Word* id = Find(words, "ID:C" + std::to_string(i));
            ASSERT_NE(id, nullptr) << at;
            EXPECT_NEAR((id->y1 - id->y0) / perPoint, line, 0.6) << at;
            EXPECT_NEAR(id->y0, (lower ? 6.0 : 0.6) * v + 0.15, 0.1) << at;
            // The line's first word ("Cable") at the box's left edge.
            const Word* cable = nullptr;
            for (const Word& w : words)
                if (w.text == "Cable" && std::abs(w.y0 - id->y0) < 0.01 && w.x0 < id->x0 &&
                    id->x0 - w.x0 < 0.5)
                    cable = &w;
            ASSERT_NE(cable, nullptr) << at;
            EXPECT_GT(cable->x0, left) << at;
            EXPECT_LT(cable->x0, left + 0.1) << at;
            // "Fiber Type:" alone, the type on the next line.
            const Word* type = nullptr;
            for (const Word& w : words)
                if (w.text == "G65" + std::to_string(i)) type = &w;
            ASSERT_NE(type, nullptr) << at;
            EXPECT_NEAR(type->x0, cable->x0, 0.02) << at;
            for (const Word& w : words)
                if (w.text == "Type:" && std::abs(w.x0 - type->x0) < 0.5 &&
                    std::abs(w.y0 - type->y0) < 0.01)
                    ADD_FAILURE() << at << ": the type stands beside its label";
            EXPECT_LT(type->y0, lower ? bottomLower : bottomUpper) << at;
            const Word* file = Find(words, "Filename:name" + std::to_string(i));
            ASSERT_NE(file, nullptr) << at;
            EXPECT_GT(file->x0, (i % 2 ? 5.9 : 1.9) * c.f) << at;
        }
        // Every box has its title (the lower ones also without room for lines).
        EXPECT_EQ(Count(words, "Info."), c.layout) << c.name;
        EXPECT_EQ(Count(words, "Condition"), c.layout) << c.name;
    }
}

TEST_F(BatchPrint, PicturesFillTheirOwnShareOfThePage) {
    const int dpi = 100;
    const platform::COLORREF colours[4] = {platform::RGB(255, 0, 0), platform::RGB(0, 0, 255),
                                           platform::RGB(0, 160, 0), platform::RGB(255, 160, 0)};
    struct Case {
        int layout;
        // Per picture: a point inside and points just outside, in inches (y, x).
        std::vector<std::pair<double, double>> inside, outside;
    };
    const std::vector<Case> cases = {
        {2,
         {{3.0, 0.1}, {7.0, 3.8}, {3.0, 4.1}, {7.0, 7.7}},
         {{2.85, 1.0}, {7.2, 1.0}, {5.0, 3.94}}},
        {4,
         {{2.2, 0.1},
          {3.7, 3.8},
          {2.2, 4.1},
          {3.7, 7.7},
          {7.6, 0.1},
          {9.1, 3.8},
          {7.6, 4.1},
          {9.1, 7.7}},
         {{2.05, 1.0}, {3.9, 1.0}, {7.45, 1.0}, {9.3, 1.0}, {3.0, 3.94}, {8.0, 3.94}}},
    };
    for (const Case& c : cases) {
        theApp.m_bTwoPerPage = c.layout == 2;
        theApp.m_bFourPerPage = c.layout == 4;
        theApp.m_bSecondEmpty = theApp.m_bLastPagePartial = 0;
        for (int i = 0; i < c.layout; ++i) {
            view->CreateReportBitmaps(i);
            platform::CDC* dc = c.layout == 2 ? view->m_report.m_dcReportHalf[i].get()
                                              : view->m_report.m_dcReportQuarter[i].get();
            ASSERT_NE(dc, nullptr);
            dc->FillSolidRect({0, 0, 1000, 1000}, colours[i]);
            // The picture's last columns: its right edge on the page.
            dc->FillSolidRect({495, 0, 500, 1000}, platform::RGB(0, 0, 0));
        }
        view->m_dlgReportHead.m_nPrintRange = 0;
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
        auto colourAt = [&](double y, double x) {
            return page.pixel(int(x * dpi), int(y * dpi)) & 0xFFFFFF;
        };
        auto rgb = [](platform::COLORREF cr) {
            return unsigned(platform::GetRValue(cr)) << 16 |
                   unsigned(platform::GetGValue(cr)) << 8 | platform::GetBValue(cr);
        };
        for (size_t p = 0; p < c.inside.size(); ++p) {
            const int picture = c.layout == 2 ? int(p / 2) : int(p / 2);
            EXPECT_EQ(colourAt(c.inside[p].first, c.inside[p].second), rgb(colours[picture]))
                << c.layout << " " << c.inside[p].first << "," << c.inside[p].second;
        }
        for (const auto& [y, x] : c.outside)
            EXPECT_EQ(colourAt(y, x), 0xFFFFFFu) << c.layout << " " << y << "," << x;
        // Every picture whole: its right edge printed, the right ones' at
        // the printable area's edge (once 8 pt past it).
        for (size_t p = 0; p < c.inside.size(); p += 2) {
            const double y = c.inside[p].first, from = c.inside[p].second;
            int edge = -1;
            for (int x = int(from * dpi); x < page.width(); ++x)
                if (colourAt(y, double(x) / dpi) == 0) {
                    edge = x;
                    break;
                }
            EXPECT_GE(edge, 0) << c.layout << " " << y << "," << from;
            if (p / 2 % 2 == 1) {
                EXPECT_GE(edge, int(7.6 * dpi)) << c.layout << " " << y;
            }
        }
    }
    theApp.m_bTwoPerPage = theApp.m_bFourPerPage = 0;
}

// Another maker's file measured behind a launch cable prints the distances
// the file gives (counted from its zero, 503.2 m into the trace) in the rows
// of every layout, and its length in the page's texts.
TEST_F(BatchPrint, AFileBehindALaunchCablePrintsTheFilesOwnDistances) {
    const std::vector<uint8_t> bytes = LaunchCableSor().Bytes();
    std::vector<std::string> files;
    for (int i = 1; i <= 4; ++i) {
        files.push_back(folder.Path("launch" + std::to_string(i) + ".sor"));
        ASSERT_TRUE(
            TempProgramFolder::WriteFile(files.back(), std::string(bytes.begin(), bytes.end())));
    }
    for (int button : {Dlg::IDC_PRINT_ONE, Dlg::IDC_PRINT_TWO, Dlg::IDC_PRINT_FOUR}) {
        SCOPED_TRACE(button);
        messages.Clear();
        const std::string pdf = PrintBatch(files, button, 2, "launch" + std::to_string(button));
        EXPECT_TRUE(messages.Texts().empty());
        std::vector<Word> words;
        for (int p = 1; p <= PageCount(pdf); ++p) {
            const std::vector<Word> page = Words(pdf, p);
            words.insert(words.end(), page.begin(), page.end());
        }
        // Four files: each of their rows printed with the file's distance.
        for (const char* text : {"2.042", "7.454", "5.412"})
            EXPECT_GE(std::count_if(words.begin(), words.end(),
                                    [text](const Word& w) { return w.text == text; }),
                      4)
                << text;
        for (const char* text : {"0.503", "2.545", "7.957"})
            EXPECT_EQ(Find(words, text), nullptr) << text;
    }
}

}  // namespace

namespace {

// Another maker's file gives no total loss at its events: at two and four
// traces a page the column stays blank where it once printed "0.000", and
// the losses the file does give still print.
TEST_F(BatchPrint, ATotalLossTheFileDoesNotGivePrintsBlank) {
    const std::vector<uint8_t> bytes = LaunchCableSor().Bytes();
    std::vector<std::string> files;
    for (int i = 1; i <= 2; ++i) {
        files.push_back(folder.Path("other" + std::to_string(i) + ".sor"));
        ASSERT_TRUE(
            TempProgramFolder::WriteFile(files.back(), std::string(bytes.begin(), bytes.end())));
    }
    const std::vector<Word> words = Words(PrintBatch(files, Dlg::IDC_PRINT_TWO, 1, "blank"), 1);
    // The columns of the left and right tables: half of 0.8 + 0.8 k (and of
    // 8.8 + 0.8 k) inches.
    auto inColumn = [](const Word& w, int k) {
        return std::abs(w.x0 - (0.8 + 0.8 * k) / 2) < 0.05 ||
               std::abs(w.x0 - (8.8 + 0.8 * k) / 2) < 0.05;
    };
    int rows = 0, losses = 0;
    for (const Word& w : words) {
        if (w.y0 < 2.9) continue;  // the header blocks
        rows += inColumn(w, 0) && (w.text == "1" || w.text == "2" || w.text == "3");
        losses += inColumn(w, 4) && (w.text == "0.600" || w.text == "0.800");
        // Nothing but the heading's first word.
        EXPECT_FALSE(inColumn(w, 5) && w.text != "Total")
            << w.text << " at " << w.x0 << "," << w.y0;
    }
    EXPECT_EQ(rows, 6);
    EXPECT_EQ(losses, 4);
}

// Two and four traces a page on every paper the report offers: every block
// of every trace whole, inside the printable area, nothing over a picture.
TEST_F(BatchPrint, TwoAndFourTracesOnEveryPaperPrintWholeInsideThePrintableArea) {
    const std::vector<std::string> files = MakeFiles(4);
    struct Paper {
        const char* name;
        double width, height;  // printable, in inches (quarter-inch margins)
    };
    const double a4 = 210 / 25.4 - 0.5;
    const int dpi = 50;
    const Paper papers[] = {{"A4", a4, 297 / 25.4 - 0.5},
                            {"A5", 148 / 25.4 - 0.5, 210 / 25.4 - 0.5},
                            {"B5", 182 / 25.4 - 0.5, 257 / 25.4 - 0.5},
                            {"Letter", 8.0, 10.5}};
    for (const Paper& paper : papers) {
        for (const int traces : {2, 4}) {
            const std::string name = paper.name + std::to_string(traces);
            SCOPED_TRACE(name);
            const std::vector<std::string> batch(files.begin(), files.begin() + traces);
            const std::string pdf = folder.Path(name + ".pdf");
            RunDialog([&](CDialog& d) {
                Import(d, batch);
                ConfirmHeader(2);
                printer.AnswerPdf(pdf, paper.name);
                d.Click(traces == 2 ? Dlg::IDC_PRINT_TWO : Dlg::IDC_PRINT_FOUR);
            });
            ASSERT_EQ(PageCount(pdf), 1);
            const std::vector<Word> words = Words(pdf, 1);
            // Every trace's file, wavelength and length in its condition box.
            for (int i = 1; i <= traces; ++i)
                EXPECT_EQ(Count(words, "Filename:f" + std::to_string(i) + ".sor"), 1) << i;
            EXPECT_EQ(Count(words, "Wavelength:" + theApp.m_batchHeader[0].strWavelength), traces);
            const std::string& length = theApp.m_batchHeader[0].strTotalLength;
            ASSERT_NE(length.find("Length: "), std::string::npos) << length;
            EXPECT_EQ(Count(words, length.substr(length.rfind(' ') + 1)), traces) << length;
            // Each trace's three rows.
            int rows = 0;
            for (const Word& w : words) rows += w.text == "1" || w.text == "2" || w.text == "3";
            EXPECT_GE(rows, 3 * traces);
            // The pictures: A4's layout in the paper's scale, the smaller of
            // what its printable width and height allow (the rows as A4's on
            // a paper as large), the right ones from 4.0 in and cut at the
            // printable width.
            const double f = std::min(paper.width / a4, paper.height / (297 / 25.4 - 0.5));
            const double v = std::min(f, 1.0);
            struct Box {
                double top, left, bottom, right;
            };
            std::vector<Box> pictures;
            for (int i = 0; i < traces; ++i) {
                const double left = i % 2 ? 4.0 * f : 0.0;
                const double right =
                    std::min(left + std::min(paper.width, a4 * f) / 2, paper.width);
                if (traces == 2)
                    pictures.push_back({2.9 * v, left, 7.1 * v, right});
                else
                    pictures.push_back(
                        {(i < 2 ? 2.1 : 7.5) * v, left, (i < 2 ? 3.8 : 9.2) * v, right});
            }
            for (const Word& w : words) {
                EXPECT_GE(w.x0, -0.01) << w.text;
                EXPECT_LE(w.x1, paper.width + 0.01) << w.text;
                EXPECT_LE(w.y1, paper.height + 0.01) << w.text;
                for (const Box& b : pictures)
                    EXPECT_FALSE(w.x1 > b.left + 0.02 && w.x0 < b.right - 0.02 &&
                                 w.y1 > b.top + 0.02 && w.y0 < b.bottom - 0.02)
                        << w.text << " at " << w.x0 << "," << w.y0 << " over a picture";
            }
            // Each picture drawn in its box, and nothing printed past the
            // printable area.
            const QImage page = PageImage(pdf, 1, dpi);
            ASSERT_FALSE(page.isNull());
            for (const Box& b : pictures)
                EXPECT_GT(DarkPixels(page, dpi, b.top, b.left, b.bottom, b.right), 200);
            const int m = dpi / 4;
            int outside = 0;
            for (int y = 0; y < page.height(); ++y)
                for (int x = 0; x < page.width(); ++x) {
                    const bool in = x >= m && x < m + int(paper.width * dpi) && y >= m &&
                                    y < m + int(paper.height * dpi);
                    outside += !in && qGray(page.pixel(x, y)) < 240;
                }
            EXPECT_EQ(outside, 0);
        }
    }
}

// A batch sent to a printer is one print job: its pages numbered through the
// batch, the page range counting them; a range beyond them prints nothing
// and says how many the batch has.
TEST_F(BatchPrint, ABatchOnAPrinterIsOneJobOfThePagesAsked) {
    platform::SetTestDefaultPrinter(platform::TestPrinter::Spooler, folder.Path("spool.pdf"));
    const std::vector<std::string> files = MakeFiles(4);
    struct Case {
        int from, to;
        std::vector<int> pages;  // the files of the job's pages, in order
    };
    size_t jobs = 0;
    for (const Case& c : {Case{1, 1, {1}}, Case{2, 3, {2, 3}}}) {
        SCOPED_TRACE(std::to_string(c.from) + "-" + std::to_string(c.to));
        RunDialog([&](CDialog& d) {
            Import(d, files);
            ConfirmHeader(1);
            platform::PrintDialogResult r;
            r.result = platform::IDOK;  // the printer: no file
            r.margins = {6.35, 6.35, 6.35, 6.35};
            r.nFromPage = c.from;
            r.nToPage = c.to;
            printer.Answer(r);
            d.Click(Dlg::IDC_PRINT_ONE);
        });
        EXPECT_TRUE(messages.Texts().empty());
        const std::vector<platform::SpooledJob> spooled = platform::TestSpooledJobs();
        ASSERT_EQ(spooled.size(), ++jobs);
        const platform::SpooledJob& job = spooled.back();
        EXPECT_EQ(job.nPages, static_cast<int>(c.pages.size()));
        const std::vector<std::vector<Word>> printed = Pages(job.strFile);
        ASSERT_EQ(printed.size(), c.pages.size());
        for (size_t k = 0; k < c.pages.size(); ++k) {
            const int f = c.pages[k];
            EXPECT_NE(Find(printed[k], "Filename:f" + std::to_string(f) + ".sor"), nullptr) << f;
            // The file's place in the batch is the page's number.
            EXPECT_EQ(PageNumbers(printed[k], f), 1) << f;
        }
    }
    // Beyond the batch's four pages: no job, and the user told so.
    RunDialog([&](CDialog& d) {
        Import(d, files);
        ConfirmHeader(1);
        platform::PrintDialogResult r;
        r.result = platform::IDOK;
        r.nFromPage = 5;
        r.nToPage = 9;
        printer.Answer(r);
        d.Click(Dlg::IDC_PRINT_ONE);
    });
    EXPECT_EQ(platform::TestSpooledJobs().size(), jobs);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"The page range chosen holds none of the report's pages (4 "
                                       "in all): nothing was printed."});
}

}  // namespace

namespace {

// The paper size of a PDF's first page in points.
std::pair<double, double> PdfPaperPoints(const std::string& pdf) {
    std::smatch m;
    const std::string info = pdfwords::RunCommand("pdfinfo '" + pdf + "' 2>/dev/null");
    if (!std::regex_search(info, m, std::regex(R"(Page size:\s+([\d.]+) x ([\d.]+))")))
        return {0, 0};
    return {std::stod(m[1]), std::stod(m[2])};
}

// The numbers printed in the columns starting at xs (inches of the printable
// area), column by column and down each, below dTop.
std::vector<double> ColumnNumbers(const std::vector<std::vector<Word>>& pages,
                                  const std::vector<double>& xs, double dTop) {
    std::vector<double> values;
    for (double x : xs) {
        std::vector<std::pair<std::pair<size_t, double>, double>> cells;
        for (size_t p = 0; p < pages.size(); ++p)
            for (const Word& w : pages[p]) {
                if (std::abs(w.x0 - x) > 0.03 || w.y0 < dTop) continue;
                char* end = nullptr;
                const double v = std::strtod(w.text.c_str(), &end);
                if (end != w.text.c_str() && *end == '\0') cells.push_back({{p, w.y0}, v});
            }
        std::sort(cells.begin(), cells.end());
        for (const auto& c : cells) values.push_back(c.second);
    }
    return values;
}

// Every report prints its distances in the unit its headings name: a batch of
// two and of four traces a page, and one trace a page in Russian, in kft and
// mi. Each distance and section cell is the km value the same batch prints in
// km, times the unit's constant (within the rounding of both prints).
TEST_F(BatchPrint, DistancesPrintInTheUnitTheirHeadingsName) {
    const std::vector<std::string> files = MakeFiles(4);
    struct Case {
        int button, traces, lang;
        std::vector<double> columns;  // the distance and section columns
        const char* distance;         // the distance heading, before the unit
    };
    // Two and four a page: half of 0.8 + 0.8 k (and 8.8 + 0.8 k) in; one a
    // page: half of 1.6 k + 1.6 in.
    const std::vector<Case> cases = {
        {Dlg::IDC_PRINT_TWO, 2, 0, {1.2, 1.6, 5.2, 5.6}, "Distance("},
        {Dlg::IDC_PRINT_FOUR, 4, 0, {1.2, 1.6, 5.2, 5.6}, "Distance("},
        {Dlg::IDC_PRINT_ONE, 1, 2, {2.4, 3.2}, "Расстояние("},
    };
    constexpr double kFeetPerKm = 1000 / 0.3048 / 1000;  // kft
    constexpr double kMilesPerKm = 1000 / 1609.344;
    const double factors[3] = {1.0, kFeetPerKm, kMilesPerKm};
    const char* units[3] = {"km", "kft", "mi"};
    int run = 0;
    for (const Case& c : cases) {
        theApp.m_nLanguage = c.lang;
        const std::vector<std::string> batch(files.begin(), files.begin() + c.traces);
        std::vector<double> km;
        for (int u = 0; u < 3; ++u) {
            const std::string name = "unit" + std::to_string(++run);
            SCOPED_TRACE(name + " " + units[u]);
            view->SetDistanceUnit(u);
            const std::string pdf = PrintBatch(batch, c.button, 1, name);
            const std::vector<std::vector<Word>> pages = Pages(pdf);
            ASSERT_FALSE(pages.empty());
            std::vector<Word> all;
            for (const auto& p : pages) all.insert(all.end(), p.begin(), p.end());
            // Every distance heading names the unit (pdftotext may join a
            // long heading with the next one).
            int headings = 0, named = 0;
            for (const Word& w : all)
                for (size_t at = 0; (at = w.text.find(c.distance, at)) != std::string::npos; ++at) {
                    ++headings;
                    named += w.text.compare(at, std::strlen(c.distance) + std::strlen(units[u]) + 1,
                                            std::string(c.distance) + units[u] + ")") == 0;
                }
            EXPECT_EQ(headings, c.traces);
            EXPECT_EQ(named, c.traces);
            const std::vector<double> cells = ColumnNumbers(pages, c.columns, 2.0);
            // The events of every trace, a distance and a section each.
            ASSERT_GE(cells.size(), static_cast<size_t>(4 * c.traces));
            if (u != 0) ASSERT_EQ(cells.size(), km.size());
            if (u == 0) {
                km = cells;
                continue;
            }
            const double f = factors[u];
            const double tolerance = 0.001 + 0.001 * f + 1e-9;
            for (size_t i = 0; i < cells.size(); ++i)
                EXPECT_NEAR(cells[i], km[i] * f, tolerance) << i << " km " << km[i];
        }
    }
    view->SetDistanceUnit(0);
    theApp.m_nLanguage = 0;
}

// With margins of 10, 12.7 and 25.4 mm on A4 and Letter, reports of one, two
// and four traces a page print every trace's condition box and no word past
// the printable area.
TEST_F(BatchPrint, EveryBlockPrintsInsideThePrintableAreaWhateverTheMargins) {
    const std::vector<std::string> files = MakeFiles(4);
    struct Paper {
        const char* name;
        double width, height;  // the paper, in inches
    };
    const Paper papers[] = {{"A4", 210 / 25.4, 297 / 25.4}, {"Letter", 8.5, 11.0}};
    struct Layout {
        int button, traces;
    };
    const Layout layouts[] = {
        {Dlg::IDC_PRINT_ONE, 2}, {Dlg::IDC_PRINT_TWO, 2}, {Dlg::IDC_PRINT_FOUR, 4}};
    for (const Paper& paper : papers)
        for (const double mm : {10.0, 12.7, 25.4})
            for (const Layout& layout : layouts) {
                const std::string name =
                    std::string(paper.name) + "-" + std::to_string(int(mm * 10)) + "-" +
                    std::to_string(layout.traces) + std::to_string(layout.button);
                SCOPED_TRACE(name);
                const std::vector<std::string> batch(files.begin(), files.begin() + layout.traces);
                const std::string pdf = folder.Path(name + ".pdf");
                RunDialog([&](CDialog& d) {
                    Import(d, batch);
                    ConfirmHeader(2);
                    platform::PrintDialogResult r;
                    r.result = platform::IDOK;
                    r.strPdfPath = pdf;
                    r.strPaper = paper.name;
                    r.margins = {mm, mm, mm, mm};
                    printer.Answer(r);
                    d.Click(layout.button);
                });
                const std::vector<std::vector<Word>> pages = Pages(pdf);
                ASSERT_FALSE(pages.empty());
                std::vector<Word> all;
                for (const auto& p : pages) all.insert(all.end(), p.begin(), p.end());
                for (int i = 1; i <= layout.traces; ++i)
                    EXPECT_EQ(Count(all, "Filename:f" + std::to_string(i) + ".sor"), 1) << i;
                EXPECT_EQ(std::count_if(all.begin(), all.end(),
                                        [](const Word& w) {
                                            return w.text.rfind("Wavelength:", 0) == 0 &&
                                                   w.text.size() > 11;
                                        }),
                          layout.traces);
                // The words read back on the page (pdfwords counts from a
                // quarter inch in): inside the margins.
                const double m = mm / 25.4, slack = 0.01;
                for (const Word& w : all) {
                    EXPECT_GE(w.x0 + 0.25, m - slack) << w.text;
                    EXPECT_GE(w.y0 + 0.25, m - slack) << w.text;
                    EXPECT_LE(w.x1 + 0.25, paper.width - m + slack) << w.text << " " << w.x1;
                    EXPECT_LE(w.y1 + 0.25, paper.height - m + slack) << w.text << " " << w.y1;
                }
            }
}

// A paper the printer names its own way is known by its size: laid out and
// printed on that size, into a file and on a printer.
TEST_F(BatchPrint, APrintersOwnPaperNamePrintsOnThePaperOfItsSize) {
    const std::vector<std::string> files = MakeFiles(2);
    struct Case {
        const char* key;
        double widthMm, heightMm;
        bool printer;  // on the tests' printer, not into a file
    };
    for (const Case& c : {Case{"JISB5", 182, 257, false}, Case{"AnsiA", 215.9, 279.4, true}}) {
        SCOPED_TRACE(c.key);
        platform::SetTestDefaultPrinter(
            c.printer ? platform::TestPrinter::Spooler : platform::TestPrinter::None,
            folder.Path(std::string(c.key) + "-spool.pdf"));
        const std::string file = folder.Path(std::string(c.key) + ".pdf");
        RunDialog([&](CDialog& d) {
            Import(d, files);
            ConfirmHeader(2);
            platform::PrintDialogResult r;
            r.result = platform::IDOK;
            if (!c.printer) r.strPdfPath = file;
            r.strPaper = c.key;
            r.dPaperWidthMm = c.widthMm;
            r.dPaperHeightMm = c.heightMm;
            r.margins = {6.35, 6.35, 6.35, 6.35};
            printer.Answer(r);
            d.Click(Dlg::IDC_PRINT_TWO);
        });
        EXPECT_TRUE(messages.Texts().empty());
        std::string pdf = file;
        if (c.printer) {
            ASSERT_EQ(platform::TestSpooledJobs().size(), 1u);
            pdf = platform::TestSpooledJobs().back().strFile;
        }
        const auto [w, h] = PdfPaperPoints(pdf);
        EXPECT_NEAR(w, c.widthMm / 25.4 * 72, 1.0);
        EXPECT_NEAR(h, c.heightMm / 25.4 * 72, 1.0);
        // Laid out for that paper: both condition boxes, nothing past its
        // printable area.
        const std::vector<Word> words = Words(pdf, 1);
        EXPECT_EQ(Count(words, "Filename:f1.sor"), 1);
        EXPECT_EQ(Count(words, "Filename:f2.sor"), 1);
        for (const Word& word : words) {
            EXPECT_LE(word.x1, c.widthMm / 25.4 - 0.5 + 0.01) << word.text;
            EXPECT_LE(word.y1, c.heightMm / 25.4 - 0.5 + 0.01) << word.text;
        }
    }
}

// The copies the printer dialog asks for reach the printer with the job.
TEST_F(BatchPrint, CopiesAskedForReachThePrinter) {
    platform::SetTestDefaultPrinter(platform::TestPrinter::Spooler, folder.Path("copies.pdf"));
    const std::vector<std::string> files = MakeFiles(2);
    for (const int copies : {2, 1}) {
        RunDialog([&](CDialog& d) {
            Import(d, files);
            ConfirmHeader(1);
            platform::PrintDialogResult r;
            r.result = platform::IDOK;
            r.nCopies = copies;
            r.margins = {6.35, 6.35, 6.35, 6.35};
            printer.Answer(r);
            d.Click(Dlg::IDC_PRINT_TWO);
        });
        EXPECT_TRUE(messages.Texts().empty());
        ASSERT_FALSE(platform::TestSpooledJobs().empty());
        EXPECT_EQ(platform::TestSpooledJobs().back().nCopies, copies);
        EXPECT_EQ(platform::TestSpooledJobs().back().nPages, 1);
    }
    EXPECT_EQ(platform::TestSpooledJobs().size(), 2u);
}

// A printer whose queue refuses the job: the user is told, naming the
// printer, in the program's language; nothing is printed or claimed.
TEST_F(BatchPrint, APrinterThatRefusesTheJobIsSaidToHaveRefusedIt) {
    platform::SetTestDefaultPrinter(platform::TestPrinter::Refusing, folder.Path("refused.pdf"));
    const std::vector<std::string> files = MakeFiles(2);
    const std::vector<std::string> expected = {
        "The printer Test Refusing refused the job: nothing was printed.",
        "打印机 Test Refusing 拒绝了打印作业，未打印任何内容。",
        "Принтер Test Refusing отказался принять задание: ничего не напечатано."};
    for (int lang = 0; lang < 3; ++lang) {
        theApp.m_nLanguage = lang;
        messages.Clear();
        RunDialog([&](CDialog& d) {
            Import(d, files);
            ConfirmHeader(1);
            platform::PrintDialogResult r;
            r.result = platform::IDOK;
            r.margins = {6.35, 6.35, 6.35, 6.35};
            printer.Answer(r);
            d.Click(lang == 1 ? Dlg::IDC_PRINT_ONE : Dlg::IDC_PRINT_TWO);
        });
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{expected[size_t(lang)]});
    }
    theApp.m_nLanguage = 0;
    EXPECT_TRUE(platform::TestSpooledJobs().empty());
    EXPECT_TRUE(PdfFiles().empty());
}

// The printer chosen in the printer dialog and removed from the print server
// before the batch's job starts: the job is refused naming that printer, in
// the program's language, and the server's default printer prints nothing.
TEST_F(BatchPrint, AChosenPrinterGoneWhenTheJobStartsIsRefusedAndTheDefaultPrintsNothing) {
    platform::SetTestDefaultPrinter(platform::TestPrinter::Spooler, folder.Path("spool.pdf"));
    const std::vector<std::string> files = MakeFiles(2);
    const std::vector<std::string> expected = {
        "The printer Test Other refused the job: nothing was printed.",
        "打印机 Test Other 拒绝了打印作业，未打印任何内容。",
        "Принтер Test Other отказался принять задание: ничего не напечатано."};
    for (int lang = 0; lang < 3; ++lang) {
        theApp.m_nLanguage = lang;
        messages.Clear();
        platform::AddTestPrinter("Test Other");
        RunDialog([&](CDialog& d) {
            Import(d, files);
            ConfirmHeader(1);
            platform::PrintDialogResult r;
            r.result = platform::IDOK;
            r.strPrinter = "Test Other";
            r.margins = {6.35, 6.35, 6.35, 6.35};
            printer.Answer(r, [] { platform::RemoveTestPrinter("Test Other"); });
            d.Click(lang == 1 ? Dlg::IDC_PRINT_ONE : Dlg::IDC_PRINT_TWO);
        });
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{expected[size_t(lang)]});
    }
    theApp.m_nLanguage = 0;
    EXPECT_TRUE(platform::TestSpooledJobs().empty());
    EXPECT_TRUE(PdfFiles().empty());
}

// Two traces a page on A5 and B5: each picture ends where the layout's scaled
// rows end, above its table, not where A4's rows would end it.
TEST_F(BatchPrint, TwoPerPagePicturesOnSmallPapersEndAtTheirScaledRows) {
    const std::vector<std::string> files = MakeFiles(2);
    const int dpi = 100;
    const double a4 = 210 / 25.4 - 0.5;
    struct Paper {
        const char* name;
        double width;  // printable, in inches (quarter-inch margins)
    };
    for (const Paper paper : {Paper{"A5", 148 / 25.4 - 0.5}, Paper{"B5", 182 / 25.4 - 0.5}}) {
        SCOPED_TRACE(paper.name);
        const std::string pdf = folder.Path(std::string("end") + paper.name + ".pdf");
        RunDialog([&](CDialog& d) {
            Import(d, files);
            ConfirmHeader(0);
            printer.AnswerPdf(pdf, paper.name);
            d.Click(Dlg::IDC_PRINT_TWO);
        });
        const QImage page = PageImage(pdf, 1, dpi);
        ASSERT_FALSE(page.isNull());
        const double v = paper.width / a4, bottom = 7.1 * v;
        for (const double left : {0.05, 4.0 * v + 0.05}) {
            const double right = left + paper.width / 2 - 0.1;
            EXPECT_GT(DarkPixels(page, dpi, bottom - 0.4, left, bottom - 0.02, right), 50) << left;
            EXPECT_EQ(DarkPixels(page, dpi, bottom + 0.03, left, 7.1, right), 0) << left;
        }
    }
}

// The trace current before a batch is current afterwards as the user left
// it, edits not yet saved included: an event added and a refractive index
// typed, the event rows, the index, the markers and their read-outs, and what
// Save writes (the same bytes as before the batch). So whether the batch
// prints one or two traces a page, or its header is cancelled.
TEST_F(BatchPrint, TheCurrentTraceKeepsItsUnsavedEditsAndReadoutsThroughTheBatch) {
    TestTrace t = EventTestTrace();
    t.shape = [](int i) {
        double v = 30.0 - 0.0003 * i;
        if (i >= 1500) v -= 1.0;
        if (i >= 3500) v -= 1.0;
        return i >= 4500 ? 1.0 : v;
    };
    t.eventPoints = {1500, 3500, 4500};
    const std::string path = folder.Path("edited.sor");
    ASSERT_TRUE(WriteTestSor(path, t));
    chooser.Answer(path);
    ASSERT_TRUE(theApp.m_pMainWnd->ChooseMenuItem(ID_OPEN_SOR));
    const int cur = theApp.m_byCurSlot;
    TraceSlot& slot = theApp.m_TraceSlot[cur];
    ASSERT_EQ(slot.nEventCount, 3);

    // An event added at Mk1, the index typed, Mk2 placed for the read-outs.
    ASSERT_NEAR(plotmouse::PlaceMarker(*view, 0, 2700), 2700, 60);
    view->Click(IDC_WAVE_ADD_EVENT);
    ASSERT_EQ(slot.nEventCount, 4);
    ASSERT_TRUE(ActivateForTyping(platform::WidgetOf(*theApp.m_pMainWnd)));
    QWidget* edit = platform::ItemWidget(*view, IDC_WAVE_REFRACTIVE);
    edit->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    view->SetItemText(IDC_WAVE_REFRACTIVE, "1.5");
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(slot.Params.dRefractiveIndex[slot.Params.byWavelength], 1.5);
    ASSERT_NEAR(plotmouse::PlaceMarker(*view, 1, 4000), 4000, 60);
    ASSERT_FALSE(view->ItemText(IDC_WAVE_MK_LOSS).empty());
    messages.Clear();

    // What the user sees of the trace and what Save writes.
    const auto seen = [this] {
        std::vector<std::string> v;
        for (platform::CListCtrl list : {view->EventList(), view->m_listEvent})
            for (int r = 0; r < list.GetItemCount(); ++r)
                for (int c = 0; c < 8; ++c) v.push_back(list.GetItemText(r, c));
        for (int id : {IDC_WAVE_REFRACTIVE, IDC_WAVE_MK_LOSS, IDC_WAVE_MK_DISTANCE,
                       IDC_WAVE_MK_SLOPE, IDC_WAVE_RANGE, IDC_WAVE_XSCALE, IDC_WAVE_TOTAL_LENGTH})
            v.push_back(std::to_string(id) + "=" + view->ItemText(id));
        const markerlogic::MarkerRecord& mk = view->m_markers;
        v.push_back(platform::Format("markers %d %d at %d %d", mk.bMk1On, mk.bMk2On,
                                     mk.nMarkIndex[0], mk.nMarkIndex[1]));
        v.push_back("file " + view->m_strFileName);
        return v;
    };
    const std::vector<std::string> before = seen();
    ASSERT_EQ(view->EventList().GetItemCount(), 4);
    ASSERT_EQ(view->WriteSorFile(folder.Path("before.sor")), 1);
    const std::string saved = TempProgramFolder::ReadFile(folder.Path("before.sor"));

    const std::vector<std::string> files = MakeFiles(2);
    struct Case {
        const char* name;
        int button;
        bool cancel;
    };
    for (const Case& c : {Case{"one per page", Dlg::IDC_PRINT_ONE, false},
                          Case{"two per page", Dlg::IDC_PRINT_TWO, false},
                          Case{"header cancelled", Dlg::IDC_PRINT_ONE, true}}) {
        SCOPED_TRACE(c.name);
        RunDialog([&](CDialog& d) {
            Import(d, files);
            if (c.cancel) {
                driver.ThenAnswer(platform::IDCANCEL);
            } else {
                ConfirmHeader(0);
                printer.AnswerPdf(folder.Path(std::string(c.name) + ".pdf"));
            }
            d.Click(c.button);
        });
        EXPECT_EQ(theApp.m_byCurSlot, cur);
        EXPECT_EQ(seen(), before);
        EXPECT_EQ(slot.nEventCount, 4);
        EXPECT_EQ(slot.Params.dRefractiveIndex[slot.Params.byWavelength], 1.5);
        const std::string after = folder.Path(std::string(c.name) + ".sor");
        ASSERT_EQ(view->WriteSorFile(after), 1);
        EXPECT_TRUE(TempProgramFolder::ReadFile(after) == saved);
    }
    EXPECT_TRUE(messages.Texts().empty());
}

}  // namespace
