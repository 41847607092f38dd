// The response table editors opened by their commands: the window, the first
// read while it opens, "Tran" and "Read" against the simulated instrument,
// and the cells that "Tran" refuses before anything is written.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <chrono>
#include <map>
#include <thread>

#include "calibration/respondfixture.h"
#include "controls/comboboxext.h"
#include "controls/editex.h"
#include "platform/window/wnd_p.h"

using namespace respondeditor;

namespace {

using RespondEditor = RespondEditorTest;

std::vector<std::string> ColumnTexts(const CRespondEditor& editor, int col) {
    std::vector<std::string> texts;
    for (int r = 0; r < editor.m_List.GetItemCount(); ++r)
        texts.push_back(editor.m_List.GetItemText(r, col));
    return texts;
}

bool RowHasValues(const CRespondEditor& editor, int r) {
    for (int col = 3; col < respond::kColumnCount; ++col)
        if (!editor.m_List.GetItemText(r, col).empty()) return true;
    return false;
}

TEST_F(RespondEditor, OpensWithoutAConnectionAsAToolWindow) {
    CRespond& first = OpenStandard();
    EXPECT_EQ(first.GetWindowText(), "Respond");
    EXPECT_TRUE(first.IsWindowVisible());
    EXPECT_EQ(first.ItemText(IDC_TRAN), "Tran");
    EXPECT_EQ(first.ItemText(IDC_COMPARE), "Compare");
    ASSERT_EQ(first.m_List.GetItemCount(), 44);
    ASSERT_EQ(first.m_List.GetColumnCount(), 45);
    EXPECT_EQ(first.m_List.GetColumnText(0), "Wavelength");
    EXPECT_EQ(first.m_List.GetColumnText(44), "Clear PW");
    const auto waves = ColumnTexts(first, 0);
    EXPECT_EQ(waves[21], "1310");
    EXPECT_EQ(waves[22], "1550");
    EXPECT_EQ(ColumnTexts(first, 1)[43], "200Km");
    EXPECT_EQ(ColumnTexts(first, 2)[14], "2us");
    for (int r = 0; r < 44; ++r) EXPECT_FALSE(RowHasValues(first, r)) << r;
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_TRUE(sim.Requests().empty());

    // Enter and Escape leave it open; the close box hides it.
    first.PressEnter();
    first.PressEscape();
    QTest::keyClick(platform::WidgetOf(first), Qt::Key_Return);
    QTest::keyClick(platform::WidgetOf(first), Qt::Key_Escape);
    EXPECT_TRUE(first.IsWindowVisible());
    first.PressCloseBox();
    EXPECT_FALSE(first.IsWindowVisible());
    EXPECT_TRUE(first.IsCreated());

    // The command again opens another window; both layouts at once.
    theApp.m_nLanguage = 1;
    CRespond& second = OpenStandard();
    EXPECT_NE(&second, &first);
    EXPECT_TRUE(second.IsWindowVisible());
    EXPECT_EQ(second.m_List.GetColumnText(0), "波长");
    EXPECT_EQ(second.m_List.GetColumnText(1), "量程");
    EXPECT_EQ(second.m_List.GetColumnText(2), "脉宽");
    EXPECT_EQ(second.m_List.GetColumnText(3), "1st G1");
    EXPECT_EQ(second.m_List.GetColumnText(40), "Max 0 DA");
    CRespondNew& fresh = OpenNew();
    EXPECT_EQ(fresh.m_List.GetItemCount(), 90);
    EXPECT_EQ(ColumnTexts(fresh, 1)[89], "320Km");
    fresh.m_List.SetItemText(0, 35, "7");
    EXPECT_EQ(second.m_List.GetItemText(0, 35), "");
    EXPECT_EQ(view->m_pRespond, &second);
}

TEST_F(RespondEditor, CellsOpenTheirEditorsAndEditsStayInTheList) {
    Connect();
    CRespond& editor = OpenStandard();
    QWidget* window = platform::WidgetOf(editor);
    window->activateWindow();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 30000));
    auto* table = qobject_cast<QTableView*>(platform::ItemWidget(editor, IDC_LIST));
    ASSERT_NE(table, nullptr);
    auto click = [&](int row, int col, Qt::MouseButton button = Qt::LeftButton) {
        table->scrollTo(table->model()->index(row, col));
        QCoreApplication::processEvents();
        const QRect cell = table->visualRect(table->model()->index(row, col));
        QTest::mouseClick(table->viewport(), button, {}, cell.center());
        QCoreApplication::processEvents();
    };
    auto combo = [&] {
        return editor.m_List.InPlaceCombo() ? qobject_cast<QComboBox*>(platform::WidgetOf(
                                                  *editor.m_List.InPlaceCombo()->Control()))
                                            : nullptr;
    };
    auto box = [&] {
        return editor.m_List.InPlaceEdit() ? qobject_cast<QLineEdit*>(platform::WidgetOf(
                                                 *editor.m_List.InPlaceEdit()->Control()))
                                           : nullptr;
    };
    const size_t sent = sim.RequestCount();

    click(0, 0);  // labels are not editable
    EXPECT_EQ(combo(), nullptr);
    EXPECT_EQ(box(), nullptr);

    click(0, 3);  // "1st G1": its two options
    ASSERT_NE(combo(), nullptr);
    ASSERT_EQ(combo()->count(), 2);
    EXPECT_EQ(combo()->itemText(1).toStdString(), "G11");
    QTest::keyClick(combo(), Qt::Key_Down);
    EXPECT_EQ(editor.m_List.GetItemText(0, 3), "G11");

    click(1, 44);  // "Clear PW": the twelve pulse widths
    ASSERT_NE(combo(), nullptr);
    EXPECT_EQ(combo()->count(), 12);
    QTest::keyClick(combo(), Qt::Key_Escape);

    click(1, 4, Qt::RightButton);  // free text in a choice cell
    ASSERT_NE(box(), nullptr);
    EXPECT_TRUE(box()->isVisible());
    box()->selectAll();
    QTest::keyClicks(box(), "G29");
    QTest::keyClick(box(), Qt::Key_Return);
    EXPECT_EQ(editor.m_List.GetItemText(1, 4), "G29");

    click(2, 41);  // a juncture distance
    ASSERT_TRUE(box() && box()->isVisible());
    box()->selectAll();
    QTest::keyClicks(box(), "12.5");
    QTest::keyClick(box(), Qt::Key_Return);
    EXPECT_EQ(editor.m_List.GetItemText(2, 41), "12.5");

    // Enter in the cell's box left the window open, and nothing was sent.
    EXPECT_TRUE(editor.IsWindowVisible());
    EXPECT_EQ(sim.RequestCount(), sent);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(RespondEditor, FirstReadFillsEveryRowInOrder) {
    Connect();
    CRespond& editor = OpenStandard();
    const std::vector<std::string> sent = Sent();
    ASSERT_EQ(sent.size(), 3u + 44u);
    EXPECT_EQ(sent[0], kHandshake);
    EXPECT_EQ(sent[1], kSampling);
    EXPECT_EQ(sent[2], kPackSum);
    const std::vector<std::string> keys = KeysOf(respond::Layout::Standard);
    for (size_t r = 0; r < keys.size(); ++r) EXPECT_EQ(sent[3 + r], kRead + keys[r]);
    EXPECT_EQ(sent[3], std::string(kRead) + "000");
    EXPECT_TRUE(messages.Texts().empty());

    // Seeded rows: choices 0 and 1 in turn, DA 2048.., 1000 samples.
    EXPECT_EQ(editor.m_List.GetItemText(0, 3), "G10");
    EXPECT_EQ(editor.m_List.GetItemText(0, 4), "G21");
    EXPECT_EQ(editor.m_List.GetItemText(0, 35), "2048");
    EXPECT_EQ(editor.m_List.GetItemText(0, 40), "2053");
    EXPECT_EQ(editor.m_List.GetItemText(0, 41), "639.05");   // 1310, 160 MHz
    EXPECT_EQ(editor.m_List.GetItemText(22, 41), "638.62");  // 1550, 160 MHz
    EXPECT_EQ(editor.m_List.GetItemText(6, 43), "1278.11");  // 1310, 80 MHz
    EXPECT_EQ(editor.m_List.GetItemText(43, 44), "10us");

    sim.ClearRequests();
    CRespondNew& fresh = OpenNew();
    EXPECT_EQ(Sent().back(), std::string(kRead) + "19C");
    EXPECT_EQ(fresh.m_List.GetItemText(89, 41), "5108.94");  // 1550, 20 MHz
}

