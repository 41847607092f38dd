// The colour editor's undo and redo bring back each state with the
// connection its colours came from. A state made by a change to colours read
// from one instrument is still that instrument's: after a connect to another
// one, no undo or redo to it lets Tran send it. A state made by a change to
// colours opened from a file is the file's: an undo and redo to it after a
// connect still lets Tran send it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/wnd_p.h"
#include "settings/color.h"
#include "support/guiscript.h"
#include "support/languagefolder.h"
#include "support/messagelog.h"
#include "support/simulatorfixture.h"

namespace {

using Texts = std::vector<std::string>;

constexpr const char* kReadAgain =
    "The last read from the instrument failed: these values are not the instrument's. Read "
    "again, or change or open the values, before writing them.";
constexpr const char* kWriteSuccess = "Write the success of the color parameters";

class ColorUndoConnection : public ConnectedTest {
protected:
    void SetUp() override {
        ConnectedTest::SetUp();
        theApp.m_nLanguage = 0;
        sim.Update([](otdrsim::InstrumentState& s) {
            s.storage.colors[0] = "ff8000";
            s.storage.colors[2] = "00ff00";
            s.storage.colors[40] = "0a0b0c";
        });
        ASSERT_TRUE(other.Start(0));
        other.Update([](otdrsim::InstrumentState& s) {
            std::reverse(s.storage.colors.begin(), s.storage.colors.end());
        });
    }
    void TearDown() override {
        dlg.reset();
        ConnectedTest::TearDown();
        other.Stop();
    }

    // Opens the editor, shown and active as a user sees it; it reads the
    // connected instrument as it opens.
    void Open() {
        dlg = std::make_unique<CColor>();
        ASSERT_TRUE(dlg->Create());
        QWidget* w = platform::WidgetOf(*dlg);
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w, 30000));
        table = qobject_cast<QTableView*>(platform::ItemWidget(*dlg, CColor::IDC_COLOR_LIST));
        ASSERT_NE(table, nullptr);
    }
    // Changes entry's colour through its G cell and the chooser.
    void Change(int entry, int r, int g, int b) {
        colours.Answer(r, g, b);
        const int row = entry % 32, col = (entry < 32 ? 0 : 9) + 4;
        table->scrollTo(table->model()->index(row, col));
        const QRect cell = table->visualRect(table->model()->index(row, col));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QCoreApplication::processEvents();
    }
    // The program connects again, to the other instrument.
    void ConnectToOther() {
        theApp.m_Socket.StopComm();
        ASSERT_TRUE(ConnectAsTheProgramDoes(other));
    }
    // Tran on the instrument connected now: what it said, whether it sent
    // anything.
    struct Outcome {
        Texts shown;
        size_t requests;
    };
    Outcome Tran(otdrsim::InstrumentSim& instrument) {
        messages.Clear();
        instrument.ClearRequests();
        dlg->Click(CColor::IDC_TRAN);
        return {messages.Texts(), instrument.RequestCount()};
    }

    LanguageFolder folder{"English"};
    MessageLog messages;
    ColorChooser colours;
    FileChooser files;
    std::unique_ptr<CColor> dlg;
    QTableView* table = nullptr;
    otdrsim::InstrumentSim other{otdrsim::InstrumentState::ForModel("SK7710")};
};

TEST_F(ColorUndoConnection, ChangesToColoursReadFromAnotherInstrumentAreNeverSentAfterAConnect) {
    Open();
    const std::vector<std::string> first = sim.State().storage.colors;
    ASSERT_EQ(dlg->List().GetItemText(0, 6), first[0]);
    // Three changes: states 1 to 3 on top of the read's state 0.
    Change(2, 0, 0, 255);
    Change(40, 1, 2, 3);
    Change(5, 200, 100, 50);
    ASSERT_EQ(dlg->SnapshotPos(), 3);

    const std::vector<std::string> otherColours = other.State().storage.colors;
    ConnectToOther();
    // Every state, walked down by undo and up again by redo.
    const std::vector<int> walk = {3, 2, 1, 0, 1, 2, 3};
    for (size_t step = 0; step < walk.size(); ++step) {
        if (step > 0) dlg->Click(walk[step] < walk[step - 1] ? CColor::IDC_UNDO : CColor::IDC_REDO);
        SCOPED_TRACE("state " + std::to_string(walk[step]) + " at step " + std::to_string(step));
        ASSERT_EQ(dlg->SnapshotPos(), walk[step]);
        const Outcome out = Tran(other);
        EXPECT_EQ(out.shown, Texts{kReadAgain});
        EXPECT_EQ(out.requests, 0u);
        EXPECT_EQ(other.State().storage.colors, otherColours);
    }
    EXPECT_EQ(sim.State().storage.colors, first);
}

TEST_F(ColorUndoConnection, ChangesToColoursOpenedFromAFileAreSentAfterAConnectAndAnUndo) {
    Open();
    const std::vector<std::string> first = sim.State().storage.colors;
    // States 1 and 2 hold changes to the colours read, and state 2 a read
    // again; the file holds them as read.
    const std::string file = folder.Path("colours.ini");
    files.Answer(file);
    dlg->Click(CColor::IDC_SAVE);
    Change(2, 0, 0, 255);
    Change(40, 1, 2, 3);
    dlg->Click(CColor::IDC_READ);
    // Back at state 1, the file opened there, and a change of it: state 2
    // now holds the file's colours with that change.
    dlg->Click(CColor::IDC_UNDO);
    files.Answer(file);
    dlg->Click(CColor::IDC_OPEN);
    Change(7, 9, 8, 7);
    ASSERT_EQ(dlg->SnapshotPos(), 2);
    std::vector<std::string> expected = first;
    expected[7] = "090807";

    ConnectToOther();
    dlg->Click(CColor::IDC_UNDO);
    dlg->Click(CColor::IDC_REDO);
    ASSERT_EQ(dlg->SnapshotPos(), 2);
    const Outcome out = Tran(other);
    EXPECT_EQ(out.shown, Texts{kWriteSuccess});
    EXPECT_GT(out.requests, 0u);
    EXPECT_EQ(other.State().storage.colors, expected);
}

}  // namespace
