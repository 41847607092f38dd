#pragma once
// Shared set-up of the plot tests: an engine on a 400 x 300 rectangle
// (plot area (60, 15)-(375, 270), 315 x 255 pixels) drawn into a memory
// bitmap, and small pixel helpers.
#include <QImage>
#include <string>
#include <vector>

#include "platform/draw/drawcontext.h"
#include "platform/draw/drawcontext_qt.h"
#include "plot/devgdi.h"

namespace plottest {

using platform::COLORREF;
using platform::RGB;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGrid = RGB(0, 128, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kText = RGB(40, 40, 40);

constexpr int kWidth = 400;
constexpr int kHeight = 300;
// Plot area of the 400 x 300 rectangle with the default margins.
constexpr int L = 60, T = 15, R = 375, B = 270, W = 315, H = 255;

// A memory context with a bitmap of its own.
struct Canvas {
    platform::CDC dc;
    platform::CBitmap bitmap;
    Canvas(int w, int h) {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, w, h);
        dc.SelectObject(bitmap);
    }
    QImage Image() const { return platform::BitmapToImage(bitmap); }
};

// White ground, grid kGrid, text kText, wave 0 black, markers kBlue.
inline void InitEngine(CDevGDI& g, int w = kWidth, int h = kHeight) {
    g.Init(platform::CRect{0, 0, w, h}, nullptr, kWhite, kGrid, 1, 1, kBlack, 1, kText, kBlue, 0);
}

// Draw into a fresh memory picture of the engine's rectangle.
inline QImage Render(CDevGDI& g, const WaveSet& waves = {}) {
    const platform::CRect& rc = g.GetClientRect();
    Canvas canvas(rc.right, rc.bottom);
    g.m_hDC = &canvas.dc;
    g.Draw(waves);
    g.m_hDC = nullptr;
    return canvas.Image();
}

inline COLORREF Pixel(const QImage& img, int x, int y) {
    return platform::FromQRgb(img.pixel(x, y));
}

// Rows y in [y0, y1] where pixel (x, y) has colour cr.
inline std::vector<int> RowsOf(const QImage& img, int x, int y0, int y1, COLORREF cr) {
    std::vector<int> rows;
    for (int y = y0; y <= y1; ++y)
        if (Pixel(img, x, y) == cr) rows.push_back(y);
    return rows;
}

// Columns x in [x0, x1] where pixel (x, y) has colour cr.
inline std::vector<int> ColumnsOf(const QImage& img, int y, int x0, int x1, COLORREF cr) {
    std::vector<int> cols;
    for (int x = x0; x <= x1; ++x)
        if (Pixel(img, x, y) == cr) cols.push_back(x);
    return cols;
}

// The bounding box of the pixels of colour cr, as (left, top, right, bottom)
// with right and bottom inclusive; left > right when there is none.
inline platform::CRect BoxOf(const QImage& img, COLORREF cr) {
    platform::CRect box{img.width(), img.height(), -1, -1};
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (Pixel(img, x, y) == cr) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

}  // namespace plottest
