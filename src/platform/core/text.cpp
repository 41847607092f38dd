/*
 * Converts text between UTF-8 and code page 936 and supplies small formatting and ASCII helpers.
 * Pure ASCII skips the conversion and its lock, since its bytes are the same in both encodings.
 * Other text goes through one of two shared iconv converters: decoding takes the whole text in one
 * run, while encoding goes character by character so that a failure costs exactly one '?'.
 */
#include "platform/core/text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace platform {

bool IsAscii(std::string_view s) {
    // The unsigned type matters: where char is signed, bytes from 0x80 up would be negative and
    // pass the test.
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

namespace {

// One iconv descriptor per direction, guarded: the port-reflection worker may
// convert while the GUI thread does.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much as it can; at an undecodable sequence calls onBad with
    // the output so far and skips one input byte.
    template <typename OnBad>
    std::string Run(std::string_view in, OnBad onBad) {
        // An iconv descriptor carries conversion state, so a run holds the lock from the reset to
        // its end.
        std::lock_guard<std::mutex> lock(mutex_);
        std::string out;
        // Without a descriptor the bytes go back unconverted.
        if (cd_ == reinterpret_cast<iconv_t>(-1)) return std::string(in);
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // A first guess at the room needed; E2BIG below enlarges it.
        out.resize(in.size() * 2 + 16);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        size_t used = 0;
        while (srcLeft > 0) {
            char* dst = out.data() + used;
            size_t dstLeft = out.size() - used;
            size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            used = out.size() - dstLeft;
            if (r != static_cast<size_t>(-1)) break;
            if (errno == E2BIG) {
                // src, srcLeft and used already count what was converted, so the next pass goes on
                // from there.
                out.resize(out.size() * 2);
                continue;
            }
            // EILSEQ or EINVAL (truncated sequence at the end): replace one byte.
            out.resize(used);
            onBad(out);
            used = out.size();
            // onBad may have lengthened the output, so room for the rest is made behind what it
            // added.
            out.resize(used + srcLeft * 2 + 16);
            ++src;
            --srcLeft;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        out.resize(used);
        return out;
    }

private:
    iconv_t cd_;
    std::mutex mutex_;
};

// Built on first use; C++ makes that initialisation happen once even when two threads arrive
// together.
Converter& Decoder() {
    static Converter c("UTF-8", "CP936");
    return c;
}
Converter& Encoder() {
    static Converter c("CP936", "UTF-8");
    return c;
}

}  // namespace

std::string FromAnsi(std::string_view bytes) {
    if (IsAscii(bytes)) return std::string(bytes);
    // "A" followed by a lone lead byte 0xB0 at the end gives "A" and one U+FFFD.
    return Decoder().Run(bytes, [](std::string& out) { out += "\xEF\xBF\xBD"; });
}

std::string ToAnsi(std::string_view utf8) {
    if (IsAscii(utf8)) return std::string(utf8);
    // A UTF-8 sequence that cannot be encoded: skip the rest of that sequence.
    std::string out;
    size_t i = 0;
    while (i < utf8.size()) {
        size_t start = i;
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte tells the length: 0xE4 >> 4 is 14, so three bytes. A stray continuation
        // byte counts as one and ends up as '?'.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // A sequence cut off by the end of the text is clipped to it.
        i = std::min(utf8.size(), i + len);
        std::string_view piece = utf8.substr(start, i - start);
        if (len == 1 && c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        bool bad = false;
        // E4 B8 AD becomes D6 D0. For a four-byte emoji onBad may run several times, but the flag
        // leaves a single '?'.
        std::string enc = Encoder().Run(piece, [&](std::string&) { bad = true; });
        out += bad ? std::string("?") : enc;
    }
    return out;
}

std::string Format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = FormatV(fmt, args);
    va_end(args);
    return out;
}

std::string FormatV(const char* fmt, va_list args) {
    va_list copy;
    // The first vsnprintf uses args up, so a second pass needs its own copy.
    va_copy(copy, args);
    char small[256];
    int n = std::vsnprintf(small, sizeof small, fmt, args);
    std::string out;
    if (n < 0) {
        va_end(copy);
        return out;
    }
    // n leaves out the closing null: 255 characters still fit in small, 256 take the second pass.
    if (static_cast<size_t>(n) < sizeof small) {
        out.assign(small, static_cast<size_t>(n));
    } else {
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), fmt, copy);
        out.resize(static_cast<size_t>(n));
    }
    va_end(copy);
    return out;
}

// In UTF-8 every byte of a non-ASCII character is 0x80 or above and stays as it is. Code page 936
// text does not suit this, as a second byte there can lie in A to Z.
std::string ToLowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string ToUpperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // Equal sizes also keep b[i] within bounds below.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The result points into the caller's text and must not outlive it. All blanks give an empty view.
std::string_view TrimBlanks(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

}  // namespace platform
