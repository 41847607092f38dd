// The resizable dialog base and control anchoring on real windows.
#include "controls/vokdialog.h"

#include <gtest/gtest.h>

#include "controls/controlpos.h"
#include "controlstest.h"

using namespace platform;

namespace {

// The control ids 1 to 9 are what kLayout refers to. Positions here are in dialog units, while the
// tests compare the rectangles of the real window.
const DialogTemplate kResizable{903,
                                "Resizable",
                                {200, 120},
                                {"MS Shell Dlg", 8},
                                {
                                    {1, Ctl::Button, "0", {4, 4, 30, 12}},
                                    {2, Ctl::Button, "1", {40, 4, 30, 12}},
                                    {3, Ctl::Button, "2", {76, 4, 30, 12}},
                                    {4, Ctl::Button, "3", {112, 4, 30, 12}},
                                    {5, Ctl::Button, "4", {148, 4, 30, 12}},
                                    {6, Ctl::ListCtrl, "", {4, 20, 60, 40}},
                                    {7, Ctl::Button, "50", {70, 20, 30, 12}},
                                    {8, Ctl::Button, "skip", {110, 20, 30, 12}},
                                    {9, Ctl::Button, "kind 6", {150, 20, 30, 12}},
                                }};

// Each entry is a control id, a kind and a percentage of the size change. Kind 0 moves a control
// sideways, 1 moves it down, 2 does both, 3 moves only its right edge and 4 only its bottom edge.
// Id 999 has no control, and the percentages -1 and 101 are out of range; such entries are passed
// over and the table is still accepted.
const SLayoutEntry kLayout[] = {
    {1, 0, 100}, {2, 1, 100}, {3, 2, 100}, {4, 3, 100}, {5, 4, 100},
    {6, 3, 100}, {6, 4, 70},  // one list takes all the extra width and 70 % of the height
    {7, 0, 50},  {8, 0, -1},  {8, 1, 101}, {9, 6, 100}, {999, 2, 100},
};

class GripDialog : public CVokDialog {
public:
    explicit GripDialog(bool grip) : CVokDialog(kResizable), m_grip(grip) {}
    // The grip's visibility has to be chosen before the base class initialises; the later
    // ShowSizeGrip(1) leaves a hidden grip hidden. A null table or a count of zero is refused with
    // 0.
    bool OnInitDialog() override {
        if (!m_grip) ShowSizeGrip(0);
        CVokDialog::OnInitDialog();
        EXPECT_EQ(SetLayoutTable(nullptr, 3), 0);
        EXPECT_EQ(SetLayoutTable(kLayout, 0), 0);
        EXPECT_EQ(SetLayoutTable(kLayout, static_cast<int>(std::size(kLayout))), 1);
        ShowSizeGrip(1);  // too late to matter
        return true;
    }

private:
    bool m_grip;
};

QWidget* Window(CWnd& w) {
    return WidgetOf(w);
}

// Resizes relative to the present size and runs the event loop, so the layout has followed before
// the caller reads any rectangle.
void ResizeBy(CWnd& dlg, int dx, int dy) {
    QWidget* w = Window(dlg);
    w->resize(w->width() + dx, w->height() + dy);
    QCoreApplication::processEvents();
}

}  // namespace

TEST(VokDialog, AnchorTableMovesAShareOfEachStep) {
    GripDialog dlg(true);
    ShowActive(dlg);
    std::map<int, Rect> before;
    for (int id = 1; id <= 9; ++id) before[id] = dlg.ItemRect(id);

    ResizeBy(dlg, 30, 40);
    // Compares a control with its rectangle before the resize; the four numbers are the expected
    // shifts of left, top, right and bottom.
    auto moved = [&](int id, int dl, int dt, int dr, int db) {
        const Rect b = before[id];
        EXPECT_EQ(dlg.ItemRect(id), (Rect{b.left + dl, b.top + dt, b.right + dr, b.bottom + db}))
            << id;
    };
    moved(1, 30, 0, 30, 0);
    moved(2, 0, 40, 0, 40);
    moved(3, 30, 40, 30, 40);
    moved(4, 0, 0, 30, 0);
    moved(5, 0, 0, 0, 40);
    // Two entries act on the list together: all of the 30 in width, and 70 % of 40, which is 28,
    // in height.
    moved(6, 0, 0, 30, 28);
    moved(7, 15, 0, 15, 0);
    moved(8, 0, 0, 0, 0);  // percent -1 and 101: skipped
    moved(9, 0, 0, 0, 0);  // kind 6: stays

    // Per-step truncation at 50 %: +3 moves 1, -3 moves back 1.
    const Rect fifty = dlg.ItemRect(7);
    ResizeBy(dlg, 3, 0);
    EXPECT_EQ(dlg.ItemRect(7).left, fifty.left + 1);
    ResizeBy(dlg, -3, 0);
    EXPECT_EQ(dlg.ItemRect(7).left, fifty.left);

    // A minimize and restore leaves everything where it was.
    const Rect list = dlg.ItemRect(6);
    // Minimizing reports a size of 0 by 0. Taken as an ordinary step it would drag every anchored
    // control by the whole client size, so it must not count, and the restore must then find no
    // change.
    dlg.OnSize(CVokDialog::SIZE_MINIMIZED, 0, 0);
    dlg.OnSize(CVokDialog::SIZE_RESTORED, dlg.GetClientRect().Width(),
               dlg.GetClientRect().Height());
    EXPECT_EQ(dlg.ItemRect(6), list);
    dlg.DestroyWindow();
}

