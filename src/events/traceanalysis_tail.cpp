// A reflection's tail judged once over its whole reach: against the line of
// the fibre behind it, across every event that lies in the reach, so that a
// short section on the tail is never judged by its own samples alone (their
// far half is tail too).
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "events/traceanalysis.h"
#include "events/traceanalysis_rules.h"

using namespace traceanalysis;
using namespace traceanalysis::rules;

namespace {

// The fibre's line is fitted up to this far behind the reach as well: the
// fibre behind the tail tells the line the tail is measured against.
constexpr double kReference = 750.0;  // m
// How many blocks apart the noise of the blocks is taken to remember.
constexpr int kNoiseBlocks = 8;
// The fit starts this far behind the reflection's peak, past its fast fall.
constexpr double kPastPeak = 10.0;  // m
// The trace is read in blocks of at least this many metres (and as many
// samples as the noise remembers its neighbours, so the blocks' noise is
// near independent).
constexpr double kBlock = 1.0;  // m
// The decay lengths a slow tail is made of, and how clearly each decay must
// stand out of the noise to count.
constexpr std::array<double, 7> kLengths = {2.0, 5.0, 10.0, 25.0, 50.0, 100.0, 200.0};  // m
constexpr double kDecaySigmas = 4.0;
// A decay shows its fall on a stretch at least 1/kShownOver of its length;
// the reflection's own stretch is read over its first kOwnStretch at most.
constexpr double kShownOver = 2.0;
constexpr double kOwnStretch = 50.0;  // m
// The tail is left behind where what remains of it lifts the level by at
// most kLevelLeft and tilts the line up to the section's end by at most
// kTiltLeft.
constexpr double kLevelLeft = 0.02;  // dB
constexpr double kTiltLeft = 0.1;    // dB/km
// The trace's own tilt is told over at least so many blocks, beyond so many
// standard errors.
constexpr double kTiltBlocks = 8;
constexpr double kTiltSigmas = 3.5;
// What is left of a tail only lifts a section's start, so steepens its line
// and never eases it: a section on the tail whose line falls more steeply
// than the fibre's line behind it (the same fibre, past the section's end)
// by more than kSteeper, and by more than kSteeperSigmas standard errors of
// its own slope, starts on the tail still. The test is one-sided and a
// remnant too faint to count as a decay of its own stands only one or two
// standard errors out of a short section's noise; a section wrongly held to
// be on the tail only saves the standard slope in place of a noisy one.
constexpr double kSteeper = 0.15;  // dB/km
constexpr double kSteeperSigmas = 1.5;
// The most a stretch's level may be uncertain to be read off its own
// blocks.
constexpr double kLevelError = 0.03;  // dB
// A stretch's level is its own where so much of it lies behind the tail;
// one that lies on the tail takes the fibre's line behind, drawn back over
// the steps of the events between.
constexpr double kOwnLevel = 50.0;  // m
// Where no fibre lies behind the reach (the fibre ends in it, or the next
// reflection cuts it), a line fitted over the reach runs through the tail
// itself. A tail that stands more than kSlowLift above the standard line
// kSlowAt behind its reflection is a slow one: the fibre under it is taken
// to fall as the standard line does, and no section in the reach holds
// settled fibre. One that stands lower there leaves the fibre's own line to
// tell: a short cable behind a fast connector keeps its own fall. A launch
// connector's slow tail stands 0.26-0.36 dB there (0.21 where a splice
// 40-60 m behind it splits the reach); a connector whose tail settles
// within 30 m, with a cable of up to 0.63 dB/km behind it, at most some
// 0.14 dB, and one settling within 40 m at most some 0.19 (within 50 m,
// up to 0.24: a fifth of those cords take the standard fall). Nearer the
// reflection the cable's steeper fall, which the decays take up where the
// line is held to the standard one, lifts such a connector's tail as high
// as the slow one's. The lift is told only where the first kSlowSampled
// metres hold kSlowSamples samples or more: at a coarser spacing the
// reflection's own fast fall still stands there.
constexpr double kSlowAt = 15.0;       // m
constexpr double kSlowLift = 0.20;     // dB
constexpr double kSlowSampled = 10.0;  // m
constexpr double kSlowSamples = 8.0;
// The trace in front of an event's step, which a pulse's length rounds.
constexpr double kStepGuard = 1.0;  // m
// The farthest an event's file-given end is taken to lie behind its start.
constexpr double kLongestStep = 50.0;  // m
// A slow tail lifts the reflection's own stretch, read from kFastFall
// behind its peak (past its fast fall, which takes kFastFallSamples) up to
// kLiftOver behind it, well above the line of a section on the tail drawn
// back over it: 0.23-0.39 dB on a launch connector's slow tail where such a
// section's own line is steeper than the fibre's. Behind a connector whose
// tail settles within 30 m a cable's own line lies within 0.22 dB of that
// stretch (within 0.12 where it settles within 10 m). Where the fast fall
// takes longer than kLatestLift (at more than 0.5 m a sample) the stretch
// left behind it tells a tail from a cable no more, and the section's own
// line stands.
constexpr double kFastFall = 5.0;  // m
constexpr int kFastFallSamples = 12;
constexpr double kLiftOver = 20.0;   // m
constexpr double kLatestLift = 6.0;  // m
constexpr int kLiftSamples = 8;
constexpr double kTailLift = 0.22;  // dB

// Solves the normal equations a x = b (n unknowns, a row-major) in place by
// Gaussian elimination with partial pivoting; false when singular.
bool Solve(std::vector<double>& a, std::vector<double>& b, int n) {
    for (int c = 0; c < n; ++c) {
        int p = c;
        for (int r = c + 1; r < n; ++r)
            if (std::fabs(a[r * n + c]) > std::fabs(a[p * n + c])) p = r;
        if (!(std::fabs(a[p * n + c]) > 1e-300)) return false;
        if (p != c) {
            for (int k = 0; k < n; ++k) std::swap(a[c * n + k], a[p * n + k]);
            std::swap(b[c], b[p]);
        }
        for (int r = c + 1; r < n; ++r) {
            const double f = a[r * n + c] / a[c * n + c];
            if (f == 0.0) continue;
            for (int k = c; k < n; ++k) a[r * n + k] -= f * a[c * n + k];
            b[r] -= f * b[c];
        }
    }
    for (int c = n - 1; c >= 0; --c) {
        double v = b[c];
        for (int k = c + 1; k < n; ++k) v -= a[c * n + k] * b[k];
        b[c] = v / a[c * n + c];
    }
    return true;
}

// One block of the trace: its centre, its mean, the stretch it lies in.
struct Block {
    double x = 0.0;
    double y = 0.0;
    int piece = 0;
};

// A fit of line, levels and decays over the blocks.
struct Fit {
    bool ok = false;
    std::vector<double> coef;   // slope (dB a sample), each used stretch's level, each decay's dB
    std::vector<double> error;  // the standard error of each decay's amount
    std::vector<double> levelError;  // and of each stretch's level
    double rss = HUGE_VAL;
};

}  // namespace

