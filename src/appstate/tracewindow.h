#pragma once
// TraceWindow: what the dialogs use of the trace window. The trace view
// implements it; a dialog reaches it through theApp.m_pTraceWindow (null while
// there is no trace view) or takes it in its constructor, and needs nothing
// else of the view. Header only: the interface belongs to the application
// state's library and adds no link dependency on the trace view.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class CMenu;
class CWnd;
}  // namespace platform

class TraceWindow {
public:
    virtual ~TraceWindow() = default;

    // The distance unit of the plots and read-outs (0 km, 1 kfeet, 2 miles).
    virtual int DistanceUnit() const = 0;
    // Takes a new distance unit and keeps the one before; when it changed,
    // the screen plot and the report picture are drawn again.
    virtual void SetDistanceUnit(int unit) = 0;

    // The two pictures: the screen plot, and the report picture of a layout
    // (1, 2 or 4 per page) and position on it.
    virtual void DrawScreenWave() = 0;
    virtual void DrawReportWave(int layout, int picture) = 0;

    // The first-block check of a SOR file; 0 after its failure message.
    virtual int CheckSorFile(const std::string& path) = 0;
    // Prints the SOR files of paths as test reports with perPage (1, 2 or 4)
    // traces per page.
    virtual void BatchPrint(const std::vector<std::string>& paths, int perPage) = 0;
    // Shows the trace just downloaded into the first slot: the plots in km and dB,
    // the full window, both pictures drawn and the view scrolled to its start.
    virtual void ShowDownloadedTrace() = 0;
    // The trace shown is about to give way to another shown in a slot of its
    // own (a download into the first slot): what the view shows of it, its
    // unsaved edits included, is kept for when it is chosen again.
    virtual void LeaveShownTrace() = 0;

    // --- What the remote measurement uses -------------------------------------
    // The form window: the measurement's timers run on it and its questions
    // are asked over it.
    virtual platform::CWnd& FormWindow() = 0;
    // The form's items the measurement writes or greys.
    enum class FormItem {
        MeasureButton,
        TraceList,
        Wavelength,
        PulseWidth,
        Range,
        RefractiveIndex,
        TotalLength
    };
    virtual void SetFormText(FormItem item, const std::string& text) = 0;
    virtual void EnableFormItem(FormItem item, bool enable) = 0;
    // The report header's texts of the four trace parameters (Wavelength,
    // PulseWidth, Range and RefractiveIndex).
    virtual void SetReportHeadText(FormItem item, const std::string& text) = 0;
    // The main window's menu (null without one) and its redraw.
    virtual platform::CMenu* MainMenu() = 0;
    virtual void RefreshMenuBar() = 0;
    // The sampling rate, in 0.1 MHz, of the trace read last from the instrument.
    virtual int ReadSamplingRate() const = 0;
    virtual void SetReadSamplingRate(int rate10) = 0;
    // Which markers are on, and switching them back on as they were.
    virtual void MarkersOn(int* mk1, int* mk2) const = 0;
    virtual void RestoreMarkers(int mk1, int mk2) = 0;
    // The fibre start of the current trace, found from its samples.
    virtual uint16_t FindFiberStart() = 0;
    // The plots' X unit ("m" or "km").
    virtual void SetPlotXUnit(const std::string& unit) = 0;
    // Makes both plots ready for a trace just measured in the current slot:
    // their units (xUnit, dB), Mk1, the trace shown and the full window.
    virtual void PrepareMeasuredTrace(const std::string& xUnit) = 0;
    // Scrolls the screen plot to the trace's start.
    virtual void ScrollToTraceStart() = 0;
    // The threshold pass over the current trace's events, in the two-character
    // models' form or the other.
    virtual void RunEventThresholds(bool twoCharacter) = 0;
};
