// The search for settled fibre: from where on the trace behind a sample
// follows one straight line of fibre, judged against the trace's own noise.
#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <vector>

#include "events/traceanalysis.h"
#include "events/traceanalysis_rules.h"

using namespace traceanalysis::rules;

namespace {

// What the search for the backscatter and the section fit go by.
//
// Settled: a sample is on the fibre when the trace behind it, up to the
// next event of the trace (at most kWindow samples, or kWindowFibre metres
// at a fine sample spacing), follows one straight line of fibre, not a line
// through more of a tail:
//  - the line falls like fibre: between kMinFibreSlope and kMaxFibreSlope
//    dB/km, widened by three standard errors of the window's slope. A tail
//    falls far faster (0.1 dB that halves every 15 m falls some 5 dB/km),
//    an undershoot rises;
//  - it stands no more than kAboveFront above the trace in front of the
//    reflection, where the caller knows that level;
//  - the window is not bent: its quadratic term is within three standard
//    errors of 0. A tail still coming down is convex, its near part above
//    the line of its far part;
//  - no remnant of a tail dies away from its first sample: for decay
//    lengths of 1.5 to 25 samples, the amount of such a decay the window
//    holds beside its line is below two standard errors (a tail stands
//    above, so the test leans that way; three below, for an undershoot);
//  - and so for kRun samples in a row, the first of which is the settled
//    one: one window that noise makes look straight does not end the search.
// The standard errors come from the trace's own noise, measured about the
// window's line by the variogram of what is left (half the mean square of
// the differences of samples so many apart): a real file's noise is
// correlated from sample to sample, and a line, a quadratic or a slow decay
// stands out of such noise far less than out of white noise of the same rms;
// the variogram gives both the rms and that correlation, and a remnant of a
// tail or a gentle bend hardly touches it at such short distances (its
// median, still less). The rms
// is never taken below kNoiseFloor: the stored levels have 0.001 dB steps,
// and a remnant of a few thousandths of a dB shifts no loss or slope that is
// shown. Real backscatter also bends a little; a bend up to kFibreBend is
// fibre, far less than a tail's (one of 0.01 dB dying away over 50 m bends
// some 4 dB/km per km). A window shorter than kMinWindow samples (the next
// event close behind) tells nothing: the search goes on behind that event.
constexpr int kWindow = 200;
constexpr int kRun = 5;
// Fibre behind a reflection lies below the trace in front of it, or hardly
// above it (a fibre of higher backscatter spliced on): the flat top of a
// saturated reflection, straight as it is, stands dB above.
constexpr double kAboveFront = 1.0;  // dB
constexpr double kSigmas = 3.0;
constexpr double kAboveSigmas = 2.0;
constexpr std::array<double, 4> kDecays = {1.5, 4.0, 10.0, 25.0};  // samples
// A connector's tail dies away over metres to tens of metres: at a fine
// sample spacing that is far more samples than the lengths above, and more
// than a window of kWindow samples holds. The window then spans kWindowFibre
// metres and the search looks for these decay lengths too.
constexpr double kWindowFibre = 150.0;                       // m
constexpr std::array<double, 2> kDecayFibre = {10.0, 25.0};  // m
// A reflection ahead is a rise of at least kRise above the search's sample
// and of at least kRiseNoise times the noise (a noise spike is not one).
constexpr double kRise = 0.1;  // dB
constexpr double kRiseNoise = 6.0;
// The farthest distance, in samples, at which the noise's correlation is
// measured, and the shortest window that measures it that far (a shorter
// window measures up to a quarter of its length).
// Where nothing has settled the search looks at a window every 1/kStrides
// of a window's length.
constexpr int kStrides = 16;
// The most squared differences the noise's variogram takes the median of
// at each distance.
constexpr int kMedianOf = 400;
// The decay lengths a window's test sums in one pass.
constexpr size_t kMostDecays = 8;
constexpr double kFibreBend = 0.3;  // dB/km per km
// Behind an event with no reflection, the longest decay sought: the trace's
// own step down at a splice takes a pulse's length.
constexpr double kStepDecay = 5.0;  // m

}  // namespace

