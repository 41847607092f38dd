// The packet distance-error editor of the SK7710 family against the
// simulated instrument: the grid read in packets when it opens, written back
// in four packets, saved, opened and compared.
#include "calibration/distancesk7710.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "app/mainfrm.h"
#include "appstate/commandids.h"
#include "distancefixture.h"
#include "platform/core/timing.h"
#include "platform/shell/winapp.h"
#include "traceview/waveview.h"

namespace {

// The 31 characters of the command text, up to and including the question mark, are followed by
// two packet digits, so entry data starts at offset 33 and the digits sit at offsets 31 and 32.
constexpr size_t kPacketHead = 33;  // "3093MODIfy:WPARameter:DISTance?" and the packet digits

// Starts each test with the simulator holding a full table, but with no link: a test calls
// Connect() itself, and may change the held table before it opens the editor. Tests build the
// expected bytes from the same DistancePacketTable() that the simulator holds, so an edit made to
// a copy describes exactly what should come back.
class PacketEditorTest : public DistanceEditorTest {
protected:
    PacketEditorTest() : DistanceEditorTest("SK7710") {}

    // The base set-up runs first, then the default table goes in as four packets. A test that
    // needs another table replaces it through HoldPackets before OpenEditor, because opening
    // already reads.
    void SetUp() override {
        DistanceEditorTest::SetUp();
        HoldPackets(otdrsim::DistancePacketTable(), 4);
    }
    // Table and packet count are set independently, so a test can announce a count that does not
    // match the table, such as 0 or 6 packets beside 2400 bytes.
    void HoldPackets(const std::string& table, int count) {
        sim.Update([&table, count](otdrsim::InstrumentState& s) {
            s.storage.distancePackets = table;
            s.storage.distancePackCount = count;
        });
    }
    // Create() performs the first read, so the simulator's table, its faults and the link must be
    // in place before this call. Its messages are left for the caller to check.
    std::unique_ptr<CDistanceSK7710> OpenEditor() {
        auto dlg = std::make_unique<CDistanceSK7710>();
        EXPECT_TRUE(dlg->Create());
        return dlg;
    }
    // Returns the cell texts of one column from top to bottom, so a whole column can be compared
    // before and after an action.
    static std::vector<std::string> Column(const CListCtrlEx& list, int col) {
        std::vector<std::string> cells;
        for (int r = 0; r < list.GetItemCount(); ++r) cells.push_back(list.GetItemText(r, col));
        return cells;
    }
    // The path is scripted before the click because the click itself opens the chooser. Messages
    // are cleared first, so the text checked can come from this save alone. A failed ASSERT here
    // leaves this helper, not the calling test.
    void SaveTo(CDistanceSK7710& dlg, const std::string& path) {
        FileChooser chooser;
        chooser.Answer(path);
        messages.Clear();
        dlg.Click(CDistanceSK7710::IDC_SAVE);
        ASSERT_EQ(messages.Last(), "Save the success of the distance parameters");
    }
    // The answers are consumed in order: first fills the left intercept column of each wavelength,
    // second the one beside it. The outcome is not checked here; the caller reads it from
    // messages, which hold this comparison's texts only.
    void Compare(CDistanceSK7710& dlg, const std::string& first, const std::string& second) {
        FileChooser chooser;
        chooser.Answer(first).Answer(second);
        messages.Clear();
        dlg.Click(CDistanceSK7710::IDC_COMPARE);
    }
};

// An entry takes 10 bytes: one wavelength digit, two range characters, two pulse characters, a
// four-byte float and one intercept byte. In the default table entry n holds intercept n, which
// makes a misplaced entry visible as a wrong number.
TEST_F(PacketEditorTest, OpeningReadsThePacketsAndPlacesEntriesByTheirCodes) {
    std::string table = otdrsim::DistancePacketTable();
    table.replace(72 * 10 + 1, 2, "0b");  // 30 km, 5ns with a lower-case range code
    table[5 * 10] = '2';                  // 1490 nm: no row
    table.replace(6 * 10 + 1, 2, "01");   // 50 m: not in the grid
    HoldPackets(table, 4);
    Connect();
    auto dlg = OpenEditor();
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Read the success of the distance parameters"});
    const std::vector<std::string> requests = sim.Requests();
    // One request asks for the packet count and four fetch the packets, numbered from 00 to 03.
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].substr(0, 39), "3090MODIfy:RPARameter:DISTance:PACKsum?");
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(requests[1 + p].substr(0, 33),
                  "3092MODIfy:RPARameter:DISTance?0" + std::to_string(p));

    const CListCtrlEx& list = dlg->m_listDistance;
    // The 240 entries fold into 120 rows: entries 0 to 119 fill the 1310 nm half on the left and
    // entries 120 to 239 the 1550 nm half on the right. Within a half, 12 pulse widths follow each
    // other for each of 10 ranges.
    ASSERT_EQ(list.GetItemCount(), 120);
    EXPECT_EQ(list.GetColumnCount(), 12);
    EXPECT_EQ(Cell(list, 0, 0) + Cell(list, 0, 1) + Cell(list, 0, 2), "1310nmDead Zone5ns");
    EXPECT_EQ(Cell(list, 119, 6) + Cell(list, 119, 7) + Cell(list, 119, 8), "1550nm160 km20us");
    EXPECT_EQ(Cell(list, 72, 1), "30 km");
    // The lower-case code still finds its row: row 72 is 6 * 12, the first pulse width of the
    // seventh range.
    EXPECT_EQ(Cell(list, 72, 3), "72");
    // Entries 5 and 6 had their codes changed to ones without a row, so their cells stay empty.
    // Row 7 still shows 7, so skipped entries do not shift those after them.
    EXPECT_EQ(Cell(list, 5, 3), "");
    EXPECT_EQ(Cell(list, 6, 3), "");
    EXPECT_EQ(Cell(list, 7, 3), "7");
    // Row 80 of the right half is entry 120 + 80 = 200. The value lies above 127, so this also
    // shows that the intercept byte is taken as unsigned.
    EXPECT_EQ(Cell(list, 80, 9), "200");
    EXPECT_EQ(Cell(list, 119, 9), "239");
    // Column 4 belongs to the second file of a comparison and stays empty after a read.
    EXPECT_EQ(Cell(list, 0, 4), "");
}

