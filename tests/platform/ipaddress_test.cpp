// The IP-address control's field ranges, dotted texts and change reports, and
// sizing a window by its outer rectangle.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <string>

#include "platform/dialog.h"
#include "platform/wnd_p.h"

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
    AddressDlg() : CDialog(kAddressDialog) {
        OnChange(10, [this] { ++changes; });
    }
    bool OnInitDialog() override {
        CDialog::OnInitDialog();
        // A link address's ranges.
        SetFieldRange(10, 0, 1, 223);
        SetFieldRange(10, 1, 0, 254);
        SetFieldRange(10, 2, 0, 254);
        SetFieldRange(10, 3, 1, 254);
        return true;
    }
    int changes = 0;
};

}  // namespace

TEST(IpAddressControl, TypedValuesAreBroughtIntoTheFieldsRange) {
    struct Case {
        int field;
        const char* typed;
        int expected;
    };
    const Case cases[] = {
        {0, "0", 1}, {0, "230", 223}, {0, "192", 192}, {3, "255", 254}, {3, "0", 1},
        {1, "0", 0}, {1, "255", 254}, {2, "07", 7},    {0, "999", 223},
    };
    AddressDlg dlg;
    ASSERT_TRUE(dlg.Create());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("field ") + std::to_string(c.field) + " typed " + c.typed);
        dlg.TypeAddressField(10, c.field, c.typed);
        EXPECT_EQ(dlg.GetAddress(10)[c.field], c.expected);
    }
    dlg.TypeAddressField(10, 1, "1x2");  // no letters
    EXPECT_NE(dlg.GetAddress(10)[1], -1);
}

TEST(IpAddressControl, LeavingAFieldBringsItIntoRange) {
    AddressDlg dlg;
    ASSERT_TRUE(dlg.Create());
    auto* fields = static_cast<QWidget*>(ItemWidget(dlg, 10));
    QWidget* first = fields->findChildren<QWidget*>().front();
    dlg.SetAddress(10, 0, 0, 0, 0);  // the program's values stay as set
    EXPECT_EQ(dlg.GetAddress(10)[0], 0);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(first, &out);
    EXPECT_EQ(dlg.GetAddress(10)[0], 1);
}

TEST(IpAddressControl, DottedTextsAreReadByTheirLeadingDigits) {
    struct Case {
        std::string text;
        std::vector<int> fields;
        std::string shown;
    };
    const Case cases[] = {
        {"192.168.010.001", {192, 168, 10, 1}, "192.168.10.1"},
        {"", {-1, -1, -1, -1}, "0.0.0.0"},
        {"300.1.1.1", {223, 1, 1, 1}, "223.1.1.1"},
        {"a.b.c.d", {-1, -1, -1, -1}, "0.0.0.0"},
        {"192.168", {192, 168, -1, -1}, "192.168.0.0"},
        {"10.0.0.5.7", {10, 0, 0, 5}, "10.0.0.5"},
        {"1921.16x8.1.255", {223, 16, 1, 254}, "223.16.1.254"},
        {" 1.2.3.4", {-1, 2, 3, 4}, "0.2.3.4"},
        {std::string(10000, '9'), {223, -1, -1, -1}, "223.0.0.0"},
        {std::string(10000, '.'), {-1, -1, -1, -1}, "0.0.0.0"},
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
