#pragma once
// Drawing one wave as a chain of one-pixel lines through its samples.
//
// The plain way draws one line per sample (a line ends short of its second
// point). A trace of 65,535 samples on a plot of about 1,500 columns puts
// dozens of consecutive lines into each pixel column, and those lines
// together cover one unbroken vertical run of that column, so
// PlotWaveByColumn draws that run once instead, together with the pixels
// that the lines crossing from one column to the next leave on it. The
// pixels are the same (the plot tests compare the two on dense random
// waves):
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
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/draw/drawcontext.h"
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
// the scan from waiting on each comparison. The plain form of Extremes.
inline bool ExtremesPlain(const double* v, int count, double& vMin, double& vMax) {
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

// The same scan two lanes per instruction: the processor's min and max keep
// their first operand only when it compares less (greater), as the plain
// form does, and its four lanes are the plain form's four, so both give the
// same result (the plot tests compare them).
#if defined(__SSE2__)
inline bool ExtremesSse2(const double* v, int count, double& vMin, double& vMax) {
    __m128d mnA = _mm_set1_pd(v[0]), mnB = mnA, mxA = mnA, mxB = mnA;
    __m128d nan = _mm_setzero_pd();
    int k = 0;
    for (; k + 4 <= count; k += 4) {
        const __m128d a = _mm_loadu_pd(v + k), b = _mm_loadu_pd(v + k + 2);
        nan = _mm_or_pd(nan, _mm_or_pd(_mm_cmpunord_pd(a, a), _mm_cmpunord_pd(b, b)));
        mnA = _mm_min_pd(a, mnA);
        mnB = _mm_min_pd(b, mnB);
        mxA = _mm_max_pd(a, mxA);
        mxB = _mm_max_pd(b, mxB);
    }
    alignas(16) double mn[4], mx[4];
    _mm_store_pd(mn, mnA);
    _mm_store_pd(mn + 2, mnB);
    _mm_store_pd(mx, mxA);
    _mm_store_pd(mx + 2, mxB);
    bool anyNan = _mm_movemask_pd(nan) != 0;
    for (; k < count; ++k) {
        const double x = v[k];
        anyNan |= x != x;
        mn[0] = x < mn[0] ? x : mn[0];
        mx[0] = x > mx[0] ? x : mx[0];
    }
    vMin = std::min(std::min(mn[0], mn[1]), std::min(mn[2], mn[3]));
    vMax = std::max(std::max(mx[0], mx[1]), std::max(mx[2], mx[3]));
    return !anyNan;
}
#endif

inline bool Extremes(const double* v, int count, double& vMin, double& vMax) {
#if defined(__SSE2__)
    return ExtremesSse2(v, count, vMin, vMax);
#else
    return ExtremesPlain(v, count, vMin, vMax);
#endif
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

// One pixel column of a wave: its x and the last sample that falls on it
// (the first is the one after the previous column's last).
struct WaveColumn {
    int x;
    int last;
};

// The columns of a wave of n samples over width pixels from L. They depend
// on the sample count alone, so a picture of many waves of one length works
// them out once.
inline void ColumnsOf(int L, double width, int n, std::vector<WaveColumn>& out) {
    out.clear();
    for (int i = 0; i < n;) {
        const int j = LastIndexInColumn(L, width, n, i);
        out.push_back({IndexToX(L, width, n, i), j});
        i = j + 1;
    }
}

// Draws the wave with columns from ColumnsOf(L, width, n). Each column's
// pixels are one unbroken run of rows, drawn as one vertical line:
// - the rows from its lowest to its highest sample (see above);
// - the pixels that the lines crossing to the neighbouring columns leave on
//   it. A line from (x, r0) to (x + 1, r1) steps along its rows (along x
//   when the rows differ by at most one): its first (|r1 - r0| + 1) / 2
//   steps, at least one, stay on x, the rest (up to r1, left out) fall on
//   x + 1. The part on x starts at the column's last sample, the part on
//   x + 1 ends next to that column's first sample, so both join its run.
// Crossings of more than one column are drawn as lines; any part that
// would not join is drawn on its own.
template <typename RowOf>
void PlotWaveByColumn(platform::CDC& dc, const double* data, int n,
                      const std::vector<WaveColumn>& columns, RowOf rowOf) {
    if (n <= 0 || columns.empty()) return;
    auto run = [&](int x, int top, int bottom) {
        dc.MoveTo(x, top);
        dc.LineTo(x, bottom + 1);
    };
    // Rows a crossing left on the next column; none when top > bottom.
    int carriedTop = 0, carriedBottom = -1;
    int i = 0;
    const size_t count = columns.size();
    for (size_t c = 0; c < count; ++c) {
        const int cx = columns[c].x;
        const int j = columns[c].last;
        const int last = rowOf(data[j]);
        int top = 0, bottom = -1;  // the column's own rows
        int nextTop = 0, nextBottom = -1;
        if (c + 1 < count) {
            if (j > i) {
                double vMin, vMax;
                if (Extremes(data + i, j - i + 1, vMin, vMax)) {
                    const int a = rowOf(vMin), b = rowOf(vMax);
                    top = std::min(a, b);
                    bottom = std::max(a, b);
                } else {
                    top = bottom = rowOf(data[i]);
                    for (int k = i + 1; k <= j; ++k) {
                        const int r = rowOf(data[k]);
                        top = std::min(top, r);
                        bottom = std::max(bottom, r);
                    }
                }
            }
            const int nx = columns[c + 1].x;
            const int next = rowOf(data[j + 1]);
            if (nx == cx + 1) {
                const int steps = next > last ? next - last : last - next;
                const int s = next < last ? -1 : 1;
                const int here = std::max(1, (steps + 1) / 2);
                const int end = last + s * (here - 1);
                if (top > bottom) {
                    top = std::min(last, end);
                    bottom = std::max(last, end);
                } else {
                    top = std::min(top, std::min(last, end));
                    bottom = std::max(bottom, std::max(last, end));
                }
                if (steps > here) {
                    const int a = last + s * here, b = next - s;
                    nextTop = std::min(a, b);
                    nextBottom = std::max(a, b);
                }
            } else {
                dc.MoveTo(cx, last);
                dc.LineTo(nx, next);
            }
        } else {
            // The wave's last column: its final point is drawn only if an
            // earlier line of the column covers it.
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
                top = lo;
                bottom = hi;
                if (!lastCovered) {
                    if (prev == lo)
                        ++top;
                    else
                        --bottom;
                }
            }
        }
        if (carriedTop <= carriedBottom) {
            if (top > bottom) {
                top = carriedTop;
                bottom = carriedBottom;
            } else if (carriedTop <= bottom + 1 && carriedBottom >= top - 1) {
                top = std::min(top, carriedTop);
                bottom = std::max(bottom, carriedBottom);
            } else {
                run(cx, carriedTop, carriedBottom);
            }
        }
        if (top <= bottom) run(cx, top, bottom);
        carriedTop = nextTop;
        carriedBottom = nextBottom;
        i = j + 1;
        if (c + 1 == count) dc.MoveTo(cx, last);
    }
}

template <typename RowOf>
void PlotWaveByColumn(platform::CDC& dc, const double* data, int n, int L, double width,
                      RowOf rowOf) {
    std::vector<WaveColumn> columns;
    ColumnsOf(L, width, n, columns);
    PlotWaveByColumn(dc, data, n, columns, rowOf);
}

}  // namespace plot
