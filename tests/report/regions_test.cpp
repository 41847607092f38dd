// Regions with their title bands and text rows, boxed texts, lines, boxes,
// tables, stretched pictures and bitmap files, read back by their pixels.
#include <gtest/gtest.h>

#include "report/bitmapfile.h"
#include "report/page.h"
#include "report/printtable.h"
#include "reportpage.h"
#include "support/bmpbytes.h"
#include "support/tempfolder.h"

using namespace reporttest;
using report::Axis;

TEST(PageRegions, BoxedTitleBandAndTheFirstRowBelowIt) {
    ReportPage p(8.0, 3.0, 300);
    report::CPrintRegion* region = p->CreateRegion(100, 100, 700, 1300, 0x2);
    ASSERT_NE(region, nullptr);
    region->DrawBorder();
    region->DrawTitle("Test Info.", 8, 0x91, 0x2);

    // One 8-point line measured plus 10 units.
    platform::CDC probe = platform::ImagePageDC(p.bitmap, 300);
    probe.SelectObject(platform::PointFont("Times New Roman", 80, 300));
    platform::TEXTMETRIC tm;
    probe.GetTextMetrics(&tm);
    const int bandBottom = 100 + tm.tmHeight + 10;
    EXPECT_EQ(region->m_nInnerTop, bandBottom + 1);

    const QImage img = p.Image();
    // The band is light grey, framed in black, its title bold and centred.
    EXPECT_EQ(Pixel(img, 110, 105), kLtGray);
    // The band's frame covers rows top .. bottom - 1, as a rectangle does.
    EXPECT_EQ(Pixel(img, 110, 100), kBlack);
    EXPECT_EQ(Pixel(img, 110, bandBottom - 1), kBlack);
    EXPECT_EQ(Pixel(img, 110, bandBottom - 2), kLtGray);
    EXPECT_EQ(Pixel(img, 110, bandBottom), kLtGray);  // the region's own fill below
    const QRect title = DarkBox(img, QRect(101, 101, 1198, bandBottom - 101));
    EXPECT_NEAR((title.left() + title.right()) / 2.0, 700, 3);
    EXPECT_GT(title.top(), 100);
    EXPECT_LT(title.bottom(), bandBottom);

    // The first row of text starts one unit below the band.
    const int next = p->PrintRegion(region, 0, 10, 0x200, 8, "%s", "Length");
    EXPECT_EQ(next, tm.tmHeight);
    const QRect row = DarkBox(p.Image(), QRect(101, bandBottom + 1, 1198, tm.tmHeight));
    EXPECT_GE(row.top(), bandBottom + 1);
    EXPECT_GE(row.left(), 111);
}

TEST(PageRegions, TextColoursFollowTheFill) {
    struct Case {
        unsigned fill;
        COLORREF ground;
        COLORREF text;
    } cases[] = {{0x1, kGray, kBlack},
                 {0x2, kLtGray, kBlack},
                 {0x4, kDkGray, kWhite},
                 {0x8, kBlack, kWhite}};
    for (const Case& c : cases) {
        ReportPage p(8.0, 1.0, 300);
        report::CPrintRegion* region = p->CreateRegion(10, 10, 200, 800, c.fill);
        ASSERT_NE(region, nullptr);
        p->PrintRegion(region, 20, 20, 0x200, 12, "%s", "Loss 0.25 dB");
        // Transparent background: only the fill and the text's colour.
        EXPECT_EQ(Colours(p.Image(), QRect(10, 10, 790, 190)),
                  (std::set<COLORREF>{c.ground, c.text}))
            << c.fill;
        EXPECT_EQ(p.dc.GetTextColor(), kBlack);  // put back
        EXPECT_EQ(p.dc.GetBkMode(), platform::OPAQUE);
    }
}

TEST(PageRegions, RegionsAreCutToTheLimitsOrRefused) {
    ReportPage p(8.0, 2.0, 300);
    report::CPage& page = *p;
    page.SetRightMargin(1000);
    report::CPrintRegion* cut = page.CreateRegion(10, 100, 200, 1500, 0x8);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->m_nRight, 1000);
    const QImage img = p.Image();
    EXPECT_EQ(Pixel(img, 999, 100), kBlack);
    EXPECT_EQ(Pixel(img, 1000, 100), kWhite);

    struct Case {
        int top, left, bottom, right;
    } refused[] = {{-1, 10, 100, 100}, {10, -1, 100, 100}, {10, 10, 100, 2401}, {10, 10, 601, 100}};
    for (const Case& c : refused)
        EXPECT_EQ(page.CreateRegion(c.top, c.left, c.bottom, c.right, 0x8), nullptr)
            << c.top << " " << c.left << " " << c.bottom << " " << c.right;
    EXPECT_EQ(page.CreateRegionInches(0.1, 0.1, 2.01, 1.0, 0), nullptr);
    EXPECT_NE(page.CreateRegionInches(0.1, 0.1, 1.0, 1.0, 0), nullptr);
}

