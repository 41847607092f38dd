/*
 * Turns text into numbers with fixed, locale-independent rules and without reporting errors.
 * Decimal gathers the part that fits into a clean string and lets from_chars convert it; Whole
 * cuts and saturates that result, while Integer accumulates digits itself and so ignores a
 * fraction or exponent. IsNumber only tests characters, so a text it passes need not be a
 * well-formed number.
 */
#include "core/numbertext.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace numtext {
namespace {

bool IsBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// from_chars reports a value too small for a double as out of range too:
// number (sign, digits, maybe '.' and digits, maybe "e" and a signed
// exponent) is too large when its first significant digit stands at a
// positive power of ten.
bool BeyondDouble(const std::string& number) {
    const size_t e = number.find('e');
    const std::string mantissa = number.substr(0, e);
    long long power = 0;
    if (e != std::string::npos) {
        size_t j = e + 1;
        const bool negative = j < number.size() && number[j] == '-';
        if (j < number.size() && (number[j] == '-' || number[j] == '+')) ++j;
        // The cap keeps a very long exponent from overflowing; 2^40 times ten plus a digit still
        // fits in a long long.
        for (; j < number.size(); ++j) power = std::min(power * 10 + (number[j] - '0'), 1LL << 40);
        if (negative) power = -power;
    }
    const size_t point = mantissa.find('.');
    const std::string whole = mantissa.substr(0, point);
    const size_t first = whole.find_first_not_of("-0");
    // Counts the digits from the first significant one to the point: "12e400" gives 400 + 2, which
    // is above 0 and so too large.
    if (first != std::string::npos) return power + static_cast<long long>(whole.size() - first) > 0;
    if (point == std::string::npos) return false;
    const size_t zeros = mantissa.find_first_not_of('0', point + 1);
    if (zeros == std::string::npos) return false;
    // Zeros after the point lower the power: "0.001e400" gives 400 - 2, too large, while
    // "0.001e-400" gives -402, too small.
    return power - static_cast<long long>(zeros - point - 1) > 0;
}

}  // namespace

double Decimal(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    std::string number;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        // Only a minus is copied, since from_chars does not accept a leading plus.
        if (s[i] == '-') number += '-';
        ++i;
    }
    size_t mantissaDigits = 0;
    std::string mantissa;
    while (i < s.size() && IsDigit(s[i])) mantissa += s[i++], ++mantissaDigits;
    if (i < s.size() && s[i] == '.') {
        std::string fraction;
        ++i;
        while (i < s.size() && IsDigit(s[i])) fraction += s[i++], ++mantissaDigits;
        if (!fraction.empty()) mantissa += "." + fraction;
    }
    if (mantissaDigits == 0) return 0.0;
    if (mantissa.front() == '.') mantissa = "0" + mantissa;
    number += mantissa;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent += s[j++];
        // The exponent counts only when a digit follows, so "3e+" is read as 3.
        if (j < s.size() && IsDigit(s[j])) {
            while (j < s.size() && IsDigit(s[j])) exponent += s[j++];
            number += exponent;
        }
    }
    double value = 0.0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    // from_chars leaves value untouched here, so the result is chosen by hand: "1e400" gives
    // HUGE_VAL, "-1e400" its negative and "1e-400" zero.
    if (ec == std::errc::result_out_of_range) {
        const double size = BeyondDouble(number) ? HUGE_VAL : 0.0;
        return number.front() == '-' ? -size : size;
    }
    return ec == std::errc() ? value : 0.0;
}

bool IsNumber(std::string_view text) {
    for (char c : text)
        if (!IsDigit(c) && c != '.' && c != '-' && c != '+') return false;
    return true;
}

int Integer(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    long long value = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i) {
        value = value * 10 + (s[i] - '0');
        // Held at 2147483648, one above INT_MAX, so that the lowest int can still be reached by
        // negating; clamping at each digit also keeps the sum from overflowing.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) return static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

int Whole(std::string_view s) {
    double v = std::trunc(Decimal(s));
    // The bounds are tested before the cast, because converting a double outside the int range is
    // undefined; the infinities Decimal may return end here too.
    if (!(v >= INT_MIN)) return INT_MIN;
    if (v > INT_MAX) return INT_MAX;
    return static_cast<int>(v);
}

}  // namespace numtext
