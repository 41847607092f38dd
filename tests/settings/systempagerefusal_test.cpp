// The system page's exchanges refuse what they cannot take: while the
// connected instrument's model is unknown its buttons send nothing (the
// payload's last fields go by model), and a reply whose codes, time or
// brightness are none the page can show is a failed read that leaves every
// control as it was; PC-->OTDR then refuses until the user reads again or
// changes a value, so that neither the reply nor the page's clock goes out
// in place of what the instrument holds.
#include <string>

#include "settings/setupfixture.h"

using namespace setup;
using S = Cpagesystem;

namespace {

class SystemPageRefusalTest : public SetupTest {
protected:
    void TearDown() override {
        theApp.m_bModelUnknown = false;
        SetupTest::TearDown();
    }
    // The system write's payload of each 0240 sent.
    Texts SystemWrites() const {
        Texts out;
        for (const std::string& r : Sent())
            if (r.rfind(kSystemWrite, 0) == 0) out.push_back(r.substr(kSystemWrite.size()));
        return out;
    }
};

TEST_F(SystemPageRefusalTest, WhileTheModelIsUnknownNeitherButtonSendsAnything) {
    constexpr const char* kConnectAgain =
        "The instrument's model could not be read. Connect to the instrument again.";
    ConnectAs("SK7710");
    // As the connect records a model it could not read; a plain trace is
    // open, whose model must not stand in for the instrument's.
    theApp.m_strModel.clear();
    theApp.m_bModelUnknown = true;
    SetModel("RM6100");
    RunSetup([&](CPropertySheet& sheet) {
        S& page = SystemPage(sheet);
        sim.ClearRequests();
        messages.Clear();
        page.Click(S::IDC_READ);
        EXPECT_EQ(Sent(), Texts{});
        EXPECT_EQ(messages.Texts(), Texts{kConnectAgain});
        messages.Clear();
        page.Click(S::IDC_WRITE);
        EXPECT_EQ(Sent(), Texts{});
        EXPECT_EQ(messages.Texts(), Texts{kConnectAgain});
    });
}

TEST_F(SystemPageRefusalTest, AReplyWithAValueThePageCannotShowChangesNothingAndIsNotSentBack) {
    // The instrument's own settings: Chinese, kft, 12:34:56, 50 %, 1 min,
    // sleep; each case spoils one field.
    const std::string good = "1112:34:562024-03-0532200";
    struct Case {
        size_t at;
        const char* value;
    };
    const Case cases[] = {
        {0, "2"}, {1, "z"}, {1, "3"}, {5, "60"}, {8, "75"}, {20, "ff"}, {22, "9"}, {23, "z"},
    };
    for (const Case& c : cases) {
        std::string payload = good + "0";
        payload.replace(c.at, std::char_traits<char>::length(c.value), c.value);
        SCOPED_TRACE(payload);
        RunSetup([&](CPropertySheet& sheet) {
            S& page = SystemPage(sheet);
            platform::SetDateTime(page, S::IDC_DATE, {2024, 3, 5, 0, 0, 0});
            platform::SetDateTime(page, S::IDC_TIME, {2024, 3, 5, 8, 9, 10});
            Script("0230", kSystemReadEcho + payload);
            messages.Clear();
            page.Click(S::IDC_READ);
            EXPECT_EQ(messages.Texts(), Texts{"Failed to connect to the device"});
            EXPECT_TRUE(Checked(page, S::IDC_UNIT_KM));
            EXPECT_TRUE(Checked(page, S::IDC_AUTOOFF_NO));
            EXPECT_EQ(page.ItemText(S::IDC_CONTRAST), "30%");
            EXPECT_EQ(page.ItemText(S::IDC_TIME), "08:09:10");

            sim.ClearRequests();
            messages.Clear();
            page.Click(S::IDC_WRITE);
            EXPECT_EQ(Codes(), Texts{});
            EXPECT_EQ(messages.Texts(),
                      Texts{"The last read of the device's settings failed. Read them again "
                            "(OTDR-->PC) or change a value before sending."});
            // Once the user changes a value, what the page shows goes out.
            page.Click(1009);
            page.Click(S::IDC_WRITE);
            ASSERT_EQ(SystemWrites().size(), 1u);
            EXPECT_EQ(SystemWrites()[0].substr(0, 10), "0008:09:10");
            EXPECT_EQ(SystemWrites()[0].substr(20, 3), "1e1");
        });
    }
}

}  // namespace
