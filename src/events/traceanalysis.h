#pragma once
// Local analysis of one trace's dB samples: where the fibre starts behind the
// launch pulse, the backscatter level there, the loss of an event, the total
// loss up to an event, an event's reflectance, a least-squares slope over a
// range of samples and the total loss at the distance offset.
//
// Sample indexes are 16-bit values as the trace records keep them: a start
// index that would fall below 0 wraps to a large value and ends its loop at
// once. Every sample is read through a checked accessor, so an index taken
// from an event record never reads outside the slot's block.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/tracerecords.h"

class CTraceAnalysis {
public:
    // slot and samples (its 65,535-value block) belong to slot number
    // slotIndex; the analysis reads and writes them in place.
    CTraceAnalysis(TraceSlot& slot, double* samples, int slotIndex);

    // Fibre-start sample index; sets the tail peak (TraceParams::dMaxLevel)
    // and, for slot 0, TraceParams::nFiberStart.
    uint16_t FindFiberStart();
    // Fibre start by the trace's model: SK7710 keeps its own nFiberStart,
    // RM5400 keeps it when above 0, every other model searches.
    uint16_t FiberStart();
    // Least-squares slope of samples start..end in dB/km, positive for a
    // falling trace; 0 (and intercept 0) when no fit is possible. Keeps the
    // fitted line's value at index 0 in FitIntercept().
    double FitLineSlope(uint16_t start, uint16_t end, uint16_t nParts, bool bNoTrim);
    // The first sample from `from` on at which the trace lies on the
    // backscatter: behind the peak of every reflection that rises within
    // `ahead` samples of where the search stands, where the trace behind the
    // sample, up to the next event, follows one straight line that falls
    // like fibre (not a line through more of a tail), at a level not above
    // `ceiling` (the trace in front of the reflection) by more than a
    // gainer's step. The search reads no sample at or past `end`; -1 when
    // the trace does not settle before it.
    // A window shorter than minWindow samples tells nothing (0: the search's
    // own least). Behind a reflection a window bent beyond fibre, or holding
    // a decay of up to tens of metres, is a tail still coming down; with
    // `bends` false (no reflection in front) that is the fibre's own fall
    // easing, and only an event's own step of a few metres is sought.
    int BackscatterFrom(int from, int ahead, int end, double ceiling = HUGE_VAL, int minWindow = 0,
                        bool bends = true) const;
    // The fibre of one section of the trace: from `from` (an event's end, or
    // the fibre start) to `to` (the next event). `ahead` and `ceiling` tell
    // the search of the reflection whose peak may still rise behind `from`
    // and of the level of the trace in front of it. Behind a reflection
    // (the launch pulse, a connector) the fibre starts only where what is
    // left of its tail no longer tilts the fibre's line; behind a splice or
    // a bend there is no tail to wait for.
    struct FibreSpan {
        int from = 0;
        int ahead = 0;
        int to = 0;
        double ceiling = HUGE_VAL;
        bool behindReflection = true;
        // No remnant of the tail in front reaches past this sample.
        int tailEnd = TRACE_MAX_SAMPLES;
        // The reflection whose tail may reach into the section: its start
        // and the last sample its peak may stand on (-1: none); with no
        // event there, the launch pulse, whose tail is judged from `from`.
        int origin = -1;
        int originTop = -1;
    };
    // The span of a section from `from` to `to`. `front` is the last
    // reflection in front of it (or a deleted event, which stays in the
    // trace): its peak may rise behind `from`, its tail reach into the
    // section. `reflection` is whether the event right in front of the
    // section reflects (or, with no event there, the launch pulse's tail).
    FibreSpan SpanBehind(const TraceEvent* front, int from, int to, bool reflection) const;
    // Where a section's fibre is settled, and its least-squares line. Every
    // level and slope the analysis reads on fibre is read off such a line:
    // the base level at the start, the level at a distance offset, the level
    // an added event's Total Loss is read on and the slope an edit saves.
    struct FibreLine {
        int start = -1;          // the first settled sample; -1: none in the span
        int end = 0;             // the span's end
        bool fitted = false;     // enough settled fibre to tell its own slope
        double slope = 0.0;      // dB/km, falling positive; the standard one unless fitted
        double intercept = 0.0;  // the line's level at index 0, dB
        double perSample = 0.0;  // the line's rise a sample index, dB
        // No settled sample, but the fibre's level is known all the same:
        // the section lies on a reflection's tail, and its line is that of
        // the fibre behind the tail drawn back over the steps between.
        bool drawn = false;
        bool HasLevel() const { return start >= 0 || drawn; }
        double LevelAt(double i) const { return intercept + perSample * i; }
    };
    FibreLine SettledLine(const FibreSpan& span) const;
    // A section's slope by that line, where enough settled fibre lies there
    // to tell it; otherwise the wavelength's standard slope, not fitted.
    struct SectionFit {
        bool fitted = false;
        double slope = 0.0;      // dB/km
        double intercept = 0.0;  // the line's level at index 0, dB
    };
    SectionFit FitSection(const FibreSpan& span);
    SectionFit FitSection(int from, int ahead, int to, double ceiling = HUGE_VAL) {
        return FitSection(FibreSpan{from, ahead, to, ceiling, true});
    }
    // A section that reaches over a step that is no event (a deleted splice
    // or gainer, which stays in the trace): one slope fitted over the settled
    // fibre on both sides with a level of its own on each, so the step does
    // not tilt the line. Fitted where both sides together hold as much
    // settled fibre as FitSection asks of one; otherwise the standard slope.
    // The line's level is that of the side behind the step.
    SectionFit FitSectionOverStep(const FibreSpan& front, const FibreSpan& behind);
    // The events of the file as loaded that the table no longer holds (the
    // user deleted them), in sample order. Delete Event takes an event out
    // of the table, not its step or its reflection out of the trace: each
    // still parts the fibre in front of it from the fibre behind it. A
    // fibre end with a reflectance is listed as the reflection it left.
    std::vector<TraceEvent> DeletedEvents() const;
    // Whether sample k lies behind event ev: past its end and further past
    // its start than an event spans, so not on its rise, peak or fall.
    bool PastEvent(const TraceEvent& ev, int k) const;
    // Backscatter level at the fibre start into TraceParams::dBaseLevel; for
    // another maker's file (which gives none) at the start the search finds.
    void EstimateBaseLevel();
    // Level drop from sample a to sample b less the fibre's own attenuation.
    double MeasureEventLoss(uint16_t a, uint16_t b);
    double ComputeEventLoss(uint8_t e);
    // Total loss up to event e; on a file with a launch cable, from its zero.
    double ComputeTotalLossAt(uint8_t e, double level);
    // Where the fibre ends as the trace shows it, judged from the fibre in
    // front of sample P (F: the fibre start): where the trace leaves the
    // fibre for good (the end's reflection, or a fall to the noise floor);
    // -1 where it follows fibre up to P and on to the next event of the
    // table. Behind it lies no fibre, nor do events listed there.
    int FibreEndFrom(int P, int F) const;
    double EstimateReflectance(uint8_t e);
    // Cumulative loss at the distance offset, never below 0; the offset and
    // the loss count from the file's zero.
    double ComputeOffsetLoss();

