// One ring beyond the edit-fit table: traces made with AR(1) and
// moving-average noise, bent backscatter, tails of 1 to 213 m, short
// sections about the 100 m mark, gainers and reflections close together,
// at sample spacings from 0.04 to 10 m.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/limitparam.h"
#include "events/eventedit.h"
#include "events/eventthresholds.h"
#include "events/madetrace.h"
#include "events/makerfile.h"
#include "events/openedtrace.h"

using eventedit::EditResult;
using eventedit::MarkerInput;
using namespace madetrace;

namespace {

// A made trace's shape in metres.
struct RingEvent {
    double at;  // m
    double loss;
    double peak = 0.0;  // dB; 0 a splice
    double tail = 0.0;  // m over which the slow part of its tail dies into the noise
};
struct Ring {
    uint32_t spacing;  // 10^-14 s a sample
    uint16_t tenthsNm;
    double fibre;  // dB/km
    double rms;    // dB
    double phi;    // AR(1) lag-1 correlation; 0 with ma > 1 for a moving average
    int ma;
    double bend;                    // dB swing of the backscatter over 3 km
    std::vector<RingEvent> events;  // the last is the end
    uint32_t seed;
};

double MetresOf(uint32_t spacing) {
    return 299792458.0 * spacing * 1e-14 / 1.468;
}

MadeTrace Made(const Ring& r) {
    const double m = MetresOf(r.spacing);
    const auto samples = [m](double metres) { return static_cast<int>(std::lround(metres / m)); };
    MadeTrace c{"", r.spacing, 0, r.tenthsNm, r.fibre, 0.0, 0.0, r.seed, 1.0, 0.0, 0, {}};
    c.launchSlowTau = std::max(1, samples(4.0));
    for (const RingEvent& e : r.events) {
        MadeEvent ev{samples(e.at), e.loss};
        if (e.peak > 0) {
            ev.peak = e.peak;
            ev.top = 3;
            ev.slow = 0.8;
            ev.slowTau = std::max(0.05, e.tail / m / std::log(0.8 / 0.01 + 1.0));
        }
        c.events.push_back(ev);
    }
    c.points = c.events.back().at + std::max(samples(100.0), 200) + 10;
    c.bendDb = r.bend;
    c.bendPeriod = samples(3000.0);
    return c;
}

// The levels as stored: the clean trace, its noise (AR(1) or a moving
// average of white samples) and 0.001 dB steps.
std::vector<double> StoredLevels(const Ring& r, const MadeFile& file) {
    std::mt19937 gen(r.seed);
    std::normal_distribution<double> white(0.0, 1.0);
    std::vector<double> db(static_cast<size_t>(file.c.points));
    double ar = white(gen);
    std::vector<double> window(static_cast<size_t>(std::max(1, r.ma)));
    for (double& w : window) w = white(gen);
    for (int i = 0; i < file.c.points; ++i) {
        bool noisy = true;
        const double clean = file.Clean(i, noisy);
        double n;
        if (r.ma > 1) {
            window[static_cast<size_t>(i % r.ma)] = white(gen);
            n = 0;
            for (const double w : window) n += w;
            n /= std::sqrt(static_cast<double>(r.ma));
        } else {
            ar = r.phi * ar + std::sqrt(1.0 - r.phi * r.phi) * white(gen);
            n = ar;
        }
        db[static_cast<size_t>(i)] =
            std::lround((noisy ? clean + r.rms * n : clean) * 1000.0) / 1000.0;
    }
    return db;
}

// The first sample from a on from which every reflection's tail (the
// launch's too) stays under 0.01 dB up to `to`.
int SettledFrom(const MadeFile& file, int a, int to) {
    int s = to;
    while (s > a) {
        bool noisy;
        if (std::fabs(file.Clean(s - 1, noisy) - file.Fibre(s - 1)) >= 0.01) break;
        --s;
    }
    return s;
}

class SlopeRing : public OpenedTraceTest {
protected:
    void Open(const Ring& r) {
        made = Made(r);
        const MadeFile file{made};
        stored = StoredLevels(r, file);
        LaunchCableSor f = file.Sor();
        f.storedLevels = makerfile::Stored(made.points, [&](int i) { return stored[i]; });
        OpenBytes("ring.sor", file.Bytes(f));
        reader.BuildSorFile();
        asLoaded = g_SorWriteBuffer;
    }
    EditResult Edit(bool add, int at) {
        CTraceAnalysis an(Slot(), g_TraceSamples[kSlot], kSlot);
        MarkerInput mk;
        mk.nActive = 0;
        mk.bShown[0] = true;
        mk.nIndex[0] = at;
        int m1 = at, m2 = -1;
        const auto t0 = std::chrono::steady_clock::now();
        const EditResult result = add ? eventedit::AddEventAtMarker(an, m1, m2, mk)
                                      : eventedit::DeleteEventAtMarker(an, m1, m2, mk);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        slowest = std::max(slowest, ms);
        return result;
    }
    std::vector<uint8_t> Bytes() {
        reader.BuildSorFile();
        return g_SorWriteBuffer;
    }

