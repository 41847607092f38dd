// The instrument's screen image: its packet count, fetching one packet and
// sending one packet (codes 1010 to 1021).
#include <algorithm>
#include <cstring>

#include "appstate/verdanex.h"
#include "link/commandsupport.h"
#include "link/otdrcommand.h"
#include "platform/core/text.h"

namespace {

const std::string PACKSUM_KEYWORD = "1010SCREen:IMAGe:BMP:PACKsum?";
const std::string DATA_KEYWORD = "1020SCREen:IMAGe:BMP:DATAs?";
const std::string WRITE_KEYWORD = "1021SCREen:IMAGe:BMP:WDATAs?";

// Packet numbers travel as 4 hexadecimal digits.
constexpr size_t PACKET_NUMBER_WIDTH = 4;
constexpr size_t LENGTH_WIDTH = 4;
// The upload frame carries data up to this offset; zeros after it.
constexpr size_t UPLOAD_DATA_END = 1059;

bool PacketNumberFits(const std::string& packNo) {
    return wire::FieldsFit({{"PACKET", packNo, PACKET_NUMBER_WIDTH, wire::Alphabet::Hex}});
}

// The announced data length of a packet reply whose head is n bytes, once
// its length field has come; an announcement larger than a packet is not
// waited for.
int AnnouncedLength(std::span<const uint8_t> received, size_t n) {
    std::string field(reinterpret_cast<const char*>(received.data() + n), LENGTH_WIDTH);
    return theApp.m_Util.HexToInt(field);
}

ReplyLength PacketLength(size_t n) {
    return [n](std::span<const uint8_t> received) -> size_t {
        if (received.size() < n + LENGTH_WIDTH) return n + LENGTH_WIDTH;
        int length = AnnouncedLength(received, n);
        if (length < 0 || static_cast<size_t>(length) > COTDRCommand::IMAGE_PACKET_DATA_BYTES)
            return 0;
        return n + LENGTH_WIDTH + static_cast<size_t>(length);
    };
}

}  // namespace

int COTDRCommand::ReadImagePacksum(std::string* count) {
    if (!count) return 0;
    const std::string echo = wire::EchoOf(PACKSUM_KEYWORD);
    wire::Reply reply;
    if (!wire::Text(PACKSUM_KEYWORD, COMMAND_TIMEOUT_MS, reply)) return 0;
    if (!wire::HeadEcho(reply, echo)) return 0;
    const std::string payload = wire::PayloadAfter(reply, echo.size());
    if (!wire::IsHexDigits(payload)) return 0;
    *count = payload;
    return 1;
}

int COTDRCommand::ReadImageDataEx(std::string packNo, uint8_t* raw, std::string* payload,
                                  int* len) {
    if (!raw || !payload || !len) return 0;
    if (!PacketNumberFits(packNo)) return 0;
    const std::string request = DATA_KEYWORD + packNo;
    const size_t n = request.size();
    const std::string head = wire::EchoOf(DATA_KEYWORD) + packNo;
    wire::Reply reply;
    if (!wire::Data(request, COMMAND_TIMEOUT_MS, reply, PacketLength(n))) return 0;
    if (!wire::HeadEcho(reply, head)) return 0;
    const std::string text = wire::PayloadAfter(reply, n);
    const int length = wire::HexField(text, 0, LENGTH_WIDTH);
    // The data must fit the caller's packet buffer and must have arrived.
    const size_t dataStart = n + LENGTH_WIDTH;
    if (length < 0 || static_cast<size_t>(length) > IMAGE_PACKET_DATA_BYTES) return 0;
    if (reply.raw.size() < dataStart + static_cast<size_t>(length)) return 0;
    const size_t copied = dataStart + static_cast<size_t>(length);
    std::memcpy(raw, reply.raw.data(), copied);
    std::memset(raw + copied, 0, IMAGE_PACKET_RAW_BYTES - copied);
    *len = length;
    *payload = wire::SliceFrom(text, LENGTH_WIDTH);
    return 1;
}

int COTDRCommand::WriteImageData(std::string packNo, const uint8_t* data, size_t length) {
    if (!data && length > 0) return 0;
    if (!PacketNumberFits(packNo)) return 0;
    const std::string text = WRITE_KEYWORD + packNo;
    const size_t T = text.size();
    std::vector<uint8_t> frame(COMMAND_FRAME_SIZE, 0);
    std::memcpy(frame.data(), text.data(), T);
    // Only the caller's bytes: the rest of the packet's room stays zero.
    if (length > 0) std::memcpy(frame.data() + T, data, std::min(length, UPLOAD_DATA_END - T));
    const std::string head = wire::EchoOf(WRITE_KEYWORD) + packNo;
    wire::Reply reply;
    if (!wire::Frame(frame, COMMAND_TIMEOUT_MS, reply, wire::FixedLength(head.size()))) return 0;
    return wire::HeadEcho(reply, head) ? 1 : 0;
}
