// The IP-address control's field ranges, dotted texts, typing and pasting as
// the user does, change reports, and sizing a window by its outer rectangle.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <string>

#include "platform/widgets/ctl_ipaddress.h"
#include "platform/window/dialog.h"
#include "platform/window/wnd_p.h"
#include "support/keytyping.h"
#include "support/messagelog.h"

using namespace platform;

namespace {

const DialogTemplate kAddressDialog{600,
                                    "Address",
                                    {150, 60},
                                    {"MS Shell Dlg", 8},
                                    {
                                        {10, Ctl::IPAddress, "", {7, 7, 100, 12}},
                                        {11, Ctl::Edit, "", {7, 24, 100, 12}},
                                    }};

class AddressDlg : public CDialog {
public:
    explicit AddressDlg(std::string address = {})
        : CDialog(kAddressDialog), initial(std::move(address)) {
        OnChange(10, [this] { ++changes; });
    }
    bool OnInitDialog() override {
        CDialog::OnInitDialog();
        // A link address's ranges.
        SetFieldRange(10, 0, 1, 223);
        SetFieldRange(10, 1, 0, 254);
        SetFieldRange(10, 2, 0, 254);
        SetFieldRange(10, 3, 1, 254);
        SetItemText(10, initial);
        return true;
    }
    std::string initial;
    int changes = 0;
};

}  // namespace

TEST(IpAddressControl, ValuesOutsideTheFieldsRangeAreRefusedWithAMessage) {
    struct Case {
        int field;
        const char* typed;
        int expected;
        const char* message;  // nullptr: accepted silently
    };
    const Case cases[] = {
        {0, "0", 1, "0 is not valid in this field. Enter a value from 1 to 223."},
        {0, "230", 223, "230 is not valid in this field. Enter a value from 1 to 223."},
        {0, "192", 192, nullptr},
        {3, "255", 254, "255 is not valid in this field. Enter a value from 1 to 254."},
        {3, "0", 1, "0 is not valid in this field. Enter a value from 1 to 254."},
        {1, "0", 0, nullptr},
        {1, "255", 254, "255 is not valid in this field. Enter a value from 0 to 254."},
        {2, "07", 7, nullptr},
        {0, "999", 223, "999 is not valid in this field. Enter a value from 1 to 223."},
    };
    AddressDlg dlg;
    ASSERT_TRUE(dlg.Create());
    MessageLog messages;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("field ") + std::to_string(c.field) + " typed " + c.typed);
        messages.Clear();
        dlg.TypeAddressField(10, c.field, c.typed);
        EXPECT_EQ(dlg.GetAddress(10)[c.field], c.expected);
        EXPECT_EQ(messages.Texts(),
                  c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
    dlg.TypeAddressField(10, 1, "1x2");  // no letters
    EXPECT_NE(dlg.GetAddress(10)[1], -1);
}

TEST(IpAddressControl, LeavingAFieldRefusesAValueBelowItsRange) {
    AddressDlg dlg;
    ASSERT_TRUE(dlg.Create());
    MessageLog messages;
    auto* fields = static_cast<QWidget*>(ItemWidget(dlg, 10));
    QWidget* first = fields->findChildren<QWidget*>().front();
    dlg.SetAddress(10, 0, 0, 0, 0);  // the program's values stay as set
    EXPECT_EQ(dlg.GetAddress(10)[0], 0);
    EXPECT_EQ(messages.Count(), 0u);
    // Another window taking the focus leaves the field as it is.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(first, &away);
    EXPECT_EQ(dlg.GetAddress(10)[0], 0);
    EXPECT_EQ(messages.Count(), 0u);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(first, &out);
    EXPECT_EQ(dlg.GetAddress(10)[0], 1);
    EXPECT_EQ(messages.Count(), 1u);
}

namespace {

// The dialog shown and active, ready for key presses.
struct TypingDlg {
    AddressDlg dlg;
    QWidget* window = nullptr;
    TypingDlg() {
        EXPECT_TRUE(dlg.Create());
        window = WidgetOf(dlg);
        EXPECT_TRUE(ActivateForTyping(window));
    }
    // The address set by the program, then the focus tabbed into the
    // control, which selects its first field.
    void Start(const std::string& address) {
        dlg.SetItemText(10, address);
        ItemWidget(dlg, 11)->setFocus(Qt::TabFocusReason);
        ItemWidget(dlg, 10)->setFocus(Qt::TabFocusReason);
    }
};

}  // namespace

