// The offset loss and an added event's Total Loss where users put them and
// traces hold surprises: an offset on a connector's tail, at the file's
// zero, at every event and past the fibre's end; launch cables of 150 m to
// 1 km; steep patch cords, level and slightly rising fibre; short noisy base
// windows; both families of instrument and both wavelengths. And the shapes
// real files have behind their events, at their sample spacings and with
// their noise: a launch connector whose tail dies away over 150 m and more,
// a connector's falling edge of a few metres, and sample spacings of 0.05 to
// 0.08 m. Every loss is held to the loss the trace was made with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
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

// What a trace tries: the program's sound paths, a short noisy base window,
// or level fibre.
enum class Ring { Sound, ShortNoisyBase, LevelFibre };

struct RingCase {
    MadeTrace trace;
    bool sk7710;
    Ring ring;
};

// A trace: a launch reflection, a connector of 0.5 dB at `zero` metres (a
// launch cable's end, the file's zero when `launch`), a 0.3 dB splice and a
// reflective connector further on, and the fibre's end.
MadeTrace Made(const char* what, uint32_t spacing, uint16_t nm, double fibre, double noise,
               int smooth, double connectorM, bool launch, double lengthM, uint32_t seed) {
    const double m = 299792458.0 * spacing * 1e-14 / 1.468;
    const auto at = [m](double metres) { return static_cast<int>(std::lround(metres / m)); };
    MadeTrace c{what, spacing, 0, nm, fibre, noise, noise, seed, 1.5, 10.0 / m, 0, {}, smooth};
    const int end = at(lengthM);
    c.points = std::min(TRACE_MAX_SAMPLES - 100, end + at(300.0) + 20);
    // A connector's tail takes some 40 m to come down.
    const double tau = std::max(1.5, 8.0 / m);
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
        const Ring r = what.find("200 m base") != std::string::npos    ? Ring::ShortNoisyBase
                       : what.find("level fibre") != std::string::npos ? Ring::LevelFibre
                                                                       : Ring::Sound;
        if (r != ring) return;
        cases.push_back({t, false, r});
        cases.push_back({t, true, r});
    };
    add(Made("1310 nm, 0.16 m, a 150 m launch cable", k016, 13100, 0.33, 0.02, 10, 150, true, 4000,
             101));
    add(Made("1550 nm, 0.5 m, a 1 km launch cable", k05, 15500, 0.19, 0.02, 10, 1000, true, 9000,
             103));
    add(Made("1310 nm, 1 m, a 400 m launch cable", k1, 13100, 0.35, 0.03, 8, 400, true, 12000,
             105));
    add(Made("1310 nm, 0.08 m, a patch cord falling 0.6 dB/km", k008, 13100, 0.60, 0.02, 10, 800,
             false, 4500, 106));
    add(Made("1310 nm, 0.16 m, a patch cord falling 0.63 dB/km", k016, 13100, 0.63, 0.03, 10, 600,
             false, 6000, 107));
    add(Made("1550 nm, 1 m, level fibre", k1, 15500, 0.0, 0.02, 10, 700, false, 10000, 108));
    add(Made("1550 nm, 1 m, fibre rising 0.05 dB/km", k1, 15500, -0.05, 0.02, 10, 700, false, 10000,
             109));
    add(Made("1310 nm, 1 m, a 200 m base window, 0.05 dB of noise over 10 samples", k1, 13100, 0.35,
             0.05, 10, 200, false, 10000, 110));
    add(Made("1550 nm, 0.5 m, a 200 m base window, 0.05 dB of noise over 10 samples", k05, 15500,
             0.20, 0.05, 10, 200, false, 8000, 111));
    add(Made("1550 nm, 5.1 m, a 1 km launch cable", k5, 15500, 0.20, 0.02, 4, 1000, true, 40000,
             112));
    return cases;
}

std::vector<uint8_t> FileFrom(const MadeTrace& c);

