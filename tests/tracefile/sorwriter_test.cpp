// The SOR writer: the exact bytes of its blocks, the values it derives from the
// slot, round trips through the reader, and a write that fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <set>

#include "appstate/verdanex.h"
#include "core/recorddata.h"
#include "events/eventedit.h"
#include "events/eventend.h"
#include "events/eventthresholds.h"
#include "platform/core/paths.h"
#include "sorfixtures.h"
#include "tracefile/sorcrc.h"

namespace {

// Blocks of a written file by Map name: start and size.
std::map<std::string, std::pair<size_t, uint32_t>> MapOf(const std::vector<uint8_t>& f,
                                                         std::vector<uint32_t>* sizes = nullptr) {
    std::map<std::string, std::pair<size_t, uint32_t>> out;
    auto u16 = [&](size_t p) { return f[p] | f[p + 1] << 8; };
    auto u32 = [&](size_t p) { return uint32_t(u16(p)) | uint32_t(u16(p + 2)) << 16; };
    size_t pos = 4;
    const uint32_t mapSize = u32(pos + 2);
    const int count = u16(pos + 6);
    pos += 8;
    if (sizes) sizes->push_back(mapSize);
    size_t start = mapSize;
    for (int k = 1; k < count; ++k) {
        std::string name(reinterpret_cast<const char*>(&f[pos]));
        pos += name.size() + 1;
        const uint32_t size = u32(pos + 2);
        pos += 6;
        out[name] = {start, size};
        if (sizes) sizes->push_back(size);
        start += size;
    }
    return out;
}

uint32_t U32At(const std::vector<uint8_t>& f, size_t p) {
    return uint32_t(f[p]) | uint32_t(f[p + 1]) << 8 | uint32_t(f[p + 2]) << 16 |
           uint32_t(f[p + 3]) << 24;
}
uint16_t U16At(const std::vector<uint8_t>& f, size_t p) {
    return static_cast<uint16_t>(f[p] | f[p + 1] << 8);
}
std::string CharsAt(const std::vector<uint8_t>& f, size_t p, size_t n) {
    return std::string(reinterpret_cast<const char*>(&f[p]), n);
}

class SorWriterTest : public SorTest {
protected:
    // A plain trace of n points at 25 MHz in the current slot.
    void MakeTrace(int n) {
        TraceSlot& s = Slot();
        s.nPointCount = n;
        s.fSamplingRate = 25.0f;
        s.Params.byWavelength = 0;
        s.Params.byPulseWidth = 7;
        s.Params.dRefractiveIndex[0] = 1.4675;
        for (int i = 0; i < n; ++i) Row()[i] = i * 0.5 / 100.0;
    }
    std::vector<uint8_t> Write(const std::string& name = "out.sor") {
        const std::string path = folder.Path(name);
        EXPECT_EQ(sor.WriteSorFile(path), 1);
        return Load(path);
    }
};

}  // namespace

TEST_F(SorWriterTest, ThousandPointsWithoutEventsOrTextsIs3387BytesAndPassesTheReader) {
    MakeTrace(1000);
    const auto f = Write();
    ASSERT_EQ(f.size(), 3387u);
    std::vector<uint32_t> sizes;
    auto blocks = MapOf(f, &sizes);
    EXPECT_EQ(sizes, (std::vector<uint32_t>{122, 34, 17, 92, 34, 2020, 1060, 8}));
    EXPECT_EQ(CharsAt(f, 0, 4), std::string("Map\0", 4));
    EXPECT_EQ(U16At(f, 4), 200);
    EXPECT_EQ(U16At(f, 10), 8);
    // KeyEvents holds its count 0 and 22 zero bytes.
    const size_t key = blocks["KeyEvents"].first;
    EXPECT_EQ(U16At(f, key + 10), 0);
    for (size_t i = 0; i < 22; ++i) EXPECT_EQ(f[key + 12 + i], 0) << i;
    // The CRC of all but the last two bytes, low byte first.
    const uint16_t crc = SorCrc16(f.data(), static_cast<uint32_t>(f.size() - 2));
    EXPECT_EQ(U16At(f, f.size() - 2), crc);
    EXPECT_EQ(CharsAt(f, f.size() - 8, 6), std::string("Cksum\0", 6));

    CSorFile reader;
    EXPECT_EQ(CheckShown(reader, folder.Path("out.sor")), 1);
    EXPECT_TRUE(ReadShown(reader, folder.Path("out.sor"), SorReadMode::View).Ok());
    EXPECT_EQ(messages.Count(), 0u);
    EXPECT_EQ(reader.m_Blocks.Cksum.wCrc, crc);
}

TEST_F(SorWriterTest, FileSizeFollowsTextsEventsAndPoints) {
    MakeTrace(10);
    TraceSlot& s = Slot();
    s.Info.strCableId = "cable";            // 5
    s.Info.nFiberNumber = 123;              // "123" 3
    s.Info.strComment = "注释";             // 4 bytes in code page 936
    s.strModel = "RM6100";                  // 6
    s.Info.strCorporation = "Brenvale Co";  // 11
    s.nEventCount = 3;
    const auto f = Write();
    EXPECT_EQ(f.size(), 1386u + 5 + 3 + 4 + 6 + 11 + 77 * 3 + 2 * 10);
}

TEST_F(SorWriterTest, FieldValuesFollowTheSlot) {
    struct Case {
        const char* what;
        std::function<void(TraceSlot&)> set;
        const char* block;
        size_t offset;
        int width;  // 2 or 4 bytes, or a negative count of characters
        int64_t value;
        const char* chars = "";
    };
    const std::vector<Case> cases = {
        {"fibre type 654", [](TraceSlot& s) { s.Info.nFiberType = 654; }, "GenParams", 15, 2, 652},
        {"fibre type 0", [](TraceSlot& s) { s.Info.nFiberType = 0; }, "GenParams", 15, 2, 652},
        {"fibre type 700", [](TraceSlot& s) { s.Info.nFiberType = 700; }, "GenParams", 15, 2, 652},
        {"fibre type 655", [](TraceSlot& s) { s.Info.nFiberType = 655; }, "GenParams", 15, 2, 655},
        {"empty build condition", [](TraceSlot& s) { s.Info.strBuildCondition = ""; }, "GenParams",
         22, -2, 0, "BC"},
        {"unknown build condition", [](TraceSlot& s) { s.Info.strBuildCondition = "XY"; },
         "GenParams", 22, -2, 0, "BC"},
        {"build condition RC", [](TraceSlot& s) { s.Info.strBuildCondition = "RC"; }, "GenParams",
         22, -2, 0, "RC"},
        {"nominal 1550", [](TraceSlot& s) { s.Params.byWavelength = 1; }, "GenParams", 17, 2, 1550},
        {"actual 1550", [](TraceSlot& s) { s.Params.byWavelength = 1; }, "FxdParams", 16, 2, 1550},
        {"pulse index 7", [](TraceSlot& s) { s.Params.byPulseWidth = 7; }, "FxdParams", 28, 2,
         1000},
        {"pulse index 0", [](TraceSlot& s) { s.Params.byPulseWidth = 0; }, "FxdParams", 28, 2, 5},
        {"group index rounds", [](TraceSlot& s) { s.Params.dRefractiveIndex[0] = 1.4675; },
         "FxdParams", 38, 4, 146750},
        {"reflectance threshold", [](TraceSlot&) {}, "FxdParams", 70, 2, 40000},
        {"trace type", [](TraceSlot&) {}, "FxdParams", 74, -2, 0, "ST"},
        {"loss offset 0.0015", [](TraceSlot& s) { s.fLossOffset = 0.0015f; }, "OTDRUsrParams", 47,
         4, 2},
        {"loss offset -0.0015", [](TraceSlot& s) { s.fLossOffset = -0.0015f; }, "OTDRUsrParams", 47,
         4, -2},
        {"loss offset 0.0000005", [](TraceSlot& s) { s.fLossOffset = 0.0000005f; }, "OTDRUsrParams",
         47, 4, 0},
        {"distance offset 12.34", [](TraceSlot& s) { s.fDistanceOffset = 12.34f; }, "OTDRUsrParams",
         43, 4, 123},
        {"distance offset -12.34", [](TraceSlot& s) { s.fDistanceOffset = -12.34f; },
         "OTDRUsrParams", 43, 4, -123},
        {"distance offset -1.5", [](TraceSlot& s) { s.fDistanceOffset = -1.5f; }, "OTDRUsrParams",
         43, 4, -15},
        {"distance flag on", [](TraceSlot& s) { s.bDistanceOffsetOn = 1; }, "OTDRUsrParams", 41, 2,
         1},
        {"distance flag off", [](TraceSlot& s) { s.bDistanceOffsetOn = 0; }, "OTDRUsrParams", 41, 2,
         2},
        {"loss flag on", [](TraceSlot& s) { s.bLossOffsetOn = 1; }, "OTDRUsrParams", 51, 2, 1},
        {"sampling rate in Hz", [](TraceSlot&) {}, "OTDRUsrParams", 15, 4, 25000000},
        {"range", [](TraceSlot& s) { s.Params.nRange = -1; }, "OTDRUsrParams", 25, 4, -1},
        {"direction E->O", [](TraceSlot& s) { s.Info.nDirection = 1; }, "OTDRUsrParams", 58, -2, 0,
         "EO"},
        {"direction O->E", [](TraceSlot& s) { s.Info.nDirection = 0; }, "OTDRUsrParams", 58, -2, 0,
         "OE"},
        {"sample 0 dB", [](TraceSlot&) { g_TraceSamples[1][0] = 0.0; }, "DataPts", 20, 2, 65535},
        {"sample 10 dB", [](TraceSlot&) { g_TraceSamples[1][0] = 10.0; }, "DataPts", 20, 2, 55535},
        {"sample level 32768", [](TraceSlot&) { g_TraceSamples[1][0] = (65535 - 32768) / 1000.0; },
         "DataPts", 20, 2, 32768},
        {"sample level 1", [](TraceSlot&) { g_TraceSamples[1][0] = 65534 / 1000.0; }, "DataPts", 20,
         2, 1},
        {"sample -1 dB saved at 0 dB", [](TraceSlot&) { g_TraceSamples[1][0] = -1.0; }, "DataPts",
         20, 2, 65535},
        {"sample -0.002 dB saved at 0 dB", [](TraceSlot&) { g_TraceSamples[1][0] = -0.002; },
         "DataPts", 20, 2, 65535},
        {"sample 70 dB saved at 65.535 dB", [](TraceSlot&) { g_TraceSamples[1][0] = 70.0; },
         "DataPts", 20, 2, 0},
    };
    for (const auto& c : cases) {
        SetUp();
        MakeTrace(4);
        c.set(Slot());
        const auto f = Write();
        auto blocks = MapOf(f);
        ASSERT_TRUE(blocks.count(c.block)) << c.what;
        const size_t at = blocks[c.block].first + c.offset;
        if (c.width == 2)
            EXPECT_EQ(U16At(f, at), static_cast<uint16_t>(c.value)) << c.what;
        else if (c.width == 4)
            EXPECT_EQ(U32At(f, at), static_cast<uint32_t>(c.value)) << c.what;
        else
            EXPECT_EQ(CharsAt(f, at, -c.width), c.chars) << c.what;
    }
}

