/*
 * Keeps one bitmap loaded for the whole program and stretches it onto an item's device context.
 * One path reads, draws and frees in a single call; the other leaves the bitmap loaded so that
 * repeated calls skip the file. Both share the same slot.
 */
#include "report/bitmapfile.h"

#include <optional>

#include "platform/draw/dib.h"

namespace report {

namespace {

// The current bitmap, one per program (printing runs on the GUI thread).
std::optional<platform::Dib>& CurrentDib() {
    static std::optional<platform::Dib> dib;
    return dib;
}

}  // namespace

void FreeDib() {
    CurrentDib().reset();
}

int OpenDibFile(const PrintItem& item) {
    // Freed before the read, so two bitmaps are not held at once.
    FreeDib();
    CurrentDib() = platform::ReadDibFile(item.strText);
    return CurrentDib() ? 1 : 0;
}

void DrawDib(PrintItem& item, int x, int y, int nWidth, int nHeight) {
    const std::optional<platform::Dib>& dib = CurrentDib();
    if (!dib || !item.pDC) return;
    item.pDC->StretchDIBits(x, y, nWidth, nHeight, 0, 0, dib->Width(), dib->Height(), *dib,
                            platform::SRCCOPY);
}

int PrintDibFile(PrintItem& item) {
    if (!OpenDibFile(item)) return 0;
    const int x = item.nLeft, y = item.nTop;
    const int w = item.nRight - x, h = item.nBottom - y;
    item.nRight = w;
    item.nBottom = h;
    DrawDib(item, x, y, w, h);
    FreeDib();
    return 1;
}

int PrintDibFileKeep(PrintItem& item) {
    // A loaded bitmap is drawn whatever file the item names; call FreeDib or OpenDibFile first to
    // switch files.
    if (!CurrentDib() && !OpenDibFile(item)) return 0;
    DrawDib(item, item.nLeft, item.nTop, CurrentDib()->Width(), CurrentDib()->Height());
    return 1;
}

}  // namespace report
