// Limit lines (orientation, clamping, label positions) and the legend.
#include <gtest/gtest.h>

#include <vector>

#include "plot/devgdi.h"
#include "plotfixture.h"

using namespace plottest;

namespace {

// X range 0..100, Y range 0..10 over the 400 x 300 rectangle, no graticule
// in sight, no axis texts; limit line 0 red with an empty custom label.
struct LineScene {
    CDevGDI g;
    LineScene() {
        InitEngine(g);
        g.SetGridStyle(kWhite, 1, 1, false);
        g.ShowAxisLabels(false, false);
        g.SetAxisXRange(0.0, 100.0);
        g.SetYRange(0.0, 10.0);
        g.ShowLimitLine(true, 0);
        g.SetLimitLineColor(kRed, 0);
        g.SetLimitLineCustomLabel(true, 0);
        g.SetLimitLineLabel("", 0);
    }
    void Place(double x1, double x2, double y1, double y2) {
        ASSERT_TRUE(g.SetLimitLinePos(x1, x2, y1, y2, 0));
    }
};

}  // namespace

TEST(LimitLines, FullSpanLinesCrossThePlotOneWayOrTheOther) {
    LineScene s;
    s.Place(10, 40, 5, 5);  // no Y extent: horizontal at 5
    const int y5 = s.g.ValueToY(5.0);
    EXPECT_EQ(BoxOf(Render(s.g), kRed), (platform::CRect{L, y5, R - 1, y5}));

    s.Place(30, 30, 2, 8);  // no X extent: vertical at 30, from B up to T
    const int x30 = s.g.ValueToX(30.0);
    EXPECT_EQ(BoxOf(Render(s.g), kRed), (platform::CRect{x30, T + 1, x30, B}));

    s.Place(30, 30, 4, 4);  // both ends equal: vertical at X1
    EXPECT_EQ(BoxOf(Render(s.g), kRed), (platform::CRect{x30, T + 1, x30, B}));

    // (0, 1)-(10, 3): fx = 0.1 < fy = 0.2, so vertical from column X(0) at
    // the bottom to column X(10) at the top.
    s.Place(0, 10, 1, 3);
    const QImage img = Render(s.g);
    EXPECT_EQ(Pixel(img, s.g.ValueToX(0.0), B), kRed);
    EXPECT_EQ(BoxOf(img, kRed), (platform::CRect{L, T + 1, s.g.ValueToX(10.0), B}));

    s.g.SetLimitLineFullSpan(false, 0);  // a segment between its ends
    const QImage seg = Render(s.g);
    EXPECT_EQ(Pixel(seg, s.g.ValueToX(0.0), s.g.ValueToY(1.0)), kRed);
    EXPECT_EQ(BoxOf(seg, kRed).top, s.g.ValueToY(3.0) + 1);
}

TEST(LimitLines, PositionsAreLimitedToTheRangesAndWrittenBack) {
    LineScene s;
    double x1 = -5, x2 = 150, y1 = 11, y2 = 3;
    ASSERT_TRUE(s.g.SetLimitLinePos(x1, x2, y1, y2, 0));
    EXPECT_EQ(x1, 0.0);
    EXPECT_EQ(x2, 100.0);
    EXPECT_EQ(y1, 10.0);
    EXPECT_EQ(y2, 3.0);
    double a = 1, b = 2, c = 3, d = 4;
    EXPECT_FALSE(s.g.SetLimitLinePos(a, b, c, d, I_LIMITLINE_NUMBER));
    EXPECT_FALSE(s.g.SetLimitLinePos(a, b, c, d, -1));
}

