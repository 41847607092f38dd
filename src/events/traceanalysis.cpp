#include "events/traceanalysis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace traceanalysis {
namespace {

// The 1310 nm and 1550 nm entries; a 1490 nm trace takes the 1550 nm limits,
// whose attenuation lies closest to its own.
double ByWavelength(const double (&table)[2], int w) {
    if (w == 0) return table[0];
    return table[1];
}

}  // namespace

double LaunchPulseSlopeLimit(int w) {
    static const double t[2] = {0.35, 0.23};
    return ByWavelength(t, w);
}
double SlopeDownLimit(int w) {
    static const double t[2] = {0.15, 0.1};
    return ByWavelength(t, w);
}
double SlopeStandLimit(int w) {
    static const double t[2] = {0.27, 0.16};
    return ByWavelength(t, w);
}
double StandardSlopeUp(int w) {
    static const double t[2] = {0.37, 0.23};
    return ByWavelength(t, w);
}
// The attenuation of the loss estimates exists for 1310 nm and 1550 nm only;
// other wavelengths are estimated without it.
double SlopeStandardPerMetre(int w) {
    if (w == 0) return 0.00032;
    if (w == 1) return 0.00018;
    return 0.0;
}
double EventLossAttenuation(int w) {
    if (w == 0) return 0.00033;
    if (w == 1) return 0.00022;
    return 0.0;
}

// Pulse indexes beyond a table read its last entry.
double PulseDistance(int p) {
    static const double t[] = {64, 64, 80, 120, 150, 180, 200, 300, 500, 1000, 1500, 2500};
    return t[std::clamp(p, 0, 11)];
}
double CheckRange(int p) {
    static const double t[] = {64, 64, 76, 154, 192, 192, 460, 512, 550, 1095, 1640};
    return t[std::clamp(p, 0, 10)];
}
double EventLength(int p) {
    static const double t[] = {4.5, 4.5, 8, 10, 12, 15, 35, 70, 120, 350, 500, 1000};
    return t[std::clamp(p, 0, 11)];
}

}  // namespace traceanalysis

using namespace traceanalysis;

namespace {

constexpr double kLightFactor = 149.896229229;  // metres per (index x n x fs MHz x step)
constexpr double kLightSpeed = 299792458.458;

inline uint16_t W16(long long v) {
    return static_cast<uint16_t>(v & 0xFFFF);
}

// Mean of a window without its largest and smallest sample: the running
// extremes start at `first`; each sample raises the maximum or else lowers
// the minimum.
class TrimmedMean {
public:
    explicit TrimmedMean(double first) : max_(first), min_(first) {}
    void Add(double v) {
        sum_ += v;
        if (v > max_)
            max_ = v;
        else if (v < min_)
            min_ = v;
    }
    double Result(double divisor) const { return (sum_ - max_ - min_) / divisor; }

private:
    double sum_ = 0.0;
    double max_;
    double min_;
};

}  // namespace

CTraceAnalysis::CTraceAnalysis(TraceSlot& slot, double* samples, int slotIndex)
    : m_slot(slot), m_samples(samples), m_slotIndex(slotIndex) {}

int CTraceAnalysis::Step() const {
    return m_slot.Params.nSampleStep > 0 ? m_slot.Params.nSampleStep : 1;
}

double CTraceAnalysis::Index() const {
    int w = m_slot.Params.byWavelength;
    return m_slot.Params.dRefractiveIndex[w < TRACE_WAVELENGTH_COUNT ? w : 0];
}

double CTraceAnalysis::IndexToMetres(double i) const {
    return i * kLightFactor / (Index() * Rate() * Step());
}

