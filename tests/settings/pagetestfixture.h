#pragma once
// The SK7710 test page as page 0 of a sheet of the test's own, in a started
// program (temporary program folder, trace window), connected to the
// simulated instrument, with every message box recorded.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "appstate/verdanex.h"
#include "platform/core/profile.h"
#include "platform/shell/winapp.h"
#include "platform/window/propsheet.h"
#include "settings/pagetestsk7710.h"
#include "support/guiscript.h"
#include "support/messagelog.h"
#include "support/simulatorfixture.h"
#include "support/startedprogram.h"
#include "support/tempfolder.h"
#include "traceview/waveview.h"

namespace pt {

using namespace pagetestsk7710;

const std::string kHandshake = "0010HANDshake?";
const std::string kWriteKeyword = "1030CURRent:SAMPling:SPARameter?";
const std::string kReadEcho = "1040CURRent:SAMPling:RPARameter.";

// A 1040 reply: the echo, the payload and, when given, the float's bytes.
inline std::string ReadReply(const std::string& payload, const std::string& floatBytes = {}) {
    return kReadEcho + payload + floatBytes;
}
inline std::string FloatBytes(float f) {
    unsigned char b[4];
    std::memcpy(b, &f, 4);  // the test machine is little-endian, as the wire
    return std::string(reinterpret_cast<const char*>(b), 4);
}

class PageTest : public ConnectedTest {
protected:
    void SetUp() override {
        ResetApp();
        ASSERT_TRUE(StartProgram(gui));
        view = theApp.m_pWaveView;
        ASSERT_NE(view, nullptr);
        theApp.m_nLanguage = 0;
        ConnectedTest::SetUp();
        theApp.m_TraceSlot[0].strModel = "SK7710";
        // The shipped 40KM is no range of this page, which would leave the
        // range unchosen: the tests start from the page's first range.
        SetTest("DISTANCERANGE", "Dead Zone");
        // The shipped file stores no resolution, which would leave that group
        // unchosen too.
        SetTest("RESOLUTION", "Auto");
        messages.Clear();
    }
    void TearDown() override {
        ConnectedTest::TearDown();
        gui.reset();
        ResetApp();
    }

    void SetTest(const char* key, const char* value) {
        ASSERT_TRUE(folder.SetIniValue("TEST", key, value));
    }
    std::string Test(const char* key) const { return folder.IniValue("TEST", key); }
    std::string Limit(const char* key) const { return folder.IniValue("LIMIT", key); }

    // Runs a sheet whose page 0 is the test page; fn acts once it is shown.
    // The sheet ends with endWith unless fn ended it.
    void Run(const std::function<void(CPagetestSK7710&, platform::CPropertySheet&)>& fn,
             int endWith = platform::IDCANCEL) {
        CPagetestSK7710 page;
        platform::CPropertySheet sheet("Setup");
        sheet.AddPage(&page);
        ModalDriver driver;
        driver.Then([&](platform::CDialog&) { fn(page, sheet); }, endWith);
        sheet.DoModal();
    }

    // The user types text into an edit and moves on.
    static void Leave(platform::CWnd& d, int id, const std::string& text) {
        d.SetItemText(id, text);
        d.KillFocus(id);
    }
    static bool Checked(const platform::CWnd& d, int id) {
        return d.GetCheck(id) == platform::BST_CHECKED;
    }

    TempProgramFolder folder;
    MessageLog messages;
    std::unique_ptr<platform::CWinApp> gui;
    CWaveView* view = nullptr;
};

}  // namespace pt
