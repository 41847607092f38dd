#pragma once
// Traces made as a real instrument's file gives them, for the event tests:
// fibre with its events, reflections whose tails come down slowly (a launch
// connector's tail that dies away over 150 m and more, a connector's falling
// edge of a few metres), noise (correlated from sample to sample where asked,
// as a moving average or with given correlations one and three samples
// apart), a gently bent backscatter or a section whose fall eases over its
// first hundred metres, and a launch cable falling more steeply than the
// fibre behind it, written as another maker's file.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "events/makerfile.h"

namespace madetrace {

// One event of a made trace: the level steps down by its loss at its start;
// a reflective one (peak above 0) stands `top` samples at its peak (a
// saturated top is cut flat, without noise) and then dies away, fast at
// first and then slowly: `slow` dB of it fall off with a time constant of
// `slowTau` samples, so the trace takes some five time constants to come
// down to the fibre.
struct MadeEvent {
    int at;
    double loss;
    double peak = 0.0;
    int top = 3;
    double slow = 0.0;
    double slowTau = 1.0;
    bool saturated = false;
    int endMarker = 0;  // samples from the start to the file's end-of-event marker; 0 none
    // A falling edge of its own: the dB above the fibre of each sample behind
    // the top, in place of the fast fall from the peak (empty: that fall).
    std::vector<double> edge = {};
    // More slow parts of the tail, each {dB, time constant in samples}: a
    // launch connector's tail that dies away over 150 m and more is a sum of
    // a few such decays.
    std::vector<std::pair<double, double>> decays = {};
    bool Reflective() const { return peak > 0.0; }
    // Samples from the start to where what is left of the tail is below
    // 0.01 dB (of each of its parts).
    int Settled() const {
        int settled = top + static_cast<int>(edge.size());
        settled = std::max(settled, top + static_cast<int>(slowTau * std::log(slow / 0.01 + 1.0)));
        for (const auto& [db, tau] : decays)
            settled = std::max(settled, top + static_cast<int>(tau * std::log(db / 0.01 + 1.0)));
        return settled;
    }
};

// The trace behind the fibre's open end as real ones give it, in metres so
// that it holds from 0.05 to 5 m a sample: the end's reflection stands `peak`
// dB above the fibre for `length` m (four samples at least); then the trace
// decays slowly, not in a step, crossing the fibre's level some `cross` m
// behind the end and falling on at `dbKm` into a floor `floor` dB below the
// fibre, reached after some hundreds of metres, whose noise (`floorNoise` dB
// rms) is far larger than the fibre's. At 2 m a sample and more (a long
// pulse) the end stands lower and the floor lies deeper and more scattered,
// as there: 5.5 dB above the fibre, a floor 17 dB below it scattered over
// 10-30 dB. Another maker's instrument may list
// events out there, in the noise: `ghosts`, each {m behind the end, the loss
// its file gives}. Flat: the kinder shape older tests were made on, the end
// event's own reflection (its peak and top) and a floor at 2 dB six samples
// behind the end.
struct EndShape {
    bool flat = false;
    double peak = 0.0;  // 0: 22 dB, or 5.5 dB at 2 m a sample and more (a longer pulse)
    double length = 6.0;
    double cross = 25.0;
    double dbKm = 35.0;
    double floor = 0.0;       // 0: 12 dB, or 17 dB at 2 m a sample and more
    double floorNoise = 0.0;  // 0: 1.5 dB, or 4 dB at 2 m a sample and more
    std::vector<std::pair<double, double>> ghosts = {};
};

struct MadeTrace {
    const char* what;
    uint32_t spacing;  // 10^-14 s a sample
    int points;
    uint16_t tenthsNm;
    double fibre;           // dB/km
    double noise0, noise1;  // rms dB at the first and at the last sample
    uint32_t seed;
    double launchSlow, launchSlowTau;  // the launch reflection's slow part
    int zero;                          // the file's zero (a launch cable's end), samples
    std::vector<MadeEvent> events;     // the last is the fibre's end
    // Noise correlated from sample to sample, as a real detector gives it: a
    // moving average of so many white samples (1: white), at the same rms.
    int smooth = 1;
    // Backscatter that bends gently: the fibre's level swings by bendDb
    // about its line over bendPeriod samples.
    double bendDb = 0.0;
    double bendPeriod = 1.0;
    // Noise with the correlations a real file's has: lag1 from sample to
    // sample and lag3 three samples apart (an autoregression of order two,
    // in place of the moving average); 0 none.
    double lag1 = 0.0, lag3 = 0.0;
    // A launch cable that falls so many dB/km in front of the file's zero
    // (negative: as the fibre).
    double cable = -1.0;
    // A section whose fall eases: from sample easeAt on the fibre falls
    // easeDbKm dB/km more than its line, the excess easing to none over
    // easeOver samples (a bend behind a splice).
    int easeAt = 0;
    double easeDbKm = 0.0;
    int easeOver = 0;
    // How the trace goes on behind the fibre's end (the last event).
    EndShape endShape = {};
};
// Gaussian noise from the standard's Mersenne twister, whose output the
// standard fixes, so every compiler makes the same trace.
class Noise {
public:
    explicit Noise(uint32_t seed) : gen_(seed) {}
    double Next() {
        const double u1 = (gen_() + 1.0) / 4294967296.0, u2 = gen_() / 4294967296.0;
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
    }

private:
    std::mt19937 gen_;
};

struct MadeFile {
    const MadeTrace& c;

