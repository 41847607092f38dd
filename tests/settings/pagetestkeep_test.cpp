// [TEST] keeps what the user did not choose. Both families' test pages and
// the terminal, opened over [TEST] as either page stores it and as shipped,
// then left by OK, a refused OK, a tab switch and Cancel, or Escape: the
// section afterwards differs from before only in the value the user chose,
// and the instrument gets only values the page shows.
#include <QTest>
#include <functional>
#include <utility>

#include "remote/terminal.h"
#include "settings/pagetestsk7710.h"
#include "settings/setupfixture.h"

using namespace setup;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// [TEST] as the SK7710 page's OK leaves it: its spellings, Auto Test, its
// own keys, and hidden values its controls would not give back.
const Entries kSkStored = {
    {"WAVELENGTH", "1550"},
    {"MODE", "AUTO"},
    {"PULSEWIDTH", "20ns"},
    {"DISTANCERANGE", "10 km"},
    {"SMOOTHING", "OFF"},
    {"ACQTIME", "00:01:00"},
    {"REFRACTIVEINDEX1310", "1.46600"},
    {"REFRACTIVEINDEX1550", "1.46700"},
    {"SMOOTHINGTIMES", "5"},
    {"SAMPLINGFIELDS", "2000"},
    {"DATATYPESELECT", "ADValue"},
    {"ZEROEXCHMODE", "Manual"},
    {"NOISEOFFSET", "3"},
    {"PRODUCECLIENT", "Produce"},
    {"SIGNALDETECT", "0"},
    {"REFLECTFLAG", "0"},
    {"ADJUSTFLOAT", "0"},
    {"RESOLUTION", "64cm"},
    {"REALTIME", "ACQTIME"},
    {"SCATTERCOEFF", "-75"},
};

// [TEST] as the plain page's OK leaves it: no key of the SK7710 page.
const Entries kPlainStored = {
    {"WAVELENGTH", "1310"},
    {"MODE", "MANUAL"},
    {"PULSEWIDTH", "5US"},
    {"DISTANCERANGE", "80KM"},
    {"SMOOTHING", "LOW"},
    {"ACQTIME", "00:00:30"},
    {"REFRACTIVEINDEX1310", "1.46600"},
    {"REFRACTIVEINDEX1550", "1.46700"},
    {"SMOOTHINGTIMES", "7"},
    {"SAMPLINGFIELDS", "1000"},
    {"DATATYPESELECT", "DBValue"},
    {"ZEROEXCHMODE", "Auto"},
    {"NOISEOFFSET", "0"},
    {"PRODUCECLIENT", "Client"},
};

// [TEST] as the program ships it.
const Entries kShipped = {
    {"WAVELENGTH", "1550"},
    {"MODE", "MANUAL"},
    {"PULSEWIDTH", "100NS"},
    {"DISTANCERANGE", "40KM"},
    {"SMOOTHING", "OFF"},
    {"ACQTIME", "00:00:30"},
    {"REFRACTIVEINDEX", "1.467"},
    {"SMOOTHINGTIMES", "7"},
    {"SAMPLINGFIELDS", "1000"},
    {"DATATYPESELECT", "DBValue"},
    {"ZEROEXCHMODE", "Auto"},
    {"NOISEOFFSET", "0"},
    {"PRODUCECLIENT", "Client"},
    {"REFRACTIVEINDEX1310", "1.46600"},
    {"REFRACTIVEINDEX1550", "1.46700"},
    {"CHECKDISTANCEEXCURS", "N"},
    {"EDITDISTANCEEXCURS", ""},
    {"CHECKDISTANCEMIN", "N"},
};

struct Stored {
    const char* name;
    const Entries* entries;
};
const Stored kStored[] = {
    {"as the SK7710 page stores it", &kSkStored},
    {"as the plain page stores it", &kPlainStored},
    {"as shipped", &kShipped},
};

enum class Leave { Ok, RefusedGroup, RefusedValue, TabCancel, Escape };
const std::pair<Leave, const char*> kLeaves[] = {
    {Leave::Ok, "OK"},
    {Leave::RefusedGroup, "OK refused: a group without a choice"},
    {Leave::RefusedValue, "OK refused: a value that does not fit"},
    {Leave::TabCancel, "tab switch, Cancel"},
    {Leave::Escape, "Escape"},
};