TEST_F(RespondEditor, FirstReadEndsSilentlyAtAFailedRow) {
    Connect();
    Drop(kRead, KeysOf(respond::Layout::Standard)[5]);
    CRespond& editor = OpenStandard();
    for (int r = 0; r < 44; ++r) EXPECT_EQ(RowHasValues(editor, r), r < 5) << r;
    EXPECT_EQ(SentOf(kRead).size(), 6u);
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_TRUE(editor.IsWindowVisible());
}

TEST_F(RespondEditor, ExampleRowTravelsInItsWireLayout) {
    Connect();
    CRespond& editor = OpenStandard();
    editor.m_List.SetItemText(0, 35, "1234");
    editor.m_List.SetItemText(0, 41, "1000");
    editor.m_List.SetItemText(0, 42, "639.05");
    editor.m_List.SetItemText(0, 36, "5");
    editor.m_List.SetItemText(0, 37, "4095");
    editor.m_List.SetItemText(0, 44, "10us");
    sim.ClearRequests();
    editor.Click(IDC_TRAN);

    const std::string row = InstrumentRow("000");
    ASSERT_EQ(row.size(), 69u);
    EXPECT_EQ(row.substr(0, 3), "000");
    EXPECT_EQ(row.substr(35, 3), "4d2");
    EXPECT_EQ(row.substr(38, 3), "005");
    EXPECT_EQ(row.substr(41, 3), "fff");
    EXPECT_EQ(row.substr(53, 5), "0061d");  // 1564.82 samples, to the nearest
    EXPECT_EQ(row.substr(58, 5), "003e8");  // 639.05 m back to 1000 samples
    EXPECT_EQ(row.substr(68, 1), "a");
    EXPECT_EQ(SentOf(kWrite).front(), kWrite + row);
    // The read-back shows what the instrument holds.
    EXPECT_EQ(editor.m_List.GetItemText(0, 35), "1234");
    EXPECT_EQ(editor.m_List.GetItemText(0, 36), "0005");
    EXPECT_EQ(editor.m_List.GetItemText(0, 41), "1000.12");
    EXPECT_EQ(editor.m_List.GetItemText(0, 42), "639.05");
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Write the success of the respond parameter"});

    // A clear pulse width in capitals reads the same.
    std::string upper = row;
    upper[68] = 'A';
    SetRow("000", upper);
    editor.m_List.SetItemText(0, 44, "");
    editor.Click(IDC_READ);
    EXPECT_EQ(editor.m_List.GetItemText(0, 44), "10us");
}

