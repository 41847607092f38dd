// The report header dialog driven as a user would.
#include "report/reporthead.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <ctime>
#include <regex>

#include "appstate/verdanex.h"
#include "platform/shell/winapp.h"
#include "platform/widgets/ctl_datetime.h"
#include "platform/window/wnd_p.h"
#include "support/guiscript.h"
#include "support/messagelog.h"
#include "support/startedprogram.h"
#include "support/tempfolder.h"
#include "traceview/patchedsor.h"
#include "traceview/waveview.h"

namespace {

using Dlg = CReportHead;
using platform::CDialog;

// Each test opens one dialog object on trace slot 1 and checks what the slot holds afterwards. The
// application state is global, so it is reset before and after every test; otherwise a language,
// slot or layout flag set here would leak into the next one.
class ReportHeadDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ResetApp();
        theApp.m_nLanguage = 0;
        theApp.m_byCurSlot = 1;
        TraceSlot& s = Slot();
        s.nPointCount = 100;
        s.Info.nFiberType = 652;
        s.Info.strOperator = "op";
        s.Info.strCorporation = "corp";
        s.Info.nDirection = 0;
        s.strDateTime = "2024-05-06 07:08:09";
        // The tm fields count years from 1900 and months from 0, so 124, 4 and 6 give 2024-05-06,
        // the same day as the text above. Tests that need the two to disagree change one of them.
        s.tmTest.tm_year = 124;
        s.tmTest.tm_mon = 4;
        s.tmTest.tm_mday = 6;
    }
    void TearDown() override { ResetApp(); }
    // Fixed to slot 1 and independent of m_byCurSlot: after a test switches the current slot, this
    // still returns the first trace.
    TraceSlot& Slot() { return theApp.m_TraceSlot[1]; }

    // Opens the dialog, runs fn inside it and ends it with OK (or Cancel).
    int Run(const std::function<void(CDialog&)>& fn, bool ok = true) {
        // Queued before DoModal because that call does not return until the dialog ends. The
        // closing click comes last, so fn must leave the dialog open. The captured references stay
        // valid because Run is still waiting in DoModal when they are used.
        driver.Then([&](CDialog& d) {
            fn(d);
            d.Click(ok ? Dlg::IDC_HEAD_OK : Dlg::IDC_HEAD_CANCEL);
        });
        return head.DoModal();
    }

    TempProgramFolder folder;
    ModalDriver driver;
    // Shared by all Run calls of one test, so that state kept between openings can be seen.
    // GoogleTest builds a new fixture, and so a new dialog object, for each test.
    CReportHead head;
};

TEST_F(ReportHeadDialog, FiberTypeOpensOnItsEntryAndOkKeepsItUnlessAnotherIsChosen) {
    struct Case {
        int stored, entry;
        int chosen;  // -1: left as it opened
        int after;
    };
    // Types 654, 0 and 657 have no entry of their own and open on entry 1, which stands for 652.
    // Untouched, they must survive OK: 654 stays 654 and does not become 652. A real choice does
    // overwrite: 657 with entry 3 chosen becomes 655, and 651 with entry 1 chosen becomes 652.
    for (const Case c : {Case{654, 1, -1, 654}, Case{0, 1, -1, 0}, Case{657, 1, 3, 655},
                         Case{655, 3, -1, 655}, Case{651, 0, 1, 652}}) {
        Slot().Info.nFiberType = static_cast<int16_t>(c.stored);
        Run([&](CDialog& d) {
            EXPECT_EQ(d.GetCurSel(Dlg::IDC_FIBER_TYPE), c.entry) << c.stored;
            if (c.stored == 654) {
                EXPECT_EQ(d.ItemText(Dlg::IDC_FIBER_TYPE), "Conventional Singlemode Fiber");
            }
            if (c.chosen >= 0) d.SetCurSel(Dlg::IDC_FIBER_TYPE, c.chosen);
        });
        EXPECT_EQ(Slot().Info.nFiberType, c.after) << c.stored;
        // The text follows the selected entry even where the number is kept: 654 left alone keeps
        // its number but gets the text of entry 1.
        EXPECT_EQ(Slot().strFiberType,
                  reporthead::FiberTypeTexts(0)[c.chosen >= 0 ? c.chosen : c.entry]);
    }
}

