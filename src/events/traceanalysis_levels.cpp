// The levels and losses read off the fibre's lines: the base level at the
// start, the Total Loss up to an event and the loss at the distance offset.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "events/traceanalysis.h"
#include "events/traceanalysis_rules.h"

using namespace traceanalysis;
using namespace traceanalysis::rules;

namespace {

// The settled fibre behind the base level's section whose fall the level is
// drawn back with, where that section is too short to tell its own.
constexpr double kBaseFibre = 1000.0;  // m
// A section whose own fall differs from that of the fibre behind it by more
// than so many standard errors of its own (the noise's correlation counted)
// is a fibre of its own (a launch or patch cable) and is drawn back with
// its own fall.
constexpr double kOwnFallSigmas = 2.0;
// The trace leaves the fibre's line (a reflection's rise, a step or the
// fibre end's fall) where it stands off it by this much, and by so many
// times the line's scatter.
constexpr double kRiseAboveLine = 0.3;  // dB
constexpr double kLeaveSigmas = 8.0;
// The walk along the fibre (where the fibre ends) judges windows of so many
// metres, and at least kMinWindow samples: long enough that a real end's
// decay (tens of dB/km) falls unlike fibre in a real trace's noise.
constexpr double kEndWindow = 30.0;  // m
// A window falls like fibre where its slope lies within so many standard
// errors of the fibre's range.
constexpr double kSlopeSigmas = 3.0;
// Fibre behind a step or a reflection lies at most this much below the
// line in front (a connector or a splice takes tenths of a dB; a real end's
// noise floor lies 7-20 dB down), and is scattered at most kNoiseGrowth
// times as much.
constexpr double kMostStep = 5.0;  // dB
constexpr double kNoiseGrowth = 4.0;
// The trace leaving the fibre within so many samples in front of a listed
// event's start, or so many metres behind it (an end that dies away leaves
// the line some metres behind where its fall starts), is that event.
constexpr int kListedReach = 5;
constexpr double kListedMetres = 10.0;  // m
// The walk starts on fibre no more scattered than this (a real trace's
// fibre: 0.005-0.06 dB); further on it follows the noise as it grows.
constexpr double kFirstNoise = 0.1;  // dB
// The noise at the trace's end: the median of its last kFloorSamples
// samples and so many times their spread above it. Fibre lies above it
// (where the trace ends on fibre, all but its last stretch does).
constexpr int kFloorSamples = 150;
constexpr double kFloorSigmas = 3.0;
// The median of normal residuals' sizes is 0.6745 of their spread.
constexpr double kMedianToSigma = 1.4826;
// Behind a deleted event the trace is fibre only where it lies below the
// trace in front of the event by less than an event's step in mid-fibre (a
// fibre end decays by decibels within a hundred metres into a floor 7-20 dB
// below), not above it by more than a gainer's rise, and its line falls or
// rises no more steeply than fibre does (an end's decay falls by tens of
// dB/km).
constexpr double kLargestStep = 3.0;  // dB
constexpr double kGainerRise = 1.0;   // dB

// Samples a window of the walk holds at so many metres a sample.
int WalkWindow(double metres) {
    return std::max(kMinWindow, static_cast<int>(std::lround(kEndWindow / metres)));
}

// A reflective event the table ends on (where the end was deleted, the
// last connector) still rises and tails off as a reflection does.
bool Reflects(const TraceEvent& e) {
    return e.byType == 1 || (e.byType == 3 && e.fReflectance != 0.0f);
}

}  // namespace

