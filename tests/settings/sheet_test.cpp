// The Setup sheet as the trace view's Setup command runs it: its titles, the
// test page each model gets, Enter and Escape, and what OK sends and
// reports when both pages have been shown.
#include <QDir>
#include <QFile>
#include <QTest>
#include <algorithm>

#include "platform/window/wnd_p.h"
#include "settings/pagetestsk7710.h"
#include "settings/setupfixture.h"

using namespace setup;

namespace {

// Opens the Setup sheet against the simulated instrument, works its tabs, buttons and keys, and
// compares the request codes sent, the messages shown and the ini file with what each case
// expects. The ini values, models and language a case needs are set before RunSetup, whose lambda
// then acts on the open sheet. Recorded requests and messages are cleared just before the step
// under test, so that what opening the sheet or changing tabs produced is not counted.
// OkWithBothTabs does this for the tests that look at OK alone. Looped cases share one fixture, so
// a case that disturbs the connection, the faults or the ini has to undo it, or the next must set
// it anew.
class SheetTest : public SetupTest {
protected:
    // Both tabs shown, the one of page `active` last; then OK. The messages
    // and request codes of the OK alone.
    void OkWithBothTabs(int active, const std::function<void()>& before = {}) {
        RunSetup([&](CPropertySheet& sheet) {
            SetClock(SystemPage(sheet));
            if (active == 0) sheet.ClickTab(0);
            // Runs once both pages have been shown, so a fault or a cut connection set up here
            // meets the writes of OK and not the opening of the sheet.
            if (before) before();
            sim.ClearRequests();
            messages.Clear();
            sheet.Click(platform::IDOK);
            // Expected after a failed write or a cut connection too: such a failure is reported
            // but does not keep the sheet open, so this helper does not fit cases where OK
            // refuses.
            EXPECT_TRUE(sheet.IsEnded());
        });
    }
};

TEST_F(SheetTest, OkSendsTheOtherPageFirstAndReportsEachWriteOnce) {
    struct Case {
        const char* name;
        int active;
        const char* spoil;  // a code answered with a wrong echo; "-" disconnects
        Texts codes;
        Texts texts;
    };
    // The active page writes last: 0240 is the system page's write, 0010 and 1030 are the test
    // page's. With the system tab active one "OK!" covers both successful writes, while a spoiled
    // 0240 adds its failure after the "OK!". With the test tab active each write has its own text,
    // in the order of the codes.
    const Case cases[] = {
        {"system tab", 1, "", {"0010", "1030", "0240"}, {"OK!"}},
        {"test tab", 0, "", {"0240", "0010", "1030"}, {"OK!", "OK!"}},
        {"test write fails",
         0,
         "1030",
         {"0240", "0010", "1030"},
         {"OK!", "Failed to write system parameters!"}},
        {"system write fails",
         1,
         "0240",
         {"0010", "1030", "0240"},
         {"OK!", "Failed to connect to the device"}},
        {"no connection", 1, "-", {}, {"Failed to connect to the device"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts on a new connection, since the case before may have ended with a
        // spoiled echo or with no connection.
        theApp.m_Socket.StopComm();
        ASSERT_TRUE(
            theApp.m_Socket.ConnectTo("127.0.0.1", Port(), SOCKET_FAMILY_INET, SOCKET_TYPE_STREAM));
        OkWithBothTabs(c.active, [&] {
            // "-" has to be tested first, as it is also a non-empty string and would otherwise
            // reach Spoil as a request code. An empty string leaves the exchange undisturbed.
            if (std::string(c.spoil) == "-")
                theApp.m_Socket.StopComm();
            else if (*c.spoil)
                Spoil(c.spoil);
        });
        EXPECT_EQ(Codes(), c.codes);
        EXPECT_EQ(messages.Texts(), c.texts);
        // Without this the wrong echo set for one case would still answer the next.
        sim.ClearFaults();
    }
}

TEST_F(SheetTest, WithoutConnectionTheSheetStillOpens) {
    theApp.m_Socket.StopComm();
    RunSetup([&](CPropertySheet& sheet) {
        SystemPage(sheet);
        EXPECT_EQ(messages.Texts(),
                  (Texts{"Failed to connect to the device", "Failed to connect to the device"}));
        // The two failures above came before OK; clearing them shows that OK adds a single one,
        // though there are two pages to write.
        messages.Clear();
        sheet.Click(platform::IDOK);
        EXPECT_EQ(messages.Texts(), Texts{"Failed to connect to the device"});
    });
}

TEST_F(SheetTest, SK7710PagesReportOneResultEitherWay) {
    ConnectAs("SK7710");
    SetIni("TEST", "DISTANCERANGE", "80KM");  // a range both families offer
    // The SK7710's system page shows these groups: the user's stored choices.
    SetIni("SYSTEM", "INTERFACESTYLE", "Outdoor");
    SetIni("SYSTEM", "DATEFORMAT", "YYMMDD");
    for (int active : {0, 1}) {
        SCOPED_TRACE(active);
        OkWithBothTabs(active);
        // One text from either tab, unlike the "test tab" case of the first test, where OK reports
        // twice. The order of the codes still follows the active tab.
        EXPECT_EQ(messages.Texts(), Texts{"OK!"});
        EXPECT_EQ(Codes(),
                  active ? (Texts{"0010", "1030", "0240"}) : (Texts{"0240", "0010", "1030"}));
    }
}

TEST_F(SheetTest, PressesBeforeOkDoNotSilenceIt) {
    RunSetup([&](CPropertySheet& sheet) {
        Cpagesystem& system = SystemPage(sheet);
        messages.Clear();
        system.Click(Cpagesystem::IDC_WRITE);
        system.Click(Cpagesystem::IDC_WRITE);
        EXPECT_EQ(messages.Texts(), (Texts{"OK!", "OK!"}));
        sheet.ClickTab(0);
        // Drops the texts of the two presses, so the two expected below are OK's own, one for each
        // page's write.
        messages.Clear();
        sheet.Click(platform::IDOK);
        EXPECT_EQ(messages.Texts(), (Texts{"OK!", "OK!"}));
    });
}

// One page's refusal holds back the other page's write too, from either tab,
// and neither section is stored.
TEST_F(SheetTest, ARefusedSystemWriteKeepsTheSheetOpenAndSendsNothing) {
    SetIni("SYSTEM", "CONTRAST", "300%");
    for (int active : {0, 1}) {
        SCOPED_TRACE(active);
        // Taken before the sheet opens and put back after it closes, so that both passes start
        // from the same file, with the contrast that cannot be sent.
        const std::string ini = TempProgramFolder::ReadFile(folder.IniPath());
        RunSetup([&](CPropertySheet& sheet) {
            Cpagesystem& system = SystemPage(sheet);
            SetClock(system);
            system.Click(1009);  // a choice of the user's on each page
            sheet.ClickTab(0);
            TestPage(sheet).Click(Cpagetest::IDC_WAVE_1310);
            if (active == 1) sheet.ClickTab(1);
            // Read after the tabs were changed and the choices made, so the comparison below
            // covers what OK itself stores and nothing written earlier.
            const std::string shown = TempProgramFolder::ReadFile(folder.IniPath());
            sim.ClearRequests();
            messages.Clear();
            sheet.Click(platform::IDOK);
            EXPECT_FALSE(sheet.IsEnded());
            // With the system tab active the test page would send first, so an empty list there
            // means the refusal was found before either page began to write.
            EXPECT_EQ(Codes(), Texts{});
            EXPECT_EQ(
                messages.Texts(),
                Texts{"The value of CONTRAST cannot be sent to the device. Please check it."});
            EXPECT_EQ(TempProgramFolder::ReadFile(folder.IniPath()), shown);
        });
        ASSERT_TRUE(TempProgramFolder::WriteFile(folder.IniPath(), ini));
    }
}

TEST_F(SheetTest, AnIniThatCannotBeWrittenIsReportedOncePerOk) {
    const QString ini = QString::fromStdString(folder.IniPath());
    const std::string failed = "Failed to save the file: " + folder.IniPath();
    // A range both families offer (the shipped 40 km would refuse the
    // SK7710 page's OK before anything is stored), and the groups the
    // SK7710's system page shows.
    SetIni("TEST", "DISTANCERANGE", "10KM");
    SetIni("SYSTEM", "INTERFACESTYLE", "Outdoor");
    SetIni("SYSTEM", "DATEFORMAT", "YYMMDD");
    for (const char* model : {"RM6100", "SK7710"}) {
        for (int active : {0, 1}) {
            SCOPED_TRACE(std::string(model) + " tab " + std::to_string(active));
            ConnectAs(model);
            RunSetup([&](CPropertySheet& sheet) {
                Cpagesystem& system = SystemPage(sheet);
                SetClock(system);
                // Choices of the user's, so that OK has each section to store.
                system.Click(Checked(system, 1009) ? 1010 : 1009);
                if (active == 0) {
                    sheet.ClickTab(0);
                    platform::CPropertyPage& test = *sheet.GetPage(0);
                    // Picks whichever of the two wavelengths is not checked, since clicking the
                    // checked one would change nothing: 1310 when 1550 is checked, otherwise 1550.
                    test.Click(Checked(test, Cpagetest::IDC_WAVE_1550) ? Cpagetest::IDC_WAVE_1310
                                                                       : Cpagetest::IDC_WAVE_1550);
                }
                const std::string bytes = TempProgramFolder::ReadFile(folder.IniPath());
                ASSERT_TRUE(QFile::remove(ini));
                // A directory under the ini's own name makes every attempt to write that file
                // fail, without relying on file permissions.
                ASSERT_TRUE(QDir().mkpath(ini));
                messages.Clear();
                sheet.Click(platform::IDOK);
                const Texts texts = messages.Texts();
                // Counts this text alone, because the write results may stand beside it; the
                // number of all texts is printed if the count is wrong.
                EXPECT_EQ(std::count(texts.begin(), texts.end(), failed), 1) << texts.size();
                // The directory must go before the saved bytes can be written back under the same
                // name, and the next pass needs a readable ini to open its sheet.
                ASSERT_TRUE(QDir(ini).removeRecursively());
                ASSERT_TRUE(TempProgramFolder::WriteFile(folder.IniPath(), bytes));
            });
        }
    }
}

TEST_F(SheetTest, TitlesFollowTheLanguageOfEachRun) {
    struct Case {
        int language;
        Texts titles;  // sheet, test tab, system tab
    };
    const Case cases[] = {
        {0, {"Setup", "Test Setup", "System Setup"}},
        {1, {"设置", "测试设置", "系统设置"}},
        {2, {"установка", "Параметры установки", "Настройки системы"}},
    };
    for (const Case& c : cases) {
        // Set before the sheet is opened; the three runs share one process, so titles kept from an
        // earlier run would fail here.
        theApp.m_nLanguage = c.language;
        RunSetup([&](CPropertySheet& sheet) {
            EXPECT_EQ((Texts{sheet.GetWindowText(), sheet.TabText(0), sheet.TabText(1)}), c.titles);
        });
    }
}

// The connected instrument's model while a connection is open, else the
// current trace's.
TEST_F(SheetTest, TheConnectedModelChoosesTheTestPageElseTheTraces) {
    struct Case {
        const char* connected;  // nullptr: no connection
        const char* trace;
        bool sk;
    };
    // The rows where both models are named disagree on purpose: RM5400 over RM6100 gives the
    // SK7710 page, RM5100 over SK7710 the plain one. "sk7710" in lower case is not matched, and an
    // empty model gets the plain page.
    const Case cases[] = {
        {"SK7710", "", true},        {"RM5400", "RM6100", true}, {"RM5100", "SK7710", false},
        {"RM6100", "RM5400", false}, {nullptr, "SK7710", true},  {nullptr, "RM5400", true},
        {nullptr, "sk7710", false},  {nullptr, "RM6100", false}, {nullptr, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.connected ? c.connected : "no connection") + " / " + c.trace);
        if (c.connected)
            ConnectAs(c.connected);
        else
            theApp.m_Socket.StopComm();
        SetModel(c.trace);
        const bool sk = c.sk;
        RunSetup([sk](CPropertySheet& sheet) {
            EXPECT_EQ(sheet.GetPageCount(), 2);
            // Both casts are checked, so a page that passed as both classes, or as neither, would
            // fail.
            EXPECT_EQ(dynamic_cast<CPagetestSK7710*>(sheet.GetPage(0)) != nullptr, sk);
            EXPECT_EQ(dynamic_cast<Cpagetest*>(sheet.GetPage(0)) != nullptr, !sk);
            EXPECT_NE(dynamic_cast<Cpagesystem*>(sheet.GetPage(1)), nullptr);
        });
    }
}

TEST_F(SheetTest, EnterDoesNothingAndEscapeCancels) {
    RunSetup([&](CPropertySheet& sheet) {
        Cpagesystem& system = SystemPage(sheet);
        sheet.ClickTab(0);
        sim.ClearRequests();
        QWidget* index = platform::ItemWidget(*sheet.GetPage(0), Cpagetest::IDC_REFRACTIVE);
        QWidget* time = platform::ItemWidget(system, Cpagesystem::IDC_TIME);
        ASSERT_TRUE(index && time);
        // Qt tells the main Return key from the keypad's Enter, so each is pressed.
        QTest::keyClick(index, Qt::Key_Return);
        QTest::keyClick(index, Qt::Key_Enter, Qt::KeypadModifier);
        sheet.ClickTab(1);
        QTest::keyClick(time, Qt::Key_Return);
        EXPECT_FALSE(sheet.IsEnded());
        EXPECT_TRUE(sim.Requests().empty());

        QTest::keyClick(time, Qt::Key_Escape);
        EXPECT_TRUE(sheet.IsEnded());
        EXPECT_EQ(sheet.ModalResult(), platform::IDCANCEL);
    });
    // Nothing has been cleared since before the first key press, so this also covers Escape and
    // the closing of the sheet.
    EXPECT_TRUE(sim.Requests().empty());
}

}  // namespace