namespace {

// The k-th smallest of v (k < v.size()), the value std::nth_element
// finds; v and scratch are reordered. Each round splits the values by a
// pivot (the median of three) into those below, equal and above, written to
// the other buffer from its two ends without a branch on the values, which a
// few hundred squares in random order would mispredict half the time.
double Select(std::vector<double>& v, size_t k, std::vector<double>& scratch) {
    scratch.resize(v.size());
    double* const buffers[2] = {v.data(), scratch.data()};
    int current = 0;
    double* from = buffers[0];
    size_t n = v.size();
    while (n > 1) {
        double* const to = buffers[1 - current];
        const double x0 = from[0], x1 = from[n / 2], x2 = from[n - 1];
        const double pivot = std::max(std::min(x0, x1), std::min(std::max(x0, x1), x2));
        size_t below = 0, above = 0;
        for (size_t i = 0; i < n; ++i) {
            const double x = from[i];
            to[below] = x;
            to[n - 1 - above] = x;
            below += x < pivot;
            above += pivot < x;
        }
        if (k < below) {
            from = to;
            n = below;
        } else if (k < n - above) {
            return pivot;
        } else {
            k -= n - above;
            from = to + (n - above);
            n = above;
        }
        current = 1 - current;
    }
    return from[0];
}

}  // namespace

CTraceAnalysis::WindowNoise CTraceAnalysis::NoiseOf(const std::vector<double>& y) {
    WindowNoise noise;
    // Measured on the window's far half: what is left of a tail lies at its
    // start, and a tail that stands all along the measured samples would
    // look like noise that remembers its neighbours.
    // Its residuals about its least-squares line.
    const double* half = y.data() + y.size() / 2;
    const size_t size = y.size() - y.size() / 2;
    std::vector<double> r(size);
    {
        const double dn = static_cast<double>(size), tm = (dn - 1) / 2;
        double sy = 0, sty = 0, stt = 0;
        for (size_t t = 0; t < size; ++t) {
            sy += half[t];
            sty += (t - tm) * half[t];
            stt += (t - tm) * (t - tm);
        }
        const double mean = sy / dn, slope = stt > 0 ? sty / stt : 0.0;
        for (size_t t = 0; t < size; ++t) r[t] = half[t] - mean - slope * (t - tm);
    }
    const int n = static_cast<int>(r.size());
    const int K = std::clamp(n / 4, 1, kMaxLag);
    // Each distance's level from the median square difference (that of a
    // normal variable is 0.4549 of its variance), so that the few large
    // differences of a tail's first samples or of a spike do not lift it.
    // The median of a long window's differences is told as well by a few
    // hundred of them, spread over the window. Each distance is measured
    // when it is first needed.
    const int every = std::max(1, n / kMedianOf);
    std::vector<double> gamma(static_cast<size_t>(K) + 1, -1.0), squares, scratch;
    const auto variogram = [&](int k) {
        double& g = gamma[static_cast<size_t>(k)];
        if (g >= 0 || k >= n) return std::max(g, 0.0);
        squares.clear();
        squares.reserve(static_cast<size_t>(n / every + 1));
        for (int t = 0; t + k < n; t += every)
            squares.push_back((r[t + k] - r[t]) * (r[t + k] - r[t]));
        g = Select(squares, squares.size() / 2, scratch) / (2.0 * 0.4549);
        return g;
    };
    // The variance: the variogram's level at the farthest distances it was
    // measured at, where the noise no longer remembers its neighbours.
    const int from = std::max(1, K - K / 4);
    double sill = 0;
    for (int k = from; k <= K; ++k) sill += variogram(k);
    sill /= (K - from + 1);
    sill = std::max(sill, kNoiseFloor * kNoiseFloor);
    noise.rms = std::sqrt(sill);
    noise.cov.push_back(sill);
    // The covariance up to the first distance where none is left.
    for (int k = 1; k < K; ++k) {
        const double c = sill - variogram(k);
        if (!(c > 0)) break;
        noise.cov.push_back(c);
    }
    return noise;
}

