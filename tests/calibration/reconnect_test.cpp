// The modeless editors left open while the program connects again: the
// cells an editor read are the instrument's only on that connection. After
// a connect (to another instrument, or the same one) the editor's write
// sends nothing and asks for a read, also once a cell was changed, until a
// read on the new connection or an opened file; a table is copied between
// instruments by saving it and opening the file. The editors are those the
// view's own commands open and keep in its editor list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "app/mainfrm.h"
#include "appstate/commandids.h"
#include "calibration/distance.h"
#include "calibration/distancepackets.h"
#include "calibration/distancesk7710.h"
#include "calibration/distancetable.h"
#include "calibration/respond.h"
#include "calibration/respondnew.h"
#include "calibration/respondtable.h"
#include "calibration/zerobmprespond.h"
#include "calibration/zerorespond.h"
#include "calibration/zerotable.h"
#include "commandtable.h"
#include "controls/listctrlex.h"
#include "core/tablerecords.h"
#include "instrumentsim.h"
#include "platform/core/timing.h"
#include "platform/print/printjob.h"
#include "platform/shell/winapp.h"
#include "platform/window/colordialog.h"
#include "platform/window/filedialog.h"
#include "platform/window/modal.h"
#include "settings/color.h"
#include "settings/otdripset.h"
#include "simstorage.h"
#include "support/guiscript.h"
#include "support/messagelog.h"
#include "support/startedprogram.h"
#include "support/tempfolder.h"
#include "traceview/waveview.h"

