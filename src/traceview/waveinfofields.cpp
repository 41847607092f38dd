// The trace information dialog's lists, codes and field conversions.
#include "traceview/waveinfofields.h"

#include <cstdlib>

#include "platform/core/text.h"

namespace waveinfo {

// The order matches kFiberTypeCodes, since the list index is what links a text to its code;
// reorder both together.
std::array<std::string, 4> FiberTypeTexts(int lang) {
    if (lang == 0 || lang == 1)
        return {"Multi-Mode Fiber", "Conventional Singlemode Fiber", "Dispersion Shifted Fiber",
                "Non-Zero Dispersion Shifted Singlemode Fiber"};
    if (lang == 2)
        return {"Многорежимное оптическое волокно", "Обычное одномодовых волокно",
                "Дисперсия сдвигом Волоконно",
                "Ненулевой дисперсией сдвигом одномодовое волоконно"};
    return {};
}

std::array<std::string, 4> BuildConditionTexts(int lang) {
    if (lang == 0 || lang == 1)
        return {"CC:now condition", "BC:as-built condition", "RC:as-repaired condition",
                "OT:other"};
    if (lang == 2)
        return {"CC:Существующие условия", "BC:Как-нынешны условия",
                "RC:Как-отремонтированы условия", "OT:Другие"};
    return {};
}

int FiberTypeIndex(int nFiberType) {
    // A stored 655 gives 3; 654 matches nothing and falls through to 1, the position of 652.
    for (size_t i = 0; i < kFiberTypeCodes.size(); ++i)
        if (kFiberTypeCodes[i] == nFiberType) return static_cast<int>(i);
    return 1;
}

int BuildConditionIndex(const std::string& code) {
    for (size_t i = 0; i < kBuildConditionCodes.size(); ++i)
        if (code == kBuildConditionCodes[i]) return static_cast<int>(i);
    return 1;
}

int16_t FiberTypeCode(int index) {
    // Tested before the array is indexed, so -1 from an empty selection never reaches it.
    if (index < 0 || index >= static_cast<int>(kFiberTypeCodes.size())) return 652;
    return static_cast<int16_t>(kFiberTypeCodes[index]);
}

std::string BuildConditionCode(int index) {
    if (index < 0 || index >= static_cast<int>(kBuildConditionCodes.size())) return "BC";
    return kBuildConditionCodes[index];
}

std::string FiberNumberText(int16_t nFiberNumber) {
    // Going through uint16_t first stops sign extension: -1 shows as 65535, not 4294967295.
    return platform::Format("%u", static_cast<unsigned>(static_cast<uint16_t>(nFiberNumber)));
}

int16_t FiberNumberFromText(const std::string& text) {
    // Read as the C library reads a leading decimal number; a longer run of
    // digits than a long long holds saturates instead of overflowing.
    const std::string ansi = platform::ToAnsi(text);
    const long long value = std::strtoll(ansi.c_str(), nullptr, 10);
    // Values above 32767 wrap to negative and come back through FiberNumberText: 40000 is stored
    // as -25536 and shown as 40000 again.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned long long>(value)));
}

TimeOfDay TimeFromDateText(const std::string& text) {
    auto field = [&](size_t pos) {
        // substr throws when the position lies past the end, so the length is tested first. A text
        // of 16 characters, cut after the minutes, gives 0 seconds because 17 + 2 exceeds 16.
        if (pos + 2 > text.size()) return 0;
        return std::atoi(text.substr(pos, 2).c_str());
    };
    return {field(11), field(14), field(17)};
}

}  // namespace waveinfo
