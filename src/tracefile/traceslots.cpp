// Trace slots of the open SOR files: open, select, delete.
#include "tracefile/traceslots.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "app/langtext.h"
#include "app/verdanex.h"
#include "platform/msgbox.h"

namespace {

// Slots 1 to 5 hold the listed files, list entry k standing for slot k + 1; slot 6 is never
// listed, and slot 0 is current when no file is left.
constexpr int kFirstFileSlot = 1;
constexpr int kLastFileSlot = 5;
constexpr int kScratchSlot = 6;
constexpr int kMaxOpenFiles = 5;

// Copies the whole block whatever the point count. memcpy allows no overlap, so the two slots must
// differ.
void CopySamples(int from, int to) {
    std::memcpy(g_TraceSamples[to], g_TraceSamples[from], sizeof g_TraceSamples[to]);
}

std::string FileNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Everything an open may change before the read, kept so that a failed read
// can put it all back.
struct OpenSnapshot {
    std::array<TraceSlot, TRACE_SLOT_COUNT> slots;
    // Only the blocks this open overwrites are kept, each with its slot number: one normally, five
    // when the files move down.
    std::vector<std::pair<int, std::vector<double>>> samples;
    std::array<std::string, TRACE_SLOT_COUNT> paths;
    std::array<std::string, TRACE_SLOT_COUNT> names;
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

}  // namespace

std::string AlreadyOpenMessage(int lang) {
    return LangText({"This file has open already.", "该文件已打开", "Этот документ был открыт"},
                    lang);
}

void CTraceSlots::ResetSlotView(TraceSlot& slot) {
    ResetTraceView(slot);
}

// Record, path, name and samples move together, since a list entry finds them all by one number.
// Slot i is overwritten, so a run of moves must go upwards from the lowest slot.
void CTraceSlots::MoveSlotDown(int i) {
    theApp.m_TraceSlot[i] = theApp.m_TraceSlot[i + 1];
    m_strSlotPath[i] = m_strSlotPath[i + 1];
    m_strSlotName[i] = m_strSlotName[i + 1];
    CopySamples(i + 1, i);
}

// The result is n + 1 whatever the states say; what the scan leaves behind is that slots before
// the first free one go from state 1 to 2. With n = 2 and states 2, 1, 0, slot 2 becomes 2 and
// slot 3 is returned. The caller keeps n below 5, so the result is a listed slot.
int CTraceSlots::ChooseFreeSlot(int n) {
    int chosen = 0;
    for (int s = kFirstFileSlot; s <= kScratchSlot; ++s) {
        TraceParams& p = theApp.m_TraceSlot[s].Params;
        if (p.nSlotState == 0) {
            chosen = s;
            break;
        }
        if (p.nSlotState == 1) p.nSlotState = 2;
    }
    // With n files open they fill slots 1..n; a state table that says
    // otherwise must not put a file outside the listed slots.
    if (chosen != n + 1) chosen = n + 1;
    return chosen;
}

void CTraceSlots::OpenSorFile(const std::string& path) {
    const std::string name = FileNameOf(path);

    int openSlot = 0;
    for (int s = kFirstFileSlot; s <= kLastFileSlot; ++s) {
        // Paths are compared as text, so another spelling of the same path counts as another file.
        // A match does not end the open: after the message the file is read again into the slot it
        // has.
        if (!m_strSlotPath[s].empty() && m_strSlotPath[s] == path) {
            const std::string text = AlreadyOpenMessage(theApp.m_nLanguage);
            if (!text.empty()) platform::MessageBox(text);
            openSlot = s;
            break;
        }
    }

    // Everything as it was, for a read that fails after the slot is chosen.
    auto before = std::make_unique<OpenSnapshot>();
    std::copy(std::begin(theApp.m_TraceSlot), std::end(theApp.m_TraceSlot), before->slots.begin());
    before->paths = m_strSlotPath;
    before->names = m_strSlotName;
    before->curSlot = theApp.m_byCurSlot;
    before->comboIndex = theApp.m_byComboIndex;

    if (!m_host.CheckSorFile(path)) {
        // The check read the file into the current slot's length only.
        theApp.CurrentSlot().nFileLength = before->slots[theApp.CurrentSlotIndex()].nFileLength;
        return;
    }

    const int n = m_host.ComboCount();
    const bool full = n >= kMaxOpenFiles;
    if (full) {
        for (int s = kFirstFileSlot; s <= kScratchSlot; ++s)
            theApp.m_TraceSlot[s].Params.nSlotState = 2;
        theApp.m_byComboIndex = 0;
    }

    int slot;
    // A file already open keeps its slot even when five are open, so nothing is moved or dropped
    // for it.
    if (openSlot != 0)
        slot = openSlot;
    else if (full)
        slot = kLastFileSlot;
    else
        slot = ChooseFreeSlot(n);
    // LoadSorIntoView is given a path but no slot number, so the slot is made current before the
    // read.
    theApp.m_byCurSlot = static_cast<uint8_t>(slot);

    const bool moveUp = full && openSlot == 0;
    if (moveUp) {
        // All five blocks are kept before the move, which overwrites slot 1 first. The files of
        // slots 2 to 5 then stand in 1 to 4, and slot 5 takes the new one.
        for (int s = kFirstFileSlot; s <= kLastFileSlot; ++s) before->KeepSamples(s);
        for (int i = kFirstFileSlot; i < kLastFileSlot; ++i) MoveSlotDown(i);
    } else {
        before->KeepSamples(slot);
    }
    ResetSlotView(theApp.m_TraceSlot[slot]);

    m_host.SaveViewForRollback();
    if (!m_host.LoadSorIntoView(path)) {
        // The reader has shown its message. Put back every slot, sample
        // block, path, the current trace and the view, so that no earlier
        // trace stays behind under the new file's name.
        std::copy(before->slots.begin(), before->slots.end(), std::begin(theApp.m_TraceSlot));
        before->RestoreSamples();
        m_strSlotPath = before->paths;
        m_strSlotName = before->names;
        theApp.m_byCurSlot = before->curSlot;
        theApp.m_byComboIndex = before->comboIndex;
        // The list has not been touched at this point, so it needs no rollback; its changes come
        // only after a successful read.
        m_host.RestoreViewAfterFailedRead();
        m_host.DrawScreenWave();
        m_host.DrawReportWave(1, 0);
        return;
    }

    theApp.m_byComboIndex = static_cast<uint8_t>(slot - 1);
    if (openSlot == 0) {
        if (full) {
            // The files moved down one slot, so the first entry goes and the new name becomes
            // entry 4, matching slot 5.
            m_host.ComboDelete(0);
            m_host.ComboInsert(kMaxOpenFiles - 1, name);
        } else {
            m_host.ComboInsert(slot - 1, name);
        }
    }
    m_host.ComboSelect(theApp.m_byComboIndex);
    m_strSlotPath[slot] = path;
    m_strSlotName[slot] = name;
}

// Loads the chosen file again by its path. If that fails the trace is removed; DeleteCurrentTrace
// finds it through the list's selection.
void CTraceSlots::OnSelectTrace() {
    const int sel = m_host.ComboSelected();
    if (sel < 0 || sel >= kMaxOpenFiles) return;
    const int slot = sel + 1;
    theApp.m_byCurSlot = static_cast<uint8_t>(slot);
    if (!m_host.LoadSorIntoView(m_strSlotPath[slot])) DeleteCurrentTrace();
    m_host.DrawScreenWave();
    m_host.DrawReportWave(1, 0);
}

void CTraceSlots::ClearAllSlots() {
    // Slot 0 is included because it becomes the current slot once the last file is gone.
    for (int s = 0; s <= kLastFileSlot; ++s) {
        std::fill(std::begin(g_TraceSamples[s]), std::end(g_TraceSamples[s]), 0.0);
        TraceSlot& slot = theApp.m_TraceSlot[s];
        slot.nPointCount = 0;
        ResetSlotView(slot);
        slot.bDistanceOffsetOn = 0;
        slot.fDistanceOffset = 0.0f;
        slot.bLossOffsetOn = 0;
        slot.fLossOffset = 0.0f;
        slot.strFileName.clear();
        slot.Events.fill(TraceEvent{});
        slot.OrigEvents.fill(TraceEvent{});
        slot.ShownEvents.fill(TraceEvent{});
    }
}

void CTraceSlots::DeleteCurrentTrace() {
    const int n = m_host.ComboCount();
    if (n <= 0) return;

    if (n == 1) {
        m_host.ComboReset();
        ClearAllSlots();
        m_host.ClearTraceTexts();
        theApp.CurrentSlot().strFileName.clear();
        theApp.CurrentSlot().strTotalLength.clear();
        m_host.ClearEventList();
        m_host.ResetPlotRanges();
        m_host.HideLegends();
        // With its path emptied, the file no longer matches in OpenSorFile and opens again without
        // the message.
        m_strSlotPath[1].clear();
        m_host.ClearShownTrace();
        theApp.m_byComboIndex = 0;
        theApp.m_byCurSlot = 0;
        for (int s = kFirstFileSlot; s <= kLastFileSlot; ++s)
            theApp.m_TraceSlot[s].Params.nSlotState = 0;
        m_host.DrawScreenWave();
        m_host.DrawReportWave(1, 0);
        return;
    }

    // Read before ComboReset empties the list; without a selection the remembered index is used.
    const int sel = m_host.ComboSelected();
    const int d = sel >= 0 ? sel + 1 : theApp.m_byComboIndex + 1;
    m_host.ComboReset();
    m_host.ClearTraceTexts();
    m_host.ClearEventList();
    m_host.ResetPlotRanges();
    // Deleting slot 2 of 3 moves slot 3 to 2, 4 to 3, 5 to 4 and the scratch slot to 5. The list
    // is then rebuilt from the names of slots 1 and 2, and slot 2, the last file left, becomes
    // current.
    for (int i = std::max(d, kFirstFileSlot); i <= kLastFileSlot; ++i) MoveSlotDown(i);
    for (int k = 0; k <= n - 2; ++k) m_host.ComboInsert(k, m_strSlotName[k + 1]);
    theApp.m_byCurSlot = static_cast<uint8_t>(n - 1);
    m_host.LoadSorIntoView(m_strSlotPath[n - 1]);
    theApp.m_byComboIndex = static_cast<uint8_t>(n - 2);
    m_host.ComboSelect(n - 2);
    // Slots n to 5 are marked free; slot n is the one ChooseFreeSlot gives the next file.
    for (int s = n; s <= kLastFileSlot; ++s) theApp.m_TraceSlot[s].Params.nSlotState = 0;
    m_host.DrawScreenWave();
    m_host.DrawReportWave(1, 0);
}