namespace {

using Texts = std::vector<std::string>;

constexpr const char* kReadAgain =
    "The last read from the instrument failed: these values are not the instrument's. Read "
    "again, or change or open the values, before writing them.";

// What the test knows of an editor of one kind: its buttons, the list it
// shows, a cell it may change, what its write sends first and the part of
// the instrument's state its table is.
struct EditorKind {
    const char* name;
    int read, tran, save, open;
    std::function<CListCtrlEx&(platform::CDialog&)> list;
    int row, col;
    std::string writeCode;
    std::function<std::string(const otdrsim::StorageState&)> held;
};

template <class Editor>
CListCtrlEx& ListOf(platform::CDialog& d, CListCtrlEx Editor::*list) {
    return dynamic_cast<Editor&>(d).*list;
}

// The instrument's key of a response row the editor of layout shows.
std::string KeyOf(respond::Layout layout, const respond::RowLabels& row) {
    int k = 0, l = 0, m = 0;
    double rate = 0;
    RespondRecord rec;
    respond::RowTextToCodes(layout, row.waveLength, row.range, row.pulseWidth, &k, &l, &m, &rec,
                            &rate);
    return rec.WaveLength + rec.Range + rec.PulseWidth;
}

// The rows the editor of layout shows, as the instrument holds them.
std::function<std::string(const otdrsim::StorageState&)> RespondRows(respond::Layout layout) {
    return [layout](const otdrsim::StorageState& st) {
        std::string rows;
        for (const respond::RowLabels& row : respond::Rows(layout)) {
            const std::string key = KeyOf(layout, row);
            const auto held = st.respondRows.find(key);
            rows += key + (held == st.respondRows.end() ? "-" : held->second) + "|";
        }
        return rows;
    };
}

std::string ZeroTable(const otdrsim::StorageState& st) {
    std::string held = std::to_string(st.zeroPackets);
    for (const std::string& entry : st.zeroEntries) held += "|" + entry;
    return held;
}

// Every modeless editor the view may keep, by its type. An editor the
// view's commands open that is missing here fails the test.
const std::map<std::type_index, EditorKind>& Kinds() {
    static const std::map<std::type_index, EditorKind> kinds{
        {typeid(CDistance),
         {"plain distance editor", CDistance::IDC_READ, CDistance::IDC_TRAN, CDistance::IDC_SAVE,
          CDistance::IDC_OPEN,
          [](platform::CDialog& d) -> CListCtrlEx& {
              return ListOf<CDistance>(d, &CDistance::m_listDistance);
          },
          0, CDistance::COL_INTERCEPT_1310, "3051",
          [](const otdrsim::StorageState& st) { return st.distanceBlock; }}},
        {typeid(CDistanceSK7710),
         {"packet distance editor", CDistanceSK7710::IDC_READ, CDistanceSK7710::IDC_TRAN,
          CDistanceSK7710::IDC_SAVE, CDistanceSK7710::IDC_OPEN,
          [](platform::CDialog& d) -> CListCtrlEx& {
              return ListOf<CDistanceSK7710>(d, &CDistanceSK7710::m_listDistance);
          },
          0, CDistanceSK7710::COL_INTERCEPT_1310, "3093",
          [](const otdrsim::StorageState& st) {
              return std::to_string(st.distancePackCount) + "|" + st.distancePackets;
          }}},
        {typeid(CRespond),
         {"response editor", respondeditor::IDC_READ, respondeditor::IDC_TRAN,
          respondeditor::IDC_SAVE, respondeditor::IDC_OPEN,
          [](platform::CDialog& d) -> CListCtrlEx& {
              return ListOf<CRespondEditor>(d, &CRespondEditor::m_List);
          },
          0, 35, "3010", RespondRows(respond::Layout::Standard)}},
        {typeid(CRespondNew),
         {"new response editor", respondeditor::IDC_READ, respondeditor::IDC_TRAN,
          respondeditor::IDC_SAVE, respondeditor::IDC_OPEN,
          [](platform::CDialog& d) -> CListCtrlEx& {
              return ListOf<CRespondEditor>(d, &CRespondEditor::m_List);
          },
          0, 35, "3010", RespondRows(respond::Layout::New)}},
        {typeid(CZeroRespond),
         {"zero-drift editor", CZeroRespond::IDC_READ, CZeroRespond::IDC_TRAN,
          CZeroRespond::IDC_SAVE, CZeroRespond::IDC_OPEN,
          [](platform::CDialog& d) -> CListCtrlEx& {
              return ListOf<CZeroTableEditor>(d, &CZeroTableEditor::m_listZero);
          },
          0, zerotable::COL_MIN, "3033", ZeroTable}},
        {typeid(CZeroBMPRespond),
         {"zero-drift graph editor", CZeroBMPRespond::IDC_READ, CZeroBMPRespond::IDC_TRAN,
          CZeroBMPRespond::IDC_SAVE, CZeroBMPRespond::IDC_OPEN,
          [](platform::CDialog& d) -> CListCtrlEx& {
              return ListOf<CZeroTableEditor>(d, &CZeroTableEditor::m_listZero);
          },
          0, zerotable::COL_MIN, "3033", ZeroTable}},
        {typeid(CColor),
         {"colour editor", CColor::IDC_READ, CColor::IDC_TRAN, CColor::IDC_SAVE, CColor::IDC_OPEN,
          [](platform::CDialog& d) -> CListCtrlEx& { return dynamic_cast<CColor&>(d).List(); }, 0,
          CColor::COL_VALUE, "4011",
          [](const otdrsim::StorageState& st) {
              std::string colours;
              for (const std::string& colour : st.colors) colours += colour + "|";
              return colours;
          }}},
    };
    return kinds;
}

// An instrument of model as it leaves the factory, holding every response
// row the editors show, so that each row written is compared with its own.
otdrsim::InstrumentState Factory(const std::string& model) {
    otdrsim::InstrumentState s = otdrsim::InstrumentState::ForModel(model);
    for (respond::Layout layout : {respond::Layout::Standard, respond::Layout::New}) {
        for (const respond::RowLabels& row : respond::Rows(layout)) {
            const std::string key = KeyOf(layout, row);
            if (!s.storage.respondRows.count(key))
                s.storage.respondRows[key] = otdrsim::DefaultRespondRow(key);
        }
    }
    return s;
}

// The same model holding other tables: other intercepts and coefficients,
// another first switch in every response row, other zero-drift values and
// colours.
otdrsim::InstrumentState Another(const std::string& model) {
    otdrsim::InstrumentState s = Factory(model);
    otdrsim::StorageState& st = s.storage;
    namespace dt = distancetable;
    namespace dp = distancepackets;
    auto byte = [](std::string& bytes, size_t at, int step, int modulo) {
        const int value = static_cast<uint8_t>(bytes[at]);
        bytes[at] = static_cast<char>((value + step) % modulo);
    };
    for (size_t at = 0; at + dt::kEntryBytes <= st.distanceBlock.size(); at += dt::kEntryBytes) {
        st.distanceBlock.replace(at + 3, 4, otdrsim::FloatBytes(1.000123f));
        byte(st.distanceBlock, at + 7, 1, 200);
    }
    for (size_t at = 0; at + dp::kEntryBytes <= st.distancePackets.size(); at += dp::kEntryBytes) {
        st.distancePackets.replace(at + 5, 4, otdrsim::FloatBytes(0.999876f));
        byte(st.distancePackets, at + 9, 5, 200);
    }
    for (auto& [key, row] : st.respondRows) row[3] = row[3] == '0' ? '1' : '0';
    // The last digit of each entry's first value, one up or down.
    for (std::string& entry : st.zeroEntries) {
        const char digit = entry[5];
        const int value = digit <= '9' ? digit - '0' : digit - 'a' + 10;
        entry[5] = "0123456789abcdef"[value ^ 1];
    }
    std::reverse(st.colors.begin(), st.colors.end());
    return s;
}

class ReconnectedEditors : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetTimeScaleForTests(1.0);
        ResetApp();
        theApp.m_nLanguage = 0;
        ASSERT_TRUE(StartProgram(gui));
        view = theApp.m_pWaveView;
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        theApp.m_Socket.StopComm();
        gui.reset();
        ResetApp();
        for (auto* sim : {&first, &second})
            if (*sim) (*sim)->Stop();
    }

    // Tool > Connect (past the menu command's pause), the dialog answered
    // with sim's port.
    void Connect(otdrsim::InstrumentSim& sim) {
        ModalDriver driver;
        driver.Then([&](platform::CDialog& d) {
            d.SetItemText(COTDRIPSet::IDC_LINK_ADDRESS, "127.0.0.1");
            d.SetItemText(COTDRIPSet::IDC_PORT, std::to_string(sim.Port()));
            d.Click(COTDRIPSet::IDC_CONNECT);
        });
        messages.Clear();
        view->ConnectInstrument();
        ASSERT_EQ(messages.Texts(), Texts{"Succeed to connect OTDR!"});
        ASSERT_TRUE(theApp.m_Socket.IsOpen());
        sim.ClearRequests();
    }

    // Runs every command of the view's table but the connect, with every
    // window, chooser and question it shows cancelled, and returns the
    // editors the view kept for them, one of each type.
    std::map<std::type_index, platform::CDialog*> OpenEveryEditor() {
        auto modal =
            platform::SetModalHandler([](platform::ModalCall&) { return platform::IDCANCEL; });
        auto files = platform::SetFileDialogHandler(
            [](const platform::FileDialogCall&) { return platform::FileDialogResult{}; });
        auto colours = platform::SetColorDialogHandler(
            [](const platform::ColorDialogCall&) { return platform::ColorDialogResult{}; });
        auto printers = platform::SetPrintDialogHandler(
            [](const platform::PrintDialogCall&) { return platform::PrintDialogResult{}; });
        for (int id : CWaveView::EventTableCommands())
            if (id != ID_LINK) theApp.m_pMainWnd->RouteCommand(id);
        platform::SetModalHandler(std::move(modal));
        platform::SetFileDialogHandler(std::move(files));
        platform::SetColorDialogHandler(std::move(colours));
        platform::SetPrintDialogHandler(std::move(printers));
        std::map<std::type_index, platform::CDialog*> opened;
        for (const auto& editor : view->m_editors.Editors())
            opened.emplace(typeid(*editor), editor.get());
        return opened;
    }

    // Tran's outcome on the second instrument: the messages it showed and
    // the write requests it sent.
    struct Outcome {
        Texts shown;
        size_t writes = 0;
    };
    Outcome Tran(platform::CDialog& editor, const EditorKind& kind) {
        messages.Clear();
        second->ClearRequests();
        editor.Click(kind.tran);
        Outcome out{messages.Texts(), 0};
        for (const std::string& r : second->Requests())
            out.writes += r.compare(0, kind.writeCode.size(), kind.writeCode) == 0;
        return out;
    }

    void ChangeCell(platform::CDialog& editor, const EditorKind& kind) {
        CListCtrlEx& list = kind.list(editor);
        const std::string text = list.GetItemText(kind.row, kind.col);
        list.SetItemText(kind.row, kind.col, text == "7" ? "8" : "7");
    }

    TempProgramFolder folder;
    MessageLog messages;
    std::unique_ptr<platform::CWinApp> gui;
    CWaveView* view = nullptr;
    std::unique_ptr<otdrsim::InstrumentSim> first, second;
};

