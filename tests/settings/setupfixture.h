#pragma once
// The Setup sheet as the program runs it: a started program (temporary
// program folder, trace window, English texts) connected to a simulated
// plain instrument on 127.0.0.1, the Setup command sent to the trace view by
// its id, every message box recorded and the pickers set by hand.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "appstate/commandids.h"
#include "appstate/verdanex.h"
#include "platform/core/profile.h"
#include "platform/core/text.h"
#include "platform/shell/winapp.h"
#include "platform/widgets/ctl_datetime.h"
#include "platform/window/propsheet.h"
#include "settings/pagesystem.h"
#include "settings/pagetest.h"
#include "support/guiscript.h"
#include "support/messagelog.h"
#include "support/simulatorfixture.h"
#include "support/startedprogram.h"
#include "support/tempfolder.h"
#include "traceview/waveview.h"

namespace setup {

using platform::CPropertySheet;
using Texts = std::vector<std::string>;

const std::string kHandshake = "0010HANDshake?";
const std::string kExit = "0020EXIT?";
const std::string kProbe = "3030MODIfy:RPARameter:ZERO:PACKsum?";
const std::string kWrite = "1030CURRent:SAMPling:SPARameter?";
const std::string kRead = "1040CURRent:SAMPling:RPARameter?";
const std::string kReadEcho = "1040CURRent:SAMPling:RPARameter.";
const std::string kSystemWrite = "0240SYSTem:WPARameter?";
const std::string kSystemReadEcho = "0230SYSTem:RPARameter.";
// The default [TEST] as a plain instrument gets it.
const std::string kDefaultPayload = "114400:3023d0c703e80101f4";

class SetupTest : public ConnectedTest {
protected:
    SetupTest() : ConnectedTest("RM6100") {}

    void SetUp() override {
        ResetApp();
        ASSERT_TRUE(StartProgram(gui));
        view = theApp.m_pWaveView;
        ASSERT_NE(view, nullptr);
        theApp.m_nLanguage = 0;
        ConnectedTest::SetUp();
        SetModel("RM6100");
        // The shipped file stores no resolution, which the SK7710's test page
        // would leave unchosen.
        ASSERT_TRUE(folder.SetIniValue("TEST", "RESOLUTION", "Auto"));
        sim.ClearRequests();
        messages.Clear();
    }
    void TearDown() override {
        ConnectedTest::TearDown();
        gui.reset();
        ResetApp();
    }

    // The model of the open trace.
    static void SetModel(const std::string& model) {
        theApp.m_byCurSlot = 0;
        theApp.m_TraceSlot[0].strModel = model;
    }
    // The simulator becomes a fresh instrument of model, and the program
    // connects to it anew.
    void ConnectAs(const std::string& model) {
        theApp.m_Socket.StopComm();
        sim.Update(
            [&](otdrsim::InstrumentState& s) { s = otdrsim::InstrumentState::ForModel(model); });
        ASSERT_TRUE(ConnectAsTheProgramDoes(sim));
    }

    // Runs the Setup command; script acts once the sheet is shown, then the
    // sheet ends with endWith unless the script ended it.
    void RunSetup(const std::function<void(CPropertySheet&)>& script,
                  int endWith = platform::IDCANCEL) {
        ModalDriver driver;
        driver.Then([&](platform::CDialog& d) { script(dynamic_cast<CPropertySheet&>(d)); },
                    endWith);
        theApp.m_pMainWnd->RouteCommand(ID_SHEET);
        EXPECT_EQ(driver.SeenIds().size(), 1u);
    }

    static Cpagetest& TestPage(CPropertySheet& sheet) {
        return dynamic_cast<Cpagetest&>(*sheet.GetPage(0));
    }
    // Shows the system tab and returns its page.
    static Cpagesystem& SystemPage(CPropertySheet& sheet) {
        sheet.ClickTab(1);
        return dynamic_cast<Cpagesystem&>(*sheet.GetPage(1));
    }

    // The user sets the pickers to 2024-03-05 08:09:10.
    static void SetClock(Cpagesystem& page) {
        platform::SetDateTime(page, Cpagesystem::IDC_DATE, {2024, 3, 5, 0, 0, 0});
        platform::SetDateTime(page, Cpagesystem::IDC_TIME, {2024, 3, 5, 8, 9, 10});
    }

    void SetIni(const char* section, const char* key, const char* value) {
        ASSERT_TRUE(folder.SetIniValue(section, key, value));
    }
    std::string Ini(const char* section, const char* key) const {
        return folder.IniValue(section, key);
    }
    std::string Section(const std::string& name) const {
        const std::string ini = TempProgramFolder::ReadFile(folder.IniPath());
        const size_t at = ini.find("[" + name + "]");
        if (at == std::string::npos) return {};
        const size_t end = ini.find("\r\n[", at + 1);
        return ini.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }

    // The next request whose keyword starts with code (after skip of them)
    // gets a wrong echo, or no answer at all.
    void Spoil(const std::string& code, bool silent = false, int skip = 0) {
        otdrsim::FaultPlan plan;
        plan.code = code;
        plan.skip = skip;
        (silent ? plan.silent : plan.wrongEcho) = true;
        sim.AddFault(plan);
    }
    // The next `times` package-count queries are answered with reply.
    void SetPackSum(const std::string& reply, int times = 1) {
        otdrsim::FaultPlan plan;
        plan.code = kProbe;
        plan.times = times;
        plan.reply = kProbe.substr(0, kProbe.size() - 1) + "." + reply;
        sim.AddFault(plan);
    }

    static bool Checked(const platform::CWnd& d, int id) {
        return d.GetCheck(id) == platform::BST_CHECKED;
    }
    static void Leave(platform::CWnd& d, int id, const std::string& text) {
        d.SetItemText(id, text);
        d.KillFocus(id);
    }

    TempProgramFolder folder;
    MessageLog messages;
    std::unique_ptr<platform::CWinApp> gui;
    CWaveView* view = nullptr;
};

}  // namespace setup
