// The plain distance-error editor against the simulated instrument: the
// table read in its three layouts, written back and verified from the echo,
// saved, opened and compared.
#include "calibration/distance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "app/mainfrm.h"
#include "appstate/commandids.h"
#include "distancefixture.h"
#include "platform/shell/winapp.h"
#include "traceview/waveview.h"

namespace {

constexpr size_t kEcho = 31;  // "3051MODIfy:WPARameter:DISTance?"

class PlainEditorTest : public DistanceEditorTest {
protected:
    // The instrument holds a table of rows entries per wavelength.
    void HoldTable(int rows) {
        sim.Update([rows](otdrsim::InstrumentState& s) {
            s.storage.distanceBlock = otdrsim::DistanceLayoutBlock(rows);
        });
    }
    std::unique_ptr<CDistance> OpenEditor() {
        auto dlg = std::make_unique<CDistance>();
        EXPECT_TRUE(dlg->Create());
        return dlg;
    }
    // The table bytes of the last write, rows entries per wavelength.
    std::string SentTable(size_t rows) const {
        const std::vector<std::string> writes = RequestsOf("3051");
        if (writes.empty()) return {};
        return writes.back().substr(kEcho, 16 * rows);
    }
    // The editor writes the user's file and says so.
    void SaveTo(CDistance& dlg, const std::string& path) {
        FileChooser chooser;
        chooser.Answer(path);
        messages.Clear();
        dlg.Click(CDistance::IDC_SAVE);
        ASSERT_EQ(messages.Last(), "Save the success of the distance parameters");
    }
    void Compare(CDistance& dlg, const std::string& first, const std::string& second) {
        FileChooser chooser;
        chooser.Answer(first).Answer(second);
        messages.Clear();
        dlg.Click(CDistance::IDC_COMPARE);
    }
};

TEST_F(PlainEditorTest, WithoutAnInstrumentItShowsTheDefaultShortTable) {
    auto dlg = OpenEditor();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Failed to connect to the device"});
    EXPECT_EQ(sim.RequestCount(), 0u);
    const CListCtrlEx& list = dlg->m_listDistance;
    ASSERT_EQ(list.GetItemCount(), 22);
    EXPECT_EQ(list.GetColumnCount(), 11);
    for (int r = 0; r < 22; ++r) {
        EXPECT_EQ(Cell(list, r, 0), "1310");
        EXPECT_EQ(Cell(list, r, 6), "1550");
        EXPECT_EQ(Cell(list, r, 4), "13") << r;
        EXPECT_EQ(Cell(list, r, 10), "13") << r;
        const char* at1550 = r < 12 ? "1.000000" : r >= 18 ? "0.999708" : nullptr;
        if (r < 12 || r >= 18) {
            EXPECT_EQ(Cell(list, r, 3), "1.000000") << r;
            EXPECT_EQ(Cell(list, r, 9), at1550) << r;
        }
    }
    EXPECT_EQ(Cell(list, 12, 3), "0.999382");
    EXPECT_EQ(Cell(list, 12, 9), "0.999555");
    struct Names {
        int row;
        const char* range;
        const char* pulse;
    };
    for (const Names n : {Names{0, "2Km", "5ns"}, Names{12, "40Km", "500ns"},
                          Names{15, "80Km", "5us"}, Names{21, "200Km", "20us"}}) {
        EXPECT_EQ(Cell(list, n.row, 1), n.range);
        EXPECT_EQ(Cell(list, n.row, 2), n.pulse);
        EXPECT_EQ(Cell(list, n.row, 7), n.range);
        EXPECT_EQ(Cell(list, n.row, 8), n.pulse);
    }
}

TEST_F(PlainEditorTest, ALongTableIsShownInTheLongLayoutAndFilledByCodes) {
    sim.Update([](otdrsim::InstrumentState& s) {
        s.storage.distanceBlock = otdrsim::DistanceLayoutBlock(63);
        // 20Km, 10us (position 30) answered with its pulse letter in lower case.
        s.storage.distanceBlock[30 * 8 + 2] = 'a';
    });
    Connect();
    auto dlg = OpenEditor();
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Read the success of the distance parameters"});
    EXPECT_EQ(RequestsOf("3050").size(), 2u);
    const CListCtrlEx& list = dlg->m_listDistance;
    ASSERT_EQ(list.GetItemCount(), 63);
    // The 300 m rows come first; the wire entry at position 57 fills row 0.
    EXPECT_EQ(Cell(list, 0, 1), "300m");
    EXPECT_EQ(Cell(list, 0, 2), "5ns");
    EXPECT_EQ(Cell(list, 0, 3), "0.999570");
    EXPECT_EQ(Cell(list, 0, 4), "57");
    EXPECT_EQ(Cell(list, 0, 10), "157");
    EXPECT_EQ(Cell(list, 6, 1), "2Km");
    EXPECT_EQ(Cell(list, 6, 4), "0");
    EXPECT_EQ(Cell(list, 36, 2), "10us");
    EXPECT_EQ(Cell(list, 36, 4), "30");
    EXPECT_EQ(Cell(list, 62, 1), "盲区测试");
    EXPECT_EQ(Cell(list, 62, 2), "20ns");
    EXPECT_EQ(Cell(list, 62, 4), "56");
}

TEST_F(PlainEditorTest, TranWritesTheShortTableAndChecksTheEcho) {
    HoldTable(22);
    Connect();
    auto dlg = OpenEditor();
    dlg->m_listDistance.SetItemText(12, 3, "0.999382");
    dlg->m_listDistance.SetItemText(12, 4, "13");
    messages.Clear();
    dlg->Click(CDistance::IDC_TRAN);
    EXPECT_EQ(messages.Last(), "Write the success of the distance parameters");
    const std::string frame = RequestsOf("3051").at(0);
    EXPECT_EQ(frame.substr(kEcho, 352).size(), 352u);
    EXPECT_EQ(frame.substr(kEcho + 96, 8), std::string("\x30\x34\x36\x80\xD7\x7F\x3F\x0D", 8));
    EXPECT_EQ(frame.substr(kEcho + 272, 3), "146");
    EXPECT_EQ(static_cast<uint8_t>(frame[kEcho + 279]), 112);
    // Nothing follows the 352 table bytes in the 5,000-byte frame.
    EXPECT_EQ(frame.find_first_not_of('\0', kEcho + 352), 5000u);

    struct Case {
        const char* what;
        bool lowerPulse;
        int changedByte;
        size_t shortBy;
        const char* message;
    };
    const Case cases[] = {
        {"a and b for A and B", true, -1, 0, "Write the success of the distance parameters"},
        {"one changed byte", false, 101, 0, "Write the failure of the distance parameters"},
        {"an echo one byte short", false, -1, 1, "Write the failure of the distance parameters"},
    };
    for (const Case& c : cases) {
        sim.Update([&c](otdrsim::InstrumentState& s) {
            s.storage.distanceEchoLowerPulse = c.lowerPulse;
            s.storage.distanceEchoChangedByte = c.changedByte;
            s.storage.distanceEchoShortBy = c.shortBy;
        });
        messages.Clear();
        dlg->Click(CDistance::IDC_TRAN);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{c.message}) << c.what;
    }
}