TEST_F(ReportHeadDialog, TextsLongerThanTheTypingLimitAreShownAndWrittenBackWhole) {
    Slot().Info.strCableId = "CABLE-0123456789-XYZ";  // 20 characters, limit 6
    Slot().Info.strOperator = "An operator with a long name";
    // Nothing is typed, yet OK still writes the boxes back, so a box that cut its text to the
    // typing limit would shorten the stored one.
    Run([](CDialog& d) {
        EXPECT_EQ(d.ItemText(Dlg::IDC_CABLE_ID), "CABLE-0123456789-XYZ");
        EXPECT_EQ(d.ItemText(Dlg::IDC_OPERATOR), "An operator with a long name");
    });
    EXPECT_EQ(Slot().Info.strCableId, "CABLE-0123456789-XYZ");
    EXPECT_EQ(Slot().Info.strOperator, "An operator with a long name");
}

TEST_F(ReportHeadDialog, FiberNumberKeepsItsLow16BitsAndTheTextAsTyped) {
    struct Case {
        const char* typed;
        int16_t number;
    };
    // The number wraps to a signed 16-bit value: 70000 - 65536 = 4464, and 40000 - 65536 = -25536.
    // An empty box gives 0. 40000 must stay the last case, because the reopening after the loop
    // expects to find it.
    for (const Case c : {Case{"70000", 4464}, Case{"", 0}, Case{"40000", -25536}}) {
        Run([&](CDialog& d) { d.SetItemText(Dlg::IDC_FIBER_NUMBER, c.typed); });
        EXPECT_EQ(Slot().Info.nFiberNumber, c.number) << c.typed;
        // The text is kept apart from the number, so "70000" survives here although the number
        // became 4464.
        EXPECT_EQ(Slot().strFiberNumber, c.typed);
    }
    // The stored number shows as unsigned.
    Run([](CDialog& d) { EXPECT_EQ(d.ItemText(Dlg::IDC_FIBER_NUMBER), "40000"); });
}

TEST_F(ReportHeadDialog, PrintRangeCarriesOverToTheNextOpeningAndCancelChangesNothing) {
    Run([](CDialog& d) {
        EXPECT_EQ(d.GetCheck(Dlg::IDC_RANGE_TRACE), 1);
        d.CheckRadioButton(Dlg::IDC_RANGE_TRACE, Dlg::IDC_RANGE_EVENT, Dlg::IDC_RANGE_EVENT);
    });
    // Value 1 stands for the event range picked above. It lives in the dialog object and not in
    // the trace, which is why it can carry over to another slot.
    EXPECT_EQ(head.m_nPrintRange, 1);

    // Another trace, opened and cancelled after every box was changed.
    theApp.m_byCurSlot = 2;
    // Slot 2 gets a full copy of slot 1, so the dialog opens on a filled trace and any difference
    // found later comes from the cancelled edits.
    theApp.m_TraceSlot[2] = Slot();
    const TraceSlot before = theApp.m_TraceSlot[2];
    Run(
        [](CDialog& d) {
            EXPECT_EQ(d.GetCheck(Dlg::IDC_RANGE_EVENT), 1);
            d.CheckRadioButton(Dlg::IDC_RANGE_TRACE, Dlg::IDC_RANGE_EVENT, Dlg::IDC_RANGE_ALL);
            d.SetItemText(Dlg::IDC_CABLE_ID, "changed");
            d.SetItemText(Dlg::IDC_FIBER_NUMBER, "12");
            d.SetItemText(Dlg::IDC_FIBER_TYPE, "typed");
            d.CheckRadioButton(Dlg::IDC_DIR_OE, Dlg::IDC_DIR_EO, Dlg::IDC_DIR_EO);
        },
        false);
    // Still the event range from the first opening, although the button for all was checked before
    // Cancel.
    EXPECT_EQ(head.m_nPrintRange, 1);
    const TraceSlot& after = theApp.m_TraceSlot[2];
    EXPECT_EQ(after.Info.strCableId, before.Info.strCableId);
    EXPECT_EQ(after.Info.nFiberNumber, before.Info.nFiberNumber);
    EXPECT_EQ(after.Info.nFiberType, before.Info.nFiberType);
    EXPECT_EQ(after.strDateTime, before.strDateTime);
    EXPECT_EQ(after.strDirection, before.strDirection);
}

TEST_F(ReportHeadDialog, EveryOpeningFreesItsRadioGroupsWhenItCloses) {
    // The trace window keeps one dialog object for every print, so what an
    // opening builds must go when it closes, not when the program ends.
    const auto groups = [this] { return head.State().guard->findChildren<QButtonGroup*>().size(); };
    // Even passes close with OK and odd ones with Cancel, so both ways out must free the groups.
    for (int opening = 0; opening < 12; ++opening) {
        SCOPED_TRACE(opening);
        Run(
            [&](CDialog& d) {
                // findChildren searches the whole tree below the guard object, so groups left by
                // an earlier opening would push this count above 2.
                EXPECT_EQ(groups(), 2) << "direction and print range";
                // The groups of this opening still keep their radios apart.
                d.Click(Dlg::IDC_DIR_EO);
                EXPECT_EQ(d.GetCheck(Dlg::IDC_DIR_OE), 0);
            },
            opening % 2 == 0);
        EXPECT_EQ(groups(), 0);
    }
}

