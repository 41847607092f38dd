// Distance-error coefficients in both layouts, the calibrations that run for
// a while and report their progress, and the reflect setup (codes 3050 to
// 3093).
#include <algorithm>

#include "commandtable.h"

namespace otdrsim {
namespace {

// Answers the distance requests from two separate stores: one block read and written whole, and a
// table of 600-byte packets addressed by number. Writing one store leaves the other as it was. The
// two calibrations are started by one request and followed by another; their progress is counted
// in polls, not in time, so a run ends only when the client keeps asking. Some fields of the
// storage state make chosen replies deviate on purpose.
constexpr size_t PACKET_BYTES = 600;
constexpr size_t PACKET_NUMBER_WIDTH = 2;
// Packet numbers and counts are two hexadecimal digits.
constexpr int MAX_PACKETS = 0xff;

// The packet number or count at the start of text when it fits two
// hexadecimal digits; -1 otherwise.
int TwoDigitNumber(std::string_view text) {
    if (text.size() < PACKET_NUMBER_WIDTH) return -1;
    int n = HexNumber(text.substr(0, PACKET_NUMBER_WIDTH));
    // A negative result from HexNumber passes through here, so callers need only test for a value
    // below 0.
    return n <= MAX_PACKETS ? n : -1;
}

// Cuts packet p out of the table and fills it with zeros to 600 bytes. With a table of 1500 bytes,
// packet 2 starts at 1200 and gets 300 stored bytes and 300 zeros; packet 3 is all zeros. The test
// before substr matters because substr throws when its start lies past the end.
std::string Packet(const std::string& table, size_t p) {
    std::string bytes;
    if (p * PACKET_BYTES < table.size()) bytes = table.substr(p * PACKET_BYTES, PACKET_BYTES);
    bytes.resize(PACKET_BYTES, '\0');
    return bytes;
}

// One poll of a run: true while it is still running.
bool StillRunning(CalibrationRun& run) {
    if (!run.running) return false;
    // With polls at 3, three calls return true and the fourth ends the run; with 0 the first call
    // ends it.
    if (run.pollsLeft > 0) {
        --run.pollsLeft;
        return true;
    }
    run.running = false;
    return false;
}

// Starting again during a run begins it anew with the full number of polls. Nothing here clears
// started, so started without running means a run that has ended.
void Start(CalibrationRun& run) {
    run.started = true;
    run.running = true;
    run.pollsLeft = run.polls;
}

}  // namespace

void RegisterDistanceCommands(CommandTable& table) {
    table.Add("3050MODIfy:RPARameter:DISTance?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  return EchoOf(r.keyword) + s.storage.distanceBlock;
              });
    // The instrument takes as many bytes as its own table has and repeats them.
    table.Add("3051MODIfy:WPARameter:DISTance?", RequestForm::Frame, {},
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  StorageState& st = s.storage;
                  std::string& block = st.distanceBlock;
                  // A longer argument is cut to the table's present size, so a write cannot make
                  // the table grow.
                  block = r.argument.substr(0, std::min(block.size(), r.argument.size()));
                  std::string echoed = block;
                  // The changes below touch only this copy; the stored block keeps the bytes
                  // received, and a later 3050 read returns those.
                  if (st.distanceEchoLowerPulse) {
                      // Looks at bytes 2, 10, 18 and so on, the third of each group of eight.
                      for (size_t at = 2; at < echoed.size(); at += 8)
                          if (echoed[at] == 'A' || echoed[at] == 'B')
                              echoed[at] = static_cast<char>(echoed[at] - 'A' + 'a');
                  }
                  // A negative index switches this off. Flipping the lowest bit makes the byte
                  // differ whatever it was: 0x41 becomes 0x40.
                  if (st.distanceEchoChangedByte >= 0 &&
                      static_cast<size_t>(st.distanceEchoChangedByte) < echoed.size())
                      echoed[static_cast<size_t>(st.distanceEchoChangedByte)] ^= 0x01;
                  // The min keeps the new size from wrapping below zero; a cut longer than the
                  // echo leaves it empty.
                  echoed.resize(echoed.size() - std::min(echoed.size(), st.distanceEchoShortBy));
                  return EchoOf(r.keyword) + echoed;
              });
    table.Add("3090MODIfy:RPARameter:DISTance:PACKsum?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  return EchoOf(r.keyword) +
                         Hex(static_cast<unsigned>(s.storage.distancePackCount), 2);
              });
    table.Add("3091MODIfy:WPARameter:DISTance:PACKsum?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  // Exactly two characters are accepted. Any other argument gets no answer and
                  // leaves the count unchanged.
                  int count =
                      r.argument.size() == PACKET_NUMBER_WIDTH ? TwoDigitNumber(r.argument) : -1;
                  if (count < 0) return NO_ANSWER;
                  // Only the reported number changes; the packet table is neither cut nor extended
                  // to match.
                  s.storage.distancePackCount = count;
                  return EchoOf(r.keyword);
              });
    table.Add("3092MODIfy:RPARameter:DISTance?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  if (r.argument.size() != PACKET_NUMBER_WIDTH) return NO_ANSWER;
                  int p = TwoDigitNumber(r.argument);
                  if (p < 0) return NO_ANSWER;
                  // A whole packet, but its echo in the wrong case.
                  const std::string echo = p == s.storage.failDistancePacket
                                               ? std::string("3092MODIFY:RPARameter:DISTance.")
                                               : EchoOf(r.keyword);
                  return echo + r.argument +
                         Packet(s.storage.distancePackets, static_cast<size_t>(p));
              });
    table.Add("3093MODIfy:WPARameter:DISTance?", RequestForm::Frame, {},
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  const std::string packNo = Field(r.argument, 0, PACKET_NUMBER_WIDTH);
                  int p = TwoDigitNumber(packNo);
                  if (p < 0) return NO_ANSWER;
                  // This return comes before the table is touched, so the refused packet keeps its
                  // old content. The reply differs from a good echo in the case of MODIFY.
                  if (p == s.storage.failDistanceWritePacket)
                      return std::string("3093MODIFY:WPARameter:DISTance.") + packNo;
                  std::string& packets = s.storage.distancePackets;
                  size_t at = static_cast<size_t>(p) * PACKET_BYTES;
                  // The table grows on demand, since replace throws when its start is past the
                  // end. Writing packet 3 to an empty table extends it to 2400 bytes, with packets
                  // 0 to 2 all zeros.
                  if (packets.size() < at + PACKET_BYTES) packets.resize(at + PACKET_BYTES, '\0');
                  packets.replace(at, PACKET_BYTES,
                                  Field(r.argument, PACKET_NUMBER_WIDTH, PACKET_BYTES));
                  return EchoOf(r.keyword) + packNo;
              });

    table.Add("3060MODIfy:CALIbration:PORTalreflect?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  // The echo is sent at once; the result has to be fetched with 3061.
                  Start(s.storage.portReflect);
                  return EchoOf(r.keyword);
              });
    table.Add("3061MODIfy:CALIbration:PORTalreflect:RDATa?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  StorageState& st = s.storage;
                  // Nothing to report before a start, and while running.
                  if (!st.portReflect.started || StillRunning(st.portReflect))
                      return EchoOf(r.keyword) + "N00000000";
                  // E carries both values just as Y does, and the eight digits match the eight
                  // zeros of the N reply. Further polls repeat this result until a new start.
                  return EchoOf(r.keyword) + (st.portReflectFails ? "E" : "Y") +
                         Hex(static_cast<unsigned>(st.reflectDA), 4) +
                         Hex(static_cast<unsigned>(st.reflectAD), 4);
              });
    table.Add("3070MODIfy:RPARameter:REFLectsetup?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  return EchoOf(r.keyword) + s.storage.reflectSetup;
              });
    table.Add("3071MODIfy:WPARameter:REFLectsetup?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  s.storage.reflectSetup = r.argument;
                  return EchoOf(r.keyword);
              });
    table.Add("3080MODIfy:CALIbration:TESTparam?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  Start(s.storage.testParam);
                  // Both resets are needed for a second run: a stop left set from before would
                  // keep it from ever reaching 100.
                  s.storage.testPercent = 0;
                  s.storage.testStopped = false;
                  return EchoOf(r.keyword);
              });
    // "Y" to go on, "N" to stop; the answer is the state and the percentage.
    table.Add("3081MODIfy:RPARameter:TESTparam?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  StorageState& st = s.storage;
                  // A stop freezes the percentage where it is. Any argument other than N counts as
                  // a poll.
                  if (r.argument == "N") {
                      st.testParam.running = false;
                      st.testStopped = true;
                  } else if (StillRunning(st.testParam)) {
                      // With polls at 4 the step is 20, so the replies show 20, 40, 60, 80 and
                      // then 100. Above 99 polls the step is 0, and the percentage stays at 0
                      // until the end. The cap of 99 keeps 100 for a finished run, since 100 is
                      // what turns the answer to Y.
                      int step = 100 / std::max(1, st.testParam.polls + 1);
                      st.testPercent = std::min(99, st.testPercent + step);
                  } else if (st.testParam.started && !st.testStopped) {
                      st.testPercent = 100;
                  }
                  const bool done = st.testPercent == 100;
                  // The percentage goes out in hexadecimal: 20 is sent as 14 and 100 as 64.
                  return EchoOf(r.keyword) + (done ? "Y" : "N") +
                         Hex(static_cast<unsigned>(st.testPercent), 2);
              });
}

}  // namespace otdrsim
