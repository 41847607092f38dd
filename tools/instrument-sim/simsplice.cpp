// Splice parameter sets (codes 3110 and 3120).
#include "commandtable.h"

namespace otdrsim {
namespace {

// Must equal the length DefaultSpliceSet builds: 5 key characters, 48 option digits, 8 x 3 and 5 x
// 5 hexadecimal digits.
constexpr size_t SPLICE_SET = 102;
constexpr size_t SPLICE_KEY = 5;

}  // namespace

void RegisterSpliceCommands(CommandTable& table) {
    table.Add("3110MODIfy:WPARameter?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  // A set of another length leaves the stored one untouched, though the echo is
                  // sent either way.
                  if (r.argument.size() == SPLICE_SET)
                      s.storage.spliceSets[r.argument.substr(0, SPLICE_KEY)] = r.argument;
                  return EchoOf(r.keyword);
              });
    table.Add("3120MODIfy:RPARameter?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  const std::string key = Field(r.argument, 0, SPLICE_KEY);
                  // Looks the set up without creating an entry, so unknown keys keep getting the
                  // default.
                  auto it = s.storage.spliceSets.find(key);
                  return EchoOf(r.keyword) +
                         (it != s.storage.spliceSets.end() ? it->second : DefaultSpliceSet(key));
              });
}

}  // namespace otdrsim
