// Marker read-outs, zoom and scroll windows and the refractive-index entry,
// as arithmetic on a trace slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/recorddata.h"
#include "events/traceanalysis.h"
#include "support/messagelog.h"
#include "support/tempfolder.h"
#include "traceview/markerlogic.h"
#include "traceview/refractivelogic.h"
#include "traceview/zoomlogic.h"

using namespace zoomlogic;

namespace {

TraceSlot Trace(int n, double fullXEnd, int bKmUnit) {
    TraceSlot slot;
    slot.nPointCount = n;
    slot.bKmUnit = bKmUnit;
    slot.Params.dFullXEnd = fullXEnd;
    slot.Params.dViewXEnd = fullXEnd;
    slot.Params.dFullYEnd = 50.0;
    slot.Params.dViewYEnd = 50.0;
    return slot;
}

// A trace of n samples over fullXEnd (km on a km axis, else metres) at 50
// MHz and index 1.4675, with its sample block and the markers on it.
struct MarkedTrace {
    MarkedTrace(int n, double fullXEnd, int bKmUnit) : slot(Trace(n, fullXEnd, bKmUnit)) {
        slot.fSamplingRate = 50.0f;
        slot.Params.byWavelength = 0;
        slot.Params.dRefractiveIndex = {1.4675, 1.4675, 1.4685};
        slot.Params.nSampleStep = 1;
    }
    void Place(int i0, int i1, double v0, double v1) {
        mk.bMk1On = mk.bMk2On = 1;
        mk.nMarkIndex[0] = i0;
        mk.nMarkIndex[1] = i1;
        mk.dMarkValue[0] = v0;
        mk.dMarkValue[1] = v1;
    }
    markerlogic::Readout Read(int unit, std::array<bool, 2> drawn = {true, true}) {
        CTraceAnalysis trace(slot, samples.data(), 1);
        return markerlogic::ReadMarkers(trace, unit, mk, drawn);
    }

    TraceSlot slot;
    std::vector<double> samples = std::vector<double>(TRACE_MAX_SAMPLES, 20.0);
    markerlogic::MarkerRecord mk;
};

}  // namespace

