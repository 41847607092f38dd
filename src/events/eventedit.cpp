#include "events/eventedit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "appstate/langtext.h"
#include "events/eventthresholds.h"
#include "tracefile/sorfile.h"

using namespace traceanalysis;

namespace eventedit {
namespace {

constexpr double kLightFactor = 149.896229229;

inline uint16_t W16(long long v) {
    return static_cast<uint16_t>(v & 0xFFFF);
}

// The marker the operation works at, in samples and metres.
struct MarkerSpot {
    int pos = 0;
    double xm = 0.0;
};

// Common first steps: the active marker's sample and distance. False when
// the operation has nothing to work at. Both come from the one index the
// caller gives for the marker, so the event is listed, printed and saved at
// the same place whatever window the plot shows.
bool FindSpot(const TraceSlot& slot, const MarkerInput& mk, MarkerSpot& spot) {
    const int N = slot.nPointCount;
    if (N <= 0) return false;
    if (!mk.bShown[0] && !mk.bShown[1]) return false;
    if (mk.nActive < 0 || mk.nActive > 2) return false;
    spot.pos = mk.nIndex[mk.nActive];
    if (spot.pos < 0 || spot.pos >= N) return false;
    // The third marker stands for the trace's start.
    const double x =
        mk.nActive == 2 ? 0.0 : static_cast<double>(spot.pos) * slot.Params.dFullXEnd / N;
    spot.xm = slot.bKmUnit == 1 ? x * 1000.0 : x;
    return true;
}

// A file's event times count from its zero (the user offset of another
// maker's file: the end of a launch cable, say) and cannot lie in front of
// it. An add with the marker there adds nothing and says so: the event would
// be listed and printed at a negative distance and saved at another. The
// marker's distance and the zero's are worked out otherwise, so a marker on
// the zero's own sample may read a rounding's width in front of it.
constexpr LangTexts kBeforeZeroText{"No event can be added in front of the file's zero point.",
                                    "文件零点之前不能添加事件。",
                                    "Перед нулевой точкой файла нельзя добавить событие."};
constexpr double kRoundingMetres = 1e-6;

bool InFrontOfZero(const TraceSlot& slot, const MarkerSpot& spot) {
    return spot.xm < slot.FileValues.dZeroDistance - kRoundingMetres;
}

// An older-format trace is worked on with one sample per step: the samples,
// the point count, the marker indexes and the tables' sample indexes are
// taken to the reduced trace while the guard lasts. When it ends, every
// entry the operation left alone has its indexes back exactly, and what the
// operation set (the new event at the marker, an end cut back to it, a
// section) is put back on the trace's own samples, so that the table lists,
// prints and saves each event at one place.
class OlderFormatReduction {
public:
    OlderFormatReduction(CTraceAnalysis& an, int& m1, int& m2, int& pos)
        : an_(an), m1_(m1), m2_(m2) {
        TraceSlot& slot = an.Slot();
        if (slot.Params.bNewFormat != 0) return;
        active_ = true;
        n_ = slot.nPointCount;
        step_ = slot.Params.nSampleStep;
        saved1_ = m1;
        saved2_ = m2;
        double* s = an.Samples();
        copy_.assign(s, s + TRACE_MAX_SAMPLES);
        const int step = step_ > 0 ? step_ : 1;
        const int reduced = n_ / step;
        for (int j = 0; j < reduced; ++j) s[j] = copy_[static_cast<size_t>(j) * step];
        slot.nPointCount = reduced;
        m1 /= step;
        m2 /= step;
        pos_ = pos;
        pos /= step;
        reducedPos_ = pos;
        slot.Params.nSampleStep = 1;
        const int count = std::clamp(slot.nEventCount, 0, TRACE_MAX_EVENTS);
        for (int j = 0; j < count; ++j) events_.push_back(Reduce(slot.Events[j], step));
        const int origCount = std::clamp(slot.nOrigEventCount, 0, TRACE_MAX_EVENTS);
        for (int j = 0; j < origCount; ++j) orig_.push_back(Reduce(slot.OrigEvents[j], step));
        fiberStart_ = slot.Params.nFiberStart;
        slot.Params.nFiberStart = fiberStart_ / step;
        reducedFiberStart_ = slot.Params.nFiberStart;
    }
    ~OlderFormatReduction() {
        if (!active_) return;
        TraceSlot& slot = an_.Slot();
        std::copy(copy_.begin(), copy_.end(), an_.Samples());
        slot.nPointCount = n_;
        slot.Params.nSampleStep = step_;
        m1_ = saved1_;
        m2_ = saved2_;
        for (size_t j = 0; j < orig_.size(); ++j) {
            slot.OrigEvents[j].wPoint = orig_[j].point;
            slot.OrigEvents[j].wEndPoint = orig_[j].end;
        }
        if (slot.Params.nFiberStart == reducedFiberStart_)
            slot.Params.nFiberStart = fiberStart_;
        else
            slot.Params.nFiberStart = Scaled(slot.Params.nFiberStart);
        RestoreEvents(slot);
    }
    OlderFormatReduction(const OlderFormatReduction&) = delete;
    OlderFormatReduction& operator=(const OlderFormatReduction&) = delete;

    // What the operation did to the table: an event put in at ins, with the
    // values of loaded event lentFrom (-1: computed), or event k deleted.
    void Inserted(int ins, int lentFrom) {
        inserted_ = ins;
        lentFrom_ = lentFrom;
    }
    void Deleted(int k) { deleted_ = k; }

private:
    // An entry's indexes on the trace's own samples, and its end reduced.
    struct Span {
        uint16_t point = 0, end = 0, reducedEnd = 0;
    };
    static Span Reduce(TraceEvent& ev, int step) {
        Span s{ev.wPoint, ev.wEndPoint, 0};
        ev.wPoint = W16(ev.wPoint / step);
        ev.wEndPoint = W16(ev.wEndPoint / step);
        s.reducedEnd = ev.wEndPoint;
        return s;
    }
    // A reduced index on the trace's own samples.
    int Scaled(int reduced) const { return std::min(reduced * (step_ > 0 ? step_ : 1), n_ - 1); }
    // An end the operation set: the marker's own sample where it set the
    // end there (a previous event cut back to the new one).
    int Own(int reduced) const { return reduced == reducedPos_ ? pos_ : Scaled(reduced); }
    // The entry of the table before the operation that entry j is (-1: the
    // new one).
    int Origin(int j) const {
        if (inserted_ >= 0) return j < inserted_ ? j : j == inserted_ ? -1 : j - 1;
        if (deleted_ >= 0) return j < deleted_ ? j : j + 1;
        return j;
    }
    void RestoreEvents(TraceSlot& slot) const {
        const int count = std::clamp(slot.nEventCount, 0, TRACE_MAX_EVENTS);
        for (int j = 0; j < count; ++j) {
            TraceEvent& ev = slot.Events[j];
            const int o = Origin(j);
            if (o >= 0 && o < static_cast<int>(events_.size())) {
                const Span& was = events_[static_cast<size_t>(o)];
                ev.wPoint = was.point;
                ev.wEndPoint = ev.wEndPoint == was.reducedEnd ? was.end : W16(Own(ev.wEndPoint));
            } else {
                ev.wPoint = W16(pos_);
                const bool lent = lentFrom_ >= 0 && lentFrom_ < static_cast<int>(orig_.size());
                const int end =
                    lent ? orig_[static_cast<size_t>(lentFrom_)].end : Own(ev.wEndPoint);
                ev.wEndPoint = W16(std::max(end, pos_));
            }
        }
        // Sections in samples the operation counted on the reduced trace.
        auto recount = [&](int j) {
            if (j < 0 || j >= count) return;
            slot.Events[j].fSection =
                static_cast<float>(slot.Events[j].wPoint - (j > 0 ? slot.Events[j - 1].wPoint : 0));
        };
        if (inserted_ >= 0) {
            if (lentFrom_ < 0) recount(inserted_);
            recount(inserted_ + 1);
        }
        if (deleted_ >= 0) recount(deleted_);
    }

