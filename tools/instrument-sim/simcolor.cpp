// The table of 64 display colours (codes 4010 and 4011).
#include "commandtable.h"

namespace otdrsim {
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
                  std::vector<std::string>& colors = s.storage.colors;
                  for (size_t i = 0; length > 0 && i < static_cast<size_t>(length) / 6; ++i) {
                      if (colors.size() <= i) colors.resize(i + 1);
                      colors[i] = Field(r.argument, 4 + 6 * i, 6);
                  }
                  return EchoOf(r.keyword);
              });
}

}  // namespace otdrsim