TEST_F(PlainEditorTest, ReadThenTranLeavesARandomTableOfEachLayoutAsItWas) {
    Connect();
    std::mt19937 random(43);
    // Coefficients of six decimals, the text the editor shows for them.
    std::uniform_int_distribution<int> micro(900000, 1100000), intercept(0, 255);
    for (int rows : {22, 28, 63}) {
        SCOPED_TRACE(rows);
        std::string block = otdrsim::DistanceLayoutBlock(rows);
        for (size_t at = 0; at + 8 <= block.size(); at += 8) {
            const float coefficient = static_cast<float>(micro(random) / 1e6);
            std::memcpy(&block[at + 3], &coefficient, 4);
            block[at + 7] = static_cast<char>(intercept(random));
        }
        sim.Update([&block](otdrsim::InstrumentState& s) { s.storage.distanceBlock = block; });
        auto dlg = OpenEditor();
        messages.Clear();
        dlg->Click(CDistance::IDC_TRAN);
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{"Write the success of the distance parameters"});
        EXPECT_EQ(sim.State().storage.distanceBlock, block);
    }
}

// A cell shows a coefficient with six decimals, fewer than a float may
// carry. Coefficients next to a six-decimal value, whose text names another
// float, in every entry of both wavelengths: Read then Tran gives back the
// instrument's bytes, a second read's bytes replace the first's, a changed
// cell goes out as typed with every other entry as read, and an opened
// file's cells go out as their texts say.
TEST_F(PlainEditorTest, TranSendsUntouchedCoefficientsAsTheirReadBytes) {
    Connect();
    std::mt19937 random(7);
    std::uniform_int_distribution<int> micro(1, 1999998);
    auto coefficientAt = [](const std::string& block, size_t at) {
        float value = 0;
        std::memcpy(&value, block.data() + at + 3, 4);
        return value;
    };
    auto text = [](float value) {
        char shown[32];
        std::snprintf(shown, sizeof shown, "%1.6f", static_cast<double>(value));
        return std::string(shown);
    };
    for (int rows : {22, 28, 63}) {
        SCOPED_TRACE(rows);
        const size_t bytes = 16 * static_cast<size_t>(rows);
        // The entries' coefficients one float up (then down) from a
        // six-decimal value: the text shown parses back to that value.
        std::array<std::string, 2> nudged;
        for (size_t way = 0; way < 2; ++way) nudged[way] = otdrsim::DistanceLayoutBlock(rows);
        for (size_t at = 0; at < bytes; at += 8) {
            const float six = static_cast<float>(micro(random) / 1e6);
            for (size_t way = 0; way < 2; ++way) {
                const float value = std::nextafter(six, way == 0 ? 2.0f : 0.0f);
                ASSERT_NE(std::strtof(text(value).c_str(), nullptr), value) << at;
                std::memcpy(&nudged[way][at + 3], &value, 4);
            }
        }
        sim.Update([&](otdrsim::InstrumentState& s) { s.storage.distanceBlock = nudged[0]; });
        auto dlg = OpenEditor();
        CListCtrlEx& list = dlg->m_listDistance;
        ASSERT_EQ(list.GetItemCount(), rows);
        messages.Clear();
        dlg->Click(CDistance::IDC_TRAN);
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{"Write the success of the distance parameters"});
        EXPECT_TRUE(sim.State().storage.distanceBlock == nudged[0]);

        sim.Update([&](otdrsim::InstrumentState& s) { s.storage.distanceBlock = nudged[1]; });
        dlg->Click(CDistance::IDC_READ);
        dlg->Click(CDistance::IDC_TRAN);
        EXPECT_TRUE(sim.State().storage.distanceBlock == nudged[1]);

        // One 1550 nm cell changed: that entry goes out as typed.
        const int row = rows / 2;
        const std::string before = Cell(list, row, CDistance::COL_COEF_1550);
        list.SetItemText(row, CDistance::COL_COEF_1550, "1.234567");
        messages.Clear();
        dlg->Click(CDistance::IDC_TRAN);
        EXPECT_EQ(messages.Last(), "Write the success of the distance parameters");
        const std::string sent = sim.State().storage.distanceBlock;
        ASSERT_EQ(sent.size(), nudged[1].size());
        int changed = 0;
        for (size_t at = 0; at < bytes; at += 8) {
            if (sent.compare(at, 8, nudged[1], at, 8) == 0) continue;
            ++changed;
            EXPECT_EQ(sent.substr(at, 3), nudged[1].substr(at, 3)) << at;
            EXPECT_EQ(sent[at + 7], nudged[1][at + 7]) << at;
            EXPECT_EQ(nudged[1][at], '1') << at;
            EXPECT_EQ(text(coefficientAt(nudged[1], at)), before) << at;
            EXPECT_EQ(coefficientAt(sent, at), 1.234567f) << at;
        }
        EXPECT_EQ(changed, 1);

        // A file holds the texts: opened, they go out as their nearest floats.
        list.SetItemText(row, CDistance::COL_COEF_1550, before);
        const std::string file = folder.Path("nudged" + std::to_string(rows) + ".ini");
        SaveTo(*dlg, file);
        FileChooser chooser;
        chooser.Answer(file);
        dlg->Click(CDistance::IDC_OPEN);
        dlg->Click(CDistance::IDC_TRAN);
        const std::string fromFile = sim.State().storage.distanceBlock;
        ASSERT_EQ(fromFile.size(), nudged[1].size());
        for (size_t at = 0; at < bytes; at += 8) {
            EXPECT_EQ(fromFile.substr(at, 3), nudged[1].substr(at, 3)) << at;
            EXPECT_EQ(coefficientAt(fromFile, at),
                      std::strtof(text(coefficientAt(nudged[1], at)).c_str(), nullptr))
                << at;
        }
    }
}

