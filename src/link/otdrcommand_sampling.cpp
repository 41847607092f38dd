// Sampling: measurement parameters, measurement control, the sampled trace,
// its events, distance and loss offsets, production checks (codes 1030 to
// 1170).
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "appstate/verdanex.h"
#include "core/vocabulary.h"
#include "link/commandsupport.h"
#include "link/otdrcommand.h"
#include "platform/core/text.h"

namespace {

using R = SamplingParamRecord;
using wire::Alphabet;

constexpr uint32_t READ_PARAMETER_TIMEOUT_MS = 60000;

// One field of a sampling-parameter layout: where it sits in the payload
// (and in the 1030 argument, built by concatenation in this order).
struct LayoutField {
    std::string R::*member;
    size_t pos;
    size_t width;
    const char* name;
    Alphabet alphabet;
    bool mayBeEmpty;
};

// Fields 0 to 11 and 13; field 12 and 14 travel in neither direction.
constexpr std::array<LayoutField, 13> PLAIN_LAYOUT{{
    {&R::strMode, 0, 1, "MODE", Alphabet::Code, false},
    {&R::strWavelength, 1, 1, "WAVELENGTH", Alphabet::Code, false},
    {&R::strPulseWidth, 2, 1, "PULSEWIDTH", Alphabet::Hex, false},
    {&R::strDistanceRange, 3, 1, "DISTANCERANGE", Alphabet::Hex, false},
    {&R::strSmoothing, 4, 1, "SMOOTHING", Alphabet::Code, false},
    {&R::strAcqTime, 5, 4, "ACQTIME", Alphabet::Code, false},
    {&R::strRefractiveIndex, 9, 5, "REFRACTIVEINDEX", Alphabet::Hex, false},
    {&R::strSmoothingTimes, 14, 1, "SMOOTHINGTIMES", Alphabet::Hex, false},
    {&R::strSamplingFields, 15, 4, "SAMPLINGFIELDS", Alphabet::Hex, false},
    {&R::strDataTypeSelect, 19, 1, "DATATYPESELECT", Alphabet::Code, false},
    {&R::strZeroExchMode, 20, 1, "ZEROEXCHMODE", Alphabet::Code, false},
    {&R::strNoiseOffset, 21, 4, "NOISEOFFSET", Alphabet::Hex, false},
    // The plain test page leaves the resolution empty on purpose.
    {&R::strResolution, 25, 1, "RESOLUTION", Alphabet::Code, true},
}};

constexpr std::array<LayoutField, 13> SK7710_LAYOUT{{
    {&R::strMode, 0, 1, "MODE", Alphabet::Code, false},
    {&R::strWavelength, 1, 1, "WAVELENGTH", Alphabet::Code, false},
    {&R::strPulseWidth, 2, 2, "PULSEWIDTH", Alphabet::Hex, false},
    {&R::strDistanceRange, 4, 2, "DISTANCERANGE", Alphabet::Hex, false},
    {&R::strSmoothing, 6, 1, "SMOOTHING", Alphabet::Code, false},
    {&R::strAcqTime, 7, 4, "ACQTIME", Alphabet::Code, false},
    {&R::strRefractiveIndex, 11, 5, "REFRACTIVEINDEX", Alphabet::Hex, false},
    {&R::strSmoothingTimes, 16, 1, "SMOOTHINGTIMES", Alphabet::Hex, false},
    {&R::strSamplingFields, 17, 4, "SAMPLINGFIELDS", Alphabet::Hex, false},
    {&R::strDataTypeSelect, 21, 1, "DATATYPESELECT", Alphabet::Code, false},
    {&R::strZeroExchMode, 22, 1, "ZEROEXCHMODE", Alphabet::Code, false},
    {&R::strNoiseOffset, 23, 4, "NOISEOFFSET", Alphabet::Hex, false},
    {&R::strResolution, 27, 1, "RESOLUTION", Alphabet::Code, true},
}};

constexpr size_t PLAIN_PAYLOAD_LENGTH = 26;
constexpr size_t SK7710_TEXT_LENGTH = 28;

const std::string WRITE_PARAMETER_KEYWORD = "1030CURRent:SAMPling:SPARameter?";
const std::string READ_PARAMETER_KEYWORD = "1040CURRent:SAMPling:RPARameter?";

// The checked 1030 argument of rec by layout; false (message shown) when a
// field does not fit.
bool BuildParameterArgument(const R& rec, const std::array<LayoutField, 13>& layout,
                            std::string* argument) {
    std::vector<wire::Field> fields;
    fields.reserve(layout.size());
    for (const LayoutField& f : layout)
        fields.push_back({f.name, rec.*f.member, f.width, f.alphabet, f.mayBeEmpty});
    if (!wire::FieldsFit(fields)) return false;
    argument->clear();
    for (const LayoutField& f : layout) *argument += rec.*f.member;
    return true;
}

// The mask of a layout's payload: its numbers hexadecimal digits, the
// acquisition time minutes, ':' and seconds, every other field a code.
std::string PayloadMask(const std::array<LayoutField, 13>& layout) {
    std::string mask;
    for (const LayoutField& f : layout) {
        if (f.member == &R::strAcqTime)
            mask += "d:dd";
        else
            mask += std::string(f.width, f.alphabet == Alphabet::Hex ? 'h' : 'c');
    }
    return mask;
}

// Where member sits in layout.
size_t PositionOf(const std::array<LayoutField, 13>& layout, std::string R::*member) {
    for (const LayoutField& f : layout)
        if (f.member == member) return f.pos;
    return 0;
}

// Whether a two-character code (either letter case) is one of the codes
// whose entry of names names something ("0" names nothing).
template <size_t N, size_t M>
bool NamedCode(std::string code, const std::array<std::string_view, N>& codes,
               const std::array<std::string_view, M>& names) {
    for (char& c : code)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (size_t i = 0; i < N && i < M; ++i)
        if (code == codes[i]) return names[i] != "0";
    return false;
}

// Whether every code field of a payload that matched its mask holds one of
// its list's codes, and the acquisition time's seconds are below 60. A code
// outside its list is no value the pages can show: taken, it would be shown
// as their first choice and written back into the instrument.
bool CodesListed(const std::string& text, const std::array<LayoutField, 13>& layout) {
    const bool sk7710 = &layout == &SK7710_LAYOUT;
    const size_t pulse = PositionOf(layout, &R::strPulseWidth);
    const size_t range = PositionOf(layout, &R::strDistanceRange);
    const bool pulseListed =
        sk7710 ? NamedCode(wire::Slice(text, pulse, 2), PulseCodes, PulseNames)
               : std::string_view("0123456789ABab").find(text[pulse]) != std::string_view::npos;
    // Every hexadecimal digit names a range of the plain layout.
    const bool rangeListed =
        !sk7710 || NamedCode(wire::Slice(text, range, 2), RangeCodes, LongRangeNames);
    return pulseListed && rangeListed &&
           wire::CodeUpTo(text, PositionOf(layout, &R::strMode), '1') &&
           wire::CodeUpTo(text, PositionOf(layout, &R::strWavelength), sk7710 ? '2' : '1') &&
           wire::CodeUpTo(text, PositionOf(layout, &R::strSmoothing), '3') &&
           wire::CodeUpTo(text, PositionOf(layout, &R::strResolution), '8') &&
           wire::DecimalUpTo(text, PositionOf(layout, &R::strAcqTime) + 2, 2, 59);
}

// Cuts payload by layout into rec; false, with rec unchanged, unless every
// field holds what its kind allows.
bool CutParameters(std::string_view payload, const std::array<LayoutField, 13>& layout, R* rec) {
    static const std::string plainMask = PayloadMask(PLAIN_LAYOUT);
    static const std::string sk7710Mask = PayloadMask(SK7710_LAYOUT);
    if (!wire::Matches(payload, &layout == &PLAIN_LAYOUT ? plainMask : sk7710Mask)) return false;
    const std::string text(payload);
    if (!CodesListed(text, layout)) return false;
    for (const LayoutField& f : layout) rec->*f.member = wire::Slice(text, f.pos, f.width);
    return true;
}

int WholeEchoCommand(const std::string& request, const std::string& keyword) {
    const std::string echo = wire::EchoOf(keyword);
    wire::Reply reply;
    if (!wire::Text(request, COMMAND_TIMEOUT_MS, reply, wire::FixedLength(echo.size()))) return 0;
    return wire::WholeEcho(reply, echo) ? 1 : 0;
}

// The answer character and the two status digits an instrument may send
// after it: they are part of this reply, not bytes sent unasked, and are
// read whatever pieces they come in, so that the next exchange starts
// clean. Once a digit follows the answer, the reply is whole only with both
// (one still missing when the wait ends fails the read, as any reply cut
// short does); any other byte after the answer, or after one digit, ends it.
ReplyLength AnswerCharacterLength(size_t echoLength) {
    return [echoLength](std::span<const uint8_t> received) -> size_t {
        const size_t answer = echoLength + 1;
        for (size_t at = answer; at < answer + 2 && at < received.size(); ++at)
            if (received[at] < '0' || received[at] > '9') return at;
        return answer + 2;
    };
}

// An instrument that sends no status digits: the answer character alone may
// be the whole reply, which a pause after it tells.
ReplyEnds AnswerWithoutStatus(size_t echoLength) {
    return [echoLength](std::span<const uint8_t> received) {
        return received.size() == echoLength + 1;
    };
}

// A text read whose answer is the first payload character.
int ReadAnswerCharacter(const char* keyword, std::string* answer) {
    if (!answer) return 0;
    const std::string echo = wire::EchoOf(keyword);
    wire::Reply reply;
    if (!wire::Text(keyword, COMMAND_TIMEOUT_MS, reply, AnswerCharacterLength(echo.size()),
                    AnswerWithoutStatus(echo.size())))
        return 0;
    if (!wire::HeadEcho(reply, echo)) return 0;
    *answer = wire::Slice(wire::PayloadAfter(reply, echo.size()), 0, 1);
    return 1;
}

// A text read whose answer is the whole payload.
int ReadAnswerText(const char* keyword, std::string* answer) {
    if (!answer) return 0;
    const std::string echo = wire::EchoOf(keyword);
    wire::Reply reply;
    if (!wire::Text(keyword, COMMAND_TIMEOUT_MS, reply)) return 0;
    if (!wire::HeadEcho(reply, echo)) return 0;
    *answer = wire::PayloadAfter(reply, echo.size());
    return 1;
}

// A data read: the answer character at payload position 0 and a digit at
// payload byte 2 turned into its value ("1" for '1'); a reply without a
// digit there fails.
int ReadAnswerAndDigit(const char* keyword, std::string* answer, std::string* digit) {
    if (!answer || !digit) return 0;
    const std::string echo = wire::EchoOf(keyword);
    wire::Reply reply;
    if (!wire::Data(keyword, COMMAND_TIMEOUT_MS, reply, wire::FixedLength(echo.size() + 3)))
        return 0;
    if (!wire::HeadEcho(reply, echo)) return 0;
    // The status is one decimal digit.
    const int byte = wire::RawByte(reply.raw, echo.size() + 2);
    if (byte < '0' || byte > '9') return 0;
    *answer = wire::Slice(wire::PayloadAfter(reply, echo.size()), 0, 1);
    *digit = std::to_string(byte - '0');
    return 1;
}

// The 1100 reply: "WAIT", or the event fields (width in all).
ReplyLength EventCountLength(size_t echoLength, size_t width) {
    return [echoLength, width](std::span<const uint8_t> received) -> size_t {
        if (received.size() >= echoLength + 4 &&
            std::memcmp(received.data() + echoLength, "WAIT", 4) == 0)
            return echoLength + 4;
        return echoLength + width;
    };
}

// The 1090 reply: echo and packet number, 4 hexadecimal digits of N, then N
// data bytes (whole samples of 4 bytes).
ReplyLength SamplePacketLength(size_t n) {
    return [n](std::span<const uint8_t> received) -> size_t {
        if (received.size() < n + 4) return n + 4;
        std::string head(reinterpret_cast<const char*>(received.data() + n), 4);
        size_t bytes = static_cast<size_t>(std::max(0, theApp.m_Util.HexToInt(head)));
        return n + 4 + (bytes + 3) / 4 * 4;
    };
}

int ReadEventCount(bool sk7710, std::string* eventsSum, std::string* eventPackSum,
                   std::string* startBackscatter) {
    const std::string keyword = "1100CURRent:SAMPling:EVENts:PACKsum?";
    const std::string echo = wire::EchoOf(keyword);
    wire::Reply reply;
    if (!wire::Text(keyword, COMMAND_TIMEOUT_MS, reply,
                    EventCountLength(echo.size(), sk7710 ? 8 : 4)))
        return 0;
    if (!wire::HeadEcho(reply, echo)) return 0;
    const std::string payload = wire::PayloadAfter(reply, echo.size());
    if (wire::Slice(payload, 0, 4) == "WAIT") return COMMAND_BUSY;
    if (!wire::Matches(payload, sk7710 ? "hhhhhhhh" : "hhhh")) return 0;
    *eventsSum = wire::Slice(payload, 0, 3);
    *eventPackSum = wire::Slice(payload, 3, 1);
    if (sk7710) *startBackscatter = wire::Slice(payload, 4, 4);
    return 1;
}

}  // namespace

