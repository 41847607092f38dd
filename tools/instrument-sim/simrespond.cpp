// Frequency-response rows (codes 3010 and 3020).
#include "commandtable.h"

namespace otdrsim {
namespace {

// Must equal what DefaultRespondRow builds: 3 key characters, 32 switches, 6 x 3 and 3 x 5
// hexadecimal digits and one closing digit, 69 in all.
constexpr size_t RESPOND_ROW = 69;
constexpr size_t RESPOND_KEY = 3;

}  // namespace

void RegisterRespondCommands(CommandTable& table) {
    table.Add("3010MODIfy:WPARameter?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  // A row of another length is not stored, but the echo goes out all the same.
                  if (r.argument.size() == RESPOND_ROW)
                      s.storage.respondRows[r.argument.substr(0, RESPOND_KEY)] = r.argument;
                  return EchoOf(r.keyword);
              });
    table.Add("3020MODIfy:RPARameter?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  const std::string key = Field(r.argument, 0, RESPOND_KEY);
                  // find, unlike operator[], leaves no empty row behind for an unknown key, which
                  // would hide the default.
                  auto it = s.storage.respondRows.find(key);
                  return EchoOf(r.keyword) +
                         (it != s.storage.respondRows.end() ? it->second : DefaultRespondRow(key));
              });
}

}  // namespace otdrsim