TEST_F(ReportHeadDialog, DatesShowTheLanguagesFormatAndOkStoresTheShownTexts) {
    struct Case {
        int lang;
        const char* date;
    };
    for (const Case c : {Case{0, "05-06-2024"}, Case{1, "2024-05-06"}, Case{2, "06.05.2024"}}) {
        theApp.m_nLanguage = c.lang;
        // Set again on every pass, because OK replaces it with the text in the language's format,
        // such as "05-06-2024 07:08:09" after the first one.
        Slot().strDateTime = "2024-05-06 07:08:09";
        Run([&](CDialog& d) {
            EXPECT_EQ(d.ItemText(Dlg::IDC_DATE), c.date) << c.lang;
            EXPECT_EQ(d.ItemText(Dlg::IDC_TIME), "07:08:09");
        });
        // The stored text is rewritten in the shown format, not kept in the year-first form it
        // had. All three date forms are 10 characters long, so the time begins at the same
        // position in each.
        EXPECT_EQ(Slot().strDateTime, std::string(c.date) + " 07:08:09");
        EXPECT_EQ(head.m_strDateTime, Slot().strDateTime);
        // The stored text opens again on the same time.
        Run([](CDialog& d) { EXPECT_EQ(d.ItemText(Dlg::IDC_TIME), "07:08:09"); });
    }
}

TEST_F(ReportHeadDialog, AnEmptyDateTextOpensOnNowAndIsWrittenOnlyWithATestYear) {
    // 124 is a real test year (2024), while 0 stands for a trace without one. The box shows today
    // in both cases, but only the first may store it.
    for (int year : {124, 0}) {
        // The first pass stores a date on OK, so the text must be emptied again before the second.
        Slot().strDateTime.clear();
        Slot().tmTest.tm_year = year;
        std::string shown;
        Run([&](CDialog& d) {
            std::time_t now = std::time(nullptr);
            std::tm tm{};
            localtime_r(&now, &tm);
            char today[16];
            std::strftime(today, sizeof today, "%m-%d-%Y", &tm);
            EXPECT_EQ(d.ItemText(Dlg::IDC_DATE), today);
            const platform::SystemTime t = platform::GetDateTime(d, Dlg::IDC_TIME);
            // The clock is read after the dialog has opened, so the two times may lie a moment
            // apart; both are turned into seconds of the day and may differ by 2.
            EXPECT_LE(std::abs((t.hour * 3600 + t.minute * 60 + t.second) -
                               (tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec)),
                      2);
            // Taken before the closing click, since the boxes can be read only while the dialog is
            // open.
            shown = d.ItemText(Dlg::IDC_DATE) + " " + d.ItemText(Dlg::IDC_TIME);
        });
        EXPECT_EQ(Slot().strDateTime, year ? shown : "") << year;
    }
}

TEST_F(ReportHeadDialog, DateTextsFromFilesGiveTheIntegerReadingOrKeepAValidTime) {
    struct Case {
        const char* text;
        const char* time;  // null: any valid time (the current one)
    };
    // Leading digits count and the rest of a field is dropped, so "1x:2y:3z" reads as 01:02:03.
    // Fields without digits, or missing ones, read as 0: "07" alone gives 07:00:00. Hours such as
    // 99 or -1 are not a time, so the box keeps the one it had.
    for (const Case c :
         {Case{"2024-05-06 1x:2y:3z", "01:02:03"}, Case{"2024-05-06 ab:cd:ef", "00:00:00"},
          Case{"2024-05-06 07", "07:00:00"}, Case{"short", "00:00:00"},
          Case{"2024-05-06 99:99:99", nullptr}, Case{"2024-05-06 -1:-2:-3", nullptr}}) {
        Slot().strDateTime = c.text;
        Run([&](CDialog& d) {
            const std::string shown = d.ItemText(Dlg::IDC_TIME);
            if (c.time) {
                EXPECT_EQ(shown, c.time) << c.text;
            } else {
                EXPECT_TRUE(std::regex_match(shown, std::regex("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]")))
                    << c.text << " shows " << shown;
            }
        });
    }
    // Test dates outside the box's range stay within it.
    for (int year : {50, 200, 137}) {
        // Restored on each pass because the previous OK rewrote it.
        Slot().strDateTime = "2024-05-06 07:08:09";
        // Counted from 1900: 50 is 1950, below the box's range, 200 is 2100, above it, and 137 is
        // 2037, the last year allowed.
        Slot().tmTest.tm_year = year;
        Run([&](CDialog& d) {
            const platform::SystemTime date = platform::GetDateTime(d, Dlg::IDC_DATE);
            EXPECT_GE(date.year, 2000) << year;
            EXPECT_LE(date.year, 2037) << year;
        });
    }
}

