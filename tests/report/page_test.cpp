// The page: units, the indent of wide pages, point texts and their rows,
// the limits and the line spacing, PrintFontInches, the saved states and
// texts that are data.
#include "report/page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "reportpage.h"

using namespace reporttest;
using report::Axis;

TEST(PageUnits, InchValuesTruncateAndNothingBelowZero) {
    ReportPage p(8.0, 2.0, 300);
    struct Case {
        double inches;
        Axis axis;
        int device;
    } cases[] = {
        {1.5, Axis::Horizontal, 450}, {0.0099, Axis::Vertical, 2}, {0.005, Axis::Vertical, 1},
        {0.0, Axis::Horizontal, 0},   {-2.0, Axis::Horizontal, 0}, {NAN, Axis::Vertical, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(p->InchesToDevice(c.inches, c.axis), c.device) << c.inches;
    EXPECT_DOUBLE_EQ(p->DeviceToInches(450, Axis::Horizontal), 1.5);
    EXPECT_DOUBLE_EQ(p->DeviceToInches(0, Axis::Vertical), 0.0);
    EXPECT_DOUBLE_EQ(p->DeviceToInches(-30, Axis::Vertical), 0.0);

    // In MM_ANISOTROPIC a page is 1000 x 1000 units whatever its size.
    platform::CBitmap bmp;
    bmp.CreateCompatibleBitmap(nullptr, 2550, 900);
    platform::CDC dc = platform::ImagePageDC(bmp, 300);
    dc.FillSolidRect({0, 0, 2550, 900}, kWhite);
    report::CPage aniso(0, 0, 2550, 900, &dc, platform::MM_ANISOTROPIC);
    EXPECT_EQ(aniso.Item().nPageWidth, 1000);
    EXPECT_EQ(aniso.InchesToDevice(1.0, Axis::Horizontal), 117);  // 1 / (8.5 / 1000)
    EXPECT_EQ(aniso.InchesToDevice(1.0, Axis::Vertical), 333);
    aniso.Line(500, 0, 500, 1000, 1, 0);
    EXPECT_EQ(DarkBox(platform::BitmapToImage(bmp)).top(), 450);
}

TEST(PageUnits, WidePagesAreIndentedExceptPicturesAndFontTexts) {
    struct Case {
        double width;
        int orientation;
        int indent;
    } cases[] = {
        {8.0, platform::DMORIENT_PORTRAIT, 0},    {8.5, platform::DMORIENT_PORTRAIT, 25},
        {10.8, platform::DMORIENT_PORTRAIT, 140}, {10.8, platform::DMORIENT_LANDSCAPE, 0},
        {10.9, platform::DMORIENT_LANDSCAPE, 0},  {11.5, platform::DMORIENT_LANDSCAPE, 50},
    };
    for (const auto& c : cases) {
        ReportPage p(c.width, 0.5, 100, c.orientation);
        EXPECT_EQ(p->Item().nIndent, c.indent) << c.width << " " << c.orientation;
    }

    // At 600 dpi an 8.5 in portrait page moves texts, lines and boxes by 150.
    ReportPage p(8.5, 1.5, 600);
    ASSERT_EQ(p->Item().nIndent, 150);
    p->Line(30, 0, 30, 600, 1, 0);
    p->Box(60, 0, 90, 300, 1, 0x8, 0);
    p->PrintEx(120, 0, 0x200, 10, "Il");
    p->PrintFontInches(0.5, 0.0, 10, "Il");
    platform::CDC src;
    src.CreateCompatibleDC(nullptr);
    platform::CBitmap pic;
    pic.CreateCompatibleBitmap(&src, 10, 10);  // black
    src.SelectObject(pic);
    p->PrintPictureInches(1.2, 0.0, 1.3, 1.0, &p.dc, &src, 10, 10);
    const QImage img = p.Image();
    EXPECT_EQ(DarkBox(img, QRect(0, 30, 5100, 1)).left(), 150);
    EXPECT_EQ(DarkBox(img, QRect(0, 55, 5100, 40)), QRect(QPoint(150, 60), QPoint(450, 90)));
    const int textLeft = DarkBox(img, QRect(0, 120, 5100, 150)).left();
    EXPECT_GE(textLeft, 150);
    EXPECT_LT(textLeft, 150 + 20);
    EXPECT_LT(DarkBox(img, QRect(0, 300, 5100, 150)).left(), 20);
    EXPECT_EQ(DarkBox(img, QRect(0, 720, 5100, 60)).left(), 0);
}

TEST(PagePointText, RowsColumnsLimitsAndSpacing) {
    ReportPage p(8.0, 2.0, 300);
    report::CPage& page = *p;
    // Each text's row is the previous one's bottom; an empty text draws
    // nothing and hands back the previous bottom, so the next line takes
    // its place.
    const int r1 = page.PrintEx(10, 30, 0x200, 10, "First line");
    const int lh = page.Item().rcText.Height();
    EXPECT_EQ(r1, 10 + lh);
    const QImage before = p.Image();
    EXPECT_EQ(page.PrintEx(r1, 30, 0x200, 10, "%s", ""), r1);
    EXPECT_EQ(p.Image(), before);
    const int r3 = page.PrintEx(r1, 30, 0x200, 10, "Third");
    EXPECT_EQ(r3, r1 + lh);

    // Column -1 continues on the same row right after the previous text.
    const int firstRight = page.Item().nTextRight;
    page.PrintEx(r3, 30, 0x200, 10, "AAA");
    const int aaaRight = page.Item().nTextRight;
    page.PrintEx(r3, -1, 0x200, 10, "BBB");
    EXPECT_EQ(page.Item().rcText.left, aaaRight);
    EXPECT_EQ(page.Item().rcText.top, r3);
    EXPECT_GT(page.GetNextColumn(false, false), aaaRight);
    EXPECT_NE(firstRight, aaaRight);

    // Spacing 1.5 adds half a 10-point line to every returned row.
    EXPECT_DOUBLE_EQ(page.SetLineSpacing(1.5), 1.0);
    const int extra = static_cast<int>(page.InchesToDevice(10 / 72.0, Axis::Vertical) * 0.5);
    EXPECT_EQ(extra, 20);
    EXPECT_EQ(page.PrintEx(300, 30, 0x200, 10, "Spaced"), 300 + lh + extra);
    EXPECT_DOUBLE_EQ(page.SetLineSpacing(0), 1.5);
    EXPECT_DOUBLE_EQ(page.SetLineSpacing(-2), 1.5);
    EXPECT_DOUBLE_EQ(page.SetLineSpacing(1.0), 1.5);

    // Limits: 0 reads, -1 restores the page's size.
    EXPECT_EQ(page.SetRightMargin(0), 2400);
    EXPECT_EQ(page.SetRightMargin(1000), 2400);
    EXPECT_EQ(page.SetRightMargin(0), 1000);
    EXPECT_EQ(page.SetBottomMargin(400), 600);
    EXPECT_DOUBLE_EQ(page.SetRightMarginInches(0), 1000 / 300.0);

    // A text whose column lies right of the limit, or whose row lies below
    // it, is not drawn and its row is returned.
    const QImage limited = p.Image();
    EXPECT_EQ(page.PrintEx(450, 1001, 0x200, 10, "Nothing"), 450);
    EXPECT_EQ(page.PrintEx(401, 30, 0x200, 10, "Nothing"), 401);
    EXPECT_EQ(p.Image(), limited);
    EXPECT_EQ(page.SetRightMargin(-1), 1000);
    EXPECT_EQ(page.SetRightMargin(0), 2400);
    EXPECT_EQ(page.SetBottomMargin(-1), 400);
    EXPECT_EQ(page.SetBottomMargin(0), 600);

    // The inch forms report rows in inches; flags and size stay current.
    const double next = page.PrintInchesEx(1.0, 0.1, 0x201, 12, "Bold");
    EXPECT_NEAR(next, 1.0 + page.Item().rcText.Height() / 300.0, 1e-9);
    EXPECT_EQ(page.Item().nTextFlags, 0x201u);
    EXPECT_EQ(page.Item().nPointSize, 12);
    page.PrintInches(1.5, 0.1, "Still bold");
    EXPECT_EQ(page.Item().nTextFlags, 0x201u);
}

TEST(PagePointText, PrintFontInchesHalvesTheColumnAndReturnsTheFontHeight) {
    ReportPage p(8.0, 2.0, 300);
    const double next = p->PrintFontInches(0.5, 2.0, 10, "%s", "Il");
    const QRect box = DarkBox(p.Image());
    EXPECT_GE(box.left(), 300);  // 1.0 in
    EXPECT_LT(box.left(), 310);
    EXPECT_GE(box.top(), 150);
    // The Times New Roman cell is about 1.15 em.
    const double em = 10 / 72.0;
    EXPECT_GT(next - 0.5, 1.05 * em);
    EXPECT_LT(next - 0.5, 1.25 * em);
}

TEST(PagePointText, TextsAreDataWhateverTheyHold) {
    ReportPage p(8.0, 2.0, 300);
    report::CPage& page = *p;
    // A printf directive inside a text argument is printed, not obeyed.
    const std::string tricky = "%s %n %d 100%";
    page.PrintEx(10, 10, 0x200, 10, "%s", tricky.c_str());
    EXPECT_GT(page.Item().rcText.Width(), 0);

    // A long text stays inside its rectangle unless it is unclipped.
    const std::string longText(100000, 'W');
    page.PrintColumn(100, 100, 200, 600, 0x200, 10, longText);
    EXPECT_EQ(DarkBox(p.Image(), QRect(600, 90, 1800, 120)), QRect());
    page.PrintColumn(300, 100, 400, 600, 0x600, 10, longText);
    EXPECT_EQ(DarkBox(p.Image(), QRect(600, 290, 1800, 120)).right(), 2399);
    // Word-wrapped, it fills its rectangle and no more.
    std::string words;
    while (words.size() < 100000) words += "Word ";
    page.PrintColumn(450, 100, 550, 600, 0x000, 10, words);
    EXPECT_TRUE(DarkBox(p.Image(), QRect(100, 551, 600, 49)).isNull());

    // A face of 100 characters falls back to a face the machine has.
    EXPECT_EQ(page.SetFontFace(std::string(100, 'z').c_str()), "Times New Roman");
    page.PrintEx(560, 100, 0x200, 10, "Fallback");
    EXPECT_FALSE(DarkBox(p.Image(), QRect(0, 560, 2400, 40)).isNull());
    EXPECT_EQ(page.SetFontFace(nullptr), std::string(100, 'z'));
}

TEST(PageState, SavedStatesNestDeeperThanTenAndComeBackInOrder) {
    ReportPage p(8.0, 2.0, 300);
    report::CPage& page = *p;
    for (int i = 0; i < 25; ++i) {
        page.SaveState();
        page.Item().nTop = i;
    }
    for (int i = 24; i >= 0; --i) {
        EXPECT_EQ(page.Item().nTop, i);
        page.RestoreState();
    }
    EXPECT_EQ(page.Item().nTop, 0);
    page.RestoreState();  // nothing saved: nothing changes
    EXPECT_EQ(page.Item().nTop, 0);
    EXPECT_EQ(page.Item().nRight, 2400);
}

TEST(PageText, IdOperationsNeedACallback) {
    ReportPage p(8.0, 2.0, 300);
    report::CPage& page = *p;
    EXPECT_EQ(page.PrintId(10, 10, 5), 0);
    EXPECT_DOUBLE_EQ(page.PrintIdInches(0.5, 0.5, 5), 0.0);
    page.PrintColumnId(10, 10, 100, 500, 0x200, 10, 5);
    EXPECT_TRUE(DarkBox(p.Image()).isNull());
    page.SetTextCallback([](int id) { return std::string(id == 5 ? "Five %s" : ""); });
    EXPECT_GT(page.PrintIdEx(10, 10, 0x200, 10, 5), 10);
    EXPECT_FALSE(DarkBox(p.Image()).isNull());
}
