#pragma once
// The pixels of a one-pixel line, as the drawing context rasterises it into
// memory: Bresenham steps along the longer axis from the first point up to,
// not including, the second; a step that falls exactly half-way between two
// pixels of the shorter axis takes the one further along the line. The dotted
// style counts three pixels on and three off along the longer axis from the
// first point; the other styles count their own patterns the same way. Only
// pixels inside [0, width) x [0, height) are visited, and
// clipping never shifts the pattern or the pixels of the visible part, so a
// line far outside the picture costs no more than one across it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace platform::lines {

inline bool DotIsOn(std::int64_t step) {
    return (step % 6) < 3;
}

// Whether step k of a one-pixel line of a pen style (the values of PenStyle)
// is drawn: dash 18 on 6 off, dot 3 on 3 off, dash-dot 9-6-3-6,
// dash-dot-dot 9-3-3-3-3-3; any other style is solid.
inline bool StyleIsOn(int style, std::int64_t k) {
    const std::int64_t m = k % 24;
    switch (style) {
        case 1:
            return m < 18;
        case 2:
            return DotIsOn(k);
        case 3:
            return m < 9 || (m >= 15 && m < 18);
        case 4:
            return m < 9 || (m >= 12 && m < 15) || (m >= 18 && m < 21);
        default:
            return true;
    }
}

template <typename IsOn, typename Plot>
void ForEachPixelStyled(int x0, int y0, int x1, int y1, int width, int height, IsOn isOn,
                        Plot plot);

template <typename Plot>
void ForEachPixel(int x0, int y0, int x1, int y1, int width, int height, bool dotted, Plot plot) {
    if (dotted)
        ForEachPixelStyled(x0, y0, x1, y1, width, height, DotIsOn, plot);
    else
        ForEachPixelStyled(
            x0, y0, x1, y1, width, height, [](std::int64_t) { return true; }, plot);
}

template <typename IsOn, typename Plot>
void ForEachPixelStyled(int x0, int y0, int x1, int y1, int width, int height, IsOn isOn,
                        Plot plot) {
    const std::int64_t dx = std::int64_t(x1) - x0;
    const std::int64_t dy = std::int64_t(y1) - y0;
    const std::int64_t adx = std::llabs(dx);
    const std::int64_t ady = std::llabs(dy);
    if (adx == 0 && ady == 0) return;
    if (width <= 0 || height <= 0) return;

    const bool xMajor = adx >= ady;
    const std::int64_t major = xMajor ? adx : ady;
    const std::int64_t minor = xMajor ? ady : adx;
    const int sMaj = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int sMin = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const std::int64_t maj0 = xMajor ? x0 : y0;
    const std::int64_t min0 = xMajor ? y0 : x0;
    const std::int64_t majSize = xMajor ? width : height;
    const std::int64_t minSize = xMajor ? height : width;

    // Steps k = 0 .. major-1 whose major coordinate lies inside the picture.
    std::int64_t kFirst = 0;
    std::int64_t kLast = major - 1;
    if (sMaj > 0) {
        kFirst = std::max(kFirst, -maj0);
        kLast = std::min(kLast, majSize - 1 - maj0);
    } else {
        kFirst = std::max(kFirst, maj0 - (majSize - 1));
        kLast = std::min(kLast, maj0);
    }
    if (kFirst > kLast) return;

    // Minor offset of step k: floor((2 k minor + major) / (2 major)), kept as
    // quotient and remainder and advanced by 2 minor per step.
    // An unclipped start (nearly every line) needs no wide division.
    const std::int64_t den = 2 * major;
    std::int64_t off = 0;
    std::int64_t rem = major;
    if (kFirst > 0) {
        const __int128 num0 = static_cast<__int128>(2) * kFirst * minor + major;
        off = static_cast<std::int64_t>(num0 / den);
        rem = static_cast<std::int64_t>(num0 % den);
    }
    for (std::int64_t k = kFirst; k <= kLast; ++k) {
        const std::int64_t m = min0 + sMin * off;
        if (m >= 0 && m < minSize && isOn(k)) {
            const int a = static_cast<int>(maj0 + sMaj * k);
            const int b = static_cast<int>(m);
            if (xMajor)
                plot(a, b);
            else
                plot(b, a);
        }
        rem += 2 * minor;
        if (rem >= den) {
            rem -= den;
            ++off;
        }
    }
}

}  // namespace platform::lines
