// The connect command against the simulated instrument on 127.0.0.1: the
// connection dialog answered with the simulator's port, the outcome told in
// the program's language and the connected instrument's model recorded.
#include <gtest/gtest.h>
#include <poll.h>

#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "appstate/commandids.h"
#include "calibration/distance.h"
#include "platform/shell/winapp.h"
#include "platform/window/propsheet.h"
#include "platform/window/wnd_p.h"
#include "settings/otdripset.h"
#include "settings/pagesystem.h"
#include "settings/pagetest.h"
#include "support/guiscript.h"
#include "support/keytyping.h"
#include "support/languagefolder.h"
#include "support/messagelog.h"
#include "support/simulatorfixture.h"
#include "support/startedprogram.h"
#include "traceview/waveview.h"

namespace {

constexpr const char* kConnected = "Succeed to connect OTDR!";
constexpr const char* kNotConnected = "Failed to connect OTDR!";

class ConnectCommandTest : public SimulatorTest {
protected:
    void SetUp() override {
        SimulatorTest::SetUp();
        ResetApp();
        folder = std::make_unique<LanguageFolder>("English");
        ASSERT_TRUE(StartProgram(gui));
        sim.ClearRequests();
    }
    void TearDown() override {
        gui.reset();
        SimulatorTest::TearDown();
        ResetApp();
    }

    // Runs the connect command (from the menu, or the toolbar's button); the
    // dialog is answered with 127.0.0.1 and port, then Connect (or Do not
    // connect).
    void Connect(const std::string& port, bool connect = true, bool toolbar = false,
                 const std::string& address = "127.0.0.1") {
        ModalDriver driver;
        driver.Then([&](platform::CDialog& d) {
            d.SetItemText(COTDRIPSet::IDC_LINK_ADDRESS, address);
            d.SetItemText(COTDRIPSet::IDC_PORT, port);
            d.Click(connect ? COTDRIPSet::IDC_CONNECT : COTDRIPSet::IDC_DO_NOT_CONNECT);
        });
        if (toolbar)
            ASSERT_TRUE(theApp.m_pMainWnd->ClickToolBarButton(ID_LINK));
        else
            theApp.m_pMainWnd->RouteCommand(ID_LINK);
        EXPECT_EQ(driver.SeenIds(), std::vector<int>{COTDRIPSet::IDD});
    }
    // Requests to the simulator that start with code.
    size_t RequestsOf(const std::string& code) const {
        size_t n = 0;
        for (const std::string& r : sim.Requests()) n += r.compare(0, code.size(), code) == 0;
        return n;
    }
    void Silent(const std::string& code) {
        otdrsim::FaultPlan plan;
        plan.code = code;
        plan.silent = true;
        plan.times = -1;
        sim.AddFault(plan);
    }
    void Reply(const std::string& code, const std::string& bytes) {
        otdrsim::FaultPlan plan;
        plan.code = code;
        plan.reply = bytes;
        plan.times = -1;
        sim.AddFault(plan);
    }
    // A loopback port nothing listens on.
    std::string ClosedPort() {
        otdrsim::InstrumentSim other;
        EXPECT_TRUE(other.Start(0));
        const std::string port = std::to_string(other.Port());
        other.Stop();
        return port;
    }

    // Defined with the tests that use it.
    void ExpectNoPlainRecordAfterALatePackageCount(const otdrsim::FaultPlan& latePackSum);

