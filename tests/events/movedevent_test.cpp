// An event deleted and added again a few samples off, as the user moves an
// event: at full view one pixel spans tens of samples, so the marker lands
// anywhere across the event (in front of its rise, on the rise's first
// sample, on its top, on its fall, a few samples behind its start). The
// event added there is that event: it stays on the marker's sample, its end
// lies behind the reflection's fall, a reflection is listed reflective, its
// Loss is the step the trace was made with and its Total Loss the loss in
// front of it. On made traces of other makers' files at fine and coarse
// samplings, with real files' noise and reflections of 2 to 40 samples
// (saturated tops included), and on the Terminal's curve, where every event
// is the user's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "events/eventedit.h"
#include "events/madetrace.h"
#include "events/makerfile.h"
#include "events/openedtrace.h"
#include "remote/terminalfixture.h"
#include "support/plotmouse.h"

using eventedit::EditResult;
using namespace madetrace;

namespace {

// 10^-14 s a sample for so many metres at the group index the made files
// carry.
uint32_t SpacingOf(double metres) {
    return static_cast<uint32_t>(std::lround(metres * 1.468 / 299792458.0 / 1e-14));
}

// A sampling and the shape of its reflections: the samples a reflection
// takes to rise to its top (0: at once), how long its top is, and whether
// it is cut flat; the noise as real files at that sampling have it.
struct Sampling {
    double metres;
    double noise, lag1, lag3;
    int rise, top;
    bool saturated;
};

// Where a reflection stands no more than `db` above the fibre behind it, as
// made: behind its top, its fall and the slow part of its tail.
int FallsTo(const MadeEvent& e, double db) {
    for (int t = 1;; ++t)
        if ((e.peak - e.slow) * std::exp(-t / 2.0) + e.slow * std::exp(-t / e.slowTau) < db)
            return e.at + e.top + t - 1;
}

// 1310 nm fibre of 0.34 dB/km behind a launch cable's connector 150 m out:
// a connector of 0.65 dB whose reflection stands 12 dB high and dies away
// slowly, a splice of 0.15 dB, a connector of 0.45 dB standing 6 dB high
// and the fibre's open end; 0.5, 1.2, 1.9 and 2.6 km out at fine samplings,
// five times as far at 5 m a sample. The file lists them, each
// reflection's end where it has come down.
MadeTrace Made(const Sampling& s, uint32_t seed) {
    MadeTrace c{"", SpacingOf(s.metres), 0, 13100, 0.34, s.noise, s.noise, seed, 1.0, 0.0, 0, {}};
    c.lag1 = s.lag1;
    c.lag3 = s.lag3;
    const double m = MadeFile{c}.Metres();
    c.launchSlowTau = std::max(1.0, 4.0 / m);
    const double scale = std::max(1.0, s.metres);
    const auto at = [&](double metres) {
        return static_cast<int>(std::lround(metres * scale / m));
    };
    const double tau = std::max(1.0, 3.0 / m);
    c.events = {{at(500.0), 0.3, 4.0, std::max(2, s.top / 3), 0.5, tau},
                {at(1000.0), 0.65, 12.0, s.top, 1.0, tau, s.saturated},
                {at(1700.0), 0.15},
                {at(2400.0), 0.45, 6.0, std::max(2, s.top / 3), 0.6, tau},
                {at(3100.0), 0.0, 5.0, 5}};
    // The file marks where each reflection has come down to the fibre.
    for (size_t k = 0; k + 1 < c.events.size(); ++k)
        if (c.events[k].Reflective())
            c.events[k].endMarker = FallsTo(c.events[k], 0.05) - c.events[k].at + 1;
    c.points = c.events.back().at + std::max(at(400.0), 200);
    return c;
}

// The levels as stored, each reflection rising over `rise` samples from its
// start to its top (as a real pulse does) in place of at once.
std::vector<double> StoredWithRises(const MadeFile& f, int rise) {
    std::vector<double> db = f.Levels();
    for (const MadeEvent& e : f.c.events) {
        if (!e.Reflective() || rise <= 0) continue;
        const double fibre = f.Fibre(e.at - 1);
        const double top = db[static_cast<size_t>(e.at + rise)];
        for (int k = 0; k < rise; ++k)
            db[static_cast<size_t>(e.at + k)] = fibre + (top - fibre) * (k + 1) / (rise + 1);
    }
    for (double& v : db) v = std::lround(v * 1000.0) / 1000.0;
    return db;
}

// The samples the marker lands on across event e: one in front of its rise,
// the rise's first sample, its top, its fall and 5 and 8 samples behind its
// start, where those still lie on its reflection (clearly above the fibre
// behind it), and the last sample of its fall still 0.3 dB above the fibre
// (where its slow part holds it up); across a splice's step, in front of
// it, on it and behind it.
std::vector<int> AcrossEvent(const MadeEvent& e, int rise) {
    if (!e.Reflective()) return {e.at - 1, e.at, e.at + 1, e.at + 2};
    std::vector<int> at = {e.at - 1, e.at};
    for (const int k : {e.at + rise, e.at + e.top + 1, e.at + 5, e.at + 8})
        if (k <= FallsTo(e, 0.5) && std::find(at.begin(), at.end(), k) == at.end()) at.push_back(k);
    const int late = FallsTo(e, 0.3) - 1;
    if (std::find(at.begin(), at.end(), late) == at.end()) at.push_back(late);
    return at;
}

class MovedEvent : public OpenedTraceTest {};

}  // namespace

