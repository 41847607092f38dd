// One sweep of Add Event over made traces that end as real fibre ends do,
// as the user makes it: marker 1 put on a sample, Add Event pressed, the
// added event's Total Loss and Loss read as listed, then Delete Event at the
// same marker to take it away again. The adds run at every so many samples
// along the fibre, across each reflection's rise, peak and fall, at each
// splice's step, on the end's reflection, on its decay and on the floor
// behind it; with every event listed, after a Delete of each event in turn
// and after a Delete of the end. Every value is held to the trace as it was
// made: the Total Loss to the loss from the file's zero to the point (to the
// fibre's end where the fibre has ended; to the reflection's start on a
// reflection, which the added event then is), the Loss to the step the point
// lies on (none on plain fibre). A reflection's slow tail is left out: the
// tail tests judge it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "events/limitfixture.h"
#include "events/longhaul.h"
#include "events/madetrace.h"
#include "events/makerfile.h"
#include "events/shortpulse.h"

using madetrace::MadeEvent;
using madetrace::MadeFile;
using madetrace::MadeTrace;

namespace {

// Another maker's trace at 0.08 m a sample, 1550 nm, 10 ns: noise of
// 0.04-0.05 dB (0.85 one sample apart), two connectors and a splice in
// 480 m of fibre, and a floor 400 m long behind the end.
MadeTrace FineTrace() {
    MadeTrace t{"another maker's file, 0.08 m a sample",
                39173,
                11000,
                15500,
                0.19,
                0.04,
                0.05,
                41,
                1.0,
                50.0,
                0,
                {{1250, 0.5, 6.0, 12, 0.5, 20.0},
                 {3000, 0.10},
                 {4500, 0.3, 5.0, 12, 0.4, 20.0},
                 {6000, 0.0, 22.0, 60}}};
    t.lag1 = 0.85;
    t.lag3 = 0.4;
    return t;
}

// Another maker's trace at 0.16 m a sample, 1308 nm, 10 ns: noise of
// 0.042-0.056 dB (0.88 one sample apart, 0.4 three), connectors whose
// falling edges come down to the fibre over 15 samples as real ones do, two
// splices, and a floor 600 m long behind the end at 1.12 km.
MadeTrace EdgeTrace() {
    const std::vector<double> edge = {7.5, 6.0, 4.8, 3.8, 3.0, 2.4, 1.9,
                                      1.5, 1.2, 1.0, 0.7, 0.4, 0.2, 0.1};
    MadeTrace t{"another maker's file, 0.16 m a sample",
                78347,
                10800,
                13080,
                0.33,
                0.042,
                0.056,
                43,
                1.0,
                25.0,
                0,
                {{600, 0.5, 9.0, 6, 0.0, 1.0, false, 0, edge},
                 {2500, 0.04},
                 {4000, 0.5, 9.0, 6, 0.0, 1.0, false, 0, edge},
                 {5200, 0.15},
                 {7000, 0.0, 22.0, 30}}};
    t.lag1 = 0.88;
    t.lag3 = 0.4;
    return t;
}

// Another maker's trace at 0.32 m a sample, 1313 nm, 20 ns, behind a 144 m
// launch cable falling 0.60 dB/km: the cable's connector at the file's zero
// with a launch connector's slow tail, a splice, a connector, the end at
// 2.56 km, and three events the file lists on the floor behind it, in the
// noise, 0.25-1.5 km out.
MadeTrace GhostTrace() {
    MadeTrace t{"another maker's file, 0.32 m a sample, events on its floor",
                156695,
                13300,
                13130,
                0.32,
                0.043,
                0.053,
                47,
                1.0,
                12.0,
                450,
                {{450, 0.45, 5.0, 4, 0.0, 1.0, false, 0, {}, madetrace::MeasuredLaunchTail(0.32)},
                 {2500, 0.10},
                 {5000, 0.35, 6.0, 4, 0.4, 10.0},
                 {8000, 0.0, 22.0, 19}}};
    t.lag1 = 0.85;
    t.lag3 = 0.4;
    t.cable = 0.60;
    t.endShape.ghosts = {{250.0, 0.8}, {800.0, -1.3}, {1500.0, 2.4}};
    return t;
}

// Another maker's file of trace t at a pulse of so many ns.
std::vector<uint8_t> MakerFile(const MadeTrace& t, uint16_t pulseNs) {
    const MadeFile made{t};
    LaunchCableSor f = made.Sor();
    f.pulseNs = pulseNs;
    return made.Bytes(f);
}

struct SweptFile {
    const char* what;
    MadeTrace trace;
    std::vector<uint8_t> bytes;
    bool longPulse;  // 100 ns: an add where the trace has fallen to its floor is refused
};

std::vector<SweptFile> Files() {
    const MadeTrace fine = FineTrace(), edge = EdgeTrace(), ghosts = GhostTrace();
    const MadeTrace launch = longhaul::LaunchCable();
    return {
        {"0.08 m, another maker's", fine, MakerFile(fine, 10), false},
        {"0.16 m, another maker's", edge, MakerFile(edge, 10), false},
        {"0.32 m, another maker's, floor events", ghosts, MakerFile(ghosts, 20), false},
        {"0.51 m, another maker's, 100 ns", launch, MakerFile(launch, 100), true},
        {"0.51 m, family's 20 ns", shortpulse::kTwentyNs, shortpulse::TwentyNsFile(), false},
        {"0.05 m, family's, launch conn + splice", shortpulse::kFineSplice,
         shortpulse::FineSpliceFile(), false},
        {"4.08 m, family's 100 ns, end marked early", longhaul::kLongHaul, longhaul::FamilyFile(),
         true},
    };
}

enum class Region { Fibre, Rise, Peak, Fall, Step, EndTop, EndDecay, Floor, Skip };

const char* Name(Region r) {
    switch (r) {
        case Region::Fibre:
            return "fibre";
        case Region::Rise:
            return "rise";
        case Region::Peak:
            return "peak";
        case Region::Fall:
            return "fall";
        case Region::Step:
            return "step";
        case Region::EndTop:
            return "end refl";
        case Region::EndDecay:
            return "end decay";
        case Region::Floor:
            return "floor";
        case Region::Skip:
            return "-";
    }
    return "";
}

bool BehindEnd(Region r) {
    return r == Region::EndTop || r == Region::EndDecay || r == Region::Floor;
}

// A sample the sweep adds at: its region and the made event it lies on
// (-1: none).
struct Point {
    int at;
    Region region;
    int event;
};

// Samples of a reflection's fast fall behind its top: its own edge, or the
// fall from the peak until less than 0.05 dB of it is left.
int FastFall(const MadeEvent& e) {
    if (!e.edge.empty()) return static_cast<int>(e.edge.size());
    return static_cast<int>(std::ceil(2.0 * std::log(std::max(e.peak - e.slow, 0.05) / 0.05)));
}

// Each sample's region as the trace was made: the launch reflection and its
// tail, each reflection's slow tail (to where it has come down, 250 m at
// most, and a few samples behind its end, which the tail tests judge too)
// and the samples next to a splice's step are left out.
std::vector<Region> Regions(const MadeFile& f) {
    const MadeTrace& t = f.c;
    const double m = f.Metres();
    std::vector<Region> r(static_cast<size_t>(t.points), Region::Fibre);
    const auto mark = [&](int a, int b, Region what) {
        for (int i = std::max(a, 0); i < std::min(b, t.points); ++i)
            r[static_cast<size_t>(i)] = what;
    };
    const int launch = 4 + static_cast<int>(t.launchSlowTau * std::log(t.launchSlow / 0.01 + 1.0));
    mark(0, std::max(launch, t.zero + 1), Region::Skip);
    const int tailCap = static_cast<int>(250.0 / m);
    for (const MadeEvent& e : t.events) {
        if (&e == &f.End()) continue;
        if (e.Reflective())
            mark(e.at + e.top + FastFall(e), e.at + std::min(e.Settled() + 5, tailCap),
                 Region::Skip);
        else
            mark(e.at - 5, e.at + 6, Region::Skip);
    }
    for (const MadeEvent& e : t.events) {
        if (&e == &f.End()) continue;
        if (e.Reflective()) {
            mark(e.at - 2, e.at + 1, Region::Rise);
            mark(e.at + 1, e.at + e.top, Region::Peak);
            mark(e.at + e.top, e.at + e.top + FastFall(e), Region::Fall);
        } else {
            mark(e.at, e.at + 1, Region::Step);
        }
    }
    const int end = f.End().at, top = end + f.EndTop();
    int floor = top;
    while (floor < t.points && f.EndDecay(floor) > -f.EndFloor()) ++floor;
    mark(end - 2, top, Region::EndTop);
    mark(top, floor, Region::EndDecay);
    mark(floor, t.points, Region::Floor);
    return r;
}

// The made event whose reflection or step sample i lies on, or -1.
int EventOf(const MadeFile& f, int i) {
    for (size_t k = 0; k + 1 < f.c.events.size(); ++k) {
        const MadeEvent& e = f.c.events[k];
        const int last = e.Reflective() ? e.at + e.top + FastFall(e) : e.at + 1;
        if (i >= e.at - 2 && i < last) return static_cast<int>(k);
    }
    return -1;
}

// A 100 ns pulse spans some 10 m of fibre: a reflection's rise starts that
// far in front of its event, and twice that holds the rise's foot.
constexpr double kPulseMetres = 20.0;

// Whether sample i lies on the fibre within `metres` in front of a made
// reflection (the fibre's end's included).
bool InFrontOfReflection(const MadeFile& f, int i, double metres) {
    for (const MadeEvent& e : f.c.events)
        if ((e.Reflective() || &e == &f.End()) && i < e.at && (e.at - i) * f.Metres() <= metres)
            return true;
    return false;
}

// The samples the sweep adds at (behind the file's zero): some 16 along the fibre, every sample of
// a rise, some three on each peak and four on each fall, each splice's step, four on the end's
// reflection, on its decay at its first sample and 3, 6, 10, 15, 20, 30, 40 and 50 m behind it and
// every 50 m on, and six on the floor.
std::vector<Point> Points(const MadeFile& f) {
    const std::vector<Region> regions = Regions(f);
    const MadeTrace& t = f.c;
    const double m = f.Metres();
    const int end = f.End().at;
    const auto first = [&](Region r) {
        return static_cast<int>(std::find(regions.begin(), regions.end(), r) - regions.begin());
    };
    const int decay = first(Region::EndDecay), floor = first(Region::Floor);
    std::vector<int> decayPoints = {decay};
    for (const double d : {3.0, 6.0, 10.0, 15.0, 20.0, 30.0, 40.0, 50.0})
        decayPoints.push_back(decay + static_cast<int>(std::lround(d / m)));
    for (double d = 100.0; decay + d / m < floor; d += 50.0)
        decayPoints.push_back(decay + static_cast<int>(std::lround(d / m)));
    const int fibreStride = std::max(1, (end - t.zero) / 16);
    const int floorStride = std::max(1, (t.points - floor) / 6);
    std::vector<Point> points;
    for (int i = 0; i < t.points; ++i) {
        const Region r = regions[static_cast<size_t>(i)];
        const int e = EventOf(f, i);
        const MadeEvent* ev = e >= 0 ? &t.events[static_cast<size_t>(e)] : nullptr;
        bool take = false;
        switch (r) {
            case Region::Fibre:
                take = i % fibreStride == 0;
                break;
            case Region::Rise:
            case Region::Step:
                take = true;
                break;
            case Region::Peak:
                take = (i - ev->at - 1) % std::max(1, ev->top / 3) == 0;
                break;
            case Region::Fall:
                take = (i - ev->at - ev->top) % std::max(1, FastFall(*ev) / 4) == 0;
                break;
            case Region::EndTop:
                take = (i - end + 2) % std::max(1, (f.EndTop() + 2) / 4) == 0;
                break;
            case Region::EndDecay:
                take = std::find(decayPoints.begin(), decayPoints.end(), i) != decayPoints.end();
                break;
            case Region::Floor:
                take = (i - floor) % floorStride == 0;
                break;
            case Region::Skip:
                break;
        }
        if (take && i >= t.zero)
            points.push_back({i, r, r == Region::Fibre || BehindEnd(r) ? -1 : e});
    }
    return points;
}

// One value off the trace.
struct Fault {
    std::string file, deleted;
    int sample;
    double metres;
    Region region;
    std::string what;  // "total", "loss", "refused", "admitted", "restore"
    double listed, expected;
    bool onListed;  // on a reflection whose own event is listed
};

// What the table holds of each event, to see a Delete of the added event
// give the table back as it was.
using Row = std::tuple<int, int, int, long, long, long>;
std::vector<Row> Table(const TraceSlot& s) {
    std::vector<Row> rows;
    for (int k = 0; k < s.nEventCount; ++k) {
        const TraceEvent& e = s.Events[k];
        rows.emplace_back(e.wPoint, e.byType, e.bShown, std::lround(e.fSpliceLoss * 1000),
                          std::lround(e.fTotalLoss * 1000), std::lround(e.fReflectance * 100));
    }
    return rows;
}

class EditSweep : public LimitDialogTest {
protected:
    // Marker 1 moved onto sample k exactly (as the arrow keys do), clicked
    // on the plot first once a file is opened.
    void MarkerAt(int k) {
        if (!placed) PlaceMarker1(k);
        placed = true;
        view->m_gdiScreen.SetMarkerIndex(0, k);
        view->Click(IDC_WAVE_MK1);
        ASSERT_EQ(view->m_markers.nMarkIndex[0], k);
    }
    // The program started afresh with no threshold hiding an event, the file
    // opened, and the listed event at sample `deleted` (-1: none) deleted.
    void Open(const SweptFile& f, int deleted) {
        TearDown();
        SetUp();
        SetLimit("CHECKSPLICEEXCURS", "N");
        SetLimit("CHECKREFLECEXCURS", "N");
        SetLimit("CHECKSLOPEEXCURS", "N");
        OpenFileBytes(f.bytes, "swept.sor");
        placed = false;
        if (deleted < 0) return;
        MarkerAt(deleted);
        const int count = Slot().nEventCount;
        view->Click(IDC_WAVE_DELETE_EVENT);
        ASSERT_EQ(Slot().nEventCount, count - 1) << "the delete at " << deleted;
    }
    bool NearListed(int i) const {
        const TraceSlot& s = theApp.CurrentSlot();
        for (int k = 0; k < s.nEventCount; ++k)
            if (std::abs(s.Events[k].wPoint - i) <= 5) return true;
        return false;
    }
    bool Listed(int at) const {
        const TraceSlot& s = theApp.CurrentSlot();
        for (int k = 0; k < s.nEventCount; ++k)
            if (s.Events[k].wPoint == at) return true;
        return false;
    }

