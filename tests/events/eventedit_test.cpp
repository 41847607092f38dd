// Adding and deleting events at the active marker.
#include "events/eventedit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "eventfixtures.h"
#include "events/eventthresholds.h"
#include "makerfile.h"
#include "support/messagelog.h"

using namespace eventfix;
using eventedit::EditResult;
using eventedit::MarkerInput;

namespace {

// A 0.2 dB/km fibre from 30 dB with 1 dB steps at 1000 and 3000 and its end
// at 4000 in a 2 dB floor; events at those three places. Fibre start fixed
// at 100 (SK7710 model).
struct EditTrace {
    TraceSlot slot = MakeSlot(5000);
    std::vector<double> s = std::vector<double>(TRACE_MAX_SAMPLES, 0.0);
    CTraceAnalysis an{slot, s.data(), 1};
    int m1 = -1, m2 = -1;

    EditTrace() {
        Fill(s, 0, 5000, [](int i) {
            double v = 30.0 - 0.0002 * i;
            if (i >= 1000) v -= 1.0;
            if (i >= 3000) v -= 1.0;
            return i >= 4000 ? 2.0 : v;
        });
        slot.strModel = "SK7710";
        slot.Params.nFiberStart = 100;
        slot.Params.dMaxLevel = 2.0;
        SetEvents(slot, {Event(1000, 1010, 1000, 0, 1.0f), Event(3000, 3010, 3000, 0, 1.0f),
                         Event(4000, 4005, 4000, 3)});
        slot.Events[2].fReflectance = -20.0f;
        slot.OrigEvents[2] = slot.Events[2];
    }
    // Marker 0 shown and active at sample i (metre axis, so index = metres).
    MarkerInput At(int i) {
        m1 = i;
        MarkerInput mk;
        mk.nActive = 0;
        mk.bShown[0] = true;
        mk.nIndex[0] = i;
        return mk;
    }
    EditResult Add(int i) {
        MarkerInput mk = At(i);
        return eventedit::AddEventAtMarker(an, m1, m2, mk);
    }
    EditResult Delete(int i) {
        MarkerInput mk = At(i);
        return eventedit::DeleteEventAtMarker(an, m1, m2, mk);
    }
};

}  // namespace

TEST(AddEvent, ComputedEventBetweenTwoOthers) {
    EditTrace t;
    ASSERT_EQ(t.Add(2000), EditResult::Done);
    ASSERT_EQ(t.slot.nEventCount, 4);
    const TraceEvent& ev = t.slot.Events[1];
    EXPECT_EQ(ev.wPoint, 2000);
    // Where a save puts it: within the 100 ps (2 cm) its saved time is
    // counted in.
    EXPECT_NEAR(ev.dDistance, 2000.0, 0.0205);
    EXPECT_EQ(ev.bUserAdded, 1);
    EXPECT_EQ(ev.byType, 2);  // zero reflectance after the type reset
    EXPECT_NEAR(ev.fSlope, 0.2, 1e-3);
    EXPECT_EQ(ev.fSection, 1000.0f);
    EXPECT_GE(ev.wEndPoint, 2005);  // at least pos + event length (5)
    // Moved entries keep their positions in the table.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t.slot.Events[i].nIndex, i);
    EXPECT_EQ(t.slot.Events[2].wPoint, 3000);
    EXPECT_EQ(t.slot.Events[2].fSection, 1000.0f);
    // The shown table lists the working table at once.
    ASSERT_EQ(t.slot.nShownEventCount, 4);
    EXPECT_EQ(t.slot.ShownEvents[1].wPoint, 2000);
    EXPECT_EQ(t.slot.ShownEvents[1].bUserAdded, 1);
    EXPECT_EQ(t.slot.ShownEvents[3].nIndex, 3);
    // Marker indexes as they were.
    EXPECT_EQ(t.m1, 2000);
}