    std::unique_ptr<LanguageFolder> folder;
    std::unique_ptr<platform::CWinApp> gui;
};

TEST_F(ConnectCommandTest, RecordsTheModelTheInstrumentNames) {
    struct Case {
        const char* name;
        const char* modelReply;  // null: no answer to the model query
        const char* packReply;   // null: no answer to the package count either
        const char* model;
    };
    const Case cases[] = {
        {"model answer", "0290RMODelname.SK7710", nullptr, "SK7710"},
        {"empty model", "0290RMODelname.", nullptr, ""},
        {"count 4", nullptr, "3030MODIfy:RPARameter:ZERO:PACKsum.4", "RM6100"},
        {"count 0004", nullptr, "3030MODIfy:RPARameter:ZERO:PACKsum.0004", "RM6100"},
        {"count 1", nullptr, "3030MODIfy:RPARameter:ZERO:PACKsum.1", "RM5100"},
        {"no answer", nullptr, nullptr, "RM5100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.ClearFaults();
        sim.ClearRequests();
        theApp.m_strModel = "before";
        if (c.modelReply)
            Reply("0290", c.modelReply);
        else
            Silent("0290");
        if (c.packReply)
            Reply("3030", c.packReply);
        else
            Silent("3030");
        // The outcome shows before anything is asked of the instrument.
        std::vector<size_t> requestsAtMessage;
        auto previous = platform::SetMessageBoxHandler([&](const platform::MessageBoxCall& call) {
            requestsAtMessage.push_back(sim.RequestCount());
            EXPECT_EQ(call.text, kConnected);
            return platform::IDOK;
        });
        Connect(Port());
        platform::SetMessageBoxHandler(std::move(previous));
        EXPECT_EQ(requestsAtMessage, std::vector<size_t>{0});
        EXPECT_EQ(theApp.m_strModel, c.model);
        EXPECT_EQ(RequestsOf("0290"), 1u);
        EXPECT_EQ(RequestsOf("3030"), c.modelReply ? 0u : 1u);
        EXPECT_TRUE(theApp.m_Socket.IsOpen());
    }
}

// A model reply that names no model the program knows, whether another
// text or one that a pause past its time-out or a close cut short, leaves
// the model unknown: the connect says so after its outcome, asks for no
// package count and keeps the connection (the program does not close it,
// even where the instrument did) until a connect names a model.
TEST_F(ConnectCommandTest, AModelReplyThatNamesNoKnownModelIsSaidAndNamesNone) {
    constexpr const char* kModelUnread =
        "The instrument's model could not be read. Connect again before reading or writing its "
        "settings.";
    struct Case {
        const char* name;
        otdrsim::FaultPlan plan;
    };
    auto plan = [](auto set) {
        otdrsim::FaultPlan p;
        p.code = "0290";
        p.times = -1;
        set(p);
        return p;
    };
    const Case cases[] = {
        {"another text", plan([](auto& p) { p.reply = "0290RMODelname.XK7710"; })},
        {"part of a name", plan([](auto& p) { p.reply = "0290RMODelname.SK77"; })},
        {"rest after the time-out", plan([](auto& p) {
             // "0290RMODelname.SK77", then "10" two and a half seconds past
             // the query's 2 s, where a loaded machine cannot bring it in
             // time.
             p.splitAt = 19;
             p.splitDelayMs = 4500;
         })},
        {"cut by a close", plan([](auto& p) {
             p.splitAt = 18;  // "0290RMODelname.SK7"
             p.closeConnection = true;
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh instrument: one that still waits to send a late rest
        // serves no new connection until then.
        sim.Stop();
        ASSERT_TRUE(sim.Start(0));
        sim.ClearFaults();
        sim.ClearRequests();
        theApp.m_strModel = "before";
        sim.AddFault(c.plan);
        MessageLog messages;
        Connect(Port());
        EXPECT_EQ(messages.Texts(), (std::vector<std::string>{kConnected, kModelUnread}));
        EXPECT_EQ(theApp.m_strModel, "");
        EXPECT_TRUE(theApp.m_bModelUnknown);
        EXPECT_EQ(RequestsOf("0290"), 1u);
        EXPECT_EQ(RequestsOf("3030"), 0u);
        EXPECT_TRUE(theApp.m_Socket.IsOpen());
    }
    // A connect that names a model ends the unknown state.
    sim.ClearFaults();
    MessageLog messages;
    Connect(Port());
    EXPECT_EQ(theApp.m_strModel, "SK7710");
    EXPECT_FALSE(theApp.m_bModelUnknown);
}

// No answer to the model query in its time: the package count would name
// the model. But an instrument whose model reply comes late did answer, and
// one whose package-count reply fails is no instrument of the count's: the
// model is unknown (said after the outcome), not RM5100 or RM6100, and what
// goes by model refuses, the screen capture included.
TEST_F(ConnectCommandTest, ALateModelReplyOrAFailedPackageCountNamesNoModel) {
    constexpr const char* kModelUnread =
        "The instrument's model could not be read. Connect again before reading or writing its "
        "settings.";
    constexpr const char* kConnectAgain =
        "The instrument's model could not be read. Connect to the instrument again.";
    // The late model reply comes just as the package count is asked, that
    // is after the model query gave up its 2 s, however late a loaded
    // machine runs the test, and well inside the package count's 2 s.
    auto plan = [](const char* code, auto set) {
        otdrsim::FaultPlan p;
        p.code = code;
        set(p);
        return p;
    };
    const auto silentModel = plan("0290", [](auto& p) { p.silent = true; });
    struct Case {
        const char* name;
        std::vector<otdrsim::FaultPlan> plans;
    };
    const Case cases[] = {
        {"model reply late", {plan("0290", [](auto& p) { p.untilNextRequest = true; })}},
        {"package count with a letter",
         {silentModel,
          plan("3030", [](auto& p) { p.reply = "3030MODIfy:RPARameter:ZERO:PACKsum.4z"; })}},
        {"package count of another echo",
         {silentModel,
          plan("3030", [](auto& p) { p.reply = "3030MODIFY:RPARameter:ZERO:PACKsum.4"; })}},
        {"package count cut by a close",
         {silentModel, plan("3030",
                            [](auto& p) {
                                p.splitAt = 20;
                                p.closeConnection = true;
                            })}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.ClearFaults();
        sim.ClearRequests();
        theApp.m_strModel = "before";
        for (const otdrsim::FaultPlan& p : c.plans) sim.AddFault(p);
        MessageLog messages;
        Connect(Port());
        EXPECT_EQ(messages.Texts(), (std::vector<std::string>{kConnected, kModelUnread}));
        EXPECT_EQ(theApp.m_strModel, "");
        EXPECT_TRUE(theApp.m_bModelUnknown);
        EXPECT_EQ(RequestsOf("0290"), 1u);
        EXPECT_EQ(RequestsOf("3030"), 1u);

        // The screen capture's dialog goes by model: neither opens.
        messages.Clear();
        sim.ClearRequests();
        ModalDriver none;
        theApp.m_pMainWnd->RouteCommand(ID_SCREEN_PRINTING);
        EXPECT_TRUE(none.SeenIds().empty());
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{kConnectAgain});
        EXPECT_EQ(sim.RequestCount(), 0u);
    }
}

// The model query answered only after its time-out and the package count's
// (4.3 s late), or the package count after its own: the package count named
// the model from no answer, but the instrument has answered since. Those
// bytes, sent unasked, withdraw the name before anything that goes by model
// is sent: neither Setup OK nor an editor opening sends the SK7710 a record
// or a read of the plain layout, and each says the model could not be read.
TEST_F(ConnectCommandTest, BytesSentUnaskedWithdrawAModelNamedFromNoAnswer) {
    constexpr const char* kModelUnread =
        "The instrument's model could not be read. Connect again before reading or writing its "
        "settings.";
    constexpr const char* kConnectAgain =
        "The instrument's model could not be read. Connect to the instrument again.";
    constexpr const char* kExchangeFailed = "Failed to connect to the device";
    // The real time-outs: 2 s for each query.
    platform::SetTimeScaleForTests(1.0);
    auto plan = [](const char* code, auto set) {
        otdrsim::FaultPlan p;
        p.code = code;
        set(p);
        return p;
    };
    const std::vector<otdrsim::FaultPlan> lateModel = {
        plan("0290", [](auto& p) { p.delayMs = 4300; })};
    // The package count's reply 2.5 s past its 2 s: a loaded machine that
    // holds up the program's wait cannot stretch it that far.
    const std::vector<otdrsim::FaultPlan> latePackSum = {
        plan("0290", [](auto& p) { p.silent = true; }),
        plan("3030", [](auto& p) { p.delayMs = 4500; })};
    const auto setupOk = [] {
        ModalDriver sheet;
        sheet.Then([](platform::CDialog& d) { d.Click(platform::IDOK); });
        theApp.m_pMainWnd->RouteCommand(ID_SHEET);
    };
    const auto command = [](int id) { return [id] { theApp.m_pMainWnd->RouteCommand(id); }; };
    struct Case {
        const char* name;
        const std::vector<otdrsim::FaultPlan>& plans;
        std::function<void()> first;
    };
    const Case cases[] = {
        {"model reply late, Setup OK", lateModel, setupOk},
        {"model reply late, response editor", lateModel, command(ID_RESPOND)},
        {"model reply late, distance editor", lateModel, command(ID_DISTANCE)},
        {"package count late, Setup OK", latePackSum, setupOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh instrument: one still holding a late reply serves no new
        // connection until it is sent.
        sim.Stop();
        ASSERT_TRUE(sim.Start(0));
        for (const otdrsim::FaultPlan& p : c.plans) sim.AddFault(p);
        MessageLog messages;
        Connect(Port());
        // No answer in time to either query: the count's fallback names it.
        // (A machine so loaded that the package count went out a few
        // hundred milliseconds late reads the late reply within it, and
        // the connect itself finds the model unknown.)
        const bool named = theApp.m_strModel == "RM5100";
        EXPECT_TRUE(named || theApp.m_bModelUnknown) << theApp.m_strModel;
        const std::vector<std::string> told =
            named ? std::vector<std::string>{kConnected}
                  : std::vector<std::string>{kConnected, kModelUnread};
        EXPECT_EQ(messages.Texts(), told);
        // The late reply has come (where the connect did not take it itself).
        if (named) {
            pollfd waiting{static_cast<int>(theApp.m_Socket.m_hSocket), POLLIN, 0};
            ASSERT_EQ(poll(&waiting, 1, 30000), 1);
        }
        messages.Clear();
        sim.ClearRequests();
        c.first();
        EXPECT_EQ(RequestsOf("1030"), 0u);
        EXPECT_EQ(RequestsOf("1040"), 0u);
        EXPECT_EQ(RequestsOf("3020"), 0u);
        EXPECT_EQ(RequestsOf("3050"), 0u);
        EXPECT_TRUE(theApp.m_bModelUnknown);
        EXPECT_EQ(theApp.m_strModel, "");
        // Told once that the model could not be read. On a loaded machine
        // the late replies may come in pieces, one of them inside the wait
        // of an exchange that goes by no model and runs first (the Setup
        // sheet's package count as it opens): that exchange has no reply of
        // its own and says so too, before or after. Nothing else is told.
        const std::vector<std::string> shown = messages.Texts();
        EXPECT_EQ(std::count(shown.begin(), shown.end(), kConnectAgain), 1);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), kConnectAgain) +
                      std::count(shown.begin(), shown.end(), kExchangeFailed),
                  static_cast<std::ptrdiff_t>(shown.size()));
        EXPECT_LE(shown.size(), 2u);
    }
}

// A model reply that comes so late that it lands in a later exchange's
// wait (the test page's handshake, which it fails) is an answer to the model
// query all the same: the RM5100 named from no answer is withdrawn before
// Setup OK sends the plain record.
TEST_F(ConnectCommandTest, AModelReplyTakenAsAnotherExchangesReplyWithdrawsTheModel) {
    platform::SetTimeScaleForTests(1.0);
    Silent("0290");
    Silent("3030");
    MessageLog messages;
    Connect(Port());
    ASSERT_EQ(theApp.m_strModel, "RM5100");
    // The SK7710's late answer comes while the handshake waits.
    otdrsim::FaultPlan late;
    late.code = "0010";
    late.reply = "0290RMODelname.SK7710";
    sim.AddFault(late);
    sim.ClearRequests();
    messages.Clear();
    ModalDriver sheet;
    sheet.Then([](platform::CDialog& d) {
        auto& sheetWnd = static_cast<platform::CPropertySheet&>(d);
        sheetWnd.GetPage(0)->Click(Cpagetest::IDC_READ);
        d.Click(platform::IDOK);
        if (!sheetWnd.IsEnded()) d.Click(platform::IDCANCEL);
    });
    theApp.m_pMainWnd->RouteCommand(ID_SHEET);
    EXPECT_EQ(RequestsOf("1030"), 0u);
    EXPECT_TRUE(theApp.m_bModelUnknown);
}

// A connect to an SK7710 that drops the model query and answers the package
// count late: the count's fallback names an RM5100, and the late reply comes
// while the user is already at what goes by model (in the first exchange's
// wait, or before it). Whatever the user goes on to do there, no record of
// the plain layout reaches the instrument: the distance editor's Tran, the
// test page's OK after two reads, the Setup sheet's OK, the system page's
// PC-->OTDR after two reads. Each session runs on a fresh connection.
void ConnectCommandTest::ExpectNoPlainRecordAfterALatePackageCount(
    const otdrsim::FaultPlan& latePackSum) {
    platform::SetTimeScaleForTests(1.0);
    // A plain 1030 is a text; the SK7710's goes as a frame of 5,000 bytes.
    const auto plainSamplingWrite = [](const std::string& r) {
        return r.rfind("1030", 0) == 0 && r.size() < 5000;
    };
    const auto code = [](const char* c) {
        return [c](const std::string& r) { return r.rfind(c, 0) == 0; };
    };
    const auto sheet = [](std::function<void(platform::CPropertySheet&)> script) {
        return [script] {
            ModalDriver driver;
            driver.Then([&script](platform::CDialog& d) {
                auto& sheetWnd = static_cast<platform::CPropertySheet&>(d);
                script(sheetWnd);
                if (!sheetWnd.IsEnded()) d.Click(platform::IDCANCEL);
            });
            theApp.m_pMainWnd->RouteCommand(ID_SHEET);
        };
    };
    struct Session {
        const char* name;
        std::function<void()> run;
        std::function<bool(const std::string&)> plainRecord;
    };
    const Session sessions[] = {
        {"distance editor: opening, Read, Tran",
         [] {
             theApp.m_pMainWnd->RouteCommand(ID_DISTANCE);
             CDistance* editor = theApp.m_pWaveView->m_pDistance;
             ASSERT_NE(editor, nullptr);
             editor->Click(CDistance::IDC_READ);
             editor->Click(CDistance::IDC_TRAN);
         },
         code("3051")},
        {"test page: Read, Read, OK", sheet([](platform::CPropertySheet& s) {
             s.GetPage(0)->Click(Cpagetest::IDC_READ);
             s.GetPage(0)->Click(Cpagetest::IDC_READ);
             s.Click(platform::IDOK);
         }),
         plainSamplingWrite},
        {"Setup OK", sheet([](platform::CPropertySheet& s) { s.Click(platform::IDOK); }),
         plainSamplingWrite},
        {"system page: OTDR-->PC, OTDR-->PC, PC-->OTDR", sheet([](platform::CPropertySheet& s) {
             s.ClickTab(1);
             s.GetPage(1)->Click(Cpagesystem::IDC_READ);
             s.GetPage(1)->Click(Cpagesystem::IDC_READ);
             s.GetPage(1)->Click(Cpagesystem::IDC_WRITE);
         }),
         code("0240")},
    };
    for (const Session& session : sessions) {
        SCOPED_TRACE(session.name);
        // A fresh instrument: one still holding a late reply serves no new
        // connection until it is sent.
        sim.Stop();
        ASSERT_TRUE(sim.Start(0));
        otdrsim::FaultPlan silentModel;
        silentModel.code = "0290";
        silentModel.silent = true;
        sim.AddFault(silentModel);
        sim.AddFault(latePackSum);
        MessageLog messages;
        Connect(Port());
        // A machine so loaded that the count's reply came within its wait
        // names no model at all.
        EXPECT_TRUE(theApp.m_strModel == "RM5100" || theApp.m_bModelUnknown) << theApp.m_strModel;
        sim.ClearRequests();
        session.run();
        // The late reply has come in a wait of the session's and withdrew
        // the fallback's name, or does so at the next exchange that goes by
        // model: it came after the session's last check, or still waits.
        if (!theApp.m_bModelUnknown) theApp.WithdrawUnansweredModel();
        if (!theApp.m_bModelUnknown) {
            EXPECT_TRUE(LateBytesCame());
            theApp.WithdrawUnansweredModel();
        }
        EXPECT_TRUE(theApp.m_bModelUnknown);
        EXPECT_EQ(theApp.m_strModel, "");
        for (const std::string& r : sim.Requests())
            EXPECT_FALSE(session.plainRecord(r)) << r.substr(0, r.find('\0'));
    }
}

otdrsim::FaultPlan LatePackageCount(int delayMs) {
    otdrsim::FaultPlan plan;
    plan.code = "3030";
    plan.delayMs = delayMs;
    return plan;
}

TEST_F(ConnectCommandTest, APackageCountJustPastItsTimeOutWritesNoPlainRecord) {
    ExpectNoPlainRecordAfterALatePackageCount(LatePackageCount(2200));
}

TEST_F(ConnectCommandTest, APackageCountFourSecondsLateWritesNoPlainRecord) {
    ExpectNoPlainRecordAfterALatePackageCount(LatePackageCount(4000));
}

TEST_F(ConnectCommandTest, APackageCountSixSecondsLateWritesNoPlainRecord) {
    ExpectNoPlainRecordAfterALatePackageCount(LatePackageCount(6000));
}

// However late it comes, the package count's reply lands in the wait of the
// first exchange after the connect.
TEST_F(ConnectCommandTest, APackageCountAnsweredInTheNextExchangesWaitWritesNoPlainRecord) {
    otdrsim::FaultPlan plan;
    plan.code = "3030";
    plan.untilNextRequest = true;
    ExpectNoPlainRecordAfterALatePackageCount(plan);
}

// An instrument whose model reply came in time keeps its model through
// replies that fail their exchanges: another command's reply in a wait, an
// echo in the other letter case, bytes after a reply. Its Setup sheet then
// reads and writes as ever.
TEST_F(ConnectCommandTest, ReplyFaultsNeverWithdrawAModelItsReplyNamed) {
    platform::SetTimeScaleForTests(1.0);
    MessageLog messages;
    Connect(Port());
    ASSERT_EQ(theApp.m_strModel, "SK7710");
    otdrsim::FaultPlan another;
    another.code = "1040";
    another.reply = "3030MODIfy:RPARameter:ZERO:PACKsum.4";
    sim.AddFault(another);
    otdrsim::FaultPlan otherCase;
    otherCase.code = "1040";
    otherCase.wrongEcho = true;
    sim.AddFault(otherCase);
    otdrsim::FaultPlan trailing;
    trailing.code = "1040";
    trailing.trailing = "0290RMODelname.RM5100";
    sim.AddFault(trailing);
    ModalDriver sheet;
    sheet.Then([](platform::CDialog& d) {
        auto& sheetWnd = static_cast<platform::CPropertySheet&>(d);
        for (int read = 0; read < 4; ++read) sheetWnd.GetPage(0)->Click(Cpagetest::IDC_READ);
        d.Click(platform::IDOK);
        if (!sheetWnd.IsEnded()) d.Click(platform::IDCANCEL);
    });
    sim.ClearRequests();
    theApp.m_pMainWnd->RouteCommand(ID_SHEET);
    EXPECT_EQ(theApp.m_strModel, "SK7710");
    EXPECT_FALSE(theApp.m_bModelUnknown);
    EXPECT_EQ(RequestsOf("1030"), 1u);
}

TEST_F(ConnectCommandTest, ToolbarButtonConnectsAndReplacesTheOpenConnection) {
    MessageLog messages;
    Connect(Port(), true, true);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kConnected});
    EXPECT_EQ(theApp.m_strModel, "SK7710");
    // A second connect closes the first connection before it opens its own:
    // the simulator takes one connection at a time.
    Connect(Port());
    EXPECT_EQ(sim.PeerAddresses().size(), 2u);
    EXPECT_EQ(theApp.m_Command.Handshake(), 1);
}

TEST_F(ConnectCommandTest, CancelKeepsTheConnectionAndFailureClosesIt) {
    MessageLog messages;
    Connect(Port());
    ASSERT_EQ(theApp.m_strModel, "SK7710");
    messages.Clear();

    // Do not connect: nothing shown, the connection answers as before.
    Connect(Port(), false);
    EXPECT_EQ(messages.Count(), 0u);
    sim.ClearRequests();
    EXPECT_EQ(theApp.m_Command.Handshake(), 1);
    EXPECT_EQ(sim.RequestCount(), 1u);

    // A closed port: the failure in each language, the connection closed,
    // and the model it named forgotten.
    const std::string closed = ClosedPort();
    const char* texts[] = {kNotConnected, "连接OTDR失败!", "Не удалось подключиться OTDR!",
                           nullptr};
    for (int lang = 0; lang < 4; ++lang) {
        SCOPED_TRACE(lang);
        messages.Clear();
        theApp.m_nLanguage = lang;
        Connect(closed);
        EXPECT_EQ(messages.Texts(),
                  texts[lang] ? std::vector<std::string>{texts[lang]} : std::vector<std::string>{});
        EXPECT_FALSE(theApp.m_Socket.IsOpen());
        EXPECT_EQ(theApp.m_strModel, "");
    }
    // Opened again over a plain trace, the dialog no longer offers the
    // network settings of the instrument that was connected.
    theApp.m_nLanguage = 0;
    theApp.CurrentSlot().strModel = "RM6100";
    {
        ModalDriver driver;
        driver.Then([](platform::CDialog& d) {
            EXPECT_FALSE(d.IsItemVisible(COTDRIPSet::IDC_SETUP_GROUP));
            EXPECT_FALSE(d.IsItemEnabled(COTDRIPSet::IDC_WRITE_IP));
            d.Click(COTDRIPSet::IDC_DO_NOT_CONNECT);
        });
        theApp.m_pMainWnd->RouteCommand(ID_LINK);
        EXPECT_EQ(driver.SeenIds(), std::vector<int>{COTDRIPSet::IDD});
    }
    sim.ClearRequests();
    const unsigned long start = platform::GetTickCount();
    EXPECT_EQ(theApp.m_Command.Handshake(), 0);
    // Fails at once: seconds inside the handshake's own 5,000 ms time-out.
    EXPECT_LT(platform::GetTickCount() - start, 2500ul);
    EXPECT_EQ(sim.RequestCount(), 0u);
}

TEST_F(ConnectCommandTest, AnAddressWithABlankFieldIsRefusedAndTheOpenConnectionKept) {
    MessageLog messages;
    Connect(Port());
    ASSERT_EQ(sim.PeerAddresses().size(), 1u);
    // Blank fields would read as 0.0.0.0, which this system connects to
    // itself, where the simulator listens. The message says what is wrong,
    // in each language.
    const char* const texts[] = {"The IP address is incomplete.", "IP地址不完整。",
                                 "IP-адрес введён не полностью."};
    int lang = 0;
    for (const char* address : {"", "127..0.1", "127.0.0"}) {
        SCOPED_TRACE(address);
        messages.Clear();
        theApp.m_nLanguage = lang;
        Connect(Port(), true, false, address);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{texts[lang]});
        lang = (lang + 1) % 3;
        EXPECT_EQ(sim.PeerAddresses().size(), 1u) << "no connection attempt";
        EXPECT_EQ(theApp.m_strModel, "SK7710");
        // The connection that was open still answers.
        EXPECT_TRUE(theApp.m_Socket.IsOpen());
        EXPECT_EQ(theApp.m_Command.Handshake(), 1);
        EXPECT_EQ(folder->IniValue("IPPORT", "IP"), "127.0.0.1");
    }
}

