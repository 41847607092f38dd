// The number checks of table cells: what passes for a whole and for a
// decimal number before a cell goes to the instrument.
#include "core/cellcheck.h"

#include <gtest/gtest.h>

namespace {

TEST(CellCheck, WholeAndDecimalNumbers) {
    const struct {
        const char* text;
        bool whole;
        bool decimal;
    } cases[] = {
        {"0123", true, true},     {"5", true, true},       {"", false, false},
        {"abc", false, false},    {"12a", false, false},   {"-1", false, true},
        {"+7", false, true},      {"639.05", false, true}, {"12.", false, true},
        {".5", false, true},      {".", false, false},     {"-", false, false},
        {"12,5km", false, false}, {"1e3", false, false},   {" 1", false, false},
        {"1 ", false, false},     {"1.2.3", false, false}, {"0x10", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cellcheck::IsWholeNumber(c.text), c.whole) << '"' << c.text << '"';
        EXPECT_EQ(cellcheck::IsDecimalNumber(c.text), c.decimal) << '"' << c.text << '"';
    }
}

}  // namespace
