/*
 * Checks the small text helpers for reading hexadecimal, writing padded numbers in a given radix,
 * splitting strings and changing to upper case, mostly through tables of inputs and results.
 */
#include "core/moorfen.h"

#include <gtest/gtest.h>

#include <climits>

// Reading stops at the first character that is no hex digit, so "1G2" gives 1 and "0x5" gives 0.
// Eight digits count at most, leading zeros aside: "123456789" gives 0x12345678. The 32 bits are
// taken as signed, so "ffffffff" is -1.
TEST(Moorfen, HexToInt) {
    Cmoorfen util;
    struct {
        const char* text;
        int value;
    } cases[] = {{"", 0},          {"0000", 0},      {"00A", 10},
                 {"1G2", 1},       {"123456789", 305419896},
                 {"0000000000012", 18},              {"ffffffff", -1},
                 {"80000000", INT_MIN},              {" 5", 0},
                 {"0x5", 0},       {"-5", 0},        {"fff", 4095}};
    for (const auto& c : cases) {
        EXPECT_EQ(util.HexToInt(c.text), c.value) << c.text;
        EXPECT_EQ(util.HexTextToInt(c.text), c.value) << c.text;
    }
}

// The width is a minimum and zeros go in front of the sign, so -5 at width 4 becomes "00-5". In
// radix 16 a negative number is written as its 32-bit pattern.
TEST(Moorfen, IntToStr) {
    Cmoorfen util;
    struct {
        int value, radix, width;
        const char* text;
    } cases[] = {{-5, 10, 4, "00-5"},   {4095, 16, 4, "0fff"},   {0, 10, 1, "0"},
                 {63, 16, 2, "3f"},     {146600, 10, 7, "0146600"}, {10, 16, 2, "0a"},
                 {255, 16, 2, "ff"},    {5, 10, 3, "005"},        {3, 2, 8, "00000011"},
                 {-5, 16, 1, "fffffffb"}, {INT_MIN, 10, 1, "-2147483648"}};
    for (const auto& c : cases) EXPECT_EQ(util.IntToStr(c.value, c.radix, c.width), c.text);
}

TEST(Moorfen, SplitStringDropsEmptyPiecesAndAppends) {
    Cmoorfen util;
    struct {
        const char* source;
        const char* sep;
        std::vector<std::string> pieces;
    } cases[] = {{"a//b/", "/", {"a", "b"}},
                 {"abc", "/", {"abc"}},
                 {"/", "/", {}},
                 {"", "/", {}},
                 {"C:\\dir\\file.sor", "\\", {"C:", "dir", "file.sor"}},
                 {"a--b----c", "--", {"a", "b", "c"}}};
    for (const auto& c : cases) {
        // The entry already in the list must survive, since SplitString appends without clearing.
        std::vector<std::string> out{"keep"};
        util.SplitString(out, c.source, c.sep);
        std::vector<std::string> want{"keep"};
        want.insert(want.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(out, want) << c.source;
    }
}

TEST(Moorfen, ToUpper) {
    Cmoorfen util;
    EXPECT_EQ(util.ToUpper("1a2f"), "1A2F");
    EXPECT_EQ(util.ToUpper("0x"), "0X");
    EXPECT_EQ(util.ToUpper(""), "");
}
