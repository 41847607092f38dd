#pragma once
// The automatic calibration dialog run modally against the simulated
// instrument over loopback, in a temporary program folder, with every message
// box recorded. The script acts in the dialog once it has initialised.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "appstate/verdanex.h"
#include "calibration/autoamend.h"
#include "platform/core/profile.h"
#include "support/guiscript.h"
#include "support/messagelog.h"
#include "support/simulatorfixture.h"
#include "support/tempfolder.h"

namespace aat {

using namespace autoamend;

inline const std::string kReadyEcho = "1110CURRent:SAMPling:SOK.";
inline const std::string kPercentEcho = "3081MODIfy:RPARameter:TESTparam.";
inline const std::string kStateEcho = "3061MODIfy:CALIbration:PORTalreflect:RDATa.";

// The five buttons that talk to the instrument.
inline const std::vector<int> kFiveButtons = {IDC_AMEND_START, IDC_AMEND_STOP, IDC_REFLECT_START,
                                              IDC_WRITE_SETUP, IDC_READ_SETUP};

// Runs fn as each message box is shown, while it is open, then lets the
// message recorder answer it.
class WhenShown {
public:
    explicit WhenShown(std::function<void()> fn) : fn_(std::move(fn)) {
        previous_ = platform::SetMessageBoxHandler([this](const platform::MessageBoxCall& call) {
            fn_();
            return previous_ ? previous_(call) : platform::DefaultAnswer(call.type);
        });
    }
    ~WhenShown() { platform::SetMessageBoxHandler(std::move(previous_)); }
    WhenShown(const WhenShown&) = delete;
    WhenShown& operator=(const WhenShown&) = delete;

private:
    std::function<void()> fn_;
    platform::MessageBoxHandler previous_;
};

class AutoAmendTest : public ConnectedTest {
protected:
    void SetUp() override {
        ConnectedTest::SetUp();
        theApp.m_nLanguage = 0;
        theApp.m_bAutoAmendBusy = 0;
    }
    void TearDown() override {
        theApp.m_bAutoAmendBusy = 0;
        ConnectedTest::TearDown();
    }

    // Runs the dialog with script; the dialog's result.
    int Run(const std::function<void(CAutoAmend&)>& script) {
        ModalDriver driver;
        driver.Then([&](platform::CDialog& d) { script(static_cast<CAutoAmend&>(d)); });
        CAutoAmend dlg;
        return dlg.DoModal();
    }

    // The next answers of the readiness query, in order; "fail" gives a
    // reply with a wrong echo.
    void ReadyAnswers(const std::vector<std::string>& answers) {
        for (const std::string& a : answers)
            Script("1110", a == "fail" ? "1110junk" : kReadyEcho + a);
    }

    // Requests received whose keyword starts with code.
    std::vector<std::string> Sent(const std::string& code) const {
        std::vector<std::string> out;
        for (std::string r : sim.Requests()) {
            if (r.compare(0, code.size(), code) != 0) continue;
            // Without the request's terminator.
            while (!r.empty() && (r.back() == '\0' || r.back() == '\r' || r.back() == '\n'))
                r.pop_back();
            out.push_back(r);
        }
        return out;
    }

    std::string Setup(const char* key) const { return folder.IniValue("PORTREFLECTSETUP", key); }
    void StoreSetup(const char* key, const char* value) const {
        ASSERT_TRUE(folder.SetIniValue("PORTREFLECTSETUP", key, value));
    }

    static std::vector<bool> Enabled(const platform::CWnd& d) {
        std::vector<bool> out;
        for (int id : kFiveButtons) out.push_back(d.IsItemEnabled(id));
        return out;
    }
    // Start, Stop, Start, PC->OTDR, OTDR->PC when idle.
    static std::vector<bool> Idle() { return {true, false, true, true, true}; }
    static std::vector<bool> AllDisabled() { return {false, false, false, false, false}; }

    TempProgramFolder folder;
    MessageLog messages;
};

}  // namespace aat
