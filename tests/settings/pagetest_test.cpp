// The Setup sheet's plain test page against a simulated plain instrument:
// the capability probe, the refractive-index rule, the acquisition-time
// steps, "OTDR-->PC", the write from OK and what [TEST] keeps.
#include <QDir>
#include <QFile>

#include "settings/setupfixture.h"

using namespace setup;
using T = Cpagetest;

namespace {

// A plain 1040 payload: the default one with some fields replaced.
std::string Payload(size_t pos, const std::string& field) {
    std::string p = "114400:3023d0c703e80101f40";
    // Overwrites exactly as many characters as field has, so the fields behind it keep their
    // offsets: Payload(5, "1:30") turns 0:30 into 1:30 and the index still starts at 9. A pos
    // beyond the end makes replace throw.
    return p.replace(pos, field.size(), field);
}

class TestPageTest : public SetupTest {
protected:
    // Runs Setup and acts on its test page.
    void OnTestPage(const std::function<void(CPropertySheet&, T&)>& fn,
                    int endWith = platform::IDCANCEL) {
        RunSetup([&](CPropertySheet& sheet) { fn(sheet, TestPage(sheet)); }, endWith);
    }
    // The 1030 payloads sent.
    Texts TestWrites() const {
        // rfind with start position 0 matches the keyword only at the very start of a request. The
        // result covers what Sent() holds, so a test that opens Setup twice clears the requests in
        // between to count one write.
        Texts out;
        for (const std::string& r : Sent())
            if (r.rfind(kWrite, 0) == 0) out.push_back(r.substr(kWrite.size()));
        return out;
    }
};

TEST_F(TestPageTest, DefaultOkSendsTheStoredParameters) {
    // Taken before Setup opens, so the comparison after OK shows that a test-page OK leaves
    // [SYSTEM] alone.
    const std::string system = Section("SYSTEM");
    OnTestPage([&](CPropertySheet& sheet, T&) { sheet.Click(platform::IDOK); });
    EXPECT_EQ(Sent(), (Texts{kProbe, kHandshake, kWrite + kDefaultPayload}));
    EXPECT_EQ(messages.Texts(), Texts{"OK!"});
    const std::pair<const char*, const char*> keys[] = {
        {"WAVELENGTH", "1550"},
        {"MODE", "MANUAL"},
        {"PULSEWIDTH", "100NS"},
        {"DISTANCERANGE", "40KM"},
        {"SMOOTHING", "OFF"},
        {"ACQTIME", "00:00:30"},
        {"SMOOTHINGTIMES", "7"},
        {"SAMPLINGFIELDS", "1000"},
        {"NOISEOFFSET", "0"},
        {"REFRACTIVEINDEX1310", "1.46600"},
        {"REFRACTIVEINDEX1550", "1.46700"},
        {"DATATYPESELECT", "DBValue"},
        {"ZEROEXCHMODE", "Auto"},
        {"PRODUCECLIENT", "Client"},
    };
    for (const auto& [key, value] : keys) EXPECT_EQ(Ini("TEST", key), value) << key;
    EXPECT_EQ(Section("SYSTEM"), system);
    // OK also updates the program's own state. The stored 40KM becomes "40 km" in the trace slot,
    // and its byRange is 5 although the write carries 4 for this range, so the two codes must not
    // be interchanged.
    EXPECT_EQ(theApp.m_TraceSlot[0].strRange, "40 km");
    EXPECT_EQ(theApp.m_TraceSlot[0].Params.byRange, 5);
    EXPECT_EQ(theApp.m_nAcqSeconds, 30);
}

TEST_F(TestPageTest, PackageCountDecidesRangeAndIndexBounds) {
    struct Case {
        const char* reply;  // nullptr: no answer
        bool allow200km;
    };
    // Among these replies only a count of 1 hides 200 km and widens the index bounds. Silence and
    // "zz" report a failed connection but leave the page as for a larger count. "ffffffff" fills
    // 32 bits and must still count as a large number, not as -1.
    const Case cases[] = {{"4", true},  {"0004", true},     {"2", true}, {nullptr, true},
                          {"1", false}, {"ffffffff", true}, {"zz", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply ? c.reply : "silence");
        if (c.reply)
            SetPackSum(c.reply);
        else
            Spoil(kProbe, true);
        // Cleared before Setup opens, because the probe's failure message appears while the sheet
        // is being opened and is checked once it has closed.
        messages.Clear();
        OnTestPage([&](CPropertySheet&, T& page) {
            EXPECT_EQ(page.IsItemVisible(T::IDC_RANGE_200KM), c.allow200km);
            EXPECT_EQ(page.ItemText(T::IDC_INDEX_HINT),
                      c.allow200km ? "Index:1.30000--1.70000" : "Index:1.00000--2.00000");
        });
        // A count of no hexadecimal digits is no answer either.
        const bool answered = c.reply && std::string(c.reply) != "zz";
        EXPECT_EQ(messages.Texts(), answered ? Texts{} : Texts{"Failed to connect to the device"});
    }
}

TEST_F(TestPageTest, Without200kmAStored200kmChecksNoRangeUntilTheUserChooses) {
    SetIni("TEST", "DISTANCERANGE", "200KM");
    SetIni("TEST", "PULSEWIDTH", "10US");
    SetPackSum("1");
    OnTestPage([&](CPropertySheet& sheet, T& page) {
        // GetCheckedRadioButton gives 0 when no button of the group is checked. The missing range
        // does not disturb the stored pulse width, which stays selected.
        EXPECT_EQ(page.GetCheckedRadioButton(T::IDC_RANGE_2KM, T::IDC_RANGE_300M), 0);
        EXPECT_TRUE(Checked(page, T::IDC_PULSE_10US));
        messages.Clear();
        sheet.Click(platform::IDOK);
        EXPECT_FALSE(sheet.IsEnded());
        EXPECT_EQ(messages.Texts(),
                  Texts{"The value of DISTANCERANGE cannot be sent to the device. Please check "
                        "it."});
        EXPECT_EQ(TestWrites(), Texts{});
        page.Click(T::IDC_RANGE_160KM);
        // The pulse width is clicked after the range because choosing a range can select a pulse
        // width of its own. The write then has A for 10US in its third character and 6 for 160KM
        // in its fourth.
        page.Click(T::IDC_PULSE_10US);
        sheet.Click(platform::IDOK);
    });
    EXPECT_EQ(TestWrites(), Texts{"11A600:3023d0c703e80101f4"});
    EXPECT_EQ(Ini("TEST", "DISTANCERANGE"), "160KM");

    // The index goes out as the nearest whole number of n x 100,000.
    SetPackSum("1");
    // The first sheet's write is still recorded; without this the count below would be 2.
    sim.ClearRequests();
    OnTestPage([&](CPropertySheet& sheet, T& page) {
        // Valid only because a package count of 1 gives the bounds 1.0 to 2.0. The value times
        // 100,000 is 100002, or 0x186a2; cutting off a product that came out slightly below it
        // would send 186a1.
        Leave(page, T::IDC_REFRACTIVE, "1.00002");
        sheet.Click(platform::IDOK);
    });
    ASSERT_EQ(TestWrites().size(), 1u);
    EXPECT_EQ(TestWrites()[0].substr(9, 5), "186a2");
}

TEST_F(TestPageTest, DeadZoneWriteNamesTheRangeInTheLanguage) {
    for (const auto& [language, text] :
         {std::pair{0, "Dead Zone"}, std::pair{1, "盲区"}, std::pair{2, "Мертвый"}}) {
        theApp.m_nLanguage = language;
        // Set again on each pass, so that finding 3 after OK shows the dead zone left byRange
        // alone while strRange took the translated text.
        theApp.m_TraceSlot[0].Params.byRange = 3;
        // The init capture is needed before C++20, where a lambda cannot capture a structured
        // binding directly.
        OnTestPage([&, text = text](CPropertySheet& sheet, T& page) {
            EXPECT_EQ(page.ItemText(T::IDC_RANGE_DEADZONE), text);
            page.Click(T::IDC_RANGE_DEADZONE);
            // Button 1044 is the 5 ns pulse width. The first pass opens with 100 ns (1048), so
            // there the click on the range is what moves the selection.
            EXPECT_TRUE(Checked(page, 1044));
            sheet.Click(platform::IDOK);
        });
        EXPECT_EQ(theApp.m_TraceSlot[0].strRange, text);
        EXPECT_EQ(theApp.m_TraceSlot[0].Params.byRange, 3);  // unchanged for the dead zone
    }
}

TEST_F(TestPageTest, RefractiveIndexIsKeptWithinItsBounds) {
    struct Case {
        const char* typed;
        bool message;
        const char* result;
    };
    // Text that is not plain digits with a point is refused even if its number would fit. The
    // replacement depends on the number: above 1.7 it is the upper bound, otherwise the lower one.
    // So 1.5e0 becomes 1.30000, while 1.8e0 becomes 1.70000. An accepted text stays as typed,
    // without padding to five decimals.
    const Case cases[] = {{"1.8", true, "1.70000"},    {"abc", true, "1.30000"},
                          {"1.3", false, "1.3"},       {"1", true, "1.30000"},
                          {"1.5e0", true, "1.30000"},  {"1,5", true, "1.30000"},
                          {"1.65e0", true, "1.30000"}, {"1.8e0", true, "1.70000"}};
    OnTestPage([&](CPropertySheet&, T& page) {
        // The box edits the index of the wavelength shown, so the key checked below is right only
        // while 1550 is selected.
        ASSERT_TRUE(Checked(page, T::IDC_WAVE_1550));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            messages.Clear();
            Leave(page, T::IDC_REFRACTIVE, c.typed);
            EXPECT_EQ(messages.Texts(),
                      c.message ? Texts{"Invalid value! Range:1.30--1.70"} : Texts{});
            EXPECT_EQ(page.ItemText(T::IDC_REFRACTIVE), c.result);
            EXPECT_EQ(Ini("TEST", "REFRACTIVEINDEX1550"), c.result);
        }
        // The last case left 1.70000 in the box and the ini, so the button has a real change to
        // undo. It stores at once, without OK.
        page.Click(T::IDC_INDEX_DEFAULT);
        EXPECT_EQ(page.ItemText(T::IDC_REFRACTIVE), "1.46700");
        EXPECT_EQ(Ini("TEST", "REFRACTIVEINDEX1550"), "1.46700");
        EXPECT_EQ(Ini("TEST", "REFRACTIVEINDEX1310"), "1.46600");
    });
}