int COTDRCommand::WriteSamplingParameter(SamplingParamRecord rec) {
    std::string argument;
    if (!BuildParameterArgument(rec, PLAIN_LAYOUT, &argument)) return 0;
    const std::string echo = wire::EchoOf(WRITE_PARAMETER_KEYWORD);
    wire::Reply reply;
    if (!wire::Text(WRITE_PARAMETER_KEYWORD + argument, COMMAND_TIMEOUT_MS, reply,
                    wire::FixedLength(echo.size())))
        return 0;
    return wire::HeadEcho(reply, echo) ? 1 : 0;
}

int COTDRCommand::SamplingParameterExFits(const SamplingParamRecord& rec) {
    std::string argument;
    return BuildParameterArgument(rec, SK7710_LAYOUT, &argument) ? 1 : 0;
}

int COTDRCommand::WriteSamplingParameterEx(SamplingParamRecord rec) {
    std::string argument;
    if (!BuildParameterArgument(rec, SK7710_LAYOUT, &argument)) return 0;
    const std::string text = platform::ToAnsi(WRITE_PARAMETER_KEYWORD + argument);
    std::vector<uint8_t> frame(COMMAND_FRAME_SIZE, 0);
    std::memcpy(frame.data(), text.data(), text.size());
    // The scatter coefficient goes over the text's terminating NUL.
    wire::PutRawFloat(frame.data() + text.size(), rec.fScatterCoeff);
    const std::string echo = wire::EchoOf(WRITE_PARAMETER_KEYWORD);
    wire::Reply reply;
    if (!wire::Frame(frame, COMMAND_TIMEOUT_MS, reply, wire::FixedLength(echo.size()))) return 0;
    return wire::HeadEcho(reply, echo) ? 1 : 0;
}

