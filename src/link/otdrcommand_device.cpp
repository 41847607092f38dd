// Identity, versions, network and system settings: the commands whose codes
// begin with 0.
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>

#include "core/models.h"
#include "link/commandsupport.h"
#include "link/otdrcommand.h"
#include "platform/core/text.h"
#include "platform/window/msgbox.h"

namespace {

constexpr uint32_t MODEL_NAME_TIMEOUT_MS = 2000;

// Widths of the system-settings payload and the other fixed fields.
constexpr size_t SYSTEM_PAYLOAD_LENGTH = 26;
constexpr size_t CPLD_FIELD_LENGTH = 4;
constexpr size_t MAC_TEXT_LENGTH = 17;

// A command with no argument and no payload, whose reply must be exactly its
// echo.
int WholeEchoCommand(const char* keyword) {
    const std::string echo = wire::EchoOf(keyword);
    wire::Reply reply;
    if (!wire::Text(keyword, COMMAND_TIMEOUT_MS, reply, wire::FixedLength(echo.size()))) return 0;
    return wire::WholeEcho(reply, echo) ? 1 : 0;
}

// A read whose payload is one free text of no fixed length.
int ReadWholePayload(const char* keyword, uint32_t timeoutMs, std::string* out) {
    if (!out) return 0;
    const std::string echo = wire::EchoOf(keyword);
    wire::Reply reply;
    if (!wire::Text(keyword, timeoutMs, reply)) return 0;
    if (!wire::HeadEcho(reply, echo)) return 0;
    *out = wire::PayloadAfter(reply, echo.size());
    return 1;
}

// A write of one text appended to the keyword.
int WriteText(const char* keyword, const char* fieldName, const std::string& value) {
    if (!wire::FieldsFit({{fieldName, value, 0, wire::Alphabet::Text}})) return 0;
    const std::string echo = wire::EchoOf(keyword);
    wire::Reply reply;
    if (!wire::Text(keyword + value, COMMAND_TIMEOUT_MS, reply, wire::FixedLength(echo.size())))
        return 0;
    return wire::HeadEcho(reply, echo) ? 1 : 0;
}

// What may follow a model name as the end of its reply: the NUL, CR and LF
// that end the program's own requests, and blanks that pad a name field.
constexpr std::string_view MODEL_REPLY_ENDING("\0\r\n ", 4);

// The model word of the bytes after a model reply's echo: its text up to the
// first NUL, without the blanks, CR and LF that end it. None where anything
// but that ending follows the NUL: a name after a NUL is no ending, and read
// up to its NUL the reply would pass for the empty name of a plain
// instrument.
std::optional<std::string_view> ModelWord(std::string_view name) {
    const size_t nul = name.find('\0');
    if (nul != std::string_view::npos &&
        name.find_first_not_of(MODEL_REPLY_ENDING, nul) != std::string_view::npos)
        return std::nullopt;
    const std::string_view text = name.substr(0, nul);
    const size_t end = text.find_last_not_of(" \r\n");
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// Whether bytes hold a model word the program knows anywhere: a reply whose
// echo is spoilt but that carries a name is still the instrument's answer.
bool CarriesKnownModel(std::string_view bytes) {
    return std::any_of(kKnownModels.begin(), kKnownModels.end(), [bytes](std::string_view model) {
        return bytes.find(model) != std::string_view::npos;
    });
}

// Whether the year, month and day digits at pos (as "YYYY-MM-DD") name a
// calendar date the system page's picker holds. A month 13, a day 32 or a
// 30 February is no date; a year the picker cannot hold would be shown, and
// written back, as the picker's nearer end.
bool PickerDate(const std::string& payload, size_t pos) {
    if (!wire::DecimalUpTo(payload, pos, 4, SYSTEM_DATE_LAST_YEAR) ||
        !wire::DecimalUpTo(payload, pos + 5, 2, 12) || !wire::DecimalUpTo(payload, pos + 8, 2, 31))
        return false;
    const int year = std::stoi(payload.substr(pos, 4));
    const int month = std::stoi(payload.substr(pos + 5, 2));
    const int day = std::stoi(payload.substr(pos + 8, 2));
    if (year < SYSTEM_DATE_FIRST_YEAR || month < 1 || day < 1) return false;
    constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] && (month != 2 || day <= 28 || leap);
}

// Whether each code of a system-settings payload is one of its list's, the
// time is a clock time, the date a date the page can hold and the contrast
// a percentage: anything else would be shown as a page's first choice (or a
// brightness or date it cannot hold) and written back into the instrument.
bool SystemFieldsListed(const std::string& payload) {
    constexpr int MAX_CONTRAST = 100;
    return wire::CodeUpTo(payload, 0, '1') &&              // language
           wire::CodeUpTo(payload, 1, '2') &&              // unit
           wire::DecimalUpTo(payload, 2, 2, 23) &&         // hours
           wire::DecimalUpTo(payload, 5, 2, 59) &&         // minutes
           wire::DecimalUpTo(payload, 8, 2, 59) &&         // seconds
           PickerDate(payload, 10) &&                      // date
           wire::HexUpTo(payload, 20, 2, MAX_CONTRAST) &&  // contrast
           wire::CodeUpTo(payload, 22, '5') &&             // auto-off
           wire::CodeUpTo(payload, 23, '1') &&             // standby
           wire::CodeUpTo(payload, 24, '3') &&             // interface style
           wire::CodeUpTo(payload, 25, '2');               // date format
}

}  // namespace

