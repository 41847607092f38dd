#pragma once
// The plain test page's vocabulary: its range and pulse-width buttons with
// their [TEST] names, one-character instrument codes and what each range
// enables; its own range names by distance unit; and its messages.
#include <array>
#include <string>
#include <string_view>

#include "appstate/langtext.h"

namespace pagetesttables {

// One range button, in the order of its code "0" to "9".
struct RangeRow {
    int button;
    const char* name;  // [TEST] DISTANCERANGE
    const char* code;  // instrument code
    int nameIndex;     // position in TestRangeNames
    int slotRange;     // trace slot 0's range index after a write; -1 leaves it
    int firstPulse;    // the pulse buttons the range enables
    int lastPulse;
    int checkedPulse;  // and the one it checks
};
inline constexpr int kRangeRows = 10;
inline constexpr int kRow160km = 6;
inline constexpr int kRow200km = 7;
inline constexpr int kRowDeadZone = 8;
inline constexpr std::array<RangeRow, kRangeRows> kRanges{{
    {1058, "2KM", "0", 0, 1, 1044, 1050, 1044},
    {1059, "5KM", "1", 1, 2, 1044, 1051, 1044},
    {1060, "10KM", "2", 2, 3, 1046, 1053, 1046},
    {1061, "20KM", "3", 3, 4, 1047, 1054, 1047},
    {1062, "40KM", "4", 4, 5, 1048, 1055, 1048},
    {1063, "80KM", "5", 5, 6, 1050, 1055, 1050},
    {1064, "160KM", "6", 6, 7, 1051, 1055, 1054},
    {1065, "200KM", "7", 7, 8, 1052, 1055, 1052},
    {1069, "blind", "8", 8, -1, 1044, 1046, 1044},
    {1070, "300m", "9", 9, 0, 1044, 1049, 1044},
}};

// One pulse-width button, in the order of its code "0" to "B".
struct PulseRow {
    int button;
    const char* caption;
    const char* name;  // [TEST] PULSEWIDTH
    const char* code;  // instrument code; a reply may give "a" and "b" too
};
inline constexpr int kPulseRows = 12;
inline constexpr std::array<PulseRow, kPulseRows> kPulses{{
    {1044, "5ns", "5NS", "0"},
    {1045, "10ns", "10NS", "1"},
    {1046, "20ns", "20NS", "2"},
    {1047, "50ns", "50NS", "3"},
    {1048, "100ns", "100NS", "4"},
    {1049, "200ns", "200NS", "5"},
    {1050, "500ns", "500NS", "6"},
    {1051, "1us", "1US", "7"},
    {1052, "2us", "2US", "8"},
    {1053, "5us", "5US", "9"},
    {1054, "10us", "10US", "A"},
    {1055, "20us", "20US", "B"},
}};

inline constexpr std::array<const char*, 4> kSmoothingNames{"OFF", "LOW", "MID", "HIGH"};

// Range names by distance unit (0 km, 1 kft, 2 mi) and TestRangeNames index.
inline constexpr int kUnitBlocks = 3;
inline constexpr std::array<std::array<std::string_view, kRangeRows>, kUnitBlocks> TestRangeNames{{
    {"2 km", "5 km", "10 km", "20 km", "40 km", "80 km", "160 km", "200 km", "Dead Zone", "300 m"},
    {"6 kft", "16 kft", "30 kft", "65 kft", "130 kft", "260 kft", "525 kft", "650 kft", "Dead Zone",
     "1 kft"},
    {"1.25 mi", "3 mi", "6 mi", "12.5 mi", "25 mi", "50 mi", "100 mi", "125 mi", "Dead Zone",
     "328 yard"},
}};

inline constexpr std::string_view kDefaultIndex = "1.46600";

// Positions by [TEST] text (either test page's spelling of one of this
// page's choices) or by instrument code (exact, case included), or -1.
int RangeRowByName(const std::string& name);
int RangeRowByCode(const std::string& code);
int PulseRowByName(const std::string& name);
// "a" and "b" are read as "A" and "B".
int PulseRowByCode(const std::string& code);
int SmoothingByName(const std::string& name);

// The acquisition times the page steps between, in seconds.
inline constexpr int kAcqMinSeconds = 5;
inline constexpr int kAcqMaxSeconds = 300;

// Minutes x 60 + seconds of an "mm:ss" text, split at its first ':'.
int AcqSecondsOf(const std::string& text);

// The page's messages.
inline constexpr LangTexts kReadFailed{"Failed to read system parameters!", "读系统参数失败",
                                       "Читать провал параметров системы"};
inline constexpr LangTexts kReadOk{"OK!", "读系统参数成功", "Читайте успех параметров системы"};
inline constexpr LangTexts kExitFailed{"Exit failure", "退出失败", "Выйти провал"};
inline constexpr LangTexts kWriteFailed{"Failed to write system parameters!", "写系统参数失败",
                                        "Запись провал параметров системы"};
inline constexpr LangTexts kWriteOk{"OK!", "写系统参数成功", "Создать успех параметров системы"};

// Shows the text in the program's language; nothing where it has none.
void ShowText(const LangTexts& texts);

}  // namespace pagetesttables