int COTDRCommand::ReadSamplingParameter(SamplingParamRecord* rec) {
    if (!rec) return 0;
    const std::string echo = wire::EchoOf(READ_PARAMETER_KEYWORD);
    wire::Reply reply;
    // Read as a reply of no fixed length: the two families' layouts differ
    // in length, and a reply in the other's must not pass for this one's by
    // being cut at this one's length.
    if (!wire::Text(READ_PARAMETER_KEYWORD, READ_PARAMETER_TIMEOUT_MS, reply)) return 0;
    if (!wire::HeadEcho(reply, echo)) return 0;
    // A reply of another length is in another layout (another model's) or
    // spoilt: cut by this one it would give plausible but wrong values.
    const std::string payload = wire::PayloadAfter(reply, echo.size());
    if (wire::CharCount(payload) != PLAIN_PAYLOAD_LENGTH) return 0;
    return CutParameters(payload, PLAIN_LAYOUT, rec) ? 1 : 0;
}

int COTDRCommand::ReadSamplingParameterEx(SamplingParamRecord* rec) {
    if (!rec) return 0;
    const std::string echo = wire::EchoOf(READ_PARAMETER_KEYWORD);
    wire::Reply reply;
    // Of no fixed length, as the plain read (above).
    if (!wire::Data(READ_PARAMETER_KEYWORD, COMMAND_TIMEOUT_MS, reply)) return 0;
    if (!wire::HeadEcho(reply, echo)) return 0;
    // Exactly the text and the float: a reply of another length is in
    // another layout (another model's) or spoilt.
    const size_t floatAt = echo.size() + SK7710_TEXT_LENGTH;
    if (reply.raw.size() != floatAt + 4) return 0;
    // The text's fields from the bytes themselves: a NUL among them is no
    // character of any field.
    const std::string_view text(reinterpret_cast<const char*>(reply.raw.data()) + echo.size(),
                                SK7710_TEXT_LENGTH);
    SamplingParamRecord cut = *rec;
    if (!CutParameters(text, SK7710_LAYOUT, &cut)) return 0;
    *rec = std::move(cut);
    // The code tables hold these two codes in upper case.
    rec->strPulseWidth = theApp.m_Util.ToUpper(rec->strPulseWidth);
    rec->strDistanceRange = theApp.m_Util.ToUpper(rec->strDistanceRange);
    rec->fScatterCoeff = wire::RawFloat(reply.raw, floatAt);
    return 1;
}

