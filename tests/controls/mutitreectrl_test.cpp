// The check tree driven with real clicks and keys.
#include "controls/mutitreectrl.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTreeWidget>

#include "controlstest.h"

using namespace platform;

namespace {

const DialogTemplate kTreeDialog{
    902, "Files", {200, 180}, {"MS Shell Dlg", 8}, {{1235, Ctl::TreeCtrl, "", {7, 7, 186, 166}}}};

// Counts the Space presses that reach the tree itself.
class KeySpy : public QObject {
public:
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(ev)->key() == Qt::Key_Space)
            ++spaces;
        return false;
    }
    int spaces = 0;
};

class TreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ShowActive(dlg);
        widget = qobject_cast<QTreeWidget*>(Item(dlg, 1235));
        ASSERT_NE(widget, nullptr);
        // Installed before the tree's own hooks, so it sees only what they let through.
        widget->installEventFilter(&spy);
        ASSERT_TRUE(tree.SubclassDlgItem(1235, &dlg));
        // root (no box) / Folder (A: a1 a2 a3) (B: b1)
        root = tree.InsertItem("root");
        a = tree.InsertItem("A", root);
        a1 = tree.InsertItem("a1", a);
        a2 = tree.InsertItem("a2", a);
        a3 = tree.InsertItem("a3", a);
        b = tree.InsertItem("B", root);
        b1 = tree.InsertItem("b1", b);
        for (HTREEITEM item : {a, a1, a2, a3, b, b1})
            tree.SetItemState(item, INDEXTOSTATEIMAGEMASK(1), TVIS_STATEIMAGEMASK);
        tree.SetCheckState(root, 0, TVIS_STATEIMAGEMASK, false);
        for (HTREEITEM item : {root, a, b}) tree.Expand(item, TVE_EXPAND);
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        widget->removeEventFilter(&spy);
        dlg.DestroyWindow();
    }

    int Index(HTREEITEM item) const { return tree.GetItemState(item, TVIS_STATEIMAGEMASK) >> 12; }
    std::string Indexes(std::initializer_list<HTREEITEM> items) const {
        std::string s;
        for (HTREEITEM item : items) s += std::to_string(Index(item));
        return s;
    }
    void ClickBox(HTREEITEM item) {
        const Rect box = tree.GetStateIconRect(item);
        ASSERT_GT(box.Width(), 0);
        const QPoint centre = widget->viewport()->mapFrom(
            widget, QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2));
        QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, centre);
    }
    void ClickLabel(HTREEITEM item) {
        const Rect row = tree.GetItemRect(item);
        const QPoint p =
            widget->viewport()->mapFrom(widget, QPoint(row.right - 4, (row.top + row.bottom) / 2));
        QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, p);
    }

    CDialog dlg{kTreeDialog};
    CMutiTreeCtrl tree;
    QTreeWidget* widget = nullptr;
    KeySpy spy;
    HTREEITEM root{}, a{}, a1{}, a2{}, a3{}, b{}, b1{};
};

}  // namespace

TEST_F(TreeTest, ClicksOnCheckBoxesPushDownAndPullUp) {
    EXPECT_EQ(Index(root), 0);
    ClickBox(a);
    EXPECT_EQ(Indexes({root, a, a1, a2, a3, b, b1}), "0333311");
    ClickBox(a2);  // one of several children: partially checked above
    EXPECT_EQ(Indexes({a, a1, a2, a3}), "2313");
    ClickBox(a2);
    EXPECT_EQ(Indexes({a, a1, a2, a3}), "3333");
    ClickBox(b1);  // an only child takes its parent along
    EXPECT_EQ(Indexes({b, b1}), "33");
    ClickBox(b1);
    EXPECT_EQ(Indexes({b, b1}), "11");
    ClickBox(a2);
    ClickBox(a);  // a partially checked item is checked with everything below
    EXPECT_EQ(Indexes({a, a1, a2, a3}), "3333");
    EXPECT_EQ(tree.OnClick(), 1);

    // A press on the label selects but changes no box.
    ClickLabel(a3);
    EXPECT_EQ(tree.GetSelectedItem(), a3);
    EXPECT_EQ(Indexes({a, a1, a2, a3}), "3333");
    EXPECT_EQ(tree.OnClick(), 0);
}

TEST_F(TreeTest, SpaceTogglesTheSelectedBoxAndIsAlwaysSwallowed) {
    tree.SelectItem(a1);
    QTest::keyClick(widget, Qt::Key_Space);
    EXPECT_EQ(Indexes({a, a1, a2}), "231");
    QTest::keyClick(widget, Qt::Key_Space);
    EXPECT_EQ(Indexes({a, a1, a2}), "111");
    tree.SelectItem(root);  // no box: nothing happens
    QTest::keyClick(widget, Qt::Key_Space);
    EXPECT_EQ(Indexes({root, a, b}), "011");
    EXPECT_EQ(spy.spaces, 0);
    // Other keys reach the tree.
    QTest::keyClick(widget, Qt::Key_Down);
    EXPECT_EQ(tree.GetSelectedItem(), a);
}

TEST_F(TreeTest, FindItemByText) {
    HTREEITEM twin = tree.InsertItem("a2", b);
    EXPECT_EQ(tree.FindItemByText(root, "a2"), a2);
    EXPECT_EQ(tree.FindItemByText(b, "a2"), twin);
    EXPECT_EQ(tree.FindItemByText(root, "A2"), nullptr);
    EXPECT_EQ(tree.FindItemByText(nullptr, "a2"), nullptr);
}