    // Every point of the file with the event at `deleted` deleted first.
    void Sweep(const SweptFile& f, int deleted, const std::string& name) {
        const MadeFile made{f.trace};
        const double m = made.Metres();
        const int end = made.End().at;
        Open(f, deleted);
        if (HasFatalFailure()) return;
        const std::vector<Row> loaded = Table(Slot());
        const int fibreStart =
            CTraceAnalysis(Slot(), g_TraceSamples[theApp.m_byCurSlot], theApp.m_byCurSlot)
                .FiberStart() +
            4 * std::max<int>(Slot().Params.nSampleStep, 1);
        bool onListed = false;  // the point lies on a reflection whose event is listed
        const auto fault = [&](const Point& p, const char* what, double listed, double expected) {
            faults.push_back({f.what, name, p.at, (p.at - f.trace.zero) * m, p.region, what, listed,
                              expected, onListed});
        };
        for (const Point& p : Points(made)) {
            if (NearListed(p.at)) continue;  // an event of the table stands there
            ++adds;
            const MadeEvent* on =
                p.event >= 0 ? &f.trace.events[static_cast<size_t>(p.event)] : nullptr;
            onListed = on && Listed(on->at);
            MarkerAt(p.at);
            if (HasFatalFailure()) return;
            const int count = Slot().nEventCount;
            view->Click(IDC_WAVE_ADD_EVENT);
            if (Slot().nEventCount != count + 1) {
                // A long pulse's file refuses an add where the trace has
                // fallen towards its floor.
                if (!(f.longPulse && BehindEnd(p.region))) fault(p, "refused", 0, 0);
                continue;
            }
            int k = 0;
            while (k < Slot().nEventCount && !Slot().Events[k].bUserAdded) ++k;
            const TraceEvent& added = Slot().Events[k];
            if (f.longPulse && p.region == Region::Floor) fault(p, "admitted", added.fTotalLoss, 0);
            // On a reflection the table no longer lists the added event is
            // that reflection: the loss in front of it is in front of its
            // rise, its own step its Loss. On one the table lists, that
            // event holds the step in front of the added one.
            const double total = BehindEnd(p.region) ? made.LossTo(end)
                                 : on && !onListed   ? made.LossTo(on->at)
                                                     : made.LossTo(p.at);
            if ((on ? on->at : p.at) > fibreStart && std::fabs(added.fTotalLoss - total) > 0.1)
                fault(p, "total", added.fTotalLoss, total);
            // The step the point lies on: none on plain fibre, the event's
            // own where it is not listed (one listed holds its loss).
            // In front of the fibre start the analysis measures nothing,
            // and an added event that is the table's last is the fibre's
            // end, whose loss is no step of the fibre; a long pulse's rise
            // takes in the fibre its own length in front of a reflection.
            const bool last = k + 1 == Slot().nEventCount;
            if (!BehindEnd(p.region) && !onListed && !last && (on ? on->at : p.at) > fibreStart &&
                !(f.longPulse && InFrontOfReflection(made, p.at, kPulseMetres))) {
                const double loss = on ? on->loss : 0.0;
                if (std::fabs(added.fSpliceLoss - loss) > 0.1)
                    fault(p, "loss", added.fSpliceLoss, loss);
            }
            view->Click(IDC_WAVE_DELETE_EVENT);
            const std::vector<Row> restored = Table(Slot());
            if (restored != loaded) {
                // The first row that differs: its Total Loss, else its Loss
                // (or the number of events).
                size_t k = 0;
                while (k < restored.size() && k < loaded.size() && restored[k] == loaded[k]) ++k;
                const bool rows = k < restored.size() && k < loaded.size();
                const bool totals = rows && std::get<4>(restored[k]) != std::get<4>(loaded[k]);
                const int col = totals ? 4 : 3;
                fault(
                    p, "restore",
                    rows ? (col == 4 ? std::get<4>(restored[k]) : std::get<3>(restored[k])) / 1000.0
                         : static_cast<double>(restored.size()),
                    rows ? (col == 4 ? std::get<4>(loaded[k]) : std::get<3>(loaded[k])) / 1000.0
                         : static_cast<double>(loaded.size()));
                Open(f, deleted);
                if (HasFatalFailure()) return;
            }
        }
    }

