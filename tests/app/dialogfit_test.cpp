// Every window of the program fits a 1280 x 800 desktop: each placed control
// of the trace window's form and of every dialog lies whole inside its
// window's client area, the form needs no scroll bar, and no dialog is
// larger than the screen.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QScrollBar>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/aboutdlg.h"
#include "app/mainfrm.h"
#include "calibration/autoamend.h"
#include "calibration/distance.h"
#include "calibration/distancesk7710.h"
#include "calibration/juncture.h"
#include "calibration/respond.h"
#include "calibration/respondnew.h"
#include "calibration/temperaturerespond.h"
#include "calibration/zerobmprespond.h"
#include "calibration/zerorespond.h"
#include "controls/attention.h"
#include "controls/oneattention.h"
#include "events/pagelimit.h"
#include "events/pagelimitsk7710.h"
#include "platform/window/wnd_p.h"
#include "remote/readfile.h"
#include "remote/screenprinting.h"
#include "remote/screenprintingsk7730.h"
#include "remote/terminal.h"
#include "remote/upgrade.h"
#include "report/batchprint.h"
#include "report/reporthead.h"
#include "settings/color.h"
#include "settings/otdripset.h"
#include "settings/pagesystem.h"
#include "settings/pagetest.h"
#include "settings/pagetestsk7710.h"
#include "settings/pageversion.h"
#include "settings/sheet.h"
#include "support/guiscript.h"
#include "support/messagelog.h"
#include "support/simulatorfixture.h"
#include "support/startedprogram.h"
#include "support/tempfolder.h"
#include "traceview/waveframe.h"
#include "traceview/waveinformation.h"
#include "traceview/waveview.h"

namespace {

// The desktop: 1280 x 800 less a window manager's title bar.
constexpr int kScreenW = 1280;
constexpr int kScreenH = 800;
// Taken off the height only, which leaves 1280 x 770 for a window.
constexpr int kTitleBar = 30;

std::string Describe(const QWidget* w) {
    // The geometry is relative to the control's parent, so the position of a nested control is not
    // its place in the window.
    const QRect r = w->geometry();
    return "control " + std::to_string(w->property("brenvaleCtrlId").toInt()) + " (" +
           w->metaObject()->className() + ") at " + std::to_string(r.x()) + "," +
           std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// The placed controls of top (or of the area inside it that shows them)
// that are shown but not whole inside their window: each must lie inside
// its parent's rectangle and inside area.
std::vector<std::string> ControlsOutside(QWidget* top, QWidget* area) {
    std::vector<std::string> outside;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        // Widgets without the id property, such as the inner parts of a Qt control, are not placed
        // controls and are passed over. isVisibleTo asks whether the widget would show if top did,
        // so controls hidden on purpose are not reported.
        if (!w->property("brenvaleCtrlId").isValid() || !w->isVisibleTo(top)) continue;
        // mapTo needs area to be an ancestor of the control, or the control's own window, so top
        // must be area or lie inside it.
        const QRect inArea(w->mapTo(area, QPoint(0, 0)), w->size());
        // Both tests are needed, because a control can be clipped by its own parent while still
        // inside the area, or fit a parent that itself reaches beyond the area. In a parent 200
        // wide, a control at x 150 with width 60 is reported.
        if (!w->parentWidget()->rect().contains(w->geometry()) || !area->rect().contains(inArea))
            outside.push_back(Describe(w) + " in " + std::to_string(area->width()) + "x" +
                              std::to_string(area->height()));
    }
    return outside;
}

struct ProgramAt1280x800 : SimulatorTest {
    TempProgramFolder folder;
    std::unique_ptr<platform::CWinApp> gui;

    void SetUp() override {
        // The simulator's set-up comes first, since the connection made at the end needs its port.
        SimulatorTest::SetUp();
        ResetApp();
        ASSERT_TRUE(StartProgram(gui));
        QWidget* top = platform::WidgetOf(*theApp.m_pMainWnd);
        // The window leaves any maximized state first, so that the size set next is the one it
        // keeps.
        top->showNormal();
        top->resize(kScreenW, kScreenH - kTitleBar);
        // The resize has to be delivered before the child frames are laid out from the new size;
        // the second pass lets their own layout settle.
        QCoreApplication::processEvents();
        theApp.m_pMainWnd->LayOutChildFrames();
        QCoreApplication::processEvents();
        ASSERT_TRUE(
            theApp.m_Socket.ConnectTo("127.0.0.1", Port(), SOCKET_FAMILY_INET, SOCKET_TYPE_STREAM));
    }
    void TearDown() override {
        SimulatorTest::TearDown();
        gui.reset();
        ResetApp();
    }
};

// What a dialog's check found, and each page of a sheet checked as well.
void CheckDialog(platform::CDialog& dlg, std::vector<std::string>& found) {
    QWidget* w = platform::WidgetOf(dlg);
    // A failed ASSERT leaves only this function, which must return void for it. The problems below
    // are collected in found instead, so that one run reports them all for a dialog.
    ASSERT_NE(w, nullptr);
    QCoreApplication::processEvents();
    if (w->width() > kScreenW || w->height() > kScreenH - kTitleBar)
        found.push_back("window " + std::to_string(w->width()) + "x" + std::to_string(w->height()) +
                        " larger than the screen");
    auto* sheet = dynamic_cast<platform::CPropertySheet*>(&dlg);
    // A plain dialog counts as a single page, so the loop below runs once for it.
    const int pages = sheet ? sheet->GetPageCount() : 1;
    for (int p = 0; p < pages; ++p) {
        if (sheet) {
            // Only the active page's controls count as visible, so each page is brought up before
            // its check; otherwise ControlsOutside would skip them.
            sheet->SetActivePage(p);
            QCoreApplication::processEvents();
        }
        // Guards against an empty pass: a window without controls has none outside it either.
        if (w->findChildren<QWidget*>().size() < 2) found.push_back("no controls");
        for (const std::string& s : ControlsOutside(w, w))
            found.push_back((sheet ? "page " + std::to_string(p) + ": " : "") + s);
    }
}

struct DialogCase {
    const char* name;
    std::function<int()> run;  // opens the dialog modally
};

template <class D>
DialogCase Plain(const char* name) {
    // The dialog is built inside the lambda, so it exists only while its own case runs, after the
    // program has started. D needs a default constructor.
    return {name, [] {
                D dlg;
                return dlg.DoModal();
            }};
}

DialogCase Sheet(const char* name, bool sk7710) {
    return {name, [sk7710] {
                Csheet sheet("Setup", nullptr, 0);
                Cpagetest test;
                CPagetestSK7710 testSK7710;
                Cpagesystem system;
                Cpageversion version;
                if (sk7710)
                    sheet.AddPage(&testSK7710);
                else
                    sheet.AddPage(&test);
                sheet.AddPage(&system);
                // The Setup command leaves this page out of its sheet; adding it here has its
                // controls checked too.
                sheet.AddPage(&version);
                return sheet.DoModal();
            }};
}

}  // namespace

