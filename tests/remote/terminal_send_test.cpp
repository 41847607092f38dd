// The terminal's Send: the selected entry goes out as the list holds it, the
// answer is shown raw and the seven known echoes are decoded.
#include "platform/window/wnd_p.h"
#include "support/keytyping.h"
#include "terminalfixture.h"

namespace {

using T = CTerminal;

constexpr const char* kUnchanged = "(before)";

TEST_F(TerminalTest, KnownAnswersAreDecodedWhateverTheLanguage) {
    struct Case {
        int entry;
        const char* code;
        std::string answer;
        const char* result;  // the result label afterwards
        bool shown = true;   // the reply box shows the answer
    };
    const Case cases[] = {
        {5, "1230", "1230ASKStart.2", "可以开始测量"},
        {5, "1230", "1230ASKStart.1", "正在测量中"},
        {5, "1230", "1230ASKStart.2\r\n", kUnchanged},
        {5, "1230", "1230ASKStart.3", kUnchanged},
        // An answer without the request's exact echo is not its answer.
        {5, "1230", "1230ASKSTART.2", kUnchanged, false},
        {3, "1210", "1210RDATas.4", "有强光注入,禁止测量"},
        {3, "1210", "1210RDATas.3", "带弱光,虽然不影响测量的进行,但是测量结果会有误"},
        {3, "1210", "1210RDATas.6", kUnchanged},
        {4, "1220", "1220RRESult.0001E848", "1.25000Km"},
        {4, "1220", "1220RRESult.0001e848\r\n", "1.25000Km"},
        // A number field with a letter in it is shown but not read as a
        // number, and announces no download.
        {4, "1220", "1220RRESult.xyz", kUnchanged},
        {4, "1220", "1220RRESult.0001E8z8", kUnchanged},
        {9, "1270", "1270REVEntpackagesum.01z2", kUnchanged},
        {10, "1250", "1250RCURvepackagesum.00040400001x6A0", kUnchanged},
        {13, "0270", "0270RSNVersion.SN1234567890AV1.23H2.0",
         "序列号：SN1234567890A  软版：V1.23  硬版：H2.0"},
        {13, "0270", "0270RSNVersion.SN12", "序列号：SN12  软版：  硬版："},
        // Nor is one shorter than the echo.
        {3, "1210", "1210RDA", kUnchanged, false},
    };
    for (int language : {0, 1, 2}) {
        UseLanguage(language == 0 ? "English" : language == 1 ? "Chinese" : "Russian", language);
        for (const Case& c : cases) {
            Script(c.code, c.answer);
            Run([&](CTerminal& dlg) {
                dlg.SetItemText(T::IDC_RESULT, kUnchanged);
                dlg.SetItemText(T::IDC_REPLY, kUnchanged);
                SendEntry(dlg, c.entry);
                EXPECT_EQ(dlg.ItemText(T::IDC_REPLY), c.shown ? c.answer : kUnchanged) << c.answer;
                EXPECT_EQ(dlg.ItemText(T::IDC_RESULT), c.result) << c.answer << " " << language;
                EXPECT_EQ(dlg.ItemText(T::IDC_ANNOUNCEMENT), "") << c.answer;
            });
        }
    }
    EXPECT_EQ(messages.Count(), 0u);
}

// A reply whose rest comes after its exchange has ended: the rest answers
// no later command, so the box shows it as none's answer and decodes nothing
// of it; the command asked again gets its own answer.
// At the real times, the rest comes seconds after the reply's 200 ms gap and
// seconds before the next command's 5,000 ms time-out: a test thread held up
// on a loaded machine neither reads it with its own reply nor misses it.
TEST_F(TerminalTest, LateRestOfAReplyIsNoOtherCommandsAnswer) {
    platform::SetTimeScaleForTests(1.0);
    otdrsim::FaultPlan late;
    late.code = "1230";
    late.splitAt = 13;  // "1230ASKStart." now, "2" long after the reply's gap
    late.splitDelayMs = 2500;
    sim.AddFault(late);
    sim.Update([](otdrsim::InstrumentState& s) { s.terminal.dataState = "4"; });
    Run([](CTerminal& dlg) {
        dlg.SetItemText(T::IDC_RESULT, kUnchanged);
        SendEntry(dlg, 5);
        EXPECT_EQ(dlg.ItemText(T::IDC_REPLY), "1230ASKStart.");
        EXPECT_EQ(dlg.ItemText(T::IDC_RESULT), kUnchanged);
        // The next command receives the late "2" before its own reply.
        SendEntry(dlg, 3);
        EXPECT_EQ(dlg.ItemText(T::IDC_REPLY), "1230ASKStart.");
        EXPECT_EQ(dlg.ItemText(T::IDC_RESULT), kUnchanged);
        SendEntry(dlg, 3);
        EXPECT_EQ(dlg.ItemText(T::IDC_REPLY), "1210RDATas.4");
        EXPECT_EQ(dlg.ItemText(T::IDC_RESULT), "有强光注入,禁止测量");
    });
    EXPECT_EQ(Sent(), (std::vector<std::string>{"1230ASKStart?", "1210RDATas?", "1210RDATas?"}));
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(TerminalTest, NetworkAnswerFillsTheAddressControls) {
    Script("0250", "0250RIPAddr.010.001.002.003010.001.002.254255.255.000.000");
    Run([](CTerminal& dlg) {
        dlg.SetItemText(T::IDC_RESULT, kUnchanged);
        SendEntry(dlg, 7);
        EXPECT_EQ(dlg.ItemText(T::IDC_IP_ADDRESS), "10.1.2.3");
        EXPECT_EQ(dlg.ItemText(T::IDC_GATEWAY), "10.1.2.254");
        EXPECT_EQ(dlg.ItemText(T::IDC_MASK), "255.255.0.0");
        EXPECT_EQ(dlg.ItemText(T::IDC_RESULT), kUnchanged);
        // Texts the program sets report no change: the list stays as it was.
        EXPECT_EQ(Entry(dlg, 8), "0260WIPAddr?192.168.001.090192.168.001.002255.255.255.000");
        EXPECT_EQ(Selected(dlg), 7);
    });
}

// Only a whole network text fills the address boxes; a cut or spoilt one is
// shown as the reply and leaves every box as it was.
TEST_F(TerminalTest, NetworkAnswerThatIsNoWholeAddressLeavesTheControls) {
    const std::string whole = "010.001.002.003010.001.002.254255.255.000.000";
    const std::string cases[] = {
        whole.substr(0, 40),
        whole.substr(0, 44),
        "010.001.002.0x3010.001.002.254255.255.000.000",
        "010.001.002.003010.001.002.256255.255.000.000",
        whole + "0",
        "",
    };
    for (const std::string& payload : cases) {
        SCOPED_TRACE(payload);
        Script("0250", "0250RIPAddr." + payload);
        Run([&](CTerminal& dlg) {
            const std::string before[] = {dlg.ItemText(T::IDC_IP_ADDRESS),
                                          dlg.ItemText(T::IDC_GATEWAY), dlg.ItemText(T::IDC_MASK)};
            SendEntry(dlg, 7);
            EXPECT_EQ(dlg.ItemText(T::IDC_REPLY), "0250RIPAddr." + payload);
            EXPECT_EQ(dlg.ItemText(T::IDC_IP_ADDRESS), before[0]);
            EXPECT_EQ(dlg.ItemText(T::IDC_GATEWAY), before[1]);
            EXPECT_EQ(dlg.ItemText(T::IDC_MASK), before[2]);
        });
    }
}

TEST_F(TerminalTest, SelectedEntryGoesOutAsTheListHoldsIt) {
    SetTest("WAVELENGTH", "1310");
    Run([&](CTerminal& dlg) {
        dlg.SetItemText(T::IDC_RESULT, kUnchanged);
        SendEntry(dlg, 8);
        // The instrument's confirmation is only shown.
        EXPECT_EQ(dlg.ItemText(T::IDC_REPLY), "0260WIPAddr.");
        EXPECT_EQ(dlg.ItemText(T::IDC_RESULT), kUnchanged);
        EXPECT_EQ(dlg.ItemText(T::IDC_IP_ADDRESS), "192.168.1.90");
        // Text typed into the combo's edit field is never sent.
        dlg.ChooseItem(T::IDC_COMMAND, 1);
        dlg.SetItemText(T::IDC_COMMAND, "0280SHUTdown?");
        dlg.Click(T::IDC_SEND);
    });
    EXPECT_EQ(Sent(),
              (std::vector<std::string>{"0260WIPAddr?192.168.001.090192.168.001.002255.255.255.000",
                                        "0020EXIT?"}));
    EXPECT_EQ(sim.State().network, "192.168.001.090192.168.001.002255.255.255.000");
}

TEST_F(TerminalTest, NoConnectionOrASilentInstrumentChangesNothing) {
    for (bool connected : {false, true}) {
        if (!connected) theApp.m_Socket.StopComm();
        otdrsim::FaultPlan silent;
        silent.code = "1230";
        silent.silent = true;
        sim.AddFault(silent);
        Run([](CTerminal& dlg) {
            dlg.SetItemText(T::IDC_RESULT, kUnchanged);
            dlg.SetItemText(T::IDC_REPLY, kUnchanged);
            SendEntry(dlg, 5);
            EXPECT_EQ(dlg.ItemText(T::IDC_REPLY), kUnchanged);
            EXPECT_EQ(dlg.ItemText(T::IDC_RESULT), kUnchanged);
        });
        sim.ClearFaults();
        if (!connected) {
            ASSERT_TRUE(theApp.m_Socket.ConnectTo("127.0.0.1", Port(), SOCKET_FAMILY_INET,
                                                  SOCKET_TYPE_STREAM));
        }
    }
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(TerminalTest, IndexThatIsNoNumberOrBeyondItsFiveDigitsIsNotSent) {
    SetTest("WAVELENGTH", "1310");
    struct Case {
        const char* index;
        bool sent;
    };
    // Empty or not a number, the index would go out as 00000 or as its
    // leading digits.
    for (const Case& c : {Case{"10.48576", false}, Case{"-0.1", false}, Case{"1e300", false},
                          Case{"", false}, Case{"abc", false}, Case{"1,466", false},
                          Case{"1.466abc", false}, Case{"10.48575", true}}) {
        sim.ClearRequests();
        messages.Clear();
        Run([&](CTerminal& dlg) {
            dlg.SetItemText(T::IDC_REFRACTIVE_INDEX, c.index);
            dlg.KillFocus(T::IDC_REFRACTIVE_INDEX);
            for (int entry : {2, 6}) SendEntry(dlg, entry);
            // The other entries go out as ever.
            SendEntry(dlg, 0);
        });
        std::vector<std::string> expected;
        if (c.sent) {
            expected = {"1200Start?0FFFFF", "1240STARtmanual?01101:05FFFFF"};
        } else {
            ASSERT_EQ(messages.Count(), 2u) << c.index;
            EXPECT_EQ(
                messages.Last(),
                "The value of Refractive Index cannot be sent to the device. Please check it.");
        }
        expected.push_back("0010HANDshake?");
        EXPECT_EQ(Sent(), expected) << c.index;
    }
}

}  // namespace

TEST_F(TerminalTest, AnAddressWithAnEmptyFieldIsNotWrittenToTheInstrument) {
    struct Case {
        int box;
        const char* keys;     // typed into the box as the user types
        const char* refused;  // the box named, or null when the write goes out
        const char* sent;
    };
    // "10." moves on and selects the next field, which Backspace empties.
    for (const Case& c : {Case{T::IDC_IP_ADDRESS, "10.\b", "IP Add", nullptr},
                          Case{T::IDC_GATEWAY, "192.168.1.\b", "IP Gate", nullptr},
                          Case{T::IDC_IP_ADDRESS, "10.1.2.3", nullptr,
                               "0260WIPAddr?010.001.002.003192.168.001.002255.255.255.000"}}) {
        sim.ClearRequests();
        messages.Clear();
        Run([&](CTerminal& dlg) {
            QWidget* window = platform::WidgetOf(dlg);
            ASSERT_TRUE(ActivateForTyping(window));
            platform::ItemWidget(dlg, c.box)->setFocus(Qt::TabFocusReason);
            TypeKeys(window, c.keys);
            SendEntry(dlg, 8);
        });
        if (c.refused) {
            EXPECT_EQ(messages.Texts(),
                      std::vector<std::string>{std::string("The value of ") + c.refused +
                                               " cannot be sent to the device. Please check it."});
            EXPECT_TRUE(Sent().empty()) << c.keys;
        } else {
            EXPECT_EQ(messages.Count(), 0u);
            EXPECT_EQ(Sent(), std::vector<std::string>{c.sent});
        }
    }
}