Entries With(Entries entries, const std::string& key, const std::string& value) {
    for (auto& [k, v] : entries)
        if (k == key) {
            v = value;
            return entries;
        }
    entries.emplace_back(key, value);
    return entries;
}

class KeepTest : public SetupTest {
protected:
    // Replaces the file's [TEST] section with entries.
    void StoreSection(const Entries& entries) {
        std::string ini = TempProgramFolder::ReadFile(folder.IniPath());
        if (const size_t at = ini.find("[TEST]"); at != std::string::npos) {
            const size_t end = ini.find("\r\n[", at);
            ini.erase(at, end == std::string::npos ? std::string::npos : end + 2 - at);
        }
        ini += "[TEST]\r\n";
        for (const auto& [key, value] : entries) ini += key + "=" + value + "\r\n";
        ASSERT_TRUE(TempProgramFolder::WriteFile(folder.IniPath(), ini));
    }
    // The file's [TEST] entries in their order.
    Entries SectionEntries() const {
        Entries out;
        const std::string text = Section("TEST");
        size_t at = text.find("\r\n");
        while (at != std::string::npos && at + 2 < text.size()) {
            const size_t end = text.find("\r\n", at + 2);
            const std::string line =
                text.substr(at + 2, end == std::string::npos ? std::string::npos : end - at - 2);
            if (const size_t eq = line.find('='); eq != std::string::npos)
                out.emplace_back(line.substr(0, eq), line.substr(eq + 1));
            at = end;
        }
        return out;
    }
    // The wavelength the page does not show checked; the user clicks it.
    static int OtherWavelength(const platform::CWnd& page) {
        return Checked(page, Cpagetest::IDC_WAVE_1550) ? Cpagetest::IDC_WAVE_1310
                                                       : Cpagetest::IDC_WAVE_1550;
    }
    std::vector<std::string> Writes() const {
        std::vector<std::string> out;
        for (const std::string& r : Sent())
            if (r.rfind(kWrite, 0) == 0) out.push_back(r.substr(kWrite.size()));
        return out;
    }
};

TEST_F(KeepTest, EachPageChangesOnlyTheValueTheUserChoseAndSendsOnlyWhatItShows) {
    for (const char* model : {"RM6100", "SK7710"}) {
        ConnectAs(model);
        const bool sk = std::string(model) == "SK7710";
        for (const Stored& stored : kStored) {
            for (const auto& leaveEntry : kLeaves) {
                // A copy, not a structured binding: the script below captures it.
                const auto leave = leaveEntry.first;
                SCOPED_TRACE(std::string(model) + ", " + stored.name + ", " + leaveEntry.second);
                Entries entries = *stored.entries;
                if (leave == Leave::RefusedGroup) entries = With(entries, "PULSEWIDTH", "7ns");
                if (leave == Leave::RefusedValue) entries = With(entries, "NOISEOFFSET", "-600");
                StoreSection(entries);
                const Entries before = SectionEntries();
                ASSERT_EQ(before, entries);
                // The SK7710 page does not offer the shipped 40 km, and finds
                // no resolution where only the plain page or the shipped file
                // stored [TEST].
                const bool refused = leave == Leave::RefusedGroup || leave == Leave::RefusedValue ||
                                     (sk && stored.entries != &kSkStored);

                std::string wavelength;
                std::string mode;  // the mode the page shows, as the write's code
                bool ended = false;
                RunSetup([&](CPropertySheet& sheet) {
                    platform::CPropertyPage& page = *sheet.GetPage(0);
                    const int wave = OtherWavelength(page);
                    wavelength = wave == Cpagetest::IDC_WAVE_1550 ? "1550" : "1310";
                    mode = sk ? (Checked(page, pagetestsk7710::IDC_MODE_MANUAL) ? "1" : "0")
                              : (Checked(page, Cpagetest::IDC_MODE_AVERAGE) ? "1" : "0");
                    page.Click(wave);
                    sim.ClearRequests();
                    messages.Clear();
                    switch (leave) {
                        case Leave::Ok:
                        case Leave::RefusedGroup:
                        case Leave::RefusedValue:
                            sheet.Click(platform::IDOK);
                            break;
                        case Leave::TabCancel:
                            sheet.ClickTab(1);
                            sheet.Click(platform::IDCANCEL);
                            break;
                        case Leave::Escape:
                            sheet.PressEscape();
                            break;
                    }
                    ended = sheet.IsEnded();
                    if (!ended) sheet.Click(platform::IDCANCEL);
                });

                const bool stores = leave == Leave::TabCancel || (leave == Leave::Ok && !refused);
                EXPECT_EQ(SectionEntries(),
                          stores ? With(before, "WAVELENGTH", wavelength) : before);
                if (leave == Leave::Ok || leave == Leave::RefusedGroup ||
                    leave == Leave::RefusedValue) {
                    EXPECT_EQ(ended, !refused);
                    EXPECT_EQ(messages.Texts().size(), 1u);
                }
                if (leave == Leave::Ok && !refused) {
                    const std::vector<std::string> writes = Writes();
                    ASSERT_EQ(writes.size(), 1u);
                    EXPECT_EQ(writes[0].substr(0, 1), mode);
                    EXPECT_EQ(writes[0].substr(1, 1), wavelength == "1550" ? "1" : "0");
                } else if (leave != Leave::TabCancel && leave != Leave::Escape) {
                    EXPECT_EQ(Sent(), Texts{});
                } else {
                    EXPECT_EQ(Writes(), Texts{});
                }
            }
        }
    }
}

