#pragma once
// TraceWindow: what the dialogs use of the trace window. The trace view
// implements it; a dialog reaches it through theApp.m_pTraceWindow (null while
// there is no trace view) or takes it in its constructor, and needs nothing
// else of the view. Header only: the interface belongs to the application
// state's library and adds no link dependency on the trace view.
#include <string>
#include <vector>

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
};
