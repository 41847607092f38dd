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
// A sample in front of a point with no event behind it stands on the fibre
// end's rise where it lies above the fibre's line by this much, and by so
// many times the line's own scatter.
constexpr double kRiseAboveLine = 0.3;  // dB
constexpr double kRiseAboveNoise = 8.0;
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
        return SettledLine(SpanBehind(reflection, at, to, !ev || ev->byType == 1));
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

bool CTraceAnalysis::LevelBehindDeleted(const TraceEvent& ev, int P, int to, bool last,
                                        const TraceEvent* reflection, double& level) const {
    const bool reflects = ev.byType == 1;
    const int from = std::max(ev.wPoint, ev.wEndPoint);
    if (from >= to) return false;
    const FibreSpan span = SpanBehind(&ev, from, to, reflects);
    FibreLine line = SettledLine(span);
    if (last)
        line = LineInFrontOf(P, from, line, reflects ? &ev : reflection, span.behindReflection);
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
    // reflection and the noise floor are no fibre), so with no event behind
    // P the section is the fibre in front of P alone.
    const int next = NextEventAfter(P - 1);
    const bool last = next >= TRACE_MAX_SAMPLES;
    // A deleted event's step behind P ends P's section as an event's does,
    // and so does one P lies on (on its rise, peak or fall the level is the
    // fibre's in front of it); one wholly in front of P starts it, where the
    // trace behind it is fibre.
    const std::vector<TraceEvent> deleted = DeletedEvents();
    int to = last ? P : std::min(m_slot.nPointCount, next);
    const TraceEvent* gone = nullptr;
    for (const TraceEvent& ev : deleted) {
        if (ev.wPoint >= from && PastEvent(ev, P))
            gone = &ev;
        else if (ev.wPoint > from && !PastEvent(ev, P) && !last)
            to = std::min<int>(to, ev.wPoint);
    }
    if (gone && LevelBehindDeleted(*gone, P, to, last, reflection, level)) return true;
    const bool behindReflection = !prev || prev->byType == 1;
    FibreLine line = SettledLine(SpanBehind(reflection, from, to, behindReflection));
    if (last) line = LineInFrontOf(P, from, line, reflection, behindReflection);
    if (!line.HasLevel()) return false;
    level = line.LevelAt(P);
    return true;
}

CTraceAnalysis::FibreLine CTraceAnalysis::LineInFrontOf(int P, int from, const FibreLine& settled,
                                                        const TraceEvent* reflection,
                                                        bool behindReflection) const {
    const int step = Step();
    if (settled.start < 0 || settled.start >= P) return settled;
    // An event put a few samples behind where the fibre ends stands on the
    // end's rise or fall: those samples lie far above the line (a reflection
    // rises by decibels, the fibre's noise by hundredths) and are no fibre,
    // so the line is taken again in front of them. The scatter is the
    // residuals' median, which a reflection's few samples do not lift.
    std::vector<double> off;
    for (int x = settled.start; x < P; x += step)
        off.push_back(std::fabs(S(x) - settled.LevelAt(x)));
    std::nth_element(off.begin(), off.begin() + static_cast<long>(off.size() / 2), off.end());
    const double above =
        std::max(kRiseAboveLine, kRiseAboveNoise * kMedianToSigma * off[off.size() / 2]);
    const auto standsAbove = [&](int x) { return S(x) - settled.LevelAt(x) > above; };
    int cut = P;
    while (cut - step > settled.start && standsAbove(cut - step)) cut -= step;
    // A reflection the table no longer lists (the end a Delete took away)
    // may stand in front of the point: the fibre in front of the point is
    // the one behind its tail where that settles before the point; on the
    // tail itself, the fibre in front of the reflection.
    int spike = -1;
    for (int x = settled.start; x < cut; x += step)
        if (standsAbove(x)) spike = x;
    if (spike < 0)
        return cut < P ? SettledLine(SpanBehind(reflection, from, cut, behindReflection)) : settled;
    int rise = spike;
    while (rise - step > settled.start && standsAbove(rise - step)) rise -= step;
    const FibreLine behind = SettledLine(SpanBehind(nullptr, spike, cut, true));
    const FibreLine front = SettledLine(SpanBehind(reflection, from, rise, behindReflection));
    // Behind a reflection the fibre lies no higher than in front of it: a
    // line that does stands on the tail.
    if (behind.start >= 0 && (!front.HasLevel() || behind.LevelAt(P) <= front.LevelAt(P)))
        return behind;
    return front.HasLevel() ? front : settled;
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
    // fibre from the start stands as the least.
    double Le;
    if (wp > 10 * step) {
        TrimmedMean mean(S(wp));
        for (int j = 1; j <= 10; ++j) mean.Add(S(wp - j * step));
        Le = mean.Result(8.0);
    } else if (wp > 4 * step) {
        Le = (S(wp - step) + S(wp - 2 * step) + S(wp - 3 * step)) / 3.0;
    } else {
        Le = S(wp);
    }
    const double B = tp.dBaseLevel - Le + near - zero.B;
    return tp.byRange <= 2 ? std::max(A, B) : B;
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
