#pragma once
// What the parts of the trace analysis share: the conversions of the
// Part's formulas, the trimmed mean, and the few limits that the settle
// search, the section line and the levels read off it all go by.
#include <cstdint>

namespace traceanalysis::rules {

inline constexpr double kLightFactor = 149.896229229;  // metres per (index x n x fs MHz x step)
inline constexpr double kLightSpeed = 299792458.458;

inline uint16_t W16(long long v) {
    return static_cast<uint16_t>(v & 0xFFFF);
}

// A window shorter than this many samples tells nothing of the fibre.
inline constexpr int kMinWindow = 16;
// Fibre falls between these slopes (dB/km); a tail falls faster, an
// undershoot rises.
inline constexpr double kMinFibreSlope = -0.1;
inline constexpr double kMaxFibreSlope = 2.0;
// The stored levels have 0.001 dB steps: the noise is never taken below this.
inline constexpr double kNoiseFloor = 0.003;  // dB
// The farthest distance, in samples, at which the noise's correlation is
// measured.
inline constexpr int kMaxLag = 24;
// Enough settled fibre to tell a slope: this many metres of it in front of
// the section's end, and at least kMinSpan samples (at a coarse sampling a
// few dozen samples cannot tell a tail's last remnant from the fibre's
// fall; the standard slope stands in).
inline constexpr double kMinFibre = 100.0;  // m
inline constexpr int kMinSpan = 60;
// How far behind a reflection its tail may leave a remnant: slow tails of
// launch connectors stand a few hundredths of a dB above the fibre 150-200 m
// on.
inline constexpr double kTailReach = 250.0;  // m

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

}  // namespace traceanalysis::rules
