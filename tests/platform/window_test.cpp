// The window layer: dialogs from templates, controls by id, handlers by id
// and event, radio groups, modal scripts, timers, menus, frames and routing.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include "platform/shell/docview.h"
#include "platform/shell/frame.h"
#include "platform/shell/winapp.h"
#include "platform/window/dialog.h"
#include "platform/window/filedialog.h"
#include "platform/window/menu.h"
#include "platform/window/wnd_p.h"
#include "support/guiscript.h"
#include "support/messagelog.h"

using namespace platform;

namespace {

// Most tests share this template and depend on its details: the first entry is 10 and the last is
// IDCANCEL, 50 starts hidden, 40 sorts its items and IDOK is the default button. Style::Group
// opens a new radio group, so 11 to 13 form one and 21 to 22 another. Changing an entry means
// checking the literal ids and texts in the tests below.
const DialogTemplate kSample{500,
                             "Sample",
                             {200, 120},
                             {"Microsoft Sans Serif", 8},
                             {
                                 {10, Ctl::GroupBox, "Splice", {4, 4, 90, 60}},
                                 {11, Ctl::Radio, "None", {10, 14, 40, 10}, Style::Group},
                                 {12, Ctl::Radio, "All", {10, 26, 40, 10}},
                                 {13, Ctl::Radio, "Value", {10, 38, 40, 10}},
                                 {21, Ctl::Radio, "km", {100, 14, 40, 10}, Style::Group},
                                 {22, Ctl::Radio, "mi", {100, 26, 40, 10}},
                                 {30, Ctl::Edit, "0.43", {10, 50, 40, 12}},
                                 {31, Ctl::CheckBox, "Check", {100, 40, 40, 10}},
                                 {40, Ctl::ComboBox, "", {100, 60, 60, 80}, Style::Sorted},
                                 {IDC_STATIC, Ctl::Static, "&Label", {10, 70, 40, 8}},
                                 {50, Ctl::Button, "Go", {10, 90, 40, 14}, Style::Hidden},
                                 {IDOK, Ctl::Button, "OK", {100, 100, 40, 14}, Style::Default},
                                 {IDCANCEL, Ctl::Button, "Cancel", {150, 100, 40, 14}},
                             }};

// Records handler calls as text in the order they run, so a test can compare a whole sequence at
// once. The log is not cleared between runs, so an object shown several times keeps adding to it.
class SampleDlg : public CDialog {
public:
    // Handlers are bound to ids before any window exists, so they serve each later Create or
    // DoModal of the same object. They read the control when they run: the entry for 30 holds the
    // text at the moment focus is lost, and the one for 40 holds the new selection.
    SampleDlg() : CDialog(kSample) {
        OnClicked(12, [this] { log.push_back("clicked 12"); });
        OnKillFocus(30, [this] { log.push_back("killfocus 30:" + ItemText(30)); });
        OnSelChange(40, [this] { log.push_back("selchange 40:" + GetLBText(40, GetCurSel(40))); });
        OnClicked(50, [this] { log.push_back("clicked 50"); });
    }
    // Leaves 13 checked as the known starting state that the radio tests compare against. Since 13
    // has no click handler, the log holds only "init" after creation.
    bool OnInitDialog() override {
        log.push_back("init");
        CheckRadioButton(11, 13, 13);
        return true;
    }
    // The entry is written first; the base call is what ends the dialog with IDOK, so an override
    // without it would leave the modal loop running.
    void OnOK() override {
        log.push_back("ok");
        CDialog::OnOK();
    }
    std::vector<std::string> log;
};

}  // namespace