TEST_F(PacketEditorTest, PacketCountsAndFailuresOfTheRead) {
    // Without an instrument: the names and no values, and "Tran" refuses.
    auto offline = OpenEditor();
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Read the failure of the distance package num"});
    ASSERT_EQ(offline->m_listDistance.GetItemCount(), 120);
    EXPECT_EQ(Column(offline->m_listDistance, 3), std::vector<std::string>(120));
    EXPECT_EQ(Column(offline->m_listDistance, 9), std::vector<std::string>(120));
    EXPECT_EQ(Cell(offline->m_listDistance, 119, 8), "20us");
    messages.Clear();
    offline->Click(CDistanceSK7710::IDC_TRAN);
    // The cells are checked before the link is, so an empty grid is reported by its first bad
    // cell, with rows counted from 1, even when nothing is connected.
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"The value in row 1 (1310nm Dead Zone 5ns), column "
                                       "\"Intercept1\" cannot be sent. Please check it."});
    EXPECT_EQ(sim.RequestCount(), 0u);

    Connect();
    messages.Clear();
    auto dlg = OpenEditor();
    const std::vector<std::string> read = Column(dlg->m_listDistance, 3);
    // Guards the comparisons below: if the first read had left the column blank, an unchanged
    // column would prove nothing.
    ASSERT_EQ(read[12], "12");

    // A count of 0 is no table: no packet is asked for, no cell changes.
    HoldPackets(std::string(2400, '\0'), 0);
    sim.ClearRequests();
    messages.Clear();
    dlg->Click(CDistanceSK7710::IDC_READ);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Read the failure of the distance data"});
    // The single request is the query for the count; the read stops at its answer.
    EXPECT_EQ(sim.RequestCount(), 1u);
    EXPECT_EQ(Column(dlg->m_listDistance, 3), read);

    // Six packets do not fit the block: nothing is asked for, nothing changes.
    HoldPackets(std::string(2400, '\0'), 6);
    sim.ClearRequests();
    messages.Clear();
    dlg->Click(CDistanceSK7710::IDC_READ);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Read the failure of the distance data"});
    // The count query may go out here, so only the packet requests are checked for.
    EXPECT_TRUE(RequestsOf("3092").empty());
    EXPECT_EQ(Column(dlg->m_listDistance, 3), read);

    // A packet that cannot be read leaves the list as it was.
    HoldPackets(std::string(2400, '\0'), 4);
    // The packets before the failing one are answered, so an unchanged column shows that nothing
    // reaches the list until the whole table has arrived.
    sim.Update([](otdrsim::InstrumentState& s) { s.storage.failDistancePacket = 3; });
    messages.Clear();
    dlg->Click(CDistanceSK7710::IDC_READ);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Read the failure of the distance data"});
    EXPECT_EQ(Column(dlg->m_listDistance, 3), read);
}