// The plain page has one measurement mode: over the SK7710 page's Auto Test
// it shows and sends its own, and the SK7710 page finds Auto Test again.
TEST_F(KeepTest, ThePlainPageLeavesAutoTestAsTheSk7710PageStoredIt) {
    StoreSection(kSkStored);
    RunSetup([&](CPropertySheet& sheet) {
        EXPECT_TRUE(Checked(*sheet.GetPage(0), Cpagetest::IDC_MODE_AVERAGE));
        sim.ClearRequests();
        sheet.Click(platform::IDOK);
        EXPECT_TRUE(sheet.IsEnded());
    });
    ASSERT_EQ(Writes().size(), 1u);
    EXPECT_EQ(Writes()[0].substr(0, 1), "1");
    EXPECT_EQ(Ini("TEST", "MODE"), "AUTO");

    ConnectAs("SK7710");
    RunSetup([&](CPropertySheet& sheet) {
        EXPECT_TRUE(Checked(*sheet.GetPage(0), pagetestsk7710::IDC_MODE_AUTO));
        sim.ClearRequests();
        sheet.Click(platform::IDOK);
        EXPECT_TRUE(sheet.IsEnded());
    });
    ASSERT_EQ(Writes().size(), 1u);
    EXPECT_EQ(Writes()[0].substr(0, 1), "0");
}

// Auto Test greys the range and pulse-width groups: a group there without a
// choice is refused with a pointer to Manual Test, where the user can choose.
TEST_F(KeepTest, AutoTestAsksForAGroupWithoutAChoiceUnderManualTest) {
    const char* const kTexts[] = {
        "The value of %s cannot be sent to the device. Please choose it under Manual Test.",
        "%s 的值不能发送到设备，请在“Manual Test”下选择。",
        "Значение %s нельзя отправить на устройство. Выберите его в режиме «Manual Test».",
    };
    ConnectAs("SK7710");
    const std::pair<const char*, Entries> cases[] = {
        {"DISTANCERANGE", With(kShipped, "MODE", "AUTO")},
        {"PULSEWIDTH", With(kSkStored, "PULSEWIDTH", "3us")},
    };
    for (int language = 0; language < 3; ++language) {
        for (const auto& groupCase : cases) {
            // Copies, not structured bindings: the script below captures them.
            const char* const group = groupCase.first;
            const Entries& entries = groupCase.second;
            SCOPED_TRACE(std::string(group) + ", language " + std::to_string(language));
            theApp.m_nLanguage = language;
            StoreSection(entries);
            const Entries before = SectionEntries();
            RunSetup([&](CPropertySheet& sheet) {
                sim.ClearRequests();
                messages.Clear();
                sheet.Click(platform::IDOK);
                EXPECT_FALSE(sheet.IsEnded());
                EXPECT_EQ(messages.Texts(), Texts{platform::Format(kTexts[language], group)});
                EXPECT_EQ(Sent(), Texts{});
            });
            EXPECT_EQ(SectionEntries(), before);
        }
    }

    // Under Manual Test the user chooses, and OK sends that choice.
    theApp.m_nLanguage = 0;
    StoreSection(With(kShipped, "MODE", "AUTO"));
    RunSetup([&](CPropertySheet& sheet) {
        platform::CPropertyPage& page = *sheet.GetPage(0);
        page.Click(pagetestsk7710::IDC_MODE_MANUAL);
        page.Click(pagetestsk7710::IDC_RANGE_FIRST + 7);  // 50 km
        page.Click(pagetestsk7710::IDC_RES_AUTO);         // the shipped file has none
        sim.ClearRequests();
        sheet.Click(platform::IDOK);
        EXPECT_TRUE(sheet.IsEnded());
    });
    ASSERT_EQ(Writes().size(), 1u);
    EXPECT_EQ(Writes()[0].substr(0, 1), "1");
    EXPECT_EQ(Ini("TEST", "MODE"), "MANUAL");
    EXPECT_EQ(Ini("TEST", "DISTANCERANGE"), "50 km");
}