    // A slope saved for the section from a to `to`: empty when it holds.
    std::string Judge(double slope, int a, int to) const {
        const MadeFile file{made};
        const double m = file.Metres();
        const double standard = made.tenthsNm == 13100 ? 0.32 : 0.18;
        const int settled = SettledFrom(file, a, to);
        const double metres = (to - settled) * m;
        const bool isStandard = std::fabs(slope - standard) < 0.0005;
        // The fibre's own line: the samples with the steps of the events
        // between (a deleted splice's) put back.
        std::vector<double> fibre = stored;
        for (const MadeEvent& e : made.events)
            if (e.at > a && e.at < to)
                for (int i = e.at; i < to; ++i) fibre[static_cast<size_t>(i)] += e.loss;
        const double fit = to - settled >= 3 ? LeastSquaresSlope(fibre, settled, to, m) : NAN;
        bool noisy;
        const double remnant = file.Clean(to - 1, noisy) - file.Fibre(to - 1);
        char buf[320];
        if (isStandard) {
            if (metres < 100.0 || to - settled < 60) return {};
            if (std::fabs(fit - standard) <= 0.15) return {};
            std::snprintf(buf, sizeof buf,
                          "STANDARD %.3f where %.0f m settled (%d..%d) fit %.3f, a %d", slope,
                          metres, settled, to, fit, a);
            return buf;
        }
        for (int from = settled; from < to - 3 && (from - settled) * m <= 36.0; ++from)
            if (std::fabs(slope - LeastSquaresSlope(fibre, from, to, m)) <= 0.15) return {};
        std::snprintf(buf, sizeof buf,
                      "FIT %.3f where %.0f m settled (%d..%d) fit %.3f, a %d, remnant at end %.4f",
                      slope, metres, settled, to, fit, a, remnant);
        return buf;
    }

    // One edit on trace r (Add Event at sample `at`, or Delete Event of
    // event `at`) and the judgement of the slope it saves: the new event's
    // own section (own) or the next one's; for a delete, the section that
    // now reaches over the deleted event.
    std::string EditAndJudge(const Ring& r, bool add, int at, bool own);
    std::vector<double> stored;
    std::vector<uint8_t> asLoaded;
    MadeTrace made;
    double slowest = 0.0;
};

// 10^-14 s a sample, a multiple of 100 ps: nearest to `metres`.
uint32_t Spacing(double metres) {
    return static_cast<uint32_t>(std::max(1L, std::lround(metres / MetresOf(10000)))) * 10000;
}

// A trace: the launch, a connector at 120 m whose tail dies over `tail` m,
// a section of `section` m settled behind it to a splice (or gainer), a
// section of some km (as far as 60,000 samples reach) to a splice, the end.
Ring Layout(double metres, uint16_t nm, double fibre, double rms, double phi, int ma, double tail,
            double section, double gainer, uint32_t seed) {
    const double m = MetresOf(Spacing(metres));
    const double room = std::min(5000.0, 60000 * m - 400.0);
    const double connector = 120.0;
    const double splice = connector + tail + section;
    const double second = std::min(splice + 1500.0, std::max(splice + 300.0, room - 300.0));
    return Ring{Spacing(metres),
                nm,
                fibre,
                rms,
                phi,
                ma,
                0.01,
                {{connector, 0.4, 4.0, tail},
                 {splice, gainer},
                 {second, 0.3},
                 {second + 250.0, 0.0, 5.0, 2.0}},
                seed};
}

}  // namespace