TEST(AddEvent, InsideAnEventCutsItsEndBack) {
    EditTrace t;
    t.slot.Events[0].wEndPoint = t.slot.OrigEvents[0].wEndPoint = 1100;
    t.slot.Events[1].fSlope = t.slot.OrigEvents[1].fSlope = 0.25f;
    ASSERT_EQ(t.Add(1050), EditResult::Done);
    EXPECT_EQ(t.slot.Events[0].wEndPoint, 1050);
    // Measured again, to the 0.001 dB a save stores.
    EXPECT_NEAR(t.slot.Events[0].fSpliceLoss, t.an.ComputeEventLoss(0), 0.0005);
    EXPECT_EQ(t.slot.Events[0].fSpliceLoss,
              static_cast<float>(std::round(t.slot.Events[0].fSpliceLoss * 1000.0) / 1000.0));
    EXPECT_NE(t.slot.Events[0].fSpliceLoss, 1.0f);
    EXPECT_EQ(t.slot.Events[1].wPoint, 1050);
    // Deleting the added event gives back what it changed: the end and loss
    // of the event it cut back, and the slope of the section it split.
    ASSERT_EQ(t.Delete(1050), EditResult::Done);
    ASSERT_EQ(t.slot.nEventCount, 3);
    EXPECT_EQ(t.slot.Events[0].wEndPoint, 1100);
    EXPECT_EQ(t.slot.Events[0].fSpliceLoss, 1.0f);
    EXPECT_EQ(t.slot.Events[1].fSlope, 0.25f);
}

TEST(AddEvent, NearALoadedEventCopiesItsValues) {
    EditTrace t;
    TraceEvent loaded = Event(2500, 2505, 2500, 1, 0.77f);
    loaded.fReflectance = -50.0f;
    loaded.fTotalLoss = 3.5f;
    loaded.fSlope = 0.33f;
    loaded.fSection = 1500.0f;
    // Loaded table: 1000, 2500, 3000, 4000.
    t.slot.OrigEvents[3] = t.slot.OrigEvents[2];
    t.slot.OrigEvents[2] = t.slot.OrigEvents[1];
    t.slot.OrigEvents[1] = loaded;
    t.slot.nOrigEventCount = 4;
    ASSERT_EQ(t.Add(2503), EditResult::Done);
    const TraceEvent& ev = t.slot.Events[1];
    EXPECT_EQ(ev.wPoint, 2503);
    EXPECT_EQ(ev.wEndPoint, 2505);
    EXPECT_EQ(ev.fSpliceLoss, 0.77f);
    EXPECT_EQ(ev.fReflectance, -50.0f);
    EXPECT_EQ(ev.fTotalLoss, 3.5f);
    EXPECT_EQ(ev.byType, 1);
    EXPECT_EQ(ev.bUserAdded, 1);
}

TEST(AddEvent, AppendedEventBecomesReflective) {
    EditTrace t;
    t.slot.Events[2].byType = 0;
    t.slot.Events[2].fReflectance = 0.0f;
    ASSERT_EQ(t.Add(4500), EditResult::Done);
    ASSERT_EQ(t.slot.nEventCount, 4);
    EXPECT_EQ(t.slot.Events[3].wPoint, 4500);
    EXPECT_EQ(t.slot.Events[3].fReflectance, -40.0f);
    EXPECT_EQ(t.slot.Events[3].byType, 1);
    EXPECT_LT(t.slot.Events[3].wEndPoint, 5000);
    // The other events keep their types: only the added one is typed from
    // its reflectance.
    EXPECT_EQ(t.slot.Events[0].byType, 0);
    EXPECT_EQ(t.slot.Events[2].byType, 0);
}

