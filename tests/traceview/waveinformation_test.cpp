// The trace information dialog driven as a user would.
#include "traceview/waveinformation.h"

#include <gtest/gtest.h>

#include <functional>

#include "appstate/verdanex.h"
#include "platform/widgets/ctl_datetime.h"
#include "startedwindow.h"
#include "support/guiscript.h"
#include "support/messagelog.h"
#include "support/tempfolder.h"
#include "traceview/patchedsor.h"

namespace {

using Dlg = CWaveInformation;

// Runs the dialog on a prepared slot 1. DoModal does not return until the dialog closes, so each
// test queues its user's steps with driver.Then first and checks the slot afterwards.
class WaveInformationDialog : public ::testing::Test {
protected:
    void SetUp() override {
        theApp.m_nLanguage = 0;
        theApp.m_byCurSlot = 1;
        TraceSlot& s = theApp.m_TraceSlot[1];
        s = TraceSlot{};
        s.nPointCount = 100;
        // Neither this code nor the build condition ZZ is in the dialog's lists, so the boxes must
        // show a default while the slot keeps its own value.
        s.Info.nFiberType = 654;
        s.Info.strBuildCondition = "ZZ";
        // Held as -25536 in 16 signed bits; the dialog must still show 40000.
        s.Info.nFiberNumber = static_cast<int16_t>(40000);
        s.Info.strOperator = "op";
        s.Info.nDirection = 0;
        s.strDateTime = "2024-05-06 07:08:09";
        // The same moment is kept as text, calendar fields and an OLE date, and the three must
        // agree. std::tm counts years from 1900 and months from 0, so 124 and 4 mean May 2024.
        s.tmTest.tm_year = 124;
        s.tmTest.tm_mon = 4;
        s.tmTest.tm_mday = 6;
        s.Info.dtTest = OleDateFromCalendar(2024, 5, 6, 7, 8, 9);
    }
    void TearDown() override { theApp.m_byCurSlot = 0; }
    TraceInfo& Info() { return theApp.m_TraceSlot[1].Info; }

