// Numbers written as text in SOR blocks, read the way the C library's atoi
// and atof read them, but never overflowing and never yielding inf or NaN.
#include "tracefile/sorparse.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Returns the text's full length when it is all blanks, so callers must check the bound before
// reading at the result.
size_t SkipBlanks(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r' ||
                            s[i] == '\v' || s[i] == '\f'))
        ++i;
    return i;
}

}  // namespace

int LeadingInt(std::string_view text) {
    size_t i = SkipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping at 2147483648, one above INT_MAX, keeps the next multiplication within long long
        // and still lets a negative number reach INT_MIN. So "99999999999" gives 2147483647 and
        // "-99999999999" gives -2147483648.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

double LeadingDecimal(std::string_view text) {
    size_t i = SkipBlanks(text);
    const size_t begin = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // Counts digits on both sides of the point, so ".5" and "5." are numbers while "-" and "."
    // give 0.
    size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0.0;
    // An exponent counts only when digits follow it.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) ++j;
            // Moves past the exponent only once it is known to be complete: "2e+" stays 2,
            // "1.5e3dB" gives 1500.
            i = j;
        }
    }
    std::string number(text.substr(begin, i - begin));
    // from_chars accepts a leading minus but not a plus.
    if (!number.empty() && number[0] == '+') number.erase(0, 1);
    double value = 0.0;
    const auto res = std::from_chars(number.data(), number.data() + number.size(), value);
    // A number out of double's range, such as "1e999", becomes 0 rather than the nearest limit.
    if (res.ec != std::errc() || !std::isfinite(value)) return 0.0;
    return value;
}

// Keeps the low 16 bits of the clamped integer and reads them as signed, so it wraps instead of
// saturating: "40000" gives -25536 and "65535" gives -1.
int16_t FiberNumberOf(std::string_view text) {
    return static_cast<int16_t>(static_cast<uint16_t>(LeadingInt(text) & 0xFFFF));
}
