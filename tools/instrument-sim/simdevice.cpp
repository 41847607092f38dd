// Identity, versions, network and system settings (codes 0xxx).
#include "commandtable.h"

namespace otdrsim {
namespace {

// A read whose payload is one text of the state.
Handler ReadText(std::string InstrumentState::*member) {
    // The handler keeps only which member to read and looks the text up at each request, so a read
    // after a write returns the new value.
    return [member](const Request& r, InstrumentState& s) -> std::optional<std::string> {
        return EchoOf(r.keyword) + s.*member;
    };
}

// A write whose argument replaces one text of the state.
Handler WriteText(std::string InstrumentState::*member) {
    return [member](const Request& r, InstrumentState& s) -> std::optional<std::string> {
        // The argument is stored as it came, with no check of length or form; an empty one empties
        // the text.
        s.*member = r.argument;
        return EchoOf(r.keyword);
    };
}

}  // namespace

// Fills the table with the handlers for identity and settings, most of them made by ReadText and
// WriteText. A read and a write given the same member work as a pair: what 0111 stores is what
// 0110 then returns. The model name has a read only.
void RegisterDeviceCommands(CommandTable& table) {
    // Answers with the echo alone and changes no state, so the simulator goes on serving after the
    // exit request too.
    auto bare = [](const Request& r, InstrumentState&) -> std::optional<std::string> {
        return EchoOf(r.keyword);
    };
    table.Add("0010HANDshake?", bare);
    table.Add("0020EXIT?", bare);

    table.Add("0290RMODelname?", ReadText(&InstrumentState::model));
    table.Add("0110RIDN?", ReadText(&InstrumentState::serial));
    table.Add("0120RSVEr?", ReadText(&InstrumentState::softwareVersion));
    table.Add("0130RHVEr?", ReadText(&InstrumentState::hardwareVersion));
    table.Add("0140RDVEr?", ReadText(&InstrumentState::dspVersion));
    table.Add("0150RBVEr?", ReadText(&InstrumentState::biosVersion));
    table.Add("0160RKVEr?", ReadText(&InstrumentState::kernelVersion));
    table.Add("0170RFVEr?", ReadText(&InstrumentState::fpgaVersion));
    table.Add("0180RQVEr?", ReadText(&InstrumentState::qtVersion));
    table.Add("0190RTVEr?", ReadText(&InstrumentState::appVersion));
    table.Add("0210RFSVer?", ReadText(&InstrumentState::fileSystemVersion));
    table.Add("0200RCVEr?", ReadText(&InstrumentState::cpldVersions));
    table.Add("0250RIPAddr?", ReadText(&InstrumentState::network));
    table.Add("0300RMACaddr?", ReadText(&InstrumentState::macAddress));
    table.Add("0230SYSTem:RPARameter?", ReadText(&InstrumentState::systemSettings));

    table.Add("0111WIDN?", WriteText(&InstrumentState::serial));
    table.Add("0131WHVEr?", WriteText(&InstrumentState::hardwareVersion));
    table.Add("0171WFVEr?", WriteText(&InstrumentState::fpgaVersion));
    table.Add("0191WTVEr?", WriteText(&InstrumentState::appVersion));
    table.Add("0201WCVEr?", WriteText(&InstrumentState::cpldVersions));
    table.Add("0310WMACaddr?", WriteText(&InstrumentState::macAddress));
    // The network write is answered with the standard echo.
    table.Add("0260WIPAddr?", WriteText(&InstrumentState::network));

    table.Add("0240SYSTem:WPARameter?",
              [](const Request& r, InstrumentState& s) -> std::optional<std::string> {
                  const std::string& a = r.argument;
                  std::string& sys = s.systemSettings;
                  // A text of 26 characters replaces the settings whole. One of 25 lacks the
                  // character at index 23, so the stored one is put between the first 23 and the
                  // last 2, giving 26 again. The right side is built before the assignment, so it
                  // still reads the old text. With any other length the settings stay as they are,
                  // yet the echo is sent all the same.
                  if (a.size() == 26) {
                      sys = a;
                  } else if (a.size() == 25) {
                      // No standby on this instrument: it keeps its own.
                      sys = a.substr(0, 23) + Field(sys, 23, 1) + a.substr(23);
                  }
                  return EchoOf(r.keyword);
              });
}

}  // namespace otdrsim