TEST_F(ProgramAt1280x800, TheTraceWindowsFormShowsEveryControlWithoutAScrollBar) {
    CWaveView& view = *theApp.m_pWaveView;
    for (const std::string language : {"English", "Chinese", "Russian"}) {
        bool chosen = false;
        // The language is found by its text, so the order of the list does not matter. The
        // assertion after the loop stops a missing entry from passing as a second check of the
        // previous language.
        for (int i = 0; i < view.GetCount(1082); ++i)
            if (view.GetLBText(1082, i) == language) {
                view.ChooseItem(1082, i);
                chosen = true;
            }
        ASSERT_TRUE(chosen) << language;
        QCoreApplication::processEvents();
        auto* area = qobject_cast<QAbstractScrollArea*>(platform::WidgetOf(*theApp.m_pWaveView));
        ASSERT_NE(area, nullptr);
        EXPECT_FALSE(area->verticalScrollBar()->isVisible()) << language;
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible()) << language;
        QWidget* form = theApp.m_pWaveView->State().Host();
        // Measured against the viewport, the part that is really seen, because the form inside a
        // scroll area can be larger than what shows.
        const std::vector<std::string> outside = ControlsOutside(form, area->viewport());
        EXPECT_TRUE(outside.empty()) << language << ": " << ::testing::PrintToString(outside);
        // The right-hand column keeps its last button, Delete Event, in view.
        platform::CWnd* deleteEvent = theApp.m_pWaveView->GetDlgItem(1241);
        ASSERT_NE(deleteEvent, nullptr);
        EXPECT_TRUE(deleteEvent->IsWindowVisible());
    }
}

TEST_F(ProgramAt1280x800, EveryDialogShowsEachControlWholeInsideItsWindow) {
    const std::vector<DialogCase> dialogs{
        Plain<CAboutDlg>("about"),
        Plain<CReportHead>("report header"),
        Plain<CBatchPrint>("batch print"),
        Plain<CAttention>("attention"),
        Plain<COneAttention>("one attention"),
        Plain<Cpagelimit>("thresholds"),
        Plain<CPagelimitSK7710>("thresholds SK7710"),
        Plain<CColor>("colours"),
        Plain<COTDRIPSet>("instrument address"),
        Plain<CReadFile>("file transfer"),
        Plain<CTerminal>("terminal"),
        Plain<CUpgrade>("upgrade"),
        Plain<CScreenPrinting>("screen printing"),
        Plain<CScreenPrintingSK7730>("screen printing SK7730"),
        Plain<CDistance>("distance calibration"),
        Plain<CDistanceSK7710>("distance calibration SK7710"),
        Plain<CJuncture>("splice"),
        Plain<CRespond>("response"),
        Plain<CRespondNew>("new response"),
        Plain<CZeroRespond>("zero response"),
        Plain<CZeroBMPRespond>("zero response picture"),
        Plain<CTemperatureRespond>("temperature response"),
        Plain<CAutoAmend>("automatic amendment"),
        Plain<CWaveInformation>("trace information"),
        Sheet("setup", false),
        Sheet("setup SK7710", true),
    };
    MessageLog messages;
    for (const DialogCase& c : dialogs) {
        ModalDriver driver;
        std::vector<std::string> found;
        bool ran = false;
        // The check is registered before run, because DoModal does not return until the dialog has
        // closed.
        driver.Then([&](platform::CDialog& dlg) {
            ran = true;
            CheckDialog(dlg, found);
        });
        c.run();
        // If the dialog never opened, found would be empty and the next line would pass, so the
        // opening is checked separately. EXPECT lets the remaining dialogs run after a failure.
        EXPECT_TRUE(ran) << c.name;
        EXPECT_TRUE(found.empty()) << c.name << ": " << ::testing::PrintToString(found);
    }
}