std::string SlopeRing::EditAndJudge(const Ring& r, bool add, int at, bool own) {
    Open(r);
    if (HasFatalFailure()) return "open failed";
    const int fibreStart = CTraceAnalysis(Slot(), g_TraceSamples[kSlot], kSlot).FiberStart();
    Reopen();
    if (!add) {
        const int k = at;
        if (Edit(false, loaded.Events[k].wPoint) != EditResult::Done) return "refused";
        const std::vector<double> saved = SavedSlopes(Bytes());
        return Judge(saved[static_cast<size_t>(k)],
                     k > 0 ? std::max<int>(loaded.Events[k - 1].wPoint, fibreStart) : fibreStart,
                     made.events[static_cast<size_t>(k) + 1].at);
    }
    if (Edit(true, at) != EditResult::Done) return "refused";
    int added = 0;
    while (Slot().Events[added].wPoint != at) ++added;
    const TraceEvent ev = Slot().Events[added];
    const std::vector<double> saved = SavedSlopes(Bytes());
    int before = 0, after = made.events.back().at;
    for (const MadeEvent& e : made.events) {
        if (e.at < at) before = e.at;
        if (e.at > at) after = std::min(after, e.at);
    }
    if (own) return Judge(saved[static_cast<size_t>(added)], std::max(before, fibreStart), at);
    return Judge(saved[static_cast<size_t>(added) + 1], std::max<int>(at, ev.wEndPoint), after);
}

// Edits on traces made to real files' statistics next to a connector whose
// tail dies away slowly: a remnant of 0.01-0.1 dB under 0.04-0.05 dB of
// correlated noise tilts a line of 100-200 m by 0.3-1.9 dB/km and looks
// much like a steeper line over it. Each line names what such an edit used
// to save.
struct RingCase {
    const char* what;
    Ring r;
    bool add;
    int at;  // the sample added at, or the event deleted
    bool own;
};

TEST_F(SlopeRing, NoFitOverASlowTail) {
    const RingCase cases[] = {
        {"0.041 m, 1550 nm, a 213 m tail, 0.045 dB over 11 samples: an add 209 m behind the "
         "connector saves 1.02 dB/km over the tail",
         Layout(0.05, 15500, 0.19, 0.045, 0.0, 11, 213, 99, 0.2, 2472372052u), true, 8030, true},
        {"0.16 m, 1310 nm, a 213 m tail, 0.051 dB AR 0.75: an add 166 m behind the connector "
         "saves 2.10 dB/km over the tail",
         Layout(0.16, 13100, 0.19, 0.051, 0.75, 1, 213, 120, -0.15, 2525034695u), true, 1754, true},
        {"0.16 m, the same trace: an add 221 m behind the connector saves 0.55 dB/km for 0.19",
         Layout(0.16, 13100, 0.19, 0.051, 0.75, 1, 213, 120, -0.15, 2525034695u), true, 2093, true},
        {"1 m, 1550 nm, a 100 m tail, 0.038 dB AR 0.71, 78 m settled: Delete Event of the "
         "connector saves 0.63 dB/km fitted (fibre 0.34) where the standard slope belongs",
         Layout(1.0, 15500, 0.34, 0.038, 0.71, 1, 100, 80, 0.2, 95210494u), false, 0, false},
        {"0.245 m, 1310 nm, a 100 m tail, 0.039 dB over 9 samples, 120 m settled: Delete Event "
         "of the connector saves 0.44 dB/km where the settled fibre's line is 0.14",
         Layout(0.25, 13100, 0.19, 0.039, 0.0, 9, 100, 120, 0.2, 27165160u), false, 0, false},
    };
    for (const RingCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EditAndJudge(c.r, c.add, c.at, c.own), "");
    }
}