double CTraceAnalysis::TailJudgement::Remnant(double x) const {
    double r = 0.0;
    for (const auto& [amount, length] : decays) r += amount * std::exp(-(x - first) / length);
    return r;
}

CTraceAnalysis::TailJudgement::Tilt CTraceAnalysis::TailJudgement::TiltOver(int x, int to,
                                                                            double metres) const {
    const auto lower = [&](double at) {
        return static_cast<size_t>(
            std::lower_bound(sums.begin() + 1, sums.end(), at,
                             [](const Sums& s, double v) { return s.at < v; }) -
            sums.begin() - 1);
    };
    const Sums& a = sums[lower(x)];
    const Sums& b = sums[lower(to)];
    const double n = b.n - a.n;
    Tilt tilt;
    if (n < kTiltBlocks) return tilt;
    const double sx = b.x - a.x, sxx = b.xx - a.xx, sr = b.r - a.r, sxr = b.xr - a.xr;
    const double stt = sxx - sx * sx / n;
    if (!(stt > 0)) return tilt;
    tilt.known = true;
    tilt.rise = (sxr - sx * sr / n) / stt * 1000.0 / metres;
    tilt.error = noise / std::sqrt(stt) * 1000.0 / metres;
    return tilt;
}

double CTraceAnalysis::TailJudgement::LevelAt(double x) const {
    size_t k = 0;
    while (k + 1 < starts.size() && starts[k + 1] < x) ++k;
    return (intercepts.empty() ? 0.0 : intercepts[k]) + perSample * x;
}

