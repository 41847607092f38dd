#pragma once
// The distance-error table of the SK7710 family: 240 intercepts, one per
// wavelength, range and pulse width of the grid, exchanged in four packets
// of sixty 10-byte entries. The names and codes of the grid, the entry
// index, and the 10-byte entry. No window here.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/tablerecords.h"

namespace distancepackets {

constexpr int kRanges = 10;
constexpr int kPulses = 12;
// Rows of the grid: range position r / 12, pulse position r mod 12.
constexpr int kGridRows = kRanges * kPulses;
constexpr int kEntries = 2 * kGridRows;
constexpr size_t kEntryBytes = 10;
constexpr int kPackets = 4;
// The block the packets are read into: five packets of 600 bytes.
constexpr size_t kBlockBytes = 3000;

// Names shown in the grid (the metric row of the range names).
const char* WaveName(int wave);  // 0 "1310nm", 1 "1550nm", 2 "1490nm"
const char* RangeName(int rangePosition);
const char* PulseName(int pulsePosition);

// Three independent exact lookups: a name found sets its code ("0" to "2",
// two upper-case hexadecimal digits for range and pulse) in *pOut and its
// position; a name not found leaves both as they were. DistanceAdjust and
// NoiseDataSum are not touched.
void NamesToCodes(std::string_view wave, std::string_view range, std::string_view pulse, int* pWave,
                  int* pRange, int* pPulse, DistanceEntry* pOut);
// The pulse position of the pulse-width name (the range name is not read).
void PositionInRange(std::string_view range, std::string_view pulse, int* pPos);

// Entry index of the wavelength's entry of range position l and pulse
// position m: 12 x l + m, plus 120 for 1550 nm.
constexpr int EntryIndex(int wave, int rangePosition, int pulsePosition) {
    return wave * kGridRows + kPulses * rangePosition + pulsePosition;
}

// The entry's texts: its wavelength character, range and pulse codes
// upper-cased, and the intercept byte as "%d" (the coefficient is not read).
DistanceEntry DecodeEntry(const uint8_t* entry);
// The entry's coefficient as the 4 bytes it carries: kept as bytes, since a
// float converted and back (a NaN, say) need not give the same bytes.
using CoefficientBytes = std::array<uint8_t, 4>;
CoefficientBytes EntryCoefficient(const uint8_t* entry);
// Codes, the coefficient and the intercept (a text that passed
// IsInterceptText) into the 10 bytes at dest; the coefficient is the bytes
// given, or 1.0 without them.
void EncodeEntry(const DistanceEntry& entry, const CoefficientBytes* coefficient, uint8_t* dest);

}  // namespace distancepackets
