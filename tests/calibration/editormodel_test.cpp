// The trace window's calibration editors talk to the connected instrument
// in its own model's layout, whatever trace is open: which editor opens,
// which is refused, and which layout a read of the sampling parameters takes.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "calibration/distance.h"
#include "calibration/distancesk7710.h"
#include "calibration/respond.h"
#include "calibration/zerobmprespond.h"
#include "calibration/zerorespond.h"
#include "respondfixture.h"

namespace {

class EditorModelTest : public RespondEditorTest {
protected:
    // The program connects anew to the simulator, now an instrument of
    // model, with a trace of traceModel open.
    void ConnectTo(const std::string& model, const std::string& traceModel) {
        theApp.m_Socket.StopComm();
        sim.Update([&](otdrsim::InstrumentState& s) {
            s.model = model;
            // Its parameters in its own layout.
            s.sampling.pulseWidth = s.SpeaksSK7710Form() ? "03" : "3";
            s.sampling.distanceRange = s.SpeaksSK7710Form() ? "05" : "5";
        });
        ASSERT_TRUE(ConnectAsTheProgramDoes(sim));
        theApp.CurrentSlot().strModel = traceModel;
        messages.Clear();
    }
};

TEST_F(EditorModelTest, TheResponseEditorReadsTheIndexInTheConnectedModelsLayout) {
    // Index 1.3 with package count 4 is the instrument's own; the default
    // of a refused one shows 639.05.
    for (const auto& [model, trace] : {std::pair{"SK7710", ""}, std::pair{"RM6100", "SK7710"}}) {
        SCOPED_TRACE(model);
        SetInstrumentIndex("1fbd0", 4);
        ConnectTo(model, trace);
        CRespond& editor = OpenStandard();
        EXPECT_EQ(editor.m_List.GetItemText(0, 41), "720.65");
        EXPECT_EQ(editor.m_List.GetItemText(22, 41), "720.65");
    }
}

TEST_F(EditorModelTest, TheConnectedModelChoosesTheDistanceEditor) {
    for (const auto& [model, trace, packets] :
         {std::tuple{"SK7710", "", true}, std::tuple{"RM5400", "RM6100", true},
          std::tuple{"RM6100", "SK7710", false}, std::tuple{"", "SK7710", false}}) {
        SCOPED_TRACE(model);
        ConnectTo(model, trace);
        const CDistanceSK7710* packetEditor = view->m_pDistanceSK7710;
        const CDistance* plainEditor = view->m_pDistance;
        theApp.m_pMainWnd->RouteCommand(ID_DISTANCE);
        EXPECT_EQ(view->m_pDistanceSK7710 != packetEditor, packets);
        EXPECT_EQ(view->m_pDistance != plainEditor, !packets);
    }
}

TEST_F(EditorModelTest, TheConnectedModelDecidesWhetherTheZeroDriftEditorOpens) {
    ConnectTo("RM5100", "RM6100");
    theApp.m_pMainWnd->RouteCommand(ID_ZERO_RESPOND);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"This machine has not the functiomn."});
    EXPECT_EQ(view->m_pZeroRespond, nullptr);

    ConnectTo("RM6100", "RM5100");
    theApp.m_pMainWnd->RouteCommand(ID_ZERO_RESPOND);
    EXPECT_NE(view->m_pZeroRespond, nullptr);
}