int IsValidMACAddress(const std::string& mac) {
    for (size_t i = 0; i < MAC_TEXT_LENGTH; ++i) {
        // A shorter text fails at its terminating NUL.
        char c = i < mac.size() ? mac[i] : '\0';
        if (i % 3 == 2) {
            if (c != ':') return 0;
        } else if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
            return 0;
        }
    }
    return 1;
}

int COTDRCommand::Handshake() {
    return WholeEchoCommand("0010HANDshake?");
}

int COTDRCommand::Exit() {
    return WholeEchoCommand("0020EXIT?");
}

int COTDRCommand::ReadModelName(std::string* model, bool* answered) {
    if (answered) *answered = false;
    if (!model) return 0;
    static const std::string keyword = "0290RMODelname?";
    static const std::string echo = wire::EchoOf(keyword);
    // Whether what came so far agrees with the echo: then it is this query's
    // reply, and a part of it must not lead to the package-count fallback.
    bool echoing = false;
    // A pause ends the reply only once it names a known model, or can name
    // none whatever follows (a NUL with a name after it), or where it is not
    // this query's reply at all: a name that pauses inside itself, or comes
    // byte by byte, would otherwise be taken by its first part.
    ReplyEnds ends = [&echoing](std::span<const uint8_t> received) {
        const size_t head = std::min(received.size(), echo.size());
        echoing = std::memcmp(received.data(), echo.data(), head) == 0;
        if (!echoing) return true;
        if (received.size() < echo.size()) return false;
        std::string_view name(reinterpret_cast<const char*>(received.data()) + echo.size(),
                              received.size() - echo.size());
        const std::optional<std::string_view> word = ModelWord(name);
        return !word || IsKnownModel(*word);
    };
    // Every byte of the reply, not only its text up to a NUL: a NUL with a
    // name after it must not pass for the empty name of a plain instrument.
    wire::Reply reply;
    if (!wire::Data(keyword, MODEL_NAME_TIMEOUT_MS, reply, {}, ends)) {
        if (answered) *answered = echoing;
        return 0;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(reply.raw.data()), reply.raw.size());
    if (!wire::HeadEcho(reply, echo)) {
        // A reply that the time-out cut inside its echo is this query's too,
        // and so is one whose echo is spoilt but that carries a known name:
        // the instrument answered, and no package count may guess its model
        // (an SK7710 answers the count as an RM6100 does). Anything else is
        // no answer, as from an instrument that does not know the query.
        if (answered)
            *answered = (!reply.text.empty() && reply.text.size() < echo.size() &&
                         echo.compare(0, reply.text.size(), reply.text) == 0) ||
                        CarriesKnownModel(bytes);
        return 0;
    }
    if (answered) *answered = true;
    // An empty name is the plain instrument that names none; any other text
    // must be a whole known model word. The reply may end as requests do
    // (NUL, CR, LF) or with blanks; a name after a NUL names no model: it
    // may be that of a model whose records the plain layout would spoil.
    const std::optional<std::string_view> name =
        ModelWord(bytes.substr(std::min(echo.size(), bytes.size())));
    if (!name) return 0;
    if (!name->empty() && !IsKnownModel(*name)) return 0;
    *model = std::string(*name);
    return 1;
}

int COTDRCommand::ReadSerial(std::string* serial) {
    return ReadWholePayload("0110RIDN?", COMMAND_TIMEOUT_MS, serial);
}

int COTDRCommand::ReadSoftwareVersion(std::string* version) {
    return ReadWholePayload("0120RSVEr?", COMMAND_TIMEOUT_MS, version);
}

int COTDRCommand::ReadHardwareVersion(std::string* version) {
    return ReadWholePayload("0130RHVEr?", COMMAND_TIMEOUT_MS, version);
}

int COTDRCommand::ReadDSPVersion(std::string* version) {
    return ReadWholePayload("0140RDVEr?", COMMAND_TIMEOUT_MS, version);
}

int COTDRCommand::ReadBIOSVersion(std::string* version) {
    return ReadWholePayload("0150RBVEr?", COMMAND_TIMEOUT_MS, version);
}

