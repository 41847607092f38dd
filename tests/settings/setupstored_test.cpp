// What Setup sends is what it stores and what the user saw. A stored
// [SYSTEM] or [TEST] value that the connected page cannot show as one of its
// visible choices checks none and is never sent: OK names the group (a
// hidden one asks for a read) and nothing is stored or sent, until the user
// chooses or reads the instrument, whose values then go back as read. A
// test-page value sent from the System tab's OK is stored.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/recorddata.h"
#include "settings/pagetestsk7710.h"
#include "settings/setupfixture.h"

using namespace setup;
using S = Cpagesystem;

namespace {

// The keys of a section as the settings store writes them: every field of
// the record, in the store's order.
std::vector<std::string> SystemKeys(const std::string& section) {
    std::vector<std::string> keys;
    size_t at = 0;
    while ((at = section.find("\r\n", at)) != std::string::npos) {
        at += 2;
        const size_t eq = section.find('=', at);
        if (eq == std::string::npos) break;
        keys.push_back(section.substr(at, eq - at));
    }
    return keys;
}

// [SYSTEM] as a user's earlier OK left it, valid for every model's page,
// with the wire code of each value.
const std::map<std::string, std::pair<const char*, const char*>> kValid = {
    {"LANGUAGE", {"ENGLISH", "0"}},  {"UNIT", {"Kfeet", "1"}},
    {"CONTRAST", {"50%", "32"}},     {"AUTOOFF", {"1M", "2"}},
    {"STANDBY", {"Dormancy", "0"}},  {"INTERFACESTYLE", {"Outdoor", "0"}},
    {"DATEFORMAT", {"MMDDYY", "1"}},
};

// Values no page can show for a key, besides a missing, empty or garbage
// one: off the page's list, out of range, another spelling.
const std::map<std::string, std::vector<const char*>> kOffList = {
    {"LANGUAGE", {"Chinese", "FRENCH"}},
    {"UNIT", {"km", "Meter"}},
    {"CONTRAST", {"150%", "-10%", "abc"}},
    {"AUTOOFF", {"30s", "20M"}},
    {"STANDBY", {"Sleep"}},
    {"INTERFACESTYLE", {"Indoor2", "Indoor4"}},
    {"DATEFORMAT", {"YYYYMMDD"}},
};

constexpr const char* kMissing = nullptr;

class SetupStoredTest : public SetupTest {
protected:
    void StoreValid() {
        for (const auto& [key, value] : kValid) SetIni("SYSTEM", key.c_str(), value.first);
        // A range and pulse width both families' test pages offer.
        SetIni("TEST", "DISTANCERANGE", "10KM");
        SetIni("TEST", "PULSEWIDTH", "100NS");
    }
    void Store(const std::string& key, const char* value, const char* section = "SYSTEM") {
        if (value) {
            SetIni(section, key.c_str(), value);
            return;
        }
        std::string ini = TempProgramFolder::ReadFile(folder.IniPath());
        const size_t at = ini.find("\r\n" + key + "=", ini.find(std::string("[") + section + "]"));
        if (at == std::string::npos) return;
        ini.erase(at + 2, ini.find("\r\n", at + 2) - at);
        ASSERT_TRUE(TempProgramFolder::WriteFile(folder.IniPath(), ini));
        ASSERT_EQ(Ini(section, key.c_str()), "<none>");
    }
    // The instrument's measurement parameters and system settings.
    std::string Held() const {
        const otdrsim::InstrumentState s = sim.State();
        const otdrsim::SamplingParameters& p = s.sampling;
        return p.mode + p.wavelength + p.pulseWidth + p.distanceRange + p.smoothing + p.acqTime +
               p.refractiveIndex + p.resolution + p.noiseOffset + std::to_string(p.scatterCoeff) +
               "|" + s.systemSettings;
    }
    Texts Writes() const {
        Texts out;
        for (const std::string& r : Sent())
            if (r.rfind(kWrite, 0) == 0) out.push_back(r.substr(kWrite.size()));
        return out;
    }
    Texts SystemWrites() const {
        Texts out;
        for (const std::string& r : Sent())
            if (r.rfind(kSystemWrite, 0) == 0) out.push_back(r.substr(kSystemWrite.size()));
        return out;
    }
    // The payload the instrument gets from the valid [SYSTEM] and the
    // user's clock, with one field replaced.
    static std::string Payload(const std::string& key = {}, const std::string& code = {}) {
        std::string out;
        for (const char* k : {"LANGUAGE", "UNIT", "TIME", "DATE", "CONTRAST", "AUTOOFF", "STANDBY",
                              "INTERFACESTYLE", "DATEFORMAT"}) {
            if (k == key)
                out += code;
            else if (std::string(k) == "TIME")
                out += "08:09:10";
            else if (std::string(k) == "DATE")
                out += "2024-03-05";
            else
                out += kValid.at(k).second;
        }
        return out;
    }
};

enum class Way { OkSystemTab, OkTestTab, Escape, CloseBox };

// Leaves the sheet by way: Escape and the close box at once; for the OK
// ways it returns true and leaves the click to the caller.
bool LeaveUnlessOk(CPropertySheet& sheet, Way way) {
    if (way == Way::Escape) {
        sheet.PressEscape();
        return false;
    }
    if (way == Way::CloseBox) {
        sheet.PressCloseBox();
        return false;
    }
    return true;
}

TEST_F(SetupStoredTest, ASystemValueThePageCannotShowIsNeverSentAndOkNamesItsGroup) {
    // Every [SYSTEM] key of the settings store.
    CRecordData store;
    SystemParamRecord every;
    for (std::string* f :
         {&every.strLanguage, &every.strUnit, &every.strTime, &every.strDate, &every.strContrast,
          &every.strAutoOff, &every.strStandby, &every.strInterfaceStyle, &every.strDateFormat})
        *f = "x";
    ASSERT_TRUE(store.WriteSystem(every));
    const std::vector<std::string> keys = SystemKeys(Section("SYSTEM"));
    ASSERT_EQ(keys.size(), 9u);

    for (const char* model : {"RM6100", "SK7710", "RM5400"}) {
        ConnectAs(model);
        const bool plain = std::string(model) == "RM6100";
        const std::string held = sim.State().systemSettings;
        for (const std::string& key : keys) {
            std::vector<const char*> values{kMissing, "", "#?"};
            if (kOffList.count(key))
                values.insert(values.end(), kOffList.at(key).begin(), kOffList.at(key).end());
            for (const char* value : values) {
                // The page takes no clock from [SYSTEM]: it shows the PC's.
                const bool clock = key == "TIME" || key == "DATE";
                // The plain instruments' page hides the style and date format
                // and sends the layout's defaults for what it cannot take.
                const bool defaulted = plain && (key == "INTERFACESTYLE" || key == "DATEFORMAT");
                // The RM5400's page shows indoor mode 2, the plain one holds
                // it in its hidden group.
                const bool valid = std::string(model) != "SK7710" && key == "INTERFACESTYLE" &&
                                   value && std::string(value) == "Indoor2";
                const bool sends = clock || defaulted || valid;
                std::string expected = Payload();
                if (defaulted) expected = Payload(key, key == "INTERFACESTYLE" ? "1" : "0");
                if (valid) expected = Payload(key, "2");
                // OK on the test tab, Escape and the close box are tried with
                // the key missing; OK on the system tab with every value.
                std::vector<Way> ways{Way::OkSystemTab};
                if (!value) ways.insert(ways.end(), {Way::OkTestTab, Way::Escape, Way::CloseBox});
                for (const Way way : ways) {
                    SCOPED_TRACE(std::string(model) + " " + key + "=" +
                                 (value ? value : "<missing>") + " way " +
                                 std::to_string(static_cast<int>(way)));
                    StoreValid();
                    Store(key, value);
                    const std::string system = Section("SYSTEM");
                    sim.Update([&](otdrsim::InstrumentState& s) { s.systemSettings = held; });
                    RunSetup([&](CPropertySheet& sheet) {
                        S& page = SystemPage(sheet);
                        SetClock(page);
                        if (way == Way::OkTestTab) sheet.ClickTab(0);
                        sim.ClearRequests();
                        messages.Clear();
                        if (LeaveUnlessOk(sheet, way)) {
                            sheet.Click(platform::IDOK);
                            EXPECT_EQ(sheet.IsEnded(), sends);
                            if (!sends) {
                                ASSERT_EQ(messages.Texts().size(), 1u);
                                EXPECT_NE(messages.Texts()[0].find(key), std::string::npos)
                                    << messages.Texts()[0];
                                // The hidden brightness asks for a read.
                                EXPECT_EQ(
                                    messages.Texts()[0].find("OTDR-->PC") != std::string::npos,
                                    key == "CONTRAST" && !plain)
                                    << messages.Texts()[0];
                                EXPECT_EQ(Codes(), Texts{});
                                sheet.Click(platform::IDCANCEL);
                            }
                        }
                        EXPECT_TRUE(sheet.IsEnded());
                    });
                    // Nothing the user did not choose is stored.
                    EXPECT_EQ(Section("SYSTEM"), system);
                    const bool ok = way == Way::OkSystemTab || way == Way::OkTestTab;
                    if (ok && sends)
                        EXPECT_EQ(sim.State().systemSettings, expected);
                    else
                        EXPECT_EQ(sim.State().systemSettings, held);
                }

                // After a read the instrument's values go back as read
                // (tried with the key missing).
                if (value) continue;
                SCOPED_TRACE(std::string(model) + " " + key + "=" + (value ? value : "<missing>") +
                             " read");
                StoreValid();
                Store(key, value);
                // Chinese, miles, 40 %, 10 min, standby open, indoor mode 3
                // (which the SK7710's page hides), DD/MM/YY.
                const std::string read = "1205:06:072031-07-08285132";
                sim.Update([&](otdrsim::InstrumentState& s) { s.systemSettings = read; });
                RunSetup([&](CPropertySheet& sheet) {
                    S& page = SystemPage(sheet);
                    page.Click(S::IDC_READ);
                    sim.ClearRequests();
                    sheet.Click(platform::IDOK);
                    EXPECT_TRUE(sheet.IsEnded());
                });
                EXPECT_EQ(SystemWrites(), Texts{read});
            }
        }
    }
}

TEST_F(SetupStoredTest, AnSk7710IndoorModeTheSystemTabHidesGoesBackOnlyAsRead) {
    ConnectAs("SK7710");
    for (const char* code : {"2", "3"}) {
        SCOPED_TRACE(code);
        StoreValid();
        SetIni("SYSTEM", "INTERFACESTYLE", code[0] == '2' ? "Indoor2" : "Indoor3");
        const std::string system = Section("SYSTEM");
        RunSetup([&](CPropertySheet& sheet) {
            S& page = SystemPage(sheet);
            SetClock(page);
            for (int id = S::IDC_STYLE_OUTDOOR; id <= S::IDC_STYLE_INDOOR3; ++id)
                EXPECT_FALSE(Checked(page, id)) << id;
            sim.ClearRequests();
            messages.Clear();
            sheet.Click(platform::IDOK);
            EXPECT_FALSE(sheet.IsEnded());
            EXPECT_EQ(Codes(), Texts{});
            EXPECT_EQ(messages.Texts(), Texts{"The value of INTERFACESTYLE cannot be sent to the "
                                              "device. Please check it."});
            // The user's choice goes out and is stored.
            page.Click(S::IDC_STYLE_INDOOR1);
            sheet.Click(platform::IDOK);
            EXPECT_TRUE(sheet.IsEnded());
        });
        EXPECT_EQ(sim.State().systemSettings.substr(24, 1), "1");
        EXPECT_EQ(Ini("SYSTEM", "INTERFACESTYLE"), "Indoor1");
        (void)system;
    }
}

TEST_F(SetupStoredTest, TheBrightnessBoxStepsFromNothingStoredToAValueTheUserChose) {
    StoreValid();
    Store("CONTRAST", kMissing);
    RunSetup([&](CPropertySheet& sheet) {
        S& page = SystemPage(sheet);
        SetClock(page);
        EXPECT_EQ(page.ItemText(S::IDC_CONTRAST), "");
        page.PressSpinArrow(S::IDC_CONTRAST_SPIN, true);
        EXPECT_EQ(page.ItemText(S::IDC_CONTRAST), "10%");
        sim.ClearRequests();
        sheet.Click(platform::IDOK);
        EXPECT_TRUE(sheet.IsEnded());
    });
    EXPECT_EQ(SystemWrites(), Texts{Payload("CONTRAST", "0a")});
    EXPECT_EQ(Ini("SYSTEM", "CONTRAST"), "10%");
}

TEST_F(SetupStoredTest, AScatterCoefficientChangedOnTheTestPageIsStoredByTheSystemTabsOk) {
    StoreValid();
    ConnectAs("SK7710");
    SetIni("TEST", "SCATTERCOEFF", "-79");
    RunSetup([&](CPropertySheet& sheet) {
        platform::CPropertyPage& test = *sheet.GetPage(0);
        test.PressSpinArrow(pagetestsk7710::IDC_SCATTER_SPIN, true);
        EXPECT_EQ(test.ItemText(pagetestsk7710::IDC_SCATTER_EDIT), "-78");
        SetClock(SystemPage(sheet));
        messages.Clear();
        sheet.Click(platform::IDOK);
        EXPECT_TRUE(sheet.IsEnded());
    });
    EXPECT_EQ(sim.State().sampling.scatterCoeff, -78.0f);
    EXPECT_EQ(Ini("TEST", "SCATTERCOEFF"), "-78");

    // The next OK with nothing changed sends what the instrument holds.
    RunSetup([&](CPropertySheet& sheet) {
        SetClock(SystemPage(sheet));
        sheet.Click(platform::IDOK);
        EXPECT_TRUE(sheet.IsEnded());
    });
    EXPECT_EQ(sim.State().sampling.scatterCoeff, -78.0f);
}

// [TEST] valid for both families' test pages.
const std::map<std::string, const char*> kValidTest = {
    {"WAVELENGTH", "1550"},
    {"MODE", "MANUAL"},
    {"PULSEWIDTH", "100NS"},
    {"DISTANCERANGE", "10KM"},
    {"ACQTIME", "00:00:30"},
    {"REFRACTIVEINDEX1310", "1.46600"},
    {"REFRACTIVEINDEX1550", "1.46700"},
    {"RESOLUTION", "Auto"},
    {"REALTIME", "ACQTIME"},
    {"SCATTERCOEFF", "-79"},
    {"SMOOTHING", "LOW"},
    {"NOISEOFFSET", "3"},
};

// What a page makes of a [TEST] key: one of its visible choices (a value it
// cannot show checks none, OK names the group), a number its box shows (a
// value outside the page's range is refused by name; nothing stored shows
// the default), a hidden value it sends (one neither read nor validly stored
// is refused by name, asking for a read), or neither (the value changes
// nothing that is sent).
enum class Shows { Choice, Number, Hidden, Nothing };

Shows ShownBy(bool sk, const std::string& key) {
    for (const char* k : {"WAVELENGTH", "PULSEWIDTH", "DISTANCERANGE", "ACQTIME"})
        if (key == k) return Shows::Choice;
    if (sk && (key == "MODE" || key == "RESOLUTION")) return Shows::Choice;
    // The SK7710 page always sends its own smoothing.
    if (key == "NOISEOFFSET" || (!sk && key == "SMOOTHING")) return Shows::Hidden;
    // The stored wavelength is 1550 nm: the other index is not shown.
    if (key == "REFRACTIVEINDEX1550" || (sk && key == "SCATTERCOEFF")) return Shows::Number;
    return Shows::Nothing;
}

// Values that are none of a page's choices, besides a missing, empty or
// garbage one: off the list, the other family's spelling of what this one
// lacks, out of range.
const std::map<std::string, std::vector<const char*>> kOffTestList = {
    {"WAVELENGTH", {"1490", "1625", "1550nm"}},
    {"MODE", {"REALTIME", "MANUAL TEST"}},
    {"PULSEWIDTH", {"7ns", "3 us", "100"}},
    {"DISTANCERANGE", {"7 km", "1000KM", "10"}},
    {"ACQTIME", {"00:00:04", "00:05:01", "00:30:00", "1:2:3"}},
    {"RESOLUTION", {"1m", "HighDynamic"}},
    {"REFRACTIVEINDEX1550", {"2.5", "1.2", "1.5e0"}},
    {"SCATTERCOEFF", {"-40", "-100", "-79.5"}},
    {"SMOOTHING", {"low", "4", "MEDIUM"}},
    {"NOISEOFFSET", {"1.5", "0x10", "501", "-501", "600", "-600", "30000"}},
};

// The instrument's measurement parameters for a read that goes back: in
// every field a test page gives back as read, a value that is none of the
// pages' defaults or first choices nor what kValidTest stores (so a page
// that put its own value in place of the read one is caught), and in the
// fields of the pages' fixed measurement set-up, values other than the
// set-up's.
void HoldUnusual(otdrsim::SamplingParameters& p, float scatter) {
    p.wavelength = "0";  // 1310 nm where 1550 nm is stored
    p.mode = "0";        // the SK7710 page's Auto Test where MANUAL is stored
    p.smoothing = "2";   // MID where LOW is stored
    p.acqTime = "1:15";
    p.refractiveIndex = "23d7c";  // 1.46812
    p.noiseOffset = "0200";       // 12
    p.resolution = "3";           // 32 cm where Auto is stored
    p.scatterCoeff = scatter;
    p.smoothingTimes = "5";
    p.samplingFields = "0400";
    p.dataTypeSelect = "1";
    p.zeroExchMode = "0";
}

// The fields of each page's fixed measurement set-up, which every OK sends
// (the SK7710 page's smoothing, the plain page's Average mode), and the
// values it sends.
std::string SetUpOf(const otdrsim::SamplingParameters& p, bool sk) {
    return (sk ? p.smoothing : p.mode) + "|" + p.smoothingTimes + "|" + p.samplingFields + "|" +
           p.dataTypeSelect + "|" + p.zeroExchMode;
}
std::string FixedSetUp(bool sk) {
    return (sk ? "3" : "1") + std::string("|7|03e8|0|1");
}

// Every other field: what a read gives back as read.
std::string ReadBackOf(otdrsim::SamplingParameters p, bool sk) {
    (sk ? p.smoothing : p.mode).clear();
    p.smoothingTimes = p.samplingFields = p.dataTypeSelect = p.zeroExchMode = "";
    return p.mode + "|" + p.wavelength + "|" + p.pulseWidth + "|" + p.distanceRange + "|" +
           p.smoothing + "|" + p.acqTime + "|" + p.refractiveIndex + "|" + p.noiseOffset + "|" +
           p.resolution + "|" + std::to_string(p.scatterCoeff);
}

// The [TEST] table runs once per model, so that each model's run keeps well
// within the time-out when the machine is loaded.
class SetupStoredTestByModel : public SetupStoredTest,
                               public ::testing::WithParamInterface<const char*> {};

TEST_P(SetupStoredTestByModel, ATestValueThePageCannotShowIsNeverSentAndOkNamesItsGroup) {
    // Every [TEST] key of the settings store.
    CRecordData store;
    TestParamRecord every;
    ASSERT_TRUE(store.WriteTest(every));
    const std::vector<std::string> keys = SystemKeys(Section("TEST"));
    ASSERT_GE(keys.size(), 20u);

    auto storeValidTest = [&] {
        StoreValid();
        for (const auto& [key, value] : kValidTest) SetIni("TEST", key.c_str(), value);
    };

    {
        const char* model = GetParam();
        ConnectAs(model);
        const bool sk = std::string(model) != "RM6100";
        const otdrsim::InstrumentState fresh = sim.State();

        // What the page sends from the valid [TEST].
        storeValidTest();
        RunSetup([&](CPropertySheet& sheet) {
            SetClock(SystemPage(sheet));
            sheet.ClickTab(0);
            sim.ClearRequests();
            sheet.Click(platform::IDOK);
            ASSERT_TRUE(sheet.IsEnded());
        });
        const Texts sent = Writes();
        ASSERT_EQ(sent.size(), 1u);

        for (const std::string& key : keys) {
            const Shows shows = ShownBy(sk, key);
            // A key the page does not show is tried missing and garbage.
            std::vector<const char*> values{kMissing, "#?"};
            if (shows != Shows::Nothing) values.push_back("");
            if (shows != Shows::Nothing && kOffTestList.count(key))
                values.insert(values.end(), kOffTestList.at(key).begin(),
                              kOffTestList.at(key).end());
            for (const char* value : values) {
                // Nothing stored shows the box's default, which OK sends.
                const bool defaulted = shows == Shows::Number && (!value || !*value);
                const bool refused = shows != Shows::Nothing && !defaulted;
                // A hidden value that its box cannot hold (none stored, no
                // whole number, outside -500 to 500 for the noise offset)
                // asks for a read; a shown one is refused as a typed one.
                const std::string message =
                    "The value of " + key + " cannot be sent to the device. " +
                    (shows == Shows::Hidden ? "Read the device's settings first (OTDR-->PC)."
                                            : "Please check it.");
                // With the key missing: OK on the system tab, and for a key
                // the page shows, Escape and the close box too.
                std::vector<Way> ways{Way::OkTestTab};
                if (!value) ways.push_back(Way::OkSystemTab);
                if (!value && shows != Shows::Nothing)
                    ways.insert(ways.end(), {Way::Escape, Way::CloseBox});
                for (const Way way : ways) {
                    SCOPED_TRACE(std::string(model) + " " + key + "=" +
                                 (value ? value : "<missing>") + " way " +
                                 std::to_string(static_cast<int>(way)));
                    storeValidTest();
                    Store(key, value, "TEST");
                    const std::string test = Section("TEST");
                    sim.Update([&](otdrsim::InstrumentState& s) { s = fresh; });
                    const std::string held = Held();
                    RunSetup([&](CPropertySheet& sheet) {
                        SetClock(SystemPage(sheet));
                        if (way != Way::OkSystemTab) sheet.ClickTab(0);
                        sim.ClearRequests();
                        messages.Clear();
                        if (LeaveUnlessOk(sheet, way)) {
                            sheet.Click(platform::IDOK);
                            EXPECT_EQ(sheet.IsEnded(), !refused);
                            if (refused) {
                                EXPECT_EQ(messages.Texts(), Texts{message});
                                EXPECT_EQ(Codes(), Texts{});
                                sheet.Click(platform::IDCANCEL);
                            } else if (!defaulted) {
                                EXPECT_EQ(Writes(), sent);
                            }
                        }
                        EXPECT_TRUE(sheet.IsEnded());
                    });
                    // Nothing the user did not choose is stored.
                    EXPECT_EQ(Section("TEST"), test);
                    if (refused || way == Way::Escape || way == Way::CloseBox)
                        EXPECT_EQ(Held(), held);
                }

                // After a read the instrument's values go back as read, and
                // the page's fixed measurement set-up with them (tried with
                // the key missing, garbage for a hidden one, and every value
                // of the noise offset and the scatter coefficient).
                if (shows == Shows::Nothing) continue;
                if (value && (shows != Shows::Hidden || std::string(value) != "#?") &&
                    key != "NOISEOFFSET" && key != "SCATTERCOEFF")
                    continue;
                // A coefficient with a fraction fails the read: nothing of it
                // is shown or sent, and OK refuses as after any failed read.
                for (const float scatter : {-81.0f, -81.5f}) {
                    const bool whole = scatter == -81.0f;
                    if (!whole && key != "SCATTERCOEFF") continue;
                    SCOPED_TRACE(std::string(model) + " " + key + "=" +
                                 (value ? value : "<missing>") + " read, scatter " +
                                 std::to_string(scatter));
                    storeValidTest();
                    Store(key, value, "TEST");
                    const std::string test = Section("TEST");
                    sim.Update([&](otdrsim::InstrumentState& s) {
                        s = fresh;
                        HoldUnusual(s.sampling, scatter);
                    });
                    const otdrsim::SamplingParameters held = sim.State().sampling;
                    RunSetup([&](CPropertySheet& sheet) {
                        SetClock(SystemPage(sheet));
                        sheet.ClickTab(0);
                        platform::CPropertyPage& page = *sheet.GetPage(0);
                        const std::string shown =
                            sk ? page.ItemText(pagetestsk7710::IDC_SCATTER_EDIT) : "";
                        messages.Clear();
                        page.Click(Cpagetest::IDC_READ);
                        EXPECT_EQ(messages.Texts(),
                                  Texts{whole ? "OK!" : "Failed to read system parameters!"});
                        sim.ClearRequests();
                        messages.Clear();
                        sheet.Click(platform::IDOK);
                        EXPECT_EQ(sheet.IsEnded(), whole)
                            << (messages.Texts().empty() ? "" : messages.Texts()[0]);
                        if (whole) return;
                        EXPECT_EQ(page.ItemText(pagetestsk7710::IDC_SCATTER_EDIT), shown);
                        EXPECT_EQ(messages.Texts(),
                                  Texts{"The last read of the device's settings failed. Read "
                                        "them again (OTDR-->PC) or change a value before "
                                        "sending."});
                        EXPECT_EQ(Codes(), Texts{});
                        sheet.Click(platform::IDCANCEL);
                    });
                    const otdrsim::SamplingParameters now = sim.State().sampling;
                    if (!whole) {
                        EXPECT_EQ(ReadBackOf(now, sk) + SetUpOf(now, sk),
                                  ReadBackOf(held, sk) + SetUpOf(held, sk));
                        EXPECT_EQ(Section("TEST"), test);
                        continue;
                    }
                    EXPECT_EQ(Writes().size(), 1u);
                    EXPECT_EQ(ReadBackOf(now, sk), ReadBackOf(held, sk));
                    EXPECT_EQ(SetUpOf(now, sk), FixedSetUp(sk));
                }
            }
        }
    }
}

// The RM5400 shares the SK7710's page.
INSTANTIATE_TEST_SUITE_P(Models, SetupStoredTestByModel,
                         ::testing::Values("RM6100", "SK7710", "RM5400"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// Both test pages show 1310 and 1550 nm only (the SK7710 page's 1490 nm
// button stays hidden).
TEST_F(SetupStoredTest, AStoredWavelengthNoTestPageShowsChecksNoneUntilChosenOrRead) {
    StoreValid();
    for (const char* model : {"SK7710", "RM6100"}) {
        ConnectAs(model);
        for (const char* value : {"1490", "1625", "", "#?"}) {
            SCOPED_TRACE(std::string(model) + " " + value);
            const std::string held = Held();
            SetIni("TEST", "WAVELENGTH", value);
            const std::string test = Section("TEST");
            for (int tab : {0, 1}) {
                RunSetup([&](CPropertySheet& sheet) {
                    if (tab == 1) SetClock(SystemPage(sheet));
                    sheet.ClickTab(0);
                    platform::CPropertyPage& page = *sheet.GetPage(0);
                    for (const int id :
                         {int{pagetestsk7710::IDC_WAVE_1310}, int{pagetestsk7710::IDC_WAVE_1550},
                          int{pagetestsk7710::IDC_WAVE_1490}})
                        EXPECT_FALSE(Checked(page, id)) << id;
                    sheet.ClickTab(tab);
                    sim.ClearRequests();
                    messages.Clear();
                    sheet.Click(platform::IDOK);
                    EXPECT_FALSE(sheet.IsEnded());
                    EXPECT_EQ(Codes(), Texts{});
                    EXPECT_EQ(messages.Texts(),
                              Texts{"The value of WAVELENGTH cannot be sent to the "
                                    "device. Please check it."});
                });
                EXPECT_EQ(Section("TEST"), test);
                EXPECT_EQ(Held(), held);
            }
            // The user's choice goes out.
            RunSetup([&](CPropertySheet& sheet) {
                sheet.GetPage(0)->Click(Cpagetest::IDC_WAVE_1550);
                sheet.Click(platform::IDOK);
                EXPECT_TRUE(sheet.IsEnded());
            });
            EXPECT_EQ(sim.State().sampling.wavelength, "1");
            EXPECT_EQ(Ini("TEST", "WAVELENGTH"), "1550");
            sim.Update([&](otdrsim::InstrumentState& s) { s.sampling.wavelength = "0"; });
        }
    }
    // The SK7710's 1490 nm, read, goes back as read.
    ConnectAs("SK7710");
    SetIni("TEST", "WAVELENGTH", "#?");
    sim.Update([](otdrsim::InstrumentState& s) { s.sampling.wavelength = "2"; });
    const std::string held = Held();
    RunSetup([&](CPropertySheet& sheet) {
        sheet.GetPage(0)->Click(pagetestsk7710::IDC_READ);
        EXPECT_TRUE(Checked(*sheet.GetPage(0), pagetestsk7710::IDC_WAVE_1490));
        sim.ClearRequests();
        sheet.Click(platform::IDOK);
        EXPECT_TRUE(sheet.IsEnded());
    });
    EXPECT_EQ(Codes(), (Texts{"0010", "1030"}));
    EXPECT_EQ(Held(), held);
}

}  // namespace
