// The instrument's table of 64 display colours (codes 4010 and 4011).
#include <algorithm>

#include "appstate/verdanex.h"
#include "link/commandsupport.h"
#include "link/otdrcommand.h"

namespace {

const std::string READ_KEYWORD = "4010COLor:RINTerface?";
const std::string WRITE_KEYWORD = "4011COLor:WINTerface?";
constexpr size_t LENGTH_WIDTH = 4;
constexpr size_t ENTRY_LENGTH = 6;

// The reply is as long as its length field says.
ReplyLength TableLength(size_t echoLength) {
    return [echoLength](std::span<const uint8_t> received) -> size_t {
        if (received.size() < echoLength + LENGTH_WIDTH) return echoLength + LENGTH_WIDTH;
        std::string field(reinterpret_cast<const char*>(received.data() + echoLength),
                          LENGTH_WIDTH);
        return echoLength + LENGTH_WIDTH + static_cast<size_t>(theApp.m_Util.HexToInt(field));
    };
}

}  // namespace

int COTDRCommand::ReadColorData(std::array<std::string, 64>* colors) {
    if (!colors) return 0;
    const std::string echo = wire::EchoOf(READ_KEYWORD);
    wire::Reply reply;
    if (!wire::Data(READ_KEYWORD, COMMAND_TIMEOUT_MS, reply, TableLength(echo.size()))) return 0;
    if (!wire::HeadEcho(reply, echo)) return 0;
    const std::string payload = wire::PayloadAfter(reply, echo.size());
    // A length field that a NUL cuts (or that is missing) announces nothing
    // the editor could show: no table.
    const int announced = wire::HexField(payload, 0, LENGTH_WIDTH);
    if (announced < 0) return 0;
    const size_t length = static_cast<size_t>(announced);
    // A table cut short (the time-out ended the wait for its rest, or a NUL
    // ends its text) is no table: the caller keeps every colour it had.
    if (wire::CharCount(payload) < LENGTH_WIDTH + length) return 0;
    // Fewer entries than the caller shows would leave the rest as they were
    // beside colours read now: the table is read whole or not at all.
    if (length / ENTRY_LENGTH < colors->size()) return 0;
    // Whole entries only, and never more than the table holds; every one
    // six hexadecimal digits.
    const size_t count = colors->size();
    for (size_t i = 0; i < count; ++i)
        if (!wire::IsHexDigits(wire::Slice(payload, LENGTH_WIDTH + ENTRY_LENGTH * i, ENTRY_LENGTH),
                               ENTRY_LENGTH))
            return 0;
    for (size_t i = 0; i < count; ++i)
        (*colors)[i] = wire::Slice(payload, LENGTH_WIDTH + ENTRY_LENGTH * i, ENTRY_LENGTH);
    return 1;
}

int COTDRCommand::WriteColorData(const std::array<std::string, 64>& colors) {
    std::string table;
    for (size_t i = 0; i < colors.size(); ++i) {
        // The entries come from colour files: each must be six hexadecimal
        // digits, or every later colour would shift.
        const std::string name = "Color" + wire::HexText(static_cast<long long>(i), 2);
        if (!wire::FieldsFit({{name.c_str(), colors[i], ENTRY_LENGTH, wire::Alphabet::Hex}}))
            return 0;
        table += colors[i];
    }
    const std::string echo = wire::EchoOf(WRITE_KEYWORD);
    wire::Reply reply;
    if (!wire::Text(WRITE_KEYWORD + wire::HexText(static_cast<long long>(table.size()), 4) + table,
                    COMMAND_TIMEOUT_MS, reply, wire::FixedLength(echo.size())))
        return 0;
    return wire::HeadEcho(reply, echo) ? 1 : 0;
}