int COTDRCommand::ReadKernelVersion(std::string* version) {
    return ReadWholePayload("0160RKVEr?", COMMAND_TIMEOUT_MS, version);
}

int COTDRCommand::ReadFPGAVersion(std::string* version) {
    return ReadWholePayload("0170RFVEr?", COMMAND_TIMEOUT_MS, version);
}

int COTDRCommand::ReadQTVersion(std::string* version) {
    return ReadWholePayload("0180RQVEr?", COMMAND_TIMEOUT_MS, version);
}

int COTDRCommand::ReadQuorlixVersion(std::string* version) {
    return ReadWholePayload("0190RTVEr?", COMMAND_TIMEOUT_MS, version);
}

int COTDRCommand::ReadFileSystemVersion(std::string* version) {
    return ReadWholePayload("0210RFSVer?", COMMAND_TIMEOUT_MS, version);
}

int COTDRCommand::ReadIPGatewayMask(std::string* network) {
    if (!network) return 0;
    const std::string echo = wire::EchoOf("0250RIPAddr?");
    wire::Reply reply;
    if (!wire::Text("0250RIPAddr?", COMMAND_TIMEOUT_MS, reply,
                    wire::FixedLength(echo.size() + wire::NETWORK_TEXT_LENGTH)))
        return 0;
    if (!wire::HeadEcho(reply, echo)) return 0;
    const std::string payload = wire::PayloadAfter(reply, echo.size());
    if (!wire::IsNetworkText(payload)) return 0;
    *network = payload;
    return 1;
}

int COTDRCommand::WriteSerial(std::string serial) {
    return WriteText("0111WIDN?", "SERIALNUMBER", serial);
}

int COTDRCommand::WriteHardwareVersion(std::string version) {
    return WriteText("0131WHVEr?", "HARDWAREVERSION", version);
}

int COTDRCommand::WriteFPGAVersion(std::string version) {
    return WriteText("0171WFVEr?", "FPGAVERSION", version);
}

int COTDRCommand::WriteQuorlixVersion(std::string version) {
    return WriteText("0191WTVEr?", "QUORLIXVERSION", version);
}

int COTDRCommand::WriteIPGatewayMask(std::string network) {
    if (!wire::IsNetworkText(network)) {
        wire::ShowRefusedField("IPGATEWAYMASK");
        return 0;
    }
    static const std::string keyword = "0260WIPAddr?";
    wire::Reply reply;
    if (!wire::Text(keyword + network, COMMAND_TIMEOUT_MS, reply,
                    wire::FixedLength(keyword.size())))
        return 0;
    // The instrument answers with the standard echo; the keyword itself,
    // question mark included, is taken as well.
    return wire::HeadEcho(reply, wire::EchoOf(keyword)) || wire::HeadEcho(reply, keyword) ? 1 : 0;
}

int COTDRCommand::ReadCPLDVersion(std::string* first, std::string* second, std::string* third,
                                  std::string* fourth) {
    if (!first || !second || !third || !fourth) return 0;
    const std::string echo = wire::EchoOf("0200RCVEr?");
    wire::Reply reply;
    if (!wire::Text("0200RCVEr?", COMMAND_TIMEOUT_MS, reply,
                    wire::FixedLength(echo.size() + 4 * CPLD_FIELD_LENGTH)))
        return 0;
    if (!wire::HeadEcho(reply, echo)) return 0;
    const std::string payload = wire::PayloadAfter(reply, echo.size());
    *first = wire::Slice(payload, 0, CPLD_FIELD_LENGTH);
    *second = wire::Slice(payload, 4, CPLD_FIELD_LENGTH);
    *third = wire::Slice(payload, 8, CPLD_FIELD_LENGTH);
    *fourth = wire::Slice(payload, 12, CPLD_FIELD_LENGTH);
    return 1;
}

int COTDRCommand::WriteCPLDVersion(std::string first, std::string second, std::string third,
                                   std::string fourth) {
    if (!wire::FieldsFit({{"CPLDVERSION1", first, CPLD_FIELD_LENGTH, wire::Alphabet::Code},
                          {"CPLDVERSION2", second, CPLD_FIELD_LENGTH, wire::Alphabet::Code},
                          {"CPLDVERSION3", third, CPLD_FIELD_LENGTH, wire::Alphabet::Code},
                          {"CPLDVERSION4", fourth, CPLD_FIELD_LENGTH, wire::Alphabet::Code}}))
        return 0;
    const std::string echo = wire::EchoOf("0201WCVEr?");
    wire::Reply reply;
    if (!wire::Text("0201WCVEr?" + first + second + third + fourth, COMMAND_TIMEOUT_MS, reply,
                    wire::FixedLength(echo.size())))
        return 0;
    return wire::HeadEcho(reply, echo) ? 1 : 0;
}

