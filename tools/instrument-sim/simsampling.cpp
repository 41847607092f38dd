// Measurement parameters, measurement control, the trace and its events,
// distance and loss offsets, production checks (codes 1030 to 1170).
#include <algorithm>
#include <array>
#include <cstring>

#include "commandtable.h"

namespace otdrsim {
namespace {

using P = SamplingParameters;

// One step of a wire layout. The pointer to member lets a single table drive both Cut and Join, so
// reading and writing keep the same order and widths.
struct LayoutField {
    std::string P::*member;
    size_t width;
};

// Fields in wire order; the plain form has one-character pulse and range
// codes, the SK7710 form two.
constexpr std::array<LayoutField, 13> PLAIN_LAYOUT{{{&P::mode, 1},
                                                    {&P::wavelength, 1},
                                                    {&P::pulseWidth, 1},
                                                    {&P::distanceRange, 1},
                                                    {&P::smoothing, 1},
                                                    {&P::acqTime, 4},
                                                    {&P::refractiveIndex, 5},
                                                    {&P::smoothingTimes, 1},
                                                    {&P::samplingFields, 4},
                                                    {&P::dataTypeSelect, 1},
                                                    {&P::zeroExchMode, 1},
                                                    {&P::noiseOffset, 4},
                                                    {&P::resolution, 1}}};
// The two-character pulse and range codes move every later field: acqTime starts at offset 7 here
// and at 5 in the plain form.
constexpr std::array<LayoutField, 13> SK7710_LAYOUT{{{&P::mode, 1},
                                                     {&P::wavelength, 1},
                                                     {&P::pulseWidth, 2},
                                                     {&P::distanceRange, 2},
                                                     {&P::smoothing, 1},
                                                     {&P::acqTime, 4},
                                                     {&P::refractiveIndex, 5},
                                                     {&P::smoothingTimes, 1},
                                                     {&P::samplingFields, 4},
                                                     {&P::dataTypeSelect, 1},
                                                     {&P::zeroExchMode, 1},
                                                     {&P::noiseOffset, 4},
                                                     {&P::resolution, 1}}};
// Sum of the widths in SK7710_LAYOUT: 1+1+2+2+1+4+5+1+4+1+1+4+1. A changed width has to be carried
// over here, because the scatter coefficient is read at this offset. The plain layout adds up to
// 26.
constexpr size_t SK7710_TEXT = 28;
// The 1030 frame: the SK7710 fields, then the scatter coefficient.
constexpr FrameLayout SAMPLING_FRAME{SK7710_TEXT, 4};

// A field the request leaves out (the plain form's resolution) keeps the
// instrument's own value.
void Cut(std::string_view text, const std::array<LayoutField, 13>& layout, P& p) {
    size_t pos = 0;
    for (const LayoutField& f : layout) {
        std::string value = Field(text, pos, f.width);
        // An empty value leaves the member alone, but the position still advances below, so the
        // fields that follow stay at their fixed offsets.
        if (!value.empty()) p.*f.member = value;
        pos += f.width;
    }
}

// Writes each value at its own length, without padding or cutting. The text lines up with the
// layout as long as every member already has the width its layout names.
std::string Join(const P& p, const std::array<LayoutField, 13>& layout) {
    std::string text;
    for (const LayoutField& f : layout) text += p.*f.member;
    return text;
}

// Appends one event as 25 bytes: the type (1), the point (2), five floats of 4 bytes and the end
// point (2). Records follow each other without separators, so a change of size moves all later
// records in the packet.
void PutEvent(std::string& out, const EventRecord& e) {
    // Low byte first: 0x1234 goes out as 34 12. The trace samples of 1090 use the opposite order.
    auto u16 = [&out](uint16_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>(v >> 8);
    };
    out += static_cast<char>(e.type);
    u16(e.point);
    out += FloatBytes(e.spliceLoss);
    out += FloatBytes(e.reflectance);
    out += FloatBytes(e.slope);
    out += FloatBytes(e.section);
    out += FloatBytes(e.totalLoss);
    u16(e.endPoint);
}

// Rounds up, so a partly filled last packet counts: 2500 samples at 1000 per packet give 3, and no
// samples give 0. Both the announced count (1080) and the range check of 1090 come from here and
// therefore agree.
int PacketCount(const InstrumentState& s) {
    // Keeps a packet size of 0 from dividing by zero; 1090 applies the same lower limit.
    int per = std::max(1, s.packetSamples);
    return (static_cast<int>(s.samples.size()) + per - 1) / per;
}

}  // namespace

void RegisterSamplingCommands(CommandTable& table) {
    table.Add("1030CURRent:SAMPling:SPARameter?", RequestForm::Either, SAMPLING_FRAME,
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  // The form of the request picks the layout here, not the model; 1040 goes by the
                  // model when it answers.
                  if (r.frame) {
                      Cut(r.argument.substr(0, SK7710_TEXT), SK7710_LAYOUT, s.sampling);
                      // The coefficient is four raw bytes right behind the text. The plain form
                      // carries none, so the stored coefficient stays as it was.
                      s.sampling.scatterCoeff = FloatAt(r.argument, SK7710_TEXT);
                  } else {
                      Cut(r.argument, PLAIN_LAYOUT, s.sampling);
                  }
                  return EchoOf(r.keyword);
              });
    table.Add("1040CURRent:SAMPling:RPARameter?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  // The answer mirrors the 1030 frame: 28 characters of text, then the coefficient
                  // as raw bytes, which may include zero bytes.
                  if (s.SpeaksSK7710Form())
                      return EchoOf(r.keyword) + Join(s.sampling, SK7710_LAYOUT) +
                             FloatBytes(s.sampling.scatterCoeff);
                  return EchoOf(r.keyword) + Join(s.sampling, PLAIN_LAYOUT);
              });

    table.Add("1050CURRent:SAMPling:SSTArt?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  // Starts a measurement that advances by polls, not by time. Both counters are
                  // loaded afresh, so a second start during a run begins the waiting again.
                  // readPollsLeft is used up by 1120, eventBusyLeft by 1140 and 1100.
                  s.measuring = true;
                  s.startMode = r.argument;
                  s.readPollsLeft = s.measurePolls;
                  s.eventBusyLeft = s.eventWaitPolls;
                  return EchoOf(r.keyword);
              });
    table.Add("1060CURRent:SAMPling:SSTOp?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  // Ends the run at once, so the next 1120 answers "Y01". The event counter is
                  // left alone: 1140 and 1100 go on answering busy until their own polls are used
                  // up.
                  s.measuring = false;
                  s.readPollsLeft = 0;
                  return EchoOf(r.keyword);
              });
    table.Add("1110CURRent:SAMPling:SOK?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  // Reads the flag without counting a poll. However often this is asked, the
                  // answer stays "T" until 1120 finishes the run or 1060 stops it.
                  return EchoOf(r.keyword) + (s.measuring ? "T" : "Y") + s.answerStatus;
              });
    table.Add("1130CURRent:SAMPling:CPREsampling:OK?",
              [](const Request& r, InstrumentState&) -> std::optional<std::string> {
                  // Pre-sampling is done. Answered in the form the program
                  // speaks, where the whole payload is the answer, so "Y" for
                  // every model; status digits after it would read as no
                  // answer at all.
                  return EchoOf(r.keyword) + "Y";
              });
    table.Add("1070CURRent:SAMPling:SCOMplete?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  // Same flag as 1110, in words, and likewise without moving the measurement on.
                  return EchoOf(r.keyword) + (s.measuring ? "No" : "Yes");
              });
    table.Add("1120CURRent:SAMPling:RDATas:OK?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  // With measurePolls at 3, the first three polls answer "N00" and the fourth
                  // "Y01". Without a running measurement the answer is "Y01" straight away.
                  if (s.measuring && s.readPollsLeft > 0) {
                      --s.readPollsLeft;
                      return EchoOf(r.keyword) + "N00";
                  }
                  // Completion happens here, on the poll after the counter has reached 0; 1110 and
                  // 1070 report the end from then on.
                  s.measuring = false;
                  return EchoOf(r.keyword) + "Y01";
              });
    table.Add("1140CURRent:SAMPling:REVEnts:OK?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  // Shares its counter with 1100: with eventWaitPolls at 2, one busy answer here
                  // and one "WAIT" there use it up together. The count does not depend on whether
                  // the measurement has finished.
                  if (s.eventBusyLeft > 0) {
                      --s.eventBusyLeft;
                      return EchoOf(r.keyword) + "N" + s.answerStatus;
                  }
                  return EchoOf(r.keyword) + "Y" + s.answerStatus;
              });

    table.Add("1080CURRent:SAMPling:DATAs:PACKsum?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  // Four numbers of four hexadecimal digits, then a raw float. The third is the
                  // true sample count, which tells the reader where the zero filling of the last
                  // packet begins.
                  return EchoOf(r.keyword) + Hex(static_cast<unsigned>(PacketCount(s)), 4) +
                         Hex(static_cast<unsigned>(s.samplingRate10), 4) +
                         Hex(static_cast<unsigned>(s.samples.size()), 4) +
                         Hex(static_cast<unsigned>(s.resolution), 4) + FloatBytes(s.slopeParameter);
              });
    table.Add("1090CURRent:SAMPling:DATAs?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  int packet = HexNumber(r.argument);
                  // A negative number gets silence instead of an empty packet, and it must not
                  // reach the conversion to size_t below, where it would become a huge offset.
                  if (packet < 0) return NO_ANSWER;
                  // A packet beyond the trace is empty.
                  std::string reply = EchoOf(r.keyword) + r.argument;
                  if (packet >= PacketCount(s)) return reply + "0000";
                  size_t per = static_cast<size_t>(std::max(1, s.packetSamples));
                  size_t first = static_cast<size_t>(packet) * per;
                  // The length counts bytes, not samples: 256 samples of 4 bytes give 1024, sent
                  // as "0400". Four digits hold at most 65535, so a packet can announce up to
                  // 16383 samples.
                  reply += Hex(static_cast<unsigned>(per * 4), 4);
                  // Each packet inside the trace has full length; samples past the end are sent as
                  // 0. With 2500 samples at 1000 per packet, packet 2 carries 500 samples and 500
                  // zeros.
                  for (size_t k = 0; k < per; ++k) {
                      uint32_t v = first + k < s.samples.size()
                                       ? static_cast<uint32_t>(s.samples[first + k])
                                       : 0u;
                      // High byte first: 0x00012345 goes out as 00 01 23 45.
                      reply += static_cast<char>(v >> 24);
                      reply += static_cast<char>(v >> 16);
                      reply += static_cast<char>(v >> 8);
                      reply += static_cast<char>(v);
                  }
                  return reply;
              });
    table.Add("1100CURRent:SAMPling:EVENts:PACKsum?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  // While events are still being worked out, "WAIT" stands in place of the counts,
                  // and each such answer uses up one poll.
                  if (s.eventBusyLeft > 0) {
                      --s.eventBusyLeft;
                      return EchoOf(r.keyword) + "WAIT";
                  }
                  unsigned count = static_cast<unsigned>(s.events.size());
                  // Rounds up: one event more than EVENTS_PER_PACKET needs 2 packets, and an empty
                  // list needs 0.
                  unsigned packets = static_cast<unsigned>(
                      (s.events.size() + EVENTS_PER_PACKET - 1) / EVENTS_PER_PACKET);
                  std::string reply = EchoOf(r.keyword) + Hex(count, 3) + Hex(packets, 1);
                  // The start backscatter is added for this form alone, so the length of the
                  // payload differs between models: 4 digits, or 8 with it.
                  if (s.SpeaksSK7710Form())
                      reply += Hex(static_cast<unsigned>(s.startBackscatter), 4);
                  return reply;
              });
    table.Add(
        "1101CURRent:SAMPling:EVENts?",
        [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
            int packet = HexNumber(r.argument);
            if (packet < 0) return NO_ANSWER;
            size_t first = static_cast<size_t>(packet) * EVENTS_PER_PACKET;
            // The comparison comes first because the sizes are unsigned: past the end of the list,
            // size minus first would wrap to a huge count. Such a packet has the count 0 and is
            // still answered.
            size_t count =
                first < s.events.size() ? std::min(EVENTS_PER_PACKET, s.events.size() - first) : 0;
            std::string records;
            for (size_t i = 0; i < count; ++i) PutEvent(records, s.events[first + i]);
            // Zero bytes fill the packet to its fixed size, also when it holds no event. The count
            // sent before the records tells which of them are real.
            records.resize(EVENT_PACKET_BYTES, '\0');
            return EchoOf(r.keyword) + r.argument + Hex(static_cast<unsigned>(count), 2) + records;
        });

    table.Add("1150CURRent:SAMPling:RDIStoffset?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  // Two flag characters followed by two floats, the order in which 1160 takes
                  // them, so its handler and this one have to change together.
                  return EchoOf(r.keyword) + s.displayExcurs + s.displayMin +
                         FloatBytes(s.excursValue) + FloatBytes(s.totalLossValue);
              });
    table.Add("1160CURRent:SAMPling:WDIStoffset?", RequestForm::Frame, {},
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  const std::string& a = r.argument;
                  // A flag missing from the frame reads as '0'.
                  s.displayExcurs = a.size() > 0 ? a[0] : '0';
                  s.displayMin = a.size() > 1 ? a[1] : '0';
                  // The floats sit directly behind the two flags: bytes 2 to 5 and 6 to 9.
                  s.excursValue = FloatAt(a, 2);
                  s.totalLossValue = FloatAt(a, 6);
                  // The data echo: what the instrument took, repeated.
                  return EchoOf(r.keyword) + s.displayExcurs + s.displayMin +
                         FloatBytes(s.excursValue) + FloatBytes(s.totalLossValue);
              });
    table.Add("1170CURRent:SAMPling:SPROduct?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  // Kept as received, without splitting or checking it.
                  s.productionFlags = r.argument;
                  return EchoOf(r.keyword);
              });
}

}  // namespace otdrsim