int COTDRCommand::StartSamplingEx(std::string mode) {
    if (!wire::FieldsFit({{"MODE", mode, 1, Alphabet::Code}})) return 0;
    const std::string keyword = "1050CURRent:SAMPling:SSTArt?";
    return WholeEchoCommand(keyword + mode, keyword);
}

int COTDRCommand::StopSampling() {
    const std::string keyword = "1060CURRent:SAMPling:SSTOp?";
    return WholeEchoCommand(keyword, keyword);
}

int COTDRCommand::SamplingStartOk(std::string* answer) {
    return ReadAnswerCharacter("1110CURRent:SAMPling:SOK?", answer);
}

int COTDRCommand::CompletePreSampling(std::string* answer) {
    return ReadAnswerText("1130CURRent:SAMPling:CPREsampling:OK?", answer);
}

int COTDRCommand::CompletePreSamplingEx(std::string* answer, std::string* quality) {
    return ReadAnswerAndDigit("1130CURRent:SAMPling:CPREsampling:OK?", answer, quality);
}

int COTDRCommand::CompleteSampling(std::string* answer) {
    return ReadAnswerText("1070CURRent:SAMPling:SCOMplete?", answer);
}

int COTDRCommand::SamplingReadOk(std::string* answer) {
    return ReadAnswerCharacter("1120CURRent:SAMPling:RDATas:OK?", answer);
}

