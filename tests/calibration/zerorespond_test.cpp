// The zero-drift table editor against the simulated instrument: its sizes,
// Read and Tran in one block or in packets, the noise-line limits and marks,
// table files, the comparison of two files and the comparison view.
#include "calibration/zerorespond.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>

#include "app/mainfrm.h"
#include "appstate/commandids.h"
#include "calibration/zerobmprespond.h"
#include "platform/core/text.h"
#include "platform/shell/winapp.h"
#include "traceview/waveview.h"
#include "zerofixture.h"

namespace {

using zerotable::kColumnCount;

constexpr controls::Colour kRed = controls::MakeColour(255, 0, 0);
constexpr controls::Colour kBlack = controls::MakeColour(0, 0, 0);
// After these 27 characters a packet carries its number as two hex digits, then 64 entries of 14
// characters.
constexpr size_t kPacketEcho = 27;  // "3033MODIfy:WPARameter:ZERO?"

// Tests open the editor, click its buttons and compare the log, the cells, the requests received
// and the instrument's table. A row holds two entries, in columns 0 to 10 and 12 to 22: index,
// five code texts, minimum, maximum, noise line, upper limit and lower limit. With R rows, row r
// shows entry r on the left and r + R on the right.
class ZeroRespondTest : public ZeroEditorTest {
protected:
    // Opening already asks a connected instrument for its package count, so a test sets the count
    // and connects before it calls this.
    std::unique_ptr<CZeroRespond> OpenEditor() {
        auto dlg = std::make_unique<CZeroRespond>();
        EXPECT_TRUE(dlg->Create());
        return dlg;
    }
    // The log is emptied before the click, so Texts() afterwards holds what this click said and
    // nothing earlier.
    void Click(CZeroRespond& dlg, int id) {
        messages.Clear();
        dlg.Click(id);
    }
    // A failed ASSERT here ends this helper, not the calling test.
    void SaveTo(CZeroRespond& dlg, const std::string& path) {
        FileChooser chooser;
        chooser.Answer(path);
        Click(dlg, CZeroRespond::IDC_SAVE);
        ASSERT_EQ(messages.Last(), "Save the success of the zero respond data");
    }
    // The outcome is left to the caller, because some tests open files that must be refused.
    void OpenFile(CZeroRespond& dlg, const std::string& path) {
        FileChooser chooser;
        chooser.Answer(path);
        Click(dlg, CZeroRespond::IDC_OPEN);
    }
    void Compare(CZeroRespond& dlg, const std::string& first, const std::string& second) {
        FileChooser chooser;
        chooser.Answer(first).Answer(second);
        Click(dlg, CZeroRespond::IDC_COMPARE);
    }
    // The text alone changes nothing in the list; losing the focus applies it. The log is cleared
    // between the two so that it holds just the messages of the check.
    void SetLimit(CZeroRespond& dlg, int id, const std::string& text) {
        dlg.SetItemText(id, text);
        messages.Clear();
        dlg.KillFocus(id);
    }
    static int CheckedSize(const CZeroRespond& dlg) {
        return dlg.GetCheckedRadioButton(CZeroRespond::IDC_RADIO_64, CZeroRespond::IDC_RADIO_256);
    }
    // Row r shows entries left and right with their index and code texts.
    static void ExpectLabels(const CListCtrlEx& list, int r, int left, int right) {
        // Both halves have the same layout 12 columns apart: the index first, then five code
        // texts. In a 32-row table, row 0 is checked as entry 0 at column 0 and entry 32 at column
        // 12.
        for (const auto& [first, entry] : {std::pair{0, left}, std::pair{12, right}}) {
            EXPECT_EQ(Cell(list, r, first), zerotable::IndexText(entry)) << r;
            const auto code = zerotable::EntryCode(entry);
            for (int k = 0; k < 5; ++k)
                EXPECT_EQ(Cell(list, r, first + 1 + k), code[static_cast<size_t>(k)]) << r;
        }
    }
};

TEST_F(ZeroRespondTest, OpeningWithoutAnInstrumentBuildsTheLargeTableSilently) {
    auto dlg = OpenEditor();
    EXPECT_TRUE(messages.Texts().empty());
    const CListCtrlEx& list = dlg->m_listZero;
    ASSERT_EQ(list.GetItemCount(), 128);
    ASSERT_EQ(list.GetColumnCount(), kColumnCount);
    EXPECT_EQ(list.GetColumnText(6), "Noise MIN");
    EXPECT_EQ(list.GetColumnText(20), "Noise Limit");
    // Column 11 separates the two halves, and its heading is nothing but spaces.
    EXPECT_EQ(list.GetColumnText(11), std::string(31, ' '));
    EXPECT_EQ(CheckedSize(*dlg), CZeroRespond::IDC_RADIO_256);
    // The first and last rows stand for the whole table: the level and noise cells start empty,
    // while the limit cells already hold their defaults.
    for (int r : {0, 127}) {
        for (int half : {0, 12}) {
            EXPECT_EQ(Cell(list, r, half + 6), "");
            EXPECT_EQ(Cell(list, r, half + 8), "");
            EXPECT_EQ(Cell(list, r, half + 9), "16383");
            EXPECT_EQ(Cell(list, r, half + 10), "0");
        }
    }
    EXPECT_EQ(dlg->ItemText(CZeroRespond::IDC_LIMIT_UP), "16383");
    EXPECT_EQ(dlg->ItemText(CZeroRespond::IDC_LIMIT_DOWN), "0");
}

TEST_F(ZeroRespondTest, OpeningTakesTheInstrumentsSizeWithTheSettingsOfEveryEntry) {
    struct Case {
        int packets, rows, radio;
    };
    for (const Case c :
         {Case{1, 32, CZeroRespond::IDC_RADIO_64}, Case{4, 128, CZeroRespond::IDC_RADIO_256}}) {
        // The count is set before opening, which sizes the rows: one package gives 32 rows and
        // four give 128.
        HoldPackets(c.packets);
        Connect();
        auto dlg = OpenEditor();
        const CListCtrlEx& list = dlg->m_listZero;
        ASSERT_EQ(list.GetItemCount(), c.rows) << c.packets;
        EXPECT_EQ(CheckedSize(*dlg), c.radio);
        ExpectLabels(list, 0, 0, c.rows);
        // The last row must end the table: entries 31 and 63 of 64, or 127 and 255 of 256.
        ExpectLabels(list, c.rows - 1, c.rows - 1, 2 * c.rows - 1);
        // Each case connects anew, so the connection of this one is closed first.
        theApp.m_Socket.StopComm();
    }
    // Spot checks of the codes as the user reads them.
    HoldPackets(1);
    Connect();
    auto dlg = OpenEditor();
    const CListCtrlEx& list = dlg->m_listZero;
    const std::vector<std::string> row0{"000", "f00", "G10", "G20", "G30", "G40"};
    // The index text is decimal, so entry 32 shows as 032, while table files name the same entry
    // 020 in hex.
    const std::vector<std::string> row0right{"032", "f80", "G10", "G20", "G30", "G40"};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(Cell(list, 0, k), row0[static_cast<size_t>(k)]);
        EXPECT_EQ(Cell(list, 0, 12 + k), row0right[static_cast<size_t>(k)]);
    }
    EXPECT_EQ(zerotable::EntryCode(255),
              (std::array<std::string, 5>{"f80", "G11", "G23", "G33", "G43"}));
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ZeroRespondTest, ReadFillsTheCellsAndMarksNoiseLinesOutsideTheirLimits) {
    struct Case {
        int packets;
        const char* request;
        int requests;
    };
    // A single block is read with one request under one code; four packets use another code and
    // one request per packet.
    for (const Case c :
         {Case{1, "3030MODIfy:RPARameter:ZERO?", 1}, Case{4, "3032MODIfy:RPARameter:ZERO?", 4}}) {
        HoldPackets(c.packets);
        // Every noise line starts at 500, well inside the limit set below. The usual 900 + e would
        // pass 1000 from entry 101 on and add marks to the large table.
        for (int e = 0; e < 256; ++e) SetEntry(e, 0x0a00 + e, 0x0100 + e, 500);
        // The three entries stand just below, on and just above the limit of 1000, which shows
        // that a value equal to the limit is still accepted.
        SetEntry(0, 0x00ff, 0x0012, 999);
        SetEntry(1, 0x0a01, 0x0101, 1000);
        SetEntry(33, 0x0a21, 0x0121, 1001);
        Connect();
        auto dlg = OpenEditor();
        // The limit is set before Read, which keeps the limit cells and marks the new noise lines
        // against them.
        SetLimit(*dlg, CZeroRespond::IDC_LIMIT_UP, "1000");
        EXPECT_TRUE(messages.Texts().empty());
        // Opening has already sent requests, so they are dropped before the reads are counted.
        sim.ClearRequests();
        Click(*dlg, CZeroRespond::IDC_READ);
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{"Read the success of the zero respond data"});
        const std::vector<std::string> reads = RequestsOf(c.request);
        ASSERT_EQ(reads.size(), static_cast<size_t>(c.requests));
        if (c.packets == 4) {
            // The packet number follows the 27-character keyword and counts from 0, so the fourth
            // request carries 03.
            EXPECT_EQ(reads[3].substr(27, 2), "03");
        }

        const CListCtrlEx& list = dlg->m_listZero;
        // Levels show as four hex digits, noise lines as four decimal digits with leading zeros.
        EXPECT_EQ(Cell(list, 0, 6), "0012");
        EXPECT_EQ(Cell(list, 0, 7), "00ff");
        EXPECT_EQ(Cell(list, 0, 8), "0999");
        EXPECT_EQ(Cell(list, 1, 8), "1000");
        // The same cell is entry 1 + 32 = 33 with 32 rows and entry 1 + 128 = 129 with 128 rows,
        // hence 0121 or 0181.
        EXPECT_EQ(Cell(list, 1, 18), c.packets == 1 ? "0121" : "0181");
        EXPECT_TRUE(list.Control()->IsWindowVisible());
        EXPECT_EQ(TextColour(list, 0, 8), kBlack);
        EXPECT_EQ(TextColour(list, 1, 8), kBlack);
        // Entry 33 (1001) is the only noise line above the limit.
        if (c.packets == 1)
            EXPECT_EQ(TextColour(list, 1, 20), kRed);
        else
            EXPECT_EQ(TextColour(list, 33, 8), kRed);
        EXPECT_EQ(MarkedCells(list), 1);
        EXPECT_EQ(dlg->ItemText(CZeroRespond::IDC_COUNT), "Total1transfinite");
        // The limit cells are the list's own.
        EXPECT_EQ(Cell(list, 5, 9), "1000");
        theApp.m_Socket.StopComm();
    }
    // The instrument still holds the table set above, so the Chinese texts report the same single
    // noise line over the limit.
    theApp.m_nLanguage = 1;
    HoldPackets(1);
    Connect();
    auto dlg = OpenEditor();
    SetLimit(*dlg, CZeroRespond::IDC_LIMIT_UP, "1000");
    Click(*dlg, CZeroRespond::IDC_READ);
    EXPECT_EQ(dlg->ItemText(CZeroRespond::IDC_COUNT), "共有1个超限");
    EXPECT_EQ(messages.Last(), "读零飘数据成功");
}

