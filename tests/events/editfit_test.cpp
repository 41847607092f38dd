// Every slope an event edit fits and every base level it takes lie on fibre.
// Noisy traces of another maker whose reflections come down slowly are read
// as the trace window reads them, edited at the marker (an event added at
// every sample from a reflection's top to well behind its tail, and each
// event deleted) and saved as the program saves them; the slopes the saved
// file holds, the added events' Total Loss and the offset loss are held to
// the levels each trace was made with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "events/eventedit.h"
#include "events/madetrace.h"
#include "events/makerfile.h"
#include "events/openedtrace.h"
#include "support/messagelog.h"

using eventedit::EditResult;
using namespace madetrace;

namespace {

const MadeTrace kTraces[] = {
    {"1550 nm, 1 m a sample, 0.02 dB of noise rising to 0.06",
     500000,
     6000,
     15500,
     0.20,
     0.02,
     0.06,
     11,
     1.5,
     20.0,
     0,
     {{1000, 0.5, 4.0, 3, 1.0, 18.0},
      {1800, 0.25},
      {3000, 0.4, 6.0, 10, 1.2, 20.0, true},
      {3060, 0.2},  // inside the tail
      {3400, 0.3},
      {5000, 0.0, 5.0, 5}}},
    {"1310 nm, 1 m a sample, 0.04 dB of noise, a launch cable",
     500000,
     6000,
     13100,
     0.33,
     0.04,
     0.04,
     12,
     0.8,
     15.0,
     300,
     {{300, 0.5, 4.0, 3, 0.9, 20.0},
      {1200, 0.3},
      {2500, 0.3, 3.0, 4, 0.7, 16.0, false, 40},
      {2620, 0.25},  // 120 m behind a tail that takes about 100 m
      {4500, 0.0, 5.0, 5}}},
    {"1550 nm, 1 m a sample, 0.03 dB of noise, a connector 150 m from the start",
     500000,
     6000,
     15500,
     0.20,
     0.03,
     0.05,
     13,
     1.5,
     20.0,
     0,
     {{150, 0.5, 4.0, 3, 1.2, 22.0},
      {1200, 0.3},
      {2500, 0.3, 3.0, 4, 0.7, 16.0, false, 40},
      {4500, 0.0, 5.0, 5}}},
    {"1310 nm, 5.1 m a sample, 0.02 dB of noise rising to 0.08",
     2500000,
     2000,
     13100,
     0.33,
     0.02,
     0.08,
     21,
     1.5,
     5.0,
     0,
     {{300, 0.5, 4.0, 2, 1.0, 5.0},
      {420, 0.2},
      {700, 0.4, 6.0, 3, 1.2, 5.0, true, 4},
      {760, 0.3},
      {1600, 0.0, 5.0, 2}}},
};

// Traces as real files give them: the noise correlated from sample to
// sample (a moving average of white noise) and stored in 0.001 dB steps, and
// the backscatter bending gently about its line.
const MadeTrace kCorrelatedTraces[] = {
    {"1550 nm, a 150 m launch cable, 0.02-0.03 dB of noise over 16 samples, bent",
     500000,
     6000,
     15500,
     0.20,
     0.02,
     0.03,
     31,
     1.5,
     20.0,
     147,
     {{147, 0.5, 4.0, 3, 1.0, 18.0},
      {1200, 0.3},
      {2500, 0.3, 3.0, 4, 0.7, 16.0},
      {2800, 0.2},  // 300 m behind a reflection
      {4500, 0.0, 5.0, 5}},
     16,
     0.03,
     2500.0},
    {"1310 nm, 0.005 dB of noise over 12 samples, bent",
     500000,
     6000,
     13100,
     0.33,
     0.005,
     0.005,
     32,
     0.8,
     15.0,
     0,
     {{300, 0.5, 4.0, 3, 0.8, 15.0},
      {1500, 0.2},
      {2600, 0.4, 4.0, 3, 0.8, 20.0},
      {2900, 0.25},
      {4500, 0.0, 5.0, 5}},
     12,
     0.02,
     3000.0},
    {"1550 nm, 5.1 m a sample, 0.01-0.03 dB of noise over 6 samples, bent, a splice 120 samples "
     "behind the start",
     2500000,
     2000,
     15500,
     0.20,
     0.01,
     0.03,
     33,
     1.5,
     5.0,
     0,
     {{120, 0.3}, {400, 0.5, 4.0, 2, 1.0, 5.0}, {900, 0.2}, {1600, 0.0, 5.0, 2}},
     6,
     0.03,
     800.0},
    {"1550 nm, 0.31 m a sample, a 150 m launch cable whose connector's tail takes 80 m with a "
     "splice on it 120 samples behind, 0.03 dB of noise over 16 samples, bent",
     150000,
     6600,
     15500,
     0.20,
     0.03,
     0.03,
     36,
     1.5,
     65.0,
     484,
     {{484, 0.5, 4.0, 3, 1.0, 58.0},
      {604, 0.3},
      {2300, 0.3},
      {3900, 0.3, 3.0, 4, 0.7, 52.0},
      {4900, 0.25},
      {6300, 0.0, 5.0, 5}},
     16,
     0.03,
     8000.0},
};

class EditFit : public OpenedTraceTest {
protected:
    // Reads the file as the trace window does; later edits start from it.
    void Open(const MadeFile& file) { OpenBytes("fit.sor", file.Bytes()); }
    // The slopes of the file the program saves now.
    std::vector<double> Saved() {
        reader.BuildSorFile();
        return SavedSlopes(g_SorWriteBuffer);
    }
    // Whether the file as opened has an event within five samples of `at`,
    // where Add Event adds nothing.
    bool NearLoadedEvent(int at) const {
        for (int k = 0; k < loaded.nOrigEventCount; ++k)
            if (std::abs(loaded.OrigEvents[k].wPoint - at) <= 5) return true;
        return false;
    }

