// Property sheets: page numbers and tab titles, page windows made on first
// show, the order of the pages' events on tab changes, OK, Apply and Cancel.
#include "platform/window/propsheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "platform/window/wnd_p.h"
#include "support/guiscript.h"

using namespace platform;

namespace {

using Log = std::vector<std::string>;

// The edit's id is 1000 + id, so page 301 holds edit 1301 and tests can reach it by number. The
// label hangs 15 units above the bottom edge: on a page 100 high it starts at 85 and ends at 93.
DialogTemplate PageTemplate(int id, const std::string& caption, DluSize size) {
    return DialogTemplate{id,
                          caption,
                          size,
                          {"MS Shell Dlg", 8},
                          {
                              {1000 + id, Ctl::Edit, "", {7, 7, 60, 12}},
                              {IDC_STATIC, Ctl::Static, "Label", {7, size.cy - 15, 40, 8}},
                          }};
}

// A page that writes each event into a shared log as "<name>:<event>"; its
// answers to leaving and applying can be set.
class LogPage : public CPropertyPage {
public:
    // Keeps a reference to the log, so the log must outlive the page. The name also makes the
    // template's caption, "A caption" for page A, which the tab shows when no title is set.
    LogPage(Log& log, std::string name, int id, DluSize size = {180, 100})
        : CPropertyPage(PageTemplate(id, name + " caption", size)), log_(log), name_(name) {}
    bool OnInitDialog() override {
        CPropertyPage::OnInitDialog();
        log_.push_back(name_ + ":init");
        return true;
    }
    bool OnSetActive() override {
        log_.push_back(name_ + ":set");
        return true;
    }
    // Logs before it answers, so a refused leave still appears as ":kill".
    bool OnKillActive() override {
        log_.push_back(name_ + ":kill");
        return allowLeave;
    }
    // The base OnApply runs before the answer is given, and the tests expect ":ok" straight after
    // ":apply" even when allowApply is false. A refusal here therefore keeps the sheet open but
    // does not hold back OnOK.
    bool OnApply() override {
        log_.push_back(name_ + ":apply");
        CPropertyPage::OnApply();
        return allowApply;
    }
    void OnOK() override { log_.push_back(name_ + ":ok"); }
    bool allowLeave = true;
    bool allowApply = true;

private:
    Log& log_;
    std::string name_;
};

// A sheet of three pages, run modally with a script.
struct ThreePages {
    // Declaration order matters: the pages take a reference to log, so it comes first. The sheet
    // comes last and is thus destroyed first, while the pages it points to still exist.
    Log log;
    LogPage a{log, "A", 301};
    // Larger than the other two (220 by 140 against 180 by 100), so the sheet has to make room for
    // more than its opening page.
    LogPage b{log, "B", 302, {220, 140}};
    LogPage c{log, "C", 303};
    CPropertySheet sheet;
    explicit ThreePages(int first = 0) : sheet("Sheet", nullptr, first) {
        sheet.AddPage(&a);
        sheet.AddPage(&b);
        sheet.AddPage(&c);
    }
    // Runs the sheet; fn acts once it is shown, with the log cleared of the
    // opening events (which it gets as opening).
    int Run(std::function<void(Log& opening)> fn, int endWith = IDCANCEL) {
        // DoModal blocks until the sheet closes, so the script is queued beforehand and runs
        // inside the modal loop. Capturing fn and this by reference is sound because the driver
        // and fn both last until DoModal has returned. When fn closes the sheet itself, its result
        // is the one returned, not endWith.
        ModalDriver driver;
        driver.Then(
            [&](CDialog&) {
                // Copied before the clear, so fn gets the opening events apart from those it
                // causes itself.
                Log opening = log;
                log.clear();
                fn(opening);
            },
            endWith);
        return sheet.DoModal();
    }
};

}  // namespace

