// Sections that lie on a launch connector's slow tail: the next event (a
// splice, or one the user adds) 30-200 m behind a connector whose tail
// stands 0.25 dB above the fibre at 20 m and 0.03 dB at 150 m, with the
// correlated noise of the files that show such tails, the connector at the
// file's zero behind a launch cable, in mid-fibre and 150 m from the start.
// Every slope an edit saves is the fibre's own or the standard one, never a
// line over the tail; the offset loss and every added event's Total Loss are
// the trace's, read on the fibre's line behind the tail. Behind the fibre's
// end lies no fibre: a section there keeps the slope the file gave it. And
// behind a splice there is no tail to wait for: an event added more than
// 100 m behind one saves its own section's line, a rising one too.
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
using namespace madetrace;

namespace {

// 10^-14 s a sample for so many metres at the group index the made files
// carry.
uint32_t SpacingOf(double metres) {
    return static_cast<uint32_t>(std::lround(metres * 1.468 / 299792458.0 / 1e-14));
}

// Where the slow-tailed connector stands: at the file's zero behind a 150 m
// launch cable, 1.2 or 2 km out, or 150 m from the start (no launch cable).
enum class Place { Zero, Mid, Near, Far };
// Its tail: as real launch connectors leave it; one decay of 1 dB that is
// still 0.01 dB up at 150 m; a lighter one, 0.2 dB dying over 16 m and
// 0.04 dB over 80 m; a fast one, down to 0.01 dB within 15 m, or within
// the metres a patch cord's layout asks for.
enum class Tail { Measured, Slow, Light, Fast };

const char* Named(Place p) {
    return p == Place::Zero  ? "at the zero"
           : p == Place::Mid ? "1.2 km out"
           : p == Place::Far ? "2 km out"
                             : "150 m out";
}

struct Layout {
    Place place;
    Tail tail;
    double metres;             // a sample
    double splice;             // m behind the connector, 0 none
    std::vector<double> adds;  // m behind the connector, added in this order
    bool apart = false;        // each add on the trace as opened, not one after the other
    uint16_t tenthsNm = 13100;
    // A patch cord falling so many dB/km behind a fast connector whose
    // tail settles within settles metres (Tail::Fast).
    double cord = 0.0;
    double settles = 0.0;
    double end = 1500.0;  // m behind the connector to the fibre's end
    double second = 0.0;  // a second reflective connector so far behind, 0 none
    double fibre = 0.34;  // dB/km
    double noise = 0.045, lag1 = 0.85, lag3 = 0.40;
    // A section of 130 m or more must keep the fibre's own slope, not the
    // standard one.
    bool own = false;
};

// 1310 nm fibre (0.34 dB/km unless asked otherwise); a connector of 0.5 dB
// reflecting 5 dB with the tail asked for; a splice of 0.1 dB and a second
// connector of 0.3 dB where asked; the fibre's end 1.5 km behind the
// connector unless asked otherwise. Noise of 0.045 dB, 0.85 from sample to
// sample, unless asked otherwise.
MadeTrace Build(const Layout& l, uint32_t seed) {
    const double fibre = l.cord > 0 ? l.cord : l.tenthsNm < 14300 ? l.fibre : 0.19;
    MadeTrace c{"", SpacingOf(l.metres), 0, l.tenthsNm, fibre, l.noise, l.noise, seed, 1.0, 0.0, 0,
                {}};
    c.lag1 = l.lag1;
    c.lag3 = l.lag3;
    const double m = MadeFile{c}.Metres();
    const auto at = [m](double metres) { return static_cast<int>(std::lround(metres / m)); };
    c.launchSlowTau = std::max(1.0, 4.0 / m);
    const int connector = at(l.place == Place::Mid   ? 1200.0
                             : l.place == Place::Far ? 2000.0
                                                     : 150.0);
    if (l.place == Place::Zero) c.zero = connector;
    MadeEvent con{connector, 0.5, 5.0};
    if (l.tail == Tail::Measured) con.decays = MeasuredLaunchTail(m);
    if (l.tail == Tail::Light) con.decays = {{0.2, 16.0 / m}, {0.04, 80.0 / m}};
    if (l.tail == Tail::Fast && l.settles == 0) con.decays = {{0.3, 3.0 / m}, {0.05, 8.0 / m}};
    if (l.tail == Tail::Slow) {
        con.slow = 1.0;
        con.slowTau = 150.0 / m / std::log(1.0 / 0.01 + 1.0);
    }
    if (l.tail == Tail::Fast && l.settles > 0) {
        con.slow = 0.5;
        con.slowTau = std::max(0.5, l.settles / m / std::log(0.5 / 0.01 + 1.0));
    }
    c.events = {con};
    if (l.splice > 0) c.events.push_back({connector + at(l.splice), 0.1});
    if (l.second > 0) c.events.push_back({connector + at(l.second), 0.3, 5.0});
    c.events.push_back({connector + at(l.end), 0.0, 5.0, 5});
    c.points = c.events.back().at + at(300.0);
    // The trace runs 300 m behind its end: at coarse spacings the last 150
    // samples, whose highest sets the level an add must stand above, would
    // hold a real end's decay and refuse the adds on the fibre.
    c.endShape.flat = 150 * m > 250.0;
    return c;
}

double Standard(uint16_t tenthsNm) {
    return tenthsNm < 14300 ? 0.32 : 0.18;
}

class TailSection : public OpenedTraceTest {
protected:
    void Open(const MadeTrace& c) {
        made = c;
        const MadeFile f{made};
        stored = f.Stored();
        OpenBytes("tail.sor", f.Bytes());
    }
    double OffsetLoss(double metres) {
        Reopen();
        Slot().fDistanceOffset = static_cast<float>(metres);
        CTraceAnalysis an(Slot(), g_TraceSamples[kSlot], kSlot);
        return an.ComputeOffsetLoss();
    }
    std::vector<double> Saved() {
        reader.BuildSorFile();
        return SavedSlopes(g_SorWriteBuffer);
    }
    // The loss the trace was made with from the file's zero to sample at (an
    // event up to five samples behind it counted, as the program measures
    // behind it).
    double Expected(int at) const {
        const MadeFile f{made};
        double loss = f.LossTo(at);
        for (const MadeEvent& e : made.events)
            if (e.at >= at && e.at <= at + 5 && &e != &f.End()) loss += e.loss;
        return loss;
    }
    // What is left of every reflection's tail at sample i, above the fibre.
    double Remnant(int i) const {
        const MadeFile f{made};
        bool noisy;
        return f.Clean(i, noisy) - f.Fibre(i);
    }
    // A slope saved for the section from sample a to sample b: empty when it
    // is the standard slope or within 0.15 dB/km of the fibre's, or of the
    // least-squares line of 100 m or more of it where the tail has come down
    // to 0.03 dB (started up to 50 m behind that).
    std::string Judge(double slope, int a, int b) const {
        const double m = MadeFile{made}.Metres();
        const double standard = Standard(made.tenthsNm);
        // A patch cord behind a fast connector keeps its own slope over
        // 150 m and more, and a section a layout asks so of over 130 m.
        const bool ownOnly =
            (own && (b - a) * m >= 130.0) || (made.fibre > 0.4 && (b - a) * m >= 150.0);
        if (std::fabs(slope - made.fibre) <= 0.15 ||
            (!ownOnly && std::fabs(slope - standard) < 0.0005))
            return {};
        // A section from an event added behind the connector to one within
        // the tail's reach (250 m), where the reflection's fast fall takes
        // more than 6 m (12 samples at more than 0.5 m a sample): no
        // statistic of the trace tells the tail's slowest part there from a
        // steeper cable, and the section's own least-squares line stands,
        // its excess within the noise.
        const int connector = made.events.front().at;
        const bool untold = m > 0.5 && a > connector && (b - connector) * m <= 250.0;
        for (int from = a;
             untold && b - from >= static_cast<int>(100.0 / m) && (from - a) * m <= 50.0; ++from)
            if (std::fabs(slope - LeastSquaresSlope(stored, from, b, m)) <= 0.15) return {};
        int settled = a;
        while (settled < b && Remnant(settled) >= 0.03) ++settled;
        const int least = static_cast<int>(std::lround(100.0 / m));
        const int stride = std::max(1, static_cast<int>(std::lround(2.0 / m)));
        // The fibre's own samples: the step of an event in the section (a
        // deleted splice, which stays in the trace) put back.
        std::vector<double> fibre = stored;
        for (const MadeEvent& e : made.events)
            if (e.at > a && e.at < b)
                for (int i = e.at; i < b; ++i) fibre[static_cast<size_t>(i)] += e.loss;
        for (int from = settled; b - from >= least && (from - settled) * m <= 50.0; from += stride)
            if (std::fabs(slope - LeastSquaresSlope(fibre, from, b, m)) <= 0.15) return {};
        char buf[200];
        std::snprintf(buf, sizeof buf,
                      "%.3f dB/km for the section %.0f-%.0f m (fibre %.2f, standard %.2f; the tail "
                      "under 0.03 dB from %.0f m)",
                      slope, a * m, b * m, made.fibre, standard, settled * m);
        return buf;
    }

