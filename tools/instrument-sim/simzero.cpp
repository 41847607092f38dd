// The zero-drift table in both forms and the temperature-drift values (codes
// 3030 to 3041).
#include <algorithm>

#include "commandtable.h"

namespace otdrsim {
namespace {

constexpr size_t ZERO_ENTRY = 14;
// Also the step between packets: packet p begins at entry p * 64.
constexpr size_t ZERO_PACKET = 64;
// The largest table the instrument holds: four packets of 64 entries.
constexpr int ZERO_MAX_PACKETS = 4;
constexpr size_t PACKET_NUMBER_WIDTH = 2;

// The result always spans 64 entries. Those beyond the end of the table read as 14 zeros, so a
// packet never written can still be read, and reading does not enlarge the table.
std::string ZeroEntries(const InstrumentState& s, size_t first) {
    std::string text;
    for (size_t i = first; i < first + ZERO_PACKET; ++i)
        text += i < s.storage.zeroEntries.size() ? s.storage.zeroEntries[i]
                                                 : std::string(ZERO_ENTRY, '0');
    return text;
}

// Stores only complete 14-character entries and stops after 64, ignoring the rest of block. A
// short block overwrites just the entries it covers; later ones keep their values. Each entry is
// copied, so block need not outlive the call.
void StoreZeroEntries(InstrumentState& s, size_t first, std::string_view block) {
    auto& entries = s.storage.zeroEntries;
    for (size_t i = 0; i < ZERO_PACKET && (i + 1) * ZERO_ENTRY <= block.size(); ++i) {
        // Writing past the end first fills the gap with zero entries: packet 3 sent to an empty
        // table starts at 192, so entries 0 to 191 become zeros.
        if (entries.size() <= first + i)
            entries.resize(first + i + 1, std::string(ZERO_ENTRY, '0'));
        entries[first + i] = std::string(block.substr(i * ZERO_ENTRY, ZERO_ENTRY));
    }
}

// The packet number at the start of text when it names a packet of the
// instrument's table; -1 otherwise.
int PacketNumber(std::string_view text) {
    // Taking the smaller length lets a text shorter than two characters through to HexNumber.
    // Valid results are 0 to 3, so "03" gives 3 and "04" gives -1.
    int p = HexNumber(text.substr(0, std::min(text.size(), PACKET_NUMBER_WIDTH)));
    return p >= 0 && p < ZERO_MAX_PACKETS ? p : -1;
}

}  // namespace

void RegisterZeroCommands(CommandTable& table) {
    table.Add("3030MODIfy:RPARameter:ZERO:PACKsum?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  return EchoOf(r.keyword) + Hex(static_cast<unsigned>(s.storage.zeroPackets), 2);
              });
    // The count is two hexadecimal digits.
    table.Add("3031MODIfy:WPARameter:ZERO:PACKsum?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  int count = HexNumber(r.argument);
                  // FF is the largest count that 3030 can send back in two digits. A refused count
                  // leaves the stored one unchanged.
                  if (count < 0 || count > 0xff) return NO_ANSWER;
                  s.storage.zeroPackets = count;
                  return EchoOf(r.keyword);
              });
    table.Add("3032MODIfy:RPARameter:ZERO?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  // PacketNumber reads only the first two characters, so the exact length is
                  // checked here to refuse anything after them.
                  if (r.argument.size() != PACKET_NUMBER_WIDTH) return NO_ANSWER;
                  int p = PacketNumber(r.argument);
                  if (p < 0) return NO_ANSWER;
                  // A whole packet, but its echo in the wrong case.
                  const std::string echo = p == s.storage.failZeroPacket
                                               ? std::string("3032MODIFY:RPARameter:ZERO.")
                                               : EchoOf(r.keyword);
                  return echo + r.argument + ZeroEntries(s, static_cast<size_t>(p) * ZERO_PACKET);
              });
    table.Add("3033MODIfy:WPARameter:ZERO?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  // This check also guarantees that the substr below starts within the argument.
                  if (r.argument.size() < PACKET_NUMBER_WIDTH) return NO_ANSWER;
                  int p = PacketNumber(r.argument);
                  if (p < 0) return NO_ANSWER;
                  // The simulated failure returns before the store, so the table keeps its old
                  // entries, whereas a failing 3032 still sends the packet's data.
                  if (p == s.storage.failZeroWritePacket)
                      return std::string("3033MODIFY:WPARameter:ZERO.");
                  // Since p is at most 3, the last entry written here is 3 * 64 + 63 = 255, which
                  // keeps the table within its four packets.
                  StoreZeroEntries(s, static_cast<size_t>(p) * ZERO_PACKET,
                                   std::string_view(r.argument).substr(PACKET_NUMBER_WIDTH));
                  return EchoOf(r.keyword);
              });
    table.Add("3030MODIfy:RPARameter:ZERO?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  return EchoOf(r.keyword) + ZeroEntries(s, 0);
              });
    table.Add("3031MODIfy:WPARameter:ZERO?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  // Without a packet number the whole argument is entry data, written from entry
                  // 0.
                  StoreZeroEntries(s, 0, r.argument);
                  return EchoOf(r.keyword);
              });

    table.Add("3040MODIfy:RPARameter:TEMPerature?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  return EchoOf(r.keyword) + s.storage.temperature;
              });
    table.Add("3041MODIfy:WPARameter:TEMPerature?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  // Kept as received, with no check of length or digits, and 3040 returns the same
                  // text after its echo.
                  s.storage.temperature = r.argument;
                  return EchoOf(r.keyword);
              });
}

}  // namespace otdrsim
