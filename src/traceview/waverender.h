#pragma once
// One redraw of the trace set on a plotting engine: the current trace in
// colour (or black in a report picture) over the other slots in grey, event
// marks and list rows, summary legend, markers and their read-out, fixed X
// texts, and the display copy g_TraceDisplay of every slot. The screen plot
// and the report picture differ in a few steps (Target).
//
// The trace view owns the engines, the form and the lists; it hands them in
// with its own state, so the redraw itself needs no window.
#include <array>
#include <functional>
#include <string>

#include "platform/window/wnd.h"
#include "plot/devgdi.h"
#include "traceview/markerlogic.h"
#include "traceview/waveform.h"
#include "traceview/wavetexts.h"

namespace waverender {

// Colour of the current trace on the screen by current slot.
platform::COLORREF SlotColour(int slot);

struct RenderInput {
    wavetext::Target target = wavetext::Target::Screen;
    int nDistanceUnit = 0;
    int nLanguage = 0;
    bool bTraceShown = false;
    // Visible Y span per Y zoom level.
    const double* dYSpan = nullptr;
    int nYSpanCount = 0;
    // The view's markers (none when null).
    const markerlogic::MarkerRecord* pMarkers = nullptr;
    // Client size of the screen plot control: the width of the marks' pixel
    // grid, margins included.
    int nPlotClientWidth = 0;
    // Report pictures: two or four traces per page (legend offset, prefixes).
    bool bMultiPerPage = false;
};

// The form texts and the event list the redraw writes to.
struct RenderOutput {
    std::function<void(int id, const std::string& text)> SetItemText;
    std::function<std::string(int id)> GetItemText;
    mutable platform::CListCtrl list;  // a handle: writing rows does not change it
};

// Draws the trace set of the current slot theApp.m_byCurSlot on the engine
// and writes the texts; the screen redraw does nothing while the scratch slot
// 6 is current.
void RenderTraceSet(CDevGDI& gdi, const RenderInput& in, const RenderOutput& out);

// The 20 waves of a picture export: the other slots' whole display copies and
// the visible part of the current one.
WaveSet PictureWaves(int cur, int first, int last);

}  // namespace waverender
