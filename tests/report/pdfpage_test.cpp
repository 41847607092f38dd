// A report-like page printed into a 600-dpi PDF file and read back with
// pdftotext -bbox: positions relative to the printable area, which the
// "Anchor" word at row 0, column 0 marks.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <string>

#include "platform/print/printjob.h"
#include "platform/print/printsettings.h"
#include "report/page.h"
#include "support/tempfolder.h"

namespace {

struct Word {
    double xMin, yMin, xMax, yMax;
};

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

// The words of page 1 with their boxes in points (the first of each text).
std::multimap<std::string, Word> Words(const std::string& pdf) {
    const std::string html = RunCommand("pdftotext -bbox -f 1 -l 1 '" + pdf + "' - 2>/dev/null");
    std::multimap<std::string, Word> words;
    const std::regex re(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), re); it != std::sregex_iterator();
         ++it) {
        const std::smatch& m = *it;
        words.emplace(m[5].str(),
                      Word{std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
    }
    return words;
}

}  // namespace

TEST(PdfPage, TitleRegionAndRowsLandWhereTheyArePlaced) {
    TempProgramFolder folder;
    platform::SetTestDefaultPrinter(platform::TestPrinter::None);
    const std::string pdf = folder.Path("page.pdf");
    int horzres = 0;
    {
        platform::CPrintJob job;
        ASSERT_TRUE(job.StartDoc("report", pdf, 600));
        job.StartPage();
        platform::CDC* dc = job.GetDC();
        horzres = dc->GetDeviceCaps(platform::HORZRES);
        report::CPage page(0, 0, horzres, dc->GetDeviceCaps(platform::VERTRES), dc, 1);
        EXPECT_EQ(page.Item().nIndent, 0);  // A4's printable width is below 8 in
        page.PrintEx(0, 0, 0x200, 10, "Anchor");
        page.PrintInchesEx(0.5, 0.0, 0x80, 16, "OTDR Test Report");
        report::CPrintRegion* region = page.CreateRegionInches(1.0, 0.5, 2.5, 4.0, 0x2);
        ASSERT_NE(region, nullptr);
        region->DrawBorder();
        region->DrawTitle("Trace Info.", 8, 0x91, 0x2);
        page.SetLineSpacing(1.0);
        double row = 0.0;
        row = page.PrintRegionInches(region, row, 0.1, 0x200, 8, "%s%s", "Wavelength:", "1310nm");
        row = page.PrintRegionInches(region, row, 0.1, 0x200, 8, "%s", "Note: 100% %s %n");
        page.LineInches(3.0, 0.5, 3.0, 4.0, 1, 0);
        page.PrintFontInches(3.2, 2.0, 10, "%s", "Event");
        job.EndPage();
        ASSERT_TRUE(job.EndDoc());
    }
    const auto words = Words(pdf);
    ASSERT_TRUE(words.count("Anchor")) << RunCommand("pdftotext -bbox '" + pdf + "' -");
    const Word anchor = words.find("Anchor")->second;
    const double left = anchor.xMin, top = anchor.yMin;
    auto at = [&](const std::string& w) {
        EXPECT_TRUE(words.count(w)) << w;
        return words.count(w) ? words.find(w)->second : Word{};
    };

    // The title is centred on the printable width.
    const Word otdr = at("OTDR"), rep = at("Report");
    EXPECT_NEAR((otdr.xMin + rep.xMax) / 2 - left, horzres / 600.0 * 72 / 2, 2.0);
    EXPECT_NEAR(otdr.yMin - top, 0.5 * 72, 2.0);

    // The region title is centred in the region; its rows follow the band
    // at 0.1 in from the region's inner left, the label and value joined.
    const Word info = at("Info.");
    EXPECT_GT(info.xMin - left, 0.5 * 72);
    EXPECT_LT(at("Trace").xMin - left, 2.25 * 72);
    EXPECT_GT(info.xMax - left, 2.25 * 72);
    const Word wave = at("Wavelength:1310nm");
    EXPECT_NEAR(wave.xMin - left, 0.6 * 72, 1.5);
    EXPECT_GT(wave.yMin, info.yMax);
    EXPECT_LT(wave.yMin - top, 1.0 * 72 + 30);
    // Printf directives in a text print as written.
    const Word note = at("%n");
    EXPECT_GT(note.yMin, wave.yMax - 1);
    EXPECT_TRUE(words.count("100%"));
    EXPECT_TRUE(words.count("%s"));
    // PrintFontInches halves its column.
    EXPECT_NEAR(at("Event").xMin - left, 1.0 * 72, 1.5);
}