// Four horizontal units make one base width and eight vertical units one base height: 290 * 6 / 4
// = 435, and 268 * 13 / 8 = 435.5, which gives 436.
TEST(DialogUnits, ConvertWithTheFontBaseUnits) {
    DialogBaseUnits base{6, 13};
    EXPECT_EQ(DluToPixelsX(4, base), 6);
    EXPECT_EQ(DluToPixelsX(290, base), 435);
    EXPECT_EQ(DluToPixelsY(8, base), 13);
    EXPECT_EQ(DluToPixelsY(268, base), 436);  // 435.5 rounds up

    // The real font's measurements depend on the machine, so they are only held to a plausible
    // range. The same measured units then serve to compute the expected rectangle, which keeps the
    // checks below independent of the exact font.
    DialogBaseUnits font = BaseUnitsOf({"Microsoft Sans Serif", 8});
    EXPECT_GE(font.x, 4);
    EXPECT_LE(font.x, 9);
    EXPECT_GE(font.y, 10);
    EXPECT_LE(font.y, 18);

    SampleDlg dlg;
    ASSERT_TRUE(dlg.Create());
    // A control's rectangle is its template rectangle in the font's units.
    Rect rc = dlg.ItemRect(30);
    EXPECT_EQ(rc.left, DluToPixelsX(10, font));
    EXPECT_EQ(rc.top, DluToPixelsY(50, font));
    EXPECT_EQ(rc.Width(), DluToPixelsX(40, font));
    EXPECT_EQ(dlg.GetClientRect().Width(), DluToPixelsX(200, font));
}

TEST(Dialog, ControlsAreReachedByIdInTemplateOrder) {
    SampleDlg dlg;
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.GetWindowText(), "Sample");
    EXPECT_EQ(dlg.ItemText(30), "0.43");
    EXPECT_EQ(dlg.ItemText(IDC_STATIC), "&Label");  // the resource text, access key marker kept
    dlg.SetItemText(30, "7.5");
    EXPECT_EQ(dlg.ItemText(30), "7.5");
    EXPECT_FALSE(dlg.IsItemVisible(50));
    EXPECT_TRUE(dlg.IsItemVisible(30));
    dlg.EnableItem(30, false);
    EXPECT_FALSE(dlg.IsItemEnabled(30));
    std::vector<int> ids = dlg.GetChildIds();
    // The count takes in the group box, the static and the hidden button too, so no template entry
    // may be skipped when the controls are made.
    ASSERT_EQ(ids.size(), kSample.controls.size());
    EXPECT_EQ(ids.front(), 10);
    EXPECT_EQ(ids.back(), IDCANCEL);
    // An unknown id is not an error: the lookup gives null and the text comes back empty.
    EXPECT_EQ(dlg.GetDlgItem(999), nullptr);
    EXPECT_EQ(dlg.ItemText(999), "");
}

TEST(Dialog, EachTemplateGroupIsItsOwnExclusiveRadioGroup) {
    SampleDlg dlg;
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.GetCheckedRadioButton(11, 13), 13);
    // Neither radio of the second group starts checked, so this click is the first check made
    // there.
    dlg.Click(21);
    // The second group does not take the check from the first.
    EXPECT_EQ(dlg.GetCheckedRadioButton(11, 13), 13);
    EXPECT_EQ(dlg.GetCheckedRadioButton(21, 22), 21);
    dlg.Click(12);
    EXPECT_EQ(dlg.GetCheckedRadioButton(11, 13), 12);
    EXPECT_EQ(dlg.GetCheck(13), BST_UNCHECKED);
    EXPECT_EQ(dlg.GetCheckedRadioButton(21, 22), 21);
    // A group may be left with nothing checked, as Windows allows.
    dlg.CheckRadioButton(11, 13, 0);
    EXPECT_EQ(dlg.GetCheckedRadioButton(11, 13), 0);
    dlg.SetCheck(31, BST_CHECKED);
    EXPECT_EQ(dlg.GetCheck(31), BST_CHECKED);
}

TEST(Dialog, HandlersRunByIdAndEvent) {
    SampleDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.Click(12);
    dlg.SetItemText(30, "1.5");
    // Runs the handler for the lost focus directly. The text was changed just before, so the entry
    // reads 1.5 and not the template's 0.43.
    dlg.KillFocus(30);
    dlg.Click(50);  // hidden: the user cannot press it
    dlg.EnableItem(12, false);
    dlg.Click(12);  // disabled: nothing
    // Setting the text adds no entry, and neither do the clicks on the hidden and the disabled
    // control, so three entries remain from six calls.
    std::vector<std::string> expected{"init", "clicked 12", "killfocus 30:1.5"};
    EXPECT_EQ(dlg.log, expected);
}