TEST(IpAddressControl, WholeAddressesTypedAsKeysReadBackAsTyped) {
    struct Case {
        const char* before;
        const char* keys;
        const char* after;
        size_t messages;
    };
    const Case cases[] = {
        // A full field moves on; the "." that follows it does nothing more.
        {"192.168.1.49", "127.0.0.1", "127.0.0.1", 0},
        {"192.168.1.49", "10.1.2.3", "10.1.2.3", 0},
        {"", "172.016.200.254", "172.16.200.254", 0},
        // A blank moves on as "." does; either does nothing in an empty field.
        {"", "10 20 30 40", "10.20.30.40", 0},
        {"", ".1..2. .3..4", "1.2.3.4", 0},
        // Refused and reset to the limit; the "." typed after it moves on.
        {"192.168.1.49", "999.1.1.1", "223.1.1.1", 1},
        {"", "300", "223...", 1},
        {"", "1.2.3.255", "1.2.3.254", 1},
        // Backspace at the start of a field goes back to the end of the one before.
        {"", "10.1.2.3\b\b\b7.9", "10.1.7.9", 0},
        {"", "10.1\b\b\b5", "15...", 0},
        // A "." in a field that holds digits moves on even with its text
        // selected; the field keeps its value.
        {"192.168.1.49", ".5.7.9", "192.5.7.9", 0},
        {"192.168.1.49", "..7.9", "192.168.7.9", 0},
    };
    TypingDlg t;
    MessageLog messages;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " <- " + c.keys);
        messages.Clear();
        t.Start(c.before);
        TypeKeys(t.window, c.keys);
        EXPECT_EQ(t.dlg.ItemText(10), c.after);
        EXPECT_EQ(messages.Count(), c.messages);
    }
    EXPECT_GT(t.dlg.changes, 0);
}

TEST(IpAddressControl, AddressesTypedAfterEveryWayIntoTheControlReadBackAsTyped) {
    // How the user comes into the control whose first field holds one, two
    // or three digits: the focus the dialog gives its first control when it
    // opens, a click into the first field while it has that focus, a click
    // into it from another control (then, in a full field, Home or End), or
    // Tab.
    enum Way { FirstFocus, ClickFocused, Click, ClickHome, ClickEnd, Tab };
    const Way ways[] = {FirstFocus, ClickFocused, Click, ClickHome, ClickEnd, Tab};
    const char* const before[] = {"1.168.1.49", "10.168.1.49", "192.168.1.49"};
    const char* const addresses[] = {"127.0.0.1", "10.1.2.3", "172.16.200.254", "1.2.3.4"};
    for (const char* start : before) {
        for (Way way : ways) {
            // Home or End in a field that is not full puts the caret among
            // its digits on purpose: typing then adds to them.
            if ((way == ClickHome || way == ClickEnd) && std::string(start) != "192.168.1.49")
                continue;
            for (const char* address : addresses) {
                SCOPED_TRACE(std::string(start) + " way " + std::to_string(way) + " then " +
                             address);
                // A fresh dialog each time: its first focus comes once.
                AddressDlg dlg(start);
                ASSERT_TRUE(dlg.Create());
                QWidget* window = WidgetOf(dlg);
                ASSERT_TRUE(ActivateForTyping(window));
                auto* first = static_cast<IpAddressFields*>(ItemWidget(dlg, 10))->Field(0);
                ASSERT_TRUE(first->hasFocus());
                if (way == Tab) {
                    ItemWidget(dlg, 11)->setFocus(Qt::TabFocusReason);
                    QTest::keyClick(window->focusWidget(), Qt::Key_Tab);  // round to the first
                } else if (way != FirstFocus) {
                    if (way != ClickFocused) ItemWidget(dlg, 11)->setFocus(Qt::TabFocusReason);
                    // Over the middle of the field: among or beside its digits.
                    QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
                    if (way == ClickHome) QTest::keyClick(first, Qt::Key_Home);
                    if (way == ClickEnd) QTest::keyClick(first, Qt::Key_End);
                }
                ASSERT_TRUE(first->hasFocus());
                MessageLog messages;
                TypeKeys(window, address);
                EXPECT_EQ(dlg.ItemText(10), address);
                EXPECT_EQ(messages.Count(), 0u);
            }
        }
    }
}