TEST(MarkerReadout, DistanceAndLossTexts) {
    struct Case {
        const char* what;
        int n;
        double full;
        int km, unit;
        int i0, i1;
        double v0, v1;
        const char *distance, *loss;
    } cases[] = {
        {"12 km trace in kft: 1.5 km gap", 12000, 12.0, 1, 1, 1000, 2500, 10, 11, "4.921", "-1.00"},
        {"5 km metre trace in yards: 100 m", 5000, 5000.0, 0, 2, 200, 300, 10, 9.5, "109.361",
         "0.50"},
        {"km trace in miles", 12000, 12.0, 1, 2, 0, 10000, 0, 0, "6.214", "0.00"},
        {"Mk2 left of Mk1: still positive", 5000, 5000.0, 0, 0, 300, 100, 12, 10, "200.000",
         "2.00"},
        {"unknown unit counts as km", 5000, 5000.0, 0, 7, 100, 300, 0, 0, "200.000", "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MarkedTrace t(c.n, c.full, c.km);
        t.Place(c.i0, c.i1, c.v0, c.v1);
        const markerlogic::Readout r = t.Read(c.unit);
        EXPECT_EQ(r.distance, c.distance);
        EXPECT_EQ(r.loss, c.loss);
    }
}

// The slope is the trace's own line fit over every sample from one marker to
// the other. On a trace that is flat up to sample 2000 and then falls 0.002
// dB per sample, the fitted line between samples 1000 and 3000 (symmetric
// about the knee) falls 0.001 dB per sample. A sample is 149.896229229 /
// (1.4675 x 50 MHz) = 2.04287 m, so the slope is 0.001 / 2.04287 m = 0.48951
// dB/km. A fit over the first half would read 0.000, over the second 0.979.
TEST(MarkerReadout, SlopeIsTheFitOverTheWholeSpanBetweenTheMarkers) {
    MarkedTrace t(5000, 10.21, 1);
    for (int i = 0; i < 5000; ++i) t.samples[i] = 30.0 - 0.002 * std::max(0, i - 2000);
    t.Place(1000, 3000, 28.0, 26.0);
    markerlogic::Readout r = t.Read(0);
    EXPECT_EQ(r.slope, "0.490");
    EXPECT_EQ(r.formSlope, "0.490");
    EXPECT_EQ(r.loss, "2.00");

    // Mk2 left of Mk1: the same fit from the lower index; the loss keeps its
    // sign.
    t.Place(3000, 1000, 26.0, 28.0);
    r = t.Read(0);
    EXPECT_EQ(r.slope, "0.490");
    EXPECT_EQ(r.loss, "-2.00");

    // Only the falling part.
    t.Place(2000, 3000, 30.0, 28.0);
    EXPECT_EQ(t.Read(0).slope, "0.979");
}

TEST(MarkerReadout, SameSampleAndOffsets) {
    MarkedTrace t(5000, 5000.0, 0);
    for (int i = 0; i < 5000; ++i) t.samples[i] = 30.0 - 0.001 * i;
    t.Place(1234, 1234, 20.0, 20.0);
    markerlogic::Readout r = t.Read(0);
    EXPECT_EQ(r.distance, "0.000");
    EXPECT_EQ(r.loss, "0.00");
    EXPECT_EQ(r.slope, "0.000");  // the report text
    EXPECT_EQ(r.formSlope, "0.000000");

    // An offset leaves the difference alone; an offset flag other than 0 or
    // 1 makes no distance text.
    t.Place(1000, 1500, 20.0, 20.0);
    t.slot.bDistanceOffsetOn = 1;
    t.slot.fDistanceOffset = 300.0f;
    EXPECT_EQ(t.Read(0).distance, "500.000");
    t.slot.bDistanceOffsetOn = 2;
    EXPECT_EQ(t.Read(0).distance, "");
}

TEST(MarkerReadout, PlotLineForTheDrawnMarkers) {
    MarkedTrace t(10000, 10.0, 1);
    t.Place(1234, 2234, -12.345, -13.0);
    EXPECT_EQ(t.Read(0, {true, false}).line, "MK1: 1.234km ,-12.345dB");
    const markerlogic::Readout both = t.Read(0, {true, true});
    EXPECT_EQ(both.line, "MK1: 1.234km ,-12.345dB   MK2: 2.234km ,-13.000dB");
    EXPECT_EQ(both.distance, "1.000");
    EXPECT_EQ(t.Read(0, {false, true}).line, "MK2: 2.234km ,-13.000dB");
    EXPECT_EQ(t.Read(0, {false, false}).line, "");

    // A metre axis in miles reads in yards: 1000 m is 1093.613 ya.
    MarkedTrace m(1000, 2000.0, 0);
    m.Place(500, 500, -12.345, -12.345);
    EXPECT_EQ(m.Read(2, {true, false}).line, "MK1: 1093.613ya ,-12.345dB");
}

TEST(Zoom, XSpansScrollAndSnap) {
    TraceSlot slot = Trace(50000, 100.0, 1);
    TraceParams& tp = slot.Params;
    double ySpan[Y_LEVELS];
    BuildYSpans(50.0, ySpan);
    ScrollBarState bar, ybar;
    ActiveMarker none;
    for (double span : {50.0, 25.0, 12.5, 6.25}) {
        ZoomStep z = ZoomInX(tp, slot.nPointCount, bar, none);
        ASSERT_TRUE(z.bChanged);
        HScrollTrace(tp, bar, SB_THUMBTRACK, z.nThumb);
        EXPECT_DOUBLE_EQ(tp.dViewXEnd - tp.dViewXStart, span);
        EXPECT_TRUE(bar.bEnabled);
    }
    // Level 4 is the limit.
    const TraceParams before = tp;
    EXPECT_FALSE(ZoomInX(tp, slot.nPointCount, bar, none).bChanged);
    EXPECT_EQ(tp.nZoomLevelX, 4);
    EXPECT_EQ(tp.dViewXStart, before.dViewXStart);

    // Level 3: range 0..87; position 87 gives [87, 99.5], snapped to [87.5, 100].
    ZoomOutX(tp, slot.nPointCount, bar, none);
    EXPECT_EQ(tp.nZoomLevelX, 3);
    EXPECT_EQ(bar.nMax, 87);
    HScrollTrace(tp, bar, SB_THUMBTRACK, 87);
    EXPECT_DOUBLE_EQ(tp.dViewXStart, 87.5);
    EXPECT_DOUBLE_EQ(tp.dViewXEnd, 100.0);
    EXPECT_EQ(tp.nViewFirstPoint, 87);

    // Level 1: range 0..50, arrows move by 1 km; page steps move nothing.
    Restore(tp, bar, ybar, ySpan);
    EXPECT_EQ(tp.nZoomLevelX, 0);
    EXPECT_FALSE(bar.bEnabled);
    EXPECT_DOUBLE_EQ(tp.dViewXEnd, 100.0);
    ZoomStep z = ZoomInX(tp, slot.nPointCount, bar, none);
    HScrollTrace(tp, bar, SB_THUMBTRACK, z.nThumb);
    EXPECT_EQ(bar.nMax, 50);
    HScrollTrace(tp, bar, SB_THUMBTRACK, 10);
    EXPECT_TRUE(HScrollTrace(tp, bar, SB_LINERIGHT, 0));
    EXPECT_DOUBLE_EQ(tp.dViewXStart, 11.0);
    EXPECT_EQ(tp.nViewFirstPoint, 11);
    EXPECT_TRUE(HScrollTrace(tp, bar, SB_LINELEFT, 0));
    EXPECT_DOUBLE_EQ(tp.dViewXStart, 10.0);
    EXPECT_FALSE(HScrollTrace(tp, bar, SB_PAGEDOWN, 0));
    EXPECT_DOUBLE_EQ(tp.dViewXStart, 10.0);

    // Zoom out from level 2 at position 30 without a marker: level 1 at 15.
    Restore(tp, bar, ybar, ySpan);
    ZoomInX(tp, slot.nPointCount, bar, none);
    z = ZoomInX(tp, slot.nPointCount, bar, none);
    HScrollTrace(tp, bar, SB_THUMBTRACK, z.nThumb);
    HScrollTrace(tp, bar, SB_THUMBTRACK, 30);
    z = ZoomOutX(tp, slot.nPointCount, bar, none);
    EXPECT_EQ(z.nThumb, 15);
    HScrollTrace(tp, bar, SB_THUMBTRACK, z.nThumb);
    EXPECT_DOUBLE_EQ(tp.dViewXStart, 15.0);
    // Out to level 0: the bar is disabled after the scroll; below 0 nothing.
    z = ZoomOutX(tp, slot.nPointCount, bar, none);
    EXPECT_TRUE(z.bDisableBar);
    EXPECT_FALSE(ZoomOutX(tp, slot.nPointCount, bar, none).bChanged);
    EXPECT_EQ(tp.nZoomLevelX, 0);
}

TEST(Zoom, XAroundTheActiveMarker) {
    TraceSlot slot = Trace(10000, 100.0, 1);
    TraceParams& tp = slot.Params;
    ScrollBarState bar;
    ActiveMarker mk;
    mk.bShown = true;
    mk.nIndex = 3000;  // 30 km, 30 % across the full view
    mk.X = [](int) { return 30.0; };
    ZoomStep z = ZoomInX(tp, slot.nPointCount, bar, mk);
    EXPECT_EQ(z.nThumb, 0);
    EXPECT_DOUBLE_EQ(tp.dViewXStart, 15.0);  // keeps its place on the screen
    EXPECT_DOUBLE_EQ(tp.dViewXEnd, 65.0);
}

TEST(Zoom, YSpansAndMarkerAt20dB) {
    TraceSlot slot = Trace(10000, 100.0, 1);
    TraceParams& tp = slot.Params;
    double ySpan[Y_LEVELS];
    BuildYSpans(50.0, ySpan);
    const double expected[] = {50, 40, 25, 20, 10, 8, 5, 2, 1};
    for (int i = 0; i < Y_LEVELS; ++i) EXPECT_DOUBLE_EQ(ySpan[i], expected[i]);

    ScrollBarState bar;
    ActiveMarker mk;
    mk.bShown = true;
    mk.dValue = 20.0;
    ZoomStep z = ZoomInY(tp, bar, ySpan, mk);
    VScrollTrace(tp, bar, SB_THUMBTRACK, z.nThumb, ySpan);
    EXPECT_DOUBLE_EQ(tp.dViewYStart, 4.0);
    EXPECT_DOUBLE_EQ(tp.dViewYEnd, 44.0);
    EXPECT_TRUE(bar.bEnabled);

    // Out from level 2 to 1: the fraction comes from the full 0..50 range.
    ZoomInY(tp, bar, ySpan, mk);
    z = ZoomOutY(tp, bar, ySpan, mk);
    VScrollTrace(tp, bar, SB_THUMBTRACK, z.nThumb, ySpan);
    EXPECT_EQ(tp.nZoomLevelY, 1);
    EXPECT_DOUBLE_EQ(tp.dViewYStart, 4.0);
    EXPECT_DOUBLE_EQ(tp.dViewYEnd, 44.0);

    // Level 4 without a marker: range 0..40, arrows move by 1 dB.
    ActiveMarker none;
    ScrollBarState xbar;
    Restore(tp, xbar, bar, ySpan);
    for (int i = 0; i < 4; ++i) ZoomInY(tp, bar, ySpan, none);
    EXPECT_EQ(bar.nMax, 40);
    VScrollTrace(tp, bar, SB_THUMBTRACK, 10, ySpan);
    EXPECT_DOUBLE_EQ(tp.dViewYStart, 10.0);
    VScrollTrace(tp, bar, SB_LINEDOWN, 0, ySpan);
    EXPECT_DOUBLE_EQ(tp.dViewYStart, 11.0);
    VScrollTrace(tp, bar, SB_LINEUP, 0, ySpan);
    EXPECT_DOUBLE_EQ(tp.dViewYStart, 10.0);

    // Limits: in at 8 and out at 0 change nothing.
    for (int i = 0; i < 4; ++i) ZoomInY(tp, bar, ySpan, none);
    EXPECT_EQ(tp.nZoomLevelY, 8);
    const double y0 = tp.dViewYStart;
    EXPECT_FALSE(ZoomInY(tp, bar, ySpan, none).bChanged);
    EXPECT_EQ(tp.dViewYStart, y0);
    Restore(tp, xbar, bar, ySpan);
    EXPECT_FALSE(ZoomOutY(tp, bar, ySpan, none).bChanged);
    EXPECT_EQ(tp.nZoomLevelY, 0);
    EXPECT_DOUBLE_EQ(tp.dViewYEnd, 50.0);
}

TEST(Zoom, BoxStartsAtThePressPoint) {
    TraceSlot slot = Trace(10000, 100.0, 1);
    TraceParams& tp = slot.Params;
    ScrollBarState bar;
    // Press at 23.7 % of a 1000-pixel plot over the whole trace.
    const int idx = ZoomBoxStartIndex(0, 10000, 237, 1000);
    EXPECT_EQ(idx, 2370);
    ZoomStep z = ZoomBoxLevel(tp, bar);
    ASSERT_TRUE(z.bChanged);
    HScrollTrace(tp, bar, SB_THUMBTRACK, z.nThumb);
    // 10,000 samples over 100 km at group index 1.5: 10 m a sample, so the
    // file's rate is 149.896229229 / 15 MHz.
    const double metres = ZoomStartMetres(idx, 1.5, 149.896229229 / 15.0, 0.0);
    EXPECT_NEAR(metres, 23700.0, 1e-6);
    const int thumb = ZoomBoxThumb(metres, 1);
    EXPECT_EQ(thumb, 23);
    HScrollTrace(tp, bar, SB_THUMBTRACK, thumb);
    EXPECT_DOUBLE_EQ(tp.dViewXStart, 23.0);
    EXPECT_DOUBLE_EQ(tp.dViewXEnd, 73.0);
    EXPECT_EQ(ZoomBoxThumb(1234.9, 0), 1234);
}

TEST(RefractiveIndex, RescalesDistancesAndRefusesOutOfRange) {
    TempProgramFolder folder;
    MessageLog messages;
    CRecordData rd;
    TraceSlot slot = Trace(10200, 10.2, 1);
    slot.dTraceLength = 10200.0;
    slot.Params.bNewFormat = 1;
    slot.Params.byWavelength = 1;
    slot.Params.dRefractiveIndex = {1.46, 1.4675, 1.47};
    slot.Params.dViewXStart = 2.0;
    slot.Params.dViewXEnd = 6.0;
    slot.bHasEvents = 1;
    slot.nEventCount = 2;
    slot.nShownEventCount = 2;
    slot.Events[0].dDistance = 3000.0;
    slot.Events[0].fSlope = 0.3f;
    slot.Events[0].bShown = 1;
    slot.Events[1].dDistance = 9000.0;
    slot.Events[1].bShown = 1;
    slot.Events[1].nIndex = 1;

    for (const char* bad : {"1.8", "1", "abc"}) {
        SCOPED_TRACE(bad);
        messages.Clear();
        auto out = refractive::ApplyRefractiveEntry(slot, bad, rd);
        EXPECT_EQ(out.result, refractive::EntryResult::Refused);
        EXPECT_EQ(out.editText, "1.30000");
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Last(), "Invalid value! Range:1.30--1.70");
        EXPECT_EQ(slot.Params.dRefractiveIndex[1], 1.4675);
    }

    auto out = refractive::ApplyRefractiveEntry(slot, "1.5", rd);
    EXPECT_EQ(out.result, refractive::EntryResult::Applied);
    EXPECT_EQ(slot.Params.dRefractiveIndex[1], 1.5);
    EXPECT_EQ(slot.Params.dRefractiveIndex[0], 1.46);
    EXPECT_EQ(slot.strRefractiveIndex, "1.50000");
    EXPECT_NEAR(slot.dTraceLength, 9979.0, 1e-9);
    EXPECT_EQ(slot.bKmUnit, 0);
    EXPECT_NEAR(slot.Params.dFullXEnd, 9979.0, 1e-9);
    EXPECT_NEAR(slot.Params.dViewXStart, 2000.0 * 1.4675 / 1.5, 1e-9);
    EXPECT_NEAR(slot.Params.dViewXEnd, 6000.0 * 1.4675 / 1.5, 1e-9);
    EXPECT_NEAR(slot.Events[0].dDistance, 3000.0 * 1.4675 / 1.5, 1e-9);
    EXPECT_NEAR(slot.Events[0].fSlope, 0.3 * 1.5 / 1.4675, 1e-6);
    EXPECT_NEAR(slot.OrigEvents[1].dDistance, 9000.0 * 1.4675 / 1.5, 1e-9);
    EXPECT_NEAR(slot.ShownEvents[1].dDistance, 9000.0 * 1.4675 / 1.5, 1e-9);
    EXPECT_EQ(messages.Count(), 1u);

    // The same index again: nothing to do (a later message of the same key).
    EXPECT_EQ(refractive::ApplyRefractiveEntry(slot, "1.5", rd).result,
              refractive::EntryResult::Unchanged);
    EXPECT_NEAR(slot.dTraceLength, 9979.0, 1e-9);

    // Back above 10,000 m: km axis again.
    refractive::ApplyRefractiveEntry(slot, "1.4675", rd);
    EXPECT_EQ(slot.bKmUnit, 1);
    EXPECT_NEAR(slot.Params.dFullXEnd, 10.2, 1e-9);
    EXPECT_NEAR(slot.Params.dViewXEnd, 6.0, 1e-9);

    // Older family: 1.0 .. 2.0, checked on the index as taken (in the
    // 0.00001 a save writes).
    slot.Params.bNewFormat = 0;
    for (const char* bad : {"2.5", "2.000006", "0.999994"}) {
        SCOPED_TRACE(bad);
        messages.Clear();
        out = refractive::ApplyRefractiveEntry(slot, bad, rd);
        EXPECT_EQ(out.result, refractive::EntryResult::Refused);
        EXPECT_EQ(out.editText, "1.00000");
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Invalid value! Range:1.00--2.00"});
    }
    const struct {
        const char* text;
        double index;
        const char* edit;
    } taken[] = {{"2.000004", 2.0, "2.00000"}, {"0.999996", 1.0, "1.00000"}};
    for (const auto& t : taken) {
        SCOPED_TRACE(t.text);
        messages.Clear();
        out = refractive::ApplyRefractiveEntry(slot, t.text, rd);
        EXPECT_EQ(out.result, refractive::EntryResult::Applied);
        EXPECT_EQ(out.editText, t.edit);
        EXPECT_EQ(slot.Params.dRefractiveIndex[1], t.index);
        EXPECT_EQ(messages.Count(), 0u);
    }

    // The distances are rescaled from the stored index they are shown at,
    // also one outside the family's range (a curve saved at 1.8 reopens as
    // the newer family's file). Only an index that is no number or not
    // above 0 stands as the low bound.
    slot.Params.bNewFormat = 1;
    const struct {
        double stored;
        double length;  // m, of 16,900 m at the stored index, at 1.69
    } rescaled[] = {{1.8, 18000.0},  {1.2, 12000.0},          {0.0, 13000.0},
                    {-1.5, 13000.0}, {std::nan(""), 13000.0}, {HUGE_VAL, 13000.0}};
    for (const auto& r : rescaled) {
        SCOPED_TRACE(r.stored);
        slot.Params.dRefractiveIndex[1] = r.stored;
        slot.dTraceLength = 16900.0;
        EXPECT_EQ(refractive::ApplyRefractiveEntry(slot, "1.69", rd).result,
                  refractive::EntryResult::Applied);
        EXPECT_NEAR(slot.dTraceLength, r.length, 1e-9);
    }

    // No trace: the edit is emptied without a message.
    TraceSlot empty;
    messages.Clear();
    out = refractive::ApplyRefractiveEntry(empty, "1.5", rd);
    EXPECT_EQ(out.result, refractive::EntryResult::NoTrace);
    EXPECT_EQ(out.editText, "");
    EXPECT_EQ(messages.Count(), 0u);
}
