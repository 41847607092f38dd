#pragma once
// The trace window's range names and default texts. The names of a trace's
// measurement range come in two sets: the plain one (ranges by their nominal
// length, with the dead-zone entry among them) and the finer one of the SK7710
// family that starts with the dead-zone range. Each set pairs a name per
// distance unit (0 km, 1 kft, 2 mi) with half of the range in metres, by which
// the name is looked up. The names are those of the shared measurement
// vocabulary, so the trace window and the dialogs print a range alike.
#include <array>
#include <string_view>

#include "core/vocabulary.h"

// Entries per unit of the plain and of the fine range names.
constexpr int WAVE_RANGE_COUNT = SHORT_RANGE_COUNT;            // 16
constexpr int WAVE_DEADZONE_RANGE_COUNT = LONG_RANGE_COUNT;    // 22
constexpr int WAVE_DISTANCE_UNIT_COUNT = DISTANCE_UNIT_COUNT;  // 3

// Half of each range in metres (entries 8 and 9 are both 150).
inline constexpr const std::array<int, WAVE_RANGE_COUNT>& g_WaveRangeHalves = ShortRangeHalfLengths;
// Half of each fine range in metres (entries 0 and 1 are both 25, 20 and 21 are 0).
inline constexpr const std::array<int, WAVE_DEADZONE_RANGE_COUNT>& g_WaveDeadZoneRangeHalves =
    LongRangeHalfLengths;

// Name of plain range k for unit u; empty for an index out of the table.
std::string_view WaveRangeName(int u, int k);
// Name of fine range k for unit u; empty for an index out of the table.
std::string_view WaveDeadZoneRangeName(int u, int k);

// The refractive-index texts put back when a zero index is entered: for an
// instrument range of 1.3 to 1.7, and of 1.0 to 2.0.
inline constexpr std::string_view g_strRefractiveLow13 = "1.30000";
inline constexpr std::string_view g_strRefractiveLow10 = "1.00000";
// The scatter coefficient the view gives the threshold settings when it is built.
inline constexpr std::string_view g_strDefaultScatterCoeff = "-79";
