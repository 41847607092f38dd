// Where a section's fibre is settled behind the event in front of it, and
// the least-squares line of that fibre.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "events/traceanalysis.h"
#include "events/traceanalysis_rules.h"

using namespace traceanalysis;
using namespace traceanalysis::rules;

namespace {

// Behind a reflection the fibre starts where the residuals of its line hold
// no decay beyond kRemnantSigmas times
// what the noise would put there; over fewer than kFewSamples samples the
// noise's correlation is taken from the mean products of the residuals,
// which so few samples tell better than the variogram's median.
constexpr double kRemnantSigmas = 1.5;
// A remnant found again behind one found before stands no higher than this
// times what the one before has died away to.
constexpr double kDiedAway = 2.0;
// Twice the longest decay (in samples) a window of the settle search is
// tested for.
constexpr int kJudge = 50;
constexpr int kFewSamples = 100;
// The tail in front of where the search settled, traced back in blocks of
// kTailBlock metres: blocks whose mean stands clearly above the fibre's line
// and at most kTailCap above it (the slow part of the tail, not its fast
// start) tell how the tail dies away; the fit starts where what is left of
// it moves the line's slope by at most kRemnantSlope.
constexpr double kTailBlock = 2.0;  // m
constexpr double kTailCap = 0.3;    // dB
constexpr int kTailBlocks = 16;
constexpr double kTailSigmas = 4.0;
constexpr double kBackSigmas = 2.0;
constexpr double kRemnantSlope = 0.05;  // dB/km
// The decay lengths a slow tail is fitted with, and how far its amount at
// the start of the fit must stand out of what the noise would put there.
constexpr std::array<double, 8> kSlowTails = {1.0, 2.0, 5.0, 10.0, 25.0, 50.0, 100.0, 200.0};  // m
constexpr double kSlowTailSigmas = 3.0;
constexpr double kSlowTailSlope = 0.1;  // dB/km

// The residuals of samples y about their least-squares line.
std::vector<double> AboutLine(const std::vector<double>& y) {
    const double n = static_cast<double>(y.size()), tm = (n - 1) / 2;
    double sy = 0, sty = 0, stt = 0;
    for (size_t t = 0; t < y.size(); ++t) {
        sy += y[t];
        sty += (t - tm) * y[t];
        stt += (t - tm) * (t - tm);
    }
    const double mean = sy / n, slope = stt > 0 ? sty / stt : 0.0;
    std::vector<double> r(y.size());
    for (size_t t = 0; t < y.size(); ++t) r[t] = y[t] - mean - slope * (t - tm);
    return r;
}

}  // namespace

CTraceAnalysis::FibreSpan CTraceAnalysis::SpanBehind(const TraceEvent* front, int from, int to,
                                                     bool reflection) const {
    const int step = Step();
    FibreSpan span{from, 10 * step, to, HUGE_VAL, reflection};
    // A reflection's tail dies away within kTailReach of it: behind an event
    // on the tail (a splice, an event added there) the remnant is still the
    // tail's, and nowhere past its reach is anything a remnant.
    const double metres = IndexToMetres(1.0);
    const int reach = metres > 0 ? static_cast<int>(kTailReach / metres) : TRACE_MAX_SAMPLES;
    const TraceEvent* last = ReflectionBefore(from + 1);
    // The reflection in front whose tail reaches the section; with none, the
    // launch pulse's (or that of the event right in front), judged from
    // `from` on.
    int origin = std::max(front && front->byType == 1 ? front->wPoint : -1,
                          last ? static_cast<int>(last->wPoint) : -1);
    if (reflection && (origin < 0 || (metres > 0 && from >= origin + reach))) origin = from;
    if (origin >= 0) {
        span.tailEnd = origin + reach;
        if (from < span.tailEnd) span.behindReflection = true;
        span.origin = origin;
        span.originTop = origin;
        for (const TraceEvent* ev : {front, last})
            if (ev && ev->byType == 1 && ev->wPoint == origin)
                span.originTop = std::max<int>(
                    span.originTop, std::min<int>(std::max<int>(ev->wEndPoint, origin + 10 * step),
                                                  origin + reach / 5));
    }
    if (!front) return span;
    // Its peak first, which a file may put behind the event's end (or give
    // no end at all).
    span.ahead = std::max(
        span.ahead, front->wPoint + std::max(front->wEndPoint - front->wPoint, 10 * step) - from);
    // The trace just in front of it, which the fibre behind does not stand
    // above.
    double sum = 0;
    int n = 0;
    for (int i = front->wPoint - 6 * step; i <= front->wPoint - 2 * step; i += step)
        if (i >= 0) {
            sum += S(i);
            ++n;
        }
    if (n > 0) span.ceiling = sum / n;
    return span;
}

