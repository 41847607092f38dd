#pragma once
// What the two frequency-response table editors share: a resizable tool
// window with the table's 45 columns in an editable list, whose first read
// from the instrument runs while the window is created, and the exchange of
// the whole table with the instrument ("Tran" writes every row and reads the
// table back, "Read" reads it). CRespond (standard layout) and CRespondNew
// (new layout) differ only in their dialog, their rows and their table.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "calibration/respondtable.h"
#include "controls/listctrlex.h"
#include "controls/vokdialog.h"
#include "core/recorddata.h"
#include "link/failedread.h"

namespace respondeditor {
enum : int {
    IDC_LIST = 1078,
    IDC_COMPARE_REPORT = 1120,
    IDC_COMPARE = 1114,
    IDC_TRAN = 2001,
    IDC_READ = 2007,
    IDC_SAVE = 2006,
    IDC_OPEN = 2005,
};
// The window of either layout: its dialog id and the title the template gives.
platform::DialogTemplate EditorTemplate(int dialogId, const std::string& title);
// The chooser of a table file ("*.ini", starting in the current folder): an
// open chooser accepts existing files only, a save chooser asks before
// overwriting. The chosen path, or empty when it was not ended with OK.
std::string ChooseTableFile(bool open, platform::CWnd* parent);
}  // namespace respondeditor

class CRespondEditor : public CVokDialog {
public:
    CRespondEditor(platform::DialogTemplate tmpl, respond::Layout layout, platform::CWnd* pParent);
    ~CRespondEditor() override;

    // Builds the list and performs the first read.
    bool OnInitDialog() override;
    // Enter and Escape leave the window open.
    void OnOK() override {}
    void OnCancel() override {}
    // The close box hides the window.
    void OnSysClose() override;

    // "Tran": every row to the instrument, a pause, then the table read back.
    void OnTransfer();
    // "Read": every row from the instrument; a row whose read fails keeps its
    // cells.
    void OnRead();
    // "Open" and "Save": the list from or into a table file of the user's
    // choice, one section per row.
    // Open refuses a file that does not hold this editor's table, naming it;
    // the rows stay as they were and nothing is sent. Both convert juncture
    // distances with the index the rows were shown with.
    void OnOpen();
    void OnSave();
    // "Compare": two table files, the first above the second, every stored
    // text of the second that differs marked and reported in the edit below.
    void OnCompare();

    // The index of the first option equal to text, or the list's size, as one
    // hexadecimal digit.
    std::string OptionTextToIndex(const std::vector<std::string>& options,
                                  const std::string& text) const;

    respond::Layout Layout() const { return m_layout; }
    int RowCount() const { return respond::RowCount(m_layout); }

    // Non-zero while "Tran" reads the table back: the read then shows no
    // success message.
    int m_bQuietRead = 0;
    // True while the list shows a comparison (or what a cancelled one left):
    // "Tran" and "Save" then refuse, and "Open" or "Read" rebuild the rows.
    bool m_bCompareView = false;
    // The refractive index of the instrument that the editor's last read
    // from it showed rows with; none before the first row read. Open shows
    // a file's rows with it, and Save takes it for a row never shown.
    std::optional<respond::RefractiveIndex> m_shownIndex;
    // The juncture cells of a row as Open showed them from a table file
    // before any read from the instrument (converted with [TEST]'s index),
    // and the sample counts the file holds for them: "Tran" sends those
    // counts (and Save writes them) for every such cell that still shows
    // the same text, so the instrument gets the positions the file holds
    // whatever index it uses.
    struct FilePositions {
        std::array<std::string, respond::kJunctureCount> shown;
        std::array<std::string, respond::kJunctureCount> samples;
    };
    std::vector<std::optional<FilePositions>> m_filePositions;
    // The refractive index each row's junctures were last shown with, by a
    // read from the instrument or by Open; none for a row never shown.
    // "Tran" and "Save" turn the row's metres back into samples with it, so
    // a row nobody touched goes back, or into a file, with the sample
    // counts it was shown from, whatever index the instrument holds by
    // then.
    std::vector<std::optional<double>> m_rowIndexes;
    CListCtrlEx m_List;
    // Set by a failed read: "Tran" refuses the cells the list held then.
    FailedReadGuard m_failedRead;
    // The nine option lists and their sizes, filled when the window opens.
    std::vector<std::string> m_Options[respond::kOptionListCount];
    int m_nOptionCount[respond::kOptionListCount] = {};
    CRecordData m_RecordData;

protected:
    // The table cell [k][l][m] of the layout.
    virtual RespondRecord& TableCell(int k, int l, int m) = 0;

private:
    // What an operation keeps across its rows.
    struct RowLoop {
        int k = 0, l = 0, m = 0;
        double dSamplingRate = 0.0;
        double n = 0.0;
        respond::RefractiveIndex index;
    };
    enum class ReadMode { StopAtFailure, SkipFailure };

    void BuildList();
    // Appends the layout's labelled rows with empty value cells.
    void InsertLabelledRows();
    // Before an Open or a Read fills the list: no colours, and the editor's
    // own rows again after a comparison.
    void PrepareListForFill();
    // Shows the refusal and returns true while the list is a comparison.
    bool RefuseComparisonView() const;
    // The refractive index of Open, and of Save's rows never shown: the one
    // the rows were shown with after a read from the instrument, else
    // [TEST]'s judged by the instrument.
    void BeginFileRows(RowLoop& loop);
    // Whether file holds this editor's table: a section for every row with
    // every key, and the codes of the row's wavelength, range and pulse
    // width (either letter case).
    bool HoldsTable(const std::string& file) const;
    // Reads file's sections of every row into records and shows them stored
    // in the rows from firstRow on.
    std::vector<RespondRecord> ShowFileRows(const std::string& file, int firstRow);
    // The cells of row r as the list holds them.
    respond::RowCells RowCellsOf(int r) const;
    // The row's labels to indexes, rate and codes (in fields 0-2 of the
    // record returned), and n for the row.
    RespondRecord CodesOfRow(RowLoop& loop, const respond::RowCells& cells) const;
    // The same, and the row's table cell with the codes in fields 0-2.
    RespondRecord& StageRow(RowLoop& loop, const respond::RowCells& cells);
    // Keeps, or forgets, the file's sample counts of row r's junctures.
    void KeepFilePositions(int r, const respond::RowCells& shown, const RespondRecord& file);
    // The juncture fields of rec taken from the file's counts where row r
    // still shows what Open showed.
    void UseFilePositions(int r, const respond::RowCells& cells, RespondRecord* rec) const;
    // Every row taken for the instrument with the index it was shown with,
    // or loop's for a row never shown (into outgoing, when given); false,
    // with the first cell that cannot go named, when one cannot.
    bool TakeRowsForSend(RowLoop loop, std::vector<RespondRecord>* outgoing) const;
    // Handshake (when asked), sampling parameters and the refractive index;
    // false when the handshake or the sampling query fails.
    bool BeginExchange(bool bHandshake, RowLoop& loop);
    // Reads every row into the list; the number of rows whose read failed
    // (with StopAtFailure, the rows from the failed one on count as failed).
    int ReadRows(RowLoop& loop, ReadMode mode);
    // Every cell of the list, row by row.
    std::vector<std::string> AllCells() const;
    void FirstRead();

    respond::Layout m_layout;
};
