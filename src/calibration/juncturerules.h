#pragma once
// What the splice parameter editor knows without its window: the names and
// codes of its wavelength, range and pulse-width radios, the sampling rate of
// each range, the conversion of splice points between samples and metres,
// the step and clamp rules of its numeric edits, the two notations of the DA
// values (hexadecimal in the edits, decimal in the record) and the start-up
// choices taken from [TEST] and [AUTODEFINE].
#include <array>
#include <optional>
#include <string>

#include "core/settingsrecords.h"
#include "core/tablerecords.h"

namespace juncture {

constexpr int WAVE_RADIOS = 3;
constexpr int RANGE_RADIOS = 10;
constexpr int PULSE_RADIOS = 12;
constexpr int RANGE_NAME_COUNT = 22;
constexpr int PULSE_NAME_COUNT = 20;
constexpr int LEVEL_COUNT = SpliceRespondRecord::LEVEL_COUNT;
// Items of a full profile save list.
constexpr int MAX_PROFILE_ITEMS = 50;

// By wavelength radio position: 0 "1310nm", 1 "1550nm", 2 "1490nm".
inline constexpr std::array<const char*, WAVE_RADIOS> WaveNames{"1310nm", "1550nm", "1490nm"};
inline constexpr std::array<const char*, WAVE_RADIOS> WaveCodes{"0", "1", "2"};

// One row of range names per distance unit (0 m/km, 1 ft/kft, 2 yard/mi).
extern const char* const RangeNames[3][RANGE_NAME_COUNT];
// The range-table index as two upper-case hexadecimal digits.
extern const std::array<const char*, RANGE_NAME_COUNT> RangeCodes;
extern const std::array<const char*, PULSE_NAME_COUNT> PulseNames;
extern const std::array<const char*, PULSE_NAME_COUNT> PulseCodes;
// The range-table and pulse-table index of each radio.
inline constexpr std::array<int, RANGE_RADIOS> RangeIndexOfRadio{0, 2, 3, 5, 7, 9, 11, 13, 15, 18};
inline constexpr std::array<int, PULSE_RADIOS> PulseIndexOfRadio{1, 2,  3,  5,  6,  7,
                                                                 9, 10, 11, 13, 14, 16};

// The sampling rate in MHz by range-table and pulse-table index; it depends
// on the range alone.
extern const std::array<std::array<double, 17>, 20> SamplingRateTable;
// The sampling rate of the cell at range radio r and pulse radio p.
double CellSamplingRate(int r, int p);

// The level words of the level combo, level 1 first.
extern const std::array<const char*, LEVEL_COUNT> LevelWords;
// The level (1 .. 6) a text names, or 0 when it is no level word.
int LevelOfWord(const std::string& word);
// Record field of gain j (0 .. 7: G1 .. G4, F1 .. F4) of level L (1 .. 6).
int GainField(int level, int j);
// Record field of the DA value of level L.
int DaField(int level);

// Texts shown in the refractive-index edit.
inline constexpr const char* kRefractiveMaxText = "1.70000";
inline constexpr const char* kRefractiveMinText = "1.30000";
inline constexpr const char* kRefractiveDefaultText = "1.46600";
inline constexpr double kRefractiveMin = 1.3;
inline constexpr double kRefractiveMax = 1.7;
// The refractive index a text holds when it is a number from 1.3 to 1.7,
// judged as the store's number check judges it.
std::optional<double> RefractiveIndexOf(const std::string& text);

// Splice points: a sample count J of a cell with sampling rate F (MHz) at
// refractive index n lies D = J x K / (n x F x 10 x 10) metres away, with
// K = 2.99792458458 x 500.
double SamplesToMetres(long long samples, double n, double rate);
// The sample count of D metres: the exact count plus a half, cut toward
// zero; saturated far beyond any count the wire can carry.
long long MetresToSamples(double metres, double n, double rate);
// The metres of a record's sample-count text, as the edits show them.
std::string MetresText(const std::string& samplesText, double n, double rate);
// The record's sample-count text of an edit's metres: seven digits.
std::string SamplesText(const std::string& metresText, double n, double rate);

// DA values and zero-drift DA limits: three lower-case hexadecimal digits in
// the edits, four decimal digits in the record. An empty text stays empty.
std::string DaRecordToEdit(const std::string& recordText);
std::string DaEditToRecord(const std::string& editText);

// The rule of one numeric edit: its base and its bounds.
struct EditRule {
    bool hex;
    long long lo;
    long long hi;
};
inline constexpr EditRule kDaRule{true, 0, 0xfff};
inline constexpr EditRule kNoiseOffsetRule{false, 0, 1000};
inline constexpr EditRule kAverageTimesRule{false, 0, 20};
inline constexpr EditRule kTotalFieldsRule{false, 1, 2000};
inline constexpr EditRule kJunctureRule{false, 0, 4095};

// The value of an edit's text in its base: decimal as a text-to-integer
// conversion reads it, hexadecimal from the leading hex digits.
long long EditValue(const std::string& text, bool hex);
// A value in the edit's form: "%d", or three lower-case hex digits.
std::string EditText(long long value, bool hex);
// One spin step of an edit's text (delta +1 or -1), limited to the bounds;
// nothing for an empty text or a zero delta.
std::optional<std::string> StepText(const std::string& text, const EditRule& rule, int delta);
// The text an edit shows when it loses the focus: its value limited to the
// bounds (an empty text counts as 0).
std::string ClampText(const std::string& text, const EditRule& rule);
// The zero-drift DA limits' spins: each steps within the other's value.
std::optional<std::string> StepZeroDaMin(const std::string& minText, const std::string& maxText,
                                         int delta);
std::optional<std::string> StepZeroDaMax(const std::string& minText, const std::string& maxText,
                                         int delta);

// Start-up from [TEST]: the radio positions the saved settings name (the
// first radio when nothing matches) and the refractive index shown (empty
// for an unknown wavelength).
int WaveRadioOfTest(const std::string& wavelength);
int RangeRadioOfName(const std::string& metricName);
int PulseRadioOfName(const std::string& pulseName);
std::string RefractiveIndexOfTest(const TestParamRecord& test);

// Start-up from [AUTODEFINE]: the item counts of the save list (1 .. 50)
// and of the read list (0 .. save - 1).
struct ProfileListCounts {
    int save;
    int read;
};
ProfileListCounts ProfileCountsOf(const AutoDefineRecord& counters);
// "自定义" and the profile number.
std::string ProfileItemText(int number);
// The profile number of an item text, or 0.
int ProfileNumberOf(const std::string& itemText);

}  // namespace juncture