TEST_F(PlainEditorTest, ATableOf28EntriesIsWrittenAtItsOwnPositions) {
    // Markers at bytes 200 and 456 both, in a block of the long layout's
    // length: no table of either layout, which the editor does not take.
    std::string reply = otdrsim::DistanceLayoutBlock(28);
    reply.resize(63 * 16, '\0');
    reply.replace(456, 3, "090");
    HoldTable(28);
    otdrsim::FaultPlan plan;
    plan.code = "3050";
    plan.reply = "3050MODIfy:RPARameter:DISTance." + reply;
    sim.AddFault(plan);
    Connect();
    {
        auto refused = OpenEditor();
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Failed to connect to the device"});
        EXPECT_EQ(refused->m_listDistance.GetItemCount(), 22);
    }
    // The instrument's own 28 entries: the marker at byte 200 tells them.
    messages.Clear();
    auto dlg = OpenEditor();
    const CListCtrlEx& list = dlg->m_listDistance;
    ASSERT_EQ(list.GetItemCount(), 28);
    EXPECT_EQ(Cell(list, 22, 1), "盲区测试");
    EXPECT_EQ(Cell(list, 27, 1), "300m");
    EXPECT_EQ(Cell(list, 27, 2), "20ns");
    dlg->Click(CDistance::IDC_TRAN);
    EXPECT_EQ(messages.Last(), "Write the success of the distance parameters");
    // Every position of each wavelength once, with the entry read from it.
    const std::string sent = SentTable(28);
    const std::string held = otdrsim::DistanceLayoutBlock(28);
    ASSERT_EQ(sent.size(), held.size());
    for (size_t e = 0; e < 56; ++e) {
        EXPECT_EQ(sent.substr(8 * e, 3), held.substr(8 * e, 3)) << e;
        EXPECT_EQ(sent[8 * e + 7], held[8 * e + 7]) << e;
    }
}

