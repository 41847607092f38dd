/*
 * Converts between integers and digit text by hand and splits or upper-cases strings, without
 * consulting the locale. Each method works from its arguments alone, so calls need no order.
 */
#include "core/moorfen.h"

#include <cstdint>

int Cmoorfen::HexToInt(const std::string& szSource) const {
    size_t i = 0;
    while (i < szSource.size() && szSource[i] == '0') ++i;
    uint32_t value = 0;
    // The zeros skipped above do not use up the eight digits: "000000001F" gives 31. Eight
    // hexadecimal digits fill the 32 bits exactly, so the value cannot overflow.
    for (int digits = 0; i < szSource.size() && digits < 8; ++i, ++digits) {
        char c = szSource[i];
        uint32_t d;
        if (c >= '0' && c <= '9')
            d = static_cast<uint32_t>(c - '0');
        else if (c >= 'A' && c <= 'F')
            d = static_cast<uint32_t>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            d = static_cast<uint32_t>(c - 'a' + 10);
        else
            break;
        value = value * 16 + d;
    }
    // "FFFFFFFF" comes out as -1.
    return static_cast<int>(value);
}

std::string Cmoorfen::IntToStr(const int& value, int radix, int width) const {
    if (radix < 2 || radix > 36) radix = 10;
    std::string digits;
    bool negative = false;
    uint32_t u;
    if (radix == 10 && value < 0) {
        negative = true;
        // Widened to 64 bits before negating, because the lowest int has no positive counterpart
        // in 32 bits.
        u = static_cast<uint32_t>(-(static_cast<int64_t>(value)));
    } else {
        u = static_cast<uint32_t>(value);
    }
    // Digits come out lowest first and are put in front: 26 in radix 16 gives "a", then "1a". The
    // test stands at the end so that 0 still yields one digit.
    do {
        uint32_t d = u % static_cast<uint32_t>(radix);
        digits.insert(digits.begin(), static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10));
        u /= static_cast<uint32_t>(radix);
    } while (u != 0);
    if (negative) digits.insert(digits.begin(), '-');
    // The sign is already part of the text and counts toward the width: -5 at width 4 gives
    // "00-5".
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    return digits;
}

void Cmoorfen::SplitString(std::vector<std::string>& pieces, std::string source,
                           std::string separator) const {
    // An empty separator would be found at every position without moving on, so the loop would not
    // end normally.
    if (source.empty() || separator.empty()) return;
    size_t pos = 0;
    while (true) {
        size_t hit = source.find(separator, pos);
        std::string piece = source.substr(pos, hit == std::string::npos ? std::string::npos : hit - pos);
        if (!piece.empty()) pieces.push_back(piece);
        if (hit == std::string::npos) break;
        pos = hit + separator.size();
    }
}

std::string Cmoorfen::ToUpper(const std::string& szSource) const {
    std::string out(szSource);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}