TEST_F(PacketEditorTest, TranSendsFourPacketsOfTheGridEachAfterItsWait) {
    Connect();
    auto dlg = OpenEditor();
    // One edited cell makes the written table differ from the held one in a single byte, so the
    // test can tell the grid's contents from a replay of what was read.
    dlg->m_listDistance.SetItemText(12, 3, "13");
    sim.ClearRequests();
    messages.Clear();
    const unsigned long start = platform::GetTickCount();
    dlg->Click(CDistanceSK7710::IDC_TRAN);
    const unsigned long elapsed = platform::GetTickCount() - start;
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Write the success of the distance data"});
    // Four packets with a wait of 2000 ms each give 8000 ms; the 4 ms of slack allow one
    // millisecond of tick rounding for each wait.
    EXPECT_GE(elapsed, 4u * 2000u - 4u);

    const std::vector<std::string> requests = sim.Requests();
    ASSERT_EQ(requests.size(), 5u);
    // The packet count travels as the two digits 04 and a zero byte before the line end. The
    // length 44 is given explicitly because that zero would otherwise end the literal early.
    EXPECT_EQ(requests[0], Bytes("3091MODIfy:WPARameter:DISTance:PACKsum?04\0\r\n", 44));
    std::string block;
    for (int p = 0; p < 4; ++p) {
        ASSERT_EQ(requests[1 + p].size(), 5002u);
        EXPECT_EQ(requests[1 + p].substr(0, kPacketHead),
                  "3093MODIfy:WPARameter:DISTance?0" + std::to_string(p));
        // Each packet carries 600 bytes, which is 60 entries of 10, so the four joined parts give
        // back the 2400-byte table.
        block += requests[1 + p].substr(kPacketHead, 600);
    }
    // Entry 12 starts at byte 120: wavelength 0, range 02, pulse width 01, then 1.0 as a
    // little-endian float (00 00 80 3F) and the edited intercept 13 (0D).
    EXPECT_EQ(block.substr(120, 10), Bytes("\x30\x30\x32\x30\x31\x00\x00\x80\x3F\x0D", 10));
    // Byte 1320 opens entry 132, which is row 12 of the 1550 nm half, whose wavelength digit is 1.
    EXPECT_EQ(block[1320], '1');
    std::string expected = otdrsim::DistancePacketTable();
    // The intercept is the last byte of its entry: 12 * 10 + 9 = 129.
    expected[129] = 13;
    EXPECT_EQ(block, expected);
    EXPECT_EQ(sim.State().storage.distancePackets, block);

    // A packet the instrument does not take ends the write there.
    sim.Update([](otdrsim::InstrumentState& s) { s.storage.failDistanceWritePacket = 2; });
    sim.ClearRequests();
    messages.Clear();
    dlg->Click(CDistanceSK7710::IDC_TRAN);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Write the failure of the distance data"});
    const std::vector<std::string> writes = RequestsOf("3093");
    // Packets 00, 01 and 02 go out; the refusal of 02 keeps 03 from being sent.
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes.back().substr(31, 2), "02");
}