    MadeTrace made;
    std::vector<double> stored;
    bool own = false;  // as Layout::own
};

struct Case {
    std::string what;
    Layout layout;
    std::vector<uint32_t> seeds;
};

// Each layout of the ring: the connector at each place with the next event
// 30-200 m behind it (a splice, with an event added 10-20 m behind the
// connector, or an added event in front of a splice 300 m behind), and the
// splice 300 m behind as the control; at 0.08-0.32 m and 1-2 m a sample,
// two seeds each. Then the cases users met, on seeds that showed them.
std::vector<Case> Cases() {
    std::vector<Case> cases;
    const double spacings[] = {0.08, 0.16, 0.32, 1.0, 1.9};
    std::mt19937 gen(181);
    int n = 0;
    const auto add = [&](const std::string& what, const Layout& l, int seeds) {
        Case c{what, l, {}};
        for (int k = 0; k < seeds; ++k) c.seeds.push_back(static_cast<uint32_t>(gen()));
        cases.push_back(c);
    };
    const auto seeded = [&](const std::string& what, const Layout& l, std::vector<uint32_t> seeds) {
        cases.push_back({what, l, seeds});
    };
    for (const Place place : {Place::Zero, Place::Mid, Place::Near})
        for (const double next : {30.0, 45.0, 60.0, 100.0, 150.0, 200.0, 300.0}) {
            const double metres = spacings[n++ % 5];
            const double behind = 10.0 + 5.0 * (n % 3);
            char what[160];
            std::snprintf(what, sizeof what,
                          "the connector %s, %.2f m a sample, a splice %.0f m behind it, an add "
                          "%.0f m behind the connector",
                          Named(place), metres, next, behind);
            add(what, {place, Tail::Measured, metres, next, {behind}}, 2);
            if (next >= 300.0) continue;
            std::snprintf(what, sizeof what,
                          "the connector %s, %.2f m a sample, an add %.0f m behind it, a splice "
                          "300 m behind it",
                          Named(place), spacings[n % 5], next);
            add(what, {place, Tail::Measured, spacings[n % 5], 300.0, {next}}, 2);
        }
    add("the real launch-cable file's shape (the connector 150 m out, 0.32 m a sample): Add "
        "Event 200 m behind the connector saved 0.664 dB/km for its section",
        {Place::Near, Tail::Measured, 0.32, 0.0, {200.0}}, 3);
    add("the same: Add Event 150 m and then 30 m behind the connector saved 1.223 dB/km for "
        "the first",
        {Place::Near, Tail::Measured, 0.32, 0.0, {150.0, 30.0}}, 3);
    for (const double metres : {0.16, 0.32})
        for (const double splice : {150.0, 180.0})
            add("the connector 1.2 km out, a 0.1 dB splice " + std::to_string(int(splice)) +
                    " m behind it, " + std::to_string(metres) +
                    " m a sample: Add Event 10-20 m behind the connector saved 0.9-1.5 dB/km "
                    "for the splice's section",
                {Place::Mid, Tail::Measured, metres, splice, {10.0, 15.0, 20.0}, true}, 2);
    for (const double metres : {1.0, 1.9})
        seeded("the connector 150 m from the start, a splice 300 m behind it, " +
                   std::to_string(metres) +
                   " m a sample: the base level was drawn back along the line of the 100-130 m "
                   "settled behind the connector (-0.2 to 1.2 dB/km), every offset 0.1-0.2 dB off",
               {Place::Near, Tail::Measured, metres, 300.0, {metres < 1.5 ? 100.0 : 150.0}},
               metres < 1.5 ? std::vector<uint32_t>{3410322302u}
                            : std::vector<uint32_t>{1355129329u, 3472040177u});
    for (const Place place : {Place::Mid, Place::Zero})
        for (const double splice : {45.0, 60.0}) {
            const double metres = place == Place::Mid ? 0.16 : 0.32;
            seeded(std::string("the connector ") + Named(place) + ", a splice " +
                       std::to_string(int(splice)) + " m behind it, " + std::to_string(metres) +
                       " m a sample: the offset on the connector and an event added 10 m behind "
                       "it read 0.68-0.80 dB for 0.91 (0.32-0.38 for 0.50 at the zero)",
                   {place, Tail::Measured, metres, splice, {10.0}},
                   {place == Place::Mid ? 846317412u : 4u, 1, 2, 3});
        }
    for (const double metres : {0.08, 0.16})
        seeded("a tail still 0.01 dB up at 150 m and a splice 30 m behind the zero, " +
                   std::to_string(metres) + " m a sample: the zero's 0.5 dB connector read 0.000",
               {Place::Zero, Tail::Slow, metres, 30.0, {10.0}}, {1, 2, 3});
    seeded(
        "the connector 150 m from the start and a splice 45 m behind it, 0.25 m a sample: "
        "the base level was taken on the tail, 1.05-1.16 dB for 0.94 at 1 km",
        {Place::Near, Tail::Measured, 0.25, 45.0, {10.0, 850.0}, true}, {1, 4, 5});
    for (const double metres : {1.0, 1.5})
        add(std::to_string(metres) +
                " m a sample, a lighter tail (0.2 dB over 16 m and 0.04 dB over 80 m): an event "
                "added 120-250 m behind it saved its own slope 0.1-1.3 dB/km high",
            {Place::Mid, Tail::Light, metres, 0.0, {120.0, 160.0, 200.0, 250.0}, true}, 3);
    // A splice 250 m behind the connector with an event added 10-40 m
    // behind it, at 0.04 and 0.16 m a sample and at 1310 and 1550 nm: the
    // section from the add to the splice lies on the tail (its own line fell
    // 0.37-0.60 dB/km on some seeds). And the controls: patch cords of 0.45-0.63 dB/km
    // behind connectors whose tails settle within 3, 10 and 30 m, which keep
    // their own slope.
    std::mt19937 spliced(188);
    for (const double metres : {0.04, 0.16})
        for (const uint16_t nm : {13100, 15500}) {
            Layout l{Place::Near, Tail::Measured, metres, 250.0, {10.0, 20.0, 30.0, 40.0}, true};
            l.tenthsNm = nm;
            char what[160];
            std::snprintf(what, sizeof what,
                          "a splice 250 m behind the connector, %.2f m a sample, %d nm: an event "
                          "added 10-40 m behind the connector saved 0.37-0.60 dB/km",
                          metres, nm / 10);
            std::vector<uint32_t> seeds = {static_cast<uint32_t>(spliced()),
                                           static_cast<uint32_t>(spliced())};
            // The seeds on which the section's own line was saved.
            if (metres > 0.1) seeds.push_back(nm < 14300 ? 1220952035u : 1094636362u);
            seeded(what, l, seeds);
        }
    for (const double settles : {3.0, 10.0, 30.0}) {
        Layout l{Place::Mid, Tail::Fast, 0.16, 250.0, {10.0, 20.0, 30.0, 40.0}, true};
        l.cord = std::uniform_real_distribution<double>(0.45, 0.63)(spliced);
        l.settles = settles;
        char what[160];
        std::snprintf(what, sizeof what,
                      "a patch cord of %.2f dB/km behind a connector whose tail settles within "
                      "%.0f m, a splice 250 m behind it",
                      l.cord, settles);
        seeded(what, l, {static_cast<uint32_t>(spliced()), static_cast<uint32_t>(spliced())});
    }
    // No fibre behind the tail within its reach. A second reflection cuts
    // it: the connector at the zero, a splice 60 m and a second connector
    // 120-240 m behind it (the offset loss read "nan", an event added 10 m
    // behind the zero 0.001 dB for 0.503), and the same with a fast
    // connector. The fibre ends 150-270 m behind the connector (the section
    // from an event added 10 m behind it saved 0.51-1.23 dB/km, the offset
    // on the connector read 0.10-0.17 dB low), and a short fibre of
    // 0.45-0.63 dB/km behind a fast connector, which keeps its own slope.
    const double shortSpacings[] = {0.16, 0.25, 0.32};
    int q = 0;
    for (const double second : {120.0, 180.0, 240.0})
        for (const Tail tail : {Tail::Measured, Tail::Fast}) {
            const double metres = shortSpacings[q++ / 2 % 3];
            Layout l{Place::Zero, tail, metres, 60.0, {10.0}};
            l.second = second;
            char what[200];
            std::snprintf(what, sizeof what,
                          "a %s connector at the zero, %.2f m a sample, a splice 60 m and a second "
                          "connector %.0f m behind it, an add 10 m behind the connector",
                          tail == Tail::Fast ? "fast" : "slowly settling", metres, second);
            add(what, l, tail == Tail::Fast ? 1 : 3);
        }
    // The slowly settling connector on seeds that showed it, each end at
    // the spacing it was met at; the fast connector and its 0.45-0.63
    // dB/km fibre on drawn seeds.
    struct Short {
        Place place;
        double end, metres;
        std::vector<uint32_t> seeds;
    };
    const Short ends[] = {
        {Place::Mid, 150.0, 0.16, {2138481736u, 4082005169u}},
        {Place::Mid, 210.0, 0.25, {12831432u, 2340670108u}},
        {Place::Far, 150.0, 0.16, {25888985u, 2771575884u}},
        {Place::Far, 210.0, 0.25, {1658964305u, 195466671u}},
        {Place::Far, 270.0, 0.32, {2018504405u, 3463248579u}},
        {Place::Zero, 150.0, 0.16, {1274887634u, 3293252047u}},
        {Place::Zero, 210.0, 0.25, {3116376804u, 3365745428u}},
        {Place::Zero, 270.0, 0.32, {2814753979u}},
    };
    const auto ending = [](const Layout& l) {
        char what[200];
        std::snprintf(what, sizeof what,
                      "a %s connector %s, %.2f m a sample, the fibre (%.2f dB/km) ending %.0f m "
                      "behind it, an add 10 m behind the connector",
                      l.tail == Tail::Fast ? "fast" : "slowly settling", Named(l.place), l.metres,
                      l.fibre, l.end);
        return std::string(what);
    };
    for (const Short& e : ends) {
        Layout l{e.place, Tail::Measured, e.metres, 0.0, {10.0}};
        l.end = e.end;
        seeded(ending(l), l, e.seeds);
    }
    for (const Place place : {Place::Mid, Place::Far})
        for (const double end : {150.0, 210.0, 270.0}) {
            Layout l{place, Tail::Fast, shortSpacings[q % 3], 0.0, {10.0}};
            l.end = end;
            l.fibre = 0.45 + 0.09 * (q++ % 3);
            l.own = true;
            add(ending(l), l, 1);
        }
    for (const double end : {200.0, 230.0}) {
        Layout l{Place::Far, Tail::Measured, end < 215.0 ? 0.16 : 0.32, 0.0, {10.0}};
        l.end = end;
        l.noise = 0.03;
        l.lag1 = 0.9;
        l.lag3 = 0.55;
        seeded("the connector 2 km out, the fibre ending " + std::to_string(int(end)) +
                   " m behind it, noise 0.03 dB 0.9 from sample to sample: the section from an "
                   "event added 10 m behind the connector saved 0.55-0.68 dB/km",
               l,
               end < 215.0 ? std::vector<uint32_t>{3210746027u}
                           : std::vector<uint32_t>{3459920254u, 3802400647u});
    }
    // A cord of 0.63 dB/km behind a connector whose tail settles within
    // 20 or 30 m, the fibre ending 200-250 m behind it: held to the standard
    // line, the cord's steeper fall lifted the tail 10 m behind the
    // connector as high as a slow tail's, and the section from an event
    // added 10 m behind it saved the standard slope.
    for (const double settles : {20.0, 30.0})
        for (const double metres : {0.16, 0.32}) {
            Layout l{Place::Mid, Tail::Fast, metres, 0.0, {10.0, 40.0}, true};
            l.settles = settles;
            l.end = metres < 0.2 ? 200.0 : 250.0;
            l.fibre = 0.63;
            l.own = true;
            std::vector<uint32_t> seeds = {static_cast<uint32_t>(spliced()),
                                           static_cast<uint32_t>(spliced())};
            if (settles > 25.0) seeds.push_back(metres < 0.2 ? 461655329u : 3335892014u);
            seeded(ending(l) + " and one 40 m behind it, its tail settling within " +
                       std::to_string(int(settles)) + " m",
                   l, seeds);
        }
    return cases;
}

}  // namespace