// Delete Event of a splice some 250 m in front of the next event, in a
// section of km: behind the splice lie too few samples at coarse spacings
// to tell a slope, but in front of it lie km of the same fibre; the slope
// saved is that fibre's, not the standard one.
TEST_F(SlopeRing, DeletedSpliceFitsTheFibreOnBothSides) {
    const RingCase cases[] = {
        {"5.1 m, 1310 nm, level fibre, 0.028 dB AR 0.68: Delete Event of a splice 1.5 km from "
         "the one in front saves the standard 0.32 over 1.75 km of fibre",
         Layout(5.08, 13100, 0.0, 0.028, 0.68, 1, 50, 300, 0.2, 120657616u), false, 2, false},
    };
    for (const RingCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EditAndJudge(c.r, c.add, c.at, c.own), "");
    }
}

// The standard slope saved where hundreds of metres of settled fibre lie at
// 10 m a sample (the search settled 240 m late there).
TEST_F(SlopeRing, NoStandardSlopeOverHundredsOfMetres) {
    const RingCase cases[] = {
        {"10 m, 1310 nm, level fibre, 0.030 dB AR 0.71: an add 740 m in front of a splice saves "
         "the next section's slope as the standard 0.32 (the search settles 240 m late)",
         Layout(10.0, 13100, 0.0, 0.030, 0.71, 1, 10, 101, 0.2, 3569968736u), true, 98, false},
    };
    for (const RingCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EditAndJudge(c.r, c.add, c.at, c.own), "");
    }
}

// Fibre at the edges of what the settle search takes for fibre, under noise
// as strongly correlated as real files' (lag-1 0.9, 0.04-0.056 dB rms): a
// slight rise (0.05-0.1 dB/km) and a steep patch cord (0.6-0.63 dB/km), in
// short sections of 100-300 m behind a connector and in the long one behind
// them, at 0.16 and 0.32 m a sample. A window's line there lies near the
// edge of fibre's slopes, and only its error counted with the noise's
// correlation tells it for fibre. Delete Event of each event and Add Event
// across each section: every slope saved is within 0.15 dB/km of the
// least-squares line of the settled fibre where 100 m or more of it lie in
// front of the next event, and the standard slope only where less does.
TEST_F(SlopeRing, FibreAtTheEdgesOfFibresSlopesUnderCorrelatedNoise) {
    std::mt19937 gen(168);
    const auto uniform = [&gen](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(gen);
    };
    std::vector<std::string> faults;
    for (const double fibre : {-0.1, -0.08, -0.05, 0.6, 0.63})
        for (const double metres : {0.16, 0.32})
            for (int draw = 0; draw < 6; ++draw) {
                // Half the rising ones with a short section of 100-150 m.
                const double section =
                    fibre < 0 && draw >= 3 ? uniform(100.0, 150.0) : uniform(100.0, 300.0);
                const double rms = uniform(0.04, 0.056);
                const Ring r = Layout(metres, 13100, fibre, rms, 0.9, 1, 10.0, section, 0.2,
                                      static_cast<uint32_t>(gen()));
                char what[160];
                std::snprintf(what, sizeof what,
                              "%.2f m, fibre %.2f dB/km, %.0f m section, %.3f dB AR 0.9, seed %u: ",
                              MetresOf(r.spacing), fibre, section, rms, r.seed);
                Open(r);
                ASSERT_FALSE(HasFatalFailure());
                const int fibreStart =
                    CTraceAnalysis(Slot(), g_TraceSamples[kSlot], kSlot).FiberStart();
                const auto note = [&](const std::string& edit, const std::string& fault) {
                    if (!fault.empty()) faults.push_back(what + edit + ": " + fault);
                };
                for (size_t k = 0; k + 1 < made.events.size(); ++k) {
                    Reopen();
                    if (Edit(false, loaded.Events[k].wPoint) != EditResult::Done) {
                        note("delete " + std::to_string(k), "refused");
                        continue;
                    }
                    note("delete " + std::to_string(k),
                         Judge(SavedSlopes(Bytes())[k],
                               k > 0 ? std::max<int>(loaded.Events[k - 1].wPoint, fibreStart)
                                     : fibreStart,
                               made.events[k + 1].at));
                }
                int prev = made.events[0].at;
                for (size_t k = 1; k < made.events.size(); ++k) {
                    const int next = made.events[k].at;
                    for (const int part : {1, 2}) {
                        const int at = prev + (next - prev) * part / 3;
                        Reopen();
                        if (Edit(true, at) != EditResult::Done) {
                            note("add at " + std::to_string(at), "refused");
                            continue;
                        }
                        int added = 0;
                        while (Slot().Events[added].wPoint != at) ++added;
                        const TraceEvent ev = Slot().Events[added];
                        const std::vector<double> saved = SavedSlopes(Bytes());
                        note("add at " + std::to_string(at) + " next",
                             Judge(saved[static_cast<size_t>(added) + 1],
                                   std::max<int>(at, ev.wEndPoint), next));
                        // In front of the fibre's start nothing is measured: an
                        // event added there takes a slope of 0 (or the standard
                        // one, as any section there).
                        const double own = saved[static_cast<size_t>(added)];
                        if (at <= fibreStart + 4 * std::max<int>(1, loaded.Params.nSampleStep)) {
                            if (own != 0.0 && std::fabs(own - 0.32) >= 0.0005)
                                note("add at " + std::to_string(at) + " own",
                                     "in front of the fibre's start " + std::to_string(own));
                        } else {
                            note("add at " + std::to_string(at) + " own",
                                 Judge(own, std::max(prev, fibreStart), at));
                        }
                    }
                    prev = next;
                }
            }
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " slopes off the settled fibre:\n" << all;
}