    // Add Event on and behind each reflection (every sample, or every two
    // metres at a finer sampling) and every `along` samples along the fibre,
    // and Delete Event of each event: every slope the edit saves fits the
    // section's settled fibre (FitsSection), every added event's Total Loss
    // is the loss in front of it within 0.1 dB, and so is the offset loss
    // at any distance off a reflection.
    void EditEverywhere(const MadeTrace& c, int along);
};

// A slope an edit fitted: within 0.15 dB/km of the fibre's, or the standard
// slope of the wavelength.
::testing::AssertionResult OnFibre(double slope, const MadeTrace& c) {
    const double standard = c.tenthsNm == 13100 ? 0.32 : 0.18;
    if (std::fabs(slope - c.fibre) <= 0.15 || std::fabs(slope - standard) < 0.0005)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "a slope of " << slope << " dB/km where the fibre falls " << c.fibre;
}

// How far behind the point where a tail's remnant falls under 0.01 dB the
// search may find it gone in the noise of a real file.
constexpr double kSearchReach = 36.0;  // m

// The standard error, in dB/km, of the least-squares slope of samples
// a..b - 1 as the trace was made: its noise's rms there and its correlation
// from sample to sample (a moving average of `smooth` white samples).
double MadeSlopeError(const MadeFile& file, int a, int b) {
    const MadeTrace& c = file.c;
    const int n = b - a;
    if (n < 3) return HUGE_VAL;
    const double rms = c.noise0 + (c.noise1 - c.noise0) * (a + b) / 2.0 / c.points;
    const double tm = (n - 1) / 2.0, stt = n * (double(n) * n - 1) / 12;
    double v = 0;
    for (int k = 0; k < c.smooth && k < n; ++k) {
        double hh = 0;
        for (int t = 0; t + k < n; ++t) hh += (t - tm) * (t + k - tm);
        v += (k == 0 ? 1.0 : 2.0) * (1.0 - double(k) / c.smooth) * hh;
    }
    return rms * std::sqrt(v) / stt / file.Metres() * 1000.0;
}

// A slope an edit saved for the section from sample a (the event in front,
// or the trace's start) to sample to: where 100 m or more of settled fibre
// lie in front of `to`, that fibre's own slope, a least-squares fit of it as
// stored within 0.15 dB/km, whatever its slope; where less lies there, the
// standard slope (or such a fit, where the search found the tail gone a
// little in front of the point the test takes). The fit may start where the
// search, some metres on, found the tail gone.
::testing::AssertionResult FitsSection(double slope, const MadeFile& file,
                                       const std::vector<double>& stored, int a, int to) {
    const MadeTrace& c = file.c;
    const double standard = c.tenthsNm == 13100 ? 0.32 : 0.18;
    const int settled = file.SettledFrom(a, to);
    const double metres = (to - settled) * file.Metres();
    const double fit =
        to - settled >= 3 ? LeastSquaresSlope(stored, settled, to, file.Metres()) : NAN;
    const bool isStandard = std::fabs(slope - standard) < 0.0005;
    if (metres < 100.0 && isStandard) return ::testing::AssertionSuccess();
    // A hundred metres at 5 m a sample are some twenty samples, too few to
    // tell a tail's last remnant from the fibre's own fall: where fewer than
    // 60 samples lie there the standard slope may stand in.
    if (to - settled < 60 && isStandard) return ::testing::AssertionSuccess();
    // On fibre whose noise moves its line's slope by 0.3 dB/km and more the
    // search tells where the tail is gone to within some metres only: a
    // section within 20 m of the 100 m may take the standard slope.
    if (metres < 120.0 && MadeSlopeError(file, settled, to) > 0.3 && isStandard)
        return ::testing::AssertionSuccess();
    for (int from = settled; from < to - 3 && (from - settled) * file.Metres() <= kSearchReach;
         ++from)
        if (std::fabs(slope - LeastSquaresSlope(stored, from, to, file.Metres())) <= 0.15)
            return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "a slope of " << slope << " dB/km where " << metres << " m of fibre from sample "
           << settled << " to " << to << " fit " << fit << " (its slope's error "
           << MadeSlopeError(file, settled, to) << " dB/km)";
}

}  // namespace

