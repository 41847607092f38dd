#pragma once
// The numeric edit's rules, free of any window: which typed character goes
// into the box, and when a box that loses the focus holds an unfinished
// number (its parent may want to hear of that).
#include <string_view>

namespace controls {

// Digits after the point that a numeric edit accepts unless told otherwise.
constexpr int kDefaultDecimalPlaces = 2;

// The three acceptance rules. text is the box's text as it would stand with
// the selection already taken out; caret is where the character would go.
bool IsValidDigit(std::string_view text, int caret, char ch, int decimals);
bool IsValidMinus(std::string_view text, int caret, char ch);
bool IsValidPoint(std::string_view text, int caret, char ch, int decimals);

// Whether typing ch into a box holding text, with the characters
// [selStart, selEnd) selected (selStart == selEnd: just a cursor), goes in.
// The selection is what the character replaces, so it is judged as removed.
// Backspace always goes in; every other character must pass one of the rules.
bool AcceptsChar(std::string_view text, int selStart, int selEnd, char ch, int decimals);

// Whether a box left with this text holds a number that looks unfinished: a
// point that is the first character, or fewer than two characters after the
// point. Empty text, a lone "-" and text without a point never do. The two is
// fixed, whatever the box's decimal places.
bool NeedsFocusNotice(std::string_view text);

}  // namespace controls
