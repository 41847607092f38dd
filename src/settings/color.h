#pragma once
// The editor of the instrument's 64 display colours: a modeless, resizable
// window with a 32-row list that shows entries 0..31 on the left and 32..63
// on the right. It reads the colours from the instrument and writes them
// back, changes one colour at a time through the colour chooser, keeps the
// user's description of each entry, undoes and redoes up to 19 changes, and
// saves the table to a colour file or opens one.
//
// The list is the table: what a write, a save and a change record are taken
// from its cells. The snapshots hold the states after each change.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "controls/listctrlex.h"
#include "controls/vokdialog.h"
#include "core/recorddata.h"
#include "core/tablerecords.h"
#include "link/failedread.h"
#include "platform/window/ctl_hooks.h"

class CColor : public CVokDialog {
public:
    enum : int {
        IDD = 166,
        IDC_COLOR_LIST = 1125,
        IDC_UNDO = 1127,
        IDC_REDO = 1128,
        IDC_TRAN = 2001,
        IDC_OPEN = 2005,
        IDC_SAVE = 2006,
        IDC_READ = 2007,
    };
    static constexpr int kEntryCount = 64;
    static constexpr int kRowCount = 32;
    static constexpr int kSnapshotCount = 21;
    // The columns of one half of the list; the right half starts at column 9.
    enum : int {
        COL_NUM = 0,
        COL_CONTENT = 1,
        COL_SWATCH = 2,
        COL_RED = 3,
        COL_GREEN = 4,
        COL_BLUE = 5,
        COL_VALUE = 6,
        RIGHT_HALF = 9,
    };

    explicit CColor(platform::CWnd* pParent = nullptr);
    ~CColor() override;

    bool OnInitDialog() override;
    // Enter and Escape neither act nor close the window.
    void OnOK() override {}
    void OnCancel() override {}

    void OnReadFromInstrument();
    void OnWriteToInstrument();
    // A click on cell (nRow, nCol) of the list.
    void OnClickColorList(int nRow, int nCol);
    void OnUndo();
    void OnRedo();
    void OnSaveFile();
    void OnOpenFile();
    // The title bar's close: the window is hidden, and cannot be shown again.
    void OnSysClose() override;
    bool IsClosed() const { return m_bClosed; }

    CListCtrlEx& List() { return m_listColor; }
    int SnapshotPos() const { return m_nSnapshotPos; }
    int SnapshotLast() const { return m_nSnapshotLast; }
    const ColorRecord& Snapshot(int nPos, int nEntry) const {
        return m_ColorSnapshots[nPos][nEntry];
    }

private:
    using Table = std::array<ColorRecord, kEntryCount>;

    // Where entry e is shown: its row, and the first column of its half.
    static int RowOf(int nEntry) { return nEntry % kRowCount; }
    static int BaseOf(int nEntry) { return nEntry < kRowCount ? 0 : RIGHT_HALF; }

    void InsertColumns();
    // The entry as the list shows it, with channels as two lower-case
    // hexadecimal digits.
    ColorRecord EntryFromList(int nEntry) const;
    // Shows the channel texts (hexadecimal) as decimal cells, the value text
    // and the swatch.
    void ShowColour(int nEntry, const std::string& strR, const std::string& strG,
                    const std::string& strB, const std::string& strValue);
    void MarkNumberCell(int nEntry, bool bMarked);
    // The Value cells of the 64 entries: what a write sends.
    std::vector<std::string> ShownValues() const;
    void RestoreSnapshot();

    Table m_ColorSnapshots[kSnapshotCount];
    // The connection each state's colours were read on (FailedReadGuard's
    // Connection): an undo to colours another instrument gave refuses them
    // as the read did.
    std::array<uint32_t, kSnapshotCount> m_SnapshotConnections{};
    CListCtrlEx m_listColor;
    CRecordData m_RecordData;
    int m_nSnapshotPos = 0;
    int m_nSnapshotLast = 0;
    bool m_bClosed = false;
    platform::ControlHook m_clickHook;
    FailedReadGuard m_failedRead;
};