std::vector<int> CTraceAnalysis::StepsBetween(int a, int& b) const {
    const int count = std::clamp(m_slot.nEventCount, 0, TRACE_MAX_EVENTS);
    // The table's last event of its own is the fibre end: behind it lies
    // no fibre.
    int end = -1;
    for (int j = 0; j < count; ++j)
        if (!m_slot.Events[j].bUserAdded) end = std::max<int>(end, m_slot.Events[j].wPoint);
    const int guard = std::max(1, static_cast<int>(kStepGuard / IndexToMetres(1.0)));
    // The events a Delete took out of the table split it too: their steps
    // and reflections stay in the trace.
    const std::vector<TraceEvent> deleted = DeletedEvents();
    std::vector<const TraceEvent*> events;
    for (const TraceEvent& ev : deleted) events.push_back(&ev);
    for (int j = 0; j < count; ++j)
        if (!m_slot.Events[j].bUserAdded) events.push_back(&m_slot.Events[j]);
    for (const TraceEvent* ev : events) {
        if (ev->wPoint <= a || ev->wPoint >= b) continue;
        if (ev->byType == 1 || ev->byType == 3 || ev->wPoint == end) b = ev->wPoint - guard;
    }
    std::vector<int> steps;  // start, where the fibre resumes behind it, in pairs
    const double metres = IndexToMetres(1.0);
    const int longest = static_cast<int>(kLongestStep / metres);
    const int length = static_cast<int>(EventLength(m_slot.Params.byPulseWidth) / metres);
    for (const TraceEvent* p : events) {
        const TraceEvent& ev = *p;
        if (ev.wPoint <= a || ev.wPoint >= b) continue;
        int resume = std::max<int>(ev.wEndPoint, ev.wPoint + length);
        resume = std::min(resume, ev.wPoint + longest) + guard;
        steps.push_back(ev.wPoint);
        steps.push_back(resume);
    }
    // In order along the trace, as the table keeps its events.
    std::vector<std::pair<int, int>> pairs;
    for (size_t k = 0; k + 1 < steps.size(); k += 2) pairs.emplace_back(steps[k], steps[k + 1]);
    std::sort(pairs.begin(), pairs.end());
    steps.clear();
    for (const auto& [at, resume] : pairs) {
        steps.push_back(at);
        steps.push_back(resume);
    }
    return steps;
}

