/*
 * Works out the plot rectangle and turns numbers into short texts, keeping no state between calls.
 * NumberText chooses between FormatValue and a plain integer, and FitField cuts a finished text to
 * its field length.
 */
#include "plot/coordmap.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace plot {

// W equals R - L and H equals B - T; margins larger than the rectangle make them negative.
PlotArea PlotAreaOf(const platform::CRect& rc, int nMarginLeft, int nMarginTop, int nMarginRight,
                    int nMarginBottom) {
    PlotArea a;
    a.L = rc.left + nMarginLeft;
    a.T = rc.top + nMarginTop;
    a.R = rc.right - nMarginRight;
    a.B = rc.bottom - nMarginBottom;
    a.W = rc.right - rc.left - nMarginLeft - nMarginRight;
    a.H = rc.bottom - rc.top - nMarginTop - nMarginBottom;
    return a;
}

std::string FormatValue(const std::string& strFormat, double v) {
    // The format is always one the engine built ("%.Nf", N at most 99).
    char small[128];
    const int len = std::snprintf(small, sizeof small, strFormat.c_str(), v);
    if (len < 0) return {};
    // A length of exactly 128 leaves no room for the terminating zero, so from there on the text
    // is written again into a buffer of the size just measured.
    if (static_cast<size_t>(len) < sizeof small)
        return std::string(small, static_cast<size_t>(len));
    std::vector<char> big(static_cast<size_t>(len) + 1);
    std::snprintf(big.data(), big.size(), strFormat.c_str(), v);
    return std::string(big.data(), static_cast<size_t>(len));
}

std::string NumberText(const std::string& strFormat, double v) {
    const double whole = std::trunc(v);
    if (std::fabs(v) > std::fabs(whole)) return FormatValue(strFormat, v);
    if (std::fabs(whole) < 9.0e18) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(whole));
        return buf;
    }
    return FormatValue("%.0f", whole);  // beyond a 64-bit integer, and inf/nan
}

std::string FitField(const std::string& strText, size_t nChars) {
    size_t chars = 0;
    for (size_t i = 0; i < strText.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(strText[i]);
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        // The cut falls before the lead byte of the first character too many: "µV" cut to 1 keeps
        // both bytes of "µ".
        if (chars == nChars) return strText.substr(0, i);
        ++chars;
    }
    return strText;
}

}  // namespace plot
