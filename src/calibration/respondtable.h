#pragma once
// The frequency-response calibration table as the two table editors, the
// table files and the comparison see it, free of any window: the rows of the
// standard layout (44) and the new layout (90), the 45 columns with their
// headers and cell kinds, the codes and sampling rates of the label texts,
// the nine option lists, how a record is shown in a row (show rule) and taken
// back from it (take rule), the conversion between sample counts and metres,
// and the refractive index that an operation uses.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/tablerecords.h"

struct SamplingParamRecord;
struct TestParamRecord;

namespace respond {

enum class Layout { Standard, New };

constexpr int kColumnCount = RespondRecord::FIELD_COUNT;  // 45
constexpr int kWaveCount = 2;
// Table dimensions [wavelength][range][pulse width] of each layout.
constexpr int kStandardRanges = 8;
constexpr int kStandardPulses = 12;
constexpr int kNewRanges = 10;
constexpr int kNewPulses = 13;

// The cells of one list row, column by column.
using RowCells = std::array<std::string, kColumnCount>;

// One row's label texts (columns 0, 1 and 2).
struct RowLabels {
    std::string waveLength;
    std::string range;
    std::string pulseWidth;
};

// The rows of a layout in list order: 44 or 90.
const std::vector<RowLabels>& Rows(Layout layout);
int RowCount(Layout layout);

// Column kinds: the three row labels, the drop-down choices (3-34, 44), the
// DA values kept as typed (35-40) and the juncture distances shown in metres
// (41-43).
enum class CellKind { Label, Choice, Number, Juncture };
constexpr int kFirstJunctureColumn = 41;
constexpr int kJunctureCount = 3;
CellKind KindOfColumn(int col);
// Column headers: 0-2 in the language (0 English, 1 Chinese, 2 Russian; empty
// for another), the others in English whatever the language.
std::string ColumnHeader(int col, int language);

// The nine option lists: G1, G2, G3, G4, F1, F2, F3, F4 and the clear pulse
// width, in this order.
constexpr int kOptionListCount = 9;
constexpr int kClearPulseList = 8;
const std::vector<std::string>& OptionList(int list);
// The list of a choice column ((col - 3) mod 8 for 3-34, the clear-pulse-width
// list for 44), or -1 for a column without one.
int OptionListOfColumn(int col);

// Label texts to table indexes and codes. Each text is compared exactly with
// the layout's texts in table order; the first equal one sets its index (k,
// l or m), its code in field 0, 1 or 2 of *pRecord and, for the range, the
// sampling rate in MHz. A text that equals none leaves its outputs as they
// were, so callers set them once before their row loop.
void RowTextToCodes(Layout layout, const std::string& strWaveLength, const std::string& strRange,
                    const std::string& strPulseWidth, int* k, int* l, int* m,
                    RespondRecord* pRecord, double* dSamplingRate);

// The take rule's option lookup: the index of the first option equal to the
// text (case included), or the list's size when none is, as one lower-case
// hexadecimal digit.
std::string OptionTextToIndex(const std::vector<std::string>& options, const std::string& text);
// Whether the text is one of the options (an empty text is none).
bool IsOption(const std::vector<std::string>& options, const std::string& text);

// Distance along the fibre: metres of a sample count, and the nearest whole
// sample count of a distance, at the group index n and the sampling rate fs
// (MHz). Both give 0 when n or fs is 0; a count beyond what a long long
// holds saturates.
constexpr double kMetresPerSampleFactor = 1498.96229229;
double SamplesToMetres(double samples, double n, double fs);
long long MetresToSamples(double metres, double n, double fs);

// The show rule: columns 3-44 of cells from the record's fields 3-44 (a
// choice code that is not one hexadecimal digit inside its list leaves the
// cell as it was; DA values as they stand; juncture sample counts in metres,
// "%3.2f"). Columns 0-2 are not touched.
void ShowRecord(const RespondRecord& rec, double n, double fs, RowCells& cells);
// Whether every choice field of a record read from the instrument is one
// hexadecimal digit inside its list: only then can its row show the record
// (a row that cannot would keep an earlier read's choice, which a write then
// sends as the instrument's).
bool ChoicesListed(const RespondRecord& rec);
// The take rule: fields 3-44 of *pRecord from columns 3-44 (choices by
// OptionTextToIndex; DA values as they stand; metres, read by their leading
// number, to the nearest whole sample count as seven-digit decimal text).
// Fields 0-2 are not touched.
void TakeRow(const RowCells& cells, double n, double fs, RespondRecord* pRecord);

// The group index an operation uses for every row, or the default of each
// row's wavelength when the instrument's package count does not accept it.
struct RefractiveIndex {
    double candidate = 0.0;
    bool accepted = false;
    // n for a row with this wavelength text: the candidate when accepted,
    // else 1.466 for "1310" and 1.467 for "1550" (any other text keeps n).
    double ForRow(const std::string& waveLength, double n) const;
};
// The default index of a wavelength text, or 0 for another text.
double DefaultIndexOf(const std::string& waveLength);
// The candidate of the instrument's sampling parameters: the refractive-index
// field read as hexadecimal, divided by 100000.
double CandidateIndex(const SamplingParamRecord& sampling);
// Whether a package-count answer (hexadecimal) accepts n: 4 takes 1.3 to
// 1.7, 1 takes 1.0 to 2.0, both ends included; any other answer none.
bool PackSumAccepts(const std::string& strPackSum, double n);
// The lowest index any operation can use (the lowest that a package count
// accepts; the wavelength defaults lie above it). A distance gives its
// fewest samples at this index.
constexpr double kLowestIndex = 1.0;
// Judges the candidate once for an operation: asks the instrument for its
// package count (on theApp's command object); when the query fails it shows
// "Failed to connect to the device" and goes on with no answer.
RefractiveIndex JudgeRefractiveIndex(double candidate);

// The candidate of the table files: the refractive index of the [TEST]
// wavelength ("1310" or "1550") read by its leading decimal number in the C
// locale (0 for a text without one); 1.46395 for another wavelength.
double TestIndex(const TestParamRecord& test);

// A row of a table file as Open shows it: the show rule, with an empty choice
// field read as 0 (a missing key shows the list's first option).
void ShowFileRecord(const RespondRecord& rec, double n, double fs, RowCells& cells);
// A row of a table file as the comparison shows it: the same, except that the
// juncture columns show the stored sample counts as they stand.
void ShowStoredRecord(const RespondRecord& rec, RowCells& cells);
// The name of column c (3-44) in a comparison report: its header and a tab,
// but a blank after "Juncture1 3" in the new layout.
std::string CompareLabel(Layout layout, int col);

// Whether a cell's text is what its column holds: an option of its list, a
// whole number (DA values) or a decimal number of metres (junctures). An
// empty text is none of them; labels always pass.
bool CellHoldsItsKind(int col, const std::string& text);
// The first cell of a row that cannot go to the instrument, in column order:
// a cell that does not hold its column's kind (an empty one included), or a
// value of the record taken from the row that does not fit its field on the
// wire. -1 when the row can be sent.
int RefusedColumn(const RowCells& cells, const RespondRecord& taken);
// The name of a refused cell in the refusal message: its row number (from
// 1), its labels and its column header.
std::string RefusedCellName(int row, const RowCells& cells, int col);

}  // namespace respond
