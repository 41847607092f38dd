// Delete Event takes an event out of the table, not its step out of the
// trace: after a Delete in mid-fibre every level an edit reads is the
// trace's. An event added behind a deleted connector or splice lists the
// loss in front of it with that event's step summed, one added in front of
// it the loss in front of it as before (the base line stays where the trace
// puts it), and every slope saved for a section that reaches over the
// deleted step is the fibre's own or the standard one, never a line across
// the step. On the family's file at 0.05 m a sample with a launch connector
// in front of a splice (its fibre start behind the connector's tail, or in
// front of the connector), on the long-haul file whose marked end is a
// connector with fibre behind it, and on another maker's file at 0.32 m a
// sample whose launch connector 150 m out leaves a slow tail.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "events/eventedit.h"
#include "events/longhaul.h"
#include "events/madetrace.h"
#include "events/makerfile.h"
#include "events/openedtrace.h"
#include "events/shortpulse.h"

using eventedit::EditResult;
using namespace madetrace;

namespace {

// 1313 nm at 0.32 m a sample with the noise of real files of that spacing
// (0.045 dB, 0.85 from sample to sample, 0.4 three apart), fibre of 0.32
// dB/km: a 0.65 dB connector 150 m out whose tail dies away as real launch
// connectors' do, a 0.1 dB splice 2.3 km out and the fibre's open end at
// 3.3 km.
MadeTrace LaunchConnectorTrace() {
    MadeTrace t{"another maker's file, 0.32 m a sample",
                160000,
                11600,
                13100,
                0.32,
                0.045,
                0.05,
                53,
                1.0,
                12.0,
                0,
                {}};
    t.lag1 = 0.85;
    t.lag3 = 0.40;
    const double m = MadeFile{t}.Metres();
    const auto at = [m](double metres) { return static_cast<int>(std::lround(metres / m)); };
    MadeEvent connector{at(150.0), 0.65, 5.0};
    connector.decays = MeasuredLaunchTail(m);
    t.events = {connector, {at(2300.0), 0.1}, {at(3300.0), 0.0, 22.0, 20}};
    return t;
}

// The family's file of the 0.05 m trace from a model that keeps the fibre
// start its file gives (in front of the launch connector).
std::vector<uint8_t> FineSpliceKeepingItsStart() {
    return longhaul::FamilyFileOf(
        shortpulse::kFineSplice, 10, 20,
        {{1200, 1300, "1F9999", 1, 450, -47000},
         {shortpulse::kFineSpliceAt, shortpulse::kFineSpliceAt + 20, "0F9999", 2, 120, 0},
         {24000, 24140, "1E9999", 3, 0, -14000}},
        "SK7710");
}

struct Case {
    std::string what;
    MadeTrace trace;
    std::vector<uint8_t> file;
    int deleted;               // the sample of the event deleted
    std::vector<double> adds;  // metres from the trace's start an event is then added at
};

std::vector<Case> Cases() {
    using namespace shortpulse;
    const MadeTrace launch = LaunchConnectorTrace();
    const std::vector<uint8_t> launchFile =
        makerfile::WithWavelength(MadeFile{launch}.Sor().Bytes(), launch.tenthsNm);
    const double lh = MadeFile{longhaul::kLongHaul}.Metres();
    const int end = longhaul::kLongHaulEnd;
    return {
        {"the family's 0.05 m file, the splice deleted",
         kFineSplice,
         FineSpliceFile(),
         kFineSpliceAt,
         {350.0, 630.0, 916.0, 1100.0}},
        {"the family's 0.05 m file, the launch connector deleted",
         kFineSplice,
         FineSpliceFile(),
         1200,
         {350.0, 630.0, 916.0}},
        {"the 0.05 m file read from in front of the launch connector, the splice deleted",
         kFineSplice,
         FineSpliceKeepingItsStart(),
         kFineSpliceAt,
         {100.0, 350.0, 916.0}},
        {"the 0.05 m file read from in front of the launch connector, the connector deleted",
         kFineSplice,
         FineSpliceKeepingItsStart(),
         1200,
         {100.0, 350.0, 916.0}},
        {"the long-haul file, the connector marked as its end deleted",
         longhaul::kLongHaul,
         longhaul::FamilyFile(),
         end,
         {(end + 32) * lh, (end + 150) * lh, (end + 550) * lh}},
        {"the long-haul file listing an event behind its end, that end deleted",
         longhaul::kLongHaul,
         longhaul::FamilyFile("RM6100", true),
         end,
         {(end + 32) * lh, (end + 150) * lh}},
        {"another maker's file, its launch connector 150 m out deleted",
         launch,
         launchFile,
         launch.events[0].at,
         {320.0, 650.0, 1400.0, 2950.0}},
        {"another maker's file, its splice deleted",
         launch,
         launchFile,
         launch.events[1].at,
         {1200.0, 2950.0}},
    };
}

// The least-squares slope of the fibre of trace c from sample a to sample
// to, in dB/km: its stored levels with the step of every event between put
// back, so the fibre's line runs on across them, less the samples on a
// reflection or its tail.
double FibreSlope(const MadeTrace& c, const std::vector<double>& stored, int a, int to) {
    const MadeFile f{c};
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int i = a; i < to; ++i) {
        if (f.OnReflection(i)) continue;
        double y = stored[static_cast<size_t>(i)];
        for (const MadeEvent& e : c.events)
            if (e.at > a && e.at <= i) y += e.loss;
        n += 1;
        sx += i;
        sy += y;
        sxx += double(i) * i;
        sxy += i * y;
    }
    if (n < 3) return NAN;
    return -(n * sxy - sx * sy) / (n * sxx - sx * sx) / f.Metres() * 1000.0;
}

