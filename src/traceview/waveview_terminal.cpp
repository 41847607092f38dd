// The instrument popup's Terminal: the dialog of preset commands, modal; and
// a trace it downloaded, shown.
#include "appstate/verdanex.h"
#include "remote/terminal.h"
#include "traceview/waveview.h"

void CWaveView::OnTerminal() {
    CTerminal dlg(nullptr);
    dlg.DoModal();
}

void CWaveView::ShowDownloadedTrace() {
    // A new trace: nothing of the trace shown so far stays marked, and its
    // markers are placed on this one.
    ClearMarkers();
    EnableItem(IDC_WAVE_MK1, true);
    // A Shift+click zoom counts the clicked sample's distance at this trace's
    // own rate (its download's spacing), not at the file shown before it.
    const TraceSlot& slot = theApp.CurrentSlot();
    m_dFileSamplingRate = slot.fSamplingRate;
    m_dZoomStartPos = {};
    InitScreenGdi();
    InitReportGdi(1, 0);
    for (CDevGDI* gdi : {&m_gdiScreen, &m_gdiReport}) {
        gdi->SetXUnit("km");
        gdi->SetYUnit("dB");
    }
    // The window restores only a shown trace; the downloaded one is, and
    // Delete Current Trace removes it (after the last file went, too).
    m_bTraceShown = 1;
    EnableItem(IDC_WAVE_DELETE_TRACE, true);
    OnRestore();
    DrawScreenWave();
    DrawReportWave(1, 0);
    HScrollTrace(zoomlogic::SB_THUMBTRACK, 0, IDC_WAVE_HSCROLL, 1);
    // The form describes this trace (its own texts and the summary the
    // redraw took, empty where there are none), not the file shown before.
    SetItemText(IDC_WAVE_WAVELENGTH, slot.strWavelength);
    SetItemText(IDC_WAVE_PULSEWIDTH, slot.strPulseWidth);
    SetItemText(IDC_WAVE_REFRACTIVE, slot.strRefractiveIndex);
    SetItemText(IDC_WAVE_TOTAL_LENGTH, slot.strTotalLength);
}
