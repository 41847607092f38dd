// The trace window's command 32872 opens the automatic calibration dialog for
// traces of the SK7710 family only.
#include <gtest/gtest.h>

#include <memory>

#include "app/mainfrm.h"
#include "appstate/commandids.h"
#include "appstate/verdanex.h"
#include "calibration/autoamend.h"
#include "support/guiscript.h"
#include "support/messagelog.h"
#include "support/simulatorfixture.h"
#include "support/startedprogram.h"
#include "support/tempfolder.h"

namespace {

// Runs the command in a started program, whose main window gui keeps alive. Model, language and
// socket all live in the global theApp, so it is reset before the start and again after the end;
// otherwise one test's model or language would decide the next test's outcome.
class AutoAmendCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetApp();
        ASSERT_TRUE(StartProgram(gui));
        // Drops whatever the start itself reported, so that the tests compare the command's own
        // messages only.
        messages.Clear();
    }
    void TearDown() override {
        gui.reset();
        ResetApp();
    }

    TempProgramFolder folder;
    MessageLog messages;
    std::unique_ptr<platform::CWinApp> gui;
};

}  // namespace

TEST_F(AutoAmendCommandTest, OpensForTheFamilysModelsOnly) {
    struct Case {
        const char* model;
        int language;
        bool opens;
        const char* message;
    };
    // The model must match exactly: lower case "sk7710" and "SK7710 " with a trailing blank are
    // refused like a foreign model. A refusal shows a text in languages 0 and 1, and no box at all
    // in 2 and 3.
    for (const Case& c : {Case{"SK7710", 0, true, ""}, Case{"RM5400", 1, true, ""},
                          Case{"RM5100", 0, false, "This machine has not the functiomn."},
                          Case{"sk7710", 1, false, "本机无此功能。"}, Case{"", 2, false, ""},
                          Case{"SK7710 ", 3, false, ""}}) {
        SCOPED_TRACE(c.model);
        messages.Clear();
        theApp.CurrentSlot().strModel = c.model;
        theApp.m_nLanguage = c.language;
        ModalDriver driver;
        // The step runs while the dialog is open, the only time its controls can be read. 1050 is
        // the default, as nothing has been stored in the temporary folder.
        if (c.opens)
            driver.Then([](platform::CDialog& d) {
                EXPECT_EQ(d.ItemText(autoamend::IDC_SETUP_PARAM), "1050");
            });
        // A refusal counts as a handled command too, so the result is true in every row; the
        // dialog ids and the messages tell the outcomes apart.
        EXPECT_TRUE(theApp.m_pMainWnd->RouteCommand(ID_AUTO_AMEND));
        EXPECT_EQ(driver.SeenIds(),
                  c.opens ? std::vector<int>{autoamend::IDD} : std::vector<int>{});
        EXPECT_EQ(messages.Texts(),
                  c.message[0] ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
}

TEST_F(AutoAmendCommandTest, TakesItsTextsFromTheLanguageFile) {
    theApp.CurrentSlot().strModel = "SK7710";
    ModalDriver driver;
    driver.Then([](platform::CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Calibration");
        EXPECT_EQ(d.ItemText(autoamend::IDC_AMEND_GROUP), "Test Parameters Calibration");
        EXPECT_EQ(d.ItemText(autoamend::IDC_DEFAULT), "Default Setting");
        EXPECT_EQ(d.ItemText(autoamend::IDC_AMEND_STOP), "Stop");
        // Set empty as it opens, whatever the file says.
        EXPECT_EQ(d.ItemText(autoamend::IDC_AMEND_STATUS), "");
        EXPECT_EQ(d.ItemText(autoamend::IDC_WRITE_SETUP), "PC->OTDR");
    });
    theApp.m_pMainWnd->RouteCommand(ID_AUTO_AMEND);
}

// While connected, the connected instrument's model decides, whatever trace
// is open (none, or another model's); without a connection the trace's.
TEST_F(AutoAmendCommandTest, TheConnectedInstrumentsModelDecidesWhateverTraceIsOpen) {
    struct Case {
        const char* connected;  // nullptr: no connection
        const char* trace;
        bool opens;
    };
    for (const Case& c : {Case{"SK7710", "", true}, Case{"RM5400", "RM6100", true},
                          Case{"RM6100", "SK7710", false}, Case{nullptr, "", false}}) {
        // A std::string must not be built from a null pointer, so the row without a connection is
        // named in words.
        SCOPED_TRACE(std::string(c.connected ? c.connected : "no connection") + " / " + c.trace);
        otdrsim::InstrumentSim sim(
            otdrsim::InstrumentState::ForModel(c.connected ? c.connected : ""));
        ASSERT_TRUE(sim.Start(0));
        // The connected model reaches theApp through this connect; the test itself sets only the
        // trace's model.
        if (c.connected) ASSERT_TRUE(ConnectAsTheProgramDoes(sim));
        theApp.CurrentSlot().strModel = c.trace;
        theApp.m_nLanguage = 0;
        messages.Clear();
        ModalDriver driver;
        // An empty step is enough here, since only the opening of the dialog matters.
        if (c.opens) driver.Then([](platform::CDialog&) {});
        EXPECT_TRUE(theApp.m_pMainWnd->RouteCommand(ID_AUTO_AMEND));
        EXPECT_EQ(driver.SeenIds(),
                  c.opens ? std::vector<int>{autoamend::IDD} : std::vector<int>{});
        EXPECT_EQ(messages.Texts(),
                  c.opens ? std::vector<std::string>{}
                          : std::vector<std::string>{"This machine has not the functiomn."});
        // The last row relies on there being neither a connection nor a connected model, so both
        // are undone after each row.
        theApp.m_Socket.StopComm();
        theApp.m_strModel.clear();
    }
}

// An instrument whose model could not be read may be of either family: the
// command says to connect again, and no dialog opens, whatever trace is open.
TEST_F(AutoAmendCommandTest, AConnectedInstrumentOfUnknownModelIsToldToConnectAgain) {
    otdrsim::InstrumentSim sim(otdrsim::InstrumentState::ForModel("SK7710"));
    ASSERT_TRUE(sim.Start(0));
    // Connects the socket alone; the two fields that record the model are then set by hand below.
    ASSERT_TRUE(theApp.m_Socket.ConnectTo("127.0.0.1", std::to_string(sim.Port()),
                                          SOCKET_FAMILY_INET, SOCKET_TYPE_STREAM));
    // As the connect records a model reply cut short.
    theApp.m_strModel.clear();
    theApp.m_bModelUnknown = true;
    // This trace would open the dialog if there were no connection, so a fallback to the trace's
    // model would show up as a seen dialog.
    theApp.CurrentSlot().strModel = "SK7710";
    theApp.m_nLanguage = 0;
    messages.Clear();
    // Forgets the requests so far, so that the zero count at the end proves that the command does
    // not query the instrument again.
    sim.ClearRequests();
    ModalDriver driver;
    EXPECT_TRUE(theApp.m_pMainWnd->RouteCommand(ID_AUTO_AMEND));
    EXPECT_EQ(driver.SeenIds(), std::vector<int>{});
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{
                  "The instrument's model could not be read. Connect to the instrument again."});
    EXPECT_EQ(sim.RequestCount(), 0u);
    theApp.m_Socket.StopComm();
    theApp.m_bModelUnknown = false;
}