TEST(AddEvent, RefusalsRetypeNothing) {
    struct Case {
        const char* what;
        int marker;
        std::function<void(EditTrace&)> setup;
    } cases[] = {
        {"200 events", 2000,
         [](EditTrace& t) {
             for (int i = 3; i < TRACE_MAX_EVENTS; ++i)
                 t.slot.Events[i] = Event(4100 + i, 4100 + i, 4100 + i);
             t.slot.nEventCount = TRACE_MAX_EVENTS;
         }},
        {"level of 100 dB", 2000, [](EditTrace& t) { t.s[2000] = 100.0; }},
        {"long pulse, not above the tail", 4500,
         [](EditTrace& t) { t.slot.Params.byPulseWidth = 4; }},
        {"an event starts at the marker", 3000, [](EditTrace&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditTrace t;
        c.setup(t);
        const int count = t.slot.nEventCount;
        const TraceSlot before = t.slot;
        EXPECT_EQ(t.Add(c.marker), EditResult::Refused);
        EXPECT_EQ(t.slot.nEventCount, count);
        // Nothing was edited: every type stays as loaded, listed and saved.
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(t.slot.Events[k].byType, before.Events[k].byType) << k;
            EXPECT_EQ(t.slot.Events[k].byOrigType, before.Events[k].byOrigType) << k;
        }
    }
}

TEST(AddEvent, NoShownMarkerChangesNothing) {
    EditTrace t;
    MarkerInput mk;
    mk.nActive = 0;
    mk.nIndex[0] = 2000;
    EXPECT_EQ(eventedit::AddEventAtMarker(t.an, t.m1, t.m2, mk), EditResult::NoMarker);
    EXPECT_EQ(eventedit::DeleteEventAtMarker(t.an, t.m1, t.m2, mk), EditResult::NoMarker);
    EXPECT_EQ(t.slot.nEventCount, 3);
    EXPECT_EQ(t.slot.Events[0].byType, 0);
}

TEST(DeleteEvent, NearestShownEventAndItsFollowerRefitted) {
    EditTrace t;
    // Exactly at an event's start.
    ASSERT_EQ(t.Delete(1000), EditResult::Done);
    ASSERT_EQ(t.slot.nEventCount, 2);
    EXPECT_EQ(t.slot.Events[0].wPoint, 3000);
    EXPECT_EQ(t.slot.Events[0].nIndex, 0);
    // The new first event: section = its start; slope from where the
    // deleted event ended, not across its step.
    EXPECT_EQ(t.slot.Events[0].fSection, 3000.0f);
    EXPECT_NEAR(t.slot.Events[0].fSlope, t.an.FitLineSlope(1010, 3000, 150, false), 1e-6);
    EXPECT_NEAR(t.slot.Events[0].fSlope, 0.2, 0.005);

    // A tie between two: the later one goes.
    EditTrace tie;
    ASSERT_EQ(tie.Delete(2000), EditResult::Done);
    EXPECT_EQ(tie.slot.Events[0].wPoint, 1000);
    EXPECT_EQ(tie.slot.Events[1].wPoint, 4000);
    EXPECT_EQ(tie.slot.Events[1].fSection, 3000.0f);

    // No shown event: nothing to delete.
    EditTrace none;
    none.slot.nShownEventCount = 0;
    EXPECT_EQ(none.Delete(2000), EditResult::Refused);
    EXPECT_EQ(none.slot.nEventCount, 3);
}

TEST(DeleteEvent, SecondDeleteRemovesWhatTheUserSees) {
    EditTrace t;
    // A hidden event at 2500 between the shown ones.
    t.slot.Events[3] = t.slot.Events[2];
    t.slot.Events[2] = t.slot.Events[1];
    t.slot.Events[1] = Event(2500, 2510, 2500);
    t.slot.Events[1].bShown = 0;
    t.slot.nEventCount = 4;
    for (int i = 0; i < 4; ++i) t.slot.Events[i].nIndex = i;
    eventpass::RebuildShownEvents(t.slot);
    ASSERT_EQ(t.slot.nShownEventCount, 3);

    ASSERT_EQ(t.Delete(1000), EditResult::Done);
    // Shown now: 3000 and 4000 (2500 stays hidden).
    ASSERT_EQ(t.slot.nShownEventCount, 2);
    EXPECT_EQ(t.slot.ShownEvents[0].wPoint, 3000);
    EXPECT_EQ(t.slot.ShownEvents[0].nIndex, 1);

    ASSERT_EQ(t.Delete(2600), EditResult::Done);
    ASSERT_EQ(t.slot.nEventCount, 2);
    EXPECT_EQ(t.slot.Events[0].wPoint, 2500);  // the hidden one is still there
    EXPECT_EQ(t.slot.Events[1].wPoint, 4000);
}

TEST(EventEdit, OlderFormatTraceComesBackUnchanged) {
    EditTrace t;
    t.slot.Params.bNewFormat = 0;
    t.slot.Params.nSampleStep = 2;
    t.slot.fSamplingRate *= 0.5f;  // keeps one metre per stored sample
    const std::vector<double> before = t.s;
    t.m2 = 1234;
    MarkerInput mk = t.At(2000);
    eventedit::AddEventAtMarker(t.an, t.m1, t.m2, mk);
    EXPECT_EQ(t.s, before);
    EXPECT_EQ(t.slot.nPointCount, 5000);
    EXPECT_EQ(t.slot.Params.nSampleStep, 2);
    EXPECT_EQ(t.m1, 2000);
    EXPECT_EQ(t.m2, 1234);
    // The new event stands on the marker's own sample, where its distance
    // is (to the 100 ps a save counts its time in), and the others keep
    // theirs.
    EXPECT_EQ(t.slot.Events[1].wPoint, 2000);
    EXPECT_NEAR(t.slot.Events[1].dDistance, 2000.0, 0.0205);
    EXPECT_EQ(t.slot.Events[0].wPoint, 1000);
    EXPECT_EQ(t.slot.Events[2].wPoint, 3000);
    EXPECT_GT(t.slot.Events[1].wEndPoint, 2000);
    EXPECT_EQ(t.slot.Events[0].wEndPoint, 1010);
    EXPECT_EQ(t.slot.Events[2].wEndPoint, 3010);
    EXPECT_EQ(t.slot.Events[3].wEndPoint, 4005);  // an odd end kept exactly
    EXPECT_EQ(t.slot.Events[2].fSection, 1000.0f);
    EXPECT_EQ(t.slot.OrigEvents[2].wEndPoint, 4005);

    eventedit::DeleteEventAtMarker(t.an, t.m1, t.m2, mk);
    EXPECT_EQ(t.s, before);
    EXPECT_EQ(t.slot.nPointCount, 5000);
    EXPECT_EQ(t.m2, 1234);
    // The event at the marker went; the others stand where they stood.
    ASSERT_EQ(t.slot.nEventCount, 3);
    const int points[] = {1000, 3000, 4000}, ends[] = {1010, 3010, 4005};
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(t.slot.Events[j].wPoint, points[j]);
        EXPECT_EQ(t.slot.Events[j].wEndPoint, ends[j]);
    }
    EXPECT_EQ(t.slot.Events[1].fSection, 2000.0f);
}

