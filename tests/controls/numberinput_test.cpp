#include "controls/numberinput.h"

#include <gtest/gtest.h>

using controls::AcceptsChar;

namespace {

struct KeyCase {
    const char* text;
    int selStart, selEnd;
    char typed;
    int decimals;
    bool accepted;
};

}  // namespace

TEST(NumberInput, KeystrokesAreJudgedAtTheCursorWithTheSelectionReplaced) {
    const KeyCase cases[] = {
        {"", 0, 0, '-', 2, true},        // a sign at the start of an empty box
        {"", 0, 0, '.', 2, false},       // no point at the start
        {"-", 1, 1, '.', 2, false},      // nor right after a leading sign
        {"1.2", 3, 3, '.', 2, false},    // a second point
        {"1.2", 1, 1, '.', 2, false},    // a second point anywhere
        {"1.23", 4, 4, '5', 2, false},   // a third decimal
        {"1.23", 0, 0, '4', 2, true},    // before the point: 41.23
        {"1.23", 1, 1, '4', 2, true},    // right in front of the point
        {"1.23", 0, 4, '5', 2, true},    // whole text selected: gives "5"
        {"1.23", 4, 0, '5', 2, true},    // selection made backwards
        {"1.23", 3, 4, '9', 2, true},    // replaces the last decimal
        {"1.2", 3, 3, '3', 2, true},     // second decimal
        {"-5", 0, 0, '-', 2, false},     // one sign only
        {"5", 0, 0, '-', 2, true},       // sign put in front
        {"5", 1, 1, '-', 2, false},      // sign after a digit
        {"-5", 0, 1, '-', 2, true},      // the old sign selected and retyped
        {"12", 1, 1, '.', 2, true},      // point inside the number
        {"1.5", 1, 3, '.', 2, true},     // ".5" selected: the point may come back
        {"12", 2, 2, 'a', 2, false},     // letters
        {"12", 2, 2, ' ', 2, false},     // blanks
        {"12", 2, 2, 3, 2, false},       // Ctrl+C
        {"12", 2, 2, 22, 2, false},      // Ctrl+V
        {"12", 2, 2, 24, 2, false},      // Ctrl+X
        {"12", 2, 2, 8, 2, true},        // Backspace passes unjudged
        {"1.2345", 6, 6, '6', 5, true},  // five decimals allowed
        {"1.23456", 7, 7, '7', 5, false}, {"1.23", 4, 4, '5', 5, true},
        {"1", 1, 1, '.', 0, false},  // no decimals: no point at all
        {"1", 1, 1, '2', 0, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AcceptsChar(c.text, c.selStart, c.selEnd, c.typed, c.decimals), c.accepted)
            << '"' << c.text << "\" [" << c.selStart << ',' << c.selEnd << "] '"
            << (c.typed >= 32 ? c.typed : '?') << "' (" << int(c.typed) << ") decimals "
            << c.decimals;
    }
}

TEST(NumberInput, CaretOutsideTheTextIsHeldToIt) {
    EXPECT_FALSE(AcceptsChar("1.23", 9, 9, '5', 2));
    EXPECT_TRUE(AcceptsChar("1.23", -3, -3, '5', 2));
}

TEST(NumberInput, UnfinishedNumberNoticeKeepsItsTwoCharacterThreshold) {
    for (const char* text : {"1.5", ".5", "1.", ".50", "-1.5", "-."}) {
        EXPECT_TRUE(controls::NeedsFocusNotice(text)) << text;
    }
    for (const char* text : {"1.50", "15", "", "-", "1.23456", "-1.25"}) {
        EXPECT_FALSE(controls::NeedsFocusNotice(text)) << text;
    }
}
