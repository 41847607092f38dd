/*
 * Wraps the command transport and gives callers the tools to build request fields and take replies
 * apart. Values are checked before sending, with a message box naming a refused field, and are
 * formatted as fixed-width hex or decimal text. The send wrappers pass a request on and have the
 * answer put into a Reply. That answer is then tested against the expected echo, its payload cut
 * off after the echo, and the fields in it matched or converted by position. Field positions count
 * UTF-8 characters, while echo lengths and raw offsets count bytes.
 */
#include "link/commandsupport.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <limits>

#include "appstate/langtext.h"
#include "appstate/verdanex.h"
#include "platform/core/text.h"
#include "platform/window/msgbox.h"

namespace wire {

int Text(const std::string& request, uint32_t timeoutMs, Reply& reply, const ReplyLength& length,
         const ReplyEnds& ends) {
    return SendCommandText(request, timeoutMs, &reply.text, length, ends);
}

int Data(const std::string& request, uint32_t timeoutMs, Reply& reply, const ReplyLength& length,
         const ReplyEnds& ends) {
    return SendCommandData(request, timeoutMs, &reply.raw, &reply.text, length, ends);
}

int Frame(const std::vector<uint8_t>& frame, uint32_t timeoutMs, Reply& reply,
          const ReplyLength& length) {
    // A frame of any other size is dropped unsent, and the caller gets 0.
    if (frame.size() != COMMAND_FRAME_SIZE) return 0;
    return SendCommandFrame(frame.data(), static_cast<int>(frame.size()), timeoutMs, &reply.raw,
                            &reply.text, length);
}

int OpenText(const std::string& request, uint32_t timeoutMs, Reply& reply, const ReplyEnds& ends) {
    return SendCommandText(request, timeoutMs, &reply.text, {}, ends);
}

ReplyLength FixedLength(size_t total) {
    // The total is captured by value, so the function stays valid after this call returns; it
    // gives the same length whatever bytes have arrived.
    return [total](std::span<const uint8_t>) { return total; };
}

void ReplyAnsweredAnotherRequest() {
    // The two discards the transport sets after a time-out: the next reply
    // taken whole may be this one's own late reply, with the next one's
    // still to come.
    theApp.m_Socket.m_nDiscardsDue = std::max(theApp.m_Socket.m_nDiscardsDue, 2);
}

// A query ending in '?' is expected back with '.' in its place, so "AB?" gives "AB."; a keyword
// without the '?' is expected unchanged.
std::string EchoOf(std::string_view keyword) {
    std::string echo(keyword);
    if (!echo.empty() && echo.back() == '?') echo.back() = '.';
    return echo;
}

bool WholeEcho(const Reply& reply, const std::string& echo) {
    return reply.text == echo;
}

bool HeadEcho(const Reply& reply, const std::string& echo) {
    return reply.text.size() >= echo.size() && reply.text.compare(0, echo.size(), echo) == 0;
}

// n counts bytes, so it can be the size of the echo. The size test matters because substr throws
// when the start lies past the end.
std::string PayloadAfter(const Reply& reply, size_t n) {
    return n >= reply.text.size() ? std::string() : reply.text.substr(n);
}

// The echo must match exactly, but the number after it may differ in letter case: with echo "R."
// and number "00ff", "R.00FF12" passes. An empty number never matches, because IsHexDigits refuses
// empty text.
bool HeadEchoWith(const Reply& reply, const std::string& echo, std::string_view number) {
    if (!HeadEcho(reply, echo) || reply.text.size() < echo.size() + number.size()) return false;
    const std::string_view got = std::string_view(reply.text).substr(echo.size(), number.size());
    return IsHexDigits(got, number.size()) && platform::EqualsNoCase(got, number);
}

// Mask letters: h is a hex digit, d a decimal digit, c a visible ASCII character, * the same or a
// blank. Anything else stands for itself, so "hh-d" matches "aF-7" but not "aF 7". The equal
// lengths checked first keep text[i] in range.
bool Matches(std::string_view text, std::string_view mask) {
    if (text.size() != mask.size()) return false;
    for (size_t i = 0; i < mask.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (mask[i]) {
            case 'h':
                if (!std::isxdigit(c)) return false;
                break;
            case 'd':
                if (c < '0' || c > '9') return false;
                break;
            case 'c':
                if (c <= 0x20 || c >= 0x7F) return false;
                break;
            case '*':
                if (c < 0x20 || c >= 0x7F) return false;
                break;
            default:
                if (c != static_cast<unsigned char>(mask[i])) return false;
        }
    }
    return true;
}

bool FieldMatches(const std::string& payload, size_t pos, std::string_view mask) {
    // A payload that ends early gives a shorter slice, which fails the length test in Matches.
    return Matches(Slice(payload, pos, mask.size()), mask);
}

bool FieldIsOneOf(const std::string& payload, size_t pos, size_t width,
                  std::initializer_list<std::string_view> list) {
    const std::string field = Slice(payload, pos, width);
    return std::find(list.begin(), list.end(), field) != list.end();
}

bool CodeUpTo(const std::string& payload, size_t pos, char last) {
    const std::string field = Slice(payload, pos, 1);
    return field.size() == 1 && field[0] >= '0' && field[0] <= last;
}

bool DecimalUpTo(const std::string& payload, size_t pos, size_t width, int most) {
    const std::string field = Slice(payload, pos, width);
    // A field cut short by the end of the payload is refused here, not read as a smaller number.
    if (field.size() != width || width == 0) return false;
    int value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value <= most;
}

bool HexUpTo(const std::string& payload, size_t pos, size_t width, int most) {
    const int value = HexField(payload, pos, width);
    // HexField returns -1 for a malformed field, hence the lower bound.
    return value >= 0 && value <= most;
}

bool IsNetworkText(std::string_view text) {
    if (text.size() != NETWORK_TEXT_LENGTH) return false;
    for (size_t field = 0; field < 3; ++field) {
        for (size_t octet = 0; octet < 4; ++octet) {
            // Octet 2 of field 1 starts at 15 + 8 = 23.
            const size_t at = field * 15 + octet * 4;
            int value = 0;
            for (size_t i = 0; i < 3; ++i) {
                const char c = text[at + i];
                if (c < '0' || c > '9') return false;
                value = value * 10 + (c - '0');
            }
            if (value > 255) return false;
            // The last octet has no dot after it; the next character already belongs to the
            // following address.
            if (octet < 3 && text[at + 3] != '.') return false;
        }
    }
    return true;
}

bool IsHexDigits(std::string_view text, size_t width) {
    // Width 0 accepts any length except none.
    if (text.empty() || (width != 0 && text.size() != width)) return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

int HexField(const std::string& payload, size_t pos, size_t width) {
    const std::string field = Slice(payload, pos, width);
    return IsHexDigits(field, width) ? HexValue(field) : -1;
}

namespace {

// Byte offset of character index chars in UTF-8 text (its size when the text
// has fewer characters).
size_t ByteOffsetOfChar(const std::string& text, size_t chars) {
    size_t i = 0;
    while (chars > 0 && i < text.size()) {
        // Steps over a lead byte and then its continuation bytes (10xxxxxx), so the offset never
        // lands inside a character.
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
        --chars;
    }
    return i;
}

}  // namespace

// Out-of-range positions give empty or shortened text, which the field checks rely on. For "é5A",
// pos 1 and width 1 give bytes 2 to 3, "5".
std::string Slice(const std::string& payload, size_t pos, size_t width) {
    size_t begin = ByteOffsetOfChar(payload, pos);
    if (begin >= payload.size()) return {};
    size_t end = begin + ByteOffsetOfChar(payload.substr(begin), width);
    return payload.substr(begin, end - begin);
}

size_t CharCount(std::string_view text) {
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string SliceFrom(const std::string& payload, size_t pos) {
    size_t begin = ByteOffsetOfChar(payload, pos);
    return begin >= payload.size() ? std::string() : payload.substr(begin);
}

// Reads four bytes, lowest first, on any host: 00 00 80 3F is 1.0. Bytes past the end count as
// zero, so a short reply isn't reported here.
float RawFloat(const std::vector<uint8_t>& raw, size_t offset) {
    uint8_t bytes[4] = {};
    for (size_t i = 0; i < 4; ++i)
        if (offset + i < raw.size()) bytes[i] = raw[offset + i];
    uint32_t bits = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                    (static_cast<uint32_t>(bytes[2]) << 16) |
                    (static_cast<uint32_t>(bytes[3]) << 24);
    return std::bit_cast<float>(bits);
}

// Writes the byte order RawFloat reads; dest must have room for four bytes.
void PutRawFloat(uint8_t* dest, float value) {
    uint32_t bits = std::bit_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) dest[i] = static_cast<uint8_t>(bits >> (8 * i));
}

int RawByte(const std::vector<uint8_t>& raw, size_t offset) {
    // -1 can't be mistaken for a byte, which is 0 to 255.
    return offset < raw.size() ? raw[offset] : -1;
}

namespace {

bool CharFits(unsigned char c, Alphabet alphabet) {
    switch (alphabet) {
        case Alphabet::Text:
            return c >= 0x20 && c != 0x7F;
        case Alphabet::Code:
            return c > 0x20 && c < 0x7F;
        case Alphabet::Hex:
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        case Alphabet::Digits:
            return c >= '0' && c <= '9';
    }
    return false;
}

bool FieldFits(const Field& field) {
    // Width 0 means any length, so empty text passes there even without mayBeEmpty.
    if (field.value.empty()) return field.mayBeEmpty || field.width == 0;
    if (field.width != 0 && CharCount(field.value) != field.width) return false;
    for (unsigned char c : field.value) {
        // Characters beyond ASCII are whole characters of free text only.
        if (c >= 0x80) {
            if (field.alphabet != Alphabet::Text) return false;
            continue;
        }
        if (!CharFits(c, field.alphabet)) return false;
    }
    return true;
}

}  // namespace

bool FieldsFit(std::span<const Field> fields) {
    for (const Field& field : fields) {
        if (!FieldFits(field)) {
            // Stops at the first refused field, so the user sees one message per call.
            ShowRefusedField(field.name);
            return false;
        }
    }
    return true;
}

long long DecimalValue(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Overlong input sticks at LIMIT * 10 instead of wrapping. Up to LIMIT, another digit still
    // fits in a long long, and so does the negated result.
    constexpr long long LIMIT = std::numeric_limits<long long>::max() / 10 - 1;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value > LIMIT ? LIMIT * 10 : value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

namespace {

// Each hex digit holds four bits, so width 2 allows up to 255. The check is needed because HexText
// treats width as a minimum: 256 would come out as "100" and push later fields along, and a
// negative value would print as 16 digits.
bool HexValueFits(long long value, int width) {
    const long long limit =
        width >= 15 ? std::numeric_limits<long long>::max() : (1LL << (4 * width)) - 1;
    return value >= 0 && value <= limit;
}

}  // namespace

bool HexFits(const char* name, long long value, int width) {
    if (HexValueFits(value, width)) return true;
    ShowRefusedField(name);
    return false;
}

// With decimalWidth 0 the value is checked as it stands; otherwise it is decimal text whose number
// must fit f.width hex digits. No message is shown here, so reporting is up to the caller.
bool RowFieldFits(const RowField& f, const std::string& value) {
    if (f.decimalWidth == 0) return FieldFits({"", value, f.width, Alphabet::Code});
    return HexValueFits(DecimalValue(value), static_cast<int>(f.width));
}

std::string HexText(long long value, int width) {
    // Digits by hand: a file download formats a block number for every
    // kilobyte, and going through printf cost more than the rest of the
    // request. A negative width (left-aligned, blank-padded) keeps printf.
    if (width < 0) return platform::Format("%0*llx", width, value);
    char digits[16];
    int count = 0;
    auto bits = static_cast<unsigned long long>(value);
    // Digits come out lowest first and are appended in reverse: 419 at width 4 yields 3, a, 1,
    // then "01a3". Testing at the end gives zero its one digit, and 16 places hold all 64 bits.
    do {
        digits[count++] = "0123456789abcdef"[bits & 0xF];
        bits >>= 4;
    } while (bits != 0);
    std::string text(static_cast<size_t>(std::max(width - count, 0)), '0');
    while (count > 0) text += digits[--count];
    return text;
}

std::string DecimalText(long long value, int width) {
    return platform::Format("%0*lld", width, value);
}

int HexValue(const std::string& text) {
    return theApp.m_Util.HexToInt(text);
}

void ShowRefusedField(const char* name) {
    // Without text for the current language nothing is shown, so callers must go by the false
    // result.
    if (!HasLangText(theApp.m_nLanguage)) return;
    // Every translation needs exactly one %s, which takes the field name below.
    const std::string format =
        LangText({"The value of %s cannot be sent to the device. Please check it.",
                  "%s 的值不能发送到设备，请检查。",
                  "Значение %s нельзя отправить на устройство. Проверьте его."});
    platform::MessageBox(platform::Format(format.c_str(), name), {}, platform::MB_OK);
}

}  // namespace wire
