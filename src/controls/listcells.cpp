// Editable-list rules: editors, drop-down values, colours, tooltips.
#include "controls/listcells.h"

#include "platform/core/text.h"

namespace controls {

// Answers questions about list cells from plain vectors: which editor a click opens, how drop-down
// values are packed into one string, and which colours or column apply. The editor choice rests on
// FindComboCell and IsEditableCell, where -1 in an entry matches any row or column. Colour entries
// are compared exactly instead, so -1 is no wildcard there.
std::string JoinComboItems(const std::vector<std::string>& items) {
    std::string joined;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) joined += '$';
        joined += items[i];
    }
    return joined;
}

std::vector<std::string> SplitComboItems(std::string_view joined) {
    std::vector<std::string> items;
    size_t start = 0;
    // The last piece sets start to one past the size, which ends the loop. "a$$b" gives "a" and
    // "b", since the middle piece has end equal to start.
    while (start <= joined.size()) {
        size_t end = joined.find('$', start);
        if (end == std::string_view::npos) end = joined.size();
        if (end > start) items.emplace_back(joined.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

const SComboCell* FindComboCell(const std::vector<SComboCell>& cells, int row, int col) {
    for (const auto& cell : cells) {
        if (EntryMatches(cell.nRow, cell.nCol, row, col)) return &cell;
    }
    return nullptr;
}

bool IsEditableCell(const std::vector<SEditableCell>& cells, int row, int col) {
    for (const auto& cell : cells) {
        if (EntryMatches(cell.nRow, cell.nCol, row, col)) return true;
    }
    return false;
}

CellEditor EditorForLeftClick(const std::vector<SComboCell>& combos,
                              const std::vector<SEditableCell>& edits, int row, int col) {
    // Combo entries are tested first, so a cell matched by both tables gets the drop-down.
    if (FindComboCell(combos, row, col)) return CellEditor::Combo;
    if (IsEditableCell(edits, row, col)) return CellEditor::Edit;
    return CellEditor::None;
}

CellEditor EditorForRightClick(const std::vector<SComboCell>& combos, int row, int col) {
    return FindComboCell(combos, row, col) ? CellEditor::Edit : CellEditor::None;
}

int ComboSelection(const std::vector<std::string>& items, std::string_view cellText) {
    const std::string wanted = platform::ToLowerAscii(cellText);
    for (size_t i = 0; i < items.size(); ++i) {
        // Empty cell text is a prefix of every value, so it selects index 0 unless the list is
        // empty.
        if (platform::ToLowerAscii(items[i]).starts_with(wanted)) return static_cast<int>(i);
    }
    return -1;
}

void SetCellColourEntry(std::vector<SColoredRowColumn>& cells, int row, int col, Colour text,
                        Colour back) {
    for (auto& cell : cells) {
        if (cell.nRow == row && cell.nCol == col) {
            cell.crText = text;
            cell.crBack = back;
            return;
        }
    }
    cells.push_back({row, col, text, back});
}

CellColours ColoursOfCell(const std::vector<SColoredRowColumn>& cells, int row, int col) {
    CellColours colours;
    for (const auto& cell : cells) {
        // No early exit: a later entry for the same cell overwrites the earlier one.
        if (cell.nRow == row && cell.nCol == col) colours = {cell.crText, cell.crBack};
    }
    return colours;
}

std::string FirstCharacters(std::string_view utf8, size_t n) {
    size_t count = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        // A byte that does not continue a sequence starts a new character.
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
            // The cut falls just before character n + 1, so no multi-byte sequence is split: "aéb"
            // with n = 2 stops at byte 3 and keeps "aé".
            if (count == n) return std::string(utf8.substr(0, i));
            ++count;
        }
    }
    return std::string(utf8);
}

int ColumnAtX(const std::vector<int>& widths, int firstLeft, int x) {
    int left = firstLeft;
    for (size_t col = 0; col < widths.size(); ++col) {
        // A shared edge belongs to the left column, which is tested first: with widths 50 and 30
        // from 0, x = 50 gives column 0 and 51 gives column 1.
        if (left <= x && x <= left + widths[col]) return static_cast<int>(col);
        left += widths[col];
    }
    return -1;
}

}  // namespace controls
