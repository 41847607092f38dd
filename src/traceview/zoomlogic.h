#pragma once
// The arithmetic of the trace view's zoom and scroll: X levels 0..4 halve the
// visible span, Y levels 0..8 take their span from the view's table, the
// windows move by whole axis units with the scroll bars and snap into the
// full range near its ends. The functions change the slot's view fields and a
// plain record of each scroll bar; the view applies the windows to its
// plotting engines, draws and refreshes the read-outs.
#include <functional>

#include "core/tracerecords.h"

namespace zoomlogic {

// Scroll-bar codes.
constexpr unsigned SB_LINEUP = 0;
constexpr unsigned SB_LINELEFT = 0;
constexpr unsigned SB_LINEDOWN = 1;
constexpr unsigned SB_LINERIGHT = 1;
constexpr unsigned SB_PAGEUP = 2;
constexpr unsigned SB_PAGEDOWN = 3;
constexpr unsigned SB_THUMBPOSITION = 4;
constexpr unsigned SB_THUMBTRACK = 5;
constexpr unsigned SB_ENDSCROLL = 8;

constexpr int MAX_ZOOM_X = 4;
constexpr int MAX_ZOOM_Y = 8;
constexpr int Y_LEVELS = 9;

// What the view keeps of a scroll bar.
struct ScrollBarState {
    int nMin = 0;
    int nMax = 0;
    int nPos = 0;
    bool bEnabled = false;
};

// The Y span of each Y level: the full Y end times 1, 0.8, 0.5, 0.4, 0.2,
// 0.16, 0.1, 0.04, 0.02.
void BuildYSpans(double dFullYEnd, double (&ySpan)[Y_LEVELS]);

// Visible X span at the slot's X level.
double XSpan(const TraceParams& tp);

// Moves the X window by the scroll code; true when the window was moved (the
// caller applies it, draws and sets nViewFirstPoint from the bar, which this
// does too). Every code is followed by the read-out refresh.
bool HScrollTrace(TraceParams& tp, ScrollBarState& bar, unsigned nSBCode, int nPos);
// The same for the Y window; the snap takes the level's span from ySpan.
bool VScrollTrace(TraceParams& tp, ScrollBarState& bar, unsigned nSBCode, int nPos,
                  const double* ySpan);

// The active marker as the zooms need it: shown (marker 0 or 1), its
// absolute index, its X position for a given visible point count and its
// trace value.
struct ActiveMarker {
    bool bShown = false;
    int nIndex = 0;
    std::function<double(int nPointCount)> X;
    double dValue = 0.0;
};

// One zoom step: bChanged false when the level stood at its limit (nothing
// else happens); nThumb the position the following thumb-track scroll gets;
// bDisableBar: the bar is disabled after that scroll (zoom out to level 0).
struct ZoomStep {
    bool bChanged = false;
    int nThumb = 0;
    bool bDisableBar = false;
};

// n: the trace's point count. The scroll itself (HScrollTrace or
// VScrollTrace with SB_THUMBTRACK and nThumb) is the caller's next step.
ZoomStep ZoomInX(TraceParams& tp, int n, ScrollBarState& bar, const ActiveMarker& mk);
ZoomStep ZoomOutX(TraceParams& tp, int n, ScrollBarState& bar, const ActiveMarker& mk);
ZoomStep ZoomInY(TraceParams& tp, ScrollBarState& bar, const double* ySpan, const ActiveMarker& mk);
ZoomStep ZoomOutY(TraceParams& tp, ScrollBarState& bar, const double* ySpan,
                  const ActiveMarker& mk);

// After the X window was rescaled in place (a new group index, perhaps with
// the other axis unit): the bar's range and position in the new unit, and
// the first-point record the next scroll starts from.
void FollowXWindow(TraceParams& tp, ScrollBarState& bar);

// Full view: levels 0, windows full, bars at 0 and disabled, nothing left to
// scroll (the caller still runs both thumb-track scrolls with 0).
void Restore(TraceParams& tp, ScrollBarState& xBar, ScrollBarState& yBar, const double* ySpan);

// Zoom box: the sample under the press point x0 (pixels from the plot's
// left margin, W the plot's width without margins), in integer arithmetic.
int ZoomBoxStartIndex(int a, int b, int x0, int W);
// One X level more with the window at the start; nThumb is the old scroll
// position for the following thumb-track scroll.
ZoomStep ZoomBoxLevel(TraceParams& tp, ScrollBarState& bar);
// Start of the zoom box in metres from its sample index.
double ZoomStartMetres(int nIndex, double dGroupIndex, double dFileSamplingRate,
                       double dFullXStart);
// The scroll position of that start: whole km on a km axis, whole metres else.
int ZoomBoxThumb(double dMetres, int bKmUnit);

}  // namespace zoomlogic
