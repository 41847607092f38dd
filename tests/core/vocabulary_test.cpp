/*
 * Pins the lookup tables for range and pulse choices: names by position and unit, two-character
 * codes, lengths in metres, and the shorter lists for plain and SK7710 pages. A position is the
 * common currency: code and length lookups return one, or -1 for no match, and the name functions
 * turn it into text, giving "" for -1. Changing the order of a table therefore breaks several of
 * these tests at once.
 */
#include "core/vocabulary.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/text.h"

// The name tables are flat, one block per unit laid end to end, so a name sits at position + unit
// * block size.
TEST(Vocabulary, UnitBlocks) {
    struct {
        int unit;
        const char* longName;
        const char* shortName;
    } cases[] = {{0, "1 km", "80 km"}, {1, "3 kft", "260 kft"}, {2, "0.62 mi", "50 mi"}};
    for (const auto& c : cases) {
        EXPECT_EQ(LongRangeName(5, c.unit), c.longName);
        EXPECT_EQ(LongRangeNames[5 + c.unit * LONG_RANGE_COUNT], c.longName);
        EXPECT_EQ(ShortRangeName(5, c.unit), c.shortName);
        EXPECT_EQ(ShortRangeNames[5 + c.unit * SHORT_RANGE_COUNT], c.shortName);
    }
    // Positions and units outside the tables name nothing.
    EXPECT_EQ(LongRangeName(22, 0), "");
    EXPECT_EQ(LongRangeName(-1, 0), "");
    EXPECT_EQ(LongRangeName(0, 3), "");
    EXPECT_EQ(ShortRangeName(16, 2), "");
    EXPECT_EQ(ShortRangeName(0, -1), "");
}

// Codes match exactly: upper case, two characters, no spaces. The pulse list is shorter than the
// range list, so "15" is a range but not a pulse.
TEST(Vocabulary, TwoCharacterCodes) {
    struct {
        const char* code;
        int range;  // position in RangeCodes, -1 none
        int pulse;  // position in PulseCodes, -1 none
    } cases[] = {
        {"00", 0, 0},   {"0A", 10, 10},  {"12", 18, 18},  {"13", 19, 19},
        {"15", 21, -1}, {"16", -1, -1},  {"0a", -1, -1},  {"", -1, -1},
        {"0", -1, -1},  {" 0A", -1, -1}, {"0A ", -1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindRangeCode(c.code), c.range) << '"' << c.code << '"';
        EXPECT_EQ(FindPulseCode(c.code), c.pulse) << '"' << c.code << '"';
    }
    // "12" is hexadecimal: position 18, 160 km, not 12 km.
    EXPECT_EQ(LongRangeName(FindRangeCode("12"), 0), "160 km");
    EXPECT_EQ(LongRangeName(FindRangeCode("0A"), 0), "20 km");
    EXPECT_EQ(PulseNames[FindPulseCode("0A")], "1us");

    // An entry's code is its own position in two hex digits, so entry 18 must read "12".
    for (int i = 0; i < LONG_RANGE_COUNT; ++i)
        EXPECT_EQ(RangeCodes[i], platform::Format("%02X", i));
    for (int i = 0; i < PULSE_COUNT; ++i) EXPECT_EQ(PulseCodes[i], platform::Format("%02X", i));
}

// 301 stands for the short list's dead zone, next to the real 300 m; the long list gives position
// 3 for both.
TEST(Vocabulary, RangeByLength) {
    struct {
        int metres;
        int shortPos;
        const char* shortName;  // km block
        int longPos;
        const char* longName;
    } cases[] = {
        {300, 9, "300 m", 3, "300 m"},  // never the dead-zone entry 8
        {301, 8, "Dead Zone", 3, "300 m"},
        {50, -1, "", 0, "Dead Zone"},  // the first entry with the half length wins
        {100, 10, "100 m", 2, "100 m"},
        {1000, 11, "1 km", 5, "1 km"},
        {2000, 0, "2 km", 6, "2 km"},
        {200000, 7, "200 km", 19, "200 km"},
        {60000, -1, "", 14, "60 km"},
        {0, -1, "", 20, "0"},
        {12345, -1, "", -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.metres);
        EXPECT_EQ(ShortRangePosition(c.metres), c.shortPos);
        EXPECT_EQ(ShortRangeName(ShortRangePosition(c.metres), 0), c.shortName);
        EXPECT_EQ(LongRangePosition(c.metres), c.longPos);
        EXPECT_EQ(LongRangeName(LongRangePosition(c.metres), 0), c.longName);
    }
    // The length is given in metres whatever the unit; the unit picks only the name.
    EXPECT_EQ(ShortRangeName(ShortRangePosition(100), 1), "330 ft");
}

TEST(Vocabulary, PlainAndSK7710Choices) {
    // The plain range code is the short-list position in one hex digit.
    EXPECT_EQ(ShortRangeName(std::stoi(std::string(PlainRangeCodes[9]), nullptr, 16), 0), "300 m");
    EXPECT_EQ(ShortRangeName(std::stoi(std::string(PlainRangeCodes[8]), nullptr, 16), 0),
              "Dead Zone");
    EXPECT_EQ(PlainRangeCodes[15], "F");

    // Plain pulse code k names the pulse at entry k of the SK7710 list.
    struct {
        const char* code;
        const char* pulse;
    } pulses[] = {{"0", "5ns"}, {"3", "50ns"}, {"7", "1us"}, {"A", "10us"}, {"B", "20us"}};
    for (const auto& c : pulses) {
        int k = -1;
        for (int i = 0; i < SK7710_PULSE_COUNT; ++i)
            if (PlainPulseCodes[i] == c.code) k = i;
        // Stops the test before a missing code's -1 is used as an index.
        ASSERT_GE(k, 0) << c.code;
        // Two steps: "7" is entry 7, which holds position 10, and that pulse is "1us".
        EXPECT_EQ(PulseNames[SK7710PulseIndexes[k]], c.pulse) << c.code;
    }

    // The SK7710 page's ranges and pulses and the codes they send.
    const char* rangeCodes[] = {"00", "02", "03", "05", "07", "09", "0B", "0D", "0F", "12"};
    const char* rangeNames[] = {"Dead Zone", "100 m", "300 m", "1 km",  "3 km",
                                "10 km",     "30 km", "50 km", "80 km", "160 km"};
    // The indexes point into the long tables: the last entry holds 18, hence code "12" and "160
    // km". A range added to the page needs an entry in both lists above.
    for (int i = 0; i < SK7710_RANGE_COUNT; ++i) {
        EXPECT_EQ(RangeCodes[SK7710RangeIndexes[i]], rangeCodes[i]);
        EXPECT_EQ(LongRangeName(SK7710RangeIndexes[i], 0), rangeNames[i]);
    }
    EXPECT_EQ(LongRangeName(SK7710RangeIndexes[8], 1), "260 kft");
    const char* pulseCodes[] = {"01", "02", "03", "05", "06", "07",
                                "09", "0A", "0B", "0D", "0E", "10"};
    // The page leaves out some pulses, "04" and "08" among them, so i and the code drift apart.
    for (int i = 0; i < SK7710_PULSE_COUNT; ++i)
        EXPECT_EQ(PulseCodes[SK7710PulseIndexes[i]], pulseCodes[i]);
}