TEST_F(MovedEvent, DeletedAndAddedAgainAcrossItsReflectionItIsThatEvent) {
    const Sampling samplings[] = {
        {0.08, 0.05, 0.85, 0.4, 6, 40, true},
        {0.16, 0.05, 0.88, 0.4, 3, 15, false},
        {0.51, 0.007, 0.97, 0.93, 2, 6, false},
        {5.08, 0.015, 0.5, 0.2, 0, 2, false},
    };
    for (const Sampling& s : samplings) {
        const MadeTrace c = Made(s, 7);
        const MadeFile file{c};
        LaunchCableSor sor = file.Sor();
        const std::vector<double> db = StoredWithRises(file, s.rise);
        sor.storedLevels = makerfile::Stored(c.points, [&](int i) { return db[i]; });
        OpenBytes("moved.sor", file.Bytes(sor));
        // Each event behind the launch cable's connector (the base line
        // is read in front of that one), the fibre's end left listed.
        for (size_t k = 1; k + 1 < c.events.size(); ++k) {
            const MadeEvent& e = c.events[k];
            for (const int at : AcrossEvent(e, s.rise)) {
                SCOPED_TRACE(std::to_string(s.metres) + " m a sample, the event at " +
                             std::to_string(e.at) + " deleted, added at " + std::to_string(at));
                Reopen();
                ASSERT_EQ(Edit(false, e.at), EditResult::Done);
                ASSERT_EQ(Edit(true, at), EditResult::Done);
                const int i = IndexAt(at);
                ASSERT_GE(i, 0) << "not on the marker's sample";
                const TraceEvent& ev = Slot().Events[i];
                EXPECT_EQ(ev.bUserAdded, 1);
                EXPECT_NEAR(ev.fSpliceLoss, e.loss, 0.1) << "its Loss";
                EXPECT_NEAR(ev.fTotalLoss, file.LossTo(e.at), 0.1) << "its Total Loss";
                if (e.Reflective()) {
                    EXPECT_EQ(ev.byType, 1) << "not reflective";
                    EXPECT_GT(ev.wEndPoint, FallsTo(e, 0.5)) << "its end on the reflection";
                } else {
                    EXPECT_GE(ev.wEndPoint, at);
                }
            }
        }
    }
}

// An event added on the fibre a few samples in front of another (the marker
// lands just short of it) has no step of its own: its Loss reads none of the
// next event's reflection or step, nor the fall of the fibre's end (listed,
// or taken away by a Delete), which is no loss; on the end's own reflection
// neither. Its Total Loss is the loss in front of it.
TEST_F(MovedEvent, InFrontOfAnEventOrOnTheFibresEndItsLossIsNoneOfTheirs) {
    const Sampling samplings[] = {
        {0.08, 0.05, 0.85, 0.4, 6, 40, true},
        {0.51, 0.007, 0.97, 0.93, 2, 6, false},
        {5.08, 0.015, 0.5, 0.2, 0, 2, false},
    };
    for (const Sampling& s : samplings) {
        const MadeTrace c = Made(s, 7);
        const MadeFile file{c};
        LaunchCableSor sor = file.Sor();
        const std::vector<double> db = StoredWithRises(file, s.rise);
        sor.storedLevels = makerfile::Stored(c.points, [&](int i) { return db[i]; });
        OpenBytes("moved.sor", file.Bytes(sor));
        const int connector = c.events[1].at, end = c.events.back().at;
        // 40 m in front of the connector: plain fibre, at 5 m a sample too.
        const int before = connector - static_cast<int>(std::lround(40.0 / file.Metres()));
        struct Case {
            int deleted;  // -1: none
            int at;
            bool onFibre;  // in front of the fibre's end: the Total Loss is the fibre's there
        };
        const Case cases[] = {
            {-1, connector - 30, true}, {-1, connector - 8, true}, {-1, end - 30, true},
            {-1, end - 8, true},        {end, end - 8, true},      {end, end + 3, false},
            {end, end + 8, false},      {connector, before, true},
        };
        for (const Case& k : cases) {
            SCOPED_TRACE(
                std::to_string(s.metres) + " m a sample, " +
                (k.deleted >= 0 ? "the event at " + std::to_string(k.deleted) + " deleted, " : "") +
                "added at " + std::to_string(k.at));
            Reopen();
            if (k.deleted >= 0) {
                ASSERT_EQ(Edit(false, k.deleted), EditResult::Done);
            }
            ASSERT_EQ(Edit(true, k.at), EditResult::Done);
            const int i = IndexAt(k.at);
            ASSERT_GE(i, 0);
            const TraceEvent& ev = Slot().Events[i];
            EXPECT_NEAR(ev.fSpliceLoss, 0.0, 0.1) << "its Loss";
            if (k.onFibre) {
                EXPECT_NEAR(ev.fTotalLoss, file.LossTo(k.at), 0.1) << "its Total Loss";
            }
        }
    }
}