const CTraceAnalysis::TailJudgement& CTraceAnalysis::TailOf(const FibreSpan& span) const {
    static const TailJudgement kNone;
    if (span.origin < 0) return kNone;
    const int step = Step();
    const double metres = IndexToMetres(1.0);
    if (!(metres > 0)) return kNone;
    const int N = m_slot.nPointCount;
    // Where the fit starts: past the peak's fast fall; behind the launch
    // pulse, at the fibre start the section was given.
    int first = span.from;
    if (span.originTop > span.origin)
        first = PeakOf(span) + std::max(static_cast<int>(kPastPeak / metres), 3 * step);
    int last = std::min(N, span.origin + static_cast<int>((kTailReach + kReference) / metres));
    const std::vector<int> steps = StepsBetween(first, last);
    auto found = m_tails.find(span.origin);
    if (found != m_tails.end() && found->second.first == first && found->second.last == last &&
        found->second.boundaries == steps && found->second.points == N &&
        found->second.step == step)
        return found->second;
    TailJudgement& J = m_tails[span.origin];
    J = TailJudgement{};
    J.first = first;
    J.last = last;
    J.boundaries = steps;
    J.points = N;
    J.step = step;
    if (last - first < static_cast<int>(kMinFibre / metres)) return J;

    // The stretches between the trace's own events' steps.
    const int pieces = static_cast<int>(steps.size() / 2) + 1;
    const int guard = std::max(1, static_cast<int>(kStepGuard / metres));
    std::vector<int> from(pieces), to(pieces);
    for (int k = 0; k < pieces; ++k) {
        from[k] = k == 0 ? first : steps[2 * (k - 1) + 1];
        to[k] = k + 1 < pieces ? steps[2 * k] - guard : last;
    }
    // The noise, measured on the fibre farthest behind the reflection.
    std::vector<double> y;
    for (int x = std::max(first, last - WindowSamples() * step); x < last; x += step)
        y.push_back(S(x));
    if (static_cast<int>(y.size()) < kMinWindow) return J;
    const WindowNoise noise = NoiseOf(y);
    const int m = std::max(static_cast<int>(std::lround(kBlock / (metres * step))),
                           static_cast<int>(noise.cov.size()));
    // A block's noise: measured on what the fibre's line leaves of the
    // blocks (below), over as many blocks as the noise remembers, since
    // noise that wanders slowly moves a slow decay's amount far more than
    // its rms tells.
    double blockNoise = 0.0;
    std::vector<Block> blocks;
    std::vector<int> used(pieces, -1);  // each stretch's unknown, -1 none
    int levels = 0;
    for (int k = 0; k < pieces; ++k) {
        for (int x = from[k]; x + (m - 1) * step < to[k]; x += m * step) {
            double sum = 0;
            for (int j = 0; j < m; ++j) sum += S(x + j * step);
            if (used[k] < 0) used[k] = levels++;
            blocks.push_back({x + (m - 1) / 2.0 * step, sum / m, used[k]});
        }
    }
    const int nb = static_cast<int>(blocks.size());
    if (nb < levels + 12 || IndexToMetres(blocks.back().x - first) < kMinFibre) return J;

    // Each decay's mean over each block.
    std::vector<std::vector<double>> basis;
    std::vector<double> lengths;
    for (const double length : kLengths) {
        const double L = length / metres;  // samples
        if (L < step) continue;
        const double r = std::exp(-step / L);
        const double mean = (1 - std::pow(r, m)) / (m * (1 - r));
        std::vector<double> g(static_cast<size_t>(nb));
        for (int b = 0; b < nb; ++b)
            g[b] = std::exp(-(blocks[b].x - (m - 1) / 2.0 * step - first) / L) * mean;
        basis.push_back(std::move(g));
        lengths.push_back(L);
    }
    const double scale = 1e-3;  // the slope's unknown in dB a thousand samples
    // The sums of products of every column (the fall, each stretch's level,
    // each decay) over the blocks from sample `behind` on, once: each fit
    // then takes the few it needs.
    const int nd = static_cast<int>(basis.size());
    const int P = 1 + levels + nd;
    struct Gram {
        int rows = 0;
        std::vector<double> g, xy;
        double yy = 0.0;
    };
    const auto gramOf = [&](int behind) {
        Gram G;
        G.g.assign(static_cast<size_t>(P * P), 0.0);
        G.xy.assign(static_cast<size_t>(P), 0.0);
        std::vector<double> row(static_cast<size_t>(P));
        for (int b = 0; b < nb; ++b) {
            if (blocks[b].x < behind) continue;
            ++G.rows;
            std::fill(row.begin(), row.end(), 0.0);
            row[0] = (blocks[b].x - first) * scale;
            row[1 + blocks[b].piece] = 1.0;
            for (int d = 0; d < nd; ++d) row[1 + levels + d] = basis[d][b];
            const double y = blocks[b].y;
            G.yy += y * y;
            for (int i = 0; i < P; ++i) {
                if (row[i] == 0.0) continue;
                G.xy[i] += row[i] * y;
                for (int j = 0; j < P; ++j) G.g[i * P + j] += row[i] * row[j];
            }
        }
        return G;
    };
    // A fit of the fall, every stretch's level and the chosen decays, each of
    // which must stand clear of the noise.
    const auto fit = [&](const Gram& G, const std::vector<int>& chosen, bool levelErrors) {
        Fit f;
        std::vector<int> cols;
        for (int i = 0; i <= levels; ++i) cols.push_back(i);
        for (const int d : chosen) cols.push_back(1 + levels + d);
        const int n = static_cast<int>(cols.size());
        if (G.rows < n + 8) return f;
        std::vector<double> a(static_cast<size_t>(n * n)), rhs(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            rhs[i] = G.xy[cols[i]];
            for (int j = 0; j < n; ++j) a[i * n + j] = G.g[cols[i] * P + cols[j]];
        }
        // A stretch with no block here has no level to tell.
        for (int i = 1; i <= levels; ++i)
            if (a[i * n + i] == 0.0) a[i * n + i] = 1.0;
        const std::vector<double> normal = a;
        std::vector<double> coef = rhs;
        if (!Solve(a, coef, n)) return f;
        const auto errorOf = [&](int i, double& se) {
            std::vector<double> aa = normal, e(static_cast<size_t>(n), 0.0);
            e[i] = 1.0;
            if (!Solve(aa, e, n)) return false;
            se = blockNoise * std::sqrt(std::max(e[i], 0.0));
            return true;
        };
        for (size_t d = 0; d < chosen.size(); ++d) {
            double se = 0;
            if (!errorOf(1 + levels + static_cast<int>(d), se)) return f;
            if (!(coef[1 + levels + d] > kDecaySigmas * se)) return f;
            f.error.push_back(se);
        }
        if (levelErrors)
            for (int i = 1; i <= levels; ++i) {
                double se = 0;
                if (!errorOf(i, se)) return f;
                f.levelError.push_back(se);
            }
        // What the fit leaves: y'y - 2 c'X'y + c'X'Xc.
        double rss = G.yy;
        for (int i = 0; i < n; ++i) {
            rss -= 2 * coef[i] * rhs[i];
            for (int j = 0; j < n; ++j) rss += coef[i] * normal[i * n + j] * coef[j];
        }
        f.ok = true;
        f.coef = std::move(coef);
        f.rss = rss;
        return f;
    };
    // The noise of the blocks from what the fibre's line leaves of those
    // behind the reach, where 100 m of them lie there (else of them all).
    // The line, levels and decays are then fitted together over the whole:
    // the fibre behind the reach holds the line's fall, and a slow decay
    // that looks much like a steeper line counts only where it stands out
    // of what the noise and that line leave open.
    const int reachEnd = span.origin + static_cast<int>(kTailReach / metres);
    const Gram all = gramOf(first);
    const Fit behindReach = fit(gramOf(reachEnd), {}, false);
    const bool behind =
        behindReach.ok && IndexToMetres(blocks.back().x - std::max(reachEnd, first)) >= kMinFibre;
    // What a fit (with the decays it was given) leaves of the blocks from
    // sample `from` on, as the noise of one block.
    const auto noiseLeft = [&](const Fit& f, const std::vector<int>& decays, double from) {
        std::vector<double> r;
        for (int b = 0; b < nb; ++b) {
            if (blocks[b].x < from) continue;
            double v = blocks[b].y - f.coef[1 + blocks[b].piece] -
                       f.coef[0] * scale * (blocks[b].x - first);
            for (size_t d = 0; d < decays.size(); ++d)
                v -= f.coef[1 + levels + d] * basis[decays[d]][b];
            r.push_back(v);
        }
        const int nr = static_cast<int>(r.size());
        const int lags = std::min(kNoiseBlocks, nr / 4);
        double variance = 0;
        for (int k = 0; k <= lags; ++k) {
            double c = 0;
            for (int t = 0; t + k < nr; ++t) c += r[t] * r[t + k];
            c /= nr;
            variance += k == 0 ? c : 2.0 * (1.0 - k / (lags + 1.0)) * c;
        }
        const double floor = noise.rms / std::sqrt(static_cast<double>(m));
        return std::sqrt(std::max(variance, floor * floor));
    };
    {
        const Fit line = behind ? behindReach : fit(all, {}, false);
        if (!line.ok) return J;
        blockNoise = noiseLeft(line, {}, behind ? reachEnd : -HUGE_VAL);
    }
    const double longest = IndexToMetres(blocks.back().x - first) / 3;
    // Up to three decays: a launch connector's tail dies fast at first, then
    // over tens of metres, then over a hundred and more.
    std::vector<std::vector<int>> sets;
    for (int i = 0; i < nd; ++i) {
        sets.push_back({i});
        for (int j = i + 1; j < nd; ++j) {
            sets.push_back({i, j});
            for (int k = j + 1; k < nd; ++k) sets.push_back({i, j, k});
        }
    }
    // The decays that leave least of the blocks, each standing clear.
    const auto bestOf = [&](const Gram& G, std::vector<int>& chosen) {
        Fit best = fit(G, {}, false);
        chosen.clear();
        if (!best.ok) return best;
        for (const std::vector<int>& set : sets) {
            if (lengths[set.back()] * metres > longest) continue;
            const Fit f = fit(G, set, false);
            if (f.ok && f.rss < best.rss) {
                best = f;
                chosen = set;
            }
        }
        return best;
    };
    std::vector<int> chosen;
    if (!bestOf(all, chosen).ok) return J;
    // With no fibre behind the reach, a slow tail is judged against the
    // standard line in place of a line fitted over the tail: the sums as
    // they are for the blocks less that line, the fall's unknown held at 0.
    const double standard = -SlopeStandardPerMetre(m_slot.Params.byWavelength) * metres / scale;
    bool onStandard = false;
    Gram along;
    if (!behind && standard < 0 && span.originTop > span.origin &&
        kSlowSampled / (metres * step) >= kSlowSamples) {
        along = all;
        along.yy = all.yy - 2 * standard * all.xy[0] + standard * standard * all.g[0];
        for (int i = 0; i < P; ++i) along.xy[i] = all.xy[i] - standard * all.g[i * P];
        for (int i = 0; i < P; ++i) along.g[i * P] = along.g[i] = 0.0;
        along.g[0] = 1.0;
        along.xy[0] = 0.0;
        // A line alone leaves the whole tail of a reach cut short, and that
        // is no noise: the decays are first told against the noise of one
        // block as the samples' own correlation gives it, then against what
        // the line and those decays leave.
        const double lineNoise = blockNoise;
        std::vector<double> within(noise.cov.size(), 0.0);
        for (size_t k = 0; k < within.size() && static_cast<int>(k) < m; ++k)
            within[k] = (m - static_cast<double>(k)) / (static_cast<double>(m) * m);
        blockNoise = noise.Spread(within);
        std::vector<int> slow;
        Fit f = bestOf(along, slow);
        if (f.ok) {
            f.coef[0] = standard;
            blockNoise = noiseLeft(f, slow, -HUGE_VAL);
            f = bestOf(along, slow);
        }
        double lift = 0.0;
        const double at = span.origin + kSlowAt / metres - first;
        for (size_t d = 0; f.ok && d < slow.size(); ++d)
            lift += f.coef[1 + levels + d] * std::exp(-at / lengths[slow[d]]);
        if (lift > kSlowLift) {
            onStandard = true;
            chosen = slow;
        } else {
            blockNoise = lineNoise;
        }
    }
    const Gram& judged = onStandard ? along : all;
    Fit best = fit(judged, chosen, true);
    if (!best.ok) return J;
    if (onStandard) best.coef[0] = standard;
    // A tail falls fastest nearest the reflection, so shows its fall on the
    // reflection's own stretch (up to the first event's step, and over its
    // first kOwnStretch at most): where every decay found is too long to
    // show its fall there (longer than kShownOver times the stretch), or
    // none is, the lift is the fibre's own (a bend, its fall easing behind
    // a splice) and there is no tail to wait for behind the stretch.
    {
        const double own = std::min(static_cast<double>(to[0] - first), kOwnStretch / metres);
        bool shows = false;
        for (const int d : chosen) shows = shows || lengths[d] <= kShownOver * own;
        if (!shows && !chosen.empty()) {
            const Fit line = fit(judged, {}, true);
            if (line.ok) {
                best = line;
                if (onStandard) best.coef[0] = standard;
                chosen.clear();
            }
        }
        if (!shows && pieces > 1 && chosen.empty()) J.bentFrom = steps[0];
    }
    J.judged = true;
    J.onStandard = onStandard;
    J.perSample = best.coef[0] * scale;
    for (size_t d = 0; d < chosen.size(); ++d)
        J.decays.emplace_back(best.coef[1 + levels + d], lengths[chosen[d]]);
    // Each stretch's fibre behind what is left of the tail, in blocks.
    std::vector<int> clear(static_cast<size_t>(std::max(levels, 0)), 0);
    for (const Block& b : blocks)
        if (J.Remnant(b.x) <= kLevelLeft) ++clear[static_cast<size_t>(b.piece)];
    // Each stretch's level; one with no block of its own (on the fast fall)
    // takes the next one's, over the step of the event between.
    J.starts.assign(static_cast<size_t>(pieces), first);
    J.intercepts.assign(static_cast<size_t>(pieces), NAN);
    for (int k = 0; k < pieces; ++k) {
        if (k > 0) J.starts[k] = steps[2 * (k - 1)];
        // A stretch too short to tell its level beside the tail takes it
        // from its neighbours too.
        if (used[k] >= 0 && best.levelError[used[k]] <= kLevelError &&
            IndexToMetres(static_cast<double>(clear[used[k]]) * m * step) >= kOwnLevel)
            J.intercepts[k] = best.coef[1 + used[k]] - J.perSample * first;
    }
    // Where no stretch lies far enough behind the tail to tell its level on
    // its own (a reach cut short), each takes the level the fit gives its
    // line beside the tail's decays: every level read is a number.
    if (std::all_of(J.intercepts.begin(), J.intercepts.end(),
                    [](double v) { return std::isnan(v); }))
        for (int k = 0; k < pieces; ++k)
            if (used[k] >= 0) J.intercepts[k] = best.coef[1 + used[k]] - J.perSample * first;
    const auto lossAt = [&](int at) {
        for (int j = 0; j < std::clamp(m_slot.nEventCount, 0, TRACE_MAX_EVENTS); ++j)
            if (!m_slot.Events[j].bUserAdded && m_slot.Events[j].wPoint == at)
                return static_cast<double>(m_slot.Events[j].fSpliceLoss);
        for (const TraceEvent& ev : DeletedEvents())
            if (ev.wPoint == at) return static_cast<double>(ev.fSpliceLoss);
        return 0.0;
    };
    for (int k = pieces - 2; k >= 0; --k)
        if (std::isnan(J.intercepts[k]) && !std::isnan(J.intercepts[k + 1]))
            J.intercepts[k] = J.intercepts[k + 1] + lossAt(J.starts[k + 1]);
    for (int k = 1; k < pieces; ++k)
        if (std::isnan(J.intercepts[k]) && !std::isnan(J.intercepts[k - 1]))
            J.intercepts[k] = J.intercepts[k - 1] - lossAt(J.starts[k]);
    // What the fibre's line leaves of each block, summed along the trace, so
    // the tilt of any stretch of it is told at once.
    J.noise = blockNoise;
    J.sums.assign(1, {});
    for (int b = 0; b < nb; ++b) {
        const double x = blocks[b].x, r = blocks[b].y - J.LevelAt(x);
        if (std::isnan(r)) continue;
        TailJudgement::Sums next = J.sums.back();
        next.n += 1;
        next.x += x;
        next.xx += x * x;
        next.r += r;
        next.xr += x * r;
        next.at = x;
        J.sums.push_back(next);
    }
    return J;
}

