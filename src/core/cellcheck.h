#pragma once
// The checks a table editor runs before it sends a table or takes a table
// file: each value cell must hold a number of its column's kind (an empty
// cell never does), and a file must hold the editor's own table. A refused
// cell is named by its row and column in the message every refused request
// field uses; a refused file by its path.
#include <span>
#include <string>
#include <string_view>

namespace cellcheck {

// What a value column holds.
enum class NumberKind {
    Whole,  // decimal digits only ("012")
    Hex,    // hexadecimal digits only, either case ("0ff")
    Real,   // an optional sign, digits with at most one decimal point ("-12.5")
};

// True when text is a number of that kind: not empty, nothing but the
// kind's characters (no blanks, no unit, no decimal comma).
bool IsNumberOf(NumberKind kind, std::string_view text);

// The name of a cell in a refusal: "row 3 (005), Noise Limit". rowLabel
// (what the row's first cells show) is left out when empty.
std::string CellName(int rowNumber, std::string_view rowLabel, std::string_view column);

// Whether a section of an INI file holds every key of keys (case aside, as
// the profile functions match them). A missing file, a folder or a file
// that is no INI file holds none.
bool SectionHoldsKeys(const std::string& file, std::string_view section,
                      std::span<const char* const> keys);

// "The file is not a table of this editor: " and path, in the current
// language: the editor's Open refuses the file and keeps its rows.
void ReportNotATable(const std::string& path);

}  // namespace cellcheck