    TempProgramFolder folder;
    MessageLog messages;
    ModalDriver driver;
};

TEST_F(WaveInformationDialog, OpensWithDefaultsForUnknownCodesAndKeepsThemOnOk) {
    driver.Then(
        [](platform::CDialog& d) {
            EXPECT_EQ(d.GetCurSel(Dlg::IDC_FIBER_TYPE), 1);
            EXPECT_EQ(d.GetLBText(Dlg::IDC_FIBER_TYPE, 1), "Conventional Singlemode Fiber");
            EXPECT_EQ(d.GetCurSel(Dlg::IDC_BUILD_CONDITION), 1);
            EXPECT_EQ(d.ItemText(Dlg::IDC_FIBER_NUMBER), "40000");
            // Direction 0 checks the OE button; choosing EO below is stored as 1.
            EXPECT_EQ(d.GetCheck(Dlg::IDC_DIR_OE), platform::BST_CHECKED);
            const platform::SystemTime t = platform::GetDateTime(d, Dlg::IDC_TIME);
            EXPECT_EQ(t.hour, 7);
            EXPECT_EQ(t.minute, 8);
            EXPECT_EQ(t.second, 9);
            const platform::SystemTime date = platform::GetDateTime(d, Dlg::IDC_DATE);
            EXPECT_EQ(date.year, 2024);
            EXPECT_EQ(date.month, 5);
            EXPECT_EQ(date.day, 6);
            // Only the low 16 bits are kept: 70000 - 65536 = 4464.
            d.SetItemText(Dlg::IDC_FIBER_NUMBER, "70000");
            d.CheckRadioButton(Dlg::IDC_DIR_OE, Dlg::IDC_DIR_EO, Dlg::IDC_DIR_EO);
            d.Click(Dlg::IDC_INFO_OK);
        },
        platform::IDOK);
    CWaveInformation dlg;
    dlg.DoModal();
    // The lists were left alone: the trace keeps codes they do not list.
    EXPECT_EQ(Info().nFiberType, 654);
    EXPECT_EQ(Info().strBuildCondition, "ZZ");
    EXPECT_EQ(Info().nFiberNumber, 4464);
    EXPECT_EQ(Info().nDirection, 1);
    EXPECT_EQ(Info().strOperator, "op");
    std::tm tm{};
    ASSERT_TRUE(OleDateToCalendar(Info().dtTest, tm));
    // The date and time boxes were not touched, so the OLE date must still give 2024 and 07:08:09.
    EXPECT_EQ(tm.tm_year, 124);
    EXPECT_EQ(tm.tm_hour, 7);
    EXPECT_EQ(tm.tm_sec, 9);
}

TEST_F(WaveInformationDialog, AChosenEntryOrAChangedDateIsStored) {
    // A test time of 1999-12-31 23:59:58, before the date box's range.
    Info().dtTest = OleDateFromCalendar(1999, 12, 31, 23, 59, 58);
    theApp.m_TraceSlot[1].strDateTime = "1999-12-31 23:59:58";
    theApp.m_TraceSlot[1].tmTest = std::tm{};
    // Brings the calendar fields in line with the new OLE date, so that all three forms of the
    // time again name the same moment.
    ASSERT_TRUE(OleDateToCalendar(Info().dtTest, theApp.m_TraceSlot[1].tmTest));
    // One user's edit and what the slot must hold after OK. The minutes are not compared, and the
    // seconds are 58 in every case.
    struct Case {
        const char* what;
        std::function<void(platform::CDialog&)> edit;
        int fiberType;
        const char* flag;
        int year, month, day, hour;
    };
    const Case cases[] = {
        {"lists chosen",
         [](platform::CDialog& d) {
             d.SetCurSel(Dlg::IDC_FIBER_TYPE, 3);
             d.SetCurSel(Dlg::IDC_BUILD_CONDITION, 2);
         },
         655, "RC", 1999, 12, 31, 23},
        {"time changed: the trace's own date stays",
         [](platform::CDialog& d) {
             // Reads the box first and changes the hour only, so the minutes and seconds go back
             // as they were.
             platform::SystemTime t = platform::GetDateTime(d, Dlg::IDC_TIME);
             t.hour = 10;
             platform::SetDateTime(d, Dlg::IDC_TIME, t);
         },
         654, "ZZ", 1999, 12, 31, 10},
        {"date changed",
         [](platform::CDialog& d) {
             // The time part given here is zero, yet the hour must stay 23: the date box supplies
             // the day and the time box the time.
             platform::SetDateTime(d, Dlg::IDC_DATE, {2010, 3, 4, 0, 0, 0});
         },
         654, "ZZ", 2010, 3, 4, 23},
    };
    const TraceInfo before = Info();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same information; otherwise the fiber type chosen in the first
        // would still be there in the second.
        Info() = before;
        driver.Then(
            [&](platform::CDialog& d) {
                c.edit(d);
                d.Click(Dlg::IDC_INFO_OK);
            },
            platform::IDOK);
        CWaveInformation dlg;
        dlg.DoModal();
        EXPECT_EQ(Info().nFiberType, c.fiberType);
        EXPECT_EQ(Info().strBuildCondition, c.flag);
        std::tm tm{};
        ASSERT_TRUE(OleDateToCalendar(Info().dtTest, tm));
        EXPECT_EQ(tm.tm_year + 1900, c.year);
        EXPECT_EQ(tm.tm_mon + 1, c.month);
        EXPECT_EQ(tm.tm_mday, c.day);
        EXPECT_EQ(tm.tm_hour, c.hour);
        EXPECT_EQ(tm.tm_sec, 58);
    }
}

TEST_F(WaveInformationDialog, TextsLongerThanTheTypingLimitsSurviveOk) {
    // Files carry longer texts than the edits let a user type.
    Info().strCableId = "CABLE-0123456789-XYZ";
    Info().strCorporation = "Northern Fibre Works";
    Info().strOriginLocation = "Exchange building 4";
    Info().strComment = "spliced again after the storm";
    const TraceInfo before = Info();
    std::string shown;
    driver.Then(
        [&](platform::CDialog& d) {
            // Control 1032 shows the cable id. The text is taken while the dialog is open, as the
            // control is there only until it closes.
            shown = d.ItemText(1032);
            d.Click(1169);
        },
        platform::IDOK);
    CWaveInformation dlg;
    EXPECT_EQ(dlg.DoModal(), platform::IDOK);
    // The box must show the whole text. If filling it cut the text to the typing limit, OK would
    // store the shortened one.
    EXPECT_EQ(shown, before.strCableId);
    EXPECT_EQ(Info().strCableId, before.strCableId);
    EXPECT_EQ(Info().strCorporation, before.strCorporation);
    EXPECT_EQ(Info().strOriginLocation, before.strOriginLocation);
    EXPECT_EQ(Info().strComment, before.strComment);
}