namespace {

// A section of 280 m behind a non-reflective splice of 0.04 dB whose fall
// eases as real backscatter bends: 1.85 dB/km at the splice, easing to
// 0.17 over its first 125 m, so that its least-squares line falls 0.43 dB/km
// from the splice on, 0.20 from 80 m on and 0.17 from 110 m on. 1550 nm at
// 0.33 m a sample, the nearest reflection (a connector at 100 m) 600 m in
// front; behind the section a splice of 0.1 dB, a second one 1.2 km on and
// the fibre's end.
MadeTrace BentSection(double rms, double lag1, double lag3, uint32_t seed) {
    MadeTrace c{"", 160000, 0, 15500, 0.17, rms, rms, seed, 1.0, 0.0, 0, {}};
    const double m = MadeFile{c}.Metres();
    const auto at = [m](double metres) { return static_cast<int>(std::lround(metres / m)); };
    c.launchSlowTau = 4.0 / m;
    c.lag1 = lag1;
    c.lag3 = lag3;
    const int splice = at(700.0);
    c.easeAt = splice;
    c.easeDbKm = 1.68;
    c.easeOver = at(125.0);
    c.events = {{at(100.0), 0.4, 4.0, 3, 0.8, 5.0 / m},
                {splice, 0.04},
                {splice + at(280.0), 0.1},
                {splice + at(1480.0), 0.2},
                {splice + at(1800.0), 0.0, 5.0, 5}};
    c.points = c.events.back().at + at(200.0);
    return c;
}

}  // namespace

