// The engine's state, coordinate maps, graticule, axis numbers, waves and the
// targets it copies into.
#include "plot/devgdi.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QWidget>
#include <cmath>
#include <limits>
#include <vector>

#include "plot/coordmap.h"
#include "plotfixture.h"

using namespace plottest;

TEST(PlotMaps, CoordinateMapsAsNumbers) {
    const plot::PlotArea a = plot::PlotAreaOf({0, 0, kWidth, kHeight}, 60, 15, 25, 30);
    EXPECT_EQ(a.L, L);
    EXPECT_EQ(a.T, T);
    EXPECT_EQ(a.R, R);
    EXPECT_EQ(a.B, B);
    EXPECT_EQ(a.W, W);
    EXPECT_EQ(a.H, H);

    EXPECT_EQ(plot::IndexToX(L, 500, 101, 1), L + 5);
    EXPECT_EQ(plot::IndexToX(L, 500, 101, 100), L + 500);
    EXPECT_EQ(plot::IndexToX(L, 500, 1, 0), L) << "one sample sits on the left edge";

    // ValueToX truncates toward zero and is not limited to the plot.
    EXPECT_EQ(plot::ValueToX(a, 0.0, 0.0, 10.0), L);
    EXPECT_EQ(plot::ValueToX(a, 10.0, 0.0, 10.0), L + W);
    EXPECT_EQ(plot::ValueToX(a, -0.05, 0.0, 10.0), L - 1);  // -1.575 -> -1
    EXPECT_EQ(plot::ValueToX(a, 20.0, 0.0, 10.0), L + 2 * W);

    // ValueToY: the range bottom on B - 1, its top on T - 1, limited to the
    // drawing rectangle from top + 1 to bottom - 2.
    const platform::CRect rc{0, 0, kWidth, kHeight};
    EXPECT_EQ(plot::ValueToY(a, rc, 0.0, 0.0, 50.0), B - 1);
    EXPECT_EQ(plot::ValueToY(a, rc, 50.0, 0.0, 50.0), T - 1);
    EXPECT_EQ(plot::ValueToY(a, rc, 1e9, 0.0, 50.0), 1);
    EXPECT_EQ(plot::ValueToY(a, rc, -1e9, 0.0, 50.0), kHeight - 2);
    // A degenerate range gives a row inside the rectangle, never undefined.
    const int flat = plot::ValueToY(a, rc, 3.0, 5.0, 5.0);
    EXPECT_TRUE(flat >= 1 && flat <= kHeight - 2);
    EXPECT_EQ(plot::TruncToInt(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(plot::TruncToInt(-2.7), -2);
}

TEST(PlotMaps, NumberRuleAndFieldLengths) {
    EXPECT_EQ(plot::NumberText("%.3f", 2.0), "2");
    EXPECT_EQ(plot::NumberText("%.3f", 2.5), "2.500");
    EXPECT_EQ(plot::NumberText("%.3f", -0.4), "-0.400");
    EXPECT_EQ(plot::NumberText("%.3f", -3.0), "-3");
    EXPECT_EQ(plot::NumberText("%.1f", 7.06), "7.1");
    EXPECT_EQ(plot::FormatValue("%.3f", 5.0), "5.000");
    EXPECT_EQ(plot::FitField("  abcdef", 5), "  abc");
    EXPECT_EQ(plot::FitField("迹线迹线", 3), "迹线迹");
}

TEST(DevGdi, ConfigurationRefusalsAndDefaults) {
    CDevGDI g;
    EXPECT_EQ(g.GetMargins(), (platform::CRect{60, 15, 25, 30}));

    WaveStyles before;
    g.GetWaveStyles(before);
    EXPECT_EQ(before[1].crColor, RGB(255, 255, 0)) << "constructor order";
    g.Init(platform::CRect{5, 5, 405, 305}, nullptr, kWhite, kGrid, 2, 1, RGB(1, 2, 3), 3, kText,
           kBlue, 0);
    WaveStyles after;
    g.GetWaveStyles(after);
    EXPECT_EQ(after[0].crColor, RGB(1, 2, 3));
    EXPECT_EQ(after[0].nWidth, 3);
    EXPECT_EQ(after[1].crColor, RGB(0, 255, 255)) << "Init's order differs for waves 1..5";
    EXPECT_EQ(after[5].crColor, RGB(0, 0, 255));
    EXPECT_EQ(after[19].crColor, kWhite);
    EXPECT_EQ(g.GetClientRect(), (platform::CRect{0, 0, 400, 300})) << "moved to 0, 0";

    EXPECT_FALSE(g.SetClientRect(platform::CRect{50, 50, 450, 350})) << "same size elsewhere";
    EXPECT_TRUE(g.SetClientRect(platform::CRect{0, 0, 200, 100}));
    EXPECT_EQ(g.GetClientRect(), (platform::CRect{0, 0, 200, 100}));
    EXPECT_TRUE(g.SetDrawRect(platform::CRect{1, 2, 3, 4}, 0));
    EXPECT_EQ(g.GetClientRect(), (platform::CRect{0, 0, 200, 100}));
    EXPECT_TRUE(g.SetDrawRect(platform::CRect{1, 2, 3, 4}, 1));
    EXPECT_EQ(g.GetClientRect(), (platform::CRect{1, 2, 3, 4}));

    EXPECT_FALSE(g.SetFont(nullptr, 120));
    EXPECT_TRUE(g.SetFont("MS Sans Serif", 120));
    EXPECT_FALSE(g.SetMarkerColorAll(kRed, 2, 10));
    EXPECT_FALSE(g.SetMarkerColorAll(kRed, 2, -1));
    EXPECT_FALSE(g.SetGridDivisions(0, 10));
    EXPECT_FALSE(g.SetGridDivisions(16, 0));
    EXPECT_TRUE(g.SetGridDivisions(16, 10));
}

TEST(DevGdi, GraticuleHasDottedDivisionsAndACentreCrossOfTicksOnly) {
    CDevGDI g;
    InitEngine(g);
    ASSERT_TRUE(g.SetGridDivisions(16, 10));
    EXPECT_FALSE(g.SetGridDivisions(0, 10)) << "refused, keeps 16 x 10";
    g.ShowAxisLabels(false, false);
    const QImage img = Render(g);

    // Frame: columns L..R-1, rows T..B-1.
    EXPECT_EQ(Pixel(img, L, T + 3), kGrid);
    EXPECT_EQ(Pixel(img, R - 1, B - 3), kGrid);
    EXPECT_EQ(Pixel(img, R, B - 3), kWhite);
    EXPECT_EQ(Pixel(img, L + 150, B), kWhite);

    // Column 72 crosses every horizontal division line on a dot (12 = 0 mod
    // 6) and no vertical line or tick: rows 1-4 and 6-9, no centre row.
    EXPECT_EQ(RowsOf(img, 72, T + 1, B - 2, kGrid),
              (std::vector<int>{40, 66, 91, 117, 168, 193, 219, 244}));
    // Row 28 (13 below T: on a dot, no tick) crosses the vertical lines:
    // columns 1-7 and 9-15, none at the centre column 217.
    EXPECT_EQ(
        ColumnsOf(img, 28, L + 1, R - 2, kGrid),
        (std::vector<int>{79, 99, 119, 138, 158, 178, 197, 237, 256, 276, 296, 315, 335, 355}));
    // The centre cross: a tick across the vertical axis on tick row 43 (off
    // the dots of the vertical lines), one across the horizontal axis at
    // tick column 65.
    EXPECT_EQ(ColumnsOf(img, 43, 200, 230, kGrid), (std::vector<int>{215, 216, 217, 218, 219}));
    EXPECT_EQ(RowsOf(img, 65, 130, 150, kGrid), (std::vector<int>{140, 141, 142, 143, 144}));
    // Frame ticks: left L..L+3, right R-5..R-3 (and the frame at R-1).
    EXPECT_EQ(ColumnsOf(img, 43, L, L + 8, kGrid), (std::vector<int>{60, 61, 62, 63}));
    EXPECT_EQ(ColumnsOf(img, 43, R - 8, R, kGrid), (std::vector<int>{370, 371, 372, 374}));

    ASSERT_TRUE(g.SetGridDivisions(16, 5));
    EXPECT_EQ(RowsOf(Render(g), 72, T + 1, B - 2, kGrid), (std::vector<int>{66, 117, 219}));
}

TEST(DevGdi, AxisNumbersUseTheNumberRuleWithTheirUnitAndAlignment) {
    CDevGDI g;
    InitEngine(g);
    struct Case {
        double value;
        const char* text;
        std::uint8_t align;
    } cases[] = {{2.0, "2 km", 0}, {2.5, "2.500 km", 1}, {-0.4, "-0.400 km", 2}};
    for (const Case& c : cases) {
        Canvas drawn(200, 40), expected(200, 40);
        for (Canvas* cv : {&drawn, &expected}) {
            cv->dc.FillSolidRect({0, 0, 200, 40}, kWhite);
            cv->dc.SetBkMode(platform::TRANSPARENT);
        }
        g.DrawAxisValue(drawn.dc, c.value, " km", 100, 10, c.align);
        const int cx = expected.dc.GetTextExtent(c.text).cx;
        const int x = c.align == 1 ? 100 - cx : c.align == 2 ? 100 - cx / 2 : 100;
        expected.dc.TextOut(x, 10, c.text);
        EXPECT_EQ(drawn.Image(), expected.Image()) << c.text;
    }
}

TEST(DevGdi, WavesSpanThePlotAndACountOfZeroDrawsNothing) {
    CDevGDI g;
    InitEngine(g);
    g.SetGridStyle(kWhite, 1, 1, false);  // graticule out of sight
    g.ShowAxisLabels(false, false);
    g.SetYRange(0.0, 10.0);
    const QImage empty = Render(g);

    const double flat[2] = {5.0, 5.0};
    WaveSet waves;
    waves[0] = {flat, 0};
    EXPECT_EQ(Render(g, waves), empty);

    waves[0] = {flat, 2};
    const QImage line = Render(g, waves);
    const int y = B - static_cast<int>(5.0 * H / 10.0) - 1;
    EXPECT_EQ(ColumnsOf(line, y, 0, kWidth - 1, kBlack).size(), static_cast<size_t>(W));
    EXPECT_EQ(Pixel(line, L, y), kBlack);
    EXPECT_EQ(Pixel(line, R - 1, y), kBlack);
    EXPECT_EQ(Pixel(line, R, y), kWhite) << "the line ends short of R";

    // Samples far above the range run one pixel below the rectangle's top.
    const double high[3] = {1e6, 1e6, 1e6};
    waves[0] = {high, 3};
    EXPECT_EQ(RowsOf(Render(g, waves), L + 100, 0, kHeight - 1, kBlack), (std::vector<int>{1}));

    // A rectangle narrower than the margins still plots, with width 1.
    g.SetClientRect(platform::CRect{0, 0, 70, 60});
    const QImage narrow = Render(g, waves);
    EXPECT_EQ(ColumnsOf(narrow, 1, 0, 69, kBlack), (std::vector<int>{60}));
}

TEST(DevGdi, LaterWavesAreDrawnOverEarlierOnes) {
    CDevGDI g;
    InitEngine(g);
    g.SetYRange(0.0, 10.0);
    WaveStyles styles;
    g.GetWaveStyles(styles);
    for (int k = 0; k < I_WAVE_NUM; ++k) styles[k] = {RGB(k * 10, 0, 0), 1};
    g.SetWaveStyles(styles);
    const double flat[2] = {5.0, 5.0};
    WaveSet waves;
    for (auto& w : waves) w = {flat, 2};
    const QImage img = Render(g, waves);
    EXPECT_EQ(Pixel(img, L + 100, B - static_cast<int>(5.0 * H / 10.0) - 1), RGB(190, 0, 0));
}

TEST(DevGdi, SetXRangeKeepsAbsoluteMarkersAtTheirXValue) {
    CDevGDI g;
    InitEngine(g);
    g.SetAbsoluteMarkers(true);
    g.SetXRange(0.0, 10.0, 100);
    g.SetMarkerIndex(0, 0);
    g.SetMarkerIndex(1, 80);
    g.SetXRange(0.0, 20.0, 100);  // twice as wide
    EXPECT_EQ(g.GetMarkerIndex(0), 0);
    EXPECT_EQ(g.GetMarkerIndex(1), 40);
    g.SetXRange(0.0, 2.0, 100);  // marker 1 (X 8) now beyond the end
    EXPECT_EQ(g.GetMarkerIndex(1), 99);

    g.SetAbsoluteMarkers(false);
    g.SetScrollOffset(50);
    EXPECT_EQ(g.GetMarkerIndex(1), 99) << "offset stays 0 in relative mode";
    g.SetXRange(0.0, 5.0, 100);
    EXPECT_EQ(g.GetMarkerIndex(1), 99) << "relative markers keep their indexes";
}

TEST(DevGdi, DrawsTheSamePixelsIntoAWindowAPageAndAnImage) {
    CDevGDI g;
    std::vector<double> wave(500);
    for (size_t i = 0; i < wave.size(); ++i) wave[i] = 25 + 20 * std::sin(i * 0.05);
    WaveSet waves;
    waves[0] = {wave.data(), static_cast<int>(wave.size())};

    QWidget widget;
    widget.resize(kWidth, kHeight);
    g.Init(platform::CRect{0, 0, kWidth, kHeight}, &widget, kWhite, kGrid, 1, 1, kBlack, 1, kText,
           kBlue, 0);
    g.SetYRange(0, 50);
    g.ShowMarker(0, true);
    g.SetMarkerIndex(0, 100);
    g.SetWaveLegend(0, "legend", kRed, true, 4);
    g.Draw(waves);
    const QImage onWindow = platform::WindowSurfaceImage(&widget);

    QImage page(kWidth, kHeight, QImage::Format_RGB32);
    {
        QPainter painter(&page);
        platform::CDC pageDC = platform::PainterDC(&painter);
        g.m_hDC = &pageDC;
        g.Draw(waves);
    }
    const QImage inMemory = Render(g, waves);
    EXPECT_EQ(onWindow, inMemory);
    EXPECT_EQ(page, inMemory);

    // Nothing is antialiased: every pixel has one of the colours in use
    // (the active marker is white).
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const COLORREF p = Pixel(inMemory, x, y);
            ASSERT_TRUE(p == kWhite || p == kGrid || p == kBlack || p == kText || p == kRed)
                << "blended pixel at " << x << "," << y;
        }
}
