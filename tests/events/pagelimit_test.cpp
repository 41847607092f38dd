// The threshold dialog opened by the event-threshold command for traces of
// every model but the SK7710 family: what it opens with, the checks as a box
// is left and on OK, the spins, what OK writes to [LIMIT] and the pass it runs
// on the current trace.
#include "events/pagelimit.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QLineEdit>
#include <QTest>

#include "events/limitfixture.h"
#include "platform/window/wnd_p.h"

using namespace pagelimit;

namespace {

using LimitDialog = LimitDialogTest;

// Run hands the dialog to the callback while it is open and returns the id of the dialog that came
// up. The outer comparison with IDD therefore checks that this dialog was the one opened, and the
// inner ones check its contents.
TEST_F(LimitDialog, OpensWithTheDefaultSettingsAndNoTrace) {
    EXPECT_EQ(
        Run([](platform::CDialog& d) {
            EXPECT_EQ(d.GetWindowText(), "Threshold Setup");
            EXPECT_EQ(d.ItemText(IDC_SPLICE_ALL), "Auto");
            EXPECT_EQ(d.ItemText(IDC_SPLICE_VALUE), "Manual");
            EXPECT_EQ(d.ItemText(IDC_END_VALUE), "Manual");
            EXPECT_EQ(d.GetCheckedRadioButton(IDC_SPLICE_NONE, IDC_SPLICE_VALUE), IDC_SPLICE_VALUE);
            EXPECT_EQ(d.ItemText(IDC_SPLICE_EDIT), "0.43");
            EXPECT_TRUE(d.IsItemEnabled(IDC_SPLICE_EDIT));
            EXPECT_EQ(d.GetCheckedRadioButton(IDC_SLOPE_NONE, IDC_SLOPE_VALUE), IDC_SLOPE_VALUE);
            EXPECT_EQ(d.ItemText(IDC_SLOPE_EDIT), "0.33");
            EXPECT_TRUE(d.IsItemEnabled(IDC_SLOPE_EDIT));
            // "ALL" shows Auto; the Enable box enables the edit anyway.
            EXPECT_EQ(d.GetCheckedRadioButton(IDC_REFLEC_NONE, IDC_REFLEC_VALUE), IDC_REFLEC_ALL);
            EXPECT_EQ(d.ItemText(IDC_REFLEC_EDIT), "-99");
            EXPECT_TRUE(d.IsItemEnabled(IDC_REFLEC_EDIT));
            EXPECT_EQ(d.GetCheckedRadioButton(IDC_END_AUTO, IDC_END_VALUE), IDC_END_AUTO);
            EXPECT_EQ(d.ItemText(IDC_END_EDIT), "3");
            // With the fibre end on Auto both the edit and its spin are disabled. Later tests
            // click IDC_END_VALUE before they use this edit.
            EXPECT_FALSE(d.IsItemEnabled(IDC_END_EDIT));
            EXPECT_FALSE(d.IsItemEnabled(IDC_END_SPIN));
            // The stored text is shown as it stands, with its decimal. The text put in for a
            // refused or missing value is "-79", so the two can be told apart.
            EXPECT_EQ(d.ItemText(IDC_SCATTER_EDIT), "-79.0");
            for (int id : {IDC_SPLICE_CHECK, IDC_REFLEC_CHECK, IDC_SLOPE_CHECK})
                EXPECT_TRUE(Checked(d, id)) << id;
            // No trace: the stored offset beyond the empty slot's limit 0.
            EXPECT_TRUE(Checked(d, IDC_OFFSET_CHECK));
            // The opening text is padded to five characters, which "500.0" would fill exactly. The
            // text put in after a refusal is a bare "0.0".
            EXPECT_EQ(d.ItemText(IDC_OFFSET_EDIT), "  0.0");
            // These controls exist in the dialog but stay hidden. A stored "NONE" therefore has no
            // visible radio of its own and has to open as Auto.
            for (int id : {IDC_SPLICE_NONE, IDC_REFLEC_NONE, IDC_SLOPE_NONE, IDC_READ_OFFSET,
                           IDC_WRITE_OFFSET})
                EXPECT_FALSE(d.IsItemVisible(id)) << id;
        }),
        IDD);

    struct Case {
        int language;
        const char* autoText;
        const char* manualText;
    };
    // The radio captions are checked in a newly opened dialog for each language, with the language
    // number set before Run.
    for (const Case& c : {Case{1, "自动", "手动"}, Case{2, "Авто", "руководство"}}) {
        theApp.m_nLanguage = c.language;
        Run([&](platform::CDialog& d) {
            for (int id : {IDC_SPLICE_ALL, IDC_REFLEC_ALL, IDC_SLOPE_ALL, IDC_END_AUTO})
                EXPECT_EQ(d.ItemText(id), c.autoText) << id;
            for (int id : {IDC_SPLICE_VALUE, IDC_REFLEC_VALUE, IDC_SLOPE_VALUE, IDC_END_VALUE})
                EXPECT_EQ(d.ItemText(id), c.manualText) << id;
        });
    }
}

// Checks how settings the dialog cannot show are turned into ones it can, and that OK then stores
// the turned form instead of the text it loaded.
TEST_F(LimitDialog, StoredNoneOpensAutoAndOkStoresAll) {
    SetLimit("SPLICELIMIT", "NONE");
    SetLimit("REFLECLIMIT", "NONE");
    // Only "N" is expected to clear a box here; an empty text counts as checked. So the
    // reflectance box opens cleared, and the splice and slope boxes open checked.
    SetLimit("CHECKREFLECEXCURS", "N");
    SetLimit("CHECKSPLICEEXCURS", "");
    SetLimit("CHECKSLOPEEXCURS", "");
    Open(TwoKmTrace());
    Run([](platform::CDialog& d) {
        EXPECT_EQ(d.GetCheckedRadioButton(IDC_SPLICE_NONE, IDC_SPLICE_VALUE), IDC_SPLICE_ALL);
        // The value key is not touched by this test, yet the edit shows 0.01 and not the 0.43 of
        // the default settings: "NONE" brings its own text, as it does with -60 for the
        // reflectance.
        EXPECT_EQ(d.ItemText(IDC_SPLICE_EDIT), "0.01");
        EXPECT_EQ(d.ItemText(IDC_REFLEC_EDIT), "-60");
        EXPECT_FALSE(d.IsItemEnabled(IDC_REFLEC_EDIT));
        EXPECT_FALSE(Checked(d, IDC_REFLEC_CHECK));
        EXPECT_TRUE(Checked(d, IDC_SPLICE_CHECK));
        EXPECT_TRUE(Checked(d, IDC_SLOPE_CHECK));
        // Checking the box again before OK is what turns the stored "N" into "Y" below. The two
        // empty keys become "Y" without a click, because their boxes opened checked.
        d.Click(IDC_REFLEC_CHECK);
        d.Click(IDC_LIMIT_OK);
        EXPECT_TRUE(d.IsEnded());
    });
    EXPECT_EQ(Limit("SPLICELIMIT"), "ALL");
    EXPECT_EQ(Limit("REFLECLIMIT"), "ALL");
    EXPECT_EQ(Limit("CHECKSPLICEEXCURS"), "Y");
    EXPECT_EQ(Limit("CHECKREFLECEXCURS"), "Y");
    EXPECT_EQ(Limit("CHECKSLOPEEXCURS"), "Y");
    EXPECT_EQ(theApp.m_bLimitSaved, 1);
}

// Runs all the cases in one open dialog. A value out of range gives one message and is replaced in
// the edit; a good one stays as typed.
TEST_F(LimitDialog, LeavingABoxChecksItsValue) {
    struct Case {
        int edit;
        const char* typed;
        const char* message;  // empty: none
        const char* shown;
    };
    // The limits are joined by two dashes, so "-99.00---11.00" reads -99 to -11, and -5 lies above
    // it. Most replacements are the low limit, as 0.01 for a splice of 6, but the scatter
    // coefficient goes to -79 and not to -99. "abc" and "nan" are refused like numbers out of
    // range.
    const Case cases[] = {
        {IDC_SPLICE_EDIT, "6", "Invalid value! Range:0.01--5.99", "0.01"},
        {IDC_SLOPE_EDIT, "2", "Invalid value! Range:0.00--1.99", "0.00"},
        {IDC_SPLICE_EDIT, "abc", "Invalid value! Range:0.01--5.99", "0.01"},
        {IDC_REFLEC_EDIT, "-5", "Invalid value! Range:-99.00---11.00", "-99"},
        {IDC_REFLEC_EDIT, "-56.7", "", "-56.7"},
        {IDC_END_EDIT, "16", "Invalid value! Range:3.00--15.00", "3"},
        {IDC_SCATTER_EDIT, "-40", "Invalid value! Range:-99.00---50.00", "-79"},
        {IDC_SCATTER_EDIT, "nan", "Invalid value! Range:-99.00---50.00", "-79"},
    };
    Run([&](platform::CDialog& d) {
        // The fibre end opens on Auto with its edit disabled, so Manual has to be chosen before
        // the IDC_END_EDIT case.
        d.Click(IDC_END_VALUE);
        for (const Case& c : cases) {
            messages.Clear();
            Leave(d, c.edit, c.typed);
            // An empty expected message stands for an empty list, so a good value must give no
            // message at all, not an empty one.
            EXPECT_EQ(messages.Texts(), std::string(c.message).empty()
                                            ? std::vector<std::string>{}
                                            : std::vector<std::string>{c.message})
                << c.typed;
            EXPECT_EQ(d.ItemText(c.edit), c.shown) << c.typed;
        }
        // The live record keeps what was typed until OK reads the edit again.
        Leave(d, IDC_SPLICE_EDIT, "6");
        // The edit already shows the replacement 0.01 at this point, while the record holds 6.0
        // and its two-decimal text. Code that reads the record while the dialog is open must
        // reckon with values out of range.
        EXPECT_DOUBLE_EQ(theApp.m_LimitParam.dSpliceLimit, 6.0);
        EXPECT_EQ(theApp.m_LimitParam.strSpliceLimitValue, "6.00");
    });

    theApp.m_nLanguage = 1;
    Run([&](platform::CDialog& d) {
        messages.Clear();
        Leave(d, IDC_SPLICE_EDIT, "6");
        EXPECT_EQ(messages.Last(), "您的输入不符合要求,请重新输入！范围:0.01--5.99");
    });
}

// OK does not stop at the first bad value. It goes through splice, slope, reflectance, fibre end,
// scatter and offset, gives a message for each and replaces each text, and only a pass without a
// refusal may write the file.
TEST_F(LimitDialog, OkRefusesEveryBadValueInOrderAndWritesNothing) {
    // Bad values in the file are loaded without a message, so the dialog opens with five of them
    // already in its edits. Reflectance and fibre end are set to "VALUE" because the default
    // settings leave them on Auto.
    SetLimit("SPLICELIMITVALUE", "6");
    SetLimit("SLOPELIMITVALUE", "2.5");
    SetLimit("REFLECLIMIT", "VALUE");
    SetLimit("REFLECLIMITVALUE", "-5");
    SetLimit("FIBERENDLIMIT", "VALUE");
    SetLimit("FIBERENDLIMITVALUE", "20");
    SetLimit("SCATTERCOEFF", "-40");
    Open(TwoKmTrace());
    // Taken after the SetLimit calls, so that the comparison at the end shows only what the dialog
    // itself wrote.
    const std::string before = Ini();
    Run([&](platform::CDialog& d) {
        // The offset box opens cleared for a newly opened trace. 2000 m is twice the 1000 m this
        // trace allows.
        d.Click(IDC_OFFSET_CHECK);
        d.SetItemText(IDC_OFFSET_EDIT, "2000");
        d.Click(IDC_LIMIT_OK);
        // Slope and offset have another wording here, with "~~" between the limits. Leaving the
        // slope box gives the "Invalid value!" text instead, so the two checks cannot share one
        // expected message.
        EXPECT_EQ(messages.Texts(),
                  (std::vector<std::string>{
                      "Invalid value! Range:0.01--5.99",
                      "Data entered is over limited, please reenter the data. Range:0.00~~1.99",
                      "Invalid value! Range:-99.00---11.00", "Invalid value! Range:3.00--15.00",
                      "Invalid value! Range:-99.00---50.00",
                      "Data entered is over limited, please reenter the data. "
                      "Range:0.00~~1000.00"}));
        // The replacements are themselves good values. That is why each further click on OK below
        // gives a message only for the one edit changed in between.
        EXPECT_EQ(d.ItemText(IDC_SPLICE_EDIT), "0.01");
        EXPECT_EQ(d.ItemText(IDC_SLOPE_EDIT), "0.00");
        EXPECT_EQ(d.ItemText(IDC_REFLEC_EDIT), "-99");
        EXPECT_EQ(d.ItemText(IDC_END_EDIT), "3");
        EXPECT_EQ(d.ItemText(IDC_SCATTER_EDIT), "-79");
        EXPECT_EQ(d.ItemText(IDC_OFFSET_EDIT), "0.0");
        EXPECT_FALSE(d.IsEnded());

        // A negative slope, and an offset pasted in a form the edit never
        // lets through by typing, are refused on their own.
        messages.Clear();
        d.SetItemText(IDC_SLOPE_EDIT, "-0.5");
        d.Click(IDC_LIMIT_OK);
        EXPECT_EQ(messages.Texts(),
                  (std::vector<std::string>{
                      "Data entered is over limited, please reenter the data. Range:0.00~~1.99"}));
        messages.Clear();
        // Read as a number, "1e2" would be 100 and well inside 0 to 1000, so it is the form of the
        // text that is refused here.
        d.SetItemText(IDC_OFFSET_EDIT, "1e2");
        d.Click(IDC_LIMIT_OK);
        EXPECT_EQ(messages.Texts(),
                  (std::vector<std::string>{"Data entered is over limited, please reenter the "
                                            "data. Range:0.00~~1000.00"}));
        EXPECT_EQ(d.ItemText(IDC_OFFSET_EDIT), "0.0");
        EXPECT_FALSE(d.IsEnded());
    });
    EXPECT_EQ(Ini(), before);
    EXPECT_EQ(theApp.m_bLimitSaved, 0);
}

// OK needs a trace, so without one it gives the message and leaves the dialog open. Enter must not
// act as OK or close the dialog, while Escape ends it as a cancel.
TEST_F(LimitDialog, WithoutATraceOkOnlySaysSoAndEnterDoesNothing) {
    const std::string before = Ini();
    Run([&](platform::CDialog& d) {
        d.Click(IDC_LIMIT_OK);
        EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"No trace"}));
        EXPECT_FALSE(d.IsEnded());
        // Enter is pressed with the focus in an edit, the place where a user would press it after
        // typing a value.
        d.FocusItem(IDC_SPLICE_EDIT);
        d.PressEnter();
        EXPECT_FALSE(d.IsEnded());
        d.PressEscape();
        EXPECT_TRUE(d.IsEnded());
        EXPECT_EQ(d.ModalResult(), platform::IDCANCEL);
    });
    // The first dialog has ended with Escape, so the Cancel button needs a dialog of its own.
    Run([](platform::CDialog& d) {
        d.Click(IDC_LIMIT_CANCEL);
        EXPECT_TRUE(d.IsEnded());
    });
    EXPECT_EQ(Ini(), before);
}

