// SOR files from other makers' instruments: files with only the standard
// blocks keep their events' places, wavelengths in 0.1 nm, pulse widths and
// fibre IDs the program has no index for, their acquisition range and a data
// spacing that does not divide evenly; all of it on screen and through a save.
// Also the checksum of another convention and a file far too large to be one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>

#include "appstate/verdanex.h"
#include "events/eventedit.h"
#include "events/eventthresholds.h"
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

// Stored wavelengths above 2,000 are 0.1 nm: shown and judged in whole nm,
// and saved in the unit they were read in (the nominal wavelength too). A
// pulse width without an index is analysed with the nearest width's index,
// and saved as read, as is a fibre ID that is no plain number. Read by the
// same reader into a slot that held one of the family's files, whose own
// block gave other indexes, each file takes the same indexes.
TEST_F(SorForeignTest, WavelengthPulseWidthAndFiberIdAreShownAndSavedAsRead) {
    struct Case {
        uint16_t stored;
        uint16_t pulseNs;
        std::string fiberId;
        std::string wavelengthText;
        int index;             // wavelength index after reading: the nearer one's
        int pulseIndex;        // the nearest width's
        uint16_t savedActual;  // FxdParams actual wavelength written
        uint16_t savedNominal;
        uint16_t savedPulse;
        std::string savedFiberId;
    } cases[] = {
        {13100, 1000, "7", "1310nm", 0, 7, 13100, 13100, 1000, "7"},
        {15500, 30, "Fiber8", "1550nm", 1, 2, 15500, 15500, 30, "Fiber8"},
        {15486, 10, "008", "1549nm", 1, 1, 15486, 15486, 10, "008"},
        {16250, 3000, "12", "1625nm", 1, 8, 16250, 16250, 3000, "12"},
        {1625, 275, "", "1625nm", 1, 5, 1625, 1625, 275, ""},
        {13500, 100, "4", "1350nm", 0, 4, 13500, 13500, 100, "4"},
        {1550, 20000, "3", "1550nm", 1, 11, 1550, 1550, 20000, "3"},
        {8500, 400, "5", "850nm", 0, 6, 8500, 8500, 400, "5"},
        {2000, 15000, "6", "2000nm", 1, 10, 2000, 2000, 15000, "6"},
    };
    for (const Case& c : cases)
        for (bool afterOwnFile : {false, true}) {
            SCOPED_TRACE(c.wavelengthText + " " + std::to_string(c.pulseNs) + " " + c.fiberId +
                         (afterOwnFile ? " after a family file" : ""));
            SetUp();
            if (afterOwnFile) {
                SorSpec own;
                own.wavelength = 1490;
                own.pulseNs = 150;
                Rm6Spec r;
                r.wavelength = 2;
                r.pulse = 3;
                auto blocks = StandardBlocks(own);
                blocks.push_back({"RM6KDT", RM6KDTBlock(r)});
                ASSERT_EQ(Read(BuildSor(blocks), "own.sor"), 1);
                ASSERT_EQ(Slot().Params.byWavelength, 2);
                ASSERT_EQ(Slot().Params.byPulseWidth, 3);
            }
            SorSpec s;
            s.wavelength = c.stored;
            s.pulseNs = c.pulseNs;
            s.fiberId = c.fiberId;
            ASSERT_EQ(ReadSpec(s), 1);
            EXPECT_EQ(Slot().strWavelength, c.wavelengthText);
            EXPECT_EQ(Slot().Params.byWavelength, c.index);
            EXPECT_EQ(Slot().Params.byPulseWidth, c.pulseIndex);
            ASSERT_EQ(SaveAndReadBack(), 1);
            EXPECT_EQ(sor.m_Blocks.FxdParams.wActualWavelength, c.savedActual);
            EXPECT_EQ(sor.m_Blocks.GenParams.wNominalWavelength, c.savedNominal);
            EXPECT_EQ(sor.m_Blocks.FxdParams.wPulseWidths[0], c.savedPulse);
            EXPECT_EQ(sor.m_Blocks.GenParams.strFiberId, c.savedFiberId);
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
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kCannotOpen + " " + folder.Path("t.sor")});
}

// A file far larger than any SOR file is refused by its size, with a message
// that says so: it is never read into memory, and the slot keeps its length.
TEST_F(SorForeignTest, AFileFarLargerThanTheLimitIsRefusedUnread) {
    const std::string path = Save("huge.sor", BuildSor(StandardBlocks(SorSpec())));
    std::filesystem::resize_file(path, 64u << 20);  // sparse: nothing is written
    Slot().nFileLength = 123;
    g_SorReadBuffer.shrink_to_fit();
    EXPECT_EQ(CheckShown(sor, path), 0);
    EXPECT_EQ(ReadSor(path), 0);
    EXPECT_EQ(ReadSor(path, SorReadMode::Report), 0);
    const std::string refused = kTooLarge + " " + path;
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{refused, refused, refused}));
    EXPECT_LT(g_SorReadBuffer.capacity(), SOR_READ_BUFFER_SIZE);
    EXPECT_EQ(Slot().nFileLength, 123);
    EXPECT_EQ(Slot().nPointCount, 0);
}

namespace {

// A file of another maker written field by field: everything the family's
// own files leave at fixed values is given a value of its own here.
struct MakerFile {
    std::string language = "EN";
    std::string fiberId = "3";
    uint32_t stamp = 1600000000;
    std::string cableCode = "CC-9";
    uint16_t nominal = 1310;
    uint16_t actual = 13129;  // 0.1 nm
    int32_t userOffset = 0, userOffsetDistance = 0;
    std::string units = "mt";
    int32_t acqOffset = 0, acqOffsetDistance = 0, frontPanelOffset = 0;
    int32_t averages = 30000;
    uint16_t averagingTime = 60;
    int32_t acqRange = 400000, acqRangeDistance = 81650;
    uint16_t noiseFloor = 52000, noiseScale = 1000;
    uint16_t lossThreshold = 100, reflectanceThreshold = 55000, endThreshold = 5000;
    struct Event {
        std::string code;
        uint32_t time;  // 100 ps
        int16_t loss = 0;
        int32_t reflectance = 0;
        int16_t attenuation = 210;
        int32_t marker = 0;  // the first of the five marker locations
    };
    std::vector<Event> events;
    int32_t endToEndLoss = 0;
    uint16_t returnLoss = 0;
    // 20 MHz: 250 x 100 ps per sample.
    uint32_t spacing = 2500000;
    uint16_t pulseNs = 100;
    std::vector<uint16_t> points = std::vector<uint16_t>(2000, 45535);  // 20 dB

