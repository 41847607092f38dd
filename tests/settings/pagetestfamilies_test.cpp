// Both families' test pages keep their choices under the same [TEST] keys,
// each in its own spelling. Each page, opened by the Setup command for the
// connected instrument, shows the pulse width, range and acquisition time the
// other page (or the shipped configuration) stored, and OK sends them; a
// stored value the page does not offer leaves its group unchosen, OK names
// the group and sends nothing, and [TEST] keeps the value.
#include "settings/pagetestsk7710.h"
#include "settings/setupfixture.h"

using namespace setup;

namespace {

struct Stored {
    const char* pulse;
    const char* range;
    const char* acq;
    const char* realTime;  // nullptr: no REALTIME key
};

// What the page shows: the checked pulse and range buttons (0: none), the
// acquisition-time edit ("": none) and, on the SK7710 page, the checked
// mode button (0: neither).
struct Shown {
    int pulse;
    int range;
    const char* acq;
    int time = 0;
};

// What OK does: the write's pulse, range and acquisition-time fields, or the
// refusal naming the [TEST] key of a group, in the program's language.
struct Ok {
    const char* sent;
    const char* refused = nullptr;
    int language = 0;
};

struct Case {
    const char* name;
    const char* model;  // the connected instrument, whose page Setup shows
    Stored stored;
    Shown shown;
    Ok ok;
};

constexpr int kRealTime = pagetestsk7710::IDC_REAL_TIME;
constexpr int kTimed = pagetestsk7710::IDC_ACQ_TIME;

const Case kCases[] = {
    // The plain page over the SK7710 page's values.
    {"plain over 50ns",
     "RM6100",
     {"50ns", "80 km", "00:01:40", "ACQTIME"},
     {1047, 1063, "01:40"},
     {"3|5|1:40"}},
    {"plain over Dead Zone",
     "RM6100",
     {"20ns", "Dead Zone", "00:00:30", "ACQTIME"},
     {1046, 1069, "00:30"},
     {"2|8|0:30"}},
    {"plain over 300 m",
     "RM6100",
     {"10us", "300 m", "00:05:00", "ACQTIME"},
     {1054, 1070, "05:00"},
     {"A|9|5:00"}},
    {"plain, case and blanks",
     "RM6100",
     {" 1 Us", "160km", "00:02:00", nullptr},
     {1051, 1064, "02:00"},
     {"7|6|2:00"}},
    {"plain, shipped",
     "RM6100",
     {"100NS", "40KM", "00:00:30", nullptr},
     {1048, 1062, "00:30"},
     {"4|4|0:30"}},
    {"plain over real time",
     "RM6100",
     {"5ns", "300 m", "00:00:00", "REALTIME"},
     {1044, 1070, ""},
     {nullptr, "ACQTIME"}},
    {"plain over 3 km",
     "RM6100",
     {"5ns", "3 km", "00:00:30", "ACQTIME"},
     {1044, 0, "00:30"},
     {nullptr, "DISTANCERANGE", 1}},
    {"plain over 6:00",
     "RM6100",
     {"5NS", "2KM", "00:06:00", nullptr},
     {1044, 1058, ""},
     {nullptr, "ACQTIME"}},
    {"plain over 7ns",
     "RM6100",
     {"7ns", "2KM", "00:00:30", nullptr},
     {0, 1058, "00:30"},
     {nullptr, "PULSEWIDTH", 2}},
    // The SK7710 page over the plain page's values.
    {"SK7710 over 50NS",
     "SK7710",
     {"50NS", "80KM", "00:01:40", "REALTIME"},
     {1348, 1366, "01:40", kTimed},
     {"05|0F|1:40"}},
    {"SK7710 over blind",
     "SK7710",
     {"5NS", "blind", "00:03:00", nullptr},
     {1345, 1358, "03:00", kTimed},
     {"01|00|3:00"}},
    {"SK7710 over 300m",
     "SK7710",
     {"20US", "300m", "00:00:05", "REALTIME"},
     {1356, 1360, "00:05", kTimed},
     {"10|03|0:05"}},
    {"SK7710 over its own real time",
     "SK7710",
     {"1us", "10 km", "00:00:00", "REALTIME"},
     {1352, 1363, "00:30", kRealTime},
     {"0A|09|0:00"}},
    {"SK7710, shipped",
     "SK7710",
     {"100NS", "40KM", "00:00:30", nullptr},
     {1349, 0, "00:30", kTimed},
     {nullptr, "DISTANCERANGE"}},
    {"SK7710 over 5:00",
     "SK7710",
     {"10US", "160KM", "00:05:00", nullptr},
     {1355, 1367, "", 0},
     {nullptr, "ACQTIME", 2}},
    {"SK7710 over 3us",
     "SK7710",
     {"3us", "80KM", "00:00:30", nullptr},
     {0, 1366, "00:30", kTimed},
     {nullptr, "PULSEWIDTH", 1}},
};

const char* const kKeys[] = {"PULSEWIDTH", "DISTANCERANGE", "ACQTIME"};

class FamiliesTest : public SetupTest {
protected:
    void Store(const Stored& s) {
        SetIni("TEST", "PULSEWIDTH", s.pulse);
        SetIni("TEST", "DISTANCERANGE", s.range);
        SetIni("TEST", "ACQTIME", s.acq);
        ASSERT_TRUE(platform::WritePrivateProfileString("TEST", "REALTIME", s.realTime,
                                                        folder.IniPath().c_str()));
    }
    std::vector<std::string> StoredKeys() const {
        std::vector<std::string> out;
        for (const char* key : kKeys) out.push_back(Ini("TEST", key));
        return out;
    }
    // The pulse, range and acquisition-time fields of the one write sent.
    std::string SentFields(bool sk) const {
        std::vector<std::string> writes;
        for (const std::string& r : Sent())
            if (r.rfind(kWrite, 0) == 0) writes.push_back(r.substr(kWrite.size()));
        if (writes.size() != 1) return "writes: " + std::to_string(writes.size());
        const std::string& w = writes[0];
        return sk ? w.substr(2, 2) + "|" + w.substr(4, 2) + "|" + w.substr(7, 4)
                  : w.substr(2, 1) + "|" + w.substr(3, 1) + "|" + w.substr(5, 4);
    }
    static std::string Refusal(const char* key, int language) {
        const char* format[] = {"The value of %s cannot be sent to the device. Please check it.",
                                "%s 的值不能发送到设备，请检查。",
                                "Значение %s нельзя отправить на устройство. Проверьте его."};
        return platform::Format(format[language], key);
    }
    static bool SkPage(CPropertySheet& sheet) {
        return dynamic_cast<CPagetestSK7710*>(sheet.GetPage(0)) != nullptr;
    }
};

TEST_F(FamiliesTest, EachPageShowsAndSendsTheOtherFamilysValuesOrNamesWhatItDoesNotOffer) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ConnectAs(c.model);
        const bool sk = std::string(c.model) == "SK7710";
        Store(c.stored);
        const std::vector<std::string> stored = StoredKeys();
        const std::string section = Section("TEST");
        theApp.m_nLanguage = c.ok.language;

