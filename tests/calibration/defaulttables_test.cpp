// Every table editor against the simulated instrument as it starts, with no
// table seeded by the test: what it reads it can write back, and a Read then
// a Tran leave the instrument's tables byte for byte as they were.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appstate/verdanex.h"
#include "calibration/distance.h"
#include "calibration/distancesk7710.h"
#include "calibration/respond.h"
#include "calibration/respondnew.h"
#include "calibration/zerobmprespond.h"
#include "calibration/zerorespond.h"
#include "controls/vokdialog.h"
#include "respondfixture.h"
#include "simstorage.h"
#include "support/messagelog.h"
#include "support/simulatorfixture.h"
#include "support/startedprogram.h"
#include "support/tempfolder.h"

namespace {

// Every row the instrument answers for the layout's codes.
std::string ResponseTable(const otdrsim::InstrumentState& s, respond::Layout layout) {
    // Joins the rows in the order of KeysOf. A row the instrument does not hold counts as its
    // default, which is what it would answer. So a Tran that writes such a default back explicitly
    // leaves the joined text unchanged, though the map has grown.
    std::string table;
    for (const std::string& key : KeysOf(layout)) {
        auto it = s.storage.respondRows.find(key);
        table += it != s.storage.respondRows.end() ? it->second : otdrsim::DefaultRespondRow(key);
    }
    return table;
}

// Joins the entries in their stored order, so that two states can be compared as one string.
std::string ZeroTable(const otdrsim::InstrumentState& s) {
    std::string table;
    for (const std::string& entry : s.storage.zeroEntries) table += entry;
    return table;
}

// Returns every editor as a CVokDialog, so that one list can hold them all. The dialog is created
// without a modal loop and the test clicks it directly. The check is an EXPECT because an ASSERT
// cannot be used in a function that returns a value.
template <class Editor>
std::unique_ptr<CVokDialog> Make() {
    auto dlg = std::make_unique<Editor>();
    EXPECT_TRUE(dlg->Create());
    return dlg;
}

// One editor on one model: how to make it, its two buttons, and the table it edits as a string to
// compare before and after.
struct EditorCase {
    const char* name;
    const char* model;
    std::function<std::unique_ptr<CVokDialog>()> make;
    int read, tran;
    std::function<std::string(const otdrsim::InstrumentState&)> table;
    std::vector<std::string> messages;  // of the Read and the Tran
    // The instrument answers the model query with the bare echo (a plain
    // instrument) instead of its model's name.
    bool namesNoModel = false;
};

const std::vector<std::string> kResponseMessages{"Read the success of the respond parameter",
                                                 "Write the success of the respond parameter"};
const std::vector<std::string> kZeroMessages{"Read the success of the zero respond data",
                                             "Write the success of the zero respond data"};

// The editors of one kind differ in the table they touch: the two response editors use different
// layouts of the same rows, while the plain and the packet distance editors use separate storage
// fields.
std::vector<EditorCase> Cases() {
    auto standard = [](const otdrsim::InstrumentState& s) {
        return ResponseTable(s, respond::Layout::Standard);
    };
    auto fresh = [](const otdrsim::InstrumentState& s) {
        return ResponseTable(s, respond::Layout::New);
    };
    auto block = [](const otdrsim::InstrumentState& s) { return s.storage.distanceBlock; };
    auto packets = [](const otdrsim::InstrumentState& s) { return s.storage.distancePackets; };
    return {
        {"response", "RM6100", Make<CRespond>, respondeditor::IDC_READ, respondeditor::IDC_TRAN,
         standard, kResponseMessages},
        {"response", "RM5100", Make<CRespond>, respondeditor::IDC_READ, respondeditor::IDC_TRAN,
         standard, kResponseMessages},
        {"new response", "RM6100", Make<CRespondNew>, respondeditor::IDC_READ,
         respondeditor::IDC_TRAN, fresh, kResponseMessages},
        {"plain distance",
         "RM6100",
         Make<CDistance>,
         CDistance::IDC_READ,
         CDistance::IDC_TRAN,
         block,
         {"Read the success of the distance parameters",
          "Write the success of the distance parameters"}},
        {"plain distance",
         "RM5100",
         Make<CDistance>,
         CDistance::IDC_READ,
         CDistance::IDC_TRAN,
         block,
         {"Read the success of the distance parameters",
          "Write the success of the distance parameters"}},
        {"packet distance",
         "SK7710",
         Make<CDistanceSK7710>,
         CDistanceSK7710::IDC_READ,
         CDistanceSK7710::IDC_TRAN,
         packets,
         {"Read the success of the distance parameters", "Write the success of the distance data"}},
        {"packet distance",
         "RM5400",
         Make<CDistanceSK7710>,
         CDistanceSK7710::IDC_READ,
         CDistanceSK7710::IDC_TRAN,
         packets,
         {"Read the success of the distance parameters", "Write the success of the distance data"}},
        {"zero-drift list", "RM6100", Make<CZeroRespond>, CZeroRespond::IDC_READ,
         CZeroRespond::IDC_TRAN, ZeroTable, kZeroMessages},
        // The older generation's single table, from an instrument the
        // zero-drift editor takes: one named RM5100 has no such table.
        {"zero-drift list", "RM5100", Make<CZeroRespond>, CZeroRespond::IDC_READ,
         CZeroRespond::IDC_TRAN, ZeroTable, kZeroMessages, true},
        {"zero-drift graph", "SK7710", Make<CZeroBMPRespond>, CZeroBMPRespond::IDC_READ,
         CZeroBMPRespond::IDC_TRAN, ZeroTable, kZeroMessages},
    };
}

// Works on theApp and the simulator without starting the whole program. The language is set after
// ResetApp, which would otherwise undo it; the expected messages are the ones of language 0.
class DefaultTables : public SimulatorTest {
protected:
    void SetUp() override {
        SimulatorTest::SetUp();
        ResetApp();
        theApp.m_nLanguage = 0;
    }
    void TearDown() override {
        SimulatorTest::TearDown();
        ResetApp();
    }

