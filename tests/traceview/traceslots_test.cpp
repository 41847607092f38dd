// Trace slot bookkeeping: open into slots 1-5, drop the oldest at the sixth,
// read an already open file again, select, delete, and undo a failed read.
#include "traceview/traceslots.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "appstate/verdanex.h"
#include "platform/window/msgbox.h"
#include "support/messagelog.h"

namespace {

// The slot book with a stand-in for the window's part: a trace list that
// takes the book's edits, and a read that fills the current slot with a
// trace recognisable by its file.
class TraceSlots : public ::testing::Test {
protected:
    struct File {
        bool passesCheck = true;
        bool readsWhole = true;
        double level = 0.0;  // every sample of the trace
    };

    // The slots, the samples and the current slot are globals that outlive a test, so each test
    // starts by clearing them. The combo, the file table and the slot book are members and come
    // new with the fixture.
    void SetUp() override {
        for (auto& s : theApp.m_TraceSlot) s = TraceSlot{};
        for (auto& row : g_TraceSamples) std::fill(std::begin(row), std::end(row), 0.0);
        theApp.m_byCurSlot = 0;
        theApp.m_byComboIndex = 0;
        theApp.m_nLanguage = 0;
        // f1 to f7 get the levels 10 to 70, so one sample tells which file's trace a slot holds.
        for (int i = 1; i <= 7; ++i)
            files["/t/f" + std::to_string(i) + ".sor"] = {true, true, 10.0 * i};
    }

    // Plays the book's edits in the order given, as each index refers to the list left by the
    // edits before it. Insert may use an index equal to the size, which appends. Delete leaves the
    // selection alone, so the book has to send a Select when the selected entry changes.
    void Apply(const TraceListEdits& edits) {
        for (const TraceListEdit& e : edits) {
            switch (e.kind) {
                case TraceListEdit::Kind::Insert:
                    ASSERT_LE(e.index, static_cast<int>(combo.size()));
                    combo.insert(combo.begin() + e.index, e.text);
                    break;
                case TraceListEdit::Kind::Delete:
                    combo.erase(combo.begin() + e.index);
                    break;
                case TraceListEdit::Kind::Reset:
                    combo.clear();
                    selected = -1;
                    break;
                case TraceListEdit::Kind::Select:
                    selected = e.index;
                    break;
            }
        }
    }
    // A read that fails part-way has already changed the slot.
    bool Read(const std::string& path) {
        // The target is whatever slot is current, so the caller must have the book set m_byCurSlot
        // first. A path missing from files fails with the slot untouched.
        auto it = files.find(path);
        TraceSlot& slot = theApp.m_TraceSlot[theApp.m_byCurSlot];
        if (it == files.end()) return false;
        slot.nPointCount = 100;
        for (int j = 0; j < 100; ++j) g_TraceSamples[theApp.m_byCurSlot][j] = it->second.level;
        slot.strFileName = path;
        // By now the point count, samples and name are overwritten but the state is not yet 1,
        // which gives FinishOpen something real to undo.
        if (!it->second.readsWhole) return false;
        slot.Params.nSlotState = 1;
        return true;
    }
    // The whole opening sequence: plan, message, check, take the slot, read, finish, then edit the
    // list. TakeSlot must come before Read, which writes to the current slot, and FinishOpen must
    // follow it, since it needs to know whether the read worked.
    void OpenPath(const std::string& path) {
        const CTraceSlots::Opening open = slots.PlanOpen(path, static_cast<int>(combo.size()));
        if (!open.strMessage.empty()) platform::MessageBox(open.strMessage);
        auto it = files.find(path);
        // Leaving here needs no undo: so far there is only a plan, and no slot has been taken.
        if (it == files.end() || !it->second.passesCheck) return;
        slots.TakeSlot(open);
        const bool read = Read(path);
        const TraceListEdits edits = slots.FinishOpen(open, read);
        // The list is edited only after a good read, so a failed one must hand back no edits;
        // otherwise the combo would name a trace that is not there.
        if (!read) {
            EXPECT_TRUE(edits.empty());
            ++restores;
        }
        Apply(edits);
    }
    void Open(int i) { OpenPath("/t/f" + std::to_string(i) + ".sor"); }
    // Removes the selected trace, then reads the trace that becomes current from its file again.
    // The path comes from nReadSlot while Read writes to m_byCurSlot, so RemoveTrace must have set
    // the current slot before it returns. After the last trace there is nothing to read, and the
    // display is cleared instead.
    void Delete() {
        const CTraceSlots::Removal removal =
            slots.RemoveTrace(static_cast<int>(combo.size()), selected);
        if (!removal.bRemoved) return;
        ++deletions;
        Apply(removal.edits);
        if (removal.bLast)
            shownCleared = true;
        else
            Read(slots.m_strSlotPath[removal.nReadSlot]);
    }
    // Slot 0 from SelectTrace means there is nothing to read. When the file cannot be read the
    // trace is removed through Delete, which works on the entry still selected.
    void Select() {
        const int slot = slots.SelectTrace(selected);
        if (slot != 0 && !Read(slots.m_strSlotPath[slot])) Delete();
    }
    // Read gives all of a trace's samples the same level, so the first one stands for the whole
    // block.
    double Level(int slot) const { return g_TraceSamples[slot][0]; }

