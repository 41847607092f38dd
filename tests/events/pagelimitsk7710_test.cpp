// The threshold dialog of the SK7710 family: which traces open it, the
// fibre-end mode and its effect on the controls, what OK writes and keeps,
// and the family's dead-zone offset limit.
#include "events/pagelimitsk7710.h"

#include "events/limitfixture.h"
#include "events/pagelimit.h"

using namespace pagelimitsk7710;

namespace {

using SkLimitDialog = LimitDialogTest;

// The id that Run returns tells which of the two dialogs came up. The model name must match as a
// whole: "SK77100" begins with "SK7710" but gets the general dialog. RM5400 belongs to the family,
// RM5100 does not.
TEST_F(SkLimitDialog, OpensForTheFamilysTracesOnly) {
    struct Case {
        const char* model;
        int dialog;
    };
    for (const Case& c : {Case{"SK7710", IDD}, Case{"RM5400", IDD}, Case{"RM5100", pagelimit::IDD},
                          Case{"SK77100", pagelimit::IDD}}) {
        Open(TwoKmTrace(c.model));
        EXPECT_EQ(Run([](platform::CDialog&) {}), c.dialog) << c.model;
    }
    // The event-table window passes the command on.
    Open(TwoKmTrace("SK7710"));
    // The driver has to be set up before the command is sent, because a modal dialog holds the
    // call until it is closed. SeenIds then shows that exactly one dialog opened, and which.
    ModalDriver driver;
    driver.Then([](platform::CDialog&) {});
    theApp.m_pEventView->DispatchOwnCommand(kEventLimitCommand);
    EXPECT_EQ(driver.SeenIds(), (std::vector<int>{IDD}));
}

// Auto mode disables the fibre-end edit but does not exempt it from the check on OK. The first
// half has a good value and is written; the second has 20 stored and is refused.
TEST_F(SkLimitDialog, ModeAutoClearsTheChecksAndStillJudgesTheFiberEnd) {
    SetLimit("MODE", "AUTO");
    // An empty text is used because the general dialog would turn it into "Y". Here it must come
    // back empty, as this dialog has no control for it.
    SetLimit("CHECKSLOPEEXCURS", "");
    Open(TwoKmTrace("SK7710"));
    const int bNewFormat = theApp.CurrentSlot().Params.bNewFormat;
    Run([&](platform::CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Threshold Setup");
        EXPECT_EQ(d.GetCheckedRadioButton(IDC_MODE_AUTO, IDC_MODE_MANUAL), IDC_MODE_AUTO);
        // The boxes are cleared by the mode, and OK stores that: both keys are "N" afterwards, so
        // a later change to Manual does not bring the checks back by itself.
        EXPECT_FALSE(Checked(d, IDC_SPLICE_CHECK));
        EXPECT_FALSE(Checked(d, IDC_REFLEC_CHECK));
        for (int id : {IDC_SPLICE_CHECK, IDC_SPLICE_EDIT, IDC_SPLICE_SPIN, IDC_REFLEC_CHECK,
                       IDC_REFLEC_EDIT, IDC_REFLEC_SPIN, IDC_END_EDIT, IDC_END_SPIN})
            EXPECT_FALSE(d.IsItemEnabled(id)) << id;
        EXPECT_FALSE(d.IsItemVisible(IDC_READ_OFFSET));
        EXPECT_FALSE(d.IsItemVisible(IDC_WRITE_OFFSET));
        d.Click(IDC_LIMIT_OK);
        EXPECT_TRUE(d.IsEnded());
    });
    EXPECT_EQ(Limit("MODE"), "AUTO");
    EXPECT_EQ(Limit("CHECKSPLICEEXCURS"), "N");
    EXPECT_EQ(Limit("CHECKREFLECEXCURS"), "N");
    // What this dialog does not edit comes back as loaded.
    const std::pair<const char*, const char*> kept[] = {
        {"SPLICELIMIT", "VALUE"}, {"SLOPELIMIT", "VALUE"},   {"SLOPELIMITVALUE", "0.33"},
        {"REFLECLIMIT", "ALL"},   {"FIBERENDLIMIT", "AUTO"}, {"SCATTERCOEFF", "-79.0"},
        {"CHECKSLOPEEXCURS", ""},
    };
    for (const auto& [key, value] : kept) EXPECT_EQ(Limit(key), value) << key;
    EXPECT_EQ(theApp.CurrentSlot().Params.bNewFormat, bNewFormat);

    SetLimit("FIBERENDLIMITVALUE", "20");
    const std::string before = Ini();
    Run([&](platform::CDialog& d) {
        EXPECT_EQ(d.ItemText(IDC_END_EDIT), "20");
        d.Click(IDC_LIMIT_OK);
        EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"Invalid value! Range:3.00--15.00"}));
        EXPECT_EQ(d.ItemText(IDC_END_EDIT), "3");
        // Replacing 20 with 3 must not enable the edit; it still follows the mode.
        EXPECT_FALSE(d.IsItemEnabled(IDC_END_EDIT));
        EXPECT_FALSE(d.IsEnded());
    });
    EXPECT_EQ(Ini(), before);
}

