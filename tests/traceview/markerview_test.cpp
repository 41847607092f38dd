// The trace window's markers, zoom and scroll, refractive index and event
// editing as a user drives them: mouse clicks and drags on the plot, the
// form's buttons, the scroll bars and keys typed into the index edit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <memory>

#include "app/mainfrm.h"
#include "appstate/verdanex.h"
#include "core/recorddata.h"
#include "events/eventview.h"
#include "platform/core/profile.h"
#include "platform/core/text.h"
#include "platform/shell/winapp.h"
#include "platform/window/ctl_hooks.h"
#include "platform/window/wnd_p.h"
#include "startedwindow.h"
#include "support/keytyping.h"
#include "support/launchcablesor.h"
#include "support/messagelog.h"
#include "support/sortestfile.h"
#include "support/startedprogram.h"
#include "support/tempfolder.h"

namespace {

// Another maker's launch-cable file at group index groupIndex whose
// FxdParams give an acquisition range of acqRange (100 ps of one-way time):
// the range the reader shows is that time in metres at the file's index.
std::string ForeignFileWithRange(int32_t groupIndex, uint32_t acqRange) {
    LaunchCableSor sor;
    sor.groupIndex = groupIndex;
    sor.acqRange = acqRange;
    const std::vector<uint8_t> file = sor.Bytes();
    return std::string(file.begin(), file.end());
}

class MarkerView : public StartedTraceWindow {
protected:
    void SetUp() override {
        StartedTraceWindow::SetUp();
        if (HasFatalFailure()) return;
        QWidget* top = platform::WidgetOf(*theApp.m_pMainWnd);
        ASSERT_NE(top, nullptr);
        ASSERT_TRUE(ActivateForTyping(top));
        messages.Clear();
    }

    void Open(const TestTrace& t, const std::string& name = "t.sor") {
        const std::string path = folder.Path(name);
        ASSERT_TRUE(WriteTestSor(path, t));
        view->OpenSorFile(path);
        ASSERT_EQ(view->m_bTraceShown, 1);
    }
    TraceSlot& Slot() const { return theApp.m_TraceSlot[theApp.m_byCurSlot]; }
    QWidget* Plot() const { return platform::ItemWidget(*view, IDC_WAVE_PLOT); }
    QWidget* Item(int id) const { return platform::ItemWidget(*view, id); }

