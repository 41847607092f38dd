// Read-out texts of the trace window and the arithmetic of its redraw.
#include "traceview/wavetexts.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "traceview/wavetables.h"

using namespace wavetext;

namespace {

// A 10 km trace held in km with events at the given distances (metres).
TraceSlot KmTrace(std::initializer_list<double> distances) {
    TraceSlot s;
    // The window below is in km while event distances stay in metres; 10000 points over 10 km put
    // sample n at n metres.
    s.bKmUnit = 1;
    s.nPointCount = 10000;
    s.bHasEvents = 1;
    s.Params.dFullXEnd = 10.0;
    s.Params.dViewXEnd = 10.0;
    s.Params.dFullYEnd = 50.0;
    s.Params.dViewYEnd = 50.0;
    s.Params.dScaleY = 1.0;
    s.Params.nRange = 100000;
    int j = 0;
    for (double d : distances) {
        TraceEvent& e = s.Events[j];
        e.nIndex = j++;
        e.dDistance = d;
        e.bShown = 1;
        e.byType = 2;
        e.fSpliceLoss = 0.25f;
        // j was already raised above, so the totals run 1.5, 3.0, 4.5 with the event's one-based
        // number.
        e.fTotalLoss = 1.5f * j;
        e.fSlope = 0.2f;
    }
    s.nEventCount = s.nShownEventCount = j;
    return s;
}

TEST(WaveTexts, DistanceColumnsAndSummaryFollowUnitAndFormat) {
    TraceSlot s = KmTrace({2500.0, 5000.0, 10000.0});
    s.Params.bNewFormat = 1;
    auto rows = BuildEventRows(s, 1, 0, 1, Target::Screen);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0], "1");
    EXPECT_EQ(rows[0][1], "Non-reflective");
    // 2500 m / 0.3048 = 8202.10 ft. The new format prints five decimals, the old one three. The
    // first section starts at zero, so it equals the distance.
    EXPECT_EQ(rows[0][2], "8.20210");
    EXPECT_EQ(rows[0][3], "8.20210");
    EXPECT_EQ(rows[1][2], "16.40420");
    EXPECT_EQ(rows[1][3], "8.20210");
    s.Params.bNewFormat = 0;
    EXPECT_EQ(BuildEventRows(s, 1, 0, 1, Target::Screen)[0][2], "8.202");

    auto sum = BuildSummary(s, 0, 1, Target::Screen, false);
    ASSERT_TRUE(sum);
    EXPECT_EQ(sum->totalLength, "Total Length: 32.80840kft");
    EXPECT_EQ(sum->totalLoss, "Total Loss:    4.50dB");
    // 4.50 dB, the last event's total, over 10 km. The average stays in dB/km although the lengths
    // are in kft.
    EXPECT_EQ(sum->averageLoss, "Ave.  Loss:    0.450dB/km");
    EXPECT_EQ(BuildSummary(s, 0, 1, Target::Report, false)->averageLoss,
              "Ave.  Loss:   0.450dB/km");
    EXPECT_EQ(BuildSummary(s, 1, 0, Target::Report, true)->averageLoss, "平均损耗:   0.450dB/km");
    EXPECT_EQ(BuildSummary(s, 1, 0, Target::Report, false)->averageLoss,
              "平均损耗:     0.450dB/km");
}

TEST(WaveTexts, LossSlopeAndReflectanceCells) {
    TraceSlot s = KmTrace({1000.0, 2000.0, 3000.0, 4000.0, 5000.0});
    s.Events[0].fSpliceLoss = 0.0f;  // dash
    s.Events[1].fSpliceLoss = 0.0f;  // hidden by its state
    s.Events[1].nLossState = 2;
    s.Events[1].fSlope = 2.5f;   // out of range: dash
    s.Events[2].fSlope = -2.0f;  // printed
    s.Events[2].byType = 1;      // reflective
    s.Events[2].fReflectance = -45.5f;
    s.Events[3].byType = 1;
    s.Events[3].nReflectanceState = 2;  // hidden
    s.Events[3].nSlopeState = 2;
    s.Events[4].fSpliceLoss = 0.0f;  // last of the table: empty
    // Column 4 is the splice loss, 6 the slope, 7 the reflectance. A dash stands for a value that
    // cannot be given, an empty cell for one that is hidden or does not apply to the event.
    auto rows = BuildEventRows(s, 1, 0, 0, Target::Screen);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0][4], "-.---");
    // The first two events both have zero loss, but the hiding state of the second wins over the
    // dash.
    EXPECT_EQ(rows[1][4], "");
    EXPECT_EQ(rows[4][4], "");
    EXPECT_EQ(rows[1][6], "-.---");
    EXPECT_EQ(rows[2][6], "-2.000");
    EXPECT_EQ(rows[3][6], "");
    EXPECT_EQ(rows[2][7], "-45.50");
    EXPECT_EQ(rows[3][7], "");
    EXPECT_EQ(rows[0][7], "");
}