namespace {

// Another maker's file at 1550 nm, 5.1 m per sample: 0.2 dB/km of fibre from
// 30 dB with a little ripple, a connector at 300 whose reflection (4 dB for
// six samples, then dying away) ends at 330 as its end-of-event marker says,
// a splice of 0.2 dB at 450, one of 0.3 dB at 560 and the fibre's end at
// 1600 in a 2 dB floor. Both sections behind the connector are shorter than
// a fit spreads its points over, so a fit from the connector's start takes
// in the reflection.
class MakerEdit : public ::testing::Test {
protected:
    static constexpr double kMetres = 149.896229229 / (1.468 * 20.0);  // per sample
    static constexpr int kConnector = 300, kConnectorEnd = 330;

    static double Db(int i) {
        if (i >= 1605) return 2.0 + 0.05 * (i % 3);
        double v = 30.0 - 0.0002 * i * kMetres + 0.004 * ((i * 7) % 5 - 2);
        if (i >= kConnector) v -= 0.5;
        if (i >= 450) v -= 0.2;
        if (i >= 560) v -= 0.3;
        if (i >= kConnector && i < kConnector + 6) v += 4.0;
        if (i >= kConnector + 6 && i < kConnectorEnd) v += 4.0 * std::exp(-(i - 305) / 3.0);
        if (i >= 1600) v += 5.0;
        return v;
    }

    void SetUp() override {
        for (TraceSlot& slot : theApp.m_TraceSlot) slot = TraceSlot();
        InitTraceSlotsForView();
        LaunchCableSor f;
        f.userOffset = 0;
        f.events = {{"1F9999", kConnector * 250, 500, -40000},
                    {"0F9999", 450 * 250, 200, 0},
                    {"0F9999", 560 * 250, 300, 0},
                    {"1E9999", 1600 * 250, 0, -20000}};
        f.storedLevels = makerfile::Stored(2000, Db);
        // The splice at 450 has a marker one sample past the next event's
        // start, which does not end it.
        const auto bytes = makerfile::WithEndMarkers(f.Bytes(), {kConnectorEnd * 250, 561 * 250});
        ASSERT_TRUE(makerfile::ReadInto(reader, kSlot, folder, "maker.sor", bytes));
        EXPECT_EQ(Slot().Events[0].wEndPoint, kConnectorEnd);
        EXPECT_EQ(Slot().Events[1].wEndPoint, 450);  // at its start
        EXPECT_EQ(Slot().Events[2].wEndPoint, 560);  // no marker: at its start
        ASSERT_LT(an.FiberStart(), kConnector);
    }
    void TearDown() override { theApp.m_byCurSlot = 0; }

    TraceSlot& Slot() { return theApp.m_TraceSlot[kSlot]; }
    EditResult Edit(bool add, int i) {
        MarkerInput mk;
        mk.nActive = 0;
        mk.bShown[0] = true;
        mk.nIndex[0] = i;
        m1 = i;
        return add ? eventedit::AddEventAtMarker(an, m1, m2, mk)
                   : eventedit::DeleteEventAtMarker(an, m1, m2, mk);
    }