TEST_F(ZeroRespondTest, ReadFailuresLeaveTheListAsItWas) {
    HoldPackets(4);
    Connect();
    auto dlg = OpenEditor();
    // The planted text would be overwritten by a Read that fills the list, so its survival shows
    // that no cell was touched.
    dlg->m_listZero.SetItemText(3, 6, "abcd");
    sim.Update([](otdrsim::InstrumentState& s) { s.storage.failZeroPacket = 2; });
    Click(*dlg, CZeroRespond::IDC_READ);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Read the failure of the zero respond data"});
    EXPECT_EQ(Cell(dlg->m_listZero, 3, 6), "abcd");
    // Row 0 belongs to the first packet, which is not the failing one, and it is still empty:
    // cells are filled only after the whole table has arrived.
    EXPECT_EQ(Cell(dlg->m_listZero, 0, 6), "");
    // Without an instrument nothing is said.
    theApp.m_Socket.StopComm();
    Click(*dlg, CZeroRespond::IDC_READ);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ZeroRespondTest, TranWritesThePacketsAfterTheCountAndTheHandshake) {
    HoldPackets(4);
    Connect();
    auto dlg = OpenEditor();
    Click(*dlg, CZeroRespond::IDC_READ);
    CListCtrlEx& list = dlg->m_listZero;
    // These cells are changed after Read, so the test sees whether Tran sends what the list shows
    // rather than what was read. Row 127, column 18 is the minimum of entry 255.
    list.SetItemText(10, 8, "1024");
    list.SetItemText(127, 18, "beef");
    sim.ClearRequests();
    Click(*dlg, CZeroRespond::IDC_TRAN);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Write the success of the zero respond data"});
    const std::vector<std::string> sent = Keywords();
    // The order is fixed: the count query that checks the size, the handshake, the announcement of
    // four packets, then the packets themselves.
    ASSERT_EQ(sent.size(), 7u);
    EXPECT_EQ(sent[0], "3030MODIfy:RPARameter:ZERO:PACKsum?");
    EXPECT_EQ(sent[1], "0010HANDshake?");
    EXPECT_EQ(sent[2], "3031MODIfy:WPARameter:ZERO:PACKsum?04");
    for (int p = 0; p < 4; ++p) {
        const std::string& packet = sent[static_cast<size_t>(3 + p)];
        EXPECT_EQ(packet.substr(0, kPacketEcho), "3033MODIfy:WPARameter:ZERO?");
        EXPECT_EQ(packet.substr(kPacketEcho, 2), platform::Format("%02x", p));
        // 896 is 64 entries of 14 characters.
        EXPECT_EQ(packet.size(), kPacketEcho + 2 + 896);
    }
    EXPECT_EQ(sent[3].substr(kPacketEcho + 2 + 14 * 10, 14), "0a0a0a010a0400");
    // The instrument now holds what the list shows.
    const std::vector<std::string> held = SimEntries();
    EXPECT_EQ(held[10], "0a0a0a010a0400");
    EXPECT_EQ(held[255],
              "ff0aff"
              "beef" +
                  platform::Format("%04x", 900 + 255));
    for (int e = 0; e < 256; ++e) {
        // Entry 130, for example, is row 2 of the right half, whose columns start at 12.
        const int r = e % 128, half = e / 128 * 12;
        const std::string& w = held[static_cast<size_t>(e)];
        // The wire puts the maximum before the minimum, while the list shows the minimum first, so
        // the two comparisons cross over.
        EXPECT_EQ(w.substr(6, 4), Cell(list, r, half + 6)) << e;
        EXPECT_EQ(w.substr(2, 4), Cell(list, r, half + 7)) << e;
        // The noise line is hex on the wire and decimal in the cell, so the two are compared as
        // numbers.
        EXPECT_EQ(std::stoi(w.substr(10, 4), nullptr, 16), std::stoi(Cell(list, r, half + 8)));
    }
}