TEST_F(PacketEditorTest, ReadThenTranLeavesARandomTableAsItWas) {
    // Random intercepts; every coefficient 1.0.
    std::string table = otdrsim::DistancePacketTable();
    // The fixed seed gives the same table on each run, so a failure can be repeated.
    std::mt19937 random(43);
    // The range spans the whole byte, so intercepts above 127, which are negative in a signed
    // char, take part in the round trip.
    std::uniform_int_distribution<int> intercept(0, 255);
    for (size_t at = 0; at + 10 <= table.size(); at += 10)
        table[at + 9] = static_cast<char>(intercept(random));
    HoldPackets(table, 4);
    Connect();
    auto dlg = OpenEditor();
    messages.Clear();
    dlg->Click(CDistanceSK7710::IDC_TRAN);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Write the success of the distance data"});
    EXPECT_EQ(sim.State().storage.distancePackets, table);
}

// The grid shows only the intercepts; each entry's coefficient goes back as
// the last successful read gave its bytes, whatever happened to the list in
// between, and 1.0 where no read filled the entry.
TEST_F(PacketEditorTest, ReadThenTranKeepsCoefficientsOtherThanOne) {
    std::string table = otdrsim::DistancePacketTable();
    const float held = 0.9995f;
    // The coefficient occupies bytes 5 to 8 of an entry, between the codes and the intercept.
    for (size_t at = 0; at + 10 <= table.size(); at += 10)
        std::memcpy(table.data() + at + 5, &held, sizeof held);

    // Each entry a coefficient of its own; entry 0 a NaN with a payload and
    // entry 1 a negative zero, whose bytes a float conversion need not keep.
    std::string own = otdrsim::DistancePacketTable();
    // The coefficients rise in steps of 0.00001, from 0.999 at entry 0 to about 1.00139 at entry
    // 239. Neighbours therefore differ in their bytes, and a coefficient sent with the wrong entry
    // is noticed.
    for (size_t e = 0; e < 240; ++e) {
        const float coefficient = 0.999f + static_cast<float>(e) * 1e-5f;
        std::memcpy(own.data() + 10 * e + 5, &coefficient, sizeof coefficient);
    }
    // Read as little-endian this is 0x7FA00001, a signalling NaN. A conversion may set its quiet
    // bit, so only a copy of the raw bytes brings it back unchanged.
    own.replace(5, 4, Bytes("\x01\x00\xA0\x7F", 4));
    // This is 0x80000000, negative zero. It compares equal to 0.0, so a test by value would miss a
    // lost sign where the byte comparison does not.
    own.replace(15, 4, Bytes("\x00\x00\x00\x80", 4));
    // Rows 12 (1310 nm, entry 12) and 80 (1550 nm, entry 200) edited.
    std::string edited = own;
    edited[12 * 10 + 9] = 13;
    edited[200 * 10 + 9] = 7;
    auto edit = [](CDistanceSK7710& dlg) {
        dlg.m_listDistance.SetItemText(12, 3, "13");
        dlg.m_listDistance.SetItemText(80, 9, "7");
    };
    // Entry 12 at 1490 nm has no row: its cell is typed in and goes out
    // with the grid's codes and 1.0.
    std::string foreign = own;
    // Only the wavelength digit of entry 12 changes, to 2; the coefficient it carries must not be
    // picked up for the 1310 nm cell in row 12.
    foreign[12 * 10] = '2';
    std::string typed = own;
    typed.replace(12 * 10, 10, Bytes("\x30\x30\x32\x30\x31\x00\x00\x80\x3F\x0D", 10));

    const std::string file = folder.Path("edited.ini");
    // held is the table the editor reads when it opens, between is what happens to the editor
    // after that, and sent is the table expected in the instrument after Tran. The two references
    // point at the strings declared above, which outlive the cases.
    struct Case {
        const char* name;
        const std::string& held;
        std::function<void(CDistanceSK7710&)> between;
        const std::string& sent;
    };
    const Case cases[] = {
        {"one coefficient for all, nothing touched", table, [](CDistanceSK7710&) {}, table},
        {"own coefficients, nothing touched", own, [](CDistanceSK7710&) {}, own},
        {"an intercept edited at each wavelength", own, edit, edited},
        {"a failed read of other coefficients, then the edits", own,
         [this, &edit](CDistanceSK7710& dlg) {
             // The failing read offers a table whose coefficients are 1.0. If any of them were
             // adopted, the block sent later would differ from the one expected.
             HoldPackets(otdrsim::DistancePacketTable(), 4);
             sim.Update([](otdrsim::InstrumentState& s) { s.storage.failDistancePacket = 3; });
             dlg.Click(CDistanceSK7710::IDC_READ);
             ASSERT_EQ(messages.Last(), "Read the failure of the distance data");
             // The fault stays in the simulator until it is reset; -1 matches no packet number, so
             // later reads succeed again.
             sim.Update([](otdrsim::InstrumentState& s) { s.storage.failDistancePacket = -1; });
             edit(dlg);
         },
         edited},
        {"a file of the edited intercepts opened", own,
         [this, &edit, &file](CDistanceSK7710& dlg) {
             edit(dlg);
             SaveTo(dlg, file);
             // Both cells are overwritten after the save, so the 13 and 7 that are sent can only
             // have come back from the file.
             dlg.m_listDistance.SetItemText(12, 3, "1");
             dlg.m_listDistance.SetItemText(80, 9, "2");
             FileChooser chooser;
             chooser.Answer(file);
             dlg.Click(CDistanceSK7710::IDC_OPEN);
             ASSERT_EQ(messages.Last(), "Open the success of the distance parameters");
         },
         edited},
        {"an entry no read filled", foreign,
         [](CDistanceSK7710& dlg) { dlg.m_listDistance.SetItemText(12, 3, "13"); }, typed},
    };
    Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is put in place before the editor exists, because opening reads it. The new
        // editor in each round keeps coefficients of an earlier case out of this one.
        HoldPackets(c.held, 4);
        auto dlg = OpenEditor();
        ASSERT_EQ(messages.Last(), "Read the success of the distance parameters");
        c.between(*dlg);
        messages.Clear();
        dlg->Click(CDistanceSK7710::IDC_TRAN);
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{"Write the success of the distance data"});
        // Compared as a bool, so that a failure does not print two binary tables of 2400 bytes.
        EXPECT_TRUE(sim.State().storage.distancePackets == c.sent);
    }
}