double CTraceAnalysis::WindowNoise::Spread(const std::vector<double>& lags) const {
    double v = 0;
    for (size_t k = 0; k < cov.size() && k < lags.size(); ++k)
        v += (k == 0 ? 1.0 : 2.0) * cov[k] * lags[k];
    return std::sqrt(std::max(v, 0.0));
}

namespace {

using Int128 = __int128;

// Sums over t = 0 .. m - 1 of (2t - c)^p for p = 0..4, exactly: a window's
// line and quadratic terms are polynomials in t, so their products' sums at
// every distance follow from these alone, whatever the window's length.
std::array<Int128, 5> CentredPowerSums(long long m, long long c) {
    std::array<Int128, 5> u{};
    if (m <= 0) return u;
    const Int128 M = m - 1;
    const std::array<Int128, 5> t = {m, M * (M + 1) / 2, M * (M + 1) * (2 * M + 1) / 6,
                                     M * M * (M + 1) * (M + 1) / 4,
                                     M * (M + 1) * (2 * M + 1) * (3 * M * M + 3 * M - 1) / 30};
    static constexpr int kBinomial[5][5] = {{1}, {1, 1}, {1, 2, 1}, {1, 3, 3, 1}, {1, 4, 6, 4, 1}};
    for (int p = 0; p <= 4; ++p) {
        for (int j = 0; j <= p; ++j) {
            Int128 term = kBinomial[p][j] * t[static_cast<size_t>(j)];
            for (int i = 0; i < j; ++i) term *= 2;
            for (int i = j; i < p; ++i) term *= -c;
            u[static_cast<size_t>(p)] += term;
        }
    }
    return u;
}

}  // namespace

namespace {

// sums[d] = the sum of g[d][t] y[t] over t < n for d < count (at most 4),
// in one pass: the sums run side by side, each adding its products in the
// order of t.
void SumProducts(size_t count, const double* const* g, const double* y, int n, double* sums) {
    const double* g0 = count > 0 ? g[0] : y;
    const double* g1 = count > 1 ? g[1] : g0;
    const double* g2 = count > 2 ? g[2] : g0;
    const double* g3 = count > 3 ? g[3] : g0;
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    for (int t = 0; t < n; ++t) {
        const double v = y[t];
        s0 += g0[t] * v;
        s1 += g1[t] * v;
        s2 += g2[t] * v;
        s3 += g3[t] * v;
    }
    const double all[4] = {s0, s1, s2, s3};
    for (size_t d = 0; d < count && d < 4; ++d) sums[d] = all[d];
}

}  // namespace

