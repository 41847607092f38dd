#pragma once
// Drawing one wave as a chain of one-pixel lines through its samples.
//
// The plain way draws one line per sample (a line ends short of its second
// point). A trace of 65,535 samples on a plot of about 1,500 columns puts
// dozens of consecutive lines into each pixel column, and those lines
// together cover one unbroken vertical run of that column, so
// PlotWaveByColumn draws that run once instead, and every line that crosses
// from one column to the next exactly as the plain way does. The pixels are
// the same (the plot tests compare the two on dense random waves):
// - Inside a column, the lines from the column's first point p0 to its last
//   point pk each cover the rows from their first point up to, not
//   including, their second. Their union is every row between the lowest and
//   highest point, except pk itself when no line covers it: pk is covered
//   when it lies within the rows reached before it, else it is the one new
//   extreme that only its own (excluded) end point reached.
// - pk is the first point of the line that crosses into the next column, so
//   in every column but the last the whole run from lowest to highest row is
//   drawn. Only the wave's last column can leave pk out; it is followed
//   point by point.
// - The row of a value falls (or rises) with the value, so the run's lowest
//   and highest rows are the rows of its largest and smallest values: a
//   column costs a scan for its extremes and four row conversions, not one
//   conversion per sample. A run holding a NaN is converted point by point.
// - Columns come from the sample index and rise with it, so the last sample
//   of a column is found from an estimate checked against the exact rule.
// The reduction needs every line of a wave in one colour and one pixel wide;
// wider pens are drawn the plain way.
#include <algorithm>
#include <cmath>

#include "platform/drawcontext.h"
#include "plot/coordmap.h"

namespace plot {

// Sample i of n sits on column IndexToX(L, width, n, i); rowOf(v) is the row
// of value v, monotonic in v.
template <typename RowOf>
void PlotWavePerSample(platform::CDC& dc, const double* data, int n, int L, double width,
                       RowOf rowOf) {
    if (n <= 0) return;
    dc.MoveTo(IndexToX(L, width, n, 0), rowOf(data[0]));
    for (int i = 0; i < n; ++i) dc.LineTo(IndexToX(L, width, n, i), rowOf(data[i]));
}

// The smallest and largest of count values; false when one of them is NaN
// (their rows then have to be taken one by one). Four independent lanes keep
// the scan from waiting on each comparison.
inline bool Extremes(const double* v, int count, double& vMin, double& vMax) {
    double mn[4] = {v[0], v[0], v[0], v[0]};
    double mx[4] = {v[0], v[0], v[0], v[0]};
    bool nan = false;
    int k = 0;
    for (; k + 4 <= count; k += 4)
        for (int l = 0; l < 4; ++l) {
            const double x = v[k + l];
            nan |= x != x;
            mn[l] = x < mn[l] ? x : mn[l];
            mx[l] = x > mx[l] ? x : mx[l];
        }
    for (; k < count; ++k) {
        const double x = v[k];
        nan |= x != x;
        mn[0] = x < mn[0] ? x : mn[0];
        mx[0] = x > mx[0] ? x : mx[0];
    }
    vMin = std::min(std::min(mn[0], mn[1]), std::min(mn[2], mn[3]));
    vMax = std::max(std::max(mx[0], mx[1]), std::max(mx[2], mx[3]));
    return !nan;
}

// The last index j >= i whose column is still IndexToX(L, width, n, i).
inline int LastIndexInColumn(int L, double width, int n, int i) {
    const int col = IndexToX(L, width, n, i);
    if (!(width > 0) || n <= 1) {
        int j = i;
        while (j + 1 < n && IndexToX(L, width, n, j + 1) == col) ++j;
        return j;
    }
    // Columns rise with the index; start from the estimate and step to the
    // exact boundary.
    const double estimate = std::floor((col - L + 0.5) * (n - 1) / width);
    int j = estimate < i ? i : estimate > n - 1 ? n - 1 : static_cast<int>(estimate);
    while (j > i && IndexToX(L, width, n, j) != col) --j;
    while (j + 1 < n && IndexToX(L, width, n, j + 1) == col) ++j;
    return j;
}

template <typename RowOf>
void PlotWaveByColumn(platform::CDC& dc, const double* data, int n, int L, double width,
                      RowOf rowOf) {
    if (n <= 0) return;
    int i = 0;
    int cx = IndexToX(L, width, n, 0);
    for (;;) {
        const int j = LastIndexInColumn(L, width, n, i);
        const int last = rowOf(data[j]);
        if (j + 1 < n) {
            if (j > i) {
                double vMin, vMax;
                int lo, hi;
                if (Extremes(data + i, j - i + 1, vMin, vMax)) {
                    const int a = rowOf(vMin), b = rowOf(vMax);
                    lo = std::min(a, b);
                    hi = std::max(a, b);
                } else {
                    lo = hi = rowOf(data[i]);
                    for (int k = i + 1; k <= j; ++k) {
                        const int r = rowOf(data[k]);
                        lo = std::min(lo, r);
                        hi = std::max(hi, r);
                    }
                }
                dc.MoveTo(cx, lo);
                dc.LineTo(cx, hi + 1);
            }
            const int nx = IndexToX(L, width, n, j + 1);
            dc.MoveTo(cx, last);
            dc.LineTo(nx, rowOf(data[j + 1]));
            i = j + 1;
            cx = nx;
            continue;
        }
        // The wave's last column: its final point is drawn only if an earlier
        // line of the column covers it.
        int lo = rowOf(data[i]), hi = lo, prev = lo;
        bool lastCovered = false;
        for (int k = i + 1; k <= j; ++k) {
            const int r = rowOf(data[k]);
            if (r == prev) continue;
            lastCovered = r >= lo && r <= hi;
            lo = std::min(lo, r);
            hi = std::max(hi, r);
            prev = r;
        }
        if (j > i) {
            int a = lo, b = hi;
            if (!lastCovered) {
                if (prev == lo)
                    ++a;
                else
                    --b;
            }
            if (a <= b) {
                dc.MoveTo(cx, a);
                dc.LineTo(cx, b + 1);
            }
        }
        dc.MoveTo(cx, last);
        return;
    }
}

}  // namespace plot