TEST(WaveTexts, HiddenEventsAreNotNumberedAndLossCellIsDecidedByTheWholeTable) {
    // A hidden event in the middle: the rows count the shown events, and a
    // section runs from the shown event before it.
    TraceSlot s = KmTrace({1000.0, 2000.0, 3000.0, 4000.0});
    s.Events[1].bShown = 0;
    auto rows = BuildEventRows(s, 1, 0, 0, Target::Screen);
    ASSERT_EQ(rows.size(), 3u);
    for (size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(rows[r][0], std::to_string(r + 1));
    EXPECT_EQ(rows[1][2], "3.000");
    // From the shown event at 1000 m to the one at 3000 m; the hidden one at 2000 m does not split
    // the section.
    EXPECT_EQ(rows[1][3], "2.000");
    EXPECT_EQ(rows[1][4], "0.250");
    EXPECT_EQ(rows[2][4], "");  // the table's last event

    // The last event hidden: the last row is not the table's last event.
    s = KmTrace({1000.0, 2000.0, 3000.0});
    s.Events[2].bShown = 0;
    rows = BuildEventRows(s, 1, 0, 0, Target::Screen);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][0], "2");
    // The loss prints because the hidden event still holds the last place of the table.
    EXPECT_EQ(rows[1][4], "0.250");
}

TEST(WaveTexts, DashTextsForZeroLengthAndLargeOffset) {
    TraceSlot s = KmTrace({0.0});
    auto sum = BuildSummary(s, 0, 0, Target::Screen, false);
    ASSERT_TRUE(sum);
    // A zero length leaves nothing to divide by, so length and average are dashed while the
    // event's loss remains.
    EXPECT_EQ(sum->totalLength, "Total Length: -.--");
    EXPECT_EQ(sum->totalLoss, "Total Loss:    1.50dB");
    EXPECT_EQ(sum->averageLoss, "Ave.  Loss:    -.---");

    s = KmTrace({800.0});
    s.bDistanceOffsetOn = 1;
    s.fDistanceOffset = 900.0f;
    sum = BuildSummary(s, 0, 0, Target::Screen, false);
    EXPECT_EQ(sum->totalLength, "Total Length: -.--");
    EXPECT_EQ(sum->averageLoss, "Ave.  Loss:    -.---");
    EXPECT_EQ(BuildEventRows(s, 1, 0, 0, Target::Screen)[0][5], "-.---");

    s.nShownEventCount = 0;
    EXPECT_FALSE(BuildSummary(s, 0, 0, Target::Screen, false));
}

// Another maker's file: the length counts to the event the file marks as the
// fibre end (a noise spike is listed after it), the total loss is the file's
// end-to-end loss, and without a total loss no average is made up either.
// The average spreads the end-to-end loss over the file's end-to-end markers
// where it gives them (200,000 x 100 ps at 1.5: 3.99723 km).
TEST(WaveTexts, SummaryOfAnotherMakersFile) {
    // 7.34 dB / 3.744 km = 1.960 and 7.34 / 3.99723 = 1.836. Markers in reverse order give no
    // length, so the average falls back to the 3.744 km. Rows that are not foreign ignore both the
    // end-to-end loss and the markers and use the event's total: 2.5 / 3.744 = 0.668.
    struct Case {
        bool foreign;
        int32_t endToEnd;  // 0.001 dB
        float lastTotal;   // the last event's own total
        std::array<int32_t, 2> markers;
        const char* loss;
        const char* average;
    } cases[] = {
        {true, 7340, 0.0f, {0, 0}, "Total Loss:    7.34dB", "Ave.  Loss:    1.960dB/km"},
        {true, 7340, 0.0f, {-10000, 190000}, "Total Loss:    7.34dB", "Ave.  Loss:    1.836dB/km"},
        {true, 7340, 0.0f, {190000, -10000}, "Total Loss:    7.34dB", "Ave.  Loss:    1.960dB/km"},
        {true, 0, 0.0f, {0, 0}, "Total Loss:    -.--", "Ave.  Loss:    -.---"},
        {false, 7340, 0.0f, {0, 0}, "Total Loss:    -.--", "Ave.  Loss:    -.---"},
        {false, 0, 2.5f, {0, 0}, "Total Loss:    2.50dB", "Ave.  Loss:    0.668dB/km"},
        {false, 0, 2.5f, {-10000, 190000}, "Total Loss:    2.50dB", "Ave.  Loss:    0.668dB/km"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.loss) + " " + c.average);
        TraceSlot s = KmTrace({1000.0, 3744.0, 7500.0});
        // The index turns the marker times into a length, one way: 20 us * 299792.458 km/s / 1.5 =
        // 3.99723 km.
        s.Params.dRefractiveIndex[0] = 1.5;
        s.Params.fDistanceFactor = 1.0f;
        s.FileValues.nEndToEndMarkers = c.markers;
        for (int i = 0; i < 3; ++i) {
            s.Events[i].wPoint = static_cast<uint16_t>(1000 * (i + 1));
            // Clears the totals KmTrace set, which would otherwise stand in where a case has none.
            s.Events[i].fTotalLoss = 0.0f;
        }
        // Goes to the event at the marked end, not to the last one listed.
        s.Events[1].fTotalLoss = c.lastTotal;
        s.FileValues.nFileEndPoint = 2000;  // the middle event
        s.FileValues.bForeign = c.foreign;
        s.FileValues.nEndToEndLoss = c.endToEnd;
        const auto sum = BuildSummary(s, 0, 0, Target::Screen, false);
        ASSERT_TRUE(sum);
        // The marked end sets the length in the rows that are not foreign too.
        EXPECT_EQ(sum->totalLength, "Total Length: 3.74400km");
        EXPECT_EQ(sum->totalLoss, c.loss);
        EXPECT_EQ(sum->averageLoss, c.average);
    }
}