// An editor opened for one family while another instrument gets connected:
// Read and Tran send nothing and say why; the same editor with an instrument
// of its own family connected still reads and writes.
TEST_F(EditorModelTest, AnEditorRefusesAnInstrumentConnectedLaterThatItWasNotOpenedFor) {
    constexpr const char* kRefused =
        "The connected instrument is of another model. Close this window and open it again.";
    enum Kind { Plain, Packets, ZeroDrift, ZeroGraph };
    struct Case {
        Kind editor;
        // The model the editor is opened for: the current trace's, with or
        // without that instrument connected.
        const char* openedFor;
        bool openedConnected;
        const char* connected;
        bool refused;
    };
    // clang-format off
    const Case cases[] = {
        // editor    opened for  with link  then connected  refused
        {Plain,      "RM6100",   false,     "SK7710",       true},
        {Plain,      "RM6100",   true,      "RM5400",       true},
        {Plain,      "RM6100",   false,     "RM5100",       false},
        {Packets,    "SK7710",   false,     "RM6100",       true},
        {Packets,    "SK7710",   true,      "RM6100",       true},
        {Packets,    "RM5400",   true,      "RM5100",       true},
        {Packets,    "SK7710",   true,      "RM5400",       false},
        {ZeroDrift,  "RM6100",   true,      "RM5100",       true},
        {ZeroDrift,  "SK7710",   false,     "RM5100",       true},
        {ZeroDrift,  "RM6100",   true,      "SK7710",       false},
        // The graph editor opens for every model, the RM5100 too.
        {ZeroGraph,  "SK7710",   true,      "RM5100",       false},
    };
    // clang-format on
    // How each editor opens, its buttons, what it sends first on Read and
    // on Tran, and the success it reports.
    struct Editor {
        const char* name;
        int command, read, tran;
        const char *readCode, *writeCode, *readDone, *writeDone;
    };
    const Editor editors[] = {
        {"plain distance editor", ID_DISTANCE, CDistance::IDC_READ, CDistance::IDC_TRAN, "3050",
         "3051", "Read the success of the distance parameters",
         "Write the success of the distance parameters"},
        {"packet editor", ID_DISTANCE, CDistanceSK7710::IDC_READ, CDistanceSK7710::IDC_TRAN, "3090",
         "3093", "Read the success of the distance parameters",
         "Write the success of the distance data"},
        {"zero-drift editor", ID_ZERO_RESPOND, CZeroRespond::IDC_READ, CZeroRespond::IDC_TRAN,
         "3030", "3033", "Read the success of the zero respond data",
         "Write the success of the zero respond data"},
        {"zero-drift graph editor", ID_ZERO_BMP_RESPOND, CZeroBMPRespond::IDC_READ,
         CZeroBMPRespond::IDC_TRAN, "3030", "3033", "Read the success of the zero respond data",
         "Write the success of the zero respond data"},
    };
    for (const Case& c : cases) {
        const Editor& ed = editors[c.editor];
        SCOPED_TRACE(std::string(ed.name) + " opened for " + c.openedFor +
                     (c.openedConnected ? " (connected)" : " (no link)") + ", connected " +
                     c.connected);
        if (c.openedConnected) {
            ConnectTo(c.openedFor, c.openedFor);
        } else {
            theApp.m_Socket.StopComm();
            theApp.CurrentSlot().strModel = c.openedFor;
        }
        auto latest = [this](Kind kind) -> platform::CDialog* {
            platform::CDialog* const kept[] = {view->m_pDistance, view->m_pDistanceSK7710,
                                               view->m_pZeroRespond, view->m_pZeroBmpRespond};
            return kept[kind];
        };
        platform::CDialog* const earlier = latest(c.editor);
        theApp.m_pMainWnd->RouteCommand(ed.command);
        platform::CDialog* editor = latest(c.editor);
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(editor, earlier);
        ConnectTo(c.connected, c.openedFor);

        editor->Click(ed.read);
        if (c.refused) {
            EXPECT_EQ(Sent(), std::vector<std::string>{});
            EXPECT_EQ(messages.Texts(), std::vector<std::string>{kRefused});
        } else {
            EXPECT_FALSE(SentOf(ed.readCode).empty());
            EXPECT_EQ(messages.Last(), ed.readDone);
        }
        messages.Clear();
        sim.ClearRequests();
        editor->Click(ed.tran);
        if (c.refused) {
            EXPECT_EQ(Sent(), std::vector<std::string>{});
            EXPECT_EQ(messages.Texts(), std::vector<std::string>{kRefused});
        } else {
            EXPECT_FALSE(SentOf(ed.writeCode).empty());
            EXPECT_EQ(messages.Last(), ed.writeDone);
        }
        editor->PressCloseBox();
    }
}