TEST_F(ZeroRespondTest, TranOfASingleBlockAndAWriteThatFailsPartWay) {
    HoldPackets(1);
    Connect();
    auto dlg = OpenEditor();
    Click(*dlg, CZeroRespond::IDC_READ);
    // Row 31, column 20 is the noise line of entry 63, the last of the block. The cell is decimal,
    // so 0042 goes out as 002a.
    dlg->m_listZero.SetItemText(31, 20, "0042");
    sim.ClearRequests();
    Click(*dlg, CZeroRespond::IDC_TRAN);
    EXPECT_EQ(messages.Last(), "Write the success of the zero respond data");
    const std::vector<std::string> blocks = RequestsOf("3031MODIfy:WPARameter:ZERO?");
    ASSERT_EQ(blocks.size(), 1u);
    // A single block is written without announcing a package count, unlike the four packets.
    EXPECT_EQ(RequestsOf("3031MODIfy:WPARameter:ZERO:PACKsum").size(), 0u);
    // A single block carries no packet number, so its entries begin right after the 27-character
    // keyword.
    EXPECT_EQ(blocks[0].substr(27 + 14 * 63, 14), "3f0a3f013f002a");
    theApp.m_Socket.StopComm();

    HoldPackets(4);
    // Packet numbers count from 0, so this makes the third write fail.
    sim.Update([](otdrsim::InstrumentState& s) { s.storage.failZeroWritePacket = 2; });
    Connect();
    auto big = OpenEditor();
    for (int r = 0; r < 128; ++r)
        for (int half : {0, 12}) {
            // Every entry gets the same new values, so entries that reached the instrument are
            // easily told from those that did not.
            big->m_listZero.SetItemText(r, half + 6, "1111");
            big->m_listZero.SetItemText(r, half + 7, "2222");
            big->m_listZero.SetItemText(r, half + 8, "7");
        }
    Click(*big, CZeroRespond::IDC_TRAN);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Write the failure of the zero respond data"});
    // The write stops at the failing packet: numbers 0, 1 and 2 are sent and number 3 is not.
    EXPECT_EQ(RequestsOf("3033").size(), 3u);
    const std::vector<std::string> held = SimEntries();
    // Entry 127 is the last of packet 1 and has the new values; entry 128, the first of packet 2,
    // keeps its old ones. A write that fails part way leaves the instrument with a mixed table.
    EXPECT_EQ(held[127].substr(2), "222211110007");
    EXPECT_EQ(held[128].substr(2), WireEntry(128, 0x0a80, 0x0180, 900 + 128).substr(2));
}