TEST_F(RespondEditor, RefractiveIndexOfTheInstrumentOrTheDefaults) {
    Connect();
    struct Case {
        const char* index;
        int packSum;
        const char* shown1310;
        const char* shown1550;
    };
    const Case cases[] = {
        {"1fbd0", 4, "720.65", "720.65"},  // 1.3 accepted
        {"1f7e8", 4, "639.05", "638.62"},  // 1.29 refused
        {"1fbd0", 2, "639.05", "638.62"},  // no bounds for 2
        {"", 4, "", ""},                   // a reply without the field: no read
        {"xyz12", 1, "", ""},              // not hexadecimal: no read
    };
    for (const Case& c : cases) {
        SetInstrumentIndex(c.index, c.packSum);
        CRespond& editor = OpenStandard();
        EXPECT_EQ(editor.m_List.GetItemText(0, 41), c.shown1310) << c.index << " " << c.packSum;
        EXPECT_EQ(editor.m_List.GetItemText(22, 41), c.shown1550) << c.index << " " << c.packSum;
    }
    EXPECT_TRUE(messages.Texts().empty());

    // Unanswered package count: the message, then the defaults, for sending
    // as well as for showing (and a second time in the read-back).
    SetInstrumentIndex("1fbd0", 4);
    Drop("3030MODIfy:RPARameter:ZERO:PACKsum", "");
    CRespond& editor = OpenStandard();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Failed to connect to the device"});
    EXPECT_EQ(editor.m_List.GetItemText(0, 41), "639.05");
    messages.Clear();
    Drop("3030MODIfy:RPARameter:ZERO:PACKsum", "");
    Drop("3030MODIfy:RPARameter:ZERO:PACKsum", "");
    editor.Click(IDC_TRAN);
    EXPECT_EQ(InstrumentRow("000").substr(53, 5), "003e8");
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{
                                    "Failed to connect to the device",
                                    "Failed to connect to the device",
                                    "Write the success of the respond parameter",
                                }));
}

