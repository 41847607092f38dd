// A model named from the package count (the instrument left the model query
// unanswered) is withdrawn once the instrument sends bytes unasked. When
// those come in the wait of the system record's write of a Test-tab OK, the
// plain test page's record, whose layout goes by model, is not written after
// it: the user is told to connect again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "settings/otdripset.h"
#include "settings/setupfixture.h"

using namespace setup;

namespace {

constexpr const char* kConnectAgain =
    "The instrument's model could not be read. Connect to the instrument again.";

class OkAfterWithdrawal : public SetupTest {
protected:
    // Tool > Connect to an RM6100 that leaves the model query unanswered:
    // its package count (4) names its model.
    void ConnectNamedByThePackageCount() {
        theApp.m_Socket.StopComm();
        sim.Update([](otdrsim::InstrumentState& s) {
            s = otdrsim::InstrumentState::ForModel("RM6100");
            s.storage.zeroPackets = 4;
        });
        otdrsim::FaultPlan silentModel;
        silentModel.code = "0290";
        silentModel.silent = true;
        sim.AddFault(silentModel);
        ModalDriver driver;
        driver.Then([&](platform::CDialog& d) {
            d.SetItemText(COTDRIPSet::IDC_LINK_ADDRESS, "127.0.0.1");
            d.SetItemText(COTDRIPSet::IDC_PORT, Port());
            d.Click(COTDRIPSet::IDC_CONNECT);
        });
        theApp.m_pMainWnd->RouteCommand(ID_LINK);
        ASSERT_EQ(theApp.m_strModel, "RM6100");
        ASSERT_TRUE(theApp.m_bModelByFallback);
        sim.ClearRequests();
        messages.Clear();
    }
};

TEST_F(OkAfterWithdrawal, TheTestRecordIsNotWrittenAfterTheSystemRecordsWaitWithdrewTheModel) {
    ConnectNamedByThePackageCount();
    RunSetup([&](CPropertySheet& sheet) {
        // The system page is there to write its record on this OK.
        SystemPage(sheet);
        sheet.ClickTab(0);
        // The model reply, come at last behind the system record's reply.
        otdrsim::FaultPlan late;
        late.code = "0240";
        late.trailing = "0290RMODelname.RM6100";
        sim.AddFault(late);
        sim.ClearRequests();
        messages.Clear();
        sheet.Click(platform::IDOK);
    });
    const Texts sent = Sent();
    // The system record went, and no test record in this OK.
    ASSERT_TRUE(std::any_of(sent.begin(), sent.end(),
                            [](const std::string& r) { return r.rfind(kSystemWrite, 0) == 0; }));
    for (const std::string& r : sent) EXPECT_NE(r.rfind("1030", 0), 0u) << r.substr(0, 40);
    EXPECT_TRUE(theApp.m_bModelUnknown);
    EXPECT_EQ(theApp.m_strModel, "");
    // Whatever else the OK said, it told the user to connect again.
    const Texts shown = messages.Texts();
    std::string said;
    for (const std::string& text : shown) said += "\n" + text;
    EXPECT_NE(std::find(shown.begin(), shown.end(), kConnectAgain), shown.end()) << said;
}

}  // namespace
