// The response editors never write the instrument's table wrong: what was
// read goes back byte for byte, through a table file as well, files that
// hold no table of the editor are refused before anything changes, and a
// row reply that comes late lands on no other row.
#include <chrono>
#include <map>
#include <random>
#include <thread>

#include "calibration/respondfixture.h"
#include "core/recorddata.h"
#include "platform/core/text.h"
#include "support/guiscript.h"
#include "support/sortestfile.h"

using namespace respondeditor;

namespace {

using Rows = std::map<std::string, std::string>;

class RespondRoundTrip : public RespondFileTest {
protected:
    // Seeds every row of the layout with random valid values: choices
    // inside their lists, DA values and junctures anywhere in their fields,
    // in lower-case digits as the program writes them.
    Rows SeedRandom(respond::Layout layout) {
        Rows rows;
        auto pick = [this](int top) { return std::uniform_int_distribution<int>(0, top)(gen); };
        for (const std::string& key : KeysOf(layout)) {
            std::string row = key;
            for (int col = 3; col <= 34; ++col) {
                const int size =
                    static_cast<int>(respond::OptionList(respond::OptionListOfColumn(col)).size());
                row += platform::Format("%x", pick(size - 1));
            }
            for (int i = 0; i < 6; ++i) row += platform::Format("%03x", pick(0xfff));
            for (int i = 0; i < 3; ++i) row += platform::Format("%05x", pick(0xfffff));
            row += platform::Format("%x", pick(11));
            rows[key] = row;
        }
        sim.Update([&](otdrsim::InstrumentState& s) {
            for (const auto& [key, row] : rows) s.storage.respondRows[key] = row;
        });
        return rows;
    }
    void ExpectInstrumentHolds(const Rows& rows) {
        for (const auto& [key, row] : rows) EXPECT_EQ(InstrumentRow(key), row) << key;
    }
    CRespondEditor& OpenEditor(respond::Layout layout) {
        if (layout == respond::Layout::Standard) return OpenStandard();
        return OpenNew();
    }
    static std::vector<std::string> Cells(const CRespondEditor& editor) {
        std::vector<std::string> cells;
        for (int r = 0; r < editor.m_List.GetItemCount(); ++r)
            for (int c = 0; c < respond::kColumnCount; ++c)
                cells.push_back(editor.m_List.GetItemText(r, c));
        return cells;
    }

    std::mt19937 gen{43};
};

const respond::Layout kLayouts[] = {respond::Layout::Standard, respond::Layout::New};

TEST_F(RespondRoundTrip, ReadThenTranLeavesEveryByteOfTheInstrumentsTable) {
    for (const char* index : {"24220", "1f7e8"}) {  // 1.48 taken; 1.29 refused: the defaults
        for (respond::Layout layout : kLayouts) {
            SCOPED_TRACE(std::string(index) + (layout == respond::Layout::New ? " new" : ""));
            SetInstrumentIndex(index, 4);
            const Rows rows = SeedRandom(layout);
            Connect();
            CRespondEditor& editor = OpenEditor(layout);
            messages.Clear();
            editor.Click(IDC_READ);
            sim.ClearRequests();
            editor.Click(IDC_TRAN);
            EXPECT_EQ(messages.Texts(), (std::vector<std::string>{
                                            "Read the success of the respond parameter",
                                            "Write the success of the respond parameter",
                                        }));
            EXPECT_EQ(SentOf(kWrite).size(), rows.size());
            ExpectInstrumentHolds(rows);
            theApp.m_Socket.StopComm();
        }
    }
}

// Tran sends back the junctures the rows showed, whatever index the
// instrument holds by then (another taken one, or one refused so that each
// wavelength takes its default): every row nobody touched goes back with
// the sample counts it was read with, and a distance typed anew is taken
// with the index its row was shown with.
TEST_F(RespondRoundTrip, TranKeepsTheJuncturesShownWhenTheInstrumentsIndexChanges) {
    struct Case {
        const char* read;   // the instrument's index at Read
        const char* tran;   // ... and at Tran
        const char* typed;  // 100 m in the first row (1310 nm, 160 MHz) at Read's index
    };
    const Case cases[] = {
        {"24220", "23c5e", "0009e"},  // 1.48 to 1.46526: 157.98 samples
        {"24220", "1f7e8", "0009e"},  // 1.48 to the defaults
        {"1f7e8", "24220", "0009c"},  // the defaults (1.466: 156.48) to 1.48
    };
    for (respond::Layout layout : kLayouts) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.read) + " to " + c.tran +
                         (layout == respond::Layout::New ? " new" : ""));
            SetInstrumentIndex(c.read, 4);
            Rows rows = SeedRandom(layout);
            Connect();
            CRespondEditor& editor = OpenEditor(layout);
            messages.Clear();
            editor.Click(IDC_READ);
            SetInstrumentIndex(c.tran, 4);
            editor.m_List.SetItemText(0, 41, "100.00");
            rows.at(KeysOf(layout)[0]).replace(53, 5, c.typed);
            editor.Click(IDC_TRAN);
            EXPECT_EQ(messages.Texts(), (std::vector<std::string>{
                                            "Read the success of the respond parameter",
                                            "Write the success of the respond parameter",
                                        }));
            ExpectInstrumentHolds(rows);
            theApp.m_Socket.StopComm();
        }
    }
}