void CTraceAnalysis::FindBaseLine(int F) {
    const int step = Step();
    const int N = m_slot.nPointCount;
    const int count = std::clamp(m_slot.nEventCount, 0, TRACE_MAX_EVENTS);
    m_fiberStart = F;
    m_baseSettled = false;
    m_baseSlopeKnown = false;
    // An event the fibre start lies on (a splice where the launch pulse
    // ends) has stepped the level down already: the fibre is sought behind
    // it, and its loss counts as near the start.
    int from = F;
    const TraceEvent* front = nullptr;
    for (int j = 0; j < count; ++j) {
        const TraceEvent& ev = m_slot.Events[j];
        if (!ev.bUserAdded && ev.wPoint <= from && from <= ev.wEndPoint) {
            from = ev.wEndPoint + step;
            front = &ev;
        }
    }
    m_baseStart = from;
    // Section by section behind the fibre start; behind the table's last
    // event lies no fibre.
    const auto sectionEnd = [&](int at, bool first) {
        int to = std::min(NextEventAfter(at), NextDeletedAfter(at));
        if (to >= TRACE_MAX_SAMPLES) {
            if (!first) return -1;
            // No event to end the fibre: it ends where the trace falls to
            // the noise at the trace's end.
            to = at;
            while (to < N && !(S(to) < m_slot.Params.dMaxLevel)) to += step;
        }
        return std::min(to, N);
    };
    // An event a Delete took out of the table ends a section as the table's
    // events do: its step stays in the trace.
    const std::vector<TraceEvent> deleted = DeletedEvents();
    const auto eventAt = [&](int point) -> const TraceEvent* {
        for (int j = 0; j < count; ++j)
            if (!m_slot.Events[j].bUserAdded && m_slot.Events[j].wPoint == point)
                return &m_slot.Events[j];
        for (const TraceEvent& ev : deleted)
            if (ev.wPoint == point) return &ev;
        return nullptr;
    };
    const auto lineOf = [&](int at, int to, const TraceEvent* ev) {
        const TraceEvent* reflection = ReflectionBefore(at + 1);
        for (const TraceEvent& d : deleted)
            if (d.byType == 1 && d.wPoint <= at && (!reflection || d.wPoint > reflection->wPoint))
                reflection = &d;
        if (ev && Reflects(*ev) && ev->wPoint <= at &&
            (!reflection || ev->wPoint > reflection->wPoint))
            reflection = ev;
        return SettledLine(SpanBehind(reflection, at, to, !ev || Reflects(*ev)));
    };
    // The level is that of the first section whose fibre settles: a level
    // further on, drawn back over the sections in front, would carry the
    // error of the fall it is drawn back with over all of them.
    FibreLine line;
    for (int sections = 0; sections <= count && from < N; ++sections) {
        const int to = sectionEnd(from, sections == 0);
        if (to < 0) break;
        line = lineOf(from, to, front);
        if (line.start >= 0) break;
        // No fibre settles in front of the next event: on behind it, whose
        // loss then counts as near the start.
        front = eventAt(to);
        if (!front) break;
        from = std::max<int>(front->wEndPoint, to);
    }
    if (line.start < 0) return;
    m_baseSettled = true;
    // The event the line lies behind counts as near even where the trace
    // settles at its very start (a splice a file gives no end for).
    m_baseStart = front ? std::max<int>(line.start, front->wPoint + 1) : line.start;
    // The fall the level is drawn back to the start with: the section's own
    // where it tells it and lies at the fibre start; else that of the fibre
    // behind, one slope over the settled fibre of this section and those
    // that follow (each at a level of its own) up to kBaseFibre metres of
    // it, so that a few metres of a noisy section behind a connector do not
    // set it, nor a hundred metres of one drawn back over the events in
    // front of it (its slope's error grows with every metre it is drawn),
    // unless its own fall clearly differs from the fibre's behind.
    double perSample = line.perSample;
    if (line.fitted && !front) {
        m_baseSlopeKnown = true;
    } else {
        double sty = 0, stt = 0, fibre = 0, ownSty = 0, ownStt = 0;
        FibreLine part = line;
        for (int sections = 0; sections <= count;) {
            if (part.start >= 0) {
                double sy = 0;
                int n = 0;
                for (int x = part.start; x < part.end; x += step, ++n) sy += S(x);
                const double dn = n, tm = (dn - 1) / 2;
                int t = 0;
                for (int x = part.start; x < part.end; x += step, ++t)
                    sty += (t - tm) * (S(x) - sy / dn);
                stt += dn * (dn * dn - 1) / 12;
                fibre += IndexToMetres(part.end - part.start);
                if (sections == 0) {
                    ownSty = sty;
                    ownStt = stt;
                }
            }
            if (fibre >= kBaseFibre || ++sections > count) break;
            const TraceEvent* ev = eventAt(part.end);
            if (!ev) break;
            const int at = std::max<int>(ev->wEndPoint, part.end);
            const int end = sectionEnd(at, false);
            if (end < 0 || at >= end) break;
            part = lineOf(at, end, ev);
        }
        if (fibre >= kMinFibre && stt > 0) {
            m_baseSlopeKnown = true;
            perSample = static_cast<double>(static_cast<float>(sty / stt / step));
        }
        if (line.fitted && OwnFall(line, ownSty, ownStt, sty - ownSty, stt - ownStt)) {
            m_baseSlopeKnown = true;
            perSample = line.perSample;
        }
    }
    // Through the mean of the section's settled samples.
    double sy = 0;
    int n = 0;
    for (int x = line.start; x < line.end; x += step, ++n) sy += S(x);
    const double xm = line.start + (n - 1) / 2.0 * step;
    m_baseSlope = -perSample / IndexToMetres(1.0);
    m_baseIntercept = n > 0 ? sy / n - perSample * xm : line.intercept;
    // Drawn back to the start over the step of every deleted event in front
    // of it, which the level behind it does not show (the table's events
    // there count as near instead).
    for (const TraceEvent& ev : deleted)
        if (ev.wPoint < m_baseStart) m_baseIntercept += ev.fSpliceLoss;
}

std::vector<TraceEvent> CTraceAnalysis::DeletedEvents() const {
    const int count = std::clamp(m_slot.nEventCount, 0, TRACE_MAX_EVENTS);
    const int loaded = std::clamp(m_slot.nOrigEventCount, 0, TRACE_MAX_EVENTS);
    // An event of the table within five samples of a loaded event, or on
    // its span, is that event (one added back there takes its values).
    const int near = 5 * Step();
    std::vector<TraceEvent> deleted;
    for (int j = 0; j < loaded; ++j) {
        const TraceEvent& o = m_slot.OrigEvents[j];
        bool held = false;
        for (int i = 0; i < count && !held; ++i) {
            const int at = m_slot.Events[i].wPoint;
            held = std::abs(at - o.wPoint) <= near || (o.wPoint <= at && at <= o.wEndPoint);
        }
        if (held) continue;
        deleted.push_back(o);
        if (o.byType == 3 && o.fReflectance != 0.0f) deleted.back().byType = 1;
    }
    std::stable_sort(deleted.begin(), deleted.end(),
                     [](const TraceEvent& a, const TraceEvent& b) { return a.wPoint < b.wPoint; });
    return deleted;
}