void EditFit::EditEverywhere(const MadeTrace& c, int along) {
    const MadeFile file{c};
    const std::vector<double> stored = file.Stored();
    Open(file);
    const int fibreStart = CTraceAnalysis(Slot(), g_TraceSamples[kSlot], kSlot).FiberStart();
    // On and behind each reflection every sample, or every two metres
    // at a finer sampling, and every 50 samples along the fibre (as many
    // metres times as many).
    std::vector<int> points;
    const int metre = std::max(1, static_cast<int>(2.0 / file.Metres()));
    for (const MadeEvent& e : c.events)
        if (e.Reflective() && &e != &file.End())
            for (int at = e.at + 1; at <= e.at + e.Settled() + 50; at += metre)
                points.push_back(at);
    for (int at = along; at < file.End().at; at += along * metre) points.push_back(at);
    // And every ten metres over the first section behind a reflection,
    // whose own section and the next are then of every length.
    const int ten = std::max(1, static_cast<int>(std::lround(10.0 / file.Metres())));
    for (size_t k = 0; k + 1 < c.events.size(); ++k)
        if (c.events[k].Reflective()) {
            for (int at = c.events[k].at + c.events[k].Settled(); at < c.events[k + 1].at;
                 at += ten)
                points.push_back(at);
            break;
        }
    // What Add Event says in front of the file's zero.
    MessageLog messages;
    for (const int at : points) {
        SCOPED_TRACE(std::string(c.what) + ", an event added at " + std::to_string(at));
        Reopen();
        messages.Clear();
        const EditResult result = Edit(true, at);
        // On the launch cable, in front of the file's zero, no event may go.
        if (at < c.zero) {
            EXPECT_EQ(result, EditResult::Refused);
            EXPECT_EQ(messages.Count(), 1u);
            continue;
        }
        // Within five samples of an event, or on a reflection's top at or
        // above the level the add admits: nothing added.
        if (result == EditResult::Refused && (NearLoadedEvent(at) || file.OnReflection(at)))
            continue;
        ASSERT_EQ(result, EditResult::Done);
        int added = 0;
        while (Slot().Events[added].wPoint != at) ++added;
        ASSERT_LT(added + 1, Slot().nEventCount);
        const TraceEvent& ev = Slot().Events[added];
        int before = 0, after = file.End().at;
        for (const MadeEvent& e : c.events) {
            if (e.at < at) before = e.at;
            if (e.at > at) after = std::min(after, e.at);
        }
        const std::vector<double> saved = Saved();
        // The next section starts behind the new event's end.
        EXPECT_TRUE(
            FitsSection(saved[added + 1], file, stored, std::max<int>(at, ev.wEndPoint), after))
            << "the next's";
        if (NearLoadedEvent(at)) continue;
        if (ev.fSlope == 0.0f && ev.fTotalLoss == 0.0f) continue;  // in front of the fibre
        // The new event's own section is measured from the fibre's start
        // on (the first section of the trace from behind the launch pulse).
        EXPECT_TRUE(FitsSection(saved[added], file, stored, std::max(before, fibreStart), at))
            << "its own";
        EXPECT_NEAR(ev.fTotalLoss, file.LossTo(at), 0.1) << "its Total Loss";
    }
    for (size_t k = 0; k + 1 < c.events.size(); ++k) {
        SCOPED_TRACE(std::string(c.what) + ", event " + std::to_string(k) + " deleted");
        Reopen();
        ASSERT_EQ(Edit(false, loaded.Events[k].wPoint), EditResult::Done);
        const std::vector<double> saved = Saved();
        const ::testing::AssertionResult behind =
            FitsSection(saved[k], file, stored, c.events[k].at, c.events[k + 1].at);
        if (behind || k == 0 || c.events[k].Reflective()) {
            EXPECT_TRUE(behind);
            continue;
        }
        // Too little fibre behind a deleted splice: the section's slope is
        // that of the fibre on both sides of it, its step put back.
        std::vector<double> restored = stored;
        for (size_t i = static_cast<size_t>(c.events[k].at); i < restored.size(); ++i)
            restored[i] += c.events[k].loss;
        EXPECT_TRUE(FitsSection(saved[k], file, restored, c.events[k - 1].at, c.events[k + 1].at))
            << behind.message();
    }
    for (const double metres : {50.0, 100.0, 200.0, 350.0, 500.0, 750.0, 1000.0, 1500.0, 2000.0,
                                2500.0, 3000.0, 4000.0}) {
        SCOPED_TRACE(std::string(c.what) + ", an offset of " + std::to_string(metres) + " m");
        const int at = c.zero + static_cast<int>(std::lround(metres / file.Metres()));
        if (at >= file.End().at || file.OnReflection(at)) continue;
        // An offset up to five samples in front of an event is taken behind
        // it (the event counts), which at a coarse sampling is tens of metres.
        if (std::any_of(c.events.begin(), c.events.end(),
                        [at](const MadeEvent& e) { return e.at >= at && e.at <= at + 5; }))
            continue;
        Reopen();
        Slot().fDistanceOffset = static_cast<float>(metres);
        CTraceAnalysis an(Slot(), g_TraceSamples[kSlot], kSlot);
        EXPECT_NEAR(an.ComputeOffsetLoss(), file.LossTo(at), 0.1);
    }
}

