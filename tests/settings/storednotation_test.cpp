// A number the test pages show as text goes out only as the number its text
// writes. A refractive index stored in [TEST] that is no plain decimal
// number ("1.4.6", "1.46-") is shown as stored and refused by its key on
// every model's test page, never sent as its leading digits while [TEST]
// keeps the text; one typed so is replaced by the nearer bound with the
// range message, in each language, so the box, [TEST] and the instrument
// agree. A stored scatter coefficient near the edge of its notation is
// shown as the number it writes, or as stored and refused by its key.
#include <iterator>
#include <string>
#include <string_view>

#include "core/models.h"
#include "settings/pagetestsk7710.h"
#include "settings/setupfixture.h"

using namespace setup;
using T = Cpagetest;

namespace {

// Both pages use the same ids for these.
static_assert(int{T::IDC_REFRACTIVE} == int{pagetestsk7710::IDC_REFRACTIVE});
static_assert(int{T::IDC_INDEX_DEFAULT} == int{pagetestsk7710::IDC_INDEX_DEFAULT});

// Texts whose leading characters read as a number inside every page's
// range, with nothing else but digits, points and signs.
constexpr const char* kNoPlainNumber[] = {"1.4.6", "1.46-", "1.4+6", "1..5", "1.5."};

class NotationTest : public SetupTest {
protected:
    void StoreTest(const char* index) {
        // A range and pulse width every page offers.
        SetIni("TEST", "DISTANCERANGE", "10KM");
        SetIni("TEST", "PULSEWIDTH", "100NS");
        SetIni("TEST", "WAVELENGTH", "1550");
        SetIni("TEST", "REFRACTIVEINDEX1550", index);
    }
    // The refractive index the instrument holds, as the wire carries it.
    std::string HeldIndex() const { return sim.State().sampling.refractiveIndex; }
};

TEST_F(NotationTest, AStoredIndexThatIsNoPlainNumberIsRefusedByItsKeyOnEveryModel) {
    for (const std::string_view known : kKnownModels) {
        const std::string model(known);
        for (const char* stored : kNoPlainNumber) {
            SCOPED_TRACE(model + " " + stored);
            ConnectAs(model);
            StoreTest(stored);
            const std::string ini = TempProgramFolder::ReadFile(folder.IniPath());
            const std::string held = HeldIndex();
            RunSetup([&](CPropertySheet& sheet) {
                platform::CPropertyPage& page = *sheet.GetPage(0);
                EXPECT_EQ(page.ItemText(T::IDC_REFRACTIVE), stored);
                messages.Clear();
                page.KillFocus(T::IDC_REFRACTIVE);
                sim.ClearRequests();
                sheet.Click(platform::IDOK);
                EXPECT_FALSE(sheet.IsEnded());
                EXPECT_EQ(messages.Texts(),
                          Texts{"The value of REFRACTIVEINDEX1550 cannot be sent to the device. "
                                "Please check it."});
                EXPECT_EQ(Sent(), Texts{});
                EXPECT_EQ(page.ItemText(T::IDC_REFRACTIVE), stored);
                EXPECT_EQ(TempProgramFolder::ReadFile(folder.IniPath()), ini);

                // The user's choice goes out and is stored.
                page.Click(T::IDC_INDEX_DEFAULT);
                sheet.Click(platform::IDOK);
                EXPECT_TRUE(sheet.IsEnded());
            });
            EXPECT_NE(held, "23d0c");
            EXPECT_EQ(HeldIndex(), "23d0c");  // 1.46700
            EXPECT_EQ(Ini("TEST", "REFRACTIVEINDEX1550"), "1.46700");
        }
    }
}

TEST_F(NotationTest, AnIndexTypedAsNoPlainNumberIsReplacedByTheNearerBound) {
    struct Case {
        const char* typed;
        bool above;  // its leading number lies above every page's range
    };
    const Case cases[] = {{"1.4.6", false}, {"1.46-", false}, {"2.5.1", true}};
    struct Language {
        int index;
        const char* prefix;
    };
    const Language languages[] = {
        {0, "Invalid value! Range:"},
        {1, "您的输入不符合要求,请重新输入！范围:"},
        {2, "Ваш вклад не соответствует требованиям, пожалуйста, вводить!Диапазон:"},
    };
    const char* const models[] = {"RM6100", "RM5100", "SK7710"};
    for (size_t m = 0; m < std::size(models); ++m) {
        const char* model = models[m];
        const bool older = std::string(model) == "RM5100";
        const std::string bounds = older ? "1.00--2.00" : "1.30--1.70";
        // Each case in each language, over the three models.
        for (size_t k = 0; k < std::size(cases); ++k) {
            const Case& c = cases[k];
            const Language& language = languages[(k + m) % std::size(languages)];
            SCOPED_TRACE(std::string(model) + " " + c.typed + " language " +
                         std::to_string(language.index));
            theApp.m_nLanguage = language.index;
            ConnectAs(model);
            StoreTest("1.46700");
            const char* bound =
                c.above ? (older ? "2.00000" : "1.70000") : (older ? "1.00000" : "1.30000");
            RunSetup([&](CPropertySheet& sheet) {
                platform::CPropertyPage& page = *sheet.GetPage(0);
                messages.Clear();
                Leave(page, T::IDC_REFRACTIVE, c.typed);
                EXPECT_EQ(messages.Texts(), Texts{language.prefix + bounds});
                EXPECT_EQ(page.ItemText(T::IDC_REFRACTIVE), bound);
                EXPECT_EQ(Ini("TEST", "REFRACTIVEINDEX1550"), bound);
                sheet.Click(platform::IDOK);
                EXPECT_TRUE(sheet.IsEnded());
            });
            const double value = std::stod(bound);
            EXPECT_EQ(HeldIndex(),
                      platform::Format("%05x", static_cast<int>(value * 100000 + 0.5)));
        }
    }
}

TEST_F(NotationTest, AStoredScatterCoefficientShowsAsTheWholeNumberItWritesOrAsStored) {
    struct Case {
        const char* stored;  // as the file holds it
        const char* shown;
        bool refused;
    };
    const Case cases[] = {
        {"-79.", "-79", false},
        {" -79", "-79", false},  // the store trims blanks
        {"-79 ", "-79", false},
        {"-079", "-79", false},
        {"-99.0", "-99", false},
        {"-50.", "-50", false},
        {"", "-79", false},
        {"\"-79 \"", "-79 ", true},  // quoted: the blank stays
        {"+-79", "+-79", true},
        {"--79", "--79", true},
        {"- 79", "- 79", true},
        {"-7.9e1", "-7.9e1", true},
        {"-.79e2", "-.79e2", true},
        {"-0", "0", true},
        {"-9999999999", "-9999999999", true},
    };
    for (const char* model : {"SK7710", "RM5400"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(model) + " [" + c.stored + "]");
            ConnectAs(model);
            StoreTest("1.46700");
            SetIni("TEST", "SCATTERCOEFF", c.stored);
            const std::string ini = TempProgramFolder::ReadFile(folder.IniPath());
            RunSetup([&](CPropertySheet& sheet) {
                platform::CPropertyPage& page = *sheet.GetPage(0);
                EXPECT_EQ(page.ItemText(pagetestsk7710::IDC_SCATTER_EDIT), c.shown);
                page.KillFocus(pagetestsk7710::IDC_SCATTER_EDIT);
                sim.ClearRequests();
                messages.Clear();
                sheet.Click(platform::IDOK);
                EXPECT_EQ(sheet.IsEnded(), !c.refused);
                EXPECT_EQ(messages.Texts(),
                          c.refused ? Texts{"The value of SCATTERCOEFF cannot be sent to the "
                                            "device. Please check it."}
                                    : Texts{"OK!"});
            });
            if (!c.refused) {
                EXPECT_EQ(sim.State().sampling.scatterCoeff, std::stof(c.shown));
            } else {
                EXPECT_EQ(Sent(), Texts{});
            }
            // Nothing the user chose: [TEST] as it was, byte for byte.
            EXPECT_EQ(TempProgramFolder::ReadFile(folder.IniPath()), ini);
        }
    }
}

}  // namespace