uint16_t CTraceAnalysis::FindFiberStart() {
    TraceParams& tp = m_slot.Params;
    const int step = Step();
    const int N = m_slot.nPointCount;
    const int w = tp.byWavelength;
    const int p = tp.byPulseWidth;
    const double n = Index(), fs = Rate();

    // 1. Tail peak over the last 150 stored samples.
    double tail = 0.0;
    for (int i = W16(N - 150 * step); i < N; i += step)
        if (S(i) > tail) tail = S(i);
    tp.dMaxLevel = tail;

    // 2. Pulse start: the first sample above 10 dB.
    int i = 0;
    while (i < 100 * step && !(S(i) > 10.0)) i += step;

    // 3. End of the fibre's span: the first sample below the tail peak.
    int k = 0;
    if (i < 100 * step) {
        k = i;
        while (k < N && !(S(k) < tail)) k += step;
    }

    // 4-6. Top of the launch pulse.
    const int A = (i / step) * step;
    int Q = A;
    double v = S(A), m = S(A);
    const double len = (tp.bNewFormat == 1 || p == 11) ? PulseDistance(p) : CheckRange(p);
    const int L = W16(static_cast<long long>((len * n * fs / kLightFactor + 0.5) * step));
    for (i = A + step; i < A + L; i += step) {
        if (S(i) >= m) m = S(i);
        if (S(i) + 0.04 >= v && S(i) + 0.04 > m) {
            v = S(i);
            Q = i;
        }
    }
    while (i < N && S(i) >= v) {
        v = S(i);
        Q = i;
        i += step;
    }

    // 7-9. Walk down the pulse's tail until the slope flattens.
    const int S100 = W16(static_cast<long long>(100 * n * fs / kLightFactor + 0.5));
    int W, d;
    double t;
    if (k > 500 * step) {
        W = W16(static_cast<long long>(S100) * step);
        d = 2 * step;
        t = LaunchPulseSlopeLimit(w);
    } else {
        W = 40 * step;
        d = step;
        t = LaunchPulseSlopeLimit(w) * 5.0;
    }
    for (i = Q + 2; i < N - W; i += d)
        if (FitLineSlope(W16(i), W16(i + W), 60, false) <= t) break;
    int E = W16(((i + W) / step) * step + step);

    // 10-11. A valley inside the pulse: follow the fibre until it slopes like
    // fibre for three fits in a row.
    int V = Q;
    double u = S(Q);
    for (i = Q + 2; i < Q + L; i += step)
        if (S(i) <= u) {
            u = S(i);
            V = i;
        }
    if (V < Q + L) {
        double s1 = FitLineSlope(W16(V), W16(V + W), 60, false);
        if (s1 < SlopeDownLimit(w)) {
            float q1 = static_cast<float>(s1), q2 = q1;
            int X = V + 4 * L;
            if (10 * S100 * step > X) X = 10 * S100 * step;
            d = d + 3 * step;
            const double stand = SlopeStandLimit(w);
            for (i = V + d; i < X; i += d) {
                double s = FitLineSlope(W16(i), W16(i + W), 60, false);
                if (s >= stand && q1 >= stand && q2 >= stand) break;
                q2 = q1;
                q1 = static_cast<float>(s);
            }
            if (i < X && E < i + W) E = W16(i + W);
        }
    }
    if (m_slotIndex == 0) tp.nFiberStart = E;
    return static_cast<uint16_t>(E);
}

uint16_t CTraceAnalysis::FiberStart() {
    const std::string& model = m_slot.strModel;
    if (model == "SK7710") return W16(m_slot.Params.nFiberStart);
    if (model == "RM5400" && m_slot.Params.nFiberStart > 0) return W16(m_slot.Params.nFiberStart);
    return FindFiberStart();
}

