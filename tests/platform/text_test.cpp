/*
 * Checks conversion between UTF-8 and code page 936 in both directions, printf-style formatting,
 * and the INI path derived from a program's path.
 */
#include "platform/core/text.h"

#include <gtest/gtest.h>

#include "platform/core/paths.h"

TEST(Text, CodePage936RoundTrip) {
    EXPECT_EQ(platform::ToAnsi("迹线"), "\xBC\xA3\xCF\xDF");
    EXPECT_EQ(platform::FromAnsi("\xBC\xA3\xCF\xDF"), "迹线");
    EXPECT_EQ(platform::FromAnsi("abc"), "abc");
    EXPECT_EQ(platform::FromAnsi(platform::ToAnsi("事件 Event")), "事件 Event");
}

TEST(Text, UndecodableBytesBecomeReplacementCharacter) {
    // The literals are split because a hex escape takes in as many hex digits as follow, and "b"
    // is one.
    EXPECT_EQ(platform::FromAnsi("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(platform::FromAnsi("a\xBC"), "a\xEF\xBF\xBD");  // cut double-byte character
    EXPECT_EQ(platform::ToAnsi("a\xF0\x9F\x98\x80" "b"), "a?b");   // no such character in 936
}

TEST(Text, FormatUsesThePrintfSpec) {
    // The double nearest to 1.005 lies slightly below it, so two decimals give 1.00, not 1.01.
    EXPECT_EQ(platform::Format("%1.2f", 1.005), "1.00");
    EXPECT_EQ(platform::Format("%4.2f--%4.2f", 1.3, 1.7), "1.30--1.70");
    EXPECT_EQ(platform::Format("%s", std::string(1000, 'x').c_str()).size(), 1000u);
}

TEST(Paths, IniPathReplacesTheNamesOwnExtension) {
    // The dot in the folder "b.d" must not be taken for the start of an extension.
    struct {
        const char* program;
        const char* ini;
    } cases[] = {{"/a/b/Brenvale", "/a/b/Brenvale.ini"},
                 {"/a/b.d/Brenvale", "/a/b.d/Brenvale.ini"},
                 {"/a/Brenvale.exe", "/a/Brenvale.ini"},
                 {"build/Brenvale", "build/Brenvale.ini"}};
    for (const auto& c : cases) EXPECT_EQ(platform::IniPathFor(c.program), c.ini);
}