TEST(Dialog, ComboBoxesSortFindAndNotifyOnlyForTheUser) {
    SampleDlg dlg;
    ASSERT_TRUE(dlg.Create());
    // The order of insertion differs from the sorted order, and the lower-case "chinese" shows
    // that sorting ignores case: a plain byte comparison would put it last, after "Russian".
    for (const char* s : {"Russian", "English", "chinese"}) dlg.AddString(40, s);
    EXPECT_EQ(dlg.GetLBText(40, 0), "chinese");
    EXPECT_EQ(dlg.GetLBText(40, 1), "English");
    EXPECT_EQ(dlg.GetLBText(40, 2), "Russian");
    // FindString matches the start of an item and FindStringExact the whole of it, both without
    // regard to case. A start index of -1 searches from the first item.
    EXPECT_EQ(dlg.FindString(40, -1, "eng"), 1);
    EXPECT_EQ(dlg.FindStringExact(40, -1, "ENGLISH"), 1);
    EXPECT_EQ(dlg.FindString(40, -1, "French"), CB_ERR);
    EXPECT_EQ(dlg.SelectString(40, -1, "CH"), 0);
    // Only indexes 0 to 2 exist. The refused call still has an effect: it clears the selection
    // that SelectString made on item 0, hence the -1 that follows.
    EXPECT_EQ(dlg.SetCurSel(40, 7), CB_ERR);
    EXPECT_EQ(dlg.GetCurSel(40), -1);
    dlg.SetCurSel(40, 2);
    EXPECT_EQ(dlg.log.size(), 1u);  // the program's selection does not notify
    // Acts as the user's choice, so the handler runs, unlike after SetCurSel. By then the
    // selection has already moved, and the handler reads "English".
    dlg.ChooseItem(40, 1);
    EXPECT_EQ(dlg.log.back(), "selchange 40:English");
    // The result is the number of items left, not the index: three less one is 2.
    EXPECT_EQ(dlg.DeleteString(40, 0), 2);
    dlg.ResetContent(40);
    EXPECT_EQ(dlg.GetCount(40), 0);
}

TEST(Dialog, EditLimitsHoldTheUsersTypingButNotTheProgramsText) {
    // The last number of each entry is its text limit: 6, 4 and 5 characters.
    const DialogTemplate limits{501,
                                "Limits",
                                {200, 100},
                                {"Microsoft Sans Serif", 8},
                                {
                                    {60, Ctl::Edit, "", {10, 10, 80, 12}, Style::None, {}, 6},
                                    {61, Ctl::Edit, "", {10, 30, 80, 12}, Style::Number, {}, 4},
                                    {62, Ctl::ComboEdit, "", {10, 50, 80, 60}, Style::None, {}, 5},
                                }};
    CDialog dlg(limits);
    ASSERT_TRUE(dlg.Create());
    // Typing has to go through the real Qt widgets, since SetItemText is the program's path and
    // bypasses the limit.
    auto* edit = qobject_cast<QLineEdit*>(ItemWidget(dlg, 60));
    auto* number = qobject_cast<QLineEdit*>(ItemWidget(dlg, 61));
    auto* combo = qobject_cast<QComboBox*>(ItemWidget(dlg, 62));
    ASSERT_TRUE(edit && number && combo && combo->lineEdit());

    // A text the program sets is shown and read back whole; the user cannot
    // lengthen it, may shorten it, and then types up to the limit only.
    const std::string cable = "CABLE-0123456789-XYZ";
    dlg.SetItemText(60, cable);
    EXPECT_EQ(dlg.ItemText(60), cable);
    // Moves the cursor to the end without selecting. With a selection, the typed letter would
    // replace text instead of trying to lengthen it.
    edit->end(false);
    QTest::keyClicks(edit, "A");
    EXPECT_EQ(dlg.ItemText(60), cable);
    // The text has 20 characters, so 19 remain. That is still far above the limit of 6, which
    // shows that an edit is allowed when it shortens the text.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(dlg.ItemText(60), cable.substr(0, 19));
    edit->selectAll();
    // The selected text is replaced, so the limit counts from empty: of eight letters the first
    // six stay.
    QTest::keyClicks(edit, "abcdefgh");
    EXPECT_EQ(dlg.ItemText(60), "abcdef");
    // A shorter limit set later holds the next typing.
    dlg.LimitText(60, 3);
    edit->selectAll();
    QTest::keyClicks(edit, "wxyz");
    EXPECT_EQ(dlg.ItemText(60), "wxy");

    // The digits-only edit keeps its character rule under its limit.
    QTest::keyClicks(number, "12a345");
    EXPECT_EQ(dlg.ItemText(61), "1234");
    dlg.SetItemText(61, "1234567");
    EXPECT_EQ(dlg.ItemText(61), "1234567");

    // A combo box's line: typing is limited, the program's text and the
    // items the user picks are whole.
    dlg.AddString(62, "a much longer item");
    dlg.SetItemText(62, "0123456789");
    EXPECT_EQ(dlg.ItemText(62), "0123456789");
    // Picks the only item, whose text is longer than the limit of 5 and must still arrive whole in
    // the line.
    combo->setCurrentIndex(0);
    EXPECT_EQ(dlg.ItemText(62), "a much longer item");
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), "123456789");
    EXPECT_EQ(dlg.ItemText(62), "12345");
}

