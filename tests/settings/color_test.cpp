// The colour editor against the simulated instrument, on the offscreen
// platform: opening and reading, the list's texts, colour changes with undo
// and redo, colour files, the write to the instrument and the window itself.
#include "settings/color.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "app/mainfrm.h"
#include "appstate/commandids.h"
#include "controls/editex.h"
#include "platform/core/profile.h"
#include "platform/shell/winapp.h"
#include "platform/window/ctl_hooks.h"
#include "platform/window/wnd_p.h"
#include "support/guiscript.h"
#include "support/languagefolder.h"
#include "support/messagelog.h"
#include "support/simulatorfixture.h"
#include "support/startedprogram.h"
#include "traceview/waveview.h"

namespace {

// Compared against the whole message list, so one extra or missing message fails a test as surely
// as a changed text.
const char* const kReadSuccess = "Read the success of the color parameters";
// The refusal expected from "Tran" when the shown colours did not come from a successful read on
// the present connection and the user has not since replaced them.
const char* const kReadAgain =
    "The last read from the instrument failed: these values are not the instrument's. Read "
    "again, or change or open the values, before writing them.";

// Number, Content, R, G, B and Value of one entry as the list shows them.
using EntryCells = std::vector<std::string>;

// Fixture for tests that drive one editor directly. The simulator's colours are set first, then
// Open creates the editor, which reads them at once. The helpers translate an entry number 0 to 63
// into a cell of the 32-row list. Answers for the modal choosers must be queued before the click
// that opens them, because the click does not return until the chooser has been answered.
class ColorEditorTest : public ConnectedTest {
protected:
    // The colours must be in place before a test calls Open, since creation triggers the read.
    // Entries 0 and 1 sit in the left half and entry 32 is the first of the right half. Upper and
    // lower case are mixed so that tests can see whether the letters are kept.
    void SetUp() override {
        ConnectedTest::SetUp();
        theApp.m_nLanguage = 0;
        sim.Update([](otdrsim::InstrumentState& s) {
            s.storage.colors[0] = "FF8000";
            s.storage.colors[1] = "00FF00";
            s.storage.colors[32] = "0a0b0c";
        });
    }
    // The editor goes first, while the base fixture's connection and simulator still exist. Left
    // to the member destructor, it would outlive them, as that runs after TearDown.
    void TearDown() override {
        dlg.reset();
        ConnectedTest::TearDown();
    }

    // Opens an editor, shown and active as a user sees it.
    void Open() {
        dlg = std::make_unique<CColor>();
        // A failed ASSERT leaves only this helper, not the calling test, so table stays null if
        // creation or activation fails.
        ASSERT_TRUE(dlg->Create());
        QWidget* w = platform::WidgetOf(*dlg);
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        // Key presses and in-place editing depend on focus, so the helper waits for real
        // activation, at most 30 seconds.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w, 30000));
        table = qobject_cast<QTableView*>(platform::ItemWidget(*dlg, CColor::IDC_COLOR_LIST));
        ASSERT_NE(table, nullptr);
    }
    // Opens with no instrument: nothing read, nothing said.
    void OpenUnconnected() {
        // The connection must end before the editor is created, because creation is what starts
        // the read.
        theApp.m_Socket.StopComm();
        Open();
    }

    // Two entries share a row: entry 40 lies in row 40 % 32 = 8, next to entry 8.
    static int RowOf(int entry) { return entry % 32; }
    // The left half takes columns 0 to 6, columns 7 and 8 separate, and the right half starts at
    // 9. The G cell of entry 40 is therefore row 8, column 9 + 4 = 13.
    static int BaseOf(int entry) { return entry < 32 ? 0 : 9; }
    EntryCells Entry(int entry) const {
        EntryCells cells;
        // Column 2 is left out because the swatch shows a colour and no text; Swatch covers it.
        for (int col : {0, 1, 3, 4, 5, 6})
            cells.push_back(dlg->List().GetItemText(RowOf(entry), BaseOf(entry) + col));
        return cells;
    }
    controls::CellColours Colours(int row, int col) const {
        controls::CellColours c;
        // Asks the list's drawing hook directly, so the result does not depend on the cell being
        // visible or painted. Pixel is the check of what reaches the screen.
        dlg->List().OnCustomDraw(row, col, &c.text, &c.back);
        return c;
    }
    controls::Colour Swatch(int entry) const {
        return Colours(RowOf(entry), BaseOf(entry) + 2).back;
    }