// A read whose entries leave a cell unnamed (a code the layout lacks in any
// of an entry's three code bytes, or two entries of one row) shows that
// cell empty, never with the earlier read's value: "Tran" names it and
// sends nothing.
TEST_F(PlainEditorTest, ACellNoEntryNamesIsLeftEmptyAndTranSendsNothing) {
    HoldTable(22);
    const std::string table = otdrsim::DistanceLayoutBlock(22);
    // One past the highest code the table's entries use, in each code byte.
    char past[3] = {0, 0, 0};
    for (size_t at = 0; at + 8 <= 22 * 2 * 8; at += 8)
        for (size_t i = 0; i < 3; ++i)
            past[i] = std::max(past[i], static_cast<char>(table[at + i] + 1));
    std::vector<std::pair<std::string, std::string>> cases;
    const size_t last = (22 * 2 - 1) * 8;
    for (size_t i = 0; i < 3; ++i)
        for (size_t entry : {size_t{0}, last}) {
            std::string spoilt = table;
            spoilt[entry + i] = past[i];
            cases.push_back(
                {"entry at " + std::to_string(entry) + " byte " + std::to_string(i), spoilt});
        }
    std::string twice = table;
    twice.replace(last, 3, table.substr(0, 3));
    cases.push_back({"two entries of one row", twice});
    Connect();
    auto dlg = OpenEditor();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        const std::string& spoilt = c.second;
        sim.Update([&table](otdrsim::InstrumentState& s) { s.storage.distanceBlock = table; });
        dlg->Click(CDistance::IDC_READ);
        sim.Update([&spoilt](otdrsim::InstrumentState& s) { s.storage.distanceBlock = spoilt; });
        messages.Clear();
        dlg->Click(CDistance::IDC_READ);
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{"Read the success of the distance parameters"});
        messages.Clear();
        sim.ClearRequests();
        dlg->Click(CDistance::IDC_TRAN);
        ASSERT_EQ(messages.Texts().size(), 1u);
        EXPECT_EQ(messages.Texts()[0].rfind("The value in row ", 0), 0u) << messages.Texts()[0];
        EXPECT_TRUE(RequestsOf("3051").empty());
        EXPECT_EQ(sim.State().storage.distanceBlock, spoilt);
    }
}

TEST_F(PlainEditorTest, ABlockOfNoLayoutsLengthIsNoTableAndTranRefusesTheEarlierCells) {
    HoldTable(63);
    Connect();
    auto dlg = OpenEditor();
    const CListCtrlEx& list = dlg->m_listDistance;
    ASSERT_EQ(list.GetItemCount(), 63);
    const std::vector<std::string> shown = AllCells(list);

    // The 28-row block with eleven bytes more, its marker at 200
    // and another at 456: a part or a spoilt block, not a table of 28 rows.
    std::string reply = otdrsim::DistanceLayoutBlock(28);
    reply.resize(459, '\0');
    reply.replace(456, 3, "090");
    otdrsim::FaultPlan plan;
    plan.code = "3050";
    plan.reply = "3050MODIfy:RPARameter:DISTance." + reply;
    sim.AddFault(plan);
    messages.Clear();
    dlg->Click(CDistance::IDC_READ);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Failed to connect to the device"});
    ASSERT_EQ(list.GetItemCount(), 63);
    EXPECT_EQ(AllCells(list), shown);

    // The cells are an earlier read's, not the instrument's: Tran sends
    // nothing until a read succeeds.
    const size_t sentBefore = RequestsOf("3051").size();
    dlg->Click(CDistance::IDC_TRAN);
    EXPECT_EQ(messages.Last(),
              "The last read from the instrument failed: these values are not the instrument's. "
              "Read again, or change or open the values, before writing them.");
    EXPECT_EQ(RequestsOf("3051").size(), sentBefore);

    messages.Clear();
    dlg->Click(CDistance::IDC_READ);
    EXPECT_EQ(messages.Last(), "Read the success of the distance parameters");
    dlg->Click(CDistance::IDC_TRAN);
    EXPECT_EQ(messages.Last(), "Write the success of the distance parameters");
    EXPECT_EQ(sim.State().storage.distanceBlock, otdrsim::DistanceLayoutBlock(63));
}

// A Read that fails says so, and the cells stay as they were: a reply whose
// echo is spoilt, and a 63-row table whose rest comes only after the
// time-out, the part that came being as long as a 22-row table.
TEST_F(PlainEditorTest, AReadThatFailsSaysSoAndLeavesTheCells) {
    HoldTable(63);
    Connect();
    auto dlg = OpenEditor();
    const CListCtrlEx& list = dlg->m_listDistance;
    ASSERT_EQ(list.GetItemCount(), 63);
    const std::vector<std::string> shown = AllCells(list);

    otdrsim::FaultPlan spoiltEcho;
    spoiltEcho.code = "3050";
    spoiltEcho.wrongEcho = true;
    otdrsim::FaultPlan cut;
    cut.code = "3050";
    cut.splitAt = 31 + 22 * 16;
    // More than a second after the shortened time-out.
    cut.splitDelayMs = 2400;
    for (const auto& [what, plan] :
         {std::pair{"a spoilt echo", spoiltEcho}, std::pair{"a table cut by the time-out", cut}}) {
        SCOPED_TRACE(what);
        {
            ShortTimeOuts shortWaits;
            sim.AddFault(plan);
            messages.Clear();
            dlg->Click(CDistance::IDC_READ);
        }
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Failed to connect to the device"});
        EXPECT_EQ(list.GetItemCount(), 63);
        EXPECT_EQ(AllCells(list), shown);
        if (plan.splitAt > 0) {
            ASSERT_TRUE(LateBytesCame());
        }
    }
}

