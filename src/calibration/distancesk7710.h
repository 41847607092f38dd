#pragma once
// The distance-error editor of the SK7710 family: 240 intercepts in a grid
// of 120 rows, read from the instrument in packets when the window opens,
// edited, written back in four packets, saved to and opened from a table
// file, and two table files compared side by side in the same list.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calibration/distancepackets.h"
#include "controls/listctrlex.h"
#include "controls/vokdialog.h"
#include "core/recorddata.h"
#include "core/tablerecords.h"
#include "link/failedread.h"

class CDistanceSK7710 : public CVokDialog {
public:
    enum : int {
        IDD = 209,
        IDC_LIST = 1078,
        IDC_VERDICT = 1120,
        IDC_COMPARE = 1114,
        IDC_TRAN = 2001,
        IDC_READ = 2007,
        IDC_SAVE = 2006,
        IDC_OPEN = 2005,
    };
    enum : int {
        COL_INTERCEPT_1310 = 3,
        COL_INTERCEPT_1550 = 9,
        COLUMNS = 12,
    };

    explicit CDistanceSK7710(platform::CWnd* pParent = nullptr);
    ~CDistanceSK7710() override;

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

    using EntryTable = std::array<std::array<std::array<DistanceEntry, 20>, 22>, 3>;

    // Staging table filled row by row by "Tran" and "Save".
    EntryTable m_DistanceTable;
    CListCtrlEx m_listDistance;
    int m_nRowCount = 0;
    // True from a comparison until an Open or Read rebuilds the grid: such a
    // list is never sent nor saved.
    bool m_bCompareView = false;
    CRecordData m_RecordData;

private:
    // Set by a failed read: "Tran" refuses the cells the list held then.
    FailedReadGuard m_failedRead;
    // The coefficient of each entry (by entry index) as the last successful
    // read gave it. The grid does not show coefficients: "Tran" sends these
    // so that the instrument keeps its own, and 1.0 for an entry no read
    // filled. A failed read and Open leave them.
    std::array<std::optional<distancepackets::CoefficientBytes>, distancepackets::kEntries>
        m_readCoefficients;
    // The connection the coefficients were read on: they are the
    // instrument's own only there. "Tran" on any other connection (also
    // after an Open, which lifts the cells' own refusal) sends none of them.
    uint32_t m_coefficientsConnection = 0;
    // The grid's own 12 columns and 120 named rows, intercept cells empty.
    void BuildGrid(bool compareHeadings);
    void PrepareListForFill();
    // Codes of one half of every row, from the name cells at firstColumn.
    struct HalfCodes {
        std::string codes;
        int w = -1, l = -1, m = -1;
    };
    std::vector<HalfCodes> CodesOfRows(int firstColumn) const;
    // The codes of both entries of every row of the grid.
    std::vector<DistanceEntry> GridEntries() const;
    static int MatchRow(const std::vector<HalfCodes>& rows, const DistanceEntry& entry);
    // Places an entry by its codes: its text into column leftColumn (1310
    // nm) or leftColumn + 6 (1550 nm). The row, or -1.
    int PlaceEntry(const DistanceEntry& entry, const std::vector<HalfCodes>& left,
                   const std::vector<HalfCodes>& right, int leftColumn, const std::string& text);
    // The read behind "Read": the whole grid shown, or false with its
    // failure said and the list as it was.
    bool ReadGrid();
    // Every cell of the list, row by row.
    std::vector<std::string> AllCells() const;
    bool CheckCellsForSend();
    // Reads one table file into the list; its entries into *pTable.
    void ReadTableFile(const std::string& path, int leftColumn, EntryTable* pTable);
    bool MarkDifferences(const EntryTable& first, const EntryTable& second);
};
