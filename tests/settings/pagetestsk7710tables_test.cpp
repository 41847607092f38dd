// The SK7710 test page's buttons: their names in each distance unit, their
// codes, and the exact lookups the page opens and reads with.
#include "settings/pagetestsk7710tables.h"

#include <gtest/gtest.h>

using namespace sk7710tables;

TEST(SK7710Tables, RangeButtonsByUnitAndCode) {
    struct {
        const char* km;
        const char* kft;
        const char* mi;
        const char* code;
    } rows[] = {
        {"Dead Zone", "Dead Zone", "Dead Zone", "00"}, {"100 m", "330 ft", "109 yard", "02"},
        {"300 m", "1 kft", "328 yard", "03"},          {"1 km", "3 kft", "0.62 mi", "05"},
        {"3 km", "10 kft", "1.86 mi", "07"},           {"10 km", "30 kft", "6 mi", "09"},
        {"30 km", "100 kft", "19 mi", "0B"},           {"50 km", "160 kft", "31 mi", "0D"},
        {"80 km", "260 kft", "50 mi", "0F"},           {"160 km", "525 kft", "100 mi", "12"},
    };
    ASSERT_EQ(std::size(rows), kRangeButtons.size());
    // The rows stand in button order, so k is at once the row and the button. Unit 0 names a
    // button in km, 1 in kft and 2 in miles; the lookup by name starts from the km name, as that
    // is the name [TEST] keeps.
    for (int k = 0; k < kRangeButtonCount; ++k) {
        EXPECT_EQ(RangeButtonName(k, 0), rows[k].km) << k;
        EXPECT_EQ(RangeButtonName(k, 1), rows[k].kft) << k;
        EXPECT_EQ(RangeButtonName(k, 2), rows[k].mi) << k;
        EXPECT_EQ(RangeButtonCode(k), rows[k].code) << k;
        EXPECT_EQ(RangeButtonByName(rows[k].km), k);
        EXPECT_EQ(RangeButtonByCode(rows[k].code), k);
    }
    EXPECT_EQ(kRangeButtons.front(), 1358);
    EXPECT_EQ(kRangeButtons[8], 1366);
    // One past the last button and a fourth unit both give an empty name instead of reading
    // outside the table.
    EXPECT_EQ(RangeButtonName(kRangeButtonCount, 0), "");
    EXPECT_EQ(RangeButtonName(0, 3), "");
}

TEST(SK7710Tables, PulseButtonsByNameAndCode) {
    const char* names[] = {"5ns",   "10ns", "20ns", "50ns", "100ns", "200ns",
                           "500ns", "1us",  "2us",  "5us",  "10us",  "20us"};
    const char* codes[] = {"01", "02", "03", "05", "06", "07", "09", "0A", "0B", "0D", "0E", "10"};
    for (int k = 0; k < kPulseButtonCount; ++k) {
        EXPECT_EQ(PulseButtonName(k), names[k]);
        EXPECT_EQ(PulseButtonCode(k), codes[k]);
        EXPECT_EQ(PulseButtonByName(names[k]), k);
        EXPECT_EQ(PulseButtonByCode(codes[k]), k);
    }
    EXPECT_EQ(kPulseButtons.front(), 1345);
    EXPECT_EQ(kPulseButtons.back(), 1356);
    // -1 is what the lookups answer for no match, so their result may be passed on to
    // PulseButtonName without a check first.
    EXPECT_EQ(PulseButtonName(-1), "");
}

TEST(SK7710Tables, CodesAreExactAndNamesMatchInEitherPagesSpelling) {
    // The plain page's spelling of a choice this page offers finds its
    // button; entries without a button and the unused "0" entries match
    // nothing.
    const std::pair<const char*, int> pulses[] = {{"100NS", 4}, {"5NS", 0}, {" 20 Us", 11},
                                                  {"3ns", -1},  {"0", -1},  {"", -1}};
    for (const auto& [text, k] : pulses) EXPECT_EQ(PulseButtonByName(text), k) << text;
    // Case and blanks do not count, so 10km finds 10 km at index 5, and blind is a second name of
    // the dead zone. The whole text must match, though: blinds finds nothing, and neither does the
    // kft caption 30 kft.
    const std::pair<const char*, int> ranges[] = {
        {"80KM", 8},  {"10km", 5}, {"300m", 2}, {"blind", 0},   {"DEAD ZONE", 0},
        {"40KM", -1}, {"2KM", -1}, {"0", -1},   {"30 kft", -1}, {"blinds", -1}};
    for (const auto& [text, k] : ranges) EXPECT_EQ(RangeButtonByName(text), k) << text;
    // Unlike names, codes are compared with their case: 0A is pulse button 7, but 0a finds
    // nothing. 04, 11 and 15 belong to neither table, and 0 is not taken for 00.
    for (const char* code : {"0a", "0b", "04", "11", "15", "0"}) {
        EXPECT_EQ(RangeButtonByCode(code), -1) << code;
        EXPECT_EQ(PulseButtonByCode(code), -1) << code;
    }
    EXPECT_EQ(kDefaultRefractive, "1.46600");
    EXPECT_EQ(kRefractiveMinText, "1.30000");
    EXPECT_EQ(kRefractiveMaxText, "1.70000");
    EXPECT_EQ(kDefaultScatter, "-79");
}
