#pragma once
// Rules of the editable list, free of any window: which cells open which
// in-place editor, the drop-down values of a cell and the one to select,
// per-cell colours, and the tooltip of a cell.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace controls {

// A colour as 0x00BBGGRR, the layout the program's colour values use.
using Colour = std::uint32_t;
constexpr Colour MakeColour(int r, int g, int b) {
    return static_cast<Colour>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr Colour kCellTextColour = MakeColour(0, 0, 0);
constexpr Colour kCellBackColour = MakeColour(255, 255, 255);

}  // namespace controls

// A cell edited in the one-line text box; -1 in a field means every row or
// every column.
struct SEditableCell {
    int nRow;
    int nCol;
};
// Colours of one cell.
struct SColoredRowColumn {
    int nRow;
    int nCol;
    controls::Colour crText;
    controls::Colour crBack;
};
// A cell edited with a drop-down list; strItems holds the values joined by '$'.
struct SComboCell {
    int nRow;
    int nCol;
    std::string strItems;
};

namespace controls {

// An entry's row and column (-1 = any) against a cell.
constexpr bool EntryMatches(int entryRow, int entryCol, int row, int col) {
    return (entryRow == row || entryRow == -1) && (entryCol == col || entryCol == -1);
}

// The drop-down values joined with '$' between them, and split again at every
// '$' with the empty pieces dropped.
std::string JoinComboItems(const std::vector<std::string>& items);
std::vector<std::string> SplitComboItems(std::string_view joined);

// The first combo entry that matches the cell, or null.
const SComboCell* FindComboCell(const std::vector<SComboCell>& cells, int row, int col);
bool IsEditableCell(const std::vector<SEditableCell>& cells, int row, int col);

// Which editor a click opens on a cell.
enum class CellEditor { None, Edit, Combo };
// A left click opens the drop-down where a combo entry matches, else the text
// box where an editable entry matches. A right click opens the text box on a
// combo cell (so a value outside the list can be typed) and nothing else.
CellEditor EditorForLeftClick(const std::vector<SComboCell>& combos,
                              const std::vector<SEditableCell>& edits, int row, int col);
CellEditor EditorForRightClick(const std::vector<SComboCell>& combos, int row, int col);

// The index of the first value that begins with the cell's text (letter case
// ignored), or -1 when none does: the caller then appends the text as a value
// of its own and selects that.
int ComboSelection(const std::vector<std::string>& items, std::string_view cellText);

// Replaces the colours of the entry with exactly that row and column, or
// appends one.
void SetCellColourEntry(std::vector<SColoredRowColumn>& cells, int row, int col, Colour text,
                        Colour back);
// Text and background colour of a cell: black on white unless entries name the
// cell, the last of them winning.
struct CellColours {
    Colour text = kCellTextColour;
    Colour back = kCellBackColour;
};
CellColours ColoursOfCell(const std::vector<SColoredRowColumn>& cells, int row, int col);

// Tooltip ids: row x 1024 + column + 1, the column in the low 10 bits; 0 is
// no cell.
constexpr int ToolTipId(int row, int col) {
    return row * 1024 + (col & 0x3FF) + 1;
}
constexpr int ToolTipRow(int id) {
    return (id - 1) >> 10;
}
constexpr int ToolTipColumn(int id) {
    return (id - 1) & 0x3FF;
}

// The first n characters (code points) of a UTF-8 text.
std::string FirstCharacters(std::string_view utf8, size_t n);
// A tooltip shows at most 79 characters of its cell; a text editor opens with
// at most 254.
constexpr size_t kToolTipChars = 79;
constexpr size_t kEditorChars = 254;

// The column whose span [left, left + width] (both edges included) holds x,
// columns laid side by side from firstLeft; -1 when none.
int ColumnAtX(const std::vector<int>& widths, int firstLeft, int x);

}  // namespace controls
