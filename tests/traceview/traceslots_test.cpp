// Trace slot bookkeeping: open into slots 1-5, drop the oldest at the sixth,
// read an already open file again, select, delete, and undo a failed read.
#include "tracefile/traceslots.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "app/verdanex.h"
#include "support/messagelog.h"

namespace {

// A trace window stand-in: a trace list and a reader that fills the current
// slot with a trace recognisable by its file.
class FakeHost : public TraceSlotHost {
public:
    struct File {
        bool passesCheck = true;
        bool readsWhole = true;
        double level = 0.0;  // every sample of the trace
    };
    std::map<std::string, File> files;
    std::vector<std::string> combo;
    int selected = -1;
    int screenDraws = 0;
    int reportDraws = 0;
    int restores = 0;
    bool shownCleared = false;

    int ComboCount() const override { return static_cast<int>(combo.size()); }
    void ComboInsert(int index, const std::string& text) override {
        ASSERT_LE(index, ComboCount());
        combo.insert(combo.begin() + index, text);
    }
    void ComboDelete(int index) override { combo.erase(combo.begin() + index); }
    void ComboReset() override {
        combo.clear();
        selected = -1;
    }
    void ComboSelect(int index) override { selected = index; }
    int ComboSelected() const override { return selected; }

    int CheckSorFile(const std::string& path) override {
        auto it = files.find(path);
        if (it == files.end() || !it->second.passesCheck) {
            platform::MessageBox("The file cannot be opened.");
            return 0;
        }
        theApp.m_TraceSlot[theApp.m_byCurSlot].nFileLength = 1234;
        return 1;
    }
    int LoadSorIntoView(const std::string& path) override {
        auto it = files.find(path);
        TraceSlot& slot = theApp.m_TraceSlot[theApp.m_byCurSlot];
        if (it == files.end()) {
            platform::MessageBox("The file cannot be opened.");
            return 0;
        }
        // A read that fails part-way has already changed the slot.
        slot.nPointCount = 100;
        for (int j = 0; j < 100; ++j) g_TraceSamples[theApp.m_byCurSlot][j] = it->second.level;
        slot.strFileName = path;
        if (!it->second.readsWhole) {
            platform::MessageBox("The file cannot be opened.");
            return 0;
        }
        slot.Params.nSlotState = 1;
        return 1;
    }
    void DrawScreenWave() override { ++screenDraws; }
    void DrawReportWave(int layout, int picture) override { ++reportDraws; }
    void ClearTraceTexts() override {}
    void ClearEventList() override {}
    void ResetPlotRanges() override {}
    void HideLegends() override {}
    void ClearShownTrace() override { shownCleared = true; }
    void SaveViewForRollback() override {}
    void RestoreViewAfterFailedRead() override { ++restores; }
};

class TraceSlots : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto& s : theApp.m_TraceSlot) s = TraceSlot{};
        for (auto& row : g_TraceSamples) std::fill(std::begin(row), std::end(row), 0.0);
        theApp.m_byCurSlot = 0;
        theApp.m_byComboIndex = 0;
        theApp.m_nLanguage = 0;
        for (int i = 1; i <= 7; ++i)
            host.files["/t/f" + std::to_string(i) + ".sor"] = {true, true, 10.0 * i};
    }
    void Open(int i) { slots.OpenSorFile("/t/f" + std::to_string(i) + ".sor"); }
    double Level(int slot) const { return g_TraceSamples[slot][0]; }

    MessageLog messages;
    FakeHost host;
    CTraceSlots slots{host};
};