// Add Event at every sample from a reflection's top to well behind its
// tail: the new event's own section (unless it takes a loaded event's values
// or lies in front of the fibre's start, where nothing is measured) and the section
// behind it are saved with the fibre's slope or the standard one, and the
// new event's Total Loss is the loss in front of it within 0.1 dB, the tail
// being none.
TEST_F(EditFit, AnEventAddedOnOrBehindAReflectionFitsOnFibre) {
    for (const MadeTrace& c : kTraces) {
        const MadeFile file{c};
        Open(file);
        for (size_t r = 0; r + 1 < c.events.size(); ++r) {
            const MadeEvent& e = c.events[r];
            if (!e.Reflective()) continue;
            for (int at = e.at + 1; at <= e.at + e.Settled() + 50; ++at) {
                SCOPED_TRACE(std::string(c.what) + ", an event added " + std::to_string(at - e.at) +
                             " samples behind a reflection");
                Reopen();
                const EditResult result = Edit(true, at);
                // An event within five samples of the marker: nothing added.
                if (result == EditResult::Refused && NearLoadedEvent(at)) continue;
                ASSERT_EQ(result, EditResult::Done);
                ASSERT_EQ(Slot().nEventCount, loaded.nEventCount + 1);
                int added = 0;
                while (Slot().Events[added].wPoint != at) ++added;
                ASSERT_LT(added + 1, Slot().nEventCount);
                const TraceEvent& ev = Slot().Events[added];
                const std::vector<double> saved = Saved();
                ASSERT_EQ(static_cast<int>(saved.size()), Slot().nEventCount);
                EXPECT_TRUE(OnFibre(saved[added + 1], c)) << "the next event's";
                if (NearLoadedEvent(at)) continue;
                // The fibre's start may lie on the first reflection's tail:
                // in front of it nothing is measured.
                const bool measured = !(ev.fSlope == 0.0f && ev.fTotalLoss == 0.0f);
                if (!measured && r == 0) continue;
                EXPECT_TRUE(OnFibre(saved[added], c)) << "its own";
                EXPECT_NEAR(ev.fTotalLoss, file.LossTo(at), 0.1) << "its Total Loss";
            }
        }
    }
}