bool CTraceAnalysis::PastEvent(const TraceEvent& ev, int k) const {
    const double metres = IndexToMetres(1.0);
    const int length =
        metres > 0 ? static_cast<int>(std::ceil(EventLength(m_slot.Params.byPulseWidth) / metres))
                   : 0;
    return k > ev.wEndPoint && k > ev.wPoint + std::max(length, Step());
}

int CTraceAnalysis::NextDeletedAfter(int k) const {
    for (const TraceEvent& ev : DeletedEvents())
        if (ev.wPoint > k) return ev.wPoint;
    return TRACE_MAX_SAMPLES;
}

bool CTraceAnalysis::LevelBehindDeleted(const TraceEvent& ev, int P, int to, double& level) const {
    const bool reflects = ev.byType == 1;
    const int from = std::max(ev.wPoint, ev.wEndPoint);
    if (from >= to) return false;
    const FibreSpan span = SpanBehind(&ev, from, to, reflects);
    const FibreLine line = SettledLine(span);
    if (!line.HasLevel()) return false;
    const double slope = -line.perSample / IndexToMetres(1.0) * 1000.0;  // dB/km
    const double drop = span.ceiling - line.LevelAt(ev.wPoint);
    if (!(std::fabs(slope) <= kMaxFibreSlope) || !(drop > -kGainerRise && drop < kLargestStep))
        return false;
    level = line.LevelAt(P);
    return true;
}

bool CTraceAnalysis::OwnFall(const FibreLine& line, double sty, double stt, double behindSty,
                             double behindStt) const {
    if (!(stt > 0) || !(behindStt > 0)) return false;
    const int step = Step();
    std::vector<double> y;
    for (int x = line.start; x < line.end; x += step) y.push_back(S(x));
    const WindowNoise noise = NoiseOf(y);
    // The error of the section's least-squares slope under that noise: the
    // sums of (t - tm)(t + k - tm) at each lag the noise remembers.
    const double dn = static_cast<double>(y.size()), tm = (dn - 1) / 2;
    std::vector<double> lags(noise.cov.size(), 0.0);
    for (size_t k = 0; k < lags.size(); ++k)
        for (size_t t = 0; t + k < y.size(); ++t) lags[k] += (t - tm) * (t + k - tm);
    const double error = noise.Spread(lags) / stt;
    return std::fabs(sty / stt - behindSty / behindStt) > kOwnFallSigmas * error;
}

const TraceEvent* CTraceAnalysis::ReflectionBefore(int k) const {
    const int count = std::clamp(m_slot.nEventCount, 0, TRACE_MAX_EVENTS);
    const TraceEvent* last = nullptr;
    for (int j = 0; j < count; ++j) {
        const TraceEvent& ev = m_slot.Events[j];
        if (!ev.bUserAdded && ev.byType == 1 && ev.wPoint < k &&
            (!last || ev.wPoint >= last->wPoint))
            last = &ev;
    }
    return last;
}

bool CTraceAnalysis::FibreLevelAt(int P, int F, double& level) const {
    const int count = std::clamp(m_slot.nEventCount, 0, TRACE_MAX_EVENTS);
    // The events in front of P: the last one starts the section, the last
    // reflection among them may still rise behind it.
    const TraceEvent* prev = nullptr;
    for (int j = 0; j < count; ++j) {
        const TraceEvent& ev = m_slot.Events[j];
        if (ev.bUserAdded || ev.wPoint >= P) continue;
        if (!prev || ev.wPoint >= prev->wPoint) prev = &ev;
    }
    const TraceEvent* reflection = ReflectionBefore(P);
    int from = F;
    if (prev) from = std::max<int>(from, std::min<int>(std::max(prev->wEndPoint, prev->wPoint), P));
    // Behind the table's last event the fibre ends somewhere (its fall, its
    // reflection and the noise floor are no fibre, nor are events an
    // instrument lists out there, in the noise): with no event behind P on
    // the fibre, or P behind the fibre's end, the level is read off the
    // fibre the trace follows in front of P; the section of a point in
    // front of the end ends there.
    const int next = NextEventAfter(P - 1);
    const FibreWalk walk = WalkAround(P, F);
    const int end = EndOfWalk(walk);
    const bool ghosts = end >= 0 && next > end;
    const bool last = next >= TRACE_MAX_SAMPLES || (ghosts && P >= end);
    if (last) return LevelAlongWalk(P, F, walk, level);
    int to = std::min(m_slot.nPointCount, ghosts ? end : next);
    // A deleted event's step behind P ends P's section as an event's does,
    // and so does one P lies on (on its rise, peak or fall the level is the
    // fibre's in front of it); one wholly in front of P starts it, where the
    // trace behind it is fibre.
    const std::vector<TraceEvent> deleted = DeletedEvents();
    const TraceEvent* gone = nullptr;
    for (const TraceEvent& ev : deleted) {
        if (ev.wPoint >= from && PastEvent(ev, P))
            gone = &ev;
        else if (ev.wPoint > from && !PastEvent(ev, P))
            to = std::min<int>(to, ev.wPoint);
    }
    if (gone && LevelBehindDeleted(*gone, P, to, level)) return true;
    const bool behindReflection = !prev || prev->byType == 1;
    const FibreLine line = SettledLine(SpanBehind(reflection, from, to, behindReflection));
    if (!line.HasLevel()) return false;
    level = line.LevelAt(P);
    return true;
}

