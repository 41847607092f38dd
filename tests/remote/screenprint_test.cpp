// Printing a picture file through the Print Screen handler (1027) on the
// default printer, here a PDF file read back with poppler's tools.
#include <cstdio>

#include "platform/core/paths.h"
#include "platform/print/printsettings.h"
#include "screenfixture.h"
#include "support/filesizelimit.h"

namespace {

std::string RunCommand(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// A 320 x 240 24-bit BMP in four solid quarters: red top left, green top
// right, blue bottom left, yellow bottom right.
std::string Quarters() {
    std::vector<uint8_t> b;
    const int w = 320, h = 240;
    bmptest::Put16(b, 0x4D42);
    bmptest::Put32(b, 54 + w * h * 3);
    bmptest::Put32(b, 0);
    bmptest::Put32(b, 54);
    bmptest::Put32(b, 40);
    bmptest::Put32(b, w);
    bmptest::Put32(b, h);
    bmptest::Put16(b, 1);
    bmptest::Put16(b, 24);
    b.resize(54, 0);
    for (int y = h - 1; y >= 0; --y) {  // bottom row first
        for (int x = 0; x < w; ++x) {
            const bool right = x >= w / 2, bottom = y >= h / 2;
            int r = 0, g = 0, bl = 0;
            if (!right && !bottom) r = 255;
            if (right && !bottom) g = 255;
            if (!right && bottom) bl = 255;
            if (right && bottom) r = g = 255;
            b.push_back(static_cast<uint8_t>(bl));
            b.push_back(static_cast<uint8_t>(g));
            b.push_back(static_cast<uint8_t>(r));
        }
    }
    return std::string(b.begin(), b.end());
}

class PrintTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        theApp.m_Socket.StopComm();  // printing needs no instrument
        pdf = folder.Path("printer.pdf");
        platform::SetTestDefaultPrinter(platform::TestPrinter::PdfFile, pdf);
        // The application's settings start elsewhere than A4 landscape.
        platform::DEVMODE dm = platform::GetAppPrinterSettings();
        dm.strPaper = "Letter";
        dm.dmOrientation = platform::DMORIENT_PORTRAIT;
        platform::SetAppPrinterSettings(dm);
    }
    void TearDown() override {
        platform::SetTestDefaultPrinter(platform::TestPrinter::Machine);
        ScreenTest::TearDown();
    }

    // The Print Screen handler on the file chosen.
    void Print(const std::string& path) {
        FileChooser chooser;
        chooser.Answer(path);
        CScreenPrinting dlg;
        Run<CScreenPrinting>(dlg, [&](CScreenPrinting& d) { d.OnPrint(); });
        ASSERT_EQ(chooser.Calls().size(), 1u);
        EXPECT_TRUE(chooser.Calls()[0].open);
        EXPECT_EQ(chooser.Calls()[0].filter, "*.bmp|*.bmp||");
    }

    // Page 1 of the PDF at 30 dpi.
    QImage Page() {
        const std::string prefix = folder.Path("page");
        RunCommand("pdftoppm -r 30 -png -f 1 -l 1 -singlefile '" + pdf + "' '" + prefix + "'");
        return QImage(QString::fromStdString(prefix + ".png"))
            .convertToFormat(QImage::Format_RGB32);
    }

    std::string pdf;
};