namespace {

// The curve the Terminal downloads: 1024 samples of 5 m, 1310 nm fibre of
// 0.34 dB/km with noise of 0.007-0.02 dB correlated over three samples, a
// connector of 0.5 dB at 2 km whose top stands 4 dB high for two samples,
// and the fibre's open end at 4 km.
const MadeTrace kCurve{"downloaded curve",
                       2448000,
                       1024,
                       13100,
                       0.34,
                       0.007,
                       0.02,
                       5,
                       1.0,
                       2.0,
                       0,
                       {{400, 0.5, 4.0, 2, 0.3, 2.0}, {800, 0.0, 12.0, 2}},
                       3};

class MovedEventOnACurve : public TerminalTest {
protected:
    void SetUp() override {
        ResetApp();
        folder = std::make_unique<LanguageFolder>("English");
        ASSERT_TRUE(StartProgram(gui));
        ConnectedTest::SetUp();
        sim.ClearRequests();
        view = theApp.m_pWaveView;
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        ConnectedTest::TearDown();
        gui.reset();
        ResetApp();
    }
    // Marker 1 clicked near sample k, moved onto it exactly (as the arrow
    // keys do), and Add Event pressed.
    void AddAt(int k) {
        plotmouse::PlaceMarker(*view, 0, k);
        view->m_gdiScreen.SetMarkerIndex(0, k);
        view->Click(IDC_WAVE_MK1);
        ASSERT_EQ(view->m_markers.nMarkIndex[0], k);
        view->Click(IDC_WAVE_ADD_EVENT);
    }

    std::unique_ptr<platform::CWinApp> gui;
    CWaveView* view = nullptr;
};

}  // namespace

// The curve has no event table: the user adds the connector where the
// marker lands on it (the fibre's end added first, or not at all, when the
// connector is the curve's last event and listed as its end). The curve
// has no fibre start either, so every Total Loss on it stands the same few
// tenths of a dB above the fibre's line (a matter of its base level, not of
// the event): the connector's lies the fibre's fall from sample 300 to its
// rise above that of an event added on the fibre at 300, not its own step
// more.
TEST_F(MovedEventOnACurve, AnEventAddedAcrossAReflectionIsThatReflection) {
    std::vector<float> curve;
    for (const double v : MadeFile{kCurve}.Stored()) curve.push_back(static_cast<float>(v));
    sim.Update([&](otdrsim::InstrumentState& s) { s.terminal.curve = curve; });
    // Four packets of 256 points, 5.12 km in 0.01 m.
    Script("1250", "1250RCURvepackagesum.00040400007D000");
    Run([&](CTerminal& dlg) { SendEntry(dlg, 10); });
    ASSERT_EQ(theApp.m_byCurSlot, 0);
    TraceSlot& slot = theApp.CurrentSlot();
    ASSERT_EQ(slot.nPointCount, 1024);
    ASSERT_EQ(slot.nEventCount, 0);
    const TraceSlot downloaded = slot;

    const MadeFile made{kCurve};
    const MadeEvent& connector = kCurve.events[0];
    constexpr int kOnFibre = 300;
    AddAt(kOnFibre);
    ASSERT_EQ(slot.nEventCount, 1);
    const double onFibre = slot.Events[0].fTotalLoss;
    for (const bool endFirst : {false, true}) {
        // A few samples and one in front of the rise, its first sample (its
        // top), the top's second sample and the fall.
        for (const int at : {397, 399, 400, 401, 402}) {
            SCOPED_TRACE(std::string(endFirst ? "the end added first, " : "") + "added at " +
                         std::to_string(at));
            slot = downloaded;
            if (endFirst) {
                AddAt(800);
                ASSERT_EQ(slot.nEventCount, 1);
            }
            const int count = slot.nEventCount;
            AddAt(at);
            ASSERT_EQ(slot.nEventCount, count + 1);
            const TraceEvent& ev = slot.Events[0];
            EXPECT_EQ(ev.wPoint, at);
            if (endFirst) {
                EXPECT_EQ(ev.byType, 1) << "not reflective";
            }
            EXPECT_GT(ev.wEndPoint, FallsTo(connector, 0.5));
            EXPECT_NEAR(ev.fSpliceLoss, connector.loss, 0.1) << "its Loss";
            EXPECT_NEAR(ev.fTotalLoss - onFibre,
                        made.LossTo(std::min(at, connector.at)) - made.LossTo(kOnFibre), 0.1)
                << "its Total Loss";
        }
    }
    EXPECT_EQ(messages.Count(), 0u);
}