// The SK7710 distance editor left open while the user connects an
// instrument that answers the model query with the bare echo (it names no
// model: a plain instrument, for which the program opens the plain editor).
// Its Read, and its Tran of the cells read or of a table file opened, send
// that instrument nothing and say why, as for an RM6100. The file still goes
// to another SK7710: a table is carried from one instrument to another so.
TEST_F(EditorModelTest, ThePacketEditorSendsNothingToAnInstrumentThatNamesNoModel) {
    constexpr const char* kRefused =
        "The connected instrument is of another model. Close this window and open it again.";
    const std::string file = folder.Path("packets.ini");
    ConnectTo("SK7710", "SK7710");
    theApp.m_pMainWnd->RouteCommand(ID_DISTANCE);
    CDistanceSK7710* editor = view->m_pDistanceSK7710;
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(messages.Last(), "Read the success of the distance parameters");
    FileChooser chooser;
    chooser.Answer(file);
    editor->Click(CDistanceSK7710::IDC_SAVE);
    ASSERT_EQ(messages.Last(), "Save the success of the distance parameters");

    struct Case {
        const char* model;  // the model text the instrument answers with
        bool refused;
    };
    for (const Case c : {Case{"", true}, Case{"RM6100", true}, Case{"SK7710", false}}) {
        SCOPED_TRACE(std::string("connected: \"") + c.model + "\"");
        ConnectTo(c.model, "SK7710");
        ASSERT_EQ(theApp.m_strModel, c.model);
        ASSERT_FALSE(theApp.m_bModelUnknown);
        const otdrsim::StorageState before = sim.State().storage;
        sim.ClearRequests();

        editor->Click(CDistanceSK7710::IDC_READ);
        if (c.refused) {
            EXPECT_EQ(Sent(), std::vector<std::string>{});
            EXPECT_EQ(messages.Texts(), std::vector<std::string>{kRefused});
        } else {
            EXPECT_EQ(SentOf("3092").size(), 4u);
            EXPECT_EQ(messages.Last(), "Read the success of the distance parameters");
        }
        chooser.Answer(file);
        messages.Clear();
        editor->Click(CDistanceSK7710::IDC_OPEN);
        ASSERT_EQ(messages.Texts(),
                  std::vector<std::string>{"Open the success of the distance parameters"});
        sim.ClearRequests();
        messages.Clear();
        editor->Click(CDistanceSK7710::IDC_TRAN);
        const otdrsim::StorageState after = sim.State().storage;
        if (c.refused) {
            EXPECT_EQ(messages.Texts(), std::vector<std::string>{kRefused});
            EXPECT_TRUE(SentOf("3091").empty());
            EXPECT_TRUE(SentOf("3093").empty());
            EXPECT_EQ(Sent(), std::vector<std::string>{});
            EXPECT_EQ(after.distancePackCount, before.distancePackCount);
            EXPECT_TRUE(after.distancePackets == before.distancePackets);
        } else {
            EXPECT_EQ(messages.Texts(),
                      std::vector<std::string>{"Write the success of the distance data"});
            EXPECT_EQ(SentOf("3091").size(), 1u);
            EXPECT_EQ(SentOf("3093").size(), 4u);
        }
    }
    editor->PressCloseBox();
}