    double FitIntercept() const { return m_dFitIntercept; }
    // The standard error of the last line fit's slope from its residuals, in
    // dB/km; infinite when there was no fit (or too few points to tell).
    double FitSlopeError() const { return m_dFitSlopeError; }
    // Metres of sample index i.
    double IndexToMetres(double i) const;

    // The pseudo-random source of the reflectance fallback; its low eight
    // bits are used. Left empty, the draw is seeded by the trace's samples and
    // the event's position, so the same edit of the same file gives the same
    // value in every run and in any order.
    std::function<int()> m_rand;

    // Sample i of the slot's block; 0 outside the block. Inline: the settle
    // search reads thousands of samples a window at fine spacings.
    double S(int i) const {
        if (i < 0 || i >= TRACE_MAX_SAMPLES || !m_samples) return 0.0;
        return m_samples[i];
    }

    TraceSlot& Slot() { return m_slot; }
    double* Samples() { return m_samples; }
    int SlotIndex() const { return m_slotIndex; }

private:
    int Step() const;
    double Index() const;  // group index of the trace's wavelength
    double Rate() const { return m_slot.fSamplingRate; }
    // The base line, which the level at the fibre start is read off: the
    // line of the first section behind the fibre start F whose fibre settles
    // (the events in front of it count as near the start, its level shows
    // their loss already), with its own fall where it holds enough fibre to
    // tell it, else the one fall of the settled fibre of it and the sections
    // behind. Kept in m_base*.
    void FindBaseLine(int F);
    // The level at sample P of the fibre's line of the section P lies in
    // (behind every event that starts in front of P, behind the fibre start
    // F); false when the fibre of that section does not settle.
    bool FibreLevelAt(int P, int F, double& level) const;
    // The fibre the trace follows from sample a on, stretch by stretch, up
    // to sample b: a stretch ends where the trace leaves its line (a
    // reflection rises, or the trace falls away by more than its noise
    // allows), and the next starts where it follows a line of fibre again,
    // not far below the one in front and no higher. Where it never does
    // (the end's reflection, its decay and the noise floor behind it), the
    // fibre has ended. The walk goes no further along a stretch than sample
    // `stop` (the stretch then ends there).
    struct FibreStretch {
        int from = 0;       // its first sample the walk followed
        int end = 0;        // where the trace leaves it, or where the walk stopped
        int behind = -1;    // where the trace left the stretch in front (-1: none)
        bool rise = false;  // it left that one rising (a reflection)
        double intercept = 0.0, perSample = 0.0;  // its least-squares line
        double LevelAt(double i) const { return intercept + perSample * i; }
    };
    struct FibreWalk {
        std::vector<FibreStretch> stretches;
        int ended = -1;  // where the fibre ends; -1: it goes on to the walk's end
    };
    FibreWalk WalkFibre(int a, int b, int stop) const;
    // The walk over the trace that judges P: from the fibre in front of the
    // last event in front of P (so it sees that event's own reflection or
    // fall) on to the event of the table behind P, or with none, as far
    // behind P as a tail reaches and a fibre's slope is told.
    FibreWalk WalkAround(int P, int F) const;
    // The level of the noise at the trace's end, which no fibre lies at.
    double FloorLevel() const;
    // The sample where the walk's fibre ends: the start of the fibre end's
    // rise or fall, or the listed event's own sample where it is that
    // event and starts no later; -1 where the fibre goes on.
    int EndOfWalk(const FibreWalk& walk) const;
    // The span of the section a stretch of the walk lies in, up to `to`:
    // behind the last event of the table in front of `to`, or behind the
    // rise or fall the stretch follows where that lies behind the event.
    FibreSpan SpanOfStretch(const FibreStretch& s, int to, int F) const;
    // The start of the event of the table (not one the user added) that
    // the trace leaving the fibre at sample d is; -1 when it is none.
    int ListedAt(int d) const;
    // How far behind an event's start the trace leaving the fibre is still
    // that event, in samples.
    int ListedReach() const;
    // The level at P off the fibre the walk found where no event of the
    // table lies behind P (or only events behind the fibre's end): the
    // fibre in front of P, or where the fibre has ended in front of P, the
    // fibre in front of its end, at the end.
    bool LevelAlongWalk(int P, int F, const FibreWalk& walk, double& level) const;
    // The first sample behind k at which a deleted event starts;
    // TRACE_MAX_SAMPLES when none does.
    int NextDeletedAfter(int k) const;
    // The level at P of the fibre behind deleted event ev (P lies behind it,
    // in a section that ends at `to`); false where what lies there is no
    // fibre (the end a Delete took away, its decay or the noise floor behind
    // it).
    bool LevelBehindDeleted(const TraceEvent& ev, int P, int to, double& level) const;
    // dB a metre the fibre falls from the file's start to the base line:
    // that line's, where enough fibre tells it; otherwise the wavelength's
    // standard one.
    double FibreAttenuation() const;
    // dB a metre of the least-loss estimate, which stands where a level is
    // read on samples that may lie on a reflection's tail: the standard
    // line, or the fibre's own where that falls less (a standard floor
    // would lie above the loss of level fibre). Over kilometres the base
    // line tells no more than that.
    double FloorAttenuation() const;
    // The sample below which an event's loss is near the start: the base
    // level, taken behind it, does not show it, so the estimates add it.
    int NearLimit(int nearLimit) const { return std::max(nearLimit, m_baseStart); }