double CTraceAnalysis::FitLineSlope(uint16_t start, uint16_t endIn, uint16_t nParts, bool bNoTrim) {
    m_dFitIntercept = 0.0;
    m_dFitSlopeError = HUGE_VAL;
    const int N = m_slot.nPointCount;
    if (N <= 0) return 0.0;
    const int step = Step();
    int s = start, e = endIn;
    if (e >= N) e = N - 1;
    if (s >= e) return 0.0;
    if (!(S(s) < 100.0) || !(S(e) < 100.0)) return 0.0;

    const int parts = nParts;
    int lo, hi, h;
    auto spread = [&](int a, int b) {
        lo = a;
        hi = b;
        if (parts == 0 || hi <= lo) {
            h = 1;
            return;
        }
        h = (hi - lo) / parts;
        lo += ((hi - lo) % parts) / 2;
        // A range narrower than its parts (a large step's trim) still walks
        // sample by sample rather than standing still.
        if (h < 1) h = 1;
    };
    if (e >= s + 2 * parts + 6) {
        if (bNoTrim)
            spread(s, e);
        else
            spread(s + 3 * step, e - 3 * step);
    } else if (parts > 5 && e >= s + 2 * parts) {
        spread(s, e);
    } else if (parts <= 5 && e >= s + 2 * parts + 2) {
        int r = (e - s - 2 * parts) / 2;
        lo = s + r;
        hi = e - r;
        h = 1;
    } else if (e >= s + 8) {
        lo = s + 1;
        hi = e - 1;
        h = 1;
    } else {
        lo = s;
        hi = e;
        h = 1;
    }
    if (lo >= hi) return 0.0;

    double K = 0, sx = 0, sy = 0, sxy = 0, sxx = 0;
    for (int x = lo; x <= hi; x += h) {
        double y = S(x);
        double dx = x;
        K += 1;
        sx += dx;
        sy += y;
        sxy += dx * y;
        sxx += dx * dx;
    }
    const double xm = sx / K, ym = sy / K;
    const double den = sxx - K * xm * xm;
    if (K < 2 || den == 0.0) return 0.0;
    const double m = (sxy - K * xm * ym) / den;
    const float neg = static_cast<float>(-m);
    m_dFitIntercept = ym + neg * xm;
    if (K > 2) {
        double squares = 0;
        for (int x = lo; x <= hi; x += h) {
            const double r = S(x) - ym - m * (x - xm);
            squares += r * r;
        }
        m_dFitSlopeError =
            std::sqrt(squares / (K - 2) / den) * 1000.0 * Index() * Rate() * step / kLightFactor;
    }
    return neg * 1000.0 * Index() * Rate() * step / kLightFactor;
}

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
constexpr int kMinWindow = 16;
constexpr int kRun = 5;
constexpr double kMinFibreSlope = -0.1;  // dB/km
constexpr double kMaxFibreSlope = 2.0;   // dB/km
// Fibre behind a reflection lies below the trace in front of it, or hardly
// above it (a fibre of higher backscatter spliced on): the flat top of a
// saturated reflection, straight as it is, stands dB above.
constexpr double kAboveFront = 1.0;    // dB
constexpr double kNoiseFloor = 0.003;  // dB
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
constexpr int kMaxLag = 24;
// Where nothing has settled the search looks at a window every 1/kStrides
// of a window's length.
constexpr int kStrides = 16;
// The most squared differences the noise's variogram takes the median of
// at each distance.
constexpr int kMedianOf = 400;
// The decay lengths a window's test sums in one pass.
constexpr size_t kMostDecays = 8;
constexpr double kFibreBend = 0.3;  // dB/km per km

