/*
 * Gathers the command families into one lookup table and supplies the stateless helpers that cut
 * fields from requests and encode replies. Short or malformed input comes back as an empty text,
 * zero bytes or -1, not as an exception.
 */
#include "commandtable.h"

#include <bit>
#include <climits>
#include <cstdio>

namespace otdrsim {

// Add overwrites, so a keyword registered by two families keeps the later one's handler.
CommandTable BuildCommandTable() {
    CommandTable table;
    RegisterDeviceCommands(table);
    RegisterSamplingCommands(table);
    RegisterScreenCommands(table);
    RegisterFileCommands(table);
    RegisterRespondCommands(table);
    RegisterSpliceCommands(table);
    RegisterZeroCommands(table);
    RegisterDistanceCommands(table);
    RegisterColorCommands(table);
    RegisterTerminalCommands(table);
    return table;
}

std::string EchoOf(std::string_view keyword) {
    std::string echo(keyword);
    // back() on an empty string is undefined, hence the empty test first.
    if (!echo.empty() && echo.back() == '?') echo.back() = '.';
    return echo;
}

std::string Hex(unsigned value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*x", width, value);
    return text;
}

std::string FloatBytes(float value) {
    uint32_t bits = std::bit_cast<uint32_t>(value);
    std::string bytes(4, '\0');
    // Lowest byte first: 1.0f, bits 3f800000, becomes 00 00 80 3f.
    for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>(bits >> (8 * i));
    return bytes;
}

float FloatAt(std::string_view bytes, size_t offset) {
    uint32_t bits = 0;
    for (size_t i = 0; i < 4; ++i) {
        // Through uint8_t, so a byte above 7f isn't sign-extended over the higher bits.
        uint8_t b = offset + i < bytes.size() ? static_cast<uint8_t>(bytes[offset + i]) : 0;
        bits |= static_cast<uint32_t>(b) << (8 * i);
    }
    return std::bit_cast<float>(bits);
}

int HexNumber(std::string_view text) {
    long long value = 0;
    for (char c : text) {
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (d < 0) return -1;
        value = value * 16 + d;
        // Tested at each digit, so value cannot overflow however long the text: 7fffffff passes,
        // 80000000 gives -1.
        if (value > INT_MAX) return -1;
    }
    return text.empty() ? -1 : static_cast<int>(value);
}

std::string Field(std::string_view text, size_t pos, size_t width) {
    // substr throws when pos is beyond the end; a width too large it merely shortens.
    if (pos >= text.size()) return {};
    return std::string(text.substr(pos, width));
}

}  // namespace otdrsim
