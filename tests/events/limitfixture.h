#pragma once
// The program started with a Brenvale.ini in a temporary folder, traces made
// by the SOR writer, and the event-threshold command run with a script of the
// user's actions in the dialog it opens.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "app/mainfrm.h"
#include "appstate/commandids.h"
#include "appstate/verdanex.h"
#include "events/eventview.h"
#include "platform/core/profile.h"
#include "platform/shell/winapp.h"
#include "platform/window/wnd_p.h"
#include "support/guiscript.h"
#include "support/messagelog.h"
#include "support/sortestfile.h"
#include "support/startedprogram.h"
#include "support/tempfolder.h"
#include "traceview/waveform.h"
#include "traceview/wavetexts.h"
#include "traceview/waveview.h"

class LimitDialogTest : public ::testing::Test {
protected:
    using Script = std::function<void(platform::CDialog&)>;

    void SetUp() override {
        ResetApp();
        theApp.m_bLimitSaved = 0;
        ASSERT_TRUE(StartProgram(gui));
        view = theApp.m_pWaveView;
        ASSERT_NE(view, nullptr);
        messages.Clear();
    }
    void TearDown() override {
        gui.reset();
        ResetApp();
    }

    void SetLimit(const char* key, const char* value) {
        ASSERT_TRUE(folder.SetIniValue("LIMIT", key, value));
    }
    std::string Limit(const char* key) const { return folder.IniValue("LIMIT", key); }
    std::string Ini() const { return TempProgramFolder::ReadFile(folder.IniPath()); }

    void Open(const TestTrace& t) {
        const std::string path = folder.Path("t.sor");
        ASSERT_TRUE(WriteTestSor(path, t));
        view->OpenSorFile(path);
        ASSERT_EQ(view->m_bTraceShown, 1);
        messages.Clear();
    }

    // Opens the bytes, written to the folder under name, through File > Open
    // as the user does: the trace is shown without a message.
    void OpenFileBytes(const std::vector<uint8_t>& bytes, const std::string& name) {
        const std::string path = folder.Path(name);
        ASSERT_TRUE(TempProgramFolder::WriteFile(path, std::string(bytes.begin(), bytes.end())));
        chooser.Answer(path);
        ASSERT_TRUE(theApp.m_pMainWnd->ChooseMenuItem(ID_OPEN_SOR));
        ASSERT_EQ(view->m_bTraceShown, 1);
        EXPECT_EQ(messages.Count(), 0u);
    }