    QRect CellRect(int row, int col) const {
        // The rectangle is in viewport coordinates and reflects the current scroll position, so
        // callers scroll to the cell first.
        return table->visualRect(table->model()->index(row, col));
    }
    void Click(int row, int col) {
        // Without scrolling, a cell outside the visible part would have its centre outside the
        // viewport and the click would miss it.
        table->scrollTo(table->model()->index(row, col));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, CellRect(row, col).center());
        QCoreApplication::processEvents();
    }
    // "Tran" after a failed read with nothing changed: refused, nothing sent.
    void ExpectTranRefusedAfterAFailedRead() {
        // Both logs are emptied just before the click, so the message and the request count below
        // belong to this one "Tran".
        sim.ClearRequests();
        messages.Clear();
        dlg->Click(CColor::IDC_TRAN);
        EXPECT_EQ(messages.Texts(), (std::vector<std::string>{kReadAgain}));
        EXPECT_EQ(sim.RequestCount(), 0u);
    }
    // Changes entry's colour through its G cell and the chooser.
    void Change(int entry, int r, int g, int b) {
        // Queued before the click, since the chooser opens and takes its answer while the click is
        // being handled.
        colours.Answer(r, g, b);
        // Offset 4 is the G cell; the tests also open the chooser from the Value cell, offset 6.
        Click(RowOf(entry), BaseOf(entry) + 4);
    }
    // Types text into the Content cell of entry and commits it.
    void Describe(int entry, const std::string& text) {
        // A click on Content opens the in-place edit box instead of the chooser.
        Click(RowOf(entry), BaseOf(entry) + 1);
        ASSERT_NE(dlg->List().InPlaceEdit(), nullptr);
        auto* box =
            qobject_cast<QLineEdit*>(platform::WidgetOf(*dlg->List().InPlaceEdit()->Control()));
        ASSERT_NE(box, nullptr);
        QTest::keyClicks(box, QString::fromStdString(text));
        // Return commits the text. Until then it exists only in the edit box.
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    QRgb Pixel(int row, int col) const {
        // A selected cell is painted with the highlight, which would hide the colour being
        // measured.
        table->clearSelection();
        table->scrollTo(table->model()->index(row, col));
        QCoreApplication::processEvents();
        const QImage image = table->viewport()->grab().toImage();
        // The centre is taken after scrolling, so the rectangle matches the grabbed picture.
        return image.pixel(CellRect(row, col).center());
    }
    LanguageFolder folder{"English"};
    MessageLog messages;
    ColorChooser colours;
    FileChooser files;
    std::unique_ptr<CColor> dlg;
    // Borrowed from the widget inside dlg and set by Open; not to be used once dlg is reset.
    QTableView* table = nullptr;
};

TEST_F(ColorEditorTest, OpeningReadsTheInstrumentAndShowsBothHalves) {
    Open();
    // Opening sends two requests; the "Read" button later sends 4010 alone.
    EXPECT_EQ(Codes(), (std::vector<std::string>{"0010", "4010"}));
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{kReadSuccess}));
    // The channels appear as three decimal digits, FF being 255 and 80 being 128, while Value
    // keeps the received text with its letter case.
    EXPECT_EQ(Entry(0), (EntryCells{"00", "", "255", "128", "000", "FF8000"}));
    EXPECT_EQ(Entry(32), (EntryCells{"32", "", "010", "011", "012", "0a0b0c"}));
    EXPECT_EQ(Entry(63)[0], "63");
    EXPECT_EQ(dlg->List().GetItemCount(), 32);
    // Swatch would only ask the drawing hook; this proves that the colour is really painted.
    EXPECT_EQ(Pixel(0, 2), qRgb(255, 128, 0));
    // The received texts are kept as they came.
    EXPECT_EQ(dlg->Snapshot(0, 0).R, "FF");
    EXPECT_EQ(dlg->Snapshot(0, 0).Result, "FF8000");
    EXPECT_EQ(dlg->Snapshot(0, 0).Content, "");
}

TEST_F(ColorEditorTest, TextsOfTheWindowAndTheHeadersShownWhole) {
    Open();
    EXPECT_EQ(dlg->GetWindowText(), "Color");
    EXPECT_EQ(dlg->ItemText(CColor::IDC_TRAN), "Tran");
    EXPECT_EQ(dlg->ItemText(CColor::IDC_READ), "Read");
    EXPECT_EQ(dlg->ItemText(CColor::IDC_SAVE), "Save");
    EXPECT_EQ(dlg->ItemText(CColor::IDC_OPEN), "Open");
    EXPECT_EQ(dlg->ItemText(CColor::IDC_UNDO), "<==");
    EXPECT_EQ(dlg->ItemText(CColor::IDC_REDO), "==>");
    // The blanks are part of the texts and are compared exactly, so trimming a header in the
    // editor fails here.
    const std::vector<std::string> headers{"Num",
                                           "             Content                          ",
                                           "Color",
                                           "RColor",
                                           "GColor",
                                           "BColor",
                                           "Value",
                                           "    ",
                                           "    ",
                                           "Num",
                                           "          Content                                 ",
                                           "Color",
                                           "RColor",
                                           "GColor",
                                           "BColor",
                                           "Value"};
    // Seven columns for each half and two separators between them: 7 + 2 + 7 = 16.
    ASSERT_EQ(dlg->List().GetColumnCount(), 16);
    for (int col = 0; col < 16; ++col) {
        EXPECT_EQ(dlg->List().GetColumnText(col), headers[col]) << col;
        // Guards against cut-off headers: each column must be at least as wide as its own heading
        // needs.
        EXPECT_GE(dlg->List().GetColumnWidth(col),
                  platform::ListHeaderTextWidth(*dlg->List().Control(), col))
            << col;
    }
}

TEST_F(ColorEditorTest, ChineseHeaders) {
    // Replaces the 0 from SetUp and has to come before the editor is created, where the headers
    // are set up.
    theApp.m_nLanguage = 1;
    OpenUnconnected();
    EXPECT_EQ(dlg->List().GetColumnText(0), "序号");
    EXPECT_EQ(dlg->List().GetColumnText(1), "             内容                          ");
    EXPECT_EQ(dlg->List().GetColumnText(2), "颜色");
    EXPECT_EQ(dlg->List().GetColumnText(6), "生成值");
    EXPECT_EQ(dlg->List().GetColumnText(10), "          内容                                 ");
}