TEST(Dialog, ModalRunsTheScriptAfterInitAndReturnsItsResult) {
    ModalDriver driver;
    // Scripts are used up in the order they are added, one for each DoModal, so the four here
    // match the four calls below. The cast holds because the only dialog run modally in this test
    // is a SampleDlg.
    driver.Then([](CDialog& d) {
        auto& dlg = static_cast<SampleDlg&>(d);
        EXPECT_EQ(dlg.log, std::vector<std::string>{"init"});
        EXPECT_EQ(dlg.GetCheckedRadioButton(11, 13), 13);
        dlg.Click(IDOK);
    });
    driver.Then([](CDialog& d) { d.PressEnter(); });         // Enter presses the default button
    // The fallback result is IDOK on purpose. Escape ends the dialog itself with IDCANCEL, so the
    // third call returning IDCANCEL proves that the fallback was not used.
    driver.Then([](CDialog& d) { d.PressEscape(); }, IDOK);  // Escape cancels
    driver.Then([](CDialog&) {}, 42);  // not ended: ends with the script's result
    SampleDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.log.back(), "ok");
    EXPECT_FALSE(dlg.IsCreated());  // the window is gone after the modal loop
    // The same object is run again after its window is gone, so DoModal must build a fresh window
    // each time.
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), 42);
    EXPECT_EQ(driver.SeenIds(), (std::vector<int>{500, 500, 500, 500}));
}

// A tool window that Escape leaves open and whose close box hides it.
class ToolDlg : public SampleDlg {
public:
    // Does not call the base class, so nothing ends the dialog and the window stays open.
    void OnCancel() override { log.push_back("cancel"); }
    void OnSysClose() override {
        log.push_back("close");
        EndDialog(IDOK);
    }
};

TEST(Dialog, CloseBoxIsToldApartFromEscape) {
    ToolDlg tool;
    ASSERT_TRUE(tool.Create());
    // Sent as a real key event to the widget, so the path from Qt's key handling to OnCancel is
    // covered as well.
    QTest::keyClick(WidgetOf(tool), Qt::Key_Escape);
    EXPECT_TRUE(tool.IsWindowVisible());
    tool.PressCloseBox();
    EXPECT_FALSE(tool.IsWindowVisible());
    EXPECT_EQ(tool.log, (std::vector<std::string>{"init", "cancel", "close"}));
    // Ending a dialog made with Create only hides it, so the window is destroyed explicitly.
    tool.DestroyWindow();

    // Without an override the close box cancels, as Escape does.
    SampleDlg plain;
    ASSERT_TRUE(plain.Create());
    plain.PressCloseBox();
    EXPECT_FALSE(plain.IsWindowVisible());
    EXPECT_EQ(plain.ModalResult(), IDCANCEL);
    plain.DestroyWindow();
}

TEST(Dialog, DialogEndedInItsInitialisationNeverRunsAModalLoop) {
    class Quits : public CDialog {
    public:
        Quits() : CDialog(kSample) {}
        bool OnInitDialog() override {
            // Ends the dialog while it is still being set up. DoModal must notice this and return
            // 7 without entering its loop, even though the function goes on to return true.
            EndDialog(7);
            return true;
        }
    } dlg;
    ModalDriver driver;  // no script: a modal loop would fail the test
    EXPECT_EQ(dlg.DoModal(), 7);
    EXPECT_TRUE(driver.SeenIds().empty());
}