TEST_F(SorWriterTest, EventCodesAndTheLastEventAsFibreEnd) {
    MakeTrace(10);
    TraceSlot& s = Slot();
    const uint8_t types[] = {0, 1, 2, 3, 4, 1};
    s.nEventCount = 6;
    for (int i = 0; i < 6; ++i) {
        s.Events[i].byType = types[i];
        s.Events[i].wPoint = static_cast<uint16_t>(100 * (i + 1));
    }
    // The row listed as the fibre end by value is a reflection.
    s.Events[3].fReflectance = -40.0f;
    // One end code, on the event marked as the end (the last where the file
    // marks none); an event listed as the end elsewhere takes the code of its
    // reflectance.
    const char* lastMarked[] = {"0F9999", "1F9999", "0F9999", "1F9999", "0A9999", "2E9999"};
    const char* fourthMarked[] = {"0F9999", "1F9999", "0F9999", "2E9999", "0A9999", "1F9999"};
    for (const char** expected : {lastMarked, fourthMarked}) {
        s.FileValues.nFileEndPoint = expected == lastMarked ? -1 : s.Events[3].wPoint;
        const auto f = Write();
        const size_t key = MapOf(f)["KeyEvents"].first;
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(U16At(f, key + 12 + 43 * i), i + 1);
            EXPECT_EQ(CharsAt(f, key + 12 + 43 * i + 14, 6), expected[i]) << i;
            EXPECT_EQ(CharsAt(f, key + 12 + 43 * i + 20, 2), "LS");
        }
    }
    s.FileValues.nFileEndPoint = -1;
    s.nEventCount = 1;
    const auto f = Write();
    EXPECT_EQ(CharsAt(f, MapOf(f)["KeyEvents"].first + 12 + 14, 6), "2E9999");
}

TEST_F(SorWriterTest, EventValuesRoundTheWayTheFileExpects) {
    MakeTrace(10);
    TraceSlot& s = Slot();
    s.nEventCount = 2;
    s.Events[0].wPoint = 1000;
    s.Events[0].fSlope = 0.35f;
    s.Events[0].fSpliceLoss = 0.1234f;
    s.Events[0].fReflectance = -45.678f;
    s.Events[0].fTotalLoss = 1.234f;
    s.Events[0].byType = 1;
    s.Events[0].byOrigType = 4;
    s.Events[0].wEndPoint = 1010;
    const auto f = Write();
    auto blocks = MapOf(f);
    const size_t e = blocks["KeyEvents"].first + 12;
    EXPECT_EQ(U32At(f, e + 2), 200000u);  // 1000 x 500 / 2.5
    EXPECT_EQ(U16At(f, e + 6), 350);
    EXPECT_EQ(U16At(f, e + 8), 123);
    EXPECT_EQ(static_cast<int32_t>(U32At(f, e + 10)), -45678);
    const size_t u = blocks["OTDRUsrParams"].first + 55;
    EXPECT_EQ(f[u], 1);
    EXPECT_EQ(f[u + 1], 4);
    EXPECT_EQ(U32At(f, u + 2), 1000u);
    EXPECT_EQ(U32At(f, u + 6), 1010u);
    EXPECT_EQ(U32At(f, u + 10), 1234u);
}

// KeyEvents holds an event's slope and loss in 16 signed bits of 0.001: a
// value beyond them (an index change takes a file's slope of 29.650 dB/km to
// 34.315) is saved at the end of the range on its own side, never as its low
// 16 bits, and reads back with its sign; a value the fields hold goes back as
// it is, the file's -32.768 too. The save says nothing of it.
TEST_F(SorWriterTest, ASlopeOrLossBeyondItsFieldIsSavedAtTheFieldsEndWithItsSign) {
    const struct Case {
        const char* what;
        float slope, loss;
        int16_t savedSlope, savedLoss;  // 0.001 dB(/km)
    } cases[] = {
        {"a slope of 34.315 and a loss of -40", 34.315f, -40.0f, 32767, -32767},
        {"a slope of -34.315 and a loss of 40", -34.315f, 40.0f, -32767, 32767},
        {"values far beyond", 1.0e9f, -1.0e9f, 32767, -32767},
        {"the ends of the fields", 32.767f, -32.768f, 32767, -32768},
        {"values inside", 29.65f, -0.042f, 29650, -42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        messages.Clear();
        MakeTrace(3000);
        TraceSlot& s = Slot();
        s.nEventCount = 2;
        for (int i = 0; i < 2; ++i) {
            s.Events[i].wPoint = static_cast<uint16_t>(1000 * (i + 1));
            s.Events[i].byType = static_cast<uint8_t>(i == 1 ? 3 : 1);
            s.Events[i].fSlope = c.slope;
            s.Events[i].fSpliceLoss = c.loss;
            s.Events[i].fReflectance = -45.0f;
        }
        const auto f = Write();
        const size_t e = MapOf(f)["KeyEvents"].first + 12;
        EXPECT_EQ(static_cast<int16_t>(U16At(f, e + 6)), c.savedSlope);
        EXPECT_EQ(static_cast<int16_t>(U16At(f, e + 8)), c.savedLoss);
        EXPECT_EQ(static_cast<int16_t>(U16At(f, e + 43 + 6)), c.savedSlope) << "the last event";
        EXPECT_TRUE(messages.Texts().empty());

        ASSERT_EQ(ReadSor(folder.Path("out.sor")), 1);
        ASSERT_EQ(Slot().nEventCount, 2);
        EXPECT_FLOAT_EQ(Slot().Events[0].fSlope, c.savedSlope / 1000.0f);
        EXPECT_FLOAT_EQ(Slot().Events[0].fSpliceLoss, c.savedLoss / 1000.0f);
        EXPECT_FLOAT_EQ(Slot().Events[1].fSlope, c.savedSlope / 1000.0f);
    }
}

TEST_F(SorWriterTest, SampleStepAndSlotChooseSpacingAndPropagationTime) {
    for (int slot : {0, 3}) {
        SetUp();
        theApp.m_byCurSlot = static_cast<uint8_t>(slot);
        MakeTrace(10);
        Slot().fSamplingRate = 12.5f;
        Slot().Params.nSampleStep = 2;
        Slot().nEventCount = 1;
        Slot().Events[0].wPoint = 1000;
        const auto f = Write();
        auto blocks = MapOf(f);
        EXPECT_EQ(U32At(f, blocks["FxdParams"].first + 30), slot == 0 ? 4000000u : 2000000u);
        EXPECT_EQ(U32At(f, blocks["KeyEvents"].first + 14), slot == 0 ? 400000u : 200000u);
        EXPECT_EQ(U16At(f, blocks["OTDRUsrParams"].first + 19), 2);
    }
}

TEST_F(SorWriterTest, TestTimeIsTheSavingMomentForSlotZeroAndTheTraceTimeElsewhere) {
    theApp.m_byCurSlot = 0;
    MakeTrace(4);
    const time_t before = std::time(nullptr);
    auto f = Write();
    const time_t after = std::time(nullptr);
    const uint32_t stamp0 = U32At(f, MapOf(f)["FxdParams"].first + 10);
    EXPECT_GE(stamp0, static_cast<uint32_t>(before));
    EXPECT_LE(stamp0, static_cast<uint32_t>(after));

    theApp.m_byCurSlot = 3;
    MakeTrace(4);
    Slot().Info.dtTest = OleDateFromCalendar(2021, 3, 4, 5, 6, 7);
    f = Write();
    EXPECT_EQ(U32At(f, MapOf(f)["FxdParams"].first + 10), 1614834367u);
    // A test time that was never set (1899) has no seconds since 1970.
    Slot().Info.dtTest = 0.0;
    f = Write();
    EXPECT_EQ(U32At(f, MapOf(f)["FxdParams"].first + 10), 0u);
}

TEST_F(SorWriterTest, TestTimeSurvivesAReadBackOutsideUtc) {
    // The stamp is true UTC seconds, so the local test time comes back as it
    // was whatever the machine's time zone.
    setenv("TZ", "CST-8", 1);
    tzset();
    MakeTrace(4);
    Slot().Info.dtTest = OleDateFromCalendar(2021, 3, 4, 5, 6, 7);
    auto f = Write();
    EXPECT_EQ(U32At(f, MapOf(f)["FxdParams"].first + 10), 1614805567u);
    Slot().Info.dtTest = 0.0;
    EXPECT_EQ(ReadSor(folder.Path("out.sor")), 1);
    EXPECT_EQ(Slot().strDateTime, "2021-03-04 05:06:07");
    EXPECT_DOUBLE_EQ(Slot().Info.dtTest, OleDateFromCalendar(2021, 3, 4, 5, 6, 7));
    setenv("TZ", "UTC", 1);
    tzset();
}

TEST_F(SorWriterTest, SupplierTextsAndCarriedValuesComeFromTheFileReadLast) {
    // A file with supplier texts and the program's own block with carried
    // values, read into slot 2 ...
    theApp.m_byCurSlot = 2;
    MakeTrace(4);
    Slot().strModel = "RM6100";
    sor.m_Blocks.UsrParams.wCarried1 = 11;
    sor.m_Blocks.UsrParams.wCarried2 = 12;
    sor.m_Blocks.UsrParams.wCarried3 = 13;
    sor.m_Blocks.UsrParams.dwCarried4 = 0x01020304;
    sor.m_Blocks.UsrParams.wCarried5 = 15;
    sor.m_Blocks.UsrParams.wCarried6 = 16;
    sor.m_Blocks.SupParams.strSupplier = "Maker";
    sor.m_Blocks.SupParams.strOther = "other";
    const auto first = Write("first.sor");
    CSorFile view;
    ASSERT_TRUE(ReadShown(view, folder.Path("first.sor"), SorReadMode::View).Ok());
    EXPECT_EQ(view.m_Blocks.UsrParams.wCarried1, 11);
    EXPECT_EQ(view.m_Blocks.SupParams.strSupplier, "Maker");
    // ... are what saving slot 1 writes.
    theApp.m_byCurSlot = 1;
    MakeTrace(4);
    ASSERT_EQ(view.WriteSorFile(folder.Path("second.sor")), 1);
    const auto f = Load(folder.Path("second.sor"));
    auto blocks = MapOf(f);
    const size_t sup = blocks["SupParams"].first + 10;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[sup])), "Maker");
    const size_t u = blocks["OTDRUsrParams"].first;
    EXPECT_EQ(U16At(f, u + 29), 11);
    EXPECT_EQ(U16At(f, u + 31), 12);
    EXPECT_EQ(U16At(f, u + 33), 13);
    EXPECT_EQ(U32At(f, u + 35), 0x01020304u);
    EXPECT_EQ(U16At(f, u + 39), 15);
    EXPECT_EQ(U16At(f, u + 55 + 1), 16);  // after the empty corporation text

    // A file without SupParams empties the texts the next save writes, and
    // one without the program's own block the carried values: nothing of an
    // earlier file is saved as this one's.
    theApp.m_byCurSlot = 3;
    SorSpec spec;
    auto blocksNoSup = StandardBlocks(spec);
    blocksNoSup.erase(blocksNoSup.begin() + 1);
    ASSERT_TRUE(ReadShown(view, Save("nosup.sor", BuildSor(blocksNoSup)), SorReadMode::View).Ok());
    EXPECT_EQ(view.m_Blocks.SupParams.strSupplier, "");
    EXPECT_EQ(view.m_Blocks.UsrParams.wCarried1, 0);
    EXPECT_EQ(view.m_Blocks.UsrParams.wCarried6, 0);
}