const CTraceAnalysis::WindowShapes& CTraceAnalysis::ShapesOf(int n) const {
    Decays();
    auto found = m_shapes.find(n);
    if (found != m_shapes.end()) return found->second;
    WindowShapes& w = m_shapes[n];
    const double dn = n, tm = (dn - 1) / 2;
    w.stt = dn * (dn * dn - 1) / 12;  // sum of (t - tm)^2
    w.sqq = dn * (dn * dn - 1) * (dn * dn - 4) / 180;
    // Sums of h[t] h[t + k] for every distance the noise's covariance may
    // reach: the spread of h's sum over the noise follows from them alone.
    // Each is told in closed form from sums over the window's first samples,
    // so a window of a new length costs no pass over its samples: the line's
    // exactly (t - tm is a multiple of a half), the quadratic's and the
    // decays' with more precision than a pass of double sums would keep.
    w.slopeLags.assign(static_cast<size_t>(kMaxLag), 0.0);
    w.bendLags.assign(static_cast<size_t>(kMaxLag), 0.0);
    const long double mid = w.stt / dn;  // the quadratic term's mean
    for (int k = 0; k < kMaxLag && k < n; ++k) {
        const long long m = n - k;
        const std::array<Int128, 5> u = CentredPowerSums(m, n - 1);  // u = 2(t - tm)
        // (t - tm)(t + k - tm) = u (u + 2k) / 4
        w.slopeLags[static_cast<size_t>(k)] = static_cast<double>(u[2] + 2 * k * u[1]) / 4;
        // h[t] = u^2 / 4 - mid; h[t + k] = (u + 2k)^2 / 4 - mid.
        const long double both =
            static_cast<long double>(u[4] + 4 * k * u[3] + Int128{4} * k * k * u[2]) / 16;
        const long double near = static_cast<long double>(u[2]) / 4;
        const long double far =
            static_cast<long double>(u[2] + 4 * k * u[1] + Int128{4} * k * k * m) / 4;
        w.bendLags[static_cast<size_t>(k)] =
            static_cast<double>(both - mid * (near + far) + m * mid * mid);
    }
    for (size_t d = 0; d < m_decaySums.size(); ++d) {
        if (4 * m_decayLengths[d] > n) break;
        const DecaySums& g = m_decaySums[d];
        if (static_cast<size_t>(n) >= g.sum.size()) break;
        WindowShapes::Decay decay;
        // The decay less its projection on the line's level and slope.
        decay.a0 = g.plain[static_cast<size_t>(n)] / dn;
        decay.a1 =
            static_cast<double>((g.times[static_cast<size_t>(n)] -
                                 static_cast<long double>(tm) * g.sum[static_cast<size_t>(n)]) /
                                w.stt);
        // h[t] = g[t] - c - a1 t, and g[t + k] = g[t] exp(-k / length).
        const long double a1 = decay.a1, c = decay.a0 - a1 * static_cast<long double>(tm);
        decay.lags.assign(static_cast<size_t>(kMaxLag), 0.0);
        for (int k = 0; k < kMaxLag && k < n; ++k) {
            const size_t m = static_cast<size_t>(n - k), kk = static_cast<size_t>(k), nn = n;
            const long double dm = m, lag = k;
            const long double products = g.shifts[kk] * g.squares[m];
            const long double ahead = (c + a1 * lag) * g.sum[m] + a1 * g.times[m];
            const long double behind =
                (c - a1 * lag) * (g.sum[nn] - g.sum[kk]) + a1 * (g.times[nn] - g.times[kk]);
            const long double line = dm * c * (c + a1 * lag) +
                                     a1 * (2 * c + a1 * lag) * dm * (dm - 1) / 2 +
                                     a1 * a1 * (dm - 1) * dm * (2 * dm - 1) / 6;
            decay.lags[kk] = static_cast<double>(products - ahead - behind + line);
        }
        decay.norm = decay.lags[0];
        w.decays.push_back(std::move(decay));
    }
    return w;
}