        // Shown; a tab switch, then Cancel, keeps [TEST] and sends nothing.
        RunSetup([&](CPropertySheet& sheet) {
            platform::CPropertyPage& page = *sheet.GetPage(0);
            ASSERT_EQ(SkPage(sheet), sk);
            const int pulseFirst =
                sk ? pagetestsk7710::IDC_PULSE_FIRST : Cpagetest::IDC_PULSE_FIRST;
            const int pulseLast = sk ? pagetestsk7710::IDC_PULSE_LAST : Cpagetest::IDC_PULSE_LAST;
            EXPECT_EQ(page.GetCheckedRadioButton(pulseFirst, pulseLast), c.shown.pulse);
            const int rangeFirst = sk ? pagetestsk7710::IDC_RANGE_FIRST : 1058;
            const int rangeLast = sk ? pagetestsk7710::IDC_RANGE_LAST : 1070;
            EXPECT_EQ(page.GetCheckedRadioButton(rangeFirst, rangeLast), c.shown.range);
            EXPECT_EQ(page.ItemText(Cpagetest::IDC_ACQ_EDIT), c.shown.acq);
            if (sk) EXPECT_EQ(page.GetCheckedRadioButton(kRealTime, kTimed), c.shown.time);
            sim.ClearRequests();
            sheet.ClickTab(1);
        });
        EXPECT_EQ(Section("TEST"), section);
        for (const std::string& r : Sent()) EXPECT_NE(r.rfind(kWrite, 0), 0u) << r;