TEST_F(SorWriterTest, AReadFileWrittenBackGivesTheSameBytes) {
    TraceSlot& s = Slot();
    const int n = 2000;
    s.nPointCount = n;
    s.fSamplingRate = 12.5f;
    s.Params.nSampleStep = 2;
    s.Params.byWavelength = 1;
    s.Params.byPulseWidth = 9;
    s.Params.nRange = 200000;
    s.Params.nFiberStart = 17;
    s.Params.dRefractiveIndex[1] = 1.4681;
    s.strModel = "RM6100";
    s.bDistanceOffsetOn = 1;
    s.fDistanceOffset = 12.3f;
    s.bLossOffsetOn = 0;
    s.fLossOffset = 0.25f;
    TraceInfo& info = s.Info;
    info.strCableId = "电缆 7";
    info.nFiberNumber = 42;
    info.nFiberType = 655;
    info.strOriginLocation = "Origin";
    info.strTerminalLocation = "终点";
    info.strBuildCondition = "CC";
    info.strOperator = "Ann";
    info.strComment = "comment";
    info.strCorporation = "Corp";
    info.nDirection = 1;
    info.dtTest = OleDateFromCalendar(2022, 11, 30, 23, 59, 58);
    for (int i = 0; i < n; ++i) Row()[i] = (i % 97) * 0.25;
    const uint8_t types[] = {1, 2, 2, 1, 3};
    s.nEventCount = 5;
    for (int i = 0; i < 5; ++i) {
        TraceEvent& e = s.Events[i];
        e.byType = e.byOrigType = types[i];
        e.wPoint = static_cast<uint16_t>(100 + 300 * i);
        e.wEndPoint = static_cast<uint16_t>(e.wPoint + 20);
        e.fSlope = 0.2f + 0.001f * i;
        e.fSpliceLoss = i == 4 ? 0.0f : 0.05f * i;
        e.fReflectance = -40.5f - i;
        e.fTotalLoss = 0.125f * i;
    }
    const auto first = Write("first.sor");

    theApp.m_byCurSlot = 4;
    CSorFile other;
    ASSERT_TRUE(ReadShown(other, folder.Path("first.sor"), SorReadMode::View).Ok());
    EXPECT_EQ(messages.Count(), 0u);
    ASSERT_EQ(other.WriteSorFile(folder.Path("second.sor")), 1);
    const auto second = Load(folder.Path("second.sor"));
    EXPECT_EQ(first.size(), second.size());
    EXPECT_TRUE(first == second);
}

TEST_F(SorWriterTest, FieldsTheFormatRoundsComeBackAsTheFileHoldsThem) {
    TraceSlot& s = Slot();
    MakeTrace(500);
    s.Params.nRange = 0;
    s.Params.byRange = 1;
    s.fDistanceOffset = -12.34f;
    s.nEventCount = 3;
    const uint8_t types[] = {0, 4, 1};
    for (int i = 0; i < 3; ++i) {
        s.Events[i].byType = types[i];
        s.Events[i].wPoint = static_cast<uint16_t>(100 * (i + 1));
        s.Events[i].fSlope = -0.3456f;
    }
    for (int i = 0; i < 500; ++i) Row()[i] = 3.14159 + i * 0.0123;
    Write();
    ASSERT_EQ(ReadSor(folder.Path("out.sor")), 1);
    // Types 0 and 4 come back as 2; the last event is the fibre end.
    EXPECT_EQ(s.Events[0].byType, 2);
    EXPECT_EQ(s.Events[1].byType, 2);
    EXPECT_EQ(s.Events[2].byType, 3);
    // Each value is saved as the nearest step of its field, negative ones too.
    EXPECT_FLOAT_EQ(s.Events[0].fSlope, -0.346f);
    EXPECT_FLOAT_EQ(s.fDistanceOffset, -12.3f);
    for (int i = 0; i < 500; ++i)
        EXPECT_DOUBLE_EQ(Row()[i], std::round((3.14159 + i * 0.0123) * 1000) / 1000) << i;
    // No range of its own: none, as it showed, whatever its range index.
    EXPECT_EQ(s.Params.nRange, 0);
    EXPECT_EQ(s.strRange, "0m");
    EXPECT_EQ(s.strPulseWidth, "1us");
    EXPECT_EQ(s.strRefractiveIndex, "1.46750");
}

TEST_F(SorWriterTest, AFailedWriteIsReportedWithTheFileName) {
    MakeTrace(4);
    const std::string path = folder.Path("missing-folder/out.sor");
    for (int lang : {0, 1, 2}) {
        theApp.m_nLanguage = lang;
        EXPECT_EQ(sor.WriteSorFile(path), 0);
    }
    const char* expected[] = {"Failed to save the file: ", "保存文件失败：",
                              "Не удалось сохранить файл: "};
    ASSERT_EQ(messages.Count(), 3u);
    for (int lang = 0; lang < 3; ++lang) EXPECT_EQ(messages.Texts()[lang], expected[lang] + path);
    EXPECT_FALSE(platform::FileExists(path));
}

