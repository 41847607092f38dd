#pragma once
// Bitmap files printed into a page's rectangle: the item's rectangle is the
// destination and its text the file's name; the whole bitmap is stretched
// into it. The file is read by the platform's checked reader, so a file
// that does not hold what its headers say draws nothing.
#include "report/printitem.h"

namespace report {

// Reads, draws and frees the bitmap: 1 when it was read and drawn, 0 when
// it cannot be read (nothing drawn). The item's right and bottom become the
// width and height drawn.
int PrintDibFile(PrintItem& item);
// Draws at the item's top-left corner at the bitmap's own size, reading the
// file only when no bitmap is loaded and keeping it loaded for the next call.
int PrintDibFileKeep(PrintItem& item);
// Loads the item's file as the current bitmap (freeing the last): 1 or 0.
int OpenDibFile(const PrintItem& item);
void FreeDib();
// Draws the current bitmap stretched into the rectangle; nothing when none
// is loaded.
void DrawDib(PrintItem& item, int x, int y, int nWidth, int nHeight);

}  // namespace report
