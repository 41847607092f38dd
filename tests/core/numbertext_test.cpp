// Numbers read from text as the settings store reads them.
#include "core/numbertext.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

// Only the characters are judged, not their order: digits, signs and points pass, so "1.2.3" and
// the empty text count as numbers.
TEST(NumberText, WhatCountsAsATypedNumber) {
    for (const char* yes : {"", "12", "-1.5", "+3", "1.2.3", "3-"})
        EXPECT_TRUE(numtext::IsNumber(yes)) << yes;
    for (const char* no : {"nan", "inf", "1e2", "0x10", " 1", "1,5", "５"})
        EXPECT_FALSE(numtext::IsNumber(no)) << no;
}

// Decimal reads the longest number at the start, exponent included, and Whole drops the fraction
// of that value. Integer stops at the first character after the digits, so "1e2" gives 100, 100
// and 1. Both whole-number readers are held to the int range, and text with no number gives 0.
TEST(NumberText, DecimalWholeAndIntegerValues) {
    struct Case {
        const char* text;
        double decimal;
        int whole;
        int integer;
    } cases[] = {
        {"12.75", 12.75, 12, 12},
        {"  -3.9kg", -3.9, -3, -3},
        {"+.5", 0.5, 0, 0},
        {"1e2", 100.0, 100, 1},
        {"2E-1x", 0.2, 0, 2},
        {"7e", 7.0, 7, 7},
        {"nan", 0.0, 0, 0},
        {"inf", 0.0, 0, 0},
        {"0x10", 0.0, 0, 0},
        {"", 0.0, 0, 0},
        {"-", 0.0, 0, 0},
        {"99999999999", 99999999999.0, INT_MAX, INT_MAX},
        {"-99999999999", -99999999999.0, INT_MIN, INT_MIN},
        {"2147483648", 2147483648.0, INT_MAX, INT_MAX},
        {"-2147483648", -2147483648.0, INT_MIN, INT_MIN},
        {"1e-400", 0.0, 0, 1},
        {"-0.0001e-400", 0.0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(numtext::Decimal(c.text), c.decimal) << c.text;
        EXPECT_EQ(numtext::Whole(c.text), c.whole) << c.text;
        EXPECT_EQ(numtext::Integer(c.text), c.integer) << c.text;
    }
    // Beyond a double: the largest value of the sign, not 0.
    EXPECT_EQ(numtext::Decimal("1e400"), HUGE_VAL);
    EXPECT_EQ(numtext::Decimal("-0.5e400"), -HUGE_VAL);
    // A plain run of 400 digits overflows a double just as an exponent does.
    EXPECT_EQ(numtext::Decimal(std::string(400, '9')), HUGE_VAL);
    // Whole clamps the infinite value to the int range.
    EXPECT_EQ(numtext::Whole("-1e400"), INT_MIN);
}