// A sample beyond the 0 to 65.535 dB that DataPts carries at 0.001 dB is
// saved at the nearest level it carries, never as its low 16 bits, and the
// save says so once, naming the file and the count, in the program's
// language; the trace keeps its samples. A trace whose every sample fits (to
// the nearest 0.001 dB) is saved without a word, and a save that fails says
// only that.
TEST_F(SorWriterTest, SamplesBeyondTheFileAreSavedAtItsNearestLevelOnce) {
    const std::string kEnglish =
        " samples lay outside 0 to 65.535 dB and were saved at the nearest level the file holds.";
    const struct Case {
        const char* what;
        std::vector<double> samples;
        std::vector<uint16_t> levels;  // as saved
        std::vector<double> reopened;  // dB
        int language;
        std::string said;  // after the path; empty: nothing
    } cases[] = {
        {"every sample fits",
         {0.0, 65.535, 10.0, -0.0004, 65.5354},
         {65535, 0, 55535, 65535, 0},
         {0.0, 65.535, 10.0, 0.0, 65.535},
         0,
         ""},
        {"one sample of -0.002 dB",
         {12.5, -0.002, 12.4},
         {53035, 65535, 53135},
         {12.5, 0.0, 12.4},
         0,
         ": 1 sample lay outside 0 to 65.535 dB and was saved at the nearest level the file "
         "holds."},
        {"three beyond, at both ends",
         {-0.002, 70.0, -1.0, 5.0},
         {65535, 0, 65535, 60535},
         {0.0, 65.535, 0.0, 5.0},
         0,
         ": 3" + kEnglish},
        {"in Chinese",
         {-0.002, -0.003},
         {65535, 65535},
         {0.0, 0.0},
         1,
         "：2 个采样点超出 0 至 65.535 dB，已按文件可保存的最接近电平保存。"},
        {"in Russian",
         {-0.002, -0.003},
         {65535, 65535},
         {0.0, 0.0},
         2,
         ": отсчётов вне диапазона от 0 до 65.535 дБ: 2. Они сохранены на ближайшем уровне, "
         "который может хранить файл."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        messages.Clear();
        theApp.m_nLanguage = c.language;
        const int n = static_cast<int>(c.samples.size());
        MakeTrace(n);
        std::copy(c.samples.begin(), c.samples.end(), Row());
        const std::string path = folder.Path("out.sor");
        const auto f = Write();
        const std::vector<std::string> said =
            c.said.empty() ? std::vector<std::string>{} : std::vector<std::string>{path + c.said};
        EXPECT_EQ(messages.Texts(), said);
        const size_t data = MapOf(f)["DataPts"].first + 20;
        for (int i = 0; i < n; ++i) EXPECT_EQ(U16At(f, data + 2 * i), c.levels[i]) << i;
        // The trace shown keeps every sample it had.
        for (int i = 0; i < n; ++i) EXPECT_EQ(Row()[i], c.samples[i]) << i;

        theApp.m_nLanguage = 0;
        messages.Clear();
        ASSERT_EQ(ReadSor(path), 1);
        ASSERT_EQ(Slot().nPointCount, n);
        for (int i = 0; i < n; ++i) EXPECT_NEAR(Row()[i], c.reopened[i], 1e-9) << i;
        EXPECT_EQ(messages.Count(), 0u);
    }
    // A save that fails says that, and nothing more.
    SetUp();
    messages.Clear();
    MakeTrace(2);
    Row()[1] = -0.002;
    const std::string missing = folder.Path("missing-folder/out.sor");
    EXPECT_EQ(sor.WriteSorFile(missing), 0);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Failed to save the file: " + missing});
}

namespace {

// The Map's entries of a file in their order: name and revision.
std::vector<std::pair<std::string, uint16_t>> MapEntries(const std::vector<uint8_t>& f) {
    std::vector<std::pair<std::string, uint16_t>> out;
    const int count = U16At(f, 10);
    size_t pos = 12;
    for (int k = 1; k < count; ++k) {
        std::string name(reinterpret_cast<const char*>(&f[pos]));
        pos += name.size() + 1;
        out.emplace_back(name, U16At(f, pos));
        pos += 6;
    }
    return out;
}

std::vector<uint8_t> BlockBytes(const std::vector<uint8_t>& f, const std::string& name) {
    auto blocks = MapOf(f);
    if (!blocks.count(name)) return {};
    const auto [start, size] = blocks[name];
    return std::vector<uint8_t>(f.begin() + static_cast<long>(start),
                                f.begin() + static_cast<long>(start + size));
}

// A block of a maker's own: its ID, then bytes of every value.
std::vector<uint8_t> MakerBlock(const std::string& id, size_t n) {
    Bytes b;
    b.text(id);
    for (size_t i = 0; i < n; ++i) b.u8(static_cast<uint8_t>(i * 37 + 11));
    return b.v;
}

// Sample levels of a 45535 trace with the extremes and the levels that used
// to lose a step.
std::vector<uint16_t> RichPoints() {
    std::vector<uint16_t> points(2000, 45535);
    points[10] = 32768;
    points[11] = 1;
    points[12] = 1534;
    points[13] = 0;
    points[14] = 65535;
    return points;
}

// Another maker's file, written field by field in the layout the writer uses,
// with a value of its own wherever the family's files have a fixed one, blocks
// of the maker's own (one between FxdParams and KeyEvents), and the values a
// save used to lose or let drift: backscatter -60.0 dB, fibre type 0 ("not
// given"), build condition "NC", loss technique "2P", event numbers 2, 3 and
// 4, a comment, a slope of -0.215 dB/km, a reflectance of +4.014 dB and the
// sample levels 32768, 1 and 1534. With family set, the same file carries the
// family's own block instead, with a distance offset of -1.5 m. Its texts and
// event codes are the file's bytes, as given.
struct RichTexts {
    std::string cableId = "Cable 9", origin = "Hill", terminal = "Dale", cableCode = "CC-1";
    std::string op = "Ann", comment = "as delivered", supplierOther = "other";
    std::string eventComment = "splice MH12 tray 3";
    std::array<std::string, 3> codes = {"0F9999", "1F9999", "0E9999"};
};
std::vector<SorBlock> RichBlocks(bool family, const RichTexts& t = {}) {
    Bytes gen;
    gen.text("GenParams").chars("EN").text(t.cableId).text("F12").u16(0).u16(1550);
    gen.text(t.origin).text(t.terminal).text(t.cableCode).chars("NC").i32(2464).i32(500);
    gen.text(t.op).text(t.comment);
    const std::vector<uint16_t> points = RichPoints();
    Bytes fxd;
    fxd.text("FxdParams").u32(1600000000).chars("mt").u16(15500).i32(-2147).i32(-44);
    fxd.u16(1).u16(100).u32(2500000).u32(static_cast<uint32_t>(points.size())).i32(146800);
    fxd.u16(600).i32(30000).u16(60).i32(400000).i32(81650).i32(2147).u16(52000).u16(1000);
    fxd.u16(1234).u16(100).u16(55000).u16(5000).chars("RT").i32(1).i32(-2).i32(3000).i32(-4000);
    struct Event {
        uint16_t number;
        uint32_t time;
        int16_t attenuation, loss;
        int32_t reflectance;
        std::string code, technique, comment;
    } events[] = {{2, 50100, -215, -100, 0, t.codes[0], "2P", t.eventComment},
                  {3, 225125, 210, 350, 4014, t.codes[1], "LS", ""},
                  {4, 375225, 0, 22820, -20000, t.codes[2], "LS", "end"}};
    Bytes key;
    key.text("KeyEvents").u16(3);
    int32_t marker = 100;
    for (const Event& e : events) {
        key.u16(e.number).u32(e.time).i16(e.attenuation).i16(e.loss).i32(e.reflectance);
        key.chars(e.code).chars(e.technique);
        for (int m = 0; m < 5; ++m) key.i32(marker++);
        key.text(e.comment);
    }
    key.i32(12340).i32(11).i32(22).u16(31500).i32(33).i32(44);
    std::vector<SorBlock> blocks = {
        {"GenParams", gen.v},
        {"SupParams", SupParamsBlock({"Maker", "MF", "123", "Mod", "456", "2.1", t.supplierOther})},
        {"FxdParams", fxd.v},
        {"MakerData", MakerBlock("MakerData", 300), 110},
        {"KeyEvents", key.v},
        {"DataPts", DataPtsBlock(points, 1000)},
        {"Maker Trace Extra", MakerBlock("MTX", 5000), 201}};
    if (family) {
        UsrSpec u;
        u.distanceFlag = 1;
        u.distanceOffset = -15;
        u.lossOffset = -25;
        u.events = {{2, 2, 219, 225, 1234}, {1, 1, 919, 925, -5678}, {3, 3, 1519, 1525, 9000}};
        blocks.push_back({"OTDRUsrParams", UsrParamsBlock(u)});
    }
    return blocks;
}
std::vector<uint8_t> RichFile(bool family, const RichTexts& t = {}) {
    return BuildSor(RichBlocks(family, t));
}

}  // namespace

// A file read and saved unchanged comes back as it was read, in every file:
// another maker's file byte for byte (its own blocks, numbers, comments,
// settings and supplier texts included, though another maker's file with
// other texts, or one of the family's own files, was opened after it into
// another slot), the family's with every value it holds, none moving by a
// step; a second save gives the bytes of the first.
TEST_F(SorWriterTest, AFileSavedUnchangedKeepsEveryValueItWasReadWith) {
    for (int run : {0, 1, 2}) {
        const bool family = run == 2;
        const bool familyAfter = run == 1;  // the file opened after it is the family's
        SCOPED_TRACE(family        ? "the family's file"
                     : familyAfter ? "another maker's file, the family's opened after it"
                                   : "another maker's file");
        SetUp();
        const auto original = RichFile(family);
        ASSERT_EQ(ReadSor(Save("read.sor", original)), 1);
        if (!family) {
            const uint8_t slot = theApp.m_byCurSlot;
            theApp.m_byCurSlot = slot == 1 ? 2 : 1;
            std::vector<SorBlock> other = StandardBlocks(SorSpec());
            if (familyAfter) other.push_back({"OTDRUsrParams", UsrParamsBlock(UsrSpec())});
            ASSERT_EQ(ReadSor(Save("other.sor", BuildSor(other))), 1);
            ASSERT_EQ(Slot().FileValues.bForeign, !familyAfter);
            ASSERT_EQ(sor.m_Blocks.SupParams.strSupplier, "S");
            theApp.m_byCurSlot = slot;
        }
        const auto first = Write("first.sor");
        ASSERT_EQ(ReadSor(folder.Path("first.sor")), 1);
        const auto second = Write("second.sor");
        EXPECT_TRUE(second == first);
        EXPECT_TRUE(messages.Texts().empty());

        const SorBlocks& b = sor.m_Blocks;
        const SorKeyEvents& k = b.KeyEvents;
        ASSERT_EQ(k.wEventCount, 3);
        EXPECT_EQ(k.Events[0].nAttenuation, -215);
        EXPECT_EQ(k.Events[0].nLoss, -100);
        EXPECT_EQ(k.Events[1].nReflectance, 4014);
        EXPECT_EQ(k.Events[1].nLoss, 350);
        EXPECT_EQ(k.Events[2].nReflectance, -20000);
        EXPECT_TRUE(b.DataPts.Traces[0].Points == RichPoints());
        if (family) {
            EXPECT_EQ(b.UsrParams.nDistanceOffset, -15);
            EXPECT_EQ(b.UsrParams.nLossOffset, -25);
            EXPECT_EQ(b.UsrParams.Events[1].nTotalLoss, -5678);
            continue;
        }
        // Block for block as read, so that a difference names its block ...
        EXPECT_EQ(MapEntries(first), MapEntries(original));
        for (const auto& [name, revision] : MapEntries(original))
            EXPECT_TRUE(BlockBytes(first, name) == BlockBytes(original, name)) << name;
        // ... and the whole file.
        EXPECT_TRUE(first == original);
    }
}

// Another maker's texts and event codes that nobody changed are saved as the
// file's bytes, whatever their code page or length: Latin-1 and UTF-8 texts
// (which the program's code page cannot give back), texts longer than the
// program keeps, codes that are no six characters in that code page (the
// last one no fibre end while another is); the saved file opens again and a
// second save gives the bytes of the first. A text the user changes is saved
// in the program's code page.
TEST_F(SorWriterTest, TextsNobodyChangedAreSavedAsTheyWereRead) {
    const std::string longText = [] {
        std::string t;
        while (t.size() < 1200) t += "splice tray " + std::to_string(t.size()) + "; ";
        return t.substr(0, 1200);
    }();
    const struct Case {
        const char* what;
        RichTexts texts;
    } cases[] = {
        {"Latin-1",
         {"Kabel Gro\xDF", "Armoire 12\xB0", "Salle \xE0 c\xF4t\xE9", "\xC9-1", "Jos\xE9",
          "r\xE9paration", "\xFF\xFE note", "soudure \xE0 5 m"}},
        {"UTF-8",
         {"Kabel Gro\xC3\x9F", "Armoire 12\xC2\xB0", "\xE2\x82\xAC 12 \xE2\x86\x92 B",
          "\xE2\x84\x96 1", "Jos\xC3\xA9", "r\xC3\xA9paration \xE2\x82\xAC",
          "\xC3\xBF\xC3\xBE note", "\xE2\x86\x92 MH12"}},
        {"1,200 bytes", {"Cable 9", "Hill", "Dale", longText, "Ann", longText, longText, longText}},
        {"codes", {.codes = {std::string("0F\0\0\0\0", 6), "1E9999", "0F99\xE9\xE9"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const auto original = RichFile(false, c.texts);
        ASSERT_EQ(ReadSor(Save("read.sor", original)), 1);
        const auto first = Write("first.sor");
        for (const auto& [name, revision] : MapEntries(original))
            EXPECT_TRUE(BlockBytes(first, name) == BlockBytes(original, name)) << name;
        EXPECT_TRUE(first == original);
        ASSERT_EQ(ReadSor(folder.Path("first.sor")), 1);
        EXPECT_TRUE(Write("second.sor") == first);
        EXPECT_TRUE(messages.Texts().empty());
        // The file's own fibre end stays its fibre end.
        EXPECT_EQ(FiberEndIndex(Slot()), std::string(c.what) == "codes" ? 1 : 2);
    }
    // "\xB9\xE2\xCF\xCB" is the operator's new text in code page 936.
    ASSERT_EQ(ReadSor(Save("read.sor", RichFile(false, cases[0].texts))), 1);
    Slot().Info.strOperator = "\xE5\x85\x89\xE7\xBA\xA4";
    const auto gen = BlockBytes(Write(), "GenParams");
    const std::string saved(gen.begin(), gen.end());
    EXPECT_NE(saved.find(std::string("\xB9\xE2\xCF\xCB") + '\0' + "r\xE9paration" + '\0'),
              std::string::npos);
    EXPECT_NE(saved.find("Armoire 12\xB0"), std::string::npos);
}

// A save lists no block name twice, and the program opens every file it
// saves: a KeyEvents block whose ID is damaged is saved as read in its place,
// and no other is added (so the saved file still says that its events cannot
// be read) unless the user added events; a count that runs past its block
// gives the events inside it and a save of those; a file of 19 blocks without
// SupParams, or with 57 blocks of its maker's own, saves one the program reads.
// Saving the saved file gives its bytes again.
TEST_F(SorWriterTest, ASaveListsNoNameTwiceAndOpensAgain) {
    auto damaged = RichBlocks(false);
    damaged[4].bytes[0] = 'k';  // "keyEvents"
    auto past = RichBlocks(false);
    std::vector<SorEventSpec> nine(9);
    for (int i = 0; i < 9; ++i) nine[i].time = 40000u * (i + 1);
    past[4].bytes = KeyEventsBlock(nine);
    past[4].bytes[10] = 150;  // the event count
    auto many = [](int own) {
        auto blocks = RichBlocks(false);
        blocks.erase(blocks.begin() + 1);  // SupParams
        for (int k = 0; k < own - 2; ++k)
            blocks.push_back({"M" + std::to_string(k), MakerBlock("M" + std::to_string(k), 9)});
        return blocks;
    };
    const auto addEvent = [](TraceSlot& s) {
        s.Events[0] = TraceEvent{};
        s.Events[0].wPoint = 700;
        s.Events[0].byType = 2;
        s.Events[0].bShown = 1;
        s.nEventCount = 1;
    };
    using Texts = std::vector<std::string>;
    const struct Case {
        const char* what;
        std::vector<SorBlock> blocks;
        std::function<void(TraceSlot&)> edit;
        Texts said;  // at the first read
        int events;  // at the read of the save
        Texts saidAgain;
        uint16_t entries;  // the save's Map
    } cases[] = {
        {"damaged KeyEvents ID", damaged, nullptr, {kEventsUnreadable}, 0, {kEventsUnreadable}, 9},
        {"damaged KeyEvents ID, an event added", damaged, addEvent, {kEventsUnreadable}, 1, {}, 9},
        {"count of 150 in 9 events", past, nullptr, {kCannotOpen, kEventsCut}, 9, {}, 9},
        {"19 blocks without SupParams", many(14), nullptr, {}, 3, {}, 21},
        {"57 blocks of the maker's own", many(57), nullptr, {}, 3, {}, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        messages.Clear();
        const std::string path = Save("read.sor", BuildSor(c.blocks));
        ASSERT_EQ(ReadSor(path), 1);
        Texts said;
        for (const std::string& t : c.said) said.push_back(t + " " + path);
        EXPECT_EQ(messages.Texts(), said);
        if (c.edit) c.edit(Slot());
        const auto first = Write("first.sor");
        EXPECT_EQ(U16At(first, 10), c.entries);
        std::set<std::string> names;
        for (const auto& [name, revision] : MapEntries(first))
            EXPECT_TRUE(names.insert(name).second) << name << " twice";
        if (!c.edit && c.said.size() == 1)
            EXPECT_TRUE(BlockBytes(first, "KeyEvents") == c.blocks[4].bytes);

        messages.Clear();
        const std::string again = folder.Path("first.sor");
        ASSERT_EQ(ReadSor(again), 1);
        said.clear();
        for (const std::string& t : c.saidAgain) said.push_back(t + " " + again);
        EXPECT_EQ(messages.Texts(), said);
        EXPECT_EQ(Slot().nEventCount, c.events);
        EXPECT_TRUE(Write("second.sor") == first);
    }
}

// What the user changed in such a file is saved as changed: the fibre type and
// build condition by the usual rules, added events with numbers no event of
// the file has, while the file's events keep their numbers, techniques and
// comments and the maker's blocks stay.
TEST_F(SorWriterTest, ChangesToAnotherMakersFileAreSavedAsMade) {
    ASSERT_EQ(ReadSor(Save("read.sor", RichFile(false))), 1);
    TraceSlot& s = Slot();
    s.Info.nFiberType = 654;
    s.Info.strBuildCondition = "RC";
    ASSERT_EQ(s.nEventCount, 3);
    std::vector<TraceEvent> table(s.Events.begin(), s.Events.begin() + 3);
    TraceEvent added = table[0];
    added.wPoint = 700;
    table.insert(table.begin() + 1, added);
    added.wPoint = 100;
    table.insert(table.begin(), added);
    std::copy(table.begin(), table.end(), s.Events.begin());
    s.nEventCount = 5;
    const auto saved = Write();

    ASSERT_EQ(ReadSor(folder.Path("out.sor")), 1);
    EXPECT_EQ(sor.m_Blocks.GenParams.wFiberType, 652);
    EXPECT_EQ(sor.m_Blocks.GenParams.strDataFlag, "RC");
    const SorKeyEvents& k = sor.m_Blocks.KeyEvents;
    ASSERT_EQ(k.wEventCount, 5);
    const uint16_t numbers[] = {1, 2, 5, 3, 4};
    const char* techniques[] = {"LS", "2P", "LS", "LS", "LS"};
    const char* comments[] = {"", "splice MH12 tray 3", "", "", "end"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(k.Events[i].wNumber, numbers[i]) << i;
        EXPECT_EQ(k.Events[i].strTechnique, techniques[i]) << i;
        EXPECT_EQ(k.Events[i].strComment, comments[i]) << i;
    }
    EXPECT_EQ(MapEntries(saved),
              (std::vector<std::pair<std::string, uint16_t>>{{"GenParams", 200},
                                                             {"SupParams", 200},
                                                             {"FxdParams", 200},
                                                             {"MakerData", 110},
                                                             {"KeyEvents", 200},
                                                             {"DataPts", 200},
                                                             {"Maker Trace Extra", 201},
                                                             {"Cksum", 200}}));
    EXPECT_TRUE(BlockBytes(saved, "MakerData") == MakerBlock("MakerData", 300));
}

// The blocks the program does not write keep their places among those it
// writes, whatever the file's order (LnkParams, which it reads, among them);
// a standard block the file lacks is written where it belongs, and Cksum is
// written last.
TEST_F(SorWriterTest, OtherBlocksKeepTheirPlacesAmongTheWrittenOnes) {
    using Names = std::vector<std::string>;
    const struct Case {
        Names order, saved;
    } cases[] = {
        {{"X", "GenParams", "SupParams", "FxdParams", "KeyEvents", "DataPts"},
         {"X", "GenParams", "SupParams", "FxdParams", "KeyEvents", "DataPts", "Cksum"}},
        {{"GenParams", "FxdParams", "Y", "DataPts", "KeyEvents"},
         {"GenParams", "SupParams", "FxdParams", "Y", "DataPts", "KeyEvents", "Cksum"}},
        {{"GenParams", "SupParams", "FxdParams", "KeyEvents", "DataPts", "Cksum", "Z", "LnkParams"},
         {"GenParams", "SupParams", "FxdParams", "KeyEvents", "DataPts", "Z", "LnkParams",
          "Cksum"}},
    };
    std::map<std::string, std::vector<uint8_t>> bytesOf;
    for (const SorBlock& b : StandardBlocks(SorSpec())) bytesOf[b.name] = b.bytes;
    for (const char* maker : {"X", "Y", "Z"}) bytesOf[maker] = MakerBlock(maker, 113);
    bytesOf["LnkParams"] = LnkParamsBlock(2);
    bytesOf["Cksum"] = Bytes().text("Cksum").u16(0).v;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order.front() + " ... " + c.order.back());
        SetUp();
        std::vector<SorBlock> blocks;
        for (const std::string& name : c.order) blocks.push_back({name, bytesOf[name]});
        const bool cksum = std::find(c.order.begin(), c.order.end(), "Cksum") != c.order.end();
        ASSERT_EQ(ReadSor(Save("read.sor", BuildSor(blocks, !cksum))), 1);
        const auto saved = Write();
        Names names;
        for (const auto& entry : MapEntries(saved)) names.push_back(entry.first);
        EXPECT_EQ(names, c.saved);
        for (const std::string& name : c.order)
            if (name.size() == 1 || name == "LnkParams") {
                EXPECT_TRUE(BlockBytes(saved, name) == bytesOf[name]) << name;
            }
        EXPECT_EQ(ReadSor(folder.Path("out.sor")), 1);
    }
}

namespace {

// The newer family's file as its instruments write it: 2,400 points at
// 25 MHz and step 2, its data block giving range index 3 (10 km), the
// distance factor and four events (a connector at 300, splices at 450 and 560
// and the fibre's end at 1600) over a fibre falling 0.2 dB/km.
std::vector<uint8_t> FamilyFileWithFactor(float factor) {
    constexpr int kPoints = 2400;
    const int at[] = {300, 450, 560, 1600};
    SorSpec s;
    s.pulseNs = 100;
    s.points.resize(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        double db = 28.0 - 0.0008 * i;
        if (i >= at[0]) db -= 0.5;
        if (i >= at[1]) db -= 0.2;
        if (i >= at[2]) db -= 0.3;
        if (i > at[3] + 5) db = 2.0 + 0.05 * (i % 3);
        s.points[i] = static_cast<uint16_t>(65535 - std::lround(db * 1000));
    }
    const char* codes[] = {"1F9999", "0F9999", "0F9999", "1E9999"};
    const int16_t losses[] = {500, 200, 300, 0};
    const int32_t reflectances[] = {-45000, 0, 0, -20000};
    Rm6Spec r;
    r.wavelength = 0;
    r.groupIndex = 146750;
    r.pulse = 4;
    r.range = 3;
    r.points = kPoints;
    r.step = 2;
    r.factor = factor;
    r.fiberStart = 17;
    const uint8_t types[] = {1, 2, 2, 3};
    for (int k = 0; k < 4; ++k) {
        s.events.push_back({codes[k], static_cast<uint32_t>(at[k] * 200), 200, losses[k],
                            reflectances[k], static_cast<uint16_t>(k + 1)});
        Rm6EventSpec e;
        e.type = types[k];
        e.start = static_cast<uint16_t>(at[k]);
        e.end = static_cast<uint16_t>(at[k] + 6);
        e.values[0] = losses[k] / 1000.0f;
        e.values[1] = reflectances[k] / 1000.0f;
        e.values[2] = 0.2f;
        e.values[4] = 0.5f * k;
        r.events.push_back(e);
    }
    auto blocks = StandardBlocks(s);
    blocks.push_back({"RM6KDT", RM6KDTBlock(r)});
    return BuildSor(blocks);
}

// Where the own block's range and reserved bytes are in a written file: the
// range after the ID, the model text, the sampling rate, the step and the
// fibre start.
size_t OwnRangeAt(const std::vector<uint8_t>& f) {
    size_t at = MapOf(f)["OTDRUsrParams"].first + sizeof "OTDRUsrParams";
    at += std::string(reinterpret_cast<const char*>(&f[at])).size() + 1;
    return at + 4 + 2 + 4;
}
size_t OwnReservedAt(const std::vector<uint8_t>& f) {
    const auto [start, size] = MapOf(f)["OTDRUsrParams"];
    return start + size - 1000;
}

}  // namespace

// A distance factor other than 1.0, which no standard field holds, is saved
// first in the own block's reserved bytes: the save reopens with every
// distance the file was read with, other programs read the same standard
// blocks as from the same file with a factor of 1.0 (whose own block keeps
// its reserved bytes zero), a second save gives the first's bytes, and a file
// opened after it into the slot takes none of its factor. Every factor the
// instrument gives (0.7-1.3) is kept so, 0.70-0.79 too: the trace reopens at
// its length, not 1/factor as long.
TEST_F(SorWriterTest, ADistanceFactorIsSavedInTheOwnBlockAndReadBack) {
    const auto zeros = [](const std::vector<uint8_t>& f, size_t from, size_t n) {
        return std::all_of(f.begin() + static_cast<long>(from),
                           f.begin() + static_cast<long>(from + n),
                           [](uint8_t b) { return b == 0; });
    };
    // A sample every 40 ns of round trip (25 MHz) at the group index 1.4675.
    const double metresPerSample = 299792458.0 * 40e-9 / (2 * 1.4675);
    for (float factor : {1.05f, 0.95f, 0.70f, 0.79f}) {
        SCOPED_TRACE(factor);
        SetUp();
        theApp.m_byCurSlot = 2;
        ASSERT_EQ(ReadSor(Save("plain.sor", FamilyFileWithFactor(1.0f))), 1);
        const auto plain = Write("plain-save.sor");
        EXPECT_TRUE(zeros(plain, OwnReservedAt(plain), 1000));

        theApp.m_byCurSlot = 1;
        ASSERT_EQ(ReadSor(Save("read.sor", FamilyFileWithFactor(factor))), 1);
        ASSERT_FLOAT_EQ(Slot().Params.fDistanceFactor, factor);
        const TraceSlot before = Slot();
        const std::string totalLength = read.texts.strTotalLength;
        const auto first = Write("first.sor");
        const size_t reserved = OwnReservedAt(first);
        EXPECT_EQ(U32At(first, reserved), std::bit_cast<uint32_t>(factor));
        EXPECT_TRUE(zeros(first, reserved + 4, 996));
        for (const char* name : {"GenParams", "SupParams", "FxdParams", "KeyEvents", "DataPts"})
            EXPECT_TRUE(BlockBytes(first, name) == BlockBytes(plain, name)) << name;

        ASSERT_EQ(ReadSor(folder.Path("first.sor")), 1);
        EXPECT_TRUE(messages.Texts().empty());
        EXPECT_FLOAT_EQ(Slot().Params.fDistanceFactor, factor);
        ASSERT_EQ(Slot().nEventCount, 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(Slot().Events[i].dDistance, before.Events[i].dDistance) << i;
        EXPECT_DOUBLE_EQ(Slot().dTraceLength, before.dTraceLength);
        EXPECT_NEAR(Slot().dTraceLength, 2400 * metresPerSample * factor, 0.01);
        EXPECT_DOUBLE_EQ(Slot().Params.dFullXEnd, before.Params.dFullXEnd);
        EXPECT_EQ(read.texts.strTotalLength, totalLength);
        EXPECT_EQ(Slot().strRange, "10km");
        EXPECT_TRUE(Write("second.sor") == first);

        ASSERT_EQ(ReadSor(folder.Path("plain-save.sor")), 1);
        EXPECT_FLOAT_EQ(Slot().Params.fDistanceFactor, 1.0f);
    }
    // The instrument's trace, whose sampling read gave the factor.
    for (float factor : {0.70f, 0.79f, 1.3f}) {
        SCOPED_TRACE(factor);
        SetUp();
        theApp.m_byCurSlot = 0;
        MakeTrace(3500);
        Slot().Params.fDistanceFactor = factor;
        const auto f = Write();
        EXPECT_EQ(U32At(f, OwnReservedAt(f)), std::bit_cast<uint32_t>(factor));
        theApp.m_byCurSlot = 1;
        ASSERT_EQ(ReadSor(folder.Path("out.sor")), 1);
        EXPECT_FLOAT_EQ(Slot().Params.fDistanceFactor, factor);
        EXPECT_NEAR(Slot().dTraceLength, 3500 * metresPerSample * factor, 0.01);
    }
}

// The own block's range is the range the trace shows, for every trace: a file
// whose own block gives a range of 0 and no block a range index shows "0m",
// and so does its save; the newer family's data block's range index gives the
// range it shows. The instrument's trace in slot 0 saves its measured range,
// and one without a range (a downloaded curve) saves none, whatever range
// index Setup's pages left in the slot (the SK7710 page's 10 km button leaves
// index 6, which the plain table reads as 80 km).
TEST_F(SorWriterTest, TheRangeIsSavedAsTheTraceHoldsIt) {
    const auto ownBlockRange0 = [this] {
        UsrSpec u;
        u.range = 0;
        auto blocks = StandardBlocks(SorSpec());
        blocks.push_back({"OTDRUsrParams", UsrParamsBlock(u)});
        return ReadSor(Save("read.sor", BuildSor(blocks)));
    };
    const auto dataBlockIndex = [this] {
        return ReadSor(Save("read.sor", FamilyFileWithFactor(1.0f)));
    };
    const auto instrumentTrace = [this](int range, uint8_t index) {
        return [this, range, index] {
            MakeTrace(1000);
            Slot().Params.nRange = range;
            Slot().Params.byRange = index;
            return 1;
        };
    };
    const struct Case {
        const char* what;
        uint8_t slot;
        std::function<int()> make;
        int32_t saved;
        const char* shown;
    } cases[] = {
        {"own block's range 0", 1, ownBlockRange0, 0, "0m"},
        {"data block's range index 3", 1, dataBlockIndex, 100000, "10km"},
        {"instrument's trace without a range, range index 5", 0, instrumentTrace(0, 5), 0, "0m"},
        {"instrument's trace without a range after the SK7710 page's 10 km", 0,
         instrumentTrace(0, 6), 0, "0m"},
        {"instrument's trace without a range, range index 0", 0, instrumentTrace(0, 0), 0, "0m"},
        {"instrument's measured trace of 40 km, range index 6", 0, instrumentTrace(400000, 6),
         400000, "40km"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        theApp.m_byCurSlot = c.slot;
        ASSERT_EQ(c.make(), 1);
        if (c.slot != 0) EXPECT_EQ(Slot().strRange, c.shown);
        const auto f = Write();
        EXPECT_EQ(static_cast<int32_t>(U32At(f, OwnRangeAt(f))), c.saved);
        theApp.m_byCurSlot = 1;
        ASSERT_EQ(ReadSor(folder.Path("out.sor")), 1);
        EXPECT_EQ(Slot().Params.nRange, c.saved);
        EXPECT_EQ(Slot().strRange, c.shown);
    }
}

namespace {

// Another maker's file that numbers its events as landmarks in their codes
// and codes a saturated reflection: 4,000 samples at 4.09 m (20 ns of time a
// sample), 1310 nm, fibre of 0.35 dB/km from 30 dB with correlated noise of
// about 0.01 dB; a connector at 250 ("1F0001"), a reflection that saturated
// the receiver at 800 ("2F0002"), a splice at 1500 that the file codes as
// non-reflective yet gives a reflectance of -40.57 dB ("0F0003", measured
// two-point, with its markers, a comment and a time 3.7 ns past its
// sample), and a connector at 2600 the file marks as its end ("1E0004") with
// fibre going on to its open end at 3400.
constexpr int kLandmarkPoints = 4000;
constexpr int kLandmarkAt[] = {250, 800, 1500, 2600};
constexpr uint32_t kSpliceTime = 1500 * 200 + 37;
const char* const kLandmarkCodes[] = {"1F0001", "2F0002", "0F0003", "1E0004"};
// The same file coding its events without landmark numbers: the first
// connector with a second letter that is neither F nor E, and the splice
// with its reflectance coded non-reflective.
const char* const kPlainCodes[] = {"1M9999", "2F9999", "0F9999", "1E9999"};

std::vector<uint16_t> LandmarkLevels() {
    uint32_t seed = 2020;
    double smooth = 0.0;
    std::vector<uint16_t> points(kLandmarkPoints);
    for (int i = 0; i < kLandmarkPoints; ++i) {
        seed = seed * 1103515245u + 12345u;
        const double white = ((seed >> 16) % 2001) / 1000.0 - 1.0;
        smooth = 0.7 * smooth + 0.5 * white;
        double v = 30.0 - 0.35 * 4.086 / 1000.0 * i + 0.012 * smooth;
        v += 12.0 * std::exp(-i / 2.0);  // the launch reflection
        const struct {
            int at;
            double loss, peak;
        } steps[] = {{250, 0.5, 4.0}, {800, 0.3, 18.0}, {1500, 0.15, 0.0}, {2600, 0.45, 4.0}};
        for (const auto& e : steps) {
            if (i >= e.at) v -= e.loss;
            if (i >= e.at && i < e.at + 3) v += e.peak;
            if (i >= e.at + 3) v += e.peak * std::exp(-(i - e.at - 2) / 1.5);
        }
        if (i >= 3400 && i < 3406) v += 12.0;
        if (i >= 3406) v = 2.0 + 0.05 * std::abs(white);
        v = std::min(v, 45.0);  // the receiver saturates
        points[i] = static_cast<uint16_t>(65535 - std::lround(v * 1000));
    }
    return points;
}

std::vector<uint8_t> LandmarkFile(const char* const* codes = kLandmarkCodes) {
    SorSpec s;
    s.pulseNs = 100;
    s.points = LandmarkLevels();
    Bytes key;
    key.text("KeyEvents").u16(4);
    const int16_t losses[] = {500, 300, 150, 450};
    const int32_t reflectances[] = {-45000, -14000, -40570, -20000};
    for (int k = 0; k < 4; ++k) {
        const bool splice = k == 2;
        key.u16(static_cast<uint16_t>(k + 1));
        key.u32(splice ? kSpliceTime : static_cast<uint32_t>(kLandmarkAt[k] * 200));
        key.i16(350).i16(losses[k]).i32(reflectances[k]).chars(codes[k]);
        key.chars(splice ? "2P" : "LS");
        for (int32_t m : {299000, 299500, 301000, 302000, 303000}) key.i32(splice ? m : 0);
        key.text(splice ? "splice tray 3" : "");
    }
    key.i32(2200).zeros(18);
    auto blocks = StandardBlocks(s);
    for (SorBlock& b : blocks)
        if (b.name == "KeyEvents") b.bytes = key.v;
    return BuildSor(blocks);
}

// One key event of a written file, as the file holds it.
struct WrittenEvent {
    uint16_t number;
    uint32_t time;
    std::string code, technique;
    int32_t marker3;
    std::string comment;
};
std::vector<WrittenEvent> WrittenEvents(const std::vector<uint8_t>& f) {
    size_t at = MapOf(f)["KeyEvents"].first + 10;
    const int count = U16At(f, at);
    at += 2;
    std::vector<WrittenEvent> events;
    for (int i = 0; i < count; ++i) {
        WrittenEvent e{U16At(f, at),
                       U32At(f, at + 2),
                       CharsAt(f, at + 14, 6),
                       CharsAt(f, at + 20, 2),
                       static_cast<int32_t>(U32At(f, at + 30)),
                       std::string(reinterpret_cast<const char*>(&f[at + 42]))};
        events.push_back(e);
        at += 43 + e.comment.size();
    }
    return events;
}

}  // namespace

// The event codes a save writes in another maker's file, each of them
// expected: every event no edit touched keeps the file's code, its landmark
// number, a saturated class, a second letter other than F or E and a
// reflection coded non-reflective included, on a plain save and after edits; a
// former end that an edit of the end gave the type of its reflectance takes
// that type's class and keeps the rest of its code; an event deleted and
// added back on its own sample is the user's, written with the code of the
// type listed and none of the deleted event's number, time, technique,
// markers or comment.
TEST_F(SorWriterTest, AnotherMakersCodesAreWrittenAsReadUnlessAnEditRetypedThem) {
    // The edits as the trace window makes them: at the marker, then judged
    // as an edit of the end or not; the file judged as its opening does.
    CRecordData rd;
    const auto pass = [&] {
        const int cur = theApp.m_byCurSlot;
        ASSERT_TRUE(eventpass::RunTraceViewPass(Slot(), cur, g_TraceSamples[cur],
                                                theApp.m_LimitParam, rd,
                                                eventpass::VariantFor(Slot().strModel), 0));
    };
    const auto edit = [&](eventend::Edit kind, int at) {
        const int cur = theApp.m_byCurSlot;
        CTraceAnalysis an(Slot(), g_TraceSamples[cur], cur);
        const eventend::TableBefore before = eventend::Before(Slot());
        int m1 = at, m2 = -1, entry = -1;
        eventedit::MarkerInput mk;
        mk.bShown[0] = true;
        mk.nIndex[0] = at;
        const eventedit::EditResult r =
            kind == eventend::Edit::Add ? eventedit::AddEventAtMarker(an, m1, m2, mk, &entry)
                                        : eventedit::DeleteEventAtMarker(an, m1, m2, mk, &entry);
        ASSERT_EQ(r, eventedit::EditResult::Done) << at;
        eventend::JudgeEdit(an, before, {kind, r, entry}, {theApp.m_LimitParam, rd, 0});
    };
    using eventend::Edit;
    const WrittenEvent a{1, 50000, "1F0001", "LS", 0, ""};
    const WrittenEvent b{2, 160000, "2F0002", "LS", 0, ""};
    const WrittenEvent c{3, kSpliceTime, "0F0003", "2P", 301000, "splice tray 3"};
    const WrittenEvent d{4, 520000, "1E0004", "LS", 0, ""};
    const struct Case {
        const char* what;
        std::function<void()> make;
        std::vector<WrittenEvent> written;
        const char* const* codes = kLandmarkCodes;
    } cases[] = {
        {"a plain save", [] {}, {a, b, c, d}},
        {"a plain save of codes without landmark numbers",
         [] {},
         {{1, 50000, "1M9999", "LS", 0, ""},
          {2, 160000, "2F9999", "LS", 0, ""},
          {3, kSpliceTime, "0F9999", "2P", 301000, "splice tray 3"},
          {4, 520000, "1E9999", "LS", 0, ""}},
         kPlainCodes},
        {"an event added behind the end",
         [&] { edit(Edit::Add, 3000); },
         {a, b, c, {4, 520000, "1F0004", "LS", 0, ""}, {5, 600000, "2E9999", "LS", 0, ""}}},
        {"an event added in front of the end",
         [&] { edit(Edit::Add, 2000); },
         {a, b, c, {5, 400000, "0F9999", "LS", 0, ""}, d}},
        {"the splice deleted and added back on its sample",
         [&] {
             edit(Edit::Delete, 1500);
             edit(Edit::Add, 1500);
             // Listed as its reflectance gives it.
             ASSERT_EQ(Slot().Events[2].byType, 1);
         },
         {a, b, {3, 300000, "1F9999", "LS", 0, ""}, d}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SetUp();
        ASSERT_EQ(ReadSor(Save("landmarks.sor", LandmarkFile(k.codes))), 1);
        ASSERT_EQ(Slot().nEventCount, 4);
        for (int i = 0; i < 4; ++i) ASSERT_EQ(Slot().Events[i].wPoint, kLandmarkAt[i]) << i;
        pass();
        k.make();
        if (HasFatalFailure()) return;
        const std::vector<WrittenEvent> written = WrittenEvents(Write());
        ASSERT_EQ(written.size(), k.written.size());
        for (size_t i = 0; i < written.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(written[i].code, k.written[i].code);
            EXPECT_EQ(written[i].number, k.written[i].number);
            EXPECT_EQ(written[i].time, k.written[i].time);
            EXPECT_EQ(written[i].technique, k.written[i].technique);
            EXPECT_EQ(written[i].marker3, k.written[i].marker3);
            EXPECT_EQ(written[i].comment, k.written[i].comment);
        }
        EXPECT_TRUE(messages.Texts().empty());
    }
}

// Another maker's standard blocks have no field for the distance offset and
// the loss offset the trace is shown with (Threshold Setup's): a save of such
// a file with either set says once, after the save, naming the file and each
// offset it does not keep, in the program's language. One that a save holds
// as 0 (0.1 m, 0.001 dB), offsets not in effect, the family's own file (whose
// own block keeps them) and a save that fails say nothing of them; samples
// beyond the file are said once too, each message once.
TEST_F(SorWriterTest, OffsetsAnotherMakersFileDoesNotKeepAreNamedOnce) {
    const std::string kDistance =
        ": the distance offset of 5.5 m is not kept; the file has no field for it and reopens "
        "counting from its own zero.";
    const std::string kLoss =
        ": the loss offset of 0.250 dB is not kept; the file has no field for it and reopens "
        "counting from its own zero.";
    const std::string kBoth =
        ": the distance offset of 5.5 m and the loss offset of 0.002 dB are not kept; the file "
        "has no fields for them and reopens counting from its own zero.";
    const std::string kBothChinese =
        "：测距偏移 5.5 m 和损耗偏移 0.002 dB 未保存；该文件没有存放它们的字段，重新打开时从文件"
        "自身的零点起算。";
    const std::string kDistanceChinese =
        "：测距偏移 12.3 m 未保存；该文件没有存放它的字段，重新打开时从文件自身的零点起算。";
    const std::string kLossChinese =
        "：损耗偏移 0.250 dB 未保存；该文件没有存放它的字段，重新打开时从文件自身的零点起算。";
    const std::string kDistanceRussian =
        ": смещение расстояния 12.3 м не сохранено: в файле нет для него поля, и при повторном "
        "открытии отсчёт ведётся от собственного нуля файла.";
    const std::string kLossRussian =
        ": смещение потерь 0.250 дБ не сохранено: в файле нет для него поля, и при повторном "
        "открытии отсчёт ведётся от собственного нуля файла.";
    const std::string kBothRussian =
        ": смещение расстояния 5.5 м и смещение потерь 0.002 дБ не сохранены: в файле нет для "
        "них полей, и при повторном открытии отсчёт ведётся от собственного нуля файла.";
    const std::string kOneSample =
        ": 1 sample lay outside 0 to 65.535 dB and was saved at the nearest level the file "
        "holds.";
    const struct Case {
        const char* what;
        bool foreign;
        int on;  // the distance offset in effect
        float distance, loss;
        int language;
        std::vector<std::string> said;  // each after the path
        double beyond = 0.0;            // a sample put at that level (0: none)
    } cases[] = {
        {"the distance offset", true, 1, 5.5f, 0.0f, 0, {kDistance}},
        {"the loss offset", true, 1, 0.0f, 0.25f, 0, {kLoss}},
        {"both", true, 1, 5.5f, 0.002f, 0, {kBoth}},
        {"both in Chinese", true, 1, 5.5f, 0.002f, 1, {kBothChinese}},
        {"the distance offset in Chinese", true, 1, 12.3f, 0.0f, 1, {kDistanceChinese}},
        {"the loss offset in Chinese", true, 1, 0.0f, 0.25f, 1, {kLossChinese}},
        {"the distance offset in Russian", true, 1, 12.3f, 0.0f, 2, {kDistanceRussian}},
        {"the loss offset in Russian", true, 1, 0.0f, 0.25f, 2, {kLossRussian}},
        {"both in Russian", true, 1, 5.5f, 0.002f, 2, {kBothRussian}},
        {"offsets a save holds as 0", true, 1, 0.04f, 0.0004f, 0, {}},
        {"offsets not in effect", true, 0, 5.5f, 0.002f, 0, {}},
        {"the family's own file", false, 1, 5.5f, 0.002f, 0, {}},
        {"a sample beyond the file too", true, 1, 5.5f, 0.0f, 0, {kOneSample, kDistance}, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.foreign) {
            ASSERT_EQ(ReadSor(Save("landmarks.sor", LandmarkFile())), 1);
            ASSERT_TRUE(Slot().FileValues.bForeign);
        } else {
            MakeTrace(100);
        }
        if (c.beyond != 0.0) Row()[10] = c.beyond;
        Slot().bDistanceOffsetOn = c.on;
        Slot().fDistanceOffset = c.distance;
        Slot().fLossOffset = c.loss;
        theApp.m_nLanguage = c.language;
        messages.Clear();
        const std::string path = folder.Path("out.sor");
        Write();
        std::vector<std::string> said;
        for (const std::string& tail : c.said) said.push_back(path + tail);
        EXPECT_EQ(messages.Texts(), said);
        theApp.m_nLanguage = 0;
    }
    // A save that fails says that, and nothing more.
    SetUp();
    ASSERT_EQ(ReadSor(Save("landmarks.sor", LandmarkFile())), 1);
    Slot().bDistanceOffsetOn = 1;
    Slot().fDistanceOffset = 5.5f;
    messages.Clear();
    const std::string missing = folder.Path("missing-folder/out.sor");
    EXPECT_EQ(sor.WriteSorFile(missing), 0);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Failed to save the file: " + missing});
}
