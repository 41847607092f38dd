#pragma once
// The drawing context's meeting points with Qt, for the platform layer
// (printing, windows) and for tests: a context over a painter that someone
// else owns, and the pixels of bitmaps and window surfaces as images.
#include <QFont>
#include <QImage>

#include "platform/draw/drawcontext.h"

class QPainter;
class QPagedPaintDevice;

namespace platform {

// A context that draws with painter (a printer page, a widget's paint event).
// The painter must outlive the context.
CDC PainterDC(QPainter* painter);
// A printing context on a page of a printer or a PDF writer: painter draws on
// printer, whose orientation ResetDC changes from the next page on. Both must
// outlive it.
CDC PrinterPageDC(QPainter* painter, QPagedPaintDevice* printer);

// A copy of a bitmap's pixels (RGB32); a null image for an empty bitmap.
QImage BitmapToImage(const CBitmap& bitmap);
// A bitmap holding a copy of image's pixels.
CBitmap BitmapFromImage(const QImage& image);
// The bitmap selected into a memory context (empty when none is).
CBitmap SelectedBitmap(const CDC& dc);

// A copy of what the program has drawn into a window (a null image before
// anything was drawn into it).
QImage WindowSurfaceImage(HWND hWnd);

// The Qt font a logical font draws with (a positive height is the cell
// height, a negative one the character height, in pixels).
QFont QFontOf(const CFont& font);

// Qt colours for platform colours.
inline QRgb ToQRgb(COLORREF cr) {
    return qRgb(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}
inline COLORREF FromQRgb(QRgb rgb) {
    return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

}  // namespace platform