TEST(WaveTexts, RangeLabels) {
    struct Case {
        // In tenths of a metre: 3000 is 300 m. -1 stands for the dead zone, which 3010 also names,
        // as does 500 with the model SK7710.
        int nRange;
        const char* model;
        int u;
        int lang;
        const char* label;
    };
    const Case cases[] = {
        {3000, "", 0, 0, "300 m"},
        {3000, "", 1, 0, "1 kft"},
        {3000, "SK7710", 0, 0, "300 m"},
        {3010, "", 0, 0, "Dead Zone"},
        {10000, "", 0, 0, "1 km"},
        {10000, "", 1, 0, "3 kft"},
        {10000, "", 2, 0, "0.62 mi"},
        {10000, "RM5400", 1, 0, "3 kft"},
        {500, "SK7710", 0, 0, "Dead Zone"},
        {0, "SK7710", 0, 0, "0"},
        {-1, "", 0, 1, "盲区"},
        {-1, "", 0, 2, "Мертвый"},
        {-1, "", 0, 0, "Dead Zone"},
        {1230, "", 0, 0, "123m"},
        {70000, "", 0, 0, "7km"},
    };
    for (const Case& c : cases) {
        TraceSlot s;
        s.Params.nRange = c.nRange;
        s.strModel = c.model;
        EXPECT_EQ(RangeLabel(s, c.u, c.lang), c.label) << c.nRange << " " << c.model << " " << c.u;
    }
}

TEST(WaveTexts, HeadersScalesAndFixedTexts) {
    EXPECT_EQ(DistanceColumnHeaders(0, 1)->distance, "Distance(kft)");
    EXPECT_EQ(DistanceColumnHeaders(1, 2)->section, "段(mi)");
    // Language 2 has no column headers: the result is empty and must be tested before use.
    EXPECT_FALSE(DistanceColumnHeaders(2, 0));
    EXPECT_EQ(*DistanceCaption(0, 2, 0), "Distance(ya)");
    EXPECT_EQ(*DistanceCaption(1, 0, 1), "距离(km)");

    // 10 divisions in Y, 16 in X: (20 - 10) / 10 = 1.00 here, and 16 km / 16 = 1.00 below.
    EXPECT_EQ(YScaleText(10, 20), "Y:1.00 dB/div");
    EXPECT_EQ(XScaleText(0, 1, 0, 16), "X:1.00 km/div");
    EXPECT_EQ(XScaleText(2, 0, 0, 1600), "X:109.00 yd/div");
    EXPECT_EQ(XScaleText(3, 1, 0, 16), "");

    TraceSlot m;
    m.bKmUnit = 0;
    m.Params.dViewXStart = 1000.0;
    m.Params.dViewXEnd = 3000.0;
    m.bDistanceOffsetOn = 1;
    m.fDistanceOffset = 500.0f;
    // Start, middle and end of the view less the offset, in km although the trace is held in
    // metres: 1000 - 500 = 500 m.
    EXPECT_EQ(FixedXTexts(m, 0), (std::array<std::string, 3>{"0.500km", "1.500km", "2.500km"}));
}

