#pragma once
// Whether the text of a table cell is a number of its column's kind, before
// it goes to the instrument. The readers that turn a cell into a value take
// its leading number and give 0 for none, so an empty cell, "abc" or
// "12,5km" would otherwise be sent as 0 or 12. Only ASCII takes part, in the
// C locale whatever the user's.
#include <string_view>

namespace cellcheck {

// One or more decimal digits and nothing else ("0123", "5").
bool IsWholeNumber(std::string_view text);

// A plain decimal number: an optional sign, digits with at most one decimal
// point among or after them, at least one digit, nothing else ("639.05",
// "-1", "12.", ".5"; not "", "1e3", "12,5", " 1").
bool IsDecimalNumber(std::string_view text);

}  // namespace cellcheck