    CTraceAnalysis& an_;
    int& m1_;
    int& m2_;
    bool active_ = false;
    int n_ = 0, step_ = 0, saved1_ = 0, saved2_ = 0;
    int pos_ = 0, reducedPos_ = 0;
    int fiberStart_ = 0, reducedFiberStart_ = 0;
    int inserted_ = -1, lentFrom_ = -1, deleted_ = -1;
    std::vector<Span> events_, orig_;
    std::vector<double> copy_;
};

int StepOf(const TraceSlot& slot) {
    return slot.Params.nSampleStep > 0 ? slot.Params.nSampleStep : 1;
}

double GroupIndex(const TraceSlot& slot) {
    int w = slot.Params.byWavelength;
    return slot.Params.dRefractiveIndex[w < TRACE_WAVELENGTH_COUNT ? w : 0];
}

// The last reflective event among the events before index `before`; none
// when there is none.
std::optional<TraceEvent> LastReflection(const TraceSlot& slot, int before) {
    for (int j = std::min(before, TRACE_MAX_EVENTS) - 1; j >= 0; --j)
        if (slot.Events[j].byType == 1) return slot.Events[j];
    return std::nullopt;
}

// The one rule of every section an edit fits anew, from `from` to `to`: on
// the fibre behind the tail of every reflection in front of it, where the
// trace has come down to the fibre's own line (a file may give no end of
// the event, or put an event inside the tail), and only where enough of
// that fibre lies in front of `to` to tell its slope; else the fibre's
// standard slope. `front` is the event whose reflection may still rise
// behind `from` (the reflection in front, or a deleted event, which stays
// in the trace); `reflection` whether the event right in front of the
// section reflects (behind a splice there is no tail to wait for).
CTraceAnalysis::FibreSpan SpanBehind(CTraceAnalysis& an, const std::optional<TraceEvent>& front,
                                     int from, int to, bool reflection) {
    return an.SpanBehind(front ? &*front : nullptr, from, to, reflection);
}

CTraceAnalysis::SectionFit FitSectionBehind(CTraceAnalysis& an,
                                            const std::optional<TraceEvent>& front, int from,
                                            int to, bool reflection) {
    return an.FitSection(SpanBehind(an, front, from, to, reflection));
}

// The last deleted event (whose step stays in the trace) that a section
// from `from` to `to` reaches over: one that starts behind `from` and whose
// rise, peak and fall lie in front of `to`; none when there is none. With
// `before`, the one in front of it that the section reaches over too.
std::optional<TraceEvent> DeletedWithin(const CTraceAnalysis& an, int from, int to,
                                        std::optional<TraceEvent>* before = nullptr) {
    std::optional<TraceEvent> last;
    if (before) before->reset();
    for (const TraceEvent& ev : an.DeletedEvents())
        if (ev.wPoint > from && an.PastEvent(ev, to)) {
            if (before) *before = last;
            last = ev;
        }
    return last;
}

// The start of the first deleted event a section from `from` to `to`
// reaches over; `to` when none.
int FirstDeletedWithin(const CTraceAnalysis& an, int from, int to) {
    for (const TraceEvent& ev : an.DeletedEvents())
        if (ev.wPoint > from && an.PastEvent(ev, to)) return ev.wPoint;
    return to;
}

// A section an edit fits anew from `from` to `to` that reaches over a
// deleted event: one slope over the fibre on both sides of the step, each
// side at a level of its own (the step does not tilt the line), and where
// that tells no slope, the fibre behind the step alone; the section's own
// fit where no deleted event lies in it. Over a step the line's level is
// that of the fibre on the side of sample `levelAt` (the section's `from`
// or `to`, where the new event stands), and the fit counts as fitted only
// where that side holds a level.
CTraceAnalysis::SectionFit FitSectionReachingOver(CTraceAnalysis& an,
                                                  const std::optional<TraceEvent>& front, int from,
                                                  int to, bool reflection, int levelAt) {
    std::optional<TraceEvent> before;
    const std::optional<TraceEvent> gone = DeletedWithin(an, from, to, &before);
    if (!gone) return FitSectionBehind(an, front, from, to, reflection);
    // The front side starts behind an event deleted in front of this one.
    std::optional<TraceEvent> frontOf = front;
    int frontFrom = from;
    bool frontReflection = reflection;
    if (before) {
        frontFrom = std::max(before->wPoint, before->wEndPoint);
        frontReflection = before->byType == 1;
        if (frontReflection) frontOf = *before;
    }
    const int behindFrom = std::max(gone->wPoint, gone->wEndPoint);
    const bool behindReflection = gone->byType == 1;
    const CTraceAnalysis::FibreSpan frontSide =
        SpanBehind(an, frontOf, frontFrom, gone->wPoint, frontReflection);
    const CTraceAnalysis::FibreSpan behindSide =
        SpanBehind(an, gone, behindFrom, to, behindReflection);
    CTraceAnalysis::SectionFit fit = an.FitSectionOverStep(frontSide, behindSide);
    if (!fit.fitted) fit = an.FitSection(behindSide);
    if (!fit.fitted) return fit;
    const CTraceAnalysis::FibreLine side =
        an.SettledLine(levelAt > gone->wPoint ? behindSide : frontSide);
    fit.fitted = side.HasLevel();
    if (fit.fitted)
        fit.intercept = side.LevelAt(levelAt) + fit.slope / 1000.0 * an.IndexToMetres(levelAt);
    return fit;
}

// The fibre end the table lists (-1: none). Behind it lies no fibre, only
// the noise and the ghosts of the end: no slope is fitted there.
int FibreEndPoint(const TraceSlot& slot) {
    const int count = std::clamp(slot.nEventCount, 0, TRACE_MAX_EVENTS);
    for (int j = 0; j < count; ++j)
        if (slot.Events[j].byType == 3 && !slot.Events[j].bUserAdded) return slot.Events[j].wPoint;
    return -1;
}

int LoadedEntry(const TraceSlot& slot, const TraceEvent& ev);

// The slope the file gave event ev; 0 where it gave none.
float FileSlope(const TraceSlot& slot, const TraceEvent& ev) {
    const int j = LoadedEntry(slot, ev);
    return j >= 0 ? slot.OrigEvents[j].fSlope : 0.0f;
}

// A reflection the marker stands on is told from the fibre around it: its
// rise stands above the median of the kFrontWindow samples in front of it
// by kAboveFront and by kAboveNoise times their scatter (a connector's peak
// stands decibels above the fibre, its noise hundredths), its top by
// kLeastPeak more (as a new event's shape window types a reflection), and
// every sample from its rise to the marker stands so much above the level
// the trace comes down to behind it. The median of normal residuals' sizes
// is 0.6745 of their spread.
constexpr int kFrontWindow = 16;
constexpr int kLeastFront = 4;
constexpr double kAboveFront = 0.1;  // dB
constexpr double kAboveNoise = 4.0;
constexpr double kLeastPeak = 0.25;  // dB
constexpr double kMedianToSigma = 1.4826;
// Behind a reflection the fibre lies no further below the fibre in front
// than any event's step: a fibre's end falls to a floor 7-20 dB below, and
// no fibre lies behind it to take a step from.
constexpr double kLargestStep = 5.0;  // dB

// The median of v, which it reorders.
double MedianOf(std::vector<double>& v) {
    const auto mid = v.begin() + static_cast<long>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

// The level of the fibre right in front of sample x (the median of the
// samples there, none in front of lo) and the least height above it that
// stands clear of its noise; false where too few samples lie there.
bool FibreInFront(const CTraceAnalysis& an, int x, int lo, int step, double& level, double& clear) {
    std::vector<double> w;
    for (int k = 1; k <= kFrontWindow && x - k * step >= lo; ++k) w.push_back(an.S(x - k * step));
    if (static_cast<int>(w.size()) < kLeastFront) return false;
    level = MedianOf(w);
    for (double& v : w) v = std::fabs(v - level);
    clear = std::max(kAboveFront, kAboveNoise * kMedianToSigma * MedianOf(w));
    return true;
}

// How far the fibre behind a reflection is read: kBehindFibre metres, or
// kBehindSamples samples at a coarse sampling (enough for a line to tell its
// own slope), at most; behind a new reflection with no event of the table
// behind it, only up to where the trace first leaves the level it had there
// by kLeavesFibre (the fibre's end falls, another reflection rises; the
// fibre's own fall over those metres and its noise stay far within it).
constexpr double kBehindFibre = 300.0;  // m
constexpr int kBehindSamples = 120;
constexpr double kLeavesFibre = 1.0;  // dB

// Whether no fibre lies behind a reflection whose top stands at `top`, the
// fibre in front of it at `fibre` (its noise `clear` as FibreInFront tells
// it): behind the top, short of sample hi and within the reach the fibre
// behind is read over, the trace falls further below that level than any
// event's step (a fibre's end decays into its floor at tens of dB/km)
// before it comes down to a level and falls on no faster than fibre over
// kFlatBlocks blocks of kFlatFibre metres (kFrontWindow samples at least).
constexpr double kFlatFibre = 10.0;  // m
constexpr size_t kFlatBlocks = 3;
constexpr double kSteepestFibre = 5.0;  // dB/km

bool NoFibreBehind(CTraceAnalysis& an, double fibre, double clear, int top, int hi, int step) {
    const double metres = an.IndexToMetres(1.0);
    const int most = top + std::max(static_cast<int>(kBehindFibre / metres), kBehindSamples * step);
    const int block = std::max(kFrontWindow, static_cast<int>(kFlatFibre / metres / step)) * step;
    const double fall = kSteepestFibre * kFlatBlocks * block * metres / 1000.0 + clear;
    std::vector<double> means;
    int k = top;
    for (; k <= most && k + block <= hi; k += block) {
        double sum = 0.0;
        for (int j = k; j < k + block; j += step) sum += an.S(j);
        const double mean = sum * step / block;
        if (mean < fibre - kLargestStep) return true;
        means.push_back(mean);
        if (means.size() > kFlatBlocks && mean < fibre + clear &&
            mean > means[means.size() - 1 - kFlatBlocks] - fall)
            return false;
    }
    // Still falling below the fibre's level over the whole reach, or up to
    // the trace's end.
    return !means.empty() && means.back() < fibre - clear &&
           (k > most || k + block > an.Slot().nPointCount);
}

// The level the trace comes down to behind a reflection whose top stands
// at `top`, the fibre in front of it at `fibre`: the least median of
// kFrontWindow samples from there on, short of sample hi and within `reach`
// samples (or twice the stretch below, where that is longer), up to
// where the trace has stopped falling below the fibre in front (over
// kFlatFibre metres, kFrontWindow samples at least, no median comes lower
// by the noise's spread: a slow tail, which dies away over metres, still
// does) or rises clearly again (another reflection).
double LevelBehind(CTraceAnalysis& an, int top, int hi, int reach, int step, double fibre,
                   double clear) {
    const double noise = clear / kAboveNoise;
    const int settled =
        std::max(kFrontWindow, static_cast<int>(kFlatFibre / an.IndexToMetres(1.0) / step));
    reach = std::max(reach, 2 * settled * step);
    double level = HUGE_VAL, lower = HUGE_VAL;  // the least median, and the last clearly lower
    int flat = 0;
    std::vector<double> w(kFrontWindow);
    for (int k = top; k <= top + reach && k + kFrontWindow * step <= hi; k += step) {
        for (int j = 0; j < kFrontWindow; ++j) w[static_cast<size_t>(j)] = an.S(k + j * step);
        const double m = MedianOf(w);
        if (m > level + clear) break;
        level = std::min(level, m);
        if (m < lower - noise) {
            lower = m;
            flat = 0;
        } else if (m < fibre + clear && ++flat >= settled) {
            break;
        }
    }
    return level;
}

// The top of a reflection rising from sample `rise`: its highest sample up
// to sample `to`, and behind it as long as the trace goes on rising (short
// of sample hi); -1 where it stands no clearer of the fibre in front of it
// (at `fibre`) than a reflection stands.
int TopOf(const CTraceAnalysis& an, int rise, int to, int hi, int step, double fibre,
          double clear) {
    int top = rise;
    for (int x = rise; x <= to; x += step)
        if (an.S(x) > an.S(top)) top = x;
    if (top == to)
        for (int x = to + step; x < hi && an.S(x) - an.S(x - step) > clear; x += step) top = x;
    return an.S(top) - fibre > kLeastPeak + clear ? top : -1;
}

// The first sample behind a reflection's top at which the median of the
// kFrontWindow samples about it has come down to within `clear` of the
// trace behind it (at `behind`); hi where it never does short of hi.
int FallDownTo(const CTraceAnalysis& an, int top, int hi, int step, double behind, double clear) {
    std::vector<double> w(kFrontWindow);
    const int half = kFrontWindow / 2 * step;
    for (int k = top; k + half < hi; k += step) {
        for (int j = 0; j < kFrontWindow; ++j)
            w[static_cast<size_t>(j)] = an.S(std::max(top, k - half) + j * step);
        if (MedianOf(w) <= behind + clear) return k;
    }
    return hi;
}

// How far behind where the median tells a fall has come down its last
// samples may still lie: a quarter of the median's window, no more than
// kLateFall metres.
constexpr double kLateFall = 10.0;  // m

int LateFall(const CTraceAnalysis& an, int step) {
    return std::min(kFrontWindow / 4, static_cast<int>(kLateFall / an.IndexToMetres(1.0) / step)) *
           step;
}

// The metres in front of a rise, beyond the pulse's own length, within
// which a marker is taken to have been put on that reflection.
constexpr double kNearRiseMetres = 10.0;

// The last sample in front of the rise of the reflection the marker at pos
// stands on (its rise, its top or its fall; a click at full view lands
// anywhere across it, or just in front of it): that rise found within
// `reach` samples in front of the marker or `ahead` samples behind it, the
// fibre in front of it no nearer lo, the reflection judged on samples short
// of hi. -1 where the marker stands on no reflection there, or on one with
// no fibre behind it (the fibre's end).
int FrontOfRiseUnder(CTraceAnalysis& an, int pos, int lo, int hi, int reach, int ahead, int step) {
    double fibre = 0.0, clear = 0.0;
    int rise = -1;
    for (int x = pos; x >= pos - reach && rise < 0; x -= step) {
        if (!FibreInFront(an, x, lo, step, fibre, clear)) break;
        if (an.S(x) - fibre > clear) rise = x;
    }
    // The rise's first sample: a rise may take a few samples, which lift
    // the median in front of the later ones.
    for (double f, c;
         rise >= 0 && FibreInFront(an, rise - step, lo, step, f, c) && an.S(rise - step) - f > c;) {
        rise -= step;
        fibre = f;
        clear = c;
    }
    if (rise >= 0 && rise - step >= lo) {
        // The marker on it: every sample from the rise to its top above the
        // trace behind it, and the marker in front of where the fall has
        // come down to that trace, or within LateFall behind it (the last
        // samples of a fall stand only tenths of a dB above it, within the
        // noise's reach, and the median tells them late).
        const int top = TopOf(an, rise, pos, hi, step, fibre, clear);
        const double behind =
            top >= 0 ? LevelBehind(an, top, hi, reach, step, fibre, clear) : HUGE_VAL;
        double low = HUGE_VAL;
        for (int x = rise; x <= std::min(pos, top); x += step) low = std::min(low, an.S(x));
        if (low - behind > clear &&
            pos < FallDownTo(an, top, hi, step, behind, clear) + LateFall(an, step) &&
            !NoFibreBehind(an, fibre, clear, top, hi, step))
            return rise - step;
    }
    // The marker on the fibre just in front of a rise, which comes down
    // again behind its top (a gainer's step stays up).
    for (int x = pos + step; x <= pos + ahead && x < hi; x += step) {
        if (!FibreInFront(an, x, lo, step, fibre, clear) || std::fabs(an.S(pos) - fibre) > clear)
            return -1;
        if (an.S(x) - fibre <= clear) continue;
        const int top = TopOf(an, x, x, hi, step, fibre, clear);
        const double behind =
            top >= 0 ? LevelBehind(an, top, hi, reach, step, fibre, clear) : HUGE_VAL;
        return behind <= fibre + clear && !NoFibreBehind(an, fibre, clear, top, hi, step) ? x - step
                                                                                          : -1;
    }
    return -1;
}

// While it lasts the new event stands at sample `at` (where at >= 0): an
// event put on a reflection is computed as one added in front of its rise,
// and goes back on the marker's sample when that is done.
class StandingAt {
public:
    StandingAt(TraceEvent& ev, int at) : ev_(ev), marker_(ev.wPoint) {
        if (at >= 0) ev.wPoint = W16(at);
    }
    ~StandingAt() { Release(); }
    StandingAt(const StandingAt&) = delete;
    StandingAt& operator=(const StandingAt&) = delete;
    void Release() { ev_.wPoint = marker_; }

private:
    TraceEvent& ev_;
    uint16_t marker_;
};

// The samples the loss measure reads behind an event's end, as
// MeasureEventLoss reads them.
constexpr int kMeasureWindow = 10;

// The loss of a new event that is no reflection, from its sample pos to its
// end, measured on the fibre in front of whatever stands behind it: the
// next event of the table (at sample `next`, -1 none), or a reflection
// rising within the samples the measure reads behind the end (the fibre's
// end among them); neither's step or reflection is the event's. With no
// fibre left in front of them, the event has no step of its own there.
double LossInFrontOfWhatFollows(CTraceAnalysis& an, int pos, int end, int next, int step) {
    const int reads = (kMeasureWindow + 1) * step;
    int wall = next >= 0 ? next : an.Slot().nPointCount;
    double fibre = 0.0, clear = 0.0;
    if (FibreInFront(an, pos + step, 0, step, fibre, clear))
        for (int x = pos + step; x < std::min(wall, end + reads); x += step)
            if (an.S(x) - fibre > kLeastPeak + clear) {
                wall = x;
                break;
            }
    const int b = std::min(end, wall - reads);
    return b > pos ? an.MeasureEventLoss(W16(pos), W16(b)) : 0.0;
}

// Whether no fibre lies behind a new reflection at pos whose top stands at
// `top`, read short of sample hi: the fibre ends there, and its fall to the
// floor is no loss.
bool FibreEndsBehind(CTraceAnalysis& an, int pos, int top, int hi, int step) {
    double fibre = 0.0, clear = 0.0;
    return FibreInFront(an, pos + step, 0, step, fibre, clear) &&
           NoFibreBehind(an, fibre, clear, top, hi, step);
}

// End, type, reflectance and losses of a new event at ins computed from the
// samples around it.
void ComputeNewEvent(CTraceAnalysis& an, int ins, bool last, int F, int D, int fibreEnd,
                     CTraceAnalysis::SectionFit& own) {
    TraceSlot& slot = an.Slot();
    TraceEvent& ev = slot.Events[ins];
    const int step = StepOf(slot);
    const int N = slot.nPointCount;
    const int pos = ev.wPoint;
    const int G = 10 * step;
    const double L0 = an.S(pos);
    const int w = slot.Params.byWavelength;

    // 1. End limit: short of the next event, or the trace's end.
    int E = last ? N : W16(slot.Events[ins + 1].wPoint - G);
    const int nextPoint = last ? -1 : slot.Events[ins + 1].wPoint;

    // 2. Slope before the event; its total loss follows once the fibre
    // behind it is known (TotalLossOfNewEvent).
    if (pos > F + 4 * step) {
        const bool behindEvent = ins > 0 && slot.Events[ins - 1].wEndPoint > F;
        const int B = behindEvent ? slot.Events[ins - 1].wEndPoint : F;
        // Behind the launch pulse or the event in front.
        const bool reflection = !behindEvent || slot.Events[ins - 1].byType == 1;
        if (fibreEnd >= 0 && B >= fibreEnd) {
            ev.fSlope = FileSlope(slot, ev);
        } else {
            own = FitSectionReachingOver(an, LastReflection(slot, ins), B, pos, reflection, pos);
            ev.fSlope = static_cast<float>(own.slope);
        }
    } else {
        ev.fTotalLoss = 0.0f;
        ev.fSlope = 0.0f;
        ev.fSpliceLoss = 0.0f;
    }
    // 3. Section in samples.
    ev.fSection = static_cast<float>(ins > 0 ? pos - slot.Events[ins - 1].wPoint : pos);

    // 4. Shape window: the largest drop and rise behind the marker.
    double drop = 0.0, rise = 0.0;
    int dropPt = pos, risePt = pos;
    int i = pos + 1;
    for (; i <= pos + D && i < E; ++i) {
        const double diff = L0 - an.S(i);
        if (diff > drop) {
            drop = diff;
            dropPt = i;
        }
        if (diff < rise) {
            rise = diff;
            risePt = i;
        }
    }
    const int windowEnd = i;
    auto boundEnd = [&](int end) {
        end = std::max(end, pos + D);
        if (nextPoint >= 0) end = std::min(end, nextPoint);
        // An end never lies past the trace.
        return std::min(end, N - 1);
    };

    if (drop > std::fabs(rise)) {
        // 5. A loss: the end follows the drop until the trace settles.
        ev.byType = 2;
        E = std::min(E, pos + 4 * D);
        int count = 0;
        for (i = dropPt; i < E; ++i) {
            const double diff = L0 - an.S(i);
            if (diff > drop) {
                drop = diff;
                dropPt = i;
                continue;
            }
            ++count;
            if (count >= 7 || (count >= 4 && diff < 0.75 * drop)) break;
        }
        ev.wEndPoint = W16(boundEnd(i < E ? i : E - 1));
    } else if (-rise > 0.25) {
        // 6. A reflection: past the peak, until the trace slopes like fibre.
        ev.byType = 1;
        int count = 0;
        for (i = risePt; i < E; ++i) {
            const double diff = L0 - an.S(i);
            if (diff <= 0.01) continue;
            ++count;
            if (count >= 7 || (count >= 4 && diff > 0.03)) break;
        }
        const int stop = i;
        int tail = stop;
        while (tail < N && !(an.S(tail) < slot.Params.dMaxLevel)) tail += step;
        int W, stride;
        double t;
        if (tail > 500 * step) {
            W = 60 * step;
            t = StandardSlopeUp(w);
            stride = std::min(2 * step, 10);
        } else {
            W = 40 * step;
            t = StandardSlopeUp(w) * 5.0;
            stride = step;
        }
        for (i = stop; i < E; i += stride)
            if (an.FitLineSlope(W16(i), W16(i + W), 60, false) <= t) break;
        i += W;
        int end = i >= E ? E - 1 : i;
        if (pos <= F + 4 * step && end > F) end = F;
        ev.wEndPoint = W16(std::min(end, N - 1));
        ev.fReflectance = static_cast<float>(an.EstimateReflectance(static_cast<uint8_t>(ins)));
    } else {
        // 7. A small dip: the end is the lowest point of the dip.
        ev.byType = 2;
        E = std::min(E, pos + 4 * D);
        if (windowEnd > pos + 20) {
            int count = 0;
            for (i = windowEnd; i < E; ++i) {
                const double diff = L0 - an.S(i);
                if (diff < rise) {
                    rise = diff;
                    risePt = i;
                } else if (diff > rise + 0.008) {
                    break;
                } else if (++count >= 4) {
                    break;
                }
            }
        }
        ev.wEndPoint = W16(boundEnd(risePt < E ? risePt : E - 1));
    }
    // 8. Event loss; the fall of the fibre's end is none.
    if (pos <= F + 4 * step) return;
    const bool reflection = ev.byType == 1;
    if (FibreEndsBehind(an, pos, reflection ? risePt : ev.wEndPoint, last ? N : nextPoint, step))
        ev.fSpliceLoss = 0.0f;
    else if (reflection)
        ev.fSpliceLoss = static_cast<float>(an.ComputeEventLoss(W16(ins)));
    else
        ev.fSpliceLoss =
            static_cast<float>(LossInFrontOfWhatFollows(an, pos, ev.wEndPoint, nextPoint, step));
}

// The end of the fibre read behind sample `from`, where no event of the
// table lies behind it.
int FibreGoesOnTo(CTraceAnalysis& an, int from) {
    const int step = StepOf(an.Slot());
    const int n = an.Slot().nPointCount;
    const int most = from + std::max(static_cast<int>(kBehindFibre / an.IndexToMetres(1.0)),
                                     kBehindSamples * step);
    const double level = an.S(from);
    int to = from;
    while (to < std::min(n, most) && std::fabs(an.S(to) - level) < kLeavesFibre) to += step;
    return to;
}

// The loss of a new reflection computed from the samples: the step between
// the fibre's line in front of it and that behind its tail (the next
// section's, or with no event behind it the fibre's up to where it leaves
// the fibre), both read at its start, where both hold enough settled fibre
// to tell their line; else the loss measured on the samples around it
// stands, as does none where the fibre ends behind it.
void StepAcrossReflection(CTraceAnalysis& an, int ins, bool last,
                          const CTraceAnalysis::SectionFit& own,
                          const CTraceAnalysis::SectionFit& next) {
    TraceSlot& slot = an.Slot();
    TraceEvent& ev = slot.Events[ins];
    if (ev.byType != 1 || !own.fitted) return;
    const int hi = last ? slot.nPointCount : slot.Events[ins + 1].wPoint;
    if (FibreEndsBehind(an, ev.wPoint, ev.wPoint, hi, StepOf(slot))) return;
    const double km = an.IndexToMetres(ev.wPoint) / 1000.0;
    double behind = 0.0;
    if (!last) {
        if (!next.fitted) return;
        behind = next.intercept - next.slope * km;
    } else {
        const int from = ev.wEndPoint;
        const CTraceAnalysis::FibreLine line =
            an.SettledLine(SpanBehind(an, ev, from, FibreGoesOnTo(an, from), true));
        if (!line.fitted) return;
        behind = line.LevelAt(ev.wPoint);
    }
    ev.fSpliceLoss = static_cast<float>(own.intercept - own.slope * km - behind);
}

// Whether an event the user deleted (whose step stays in the trace) starts
// between samples `from` and `to`, more than five samples in front of `to`
// (an event added that close to it is that event).
bool DeletedBetween(CTraceAnalysis& an, int from, int to) {
    const int reach = 5 * StepOf(an.Slot());
    for (const TraceEvent& ev : an.DeletedEvents())
        if (ev.wPoint > from && ev.wPoint < to - reach) return true;
    return false;
}

// The line a new event's Total Loss is read on: the fibre in front of it,
// whose step lies behind it (the fibre behind, drawn back, has it already).
// Its own section's line where that was fitted; else that section's settled
// line, which holds a level where it cannot tell its own slope; else `own`
// as it is, and so where a deleted event's step lies in the section (the
// level is read behind it). As a fitted section it goes with the event's
// slope, which the Total Loss draws the level back with.
CTraceAnalysis::SectionFit LineInFrontOfEvent(CTraceAnalysis& an, int ins, int F,
                                              const CTraceAnalysis::SectionFit& own) {
    TraceSlot& slot = an.Slot();
    const TraceEvent& ev = slot.Events[ins];
    if (own.fitted || ev.wPoint <= F + 4 * StepOf(slot)) return own;
    const bool behindEvent = ins > 0 && slot.Events[ins - 1].wEndPoint > F;
    const int B = behindEvent ? slot.Events[ins - 1].wEndPoint : F;
    const bool reflection = !behindEvent || slot.Events[ins - 1].byType == 1;
    const int fibreEnd = FibreEndPoint(slot);
    if (B >= ev.wPoint || (fibreEnd >= 0 && B >= fibreEnd) || DeletedBetween(an, B, ev.wPoint))
        return own;
    const CTraceAnalysis::FibreLine line =
        an.SettledLine(SpanBehind(an, LastReflection(slot, ins), B, ev.wPoint, reflection));
    if (!line.HasLevel()) return own;
    CTraceAnalysis::SectionFit fit = own;
    fit.fitted = true;
    fit.intercept = line.LevelAt(ev.wPoint) + ev.fSlope * an.IndexToMetres(ev.wPoint) / 1000.0;
    return fit;
}

// The total loss up to a computed new event: from the level of the fibre's
// line at the event, that of its own section where that was fitted, else
// that of the fibre behind it (the next section's line drawn back to the
// event: an event put on a reflection's tail has no fibre in front of it,
// and the tail is no loss); with neither, from the samples in front of it.
// Where the fibre has ended in front of the event, neither section is
// fibre: the level is that of the fibre in front of the end. Nor is the
// next section where the next event lies behind the fibre's end (an
// instrument lists events in the noise there).
void TotalLossOfNewEvent(CTraceAnalysis& an, int ins, int F, const CTraceAnalysis::SectionFit& own,
                         const CTraceAnalysis::SectionFit& next) {
    TraceSlot& slot = an.Slot();
    TraceEvent& ev = slot.Events[ins];
    if (ev.wPoint <= F + 4 * StepOf(slot)) return;
    const int end = an.FibreEndFrom(ev.wPoint, F);
    const bool ended = end >= 0 && end <= ev.wPoint;
    const int count = std::clamp(slot.nEventCount, 0, TRACE_MAX_EVENTS);
    const bool nextOnFibre = end < 0 || (ins + 1 < count && slot.Events[ins + 1].wPoint <= end);
    double level = 0.0;  // no line: the level is read in front of the event
    if (own.fitted && !ended) {
        level = own.intercept;
    } else if (next.fitted && nextOnFibre && !ended) {
        // The intercept of the line through the fibre's level at the event
        // with the event's own slope, which the total loss draws back with.
        const double lineSlope = -next.slope / 1000.0 * an.IndexToMetres(1.0);  // dB a sample
        const double atEvent = next.intercept + lineSlope * ev.wPoint;
        level = atEvent + ev.fSlope * an.IndexToMetres(ev.wPoint) / 1000.0;
    }
    const double total = an.ComputeTotalLossAt(static_cast<uint8_t>(ins), level);
    ev.fTotalLoss = static_cast<float>(total > 0.001 ? total : 0.001);
}

// Whether an event of the table's first `count` entries other than entry
// `skip` starts within `reach` samples of sample `at`.
bool EventWithin(const TraceSlot& slot, int count, int skip, int at, int reach) {
    for (int j = 0; j < count; ++j)
        if (j != skip && std::abs(slot.Events[j].wPoint - at) <= reach) return true;
    return false;
}

void RebuildShown(TraceSlot& slot) {
    eventpass::RebuildShownEvents(slot);
}

// The entry of the loaded table that event ev of the table is (one the user
// added is none); -1 when none.
int LoadedEntry(const TraceSlot& slot, const TraceEvent& ev) {
    if (ev.bUserAdded) return -1;
    const int count = std::clamp(slot.nOrigEventCount, 0, TRACE_MAX_EVENTS);
    for (int j = 0; j < count; ++j)
        if (slot.OrigEvents[j].wPoint == ev.wPoint) return j;
    return -1;
}

// Deleting an event the user added (which stood at sample `at` and was entry
// k) gives back what it changed: the event in front, whose end the added
// event cut back, takes its loaded end and loss again (also where a Delete
// took an event between it and the next out of the table); and where the
// events on both sides of it are loaded events that follow each other in
// the loaded table, the section between them is the loaded one, and the
// next event takes its loaded slope again. So an add undone leaves the file
// as it was. True when the next event took its loaded slope back.
bool RestoreLoadedNeighbours(TraceSlot& slot, int k, int at) {
    const int count = std::clamp(slot.nEventCount, 0, TRACE_MAX_EVENTS);
    const int before = k > 0 && k - 1 < count ? LoadedEntry(slot, slot.Events[k - 1]) : -1;
    const int after = k < count ? LoadedEntry(slot, slot.Events[k]) : -1;
    if (before >= 0) {
        TraceEvent& prev = slot.Events[k - 1];
        const TraceEvent& was = slot.OrigEvents[before];
        if (prev.wEndPoint == at && was.wEndPoint != at) {
            prev.wEndPoint = was.wEndPoint;
            prev.fSpliceLoss = was.fSpliceLoss;
        }
    }
    // Both neighbours loaded and next to each other there (or the table's
    // first or last entry on that side, as loaded).
    const int origCount = std::clamp(slot.nOrigEventCount, 0, TRACE_MAX_EVENTS);
    const bool frontOk = k == 0 ? after == 0 : before >= 0;
    const bool backOk = k >= count ? before == origCount - 1 : after >= 0;
    if (!frontOk || !backOk) return false;
    if (k > 0 && k < count && after != before + 1) return false;
    if (after >= 0) slot.Events[k].fSlope = slot.OrigEvents[after].fSlope;
    return after >= 0;
}

// The values an edit computed for an event as a save stores them.
void KeepAsSaved(TraceSlot& slot, int k) {
    if (k < 0 || k >= std::clamp(slot.nEventCount, 0, TRACE_MAX_EVENTS)) return;
    TraceEvent& ev = slot.Events[k];
    for (float* v : {&ev.fSlope, &ev.fSpliceLoss, &ev.fReflectance, &ev.fTotalLoss})
        *v = eventpass::AsSaved(*v);
}

}  // namespace

void TypeFromReflectance(TraceEvent& ev) {
    const uint8_t type = ev.fReflectance == 0.0f ? 2 : 1;
    ev.byType = type;
    ev.byOrigType = type;
}

EditResult AddEventAtMarker(CTraceAnalysis& an, int& nMarker1, int& nMarker2, const MarkerInput& mk,
                            int* pInserted) {
    if (pInserted) *pInserted = -1;
    TraceSlot& slot = an.Slot();
    MarkerSpot spot;
    if (!FindSpot(slot, mk, spot)) return EditResult::NoMarker;
    if (InFrontOfZero(slot, spot)) {
        LangMessageBox(kBeforeZeroText);
        return EditResult::Refused;
    }

    // Where the event goes, on the table's own samples: nowhere within five
    // samples of an event of the table, whose loss is there already; else
    // in sample order. The distances of another maker's events count from
    // its own zero and are rounded otherwise than their samples, so they
    // cannot place the marker.
    const int before = std::clamp(slot.nEventCount, 0, TRACE_MAX_EVENTS);
    const bool clear = !EventWithin(slot, before, -1, spot.pos, 5 * StepOf(slot));
    int place = 0;
    while (place < before && slot.Events[place].wPoint < spot.pos) ++place;

    bool added = false;
    int insertedAt = -1;
    {
        OlderFormatReduction reduced(an, nMarker1, nMarker2, spot.pos);
        const int step = StepOf(slot);
        const int pos = spot.pos;
        const int count = std::clamp(slot.nEventCount, 0, TRACE_MAX_EVENTS);
        const int F = an.FiberStart();
        const double L0 = an.S(pos);
        const int fibreEnd = FibreEndPoint(slot);

        // Admission.
        bool admit = L0 < 100.0;
        if (admit && slot.Params.byPulseWidth >= 4) admit = L0 > slot.Params.dMaxLevel + 0.2;
        const int ins = admit && count < TRACE_MAX_EVENTS && clear ? place : -1;
        if (ins >= 0) {
            const double n = GroupIndex(slot);
            const int D = static_cast<int>(EventLength(slot.Params.byPulseWidth) * n *
                                               slot.fSamplingRate / kLightFactor +
                                           0.5);
            const bool last = ins == count;

            // Make room.
            for (int j = count; j > ins; --j) {
                slot.Events[j] = slot.Events[j - 1];
                slot.ShownEvents[j] = slot.ShownEvents[j - 1];
                slot.Events[j].nIndex += 1;
                slot.ShownEvents[j].nIndex += 1;
            }
            TraceEvent& ev = slot.Events[ins];
            ev = TraceEvent{};
            ev.wPoint = W16(pos);
            ev.fReflectance = last ? -40.0f : 0.0f;
            ev.dDistance = spot.xm;
            ev.bShown = 1;
            ev.nIndex = ins;
            slot.ShownEvents[ins].nIndex = ins;
            ev.bUserAdded = 1;
            // The new entry counts as part of the table from here on, so the
            // loss of its neighbours sees it as their next event.
            slot.nEventCount = count + 1;

            // An event put on a reflection the table does not list (on its
            // rise, its top or its fall, or just in front of it) is that
            // reflection: it is computed as one added in front of its rise,
            // its Total Loss included, and stays on the marker's sample.
            // Just in front of a rise is within the pulse's own length and
            // a few samples more, but never tens of metres more at a coarse
            // sampling.
            const int nearRise = std::clamp(
                static_cast<int>(kNearRiseMetres / std::max(an.IndexToMetres(step), 1e-9)), 4, 10);
            const int front =
                FrontOfRiseUnder(an, pos, ins > 0 ? slot.Events[ins - 1].wPoint + step : 0,
                                 last ? slot.nPointCount : slot.Events[ins + 1].wPoint,
                                 2 * D + 32 * step, D + nearRise * step, step);

            // A previous event that reaches past the marker ends at it, with
            // the loss of its new end (not one a delete held for it). The
            // events of another maker's file keep the end and the loss their
            // file gives: that instrument measured them.
            if (ins > 0 && pos < slot.Events[ins - 1].wEndPoint && !slot.FileValues.bForeign) {
                TraceEvent& prev = slot.Events[ins - 1];
                prev.wEndPoint = W16(pos);
                prev.fSpliceLoss = static_cast<float>(an.ComputeEventLoss(W16(ins - 1)));
                prev.bLossHeld = 0;
                prev.fHeldLoss = 0.0f;
            }

            // An event of the loaded table close by lends its values.
            const int origCount = std::clamp(slot.nOrigEventCount, 0, TRACE_MAX_EVENTS);
            const int nextPoint = last ? -1 : slot.Events[ins + 1].wPoint;
            auto endsBeforeNext = [&](const TraceEvent& o) {
                return last || o.wEndPoint < nextPoint;
            };
            const TraceEvent* match = nullptr;
            int j = 0;
            while (j < origCount && slot.OrigEvents[j].wPoint < pos) ++j;
            if (j < origCount) {
                const TraceEvent& o = slot.OrigEvents[j];
                if (o.wPoint - pos < 5 * step) {
                    if (endsBeforeNext(o)) match = &o;
                } else if (j > 0) {
                    const TraceEvent& p = slot.OrigEvents[j - 1];
                    if (pos - p.wPoint < 5 * step && endsBeforeNext(p)) match = &p;
                }
            }
            // A loaded event that an event of the table stands on already
            // (its own, or one added there before) lends nothing: its loss
            // is in the table once.
            if (match && EventWithin(slot, count + 1, ins, match->wPoint, 5 * step))
                match = nullptr;
            reduced.Inserted(ins, match ? static_cast<int>(match - &slot.OrigEvents[0]) : -1);
            StandingAt standing(ev, front);
            CTraceAnalysis::SectionFit own, next;
            if (match) {
                ev.wEndPoint = match->wEndPoint;
                ev.byType = match->byType;
                ev.fSpliceLoss = match->fSpliceLoss;
                ev.fReflectance = match->fReflectance;
                ev.fTotalLoss = match->fTotalLoss;
                ev.fSection = match->fSection;
                ev.fSlope = match->fSlope;
            } else {
                ComputeNewEvent(an, ins, last, F, D, fibreEnd, own);
            }

            // The next event's slope and section now start at the new one:
            // behind the new event's end and every reflection's tail.
            if (!last) {
                TraceEvent& nx = slot.Events[ins + 1];
                const int from = std::max<int>(slot.Events[ins].wEndPoint, pos);
                if (fibreEnd >= 0 && from >= fibreEnd) {
                    nx.fSlope = FileSlope(slot, nx);
                } else {
                    next = FitSectionReachingOver(an, LastReflection(slot, ins + 1), from,
                                                  nx.wPoint, slot.Events[ins].byType == 1, from);
                    nx.fSlope = static_cast<float>(next.slope);
                }
                nx.fSection = static_cast<float>(nx.wPoint - pos);
            }
            // Another maker's file gives no total loss of its events: one
            // lent by such an event is the trace's, as for any new event.
            if (!match) StepAcrossReflection(an, ins, last, own, next);
            if (!match || slot.FileValues.bForeign)
                TotalLossOfNewEvent(an, ins, F, LineInFrontOfEvent(an, ins, F, own), next);
            standing.Release();
            if (front >= 0 && !match)
                ev.fSection = static_cast<float>(ins > 0 ? pos - slot.Events[ins - 1].wPoint : pos);
            // The new event's type follows its reflectance; every other
            // event keeps the type it is listed, printed and saved with.
            TypeFromReflectance(ev);
            slot.ShownEvents[ins] = slot.Events[ins];
            slot.nShownEventCount += 1;
            // A trace read without an event table has one from now on.
            slot.bHasEvents = 1;
            added = true;
            insertedAt = ins;
            if (pInserted) *pInserted = ins;
        }
    }
    // The event lies where a save puts it (its time is written in whole
    // units of 100 ps, which its sample may fall between), and its values
    // and those it changed of its neighbours are the ones a save stores.
    if (added) {
        TraceEvent& ev = slot.Events[insertedAt];
        ev.dDistance = SavedEventDistance(slot, an.SlotIndex() == 0, ev.wPoint);
        for (int k = insertedAt - 1; k <= insertedAt + 1; ++k) KeepAsSaved(slot, k);
    }
    RebuildShown(slot);
    return added ? EditResult::Done : EditResult::Refused;
}

EditResult DeleteEventAtMarker(CTraceAnalysis& an, int& nMarker1, int& nMarker2,
                               const MarkerInput& mk, int* pRestored) {
    if (pRestored) *pRestored = -1;
    TraceSlot& slot = an.Slot();
    MarkerSpot spot;
    if (!FindSpot(slot, mk, spot)) return EditResult::NoMarker;

    bool deleted = false;
    int deletedAt = -1;
    TraceEvent gone;
    {
        OlderFormatReduction reduced(an, nMarker1, nMarker2, spot.pos);
        const int step = StepOf(slot);
        const int count = std::clamp(slot.nEventCount, 0, TRACE_MAX_EVENTS);
        const int shown = std::clamp(slot.nShownEventCount, 0, TRACE_MAX_EVENTS);
        int chosen = -1;
        double best = 0.0;
        for (int u = 0; u < shown; ++u) {
            const int idx = slot.ShownEvents[u].nIndex;
            if (idx < 0 || idx >= count) continue;
            const TraceEvent& ev = slot.Events[idx];
            if (ev.wPoint == spot.pos) {
                chosen = idx;
                break;
            }
            const double dist = std::fabs(spot.xm - ev.dDistance);
            if (chosen < 0 || dist <= best) {
                chosen = idx;
                best = dist;
            }
        }
        if (chosen >= 0) {
            const int F = an.FiberStart();
            const int fibreEnd = FibreEndPoint(slot);
            const int k = chosen;
            const int newCount = count - 1;
            reduced.Deleted(k);
            gone = slot.Events[k];
            deletedAt = k;
            // The file's own end mark no longer says where the fibre ends.
            if (gone.byType == 3) slot.FileValues.bEndMoved = true;
            const int deletedEnd = gone.wEndPoint;
            slot.nEventCount = newCount;
            slot.nShownEventCount = shown - 1;
            if (k < newCount) {
                for (int j = k; j < newCount; ++j) {
                    slot.Events[j] = slot.Events[j + 1];
                    slot.Events[j].nIndex -= 1;
                }
                TraceEvent& ev = slot.Events[k];
                // The section now reaches over the deleted event, whose
                // reflection (or step) stays in the trace: it is fitted
                // behind that one, from where the deleted event ended and
                // the trace has come down to the fibre.
                int from = deletedEnd;
                bool reflection = gone.byType == 1;
                if (F + 4 * step > from) {
                    from = F + 4 * step;
                    reflection = true;  // the launch pulse's tail
                }
                if (k > 0 && slot.Events[k - 1].wEndPoint > from) {
                    from = slot.Events[k - 1].wEndPoint;
                    reflection = slot.Events[k - 1].byType == 1;
                }
                // A step with no reflection (a splice or gainer) stays in the
                // trace: the fibre on both sides of it is the section's, and
                // one slope over both sides, each at its own level, leaves
                // the step out of the line. The fibre behind it alone (a few
                // hundred metres of noise may tilt it by tenths of a dB/km)
                // stands where no fibre settles in front.
                CTraceAnalysis::SectionFit fit;
                if (gone.byType != 1) {
                    int frontFrom = F + 4 * step;
                    bool frontReflection = true;
                    std::optional<TraceEvent> frontOf = LastReflection(slot, k);
                    if (k > 0 && slot.Events[k - 1].wEndPoint > frontFrom) {
                        frontFrom = slot.Events[k - 1].wEndPoint;
                        frontReflection = slot.Events[k - 1].byType == 1;
                    }
                    // Neither side reaches over the step of an event deleted
                    // before.
                    if (const std::optional<TraceEvent> d =
                            DeletedWithin(an, frontFrom, gone.wPoint)) {
                        frontFrom = std::max(d->wPoint, d->wEndPoint);
                        frontReflection = d->byType == 1;
                        if (frontReflection) frontOf = d;
                    }
                    if (frontFrom < gone.wPoint)
                        fit = an.FitSectionOverStep(
                            SpanBehind(an, frontOf, frontFrom, gone.wPoint, frontReflection),
                            SpanBehind(an, gone, from, FirstDeletedWithin(an, from, ev.wPoint),
                                       reflection));
                }
                if (fibreEnd >= 0 && from >= fibreEnd)
                    ev.fSlope = FileSlope(slot, ev);  // behind the fibre end
                else {
                    if (!fit.fitted)
                        fit = FitSectionReachingOver(an, gone, from, ev.wPoint, reflection,
                                                     ev.wPoint);
                    ev.fSlope = static_cast<float>(fit.slope);
                }
                ev.fSection =
                    static_cast<float>(k > 0 ? ev.wPoint - slot.Events[k - 1].wPoint : ev.wPoint);
            }
            deleted = true;
        }
    }
    // The section refitted over the deleted event holds what a save stores.
    if (deleted) KeepAsSaved(slot, deletedAt);
    if (deleted && gone.bUserAdded && RestoreLoadedNeighbours(slot, deletedAt, gone.wPoint) &&
        pRestored)
        *pRestored = deletedAt;
    // The shown table follows the working table at once, so the next delete
    // picks the event the user sees.
    RebuildShown(slot);
    return deleted ? EditResult::Done : EditResult::Refused;
}

}  // namespace eventedit