TEST_F(LimitDialog, SpinsStepTheirEditsWithinTheRange) {
    // Splice starts at its high limit and reflectance at its low one, so one step outwards from
    // each shows whether the spin stops there.
    SetLimit("SPLICELIMITVALUE", "5.99");
    SetLimit("REFLECLIMIT", "VALUE");
    SetLimit("REFLECLIMITVALUE", "-99");
    Run([&](platform::CDialog& d) {
        // A copy, not a reference, so it keeps the texts from before the spins. Spinning changes
        // only the edit here; the record's texts must still match the copy.
        const LimitParamRecord before = theApp.m_LimitParam;
        // One step is 0.01 for the splice: up from 5.99 would give 6.00 and is held back, down
        // gives 5.98. The scatter coefficient moves by 1 and keeps its decimal, from -79.0 to
        // -78.0.
        d.Spin(IDC_SPLICE_SPIN, +1);
        EXPECT_EQ(d.ItemText(IDC_SPLICE_EDIT), "5.99");
        d.Spin(IDC_SPLICE_SPIN, -1);
        EXPECT_EQ(d.ItemText(IDC_SPLICE_EDIT), "5.98");
        d.Spin(IDC_SCATTER_SPIN, +1);
        EXPECT_EQ(d.ItemText(IDC_SCATTER_EDIT), "-78.0");
        d.Spin(IDC_REFLEC_SPIN, -1);
        EXPECT_EQ(d.ItemText(IDC_REFLEC_EDIT), "-99");
        // An empty edit has no value to step from and stays empty. Neither this nor a step held
        // back at a limit gives a message.
        d.SetItemText(IDC_SLOPE_EDIT, "");
        d.Spin(IDC_SLOPE_SPIN, +1);
        EXPECT_EQ(d.ItemText(IDC_SLOPE_EDIT), "");
        EXPECT_EQ(messages.Count(), 0u);
        EXPECT_EQ(theApp.m_LimitParam.strSpliceLimitValue, before.strSpliceLimitValue);
        EXPECT_EQ(theApp.m_LimitParam.strScatterCoeff, before.strScatterCoeff);

        // The up arrow, and Up and Down in the edit, step the same way.
        platform::CWnd* spin = d.GetDlgItem(IDC_SCATTER_SPIN);
        ASSERT_NE(spin, nullptr);
        d.PressSpinArrow(IDC_SCATTER_SPIN, true);
        EXPECT_EQ(d.ItemText(IDC_SCATTER_EDIT), "-77.0");
        // The keys go to the Qt widget behind the item, so this checks the real key handling. From
        // -77.0 two Downs give -79.0 and one Up gives -78.0.
        auto* edit = qobject_cast<QLineEdit*>(platform::ItemWidget(d, IDC_SCATTER_EDIT));
        ASSERT_NE(edit, nullptr);
        QTest::keyClick(edit, Qt::Key_Down);
        QTest::keyClick(edit, Qt::Key_Down);
        EXPECT_EQ(d.ItemText(IDC_SCATTER_EDIT), "-79.0");
        QTest::keyClick(edit, Qt::Key_Up);
        EXPECT_EQ(d.ItemText(IDC_SCATTER_EDIT), "-78.0");
    });
}

