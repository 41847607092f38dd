#pragma once
// The trace slots of the open SOR files: opening a file into slots 1 to 5
// (with five open, the oldest is dropped and the others move down), switching
// the current trace, and deleting it (the later slots close up). The records
// are theApp.m_TraceSlot, the samples g_TraceSamples; each file's full path
// and name are kept here by slot, and entry k of the trace list shows the file
// of slot k + 1.
//
// The bookkeeping is plain C++. What it needs of the trace window (the trace
// list, reading a file into the current slot, redraws, clearing the form and
// the plots) goes through TraceSlotHost, which the trace view implements and
// tests replace.
#include <array>
#include <string>

#include "core/tracerecords.h"

class TraceSlotHost {
public:
    virtual ~TraceSlotHost() = default;

    // The trace list (combo box 1029): entries in slot order.
    virtual int ComboCount() const = 0;
    virtual void ComboInsert(int index, const std::string& text) = 0;
    virtual void ComboDelete(int index) = 0;
    virtual void ComboReset() = 0;
    virtual void ComboSelect(int index) = 0;
    // The selected entry, or -1.
    virtual int ComboSelected() const = 0;

    // The SOR reader: the first-block check, and the full read into the
    // current slot (both show their own failure message and return 0).
    virtual int CheckSorFile(const std::string& path) = 0;
    virtual int LoadSorIntoView(const std::string& path) = 0;

    virtual void DrawScreenWave() = 0;
    virtual void DrawReportWave(int layout, int picture) = 0;

    // Empties the condition texts of the form (wavelength, pulse width, range,
    // refractive index, total length).
    virtual void ClearTraceTexts() = 0;
    // Deletes every row of the event-table window.
    virtual void ClearEventList() = 0;
    // Both plots back to an empty 0..100 by 0..50 frame without an X unit.
    virtual void ResetPlotRanges() = 0;
    // Legend entries 0..5 of both plots: one blank, hidden.
    virtual void HideLegends() = 0;
    // Nothing shown any more: the view's shown flag and file name cleared,
    // Mk1 unchecked and disabled, the markers cleared, the delete button
    // disabled.
    virtual void ClearShownTrace() = 0;

    // A read that failed after the slot was chosen is undone: the view keeps
    // what it needs to show the earlier state again (block records, shown
    // flag, form texts) before the read, and puts it back after it.
    virtual void SaveViewForRollback() = 0;
    virtual void RestoreViewAfterFailedRead() = 0;
};

class CTraceSlots {
public:
    explicit CTraceSlots(TraceSlotHost& host) : m_host(host) {}

    // Full path and name (without folder) of the file in each slot.
    std::array<std::string, TRACE_SLOT_COUNT> m_strSlotPath;
    std::array<std::string, TRACE_SLOT_COUNT> m_strSlotName;

    // Opens the chosen file (its full path) as the open command does after the
    // file chooser's OK.
    void OpenSorFile(const std::string& path);
    // The user chose another entry of the trace list.
    void OnSelectTrace();
    // Removes the current trace (the selected entry).
    void DeleteCurrentTrace();

    // The view fields of a slot before a file is read into it.
    static void ResetSlotView(TraceSlot& slot);

private:
    // Slot i takes slot i + 1's record, samples, path and name.
    void MoveSlotDown(int i);
    int ChooseFreeSlot(int n);
    void ClearAllSlots();

    TraceSlotHost& m_host;
};

// The message of a file opened a second time, by language (empty for none).
std::string AlreadyOpenMessage(int lang);
