#pragma once
// The distance-error table editor of the plain instruments: the table read
// from the instrument in one block, edited in a list, written back (verified
// from the instrument's echo), saved to and opened from a table file, and two
// table files compared side by side in the same list.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calibration/distancetable.h"
#include "controls/listctrlex.h"
#include "controls/vokdialog.h"
#include "core/recorddata.h"
#include "core/tablerecords.h"
#include "link/failedread.h"

class CDistance : public CVokDialog {
public:
    enum : int {
        IDD = 165,
        IDC_LIST = 1078,
        IDC_VERDICT = 1120,
        IDC_COMPARE = 1114,
        IDC_TRAN = 2001,
        IDC_READ = 2007,
        IDC_SAVE = 2006,
        IDC_OPEN = 2005,
    };
    // Columns of the editor's list.
    enum : int {
        COL_WAVE_1310 = 0,
        COL_COEF_1310 = 3,
        COL_INTERCEPT_1310 = 4,
        COL_WAVE_1550 = 6,
        COL_COEF_1550 = 9,
        COL_INTERCEPT_1550 = 10,
        EDITOR_COLUMNS = 11,
        COMPARE_COLUMNS = 14,
    };

    explicit CDistance(platform::CWnd* pParent = nullptr);
    ~CDistance() override;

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

    void NamesToCodes(const std::string& strWaveLength, const std::string& strRange,
                      const std::string& strPulseWidth, int* pWave, int* pRange, int* pPulse,
                      DistanceEntry* pOut) const;
    void PositionInRange(const std::string& strRange, const std::string& strPulseWidth,
                         int* pPos) const;

    CListCtrlEx m_listDistance;
    // The layout the probe or the last read found; a comparison view leaves
    // it as it was.
    int m_nRowCount = 22;
    int m_bLongLayout = 0;
    distancetable::Layout m_layout = distancetable::Layout::Short22;
    // True from a comparison until an Open or Read rebuilds the editor's
    // list: such a list is never sent nor saved.
    bool m_bCompareView = false;
    // Entries by wavelength, range and pulse-width index, filled from the
    // list by "Tran" and "Save".
    std::array<std::array<std::array<DistanceEntry, 12>, 10>, 2> m_DistanceTable;
    CRecordData m_RecordData;

private:
    // The editor's 11 columns and the rows of its layout, value cells empty.
    void BuildEditorList();
    void InsertEditorColumns();
    void InsertLayoutRows(const std::vector<distancetable::RowNames>& rows, int rightWaveColumn);
    void FillDefaults();
    // Back from a comparison view, or to the rows of another layout; the
    // colour marks go first.
    void PrepareListForFill(bool layoutChanged);
    // Codes of each row's halves, as NamesToCodes gives them from the name
    // cells at firstColumn (0 and 6 in the editor, 0 and 7 in a comparison).
    struct HalfCodes {
        std::string codes;
        int w = -1, g = -1, u = -1;
    };
    std::vector<HalfCodes> CodesOfRows(int firstColumn) const;
    // The codes of both entries of every row of the layout, as its own list
    // shows them.
    std::vector<DistanceEntry> LayoutEntries() const;
    // The first row whose half codes equal the entry's codes, or -1.
    static int MatchRow(const std::vector<HalfCodes>& rows, const DistanceEntry& entry);
    // Every value cell holds a value that can be sent; else the first cell
    // that cannot is named in a message.
    bool CheckCellsForSend();
    // Row r's two entries with their wire position, also kept in
    // m_DistanceTable; false for a row that has no place in the layout.
    bool TakeRow(int r, distancetable::RowPlace* pPlace);
    std::string ColumnHeading(int col) const;
    // Every cell of the list, row by row, as the failed-read guard compares
    // them.
    std::vector<std::string> AllCells() const;
    // Every entry of a read table has a coefficient its cell can hold.
    static bool CoefficientsFit(const std::vector<uint8_t>& table);
    FailedReadGuard m_failedRead;
    // The layout of the instrument's own table, as a read on the connection
    // numbered m_instrumentConnection found it. A table goes to an
    // instrument only in that layout: one of another layout would put
    // entries at other entries' positions and move its markers.
    std::optional<distancetable::Layout> m_instrumentLayout;
    uint32_t m_instrumentConnection = 0;
    void NoteInstrumentLayout(distancetable::Layout layout);
    // The connected instrument's layout, from a read on this connection or
    // asked now; false, having said the table did not go, when it cannot be
    // asked.
    bool ConnectedLayout(distancetable::Layout* pLayout);
    // The coefficient of each row's two entries (1310 nm, 1550 nm) as the
    // last successful read gave its 4 bytes, with the text its cell showed
    // for them. The cell holds six decimals, fewer than a float may carry:
    // "Tran" sends these bytes for a cell that still shows that text, so
    // that an untouched coefficient goes back as the instrument holds it.
    // Open and a rebuilt list drop them; a failed read leaves them.
    struct ReadCoefficient {
        distancetable::CoefficientBytes bytes{};
        std::string text;
    };
    std::vector<std::array<std::optional<ReadCoefficient>, 2>> m_readCoefficients;
    // The bytes read for row r's entry of that half, while its cell shows
    // the text the read gave them; else null.
    const distancetable::CoefficientBytes* ReadBytesFor(int r, int half,
                                                        const std::string& shown) const;
    // Reads one table file into the comparison view.
    using CompareTable = std::array<std::array<std::array<DistanceEntry, 12>, 10>, 2>;
    void ReadCompareFile(const std::string& path, bool first, CompareTable* pTable);
    bool MarkDifferences(const CompareTable& first, const CompareTable& second);
};