TEST_F(ColorEditorTest, WithoutInstrumentOpensSilentlyAndUndoBlackensEveryRow) {
    OpenUnconnected();
    EXPECT_EQ(messages.Count(), 0u);
    // With nothing read, only the entry number has text; the channels are empty, not 000.
    EXPECT_EQ(Entry(5), (EntryCells{"05", "", "", "", "", ""}));
    // The position is already 0, yet undo still shows the stored state again. Its empty channels
    // come out as 000 and a black swatch, while the empty Value stays empty.
    dlg->Click(CColor::IDC_UNDO);
    // The first and last entries of both halves.
    for (int e : {0, 31, 32, 63}) {
        // The number is taken from the list itself, so this line tests the other five cells.
        EXPECT_EQ(Entry(e), (EntryCells{Entry(e)[0], "", "000", "000", "000", ""})) << e;
        EXPECT_EQ(Swatch(e), controls::MakeColour(0, 0, 0)) << e;
    }
}

TEST_F(ColorEditorTest, ChangeUndoRedo) {
    Open();
    // While the chooser is open the entry's number cell is white on black.
    controls::CellColours whileOpen;
    // The scripted chooser answers without giving a chance to look at the list meanwhile, so this
    // test installs its own handler and samples the number cell from inside the call.
    platform::ColorDialogHandler previous =
        platform::SetColorDialogHandler([&](const platform::ColorDialogCall& call) {
            whileOpen = Colours(0, 0);
            // The chooser starts from the entry's current colour, FF8000.
            EXPECT_EQ(call.initial, controls::MakeColour(255, 128, 0));
            EXPECT_TRUE(call.flags & platform::CC_FULLOPEN);
            return platform::ColorDialogResult{platform::IDOK, controls::MakeColour(0, 0, 255)};
        });
    Click(0, 4);
    // The scripted chooser has to be back in place before the Change calls further down.
    platform::SetColorDialogHandler(std::move(previous));
    EXPECT_EQ(whileOpen.text, controls::MakeColour(255, 255, 255));
    EXPECT_EQ(whileOpen.back, controls::MakeColour(0, 0, 0));

    // A chosen colour is written in lower case, "0000ff", unlike a received one, which keeps its
    // case.
    EXPECT_EQ(Entry(0), (EntryCells{"00", "", "000", "000", "255", "0000ff"}));
    EXPECT_EQ(Swatch(0), controls::MakeColour(0, 0, 255));
    EXPECT_EQ(Pixel(0, 2), qRgb(0, 0, 255));
    EXPECT_EQ(Colours(0, 0).text, controls::MakeColour(0, 0, 0));
    EXPECT_EQ(Colours(0, 0).back, controls::MakeColour(255, 255, 255));

    // Position 1 goes back to 0, the state read at opening, including its upper case text.
    dlg->Click(CColor::IDC_UNDO);
    EXPECT_EQ(Entry(0), (EntryCells{"00", "", "255", "128", "000", "FF8000"}));
    EXPECT_EQ(Swatch(0), controls::MakeColour(255, 128, 0));
    dlg->Click(CColor::IDC_REDO);
    EXPECT_EQ(Entry(0)[5], "0000ff");
    dlg->Click(CColor::IDC_REDO);  // at the end: the same state again
    EXPECT_EQ(Entry(0)[5], "0000ff");

    // A change after an undo ends redo at the new state.
    dlg->Click(CColor::IDC_UNDO);
    // The undo has put the position at 0, so this change becomes position 1 and replaces the blue
    // state stored there. The redo that follows has nothing later to go to, and entry 0 stays
    // FF8000.
    Change(5, 1, 2, 3);
    dlg->Click(CColor::IDC_REDO);
    EXPECT_EQ(Entry(0)[5], "FF8000");
    EXPECT_EQ(Entry(5)[5], "010203");
    EXPECT_EQ(dlg->SnapshotPos(), dlg->SnapshotLast());

    // Cancel changes nothing.
    colours.Cancel();
    // Column 6 is Value, which opens the chooser just as a channel cell does.
    Click(7, 6);
    EXPECT_EQ(Entry(7)[5], sim.State().storage.colors[7]);
    EXPECT_EQ(Colours(7, 0).back, controls::MakeColour(255, 255, 255));
    // Still the one step from the change to entry 5: a cancelled chooser stores no state.
    EXPECT_EQ(dlg->SnapshotPos(), 1);
}

TEST_F(ColorEditorTest, RightHalfCellsChangeTheirOwnEntry) {
    Open();
    Change(40, 9, 8, 7);
    EXPECT_EQ(Entry(40), (EntryCells{"40", "", "009", "008", "007", "090807"}));
    // The starting colour is entry 40's own, not that of entry 8 in the same row.
    EXPECT_EQ(colours.Calls().back().initial, controls::MakeColour(160, 95, 40));
    // Entry 8 shares row 8 with entry 40, so a mix-up of the halves would show here.
    EXPECT_EQ(Entry(8)[5], sim.State().storage.colors[8]);
}

