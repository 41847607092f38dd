// The subnet-mask box: four fields typed into, normalised when it is left.
#include "controls/subnetmaskctrl.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include "controlstest.h"

using namespace platform;

namespace {

// Item 1300 holds the four address fields; item 2000 is there to take the focus out of them.
const DialogTemplate kMaskDialog{904,
                                 "Mask",
                                 {180, 50},
                                 {"MS Shell Dlg", 8},
                                 {
                                     {1300, Ctl::IPAddress, "", {10, 10, 100, 12}},
                                     {2000, Ctl::Edit, "", {120, 10, 50, 12}},
                                 }};

}  // namespace

TEST(SubnetMaskCtrl, LeavingTheBoxKeepsTheLeadingOnes) {
    CDialog dlg(kMaskDialog);
    ShowActive(dlg);
    CSubnetMaskCtrl mask;
    ASSERT_TRUE(mask.SubclassDlgItem(1300, &dlg));
    // The fields are used by index below, in the order findChildren returns them, so the count is
    // asserted before the first access.
    QList<QLineEdit*> fields = Item(dlg, 1300)->findChildren<QLineEdit*>();
    ASSERT_EQ(fields.size(), 4);

    const struct {
        const char* typed[4];
        std::vector<int> result;
    } cases[] = {
        {{"255", "255", "0", "255"}, {255, 255, 0, 0}},
        {{"255", "254", "255", "0"}, {255, 254, 0, 0}},
        {{"0", "255", "255", "255"}, {0, 0, 0, 0}},
        {{"255", "255", "255", "255"}, {255, 255, 255, 255}},
        {{"", "", "", ""}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 4; ++i) {
            // The previous case left its normalised numbers behind, so each field is emptied
            // before typing.
            fields[i]->clear();
            FocusWidget(fields[i]);
            QTest::keyClicks(fields[i], c.typed[i]);
        }
        // Moving between the fields is no loss of focus.
        FocusWidget(fields[0]);
        std::vector<int> typed;
        // A field left empty is read back as -1, not 0, until the box is left.
        for (int i = 0; i < 4; ++i) typed.push_back(*c.typed[i] ? std::atoi(c.typed[i]) : -1);
        EXPECT_EQ(dlg.GetAddress(1300), typed);
        FocusWidget(Item(dlg, 2000));
        EXPECT_EQ(dlg.GetAddress(1300), c.result)
            << c.typed[0] << '.' << c.typed[1] << '.' << c.typed[2] << '.' << c.typed[3];
    }
    dlg.DestroyWindow();
}
