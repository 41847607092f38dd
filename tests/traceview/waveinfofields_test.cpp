// Trace information dialog: what the lists select and what OK stores.
#include "traceview/waveinfofields.h"

#include <gtest/gtest.h>

using namespace waveinfo;

// Checks the conversions between the codes a trace stores and what the dialog lists or shows. An
// unlisted code selects the default entry, so turning that entry back into a code loses the
// original: 654 comes back as 652.
TEST(WaveInfoFields, UnknownCodesSelectTheDefaultEntryAndStoreItsCode) {
    EXPECT_EQ(FiberTypeIndex(654), 1);
    EXPECT_EQ(FiberTypeCode(FiberTypeIndex(654)), 652);
    EXPECT_EQ(FiberTypeIndex(655), 3);
    EXPECT_EQ(FiberTypeCode(3), 655);
    EXPECT_EQ(FiberTypeCode(-1), 652);
    EXPECT_EQ(BuildConditionIndex("XX"), 1);
    EXPECT_EQ(BuildConditionIndex("OT"), 3);
    EXPECT_EQ(BuildConditionIndex("cc"), 1);
    EXPECT_EQ(BuildConditionCode(-1), "BC");
    EXPECT_EQ(BuildConditionCode(0), "CC");
}

TEST(WaveInfoFields, FiberNumberKeepsItsLow16Bits) {
    // 70000 less 65536 is 4464.
    EXPECT_EQ(FiberNumberFromText("70000"), 4464);
    EXPECT_EQ(FiberNumberFromText(""), 0);
    EXPECT_EQ(FiberNumberFromText("abc"), 0);
    // Too large for any integer type, it ends with all 16 bits set, which is -1.
    EXPECT_EQ(FiberNumberFromText("99999999999999999999999"), -1);
    // As int16_t 40000 is -25536; the text must show it unsigned.
    EXPECT_EQ(FiberNumberText(static_cast<int16_t>(40000)), "40000");
    EXPECT_EQ(FiberNumberText(12), "12");
}

TEST(WaveInfoFields, ListTextsByLanguage) {
    EXPECT_EQ(FiberTypeTexts(1)[1], "Conventional Singlemode Fiber");
    EXPECT_EQ(BuildConditionTexts(2)[3], "OT:Другие");
    EXPECT_EQ(FiberTypeTexts(3)[0], "");
}

TEST(WaveInfoFields, TimeIsReadFromItsTextPositions) {
    const TimeOfDay t = TimeFromDateText("2024-05-06 07:08:09");
    EXPECT_EQ(t.hour, 7);
    EXPECT_EQ(t.minute, 8);
    EXPECT_EQ(t.second, 9);
    // A text that stops before the time gives 0.
    EXPECT_EQ(TimeFromDateText("2024").hour, 0);
}