// Save and Open convert distances with the index the rows were shown with:
// the instrument's (1.48), not [TEST]'s (1.46, which the instrument would
// accept too).
TEST_F(RespondRoundTrip, SaveOpenTranLeavesTheTableWithTheInstrumentsIndex) {
    ASSERT_TRUE(folder.SetIniValue("TEST", "WAVELENGTH", "1310"));
    ASSERT_TRUE(folder.SetIniValue("TEST", "REFRACTIVEINDEX1310", "1.46000"));
    SetInstrumentIndex("24220", 4);
    for (respond::Layout layout : kLayouts) {
        SCOPED_TRACE(layout == respond::Layout::New ? "new" : "standard");
        const Rows rows = SeedRandom(layout);
        Connect();
        CRespondEditor& editor = OpenEditor(layout);
        const std::string path = folder.Path("saved.ini");
        Save(editor, path);
        // The file holds the instrument's sample counts.
        for (int r = 0; r < editor.RowCount(); ++r) {
            const std::string& row = rows.at(KeysOf(layout)[static_cast<size_t>(r)]);
            for (int j = 0; j < 3; ++j)
                ASSERT_EQ(platform::GetPrivateProfileString(
                              CRecordData::SectionName("Respond", r, 2),
                              RespondRecord::kKeys[static_cast<size_t>(41 + j)], "", path),
                          platform::Format("%07ld",
                                           std::stol(row.substr(53 + 5 * static_cast<size_t>(j), 5),
                                                     nullptr, 16)))
                    << r;
        }
        // Other values in the list; Open brings the file's back.
        for (int r = 0; r < editor.RowCount(); ++r)
            for (int c = 35; c <= 43; ++c) editor.m_List.SetItemText(r, c, "1");
        messages.Clear();
        sim.ClearRequests();
        Open(editor, path);
        EXPECT_TRUE(sim.Requests().empty());  // the index is known: no query
        editor.Click(IDC_TRAN);
        EXPECT_EQ(messages.Texts(), (std::vector<std::string>{
                                        "Open the success of the respond parameter",
                                        "Write the success of the respond parameter",
                                    }));
        ExpectInstrumentHolds(rows);
        theApp.m_Socket.StopComm();
    }
}