TEST_F(TraceSlots, FilesFillSlotsInOrderAndEarlierStatesTurnToTwo) {
    Open(1);
    EXPECT_EQ(theApp.m_byCurSlot, 1);
    EXPECT_EQ(host.combo, std::vector<std::string>{"f1.sor"});
    EXPECT_EQ(host.selected, 0);
    EXPECT_EQ(theApp.m_TraceSlot[1].Params.nSlotState, 1);
    Open(2);
    Open(3);
    EXPECT_EQ(theApp.m_byCurSlot, 3);
    EXPECT_EQ(theApp.m_byComboIndex, 2);
    EXPECT_EQ(host.combo, (std::vector<std::string>{"f1.sor", "f2.sor", "f3.sor"}));
    EXPECT_EQ(theApp.m_TraceSlot[1].Params.nSlotState, 2);
    EXPECT_EQ(theApp.m_TraceSlot[2].Params.nSlotState, 2);
    EXPECT_EQ(theApp.m_TraceSlot[3].Params.nSlotState, 1);
    EXPECT_EQ(slots.m_strSlotPath[2], "/t/f2.sor");
    EXPECT_EQ(slots.m_strSlotName[3], "f3.sor");
    EXPECT_EQ(Level(3), 30.0);
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(TraceSlots, SixthFileDropsTheOldestAndMovesTheOthersDown) {
    for (int i = 1; i <= 5; ++i) Open(i);
    theApp.m_TraceSlot[2].strTotalLength = "kept with its trace";
    Open(6);
    EXPECT_EQ(theApp.m_byCurSlot, 5);
    EXPECT_EQ(host.combo,
              (std::vector<std::string>{"f2.sor", "f3.sor", "f4.sor", "f5.sor", "f6.sor"}));
    EXPECT_EQ(host.selected, 4);
    for (int s = 1; s <= 5; ++s) {
        EXPECT_EQ(Level(s), 10.0 * (s + 1)) << "slot " << s;
        EXPECT_EQ(slots.m_strSlotPath[s], "/t/f" + std::to_string(s + 1) + ".sor");
        EXPECT_EQ(slots.m_strSlotName[s], "f" + std::to_string(s + 1) + ".sor");
    }
    EXPECT_EQ(theApp.m_TraceSlot[1].strTotalLength, "kept with its trace");
    EXPECT_EQ(theApp.m_TraceSlot[5].Params.nSlotState, 1);
    for (int s = 1; s <= 4; ++s) EXPECT_EQ(theApp.m_TraceSlot[s].Params.nSlotState, 2);
}

TEST_F(TraceSlots, AlreadyOpenFileIsReadAgainIntoItsSlot) {
    for (int i = 1; i <= 5; ++i) Open(i);
    host.files["/t/f3.sor"].level = 99.0;
    Open(3);
    EXPECT_EQ(messages.Last(), "This file has open already.");
    EXPECT_EQ(theApp.m_byCurSlot, 3);
    EXPECT_EQ(host.selected, 2);
    EXPECT_EQ(host.combo.size(), 5u);
    EXPECT_EQ(Level(3), 99.0);
    EXPECT_EQ(Level(1), 10.0);  // no move-up
    for (int s = 1; s <= 6; ++s)
        EXPECT_EQ(theApp.m_TraceSlot[s].Params.nSlotState, s == 3 ? 1 : 2) << "slot " << s;
}

TEST_F(TraceSlots, AlreadyOpenMessageFollowsTheLanguageAndSameNameInOtherCaseIsAnotherFile) {
    host.files["/t/F1.sor"] = {true, true, 5.0};
    Open(1);
    const std::vector<std::pair<int, std::string>> cases{
        {1, "该文件已打开"}, {2, "Этот документ был открыт"}, {3, ""}};
    for (const auto& [lang, text] : cases) {
        messages.Clear();
        theApp.m_nLanguage = lang;
        Open(1);
        EXPECT_EQ(messages.Last(), text) << lang;
        EXPECT_EQ(host.combo.size(), 1u);
    }
    theApp.m_nLanguage = 0;
    messages.Clear();
    slots.OpenSorFile("/t/F1.sor");
    EXPECT_EQ(messages.Count(), 0u);
    EXPECT_EQ(host.combo.size(), 2u);
}

TEST_F(TraceSlots, FileFailingTheFirstCheckChangesNothing) {
    Open(1);
    Open(2);
    host.files["/t/bad.sor"] = {false, false, 0.0};
    const auto length = theApp.m_TraceSlot[2].nFileLength = 77;
    slots.OpenSorFile("/t/bad.sor");
    EXPECT_EQ(messages.Last(), "The file cannot be opened.");
    EXPECT_EQ(theApp.m_byCurSlot, 2);
    EXPECT_EQ(theApp.m_TraceSlot[2].nFileLength, length);
    EXPECT_EQ(theApp.m_TraceSlot[3].Params.nSlotState, 0);
    EXPECT_EQ(host.combo.size(), 2u);
}

TEST_F(TraceSlots, FailedFullReadPutsEverythingBack) {
    // Not full: the read has filled the chosen slot when it fails.
    Open(1);
    Open(2);
    host.files["/t/broken.sor"] = {true, false, 77.0};
    slots.OpenSorFile("/t/broken.sor");
    EXPECT_EQ(theApp.m_byCurSlot, 2);
    EXPECT_EQ(theApp.m_byComboIndex, 1);
    EXPECT_EQ(theApp.m_TraceSlot[3].nPointCount, 0);
    EXPECT_EQ(Level(3), 0.0);
    EXPECT_EQ(theApp.m_TraceSlot[3].Params.nSlotState, 0);
    EXPECT_EQ(theApp.m_TraceSlot[2].Params.nSlotState, 1);
    EXPECT_EQ(host.combo.size(), 2u);
    EXPECT_EQ(host.restores, 1);

    // Full: the move-up is undone too; the oldest trace is still there and
    // no earlier trace is listed under the new name.
    for (int i = 3; i <= 5; ++i) Open(i);
    slots.OpenSorFile("/t/broken.sor");
    EXPECT_EQ(theApp.m_byCurSlot, 5);
    for (int s = 1; s <= 5; ++s) {
        EXPECT_EQ(Level(s), 10.0 * s);
        EXPECT_EQ(slots.m_strSlotPath[s], "/t/f" + std::to_string(s) + ".sor");
        EXPECT_EQ(theApp.m_TraceSlot[s].strFileName, "/t/f" + std::to_string(s) + ".sor");
    }
    EXPECT_EQ(host.combo,
              (std::vector<std::string>{"f1.sor", "f2.sor", "f3.sor", "f4.sor", "f5.sor"}));
    // Afterwards the table works as before.
    Open(6);
    EXPECT_EQ(host.combo.back(), "f6.sor");
    EXPECT_EQ(Level(1), 20.0);
}

TEST_F(TraceSlots, SelectingATraceWhoseFileIsGoneRemovesIt) {
    Open(1);
    Open(2);
    Open(3);
    host.files.erase("/t/f2.sor");
    host.selected = 1;
    slots.OnSelectTrace();
    EXPECT_EQ(messages.Last(), "The file cannot be opened.");
    EXPECT_EQ(host.combo, (std::vector<std::string>{"f1.sor", "f3.sor"}));
    EXPECT_EQ(theApp.m_byCurSlot, 2);
    EXPECT_EQ(Level(2), 30.0);
    EXPECT_EQ(slots.m_strSlotPath[2], "/t/f3.sor");
}

TEST_F(TraceSlots, DeletingTheFirstOfThreeMakesTheFormerThirdCurrent) {
    Open(1);
    Open(2);
    Open(3);
    host.selected = 0;
    const int draws = host.screenDraws;
    slots.DeleteCurrentTrace();
    EXPECT_EQ(host.combo, (std::vector<std::string>{"f2.sor", "f3.sor"}));
    EXPECT_EQ(theApp.m_byCurSlot, 2);
    EXPECT_EQ(theApp.m_byComboIndex, 1);
    EXPECT_EQ(host.selected, 1);
    EXPECT_EQ(Level(1), 20.0);
    EXPECT_EQ(Level(2), 30.0);
    EXPECT_EQ(slots.m_strSlotPath[1], "/t/f2.sor");
    EXPECT_EQ(theApp.m_TraceSlot[3].Params.nSlotState, 0);
    EXPECT_EQ(host.screenDraws, draws + 1);
    // The freed slot takes the next file.
    Open(4);
    EXPECT_EQ(theApp.m_byCurSlot, 3);
}

TEST_F(TraceSlots, DeletingTheOnlyTraceClearsEveryFileAndInstrumentSlot) {
    theApp.m_TraceSlot[0].nPointCount = 50;
    g_TraceSamples[0][0] = 4.0;
    Open(1);
    theApp.m_TraceSlot[1].bDistanceOffsetOn = 1;
    theApp.m_TraceSlot[1].fDistanceOffset = 12.0f;
    theApp.m_TraceSlot[1].Events[0].dDistance = 5.0;
    host.selected = 0;
    slots.DeleteCurrentTrace();
    EXPECT_TRUE(host.combo.empty());
    EXPECT_EQ(theApp.m_byCurSlot, 0);
    EXPECT_EQ(theApp.m_byComboIndex, 0);
    EXPECT_TRUE(host.shownCleared);
    for (int s = 0; s <= 5; ++s) {
        EXPECT_EQ(theApp.m_TraceSlot[s].nPointCount, 0);
        EXPECT_EQ(Level(s), 0.0);
        EXPECT_EQ(theApp.m_TraceSlot[s].Params.dFullXEnd, 100.0);
        EXPECT_EQ(theApp.m_TraceSlot[s].Params.nSlotState, 0);
    }
    EXPECT_EQ(theApp.m_TraceSlot[1].fDistanceOffset, 0.0f);
    EXPECT_EQ(theApp.m_TraceSlot[1].Events[0].dDistance, 0.0);
    EXPECT_TRUE(slots.m_strSlotPath[1].empty());
    // With nothing listed, delete does nothing, not even a redraw.
    const int draws = host.screenDraws;
    slots.DeleteCurrentTrace();
    EXPECT_EQ(host.screenDraws, draws);
}

}  // namespace
