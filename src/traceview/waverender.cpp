// The redraw of the trace set on the screen plot and on a report picture.
#include "traceview/waverender.h"

#include <algorithm>

#include "appstate/verdanex.h"
#include "events/traceanalysis.h"

using platform::RGB;
using wavetext::Target;

namespace waverender {
namespace {

// A slot index, not to be confused with wave 6, which carries whichever trace is current. On the
// screen this slot is not rendered as the current trace, and its wave gets no points beside the
// others.
constexpr int kScratchSlot = 6;
constexpr platform::COLORREF kGrey = RGB(128, 128, 128);
constexpr platform::COLORREF kRed = RGB(255, 0, 0);
constexpr platform::COLORREF kBlue = RGB(0, 0, 255);
constexpr platform::COLORREF kWhite = RGB(255, 255, 255);
constexpr platform::COLORREF kBlack = RGB(0, 0, 0);
constexpr platform::COLORREF kActiveText = RGB(123, 255, 255);

// A stored count is limited to the size of a slot's block before it is used as a length; a
// negative one becomes 0.
int ClampCount(int n) {
    return std::clamp(n, 0, TRACE_MAX_SAMPLES);
}

// A wave from the display copy of a slot, kept inside the slot's block.
WaveData DisplayWave(int slot, int from, int count) {
    // The start is clamped first because the room left for the count depends on it: a start 10
    // samples before the end with a count of 50 gives 10. A negative count, from a window whose
    // end lies before its start, gives 0.
    from = std::clamp(from, 0, TRACE_MAX_SAMPLES);
    count = std::clamp(count, 0, TRACE_MAX_SAMPLES - from);
    return {g_TraceDisplay[slot] + from, count};
}

void SetText(const RenderOutput& out, int id, const std::string& text) {
    if (out.SetItemText) out.SetItemText(id, text);
}

void WriteHeaders(const RenderInput& in, const RenderOutput& out, const TraceSlot& slot) {
    // Without headers for this language and unit the list keeps the ones it has.
    if (auto h = wavetext::DistanceColumnHeaders(in.nLanguage, in.nDistanceUnit)) {
        if (out.list.IsValid()) {
            out.list.SetColumnText(2, h->distance);
            out.list.SetColumnWidth(2, 100);
            out.list.SetColumnText(3, h->section);
            out.list.SetColumnWidth(3, 100);
        }
    }
    if (in.target == Target::Screen) {
        if (auto caption = wavetext::DistanceCaption(in.nLanguage, in.nDistanceUnit, slot.bKmUnit))
            SetText(out, IDC_WAVE_DIST_CAPTION, *caption);
    }
}

// Expects all limit lines to be hidden already and shows only those that have a mark. The number k
// serves both as the index of the limit line and as the label printed on it.
void MarkEvents(CDevGDI& gdi, const RenderInput& in, const TraceSlot& slot, int cur,
                wavetext::VisibleSamples vis) {
    const CDevGDI::CRect margins = gdi.GetMargins();
    // Marks are laid out over the plot itself, so both side margins come off the client width.
    const int plotWidth = in.nPlotClientWidth - margins.left - margins.right;
    for (const wavetext::EventMark& m :
         wavetext::ComputeEventMarks(slot, g_TraceSamples[cur], vis, plotWidth)) {
        gdi.ShowLimitLine(true, m.k);
        gdi.SetLimitLineUserFlag(true, m.k);
        gdi.SetLimitLineCustomLabel(true, m.k);
        gdi.SetLimitLineFullSpan(false, m.k);
        gdi.SetLimitLineLabelPos(m.labelPos, m.k);
        // Events the user added are blue and the others red; on a report the lines keep the colour
        // the engine has for them.
        if (in.target == Target::Screen) gdi.SetLimitLineColor(m.userAdded ? kBlue : kRed, m.k);
        // Both ends share one x, which makes the line vertical.
        double x1 = m.x, x2 = m.x, y1 = m.yLow, y2 = m.yHigh;
        gdi.SetLimitLinePos(x1, x2, y1, y2, m.k);
        gdi.SetLimitLineLabel(std::to_string(m.k).c_str(), m.k);
    }
}

// Only adds rows, so the list must have been emptied before.
void ListEvents(const RenderInput& in, const RenderOutput& out, const TraceSlot& slot, int cur) {
    if (!out.list.IsValid()) return;
    const auto rows =
        wavetext::BuildEventRows(slot, cur, in.nLanguage, in.nDistanceUnit, in.target);
    for (size_t r = 0; r < rows.size(); ++r) {
        // The cells are addressed by the row that InsertItem returns, and empty cells are not
        // written.
        const int row = out.list.InsertItem(static_cast<int>(r), rows[r][0]);
        for (int c = 1; c < 8; ++c)
            if (!rows[r][c].empty()) out.list.SetItemText(row, c, rows[r][c]);
    }
}

void WriteSummary(CDevGDI& gdi, const RenderInput& in, TraceSlot& slot) {
    // The 8 needs both conditions, a report and several traces on its page; all other cases use 3.
    const int offset = in.target == Target::Report && in.bMultiPerPage ? 8 : 3;
    // All six legends are written on each redraw, so the blanks also wipe what an earlier trace
    // left in them. Entries 1, 3 and 5 receive the summary.
    std::array<std::string, 6> legend{" ", " ", " ", " ", " ", " "};
    // A trace without a summary keeps none: the slot's texts are this trace's
    // or empty, never those of the file it held before.
    slot.strTotalLength.clear();
    slot.strTotalLoss.clear();
    slot.strAverageLoss.clear();
    if (auto s = wavetext::BuildSummary(slot, in.nLanguage, in.nDistanceUnit, in.target,
                                        in.bMultiPerPage)) {
        slot.strTotalLength = s->totalLength;
        slot.strTotalLoss = s->totalLoss;
        slot.strAverageLoss = s->averageLoss;
        legend[1] = s->totalLength;
        legend[3] = s->totalLoss;
        legend[5] = s->averageLoss;
    }
    for (int i = 0; i < 6; ++i) gdi.SetWaveLegend(i, legend[i].c_str(), kRed, true, offset);
}

// With a window of 100 to 200, index 100 counts as inside for the screen but not for the report,
// which passes strict.
bool InWindow(int index, wavetext::VisibleSamples vis, bool strict) {
    return strict ? vis.first < index && index < vis.last : vis.first <= index && index <= vis.last;
}

// Works in two stages: it first hands the view's markers to the engine, then reads the values
// between them and writes the texts. The second stage is skipped when no marker is on.
void ShowMarkers(CDevGDI& gdi, const RenderInput& in, const RenderOutput& out, TraceSlot& slot,
                 int cur, wavetext::VisibleSamples vis) {
    static const markerlogic::MarkerRecord kNoMarkers;
    // A default record stands in for a missing one, so the code below needs no null tests.
    const markerlogic::MarkerRecord& mk = in.pMarkers ? *in.pMarkers : kNoMarkers;
    const bool report = in.target == Target::Report;
    if (mk.bMk1On) {
        // Marker 1 on its own is not passed on: its button counts here only while that of marker 0
        // is on.
        const int count = mk.bMk2On ? 2 : 1;
        // A marker outside the window is not drawn, but the engine keeps its
        // sample rather than the window's edge the new X range put it on:
        // the marker stays where the user placed it for the next edit,
        // click, zoom or button press.
        for (int m = 0; m < count; ++m) {
            gdi.ShowMarker(m, InWindow(mk.nMarkIndex[m], vis, report));
            if (mk.nMarkIndex[m] >= 0) gdi.SetMarkerIndex(m, mk.nMarkIndex[m]);
        }
    }
    // The screen goes by the view's marker buttons, the report picture by
    // what its own engine shows.
    const bool on0 = report ? gdi.IsMarkerShown(0) : mk.bMk1On != 0;
    const bool on1 = report ? gdi.IsMarkerShown(1) : mk.bMk2On != 0;
    if (!on0 && !on1) return;
    CTraceAnalysis trace(slot, g_TraceSamples[cur], cur);
    const markerlogic::Readout readout =
        markerlogic::ReadMarkers(trace, in.nDistanceUnit, mk, {on0, on1});
    gdi.SetMarkerValueMode(1);
    if (on0) gdi.SetMarkerValue(mk.dMarkValue[0], 0);
    if (on1) gdi.SetMarkerValue(mk.dMarkValue[1], 1);
    // The distance goes to the screen only with both markers on and only if the loss field already
    // holds text.
    if (on0 && on1 && !report && out.GetItemText && !out.GetItemText(IDC_WAVE_MK_LOSS).empty())
        SetText(out, IDC_WAVE_MK_DISTANCE, readout.distance);
    // The second text is empty only when marker 0 is on alone; in the other cases both hold the
    // same line.
    const std::array<std::string, 2> texts{readout.line, on0 && !on1 ? "" : readout.line};
    gdi.SetActiveMarkerText(texts);
}

// Greys both markers on waves 0 to 6 before colouring the active one, so a marker that was active
// earlier loses its highlight. A report stays all grey.
void ColourMarkers(CDevGDI& gdi, const RenderInput& in, int active) {
    for (int w = 0; w <= 6; ++w)
        for (int m = 0; m <= 1; ++m) {
            gdi.SetMarkerColor(kGrey, 2, m, w);
            gdi.SetMarkerTextColor(kGrey, m, w);
        }
    if (in.target == Target::Screen) {
        gdi.SetMarkerTextColor(kActiveText, active, 6);
        gdi.SetMarkerColor(kRed, 2, active, 6);
    }
}

void StyleWaves(CDevGDI& gdi, const RenderInput& in, int cur) {
    WaveStyles styles;
    // The present styles are read first because on the screen waves 0 to 6 change only their
    // colour and keep their width.
    gdi.GetWaveStyles(styles);
    const bool report = in.target == Target::Report;
    for (int w = 0; w < I_WAVE_NUM; ++w) {
        if (report) styles[w].nWidth = 1;
        if (w <= 5) {
            styles[w].crColor = kGrey;
        } else if (w == 6) {
            styles[w].crColor = report ? kBlack : SlotColour(cur);
        } else {
            styles[w] = {kWhite, 1};
        }
    }
    gdi.SetWaveStyles(styles);
}

// Wave 6 is the current trace and the waves below it take the other slots in order. With cur 2,
// slots 0 and 1 stay waves 0 and 1, and slot 3 becomes wave 2.
WaveSet TraceSetWaves(const RenderInput& in, int cur, wavetext::VisibleSamples vis) {
    WaveSet waves{};
    const bool report = in.target == Target::Report;
    if (cur == kScratchSlot) {
        // A batch page: the scratch slot alone.
        for (int w = 0; w <= 5; ++w) waves[w] = DisplayWave(w, 0, 0);
    } else {
        int w = 0;
        for (int s = 0; s < TRACE_SLOT_COUNT; ++s) {
            if (s == cur) continue;
            // The hidden slot still uses up a wave, with a count of 0, so the waves of the other
            // slots keep their numbers.
            const bool hidden = s == kScratchSlot && !report;
            waves[w++] =
                DisplayWave(s, 0, hidden ? 0 : ClampCount(theApp.m_TraceSlot[s].nPointCount));
        }
    }
    // Holds the visible samples only, starting at vis.first, while the other waves start at sample
    // 0.
    waves[6] = DisplayWave(cur, vis.first, vis.last - vis.first);
    return waves;
}

}  // namespace

// On the screen the current trace is drawn in its slot's colour; an index above 5 gives black.
platform::COLORREF SlotColour(int slot) {
    switch (slot) {
        case 0:
            return RGB(0, 128, 255);
        case 1:
            return RGB(0, 255, 0);
        case 2:
            return RGB(0, 0, 255);
        case 3:
            return RGB(255, 153, 51);
        case 4:
            return RGB(0, 255, 255);
        case 5:
            return RGB(255, 0, 255);
        default:
            return kBlack;
    }
}

// Brings the engine, the list and the texts in line with the current slot and then draws. It also
// writes to the slot: range text, distance offset, Y scale, first drawn point and summary texts.
// The scale is settled before the visible window, and the window before the marks, markers and
// waves that depend on it.
void RenderTraceSet(CDevGDI& gdi, const RenderInput& in, const RenderOutput& out) {
    const int cur = theApp.m_byCurSlot;
    // Must come before the slot array is indexed with cur.
    if (cur >= TRACE_SLOT_COUNT) return;
    const bool report = in.target == Target::Report;
    if (!report && cur == kScratchSlot) return;
    TraceSlot& slot = theApp.m_TraceSlot[cur];
    TraceParams& p = slot.Params;
    const int n = slot.nPointCount;

    WriteHeaders(in, out, slot);

    const std::string range = wavetext::RangeLabel(slot, in.nDistanceUnit, in.nLanguage);
    if (in.bTraceShown) {
        slot.strRange = range;
        // An empty trace clears the field on the screen, although the slot still stores the label.
        if (!report || cur != kScratchSlot) SetText(out, IDC_WAVE_RANGE, n != 0 ? range : "");
    }

    if (!report) {
        // Only a screen redraw lowers an offset that is too large; a report leaves the slot's
        // value alone.
        const double limit = wavetext::DistanceOffsetLimit(slot);
        if (slot.fDistanceOffset > limit) slot.fDistanceOffset = static_cast<float>(limit);
    }

    // The scale is the span of the zoom level as a share of the full range: 10 of 40 gives 0.25.
    // Without a table, with a level outside it or with a full range of 0, the scale stays as it
    // was.
    if (in.dYSpan && p.nZoomLevelY >= 0 && p.nZoomLevelY < in.nYSpanCount && p.dFullYEnd != 0)
        p.dScaleY = in.dYSpan[p.nZoomLevelY] / p.dFullYEnd;
    // Computed once and passed on, so that axis, marks, markers and waves all use the same window.
    const wavetext::VisibleSamples vis = wavetext::ComputeVisibleSamples(slot);
    p.nDrawFirstPoint = vis.first;
    gdi.SetScrollOffset(vis.first);
    gdi.SetXRange(p.dViewXStart, p.dViewXEnd, vis.last - vis.first);
    gdi.SetAxisXRange(p.dViewXStart, p.dViewXEnd);
    gdi.SetYRange(p.dViewYStart, p.dViewYEnd);

    if (!report) {
        SetText(out, IDC_WAVE_YSCALE, wavetext::YScaleText(p.dViewYStart, p.dViewYEnd));
        SetText(out, IDC_WAVE_XSCALE,
                wavetext::XScaleText(in.nDistanceUnit, slot.bKmUnit, p.dViewXStart, p.dViewXEnd));
    }

    // Clears the lines of the previous redraw; MarkEvents shows again only those it needs.
    for (int i = 0; i < I_LIMITLINE_NUMBER; ++i) gdi.ShowLimitLine(false, i);
    if (out.list.IsValid()) out.list.DeleteAllItems();
    MarkEvents(gdi, in, slot, cur, vis);
    ListEvents(in, out, slot, cur);
    WriteSummary(gdi, in, slot);

    // A batch page shows no markers, whatever record the caller passed.
    if (report && cur == kScratchSlot) {
        gdi.ShowMarker(0, false);
        gdi.ShowMarker(1, false);
    } else {
        ShowMarkers(gdi, in, out, slot, cur, vis);
    }

    if (n != 0) {
        const auto fixed = wavetext::FixedXTexts(slot, in.nDistanceUnit);
        gdi.SetFixedXTexts(true);
        gdi.SetXTexts(fixed[0].c_str(), fixed[1].c_str(), fixed[2].c_str());
    } else {
        gdi.SetFixedXTexts(false);
    }

    if (!(report && cur == kScratchSlot)) ColourMarkers(gdi, in, gdi.GetActiveMarker());

    // Has to run before the waves are built and drawn, since they are taken from g_TraceDisplay
    // and not from the samples.
    wavetext::BuildDisplayCopy(slot, cur, g_TraceSamples, g_TraceDisplay);
    StyleWaves(gdi, in, cur);
    gdi.Draw(TraceSetWaves(in, cur, vis));
}

// Numbers the waves as TraceSetWaves does but makes no exception for the scratch slot. It does not
// refresh the display copy, so the picture shows what the last BuildDisplayCopy left there.
WaveSet PictureWaves(int cur, int first, int last) {
    WaveSet waves{};
    int w = 0;
    for (int s = 0; s < TRACE_SLOT_COUNT; ++s) {
        if (s == cur) continue;
        waves[w++] = DisplayWave(s, 0, ClampCount(theApp.m_TraceSlot[s].nPointCount));
    }
    waves[6] = DisplayWave(cur, first, last - first);
    return waves;
}

}  // namespace waverender
