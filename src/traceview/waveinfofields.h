#pragma once
// What the trace information dialog shows and stores, as plain functions: the
// fibre type and current data flag lists with their codes, the fibre number
// as text, and the test time read from the trace's date text.
#include <array>
#include <cstdint>
#include <string>

#include "core/tracerecords.h"

namespace waveinfo {

// Codes of the fibre type list (ITU-T G.65x), in list order.
inline constexpr std::array<int, 4> kFiberTypeCodes{651, 652, 653, 655};
// Codes of the current data flag list, in list order.
inline constexpr std::array<const char*, 4> kBuildConditionCodes{"CC", "BC", "RC", "OT"};

// Texts of the two lists by language (0 and 1 share the English texts);
// empty for another language.
std::array<std::string, 4> FiberTypeTexts(int lang);
std::array<std::string, 4> BuildConditionTexts(int lang);

// The entry a stored value selects: an unknown fibre type selects 652, an
// unknown flag "BC".
int FiberTypeIndex(int nFiberType);
int BuildConditionIndex(const std::string& code);
// The code an entry stands for; nothing selected (-1) gives 652 and "BC".
int16_t FiberTypeCode(int index);
std::string BuildConditionCode(int index);

// The fibre number as the edit shows it: the 16-bit value taken as unsigned.
std::string FiberNumberText(int16_t nFiberNumber);
// The typed number read as a decimal integer (empty or not a number: 0) and
// kept to its low 16 bits: "70000" gives 4464.
int16_t FiberNumberFromText(const std::string& text);

// Hour, minute and second at positions 11, 14 and 17 of the date text
// "YYYY-MM-DD hh:mm:ss" (a field that is not a number reads 0).
struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
};
TimeOfDay TimeFromDateText(const std::string& text);

}  // namespace waveinfo