TEST_F(RespondEditor, TranWritesEveryRowThenReadsTheTableBack) {
    Connect();
    CRespond& editor = OpenStandard();
    sim.ClearRequests();
    editor.Click(IDC_TRAN);
    const std::vector<std::string> sent = Sent();
    ASSERT_EQ(sent.size(), 2u + 44u + 3u + 44u);
    EXPECT_EQ(sent[0], kSampling);
    EXPECT_EQ(sent[1], kPackSum);
    const std::vector<std::string> keys = KeysOf(respond::Layout::Standard);
    for (size_t r = 0; r < 44; ++r) {
        const std::string& write = sent[2 + r];
        ASSERT_EQ(write.size(), std::string(kWrite).size() + 69) << r;
        EXPECT_EQ(write.substr(22, 3), keys[r]);
        EXPECT_EQ(write[22], r < 22 ? '0' : '1');
        // What was read is written back unchanged.
        EXPECT_EQ(write.substr(22), SeedRow(keys[r])) << r;
    }
    EXPECT_EQ(sent[46], kHandshake);
    EXPECT_EQ(sent[47], kSampling);
    EXPECT_EQ(sent[48], kPackSum);
    EXPECT_EQ(sent[49], std::string(kRead) + "000");
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Write the success of the respond parameter"});

    // A read-back that loses row 7 says so before the write's success.
    messages.Clear();
    Drop(kRead, keys[7]);
    editor.Click(IDC_TRAN);
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{
                                    "Read the failure of the respond parameter",
                                    "Write the success of the respond parameter",
                                }));

    // A write refused at row 5: rows 0-4 written, nothing read back.
    messages.Clear();
    sim.ClearRequests();
    editor.m_List.SetItemText(5, 35, "1");
    editor.m_List.SetItemText(6, 35, "1");
    Refuse(kWrite, keys[5]);
    editor.Click(IDC_TRAN);
    EXPECT_EQ(SentOf(kWrite).size(), 6u);
    EXPECT_TRUE(SentOf(kRead).empty());
    EXPECT_TRUE(SentOf(kHandshake).empty());
    EXPECT_EQ(InstrumentRow(keys[6]), SeedRow(keys[6]));
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Write the failure of the respond parameter"});
}

