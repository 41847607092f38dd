// Distance-error coefficients in both table layouts, the port-reflection
// and test-parameter calibrations that the instrument runs by itself, and
// the reflect-sensitivity setup (codes 3050 to 3093).
#include <algorithm>
#include <cstring>
#include <vector>

#include "appstate/verdanex.h"
#include "link/commandsupport.h"
#include "link/otdrcommand.h"
#include "platform/core/text.h"
#include "platform/core/timing.h"

namespace {

const std::string BLOCK_READ_KEYWORD = "3050MODIfy:RPARameter:DISTance?";
const std::string BLOCK_WRITE_KEYWORD = "3051MODIfy:WPARameter:DISTance?";
const std::string PACKSUM_READ_KEYWORD = "3090MODIfy:RPARameter:DISTance:PACKsum?";
const std::string PACKSUM_WRITE_KEYWORD = "3091MODIfy:WPARameter:DISTance:PACKsum?";
// The bare answer that some instruments give to the packet-count write.
const std::string PACKSUM_WRITE_BARE_ECHO = "3091MODIfy:WPARameter:DISTance.";
const std::string PACKET_READ_KEYWORD = "3092MODIfy:RPARameter:DISTance?";
const std::string PACKET_WRITE_KEYWORD = "3093MODIfy:WPARameter:DISTance?";

constexpr size_t ENTRY_BYTES = 8;      // a single-block entry
constexpr size_t ROW_PAIR_BYTES = 16;  // one row of each wavelength
constexpr size_t PACKET_NUMBER_WIDTH = 2;
constexpr int PACKET_WRITE_PAUSE_MS = 2000;

// Marker rows of the single-block table: 300 m, 5 ns at 1310 nm.
constexpr size_t MARKER_28_AT = 200;
constexpr size_t MARKER_63_AT = 456;

// Rows a wavelength of the single-block table's layouts.
constexpr size_t LAYOUT_ROWS[] = {22, 28, 63};

// The first byte of a 1550 nm entry.
constexpr uint8_t WAVELENGTH_1550_CODE = '1';
// The first byte of a 1310 nm entry.
constexpr uint8_t WAVELENGTH_1310_CODE = '0';
// Entries of the first range code in the tables of 22 and 28 rows.
constexpr size_t FIRST_RANGE_ENTRIES = 3;

bool MarkerAt(std::span<const uint8_t> table, size_t at) {
    return table.size() >= at + 3 && table[at] == '0' && table[at + 1] == '9' &&
           table[at + 2] == '0';
}

// Whether block, as far as it has come, agrees with a table of rows entries
// a wavelength: it is no longer than such a table, and its marker entries
// (those that have come) are that layout's.
bool AgreesWithLayout(std::span<const uint8_t> block, size_t rows) {
    if (block.size() > ROW_PAIR_BYTES * rows) return false;
    if (block.size() >= MARKER_28_AT + 3 && MarkerAt(block, MARKER_28_AT) != (rows == 28))
        return false;
    if (rows == 63 && block.size() >= MARKER_63_AT + 3 && !MarkerAt(block, MARKER_63_AT))
        return false;
    return true;
}

// Whether block, as far as it holds them, has the first range's 1550 nm
// entries of a table of rows entries a wavelength: the first of them carries
// the 1550 nm wavelength code, and none of the first range's entries carries
// the 1310 nm code a longer layout's table runs on with there. An odd byte
// further on in a table whose layout they tell leaves a cell for the editor
// to refuse.
bool Carries1550Codes(std::span<const uint8_t> block, size_t rows) {
    const size_t first = ENTRY_BYTES * rows;
    if (first < block.size() && block[first] != WAVELENGTH_1550_CODE) return false;
    for (size_t at = first; at < block.size() && at < first + ENTRY_BYTES * FIRST_RANGE_ENTRIES;
         at += ENTRY_BYTES)
        if (block[at] == WAVELENGTH_1310_CODE) return false;
    return true;
}

// Whether block, as long as a whole table of rows entries a wavelength, may
// instead be the start of a longer layout's table: its markers so far agree
// with that layout too, and where this layout's 1550 nm entries begin it
// does not hold them (a longer table's 1310 nm entries run on there, and
// any other byte cannot tell the layouts apart). Where the markers already
// rule every longer layout out, the wavelength bytes tell nothing, and an
// odd one is no reason to refuse the instrument's whole table.
bool MayBeLongerTableCut(std::span<const uint8_t> block, size_t rows) {
    if (block.size() <= ENTRY_BYTES * rows || Carries1550Codes(block, rows)) return false;
    for (size_t longer : LAYOUT_ROWS)
        if (longer > rows && AgreesWithLayout(block, longer)) return true;
    return false;
}

// The rows a wavelength of the layout whose whole table block is, or 0.
size_t WholeTableRows(std::span<const uint8_t> block) {
    for (size_t rows : LAYOUT_ROWS)
        if (block.size() == ROW_PAIR_BYTES * rows && AgreesWithLayout(block, rows) &&
            !MayBeLongerTableCut(block, rows))
            return rows;
    return 0;
}

// Whether the bytes of block from `from` on are all NUL.
bool NulFrom(std::span<const uint8_t> block, size_t from) {
    const std::span<const uint8_t> rest = block.subspan(std::min(from, block.size()));
    return std::all_of(rest.begin(), rest.end(), [](uint8_t b) { return b == 0; });
}

// The rows a wavelength of the layout whose table block holds in the whole
// 1500 bytes a read may carry, NUL past the table's entries; or 0.
size_t PaddedTableRows(std::span<const uint8_t> block) {
    if (block.size() != COTDRCommand::DISTANCE_BLOCK_BYTES) return 0;
    for (size_t rows : LAYOUT_ROWS) {
        const size_t bytes = ROW_PAIR_BYTES * rows;
        if (NulFrom(block, bytes) && WholeTableRows(block.first(bytes)) == rows) return rows;
    }
    return 0;
}

// The rows a wavelength of the table block holds, whole or padded; or 0.
size_t TableRows(std::span<const uint8_t> block) {
    const size_t rows = WholeTableRows(block);
    return rows != 0 ? rows : PaddedTableRows(block);
}

// Whether block may still grow into the whole table of a longer layout, or
// into the 1500 bytes of a table padded with NUL.
bool MayGrowIntoTable(std::span<const uint8_t> block) {
    for (size_t rows : LAYOUT_ROWS) {
        const size_t bytes = ROW_PAIR_BYTES * rows;
        if (block.size() < bytes && AgreesWithLayout(block, rows)) return true;
        if (block.size() >= bytes && block.size() < COTDRCommand::DISTANCE_BLOCK_BYTES &&
            NulFrom(block, bytes) && WholeTableRows(block.first(bytes)) == rows)
            return true;
    }
    return false;
}

// The texts by which a written entry is matched and compared.
struct EntryTexts {
    std::string codes;
    std::string coefficient;
    std::string intercept;
};

EntryTexts TextsOf(const uint8_t* entry, bool upperPulse) {
    EntryTexts t;
    t.codes.assign(reinterpret_cast<const char*>(entry), 3);
    if (upperPulse) t.codes = theApp.m_Util.ToUpper(t.codes);
    std::vector<uint8_t> bytes(entry + 3, entry + 7);
    t.coefficient = platform::Format("%1.6f", static_cast<double>(wire::RawFloat(bytes, 0)));
    t.intercept = platform::Format("%d", entry[7]);
    return t;
}

// The instrument repeats the table it took: byte for byte (pulse letters
// a and b taken as A and B), and each entry's values as those of the first
// table entry with its codes.
bool EchoedTableMatches(const uint8_t* echoed, std::span<const uint8_t> table, size_t rows) {
    const size_t bytes = ROW_PAIR_BYTES * rows;
    std::vector<uint8_t> copy(echoed, echoed + bytes);
    for (size_t e = 0; e < 2 * rows; ++e) {
        uint8_t& pulse = copy[e * ENTRY_BYTES + 2];
        if (pulse == 'a') pulse = 'A';
        if (pulse == 'b') pulse = 'B';
    }
    if (std::memcmp(copy.data(), table.data(), bytes) != 0) return false;
    for (size_t e = 0; e < 2 * rows; ++e) {
        const EntryTexts got = TextsOf(copy.data() + e * ENTRY_BYTES, true);
        size_t first;
        if (got.codes[0] == '0')
            first = 0;
        else if (got.codes[0] == '1')
            first = rows;
        else
            continue;
        for (size_t t = first; t < first + rows; ++t) {
            const EntryTexts want = TextsOf(table.data() + t * ENTRY_BYTES, false);
            if (want.codes != got.codes) continue;
            if (want.coefficient != got.coefficient || want.intercept != got.intercept)
                return false;
            break;
        }
    }
    return true;
}

// A command with no payload whose reply is its echo.
int EchoCommand(const std::string& request, const std::string& keyword) {
    const std::string echo = wire::EchoOf(keyword);
    wire::Reply reply;
    if (!wire::Text(request, COMMAND_TIMEOUT_MS, reply, wire::FixedLength(echo.size()))) return 0;
    return wire::HeadEcho(reply, echo) ? 1 : 0;
}

// A read of a fixed number of payload characters.
int FixedRead(const std::string& request, const std::string& keyword, size_t length,
              std::string* payload) {
    const std::string echo = wire::EchoOf(keyword);
    wire::Reply reply;
    if (!wire::Text(request, COMMAND_TIMEOUT_MS, reply, wire::FixedLength(echo.size() + length)))
        return 0;
    if (!wire::HeadEcho(reply, echo)) return 0;
    *payload = wire::PayloadAfter(reply, echo.size());
    return 1;
}

int HexAt(const std::string& payload, size_t pos, size_t width) {
    return wire::HexField(payload, pos, width);
}

}  // namespace