TEST_F(ZeroRespondTest, BadPackageCountsAreNoCounts) {
    const std::string keyword = "3030MODIfy:RPARameter:ZERO:PACKsum?";
    // The table is the single block (1) or four packets (4): no other count
    // sizes it, a "0" cut short from "04" by a slow link among them.
    for (const std::string& count :
         {std::string("05"), std::string("zz"), std::string(), std::string("0"), std::string("00"),
          std::string("02"), std::string("3")}) {
        otdrsim::FaultPlan plan;
        plan.code = keyword;
        plan.reply = "3030MODIfy:RPARameter:ZERO:PACKsum." + count;
        // The same reply has to answer several queries in a row: the one on opening and those of
        // Tran and Read.
        plan.times = -1;
        sim.AddFault(plan);
        Connect();
        auto dlg = OpenEditor();
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{"Read the failure of the zero respond package num"})
            << count;
        // Without a usable count the editor falls back to the large table, as it does without an
        // instrument.
        EXPECT_EQ(dlg->m_listZero.GetItemCount(), 128);
        // Cells that can be sent, so that Tran goes as far as the count.
        OpenFile(*dlg, WriteTable("full.ini", 256));
        // Tran has to come before Read: once a Read has failed, Tran is refused before it reaches
        // the count query.
        for (int id : {CZeroRespond::IDC_TRAN, CZeroRespond::IDC_READ}) {
            Click(*dlg, id);
            EXPECT_EQ(messages.Texts(),
                      std::vector<std::string>{"Read the failure of the zero respond package num"});
        }
        // After the failed read the file's cells are not the instrument's:
        // Tran refuses them before it asks for anything.
        Click(*dlg, CZeroRespond::IDC_TRAN);
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{
                      "The last read from the instrument failed: these values are not the "
                      "instrument's. Read again, or change or open the values, before writing "
                      "them."});
        EXPECT_TRUE(RequestsOf("3032").empty());
        // The prefix ends in ZERO? and so skips the count queries, which go on with a colon. What
        // is checked is that no table data was asked for.
        EXPECT_TRUE(RequestsOf("3030MODIfy:RPARameter:ZERO?").empty());
        EXPECT_TRUE(RequestsOf("3031").empty());
        EXPECT_TRUE(RequestsOf("3033").empty());
        theApp.m_Socket.StopComm();
        sim.ClearFaults();
        // The next round compares the whole log right after opening, so it must start empty.
        messages.Clear();
    }
}

TEST_F(ZeroRespondTest, CellsThatDoNotFitTheWireAreRefusedBeforeAnyTableRequest) {
    HoldPackets(4);
    Connect();
    // Rows and columns count from 0 here, but the message counts rows from 1 and adds the entry
    // number. Row 0, column 18 is therefore "row 1 (128)", the right half of the first row in a
    // table of 128 rows.
    struct Case {
        int row, col;
        const char* text;
        const char* field;
    };
    // Empty cells and texts that are no number of their column's kind name
    // the row and the column; the rest name the field that does not fit.
    for (const Case c :
         {Case{5, 6, "12345", "row 6 (005), Noise MIN"},
          Case{0, 18, "abc", "row 1 (128), Noise MIN"}, Case{7, 20, "70000", "NoiseLine"},
          Case{0, 18, "zz", "The value of row 1 (128), Noise MIN cannot"},
          Case{2, 7, "", "The value of row 3 (002), Noise MAX cannot"},
          Case{9, 8, "", "The value of row 10 (009), Noise Limit cannot"},
          Case{9, 8, "abc", "row 10 (009), Noise Limit"},
          Case{127, 20, "12.9", "row 128 (255), Noise Limit"},
          Case{4, 8, "-1", "row 5 (004), Noise Limit"}}) {
        // A new editor and a fresh Read give each case a table that could be sent but for the one
        // cell changed next.
        auto dlg = OpenEditor();
        Click(*dlg, CZeroRespond::IDC_READ);
        // A level needs four hex digits, so both 12345 and abc are refused. A noise line must be a
        // whole decimal number that fits four hex digits: 70000 is above 65535, while 12.9 and -1
        // are no such numbers.
        dlg->m_listZero.SetItemText(c.row, c.col, c.text);
        sim.ClearRequests();
        Click(*dlg, CZeroRespond::IDC_TRAN);
        ASSERT_EQ(messages.Texts().size(), 1u);
        EXPECT_NE(messages.Last().find(c.field), std::string::npos) << messages.Last();
        EXPECT_TRUE(RequestsOf("3031").empty());
        EXPECT_TRUE(RequestsOf("3033").empty());
    }
}

TEST_F(ZeroRespondTest, SaveWritesEntriesInRowOrderAndOpenShowsThemAgain) {
    HoldPackets(1);
    Connect();
    auto dlg = OpenEditor();
    Click(*dlg, CZeroRespond::IDC_READ);
    CListCtrlEx& list = dlg->m_listZero;
    // Columns 21 and 22 of the last row are the limits of entry 63, the last entry Save writes.
    // All other entries keep 16383 and 0.
    list.SetItemText(31, 21, "5000");
    list.SetItemText(31, 22, "12");
    const std::string path = folder.Path("zero64.ini");
    SaveTo(*dlg, path);

    const std::string text = ReadFile(path);
    std::vector<std::string> sections;
    // The section name's fixed part is 12 characters long, so the three hex digits of the entry
    // begin at offset 12.
    for (size_t at = text.find("[ZeroRespond"); at != std::string::npos;
         at = text.find("[ZeroRespond", at + 1))
        sections.push_back(text.substr(at + 12, 3));
    ASSERT_EQ(sections.size(), 64u);
    EXPECT_EQ(sections[0], "000");
    // Save goes row by row, left half then right: entries 0 and 32 come first, then 1 and 33, up
    // to 31 and 63. In hex that is 000, 020, 001 and so on to 01f and 03f.
    EXPECT_EQ(sections[1], "020");
    EXPECT_EQ(sections[2], "001");
    EXPECT_EQ(sections[62], "01f");
    EXPECT_EQ(sections[63], "03f");
    // Section names count in hex and ListNum in decimal: entry 33 is 021 in one and 033 in the
    // other.
    EXPECT_NE(text.find("[ZeroRespond021]\r\nListNum=033\r\n"), std::string::npos);

    // Without the instrument the second editor opens with 128 rows, so the 32 rows found later
    // come from the file.
    theApp.m_Socket.StopComm();
    auto other = OpenEditor();
    OpenFile(*other, path);
    EXPECT_EQ(messages.Last(), "Open the success of the zero respond data");
    const CListCtrlEx& opened = other->m_listZero;
    ASSERT_EQ(opened.GetItemCount(), 32);
    EXPECT_EQ(other->GetCheckedRadioButton(CZeroRespond::IDC_RADIO_64, CZeroRespond::IDC_RADIO_256),
              CZeroRespond::IDC_RADIO_64);
    for (int r : {0, 17, 31})
        for (int c = 0; c < kColumnCount; ++c)
            EXPECT_EQ(Cell(opened, r, c), Cell(list, r, c)) << r << "," << c;
    // After Open the boxes show the limits of the last entry in the file, not the 16383 and 0 of
    // the entries before it.
    EXPECT_EQ(other->ItemText(CZeroRespond::IDC_LIMIT_UP), "5000");
    EXPECT_EQ(other->ItemText(CZeroRespond::IDC_LIMIT_DOWN), "12");
    // Entry 63 holds 963, which lies between its own limits of 12 and 5000, so nothing is counted.
    EXPECT_EQ(other->ItemText(CZeroRespond::IDC_COUNT), "Total0transfinite");
}