TEST_F(PlainEditorTest, AReadOfAnotherLayoutRebuildsTheRowsBeforeAnythingIsWritten) {
    HoldTable(63);
    auto dlg = OpenEditor();  // no instrument yet: the short default table
    ASSERT_EQ(dlg->m_listDistance.GetItemCount(), 22);
    Connect();
    messages.Clear();
    dlg->Click(CDistance::IDC_READ);
    EXPECT_EQ(messages.Last(), "Read the success of the distance parameters");
    ASSERT_EQ(dlg->m_listDistance.GetItemCount(), 63);
    EXPECT_EQ(Cell(dlg->m_listDistance, 0, 1), "300m");
    dlg->Click(CDistance::IDC_TRAN);
    EXPECT_EQ(messages.Last(), "Write the success of the distance parameters");
    const std::string sent = SentTable(63);
    const std::string held = otdrsim::DistanceLayoutBlock(63);
    ASSERT_EQ(sent.size(), held.size());
    for (size_t e = 0; e < 126; ++e) {
        EXPECT_EQ(sent.substr(8 * e, 3), held.substr(8 * e, 3)) << e;
        EXPECT_EQ(sent[8 * e + 7], held[8 * e + 7]) << e;
    }
}

TEST_F(PlainEditorTest, CellsThatAreNoValuesRefuseTranAndAreSavedAsTheyAre) {
    HoldTable(22);
    Connect();
    auto dlg = OpenEditor();
    CListCtrlEx& list = dlg->m_listDistance;
    struct Case {
        int col;
        const char* text;
        const char* heading;
    };
    const Case cases[] = {{4, "300", "Intercept1"},
                          {4, "-1", "Intercept1"},
                          {10, "abc", "Intercept"},
                          {10, "", "Intercept"},
                          {4, "1.5", "Intercept1"},
                          {3, "abc", "Distance"},
                          {9, "", "Distance"},
                          {3, "inf", "Distance"},
                          // A coefficient is a plain decimal above 0 and below 2.
                          {3, "99999999999999999999", "Distance"},
                          {3, "1e3", "Distance"},
                          {9, "-5", "Distance"},
                          {3, "+1", "Distance"},
                          {3, "0", "Distance"},
                          {9, "0.000", "Distance"},
                          {3, "2", "Distance"},
                          {9, "2.000000", "Distance"},
                          {3, "1.999999999", "Distance"},
                          {3, "1e-50", "Distance"},
                          {9, "0.0000000000000000000000000000000000000000000001", "Distance"},
                          {3, "1.0.0", "Distance"},
                          {3, ".", "Distance"},
                          {3, " 1", "Distance"},
                          {9, "1,5", "Distance"},
                          {3, "0x1", "Distance"}};
    sim.ClearRequests();
    for (const Case& c : cases) {
        const std::string kept = Cell(list, 3, c.col);
        list.SetItemText(3, c.col, c.text);
        messages.Clear();
        dlg->Click(CDistance::IDC_TRAN);
        ASSERT_EQ(messages.Count(), 1u) << c.text;
        const std::string shown = messages.Last();
        const std::string row = c.col < 6 ? "row 4 (1310 5Km 10ns)" : "row 4 (1550 5Km 10ns)";
        EXPECT_NE(shown.find(row), std::string::npos) << shown;
        EXPECT_NE(shown.find(std::string("\"") + c.heading + "\""), std::string::npos) << shown;
        list.SetItemText(3, c.col, kept);
    }
    EXPECT_TRUE(RequestsOf("3051").empty());

    // What is accepted goes out as the nearest float.
    struct Accepted {
        const char* text;
        float value;
    };
    for (const Accepted a :
         {Accepted{"1.999999", 1.999999f}, Accepted{".5", 0.5f}, Accepted{"1", 1.0f},
          Accepted{"0.000001", 0.000001f}, Accepted{"1.", 1.0f}}) {
        SCOPED_TRACE(a.text);
        list.SetItemText(3, 3, a.text);
        messages.Clear();
        dlg->Click(CDistance::IDC_TRAN);
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{"Write the success of the distance parameters"});
        float sent = 0;
        std::memcpy(&sent, SentTable(22).data() + 8 * 3 + 3, 4);
        EXPECT_EQ(sent, a.value);
    }

    list.SetItemText(3, 4, "300");
    list.SetItemText(3, 9, "abc");
    const std::string file = folder.Path("cells.ini");
    SaveTo(*dlg, file);
    EXPECT_EQ(Section(file, 3, "NoiseDataSum"), "300");
    EXPECT_EQ(Section(file, 22 + 3, "DistanceAdjust"), "abc");
}

