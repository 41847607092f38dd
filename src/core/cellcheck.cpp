/*
 * Decides whether cell text is a plain number of a given kind and whether an INI section carries a
 * required set of keys, and words the refusals. IsNumberOf rejects empty text first and then hands
 * over to a character scan, so the scans need not treat that case themselves. Nothing is converted
 * to a value here, so the length of a number is not limited.
 */
#include "core/cellcheck.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "appstate/langtext.h"
#include "platform/core/profile.h"
#include "platform/core/text.h"

namespace cellcheck {

namespace {

bool AllDigits(std::string_view text, bool hex) {
    return std::all_of(text.begin(), text.end(), [hex](char c) {
        // The ctype functions need a value in the unsigned char range; a negative char, as in
        // UTF-8 text, would be undefined behaviour.
        const auto u = static_cast<unsigned char>(c);
        return hex ? std::isxdigit(u) != 0 : std::isdigit(u) != 0;
    });
}

// One sign is dropped, then at most one point is let through. The digit flag refuses "+", "." and
// "-.", while ".5" and "5." pass.
bool IsRealText(std::string_view text) {
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
    bool digits = false;
    bool point = false;
    for (char c : text) {
        if (c == '.') {
            if (point) return false;
            point = true;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            digits = true;
        } else {
            return false;
        }
    }
    return digits;
}

}  // namespace

bool IsNumberOf(NumberKind kind, std::string_view text) {
    if (text.empty()) return false;
    switch (kind) {
        case NumberKind::Whole:
            return AllDigits(text, false);
        case NumberKind::Hex:
            return AllDigits(text, true);
        case NumberKind::Real:
            return IsRealText(text);
    }
    return false;
}

std::string CellName(int rowNumber, std::string_view rowLabel, std::string_view column) {
    const std::string row = std::string(rowLabel);
    const std::string col = std::string(column);
    if (row.empty()) return platform::Format("row %d, %s", rowNumber, col.c_str());
    return platform::Format("row %d (%s), %s", rowNumber, row.c_str(), col.c_str());
}

bool SectionHoldsKeys(const std::string& file, std::string_view section,
                      std::span<const char* const> keys) {
    const std::vector<std::string> present = platform::GetPrivateProfileKeys(section, file);
    // Each wanted key is looked up among those present, so extra keys and their order do not
    // matter; an empty list of keys gives true.
    return std::all_of(keys.begin(), keys.end(), [&present](const char* key) {
        return std::any_of(present.begin(), present.end(),
                           [key](const std::string& p) { return platform::EqualsNoCase(p, key); });
    });
}

void ReportNotATable(const std::string& path) {
    LangMessageBox({"The file is not a table of this editor: ", "该文件不是本编辑器的表格：",
                    "Файл не является таблицей этого редактора: "},
                   path, platform::MB_OK | platform::MB_ICONERROR);
}

}  // namespace cellcheck