// Enough settled fibre to tell a slope: kMinFibre metres of it in front of
// the section's end, from where the fit starts, and at least kMinSpan
// samples (at a coarse sampling a few dozen samples cannot tell a tail's
// last remnant from the fibre's fall; the standard slope stands in). The
// fit starts where its residuals hold no decay beyond kRemnantSigmas times
// what the noise would put there; over fewer than kFewSamples samples the
// noise's correlation is taken from the mean products of the residuals,
// which so few samples tell better than the variogram's median.
constexpr double kMinFibre = 100.0;  // m
constexpr int kMinSpan = 60;
constexpr double kRemnantSigmas = 1.5;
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
    // Its residuals about its least-squares line, as AboutLine gives them.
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
                                  double ceiling) const {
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
    if (std::fabs(sq / shapes.sqq) >
        kSigmas * noise.Spread(shapes.bendLags) / shapes.sqq + fibreBend)
        return false;

    // No remnant of a tail at its start: for each of a few decay lengths,
    // the part of the window that dies away from its first sample with that
    // length (less what a line takes of it) is within the noise's reach.
    for (size_t d = 0; d < shapes.decays.size(); ++d) {
        const WindowShapes::Decay& decay = shapes.decays[d];
        if (!(decay.norm > 0)) continue;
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

int CTraceAnalysis::BackscatterFrom(int from, int ahead, int end, double ceiling,
                                    int minWindow) const {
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
        if (!FollowsFibre(y, noise, ceiling)) {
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

CTraceAnalysis::SectionFit CTraceAnalysis::FitSection(int from, int ahead, int to, double ceiling) {
    SectionFit fit;
    fit.slope = SlopeStandardPerMetre(m_slot.Params.byWavelength) * 1000.0;
    const int step = Step();
    to = std::min(to, m_slot.nPointCount);
    int start = SettledStart(from, ahead, to, ceiling);
    if (start < 0) return fit;
    // The least-squares line of every settled sample in front of `to`,
    // starting where no remnant of a tail lifts the first samples above it.
    std::vector<double> y;
    for (;;) {
        if (IndexToMetres(to - start) < kMinFibre) return fit;
        y.clear();
        for (int x = start; x < to; x += step) y.push_back(S(x));
        if (static_cast<int>(y.size()) < kMinSpan) return fit;
        const int remnant = RemnantAtStart(y);
        if (remnant == 0) break;
        start += remnant * step;
    }
    const int n = static_cast<int>(y.size());
    const double dn = n, tm = (dn - 1) / 2;
    double sy = 0, sty = 0;
    for (int t = 0; t < n; ++t) {
        sy += y[t];
        sty += (t - tm) * y[t];
    }
    const double perSample = sty / (dn * (dn * dn - 1) / 12);  // dB a sample
    // As a line fit keeps it: the falling slope in dB an index, single
    // precision, and the line's level at index 0.
    const float neg = static_cast<float>(-perSample / step);
    const double xm = start + tm * step;
    fit.fitted = true;
    fit.slope = neg * 1000.0 * Index() * Rate() * step / kLightFactor;
    fit.intercept = sy / dn + neg * xm;
    m_dFitIntercept = fit.intercept;
    return fit;
}

int CTraceAnalysis::SettledStart(int from, int ahead, int to, double ceiling) const {
    int start = BackscatterFrom(from, ahead, to, ceiling);
    if (start < 0) return -1;
    start = PastTailRemnant(from, start, to, true);
    start = PastTailRemnant(from, start, to, false);
    return PastSlowTail(from, start, to);
}

CTraceAnalysis::SectionFit CTraceAnalysis::FitSectionOverStep(const FibreSpan& front,
                                                              const FibreSpan& behind) {
    SectionFit fit;
    fit.slope = SlopeStandardPerMetre(m_slot.Params.byWavelength) * 1000.0;
    const int step = Step();
    // Each side's settled samples, from where no remnant of a tail lifts its
    // first samples above its line; a side too short to tell that adds none.
    struct Side {
        int start = -1;
        std::vector<double> y;
    };
    const auto settled = [&](const FibreSpan& span) {
        Side side;
        const int to = std::min(span.to, m_slot.nPointCount);
        int start = SettledStart(span.from, span.ahead, to, span.ceiling);
        if (start < 0) return side;
        for (;;) {
            side.y.clear();
            for (int x = start; x < to; x += step) side.y.push_back(S(x));
            if (static_cast<int>(side.y.size()) < kMinWindow) {
                side.y.clear();
                return side;
            }
            const int remnant = RemnantAtStart(side.y);
            if (remnant == 0) break;
            start += remnant * step;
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
    if (n < kMinSpan || !(metres > 0)) return start;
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

int CTraceAnalysis::RemnantAtStart(const std::vector<double>& y) const {
    const int n = static_cast<int>(y.size());
    const std::vector<double> r = AboutLine(y);
    // The noise as the search measures it on its window from the start.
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
    int remnant = 0;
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
        if (amount > kRemnantSigmas * error)
            remnant = std::max(remnant, static_cast<int>(std::ceil(length)));
    }
    return remnant;
}

int CTraceAnalysis::BaseWindowStart(int fiberStart) {
    // A reflection close behind the launch pulse (a launch cable's far end)
    // may rise inside the window: the level is taken behind it.
    const int step = Step();
    // The level is read off the line of the fibre behind the window's start:
    // a few metres up to a splice close behind tell that line no better than
    // a tail's last metres do, so the window holds kMinFibre metres of fibre,
    // or the search goes on behind that splice (whose loss then counts as
    // near the start).
    const int fibre = static_cast<int>(kMinFibre / IndexToMetres(step));
    const int settled =
        BackscatterFrom(fiberStart, 10 * step, fiberStart + 2000 * step, HUGE_VAL, fibre);
    m_baseStart = settled > fiberStart ? settled : fiberStart;
    m_baseSettled = settled >= 0;
    // An event the window would start on (a splice where the launch pulse
    // ends) has stepped the level down already: the window starts behind
    // it, and its loss counts as near the start.
    const int count = std::clamp(m_slot.nEventCount, 0, TRACE_MAX_EVENTS);
    for (int j = 0; j < count; ++j) {
        const TraceEvent& ev = m_slot.Events[j];
        if (ev.wPoint <= m_baseStart && m_baseStart <= ev.wEndPoint)
            m_baseStart = ev.wEndPoint + step;
    }
    return m_baseStart;
}

double CTraceAnalysis::BaseWindowLevel(double centre, double samplesMean) {
    // On settled fibre the level is that of the fibre's line there, fitted
    // over the fibre behind the window: a line through up to a few hundred
    // samples has a fraction of the noise of ten, and a remnant of a tail
    // too small for the search to tell from the noise lifts it less.
    m_baseSlopeKnown = false;
    if (!m_baseSettled) return samplesMean;
    const int step = Step();
    const int e = std::min(
        {m_slot.nPointCount, NextEventAfter(m_baseStart), m_baseStart + WindowSamples() * step});
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int x = m_baseStart; x < e; x += step) {
        n += 1;
        sx += x;
        sy += S(x);
        sxx += static_cast<double>(x) * x;
        sxy += x * S(x);
    }
    if (n < kMinWindow) return samplesMean;
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    // The level is drawn back to the file's start along this line where it
    // spans fibre enough to tell how steeply the fibre falls: a patch cord
    // falls twice the standard line, a short run may lie level.
    m_baseSlopeKnown = IndexToMetres(e - m_baseStart) >= kMinFibre;
    m_baseSlope = -slope / IndexToMetres(1.0);
    m_baseIntercept = (sy - slope * sx) / n;
    m_baseEnd = e;
    return (sy - slope * sx) / n + slope * centre;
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
    const int F = BaseWindowStart(m_slotIndex != 0 && m_slot.FileValues.bForeign ? FiberStart()
                                                                                 : tp.nFiberStart);
    TrimmedMean mean(S(F));
    for (int j = 0; j < 10; ++j) mean.Add(S(F + j * step));
    const double D = (F + 5.0 * step) * kLightSpeed / (2.0 * Index() * Rate() * 1e6 * step);
    const double level = BaseWindowLevel(F + 4.5 * step, mean.Result(8.0));
    tp.dBaseLevel = D * FibreAttenuation() + level;
}

double CTraceAnalysis::MeasureEventLoss(uint16_t a, uint16_t b) {
    const int step = Step();
    const int N = m_slot.nPointCount;
    int windows = 0;
    double before = S(a), after = S(b);
    if (a > 10 * step) {
        TrimmedMean mean(S(a));
        for (int j = 0; j <= 10; ++j) {
            int idx = a - j * step;
            if (idx < step) break;
            mean.Add(S(idx));
        }
        before = mean.Result(9.0);
        ++windows;
    }
    if (b + 10 * step < N) {
        TrimmedMean mean(S(b));
        for (int j = 0; j <= 10; ++j) mean.Add(S(b + j * step));
        after = mean.Result(9.0);
        ++windows;
    }
    int span = static_cast<int>(b) - static_cast<int>(a);
    if (windows == 2)
        span += 10 * step;
    else if (windows == 1)
        span += 5 * step;
    const double metres = span * kLightSpeed / (2.0 * Index() * Rate() * 1e7 * step);
    return (before - after) - metres * EventLossAttenuation(m_slot.Params.byWavelength);
}

double CTraceAnalysis::ComputeEventLoss(uint8_t e) {
    if (e >= m_slot.nEventCount) return 0.0;
    const TraceEvent& ev = m_slot.Events[e];
    const int step = Step();
    const bool last = e == m_slot.nEventCount - 1;
    const bool reflective = ev.byType == 1;
    if (ev.wPoint < m_slot.Params.nFiberStart && reflective) return 0.0;
    const TraceEvent* next = last ? nullptr : &m_slot.Events[e + 1];
    if (m_slot.Params.byPulseWidth < 10 && next && reflective) {
        uint16_t b = W16(ev.wEndPoint + 3 * (ev.wEndPoint - ev.wPoint));
        if (b + 20 * step < next->wPoint) return MeasureEventLoss(ev.wPoint, b);
        return MeasureEventLoss(ev.wPoint, ev.wEndPoint);
    }
    double r = MeasureEventLoss(ev.wPoint, ev.wEndPoint);
    if (ev.byType == 0) {
        if (m_slot.fSamplingRate > 80.0f) {
            if (ev.wPoint < 120 * step && ev.fSpliceLoss > 1.0f) {
                if (next) {
                    if (next->wPoint > 420 * step && ev.wEndPoint < 400)
                        r = MeasureEventLoss(ev.wPoint, 400);
                } else if (ev.wEndPoint < 400) {
                    r = MeasureEventLoss(ev.wPoint, 400);
                }
            }
        } else if (next && ev.fSpliceLoss > 2.0f) {
            uint16_t b = W16(ev.wEndPoint + (ev.wEndPoint - ev.wPoint));
            if (b + 20 * step < next->wPoint) r = MeasureEventLoss(ev.wPoint, b);
        }
    }
    return r;
}

double CTraceAnalysis::ComputeTotalLossAt(uint8_t e, double level) {
    if (e >= TRACE_MAX_EVENTS) return 0.0;
    TraceParams& tp = m_slot.Params;
    const int step = Step();
    const int F = FiberStart();
    const int B0 = BaseWindowStart(F);
    TrimmedMean base(S(B0));
    for (int j = 0; j < 10; ++j) base.Add(S(B0 + j));
    const double DF =
        2.99792458458 * 50.0 * B0 * tp.fDistanceFactor / (m_slot.fSamplingRate * Index());
    const double baseLevel = BaseWindowLevel(B0 + 4.5, base.Result(8.0));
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
    // In front of the base window the fibre's line drawn back from it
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
    // An event on the base window's fibre lies on the line its level was
    // read off.
    if (m_baseSlopeKnown && wp >= m_baseStart && wp <= m_baseEnd)
        return tp.dBaseLevel - (m_baseIntercept - m_baseSlope * De) + near - zero.B;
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

double CTraceAnalysis::EstimateReflectance(uint8_t e) {
    if (e >= TRACE_MAX_EVENTS) return -40.0;
    const TraceEvent& ev = m_slot.Events[e];
    const int N = m_slot.nPointCount;
    const int F = FiberStart();
    double base = 0.0, peak = 0.0;
    int K = 0;
    if (ev.wPoint > F) {
        for (int k = 0; k < 5; ++k) {
            if (!(ev.wPoint >= k + 2 && ev.wEndPoint + k + 2 < N)) break;
            base += S(ev.wPoint - 2 - k);
            peak += S(ev.wEndPoint + 2 + k);
            ++K;
        }
    } else {
        base = S(ev.wPoint);
        peak = S(ev.wEndPoint);
        K = 1;
    }
    if (K > 0) {
        base /= K;
        peak /= K;
    } else {
        base = S(ev.wPoint);
        peak = S(ev.wEndPoint);
    }
    if (peak < base) return 10.0 * std::log10((base - peak) / base) - 40.0;
    return -40.0 - ((m_rand ? m_rand() : FallbackDraw(ev.wPoint)) & 0xFF) * 6.0 / 256.0;
}

// FNV-1a over the trace's samples as read and the event's position: nothing
// of the process (an earlier draw, the clock) enters the value.
int CTraceAnalysis::FallbackDraw(int point) const {
    uint64_t h = 14695981039346656037ull;
    auto mix = [&h](const void* data, size_t size) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (size_t k = 0; k < size; ++k) h = (h ^ b[k]) * 1099511628211ull;
    };
    const int n = std::clamp(m_slot.nPointCount, 0, TRACE_MAX_SAMPLES);
    mix(&n, sizeof n);
    if (m_samples) mix(m_samples, sizeof(double) * static_cast<size_t>(n));
    mix(&point, sizeof point);
    std::minstd_rand gen(static_cast<std::minstd_rand::result_type>(h ^ (h >> 32)));
    gen.discard(1);
    return static_cast<int>(gen());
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
    // The fibre's line alone in front of the base window or without one.
    const double a = FibreAttenuation();
    const ZeroEstimates zero = EstimatesAtZero(nearLimit, a);
    double result = Dm * a + sum - zero.A;
    if (P >= nearLimit && m_baseSettled) {
        // An offset on a connector is taken just behind its end, and one
        // a few metres behind it lies on its tail, which reads the loss far
        // too low: the level is read where the trace has come down to the
        // fibre and drawn back along the fibre's line over those metres.
        int R = P;
        const int settled =
            BackscatterFrom(P, 10 * step, std::min(m_slot.nPointCount, NextEventAfter(P)));
        if (settled > P) R = settled;
        double Lp;
        if (R > 10 * step) {
            TrimmedMean mean(S(R));
            for (int j = 5; j >= -5; --j) mean.Add(S(R + j * step));
            Lp = mean.Result(9.0);
        } else if (R > D5) {
            Lp = (S(R - step) + S(R) + S(R + step)) / 3.0;
        } else {
            Lp = S(R);
        }
        Lp += (IndexToMetres(R) - IndexToMetres(P)) * a;
        // The fibre's level at the offset less that at its start, both
        // read on the trace: a line of the standard attenuation or of the
        // base window's (whose slope a few hundred metres tell only so
        // well) drawn over kilometres bounds it in neither direction.
        result = tp.dBaseLevel - Lp + near - zero.B;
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
    // metres between the zero and the base window, not over the cable).
    zero.B = metres * FibreAttenuation() + sum;
    if (m_baseSettled && point >= nearLimit && point > 10 * step) {
        TrimmedMean mean(S(static_cast<int>(point) - step));
        for (int j = 1; j <= 10; ++j) mean.Add(S(static_cast<int>(point) - j * step));
        zero.B = tp.dBaseLevel - mean.Result(8.0) + near;
    }
    return zero;
}
