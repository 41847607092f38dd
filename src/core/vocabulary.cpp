/*
 * Looks up received codes, range names and range lengths in the constant tables through three
 * shared templates, which report a miss as -1 or an empty name.
 */
#include "core/vocabulary.h"

namespace {

template <typename Table>
int FindCode(const Table& codes, std::string_view code) {
    for (int i = 0; i < static_cast<int>(codes.size()); ++i)
        if (codes[i] == code) return i;
    return -1;
}

template <typename Table>
std::string_view NameAt(const Table& names, int blockLength, int position, int unit) {
    // Checking position against one block matters: short position 16 in unit 0 would otherwise
    // read the next block's "6 kft".
    if (position < 0 || position >= blockLength || unit < 0 || unit >= DISTANCE_UNIT_COUNT)
        return {};
    // Long position 5 in unit 1 reads entry 5 + 1 x 22 = 27, "3 kft".
    return names[position + unit * blockLength];
}

template <typename Table>
int FindHalfLength(const Table& halves, int metres) {
    // Integer division drops an odd metre: 2001 gives 1000, short position 0, just as 2000 does.
    const int half = metres / 2;
    for (int i = 0; i < static_cast<int>(halves.size()); ++i)
        if (halves[i] == half) return i;
    return -1;
}

}  // namespace

int FindRangeCode(std::string_view code) {
    return FindCode(RangeCodes, code);
}

int FindPulseCode(std::string_view code) {
    return FindCode(PulseCodes, code);
}

std::string_view ShortRangeName(int position, int unit) {
    return NameAt(ShortRangeNames, SHORT_RANGE_COUNT, position, unit);
}

std::string_view LongRangeName(int position, int unit) {
    return NameAt(LongRangeNames, LONG_RANGE_COUNT, position, unit);
}

int ShortRangePosition(int metres) {
    // 300 m and the dead-zone test both have the half length 150 m; a real
    // 300 m range is the 300 m entry.
    if (metres == 300) return 9;
    return FindHalfLength(ShortRangeHalfLengths, metres);
}

int LongRangePosition(int metres) {
    return FindHalfLength(LongRangeHalfLengths, metres);
}
