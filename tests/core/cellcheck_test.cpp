// What a table editor accepts as a value cell of each kind, and which files
// hold a table section.
#include "core/cellcheck.h"

#include <gtest/gtest.h>

#include "platform/core/profile.h"
#include "support/tempfolder.h"

using cellcheck::NumberKind;

// The whole text has to fit the kind; nothing is trimmed or cut off, so "12abc" and " 7" fail as
// Whole. Real takes a sign and one point on either side of the digits, as in "+.5" and "5.", but
// needs at least one digit and allows no exponent.
TEST(CellCheck, NumbersOfEachKind) {
    struct Case {
        NumberKind kind;
        std::vector<const char*> yes, no;
    } cases[] = {
        {NumberKind::Whole, {"0", "012", "4095"}, {"", " 7", "+5", "-1", "12.9", "12abc", "abc"}},
        {NumberKind::Hex, {"0", "0ff", "ABCdef"}, {"", "x1", "0x1", "12g", " f", "-1"}},
        {NumberKind::Real,
         {"1", "-12.5", "+.5", "5.", "999.48"},
         {"", ".", "+", "-", "1.2.3", "12,5", "12,5km", "1e3", " 1", "nan", "1.466abc"}},
    };
    for (const Case& c : cases) {
        for (const char* text : c.yes)
            EXPECT_TRUE(cellcheck::IsNumberOf(c.kind, text)) << static_cast<int>(c.kind) << text;
        for (const char* text : c.no)
            EXPECT_FALSE(cellcheck::IsNumberOf(c.kind, text)) << static_cast<int>(c.kind) << text;
    }
}

TEST(CellCheck, SectionsHoldTheirKeysWhateverTheCase) {
    TempProgramFolder folder;
    const std::string file = folder.Path("table.ini");
    // ALPHA is stored with an empty value: a key counts as held when it is present, whatever it
    // contains.
    ASSERT_TRUE(platform::WritePrivateProfileString("Table00", "ALPHA", "", file));
    ASSERT_TRUE(platform::WritePrivateProfileString("Table00", "beta", "2", file));
    const char* const both[] = {"Alpha", "Beta"};
    const char* const three[] = {"Alpha", "Beta", "Gamma"};
    EXPECT_TRUE(cellcheck::SectionHoldsKeys(file, "table00", both));
    // One absent key is enough to fail, as are an absent section and an absent file.
    EXPECT_FALSE(cellcheck::SectionHoldsKeys(file, "Table00", three));
    EXPECT_FALSE(cellcheck::SectionHoldsKeys(file, "Table01", both));
    EXPECT_FALSE(cellcheck::SectionHoldsKeys(folder.Path("missing.ini"), "Table00", both));
    EXPECT_FALSE(cellcheck::SectionHoldsKeys(folder.Path(""), "Table00", both));
}

TEST(CellCheck, CellNamesGiveRowAndColumn) {
    // The second argument appears in brackets after the row number; when it is empty the brackets
    // go too.
    EXPECT_EQ(cellcheck::CellName(3, "005", "Noise Limit"), "row 3 (005), Noise Limit");
    EXPECT_EQ(cellcheck::CellName(1, "", "Value"), "row 1, Value");
}