int CTraceAnalysis::SettledStart(const FibreSpan& span) const {
    const int step = Step();
    const int to = std::min(span.to, m_slot.nPointCount);
    // A window must be long enough to tell a tail's slow part from fibre
    // (a few dozen samples of a tail's last metres look straight in noise):
    // kJudge samples, or kMinFibre metres where that is fewer samples.
    const double metres = IndexToMetres(step);
    const int judge =
        metres > 0 ? std::min(kJudge, static_cast<int>(kMinFibre / metres)) : kMinWindow;
    int start =
        BackscatterFrom(span.from, span.ahead, to, span.ceiling, judge, span.behindReflection);
    if (start < 0) return -1;
    // In front of where the search settled the fibre may lie already, the
    // search having passed it by chance.
    start = PastTailRemnant(span.from, start, to, true);
    // Behind a splice, a gainer or a bend there is no tail to wait for: the
    // fibre's fall may ease over hundreds of metres, which is fibre still.
    if (!span.behindReflection) return start < to ? start : -1;
    const int settled = start;
    start = PastTailRemnant(span.from, start, to, false);
    start = PastSlowTail(span.from, start, to);
    // On while a remnant of the tail lifts the first samples above the line
    // of them all. A tail's remnant found again further on has died away as
    // the one found before: one that stands as high after the start moved on
    // by its length is the noise's (over a few hundred strongly correlated samples
    // one decay or another of those tested stands out every few windows),
    // and walking on at that rate would eat a short section.
    std::vector<double> y;
    Remnant before;
    for (;;) {
        y.clear();
        for (int x = start; x < to; x += step) y.push_back(S(x));
        if (static_cast<int>(y.size()) < kMinSpan) break;
        const Remnant remnant = RemnantAtStart(y);
        if (remnant.length <= 0) break;
        if (before.length > 0 &&
            remnant.amount >
                kDiedAway * before.amount * std::exp(-std::ceil(before.length) / before.length))
            break;
        start += static_cast<int>(std::ceil(remnant.length)) * step;
        before = remnant;
    }
    // Only so far as the reflection's own tail can leave anything.
    start = std::min(start, std::max(settled, span.tailEnd));
    // And never in front of where the tail, judged over its whole reach
    // against the fibre behind it, has left nothing that counts: a short
    // section's own samples cannot tell, their far half being tail too.
    start = std::max(start, JudgedStart(span, to));
    if (start >= to) return -1;
    // A remnant too faint to count as a decay of its own over the reach
    // still steepens a section it lies in.
    start = PastSteeperStart(span, start, to);
    return start < to ? start : -1;
}

CTraceAnalysis::FibreLine CTraceAnalysis::SettledLine(const FibreSpan& span) const {
    FibreLine line;
    const int step = Step();
    const int to = std::min(span.to, m_slot.nPointCount);
    line.end = to;
    const double standard = SlopeStandardPerMetre(m_slot.Params.byWavelength);
    line.slope = standard * 1000.0;
    line.perSample = -standard * IndexToMetres(1.0);
    const int start = SettledStart(span);
    if (start < 0) {
        // A section wholly on a reflection's tail: the fibre's line behind
        // the tail, drawn back over the steps of the events between.
        if (!span.behindReflection) return line;
        const TailJudgement& J = TailOf(span);
        if (J.judged && span.from < J.last) {
            const double mid = (span.from + to) / 2.0;
            line.drawn = true;
            line.perSample = J.perSample;
            line.intercept = J.LevelAt(mid) - J.perSample * mid;
        }
        return line;
    }
    double sy = 0, sty = 0;
    int n = 0;
    for (int x = start; x < to; x += step) ++n;
    const double dn = n, tm = (dn - 1) / 2;
    int t = 0;
    for (int x = start; x < to; x += step, ++t) {
        sy += S(x);
        sty += (t - tm) * S(x);
    }
    line.start = start;
    const double xm = start + tm * step;  // the settled samples' centre
    // Behind a reflection a few dozen samples at a coarse sampling cannot
    // tell a tail's last remnant from the fibre's fall; behind a splice
    // there is none to tell.
    const int least = span.behindReflection ? kMinSpan : kMinWindow;
    if (IndexToMetres(to - start) < kMinFibre || n < least) {
        // Too little fibre to tell its own slope: its level, falling as the
        // standard line does.
        line.intercept = sy / dn - line.perSample * xm;
        return line;
    }
    const double perSample = sty / (dn * (dn * dn - 1) / 12);  // dB a sample
    // As a line fit keeps it: the falling slope in dB an index, single
    // precision, and the line's level at index 0.
    const float neg = static_cast<float>(-perSample / step);
    line.fitted = true;
    line.slope = neg * 1000.0 * Index() * Rate() * step / kLightFactor;
    line.perSample = -static_cast<double>(neg);
    line.intercept = sy / dn + neg * xm;
    return line;
}

