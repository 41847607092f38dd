// The redraw of the trace set on a real plotting engine, read back as pixels.
#include "traceview/waverender.h"

#include <gtest/gtest.h>

#include <map>

#include "appstate/verdanex.h"
#include "plot/plotfixture.h"

using namespace plottest;

namespace {

// Draws two flat traces, 10 dB in slot 1 and 30 dB in the current slot 2, into a canvas and keeps
// the item texts in a map. The slots and samples are globals that outlive a test, so SetUp resets
// them before filling. g_TraceDisplay is not reset, so its values mean something only after a
// Draw.
class WaveRenderOnEngine : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto& s : theApp.m_TraceSlot) s = TraceSlot{};
        for (auto& row : g_TraceSamples) std::fill(std::begin(row), std::end(row), 0.0);
        Fill(1, 10.0);
        Fill(2, 30.0);
        theApp.m_byCurSlot = 2;
        theApp.m_nLanguage = 0;
        in.bTraceShown = true;
        in.dYSpan = spans;
        in.nYSpanCount = 9;
        in.nPlotClientWidth = kWidth;
        out.SetItemText = [this](int id, const std::string& t) { texts[id] = t; };
        // operator[] adds an entry on a read as well, so texts stays empty only if no text was set
        // or asked for.
        out.GetItemText = [this](int id) { return texts[id]; };
        InitEngine(gdi);
    }
    // The view equals the full window here, so nothing is zoomed until a test narrows it.
    static void Fill(int slot, double level) {
        TraceSlot& s = theApp.m_TraceSlot[slot];
        s.nPointCount = 1000;
        s.Params.dFullXEnd = s.Params.dViewXEnd = 1000.0;
        s.Params.dFullYEnd = s.Params.dViewYEnd = 50.0;
        s.Params.nRange = 20000;
        for (int j = 0; j < 1000; ++j) g_TraceSamples[slot][j] = level;
    }
    QImage Draw() {
        Canvas canvas(kWidth, kHeight);
        gdi.m_hDC = &canvas.dc;
        waverender::RenderTraceSet(gdi, in, out);
        // The canvas ends with this call, so gdi must not keep a pointer to its dc.
        gdi.m_hDC = nullptr;
        return canvas.Image();
    }

    double spans[9] = {50, 40, 25, 20, 10, 8, 5, 2, 1};
    CDevGDI gdi;
    waverender::RenderInput in;
    waverender::RenderOutput out;
    std::map<int, std::string> texts;
};

TEST_F(WaveRenderOnEngine, CurrentTraceInItsColourOverTheOthersInGrey) {
    const QImage img = Draw();
    const int x = (L + R) / 2;
    const int y30 = gdi.ValueToY(30.0);
    const int y10 = gdi.ValueToY(10.0);
    EXPECT_FALSE(RowsOf(img, x, y30 - 1, y30 + 1, waverender::SlotColour(2)).empty());
    EXPECT_FALSE(RowsOf(img, x, y10 - 1, y10 + 1, RGB(128, 128, 128)).empty());
    EXPECT_EQ(texts[IDC_WAVE_YSCALE], "Y:5.00 dB/div");
    // 1000 m over 16 divisions is 62.50; the 50 dB window over 10 gives the 5.00 above.
    EXPECT_EQ(texts[IDC_WAVE_XSCALE], "X:62.50 m/div");
    EXPECT_EQ(texts[IDC_WAVE_RANGE], "2 km");
    EXPECT_EQ(theApp.m_TraceSlot[2].strRange, "2 km");
    EXPECT_EQ(g_TraceDisplay[1][0], 10.0);
    EXPECT_EQ(g_TraceDisplay[2][0], 30.0);
}

TEST_F(WaveRenderOnEngine, ZoomedYCompressesTheOtherTraces) {
    TraceParams& p = theApp.m_TraceSlot[2].Params;
    p.dViewYStart = 10.0;
    p.dViewYEnd = 20.0;
    p.nZoomLevelY = 4;
    g_TraceSamples[1][5] = 25.0;
    g_TraceSamples[2][5] = 25.0;
    Draw();
    // The window 10 to 20 is a fifth of the full 50: 10 + 25 * 0.2 = 15. The current trace is cut
    // to the window's top instead.
    EXPECT_DOUBLE_EQ(g_TraceDisplay[1][5], 15.0);
    EXPECT_EQ(g_TraceDisplay[2][5], 20.0);
    EXPECT_DOUBLE_EQ(p.dScaleY, 0.2);
}

TEST_F(WaveRenderOnEngine, ScratchSlotCurrentRedrawsNothing) {
    theApp.m_byCurSlot = 6;
    Fill(6, 40.0);
    // A value no sample holds, to show whether the redraw wrote to the slot.
    g_TraceDisplay[6][0] = -7.0;
    Draw();
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(g_TraceDisplay[6][0], -7.0);
    // The report picture draws the scratch slot alone.
    in.target = wavetext::Target::Report;
    Draw();
    EXPECT_EQ(g_TraceDisplay[6][0], 40.0);
}

TEST_F(WaveRenderOnEngine, DistanceOffsetIsLoweredToHalfTheRangeOnTheScreenOnly) {
    TraceSlot& s = theApp.m_TraceSlot[2];
    s.fDistanceOffset = 3000.0f;
    // Report goes first: the screen redraw overwrites the offset with the limit, half of 2 km.
    in.target = wavetext::Target::Report;
    Draw();
    EXPECT_EQ(s.fDistanceOffset, 3000.0f);
    in.target = wavetext::Target::Screen;
    Draw();
    EXPECT_EQ(s.fDistanceOffset, 1000.0f);
}

}  // namespace