int CTraceAnalysis::JudgedStart(const FibreSpan& span, int to) const {
    if (!span.behindReflection || span.origin < 0) return -1;
    const TailJudgement& J = TailOf(span);
    if (!J.judged || span.from >= J.last) return -1;
    const int step = Step();
    const double metres = IndexToMetres(1.0);
    int x = std::max(span.from, J.first);
    // A slow tail with no fibre behind it in its reach leaves none settled
    // in front of its reach's end.
    if (J.onStandard && span.from < span.tailEnd) return to;
    // Behind a lift the reflection's own stretch does not show lies fibre.
    if (J.decays.empty() || span.from >= J.bentFrom) return x;
    const int stride =
        std::max(step, std::max(static_cast<int>(kBlock / metres), (to - x) / 200) / step * step);
    for (; x < to; x += stride) {
        // Nothing past the tail's reach is a remnant of it.
        if (x >= span.tailEnd) return x;
        if (J.Remnant(x) > kLevelLeft) continue;
        // The tilt what is left of the tail gives the line up to `to`.
        constexpr int kPoints = 32;
        const double width = static_cast<double>(to - x);
        double sr = 0, str = 0, stt = 0;
        for (int k = 0; k < kPoints; ++k) {
            const double t = (k + 0.5) / kPoints * width;
            const double r = J.Remnant(x + t);
            sr += r;
            str += t * r;
            stt += t * t;
        }
        const double tm = width / 2;
        const double slope = (str - tm * sr) / (stt - kPoints * tm * tm);  // dB a sample
        if (std::fabs(slope) * 1000.0 / metres > kTiltLeft) continue;
        // And the trace itself: what the fibre's line leaves of it up to
        // `to` tilts no more than that, beyond what the noise would.
        const TailJudgement::Tilt tilt = J.TiltOver(x, to, metres);
        if (tilt.known && std::fabs(tilt.rise) > kTiltLeft + kTiltSigmas * tilt.error) continue;
        { return x; }
    }
    return to;
}

