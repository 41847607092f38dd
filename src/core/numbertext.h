#pragma once
// Numbers read from text the way the INI parameter store reads them, in the C
// locale whatever the user's locale. Only ASCII characters take part, so the
// functions read UTF-8 text and code page 936 text alike.
#include <string_view>

namespace numtext {

// True when every character is a digit, '.', '-' or '+' (an empty text
// passes): the store's test of a typed number. "nan", "inf", "1e2" and "0x10"
// fail it.
bool IsNumber(std::string_view text);

// The decimal value: leading blanks skipped, an optional sign, digits, a
// decimal point with more digits, an exponent; the first character that does
// not fit ends the number and a text without digits gives 0 ("nan", "inf"
// and "0x10" give 0, "1e2" gives 100). A value beyond a double gives
// +-HUGE_VAL.
double Decimal(std::string_view text);

// The whole value: leading blanks skipped, an optional sign and digits; a
// value beyond an int saturates.
int Integer(std::string_view text);

// The decimal value cut toward zero to a whole number, saturated to an int.
int Whole(std::string_view text);

}  // namespace numtext
