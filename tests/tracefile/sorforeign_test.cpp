// SOR files from other makers' instruments: files with only the standard
// blocks keep their events' places, wavelengths in 0.1 nm, pulse widths and
// fibre IDs the program has no index for, their acquisition range and a data
// spacing that does not divide evenly; all of it on screen and through a save.
// Also the checksum of another convention and a file far too large to be one.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/verdanex.h"
#include "events/eventedit.h"
#include "sorfixtures.h"

namespace {

class SorForeignTest : public SorTest {
protected:
    int Read(const std::vector<uint8_t>& bytes, const std::string& name = "t.sor") {
        return ReadSor(Save(name, bytes));
    }
    int ReadSpec(const SorSpec& s, const std::vector<SorBlock>& extra = {}) {
        auto blocks = StandardBlocks(s);
        for (const auto& b : extra) blocks.push_back(b);
        return Read(BuildSor(blocks));
    }
    // Saves the current slot and reads the file back into it.
    int SaveAndReadBack() {
        const std::string path = folder.Path("saved.sor");
        if (!sor.WriteSorFile(path)) return 0;
        return ReadSor(path);
    }
};

// Events at samples 10, 40 and 90 of a 25 MHz trace: 200 x 100 ps per sample.
SorSpec ThreeEvents() {
    SorSpec s;
    s.events = {{"0F9999", 2000, 0, 100, 0, 1},
                {"1F9999", 8000, 0, 200, -45000, 2},
                {"0E9999", 18000, 0, 0, -20000, 3}};
    return s;
}

}  // namespace

// Without the family's own block the events stand where their times put them,
// also in a slot that held a file whose own block placed its events
// elsewhere, and a save and a second read keep them there.
TEST_F(SorForeignTest, EventsWithoutAnOwnBlockStandWhereTheirTimesPutThem) {
    for (bool earlierOwnFile : {false, true}) {
        SCOPED_TRACE(earlierOwnFile ? "slot held an own-block file" : "fresh slot");
        SetUp();
        if (earlierOwnFile) {
            UsrSpec u;
            u.events = {{2, 2, 3, 5, 7000}, {1, 1, 33, 35, 8000}, {3, 3, 77, 80, 9000}};
            ASSERT_EQ(ReadSpec(ThreeEvents(), {{"OTDRUsrParams", UsrParamsBlock(u)}}), 1);
            ASSERT_EQ(Slot().Events[1].wPoint, 33);
        }
        ASSERT_EQ(ReadSpec(ThreeEvents()), 1);
        const int points[] = {10, 40, 90};
        double distances[3];
        for (int i = 0; i < 3; ++i) {
            const TraceEvent& e = Slot().Events[i];
            EXPECT_EQ(e.wPoint, points[i]) << i;
            EXPECT_EQ(e.wEndPoint, points[i]) << i;
            EXPECT_EQ(e.fTotalLoss, 0.0f) << i;
            EXPECT_EQ(Slot().OrigEvents[i].wPoint, points[i]) << i;
            distances[i] = e.dDistance;
        }
        ASSERT_EQ(SaveAndReadBack(), 1);
        ASSERT_EQ(Slot().nEventCount, 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Slot().Events[i].wPoint, points[i]) << i;
            EXPECT_DOUBLE_EQ(Slot().Events[i].dDistance, distances[i]) << i;
        }
        EXPECT_GT(distances[0], 10.0);
        EXPECT_TRUE(messages.Texts().empty());
    }
}

