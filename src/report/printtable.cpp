/*
 * Lays out a ruled table from its definition and draws it through the page's printer. Print draws
 * the frame, rules and cell boxes; headings and cell texts are separate calls that take their
 * places from the same height and column helpers. When bEqualWidths is 1, Print must come first,
 * because it writes the column widths the others read. The definition is changed on the way:
 * printing sets widths and dBottom, and PrintHeadings sets the last width. Coordinates are used as
 * they stand, without looking at bInches.
 */
#include "report/printtable.h"

#include <algorithm>

#include "platform/core/text.h"
#include "report/page.h"

namespace report {

PrintTableDef::PrintTableDef() = default;
PrintTableDef::~PrintTableDef() = default;

int PrintTableDef::ColumnCount() const {
    return std::clamp(nColumns, 0, kMaxColumns);
}

CPrintTable::CPrintTable(PrintTableDef* pDef, CPage* pPage)
    : m_pItem(&pPage->Item()), m_pDef(pDef), m_pPage(pPage) {}

int CPrintTable::GetRowHeight(int nBody) {
    const PrintTableDef& d = *m_pDef;
    platform::CDC* dc = m_pPage->GetDC();
    const bool anisotropic = dc && dc->GetMapMode() == platform::MM_ANISOTROPIC;
    const int lpy = dc ? dc->GetDeviceCaps(platform::LOGPIXELSY) : 0;
    const double factor = nBody ? 1.5 : (d.nHeadingLines == 1 ? 1.5 : 1.0);
    const int line = anisotropic ? static_cast<int>(d.nPointSize * factor)
                                 : static_cast<int>(d.nPointSize / 72.0 * lpy * factor);
    return nBody ? line * d.nLinesPerRow : line;
}

int CPrintTable::HeadingHeight() {
    return GetRowHeight(0) * m_pDef->nHeadingLines;
}

// Widths are cut one by one, so two columns of 10.6 move the third by 20, not 21.
int CPrintTable::ColumnX(int nCol) const {
    int x = static_cast<int>(m_pDef->dLeft);
    for (int c = 0; c < nCol; ++c)
        x += static_cast<int>(m_pDef->Columns[static_cast<size_t>(c)].dWidth);
    return x;
}

// For positive positions and widths this is where ColumnX puts the next column, so neighbouring
// cells share an edge.
int CPrintTable::ColumnRight(int nCol) const {
    return static_cast<int>(ColumnX(nCol) + m_pDef->Columns[static_cast<size_t>(nCol)].dWidth);
}

void CPrintTable::Print() {
    PrintTableDef& d = *m_pDef;
    m_pPage->SaveState();
    const int columns = d.ColumnCount();
    // Whole division can leave a rest: 1000 units over 3 columns give 333 each, and 1 unit stays
    // over until PrintHeadings widens the last column to 334.
    if (d.bEqualWidths == 1 && columns > 0) {
        const int w = static_cast<int>(d.dRight - d.dLeft) / columns;
        for (int c = 0; c < columns; ++c) d.Columns[static_cast<size_t>(c)].dWidth = w;
    }
    DrawBorder();
    DrawRowLines();
    DrawColumnLines();
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < d.nRows; ++r) FillCell(r, c);
    m_pPage->RestoreState();
}

void CPrintTable::DrawBorder() {
    PrintTableDef& d = *m_pDef;
    const int top = static_cast<int>(d.dTop);
    const int bottom = top + (d.bNoHeadings == 1 ? 0 : HeadingHeight()) + GetRowHeight(1) * d.nRows;
    // Stored even when no frame is drawn. With top 100, one heading line of 62 and three rows of
    // 62, the bottom is 348.
    d.dBottom = bottom;
    if (d.bBorder && !d.bTextOnly)
        m_pPage->Box(top, static_cast<int>(d.dLeft), bottom, static_cast<int>(d.dRight),
                     d.nLineWidth, 0, 0);
}