TEST_F(RespondEditor, ReadSkipsAFailedRowAndSaysSo) {
    Connect();
    CRespondNew& editor = OpenNew();
    const std::vector<std::string> keys = KeysOf(respond::Layout::New);
    for (const std::string& key : keys) {
        std::string row = SeedRow(key);
        row.replace(35, 3, "001");
        SetRow(key, row);
    }
    editor.m_List.SetItemText(7, 36, "kept");
    Drop(kRead, keys[7]);
    theApp.m_nLanguage = 1;
    editor.Click(IDC_READ);
    const auto da = ColumnTexts(editor, 35);
    for (int r = 0; r < 90; ++r) EXPECT_EQ(da[static_cast<size_t>(r)], r == 7 ? "2048" : "0001");
    EXPECT_EQ(editor.m_List.GetItemText(7, 36), "kept");
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"读频响参数失败"});

    theApp.m_nLanguage = 0;
    messages.Clear();
    editor.Click(IDC_READ);
    EXPECT_EQ(editor.m_List.GetItemText(7, 35), "0001");
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Read the success of the respond parameter"});
}

TEST_F(RespondEditor, WithoutAConnectionTranAndReadChangeNothing) {
    Connect();
    CRespond& editor = OpenStandard();
    theApp.m_Socket.StopComm();
    editor.m_List.SetItemText(3, 35, "77");
    std::vector<std::vector<std::string>> before;
    for (int col = 0; col < 45; ++col) before.push_back(ColumnTexts(editor, col));
    const RespondRecord cell = editor.m_RespondTable[0][1][1];
    sim.ClearRequests();
    editor.Click(IDC_TRAN);
    editor.Click(IDC_READ);
    for (int col = 0; col < 45; ++col) EXPECT_EQ(ColumnTexts(editor, col), before[col]) << col;
    EXPECT_EQ(editor.m_RespondTable[0][1][1], cell);
    // Only "Tran" says that nothing was written.
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Write the failure of the respond parameter"});
    EXPECT_TRUE(sim.Requests().empty());
}

// Every cell is checked before the first request: a cell that cannot go is
// named and nothing is asked. Only a distance that fits its field at some
// index but not at the instrument's is judged once the index has come.
TEST_F(RespondEditor, CellsThatCannotBeSentRefuseTheWholeTran) {
    Connect();
    const std::string longText(255, 'x');
    struct Case {
        bool fresh;
        int row;
        int col;
        const char* text;
        const char* name;
    };
    const Case cases[] = {
        {false, 0, 3, "G12", "row 1 (1310 2Km 5ns), 1st G1"},
        {true, 89, 44, "25us", "row 90 (1550 320Km 20us), Clear PW"},
        {false, 43, 20, "", "row 44 (1550 200Km 20us), 3rd G2"},
        {true, 45, 38, "4096", "row 46 (1550 0.6Km 5ns), 4th DA Value"},
        {false, 10, 39, "-5", "row 11 (1310 20Km 200ns), Min 0 DA"},
        // 1,048,577 samples at 1.466, the default the instrument's 1.29
        // gave way to when the row was read (715,264 at the lowest index):
        // the row's own index refuses it before any request.
        {true, 0, 41, "670096", "row 1 (1310 0.6Km 5ns), Juncture1 1"},
        // Too far at every index.
        {true, 0, 41, "990000", "row 1 (1310 0.6Km 5ns), Juncture1 1"},
        {false, 21, 43, "-50", "row 22 (1310 200Km 20us), Juncture1 3"},
        {true, 30, 42, "1e9", "row 31 (1310 40Km 1us), Juncture1 2"},
        {false, 1, 4, "G2", "row 2 (1310 2Km 10ns), 1st G2"},
        {true, 2, 7, "中文", "row 3 (1310 0.6Km 20ns), 1st F1"},
        {false, 2, 8, longText.c_str(), "row 3 (1310 2Km 20ns), 1st F2"},
    };
    for (const Case& c : cases) {
        CRespondEditor& editor = c.fresh ? static_cast<CRespondEditor&>(OpenNew()) : OpenStandard();
        editor.m_List.SetItemText(c.row, c.col, c.text);
        messages.Clear();
        sim.ClearRequests();
        editor.Click(IDC_TRAN);
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{std::string("The value of ") + c.name +
                                           " cannot be sent to the device. Please check it."});
        EXPECT_EQ(Sent(), std::vector<std::string>{}) << c.name;
    }

    // Without a connection the cell is named all the same.
    CRespond& unconnected = OpenStandard();
    theApp.m_Socket.StopComm();
    sim.ClearRequests();
    for (const Case& c : {cases[2], cases[4], cases[7]}) {
        const std::string kept = unconnected.m_List.GetItemText(c.row, c.col);
        unconnected.m_List.SetItemText(c.row, c.col, c.text);
        messages.Clear();
        unconnected.Click(IDC_TRAN);
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{std::string("The value of ") + c.name +
                                           " cannot be sent to the device. Please check it."});
        unconnected.m_List.SetItemText(c.row, c.col, kept);
    }
    EXPECT_TRUE(sim.Requests().empty());

    // A list opened without a connection has only empty choices.
    CRespond& empty = OpenStandard();
    Connect();
    messages.Clear();
    sim.ClearRequests();
    empty.Click(IDC_TRAN);
    EXPECT_EQ(messages.Last(),
              "The value of row 1 (1310 2Km 5ns), 1st G1 cannot be sent to the "
              "device. Please check it.");
    EXPECT_TRUE(sim.Requests().empty());
}

