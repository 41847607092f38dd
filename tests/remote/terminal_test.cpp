// The terminal dialog as it opens from [TEST], its range rule and the
// command list the radios, the index edit, the picker and the address
// controls compose.
#include <array>

#include "app/mainfrm.h"
#include "terminalfixture.h"

namespace {

using T = CTerminal;

// Walks the pulse width radios in ascending id order, so the result compares directly with
// Ids(first, last): one gap or one extra enabled radio makes the two vectors differ.
std::vector<int> EnabledPulses(const CTerminal& dlg) {
    std::vector<int> ids;
    for (int id = 1044; id <= 1055; ++id)
        if (dlg.IsItemEnabled(id)) ids.push_back(id);
    return ids;
}

// Both ends are included: Ids(1052, 1055) gives four ids. A first above last gives an empty list.
std::vector<int> Ids(int first, int last) {
    std::vector<int> ids;
    for (int id = first; id <= last; ++id) ids.push_back(id);
    return ids;
}

TEST_F(TerminalTest, OpensWithTheFifteenPresetsFromTest) {
    SetTest("WAVELENGTH", "1310");
    Run([](CTerminal& dlg) {
        const std::array<std::string, 15> expected = {
            "0010HANDshake?",
            "0020EXIT?",
            "1200Start?023CA8",
            "1210RDATas?",
            "1220RRESult?",
            "1230ASKStart?",
            "1240STARtmanual?01101:0523CA8",
            "0250RIPAddr?",
            "0260WIPAddr?192.168.001.090192.168.001.002255.255.255.000",
            "1270REVEntpackagesum?",
            "1250RCURvepackagesum?",
            "1260RCURvedatas??0001",
            "1280REVEntdatas?1",
            "0270RSNVersion?",
            "0280SHUTdown?",
        };
        // A fatal check, because the loop below reads fifteen entries by index; with another count
        // the script stops here instead of reading past the end.
        ASSERT_EQ(dlg.GetCount(T::IDC_COMMAND), 15);
        // The combo carries the sort style, yet every entry stays where it
        // was inserted.
        for (int i = 0; i < 15; ++i) EXPECT_EQ(Entry(dlg, i), expected[i]) << i;
        // Entry 1, the EXIT line, is selected on opening. The range and pulse width tests below
        // rely on this start to tell whether a click moved the selection.
        EXPECT_EQ(Selected(dlg), 1);
        EXPECT_EQ(dlg.ItemText(T::IDC_REFRACTIVE_INDEX), "1.46600");
        EXPECT_EQ(dlg.GetCheckedRadioButton(1058, 1070), 1058);
        EXPECT_EQ(dlg.ItemText(T::IDC_IP_ADDRESS), "192.168.1.90");
    });
    EXPECT_EQ(messages.Count(), 0u);
}

// Opening with 1550 checks radio 1456 but shows 1.46600; it takes a click on the radio to bring in
// 1.46700. The two radios also select different entries: 1456 goes to entry 2, 1454 to entry 0.
TEST_F(TerminalTest, WavelengthChoosesTheIndexAndTheEntry) {
    SetTest("WAVELENGTH", "1550");
    Run([](CTerminal& dlg) {
        EXPECT_EQ(dlg.GetCheckedRadioButton(1454, 1456), 1456);
        EXPECT_EQ(dlg.ItemText(T::IDC_REFRACTIVE_INDEX), "1.46600");
        dlg.Click(1456);
        EXPECT_EQ(dlg.ItemText(T::IDC_REFRACTIVE_INDEX), "1.46700");
        // One digit for the wavelength radio, then the index times 100000 as five hex digits:
        // 1.46700 gives 146700, which is 23D0C, behind a 1. With 1454 the digit is 0 and 1.46600
        // gives 23CA8.
        EXPECT_EQ(Entry(dlg, 2), "1200Start?123D0C");
        EXPECT_EQ(Selected(dlg), 2);
        dlg.Click(1454);
        EXPECT_EQ(dlg.ItemText(T::IDC_REFRACTIVE_INDEX), "1.46600");
        EXPECT_EQ(Entry(dlg, 2), "1200Start?023CA8");
        EXPECT_EQ(Selected(dlg), 0);
    });
}

// An unoffered wavelength checks 1454, but the index stored for 1310 is not borrowed for it: the
// edit stays empty. Range and pulse width are still read from their own keys.
TEST_F(TerminalTest, OtherTestTextsFallBack) {
    SetTest("WAVELENGTH", "1490");
    SetTest("REFRACTIVEINDEX1310", "1.47000");
    SetTest("DISTANCERANGE", "2 km");
    SetTest("PULSEWIDTH", "100ns");
    Run([](CTerminal& dlg) {
        EXPECT_EQ(dlg.GetCheckedRadioButton(1454, 1456), 1454);
        EXPECT_EQ(dlg.ItemText(T::IDC_REFRACTIVE_INDEX), "");
        // The empty index edit is composed as zero, so all five index digits are 0; the leading 0
        // is the wavelength digit of radio 1454.
        EXPECT_EQ(Entry(dlg, 2), "1200Start?000000");
        // After the question mark come the wavelength digit 0, range code 1, pulse code 5, the
        // time 01:05 and the index 00000. Code 5 belongs to radio 1048, the fifth counted from
        // 1044.
        EXPECT_EQ(Entry(dlg, 6), "1240STARtmanual?01501:0500000");
        EXPECT_EQ(dlg.GetCheckedRadioButton(1058, 1070), 1058);
        EXPECT_EQ(dlg.GetCheckedRadioButton(1044, 1055), 1048);
    });
}

// Setting the text alone is not enough for this path: the edit has to lose the focus before the
// entries are checked.
TEST_F(TerminalTest, TypedIndexIsRoundedToTheNearestStep) {
    SetTest("WAVELENGTH", "1310");
    Run([](CTerminal& dlg) {
        struct Case {
            const char* typed;
            const char* entry2;
        };
        // 1.00002 guards the rounding: if the product lands a hair under 100002, cutting it off
        // would give 0186A1. 10.48575 gives 1048575, or FFFFF, the largest value that five hex
        // digits can hold.
        for (const Case& c :
             {Case{"1.5", "1200Start?0249F0"}, Case{"1.00002", "1200Start?0186A2"},
              Case{"1.467", "1200Start?023D0C"}, Case{"10.48575", "1200Start?0FFFFF"}}) {
            // Moves the selection away first. Without this, entry 2 would still be selected from
            // the previous case and the check below would prove nothing.
            dlg.ChooseItem(T::IDC_COMMAND, 9);
            dlg.SetItemText(T::IDC_REFRACTIVE_INDEX, c.typed);
            dlg.KillFocus(T::IDC_REFRACTIVE_INDEX);
            EXPECT_EQ(Entry(dlg, 2), c.entry2) << c.typed;
            EXPECT_EQ(Selected(dlg), 2) << c.typed;
        }
    });
}

TEST_F(TerminalTest, TypedAddressIsPaddedIntoTheNetworkWrite) {
    SetTest("WAVELENGTH", "1310");
    Run([](CTerminal& dlg) {
        for (int field = 0; field < 4; ++field)
            dlg.TypeAddressField(T::IDC_IP_ADDRESS, field,
                                 field == 0   ? "10"
                                 : field == 3 ? "7"
                                              : "0");
        EXPECT_EQ(Entry(dlg, 8), "0260WIPAddr?010.000.000.007192.168.001.002255.255.255.000");
        // The rebuilt text is in entry 8, yet the selection goes to entry 6.
        EXPECT_EQ(Selected(dlg), 6);
        // The gateway rebuilds as well; the mask changes nothing.
        dlg.ChooseItem(T::IDC_COMMAND, 0);
        // Entry 0 is chosen beforehand so that a selection moved by the mask would show up.
        dlg.TypeAddressField(T::IDC_MASK, 3, "128");
        EXPECT_EQ(Entry(dlg, 8), "0260WIPAddr?010.000.000.007192.168.001.002255.255.255.000");
        EXPECT_EQ(Selected(dlg), 0);
        dlg.TypeAddressField(T::IDC_GATEWAY, 3, "254");
        // The mask typed earlier was kept in its control: the rebuild started by the gateway now
        // picks up both the 254 and the 128.
        EXPECT_EQ(Entry(dlg, 8), "0260WIPAddr?010.000.000.007192.168.001.254255.255.255.128");
        EXPECT_EQ(Selected(dlg), 6);
    });
}

// Stored times have the form h:mm:ss, so 0:02:30 becomes 02:30. An empty or unreadable text gives
// 01:05, the same as the default, which is why the stored 01:05 ending at 03:00 is the telling
// case.
TEST_F(TerminalTest, AcquisitionTimeIsShownAsMinutesAndSeconds) {
    struct Case {
        const char* stored;
        const char* entry6Time;
    };
    // A stored "01:05" reads as one hour and five minutes, beyond the
    // picker's 3:00; times outside 0:10 .. 3:00 come to the nearer end.
    for (const Case& c : {Case{"", "01:05"}, Case{"0:02:30", "02:30"}, Case{"01:05", "03:00"},
                          Case{"0:00:05", "00:10"}, Case{"soon", "01:05"}}) {
        SetTest("WAVELENGTH", "1310");
        SetTest("ACQTIME", c.stored);
        // Every case opens a new dialog, since the stored time is taken over on opening.
        Run([&](CTerminal& dlg) {
            // The 011 before the time is the wavelength digit 0, range code 1 and pulse code 1;
            // the index digits follow the time directly.
            EXPECT_EQ(Entry(dlg, 6), std::string("1240STARtmanual?011") + c.entry6Time + "23CA8")
                << c.stored;
        });
    }
}

// One dialog goes through all the ranges, so each click must also undo what the one before it
// enabled or disabled. From 1065, with 1052 to 1055 enabled, the step to 1069 has to bring back
// 1044 to 1046 and disable the rest.
TEST_F(TerminalTest, EachRangeEnablesItsPulseWidthsAndRebuildsTheList) {
    struct Case {
        int range;
        int first, last, checked;
        char code;
    };
    // The checked radio has a column of its own because it is not always the first enabled one:
    // range 1064 enables 1051 to 1055 but checks 1054.
    const Case cases[] = {
        {1070, 1044, 1049, 1044, 'A'}, {1058, 1044, 1050, 1044, '1'}, {1059, 1044, 1051, 1044, '2'},
        {1060, 1046, 1053, 1046, '3'}, {1061, 1047, 1054, 1047, '4'}, {1062, 1048, 1055, 1048, '5'},
        {1063, 1050, 1055, 1050, '6'}, {1064, 1051, 1055, 1054, '7'}, {1065, 1052, 1055, 1052, '8'},
        {1069, 1044, 1046, 1044, '9'},
    };
    SetTest("WAVELENGTH", "1310");
    Run([&](CTerminal& dlg) {
        for (const Case& c : cases) {
            dlg.Click(c.range);
            EXPECT_EQ(EnabledPulses(dlg), Ids(c.first, c.last)) << c.range;
            EXPECT_EQ(dlg.GetCheckedRadioButton(1044, 1055), c.checked) << c.range;
            // The list follows the range at once; the selection stays.
            const std::string entry6 = Entry(dlg, 6);
            // The text up to the question mark fills positions 0 to 15 and the wavelength digit is
            // at 16, which puts the range code at 17.
            EXPECT_EQ(entry6[17], c.code) << c.range;
            EXPECT_EQ(Selected(dlg), 1) << c.range;
        }
    });
}

// A range click and a pulse width click both rebuild entry 6, but the pulse width click alone
// moves the selection there.
TEST_F(TerminalTest, RangeClickAloneRebuildsWithItsOwnPulseWidth) {
    SetTest("WAVELENGTH", "1310");
    Run([](CTerminal& dlg) {
        dlg.Click(1063);
        // Range 1063 gives code 6 and checks pulse 1050, the seventh radio from 1044, so the codes
        // read 67.
        EXPECT_EQ(Entry(dlg, 6), "1240STARtmanual?06701:0523CA8");
        EXPECT_EQ(Selected(dlg), 1);
        dlg.Click(1053);
        // Pulse codes are hex digits: 1053 is the tenth radio from 1044 and gives A.
        EXPECT_EQ(Entry(dlg, 6), "1240STARtmanual?06A01:0523CA8");
        EXPECT_EQ(Selected(dlg), 6);
    });
}

// On opening, the range decides which pulse widths are enabled but does not replace the stored
// one, unlike a range click, which checks a pulse width of its own.
TEST_F(TerminalTest, StoredPulseWidthWinsOverTheRangeEvenWhenDisabled) {
    SetTest("WAVELENGTH", "1310");
    SetTest("DISTANCERANGE", "200KM");
    SetTest("PULSEWIDTH", "100NS");
    Run([](CTerminal& dlg) {
        EXPECT_EQ(dlg.GetCheckedRadioButton(1058, 1070), 1065);
        EXPECT_EQ(EnabledPulses(dlg), Ids(1052, 1055));
        EXPECT_EQ(dlg.GetCheckedRadioButton(1044, 1055), 1048);
        EXPECT_FALSE(dlg.IsItemEnabled(1048));
        // The disabled radio still counts when the list is composed: range code 8 for 1065, then
        // pulse code 5 for 1048.
        EXPECT_EQ(Entry(dlg, 6), "1240STARtmanual?08501:0523CA8");
    });
}

// Either test page's spelling checks its radio; a value no radio offers
// checks none in its group (0).
TEST_F(TerminalTest, TestRangeAndPulseTextsCheckTheirRadios) {
    struct Case {
        const char* range;
        int rangeRadio;
        const char* pulse;
        int pulseRadio;
    };
    // The two keys are resolved apart from each other: 7ns leaves the pulse group empty while 10
    // Km still checks 1060, and 3 km does the reverse. An empty pulse text differs from an unknown
    // one, as it checks 1044.
    for (const Case& c : {Case{"blind", 1069, "5US", 1053}, Case{"300m", 1070, "20NS", 1046},
                          Case{"160KM", 1064, "", 1044}, Case{"5KM", 1059, "1US", 1051},
                          Case{"Dead Zone", 1069, "5 us", 1053}, Case{"300 m", 1070, "20ns", 1046},
                          Case{"10 Km", 1060, "7ns", 0}, Case{"3 km", 0, "100ns", 1048}}) {
        SetTest("WAVELENGTH", "1310");
        SetTest("DISTANCERANGE", c.range);
        SetTest("PULSEWIDTH", c.pulse);
        Run([&](CTerminal& dlg) {
            EXPECT_EQ(dlg.GetCheckedRadioButton(1058, 1070), c.rangeRadio) << c.range;
            EXPECT_EQ(dlg.GetCheckedRadioButton(1044, 1055), c.pulseRadio) << c.pulse;
        });
    }
}

TEST_F(TerminalTest, TitleLabelsAndEventColumnsFollowTheLanguage) {
    Run([](CTerminal& dlg) {
        EXPECT_EQ(dlg.GetWindowText(), "OTDR Terminal");
        const std::pair<int, const char*> labels[] = {
            {1225, "Command"}, {1121, "Send"},    {1226, "From OTDR"}, {1155, "IP Add"},
            {1156, "IP Gate"}, {2018, "IP MASK"}, {1246, "Result"},
        };
        for (const auto& [id, text] : labels) EXPECT_EQ(dlg.ItemText(id), text) << id;
    });
    struct Case {
        const char* language;
        int index;
        std::vector<std::string> headings;
    };
    // Headings are compared character for character, including the leading dot in the Russian
    // distance column. For French the list is expected to have no columns at all.
    const Case cases[] = {
        {"English",
         0,
         {"Num", "Type", "Distance(m)", "Loss(dB)", "Reflect.(dB)", "Slope(dB/km)", "Section(m)",
          "Total Loss(dB)"}},
        {"Chinese",
         1,
         {"序号", "类型", "起始位置(m)", "损耗(dB)", "反射(dB)", "斜率(dB/km)", "段(m)",
          "总损耗(dB)"}},
        {"Russian",
         2,
         {"Num", "Тип", ".Расстояние(m)", "Потери (дБ)", "Отражение (дБ)", "Склон (дБ / км)",
          "Сегмент(m)", "Общие потери (дБ)"}},
        {"French", 3, {}},
    };
    for (const Case& c : cases) {
        // Both the language file and the index are switched before the dialog opens, because the
        // columns are in place by the time the script runs.
        UseLanguage(c.language, c.index);
        Run([&](CTerminal& dlg) {
            platform::CListCtrl list = dlg.ListCtrl(T::IDC_EVENT_LIST);
            std::vector<std::string> headings;
            // Reads as many columns as the list reports, so a missing or surplus column fails the
            // comparison too.
            for (int col = 0; col < list.GetColumnCount(); ++col)
                headings.push_back(list.GetColumnText(col));
            EXPECT_EQ(headings, c.headings) << c.language;
        });
    }
}

TEST_F(TerminalTest, EnterAndEscapeCloseIt) {
    for (bool enter : {true, false}) {
        CTerminal dlg;
        ModalDriver driver;
        bool ended = false;
        driver.Then([&](platform::CDialog&) {
            if (enter)
                dlg.PressEnter();
            else
                dlg.PressEscape();
            // Taken inside the script, right after the key, so it shows that the key ended the
            // dialog and not the driver closing it afterwards.
            ended = dlg.IsEnded();
        });
        dlg.DoModal();
        EXPECT_TRUE(ended) << enter;
    }
    // SetUp cleared the recorded requests, so an empty list means that opening and closing sent
    // nothing to the instrument.
    EXPECT_TRUE(sim.Requests().empty());
}

TEST_F(TerminalTest, ButtonOneAsksTheConfirmationQuestion) {
    CTerminal dlg;
    ModalDriver driver;
    driver.Then([&](platform::CDialog&) { dlg.Click(T::IDC_ATTENTION); });
    // Scripts are used up in the order the dialogs open: the first belongs to the terminal, 164,
    // and this one to the question, 203, which opens during the click and is answered with OK.
    driver.Then([](platform::CDialog&) {}, platform::IDOK);
    dlg.DoModal();
    EXPECT_EQ(driver.SeenIds(), (std::vector<int>{164, 203}));
}

TEST_F(TerminalTest, ReachedThroughItsCommandId) {
    std::unique_ptr<platform::CWinApp> gui;
    // The state and folder prepared by SetUp are replaced before the start, because this test
    // needs the whole program with its main window, not just the dialog.
    ResetApp();
    folder = std::make_unique<LanguageFolder>("English");
    ASSERT_TRUE(StartProgram(gui));
    ModalDriver driver;
    driver.Then([](platform::CDialog&) {});
    theApp.m_pMainWnd->RouteCommand(32825);
    EXPECT_EQ(driver.SeenIds(), std::vector<int>{164});
    // Ends the program while the driver still exists and before TearDown resets the application
    // state.
    gui.reset();
}

}  // namespace