TEST(Timers, RunTheirHandlerByIdAndCanBeFiredByTests) {
    SampleDlg dlg;
    ASSERT_TRUE(dlg.Create());
    int fired = 0;
    dlg.OnTimerEvent(1, [&] { ++fired; });
    EXPECT_FALSE(dlg.FireTimer(1));  // not started
    // The period is long enough that the timer does not elapse during the test, so the single
    // count comes from FireTimer alone.
    EXPECT_TRUE(dlg.SetTimer(1, 10000));
    EXPECT_EQ(dlg.TimerPeriod(1), 10000);
    EXPECT_TRUE(dlg.FireTimer(1));
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(dlg.KillTimer(1));
    EXPECT_FALSE(dlg.HasTimer(1));
    // The timer is already gone, so a second kill reports false.
    EXPECT_FALSE(dlg.KillTimer(1));
}

TEST(Messages, PostedMessagesRunWhenTheEventLoopRuns) {
    SampleDlg dlg;
    ASSERT_TRUE(dlg.Create());
    std::vector<std::uintptr_t> got;
    dlg.OnMessage(WM_USER + 1, [&](std::uintptr_t w, std::intptr_t) {
        got.push_back(w);
        return 0L;
    });
    EXPECT_EQ(dlg.SendMessage(WM_USER + 2), 0);  // no handler
    // Posting only queues the message: the list stays empty until processEvents delivers it, with
    // the first parameter intact.
    dlg.PostMessage(WM_USER + 1, 5);
    EXPECT_TRUE(got.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(got, std::vector<std::uintptr_t>{5});
}

TEST(Menu, ItemsAreFoundByPositionAndCommandInsidePopups) {
    // An empty entry is a separator, and it takes up a position: in the first popup, "Exit" is at
    // position 2.
    MenuTemplate tmpl{128,
                      {{"&File", {{32787, "&Open"}, {}, {57665, "E&xit"}}},
                       {"Tools", {{32823, "&Link"}}},
                       {"OTDR", {{32814, "Respond"}}}}};
    auto menu = CMenu::Load(tmpl);
    ASSERT_EQ(menu->GetMenuItemCount(), 3);
    // A popup has no command of its own and answers -1, which tells it apart from a separator's 0.
    EXPECT_EQ(menu->GetMenuItemID(0), -1);
    CMenu* file = menu->GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetMenuItemID(1), 0);  // separator
    EXPECT_TRUE(menu->ModifyTextByPosition(1, "&Tool"));
    // The search goes down from the menu it is called on, not up to its parent. The same command
    // is therefore missed from the first popup but found from the bar.
    EXPECT_FALSE(file->ModifyTextByCommand(32823, "x"));  // not in this popup
    EXPECT_TRUE(menu->ModifyTextByCommand(32823, "&Connect"));
    EXPECT_EQ(menu->FindCommand(32823)->text, "&Connect");
    // Only growth is checked, so the amount by which a change raises the revision is left open.
    unsigned long before = menu->Revision();
    EXPECT_TRUE(menu->DeleteByPosition(2));
    EXPECT_GT(menu->Revision(), before);
    // The bar had three entries and now has two, so position 2 is past the end and the call is
    // refused.
    EXPECT_FALSE(menu->DeleteByPosition(2));
    // Listed popup by popup in menu order. The separator is left out, and 32814 went away with its
    // deleted popup.
    EXPECT_EQ(menu->CommandIds(), (std::vector<int>{32787, 57665, 32823}));
}

TEST(FileChooser, AnswersWithTheScriptedPath) {
    FileChooser chooser;
    // Answers are queued: the first dialog shown gets the path and the second is cancelled.
    chooser.Answer("/tmp/a.sor").Cancel();
    CFileDialog open(true, "sor", "", OFN_HIDEREADONLY,
                     "SOR Files (*.sor)|*.sor|All Files (*.*)|*.*||");
    ASSERT_EQ(open.DoModal(), IDOK);
    EXPECT_EQ(open.GetPathName(), "/tmp/a.sor");
    EXPECT_EQ(open.GetFileName(), "a.sor");
    EXPECT_EQ(open.GetFileExt(), "sor");
    EXPECT_EQ(open.GetFileTitle(), "a");
    CFileDialog save(false);
    EXPECT_EQ(save.DoModal(), IDCANCEL);
    EXPECT_EQ(save.GetPathName(), "");
    ASSERT_EQ(chooser.Calls().size(), 2u);
    EXPECT_TRUE(chooser.Calls()[0].open);
    EXPECT_FALSE(chooser.Calls()[1].open);
    // The filter text alternates label and pattern between bars and ends with a double bar, so
    // four fields make two pairs and the ending adds no empty one.
    auto filter = ParseFileFilter(chooser.Calls()[0].filter);
    ASSERT_EQ(filter.size(), 2u);
    EXPECT_EQ(filter[0].second, "*.sor");
}