    // The least-squares slope of the samples from a to b, in dB/km (positive
    // for a falling trace).
    static double FittedSlope(int a, int b) {
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        const int n = b - a + 1;
        for (int i = a; i <= b; ++i) {
            const double x = i * kMetres / 1000.0, y = g_TraceSamples[kSlot][i];
            sx += x;
            sy += y;
            sxx += x * x;
            sxy += x * y;
        }
        return -(n * sxy - sx * sy) / (n * sxx - sx * sx);
    }

    static constexpr int kSlot = 2;
    TempProgramFolder folder;
    CSorFile reader;
    CTraceAnalysis an{theApp.m_TraceSlot[kSlot], g_TraceSamples[kSlot], kSlot};
    int m1 = -1, m2 = -1;
};

}  // namespace

// An event added behind the connector fits its section's slope from where
// the file ends the connector's event, not across its reflection.
TEST_F(MakerEdit, AnEventAddedBehindAReflectionFitsFromTheFilesEventEnd) {
    ASSERT_EQ(Edit(true, 420), EditResult::Done);
    const TraceEvent& added = Slot().Events[1];
    ASSERT_EQ(added.wPoint, 420);
    EXPECT_NEAR(added.fSlope, FittedSlope(kConnectorEnd, 420), 0.15);
    EXPECT_NEAR(added.fSlope, 0.2, 0.15);
}

// Deleting the splice behind the connector refits the next splice's slope
// over the fibre behind the deleted splice: its step stays in the trace, and
// a line across it falls 0.46 dB/km where the fibre falls 0.2.
TEST_F(MakerEdit, DeletingTheEventBeforeAnotherRefitsBehindIt) {
    ASSERT_EQ(Edit(false, 450), EditResult::Done);
    const TraceEvent& next = Slot().Events[1];
    ASSERT_EQ(next.wPoint, 560);
    EXPECT_NEAR(next.fSlope, FittedSlope(450, 560), 0.15);
    EXPECT_NEAR(next.fSlope, 0.2, 0.15);
}

// Deleting the connector, the first event, refits the next slope from where
// the file ends the connector's event, not from the fibre start across its
// reflection; where too little is left between that end and the next event
// to fit, the slope is the fibre's standard one at the trace's wavelength
// (0.18 dB/km at 1550 nm).
TEST_F(MakerEdit, DeletingTheFirstEventRefitsFromItsEnd) {
    ASSERT_EQ(Edit(false, kConnector), EditResult::Done);
    const TraceEvent& next = Slot().Events[0];
    ASSERT_EQ(next.wPoint, 450);
    EXPECT_NEAR(next.fSlope, FittedSlope(kConnectorEnd, 450), 0.15);
    EXPECT_NEAR(next.fSlope, 0.2, 0.15);

    SetUp();
    Slot().Events[0].wEndPoint = 447;
    ASSERT_EQ(Edit(false, kConnector), EditResult::Done);
    ASSERT_EQ(Slot().Events[0].wPoint, 450);
    EXPECT_FLOAT_EQ(Slot().Events[0].fSlope, 0.18f);
}

namespace {

// Another maker's file whose first event is a connector: 0.5 dB, a
// reflection of 4 dB for six samples dying away over `tail` samples, the
// next event (a splice of 0.2 dB) `next` samples behind its start, a splice
// of 0.3 dB `gap` samples further on and the fibre's end 200 samples before
// the trace's; fibre with a little ripple behind a launch reflection.
struct TailCase {
    const char* what;
    uint32_t spacing;  // 10^-14 s a sample: 2,500,000 is 5.1 m, 100,000 0.2 m
    int points;
    uint16_t tenthsNm;
    double fibre;      // dB/km
    bool launchCable;  // the file's zero at the connector
    int connector, tail, next, gap;
    int endMarker;  // samples from the connector to its end-of-event marker; 0: none
    // Samples of the reflection's top cut flat by a saturated receiver, 6 dB
    // up, its tail behind the top; 0: a peak of six samples 4 dB up.
    int saturated = 0;
};

const TailCase kTailCases[] = {
    {"0.2 m a sample, the next event 5 m on, inside the tail", 100000, 8000, 15500, 0.2, false,
     2000, 60, 25, 3000, 0},
    {"0.2 m a sample, inside the tail, the file's end marker before it", 100000, 8000, 15500, 0.2,
     false, 2000, 60, 25, 3000, 20},
    {"5.1 m a sample, inside the tail", 2500000, 2000, 15500, 0.2, false, 300, 25, 4, 300, 0},
    {"5.1 m a sample, behind the tail, no end marker", 2500000, 2000, 15500, 0.2, false, 300, 25,
     150, 300, 0},
    {"1310 nm behind a launch cable, inside the tail", 2500000, 2000, 13100, 0.33, true, 99, 25, 10,
     400, 0},
    {"behind a launch cable, behind the tail, the file's end marker there", 2500000, 2000, 15500,
     0.2, true, 99, 25, 120, 400, 25},
    {"0.2 m a sample, a saturated top of 6 m, no end marker", 100000, 8000, 15500, 0.2, false, 2000,
     90, 400, 3000, 0, 30},
};

struct TailTrace {
    const TailCase& c;