int CTraceAnalysis::PastSteeperStart(const FibreSpan& span, int start, int to) const {
    if (start < 0 || start >= to || !span.behindReflection || span.origin < 0 ||
        start >= span.tailEnd)
        return start;
    const TailJudgement& J = TailOf(span);
    const double metres = IndexToMetres(1.0);
    if (!J.judged || !(metres > 0) || J.sums.size() < 2 || to >= J.last || start >= J.bentFrom)
        return start;
    // A section within the tail's reach that the slow tail lifts the
    // reflection's own stretch above lies on the tail, however steeply its
    // own line falls.
    if (to <= span.tailEnd && LiftAboveOwnLine(span, start, to) > kTailLift) return to;
    // Only where the same fibre goes on behind the section's end (an event
    // the user added marks no change of it) for long enough to tell its
    // line: a splice may join another fibre, and a patch cord up to the
    // next reflection is not held to the fibre behind that one.
    if (!UserAddedAt(to)) return start;
    int next = J.last;
    for (const int s : J.starts)
        if (s > to) next = std::min(next, s);
    if (IndexToMetres(next - to) < kMinFibre) return start;
    const TailJudgement::Tilt tilt = J.TiltOver(start, to, metres);
    if (!tilt.known || -tilt.rise <= std::max(kSteeper, kSteeperSigmas * tilt.error)) return start;
    // Its start lies on the tail still, and how far the remnant reaches
    // its own samples cannot tell: its fibre starts past the tail's reach.
    return std::max(start, span.tailEnd);
}

