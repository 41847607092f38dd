/*
 * Works out what a zoom or scroll does to the visible window, keeping no state beyond the
 * TraceParams and ScrollBarState it is given. A zoom step changes the level, derives a new window
 * from that level's span, sets the bar's range, puts the bar at 0 and returns a thumb position.
 * The caller then scrolls to that position, and the scroll shifts the window by the difference
 * from the recorded one. The zooms clear that record, so the shift equals the returned thumb.
 * BuildYSpans must have filled the span table before the Y zooms read it.
 */
#include "traceview/zoomlogic.h"

#include <cmath>

namespace zoomlogic {
namespace {

// The comparisons are strict, so an end exactly one unit away does not snap.
constexpr double kSnap = 1.0;  // one axis unit: 1 km, 1 m or 1 dB

// A scroll bar keeps its position inside its range.
void SetPos(ScrollBarState& bar, int pos) {
    // The upper bound is applied first, so the lower one wins when the range is inverted: with
    // nMin 0 and nMax -3, position 5 becomes -3 and then 0.
    if (pos > bar.nMax) pos = bar.nMax;
    if (pos < bar.nMin) pos = bar.nMin;
    bar.nPos = pos;
}

int LastVisible(const TraceParams& tp, int n) {
    // The sample index is the view end's share of the full end: 1000 points, a view end of 25 and
    // a full end of 100 give 250. A full end of 0 yields 0 instead of a division by zero.
    return tp.dFullXEnd == 0.0 ? 0 : static_cast<int>(n * tp.dViewXEnd / tp.dFullXEnd);
}
int FirstVisible(const TraceParams& tp, int n) {
    return tp.dFullXEnd == 0.0 ? 0 : static_cast<int>(n * tp.dViewXStart / tp.dFullXEnd);
}

void SetXWindowAround(TraceParams& tp, int n, const ActiveMarker& mk, double span) {
    if (mk.bShown) {
        // The old window must be read before it is overwritten below, since the marker keeps its
        // fraction of that window. With samples 0 to 1000 visible, a marker at index 250 and X 25
        // has fraction 0.25, so a span of 50 gives the window 12.5 to 62.5.
        const int b = LastVisible(tp, n);
        const int first = tp.nDrawFirstPoint;
        const int count = b - first;
        const double xk = mk.X ? mk.X(count) : 0.0;
        const double f = count != 0 ? static_cast<double>(mk.nIndex - first) / count : 0.0;
        tp.dViewXStart = xk - span * f;
        tp.dViewXEnd = tp.dViewXStart + span;
    } else {
        tp.dViewXStart = 0.0;
        tp.dViewXEnd = span;
    }
}

void SetXBarRange(const TraceParams& tp, ScrollBarState& bar) {
    bar.nMin = 0;
    // The range is the distance the window can still travel: a full end of 100 with 25 visible
    // gives 75. Fractions are cut off.
    bar.nMax = static_cast<int>(tp.dFullXEnd - (tp.dViewXEnd - tp.dViewXStart));
}

void SetYBarRange(const TraceParams& tp, ScrollBarState& bar) {
    bar.nMin = 0;
    bar.nMax = static_cast<int>(tp.dFullYEnd - (tp.dViewYEnd - tp.dViewYStart));
}

}  // namespace

void BuildYSpans(double dFullYEnd, double (&ySpan)[Y_LEVELS]) {
    static const double kFactors[Y_LEVELS] = {1, 0.8, 0.5, 0.4, 0.2, 0.16, 0.1, 0.04, 0.02};
    for (int i = 0; i < Y_LEVELS; ++i) ySpan[i] = dFullYEnd * kFactors[i];
}

double XSpan(const TraceParams& tp) {
    return tp.dFullXEnd / std::pow(2.0, tp.nZoomLevelX);
}

bool HScrollTrace(TraceParams& tp, ScrollBarState& bar, unsigned nSBCode, int nPos) {
    const double span = XSpan(tp);
    auto rightSnap = [&] {
        // Catches both an overshoot and a near miss, and restores the full span either way. With a
        // full end of 100 and a span of 25, the window 74.5 to 99.5 becomes 75 to 100.
        if (tp.dViewXEnd > tp.dFullXEnd || std::fabs(tp.dViewXEnd - tp.dFullXEnd) < kSnap) {
            tp.dViewXStart = tp.dFullXEnd - span;
            tp.dViewXEnd = tp.dFullXEnd;
        }
    };
    auto leftSnap = [&] {
        if (tp.dViewXStart < tp.dFullXStart || std::fabs(tp.dViewXStart - tp.dFullXStart) < kSnap) {
            tp.dViewXStart = tp.dFullXStart;
            tp.dViewXEnd = tp.dFullXStart + span;
        }
    };
    switch (nSBCode) {
        case SB_LINELEFT:
            SetPos(bar, bar.nPos - 1);
            tp.dViewXStart -= 1.0;
            tp.dViewXEnd -= 1.0;
            leftSnap();
            break;
        case SB_LINERIGHT:
            SetPos(bar, bar.nPos + 1);
            tp.dViewXStart += 1.0;
            tp.dViewXEnd += 1.0;
            rightSnap();
            break;
        case SB_THUMBTRACK: {
            SetPos(bar, nPos);
            // A drag moves the window by the difference from the last recorded position: from 10
            // to 14 shifts it by 4. The unclamped nPos is used, and the snaps below pull an
            // overshoot back.
            const double shift = nPos - tp.nViewFirstPoint;
            tp.dViewXStart += shift;
            tp.dViewXEnd += shift;
            rightSnap();
            // The left snap runs last, so when the window is near both ends its start is the one
            // that is exact.
            leftSnap();
            break;
        }
        default:
            // The remaining codes, page steps among them, leave the window, the bar and the
            // recorded position as they were.
            return false;
    }
    tp.nViewFirstPoint = bar.nPos;
    return true;
}

bool VScrollTrace(TraceParams& tp, ScrollBarState& bar, unsigned nSBCode, int nPos,
                  const double* ySpan) {
    // A null table gives span 0, which only the snaps of the two line steps would use.
    const double span = ySpan ? ySpan[tp.nZoomLevelY] : 0.0;
    switch (nSBCode) {
        case SB_LINEUP:
            SetPos(bar, bar.nPos - 1);
            tp.dViewYStart -= 1.0;
            tp.dViewYEnd -= 1.0;
            if (tp.dViewYStart < tp.dFullYStart ||
                std::fabs(tp.dViewYStart - tp.dFullYStart) < kSnap) {
                tp.dViewYStart = tp.dFullYStart;
                tp.dViewYEnd = span;
            }
            break;
        case SB_LINEDOWN:
            SetPos(bar, bar.nPos + 1);
            tp.dViewYStart += 1.0;
            tp.dViewYEnd += 1.0;
            if (tp.dViewYEnd > tp.dFullYEnd || std::fabs(tp.dViewYEnd - tp.dFullYEnd) < kSnap) {
                tp.dViewYStart = tp.dFullYEnd - span;
                tp.dViewYEnd = tp.dFullYEnd;
            }
            break;
        case SB_THUMBTRACK: {
            SetPos(bar, nPos);
            const double shift = nPos - tp.nViewOffsetY;
            tp.dViewYStart += shift;
            tp.dViewYEnd += shift;
            break;
        }
        default:
            return false;
    }
    tp.nViewOffsetY = bar.nPos;
    return true;
}

void FollowXWindow(TraceParams& tp, ScrollBarState& bar) {
    // The range comes first because SetPos clamps against it; the old range could cut off a valid
    // position.
    SetXBarRange(tp, bar);
    SetPos(bar, static_cast<int>(tp.dViewXStart - tp.dFullXStart));
    tp.nViewFirstPoint = bar.nPos;
}

ZoomStep ZoomInX(TraceParams& tp, int n, ScrollBarState& bar, const ActiveMarker& mk) {
    ZoomStep z;
    tp.nZoomLevelX += 1;
    if (tp.nZoomLevelX > MAX_ZOOM_X) {
        tp.nZoomLevelX = MAX_ZOOM_X;
        return z;
    }
    z.bChanged = true;
    // XSpan reads the level, so the level has to be raised before this call. From level 1 to 2, a
    // full end of 100 takes the span from 50 to 25.
    SetXWindowAround(tp, n, mk, XSpan(tp));
    bar.bEnabled = true;
    SetXBarRange(tp, bar);
    bar.nPos = 0;
    // Around a marker the window is already in place, so the following scroll must not move it.
    // Without one it starts at 0, and the old position carries it back; hence it is saved before
    // the record is cleared.
    z.nThumb = mk.bShown ? 0 : tp.nViewFirstPoint;
    tp.nViewFirstPoint = 0;
    return z;
}

ZoomStep ZoomOutX(TraceParams& tp, int n, ScrollBarState& bar, const ActiveMarker& mk) {
    ZoomStep z;
    tp.nZoomLevelX -= 1;
    if (tp.nZoomLevelX < 0) {
        tp.nZoomLevelX = 0;
        return z;
    }
    z.bChanged = true;
    // Taken from the old window, before SetXWindowAround uses it as the base of the marker's
    // fraction.
    tp.nDrawFirstPoint = FirstVisible(tp, n);
    SetXWindowAround(tp, n, mk, XSpan(tp));
    bar.bEnabled = true;
    SetXBarRange(tp, bar);
    bar.nPos = 0;
    const int L = tp.nZoomLevelX;
    if (L == 0) {
        z.nThumb = 0;
        z.bDisableBar = true;
    } else {
        // L is the new level, so the old position shrinks by L / (L + 1), rounded to the nearest
        // unit. Going from level 2 to 1, position 31 gives 15.5 and becomes 16.
        z.nThumb =
            mk.bShown
                ? 0
                : static_cast<int>(static_cast<double>(tp.nViewFirstPoint) * L / (L + 1) + 0.5);
    }
    tp.nViewFirstPoint = 0;
    return z;
}

ZoomStep ZoomInY(TraceParams& tp, ScrollBarState& bar, const double* ySpan,
                 const ActiveMarker& mk) {
    ZoomStep z;
    tp.nZoomLevelY += 1;
    if (tp.nZoomLevelY > MAX_ZOOM_Y) {
        tp.nZoomLevelY = MAX_ZOOM_Y;
        return z;
    }
    z.bChanged = true;
    // The table is not checked for null here, unlike in VScrollTrace.
    const double span = ySpan[tp.nZoomLevelY];
    if (mk.bShown) {
        const double h = tp.dViewYEnd - tp.dViewYStart;
        // The marker keeps its relative height in the window: value 10 in 0 to 40 is 0.25, so a
        // span of 20 gives 5 to 25. A window of no height puts the marker at the start.
        const double f = h != 0.0 ? (mk.dValue - tp.dViewYStart) / h : 0.0;
        tp.dViewYStart = mk.dValue - span * f;
        tp.dViewYEnd = tp.dViewYStart + span;
    } else {
        tp.dViewYStart = 0.0;
        tp.dViewYEnd = span;
    }
    bar.bEnabled = true;
    SetYBarRange(tp, bar);
    bar.nPos = 0;
    z.nThumb = mk.bShown ? 0 : tp.nViewOffsetY;
    tp.nViewOffsetY = 0;
    return z;
}

ZoomStep ZoomOutY(TraceParams& tp, ScrollBarState& bar, const double* ySpan,
                  const ActiveMarker& mk) {
    ZoomStep z;
    tp.nZoomLevelY -= 1;
    if (tp.nZoomLevelY < 0) {
        tp.nZoomLevelY = 0;
        return z;
    }
    z.bChanged = true;
    const double span = ySpan[tp.nZoomLevelY];
    if (mk.bShown) {
        // Zooming out takes the marker's fraction of the full range.
        const double h = tp.dFullYEnd - tp.dFullYStart;
        // For a full range of 0 to 40 and a span of 32, value 10 gives 2 to 34. A marker inside a
        // range that starts at 0 thus cannot push the window out of it.
        const double f = h != 0.0 ? (mk.dValue - tp.dFullYStart) / h : 0.0;
        tp.dViewYStart = mk.dValue - span * f;
        tp.dViewYEnd = tp.dViewYStart + span;
    } else {
        tp.dViewYStart = 0.0;
        tp.dViewYEnd = span;
    }
    SetYBarRange(tp, bar);
    bar.nPos = 0;
    const int L = tp.nZoomLevelY;
    if (L == 0) {
        z.nThumb = 0;
        z.bDisableBar = true;
    } else {
        z.nThumb = mk.bShown
                       ? 0
                       : static_cast<int>(static_cast<double>(tp.nViewOffsetY) * L / (L + 1) + 0.5);
    }
    tp.nViewOffsetY = 0;
    return z;
}

void Restore(TraceParams& tp, ScrollBarState& xBar, ScrollBarState& yBar, const double* ySpan) {
    tp.nZoomLevelX = 0;
    tp.nZoomLevelY = 0;
    tp.dViewXStart = 0.0;
    tp.dViewXEnd = tp.dFullXEnd;
    xBar.nMin = 0;
    xBar.nMax = static_cast<int>(tp.dFullXEnd - tp.dViewXEnd);
    tp.dViewYStart = 0.0;
    tp.dViewYEnd = ySpan[0];
    yBar.nMin = 0;
    yBar.nMax = static_cast<int>(tp.dFullYEnd - tp.dViewYEnd);
    xBar.nPos = 0;
    yBar.nPos = 0;
    tp.nViewFirstPoint = 0;
    // Level and record are already 0, so the shift is 0 and only the snaps act, with the full
    // span.
    HScrollTrace(tp, xBar, SB_THUMBTRACK, 0);
    xBar.bEnabled = false;
    tp.nViewOffsetY = 0;
    VScrollTrace(tp, yBar, SB_THUMBTRACK, 0, ySpan);
    yBar.bEnabled = false;
}

int ZoomBoxStartIndex(int a, int b, int x0, int W) {
    if (W == 0) return a;
    // Multiplying before dividing keeps the precision: a 100, b 500, x0 150 and W 600 give 200.
    // The product has to fit an int.
    return a + (b - a) * x0 / W;
}

ZoomStep ZoomBoxLevel(TraceParams& tp, ScrollBarState& bar) {
    ZoomStep z;
    tp.nZoomLevelX += 1;
    if (tp.nZoomLevelX > MAX_ZOOM_X) {
        tp.nZoomLevelX = MAX_ZOOM_X;
        return z;
    }
    z.bChanged = true;
    tp.dViewXStart = 0.0;
    tp.dViewXEnd = XSpan(tp);
    bar.bEnabled = true;
    bar.nMin = 0;
    bar.nMax = static_cast<int>(tp.dFullXEnd - tp.dViewXEnd);
    bar.nPos = 0;
    z.nThumb = tp.nViewFirstPoint;
    tp.nViewFirstPoint = 0;
    return z;
}

double ZoomStartMetres(int nIndex, double dGroupIndex, double dFileSamplingRate,
                       double dFullXStart) {
    const double den = dGroupIndex * dFileSamplingRate * 10.0;
    if (den == 0.0) return dFullXStart;
    return nIndex * 1498.96229229 / den + dFullXStart;
}

int ZoomBoxThumb(double dMetres, int bKmUnit) {
    // Only the value 1 means kilometres: 12345.6 gives 12 then, and 12345 for any other value.
    return bKmUnit == 1 ? static_cast<int>(dMetres / 1000.0) : static_cast<int>(dMetres);
}

}  // namespace zoomlogic
