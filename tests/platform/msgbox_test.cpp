// The program's real message boxes as a user sees them.
#include "platform/window/msgbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/shell/winapp.h"

using namespace platform;

namespace {

struct RealMessageBoxes : ::testing::Test {
    void SetUp() override { InstallRealMessageBoxes("Brenvale"); }
    void TearDown() override {
        SetMessageBoxGuiHandler([](const MessageBoxCall& call) {
            ADD_FAILURE() << "Unexpected message box: " << call.text;
            return DefaultAnswer(call.type);
        });
    }
};

// Shows a box, and measures it once it is on screen before pressing Enter.
struct Seen {
    int width = 0;
    int titleWidth = 0;
};
Seen ShowAndMeasure(const std::string& text, const std::string& caption) {
    Seen seen;
    auto* poll = new QTimer;
    int ticks = 0;
    QObject::connect(poll, &QTimer::timeout, [&seen, &ticks, poll] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box || !box->isVisible()) {
            // A box that never shows fails the test (nothing measured)
            // instead of hanging it.
            if (++ticks > 1000 && modal) {
                poll->stop();
                modal->close();
            }
            return;
        }
        seen.width = box->width();
        seen.titleWidth = QFontMetrics(box->font()).horizontalAdvance(box->windowTitle());
        poll->stop();
        box->defaultButton()->click();
    });
    poll->start(10);
    MessageBox(text, caption);
    delete poll;
    return seen;
}

}  // namespace

TEST_F(RealMessageBoxes, AreAtLeastAsWideAsTheirTitle) {
    for (const std::string& caption :
         {std::string(), std::string("OTDR trace analysis and report system for field engineers"),
          std::string("Никаких следов текущее: анализ рефлектограмм")}) {
        const Seen seen = ShowAndMeasure("No trace", caption);
        ASSERT_GT(seen.width, 0) << caption;
        EXPECT_GE(seen.width, seen.titleWidth + 60) << caption;
    }
}