// The terminal reads the range and pulse width as the pages do: the radios
// show the stored choice in either spelling, or none, and a manual start
// goes out only with a range and pulse width the radios show.
TEST_F(KeepTest, TheTerminalShowsTheStoredChoiceOrNoneAndSendsNoManualStartWithout) {
    struct TerminalCase {
        const char* name;
        Entries entries;
        int range;  // the checked radio, 0 for none
        int pulse;
        const char* refused;  // the group a manual start is refused for
    };
    const TerminalCase cases[] = {
        {"SK7710 page's", kSkStored, 1060, 1046, nullptr},
        {"plain page's", kPlainStored, 1063, 1053, nullptr},
        {"shipped", kShipped, 1062, 1048, nullptr},
        {"Dead Zone", With(With(kSkStored, "DISTANCERANGE", "Dead Zone"), "PULSEWIDTH", "5ns"),
         1069, 1044, nullptr},
        {"300 m", With(With(kSkStored, "DISTANCERANGE", "300 m"), "PULSEWIDTH", "200 NS"), 1070,
         1049, nullptr},
        {"3 km", With(kSkStored, "DISTANCERANGE", "3 km"), 0, 1046, "Distance Range"},
        {"3us", With(kSkStored, "PULSEWIDTH", "3us"), 1060, 0, "Pulse Width"},
    };
    for (const TerminalCase& c : cases) {
        SCOPED_TRACE(c.name);
        StoreSection(c.entries);
        const Entries before = SectionEntries();
        CTerminal dlg;
        ModalDriver driver;
        driver.Then([&](platform::CDialog&) {
            EXPECT_EQ(dlg.GetCheckedRadioButton(1058, 1070), c.range);
            EXPECT_EQ(dlg.GetCheckedRadioButton(1044, 1055), c.pulse);
            sim.ClearRequests();
            messages.Clear();
            dlg.ChooseItem(CTerminal::IDC_COMMAND, terminal::kManualStartEntry);
            dlg.Click(CTerminal::IDC_SEND);
        });
        dlg.DoModal();
        if (c.refused) {
            EXPECT_EQ(
                messages.Texts(),
                Texts{platform::Format(
                    "The value of %s cannot be sent to the device. Please check it.", c.refused)});
            EXPECT_EQ(Sent(), Texts{});
        } else {
            // The manual start carries the codes of the radios shown.
            const std::string head = "1240STARtmanual?";
            ASSERT_EQ(Sent().size(), 1u);
            const std::string sent = Sent()[0];
            ASSERT_EQ(sent.rfind(head, 0), 0u) << sent;
            const std::string range = c.range == 1069   ? "9"
                                      : c.range == 1070 ? "A"
                                                        : std::to_string(c.range - 1057);
            EXPECT_EQ(sent.substr(head.size() + 1, 2),
                      range + platform::Format("%X", c.pulse - 1043));
        }
        EXPECT_EQ(SectionEntries(), before);
    }
}

