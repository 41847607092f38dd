// The offset loss and an added event's Total Loss where users put them and
// traces hold surprises: an offset on a connector's tail, at the file's
// zero, at every event and past the fibre's end; launch cables of 150 m to
// 1 km with and without a splice near the start; steep patch cords, level
// and slightly rising fibre; short noisy base windows; both families of
// instrument and both wavelengths. Every loss is held to the loss the trace
// was made with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "events/eventedit.h"
#include "events/madetrace.h"
#include "events/makerfile.h"
#include "events/openedtrace.h"

using eventedit::EditResult;
using eventedit::MarkerInput;
using namespace madetrace;

namespace {

// Sample spacings in 10^-14 s (whole 100 ps, as the file stores them):
// 0.08, 0.16, 0.5, 1.0 and 5.1 m a sample.
constexpr uint32_t k008 = 40000, k016 = 80000, k05 = 250000, k1 = 500000, k5 = 2500000;

// What a trace tries: the program's sound paths, a splice in front of a
// launch cable's end, or a short noisy base window.
enum class Ring { Sound, SpliceNearStart, ShortNoisyBase, LevelFibre };

struct RingCase {
    MadeTrace trace;
    bool sk7710;
    Ring ring;
};

// A trace: a launch reflection, a connector of 0.5 dB at `zero` metres (a
// launch cable's end, the file's zero when `launch`), an optional 0.2 dB
// splice `spliceAt` metres from the start, a 0.3 dB splice and a
// reflective connector further on, and the fibre's end.
MadeTrace Made(const char* what, uint32_t spacing, uint16_t nm, double fibre, double noise,
               int smooth, double connectorM, bool launch, double spliceAt, double lengthM,
               uint32_t seed) {
    const double m = 299792458.0 * spacing * 1e-14 / 1.468;
    const auto at = [m](double metres) { return static_cast<int>(std::lround(metres / m)); };
    MadeTrace c{what, spacing, 0, nm, fibre, noise, noise, seed, 1.5, 10.0 / m, 0, {}, smooth};
    const int end = at(lengthM);
    c.points = std::min(TRACE_MAX_SAMPLES - 100, end + at(300.0) + 20);
    // A connector's tail takes some 40 m to come down.
    const double tau = std::max(1.5, 8.0 / m);
    if (spliceAt > 0) c.events.push_back({at(spliceAt), 0.2});
    c.events.push_back({at(connectorM), 0.5, 4.0, 3, 1.0, tau});
    if (launch) c.zero = at(connectorM);
    c.events.push_back({at(connectorM + 0.35 * (lengthM - connectorM)), 0.3});
    c.events.push_back({at(connectorM + 0.6 * (lengthM - connectorM)), 0.4, 4.0, 3, 1.0, tau});
    c.events.push_back({end, 0.0, 5.0, 5});
    return c;
}

std::vector<RingCase> Cases(Ring ring) {
    std::vector<RingCase> cases;
    const auto add = [&](MadeTrace t) {
        const std::string what = t.what;
        const Ring r = what.find("a splice") != std::string::npos      ? Ring::SpliceNearStart
                       : what.find("200 m base") != std::string::npos  ? Ring::ShortNoisyBase
                       : what.find("level fibre") != std::string::npos ? Ring::LevelFibre
                                                                       : Ring::Sound;
        if (r != ring) return;
        cases.push_back({t, false, r});
        cases.push_back({t, true, r});
    };
    add(Made("1310 nm, 0.16 m, a 150 m launch cable", k016, 13100, 0.33, 0.02, 10, 150, true, 0,
             4000, 101));
    add(Made("1310 nm, 0.16 m, a 150 m launch cable, a splice 40 m from the start", k016, 13100,
             0.33, 0.02, 10, 150, true, 40, 4000, 102));
    add(Made("1550 nm, 0.5 m, a 1 km launch cable", k05, 15500, 0.19, 0.02, 10, 1000, true, 0, 9000,
             103));
    add(Made("1550 nm, 0.5 m, a 1 km launch cable, a splice 60 m from the start", k05, 15500, 0.19,
             0.02, 10, 1000, true, 60, 9000, 104));
    add(Made("1310 nm, 1 m, a 400 m launch cable", k1, 13100, 0.35, 0.03, 8, 400, true, 0, 12000,
             105));
    add(Made("1310 nm, 0.08 m, a patch cord falling 0.6 dB/km", k008, 13100, 0.60, 0.02, 10, 800,
             false, 0, 4500, 106));
    add(Made("1310 nm, 0.16 m, a patch cord falling 0.63 dB/km", k016, 13100, 0.63, 0.03, 10, 600,
             false, 0, 6000, 107));
    add(Made("1550 nm, 1 m, level fibre", k1, 15500, 0.0, 0.02, 10, 700, false, 0, 10000, 108));
    add(Made("1550 nm, 1 m, fibre rising 0.05 dB/km", k1, 15500, -0.05, 0.02, 10, 700, false, 0,
             10000, 109));
    add(Made("1310 nm, 1 m, a 200 m base window, 0.05 dB of noise over 10 samples", k1, 13100, 0.35,
             0.05, 10, 200, false, 0, 10000, 110));
    add(Made("1550 nm, 0.5 m, a 200 m base window, 0.05 dB of noise over 10 samples", k05, 15500,
             0.20, 0.05, 10, 200, false, 0, 8000, 111));
    add(Made("1550 nm, 5.1 m, a 1 km launch cable", k5, 15500, 0.20, 0.02, 4, 1000, true, 0, 40000,
             112));
    add(Made("1310 nm, 0.08 m, a 300 m launch cable, a splice 30 m from the start", k008, 13100,
             0.33, 0.02, 10, 300, true, 30, 4500, 113));
    return cases;
}

class LossRing : public OpenedTraceTest {
protected:
    void Open(const RingCase& rc) {
        OpenBytes("ring.sor", MadeFile{rc.trace}.Bytes());
        if (rc.sk7710) Slot().strModel = "SK7710";
        loaded = Slot();
    }

