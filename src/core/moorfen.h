#pragma once
// Small text and number conversions: hexadecimal reply fields to integers,
// integers to fixed-width zero-padded text (request fields, INI section
// indexes), splitting paths, upper-casing hexadecimal text. No state.
#include <string>
#include <vector>

class Cmoorfen {
public:
    virtual ~Cmoorfen() = default;

    // Value of the hexadecimal digits at the start of szSource: leading '0's
    // skipped, at most eight digits read, stopped at the first non-digit, the
    // 32-bit pattern taken as signed. No sign, blank or prefix is recognised.
    int HexToInt(const std::string& szSource) const;
    int HexTextToInt(const std::string& szSource) const { return HexToInt(szSource); }

    // value in radix (2..36, lower-case digits) zero-padded in front to width.
    // Radix 10 writes a '-' for negative values (the zeros go before it); other
    // radixes write the unsigned 32-bit pattern. A longer text is not cut.
    std::string IntToStr(const int& value, int radix, int width) const;
    std::string IntToStrA(const int& value, int radix, int width) const {
        return IntToStr(value, radix, width);
    }

    // Appends every non-empty piece of source between separators to pieces.
    void SplitString(std::vector<std::string>& pieces, std::string source,
                     std::string separator) const;

    // Letters a-z to A-Z; everything else unchanged.
    std::string ToUpper(const std::string& szSource) const;
};