TEST_F(ConnectCommandTest, AnAddressTypedAfterEveryWayIntoTheFirstFieldIsStoredAndConnectedTo) {
    // [IPPORT] holds an address whose first field has one, two or three
    // digits; the user reaches that field by the dialog's first focus, a
    // click into it while it has the focus, a click from another control or
    // Tab, and types 127.0.0.1 key by key.
    enum Way { FirstFocus, ClickFocused, Click, Tab };
    MessageLog messages;
    size_t peers = 0;
    for (const char* stored : {"1.2.3.4", "10.2.3.4", "192.168.1.49"}) {
        for (Way way : {FirstFocus, ClickFocused, Click, Tab}) {
            SCOPED_TRACE(std::string(stored) + " way " + std::to_string(way));
            ASSERT_TRUE(folder->SetIniValue("IPPORT", "IP", stored));
            messages.Clear();
            theApp.m_strModel.clear();
            ModalDriver driver;
            driver.Then([&](platform::CDialog& d) {
                QWidget* window = platform::WidgetOf(d);
                ASSERT_TRUE(ActivateForTyping(window));
                QWidget* first = window->focusWidget();
                ASSERT_NE(first, nullptr);
                ASSERT_TRUE(
                    platform::ItemWidget(d, COTDRIPSet::IDC_LINK_ADDRESS)->isAncestorOf(first));
                QWidget* connect = platform::ItemWidget(d, COTDRIPSet::IDC_DO_NOT_CONNECT);
                if (way == Click || way == Tab) connect->setFocus(Qt::TabFocusReason);
                if (way == Tab) {
                    // Back to the link address by Tab: round the dialog
                    // until its first field has the focus.
                    for (int i = 0; i < 40 && window->focusWidget() != first; ++i)
                        QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
                } else if (way != FirstFocus) {
                    QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
                }
                ASSERT_EQ(window->focusWidget(), first);
                d.SetItemText(COTDRIPSet::IDC_PORT, Port());
                TypeKeys(window, "127.0.0.1");
                // Only the loopback address is ever connected to.
                const bool loopback = d.ItemText(COTDRIPSet::IDC_LINK_ADDRESS) == "127.0.0.1";
                EXPECT_EQ(d.ItemText(COTDRIPSet::IDC_LINK_ADDRESS), "127.0.0.1");
                d.Click(loopback ? COTDRIPSet::IDC_CONNECT : COTDRIPSet::IDC_DO_NOT_CONNECT);
            });
            theApp.m_pMainWnd->RouteCommand(ID_LINK);
            EXPECT_EQ(driver.SeenIds(), std::vector<int>{COTDRIPSet::IDD});
            EXPECT_EQ(folder->IniValue("IPPORT", "IP"), "127.0.0.1");
            EXPECT_EQ(messages.Texts(), std::vector<std::string>{kConnected});
            EXPECT_EQ(sim.PeerAddresses().size(), ++peers);
            EXPECT_EQ(theApp.m_strModel, "SK7710");
        }
    }
}

}  // namespace
