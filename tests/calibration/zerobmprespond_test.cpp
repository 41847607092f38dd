// The zero-drift editor with a noise graph: its hidden list works as the list
// editor's, the graph is drawn on control 1438 of a window of fixed size and
// probed by its pixels, and the marker follows real mouse events.
#include "calibration/zerobmprespond.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>
#include <memory>

#include "app/mainfrm.h"
#include "appstate/commandids.h"
#include "platform/draw/drawcontext_qt.h"
#include "platform/shell/winapp.h"
#include "platform/window/wnd_p.h"
#include "traceview/waveview.h"
#include "zerofixture.h"

namespace {

// The pixel probes tell the curves apart by these colours: green for the minima, orange for the
// maxima, blue for the noise lines, red for both limits. Pixels are compared for exact equality,
// so a blended shade does not count.
constexpr QRgb kGreen = qRgb(0, 255, 0);
constexpr QRgb kOrange = qRgb(255, 128, 64);
constexpr QRgb kBlue = qRgb(0, 128, 255);
constexpr QRgb kRed = qRgb(255, 0, 0);

// Each test drives a real dialog: it sets up the simulator or a table file, clicks buttons by id,
// then checks the message log, the hidden list, the plotted arrays and the pixels of the graph.
// The geometry helpers take margins and size from the graph itself, so probes and mouse positions
// follow its actual layout.
class ZeroBmpTest : public ZeroEditorTest {
protected:
    // The pending resize and show events are processed before the dialog is returned, so margins
    // and pixels can be read at once. Create is checked with EXPECT because ASSERT needs a
    // function that returns void.
    std::unique_ptr<CZeroBMPRespond> OpenEditor() {
        auto dlg = std::make_unique<CZeroBMPRespond>();
        EXPECT_TRUE(dlg->Create());
        QWidget* w = platform::WidgetOf(*dlg);
        w->resize(1200, 900);
        w->show();
        QCoreApplication::processEvents();
        return dlg;
    }
    // Emptying the log first lets a test compare the whole of Texts() with what this one click
    // said.
    void Click(CZeroBMPRespond& dlg, int id) {
        messages.Clear();
        dlg.Click(id);
    }
    // The answers are used in order: the first chooser gets the first file, the second chooser the
    // second.
    void Compare(CZeroBMPRespond& dlg, const std::string& first, const std::string& second) {
        FileChooser chooser;
        chooser.Answer(first).Answer(second);
        Click(dlg, CZeroBMPRespond::IDC_COMPARE);
    }
    static QImage Graph(const CZeroBMPRespond& dlg) {
        return platform::WindowSurfaceImage(platform::ItemWidget(dlg, CZeroBMPRespond::IDC_GRAPH));
    }
    // Whether the colour is drawn within two pixels of point e of an n-point
    // curve at value v.
    static bool Near(const CZeroBMPRespond& dlg, int e, int n, double v, QRgb colour) {
        // Point e of n lies at e * w / (n - 1), so point 0 is on the left edge and point n - 1 on
        // the right edge. With n = 64 and w = 1000, point 32 is at 32000 / 63 = 507 pixels. A
        // single point has no span to divide and stays at the left edge.
        const platform::CRect m = dlg.m_gdiGraph.GetMargins();
        const platform::CRect c = dlg.m_gdiGraph.GetClientRect();
        const int w = c.Width() - m.left - m.right;
        const int x = m.left + (n > 1 ? e * w / (n - 1) : 0);
        // The graph's own scale is used, so the probe stays right when the value range changes.
        const int y = dlg.m_gdiGraph.ValueToY(v);
        const QImage img = Graph(dlg);
        // The search covers 5 x 5 pixels, clipped at the image border because end points lie on
        // the edge of the plot. A negative probe therefore needs a value well away from other
        // curves of the same colour.
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                if (img.valid(x + dx, y + dy) && img.pixel(x + dx, y + dy) == colour) return true;
        return false;
    }
    // The plot's width and a point d pixels right of its left edge.
    static int PlotWidth(const CZeroBMPRespond& dlg) {
        const platform::CRect m = dlg.m_gdiGraph.GetMargins();
        return dlg.m_gdiGraph.GetClientRect().Width() - m.left - m.right;
    }
    // The marker position for d: 256 x d / width to the nearest integer, an
    // exact half going down, at most 255.
    static int IndexAt(const CZeroBMPRespond& dlg, int d) {
        // With w = 1024, d = 402 gives 102912 / 1024 = 100 remainder 512, an exact half, so the
        // index stays 100. d = 403 leaves remainder 768 and gives 101.
        const long long w = PlotWidth(dlg);
        long long index = 256LL * d / w;
        // Comparing twice the remainder with the width keeps the rounding in whole numbers, and
        // the strict comparison sends a half down.
        if (2 * (256LL * d % w) > w) ++index;
        // The right edge, d = w, works out as 256, one past the last position.
        return static_cast<int>(std::min(index, 255LL));
    }
    // d counts from the left edge of the plot, so a negative d lands in the left margin. The
    // height is the middle of the client area, since the marker is placed by X.
    static void MouseAt(CZeroBMPRespond& dlg, QEvent::Type type, int d,
                        Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const platform::CRect m = dlg.m_gdiGraph.GetMargins();
        const QPointF p(m.left + d, dlg.m_gdiGraph.GetClientRect().Height() / 2);
        QWidget* graph = platform::ItemWidget(dlg, CZeroBMPRespond::IDC_GRAPH);
        // The left button is also given as held, which makes a move event a drag.
        QMouseEvent ev(type, p, graph->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, mods);
        // sendEvent delivers before it returns and does not take ownership, so the event may live
        // on the stack and the marker can be checked right after.
        QApplication::sendEvent(graph, &ev);
    }
    // The read-out is decimal although the list cells hold the levels in hex: a minimum of 0012
    // reads as 18.
    static std::string ReadOut(int index, int min, int max, int line) {
        return "MK: " + std::to_string(index) + " ,Min:" + std::to_string(min) +
               " ,Max:" + std::to_string(max) + " ,Line:" + std::to_string(line);
    }
};

TEST_F(ZeroBmpTest, ANewWindowPlotsFlatCurvesWithoutMarker) {
    auto dlg = OpenEditor();
    EXPECT_TRUE(messages.Texts().empty());
    // Without an instrument the table has 256 entries, and a row shows two of them.
    EXPECT_EQ(dlg->m_listZero.GetItemCount(), 128);
    EXPECT_FALSE(dlg->m_listZero.Control()->IsWindowVisible());
    EXPECT_EQ(dlg->GetWindowText(), "Dialog");
    // The five curves lie at 0 from the left end to the right end; the
    // limits are drawn last.
    for (int e : {0, 128, 255}) EXPECT_TRUE(Near(*dlg, e, 256, 0, kRed)) << e;
    EXPECT_FALSE(Near(*dlg, 100, 256, 1500, kRed));
    EXPECT_EQ(dlg->m_gdiGraph.GetActiveMarkerText(), "");
    EXPECT_FALSE(dlg->m_gdiGraph.IsMarkerShown(0));
}

TEST_F(ZeroBmpTest, ReadPlotsTheTableAndLeavesTheLimitsAtZeroUntilAFileGivesThem) {
    // The package count has to be set before the editor opens, because opening already sizes the
    // rows by it: one package means 64 entries in 32 rows.
    HoldPackets(1);
    Connect();
    auto dlg = OpenEditor();
    ASSERT_EQ(dlg->m_listZero.GetItemCount(), 32);
    Click(*dlg, CZeroBMPRespond::IDC_READ);
    EXPECT_EQ(messages.Last(), "Read the success of the zero respond data");
    // The limit box shows its default while the plotted limit arrays still hold 0; the two are
    // separate until a file is opened.
    EXPECT_EQ(dlg->ItemText(CZeroBMPRespond::IDC_LIMIT_UP), "16383");
    // 64 points from X 0 to 63: entry e at min 256 + e, max 2560 + e, line
    // 900 + e, limits 0.
    for (int e : {0, 32, 63}) {
        // Entry 32, for example, is expected at 288 in green, 2592 in orange and 932 in blue.
        EXPECT_TRUE(Near(*dlg, e, 64, 256 + e, kGreen)) << e;
        EXPECT_TRUE(Near(*dlg, e, 64, 2560 + e, kOrange)) << e;
        EXPECT_TRUE(Near(*dlg, e, 64, 900 + e, kBlue)) << e;
        EXPECT_TRUE(Near(*dlg, e, 64, 0, kRed)) << e;
    }
    EXPECT_EQ(dlg->m_dNoiseLineUP[5], 0.0);
    // No colours in the hidden list.
    controls::Colour text = 1, back = 1;
    dlg->m_listZero.OnCustomDraw(0, 8, &text, &back);
    EXPECT_EQ(text, controls::MakeColour(0, 0, 0));

    dlg->SetItemText(CZeroBMPRespond::IDC_LIMIT_UP, "2000");
    // A limit is applied when its box loses the focus, not when its text changes.
    dlg->KillFocus(CZeroBMPRespond::IDC_LIMIT_UP);
    dlg->SetItemText(CZeroBMPRespond::IDC_LIMIT_DOWN, "100");
    dlg->KillFocus(CZeroBMPRespond::IDC_LIMIT_DOWN);
    EXPECT_FALSE(Near(*dlg, 10, 64, 2000, kRed));  // not until a file gives them
    const std::string path = folder.Path("graph.ini");
    {
        FileChooser chooser;
        // One path answers both choosers: Save writes the cells with the new limits, and Open
        // reads them back into the plotted arrays.
        chooser.Answer(path).Answer(path);
        Click(*dlg, CZeroBMPRespond::IDC_SAVE);
        Click(*dlg, CZeroBMPRespond::IDC_OPEN);
    }
    EXPECT_EQ(messages.Last(), "Open the success of the zero respond data");
    for (int e : {0, 40}) {
        EXPECT_TRUE(Near(*dlg, e, 64, 2000, kRed)) << e;
        EXPECT_TRUE(Near(*dlg, e, 64, 100, kRed)) << e;
    }
    // The graticule behind the curves.
    const QImage img = Graph(*dlg);
    // One pixel of the grid colour anywhere along the height of 1500 is enough. No curve runs
    // there: the data lie at 256 to 319, 900 to 963 and 2560 to 2623, the limits at 2000 and 100.
    bool grid = false;
    for (int x = 0; x < img.width() && !grid; ++x)
        grid = img.pixel(x, dlg->m_gdiGraph.ValueToY(1500)) == qRgb(200, 200, 123);
    EXPECT_TRUE(grid);
}

TEST_F(ZeroBmpTest, Mk1ShowsTheEntryUnderTheMarkerThatTheLeftButtonDrags) {
    HoldPackets(4);
    // Entry 0 gets values that differ from the usual pattern: 0x00ff reads as 255 and 0x0012 as 18
    // in the marker text.
    SetEntry(0, 0x00ff, 0x0012, 1024);
    Connect();
    auto dlg = OpenEditor();
    Click(*dlg, CZeroBMPRespond::IDC_READ);
    dlg->Click(CZeroBMPRespond::IDC_MK1);
    EXPECT_EQ(dlg->m_gdiGraph.GetActiveMarkerText(), "MK: 0 ,Min:18 ,Max:255 ,Line:1024");
    EXPECT_TRUE(dlg->m_gdiGraph.IsMarkerShown(0));
    EXPECT_EQ(dlg->GetCheck(CZeroBMPRespond::IDC_MK1), 1);
    // MK1 and the size radios share one check, so switching the marker on takes it from the 256
    // radio.
    EXPECT_EQ(dlg->GetCheck(CZeroBMPRespond::IDC_RADIO_256), 0);

    const int w = PlotWidth(*dlg);
    // Above 256 pixels each of the 256 positions has at least one pixel of its own.
    ASSERT_GT(w, 256);
    // Fractions of the width; the index where 256 x d / w is exactly one
    // half above a whole number when the width allows it.
    for (const int d : {w / 2, w / 4, w, 0, w / 3, (2 * 101 + 1) * w / 512, w - 1}) {
        // The position 203 * w / 512 is the half case: with w = 1024 it is d = 406, which works
        // out as 101.5 and must give 101. Both w and w - 1 end at 255 through the cap.
        MouseAt(*dlg, QEvent::MouseButtonPress, d);
        EXPECT_EQ(dlg->m_nMarkerIndex, IndexAt(*dlg, d)) << d;
    }
    if (w % 512 == 0) {
        // This checks the half rule against a fixed number rather than the helper: 201 / 512 of
        // the width is position 100.5.
        MouseAt(*dlg, QEvent::MouseButtonPress, 201 * w / 512);
        EXPECT_EQ(dlg->m_nMarkerIndex, 100);
    }
    MouseAt(*dlg, QEvent::MouseMove, w / 2);
    const int mid = IndexAt(*dlg, w / 2);
    EXPECT_EQ(dlg->m_nMarkerIndex, mid);
    EXPECT_EQ(dlg->m_gdiGraph.GetActiveMarkerText(),
              ReadOut(mid, 0x100 + mid, 0xa00 + mid, 900 + mid));
    for (auto mods : {Qt::ShiftModifier, Qt::ControlModifier}) {
        // A tenth of the width would be about position 26, so an unchanged index shows that a drag
        // with Shift or Ctrl held is ignored.
        MouseAt(*dlg, QEvent::MouseMove, w / 10, mods);
        EXPECT_EQ(dlg->m_nMarkerIndex, mid);
    }
    // Outside the plot the marker stays.
    const platform::CRect m = dlg->m_gdiGraph.GetMargins();
    MouseAt(*dlg, QEvent::MouseButtonPress, -m.left / 2);
    EXPECT_EQ(dlg->m_nMarkerIndex, mid);
    // The dialog and the graph each keep a marker index, and both must stay in step.
    EXPECT_EQ(dlg->m_gdiGraph.GetMarkerIndex(0), mid);
}

TEST_F(ZeroBmpTest, WithA64EntryTableTheMarkerStillTakes256Positions) {
    HoldPackets(1);
    Connect();
    auto dlg = OpenEditor();
    Click(*dlg, CZeroBMPRespond::IDC_READ);
    dlg->Click(CZeroBMPRespond::IDC_MK1);
    const int w = PlotWidth(*dlg);
    // An eighth of the width is position 32, while the 64-point curve, stretched over the same
    // width, shows about entry 8 there. The read-out goes by the marker position, not by the curve
    // point under it.
    const int low = IndexAt(*dlg, w / 8);
    ASSERT_LT(low, 64);
    MouseAt(*dlg, QEvent::MouseButtonPress, w / 8);
    EXPECT_EQ(dlg->m_nMarkerIndex, low);
    EXPECT_EQ(dlg->m_gdiGraph.GetActiveMarkerText(),
              ReadOut(low, 0x100 + low, 0xa00 + low, 900 + low));
    // Three quarters of the width is position 192, past the 64 entries, so the values read as
    // zeros.
    MouseAt(*dlg, QEvent::MouseButtonPress, 3 * w / 4);
    const int high = IndexAt(*dlg, 3 * w / 4);
    EXPECT_GE(high, 64);
    EXPECT_EQ(dlg->m_nMarkerIndex, high);
    EXPECT_EQ(dlg->m_gdiGraph.GetActiveMarkerText(), ReadOut(high, 0, 0, 0));
}

TEST_F(ZeroBmpTest, ComparePlotsBothFilesAndCancelsSwitchTheView) {
    auto dlg = OpenEditor();
    const std::string a = WriteTable("a.ini", 64);
    const std::string big = WriteTable("big.ini", 256);

    Compare(*dlg, a, a);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Two of the same document"});
    EXPECT_EQ(dlg->m_nGraphMode, 1);
    EXPECT_EQ(dlg->m_dZeroAPDMin2, dlg->m_dZeroAPDMin);
    EXPECT_EQ(dlg->m_dNoiseLine2, dlg->m_dNoiseLine);
    // The file's maximum is twice the entry number, so entry 10 holds 20.
    EXPECT_EQ(dlg->m_dZeroAPDMax[10], 20.0);
    // 64 points of each set over X 0 to 63: the second set over the first.
    EXPECT_TRUE(Near(*dlg, 63, 64, 1063, kBlue));

    // Cancelled at the second chooser: no rows, no curve.
    {
        FileChooser chooser;
        chooser.Answer(a).Cancel();
        Click(*dlg, CZeroBMPRespond::IDC_COMPARE);
    }
    EXPECT_EQ(dlg->m_listZero.GetItemCount(), 0);
    // Point 0 lies on the left edge whatever the point count. 1000 is the noise line of entry 0
    // and 0 its lower limit, so either curve would show here.
    EXPECT_FALSE(Near(*dlg, 0, 2, 1000, kBlue));
    EXPECT_FALSE(Near(*dlg, 0, 2, 0, kRed));
    // Files of different sizes cannot be compared and leave the list without rows as well.
    Compare(*dlg, a, big);
    EXPECT_EQ(dlg->m_listZero.GetItemCount(), 0);

    // Cancelled at the first chooser after Open: the view switches, the list
    // stays.
    {
        FileChooser chooser;
        chooser.Answer(a);
        Click(*dlg, CZeroBMPRespond::IDC_OPEN);
    }
    EXPECT_EQ(dlg->m_nGraphMode, 0);
    {
        FileChooser chooser;
        chooser.Cancel();
        Click(*dlg, CZeroBMPRespond::IDC_COMPARE);
    }
    EXPECT_EQ(dlg->m_nGraphMode, 1);
    EXPECT_EQ(dlg->m_listZero.GetItemCount(), 32);
    // The graph mode and this flag are separate: the mode says what is plotted, the flag whether
    // the rows hold a comparison.
    EXPECT_FALSE(dlg->m_bCompareView);
    // X from 0 to 31: point 31 of the first set (line 1031) at the right end.
    EXPECT_TRUE(Near(*dlg, 31, 32, 1031, kBlue));
}

TEST_F(ZeroBmpTest, Mk1StaysOnButLosesItsLookWhenTheRowsAreBuilt) {
    auto dlg = OpenEditor();
    dlg->Click(CZeroBMPRespond::IDC_MK1);
    ASSERT_EQ(dlg->GetCheck(CZeroBMPRespond::IDC_MK1), 1);
    const std::string a = WriteTable("a.ini", 64);
    {
        FileChooser chooser;
        chooser.Answer(a);
        Click(*dlg, CZeroBMPRespond::IDC_OPEN);
    }
    // The marker's state is kept apart from the button's check: building the rows moves the check
    // to the size radio but leaves the marker on.
    EXPECT_EQ(dlg->m_bMarkerOn, 1);
    EXPECT_TRUE(dlg->m_gdiGraph.IsMarkerShown(0));
    EXPECT_EQ(dlg->GetCheck(CZeroBMPRespond::IDC_MK1), 0);
    EXPECT_EQ(dlg->GetCheck(CZeroBMPRespond::IDC_RADIO_64), 1);
    dlg->Click(CZeroBMPRespond::IDC_MK1);
    EXPECT_EQ(dlg->GetCheck(CZeroBMPRespond::IDC_RADIO_64), 0);
}

TEST_F(ZeroBmpTest, TheSingleViewOfA256RowComparisonPlotsOnly256Points) {
    auto dlg = OpenEditor();
    const std::string big = WriteTable("big.ini", 256);
    Compare(*dlg, big, big);
    // Two 256-entry files fill 256 rows, the first file's 128 followed by the second's.
    ASSERT_EQ(dlg->m_listZero.GetItemCount(), 256);
    Click(*dlg, CZeroBMPRespond::IDC_READ);  // no instrument
    // A Read without an instrument switches to the single view but keeps the comparison's rows,
    // twice as many as a 256-entry table has. The plot must stop at the first 256 entries.
    EXPECT_EQ(dlg->m_nGraphMode, 0);
    EXPECT_EQ(dlg->m_listZero.GetItemCount(), 256);
    EXPECT_TRUE(Near(*dlg, 255, 256, 1255, kBlue));
    dlg->Click(CZeroBMPRespond::IDC_MK1);
    MouseAt(*dlg, QEvent::MouseButtonPress, PlotWidth(*dlg));
    EXPECT_EQ(dlg->m_nMarkerIndex, 255);
    EXPECT_EQ(dlg->m_gdiGraph.GetActiveMarkerText(), ReadOut(255, 255, 510, 1255));
    for (int id : {CZeroBMPRespond::IDC_TRAN, CZeroBMPRespond::IDC_SAVE}) {
        Click(*dlg, id);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"There is not data in form."});
    }
}

