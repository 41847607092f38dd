// The instrument's file system: folders, file lists, sizes and the content
// of files block by block (codes 2010 to 2070).
//
// The instrument repeats the arguments of each request right after the echo:
// the storage area, and the folder index, page or block number where the
// request carries one. A reply that repeats another (a late reply to an
// earlier request) answers nothing asked here.
#include <algorithm>
#include <array>
#include <cstring>

#include "appstate/verdanex.h"
#include "link/commandsupport.h"
#include "link/otdrcommand.h"
#include "platform/core/text.h"

namespace {

constexpr size_t INDEX_WIDTH = 3;      // folder index, page, block number
constexpr size_t FILE_SIZE_WIDTH = 6;  // file size in bytes
constexpr size_t PATH_FIELD_BYTES = 1000;
constexpr size_t PATH_FIELD_AT = 22;

// The storage area is one decimal digit.
bool LocationFits(int location) {
    if (location >= 0 && location <= 9) return true;
    wire::ShowRefusedField("LOCATION");
    return false;
}

std::string LocationText(int location) {
    return std::string(1, static_cast<char>('0' + location));
}

// A file name as the list gave it: any text without control characters.
bool NameFits(const std::string& name) {
    return wire::FieldsFit({{"FILENAME", name, 0, wire::Alphabet::Text}});
}

// Whether payload begins with the request's arguments as the instrument
// repeats them (numbers in either letter case).
bool RepeatsArguments(const std::string& payload, const std::string& arguments) {
    return payload.size() >= arguments.size() &&
           platform::EqualsNoCase(std::string_view(payload).substr(0, arguments.size()), arguments);
}

// The arguments of a request as they come back on the wire (code page 936;
// a plain ASCII name, the usual case, without a conversion).
std::string RepeatedArguments(const std::string& arguments) {
    return platform::IsAscii(arguments) ? arguments : platform::ToAnsi(arguments);
}

// A read whose payload has a fixed number of characters after the echo.
int FixedRead(const std::string& request, const std::string& keyword, size_t payloadLength,
              std::string* payload) {
    const std::string echo = wire::EchoOf(keyword);
    wire::Reply reply;
    if (!wire::Text(request, COMMAND_TIMEOUT_MS, reply,
                    wire::FixedLength(echo.size() + payloadLength)))
        return 0;
    if (!wire::HeadEcho(reply, echo)) return 0;
    *payload = wire::PayloadAfter(reply, echo.size());
    return 1;
}

// A read whose payload runs to the end of the one reply.
int OpenRead(const std::string& request, const std::string& keyword, std::string* payload) {
    const std::string echo = wire::EchoOf(keyword);
    wire::Reply reply;
    if (!wire::Text(request, COMMAND_TIMEOUT_MS, reply)) return 0;
    if (!wire::HeadEcho(reply, echo)) return 0;
    *payload = wire::PayloadAfter(reply, echo.size());
    return 1;
}

}  // namespace

int COTDRCommand::ReadFilePathSum(int location, int* pathSum) {
    if (!pathSum || !LocationFits(location)) return 0;
    const std::string keyword = "2050FILE:PATH?";
    std::string payload;
    if (!FixedRead(keyword + LocationText(location), keyword, 1 + INDEX_WIDTH, &payload)) return 0;
    const int sum = wire::HexField(payload, 1, INDEX_WIDTH);
    if (!RepeatsArguments(payload, LocationText(location)) || sum < 0) return 0;
    *pathSum = sum;
    return 1;
}

int COTDRCommand::ReadFilePathContent(int location, int pathIndex, std::string* path) {
    if (!path || !LocationFits(location)) return 0;
    if (!wire::HexFits("PATHINDEX", pathIndex, INDEX_WIDTH)) return 0;
    const std::string keyword = "2060FILE:PATHCONTENT?";
    std::string payload;
    const std::string arguments = LocationText(location) + wire::HexText(pathIndex, INDEX_WIDTH);
    if (!OpenRead(keyword + arguments, keyword, &payload)) return 0;
    if (!RepeatsArguments(payload, arguments)) return 0;
    *path = wire::SliceFrom(payload, 1 + INDEX_WIDTH);
    return 1;
}

int COTDRCommand::SendFilePath(int location, int pathIndex, std::string path) {
    if (!LocationFits(location)) return 0;
    if (!wire::HexFits("PATHINDEX", pathIndex, INDEX_WIDTH)) return 0;
    // The path and its terminating NUL must fit their 1,000 bytes.
    const std::string ansi = platform::ToAnsi(path);
    if (!wire::FieldsFit({{"PATH", path, 0, wire::Alphabet::Text}})) return 0;
    if (ansi.size() >= PATH_FIELD_BYTES) {
        wire::ShowRefusedField("PATH");
        return 0;
    }
    const std::string keyword = "2070FILE:SENDPATH?";
    const std::string head =
        keyword + LocationText(location) + wire::HexText(pathIndex, INDEX_WIDTH);
    std::vector<uint8_t> frame(COMMAND_FRAME_SIZE, 0);
    std::memcpy(frame.data(), head.data(), head.size());
    std::memcpy(frame.data() + PATH_FIELD_AT, ansi.data(), ansi.size());
    const std::string echo = wire::EchoOf(keyword);
    wire::Reply reply;
    if (!wire::Frame(frame, COMMAND_TIMEOUT_MS, reply,
                     wire::FixedLength(echo.size() + 1 + INDEX_WIDTH)))
        return 0;
    return wire::HeadEcho(reply, echo) ? 1 : 0;
}