// Add Event in the first 60 m of a bent section behind a splice: the slope
// saved for the next event is the least-squares line of its section from
// the added event's end (behind a splice there is no tail to wait for, and
// a fall that eases over a hundred metres is fibre), within 0.15 dB/km, not
// the standard slope or one fitted from 80 m on. OK in Threshold Setup then
// judges that row on its slope: over a threshold of 0.20 dB/km it stays
// listed.
TEST_F(SlopeRing, ABentSectionBehindASpliceKeepsItsOwnSlope) {
    LimitParamRecord limit;
    limit.strCheckSpliceExcurs = limit.strCheckReflecExcurs = limit.strCheckSlopeExcurs = "Y";
    limit.strSpliceLimit = limit.strSlopeLimit = limit.strReflecLimit = "VALUE";
    limit.dSpliceLimit = 0.2;
    limit.dSlopeLimit = 0.2;
    limit.nReflecLimit = -60;
    limit.strFiberEndLimit = "AUTO";
    limit.strCheckDistanceExcurs = "N";
    std::mt19937 gen(174);
    const auto uniform = [&gen](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(gen);
    };
    for (int k = 0; k < 3; ++k) {
        const double rms = uniform(0.023, 0.030), lag1 = uniform(0.66, 0.81);
        const double lag3 = uniform(std::max(0.09, 4 * lag1 * lag1 * lag1 - 3 * lag1 + 0.02),
                                    std::min(0.39, lag1 * lag1 * lag1 + 0.1));
        made = BentSection(rms, lag1, lag3, static_cast<uint32_t>(gen()));
        const MadeFile file{made};
        stored = file.Stored();
        OpenBytes("bent.sor", file.Bytes());
        ASSERT_FALSE(HasFatalFailure());
        const double m = file.Metres();
        const int splice = made.events[1].at, next = made.events[2].at;
        for (const double behind : {3.0, 10.0, 20.0, 30.0, 45.0, 60.0}) {
            const int at = splice + static_cast<int>(std::lround(behind / m));
            SCOPED_TRACE("rms " + std::to_string(rms) + " lag-1 " + std::to_string(lag1) +
                         " lag-3 " + std::to_string(lag3) + " seed " + std::to_string(made.seed) +
                         ": an event added " + std::to_string(behind) + " m behind the splice");
            Reopen();
            ASSERT_EQ(Edit(true, at), EditResult::Done);
            ASSERT_EQ(Slot().Events[2].wPoint, at);
            const int from = std::max<int>(at, Slot().Events[2].wEndPoint);
            const double line = LeastSquaresSlope(stored, from, next, m);
            const double saved = SavedSlopes(Bytes())[3];
            EXPECT_NEAR(saved, line, 0.15)
                << "the next event's slope (the line from sample " << from << " to " << next << ")";
            // Threshold Setup OK.
            eventpass::RunDialogPass(
                Slot(), kSlot, g_TraceSamples[kSlot], limit, eventpass::Variant::General, [&] {
                    return CTraceAnalysis(Slot(), g_TraceSamples[kSlot], kSlot).ComputeOffsetLoss();
                });
            if (line >= limit.dSlopeLimit + 0.15) {
                EXPECT_EQ(Slot().Events[3].bShown, 1)
                    << "the next event, its line falling " << line << " dB/km, saved " << saved;
            }
        }
    }
}

// Fibre rising 0.05-0.1 dB/km at 0.16 m a sample under noise correlated by
// 0.9 from sample to sample: Add Event 105-220 m in front of the next event.
// Every window of the settle search behind the added event holds a line
// that rises about as steeply as fibre may; where its error is taken as for
// white noise (a quarter of what this noise gives) a window here and there
// reads as too steep a rise, the search settles late and less than 100 m
// remain, so the standard slope would be saved. Each next section's slope
// is within 0.15 dB/km of its least-squares line.
TEST_F(SlopeRing, ShortRisingSectionsUnderCorrelatedNoiseKeepTheirSlope) {
    std::mt19937 gen(161);
    const auto uniform = [&gen](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(gen);
    };
    std::vector<std::string> faults;
    for (const double fibre : {-0.1, -0.08, -0.05})
        for (int draw = 0; draw < 4; ++draw) {
            const double rms = uniform(0.04, 0.056);
            const Ring r = Layout(0.16, 13100, fibre, rms, 0.9, 1, 10.0, uniform(100.0, 300.0), 0.2,
                                  static_cast<uint32_t>(gen()));
            char what[160];
            std::snprintf(what, sizeof what, "fibre %.2f dB/km, %.3f dB AR 0.9, seed %u: ", fibre,
                          rms, r.seed);
            Open(r);
            ASSERT_FALSE(HasFatalFailure());
            const double m = MetresOf(r.spacing);
            const int next = made.events[2].at;  // the long section's end
            for (const double before : {105.0, 120.0, 135.0, 150.0, 170.0, 190.0, 220.0}) {
                const int at = next - static_cast<int>(std::lround(before / m));
                Reopen();
                if (Edit(true, at) != EditResult::Done) {
                    faults.push_back(std::string(what) + std::to_string(before) +
                                     " m in front: refused");
                    continue;
                }
                int added = 0;
                while (Slot().Events[added].wPoint != at) ++added;
                const std::string fault =
                    Judge(SavedSlopes(Bytes())[static_cast<size_t>(added) + 1],
                          std::max<int>(at, Slot().Events[added].wEndPoint), next);
                if (!fault.empty())
                    faults.push_back(std::string(what) + "an add " + std::to_string(before) +
                                     " m in front of the next event: " + fault);
            }
        }
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " slopes off the settled fibre:\n" << all;
}