CTraceAnalysis::SectionFit CTraceAnalysis::FitSection(const FibreSpan& span) {
    const FibreLine line = SettledLine(span);
    SectionFit fit;
    fit.slope = line.slope;
    if (!line.fitted) return fit;
    fit.fitted = true;
    fit.intercept = line.intercept;
    m_dFitIntercept = fit.intercept;
    return fit;
}

CTraceAnalysis::SectionFit CTraceAnalysis::FitSectionOverStep(const FibreSpan& front,
                                                              const FibreSpan& behind) {
    SectionFit fit;
    fit.slope = SlopeStandardPerMetre(m_slot.Params.byWavelength) * 1000.0;
    const int step = Step();
    // Each side's settled samples; a side too short to tell anything adds
    // none.
    struct Side {
        int start = -1;
        std::vector<double> y;
    };
    const auto settled = [&](const FibreSpan& span) {
        Side side;
        const int to = std::min(span.to, m_slot.nPointCount);
        const int start = SettledStart(span);
        if (start < 0) return side;
        for (int x = start; x < to; x += step) side.y.push_back(S(x));
        if (static_cast<int>(side.y.size()) < kMinWindow) {
            side.y.clear();
            return side;
        }
        side.start = start;
        return side;
    };
    const Side sides[] = {settled(front), settled(behind)};
    const int n = static_cast<int>(sides[0].y.size() + sides[1].y.size());
    if (n < kMinSpan || IndexToMetres(static_cast<double>(n) * step) < kMinFibre) return fit;
    // Least squares with one slope and a level for each side: the slope of
    // the pooled deviations from each side's own mean.
    double sty = 0, stt = 0;
    for (const Side& side : sides) {
        const double dn = static_cast<double>(side.y.size());
        if (dn < 2) continue;
        const double tm = (dn - 1) / 2;
        double sy = 0;
        for (const double v : side.y) sy += v;
        const double mean = sy / dn;
        for (size_t t = 0; t < side.y.size(); ++t) sty += (t - tm) * (side.y[t] - mean);
        stt += dn * (dn * dn - 1) / 12;
    }
    if (!(stt > 0)) return fit;
    const double perSample = sty / stt;  // dB a sample
    const float neg = static_cast<float>(-perSample / step);
    fit.fitted = true;
    fit.slope = neg * 1000.0 * Index() * Rate() * step / kLightFactor;
    const Side& last = sides[1].y.size() >= 2 ? sides[1] : sides[0];
    const double dn = static_cast<double>(last.y.size());
    double sy = 0;
    for (const double v : last.y) sy += v;
    fit.intercept = sy / dn + neg * (last.start + (dn - 1) / 2 * step);
    m_dFitIntercept = fit.intercept;
    return fit;
}