// The offset on the connector, 10 m behind it, just behind the next splice
// and 850 m behind the connector (1 km from the start where it stands 150 m
// out); the Total Loss of each event added; every slope the adds fit anew
// (each added event's section and the one behind it) and the one Delete
// Event of the splice fits over it: the losses within 0.1 dB of the trace,
// the slopes within 0.15 dB/km of the fibre's or the standard slope.
TEST_F(TailSection, EditsAndLossesOnASlowConnectorTail) {
    std::vector<std::string> faults;
    for (const Case& cs : Cases())
        for (const uint32_t seed : cs.seeds) {
            Open(Build(cs.layout, seed));
            ASSERT_FALSE(HasFatalFailure()) << cs.what;
            const MadeFile f{made};
            const double m = f.Metres();
            const int connector = made.events.front().at;
            const std::string what = cs.what + ", seed " + std::to_string(seed) + ": ";
            const auto note = [&](const std::string& fault) { faults.push_back(what + fault); };
            char buf[200];

            own = cs.layout.own;
            std::vector<double> offsets = {0.0, 10.0, 850.0};
            if (cs.layout.splice > 0) offsets.push_back(cs.layout.splice + 3.0);
            for (const double behind : offsets) {
                // Behind the fibre's end nothing is measured.
                if (behind + 10.0 >= cs.layout.end) continue;
                const int at = connector + static_cast<int>(std::lround(behind / m));
                const double got = OffsetLoss((at - made.zero) * m), want = Expected(at);
                if (std::fabs(got - want) <= 0.1) continue;
                std::snprintf(buf, sizeof buf,
                              "the offset %.0f m behind the connector reads %.3f dB "
                              "for %.3f",
                              behind, got, want);
                note(buf);
            }

            // In front of the fibre's start nothing is measured: an event
            // added there takes loss 0 and a slope of 0 or the standard one.
            const int front = CTraceAnalysis(Slot(), g_TraceSamples[kSlot], kSlot).FiberStart() +
                              4 * std::max<int>(1, loaded.Params.nSampleStep);
            std::vector<std::vector<double>> runs;
            if (cs.layout.apart)
                for (const double behind : cs.layout.adds) runs.push_back({behind});
            else
                runs.push_back(cs.layout.adds);
            for (const std::vector<double>& run : runs) {
                Reopen();
                std::vector<int> added;
                for (const double behind : run) {
                    // Never within five samples of the connector, where
                    // nothing is added.
                    const int at =
                        connector + std::max(8, static_cast<int>(std::lround(behind / m)));
                    if (Edit(true, at) != EditResult::Done || IndexAt(at) < 0) {
                        note("nothing added " + std::to_string(behind) + " m behind the connector");
                        continue;
                    }
                    added.push_back(at);
                    const double got = Slot().Events[IndexAt(at)].fTotalLoss;
                    const double want = at <= front ? 0.0 : Expected(at);
                    if (std::fabs(got - want) > (at <= front ? 0.001 : 0.1)) {
                        std::snprintf(buf, sizeof buf,
                                      "an event added %.0f m behind the connector has Total Loss "
                                      "%.3f dB for %.3f",
                                      behind, got, want);
                        note(buf);
                    }
                }
                // Each section the adds fitted anew: each added event's own
                // and the next event's.
                const std::vector<double> saved = Saved();
                std::vector<int> refitted;
                for (const int at : added) {
                    refitted.push_back(IndexAt(at));
                    if (IndexAt(at) + 1 < Slot().nEventCount) refitted.push_back(IndexAt(at) + 1);
                }
                std::sort(refitted.begin(), refitted.end());
                refitted.erase(std::unique(refitted.begin(), refitted.end()), refitted.end());
                for (const int k : refitted) {
                    const int a = k > 0 ? Slot().Events[k - 1].wPoint : 0;
                    const int b = Slot().Events[k].wPoint;
                    const double slope = saved[static_cast<size_t>(k)];
                    if (b <= front) {
                        if (slope != 0.0 && std::fabs(slope - Standard(made.tenthsNm)) >= 0.0005)
                            note("in front of the fibre's start the slope " +
                                 std::to_string(slope));
                        continue;
                    }
                    const std::string fault = Judge(slope, a, b);
                    if (!fault.empty()) note("the slope " + fault);
                }
            }
            // Delete Event of the splice: the section that now reaches over
            // it, from the connector, fitted anew.
            if (cs.layout.splice <= 0) continue;
            Reopen();
            const int splice = made.events[1].at;
            int k = 0;
            while (k + 1 < loaded.nEventCount && loaded.Events[k].wPoint + 2 < splice) ++k;
            if (Edit(false, loaded.Events[k].wPoint) != EditResult::Done ||
                Slot().nEventCount != loaded.nEventCount - 1) {
                note("the splice not deleted");
                continue;
            }
            const std::string fault = Judge(Saved()[static_cast<size_t>(k)],
                                            Slot().Events[k - 1].wPoint, Slot().Events[k].wPoint);
            if (!fault.empty()) note("deleted the splice: the slope " + fault);
        }
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " values off the trace:\n" << all;
}

