/*
 * Holds the rules and transfers behind the zero-drift editors: cell labels, limit checks, the
 * exchange with the instrument, table files and their comparison. For the instrument, ProbePackets
 * finds the packet count that ReadEntries and WriteEntries then need; for a file, FileRows finds
 * the row count, which FileHoldsTable confirms before the entries are read. The functions keep no
 * state of their own and work on records the caller owns, reaching the instrument and the language
 * setting through theApp. Two entries share a list row, so a table of n rows has 2 * n entries.
 */
#include "calibration/zerotable.h"

#include <cctype>

#include "appstate/verdanex.h"
#include "core/cellcheck.h"
#include "core/recorddata.h"
#include "link/commandsupport.h"
#include "platform/core/profile.h"
#include "platform/core/text.h"

namespace zerotable {

namespace {

// Taken from the command class, so that the place check in ReadEntries covers exactly what the
// packets carry.
constexpr int kEntriesPerPacket = COTDRCommand::ZERO_PACKET_ENTRIES;

// Indexed by column, so the order has to follow the COL_ constants. Each title is given in
// English, Chinese and Russian.
const std::array<LangTexts, kColumnCount> kTitles{{
    {"Num", "序号", "Num"},
    {"APD", "APD", "APD"},
    {"G1", "G1", "G1"},
    {"G2", "G2", "G2"},
    {"G3", "G3", "G3"},
    {"G4", "G4", "G4"},
    {"Noise MIN", "零飘MIN", "Шум MIN"},
    {"Noise MAX", "零飘MAX", "шума MAX"},
    {"Noise Limit", "零线", "Шум лимита"},
    {"Noise LimitU", "零线上限", "Шум лимит U"},
    {"Noise LimitD", "零线下限", "Шум лимит D"},
    {"                               ", "                               ",
     "                               "},
}};

constexpr LangTexts kLimitsRefused{"Input does not meet the requirements, please re-enter!",
                                   "输入不符合要求,请重新输入！",
                                   "Ваш вклад не соответствует требованиям, пожалуйста, вводить!"};

// Pieces of the comparison report.
constexpr LangTexts kHeadWord{"file", "文件", "файл"};
constexpr LangTexts kBetweenWord{"with file", "与文件", "с файла"};
constexpr LangTexts kBeforeNumber{"at Num", "在序号", "при пит"};
constexpr LangTexts kDifferWord{"differ", "不同", "отличаться"};

// Compared fields of each half with the cell they mark and their label.
struct ComparedField {
    int field;  // of ZeroRespondRecord
    int column;
    const char* label;
};
// Only minimum, maximum and noise line are compared; differing limits are not reported.
constexpr ComparedField kLeftFields[] = {
    {1, COL_MIN, "Noise MIN\t"},
    {2, COL_MAX, "Noise MAX\t"},
    {3, COL_LINE, "Noise Limit "},
};
constexpr ComparedField kRightFields[] = {
    {1, kRightHalf + COL_MIN, "Noise MI\t"},
    {2, kRightHalf + COL_MAX, "Noise MAX\t"},
    {3, kRightHalf + COL_LINE, "Noise Limit\t"},
};

// The digit follows the prefix directly: 3 with "G2" gives "G23".
std::string Pair(int bits, const char* prefix) {
    return prefix + std::to_string(bits);
}

}  // namespace

// The right half has no titles of its own: kRightHalf + COL_MIN is mapped back to COL_MIN. A
// column out of range gives an empty title.
std::string ColumnTitle(int col, int lang) {
    if (col < 0 || col >= kColumnCount) return {};
    const int source = col == COL_SPACER ? COL_SPACER : col % kRightHalf;
    return LangText(kTitles[static_cast<size_t>(source)], lang);
}

// Padded to three digits, so entry 7 reads "007" and all numbers up to 255 have the same width.
std::string IndexText(int entry) {
    return platform::Format("%03d", entry);
}

// The settings are the bits of the entry number, though not in column order: G4 is the top pair.
// Entry 182 is binary 10110110, which gives "f80", "G11", "G21", "G32" and "G42".
std::array<std::string, 5> EntryCode(int entry) {
    const unsigned e = static_cast<unsigned>(entry) & 0xFF;
    return {(e >> 5) & 1 ? "f80" : "f00", Pair(static_cast<int>((e >> 4) & 1), "G1"),
            Pair(static_cast<int>((e >> 2) & 3), "G2"), Pair(static_cast<int>(e & 3), "G3"),
            Pair(static_cast<int>((e >> 6) & 3), "G4")};
}

// Fills the number, the settings and the default limits of both halves. Minimum, maximum and noise
// line stay empty for the caller.
Row LabelRow(int r, int rows) {
    Row row;
    for (int half = 0; half < 2; ++half) {
        const int col = HalfColumn(half);
        const int entry = EntryOfRow(r, rows, half);
        row[static_cast<size_t>(col + COL_NUM)] = IndexText(entry);
        const std::array<std::string, 5> code = EntryCode(entry);
        // Relies on COL_APD and the four columns after it having the order of EntryCode's result.
        for (int k = 0; k < 5; ++k)
            row[static_cast<size_t>(col + COL_APD + k)] = code[static_cast<size_t>(k)];
        row[static_cast<size_t>(col + COL_UP)] = kDefaultUp;
        row[static_cast<size_t>(col + COL_DOWN)] = kDefaultDown;
    }
    return row;
}

// Both limits belong to the permitted range: with 100 and 200, a line of 200 passes and 201 is
// out.
bool NoiseOutOfLimits(const std::string& line, const std::string& up, const std::string& down) {
    const long long value = wire::DecimalValue(line);
    return value < wire::DecimalValue(down) || value > wire::DecimalValue(up);
}

// Returns 1 when both values lie in nMin to nMax and are not reversed; equal values pass.
// Otherwise the message is shown and 0 returned.
int CheckNoiseLimits(const std::string& strMin, const std::string& strMax, int nMin, int nMax) {
    const long long low = wire::DecimalValue(strMin);
    const long long high = wire::DecimalValue(strMax);
    if (low < nMin || low > nMax || high < nMin || high > nMax || high < low) {
        LangMessageBox(kLimitsRefused);
        return 0;
    }
    return 1;
}

std::string MarkedCountText(int count) {
    switch (theApp.m_nLanguage) {
        case 0:
            return platform::Format("Total%dtransfinite", count);
        case 1:
            return platform::Format("共有%d个超限", count);
        case 2:
            return platform::Format("Всего%dтрансфинитных", count);
        default:
            return {};
    }
}

// The caller's count is written only on success, so a refused text leaves it as it was.
bool ParsePackCount(const std::string& text, int* packets) {
    // Leading hexadecimal digits, as the count is read; a text that starts
    // with none is no count.
    if (text.empty() || !std::isxdigit(static_cast<unsigned char>(text[0]))) return false;
    // The instrument's table is the single block or four packets. Any other
    // count (a "0" cut short from "04" by a pause on a slow link among them)
    // would read, show and write a table of another size.
    const int value = theApp.m_Util.HexToInt(text);
    if (value != 1 && value != kMaxPackets) return false;
    *packets = value;
    return true;
}

// The handshake is optional, for callers that have already made one. A count that cannot be read
// and one that is not acceptable end in the same message and result.
Probe ProbePackets(bool handshake, int* packets) {
    if (handshake && !theApp.m_Command.Handshake()) return Probe::NoInstrument;
    std::string strPackSum;
    if (!theApp.m_Command.ReadZeroRespondPacksum(&strPackSum) ||
        !ParsePackCount(strPackSum, packets)) {
        LangMessageBox(kCountReadFailure);
        return Probe::NoCount;
    }
    return Probe::Ok;
}

bool ReadEntries(int packets, Table* table) {
    // The read works on a copy, so a failed transfer or a misplaced entry leaves the caller's
    // table untouched.
    Table read = *table;
    const bool got = packets == 1 ? theApp.m_Command.ReadZeroRespondParameter(read) != 0
                                  : theApp.m_Command.ReadZeroRespondPackets(read, packets) != 0;
    if (!got) return false;
    // The list numbers every entry by its place and a write sends that
    // number: an entry that names another place is not this table's.
    for (int e = 0; e < kEntriesPerPacket * packets; ++e)
        if (wire::DecimalValue(read[static_cast<size_t>(e)].ListNum) != e) return false;
    *table = read;
    return true;
}

// A negative index means that no entry was refused. Otherwise field must have been set, because it
// is turned into a string; the user then sees it with the entry, as in "(Num 012)".
bool CheckEntriesForSend(std::span<const ZeroRespondRecord> entries) {
    const char* field = nullptr;
    const int refused = COTDRCommand::RefusedZeroEntry(entries, &field);
    if (refused < 0) return true;
    const std::string name = std::string(field) + " (Num " + IndexText(refused) + ")";
    wire::ShowRefusedField(name.c_str());
    return false;
}

// A single block is sent without a count. For more packets the count goes first, 4 as "04", and if
// that fails no entry is sent, which is why the two failures have separate results.
WriteResult WriteEntries(int packets, const Table& table) {
    if (packets == 1)
        return theApp.m_Command.WriteZeroRespondParameter(table) ? WriteResult::Written
                                                                 : WriteResult::DataFailed;
    if (!theApp.m_Command.WriteZeroRespondPacksum(wire::HexText(packets, 2)))
        return WriteResult::CountFailed;
    return theApp.m_Command.WriteZeroRespondPackets(table, packets) ? WriteResult::Written
                                                                    : WriteResult::DataFailed;
}

// Looks at entry 128, which only the 256-entry table has. No number there points to 64 entries but
// does not prove them, so FileHoldsTable has to confirm; any other number gives 0.
int FileRows(const std::string& path) {
    CRecordData store;
    ZeroRespondRecord probe;
    store.ReadZeroRespond(&probe, kRowsOf256, path, kMaxEntries);
    if (probe.ListNum == "128") return kRowsOf256;
    if (probe.ListNum.empty()) return kRowsOf64;
    return 0;
}

bool FileHoldsTable(const std::string& path, int rows) {
    // Catches the 0 by which FileRows reports an unknown size.
    if (rows <= 0) return false;
    CRecordData store;
    const std::string file = store.TableFile(path);
    platform::ProfileBatch batch(file);
    for (int e = 0; e < 2 * rows; ++e)
        if (!cellcheck::SectionHoldsKeys(file, CRecordData::SectionName("ZeroRespond", e, 3),
                                         ZeroRespondRecord::kKeys))
            return false;
    return true;
}

// The result is in entry order, not row order. rows must not be negative, since it becomes an
// unsigned size.
std::vector<ZeroRespondRecord> ReadFileEntries(const std::string& path, int rows) {
    CRecordData store;
    platform::ProfileBatch batch(store.TableFile(path));
    std::vector<ZeroRespondRecord> entries(static_cast<size_t>(2 * rows));
    for (int e = 0; e < 2 * rows; ++e)
        store.ReadZeroRespond(&entries[static_cast<size_t>(e)], e, path, kMaxEntries);
    return entries;
}

// entries must hold at least 2 * rows records. They are written in list order, so 32 rows give 0,
// 32, 1, 33 and so on.
bool WriteFileEntries(const std::string& path, std::span<const ZeroRespondRecord> entries,
                      int rows) {
    CRecordData store;
    platform::ProfileBatch batch(store.TableFile(path));
    bool written = true;
    for (int r = 0; r < rows; ++r) {
        for (const int e : {r, rows + r})
            written = store.WriteZeroRespond(entries[static_cast<size_t>(e)], e, path) && written;
    }
    // Commit stands first so that it runs even after a failed write; in the loop, too, one failure
    // does not stop the remaining writes.
    return batch.Commit() && written;
}

// Both spans must hold 2 * rows entries. The fields are compared as text, so "0A" and "A" count as
// different. Differences come out row by row, left half first.
std::vector<Difference> CompareEntries(std::span<const ZeroRespondRecord> first,
                                       std::span<const ZeroRespondRecord> second, int rows) {
    std::vector<Difference> found;
    for (int k = 0; k < rows; ++k) {
        for (int half = 0; half < 2; ++half) {
            const int entry = EntryOfRow(k, rows, half);
            const ZeroRespondRecord& a = first[static_cast<size_t>(entry)];
            const ZeroRespondRecord& b = second[static_cast<size_t>(entry)];
            // The choice between the two arrays compiles only while they have the same length, so
            // a field added to one must be added to the other.
            for (const ComparedField& f : half == 0 ? kLeftFields : kRightFields)
                if (a.Field(f.field) != b.Field(f.field))
                    found.push_back({k, f.column, entry, f.label});
        }
    }
    return found;
}

// The second path is named first. The pieces are joined without separators, so any spacing comes
// from the labels and words themselves. No differences give an empty report.
std::string DifferenceReport(const std::vector<Difference>& differences,
                             const std::string& firstPath, const std::string& secondPath) {
    const std::string head = LangText(kHeadWord) + secondPath + LangText(kBetweenWord) + firstPath +
                             LangText(kBeforeNumber);
    const std::string differ = LangText(kDifferWord);
    std::string report;
    for (const Difference& d : differences) report += head + IndexText(d.entry) + d.label + differ;
    return report;
}

}  // namespace zerotable