    std::vector<uint8_t> Bytes() const { return BuildSor(Blocks()); }
    std::vector<SorBlock> Blocks() const {
        ::Bytes gen;
        gen.text("GenParams").chars(language).text("Cable").text(fiberId).u16(652).u16(nominal);
        gen.text("A").text("B").text(cableCode).chars("BC").i32(userOffset);
        gen.i32(userOffsetDistance).text("op").text("note");
        ::Bytes fxd;
        fxd.text("FxdParams").u32(stamp).chars(units).u16(actual).i32(acqOffset);
        fxd.i32(acqOffsetDistance).u16(1).u16(pulseNs).u32(spacing);
        fxd.u32(static_cast<uint32_t>(points.size())).i32(146800).u16(800).i32(averages);
        fxd.u16(averagingTime).i32(acqRange).i32(acqRangeDistance).i32(frontPanelOffset);
        fxd.u16(noiseFloor).u16(noiseScale).u16(0).u16(lossThreshold);
        fxd.u16(reflectanceThreshold).u16(endThreshold).chars("ST").zeros(16);
        ::Bytes key;
        key.text("KeyEvents").u16(static_cast<uint16_t>(events.size()));
        uint16_t number = 1;
        for (const Event& e : events) {
            key.u16(number++).u32(e.time).i16(e.attenuation).i16(e.loss).i32(e.reflectance);
            key.chars(e.code).chars("LS").i32(e.marker).zeros(16).text("");
        }
        key.i32(endToEndLoss).i32(11).i32(22).u16(returnLoss).i32(33).i32(44);
        return {{"GenParams", gen.v},
                {"SupParams", SupParamsBlock({"Maker", "M", "1", "O", "2", "3", ""})},
                {"FxdParams", fxd.v},
                {"KeyEvents", key.v},
                {"DataPts", DataPtsBlock(points, 1000)}};
    }
};

// Metres per 100 ps of one-way time at the files' group index.
constexpr double kMetresPerUnit = 2.99792458458 / 1.468 / 100.0;

}  // namespace

// What another maker's file holds that the program does not measure is saved
// as it was read: events off the sample grid keep their times, the nominal
// wavelength and the actual one in 0.1 nm stay, a negative loss does not creep
// however often the file is saved, the last event keeps its loss and code,
// and the file's settings, summary and markers stay. From the first save on,
// save, open, save gives the same bytes.
TEST_F(SorForeignTest, AnotherMakersFileIsSavedAsItWasRead) {
    MakerFile m;
    // 0.4, 0.5 and 0.9 of a sample past samples 200, 900 and 1500.
    m.events = {{"0F9999", 200 * 250 + 100, -215, 0, 210, 7},
                {"1F9999", 900 * 250 + 125, 350, -45123, 190, 8},
                {"0E9999", 1500 * 250 + 225, 22820, -20000, 0, 9}};
    m.endToEndLoss = 12340;
    m.returnLoss = 31500;
    // Real files store a noise-floor scale factor of 100: the levels shown
    // come from the data points' own scale factor all the same.
    m.noiseScale = 100;
    ASSERT_EQ(Read(m.Bytes()), 1);
    EXPECT_EQ(Slot().strWavelength, "1313nm");
    EXPECT_DOUBLE_EQ(g_TraceSamples[theApp.m_byCurSlot][100], 20.0);
    EXPECT_EQ(Slot().Events[0].wPoint, 200);
    EXPECT_EQ(Slot().Events[2].wPoint, 1501);
    EXPECT_FLOAT_EQ(Slot().Events[2].fSpliceLoss, 22.82f);

    std::vector<uint8_t> previous;
    for (int save = 1; save <= 6; ++save) {
        SCOPED_TRACE(save);
        ASSERT_EQ(SaveAndReadBack(), 1);
        const SorBlocks& b = sor.m_Blocks;
        EXPECT_EQ(b.GenParams.strLanguage, "EN");
        EXPECT_EQ(b.GenParams.strCableCode, "CC-9");
        EXPECT_EQ(b.GenParams.wNominalWavelength, 1310);
        EXPECT_EQ(b.FxdParams.wActualWavelength, 13129);
        EXPECT_EQ(b.FxdParams.strUnits, "mt");
        EXPECT_EQ(b.FxdParams.nAverages, 30000);
        EXPECT_EQ(b.FxdParams.wAveragingTime, 60);
        EXPECT_EQ(b.FxdParams.nAcqRange, 400000);
        EXPECT_EQ(b.FxdParams.nAcqRangeDistance, 81650);
        EXPECT_EQ(b.FxdParams.wNoiseFloorLevel, 52000);
        EXPECT_EQ(b.FxdParams.wNoiseFloorScale, 100);
        EXPECT_DOUBLE_EQ(g_TraceSamples[theApp.m_byCurSlot][100], 20.0);
        EXPECT_EQ(b.FxdParams.wLossThreshold, 100);
        EXPECT_EQ(b.FxdParams.wReflectanceThreshold, 55000);
        EXPECT_EQ(b.FxdParams.wEndThreshold, 5000);
        const SorKeyEvents& k = b.KeyEvents;
        ASSERT_EQ(k.wEventCount, 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(k.Events[i].dwPropagationTime, m.events[i].time) << i;
            EXPECT_EQ(k.Events[i].nLoss, m.events[i].loss) << i;
            EXPECT_EQ(k.Events[i].nReflectance, m.events[i].reflectance) << i;
            EXPECT_EQ(k.Events[i].strCode, m.events[i].code) << i;
            EXPECT_EQ(k.Events[i].nMarkers[0], m.events[i].marker) << i;
        }
        EXPECT_EQ(k.nEndToEndLoss, 12340);
        EXPECT_EQ(k.nEndToEndMarkers[1], 22);
        EXPECT_EQ(k.wReturnLoss, 31500);
        EXPECT_EQ(k.nReturnLossMarkers[0], 33);
        const auto saved = Load(folder.Path("saved.sor"));
        if (!previous.empty()) {
            EXPECT_TRUE(saved == previous);
        }
        previous = saved;
    }
    EXPECT_TRUE(messages.Texts().empty());
}