TEST_F(ColorEditorTest, UpperCaseEntryKeepsItsContentThroughUndoAndRedo) {
    Open();
    Describe(1, "link");
    EXPECT_EQ(Entry(1)[1], "link");
    Change(0, 0, 0, 255);
    dlg->Click(CColor::IDC_UNDO);
    // Entry 1's colour is the same in both states, so undo leaves its Content alone even though
    // the opening state was stored before "link" was typed.
    EXPECT_EQ(Entry(1), (EntryCells{"01", "link", "000", "255", "000", "00FF00"}));
    dlg->Click(CColor::IDC_REDO);
    EXPECT_EQ(Entry(1), (EntryCells{"01", "link", "000", "255", "000", "00FF00"}));
    // Entry 0's colour differs from the snapshot before the change, so it
    // takes that snapshot's (empty) Content.
    Describe(0, "trace");
    dlg->Click(CColor::IDC_UNDO);
    EXPECT_EQ(Entry(0), (EntryCells{"00", "", "255", "128", "000", "FF8000"}));
}

TEST_F(ColorEditorTest, ClicksThatOpenNoChooser) {
    Open();
    // Content cells edit in place; separators and headers belong to no
    // entry. An unscripted chooser would fail the test.
    Click(3, 1);
    EXPECT_NE(dlg->List().InPlaceEdit(), nullptr);
    // Column 10 is the Content cell of the right half, 9 + 1.
    Click(3, 10);
    Click(3, 7);
    Click(3, 8);
    QHeaderView* header = table->horizontalHeader();
    // Five pixels into section 4, so the click lands on the G heading and not on a border between
    // sections.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(4) + 5, header->height() / 2));
    QCoreApplication::processEvents();
    EXPECT_TRUE(colours.Calls().empty());
    // Opening the Content editor stores no undo state either.
    EXPECT_EQ(dlg->SnapshotPos(), 0);
}

TEST_F(ColorEditorTest, TwentyChangesKeepNineteenUndoSteps) {
    Open();
    // The opening state and 20 changes make 21 states, but 20 are kept, at positions 0 to 19. The
    // opening state drops out, and the state after the first change becomes position 0.
    for (int i = 1; i <= 20; ++i) Change(i, i, 0, 0);
    EXPECT_EQ(dlg->SnapshotPos(), 19);
    for (int i = 0; i < 19; ++i) dlg->Click(CColor::IDC_UNDO);
    EXPECT_EQ(dlg->SnapshotPos(), 0);
    // The state after the first change: entry 1 changed, entry 2 not yet.
    EXPECT_EQ(Entry(1)[5], "010000");
    EXPECT_EQ(Entry(2)[5], sim.State().storage.colors[2]);
    // An undo at position 0 stays there and shows the same state.
    dlg->Click(CColor::IDC_UNDO);
    EXPECT_EQ(Entry(1)[5], "010000");
    EXPECT_EQ(Entry(2)[5], sim.State().storage.colors[2]);
    // More redos than the 19 steps available, to show that the surplus ones stop at the newest
    // state. Entry 20 then holds red 20, which is 14 in hexadecimal.
    for (int i = 0; i < 25; ++i) dlg->Click(CColor::IDC_REDO);
    EXPECT_EQ(Entry(20)[5], "140000");
}

// The sections of an INI file and their lines, in file order.
std::vector<std::pair<std::string, std::vector<std::string>>> Sections(const std::string& path) {
    // Binary mode keeps the carriage returns on every platform, so they are removed explicitly
    // below. A file that cannot be opened gives an empty result.
    std::ifstream in(path, std::ios::binary);
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A line starting with a bracket begins a new section and the following lines join it;
        // lines before the first section are dropped. "[Color00]", "ListNum=00" gives one pair
        // whose second part holds "ListNum=00".
        if (!line.empty() && line.front() == '[')
            out.push_back({line, {}});
        else if (!out.empty())
            out.back().second.push_back(line);
    }
    return out;
}

TEST_F(ColorEditorTest, SaveWritesEverySectionAndOpenRestoresIt) {
    Open();
    Change(0, 0, 0, 255);
    Describe(3, "marker");
    messages.Clear();
    const std::string path = folder.Path("colors.ini");
    files.Answer(path);
    dlg->Click(CColor::IDC_SAVE);
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{"Save the success of the color parameters"}));
    const platform::FileDialogCall& call = files.Calls().back();
    EXPECT_FALSE(call.open);
    EXPECT_EQ(call.filter, "*.ini|*.ini||");
    EXPECT_EQ(call.defExt, "ini");
    // The save chooser starts in the process's working directory.
    EXPECT_EQ(call.initialDir, std::filesystem::current_path().string());
    EXPECT_TRUE(call.flags & platform::OFN_OVERWRITEPROMPT);

    const auto sections = Sections(path);
    ASSERT_EQ(sections.size(), 64u);
    EXPECT_EQ(sections[0].first, "[Color00]");
    // The file stores channels as two hexadecimal digits, so the blue that the list shows as 255
    // is written as ff.
    EXPECT_EQ(sections[0].second, (std::vector<std::string>{"ListNum=00", "Content=", "R=00",
                                                            "G=00", "B=ff", "Result=0000ff"}));
    EXPECT_EQ(sections[3].second[1], "Content=marker");
    // Section names count in hexadecimal and ListNum in decimal: entry 10 is Color0a with
    // ListNum=10, and entry 63 is Color3f.
    EXPECT_EQ(sections[10].first, "[Color0a]");
    EXPECT_EQ(sections[10].second[0], "ListNum=10");
    EXPECT_EQ(sections[63].first, "[Color3f]");
    std::ifstream raw(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(raw)), {});
    // Sections strips the carriage returns, so the line ends are checked on the raw bytes.
    EXPECT_NE(bytes.find("[Color00]\r\nListNum=00\r\n"), std::string::npos);

    // Open over a changed list brings every cell back.
    Change(0, 9, 9, 9);
    Change(40, 1, 1, 1);
    Describe(3, "other");
    // Taken after the changes, to show below that opening a file adds no undo step.
    const int pos = dlg->SnapshotPos();
    messages.Clear();
    files.Answer(path);
    dlg->Click(CColor::IDC_OPEN);
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{"Open the success of the color parameters"}));
    EXPECT_TRUE(files.Calls().back().open);
    EXPECT_TRUE(files.Calls().back().flags & platform::OFN_FILEMUSTEXIST);
    EXPECT_EQ(Entry(0), (EntryCells{"00", "", "000", "000", "255", "0000ff"}));
    EXPECT_EQ(Entry(3)[1], "marker");
    EXPECT_EQ(Entry(40)[5], sim.State().storage.colors[40]);
    EXPECT_EQ(Swatch(0), controls::MakeColour(0, 0, 255));
    EXPECT_EQ(dlg->SnapshotPos(), pos);
    // The state at the current position is refilled from the file, entry number included.
    EXPECT_EQ(dlg->Snapshot(pos, 3).ListNum, "03");

    // Cancelled choosers do nothing and say nothing.
    messages.Clear();
    // One cancelled answer for each of the two clicks.
    files.Cancel().Cancel();
    dlg->Click(CColor::IDC_SAVE);
    dlg->Click(CColor::IDC_OPEN);
    EXPECT_EQ(messages.Count(), 0u);
}