int COTDRCommand::SamplingReadOkEx(std::string* answer, std::string* status) {
    return ReadAnswerAndDigit("1120CURRent:SAMPling:RDATas:OK?", answer, status);
}

int COTDRCommand::ReadEventOk(std::string* answer) {
    return ReadAnswerCharacter("1140CURRent:SAMPling:REVEnts:OK?", answer);
}

int COTDRCommand::ReadSamplingPacksumEx(std::string* packSum, std::string* packLength,
                                        std::string* pointCount, std::string* resolution,
                                        float* slopePara) {
    if (!packSum || !packLength || !pointCount || !resolution || !slopePara) return 0;
    const std::string keyword = "1080CURRent:SAMPling:DATAs:PACKsum?";
    const std::string echo = wire::EchoOf(keyword);
    wire::Reply reply;
    if (!wire::Data(keyword, COMMAND_TIMEOUT_MS, reply, wire::FixedLength(echo.size() + 20)))
        return 0;
    if (!wire::HeadEcho(reply, echo)) return 0;
    // Four numbers of 4 hexadecimal digits before the float.
    if (!wire::Matches(
            std::string_view(reinterpret_cast<const char*>(reply.raw.data()) + echo.size(), 16),
            "hhhhhhhhhhhhhhhh"))
        return 0;
    const std::string payload = wire::PayloadAfter(reply, echo.size());
    *packSum = wire::Slice(payload, 0, 4);
    *packLength = wire::Slice(payload, 4, 4);
    *pointCount = wire::Slice(payload, 8, 4);
    *resolution = wire::Slice(payload, 12, 4);
    float slope = wire::RawFloat(reply.raw, echo.size() + 16);
    // Outside 0.7 to 1.3 (or not a number at all) the factor is 1.0.
    *slopePara = slope >= 0.7f && slope <= 1.3f ? slope : 1.0f;
    return 1;
}

