#include "calibration/juncturerules.h"

#include <algorithm>
#include <cmath>

#include "core/moorfen.h"
#include "core/numbertext.h"
#include "core/recorddata.h"
#include "platform/core/text.h"

namespace juncture {

const char* const RangeNames[3][RANGE_NAME_COUNT] = {
    {"Dead Zone", "50 m",   "100 m",  "300 m",  "500 m", "1 km",  "2 km",  "3 km",
     "5 km",      "10 km",  "20 km",  "30 km",  "40 km", "50 km", "60 km", "80 km",
     "100 km",    "120 km", "160 km", "200 km", "0",     "0"},
    {"Dead Zone", "165 ft",  "330 ft",  "1 kft",   "1.5 kft", "3 kft",   "6 kft",   "10 kft",
     "16 kft",    "30 kft",  "65 kft",  "100 kft", "130 kft", "160 kft", "200 kft", "260 kft",
     "300 kft",   "390 kft", "525 kft", "650 kft", "0",       "0"},
    {"Dead Zone", "55 yard", "109 yard", "328 yard", "550 yard", "0.62 mi", "1.25 mi", "1.86 mi",
     "3 mi",      "6 mi",    "12.5 mi",  "19 mi",    "25 mi",    "31 mi",   "38 mi",   "50 mi",
     "62 mi",     "75 mi",   "100 mi",   "125 mi",   "0",        "0"},
};

const std::array<const char*, RANGE_NAME_COUNT> RangeCodes{
    "00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "0A",
    "0B", "0C", "0D", "0E", "0F", "10", "11", "12", "13", "14", "15"};

const std::array<const char*, PULSE_NAME_COUNT> PulseNames{
    "3ns", "5ns", "10ns", "20ns", "30ns", "50ns", "100ns", "200ns", "300ns", "500ns",
    "1us", "2us", "3us",  "5us",  "10us", "15us", "20us",  "0",     "0",     "0"};

const std::array<const char*, PULSE_NAME_COUNT> PulseCodes{"00", "01", "02", "03", "04", "05", "06",
                                                           "07", "08", "09", "0A", "0B", "0C", "0D",
                                                           "0E", "0F", "10", "11", "12", "13"};

namespace {

double RateOfRangeIndex(int i) {
    if (i <= 5) return 48;
    if (i <= 8) return 16;
    if (i <= 10) return 8;
    if (i <= 12) return 4;
    if (i <= 15) return 2;
    if (i <= 18) return 1;
    return 0.5;
}

// 2.99792458458 x 500: the light path of one sample at 1 MHz, in the units
// the splice points are counted in.
constexpr double K = 2.99792458458 * 500;

}  // namespace

const std::array<std::array<double, 17>, 20> SamplingRateTable = [] {
    std::array<std::array<double, 17>, 20> table{};
    for (int r = 0; r < 20; ++r) table[r].fill(RateOfRangeIndex(r));
    return table;
}();

double CellSamplingRate(int r, int p) {
    r = std::clamp(r, 0, RANGE_RADIOS - 1);
    p = std::clamp(p, 0, PULSE_RADIOS - 1);
    return SamplingRateTable[RangeIndexOfRadio[r]][PulseIndexOfRadio[p]];
}

const std::array<const char*, LEVEL_COUNT> LevelWords{"一级", "二级", "三级",
                                                      "四级", "五级", "六级"};

int LevelOfWord(const std::string& word) {
    for (int i = 0; i < LEVEL_COUNT; ++i)
        if (word == LevelWords[i]) return i + 1;
    return 0;
}

int GainField(int level, int j) {
    return 5 + 8 * (level - 1) + j;
}

int DaField(int level) {
    return 52 + level;
}

std::optional<double> RefractiveIndexOf(const std::string& text) {
    // A text without a decimal point is a whole number, never within 1.3 .. 1.7.
    if (text.find('.') == std::string::npos || !CRecordData::IsNumericText(text)) return {};
    const double n = numtext::Decimal(text);
    if (n < kRefractiveMin || n > kRefractiveMax) return {};
    return n;
}

double SamplesToMetres(long long samples, double n, double rate) {
    return static_cast<double>(samples) * K / (n * (rate * 10) * 10);
}

long long MetresToSamples(double metres, double n, double rate) {
    const double exact = n * (rate * 10) * 10 * metres / K + 0.5;
    if (std::isnan(exact)) return 0;
    // Far outside what five hexadecimal digits carry; the write refuses it.
    constexpr double LIMIT = 1e12;
    return static_cast<long long>(std::trunc(std::clamp(exact, -LIMIT, LIMIT)));
}

std::string MetresText(const std::string& samplesText, double n, double rate) {
    return platform::Format("%3.2f", SamplesToMetres(numtext::Integer(samplesText), n, rate));
}

std::string SamplesText(const std::string& metresText, double n, double rate) {
    const long long samples = MetresToSamples(numtext::Decimal(metresText), n, rate);
    std::string digits = std::to_string(samples < 0 ? -samples : samples);
    if (digits.size() < 7) digits.insert(0, 7 - digits.size(), '0');
    return samples < 0 ? "-" + digits : digits;
}

std::string DaRecordToEdit(const std::string& recordText) {
    if (recordText.empty()) return {};
    return Cmoorfen().IntToStr(numtext::Integer(recordText), 16, 3);
}

std::string DaEditToRecord(const std::string& editText) {
    if (editText.empty()) return {};
    return Cmoorfen().IntToStr(Cmoorfen().HexToInt(editText), 10, 4);
}

long long EditValue(const std::string& text, bool hex) {
    return hex ? Cmoorfen().HexToInt(text) : numtext::Integer(text);
}

std::string EditText(long long value, bool hex) {
    return hex ? Cmoorfen().IntToStr(static_cast<int>(value), 16, 3) : std::to_string(value);
}

std::optional<std::string> StepText(const std::string& text, const EditRule& rule, int delta) {
    if (text.empty() || delta == 0) return {};
    const long long v = EditValue(text, rule.hex) + (delta > 0 ? 1 : -1);
    return EditText(std::clamp(v, rule.lo, rule.hi), rule.hex);
}

std::string ClampText(const std::string& text, const EditRule& rule) {
    return EditText(std::clamp(EditValue(text, rule.hex), rule.lo, rule.hi), rule.hex);
}

std::optional<std::string> StepZeroDaMin(const std::string& minText, const std::string& maxText,
                                         int delta) {
    if (minText.empty() || delta == 0) return {};
    const long long hi = std::min<long long>(EditValue(maxText, true), 0xfff);
    long long v = std::max<long long>(EditValue(minText, true), 0) + (delta > 0 ? 1 : -1);
    v = std::max<long long>(std::min(v, hi), 0);
    return EditText(v, true);
}

std::optional<std::string> StepZeroDaMax(const std::string& minText, const std::string& maxText,
                                         int delta) {
    if (maxText.empty() || delta == 0) return {};
    const long long lo = std::max<long long>(EditValue(minText, true), 0);
    long long v = std::min<long long>(EditValue(maxText, true), 0xfff) + (delta > 0 ? 1 : -1);
    v = std::min<long long>(v, 0xfff);
    if (v < lo) v = lo;
    return EditText(v, true);
}

int WaveRadioOfTest(const std::string& wavelength) {
    if (wavelength == "1550") return 1;
    if (wavelength == "1490") return 2;
    return 0;
}

int RangeRadioOfName(const std::string& metricName) {
    for (int i = 0; i < RANGE_RADIOS; ++i)
        if (metricName == RangeNames[0][RangeIndexOfRadio[i]]) return i;
    return 0;
}

int PulseRadioOfName(const std::string& pulseName) {
    for (int i = 0; i < PULSE_RADIOS; ++i)
        if (pulseName == PulseNames[PulseIndexOfRadio[i]]) return i;
    return 0;
}

std::string RefractiveIndexOfTest(const TestParamRecord& test) {
    const std::string* index = nullptr;
    if (test.strWavelength == "1310")
        index = &test.strRefractiveIndex1310;
    else if (test.strWavelength == "1550")
        index = &test.strRefractiveIndex1550;
    else if (test.strWavelength == "1490")
        index = &test.strRefractiveIndex1490;
    if (!index) return {};
    return index->empty() ? std::string(kRefractiveDefaultText) : *index;
}

ProfileListCounts ProfileCountsOf(const AutoDefineRecord& counters) {
    const int save = std::clamp(numtext::Integer(counters.SAVE), 1, MAX_PROFILE_ITEMS);
    int read = numtext::Integer(counters.READ);
    if (read >= save) read = save - 1;
    if (read < 0) read = 0;
    return {save, read};
}

namespace {
const std::string kProfilePrefix = "自定义";
}

std::string ProfileItemText(int number) {
    return kProfilePrefix + std::to_string(number);
}

int ProfileNumberOf(const std::string& itemText) {
    if (itemText.compare(0, kProfilePrefix.size(), kProfilePrefix) != 0) return 0;
    return numtext::Integer(itemText.substr(kProfilePrefix.size()));
}

}  // namespace juncture