// A colour file with every entry's six keys, their values written by hand:
// odd ones in the first three entries.
std::string WholeColourFile(int entries = 64, int withoutKeyOf = -1) {
    std::ostringstream out;
    // Entry 0 has a channel that is not hexadecimal, one with three digits, an empty one and a
    // Result of five characters.
    out << "[Color00]\r\nListNum=00\r\nContent=x\r\nR=zz\r\nG=1ff\r\nB=\r\nResult=12345\r\n";
    // Entry 1 has a Content of 100000 characters, to show that a long value does not stop the file
    // from opening.
    out << "[Color01]\r\nListNum=01\r\nContent=" << std::string(100000, 'a')
        << "\r\nR=10\r\nG=\r\nB=\r\nResult=\r\n";
    out << "[Color02]\r\nListNum=02\r\nContent=\r\nR=\r\nG=";
    // Written with an explicit length because the bytes include a zero, at which a plain C string
    // would end.
    out.write("\x01\xff\x00\x80\xfe", 5);
    out << "\r\nB=\r\nResult=ABCDEF\r\n";
    // The first three entries are written regardless of the argument. With 32 the file ends at
    // entry 31, and with 63 it lacks only the last one.
    for (int e = 3; e < entries; ++e) {
        char section[160];
        // The B line is put in as a whole or left out as a whole, so withoutKeyOf works for
        // entries from 3 up; the default of -1 matches none.
        std::snprintf(
            section, sizeof section,
            "[Color%02x]\r\nListNum=%02d\r\nContent=\r\nR=01\r\nG=02\r\n%sResult=010203\r\n", e, e,
            e == withoutKeyOf ? "" : "B=03\r\n");
        out << section;
    }
    return out.str();
}

TEST_F(ColorEditorTest, ColourFilesFromAnywhereOpen) {
    OpenUnconnected();
    const std::string path = folder.Path("odd.ini");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the editor opens it.
    std::ofstream(path, std::ios::binary) << WholeColourFile();
    files.Answer(path);
    dlg->Click(CColor::IDC_OPEN);
    EXPECT_EQ(messages.Last(), "Open the success of the color parameters");
    // An empty channel is 000, others keep their low 8 bits as the
    // hexadecimal helper reads them.
    EXPECT_EQ(Entry(0), (EntryCells{"00", "x", "000", "255", "000", "12345"}));
    // R=10 is read as hexadecimal, hence 016.
    EXPECT_EQ(Entry(1)[2], "016");
    EXPECT_EQ(Entry(2)[5], "ABCDEF");
    EXPECT_EQ(Entry(9), (EntryCells{"09", "", "001", "002", "003", "010203"}));

    // The instrument never sees a text that is no colour.
    theApp.m_Socket.ConnectTo("127.0.0.1", Port(), SOCKET_FAMILY_INET, SOCKET_TYPE_STREAM);
    // Cleared after connecting, so the count below covers "Tran" alone.
    sim.ClearRequests();
    messages.Clear();
    dlg->Click(CColor::IDC_TRAN);
    // Entry 1's empty Result is unfit too, but only Color00 is named: the check ends at the first
    // bad entry, before anything is sent.
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{
                  "The value of Color00 cannot be sent to the device. Please check it.",
                  "Write the failure of the color parameters"}));
    EXPECT_EQ(sim.RequestCount(), 0u);
}

