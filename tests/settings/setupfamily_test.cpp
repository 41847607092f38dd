// Setup goes by the model the connection knows. A package count that fails
// as a page opens, or that is none the instruments send (a "0" left where a
// slow link cut "01", a NUL, a "0"), leaves both pages to the connected
// model on every model the program knows: the older family is offered no
// 200 km and no standby, keeps its own index bounds and gets its own
// 25-character system record, and the instrument ends holding what it held
// with only the user's choices changed. With no model known, OK and
// PC-->OTDR refuse and send nothing. A System-tab OK whose test-page write
// met bytes sent unasked sends none of the system record, and a stored
// scatter coefficient that is no number is refused by its key, never sent
// as its leading digits.
#include <functional>
#include <string>
#include <string_view>

#include "core/models.h"
#include "settings/pagetestsk7710.h"
#include "settings/setupfixture.h"

using namespace setup;
using S = Cpagesystem;
using T = Cpagetest;

namespace {

constexpr const char* kConnectAgain =
    "The instrument's model could not be read. Connect to the instrument again.";
constexpr const char* kRangeRefused =
    "The value of DISTANCERANGE cannot be sent to the device. Please check it.";
constexpr const char* kScatterRefused =
    "The value of SCATTERCOEFF cannot be sent to the device. Please check it.";

// How the package count goes wrong.
enum class Count { NoAnswer, Cut, Nul, Zero };
const std::pair<Count, const char*> kCountFaults[] = {
    {Count::NoAnswer, "no answer"},
    {Count::Cut, "cut after its first digit"},
    {Count::Nul, "a NUL for its last digit"},
    {Count::Zero, "\"0\""},
};

// The older family, which has no 200 km range and no standby.
bool Older(const std::string& model) {
    return model == "RM5100";
}

class SetupFamilyTest : public SetupTest {
protected:
    void TearDown() override {
        theApp.m_bModelUnknown = false;
        theApp.m_bModelByFallback = false;
        SetupTest::TearDown();
    }

    // Every package-count query from now on goes wrong as kind says.
    void SpoilCount(Count kind) {
        otdrsim::FaultPlan plan;
        plan.code = kProbe;
        plan.times = -1;
        switch (kind) {
            case Count::NoAnswer:
                plan.silent = true;
                break;
            case Count::Cut:
                // The last digit comes long after the pause that ends a
                // reply of no fixed length (200 ms).
                plan.splitAtOf = [](const std::string& reply) { return reply.size() - 1; };
                plan.splitDelayMs = 1500;
                break;
            case Count::Nul:
                plan.nulAt = kProbe.size() + 1;  // the echo, then two digits
                break;
            case Count::Zero:
                plan.reply = kProbe.substr(0, kProbe.size() - 1) + ".0";
                break;
        }
        sim.AddFault(plan);
    }
    // Around what opens a page and asks its package count. A count that
    // is not to come is waited for at the shortened time-outs alone; the
    // last digit of a cut one lands before anything else is asked, so the
    // next exchange throws it away as it begins.
    static void BeforeCount(Count kind) {
        if (kind == Count::NoAnswer) platform::SetTimeScaleForTests(LINK_TEST_TIME_SCALE);
    }
    static void AfterCount(Count kind, bool asked = true) {
        platform::SetTimeScaleForTests(1.0);
        if (asked && kind == Count::Cut) {
            EXPECT_TRUE(LateBytesCame());
        }
    }

