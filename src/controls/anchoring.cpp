// How anchored controls follow their window's size.
#include "controls/anchoring.h"

#include <algorithm>

namespace controls {

// Computes new rectangles from size changes without touching a window. ApplyLayoutEntry scales the
// change by the row's percentage, then picks edges: a move shifts both edges of an axis, growth
// only the far one, so 10 pixels at 50 % move or widen by 5. AnchorDelta yields the deltas that
// ApplyAnchorFlags takes whole.
Rect ApplyLayoutEntry(const SLayoutEntry& row, int dx, int dy, Rect rect) {
    const int sx = ShareOf(dx, row.nPercent);
    const int sy = ShareOf(dy, row.nPercent);
    const bool moveX = row.nKind == kLayoutMoveRight || row.nKind == kLayoutMoveRightDown;
    const bool moveY = row.nKind == kLayoutMoveDown || row.nKind == kLayoutMoveRightDown;
    const bool growX = row.nKind == kLayoutWiden || row.nKind == kLayoutWidenHeighten;
    const bool growY = row.nKind == kLayoutHeighten || row.nKind == kLayoutWidenHeighten;
    if (moveX) rect.left += sx;
    if (moveX || growX) rect.right += sx;
    if (moveY) rect.top += sy;
    if (moveY || growY) rect.bottom += sy;
    return rect;
}

Rect KeepMinimumSize(Rect dragged, int minWidth, int minHeight) {
    if (dragged.Width() <= minWidth) dragged.right = dragged.left + minWidth;
    if (dragged.Height() <= minHeight) dragged.bottom = dragged.top + minHeight;
    return dragged;
}

int AnchorDelta(int now, int last, int initial, bool negativeMoves) {
    if (negativeMoves) return now - last;
    // Raising both sizes to the initial one cancels change below it: with initial 100, going from
    // 90 to 120 gives 20.
    return std::max(now, initial) - std::max(last, initial);
}

Rect ApplyAnchorFlags(std::uint32_t flags, int dW, int dH, Rect rect) {
    // Flags on one axis add up: moving and resizing by 10 shifts the top by 10 and the bottom by
    // 20.
    if (flags & CP_RESIZE_VERTICAL) rect.bottom += dH;
    if (flags & CP_RESIZE_HORIZONTAL) rect.right += dW;
    if (flags & CP_MOVE_VERTICAL) {
        rect.top += dH;
        rect.bottom += dH;
    }
    if (flags & CP_MOVE_HORIZONTAL) {
        rect.left += dW;
        rect.right += dW;
    }
    return rect;
}

}  // namespace controls
