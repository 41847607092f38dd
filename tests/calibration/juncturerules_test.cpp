// The splice editor's tables and conversions that the dialog tests do not
// reach one by one.
#include "calibration/juncturerules.h"

#include <gtest/gtest.h>

#include "calibration/juncture.h"

namespace {

using namespace juncture;

// Checks the editor's lookup table and its text, sample and DA conversions by direct calls, with
// no dialog, INI or instrument. The same conversions stand behind the saved profiles, so the
// figures here, such as 1000 m giving 0000782 samples, explain those in the dialog tests.
TEST(JunctureRules, KeyTextsBecomeCodesAndRadioPositions) {
    struct Case {
        const char* wave;
        const char* range;
        const char* pulse;
        const char* codes;  // WaveLength + Range + PulseWidth
        int w, r, p;
    } cases[] = {
        {"1550nm", "30 km", "50ns", "10B05", 1, 6, 3},
        {"1310", "Dead Zone", "5ns", "00001", 0, 0, 0},
        {"1490nm", "160 km", "20us", "21210", 2, 9, 11},
        {"1550", "1 km", "1us", "1050A", 1, 3, 7},
        // Names that match nothing leave codes and positions as they were.
        {"1625", "40 km", "3ns", "xyyzz", 9, 9, 9},
    };
    for (const Case& c : cases) {
        SpliceRespondRecord rec;
        rec.WaveLength = "x";
        rec.Range = "yy";
        rec.PulseWidth = "zz";
        // Starting values that no lookup yields for r and p together, so the last case can show
        // that unmatched names leave them untouched.
        int w = 9, r = 9, p = 9;
        CJuncture::KeyTextToCodes(c.wave, c.range, c.pulse, &w, &r, &p, &rec);
        EXPECT_EQ(rec.WaveLength + rec.Range + rec.PulseWidth, c.codes) << c.wave << c.range;
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(r, c.r);
        EXPECT_EQ(p, c.p);
    }
}

TEST(JunctureRules, SamplingRateFollowsTheRangeRadio) {
    // One rate for each range radio, falling as the range grows; the inner loop shows that the
    // pulse width has no influence.
    const double rates[RANGE_RADIOS] = {48, 48, 48, 48, 16, 8, 4, 2, 2, 1};
    for (int r = 0; r < RANGE_RADIOS; ++r)
        for (int p = 0; p < PULSE_RADIOS; ++p) EXPECT_EQ(CellSamplingRate(r, p), rates[r]) << r;
    EXPECT_EQ(SamplingRateTable[19][0], 0.5);
}

TEST(JunctureRules, SplicePointsBetweenMetresAndSamples) {
    // Counts are padded to seven digits, and text that is no number gives zero. The fraction of a
    // sample is lost, so 1000 m returns as 999.48.
    EXPECT_EQ(SamplesText("1000", 1.466, 8), "0000782");
    EXPECT_EQ(SamplesText("1000", 1.468, 8), "0000783");
    EXPECT_EQ(SamplesText("25", 1.466, 48), "0000117");
    EXPECT_EQ(SamplesText("", 1.466, 48), "0000000");
    EXPECT_EQ(SamplesText("abc", 1.466, 48), "0000000");
    EXPECT_EQ(MetresText("0000782", 1.466, 8), "999.48");
    EXPECT_EQ(MetresText("0000783", 1.468, 8), "999.39");
    EXPECT_EQ(MetresText("0000117", 1.466, 48), "24.92");
    // Counts beyond any wire field stay far beyond it rather than wrapping.
    EXPECT_GT(MetresToSamples(1e300, 1.466, 8), 1048575);
    EXPECT_LT(MetresToSamples(-1e300, 1.466, 8), 0);
}

TEST(JunctureRules, RefractiveIndexMustBeANumberFromOnePointThreeToOnePointSeven) {
    EXPECT_EQ(RefractiveIndexOf("1.46600"), 1.466);
    EXPECT_EQ(RefractiveIndexOf("1.3"), 1.3);
    EXPECT_EQ(RefractiveIndexOf("1.70000"), 1.7);
    // The whole text must be a plain number: 1.5x is refused although it starts with a valid one.
    for (const char* bad : {"", "1", "2", "1.29999", "1.70001", "abc", "1.5x", "nan", "1e0"})
        EXPECT_FALSE(RefractiveIndexOf(bad).has_value()) << bad;
}

TEST(JunctureRules, DaNotations) {
    EXPECT_EQ(DaRecordToEdit("0255"), "0ff");
    EXPECT_EQ(DaRecordToEdit("4095"), "fff");
    EXPECT_EQ(DaRecordToEdit(""), "");
    EXPECT_EQ(DaEditToRecord("0ff"), "0255");
    EXPECT_EQ(DaEditToRecord("FFF"), "4095");
    // The conversion does not limit the value; fff is the highest the edit itself keeps, enforced
    // when it loses the focus.
    EXPECT_EQ(DaEditToRecord("1000"), "4096");
    EXPECT_EQ(DaEditToRecord(""), "");
}

}  // namespace