TEST_F(PlainEditorTest, SaveWritesEachEntryAtItsIndexAndOpenPlacesEntriesByTheirCodes) {
    HoldTable(63);
    Connect();
    auto longDlg = OpenEditor();
    const std::string longFile = folder.Path("long.ini");
    SaveTo(*longDlg, longFile);
    EXPECT_NE(Section(longFile, 125, "WaveLength"), "<none>");
    EXPECT_EQ(Section(longFile, 126, "WaveLength"), "<none>");
    EXPECT_EQ(Section(longFile, 0x39, "Range") + Section(longFile, 0x39, "PulseWidth"), "90");
    EXPECT_EQ(Section(longFile, 0x39, "NoiseDataSum"), "57");
    EXPECT_EQ(Section(longFile, 0x39, "DistanceAdjust"), "0.999570");
    EXPECT_EQ(Section(longFile, 0x78, "WaveLength"), "1");
    EXPECT_EQ(Section(longFile, 0x78, "NoiseDataSum"), "157");

    theApp.m_Socket.StopComm();
    messages.Clear();
    auto dlg = OpenEditor();  // the short default table
    const std::string shortFile = folder.Path("short.ini");
    SaveTo(*dlg, shortFile);
    EXPECT_EQ(Section(shortFile, 0x0c, "WaveLength") + Section(shortFile, 0x0c, "Range") +
                  Section(shortFile, 0x0c, "PulseWidth"),
              "046");
    EXPECT_EQ(Section(shortFile, 0x0c, "DistanceAdjust"), "0.999382");
    EXPECT_EQ(Section(shortFile, 0x22, "WaveLength") + Section(shortFile, 0x22, "Range"), "14");
    EXPECT_EQ(Section(shortFile, 0x22, "DistanceAdjust"), "0.999555");

    // Placed by codes, not by section numbers: the short file's sections
    // moved around, row 12's 1310 nm entry and row 0's 1550 nm entry given
    // other texts.
    const std::string mixed = folder.Path("mixed.ini");
    {
        platform::ProfileBatch batch(mixed);
        for (int i = 0; i < 44; ++i) {
            char from[16], to[16];
            std::snprintf(from, sizeof from, "Distance%04x", i);
            std::snprintf(to, sizeof to, "Distance%04x", i * 5 % 44);
            for (const char* key : DistanceEntry::kKeys)
                ASSERT_TRUE(platform::WritePrivateProfileString(
                    to, key, platform::GetPrivateProfileString(from, key, "", shortFile).c_str(),
                    mixed));
        }
        ASSERT_TRUE(batch.Commit());
    }
    auto put = [&mixed](int section, const char* coef, const char* intercept) {
        char name[16];
        std::snprintf(name, sizeof name, "Distance%04x", section * 5 % 44);
        ASSERT_TRUE(platform::WritePrivateProfileString(name, "DistanceAdjust", coef, mixed));
        ASSERT_TRUE(platform::WritePrivateProfileString(name, "NoiseDataSum", intercept, mixed));
    };
    put(12, "0.5", "77 and more");
    put(22, "x", "5");
    FileChooser chooser;
    chooser.Answer(mixed);
    messages.Clear();
    dlg->Click(CDistance::IDC_OPEN);
    EXPECT_EQ(messages.Last(), "Open the success of the distance parameters");
    const CListCtrlEx& list = dlg->m_listDistance;
    EXPECT_EQ(Cell(list, 12, 3), "0.5");
    EXPECT_EQ(Cell(list, 12, 4), "77 and more");
    EXPECT_EQ(Cell(list, 0, 9), "x");
    EXPECT_EQ(Cell(list, 0, 10), "5");
    EXPECT_EQ(Cell(list, 1, 10), "13");
    EXPECT_EQ(Cell(list, 13, 3), "0.999258");

    // A file that lacks any entry of the rows shown is refused by name and
    // the list stays: the other layout's table, a part of a table, an
    // entry without one of its keys or with other codes, another table's
    // file, a trace file, a missing file, a folder.
    auto variant = [this, &mixed](const char* name, const char* section, const char* key,
                                  const char* value) {
        const std::string path = folder.Path(name);
        EXPECT_TRUE(TempProgramFolder::WriteFile(path, TempProgramFolder::ReadFile(mixed)));
        EXPECT_TRUE(platform::WritePrivateProfileString(section, key, value, path));
        return path;
    };
    const std::string other = folder.Path("other.ini");
    ASSERT_TRUE(platform::WritePrivateProfileString("TEMPRESPOND", "NEG10", "5", other));
    const std::string sor = folder.Path("trace.sor");
    ASSERT_TRUE(TempProgramFolder::WriteFile(sor, std::string("Map\0\xc8\0\x05\0", 7)));
    const std::string refusedFiles[] = {
        longFile,
        variant("part.ini", "Distance0010", nullptr, nullptr),
        variant("nokey.ini", "Distance0029", "NoiseDataSum", nullptr),
        variant("othercode.ini", "Distance0003", "PulseWidth", "5"),
        other,
        sor,
        folder.Path("nothing.ini"),
        folder.Path(""),
    };
    sim.ClearRequests();
    for (const std::string& foreign : refusedFiles) {
        SCOPED_TRACE(foreign);
        FileChooser refused;
        refused.Answer(foreign);
        messages.Clear();
        dlg->Click(CDistance::IDC_OPEN);
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{"The file is not a table of this editor: " + foreign});
        EXPECT_EQ(Cell(list, 12, 4), "77 and more");
        EXPECT_EQ(Cell(list, 0, 9), "x");
    }
    EXPECT_EQ(sim.RequestCount(), 0u);

    // The short table in the long layout's editor, too.
    FileChooser shortInLong;
    shortInLong.Answer(shortFile);
    messages.Clear();
    longDlg->Click(CDistance::IDC_OPEN);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"The file is not a table of this editor: " + shortFile});
    EXPECT_EQ(Cell(longDlg->m_listDistance, 0, 4), "57");
}

