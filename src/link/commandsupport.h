#pragma once
// Helpers that every family of command operations shares: running one
// exchange, the echo rules, cutting the payload, raw numbers, and the checks
// that a request field fits its place on the wire.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/transport.h"

namespace wire {

// One reply: its text (up to the first NUL) and, for the data and frame
// transports, every byte received.
struct Reply {
    std::string text;
    std::vector<uint8_t> raw;
};

// The exchanges, 1 or 0, as the transports return them.
// ends: where a reply of fixed length may end short of it (see ReplyEnds).
int Text(const std::string& request, uint32_t timeoutMs, Reply& reply,
         const ReplyLength& length = {}, const ReplyEnds& ends = {});
int Data(const std::string& request, uint32_t timeoutMs, Reply& reply,
         const ReplyLength& length = {}, const ReplyEnds& ends = {});
int Frame(const std::vector<uint8_t>& frame, uint32_t timeoutMs, Reply& reply,
          const ReplyLength& length = {});
// A text exchange whose reply has no fixed length and may pause before it
// is whole: ends tells when what came may be all of it.
int OpenText(const std::string& request, uint32_t timeoutMs, Reply& reply, const ReplyEnds& ends);

// A reply of a fixed number of bytes in all.
ReplyLength FixedLength(size_t total);

// To be called where a reply came whole but answers another request of the
// same command (another row asked earlier, whose exchange gave up on it):
// this request's own reply may still be on its way, so the next requests
// discard what is waiting before they go out, as after a time-out. The
// transport cannot tell such a reply from this request's own.
void ReplyAnsweredAnotherRequest();

// The echo of a keyword: its final '?' replaced by '.'.
std::string EchoOf(std::string_view keyword);
// Whole-reply echo: the reply text is exactly the echo.
bool WholeEcho(const Reply& reply, const std::string& echo);
// Head echo: the reply text begins with echo (exact case).
bool HeadEcho(const Reply& reply, const std::string& echo);
// The reply text after its first n bytes (the echo, which is ASCII).
std::string PayloadAfter(const Reply& reply, size_t n);
// Head echo with the number the request carries: the reply text begins with
// echo, then number (hexadecimal digits, either case). A reply to another
// packet, row or block is no answer to this request.
bool HeadEchoWith(const Reply& reply, const std::string& echo, std::string_view number);

// The checks of a reply's fields, before anything of it is used. A mask
// gives a field's characters one by one: 'h' a hexadecimal digit (either
// case), 'd' a decimal digit, 'c' any printable character but the blank,
// '*' any printable character, every other character itself.
bool Matches(std::string_view text, std::string_view mask);
// Whether payload holds, from character pos on, a field that matches mask.
bool FieldMatches(const std::string& payload, size_t pos, std::string_view mask);
// Whether the field at pos is one of the codes of list.
bool FieldIsOneOf(const std::string& payload, size_t pos, size_t width,
                  std::initializer_list<std::string_view> list);
// Whether the one-character code at pos is a decimal digit from '0' to last.
bool CodeUpTo(const std::string& payload, size_t pos, char last);
// Whether the field at pos is width decimal digits whose value is at most
// most (minutes and seconds past 59 are no time).
bool DecimalUpTo(const std::string& payload, size_t pos, size_t width, int most);
// Whether the field at pos is width hexadecimal digits whose value is at
// most most.
bool HexUpTo(const std::string& payload, size_t pos, size_t width, int most);
// The instrument's network text: its IP address, gateway and subnet mask,
// each four octets of three decimal digits (none above 255) joined by '.'.
constexpr size_t NETWORK_TEXT_LENGTH = 45;
bool IsNetworkText(std::string_view text);

// Whether text is width hexadecimal digits (width 0: one or more).
bool IsHexDigits(std::string_view text, size_t width = 0);

// The field at pos with width characters of payload; what is left of it, or
// empty, where the payload is shorter.
std::string Slice(const std::string& payload, size_t pos, size_t width);
// The payload from character pos on.
std::string SliceFrom(const std::string& payload, size_t pos);
// The number of characters of text, as Slice counts them.
size_t CharCount(std::string_view text);

// The single-precision value whose four little-endian bytes start at offset
// of the raw reply; bytes that did not arrive count as 0.
float RawFloat(const std::vector<uint8_t>& raw, size_t offset);
// Writes value's four bytes, little-endian, at dest.
void PutRawFloat(uint8_t* dest, float value);
// The raw byte at offset, or -1 when it did not arrive.
int RawByte(const std::vector<uint8_t>& raw, size_t offset);

// Alphabets of request fields.
enum class Alphabet {
    Text,   // any character but the control characters (NUL, CR, LF ...)
    Code,   // printable ASCII, no blank
    Hex,    // hexadecimal digits, either case
    Digits  // decimal digits
};

// A field of a request as it is about to be sent: its name (shown to the
// user when it is refused), its text, its width in characters (0: any
// length) and whether the program sends it empty on purpose.
struct Field {
    const char* name;
    std::string_view value;
    size_t width;
    Alphabet alphabet;
    bool mayBeEmpty = false;
};

// True when every field fits. Otherwise shows a message naming the first
// field that does not and returns false: the request must not be sent.
bool FieldsFit(std::span<const Field> fields);
inline bool FieldsFit(std::initializer_list<Field> fields) {
    return FieldsFit(std::span<const Field>(fields.begin(), fields.size()));
}
// The message for a refused field, in the current language.
void ShowRefusedField(const char* name);

// The leading decimal number of text as a text-to-integer conversion reads
// it: blanks, then a sign, then digits up to the first other character; no
// digits give 0. Values past the 64-bit range saturate.
long long DecimalValue(std::string_view text);
// True when value fits width hexadecimal digits (0 to 16^width - 1);
// otherwise shows the refusal naming the field and returns false.
bool HexFits(const char* name, long long value, int width);
// value (which fits) as width lower-case hexadecimal digits.
std::string HexText(long long value, int width);
// value as decimal text zero-padded to width.
std::string DecimalText(long long value, int width);

// The hexadecimal digits at the start of text read as a number (either
// case; an empty text or one that starts with another character gives 0).
int HexValue(const std::string& text);
// The field at pos of width characters read as hexadecimal, or -1 when the
// payload does not hold width hexadecimal digits there.
int HexField(const std::string& payload, size_t pos, size_t width);

// One field of a fixed-width row (a frequency-response row, a splice set):
// the record's field number, its position and width on the wire, and for a
// number its width as decimal text in the record (0 for a code, which
// travels unchanged). Numbers are decimal text in the record and lower-case
// hexadecimal digits on the wire.
struct RowField {
    int field;
    size_t pos;
    size_t width;
    int decimalWidth;
};

// Whether value fits f on the wire: a code must have its width in printable
// characters, a number must fit its hexadecimal digits. Shows nothing.
bool RowFieldFits(const RowField& f, const std::string& value);

// The number of the first field of rec that does not fit its place in
// layout, or -1 when every field fits. Shows nothing.
template <class Record>
int FirstUnfitField(const Record& rec, std::span<const RowField> layout) {
    for (const RowField& f : layout)
        if (!RowFieldFits(f, rec.Field(f.field))) return f.field;
    return -1;
}

// The row of rec by layout, every field checked first (RowFieldFits). False
// (message shown, naming the field) when one does not fit.
template <class Record>
bool BuildRow(const Record& rec, std::span<const RowField> layout, std::string* row) {
    if (const int unfit = FirstUnfitField(rec, layout); unfit >= 0) {
        ShowRefusedField(Record::kKeys[static_cast<size_t>(unfit)]);
        return false;
    }
    std::string text;
    for (const RowField& f : layout) {
        const std::string& value = rec.Field(f.field);
        if (f.decimalWidth == 0)
            text += value;
        else
            text += HexText(DecimalValue(value), static_cast<int>(f.width));
    }
    *row = std::move(text);
    return true;
}

// Every field of layout from payload into rec: codes as they stand,
// numbers from hexadecimal digits to zero-padded decimal text. False, with
// rec unchanged, when the payload does not hold every field whole, or a
// number field holds anything but hexadecimal digits: a missing, partial or
// spoilt field is no value (never a zero). Other fields of rec keep their
// values.
template <class Record>
bool CutRow(const std::string& payload, std::span<const RowField> layout, Record* rec) {
    Record cut = *rec;
    for (const RowField& f : layout) {
        std::string slice = Slice(payload, f.pos, f.width);
        if (CharCount(slice) != f.width) return false;
        if (f.decimalWidth != 0 && !IsHexDigits(slice, f.width)) return false;
        if (f.decimalWidth == 0) {
            cut.Field(f.field) = std::move(slice);
        } else {
            cut.Field(f.field) = DecimalText(HexValue(slice), f.decimalWidth);
        }
    }
    *rec = std::move(cut);
    return true;
}

}  // namespace wire
