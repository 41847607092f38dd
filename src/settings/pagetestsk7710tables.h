#pragma once
// The tables of the SK7710 test page: its default and bound texts, and the
// ranges and pulse widths its buttons offer, each button with its name (by
// distance unit for the ranges) and its two-character code.
//
// The names and codes themselves are the measurement vocabulary's
// (core/vocabulary.h), the one read-only copy the whole program shares; this
// file adds which entry each of the page's buttons stands for. Codes compare
// exactly, with case; a stored name matches in either test page's spelling
// ("100NS" is 100ns), and "40KM" matches no button.
#include <array>
#include <string_view>

#include "core/vocabulary.h"

namespace sk7710tables {

// Single texts of the page.
inline constexpr std::string_view kDefaultRefractive = DefaultRefractiveIndex;  // "1.46600"
inline constexpr std::string_view kRefractiveMaxText = RefractiveHighNarrow;    // "1.70000"
inline constexpr std::string_view kRefractiveMinText = RefractiveLowNarrow;     // "1.30000"
inline constexpr double kRefractiveMax = 1.7;
inline constexpr double kRefractiveMin = 1.3;
inline constexpr std::string_view kDefaultScatter = DefaultScatterCoeff;           // "-79"
inline constexpr std::string_view kDefaultSmoothingTimes = DefaultSmoothingTimes;  // "7"
// The acquisition times the page steps between, in seconds (0 is real time).
inline constexpr int kAcqMinSeconds = 5;
inline constexpr int kAcqMaxSeconds = 180;

// The range buttons (Dead Zone .. 160 km) and the pulse buttons (5ns ..
// 20us), in the page's order.
inline constexpr int kRangeButtonCount = SK7710_RANGE_COUNT;
inline constexpr int kPulseButtonCount = SK7710_PULSE_COUNT;
inline constexpr std::array<int, kRangeButtonCount> kRangeButtons{1358, 1359, 1360, 1361, 1362,
                                                                  1363, 1364, 1365, 1366, 1367};
inline constexpr std::array<int, kPulseButtonCount> kPulseButtons{
    1345, 1346, 1347, 1348, 1349, 1350, 1351, 1352, 1353, 1354, 1355, 1356};

// Name and code of the button at position k (0-based, in the order above);
// the range name in the row of distance unit (0 km, 1 kft, 2 mi). Empty for
// a position or unit outside the tables.
std::string_view RangeButtonName(int k, int unit);
std::string_view RangeButtonCode(int k);
std::string_view PulseButtonName(int k);
std::string_view PulseButtonCode(int k);

// The first button position whose km-row range name or pulse name the text
// names (letter case and blanks aside, "blind" for the dead zone), or whose
// range or pulse code equals it exactly; -1 when none does.
int RangeButtonByName(std::string_view kmName);
int RangeButtonByCode(std::string_view code);
int PulseButtonByName(std::string_view name);
int PulseButtonByCode(std::string_view code);

}  // namespace sk7710tables
