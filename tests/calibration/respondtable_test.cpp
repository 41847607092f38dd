// The response table without a window: rows and codes of both layouts, the
// show and take rules, the conversion, the checks before a write and the
// refractive-index rule against the simulated instrument.
#include "calibration/respondtable.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "link/commandsupport.h"
#include "link/samplingparam.h"
#include "support/messagelog.h"
#include "support/simulatorfixture.h"

using namespace respond;

namespace {

// Every member starts at zero or empty, so a label that matches nothing shows up as rate 0 instead
// of a leftover value.
struct Codes {
    int k = 0, l = 0, m = 0;
    RespondRecord rec;
    double rate = 0;
};

// Starts from a fresh Codes on each call. RowTextToCodes leaves its outputs alone when a text
// matches nothing, so reusing one object would let an earlier row's codes hide a bad label.
Codes Convert(Layout layout, const RowLabels& row) {
    Codes c;
    RowTextToCodes(layout, row.waveLength, row.range, row.pulseWidth, &c.k, &c.l, &c.m, &c.rec,
                   &c.rate);
    return c;
}

TEST(RespondTable, RowsOfBothLayoutsAddressDistinctCells) {
    for (Layout layout : {Layout::Standard, Layout::New}) {
        const bool standard = layout == Layout::Standard;
        const auto& rows = Rows(layout);
        ASSERT_EQ(rows.size(), standard ? 44u : 90u);
        const size_t half = rows.size() / 2;
        // The set drops duplicates, so its size equals the row count at the end only if no two
        // rows share a wavelength, range and pulse code.
        std::set<std::tuple<int, int, int>> cells;
        for (size_t r = 0; r < rows.size(); ++r) {
            EXPECT_EQ(rows[r].waveLength, r < half ? "1310" : "1550");
            // Both halves list the same points.
            EXPECT_EQ(rows[r].range, rows[r % half].range);
            EXPECT_EQ(rows[r].pulseWidth, rows[r % half].pulseWidth);
            const Codes c = Convert(layout, rows[r]);
            EXPECT_GT(c.rate, 0) << r;
            EXPECT_LT(c.l, standard ? kStandardRanges : kNewRanges);
            EXPECT_LT(c.m, standard ? kStandardPulses : kNewPulses);
            cells.insert({c.k, c.l, c.m});
        }
        EXPECT_EQ(cells.size(), rows.size());
    }
    // The set check above would pass in any row order, so these fixed rows pin the order itself.
    EXPECT_EQ(Rows(Layout::Standard)[9].range, "20Km");
    EXPECT_EQ(Rows(Layout::Standard)[9].pulseWidth, "100ns");
    EXPECT_EQ(Rows(Layout::New)[16].range, "10Km");
    EXPECT_EQ(Rows(Layout::New)[21].pulseWidth, "1us");
}

TEST(RespondTable, LabelTextsGiveCodesAndRates) {
    struct Case {
        Layout layout;
        RowLabels row;
        int k, l, m;
        const char* codes;
        double rate;
    };
    // Each code is one upper-case hex digit, so pulse 12 gives the C of 19C. The same label can
    // differ by layout: 5Km is range 1 in the standard layout but 3 in the new one, and 10Km has
    // rate 80 in one and 160 in the other.
    const Case cases[] = {
        {Layout::Standard, {"1310", "2Km", "5ns"}, 0, 0, 0, "000", 160},
        {Layout::New, {"1550", "320Km", "20us"}, 1, 9, 12, "19C", 20},
        {Layout::Standard, {"1310", "5Km", "10ns"}, 0, 1, 1, "011", 160},
        {Layout::New, {"1310", "5Km", "30ns"}, 0, 3, 3, "033", 160},
        {Layout::Standard, {"1550", "10Km", "20ns"}, 1, 2, 2, "122", 80},
        {Layout::New, {"1550", "10Km", "1us"}, 1, 4, 8, "148", 160},
        {Layout::Standard, {"1310", "200Km", "20us"}, 0, 7, 11, "07B", 20},
        {Layout::New, {"1310", "2.4Km", "300ns"}, 0, 2, 6, "026", 160},
    };
    for (const Case& c : cases) {
        const Codes got = Convert(c.layout, c.row);
        EXPECT_EQ(std::tie(got.k, got.l, got.m), std::tie(c.k, c.l, c.m)) << c.codes;
        EXPECT_EQ(got.rec.WaveLength + got.rec.Range + got.rec.PulseWidth, c.codes);
        EXPECT_EQ(got.rate, c.rate) << c.codes;
    }
    // Texts that match nothing (case counts) keep what the previous row set.
    int k = 1, l = 5, m = 7;
    double rate = 40;
    RespondRecord rec;
    // Only the wavelength is filled beforehand, so the checks below can tell a field that was kept
    // ("1") from one that was never set ("").
    rec.WaveLength = "1";
    RowTextToCodes(Layout::Standard, "1625", "5km", "7ns", &k, &l, &m, &rec, &rate);
    EXPECT_EQ(std::tie(k, l, m), std::make_tuple(1, 5, 7));
    EXPECT_EQ(rate, 40);
    EXPECT_EQ(rec.WaveLength, "1");
    EXPECT_EQ(rec.Range, "");
}

// Columns 3 to 34 are four groups of eight option lists. Column 34 is 31 past the first, 3 * 8 +
// 7, hence the last list of the 4th group; column 20 is 17 past it, 2 * 8 + 1, hence 3rd G2. A
// language without a header text gives an empty string.
TEST(RespondTable, ColumnsHeadersAndLists) {
    EXPECT_EQ(ColumnHeader(0, 1), "波长");
    EXPECT_EQ(ColumnHeader(2, 2), "Длительность импульса");
    EXPECT_EQ(ColumnHeader(1, 3), "");
    EXPECT_EQ(ColumnHeader(3, 1), "1st G1");
    EXPECT_EQ(ColumnHeader(34, 1), "4th F4");
    EXPECT_EQ(ColumnHeader(20, 0), "3rd G2");
    EXPECT_EQ(ColumnHeader(39, 0), "Min 0 DA");
    EXPECT_EQ(ColumnHeader(43, 0), "Juncture1 3");
    EXPECT_EQ(ColumnHeader(44, 2), "Clear PW");
    EXPECT_EQ(OptionListOfColumn(3), 0);
    EXPECT_EQ(OptionListOfColumn(26), 7);
    EXPECT_EQ(OptionListOfColumn(27), 0);
    // A DA column takes free text and has no option list, which -1 stands for.
    EXPECT_EQ(OptionListOfColumn(35), -1);
    EXPECT_EQ(OptionList(OptionListOfColumn(44)).size(), 12u);
    // The index comes back as a lower-case hex digit. A text that is no option gives the list's
    // size, one past the last valid index: 12, or "c", for the twelve clear pulses. The match is
    // case-sensitive, so "g11" gives 2 in a list of two.
    EXPECT_EQ(OptionTextToIndex(OptionList(kClearPulseList), "10us"), "a");
    EXPECT_EQ(OptionTextToIndex(OptionList(kClearPulseList), "25us"), "c");
    EXPECT_EQ(OptionTextToIndex(OptionList(0), "g11"), "2");
}

// Fields are addressed by table column number; those not listed keep their default.
RespondRecord RecordWith(std::initializer_list<std::pair<int, const char*>> fields) {
    RespondRecord rec;
    for (const auto& [field, text] : fields) rec.Field(field) = text;
    return rec;
}

TEST(RespondTable, ShowRuleKeepsCellsForCodesOutsideTheirList) {
    RowCells cells;
    cells.fill("old");
    const RespondRecord rec = RecordWith({{3, "2"},
                                          {4, "3"},
                                          {5, ""},
                                          {6, "z"},
                                          {7, "1"},
                                          {35, "0005"},
                                          {41, "0001000"},
                                          {42, "0000000"},
                                          {43, "abc"},
                                          {44, "B"}});
    ShowRecord(rec, 1.466, 160, cells);
    EXPECT_EQ(cells[0], "old");  // labels untouched
    EXPECT_EQ(cells[3], "old");  // G1 has two options
    EXPECT_EQ(cells[4], "G23");
    EXPECT_EQ(cells[5], "old");  // an empty field
    EXPECT_EQ(cells[6], "old");
    EXPECT_EQ(cells[7], "F11");
    EXPECT_EQ(cells[35], "0005");
    EXPECT_EQ(cells[41], "639.05");
    EXPECT_EQ(cells[42], "0.00");
    // Unlike an option cell, a juncture cell is overwritten even when its field is unreadable: the
    // text counts as 0 samples.
    EXPECT_EQ(cells[43], "0.00");
    EXPECT_EQ(cells[44], "20us");
    // Hex digits are taken in either case, so "b" shows the same option as "B" above. "c" is 12,
    // one past the last index, and leaves the cell as it was.
    for (const char* code : {"b", "a", "c", "12"}) {
        cells[44] = "old";
        ShowRecord(RecordWith({{44, code}}), 1.466, 160, cells);
        EXPECT_EQ(cells[44], std::string(code) == "b"   ? "20us"
                             : std::string(code) == "a" ? "10us"
                                                        : "old")
            << code;
    }
}

TEST(RespondTable, TakeRuleRoundsToTheNearestSample) {
    RowCells cells;
    cells[3] = "G11";
    cells[4] = "G12";  // no option of G2: the list's size
    cells[35] = "1234";
    cells[36] = "abc";
    cells[41] = "639.05";
    cells[42] = "0.00";
    cells[43] = "1000";
    cells[44] = "10us";
    RespondRecord rec;
    // Set beforehand to show that TakeRow leaves the label codes to RowTextToCodes.
    rec.WaveLength = "0";
    TakeRow(cells, 1.466, 160, &rec);
    EXPECT_EQ(rec.WaveLength, "0");
    EXPECT_EQ(rec.Field(3), "1");
    EXPECT_EQ(rec.Field(4), "4");
    EXPECT_EQ(rec.Field(5), "4");  // empty cell
    EXPECT_EQ(rec.Field(35), "1234");
    // DA text is copied unchecked; judging its range is left to RefusedColumn.
    EXPECT_EQ(rec.Field(36), "abc");
    // The shown distance has only two decimals, so it converts back slightly off the whole count.
    // Cutting the fraction would give 999 and lose a sample on each show and take.
    EXPECT_EQ(rec.Field(41), "0001000");  // 999.9956 samples
    EXPECT_EQ(rec.Field(42), "0000000");
    EXPECT_EQ(rec.Field(43), "0001565");  // 1564.82 samples
    EXPECT_EQ(rec.Field(44), "a");
}

TEST(RespondTable, DistancesConvertInBothDirections) {
    EXPECT_NEAR(SamplesToMetres(1000, 1.466, 160), 639.0528, 1e-4);
    EXPECT_NEAR(SamplesToMetres(1000, 1.3, 160), 720.6549, 1e-4);
    struct Case {
        const char* metres;
        double n, rate;
        long long samples;
    };
    // At 1.466 and rate 160 a sample is about 0.639 m, at rate 20 about 5.11 m, so "5m" is 0.98
    // samples and becomes 1. Text after the leading number is ignored, and text without one counts
    // as 0. Negative distances do not round to the nearest: -5 m is -7.82 samples and gives -7.
    const Case cases[] = {
        {"639.05", 1.466, 160, 1000}, {"1000", 1.466, 160, 1565}, {"0.0002", 1.466, 20, 0},
        {"-5", 1.466, 160, -7},       {"abc", 1.467, 80, 0},      {"1e9", 1.466, 160, 1564815881},
        {"5m", 1.466, 20, 1},         {"12.5abc", 1.3, 40, 4},
    };
    for (const Case& c : cases) {
        RowCells cells;
        cells[41] = c.metres;
        RespondRecord rec;
        TakeRow(cells, c.n, c.rate, &rec);
        // Compared as a number because the seven digits are a minimum width: 1564815881 needs ten
        // and must not be cut, so that the later check can refuse it.
        EXPECT_EQ(wire::DecimalValue(rec.Field(41)), c.samples) << c.metres;
    }
    // The result is capped, since converting a double too large for the integer type is undefined
    // in C++.
    EXPECT_EQ(MetresToSamples(1e300, 1.466, 160), 1000000000000000LL);
    // An index of 0, which CandidateIndex returns for an unreadable field, gives 0 instead of a
    // division by zero.
    EXPECT_EQ(SamplesToMetres(1000, 0, 160), 0);
}

TEST(RespondTable, RowChecksNameTheFirstCellThatCannotBeSent) {
    RowCells good;
    good[0] = "1310";
    good[1] = "2Km";
    good[2] = "5ns";
    for (int col = 3; col < kColumnCount; ++col) {
        const int list = OptionListOfColumn(col);
        // The last option of each list is the highest index that must still pass.
        good[static_cast<size_t>(col)] = list >= 0 ? OptionList(list).back() : "0";
    }
    struct Case {
        int col;
        const char* text;
    };
    const Case cases[] = {
        {3, "G12"},  {44, "25us"}, {11, ""},     {35, "4096"},   {40, "-1"},     {41, "-5"},
        {43, "1e9"}, {20, "g21"},  {39, "4095"}, {42, "670095"}, {42, "670096"},
    };
    // Each case changes one cell of a row that is otherwise sendable, so the column returned can
    // only be that one, or -1 when nothing is refused.
    for (const Case& c : cases) {
        RowCells cells = good;
        cells[static_cast<size_t>(c.col)] = c.text;
        RespondRecord rec;
        int k = 0, l = 0, m = 0;
        double rate = 0;
        // Has to run before TakeRow, which needs the rate found here to turn distances into
        // samples.
        RowTextToCodes(Layout::Standard, cells[0], cells[1], cells[2], &k, &l, &m, &rec, &rate);
        TakeRow(cells, 1.466, rate, &rec);
        // 4095 is the largest DA value; 670095 m is 1048575 samples.
        const bool fits = std::string(c.text) == "4095" || std::string(c.text) == "670095";
        EXPECT_EQ(RefusedColumn(cells, rec), fits ? -1 : c.col) << c.text;
    }
    // Row index 0 is named as row 1.
    EXPECT_EQ(RefusedCellName(0, good, 3), "row 1 (1310 2Km 5ns), 1st G1");
}

TEST(RespondTable, CandidateIndexFromTheSamplingField) {
    SamplingParamRecord sampling;
    // The field is the index times 100000 in hex of either case: 23C5E is 146526, so 1.46526.
    // Empty, non-hex and negative fields give 0, which PackSumAccepts refuses.
    const std::pair<const char*, double> cases[] = {
        {"23C5E", 1.46526}, {"1fbd0", 1.3}, {"", 0}, {"zz", 0}, {"-1", 0}};
    for (const auto& [field, n] : cases) {
        sampling.strRefractiveIndex = field;
        EXPECT_DOUBLE_EQ(CandidateIndex(sampling), n) << field;
    }
}

TEST(RespondTable, PackageCountSetsTheAcceptedBounds) {
    struct Case {
        const char* packSum;
        double n;
        bool accepted;
    };
    // Both bounds are inclusive: 1.3 to 1.7 for "04" and 1.0 to 2.0 for "01". With another count
    // or an empty reply even a mid-range index such as 1.466 is refused.
    const Case cases[] = {
        {"04", 1.3, true},  {"04", 1.7, true},  {"04", 1.29, false},    {"04", 1.70001, false},
        {"01", 1.0, true},  {"01", 2.0, true},  {"01", 2.00001, false}, {"02", 1.466, false},
        {"", 1.466, false}, {"04", 0.0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PackSumAccepts(c.packSum, c.n), c.accepted) << c.packSum << " " << c.n;
    // An accepted index serves both wavelengths. A refused one is replaced by the wavelength's
    // default, and for an unknown wavelength by the second argument.
    const RefractiveIndex taken{1.3, true};
    EXPECT_EQ(taken.ForRow("1550", 0), 1.3);
    const RefractiveIndex refused{1.29, false};
    EXPECT_EQ(refused.ForRow("1310", 0), 1.466);
    EXPECT_EQ(refused.ForRow("1550", 0), 1.467);
    EXPECT_EQ(refused.ForRow("1625", 1.467), 1.467);
}

using RefractiveRule = ConnectedTest;

TEST_F(RefractiveRule, AsksThePackageCountAndFallsBackWhenUnanswered) {
    MessageLog messages;
    sim.Update([](otdrsim::InstrumentState& s) { s.storage.zeroPackets = 4; });
    EXPECT_TRUE(JudgeRefractiveIndex(1.3).accepted);
    EXPECT_FALSE(JudgeRefractiveIndex(1.29).accepted);
    sim.Update([](otdrsim::InstrumentState& s) { s.storage.zeroPackets = 1; });
    // 1.9 lies outside the bounds for a count of 4, so accepting it shows that the count is asked
    // for again at each judgement.
    EXPECT_TRUE(JudgeRefractiveIndex(1.9).accepted);
    // A refused index is silent; only an unanswered request raises a message.
    EXPECT_EQ(messages.Count(), 0u);

    otdrsim::FaultPlan silent;
    silent.code = "3030MODIfy:RPARameter:ZERO:PACKsum";
    silent.silent = true;
    sim.AddFault(silent);
    theApp.m_nLanguage = 1;
    // 1.5 lies within the bounds of both counts, so the refusal can only come from the missing
    // answer.
    const RefractiveIndex n = JudgeRefractiveIndex(1.5);
    // theApp is global, so the language is put back before the checks and does not leak into later
    // tests.
    theApp.m_nLanguage = 0;
    EXPECT_FALSE(n.accepted);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"未能连接设备"});
    EXPECT_EQ(sim.Requests().back().substr(0, 35), "3030MODIfy:RPARameter:ZERO:PACKsum?");
}

}  // namespace