TEST_F(ZeroRespondTest, OpenMarksNoiseLinesAndTakesItsSizeFromEntry128) {
    auto dlg = OpenEditor();
    // Entry 3 lies above its upper limit, entry 200 below its lower one.
    const std::string big = WriteTable("big.ini", 256, [](int e, std::string& s) {
        // Each entry is judged by the limits it brings from the file: 1003 is above 10 for entry
        // 3, and 1200 is below 5000 for entry 200. A limit written with a plus sign is read as a
        // number.
        if (e == 3) s.replace(s.find("NoiseLineUP=16383"), 17, "NoiseLineUP=10");
        if (e == 200) s.replace(s.find("NoiseLineDOWN=0"), 15, "NoiseLineDOWN=+5000");
    });
    OpenFile(*dlg, big);
    const CListCtrlEx& list = dlg->m_listZero;
    ASSERT_EQ(list.GetItemCount(), 128);
    EXPECT_EQ(Cell(list, 3, 9), "10");
    EXPECT_TRUE(Marked(list, 3, 8));
    // With 128 rows, entry 200 is row 72 of the right half, so its noise line is in column 20.
    EXPECT_TRUE(Marked(list, 72, 20));
    EXPECT_EQ(TextColour(list, 4, 8), kBlack);
    EXPECT_EQ(dlg->ItemText(CZeroRespond::IDC_COUNT), "Total2transfinite");

    // A file that holds no whole zero-drift table is refused by name and
    // the rows stay: a ListNum of entry 128 but "128" and empty, a file of
    // other sections, an entry without one of its keys, a trace file, a
    // folder.
    const std::string odd = WriteTable("odd.ini", 256, [](int e, std::string& s) {
        // The value is still the number 128, but the text is compared, so the extra zero is enough
        // to refuse the file.
        if (e == 128) s.replace(s.find("ListNum=128"), 11, "ListNum=0128");
    });
    const std::string empty = folder.Path("empty.ini");
    std::ofstream(empty) << "[Other]\r\nKey=1\r\n";
    const std::string partial = WriteTable("partial.ini", 64, [](int e, std::string& s) {
        if (e != 40) return;
        // The equals sign in the search text keeps NoiseLineUP and NoiseLineDOWN from matching, so
        // just the noise line's own row is removed.
        const size_t at = s.find("NoiseLine=");
        s.erase(at, s.find('\n', at) + 1 - at);
    });
    const std::string sor = folder.Path("trace.sor");
    // The length is passed because the bytes contain zeros, at which a plain literal would end.
    // The unnamed stream closes at the end of the statement, so the file is complete before it is
    // opened.
    std::ofstream(sor) << std::string("Map\0\xc8\0\x05\0\0\0", 11);
    for (const std::string& foreign : {odd, empty, partial, sor, folder.Path("")}) {
        SCOPED_TRACE(foreign);
        OpenFile(*dlg, foreign);
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{"The file is not a table of this editor: " + foreign});
        // The rows, limits and mark count of the table opened first must survive each refusal.
        ASSERT_EQ(list.GetItemCount(), 128);
        EXPECT_EQ(Cell(list, 3, 9), "10");
        EXPECT_EQ(dlg->ItemText(CZeroRespond::IDC_COUNT), "Total2transfinite");
    }
}

TEST_F(ZeroRespondTest, SaveThatCannotBeWrittenNamesTheFile) {
    auto dlg = OpenEditor();
    // The subfolder is never created, so the file cannot be opened for writing.
    const std::string path = folder.Path("missing/zero.ini");
    FileChooser chooser;
    chooser.Answer(path);
    Click(*dlg, CZeroRespond::IDC_SAVE);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Last().find(path), std::string::npos);
    EXPECT_EQ(messages.Last().find("success"), std::string::npos);
}

TEST_F(ZeroRespondTest, LimitEditsAndSizeRadios) {
    HoldPackets(4);
    Connect();
    auto dlg = OpenEditor();
    CListCtrlEx& list = dlg->m_listZero;
    // The lower box is changed without losing the focus, so nothing is checked until the upper box
    // does. Both boxes are then judged together, and an upper limit of 100 below a lower one of
    // 200 is refused.
    dlg->SetItemText(CZeroRespond::IDC_LIMIT_DOWN, "200");
    SetLimit(*dlg, CZeroRespond::IDC_LIMIT_UP, "100");
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Input does not meet the requirements, please re-enter!"});
    EXPECT_EQ(Cell(list, 0, 9), "16383");
    EXPECT_EQ(Cell(list, 0, 10), "0");
    // A refused text stays in its box for the user to correct, while the cells keep the old
    // limits.
    EXPECT_EQ(dlg->ItemText(CZeroRespond::IDC_LIMIT_UP), "100");
    // Too large for a limit.
    SetLimit(*dlg, CZeroRespond::IDC_LIMIT_DOWN, "16384");
    EXPECT_EQ(messages.Texts().size(), 1u);

    // The upper box is put back first, because the check on the lower box takes both into account.
    dlg->SetItemText(CZeroRespond::IDC_LIMIT_UP, "16383");
    // An empty limit is accepted and empties the lower limit cells of both halves; the upper ones
    // keep their value.
    SetLimit(*dlg, CZeroRespond::IDC_LIMIT_DOWN, "");
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(Cell(list, 0, 10), "");
    EXPECT_EQ(Cell(list, 127, 22), "");
    EXPECT_EQ(Cell(list, 127, 21), "16383");

    // The text serves as a trace: after the radio is refused it is gone and the lower limit is 0
    // again, so the rows are rebuilt even though the size stays at 256.
    list.SetItemText(0, 6, "0001");
    Click(*dlg, CZeroRespond::IDC_RADIO_64);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Invalid Operation,as 256 device"});
    EXPECT_EQ(list.GetItemCount(), 128);
    EXPECT_EQ(Cell(list, 0, 6), "");
    EXPECT_EQ(Cell(list, 0, 10), "0");
    EXPECT_EQ(dlg->GetCheckedRadioButton(CZeroRespond::IDC_RADIO_64, CZeroRespond::IDC_RADIO_256),
              CZeroRespond::IDC_RADIO_256);

    // Without an instrument the radios choose.
    theApp.m_Socket.StopComm();
    Click(*dlg, CZeroRespond::IDC_RADIO_64);
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(list.GetItemCount(), 32);
    ExpectLabels(list, 31, 31, 63);
}