TEST(IpAddressControl, APastedDottedAddressFillsAllFourFields) {
    struct Case {
        const char* clipboard;
        const char* after;
        size_t messages;
    };
    const Case cases[] = {
        {" 172.16.0.9\n", "172.16.0.9", 0},
        {"10.1", "10.1..", 0},
        {"300.1.1.1", "223.1.1.1", 1},
        // No address: nothing changes.
        {"1.2.3.4.5", "192.168.1.49", 0},
        {"1.2.x.4", "192.168.1.49", 0},
        {"1.2.3456.4", "192.168.1.49", 0},
    };
    TypingDlg t;
    MessageLog messages;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clipboard);
        messages.Clear();
        t.Start("192.168.1.49");
        TypeKeys(t.window, "19");  // part of the way into the first field
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
        PressKey(t.window, 'v', Qt::ControlModifier);
        const std::string expected =
            std::string(c.after) == "192.168.1.49" ? "19.168.1.49" : c.after;
        EXPECT_EQ(t.dlg.ItemText(10), expected);
        EXPECT_EQ(messages.Count(), c.messages);
    }
    // Digits alone are pasted into the field like any text.
    t.Start("192.168.1.49");
    QGuiApplication::clipboard()->setText("77");
    PressKey(t.window, 'v', Qt::ControlModifier);
    EXPECT_EQ(t.dlg.ItemText(10), "77.168.1.49");
    // The field's context menu pastes the same way.
    t.Start("192.168.1.49");
    QGuiApplication::clipboard()->setText("10.20.30.40");
    QWidget* field = QApplication::focusWidget();
    ASSERT_NE(field, nullptr);
    bool pasted = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions())
            if (action->text().section('\t', 0, 0) == QLineEdit::tr("&Paste")) {
                action->trigger();
                pasted = true;
            }
        menu->close();
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(2, 2),
                                field->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(field, &menuEvent);
    EXPECT_TRUE(pasted);
    EXPECT_EQ(t.dlg.ItemText(10), "10.20.30.40");
}

TEST(IpAddressControl, DottedTextsAreReadByTheirLeadingDigits) {
    struct Case {
        std::string text;
        std::vector<int> fields;
        std::string shown;
    };
    const Case cases[] = {
        {"192.168.010.001", {192, 168, 10, 1}, "192.168.10.1"},
        {"", {-1, -1, -1, -1}, "..."},
        {"300.1.1.1", {223, 1, 1, 1}, "223.1.1.1"},
        {"a.b.c.d", {-1, -1, -1, -1}, "..."},
        {"192.168", {192, 168, -1, -1}, "192.168.."},
        {"10..2.3", {10, -1, 2, 3}, "10..2.3"},
        {"10.0.0.5.7", {10, 0, 0, 5}, "10.0.0.5"},
        {"1921.16x8.1.255", {223, 16, 1, 254}, "223.16.1.254"},
        {" 1.2.3.4", {-1, 2, 3, 4}, ".2.3.4"},
        {std::string(10000, '9'), {223, -1, -1, -1}, "223..."},
        {std::string(10000, '.'), {-1, -1, -1, -1}, "..."},
    };
    AddressDlg dlg;
    ASSERT_TRUE(dlg.Create());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        dlg.SetItemText(10, c.text);
        EXPECT_EQ(dlg.GetAddress(10), c.fields);
        EXPECT_EQ(dlg.ItemText(10), c.shown);
    }
    EXPECT_EQ(dlg.changes, 0) << "texts the program sets report no change";
}

TEST(IpAddressControl, OnlyTheUsersEditsReportAChange) {
    AddressDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.SetAddress(10, 10, 0, 0, 5);
    EXPECT_EQ(dlg.changes, 0);
    dlg.TypeAddressField(10, 2, "7");
    EXPECT_GE(dlg.changes, 1);
    EXPECT_EQ(dlg.ItemText(10), "10.0.7.5");
}

TEST(WindowSize, ATopLevelWindowIsSizedByItsOuterRectangleAndCentredOverItsParent) {
    CDialog parent(DialogTemplate{601, "Parent", {400, 300}, {"MS Shell Dlg", 8}, {}});
    ASSERT_TRUE(parent.Create());
    WidgetOf(parent)->move(100, 80);
    CDialog dlg(kAddressDialog, &parent);
    ASSERT_TRUE(dlg.Create());
    dlg.SetWindowPos(0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
    dlg.CenterWindow();
    const Rect outer = dlg.GetWindowRect();
    EXPECT_EQ(outer.Width(), 300);
    EXPECT_EQ(outer.Height(), 200);
    QWidget* w = WidgetOf(dlg);
    const QMargins frame = w->windowHandle()->frameMargins();
    EXPECT_EQ(dlg.GetClientRect().Width(), 300 - frame.left() - frame.right());
    EXPECT_EQ(dlg.GetClientRect().Height(), 200 - frame.top() - frame.bottom());
    const Rect over = parent.GetWindowRect();
    EXPECT_NEAR((outer.left + outer.right) / 2, (over.left + over.right) / 2, 1);
    EXPECT_NEAR((outer.top + outer.bottom) / 2, (over.top + over.bottom) / 2, 1);
}