    // A file whose distances count from a zero behind the first sample (the
    // end of a launch cable) has its losses counted from there too: each
    // estimate of the loss up to a point (fibre attenuation plus the losses
    // of the events before it; the base level less the level there) less
    // the same estimate at the zero. Both 0 for a file without such a zero.
    // Needs TraceParams::dBaseLevel set; nearLimit is the caller's sample
    // below which the launch pulse hides the level.
    struct ZeroEstimates {
        double A = 0.0;
        double B = 0.0;
    };
    // perMetre is the attenuation the first estimate takes (dB a metre).
    ZeroEstimates EstimatesAtZero(int nearLimit, double perMetre) const;
    // The fallback's draw for an event starting at sample point.
    int FallbackDraw(int point) const;
    // The noise of a window of samples: its variance and its covariance
    // from sample to sample (cov[k] for samples k apart, 0 beyond the last).
    struct WindowNoise {
        double rms = 0.0;
        std::vector<double> cov;
        // The rms of the sum of h[t] times the noise of sample t, given
        // lags[k], the sum of h[t] h[t + k].
        double Spread(const std::vector<double>& lags) const;
    };
    // What a window of n samples is tested against, the same for every
    // window of that length: its line's and quadratic's sums and, for each
    // decay length the window holds, the decay less its line; each with the
    // sums of its products at every distance the noise's covariance reaches.
    struct WindowShapes {
        double stt = 0.0;  // sum of (t - tm)^2
        double sqq = 0.0;  // sum of the quadratic term's squares
        std::vector<double> slopeLags, bendLags;
        struct Decay {
            double a0 = 0.0, a1 = 0.0;  // the decay's line
            double norm = 0.0;          // sum of the squares of what the line leaves
            std::vector<double> lags;
        };
        std::vector<Decay> decays;
    };
    const WindowShapes& ShapesOf(int n) const;
    static WindowNoise NoiseOf(const std::vector<double>& y);
    // Whether samples y (every step-th from some sample on) follow one line
    // of fibre not above ceiling, given the trace's noise there.
    bool FollowsFibre(const std::vector<double>& y, const WindowNoise& noise, double ceiling,
                      bool bends) const;
    // The samples the search's window holds at most: a few hundred, and at
    // fine sample spacings as many as the fibre a tail takes to settle spans,
    // however many that is.
    int WindowSamples() const;
    // exp(-t / length) for t below the search's window, for each decay
    // length the search looks for (in samples, and at fine sample spacings
    // the tens of metres a connector's tail takes).
    const std::vector<std::vector<double>>& Decays() const;
    // Samples at the start of y (every step-th sample of a section) that a
    // remnant of a tail lifts above the least-squares line of them all: the
    // longest decay the residuals hold beyond the noise (its length in
    // samples, 0 when none) and its amount at the first sample.
    struct Remnant {
        double length = 0.0;
        double amount = 0.0;  // dB
    };
    Remnant RemnantAtStart(const std::vector<double>& y) const;

