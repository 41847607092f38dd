// Keystroke and focus rules of the numeric edit.
#include "controls/numberinput.h"

#include <algorithm>
#include <string>

namespace controls {
namespace {

constexpr char kBackspace = 8;
// Characters after the point below which a box left with that text counts as
// unfinished; independent of the decimal places on purpose.
constexpr size_t kFinishedDecimals = 2;

bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

}  // namespace

bool IsValidDigit(std::string_view text, int caret, char ch, int decimals) {
    if (!IsDigit(ch)) return false;
    const size_t point = text.find('.');
    if (point == std::string_view::npos) return true;
    // A caret right in front of the point still puts the digit into the whole part.
    if (caret >= 0 && static_cast<size_t>(caret) <= point) return true;
    const size_t after = text.size() - point - 1;
    return after < static_cast<size_t>(std::max(decimals, 0));
}

bool IsValidMinus(std::string_view text, int caret, char ch) {
    if (ch != '-' || caret != 0) return false;
    return text.empty() || text.front() != '-';
}

bool IsValidPoint(std::string_view text, int caret, char ch, int decimals) {
    if (decimals <= 0 || ch != '.') return false;
    if (text.find('.') != std::string_view::npos) return false;
    if (caret == 0) return false;
    return !(caret == 1 && !text.empty() && text.front() == '-');
}

bool AcceptsChar(std::string_view text, int selStart, int selEnd, char ch, int decimals) {
    if (ch == kBackspace) return true;
    const int size = static_cast<int>(text.size());
    int from = std::clamp(std::min(selStart, selEnd), 0, size);
    int to = std::clamp(std::max(selStart, selEnd), 0, size);
    std::string rest(text.substr(0, from));
    rest.append(text.substr(to));
    return IsValidDigit(rest, from, ch, decimals) || IsValidMinus(rest, from, ch) ||
           IsValidPoint(rest, from, ch, decimals);
}

bool NeedsFocusNotice(std::string_view text) {
    if (text.empty() || text == "-") return false;
    const size_t point = text.find('.');
    if (point == std::string_view::npos) return false;
    if (point != 0 && text.size() - point - 1 >= kFinishedDecimals) return false;
    return true;
}

}  // namespace controls
