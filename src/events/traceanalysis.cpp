/*
 * Finds where the usable fibre begins on a trace and measures slope, loss and reflectance around
 * its events. Small tables, chosen by wavelength or pulse index, supply the limits. FindFiberStart
 * walks down the launch pulse with repeated FitLineSlope calls, ComputeEventLoss picks the end
 * points for MeasureEventLoss, and EstimateReflectance needs the fibre start. Positions are sample
 * indexes, with neighbouring readings Step() apart. FitLineSlope leaves its intercept and error in
 * members that the next fit overwrites, and FindFiberStart stores results in the slot's
 * parameters, where ComputeEventLoss reads the fibre start.
 */
#include "events/traceanalysis.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "events/traceanalysis_rules.h"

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
// This table ends one entry before PulseDistance. FindFiberStart therefore takes pulse index 11
// from PulseDistance, giving 2500 rather than the clamped 1640.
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
using namespace traceanalysis::rules;

CTraceAnalysis::CTraceAnalysis(TraceSlot& slot, double* samples, int slotIndex)
    : m_slot(slot), m_samples(samples), m_slotIndex(slotIndex) {}

// A zero or negative step counts as 1, so loops that advance by it always move and divisions by it
// are defined.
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

// Returns the index where the fibre proper starts. It also stores the tail peak in dMaxLevel on
// each call, and nFiberStart for slot 0 only.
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
    // If no reading passes 10 in the first 100 steps, k stays 0. The short-trace settings are then
    // chosen further down.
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
        // The 0.04 tolerance lets Q move along a slightly falling top, while m, the running peak,
        // stops it drifting down. After a peak of 20.00, a reading of 19.97 moves Q, but a
        // following 19.95 does not, since 19.99 is not above 20.00.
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
    // A long trace is fitted over 100 m windows moving two readings at a time. A short one uses 40
    // readings, moves by one and accepts five times the slope, for example 1.75 instead of 0.35 at
    // wavelength 0.
    if (k > 500 * step) {
        W = W16(static_cast<long long>(S100) * step);
        d = 2 * step;
        t = LaunchPulseSlopeLimit(w);
    } else {
        W = 40 * step;
        d = step;
        t = LaunchPulseSlopeLimit(w) * 5.0;
    }
    // A positive slope means a falling level. A fit that cannot be made returns 0.0, which also
    // ends the walk; if nothing ends it, i stops near N - W and E is taken from there.
    for (i = Q + 2; i < N - W; i += d)
        if (FitLineSlope(W16(i), W16(i + W), 60, false) <= t) break;
    // Rounds down to a whole step and adds one: with step 4, 103 becomes 104.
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
            // Both remembered slopes start at s1, which lies below the stand limit, so the
            // earliest stop is the third fit of this loop.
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
            // E only moves forward, and only when three good fits in a row came before X.
            // Otherwise the result of the tail walk stands.
            if (i < X && E < i + W) E = W16(i + W);
        }
    }
    if (m_slotIndex == 0) tp.nFiberStart = E;
    return static_cast<uint16_t>(E);
}

// An SK7710 trace uses its stored start even when that is 0; an RM5400 trace does so only when it
// is positive. The remaining cases search, which also updates the slot's parameters.
uint16_t CTraceAnalysis::FiberStart() {
    const std::string& model = m_slot.strModel;
    if (model == "SK7710") return W16(m_slot.Params.nFiberStart);
    if (model == "RM5400" && m_slot.Params.nFiberStart > 0) return W16(m_slot.Params.nFiberStart);
    return FindFiberStart();
}

// Least-squares line through samples from start to endIn, returned as the fall per kilometre. A
// refused fit returns 0.0 with intercept 0 and error HUGE_VAL, so a caller that must tell it from
// a level line has to look at the error.
double CTraceAnalysis::FitLineSlope(uint16_t start, uint16_t endIn, uint16_t nParts, bool bNoTrim) {
    m_dFitIntercept = 0.0;
    m_dFitSlopeError = HUGE_VAL;
    const int N = m_slot.nPointCount;
    if (N <= 0) return 0.0;
    const int step = Step();
    int s = start, e = endIn;
    if (e >= N) e = N - 1;
    if (s >= e) return 0.0;
    // Written as negated comparisons so that a NaN reading is refused along with one of 100 or
    // more.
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
        // Half of the remainder is skipped at the front to centre the points. For 0 to 130 in 60
        // parts, h is 2 and the walk starts at 5.
        h = (hi - lo) / parts;
        lo += ((hi - lo) % parts) / 2;
        // A range narrower than its parts (a large step's trim) still walks
        // sample by sample rather than standing still.
        if (h < 1) h = 1;
    };
    // The range width decides the trimming. With 60 parts, a width of 126 or more loses three
    // steps at each end unless bNoTrim is set, 120 to 125 is used whole, and 40 falls through to
    // the s + 8 case, which reads 39 neighbouring samples.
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
    // The intercept belongs to the line over raw sample indexes, not kilometres, so it does not
    // combine directly with the returned slope.
    m_dFitIntercept = ym + neg * xm;
    // Two points fit a line exactly and say nothing about scatter, so their error stays HUGE_VAL.
    // Otherwise the error is scaled to the same unit as the slope.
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

// Level before a minus level after b, less the fibre's own attenuation over that distance. Each
// side is a trimmed mean of up to 11 readings leading away from the event, or a single reading
// when it lies too close to the trace's edge.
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
    // The distance runs between the centres of the averaged windows, each five steps outside its
    // point. With step 1, a = 1000 and b = 1020, the span is 30 rather than 20.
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
        // Measures well behind a reflection, past its tail: an event from 1000 to 1020 is read at
        // 1080. This holds only if the next event starts more than 20 steps later; otherwise the
        // event's own end is used.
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
            // A large stored loss at a lower sampling rate moves the end out by one event width,
            // so 1000 to 1020 is read at 1040, again only with room before the next event.
            uint16_t b = W16(ev.wEndPoint + (ev.wEndPoint - ev.wPoint));
            if (b + 20 * step < next->wPoint) r = MeasureEventLoss(ev.wPoint, b);
        }
    }
    return r;
}

double CTraceAnalysis::EstimateReflectance(uint8_t e) {
    if (e >= TRACE_MAX_EVENTS) return -40.0;
    const TraceEvent& ev = m_slot.Events[e];
    const int N = m_slot.nPointCount;
    const int F = FiberStart();
    double base = 0.0, peak = 0.0;
    int K = 0;
    // Past the fibre start, up to five readings are averaged on each side, beginning two samples
    // away from the event. At or before it, the event's two end readings are used alone.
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
    // With base 20 and peak 18 the ratio is 0.1, giving -50. When the level does not drop there is
    // no usable logarithm, so the value is drawn between -40 and about -45.98.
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
    // The clamp keeps the hashed length within the sample limit even if the stored count is out of
    // range. The count itself is hashed too, so without samples the draw still depends on count
    // and position.
    const int n = std::clamp(m_slot.nPointCount, 0, TRACE_MAX_SAMPLES);
    mix(&n, sizeof n);
    if (m_samples) mix(m_samples, sizeof(double) * static_cast<size_t>(n));
    mix(&point, sizeof point);
    std::minstd_rand gen(static_cast<std::minstd_rand::result_type>(h ^ (h >> 32)));
    gen.discard(1);
    return static_cast<int>(gen());
}