// A part of a colour file would empty the entries it lacks and lose the
// colours read from the instrument: it is refused, and the list, the undo
// steps and the instrument stay as they were.
TEST_F(ColorEditorTest, AFileThatLacksAnyEntryIsRefused) {
    Open();
    Change(5, 1, 2, 3);
    struct Case {
        const char* name;
        std::string content;
    };
    // Each file is well formed but incomplete: half the entries, all but entry 63, entry 40
    // without its B key, and a single entry.
    const Case cases[] = {
        {"first half.ini", WholeColourFile(32)},
        {"all but the last.ini", WholeColourFile(63)},
        {"one key missing.ini", WholeColourFile(64, 40)},
        {"one entry.ini",
         "[Color00]\r\nListNum=00\r\nContent=\r\nR=01\r\nG=02\r\nB=03\r\n"
         "Result=010203\r\n"},
    };
    std::vector<EntryCells> before;
    for (int e = 0; e < 64; ++e) before.push_back(Entry(e));
    // Makes sure that entry 40 holds a real colour beforehand; otherwise emptying it would go
    // unnoticed.
    ASSERT_EQ(Entry(40)[5], sim.State().storage.colors[40]);
    const int pos = dlg->SnapshotPos();
    // Entry 40 is absent from two of the files and incomplete in a third, so its stored state is
    // the one to watch.
    const ColorRecord snapshot = dlg->Snapshot(pos, 40);
    sim.ClearRequests();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Path(c.name);
        std::ofstream(path, std::ios::binary) << c.content;
        messages.Clear();
        files.Answer(path);
        dlg->Click(CColor::IDC_OPEN);
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{"The file is not a table of this editor: " + path});
        for (int e = 0; e < 64; ++e) EXPECT_EQ(Entry(e), before[static_cast<size_t>(e)]) << e;
        EXPECT_EQ(dlg->SnapshotPos(), pos);
        EXPECT_EQ(dlg->Snapshot(pos, 40), snapshot);
    }
    EXPECT_EQ(sim.RequestCount(), 0u);
}

TEST_F(ColorEditorTest, FilesThatCannotBeReadOrWrittenAreReported) {
    Open();
    const EntryCells before = Entry(0);
    messages.Clear();
    // One path does not exist and the other is a folder; neither can be read as a file.
    for (const std::string& bad : {folder.Path("missing.ini"), folder.Dir()}) {
        files.Answer(bad);
        dlg->Click(CColor::IDC_OPEN);
        EXPECT_EQ(messages.Last(), "Failed to open the file: " + bad);
        EXPECT_EQ(Entry(0), before);
    }
    // Readable files that hold no colour entry: refused by name, the list
    // stays (another table's file, the program's INI file, a trace file).
    const std::string other = folder.Path("other.ini");
    ASSERT_TRUE(platform::WritePrivateProfileString("TEMPRESPOND", "NEG10", "5", other));
    const std::string sor = folder.Path("trace.sor");
    // The length 7 keeps the zero bytes; without it the string would end after "Map".
    std::ofstream(sor, std::ios::binary) << std::string("Map\0\xc8\0\x05\0", 7);
    ASSERT_TRUE(platform::WritePrivateProfileString("SYSTEM", "LANGUAGE", "0", folder.IniPath()));
    for (const std::string& foreign : {other, folder.IniPath(), sor}) {
        messages.Clear();
        files.Answer(foreign);
        dlg->Click(CColor::IDC_OPEN);
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{"The file is not a table of this editor: " + foreign});
        EXPECT_EQ(Entry(0), before);
    }
    messages.Clear();
    // The parent folder does not exist, so the file cannot be created.
    const std::string unwritable = folder.Path("no-such-folder/colors.ini");
    files.Answer(unwritable);
    dlg->Click(CColor::IDC_SAVE);
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{"Failed to save the file: " + unwritable}));
}

TEST_F(ColorEditorTest, ReadThenTranLeavesARandomTableAsItWas) {
    // A fixed seed gives the same table on each run, so a failure can be repeated.
    std::mt19937 random(43);
    // Both ends are included: 0 to 21 covers the 22 characters of the digit string, 10 digits and
    // 6 letters in each case.
    std::uniform_int_distribution<int> digit(0, 21);
    std::vector<std::string> colors(64);
    for (std::string& c : colors)
        for (int k = 0; k < 6; ++k) c += "0123456789abcdefABCDEF"[digit(random)];
    sim.Update([&colors](otdrsim::InstrumentState& s) { s.storage.colors = colors; });
    Open();
    messages.Clear();
    dlg->Click(CColor::IDC_TRAN);
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{"Write the success of the color parameters"}));
    // The comparison is by text, so a change of letter case on the way through the editor would
    // fail too.
    EXPECT_EQ(sim.State().storage.colors, colors);
}

TEST_F(ColorEditorTest, AnEmptyOrNonColourValueRefusesTranNamingTheEntry) {
    Open();
    // An empty text, one that is too short, and one of the right length with a letter that is no
    // hexadecimal digit.
    for (const char* text : {"", "abc", "12345g"}) {
        SCOPED_TRACE(text);
        // Row 5 of the right half is entry 32 + 5 = 37, which the message names in hexadecimal as
        // Color25, 2 * 16 + 5.
        dlg->List().SetItemText(5, CColor::RIGHT_HALF + CColor::COL_VALUE, text);  // entry 37
        sim.ClearRequests();
        messages.Clear();
        dlg->Click(CColor::IDC_TRAN);
        EXPECT_EQ(messages.Texts(),
                  (std::vector<std::string>{
                      "The value of Color25 cannot be sent to the device. Please check it.",
                      "Write the failure of the color parameters"}));
        EXPECT_EQ(sim.RequestCount(), 0u);
    }
}