// Each key a page offers, changed by the user on its own: OK and a tab
// switch + Cancel store exactly that key (with what the same action changes
// besides it), and OK sends it. Every other key stays as stored.
struct KeyChange {
    const char* model;
    const char* key;  // the key the row is about
    Entries over;     // what [TEST] holds before, over the family's entries
    std::function<void(platform::CPropertyPage&)> act;
    Entries changed;  // the keys the action changes, with their new values
    bool okOnly;      // the key is stored by OK only
    std::function<std::string(const otdrsim::SamplingParameters&)> sent;
    const char* wire;  // what the instrument holds of it after OK
};

void TypeIndex(platform::CPropertyPage& page, const char* text) {
    // Typed and not yet left: OK or the tab switch takes it.
    page.SetItemText(Cpagetest::IDC_REFRACTIVE, text);
}

std::string FloatText(float f) {
    return platform::Format("%.1f", f);
}

const KeyChange kKeyChanges[] = {
    // The plain page over the entries it stores itself.
    {"RM6100",
     "WAVELENGTH",
     {},
     [](auto& p) { p.Click(Cpagetest::IDC_WAVE_1550); },
     {{"WAVELENGTH", "1550"}},
     false,
     [](const auto& s) { return s.wavelength; },
     "1"},
    {"RM6100",
     "PULSEWIDTH",
     {},
     [](auto& p) { p.Click(1054); },
     {{"PULSEWIDTH", "10US"}},
     false,
     [](const auto& s) { return s.pulseWidth; },
     "A"},
    {"RM6100",
     "DISTANCERANGE",
     {},
     [](auto& p) { p.Click(1062); },
     {{"DISTANCERANGE", "40KM"}, {"PULSEWIDTH", "100NS"}},
     false,
     [](const auto& s) { return s.distanceRange; },
     "4"},
    {"RM6100",
     "ACQTIME",
     {},
     [](auto& p) { p.PressSpinArrow(Cpagetest::IDC_ACQ_SPIN, true); },
     {{"ACQTIME", "00:00:31"}},
     false,
     [](const auto& s) { return s.acqTime; },
     "0:31"},
    {"RM6100",
     "REFRACTIVEINDEX1310",
     {},
     [](auto& p) { TypeIndex(p, "1.45000"); },
     {{"REFRACTIVEINDEX1310", "1.45000"}},
     false,
     [](const auto& s) { return s.refractiveIndex; },
     "23668"},
    {"RM6100",
     "REFRACTIVEINDEX1550",
     {{"WAVELENGTH", "1550"}},
     [](auto& p) { TypeIndex(p, "1.45500"); },
     {{"REFRACTIVEINDEX1550", "1.45500"}},
     false,
     [](const auto& s) { return s.refractiveIndex; },
     "2385c"},
    // The SK7710 page over the entries it stores itself.
    {"SK7710",
     "WAVELENGTH",
     {},
     [](auto& p) { p.Click(pagetestsk7710::IDC_WAVE_1310); },
     {{"WAVELENGTH", "1310"}},
     false,
     [](const auto& s) { return s.wavelength; },
     "0"},
    {"SK7710",
     "MODE",
     {},
     [](auto& p) { p.Click(pagetestsk7710::IDC_MODE_MANUAL); },
     {{"MODE", "MANUAL"}},
     false,
     [](const auto& s) { return s.mode; },
     "1"},
    {"SK7710",
     "PULSEWIDTH",
     {{"MODE", "MANUAL"}},
     [](auto& p) { p.Click(pagetestsk7710::IDC_PULSE_FIRST + 3); },
     {{"PULSEWIDTH", "50ns"}},
     false,
     [](const auto& s) { return s.pulseWidth; },
     "05"},
    {"SK7710",
     "DISTANCERANGE",
     {{"MODE", "MANUAL"}},
     [](auto& p) { p.Click(pagetestsk7710::IDC_RANGE_FIRST + 7); },
     {{"DISTANCERANGE", "50 km"}},
     false,
     [](const auto& s) { return s.distanceRange; },
     "0D"},
    {"SK7710",
     "ACQTIME",
     {},
     [](auto& p) { p.PressSpinArrow(pagetestsk7710::IDC_ACQ_SPIN, true); },
     {{"ACQTIME", "00:01:01"}},
     false,
     [](const auto& s) { return s.acqTime; },
     "1:01"},
    {"SK7710",
     "REALTIME",
     {},
     [](auto& p) { p.Click(pagetestsk7710::IDC_REAL_TIME); },
     {{"REALTIME", "REALTIME"}, {"ACQTIME", "00:00:00"}},
     false,
     [](const auto& s) { return s.acqTime; },
     "0:00"},
    {"SK7710",
     "RESOLUTION",
     {},
     [](auto& p) { p.Click(pagetestsk7710::IDC_RES_32CM); },
     {{"RESOLUTION", "32cm"}},
     false,
     [](const auto& s) { return s.resolution; },
     "3"},
    {"SK7710",
     "REFRACTIVEINDEX1550",
     {},
     [](auto& p) { TypeIndex(p, "1.45500"); },
     {{"REFRACTIVEINDEX1550", "1.45500"}},
     false,
     [](const auto& s) { return s.refractiveIndex; },
     "2385c"},
    {"SK7710",
     "REFRACTIVEINDEX1310",
     {{"WAVELENGTH", "1310"}},
     [](auto& p) { TypeIndex(p, "1.45000"); },
     {{"REFRACTIVEINDEX1310", "1.45000"}},
     false,
     [](const auto& s) { return s.refractiveIndex; },
     "23668"},
    {"SK7710",
     "SCATTERCOEFF",
     {},
     [](auto& p) { p.PressSpinArrow(pagetestsk7710::IDC_SCATTER_SPIN, true); },
     {{"SCATTERCOEFF", "-74"}},
     true,
     [](const auto& s) { return FloatText(s.scatterCoeff); },
     "-74.0"},
};