TEST_F(ReportHeadDialog, InstallBoxesOpenWithStoredTextsElseOperatorAndCorporation) {
    // SetUp stores no install texts, so the boxes fall back to the operator and corporation. Once
    // OK has stored texts of their own, those win, and the operator and corporation stay as they
    // were.
    Run([](CDialog& d) {
        EXPECT_EQ(d.ItemText(Dlg::IDC_INSTALL_PERSON), "op");
        EXPECT_EQ(d.ItemText(Dlg::IDC_INSTALL_COMPANY), "corp");
        d.SetItemText(Dlg::IDC_INSTALL_PERSON, "fitter");
        d.SetItemText(Dlg::IDC_INSTALL_COMPANY, "fitting co");
    });
    EXPECT_EQ(Slot().strInstallPerson, "fitter");
    EXPECT_EQ(Slot().strInstallCompany, "fitting co");
    Run([](CDialog& d) {
        EXPECT_EQ(d.ItemText(Dlg::IDC_INSTALL_PERSON), "fitter");
        EXPECT_EQ(d.ItemText(Dlg::IDC_INSTALL_COMPANY), "fitting co");
        EXPECT_EQ(d.ItemText(Dlg::IDC_OPERATOR), "op");
        EXPECT_EQ(d.ItemText(Dlg::IDC_CORPORATION), "corp");
    });
}

TEST_F(ReportHeadDialog, AnEmptiedFiberTypeKeepsTheTraceInRussianAndStores652Otherwise) {
    Slot().Info.nFiberType = 655;
    Slot().strFiberType = "G.655 fibre";
    theApp.m_nLanguage = 2;
    // The Russian list has no entries, so the box opens empty even though the trace has a type. OK
    // on that untouched empty box must not wipe the stored type and text.
    Run([](CDialog& d) {
        EXPECT_EQ(d.GetCount(Dlg::IDC_FIBER_TYPE), 0);
        EXPECT_EQ(d.ItemText(Dlg::IDC_FIBER_TYPE), "");
    });
    EXPECT_EQ(Slot().Info.nFiberType, 655);
    EXPECT_EQ(Slot().strFiberType, "G.655 fibre");
    // A typed text in Russian is no entry: 652 with the text.
    Run([](CDialog& d) { d.SetItemText(Dlg::IDC_FIBER_TYPE, "своё"); });
    EXPECT_EQ(Slot().Info.nFiberType, 652);
    EXPECT_EQ(Slot().strFiberType, "своё");

    theApp.m_nLanguage = 0;
    // Set back to 655 because the typed text above left 652 behind, which would hide whether the
    // emptied box stores it.
    Slot().Info.nFiberType = 655;
    Run([](CDialog& d) { d.SetItemText(Dlg::IDC_FIBER_TYPE, ""); });
    EXPECT_EQ(Slot().Info.nFiberType, 652);
    EXPECT_EQ(Slot().strFiberType, "");
}

TEST_F(ReportHeadDialog, DirectionAndDateBoxesFollowTheTraceAndTheLayout) {
    // 5 is neither of the two directions, so no radio is checked, and OK then has no choice to
    // store.
    Slot().Info.nDirection = 5;
    // With four traces per page, the date and time boxes are disabled and the note lists the paper
    // sizes.
    theApp.m_bFourPerPage = 1;
    Run([](CDialog& d) {
        EXPECT_EQ(d.GetCheck(Dlg::IDC_DIR_OE), 0);
        EXPECT_EQ(d.GetCheck(Dlg::IDC_DIR_EO), 0);
        EXPECT_FALSE(d.IsItemEnabled(Dlg::IDC_DATE));
        EXPECT_FALSE(d.IsItemEnabled(Dlg::IDC_TIME));
        EXPECT_NE(d.ItemText(Dlg::IDC_NOTE).find("Papersize : A4, A5, B5, Letter"),
                  std::string::npos);
    });
    EXPECT_EQ(Slot().Info.nDirection, 5);  // neither checked: unchanged
    theApp.m_bFourPerPage = 0;
    Run([](CDialog& d) {
        EXPECT_TRUE(d.IsItemEnabled(Dlg::IDC_DATE));
        d.CheckRadioButton(Dlg::IDC_DIR_OE, Dlg::IDC_DIR_EO, Dlg::IDC_DIR_EO);
    });
    EXPECT_EQ(Slot().Info.nDirection, 1);
    EXPECT_EQ(Slot().strDirection, "E->O");
}