TEST(PageBoxText, FillsColoursAndTheTextsOwnRectangle) {
    struct Case {
        unsigned fill;
        std::set<COLORREF> inside;  // the box's inside, frame left out
    } cases[] = {
        {0x2, {kLtGray, kBlack}},
        {0x4, {kDkGray, kWhite}},
        {0x8, {kBlack, kWhite}},
        {0x1, {kGray, kWhite, kBlack}},  // opaque text background
    };
    for (const Case& c : cases) {
        ReportPage p(8.0, 1.0, 300);
        p->Item().nFillFlags = c.fill;
        p->PrintColumn(20, 20, 200, 1000, 0x290, 14, "Pass");
        EXPECT_EQ(Colours(p.Image(), QRect(21, 21, 978, 178)), c.inside) << c.fill;
    }

    // Vertical centring needs a single line.
    auto boxed = [](unsigned flags) {
        ReportPage p(8.0, 1.0, 300);
        p->Item().nFillFlags = 0x2;
        p->PrintColumn(20, 20, 200, 1000, flags, 14, "Pass");
        return p.Image();
    };
    EXPECT_EQ(boxed(0x010), boxed(0x810));
    EXPECT_NE(boxed(0x210), boxed(0xA10));

    // Right and bottom 0: the text is measured and boxed at its own size.
    ReportPage own(8.0, 1.0, 300);
    own->Item().nFillFlags = 0x2;
    own->PrintColumn(50, 60, 0, 0, 0x210, 10, "Own");
    const QImage ownImg = own.Image();
    const QRect frame = DarkBox(ownImg);
    EXPECT_EQ(frame.topLeft(), QPoint(60, 50));
    EXPECT_LT(frame.width(), 100);
    EXPECT_LT(frame.height(), 60);
    EXPECT_EQ(Pixel(ownImg, 61, 51), kLtGray);
}

TEST(PageBoxText, TextsAreCutAtThePageWidthLessTheIndent) {
    // 8.5 in at 300 dpi: indent 75, so the edge lies at 2550 - 75.
    ReportPage p(8.5, 2.0, 300);
    ASSERT_EQ(p->Item().nIndent, 75);
    report::CPage& page = *p;
    std::string words;
    for (int i = 0; i < 40; ++i) words += "Wide ";
    page.PrintColumn(10, 1900, 300, 3000, 0x000, 10, words);   // wrapped at the edge
    page.PrintColumn(310, 1900, 360, 3000, 0x200, 10, words);  // clipped at it
    page.PrintColumn(400, 1900, 450, 3000, 0x600, 10, words);  // not clipped
    const QImage img = p.Image();
    const QRect wrapped = DarkBox(img, QRect(0, 0, 2550, 300));
    EXPECT_LE(wrapped.right(), 2474);
    EXPECT_GT(wrapped.height(), 3 * 40);
    EXPECT_LE(DarkBox(img, QRect(0, 305, 2550, 60)).right(), 2474);
    EXPECT_EQ(DarkBox(img, QRect(0, 395, 2550, 60)).right(), 2549);
}

TEST(PageLines, DashDotLinesButSolidBoxes) {
    ReportPage p(8.0, 1.0, 300);
    report::CPage& page = *p;
    page.Line(10, 10, 10, 200, 1, 0x10);
    page.Line(20, 10, 20, 200, 1, 0x20);
    page.Line(30, 10, 30, 200, 1, 0x2);
    page.Box(40, 10, 80, 200, 1, 0, 0x10);
    const QImage img = p.Image();
    EXPECT_EQ(Runs(img, 10, 10, 58), (std::vector<int>{9, 6, 3, 6, 9, 6, 3, 6}));
    EXPECT_EQ(Runs(img, 20, 10, 58), (std::vector<int>{9, 3, 3, 3, 3, 3, 9, 3, 3, 3, 3, 3}));
    EXPECT_EQ(Runs(img, 30, 10, 58), (std::vector<int>{18, 6, 18, 6}));
    EXPECT_EQ(Runs(img, 40, 10, 201), std::vector<int>{191});
    EXPECT_EQ(Pixel(img, 100, 60), kWhite);  // no fill

    // Lines in a dark region take the region's white.
    report::CPrintRegion* dark = page.CreateRegion(100, 10, 250, 600, 0x8);
    page.RegionLine(dark, 10, 10, 10, 400, 1, 0);
    EXPECT_EQ(Pixel(p.Image(), 200, 111), kWhite);
}