int COTDRCommand::ReadMACAddress(std::string* mac) {
    if (!mac) return 0;
    const std::string echo = wire::EchoOf("0300RMACaddr?");
    wire::Reply reply;
    if (!wire::Text("0300RMACaddr?", COMMAND_TIMEOUT_MS, reply,
                    wire::FixedLength(echo.size() + MAC_TEXT_LENGTH)))
        return 0;
    if (!wire::HeadEcho(reply, echo)) return 0;
    *mac = wire::PayloadAfter(reply, echo.size());
    std::string ansi = platform::ToAnsi(*mac);
    if (ansi.size() > 5000) ansi.resize(5000);
    return IsValidMACAddress(ansi);
}

int COTDRCommand::WriteMACAddress(std::string mac) {
    std::string ansi = platform::ToAnsi(mac);
    if (ansi.size() > 5000) ansi.resize(5000);
    if (!IsValidMACAddress(ansi)) {
        // This message is in Chinese whatever the language.
        platform::MessageBox("MAC 地址有错，请重新输入", {}, platform::MB_OK);
        return 0;
    }
    // What follows the 17 characters goes out as it is, but never a control
    // character that would end or split the request.
    if (!wire::FieldsFit({{"MACADDRESS", mac, 0, wire::Alphabet::Text}})) return 0;
    const std::string echo = wire::EchoOf("0310WMACaddr?");
    wire::Reply reply;
    if (!wire::Text("0310WMACaddr?" + mac, COMMAND_TIMEOUT_MS, reply,
                    wire::FixedLength(echo.size())))
        return 0;
    return wire::HeadEcho(reply, echo) ? 1 : 0;
}

int COTDRCommand::ReadSystemParameter(SystemParamRecord* rec) {
    if (!rec) return 0;
    const std::string echo = wire::EchoOf("0230SYSTem:RPARameter?");
    wire::Reply reply;
    if (!wire::Text("0230SYSTem:RPARameter?", COMMAND_TIMEOUT_MS, reply,
                    wire::FixedLength(echo.size() + SYSTEM_PAYLOAD_LENGTH)))
        return 0;
    if (!wire::HeadEcho(reply, echo)) return 0;
    const std::string payload = wire::PayloadAfter(reply, echo.size());
    // Codes, the time and date in digits, the contrast in hexadecimal.
    if (!wire::Matches(payload, "**dd:dd:ddddddcddcddhh****")) return 0;
    if (!SystemFieldsListed(payload)) return 0;
    rec->strLanguage = wire::Slice(payload, 0, 1);
    rec->strUnit = wire::Slice(payload, 1, 1);
    rec->strTime = wire::Slice(payload, 2, 8);
    rec->strDate = wire::Slice(payload, 10, 10);
    rec->strContrast = wire::Slice(payload, 20, 2);
    rec->strAutoOff = wire::Slice(payload, 22, 1);
    rec->strStandby = wire::Slice(payload, 23, 1);
    rec->strInterfaceStyle = wire::Slice(payload, 24, 1);
    rec->strDateFormat = wire::Slice(payload, 25, 1);
    return 1;
}

int COTDRCommand::WriteSystemParameter(SystemParamRecord rec) {
    using wire::Alphabet;
    // STANDBY goes out empty to an instrument without standby; the settings
    // page leaves the interface style and date format empty where a model
    // has none.
    if (!wire::FieldsFit({{"LANGUAGE", rec.strLanguage, 1, Alphabet::Code},
                          {"UNIT", rec.strUnit, 1, Alphabet::Code},
                          {"TIME", rec.strTime, 8, Alphabet::Code},
                          {"DATE", rec.strDate, 10, Alphabet::Code},
                          {"CONTRAST", rec.strContrast, 2, Alphabet::Hex},
                          {"AUTOOFF", rec.strAutoOff, 1, Alphabet::Code},
                          {"STANDBY", rec.strStandby, 1, Alphabet::Code, true},
                          {"INTERFACESTYLE", rec.strInterfaceStyle, 1, Alphabet::Code, true},
                          {"DATEFORMAT", rec.strDateFormat, 1, Alphabet::Code, true}}))
        return 0;
    const std::string keyword = "0240SYSTem:WPARameter?";
    std::string request = keyword + rec.strLanguage + rec.strUnit + rec.strTime + rec.strDate +
                          rec.strContrast + rec.strAutoOff + rec.strStandby +
                          rec.strInterfaceStyle + rec.strDateFormat;
    const std::string echo = wire::EchoOf(keyword);
    wire::Reply reply;
    if (!wire::Text(request, COMMAND_TIMEOUT_MS, reply, wire::FixedLength(echo.size()))) return 0;
    return wire::HeadEcho(reply, echo) ? 1 : 0;
}
