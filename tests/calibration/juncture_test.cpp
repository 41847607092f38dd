// The splice parameter editor without the instrument: what it shows when it
// opens, its spin and focus-loss rules, the refractive-index check, and how
// it opens and closes.
#include "calibration/juncture.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/mainfrm.h"
#include "appstate/commandids.h"
#include "calibration/juncturerules.h"
#include "juncturefixture.h"
#include "platform/shell/winapp.h"
#include "support/startedprogram.h"
#include "traceview/waveview.h"

namespace {

using namespace jt;

// Runs the splice parameter editor without an instrument and checks its opening state, its
// reactions to spins and focus loss, and the ways it closes. Most tests write INI entries, open
// the dialog through RunJuncture and compare its controls inside the script, then check the
// recorded messages after it has closed. The last test starts the whole program instead and opens
// the editor by its menu command. Loops within a test share one INI and one message log, so they
// reset whichever of these they depend on before each opening.
class JunctureDialog : public ::testing::Test, protected JunctureSetUp {};

struct StartCase {
    const char* what;
    // Fills the INI from the program's built-in resource before the entries of test are added;
    // otherwise it starts empty.
    bool defaultIni;
    std::vector<std::pair<const char*, const char*>> test;
    // Ids of the radios expected to be checked. The first range and pulse radios are 1358 and
    // 1345, so 1363 is the sixth range, 10 km.
    int wave, range, pulse;
    // The exact text of the edit. A known wavelength with no index entry shows 1.46600; an unknown
    // or absent wavelength leaves the edit empty.
    const char* refractive;
};

// Range names match only as the radios spell them: "10KM" is not "10 km" and falls back to the
// first range radio, 1358, just as a missing entry does.
TEST_F(JunctureDialog, StartUpFollowsTheTestSettings) {
    const StartCase cases[] = {
        {"default configuration", true, {}, IDC_WAVE_1550, 1358, 1345, "1.46700"},
        {"names as the radios read",
         false,
         {{"WAVELENGTH", "1310"}, {"DISTANCERANGE", "10 km"}, {"PULSEWIDTH", "100ns"}},
         IDC_WAVE_1310,
         1363,
         1349,
         "1.46600"},
        {"another case and spacing",
         false,
         {{"WAVELENGTH", "1550"},
          {"DISTANCERANGE", "10KM"},
          {"PULSEWIDTH", "5NS"},
          {"REFRACTIVEINDEX1550", "1.46800"}},
         IDC_WAVE_1550,
         1358,
         1345,
         "1.46800"},
        {"hidden 1490 nm radio",
         false,
         {{"WAVELENGTH", "1490"}},
         IDC_WAVE_1490,
         1358,
         1345,
         "1.46600"},
        {"unknown wavelength", false, {{"WAVELENGTH", "1625"}}, IDC_WAVE_1310, 1358, 1345, ""},
        {"no [TEST]", false, {}, IDC_WAVE_1310, 1358, 1345, ""},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the INI so that no entry of the previous case remains; the last case relies on
        // [TEST] being absent.
        TempProgramFolder::WriteFile(folder.IniPath(), "");
        if (c.defaultIni) {
            ASSERT_TRUE(theApp.ExtractResourceFile(206, folder.IniPath()));
        }
        for (const auto& [key, value] : c.test) Ini("TEST", key, value);
        RunJuncture([&](CJuncture& d) {
            EXPECT_EQ(d.GetCheckedRadioButton(IDC_WAVE_1310, IDC_WAVE_1550), c.wave);
            EXPECT_EQ(d.GetCheckedRadioButton(IDC_RANGE_FIRST, IDC_RANGE_LAST), c.range);
            EXPECT_EQ(d.GetCheckedRadioButton(IDC_PULSE_FIRST, IDC_PULSE_LAST), c.pulse);
            EXPECT_EQ(d.ItemText(IDC_REFRACTIVE), c.refractive);
            // The 1490 nm radio is there for the settings only.
            EXPECT_FALSE(d.IsItemVisible(IDC_WAVE_1490));
            EXPECT_FALSE(d.IsItemEnabled(IDC_WAVE_1490));
            EXPECT_EQ(SelectedText(d, IDC_LEVEL), "一级");
            // The third G box ends at G37, so the listed codes go up to 7. The profile tests use 9
            // as a code outside the list.
            EXPECT_EQ(Items(d, IDC_G1 + 2).back(), "G37");
            EXPECT_EQ(Items(d, IDC_F1 + 3), (std::vector<std::string>{"F40", "F41"}));
            EXPECT_EQ(SelectedText(d, IDC_JUNC_LEVEL), "0");
        });
    }
    // Falling back from unknown names is silent.
    EXPECT_EQ(messages.Count(), 0u);
}

// The counters are limited to 50 and 49, so 60 and 70 give full lists. A missing or non-numeric
// counter counts as a first start, with one entry to save to and none to read.
TEST_F(JunctureDialog, ProfileListsFollowTheCounters) {
    struct Case {
        const char* save;
        const char* read;
        size_t saveItems, readItems;
    } cases[] = {
        {"60", "70", 50, 49},
        {nullptr, nullptr, 1, 0},
        {"abc", "x", 1, 0},
        {"5", "2", 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.save ? c.save : "none");
        TempProgramFolder::WriteFile(folder.IniPath(), "");
        // A null pointer leaves the key out, which is a different input from a text that is no
        // number.
        if (c.save) Ini("AUTODEFINE", "SAVE", c.save);
        if (c.read) Ini("AUTODEFINE", "READ", c.read);
        RunJuncture([&](CJuncture& d) {
            const auto save = Items(d, IDC_PROFILE_SAVE), read = Items(d, IDC_PROFILE_READ);
            ASSERT_EQ(save.size(), c.saveItems);
            ASSERT_EQ(read.size(), c.readItems);
            EXPECT_EQ(save.front(), "自定义1");
            // On opening the lists are in numeric order, so the last entry, which is selected, has
            // the highest number.
            EXPECT_EQ(SelectedText(d, IDC_PROFILE_SAVE), save.back());
            // Calling back() on an empty vector is undefined, and the read list is empty in two of
            // the cases.
            if (!read.empty()) {
                EXPECT_EQ(SelectedText(d, IDC_PROFILE_READ), read.back());
            }
        });
    }
}

// Spins read the text, step and then limit: ffe goes up to fff and stays there, and "zz" counts as
// 0 and becomes 001, but an empty edit stays empty. DA edits count in hexadecimal with three
// digits, so 0ff steps to 100. Focus loss applies the limits without a step, taking leading digits
// where it accepts them: "1001x" becomes 1000.
TEST_F(JunctureDialog, SpinsStepFromTheEditTextAndFocusLossClamps) {
    // Each case: texts put into edits, then one action, then the text of one
    // edit. A spin press of 0 means the edit loses the focus instead.
    struct Case {
        // Set in this order before the action. The cases for the zero-drift limits give both
        // edits, because each one bounds the other's step: with 200 as minimum and 100 as maximum,
        // stepping the maximum up gives 200.
        std::vector<std::pair<int, const char*>> texts;
        int spin;
        // Has a meaning only when a spin is pressed; cases of focus loss ignore it.
        bool up;
        int edit;
        const char* expected;
    } cases[] = {
        {{{IDC_DA, "ffe"}}, IDC_DA_SPIN, true, IDC_DA, "fff"},
        {{{IDC_DA, "fff"}}, IDC_DA_SPIN, true, IDC_DA, "fff"},
        {{{IDC_DA, "0ff"}}, IDC_DA_SPIN, true, IDC_DA, "100"},
        {{{IDC_DA, "0"}}, IDC_DA_SPIN, false, IDC_DA, "000"},
        {{{IDC_DA, ""}}, IDC_DA_SPIN, true, IDC_DA, ""},
        {{{IDC_DA, "zz"}}, IDC_DA_SPIN, true, IDC_DA, "001"},
        {{{IDC_TOTAL_FIELDS, "0"}}, 0, false, IDC_TOTAL_FIELDS, "1"},
        {{{IDC_TOTAL_FIELDS, "abc"}}, 0, false, IDC_TOTAL_FIELDS, "1"},
        {{{IDC_TOTAL_FIELDS, "2000"}}, IDC_TOTAL_FIELDS_SPIN, true, IDC_TOTAL_FIELDS, "2000"},
        {{{IDC_JUNC1 + 1, "5000"}}, 0, false, IDC_JUNC1 + 1, "4095"},
        {{{IDC_JUNC1, "999.48"}}, 0, false, IDC_JUNC1, "999"},
        {{{IDC_JUNC1 + 4, "-7"}}, IDC_JUNC5_SPIN, true, IDC_JUNC1 + 4, "0"},
        {{{IDC_JUNC1 + 3, "12"}}, IDC_JUNC4_SPIN, false, IDC_JUNC1 + 3, "11"},
        {{{IDC_AVERAGE_TIMES, "25"}}, IDC_AVERAGE_TIMES_SPIN, false, IDC_AVERAGE_TIMES, "20"},
        {{{IDC_AVERAGE_TIMES, ""}}, 0, false, IDC_AVERAGE_TIMES, "0"},
        {{{IDC_NOISE_OFFSET, "999"}}, IDC_NOISE_OFFSET_SPIN, true, IDC_NOISE_OFFSET, "1000"},
        {{{IDC_NOISE_OFFSET, "1001x"}}, 0, false, IDC_NOISE_OFFSET, "1000"},
        {{{IDC_ZERO_DA_MIN, "1234"}}, 0, false, IDC_ZERO_DA_MIN, "fff"},
        // An edit the write sends keeps a text that is no number, so that
        // the write refuses it rather than sending 0 or its leading digits.
        {{{IDC_ZERO_DA_MAX, "g1"}}, 0, false, IDC_ZERO_DA_MAX, "g1"},
        {{{IDC_ZERO_DA_MIN, ""}}, 0, false, IDC_ZERO_DA_MIN, ""},
        {{{IDC_JUNC1 + 2, "12,5km"}}, 0, false, IDC_JUNC1 + 2, "12,5km"},
        {{{IDC_JUNC1 + 3, ""}}, 0, false, IDC_JUNC1 + 3, ""},
        // The zero-drift DA limits step within each other.
        {{{IDC_ZERO_DA_MIN, "200"}, {IDC_ZERO_DA_MAX, "100"}},
         IDC_ZERO_DA_MAX_SPIN,
         true,
         IDC_ZERO_DA_MAX,
         "200"},
        {{{IDC_ZERO_DA_MIN, "200"}, {IDC_ZERO_DA_MAX, "100"}},
         IDC_ZERO_DA_MIN_SPIN,
         true,
         IDC_ZERO_DA_MIN,
         "100"},
        {{{IDC_ZERO_DA_MIN, "000"}, {IDC_ZERO_DA_MAX, "fff"}},
         IDC_ZERO_DA_MIN_SPIN,
         false,
         IDC_ZERO_DA_MIN,
         "000"},
        {{{IDC_ZERO_DA_MIN, "010"}, {IDC_ZERO_DA_MAX, "fff"}},
         IDC_ZERO_DA_MAX_SPIN,
         true,
         IDC_ZERO_DA_MAX,
         "fff"},
        {{{IDC_ZERO_DA_MIN, "010"}, {IDC_ZERO_DA_MAX, ""}},
         IDC_ZERO_DA_MAX_SPIN,
         true,
         IDC_ZERO_DA_MAX,
         ""},
    };
    // All cases run in one dialog, so edits keep their text from case to case. A case whose result
    // depends on a second edit must set that one too.
    RunJuncture([&](CJuncture& d) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.texts[0].second) + " in " +
                         std::to_string(c.texts[0].first));
            for (const auto& [id, text] : c.texts) d.SetItemText(id, text);
            if (c.spin)
                d.PressSpinArrow(c.spin, c.up);
            else
                d.KillFocus(c.edit);
            EXPECT_EQ(d.ItemText(c.edit), c.expected);
        }
        // Two presses up from ffe stop at fff.
        d.SetItemText(IDC_DA, "ffe");
        d.PressSpinArrow(IDC_DA_SPIN, true);
        d.PressSpinArrow(IDC_DA_SPIN, true);
        EXPECT_EQ(d.ItemText(IDC_DA), "fff");
    });
    // These edits are corrected without a message, unlike the refractive index in the next test.
    EXPECT_EQ(messages.Count(), 0u);
}