int CTraceAnalysis::FibreEndFrom(int P, int F) const {
    return EndOfWalk(WalkAround(P, F));
}

CTraceAnalysis::FibreWalk CTraceAnalysis::WalkAround(int P, int F) const {
    const int step = Step();
    // Along the fibre up to the next event of the table behind P (whether
    // it lies behind the fibre's end is what is asked there); with none, so
    // far behind P as the fibre there tells P's line past any tail in front
    // of P.
    const int next = NextEventAfter(P - 1);
    const double metres = IndexToMetres(step);
    const int reach = metres > 0 ? static_cast<int>((kTailReach + kMinFibre) / metres) * step : 0;
    const int stop = next < TRACE_MAX_SAMPLES ? next : P + reach;
    const int window = WalkWindow(metres) * step;
    // The listed events in front of P, last first.
    const int count = std::clamp(m_slot.nEventCount, 0, TRACE_MAX_EVENTS);
    std::vector<const TraceEvent*> front;
    for (int j = 0; j < count; ++j) {
        const TraceEvent& ev = m_slot.Events[j];
        if (!ev.bUserAdded && ev.wPoint < P && ev.wPoint > F) front.push_back(&ev);
    }
    std::sort(front.begin(), front.end(),
              [](const TraceEvent* x, const TraceEvent* y) { return x->wPoint > y->wPoint; });
    // From behind the event in front of the last one, or further back where
    // the fibre between them is too short to follow.
    int a = F;
    for (size_t k = 1; k < front.size(); ++k) {
        const int behind = std::max(front[k]->wEndPoint, front[k]->wPoint);
        if (front[k - 1]->wPoint - behind >= 2 * window) {
            a = behind;
            break;
        }
    }
    // Where no fibre lies there (events listed in the noise behind the end),
    // from the fibre start.
    FibreWalk walk = WalkFibre(a, m_slot.nPointCount, stop);
    if (a > F && (walk.stretches.empty() || walk.stretches[0].from > P))
        walk = WalkFibre(F, m_slot.nPointCount, stop);
    return walk;
}

double CTraceAnalysis::FloorLevel() const {
    const int step = Step();
    const int N = m_slot.nPointCount;
    std::vector<double> y;
    for (int i = std::max(0, N - kFloorSamples * step); i < N; i += step) y.push_back(S(i));
    if (y.empty()) return -HUGE_VAL;
    const auto mid = y.begin() + static_cast<long>(y.size() / 2);
    std::nth_element(y.begin(), mid, y.end());
    const double median = *mid;
    for (double& v : y) v = std::fabs(v - median);
    std::nth_element(y.begin(), mid, y.end());
    return median + kFloorSigmas * kMedianToSigma * *mid;
}