TEST(VokDialog, CannotShrinkBelowItsInitialSizeAndTheGripStaysInTheCorner) {
    GripDialog dlg(true);
    ShowActive(dlg);
    const Rect initial = dlg.GetClientRect();
    ASSERT_NE(dlg.SizeGrip(), nullptr);
    EXPECT_TRUE(dlg.SizeGrip()->IsWindowVisible());
    auto gripInCorner = [&] {
        const Rect client = dlg.GetClientRect();
        const Rect grip = dlg.GripRect();
        EXPECT_EQ(grip.right, client.right);
        EXPECT_EQ(grip.bottom, client.bottom);
        EXPECT_GT(grip.Width(), 0);
    };
    gripInCorner();
    // The shrink is held at the initial size, so the next resize by 70 and 25 starts from there.
    ResizeBy(dlg, -50, -40);
    EXPECT_EQ(dlg.GetClientRect(), initial);
    ResizeBy(dlg, 70, 25);
    gripInCorner();

    // Dragging the left edge in past the minimum moves the right edge out.
    const Size min = dlg.MinimumSize();
    // The proposed rectangle is 20 too narrow and 10 taller than the minimum. Only the width is
    // corrected, on the right side; the height stays.
    Rect dragged{100, 50, 100 + min.cx - 20, 50 + min.cy + 10};
    dlg.OnSizing(1, &dragged);
    EXPECT_EQ(dragged, (Rect{100, 50, 100 + min.cx, 50 + min.cy + 10}));
    dlg.DestroyWindow();

    GripDialog hidden(false);
    ShowActive(hidden);
    // A hidden grip still exists as a window; it is merely not visible.
    ASSERT_NE(hidden.SizeGrip(), nullptr);
    EXPECT_FALSE(hidden.SizeGrip()->IsWindowVisible());
    hidden.DestroyWindow();
}

TEST(ControlPos, MovesOnlyAboveTheInitialSizeUnlessNegativeMovesAreOn) {
    // A plain dialog made sizable by its style, so that CControlPos alone moves the controls and
    // no layout table interferes.
    DialogTemplate sizable = kResizable;
    sizable.style |= DialogStyle::Resizable;
    CDialog dlg(sizable);
    ShowActive(dlg);
    CControlPos pos;
    EXPECT_EQ(pos.AddControlById(1, controls::CP_MOVE_HORIZONTAL), 0);  // no parent yet
    pos.SetParent(&dlg);
    EXPECT_EQ(pos.AddControlById(1, controls::CP_MOVE_HORIZONTAL), 1);
    EXPECT_EQ(pos.AddControlById(4, controls::CP_RESIZE_HORIZONTAL), 1);
    EXPECT_EQ(pos.AddControlById(2, controls::CP_MOVE_VERTICAL), 1);
    // Flags of 0 are accepted: the control is registered but stays put, as r9 shows below.
    EXPECT_EQ(pos.AddControlById(9, 0), 1);
    EXPECT_EQ(pos.AddControlById(999, 0), 0);
    const Rect r1 = dlg.ItemRect(1), r4 = dlg.ItemRect(4), r2 = dlg.ItemRect(2),
               r9 = dlg.ItemRect(9);

    // Shrink below the initial width and grow back: nothing moves sideways.
    ResizeBy(dlg, -40, 0);
    // The positions follow only when MoveControls is called, so each resize is paired with a call.
    pos.MoveControls();
    ResizeBy(dlg, 40, 0);
    pos.MoveControls();
    EXPECT_EQ(dlg.ItemRect(1), r1);
    EXPECT_EQ(dlg.ItemRect(4), r4);

    // 50 beyond the initial width.
    ResizeBy(dlg, 50, 0);
    pos.MoveControls();
    EXPECT_EQ(dlg.ItemRect(1), (Rect{r1.left + 50, r1.top, r1.right + 50, r1.bottom}));
    EXPECT_EQ(dlg.ItemRect(4), (Rect{r4.left, r4.top, r4.right + 50, r4.bottom}));
    EXPECT_EQ(dlg.ItemRect(9), r9);

    // With negative moves, shrinking by 20 moves a flag-2 control 20 up.
    pos.SetNegativeMoves(1);
    // The width is still 50 over the initial one, but control 2 follows the height alone, so just
    // its top and bottom change.
    ResizeBy(dlg, 0, -20);
    pos.MoveControls();
    EXPECT_EQ(dlg.ItemRect(2), (Rect{r2.left, r2.top - 20, r2.right, r2.bottom - 20}));
    EXPECT_EQ(pos.RemoveControlById(9), 1);
    EXPECT_EQ(pos.RemoveControlById(9), 0);
    dlg.DestroyWindow();
}