// The bent section at other spacings (0.08 to 1 m a sample), other seeds and
// at 1310 nm too: Add Event 3-60 m behind the splice saves, for the next
// event, the least-squares line of its section from the added event's end,
// within 0.15 dB/km.
TEST_F(SlopeRing, ABentSectionAtOtherSpacingsKeepsItsOwnSlope) {
    std::mt19937 gen(1174);
    const auto uniform = [&gen](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(gen);
    };
    std::vector<std::string> faults;
    for (const double metres : {0.08, 0.16, 0.5, 1.0})
        for (const uint16_t nm : {15500, 13100}) {
            const double rms = uniform(0.023, 0.030), lag1 = uniform(0.66, 0.81);
            const double lag3 = uniform(std::max(0.09, 4 * lag1 * lag1 * lag1 - 3 * lag1 + 0.02),
                                        std::min(0.39, lag1 * lag1 * lag1 + 0.1));
            made = BentSection(rms, lag1, lag3, static_cast<uint32_t>(gen()));
            // The same section in metres at this spacing.
            const double from = MadeFile{made}.Metres();
            made.spacing = Spacing(metres);
            made.tenthsNm = nm;
            const double m = MadeFile{made}.Metres(), k = from / m;
            made.launchSlowTau *= k;
            made.easeAt = static_cast<int>(std::lround(made.easeAt * k));
            made.easeOver = static_cast<int>(std::lround(made.easeOver * k));
            for (MadeEvent& e : made.events) {
                e.at = static_cast<int>(std::lround(e.at * k));
                e.slowTau *= k;
            }
            made.points = made.events.back().at + static_cast<int>(std::lround(200.0 / m));
            if (made.points > 60000) continue;
            const MadeFile file{made};
            stored = file.Stored();
            OpenBytes("bent.sor", file.Bytes());
            ASSERT_FALSE(HasFatalFailure());
            const int splice = made.events[1].at, next = made.events[2].at;
            char what[200];
            std::snprintf(what, sizeof what, "%u nm, %.3f m a sample, rms %.3f lag-1 %.2f seed %u",
                          nm / 10, m, rms, lag1, made.seed);
            for (const double behind : {3.0, 10.0, 20.0, 30.0, 45.0, 60.0}) {
                const int at = splice + std::max(6, static_cast<int>(std::lround(behind / m)));
                Reopen();
                if (Edit(true, at) != EditResult::Done) {
                    faults.push_back(std::string(what) + ": refused at " + std::to_string(behind));
                    continue;
                }
                if (Slot().Events[2].wPoint != at) {
                    faults.push_back(std::string(what) + ": added elsewhere");
                    continue;
                }
                const int a = std::max<int>(at, Slot().Events[2].wEndPoint);
                const double line = LeastSquaresSlope(stored, a, next, m);
                const double saved = SavedSlopes(Bytes())[3];
                if (std::fabs(saved - line) > 0.15) {
                    char buf[160];
                    std::snprintf(buf, sizeof buf,
                                  ": added %.0f m behind the splice, next slope %.3f for the "
                                  "line's %.3f",
                                  behind, saved, line);
                    faults.push_back(std::string(what) + buf);
                }
            }
        }
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " slopes off the bent section:\n" << all;
}
