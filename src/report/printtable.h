#pragma once
// Ruled tables: a definition filled by the caller, printed by the page into
// a frame with a heading band, row and column rules, and filled cells.
#include <array>
#include <memory>
#include <string>

namespace report {

class CPage;
class CPrintTable;
struct PrintItem;

struct PrintTableColumn {
    double dWidth = 0.0;
    std::string strHeading;
    int nFillFlags = 0;
};

struct PrintTableDef {
    static constexpr int kMaxColumns = 25;

    int nRuleEvery = 0;  // 0: every row ruled and every cell framed; n: a rule every n rows only
    int bInches = 0;     // the rectangle and the widths are in inches
    int bEqualWidths = 1;
    int nHeadingFill = 0;
    int nPointSize = 10;
    int nLineWidth = 1;
    int nColumns = 2;  // at most 25 are used
    int nRows = 2;
    int bBorder = 1;
    int bColumnLines = 1;
    int bRowLines = 1;
    int bTextOnly = 0;  // no frame or rules; cell texts shrink by 1 unit only
    int bNoHeadings = 0;
    int nHeadingLines = 1;
    int nLinesPerRow = 1;  // 1 also makes cell texts single-line and centred vertically
    double dTop = 0, dLeft = 0, dRight = 0, dBottom = 0;  // dBottom is set by printing
    std::array<PrintTableColumn, kMaxColumns> Columns;
    std::unique_ptr<CPrintTable> pTable;  // made by CPage::PrintTable

    PrintTableDef();
    ~PrintTableDef();
    PrintTableDef(const PrintTableDef&) = delete;
    PrintTableDef& operator=(const PrintTableDef&) = delete;

    // nColumns kept within 0..25.
    int ColumnCount() const;
};

class CPrintTable {
public:
    CPrintTable(PrintTableDef* pDef, CPage* pPage);
    virtual ~CPrintTable() = default;

    // Frame, rules and cells (not the headings).
    virtual void Print();
    // Cell texts; rows at or beyond nRows and unknown columns print nothing.
    virtual void PrintCell(const std::string& strText, int nRow, int nCol, int nPointSize,
                           unsigned nFlags);
    virtual void PrintCellAlt(const std::string& strText, int nRow, int nCol, int nPointSize,
                              unsigned nFlags);
    virtual void PrintHeadings();
    virtual void DrawBorder();
    virtual void DrawRowLines();
    virtual void DrawColumnLines();
    // 1: the height of a body row; 0: of a heading line.
    virtual int GetRowHeight(int nBody);
    virtual void FillCell(int nRow, int nCol);

    PrintItem* m_pItem;
    PrintTableDef* m_pDef;
    CPage* m_pPage;

private:
    int HeadingHeight();
    int ColumnX(int nCol) const;
    int ColumnRight(int nCol) const;
    void PrintCellText(const std::string& strText, int nY, int nCol, int nPointSize,
                       unsigned nFlags, int nShrink, int nRowH);
};

}  // namespace report
