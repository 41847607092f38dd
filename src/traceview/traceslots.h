#pragma once
// The trace slots of the open SOR files: opening a file into slots 1 to 5
// (with five open, the oldest is dropped and the others move down), switching
// the current trace, and deleting it (the later slots close up). The records
// are theApp.m_TraceSlot, the samples g_TraceSamples; each file's full path
// and name are kept here by slot, and entry k of the trace list shows the file
// of slot k + 1.
//
// The bookkeeping is plain C++ and calls nothing of the trace window: each
// command takes what it needs of the window (the list's count, its selected
// entry), changes the slots and returns its decision (the slot chosen, the
// list's edits), which the window carries out in one place. Reading a file
// and showing the messages stay with the window.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/tracerecords.h"

// One change of the trace list (combo box 1029), in the order made.
struct TraceListEdit {
    enum class Kind { Insert, Delete, Reset, Select };
    Kind kind = Kind::Select;
    int index = 0;
    std::string text;  // of an inserted entry
    bool operator==(const TraceListEdit&) const = default;
};
using TraceListEdits = std::vector<TraceListEdit>;

// What the trace window shows of a trace beside its slot (the window's own
// record); the book only keeps it with the slot.
struct ShownTraceView;

class CTraceSlots {
public:
    CTraceSlots();
    ~CTraceSlots();
    CTraceSlots(const CTraceSlots&) = delete;
    CTraceSlots& operator=(const CTraceSlots&) = delete;

    // Full path and name (without folder) of the file in each slot.
    std::array<std::string, TRACE_SLOT_COUNT> m_strSlotPath;
    std::array<std::string, TRACE_SLOT_COUNT> m_strSlotName;

    // An open as decided before the file is checked; nothing is changed yet.
    struct Opening {
        std::string strPath;
        std::string strName;
        // Shown before the check: the file is open already (empty for none,
        // and in a language without the text).
        std::string strMessage;
        int nOpenSlot = 0;   // the slot of an already open file, else 0
        bool bFull = false;  // five are open: the oldest is dropped
        int nSlot = 0;       // the slot the file is read into
    };
    // listCount: the entries of the trace list.
    Opening PlanOpen(const std::string& path, int listCount) const;
    // The file passed its check: the slot is taken (the earlier slots'
    // states, the move-down of a full list, the slot's view fields) and made
    // current. Everything it changes is kept for FinishOpen.
    void TakeSlot(const Opening& open);
    // After the read into the slot: when it read the file, the path is kept
    // and the list's edits are returned; when it failed, every slot, sample
    // block, path and the current trace are as before TakeSlot, and there is
    // nothing to edit.
    TraceListEdits FinishOpen(const Opening& open, bool read);

    // The user chose entry sel of the trace list: the slot made current,
    // whose file the window reads again, or 0 for no entry.
    int SelectTrace(int sel);

    // Removing the current trace (entry sel, or the current one without a
    // selection) from a list of listCount entries. With the instrument's
    // trace current (slot 0, which the list does not name) that trace is
    // removed and no file is closed: the file of entry sel is current again.
    struct Removal {
        bool bRemoved = false;  // false: nothing was listed
        // The only trace went: every file and instrument slot is cleared and
        // nothing is shown any more.
        bool bLast = false;
        int nReadSlot = 0;  // else the slot now current, read again
        TraceListEdits edits;
    };
    Removal RemoveTrace(int listCount, int sel);

    // What the window showed of the trace in slot when the user left it for
    // another trace; it moves with the slot's record and goes with it. The
    // trace shown has none, nor one read from its file since it was left.
    void KeepView(int slot, std::shared_ptr<const ShownTraceView> view);
    // The view kept of slot's trace, no longer kept (null for none).
    std::shared_ptr<const ShownTraceView> TakeView(int slot);

    // The view fields of a slot before a file is read into it.
    static void ResetSlotView(TraceSlot& slot);

private:
    struct Snapshot;
    // Slot i takes slot i + 1's record, samples, path and name.
    void MoveSlotDown(int i);
    void ClearSlot(int s);
    void ClearAllSlots();
    Removal RemoveInstrumentTrace(int listCount, int sel);

    std::unique_ptr<Snapshot> m_before;
    std::array<std::shared_ptr<const ShownTraceView>, TRACE_SLOT_COUNT> m_keptView;
};

// The message of a file opened a second time, by language (empty for none).
std::string AlreadyOpenMessage(int lang);
