// Where the settle search lands behind a connector whose tail dies away over
// tens of metres, and the slope the section fit gives behind it, on traces
// with real files' statistics (fine sample spacings, correlated noise stored
// in 0.001 dB steps). Each trace's tail is made with a known remnant, so how
// much of it is left where the search settled, and the least-squares line of
// the samples behind it, are told without the analysis.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "events/eventfixtures.h"
#include "events/madetrace.h"
#include "events/traceanalysis.h"

using namespace madetrace;

namespace {

constexpr double kIndex = 1.468;

// A connector 60 m out whose tail's slow part (`slow` dB) dies away with a
// time constant of tauM metres, then `sectionM` metres of fibre falling
// 0.34 dB/km up to the fibre's end.
struct Shape {
    uint32_t spacing;  // 10^-14 s a sample
    double noise;      // dB rms
    double slow;       // dB
    double tauM;       // m
    double sectionM;   // m
};

struct Made {
    MadeTrace c;
    int conn = 0, end = 0;
    double tau = 0;  // samples
    std::vector<double> db;
    // What is left of the tail's slow part at sample i, dB.
    double Remnant(int i) const { return c.events[0].slow * std::exp(-(i - conn - 2) / tau); }
    // The first sample where the remnant is below `left` dB.
    int Below(double left) const {
        return conn + 2 + static_cast<int>(std::ceil(tau * std::log(c.events[0].slow / left)));
    }
};

Made MakeTrace(const Shape& s, uint32_t seed) {
    Made t;
    // Noise over five samples, as a real detector's lag-1 of 0.8 and lag-3
    // of 0.4.
    t.c = MadeTrace{"", s.spacing, 0, 13100, 0.34, s.noise, s.noise, seed, 1.0, 3.0, 0, {}, 5};
    const double metres = MadeFile{t.c}.Metres();
    t.conn = std::max(20, static_cast<int>(60 / metres));
    t.tau = s.tauM / metres;
    t.end = t.conn + static_cast<int>(s.sectionM / metres);
    t.c.points = t.end + 200;
    t.c.events = {{t.conn, 0.5, 4.0, 3, s.slow, t.tau}, {t.end, 0.0, 5.0, 3}};
    t.db = MadeFile{t.c}.Stored();
    return t;
}

// The trace in a slot of its own, at the made sample spacing.
struct Slot {
    TraceSlot slot;
    std::vector<double> s = std::vector<double>(TRACE_MAX_SAMPLES, 0.0);
    CTraceAnalysis an;
    explicit Slot(const Made& t) : slot(eventfix::MakeSlot(t.c.points)), an(slot, s.data(), 1) {
        slot.Params.dRefractiveIndex = {kIndex, kIndex, kIndex};
        slot.fSamplingRate = static_cast<float>(149.896229229 / (kIndex * MadeFile{t.c}.Metres()));
        std::copy(t.db.begin(), t.db.end(), s.begin());
    }
};

constexpr uint32_t kSeeds = 16;

}  // namespace

// Behind a connector whose tail dies away over tens of metres, at 0.08 and
// 0.16 m a sample (many hundreds of samples a tail), the search settles
// where what is left of the tail has come down into the noise: on average
// over many noise draws within 1.4 times its rms (a window's test tells a
// remnant from the noise only so far), never three times it, and not more
// than 36 m behind where the remnant fell under 0.01 dB. A search that
// looks only for tails dying over a few dozen samples passes a window on a
// 30 m tail's remnant for fibre.
TEST(SettleSearch, LandsWhereTheTailHasComeDownIntoTheNoise) {
    const Shape shapes[] = {
        {39000, 0.02, 2.0, 15.0, 400.0},
        {78000, 0.02, 2.0, 30.0, 400.0},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(std::to_string(MadeFile{MakeTrace(s, 1).c}.Metres()) +
                     " m a sample, a tail of " + std::to_string(s.tauM) + " m");
        double sum = 0;
        for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
            const Made t = MakeTrace(s, seed);
            Slot slot(t);
            const int at = slot.an.BackscatterFrom(t.conn, 10, t.end);
            ASSERT_GE(at, 0) << "seed " << seed;
            const double left = t.Remnant(at) / s.noise;
            EXPECT_LT(left, 3.0) << "seed " << seed << ": settled at sample " << at;
            EXPECT_LE((at - t.Below(0.01)) * MadeFile{t.c}.Metres(), 36.0) << "seed " << seed;
            sum += left;
        }
        EXPECT_LT(sum / kSeeds, 1.4) << "the remnant where the search settled, in noise rms";
    }
}

// Behind such a tail the section's slope is the fibre's: that of the
// least-squares line of the samples where the remnant is under 0.0005 dB,
// within 0.03 dB/km on each trace (at 0.08 m a sample 400 m of fibre tell
// the slope within some 0.005 dB/km) and within 0.009 dB/km on average over
// the noise draws, so that no remnant of the tail in front tilts it.
TEST(SectionFit, TheSlopeBehindASlowTailIsTheFibres) {
    const Shape shapes[] = {
        {39000, 0.02, 2.0, 20.0, 600.0},
        {39000, 0.02, 2.0, 30.0, 600.0},
        {39000, 0.02, 1.0, 30.0, 600.0},
        {78000, 0.02, 2.0, 30.0, 600.0},
    };
    for (const Shape& s : shapes) {
        const double metres = MadeFile{MakeTrace(s, 1).c}.Metres();
        SCOPED_TRACE(std::to_string(metres) + " m a sample, " + std::to_string(s.slow) +
                     " dB of tail over " + std::to_string(s.tauM) + " m");
        double sum = 0;
        for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
            const Made t = MakeTrace(s, seed);
            Slot slot(t);
            const CTraceAnalysis::SectionFit fit = slot.an.FitSection(t.conn, 10, t.end);
            ASSERT_TRUE(fit.fitted) << "seed " << seed;
            const double fibre = LeastSquaresSlope(t.db, t.Below(0.0005), t.end, metres);
            EXPECT_NEAR(fit.slope, fibre, metres < 0.1 ? 0.03 : 0.04) << "seed " << seed;
            sum += fit.slope - fibre;
        }
        EXPECT_LT(std::fabs(sum / kSeeds), 0.009) << "the fit's mean excess over the fibre's line";
    }
}