TEST_F(ZeroRespondTest, CompareShowsBothFilesAndReportsEveryDifference) {
    auto dlg = OpenEditor();
    const CListCtrlEx& list = dlg->m_listZero;
    const std::string a = WriteTable("a.ini", 64);
    const std::string b = WriteTable("b.ini", 64, [](int e, std::string& s) {
        // The three edits cover a level, a noise line and a limit. The first two count as
        // differences, the limit does not.
        if (e == 5) s.replace(s.find("ZeroAPDMin=0005"), 15, "ZeroAPDMin=0006");
        if (e == 40) s.replace(s.find("NoiseLine=1040"), 14, "NoiseLine=1041");
        if (e == 7) s.replace(s.find("NoiseLineUP=16383"), 17, "NoiseLineUP=99");
    });
    const std::string limitsOnly = WriteTable("c.ini", 64, [](int e, std::string& s) {
        if (e == 9) s.replace(s.find("NoiseLineDOWN=0"), 15, "NoiseLineDOWN=3");
    });
    const std::string large = WriteTable("d.ini", 256);

    Compare(*dlg, a, a);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Two of the same document"});
    // A comparison stacks the files: rows 0 to 31 hold the first and rows 32 to 63 the second,
    // each laid out like a table of 64 entries.
    ASSERT_EQ(list.GetItemCount(), 64);
    ExpectLabels(list, 32, 0, 32);
    EXPECT_EQ(Cell(list, 32, 6), "0000");
    EXPECT_EQ(Cell(list, 63, 20), "1063");
    EXPECT_EQ(MarkedCells(list), 0);
    EXPECT_EQ(dlg->ItemText(CZeroRespond::IDC_REPORT), "");

    Compare(*dlg, a, b);
    EXPECT_TRUE(messages.Texts().empty());
    // The report names the second file first and joins its entries without a line break. Entry 7,
    // which differs in its limit alone, does not appear.
    EXPECT_EQ(dlg->ItemText(CZeroRespond::IDC_REPORT),
              "file" + b + "with file" + a + "at Num005Noise MIN\tdiffer" + "file" + b +
                  "with file" + a + "at Num040Noise Limit\tdiffer");
    EXPECT_TRUE(Marked(list, 32 + 5, 6));
    // Entry 40 is row 8 of the right half, and the second file's rows start at 32, so its noise
    // line is in row 40, column 20.
    EXPECT_TRUE(Marked(list, 32 + 8, 20));
    // The marks sit in the second file's rows alone. Entry 7 holds 1007 against a limit of 99 and
    // is still not marked, because a comparison marks differences and not limits.
    EXPECT_EQ(MarkedCells(list), 2);
    EXPECT_EQ(Cell(list, 32 + 7, 9), "99");

    // Files that differ in nothing but a limit are reported as the same.
    Compare(*dlg, a, limitsOnly);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Two of the same document"});
    EXPECT_EQ(MarkedCells(list), 0);

    Compare(*dlg, a, large);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"There is not the same size on two file."});
    // Different sizes leave no rows at all, so the next step compares again before it tries the
    // cancelled choosers.
    EXPECT_EQ(list.GetItemCount(), 0);

    // A cancelled first chooser leaves the list and its marks as they were;
    // a cancelled second one leaves no rows.
    Compare(*dlg, a, b);
    {
        FileChooser chooser;
        chooser.Cancel();
        Click(*dlg, CZeroRespond::IDC_COMPARE);
    }
    EXPECT_EQ(list.GetItemCount(), 64);
    EXPECT_EQ(MarkedCells(list), 2);
    {
        FileChooser chooser;
        chooser.Answer(a).Cancel();
        Click(*dlg, CZeroRespond::IDC_COMPARE);
    }
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ZeroRespondTest, ReadRebuildsRowsForTheInstrumentsSizeAndTranRefusesAnother) {
    auto dlg = OpenEditor();
    ASSERT_EQ(dlg->m_listZero.GetItemCount(), 128);
    // The file gives Tran cells that can be sent; empty ones would be refused before the size is
    // ever asked for.
    OpenFile(*dlg, WriteTable("full.ini", 256));
    HoldPackets(1);
    Connect();
    sim.ClearRequests();
    Click(*dlg, CZeroRespond::IDC_TRAN);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Invalid Operation,as 64 device"});
    // The size query is the only request, so nothing was written to an instrument of the other
    // size.
    EXPECT_EQ(Keywords(), std::vector<std::string>{"3030MODIfy:RPARameter:ZERO:PACKsum?"});
    // The language is looked up when the message is shown, so the open editor answers in Chinese
    // from the next click.
    theApp.m_nLanguage = 1;
    Click(*dlg, CZeroRespond::IDC_TRAN);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"64组仪器，操作无效"});
    theApp.m_nLanguage = 0;

    // Unlike Tran, Read adapts to the instrument: the 128 rows of the file give way to 32.
    Click(*dlg, CZeroRespond::IDC_READ);
    const CListCtrlEx& list = dlg->m_listZero;
    ASSERT_EQ(list.GetItemCount(), 32);
    ExpectLabels(list, 0, 0, 32);
    ExpectLabels(list, 31, 31, 63);
    EXPECT_EQ(Cell(list, 0, 6), "0100");
    // Row 31 on the right is entry 63, whose minimum is 0x100 + 63 = 0x13f.
    EXPECT_EQ(Cell(list, 31, 18), "013f");
    EXPECT_EQ(dlg->GetCheckedRadioButton(CZeroRespond::IDC_RADIO_64, CZeroRespond::IDC_RADIO_256),
              CZeroRespond::IDC_RADIO_64);
    sim.ClearRequests();
    Click(*dlg, CZeroRespond::IDC_TRAN);
    EXPECT_EQ(messages.Last(), "Write the success of the zero respond data");
}