int CTraceAnalysis::PastTailRemnant(int from, int start, int to, bool back) const {
    const int step = Step();
    const double metres = IndexToMetres(step);
    std::vector<double> y;
    for (int x = start; x < to; x += step) y.push_back(S(x));
    const int n = static_cast<int>(y.size());
    // Stepping back needs only the line behind the settled sample (which at
    // a coarse sampling may hold a few dozen samples where the search
    // settled late); telling how a tail dies away needs more.
    if (n < (back ? kMinWindow : kMinSpan) || !(metres > 0)) return start;
    const double dn = n, tm = (dn - 1) / 2;
    double sy = 0, sty = 0;
    for (int t = 0; t < n; ++t) {
        sy += y[t];
        sty += (t - tm) * y[t];
    }
    const double mean = sy / dn, slope = sty / (dn * (dn * dn - 1) / 12);
    const auto line = [&](int x) { return mean + slope * ((x - start) / step - tm); };
    // The noise about the line: the variogram's level, or where the noise
    // remembers its neighbours longer than the window tells, the residuals'.
    double squares = 0;
    for (int t = 0; t < n; ++t) {
        const double d = y[t] - mean - slope * (t - tm);
        squares += d * d;
    }
    const double rms = std::max(
        NoiseOf(std::vector<double>(y.begin(), y.begin() + std::min(n, WindowSamples()))).rms,
        std::sqrt(squares / n));
    const int block = std::max(1, static_cast<int>(std::lround(kTailBlock / metres))) * step;
    const auto excessOf = [&](int b) {
        double sum = 0;
        int k = 0;
        for (int x = b - block; x < b; x += step, ++k) sum += S(x) - line(x);
        return sum / k;
    };
    if (back) {
        // The search stands a window's test over where it settled; in front
        // of it the fibre may lie already, the trace within the noise of its
        // line. A tail stands above it block after block; one block of noise
        // does not end the walk.
        int b = start;
        for (int x = start; x - block >= from; x -= block) {
            if (excessOf(x) <= kBackSigmas * rms)
                b = x - block;
            else if (b > x)
                break;
        }
        return b;
    }
    // The blocks of the tail's slow part, back from the settled sample.
    std::vector<double> at, log;
    double lo = HUGE_VAL, hi = 0;
    for (int b = start; b - block >= from && static_cast<int>(at.size()) < kTailBlocks;
         b -= block) {
        const double excess = excessOf(b);
        if (excess > kTailCap) break;
        if (excess > kTailSigmas * rms) {
            at.push_back(b - block / 2.0);
            log.push_back(std::log(excess));
            lo = std::min(lo, excess);
            hi = std::max(hi, excess);
        }
    }
    // Too few, or not dying away: nothing in front tells of a tail.
    if (at.size() < 2 || hi < 2 * lo) return start;
    double sa = 0, sl = 0;
    for (size_t j = 0; j < at.size(); ++j) {
        sa += at[j];
        sl += log[j];
    }
    const double am = sa / at.size(), lm = sl / at.size();
    double saa = 0, sal = 0;
    for (size_t j = 0; j < at.size(); ++j) {
        saa += (at[j] - am) * (at[j] - am);
        sal += (at[j] - am) * (log[j] - lm);
    }
    const double rate = sal / saa;  // of the log, an index
    if (!(rate < 0)) return start;
    const double length = -1.0 / rate / step;  // samples
    for (int x = start; x < to; x += step) {
        const double remnant = std::exp(lm + rate * (x - am));
        const double left = static_cast<double>(to - x) / step;
        // A remnant dying away over `length` samples at the start of a line
        // of `left` samples tilts it by some 6 remnant length / left^2.
        if (6.0 * remnant * length / (left * left) * 1000.0 / metres <= kRemnantSlope) return x;
    }
    return to;
}

int CTraceAnalysis::PastSlowTail(int from, int start, int to) const {
    const int step = Step();
    const double metres = IndexToMetres(step);
    std::vector<double> y;
    for (int x = start; x < to; x += step) y.push_back(S(x));
    const int n = static_cast<int>(y.size());
    if (n < kMinSpan || !(metres > 0)) return start;
    // The fibre's line from the far half, which a tail at the start hardly
    // reaches.
    const int half = n / 2;
    const int fn = n - half;
    const double ftm = (fn - 1) / 2.0, fstt = fn * (static_cast<double>(fn) * fn - 1) / 12;
    double fy = 0, fty = 0;
    for (int t = half; t < n; ++t) {
        fy += y[t];
        fty += (t - half - ftm) * y[t];
    }
    const double fmean = fy / fn, fslope = fty / fstt;
    const auto line = [&](int x) { return fmean + fslope * ((x - start) / step - half - ftm); };
    // Back in blocks while the trace stands at most kTailCap above the line.
    const int block = std::max(1, static_cast<int>(std::lround(kTailBlock / metres))) * step;
    int a = start;
    for (int x = start; x - block >= from; x -= block) {
        double sum = 0;
        int k = 0;
        for (int u = x - block; u < x; u += step, ++k) sum += S(u) - line(u);
        if (sum / k > kTailCap) break;
        a = x - block;
    }
    // No trace in front within reach of the line: a slow decay would be
    // told by the section alone, where it cannot be told from a bend.
    if (a == start) return start;
    std::vector<double> z;
    for (int x = a; x < to; x += step) z.push_back(S(x));
    const int m = static_cast<int>(z.size());
    const double dm = m, tm = (dm - 1) / 2, stt = dm * (dm * dm - 1) / 12;
    // The decay, less its projection on a line, that takes most of the
    // trace's departure from a line.
    std::vector<double> g(static_cast<size_t>(m)), best;
    double bestGain = 0, bestAmount = 0, bestNorm = 0, bestLength = 0;
    for (const double tail : kSlowTails) {
        const double length = tail / metres;  // samples
        if (length < 1.0) continue;
        double sg = 0, stg = 0;
        for (int t = 0; t < m; ++t) {
            g[t] = std::exp(-t / length);
            sg += g[t];
            stg += (t - tm) * g[t];
        }
        double norm = 0, gz = 0;
        for (int t = 0; t < m; ++t) {
            g[t] -= sg / dm + stg / stt * (t - tm);
            norm += g[t] * g[t];
            gz += g[t] * z[t];
        }
        if (!(norm > 0) || !(gz > 0)) continue;
        if (gz * gz / norm > bestGain) {
            bestGain = gz * gz / norm;
            bestAmount = gz / norm;
            bestNorm = norm;
            bestLength = length;
            best = g;
        }
    }
    if (best.empty()) return start;
    const WindowNoise noise = NoiseOf(
        std::vector<double>(y.begin() + half, y.begin() + std::min(n, half + WindowSamples())));
    std::vector<double> lags(noise.cov.size(), 0.0);
    for (size_t k = 0; k < lags.size(); ++k)
        for (int t = 0; t + static_cast<int>(k) < m; ++t) lags[k] += best[t] * best[t + k];
    const double error = noise.Spread(lags) / bestNorm;
    if (!(bestAmount > kSlowTailSigmas * error)) return start;
    // On in blocks until what is left of the decay tilts the line of the
    // samples behind by at most kRemnantSlope.
    for (int x = start; x < to; x += block) {
        const int first = (x - a) / step, count = m - first;
        if (count < 3) break;
        const double c = count, ctm = (c - 1) / 2, cstt = c * (c * c - 1) / 12;
        double sty = 0;
        for (int t = 0; t < count; ++t)
            sty += (t - ctm) * bestAmount * std::exp(-(first + t) / bestLength);
        if (std::fabs(sty / cstt) * 1000.0 / metres <= kSlowTailSlope) return x;
    }
    return to;
}