class LossRing : public OpenedTraceTest {
protected:
    void Open(const RingCase& rc) {
        const bool front = rc.trace.events.front().at < rc.trace.zero;
        OpenBytes("ring.sor", front ? FileFrom(rc.trace) : MadeFile{rc.trace}.Bytes());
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
        const EditResult r = eventedit::AddEventAtMarker(an, m1, m2, mk);
        if (r != EditResult::Done) {
            lastRefusal = r == EditResult::Refused ? "refused" : "no marker";
            return NAN;
        }
        for (int k = 0; k < Slot().nEventCount; ++k)
            if (Slot().Events[k].wPoint == at) return Slot().Events[k].fTotalLoss;
        return NAN;
    }

    std::string lastRefusal;
    // Whether an add may be refused (the general family admits no event on
    // a trace of 2 m a sample and more, at any distance).
    bool refusalsAllowed = false;
    // The offset on, at and behind every event and an event added on each
    // tail and section, on every trace of the ring: each within 0.1 dB of
    // the loss the trace was made with.
    void Walk(Ring ring);
    // The offset loss and added events' Total Loss on one trace, both
    // families.
    void Losses(const MadeTrace& c, const std::vector<double>& offsets,
                const std::vector<double>& adds);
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
        // In front of the fibre's start (behind the launch pulse) the
        // analysis measures nothing: an event added there takes loss 0.
        const int fibreStart = CTraceAnalysis(Slot(), g_TraceSamples[kSlot], kSlot).FiberStart();
        const int frontLimit = fibreStart + 4 * std::max<int>(1, loaded.Params.nSampleStep);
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
            if (at <= frontLimit)
                EXPECT_LE(got, 0.001) << "an event added in front of the fibre's start, at " << at;
            else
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

// Level fibre at 1550 nm, 1 m a sample: 60 m behind a splice 4 km out the
// offset loss read 0.903 for 0.800 dB (and 0.096-0.1 a few metres closer).
TEST_F(LossRing, LevelFibre) {
    Walk(Ring::LevelFibre);
}

// A 200 m base window with 0.05 dB of noise correlated over 10 samples: the
// losses read 0.11-0.17 dB high kilometres on (2.24 for 2.07 dB at 3.6 km,
// an added event's 4.13 for 4.01 at 8 km). An event added on the tail of the
// connector at 200 m that lies in front of the fibre's start takes loss 0.
TEST_F(LossRing, AShortNoisyBaseWindow) {
    Walk(Ring::ShortNoisyBase);
}

namespace {

// Noise as real files have it, drawn for each trace from a row's ranges:
// its rms and its correlation one and three samples apart.
struct NoiseRange {
    double rms0, rms1, lag1lo, lag1hi, lag3lo, lag3hi;
};
struct NoiseDraw {
    double rms, lag1, lag3;
    uint32_t seed;
};
NoiseDraw Draw(const NoiseRange& n, std::mt19937& gen) {
    const auto uniform = [&gen](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(gen);
    };
    NoiseDraw d{uniform(n.rms0, n.rms1), uniform(n.lag1lo, n.lag1hi), 0.0, 0};
    // Three samples apart the correlation is at most what one sample's gives
    // when it carries on (an autoregression of order one), and no less than
    // an order-two autoregression can have.
    const double lag3hi = std::min(n.lag3hi, d.lag1 * d.lag1 * d.lag1 + 0.1);
    const double lag3lo = std::max(n.lag3lo, 4 * d.lag1 * d.lag1 * d.lag1 - 3 * d.lag1 + 0.02);
    d.lag3 = uniform(lag3lo, std::max(lag3lo, lag3hi));
    d.seed = static_cast<uint32_t>(gen());
    return d;
}

// 10^-14 s a sample for so many metres at the group index the made files
// carry.
uint32_t SpacingOf(double metres) {
    return static_cast<uint32_t>(std::lround(metres * 1.468 / 299792458.0 / 1e-14));
}

// A made trace with its noise drawn: the shape's fields set by the caller.
MadeTrace Noisy(uint32_t spacing, uint16_t nm, double fibre, const NoiseDraw& n) {
    MadeTrace c{"", spacing, 0, nm, fibre, n.rms, n.rms, n.seed, 1.0, 0.0, 0, {}};
    c.lag1 = n.lag1;
    c.lag3 = n.lag3;
    c.launchSlowTau = std::max(1.0, 4.0 / MadeFile{c}.Metres());
    return c;
}

std::string Described(const MadeTrace& c, const NoiseDraw& n) {
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "%.3f m a sample, %.3f dB of noise, lag-1 %.2f lag-3 %.2f, seed %u",
                  MadeFile{c}.Metres(), n.rms, n.lag1, n.lag3, n.seed);
    return buf;
}

// A launch cable of 144 m falling 0.60 dB/km to a connector of 0.7 dB at the
// file's zero whose tail dies away slowly: above the fibre's line 0.40 dB
// 10 m behind it, 0.24 at 20 m, 0.13-0.09 at 35-50 m, 0.06 at 70 m,
// 0.045-0.03 at 90-150 m and 0.02 at 200 m (three decays of 10, 20 and
// 150 m); behind it fibre falling 0.35 dB/km, a splice of 0.2 dB 1.5 km
// on, and the fibre's end 3.6 km on.
MadeTrace SlowTail(uint32_t spacing, const NoiseDraw& n) {
    MadeTrace c = Noisy(spacing, 13100, 0.35, n);
    const double m = MadeFile{c}.Metres();
    const auto at = [m](double metres) { return static_cast<int>(std::lround(metres / m)); };
    c.cable = 0.60;
    c.zero = at(144.0);
    MadeEvent connector{c.zero, 0.7, 5.0};
    connector.decays = {{0.34, 10.0 / m}, {0.33, 20.0 / m}, {0.08, 150.0 / m}};
    c.events = {connector, {c.zero + at(1500.0), 0.2}, {c.zero + at(3600.0), 0.0, 5.0, 5}};
    c.points = c.events.back().at + at(300.0);
    return c;
}

// The falling edge of a connector of 0.5 dB 1.45 km out, whose reflection
// stands 9 dB above the fibre: it falls from its peak to the fibre over
// `fall` samples, the last five before the fibre 1.0, 0.7, 0.4, 0.2 and
// 0.1 dB above it. A splice of 0.15 dB in front of it, one of 0.2 dB and
// the fibre's end behind; fibre falling 0.34 dB/km.
MadeTrace FallingEdge(uint32_t spacing, int fall, const NoiseDraw& n) {
    MadeTrace c = Noisy(spacing, 13100, 0.34, n);
    const double m = MadeFile{c}.Metres();
    const auto at = [m](double metres) { return static_cast<int>(std::lround(metres / m)); };
    MadeEvent connector{at(1450.0), 0.5, 9.0, 2};
    const int steep = fall - 2 - 4;  // from the peak down to 1.0 dB
    for (int j = 1; j <= steep; ++j)
        connector.edge.push_back(9.0 * std::pow(1.0 / 9.0, double(j) / steep));
    for (const double db : {0.7, 0.4, 0.2, 0.1}) connector.edge.push_back(db);
    c.events = {{at(600.0), 0.15}, connector, {at(2200.0), 0.2}, {at(2600.0), 0.0, 5.0, 5}};
    c.points = c.events.back().at + at(300.0);
    return c;
}

// A launch cable of 150 m to a connector of 0.3 dB at the file's zero,
// fibre falling `fibre` dB/km behind it (the launch cable too), a splice of
// 0.2 dB 1.2 km on, and the fibre's end `length` metres on. The launch
// reflection's tail takes launchTail metres to come down to 0.01 dB, the
// connector's connectorTail.
MadeTrace FineLaunchCable(uint32_t spacing, double fibre, double length, double launchTail,
                          double connectorTail, const NoiseDraw& n) {
    MadeTrace c = Noisy(spacing, 13100, fibre, n);
    const double m = MadeFile{c}.Metres();
    const auto at = [m](double metres) { return static_cast<int>(std::lround(metres / m)); };
    c.launchSlowTau = launchTail / m / std::log(c.launchSlow / 0.01 + 1.0);
    c.zero = at(150.0);
    c.events = {{c.zero, 0.3, 4.0, 3, 0.8, connectorTail / m / std::log(0.8 / 0.01 + 1.0)},
                {c.zero + at(1200.0), 0.2},
                {c.zero + at(length), 0.0, 5.0, 5}};
    c.points = std::min(TRACE_MAX_SAMPLES - 100, c.events.back().at + at(100.0));
    return c;
}

}  // namespace