void CPrintTable::DrawRowLines() {
    const PrintTableDef& d = *m_pDef;
    if (!d.bRowLines || d.bTextOnly) return;
    const int rowH = GetRowHeight(1);
    const int top = static_cast<int>(d.dTop);
    // The first rule position is the lower edge of the heading band or, without headings, the
    // lower edge of row 0.
    int y = d.bNoHeadings ? top + rowH : top + HeadingHeight();
    for (int r = 0; r < d.nRows; ++r) {
        // The first test also keeps the remainder from dividing by 0. With nRuleEvery 3, the third
        // and sixth positions get a rule.
        if (d.nRuleEvery <= 0 || (r + 1) % d.nRuleEvery == 0)
            m_pPage->Line(y, static_cast<int>(d.dLeft), y, static_cast<int>(d.dRight), d.nLineWidth,
                          0);
        y += rowH;
    }
}

void CPrintTable::DrawColumnLines() {
    const PrintTableDef& d = *m_pDef;
    if (!d.bColumnLines || d.bTextOnly) return;
    const int top = static_cast<int>(d.dTop);
    const int y1 = d.bNoHeadings ? top : top + HeadingHeight();
    const int y2 = y1 + GetRowHeight(1) * d.nRows;
    for (int c = 0; c + 1 < d.ColumnCount(); ++c) {
        const int x = ColumnX(c + 1);
        m_pItem->nLeft = m_pItem->nRight = x;
        m_pItem->nTop = y1;
        m_pItem->nBottom = y2;
        m_pPage->Printer().DrawLine(*m_pItem, d.nLineWidth);
    }
}

void CPrintTable::FillCell(int nRow, int nCol) {
    const PrintTableDef& d = *m_pDef;
    // The column test guards the array index below.
    if (d.nRuleEvery != 0 || nCol < 0 || nCol >= d.ColumnCount()) return;
    m_pPage->SaveState();
    PrintItem& it = m_pPage->Item();
    const int rowH = GetRowHeight(1);
    it.nLeft = ColumnX(nCol);
    it.nRight = ColumnRight(nCol);
    it.nTop = static_cast<int>(d.dTop + HeadingHeight() + rowH * nRow);
    it.nBottom = it.nTop + rowH;
    it.nFillFlags = static_cast<unsigned>(d.Columns[static_cast<size_t>(nCol)].nFillFlags);
    m_pPage->Printer().DrawBox(it, 1);
    m_pPage->RestoreState();
}

void CPrintTable::PrintHeadings() {
    PrintTableDef& d = *m_pDef;
    if (d.bNoHeadings == 1) return;
    const int columns = d.ColumnCount();
    m_pPage->SetFontSize(d.nPointSize);
    const int top = static_cast<int>(d.dTop);
    const int left = static_cast<int>(d.dLeft);
    const int right = static_cast<int>(d.dRight);
    const int headH = HeadingHeight();
    m_pPage->Box(top, left, top + headH, right, d.nLineWidth, 0, 0);
    // Without columns only the band is drawn; going on would index column -1.
    if (columns == 0) return;
    // The last column takes what the others leave.
    int others = 0;
    for (int c = 0; c + 1 < columns; ++c)
        others += static_cast<int>(d.Columns[static_cast<size_t>(c)].dWidth);
    d.Columns[static_cast<size_t>(columns - 1)].dWidth = right - left - others;

    platform::CDC* dc = m_pPage->GetDC();
    double x = left;
    for (int c = 0; c < columns; ++c) {
        const PrintTableColumn& col = d.Columns[static_cast<size_t>(c)];
        PrintItem& it = m_pPage->Item();
        it.strText = col.strHeading.empty() ? platform::Format("Col %d", c + 1) : col.strHeading;
        it.nLeft = static_cast<int>(x);
        it.nTop = top;
        it.nRight = static_cast<int>(x + col.dWidth);
        it.nBottom = top + headH;
        it.nTextFlags = 0x891;
        it.nFillFlags = static_cast<unsigned>(d.nHeadingFill);
        int oldMode = 0;
        platform::COLORREF oldColour = 0;
        // Transparent mode keeps the text background from covering the heading's fill, and fills
        // above 2 get white text. Both are put back after each heading, so later texts are not
        // affected.
        if (dc && d.nHeadingFill > 0) oldMode = dc->SetBkMode(platform::TRANSPARENT);
        if (dc && d.nHeadingFill > 2) oldColour = dc->SetTextColor(platform::RGB(255, 255, 255));
        m_pPage->Printer().PrintTextWrap(it, 2.0);
        if (dc && d.nHeadingFill > 0) dc->SetBkMode(oldMode);
        if (dc && d.nHeadingFill > 2) dc->SetTextColor(oldColour);
        m_pPage->SetLastTextRight(it.nTextRight);
        x = it.nRight;
    }
}

