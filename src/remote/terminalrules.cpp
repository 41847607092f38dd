// The terminal's rules without a window: range rule, command texts, answer
// decoding, event records and rows, packet layouts.
#include "remote/terminalrules.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "appstate/langtext.h"
#include "core/moorfen.h"
#include "core/numbertext.h"
#include "link/commandsupport.h"
#include "platform/core/text.h"
#include "settings/otdripset.h"
#include "settings/pagetestnames.h"

namespace terminal {
namespace {

// Turns the terminal dialog's settings into request texts and the instrument's replies back into
// values, without touching a window. ComposeCommands joins the range and pulse codes, the index
// and the padded addresses into the preset list; DecodeAnswer matches an answer's echo and returns
// a Decoded whose kind says which of its fields are filled. The packet numbers in such an answer
// announce a download, for which EventPacketRequest and CurvePacketRequest word the single
// requests. Raw event bytes become a record through EventRecordAt and then list cells through
// EventRow. Nothing is remembered between calls, so the caller keeps the order.
constexpr RangeRule kRangeRules[] = {
    {IDC_RANGE_300M, 1044, 1049, 1044},       // 5 ns - 200 ns
    {IDC_RANGE_2KM, 1044, 1050, 1044},        // 5 ns - 500 ns
    {IDC_RANGE_2KM + 1, 1044, 1051, 1044},    // 5 km: 5 ns - 1 us
    {IDC_RANGE_2KM + 2, 1046, 1053, 1046},    // 10 km: 20 ns - 5 us
    {IDC_RANGE_2KM + 3, 1047, 1054, 1047},    // 20 km: 50 ns - 10 us
    {IDC_RANGE_2KM + 4, 1048, 1055, 1048},    // 40 km: 100 ns - 20 us
    {IDC_RANGE_2KM + 5, 1050, 1055, 1050},    // 80 km: 500 ns - 20 us
    {IDC_RANGE_2KM + 6, 1051, 1055, 1054},    // 160 km: 1 us - 20 us, 10 us checked
    {IDC_RANGE_200KM, 1052, 1055, 1052},      // 2 us - 20 us
    {IDC_RANGE_DEAD_ZONE, 1044, 1046, 1044},  // 5 ns - 20 ns
};

// [TEST] DISTANCERANGE names of the radios 1058 .. 1065.
constexpr const char* kRangeTexts[] = {"2KM",  "5KM",  "10KM",  "20KM",
                                       "40KM", "80KM", "160KM", "200KM"};
// [TEST] PULSEWIDTH names of the radios 1044 .. 1055.
constexpr const char* kPulseTexts[kPulseRadioCount] = {
    "5NS", "10NS", "20NS", "50NS", "100NS", "200NS", "500NS", "1US", "2US", "5US", "10US", "20US"};

// The manual start's code of each range radio.
const char* RangeCode(int radio) {
    // The eight ids are consecutive, so the distance from the first one is the index: 1060 (10 km)
    // gives kCodes[2], "3".
    if (radio >= IDC_RANGE_2KM && radio <= IDC_RANGE_200KM) {
        static constexpr const char* kCodes[] = {"1", "2", "3", "4", "5", "6", "7", "8"};
        return kCodes[radio - IDC_RANGE_2KM];
    }
    if (radio == IDC_RANGE_DEAD_ZONE) return "9";
    if (radio == IDC_RANGE_300M) return "A";
    // Empty rather than null: UnchosenManualGroup reads the first character, and ComposeCommands
    // appends the text as it is.
    return "";
}

// The manual start's code of each pulse-width radio: 1 .. 9, A, B, C.
std::string PulseCode(int radio) {
    if (radio < IDC_PULSE_5NS || radio > IDC_PULSE_20US) return "";
    // One hexadecimal digit per radio: 1044 gives "1", 1053 gives 10 and so "A", 1055 gives "C".
    return platform::Format("%X", radio - IDC_PULSE_5NS + 1);
}

// Hexadecimal fields of answers, read as the program reads them everywhere.
int Hex(const std::string& text) {
    // One converter, built on the first call, serves all later ones.
    static const Cmoorfen util;
    return util.HexToInt(text);
}

// Whether the answer's number fields hold hexadecimal digits only: a field
// with a letter or a NUL in it is no number, and decoding it would show (or
// download) a value the instrument never gave. A line end or padding after
// a free-length number is not part of it.
bool HexFieldsAt(const std::string& payload, size_t width) {
    // Only the first width characters are judged; a line end after the fixed fields does not
    // matter.
    return wire::IsHexDigits(wire::Slice(payload, 0, width), width);
}
bool IsHexNumber(const std::string& payload) {
    // The length 4 is given because the set itself contains a NUL, at which a plain literal would
    // end. "0186A0\r\n" leaves "0186A0" to be tested; an empty or all-padding payload gives npos
    // and is refused.
    const size_t end = payload.find_last_not_of(std::string_view("\r\n \0", 4));
    return end != std::string::npos &&
           wire::IsHexDigits(std::string_view(payload).substr(0, end + 1));
}

// Reads four bytes from offset without a range check, so the caller must have made sure that they
// are there.
float LittleEndianFloat(std::span<const uint8_t> raw, size_t offset) {
    uint8_t bytes[4];
    for (size_t i = 0; i < 4; ++i) bytes[i] = raw[offset + i];
    // Built by shifts, lowest byte first, so the result does not depend on the host's byte order:
    // 00 00 80 3F gives 0x3F800000, which is 1.0.
    const uint32_t bits = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                          static_cast<uint32_t>(bytes[2]) << 16 |
                          static_cast<uint32_t>(bytes[3]) << 24;
    float value;
    // The bits are copied because reading an integer through a float pointer is undefined in C++.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// In the order of the record types: EventRow takes entry type - 1.
constexpr LangTexts kTypeTexts[] = {
    {"Attenuation", "衰减", "Attenuation"},
    {"Reflective", "反射", "Отражение"},
    {"Gain", "增益", "Усиления"},
};

// Must stay in the order in which EventRow fills its cells.
constexpr LangTexts kColumnHeadings[8] = {
    {"Num", "序号", "Num"},
    {"Type", "类型", "Тип"},
    {"Distance(m)", "起始位置(m)", ".Расстояние(m)"},
    {"Loss(dB)", "损耗(dB)", "Потери (дБ)"},
    {"Reflect.(dB)", "反射(dB)", "Отражение (дБ)"},
    {"Slope(dB/km)", "斜率(dB/km)", "Склон (дБ / км)"},
    {"Section(m)", "段(m)", "Сегмент(m)"},
    {"Total Loss(dB)", "总损耗(dB)", "Общие потери (дБ)"},
};

}  // namespace

const RangeRule* RangeRuleOf(int rangeRadio) {
    for (const RangeRule& r : kRangeRules)
        if (r.rangeRadio == rangeRadio) return &r;
    // A hit points into the constant table, so it stays valid and the caller does not free it.
    return nullptr;
}

int RangeRadioOfText(const std::string& text) {
    if (text.empty()) return IDC_RANGE_2KM;
    // kRangeTexts follows the radio ids without a gap, so the index is the offset: "10KM" is entry
    // 2 and gives 1060. A new name must keep that order.
    for (int i = 0; i < 8; ++i)
        if (pagetestnames::SameChoice(text, kRangeTexts[i])) return IDC_RANGE_2KM + i;
    if (pagetestnames::SameChoice(text, "blind")) return IDC_RANGE_DEAD_ZONE;
    if (pagetestnames::SameChoice(text, "300m")) return IDC_RANGE_300M;
    return 0;
}

int PulseRadioOfText(const std::string& text) {
    if (text.empty()) return IDC_PULSE_5NS;
    // Same scheme as the ranges: "500NS" is entry 6 and gives 1050.
    for (int i = 0; i < kPulseRadioCount; ++i)
        if (pagetestnames::SameChoice(text, kPulseTexts[i])) return IDC_PULSE_5NS + i;
    return 0;
}

const char* UnchosenManualGroup(int rangeRadio, int pulseRadio) {
    // Tests the very codes that ComposeCommands appends, so a radio passes here exactly when it
    // adds a character there. The range comes first and is the one named when both are missing.
    if (RangeCode(rangeRadio)[0] == '\0') return "Distance Range";
    if (PulseCode(pulseRadio).empty()) return "Pulse Width";
    return nullptr;
}

IndexField IndexFieldOf(const std::string& editText) {
    // "1.4685" becomes 146850 and then "23DA2". The product may land just beside the whole number,
    // which is why it is rounded below and not cut.
    const double scaled = numtext::Decimal(editText) * 100000.0;
    // A value too large for a whole number saturates; it cannot be sent.
    constexpr double kLimit = 9.0e18;
    // NaN is tested first since it fails both comparisons and would reach llround, whose result is
    // then unspecified. The limit lies a little under 2^63, so whatever gets to llround fits a
    // long long.
    long long value;
    if (std::isnan(scaled))
        value = std::numeric_limits<long long>::max();
    else if (scaled >= kLimit)
        value = std::numeric_limits<long long>::max();
    else if (scaled <= -kLimit)
        value = std::numeric_limits<long long>::min();
    else
        value = std::llround(scaled);
    // Five is a minimum width: 1 gives "00001", a larger value gives more digits, and a negative
    // one prints as its sixteen-digit unsigned pattern.
    return {value, platform::Format("%05llX", static_cast<unsigned long long>(value))};
}

bool CarriesWholeNetwork(const std::string& request) {
    static constexpr std::string_view kHead = "0260WIPAddr?";
    constexpr size_t kWidth = 15;  // "192.168.001.090"
    // 12 characters of head and 3 x 15 of addresses make 57. With the length settled first, each
    // slice below is a full 15 characters.
    if (request.size() != kHead.size() + 3 * kWidth || request.rfind(kHead, 0) != 0) return false;
    for (size_t at = kHead.size(); at < request.size(); at += kWidth)
        if (!IsPaddedAddress(request.substr(at, kWidth))) return false;
    return true;
}

const char* IncompleteNetworkBox(const std::string& address, const std::string& gateway,
                                 const std::string& mask) {
    // The boxes hold dotted texts as typed, so each is padded the way ComposeCommands pads it
    // before it is judged.
    if (!IsPaddedAddress(PaddedAddress(address))) return "IP Add";
    if (!IsPaddedAddress(PaddedAddress(gateway))) return "IP Gate";
    if (!IsPaddedAddress(PaddedAddress(mask))) return "IP MASK";
    return "IP Add";  // the list is older than the boxes: the first is named
}

std::array<std::string, kCommandCount> ComposeCommands(const CommandInputs& in) {
    const std::string network =
        PaddedAddress(in.address) + PaddedAddress(in.gateway) + PaddedAddress(in.mask);
    std::string start = "1200Start?";
    std::string manual = "1240STARtmanual?";
    // With neither wavelength radio checked no digit is added, and the fields after it move one
    // place forward.
    if (in.wavelengthRadio == IDC_WAVELENGTH_1310) {
        start += "0";
        manual += "0";
    } else if (in.wavelengthRadio == IDC_WAVELENGTH_1550) {
        start += "1";
        manual += "1";
    }
    manual += RangeCode(in.rangeRadio);
    manual += PulseCode(in.pulseRadio);
    // With 1310, 10 km, 20 ns, 0:30 and index 1.4685 the manual text ends in "0", "3", "3",
    // "00:30", "23DA2".
    manual += platform::Format("%02d:%02d", in.minutes, in.seconds);
    const std::string index = IndexFieldOf(in.indexText).text;
    start += index;
    manual += index;
    // The position is the entry's number in the list: start must stay at kStartEntry (2), manual
    // at kManualStartEntry (6) and the network text at kWriteNetworkEntry (8), because OnSend
    // picks its checks by them.
    return {
        "0010HANDshake?",
        "0020EXIT?",
        start,
        "1210RDATas?",
        "1220RRESult?",
        "1230ASKStart?",
        manual,
        "0250RIPAddr?",
        "0260WIPAddr?" + network,
        "1270REVEntpackagesum?",
        "1250RCURvepackagesum?",
        "1260RCURvedatas??0001",
        "1280REVEntdatas?1",
        "0270RSNVersion?",
        "0280SHUTdown?",
    };
}

Decoded DecodeAnswer(const std::string& request, const std::string& answer) {
    Decoded d;
    // The echo differs from the request only in '.' for '?', so the request's length tells where
    // the payload begins.
    const size_t L = request.size();
    if (answer.size() < L) return d;
    const std::string echo = answer.substr(0, L);
    const std::string payload = answer.substr(L);
    if (echo == "1230ASKStart.") {
        // Any other payload leaves the result empty and the kind None.
        if (payload == "1") d.result = "正在测量中";
        if (payload == "2") d.result = "可以开始测量";
        if (!d.result.empty()) d.kind = Decoded::Kind::Result;
    } else if (echo == "1210RDATas.") {
        static constexpr const char* kStates[] = {"正在测量中", "测量结束",
                                                  "带弱光,虽然不影响测量的进行,但是测量结果会有误",
                                                  "有强光注入,禁止测量", "机内温度太高,禁止测量"};
        // The exact size also refuses a digit with a line end behind it; the range check keeps the
        // index within the five texts.
        if (payload.size() == 1 && payload[0] >= '1' && payload[0] <= '5') {
            d.kind = Decoded::Kind::Result;
            d.result = kStates[payload[0] - '1'];
        }
    } else if (echo == "1220RRESult.") {
        if (!IsHexNumber(payload)) return d;
        d.kind = Decoded::Kind::Result;
        // The number counts hundred-thousandths of a kilometre: "0186A0" is 100000 and shows as
        // 1.00000Km.
        d.result = platform::Format("%1.5f", Hex(payload) / 100000.0) + "Km";
    } else if (echo == "0270RSNVersion.") {
        d.kind = Decoded::Kind::Result;
        d.result = "序列号：" + wire::Slice(payload, 0, 13) + "  软版：" +
                   wire::Slice(payload, 13, 5) + "  硬版：" + wire::SliceFrom(payload, 18);
    } else if (echo == "0250RIPAddr.") {
        // Only a whole network text goes into the address boxes: a cut or
        // spoilt one would be sliced into addresses of its own.
        if (!wire::IsNetworkText(payload)) return d;
        d.kind = Decoded::Kind::Network;
        // The three addresses stand back to back at 0, 15 and 30.
        for (size_t i = 0; i < 3; ++i) d.network[i] = wire::Slice(payload, 15 * i, 15);
    } else if (echo == "1270REVEntpackagesum.") {
        if (!HexFieldsAt(payload, 4)) return d;
        d.kind = Decoded::Kind::EventSum;
        // Three digits of events and one of packets: "0152" means 21 events in 2 packets.
        d.eventCount = Hex(wire::Slice(payload, 0, 3));
        d.eventPackets = Hex(wire::Slice(payload, 3, 1));
        d.result = platform::Format("事件%d事件包%d", d.eventCount, d.eventPackets);
    } else if (echo == "1250RCURvepackagesum.") {
        if (!HexFieldsAt(payload, 15)) return d;
        d.kind = Decoded::Kind::CurveSum;
        // Fields of 4, 4 and 7 digits: "0010", "1000", "0989680" give 16 packets, 4096 points and
        // 100 km.
        d.curvePackets = Hex(wire::Slice(payload, 0, 4));
        d.curvePoints = Hex(wire::Slice(payload, 4, 4));
        d.distanceKm = Hex(wire::Slice(payload, 8, 7)) / 100000.0;
        d.result = platform::Format("总包数%d总个数%d   %1.5fKm", d.curvePackets, d.curvePoints,
                                    d.distanceKm);
    }
    return d;
}

std::string EventPacketRequest(int packet) {
    // The number must stay below 16: a second digit would make the echo longer than
    // kEventEchoLength, and count and records would be sought one byte too early.
    return platform::Format("1280REVEntdatas?%x", packet);
}

size_t EventPacketLength(std::span<const uint8_t> received) {
    const size_t head = kEventEchoLength + 2;
    // Until the echo and the two count digits are in, the answer is only known to need these 19
    // bytes. After that a count of "0A" gives 19 + 26 x 10 = 279.
    if (received.size() < head) return head;
    const std::string count(reinterpret_cast<const char*>(received.data()) + kEventEchoLength, 2);
    return head + kEventRecordBytes * static_cast<size_t>(Hex(count));
}

TerminalEventRecord EventRecordAt(std::span<const uint8_t> raw, size_t offset) {
    TerminalEventRecord r;
    // The record is packed: two single bytes, then six floats at 2, 6, 10, 14, 18 and 22, 26 bytes
    // in all.
    r.number = raw[offset];
    r.type = raw[offset + 1];
    r.distance = LittleEndianFloat(raw, offset + 2);
    r.spliceLoss = LittleEndianFloat(raw, offset + 6);
    r.reflectance = LittleEndianFloat(raw, offset + 10);
    r.slope = LittleEndianFloat(raw, offset + 14);
    r.section = LittleEndianFloat(raw, offset + 18);
    r.totalLoss = LittleEndianFloat(raw, offset + 22);
    return r;
}

std::string EventPacketDump(const std::string& text, std::span<const uint8_t> raw, int records) {
    std::string dump = text.substr(0, kEventEchoLength + 2);
    const size_t from = kEventEchoLength + 2;
    const size_t to = from + kEventRecordBytes * static_cast<size_t>(records);
    // Stops at the end of raw, so a packet cut short is dumped as far as it goes. to_string gives
    // the byte's number, 65 and not "A".
    for (size_t i = from; i < to && i < raw.size(); ++i) dump += std::to_string(raw[i]);
    return dump;
}

std::array<std::string, 8> EventRow(const TerminalEventRecord& rec, int row, int count, int lang) {
    std::array<std::string, 8> cells;
    cells[0] = platform::Format("%d", rec.number);
    // A type outside 1 to 3 leaves the cell empty, and the check keeps the table index in range.
    if (rec.type >= 1 && rec.type <= 3) cells[1] = LangText(kTypeTexts[rec.type - 1], lang);
    cells[2] = platform::Format("%4.3f", static_cast<double>(rec.distance / 1000.0f));
    // The last row has no loss of its own; its cell stays empty.
    if (row != count - 1) cells[3] = platform::Format("%4.3f", static_cast<double>(rec.spliceLoss));
    if (rec.type == 2) cells[4] = platform::Format("%4.2f", static_cast<double>(rec.reflectance));
    // A NaN slope fails both comparisons and so gets the dashes too.
    if (rec.slope >= -2.0f && rec.slope <= 2.0f)
        cells[5] = platform::Format("%4.3f", static_cast<double>(rec.slope));
    else
        cells[5] = "-.---";
    // The first row repeats its distance as the section, so cells[2] has to be filled before this.
    cells[6] =
        row == 0 ? cells[2] : platform::Format("%4.3f", static_cast<double>(rec.section / 1000.0f));
    cells[7] = platform::Format("%4.3f", static_cast<double>(rec.totalLoss));
    return cells;
}

std::optional<std::array<std::string, 8>> EventColumnHeadings(int lang) {
    // No value, unlike eight empty headings, lets the caller see that there is nothing to set.
    if (!HasLangText(lang)) return std::nullopt;
    std::array<std::string, 8> headings;
    for (size_t c = 0; c < headings.size(); ++c) headings[c] = LangText(kColumnHeadings[c], lang);
    return headings;
}

std::string CurvePacketRequest(int packet) {
    // Zero-padded so that the echo keeps the 20 characters of kCurveEchoLength: packet 16 asks for
    // "0010".
    return platform::Format("1260RCURvedatas?%04x", packet);
}

}  // namespace terminal