// Offsets at so many metres behind the file's zero and events added at so
// many metres behind it, on trace c read by either family: each within
// 0.1 dB of the loss the trace was made with from the zero.
void LossRing::Losses(const MadeTrace& c, const std::vector<double>& offsets,
                      const std::vector<double>& adds) {
    const MadeFile f{c};
    for (const bool sk7710 : {false, true}) {
        SCOPED_TRACE(sk7710 ? "SK7710" : "general");
        Open({c, sk7710, Ring::Sound});
        const double m = f.Metres();
        for (const double metres : offsets) {
            const int at = c.zero + static_cast<int>(std::lround(metres / m));
            Check(OffsetLoss(metres), Expected(f, at), "offset", metres, f.OnReflection(at));
        }
        for (const double metres : adds) {
            const int at = c.zero + static_cast<int>(std::lround(metres / m));
            const double got = AddedLoss(at);
            if (!refusalsAllowed)
                EXPECT_FALSE(std::isnan(got))
                    << "nothing added at " << metres << " m: " << lastRefusal << ", step "
                    << loaded.Params.nSampleStep;
            if (!std::isnan(got)) Check(got, Expected(f, at), "added", metres, false);
        }
    }
}

// A launch cable whose far connector's tail dies away over 150 m and more,
// as real launch connectors leave it (at 0.32 and 0.16 m a sample, with
// the noise of such a file): the base level at the zero lies on the fibre's
// line behind the tail, not on a line drawn through the tail (which falls
// some four times the fibre). The offset loss 200 m, 1 km and 2 km behind
// the zero and an added event's Total Loss are the trace's within 0.1 dB.
TEST_F(LossRing, ALaunchConnectorsSlowTail) {
    const NoiseRange noise{0.043, 0.053, 0.82, 0.91, 0.21, 0.57};
    std::mt19937 gen(173);
    for (const double metres : {0.32, 0.16})
        for (int k = 0; k < 3; ++k) {
            const NoiseDraw n = Draw(noise, gen);
            const MadeTrace c = SlowTail(SpacingOf(metres), n);
            SCOPED_TRACE("a slow launch tail, " + Described(c, n));
            Losses(c, {200.0, 1000.0, 2000.0}, {500.0, 1000.0, 2500.0, 3300.0});
        }
}