// A text that is no number takes the lower bound, like one that is too small. A corrected value is
// shown with five decimals, while an accepted 1.5 stays as typed.
TEST_F(JunctureDialog, RefractiveIndexOutsideItsRangeTakesTheNearerBound) {
    struct Case {
        const char* text;
        const char* shown;
        bool message;
    } cases[] = {
        {"1.8", "1.70000", true},
        {"1.2", "1.30000", true},
        {"abc", "1.30000", true},
        {"1.5", "1.5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The value comes from the INI, not from typing, so the script can show that opening
        // displays it unchecked and that only the focus loss corrects it.
        Test1550(c.text);
        messages.Clear();
        RunJuncture([&](CJuncture& d) {
            EXPECT_EQ(d.ItemText(IDC_REFRACTIVE), c.text);
            d.KillFocus(IDC_REFRACTIVE);
            EXPECT_EQ(d.ItemText(IDC_REFRACTIVE), c.shown);
        });
        // Exactly one message: closing the dialog after the correction does not report it again.
        EXPECT_EQ(messages.Texts(), c.message ? std::vector<std::string>{"Invalid value! "
                                                                         "Range:1.30--1.70"}
                                              : std::vector<std::string>{});
    }
}

TEST_F(JunctureDialog, EnterWritesEscapeClosesOkStaysOpen) {
    RunJuncture([&](CJuncture& d) {
        // Enter triggers the dialog's default button, which is the write to the instrument and not
        // OK.
        EXPECT_EQ(d.GetDefID(), IDC_WRITE_INSTRUMENT);
        // OK asks the instrument for its measurement parameters (there is
        // none here) and keeps the dialog open, silently.
        d.OnNotify(platform::IDOK, platform::Notify::Clicked);
        EXPECT_FALSE(d.IsEnded());
        d.PressEscape();
        EXPECT_TRUE(d.IsEnded());
        // Escape ends the dialog from inside the script; RunJuncture then has nothing left to end.
        EXPECT_EQ(d.ModalResult(), platform::IDCANCEL);
    });
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(JunctureDialog, OpensFromTheMenuWithRangeCaptionsInTheTraceWindowsUnit) {
    ResetApp();
    theApp.m_nLanguage = 0;
    // Written before the program starts, so the settings are in place whenever they are read.
    Test1550("1.46600", "10 km");
    std::unique_ptr<platform::CWinApp> gui;
    ASSERT_TRUE(StartProgram(gui));
    // Unit 1 gives captions in feet and thousands of feet. It is set before the command because
    // the captions are compared as the dialog first shows them.
    theApp.m_pWaveView->m_nDistanceUnit = 1;
    std::vector<std::string> captions;
    int range = 0;
    std::string title;
    // The script is queued before the command is routed: a modal dialog does not return until it
    // closes, so nothing after RouteCommand could act in it.
    ModalDriver driver;
    driver.Then([&](platform::CDialog& d) {
        // Copied into locals, because the dialog has closed by the time the checks below run.
        for (int i = 0; i < RANGE_RADIOS; ++i) captions.push_back(d.ItemText(IDC_RANGE_FIRST + i));
        range = d.GetCheckedRadioButton(IDC_RANGE_FIRST, IDC_RANGE_LAST);
        title = d.GetWindowText();
    });
    theApp.m_pMainWnd->RouteCommand(ID_JUNCTURE);
    // Exactly one dialog opened, and it was the editor.
    EXPECT_EQ(driver.SeenIds(), std::vector<int>{IDD});
    EXPECT_EQ(title, "拼接");
    EXPECT_EQ(captions,
              (std::vector<std::string>{"Dead Zone", "330 ft", "1 kft", "3 kft", "10 kft", "30 kft",
                                        "100 kft", "160 kft", "260 kft", "525 kft"}));
    // "10 km" from the INI still selects the sixth radio although its caption now reads "30 kft",
    // so the setting is not matched against the displayed caption.
    EXPECT_EQ(range, IDC_RANGE_FIRST + 5);
    // Releases the program object before the application state is reset, the reverse of the set-up
    // order.
    gui.reset();
    ResetApp();
}

}  // namespace
