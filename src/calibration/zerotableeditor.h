#pragma once
// What both zero-drift editors do with the table: a resizable window whose
// list (control 1082) holds the table two entries per row; Read and Tran
// exchange it with the instrument, Save and Open move it to and from a table
// file, Compare shows two table files one block above the other with every
// difference marked and reported; two limit edits set the noise-line band of
// every row and two radios choose the size. The list editor and the graph
// editor differ in their dialog, in whether the list shows colours, and in
// what they do with the table once an operation has it (the hooks below).
#include <span>
#include <string>
#include <vector>

#include "calibration/zerotable.h"
#include "controls/listctrlex.h"
#include "controls/vokdialog.h"
#include "core/recorddata.h"
#include "link/failedread.h"

class CZeroTableEditor : public CVokDialog {
public:
    enum : int {
        IDC_LIST = 1082,
        IDC_REPORT = 1120,
        IDC_COUNT = 1185,
        IDC_LIMIT_UP = 1146,
        IDC_LIMIT_DOWN = 1147,
        IDC_LIMIT_UP_LABEL = 1200,
        IDC_LIMIT_DOWN_LABEL = 1201,
        IDC_SIZE_GROUP = 1218,
        IDC_RADIO_64 = 1004,
        IDC_RADIO_256 = 1016,
    };
    // The ids of the five operation buttons of a dialog.
    struct Buttons {
        int compare, tran, read, save, open;
    };
    // What the editor does beyond the table operations.
    struct Traits {
        Buttons buttons;
        // Noise lines outside their limits are coloured in the list (the
        // count is shown either way).
        bool colourNoiseLines;
    };

    CZeroTableEditor(platform::DialogTemplate tmpl, Traits traits, platform::CWnd* pParent);
    ~CZeroTableEditor() override;

    bool OnInitDialog() override;
    // Enter and Escape leave the window open.
    void OnOK() override {}
    void OnCancel() override {}
    // The close box hides the window; the object lives on.
    void OnSysClose() override;

    void OnRead();
    void OnTransfer();
    void OnSave();
    void OnOpen();
    void OnCompare();
    void OnRadio64();
    void OnRadio256();
    void OnKillFocusNoiseLimitUp();
    void OnKillFocusNoiseLimitDown();

    // Selects the size radio of nRows and rebuilds the list: nRows rows of
    // index and code texts with the default limits, value cells empty.
    void FillRows(int nRows);

    CListCtrlEx m_listZero;
    CRecordData m_RecordData;
    // True from a Compare until an Open or a Read rebuilds the editor's own
    // rows: such a list is never sent nor saved.
    bool m_bCompareView = false;

protected:
    // The operations a graph follows.
    enum class Operation { Read, Tran, Save, Open, Compare };
    // An operation starts (Tran and Save only once they are not refused).
    virtual void OnOperationStart(Operation) {}
    // Read has filled the list from the instrument's table.
    virtual void OnTableRead(const zerotable::Table&) {}
    // Open has rebuilt the rows (before it fills them), and has filled them
    // with the file's entries.
    virtual void OnFileRowsBuilt() {}
    virtual void OnFileOpened(std::span<const ZeroRespondRecord>) {}
    // Compare has filled the first block, and the second.
    virtual void OnFirstFileShown(std::span<const ZeroRespondRecord>) {}
    virtual void OnSecondFileShown(std::span<const ZeroRespondRecord>) {}
    // The dialog's resize table.
    virtual void SetUpLayout() = 0;
    // True (the user told) when Read and Tran must send nothing to the
    // connected instrument: it is not one the editor was opened for.
    virtual bool RefusesConnectedInstrument() { return false; }

private:
    void InsertColumns();
    // Rows from..from+count-1 of a table of `rows` rows, appended with their
    // labels.
    void AppendLabelRows(int first, int count, int rows);
    // The five value cells of one half of row r.
    void ShowEntry(int r, int half, const ZeroRespondRecord& entry, bool withLimits);
    ZeroRespondRecord TakeEntry(int r, int half, bool withLimits) const;
    // The entries of rows 0..rows-1 as Tran sends them, numbered in
    // numFormat.
    zerotable::Table TakeTable(int rows, const char* numFormat) const;
    // Tests every noise line of rows 0..rows-1 against its limits, colours
    // (when the editor does) and shows the count.
    void MarkNoiseLines(int rows);
    // Every value cell of rows 0..rows-1 holds a number of its column's
    // kind; otherwise the first that does not is named and false returned.
    bool CheckValueCells(int rows) const;
    // Refused while the list is a comparison (message shown).
    bool RefuseComparisonView() const;
    // The size the instrument reports, for the radio of ownRows.
    void ChooseSize(int ownRows);
    // The limit edit's text into its column of every row, once both limits
    // pass.
    void ApplyLimit(int editId, int column);

    // Every cell of the list, row by row, as the failed-read guard
    // compares them.
    std::vector<std::string> AllCells() const;

    Traits m_traits;
    bool m_bEditableCellsAdded = false;
    FailedReadGuard m_failedRead;
};