// Delete Event of each event: the section that now reaches over it is saved
// with the fibre's slope or the standard one, whether the deleted event is a
// reflection (whose tail stays in the trace) or a splice (whose step does).
TEST_F(EditFit, TheSectionOverADeletedEventFitsOnFibre) {
    for (const MadeTrace& c : kTraces) {
        const MadeFile file{c};
        Open(file);
        for (int k = 0; k < loaded.nEventCount; ++k) {
            SCOPED_TRACE(std::string(c.what) + ", event " + std::to_string(k) + " deleted");
            Reopen();
            ASSERT_EQ(Edit(false, loaded.Events[k].wPoint), EditResult::Done);
            ASSERT_EQ(Slot().nEventCount, loaded.nEventCount - 1);
            const std::vector<double> saved = Saved();
            ASSERT_EQ(static_cast<int>(saved.size()), Slot().nEventCount);
            if (k < Slot().nEventCount) {
                EXPECT_TRUE(OnFibre(saved[k], c));
            }
        }
    }
}

// The offset loss takes its base level on the fibre behind every reflection
// at the fibre's start, a connector whose tail takes 100 m to come down
// included: within 0.1 dB of the loss the trace was made with from the
// file's zero to the offset (offsets on a reflection, which has no level of
// the fibre, aside). The threshold dialogs and the report take it so.
TEST_F(EditFit, TheOffsetLossIsTheFibresFromItsStart) {
    for (const MadeTrace& c : kTraces) {
        const MadeFile file{c};
        Open(file);
        for (const double metres : {200.0, 350.0, 500.0, 1000.0, 1500.0, 2000.0, 3000.0}) {
            SCOPED_TRACE(std::string(c.what) + ", an offset of " + std::to_string(metres) + " m");
            const int at = c.zero + static_cast<int>(std::lround(metres / file.Metres()));
            if (at >= file.End().at || file.OnReflection(at)) continue;
            Reopen();
            Slot().fDistanceOffset = static_cast<float>(metres);
            CTraceAnalysis an(Slot(), g_TraceSamples[kSlot], kSlot);
            EXPECT_NEAR(an.ComputeOffsetLoss(), file.LossTo(at), 0.1);
        }
    }
}