// A value cell that is empty or holds no number of its column's kind would
// go out as 0 or as its leading number: it refuses the whole "Tran".
TEST_F(RespondEditor, EmptyOrNonNumericValueCellsRefuseTran) {
    Connect();
    CRespond& editor = OpenStandard();
    // The headers of the value columns 35 to 43, as the list shows them.
    const char* const headers[] = {"1st DA Value", "2nd DA Value", "3rd DA Value",
                                   "4th DA Value", "Min 0 DA",     "Max 0 DA",
                                   "Juncture1 1",  "Juncture1 2",  "Juncture1 3"};
    for (int col = 35; col <= 43; ++col) {
        for (const char* text : {"", "abc", col <= 40 ? "12.9" : "12,5km"}) {
            SCOPED_TRACE(std::to_string(col) + " \"" + text + "\"");
            const std::string before = editor.m_List.GetItemText(9, col);
            editor.m_List.SetItemText(9, col, text);
            messages.Clear();
            sim.ClearRequests();
            editor.Click(IDC_TRAN);
            EXPECT_EQ(messages.Texts(),
                      std::vector<std::string>{"The value of row 10 (1310 20Km 100ns), " +
                                               std::string(headers[col - 35]) +
                                               " cannot be sent to the device. Please check it."});
            EXPECT_TRUE(SentOf(kWrite).empty());
            editor.m_List.SetItemText(9, col, before);
        }
    }
    for (const std::string& key : KeysOf(respond::Layout::Standard))
        EXPECT_EQ(InstrumentRow(key), SeedRow(key));

    // Numbers of their kind are taken by the rules: metres to the nearest
    // sample, DA values as typed.
    editor.m_List.SetItemText(0, 35, "7");
    editor.m_List.SetItemText(0, 42, "12.5");
    editor.Click(IDC_TRAN);
    const std::string row = InstrumentRow("000");
    EXPECT_EQ(row.substr(35, 3), "007");
    EXPECT_EQ(row.substr(58, 5), "00014");  // 20 samples
    EXPECT_EQ(editor.m_List.GetItemText(0, 35), "0007");
    EXPECT_EQ(editor.m_List.GetItemText(0, 42), "12.78");
}