CTraceAnalysis::FibreWalk CTraceAnalysis::WalkFibre(int a, int b, int stop) const {
    FibreWalk walk;
    const int step = Step();
    const double metres = IndexToMetres(step);
    b = std::min(b, m_slot.nPointCount);
    if (!(metres > 0) || a < 0) return walk;
    const int n = WalkWindow(metres);
    const int span = n * step;
    const int stride = std::max(1, n / 4) * step;
    const double dn = n, tm = (dn - 1) / 2, stt = dn * (dn * dn - 1) / 12;
    // A window of the trace from sample x: its least-squares line and
    // scatter, and whether it falls like fibre within what the noise (its
    // correlation from sample to sample counted) lets a slope tell.
    struct Window {
        bool fibre = false;
        double level = 0.0;  // at its centre
        double mid = 0.0;
        double perSample = 0.0;
        double rms = 0.0;
    };
    std::vector<double> r(static_cast<size_t>(n));
    const auto windowAt = [&](int x) {
        double sy = 0, sty = 0;
        for (int t = 0; t < n; ++t) {
            sy += S(x + t * step);
            sty += (t - tm) * S(x + t * step);
        }
        Window w;
        w.level = sy / dn;
        w.mid = x + tm * step;
        const double slope = sty / stt;  // dB a window sample
        w.perSample = slope / step;
        double rr = 0, r1 = 0;
        for (int t = 0; t < n; ++t) {
            r[t] = S(x + t * step) - w.level - slope * (t - tm);
            rr += r[t] * r[t];
            if (t > 0) r1 += r[t] * r[t - 1];
        }
        w.rms = std::sqrt(rr / (dn - 2));
        const double c = rr > 0 ? std::clamp(r1 / rr, 0.0, 0.95) : 0.0;
        const double error = w.rms / std::sqrt(stt) * std::sqrt((1 + c) / (1 - c)) / metres * 1000;
        const double falls = -slope / metres * 1000;  // dB/km
        w.fibre = falls >= kMinFibreSlope - kSlopeSigmas * error &&
                  falls <= kMaxFibreSlope + kSlopeSigmas * error;
        return w;
    };
    // The first stretch: the first window that follows fibre above the
    // noise at the trace's end, scattered no more than fibre is, and that
    // the window behind it goes on from with no more scatter (a window over
    // a reflection's peak and tail is scattered about its line far more
    // than the fibre behind it; an end's decay into the floor falls through
    // noise that lets its slope pass for fibre's).
    const double floor = FloorLevel();
    const auto firstAt = [&](int x, Window& w) {
        w = windowAt(x);
        if (!w.fibre || !(w.level > floor) || w.rms > kFirstNoise) return false;
        if (x + 2 * span > b) return true;
        const Window on = windowAt(x + span);
        const double off = on.level - w.level - w.perSample * (on.mid - w.mid);
        return on.fibre && w.rms <= 2 * on.rms + kNoiseFloor &&
               std::fabs(off) <= std::max(kRiseAboveLine, kLeaveSigmas * on.rms);
    };
    int x = a;
    Window w;
    while (x + span <= b && !firstAt(x, w)) x += stride;
    if (x + span > b) return walk;
    int behind = -1;
    bool rise = false;
    for (;;) {
        FibreStretch s;
        s.from = x;
        s.behind = behind;
        s.rise = rise;
        // The stretch's least-squares line, sample by sample, about x.
        double cn = 0, cx = 0, cy = 0, cxx = 0, cxy = 0;
        const auto add = [&](int i, double v) {
            const double u = i - x;
            cn += 1;
            cx += u;
            cy += v;
            cxx += u * u;
            cxy += u * v;
        };
        for (int t = 0; t < n; ++t) add(x + t * step, S(x + t * step));
        // On along the stretch a window's length at a time, against its line
        // as it stands, and its scatter measured again over each window
        // about that window's own line (the noise grows along the fibre; a
        // fall that has begun is no scatter).
        double sigma = std::max(w.rms, kNoiseFloor);
        int t = x + span, departure = -1;
        double dev = 0;
        const int last = std::min(b, stop);
        while (t < last && departure < 0) {
            const double mx = cx / cn, my = cy / cn, sxx = cxx - cx * mx;
            const double slope = sxx > 0 ? (cxy - cx * my) / sxx : 0.0;
            const double base = my - slope * mx;  // at x
            const double leave = std::max(kRiseAboveLine, kLeaveSigmas * sigma);
            double by = 0, bty = 0, byy = 0;
            int u = 0;
            for (; u < n && t < last; ++u, t += step) {
                const double v = S(t);
                dev = v - base - slope * (t - x);
                if (std::fabs(dev) > leave) {
                    departure = t;
                    break;
                }
                add(t, v);
                by += v;
                bty += (u - tm) * v;
                byy += v * v;
            }
            if (u == n) {
                const double vyy = byy - by * by / dn - bty * bty / stt;
                sigma = std::max(kNoiseFloor, std::sqrt(std::max(0.0, vyy) / (dn - 2)));
            }
        }
        {
            const double mx = cx / cn, my = cy / cn, sxx = cxx - cx * mx;
            s.perSample = sxx > 0 ? (cxy - cx * my) / sxx : 0.0;
            s.intercept = my - s.perSample * (x + mx);
        }
        if (departure < 0) {
            s.end = t;
            walk.stretches.push_back(s);
            return walk;
        }
        // Back to where the trace starts to leave the line (a reflection
        // rises within a sample or two; the noise wanders off the line by
        // a few of its sigmas).
        const double sign = dev > 0 ? 1.0 : -1.0;
        const double thr = std::max(kRiseAboveLine, kLeaveSigmas * sigma);
        int d = departure;
        while (d - step > x && sign * (S(d - step) - s.LevelAt(d - step)) > thr / 2) d -= step;
        s.end = d;
        walk.stretches.push_back(s);
        // Where the trace follows fibre again: no higher than the line in
        // front (fibre falls behind a reflection or a step), not far below
        // it and not scattered as the noise floor is.
        const double at = s.LevelAt(d);
        bool back = false;
        for (x = departure; x + span <= b; x += stride) {
            w = windowAt(x);
            const double drop = kMaxFibreSlope / 1000 * IndexToMetres(w.mid - d);
            if (w.fibre && w.level <= at + kRiseAboveLine && w.level >= at - kMostStep - drop &&
                w.rms <= kNoiseGrowth * sigma + kNoiseFloor) {
                back = true;
                break;
            }
        }
        if (!back) {
            walk.ended = d;
            return walk;
        }
        behind = d;
        rise = sign > 0;
    }
}