// The three runs build on each other, since each opens with the MODE the one before left in the
// file: missing, then "SEMI" set by hand, then "SEMI" kept by OK.
TEST_F(SkLimitDialog, TheModeRadiosFollowTheStoredMode) {
    Open(TwoKmTrace("RM5400"));
    // No MODE key: Manual.
    Run([](platform::CDialog& d) {
        EXPECT_EQ(d.GetCheckedRadioButton(IDC_MODE_AUTO, IDC_MODE_MANUAL), IDC_MODE_MANUAL);
        EXPECT_TRUE(d.IsItemEnabled(IDC_SPLICE_EDIT));
        EXPECT_TRUE(d.IsItemEnabled(IDC_END_EDIT));
        d.Click(IDC_LIMIT_OK);
    });
    EXPECT_EQ(Limit("MODE"), "MANUAL");

    // Another text: neither radio, and OK keeps it.
    SetLimit("MODE", "SEMI");
    Run([](platform::CDialog& d) {
        // 0 means that no radio in the range is checked. The controls then behave as in Manual
        // mode, and OK has no choice to store in place of the text.
        EXPECT_EQ(d.GetCheckedRadioButton(IDC_MODE_AUTO, IDC_MODE_MANUAL), 0);
        EXPECT_TRUE(d.IsItemEnabled(IDC_SPLICE_EDIT));
        d.Click(IDC_LIMIT_OK);
    });
    EXPECT_EQ(Limit("MODE"), "SEMI");

    // Auto then Manual: the boxes stay cleared and their edits disabled.
    Run([](platform::CDialog& d) {
        d.Click(IDC_MODE_AUTO);
        d.Click(IDC_MODE_MANUAL);
        EXPECT_FALSE(Checked(d, IDC_SPLICE_CHECK));
        EXPECT_FALSE(Checked(d, IDC_REFLEC_CHECK));
        EXPECT_TRUE(d.IsItemEnabled(IDC_SPLICE_CHECK));
        // The edit needs both Manual mode and its checked box. After Auto the box is enabled but
        // cleared, so the edit waits for the click below, while the fibre-end edit comes back with
        // the mode alone.
        EXPECT_FALSE(d.IsItemEnabled(IDC_SPLICE_EDIT));
        EXPECT_FALSE(d.IsItemEnabled(IDC_REFLEC_EDIT));
        EXPECT_TRUE(d.IsItemEnabled(IDC_END_EDIT));
        d.Click(IDC_SPLICE_CHECK);
        EXPECT_TRUE(d.IsItemEnabled(IDC_SPLICE_EDIT));
    });
}

