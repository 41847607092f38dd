#include "controls/anchoring.h"

#include <gtest/gtest.h>

using namespace controls;

TEST(Anchoring, LayoutKindsApplyTheirShareOfEachStep) {
    const Rect r{10, 20, 110, 70};
    const struct {
        int kind, percent, dx, dy;
        Rect out;
    } cases[] = {
        {0, 100, 30, 40, {40, 20, 140, 70}},
        {1, 100, 30, 40, {10, 60, 110, 110}},
        {2, 100, 30, 40, {40, 60, 140, 110}},
        {3, 100, 30, 40, {10, 20, 140, 70}},
        {4, 100, 30, 40, {10, 20, 110, 110}},
        {5, 100, 30, 40, {10, 20, 140, 110}},
        {5, 70, 30, 40, {10, 20, 131, 98}},
        {0, 50, 3, 0, {11, 20, 111, 70}},  // +3 at 50 % -> +1
        {0, 50, -3, 0, {9, 20, 109, 70}},  // -3 at 50 % -> -1 (toward zero)
        {4, 50, 0, -3, {10, 20, 110, 69}},
        {2, 0, 300, 300, r},  // 0 % never moves
        {6, 100, 30, 40, r},  // unknown kind leaves the rectangle
        {-1, 100, 30, 40, r},
    };
    for (const auto& c : cases) {
        const SLayoutEntry row{1000, c.kind, c.percent};
        ASSERT_TRUE(LayoutRowApplies(row));
        EXPECT_EQ(ApplyLayoutEntry(row, c.dx, c.dy, r), c.out)
            << "kind " << c.kind << " at " << c.percent << "% by " << c.dx << "," << c.dy;
    }
    EXPECT_FALSE(LayoutRowApplies({1000, 0, -1}));
    EXPECT_FALSE(LayoutRowApplies({1000, 0, 101}));
    EXPECT_TRUE(LayoutRowApplies({1000, 0, 0}));
}

TEST(Anchoring, PerStepTruncationAccumulates) {
    // Three widenings by 3 at 50 % move by 1 each: 3 in all, not 4.
    Rect r{0, 0, 10, 10};
    for (int i = 0; i < 3; ++i) r = ApplyLayoutEntry({1, 0, 50}, 3, 0, r);
    EXPECT_EQ(r.left, 3);
    for (int i = 0; i < 3; ++i) r = ApplyLayoutEntry({1, 0, 50}, -3, 0, r);
    EXPECT_EQ(r.left, 0);
}

TEST(Anchoring, MinimumSizeMovesTheRightAndBottomEdges) {
    // Dragging the left edge inwards past the minimum: the left edge stays
    // where the user put it, the right edge moves out.
    EXPECT_EQ(KeepMinimumSize({150, 100, 400, 300}, 300, 150), (Rect{150, 100, 450, 300}));
    EXPECT_EQ(KeepMinimumSize({100, 160, 500, 300}, 300, 150), (Rect{100, 160, 500, 310}));
    EXPECT_EQ(KeepMinimumSize({0, 0, 301, 151}, 300, 150), (Rect{0, 0, 301, 151}));
    EXPECT_EQ(KeepMinimumSize({0, 0, 300, 150}, 300, 150), (Rect{0, 0, 300, 150}));
}

TEST(Anchoring, ControlPosMovesOnlyAboveTheInitialSizeUnlessNegativeMovesAreOn) {
    const int initial = 400;
    // Shrink to 300, then grow back to 400: nothing moves.
    EXPECT_EQ(AnchorDelta(300, 400, initial, false), 0);
    EXPECT_EQ(AnchorDelta(400, 300, initial, false), 0);
    // 50 beyond the initial size.
    EXPECT_EQ(AnchorDelta(450, 400, initial, false), 50);
    // From below the initial size straight past it: only the part above counts.
    EXPECT_EQ(AnchorDelta(450, 300, initial, false), 50);
    EXPECT_EQ(AnchorDelta(300, 450, initial, false), -50);
    EXPECT_EQ(AnchorDelta(380, 400, initial, true), -20);

    const Rect r{10, 20, 60, 40};
    EXPECT_EQ(ApplyAnchorFlags(CP_MOVE_HORIZONTAL, 50, 0, r), (Rect{60, 20, 110, 40}));
    EXPECT_EQ(ApplyAnchorFlags(CP_RESIZE_HORIZONTAL, 50, 0, r), (Rect{10, 20, 110, 40}));
    EXPECT_EQ(ApplyAnchorFlags(CP_MOVE_VERTICAL, 0, -20, r), (Rect{10, 0, 60, 20}));
    EXPECT_EQ(ApplyAnchorFlags(CP_RESIZE_VERTICAL | CP_MOVE_HORIZONTAL, 5, 7, r),
              (Rect{15, 20, 65, 47}));
    EXPECT_EQ(ApplyAnchorFlags(15, 5, 7, r), (Rect{15, 27, 70, 54}));
    EXPECT_EQ(ApplyAnchorFlags(0, 50, 50, r), r);
}