int DistanceRowsPerWavelength(std::span<const uint8_t> table) {
    if (MarkerAt(table, MARKER_28_AT)) return 28;
    if (MarkerAt(table, MARKER_63_AT)) return 63;
    return 22;
}

int COTDRCommand::ReadDistance(std::string* payload, uint8_t* table) {
    if (!payload || !table) return 0;
    const std::string echo = wire::EchoOf(BLOCK_READ_KEYWORD);
    // The reply has no fixed length and may pause anywhere. A pause ends it
    // only once it is a whole table of a layout, or can no longer become
    // one: a longer table that pauses after a shorter layout's length is
    // read on to its end (within the time-out), not taken for the shorter
    // table. Bytes that are not this reply end at a pause, and fail.
    const ReplyEnds ends = [&echo](std::span<const uint8_t> received) {
        const size_t head = std::min(received.size(), echo.size());
        if (std::memcmp(received.data(), echo.data(), head) != 0) return true;
        if (received.size() < echo.size()) return false;
        const std::span<const uint8_t> block = received.subspan(echo.size());
        return TableRows(block) != 0 || !MayGrowIntoTable(block);
    };
    wire::Reply reply;
    if (!wire::Data(BLOCK_READ_KEYWORD, COMMAND_TIMEOUT_MS, reply, {}, ends)) return 0;
    if (!wire::HeadEcho(reply, echo)) return 0;
    // The block's length tells its layout, and its markers must agree with
    // it. A block of any other length is a part of one (or spoilt), and read
    // by its markers it would pass for another layout with entries missing.
    // A block whose markers name another layout than its length is a table
    // of one layout written over an instrument of another: read by them it
    // would pass for the layout written, whose table the instrument does not
    // take. And a block of a shorter layout's length whose markers a longer
    // layout shares and whose 1310 nm entries go on is a longer table cut
    // (the time-out ended it): taken, it would have Tran write a shorter
    // table over the instrument's. The whole 1500 bytes of a read, NUL past
    // a layout's table, are that table.
    const std::span<const uint8_t> block(reply.raw.data() + echo.size(),
                                         reply.raw.size() - echo.size());
    if (TableRows(block) == 0) return 0;
    std::memset(table, 0, DISTANCE_BLOCK_BYTES);
    if (reply.raw.size() > echo.size())
        std::memcpy(table, reply.raw.data() + echo.size(),
                    std::min(DISTANCE_BLOCK_BYTES, reply.raw.size() - echo.size()));
    *payload = wire::PayloadAfter(reply, echo.size());
    return 1;
}