    double Metres() const { return 299792458.0 * c.spacing * 1e-14 / 1.468; }
    int End() const { return c.points - 200; }
    double Db(int i) const {
        if (i >= End() + 5) return 2.0 + 0.05 * (i % 3);
        double v = 30.0 - c.fibre * i * Metres() / 1000.0 + 0.004 * ((i * 7) % 5 - 2);
        v += 9.0 * std::exp(-i / 9.0);
        const int k = i - c.connector;
        if (k >= 0) v -= 0.5;
        if (c.saturated > 0) {
            if (k >= 0 && k < c.saturated) v = 36.0;
            if (k >= c.saturated && k < c.tail)
                v += 6.0 * std::exp(-(k - c.saturated) / ((c.tail - c.saturated) / 8.0));
        } else {
            if (k >= 0 && k < 6) v += 4.0;
            if (k >= 6 && k < c.tail) v += 4.0 * std::exp(-(k - 5) / (c.tail / 8.0));
        }
        if (k >= c.next) v -= 0.2;
        if (k >= c.next + c.gap) v -= 0.3;
        if (i >= End()) v += 5.0;
        return v;
    }
    std::vector<uint8_t> Bytes() const {
        LaunchCableSor f;
        f.spacing = c.spacing;
        f.points = static_cast<uint32_t>(c.points);
        const uint32_t perSample = c.spacing / 10000;  // 100 ps
        f.userOffset = c.launchCable ? static_cast<int32_t>(c.connector * perSample) : 0;
        const auto time = [&](int sample) {
            return static_cast<uint32_t>(sample * static_cast<int>(perSample) - f.userOffset);
        };
        const int connector = c.connector;
        f.events = {{"1F9999", time(connector), 500, -40000},
                    {"0F9999", time(connector + c.next), 200, 0},
                    {"0F9999", time(connector + c.next + c.gap), 300, 0},
                    {"1E9999", time(End()), 0, -20000}};
        f.storedLevels = makerfile::Stored(c.points, [this](int i) { return Db(i); });
        std::vector<uint8_t> bytes = f.Bytes();
        if (c.endMarker > 0)
            bytes = makerfile::WithEndMarkers(
                bytes, {static_cast<int32_t>(time(connector + c.endMarker))});
        return makerfile::WithWavelength(bytes, c.tenthsNm);
    }
    // The least-squares slope of the stored samples a..b in dB/km.
    static double Slope(const double* s, int a, int b, double metres) {
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        const int n = b - a + 1;
        for (int i = a; i <= b; ++i) {
            const double x = i * metres / 1000.0;
            sx += x;
            sy += s[i];
            sxx += x * x;
            sxy += x * s[i];
        }
        return -(n * sxy - sx * sy) / (n * sxx - sx * sx);
    }
};

}  // namespace

