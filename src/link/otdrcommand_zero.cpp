// Zero-drift table (one block of 64 entries or packets of 64) and the
// temperature-drift values (codes 3030 to 3041).
#include <algorithm>
#include <vector>

#include "link/commandsupport.h"
#include "link/otdrcommand.h"

namespace {

using Entry = ZeroRespondRecord;

const std::string PACKSUM_READ_KEYWORD = "3030MODIfy:RPARameter:ZERO:PACKsum?";
const std::string PACKSUM_WRITE_KEYWORD = "3031MODIfy:WPARameter:ZERO:PACKsum?";
const std::string PACKET_READ_KEYWORD = "3032MODIfy:RPARameter:ZERO?";
const std::string PACKET_WRITE_KEYWORD = "3033MODIfy:WPARameter:ZERO?";
const std::string BLOCK_READ_KEYWORD = "3030MODIfy:RPARameter:ZERO?";
const std::string BLOCK_WRITE_KEYWORD = "3031MODIfy:WPARameter:ZERO?";
const std::string TEMPERATURE_READ_KEYWORD = "3040MODIfy:RPARameter:TEMPerature?";
const std::string TEMPERATURE_WRITE_KEYWORD = "3041MODIfy:WPARameter:TEMPerature?";

constexpr uint32_t PACKSUM_TIMEOUT_MS = 2000;
constexpr uint32_t PACKET_READ_TIMEOUT_MS = 80000;
constexpr uint32_t BLOCK_READ_TIMEOUT_MS = 50000;
constexpr uint32_t TEMPERATURE_READ_TIMEOUT_MS = 2000000;

constexpr size_t ENTRY_LENGTH = 14;
constexpr size_t ENTRIES = COTDRCommand::ZERO_PACKET_ENTRIES;
constexpr size_t BLOCK_LENGTH = ENTRIES * ENTRY_LENGTH;  // 896
constexpr size_t PACKET_NUMBER_WIDTH = 2;
constexpr size_t TEMPERATURE_FIELDS = TempRespondRecord::FIELD_COUNT;
constexpr size_t TEMPERATURE_WIDTH = 3;

// How a read stores the entry number and the zero line: the packet form
// keeps at least 3 and 4 digits, the single block 2 and 4.
struct EntryForm {
    int listNumDigits;
    int noiseLineDigits;
};
constexpr EntryForm PACKET_FORM{3, 4};
constexpr EntryForm BLOCK_FORM{2, 4};

void CutEntry(const std::string& payload, size_t at, const EntryForm& form, Entry* entry) {
    entry->ListNum =
        wire::DecimalText(wire::HexValue(wire::Slice(payload, at, 2)), form.listNumDigits);
    // The upper level comes first on the wire.
    entry->ZeroAPDMax = wire::HexText(wire::HexValue(wire::Slice(payload, at + 2, 4)), 4);
    entry->ZeroAPDMin = wire::HexText(wire::HexValue(wire::Slice(payload, at + 6, 4)), 4);
    entry->NoiseLine =
        wire::DecimalText(wire::HexValue(wire::Slice(payload, at + 10, 4)), form.noiseLineDigits);
}

// Cuts the 64 entries of payload into entries; false, with entries
// unchanged, unless the payload is the block's hexadecimal digits and
// nothing else.
bool CutBlock(const std::string& payload, const EntryForm& form, std::span<Entry> entries) {
    if (!wire::IsHexDigits(payload, BLOCK_LENGTH)) return false;
    for (size_t i = 0; i < ENTRIES; ++i) CutEntry(payload, ENTRY_LENGTH * i, form, &entries[i]);
    return true;
}

bool IsHexField(const std::string& text) {
    return text.size() == 4 &&
           text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

bool FitsHexDigits(long long value, int width) {
    return value >= 0 && value < (1LL << (4 * width));
}

// The name of the first field of e that cannot go on the wire, or null.
const char* FirstUnfitField(const Entry& e) {
    if (!FitsHexDigits(wire::DecimalValue(e.ListNum), 2)) return "ListNum";
    if (!IsHexField(e.ZeroAPDMax)) return "ZeroAPDMax";
    if (!IsHexField(e.ZeroAPDMin)) return "ZeroAPDMin";
    if (!FitsHexDigits(wire::DecimalValue(e.NoiseLine), 4)) return "NoiseLine";
    return nullptr;
}

// The 896 characters of 64 entries, every field checked first; false
// (message shown) when one does not fit.
bool BuildBlock(std::span<const Entry> entries, std::string* block) {
    std::string text;
    text.reserve(BLOCK_LENGTH);
    for (const Entry& e : entries) {
        if (const char* unfit = FirstUnfitField(e)) {
            wire::ShowRefusedField(unfit);
            return false;
        }
        text += wire::HexText(wire::DecimalValue(e.ListNum), 2) + e.ZeroAPDMax + e.ZeroAPDMin +
                wire::HexText(wire::DecimalValue(e.NoiseLine), 4);
    }
    *block = std::move(text);
    return true;
}

// A packet count the caller's table holds: 64 entries per packet. No packet
// is no table: a read of none would succeed with nothing read.
bool CountFits(size_t tableSize, int packCount) {
    return packCount >= 1 && static_cast<size_t>(packCount) * ENTRIES <= tableSize;
}

// A write whose reply is its echo; what follows the echo is not compared.
int WriteForEcho(const std::string& keyword, const std::string& request) {
    const std::string echo = wire::EchoOf(keyword);
    wire::Reply reply;
    if (!wire::Text(request, COMMAND_TIMEOUT_MS, reply, wire::FixedLength(echo.size()))) return 0;
    return wire::HeadEcho(reply, echo) ? 1 : 0;
}

}  // namespace

int COTDRCommand::RefusedZeroEntry(std::span<const ZeroRespondRecord> entries, const char** field) {
    for (size_t i = 0; i < entries.size(); ++i) {
        if (const char* unfit = FirstUnfitField(entries[i])) {
            if (field) *field = unfit;
            return static_cast<int>(i);
        }
    }
    return -1;
}

int COTDRCommand::ReadZeroRespondPacksum(std::string* packSum, bool* answered) {
    if (answered) *answered = false;
    if (!packSum) return 0;
    const std::string echo = wire::EchoOf(PACKSUM_READ_KEYWORD);
    // Told of every part that comes; a pause may end the reply at any point.
    bool received = false;
    const ReplyEnds anyPart = [&received](std::span<const uint8_t> part) {
        received = received || !part.empty();
        return true;
    };
    wire::Reply reply;
    const int rc = wire::OpenText(PACKSUM_READ_KEYWORD, PACKSUM_TIMEOUT_MS, reply, anyPart);
    if (answered) *answered = rc != 0 || received;
    if (!rc) return 0;
    if (!wire::HeadEcho(reply, echo)) return 0;
    const std::string payload = wire::PayloadAfter(reply, echo.size());
    if (!wire::IsHexDigits(payload)) return 0;
    *packSum = payload;
    return 1;
}

int COTDRCommand::WriteZeroRespondPacksum(std::string packSum) {
    if (!wire::FieldsFit({{"PACKSUM", packSum, 2, wire::Alphabet::Hex}})) return 0;
    return WriteForEcho(PACKSUM_WRITE_KEYWORD, PACKSUM_WRITE_KEYWORD + packSum);
}

int COTDRCommand::ReadZeroRespondPackets(std::span<ZeroRespondRecord> table, int packCount) {
    if (!CountFits(table.size(), packCount)) return 0;
    const size_t used = static_cast<size_t>(packCount) * ENTRIES;
    // Read into a copy: the caller's table changes only when every packet
    // has come.
    std::vector<Entry> copy(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(used));
    const std::string echo = wire::EchoOf(PACKET_READ_KEYWORD);
    const size_t payloadAt = echo.size() + PACKET_NUMBER_WIDTH;
    for (int p = 0; p < packCount; ++p) {
        wire::Reply reply;
        const std::string number = wire::HexText(p, PACKET_NUMBER_WIDTH);
        if (!wire::Text(PACKET_READ_KEYWORD + number, PACKET_READ_TIMEOUT_MS, reply,
                        wire::FixedLength(payloadAt + BLOCK_LENGTH)))
            return 0;
        // Another packet's reply (a late one) would put its entries here.
        if (!wire::HeadEchoWith(reply, echo, number)) return 0;
        if (!CutBlock(wire::PayloadAfter(reply, payloadAt), PACKET_FORM,
                      std::span<Entry>(copy).subspan(static_cast<size_t>(p) * ENTRIES, ENTRIES)))
            return 0;
    }
    std::copy(copy.begin(), copy.end(), table.begin());
    return 1;
}

int COTDRCommand::WriteZeroRespondPackets(std::span<const ZeroRespondRecord> table, int packCount) {
    if (!CountFits(table.size(), packCount)) return 0;
    // Every packet is checked before the first is sent.
    std::vector<std::string> blocks(static_cast<size_t>(packCount));
    for (int p = 0; p < packCount; ++p)
        if (!BuildBlock(table.subspan(static_cast<size_t>(p) * ENTRIES, ENTRIES),
                        &blocks[static_cast<size_t>(p)]))
            return 0;
    for (int p = 0; p < packCount; ++p) {
        if (!WriteForEcho(PACKET_WRITE_KEYWORD, PACKET_WRITE_KEYWORD +
                                                    wire::HexText(p, PACKET_NUMBER_WIDTH) +
                                                    blocks[static_cast<size_t>(p)]))
            return 0;
    }
    return 1;
}

int COTDRCommand::ReadZeroRespondParameter(std::span<ZeroRespondRecord> table) {
    if (table.size() < ENTRIES) return 0;
    const std::string echo = wire::EchoOf(BLOCK_READ_KEYWORD);
    wire::Reply reply;
    if (!wire::Text(BLOCK_READ_KEYWORD, BLOCK_READ_TIMEOUT_MS, reply,
                    wire::FixedLength(echo.size() + BLOCK_LENGTH)))
        return 0;
    if (!wire::HeadEcho(reply, echo)) return 0;
    return CutBlock(wire::PayloadAfter(reply, echo.size()), BLOCK_FORM, table.first(ENTRIES)) ? 1
                                                                                              : 0;
}

int COTDRCommand::WriteZeroRespondParameter(std::span<const ZeroRespondRecord> table) {
    if (table.size() < ENTRIES) return 0;
    std::string block;
    if (!BuildBlock(table.first(ENTRIES), &block)) return 0;
    return WriteForEcho(BLOCK_WRITE_KEYWORD, BLOCK_WRITE_KEYWORD + block);
}

int COTDRCommand::ReadTemperatureRespondParameter(TempRespondRecord* rec) {
    if (!rec) return 0;
    const std::string echo = wire::EchoOf(TEMPERATURE_READ_KEYWORD);
    wire::Reply reply;
    if (!wire::Text(TEMPERATURE_READ_KEYWORD, TEMPERATURE_READ_TIMEOUT_MS, reply,
                    wire::FixedLength(echo.size() + TEMPERATURE_FIELDS * TEMPERATURE_WIDTH)))
        return 0;
    if (!wire::HeadEcho(reply, echo)) return 0;
    const std::string payload = wire::PayloadAfter(reply, echo.size());
    if (!wire::IsHexDigits(payload, TEMPERATURE_FIELDS * TEMPERATURE_WIDTH)) return 0;
    for (size_t k = 0; k < TEMPERATURE_FIELDS; ++k)
        rec->Value[k] = wire::DecimalText(
            wire::HexValue(wire::Slice(payload, TEMPERATURE_WIDTH * k, TEMPERATURE_WIDTH)), 3);
    return 1;
}

int COTDRCommand::RefusedTemperatureField(const TempRespondRecord& rec) {
    constexpr long long kLargest = (1LL << (4 * TEMPERATURE_WIDTH)) - 1;  // fff
    for (size_t k = 0; k < TEMPERATURE_FIELDS; ++k) {
        const long long value = wire::DecimalValue(rec.Value[k]);
        if (value < 0 || value > kLargest) return static_cast<int>(k);
    }
    return -1;
}

int COTDRCommand::WriteTemperatureRespondParameter(TempRespondRecord rec) {
    if (const int unfit = RefusedTemperatureField(rec); unfit >= 0) {
        wire::ShowRefusedField(TempRespondRecord::kKeys[static_cast<size_t>(unfit)]);
        return 0;
    }
    std::string values;
    for (size_t k = 0; k < TEMPERATURE_FIELDS; ++k)
        values += wire::HexText(wire::DecimalValue(rec.Value[k]), TEMPERATURE_WIDTH);
    return WriteForEcho(TEMPERATURE_WRITE_KEYWORD, TEMPERATURE_WRITE_KEYWORD + values);
}