    // [SYSTEM] as an earlier OK left it: English, km, 30 %, never off,
    // sleep, outdoor, MM/DD/YY.
    void StoreSystem() {
        SetIni("SYSTEM", "LANGUAGE", "ENGLISH");
        SetIni("SYSTEM", "UNIT", "Km");
        SetIni("SYSTEM", "CONTRAST", "30%");
        SetIni("SYSTEM", "AUTOOFF", "NO");
        SetIni("SYSTEM", "STANDBY", "Dormancy");
        SetIni("SYSTEM", "INTERFACESTYLE", "Outdoor");
        SetIni("SYSTEM", "DATEFORMAT", "MMDDYY");
    }
    // [TEST] as an earlier OK on a newer instrument left it: 1550 nm,
    // manual, 10 us, 200 km, low smoothing, 30 s, noise offset 3.
    void StoreTest() {
        SetIni("TEST", "WAVELENGTH", "1550");
        SetIni("TEST", "MODE", "MANUAL");
        SetIni("TEST", "PULSEWIDTH", "10US");
        SetIni("TEST", "DISTANCERANGE", "200KM");
        SetIni("TEST", "SMOOTHING", "LOW");
        SetIni("TEST", "ACQTIME", "00:00:30");
        SetIni("TEST", "REALTIME", "ACQTIME");
        SetIni("TEST", "REFRACTIVEINDEX1550", "1.46700");
        SetIni("TEST", "NOISEOFFSET", "3");
        SetIni("TEST", "SCATTERCOEFF", "-79");
    }