// Deleting a connector that is the first event refits the next event's slope
// over the fibre behind the connector's reflection, never over its tail;
// where the next event lies inside the tail (or so close behind it that no
// fit is sound) it takes the standard slope of the wavelength. Either is
// within 0.15 dB/km of the fibre's own slope behind the tail.
TEST(DeleteEvent, TheFirstEventsNextSlopeIsTheFibresBehindItsReflection) {
    TempProgramFolder folder;
    CSorFile reader;
    constexpr int kSlot = 3;
    for (const TailCase& c : kTailCases) {
        SCOPED_TRACE(c.what);
        for (TraceSlot& slot : theApp.m_TraceSlot) slot = TraceSlot();
        InitTraceSlotsForView();
        const TailTrace trace{c};
        ASSERT_TRUE(makerfile::ReadInto(reader, kSlot, folder, "tail.sor", trace.Bytes()));
        TraceSlot& slot = theApp.m_TraceSlot[kSlot];
        ASSERT_EQ(slot.nEventCount, 4);
        ASSERT_EQ(slot.Events[0].wPoint, c.connector);
        ASSERT_EQ(slot.Events[1].wPoint, c.connector + c.next);
        CTraceAnalysis an(slot, g_TraceSamples[kSlot], kSlot);
        ASSERT_LT(an.FiberStart(), c.connector);

        int m1 = c.connector, m2 = -1;
        MarkerInput mk;
        mk.nActive = 0;
        mk.bShown[0] = true;
        mk.nIndex[0] = c.connector;
        ASSERT_EQ(eventedit::DeleteEventAtMarker(an, m1, m2, mk), EditResult::Done);
        ASSERT_EQ(slot.Events[0].wPoint, c.connector + c.next);

        // The fibre behind the tail: before the next event where it lies
        // well behind the tail, else behind the next event.
        const int settled = c.connector + c.tail + 5;
        const int next = c.connector + c.next;
        const double fibre =
            next > settled + 40
                ? TailTrace::Slope(g_TraceSamples[kSlot], settled, next - 1, trace.Metres())
                : TailTrace::Slope(g_TraceSamples[kSlot], std::max(settled, next + 5),
                                   next + c.gap - 1, trace.Metres());
        EXPECT_NEAR(fibre, c.fibre, 0.02);
        EXPECT_NEAR(slot.Events[0].fSlope, fibre, 0.15);
    }
    theApp.m_byCurSlot = 0;
}

// An event added behind a connector (right behind its tail, well behind it,
// and behind an event the file puts inside the tail) has the slope of the
// fibre behind the connector's reflection, or the standard slope where too
// little of it lies in front of the marker: never a slope fitted over the
// tail.
TEST(AddEvent, TheNewSectionsSlopeIsTheFibresBehindTheReflectionInFront) {
    TempProgramFolder folder;
    CSorFile reader;
    constexpr int kSlot = 3;
    for (const TailCase& c : kTailCases) {
        const TailTrace trace{c};
        const int settled = c.connector + c.tail + 5;
        const int next = c.connector + c.next;
        const int after = next + c.gap;  // the splice behind the next event
        for (const int at : {settled + 10, settled + 200, (std::max(settled, next) + after) / 2}) {
            SCOPED_TRACE(std::string(c.what) + ", the event at " + std::to_string(at));
            if (at + 15 >= after || (at >= next - 10 && at <= next + 10)) continue;
            for (TraceSlot& slot : theApp.m_TraceSlot) slot = TraceSlot();
            InitTraceSlotsForView();
            ASSERT_TRUE(makerfile::ReadInto(reader, kSlot, folder, "tail.sor", trace.Bytes()));
            TraceSlot& slot = theApp.m_TraceSlot[kSlot];
            CTraceAnalysis an(slot, g_TraceSamples[kSlot], kSlot);
            int m1 = at, m2 = -1;
            MarkerInput mk;
            mk.nActive = 0;
            mk.bShown[0] = true;
            mk.nIndex[0] = at;
            ASSERT_EQ(eventedit::AddEventAtMarker(an, m1, m2, mk), EditResult::Done);
            const TraceEvent* added = nullptr;
            for (int e = 0; e < slot.nEventCount; ++e)
                if (slot.Events[e].wPoint == at) added = &slot.Events[e];
            ASSERT_NE(added, nullptr);
            // The fibre in front of the event, behind the tail and the event
            // before it; where that is short, the fibre's slope.
            const int from = at > next ? std::max(settled, next + 5) : settled;
            const double fibre = at - from >= 40 ? TailTrace::Slope(g_TraceSamples[kSlot], from,
                                                                    at - 1, trace.Metres())
                                                 : c.fibre;
            EXPECT_NEAR(added->fSlope, fibre, 0.15);
        }
    }
    theApp.m_byCurSlot = 0;
}

