// The drawing context's GDI semantics: line geometry, dotted pens, the frame
// of a rectangle, fonts in tenths of a point, text placement and copies.
#include "platform/draw/drawcontext.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <set>
#include <utility>

#include "platform/draw/drawcontext_lines.h"
#include "platform/draw/drawcontext_qt.h"
#include "plotfixture.h"

using namespace plottest;
using platform::CPen;
using platform::PS_DOT;
using platform::PS_SOLID;

namespace {

// Collects the pixels that the line rule visits in a w x h picture. A set makes the comparison
// independent of the visiting order, so a line and its reverse can be checked alike. A pixel
// visited twice would count once.
std::set<std::pair<int, int>> LinePixels(int x0, int y0, int x1, int y1, bool dotted = false,
                                         int w = 64, int h = 64) {
    std::set<std::pair<int, int>> px;
    platform::lines::ForEachPixel(x0, y0, x1, y1, w, h, dotted, [&](int x, int y) {
        px.insert({x, y});
    });
    return px;
}

}  // namespace

TEST(DrawContext, LineRunsFromItsFirstPointUpToNotIncludingItsSecond) {
    // The expected count is the larger of the two coordinate differences, since the line has one
    // pixel per step along its longer axis and leaves out its end. For (1,1)-(10,4) the
    // differences are 9 and 3, giving 9; for (1,1)-(3,8) they are 2 and 7, giving 7.
    struct Case {
        int x0, y0, x1, y1;
        size_t count;
    } cases[] = {
        {2, 5, 12, 5, 10}, {12, 5, 2, 5, 10},  // horizontal, both directions
        {3, 1, 3, 9, 8},   {3, 9, 3, 1, 8},    // vertical
        {1, 1, 10, 4, 9},  {10, 4, 1, 1, 9},   // shallow
        {1, 1, 3, 8, 7},   {4, 4, 4, 4, 0},    // steep; to itself: nothing
    };
    for (const Case& c : cases) {
        const auto px = LinePixels(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(px.size(), c.count) << c.x0 << "," << c.y0 << "->" << c.x1 << "," << c.y1;
        // A line to itself has one point as both its first and its second, so the two membership
        // checks below would contradict each other.
        if (c.count == 0) continue;
        EXPECT_TRUE(px.count({c.x0, c.y0})) << "first point drawn";
        EXPECT_FALSE(px.count({c.x1, c.y1})) << "second point left out";
    }
}

TEST(DrawContext, ClippingKeepsThePixelsAndThePatternOfTheVisiblePart) {
    // A line starting far outside the picture draws exactly the visible part
    // of the same line drawn in a picture large enough to hold it.
    const int far = -200000;
    // Both calls ask for dots, so the comparison also covers the phase of the pattern: a count
    // restarted at the picture's edge would light other pixels than the full line does.
    std::set<std::pair<int, int>> clipped, whole;
    platform::lines::ForEachPixel(far, 7, 40, 30, 64, 64, true, [&](int x, int y) {
        clipped.insert({x, y});
    });
    // The same line moved right by 200000, so that it starts at column 0 and nothing is cut off in
    // a picture 400000 wide. Columns 200000 to 200063 here correspond to 0 to 63 above, hence the
    // subtraction.
    platform::lines::ForEachPixel(0, 7, 200040, 30, 400000, 64, true, [&](int x, int y) {
        if (x >= 200000 && x < 200064) whole.insert({x - 200000, y});
    });
    EXPECT_EQ(clipped, whole);
    // Two empty sets would compare equal, so the match above counts only if something was drawn.
    EXPECT_FALSE(clipped.empty());
}

TEST(DrawContext, DottedPenIsThreeOnThreeOffAndWideDottedPenIsSolid) {
    Canvas c(40, 8);
    c.dc.FillSolidRect({0, 0, 40, 8}, kWhite);
    // From 1 up to but not including 20 there are 19 pixels. Three on and three off give 1-3, 7-9
    // and 13-15, and the fourth run is cut after column 19 because 20 is the excluded end.
    c.dc.SelectObject(CPen{PS_DOT, 1, kBlack});
    c.dc.MoveTo(1, 2);
    c.dc.LineTo(20, 2);
    c.dc.SelectObject(CPen{PS_DOT, 0, kBlack});  // width 0 is one pixel as well
    c.dc.MoveTo(1, 4);
    c.dc.LineTo(20, 4);
    QImage img = c.Image();
    EXPECT_EQ(ColumnsOf(img, 2, 0, 39, kBlack),
              (std::vector<int>{1, 2, 3, 7, 8, 9, 13, 14, 15, 19}));
    EXPECT_EQ(ColumnsOf(img, 4, 0, 39, kBlack), ColumnsOf(img, 2, 0, 39, kBlack));
}

TEST(DrawContext, RectangleFrameCoversLeftTopUpToRightBottomExclusive) {
    Canvas c(20, 20);
    c.dc.FillSolidRect({0, 0, 20, 20}, kWhite);
    c.dc.SelectObject(CPen{PS_SOLID, 1, kRed});
    // Pen and brush are selected separately; the hollow brush leaves the red pen in place, so only
    // the frame is painted.
    c.dc.SelectObject(platform::CBrush::Hollow());
    c.dc.Rectangle(2, 3, 12, 10);
    const QImage img = c.Image();
    // BoxOf reports inclusive edges, so the exclusive corner (12, 10) shows up as last column 11
    // and last row 9.
    EXPECT_EQ(BoxOf(img, kRed), (platform::CRect{2, 3, 11, 9}));
    EXPECT_EQ(Pixel(img, 5, 5), kWhite) << "hollow brush leaves the inside";
}

TEST(DrawContext, PointSizesConvertAtTheResolution) {
    // The size is in tenths of a point and a point is 1/72 inch: 100 at 96 dpi is 10 * 96 / 72 =
    // 13.3, rounded to 13. The minus sign follows the GDI convention for a character height as
    // opposed to a cell height.
    EXPECT_EQ(platform::PointSizeToHeight(100, 96), -13);
    EXPECT_EQ(platform::PointSizeToHeight(120, 96), -16);
    EXPECT_EQ(platform::PointSizeToHeight(100, 600), -83);
    EXPECT_EQ(platform::DefaultFont(), platform::PointFont("System", 100));

    // No bitmap is selected here: measuring text needs only the context and its font. The default
    // font of 10 points is measured first and 24 points second, so both extents must grow.
    platform::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    EXPECT_EQ(dc.GetCurrentFont(), platform::DefaultFont());
    const platform::CSize small = dc.GetTextExtent("Abc");
    dc.SelectObject(platform::PointFont("System", 240));
    const platform::CSize big = dc.GetTextExtent("Abc");
    EXPECT_GT(small.cx, 0);
    EXPECT_GT(big.cy, small.cy);
    EXPECT_GT(big.cx, small.cx);
}

TEST(DrawContext, TextCellStartsAtTheGivenTopLeftAndIsNotAntialiased) {
    Canvas c(80, 40);
    c.dc.FillSolidRect({0, 0, 80, 40}, kWhite);
    // Keeps the background of the text cell unpainted, so the picture can hold only the white
    // ground and the red glyphs.
    c.dc.SetBkMode(platform::TRANSPARENT);
    c.dc.SetTextColor(kRed);
    c.dc.TextOut(10, 12, "HH");
    const QImage img = c.Image();
    const platform::CSize ext = c.dc.GetTextExtent("HH");
    const platform::CRect box = BoxOf(img, kRed);
    // With no red pixel BoxOf returns left 80 and right -1, which would satisfy all four bounds
    // below. This check has to come first.
    ASSERT_LE(box.left, box.right);
    EXPECT_GE(box.left, 10);
    EXPECT_GE(box.top, 12);
    EXPECT_LT(box.right, 10 + ext.cx);
    EXPECT_LT(box.bottom, 12 + ext.cy);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // Smoothed glyph edges would give colours between red and white, so each pixel must
            // equal one of the two exactly.
            const COLORREF p = Pixel(img, x, y);
            ASSERT_TRUE(p == kRed || p == kWhite) << "blended pixel at " << x << "," << y;
        }
}

