// Trace slots of the open SOR files: open, select, delete.
#include "traceview/traceslots.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "appstate/langtext.h"
#include "appstate/verdanex.h"

namespace {

// Keeps the bookkeeping of the open trace files: which slot a file takes, how the others move, and
// what the trace list must show afterwards. An open runs in the order PlanOpen, TakeSlot, the
// caller's read, FinishOpen; TakeSlot leaves a snapshot in m_before that FinishOpen either drops
// or puts back. Records and samples are global, while paths, names and kept views are members
// under the same slot number, so a move has to shift all of them together. Slot 0 belongs to the
// instrument's trace and has no list entry.
constexpr int kFirstFileSlot = 1;
constexpr int kLastFileSlot = 5;
constexpr int kScratchSlot = 6;
constexpr int kMaxOpenFiles = 5;

// The two slots must differ, because memcpy does not allow overlapping blocks.
void CopySamples(int from, int to) {
    std::memcpy(g_TraceSamples[to], g_TraceSamples[from], sizeof g_TraceSamples[to]);
}

// "/data/a.sor" gives "a.sor"; a path without a slash is returned whole.
std::string FileNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Everything an open may change before the read, kept so that a failed read
// can put it all back.
struct CTraceSlots::Snapshot {
    std::array<TraceSlot, TRACE_SLOT_COUNT> slots;
    // Sample blocks are large, so only those of the slots an open overwrites are kept, each with
    // its slot number.
    std::vector<std::pair<int, std::vector<double>>> samples;
    std::array<std::string, TRACE_SLOT_COUNT> paths;
    std::array<std::string, TRACE_SLOT_COUNT> names;
    std::array<std::shared_ptr<const ShownTraceView>, TRACE_SLOT_COUNT> views;
    uint8_t curSlot = 0;
    uint8_t comboIndex = 0;