TEST_F(ReconnectedEditors, AReadOnAnEarlierConnectionIsNotWrittenUntilReadAgainOrOpened) {
    std::map<std::type_index, std::string> tried;
    // The distance editor the view opens goes by the connected family.
    for (const char* model : {"SK7710", "RM6100"}) {
        SCOPED_TRACE(model);
        const otdrsim::InstrumentState firstState = Factory(model);
        const otdrsim::InstrumentState secondState = Another(model);
        first = std::make_unique<otdrsim::InstrumentSim>(firstState);
        second = std::make_unique<otdrsim::InstrumentSim>(secondState);
        ASSERT_TRUE(first->Start(0));
        ASSERT_TRUE(second->Start(0));
        Connect(*first);
        const auto editors = OpenEveryEditor();
        for (const auto& [type, editor] : editors) {
            ASSERT_TRUE(Kinds().count(type))
                << "a modeless editor the test does not know: " << type.name();
            if (tried.count(type)) continue;
            const EditorKind& kind = Kinds().at(type);
            tried[type] = model;
            SCOPED_TRACE(kind.name);
            first->Update([&](otdrsim::InstrumentState& s) { s = firstState; });
            second->Update([&](otdrsim::InstrumentState& s) { s = secondState; });
            const std::string firstTable = kind.held(first->State().storage);
            const std::string secondTable = kind.held(second->State().storage);
            ASSERT_NE(firstTable, secondTable);
            const std::string file = folder.Path(std::string("table-") + model + ".ini");

            // Read from the first instrument, and kept in a file.
            Connect(*first);
            editor->Click(kind.read);
            FileChooser save;
            save.Answer(file);
            editor->Click(kind.save);

            // Another instrument connected: nothing of the first goes to it,
            // also once a cell was changed.
            Connect(*second);
            Outcome out = Tran(*editor, kind);
            EXPECT_EQ(out.shown, Texts{kReadAgain});
            EXPECT_EQ(second->RequestCount(), 0u);
            ChangeCell(*editor, kind);
            out = Tran(*editor, kind);
            EXPECT_EQ(out.shown, Texts{kReadAgain});
            EXPECT_EQ(second->RequestCount(), 0u);
            EXPECT_TRUE(kind.held(second->State().storage) == secondTable);

            // Read on this connection: its own table goes back as it is.
            editor->Click(kind.read);
            out = Tran(*editor, kind);
            EXPECT_GT(out.writes, 0u);
            EXPECT_EQ(std::count(out.shown.begin(), out.shown.end(), kReadAgain), 0);
            EXPECT_TRUE(kind.held(second->State().storage) == secondTable);

            // Connected again to the same instrument: read again first.
            Connect(*second);
            out = Tran(*editor, kind);
            EXPECT_EQ(out.shown, Texts{kReadAgain});
            EXPECT_EQ(second->RequestCount(), 0u);

            // The first instrument's table, opened from its file, goes.
            FileChooser open;
            open.Answer(file);
            editor->Click(kind.open);
            out = Tran(*editor, kind);
            EXPECT_GT(out.writes, 0u);
            EXPECT_EQ(std::count(out.shown.begin(), out.shown.end(), kReadAgain), 0);
            EXPECT_TRUE(kind.held(second->State().storage) == firstTable);
        }
        theApp.m_Socket.StopComm();
        first->Stop();
        second->Stop();
    }
    // Every kind the view opens was tried.
    EXPECT_EQ(tried.size(), Kinds().size());
}

