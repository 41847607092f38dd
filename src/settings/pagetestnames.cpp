// The shared reading of the test pages' stored names and times.
#include "settings/pagetestnames.h"

#include <vector>

#include "appstate/verdanex.h"
#include "core/numbertext.h"
#include "core/recorddata.h"
#include "events/limitfields.h"
#include "platform/core/text.h"
#include "platform/window/msgbox.h"

namespace pagetestnames {

namespace {

// The text without blanks, in lower case; the plain page's name of the dead
// zone reads as the other page's.
std::string ChoiceKey(std::string_view text) {
    // Both sides of SameChoice pass through here, so "80 km" and "80KM" meet at "80km". Only ASCII
    // letters are folded; other bytes pass unchanged.
    std::string key;
    for (const char c : text) {
        if (c == ' ' || c == '\t') continue;
        key += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    // The swap comes after folding and tests the whole key, so "Blind" matches "Dead Zone" while a
    // longer text containing "blind" does not.
    return key == "blind" ? std::string("deadzone") : key;
}

// One or two decimal digits, or -1.
int TwoDigits(std::string_view part) {
    // Refusing an empty part makes "5:" and "::" fail in StoredSeconds, and the two-digit limit
    // keeps the value at 99 or below.
    if (part.empty() || part.size() > 2) return -1;
    int value = 0;
    for (const char c : part) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

bool SameChoice(std::string_view stored, std::string_view name) {
    return ChoiceKey(stored) == ChoiceKey(name);
}

int StoredSeconds(std::string_view text) {
    std::string compact;
    for (const char c : text)
        if (c != ' ' && c != '\t') compact += c;
    std::vector<int> parts;
    size_t from = 0;
    // Each pass takes the part up to the next colon, and the part without one ends the loop. After
    // a trailing colon, from equals the text's length, which substr allows; the empty part then
    // gives -1.
    while (true) {
        const size_t colon = compact.find(':', from);
        const int value = TwoDigits(std::string_view(compact).substr(
            from, colon == std::string::npos ? std::string::npos : colon - from));
        if (value < 0) return -1;
        parts.push_back(value);
        if (colon == std::string::npos) break;
        from = colon + 1;
    }
    // "00:01:30" becomes the parts 1 and 30, so 90 seconds. Hours other than zero keep three parts
    // and are refused below, not added to the minutes.
    if (parts.size() == 3 && parts[0] == 0) parts.erase(parts.begin());
    // Only the seconds are capped here. Minutes may reach 99, so "99:59" gives 5999 and the caller
    // must apply its own limits.
    if (parts.size() != 2 || parts[1] > 59) return -1;
    return parts[0] * 60 + parts[1];
}

std::string MinutesSeconds(int seconds) {
    // Expects a count that is not negative: 90 gives "01:30", and from 6000 on the minutes take
    // three digits.
    return platform::Format("%02d:%02d", seconds / 60, seconds % 60);
}

void TakeChanges(TestParamRecord& stored, const TestParamRecord& shown,
                 const TestParamRecord& now) {
    using R = TestParamRecord;
    // Only fields listed here reach stored, so a record field that a page lets the user change
    // must be added or its change is lost.
    static constexpr std::string R::*kFields[] = {
        &R::strWavelength,
        &R::strMode,
        &R::strPulseWidth,
        &R::strDistanceRange,
        &R::strSmoothing,
        &R::strAcqTime,
        &R::strSmoothingTimes,
        &R::strSamplingFields,
        &R::strDataTypeSelect,
        &R::strZeroExchMode,
        &R::strNoiseOffset,
        &R::strProduceClient,
        &R::strUnit,
        &R::strCheckDistanceExcurs,
        &R::strEditDistanceExcurs,
        &R::strCheckDistanceMin,
        &R::strRefractiveIndex1310,
        &R::strRefractiveIndex1550,
        &R::strRefractiveIndex1490,
        &R::strReserved,
        &R::strSignalDetect,
        &R::strReflectFlag,
        &R::strAdjustFloat,
        &R::strResolution,
        &R::strRealTime,
        &R::strScatterCoeff,
    };
    // The test is against shown, not stored, so a key rewritten elsewhere meanwhile survives
    // unless the user changed it here. It compares exact text: a mere change of spelling counts as
    // a change.
    for (const auto field : kFields)
        if (now.*field != shown.*field) stored.*field = now.*field;
}

bool StoreIndexChanges(CRecordData& data, TestParamRecord& shown, const TestParamRecord& now) {
    using R = TestParamRecord;
    static constexpr std::string R::*kIndexes[] = {
        &R::strRefractiveIndex1310,
        &R::strRefractiveIndex1550,
        &R::strRefractiveIndex1490,
    };
    TestParamRecord stored;
    data.ReadTest(&stored);
    // Work on a copy, so that a failed write leaves shown untouched and the same differences are
    // found again next time.
    TestParamRecord taken = shown;
    for (const auto field : kIndexes)
        if (now.*field != taken.*field) stored.*field = taken.*field = now.*field;
    if (!data.WriteTestChanges(stored)) return false;
    shown = taken;
    return true;
}

bool IsPlainDecimal(std::string_view text) {
    size_t i = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    const size_t digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    // A digit is required before the point: ".5" and a lone sign fail, while "5." passes.
    if (i == digits) return false;
    if (i < text.size() && text[i] == '.') ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i == text.size();
}

bool NumberInRange(const std::string& text, double lo, double hi) {
    if (!IsPlainDecimal(text)) return false;
    const double value = text.find('.') != std::string::npos
                             ? numtext::Decimal(text)
                             : static_cast<double>(numtext::Integer(text));
    return value >= lo && value <= hi;
}

bool AcceptTyped(CRecordData& data, const std::string& text, double lo, double hi) {
    // Checked before ValidateNumber, which would judge "1.4.6" by its leading part.
    if (!IsPlainDecimal(text)) {
        limitfields::ShowRangeMessage(lo, hi);
        return false;
    }
    bool accepted = false;
    data.ValidateNumber(text, lo, hi, &accepted);
    return accepted;
}

void ShowReadFirst(const char* key) {
    // The translated text is itself the format string, so each language's kReadFirst must keep its
    // single %s for the key.
    if (HasLangText(theApp.m_nLanguage))
        platform::MessageBox(platform::Format(LangText(kReadFirst).c_str(), key), {},
                             platform::MB_OK);
}

bool IsWholeNumber(std::string_view text) {
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
    // Tested after the sign is removed, so a lone "+" or "-" is refused like an empty text.
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string StoredNoiseOffset(std::string_view stored) {
    if (!IsWholeNumber(stored)) return {};
    const int value = numtext::Integer(stored);
    // The stored text is returned rather than the parsed number, so "+5" keeps its spelling and
    // showing it does not look like a change.
    return value >= -500 && value <= 500 ? std::string(stored) : std::string();
}

std::string ReadNoiseOffset(std::string_view field) {
    // Four digits at most keep the value within 65535, so the sum below cannot overflow an int.
    if (field.empty() || field.size() > 4) return {};
    int value = 0;
    for (const char c : field) {
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) return {};
        value = value * 16 + digit;
    }
    // Undoes the 500 that BuildWriteRecord adds before sending: "01F4" is 500 and shows "0",
    // "0000" shows "-500".
    return std::to_string(value - 500);
}

}  // namespace pagetestnames
