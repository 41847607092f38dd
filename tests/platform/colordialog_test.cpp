// The colour chooser: the real Qt chooser behind the hook starts at the
// program's colour and hands back the user's choice in the program's colour
// layout (0x00BBGGRR).
#include "platform/window/colordialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QTimer>

#include "platform/draw/drawcontext.h"
#include "platform/window/modal.h"

using namespace platform;

namespace {

// Real choosers for the length of one test.
class RealChooserTest : public ::testing::Test {
protected:
    void SetUp() override { EnableRealDialogs(true); }
    void TearDown() override { EnableRealDialogs(false); }

    // Once the chooser is up: notes its starting colour, then picks `pick`
    // and accepts, or cancels when pick is invalid.
    void WhenOpen(QColor pick) {
        QTimer::singleShot(0, [this, pick] {
            auto* chooser = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            if (!chooser) return;
            started = chooser->currentColor();
            if (pick.isValid()) {
                chooser->setCurrentColor(pick);
                chooser->accept();
            } else {
                chooser->reject();
            }
        });
    }

    QColor started;
};

TEST_F(RealChooserTest, StartsAtTheColourAndReturnsTheChoice) {
    CColorDialog dlg(RGB(255, 128, 0), CC_FULLOPEN);
    WhenOpen(QColor(1, 2, 250));
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(started, QColor(255, 128, 0));
    EXPECT_EQ(dlg.GetColor(), RGB(1, 2, 250));
}

TEST_F(RealChooserTest, CancelReturnsNoColour) {
    CColorDialog dlg(RGB(10, 20, 30), CC_FULLOPEN);
    WhenOpen(QColor());
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(started, QColor(10, 20, 30));
}

}  // namespace