namespace {

class TestDoc : public CDocument {};
class TestFrame : public CMDIChildWnd {};
class TestView : public CFormView {
public:
    TestView() : CFormView(kSample) {
        // The view is made by a factory inside the document template, so the count is static and
        // can be read without a pointer to the view. It outlives each view, which is why a test
        // resets it before counting.
        OnCommand(32787, [] { ++opened; });
    }
    static inline int opened = 0;
};

// Passes the addresses of the caller's menu and accelerators. Both callers declare these before
// the application that owns the frame, so they are destroyed after it; keep that order.
std::unique_ptr<CMDIFrameWnd> MakeMainFrame(const MenuTemplate& menu,
                                            const AcceleratorTable& accel) {
    auto frame = std::make_unique<CMDIFrameWnd>();
    FrameResources res{128, &menu, &accel, "Main", ""};
    // A fatal assertion needs a function that returns void, so the non-fatal form is used here.
    EXPECT_TRUE(frame->LoadFrame(res));
    return frame;
}

}  // namespace

TEST(Frame, CommandsRouteThroughTheActiveViewAndTheApplication) {
    MenuTemplate menu{128, {{"&File", {{32787, "&Open"}, {57607, "&Print"}, {57665, "E&xit"}}}}};
    AcceleratorTable accel{128, {{"Ctrl+P", 57607}, {"Ctrl+O", 32787}}};
    CWinApp app;
    int printed = 0;
    // The print command is bound on the application and the open command on the view, so the two
    // counts show which end of the route was reached.
    app.OnCommand(57607, [&] { ++printed; });
    app.SetMainWnd(MakeMainFrame(menu, accel));
    CMDIFrameWnd* main = app.GetMainWnd();
    auto tmpl = std::make_unique<CMultiDocTemplate>(
        129, "\nDoc\nDoc",
        CMultiDocTemplate::Classes{[] { return std::make_unique<TestDoc>(); },
                                   [] { return std::make_unique<TestFrame>(); },
                                   [] { return std::make_unique<TestView>(); }});
    tmpl->m_hMenuShared = CMenu::Load(menu);
    // The application takes ownership in the next step, so the plain pointer is taken first.
    CMultiDocTemplate* t = tmpl.get();
    app.AddDocTemplate(std::move(tmpl));
    // An empty path makes a new document instead of loading one, and its title is the template's
    // name with a running number.
    ASSERT_NE(t->OpenDocumentFile({}), nullptr);
    EXPECT_EQ(t->GetDocument(0)->GetTitle(), "Doc1");
    EXPECT_EQ(main->MDIGetActive(), t->GetFrame(0));
    EXPECT_EQ(main->GetMenu(), t->m_hMenuShared.get());  // the active child's menu shows

    TestView::opened = 0;
    EXPECT_TRUE(main->ChooseMenuItem(32787));
    EXPECT_EQ(TestView::opened, 1);
    // Automatic enabling greys a command nobody handles; without it the item
    // stays enabled and choosing it does nothing.
    main->GetMenu()->AppendItem(40000, "Nothing");
    // Refreshes the menu after the item was added, so that its enabled state is worked out before
    // it is checked.
    main->DrawMenuBar();
    EXPECT_FALSE(main->IsCommandEnabled(40000));
    main->SetAutoMenuEnable(false);
    EXPECT_TRUE(main->IsCommandEnabled(40000));
    EXPECT_FALSE(main->RouteCommand(40000));

    main->ShowWindow(SW_SHOW);
    main->PressKeys("Ctrl+P");
    EXPECT_EQ(printed, 1);
    // The accelerator maps to the same command as the menu item chosen earlier, so it reaches the
    // same view handler and raises the count from 1 to 2.
    main->PressKeys("Ctrl+O");
    EXPECT_EQ(TestView::opened, 2);
}