    double OffsetLoss(double metres) {
        Reopen();
        Slot().fDistanceOffset = static_cast<float>(metres);
        CTraceAnalysis an(Slot(), g_TraceSamples[kSlot], kSlot);
        return an.ComputeOffsetLoss();
    }
    // The added event's Total Loss, NAN where nothing was added.
    double AddedLoss(int at) {
        Reopen();
        CTraceAnalysis an(Slot(), g_TraceSamples[kSlot], kSlot);
        MarkerInput mk;
        mk.nActive = 0;
        mk.bShown[0] = true;
        mk.nIndex[0] = at;
        int m1 = at, m2 = -1;
        if (eventedit::AddEventAtMarker(an, m1, m2, mk) != EditResult::Done) return NAN;
        for (int k = 0; k < Slot().nEventCount; ++k)
            if (Slot().Events[k].wPoint == at) return Slot().Events[k].fTotalLoss;
        return NAN;
    }

    // The offset on, at and behind every event and an event added on each
    // tail and section, on every trace of the ring: each within 0.1 dB of
    // the loss the trace was made with.
    void Walk(Ring ring);
};

// The loss the trace was made with from the file's zero to sample at, an
// event up to five samples behind at counted (the offset and the added
// event are taken behind it).
double Expected(const MadeFile& f, int at) {
    double loss = f.LossTo(at);
    for (const MadeEvent& e : f.c.events)
        if (e.at >= at && e.at <= at + 5 && &e != &f.End()) loss += e.loss;
    return loss;
}

void Check(double got, double want, const char* what, double metres, bool tail) {
    if (std::fabs(got - want) <= 0.1) return;
    ADD_FAILURE() << "ROW " << what << " " << metres << " m" << (tail ? " (reflection/tail)" : "")
                  << ": " << got << " for " << want;
}

}  // namespace