    MessageLog messages;
    std::map<std::string, File> files;
    std::vector<std::string> combo;
    int selected = -1;
    int restores = 0;
    int deletions = 0;
    bool shownCleared = false;
    CTraceSlots slots;
};

TEST_F(TraceSlots, FilesFillSlotsInOrderAndEarlierStatesTurnToTwo) {
    Open(1);
    EXPECT_EQ(theApp.m_byCurSlot, 1);
    EXPECT_EQ(combo, std::vector<std::string>{"f1.sor"});
    // List entries count from 0 and file slots from 1, so slot 1 is entry 0, and slot 3 below goes
    // with combo index 2.
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(theApp.m_TraceSlot[1].Params.nSlotState, 1);
    Open(2);
    Open(3);
    EXPECT_EQ(theApp.m_byCurSlot, 3);
    EXPECT_EQ(theApp.m_byComboIndex, 2);
    EXPECT_EQ(combo, (std::vector<std::string>{"f1.sor", "f2.sor", "f3.sor"}));
    // State 1 marks the trace opened last; each new open turns the earlier ones to 2.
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
    // Neither Read nor a later open writes this text, so finding it in slot 1 afterwards proves
    // that the whole slot record moved down, not just its samples and path.
    theApp.m_TraceSlot[2].strTotalLength = "kept with its trace";
    Open(6);
    EXPECT_EQ(theApp.m_byCurSlot, 5);
    EXPECT_EQ(combo, (std::vector<std::string>{"f2.sor", "f3.sor", "f4.sor", "f5.sor", "f6.sor"}));
    EXPECT_EQ(selected, 4);
    for (int s = 1; s <= 5; ++s) {
        // Slot s now holds file s + 1: slot 1 has f2 with 20.0, and slot 5 has the new f6 with
        // 60.0.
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
    // The new level can reach slot 3 only if the file is read a second time.
    files["/t/f3.sor"].level = 99.0;
    Open(3);
    EXPECT_EQ(messages.Last(), "This file has open already.");
    EXPECT_EQ(theApp.m_byCurSlot, 3);
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(combo.size(), 5u);
    EXPECT_EQ(Level(3), 99.0);
    EXPECT_EQ(Level(1), 10.0);  // no move-up
    // Slot 6 is part of the loop although it holds no trace: opening a listed file again is
    // expected to leave state 2 in every one of these slots but the one read.
    for (int s = 1; s <= 6; ++s)
        EXPECT_EQ(theApp.m_TraceSlot[s].Params.nSlotState, s == 3 ? 1 : 2) << "slot " << s;
}

TEST_F(TraceSlots, AlreadyOpenMessageFollowsTheLanguageAndSameNameInOtherCaseIsAnotherFile) {
    // Differs from f1.sor in case only and must count as another file, so it gets its own entry
    // and no message.
    files["/t/F1.sor"] = {true, true, 5.0};
    Open(1);
    // For language 3 the expected text is empty. OpenPath shows no box for an empty message, so
    // nothing is recorded, yet the file is still read again without a second list entry.
    const std::vector<std::pair<int, std::string>> cases{
        {1, "该文件已打开"}, {2, "Этот документ был открыт"}, {3, ""}};
    for (const auto& [lang, text] : cases) {
        messages.Clear();
        theApp.m_nLanguage = lang;
        Open(1);
        EXPECT_EQ(messages.Last(), text) << lang;
        EXPECT_EQ(combo.size(), 1u);
    }
    theApp.m_nLanguage = 0;
    messages.Clear();
    OpenPath("/t/F1.sor");
    EXPECT_EQ(messages.Count(), 0u);
    EXPECT_EQ(combo.size(), 2u);
}

TEST_F(TraceSlots, PlanningAnOpenDecidesTheSlotAndChangesNothing) {
    // What the window checks the file against: the plan alone, as when the
    // file fails its check.
    Open(1);
    Open(2);
    // The list length is passed in rather than taken from the book. With 2 entries the next free
    // slot is 3.
    const CTraceSlots::Opening next = slots.PlanOpen("/t/f3.sor", 2);
    EXPECT_EQ(next.nSlot, 3);
    EXPECT_FALSE(next.bFull);
    EXPECT_EQ(next.strName, "f3.sor");
    EXPECT_EQ(theApp.m_byCurSlot, 2);
    EXPECT_EQ(theApp.m_TraceSlot[1].Params.nSlotState, 2);
    EXPECT_EQ(theApp.m_TraceSlot[2].Params.nSlotState, 1);
    EXPECT_EQ(theApp.m_TraceSlot[3].Params.nSlotState, 0);

    // For a listed file nOpenSlot gives the slot it already has, and the plan reuses that slot.
    // The message is only returned; showing it is left to the caller, which is why no box is
    // counted below.
    const CTraceSlots::Opening again = slots.PlanOpen("/t/f1.sor", 2);
    EXPECT_EQ(again.nOpenSlot, 1);
    EXPECT_EQ(again.nSlot, 1);
    EXPECT_EQ(again.strMessage, "This file has open already.");
    // Claiming 5 entries is enough to make the plan full, though only two files are open. The slot
    // then stays at 5, the last one, and bFull tells TakeSlot to move the others down.
    EXPECT_EQ(slots.PlanOpen("/t/f6.sor", 5).nSlot, 5);
    EXPECT_TRUE(slots.PlanOpen("/t/f6.sor", 5).bFull);
    EXPECT_EQ(messages.Count(), 0u);

    files["/t/bad.sor"] = {false, false, 0.0};
    OpenPath("/t/bad.sor");
    // The file failed its check, so slot 2 is still current and slot 3 was never marked.
    EXPECT_EQ(theApp.m_byCurSlot, 2);
    EXPECT_EQ(theApp.m_TraceSlot[3].Params.nSlotState, 0);
    EXPECT_EQ(combo.size(), 2u);
}

TEST_F(TraceSlots, FailedFullReadPutsEverythingBack) {
    // Not full: the read has filled the chosen slot when it fails.
    Open(1);
    Open(2);
    // Passes the check but fails in the read, after its 77.0 has been written over the slot's
    // samples.
    files["/t/broken.sor"] = {true, false, 77.0};
    OpenPath("/t/broken.sor");
    EXPECT_EQ(theApp.m_byCurSlot, 2);
    EXPECT_EQ(theApp.m_byComboIndex, 1);
    // Slot 3 must be as empty as before, without the 100 points and the 77.0 the read left there,
    // and slot 2 gets its state 1 back.
    EXPECT_EQ(theApp.m_TraceSlot[3].nPointCount, 0);
    EXPECT_EQ(Level(3), 0.0);
    EXPECT_EQ(theApp.m_TraceSlot[3].Params.nSlotState, 0);
    EXPECT_EQ(theApp.m_TraceSlot[2].Params.nSlotState, 1);
    EXPECT_EQ(combo.size(), 2u);
    EXPECT_EQ(restores, 1);

    // Full: the move-up is undone too; the oldest trace is still there and
    // no earlier trace is listed under the new name.
    for (int i = 3; i <= 5; ++i) Open(i);
    // With five traces open, TakeSlot has dropped f1 and moved the rest down before the read
    // fails. The undo must therefore bring back the dropped trace as well as the order of the
    // others.
    OpenPath("/t/broken.sor");
    EXPECT_EQ(theApp.m_byCurSlot, 5);
    for (int s = 1; s <= 5; ++s) {
        EXPECT_EQ(Level(s), 10.0 * s);
        EXPECT_EQ(slots.m_strSlotPath[s], "/t/f" + std::to_string(s) + ".sor");
        EXPECT_EQ(theApp.m_TraceSlot[s].strFileName, "/t/f" + std::to_string(s) + ".sor");
    }
    EXPECT_EQ(combo, (std::vector<std::string>{"f1.sor", "f2.sor", "f3.sor", "f4.sor", "f5.sor"}));
    // Afterwards the table works as before.
    Open(6);
    // The sixth file now drops f1 in earnest, so slot 1 holds f2 and its level of 20.0.
    EXPECT_EQ(combo.back(), "f6.sor");
    EXPECT_EQ(Level(1), 20.0);
}

TEST_F(TraceSlots, SelectingATraceWhoseFileIsGoneRemovesIt) {
    Open(1);
    Open(2);
    Open(3);
    // The trace stays listed while its file is gone, so the failure shows only when Select tries
    // to read it.
    files.erase("/t/f2.sor");
    selected = 1;
    Select();
    EXPECT_EQ(combo, (std::vector<std::string>{"f1.sor", "f3.sor"}));
    // Entry 1 is slot 2. Removing it moves f3 down from slot 3 to slot 2, which becomes current
    // with f3's level of 30.0.
    EXPECT_EQ(theApp.m_byCurSlot, 2);
    EXPECT_EQ(Level(2), 30.0);
    EXPECT_EQ(slots.m_strSlotPath[2], "/t/f3.sor");
}

TEST_F(TraceSlots, DeletingTheFirstOfThreeMakesTheFormerThirdCurrent) {
    Open(1);
    Open(2);
    Open(3);
    // The deleted trace is not the current one, which is slot 3. Afterwards f2 and f3 sit in slots
    // 1 and 2, and the last of them is current and selected.
    selected = 0;
    Delete();
    EXPECT_EQ(combo, (std::vector<std::string>{"f2.sor", "f3.sor"}));
    EXPECT_EQ(theApp.m_byCurSlot, 2);
    EXPECT_EQ(theApp.m_byComboIndex, 1);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(Level(1), 20.0);
    EXPECT_EQ(Level(2), 30.0);
    EXPECT_EQ(slots.m_strSlotPath[1], "/t/f2.sor");
    // The slot left over at the end must go back to 0, or the next open would not find it free.
    EXPECT_EQ(theApp.m_TraceSlot[3].Params.nSlotState, 0);
    EXPECT_EQ(deletions, 1);
    // The freed slot takes the next file.
    Open(4);
    EXPECT_EQ(theApp.m_byCurSlot, 3);
}

TEST_F(TraceSlots, DeletingTheOnlyTraceClearsEveryFileAndInstrumentSlot) {
    // Slot 0 is filled by hand, as no file open ever takes it. Deleting the last trace has to
    // clear it along with slots 1 to 5.
    theApp.m_TraceSlot[0].nPointCount = 50;
    g_TraceSamples[0][0] = 4.0;
    Open(1);
    theApp.m_TraceSlot[1].bDistanceOffsetOn = 1;
    theApp.m_TraceSlot[1].fDistanceOffset = 12.0f;
    theApp.m_TraceSlot[1].Events[0].dDistance = 5.0;
    selected = 0;
    Delete();
    EXPECT_TRUE(combo.empty());
    EXPECT_EQ(theApp.m_byCurSlot, 0);
    EXPECT_EQ(theApp.m_byComboIndex, 0);
    EXPECT_TRUE(shownCleared);
    for (int s = 0; s <= 5; ++s) {
        EXPECT_EQ(theApp.m_TraceSlot[s].nPointCount, 0);
        EXPECT_EQ(Level(s), 0.0);
        // Clearing restores starting values, which are not all zero: the full X range ends at 100.
        EXPECT_EQ(theApp.m_TraceSlot[s].Params.dFullXEnd, 100.0);
        EXPECT_EQ(theApp.m_TraceSlot[s].Params.nSlotState, 0);
    }
    EXPECT_EQ(theApp.m_TraceSlot[1].fDistanceOffset, 0.0f);
    EXPECT_EQ(theApp.m_TraceSlot[1].Events[0].dDistance, 0.0);
    EXPECT_TRUE(slots.m_strSlotPath[1].empty());
    // With nothing listed, delete does nothing.
    EXPECT_FALSE(slots.RemoveTrace(0, -1).bRemoved);
}

}  // namespace