// Traces whose noise is correlated and whose backscatter bends: Add Event on
// and behind each reflection and every 50 samples along the fibre, and
// Delete Event of each event. Every slope the edit saves is a least-squares
// fit of the section's settled fibre where 100 m or more of it lie there,
// every added event's Total Loss is the loss in front of it within 0.1 dB,
// and so is the offset loss at any distance off a reflection.
TEST_F(EditFit, OnCorrelatedNoiseAndBentFibreEditsMeasureTheFibre) {
    for (const MadeTrace& c : kCorrelatedTraces) EditEverywhere(c, 50);
}

namespace {

// A trace as real files give them: behind the launch reflection a
// connector `connector` metres out whose tail takes `tau` metres to halve
// some 0.7 times, a short section of `section` metres of settled fibre up to
// a splice, a long one of kilometres up to a second splice, and the end.
struct Shape {
    uint32_t spacing;  // 10^-14 s a sample
    uint16_t tenthsNm;
    double fibre;      // dB/km
    double noise;      // dB rms
    int smooth;        // samples the noise is correlated over
    double connector;  // m
    double tau;        // m
    double section;    // m of settled fibre
    double second;     // m
    double end;        // m
};

MadeTrace Generated(const Shape& s, uint32_t seed) {
    const double metres = 299792458.0 * s.spacing * 1e-14 / 1.468;
    const auto samples = [metres](double m) { return static_cast<int>(std::lround(m / metres)); };
    MadeTrace c{"", s.spacing, 0, s.tenthsNm, s.fibre, s.noise, s.noise, seed, 1.0, 0.0, 0, {}};
    c.smooth = s.smooth;
    c.launchSlowTau = std::max(1, samples(4.0));
    const int connector = samples(s.connector);
    const MadeEvent reflection{connector, 0.4, 4.0,
                               3,         0.8, static_cast<double>(std::max(1, samples(s.tau)))};
    const int splice = connector + reflection.Settled() + samples(s.section);
    const int second = splice + samples(s.second);
    const int end = second + samples(s.end);
    c.events = {reflection, {splice, 0.2}, {second, 0.3}, {end, 0.0, 5.0, 3}};
    c.points = end + std::max(samples(100.0), 200) + 10;
    c.bendDb = 0.01;
    c.bendPeriod = samples(3000.0);
    return c;
}

// Traces generated across the statistics of real files, seeded: sample
// spacings from 0.08 to 5 m, noise of 0.005 to 0.056 dB rms correlated over
// 1 to 12 samples, the fibre level to 0.63 dB/km, and behind a connector
// whose tail takes tens of metres a short section (80 to 300 m of settled
// fibre) and a long one (kilometres); and the sections real files showed
// at 0.16 and 0.33 m a sample: 259 m falling 0.46 dB/km, 118 m falling
// 0.62, 184 m level, a 143 m launch cable falling 0.69, under 0.04-0.056 dB
// of noise whose neighbours correlate by 0.86-0.91.
std::vector<MadeTrace> GeneratedTraces() {
    // 10^-14 s a sample: 0.08, 0.16, 0.33, 1.0, 2.0 and 5.1 m.
    const uint32_t spacings[] = {40000, 80000, 160000, 500000, 1000000, 2500000};
    std::mt19937 gen(97);
    const auto uniform = [&gen](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(gen);
    };
    std::vector<MadeTrace> traces;
    for (const uint32_t spacing : spacings) {
        for (int k = 0; k < 2; ++k) {
            const uint32_t seed = static_cast<uint32_t>(gen());
            const uint16_t tenthsNm = gen() % 2 ? 13100 : 15500;
            // One falls like the standard line, or a little more; the other
            // anywhere from level to a patch cord's.
            const double fibre = k == 0 ? (tenthsNm == 13100 ? 0.32 : 0.18) + uniform(-0.03, 0.1)
                                        : uniform(0.0, 0.63);
            const double noise = uniform(0.005, 0.056);
            const int smooth = 1 + static_cast<int>(gen() % 12);
            const double tau = uniform(4.0, 12.0);
            const double section = uniform(80.0, 300.0);
            const double second = uniform(1000.0, 2000.0);
            const double end = uniform(150.0, 300.0);
            traces.push_back(Generated(
                {spacing, tenthsNm, fibre, noise, smooth, 300.0, tau, section, second, end}, seed));
        }
    }
    const Shape named[] = {
        {80000, 13100, 0.46, 0.045, 10, 300.0, 8.0, 259.0, 1500.0, 200.0},
        {80000, 13100, 0.62, 0.056, 11, 300.0, 6.0, 118.0, 1500.0, 200.0},
        {80000, 13100, 0.0, 0.042, 8, 300.0, 10.0, 184.0, 1500.0, 200.0},
        {160000, 13100, 0.69, 0.05, 11, 60.0, 5.0, 143.0, 1500.0, 200.0},
    };
    for (const Shape& s : named) traces.push_back(Generated(s, static_cast<uint32_t>(gen())));
    return traces;
}

}  // namespace

