// The table of 64 display colours (codes 4010 and 4011).
#include <algorithm>

#include "commandtable.h"

namespace otdrsim {
// Registers the read and the write of one shared colour list, kept as texts of six characters
// each; the read joins them behind a four-digit hexadecimal length, and the write takes the same
// layout apart.
void RegisterColorCommands(CommandTable& table) {
    table.Add("4010COLor:RINTerface?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  std::string joined;
                  for (const std::string& color : s.storage.colors) joined += color;
                  return EchoOf(r.keyword) + Hex(static_cast<unsigned>(joined.size()), 4) + joined;
              });
    table.Add("4011COLor:WINTerface?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  int length = HexNumber(Field(r.argument, 0, 4));
                  // The size test also keeps the subtraction of 4 below from wrapping. A length of
                  // 000C is 12 characters, so two colours are replaced and the later ones stay.
                  if (r.argument.size() < 4 || length < 0) return NO_ANSWER;
                  // No more colours than the request carries.
                  const size_t count =
                      std::min(static_cast<size_t>(length) / 6, (r.argument.size() - 4) / 6);
                  std::vector<std::string>& colors = s.storage.colors;
                  for (size_t i = 0; i < count; ++i) {
                      if (colors.size() <= i) colors.resize(i + 1);
                      colors[i] = Field(r.argument, 4 + 6 * i, 6);
                  }
                  return EchoOf(r.keyword);
              });
}

}  // namespace otdrsim