// The dialog File > Print shows, on another maker's file with a fibre type
// it does not list and a test date beyond its date box: OK, with nothing
// typed or only the operator, leaves the rest of the file as it was read,
// and the date text the report prints keeps the file's date; a date the
// user picks in the box is the one the report prints.
TEST(ReportHeadOnAFile, OkKeepsWhatTheUserDidNotEdit) {
    ResetApp();
    TempProgramFolder folder;
    MessageLog messages;
    FileChooser chooser;
    // Declared after the folder, the message log and the chooser, so if an assertion returns early
    // the program is destroyed before them.
    std::unique_ptr<platform::CWinApp> gui;
    ASSERT_TRUE(StartProgram(gui));
    CWaveView* view = theApp.m_pWaveView;
    ASSERT_NE(view, nullptr);
    // The first two stamps fall outside the date box's years, 2000 to 2037, and their fibre types
    // are not listed; the third file is the ordinary case. 4102444800 exceeds a signed 32-bit
    // value, hence the unsigned suffix.
    const PatchedSor files[] = {
        {0, "NC", 0},              // 1970-01-01 00:00:00
        {657, "BC", 4102444800u},  // 2100-01-01 00:00:00
        {651, "CC", 1600000000u},  // listed, 2020-09-13 12:26:40
    };
    // Runs on over all nine passes, so each file gets a name of its own, f0 to f8.
    int n = 0;
    for (const PatchedSor& file : files) {
        struct Edit {
            std::string typed;  // the operator typed ("": none)
            bool pick;          // 2021-03-04 picked in the date box
        };
        for (const Edit& edit : {Edit{"", false}, Edit{"Tester", false}, Edit{"", true}}) {
            const std::string& typed = edit.typed;
            SCOPED_TRACE(std::to_string(file.fiberType) + " " + std::to_string(file.stamp) +
                         " operator '" + typed + "'" + (edit.pick ? " date picked" : ""));
            const std::string name = "f" + std::to_string(n++);
            const std::vector<uint8_t> bytes = file.Bytes();
            const std::string readPath = folder.Path(name + "-read.sor");
            ASSERT_TRUE(
                TempProgramFolder::WriteFile(readPath, std::string(bytes.begin(), bytes.end())));
            // The header as it is before the program touches the file, used as the baseline for
            // the saved one.
            const SorHeader read = ReadHeader(readPath);
            std::string ownDate;
            const SorHeader saved = OpenEditSave(folder, chooser, bytes, name, [&] {
                // The first 10 characters are the date. They are taken before the dialog opens,
                // because OK may rewrite the text.
                ownDate = theApp.CurrentSlot().strDateTime.substr(0, 10);
                ModalDriver driver;
                driver.Then([&](CDialog& d) {
                    if (!typed.empty()) d.SetItemText(Dlg::IDC_OPERATOR, typed);
                    if (edit.pick) platform::SetDateTime(d, Dlg::IDC_DATE, {2021, 3, 4, 0, 0, 0});
                    d.Click(Dlg::IDC_HEAD_OK);
                });
                // The view's own dialog object is used, the one that File > Print shows, so it
                // serves all nine passes and nothing may carry over from one file to the next.
                EXPECT_EQ(view->m_dlgReportHead.DoModal(), platform::IDOK);
                // A picked date wins for every file. Without one, a date the box cannot show must
                // stay the file's own and not become the limited one in the box; only the third
                // file's date fits, so there the whole text is checked.
                if (edit.pick)
                    EXPECT_EQ(theApp.CurrentSlot().strDateTime.substr(0, 10), "03-04-2021");
                else if (file.stamp != 1600000000u)
                    EXPECT_EQ(theApp.CurrentSlot().strDateTime.substr(0, 10), ownDate);
                else
                    EXPECT_EQ(theApp.CurrentSlot().strDateTime, "09-13-2020 12:26:40");
            });
            // The typed operator is passed along as the one difference the saved header may show;
            // an empty text means none.
            ExpectHeaderAsRead(read, saved, typed);
        }
    }
    EXPECT_EQ(messages.Count(), 0u);
    // The program is closed before the global state it works on is reset.
    gui.reset();
    ResetApp();
}

}  // namespace