// The range checks on leaving a box are the same as in the general dialog, but this trace allows
// an offset of only 25 m here against 150 m there.
TEST_F(SkLimitDialog, ChecksAsTheGeneralDialogWithTheFamilysOffsetLimit) {
    Open(DeadZoneTrace("SK7710"));
    const std::string before = Ini();
    Run([&](platform::CDialog& d) {
        Leave(d, IDC_SPLICE_EDIT, "6");
        Leave(d, IDC_REFLEC_EDIT, "-5");
        Leave(d, IDC_END_EDIT, "16");
        EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"Invalid value! Range:0.01--5.99",
                                                              "Invalid value! Range:-99.00---11.00",
                                                              "Invalid value! Range:3.00--15.00"}));
        // The step starts from the 3 that replaced the refused 16, so the spin works on the edit's
        // present text and gives 4.
        d.Spin(IDC_END_SPIN, +1);
        EXPECT_EQ(d.ItemText(IDC_END_EDIT), "4");

        for (const char* typed : {"30", "1e2"}) {
            messages.Clear();
            // A click toggles the box, so it is clicked only when cleared; otherwise the second
            // round could switch the offset off.
            if (!Checked(d, IDC_OFFSET_CHECK)) d.Click(IDC_OFFSET_CHECK);
            d.SetItemText(IDC_OFFSET_EDIT, typed);
            d.Click(IDC_LIMIT_OK);
            EXPECT_EQ(
                messages.Texts(),
                (std::vector<std::string>{"Data entered is over limited, please reenter the data. "
                                          "Range:0.00~~25.00"}))
                << typed;
            EXPECT_EQ(d.ItemText(IDC_OFFSET_EDIT), "0.0");
            EXPECT_FALSE(d.IsEnded());
        }
        d.FocusItem(IDC_OFFSET_EDIT);
        d.PressEnter();
        EXPECT_FALSE(d.IsEnded());
    });
    EXPECT_EQ(Ini(), before);
}

TEST_F(SkLimitDialog, OkJudgesTheTraceByValueWithTheOffset) {
    Open(TwoKmTrace("SK7710"));
    // Refers to the live slot, so the same name shows the events before and after OK. The first
    // event must be shown at the start, or its being hidden later would prove nothing.
    const TraceSlot& slot = theApp.CurrentSlot();
    ASSERT_EQ(slot.Events[0].bShown, 1);
    Run([](platform::CDialog& d) {
        d.Click(IDC_OFFSET_CHECK);
        d.SetItemText(IDC_OFFSET_EDIT, "500");
        d.SetCheck(IDC_NEGATIVE_CHECK, platform::BST_UNCHECKED);
        d.Click(IDC_LIMIT_OK);
        EXPECT_TRUE(d.IsEnded());
    });
    EXPECT_EQ(Limit("EDITDISTANCEEXCURS"), "500");
    EXPECT_EQ(theApp.m_bLimitSaved, 1);
    // The event at about 204 m, in front of the offset, leaves both lists;
    // MODE went from empty to "MANUAL", so the last event is the fibre end.
    EXPECT_EQ(slot.Events[0].bShown, 0);
    EXPECT_EQ(slot.Events[3].byType, 3);
    ASSERT_GT(slot.nShownEventCount, 0);
    // The assertion above guards the read of the first entry. Together they show that the list is
    // not empty and now starts behind the offset.
    EXPECT_GT(slot.ShownEvents[0].dDistance, 500.0);
    EXPECT_EQ(EventList().GetItemCount(), slot.nShownEventCount);
    EXPECT_EQ(ReportList().GetItemCount(), slot.nShownEventCount);
}

}  // namespace

namespace {

// All three cases expect the same Chinese texts. The Russian one checks that a language without
// texts for this dialog leaves its own in place.
TEST_F(SkLimitDialog, ChineseTextsSayWhatTheOffsetAndNegativeEventControlsDo) {
    // Both threshold dialogs, from the Chinese language file; the family's
    // dialog has no Russian texts and shows its own.
    struct Case {
        const char* model;
        const char* language;
        int dialog;
    } cases[] = {{"SK7710", "Chinese", IDD},
                 {"RM6100", "Chinese", pagelimit::IDD},
                 {"SK7710", "Russian", IDD}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.language);
        // The language is selected before the dialog is opened, so its texts are in place when the
        // controls are read.
        theApp.SelectLanguage(c.language);
        Open(TwoKmTrace(c.model));
        EXPECT_EQ(Run([](platform::CDialog& d) {
                      EXPECT_EQ(d.ItemText(IDC_NEGATIVE_CHECK), "显示负事件");
                      EXPECT_EQ(d.ItemText(IDC_OFFSET_VALUE_GROUP), "测距偏移量(m)");
                  }),
                  c.dialog);
    }
}

}  // namespace
