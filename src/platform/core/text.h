#pragma once
// Text at the program's edges. Inside, every text is UTF-8; INI files,
// language files, SOR texts and instrument traffic are code page 936 (GBK).
#include <cstdarg>
#include <string>
#include <string_view>

namespace platform {

// Code page 936 bytes to UTF-8. Bytes that do not decode become U+FFFD.
std::string FromAnsi(std::string_view bytes);
// UTF-8 to code page 936. Characters the code page lacks become '?'.
std::string ToAnsi(std::string_view utf8);

// printf-style formatting to a std::string, always in the C locale's number
// format (the program pins LC_NUMERIC to "C" at start-up).
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The same with the arguments as a va_list (any length of result).
std::string FormatV(const char* fmt, va_list args) __attribute__((format(printf, 1, 0)));

// True when every byte is below 0x80: the text is the same in UTF-8 and in
// code page 936.
bool IsAscii(std::string_view s);

// ASCII-only case folding and comparison, as the Windows profile functions
// and the program's keyword checks use them.
std::string ToLowerAscii(std::string_view s);
std::string ToUpperAscii(std::string_view s);
bool EqualsNoCase(std::string_view a, std::string_view b);

// Blanks (space, tab) stripped from both ends.
std::string_view TrimBlanks(std::string_view s);

}  // namespace platform