TEST_F(TestPageTest, AnIndexThatIsNoPlainNumberIsReplacedInTheBoxTheIniAndTheWrite) {
    OnTestPage(
        [&](CPropertySheet& sheet, T& page) {
            // The text is set without the box losing the focus, so OK itself has to meet and
            // correct it. Unlike a group without a choice, a bad typed index does not stop OK: the
            // bound is stored and sent.
            page.SetItemText(T::IDC_REFRACTIVE, "1.5e0");
            messages.Clear();
            sheet.Click(platform::IDOK);
        },
        platform::IDOK);
    EXPECT_EQ(messages.Texts(), (Texts{"Invalid value! Range:1.30--1.70", "OK!"}));
    EXPECT_EQ(Ini("TEST", "REFRACTIVEINDEX1550"), "1.30000");
    // 1.30000 x 100,000 = 0x1fbd0 where the default payload has 1.467 (0x23d0c).
    std::string expected = kDefaultPayload;
    expected.replace(expected.find("23d0c"), 5, "1fbd0");
    EXPECT_EQ(TestWrites(), Texts{expected});
}

TEST_F(TestPageTest, AcquisitionTimeStepsBetweenFiveSecondsAndFiveMinutes) {
    OnTestPage([&](CPropertySheet&, T& page) {
        // Each row puts its own start into the box and the arrow steps from that text by one
        // second: 04:59 goes up to 05:00, and a further step is held there, as a step down is at
        // 00:05.
        const std::tuple<const char*, bool, const char*> steps[] = {
            {"00:05", false, "00:05"}, {"04:59", true, "05:00"}, {"05:00", true, "05:00"}};
        for (const auto& [from, up, to] : steps) {
            page.SetItemText(T::IDC_ACQ_EDIT, from);
            page.PressSpinArrow(T::IDC_ACQ_SPIN, up);
            EXPECT_EQ(page.ItemText(T::IDC_ACQ_EDIT), to) << from;
        }
    });
}