TEST_F(ColorEditorTest, TranSendsTheValueTextsAsTheyAre) {
    Open();
    Change(2, 0, 0, 255);
    sim.ClearRequests();
    messages.Clear();
    dlg->Click(CColor::IDC_TRAN);
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{"Write the success of the color parameters"}));
    ASSERT_EQ(sim.RequestCount(), 1u);
    const std::string request = SentTexts(sim).back();
    // 25 characters of heading and 64 entries of 6 characters: 25 + 384 = 409.
    EXPECT_EQ(request.size(), 409u);
    EXPECT_EQ(request.substr(0, 25), "4011COLor:WINTerface?0180");
    // Entries 0, 1 and 2 with no separator between them: two as received and one as chosen, each
    // in its own letter case.
    EXPECT_EQ(request.substr(25, 18), "FF800000FF000000ff");
    // Entry 32 starts at 25 + 6 * 32 = 217, so the right half follows the left one directly.
    EXPECT_EQ(request.substr(25 + 6 * 32, 6), "0a0b0c");

    otdrsim::FaultPlan wrong;
    wrong.code = "4011";
    // The simulator answers 4011 with a wrong echo, and the editor must report that as a failed
    // write.
    wrong.wrongEcho = true;
    sim.AddFault(wrong);
    dlg->Click(CColor::IDC_TRAN);
    EXPECT_EQ(messages.Last(), "Write the failure of the color parameters");
}

// An undo shows again colours an earlier state held. Those an instrument of
// an earlier connection gave are that instrument's: after a connect and a
// read, an undo to them refuses "Tran" as the read did, and a redo to the
// colours read on this connection sends them.
TEST_F(ColorEditorTest, AnUndoToColoursReadOnAnEarlierConnectionRefusesTran) {
    Open();
    // Gives the editor a second state: position 0 holds the colours as read and position 1 those
    // with the change.
    Change(2, 0, 0, 255);
    // The change was not sent, so the simulator still holds what was read at opening.
    const std::vector<std::string> earlier = sim.State().storage.colors;
    std::vector<std::string> now = earlier;
    // Reversing the table gives entry 0 a different text, which tells the two reads apart.
    std::reverse(now.begin(), now.end());
    sim.Update([&now](otdrsim::InstrumentState& s) { s.storage.colors = now; });
    theApp.m_Socket.StopComm();
    ASSERT_TRUE(ConnectAsTheProgramDoes(sim));
    // The read refills position 1 and adds none, so position 0 still holds the colours of the
    // earlier connection.
    dlg->Click(CColor::IDC_READ);
    ASSERT_EQ(Entry(0)[5], now[0]);

    dlg->Click(CColor::IDC_UNDO);
    ASSERT_EQ(Entry(0)[5], earlier[0]);
    // No read has failed here; the undo alone must lead to the same refusal.
    ExpectTranRefusedAfterAFailedRead();
    EXPECT_EQ(sim.State().storage.colors, now);

    dlg->Click(CColor::IDC_REDO);
    messages.Clear();
    dlg->Click(CColor::IDC_TRAN);
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{"Write the success of the color parameters"}));
    EXPECT_EQ(sim.State().storage.colors, now);
}

TEST_F(ColorEditorTest, ReceivedTextThatIsNoColourFailsTheReadAndIsNeitherShownNorSentBack) {
    // Set before Open, so that the very first read meets the bad text.
    sim.Update([](otdrsim::InstrumentState& s) { s.storage.colors[4] = "zz1234"; });
    Open();
    // Entry 3 was received correctly but stays empty as well: one bad text rejects the whole
    // table.
    EXPECT_EQ(Entry(3), (EntryCells{"03", "", "", "", "", ""}));
    EXPECT_EQ(Entry(4), (EntryCells{"04", "", "", "", "", ""}));
    ExpectTranRefusedAfterAFailedRead();
}

TEST_F(ColorEditorTest, ReadOverwritesColoursButNotContentOrPosition) {
    Open();
    Change(0, 0, 0, 255);
    Describe(0, "mine");
    // Changed behind the editor's back, so that the read has something new to bring.
    sim.Update([](otdrsim::InstrumentState& s) { s.storage.colors[0] = "102030"; });
    sim.ClearRequests();
    messages.Clear();
    dlg->Click(CColor::IDC_READ);
    EXPECT_EQ(Codes(), (std::vector<std::string>{"4010"}));
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{kReadSuccess}));
    // 10, 20 and 30 in hexadecimal are 16, 32 and 48; the typed Content survives the read.
    EXPECT_EQ(Entry(0), (EntryCells{"00", "mine", "016", "032", "048", "102030"}));
    EXPECT_EQ(dlg->SnapshotPos(), 1);
    EXPECT_EQ(dlg->SnapshotLast(), 1);
    // The read overwrites the colours in the current undo state, so a later redo to it shows these
    // and not the blue chosen before.
    EXPECT_EQ(dlg->Snapshot(1, 0).Result, "102030");
    EXPECT_EQ(dlg->Snapshot(1, 0).G, "20");
    EXPECT_EQ(dlg->Snapshot(1, 0).Content, "");  // taken at the change, before "mine"

    // A table cut short fails after the time-out and changes nothing.
    Script("4010", "4010COLor:RINTerface.0180" + std::string(100, '1'));
    messages.Clear();
    dlg->Click(CColor::IDC_READ);
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{"Read the failure of the color parameters"}));
    EXPECT_EQ(Entry(0)[5], "102030");
    EXPECT_EQ(Entry(5)[5], sim.State().storage.colors[5]);
    EXPECT_EQ(dlg->Snapshot(1, 0).Result, "102030");

    // Those colours are not sent back as though the instrument held them;
    // a colour the user then chooses lifts that.
    const otdrsim::StorageState held = sim.State().storage;
    ExpectTranRefusedAfterAFailedRead();
    EXPECT_EQ(sim.State().storage.colors, held.colors);
    Change(1, 1, 2, 3);
    messages.Clear();
    dlg->Click(CColor::IDC_TRAN);
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{"Write the success of the color parameters"}));
    // "Tran" sends the whole table, so the chosen colour arrives together with the colours that
    // were left alone.
    EXPECT_EQ(sim.State().storage.colors[1], "010203");
    EXPECT_EQ(sim.State().storage.colors[0], "102030");
}

