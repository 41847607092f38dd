// Calibration tables: frequency-response rows, splice sets, the zero-drift
// table in both forms and the temperature-drift values (codes 3010 to 3120).
#include <algorithm>

#include "commandtable.h"

namespace otdrsim {
namespace {

// A frequency-response row is accepted only at exactly 69 characters, the first three of which are
// its key.
constexpr size_t RESPOND_ROW = 69;
// A splice set is 102 characters long, and its key is the first five.
constexpr size_t SPLICE_SET = 102;
constexpr size_t ZERO_ENTRY = 14;
// Entries in one packet, so a full packet is 64 * 14 = 896 characters of text.
constexpr size_t ZERO_PACKET = 64;

// Joins the 64 entries from index first on into one text. Positions past the end of the table read
// as 14 zeros, so the reply keeps its full length: with 70 entries stored, first = 64 gives six
// stored entries and 58 filled ones.
std::string ZeroEntries(const InstrumentState& s, size_t first) {
    std::string text;
    for (size_t i = first; i < first + ZERO_PACKET; ++i)
        text += i < s.storage.zeroEntries.size() ? s.storage.zeroEntries[i]
                                                 : std::string(ZERO_ENTRY, '0');
    return text;
}

// Cuts block into 14-character entries and writes them from index first on, 64 at most. A trailing
// piece shorter than an entry is dropped, so 30 characters store two entries and lose the last two
// characters. An empty block changes nothing.
void StoreZeroEntries(InstrumentState& s, size_t first, std::string_view block) {
    auto& entries = s.storage.zeroEntries;
    for (size_t i = 0; i < ZERO_PACKET && (i + 1) * ZERO_ENTRY <= block.size(); ++i) {
        // The table grows on demand and gaps are filled with zero entries, so packets can arrive
        // in any order: a first write at index 128 also creates entries 0 to 127.
        if (entries.size() <= first + i)
            entries.resize(first + i + 1, std::string(ZERO_ENTRY, '0'));
        entries[first + i] = std::string(block.substr(i * ZERO_ENTRY, ZERO_ENTRY));
    }
}

}  // namespace

void RegisterTableCommands(CommandTable& table) {
    table.Add("3010MODIfy:WPARameter?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  // A row of another length is not stored, yet the echo goes out all the same. The
                  // stored text includes its key, so 3020 returns the row exactly as written.
                  if (r.argument.size() == RESPOND_ROW)
                      s.storage.respondRows[r.argument.substr(0, 3)] = r.argument;
                  return EchoOf(r.keyword);
              });
    table.Add("3020MODIfy:RPARameter?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  const std::string key = Field(r.argument, 0, 3);
                  // Looking up with find leaves the map unchanged, so reading an unknown key
                  // returns the default row without storing it.
                  auto it = s.storage.respondRows.find(key);
                  return EchoOf(r.keyword) +
                         (it != s.storage.respondRows.end() ? it->second : DefaultRespondRow(key));
              });
    table.Add("3110MODIfy:WPARameter?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  // As with 3010, a wrong length skips the store but not the echo.
                  if (r.argument.size() == SPLICE_SET)
                      s.storage.spliceSets[r.argument.substr(0, 5)] = r.argument;
                  return EchoOf(r.keyword);
              });
    table.Add("3120MODIfy:RPARameter?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  const std::string key = Field(r.argument, 0, 5);
                  auto it = s.storage.spliceSets.find(key);
                  return EchoOf(r.keyword) +
                         (it != s.storage.spliceSets.end() ? it->second : DefaultSpliceSet(key));
              });

    table.Add("3030MODIfy:RPARameter:ZERO:PACKsum?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  return EchoOf(r.keyword) + Hex(static_cast<unsigned>(s.storage.zeroPackets), 2);
              });
    table.Add("3031MODIfy:WPARameter:ZERO:PACKsum?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  int count = HexNumber(r.argument);
                  // A negative result from HexNumber leaves the old count in place. The count is
                  // kept apart from the entries, so storing entries does not change it.
                  if (count >= 0) s.storage.zeroPackets = count;
                  return EchoOf(r.keyword);
              });
    table.Add("3032MODIfy:RPARameter:ZERO?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  // A negative number is raised to 0 before the cast to size_t, which would
                  // otherwise turn it into a huge index.
                  int p = std::max(0, HexNumber(r.argument));
                  // A whole packet, but its echo in the wrong case.
                  const std::string echo = p == s.storage.failZeroPacket
                                               ? std::string("3032MODIFY:RPARameter:ZERO.")
                                               : EchoOf(r.keyword);
                  return echo + r.argument + ZeroEntries(s, static_cast<size_t>(p) * ZERO_PACKET);
              });
    table.Add("3033MODIfy:WPARameter:ZERO?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  int p = HexNumber(Field(r.argument, 0, 2));
                  // The two digits choose the packet and the rest is its entries: packet 1 starts
                  // at entry 64. A negative number stores nothing but is still echoed.
                  if (p >= 0)
                      StoreZeroEntries(s, static_cast<size_t>(p) * ZERO_PACKET,
                                       std::string_view(r.argument).substr(2));
                  return EchoOf(r.keyword);
              });
    table.Add("3030MODIfy:RPARameter:ZERO?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  return EchoOf(r.keyword) + ZeroEntries(s, 0);
              });
    table.Add("3031MODIfy:WPARameter:ZERO?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  // This form carries no packet number, so it reaches only the first 64 entries.
                  StoreZeroEntries(s, 0, r.argument);
                  return EchoOf(r.keyword);
              });

    table.Add("3040MODIfy:RPARameter:TEMPerature?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  return EchoOf(r.keyword) + s.storage.temperature;
              });
    table.Add("3041MODIfy:WPARameter:TEMPerature?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  s.storage.temperature = r.argument;
                  return EchoOf(r.keyword);
              });
}

}  // namespace otdrsim