    // The first sample from `start` (where the search settled, the section
    // reaching from `from` to `to`) at which what is left of the tail in
    // front, traced back from how it dies away there, no longer tilts the
    // line of the fibre behind it; `to` when it never stops doing so.
    int PastTailRemnant(int from, int start, int to, bool back) const;
    // The first sample from `start` at which a tail that dies away slowly
    // (over tens to hundreds of metres, so that over the section it looks
    // much like a steeper line) no longer tilts the line behind it. The
    // tail is told from the trace in front of `start` too, where it still
    // stands clear of the noise: a line and one decay fitted together from
    // where the tail has come down to kTailCap above the fibre; `to` when
    // it tilts the line all the way.
    int PastSlowTail(int from, int start, int to) const;
    // Where the search settles in a span and, behind a reflection, every
    // remnant of its tail has died away; -1 when the trace does not settle
    // before the span's end.
    int SettledStart(const FibreSpan& span) const;

    // How a reflection's tail dies away, judged once over its whole reach
    // and across every event that lies in it: the fibre's line, one fall
    // with a level for each stretch between the trace's own events, fitted
    // together with the tail's slow decays over the trace behind the
    // reflection, so the tail is measured against the fibre behind it and
    // never against a short section's own samples, which may be tail too.
    struct TailJudgement {
        bool judged = false;
        int first = 0;           // the first sample the fit reads
        int last = 0;            // the sample behind the last it reads
        double perSample = 0.0;  // the fibre's rise a sample index, dB
        // Each stretch's start (the event there, or `first`) and the level
        // of its line at index 0.
        std::vector<int> starts;
        std::vector<double> intercepts;
        // The tail's slow decays from `first`: dB there and length in
        // samples.
        std::vector<std::pair<double, double>> decays;
        // Where a lift the reflection's own stretch does not show begins
        // (the first event's step behind it): what falls there is fibre.
        int bentFrom = TRACE_MAX_SAMPLES;
        // No fibre lies behind the reach and the tail is slow: the line is
        // the standard one, and the reach holds no settled fibre.
        bool onStandard = false;
        // The running sums of what the fibre's line leaves of the blocks
        // read (centre, and remnant with noise), block by block; each
        // block's noise.
        struct Sums {
            double n = 0, x = 0, xx = 0, r = 0, xr = 0, at = -HUGE_VAL;
        };
        std::vector<Sums> sums;
        double noise = 0.0;
        std::vector<int> boundaries;  // what the judgement was made for
        int points = 0, step = 0;
        double Remnant(double x) const;
        double LevelAt(double x) const;
        // How much the least-squares line of the blocks from sample x up
        // to sample `to` rises beyond the fibre's line (dB/km), and that
        // rise's standard error under the blocks' noise, its correlation
        // counted.
        struct Tilt {
            bool known = false;
            double rise = 0.0, error = 0.0;
        };
        Tilt TiltOver(int x, int to, double metres) const;
    };
    const TailJudgement& TailOf(const FibreSpan& span) const;
    // Whether a section's settled line (its slope's sums sty / stt, in
    // steps) falls clearly otherwise than the fibre behind it (behindSty /
    // behindStt): by more than its own slope's error allows.
    bool OwnFall(const FibreLine& line, double sty, double stt, double behindSty,
                 double behindStt) const;
    // The trace's own events whose step splits the fibre behind a
    // reflection from sample a up to sample b (a reflection or the fibre
    // end behind a stops it; b is cut back there).
    std::vector<int> StepsBetween(int a, int& b) const;
    // The first sample of a span at which what is left of the judged tail
    // neither lifts the level nor tilts the line up to the span's end; the
    // span's end when it never stops doing so, -1 when no judgement applies.
    int JudgedStart(const FibreSpan& span, int to) const;
    // A section's start, or past the tail's reach where the section ends
    // at an event the user added and its line falls clearly more steeply
    // than the judged fibre's line behind it, as only a tail's remnant at
    // its start makes it.
    int PastSteeperStart(const FibreSpan& span, int start, int to) const;
    // How far the reflection's own stretch (behind its fast fall, up to the
    // section) stands above the section's own line from start to `to` drawn
    // back over it, in dB; NaN where there is no such stretch to read.
    double LiftAboveOwnLine(const FibreSpan& span, int start, int to) const;
    // The highest sample of the reflection in front of a span.
    int PeakOf(const FibreSpan& span) const;
    // Whether an event the user added starts at sample k.
    bool UserAddedAt(int k) const;
    // The start of the first event of the trace behind sample k: one the
    // user added marks no change of the fibre.
    int NextEventAfter(int k) const;
    // The last reflection of the trace that starts in front of sample k (not
    // one the user added); none when there is none.
    const TraceEvent* ReflectionBefore(int k) const;