int CTraceAnalysis::EndOfWalk(const FibreWalk& walk) const {
    if (walk.ended < 0) return -1;
    const int listed = ListedAt(walk.ended);
    return listed >= 0 ? std::min(listed, walk.ended) : walk.ended;
}

int CTraceAnalysis::ListedReach() const {
    const int step = Step();
    const double metres = IndexToMetres(step);
    const int behind = metres > 0 ? static_cast<int>(kListedMetres / metres) : 0;
    return std::max(kListedReach, behind) * step;
}

int CTraceAnalysis::ListedAt(int d) const {
    const int step = Step();
    const int count = std::clamp(m_slot.nEventCount, 0, TRACE_MAX_EVENTS);
    for (int j = 0; j < count; ++j) {
        const TraceEvent& ev = m_slot.Events[j];
        if (ev.bUserAdded) continue;
        const int last = std::max<int>(ev.wEndPoint, ev.wPoint + ListedReach());
        if (d >= ev.wPoint - kListedReach * step && d <= last) return ev.wPoint;
    }
    return -1;
}

CTraceAnalysis::FibreSpan CTraceAnalysis::SpanOfStretch(const FibreStretch& s, int to,
                                                        int F) const {
    const int step = Step();
    const int count = std::clamp(m_slot.nEventCount, 0, TRACE_MAX_EVENTS);
    const TraceEvent* ev = nullptr;
    for (int j = 0; j < count; ++j) {
        const TraceEvent& e = m_slot.Events[j];
        if (!e.bUserAdded && e.wPoint < to && (!ev || e.wPoint >= ev->wPoint)) ev = &e;
    }
    // The stretch follows a rise or fall the table lists no event at. Where
    // it reaches well past the farthest a tail reaches, the fibre there
    // tells the line alone, and the tail need not be sought.
    if (s.behind >= 0 &&
        (!ev || s.behind > std::max<int>(ev->wEndPoint, ev->wPoint + ListedReach()))) {
        const double metres = IndexToMetres(step);
        const int reach = static_cast<int>((kTailReach + kMinFibre) / metres) * step;
        if (metres > 0 && to - s.behind > reach)
            return SpanBehind(nullptr, s.behind + static_cast<int>(kTailReach / metres) * step, to,
                              false);
        return SpanBehind(nullptr, s.behind, to, s.rise);
    }
    int from = F;
    if (ev) from = std::max(from, std::min<int>(std::max(ev->wEndPoint, ev->wPoint), to));
    const TraceEvent* reflection = ReflectionBefore(to);
    if (ev && Reflects(*ev) && (!reflection || ev->wPoint > reflection->wPoint)) reflection = ev;
    return SpanBehind(reflection, from, to, !ev || Reflects(*ev));
}

bool CTraceAnalysis::LevelAlongWalk(int P, int F, const FibreWalk& walk, double& level) const {
    const std::vector<FibreStretch>& all = walk.stretches;
    // The stretch P lies on, or the last one in front of P.
    size_t k = 0;
    while (k + 1 < all.size() && all[k + 1].from <= P) ++k;
    if (all.empty() || P < all[0].from) {
        // No fibre followed in front of P: the section's own line.
        const FibreLine line = SettledLine(SpanOfStretch(FibreStretch{}, P, F));
        if (!line.HasLevel()) return false;
        level = line.LevelAt(P);
        return true;
    }
    // The line of the section stretch s lies in, up to where the trace
    // leaves it; without settled fibre there, the walk's own.
    const auto lineOf = [&](const FibreStretch& s, int to) {
        const FibreLine line = SettledLine(SpanOfStretch(s, to, F));
        if (line.HasLevel()) return line;
        FibreLine own;
        own.start = s.from;
        own.end = to;
        own.intercept = s.intercept;
        own.perSample = s.perSample;
        return own;
    };
    // Where the trace leaves a stretch: at the event of the table it leaves
    // it at, where it is one.
    const auto leaves = [&](const FibreStretch& s) {
        const int listed = ListedAt(s.end);
        return listed >= 0 ? std::min(listed, s.end) : s.end;
    };
    const FibreStretch& s = all[k];
    // Where the fibre has ended in front of P (P on the end's reflection,
    // its decay or the floor behind it), the fibre in front of the end, at
    // the end: the end's fall is no loss.
    if (walk.ended >= 0 && k + 1 == all.size() && P >= s.end) {
        const int end = leaves(s);
        level = lineOf(s, end).LevelAt(end);
        return true;
    }
    if (P <= s.end || k + 1 == all.size()) {
        // On the stretch. Behind a reflection the table does not list, the
        // fibre lies no higher than in front of it: a line that does
        // stands on the reflection's tail, and the walk's own holds.
        const FibreLine line = lineOf(s, leaves(s));
        const bool onTail = k > 0 && s.rise && ListedAt(s.behind) < 0 &&
                            line.LevelAt(s.behind) > all[k - 1].LevelAt(s.behind) + kRiseAboveLine;
        level = onTail ? s.LevelAt(P) : line.LevelAt(P);
        return true;
    }
    // Behind the stretch, where the trace leaves it and comes back to fibre
    // further on: on a reflection the table does not list (its rise, peak
    // or fall) the event the user adds is that reflection, and the fibre in
    // front of it counts; on one the table lists, that event holds the step
    // in front of the point; on the step or on what is left of the
    // reflection's tail, the fibre's line behind it, drawn back.
    const FibreLine behind = lineOf(all[k + 1], leaves(all[k + 1]));
    if (ListedAt(s.end) >= 0 || S(P) - behind.LevelAt(P) <= kRiseAboveLine) {
        level = behind.LevelAt(P);
        return true;
    }
    const int at = leaves(s);
    level = lineOf(s, at).LevelAt(at);
    return true;
}