// The packet distance editor sends each entry's coefficient as its read gave
// it, for the instrument to keep its own. Those of an earlier connection are
// another instrument's: a file opened before the connect lifts the cells'
// refusal, but none of the earlier coefficients goes to the instrument
// connected now.
TEST_F(ReconnectedEditors, CoefficientsReadOnAnEarlierConnectionAreNotSentAfterAnOpen) {
    namespace dp = distancepackets;
    const std::string firstCoefficient = otdrsim::FloatBytes(0.999876f);
    first = std::make_unique<otdrsim::InstrumentSim>(Another("SK7710"));
    second = std::make_unique<otdrsim::InstrumentSim>(Factory("SK7710"));
    ASSERT_TRUE(first->Start(0));
    ASSERT_TRUE(second->Start(0));
    Connect(*first);
    const auto editors = OpenEveryEditor();
    ASSERT_TRUE(editors.count(typeid(CDistanceSK7710)));
    platform::CDialog& editor = *editors.at(typeid(CDistanceSK7710));
    const EditorKind& kind = Kinds().at(typeid(CDistanceSK7710));
    auto coefficientsOf = [&](const otdrsim::InstrumentSim& sim) {
        const std::string packets = sim.State().storage.distancePackets;
        size_t held = 0;
        for (size_t at = 0; at + dp::kEntryBytes <= packets.size(); at += dp::kEntryBytes)
            held += packets.compare(at + 5, 4, firstCoefficient) == 0;
        return held;
    };
    ASSERT_GT(coefficientsOf(*first), 0u);

    const std::string file = folder.Path("packets.ini");
    editor.Click(kind.read);
    FileChooser save;
    save.Answer(file);
    editor.Click(kind.save);
    FileChooser open;
    open.Answer(file);
    editor.Click(kind.open);

    Connect(*second);
    const Outcome out = Tran(editor, kind);
    EXPECT_GT(out.writes, 0u);
    EXPECT_EQ(coefficientsOf(*second), 0u);
}

}  // namespace