TEST(PageCheckBoxes, LabelAndMarkBesideEachOther) {
    ReportPage p(8.0, 1.0, 300);
    report::CPage& page = *p;
    page.CheckBox("Auto", true, 20, 20, 12, 0, 1, 0, 0x200);       // box first, crossed
    page.CheckBox("Manual", true, 120, 20, 12, 1, 1, 0x8, 0x200);  // label first, filled
    const QImage img = p.Image();
    const int side = page.InchesToDevice(12 / 72.0, Axis::Horizontal);  // 50
    // Box first: the square at the column, its cross through the middle,
    // the label two squares further on.
    EXPECT_EQ(Pixel(img, 20, 20), kBlack);
    EXPECT_EQ(Pixel(img, 20 + side / 2, 20 + side / 2), kBlack);
    EXPECT_EQ(Pixel(img, 20 + side / 2, 22), kWhite);
    EXPECT_GE(DarkBox(img, QRect(20 + side + 1, 20, 800, side)).left(), 20 + 2 * side);
    // Label first: a filled square after the label and a character's gap.
    const QRect label = DarkBox(img, QRect(0, 120, 800, side));
    EXPECT_EQ(Pixel(img, label.right() - 2, 120 + side / 2), kBlack);
    EXPECT_EQ(Colours(img, QRect(label.right() - side + 5, 125, side - 10, side - 10)),
              std::set<COLORREF>{kBlack});
}

TEST(PageTables, EqualColumnsRulesAndCells) {
    ReportPage p(8.0, 3.0, 300);
    report::PrintTableDef def;
    def.nColumns = 3;
    def.nRows = 5;
    def.dTop = 100;
    def.dLeft = 100;
    def.dRight = 1100;
    p->PrintTable(&def);
    ASSERT_NE(def.pTable, nullptr);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(def.Columns[static_cast<size_t>(c)].dWidth, 333);
    const int rowH = static_cast<int>(10 / 72.0 * 300 * 1.5);  // 62
    EXPECT_EQ(def.pTable->GetRowHeight(1), rowH);
    EXPECT_EQ(def.dBottom, 100 + rowH + 5 * rowH);
    QImage img = p.Image();
    // Column rules after the first and second column; every row ruled.
    EXPECT_EQ(Pixel(img, 433, 100 + rowH + 10), kBlack);
    EXPECT_EQ(Pixel(img, 766, 100 + rowH + 10), kBlack);
    EXPECT_EQ(Pixel(img, 600, 100 + rowH + 10), kWhite);
    for (int r = 0; r <= 5; ++r) EXPECT_EQ(Pixel(img, 200, 100 + rowH * (r + 1)), kBlack) << r;
    p->PrintTableText(&def, 1, 1, 10, 0, "%s", "Cell");
    EXPECT_FALSE(DarkBox(p.Image(), QRect(436, 100 + 2 * rowH + 3, 320, rowH - 6)).isNull());
    // Rows beyond the table and unknown columns print nothing.
    img = p.Image();
    p->PrintTableText(&def, 5, 0, 10, 0, "%s", "Beyond");
    p->PrintTableText(&def, 0, 7, 10, 0, "%s", "Beyond");
    EXPECT_EQ(p.Image(), img);

    // A rule every second row: rules at the second and fourth positions only,
    // no cell frames.
    ReportPage q(8.0, 3.0, 300);
    report::PrintTableDef every;
    every.nColumns = 3;
    every.nRows = 5;
    every.nRuleEvery = 2;
    every.dTop = 100;
    every.dLeft = 100;
    every.dRight = 1100;
    q->PrintTable(&every);
    img = q.Image();
    std::vector<int> dark;
    for (int y = 90; y < 600; ++y)
        if (Pixel(img, 200, y) == kBlack) dark.push_back(y);
    const int top = 100, head = 100 + rowH;
    EXPECT_EQ(dark, (std::vector<int>{top, head + rowH, head + 3 * rowH, head + 5 * rowH}));

    // A table beyond the right limit prints nothing.
    ReportPage r(8.0, 1.0, 300);
    report::PrintTableDef wide;
    wide.dRight = 2401;
    r->PrintTable(&wide);
    EXPECT_EQ(wide.pTable, nullptr);
    EXPECT_TRUE(DarkBox(r.Image()).isNull());
}