    void KeepSamples(int slot) {
        samples.emplace_back(slot, std::vector<double>(g_TraceSamples[slot],
                                                       g_TraceSamples[slot] + TRACE_MAX_SAMPLES));
    }
    void RestoreSamples() const {
        for (const auto& [slot, values] : samples)
            std::copy(values.begin(), values.end(), g_TraceSamples[slot]);
    }
};

// Constructor and destructor are defined here because the unique_ptr member needs the complete
// Snapshot type to delete it.
CTraceSlots::CTraceSlots() = default;
CTraceSlots::~CTraceSlots() = default;

std::string AlreadyOpenMessage(int lang) {
    return LangText({"This file has open already.", "该文件已打开", "Этот документ был открыт"},
                    lang);
}

void CTraceSlots::ResetSlotView(TraceSlot& slot) {
    ResetTraceView(slot);
}

// Slot i + 1 keeps its contents, so after a run of moves the last source is still a duplicate
// until it is overwritten. The highest i used is 5, which takes from the scratch slot 6.
void CTraceSlots::MoveSlotDown(int i) {
    theApp.m_TraceSlot[i] = theApp.m_TraceSlot[i + 1];
    m_strSlotPath[i] = m_strSlotPath[i + 1];
    m_strSlotName[i] = m_strSlotName[i + 1];
    m_keptView[i] = m_keptView[i + 1];
    CopySamples(i + 1, i);
}

void CTraceSlots::KeepView(int slot, std::shared_ptr<const ShownTraceView> view) {
    if (slot < 0 || slot >= TRACE_SLOT_COUNT) return;
    m_keptView[slot] = std::move(view);
}

std::shared_ptr<const ShownTraceView> CTraceSlots::TakeView(int slot) {
    if (slot < 0 || slot >= TRACE_SLOT_COUNT) return nullptr;
    return std::exchange(m_keptView[slot], nullptr);
}

// With two entries listed a new file gets slot 3, and with five it gets slot 5. A file already
// open keeps its own slot even when the list is full.
CTraceSlots::Opening CTraceSlots::PlanOpen(const std::string& path, int listCount) const {
    Opening open;
    open.strPath = path;
    open.strName = FileNameOf(path);
    for (int s = kFirstFileSlot; s <= kLastFileSlot; ++s) {
        // The full path is compared as text, so files of the same name in different folders count
        // as different files.
        if (!m_strSlotPath[s].empty() && m_strSlotPath[s] == path) {
            open.strMessage = AlreadyOpenMessage(theApp.m_nLanguage);
            open.nOpenSlot = s;
            break;
        }
    }
    open.bFull = listCount >= kMaxOpenFiles;
    // With n files open they fill slots 1..n; the new one takes the next.
    if (open.nOpenSlot != 0)
        open.nSlot = open.nOpenSlot;
    else if (open.bFull)
        open.nSlot = kLastFileSlot;
    else
        open.nSlot = listCount + 1;
    return open;
}

void CTraceSlots::TakeSlot(const Opening& open) {
    // Everything as it was, for a read that fails.
    m_before = std::make_unique<Snapshot>();
    Snapshot& before = *m_before;
    // The copy must come before the first change below, or a failed read would restore states
    // already altered.
    std::copy(std::begin(theApp.m_TraceSlot), std::end(theApp.m_TraceSlot), before.slots.begin());
    before.paths = m_strSlotPath;
    before.names = m_strSlotName;
    before.views = m_keptView;
    before.curSlot = theApp.m_byCurSlot;
    before.comboIndex = theApp.m_byComboIndex;

    if (open.bFull) {
        for (int s = kFirstFileSlot; s <= kScratchSlot; ++s)
            theApp.m_TraceSlot[s].Params.nSlotState = 2;
        theApp.m_byComboIndex = 0;
    }
    if (open.nOpenSlot == 0 && !open.bFull) {
        // The traces shown so far, up to the first free slot, are no longer
        // the newest.
        for (int s = kFirstFileSlot; s <= kScratchSlot; ++s) {
            TraceParams& p = theApp.m_TraceSlot[s].Params;
            // The walk ends at the first free slot: states 2, 1, 0 become 2, 2, 0.
            if (p.nSlotState == 0) break;
            if (p.nSlotState == 1) p.nSlotState = 2;
        }
    }
    const int slot = open.nSlot;
    theApp.m_byCurSlot = static_cast<uint8_t>(slot);

    if (open.bFull && open.nOpenSlot == 0) {
        // Every file slot's samples change here. With A to E open and F coming, the slots hold B,
        // C, D, E, E after the moves, and the read then replaces the second E.
        for (int s = kFirstFileSlot; s <= kLastFileSlot; ++s) before.KeepSamples(s);
        for (int i = kFirstFileSlot; i < kLastFileSlot; ++i) MoveSlotDown(i);
    } else {
        before.KeepSamples(slot);
    }
    // The reset must follow the moves; done earlier, the cleared view fields of slot 5 would be
    // copied into slot 4.
    ResetSlotView(theApp.m_TraceSlot[slot]);
}

TraceListEdits CTraceSlots::FinishOpen(const Opening& open, bool read) {
    // Taking the snapshot out of m_before frees it on both paths, so a second call has nothing to
    // restore.
    const std::unique_ptr<Snapshot> before = std::move(m_before);
    if (!read) {
        // The reader has shown its message. Every slot, sample block, path
        // and the current trace go back, so that no earlier trace stays
        // behind under the new file's name.
        if (before) {
            std::copy(before->slots.begin(), before->slots.end(), std::begin(theApp.m_TraceSlot));
            before->RestoreSamples();
            m_strSlotPath = before->paths;
            m_strSlotName = before->names;
            m_keptView = before->views;
            theApp.m_byCurSlot = before->curSlot;
            theApp.m_byComboIndex = before->comboIndex;
        }
        return {};
    }

    const int slot = open.nSlot;
    theApp.m_byComboIndex = static_cast<uint8_t>(slot - 1);
    m_strSlotPath[slot] = open.strPath;
    m_strSlotName[slot] = open.strName;
    // The file was read from disk into the slot: nothing kept of the trace
    // the slot held before stays.
    m_keptView[slot].reset();
    TraceListEdits edits;
    using Kind = TraceListEdit::Kind;
    if (open.nOpenSlot == 0) {
        if (open.bFull) {
            // Deleting entry 0 first leaves four entries, so the insert at index 4 lands at the
            // end. A file that was already open changes no entry and is only selected.
            edits.push_back({Kind::Delete, 0, {}});
            edits.push_back({Kind::Insert, kMaxOpenFiles - 1, open.strName});
        } else {
            edits.push_back({Kind::Insert, slot - 1, open.strName});
        }
    }
    edits.push_back({Kind::Select, theApp.m_byComboIndex, {}});
    return edits;
}

int CTraceSlots::SelectTrace(int sel) {
    // The 0 returned here is never a file slot, and the current slot stays as it was.
    if (sel < 0 || sel >= kMaxOpenFiles) return 0;
    const int slot = sel + 1;
    theApp.m_byCurSlot = static_cast<uint8_t>(slot);
    return slot;
}

// Path and name of the slot are left to the caller.
void CTraceSlots::ClearSlot(int s) {
    std::fill(std::begin(g_TraceSamples[s]), std::end(g_TraceSamples[s]), 0.0);
    TraceSlot& slot = theApp.m_TraceSlot[s];
    slot.nPointCount = 0;
    ResetSlotView(slot);
    // Nothing of the trace deleted stays for the next one read here.
    ResetTraceFileFields(slot);
    slot.strFileName.clear();
    m_keptView[s].reset();
}

void CTraceSlots::ClearAllSlots() {
    // Starts at 0, so the instrument's trace is cleared with the files; the scratch slot is not
    // touched.
    for (int s = 0; s <= kLastFileSlot; ++s) ClearSlot(s);
}

CTraceSlots::Removal CTraceSlots::RemoveTrace(int listCount, int sel) {
    // The instrument's trace is shown, which the list does not name: it goes,
    // and every file stays open.
    if (theApp.m_byCurSlot == 0 && theApp.m_TraceSlot[0].nPointCount > 0)
        return RemoveInstrumentTrace(listCount, sel);
    Removal removal;
    const int n = listCount;
    if (n <= 0) return removal;
    removal.bRemoved = true;
    using Kind = TraceListEdit::Kind;
    removal.edits.push_back({Kind::Reset, 0, {}});

    if (n == 1) {
        removal.bLast = true;
        ClearAllSlots();
        // m_byCurSlot still names the slot that was shown, so these texts must be cleared before
        // it is set to 0 below.
        theApp.CurrentSlot().strFileName.clear();
        theApp.CurrentSlot().strTotalLength.clear();
        m_strSlotPath[1].clear();
        theApp.m_byComboIndex = 0;
        theApp.m_byCurSlot = 0;
        for (int s = kFirstFileSlot; s <= kLastFileSlot; ++s)
            theApp.m_TraceSlot[s].Params.nSlotState = 0;
        return removal;
    }

    const int d = sel >= 0 ? sel + 1 : theApp.m_byComboIndex + 1;
    // With A, B, C, D open and sel 1, slot 2 is overwritten and A, C, D remain. Running on to slot
    // 5 also overwrites the old last slot's path; otherwise PlanOpen would still take that file
    // for open.
    for (int i = std::max(d, kFirstFileSlot); i <= kLastFileSlot; ++i) MoveSlotDown(i);
    for (int k = 0; k <= n - 2; ++k)
        removal.edits.push_back({Kind::Insert, k, m_strSlotName[k + 1]});
    // Whichever file was removed, the last one remaining becomes current: entry 2, slot 3 in the
    // case of four.
    removal.edits.push_back({Kind::Select, n - 2, {}});
    theApp.m_byCurSlot = static_cast<uint8_t>(n - 1);
    theApp.m_byComboIndex = static_cast<uint8_t>(n - 2);
    // Slots past the remaining files are marked free, which is where TakeSlot's walk over the
    // shown traces stops.
    for (int s = n; s <= kLastFileSlot; ++s) theApp.m_TraceSlot[s].Params.nSlotState = 0;
    removal.nReadSlot = n - 1;
    return removal;
}

// The list's entries do not change, so the only edit is a selection.
CTraceSlots::Removal CTraceSlots::RemoveInstrumentTrace(int listCount, int sel) {
    Removal removal;
    removal.bRemoved = true;
    ClearSlot(0);
    theApp.m_TraceSlot[0].Params.nSlotState = 0;
    if (listCount <= 0) {
        removal.bLast = true;
        theApp.m_byComboIndex = 0;
        return removal;
    }
    // The file the list names is shown again, as the user left it.
    const int entry =
        sel >= 0 && sel < listCount ? sel : std::min<int>(theApp.m_byComboIndex, listCount - 1);
    // Without a valid selection the combo index is used, capped to the list: index 4 with three
    // entries gives entry 2 and slot 3.
    theApp.m_byCurSlot = static_cast<uint8_t>(entry + 1);
    theApp.m_byComboIndex = static_cast<uint8_t>(entry);
    removal.edits.push_back({TraceListEdit::Kind::Select, entry, {}});
    removal.nReadSlot = entry + 1;
    return removal;
}