int COTDRCommand::WriteDistance(std::string* /*unused*/, std::span<const uint8_t> table, int rows) {
    const std::string& keyword = BLOCK_WRITE_KEYWORD;
    if (rows <= 0 || ROW_PAIR_BYTES * static_cast<size_t>(rows) > table.size() ||
        keyword.size() + ROW_PAIR_BYTES * static_cast<size_t>(rows) > COMMAND_FRAME_SIZE)
        return 0;
    const size_t a = static_cast<size_t>(rows);
    const size_t bytes = ROW_PAIR_BYTES * a;
    std::vector<uint8_t> frame(COMMAND_FRAME_SIZE, 0);
    std::memcpy(frame.data(), keyword.data(), keyword.size());
    std::memcpy(frame.data() + keyword.size(), table.data(), bytes);
    const std::string echo = wire::EchoOf(keyword);
    wire::Reply reply;
    if (!wire::Frame(frame, COMMAND_TIMEOUT_MS, reply, wire::FixedLength(echo.size() + bytes)))
        return 0;
    if (!wire::HeadEcho(reply, echo)) return 0;
    if (reply.raw.size() < echo.size() + bytes) return 0;
    return EchoedTableMatches(reply.raw.data() + echo.size(), table, a) ? 1 : 0;
}

int COTDRCommand::ReadDistancePacksum(std::string* packSum) {
    if (!packSum) return 0;
    const std::string echo = wire::EchoOf(PACKSUM_READ_KEYWORD);
    wire::Reply reply;
    if (!wire::Text(PACKSUM_READ_KEYWORD, COMMAND_TIMEOUT_MS, reply)) return 0;
    if (!wire::HeadEcho(reply, echo)) return 0;
    const std::string payload = wire::PayloadAfter(reply, echo.size());
    if (!wire::IsHexDigits(payload)) return 0;
    *packSum = payload;
    return 1;
}

