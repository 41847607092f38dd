// Markers: activation colours, labels and read-out, mouse placement, the
// absolute index convention and refused indexes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/devgdi.h"
#include "plotfixture.h"

using namespace plottest;

namespace {

constexpr COLORREF kGreen = RGB(0, 200, 0);
constexpr COLORREF kActive = RGB(200, 0, 200);

// An engine with an invisible graticule and no axis texts, Y range 0..50
// and a flat wave of n samples at 20.
struct MarkerScene {
    CDevGDI g;
    std::vector<double> wave;
    WaveSet waves;
    explicit MarkerScene(int n = 101, int width = kWidth) : wave(n, 20.0) {
        g.SetActiveMarkerColor(kActive);
        g.Init(platform::CRect{0, 0, width, kHeight}, nullptr, kWhite, kWhite, 1, 1, kBlack, 1,
               kText, kGreen, 0);
        g.ShowAxisLabels(false, false);
        g.SetYRange(0.0, 50.0);
        waves[0] = {wave.data(), n};
    }
    // Column and tip row of a marker at position p of wave 0.
    int X(int p) const { return L + static_cast<int>(p * double(W) / (wave.size() - 1)); }
    int Y() const { return static_cast<int>(B - 20.0 * H / 50.0) - 1; }
};

// The pixels of colour kBlue in img are exactly those of a label centred on
// column x with its top at labelTop, and of the number at (x + 6, tipY - 15).
::testing::AssertionResult SameTextPixels(const QImage& img, int x, int labelTop,
                                          const std::string& label, const std::string& number,
                                          int tipY) {
    Canvas expected(img.width(), img.height());
    expected.dc.FillSolidRect({0, 0, img.width(), img.height()}, kWhite);
    expected.dc.SelectObject(platform::PointFont("System", 100));
    expected.dc.SetBkMode(platform::TRANSPARENT);
    expected.dc.SetTextColor(kBlue);
    expected.dc.TextOut(x - expected.dc.GetTextExtent(label).cx / 2, labelTop, label);
    expected.dc.TextOut(x + 6, tipY - 15, number);
    const QImage want = expected.Image();
    if (BoxOf(want, kBlue).left > BoxOf(want, kBlue).right)
        return ::testing::AssertionFailure() << "no text drawn";
    for (int y = 0; y < img.height(); ++y)
        for (int px = 0; px < img.width(); ++px)
            if ((Pixel(img, px, y) == kBlue) != (Pixel(want, px, y) == kBlue))
                return ::testing::AssertionFailure() << "text pixels differ at " << px << "," << y;
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(Markers, ActivationHandsTheActiveColourOverAndLabelsTheMarker) {
    MarkerScene s;
    s.g.ShowMarker(0, true);
    s.g.ShowMarker(1, true);
    s.g.SetMarkerIndex(0, 20);
    s.g.SetMarkerIndex(1, 70);
    s.g.SetYUnit("dB");
    s.g.SetXRange(0.0, 10.0, 0);
    s.g.SetXUnit("km");

    // The triangle's upper edge runs through (x, y - 10) in the pen colour.
    auto edge = [&](const QImage& img, int p) { return Pixel(img, s.X(p), s.Y() - 10); };
    QImage img = Render(s.g, s.waves);
    EXPECT_EQ(edge(img, 20), kActive);
    EXPECT_EQ(edge(img, 70), kGreen);
    EXPECT_EQ(s.g.GetActiveMarkerText(), "2 km") << "X of position 20 of 101 over 0..10";

    EXPECT_TRUE(s.g.SetActiveMarker(1));
    img = Render(s.g, s.waves);
    EXPECT_EQ(edge(img, 20), kGreen);
    EXPECT_EQ(edge(img, 70), kActive);
    EXPECT_EQ(s.g.GetActiveMarkerText(), "7 km");
    s.g.SetActiveMarkerColor(kRed);
    EXPECT_EQ(edge(Render(s.g, s.waves), 70), kActive) << "a new colour waits for activation";
    s.g.SetActiveMarker(1);
    EXPECT_EQ(edge(Render(s.g, s.waves), 70), kRed);

    // Value label centred over the tip (row y - 30) and number at (x + 6,
    // y - 15), both in the marker's text colour.
    s.g.SetMarkerTextColor(kBlue, 0, 0);
    EXPECT_TRUE(SameTextPixels(Render(s.g, s.waves), s.X(20), s.Y() - 30, "20 dB", "1", s.Y()));
    // Value mode 1 writes the caller's value with the format's decimals.
    s.g.SetMarkerValueMode(1);
    s.g.SetMarkerValue(12.0, 0);
    s.g.SetValueDecimals(1);
    EXPECT_TRUE(SameTextPixels(Render(s.g, s.waves), s.X(20), s.Y() - 30, "12.0 dB", "1", s.Y()));
}

TEST(Markers, ValueFormatDecimalsAreLimited) {
    CDevGDI g;
    EXPECT_EQ(g.GetValueFormat(), "%.3f");
    g.SetValueDecimals(1);
    EXPECT_EQ(g.GetValueFormat(), "%.1f");
    g.SetValueDecimals(-3);
    EXPECT_EQ(g.GetValueFormat(), "%.0f");
    g.SetValueDecimals(150);
    EXPECT_EQ(g.GetValueFormat(), "%.99f");
}

TEST(Markers, MouseColumnPicksTheNearestSampleAndAnExactHalfGoesDown) {
    // Width 401 gives a plot 316 pixels wide, so r x 2 / 316 can be a half.
    MarkerScene s(2, 401);
    struct Case {
        int x, n, index;
    } cases[] = {
        {60, 2, 0},   // left edge
        {376, 2, 1},  // right edge (right - left - right margin): n - 1
        {139, 2, 0},  // r = 79: 0.5 exactly, rounds down
        {140, 2, 1},  // r = 80: above the half
        {376, 500, 499},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(s.g.MoveActiveMarker(c.x, 100, nullptr, c.n)) << c.x;
        EXPECT_EQ(s.g.GetMarkerIndex(0), c.index) << c.x;
    }
    s.g.SetMarkerIndex(0, 7);
    EXPECT_FALSE(s.g.MoveActiveMarker(59, 100, nullptr, 2)) << "left of the plot";
    EXPECT_FALSE(s.g.MoveActiveMarker(100, 271, nullptr, 2)) << "below the plot";
    EXPECT_FALSE(s.g.MoveActiveMarker(100, 100, nullptr, 0)) << "no samples";
    EXPECT_EQ(s.g.GetMarkerIndex(0), 7);

    s.g.SetAbsoluteMarkers(true);
    s.g.SetScrollOffset(100);
    ASSERT_TRUE(s.g.MoveActiveMarker(60, 100, nullptr, 50));
    EXPECT_EQ(s.g.GetMarkerIndex(0), 100);
    ASSERT_TRUE(s.g.MoveActiveMarker(376, 100, nullptr, 50));
    EXPECT_EQ(s.g.GetMarkerIndex(0), 149);
}

TEST(Markers, AbsoluteIndexesCountFromTheWholeTrace) {
    // The whole trace has 400 samples; the data on screen starts at 100.
    std::vector<double> trace(400);
    for (size_t i = 0; i < trace.size(); ++i) trace[i] = 10.0 + (i % 37) * 0.5;

    MarkerScene absolute;
    absolute.g.SetXRange(0.0, 10.0, 0);
    absolute.g.SetAbsoluteMarkers(true);
    absolute.g.SetScrollOffset(100);
    absolute.g.SetMarkerIndex(0, 150);
    absolute.g.ShowMarker(0, true);
    WaveSet onScreen;
    onScreen[0] = {trace.data() + 100, 201};

    MarkerScene relative;
    relative.g.SetXRange(0.0, 10.0, 0);
    relative.g.SetMarkerIndex(0, 50);
    relative.g.ShowMarker(0, true);

    EXPECT_EQ(Render(absolute.g, onScreen), Render(relative.g, onScreen))
        << "drawn at position 50 of the data";
    EXPECT_EQ(absolute.g.GetMarkerIndex(0), 150);
    double value = 0, x = 0;
    EXPECT_EQ(absolute.g.GetMarkerValue(value, x, 0, trace.data(), 201), 150);
    EXPECT_EQ(value, trace[150]);
    EXPECT_DOUBLE_EQ(x, 50 * 10.0 / 200);
}

// A marker whose index lies past the samples the caller holds reads none of
// them: at and past the length it is refused, the value and X left alone;
// below it the sample is read whatever the window's count.
TEST(Markers, AnIndexPastTheCallersSamplesIsNotRead) {
    std::vector<double> trace(400);
    for (size_t i = 0; i < trace.size(); ++i) trace[i] = 10.0 + (i % 37) * 0.5;
    MarkerScene s;
    s.g.SetXRange(0.0, 10.0, 0);
    s.g.SetAbsoluteMarkers(true);
    s.g.SetScrollOffset(100);
    for (const int index : {0, 150, 399, 400, 401, 16000000}) {
        s.g.SetMarkerIndex(0, index);
        for (const int window : {201, 1000000}) {
            double value = -7, x = -8;
            const int got = s.g.GetMarkerValue(value, x, 0, trace.data(), window, 400);
            if (index < 400) {
                EXPECT_EQ(got, index) << index << " " << window;
                EXPECT_EQ(value, trace[static_cast<size_t>(index)]) << index;
            } else {
                EXPECT_EQ(got, -1) << index << " " << window;
                EXPECT_EQ(value, -7) << index;
                EXPECT_EQ(x, -8) << index;
            }
        }
    }
}

TEST(Markers, OutOfRangeIdsAreRefusedAndChangeNothing) {
    MarkerScene s;
    s.g.ShowMarker(0, true);
    s.g.SetMarkerIndex(0, 30);
    s.g.SetMarkerValue(4.0, 0);
    const QImage before = Render(s.g, s.waves);

    for (int id : {-1, 10}) {
        EXPECT_FALSE(s.g.ShowMarker(id, true)) << id;
        EXPECT_FALSE(s.g.IsMarkerShown(id)) << id;
        EXPECT_FALSE(s.g.SetActiveMarker(id)) << id;
        EXPECT_FALSE(s.g.ShowMarkerOnWave(id, 0, false)) << id;
        EXPECT_FALSE(s.g.SetMarkerColor(kRed, 2, id, 0)) << id;
        EXPECT_FALSE(s.g.SetMarkerIndex(id, 5)) << id;
        EXPECT_EQ(s.g.GetMarkerIndex(id), -1) << id;
        EXPECT_FALSE(s.g.SetMarkerValue(1.0, id)) << id;
        double value = -7, x = -8;
        EXPECT_EQ(s.g.GetMarkerValue(value, x, id, s.wave.data(), 101), -1) << id;
        EXPECT_EQ(value, -7);
        EXPECT_EQ(x, -8);
        s.g.SetMarkerTextColor(kRed, id, 0);
    }
    for (int wave : {-1, 20}) {
        EXPECT_FALSE(s.g.ShowMarkerOnWave(0, wave, false)) << wave;
        EXPECT_FALSE(s.g.SetMarkerColor(kRed, 2, 0, wave)) << wave;
        s.g.SetMarkerTextColor(kRed, 0, wave);
    }
    EXPECT_EQ(s.g.GetActiveMarker(), 0);
    EXPECT_EQ(s.g.GetMarkerIndex(0), 30);
    EXPECT_TRUE(s.g.IsMarkerShown(0));
    EXPECT_EQ(Render(s.g, s.waves), before);
}

TEST(Markers, HiddenDisabledAndOutsideMarkersDrawNothing) {
    MarkerScene s;
    const QImage plain = Render(s.g, s.waves);
    s.g.SetMarkerIndex(0, 50);
    EXPECT_EQ(Render(s.g, s.waves), plain) << "hidden";
    s.g.ShowMarker(0, true);
    for (int w = 0; w < I_WAVE_NUM; ++w) s.g.ShowMarkerOnWave(0, w, false);
    EXPECT_EQ(Render(s.g, s.waves), plain) << "disabled on every wave";
    EXPECT_EQ(s.g.GetActiveMarkerText(), "");
    s.g.ShowMarkerOnWave(0, 0, true);
    s.g.SetMarkerIndex(0, 101);  // one past the 101 samples handed over
    EXPECT_EQ(Render(s.g, s.waves), plain) << "never read past the data";
    s.g.SetMarkerIndex(0, 100);
    EXPECT_NE(Render(s.g, s.waves), plain);
}

TEST(Markers, LabelRowMovesBelowATipNearTheTop) {
    MarkerScene s;
    s.g.SetMarkerTextColor(kBlue, 0, 0);
    s.g.ShowMarker(0, true);
    s.g.SetMarkerIndex(0, 50);
    // Tip row 10: label row 45, label drawn from row 15.
    s.wave[50] = 258.5 * 50.0 / H;
    EXPECT_TRUE(SameTextPixels(Render(s.g, s.waves), s.X(50), 15, "50.686", "1", 10));
    // Tip row -10: label row 30, label drawn from row 0.
    s.wave[50] = 279.5 * 50.0 / H;
    EXPECT_TRUE(SameTextPixels(Render(s.g, s.waves), s.X(50), 0, "54.804", "1", -10));
    // Marker 9 is numbered 10.
    s.g.ShowMarker(0, false);
    s.g.SetMarkerTextColor(kBlue, 9, 0);
    s.g.ShowMarker(9, true);
    s.g.SetMarkerIndex(9, 50);
    s.wave[50] = 20.0;
    EXPECT_TRUE(SameTextPixels(Render(s.g, s.waves), s.X(50), s.Y() - 30, "20", "10", s.Y()));
}