TEST_F(ColorEditorTest, EnterEscapeAndTheCloseBox) {
    Open();
    // Enter and Escape must leave the window open; only the close box shuts it.
    dlg->PressEnter();
    dlg->PressEscape();
    EXPECT_TRUE(dlg->IsWindowVisible());
    EXPECT_FALSE(dlg->IsClosed());
    dlg->PressCloseBox();
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_TRUE(dlg->IsClosed());
    // Closing hides the window and marks it closed, but the window itself still exists.
    EXPECT_TRUE(dlg->IsCreated());
}

TEST_F(ColorEditorTest, GrowingMovesTheListAndButtonsByTheirShares) {
    OpenUnconnected();
    QWidget* w = platform::WidgetOf(*dlg);
    // The rectangles before growth are the baseline for the comparisons below.
    const platform::Rect list = dlg->ItemRect(CColor::IDC_COLOR_LIST);
    std::vector<platform::Rect> buttons;
    const int ids[] = {CColor::IDC_TRAN, CColor::IDC_OPEN, CColor::IDC_SAVE,
                       CColor::IDC_READ, CColor::IDC_UNDO, CColor::IDC_REDO};
    for (int id : ids) buttons.push_back(dlg->ItemRect(id));
    // Growing by 100 lets the differences be read as percentages: the list takes all of the width
    // and 75 of the height, and the buttons move by 80 each way.
    w->resize(w->width() + 100, w->height() + 100);
    QCoreApplication::processEvents();
    const platform::Rect grown = dlg->ItemRect(CColor::IDC_COLOR_LIST);
    EXPECT_EQ(grown.left, list.left);
    EXPECT_EQ(grown.top, list.top);
    EXPECT_EQ(grown.Width(), list.Width() + 100);
    EXPECT_EQ(grown.Height(), list.Height() + 75);
    for (size_t i = 0; i < buttons.size(); ++i) {
        const platform::Rect moved = dlg->ItemRect(ids[i]);
        EXPECT_EQ(moved.left, buttons[i].left + 80) << ids[i];
        EXPECT_EQ(moved.top, buttons[i].top + 80) << ids[i];
        // The buttons move but keep their width.
        EXPECT_EQ(moved.Width(), buttons[i].Width()) << ids[i];
    }
}

// The colour command of the running program.
class ColorCommandTest : public SimulatorTest {
protected:
    void SetUp() override {
        SimulatorTest::SetUp();
        // theApp is global, so it is reset both before the start and after the end, to keep one
        // test's state out of the next.
        ResetApp();
        ASSERT_TRUE(StartProgram(gui));
        ASSERT_TRUE(
            theApp.m_Socket.ConnectTo("127.0.0.1", Port(), SOCKET_FAMILY_INET, SOCKET_TYPE_STREAM));
        // Drops whatever was reported during start and connection, so tests count only their own
        // messages.
        messages.Clear();
    }
    void TearDown() override {
        // The program object goes before the application state it works with is reset.
        gui.reset();
        ResetApp();
        SimulatorTest::TearDown();
    }

    TempProgramFolder folder;
    MessageLog messages;
    std::unique_ptr<platform::CWinApp> gui;
};

TEST_F(ColorCommandTest, EachUseOpensANewEditorThatReadsTheInstrument) {
    CWaveView* view = theApp.m_pWaveView;
    ASSERT_NE(view, nullptr);
    theApp.m_pMainWnd->RouteCommand(ID_COLOR);
    const std::shared_ptr<CColor> first = view->m_pColor.lock();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsWindowVisible());
    EXPECT_TRUE(platform::WidgetOf(*first)->isMaximized());
    theApp.m_pMainWnd->RouteCommand(ID_COLOR);
    // The second use reads again in full: two requests for each editor.
    EXPECT_EQ(Codes(), (std::vector<std::string>{"0010", "4010", "0010", "4010"}));
    EXPECT_EQ(messages.Count(), 2u);
    // Held weakly, so that the test does not keep the second editor alive and can see it being
    // destroyed.
    const std::weak_ptr<CColor> second = view->m_pColor;
    EXPECT_NE(second.lock(), first);
    EXPECT_TRUE(first->IsWindowVisible());

    // A closed editor goes when the next one comes; the view's handle on the
    // newest never dangles.
    second.lock()->PressCloseBox();
    // Closing alone does not destroy the editor; the view's handle still finds it.
    EXPECT_FALSE(view->m_pColor.expired());
    theApp.m_pMainWnd->RouteCommand(ID_COLOR);
    // Opening the third editor is what releases the closed second one.
    EXPECT_TRUE(second.expired());
    EXPECT_FALSE(view->m_pColor.expired());
    // The first editor, still open, and the third; the closed second one no longer counts.
    EXPECT_EQ(view->m_editors.Count(), 2u);
}

}  // namespace
