// The screen image: packet count, packets out and packets in (codes 1010 to
// 1021).
#include <algorithm>

#include "commandtable.h"

namespace otdrsim {
namespace {

constexpr size_t PACKET_NUMBER_WIDTH = 4;
// Data bytes an upload frame carries after its 32-byte text.
constexpr size_t UPLOAD_DATA_BYTES = 1027;

}  // namespace

void RegisterScreenCommands(CommandTable& table) {
    table.Add("1010SCREen:IMAGe:BMP:PACKsum?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  const ScreenState& screen = s.storage.screen;
                  size_t per = std::max<size_t>(1, screen.packetBytes);
                  unsigned count = static_cast<unsigned>((screen.image.size() + per - 1) / per);
                  if (screen.announcedPackets >= 0)
                      count = static_cast<unsigned>(screen.announcedPackets);
                  return EchoOf(r.keyword) + Hex(count, 1);
              });
    table.Add("1020SCREen:IMAGe:BMP:DATAs?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  const ScreenState& screen = s.storage.screen;
                  const std::string packNo = r.argument;
                  int p = HexNumber(packNo);
                  if (p < 0 || p == screen.silentPacket) return NO_ANSWER;
                  std::string data;
                  size_t per = std::max<size_t>(1, screen.packetBytes);
                  if (static_cast<size_t>(p) * per < screen.image.size())
                      data = screen.image.substr(static_cast<size_t>(p) * per, per);
                  const std::string echoed =
                      p == screen.otherNumberPacket ? Hex(static_cast<unsigned>(p + 1), 4) : packNo;
                  return EchoOf(r.keyword) + echoed + Hex(static_cast<unsigned>(data.size()), 4) +
                         data;
              });
    table.Add("1021SCREen:IMAGe:BMP:WDATAs?", RequestForm::Frame, {},
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  const std::string packNo = Field(r.argument, 0, PACKET_NUMBER_WIDTH);
                  int p = HexNumber(packNo);
                  if (p < 0) return NO_ANSWER;
                  s.storage.screen.uploaded[p] =
                      Field(r.argument, PACKET_NUMBER_WIDTH, UPLOAD_DATA_BYTES);
                  return EchoOf(r.keyword) + packNo;
              });
}

}  // namespace otdrsim