// "Tran" stops before writing when the instrument does not answer its
// sampling parameters, and says that the table was not written.
TEST_F(RespondEditor, TranSaysSoWhenTheSamplingParametersDoNotCome) {
    Connect();
    CRespondNew& editor = OpenNew();
    Drop(kSampling, "");
    messages.Clear();
    sim.ClearRequests();
    // The 60 s wait of this one read (the only exchange of this Tran),
    // scaled to 120 ms.
    platform::SetTimeScaleForTests(0.002);
    editor.Click(IDC_TRAN);
    platform::SetTimeScaleForTests(1.0);
    EXPECT_EQ(Sent(), std::vector<std::string>{kSampling});
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Write the failure of the respond parameter"});
}

TEST_F(RespondEditor, OddRepliesAreShownWithoutShiftingTheLayout) {
    Connect();
    // A row with non-hexadecimal groups (no answer, as a short row is), a
    // short row and a row echoing other codes.
    SetRow("000", "000" + std::string(32, '0') + "zz1" + "12x" + std::string(12, '0') + "0g3e8" +
                      std::string(10, '0') + "5");
    SetRow("001", "001" + std::string(32, '1'));
    SetRow("002", SeedRow("122"));
    CRespond& editor = OpenStandard();
    EXPECT_EQ(editor.m_List.GetItemText(0, 35), "");
    EXPECT_EQ(editor.m_List.GetItemText(0, 36), "");
    EXPECT_EQ(editor.m_List.GetItemText(0, 41), "");
    EXPECT_EQ(editor.m_List.GetItemText(0, 44), "");
    // A short row is no answer: the first read ends there; none of its
    // fields, missing or present, reaches the row or its table cell.
    EXPECT_EQ(editor.m_List.GetItemText(1, 3), "");
    EXPECT_EQ(editor.m_List.GetItemText(1, 35), "");
    EXPECT_EQ(editor.m_List.GetItemText(1, 41), "");
    EXPECT_EQ(editor.m_RespondTable[0][0][1].G[0][0], "");
    EXPECT_EQ(editor.m_RespondTable[0][0][1].DAValue[0], "");
    EXPECT_EQ(editor.m_List.GetItemText(2, 0), "1310");
    EXPECT_EQ(editor.m_List.GetItemText(2, 3), "");
    EXPECT_TRUE(messages.Texts().empty());
}

// A row whose reply stops in its middle and whose rest comes after the
// wait: the Read says it failed, the row keeps what it showed, and a Tran
// that follows refuses what the read could not give, so the instrument
// keeps its own table.
TEST_F(RespondEditor, RowLateInItsMiddleIsNotShownNorSentBack) {
    Connect();
    CRespond& editor = OpenStandard();
    const std::vector<std::string> keys = KeysOf(respond::Layout::Standard);
    std::map<std::string, std::string> before;
    for (const std::string& key : keys) before[key] = InstrumentRow(key);
    std::vector<std::string> shown;
    for (int col = 0; col < respond::kColumnCount; ++col)
        shown.push_back(editor.m_List.GetItemText(7, col));
    otdrsim::FaultPlan late;
    late.code = kRead;
    late.argument = keys[7];
    // The echo and 40 row characters, the rest two and a half seconds past
    // the 5,000 ms wait that counts from the first byte.
    late.splitAt = std::string(kRead).size() + 40;
    late.splitDelayMs = 7500;
    sim.AddFault(late);
    messages.Clear();
    editor.Click(IDC_READ);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Read the failure of the respond parameter"});
    for (int col = 0; col < respond::kColumnCount; ++col)
        EXPECT_EQ(editor.m_List.GetItemText(7, col), shown[static_cast<size_t>(col)]) << col;

    // The late rest has come, seconds ago even on a loaded machine.
    std::this_thread::sleep_for(std::chrono::milliseconds(5000));
    messages.Clear();
    sim.ClearRequests();
    editor.Click(IDC_TRAN);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{
                  "The last read from the instrument failed: these values are not the "
                  "instrument's. Read again, or change or open the values, before writing them."});
    EXPECT_EQ(sim.RequestCount(), 0u);
    for (const std::string& key : keys) EXPECT_EQ(InstrumentRow(key), before[key]) << key;
}

}  // namespace