    // Marker 1 placed by a click on the plot over sample k; the sample it
    // landed on.
    int PlaceMarker1(int k) {
        view->Click(IDC_WAVE_MK1);
        QWidget* plot = platform::ItemWidget(*view, IDC_WAVE_PLOT);
        const platform::CRect m = view->m_gdiScreen.GetMargins();
        const int W = plot->width() - m.left - m.right;
        const TraceSlot& s = theApp.CurrentSlot();
        const int a = static_cast<int>(s.nPointCount * s.Params.dViewXStart / s.Params.dFullXEnd);
        const int b = static_cast<int>(s.nPointCount * s.Params.dViewXEnd / s.Params.dFullXEnd);
        const QPointF p(m.left + (k - a) * static_cast<double>(W) / (b - a), plot->height() / 2);
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent ev(type, p, plot->mapToGlobal(p), Qt::LeftButton,
                           type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                           Qt::NoModifier);
            QApplication::sendEvent(plot, &ev);
        }
        return view->m_gdiScreen.GetMarkerIndex(0);
    }

    // A left click (press and release) on the plot at x, halfway down.
    void ClickPlot(double x) {
        QWidget* plot = platform::ItemWidget(*view, IDC_WAVE_PLOT);
        const QPointF p(x, plot->height() / 2);
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent ev(type, p, plot->mapToGlobal(p), Qt::LeftButton,
                           type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                           Qt::NoModifier);
            QApplication::sendEvent(plot, &ev);
        }
    }
    // The chosen marker (Mk1) clicked on sample k exactly: zoomed in (the
    // zoom keeps the marker where it is drawn) until a pixel of the plot
    // lands on it, the window moved by the scroll bar to k when the zoom left
    // it outside. False where no click lands on it.
    bool ClickMarker1On(int k) {
        for (int attempt = 0; attempt < 10; ++attempt) {
            const TraceSlot& s = theApp.CurrentSlot();
            const TraceParams& tp = s.Params;
            const wavetext::VisibleSamples vis = wavetext::ComputeVisibleSamples(s);
            if (k < vis.first || k >= vis.last) {
                auto* bar =
                    qobject_cast<QScrollBar*>(platform::ItemWidget(*view, IDC_WAVE_HSCROLL));
                const double span = tp.dViewXEnd - tp.dViewXStart;
                const double target = k * tp.dFullXEnd / s.nPointCount - span / 2;
                const int to = std::clamp(
                    bar->value() + static_cast<int>(std::lround(target - tp.dViewXStart)),
                    bar->minimum(), bar->maximum());
                if (to == bar->value()) return false;
                bar->setSliderPosition(to);
                continue;
            }
            const platform::CRect m = view->m_gdiScreen.GetMargins();
            const int W = platform::ItemWidget(*view, IDC_WAVE_PLOT)->width() - m.left - m.right;
            const double x =
                m.left + (k - vis.first) * static_cast<double>(W) / (vis.last - vis.first);
            for (const double dx : {0.0, -1.0, 1.0, -2.0, 2.0}) {
                ClickPlot(x + dx);
                if (view->m_markers.nMarkIndex[0] == k) return true;
            }
            if (tp.nZoomLevelX >= 4) return false;
            view->Click(IDC_WAVE_XZOOM_IN);
        }
        return false;
    }

    // Runs the event-threshold command; the dialog it opens runs script and
    // then ends with endWith unless the script ended it. The dialog's id.
    int Run(Script script, int endWith = platform::IDCANCEL) {
        ModalDriver driver;
        driver.Then(std::move(script), endWith);
        theApp.m_pMainWnd->RouteCommand(kEventLimitCommand);
        EXPECT_EQ(driver.SeenIds().size(), 1u);
        return driver.SeenIds().empty() ? 0 : driver.SeenIds()[0];
    }

    // The user types text into an edit and moves on.
    static void Leave(platform::CDialog& d, int id, const std::string& text) {
        d.SetItemText(id, text);
        d.KillFocus(id);
    }
    static bool Checked(const platform::CDialog& d, int id) {
        return d.GetCheck(id) == platform::BST_CHECKED;
    }

    TraceSlot& Slot() { return theApp.CurrentSlot(); }
    // Save SOR as the user chooses it, into the folder under name; the bytes
    // written.
    std::string SaveAs(const std::string& name) {
        const std::string path = folder.Path(name);
        chooser.Answer(path);
        EXPECT_TRUE(theApp.m_pMainWnd->ChooseMenuItem(ID_SAVE_SOR));
        return TempProgramFolder::ReadFile(path);
    }

    platform::CListCtrl EventList() const { return theApp.m_pEventView->GetListCtrl(); }
    platform::CListCtrl ReportList() const { return view->ListCtrl(IDC_WAVE_EVENT_LIST); }

    static constexpr int kEventLimitCommand = ID_EVENT_LIMIT;

    TempProgramFolder folder;
    MessageLog messages;
    std::unique_ptr<platform::CWinApp> gui;
    CWaveView* view = nullptr;
    FileChooser chooser;
};

// A 2 km trace (range 20,000 x 0.1 m): about 2 m a sample, events at about
// 204 m, 817 m and 1,633 m and the fibre end.
inline TestTrace TwoKmTrace(const std::string& model = {}) {
    TestTrace t;
    t.points = 1000;
    t.level = 30.0;
    t.slope = -0.002;
    t.nRange = 20000;
    t.byRange = 0;
    t.eventPoints = {100, 400, 800, 990};
    t.spliceLoss = 0.5f;
    t.model = model;
    return t;
}

inline TestTrace DeadZoneTrace(const std::string& model = {}) {
    TestTrace t = TwoKmTrace(model);
    t.nRange = -1;
    return t;
}