namespace {

// The slope field of the file's event k (its events' comments empty, 43
// bytes each after the block's ID and count), 0.001 dB/km.
std::vector<uint8_t> WithSlope(std::vector<uint8_t> f, size_t k, int16_t slope) {
    makerfile::Put16(f, makerfile::BlockStart(f, "KeyEvents") + 12 + 43 * k + 6,
                     static_cast<uint16_t>(slope));
    makerfile::Reseal(f);
    return f;
}

// A file whose fibre ends with a reflection, behind which the trace falls to
// a noise floor (0.3 dB of noise about 2 dB) over `fall` metres and holds
// ghosts of the end's reflection at each of `ghosts` (metres behind the
// end), each listed in the file behind the end, the last with slope `slope`
// (0.001 dB/km).
struct Ghosted {
    MadeTrace c;
    std::vector<int> ghosts;  // samples
    std::vector<uint8_t> bytes;
};
Ghosted Ghosts(MadeTrace c, double fall, const std::vector<double>& ghosts, int16_t slope) {
    Ghosted g{c, {}, {}};
    const MadeFile f{g.c};
    const double m = f.Metres();
    const int end = f.End().at;
    for (const double d : ghosts) g.ghosts.push_back(end + static_cast<int>(std::lround(d / m)));
    std::vector<double> db = f.Levels();
    Noise floor(c.seed + 1);
    const double top = f.Fibre(end);
    for (int i = end + 3; i < c.points; ++i) {
        const double t = i - end - 2;
        double v = 2.0 + 0.3 * floor.Next() + 5.0 * std::exp(-t / 2.0) +
                   (top - 2.0) * std::exp(-t * m / fall);
        for (const int at : g.ghosts)
            if (i >= at) v += i < at + 3 ? 3.0 : 3.0 * std::exp(-(i - at - 2) / 2.0);
        db[static_cast<size_t>(i)] = v;
    }
    LaunchCableSor s = f.Sor();
    for (const int at : g.ghosts) s.events.push_back({"1F9999", f.Time(at), 0, -45000});
    s.storedLevels = makerfile::Stored(c.points, [&](int i) { return db[static_cast<size_t>(i)]; });
    g.bytes =
        WithSlope(makerfile::WithWavelength(s.Bytes(), c.tenthsNm), s.events.size() - 1, slope);
    return g;
}

}  // namespace