// Callers must have checked nCol. The inset applies to all four sides: with 2, a cell from 100 to
// 200 across and 300 to 362 down gets its text within 102 to 198 and 302 to 360. No state is
// saved, so the page's item is left with these values.
void CPrintTable::PrintCellText(const std::string& strText, int nY, int nCol, int nPointSize,
                                unsigned nFlags, int nShrink, int nRowH) {
    const PrintTableDef& d = *m_pDef;
    PrintItem& it = m_pPage->Item();
    it.nLeft = ColumnX(nCol) + nShrink;
    it.nTop = nY + nShrink;
    it.nRight = ColumnRight(nCol) - nShrink;
    it.nBottom = nY + nRowH - nShrink;
    it.strText = strText;
    const int fill = d.Columns[static_cast<size_t>(nCol)].nFillFlags;
    it.nFillFlags = static_cast<unsigned>(fill);
    it.nTextFlags = nFlags;
    it.nPointSize = nPointSize;
    platform::CDC* dc = m_pPage->GetDC();
    int oldMode = 0;
    platform::COLORREF oldColour = 0;
    if (dc && fill > 0) oldMode = dc->SetBkMode(platform::TRANSPARENT);
    if (dc && fill > 2) oldColour = dc->SetTextColor(platform::RGB(255, 255, 255));
    m_pPage->Printer().PrintTextWrap(it, 2.0);
    if (dc && fill > 0) dc->SetBkMode(oldMode);
    if (dc && fill > 2) dc->SetTextColor(oldColour);
    m_pPage->SetLastTextRight(it.nTextRight);
}

void CPrintTable::PrintCell(const std::string& strText, int nRow, int nCol, int nPointSize,
                            unsigned nFlags) {
    const PrintTableDef& d = *m_pDef;
    if (nRow >= d.nRows || nCol < 0 || nCol >= d.ColumnCount()) return;
    if (nPointSize < 1) nPointSize = d.nPointSize;
    // Row height follows the table's own size, so larger text could cross the rules.
    if (nPointSize > d.nPointSize && d.bRowLines == 1 && d.bTextOnly == 0)
        nPointSize = d.nPointSize;
    const int rowH = GetRowHeight(1);
    // With top 100, a heading of 62 and rows of 62, row 2 starts at 286.
    const int y = static_cast<int>(d.dTop + (d.bNoHeadings ? 0 : HeadingHeight()) + rowH * nRow);
    if (d.nLinesPerRow == 1) nFlags |= 0x800 | 0x200;
    PrintCellText(strText, y, nCol, nPointSize, nFlags, 2, rowH);
}

// Serves text-only tables and returns at once for others. A size above the table's is kept here,
// as there are no rules to run into.
void CPrintTable::PrintCellAlt(const std::string& strText, int nRow, int nCol, int nPointSize,
                               unsigned nFlags) {
    const PrintTableDef& d = *m_pDef;
    if (!d.bTextOnly || nCol < 0 || nCol >= d.ColumnCount()) return;
    if (nPointSize < 1) nPointSize = d.nPointSize;
    const int rowH = GetRowHeight(1);
    const int y = static_cast<int>(d.dTop + HeadingHeight() + rowH * nRow);
    PrintCellText(strText, y, nCol, nPointSize, nFlags, 1, rowH);
}

}  // namespace report
