#pragma once
// The zero-drift calibration table as both zero-drift editors see it: 64 or
// 256 entries, each named by the amplifier settings its index encodes, shown
// two to a row; the noise-line limits; the table file; the exchanges with the
// instrument and the comparison of two table files. No window here: the
// editors move these rows into and out of their list.
#include <array>
#include <span>
#include <string>
#include <vector>

#include "appstate/langtext.h"
#include "core/tablerecords.h"

namespace zerotable {

// The largest table: four packets of 64 entries, two entries per row.
inline constexpr int kMaxEntries = 256;
inline constexpr int kMaxRows = kMaxEntries / 2;
inline constexpr int kRowsOf64 = 32;
inline constexpr int kRowsOf256 = 128;
inline constexpr int kMaxPackets = 4;

// Columns of a row: entry r on the left (0 to 10), a spacer (11), entry
// R + r on the right (12 to 22).
inline constexpr int kColumnCount = 23;
inline constexpr int kRightHalf = 12;
enum Column : int {
    COL_NUM = 0,
    COL_APD = 1,
    COL_G1 = 2,
    COL_G2 = 3,
    COL_G3 = 4,
    COL_G4 = 5,
    COL_MIN = 6,
    COL_MAX = 7,
    COL_LINE = 8,
    COL_UP = 9,
    COL_DOWN = 10,
    COL_SPACER = 11,
};

inline constexpr const char* kDefaultUp = "16383";
inline constexpr const char* kDefaultDown = "0";
inline constexpr int kLimitMax = 16383;

using Row = std::array<std::string, kColumnCount>;
using Table = std::array<ZeroRespondRecord, kMaxEntries>;

// The column's title in a language (0 English, 1 Chinese, 2 Russian); empty
// for another language, which gets no columns.
std::string ColumnTitle(int col, int lang);

// The entry index as three decimal digits ("007").
std::string IndexText(int entry);
// The five setting texts of an entry index, in the order of columns 1 to 5:
// APD ("f00"/"f80"), G1, G2, G3, G4.
std::array<std::string, 5> EntryCode(int entry);

// Row r of a table of `rows` rows as a new build shows it: both index texts,
// both entry codes and the default limits; the value cells empty.
Row LabelRow(int r, int rows);

// The first column of a half (0 left, 1 right) and the entry it holds.
inline int HalfColumn(int half) {
    return half == 0 ? 0 : kRightHalf;
}
inline int EntryOfRow(int r, int rows, int half) {
    return half == 0 ? r : rows + r;
}

// A noise line outside its own limits, all three read as the C library's
// atoi reads them (blanks, a sign, leading digits; 0 without digits).
bool NoiseOutOfLimits(const std::string& line, const std::string& up, const std::string& down);

// Both limits integers from nMin to nMax with the upper one not below the
// lower; otherwise shows the refusal (once) and returns 0.
int CheckNoiseLimits(const std::string& strMin, const std::string& strMax, int nMin, int nMax);

// "Total" + count + "transfinite" in the program's language; empty for a
// language without texts.
std::string MarkedCountText(int count);

// --- Sizes -----------------------------------------------------------------
// Rows of a table of P packets: P x 64 / 2.
inline int RowsOfPackets(int packets) {
    return packets * 64 / 2;
}
// The package count the instrument reported: hexadecimal digits naming the
// single block (1) or four 64-entry packets (4). False for an empty text, one
// that is not hexadecimal, or any other count.
bool ParsePackCount(const std::string& text, int* packets);

// How a size query ended.
enum class Probe {
    NoInstrument,  // the handshake failed (nothing shown)
    NoCount,       // the package count could not be read or is no count (shown)
    Ok,
};
// The handshake (when asked) and the package count; on success *packets.
Probe ProbePackets(bool handshake, int* packets);

// --- Exchanges ---------------------------------------------------------------
// Reads P packets (P = 1: the single block) into table; false when a
// request failed or an entry's number is not its index (nothing shown,
// table as it was).
bool ReadEntries(int packets, Table* table);
// The first entry of the first `count` that cannot go on the wire, named in
// a message; true when all can be sent.
bool CheckEntriesForSend(std::span<const ZeroRespondRecord> entries);
// How a write ended.
enum class WriteResult { Written, CountFailed, DataFailed };
// The table in P packets (P = 1: the single block, after no count write).
WriteResult WriteEntries(int packets, const Table& table);

// --- Table files ------------------------------------------------------------
// Rows of a table file, from the ListNum of entry 128: "128" 128 rows, empty
// 32 rows, anything else none.
int FileRows(const std::string& path);
// Whether a file of `rows` rows (FileRows) holds the whole table: every
// entry's section with every key. No rows: no table.
bool FileHoldsTable(const std::string& path, int rows);
// Entries 0 to 2 x rows - 1 of a table file (missing keys empty).
std::vector<ZeroRespondRecord> ReadFileEntries(const std::string& path, int rows);
// Writes entries r and rows + r for each row r, in that order; false when
// the file could not be written.
bool WriteFileEntries(const std::string& path, std::span<const ZeroRespondRecord> entries,
                      int rows);

// --- Comparison -------------------------------------------------------------
// One compared field of the second file that differs from the first.
struct Difference {
    int row;     // of the second block, counted from 0 within it
    int column;  // cell to mark
    int entry;   // entry index
    const char* label;
};
// The three compared fields of every entry of two tables of `rows` rows, in
// the order of the report.
std::vector<Difference> CompareEntries(std::span<const ZeroRespondRecord> first,
                                       std::span<const ZeroRespondRecord> second, int rows);
// The report of the differences: the head (second and first path) and for
// each difference its entry, label and the difference word.
std::string DifferenceReport(const std::vector<Difference>& differences,
                             const std::string& firstPath, const std::string& secondPath);

// Messages of the editors.
inline constexpr LangTexts kCountReadFailure{"Read the failure of the zero respond package num",
                                             "读零飘包总数失败",
                                             "Читать провал реагировать нулю пакета пит"};
inline constexpr LangTexts kDataReadFailure{"Read the failure of the zero respond data",
                                            "读零飘数据失败",
                                            "Читать провал нулю реагировать данных"};
inline constexpr LangTexts kDataReadSuccess{"Read the success of the zero respond data",
                                            "读零飘数据成功",
                                            "Читать успеха нулю реагировать данных"};
inline constexpr LangTexts kCountWriteFailure{"Write the failure of the zero respond package num",
                                              "写零飘包总数失败",
                                              "Запись провал реагировать нулю пакета пит"};
inline constexpr LangTexts kDataWriteFailure{"Write the failure of the zero respond data",
                                             "写零飘数据失败",
                                             "Запись провал нулю реагировать данных"};
inline constexpr LangTexts kDataWriteSuccess{"Write the success of the zero respond data",
                                             "写零飘数据成功",
                                             "Запись успеха нулю реагировать данных"};
inline constexpr LangTexts kSaveSuccess{"Save the success of the zero respond data",
                                        "保存零频参数成功",
                                        "Сохранять успех нулю реагировать данных"};
inline constexpr LangTexts kOpenSuccess{"Open the success of the zero respond data",
                                        "打开零频参数成功",
                                        "Открыть успех нулю реагировать данных"};
inline constexpr LangTexts kAs256Device{"Invalid Operation,as 256 device", "256组仪器，操作无效",
                                        "Неверная операция"};
inline constexpr LangTexts kAs64Device{"Invalid Operation,as 64 device", "64组仪器，操作无效",
                                       "Неверная операция"};
inline constexpr LangTexts kNoData{"There is not data in form.", "表格没有数据",
                                   "Нет данных в форме."};
inline constexpr LangTexts kSizeMismatch{"There is not the same size on two file.",
                                         "文件不是一样大",
                                         "Существует не такого же размера на два размера."};
inline constexpr LangTexts kSameFiles{"Two of the same document", "两个相同的文件",
                                      "Два из того же документа"};

}  // namespace zerotable
