// Splice parameter sets: read the set of one wavelength, range and pulse
// width, write a set (codes 3110 and 3120).
#include <string_view>
#include <vector>

#include "link/commandsupport.h"
#include "link/otdrcommand.h"
#include "platform/core/text.h"

namespace {

const std::string WRITE_KEYWORD = "3110MODIfy:WPARameter?";
const std::string READ_KEYWORD = "3120MODIfy:RPARameter?";
constexpr size_t SET_LENGTH = 102;
constexpr size_t KEY_LENGTH = 5;

// The key (wavelength 1, range 2, pulse width 2), the 48 option digits of
// the six levels, eight DA values of 3 digits and five splice points of 5.
// Define, Level and the six fields after the splice points never travel.
const std::vector<wire::RowField>& SetLayout() {
    static const std::vector<wire::RowField> layout = [] {
        std::vector<wire::RowField> fields{{1, 0, 1, 0}, {2, 1, 2, 0}, {3, 3, 2, 0}};
        for (int i = 5; i <= 52; ++i) fields.push_back({i, static_cast<size_t>(i), 1, 0});
        for (int i = 53; i <= 60; ++i)
            fields.push_back({i, 53 + 3 * static_cast<size_t>(i - 53), 3, 4});
        for (int i = 61; i <= 65; ++i)
            fields.push_back({i, 77 + 5 * static_cast<size_t>(i - 61), 5, 7});
        return fields;
    }();
    return layout;
}

// Whether the 48 option digits of a set are each one of its list: G1 to G4
// of a level one of 0 to 7, F1 to F4 0 or 1. Any other code would be shown
// as its list's first entry and written back.
bool OptionsListed(const std::string& payload) {
    constexpr size_t first = 5;
    constexpr size_t count = 48;
    for (size_t k = 0; k < count; ++k)
        if (!wire::CodeUpTo(payload, first + k, k % 8 < 4 ? '7' : '1')) return false;
    return true;
}

}  // namespace

int COTDRCommand::ReadSpliceRespondParameter(SpliceRespondRecord* rec) {
    if (!rec) return 0;
    using wire::Alphabet;
    if (!wire::FieldsFit({{"WaveLength", rec->WaveLength, 1, Alphabet::Code},
                          {"Range", rec->Range, 2, Alphabet::Code},
                          {"PulseWidth", rec->PulseWidth, 2, Alphabet::Code}}))
        return 0;
    const std::string key = rec->WaveLength + rec->Range + rec->PulseWidth;
    const std::string echo = wire::EchoOf(READ_KEYWORD);
    wire::Reply reply;
    if (!wire::Text(READ_KEYWORD + key, COMMAND_TIMEOUT_MS, reply,
                    wire::FixedLength(echo.size() + SET_LENGTH)))
        return 0;
    if (!wire::HeadEcho(reply, echo)) return 0;
    const std::string payload = wire::PayloadAfter(reply, echo.size());
    // A set longer than the layout is not this layout's: its fields would be
    // cut at the wrong places, and a write-back would shorten it.
    if (payload.size() != SET_LENGTH) return 0;
    // The set begins with the key it belongs to: a set of another key (a
    // late reply to an earlier read) fails this read and changes nothing.
    // The instrument may write the hexadecimal digits of a range or pulse
    // code in either letter case.
    if (!platform::EqualsNoCase(wire::Slice(payload, 0, KEY_LENGTH), key)) return 0;
    if (!OptionsListed(payload)) return 0;
    return wire::CutRow(payload, SetLayout(), rec) ? 1 : 0;
}

int COTDRCommand::WriteSpliceRespondParameter(SpliceRespondRecord rec) {
    std::string set;
    if (!wire::BuildRow(rec, SetLayout(), &set)) return 0;
    const std::string echo = wire::EchoOf(WRITE_KEYWORD);
    wire::Reply reply;
    if (!wire::Text(WRITE_KEYWORD + set, COMMAND_TIMEOUT_MS, reply, wire::FixedLength(echo.size())))
        return 0;
    return wire::HeadEcho(reply, echo) ? 1 : 0;
}