TEST_F(KeepTest, EachKeyAPageOffersIsStoredAndSentWhenTheUserChangesIt) {
    for (const KeyChange& row : kKeyChanges) {
        ConnectAs(row.model);
        const bool sk = std::string(row.model) == "SK7710";
        for (const bool ok : {true, false}) {
            SCOPED_TRACE(std::string(row.model) + ", " + row.key + (ok ? ", OK" : ", tab, Cancel"));
            Entries entries = sk ? kSkStored : kPlainStored;
            for (const auto& [key, value] : row.over) entries = With(entries, key, value);
            StoreSection(entries);
            const Entries before = SectionEntries();
            RunSetup([&](CPropertySheet& sheet) {
                row.act(*sheet.GetPage(0));
                sim.ClearRequests();
                if (ok) {
                    sheet.Click(platform::IDOK);
                    EXPECT_TRUE(sheet.IsEnded());
                } else {
                    sheet.ClickTab(1);
                }
            });
            Entries expected = before;
            if (ok || !row.okOnly)
                for (const auto& [key, value] : row.changed) expected = With(expected, key, value);
            EXPECT_EQ(SectionEntries(), expected);
            if (ok) {
                EXPECT_EQ(Writes().size(), 1u);
                EXPECT_EQ(row.sent(sim.State().sampling), row.wire);
            } else {
                EXPECT_EQ(Writes(), Texts{});
            }
        }
    }
}