TEST_F(PacketEditorTest, CellsThatAreNoInterceptsRefuseTranBeforeAnythingIsSent) {
    Connect();
    auto dlg = OpenEditor();
    struct Case {
        int col;
        const char* text;
        const char* row;
    };
    // An intercept is sent as one byte, so 256 is refused while 255 would pass; trailing text, a
    // sign, an empty cell and a word are refused as well. The cell's column selects the wavelength
    // named in the message, and list row 3 is reported as row 4.
    for (const Case c : {Case{3, "12x", "row 4 (1310nm Dead Zone 50ns)"},
                         Case{9, "256", "row 4 (1550nm Dead Zone 50ns)"},
                         Case{3, "-1", "row 4 (1310nm Dead Zone 50ns)"},
                         Case{3, "", "row 4 (1310nm Dead Zone 50ns)"},
                         Case{9, "abc", "row 4 (1550nm Dead Zone 50ns)"}}) {
        const std::string kept = Cell(dlg->m_listDistance, 3, c.col);
        dlg->m_listDistance.SetItemText(3, c.col, c.text);
        messages.Clear();
        dlg->Click(CDistanceSK7710::IDC_TRAN);
        // One message for the one bad cell; the refusal comes before the packet count is
        // announced, as the checks after the loop show.
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_NE(messages.Last().find(c.row), std::string::npos) << messages.Last();
        EXPECT_NE(messages.Last().find("\"Intercept1\""), std::string::npos) << messages.Last();
        // The good value goes back in, or the next case would be refused for this cell instead of
        // its own.
        dlg->m_listDistance.SetItemText(3, c.col, kept);
    }
    EXPECT_TRUE(RequestsOf("3091").empty());
    EXPECT_TRUE(RequestsOf("3093").empty());
}