TEST(PropertySheet, PagesAreNumberedInAddOrderAndTabsReadTheirTitles) {
    ThreePages s;
    s.b.SetTitle("Second");
    EXPECT_EQ(s.sheet.GetPageCount(), 3);
    EXPECT_EQ(s.sheet.GetPage(1), &s.b);
    EXPECT_EQ(s.sheet.GetPageIndex(&s.c), 2);
    // One past the last page gives null, not an error.
    EXPECT_EQ(s.sheet.GetPage(3), nullptr);
    EXPECT_EQ(s.a.GetParentSheet(), &s.sheet);
    s.Run([&](Log& opening) {
        EXPECT_EQ(s.sheet.GetWindowText(), "Sheet");
        EXPECT_EQ(s.sheet.TabText(0), "A caption");  // no title: the template's caption
        EXPECT_EQ(s.sheet.TabText(1), "Second");
        EXPECT_EQ(s.sheet.TabText(2), "C caption");
        // Only the first page has a window, made as its tab is shown.
        EXPECT_EQ(opening, (Log{"A:init", "A:set"}));
        EXPECT_TRUE(s.sheet.HasPageWindow(0));
        EXPECT_FALSE(s.sheet.HasPageWindow(1));
        EXPECT_EQ(s.sheet.GetActiveIndex(), 0);
        EXPECT_EQ(s.sheet.GetActivePage(), &s.a);
    });
    // The page windows go with the sheet's.
    EXPECT_FALSE(s.sheet.HasPageWindow(0));
}

TEST(PropertySheet, OpensOnTheChosenPage) {
    ThreePages s(2);
    s.Run([&](Log& opening) {
        EXPECT_EQ(opening, (Log{"C:init", "C:set"}));
        EXPECT_EQ(s.sheet.GetActiveIndex(), 2);
        EXPECT_FALSE(s.sheet.HasPageWindow(0));
    });
}

TEST(PropertySheet, LeavingATabRunsItsKillActiveAndAFirstShowMakesTheWindow) {
    ThreePages s;
    s.Run([&](Log&) {
        // The old page is asked first; the new page's window is made only once it has agreed,
        // hence kill, init, set.
        s.sheet.ClickTab(1);
        EXPECT_EQ(s.log, (Log{"A:kill", "B:init", "B:set"}));
        EXPECT_EQ(s.sheet.GetActiveIndex(), 1);
        s.log.clear();
        s.sheet.ClickTab(0);  // the window exists: no second init
        EXPECT_EQ(s.log, (Log{"B:kill", "A:set"}));
        s.log.clear();
        s.a.allowLeave = false;  // a page that refuses to be left keeps its tab
        EXPECT_FALSE(s.sheet.SetActivePage(2));
        EXPECT_EQ(s.log, (Log{"A:kill"}));
        EXPECT_EQ(s.sheet.GetActiveIndex(), 0);
        // The Qt tab bar is checked as well as the sheet's own index, since the two could drift
        // apart if a refused change were not carried back to the widget.
        EXPECT_EQ(
            qobject_cast<QTabWidget*>(ItemWidget(s.sheet, AFX_IDC_TAB_CONTROL))->currentIndex(), 0);
        // The refusal comes before page C is built, so it still has no window.
        EXPECT_FALSE(s.sheet.HasPageWindow(2));
    });
}