TEST(LimitLines, LabelPositionCodesAndFormattedLabels) {
    LineScene s;
    s.g.SetTextColor(kBlue);
    s.g.SetLimitLineFullSpan(false, 0);
    s.Place(20, 60, 5, 5);
    s.g.SetLimitLineCustomLabel(false, 0);  // the second Y value, formatted
    const QImage code4 = Render(s.g);
    const platform::CRect box4 = BoxOf(code4, kBlue);
    ASSERT_LE(box4.left, box4.right);
    EXPECT_LT(box4.right, s.g.ValueToX(60.0) - 2) << "ends left of the second end";
    EXPECT_LT(box4.bottom, s.g.ValueToY(5.0)) << "above it";

    ASSERT_TRUE(s.g.SetLimitLineLabelPos(200, 0));
    EXPECT_EQ(Render(s.g), code4) << "200 acts as 4";
    EXPECT_FALSE(s.g.SetLimitLineLabelPos(255, 0));
    EXPECT_FALSE(s.g.SetLimitLineLabelPos(-1, 0));
    EXPECT_FALSE(s.g.SetLimitLineLabelPos(4, I_LIMITLINE_NUMBER));
    EXPECT_EQ(Render(s.g), code4) << "refused codes keep the previous one";

    ASSERT_TRUE(s.g.SetLimitLineLabelPos(8, 0));  // left edge, below the first Y
    const platform::CRect box8 = BoxOf(Render(s.g), kBlue);
    EXPECT_GE(box8.left, L + 2);
    EXPECT_LT(box8.left, L + 6);
    EXPECT_GE(box8.top, s.g.ValueToY(5.0));

    // "5.000" with the default format, "5.0" after one decimal.
    Canvas text(100, 30);
    text.dc.SelectObject(platform::PointFont("System", 100));
    s.g.SetLimitLineLabelPos(4, 0);
    const int wide = BoxOf(Render(s.g), kBlue).Width();
    s.g.SetValueDecimals(1);
    const int narrow = BoxOf(Render(s.g), kBlue).Width();
    EXPECT_EQ(wide - narrow, text.dc.GetTextExtent("5.000").cx - text.dc.GetTextExtent("5.0").cx);

    s.g.ShowLimitLine(false, 0);
    s.g.SetLimitLineCustomLabel(true, 0);
    s.g.SetLimitLineLabel("label", 0);
    EXPECT_EQ(BoxOf(Render(s.g), kBlue).left, kWidth) << "a hidden line draws no label";
    EXPECT_EQ(BoxOf(Render(s.g), kRed).left, kWidth);
}

TEST(Legend, ShownEntriesStackInIndexOrderFromTheTopOfThePlot) {
    CDevGDI g;
    InitEngine(g);
    g.SetGridStyle(kWhite, 1, 1, false);
    g.ShowAxisLabels(false, false);
    EXPECT_FALSE(g.SetWaveLegend(20, "x", kRed, true, 0));
    EXPECT_FALSE(g.SetWaveLegend(-1, "x", kRed, true, 0));
    ASSERT_TRUE(g.SetWaveLegend(3, "Three", kRed, true, 4));
    ASSERT_TRUE(g.SetWaveLegend(7, "Seven", kBlue, true, 16));
    ASSERT_TRUE(g.SetWaveLegend(5, "Five", kBlack, false, 4));
    const QImage img = Render(g);

    Canvas probe(10, 10);
    probe.dc.SelectObject(platform::PointFont("System", 100));
    const int cy = probe.dc.GetTextExtent("Three").cy;
    const platform::CRect red = BoxOf(img, kRed), blue = BoxOf(img, kBlue);
    // Row 1 from T + 2, row 2 one line lower; columns from their offsets.
    EXPECT_GE(red.top, T + 2);
    EXPECT_LT(red.bottom, T + 2 + cy);
    EXPECT_GE(blue.top, T + 2 + cy);
    EXPECT_LT(blue.bottom, T + 2 + 2 * cy);
    EXPECT_GE(red.left, R - W * 4 / 16);
    EXPECT_LT(red.left, R - W * 4 / 16 + 4);
    EXPECT_GE(blue.left, L);
    EXPECT_LT(blue.left, L + 4);
    EXPECT_EQ(BoxOf(img, kBlack).left, kWidth) << "entry 5 is not shown";
}

TEST(Legend, TextsTooLongForTheirPlaceMoveLeftJustEnoughToShowWhole) {
    CDevGDI g;
    InitEngine(g);
    g.SetGridStyle(kWhite, 1, 1, false);
    g.ShowAxisLabels(false, false);
    Canvas probe(10, 10);
    probe.dc.SelectObject(platform::PointFont("System", 100));
    const std::string longText = "Total Length: 7.91234km";
    const int tw = probe.dc.GetTextExtent(longText).cx;
    ASSERT_GT(tw, W * 3 / 16) << "the text must not fit its place";
    // A short entry above the long one: both move by the same amount.
    ASSERT_TRUE(g.SetWaveLegend(0, "ab", kBlue, true, 3));
    ASSERT_TRUE(g.SetWaveLegend(1, longText.c_str(), kRed, true, 3));
    const QImage img = Render(g);
    const platform::CRect red = BoxOf(img, kRed), blue = BoxOf(img, kBlue);
    EXPECT_LT(red.right, R);
    EXPECT_GE(red.right, R - 4);
    EXPECT_GE(red.left, R - tw);
    EXPECT_NEAR(blue.left, red.left, 2) << "one column";

    // A text that fits keeps the fixed place.
    ASSERT_TRUE(g.SetWaveLegend(1, "x", kRed, true, 3));
    EXPECT_GE(BoxOf(Render(g), kRed).left, R - W * 3 / 16);
    EXPECT_LT(BoxOf(Render(g), kRed).left, R - W * 3 / 16 + 4);
}