    TempProgramFolder folder;
    MessageLog messages;
};

TEST_F(DefaultTables, ReadThenTranOfEveryEditorLeavesTheInstrumentsTablesAsTheyWere) {
    // All rows share one simulator, so each sets up its own state, connection and dialog and takes
    // the last two down again.
    for (const EditorCase& c : Cases()) {
        SCOPED_TRACE(std::string(c.name) + " on " + c.model);
        const std::string model = c.model;
        const bool namesNoModel = c.namesNoModel;
        // Replaces the whole state, so nothing an earlier row wrote is carried over.
        sim.Update([&model, namesNoModel](otdrsim::InstrumentState& s) {
            s = otdrsim::InstrumentState::ForModel(model);
            if (namesNoModel) s.model.clear();
        });
        // A copy taken before the editor sends anything, the reference for all comparisons below.
        const otdrsim::InstrumentState before = sim.State();
        ASSERT_TRUE(
            theApp.m_Socket.ConnectTo("127.0.0.1", Port(), SOCKET_FAMILY_INET, SOCKET_TYPE_STREAM));
        // Named as the connect names it: an editor refuses an instrument of
        // another family.
        theApp.m_strModel = sim.State().model;
        // Made only now, so that the editor finds the connection and the model in place.
        std::unique_ptr<CVokDialog> dlg = c.make();
        messages.Clear();
        // Read fills the editor from the instrument, and Tran sends the same values back with no
        // edit in between. In the other order the editor would send what it held before any read.
        dlg->Click(c.read);
        dlg->Click(c.tran);
        // Without this check the test would also pass if both clicks failed, since tables that
        // were never written do not change either. The order matters: the Read's message, then the
        // Tran's.
        EXPECT_EQ(messages.Texts(), c.messages);
        const otdrsim::InstrumentState after = sim.State();
        EXPECT_EQ(c.table(after), c.table(before));
        // Nor did any other table change.
        EXPECT_EQ(after.storage.distanceBlock, before.storage.distanceBlock);
        EXPECT_EQ(after.storage.distancePackets, before.storage.distancePackets);
        EXPECT_EQ(ZeroTable(after), ZeroTable(before));
        // The dialog goes first, while its connection is still open; the next row then connects
        // afresh.
        dlg.reset();
        theApp.m_Socket.StopComm();
    }
}

}  // namespace