// Behind the fibre's end lies no fibre. The launch-cable file's shape (the
// connector 150 m out, 0.32 m a sample) ending 3.7 km out, with ghosts of
// the end 3.6 and 3.9 km behind it: Delete Event of the first ghost, then
// Save SOR, saved -8.027 dB/km for the ghost behind it (the file gives
// 0.000). A 15 m file (0.08 m a sample) with a ghost 16 m behind its end:
// an event added 8 m behind the end gave the ghost 0.744 dB/km fitted over
// noise (the file gives 0.210). Each keeps the slope the file gave it, and
// the added event, to which the file gave none, 0.
TEST_F(TailSection, NoSlopeFittedBehindTheFibreEnd) {
    struct GhostCase {
        const char* what;
        Ghosted g;
        bool add;     // Add Event 8 m behind the end, else Delete Event of the first ghost
        double file;  // the slope the file gives the last ghost
    };
    MadeTrace longFile = Build({Place::Near, Tail::Measured, 0.32, 0.0, {}}, 7328);
    {
        const double m = MadeFile{longFile}.Metres();
        longFile.events.back().at = longFile.events.front().at + static_cast<int>(3590.0 / m);
        longFile.points = longFile.events.back().at + static_cast<int>(4300.0 / m);
    }
    MadeTrace shortFile{"", SpacingOf(0.08), 0, 16510, 0.35, 0.03, 0.03, 3739, 1.0, 2.0, 0, {}};
    shortFile.lag1 = 0.85;
    shortFile.lag3 = 0.40;
    shortFile.events = {{187, 0.0, 8.0, 3}};
    shortFile.points = 187 + 600;
    const GhostCase cases[] = {
        {"a ghost 3.6 km behind a 3.7 km fibre's end deleted",
         Ghosts(longFile, 5.0, {3589.0, 3900.0}, 0), false, 0.0},
        {"an event added 8 m behind a 15 m fibre's end", Ghosts(shortFile, 3.0, {16.0}, 210), true,
         0.210},
    };
    for (const GhostCase& gc : cases) {
        SCOPED_TRACE(gc.what);
        made = gc.g.c;
        OpenBytes("ghost.sor", gc.g.bytes);
        ASSERT_FALSE(HasFatalFailure());
        const double m = MadeFile{made}.Metres();
        const int events = Slot().nEventCount;
        const int last = gc.g.ghosts.back();
        ASSERT_GE(IndexAt(last), 0) << "the last ghost is listed";
        if (gc.add) {
            const int at = made.events.back().at + static_cast<int>(std::lround(8.0 / m));
            ASSERT_EQ(Edit(true, at), EditResult::Done);
            ASSERT_EQ(Slot().nEventCount, events + 1);
        } else {
            ASSERT_EQ(Edit(false, gc.g.ghosts.front()), EditResult::Done);
            ASSERT_EQ(Slot().nEventCount, events - 1);
            ASSERT_LT(IndexAt(gc.g.ghosts.front()), 0) << "the ghost deleted";
        }
        const int k = IndexAt(last);
        ASSERT_GE(k, 0);
        const std::vector<double> saved = Saved();
        EXPECT_NEAR(saved[static_cast<size_t>(k)], gc.file, 0.0005)
            << "the slope saved for the ghost behind the fibre's end";
        // The added event's own section lies behind the end too, and the
        // file gave that event no slope.
        if (gc.add) {
            EXPECT_EQ(saved[static_cast<size_t>(k) - 1], 0.0) << "the added event's slope";
        }
    }
}