    double Metres() const { return 299792458.0 * c.spacing * 1e-14 / 1.468; }
    const MadeEvent& End() const { return c.events.back(); }
    // The fibre's level at sample i: the fibre's attenuation and every loss
    // in front of i.
    double Bend(int i) const { return c.bendDb * std::sin(2.0 * M_PI * i / c.bendPeriod); }
    // The fibre's own level at sample i, without the events' losses.
    double Line(int i) const {
        const double m = Metres() / 1000.0;  // km a sample
        double fall = c.fibre * i * m;
        if (c.cable >= 0.0) fall += (c.cable - c.fibre) * std::min(i, c.zero) * m;
        if (c.easeOver > 0 && i > c.easeAt) {
            const double x = std::min(i - c.easeAt, c.easeOver);
            fall += c.easeDbKm * (x - x * x / (2.0 * c.easeOver)) * m;
        }
        return 30.0 - fall + Bend(i);
    }
    double Fibre(int i) const {
        double v = Line(i);
        for (const MadeEvent& e : c.events)
            if (e.at <= i) v -= e.loss;
        return v;
    }
    // The real end's parts: its peak above the fibre, the samples its
    // reflection stands, and a metre's dB of its decay's linear fall.
    double EndPeak() const {
        if (c.endShape.peak > 0.0) return c.endShape.peak;
        return Metres() >= 2.0 ? 5.5 : 22.0;
    }
    double EndFloor() const {
        if (c.endShape.floor > 0.0) return c.endShape.floor;
        return Metres() >= 2.0 ? 17.0 : 12.0;
    }
    double FloorNoise() const {
        if (c.endShape.floorNoise > 0.0) return c.endShape.floorNoise;
        return Metres() >= 2.0 ? 4.0 : 1.5;
    }
    int EndTop() const {
        return std::max(4, static_cast<int>(std::lround(c.endShape.length / Metres())));
    }
    // The dB above the fibre's level at the end of sample i on a real end's
    // decay, before the floor: a fast fall from the peak (a detector's
    // recovery, 0.8 m or a sample), a slow one of a few dB over some 5 m,
    // and a linear fall, lifted so that the three cross the fibre's level
    // `cross` m behind the end.
    double EndDecay(int i) const {
        const EndShape& s = c.endShape;
        const double m = Metres(), peak = EndPeak();
        const double fast = std::max(0.8, m), slowDb = std::min(3.0, peak / 2.0), slowM = 5.0;
        const double g = s.dbKm / 1000.0;  // dB a metre
        const double top = EndTop() * m;
        const double dc = std::max(s.cross - top, 2.0 * m);  // metres behind the top
        const double lift =
            (g * dc - slowDb * std::exp(-dc / slowM) - (peak - slowDb) * std::exp(-dc / fast)) /
            (1.0 - std::exp(-dc / fast));
        const double d = (i - End().at - EndTop() + 1) * m;
        return (peak - slowDb - lift) * std::exp(-d / fast) + slowDb * std::exp(-d / slowM) + lift -
               g * d;
    }
    // Behind a real end's top: the decay and the floor, whose light adds.
    double EndLevel(int i) const {
        const double r = EndDecay(i), floor = std::pow(10.0, -EndFloor() / 10.0);
        return Fibre(End().at) + 10.0 * std::log10(std::pow(10.0, r / 10.0) + floor);
    }
    // The floor's share of the light at sample i (0 in front of a real end's
    // decay, 1 far behind it), which scales its noise.
    double FloorShare(int i) const {
        if (c.endShape.flat || i < End().at + EndTop()) return 0.0;
        const double floor = std::pow(10.0, -EndFloor() / 10.0);
        return floor / (std::pow(10.0, EndDecay(i) / 10.0) + floor);
    }
    // Sample i as made, and whether it has noise on it.
    double Clean(int i, bool& noisy) const {
        noisy = true;
        if (c.endShape.flat && i >= End().at + 6) return 2.0;
        if (!c.endShape.flat && i >= End().at) {
            if (i >= End().at + EndTop()) return EndLevel(i);
            noisy = !End().saturated;
            return Fibre(End().at) + EndPeak();
        }
        if (i < 4) {
            noisy = false;
            return 46.0;  // the launch pulse, saturated
        }
        double v = Fibre(i) + (14.0 - c.launchSlow) * std::exp(-(i - 3) / 2.0) +
                   c.launchSlow * std::exp(-(i - 3) / c.launchSlowTau);
        for (const MadeEvent& e : c.events) {
            const int k = i - e.at;
            if (k < 0 || !e.Reflective()) continue;
            if (k < e.top) {
                noisy = !e.saturated;
                return e.saturated ? Fibre(e.at) + e.peak : v + e.peak;
            }
            const int t = k - e.top + 1;
            if (e.edge.empty())
                v += (e.peak - e.slow) * std::exp(-t / 2.0);
            else if (t <= static_cast<int>(e.edge.size()))
                v += e.edge[static_cast<size_t>(t - 1)];
            v += e.slow * std::exp(-t / e.slowTau);
            for (const auto& [db, tau] : e.decays) v += db * std::exp(-t / tau);
        }
        return v;
    }
    // Correlated noise of unit rms with lag-1 and lag-3 correlations r1 and
    // r3: an autoregression of order two whose lag-2 correlation r2 makes
    // its lag-3 one r3 (r3 = phi1 r2 + phi2 r1 by the Yule-Walker
    // equations), found by bisection.
    struct Autoregression {
        double phi1 = 0.0, phi2 = 0.0, innovation = 1.0;
        Autoregression(double r1, double r3) {
            const auto phis = [r1](double r2) {
                return std::pair{r1 * (1 - r2) / (1 - r1 * r1), (r2 - r1 * r1) / (1 - r1 * r1)};
            };
            const auto lag3 = [&](double r2) {
                const auto [p1, p2] = phis(r2);
                return p1 * r2 + p2 * r1;
            };
            double lo = 2 * r1 * r1 - 1, hi = r1;  // r2's stationary range, below r1
            for (int k = 0; k < 60; ++k) {
                const double mid = (lo + hi) / 2;
                ((lag3(mid) > r3) == (lag3(hi) > r3) ? hi : lo) = mid;
            }
            const double r2 = (lo + hi) / 2;
            std::tie(phi1, phi2) = phis(r2);
            innovation = std::sqrt(1 - phi1 * r1 - phi2 * r2);
        }
    };
    std::vector<double> Levels() const {
        Noise noise(c.seed);
        std::vector<double> db(static_cast<size_t>(c.points));
        std::vector<double> white(static_cast<size_t>(c.smooth), 0.0);
        for (int w = 0; w + 1 < c.smooth; ++w) white[static_cast<size_t>(w)] = noise.Next();
        const Autoregression ar(c.lag1, c.lag3);
        double ar1 = 0.0, ar2 = 0.0;  // the last two values, run in over 500 samples
        const auto nextAr = [&] {
            const double v = ar.phi1 * ar1 + ar.phi2 * ar2 + ar.innovation * noise.Next();
            ar2 = ar1;
            ar1 = v;
            return v;
        };
        if (c.lag1 > 0.0)
            for (int k = 0; k < 500; ++k) nextAr();
        for (int i = 0; i < c.points; ++i) {
            bool noisy;
            const double clean = Clean(i, noisy);
            const double rms = std::hypot(c.noise0 + (c.noise1 - c.noise0) * i / c.points,
                                          FloorNoise() * FloorShare(i));
            double n = 0;
            if (c.lag1 > 0.0) {
                n = nextAr();
            } else {
                white[static_cast<size_t>((i + c.smooth - 1) % c.smooth)] = noise.Next();
                for (const double w : white) n += w;
                n /= std::sqrt(static_cast<double>(c.smooth));
            }
            db[i] = std::clamp(noisy ? clean + rms * n : clean, 0.0, 65.0);
        }
        return db;
    }
    // The loss from the file's zero to sample i as the trace was made: the
    // fibre's and that of every event from the zero to in front of i.
    double LossTo(int i) const {
        double loss = Line(c.zero) - Line(i);
        for (const MadeEvent& e : c.events)
            if (e.at >= c.zero && e.at < i) loss += e.loss;
        return loss;
    }
    // The levels as the file stores them, in 0.001 dB steps.
    std::vector<double> Stored() const {
        std::vector<double> db = Levels();
        for (double& v : db) v = std::lround(v * 1000.0) / 1000.0;
        return db;
    }
    // Where the trace of the section from sample a (an event's start, or 0)
    // to sample to has come down to the fibre: behind the launch
    // reflection's tail and that of every reflection in front of `to`, the
    // point where what is left of it is below 0.01 dB.
    int SettledFrom(int a, int to) const {
        int s = std::max(
            a, 4 + static_cast<int>(c.launchSlowTau * std::log(c.launchSlow / 0.01 + 1.0)));
        for (const MadeEvent& e : c.events)
            if (e.Reflective() && e.at < to) s = std::max(s, e.at + e.Settled());
        return s;
    }
    // Whether sample i lies on a reflection or its tail, the launch
    // reflection's included.
    bool OnReflection(int i) const {
        if (i < 4 + static_cast<int>(c.launchSlowTau * std::log(c.launchSlow / 0.01 + 1.0)))
            return true;
        for (const MadeEvent& e : c.events)
            if (e.Reflective() && i + 6 >= e.at && i < e.at + e.Settled()) return true;
        return false;
    }
    // The file as written, before its wavelength and end-of-event markers.
    LaunchCableSor Sor() const {
        LaunchCableSor f;
        f.spacing = c.spacing;
        f.points = static_cast<uint32_t>(c.points);
        f.userOffset = static_cast<int32_t>(Hundreds(c.zero));
        const auto time = [&](int sample) {
            return static_cast<uint32_t>(Hundreds(sample) - f.userOffset);
        };
        f.events.clear();
        for (size_t k = 0; k < c.events.size(); ++k) {
            const MadeEvent& e = c.events[k];
            const bool last = k + 1 == c.events.size();
            const std::string code = last ? "1E9999" : e.Reflective() ? "1F9999" : "0F9999";
            f.events.push_back({code, time(e.at), static_cast<int16_t>(std::lround(e.loss * 1000)),
                                e.Reflective() ? -40000 : 0});
        }
        for (const auto& [metres, loss] : c.endShape.ghosts)
            f.events.push_back(
                {"0F9999", time(Ghost(metres)), static_cast<int16_t>(std::lround(loss * 1000)), 0});
        const std::vector<double> db = Levels();
        f.storedLevels = makerfile::Stored(c.points, [&](int i) { return db[i]; });
        return f;
    }
    // The sample of a ghost so many metres behind the end.
    int Ghost(double metres) const {
        return End().at + static_cast<int>(std::lround(metres / Metres()));
    }
    // 100 ps from the first sample to sample i, to the nearest (a spacing
    // that is no whole number of 100 ps, 0.05 m a sample, included).
    long Hundreds(int i) const { return std::lround(i * (c.spacing / 10000.0)); }
    // 100 ps from the file's zero to sample i.
    uint32_t Time(int i) const { return static_cast<uint32_t>(Hundreds(i) - Hundreds(c.zero)); }
    std::vector<uint8_t> Bytes() const { return Bytes(Sor()); }
    // The file f (Sor(), changed) with its wavelength and end-of-event markers.
    std::vector<uint8_t> Bytes(const LaunchCableSor& f) const {
        std::vector<int32_t> ends;
        for (const MadeEvent& e : c.events)
            ends.push_back(e.endMarker > 0 ? static_cast<int32_t>(Time(e.at + e.endMarker)) : 0);
        return makerfile::WithWavelength(makerfile::WithEndMarkers(f.Bytes(), ends), c.tenthsNm);
    }
};

// A launch connector's slow tail as real files show it, for MadeEvent's
// decays at so many metres a sample: above the fibre's line 0.40 dB 10 m
// behind the connector, 0.24 at 20 m, 0.13-0.09 at 35-50 m, 0.06 at 70 m,
// 0.05-0.03 at 90-150 m and 0.02 at 200 m (decays of 10, 20 and 150 m).
inline std::vector<std::pair<double, double>> MeasuredLaunchTail(double metres) {
    return {{0.34, 10.0 / metres}, {0.33, 20.0 / metres}, {0.08, 150.0 / metres}};
}

// The least-squares slope of stored levels a..b - 1, in dB/km.
inline double LeastSquaresSlope(const std::vector<double>& db, int a, int b, double metres) {
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int i = a; i < b; ++i) {
        n += 1;
        sx += i;
        sy += db[static_cast<size_t>(i)];
        sxx += double(i) * i;
        sxy += i * db[static_cast<size_t>(i)];
    }
    return -(n * sxy - sx * sy) / (n * sxx - sx * sx) / metres * 1000.0;
}

// The slope each event's record of a saved file gives, in dB/km as every
// reader takes it (0.001 dB/km, signed: a section fitted rising reads
// negative, not as some 65 dB/km).
inline std::vector<double> SavedSlopes(const std::vector<uint8_t>& file) {
    const size_t key = makerfile::BlockStart(file, "KeyEvents");
    const int count = file[key + 10] | file[key + 11] << 8;
    std::vector<double> slopes;
    size_t at = key + 12;
    for (int k = 0; k < count; ++k) {
        slopes.push_back(static_cast<int16_t>(file[at + 6] | file[at + 7] << 8) / 1000.0);
        at += 42;  // number, time, slope, loss, reflectance, code, technique, markers
        while (file[at] != 0) ++at;  // the comment
        ++at;
    }
    return slopes;
}

}  // namespace madetrace