TEST_F(PlainEditorTest, ASaveThatCannotBeWrittenIsReportedNamingTheFile) {
    auto dlg = OpenEditor();
    const std::string path = folder.Path("missing/folder/t.ini");
    FileChooser chooser;
    chooser.Answer(path);
    messages.Clear();
    dlg->Click(CDistance::IDC_SAVE);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Failed to save the file: " + path});
}

TEST_F(PlainEditorTest, CompareMarksInterceptsThatDifferAsTexts) {
    auto dlg = OpenEditor();
    const std::string a = folder.Path("a.ini"), b = folder.Path("b.ini"), c = folder.Path("c.ini");
    SaveTo(*dlg, a);
    for (const std::string& copy : {b, c})
        ASSERT_TRUE(TempProgramFolder::WriteFile(copy, TempProgramFolder::ReadFile(a)));
    // 40Km, 500ns at 1310 nm: "13" against "013"; c differs in coefficients only.
    ASSERT_TRUE(platform::WritePrivateProfileString("Distance000c", "NoiseDataSum", "013", b));
    ASSERT_TRUE(platform::WritePrivateProfileString("Distance000c", "DistanceAdjust", "0.5", c));
    ASSERT_TRUE(platform::WritePrivateProfileString("Distance0022", "DistanceAdjust", "2", c));
    const CListCtrlEx& list = dlg->m_listDistance;

    Compare(*dlg, a, a);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Two of the same document"});
    EXPECT_EQ(dlg->ItemText(CDistance::IDC_VERDICT), "Two of the same document");
    ASSERT_EQ(list.GetColumnCount(), 14);
    ASSERT_EQ(list.GetItemCount(), 63);
    EXPECT_EQ(MarkedCells(list, 63, 14), 0);
    // The short file fills the long view by codes: 2Km, 5ns is row 6 there.
    EXPECT_EQ(Cell(list, 6, 1), "2Km");
    EXPECT_EQ(Cell(list, 6, 4), "13");
    EXPECT_EQ(Cell(list, 6, 5), "13");
    EXPECT_EQ(Cell(list, 6, 11), "13");
    EXPECT_EQ(Cell(list, 0, 4), "");

    Compare(*dlg, a, b);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Two of the vary document"});
    EXPECT_EQ(Cell(list, 39, 1) + Cell(list, 39, 2), "40Km500ns");
    EXPECT_EQ(Cell(list, 39, 4), "13");
    EXPECT_EQ(Cell(list, 39, 5), "013");
    EXPECT_EQ(Cell(list, 39, 6), "X");
    EXPECT_EQ(Cell(list, 39, 13), "");
    for (int col : {4, 5, 6}) EXPECT_TRUE(Marked(list, 39, col)) << col;
    EXPECT_EQ(MarkedCells(list, 63, 14), 3);

    Compare(*dlg, a, c);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Two of the same document"});
    EXPECT_EQ(MarkedCells(list, 63, 14), 0);

    // In Russian the verdict box is empty and so is the edit.
    theApp.m_nLanguage = 2;
    Compare(*dlg, a, b);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{""});
    EXPECT_EQ(dlg->ItemText(CDistance::IDC_VERDICT), "");

    // A cancelled second file leaves the 14 columns and no rows, silently.
    FileChooser chooser;
    chooser.Answer(a).Cancel();
    messages.Clear();
    dlg->Click(CDistance::IDC_COMPARE);
    EXPECT_EQ(messages.Count(), 0u);
    EXPECT_EQ(list.GetColumnCount(), 14);
    EXPECT_EQ(list.GetItemCount(), 0);
}

