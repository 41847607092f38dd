// Local trace analysis on synthetic traces whose answers follow from the
// definitions: line fits, fibre start, event loss, reflectance, total and
// offset loss.
#include "events/traceanalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "eventfixtures.h"
#include "makerfile.h"

using namespace eventfix;

namespace {

struct Trace {
    TraceSlot slot;
    std::vector<double> s = std::vector<double>(TRACE_MAX_SAMPLES, 0.0);
    CTraceAnalysis an;
    explicit Trace(int N, int slotIndex = 1, int w = 0)
        : slot(MakeSlot(N, w)), an(slot, s.data(), slotIndex) {}
};

// A fibre falling 0.2 dB/km from 30 dB at index 0.
double Fibre(int i) {
    return 30.0 - 0.0002 * i;
}

}  // namespace

TEST(FitLineSlope, LinearTraceThroughEveryPointChoice) {
    Trace t(5000);
    Fill(t.s, 0, 5000, Fibre);
    struct Case {
        int start, end, parts;
        bool noTrim;
        const char* what;
    } cases[] = {
        {100, 2000, 60, false, "long range, trimmed, spread over the parts"},
        {100, 2000, 200, true, "long range, untrimmed"},
        {100, 223, 60, false, "range of 2 x parts + 3, more than five parts"},
        {100, 115, 5, false, "five parts or fewer, centred"},
        {100, 110, 60, false, "short range without its ends"},
        {100, 104, 60, false, "a few samples, all taken"},
        {4000, 6000, 60, false, "end beyond the trace is cut to its last sample"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double slope = t.an.FitLineSlope(c.start, c.end, c.parts, c.noTrim);
        EXPECT_NEAR(slope, 0.2, 1e-4);
        EXPECT_NEAR(t.an.FitIntercept(), 30.0, 1e-4);
    }
    // A rising stretch gives a negative slope.
    Fill(t.s, 0, 5000, [](int i) { return 10.0 + 0.0005 * i; });
    EXPECT_NEAR(t.an.FitLineSlope(0, 3000, 60, false), -0.5, 1e-4);
}

TEST(FitLineSlope, TrimmingDropsTheRangeEnds) {
    Trace t(5000);
    Fill(t.s, 0, 5000, Fibre);
    // A spike at the range start: untrimmed, 2000 samples in 200
    // parts take it; trimmed, the points start at 200.
    t.s[100] += 5.0;
    EXPECT_NEAR(t.an.FitLineSlope(100, 2100, 200, false), 0.2, 1e-4);
    EXPECT_GT(std::fabs(t.an.FitLineSlope(100, 2100, 200, true) - 0.2), 1e-3);
}

TEST(FitLineSlope, NoFitGivesZeroAndClearsTheIntercept) {
    Trace t(1000);
    Fill(t.s, 0, 1000, Fibre);
    t.s[500] = 100.0;
    struct Case {
        int start, end, step;
        const char* what;
    } cases[] = {
        {300, 300, 1, "start equals end"},
        {400, 300, 1, "start above end"},
        {500, 700, 1, "start sample at 100 dB"},
        {300, 500, 1, "end sample at 100 dB"},
        {999, 5000, 1, "end cut to the last sample, which is the start"},
        {100, 226, 30, "trim of 3 x step at each end leaves nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t.slot.Params.nSampleStep = c.step;
        t.an.FitLineSlope(0, 400, 60, false);  // leaves an intercept behind
        EXPECT_EQ(t.an.FitLineSlope(c.start, c.end, 60, false), 0.0);
        EXPECT_EQ(t.an.FitIntercept(), 0.0);
    }
}

// Launch pulse 10..40 at 40 dB over a 0.2 dB/km fibre ending at 4000 in a
// 2 dB floor; pulse index 0 (64 m, 64 samples).
void LaunchTrace(Trace& t) {
    Fill(t.s, 0, 10, [](int) { return 5.0; });
    Fill(t.s, 10, 41, [](int) { return 40.0; });
    Fill(t.s, 41, 4000, Fibre);
    Fill(t.s, 4000, t.slot.nPointCount, [](int) { return 2.0; });
}

TEST(FindFiberStart, LaunchPulseThenFibre) {
    Trace t(5000, /*slotIndex=*/1);
    LaunchTrace(t);
    t.slot.Params.nFiberStart = 7;
    // Top at 40, the fibre slopes like fibre from 42 on; window 100 m.
    EXPECT_EQ(t.an.FindFiberStart(), 143);
    EXPECT_DOUBLE_EQ(t.slot.Params.dMaxLevel, 2.0);
    EXPECT_EQ(t.slot.Params.nFiberStart, 7);  // only slot 0 keeps it

    Trace t0(5000, /*slotIndex=*/0);
    LaunchTrace(t0);
    EXPECT_EQ(t0.an.FindFiberStart(), 143);
    EXPECT_EQ(t0.slot.Params.nFiberStart, 143);
}

TEST(FindFiberStart, EdgeCases) {
    // No sample above 10 dB: pulse start at 100 samples, the short window of
    // 40 samples: 165 + 40 + 1.
    Trace flat(5000);
    Fill(flat.s, 0, 5000, [](int i) { return 5.0 - 0.0002 * i; });
    EXPECT_EQ(flat.an.FindFiberStart(), 206);

    // Shorter than 150 samples: the tail peak stays 0.
    Trace shortTrace(120);
    Fill(shortTrace.s, 0, 120, [](int) { return 20.0; });
    shortTrace.slot.Params.dMaxLevel = 9.0;
    shortTrace.an.FindFiberStart();
    EXPECT_EQ(shortTrace.slot.Params.dMaxLevel, 0.0);

    // The model rule: SK7710 keeps its own value, RM5400 keeps it when set.
    Trace sk(5000);
    LaunchTrace(sk);
    sk.slot.strModel = "SK7710";
    sk.slot.Params.nFiberStart = 0;
    EXPECT_EQ(sk.an.FiberStart(), 0);
    sk.slot.strModel = "RM5400";
    EXPECT_EQ(sk.an.FiberStart(), 143);
    sk.slot.Params.nFiberStart = 77;
    EXPECT_EQ(sk.an.FiberStart(), 77);
}

// A flat 20 dB level that steps down to 18 dB at sample 1000.
void StepTrace(Trace& t) {
    Fill(t.s, 0, 1000, [](int) { return 20.0; });
    Fill(t.s, 1000, t.slot.nPointCount, [](int) { return 18.0; });
}

TEST(EventLoss, StepOfKnownHeightLessTheFibreAttenuation) {
    Trace t(3000, 1, /*w=*/0);
    StepTrace(t);
    const double mps = MetresPerSample(t.slot);
    // Both windows: span 10 + 10 samples, 0.1 m each in the event-loss
    // measure (its 10^7), at 0.00033 dB/m.
    EXPECT_NEAR(t.an.MeasureEventLoss(995, 1005), 2.0 - 20 * 0.1 * mps * 0.00033, 1e-9);
    // Near the start only the after-window: span b - a + 5.
    EXPECT_NEAR(t.an.MeasureEventLoss(5, 1005), 2.0 - 1005 * 0.1 * mps * 0.00033, 1e-9);
    // 1550 nm and 1490 nm.
    t.slot.Params.byWavelength = 1;
    EXPECT_NEAR(t.an.MeasureEventLoss(995, 1005), 2.0 - 20 * 0.1 * mps * 0.00022, 1e-9);
    t.slot.Params.byWavelength = 2;
    EXPECT_NEAR(t.an.MeasureEventLoss(995, 1005), 2.0, 1e-12);

    // The event loss of a plain event is that measure over its extent; a
    // reflective one before the fibre start has none.
    t.slot.Params.byWavelength = 2;
    t.slot.Params.nFiberStart = 100;
    SetEvents(t.slot, {Event(995, 1005, 995), Event(2500, 2510, 2500)});
    EXPECT_NEAR(t.an.ComputeEventLoss(0), 2.0, 1e-12);
    t.slot.Events[0].byType = 1;
    t.slot.Params.nFiberStart = 2000;
    EXPECT_EQ(t.an.ComputeEventLoss(0), 0.0);
    EXPECT_EQ(t.an.ComputeEventLoss(5), 0.0);  // no such event
}

TEST(Reflectance, FromTheLevelsAroundTheEventOrByChance) {
    Trace t(3000, 1, 2);
    StepTrace(t);
    t.slot.strModel = "SK7710";
    t.slot.Params.nFiberStart = 100;
    SetEvents(t.slot, {Event(995, 1000, 995)});
    // base 20, peak 18: 10 log10(2 / 20) - 40.
    EXPECT_NEAR(t.an.EstimateReflectance(0), -50.0, 1e-9);

    // Level after not below the level before: -40 - (r mod 256) x 6 / 256.
    Fill(t.s, 0, 3000, [](int) { return 20.0; });
    t.an.m_rand = [] { return 0x1FF; };
    EXPECT_NEAR(t.an.EstimateReflectance(0), -40.0 - 255 * 6.0 / 256.0, 1e-12);
    t.an.m_rand = [] { return 0x100; };
    EXPECT_DOUBLE_EQ(t.an.EstimateReflectance(0), -40.0);
    // The program's own draw: the same trace and event give the same value
    // whatever was drawn before, and every value lies in the fallback's range.
    t.an.m_rand = nullptr;
    std::srand(1);
    const double once = t.an.EstimateReflectance(0);
    std::srand(2);
    (void)std::rand();
    EXPECT_EQ(t.an.EstimateReflectance(0), once);
    CTraceAnalysis other(t.slot, t.s.data(), 1);
    EXPECT_EQ(other.EstimateReflectance(0), once);
    std::set<double> values;
    for (int at = 400; at < 2400; at += 50) {
        SetEvents(t.slot, {Event(at, at + 5, at)});
        const double r = t.an.EstimateReflectance(0);
        EXPECT_LE(r, -40.0);
        EXPECT_GE(r, -45.98);
        values.insert(r);
    }
    EXPECT_GT(values.size(), 10u);  // a draw, not one value for every event
}

TEST(OffsetLoss, OffsetInsideAnEventMovesBehindItAndNeverGoesNegative) {
    Trace t(3000, 1, 0);
    StepTrace(t);
    t.slot.Params.nFiberStart = 100;
    t.slot.Params.byRange = 0;
    SetEvents(t.slot, {Event(1000, 1010, 1000, 0, 2.0f), Event(2500, 2510, 2500)});

    // No events: 0.
    TraceSlot empty = t.slot;
    empty.nEventCount = 0;
    CTraceAnalysis none(empty, t.s.data(), 1);
    EXPECT_EQ(none.ComputeOffsetLoss(), 0.0);

    // The trace is level: the base window's line tells the fibre falls
    // 0 dB/km, and the estimates take that, not the standard attenuation
    // (which a trace falling as much would give: 500 m x 0.00032 dB/m).
    // Offset before the event: the fibre's fall to it, none.
    t.slot.fDistanceOffset = 500.0f;
    EXPECT_NEAR(t.an.ComputeOffsetLoss(), 0.0, 1e-6);
    EXPECT_NEAR(t.slot.Params.dBaseLevel, 20.0, 1e-9);

    // Offset inside the event: moved to its end + 5 samples; the loss of the
    // moved distance is taken off again, the event's loss counts.
    t.slot.fDistanceOffset = 1003.0f;
    EXPECT_NEAR(t.an.ComputeOffsetLoss(), 2.0, 1e-6);

    // Only the level estimate (range index above 3), level above the base.
    Fill(t.s, 400, 1000, [](int) { return 21.0; });
    t.slot.Params.byRange = 5;
    t.slot.fDistanceOffset = 700.0f;
    EXPECT_EQ(t.an.ComputeOffsetLoss(), 0.0);
}

TEST(TotalLoss, CloseToTheStartIsAttenuationPlusLosses) {
    Trace t(3000, 1, 0);
    StepTrace(t);
    t.slot.strModel = "SK7710";
    t.slot.Params.nFiberStart = 500;
    SetEvents(t.slot, {Event(300, 310, 300, 0, -0.5f), Event(1000, 1010, 1000, 0, 0.7f),
                       Event(1500, 1510, 1500)});
    // Event 2 at 1500 lies before 4 x (500 + 1): the fibre's fall to it
    // (the trace is level: none, where a falling one would give 1500
    // samples' metres x 0.00032) + the losses before it, the gainer's
    // -0.5 dB lowering them.
    EXPECT_NEAR(t.an.ComputeTotalLossAt(2, 0.0), 0.2, 1e-6);
    // Beyond it: the level estimate from the base 20 dB at the fibre start
    // (drawn back to the start along the level fibre) against the 18 dB
    // before the event, plus the near losses (range 5).
    t.slot.Params.nFiberStart = 100;
    t.slot.Params.byRange = 5;
    EXPECT_NEAR(t.an.ComputeTotalLossAt(2, 0.0), 20.0 - 18.0 - 0.5, 1e-6);
}

// A file whose distances count from a zero at sample 1000 (the end of a
// launch cable, its connector there): the total loss of an event and the
// offset loss count from the zero. The loss of an event on the launch cable
// (at 300) drops out, the connector's counts, and so does the 2 dB step at
// the zero in the level estimate.
TEST(TotalLoss, OnALaunchCableFileLossesCountFromTheZero) {
    Trace t(3000, 1, 0);
    StepTrace(t);
    t.slot.strModel = "SK7710";
    SetEvents(t.slot, {Event(300, 310, 300, 0, -0.5f), Event(1000, 1010, 1000, 0, 0.7f),
                       Event(1500, 1510, 1500)});
    const double mps = MetresPerSample(t.slot);
    t.slot.FileValues.dZeroDistance = 1000 * mps;
    t.slot.fDistanceOffset = static_cast<float>(200.5 * mps);
    struct Case {
        const char* what;
        int fiberStart, range;
        double total, offset;
    } cases[] = {
        // The trace is level: the fibre's line falls nothing over the 500
        // and 200.5 samples.
        {"close to the start: attenuation plus losses", 500, 0, 0.7, 0.7},
        {"beyond it: the level at the zero against the level at the point", 100, 5, 2.0, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t.slot.Params.nFiberStart = c.fiberStart;
        t.slot.Params.byRange = c.range;
        EXPECT_NEAR(t.an.ComputeTotalLossAt(2, 0.0), c.total, 1e-6);
        EXPECT_NEAR(t.an.ComputeOffsetLoss(), c.offset, 1e-6);
    }
}

// Another maker's file at 1548.6 nm has the 1550 nm constants whatever slot it
// opens in: a fresh one, or one that held a 1310 nm or a 1550 nm file. Its
// offset loss at the threshold dialog's 1,990 m is the one the same file
// gives at 1550 nm. The trace falls 0.1 dB/km, less than either
// wavelength's standard line, and the offset loss is the trace's own fall:
// 1,990 m x 0.0001 dB/m.
TEST(OffsetLoss, AWavelengthNearTheTableTakesTheNearerOnesConstants) {
    TempProgramFolder folder;
    for (TraceSlot& slot : theApp.m_TraceSlot) slot = TraceSlot();
    InitTraceSlotsForView();
    LaunchCableSor f;
    f.userOffset = 0;
    f.events = {{"0F9999", 250000, 200, 0}, {"1E9999", 400000, 0, -20000}};
    const double metres = 149.896229229 / (1.468 * 20.0);  // per sample
    f.storedLevels = makerfile::Stored(2000, [&](int i) {
        if (i >= 1605) return 2.0 + 0.05 * (i % 3);
        return 25.0 - 0.0001 * i * metres - (i >= 1000 ? 0.2 : 0.0) + (i >= 1600 ? 5.0 : 0.0);
    });
    const std::vector<uint8_t> bytes = f.Bytes();
    const auto file = [&](uint16_t tenthsNm) { return makerfile::WithWavelength(bytes, tenthsNm); };
    CSorFile reader;
    const auto offsetLoss = [&](int slot) {
        TraceSlot& s = theApp.m_TraceSlot[slot];
        s.fDistanceOffset = 1990.0f;
        return CTraceAnalysis(s, g_TraceSamples[slot], slot).ComputeOffsetLoss();
    };

    ASSERT_TRUE(makerfile::ReadInto(reader, 1, folder, "at1550.sor", file(15500)));
    const double at1550 = offsetLoss(1);
    EXPECT_NEAR(at1550, 1990.0 * 0.0001, 0.01);

    const struct Case {
        const char* what;
        int slot;
        uint16_t before;  // 0.1 nm, 0: a fresh slot
    } cases[] = {{"a fresh slot", 2, 0}, {"after 1310 nm", 3, 13100}, {"after 1550 nm", 4, 15500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.before != 0) {
            ASSERT_TRUE(makerfile::ReadInto(reader, c.slot, folder, "before.sor", file(c.before)));
        }
        ASSERT_TRUE(makerfile::ReadInto(reader, c.slot, folder, "at1548.sor", file(15486)));
        EXPECT_EQ(theApp.m_TraceSlot[c.slot].strWavelength, "1549nm");
        EXPECT_NEAR(offsetLoss(c.slot), at1550, 0.02);
    }
    theApp.m_byCurSlot = 0;
}
