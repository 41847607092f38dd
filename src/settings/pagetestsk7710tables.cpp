// The SK7710 test page's button tables over the measurement vocabulary.
#include "settings/pagetestsk7710tables.h"

#include "settings/pagetestnames.h"

namespace sk7710tables {

namespace {

// The list serves only to deduce its length N. A k of -1, which the searches below return for no
// match, fails the first test, so it never indexes a table.
template <size_t N>
bool InList(const std::array<int, N>&, int k) {
    return k >= 0 && k < static_cast<int>(N);
}

// Compares text with nameOf(k), not with the list's entries; the list only sets how many positions
// are tried. The lowest matching position wins.
template <size_t N, class NameOf>
int FirstEqual(const std::array<int, N>& list, std::string_view text, NameOf nameOf) {
    for (int k = 0; k < static_cast<int>(N); ++k)
        if (nameOf(k) == text) return k;
    return -1;
}

}  // namespace

// Goes in two steps: position k gives a vocabulary index, and that index with the unit gives the
// name.
std::string_view RangeButtonName(int k, int unit) {
    return InList(SK7710RangeIndexes, k) ? LongRangeName(SK7710RangeIndexes[k], unit)
                                         : std::string_view();
}

std::string_view RangeButtonCode(int k) {
    return InList(SK7710RangeIndexes, k) ? RangeCodes[SK7710RangeIndexes[k]] : std::string_view();
}

std::string_view PulseButtonName(int k) {
    return InList(SK7710PulseIndexes, k) ? PulseNames[SK7710PulseIndexes[k]] : std::string_view();
}

std::string_view PulseButtonCode(int k) {
    return InList(SK7710PulseIndexes, k) ? PulseCodes[SK7710PulseIndexes[k]] : std::string_view();
}

// Tries the km row alone (unit 0), whatever unit the page is showing.
int RangeButtonByName(std::string_view kmName) {
    for (int k = 0; k < kRangeButtonCount; ++k)
        if (pagetestnames::SameChoice(kmName, RangeButtonName(k, 0))) return k;
    return -1;
}

// RangeButtonCode itself is the lookup, so this stays the inverse of what a write sends for a
// button.
int RangeButtonByCode(std::string_view code) {
    return FirstEqual(SK7710RangeIndexes, code, RangeButtonCode);
}

int PulseButtonByName(std::string_view name) {
    for (int k = 0; k < kPulseButtonCount; ++k)
        if (pagetestnames::SameChoice(name, PulseButtonName(k))) return k;
    return -1;
}

int PulseButtonByCode(std::string_view code) {
    return FirstEqual(SK7710PulseIndexes, code, PulseButtonCode);
}

}  // namespace sk7710tables