// The generated table: every slope an edit saves is the settled fibre's own
// where 100 m or more of it lie there, and the offset loss and an added
// event's Total Loss are the losses the trace was made with, at every
// sample spacing.
TEST_F(EditFit, GeneratedTracesSaveTheSettledFibresSlopeAtEverySpacing) {
    const std::vector<MadeTrace> traces = GeneratedTraces();
    for (const MadeTrace& c : traces) {
        const std::string what = "generated: " + std::to_string(MadeFile{c}.Metres()) +
                                 " m a sample, " + std::to_string(c.fibre) + " dB/km, " +
                                 std::to_string(c.noise0) + " dB over " + std::to_string(c.smooth) +
                                 " samples, seed " + std::to_string(c.seed);
        SCOPED_TRACE(what);
        EditEverywhere(c, std::max(50, (c.events[2].at - c.events[1].at) / 4));
    }
}

namespace {

// A chain of connectors 150 m apart from the fibre's start on, each of whose
// tails takes some 300 m to come down: within the 2,000 samples the search
// for settled fibre reaches from the start, the trace never lies on fibre.
MadeTrace ConnectorChain() {
    MadeTrace c{
        "1310 nm, a chain of connectors whose tails never settle, 0.01 dB of noise over 8 "
        "samples",
        500000,
        6000,
        13100,
        0.33,
        0.01,
        0.01,
        41,
        1.5,
        20.0,
        0,
        {},
        8};
    for (int at = 60; at < 2400; at += 150) c.events.push_back({at, 0.1, 4.0, 3, 3.0, 50.0});
    c.events.push_back({3200, 0.25});
    c.events.push_back({4500, 0.0, 5.0, 5});
    return c;
}

}  // namespace

// Where the search finds no settled fibre in its reach, the offset loss and
// an added event's Total Loss take the fibre's line (its attenuation and the
// losses of the events in front), never a level read on the reflection at
// the fibre's start: within 0.1 dB of the loss the trace was made with.
TEST_F(EditFit, WithoutSettledFibreInReachLossesTakeTheFibresLine) {
    const MadeTrace c = ConnectorChain();
    const MadeFile file{c};
    Open(file);
    for (const double metres : {500.0, 1000.0, 1500.0, 2800.0, 4000.0}) {
        SCOPED_TRACE("an offset of " + std::to_string(metres) + " m");
        const int at = c.zero + static_cast<int>(std::lround(metres / file.Metres()));
        Reopen();
        Slot().fDistanceOffset = static_cast<float>(metres);
        CTraceAnalysis an(Slot(), g_TraceSamples[kSlot], kSlot);
        EXPECT_NEAR(an.ComputeOffsetLoss(), file.LossTo(at), 0.1);
    }
    for (const int at : {1030, 2800, 4000}) {
        SCOPED_TRACE("an event added at " + std::to_string(at));
        Reopen();
        ASSERT_EQ(Edit(true, at), EditResult::Done);
        int added = 0;
        while (Slot().Events[added].wPoint != at) ++added;
        EXPECT_NEAR(Slot().Events[added].fTotalLoss, file.LossTo(at), 0.1);
    }
}