TEST_F(PacketEditorTest, SaveWritesEverySectionAndOpenRestoresTheTextsInAnyOrder) {
    Connect();
    auto dlg = OpenEditor();
    CListCtrlEx& list = dlg->m_listDistance;
    // Saving stores cell texts as they stand; whether a text is a usable intercept is checked when
    // it is to be sent.
    list.SetItemText(0, 3, "a text of any length, not a number");
    list.SetItemText(1, 9, "");
    const std::vector<std::string> left = Column(list, 3), right = Column(list, 9);
    const std::string file = folder.Path("grid.ini");
    SaveTo(*dlg, file);
    // Sections are numbered from 0 to 239, one for each entry, with the 1550 nm half starting at
    // 120. Section 121 below is therefore row 1 on the right.
    EXPECT_NE(Section(file, 239, "WaveLength"), "<none>");
    EXPECT_EQ(Section(file, 240, "WaveLength"), "<none>");
    EXPECT_EQ(Section(file, 0, "Range") + Section(file, 0, "PulseWidth"), "0001");
    EXPECT_EQ(Section(file, 0, "DistanceAdjust"), "1.0000");
    EXPECT_EQ(Section(file, 0, "NoiseDataSum"), "a text of any length, not a number");
    EXPECT_EQ(Section(file, 121, "WaveLength"), "1");
    // An emptied cell still gets its key, with an empty value. Opening needs this, since an entry
    // that lacks a key is refused.
    EXPECT_EQ(Section(file, 121, "NoiseDataSum"), "");
    EXPECT_EQ(Section(file, 239, "DistanceAdjust"), "1.0000");

    // The same entries under other section numbers.
    const std::string shuffled = folder.Path("shuffled.ini");
    platform::ProfileBatch batch(shuffled);
    for (int e = 0; e < 240; ++e) {
        char from[16], to[16];
        std::snprintf(from, sizeof from, "Distance%04x", e);
        // 7 and 240 share no factor, so each section number is used exactly once: entry 1 moves to
        // 7 and entry 35 to 245 % 240 = 5. Opening must place entries by their codes, not by
        // section number.
        std::snprintf(to, sizeof to, "Distance%04x", e * 7 % 240);
        for (const char* key :
             {"WaveLength", "Range", "PulseWidth", "DistanceAdjust", "NoiseDataSum"})
            ASSERT_TRUE(platform::WritePrivateProfileString(
                to, key, platform::GetPrivateProfileString(from, key, "", file).c_str(), shuffled));
    }
    ASSERT_TRUE(batch.Commit());
    // Overwrites both intercept columns, so the old texts cannot pass for restored ones.
    for (int r = 0; r < 120; ++r) {
        list.SetItemText(r, 3, "x");
        list.SetItemText(r, 9, "y");
    }
    FileChooser chooser;
    chooser.Answer(shuffled);
    messages.Clear();
    dlg->Click(CDistanceSK7710::IDC_OPEN);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Open the success of the distance parameters"});
    EXPECT_EQ(Column(list, 3), left);
    EXPECT_EQ(Column(list, 9), right);

    // A file that lacks any entry of the grid is refused by name and the
    // grid stays: a part of a table, an entry without one of its keys or
    // with another code, another table's file, a trace file, a folder.
    auto variant = [this, &shuffled](const char* name, const char* section, const char* key,
                                     const char* value) {
        const std::string path = folder.Path(name);
        EXPECT_TRUE(TempProgramFolder::WriteFile(path, TempProgramFolder::ReadFile(shuffled)));
        // A null key removes the whole section and a null value removes one key; otherwise the
        // value replaces the one that was there.
        EXPECT_TRUE(platform::WritePrivateProfileString(section, key, value, path));
        return path;
    };
    const std::string other = folder.Path("other.ini");
    ASSERT_TRUE(platform::WritePrivateProfileString("TEMPRESPOND", "NEG10", "5", other));
    const std::string sor = folder.Path("trace.sor");
    // The explicit length keeps the embedded zeros; built from the bare literal, the string would
    // end after Map.
    ASSERT_TRUE(TempProgramFolder::WriteFile(sor, std::string("Map\0\xc8\0\x05\0", 7)));
    // A value that none of the files holds for this cell, so a refused file that still touched the
    // grid would show.
    list.SetItemText(5, 3, "42");
    sim.ClearRequests();
    // Section 00ef is 239, the last one. Section 0050 is moved to range 01, a code the grid does
    // not have, so its own place in the grid is left without an entry.
    for (const std::string& foreign :
         {variant("part.ini", "Distance00ef", nullptr, nullptr),
          variant("nokey.ini", "Distance0011", "DistanceAdjust", nullptr),
          variant("othercode.ini", "Distance0050", "Range", "01"), other, sor, folder.Path("")}) {
        SCOPED_TRACE(foreign);
        FileChooser refused;
        refused.Answer(foreign);
        messages.Clear();
        dlg->Click(CDistanceSK7710::IDC_OPEN);
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{"The file is not a table of this editor: " + foreign});
        EXPECT_EQ(Cell(list, 5, 3), "42");
    }
    EXPECT_EQ(sim.RequestCount(), 0u);

    const std::string unwritable = folder.Path("missing/folder/grid.ini");
    FileChooser again;
    again.Answer(unwritable);
    messages.Clear();
    dlg->Click(CDistanceSK7710::IDC_SAVE);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Failed to save the file: " + unwritable});
}

