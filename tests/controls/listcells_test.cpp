/*
 * Checks the rules behind an editable list on plain vectors, strings and numbers, without creating
 * a widget. Cell entries carry a row and a column, where -1 in an editor entry matches any. The
 * order of entries matters: the first match gives a drop-down its values, while the last match
 * gives a cell its colours. The other tests cover matching cell text to a value, packing a cell
 * into a tooltip id and finding the column under an x position.
 */
#include "controls/listcells.h"

#include <gtest/gtest.h>

using namespace controls;

// Empty pieces are dropped when splitting, so "a$$b$" gives two values and "$" gives none.
TEST(ListCells, DropDownValuesAreJoinedAndSplitAtDollars) {
    EXPECT_EQ(JoinComboItems({"1310nm", "1550nm", "1625nm"}), "1310nm$1550nm$1625nm");
    EXPECT_EQ(JoinComboItems({"only"}), "only");
    EXPECT_EQ(SplitComboItems("a$$b$"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(SplitComboItems("$"), std::vector<std::string>{});
    // A value holding '$' falls apart when split again.
    EXPECT_EQ(SplitComboItems(JoinComboItems({"x$y"})), (std::vector<std::string>{"x", "y"}));
}

TEST(ListCells, WhichEditorAClickOpens) {
    std::vector<SComboCell> combos{{-1, 2, "A$B"}, {3, 1, "C"}};
    std::vector<SEditableCell> edits{{-1, 1}, {-1, 2}, {5, -1}};
    EXPECT_EQ(EditorForLeftClick(combos, edits, 0, 2), CellEditor::Combo);  // both: drop-down
    EXPECT_EQ(EditorForLeftClick(combos, edits, 7, 1), CellEditor::Edit);
    EXPECT_EQ(EditorForLeftClick(combos, edits, 3, 1), CellEditor::Combo);
    EXPECT_EQ(EditorForLeftClick(combos, edits, 5, 0), CellEditor::Edit);  // any column of row 5
    EXPECT_EQ(EditorForLeftClick(combos, edits, 0, 0), CellEditor::None);
    EXPECT_EQ(EditorForRightClick(combos, 0, 2), CellEditor::Edit);
    EXPECT_EQ(EditorForRightClick(combos, 7, 1), CellEditor::None);  // only editable
    // The first matching combo entry gives the values.
    combos.push_back({0, 2, "Z"});
    // The older entry for any row still wins over the new one that names row 0 exactly.
    EXPECT_EQ(FindComboCell(combos, 0, 2)->strItems, "A$B");
}

// The cell text must be a prefix of the value, not the reverse: "1" selects "10", but "100"
// selects nothing. Empty text is a prefix of anything and so selects index 0, unless the list is
// empty.
TEST(ListCells, CellTextSelectsTheFirstValueItBegins) {
    const std::vector<std::string> items{"10", "20", "Auto", "auto2"};
    EXPECT_EQ(ComboSelection(items, "1"), 0);
    EXPECT_EQ(ComboSelection(items, "20"), 1);
    EXPECT_EQ(ComboSelection(items, "AUTO"), 2);  // letter case ignored, first wins
    EXPECT_EQ(ComboSelection(items, "auto2"), 3);
    EXPECT_EQ(ComboSelection(items, "3"), -1);  // appended by the caller
    EXPECT_EQ(ComboSelection(items, "100"), -1);
    EXPECT_EQ(ComboSelection(items, ""), 0);
    EXPECT_EQ(ComboSelection({}, "1"), -1);
}

TEST(ListCells, ColoursLastMatchingEntryWins) {
    std::vector<SColoredRowColumn> cells;
    const Colour red = MakeColour(255, 0, 0), blue = MakeColour(0, 0, 255);
    EXPECT_EQ(ColoursOfCell(cells, 0, 0).text, kCellTextColour);
    EXPECT_EQ(ColoursOfCell(cells, 0, 0).back, kCellBackColour);
    SetCellColourEntry(cells, 2, 1, red, kCellBackColour);
    SetCellColourEntry(cells, 2, 1, blue, red);  // same cell: replaced, not appended
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(ColoursOfCell(cells, 2, 1).text, blue);
    EXPECT_EQ(ColoursOfCell(cells, 2, 1).back, red);
    EXPECT_EQ(ColoursOfCell(cells, 2, 2).text, kCellTextColour);
    // Entries made by hand (not through SetCellColourEntry) may repeat a cell.
    cells.push_back({2, 1, red, blue});
    EXPECT_EQ(ColoursOfCell(cells, 2, 1).text, red);
    EXPECT_EQ(ColoursOfCell(cells, 2, 1).back, blue);
    // Red sits in the lowest byte, the reverse of the usual RRGGBB notation.
    EXPECT_EQ(MakeColour(255, 0, 0), 0x0000FFu);
}

// An id is row * 1024 + column + 1, which leaves 0 unused. Column 1023 tests the unpacking: row 0
// gives id 1024, so the 1 must come off before dividing or the row would read as 1.
TEST(ListCells, ToolTipIdsAndTexts) {
    EXPECT_EQ(ToolTipId(0, 0), 1);
    EXPECT_EQ(ToolTipId(3, 5), 3 * 1024 + 6);
    for (int row : {0, 1, 255, 4000}) {
        for (int col : {0, 1, 7, 1023}) {
            EXPECT_EQ(ToolTipRow(ToolTipId(row, col)), row);
            EXPECT_EQ(ToolTipColumn(ToolTipId(row, col)), col);
        }
    }
    const std::string hundred(100, 'x');
    EXPECT_EQ(FirstCharacters(hundred, kToolTipChars), std::string(79, 'x'));
    EXPECT_EQ(FirstCharacters("短文本", kToolTipChars), "短文本");
    // Each of these characters takes three bytes in UTF-8, so the cut must count characters, not
    // bytes.
    std::string wide;
    for (int i = 0; i < 100; ++i) wide += "表";
    EXPECT_EQ(FirstCharacters(wide, kToolTipChars).size(), 79u * 3);
}

// With offset 0 the right edges lie at 50, 80 and 100. An offset of -20 moves the first to 30, so
// x 25 is in column 0 and 31 in column 1.
TEST(ListCells, ColumnHitIncludesBothEdges) {
    const std::vector<int> widths{50, 30, 20};
    EXPECT_EQ(ColumnAtX(widths, 0, 0), 0);
    EXPECT_EQ(ColumnAtX(widths, 0, 50), 0);  // shared edge goes to the left column
    EXPECT_EQ(ColumnAtX(widths, 0, 51), 1);
    EXPECT_EQ(ColumnAtX(widths, 0, 100), 2);
    EXPECT_EQ(ColumnAtX(widths, 0, 101), -1);
    EXPECT_EQ(ColumnAtX(widths, -20, 25), 0);  // scrolled sideways
    EXPECT_EQ(ColumnAtX(widths, -20, 31), 1);
}