// A slope saved for the section from sample a to sample to: within 0.15
// dB/km of the fibre's own there, or the wavelength's standard slope.
::testing::AssertionResult OnFibre(double slope, const MadeTrace& c,
                                   const std::vector<double>& stored, int a, int to) {
    const double standard = c.tenthsNm < 14300 ? 0.32 : 0.18;
    const double fibre = FibreSlope(c, stored, a, to);
    if (std::fabs(slope - standard) < 0.0005 || std::fabs(slope - fibre) <= 0.15)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "a slope of " << slope << " dB/km over samples " << a
                                         << "-" << to << " where the fibre falls " << fibre;
}

class DeletedStep : public OpenedTraceTest {
protected:
    std::vector<double> Saved() {
        reader.BuildSorFile();
        return SavedSlopes(g_SorWriteBuffer);
    }
};

// The made event in front of sample at that the table still lists (the
// trace's start where none), and the one behind it.
int MadeBefore(const MadeTrace& c, int deleted, int at) {
    int before = 0;
    for (const MadeEvent& e : c.events)
        if (e.at < at && e.at != deleted) before = e.at;
    return before;
}
int MadeAfter(const MadeTrace& c, int deleted, int at) {
    for (const MadeEvent& e : c.events)
        if (e.at > at && e.at != deleted) return e.at;
    return c.events.back().at;
}

}  // namespace

// Delete Event at a connector or splice, then Add Event behind it or in
// front of it: the added event's Total Loss is the trace's within 0.1 dB,
// and the slopes the Delete and the Add save are the fibre's.
TEST_F(DeletedStep, LevelsAndSlopesAfterADeleteAreTheTraces) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        const MadeFile made{c.trace};
        const std::vector<double> stored = made.Stored();
        OpenBytes("deleted.sor", c.file);
        const int k = IndexAt(c.deleted);
        ASSERT_GE(k, 0);
        ASSERT_EQ(Edit(false, c.deleted), EditResult::Done);
        if (k < Slot().nEventCount) {
            const std::vector<double> saved = Saved();
            EXPECT_TRUE(OnFibre(saved[static_cast<size_t>(k)], c.trace, stored,
                                MadeBefore(c.trace, c.deleted, c.deleted),
                                MadeAfter(c.trace, c.deleted, c.deleted)))
                << "the section over the deleted event";
        }
        for (const double metres : c.adds) {
            const int at = static_cast<int>(std::lround(metres / made.Metres()));
            SCOPED_TRACE("an event added at " + std::to_string(metres) + " m, sample " +
                         std::to_string(at));
            Reopen();
            ASSERT_EQ(Edit(false, c.deleted), EditResult::Done);
            ASSERT_EQ(Edit(true, at), EditResult::Done);
            const int added = IndexAt(at);
            ASSERT_GE(added, 0);
            EXPECT_NEAR(Slot().Events[added].fTotalLoss, made.LossTo(at), 0.1) << "its Total Loss";
            const std::vector<double> saved = Saved();
            const int before = MadeBefore(c.trace, c.deleted, at);
            const int after = MadeAfter(c.trace, c.deleted, at);
            EXPECT_TRUE(OnFibre(saved[static_cast<size_t>(added)], c.trace, stored, before, at))
                << "its own section";
            if (added + 1 < Slot().nEventCount) {
                EXPECT_TRUE(
                    OnFibre(saved[static_cast<size_t>(added + 1)], c.trace, stored, at, after))
                    << "the next section";
            }
        }
    }
}

// An event added on a listed connector's fall cuts the connector's end back
// to it; Delete Event at the same marker gives the connector its end and loss
// back, also where a Delete took the event behind it out of the table first:
// the table is the one the first Delete left.
TEST_F(DeletedStep, AnAddUndoneAfterADeleteGivesTheTableBack) {
    using namespace shortpulse;
    OpenBytes("undone.sor", FineSpliceFile());
    ASSERT_EQ(Edit(false, kFineSpliceAt), EditResult::Done);
    const TraceSlot deleted = Slot();
    const int connector = IndexAt(1200);
    ASSERT_GE(connector, 0);
    for (const int at : {1207, 1220, 1260}) {
        SCOPED_TRACE("an event added at sample " + std::to_string(at));
        Slot() = deleted;
        ASSERT_EQ(Edit(true, at), EditResult::Done);
        ASSERT_EQ(Slot().Events[connector].wEndPoint, at);
        ASSERT_EQ(Edit(false, at), EditResult::Done);
        ASSERT_EQ(Slot().nEventCount, deleted.nEventCount);
        for (int k = 0; k < deleted.nEventCount; ++k) {
            EXPECT_EQ(Slot().Events[k].wEndPoint, deleted.Events[k].wEndPoint) << "event " << k;
            EXPECT_EQ(Slot().Events[k].fSpliceLoss, deleted.Events[k].fSpliceLoss) << "event " << k;
        }
    }
}