bool CTraceAnalysis::UserAddedAt(int k) const {
    const int count = std::clamp(m_slot.nEventCount, 0, TRACE_MAX_EVENTS);
    for (int j = 0; j < count; ++j)
        if (m_slot.Events[j].bUserAdded && m_slot.Events[j].wPoint == k) return true;
    return false;
}

int CTraceAnalysis::PeakOf(const FibreSpan& span) const {
    const int step = Step();
    const int N = m_slot.nPointCount;
    int top = span.origin;
    for (int i = span.origin; i <= span.originTop && i < N; i += step)
        if (S(i) > S(top)) top = i;
    return top;
}

double CTraceAnalysis::LiftAboveOwnLine(const FibreSpan& span, int start, int to) const {
    const int step = Step();
    const double metres = IndexToMetres(1.0);
    const int N = m_slot.nPointCount;
    if (!(metres > 0) || span.originTop <= span.origin || start < 0 || to > N) return NAN;
    const int top = PeakOf(span);
    const int a =
        top + std::max(static_cast<int>(std::lround(kFastFall / metres)), kFastFallSamples * step);
    if (IndexToMetres(a - top) > kLatestLift) return NAN;
    // Up to the section's start, and never over a step of the trace's own
    // events (an event the user added marks none).
    const int guard = std::max(1, static_cast<int>(kStepGuard / metres));
    int b = std::min(span.from - guard, top + static_cast<int>(std::lround(kLiftOver / metres)));
    int last = N;
    const std::vector<int> steps = StepsBetween(top, last);
    if (!steps.empty()) b = std::min(b, steps.front() - guard);
    b = std::min(b, last);
    int n = 0;
    double stretch = 0, centre = 0;
    for (int x = a; x < b; x += step, ++n) {
        stretch += S(x);
        centre += x;
    }
    if (n < kLiftSamples) return NAN;
    stretch /= n;
    centre /= n;
    // The section's own least-squares line, at the stretch's centre.
    int k = 0;
    for (int x = start; x < to; x += step) ++k;
    if (k < kMinWindow) return NAN;
    const double dn = k, tm = (dn - 1) / 2;
    double sy = 0, sty = 0;
    int t = 0;
    for (int x = start; x < to; x += step, ++t) {
        sy += S(x);
        sty += (t - tm) * S(x);
    }
    const double perStep = sty / (dn * (dn * dn - 1) / 12);
    // What is left of a tail only steepens a section's line: one that
    // falls no more steeply than the standard slope is the fibre's.
    if (!(-perStep / step / metres > SlopeStandardPerMetre(m_slot.Params.byWavelength))) return NAN;
    return stretch - (sy / dn + perStep * ((centre - start) / step - tm));
}
