#pragma once
// Arithmetic of the two ways controls follow their window's size: the anchor
// table of the resizable dialog base (a share of each size change, per row)
// and the anchor flags of CControlPos (the whole change, clamped at the
// window's initial size). Free of any window.
#include <cstdint>

#include "platform/core/geometry.h"

// One row of a resizable dialog's anchor table.
struct SLayoutEntry {
    std::int32_t nCtrlId;   // child control
    std::int32_t nKind;     // 0..5, see ApplyLayoutEntry
    std::int32_t nPercent;  // share of the size change, 0..100; other values skip the row
};

namespace controls {

// Rectangles in pixels, right and bottom exclusive.
using Rect = platform::Rect;

// Anchor kinds of SLayoutEntry::nKind.
constexpr int kLayoutMoveRight = 0;
constexpr int kLayoutMoveDown = 1;
constexpr int kLayoutMoveRightDown = 2;
constexpr int kLayoutWiden = 3;
constexpr int kLayoutHeighten = 4;
constexpr int kLayoutWidenHeighten = 5;

// delta * percent / 100, truncated toward zero (so -3 at 50 % is -1).
constexpr int ShareOf(int delta, int percent) {
    return static_cast<int>(static_cast<long long>(delta) * percent / 100);
}

// Whether the row takes part at all (percent from 0 to 100).
constexpr bool LayoutRowApplies(const SLayoutEntry& row) {
    return row.nPercent >= 0 && row.nPercent <= 100;
}

// The control's rectangle after one size step of dx, dy. Unknown kinds leave
// it as it was. The row must apply.
Rect ApplyLayoutEntry(const SLayoutEntry& row, int dx, int dy, Rect rect);

// The dragged window rectangle made no smaller than the minimum outer size;
// the right and bottom edges are the ones moved, whichever edge is dragged.
Rect KeepMinimumSize(Rect dragged, int minWidth, int minHeight);

// CControlPos anchor flags; several may be combined.
constexpr std::uint32_t CP_MOVE_HORIZONTAL = 1;
constexpr std::uint32_t CP_MOVE_VERTICAL = 2;
constexpr std::uint32_t CP_RESIZE_HORIZONTAL = 4;
constexpr std::uint32_t CP_RESIZE_VERTICAL = 8;

// The change of one dimension that CControlPos applies: the plain change with
// negative moves on, else only the part above the initial size.
int AnchorDelta(int now, int last, int initial, bool negativeMoves);

// The rectangle moved and stretched by the flags.
Rect ApplyAnchorFlags(std::uint32_t flags, int dW, int dH, Rect rect);

}  // namespace controls
