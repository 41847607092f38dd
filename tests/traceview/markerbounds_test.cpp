// Markers, clicks, zooms and read-outs stay on the samples the current trace
// has, whatever window the view holds: a click over any pixel of the plot, a
// zoom and every read-out read only samples of the trace.
#include <gtest/gtest.h>

#include <QPoint>
#include <QWidget>
#include <string>
#include <vector>

#include "appstate/verdanex.h"
#include "platform/window/wnd_p.h"
#include "startedwindow.h"
#include "support/plotmouse.h"
#include "support/sortestfile.h"
#include "traceview/waveform.h"

namespace {

class MarkerBounds : public StartedTraceWindow {
protected:
    void Open(int points, const std::string& name) {
        TestTrace t = EventTestTrace();
        t.points = points;
        t.eventPoints = {points / 4, points - 100};
        const std::string path = folder.Path(name);
        ASSERT_TRUE(WriteTestSor(path, t));
        view->OpenSorFile(path);
        ASSERT_EQ(view->m_bTraceShown, 1);
    }

    // Both markers stand on samples of the current trace and hold their
    // values.
    void ExpectMarkersOnTrace(const std::string& when) {
        const TraceSlot& slot = theApp.CurrentSlot();
        const double* samples = theApp.CurrentSamples();
        for (int k = 0; k < 2; ++k) {
            const bool on = k == 0 ? view->m_markers.bMk1On : view->m_markers.bMk2On;
            if (!on) continue;
            const int i = view->m_markers.nMarkIndex[k];
            ASSERT_GE(i, 0) << when << " marker " << k + 1;
            ASSERT_LT(i, slot.nPointCount) << when << " marker " << k + 1;
            EXPECT_EQ(view->m_markers.dMarkValue[k], samples[i]) << when << " marker " << k + 1;
        }
    }

    // Clicks over the plot's whole width, a few pixels apart, its edges
    // included.
    void ClickAcross(const std::string& when) {
        QWidget* plot = plotmouse::Plot(*view);
        const platform::CRect m = view->m_gdiScreen.GetMargins();
        std::vector<int> xs;
        for (int x = 0; x < plot->width(); x += 9) xs.push_back(x);
        for (int x : {m.left, plot->width() - m.right, plot->width() - 1}) xs.push_back(x);
        for (int x : xs) {
            plotmouse::Click(*view, QPoint(x, plot->height() / 2));
            ExpectMarkersOnTrace(when + " at x " + std::to_string(x));
            if (HasFatalFailure()) return;
        }
    }
};

// A window that reaches far past the trace's end (a thousand times its
// length): the clicks, the zooms and the read-outs keep to the trace.
TEST_F(MarkerBounds, AWindowPastTheTracesEndMovesNoMarkerPastItsSamples) {
    ASSERT_NO_FATAL_FAILURE(Open(2000, "short.sor"));
    TraceParams& tp = theApp.CurrentSlot().Params;
    tp.dViewXEnd = tp.dFullXEnd * 1000;
    view->DrawScreenWave();
    for (int id : {IDC_WAVE_MK1, IDC_WAVE_MK2}) {
        view->Click(id);
        ClickAcross(id == IDC_WAVE_MK1 ? "Mk1" : "Mk2");
        ASSERT_FALSE(HasFatalFailure());
    }
    view->OnZoomInX();
    ExpectMarkersOnTrace("zoomed in");
    plotmouse::Click(*view, plotmouse::PixelOf(*view, 1500), Qt::ShiftModifier);
    ExpectMarkersOnTrace("zoom box");
    ClickAcross("after the zooms");
}

}  // namespace
