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
//   drawn. Only the wave's last column can leave pk out.
// The reduction needs every line of a wave in one colour and one pixel wide;
// wider pens are drawn the plain way.
#include <algorithm>

#include "platform/drawcontext.h"

namespace plot {

// mapX(i) is the column of sample i, mapY(i) its row.
template <typename MapX, typename MapY>
void PlotWavePerSample(platform::CDC& dc, int n, MapX mapX, MapY mapY) {
    if (n <= 0) return;
    dc.MoveTo(mapX(0), mapY(0));
    for (int i = 0; i < n; ++i) dc.LineTo(mapX(i), mapY(i));
}

template <typename MapX, typename MapY>
void PlotWaveByColumn(platform::CDC& dc, int n, MapX mapX, MapY mapY) {
    if (n <= 0) return;
    int i = 0;
    int cx = mapX(0);
    int cy = mapY(0);
    for (;;) {
        // The run of samples i..j that fall into column cx.
        int lo = cy, hi = cy, last = cy;
        bool lastCovered = false;
        int j = i;
        int nx = 0, ny = 0;
        bool crosses = false;
        while (j + 1 < n) {
            nx = mapX(j + 1);
            ny = mapY(j + 1);
            if (nx != cx) {
                crosses = true;
                break;
            }
            if (ny != last) {
                lastCovered = ny >= lo && ny <= hi;
                lo = std::min(lo, ny);
                hi = std::max(hi, ny);
                last = ny;
            }
            ++j;
        }
        if (crosses) {
            if (j > i) {
                dc.MoveTo(cx, lo);
                dc.LineTo(cx, hi + 1);
            }
            dc.MoveTo(cx, last);
            dc.LineTo(nx, ny);
            i = j + 1;
            cx = nx;
            cy = ny;
            continue;
        }
        // The wave's last column: its final point is drawn only if covered.
        if (j > i) {
            int a = lo, b = hi;
            if (!lastCovered) {
                if (last == lo)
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