TEST_F(ZeroRespondTest, AComparisonViewIsNeitherSentNorSavedUntilOpenOrRead) {
    auto dlg = OpenEditor();
    const CListCtrlEx& list = dlg->m_listZero;
    const std::string a = WriteTable("a.ini", 64);
    const std::string b = WriteTable("b.ini", 64, [](int e, std::string& s) {
        if (e == 5) s.replace(s.find("ZeroAPDMin=0005"), 15, "ZeroAPDMin=0006");
    });
    Compare(*dlg, a, b);
    ASSERT_EQ(MarkedCells(list), 1);

    // An instrument is connected only now, so the refusals below are due to the view and not to a
    // missing connection.
    HoldPackets(4);
    Connect();
    sim.ClearRequests();
    Click(*dlg, CZeroRespond::IDC_TRAN);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"There is not data in form."});
    EXPECT_EQ(sim.RequestCount(), 0u);
    {
        FileChooser chooser;  // never asked
        Click(*dlg, CZeroRespond::IDC_SAVE);
        EXPECT_TRUE(chooser.Calls().empty());
    }
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"There is not data in form."});

    // A size radio rebuilds the rows but the view stays.
    Click(*dlg, CZeroRespond::IDC_RADIO_256);
    EXPECT_EQ(list.GetItemCount(), 128);
    Click(*dlg, CZeroRespond::IDC_TRAN);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"There is not data in form."});

    // The radio replaced the compared rows with an empty table, so the comparison is made again.
    Compare(*dlg, a, b);
    theApp.m_Socket.StopComm();
    // Read ends the comparison only if it succeeds; without an instrument the rows and their marks
    // stay.
    Click(*dlg, CZeroRespond::IDC_READ);
    EXPECT_EQ(list.GetItemCount(), 64);
    EXPECT_EQ(MarkedCells(list), 1);

    Connect();
    Click(*dlg, CZeroRespond::IDC_READ);
    ASSERT_EQ(list.GetItemCount(), 128);
    EXPECT_EQ(MarkedCells(list), 0);
    EXPECT_EQ(Cell(list, 0, 6), "0100");
    Click(*dlg, CZeroRespond::IDC_TRAN);
    EXPECT_EQ(messages.Last(), "Write the success of the zero respond data");

    // Two 64-entry files leave 64 rows: Read rebuilds the instrument's own.
    Compare(*dlg, a, a);
    // The connection stays open and just the count changes, so Read has to ask for the size again
    // instead of relying on the earlier one.
    HoldPackets(1);
    Click(*dlg, CZeroRespond::IDC_READ);
    ASSERT_EQ(list.GetItemCount(), 32);
    ExpectLabels(list, 0, 0, 32);
    Click(*dlg, CZeroRespond::IDC_TRAN);
    EXPECT_EQ(messages.Last(), "Write the success of the zero respond data");
}

TEST_F(ZeroRespondTest, TheViewOpensANewEditorEachTimeExceptForRM5100Traces) {
    std::unique_ptr<platform::CWinApp> gui;
    ASSERT_TRUE(StartProgram(gui));
    CWaveView* view = theApp.m_pWaveView;
    ASSERT_NE(view, nullptr);
    // Messages from starting the program are dropped, so the log shows what the command says.
    messages.Clear();
    theApp.CurrentSlot().strModel = "RM5100";
    theApp.m_pMainWnd->RouteCommand(ID_ZERO_RESPOND);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"This machine has not the functiomn."});
    // The model is checked before an editor is made, so the view still has none.
    EXPECT_EQ(view->m_pZeroRespond, nullptr);

    theApp.CurrentSlot().strModel = "RM6100";
    messages.Clear();
    theApp.m_pMainWnd->RouteCommand(ID_ZERO_RESPOND);
    EXPECT_TRUE(messages.Texts().empty());
    CZeroRespond* first = view->m_pZeroRespond;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsWindowVisible());
    EXPECT_EQ(first->GetWindowText(), "Zero Respond");
    EXPECT_EQ(first->ItemText(CZeroRespond::IDC_TRAN), "Tran");
    EXPECT_EQ(first->ItemText(CZeroRespond::IDC_LIMIT_DOWN_LABEL), "Noise Limit Down");
    // Enter and Escape leave the window open; the close box is what hides it.
    first->PressEnter();
    first->PressEscape();
    EXPECT_TRUE(first->IsWindowVisible());
    first->PressCloseBox();
    EXPECT_FALSE(first->IsWindowVisible());

    theApp.m_pMainWnd->RouteCommand(ID_ZERO_RESPOND);
    // Closing does not delete the editor: a second one is made beside it, and the first can still
    // be read.
    ASSERT_NE(view->m_pZeroRespond, first);
    EXPECT_EQ(first->m_listZero.GetItemCount(), 128);  // the first one lives on

    theApp.CurrentSlot().strModel = "RM5100";
    // In this language the model is refused without a message, so the unchanged pointer is the
    // sign that no new editor was made.
    theApp.m_nLanguage = 2;
    messages.Clear();
    CZeroRespond* second = view->m_pZeroRespond;
    theApp.m_pMainWnd->RouteCommand(ID_ZERO_RESPOND);
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(view->m_pZeroRespond, second);
    gui.reset();
}