// Follows one good OK through all it changes: the keys of [LIMIT], the live record, the trace's
// own offset, and the two lists filled again after the events are judged.
TEST_F(LimitDialog, OkWritesTheSectionAndJudgesTheTraceWithTheOffset) {
    Open(TwoKmTrace());
    ASSERT_EQ(EventList().GetItemCount(), 4);
    const std::string before = Ini();
    Run([&](platform::CDialog& d) {
        EXPECT_FALSE(Checked(d, IDC_OFFSET_CHECK));  // the trace's offset is off
        Leave(d, IDC_SPLICE_EDIT, "0.2");
        Leave(d, IDC_REFLEC_EDIT, "-56.7");
        // The reflectance limit opens on Auto, whose edit can already be typed in. Without this
        // click the new value would not be stored under "VALUE".
        d.Click(IDC_REFLEC_VALUE);
        d.Click(IDC_END_VALUE);
        Leave(d, IDC_END_EDIT, "7");
        d.Click(IDC_OFFSET_CHECK);
        d.SetItemText(IDC_OFFSET_EDIT, "500");
        // Unchecked, events in front of the offset are dropped from the lists, and
        // CHECKDISTANCEMIN is stored as "N".
        d.SetCheck(IDC_NEGATIVE_CHECK, platform::BST_UNCHECKED);
        d.Click(IDC_LIMIT_OK);
        EXPECT_TRUE(d.IsEnded());
    });
    EXPECT_EQ(messages.Count(), 0u);
    // Each value has its own form in the file: the splice limit is rewritten with two decimals, so
    // 0.2 becomes "0.20", while -56.7, 7 and 500 are stored as typed.
    const std::pair<const char*, const char*> expected[] = {
        {"SPLICELIMIT", "VALUE"},      {"SPLICELIMITVALUE", "0.20"},
        {"SLOPELIMIT", "VALUE"},       {"SLOPELIMITVALUE", "0.33"},
        {"REFLECLIMIT", "VALUE"},      {"REFLECLIMITVALUE", "-56.7"},
        {"FIBERENDLIMIT", "VALUE"},    {"FIBERENDLIMITVALUE", "7"},
        {"SCATTERCOEFF", "-79.0"},     {"CHECKDISTANCEEXCURS", "Y"},
        {"EDITDISTANCEEXCURS", "500"}, {"CHECKDISTANCEMIN", "N"},
        {"CHECKSPLICEEXCURS", "Y"},    {"CHECKREFLECEXCURS", "Y"},
        {"CHECKSLOPEEXCURS", "Y"},     {"MODE", ""},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(Limit(key), value) << key;
    // The whole-number field is cut towards zero, not rounded: -56.7 gives -56, not -57.
    EXPECT_EQ(theApp.m_LimitParam.nReflecLimit, -56);
    // Every other line stays; the missing MODE key ends the section.
    const std::string after = Ini();
    const size_t limitAt = after.find("[LIMIT]");
    ASSERT_NE(limitAt, std::string::npos);
    // The text in front of [LIMIT] and the text from [VERSION] on are compared as they stand, so a
    // changed line end or a moved key in another section fails too.
    EXPECT_EQ(after.substr(0, limitAt), before.substr(0, before.find("[LIMIT]")));
    EXPECT_NE(after.find("CHECKSLOPEEXCURS=Y\r\nMODE=\r\n[VERSION]"), std::string::npos);
    EXPECT_EQ(after.substr(after.find("[VERSION]")), before.substr(before.find("[VERSION]")));

    // The event in front of 500 m leaves both lists.
    const TraceSlot& slot = theApp.CurrentSlot();
    EXPECT_EQ(slot.bDistanceOffsetOn, 1);
    EXPECT_FLOAT_EQ(slot.fDistanceOffset, 500.0f);
    EXPECT_EQ(slot.nShownEventCount, 3);
    EXPECT_EQ(EventList().GetItemCount(), 3);
    EXPECT_EQ(ReportList().GetItemCount(), 3);

    // With "Display" checked they stay.
    Run([&](platform::CDialog& d) {
        EXPECT_TRUE(Checked(d, IDC_OFFSET_CHECK));
        EXPECT_EQ(d.ItemText(IDC_OFFSET_EDIT), "500.0");
        d.SetCheck(IDC_NEGATIVE_CHECK, platform::BST_CHECKED);
        d.Click(IDC_LIMIT_OK);
    });
    EXPECT_EQ(EventList().GetItemCount(), 4);
    EXPECT_EQ(ReportList().GetItemCount(), 4);
    EXPECT_EQ(Limit("CHECKDISTANCEMIN"), "Y");
}

// The highest offset depends on the open trace and is itself allowed: 1000 passes and 1000.1 is
// refused on the first trace, 150 passes and 151 is refused on the second.
TEST_F(LimitDialog, OffsetLimitFollowsTheTraceRange) {
    struct Case {
        TestTrace trace;
        const char* accepted;
        const char* refused;
        const char* message;
    };
    const Case cases[] = {
        {TwoKmTrace(), "1000", "1000.1",
         "Data entered is over limited, please reenter the data. Range:0.00~~1000.00"},
        {DeadZoneTrace(), "150", "151",
         "Data entered is over limited, please reenter the data. Range:0.00~~150.00"},
    };
    for (const Case& c : cases) {
        Open(c.trace);
        Run([&](platform::CDialog& d) {
            d.Click(IDC_OFFSET_CHECK);
            d.SetItemText(IDC_OFFSET_EDIT, c.refused);
            // The refusal leaves the dialog open, so the good offset is entered in the same one.
            // This also shows that a refusal does not block a later OK.
            d.Click(IDC_LIMIT_OK);
            EXPECT_EQ(messages.Texts(), (std::vector<std::string>{c.message}));
            d.SetItemText(IDC_OFFSET_EDIT, c.accepted);
            d.Click(IDC_LIMIT_OK);
            EXPECT_TRUE(d.IsEnded());
        });
        EXPECT_EQ(Limit("EDITDISTANCEEXCURS"), c.accepted);
    }
}

// The format flag belongs to the trace, so neither opening the dialog nor the pass OK runs may
// leave it changed. Distances in the list would otherwise switch their number of decimals.
TEST_F(LimitDialog, LeavesTheTraceFormatAsItWas) {
    Open(TwoKmTrace());
    // The state a file of the older family leaves: distances in "%4.3f".
    theApp.CurrentSlot().Params.bNewFormat = 0;
    Run([](platform::CDialog&) {});
    EXPECT_EQ(theApp.CurrentSlot().Params.bNewFormat, 0);
    Run([](platform::CDialog& d) { d.Click(IDC_LIMIT_OK); });
    EXPECT_EQ(theApp.CurrentSlot().Params.bNewFormat, 0);
    const std::string distance = EventList().GetItemText(1, 2);
    ASSERT_NE(distance.find('.'), std::string::npos) << distance;
    // Counts the characters after the point: "0.204" has size 5 and its point at 1, so 5 - 1 - 1 =
    // 3. The assertion above is needed because npos would make this sum meaningless.
    EXPECT_EQ(distance.size() - distance.find('.') - 1, 3u) << distance;
}

TEST_F(LimitDialog, OutsideInputOpensAndChecksWithoutHarm) {
    // No section at all: the replacements and the three boxes checked.
    ASSERT_TRUE(platform::WritePrivateProfileString("LIMIT", nullptr, nullptr, folder.IniPath()));
    Run([](platform::CDialog& d) {
        EXPECT_EQ(d.ItemText(IDC_SPLICE_EDIT), "0.01");
        EXPECT_EQ(d.ItemText(IDC_SLOPE_EDIT), "0.00");
        EXPECT_EQ(d.ItemText(IDC_REFLEC_EDIT), "-99");
        EXPECT_EQ(d.ItemText(IDC_END_EDIT), "3");
        EXPECT_EQ(d.ItemText(IDC_SCATTER_EDIT), "-79");
        for (int id : {IDC_SPLICE_CHECK, IDC_REFLEC_CHECK, IDC_SLOPE_CHECK})
            EXPECT_TRUE(Checked(d, id)) << id;
    });

    // Texts that are no numbers, huge and beyond an int: shown in their
    // rewritten forms, judged when the box is left.
    struct Case {
        const char* key;
        std::string stored;
        int edit;
        std::string shown;
        size_t messagesOnLeave;
    };
    const std::string huge(100000, '7');
    // "abc" is shown as 0.00, which is under 0.01 and refused, while "nan" in the slope box
    // becomes 0.00, which is allowed. The 100000 digits overflow a double to "inf"; whole-number
    // limits stop at the ends of a 32-bit int. "inf" as scatter coefficient becomes 0.0, above
    // -50, and is refused.
    const Case cases[] = {
        {"SPLICELIMITVALUE", "abc", IDC_SPLICE_EDIT, "0.00", 1},
        {"SLOPELIMITVALUE", "nan", IDC_SLOPE_EDIT, "0.00", 0},
        {"SPLICELIMITVALUE", huge, IDC_SPLICE_EDIT, "inf", 1},
        {"REFLECLIMITVALUE", "99999999999999", IDC_REFLEC_EDIT, "2147483647", 1},
        {"REFLECLIMITVALUE", "-99999999999999", IDC_REFLEC_EDIT, "-2147483648", 1},
        {"FIBERENDLIMITVALUE", huge, IDC_END_EDIT, "2147483647", 1},
        {"SCATTERCOEFF", "inf", IDC_SCATTER_EDIT, "0.0", 1},
    };
    // The section was removed above, so the kinds are set again, all to Manual, to have the stored
    // values shown in edits that are in use.
    SetLimit("SPLICELIMIT", "VALUE");
    SetLimit("SLOPELIMIT", "VALUE");
    SetLimit("REFLECLIMIT", "VALUE");
    SetLimit("FIBERENDLIMIT", "VALUE");
    Open(TwoKmTrace());
    for (const Case& c : cases) {
        SetLimit(c.key, c.stored.c_str());
        messages.Clear();
        Run([&](platform::CDialog& d) {
            EXPECT_EQ(d.ItemText(c.edit), c.shown) << c.key;
            // Nothing is typed: leaving the box alone must judge the text that was loaded.
            d.KillFocus(c.edit);
            EXPECT_EQ(messages.Count(), c.messagesOnLeave) << c.key;
        });
        // Takes the bad text out again before the next case. 5 is good for splice and fibre end
        // but not for reflectance or scatter, so those two get good values before the OK check
        // below, which counts on a single message.
        SetLimit(c.key, "5");
    }
    // A value that is huge when typed is refused on OK as well.
    SetLimit("REFLECLIMITVALUE", "-50");
    SetLimit("SCATTERCOEFF", "-79");
    const std::string before = Ini();
    Run([&](platform::CDialog& d) {
        d.SetItemText(IDC_SLOPE_EDIT, huge);
        messages.Clear();
        d.Click(IDC_LIMIT_OK);
        EXPECT_EQ(messages.Count(), 1u);
        EXPECT_EQ(d.ItemText(IDC_SLOPE_EDIT), "0.00");
        EXPECT_FALSE(d.IsEnded());
    });
    EXPECT_EQ(Ini(), before);
}

// The file comes first: when it cannot be written, neither the saved flag, the trace's offset nor
// the event list may show the new settings, or they would differ from what is stored.
TEST_F(LimitDialog, AFailedWriteIsReportedAndKeepsTheDialogOpen) {
    Open(TwoKmTrace());
    ASSERT_EQ(EventList().GetItemCount(), 4);
    // A folder where Brenvale.ini should be: no one can write it, root
    // included.
    ASSERT_EQ(::unlink(folder.IniPath().c_str()), 0);
    ASSERT_EQ(::mkdir(folder.IniPath().c_str(), 0755), 0);
    Run([&](platform::CDialog& d) {
        // The same offset and "Display" setting take one of the four events off the list when the
        // write succeeds, so a list that still has four shows that the pass had no effect.
        d.Click(IDC_OFFSET_CHECK);
        d.SetItemText(IDC_OFFSET_EDIT, "500");
        d.SetCheck(IDC_NEGATIVE_CHECK, platform::BST_UNCHECKED);
        d.Click(IDC_LIMIT_OK);
        EXPECT_EQ(messages.Texts(),
                  (std::vector<std::string>{"Failed to save the file: " + folder.IniPath()}));
        EXPECT_FALSE(d.IsEnded());
    });
    EXPECT_EQ(theApp.m_bLimitSaved, 0);
    EXPECT_EQ(theApp.CurrentSlot().bDistanceOffsetOn, 0);
    EXPECT_EQ(EventList().GetItemCount(), 4);
}

}  // namespace