TEST_F(PrintTest, PictureFillsThePrintableAreaOfOnePortraitPage) {
    const std::string bmp = folder.Path("quarters.bmp");
    TempProgramFolder::WriteFile(bmp, Quarters());
    for (int print = 0; print < 2; ++print) {
        SCOPED_TRACE(print);
        std::remove(pdf.c_str());
        Print(bmp);
        const std::string info = RunCommand("pdfinfo '" + pdf + "'");
        EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
        EXPECT_NE(info.find("Title:           " + bmp), std::string::npos) << info;
        const QImage page = Page();
        ASSERT_FALSE(page.isNull());
        // The printer's own A4 portrait page, also after the settings
        // turned to landscape.
        EXPECT_LT(page.width(), page.height());
        int l = page.width(), t = page.height(), r = -1, b = -1;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (page.pixel(x, y) != qRgb(255, 255, 255)) {
                    l = std::min(l, x), r = std::max(r, x);
                    t = std::min(t, y), b = std::max(b, y);
                }
        ASSERT_GE(r, 0);
        // Nearly the whole page, stretched out of the picture's 4:3.
        EXPECT_GT(r - l, page.width() * 8 / 10);
        EXPECT_GT(b - t, page.height() * 8 / 10);
        EXPECT_GT(double(b - t) / (r - l), 1.2);
        auto near = [](QRgb p, QRgb want) {
            return std::abs(qRed(p) - qRed(want)) < 40 && std::abs(qGreen(p) - qGreen(want)) < 40 &&
                   std::abs(qBlue(p) - qBlue(want)) < 40;
        };
        EXPECT_TRUE(near(page.pixel(l + 2, t + 2), qRgb(255, 0, 0)));
        EXPECT_TRUE(near(page.pixel(r - 2, t + 2), qRgb(0, 255, 0)));
        EXPECT_TRUE(near(page.pixel(l + 2, b - 2), qRgb(0, 0, 255)));
        EXPECT_TRUE(near(page.pixel(r - 2, b - 2), qRgb(255, 255, 0)));
        // Later jobs of the application print on A4 landscape.
        const platform::DEVMODE dm = platform::GetAppPrinterSettings();
        EXPECT_EQ(dm.strPaper, "A4");
        EXPECT_EQ(dm.dmOrientation, platform::DMORIENT_LANDSCAPE);
    }
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(PrintTest, NoBitmapOrNoPrinterPrintsNothing) {
    const std::string text = folder.Path("x.bmp");
    TempProgramFolder::WriteFile(text, "no picture here");
    Print(text);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Error loading bitmap!"});
    EXPECT_FALSE(platform::FileExists(pdf));

    // The messages are English in every language.
    theApp.m_nLanguage = 1;
    platform::SetTestDefaultPrinter(platform::TestPrinter::None);
    messages.Clear();
    TempProgramFolder::WriteFile(folder.Path("q.bmp"), Quarters());
    Print(folder.Path("q.bmp"));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"No printer found!"});
    EXPECT_FALSE(platform::FileExists(pdf));
}

// A page the default printer does not print is said, as the report says
// it: a queue that refuses the job by the printer's name in the program's
// language, a file that cannot be written by the file's name.
TEST_F(PrintTest, APageThatIsNotPrintedIsSaid) {
    const std::string bmp = folder.Path("quarters.bmp");
    TempProgramFolder::WriteFile(bmp, Quarters());
    const std::string spool = folder.Path("spool.pdf");
    const std::vector<std::string> refused = {
        "The printer Test Refusing refused the job: nothing was printed.",
        "打印机 Test Refusing 拒绝了打印作业，未打印任何内容。",
        "Принтер Test Refusing отказался принять задание: ничего не напечатано."};
    for (int lang = 0; lang < 3; ++lang) {
        SCOPED_TRACE(lang);
        theApp.m_nLanguage = lang;
        platform::SetTestDefaultPrinter(platform::TestPrinter::Refusing, spool);
        messages.Clear();
        Print(bmp);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{refused[size_t(lang)]});
        EXPECT_TRUE(platform::TestSpooledJobs().empty());
    }
    theApp.m_nLanguage = 0;
    for (const std::string& name : FilesIn(folder.Dir()))
        EXPECT_EQ(name.find("spool"), std::string::npos) << name;

    // The printer's twin that takes the job: printed, nothing said.
    platform::SetTestDefaultPrinter(platform::TestPrinter::Spooler, spool);
    messages.Clear();
    Print(bmp);
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(platform::TestSpooledJobs().size(), 1u);

    // A default printer's file on a full disk: the earlier file stays.
    platform::SetTestDefaultPrinter(platform::TestPrinter::PdfFile, pdf);
    Print(bmp);
    const std::string earlier = ReadAll(pdf);
    ASSERT_FALSE(earlier.empty());
    messages.Clear();
    {
        FileSizeLimit limit(earlier.size() / 2);
        Print(bmp);
    }
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Failed to save the file: " + pdf});
    EXPECT_TRUE(ReadAll(pdf) == earlier);
}

}  // namespace
