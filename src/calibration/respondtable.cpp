/*
 * Holds the row and column tables of both layouts and the rules that turn table records into list
 * texts and back. RowTextToCodes derives a row's table indexes, codes and sampling rate from its
 * labels; that rate and a refractive index then drive the conversion between juncture samples and
 * metres. ShowRecord and its two file variants fill cells from a record, TakeRow fills a record
 * from cells, and RefusedColumn finds the first cell that cannot go to the instrument. The tables
 * are constant once built, so callers may keep references to them.
 */
#include "calibration/respondtable.h"

#include <cmath>

#include "appstate/langtext.h"
#include "appstate/verdanex.h"
#include "core/cellcheck.h"
#include "core/numbertext.h"
#include "core/settingsrecords.h"
#include "link/commandsupport.h"
#include "link/otdrcommand.h"
#include "link/samplingparam.h"
#include "platform/core/text.h"

namespace respond {
namespace {

// The position is both the table index k and the wavelength code, so the order must stay as it is.
const char* const kWaveTexts[kWaveCount] = {"1310", "1550"};
// Indexed by list position. Its 13 digits just cover the longest list, the new layout's pulse
// widths, where "20us" is code C; a longer list needs more digits here.
const char* const kCodes = "0123456789ABC";

struct RangeEntry {
    const char* text;
    double rate;  // MHz
};

// A position in ranges or pulses serves as table index and as code, so inserting or moving an
// entry renumbers those after it. The points only choose which combinations get a row, and in what
// order.
struct LayoutTables {
    std::vector<RangeEntry> ranges;
    std::vector<std::string> pulses;
    // (range, pulse widths in row order) for one wavelength.
    std::vector<std::pair<std::string, std::vector<std::string>>> points;
};

// The same text can have a different code in each layout: "5Km" is range 1 in the standard tables
// and range 3 in the new ones. Codes therefore mean something only together with their layout.
const LayoutTables& TablesOf(Layout layout) {
    static const LayoutTables standard{{{"2Km", 160},
                                        {"5Km", 160},
                                        {"10Km", 80},
                                        {"20Km", 80},
                                        {"40Km", 40},
                                        {"80Km", 40},
                                        {"160Km", 20},
                                        {"200Km", 20}},
                                       {"5ns", "10ns", "20ns", "50ns", "100ns", "200ns", "500ns",
                                        "1us", "2us", "5us", "10us", "20us"},
                                       {{"2Km", {"5ns", "10ns", "20ns"}},
                                        {"5Km", {"10ns", "20ns", "50ns"}},
                                        {"10Km", {"20ns", "50ns", "100ns"}},
                                        {"20Km", {"100ns", "200ns", "500ns"}},
                                        {"40Km", {"500ns", "1us", "2us"}},
                                        {"80Km", {"5us", "10us", "20us"}},
                                        {"160Km", {"10us", "20us"}},
                                        {"200Km", {"10us", "20us"}}}};
    static const LayoutTables fresh{{{"0.6Km", 160},
                                     {"1.2Km", 160},
                                     {"2.4Km", 160},
                                     {"5Km", 160},
                                     {"10Km", 160},
                                     {"20Km", 80},
                                     {"40Km", 40},
                                     {"80Km", 40},
                                     {"160Km", 20},
                                     {"320Km", 20}},
                                    {"5ns", "10ns", "20ns", "30ns", "50ns", "100ns", "300ns",
                                     "500ns", "1us", "3us", "5us", "10us", "20us"},
                                    {{"0.6Km", {"5ns", "10ns", "20ns"}},
                                     {"1.2Km", {"10ns", "30ns", "50ns", "100ns"}},
                                     {"2.4Km", {"10ns", "30ns", "50ns", "100ns", "300ns"}},
                                     {"5Km", {"30ns", "50ns", "100ns", "300ns"}},
                                     {"10Km", {"30ns", "50ns", "100ns", "300ns", "500ns", "1us"}},
                                     {"20Km", {"100ns", "300ns", "500ns", "1us", "3us"}},
                                     {"40Km", {"100ns", "300ns", "500ns", "1us", "3us"}},
                                     {"80Km", {"300ns", "500ns", "1us", "3us", "5us", "10us"}},
                                     {"160Km", {"3us", "5us", "10us", "20us"}},
                                     {"320Km", {"5us", "10us", "20us"}}}};
    return layout == Layout::Standard ? standard : fresh;
}

// The wavelength is the outermost loop, so the second half of the rows repeats the first for 1550.
// The standard layout has 22 points, hence 44 rows; in the new one row 45, counted from 0, is
// 1550, 0.6Km, 5ns. Table files number their sections by this order, so changing it would pair
// stored sections with other rows.
std::vector<RowLabels> BuildRows(Layout layout) {
    std::vector<RowLabels> rows;
    for (const char* wave : kWaveTexts)
        for (const auto& [range, pulses] : TablesOf(layout).points)
            for (const std::string& pulse : pulses) rows.push_back({wave, range, pulse});
    return rows;
}

constexpr LangTexts kLabelHeaders[3] = {
    {"Wavelength", "波长", "Длина волны"},
    {"Range", "量程", "Диапазон"},
    {"Pulse Width", "脉宽", "Длительность импульса"},
};
const char* const kStages[RespondRecord::LEVEL_COUNT] = {"1st", "2nd", "3rd", "4th"};
const char* const kSwitches[8] = {"G1", "G2", "G3", "G4", "F1", "F2", "F3", "F4"};
// Columns 35 to 43 in order: six plain numbers, then the three junctures.
const char* const kNumberHeaders[9] = {"1st DA Value", "2nd DA Value", "3rd DA Value",
                                       "4th DA Value", "Min 0 DA",     "Max 0 DA",
                                       "Juncture1 1",  "Juncture1 2",  "Juncture1 3"};

// The value of a one-character hexadecimal code, or -1.
int HexDigit(const std::string& code) {
    if (code.size() != 1) return -1;
    const char c = code[0];
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Both lists are built once and live until the program ends, so the returned reference stays
// valid.
const std::vector<RowLabels>& Rows(Layout layout) {
    static const std::vector<RowLabels> standard = BuildRows(Layout::Standard);
    static const std::vector<RowLabels> fresh = BuildRows(Layout::New);
    return layout == Layout::Standard ? standard : fresh;
}

int RowCount(Layout layout) {
    return static_cast<int>(Rows(layout).size());
}

// Expects a column from 0 to 44. Column 44 is a choice although it lies behind the numbers and
// junctures, so it is tested before the ranges 35 to 40 and 41 to 43.
CellKind KindOfColumn(int col) {
    if (col <= 2) return CellKind::Label;
    if (col <= 34 || col == 44) return CellKind::Choice;
    if (col <= 40) return CellKind::Number;
    return CellKind::Juncture;
}

std::string ColumnHeader(int col, int language) {
    if (col < 0 || col >= kColumnCount) return {};
    if (col <= 2) return LangText(kLabelHeaders[col], language);
    // The 32 switch columns are four stages of eight: column 11 gives (11 - 3) / 8 = 1 and
    // remainder 0, so "2nd G1".
    if (col <= 34) return std::string(kStages[(col - 3) / 8]) + " " + kSwitches[(col - 3) % 8];
    if (col <= 43) return kNumberHeaders[col - 35];
    return "Clear PW";
}

// The position of a text in its list is the code stored in the record. The last list serves the
// "Clear PW" column in both layouts; it is separate from the new layout's pulse widths and has no
// "30ns", for instance.
const std::vector<std::string>& OptionList(int list) {
    static const std::vector<std::string> lists[kOptionListCount] = {
        {"G10", "G11"},
        {"G20", "G21", "G22", "G23"},
        {"G30", "G31", "G32", "G33"},
        {"G40", "G41", "G42", "G43"},
        {"F10", "F11"},
        {"F20", "F21"},
        {"F30", "F31"},
        {"F40", "F41"},
        {"5ns", "10ns", "20ns", "50ns", "100ns", "200ns", "500ns", "1us", "2us", "5us", "10us",
         "20us"},
    };
    static const std::vector<std::string> none;
    return list >= 0 && list < kOptionListCount ? lists[list] : none;
}

// The eight switch lists repeat for every stage, so columns 3, 11, 19 and 27 share list 0. A
// column without options gives -1, for which OptionList returns an empty list.
int OptionListOfColumn(int col) {
    if (col >= 3 && col <= 34) return (col - 3) % 8;
    if (col == 44) return kClearPulseList;
    return -1;
}

// Each label is looked up on its own. One that matches nothing leaves its index, its code and, for
// a range, the sampling rate as the caller had them, so these must be initialised beforehand.
// "1550", "20Km", "1us" in the new layout give k = 1, l = 5, m = 8 and 80 MHz.
void RowTextToCodes(Layout layout, const std::string& strWaveLength, const std::string& strRange,
                    const std::string& strPulseWidth, int* k, int* l, int* m,
                    RespondRecord* pRecord, double* dSamplingRate) {
    const LayoutTables& tables = TablesOf(layout);
    for (int i = 0; i < kWaveCount; ++i) {
        if (strWaveLength == kWaveTexts[i]) {
            *k = i;
            pRecord->WaveLength = std::string(1, kCodes[i]);
            break;
        }
    }
    for (size_t i = 0; i < tables.ranges.size(); ++i) {
        if (strRange == tables.ranges[i].text) {
            *l = static_cast<int>(i);
            pRecord->Range = std::string(1, kCodes[i]);
            *dSamplingRate = tables.ranges[i].rate;
            break;
        }
    }
    for (size_t i = 0; i < tables.pulses.size(); ++i) {
        if (strPulseWidth == tables.pulses[i]) {
            *m = static_cast<int>(i);
            pRecord->PulseWidth = std::string(1, kCodes[i]);
            break;
        }
    }
}

// A text not in the list yields the list's size, one past the last valid code: an unknown text in
// a G1 column becomes 2. Callers that must reject it check with IsOption.
std::string OptionTextToIndex(const std::vector<std::string>& options, const std::string& text) {
    size_t index = 0;
    while (index < options.size() && options[index] != text) ++index;
    return theApp.m_Util.IntToStr(static_cast<int>(index), 16, 1);
}

bool IsOption(const std::vector<std::string>& options, const std::string& text) {
    for (const std::string& option : options)
        if (option == text) return true;
    return false;
}

// A zero index or rate gives 0 instead of a division by zero; ShowStoredRecord relies on this when
// it passes zeros for both.
double SamplesToMetres(double samples, double n, double fs) {
    if (n == 0 || fs == 0) return 0;
    return samples * kMetresPerSampleFactor / (10 * n * fs);
}

// Inverse of SamplesToMetres, and it returns the original count only with the same n and fs. That
// is why the editor remembers the index each row was shown with.
long long MetresToSamples(double metres, double n, double fs) {
    // The added 0.5 makes the truncating cast round a non-negative count to the nearest: 12.6
    // becomes 13.1, then 13.
    const double samples = n * fs * 10 * metres / kMetresPerSampleFactor + 0.5;
    // Far beyond any field on the wire; keeps the cast defined.
    constexpr double kLimit = 1e15;
    // Written as a negated comparison so that NaN, which fails every comparison, is caught here
    // too and never reaches the cast.
    if (!(samples > -kLimit)) return static_cast<long long>(-kLimit);
    if (samples > kLimit) return static_cast<long long>(kLimit);
    return static_cast<long long>(samples);
}

// Fills columns 3 to 44 and leaves the labels alone. The cells passed in should hold the row's
// present texts, because a choice that cannot be shown keeps what was there.
void ShowRecord(const RespondRecord& rec, double n, double fs, RowCells& cells) {
    for (int col = 3; col < kColumnCount; ++col) {
        const std::string& field = rec.Field(col);
        switch (KindOfColumn(col)) {
            case CellKind::Choice: {
                const std::vector<std::string>& options = OptionList(OptionListOfColumn(col));
                const int v = HexDigit(field);
                // A code outside the list, or one that is not a single hexadecimal digit, leaves
                // the cell unchanged: "2" in a G1 column, with its two options, has no text to
                // show.
                if (v >= 0 && v < static_cast<int>(options.size()))
                    cells[static_cast<size_t>(col)] = options[static_cast<size_t>(v)];
                break;
            }
            case CellKind::Number:
                cells[static_cast<size_t>(col)] = field;
                break;
            case CellKind::Juncture: {
                const double samples = static_cast<double>(wire::DecimalValue(field));
                cells[static_cast<size_t>(col)] =
                    platform::Format("%3.2f", SamplesToMetres(samples, n, fs));
                break;
            }
            case CellKind::Label:
                break;
        }
    }
}

// Tells whether ShowRecord would set every choice cell of this record; on false at least one would
// keep its earlier text.
bool ChoicesListed(const RespondRecord& rec) {
    for (int col = 3; col < kColumnCount; ++col) {
        if (KindOfColumn(col) != CellKind::Choice) continue;
        const int v = HexDigit(rec.Field(col));
        if (v < 0 || v >= static_cast<int>(OptionList(OptionListOfColumn(col)).size()))
            return false;
    }
    return true;
}

// Sets fields 3 to 44 only; the wavelength, range and pulse width codes must already be in the
// record. Nothing is checked here: an unlisted choice becomes an out-of-range code and a number is
// copied as typed, so CellHoldsItsKind has to judge the cells themselves.
void TakeRow(const RowCells& cells, double n, double fs, RespondRecord* pRecord) {
    for (int col = 3; col < kColumnCount; ++col) {
        const std::string& text = cells[static_cast<size_t>(col)];
        std::string& field = pRecord->Field(col);
        switch (KindOfColumn(col)) {
            case CellKind::Choice:
                field = OptionTextToIndex(OptionList(OptionListOfColumn(col)), text);
                break;
            case CellKind::Number:
                field = text;
                break;
            case CellKind::Juncture:
                // The same text form as the counts KeepFilePositions stores, so typed and opened
                // junctures look alike in a record.
                field = wire::DecimalText(MetresToSamples(numtext::Decimal(text), n, fs), 7);
                break;
            case CellKind::Label:
                break;
        }
    }
}

double DefaultIndexOf(const std::string& waveLength) {
    if (waveLength == kWaveTexts[0]) return 1.466;
    if (waveLength == kWaveTexts[1]) return 1.467;
    return 0;
}

// An accepted candidate applies to every row. Otherwise the row's wavelength decides, 1.466 for
// 1310 and 1.467 for 1550, and n is returned unchanged for any other text.
double RefractiveIndex::ForRow(const std::string& waveLength, double n) const {
    if (accepted) return candidate;
    const double fallback = DefaultIndexOf(waveLength);
    return fallback != 0 ? fallback : n;
}

// The field holds the index times 100000, so a value of 146600 means 1.466.
double CandidateIndex(const SamplingParamRecord& sampling) {
    return theApp.m_Util.HexTextToInt(sampling.strRefractiveIndex) / 100000.0;
}

bool PackSumAccepts(const std::string& strPackSum, double n) {
    const int packSum = theApp.m_Util.HexToInt(strPackSum);
    if (packSum == 4) return n >= 1.3 && n <= 1.7;
    if (packSum == 1) return n >= 1.0 && n <= 2.0;
    return false;
}

// A failed query is reported but does not stop the caller: the text is cleared, so nothing the
// query may have left in it is judged, and the result still carries the candidate.
RefractiveIndex JudgeRefractiveIndex(double candidate) {
    std::string strPackSum;
    if (!theApp.m_Command.ReadZeroRespondPacksum(&strPackSum)) {
        LangMessageBox(kConnectFailedText);
        strPackSum.clear();
    }
    return {candidate, PackSumAccepts(strPackSum, candidate)};
}

// The test wavelength selects which of the two stored indexes counts; any other wavelength text
// falls back to a fixed index.
double TestIndex(const TestParamRecord& test) {
    if (test.strWavelength == kWaveTexts[0]) return numtext::Decimal(test.strRefractiveIndex1310);
    if (test.strWavelength == kWaveTexts[1]) return numtext::Decimal(test.strRefractiveIndex1550);
    return 1.46395;
}

// Works on a copy, so the caller's record keeps its empty fields. An empty choice, as from a
// missing key, is shown as the first option rather than leaving the previous row text in place.
void ShowFileRecord(const RespondRecord& rec, double n, double fs, RowCells& cells) {
    RespondRecord shown = rec;
    for (int col = 3; col < kColumnCount; ++col)
        if (KindOfColumn(col) == CellKind::Choice && shown.Field(col).empty())
            shown.Field(col) = std::string("0");
    ShowRecord(shown, n, fs, cells);
}

// For comparing files: junctures appear as the stored sample counts, since no index or rate is
// applied. The zeros make ShowFileRecord write "0.00" there first, so the raw texts must be put in
// afterwards.
void ShowStoredRecord(const RespondRecord& rec, RowCells& cells) {
    ShowFileRecord(rec, 0, 0, cells);
    for (int col = 41; col <= 43; ++col) cells[static_cast<size_t>(col)] = rec.Field(col);
}

// The comparison report appends the word for "differ" directly to this label, so the trailing tab
// or space is what separates them.
std::string CompareLabel(Layout layout, int col) {
    if (col == 43 && layout == Layout::New) return ColumnHeader(col, 0) + " ";
    return ColumnHeader(col, 0) + "\t";
}

// Judges the text as typed, before TakeRow converts it, because a converted juncture no longer
// shows whether its text was a number.
bool CellHoldsItsKind(int col, const std::string& text) {
    switch (KindOfColumn(col)) {
        case CellKind::Choice:
            return IsOption(OptionList(OptionListOfColumn(col)), text);
        case CellKind::Number:
            return cellcheck::IsNumberOf(cellcheck::NumberKind::Whole, text);
        case CellKind::Juncture:
            return cellcheck::IsNumberOf(cellcheck::NumberKind::Real, text);
        case CellKind::Label:
            break;
    }
    return true;
}

// Combines two checks, on the cell texts and on the record taken from them, and returns the
// leftmost column failing either: with a bad text in 41 and an unfit field 37, the result is 37.
int RefusedColumn(const RowCells& cells, const RespondRecord& taken) {
    const int unfit = COTDRCommand::RefusedRespondField(taken);
    for (int col = 3; col < kColumnCount; ++col) {
        if (!CellHoldsItsKind(col, cells[static_cast<size_t>(col)])) return col;
        if (col == unfit) return col;
    }
    // Reached when no cell from column 3 on was refused; the command's own answer, which then lies
    // outside columns 3 to 44, is passed on.
    return unfit;
}

// Rows count from 0 in the code but from 1 for the user: row 0 and column 3 of the new layout read
// "row 1 (1310 0.6Km 5ns), 1st G1".
std::string RefusedCellName(int row, const RowCells& cells, int col) {
    return platform::Format("row %d (%s %s %s), %s", row + 1, cells[0].c_str(), cells[1].c_str(),
                            cells[2].c_str(), ColumnHeader(col, 0).c_str());
}

}  // namespace respond