int COTDRCommand::WriteDistancePacksum(std::string packSum) {
    if (!wire::FieldsFit({{"PACKSUM", packSum, 2, wire::Alphabet::Hex}})) return 0;
    const std::string echo = wire::EchoOf(PACKSUM_WRITE_KEYWORD);
    const size_t bare = PACKSUM_WRITE_BARE_ECHO.size();
    // The two answers part at the bare one's last character: its '.' ends
    // it, where the standard echo goes on with ':'.
    ReplyLength length = [&echo, bare](std::span<const uint8_t> received) -> size_t {
        if (received.size() < bare) return bare;
        return received[bare - 1] == ':' ? echo.size() : bare;
    };
    wire::Reply reply;
    if (!wire::Text(PACKSUM_WRITE_KEYWORD + packSum, COMMAND_TIMEOUT_MS, reply, length)) return 0;
    // The standard echo of the keyword, or the bare answer alone.
    return wire::HeadEcho(reply, echo) || reply.text == PACKSUM_WRITE_BARE_ECHO ? 1 : 0;
}

int COTDRCommand::ReadDistanceParameter(std::string* payload, std::span<uint8_t> table,
                                        int packCount) {
    if (!payload || packCount < 0 ||
        static_cast<size_t>(packCount) * DISTANCE_PACKET_BYTES > table.size())
        return 0;
    if (packCount == 0) return 1;
    // Read into a copy: the caller's table changes only when every packet
    // has come.
    std::vector<uint8_t> copy(table.begin(), table.end());
    const std::string echo = wire::EchoOf(PACKET_READ_KEYWORD);
    const size_t dataAt = echo.size() + PACKET_NUMBER_WIDTH;
    std::string text;
    for (int p = 0; p < packCount; ++p) {
        wire::Reply reply;
        const std::string number = wire::HexText(p, PACKET_NUMBER_WIDTH);
        if (!wire::Data(PACKET_READ_KEYWORD + number, COMMAND_TIMEOUT_MS, reply,
                        wire::FixedLength(dataAt + DISTANCE_PACKET_BYTES)))
            return 0;
        // Another packet's reply (a late one) would put its entries here.
        if (!wire::HeadEchoWith(reply, echo, number)) return 0;
        uint8_t* packet = copy.data() + static_cast<size_t>(p) * DISTANCE_PACKET_BYTES;
        std::memset(packet, 0, DISTANCE_PACKET_BYTES);
        if (reply.raw.size() > dataAt)
            std::memcpy(packet, reply.raw.data() + dataAt,
                        std::min(DISTANCE_PACKET_BYTES, reply.raw.size() - dataAt));
        text = wire::PayloadAfter(reply, dataAt);
    }
    std::copy(copy.begin(), copy.end(), table.begin());
    *payload = text;
    return 1;
}