    // The pixel of the plot over visible sample k.
    QPoint PixelOf(int k) const {
        const platform::CRect m = view->m_gdiScreen.GetMargins();
        const int W = Plot()->width() - m.left - m.right;
        const TraceSlot& s = Slot();
        const int a = static_cast<int>(s.nPointCount * s.Params.dViewXStart / s.Params.dFullXEnd);
        const int b = static_cast<int>(s.nPointCount * s.Params.dViewXEnd / s.Params.dFullXEnd);
        return QPoint(m.left + static_cast<int>((k - a) * static_cast<double>(W) / (b - a)),
                      Plot()->height() / 2);
    }
    void Mouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QMouseEvent ev(type, QPointF(p), Plot()->mapToGlobal(QPointF(p)), button, buttons, mods);
        QApplication::sendEvent(Plot(), &ev);
    }
    void ClickPlot(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, mods);
        Mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, mods);
    }
    void DragPlot(QPoint from, QPoint to) {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    void TypeIndex(const std::string& text) {
        QWidget* edit = Item(IDC_WAVE_REFRACTIVE);
        edit->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        view->SetItemText(IDC_WAVE_REFRACTIVE, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Puts text into the emptied index edit from the clipboard, by
    // Shift+Insert or by the edit's context menu, and presses Enter.
    void PasteIndex(const std::string& text, bool shiftInsert) {
        QWidget* edit = Item(IDC_WAVE_REFRACTIVE);
        edit->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        QTest::keyClick(edit, Qt::Key_End);
        for (int i = 0; i < 12; ++i) QTest::keyClick(edit, Qt::Key_Backspace);
        ASSERT_EQ(view->ItemText(IDC_WAVE_REFRACTIVE), "");
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
        if (shiftInsert)
            QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
        else
            platform::EditPasteFromMenu(*view->GetDlgItem(IDC_WAVE_REFRACTIVE));
        ASSERT_EQ(view->ItemText(IDC_WAVE_REFRACTIVE), text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Saves the current trace as name and opens the save (into the next
    // slot, as File > Open does).
    void SaveAndReopen(const std::string& name) {
        ASSERT_EQ(view->WriteSorFile(folder.Path(name)), 1);
        view->OpenSorFile(folder.Path(name));
        ASSERT_EQ(view->m_strFileName, name);
    }
    double Index() const { return Slot().Params.dRefractiveIndex[Slot().Params.byWavelength]; }
    std::string Readout(int id) const { return view->ItemText(id); }
};

}  // namespace

TEST_F(MarkerView, ClicksAndDragsMoveTheMarkersAndTheReadoutsFollow) {
    TestTrace t = EventTestTrace();
    t.points = 5000;
    t.eventPoints = {1500, 4000};
    Open(t);
    EXPECT_TRUE(view->IsItemEnabled(IDC_WAVE_MK1));
    EXPECT_FALSE(view->IsItemEnabled(IDC_WAVE_MK2));

    view->Click(IDC_WAVE_MK1);
    EXPECT_TRUE(view->IsItemEnabled(IDC_WAVE_MK2));
    ClickPlot(PixelOf(1000));
    const int i0 = view->m_gdiScreen.GetMarkerIndex(0);
    EXPECT_NEAR(i0, 1000, 60);
    EXPECT_EQ(view->m_markers.nMarkIndex[0], i0);
    EXPECT_EQ(Readout(IDC_WAVE_MK_DISTANCE), "");  // one marker: no read-out

    view->Click(IDC_WAVE_MK2);
    ClickPlot(PixelOf(3000));
    const int i1 = view->m_gdiScreen.GetMarkerIndex(1);
    EXPECT_NEAR(i1, 3000, 60);
    const TraceSlot& s = Slot();
    const double* samples = g_TraceSamples[theApp.m_byCurSlot];
    EXPECT_EQ(Readout(IDC_WAVE_MK_DISTANCE),
              platform::Format("%.3f", (i1 - i0) * s.Params.dFullXEnd / s.nPointCount));
    EXPECT_EQ(Readout(IDC_WAVE_MK_LOSS), platform::Format("%.2f", samples[i0] - samples[i1]));
    // The trace falls 0.001 dB per sample and a sample is 149.896229229 /
    // (1.4675 x 50 MHz) = 2.04287 m: 0.48951 dB/km wherever the markers are.
    EXPECT_EQ(Readout(IDC_WAVE_MK_SLOPE), "0.490");
    EXPECT_EQ(view->m_markers.strMarkSlope, "0.490");

    // Both markers on one sample.
    view->Click(IDC_WAVE_MK1);
    ClickPlot(PixelOf(3000));
    EXPECT_EQ(view->m_gdiScreen.GetMarkerIndex(0), i1);
    EXPECT_EQ(Readout(IDC_WAVE_MK_DISTANCE), "0.000");
    EXPECT_EQ(Readout(IDC_WAVE_MK_LOSS), "0.00");
    EXPECT_EQ(Readout(IDC_WAVE_MK_SLOPE), "0.000000");
    EXPECT_EQ(view->m_markers.strMarkSlope, "0.000");

    // A drag takes marker 0 along; the read-outs follow on release.
    DragPlot(PixelOf(3000), PixelOf(500));
    const int dragged = view->m_gdiScreen.GetMarkerIndex(0);
    EXPECT_NEAR(dragged, 500, 60);
    EXPECT_EQ(Readout(IDC_WAVE_MK_DISTANCE),
              platform::Format("%.3f", (i1 - dragged) * s.Params.dFullXEnd / s.nPointCount));
    EXPECT_EQ(Readout(IDC_WAVE_MK_LOSS), platform::Format("%.2f", samples[dragged] - samples[i1]));

    // Clear empties the read-outs and disables Mk2.
    view->Click(IDC_WAVE_CLEAR_MARKERS);
    EXPECT_EQ(Readout(IDC_WAVE_MK_DISTANCE), "");
    EXPECT_EQ(Readout(IDC_WAVE_MK_SLOPE), "");
    EXPECT_FALSE(view->IsItemEnabled(IDC_WAVE_MK2));
    EXPECT_EQ(view->m_markers.nMarkIndex[0], -1);
    EXPECT_EQ(view->m_markers.strMarkDistance, "");
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(MarkerView, ZoomButtonsScrollBarsAndRestore) {
    // No trace: the buttons do nothing.
    for (int id : {IDC_WAVE_XZOOM_IN, IDC_WAVE_YZOOM_IN, IDC_WAVE_XZOOM_OUT, IDC_WAVE_RESTORE})
        view->Click(id);
    EXPECT_EQ(Slot().Params.nZoomLevelX, 0);
    EXPECT_EQ(Slot().Params.nZoomLevelY, 0);

    TestTrace t = EventTestTrace();
    t.points = 48950;  // about 100 km
    t.eventPoints = {10000, 40000};
    Open(t);
    TraceParams& tp = Slot().Params;
    const double full = tp.dFullXEnd;
    ASSERT_EQ(Slot().bKmUnit, 1);
    EXPECT_NEAR(full, 100.0, 0.1);
    for (int level = 1; level <= 4; ++level) {
        view->Click(IDC_WAVE_XZOOM_IN);
        EXPECT_EQ(tp.nZoomLevelX, level);
        EXPECT_NEAR(tp.dViewXEnd - tp.dViewXStart, full / (1 << level), 1e-9);
    }
    EXPECT_TRUE(view->IsItemEnabled(IDC_WAVE_HSCROLL));
    const double start = tp.dViewXStart;
    view->Click(IDC_WAVE_XZOOM_IN);  // level 4 is the limit
    EXPECT_EQ(tp.nZoomLevelX, 4);
    EXPECT_EQ(tp.dViewXStart, start);

    // The scroll bar's arrow moves the window by one km.
    view->Click(IDC_WAVE_XZOOM_OUT);
    view->Click(IDC_WAVE_XZOOM_OUT);
    view->Click(IDC_WAVE_XZOOM_OUT);
    ASSERT_EQ(tp.nZoomLevelX, 1);
    auto* bar = qobject_cast<QScrollBar*>(Item(IDC_WAVE_HSCROLL));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maximum(), static_cast<int>(full - full / 2));
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_DOUBLE_EQ(tp.dViewXStart, 2.0);
    EXPECT_EQ(bar->value(), 2);
    EXPECT_EQ(tp.nViewFirstPoint, 2);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);  // leaves the window
    EXPECT_DOUBLE_EQ(tp.dViewXStart, 2.0);
    EXPECT_EQ(bar->value(), 2);

    // Y zoom around the active marker at its level.
    view->Click(IDC_WAVE_MK1);
    ClickPlot(PixelOf(15000));
    const double v = view->m_markers.dMarkValue[0];
    view->Click(IDC_WAVE_YZOOM_IN);
    EXPECT_EQ(tp.nZoomLevelY, 1);
    EXPECT_NEAR(tp.dViewYEnd - tp.dViewYStart, 40.0, 1e-9);
    EXPECT_NEAR((v - tp.dViewYStart) / 40.0, v / 50.0, 1e-9);  // same height on the plot
    EXPECT_TRUE(view->IsItemEnabled(IDC_WAVE_VSCROLL));

    view->Click(IDC_WAVE_RESTORE);
    EXPECT_EQ(tp.nZoomLevelX, 0);
    EXPECT_EQ(tp.nZoomLevelY, 0);
    EXPECT_DOUBLE_EQ(tp.dViewXStart, 0.0);
    EXPECT_DOUBLE_EQ(tp.dViewXEnd, full);
    EXPECT_DOUBLE_EQ(tp.dViewYEnd, 50.0);
    EXPECT_FALSE(view->IsItemEnabled(IDC_WAVE_HSCROLL));
    EXPECT_FALSE(view->IsItemEnabled(IDC_WAVE_VSCROLL));

    // Shift+click: one level in, the window starting at the press point cut
    // to a whole km.
    view->Click(IDC_WAVE_CLEAR_MARKERS);
    const QPoint p = PixelOf(11600);
    ClickPlot(p, Qt::ShiftModifier);
    EXPECT_EQ(tp.nZoomLevelX, 1);
    const int km = static_cast<int>(view->m_nZoomStartIndex * full / Slot().nPointCount);
    EXPECT_NEAR(km, 23, 1);
    EXPECT_DOUBLE_EQ(tp.dViewXStart, km);
    // Left of the plot area: nothing.
    ClickPlot(QPoint(1, p.y()), Qt::ShiftModifier);
    EXPECT_EQ(tp.nZoomLevelX, 1);
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(MarkerView, RefractiveIndexByEnter) {
    TestTrace t = EventTestTrace();
    t.points = 4993;  // 10,200 m at 1.4675
    t.eventPoints = {1000, 3000, 4500};
    Open(t);
    TraceSlot& s = Slot();
    ASSERT_EQ(s.bKmUnit, 1);
    const double length = s.dTraceLength;
    EXPECT_NEAR(length, 10200.0, 1.0);
    const double d1 = s.Events[1].dDistance;

    // Refused texts leave the index; the edit gets the low bound. So do
    // those that lie outside the range also as the index a save writes.
    for (const char* bad : {"1.8", "1", "1.700006", "1.299994"}) {
        messages.Clear();
        TypeIndex(bad);
        ASSERT_EQ(messages.Count(), 1u) << bad;
        EXPECT_EQ(messages.Last(), "Invalid value! Range:1.30--1.70");
        EXPECT_EQ(view->ItemText(IDC_WAVE_REFRACTIVE), "1.30000");
        EXPECT_EQ(s.Params.dRefractiveIndex[s.Params.byWavelength], 1.4675);
        EXPECT_DOUBLE_EQ(s.dTraceLength, length);
    }

    // One Enter press applies once.
    messages.Clear();
    TypeIndex("1.5");
    EXPECT_EQ(messages.Count(), 0u);
    EXPECT_EQ(s.Params.dRefractiveIndex[s.Params.byWavelength], 1.5);
    EXPECT_EQ(s.strRefractiveIndex, "1.50000");
    EXPECT_NEAR(s.dTraceLength, length * 1.4675 / 1.5, 1e-6);
    EXPECT_NEAR(s.dTraceLength, 9979.0, 1.0);
    EXPECT_EQ(s.bKmUnit, 0);
    EXPECT_NEAR(s.Params.dFullXEnd, s.dTraceLength, 1e-9);
    EXPECT_NEAR(s.Events[1].dDistance, d1 * 1.4675 / 1.5, 1e-6);

    // The arrow codes and their characters never reach the view's edits.
    view->SetItemText(IDC_WAVE_REFRACTIVE, "1.5");
    QWidget* edit = Item(IDC_WAVE_REFRACTIVE);
    edit->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, "%&'(");
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClicks(edit, "0");
    EXPECT_EQ(view->ItemText(IDC_WAVE_REFRACTIVE), "1.50");
}

// The index a save writes is in 0.00001. An index of more decimals pasted
// into the box (its filter sees typed keys only) is taken rounded to that
// and shown so, so the fibre end lies where the reopened save lists it. The
// family's range is a setting: no index moves it.
TEST_F(MarkerView, APastedIndexOfMoreDecimalsIsTakenInTheStepsASaveWrites) {
    struct Case {
        const char* pasted;
        bool shiftInsert;   // else the context menu's Paste
        double index;       // as taken
        const char* shown;  // in the box afterwards
        double endMetres;   // the fibre end, listed and reopened
    };
    // The fibre end at sample 5,098 of 25 MHz: 20,829.1919 m at 1.4675.
    const Case cases[] = {
        {"1.468123", true, 1.46812, "1.46812", 20820.3955},
        {"1.4681278", false, 1.46813, "1.46813", 20820.2537},
        // Rounded, the file's own index: nothing moves.
        {"1.467504", true, 1.4675, "1.46750", 20829.1919},
        // The range is checked on the index as taken: rounded, these are
        // the family's bounds.
        {"1.700004", true, 1.7, "1.70000", 17980.4936},
        {"1.299996", false, 1.3, "1.30000", 23512.9532},
        // However close to the bound: on the steps but for the last digits.
        {"1.7000000000001", true, 1.7, "1.70000", 17980.4936},
        {"1.2999999999999", false, 1.3, "1.30000", 23512.9532},
    };
    TestTrace t = EventTestTrace();
    t.points = 5200;
    t.samplingRate = 25.0f;
    t.eventPoints = {1500, 5098};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        Open(t, platform::Format("f%d.sor", n));
        ASSERT_EQ(Index(), 1.4675);
        PasteIndex(c.pasted, c.shiftInsert);
        if (HasFatalFailure()) return;
        EXPECT_EQ(Index(), c.index);
        EXPECT_EQ(view->ItemText(IDC_WAVE_REFRACTIVE), c.shown);
        EXPECT_EQ(Slot().strRefractiveIndex, c.shown);
        ASSERT_EQ(Slot().nEventCount, 2);
        EXPECT_NEAR(Slot().Events[1].dDistance, c.endMetres, 0.001);
        EXPECT_EQ(Slot().Params.nRange, 100000);
        EXPECT_EQ(view->ItemText(IDC_WAVE_RANGE), "10 km");

        SaveAndReopen(platform::Format("s%d.sor", n++));
        if (HasFatalFailure()) return;
        EXPECT_EQ(Index(), c.index);
        EXPECT_EQ(view->ItemText(IDC_WAVE_REFRACTIVE), c.shown);
        ASSERT_EQ(Slot().nEventCount, 2);
        EXPECT_NEAR(Slot().Events[1].dDistance, c.endMetres, 0.001);
        EXPECT_EQ(view->ItemText(IDC_WAVE_RANGE), "10 km");
        for (int k = 0; k < 2; ++k) view->Click(IDC_WAVE_DELETE_TRACE);
    }
    EXPECT_EQ(messages.Count(), 0u) << messages.Last();
}

// Another maker's file gives its range as a time (the acquisition range),
// which the reader turns into metres at the file's index. An index typed
// into the box turns that time into metres at the new index, so the range
// shown and printed is the one the reopened save shows and prints.
TEST_F(MarkerView, TheRangeOfAnotherMakersFileFollowsTheIndexAsItsReopenedSaveReadsIt) {
    struct Case {
        int32_t groupIndex;
        uint32_t acqRange;  // 100 ps
        int before;         // 0.1 m
        const char* beforeText;
        const char* typed;
        int after;  // 0.1 m
        const char* afterText;
    };
    const Case cases[] = {
        {146770, 489572, 100000, "10 km", "1.47000", 99844, "9984m"},
        {147501, 3933328, 799440, "79944m", "1.47", 802165, "80216m"},
        {146712, 500341, 102240, "10224m", "1.47", 102040, "10204m"},
        {147820, 61634, 12500, "1250m", "1.47", 12570, "1257m"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.beforeText);
        const std::string name = platform::Format("f%d.sor", n);
        ASSERT_TRUE(TempProgramFolder::WriteFile(folder.Path(name),
                                                 ForeignFileWithRange(c.groupIndex, c.acqRange)));
        view->OpenSorFile(folder.Path(name));
        ASSERT_EQ(view->m_strFileName, name);
        EXPECT_EQ(Slot().Params.nRange, c.before);
        EXPECT_EQ(view->ItemText(IDC_WAVE_RANGE), c.beforeText);

        TypeIndex(c.typed);
        EXPECT_EQ(Index(), 1.47);
        EXPECT_EQ(Slot().Params.nRange, c.after);
        EXPECT_EQ(view->ItemText(IDC_WAVE_RANGE), c.afterText);
        EXPECT_EQ(Slot().strRange, c.afterText);  // the printed header's

        SaveAndReopen(platform::Format("s%d.sor", n++));
        if (HasFatalFailure()) return;
        EXPECT_EQ(Index(), 1.47);
        EXPECT_EQ(Slot().Params.nRange, c.after);
        EXPECT_EQ(view->ItemText(IDC_WAVE_RANGE), c.afterText);
        EXPECT_EQ(Slot().strRange, c.afterText);
        for (int k = 0; k < 2; ++k) view->Click(IDC_WAVE_DELETE_TRACE);
    }
    EXPECT_EQ(messages.Count(), 0u) << messages.Last();
}

TEST_F(MarkerView, EventsAddedAndDeletedAtTheMarker) {
    TestTrace t = EventTestTrace();
    t.points = 5000;
    t.shape = [](int i) {
        double v = 30.0 - 0.0003 * i;
        if (i >= 1500) v -= 1.0;
        if (i >= 3500) v -= 1.0;
        return i >= 4500 ? 1.0 : v;
    };
    t.eventPoints = {1500, 3500, 4500};
    // Every value reported, so the list shows every event.
    const std::string ini = CRecordData().GetIniPath();
    platform::WritePrivateProfileString("LIMIT", "SPLICELIMIT", "ALL", ini);
    platform::WritePrivateProfileString("LIMIT", "SLOPELIMIT", "ALL", ini);
    Open(t);
    TraceSlot& s = Slot();
    ASSERT_EQ(s.nEventCount, 3);
    platform::CListCtrl rows = theApp.m_pEventView->GetListCtrl();
    ASSERT_EQ(rows.GetItemCount(), 3);

    // Without a marker nothing happens.
    view->Click(IDC_WAVE_ADD_EVENT);
    EXPECT_EQ(s.nEventCount, 3);

    view->Click(IDC_WAVE_MK1);
    ClickPlot(PixelOf(2700));
    const int at = view->m_gdiScreen.GetMarkerIndex(0);
    view->Click(IDC_WAVE_ADD_EVENT);
    ASSERT_EQ(s.nEventCount, 4);
    EXPECT_EQ(s.Events[1].wPoint, at);
    EXPECT_EQ(s.Events[1].bUserAdded, 1);
    EXPECT_EQ(rows.GetItemCount(), 4);
    EXPECT_EQ(view->ListCtrl(IDC_WAVE_EVENT_LIST).GetItemCount(), 4);
    EXPECT_EQ(rows.GetItemText(1, 0), "2");

    // Delete at the same marker twice: first the added event, then the one
    // the user now sees nearest (3500, not 1500).
    view->Click(IDC_WAVE_DELETE_EVENT);
    ASSERT_EQ(s.nEventCount, 3);
    EXPECT_EQ(s.Events[1].wPoint, 3500);
    EXPECT_EQ(rows.GetItemCount(), 3);
    view->Click(IDC_WAVE_DELETE_EVENT);
    ASSERT_EQ(s.nEventCount, 2);
    EXPECT_EQ(s.Events[0].wPoint, 1500);
    EXPECT_EQ(s.Events[1].wPoint, 4500);
    EXPECT_EQ(rows.GetItemCount(), 2);
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(MarkerView, ReadoutsWaitForBothMarkersAndTheNextClick) {
    TestTrace t = EventTestTrace();
    t.eventPoints = {1500, 4000};
    Open(t);
    view->Click(IDC_WAVE_MK1);
    ClickPlot(PixelOf(1000));
    ClickPlot(PixelOf(1200));
    EXPECT_EQ(Readout(IDC_WAVE_MK_LOSS), "");
    // Mk2 alone does not refresh; the next click does.
    view->Click(IDC_WAVE_MK2);
    EXPECT_EQ(Readout(IDC_WAVE_MK_LOSS), "");
    EXPECT_EQ(view->m_markers.nMarkerMode[1], 1);
    ClickPlot(PixelOf(2000));
    EXPECT_NE(Readout(IDC_WAVE_MK_LOSS), "");
    EXPECT_NE(Readout(IDC_WAVE_MK_DISTANCE), "");
    // A click outside the plot area leaves the markers where they are.
    const int before = view->m_gdiScreen.GetMarkerIndex(1);
    ClickPlot(QPoint(1, 1));
    EXPECT_EQ(view->m_gdiScreen.GetMarkerIndex(1), before);
}

TEST_F(MarkerView, RightClickWithoutATraceSaysSoInTheLanguage) {
    theApp.m_nLanguage = 2;
    Mouse(QEvent::MouseButtonPress, QPoint(50, 50), Qt::RightButton, Qt::RightButton);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last(), "Никаких следов текущее");
}

TEST_F(MarkerView, AFullEventTableRefusesTheAddRetypesNothingAndIsRedrawn) {
    TestTrace t = EventTestTrace();
    t.eventPoints = {1500, 3500, 4500};
    const std::string ini = CRecordData().GetIniPath();
    platform::WritePrivateProfileString("LIMIT", "SPLICELIMIT", "ALL", ini);
    platform::WritePrivateProfileString("LIMIT", "SLOPELIMIT", "ALL", ini);
    Open(t);
    TraceSlot& s = Slot();
    for (int i = 3; i < TRACE_MAX_EVENTS; ++i) {
        s.Events[i] = s.Events[2];
        s.Events[i].wPoint = static_cast<uint16_t>(4500 + i);
        s.Events[i].nIndex = i;
        s.Events[i].byType = 0;
    }
    s.Events[2].byType = 0;
    s.Events[2].fReflectance = 0.0f;
    s.nEventCount = TRACE_MAX_EVENTS;
    platform::CListCtrl rows = theApp.m_pEventView->GetListCtrl();
    ASSERT_EQ(rows.GetItemCount(), 3);

    view->Click(IDC_WAVE_MK1);
    ClickPlot(PixelOf(2500));
    view->Click(IDC_WAVE_ADD_EVENT);
    EXPECT_EQ(s.nEventCount, TRACE_MAX_EVENTS);
    // A refused add touches no event: nothing is retyped and no fibre end
    // chosen anew.
    EXPECT_EQ(s.Events[2].byType, 0);
    EXPECT_EQ(s.Events[TRACE_MAX_EVENTS - 1].byType, 0);
    EXPECT_EQ(s.nShownEventCount, TRACE_MAX_EVENTS);
    EXPECT_EQ(rows.GetItemCount(), TRACE_MAX_EVENTS);  // and the list was drawn again
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(MarkerView, NewIndexThatChangesTheAxisUnitRescalesTheScrollBar) {
    TestTrace t = EventTestTrace();
    t.points = 4993;  // 10,200 m at 1.4675: a km axis
    t.eventPoints = {1000, 3000, 4500};
    Open(t);
    TraceParams& tp = Slot().Params;
    ASSERT_EQ(Slot().bKmUnit, 1);
    view->Click(IDC_WAVE_XZOOM_IN);
    view->Click(IDC_WAVE_XZOOM_IN);
    auto* bar = qobject_cast<QScrollBar*>(Item(IDC_WAVE_HSCROLL));
    ASSERT_NE(bar, nullptr);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_DOUBLE_EQ(tp.dViewXStart, 2.0);

    // 1.5 makes the trace 9,979 m long: the axis is in metres from now on.
    TypeIndex("1.5");
    ASSERT_EQ(Slot().bKmUnit, 0);
    const double span = tp.dViewXEnd - tp.dViewXStart;
    EXPECT_NEAR(span, tp.dFullXEnd / 4, 1e-6);
    EXPECT_NEAR(tp.dViewXStart, 2000.0 * 1.4675 / 1.5, 1e-6);
    EXPECT_EQ(bar->maximum(), static_cast<int>(tp.dFullXEnd - span));
    EXPECT_EQ(bar->value(), static_cast<int>(tp.dViewXStart));
    EXPECT_TRUE(view->IsItemEnabled(IDC_WAVE_HSCROLL));

    // Ten arrow steps move the window ten metres, and the thumb at the end
    // of the bar shows the end of the trace.
    const double before = tp.dViewXStart;
    for (int i = 0; i < 10; ++i) bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_DOUBLE_EQ(tp.dViewXStart, before + 10.0);
    EXPECT_EQ(bar->value(), static_cast<int>(before) + 10);
    bar->setSliderPosition(bar->maximum());
    EXPECT_DOUBLE_EQ(tp.dViewXEnd, tp.dFullXEnd);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(MarkerView, ArrowKeysAreKeptFromTheFormButTheCharactersOfTheirCodesAreTyped) {
    // A plain edit on the form: it takes every character the view lets by.
    QLineEdit edit(platform::WidgetOf(*view));
    edit.show();
    edit.setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), &edit);
    QTest::keyClicks(&edit, "%&'(");
    EXPECT_EQ(edit.text().toStdString(), "%&'(");
    QTest::keyClick(&edit, Qt::Key_Left);  // the caret stays at the end
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClicks(&edit, "x");
    QTest::keyClick(&edit, Qt::Key_Right);
    QTest::keyClicks(&edit, "y");
    EXPECT_EQ(edit.text().toStdString(), "xy%&'(");
}
