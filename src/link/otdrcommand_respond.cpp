// Frequency-response table rows: write one row, read the row of one
// wavelength, range and pulse width (codes 3010 and 3020).
#include <string_view>
#include <vector>

#include "link/commandsupport.h"
#include "link/otdrcommand.h"
#include "platform/core/text.h"

namespace {

const std::string WRITE_KEYWORD = "3010MODIfy:WPARameter?";
const std::string READ_KEYWORD = "3020MODIfy:RPARameter?";
constexpr size_t ROW_LENGTH = 69;

// Fields 0 to 34 are one character each at their own position, then six DA
// values of 3 digits, three junctions of 5 and the clearing pulse width.
const std::vector<wire::RowField>& RowLayout() {
    static const std::vector<wire::RowField> layout = [] {
        std::vector<wire::RowField> fields;
        for (int i = 0; i <= 34; ++i) fields.push_back({i, static_cast<size_t>(i), 1, 0});
        for (int i = 35; i <= 40; ++i)
            fields.push_back({i, 35 + 3 * static_cast<size_t>(i - 35), 3, 4});
        for (int i = 41; i <= 43; ++i)
            fields.push_back({i, 53 + 5 * static_cast<size_t>(i - 41), 5, 7});
        fields.push_back({44, 68, 1, 0});
        return fields;
    }();
    return layout;
}

// Whether a row reply is the row asked for: it repeats the three codes asked
// (hexadecimal digits, so their letter case does not matter). A reply for
// another row, such as one that came too late for its own request, is no
// answer to this one.
bool SameCodes(const std::string& payload, const std::string& asked) {
    return payload.size() >= asked.size() &&
           platform::EqualsNoCase(std::string_view(payload).substr(0, asked.size()), asked);
}

}  // namespace

int COTDRCommand::RefusedRespondField(const RespondRecord& rec) {
    return wire::FirstUnfitField(rec, RowLayout());
}

int COTDRCommand::WriteRespondParameter(RespondRecord rec) {
    std::string row;
    if (!wire::BuildRow(rec, RowLayout(), &row)) return 0;
    const std::string echo = wire::EchoOf(WRITE_KEYWORD);
    wire::Reply reply;
    if (!wire::Text(WRITE_KEYWORD + row, COMMAND_TIMEOUT_MS, reply, wire::FixedLength(echo.size())))
        return 0;
    return wire::HeadEcho(reply, echo) ? 1 : 0;
}

int COTDRCommand::ReadRespondParameter(RespondRecord* rec) {
    if (!rec) return 0;
    using wire::Alphabet;
    if (!wire::FieldsFit({{"WaveLength", rec->WaveLength, 1, Alphabet::Code},
                          {"Range", rec->Range, 1, Alphabet::Code},
                          {"PulseWidth", rec->PulseWidth, 1, Alphabet::Code}}))
        return 0;
    const std::string asked = rec->WaveLength + rec->Range + rec->PulseWidth;
    const std::string echo = wire::EchoOf(READ_KEYWORD);
    wire::Reply reply;
    if (!wire::Text(READ_KEYWORD + asked, COMMAND_TIMEOUT_MS, reply,
                    wire::FixedLength(echo.size() + ROW_LENGTH)))
        return 0;
    if (!wire::HeadEcho(reply, echo)) return 0;
    const std::string payload = wire::PayloadAfter(reply, echo.size());
    // A row longer than the layout is not this layout's: a write-back would
    // shorten it.
    if (payload.size() != ROW_LENGTH) return 0;
    if (!SameCodes(payload, asked)) {
        // Unless the next requests discard first, every later row could
        // take the reply of the row before it, and the last row's reply
        // the next exchange.
        wire::ReplyAnsweredAnotherRequest();
        return 0;
    }
    return wire::CutRow(payload, RowLayout(), rec) ? 1 : 0;
}