    std::vector<Fault> faults;
    int adds = 0;
    bool placed = false;
};

// The region a fault lies in, marked where the reflection's own event is
// listed (the added event then stands on a listed one's reflection).
std::string RegionOf(const Fault& f) {
    return std::string(Name(f.region)) + (f.onListed ? " (listed)" : "");
}

// The faults as a table, with a count of each kind by file and region.
std::string Report(const std::vector<Fault>& faults) {
    std::string out;
    char line[256];
    std::map<std::tuple<std::string, std::string, std::string>, std::pair<int, std::string>> groups;
    out += "file | deleted | sample | m from zero | region | value | listed | expected\n";
    for (const Fault& f : faults) {
        std::snprintf(line, sizeof line, "%s | %s | %d | %.1f | %s | %s | %.3f | %.3f\n",
                      f.file.c_str(), f.deleted.c_str(), f.sample, f.metres, RegionOf(f).c_str(),
                      f.what.c_str(), f.listed, f.expected);
        out += line;
        auto& g = groups[{f.file, RegionOf(f), f.what}];
        if (g.first++ == 0) g.second = line;
    }
    out += "\nby file, region and value (count, median listed - expected, first):\n";
    for (const auto& [key, g] : groups) {
        std::vector<double> off;
        for (const Fault& f : faults)
            if (std::tie(f.file, f.what) == std::tie(std::get<0>(key), std::get<2>(key)) &&
                RegionOf(f) == std::get<1>(key))
                off.push_back(f.listed - f.expected);
        std::nth_element(off.begin(), off.begin() + off.size() / 2, off.end());
        std::snprintf(line, sizeof line, "%4d %+8.3f  %s", g.first, off[off.size() / 2],
                      g.second.c_str());
        out += line;
    }
    return out;
}

}  // namespace