TEST(PropertySheet, OkLeavesTheActivePageThenAppliesEveryPageWithAWindow) {
    ThreePages s;
    const int result = s.Run([&](Log&) {
        // A has had a window since the opening and B gets one here, so both are applied, in page
        // order. Just B, the active page, is asked whether it may be left.
        s.sheet.ClickTab(1);
        s.log.clear();
        s.sheet.Click(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // C never had a window: it is not applied.
    EXPECT_EQ(s.log, (Log{"B:kill", "A:apply", "A:ok", "B:apply", "B:ok"}));
}

TEST(PropertySheet, ARefusalKeepsTheSheetOpen) {
    // The two refusals stop OK at different points: a refused leave ends it before any OnApply, a
    // refused apply after A's OnApply and OnOK have run.
    for (bool refuseLeave : {true, false}) {
        SCOPED_TRACE(refuseLeave ? "leave refused" : "apply refused");
        ThreePages s;
        (refuseLeave ? s.a.allowLeave : s.a.allowApply) = false;
        s.Run([&](Log&) {
            s.sheet.Click(IDOK);
            EXPECT_FALSE(s.sheet.IsEnded());
            EXPECT_EQ(s.log, refuseLeave ? Log({"A:kill"}) : Log({"A:kill", "A:apply", "A:ok"}));
        });
    }
}

TEST(PropertySheet, EnterInAPageControlPressesOk) {
    ThreePages s;
    const int result = s.Run([&](Log&) {
        // 1301 is the edit of page A, 1000 + 301. The key goes to the control inside the page, so
        // it has to travel up to the sheet to press OK.
        QWidget* edit = ItemWidget(s.a, 1301);
        ASSERT_NE(edit, nullptr);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(s.log, (Log{"A:kill", "A:apply", "A:ok"}));
}

TEST(PropertySheet, CancelEscapeAndTheCloseBoxRunNeitherLeaveNorApply) {
    const std::vector<std::pair<const char*, std::function<void(ThreePages&)>>> ways = {
        {"Cancel", [](ThreePages& s) { s.sheet.Click(IDCANCEL); }},
        {"Escape in a page",
         [](ThreePages& s) { QTest::keyClick(ItemWidget(s.b, 1302), Qt::Key_Escape); }},
        {"close box", [](ThreePages& s) { WidgetOf(s.sheet)->close(); }},
    };
    for (const auto& [name, act] : ways) {
        SCOPED_TRACE(name);
        ThreePages s;
        // Ends with IDOK, the opposite of the expected result, so a way that failed to close the
        // sheet would come back as IDOK and be caught. The init-capture of act is needed because
        // C++17 does not let a lambda capture a structured binding directly.
        const int result = s.Run(
            [&s, &act = act](Log&) {
                // Page B must be the active one, since the Escape case sends its key to B's edit,
                // 1302.
                s.sheet.ClickTab(1);
                s.log.clear();
                act(s);
            },
            IDOK);
        EXPECT_EQ(result, IDCANCEL);
        // front() on an empty log would be undefined, but gtest evaluates the message only when
        // the check fails, and then the log has an entry.
        EXPECT_TRUE(s.log.empty()) << s.log.front();
    }
}

TEST(PropertySheet, ApplyIsEnabledByAChangedPageAndKeepsTheSheetOpen) {
    ThreePages s;
    s.Run([&](Log&) {
        EXPECT_FALSE(s.sheet.IsItemEnabled(ID_APPLY_NOW));
        // A click on the disabled button must do nothing, as the empty log shows.
        s.sheet.Click(ID_APPLY_NOW);
        EXPECT_TRUE(s.log.empty());
        s.a.SetModified();
        EXPECT_TRUE(s.sheet.IsItemEnabled(ID_APPLY_NOW));
        s.sheet.Click(ID_APPLY_NOW);
        EXPECT_EQ(s.log, (Log{"A:kill", "A:apply", "A:ok"}));
        EXPECT_FALSE(s.sheet.IsEnded());
        EXPECT_FALSE(s.sheet.IsItemEnabled(ID_APPLY_NOW));
    });
}

TEST(PropertySheet, EveryPageFitsInsideTheSheet) {
    ThreePages s;
    s.Run([&](Log&) {
        // This gives B a window besides A's. C still has none, so the loop below leaves it out.
        s.sheet.ClickTab(1);  // the largest page
        QWidget* sheet = WidgetOf(s.sheet);
        for (CPropertyPage* page :
             {static_cast<CPropertyPage*>(&s.a), static_cast<CPropertyPage*>(&s.b)}) {
            QWidget* w = WidgetOf(*page);
            // The page's rectangle is moved into the sheet's coordinates, because its own geometry
            // is relative to its direct parent.
            const QRect inSheet(w->mapTo(sheet, QPoint(0, 0)), w->size());
            EXPECT_TRUE(sheet->rect().contains(inSheet));
            // Below the page: the buttons.
            EXPECT_LT(inSheet.bottom(), ItemWidget(s.sheet, IDOK)->geometry().top());
        }
        const DialogBaseUnits base = BaseUnitsOf({"MS Shell Dlg", 8});
        // The page keeps its template size, turned from dialog units into pixels with the base
        // units of the template's font; it is not stretched to fill the tab.
        EXPECT_EQ(WidgetOf(s.b)->size(), QSize(DluToPixelsX(220, base), DluToPixelsY(140, base)));
        EXPECT_TRUE(WidgetOf(s.b)->isVisibleTo(sheet));
        EXPECT_FALSE(WidgetOf(s.a)->isVisibleTo(sheet));
    });
}

TEST(PropertySheet, APageDestroyedFirstLeavesTheSheet) {
    Log log;
    CPropertySheet sheet("Sheet");
    // Held by pointer so that the page can die before the sheet that lists it.
    auto first = std::make_unique<LogPage>(log, "A", 301);
    LogPage second(log, "B", 302);
    sheet.AddPage(first.get());
    sheet.AddPage(&second);
    first.reset();
    // The slot is emptied, not removed, so the second page keeps number 1.
    EXPECT_EQ(sheet.GetPage(0), nullptr);
    EXPECT_EQ(sheet.GetPageIndex(&second), 1);  // page numbers do not move
}