// An event added on clean fibre between the events of such a file measures no
// loss: its neighbours are where the trace shows them.
TEST_F(SorForeignTest, AnEventAddedOnCleanFibreOfSuchAFileReadsNoLoss) {
    // 0.35 dB/km falling from 30 dB at 4.086 m per sample, a 1 dB step at
    // 1000 and the fibre end at 3000 in a 2 dB noise floor; 100 ns pulses.
    SorSpec s;
    s.points.assign(4000, 0);
    for (int i = 0; i < 4000; ++i) {
        double db = 30.0 - i * 0.00143;
        if (i >= 1000) db -= 1.0;
        if (i >= 3000) db = 2.0 + (i % 7) * 0.05;
        s.points[i] = static_cast<uint16_t>(65535 - std::lround(db * 1000));
    }
    s.groupIndex = 146750;
    s.pulseNs = 100;
    s.events = {{"0F9999", 200000, 350, 1000, 0, 1}, {"0E9999", 600000, 350, 0, -20000, 2}};
    ASSERT_EQ(ReadSpec(s), 1);
    ASSERT_EQ(Slot().Events[1].wPoint, 3000);

    const int cur = theApp.m_byCurSlot;
    CTraceAnalysis an(Slot(), g_TraceSamples[cur], cur);
    int m1 = 2000, m2 = -1;
    eventedit::MarkerInput mk;
    mk.bShown[0] = true;
    mk.nIndex[0] = 2000;
    ASSERT_EQ(eventedit::AddEventAtMarker(an, m1, m2, mk), eventedit::EditResult::Done);
    ASSERT_EQ(Slot().nEventCount, 3);
    const TraceEvent& added = Slot().Events[1];
    EXPECT_EQ(added.wPoint, 2000);
    EXPECT_NEAR(added.fSpliceLoss, 0.0, 0.05);
    EXPECT_NEAR(Slot().Events[0].fSpliceLoss, 1.0, 1e-6);  // the file's own loss stays
}

// Stored wavelengths of 10,000 and more are 0.1 nm: shown and judged in whole
// nm, and saved in the unit they were read in (the nominal wavelength too). A
// pulse width without an index, and a fibre ID that is no plain number, are
// saved as they were read.
TEST_F(SorForeignTest, WavelengthPulseWidthAndFiberIdAreShownAndSavedAsRead) {
    struct Case {
        uint16_t stored;
        uint16_t pulseNs;
        std::string fiberId;
        std::string wavelengthText;
        int index;             // wavelength index after reading (0 when left)
        uint16_t savedActual;  // FxdParams actual wavelength written
        uint16_t savedNominal;
        uint16_t savedPulse;
        std::string savedFiberId;
    } cases[] = {
        {13100, 1000, "7", "1310nm", 0, 13100, 13100, 1000, "7"},
        {15500, 30, "Fiber8", "1550nm", 1, 15500, 15500, 30, "Fiber8"},
        {15486, 10, "008", "1549nm", 0, 15486, 15486, 10, "008"},
        {16250, 3000, "12", "1625nm", 0, 16250, 16250, 3000, "12"},
        {1625, 275, "", "1625nm", 0, 1625, 1625, 275, ""},
        {1550, 20000, "3", "1550nm", 1, 1550, 1550, 20000, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wavelengthText + " " + std::to_string(c.pulseNs) + " " + c.fiberId);
        SetUp();
        SorSpec s;
        s.wavelength = c.stored;
        s.pulseNs = c.pulseNs;
        s.fiberId = c.fiberId;
        ASSERT_EQ(ReadSpec(s), 1);
        EXPECT_EQ(Slot().strWavelength, c.wavelengthText);
        EXPECT_EQ(Slot().Params.byWavelength, c.index);
        ASSERT_EQ(SaveAndReadBack(), 1);
        EXPECT_EQ(sor.m_Blocks.FxdParams.wActualWavelength, c.savedActual);
        EXPECT_EQ(sor.m_Blocks.GenParams.wNominalWavelength, c.savedNominal);
        EXPECT_EQ(sor.m_Blocks.FxdParams.wPulseWidths[0], c.savedPulse);
        EXPECT_EQ(sor.m_Blocks.GenParams.strFiberId, c.savedFiberId.empty() ? "0" : c.savedFiberId);
        EXPECT_EQ(Slot().strWavelength, c.wavelengthText);
        EXPECT_EQ(Slot().Params.byWavelength, c.index);
    }
}

// A fibre number the user changed is saved as the number, not as the text
// that was read.
TEST_F(SorForeignTest, AChangedFiberNumberIsSavedAsTheNumber) {
    SorSpec s;
    s.fiberId = "Fiber8";
    ASSERT_EQ(ReadSpec(s), 1);
    Slot().Info.nFiberNumber = 9;
    ASSERT_EQ(SaveAndReadBack(), 1);
    EXPECT_EQ(sor.m_Blocks.GenParams.strFiberId, "9");
}

