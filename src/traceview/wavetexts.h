#pragma once
// The texts the trace window writes about the current trace, for the screen
// plot and for the report picture alike: list column headers, the range
// label, grid-division scales, one event-list row per shown event, the three
// summary lines and the fixed distance texts under the X axis. All are plain
// functions of a trace slot and a few view values, so both renders print the
// same numbers.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/tracerecords.h"

namespace wavetext {

// Which render asks: a few texts differ between the screen and the report.
enum class Target { Screen, Report };

// Distance unit factor against km: 1 for unit 0 (km), 3.2808399 for 1 (kft),
// 0.6213712 for 2 (mi); 1 for any other unit.
double UnitFactor(int u);

// Headers of list columns 2 and 3 (distance and section) for languages 0 and
// 1; nothing for another language or a unit outside 0..2.
struct ColumnHeaders {
    std::string distance;
    std::string section;
};
std::optional<ColumnHeaders> DistanceColumnHeaders(int lang, int u);
// Caption of the marker distance read-out (screen only): the distance header
// in km-mode, else the metre-sized unit; nothing where the headers give nothing.
std::optional<std::string> DistanceCaption(int lang, int u, int bKmUnit);

// The range label of a trace: the dead-zone word for range -1, else the name
// from the plain or the fine range table by the trace's model. A range that
// matches no table entry is named in metres or whole kilometres.
std::string RangeLabel(const TraceSlot& slot, int u, int lang);

// Grid-division scales: "Y:%.2f dB/div" and the X text by unit and mode
// (empty for a unit or mode it has no form for).
std::string YScaleText(double vy0, double vy1);
std::string XScaleText(int u, int bKmUnit, double vx0, double vx1);

// Name of an event type in list column 1; empty where the type has none.
std::string EventTypeName(int lang, int slotIndex, int byType, Target target);

// The list rows of the trace's shown events in table order (row k - 1 is the
// k-th shown event), eight column texts each. Empty without an event table.
using EventRow = std::array<std::string, 8>;
std::vector<EventRow> BuildEventRows(const TraceSlot& slot, int slotIndex, int lang, int u,
                                     Target target);

// The three summary lines, built when the trace has an event table with at
// least one shown event; nothing otherwise (the slot keeps its old texts).
// multiPerPage: the report prints two or four traces per page.
struct Summary {
    std::string totalLength;
    std::string totalLoss;
    std::string averageLoss;
};
std::optional<Summary> BuildSummary(const TraceSlot& slot, int lang, int u, Target target,
                                    bool multiPerPage);

// The distance unit word of a trace's own axis: km, kft or mi on a km axis,
// m, ft or ya on a metre axis; empty for another unit or axis.
std::string DistanceUnit(int u, int bKmUnit);

// Start, centre and end of the visible X window, always in km, kft or mi.
std::array<std::string, 3> FixedXTexts(const TraceSlot& slot, int u);

// The most distance offset a trace takes: half of its range in metres, or for
// the dead-zone range 25 m (SK7710 family) or 150 m (others).
double DistanceOffsetLimit(const TraceSlot& slot);

// First and last visible sample of the trace, as the redraw and the picture
// export compute them (0, 0 when the full X range is 0).
struct VisibleSamples {
    int first = 0;
    int last = 0;
};
VisibleSamples ComputeVisibleSamples(const TraceSlot& slot);

// A mark on the plot at a shown event: limit line k with its label k.
struct EventMark {
    int k = 0;           // number of the shown event, from 1
    double x = 0.0;      // X in the trace's units
    double yLow = 0.0;   // dB
    double yHigh = 0.0;  // dB
    int labelPos = 0;    // 2 above (odd k), 7 below (even k)
    bool userAdded = false;
};
// The marks of the shown events that lie in the visible window and whose
// sample under the mark lies in the visible Y window. plotWidth is the plot's
// width in pixels without margins; samples are the trace's own.
std::vector<EventMark> ComputeEventMarks(const TraceSlot& slot, const double* samples,
                                         VisibleSamples vis, int plotWidth);

// The text export of a trace: each of the count values in dB with three
// decimals (the resolution of a trace file), one per line, CR LF line ends.
std::string TraceValuesText(const double* values, int count);

// Rebuilds the display copy of every slot: the current slot's samples limited
// to its visible Y window, every other slot mapped so that the current trace's
// full Y range fills that window. All 65,535 values of each slot.
void BuildDisplayCopy(const TraceSlot& current, int cur, const double (*samples)[TRACE_MAX_SAMPLES],
                      double (*display)[TRACE_MAX_SAMPLES]);

}  // namespace wavetext
