#pragma once
// The single-block distance-error table of the plain instruments: the names
// the editor shows and their code characters, the row layouts of the 22-,
// 28- and 63-entry tables, where each entry sits on the wire, the 8-byte
// entry, and the checks a cell passes before it is sent. No window here.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calibration/distancepackets.h"
#include "core/tablerecords.h"

namespace distancetable {

// Rows per wavelength of the table the instrument holds.
enum class Layout { Short22, Table28, Long63 };
// Every layout an instrument's table may have.
inline constexpr std::array<Layout, 3> kLayouts{Layout::Short22, Layout::Table28, Layout::Long63};

int RowCount(Layout layout);
// 1 for the 63-entry table (the long entry order), else 0 (the short order,
// which the 28-entry table shares).
int IsLong(Layout layout);
// The layout of a table with this many rows per wavelength (22, 28 or 63).
Layout LayoutOfRowCount(int rows);
// The layout a read command's table announces by its marker entries.
Layout DetectLayout(std::span<const uint8_t> table);

// One list row: its range and pulse-width names (the same in both halves).
struct RowNames {
    std::string range;
    std::string pulse;
};
// The rows of a layout in display order. The 22 rows of the short table,
// the 28-entry table's rows in wire order (those 22, then three dead-zone
// and three 300 m rows), or the 63 long rows with the 300 m rows first.
const std::vector<RowNames>& LayoutRows(Layout layout);

// Wavelength names shown in columns 0 and 6.
inline constexpr const char* kWave1310 = "1310";
inline constexpr const char* kWave1550 = "1550";

// Looks each name up in the code table; a name found gives its code
// character in *pOut and its index; a name not found leaves both as they
// were. DistanceAdjust and NoiseDataSum are not touched.
void NamesToCodes(std::string_view wave, std::string_view range, std::string_view pulse, int* pWave,
                  int* pRange, int* pPulse, DistanceEntry* pOut);
// The rank of the pulse width within its range's group in the entry order
// (bLong: the 63-entry order, else the short order); a pair the order lacks
// leaves *pPos as it was.
void PositionInRange(int bLong, std::string_view range, std::string_view pulse, int* pPos);
// Entries per range code 0 to 9 in each order.
const std::array<int, 10>& CountsPerRange(int bLong);
// The wire position of the entry of range index g and rank k: the counts
// of the range codes below g, plus k.
int WirePosition(int bLong, int rangeIndex, int rank);

// Where a list row's entries go: its wire position and its two entries'
// codes, when every name of the row was found.
struct RowPlace {
    int position = -1;
    DistanceEntry left;   // 1310 nm: codes only
    DistanceEntry right;  // 1550 nm: codes only
};
bool PlaceOfRow(int bLong, const std::array<std::string, 3>& leftNames,
                const std::array<std::string, 3>& rightNames, RowPlace* pPlace);

// One 8-byte wire entry.
constexpr size_t kEntryBytes = 8;
// The entry's texts: its three code characters (a lower-case pulse letter
// read as upper case), the coefficient as "%1.6f" and the intercept as "%d".
DistanceEntry DecodeEntry(const uint8_t* entry);
// The entry's coefficient as the 4 bytes it carries.
using distancepackets::CoefficientBytes;
CoefficientBytes EntryCoefficient(const uint8_t* entry);
// Writes the codes, the coefficient and the intercept of entry, whose cells
// passed the checks below, into the 8 bytes at dest; the coefficient is the
// bytes given, or the nearest float to its text without them.
void EncodeEntry(const DistanceEntry& entry, const CoefficientBytes* coefficient, uint8_t* dest);

// A cell fit to be sent: an intercept is a whole decimal number from 0 to
// 255 (digits only); a coefficient is a plain decimal number (digits with at
// most one point; no sign, exponent, blank or comma) whose single-precision
// value is greater than 0 and less than 2.
bool IsInterceptText(std::string_view text);
bool IsCoefficientText(std::string_view text);
float CoefficientValue(std::string_view text);

// The coefficients the editor shows for the short table when the
// instrument cannot be read: column 3 (1310 nm) and column 9 (1550 nm) of
// each of the 22 rows; the intercepts are all kDefaultIntercept.
struct DefaultCoefficients {
    const char* at1310;
    const char* at1550;
};
const std::array<DefaultCoefficients, 22>& DefaultShortCoefficients();
inline constexpr const char* kDefaultIntercept = "13";

}  // namespace distancetable