double CTraceAnalysis::FibreAttenuation() const {
    return m_baseSlopeKnown ? m_baseSlope : SlopeStandardPerMetre(m_slot.Params.byWavelength);
}

double CTraceAnalysis::FloorAttenuation() const {
    return std::min(FibreAttenuation(), SlopeStandardPerMetre(m_slot.Params.byWavelength));
}

void CTraceAnalysis::EstimateBaseLevel() {
    TraceParams& tp = m_slot.Params;
    const int step = Step();
    // Another maker's file gives no fibre start: the level is taken where the
    // search finds the fibre, behind the launch reflection, never on it.
    FindBaseLine(m_slotIndex != 0 && m_slot.FileValues.bForeign ? FiberStart() : tp.nFiberStart);
    // The level of the base line where its fibre starts, drawn back to the
    // file's start along it; without settled fibre, the samples there.
    const int B = m_baseStart;
    double level;
    if (m_baseSettled) {
        level = m_baseIntercept - m_baseSlope * IndexToMetres(B + 4.5 * step);
    } else {
        TrimmedMean mean(S(B));
        for (int j = 0; j < 10; ++j) mean.Add(S(B + j * step));
        level = mean.Result(8.0);
    }
    const double D = (B + 5.0 * step) * kLightSpeed / (2.0 * Index() * Rate() * 1e6 * step);
    tp.dBaseLevel = D * FibreAttenuation() + level;
}

double CTraceAnalysis::ComputeTotalLossAt(uint8_t e, double level) {
    if (e >= TRACE_MAX_EVENTS) return 0.0;
    TraceParams& tp = m_slot.Params;
    const int step = Step();
    const int F = FiberStart();
    FindBaseLine(F);
    const int B0 = m_baseStart;
    double baseLevel;
    if (m_baseSettled) {
        baseLevel = m_baseIntercept - m_baseSlope * IndexToMetres(B0 + 4.5);
    } else {
        TrimmedMean base(S(B0));
        for (int j = 0; j < 10; ++j) base.Add(S(B0 + j));
        baseLevel = base.Result(8.0);
    }
    const double DF =
        2.99792458458 * 50.0 * B0 * tp.fDistanceFactor / (m_slot.fSamplingRate * Index());
    tp.dBaseLevel = DF * FibreAttenuation() + baseLevel;

    const TraceEvent& ev = m_slot.Events[e];
    const double De = IndexToMetres(ev.wPoint);
    const int nearLimit = NearLimit(4 * (tp.nFiberStart + step));
    // Each loss counts with its sign: a gainer (a negative loss) lowers the
    // estimate as it lowers the trace's own fall.
    double sum = 0.0, near = 0.0;
    for (int j = 0; j < e; ++j) {
        sum += m_slot.Events[j].fSpliceLoss;
        if (m_slot.Events[j].wPoint < nearLimit) near = sum;
    }
    // In front of the base line the fibre's line drawn back from it
    // holds; without settled fibre in the search's reach there is no base
    // level to read, and the standard line stands alone.
    const bool lineOnly = ev.wPoint < nearLimit || !m_baseSettled;
    const double a = lineOnly ? FibreAttenuation() : FloorAttenuation();
    const ZeroEstimates zero = EstimatesAtZero(nearLimit, a);
    const double A = De * a + sum - zero.A;
    if (lineOnly) return A;

    // The level at the event off the line of the fibre there (a line that
    // falls like fibre, level fibre included), which the loss is read on.
    const int wp = ev.wPoint;
    if (level > 6.0 && ev.fSlope > kMinFibreSlope && ev.fSlope < 0.8f) {
        const double Le = level - ev.fSlope * De / 1000.0;
        return tp.dBaseLevel - Le + near - zero.B;
    }
    // Else the line of the fibre of the section it lies in (an event the
    // user added marks none), drawn to the event: one put on a reflection's
    // tail has no fibre in front of it, and the tail is no loss.
    double onLine;
    if (FibreLevelAt(wp, F, onLine)) return tp.dBaseLevel - onLine + near - zero.B;
    // Without a line the level is read on the samples in front of the event,
    // which may lie on a reflection's tail: the estimate along a line of
    // fibre from the start stands as the least. Where the fibre has ended in
    // front of the event, both are read at the end: the end's fall, and
    // the loss a file gives the end, are no loss of the fibre.
    int at = wp;
    double least = A;
    const int end = FibreEndFrom(wp, F);
    if (end >= 0 && end <= wp) {
        at = end;
        double upTo = 0.0;
        for (int j = 0; j < e && m_slot.Events[j].wPoint < end; ++j)
            upTo += m_slot.Events[j].fSpliceLoss;
        least = IndexToMetres(end) * a + upTo - zero.A;
    }
    double Le;
    if (at > 10 * step) {
        TrimmedMean mean(S(at));
        for (int j = 1; j <= 10; ++j) mean.Add(S(at - j * step));
        Le = mean.Result(8.0);
    } else if (at > 4 * step) {
        Le = (S(at - step) + S(at - 2 * step) + S(at - 3 * step)) / 3.0;
    } else {
        Le = S(at);
    }
    const double B = tp.dBaseLevel - Le + near - zero.B;
    return tp.byRange <= 2 ? std::max(least, B) : B;
}