// A table saved from the instrument and opened in a fresh editor, before any
// read, shows its distances by [TEST]'s index; Tran still gives the
// instrument the sample counts the file holds, whatever [TEST] says. A
// distance typed over one is taken by the index the rows were shown with.
TEST_F(RespondRoundTrip, ASavedTableOpenedBeforeAnyReadGoesBackAsTheFileHoldsIt) {
    SetInstrumentIndex("24220", 4);  // 1.48, taken
    struct Case {
        const char* wavelength;
        const char* key;
        const char* index;
        const char* typed;  // 100 m in the first row (1310 nm, 160 MHz) at that index
    };
    const Case cases[] = {
        {"1310", "REFRACTIVEINDEX1310", "1.30000", "0008b"},  // taken by the package count
        {"1310", "REFRACTIVEINDEX1310", "1.70000", "000b5"},
        {"1550", "REFRACTIVEINDEX1550", "1.46000", "0009c"},
        {"1310", "REFRACTIVEINDEX1310", "abc", "0009c"},      // refused: 1310's default, 1.466
        {"1310", "REFRACTIVEINDEX1310", "1.48000", "0009e"},  // the instrument's own
    };
    for (respond::Layout layout : kLayouts) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.index) + (layout == respond::Layout::New ? " new" : ""));
            Rows rows = SeedRandom(layout);
            Connect();
            const std::string path = folder.Path("saved.ini");
            Save(OpenEditor(layout), path);
            theApp.m_Socket.StopComm();

            ASSERT_TRUE(folder.SetIniValue("TEST", "WAVELENGTH", c.wavelength));
            ASSERT_TRUE(folder.SetIniValue("TEST", c.key, c.index));
            CRespondEditor& fresh = OpenEditor(layout);  // no connection: nothing read
            Connect();
            messages.Clear();
            Open(fresh, path);
            // Row 1's first distance typed anew.
            fresh.m_List.SetItemText(0, 41, "100.00");
            rows.at(KeysOf(layout)[0]).replace(53, 5, c.typed);
            fresh.Click(IDC_TRAN);
            EXPECT_EQ(messages.Texts(), (std::vector<std::string>{
                                            "Open the success of the respond parameter",
                                            "Write the success of the respond parameter",
                                        }));
            ExpectInstrumentHolds(rows);
            theApp.m_Socket.StopComm();
        }
    }
}

TEST_F(RespondRoundTrip, FilesThatHoldNoTableOfTheEditorChangeNothingAndSendNothing) {
    Connect();
    CRespond& standard = OpenStandard();
    CRespondNew& fresh = OpenNew();

    const std::string temperature = folder.Path("temperature.ini");
    TempRespondRecord temp;
    for (std::string& v : temp.Value) v = "012";
    ASSERT_EQ(CRecordData().WriteTempRespond(temp, temperature), 1);
    ASSERT_TRUE(folder.SetIniValue("TEST", "WAVELENGTH", "1310"));
    const std::string sor = folder.Path("trace.sor");
    ASSERT_TRUE(WriteTestSor(sor, EventTestTrace()));
    const std::string standardFile = folder.Path("standard.ini");
    WriteTableFile(standardFile, respond::Layout::Standard);
    const std::string newFile = folder.Path("new.ini");
    WriteTableFile(newFile, respond::Layout::New);
    const std::string missingKey = folder.Path("missing.ini");
    WriteTableFile(missingKey, respond::Layout::Standard);
    ASSERT_TRUE(
        platform::WritePrivateProfileString("Respond2b", "ClearPulseWidth", nullptr, missingKey));

    const struct {
        CRespondEditor& editor;
        std::string path;
    } cases[] = {
        {standard, temperature}, {fresh, temperature},     {standard, folder.IniPath()},
        {standard, sor},         {standard, folder.Dir()}, {fresh, standardFile},
        {standard, newFile},     {standard, missingKey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        c.editor.m_List.SetItemText(3, 35, "edited");
        const std::vector<std::string> before = Cells(c.editor);
        messages.Clear();
        sim.ClearRequests();
        Open(c.editor, c.path);
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{"The file is not a table of this editor: " + c.path});
        EXPECT_EQ(Cells(c.editor), before);
        EXPECT_TRUE(sim.Requests().empty());
    }
    theApp.m_nLanguage = 1;
    messages.Clear();
    Open(standard, sor);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"该文件不是本编辑器的表格：" + sor});
    theApp.m_nLanguage = 2;
    messages.Clear();
    Open(standard, sor);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Файл не является таблицей этого редактора: " + sor});
    theApp.m_nLanguage = 0;

    // The editor's own table opens, its codes in either letter case.
    ASSERT_TRUE(platform::WritePrivateProfileString("Respond10", "PulseWidth", "a", standardFile));
    messages.Clear();
    Open(standard, standardFile);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Open the success of the respond parameter"});
    EXPECT_EQ(standard.m_List.GetItemText(3, 35), "0256");
}