TEST(DrawContext, BitBltCopiesAndClips) {
    Canvas src(10, 10), dst(10, 10);
    src.dc.FillSolidRect({0, 0, 10, 10}, kRed);
    dst.dc.FillSolidRect({0, 0, 10, 10}, kWhite);
    // The 8 x 8 block placed at (6, 6) reaches beyond the 10 x 10 target. Only columns and rows 6
    // to 9 fit, and the rest is dropped.
    dst.dc.BitBlt(6, 6, 8, 8, &src.dc, 0, 0);
    const QImage img = dst.Image();
    EXPECT_EQ(BoxOf(img, kRed), (platform::CRect{6, 6, 9, 9}));
}

TEST(DrawContext, AWholePictureCopyKeepsBothPicturesTheirOwnAcrossRedraws) {
    // The redraw pattern: a scratch picture painted in full and copied
    // whole onto the shown one, again and again, with drawing on either in
    // between. Each must keep showing what was drawn into it.
    Canvas scratch(13, 7), shown(13, 7);
    // The ground changes each round, so a picture still showing an earlier round's content fails.
    // Painting the scratch picture in full also removes its kText pixel, and the whole copy
    // removes the kGrid mark from the shown one.
    for (COLORREF ground : {kRed, kWhite, kBlue}) {
        scratch.dc.FillSolidRect({0, 0, 13, 7}, ground);
        scratch.dc.SelectObject(CPen{PS_SOLID, 1, kBlack});
        scratch.dc.MoveTo(2, 1);
        scratch.dc.LineTo(2, 4);
        shown.dc.BitBlt(0, 0, 13, 7, &scratch.dc, 0, 0);
        shown.dc.FillSolidRect({10, 5, 12, 6}, kGrid);  // drawn on the shown picture only
        scratch.dc.FillSolidRect({0, 0, 1, 1}, kText);  // and on the scratch one only
        // Both pictures are read only after each has been drawn on separately. If they still
        // shared pixels after the copy, the kGrid mark would appear in a or the kText pixel in b.
        const QImage a = scratch.Image(), b = shown.Image();
        EXPECT_EQ(Pixel(b, 2, 3), kBlack);
        EXPECT_EQ(Pixel(b, 5, 5), ground);
        EXPECT_EQ(Pixel(b, 10, 5), kGrid);
        EXPECT_EQ(Pixel(b, 0, 0), ground);
        EXPECT_EQ(Pixel(a, 10, 5), ground);
        EXPECT_EQ(Pixel(a, 0, 0), kText);
        EXPECT_EQ(BoxOf(b, kGrid), (platform::CRect{10, 5, 11, 5}));  // inclusive
    }
}