TEST_F(ZeroBmpTest, AComparisonStaysOnScreenUntilOpenOrRead) {
    auto dlg = OpenEditor();
    const std::string a = WriteTable("a.ini", 64);
    const std::string b = WriteTable("b.ini", 64, [](int e, std::string& s) {
        // 15 is the length of the replaced key and value, so the section keeps its form and entry
        // 5 differs by one.
        if (e == 5) s.replace(s.find("ZeroAPDMin=0005"), 15, "ZeroAPDMin=0006");
    });
    Compare(*dlg, a, b);
    // The instrument is connected after the comparison, so the refusals below cannot come from a
    // missing connection.
    HoldPackets(1);
    Connect();
    sim.ClearRequests();
    for (int id : {CZeroBMPRespond::IDC_TRAN, CZeroBMPRespond::IDC_SAVE}) {
        Click(*dlg, id);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"There is not data in form."});
        EXPECT_EQ(dlg->m_nGraphMode, 1);
    }
    // The refusal comes before any request, even the one for the package count.
    EXPECT_EQ(sim.RequestCount(), 0u);

    Click(*dlg, CZeroBMPRespond::IDC_READ);
    EXPECT_EQ(dlg->m_nGraphMode, 0);
    ASSERT_EQ(dlg->m_listZero.GetItemCount(), 32);
    EXPECT_TRUE(Near(*dlg, 63, 64, 900 + 63, kBlue));

    // A Compare cancelled at once is no comparison of the list: Tran writes.
    {
        FileChooser chooser;
        chooser.Cancel();
        Click(*dlg, CZeroBMPRespond::IDC_COMPARE);
    }
    EXPECT_EQ(dlg->m_nGraphMode, 1);
    Click(*dlg, CZeroBMPRespond::IDC_TRAN);
    EXPECT_EQ(messages.Last(), "Write the success of the zero respond data");
    // A successful Tran also brings back the single view.
    EXPECT_EQ(dlg->m_nGraphMode, 0);
}