// An event added anywhere from a connector's top to behind its tail leaves
// the section behind it (to the next event) with the fibre's slope, or the
// standard slope where too little fibre behind the tail lies there, and so
// does its own section: never a slope fitted from the new event's end over
// the tail, the top or a few samples (933 dB/km and more once).
TEST(AddEvent, OnAReflectionBothSectionsKeepTheFibresSlope) {
    TempProgramFolder folder;
    CSorFile reader;
    constexpr int kSlot = 3;
    for (const TailCase& c : kTailCases) {
        const TailTrace trace{c};
        const double standard = c.tenthsNm == 13100 ? 0.32 : 0.18;
        for (TraceSlot& slot : theApp.m_TraceSlot) slot = TraceSlot();
        InitTraceSlotsForView();
        ASSERT_TRUE(makerfile::ReadInto(reader, kSlot, folder, "tail.sor", trace.Bytes()));
        const TraceSlot loaded = theApp.m_TraceSlot[kSlot];
        const std::vector<double> samples(g_TraceSamples[kSlot],
                                          g_TraceSamples[kSlot] + TRACE_MAX_SAMPLES);
        for (int at = c.connector + 1; at <= c.connector + c.tail + 20; ++at) {
            SCOPED_TRACE(std::string(c.what) + ", the event at " + std::to_string(at));
            TraceSlot& slot = theApp.m_TraceSlot[kSlot];
            slot = loaded;
            std::copy(samples.begin(), samples.end(), g_TraceSamples[kSlot]);
            CTraceAnalysis an(slot, g_TraceSamples[kSlot], kSlot);
            int m1 = at, m2 = -1;
            MarkerInput mk;
            mk.nActive = 0;
            mk.bShown[0] = true;
            mk.nIndex[0] = at;
            if (eventedit::AddEventAtMarker(an, m1, m2, mk) != EditResult::Done) continue;
            int added = 0;
            while (slot.Events[added].wPoint != at) ++added;
            ASSERT_LT(added + 1, slot.nEventCount);
            for (const int k : {added, added + 1}) {
                const float s = slot.Events[k].fSlope;
                EXPECT_TRUE(std::fabs(s - c.fibre) <= 0.15 || std::fabs(s - standard) < 1e-4)
                    << (k == added ? "its own slope " : "the next slope ") << s;
            }
        }
    }
    theApp.m_byCurSlot = 0;
}

// Deleting an event behind a connector, or the connector itself when an
// event lies in front of it, refits the next section behind the connector's
// reflection (the reflection stays in the trace), or gives it the standard
// slope where too little fibre is left: within 0.15 dB/km of a least-squares
// reading of the trace over the section behind the tail.
TEST(DeleteEvent, AMiddleEventsNextSlopeIsFittedBehindTheReflectionInFront) {
    TempProgramFolder folder;
    CSorFile reader;
    constexpr int kSlot = 3;
    const auto placeMarker = [](int at) {
        MarkerInput mk;
        mk.nActive = 0;
        mk.bShown[0] = true;
        mk.nIndex[0] = at;
        return mk;
    };
    for (const TailCase& c : kTailCases) {
        const TailTrace trace{c};
        const int settled = c.connector + c.tail + 5;
        const int next = c.connector + c.next;
        for (const bool connector : {false, true}) {
            SCOPED_TRACE(std::string(c.what) +
                         (connector ? ", the connector" : ", the next event"));
            for (TraceSlot& slot : theApp.m_TraceSlot) slot = TraceSlot();
            InitTraceSlotsForView();
            ASSERT_TRUE(makerfile::ReadInto(reader, kSlot, folder, "tail.sor", trace.Bytes()));
            TraceSlot& slot = theApp.m_TraceSlot[kSlot];
            CTraceAnalysis an(slot, g_TraceSamples[kSlot], kSlot);
            int m1 = -1, m2 = -1;
            const int before = c.connector / 2;
            if (connector) {
                m1 = before;
                MessageLog messages;
                const EditResult added =
                    eventedit::AddEventAtMarker(an, m1, m2, placeMarker(before));
                // Behind a launch cable the connector stands at the file's
                // zero: no event may go in front of it.
                if (c.launchCable) {
                    EXPECT_EQ(added, EditResult::Refused);
                    EXPECT_EQ(messages.Count(), 1u);
                    continue;
                }
                ASSERT_EQ(added, EditResult::Done);
            }
            const int at = connector ? c.connector : next;
            m1 = at;
            ASSERT_EQ(eventedit::DeleteEventAtMarker(an, m1, m2, placeMarker(at)),
                      EditResult::Done);
            ASSERT_EQ(slot.Events[0].wPoint, connector ? before : c.connector);
            const TraceEvent& ev = slot.Events[1];
            ASSERT_EQ(ev.wPoint, connector ? next : next + c.gap);
            const double fibre = ev.wPoint - settled >= 40
                                     ? TailTrace::Slope(g_TraceSamples[kSlot], settled,
                                                        ev.wPoint - 1, trace.Metres())
                                     : c.fibre;
            EXPECT_NEAR(ev.fSlope, fibre, 0.15);
        }
    }
    theApp.m_byCurSlot = 0;
}
