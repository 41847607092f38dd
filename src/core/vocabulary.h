#pragma once
// The measurement vocabulary the instrument, its SOR files and every dialog
// share: names of wavelengths, distance ranges and pulse widths, the one- and
// two-character codes the protocol carries them in, the codes of the other
// measurement parameters, and the default and bound texts of the settings.
//
// Tables are read-only and indexed from 0. The range-name tables hold one
// block per distance unit in the order km, kft, mi (the trace window's unit
// 0, 1, 2); a name is at position + unit x block length. Codes compare with
// case: "0a" is no code.
#include <array>
#include <string_view>

// Distance units of the name blocks: 0 km, 1 kft, 2 mi.
constexpr int DISTANCE_UNIT_COUNT = 3;
constexpr int WAVELENGTH_COUNT = 3;
constexpr int SHORT_RANGE_COUNT = 16;  // entries per unit block of ShortRangeNames
constexpr int LONG_RANGE_COUNT = 22;   // entries per unit block of LongRangeNames
constexpr int PULSE_COUNT = 20;
constexpr int SK7710_RANGE_COUNT = 10;
constexpr int SK7710_PULSE_COUNT = 12;

// By wavelength index (0 = 1310 nm, 1 = 1550 nm, 2 = 1490 nm).
inline constexpr std::array<std::string_view, WAVELENGTH_COUNT> WavelengthNames{"1310nm", "1550nm",
                                                                                "1490nm"};
inline constexpr std::array<std::string_view, WAVELENGTH_COUNT> WavelengthCodes{"0", "1", "2"};

// Ranges by the plain one-digit range code (the position).
inline constexpr std::array<std::string_view, SHORT_RANGE_COUNT * DISTANCE_UNIT_COUNT>
    ShortRangeNames{
        // km
        "2 km", "5 km", "10 km", "20 km", "40 km", "80 km", "160 km", "200 km", "Dead Zone",
        "300 m", "100 m", "1 km", "3 km", "30 km", "50 km", "120 km",
        // kft
        "6 kft", "16 kft", "30 kft", "65 kft", "130 kft", "260 kft", "525 kft", "650 kft",
        "Dead Zone", "1 kft", "330 ft", "3 kft", "10 kft", "100 kft", "160 kft", "390 kft",
        // mi
        "1.25 mi", "3 mi", "6 mi", "12.5 mi", "25 mi", "50 mi", "100 mi", "125 mi", "Dead Zone",
        "328 yard", "109 yard", "0.62 mi", "1.86 mi", "19 mi", "31 mi", "75 mi"};
// Half the range in metres that each position names.
inline constexpr std::array<int, SHORT_RANGE_COUNT> ShortRangeHalfLengths{
    1000, 2500, 5000, 10000, 20000, 40000, 80000, 100000,
    150,  150,  50,   500,   1500,  15000, 25000, 60000};

// Ranges by the two-character range code (the position); entries 20 and 21
// name no range.
inline constexpr std::array<std::string_view, LONG_RANGE_COUNT * DISTANCE_UNIT_COUNT>
    LongRangeNames{// km
                   "Dead Zone", "50 m", "100 m", "300 m", "500 m", "1 km", "2 km", "3 km", "5 km",
                   "10 km", "20 km", "30 km", "40 km", "50 km", "60 km", "80 km", "100 km",
                   "120 km", "160 km", "200 km", "0", "0",
                   // kft
                   "Dead Zone", "165 ft", "330 ft", "1 kft", "1.5 kft", "3 kft", "6 kft", "10 kft",
                   "16 kft", "30 kft", "65 kft", "100 kft", "130 kft", "160 kft", "200 kft",
                   "260 kft", "300 kft", "390 kft", "525 kft", "650 kft", "0", "0",
                   // mi
                   "Dead Zone", "55 yard", "109 yard", "328 yard", "550 yard", "0.62 mi", "1.25 mi",
                   "1.86 mi", "3 mi", "6 mi", "12.5 mi", "19 mi", "25 mi", "31 mi", "38 mi",
                   "50 mi", "62 mi", "75 mi", "100 mi", "125 mi", "0", "0"};
inline constexpr std::array<int, LONG_RANGE_COUNT> LongRangeHalfLengths{
    25,    25,    50,    150,   250,   500,   1000,  1500,  2500,   5000, 10000,
    15000, 20000, 25000, 30000, 40000, 50000, 60000, 80000, 100000, 0,    0};

// Pulse widths by the two-character pulse code (the position); entries 17 to
// 19 name no pulse width.
inline constexpr std::array<std::string_view, PULSE_COUNT> PulseNames{
    "3ns", "5ns", "10ns", "20ns", "30ns", "50ns", "100ns", "200ns", "300ns", "500ns",
    "1us", "2us", "3us",  "5us",  "10us", "15us", "20us",  "0",     "0",     "0"};

