#pragma once
// Pages of the printing library drawn into a white image page of a set
// resolution, and pixel helpers for reading them back.
#include <QImage>
#include <climits>
#include <memory>
#include <set>
#include <vector>

#include "platform/draw/drawcontext.h"
#include "platform/draw/drawcontext_qt.h"
#include "platform/print/printsettings.h"
#include "report/page.h"

namespace reporttest {

using platform::COLORREF;
using platform::RGB;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGray = RGB(128, 128, 128);
constexpr COLORREF kLtGray = RGB(192, 192, 192);
constexpr COLORREF kDkGray = RGB(64, 64, 64);

// A CPage on a white image page of widthIn x heightIn inches at dpi, with
// the application's printer settings in the given orientation.
struct ReportPage {
    platform::CBitmap bitmap;
    platform::CDC dc;
    std::unique_ptr<report::CPage> page;

    ReportPage(double widthIn, double heightIn, int dpi,
               int orientation = platform::DMORIENT_PORTRAIT) {
        platform::SetTestDefaultPrinter(platform::TestPrinter::None);
        platform::DEVMODE dm = platform::GetAppPrinterSettings();
        dm.dmOrientation = orientation;
        platform::SetAppPrinterSettings(dm);
        const int w = static_cast<int>(widthIn * dpi), h = static_cast<int>(heightIn * dpi);
        bitmap.CreateCompatibleBitmap(nullptr, w, h);
        dc = platform::ImagePageDC(bitmap, dpi);
        dc.FillSolidRect({0, 0, w, h}, kWhite);
        page = std::make_unique<report::CPage>(0, 0, w, h, &dc, platform::MM_TEXT);
    }
    report::CPage& operator*() { return *page; }
    report::CPage* operator->() { return page.get(); }
    QImage Image() const { return platform::BitmapToImage(bitmap); }
};

inline COLORREF Pixel(const QImage& img, int x, int y) {
    return platform::FromQRgb(img.pixel(x, y));
}

inline bool Dark(QRgb p) {
    return qGray(p) < 100;
}

// The bounding box of the dark pixels within a rectangle (null when none).
inline QRect DarkBox(const QImage& img, QRect within = {}) {
    within = within.isNull() ? img.rect() : within.intersected(img.rect());
    int l = INT_MAX, t = INT_MAX, r = -1, b = -1;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = within.left(); x <= within.right(); ++x)
            if (Dark(line[x])) {
                l = std::min(l, x), r = std::max(r, x);
                t = std::min(t, y), b = std::max(b, y);
            }
    }
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

// The colours found within a rectangle.
inline std::set<COLORREF> Colours(const QImage& img, const QRect& within) {
    std::set<COLORREF> out;
    const QRect r = within.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) out.insert(Pixel(img, x, y));
    return out;
}

// On/off runs of dark pixels along row y from x0 to x1 (the first is on).
inline std::vector<int> Runs(const QImage& img, int y, int x0, int x1) {
    std::vector<int> runs;
    bool on = true;
    int n = 0;
    for (int x = x0; x < x1; ++x) {
        if (Dark(img.pixel(x, y)) == on) {
            ++n;
        } else {
            runs.push_back(n);
            on = !on;
            n = 1;
        }
    }
    runs.push_back(n);
    return runs;
}

}  // namespace reporttest
