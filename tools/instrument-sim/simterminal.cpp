// The terminal's preset commands and the upgrade handshake.
#include "simterminal.h"

#include <algorithm>
#include <cstdio>

#include "commandtable.h"

namespace otdrsim {
namespace {

constexpr size_t kCurvePacketSamples = 256;
// The limit is 65280 samples, or FF00 in hexadecimal, so the measured trace's sample count still
// fits the four digits that 1250 gives it.
constexpr size_t kMaxCurveSamples = 255 * kCurvePacketSamples;

// The width is a minimum: shorter values are padded with zeros, longer ones are not cut.
// UpperHex(26, 3) gives "01A", while 4096 at width 3 gives four digits and would shift the fields
// after it.
std::string UpperHex(unsigned value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", width, value);
    return text;
}

// The samples the curve commands send: the terminal's own, or the measured
// trace's.
size_t CurveSize(const InstrumentState& s) {
    if (!s.terminal.curve.empty()) return s.terminal.curve.size();
    return std::min(s.samples.size(), kMaxCurveSamples);
}
// The index must be below CurveSize, as nothing is checked here. Both functions choose the source
// by the same test, so size and samples belong to the same trace. Dividing by 1000 brings measured
// samples to the dB scale of the terminal's own curve.
float CurveSample(const InstrumentState& s, size_t i) {
    if (!s.terminal.curve.empty()) return s.terminal.curve[i];
    return static_cast<float>(s.samples[i] / 1000.0);
}

// Rounds up, so a partly filled last packet counts: 256 samples make one packet, 257 make two, and
// none make zero.
size_t CurvePackets(size_t samples) {
    return (samples + kCurvePacketSamples - 1) / kCurvePacketSamples;
}

// A reply of the keyword's echo and a payload of the state.
Handler Payload(std::string TerminalState::*member) {
    // The handler captures which member to read, not its text, so a payload changed after
    // registration shows up in the next reply.
    return [member](const Request& r, InstrumentState& s) -> std::optional<std::string> {
        return EchoOf(r.keyword) + s.terminal.*member;
    };
}

}  // namespace

std::string TerminalEventBytes(int number, int type, float distance, float spliceLoss,
                               float reflectance, float slope, float section, float totalLoss) {
    std::string bytes;
    // Number and type take one byte each, keeping only the low eight bits. With six floats of four
    // bytes that gives 2 + 24 = 26. The order of the list below is the record's layout.
    bytes += static_cast<char>(number);
    bytes += static_cast<char>(type);
    for (float v : {distance, spliceLoss, reflectance, slope, section, totalLoss})
        bytes += FloatBytes(v);
    return bytes;
}

void RegisterTerminalCommands(CommandTable& table) {
    // These commands are acknowledged only; the state stays as it was.
    auto bare = [](const Request& r, InstrumentState&) -> std::optional<std::string> {
        return EchoOf(r.keyword);
    };
    table.Add("1200Start?", bare);
    table.Add("1240STARtmanual?", bare);
    table.Add("0280SHUTdown?", bare);
    table.Add("1210RDATas?", Payload(&TerminalState::dataState));
    table.Add("1220RRESult?", Payload(&TerminalState::result));
    table.Add("1230ASKStart?", Payload(&TerminalState::askStart));
    table.Add("0270RSNVersion?", Payload(&TerminalState::serialVersions));
    table.Add("UPGRADE:HANDShake?",
              [](const Request&, InstrumentState& s) -> std::optional<std::string> {
                  // Sent without an added echo, since the default text already contains it and a
                  // test can replace the whole answer.
                  return s.terminal.upgradeReply;
              });

    table.Add("1270REVEntpackagesum?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  const TerminalState& t = s.terminal;
                  // Three digits for the records and one for the packets, so the fields hold up to
                  // 4095 records and 15 packets.
                  return EchoOf(r.keyword) +
                         UpperHex(static_cast<unsigned>(t.eventRecords.size()), 3) +
                         UpperHex(static_cast<unsigned>(t.eventsPerPacket.size()), 1);
              });
    table.Add("1280REVEntdatas?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  const TerminalState& t = s.terminal;
                  // Packet numbers are one hexadecimal digit and start at 1. Zero has to be
                  // refused here because packet - 1 is used as an index below.
                  const int packet = r.argument.size() == 1 ? HexNumber(r.argument) : -1;
                  if (packet < 1 || static_cast<size_t>(packet) > t.eventsPerPacket.size())
                      return NO_ANSWER;
                  // The packet's first record is found by adding up the packets before it. With
                  // eventsPerPacket {3, 2}, packet 2 starts at record 3 and sends records 3 and 4.
                  // Negative counts are taken as 0.
                  size_t first = 0;
                  for (int p = 1; p < packet; ++p)
                      first += static_cast<size_t>(std::max(0, t.eventsPerPacket[p - 1]));
                  const int count = std::max(0, t.eventsPerPacket[packet - 1]);
                  std::string reply = EchoOf(r.keyword) + r.argument + UpperHex(count, 2);
                  // The announced count stays as configured even when there are fewer records; the
                  // absent ones add no bytes.
                  for (size_t i = first; i < first + static_cast<size_t>(count); ++i)
                      if (i < t.eventRecords.size()) reply += t.eventRecords[i];
                  return reply;
              });

    table.Add("1250RCURvepackagesum?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  const TerminalState& t = s.terminal;
                  const size_t samples = CurveSize(s);
                  // A set curvePoints changes only the announced points and the distance derived
                  // from them; the packet count still follows the real samples.
                  const int points = t.curvePoints ? t.curvePoints : static_cast<int>(samples);
                  int distance = t.distance;
                  if (distance == 0 && s.samplingRate10 > 0) {
                      // Metres per sample at the group index 1.4666.
                      const double metres = 1498.96229229 / (1.4666 * s.samplingRate10);
                      // One unit of 0.00001 km is a centimetre, hence the factor 100. With
                      // samplingRate10 = 1000 a sample spans about 1.02207 m, so 1000 points give
                      // 102206, sent as "0018F3E".
                      distance = static_cast<int>(points * metres * 100.0);
                  }
                  return EchoOf(r.keyword) +
                         UpperHex(static_cast<unsigned>(CurvePackets(samples)), 4) +
                         UpperHex(static_cast<unsigned>(points), 4) +
                         UpperHex(static_cast<unsigned>(distance), 7);
              });
    table.Add("1260RCURvedatas?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  const size_t samples = CurveSize(s);
                  const int packet = r.argument.size() == 4 ? HexNumber(r.argument) : -1;
                  // With no samples CurvePackets is 0, so every number is refused. Refusing 0 also
                  // keeps packet - 1 from wrapping around in the cast below.
                  if (packet < 1 || static_cast<size_t>(packet) > CurvePackets(samples))
                      return NO_ANSWER;
                  std::string reply = EchoOf(r.keyword) + r.argument;
                  reply.reserve(reply.size() + 4 * kCurvePacketSamples);
                  const size_t base = static_cast<size_t>(packet - 1) * kCurvePacketSamples;
                  // Every packet carries 256 floats, the last one filled up with 0.0. With 300
                  // samples, packet 2 sends samples 256 to 299 and then 212 zeros.
                  for (size_t k = 0; k < kCurvePacketSamples; ++k)
                      reply += FloatBytes(base + k < samples ? CurveSample(s, base + k) : 0.0f);
                  return reply;
              });
}

}  // namespace otdrsim
