/*
 * Converts between the names shown in the grid and the bytes exchanged with the instrument. The
 * grid counts in positions, 0 to 9 for ranges and 0 to 11 for pulse widths; two index tables turn
 * a position into a code, and the code picks the name. NamesToCodes goes the other way, from names
 * to codes and positions. DecodeEntry and EncodeEntry share one 10-byte layout: a wavelength
 * character, two range digits, two pulse digits, four coefficient bytes and one intercept byte.
 */
#include "calibration/distancepackets.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "link/commandsupport.h"
#include "platform/core/text.h"

namespace distancepackets {
namespace {

const std::array<const char*, 3> kWaveNames{"1310nm", "1550nm", "1490nm"};
// The metric range names, by range code 0x00 to 0x13.
const std::array<const char*, 20> kRangeNames{"Dead Zone", "50 m",   "100 m",  "300 m",  "500 m",
                                              "1 km",      "2 km",   "3 km",   "5 km",   "10 km",
                                              "20 km",     "30 km",  "40 km",  "50 km",  "60 km",
                                              "80 km",     "100 km", "120 km", "160 km", "200 km"};
const std::array<const char*, 17> kPulseNames{"3ns",   "5ns",   "10ns",  "20ns",  "30ns", "50ns",
                                              "100ns", "200ns", "300ns", "500ns", "1us",  "2us",
                                              "3us",   "5us",   "10us",  "15us",  "20us"};
// Range and pulse positions of the grid: their codes.
const std::array<int, kRanges> kRangeIndex{0, 2, 3, 5, 7, 9, 11, 13, 15, 18};
// A position leads to a name only through its code: pulse position 7 holds code 10, which is "1us"
// in kPulseNames and "0A" in an entry. Codes left out here, such as 0 for "3ns", have no place in
// the grid.
const std::array<int, kPulses> kPulseIndex{1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 16};

std::string Code(int index) {
    return platform::Format("%02X", index);
}

// Code gives upper-case digits and the codes are later matched as exact text, so a "0a" in a
// received entry must become "0A" to find its row.
std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace

const char* WaveName(int wave) {
    return kWaveNames.at(static_cast<size_t>(wave));
}
const char* RangeName(int rangePosition) {
    // at() throws std::out_of_range for a position outside 0 to 9, a negative one included, since
    // the cast makes it a huge index.
    return kRangeNames.at(static_cast<size_t>(kRangeIndex.at(static_cast<size_t>(rangePosition))));
}
const char* PulseName(int pulsePosition) {
    return kPulseNames.at(static_cast<size_t>(kPulseIndex.at(static_cast<size_t>(pulsePosition))));
}

void NamesToCodes(std::string_view wave, std::string_view range, std::string_view pulse, int* pWave,
                  int* pRange, int* pPulse, DistanceEntry* pOut) {
    for (int w = 0; w < static_cast<int>(kWaveNames.size()); ++w) {
        if (wave == kWaveNames[static_cast<size_t>(w)]) {
            pOut->WaveLength = std::to_string(w);
            *pWave = w;
            break;
        }
    }
    for (int i = 0; i < kRanges; ++i) {
        if (range == RangeName(i)) {
            pOut->Range = Code(kRangeIndex[static_cast<size_t>(i)]);
            *pRange = i;
            break;
        }
    }
    for (int i = 0; i < kPulses; ++i) {
        if (pulse == PulseName(i)) {
            pOut->PulseWidth = Code(kPulseIndex[static_cast<size_t>(i)]);
            *pPulse = i;
            break;
        }
    }
}

void PositionInRange(std::string_view /*range*/, std::string_view pulse, int* pPos) {
    for (int i = 0; i < kPulses; ++i) {
        if (pulse == PulseName(i)) {
            *pPos = i;
            return;
        }
    }
}

DistanceEntry DecodeEntry(const uint8_t* entry) {
    DistanceEntry e;
    const char* bytes = reinterpret_cast<const char*>(entry);
    e.WaveLength = std::string(bytes, 1);
    e.Range = Upper(std::string(bytes + 1, 2));
    e.PulseWidth = Upper(std::string(bytes + 3, 2));
    e.NoiseDataSum = platform::Format("%d", static_cast<int>(entry[9]));
    return e;
}

CoefficientBytes EntryCoefficient(const uint8_t* entry) {
    CoefficientBytes bytes{};
    std::copy(entry + 5, entry + 9, bytes.begin());
    return bytes;
}

void EncodeEntry(const DistanceEntry& entry, const CoefficientBytes* coefficient, uint8_t* dest) {
    auto put = [](const std::string& text, size_t i) -> uint8_t {
        return static_cast<uint8_t>(i < text.size() ? text[i] : 0);
    };
    dest[0] = put(entry.WaveLength, 0);
    dest[1] = put(entry.Range, 0);
    dest[2] = put(entry.Range, 1);
    dest[3] = put(entry.PulseWidth, 0);
    dest[4] = put(entry.PulseWidth, 1);
    if (coefficient)
        std::copy(coefficient->begin(), coefficient->end(), dest + 5);
    else
        wire::PutRawFloat(dest + 5, 1.0f);
    int intercept = 0;
    // from_chars leaves intercept at 0 when the text holds no number, so an unchecked empty cell
    // would be sent as a plausible 0.
    std::from_chars(entry.NoiseDataSum.data(),
                    entry.NoiseDataSum.data() + entry.NoiseDataSum.size(), intercept);
    dest[9] = static_cast<uint8_t>(intercept);
}

}  // namespace distancepackets
