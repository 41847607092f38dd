// The window layer's mouse, key and scroll-bar hooks that the trace view
// uses, on a small window driven by real Qt events.
#include "platform/window/viewinput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/window/dialog.h"
#include "platform/window/wnd_p.h"

using namespace platform;

namespace {

// One control per kind of hook: the mouse test watches frame 10, the key test types into edit 20,
// and the scroll test moves bar 30.
const DialogTemplate kInput{600,
                            "Input",
                            {200, 120},
                            {"Microsoft Sans Serif", 8},
                            {
                                {10, Ctl::Frame, "", {4, 4, 100, 60}},
                                {20, Ctl::Edit, "", {110, 4, 60, 12}},
                                {30, Ctl::HScroll, "", {4, 70, 100, 10}},
                            }};

class InputDlg : public CDialog {
public:
    InputDlg() : CDialog(kInput) {}
};

// Shows the dialog and waits until it is the active window, because the key test needs keyboard
// focus in it. The checks are EXPECTs because a gtest ASSERT returns from its function, which a
// constructor does not allow.
struct Shown {
    InputDlg dlg;
    Shown() {
        EXPECT_TRUE(dlg.Create());
        QWidget* w = WidgetOf(dlg);
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w, 30000));
    }
    QWidget* Item(int id) { return ItemWidget(dlg, id); }
};

// Delivers the event at once, so its effects can be checked on the next line. button is the one
// that changed and buttons those held after the event: a release of the left button passes
// LeftButton and then NoButton.
void SendMouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent ev(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, buttons, mods);
    QApplication::sendEvent(w, &ev);
}

}  // namespace

TEST(ViewInput, MouseMessagesWithFlagsInWindowCoordinates) {
    Shown s;
    std::vector<MouseMessage> seen;
    InputHook hook = HookViewMouse(s.dlg, {10}, [&](const MouseMessage& m) {
        seen.push_back(m);
        return true;
    });
    ASSERT_TRUE(hook);
    QWidget* plot = s.Item(10);
    // Events are sent in the frame's own coordinates but reported in the dialog's: a press at 5,6
    // in the frame must arrive as r.left + 5, r.top + 6.
    const Rect r = s.dlg.ItemRect(10);
    SendMouse(plot, QEvent::MouseButtonPress, {5, 6}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(plot, QEvent::MouseMove, {7, 8}, Qt::NoButton, Qt::LeftButton);
    SendMouse(plot, QEvent::MouseButtonRelease, {7, 8}, Qt::LeftButton, Qt::NoButton);
    SendMouse(plot, QEvent::MouseButtonPress, {1, 1}, Qt::LeftButton, Qt::LeftButton,
              Qt::ShiftModifier);
    SendMouse(plot, QEvent::MouseButtonPress, {2, 2}, Qt::RightButton, Qt::RightButton);
    // The edit is no window the mouse goes through.
    SendMouse(s.Item(20), QEvent::MouseButtonPress, {1, 1}, Qt::LeftButton, Qt::LeftButton);
    // Six events were sent; the press on the edit is not counted, since only item 10 was hooked.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].msg, WM_LBUTTONDOWN);
    EXPECT_EQ(seen[0].flags, MK_LBUTTON);
    EXPECT_EQ(seen[0].pt.x, r.left + 5);
    EXPECT_EQ(seen[0].pt.y, r.top + 6);
    EXPECT_EQ(seen[1].msg, WM_MOUSEMOVE);
    EXPECT_EQ(seen[1].flags, MK_LBUTTON);
    EXPECT_EQ(seen[2].msg, WM_LBUTTONUP);
    // Flags tell what is held after the event, so the release of the only button leaves none.
    EXPECT_EQ(seen[2].flags, 0u);
    EXPECT_EQ(seen[3].flags, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(seen[4].msg, WM_RBUTTONDOWN);

    // After Reset the same press no longer reaches the handler, and the count stays at 5.
    hook.Reset();
    SendMouse(plot, QEvent::MouseButtonPress, {5, 6}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(seen.size(), 5u);
}

TEST(ViewInput, KeyMessagesBeforeTheControlSeesThem) {
    Shown s;
    std::vector<std::pair<unsigned, unsigned>> seen;
    InputHook hook = HookKeyMessages(s.dlg, [&](unsigned msg, unsigned code) {
        seen.emplace_back(msg, code);
        // True keeps the message from the control. In Win32, VK_LEFT and '%' are both 0x25, so the
        // code alone cannot tell the arrow's key-down from a typed percent sign; msg does that.
        return code == '%' || code == VK_LEFT;  // swallowed
    });
    QWidget* edit = s.Item(20);
    edit->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    QTest::keyClicks(edit, "1%2");
    EXPECT_EQ(s.dlg.ItemText(20), "12");
    // Had the arrow got through, the cursor would stand between 1 and 2 and the next digit would
    // make "132".
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClicks(edit, "3");
    EXPECT_EQ(s.dlg.ItemText(20), "123");  // the cursor never moved
    seen.clear();
    QTest::keyClick(edit, Qt::Key_A);
    // The key messages carry the key, 'A', whatever the shift state, while WM_CHAR carries the
    // character typed, here the small 'a'.
    const std::vector<std::pair<unsigned, unsigned>> a = {
        {WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'}, {WM_KEYUP, 'A'}};
    EXPECT_EQ(seen, a);
    // Enter: its key-down and its character carry 0x0D (a dialog's Enter
    // then ends the dialog, so its key-up goes elsewhere).
    seen.clear();
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(WM_KEYDOWN, 0x0Du));
    EXPECT_EQ(seen[1], std::make_pair(WM_CHAR, 0x0Du));
}

TEST(ViewInput, ScrollCodesAndTheHandlersPosition) {
    Shown s;
    s.dlg.SetScrollRange(30, 0, 50);
    s.dlg.SetScrollPos(30, 10);
    std::vector<std::pair<unsigned, int>> seen;
    // The bar moves only as far as the handler moves it: the step down takes it from 10 to 11 and
    // the drag puts it where the thumb is. Page down and line up are logged but left unanswered,
    // so the value stays at 11.
    InputHook hook = HookScrollCodes(s.dlg, 30, [&](unsigned code, int pos) {
        seen.emplace_back(code, pos);
        if (code == SB_LINEDOWN) s.dlg.SetScrollPos(30, s.dlg.GetScrollPos(30) + 1);
        if (code == SB_THUMBTRACK) s.dlg.SetScrollPos(30, pos);
    });
    auto* bar = qobject_cast<QScrollBar*>(s.Item(30));
    ASSERT_NE(bar, nullptr);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bar->value(), 11);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);  // the handler leaves it
    EXPECT_EQ(bar->value(), 11);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);  // likewise
    EXPECT_EQ(bar->value(), 11);
    // The position passed with the thumb code is the dragged one, 30, and the handler has to set
    // it for the bar to stay there.
    bar->setSliderPosition(30);  // dragging the thumb
    EXPECT_EQ(bar->value(), 30);
    // Four actions, four codes: the handler's own SetScrollPos calls must not come back as further
    // scroll codes.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].first, SB_LINEDOWN);
    EXPECT_EQ(seen[1].first, SB_PAGEDOWN);
    EXPECT_EQ(seen[2].first, SB_LINEUP);
    EXPECT_EQ(seen[3].first, SB_THUMBTRACK);
    EXPECT_EQ(seen[3].second, 30);
}