TEST(WaveTexts, TypeNamesBySlotLanguageAndRender) {
    // The arguments are language, slot and type, so type 0 reads differently in slot 0 and slot 3.
    EXPECT_EQ(EventTypeName(0, 0, 0, Target::Screen), "Attenuation");
    EXPECT_EQ(EventTypeName(0, 3, 0, Target::Screen), "Non-reflective");
    EXPECT_EQ(EventTypeName(1, 0, 2, Target::Screen), "增益");
    // In slot 2, type 4 has a Russian name on the screen; the Russian report and the English
    // screen give an empty text.
    EXPECT_EQ(EventTypeName(2, 2, 4, Target::Screen), "Не отражает");
    EXPECT_EQ(EventTypeName(2, 2, 4, Target::Report), "");
    EXPECT_EQ(EventTypeName(0, 2, 4, Target::Screen), "");
}

TEST(WaveRender, DistanceOffsetLimit) {
    TraceSlot s;
    s.Params.nRange = 20000;
    EXPECT_EQ(DistanceOffsetLimit(s), 1000.0);
    s.Params.nRange = -1;
    // A range of -1 has no length to halve, so a fixed limit that depends on the model applies.
    EXPECT_EQ(DistanceOffsetLimit(s), 150.0);
    s.strModel = "SK7710";
    EXPECT_EQ(DistanceOffsetLimit(s), 25.0);
}

TEST(WaveRender, DisplayCopyCompressesOtherSlotsAndLimitsTheCurrentOne) {
    auto samples = std::make_unique<double[][TRACE_MAX_SAMPLES]>(TRACE_SLOT_COUNT);
    auto display = std::make_unique<double[][TRACE_MAX_SAMPLES]>(TRACE_SLOT_COUNT);
    for (int i = 0; i < TRACE_SLOT_COUNT; ++i) {
        samples[i][0] = 25.0;
        samples[i][1] = 5.0;
        // The last place shows that the copy covers the whole array and not just nPointCount
        // samples, which this test leaves unset.
        samples[i][TRACE_MAX_SAMPLES - 1] = 50.0;
    }
    TraceSlot cur;
    cur.Params.dFullYEnd = 50.0;
    cur.Params.dViewYStart = 10.0;
    cur.Params.dViewYEnd = 20.0;
    BuildDisplayCopy(cur, 2, samples.get(), display.get());
    EXPECT_DOUBLE_EQ(display[1][0], 15.0);
    // 10 + 5 * (20 - 10) / 50 = 11. The current slot 2 keeps its scale and is clamped: 25 to 20, 5
    // to 10.
    EXPECT_DOUBLE_EQ(display[6][1], 11.0);
    EXPECT_DOUBLE_EQ(display[0][TRACE_MAX_SAMPLES - 1], 20.0);
    EXPECT_EQ(display[2][0], 20.0);
    EXPECT_EQ(display[2][1], 10.0);
}

TEST(WaveRender, EventMarksAlternateAndStayInTheWindow) {
    TraceSlot s = KmTrace({0.0, 2500.0, 5000.0, 7500.0, 10000.0, 11000.0});
    s.Params.dViewXEnd = 10.0;
    s.Events[3].bUserAdded = 1;
    std::vector<double> samples(TRACE_MAX_SAMPLES, 20.0);
    samples[7500] = -1.0;  // below the Y window: listed, not marked
    const VisibleSamples vis = ComputeVisibleSamples(s);
    EXPECT_EQ(vis.first, 0);
    EXPECT_EQ(vis.last, 10000);
    auto marks = ComputeEventMarks(s, samples.data(), vis, 1000);
    ASSERT_EQ(marks.size(), 4u);
    EXPECT_EQ(marks[0].k, 1);
    EXPECT_EQ(marks[0].labelPos, 2);
    EXPECT_EQ(marks[1].k, 2);
    EXPECT_EQ(marks[1].labelPos, 7);
    EXPECT_DOUBLE_EQ(marks[1].x, 2.5);
    EXPECT_DOUBLE_EQ(marks[1].yLow, 18.5);
    EXPECT_DOUBLE_EQ(marks[1].yHigh, 21.5);
    EXPECT_EQ(marks[2].k, 3);
    EXPECT_EQ(marks[3].k, 5);  // event 4 is below the window, event 6 beyond it
    // The label position follows the event's number, not its place in marks: events 1 and 5 get 2,
    // event 2 gets 7.
    EXPECT_EQ(marks[3].labelPos, 2);

    samples[7500] = 20.0;
    // vis comes from the slot alone, so it still holds after the sample change. Event 4 is back
    // and moves event 5 to marks[4].
    marks = ComputeEventMarks(s, samples.data(), vis, 1000);
    ASSERT_EQ(marks.size(), 5u);
    EXPECT_TRUE(marks[3].userAdded);
    EXPECT_FALSE(marks[2].userAdded);
}

}  // namespace
