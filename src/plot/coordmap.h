#pragma once
// The chart engine's arithmetic as plain functions: conversions from real
// numbers to pixels (truncation toward zero), the plot area inside the
// drawing rectangle, the three coordinate maps, and the texts of numbers.
// No drawing happens here, so every rule is testable as numbers.
#include <string>

#include "platform/draw/drawcontext.h"

namespace plot {

// Truncation toward zero, as a real number converts to an integer. Values
// beyond +-2^29 (far outside any picture) are held there and NaN becomes 0,
// so a degenerate range never produces an undefined conversion.
inline int TruncToInt(double v) {
    constexpr double kLimit = 536870912.0;  // 2^29
    if (v != v) return 0;                   // NaN
    if (v >= kLimit) return static_cast<int>(kLimit);
    if (v <= -kLimit) return -static_cast<int>(kLimit);
    return static_cast<int>(v);
}

// The plot area: the drawing rectangle less the four margins.
struct PlotArea {
    int L = 0;  // left
    int T = 0;  // top
    int R = 0;  // right
    int B = 0;  // bottom
    int W = 0;  // width
    int H = 0;  // height
};
PlotArea PlotAreaOf(const platform::CRect& rc, int nMarginLeft, int nMarginTop, int nMarginRight,
                    int nMarginBottom);

// Column of sample i of n spread over width pixels from L:
// L + trunc(i x width / (n - 1) + 0.5). A wave of one sample sits on L.
inline int IndexToX(int L, double width, int n, int i) {
    if (n <= 1) return L;
    return L + TruncToInt(i * width / (n - 1) + 0.5);
}
// Column of an X value in the visible range x0..x1 (not limited to the plot).
inline int ValueToX(const PlotArea& a, double x, double x0, double x1) {
    return a.L + TruncToInt((x - x0) * a.W / (x1 - x0));
}
// Row of a Y value in the range yMin..yMax, limited to the drawing rectangle
// from one pixel below its top to two pixels above its bottom.
inline int ValueToY(const PlotArea& a, const platform::CRect& rc, double y, double yMin,
                    double yMax) {
    int row = a.B - TruncToInt((y - yMin) * a.H / (yMax - yMin)) - 1;
    if (row < rc.top + 1) row = rc.top + 1;
    if (row > rc.bottom - 2) row = rc.bottom - 2;
    return row;
}

// A number written with a printf format of the "%.Nf" kind (C locale).
std::string FormatValue(const std::string& strFormat, double v);
// The engine's number rule: a value with a fractional part is written with
// the format, any other as the decimal integer (12.0 -> "12", -3.0 -> "-3").
std::string NumberText(const std::string& strFormat, double v);
// The text cut to at most nChars characters (whole UTF-8 characters), as a
// fixed field of nChars + 1 wide characters holds it.
std::string FitField(const std::string& strText, size_t nChars);

}  // namespace plot