// A distance offset on a connector whose reflection falls over 15-20
// samples (0.16 m a sample, 9 dB above the fibre), or 1-10 m behind it, on
// its falling edge: the level is the fibre's behind the edge drawn back to
// the offset, never a mean over samples on the edge, and the connector
// counts in full.
TEST_F(LossRing, AnOffsetOnAConnectorsFallingEdge) {
    const NoiseRange noise{0.042, 0.056, 0.86, 0.91, 0.33, 0.53};
    std::mt19937 gen(1448);
    for (const int fall : {15, 17, 20})
        for (int k = 0; k < 2; ++k) {
            const NoiseDraw n = Draw(noise, gen);
            const MadeTrace c = FallingEdge(SpacingOf(0.16), fall, n);
            SCOPED_TRACE("a falling edge over " + std::to_string(fall) + " samples, " +
                         Described(c, n));
            const double connector = c.events[1].at * MadeFile{c}.Metres();
            std::vector<double> offsets;
            for (const double behind : {0.0, 1.0, 2.0, 3.0, 5.0, 10.0})
                offsets.push_back(connector + behind);
            Losses(c, offsets, {});
        }
}

// At 0.05 m a sample 100 m of fibre are 2,000 samples: the fibre behind a
// 150 m launch cable is found and read at any spacing, not the standard
// line in its place (0.40 dB/km fibre; the offset loss at 500 m and 2 km,
// an added event's Total Loss 1 and 2.45 km behind the zero). The launch
// reflection's tail and the connector's take 20-60 m to come down.
TEST_F(LossRing, FibreAtFiveCentimetresASample) {
    const NoiseRange noise{0.02, 0.04, 0.6, 0.9, 0.2, 0.6};
    std::mt19937 gen(169);
    for (int k = 0; k < 3; ++k) {
        const NoiseDraw n = Draw(noise, gen);
        const double launchTail = std::uniform_real_distribution<double>(20.0, 60.0)(gen);
        const double connectorTail = std::uniform_real_distribution<double>(20.0, 60.0)(gen);
        const MadeTrace c =
            FineLaunchCable(SpacingOf(0.05), 0.40, 2600.0, launchTail, connectorTail, n);
        SCOPED_TRACE("a 150 m launch cable, tails of " + std::to_string(launchTail) + " and " +
                     std::to_string(connectorTail) + " m, " + Described(c, n));
        Losses(c, {500.0, 2000.0}, {1000.0, 2450.0});
    }
}