// Both zero-drift editors share the table: one test of each against a
// table of random values in one block and in four packets.
class ZeroTableRoundTrip : public ZeroEditorTest {
protected:
    // make returns the base class so that one test body can drive both editors. The button ids are
    // kept beside it because each dialog class declares its own.
    struct Editor {
        const char* name;
        std::function<std::unique_ptr<CZeroTableEditor>()> make;
        int read, tran, open;
    };
    static std::vector<Editor> Editors() {
        return {{"list",
                 [] {
                     auto dlg = std::make_unique<CZeroRespond>();
                     // Create is called while the pointer still has the type of the dialog; the
                     // result is then handed on as the shared base class.
                     EXPECT_TRUE(dlg->Create());
                     return std::unique_ptr<CZeroTableEditor>(std::move(dlg));
                 },
                 CZeroRespond::IDC_READ, CZeroRespond::IDC_TRAN, CZeroRespond::IDC_OPEN},
                {"graph",
                 [] {
                     auto dlg = std::make_unique<CZeroBMPRespond>();
                     EXPECT_TRUE(dlg->Create());
                     return std::unique_ptr<CZeroTableEditor>(std::move(dlg));
                 },
                 CZeroBMPRespond::IDC_READ, CZeroBMPRespond::IDC_TRAN, CZeroBMPRespond::IDC_OPEN}};
    }
    // Every entry of the instrument's table with random levels and lines.
    void SeedRandomTable(unsigned seed) {
        // A fixed seed gives the same table on each run, so a failure can be repeated.
        std::mt19937 random(seed);
        // The range covers all 16 bits, so many noise lines lie above the default limit of 16383.
        // Such values are marked but must still be written.
        std::uniform_int_distribution<int> value(0, 0xffff);
        sim.Update([&](otdrsim::InstrumentState& s) {
            // All 256 entries are filled even for a single block. The language does not fix the
            // order in which the three values are drawn, so tests compare with a copy of the table
            // and not with expected numbers.
            for (int e = 0; e < 256; ++e)
                s.storage.zeroEntries[static_cast<size_t>(e)] =
                    WireEntry(e, value(random), value(random), value(random));
        });
    }
};

TEST_F(ZeroTableRoundTrip, ReadThenTranLeavesARandomTableAsItWas) {
    Connect();
    for (const Editor& editor : Editors()) {
        for (int packets : {1, 4}) {
            SCOPED_TRACE(std::string(editor.name) + " " + std::to_string(packets));
            HoldPackets(packets);
            // The seed depends on the package count and the button id, so the two sizes of one
            // editor get different tables.
            SeedRandomTable(static_cast<unsigned>(packets * 7 + editor.read));
            const std::vector<std::string> before = SimEntries();
            auto dlg = editor.make();
            messages.Clear();
            // The editor is clicked directly, without clearing the log in between, so both
            // messages are checked together and in order.
            dlg->Click(editor.read);
            dlg->Click(editor.tran);
            EXPECT_EQ(messages.Texts(),
                      (std::vector<std::string>{"Read the success of the zero respond data",
                                                "Write the success of the zero respond data"}));
            // The whole table is compared, so with one package this also shows that entries 64 to
            // 255, which the editor never read, were left alone.
            EXPECT_EQ(SimEntries(), before);
        }
    }
}

TEST_F(ZeroTableRoundTrip, OpenOfAFileThatHoldsNoTableKeepsTheRowsAndSendsNothing) {
    HoldPackets(1);
    Connect();
    const std::string other = folder.Path("other.ini");
    std::ofstream(other) << "[TEMPRESPOND]\r\nNEG10=5\r\n";
    const std::string sor = folder.Path("trace.sor");
    std::ofstream(sor) << std::string("Map\0\xc8\0\x05\0", 7);
    for (const Editor& editor : Editors()) {
        auto dlg = editor.make();
        // Rows filled by a real Read make it visible if a refused file changes or empties them.
        dlg->Click(editor.read);
        const CListCtrlEx& list = dlg->m_listZero;
        const std::string shown = Cell(list, 7, 20);
        // An empty cell would prove little when compared again later. Row 7, column 20 is entry
        // 39, whose noise line is 939.
        ASSERT_FALSE(shown.empty());
        for (const std::string& foreign : {other, sor, folder.Path("")}) {
            SCOPED_TRACE(std::string(editor.name) + " " + foreign);
            FileChooser chooser;
            chooser.Answer(foreign);
            sim.ClearRequests();
            messages.Clear();
            dlg->Click(editor.open);
            EXPECT_EQ(messages.Texts(), std::vector<std::string>{
                                            "The file is not a table of this editor: " + foreign});
            EXPECT_EQ(list.GetItemCount(), 32);
            EXPECT_EQ(Cell(list, 7, 20), shown);
            EXPECT_EQ(sim.RequestCount(), 0u);
        }
    }
}

TEST_F(ZeroTableRoundTrip, AnEmptyOrNonNumericCellOfAnyValueColumnRefusesTran) {
    HoldPackets(1);
    Connect();
    for (const Editor& editor : Editors()) {
        auto dlg = editor.make();
        dlg->Click(editor.read);
        CListCtrlEx& list = dlg->m_listZero;
        // These are the minimum, maximum and noise line of the left half, then of the right. The
        // index, code and limit columns are not part of this check.
        for (int col : {6, 7, 8, 18, 19, 20}) {
            // The text abc fails in the level columns too: it is hex, but one digit short of the
            // four required.
            for (const char* text : {"", "abc", "12.9"}) {
                SCOPED_TRACE(std::string(editor.name) + " column " + std::to_string(col) + " '" +
                             text + "'");
                const std::string kept = list.GetItemText(4, col);
                list.SetItemText(4, col, text);
                sim.ClearRequests();
                messages.Clear();
                dlg->Click(editor.tran);
                ASSERT_EQ(messages.Count(), 1u);
                // The message names the cell: its row and column, or its
                // entry and field.
                const std::string entry = col < 12 ? "004" : "036";
                // With 32 rows, row 4 holds entry 4 on the left and entry 36 on the right.
                EXPECT_NE(messages.Last().find(entry), std::string::npos) << messages.Last();
                EXPECT_EQ(messages.Last().find("The value of "), 0u) << messages.Last();
                // Nothing has gone, not even the size query.
                EXPECT_EQ(Keywords(), std::vector<std::string>{});
                // Putting the old text back leaves one bad cell in each round, so the message can
                // only refer to that one.
                list.SetItemText(4, col, kept);
            }
        }
        // Without a connection the cell is named all the same.
        theApp.m_Socket.StopComm();
        list.SetItemText(4, 8, "abc");
        messages.Clear();
        dlg->Click(editor.tran);
        ASSERT_EQ(messages.Count(), 1u) << editor.name;
        EXPECT_EQ(messages.Last().find("The value of "), 0u) << messages.Last();
        EXPECT_NE(messages.Last().find("004"), std::string::npos) << messages.Last();
        EXPECT_EQ(sim.RequestCount(), 0u);
        // The next editor needs the instrument again for its size and its Read.
        Connect();
    }
}

}  // namespace