// A row reply that comes after its time-out shows in no other row: the row
// that waited for it (and the next, while it is still on its way) fail and
// keep their cells, and the next Tran writes every row as the instrument
// has it. Where every later reply comes a little after its request, each
// row takes the row before's reply and the last row's own comes after the
// Read has ended: the next Read still starts clean.
TEST_F(RespondRoundTrip, ARowReplyDelayedPastItsTimeOutLandsOnNoOtherRow) {
    const std::vector<std::string> keys = KeysOf(respond::Layout::Standard);
    for (const int laterRepliesMs : {0, 200}) {
        SCOPED_TRACE(laterRepliesMs);
        const Rows rows = SeedRandom(respond::Layout::Standard);
        Connect();
        CRespond& editor = OpenStandard();
        for (int r = 0; r < editor.RowCount(); ++r) editor.m_List.SetItemText(r, 35, "kept");
        otdrsim::FaultPlan late;
        late.code = kRead;
        late.argument = keys[5];
        // Sent only once the next row is asked, that is after the row gave
        // up its 5,000 ms wait, however late a loaded machine runs the
        // test; every other row has that wait at its real length.
        late.untilNextRequest = true;
        sim.AddFault(late);
        if (laterRepliesMs > 0) {
            otdrsim::FaultPlan slow;
            slow.code = kRead;
            slow.times = -1;
            slow.delayMs = laterRepliesMs;
            sim.AddFault(slow);
        }
        messages.Clear();
        sim.ClearRequests();
        editor.Click(IDC_READ);
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{"Read the failure of the respond parameter"});
        EXPECT_EQ(editor.m_List.GetItemText(5, 35), "kept");
        // The rows that fail are the late one and those after it whose
        // replies were still behind it (how many depends on the machine's
        // load: the replies can stay one behind to the end); once a row
        // reads its own reply again, so does every later one.
        bool recovered = false;
        for (int r = 0; r < editor.RowCount(); ++r) {
            const std::string shown = editor.m_List.GetItemText(r, 35);
            const std::string own = platform::Format(
                "%04ld",
                std::stol(rows.at(keys[static_cast<size_t>(r)]).substr(35, 3), nullptr, 16));
            if (r < 5 || recovered) {
                EXPECT_EQ(shown, own) << r;
            }
            if (shown != "kept") {
                EXPECT_EQ(shown, own) << r;
                recovered = r > 5;
            }
        }

        // Every reply the Read asked for (the handshake, the sampling
        // parameters, the package count that judges the index, and each
        // row) has reached the program's end.
        const size_t asked = 3 + static_cast<size_t>(editor.RowCount());
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while ((sim.RequestCount() < asked || !sim.RepliesDelivered()) &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(sim.RequestCount(), asked);
        ASSERT_TRUE(sim.RepliesDelivered());
        sim.ClearFaults();
        messages.Clear();
        editor.Click(IDC_READ);
        editor.Click(IDC_TRAN);
        EXPECT_EQ(messages.Texts(), (std::vector<std::string>{
                                        "Read the success of the respond parameter",
                                        "Write the success of the respond parameter",
                                    }));
        ExpectInstrumentHolds(rows);
        theApp.m_Socket.StopComm();
    }
}

}  // namespace