// And so at 0.06 to 0.08 m a sample, over a few noise draws and tails each
// (the fibre falling 0.40 dB/km, so that the standard line in its place
// reads 0.16 dB low at 2 km).
TEST_F(LossRing, FibreAtSixToEightCentimetresASample) {
    const NoiseRange noise{0.02, 0.04, 0.6, 0.9, 0.2, 0.6};
    std::mt19937 gen(1690);
    for (const double metres : {0.06, 0.07, 0.08})
        for (int k = 0; k < 3; ++k) {
            const NoiseDraw n = Draw(noise, gen);
            const double launchTail = std::uniform_real_distribution<double>(20.0, 60.0)(gen);
            const double connectorTail = std::uniform_real_distribution<double>(20.0, 60.0)(gen);
            const MadeTrace c =
                FineLaunchCable(SpacingOf(metres), 0.40, 3000.0, launchTail, connectorTail, n);
            SCOPED_TRACE("a 150 m launch cable, tails of " + std::to_string(launchTail) + " and " +
                         std::to_string(connectorTail) + " m, " + Described(c, n));
            Losses(c, {500.0, 2000.0}, {1000.0, 2450.0});
        }
}

namespace {

// The slow-tailed launch connector of ALaunchConnectorsSlowTail at any
// spacing and wavelength: fibre of `fibre` dB/km behind a 144 m launch cable
// falling 0.60, a splice of 0.2 dB 1.5 km on (or less where the samples end)
// and the fibre's end `length` metres on, as far as 60,000 samples reach.
MadeTrace SlowTailAt(double metres, uint16_t nm, double fibre, const NoiseDraw& n) {
    MadeTrace c = Noisy(SpacingOf(metres), nm, fibre, n);
    const double m = MadeFile{c}.Metres();
    const auto at = [m](double x) { return static_cast<int>(std::lround(x / m)); };
    const double length = std::min(3600.0, 60000 * m - 600.0);
    c.cable = 0.60;
    c.zero = at(144.0);
    MadeEvent connector{c.zero, 0.7, 5.0};
    connector.decays = {{0.34, 10.0 / m}, {0.33, 20.0 / m}, {0.08, 150.0 / m}};
    c.events = {connector,
                {c.zero + at(std::min(1500.0, length / 2)), 0.2},
                {c.zero + at(length), 0.0, 5.0, 5}};
    c.points = c.events.back().at + at(300.0);
    return c;
}

// The file of a made trace, without the events in front of its zero (a
// splice on the launch cable is in the samples, not in the table: no file
// holds an event in front of its zero).
std::vector<uint8_t> FileFrom(const MadeTrace& c) {
    const MadeFile f{c};
    LaunchCableSor s = f.Sor();
    const size_t front = static_cast<size_t>(std::count_if(
        c.events.begin(), c.events.end(), [&](const MadeEvent& e) { return e.at < c.zero; }));
    s.events.erase(s.events.begin(), s.events.begin() + static_cast<long>(front));
    return makerfile::WithWavelength(s.Bytes(), c.tenthsNm);
}

}  // namespace