int COTDRCommand::ReadSamplingData(std::string packNo, std::string* payload) {
    if (!payload) return 0;
    if (!wire::FieldsFit({{"PACKET", packNo, 4, Alphabet::Hex}})) return 0;
    const long long P = theApp.m_Util.HexToInt(packNo);
    const std::string request = "1090CURRent:SAMPling:DATAs?" + packNo;
    const size_t n = request.size();
    const std::string echo = wire::EchoOf("1090CURRent:SAMPling:DATAs?") + packNo;
    wire::Reply reply;
    if (!wire::Data(request, COMMAND_TIMEOUT_MS, reply, SamplePacketLength(n))) return 0;
    if (!wire::HeadEcho(reply, echo)) return 0;
    const std::string text = wire::PayloadAfter(reply, n);
    const long long N = wire::HexField(text, 0, 4);
    const long long samples = (N + 3) / 4;
    // The announced bytes must have arrived, and the packet must land inside
    // the slot's block: otherwise nothing is stored.
    const size_t dataStart = n + 4;
    if (N < 0 || reply.raw.size() < dataStart ||
        static_cast<long long>(reply.raw.size() - dataStart) < samples * 4)
        return 0;
    const long long first = (P * N) / 4;
    if (first < 0 || first + samples > TRACE_MAX_SAMPLES) return 0;
    const uint8_t slot = theApp.m_byCurSlot;
    if (slot >= TRACE_SLOT_COUNT) return 0;

    double* block = g_TraceSamples[slot];
    const uint8_t* data = reply.raw.data() + dataStart;
    for (long long k = 0; k < samples; ++k) {
        const uint8_t* b = data + 4 * k;
        uint32_t bits = (static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
                        (static_cast<uint32_t>(b[2]) << 8) | static_cast<uint32_t>(b[3]);
        block[first + k] = static_cast<int32_t>(bits) / 1000.0;
    }
    *payload = text;
    return 1;
}

int COTDRCommand::ReadEventPacksum(std::string* eventsSum, std::string* eventPackSum) {
    if (!eventsSum || !eventPackSum) return 0;
    return ReadEventCount(false, eventsSum, eventPackSum, nullptr);
}

int COTDRCommand::ReadEventPacksumEx(std::string* eventsSum, std::string* eventPackSum,
                                     std::string* startBackscatter) {
    if (!eventsSum || !eventPackSum || !startBackscatter) return 0;
    return ReadEventCount(true, eventsSum, eventPackSum, startBackscatter);
}

int COTDRCommand::ReadEventData(std::string packNo, uint8_t* events, std::string* payload,
                                int* count) {
    if (!events || !payload || !count) return 0;
    if (!wire::FieldsFit({{"PACKET", packNo, 1, Alphabet::Hex}})) return 0;
    const std::string request = "1101CURRent:SAMPling:EVENts?" + packNo;
    const size_t n = request.size();
    const std::string echo = wire::EchoOf("1101CURRent:SAMPling:EVENts?") + packNo;
    // The records start after the two count digits.
    const size_t recordsAt = n + 2;
    wire::Reply reply;
    if (!wire::Data(request, COMMAND_TIMEOUT_MS, reply,
                    wire::FixedLength(recordsAt + EVENT_PACKET_BYTES)))
        return 0;
    if (!wire::HeadEcho(reply, echo)) return 0;
    const std::string text = wire::PayloadAfter(reply, n);
    const int eventCount = wire::HexField(text, 0, 2);
    if (eventCount < 0) return 0;
    *count = eventCount;
    *payload = wire::SliceFrom(text, 3);
    // Only the bytes that arrived; the rest of the buffer is zero.
    std::memset(events, 0, EVENT_PACKET_BYTES);
    if (reply.raw.size() > recordsAt)
        std::memcpy(events, reply.raw.data() + recordsAt,
                    std::min<size_t>(EVENT_PACKET_BYTES, reply.raw.size() - recordsAt));
    return 1;
}

int COTDRCommand::ReadDistanceOffset(std::string* displayExcurs, std::string* displayMin,
                                     float* excursValue, float* totalLossValue) {
    if (!displayExcurs || !displayMin || !excursValue || !totalLossValue) return 0;
    const std::string keyword = "1150CURRent:SAMPling:RDIStoffset?";
    const std::string echo = wire::EchoOf(keyword);
    wire::Reply reply;
    if (!wire::Data(keyword, COMMAND_TIMEOUT_MS, reply, wire::FixedLength(echo.size() + 10)))
        return 0;
    if (!wire::HeadEcho(reply, echo)) return 0;
    const std::string payload = wire::PayloadAfter(reply, echo.size());
    if (!wire::FieldIsOneOf(payload, 0, 1, {"0", "1"}) ||
        !wire::FieldIsOneOf(payload, 1, 1, {"0", "1"}))
        return 0;
    *displayExcurs = wire::Slice(payload, 0, 1);
    *displayMin = wire::Slice(payload, 1, 1);
    *excursValue = wire::RawFloat(reply.raw, echo.size() + 2);
    *totalLossValue = wire::RawFloat(reply.raw, echo.size() + 6);
    return 1;
}

int COTDRCommand::WriteDistanceOffset(int displayExcurs, int displayMin, float excursValue,
                                      float totalLossValue) {
    const std::string keyword = "1160CURRent:SAMPling:WDIStoffset?";
    const size_t n = keyword.size();
    std::vector<uint8_t> frame(COMMAND_FRAME_SIZE, 0);
    std::memcpy(frame.data(), keyword.data(), n);
    frame[n] = displayExcurs ? '1' : '0';
    frame[n + 1] = displayMin ? '1' : '0';
    wire::PutRawFloat(frame.data() + n + 2, excursValue);
    wire::PutRawFloat(frame.data() + n + 6, totalLossValue);

    const std::string echo = wire::EchoOf(keyword);
    wire::Reply reply;
    if (!wire::Frame(frame, COMMAND_TIMEOUT_MS, reply, wire::FixedLength(n + 10))) return 0;
    // The instrument repeats what it took: both flags and both values.
    if (reply.raw.size() < n + 10) return 0;
    if (std::memcmp(reply.raw.data(), echo.data(), n) != 0) return 0;
    if (reply.raw[n] != frame[n] || reply.raw[n + 1] != frame[n + 1]) return 0;
    if (wire::RawFloat(reply.raw, n + 2) != excursValue) return 0;
    if (wire::RawFloat(reply.raw, n + 6) != totalLossValue) return 0;
    return 1;
}

int COTDRCommand::ProductSampling(std::string signalDetect, std::string reflectFlag,
                                  std::string adjustFloat) {
    if (!wire::FieldsFit({{"SIGNALDETECT", signalDetect, 1, Alphabet::Code},
                          {"REFLECTFLAG", reflectFlag, 1, Alphabet::Code},
                          {"ADJUSTFLOAT", adjustFloat, 1, Alphabet::Code}}))
        return 0;
    const std::string keyword = "1170CURRent:SAMPling:SPROduct?";
    return WholeEchoCommand(keyword + signalDetect + reflectFlag + adjustFloat, keyword);
}
