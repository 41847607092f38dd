#pragma once
// The trace view's markers: one record of what the user switched on and
// where the markers stand, and the one read-out that the plot's marker line,
// the form's three read-outs and the report's texts all come from.
#include <array>
#include <string>

#include "core/tracerecords.h"

class CTraceAnalysis;

namespace markerlogic {

// Markers 0 (Mk1) and 1 (Mk2) of the current trace. The view keeps one; its
// handlers change it, the plots and the form's buttons are set from it.
struct MarkerRecord {
    // 1 once the marker's button was pressed; 0 after Clear.
    int bMk1On = 0;
    int bMk2On = 0;
    // Absolute sample index in the current trace (-1 after Clear) and the
    // trace's value there (dB).
    int nMarkIndex[2] = {-1, -1};
    double dMarkValue[2] = {0.0, 0.0};
    int nMarkerMode[3] = {0, 0, 0};
    // The marker whose button is pressed: 0, 1, or -1 for neither.
    int nChecked = -1;
    // Set when a marker moved or the window changed; the read-outs are made
    // again while it is set.
    int bReadoutPending = 0;
    // The last read-out texts, printed by the test report.
    std::string strMarkDistance;
    std::string strMarkLoss;
    std::string strMarkSlope;

    // The form shows the read-outs while Mk2's button is pressed, or Mk1's
    // once Mk2 has been on.
    bool FormShowsReadouts() const { return nChecked == 1 || (nChecked == 0 && bMk2On); }
};

// First and last visible sample: trunc(n x view / full), 0 when the full X
// range is 0, kept within 0..n whatever window the view holds.
int FirstVisibleSample(const TraceSlot& slot);
int LastVisibleSample(const TraceSlot& slot);
// A marker index kept on the trace's samples (0..n-1; 0 without samples).
int ClampToSamples(const TraceSlot& slot, int index);

// One read-out of the two markers on the trace the analysis works on.
struct Readout {
    // The plot's line for the markers it draws: "MK1: 1.234km ,-12.345dB",
    // both parts three blanks apart, or Mk2's part alone.
    std::string line;
    // Distance between the markers ("%.3f" in the unit of the trace's axis,
    // no unit word); empty when the distance-offset flag is neither 0 nor 1.
    std::string distance;
    // Value at Mk1 less the value at Mk2 ("%.2f").
    std::string loss;
    // Least-squares slope over the samples from the lower index to the
    // higher ("%.3f" dB/km); the form shows "0.000000" for one sample.
    std::string slope;
    std::string formSlope;
};

// The read-out of the record's markers on trace's slot for distance unit u
// (0 km, 1 kft, 2 mi; another unit counts as km without a unit word). drawn
// names the markers the line is for. The slope is the trace's own line fit.
Readout ReadMarkers(CTraceAnalysis& trace, int u, const MarkerRecord& mk,
                    std::array<bool, 2> drawn);

}  // namespace markerlogic