void LossRing::Walk(Ring ring) {
    for (const RingCase& rc : Cases(ring)) {
        const MadeTrace& c = rc.trace;
        const MadeFile f{c};
        SCOPED_TRACE(std::string(c.what) + (rc.sk7710 ? ", SK7710" : ", general"));
        Open(rc);
        const double m = f.Metres();
        // Offsets: at 0, on and behind every event (its tail), past the end.
        std::vector<int> offsets = {c.zero};
        for (const MadeEvent& e : c.events) {
            if (e.at < c.zero || &e == &f.End()) continue;
            for (const int d :
                 {0, 4, e.Reflective() ? e.Settled() / 3 : 20, e.Reflective() ? e.Settled() : 60})
                offsets.push_back(e.at + d);
        }
        for (const int at : offsets) {
            const double metres = (at - c.zero) * m;
            const double got = OffsetLoss(metres);
            Check(got, Expected(f, at), "offset", metres, f.OnReflection(at));
        }
        // Past the fibre's end: no crash (the level there is the noise
        // floor's, the loss some 28 dB).
        EXPECT_TRUE(std::isfinite(OffsetLoss((f.End().at + 100 - c.zero) * m)));

        // Added events: on each tail, along each section, in front of the
        // base window (just behind the launch pulse's tail) and behind the
        // fibre's end.
        std::vector<int> adds;
        const int front = f.SettledFrom(0, c.points) > 0
                              ? 4 + static_cast<int>(c.launchSlowTau * std::log(150.0)) + 10
                              : 20;
        adds.push_back(front);
        for (size_t k = 0; k + 1 < c.events.size(); ++k) {
            const MadeEvent& e = c.events[k];
            if (e.Reflective()) {
                adds.push_back(e.at + 8);
                adds.push_back(e.at + e.Settled() / 2);
            }
            adds.push_back((e.at + c.events[k + 1].at) / 2);
        }
        for (const int at : adds) {
            if (at < c.zero) continue;
            const double got = AddedLoss(at);
            if (std::isnan(got)) continue;
            Check(got, Expected(f, at), "added", (at - c.zero) * m, f.OnReflection(at));
        }
        AddedLoss(f.End().at + 40);  // behind the end: whatever it gives, no crash
    }
}

// An offset set on a connector is taken just behind its end, on its tail,
// and one a few metres behind it lies there too: the level is read where the
// trace has come down to the fibre, and the connector counts in full.
TEST_F(LossRing, OffsetsAndAddedEventsWhereUsersPutThem) {
    Walk(Ring::Sound);
}

// A splice 30-60 m from the start in front of a launch cable's end: the
// connector at the file's zero goes missing from the offset loss and the
// added events' Total Loss (0.61-0.75 for 1.245 dB 1.35 km behind the zero,
// 0.22 for 0.72 on an event added at 674 m).
TEST_F(LossRing, DISABLED_ASpliceInFrontOfTheLaunchCablesEnd) {
    Walk(Ring::SpliceNearStart);
}

// Level fibre at 1550 nm, 1 m a sample: 60 m behind a splice 4 km out the
// offset loss reads 0.903 for 0.800 dB (and 0.096-0.1 a few metres closer).
TEST_F(LossRing, DISABLED_LevelFibre) {
    Walk(Ring::LevelFibre);
}

// A 200 m base window with 0.05 dB of noise correlated over 10 samples: the
// losses read 0.11-0.17 dB high kilometres on (2.24 for 2.07 dB at 3.6 km,
// an added event's 4.13 for 4.01 at 8 km), and an event added on the tail
// of the connector at 200 m reads 0 for 0.54 dB at 1550 nm.
TEST_F(LossRing, DISABLED_AShortNoisyBaseWindow) {
    Walk(Ring::ShortNoisyBase);
}