// Entry i is i as two upper-case hexadecimal digits.
inline constexpr std::array<std::string_view, LONG_RANGE_COUNT> RangeCodes{
    "00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "0A",
    "0B", "0C", "0D", "0E", "0F", "10", "11", "12", "13", "14", "15"};
inline constexpr std::array<std::string_view, PULSE_COUNT> PulseCodes{
    "00", "01", "02", "03", "04", "05", "06", "07", "08", "09",
    "0A", "0B", "0C", "0D", "0E", "0F", "10", "11", "12", "13"};

// The ranges and pulse widths the SK7710 and RM5400 test page offers, as
// positions in LongRangeNames and PulseNames.
inline constexpr std::array<int, SK7710_RANGE_COUNT> SK7710RangeIndexes{0, 2,  3,  5,  7,
                                                                        9, 11, 13, 15, 18};
inline constexpr std::array<int, SK7710_PULSE_COUNT> SK7710PulseIndexes{1, 2,  3,  5,  6,  7,
                                                                        9, 10, 11, 13, 14, 16};

// One-character codes of the plain instrument models. Pulse code k names the
// pulse width at entry k of SK7710PulseIndexes ("0" 5 ns .. "B" 20 us); range
// code k is position k of ShortRangeNames ("0" 2 km .. "9" 300 m .. "F").
inline constexpr std::array<std::string_view, SK7710_PULSE_COUNT> PlainPulseCodes{
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B"};
inline constexpr std::array<std::string_view, SHORT_RANGE_COUNT> PlainRangeCodes{
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D", "E", "F"};

// The other measurement parameters: the code of entry k is k as one decimal
// digit.
inline constexpr std::array<std::string_view, 2> PlainModeNames{"Real time", "Average"};
inline constexpr std::array<std::string_view, 2> SK7710ModeNames{"Auto Test", "Manual Test"};
inline constexpr std::array<std::string_view, 4> SmoothingNames{"OFF", "LOW", "MID", "HIGH"};
inline constexpr std::array<std::string_view, 9> ResolutionNames{
    "Auto", "High Dyn.", "High Res.", "32cm", "64cm", "1.3m", "2.5m", "5m", "10m"};
inline constexpr std::array<std::string_view, 2> DataTypeNames{"DB Value", "AD Value"};
inline constexpr std::array<std::string_view, 2> ZeroChangeModeNames{"Manual", "Auto"};

// Default and bound texts of the settings dialogs.
inline constexpr std::string_view DefaultRefractiveIndex = "1.46600";
// Bounds of the refractive index: narrow on the SK7710 page and for the
// capability value 4 (or none reported yet), wide for the capability value 1.
inline constexpr std::string_view RefractiveLowNarrow = "1.30000";
inline constexpr std::string_view RefractiveHighNarrow = "1.70000";
inline constexpr std::string_view RefractiveLowWide = "1.00000";
inline constexpr std::string_view RefractiveHighWide = "2.00000";
inline constexpr std::string_view DefaultSmoothingTimes = "7";
inline constexpr std::string_view DefaultNoiseOffset = "0";
inline constexpr std::string_view DefaultSpliceLimit = "0.01";
// Threshold defaults: the first of each pair for wide-format traces
// (TraceParams::bNewFormat), the second for others.
inline constexpr std::string_view DefaultSlopeLimitNew = "0.00";
inline constexpr std::string_view DefaultSlopeLimit = "0.10";
inline constexpr std::string_view DefaultReflecLimitNew = "-99";
inline constexpr std::string_view DefaultReflecLimit = "-60";
inline constexpr std::string_view DefaultFiberEndLimitNew = "3";
inline constexpr std::string_view DefaultFiberEndLimit = "1";
inline constexpr std::string_view DefaultScatterCoeff = "-79";
inline constexpr std::string_view DefaultDistanceOffset = "0.0";
// Port-reflection setup when none is stored: parameter, limit, slope.
inline constexpr std::string_view DefaultReflectSetupParam = "1050";
inline constexpr std::string_view DefaultReflectSetupLimit = "2500";
inline constexpr std::string_view DefaultReflectSetupSlope = "60";

// Position of a received two-character code in RangeCodes / PulseCodes (the
// first equal entry, compared with case), or -1.
int FindRangeCode(std::string_view code);
int FindPulseCode(std::string_view code);

// Names by position and distance unit; empty for a position or unit outside
// the table.
std::string_view ShortRangeName(int position, int unit);
std::string_view LongRangeName(int position, int unit);

// Position of a range given in whole metres: the first entry whose half
// length equals metres / 2 (integer division), or -1 when none does. In the
// short list exactly 300 m is position 9, not the dead-zone entry 8 that
// shares its half length.
int ShortRangePosition(int metres);
int LongRangePosition(int metres);