// Another maker's event times count from the user offset (with the
// acquisition or front-panel offset where the file gives one), so each event
// sits on the reflection it describes, also after a save and a second read,
// while the distances it reads (the length read-out and the report's rows)
// are the ones the file gives, counted from that zero; an event the user
// adds is saved where it was added.
TEST_F(SorForeignTest, EventsCountFromTheUserOffset) {
    struct Case {
        int32_t user, acquisition, frontPanel;
        double origin;  // samples from the first data point to where times count from
    } cases[] = {
        {24641, -2147, 2147, 107.152},  // both offsets given
        {24641, -2147, 0, 107.152},     // the acquisition offset alone
        {24641, 0, 2147, 107.152},      // the front-panel offset alone
        {7422, 0, 0, 29.688},           // no acquisition offset
        {0, 0, 0, 0.0},                 // no offset at all
    };
    const int reflections[] = {300, 1500};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        SetUp();
        MakerFile m;
        m.pulseNs = 50;  // a short pulse: an event may be added on the flat trace
        m.userOffset = c.user;
        m.acqOffset = c.acquisition;
        m.frontPanelOffset = c.frontPanel;
        for (int at : reflections) {
            for (int i = at; i < at + 6; ++i) m.points[i] = 45535 - 5000;  // 25 dB
        }
        m.events = {{"1F9999", static_cast<uint32_t>(std::lround((300 - c.origin) * 250))},
                    {"1E9999", static_cast<uint32_t>(std::lround((1500 - c.origin) * 250))}};
        ASSERT_EQ(Read(m.Bytes()), 1);
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "as read" : "saved and read again");
            for (int i = 0; i < 2; ++i) {
                const TraceEvent& e = Slot().Events[i];
                EXPECT_EQ(e.wPoint, reflections[i]) << i;
                EXPECT_DOUBLE_EQ(Row()[e.wPoint], 25.0) << i;
            }
            // The file's own distances: time x c / group index.
            const double km[] = {m.events[0].time * kMetresPerUnit / 1000,
                                 m.events[1].time * kMetresPerUnit / 1000};
            EXPECT_EQ(read.texts.strTotalLength, platform::Format("%.3fkm", km[1]));
            const TraceSlot kept = Slot();
            ASSERT_EQ(ReadSor(folder.Path(pass == 0 ? "t.sor" : "saved.sor"), SorReadMode::Report),
                      1);
            ASSERT_EQ(read.texts.ReportRows.size(), 2u);
            EXPECT_EQ(read.texts.ReportRows[0][2], platform::Format("%4.3f", km[0]));
            EXPECT_EQ(read.texts.ReportRows[0][3], platform::Format("%4.3f", km[0]));
            EXPECT_EQ(read.texts.ReportRows[1][2], platform::Format("%4.3f", km[1]));
            EXPECT_EQ(read.texts.ReportRows[1][3], platform::Format("%4.3f", km[1] - km[0]));
            Slot() = kept;
            EXPECT_EQ(sor.m_Blocks.GenParams.nUserOffset, c.user);
            EXPECT_EQ(sor.m_Blocks.FxdParams.nAcqOffset, c.acquisition);
            EXPECT_EQ(sor.m_Blocks.FxdParams.nFrontPanelOffset, c.frontPanel);
            EXPECT_EQ(sor.m_Blocks.KeyEvents.Events[1].dwPropagationTime, m.events[1].time);
            if (pass == 0) {
                ASSERT_EQ(SaveAndReadBack(), 1);
            }
        }

        const int cur = theApp.m_byCurSlot;
        CTraceAnalysis an(Slot(), g_TraceSamples[cur], cur);
        int m1 = 900, m2 = -1;
        eventedit::MarkerInput mk;
        mk.bShown[0] = true;
        mk.nIndex[0] = 900;
        ASSERT_EQ(eventedit::AddEventAtMarker(an, m1, m2, mk), eventedit::EditResult::Done);
        ASSERT_EQ(SaveAndReadBack(), 1);
        ASSERT_EQ(Slot().nEventCount, 3);
        EXPECT_EQ(Slot().Events[1].wPoint, 900);
        EXPECT_EQ(Slot().Events[2].wPoint, 1500);
    }
}

