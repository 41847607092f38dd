// The program download dialog, reached only through command 32779: the
// upgrade handshake and the placeholder buttons.
#include "remote/upgrade.h"

#include "app/mainfrm.h"
#include "terminalfixture.h"

namespace {

using U = CUpgrade;

// Builds on the terminal fixture for its simulator connection, language folder and message log;
// what differs is the dialog that is run.
class UpgradeTest : public TerminalTest {
protected:
    // Counterpart of Run for this dialog. The script works on the local dlg by reference, so it
    // must finish its checks before DoModal returns.
    void RunUpgrade(const std::function<void(CUpgrade&)>& script) {
        CUpgrade dlg;
        ModalDriver driver;
        driver.Then([&](platform::CDialog&) { script(dlg); });
        dlg.DoModal();
    }
};

// The reply has to match to the last character: a trailing line end, extra text or a missing final
// dot all count as failure. The log text and the captions stay the same whichever language file is
// selected.
TEST_F(UpgradeTest, HandshakeResultIsTheSameInEveryLanguage) {
    struct Case {
        std::string reply;
        const char* log;
    };
    const Case cases[] = {
        {"UPGRADE:HANDShake.", "连接成功\r\n"},
        {"UPGRADE:HANDShake.\r\n", "连接失败\r\n"},
        {"UPGRADE:HANDShake.OK", "连接失败\r\n"},
        {"UPGRADE:HANDShake", "连接失败\r\n"},
    };
    const std::pair<const char*, int> languages[] = {
        {"English", 0}, {"Chinese", 1}, {"Russian", 2}};
    for (const auto& [language, index] : languages) {
        UseLanguage(language, index);
        for (const Case& c : cases) {
            // Set before the click, since the simulator answers the handshake from this state.
            sim.Update([&](otdrsim::InstrumentState& s) { s.terminal.upgradeReply = c.reply; });
            // The init capture is needed because C++17 does not let a lambda capture a structured
            // binding by its plain name.
            RunUpgrade([&c, language = language](CUpgrade& dlg) {
                EXPECT_EQ(dlg.GetWindowText(), "Dialog");
                EXPECT_EQ(dlg.ItemText(U::IDC_CONNECT), "Connect");
                EXPECT_EQ(dlg.ItemText(U::IDC_FONT_LIB), "Font Lib File");
                dlg.Click(U::IDC_CONNECT);
                EXPECT_EQ(dlg.ItemText(U::IDC_LOG), c.log) << c.reply << " " << language;
                // The handshake does not move the progress bar, even when it succeeds.
                EXPECT_EQ(dlg.GetProgressPos(U::IDC_PROGRESS), 0);
            });
        }
    }
    // Three languages times four replies give 12 requests, so each click sent exactly one and a
    // failed handshake was not repeated.
    EXPECT_EQ(Sent().size(), 12u);
    for (const std::string& r : Sent()) EXPECT_EQ(r, "UPGRADE:HANDShake?");
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(UpgradeTest, WithoutConnectionConnectFailsAtOnce) {
    // Cuts the connection that SetUp made, before the dialog opens.
    theApp.m_Socket.StopComm();
    // At the real times: "at once" is then seconds below the 2,000 ms that
    // a wait for the handshake would take, even on a loaded machine.
    platform::SetTimeScaleForTests(1.0);
    RunUpgrade([&](CUpgrade& dlg) {
        // Times the click alone; opening the dialog does not count towards the limit.
        const unsigned long took = Elapsed([&] { dlg.Click(U::IDC_CONNECT); });
        EXPECT_EQ(dlg.ItemText(U::IDC_LOG), "连接失败\r\n");
        EXPECT_LT(took, 2000ul);
    });
}

// Two of the five buttons, the DSP and flash ones, show no message, so three texts are expected,
// in click order.
TEST_F(UpgradeTest, PlaceholderButtonsAndTheTimer) {
    RunUpgrade([&](CUpgrade& dlg) {
        EXPECT_EQ(dlg.TimerPeriod(U::kTimer), 500);
        EXPECT_TRUE(dlg.FireTimer(U::kTimer));
        for (int id : {U::IDC_APP_PROGRAM, U::IDC_DSP_PROGRAM, U::IDC_FONT_LIB, U::IDC_WRITE_FLASH,
                       U::IDC_CLEAR})
            dlg.Click(id);
        EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"OnBnClickedButtonAppprogram",
                                                              "OnBnClickedButtonFontlibfile",
                                                              "OnBnClickedButtonClear"}));
        EXPECT_TRUE(dlg.IsItemReadOnly(U::IDC_LOG));
        dlg.PressCloseBox();
        EXPECT_TRUE(dlg.IsEnded());
        // Checked while dlg still exists, so it is closing that stops the timer and not the
        // destruction of the dialog.
        EXPECT_FALSE(dlg.HasTimer(U::kTimer));
    });
    EXPECT_TRUE(sim.Requests().empty());
}

TEST_F(UpgradeTest, CommandOpensItModally) {
    std::unique_ptr<platform::CWinApp> gui;
    ResetApp();
    folder = std::make_unique<LanguageFolder>("Chinese");
    ASSERT_TRUE(StartProgram(gui));
    ModalDriver driver;
    std::string title;
    // The title is copied inside the script, because the dialog passed in is there only while it
    // runs. It reads Dialog although the Chinese file is selected.
    driver.Then([&](platform::CDialog& dlg) { title = dlg.GetWindowText(); });
    theApp.m_pMainWnd->RouteCommand(32779);
    EXPECT_EQ(driver.SeenIds(), std::vector<int>{137});
    EXPECT_EQ(title, "Dialog");
    gui.reset();
}

}  // namespace