TEST(PagePictures, PictureSpansThePrintableWidthFromItsLeft) {
    ReportPage p(8.0, 2.0, 300);
    platform::CDC src;
    src.CreateCompatibleDC(nullptr);
    platform::CBitmap pic;
    pic.CreateCompatibleBitmap(&src, 1000, 700);
    src.SelectObject(pic);
    src.FillSolidRect({0, 0, 1000, 700}, RGB(255, 0, 0));
    p->PrintPictureInches(0.5, 4.0, 1.0, 5.0, &p.dc, &src, 1000, 700);
    const QImage img = p.Image();
    EXPECT_EQ(Pixel(img, 1199, 200), kWhite);
    EXPECT_EQ(Pixel(img, 1200, 150), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(img, 2399, 299), RGB(255, 0, 0));  // cut at the page's edge
    EXPECT_EQ(Pixel(img, 2000, 300), kWhite);
    EXPECT_EQ(Pixel(img, 2000, 149), kWhite);
}

TEST(PageBitmaps, FilesAreStretchedIntoTheRectangleOrRefused) {
    TempProgramFolder folder;
    const bmptest::BmpSpec spec{5, 3, 8, true, true};  // core header, 256 triples
    const std::vector<std::uint8_t> bytes = bmptest::MakeBmp(spec);
    const std::string path = folder.Path("picture.bmp");
    ASSERT_TRUE(TempProgramFolder::WriteFile(path, std::string(bytes.begin(), bytes.end())));

    ReportPage p(8.0, 1.0, 300);
    p->PrintBitmap(20, 100, 80, 300, path);  // 40 x 20 units per pixel
    const QImage img = p.Image();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(img.pixel(100 + x * 40 + 20, 20 + y * 20 + 10) & 0xFFFFFF,
                      bmptest::PaletteColor(bmptest::PixelIndex(x, y)))
                << x << "," << y;
    EXPECT_EQ(Pixel(img, 300, 50), kWhite);
    EXPECT_EQ(p->Item().nRight, 2400);  // the page's state is back

    // A truncated file and a missing one draw nothing and give 0.
    const std::string cut = folder.Path("cut.bmp");
    TempProgramFolder::WriteFile(cut, std::string(bytes.begin(), bytes.end() - 1));
    ReportPage q(8.0, 1.0, 300);
    report::PrintItem item = q->Item();
    item.nLeft = 10, item.nTop = 10, item.nRight = 200, item.nBottom = 100;
    for (const std::string& file : {cut, folder.Path("missing.bmp")}) {
        item.strText = file;
        EXPECT_EQ(report::PrintDibFile(item), 0) << file;
    }
    EXPECT_EQ(Colours(q.Image(), QRect(0, 0, 2400, 300)), std::set<COLORREF>{kWhite});
    item.strText = path;
    EXPECT_EQ(report::PrintDibFile(item), 1);
}

TEST(PageTables, HeadingsFillTheBandWithTheirFill) {
    ReportPage p(8.0, 2.0, 300);
    report::PrintTableDef def;
    def.nColumns = 3;
    def.nRows = 1;
    def.nHeadingFill = 0x4;
    def.dTop = 100;
    def.dLeft = 100;
    def.dRight = 1000;
    def.Columns[1].strHeading = "Loss";
    p->PrintTable(&def);
    def.pTable->PrintHeadings();
    const int headH = def.pTable->GetRowHeight(0);
    // The last column takes what the others leave.
    EXPECT_EQ(def.Columns[2].dWidth, 900 - 2 * 300);
    // Dark grey boxes with white bold titles, the default ones numbered.
    EXPECT_EQ(Colours(p.Image(), QRect(110, 105, 180, headH - 10)),
              (std::set<COLORREF>{kDkGray, kWhite}));
    EXPECT_EQ(p.dc.GetTextColor(), kBlack);
}

TEST(PageBoxText, RotatedTextAndSubRegions) {
    ReportPage p(8.0, 2.0, 300);
    p->PrintColumnRotated(300, 100, 500, 600, 0x600, 14, "Rotated", 900);
    const QRect up = DarkBox(p.Image());
    EXPECT_GT(up.height(), up.width());
    // The escapement applies to one text only.
    p->PrintColumn(100, 1000, 200, 2000, 0x200, 14, "Level");
    const QRect level = DarkBox(p.Image(), QRect(1000, 90, 1000, 120));
    EXPECT_GT(level.width(), level.height());

    report::CPrintRegion* parent = p->CreateRegion(100, 1000, 500, 2000, 0x2);
    report::CPrintRegion* child = p->CreateSubRegion(parent, 10, 10, 1000, 2000, 0);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->m_nTop, 111);
    EXPECT_EQ(child->m_nLeft, 1011);
    EXPECT_EQ(child->m_nBottom, 500);
    EXPECT_EQ(child->m_nRight, 2000);
    EXPECT_EQ(child->m_nFillFlags, 0x2u);
}
