// The screen image: packet count, packets out and packets in (codes 1010 to
// 1021), and the picture each model's screen shows.
#include <algorithm>
#include <string_view>

#include "commandtable.h"

namespace otdrsim {
namespace {

constexpr size_t PACKET_NUMBER_WIDTH = 4;
// Data bytes an upload frame carries after its 32-byte text.
constexpr size_t UPLOAD_DATA_BYTES = 1027;

// picture turned by 180 degrees: its pixels of bytesPerPixel bytes in
// reverse order (bytes past the last whole pixel are dropped).
std::string TurnedHalfway(std::string_view picture, size_t bytesPerPixel) {
    std::string turned;
    turned.reserve(picture.size());
    // Turning by 180 degrees reverses the order of the pixels; each keeps
    // its own bytes in order.
    for (size_t end = picture.size() - picture.size() % bytesPerPixel; end > 0;
         end -= bytesPerPixel)
        turned.append(picture.substr(end - bytesPerPixel, bytesPerPixel));
    return turned;
}

}  // namespace

std::string FactoryScreen(const std::string& model) {
    if (model == "SK7710" || model == "RM5400") return ScreenPattern(480, 272, 4);
    return TurnedHalfway(ScreenPattern(320, 240, 2), 2);
}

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
