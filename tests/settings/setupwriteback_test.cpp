// Read, then OK or PC-->OTDR with nothing touched, leaves the instrument as
// it was or refuses with nothing sent: a range or pulse width the test page
// has no button for, or a date the system page cannot hold, never goes back
// as a first button, the picker's end or the PC's clock.
#include <string>
#include <vector>

#include "core/vocabulary.h"
#include "settings/pagetestsk7710.h"
#include "settings/pagetestsk7710tables.h"
#include "settings/pagetesttables.h"
#include "settings/setupfixture.h"

using namespace setup;
using S = Cpagesystem;

namespace {

// Every field of the instrument's measurement parameters, as it holds them.
std::string Held(const otdrsim::SamplingParameters& p) {
    std::string text;
    for (const std::string* f :
         {&p.mode, &p.wavelength, &p.pulseWidth, &p.distanceRange, &p.smoothing, &p.acqTime,
          &p.refractiveIndex, &p.smoothingTimes, &p.samplingFields, &p.dataTypeSelect,
          &p.zeroExchMode, &p.noiseOffset, &p.resolution})
        text += *f + "|";
    return text + std::to_string(p.scatterCoeff);
}

bool Contains(const Texts& texts, const std::string& part) {
    for (const std::string& t : texts)
        if (t.find(part) != std::string::npos) return true;
    return false;
}

struct CodeCase {
    std::string model;
    std::string group;  // the [TEST] name of the group
    std::string code;
    bool hasButton;  // the connected page offers a button for the code
};

std::string& Field(otdrsim::SamplingParameters& p, const std::string& group) {
    if (group == "DISTANCERANGE") return p.distanceRange;
    if (group == "PULSEWIDTH") return p.pulseWidth;
    if (group == "WAVELENGTH") return p.wavelength;
    return p.resolution;
}

// Every code the protocol names for each layout's range and pulse width,
// with whether the page of that layout has a button for it.
std::vector<CodeCase> CodeCases() {
    std::vector<CodeCase> cases;
    // The SK7710 layout: the vocabulary's two-character codes that name a
    // range or pulse width; the page offers the entries of its index lists.
    for (size_t i = 0; i < RangeCodes.size(); ++i) {
        if (LongRangeNames[i] == "0") continue;
        bool button = false;
        for (int k : SK7710RangeIndexes) button |= static_cast<size_t>(k) == i;
        cases.push_back({"SK7710", "DISTANCERANGE", std::string(RangeCodes[i]), button});
    }
    for (size_t i = 0; i < PulseCodes.size(); ++i) {
        if (PulseNames[i] == "0") continue;
        bool button = false;
        for (int k : SK7710PulseIndexes) button |= static_cast<size_t>(k) == i;
        cases.push_back({"SK7710", "PULSEWIDTH", std::string(PulseCodes[i]), button});
    }
    // Wavelength codes: 1310, 1550 and (on the SK7710 layout) 1490 nm, and
    // the digits past them; resolution codes "0" to "8" and one past.
    for (const char c : std::string("0123459")) {
        cases.push_back({"SK7710", "WAVELENGTH", std::string(1, c), c <= '2'});
        cases.push_back({"RM6100", "WAVELENGTH", std::string(1, c), c <= '1'});
    }
    for (const char c : std::string("089"))
        cases.push_back({"SK7710", "RESOLUTION", std::string(1, c), c <= '8'});
    // The plain layout: every hexadecimal digit is a range code; the page
    // has "0" to "9", and the older instrument's page hides 200 km ("7").
    for (const char* model : {"RM6100", "RM5100"}) {
        for (const char c : std::string("0123456789ABCDEF")) {
            bool button = false;
            for (const auto& row : pagetesttables::kRanges) button |= row.code == std::string(1, c);
            if (std::string(model) == "RM5100" &&
                std::string(1, c) == pagetesttables::kRanges[pagetesttables::kRow200km].code)
                button = false;
            cases.push_back({model, "DISTANCERANGE", std::string(1, c), button});
        }
        for (const std::string_view code : PlainPulseCodes)
            cases.push_back({model, "PULSEWIDTH", std::string(code), true});
    }
    return cases;
}

class SetupWriteBackTest : public SetupTest {
protected:
    Texts SystemWrites() const {
        Texts out;
        for (const std::string& r : Sent())
            if (r.rfind(kSystemWrite, 0) == 0) out.push_back(r.substr(kSystemWrite.size()));
        return out;
    }
    static bool SentCode(const Texts& codes, const std::string& code) {
        for (const std::string& c : codes)
            if (c.rfind(code, 0) == 0) return true;
        return false;
    }
};

TEST_F(SetupWriteBackTest, ACodeWithoutAButtonIsNoChoiceAndOkNamesItsGroup) {
    // A range and pulse width both families' pages offer.
    SetIni("TEST", "DISTANCERANGE", "10KM");
    std::string connected;
    for (const CodeCase& c : CodeCases()) {
        SCOPED_TRACE(c.model + " " + c.group + " " + c.code);
        if (c.model != connected) {
            ConnectAs(c.model);
            connected = c.model;
        }
        sim.Update([&](otdrsim::InstrumentState& s) {
            s = otdrsim::InstrumentState::ForModel(c.model);
            Field(s.sampling, c.group) = c.code;
        });
        const std::string held = Held(sim.State().sampling);
        const std::string test = Section("TEST");
        bool ended = false;
        RunSetup([&](CPropertySheet& sheet) {
            sheet.GetPage(0)->Click(Cpagetest::IDC_READ);
            sim.ClearRequests();
            messages.Clear();
            sheet.Click(platform::IDOK);
            ended = sheet.IsEnded();
            if (!ended) {
                EXPECT_FALSE(SentCode(Codes(), "1030"));
                EXPECT_EQ(messages.Texts().size(), 1u);
                // A code the page has no button for checks none of its
                // group; one the reply's layout has no place for fails the
                // read, and OK then asks for another.
                EXPECT_TRUE(Contains(messages.Texts(), c.group) ||
                            Contains(messages.Texts(),
                                     "The last read of the device's settings "
                                     "failed"))
                    << (messages.Texts().empty() ? "" : messages.Texts()[0]);
                // Leaving the page keeps [TEST] as it was.
                sheet.Click(platform::IDCANCEL);
            }
        });
        // The instrument holds what it held, whether OK wrote it back or
        // refused.
        EXPECT_EQ(Held(sim.State().sampling), held);
        EXPECT_EQ(ended, c.hasButton);
        if (!ended) EXPECT_EQ(Section("TEST"), test);
    }
}

TEST_F(SetupWriteBackTest, AFailedTestPageReadLeavesNothingToWriteUntilTheUserChooses) {
    // A range, pulse width and resolution both families' pages offer.
    SetIni("TEST", "DISTANCERANGE", "10KM");
    SetIni("TEST", "PULSEWIDTH", "100NS");
    // A code past its list fails the read of either layout.
    const std::pair<const char*, const char*> cases[] = {{"RM6100", "2"}, {"SK7710", "9"}};
    for (const auto& [model, code] : cases) {
        SCOPED_TRACE(model);
        ConnectAs(model);
        SetIni("TEST", "WAVELENGTH", "1550");
        const bool sk = std::string(model) == "SK7710";
        sim.Update([&, code = code](otdrsim::InstrumentState& s) {
            (sk ? s.sampling.resolution : s.sampling.wavelength) = code;
        });
        const std::string held = Held(sim.State().sampling);
        RunSetup([&](CPropertySheet& sheet) {
            platform::CPropertyPage& page = *sheet.GetPage(0);
            messages.Clear();
            page.Click(Cpagetest::IDC_READ);
            EXPECT_EQ(messages.Texts(), Texts{"Failed to read system parameters!"});
            for (const bool ok : {true, false}) {
                // PC-->OTDR where the page shows it.
                if (!ok && !page.IsItemVisible(Cpagetest::IDC_WRITE)) continue;
                sim.ClearRequests();
                messages.Clear();
                if (ok)
                    sheet.Click(platform::IDOK);
                else
                    page.Click(Cpagetest::IDC_WRITE);
                EXPECT_FALSE(sheet.IsEnded());
                EXPECT_FALSE(SentCode(Codes(), "1030"));
                EXPECT_EQ(messages.Texts(),
                          Texts{"The last read of the device's settings failed. Read them again "
                                "(OTDR-->PC) or change a value before sending."});
            }
            // A choice of the user's goes out.
            page.Click(Cpagetest::IDC_WAVE_1310);
            sim.ClearRequests();
            sheet.Click(platform::IDOK);
            EXPECT_TRUE(sheet.IsEnded());
            EXPECT_TRUE(SentCode(Codes(), "1030"));
        });
        EXPECT_NE(Held(sim.State().sampling), held);
        EXPECT_EQ(sim.State().sampling.wavelength, "0");
    }
}

TEST_F(SetupWriteBackTest, ASystemDateThatIsNoDateOrPastThePickerFailsTheReadAndTheWriteRefuses) {
    // The instrument's own settings around the date.
    const std::string head = "0012:00:00";
    const std::string tail = "1e0100";
    struct Case {
        const char* date;
        bool read;
    };
    const Case cases[] = {
        {"2024-02-29", true},  {"2000-01-01", true},  {"2037-12-31", true},  {"2040-05-05", false},
        {"1999-12-31", false}, {"2038-01-01", false}, {"2024-13-01", false}, {"2024-00-10", false},
        {"2024-01-32", false}, {"2024-01-00", false}, {"2024-02-30", false}, {"2023-02-29", false},
        {"2100-02-29", false}, {"0000-00-00", false}, {"2024-04-31", false},
    };
    // A range both families' test pages offer, and the groups the SK7710
    // family's system page shows.
    SetIni("TEST", "DISTANCERANGE", "10KM");
    SetIni("SYSTEM", "INTERFACESTYLE", "Outdoor");
    SetIni("SYSTEM", "DATEFORMAT", "YYMMDD");
    for (const char* model : {"RM6100", "SK7710"}) {
        ConnectAs(model);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(model) + " " + c.date);
            const std::string held = head + c.date + tail;
            sim.Update([&](otdrsim::InstrumentState& s) { s.systemSettings = held; });
            RunSetup([&](CPropertySheet& sheet) {
                S& page = SystemPage(sheet);
                SetClock(page);
                messages.Clear();
                page.Click(S::IDC_READ);
                EXPECT_EQ(messages.Texts(),
                          Texts{c.read ? "OK!" : "Failed to connect to the device"});
                sim.ClearRequests();
                messages.Clear();
                page.Click(S::IDC_WRITE);
                if (c.read) {
                    // What was read goes back as read.
                    EXPECT_EQ(SystemWrites(), Texts{held});
                    return;
                }
                // Neither PC-->OTDR nor OK sends the page's clock in place
                // of the instrument's date.
                EXPECT_EQ(Codes(), Texts{});
                ASSERT_EQ(messages.Texts().size(), 1u);
                EXPECT_NE(messages.Texts()[0].find("OTDR-->PC"), std::string::npos);
                sheet.Click(platform::IDOK);
                EXPECT_FALSE(sheet.IsEnded());
                EXPECT_EQ(Codes(), Texts{});
                // A choice of the user's is sent.
                page.Click(1009);  // power off after 30 s
                messages.Clear();
                page.Click(S::IDC_WRITE);
                ASSERT_EQ(SystemWrites().size(), 1u);
                EXPECT_EQ(SystemWrites()[0].substr(2, 18), "08:09:102024-03-05");
                EXPECT_EQ(messages.Texts(), Texts{"OK!"});
            });
            if (c.read) EXPECT_EQ(sim.State().systemSettings, held);
        }
    }
}

}  // namespace