TEST_F(EditSweep, EveryAddListsTheTracesLossesWithEachEventAndTheEndDeletedInTurn) {
    const auto start = std::chrono::steady_clock::now();
    for (const SweptFile& f : Files()) {
        SCOPED_TRACE(f.what);
        const MadeFile made{f.trace};
        // The made events the file lists, by sample (not its floor's).
        Open(f, -1);
        if (HasFatalFailure()) return;
        std::vector<int> listed;
        for (int k = 0; k < Slot().nEventCount; ++k)
            for (const MadeEvent& e : f.trace.events)
                if (Slot().Events[k].wPoint == e.at && Slot().Events[k].bShown == 1)
                    listed.push_back(e.at);
        ASSERT_FALSE(listed.empty());
        Sweep(f, -1, "-");
        for (const int at : listed) {
            const bool reflective =
                std::any_of(made.c.events.begin(), made.c.events.end(),
                            [&](const MadeEvent& e) { return e.at == at && e.Reflective(); });
            char name[64];
            std::snprintf(name, sizeof name, "%s %.3f km",
                          at == listed.back() ? "end"
                          : reflective        ? "conn"
                                              : "splice",
                          (at - f.trace.zero) * made.Metres() / 1000.0);
            Sweep(f, at, name);
            if (HasFatalFailure()) return;
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d adds in %.1f s, %zu values off the trace\n", adds, seconds, faults.size());
    EXPECT_TRUE(faults.empty()) << faults.size() << " values off the trace:\n" << Report(faults);
}
