// The Setup sheet talks to the connected instrument in that instrument's
// layout, whatever trace is open: the test page it gets, what "OTDR-->PC"
// shows, what OK keeps in [TEST] and sends back; a parameter reply of
// another length than its layout's is a failed read.
#include "settings/pagetestsk7710.h"
#include "settings/setupfixture.h"

using namespace setup;

namespace {

class SheetModelTest : public SetupTest {
protected:
    // The instrument's parameters: 1550 nm, manual, 1 us, 10 km, 1:30 and
    // index 1.46610; none of them [TEST]'s own.
    void SetInstrumentParameters(bool twoCharacter) {
        sim.Update([twoCharacter](otdrsim::InstrumentState& s) {
            otdrsim::SamplingParameters& p = s.sampling;
            p.mode = "1";
            p.wavelength = "1";
            p.pulseWidth = twoCharacter ? "0A" : "7";
            p.distanceRange = twoCharacter ? "09" : "2";
            p.acqTime = "1:30";
            p.refractiveIndex = "23cb2";
        });
    }
    // Reads on page 0, then OK; the texts of the acquisition time and index
    // edits after the read.
    std::pair<std::string, std::string> ReadThenOk() {
        std::pair<std::string, std::string> shown;
        RunSetup([&](CPropertySheet& sheet) {
            platform::CPropertyPage& page = *sheet.GetPage(0);
            messages.Clear();
            page.Click(Cpagetest::IDC_READ);
            EXPECT_EQ(messages.Texts(), Texts{"OK!"});
            shown = {page.ItemText(Cpagetest::IDC_ACQ_EDIT),
                     page.ItemText(Cpagetest::IDC_REFRACTIVE)};
            sheet.Click(platform::IDOK);
            EXPECT_TRUE(sheet.IsEnded());
        });
        return shown;
    }
    // The instrument's parameters that the test page edits.
    std::vector<std::string> HeldParameters() const {
        const otdrsim::SamplingParameters p = sim.State().sampling;
        return {p.mode, p.wavelength, p.pulseWidth, p.distanceRange, p.acqTime, p.refractiveIndex};
    }
    std::vector<std::string> TestKeys() const {
        std::vector<std::string> out;
        for (const char* key : {"WAVELENGTH", "MODE", "PULSEWIDTH", "DISTANCERANGE", "ACQTIME",
                                "REFRACTIVEINDEX1550"})
            out.push_back(Ini("TEST", key));
        return out;
    }
};

TEST_F(SheetModelTest, AnSK7710WithAnotherMakersTraceOpenIsReadAndWrittenInItsOwnLayout) {
    ConnectAs("SK7710");
    SetModel("");
    SetInstrumentParameters(true);
    const std::vector<std::string> sent = HeldParameters();
    EXPECT_EQ(ReadThenOk(), (std::pair<std::string, std::string>{"01:30", "1.46610"}));
    // The family's page keeps its own names of the pulse and the range.
    EXPECT_EQ(TestKeys(),
              (std::vector<std::string>{"1550", "MANUAL", "1us", "10 km", "00:01:30", "1.46610"}));
    // OK gave the instrument back what it had sent.
    EXPECT_EQ(HeldParameters(), sent);
}

TEST_F(SheetModelTest, AnRM5100WithAnSK7710TraceOpenIsReadAndWrittenInItsOwnLayout) {
    ConnectAs("RM5100");
    SetModel("SK7710");
    SetInstrumentParameters(false);
    const std::vector<std::string> sent = HeldParameters();
    EXPECT_EQ(ReadThenOk(), (std::pair<std::string, std::string>{"01:30", "1.46610"}));
    EXPECT_EQ(TestKeys(),
              (std::vector<std::string>{"1550", "MANUAL", "1US", "10KM", "00:01:30", "1.46610"}));
    EXPECT_EQ(HeldParameters(), sent);
}

TEST_F(SheetModelTest, AReplyOfAnotherLengthThanItsLayoutIsAFailedReadThatChangesNothing) {
    const std::string plain = "114400:3023cb2703e80101f40";           // 26 characters
    const std::string twoCharacter = "110A0930:3023cb2703e80101f40";  // 28 characters
    const std::string scatter("\x00\x00\x9e\xc2", 4);                 // -79.0
    struct Case {
        const char* connected;
        std::string payload;
    };
    const Case cases[] = {
        {"RM6100", twoCharacter + scatter},  // the SK7710 layout
        {"RM6100", plain.substr(0, 25)},
        {"RM6100", plain + "0"},
        {"SK7710", plain},  // the plain layout
        {"SK7710", twoCharacter + scatter.substr(0, 3)},
        {"SK7710", twoCharacter + scatter + "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.connected) + " " + std::to_string(c.payload.size()));
        ConnectAs(c.connected);
        SetModel("");
        // What OK keeps without a read.
        RunSetup([](CPropertySheet& sheet) { sheet.Click(platform::IDOK); });
        const std::string kept = Section("TEST");
        const std::vector<std::string> held = HeldParameters();

        RunSetup([&](CPropertySheet& sheet) {
            platform::CPropertyPage& page = *sheet.GetPage(0);
            const std::string acq = page.ItemText(Cpagetest::IDC_ACQ_EDIT);
            const std::string index = page.ItemText(Cpagetest::IDC_REFRACTIVE);
            Script("1040", kReadEcho + c.payload);
            messages.Clear();
            page.Click(Cpagetest::IDC_READ);
            EXPECT_EQ(messages.Texts(), Texts{"Failed to read system parameters!"});
            EXPECT_EQ(page.ItemText(Cpagetest::IDC_ACQ_EDIT), acq);
            EXPECT_EQ(page.ItemText(Cpagetest::IDC_REFRACTIVE), index);
            sheet.Click(platform::IDOK);
        });
        EXPECT_EQ(Section("TEST"), kept);
        EXPECT_EQ(HeldParameters(), held);
        sim.ClearFaults();
    }
}

}  // namespace
