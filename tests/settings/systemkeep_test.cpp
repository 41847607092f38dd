// [SYSTEM] keeps what the user did not choose. Each family's system page,
// opened over [SYSTEM] as the other family's page left it, then left by OK
// from either tab, a refused OK, a tab switch and Cancel, or Escape: the
// section differs from before only in the value the user chose, a group the
// page hides keeps its stored value, and the instrument gets for a hidden
// group what is stored. The SK7710's next OK then sends the choices its own
// page stored.
#include "settings/setupfixture.h"

using namespace setup;

namespace {

struct SystemStored {
    const char* name;
    const char* language;
    const char* standby;
    const char* style;
    const char* dateFormat;
    // The wire codes of the four values.
    const char* languageCode;
    const char* standbyCode;
    const char* styleCode;
    const char* dateCode;
};
const SystemStored kSystemStored[] = {
    {"Chinese, Dormancy, Indoor1, DD/MM/YY", "CHINESE", "Dormancy", "Indoor1", "DDMMYY", "1", "0",
     "1", "2"},
    {"English, Open, Outdoor, MM/DD/YY", "ENGLISH", "Open", "Outdoor", "MMDDYY", "0", "1", "0",
     "1"},
};

enum class Way { OkSystemTab, OkTestTab, RefusedOk, TabCancel, Escape };
const std::pair<Way, const char*> kWays[] = {
    {Way::OkSystemTab, "OK on the system tab"},
    {Way::OkTestTab, "OK on the test tab"},
    {Way::RefusedOk, "OK refused by the test page"},
    {Way::TabCancel, "tab switch, Cancel"},
    {Way::Escape, "Escape"},
};

class SystemKeepTest : public SetupTest {
protected:
    void StoreSystem(const SystemStored& s) {
        SetIni("SYSTEM", "LANGUAGE", s.language);
        SetIni("SYSTEM", "STANDBY", s.standby);
        SetIni("SYSTEM", "INTERFACESTYLE", s.style);
        SetIni("SYSTEM", "DATEFORMAT", s.dateFormat);
        SetIni("SYSTEM", "AUTOOFF", "NO");
    }
    // The system settings the instrument holds.
    std::string Held() const { return sim.State().systemSettings; }
    // What the instrument holds after a write with the user's clock.
    static std::string Payload(const SystemStored& s, const char* autoOff, const char* standby) {
        return std::string(s.languageCode) + "0" + "08:09:10" + "2024-03-05" + "1e" + autoOff +
               standby + s.styleCode + s.dateCode;
    }
};

TEST_F(SystemKeepTest, EachSystemPageChangesOnlyTheValueTheUserChoseAndSendsWhatIsStored) {
    // A range both families' test pages offer.
    SetIni("TEST", "DISTANCERANGE", "10KM");
    for (const char* model : {"RM6100", "RM5100", "SK7710", "RM5400"}) {
        for (const SystemStored& stored : kSystemStored) {
            for (const auto& wayEntry : kWays) {
                // A copy, not a structured binding: the script below captures it.
                const Way way = wayEntry.first;
                SCOPED_TRACE(std::string(model) + ", " + stored.name + ", " + wayEntry.second);
                ConnectAs(model);
                StoreSystem(stored);
                SetIni("TEST", "PULSEWIDTH", way == Way::RefusedOk ? "7ns" : "100NS");
                const std::string system = Section("SYSTEM");
                const std::string held = Held();
                bool ended = false;
                RunSetup([&](CPropertySheet& sheet) {
                    Cpagesystem& page = SystemPage(sheet);
                    SetClock(page);
                    page.Click(1009);  // the user's choice: power off after 30 s
                    sim.ClearRequests();
                    messages.Clear();
                    switch (way) {
                        case Way::OkSystemTab:
                        case Way::RefusedOk:
                            sheet.Click(platform::IDOK);
                            break;
                        case Way::OkTestTab:
                            sheet.ClickTab(0);
                            sheet.Click(platform::IDOK);
                            break;
                        case Way::TabCancel:
                            sheet.ClickTab(0);
                            sheet.Click(platform::IDCANCEL);
                            break;
                        case Way::Escape:
                            sheet.PressEscape();
                            break;
                    }
                    ended = sheet.IsEnded();
                    if (!ended) sheet.Click(platform::IDCANCEL);
                });
                const bool sends = way == Way::OkSystemTab || way == Way::OkTestTab;
                const bool stores = sends || way == Way::TabCancel;
                EXPECT_EQ(ended, way != Way::RefusedOk);
                if (stores) {
                    // Only the user's choice changed; the keys the page hides
                    // (and the ones it shows unchanged) read as stored.
                    EXPECT_EQ(Ini("SYSTEM", "AUTOOFF"), "30S");
                    EXPECT_EQ(Ini("SYSTEM", "LANGUAGE"), stored.language);
                    EXPECT_EQ(Ini("SYSTEM", "STANDBY"), stored.standby);
                    EXPECT_EQ(Ini("SYSTEM", "INTERFACESTYLE"), stored.style);
                    EXPECT_EQ(Ini("SYSTEM", "DATEFORMAT"), stored.dateFormat);
                    EXPECT_EQ(Ini("SYSTEM", "CONTRAST"), "30%");
                } else {
                    EXPECT_EQ(Section("SYSTEM"), system);
                }
                if (sends) {
                    // The RM5100 has no standby: it keeps its own.
                    const bool older = std::string(model) == "RM5100";
                    EXPECT_EQ(Held(),
                              Payload(stored, "1",
                                      older ? held.substr(23, 1).c_str() : stored.standbyCode));
                } else {
                    EXPECT_EQ(Held(), held);
                    EXPECT_EQ(Codes(), Texts{});
                }

                // The SK7710's next OK sends what [SYSTEM] holds.
                SetIni("TEST", "PULSEWIDTH", "100NS");
                ConnectAs("SK7710");
                RunSetup([&](CPropertySheet& sheet) {
                    SetClock(SystemPage(sheet));
                    sheet.Click(platform::IDOK);
                    EXPECT_TRUE(sheet.IsEnded());
                });
                EXPECT_EQ(Held(), Payload(stored, stores ? "1" : "0", stored.standbyCode));
            }
        }
    }
}

}  // namespace