// A file that marks a middle event as the end of fibre, with a noise spike
// listed after it: the file's end is the one the automatic fibre-end rule
// takes and the length counts to, in both variants of the rule; a save keeps
// both codes. A file that marks its last event (as the family's do) keeps
// the last as its end.
TEST_F(SorForeignTest, TheFilesOwnFibreEndIsTheFibreEnd) {
    for (bool endInTheMiddle : {true, false}) {
        for (auto variant : {eventpass::Variant::General, eventpass::Variant::SK7710}) {
            SCOPED_TRACE(endInTheMiddle ? "end in the middle" : "end last");
            SetUp();
            MakerFile m;
            m.events = {{"0F9999", 500 * 250, 300},
                        {endInTheMiddle ? "0E9999" : "0F9999", 934 * 250, 0, -25000},
                        {endInTheMiddle ? "1F9999" : "1E9999", 1875 * 250, 0, -30000}};
            ASSERT_EQ(Read(m.Bytes()), 1);
            const int end = endInTheMiddle ? 1 : 2;
            const double km = (endInTheMiddle ? 934 : 1875) * 250 * kMetresPerUnit / 1000;
            EXPECT_EQ(read.texts.strTotalLength, platform::Format("%.3fkm", km));

            LimitParamRecord limit;
            limit.strFiberEndLimit = "AUTO";
            limit.strMode = "AUTO";
            eventpass::ResetEvents(Slot(), theApp.m_byCurSlot);
            eventpass::ChooseFiberEnd(Slot(), limit, variant, Row());
            for (int i = 0; i < 3; ++i) EXPECT_EQ(Slot().Events[i].byType == 3, i == end) << i;
            EXPECT_EQ(Slot().Events[2].bShown, 1);

            ASSERT_EQ(SaveAndReadBack(), 1);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(sor.m_Blocks.KeyEvents.Events[i].strCode, m.events[i].code) << i;
        }
    }
}

// Refusals say why, in each language, and end with the file's path: a file of
// the format's first issue, and one over the size limit. A FIFO is no file to
// read: refused at once, never waited on.
TEST_F(SorForeignTest, RefusalsSayWhyInEachLanguage) {
    const std::string fifo = folder.Path("fifo.sor");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ReadSor(fifo), 0);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kCannotOpen + " " + fifo});

    Bytes v1;  // Map without an ID: revision 1.00, size, two blocks
    v1.u16(100).u32(24).u16(2).text("GenParams").u16(100).u32(30).zeros(30);
    const std::string older = Save("old.sor", v1.v);
    const char* texts[] = {
        "This SOR file is of the older format 1.x, which the program does not read.",
        "该SOR文件为旧格式1.x，本程序不能读取。",
        "Этот файл SOR в старом формате 1.x, программа его не читает."};
    const std::string huge = Save("huge.sor", BuildSor(StandardBlocks(SorSpec())));
    std::filesystem::resize_file(huge, SOR_READ_BUFFER_SIZE + 1);
    const char* hugeTexts[] = {
        "The file is too large to open (more than 65,535 points or 1,200,000 bytes).",
        "文件过大，无法打开（超过65535个点或1200000字节）。",
        "Файл слишком велик для открытия (более 65 535 точек или 1 200 000 байт)."};
    for (int lang = 0; lang < 3; ++lang) {
        theApp.m_nLanguage = lang;
        messages.Clear();
        EXPECT_EQ(ReadSor(older), 0);
        EXPECT_EQ(CheckShown(sor, older), 0);
        EXPECT_EQ(ReadSor(huge), 0);
        const std::string old = texts[lang] + (" " + older);
        EXPECT_EQ(messages.Texts(),
                  (std::vector<std::string>{old, old, hugeTexts[lang] + (" " + huge)}));
    }
}

// A file whose event table cannot be read (its block ID damaged, or more
// events than a table holds) shows its trace without events and says that
// its events could not be read, in each language, ending with its path;
// nothing says the file cannot be opened. In a report read as well.
TEST_F(SorForeignTest, EventsThatCannotBeReadAreSaidByName) {
    const char* texts[] = {
        "The events of this file cannot be read. The trace is shown without events.",
        "无法读取该文件的事件，曲线显示时不带事件。",
        "События файла не удалось прочитать. Рефлектограмма показана без событий."};
    auto damagedId = StandardBlocks(ThreeEvents());
    damagedId[3].bytes[0] = 'k';  // "keyEvents"
    // More events than the program holds.
    SorSpec many = ThreeEvents();
    many.events.resize(201, many.events.back());
    auto tooMany = StandardBlocks(many);
    for (const auto& blocks : {damagedId, tooMany}) {
        const std::string path = Save("events.sor", BuildSor(blocks));
        for (int lang = 0; lang < 3; ++lang) {
            for (SorReadMode mode : {SorReadMode::View, SorReadMode::Report}) {
                SetUp();
                theApp.m_nLanguage = lang;
                messages.Clear();
                EXPECT_EQ(ReadSor(path, mode), 1);
                EXPECT_EQ(messages.Texts(), std::vector<std::string>{texts[lang] + (" " + path)});
                EXPECT_EQ(Slot().nPointCount, 100);
                EXPECT_EQ(Slot().bHasEvents, 0);
                EXPECT_EQ(Slot().nEventCount, 0);
            }
        }
    }
    // A count that runs past its block (150 in a block of 3): the events
    // wholly inside it are shown, with the failure message and the note that
    // not all could be read.
    const char* cannotOpen[] = {"The file cannot be opened.",
                                "文件已不存在或打开的文件不是sor文件。", "Неправильный файл"};
    const char* cut[] = {
        "Not all events of this file can be read. The trace is shown with the events that could "
        "be read.",
        "该文件的事件未能全部读取，曲线只显示已读取的事件。",
        "Не все события файла удалось прочитать. Рефлектограмма показана с прочитанными "
        "событиями."};
    auto past = StandardBlocks(ThreeEvents());
    past[3].bytes[10] = 150;  // the event count
    const std::string pastPath = Save("past.sor", BuildSor(past));
    for (int lang = 0; lang < 3; ++lang) {
        SetUp();
        theApp.m_nLanguage = lang;
        messages.Clear();
        EXPECT_EQ(ReadSor(pastPath), 1);
        EXPECT_EQ(messages.Texts(), (std::vector<std::string>{cannotOpen[lang] + (" " + pastPath),
                                                              cut[lang] + (" " + pastPath)}));
        EXPECT_EQ(Slot().nEventCount, 3);
    }
    // A file without an event table has nothing to say.
    SorSpec none;
    none.withKeyEvents = false;
    messages.Clear();
    EXPECT_EQ(ReadSpec(none), 1);
    EXPECT_TRUE(messages.Texts().empty());
}

