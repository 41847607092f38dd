/*
 * Translates between the names shown in the distance-error grid, their one-character codes and the
 * 8-byte wire entries. Each range owns an ordered group of pulse widths. A row's wire position is
 * the sum of the entry counts of the lower ranges plus the pulse width's rank in its own group, so
 * the group lists, the counts and the name tables have to agree. Cell texts are checked before
 * they are encoded, because encoding reports no errors. The tables are constants built on first
 * use, and nothing else is kept between calls.
 */
#include "calibration/distancetable.h"

#include <algorithm>
#include <charconv>

#include "link/commandsupport.h"
#include "link/otdrcommand.h"
#include "platform/core/text.h"

namespace distancetable {
namespace {

struct NameCode {
    const char* name;
    char code;
};

// A name's index here serves as its number elsewhere: PlaceOfRow expects 0 for the left half and 1
// for the right. The range and pulse tables below are indexed by the groups in the same way, so
// reordering any of them changes what those numbers mean.
const NameCode kWaves[] = {{kWave1310, '0'}, {kWave1550, '1'}};
const NameCode kRanges[] = {{"2Km", '0'},      {"5Km", '1'},  {"10Km", '2'},  {"20Km", '3'},
                            {"40Km", '4'},     {"80Km", '5'}, {"160Km", '6'}, {"200Km", '7'},
                            {"盲区测试", '8'}, {"300m", '9'}};
const NameCode kPulses[] = {{"5ns", '0'},   {"10ns", '1'},  {"20ns", '2'},  {"50ns", '3'},
                            {"100ns", '4'}, {"200ns", '5'}, {"500ns", '6'}, {"1us", '7'},
                            {"2us", '8'},   {"5us", '9'},   {"10us", 'A'},  {"20us", 'B'}};

constexpr int kRangeCount = 10;
constexpr int kDeadZone = 8;
constexpr int k300m = 9;

// Pulse indexes of each range code, in the instrument's order.
using Groups = std::array<std::vector<int>, kRangeCount>;

// The outer index is a range's index in kRanges, the inner values are indexes in kPulses. For
// 40Km, {6, 7, 8} means 500ns, 1us and 2us. The order within a group is the rank that goes into
// the wire position, so it must not be sorted or changed for display.
const Groups& ShortGroups() {
    static const Groups groups{{
        {0, 1, 2},    // 2Km
        {1, 2, 3},    // 5Km
        {2, 3, 4},    // 10Km
        {4, 5, 6},    // 20Km
        {6, 7, 8},    // 40Km
        {9, 10, 11},  // 80Km
        {10, 11},     // 160Km
        {10, 11},     // 200Km
        {0, 1, 2},    // dead zone
        {0, 1, 2},    // 300m
    }};
    return groups;
}

const Groups& LongGroups() {
    static const Groups groups{{
        {0, 1, 2, 3, 4, 5, 6},
        {0, 1, 2, 3, 4, 5, 6, 7},
        {2, 3, 4, 5, 6, 7, 8, 9},
        {3, 4, 5, 6, 7, 8, 9, 10},
        {4, 5, 6, 7, 8, 9, 10, 11},
        {6, 7, 8, 9, 10, 11},
        {7, 8, 9, 10, 11},
        {8, 9, 10, 11},
        {0, 1, 2},
        {0, 1, 2, 3, 4, 5},
    }};
    return groups;
}

const Groups& GroupsOf(int bLong) {
    return bLong ? LongGroups() : ShortGroups();
}

template <size_t N>
int IndexOf(const NameCode (&table)[N], std::string_view name) {
    for (size_t i = 0; i < N; ++i)
        if (name == table[i].name) return static_cast<int>(i);
    return -1;
}

void AppendGroup(std::vector<RowNames>& rows, int bLong, int range) {
    for (int pulse : GroupsOf(bLong)[static_cast<size_t>(range)])
        rows.push_back({kRanges[range].name, kPulses[pulse].name});
}

// Display order differs from wire order only for Long63: its six 300m rows come first in the list,
// yet on the wire they follow the 57 entries of range codes 0 to 8.
std::vector<RowNames> BuildRows(Layout layout) {
    std::vector<RowNames> rows;
    const int bLong = IsLong(layout);
    if (layout == Layout::Long63) AppendGroup(rows, bLong, k300m);
    // The last range is 9 for Table28, 8 for Long63, whose range 9 was already added above, and 7
    // (200Km) for Short22, which has neither dead-zone nor 300m rows.
    const int last = layout == Layout::Table28 ? k300m : layout == Layout::Long63 ? kDeadZone : 7;
    for (int g = 0; g <= last; ++g) AppendGroup(rows, bLong, g);
    return rows;
}

}  // namespace

int RowCount(Layout layout) {
    switch (layout) {
        case Layout::Table28:
            return 28;
        case Layout::Long63:
            return 63;
        default:
            return 22;
    }
}

int IsLong(Layout layout) {
    return layout == Layout::Long63 ? 1 : 0;
}

Layout LayoutOfRowCount(int rows) {
    for (const Layout layout : kLayouts)
        if (RowCount(layout) == rows) return layout;
    // A count that matches no layout falls back to the 22-row table, so the caller gets no sign of
    // an unknown count.
    return Layout::Short22;
}

Layout DetectLayout(std::span<const uint8_t> table) {
    return LayoutOfRowCount(DistanceRowsPerWavelength(table));
}

const std::vector<RowNames>& LayoutRows(Layout layout) {
    // Each list is built once, on the first call, and returned by reference, so callers may hold
    // on to it for the life of the program.
    static const std::vector<RowNames> shortRows = BuildRows(Layout::Short22);
    static const std::vector<RowNames> rows28 = BuildRows(Layout::Table28);
    static const std::vector<RowNames> longRows = BuildRows(Layout::Long63);
    switch (layout) {
        case Layout::Table28:
            return rows28;
        case Layout::Long63:
            return longRows;
        default:
            return shortRows;
    }
}

// The three lookups are independent, so one unknown name does not stop the others. Callers preset
// the indexes to -1 to notice a miss, as PlaceOfRow does. Index and code are not the same thing:
// "10us" has index 10 but code 'A'.
void NamesToCodes(std::string_view wave, std::string_view range, std::string_view pulse, int* pWave,
                  int* pRange, int* pPulse, DistanceEntry* pOut) {
    if (int w = IndexOf(kWaves, wave); w >= 0) {
        pOut->WaveLength = std::string(1, kWaves[w].code);
        *pWave = w;
    }
    if (int g = IndexOf(kRanges, range); g >= 0) {
        pOut->Range = std::string(1, kRanges[g].code);
        *pRange = g;
    }
    if (int u = IndexOf(kPulses, pulse); u >= 0) {
        pOut->PulseWidth = std::string(1, kPulses[u].code);
        *pPulse = u;
    }
}

void PositionInRange(int bLong, std::string_view range, std::string_view pulse, int* pPos) {
    const int g = IndexOf(kRanges, range);
    const int u = IndexOf(kPulses, pulse);
    if (g < 0 || u < 0) return;
    const std::vector<int>& group = GroupsOf(bLong)[static_cast<size_t>(g)];
    for (size_t k = 0; k < group.size(); ++k) {
        if (group[k] == u) {
            *pPos = static_cast<int>(k);
            return;
        }
    }
}

// These must equal the group sizes in ShortGroups and LongGroups. They add up to 28 and 63; the
// first eight short counts add up to 22, which is why the 22- and 28-entry tables can share one
// order.
const std::array<int, 10>& CountsPerRange(int bLong) {
    // bKuaDu2000 and bKuaDu.
    static const std::array<int, 10> shortCounts{3, 3, 3, 3, 3, 3, 2, 2, 3, 3};
    static const std::array<int, 10> longCounts{7, 8, 8, 8, 8, 6, 5, 4, 3, 6};
    return bLong ? longCounts : shortCounts;
}

// In the long order, range index 2 with rank 1 gives 7 + 8 + 1 = 16. In the short order, 40Km with
// 1us is range index 4, rank 1, so 4 * 3 + 1 = 13.
int WirePosition(int bLong, int rangeIndex, int rank) {
    int p = rank;
    for (int g = 0; g < rangeIndex && g < kRangeCount; ++g)
        p += CountsPerRange(bLong)[static_cast<size_t>(g)];
    return p;
}

bool PlaceOfRow(int bLong, const std::array<std::string, 3>& leftNames,
                const std::array<std::string, 3>& rightNames, RowPlace* pPlace) {
    // Filled locally and copied out only at the end, so a refused row leaves *pPlace as it was.
    RowPlace place;
    int w = -1, g = -1, u = -1;
    NamesToCodes(leftNames[0], leftNames[1], leftNames[2], &w, &g, &u, &place.left);
    if (w != 0 || g < 0 || u < 0) return false;
    int w2 = -1, g2 = -1, u2 = -1;
    NamesToCodes(rightNames[0], rightNames[1], rightNames[2], &w2, &g2, &u2, &place.right);
    // Both halves of a row name the same range and pulse width.
    if (w2 != 1 || g2 != g || u2 != u) return false;
    // Both names can be known and still not form an entry: 2Km with 50ns has rank 3 in the long
    // order but none in the short one, where rank stays -1 and the row is refused.
    int rank = -1;
    PositionInRange(bLong, leftNames[1], leftNames[2], &rank);
    if (rank < 0) return false;
    place.position = WirePosition(bLong, g, rank);
    *pPlace = place;
    return true;
}

DistanceEntry DecodeEntry(const uint8_t* entry) {
    DistanceEntry e;
    e.WaveLength = std::string(1, static_cast<char>(entry[0]));
    e.Range = std::string(1, static_cast<char>(entry[1]));
    char pulse = static_cast<char>(entry[2]);
    // The codes in kPulses are upper case, so 'b' becomes 'B' and equals the code that the name
    // "20us" gives.
    if (pulse >= 'a' && pulse <= 'z') pulse = static_cast<char>(pulse - 'a' + 'A');
    e.PulseWidth = std::string(1, pulse);
    const std::vector<uint8_t> value(entry + 3, entry + 7);
    e.DistanceAdjust = platform::Format("%1.6f", static_cast<double>(wire::RawFloat(value, 0)));
    e.NoiseDataSum = platform::Format("%d", static_cast<int>(entry[7]));
    return e;
}

// DecodeEntry's text keeps only six decimals, so writing it back could alter the coefficient.
// Copying the raw bytes lets EncodeEntry return exactly what was read.
CoefficientBytes EntryCoefficient(const uint8_t* entry) {
    CoefficientBytes bytes{};
    std::copy(entry + 3, entry + 7, bytes.begin());
    return bytes;
}

void EncodeEntry(const DistanceEntry& entry, const CoefficientBytes* coefficient, uint8_t* dest) {
    // An empty code is written as a zero byte, since indexing an empty string would not yield a
    // code.
    dest[0] = static_cast<uint8_t>(entry.WaveLength.empty() ? 0 : entry.WaveLength[0]);
    dest[1] = static_cast<uint8_t>(entry.Range.empty() ? 0 : entry.Range[0]);
    dest[2] = static_cast<uint8_t>(entry.PulseWidth.empty() ? 0 : entry.PulseWidth[0]);
    if (coefficient)
        std::copy(coefficient->begin(), coefficient->end(), dest + 3);
    else
        wire::PutRawFloat(dest + 3, CoefficientValue(entry.DistanceAdjust));
    int intercept = 0;
    std::from_chars(entry.NoiseDataSum.data(),
                    entry.NoiseDataSum.data() + entry.NoiseDataSum.size(), intercept);
    // Only the low 8 bits are kept, so 256 would go out as 0; the text has to pass IsInterceptText
    // beforehand.
    dest[7] = static_cast<uint8_t>(intercept);
}

bool IsInterceptText(std::string_view text) {
    if (text.empty()) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        // Checking after every digit also keeps a long text from overflowing the int. "256" goes
        // 2, 25, 256 and is refused, while leading zeros as in "007" are accepted.
        if (value > 255) return false;
    }
    return true;
}