TEST_F(PacketEditorTest, CompareMarksDifferingInterceptsAndItsViewIsNeverSentNorSaved) {
    Connect();
    auto dlg = OpenEditor();
    const CListCtrlEx& list = dlg->m_listDistance;
    const std::string a = folder.Path("a.ini"), b = folder.Path("b.ini");
    SaveTo(*dlg, a);
    ASSERT_TRUE(TempProgramFolder::WriteFile(b, TempProgramFolder::ReadFile(a)));
    // Row 12 at 1310 nm: "12" against "012"; row 8 at 1550 nm only in a.
    ASSERT_TRUE(platform::WritePrivateProfileString("Distance000c", "NoiseDataSum", "012", b));
    // Hexadecimal 80 is 128, which is 120 + 8: row 8 of the 1550 nm half. Both null arguments
    // remove the section.
    ASSERT_TRUE(platform::WritePrivateProfileString("Distance0080", nullptr, nullptr, b));

    Compare(*dlg, a, a);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Two of the same document"});
    ASSERT_EQ(list.GetItemCount(), 120);
    EXPECT_EQ(Cell(list, 12, 3), "12");
    // Column 4 shows the second file's text next to the first file's in column 3; columns 10 and 9
    // do the same for 1550 nm.
    EXPECT_EQ(Cell(list, 12, 4), "12");
    EXPECT_EQ(MarkedCells(list, 120, 12), 0);

    Compare(*dlg, a, b);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Two of the vary document"});
    EXPECT_EQ(dlg->ItemText(CDistanceSK7710::IDC_VERDICT), "Two of the vary document");
    // The texts are compared, not the numbers, so 12 and 012 count as different.
    EXPECT_EQ(Cell(list, 12, 5), "X");
    EXPECT_EQ(Cell(list, 8, 10), "");
    EXPECT_EQ(Cell(list, 8, 11), "X");
    for (int col : {3, 4, 5}) EXPECT_TRUE(Marked(list, 12, col)) << col;
    for (int col : {9, 10, 11}) EXPECT_TRUE(Marked(list, 8, col)) << col;
    // Two differing entries with three marked cells each: both values and the X column.
    EXPECT_EQ(MarkedCells(list, 120, 12), 6);

    sim.ClearRequests();
    for (int button : {CDistanceSK7710::IDC_TRAN, CDistanceSK7710::IDC_SAVE}) {
        messages.Clear();
        dlg->Click(button);  // no chooser is scripted: none may open
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"There is not data in form."});
    }
    EXPECT_EQ(sim.RequestCount(), 0u);
    messages.Clear();
    // A successful read ends the comparison view: the second file's texts, the X cells and the
    // marks go, and the grid can be sent and saved again.
    dlg->Click(CDistanceSK7710::IDC_READ);
    EXPECT_EQ(messages.Last(), "Read the success of the distance parameters");
    ASSERT_EQ(list.GetItemCount(), 120);
    EXPECT_EQ(Cell(list, 12, 3), "12");
    EXPECT_EQ(Cell(list, 12, 5), "");
    EXPECT_EQ(MarkedCells(list, 120, 12), 0);

    // In Russian the verdict box is empty and so is the edit.
    theApp.m_nLanguage = 2;
    Compare(*dlg, a, b);
    // A message is still raised, with an empty text; this is not the same as no message.
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{""});
    EXPECT_EQ(dlg->ItemText(CDistanceSK7710::IDC_VERDICT), "");
    // The language belongs to the program, not to the editor, so it goes back before the English
    // texts expected below.
    theApp.m_nLanguage = 0;

    // Cancelled at the second file: no rows, nothing sent; Open refills.
    FileChooser chooser;
    chooser.Answer(a).Cancel();
    messages.Clear();
    dlg->Click(CDistanceSK7710::IDC_COMPARE);
    EXPECT_EQ(messages.Count(), 0u);
    // The comparison has already emptied the list when the second choice is cancelled, and the old
    // grid does not return by itself.
    EXPECT_EQ(list.GetItemCount(), 0);
    dlg->Click(CDistanceSK7710::IDC_TRAN);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"There is not data in form."});
    EXPECT_TRUE(RequestsOf("3091").empty());
    FileChooser reopen;
    reopen.Answer(a);
    dlg->Click(CDistanceSK7710::IDC_OPEN);
    ASSERT_EQ(list.GetItemCount(), 120);
    EXPECT_EQ(Cell(list, 12, 3), "12");
    // Entry 128 is back with its default intercept, the same entry that file b lacks.
    EXPECT_EQ(Cell(list, 8, 9), "128");
    EXPECT_EQ(MarkedCells(list, 120, 12), 0);
}