bool CTraceAnalysis::FollowsFibre(const std::vector<double>& y, const WindowNoise& noise,
                                  double ceiling, bool bends) const {
    const int n = static_cast<int>(y.size());
    const WindowShapes& shapes = ShapesOf(n);
    const double dn = n, tm = (dn - 1) / 2;
    // The window's sums with its line, its quadratic and the decays it is
    // tested for, side by side in as few passes as a few registers allow;
    // each sum adds its terms in the order of the samples.
    const std::vector<std::vector<double>>& decays = Decays();
    const size_t count = std::min<size_t>(shapes.decays.size(), kMostDecays);
    std::array<const double*, kMostDecays> g{};
    std::array<double, kMostDecays> sums{};
    for (size_t d = 0; d < count; ++d) g[d] = decays[d].data();
    double sy = 0, sty = 0, sq = 0;
    {
        const double* g0 = count > 0 ? g[0] : y.data();
        const double* g1 = count > 1 ? g[1] : g0;
        double s0 = 0, s1 = 0;
        for (int t = 0; t < n; ++t) {
            const double v = y[t];
            sy += v;
            sty += (t - tm) * v;
            sq += (t - tm) * (t - tm) * v;
            s0 += g0[t] * v;
            s1 += g1[t] * v;
        }
        sums[0] = s0;
        sums[1] = s1;
    }
    for (size_t d = 2; d < count; d += 4)
        SumProducts(count - d, g.data() + d, y.data(), n, sums.data() + d);
    sq -= shapes.stt / dn * sy;
    const double slope = sty / shapes.stt;  // dB a sample
    // Down from the reflection's top.
    if (sy / dn - slope * tm > ceiling + kAboveFront) return false;

    // Falls like fibre.
    const double metres = IndexToMetres(Step());
    const double perKm = -1000.0 / metres;
    const double slopeKm = slope * perKm;
    const double slopeError = noise.Spread(shapes.slopeLags) / shapes.stt * std::fabs(perKm);
    if (slopeKm > kMaxFibreSlope + kSigmas * slopeError) return false;
    if (slopeKm < kMinFibreSlope - kSigmas * slopeError) return false;

    // Not bent beyond fibre: the window's quadratic term.
    const double fibreBend = kFibreBend * 1e-6 * metres * metres / 2;  // dB a sample squared
    if (bends && std::fabs(sq / shapes.sqq) >
                     kSigmas * noise.Spread(shapes.bendLags) / shapes.sqq + fibreBend)
        return false;

    // No remnant of a tail at its start: for each of a few decay lengths,
    // the part of the window that dies away from its first sample with that
    // length (less what a line takes of it) is within the noise's reach.
    // With no reflection in front only the few metres of an event's own
    // step are sought: a fall that eases over tens of metres is the fibre's.
    for (size_t d = 0; d < shapes.decays.size(); ++d) {
        const WindowShapes::Decay& decay = shapes.decays[d];
        if (!(decay.norm > 0)) continue;
        if (!bends && m_decayLengths[d] * metres > kStepDecay) continue;
        double gy = 0;
        if (d < count) {
            gy = sums[d];
        } else {
            for (int t = 0; t < n; ++t) gy += decays[d][t] * y[t];
        }
        const double hy = gy - decay.a0 * sy - decay.a1 * sty;
        const double amount = hy / decay.norm;  // dB at the first sample
        const double error = noise.Spread(decay.lags) / decay.norm;
        if (amount > kAboveSigmas * error || amount < -kSigmas * error) return false;
    }
    return true;
}

int CTraceAnalysis::WindowSamples() const {
    const double metres = IndexToMetres(Step());
    if (!(metres > 0)) return kWindow;
    return std::max(static_cast<int>(kWindowFibre / metres), kWindow);
}

const std::vector<std::vector<double>>& CTraceAnalysis::Decays() const {
    const double metres = IndexToMetres(Step());
    if (!m_decays.empty() && m_decayMetres == metres) return m_decays;
    m_decays.clear();
    m_decaySums.clear();
    m_shapes.clear();
    m_decayMetres = metres;
    // They depend on the sample spacing alone: every analysis of a trace
    // (one for each edit, each offset loss) takes the last ones made.
    struct Made {
        std::mutex lock;
        double metres = -1.0;
        std::vector<std::vector<double>> decays;
        std::vector<double> lengths;
        std::vector<DecaySums> sums;
    };
    static Made made;
    {
        const std::lock_guard<std::mutex> guard(made.lock);
        if (made.metres == metres && !made.decays.empty()) {
            m_decays = made.decays;
            m_decayLengths = made.lengths;
            m_decaySums = made.sums;
            return m_decays;
        }
    }
    std::vector<double> lengths(kDecays.begin(), kDecays.end());
    for (const double fibre : kDecayFibre)
        if (metres > 0 && fibre / metres > kDecays.back()) lengths.push_back(fibre / metres);
    const int window = WindowSamples();
    m_decayLengths = lengths;
    for (const double length : lengths) {
        std::vector<double> g(static_cast<size_t>(window));
        for (int i = 0; i < window; ++i) g[static_cast<size_t>(i)] = std::exp(-i / length);
        // Its sums over the first m samples, for every m.
        DecaySums sums;
        sums.plain.assign(g.size() + 1, 0.0);
        sums.sum.assign(g.size() + 1, 0.0L);
        sums.times.assign(g.size() + 1, 0.0L);
        sums.squares.assign(g.size() + 1, 0.0L);
        for (size_t i = 0; i < g.size(); ++i) {
            const long double v = g[i];
            sums.plain[i + 1] = sums.plain[i] + g[i];
            sums.sum[i + 1] = sums.sum[i] + v;
            sums.times[i + 1] = sums.times[i] + static_cast<long double>(i) * v;
            sums.squares[i + 1] = sums.squares[i] + v * v;
        }
        for (int k = 0; k < kMaxLag; ++k)
            sums.shifts.push_back(
                std::exp(-static_cast<long double>(k) / static_cast<long double>(length)));
        m_decaySums.push_back(std::move(sums));
        m_decays.push_back(std::move(g));
    }
    const std::lock_guard<std::mutex> guard(made.lock);
    made.metres = metres;
    made.decays = m_decays;
    made.lengths = m_decayLengths;
    made.sums = m_decaySums;
    return m_decays;
}