        // OK without a Read.
        messages.Clear();
        RunSetup([&](CPropertySheet& sheet) {
            sim.ClearRequests();
            sheet.Click(platform::IDOK);
            EXPECT_EQ(sheet.IsEnded(), c.ok.refused == nullptr);
            if (c.ok.refused) EXPECT_EQ(Sent(), Texts{});
        });
        if (c.ok.refused) {
            EXPECT_EQ(messages.Texts(), Texts{Refusal(c.ok.refused, c.ok.language)});
            EXPECT_EQ(StoredKeys(), stored);
        } else {
            EXPECT_EQ(SentFields(sk), c.ok.sent);
            EXPECT_EQ(messages.Texts(), Texts{"OK!"});
            // The choices were the stored ones: their texts stay as they were.
            EXPECT_EQ(StoredKeys(), stored);
        }
    }
}

// After the refusal the user chooses, and OK sends and stores that choice.
TEST_F(FamiliesTest, AGroupLeftUnchosenTakesTheUsersChoice) {
    // The plain page over the SK7710 page's real time: the first step shows
    // the shortest time.
    Store({"50ns", "80 km", "00:00:00", "REALTIME"});
    RunSetup([&](CPropertySheet& sheet) {
        Cpagetest& page = TestPage(sheet);
        sheet.Click(platform::IDOK);
        ASSERT_FALSE(sheet.IsEnded());
        page.PressSpinArrow(Cpagetest::IDC_ACQ_SPIN, true);
        EXPECT_EQ(page.ItemText(Cpagetest::IDC_ACQ_EDIT), "00:05");
        sim.ClearRequests();
        sheet.Click(platform::IDOK);
        EXPECT_TRUE(sheet.IsEnded());
    });
    EXPECT_EQ(SentFields(false), "3|5|0:05");
    EXPECT_EQ(Ini("TEST", "ACQTIME"), "00:00:05");
    EXPECT_EQ(Ini("TEST", "PULSEWIDTH"), "50ns");

    // The SK7710 page over a time it does not offer and the shipped range.
    ConnectAs("SK7710");
    Store({"100NS", "40KM", "00:04:00", nullptr});
    RunSetup([&](CPropertySheet& sheet) {
        platform::CPropertyPage& page = *sheet.GetPage(0);
        page.Click(pagetestsk7710::IDC_ACQ_TIME);
        EXPECT_EQ(page.ItemText(pagetestsk7710::IDC_ACQ_EDIT), "00:30");
        messages.Clear();
        sheet.Click(platform::IDOK);
        EXPECT_EQ(messages.Texts(), Texts{Refusal("DISTANCERANGE", 0)});
        page.Click(pagetestsk7710::IDC_RANGE_FIRST + 7);  // 50 km
        sim.ClearRequests();
        sheet.Click(platform::IDOK);
        EXPECT_TRUE(sheet.IsEnded());
    });
    EXPECT_EQ(SentFields(true), "06|0D|0:30");
    EXPECT_EQ(Ini("TEST", "DISTANCERANGE"), "50 km");
    EXPECT_EQ(Ini("TEST", "ACQTIME"), "00:00:30");
    EXPECT_EQ(Ini("TEST", "PULSEWIDTH"), "100NS");
}

// OK with the system tab active and a test page that refuses its write: the
// refusal names the group, the sheet stays open, and neither page stores or
// sends anything, although the user changed a system setting.
TEST_F(FamiliesTest, OkFromTheSystemTabWithARefusingTestPageSendsNothingAndStaysOpen) {
    const std::pair<const char*, Stored> cases[] = {
        {"RM6100", {"100NS", "2KM", "00:00:00", "REALTIME"}},
        {"SK7710", {"100NS", "40KM", "00:00:30", nullptr}},
    };
    for (const auto& [model, values] : cases) {
        SCOPED_TRACE(model);
        ConnectAs(model);
        Store(values);
        const std::string group = std::string(model) == "SK7710" ? "DISTANCERANGE" : "ACQTIME";
        const std::string ini = TempProgramFolder::ReadFile(folder.IniPath());
        RunSetup([&](CPropertySheet& sheet) {
            Cpagesystem& system = SystemPage(sheet);
            SetClock(system);
            system.Click(Cpagesystem::IDC_UNIT_MILE);
            sim.ClearRequests();
            messages.Clear();
            sheet.Click(platform::IDOK);
            EXPECT_FALSE(sheet.IsEnded());
            EXPECT_EQ(messages.Texts(), Texts{Refusal(group.c_str(), 0)});
            EXPECT_EQ(Sent(), Texts{});
        });
        EXPECT_EQ(TempProgramFolder::ReadFile(folder.IniPath()), ini);
    }
}

}  // namespace