CTraceAnalysis::Remnant CTraceAnalysis::RemnantAtStart(const std::vector<double>& y) const {
    const int n = static_cast<int>(y.size());
    const std::vector<double> r = AboutLine(y);
    // The noise as the search measures it on its window from the start. Over
    // a few dozen samples the variogram's median is too coarse to tell the
    // noise's correlation: there the covariance comes from the mean products
    // of the far half's residuals (a remnant lies at their start), counted
    // only where it stands out of what so few samples can tell.
    const int half = n / 2, far = n - half;
    WindowNoise noise;
    if (far >= kFewSamples) {
        noise = NoiseOf(std::vector<double>(y.begin(), y.begin() + std::min(n, WindowSamples())));
    } else {
        for (int k = 0; k < std::min(far / 4, kMaxLag) || k == 0; ++k) {
            double c = 0;
            for (int t = half; t + k < n; ++t) c += r[t] * r[t + k];
            c /= far;
            if (k == 0) c = std::max(c, kNoiseFloor * kNoiseFloor);
            if (k > 0 && !(c > 2.0 * noise.cov[0] / std::sqrt(static_cast<double>(far)))) break;
            noise.cov.push_back(c);
        }
        noise.rms = std::sqrt(noise.cov[0]);
    }
    const std::vector<std::vector<double>>& decays = Decays();
    const double dn = n, tm = (dn - 1) / 2, stt = dn * (dn * dn - 1) / 12;
    Remnant remnant;
    for (size_t d = 0; d < decays.size(); ++d) {
        const double length = m_decayLengths[d];
        if (4 * length > n) break;
        const std::vector<double>& g = decays[d];
        const int m = std::min({n, static_cast<int>(g.size()), static_cast<int>(12 * length) + 1});
        // The decay less its projection on the section's line, and how
        // much of it the residuals hold, against what the noise would.
        double sg = 0, stg = 0, gg = 0, gr = 0;
        for (int t = 0; t < m; ++t) {
            sg += g[t];
            stg += (t - tm) * g[t];
            gg += g[t] * g[t];
            gr += g[t] * r[t];
        }
        const double norm = gg - sg * sg / dn - stg * stg / stt;
        if (!(norm > 0)) continue;
        std::vector<double> lags(std::min<size_t>(noise.cov.size(), static_cast<size_t>(m)), 0.0);
        for (size_t k = 0; k < lags.size(); ++k)
            for (int t = 0; t + static_cast<int>(k) < m; ++t) lags[k] += g[t] * g[t + k];
        const double amount = gr / norm;  // dB at the first sample
        const double error = noise.Spread(lags) / norm;
        if (amount > kRemnantSigmas * error && length > remnant.length) {
            remnant.length = length;
            remnant.amount = amount;
        }
    }
    return remnant;
}