TEST_F(ZeroBmpTest, TheViewOpensANewGraphWindowForAnyTrace) {
    std::unique_ptr<platform::CWinApp> gui;
    ASSERT_TRUE(StartProgram(gui));
    CWaveView* view = theApp.m_pWaveView;
    ASSERT_NE(view, nullptr);
    // The list editor's command refuses this model, so it shows that the graph editor's command
    // does not look at it.
    theApp.CurrentSlot().strModel = "RM5100";
    messages.Clear();
    theApp.m_pMainWnd->RouteCommand(ID_ZERO_BMP_RESPOND);
    EXPECT_TRUE(messages.Texts().empty());
    CZeroBMPRespond* first = view->m_pZeroBmpRespond;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsWindowVisible());
    EXPECT_EQ(first->GetWindowText(), "Dialog");
    EXPECT_EQ(first->ItemText(CZeroBMPRespond::IDC_COMPARE), "比较");
    EXPECT_EQ(first->ItemText(CZeroBMPRespond::IDC_TRAN), "传输");
    EXPECT_EQ(first->ItemText(CZeroBMPRespond::IDC_READ), "读取");
    EXPECT_EQ(first->ItemText(CZeroBMPRespond::IDC_SAVE), "保存");
    EXPECT_EQ(first->ItemText(CZeroBMPRespond::IDC_OPEN), "打开");
    // The graph fills control 1438 of the maximised window.
    QCoreApplication::processEvents();
    const platform::Rect graph = first->ItemRect(CZeroBMPRespond::IDC_GRAPH);
    EXPECT_EQ(first->m_gdiGraph.GetClientRect().Width(), graph.right - graph.left);
    first->PressCloseBox();
    EXPECT_FALSE(first->IsWindowVisible());
    theApp.m_pMainWnd->RouteCommand(ID_ZERO_BMP_RESPOND);
    // The close box hides the first editor without deleting it, so the second cannot reuse its
    // address and the pointers must differ.
    EXPECT_NE(view->m_pZeroBmpRespond, first);
    gui.reset();
}

}  // namespace