double CTraceAnalysis::ComputeOffsetLoss() {
    if (m_slot.nEventCount < 1) return 0.0;
    EstimateBaseLevel();
    TraceParams& tp = m_slot.Params;
    const int step = Step();
    const int D5 = 5 * step;
    // The offset counts from the file's zero, like every distance shown.
    const double zeroMetres = m_slot.FileValues.dZeroDistance;
    double Dm = zeroMetres + m_slot.fDistanceOffset;
    int P = W16(static_cast<long long>(Dm * Index() * Rate() * step / kLightFactor));
    const int count = std::min(m_slot.nEventCount, TRACE_MAX_EVENTS);
    int e = 0;
    while (e < count && m_slot.Events[e].wPoint <= P + D5) ++e;
    if (e > 0) {
        const TraceEvent& prev = m_slot.Events[e - 1];
        if (prev.wPoint < P + D5 && P < prev.wEndPoint + D5) {
            P = W16(prev.wEndPoint + D5);
            Dm = IndexToMetres(P);
        }
    }
    const int nearLimit = NearLimit(4 * tp.nFiberStart + D5);
    // Each loss counts with its sign: a gainer (a negative loss) lowers the
    // estimate as it lowers the trace's own fall.
    double sum = 0.0, near = 0.0;
    for (int j = 0; j < e; ++j) {
        sum += m_slot.Events[j].fSpliceLoss;
        if (m_slot.Events[j].wPoint < nearLimit) near = sum;
    }
    // The fibre's line alone in front of the base line or without one.
    const double a = FibreAttenuation();
    const ZeroEstimates zero = EstimatesAtZero(nearLimit, a);
    double result = Dm * a + sum - zero.A;
    if (P >= nearLimit && m_baseSettled) {
        // An offset on a connector is taken just behind its end, and one
        // a few metres behind it lies on its tail or on the end of its
        // fall: the level is that of the fibre's line behind the connector,
        // drawn back to the offset, so the connector counts in full. The
        // fibre's level at the offset less that at its start, both read off
        // lines of fibre: a line of the standard attenuation or of the base
        // line drawn over kilometres bounds it in neither direction. Where
        // the section's fibre does not settle, the estimate along the
        // fibre's line stands.
        double Lp;
        if (FibreLevelAt(P, m_fiberStart, Lp)) result = tp.dBaseLevel - Lp + near - zero.B;
    }
    result -= (Dm - zeroMetres - m_slot.fDistanceOffset) * a;
    return result < 0.0 ? 0.0 : result;
}

CTraceAnalysis::ZeroEstimates CTraceAnalysis::EstimatesAtZero(int nearLimit,
                                                              double perMetre) const {
    ZeroEstimates zero;
    const double metres = m_slot.FileValues.dZeroDistance;
    if (metres == 0.0) return zero;
    const TraceParams& tp = m_slot.Params;
    const int step = Step();
    const long point = std::lround(metres * Index() * Rate() * step / kLightFactor);
    // The events on the launch cable, in front of the zero; one at the zero
    // itself (the cable's far connector) stays part of the measure.
    const int count = std::min(m_slot.nEventCount, TRACE_MAX_EVENTS);
    double sum = 0.0, near = 0.0;
    for (int j = 0; j < count && m_slot.Events[j].wPoint < point; ++j) {
        sum += m_slot.Events[j].fSpliceLoss;
        if (m_slot.Events[j].wPoint < nearLimit) near = sum;
    }
    zero.A = metres * perMetre + sum;
    // The level just in front of the zero, where the launch pulse has
    // settled; closer to the start, the fibre's line the base level was
    // drawn back along (so the two levels differ by its fall over the
    // metres between the zero and the base line, not over the cable).
    zero.B = metres * FibreAttenuation() + sum;
    if (m_baseSettled && point >= nearLimit && point > 10 * step) {
        // Off the line of the launch cable's fibre where it tells one; else
        // the samples just in front of the zero's connector.
        double level;
        if (!FibreLevelAt(static_cast<int>(point), m_fiberStart, level)) {
            TrimmedMean mean(S(static_cast<int>(point) - step));
            for (int j = 1; j <= 10; ++j) mean.Add(S(static_cast<int>(point) - j * step));
            level = mean.Result(8.0);
        }
        zero.B = tp.dBaseLevel - level + near;
    }
    return zero;
}