int COTDRCommand::ReadFileSum(int location, int* fileSum, int* packageSum) {
    if (!fileSum || !packageSum || !LocationFits(location)) return 0;
    const std::string keyword = "2010FILE:RSUM?";
    std::string payload;
    if (!FixedRead(keyword + LocationText(location), keyword, 8, &payload)) return 0;
    if (!RepeatsArguments(payload, LocationText(location)) ||
        !wire::FieldMatches(payload, 1, "hhhhhhh"))
        return 0;
    *fileSum = wire::HexField(payload, 1, 4);
    *packageSum = wire::HexField(payload, 5, 3);
    return 1;
}

int COTDRCommand::ReadFileList(int location, int page, std::vector<std::string>* names) {
    if (!names || !LocationFits(location)) return 0;
    if (!wire::HexFits("PAGE", page, INDEX_WIDTH)) return 0;
    const std::string keyword = "2020FILE:RFLIst?";
    std::string payload;
    const std::string arguments = LocationText(location) + wire::HexText(page, INDEX_WIDTH);
    if (!OpenRead(keyword + arguments, keyword, &payload)) return 0;
    if (!RepeatsArguments(payload, arguments)) return 0;
    std::string list = wire::SliceFrom(payload, 1 + INDEX_WIDTH);
    for (size_t at = 0;; at += FILE_NAME_ENTRY) {
        std::string entry = wire::Slice(list, at, FILE_NAME_ENTRY);
        if (entry.empty()) break;
        names->push_back(std::move(entry));
    }
    return 1;
}

int COTDRCommand::ReadFileSize(int location, std::string name, long* size, int* blocks) {
    if (!size || !blocks || !LocationFits(location) || !NameFits(name)) return 0;
    const std::string keyword = "2030FILE:RFILesize?";
    const std::string echo = wire::EchoOf(keyword);
    // The name repeated after the location; its length on the wire is its
    // code page 936 length, in the reply text its length in characters.
    const size_t nameBytes = platform::ToAnsi(name).size();
    wire::Reply reply;
    if (!wire::Text(keyword + LocationText(location) + name, COMMAND_TIMEOUT_MS, reply,
                    wire::FixedLength(echo.size() + 1 + nameBytes + FILE_SIZE_WIDTH + INDEX_WIDTH)))
        return 0;
    if (!wire::HeadEcho(reply, echo)) return 0;
    const std::string payload = wire::PayloadAfter(reply, echo.size());
    // Skip the location and the name, counted in characters.
    size_t skip = 1;
    for (unsigned char c : name)
        if ((c & 0xC0) != 0x80) ++skip;
    // The reply names the file asked for, whole: another file's size (a
    // late reply) would cut this one's download to it.
    if (!RepeatsArguments(payload, LocationText(location) + name) ||
        !wire::FieldMatches(payload, skip, "hhhhhhhhh"))
        return 0;
    const long bytes = theApp.m_Util.HexTextToInt(wire::Slice(payload, skip, FILE_SIZE_WIDTH));
    if (bytes == 0) {
        *size = 0;
        return 0;
    }
    const int count =
        theApp.m_Util.HexToInt(wire::Slice(payload, skip + FILE_SIZE_WIDTH, INDEX_WIDTH));
    // The blocks must hold the whole file: the caller keeps the first size
    // bytes of them.
    if (bytes < 0 || count < 0 ||
        static_cast<long long>(count) * static_cast<long long>(FILE_BLOCK_BYTES) <
            static_cast<long long>(bytes))
        return 0;
    *size = bytes;
    *blocks = count;
    return 1;
}

int COTDRCommand::ReadFileContent(int location, std::string name, int block, uint8_t* out) {
    if (!out || !LocationFits(location) || !NameFits(name)) return 0;
    if (!wire::HexFits("BLOCK", block, INDEX_WIDTH)) return 0;
    if (!theApp.m_Socket.IsOpen()) return 0;
    static const std::string keyword = "2040FILE:RFILecontent?";
    static const std::string echo = wire::EchoOf(keyword);
    // Built at once: a download makes one request per kilobyte.
    std::string request;
    request.reserve(keyword.size() + 1 + name.size() + INDEX_WIDTH);
    request += keyword;
    request += LocationText(location);
    request += name;
    request += theApp.m_Util.ToUpper(wire::HexText(block, INDEX_WIDTH));
    const size_t contentAt = echo.size() + 1 + platform::ToAnsi(name).size() + INDEX_WIDTH;
    // Only the bytes count here: the exchange runs on the transport's core,
    // without turning a block of binary content into text.
    // Only the bytes that arrive are looked at: the buffers need no zeroing.
    // On the stack: a download makes one exchange per kilobyte.
    std::array<uint8_t, COMMAND_REQUEST_SIZE> sendBuffer;
    std::array<uint8_t, COMMAND_REPLY_SIZE + 1> received;
    const int count =
        ExchangeCommand(request, COMMAND_TIMEOUT_MS, sendBuffer.data(), received.data(),
                        wire::FixedLength(contentAt + FILE_BLOCK_BYTES));
    if (count <= 0) return 0;
    const size_t length = static_cast<size_t>(count);
    // The echo, and the arguments repeated after it: another block's reply
    // (a late one) would put its content here.
    if (length < contentAt || std::memcmp(received.data(), echo.data(), echo.size()) != 0 ||
        !platform::EqualsNoCase(
            std::string_view(reinterpret_cast<const char*>(received.data()) + echo.size(),
                             contentAt - echo.size()),
            RepeatedArguments(request.substr(keyword.size()))))
        return 0;
    // Bytes past the end of the reply come out as zeros.
    const size_t content = length > contentAt ? std::min(FILE_BLOCK_BYTES, length - contentAt) : 0;
    std::memcpy(out, received.data() + contentAt, content);
    std::memset(out + content, 0, FILE_BLOCK_BYTES - content);
    return 1;
}
