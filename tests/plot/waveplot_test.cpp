// Drawing a wave one pixel column at a time must draw exactly the pixels of
// one line per sample. These tests compare the two on dense random waves
// (many samples per column, lines crossing between columns in both
// directions, values beyond the Y range) and on hand-made last columns whose
// final point is or is not covered by an earlier line.
#include "plot/waveplot.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <random>
#include <vector>

#include "plot/coordmap.h"
#include "plotfixture.h"

using namespace plottest;

namespace {

struct WaveRender {
    QImage perSample;
    QImage byColumn;
};

// Both ways of drawing data over a plot of the given width (in a picture of
// the given height with the engine's margins), with the engine's own maps.
WaveRender DrawBothWays(const std::vector<double>& data, int width, double yMin, double yMax,
                        int height = 900) {
    const platform::CRect rc{0, 0, width + 85, height};
    const plot::PlotArea a = plot::PlotAreaOf(rc, 60, 15, 25, 30);
    const int n = static_cast<int>(data.size());
    const double w = a.W < 1 ? 1.0 : a.W;
    auto rowOf = [&](double v) { return plot::ValueToY(a, rc, v, yMin, yMax); };
    WaveRender out;
    for (bool column : {false, true}) {
        Canvas c(rc.right, rc.bottom);
        c.dc.FillSolidRect(rc, kWhite);
        c.dc.SelectObject(platform::CPen{platform::PS_SOLID, 1, kBlack});
        if (column)
            plot::PlotWaveByColumn(c.dc, data.data(), n, a.L, w, rowOf);
        else
            plot::PlotWavePerSample(c.dc, data.data(), n, a.L, w, rowOf);
        (column ? out.byColumn : out.perSample) = c.Image();
    }
    return out;
}

::testing::AssertionResult SamePixels(const WaveRender& r) {
    if (r.perSample.size() != r.byColumn.size()) return ::testing::AssertionFailure() << "size";
    // The pixel walk below only finds where two pictures differ: most are
    // alike, and a walk over each of them would take far longer than the
    // drawing.
    if (r.perSample == r.byColumn) return ::testing::AssertionSuccess();
    for (int y = 0; y < r.perSample.height(); ++y)
        for (int x = 0; x < r.perSample.width(); ++x)
            if (r.perSample.pixel(x, y) != r.byColumn.pixel(x, y))
                return ::testing::AssertionFailure() << "first difference at " << x << "," << y;
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(WavePlot, ColumnSpansDrawTheSamePixelsAsOneLinePerSampleOnDenseRandomWaves) {
    std::mt19937 rng(20240607);
    std::uniform_real_distribution<double> value(-5.0, 55.0);  // beyond 0..50 both ways
    // A full trace on the benchmark's plot, then many shorter ones on plots
    // narrower and wider than the sample count.
    std::vector<double> full(65535);
    for (double& v : full) v = value(rng);
    EXPECT_TRUE(SamePixels(DrawBothWays(full, 1515, 0.0, 50.0)));
    // The same at printer resolution (3200 x 1800): about 21 samples a
    // column instead of 43.
    EXPECT_TRUE(SamePixels(DrawBothWays(full, 3115, 0.0, 50.0, 1800)));

    std::uniform_int_distribution<int> count(1, 3000), width(1, 700);
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<double> data(count(rng));
        // Half the waves are random walks (runs of small steps, like a
        // trace), half pure noise (a new extreme in almost every column).
        double v = 25;
        for (double& d : data) d = trial % 2 ? (v += value(rng) * 0.02 - 0.5) : value(rng);
        // Some waves hold NaN and infinite values, some a reversed Y range.
        if (trial % 10 == 3)
            for (size_t k = 0; k < data.size(); k += 17)
                data[k] = k % 3 == 0 ? std::nan("") : k % 3 == 1 ? HUGE_VAL : -HUGE_VAL;
        const bool reversed = trial % 10 == 7;
        const int w = width(rng);
        ASSERT_TRUE(SamePixels(DrawBothWays(data, w, reversed ? 50.0 : 0.0, reversed ? 0.0 : 50.0)))
            << "trial " << trial << ", " << data.size() << " samples on " << w << " columns";
    }
}

TEST(WavePlot, TheLastSampleOfTheWaveIsLeftOutOnlyWhenNoLineCoversIt) {
    // A plot one pixel wide puts samples 0, 1 of 5 on L and 2..4 on L + 1,
    // the wave's last column: a new extreme at the end is left out (also when
    // repeated), a point that an earlier line crossed is drawn.
    struct Case {
        std::vector<double> rows;  // Y values; the range 0..900 maps 1:1-ish
        bool lastDrawn;
    } cases[] = {
        {{0, 0, 0, 10, 20}, false},                               // rising to a new extreme
        {{0, 0, 0, 20, 10}, true},                                // falling back inside
        {{0, 0, 0, 20, 20}, false},                               // the new extreme repeated
        {{0, 0, 0, 10, 10}, false}, {{0, 0, 0, 30, -10}, false},  // overshooting the other way
    };
    for (const Case& c : cases) {
        const WaveRender r = DrawBothWays(c.rows, 1, 0.0, 855.0);
        EXPECT_TRUE(SamePixels(r));
        const platform::CRect rc{0, 0, 86, 900};
        const plot::PlotArea a = plot::PlotAreaOf(rc, 60, 15, 25, 30);
        const int lastY = plot::ValueToY(a, rc, c.rows.back(), 0.0, 855.0);
        EXPECT_EQ(Pixel(r.byColumn, a.L + 1, lastY) == kBlack, c.lastDrawn) << c.rows[3];
    }
}

#if defined(__SSE2__)
TEST(WavePlot, VectorExtremesMatchThePlainScan) {
    // Runs of every length up to 40 (the four-lane body and its tail), with
    // NaN in the body or the tail, infinities and both zeros.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> value(-1e3, 1e3);
    const double specials[] = {std::nan(""), HUGE_VAL, -HUGE_VAL, 0.0, -0.0};
    for (int count = 1; count <= 40; ++count)
        for (int trial = 0; trial < 60; ++trial) {
            std::vector<double> v(count);
            for (double& x : v) x = value(rng);
            if (trial % 3 == 1) v[rng() % count] = specials[rng() % 5];
            if (trial % 3 == 2) v[rng() % count] = specials[0];
            double plainMin, plainMax, fastMin, fastMax;
            const bool plain = plot::ExtremesPlain(v.data(), count, plainMin, plainMax);
            const bool fast = plot::ExtremesSse2(v.data(), count, fastMin, fastMax);
            ASSERT_EQ(plain, fast) << count << " " << trial;
            if (!plain) continue;
            ASSERT_EQ(std::signbit(plainMin), std::signbit(fastMin)) << count << " " << trial;
            ASSERT_EQ(plainMin, fastMin) << count << " " << trial;
            ASSERT_EQ(plainMax, fastMax) << count << " " << trial;
        }
}
#endif