// Behind a splice there is no tail to wait for: an event added 130-260 m
// behind a splice of 0.1 dB (the nearest reflection 500 m in front of it)
// saves its own section's least-squares line, within 0.15 dB/km, a rising
// one too (-0.18 dB/km at 1550 nm, where the standard slope is 0.18) and a
// bent one whose fall eases over its first 125 m, and the next event its
// section's from the added event on. 0.32 m a sample,
// the noise of such a file (0.023-0.030 dB, 0.66-0.81 from sample to
// sample).
TEST_F(TailSection, AnAddBehindASpliceKeepsItsSectionsOwnSlope) {
    std::mt19937 gen(174);
    const auto uniform = [&gen](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(gen);
    };
    std::vector<std::string> faults;
    for (int draw = 0; draw < 6; ++draw) {
        // The last three draws bend behind the splice as real backscatter
        // does: 1.85 dB/km at the splice, easing to the fibre's 0.17 over
        // 125 m, so the least-squares line from the splice falls 0.43 dB/km
        // over 280 m and more steeply over less. Waiting for that fall to
        // ease, as behind a reflection, leaves less than 100 m in front of
        // the added event.
        const bool bent = draw >= 3;
        const double rms = uniform(0.023, 0.030);
        const auto seed = static_cast<uint32_t>(gen());
        MadeTrace c{"", SpacingOf(0.32), 0, 15500, bent ? 0.17 : 0.19, rms, rms, seed, 1.0, 0.0, 0,
                    {}};
        c.lag1 = uniform(0.66, 0.81);
        c.lag3 = c.lag1 * c.lag1 * c.lag1;
        const double m = MadeFile{c}.Metres();
        const auto at = [m](double metres) { return static_cast<int>(std::lround(metres / m)); };
        c.launchSlowTau = 4.0 / m;
        c.events = {{at(100.0), 0.4, 4.0, 3, 0.8, 2.0 / m},
                    {at(600.0), 0.1},
                    {at(1200.0), 0.15},
                    {at(3200.0), 0.0, 5.0, 5}};
        c.points = c.events.back().at + at(300.0);
        // Behind the splice a fibre whose backscatter rises 0.18 dB/km (it
        // falls 0.37 dB/km less than the fibre in front, easing off over
        // tens of km), or the bent one.
        c.easeAt = c.events[1].at;
        c.easeDbKm = bent ? 1.68 : -0.37;
        c.easeOver = at(bent ? 125.0 : 20000.0);
        Open(c);
        ASSERT_FALSE(HasFatalFailure());
        const int splice = made.events[1].at, next = made.events[2].at;
        // The fibre starts in front of the splice: its section is behind
        // the splice, not behind the launch pulse.
        ASSERT_LT(CTraceAnalysis(Slot(), g_TraceSamples[kSlot], kSlot).FiberStart(), splice);
        const auto line = [&](double slope, int a, int b) {
            for (int from = a; from <= a + at(20.0); ++from)
                if (std::fabs(slope - LeastSquaresSlope(stored, from, b, m)) <= 0.15) return true;
            return false;
        };
        for (const double behind : {130.0, 160.0, 190.0, 220.0, 260.0}) {
            Reopen();
            const int pos = splice + at(behind);
            char what[160];
            std::snprintf(what, sizeof what, "seed %u, an add %.0f m behind the splice: ", c.seed,
                          behind);
            if (Edit(true, pos) != EditResult::Done || IndexAt(pos) != 2) {
                faults.push_back(std::string(what) + "not added as the third event");
                continue;
            }
            const std::vector<double> saved = Saved();
            char buf[160];
            if (!line(saved[2], std::max<int>(splice, loaded.Events[1].wEndPoint), pos)) {
                std::snprintf(buf, sizeof buf, "its own slope %.3f for the line's %.3f", saved[2],
                              LeastSquaresSlope(stored, splice, pos, m));
                faults.push_back(what + std::string(buf));
            }
            if (!line(saved[3], pos, next)) {
                std::snprintf(buf, sizeof buf, "the next event's slope %.3f for the line's %.3f",
                              saved[3], LeastSquaresSlope(stored, pos, next, m));
                faults.push_back(what + std::string(buf));
            }
        }
    }
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " slopes off their section's line:\n" << all;
}