    // The instrument's measurement parameters and system settings.
    std::string Held() const {
        const otdrsim::InstrumentState s = sim.State();
        const otdrsim::SamplingParameters& p = s.sampling;
        return p.mode + p.wavelength + p.pulseWidth + p.distanceRange + p.smoothing + p.acqTime +
               p.refractiveIndex + p.resolution + p.noiseOffset + std::to_string(p.scatterCoeff) +
               "|" + s.systemSettings;
    }
    Texts SystemWrites() const {
        Texts out;
        for (const std::string& r : Sent())
            if (r.rfind(kSystemWrite, 0) == 0) out.push_back(r.substr(kSystemWrite.size()));
        return out;
    }
};

TEST_F(SetupFamilyTest, ASpoiltPackageCountLeavesEveryModelItsOwnPagesAndRecords) {
    for (const std::string_view known : kKnownModels) {
        const std::string model(known);
        const bool older = Older(model);
        const bool sk = IsSkModel(model);
        for (const auto& [kind, name] : kCountFaults) {
            SCOPED_TRACE(model + ", package count " + name);
            ConnectAs(model);
            StoreSystem();
            StoreTest();
            const std::string before = Held();
            SpoilCount(kind);
            BeforeCount(kind);
            RunSetup([&, kind = kind](CPropertySheet& sheet) {
                AfterCount(kind, !sk);  // the SK7710 family's test page asks none
                platform::CPropertyPage& test = *sheet.GetPage(0);
                if (!sk) {
                    // The older family's page: no 200 km, so the stored one
                    // checks no range, and its own index bounds.
                    EXPECT_EQ(test.IsItemVisible(T::IDC_RANGE_200KM), !older);
                    EXPECT_EQ(test.GetCheckedRadioButton(T::IDC_RANGE_2KM, T::IDC_RANGE_300M),
                              older ? 0 : T::IDC_RANGE_200KM);
                    EXPECT_EQ(test.ItemText(T::IDC_INDEX_HINT),
                              older ? "Index:1.00000--2.00000" : "Index:1.30000--1.70000");
                }
                if (older) {
                    // Its valid 1.25, typed by the user.
                    messages.Clear();
                    Leave(test, T::IDC_REFRACTIVE, "1.25");
                    EXPECT_EQ(test.ItemText(T::IDC_REFRACTIVE), "1.25");
                    EXPECT_EQ(messages.Texts(), Texts{});
                }
                BeforeCount(kind);
                S& system = SystemPage(sheet);
                AfterCount(kind);
                EXPECT_EQ(system.IsItemVisible(S::IDC_STANDBY_GROUP), !older);
                EXPECT_EQ(system.IsItemVisible(S::IDC_STANDBY_SLEEP), !older);
                SetClock(system);
                system.Click(1009);  // the user's choice: power off after 30 s

                sim.ClearRequests();
                messages.Clear();
                sheet.Click(platform::IDOK);
                if (sk || older) {
                    // The stored 200 km is no range of this page: OK names it
                    // and sends nothing until the user chooses.
                    EXPECT_FALSE(sheet.IsEnded());
                    EXPECT_EQ(messages.Texts(), Texts{kRangeRefused});
                    EXPECT_EQ(Codes(), Texts{});
                    sheet.ClickTab(0);
                    test.Click(sk ? int{pagetestsk7710::IDC_RANGE_LAST} : int{T::IDC_RANGE_160KM});
                    sim.ClearRequests();
                    sheet.Click(platform::IDOK);
                }
                EXPECT_TRUE(sheet.IsEnded());
            });
            // The active page's record goes last.
            EXPECT_EQ(Codes(), (sk || older ? Texts{"0240", "0010", "1030"}
                                            : Texts{"0010", "1030", "0240"}));
            ASSERT_EQ(SystemWrites().size(), 1u);
            EXPECT_EQ(SystemWrites()[0].size(), older ? 25u : 26u);

            // The instrument holds what it held, with the user's choices
            // and what [TEST] and [SYSTEM] hold; the older family keeps its
            // own standby.
            const std::string sampling = sk ? "110E123" : older ? "11A61" : "11A71";
            const std::string index = older ? "1e848" : "23d0c";
            EXPECT_EQ(Held(), sampling + "0:30" + index +
                                  "001f7-79.000000|0008:09:102024-03-051e1" +
                                  (older ? before.substr(before.size() - 3, 1) : "0") + "01");
            if (older) {
                EXPECT_EQ(Ini("TEST", "DISTANCERANGE"), "160KM");
            }
            sim.ClearFaults();
        }
    }
}

TEST_F(SetupFamilyTest, WithNoModelKnownOkAndPcToOtdrRefuseAndSendNothing) {
    struct Case {
        const char* name;
        // The connect's model reply named no model the program knows
        // (else it named none, an empty name after the echo).
        bool unread;
    };
    for (const Case c : {Case{"model reply unread", true}, Case{"empty model name", false}}) {
        // An empty name is read to the model query's time-out: connected
        // once for every package count.
        ConnectAs(c.unread ? "SK7710" : "");
        // As the connect records a model reply it could not read.
        if (c.unread) theApp.m_strModel.clear();
        theApp.m_bModelUnknown = c.unread;
        ASSERT_EQ(theApp.m_strModel, "");
        StoreSystem();
        StoreTest();
        SetIni("TEST", "DISTANCERANGE", "10KM");  // a range every page offers
        const std::string before = Held();
        for (const auto& [kind, name] : kCountFaults) {
            SCOPED_TRACE(std::string(c.name) + ", package count " + name);
            SpoilCount(kind);
            BeforeCount(kind);
            RunSetup([&, kind = kind](CPropertySheet& sheet) {
                AfterCount(kind);
                sim.ClearRequests();
                messages.Clear();
                sheet.Click(platform::IDOK);
                EXPECT_FALSE(sheet.IsEnded());
                EXPECT_EQ(messages.Texts(), Texts{kConnectAgain});
                EXPECT_EQ(Sent(), Texts{});

                BeforeCount(kind);
                S& system = SystemPage(sheet);
                AfterCount(kind);
                SetClock(system);
                sim.ClearRequests();
                messages.Clear();
                system.Click(S::IDC_WRITE);
                EXPECT_EQ(messages.Texts(), Texts{kConnectAgain});
                messages.Clear();
                sheet.Click(platform::IDOK);
                EXPECT_FALSE(sheet.IsEnded());
                EXPECT_EQ(messages.Texts(), Texts{kConnectAgain});
                EXPECT_EQ(Sent(), Texts{});
            });
            EXPECT_EQ(Held(), before);
            sim.ClearFaults();
        }
    }
}

// The package count named the model (the model query went unanswered);
// the late model reply comes after the test page's write's reply, in the
// same wait. The test record went out before anything said otherwise, but
// the system record goes by model too and is not sent.
TEST_F(SetupFamilyTest, ASystemTabOkSendsNoSystemRecordAfterTheTestPageWriteWithdrewTheModel) {
    for (const std::string_view known : kKnownModels) {
        if (IsSkModel(known)) continue;  // the package count names plain models only
        const std::string model(known);
        SCOPED_TRACE(model);
        ConnectAs(model);
        theApp.m_bModelByFallback = true;
        theApp.m_Socket.m_nDiscardedBytes = 0;
        SetIni("TEST", "DISTANCERANGE", "10KM");
        const std::string held = sim.State().systemSettings;
        otdrsim::FaultPlan late;
        late.code = "1030";
        late.trailing = "0290RMODelname.SK7710";
        sim.AddFault(late);
        RunSetup([&](CPropertySheet& sheet) {
            S& system = SystemPage(sheet);
            SetClock(system);
            system.Click(1009);
            sim.ClearRequests();
            messages.Clear();
            sheet.Click(platform::IDOK);
        });
        EXPECT_EQ(Codes(), (Texts{"0010", "1030"}));
        EXPECT_EQ(sim.State().systemSettings, held);
        EXPECT_EQ(messages.Texts(), (Texts{"OK!", kConnectAgain}));
        EXPECT_TRUE(theApp.m_bModelUnknown);
        theApp.m_bModelUnknown = false;
        theApp.m_bModelByFallback = false;
        sim.ClearFaults();
    }
}

// A stored coefficient that is no number as the key writes it shows as
// stored, and OK refuses it by its key as it refuses a fraction, until the
// user steps it to a whole number, which OK then sends and stores.
TEST_F(SetupFamilyTest, AStoredScatterCoefficientThatIsNoNumberIsRefusedByItsKey) {
    struct Case {
        const char* stored;
        bool up;
        const char* stepped;
        float sent;
    };
    const Case cases[] = {{"-79,5", true, "-78", -78.0f}, {"-79abc", false, "-80", -80.0f}};
    for (const std::string_view known : kKnownModels) {
        if (!IsSkModel(known)) continue;  // the page with a scatter coefficient
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(known) + " " + c.stored);
            ConnectAs(std::string(known));
            SetIni("TEST", "DISTANCERANGE", "10KM");
            SetIni("TEST", "PULSEWIDTH", "100NS");
            SetIni("TEST", "SCATTERCOEFF", c.stored);
            RunSetup([&](CPropertySheet& sheet) {
                platform::CPropertyPage& page = *sheet.GetPage(0);
                EXPECT_EQ(page.ItemText(pagetestsk7710::IDC_SCATTER_EDIT), c.stored);
                page.KillFocus(pagetestsk7710::IDC_SCATTER_EDIT);
                sim.ClearRequests();
                messages.Clear();
                sheet.Click(platform::IDOK);
                EXPECT_FALSE(sheet.IsEnded());
                EXPECT_EQ(messages.Texts(), Texts{kScatterRefused});
                EXPECT_EQ(Sent(), Texts{});
                EXPECT_EQ(Ini("TEST", "SCATTERCOEFF"), c.stored);

                page.PressSpinArrow(pagetestsk7710::IDC_SCATTER_SPIN, c.up);
                EXPECT_EQ(page.ItemText(pagetestsk7710::IDC_SCATTER_EDIT), c.stepped);
                sheet.Click(platform::IDOK);
                EXPECT_TRUE(sheet.IsEnded());
            });
            EXPECT_EQ(sim.State().sampling.scatterCoeff, c.sent);
            EXPECT_EQ(Ini("TEST", "SCATTERCOEFF"), c.stepped);
        }
    }
}

}  // namespace
