#pragma once
// Texts both distance-error editors show.
#include <span>
#include <string>

#include "appstate/langtext.h"
#include "core/tablerecords.h"

namespace distancetexts {

inline constexpr LangTexts kNoData{"There is not data in form.", "表格没有数据",
                                   "Нет данных в форме."};
inline constexpr LangTexts kReadSuccess{"Read the success of the distance parameters",
                                        "读测距误差校准系数成功",
                                        "Читать успеха параметров Расстояния"};
inline constexpr LangTexts kOpenSuccess{"Open the success of the distance parameters",
                                        "打开测距误差校准系数成功",
                                        "Открыть успеха параметров Расстояния"};
// The Russian text begins with a Latin capital C.
inline constexpr LangTexts kSaveSuccess{"Save the success of the distance parameters",
                                        "保存测距误差校准系数成功",
                                        "Cохранять успеха параметров Расстояния"};
// The comparison's verdicts have no Russian text: the box is shown empty.
inline constexpr LangTexts kSameFiles{"Two of the same document", "两个相同的文件", ""};
inline constexpr LangTexts kDifferentFiles{"Two of the vary document", "两个不同的文件", ""};

// A cell that cannot go on the wire: "Tran" names it and sends nothing.
// row is counted from 1; what names the row and the column's heading are
// shown as they are.
void ShowCellRefused(int row, const std::string& rowNames, const std::string& column);

// A table of one layout for an instrument whose table has another: "Tran"
// names both row counts (rows a wavelength) and sends nothing.
void ShowLayoutRefused(int tableRows, int instrumentRows);

// Whether a table file holds every entry of the editor's table: for each of
// wanted's code triples (wavelength, range and pulse-width codes, as Open
// matches them) a section among Distance0000 .. the first `count` with all
// five keys and those codes. Open refuses any other file (the other
// layout's table, a part of one, another table's file), naming it, and
// leaves the list as it was.
bool HoldsEveryEntry(const std::string& file, int count, std::span<const DistanceEntry> wanted);

// The chooser of the table editors: "*.ini" files, starting in the
// process's current folder. The chosen path, or empty when cancelled.
std::string ChooseTableFile(bool open);

// Marks compared cells red on white and pauses after each, as the
// comparison does while the list is hidden.
inline constexpr int kMarkPauseMs = 10;

}  // namespace distancetexts