// An SK7710 whose model reply the time-out cuts ("SK77") names no model:
// until a connect names one, no editor reads or writes in either family's
// layout (a plain 3051 into an SK7710 would be taken with success).
TEST_F(EditorModelTest, WhileTheConnectedModelIsUnknownNoEditorReadsOrWrites) {
    constexpr const char* kConnectAgain =
        "The instrument's model could not be read. Connect to the instrument again.";
    constexpr int kCutRestMs = 2400;
    struct Editor {
        const char* name;
        const char* openedFor;
        int command, read, tran;
        std::function<platform::CDialog*()> latest;
    };
    const Editor editors[] = {
        {"plain distance editor", "RM6100", ID_DISTANCE, CDistance::IDC_READ, CDistance::IDC_TRAN,
         [this] { return view->m_pDistance; }},
        {"packet editor", "SK7710", ID_DISTANCE, CDistanceSK7710::IDC_READ,
         CDistanceSK7710::IDC_TRAN, [this] { return view->m_pDistanceSK7710; }},
        {"zero-drift editor", "RM6100", ID_ZERO_RESPOND, CZeroRespond::IDC_READ,
         CZeroRespond::IDC_TRAN, [this] { return view->m_pZeroRespond; }},
        {"response editor", "RM6100", ID_RESPOND, respondeditor::IDC_READ, respondeditor::IDC_TRAN,
         [this] { return view->m_pRespond; }},
    };
    for (const Editor& ed : editors) {
        SCOPED_TRACE(ed.name);
        theApp.m_Socket.StopComm();
        theApp.CurrentSlot().strModel = ed.openedFor;
        theApp.m_pMainWnd->RouteCommand(ed.command);
        platform::CDialog* editor = ed.latest();
        ASSERT_NE(editor, nullptr);

        sim.Update([](otdrsim::InstrumentState& s) { s.model = "SK7710"; });
        otdrsim::FaultPlan cut;
        cut.code = "0290";
        cut.splitAt = 19;
        // Two seconds after the query's shortened 400 ms (the only wait
        // shortened: the query is to fail): a test held up on a loaded
        // machine still finds the reply cut.
        cut.splitDelayMs = kCutRestMs;
        sim.AddFault(cut);
        ASSERT_TRUE(theApp.m_Socket.ConnectTo("127.0.0.1", std::to_string(sim.Port()),
                                              SOCKET_FAMILY_INET, SOCKET_TYPE_STREAM));
        std::string model = "kept";
        bool answered = false;
        {
            ShortTimeOuts shortWaits;
            EXPECT_EQ(theApp.m_Command.ReadModelName(&model, &answered), 0);
        }
        EXPECT_TRUE(answered);
        // As the connect records it.
        theApp.m_strModel.clear();
        theApp.m_bModelUnknown = true;
        sim.ClearRequests();
        messages.Clear();

        editor->Click(ed.read);
        EXPECT_EQ(Sent(), std::vector<std::string>{});
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{kConnectAgain});
        messages.Clear();
        editor->Click(ed.tran);
        EXPECT_EQ(Sent(), std::vector<std::string>{});
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{kConnectAgain});
        editor->PressCloseBox();
        // The cut reply's rest goes out before the next connect asks again.
        EXPECT_TRUE(LateBytesCame());
    }
    theApp.m_bModelUnknown = false;
}

// The plain distance editor reads the instrument's table as it opens, in
// its own layout: while the connected model is unknown it asks nothing,
// says why, and opens with its default table.
TEST_F(EditorModelTest, WhileTheConnectedModelIsUnknownTheDistanceEditorOpensWithoutAsking) {
    ConnectTo("SK7710", "RM6100");
    // As the connect records a model it could not read.
    theApp.m_strModel.clear();
    theApp.m_bModelUnknown = true;
    sim.ClearRequests();
    messages.Clear();
    const CDistance* earlier = view->m_pDistance;
    theApp.m_pMainWnd->RouteCommand(ID_DISTANCE);
    CDistance* editor = view->m_pDistance;
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor, earlier);
    EXPECT_EQ(Sent(), std::vector<std::string>{});
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{
                  "The instrument's model could not be read. Connect to the instrument again."});
    EXPECT_GT(editor->m_listDistance.GetItemCount(), 0);
    editor->PressCloseBox();
    theApp.m_bModelUnknown = false;
}

TEST_F(EditorModelTest, TheRefusalSaysWhyInEachOfTheProgramsLanguages) {
    theApp.CurrentSlot().strModel = "RM6100";
    theApp.m_pMainWnd->RouteCommand(ID_DISTANCE);
    CDistance* editor = view->m_pDistance;
    ASSERT_NE(editor, nullptr);
    ConnectTo("SK7710", "RM6100");
    const std::pair<int, const char*> texts[] = {
        {1, "已连接的仪器是另一种型号。请关闭此窗口后重新打开。"},
        {2, "Подключён прибор другой модели. Закройте это окно и откройте его снова."},
    };
    for (const auto& [language, text] : texts) {
        theApp.m_nLanguage = language;
        messages.Clear();
        editor->Click(CDistance::IDC_TRAN);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{text});
    }
    theApp.m_nLanguage = 0;
    EXPECT_EQ(Sent(), std::vector<std::string>{});
}

}  // namespace
