#pragma once
// Numbers written as text inside SOR blocks: the fibre number of the general
// parameters and the decimal fields of the older family's event records.
#include <cstdint>
#include <string_view>

// The value of an optional sign and the leading decimal digits (after leading
// blanks); 0 when there are none. Saturates at the int range.
int LeadingInt(std::string_view text);
// The value of the longest leading decimal number (sign, digits, a point and
// an exponent); 0 when there is none. Always finite.
double LeadingDecimal(std::string_view text);
// A fibre number text as the 16-bit fibre number: "12A" -> 12, "A12" -> 0.
int16_t FiberNumberOf(std::string_view text);