TEST_F(PlainEditorTest, AComparisonViewIsNeverSentNorSavedAndReadOrOpenEndIt) {
    HoldTable(22);
    Connect();
    auto dlg = OpenEditor();
    const CListCtrlEx& list = dlg->m_listDistance;
    const std::string a = folder.Path("a.ini"), b = folder.Path("b.ini");
    SaveTo(*dlg, a);
    ASSERT_TRUE(TempProgramFolder::WriteFile(b, TempProgramFolder::ReadFile(a)));
    ASSERT_TRUE(platform::WritePrivateProfileString("Distance0000", "NoiseDataSum", "1", b));
    Compare(*dlg, a, b);
    ASSERT_GT(MarkedCells(list, 63, 14), 0);

    sim.ClearRequests();
    for (int button : {CDistance::IDC_TRAN, CDistance::IDC_SAVE}) {
        messages.Clear();
        dlg->Click(button);  // no chooser is scripted: none may open
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"There is not data in form."});
    }
    EXPECT_EQ(sim.RequestCount(), 0u);

    messages.Clear();
    dlg->Click(CDistance::IDC_READ);
    EXPECT_EQ(messages.Last(), "Read the success of the distance parameters");
    EXPECT_EQ(list.GetColumnCount(), 11);
    ASSERT_EQ(list.GetItemCount(), 22);
    EXPECT_EQ(Cell(list, 0, 4), "0");
    EXPECT_EQ(MarkedCells(list, 22, 14), 0);

    // After a comparison Open brings back the layout the instrument has.
    Compare(*dlg, a, b);
    FileChooser chooser;
    chooser.Answer(b);
    messages.Clear();
    dlg->Click(CDistance::IDC_OPEN);
    EXPECT_EQ(messages.Last(), "Open the success of the distance parameters");
    EXPECT_EQ(list.GetColumnCount(), 11);
    ASSERT_EQ(list.GetItemCount(), 22);
    EXPECT_EQ(Cell(list, 0, 4), "1");
    EXPECT_EQ(MarkedCells(list, 22, 14), 0);
    dlg->Click(CDistance::IDC_TRAN);
    EXPECT_EQ(SentTable(22).size(), 352u);
}

TEST_F(PlainEditorTest, TheViewOpensTheEditorThatOnlyHidesWhenClosed) {
    std::unique_ptr<platform::CWinApp> gui;
    ASSERT_TRUE(StartProgram(gui));
    CWaveView* view = theApp.m_pWaveView;
    ASSERT_NE(view, nullptr);
    messages.Clear();
    theApp.m_pMainWnd->RouteCommand(ID_DISTANCE);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Failed to connect to the device"});
    CDistance* first = view->m_pDistance;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(view->m_pDistanceSK7710, nullptr);
    EXPECT_TRUE(first->IsWindowVisible());
    EXPECT_EQ(first->GetWindowText(), "Distance");
    EXPECT_EQ(first->ItemText(CDistance::IDC_TRAN), "Tran");
    first->PressEnter();
    first->PressEscape();
    EXPECT_TRUE(first->IsWindowVisible());
    first->PressCloseBox();
    EXPECT_FALSE(first->IsWindowVisible());
    EXPECT_EQ(first->m_listDistance.GetItemCount(), 22);

    theApp.m_pMainWnd->RouteCommand(ID_DISTANCE);
    ASSERT_NE(view->m_pDistance, first);
    EXPECT_EQ(first->m_listDistance.GetItemCount(), 22);  // the first one lives on
    gui.reset();
}

}  // namespace

// The read at opening that fails leaves the default table shown: those are
// no values of the instrument's, and Tran with nothing touched must not put
// them over the table it holds, whether the read failed on a spoilt reply or
// because the link came up only after the editor opened.
TEST_F(PlainEditorTest, TheDefaultsAFailedReadAtOpeningLeftAreNotSentByTran) {
    // An instrument of the defaults' own layout, which may take them.
    const std::string held = otdrsim::DistanceLayoutBlock(22);
    struct Case {
        const char* what;
        bool spoiltReply;  // else: no link while the editor opens
    };
    for (const Case c : {Case{"a spoilt reply", true}, Case{"no link at opening", false}}) {
        SCOPED_TRACE(c.what);
        HoldTable(22);
        if (c.spoiltReply) {
            Connect();
            std::string reply = otdrsim::DistanceLayoutBlock(28);
            reply.resize(459, '\0');
            otdrsim::FaultPlan plan;
            plan.code = "3050";
            plan.reply = "3050MODIfy:RPARameter:DISTance." + reply;
            sim.AddFault(plan);
        }
        messages.Clear();
        auto dlg = OpenEditor();
        ASSERT_EQ(messages.Texts(), std::vector<std::string>{"Failed to connect to the device"});
        ASSERT_EQ(dlg->m_listDistance.GetItemCount(), 22);
        if (!c.spoiltReply) Connect();

        messages.Clear();
        dlg->Click(CDistance::IDC_TRAN);
        EXPECT_EQ(messages.Last(),
                  "The last read from the instrument failed: these values are not the "
                  "instrument's. Read again, or change or open the values, before writing them.");
        EXPECT_TRUE(RequestsOf("3051").empty());
        EXPECT_TRUE(sim.State().storage.distanceBlock == held);

        // A value the user types is theirs to send.
        dlg->m_listDistance.SetItemText(0, 3, "1.000001");
        messages.Clear();
        dlg->Click(CDistance::IDC_TRAN);
        EXPECT_EQ(messages.Last(), "Write the success of the distance parameters");
        EXPECT_EQ(RequestsOf("3051").size(), 1u);
        theApp.m_Socket.StopComm();
        sim.ClearRequests();
    }
}