// A file the program may not read says so, in each language (root reads
// anything, so this needs another user).
TEST_F(SorForeignTest, AFileThatMayNotBeReadSaysSo) {
    const std::string locked = Save("locked.sor", BuildSor(StandardBlocks(SorSpec())));
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    if (std::ifstream(locked).good()) GTEST_SKIP() << "this user may read any file";
    const char* texts[] = {"The file cannot be read: permission denied.",
                           "无法读取文件：没有权限。", "Невозможно прочитать файл: нет доступа."};
    for (int lang = 0; lang < 3; ++lang) {
        theApp.m_nLanguage = lang;
        messages.Clear();
        EXPECT_EQ(ReadSor(locked, SorReadMode::Report), 0);
        EXPECT_EQ(CheckShown(sor, locked), 0);
        const std::string said = texts[lang] + (" " + locked);
        EXPECT_EQ(messages.Texts(), (std::vector<std::string>{said, said}));
    }
}

namespace {

uint32_t U32Of(const std::vector<uint8_t>& f, size_t p) {
    return uint32_t(f[p]) | uint32_t(f[p + 1]) << 8 | uint32_t(f[p + 2]) << 16 |
           uint32_t(f[p + 3]) << 24;
}

// A block of a file by its Map name (the first of that name); empty when the
// Map does not list it.
std::vector<uint8_t> BlockOf(const std::vector<uint8_t>& f, const std::string& wanted) {
    const int count = f[10] | f[11] << 8;
    size_t pos = 12, start = U32Of(f, 6);
    for (int k = 1; k < count; ++k) {
        const std::string name(reinterpret_cast<const char*>(&f[pos]));
        const uint32_t size = U32Of(f, pos + name.size() + 3);
        pos += name.size() + 7;
        if (name == wanted)
            return std::vector<uint8_t>(f.begin() + static_cast<long>(start),
                                        f.begin() + static_cast<long>(start + size));
        start += size;
    }
    return {};
}

// The sample levels a one-trace DataPts block holds, whatever its counts say.
std::vector<uint16_t> LevelsHeld(const std::vector<uint8_t>& dataPts) {
    std::vector<uint16_t> levels;
    for (size_t p = 20; p + 1 < dataPts.size(); p += 2)
        levels.push_back(static_cast<uint16_t>(dataPts[p] | dataPts[p + 1] << 8));
    return levels;
}

// The time zone of the process for one scope.
class ZoneFor {
public:
    explicit ZoneFor(const char* zone) {
        if (const char* old = std::getenv("TZ")) m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneFor() {
        if (m_old)
            setenv("TZ", m_old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ZoneFor(const ZoneFor&) = delete;
    ZoneFor& operator=(const ZoneFor&) = delete;

private:
    std::optional<std::string> m_old;
};

// A trace whose levels differ from sample to sample, so that a lost or moved
// sample shows.
std::vector<uint16_t> VariedPoints(size_t n) {
    std::vector<uint16_t> points(n);
    for (size_t i = 0; i < n; ++i) points[i] = static_cast<uint16_t>(40000 + (i * 7919) % 20000);
    return points;
}

// The original type of each event record of an OTDRUsrParams block.
std::vector<uint8_t> LoadedTypes(const std::vector<uint8_t>& usr) {
    size_t p = 14;  // past the ID
    while (p < usr.size() && usr[p] != 0) ++p;
    p += 1 + 4 + 2 + 4 + 4 + 12 + 2 + 4 + 4 + 2;  // model's NUL .. loss offset flag
    std::vector<uint8_t> types;
    if (p + 2 > usr.size()) return types;
    const int count = usr[p] | usr[p + 1] << 8;
    for (int k = 0; k < count && p + 2 + 34 * (k + 1) <= usr.size(); ++k)
        types.push_back(usr[p + 2 + 34 * k + 1]);
    return types;
}

}  // namespace

// Files as other makers' instruments (and the family's) write them, each with
// what a save used to change or lose: open (with the fibre-end setting's pass
// the trace window runs, and where the case says an Add Event the program
// refuses), save, open the save, save again. Every sample the file holds
// stays, another maker's file comes back byte for byte (the block the case
// names aside), the family's own block keeps each event's original type as
// read, the fibre end the analysis chooses is shown, and the second save
// gives the bytes of the first.
TEST_F(SorForeignTest, OtherMakersFilesSurviveOpenSaveOpenSave) {
    const auto maker = [](auto&& edit) {
        MakerFile m;
        m.points = VariedPoints(2000);
        m.events = {{"0F9999", 500 * 250, 300},
                    {"1F9999", 934 * 250, 3000, -40000},
                    {"0E9999", 1500 * 250, 0, -20000}};
        edit(m);
        return m.Blocks();
    };
    // The trace count of the one trace cut to 1200 of its 2000 samples; the
    // block's total and FxdParams still say 2000.
    auto countBelow = maker([](MakerFile&) {});
    countBelow[4].bytes[14] = 1200 & 0xFF;
    countBelow[4].bytes[15] = 1200 >> 8;
    // The trace at the last event's sample is low (1 dB), so that the fibre
    // end by value (2 dB) falls on the middle event's 3 dB loss.
    const auto endMoved = maker([](MakerFile& m) {
        for (size_t i = 1490; i < m.points.size(); ++i) m.points[i] = 64535;
    });
    auto zeroSize = maker([](MakerFile&) {});
    zeroSize.insert(zeroSize.begin() + 3, {"Empty", {}});
    zeroSize.push_back({"Tail", {}});
    auto twice = maker([](MakerFile&) {});
    const SorBlock extra{"Extra", Bytes().text("Extra").zeros(7).v};
    twice.insert(twice.begin() + 2, extra);
    twice.push_back(extra);
    // The family's own files: the last event coded otherwise than as the end,
    // and a sample step of 3 at 250 MHz.
    // The first event's original type 0 is not the one its reflectance gives.
    const auto family = [](uint32_t spacing, int32_t rateHz, uint16_t step) {
        SorSpec s;
        s.spacing = spacing;
        s.points = VariedPoints(900);
        s.events = {{"0F9999", 4000, 0, 200, 0, 1}, {"1F9999", 16000, 0, 0, -40000, 2}};
        UsrSpec u;
        u.rateHz = rateHz;
        u.step = step;
        u.events = {{2, 0, 100, 105, 200}, {1, 1, 400, 420, 200}};
        auto blocks = StandardBlocks(s);
        blocks.push_back({"OTDRUsrParams", UsrParamsBlock(u)});
        return blocks;
    };

    // The family's file with its end coded on the middle event and not on the
    // last one.
    const auto familyEndInside = [] {
        SorSpec s;
        s.points = VariedPoints(900);
        s.events = {{"0F9999", 4000, 0, 200, 0, 1},
                    {"2E9999", 16000, 0, 0, -20000, 2},
                    {"0F9999", 28000, 0, 300, 0, 3}};
        UsrSpec u;
        u.events = {{2, 2, 100, 105, 200}, {3, 3, 400, 420, 200}, {2, 2, 700, 705, 500}};
        auto blocks = StandardBlocks(s);
        blocks.push_back({"OTDRUsrParams", UsrParamsBlock(u)});
        return blocks;
    }();

    // Offsets of the family's older block beyond what the file's signed 32-bit
    // fields hold.
    auto farOffsets = family(2000000, 25000000, 1);
    farOffsets.push_back({"RM6KEX", RM6KEXBlock(1, 1, 3.0e8f, -5.0e9f)});

    const struct Case {
        const char* what;
        std::vector<SorBlock> blocks;
        std::string fiberEnd;  // the fibre-end setting, none when empty
        int shownEnd = -1;     // the event the analysis shows as the end
        const char* zone = nullptr;
        std::vector<std::string> rewritten;  // blocks a save writes anew
        std::vector<std::string> said;       // at the first open
        int refusedAddAt = -1;               // the sample of an event, where an add is refused
    } cases[] = {
        {"a DataPts count below its samples",
         countBelow,
         "",
         -1,
         nullptr,
         {"DataPts"},
         {kCountsDisagree}},
        {"no end coded, automatic fibre end",
         maker([](MakerFile& m) { m.events[2].code = "0F9999"; }), "AUTO", 2},
        {"an end the setting by value moves", endMoved, "VALUE", 1},
        {"an empty fibre ID", maker([](MakerFile& m) { m.fiberId = ""; })},
        {"the first 02:30 of the night summer time ends",
         maker([](MakerFile& m) { m.stamp = 1603585800; }), "", -1, "Europe/Berlin"},
        {"the second 02:30 of that night", maker([](MakerFile& m) { m.stamp = 1603589400; }), "",
         -1, "Europe/Berlin"},
        {"zero-size Map entries", zeroSize},
        {"a name the Map lists twice", twice},
        {"the family's, last event no end", family(2000000, 25000000, 1), "", -1, nullptr, {"*"}},
        {"the family's, last event no end, automatic fibre end",
         family(2000000, 25000000, 1),
         "AUTO",
         1,
         nullptr,
         {"*"}},
        {"the family's, an Add Event refused",
         family(2000000, 25000000, 1),
         "AUTO",
         1,
         nullptr,
         {"*"},
         {},
         100},
        {"the family's, end coded before the last event, automatic fibre end",
         familyEndInside,
         "AUTO",
         1,
         nullptr,
         {"*"}},
        {"the family's, step 3 at 250 MHz", family(200000, 250000000, 3), "", -1, nullptr, {"*"}},
        {"the family's, offsets past their fields", farOffsets, "", -1, nullptr, {"*"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        messages.Clear();
        std::optional<ZoneFor> zone;
        if (c.zone) zone.emplace(c.zone);
        const std::vector<uint8_t> original = BuildSor(c.blocks);
        const std::vector<uint16_t> levels = LevelsHeld(BlockOf(original, "DataPts"));
        const auto pass = [&] {
            if (c.fiberEnd.empty()) return;
            LimitParamRecord limit;
            limit.strFiberEndLimit = c.fiberEnd;
            limit.nFiberEndLimit = 2;
            eventpass::ResetEvents(Slot(), theApp.m_byCurSlot);
            eventpass::JudgeSteps(Slot(), limit, eventpass::Variant::General, Row());
            for (int i = 0; i < Slot().nEventCount; ++i)
                EXPECT_EQ(Slot().Events[i].byType == 3, i == c.shownEnd) << i;
        };
        const auto open = [&](const std::string& path) {
            if (ReadSor(path) != 1) return false;
            pass();
            if (c.refusedAddAt < 0) return true;
            // The trace window's Add Event: refused, then its pass.
            const int cur = theApp.m_byCurSlot;
            CTraceAnalysis an(Slot(), g_TraceSamples[cur], cur);
            int m1 = c.refusedAddAt, m2 = -1;
            eventedit::MarkerInput mk;
            mk.bShown[0] = true;
            mk.nIndex[0] = c.refusedAddAt;
            EXPECT_EQ(eventedit::AddEventAtMarker(an, m1, m2, mk), eventedit::EditResult::Refused);
            pass();
            return true;
        };
        const std::string path = Save("read.sor", original);
        ASSERT_TRUE(open(path));
        std::vector<std::string> said;
        for (const std::string& t : c.said) said.push_back(t + " " + path);
        EXPECT_EQ(messages.Texts(), said);
        EXPECT_EQ(Slot().nPointCount, static_cast<int>(levels.size()));

        ASSERT_EQ(sor.WriteSorFile(folder.Path("first.sor")), 1);
        const auto first = Load(folder.Path("first.sor"));
        messages.Clear();
        ASSERT_TRUE(open(folder.Path("first.sor")));
        EXPECT_TRUE(messages.Texts().empty());
        EXPECT_TRUE(sor.m_Blocks.DataPts.Traces[0].Points == levels);
        ASSERT_EQ(sor.WriteSorFile(folder.Path("second.sor")), 1);
        EXPECT_TRUE(Load(folder.Path("second.sor")) == first);

        if (c.rewritten.empty()) {
            EXPECT_TRUE(first == original);
        } else if (c.rewritten[0] != "*") {
            for (const SorBlock& b : c.blocks)
                if (b.name != c.rewritten[0])
                    EXPECT_TRUE(BlockOf(first, b.name) == b.bytes) << b.name;
        } else {
            // The family's file keeps its own data spacing, and each event's
            // original type as read.
            EXPECT_EQ(U32Of(BlockOf(first, "FxdParams"), 30),
                      U32Of(BlockOf(original, "FxdParams"), 30));
            EXPECT_EQ(LoadedTypes(BlockOf(first, "OTDRUsrParams")),
                      LoadedTypes(BlockOf(original, "OTDRUsrParams")));
        }
    }
}

// Deleting the fibre end of the family's file leaves another event last,
// which a save writes as the end: without a loss, as reading the family's
// files takes none there, so saving the saved file gives the same bytes.
TEST_F(SorForeignTest, DeletingTheFamilysEndEventSavesTheSameTwice) {
    SorSpec s;
    s.points = VariedPoints(900);
    s.events = {{"0F9999", 4000, 300, 100, 0, 1},
                {"1F9999", 16000, 250, 200, -40000, 2},
                {"2E9999", 30000, 0, 0, -20000, 3}};
    UsrSpec u;
    u.events = {{2, 2, 100, 105, 200}, {1, 1, 400, 420, 400}, {3, 3, 750, 760, 600}};
    auto blocks = StandardBlocks(s);
    blocks.push_back({"OTDRUsrParams", UsrParamsBlock(u)});
    ASSERT_EQ(Read(BuildSor(blocks)), 1);
    ASSERT_EQ(Slot().nEventCount, 3);
    const int cur = theApp.m_byCurSlot;
    CTraceAnalysis an(Slot(), g_TraceSamples[cur], cur);
    int m1 = 750, m2 = -1;
    eventedit::MarkerInput mk;
    mk.bShown[0] = true;
    mk.nIndex[0] = 750;
    ASSERT_EQ(eventedit::DeleteEventAtMarker(an, m1, m2, mk), eventedit::EditResult::Done);
    ASSERT_EQ(Slot().nEventCount, 2);
    EXPECT_FLOAT_EQ(Slot().Events[1].fSpliceLoss, 0.2f);

    ASSERT_EQ(sor.WriteSorFile(folder.Path("first.sor")), 1);
    const auto first = Load(folder.Path("first.sor"));
    ASSERT_EQ(ReadSor(folder.Path("first.sor")), 1);
    ASSERT_EQ(Slot().nEventCount, 2);
    ASSERT_EQ(sor.WriteSorFile(folder.Path("second.sor")), 1);
    EXPECT_TRUE(Load(folder.Path("second.sor")) == first);
}

// The traces of a DataPts block as a save wrote them: each one's scale
// factor and levels.
struct WrittenTrace {
    uint16_t scale = 0;
    std::vector<uint16_t> levels;
};
struct WrittenData {
    uint32_t total = 0;
    std::vector<WrittenTrace> traces;
};
WrittenData TracesOf(const std::vector<uint8_t>& dataPts) {
    WrittenData d;
    if (dataPts.size() < 14) return d;
    d.total = U32Of(dataPts, 8);
    const int count = dataPts[12] | dataPts[13] << 8;
    size_t p = 14;
    for (int t = 0; t < count && p + 6 <= dataPts.size(); ++t) {
        WrittenTrace tr;
        const uint32_t points = U32Of(dataPts, p);
        tr.scale = static_cast<uint16_t>(dataPts[p + 4] | dataPts[p + 5] << 8);
        p += 6;
        for (uint32_t j = 0; j < points && p + 1 < dataPts.size(); ++j, p += 2)
            tr.levels.push_back(static_cast<uint16_t>(dataPts[p] | dataPts[p + 1] << 8));
        d.traces.push_back(tr);
    }
    return d;
}

// A DataPts block whose counts disagree is shown with every sample it holds
// and the note says so, in each language, naming the file, before the
// checksum note (which stays last). The note is said whichever count is the
// low one, FxdParams' count among them; a count that runs past the block is
// no sample, so the samples stop at the block's end and never take the next
// block's bytes; with several traces the samples after the last one are its
// own. Every trace's levels are divided by its own scale factor, and a save
// writes each sample back as the value it was read from, in the traces and
// scales it was read with and with counts that agree: nothing is zeroed or
// wrapped, whatever the scale.
TEST_F(SorForeignTest, DataPointCountsThatDisagreeLoseNoSample) {
    const char* notes[] = {
        "The point counts of this file disagree. The trace is shown with every point its data "
        "block holds.",
        "该文件的数据点数不一致，曲线按数据块中的全部数据点显示。",
        "Число точек в файле указано по-разному. Рефлектограмма показана со всеми точками блока "
        "данных."};
    // The block's 300 samples lie in traces of `held` samples each; the
    // block declares `counts` (a count beyond `held` has no header bytes).
    struct Layout {
        const char* what;
        uint32_t total, fxd;
        std::vector<uint32_t> counts, held;
        bool note = true;
    };
    const Layout layouts[] = {
        {"trace count low", 300, 300, {120}, {300}},
        {"total low", 120, 300, {300}, {300}},
        {"total past the block", 900, 300, {120}, {300}},
        {"total and FxdParams low, apart", 200, 250, {120}, {300}},
        {"FxdParams low, total above it", 300, 200, {120}, {300}},
        {"trace count past the block", 300, 300, {428}, {300}},
        {"every count past the block", 428, 428, {428}, {300}},
        {"three traces that agree", 300, 300, {100, 100, 100}, {100, 100, 100}, false},
        {"three traces, total low", 200, 300, {100, 100, 100}, {100, 100, 100}},
        {"three traces, total past the block", 900, 300, {100, 100, 100}, {100, 100, 100}},
        {"three traces, FxdParams low", 300, 200, {100, 100, 100}, {100, 100, 100}},
        {"three traces, the last count past the block", 300, 300, {100, 100, 228}, {100, 100, 100}},
        {"three traces, the last count below its samples",
         240,
         300,
         {100, 100, 40},
         {100, 100, 100}},
        {"two traces, the second's header past the block", 300, 300, {300, 50}, {300}},
    };
    const uint16_t scales[] = {1, 500, 999, 1000, 2000};
    const std::vector<uint16_t> points = VariedPoints(300);
    for (const Layout& c : layouts) {
        for (uint16_t scale : scales) {
            SCOPED_TRACE(std::string(c.what) + ", scale " + std::to_string(scale));
            // The middle of three traces keeps 1000, so that scales differ
            // from trace to trace.
            auto scaleOf = [&](size_t t) { return t == 1 ? uint16_t{1000} : scale; };
            SorSpec s;
            s.points = points;
            auto blocks = StandardBlocks(s);
            Bytes data;
            data.text("DataPts").u32(c.total).u16(static_cast<uint16_t>(c.counts.size()));
            std::vector<uint16_t> sampleScale;  // the scale each sample is read with
            size_t next = 0;
            for (size_t t = 0; t < c.held.size(); ++t) {
                data.u32(c.counts[t]).u16(scaleOf(t));
                for (uint32_t j = 0; j < c.held[t]; ++j) data.u16(points[next++]);
                sampleScale.insert(sampleScale.end(), c.held[t], scaleOf(t));
            }
            blocks.back().bytes = data.v;
            for (int k = 0; k < 4; ++k)  // FxdParams' number of data points
                blocks[2].bytes[34 + k] = static_cast<uint8_t>(c.fxd >> (8 * k));
            // A maker's block after the data, whose ID text would read as levels.
            blocks.push_back(
                {"MakerBlock", Bytes().text("MakerBlock").chars("ID text").zeros(900).v});
            auto bytes = BuildSor(blocks);
            bytes.back() ^= 0x11;  // a checksum of another convention too
            for (int lang = 0; lang < 3; ++lang) {
                SetUp();
                messages.Clear();
                theApp.m_nLanguage = lang;
                ASSERT_EQ(Read(bytes), 1);
                ASSERT_EQ(messages.Count(), c.note ? 2u : 1u);
                if (c.note)
                    EXPECT_EQ(messages.Texts()[0], notes[lang] + (" " + folder.Path("t.sor")));
                ASSERT_EQ(Slot().nPointCount, 300);
                for (size_t i = 0; i < 300; ++i)
                    ASSERT_DOUBLE_EQ(Row()[i], (65535.0 - points[i]) / sampleScale[i]) << i;
            }
            ASSERT_EQ(sor.WriteSorFile(folder.Path("saved.sor")), 1);
            const auto first = Load(folder.Path("saved.sor"));
            const WrittenData written = TracesOf(BlockOf(first, "DataPts"));
            EXPECT_EQ(written.total, 300u);
            EXPECT_EQ(U32Of(BlockOf(first, "FxdParams"), 34), 300u);
            std::vector<uint16_t> levels, levelScale;
            for (const WrittenTrace& t : written.traces) {
                levels.insert(levels.end(), t.levels.begin(), t.levels.end());
                levelScale.insert(levelScale.end(), t.levels.size(), t.scale);
            }
            EXPECT_TRUE(levels == points);
            EXPECT_TRUE(levelScale == sampleScale);
            messages.Clear();
            ASSERT_EQ(ReadSor(folder.Path("saved.sor")), 1);
            EXPECT_TRUE(messages.Texts().empty());
            for (size_t i = 0; i < 300; ++i)
                ASSERT_DOUBLE_EQ(Row()[i], (65535.0 - points[i]) / sampleScale[i]) << i;
            ASSERT_EQ(sor.WriteSorFile(folder.Path("again.sor")), 1);
            EXPECT_TRUE(Load(folder.Path("again.sor")) == first);
        }
    }
}

// A KeyEvents block that ends at its last event, or inside the summary after
// it, has no end-to-end summary: none is taken from the next block's bytes,
// and a save writes none. Its events are all shown, with the failure
// message of a block that ran past its size.
TEST_F(SorForeignTest, AKeyEventsBlockCutAtItsEndTakesNoSummaryFromTheNextBlock) {
    for (size_t cut : {size_t{22}, size_t{12}}) {
        SCOPED_TRACE(cut);
        SetUp();
        messages.Clear();
        MakerFile m;
        m.events = {{"0F9999", 500 * 250, 300}, {"0E9999", 1500 * 250, 0, -20000}};
        m.endToEndLoss = 12340;
        m.returnLoss = 31500;
        auto blocks = m.Blocks();
        blocks[3].bytes.resize(blocks[3].bytes.size() - cut);
        const std::string path = Save("cut.sor", BuildSor(blocks));
        ASSERT_EQ(ReadSor(path), 1);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{kCannotOpen + " " + path});
        EXPECT_EQ(Slot().nEventCount, 2);
        const TraceFileValues& kept = Slot().FileValues;
        EXPECT_EQ(kept.nEndToEndLoss, 0);
        EXPECT_EQ(kept.nEndToEndMarkers, (std::array<int32_t, 2>{}));
        EXPECT_EQ(kept.wReturnLoss, 0);
        EXPECT_EQ(kept.nReturnLossMarkers, (std::array<int32_t, 2>{}));
        ASSERT_EQ(SaveAndReadBack(), 1);
        EXPECT_EQ(sor.m_Blocks.KeyEvents.nEndToEndLoss, 0);
        EXPECT_EQ(sor.m_Blocks.KeyEvents.wReturnLoss, 0);
        EXPECT_EQ(sor.m_Blocks.KeyEvents.wEventCount, 2);
    }
}