TEST_F(WaveInformationDialog, CancelAndEscapeLeaveTheSlotUnchanged) {
    const TraceInfo before = Info();
    // Changes three fields that the checks below compare, so a value stored before OK would show
    // up.
    auto edit = [](platform::CDialog& d) {
        d.SetItemText(Dlg::IDC_OPERATOR, "someone else");
        d.SetItemText(Dlg::IDC_FIBER_NUMBER, "12");
        d.SetCurSel(Dlg::IDC_FIBER_TYPE, 3);
    };
    driver.Then([&](platform::CDialog& d) {
        edit(d);
        d.Click(Dlg::IDC_INFO_CANCEL);
    });
    // The second script waits for the second DoModal: the first pass of the loop ends by the
    // Cancel button, the second by Escape.
    driver.Then([&](platform::CDialog& d) {
        edit(d);
        d.PressEscape();
    });
    for (int i = 0; i < 2; ++i) {
        CWaveInformation dlg;
        EXPECT_EQ(dlg.DoModal(), platform::IDCANCEL);
        EXPECT_EQ(Info().strOperator, before.strOperator);
        EXPECT_EQ(Info().nFiberNumber, before.nFiberNumber);
        EXPECT_EQ(Info().nFiberType, before.nFiberType);
        EXPECT_EQ(Info().dtTest, before.dtTest);
    }
}

TEST_F(WaveInformationDialog, ChineseShowsEnglishListsAndIsoDates) {
    // In language 1 the lists are expected in English and the date with the year first.
    theApp.m_nLanguage = 1;
    driver.Then([](platform::CDialog& d) {
        EXPECT_EQ(d.GetLBText(Dlg::IDC_BUILD_CONDITION, 0), "CC:now condition");
        EXPECT_EQ(d.ItemText(Dlg::IDC_DATE), "2024-05-06");
    });
    CWaveInformation dlg;
    dlg.DoModal();
}

// Another maker's file with codes and dates the dialog cannot show, opened,
// confirmed and saved as a user would: every field the user did not edit is
// saved as it was read.
class WaveInformationOnAFile : public StartedTraceWindow {};

// Sends each file through open, dialog, OK and save, once untouched and once with an operator
// typed in, and compares the saved header with the one read before. An untouched box may show a
// default or a limited date, but that must not reach the file.
TEST_F(WaveInformationOnAFile, OkKeepsWhatTheUserDidNotEdit) {
    const PatchedSor files[] = {
        {0, "NC", 0},              // 1970-01-01, before the date box's range
        {657, "BC", 4102444800u},  // 2100-01-01, beyond it
        {653, "OT", 946684799u},   // 1999-12-31 23:59:59
        {652, "CC", 1600000000u},  // listed codes, a date inside the range
    };
    int n = 0;
    for (const PatchedSor& file : files) {
        for (const std::string typed : {"", "Tester"}) {
            SCOPED_TRACE(std::to_string(file.fiberType) + " " + file.dataFlag + " " +
                         std::to_string(file.stamp) + " operator '" + typed + "'");
            // The counter gives each of the eight runs its own file names, so no run can read what
            // another one saved.
            const std::string name = "f" + std::to_string(n++);
            // The header is read from a separate copy before the program handles the trace, which
            // gives a baseline the dialog cannot have changed.
            const SorHeader read = [&] {
                const std::vector<uint8_t> bytes = file.Bytes();
                const std::string path = folder.Path(name + "-read.sor");
                EXPECT_TRUE(
                    TempProgramFolder::WriteFile(path, std::string(bytes.begin(), bytes.end())));
                return ReadHeader(path);
            }();
            // Makes sure the patched values are really in the file. Without them the comparison at
            // the end would pass without testing an unlisted code or date.
            ASSERT_EQ(read.gen.wFiberType, file.fiberType);
            ASSERT_EQ(read.gen.strDataFlag, file.dataFlag);
            ASSERT_EQ(read.stamp, file.stamp);
            const SorHeader saved = OpenEditSave(folder, chooser, file.Bytes(), name, [&] {
                ModalDriver driver;
                driver.Then(
                    [&](platform::CDialog& d) {
                        // An empty string means the box is left alone, not that it is cleared.
                        if (!typed.empty()) d.SetItemText(Dlg::IDC_OPERATOR, typed);
                        d.Click(Dlg::IDC_INFO_OK);
                    },
                    platform::IDOK);
                theApp.m_pMainWnd->ChooseMenuItem(ID_WAVE_INFORMATION);
                // An unused script would mean that the menu command never opened the dialog, and
                // the saved file would then match for the wrong reason.
                EXPECT_EQ(driver.Pending(), 0u);
            });
            // The typed operator is passed along because it is the one field allowed to differ
            // from the header read.
            ExpectHeaderAsRead(read, saved, typed);
        }
    }
    EXPECT_EQ(messages.Count(), 0u);
}

}  // namespace