// A file without the family's own block takes its range from its acquisition
// range; one with the block keeps the block's range.
TEST_F(SorForeignTest, RangeComesFromTheAcquisitionRange) {
    SorSpec s;
    s.groupIndex = 146750;
    s.acqRange = 489505;  // 9,999.99 m of one-way time at index 1.4675
    ASSERT_EQ(ReadSpec(s), 1);
    EXPECT_EQ(Slot().Params.nRange, 100000);
    EXPECT_EQ(Slot().strRange, "10km");

    UsrSpec u;
    u.range = 20000;
    ASSERT_EQ(ReadSpec(s, {{"OTDRUsrParams", UsrParamsBlock(u)}}), 1);
    EXPECT_EQ(Slot().Params.nRange, 20000);
    EXPECT_EQ(Slot().strRange, "2km");
}

// A spacing that does not divide 50,000,000 gives the exact rate: the trace
// is as long as the file says, and a save writes the spacing back. The
// family's whole rates stay as they were.
TEST_F(SorForeignTest, ASpacingThatDoesNotDivideEvenlyGivesTheExactRate) {
    for (uint32_t spacing : {2010000u, 2000000u, 3000000u}) {
        SCOPED_TRACE(spacing);
        SetUp();
        SorSpec s;
        s.spacing = spacing;
        s.groupIndex = 146750;
        s.events = {{"0E9999", 100000, 0, 0, -20000, 1}};
        ASSERT_EQ(ReadSpec(s), 1);
        const double exact = 50000000.0 / spacing;
        const double rate = 50000000 % spacing == 0 ? std::floor(exact) : exact;
        EXPECT_DOUBLE_EQ(read.dFileSamplingRate, rate);
        EXPECT_FLOAT_EQ(Slot().fSamplingRate, static_cast<float>(rate));
        EXPECT_DOUBLE_EQ(Slot().dTraceLength, 100 * 2.99792458458 * 500.0 / (rate * 1.4675 * 10.0));
        EXPECT_EQ(Slot().Events[0].wPoint, std::lround(100000 * rate / 5000.0));
        ASSERT_EQ(SaveAndReadBack(), 1);
        if (50000000 % spacing != 0) {
            EXPECT_EQ(sor.m_Blocks.FxdParams.dwDataSpacing, spacing);
        }
        EXPECT_DOUBLE_EQ(read.dFileSamplingRate, rate);
    }
}

// A checksum that does not match: the trace is shown, and the message says
// what happened, in each language; a file that cannot be shown gets the
// failure message alone.
TEST_F(SorForeignTest, ChecksumMismatchShowsTheTraceAndSaysSo) {
    const char* texts[] = {
        "The checksum of this file does not match. The trace is shown as read.",
        "文件校验和不符，按读取内容显示曲线。",
        "Контрольная сумма файла не совпадает. Рефлектограмма показана как прочитана."};
    auto bytes = BuildSor(StandardBlocks(SorSpec()));
    bytes.back() ^= 0x5A;
    for (int lang = 0; lang < 3; ++lang) {
        SetUp();
        messages.Clear();
        theApp.m_nLanguage = lang;
        EXPECT_EQ(Read(bytes), 1);
        // The message names the file: with several files opened at once
        // the user sees which one it is about.
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{texts[lang] + (" " + folder.Path("t.sor"))});
        EXPECT_EQ(Slot().nPointCount, 100);
    }
    // A file that cannot be shown says only that.
    auto blocks = StandardBlocks(SorSpec());
    blocks.pop_back();  // no DataPts
    auto noTrace = BuildSor(blocks);
    noTrace.back() ^= 0x5A;
    SetUp();
    messages.Clear();
    EXPECT_EQ(Read(noTrace), 0);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kCannotOpen});
}

// A file far larger than any SOR file is refused by its size, with a message
// that says so: it is never read into memory, and the slot keeps its length.
TEST_F(SorForeignTest, AFileFarLargerThanTheLimitIsRefusedUnread) {
    const std::string path = Save("huge.sor", BuildSor(StandardBlocks(SorSpec())));
    std::filesystem::resize_file(path, 64u << 20);  // sparse: nothing is written
    Slot().nFileLength = 123;
    g_SorReadBuffer.shrink_to_fit();
    EXPECT_EQ(sor.CheckSorFile(path), 0);
    EXPECT_EQ(ReadSor(path), 0);
    EXPECT_EQ(ReadSor(path, SorReadMode::Report), 0);
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{kTooLarge, kTooLarge, kTooLarge}));
    EXPECT_LT(g_SorReadBuffer.capacity(), SOR_READ_BUFFER_SIZE);
    EXPECT_EQ(Slot().nFileLength, 123);
    EXPECT_EQ(Slot().nPointCount, 0);
}