TEST_F(TestPageTest, ReadShowsTheInstrumentsParameters) {
    struct Case {
        std::string payload;
        std::function<void(T&)> check;
    };
    // Offsets into the payload: 0 mode, 1 wavelength, 2 pulse width, 3 range, 5 to 8 time as m:ss,
    // 9 to 13 index in hexadecimal. 23ca8 is 146600, shown as 1.46600. The pulse code is accepted
    // in lower case here, although the write sends A.
    const Case cases[] = {
        {Payload(2, "a"), [](T& p) { EXPECT_TRUE(Checked(p, T::IDC_PULSE_10US)); }},
        {Payload(5, "1:30"),
         [](T& p) {
             EXPECT_EQ(p.ItemText(T::IDC_ACQ_EDIT), "01:30");
             EXPECT_EQ(theApp.m_nAcqSeconds, 90);
         }},
        {Payload(9, "23ca8"), [](T& p) { EXPECT_EQ(p.ItemText(T::IDC_REFRACTIVE), "1.46600"); }},
        {Payload(0, "0"),
         [](T& p) {
             // Mode 0 still checks the average button, and the real-time button is disabled.
             EXPECT_TRUE(Checked(p, T::IDC_MODE_AVERAGE));
             EXPECT_FALSE(p.IsItemEnabled(T::IDC_MODE_REALTIME));
         }},
        {Payload(1, "0"), [](T& p) { EXPECT_TRUE(Checked(p, T::IDC_WAVE_1310)); }},
        {Payload(3, "9"),
         [](T& p) {
             EXPECT_TRUE(Checked(p, 1070));
             EXPECT_TRUE(Checked(p, 1048));  // the reply's pulse, after the range's
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        // A read changes the page but not the ini; since the sheet is then cancelled, the section
        // has to be the same afterwards.
        const std::string test = Section("TEST");
        OnTestPage([&](CPropertySheet&, T& page) {
            std::string acqAtMessage;
            platform::MessageBoxHandler previous;
            // The wrapper notes the time box at the moment the message appears, then forwards the
            // call so the message log still records it. It reads previous only when a box opens,
            // by which time the assignment is complete.
            previous = platform::SetMessageBoxHandler([&](const platform::MessageBoxCall& call) {
                acqAtMessage = page.ItemText(T::IDC_ACQ_EDIT);
                return previous(call);
            });
            Script("1040", kReadEcho + c.payload);
            sim.ClearRequests();
            messages.Clear();
            page.Click(T::IDC_READ);
            // The handler refers to locals of this lambda, so it has to be replaced before they go
            // out of scope.
            platform::SetMessageBoxHandler(previous);
            EXPECT_EQ(messages.Texts(), Texts{"OK!"});
            EXPECT_EQ(acqAtMessage, "00:30");  // shown before the controls change
            EXPECT_EQ(Codes(), (Texts{"0010", "1040", "0020"}));
            c.check(page);
        });
        EXPECT_EQ(Section("TEST"), test);
    }
}

// An index read outside the range is shown as read and never becomes a
// bound the user did not type: leaving the box keeps it, OK refuses it by
// its key and sends nothing; typed, the same value gets the range's bound.
TEST_F(TestPageTest, ReadIndexZeroIsShownAsReadAndRefusedOnOk) {
    const std::string test = Section("TEST");
    OnTestPage([&](CPropertySheet& sheet, T& page) {
        Script("1040", kReadEcho + Payload(9, "00000"));
        page.Click(T::IDC_READ);
        EXPECT_EQ(page.ItemText(T::IDC_REFRACTIVE), "0.00000");
        messages.Clear();
        // Leaving the box without typing is no edit, so the bounds are not applied to the value
        // read.
        page.KillFocus(T::IDC_REFRACTIVE);
        EXPECT_EQ(messages.Texts(), Texts{});
        EXPECT_EQ(page.ItemText(T::IDC_REFRACTIVE), "0.00000");
        EXPECT_EQ(Section("TEST"), test);
        sim.ClearRequests();
        sheet.Click(platform::IDOK);
        EXPECT_FALSE(sheet.IsEnded());
        EXPECT_EQ(messages.Texts(),
                  Texts{"The value of REFRACTIVEINDEX1550 cannot be sent to the device. Please "
                        "check it."});
        // The refusal comes before any communication: not even the handshake goes out.
        EXPECT_EQ(Sent(), Texts{});
        EXPECT_EQ(Section("TEST"), test);

        messages.Clear();
        Leave(page, T::IDC_REFRACTIVE, "0");
        EXPECT_EQ(messages.Texts(), Texts{"Invalid value! Range:1.30--1.70"});
        EXPECT_EQ(page.ItemText(T::IDC_REFRACTIVE), "1.30000");
    });
}

TEST_F(TestPageTest, ReadFailures) {
    OnTestPage([&](CPropertySheet&, T& page) {
        Spoil("1040");
        sim.ClearRequests();
        messages.Clear();
        page.Click(T::IDC_READ);
        EXPECT_EQ(messages.Texts(), Texts{"Failed to read system parameters!"});
        // A failed read is still followed by 0020, just as a successful one is.
        EXPECT_EQ(Codes(), (Texts{"0010", "1040", "0020"}));
        EXPECT_EQ(page.ItemText(T::IDC_ACQ_EDIT), "00:30");
        EXPECT_TRUE(Checked(page, 1048));

        // A reply shorter than the layout is no reading of it.
        Script("1040", kReadEcho + "11440");
        messages.Clear();
        page.Click(T::IDC_READ);
        EXPECT_EQ(messages.Texts(), Texts{"Failed to read system parameters!"});
        EXPECT_EQ(page.ItemText(T::IDC_ACQ_EDIT), "00:30");

        Spoil("0020");
        messages.Clear();
        page.Click(T::IDC_READ);
        // The short reply above served one read only, so this 1040 is answered in full. The
        // reading counts as successful before the failure of 0020 is reported separately.
        EXPECT_EQ(messages.Texts(), (Texts{"OK!", "Exit failure"}));

        // Kept for last, since the steps above need the connection. Once it is closed, a read
        // stops before sending anything.
        theApp.m_Socket.StopComm();
        sim.ClearRequests();
        messages.Clear();
        page.Click(T::IDC_READ);
        EXPECT_EQ(messages.Texts(), Texts{"Failed to connect to the device"});
        EXPECT_TRUE(sim.Requests().empty());
    });
}

TEST_F(TestPageTest, ValuesThatDoNotFitTheWriteAreRefusedByName) {
    struct Case {
        const char* key;
        const char* value;
        const char* field;
        const char* ask;  // what the message asks of the user
    };
    // The hidden noise offset, which the user cannot change, asks for a read.
    const char* read = "Read the device's settings first (OTDR-->PC).";
    const char* check = "Please check it.";
    // The times fail for different reasons: 0a:bc is not made of digits, and 12:30 is well formed
    // but beyond the five minutes the page allows.
    const Case cases[] = {{"NOISEOFFSET", "70000", "NOISEOFFSET", read},
                          {"NOISEOFFSET", "-600", "NOISEOFFSET", read},
                          {"ACQTIME", "00:0a:bc", "ACQTIME", check},
                          {"ACQTIME", "00:12:30", "ACQTIME", check}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        SetIni("TEST", c.key, c.value);
        sim.ClearRequests();
        messages.Clear();
        OnTestPage([&](CPropertySheet& sheet, T&) { sheet.Click(platform::IDOK); });
        EXPECT_TRUE(TestWrites().empty());
        EXPECT_EQ(messages.Texts(), Texts{std::string("The value of ") + c.field +
                                          " cannot be sent to the device. " + c.ask});
        // Both keys return to good values, so the next row has a single bad one and the message
        // can only name that.
        SetIni("TEST", "NOISEOFFSET", "0");
        SetIni("TEST", "ACQTIME", "00:00:30");
    }
}

TEST_F(TestPageTest, AnIniThatCannotBeWrittenIsReportedAtEachStore) {
    // The default index then changes the stored 1310 nm one.
    SetIni("TEST", "REFRACTIVEINDEX1310", "1.47000");
    OnTestPage([&](CPropertySheet& sheet, T& page) {
        ASSERT_TRUE(QFile::remove(QString::fromStdString(folder.IniPath())));
        // A directory in the file's place makes every later write to that path fail, without
        // relying on file permissions.
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.IniPath())));
        messages.Clear();
        page.Click(T::IDC_INDEX_DEFAULT);
        // Leaving the page by its tab is the second store. Each of the two reports its own
        // failure, so the same message is expected twice.
        sheet.ClickTab(1);
        EXPECT_EQ(messages.Texts(), (Texts{"Failed to save the file: " + folder.IniPath(),
                                           "Failed to save the file: " + folder.IniPath()}));
    });
}

}  // namespace