int COTDRCommand::WriteDistanceParameter(std::span<const uint8_t> table, int /*rows*/,
                                         int packCount) {
    if (packCount < 0 || static_cast<size_t>(packCount) * DISTANCE_PACKET_BYTES > table.size())
        return 0;
    const std::string echo = wire::EchoOf(PACKET_WRITE_KEYWORD);
    for (int p = 0; p < packCount; ++p) {
        const std::string text = PACKET_WRITE_KEYWORD + wire::HexText(p, PACKET_NUMBER_WIDTH);
        std::vector<uint8_t> frame(COMMAND_FRAME_SIZE, 0);
        std::memcpy(frame.data(), text.data(), text.size());
        std::memcpy(frame.data() + text.size(),
                    table.data() + static_cast<size_t>(p) * DISTANCE_PACKET_BYTES,
                    DISTANCE_PACKET_BYTES);
        // The instrument takes each packet only after this pause.
        platform::Sleep(PACKET_WRITE_PAUSE_MS);
        const std::string head = echo + wire::HexText(p, PACKET_NUMBER_WIDTH);
        wire::Reply reply;
        if (!wire::Frame(frame, COMMAND_TIMEOUT_MS, reply, wire::FixedLength(head.size())))
            return 0;
        if (!wire::HeadEcho(reply, head)) return 0;
    }
    return 1;
}

int COTDRCommand::OpenPortReflect() {
    const std::string keyword = "3060MODIfy:CALIbration:PORTalreflect?";
    return EchoCommand(keyword, keyword);
}

int COTDRCommand::ReadPortReflect(int* iEndOK, int* iReflctModifyDA, int* iReflctModifyAD) {
    if (!iEndOK || !iReflctModifyDA || !iReflctModifyAD) return 0;
    const std::string keyword = "3061MODIfy:CALIbration:PORTalreflect:RDATa?";
    std::string payload;
    if (!FixedRead(keyword, keyword, 9, &payload)) return 0;
    if (!wire::FieldIsOneOf(payload, 0, 1, {"Y", "N", "E"}) ||
        !wire::Matches(payload.substr(1), "hhhhhhhh"))
        return 0;
    const std::string status = wire::Slice(payload, 0, 1);
    if (status == "Y") *iEndOK = 1;
    if (status == "N") *iEndOK = 0;
    if (status == "E") *iEndOK = 2;
    *iReflctModifyDA = HexAt(payload, 1, 4);
    *iReflctModifyAD = HexAt(payload, 5, 4);
    return 1;
}

int COTDRCommand::ReadReflectSetup(int* iReflcWarnLimit, int* iReflctADDownLimit, int* iADRange) {
    if (!iReflcWarnLimit || !iReflctADDownLimit || !iADRange) return 0;
    const std::string keyword = "3070MODIfy:RPARameter:REFLectsetup?";
    std::string payload;
    if (!FixedRead(keyword, keyword, 9, &payload)) return 0;
    if (!wire::Matches(payload, "hhhhhhhhh")) return 0;
    *iReflcWarnLimit = HexAt(payload, 0, 3);
    *iReflctADDownLimit = HexAt(payload, 3, 3);
    *iADRange = HexAt(payload, 6, 3);
    return 1;
}

int COTDRCommand::WriteReflectSetup(int iReflcWarnLimit, int iReflctADDownLimit, int iADRange) {
    if (!wire::HexFits("REFLECTSETUPPARAM", iReflcWarnLimit, 3) ||
        !wire::HexFits("REFLECTSETUPLIMIT", iReflctADDownLimit, 3) ||
        !wire::HexFits("REFLECTSETUPSLOPE", iADRange, 3))
        return 0;
    const std::string keyword = "3071MODIfy:WPARameter:REFLectsetup?";
    return EchoCommand(keyword + wire::HexText(iReflcWarnLimit, 3) +
                           wire::HexText(iReflctADDownLimit, 3) + wire::HexText(iADRange, 3),
                       keyword);
}

int COTDRCommand::OpenTestParam() {
    const std::string keyword = "3080MODIfy:CALIbration:TESTparam?";
    return EchoCommand(keyword, keyword);
}

int COTDRCommand::ReadTestParam(int bContinue, int* bEndOK, int* iPercent) {
    if (!bEndOK || !iPercent) return 0;
    const std::string keyword = "3081MODIfy:RPARameter:TESTparam?";
    std::string payload;
    if (!FixedRead(keyword + (bContinue ? "Y" : "N"), keyword, 3, &payload)) return 0;
    if (!wire::FieldIsOneOf(payload, 0, 1, {"Y", "N"}) || !wire::FieldMatches(payload, 1, "hh"))
        return 0;
    const std::string status = wire::Slice(payload, 0, 1);
    if (status == "Y") *bEndOK = 1;
    if (status == "N") *bEndOK = 0;
    *iPercent = HexAt(payload, 1, 2);
    return 1;
}