// A refractive index or scatter coefficient stored outside the connected
// page's range (the RM5100's page takes 1.0 to 2.0, the others 1.3 to 1.7)
// is shown as stored. OK refuses it by its key, sends nothing and keeps the
// sheet open; a tab switch, Cancel and Escape, with the box given the focus
// and left, keep [TEST] byte for byte and send nothing.
TEST_F(KeepTest, AValueStoredOutsideThePagesRangeIsShownAsStoredAndNeverReplaced) {
    struct OutOfRange {
        const char* model;
        const char* key;
        const char* value;
        int box;  // the box that shows it
        const char* shown;
    };
    const OutOfRange cases[] = {
        {"RM6100", "REFRACTIVEINDEX1310", "1.25", Cpagetest::IDC_REFRACTIVE, "1.25"},
        {"SK7710", "REFRACTIVEINDEX1550", "1.25000", pagetestsk7710::IDC_REFRACTIVE, "1.25000"},
        {"SK7710", "SCATTERCOEFF", "-40", pagetestsk7710::IDC_SCATTER_EDIT, "-40"},
    };
    enum class Way { Ok, TabCancel, Escape };
    for (const OutOfRange& c : cases) {
        ConnectAs(c.model);
        const bool sk = std::string(c.model) == "SK7710";
        for (const Way way : {Way::Ok, Way::TabCancel, Way::Escape}) {
            SCOPED_TRACE(std::string(c.model) + ", " + c.key + ", way " +
                         std::to_string(static_cast<int>(way)));
            StoreSection(With(sk ? kSkStored : kPlainStored, c.key, c.value));
            const std::string ini = TempProgramFolder::ReadFile(folder.IniPath());
            RunSetup([&](CPropertySheet& sheet) {
                platform::CPropertyPage& page = *sheet.GetPage(0);
                EXPECT_EQ(page.ItemText(c.box), c.shown);
                messages.Clear();
                page.KillFocus(c.box);
                EXPECT_EQ(page.ItemText(c.box), c.shown);
                EXPECT_EQ(messages.Texts(), Texts{});
                sim.ClearRequests();
                switch (way) {
                    case Way::Ok:
                        sheet.Click(platform::IDOK);
                        EXPECT_FALSE(sheet.IsEnded());
                        EXPECT_EQ(messages.Texts(),
                                  Texts{platform::Format("The value of %s cannot be sent to the "
                                                         "device. Please check it.",
                                                         c.key)});
                        EXPECT_EQ(page.ItemText(c.box), c.shown);
                        sheet.Click(platform::IDCANCEL);
                        break;
                    case Way::TabCancel:
                        sheet.ClickTab(1);
                        sheet.Click(platform::IDCANCEL);
                        break;
                    case Way::Escape:
                        sheet.PressEscape();
                        break;
                }
                EXPECT_TRUE(sheet.IsEnded());
            });
            EXPECT_EQ(TempProgramFolder::ReadFile(folder.IniPath()), ini);
            EXPECT_EQ(Writes(), Texts{});
        }
    }
}

// The index box's focus loss and the default-index button store the indexes
// at most: after a range click, Cancel or Escape leaves every other key as
// the sheet found it.
TEST_F(KeepTest, TheIndexBoxAndTheDefaultButtonStoreOnlyTheIndexes) {
    enum class Index { Left, Typed, Default };
    for (const char* model : {"RM6100", "SK7710"}) {
        ConnectAs(model);
        const bool sk = std::string(model) == "SK7710";
        for (const Index index : {Index::Left, Index::Typed, Index::Default}) {
            for (const bool escape : {false, true}) {
                SCOPED_TRACE(std::string(model) + ", index " +
                             std::to_string(static_cast<int>(index)) +
                             (escape ? ", Escape" : ", Cancel"));
                Entries entries = sk ? With(kSkStored, "MODE", "MANUAL") : kPlainStored;
                entries = With(With(entries, "REFRACTIVEINDEX1310", "1.45500"),
                               "REFRACTIVEINDEX1550", "1.45500");
                StoreSection(entries);
                const Entries before = SectionEntries();
                RunSetup([&](CPropertySheet& sheet) {
                    platform::CPropertyPage& page = *sheet.GetPage(0);
                    page.Click(sk ? pagetestsk7710::IDC_RANGE_FIRST + 8 : 1061);  // 80 km, 20 km
                    switch (index) {
                        case Index::Left:
                            page.KillFocus(Cpagetest::IDC_REFRACTIVE);
                            break;
                        case Index::Typed:
                            Leave(page, Cpagetest::IDC_REFRACTIVE, "1.44000");
                            break;
                        case Index::Default:
                            page.Click(Cpagetest::IDC_INDEX_DEFAULT);
                            break;
                    }
                    sim.ClearRequests();
                    if (escape)
                        sheet.PressEscape();
                    else
                        sheet.Click(platform::IDCANCEL);
                });
                Entries expected = before;
                const char* shownIndex = sk ? "REFRACTIVEINDEX1550" : "REFRACTIVEINDEX1310";
                if (index == Index::Typed) expected = With(expected, shownIndex, "1.44000");
                if (index == Index::Default)
                    expected = With(With(expected, "REFRACTIVEINDEX1310", "1.46600"),
                                    "REFRACTIVEINDEX1550", "1.46700");
                EXPECT_EQ(SectionEntries(), expected);
                EXPECT_EQ(Sent(), Texts{});
            }
        }
    }
}

}  // namespace