// The slow launch tail at every spacing a file may have (0.05 to 5 m a
// sample), at 1310 and 1550 nm: offsets on the connector and 1-10 m behind
// it, 200 m to 3 km on, on the splice and a few metres behind it, and added
// events' Total Loss, each within 0.1 dB of the loss the trace was made
// with. (A splice on the launch cable would be an event in front of the
// file's zero, which no file holds.)
TEST_F(LossRing, ASlowLaunchTailAtEverySpacingAndWavelength) {
    const NoiseRange noise{0.043, 0.053, 0.82, 0.91, 0.21, 0.57};
    std::mt19937 gen(2173);
    struct Wave {
        uint16_t nm;
        double fibre;
    };
    for (const double metres : {0.05, 0.08, 0.16, 0.32, 0.5, 1.0, 2.0, 5.0})
        for (const Wave w : {Wave{13100, 0.35}, Wave{15500, 0.20}}) {
            const NoiseDraw n = Draw(noise, gen);
            const MadeTrace c = SlowTailAt(metres, w.nm, w.fibre, n);
            const MadeFile f{c};
            SCOPED_TRACE(std::to_string(w.nm / 10) + " nm, " + Described(c, n));
            const double length = (f.End().at - c.zero) * f.Metres();
            const double splice = (c.events[c.events.size() - 2].at - c.zero) * f.Metres();
            std::vector<double> offsets;
            for (const double d : {1.0, 3.0, 5.0, 10.0, 200.0, 500.0, 1000.0, 2000.0, 3000.0,
                                   splice, splice + 1.0, splice + 5.0})
                if (d < length - 100.0) offsets.push_back(d);
            std::vector<double> adds;
            for (const double d : {300.0, 1000.0, 2500.0, length - 150.0})
                if (d < length - 100.0 && std::fabs(d - splice) > 20.0) adds.push_back(d);
            refusalsAllowed = metres >= 2.0;
            Losses(c, offsets, adds);
        }
}

// The connector's falling edge at other spacings (the edge 2.5-3 m long, so
// 5 to 37 samples, at least seven) and seeds, at 1310 and 1550 nm: offsets
// on the connector and 1-10 m behind it, on each splice and 1-10 m behind
// it, 200 and 700 m behind the connector.
TEST_F(LossRing, AFallingEdgeAtOtherSpacingsAndSeeds) {
    const NoiseRange noise{0.042, 0.056, 0.86, 0.91, 0.33, 0.53};
    std::mt19937 gen(31448);
    for (const double metres : {0.08, 0.16, 0.32, 0.5, 1.0})
        for (const uint16_t nm : {13100, 15500})
            for (int k = 0; k < 2; ++k) {
                const NoiseDraw n = Draw(noise, gen);
                const double edgeM = std::uniform_real_distribution<double>(2.5, 3.0)(gen);
                const int fall = std::max(7, static_cast<int>(std::lround(edgeM / metres)));
                MadeTrace c = FallingEdge(SpacingOf(metres), fall, n);
                c.tenthsNm = nm;
                if (nm == 15500) c.fibre = 0.19;
                const MadeFile f{c};
                SCOPED_TRACE(std::to_string(nm / 10) + " nm, a falling edge over " +
                             std::to_string(fall) + " samples, " + Described(c, n));
                const double m = f.Metres();
                std::vector<double> offsets;
                for (const size_t e : {size_t{0}, size_t{1}, size_t{2}})
                    for (const double behind : {0.0, 1.0, 3.0, 5.0, 10.0})
                        offsets.push_back(c.events[e].at * m + behind);
                for (const double on : {200.0, 700.0}) offsets.push_back(c.events[1].at * m + on);
                Losses(c, offsets, {c.events[1].at * m + 300.0});
            }
}