    TraceSlot& m_slot;
    double* m_samples;
    int m_slotIndex;
    double m_dFitIntercept = 0.0;
    double m_dFitSlopeError = HUGE_VAL;
    int m_fiberStart = 0;  // the fibre start the base line was sought behind
    int m_baseStart = 0;
    bool m_baseSettled = false;
    bool m_baseSlopeKnown = false;                      // enough fibre tells the base line's fall
    double m_baseSlope = 0.0;                           // its fall, dB a metre
    double m_baseIntercept = 0.0;                       // its level at index 0, dB
    mutable std::vector<std::vector<double>> m_decays;  // Decays(), made on first use
    mutable std::vector<double> m_decayLengths;         // their lengths, samples
    mutable double m_decayMetres = 0.0;                 // the sample spacing they were made for
    mutable std::unordered_map<int, WindowShapes> m_shapes;  // ShapesOf(), by window length
    // Each decay's sums over its first m samples (index m): in the order a
    // pass over a window adds them (plain), and of g, t g and g^2 in long
    // double for the shapes' closed forms; and exp(-k / length), what it
    // falls over k samples, for every distance the noise's covariance reaches.
    struct DecaySums {
        std::vector<double> plain;
        std::vector<long double> sum, times, squares, shifts;
    };
    mutable std::vector<DecaySums> m_decaySums;              // with m_decays
    mutable std::unordered_map<int, TailJudgement> m_tails;  // TailOf(), by reflection
};

// Constant tables of the analysis by wavelength index (0 1310 nm, 1 1550 nm,
// 2 1490 nm) and pulse index.
namespace traceanalysis {
double LaunchPulseSlopeLimit(int w);
double SlopeDownLimit(int w);
double SlopeStandLimit(int w);
double SlopeStandardPerMetre(int w);
double EventLossAttenuation(int w);
double StandardSlopeUp(int w);
// Launch-pulse length in metres for newer (pulse table) and older traces.
double PulseDistance(int p);
double CheckRange(int p);
// Length in metres an event spans by pulse index.
double EventLength(int p);
}  // namespace traceanalysis