TEST_F(PacketEditorTest, TheViewOpensThePacketEditorForTheFamilysTraces) {
    std::unique_ptr<platform::CWinApp> gui;
    ASSERT_TRUE(StartProgram(gui));
    CWaveView* view = theApp.m_pWaveView;
    ASSERT_NE(view, nullptr);
    // No instrument is connected here, so the model of the current trace decides which editor
    // opens. The same lack of a link produces the failure message checked below.
    theApp.CurrentSlot().strModel = "RM5400";
    messages.Clear();
    theApp.m_pMainWnd->RouteCommand(ID_DISTANCE);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Read the failure of the distance package num"});
    CDistanceSK7710* editor = view->m_pDistanceSK7710;
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(view->m_pDistance, nullptr);
    // No language keys for this window: its own texts stay.
    EXPECT_EQ(editor->GetWindowText(), "测距误差校准");
    EXPECT_EQ(editor->ItemText(CDistanceSK7710::IDC_TRAN), "传输");
    EXPECT_EQ(editor->m_listDistance.GetColumnText(3), "Intercept1");
    EXPECT_TRUE(editor->IsWindowVisible());
    // Neither Enter nor Escape closes the window, so a key pressed while editing does not lose the
    // grid from view.
    editor->PressEnter();
    editor->PressEscape();
    EXPECT_TRUE(editor->IsWindowVisible());
    editor->PressCloseBox();
    EXPECT_FALSE(editor->IsWindowVisible());
    // The close box hides the window but does not destroy it: the pointer still works and the rows
    // are kept.
    EXPECT_EQ(editor->m_listDistance.GetItemCount(), 120);
    gui.reset();
}

}  // namespace