// OTDR-->PC that fails at its handshake has read nothing either: the page
// still shows what is stored, and OK or PC-->OTDR with nothing chosen would
// put that over the instrument's settings.
TEST_F(SetupWriteBackTest, ATestPageReadWhoseHandshakeFailsLeavesNothingToWrite) {
    SetIni("TEST", "DISTANCERANGE", "10KM");
    SetIni("TEST", "PULSEWIDTH", "100NS");
    SetIni("TEST", "WAVELENGTH", "1550");
    sim.Update([](otdrsim::InstrumentState& s) {
        s.sampling.wavelength = "0";
        s.sampling.distanceRange = "0";
    });
    const std::string held = Held(sim.State().sampling);
    RunSetup([&](CPropertySheet& sheet) {
        platform::CPropertyPage& page = *sheet.GetPage(0);
        Script("0010", "0010HANDshake?");  // the keyword as its echo
        messages.Clear();
        page.Click(Cpagetest::IDC_READ);
        EXPECT_EQ(messages.Texts(), Texts{"Failed to connect to the device"});
        sim.ClearRequests();
        messages.Clear();
        sheet.Click(platform::IDOK);
        EXPECT_FALSE(sheet.IsEnded());
        EXPECT_FALSE(SentCode(Codes(), "1030"));
        EXPECT_EQ(messages.Texts(),
                  Texts{"The last read of the device's settings failed. Read them again "
                        "(OTDR-->PC) or change a value before sending."});
        // A read that succeeds gives the instrument's settings back as read.
        page.Click(Cpagetest::IDC_READ);
        sheet.Click(platform::IDOK);
        EXPECT_TRUE(sheet.IsEnded());
    });
    EXPECT_EQ(Held(sim.State().sampling), held);
}
