// An instrument whose model reply was cut short names no model: the Setup
// sheet neither reads nor writes its test record in either family's layout,
// and the connection dialog offers no network settings, until a connect
// names a model.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "settings/otdripset.h"
#include "settings/setupfixture.h"

using namespace setup;

namespace {

constexpr const char* kConnectAgain =
    "The instrument's model could not be read. Connect to the instrument again.";

class ModelUnknownTest : public SetupTest {
protected:
    // Connects to an SK7710 whose model reply the query's time-out cuts after
    // "SK77", and records the outcome as the connect does.
    void ConnectWithTheModelCut() {
        theApp.m_Socket.StopComm();
        sim.Update(
            [](otdrsim::InstrumentState& s) { s = otdrsim::InstrumentState::ForModel("SK7710"); });
        otdrsim::FaultPlan cut;
        cut.code = "0290";
        cut.splitAt = 19;
        // Two seconds after the query's shortened 400 ms (the only wait
        // shortened: the query is to fail): a test held up on a loaded
        // machine still finds the reply cut.
        cut.splitDelayMs = 2400;
        sim.AddFault(cut);
        ASSERT_TRUE(
            theApp.m_Socket.ConnectTo("127.0.0.1", Port(), SOCKET_FAMILY_INET, SOCKET_TYPE_STREAM));
        std::string model = "kept";
        bool answered = false;
        {
            ShortTimeOuts shortWaits;
            ASSERT_EQ(theApp.m_Command.ReadModelName(&model, &answered), 0);
        }
        ASSERT_TRUE(answered);
        theApp.m_strModel.clear();
        theApp.m_bModelUnknown = true;
        // The rest of the reply comes after the query gave up.
        ASSERT_TRUE(LateBytesCame());
        // A plain trace is open: its model must not stand in for the
        // instrument's.
        SetModel("RM6100");
        sim.ClearRequests();
        messages.Clear();
    }
    void TearDown() override {
        theApp.m_bModelUnknown = false;
        SetupTest::TearDown();
    }
};

TEST_F(ModelUnknownTest, TheSetupSheetNeitherReadsNorWritesTheTestRecord) {
    ConnectWithTheModelCut();
    RunSetup([&](CPropertySheet& sheet) {
        sim.ClearRequests();
        sheet.GetPage(0)->Click(Cpagetest::IDC_READ);
        EXPECT_EQ(Sent(), Texts{});
        sheet.Click(platform::IDOK);
        EXPECT_FALSE(sheet.IsEnded());
        EXPECT_EQ(Sent(), Texts{});
        // An OK from the system tab would write the test record as well.
        sheet.ClickTab(1);
        sim.ClearRequests();
        sheet.Click(platform::IDOK);
        EXPECT_FALSE(sheet.IsEnded());
        EXPECT_EQ(Sent(), Texts{});
    });
    EXPECT_EQ(messages.Texts(), (Texts{kConnectAgain, kConnectAgain, kConnectAgain}));
}

TEST_F(ModelUnknownTest, TheConnectionDialogShowsNoNetworkGroup) {
    for (bool unknown : {true, false}) {
        SCOPED_TRACE(unknown);
        if (unknown) {
            ConnectWithTheModelCut();
        } else {
            theApp.m_Socket.StopComm();
            ASSERT_TRUE(ConnectAsTheProgramDoes(sim));
            theApp.m_bModelUnknown = false;
            EXPECT_EQ(theApp.m_strModel, "SK7710");
        }
        COTDRIPSet dlg;
        ModalDriver driver;
        driver.Then(
            [&](platform::CDialog& d) {
                EXPECT_EQ(d.IsItemVisible(COTDRIPSet::IDC_INSTRUMENT_IP), !unknown);
                EXPECT_EQ(d.IsItemVisible(COTDRIPSet::IDC_READ_IP), !unknown);
            },
            platform::IDCANCEL);
        dlg.DoModal();
    }
}

}  // namespace