// A text that does not parse yields 0, which IsCoefficientText refuses. Parsing stops at the first
// character that does not fit, so "1.5x" would give 1.5; that is why the characters are checked
// separately.
float CoefficientValue(std::string_view text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return static_cast<float>(value);
}

bool IsCoefficientText(std::string_view text) {
    int digits = 0, points = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else
            return false;
    }
    if (digits == 0 || points > 1) return false;
    // Judged as the float that goes on the wire: a text just below 2 that
    // rounds to 2, or one so small that it rounds to 0, is refused too.
    const float value = CoefficientValue(text);
    return value > 0.0f && value < 2.0f;
}

const std::array<DefaultCoefficients, 22>& DefaultShortCoefficients() {
    static const std::array<DefaultCoefficients, 22> table = [] {
        std::array<DefaultCoefficients, 22> t{};
        for (auto& row : t) row = {"1.000000", "1.000000"};
        // Rows follow the short order: 12 to 14 are 40Km, 15 to 17 are 80Km, and 18 to 21 are
        // 160Km and 200Km with two rows each. Rows 0 to 11 keep 1.000000.
        t[12] = {"0.999382", "0.999555"};
        t[13] = {"0.999258", "0.999505"};
        t[14] = {"0.999160", "0.999555"};
        t[15] = {"1.000000", "1.000261"};
        t[16] = {"1.000000", "1.000162"};
        t[17] = {"0.999530", "0.999627"};
        for (size_t r = 18; r < 22; ++r) t[r] = {"1.000000", "0.999708"};
        return t;
    }();
    return table;
}

}  // namespace distancetable