TEST(DrawContext, FillSolidRectPaintsExactlyItsRectangle) {
    // Rows of lengths around the fill's block sizes, clipped or not.
    struct Case {
        platform::CRect rc, painted;
    } cases[] = {
        {{3, 2, 4, 3}, {3, 2, 4, 3}},     {{1, 1, 18, 5}, {1, 1, 18, 5}},
        {{0, 0, 33, 9}, {0, 0, 33, 9}},   {{5, 3, 38, 4}, {5, 3, 38, 4}},
        {{-4, -2, 90, 3}, {0, 0, 40, 3}}, {{0, 0, 40, 12}, {0, 0, 40, 12}},
    };
    for (const Case& c : cases) {
        // A fresh canvas for each case, so red left from an earlier rectangle cannot enter the box
        // or the count.
        Canvas canvas(40, 12);
        canvas.dc.FillSolidRect({0, 0, 40, 12}, kWhite);
        canvas.dc.FillSolidRect(c.rc, kRed);
        const QImage img = canvas.Image();
        const platform::CRect& p = c.painted;
        // The table's rectangles exclude right and bottom, while BoxOf includes them, hence the -
        // 1. The case from -4 to 90 must come out as columns 0 to 39.
        EXPECT_EQ(BoxOf(img, kRed), (platform::CRect{p.left, p.top, p.right - 1, p.bottom - 1}))
            << c.rc.left << "," << c.rc.right;
        // The box alone would miss gaps inside the rectangle, so the red pixels are counted too:
        // {1, 1, 18, 5} needs 17 * 4 = 68.
        int red = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 40; ++x) red += Pixel(img, x, y) == kRed;
        EXPECT_EQ(red, c.painted.Width() * c.painted.Height());
    }
}

TEST(DrawContext, ContextLinesMatchTheLineRule) {
    // Lines drawn through a context cover exactly the pixels of the rule,
    // whichever way the context draws them (vertical runs take a short cut).
    struct Case {
        int x0, y0, x1, y1;
    } cases[] = {{5, 2, 5, 30}, {5, 30, 5, 2}, {5, -9, 5, 70}, {2, 2, 30, 9}, {30, 9, 2, 2}};
    for (const Case& c : cases) {
        Canvas canvas(40, 40);
        canvas.dc.FillSolidRect({0, 0, 40, 40}, kWhite);
        canvas.dc.SelectObject(CPen{PS_SOLID, 1, kBlack});
        canvas.dc.MoveTo(c.x0, c.y0);
        canvas.dc.LineTo(c.x1, c.y1);
        const QImage img = canvas.Image();
        // The whole canvas is scanned, so stray pixels fail the test as well as absent ones. The
        // rule gets the same 40 x 40 bounds, which cuts the line from row -9 to 70 down to rows 0
        // to 39.
        std::set<std::pair<int, int>> drawn;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (Pixel(img, x, y) == kBlack) drawn.insert({x, y});
        EXPECT_EQ(drawn, LinePixels(c.x0, c.y0, c.x1, c.y1, false, 40, 40))
            << c.x0 << "," << c.y0 << "->" << c.x1 << "," << c.y1;
    }
}