int CTraceAnalysis::NextEventAfter(int k) const {
    int next = TRACE_MAX_SAMPLES;
    const int count = std::clamp(m_slot.nEventCount, 0, TRACE_MAX_EVENTS);
    for (int j = 0; j < count; ++j) {
        const TraceEvent& ev = m_slot.Events[j];
        if (ev.wPoint > k && !ev.bUserAdded) next = std::min<int>(next, ev.wPoint);
    }
    return next;
}

int CTraceAnalysis::BackscatterFrom(int from, int ahead, int end, double ceiling, int minWindow,
                                    bool bends) const {
    const int step = Step();
    minWindow = std::max(minWindow, kMinWindow);
    end = std::min(end, m_slot.nPointCount);
    // Where nothing has settled yet the search strides over a few samples at
    // a time, and walks back sample by sample over the last stride once a
    // window follows the fibre: the first settled sample is the same, and a
    // long section that never settles costs a fraction of the windows.
    const int stride = std::max(1, WindowSamples() / kStrides) * step;
    std::vector<double> y;
    int next = -1;                 // the next event's start behind k
    int first = -1, passed = 0;    // the run of samples on the fibre so far
    int open = std::max(from, 0);  // no sample in front of it is settled
    int walk = -1;                 // walking sample by sample up to here
    for (int k = open; k < end;) {
        if (next <= k) next = NextEventAfter(k);
        // The fibre behind k reaches to the next event.
        const int e = std::min({end, next, k + WindowSamples() * step});
        const bool fine = passed > 0 || k < walk;
        y.clear();
        for (int x = k; x < e; x += step) y.push_back(S(x));
        if (static_cast<int>(y.size()) < minWindow) {
            passed = 0;
            k += step;
            open = k;
            continue;
        }
        const WindowNoise noise = NoiseOf(y);
        // A reflection rising ahead: its peak first.
        int peak = k;
        for (int j = k + step; j <= k + ahead && j < e; j += step)
            if (S(j) > S(peak)) peak = j;
        if (S(peak) > S(k) + std::max(kRise, kRiseNoise * noise.rms)) {
            passed = 0;
            k = peak;
            open = k;
            continue;
        }
        if (!FollowsFibre(y, noise, ceiling, bends)) {
            passed = 0;
            open = k + step;
            k += fine ? step : stride;
            continue;
        }
        if (passed == 0 && k > open) {
            // Settled here but not at the last sample looked at: the run may
            // start in between.
            walk = k + kRun * step;
            k = open;
            next = -1;
            continue;
        }
        if (passed == 0) first = k;
        if (++passed >= kRun) return first;
        k += step;
    }
    return -1;
}