// A child frame whose Close is greyed draws its caption's close box greyed:
// only that box changes, and it loses contrast.
TEST(Frame, GreyedCloseDrawsTheCloseBoxGreyed) {
    MenuTemplate menu{128, {{"&File", {{57665, "E&xit"}}}}};
    AcceleratorTable accel{128, {}};
    CWinApp app;
    app.SetMainWnd(MakeMainFrame(menu, accel));
    auto tmpl = std::make_unique<CMultiDocTemplate>(
        129, "\nDoc\nDoc",
        CMultiDocTemplate::Classes{[] { return std::make_unique<TestDoc>(); },
                                   [] { return std::make_unique<TestFrame>(); },
                                   [] { return std::make_unique<TestView>(); }});
    CMultiDocTemplate* t = tmpl.get();
    app.AddDocTemplate(std::move(tmpl));
    ASSERT_NE(t->OpenDocumentFile({}), nullptr);
    app.GetMainWnd()->ShowWindow(SW_SHOW);
    CMDIChildWnd* child = t->GetFrame(0);
    QWidget* w = WidgetOf(*child);
    // The child needs its own caption in the picture, so it is put in its normal state and given a
    // fixed size. The events are then processed before the grab so that the layout has settled.
    w->showNormal();
    w->resize(400, 300);
    QCoreApplication::processEvents();
    const QImage enabled = w->grab().toImage();
    child->EnableSystemClose(false);
    QCoreApplication::processEvents();
    const QImage greyed = w->grab().toImage();
    // The loop below reads both images with the first one's width and height, so differing sizes
    // must stop the test here.
    ASSERT_EQ(enabled.size(), greyed.size());

    QRect changed;
    int contrastBefore = 0, contrastAfter = 0;
    // The minimums start at the top of the grey scale and the maximums at the bottom, so the first
    // differing pixel sets both.
    int minBefore = 255, maxBefore = 0, minAfter = 255, maxAfter = 0;
    for (int y = 0; y < enabled.height(); ++y)
        for (int x = 0; x < enabled.width(); ++x) {
            // Equal pixels are skipped, so both the rectangle and the contrast describe only the
            // area that changed.
            if (enabled.pixel(x, y) == greyed.pixel(x, y)) continue;
            changed |= QRect(x, y, 1, 1);
            const int a = qGray(enabled.pixel(x, y)), b = qGray(greyed.pixel(x, y));
            minBefore = std::min(minBefore, a), maxBefore = std::max(maxBefore, a);
            minAfter = std::min(minAfter, b), maxAfter = std::max(maxAfter, b);
        }
    ASSERT_FALSE(changed.isEmpty()) << "the close box looks the same";
    EXPECT_LT(changed.bottom(), 40);             // in the caption
    EXPECT_GT(changed.left(), w->width() - 60);  // at its right end
    contrastBefore = maxBefore - minBefore;
    contrastAfter = maxAfter - minAfter;
    // The grey span must fall to less than half: a span of 200 before would need one below 100
    // after.
    EXPECT_LT(contrastAfter * 2, contrastBefore);
    // QWidget::close returns false when the window refuses the close event.
    EXPECT_FALSE(w->close());  // and it still does nothing

    child->EnableSystemClose(true);
    QCoreApplication::processEvents();
    // Enabling must restore the picture exactly, so no trace of the greyed state may stay behind.
    EXPECT_EQ(w->grab().toImage(), enabled);
}

TEST(Scripts, UnansweredModalsAndChoosersFailTheTestAtOnce) {
    SampleDlg dlg;
    // No ModalDriver exists here, so the dialog has no script. The macro wants exactly one
    // non-fatal failure containing the given text, so the inner comparison must itself hold:
    // DoModal reports the failure and still returns IDCANCEL instead of blocking.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(dlg.DoModal(), IDCANCEL),
                            "Unscripted modal dialog 500 \"Sample\"");
    CFileDialog open(true);
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(open.DoModal(), IDCANCEL), "Unscripted file chooser");
}
