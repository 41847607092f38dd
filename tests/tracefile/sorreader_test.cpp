// The SOR reader: the first-block check, the block dispatch, the values and
// texts derived into the slot, the texts it returns for the view, and the
// report read with its event rows.
#include <gtest/gtest.h>

#include <cstring>

#include "appstate/langtext.h"
#include "appstate/verdanex.h"
#include "sorfixtures.h"

namespace {

// The tests build a file image block by block, save it to the fixture's folder and read it back
// through the same path as a real file. What the reader returns is then checked in `read`, what it
// stored in `Slot()`, and what the user was told in `messages`. Tests with several cases in one
// loop run SetUp again, or put back what a case may have changed, so that a value left by one case
// cannot make the next one pass.
class SorReaderTest : public SorTest {
protected:
    int Read(const std::vector<uint8_t>& bytes, const std::string& name = "t.sor") {
        return ReadSor(Save(name, bytes));
    }
    // The extra blocks go after the standard ones. Since blocks are read in the order they are
    // listed, an extra block has the last word on a value that both give.
    int ReadSpec(const SorSpec& s, const std::vector<SorBlock>& extra = {}) {
        auto blocks = StandardBlocks(s);
        for (const auto& b : extra) blocks.push_back(b);
        return Read(BuildSor(blocks));
    }
};

// Metres per 100 ps of one-way time in a fibre of group index n.
double MetresPer(double n) {
    // Light covers 2.99792458458 / 100 metres in 100 ps of vacuum, and the fibre slows it by n. At
    // n = 1.4675 one unit is about 0.0204288 m, so an event time of 10000 lies at about 204.29 m.
    return 2.99792458458 / n / 100.0;
}

}  // namespace

// The name must match in all four bytes, the closing NUL included: "map" fails on its case, and
// "Map " fails because a space stands where the NUL belongs.
TEST_F(SorReaderTest, FirstBlockMustBeExactlyMap) {
    auto good = BuildSor(StandardBlocks(SorSpec()));
    auto lower = good;
    lower[0] = 'm';
    auto blank = good;
    blank[3] = ' ';
    for (const auto& bytes : {lower, blank}) {
        messages.Clear();
        const std::string path = Save("bad.sor", bytes);
        // The check and the full read each have to refuse the file on their own, which is why the
        // same message is expected twice below.
        EXPECT_EQ(CheckShown(sor, path), 0);
        EXPECT_EQ(ReadSor(path), 0);
        // Each refusal ends with the file's path.
        const std::string refused = kCannotOpen + " " + path;
        EXPECT_EQ(messages.Texts(), (std::vector<std::string>{refused, refused}));
        EXPECT_EQ(Slot().nPointCount, 0);
        EXPECT_EQ(read.status, SorReadStatus::NotSor);  // refused before anything changed
    }
    EXPECT_EQ(CheckShown(sor, Save("good.sor", good)), 1);
    // A missing file and an empty one are refused as well, so the name comparison must cope with
    // fewer than four bytes.
    EXPECT_EQ(CheckShown(sor, folder.Path("none.sor")), 0);
    EXPECT_EQ(CheckShown(sor, Save("empty.sor", {})), 0);
    // Checking a file must leave no trace of it in the slot, not even its length, whether or not
    // the check succeeded.
    EXPECT_EQ(Slot().nFileLength, 0);
}

// The successful check comes first on purpose: it has a valid image of 100 points loaded. If the
// failed read fell back on that image, the point count at the end would be 100 instead of 0.
TEST_F(SorReaderTest, AFileThatCannotBeReadIsNeverShownFromAnEarlierImage) {
    ASSERT_EQ(CheckShown(sor, Save("good.sor", BuildSor(StandardBlocks(SorSpec())))), 1);
    EXPECT_EQ(ReadSor(folder.Path("gone.sor")), 0);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{kCannotOpen + " " + folder.Path("gone.sor")});
    EXPECT_EQ(Slot().nPointCount, 0);
}

TEST_F(SorReaderTest, FailureMessageInEachLanguage) {
    const char* texts[] = {"The file cannot be opened.", "文件已不存在或打开的文件不是sor文件。",
                           "Неправильный файл"};
    // Language 3 has no text of its own. The read must still fail there, but with no message at
    // all rather than a bare path or another language's words.
    for (int lang = 0; lang < 4; ++lang) {
        messages.Clear();
        theApp.m_nLanguage = lang;
        EXPECT_EQ(ReadSor(folder.Path("none.sor")), 0);
        if (lang < 3)
            EXPECT_EQ(messages.Texts(),
                      std::vector<std::string>{texts[lang] + (" " + folder.Path("none.sor"))});
        else
            EXPECT_EQ(messages.Count(), 0u);
    }
}

TEST_F(SorReaderTest, StandardFileFillsTheSlot) {
    SorSpec s;
    s.cableId = "CAB";
    s.fiberId = "12A";
    s.fiberType = 655;
    s.dataFlag = "RC";
    s.stamp = 1614834367;  // 2021-03-04 05:06:07 UTC
    s.wavelength = 1550;
    s.pulseNs = 500;
    s.groupIndex = 146810;
    // Samples count downwards from 65535 and are divided by the trace's scale, here 1000: 45535
    // gives (65535 - 45535) / 1000 = 20 dB, 65534 gives 0.001 and 0 gives the largest value,
    // 65.535.
    s.points = {65535, 45535, 65535 - 1, 0};
    s.events = {{"1F9999", 10000, 350, 123, -45678, 1},
                {"0F9999", 20000, 210, 55, -60000, 2},
                {"0A9999", 30000, 0, 77, 0, 3},
                {"2F9999", 35000, 0, 11, 0, 4},
                {"2E9999", 40000, -20, 999, -14000, 5}};
    // Nothing of the slot's earlier file stays in the events: a saturated
    // reflection ("2F9999") is reflective and the last event's loss is the
    // file's.
    Slot().Events[3].byType = 4;
    // A stale loss on the last event. It must be replaced by the file's 999, that is 0.999, which
    // is checked at the end of the test.
    Slot().Events[4].fSpliceLoss = 9.5f;
    Slot().strModel = "SK7710";  // the earlier file's: this one names none
    ASSERT_EQ(ReadSpec(s), 1);
    EXPECT_EQ(messages.Count(), 0u);
    const TraceSlot& slot = Slot();
    const TraceInfo& info = slot.Info;
    EXPECT_EQ(info.strCableId, "CAB");
    EXPECT_EQ(info.nFiberNumber, 12);
    EXPECT_EQ(info.nFiberType, 655);
    EXPECT_EQ(info.strBuildCondition, "RC");
    EXPECT_EQ(info.strOperator, "op");
    EXPECT_EQ(info.strComment, "note");
    EXPECT_EQ(info.strOriginLocation, "A");
    EXPECT_EQ(info.strTerminalLocation, "B");
    EXPECT_EQ(slot.strDateTime, "2021-03-04 05:06:07");
    // The tm fields count years from 1900 and months from 0, so 121 and 2 stand for March 2021.
    EXPECT_EQ(slot.tmTest.tm_year, 121);
    EXPECT_EQ(slot.tmTest.tm_mon, 2);
    EXPECT_EQ(slot.tmTest.tm_mday, 4);
    EXPECT_DOUBLE_EQ(info.dtTest, OleDateFromCalendar(2021, 3, 4, 5, 6, 7));
    EXPECT_EQ(slot.strFileName, "t.sor");
    EXPECT_EQ(read.strFileName, "t.sor");
    EXPECT_EQ(slot.strWavelength, "1550nm");
    EXPECT_EQ(slot.Params.byWavelength, 1);
    EXPECT_EQ(slot.strPulseWidth, "500ns");
    EXPECT_EQ(slot.Params.byPulseWidth, 6);
    EXPECT_EQ(slot.strRefractiveIndex, "1.46810");
    EXPECT_DOUBLE_EQ(slot.Params.dRefractiveIndex[1], 1.4681);
    EXPECT_DOUBLE_EQ(read.dFileSamplingRate, 25.0);
    EXPECT_FLOAT_EQ(slot.fSamplingRate, 25.0f);
    EXPECT_EQ(slot.strModel, "");

    ASSERT_EQ(slot.nPointCount, 4);
    EXPECT_DOUBLE_EQ(Row()[0], 0.0);
    EXPECT_DOUBLE_EQ(Row()[1], 20.0);
    EXPECT_DOUBLE_EQ(Row()[2], 0.001);
    EXPECT_DOUBLE_EQ(Row()[3], 65.535);

    ASSERT_EQ(slot.bHasEvents, 1);
    ASSERT_EQ(slot.nEventCount, 5);
    EXPECT_EQ(slot.nShownEventCount, 5);
    EXPECT_EQ(slot.nOrigEventCount, 5);
    // The type follows from the event code: a leading 0 gives 2 and a leading 1 gives 1. A leading
    // 2 gives 3 with an E after it, as at the fibre end, but 1 with an F.
    const int types[] = {1, 2, 2, 1, 3};
    for (int i = 0; i < 5; ++i) {
        const TraceEvent& e = slot.Events[i];
        EXPECT_EQ(e.nIndex, i);
        EXPECT_EQ(e.byType, types[i]) << i;
        EXPECT_EQ(e.byOrigType, types[i]) << i;
        // Times become metres with the file's own group index, 1.4681, not a default. The file's
        // losses, slopes and reflectances are in thousandths, so 350 becomes a slope of 0.35.
        EXPECT_NEAR(e.dDistance, s.events[i].time * MetresPer(1.4681), 1e-9);
        EXPECT_FLOAT_EQ(e.fSlope, s.events[i].attenuation / 1000.0f);
        EXPECT_FLOAT_EQ(e.fReflectance, s.events[i].reflectance / 1000.0f);
        EXPECT_EQ(e.bShown, 1);
        // The original and the shown lists must agree with the working list event by event. The
        // distance is compared exactly because it should be the same number, not one calculated
        // again.
        EXPECT_EQ(slot.OrigEvents[i].dDistance, e.dDistance);
        EXPECT_EQ(slot.ShownEvents[i].byType, e.byType);
    }
    EXPECT_FLOAT_EQ(slot.Events[0].fSpliceLoss, 0.123f);
    EXPECT_FLOAT_EQ(slot.Events[4].fSpliceLoss, 0.999f);
    EXPECT_FLOAT_EQ(slot.Events[0].fReflectance, -45.678f);
}

TEST_F(SorReaderTest, DerivedTexts) {
    struct Case {
        // The range is in tenths of a metre: 20000 is 2000 m, shown as "2km", while 9990 is 999 m
        // and stays in metres. The text changes to km at 1000 m. The value -1 means the dead zone
        // and has a text in each language, empty where the language is unknown.
        int32_t range;  // in the own block; 0: none there
        uint8_t byRange;
        int language;
        const char* text;
        int nRange;
    };
    // The last three have no range anywhere in the file: none, whatever index
    // the slot's earlier file left.
    const Case cases[] = {
        {20000, 0, 0, "2km", 20000}, {3000, 0, 0, "300m", 3000}, {-1, 0, 0, "Dead Zone", -1},
        {-1, 0, 1, "盲区", -1},      {-1, 0, 2, "Мертвый", -1},  {-1, 0, 5, "", -1},
        {10000, 0, 0, "1km", 10000}, {9990, 0, 0, "999m", 9990}, {1600000, 0, 0, "160km", 1600000},
        {0, 9, 0, "0m", 0},          {0, 1, 0, "0m", 0},         {0, 12, 0, "0m", 0},
    };
    for (const auto& c : cases) {
        SetUp();
        theApp.m_nLanguage = c.language;
        // An index left from an earlier file. With no range in the new file the result must be
        // "0m" and 0, even for an index such as 9 or 1 that could pass for a real choice.
        Slot().Params.byRange = c.byRange;
        std::vector<SorBlock> extra;
        if (c.range != 0) {
            UsrSpec u;
            u.range = c.range;
            extra.push_back({"OTDRUsrParams", UsrParamsBlock(u)});
        }
        ASSERT_EQ(ReadSpec(SorSpec(), extra), 1) << c.text;
        EXPECT_EQ(Slot().strRange, c.text);
        EXPECT_EQ(Slot().Params.nRange, c.nRange);
        EXPECT_EQ(read.texts.strRange, c.text);
    }

    struct Pulse {
        uint16_t ns;
        const char* text;
        int index;  // the nearest width's (the shorter of two as near)
    };
    // The text and the index are derived separately. The text drops the fraction, so 1500 ns reads
    // "1us", while the index is a search for the nearest width, where 1500 is a tie and goes to
    // the shorter one. A width of 3 ns keeps its own text but still gets index 0.
    const Pulse pulses[] = {
        {1000, "1us", 7}, {1500, "1us", 7}, {500, "500ns", 6}, {20000, "20us", 11}, {3, "3ns", 0}};
    for (const auto& p : pulses) {
        SetUp();
        Slot().Params.byPulseWidth = 5;
        SorSpec s;
        s.pulseNs = p.ns;
        ASSERT_EQ(ReadSpec(s), 1);
        EXPECT_EQ(Slot().strPulseWidth, p.text);
        // Never the index the slot held before.
        EXPECT_EQ(Slot().Params.byPulseWidth, p.index) << p.ns;
        EXPECT_EQ(read.texts.strPulseWidth, p.text);
    }
}

TEST_F(SorReaderTest, LongTracesUseKilometres) {
    // 25 MHz at group index 1.4675: about 4.0857 m per point.
    const double perPoint = 2.99792458458 * 500 / (25 * 1.4675 * 10);
    // The counts lie on both sides of the switch at 10000 m: 2440 points make about 9969 m and
    // stay in metres, 2448 make about 10002 m and change to kilometres.
    for (int points : {2440, 2448, 20000}) {
        SetUp();
        // Zoom level 1 halves the visible span, so the view's end must be half the full axis. Both
        // have to be in the same unit, or the view would be wrong by a factor of 1000.
        Slot().Params.nZoomLevelX = 1;
        SorSpec s;
        s.groupIndex = 146750;
        s.points.assign(points, 60000);
        s.events = {{"2E9999", 123456}};
        ASSERT_EQ(ReadSpec(s), 1);
        const double length = points * perPoint;
        EXPECT_NEAR(Slot().dTraceLength, length, 1e-6);
        const bool km = length > 10000;
        EXPECT_EQ(Slot().bKmUnit, km ? 1 : 0) << points;
        EXPECT_NEAR(Slot().Params.dFullXEnd, km ? length / 1000 : length, 1e-9);
        EXPECT_NEAR(Slot().Params.dViewXEnd, Slot().Params.dFullXEnd / 2, 1e-9);
        const std::string unit = km ? "km" : "m";
        EXPECT_EQ(read.texts.strXUnit, unit);
        const double end = 123456 * MetresPer(1.4675);
        // The unit follows the length of the whole trace, not the distance of the fibre end. The
        // end lies at about 2522.056 m here, so the 2440-point trace shows "2522.056m" and the
        // longer ones "2.522km".
        EXPECT_EQ(read.texts.strTotalLength,
                  platform::Format("%.3f", km ? end / 1000 : end) + unit);
    }
}

TEST_F(SorReaderTest, ReadReturnsTheTextsToShow) {
    SorSpec s;
    s.events = {{"2E9999", 1000}};
    ASSERT_EQ(ReadSpec(s), 1);
    EXPECT_EQ(read.texts.strWavelength, "1310nm");
    EXPECT_EQ(read.texts.strPulseWidth, "1us");
    EXPECT_EQ(read.texts.strRefractiveIndex, "1.46750");
    EXPECT_EQ(read.texts.strXUnit, "m");
    // The total length is the distance of the fibre end event, about 20.429 m here, and not the
    // length covered by the samples.
    EXPECT_EQ(read.texts.strTotalLength, platform::Format("%.3fm", 1000 * MetresPer(1.4675)));
    EXPECT_TRUE(read.texts.ReportRows.empty());  // only a report read builds rows
    // No events: no fibre end to give a length.
    s.events.clear();
    ASSERT_EQ(ReadSpec(s), 1);
    EXPECT_EQ(read.texts.strTotalLength, "");
}

TEST_F(SorReaderTest, FileWithoutKeyEventsHasNoEvents) {
    // Counts left from an earlier file. If the reader merely skipped the absent block, these three
    // events would be shown on a trace they do not belong to.
    Slot().nEventCount = 3;
    Slot().bHasEvents = 1;
    SorSpec s;
    s.withKeyEvents = false;
    ASSERT_EQ(ReadSpec(s), 1);
    EXPECT_EQ(Slot().bHasEvents, 0);
    EXPECT_EQ(Slot().nEventCount, 0);
    EXPECT_EQ(Slot().nShownEventCount, 0);
    EXPECT_EQ(Slot().nOrigEventCount, 0);
}

TEST_F(SorReaderTest, WrongCrcShowsOneMessageAndTheTraceAllTheSame) {
    auto bytes = BuildSor(StandardBlocks(SorSpec()));
    // The last byte of the file is the high byte of the stored CRC. Changing it makes the
    // comparison fail while the blocks before it stay intact, so the trace can still be read in
    // full.
    bytes.back() ^= 0x5A;
    EXPECT_EQ(Read(bytes), 1);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{
                  "The checksum of this file does not match. The trace is shown as read. " +
                  folder.Path("t.sor")});
    EXPECT_EQ(Slot().nPointCount, 100);
    EXPECT_EQ(read.status, SorReadStatus::Read);
}

// The reader takes the bytes and the slot to fill and shows nothing itself:
// what it has to say comes back in order, for the caller to show.
TEST_F(SorReaderTest, BytesInRecordsAndMessagesOut) {
    auto good = BuildSor(StandardBlocks(SorSpec()));
    auto badCrc = good;
    badCrc.back() ^= 0x5A;
    auto notMap = good;
    notMap[0] = 'm';
    const std::string checksum =
        "The checksum of this file does not match. The trace is shown as read. /x/t.sor";
    struct Case {
        SorFileBytes file;
        SorReadStatus status;
        std::vector<std::string> said;
    };
    const std::string named = " /x/t.sor";
    const std::vector<Case> cases{
        {{SorLoad::TooLarge, {}}, SorReadStatus::NotSor, {kTooLarge + named}},
        {{SorLoad::Unreadable, {}}, SorReadStatus::NotSor, {kCannotOpen + named}},
        {{SorLoad::Loaded, notMap}, SorReadStatus::NotSor, {kCannotOpen + named}},
        {{SorLoad::Loaded, badCrc}, SorReadStatus::Read, {checksum}},
        {{SorLoad::Loaded, good}, SorReadStatus::Read, {}},
    };
    // The current slot is 1 but slot 3 is handed to the reader. A reader that wrote to the current
    // slot instead would be found out by the point counts, both in the loop and after it.
    theApp.m_byCurSlot = 1;
    const TraceSlot fresh = theApp.m_TraceSlot[3];
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // The slot is put back before each case, so the 100 points of a successful read cannot be
        // mistaken for the result of the next one.
        theApp.m_TraceSlot[3] = fresh;
        const SorRead got =
            sor.ReadSor(c.file, "/x/t.sor", theApp.m_TraceSlot[3], SorReadMode::View);
        EXPECT_EQ(got.status, c.status) << i;
        EXPECT_EQ(EnglishTexts(got.messages), c.said) << i;
        EXPECT_EQ(theApp.m_TraceSlot[3].nPointCount, c.status == SorReadStatus::Read ? 100 : 0)
            << i;
        // The check is milder than the read: it accepts the image with the wrong CRC and says
        // nothing, as the comparison belongs to the read. It refuses the same three files, each
        // with one message.
        const SorRead check = sor.CheckSor(c.file, "/x/t.sor");
        EXPECT_EQ(check.Ok(), c.status == SorReadStatus::Read) << i;
        // The check's refusal names the file as the read's does.
        if (!check.Ok()) EXPECT_EQ(EnglishTexts(check.messages), c.said) << i;
        EXPECT_EQ(check.messages.size(), check.Ok() ? 0u : 1u) << i;
    }
    EXPECT_EQ(Slot().nPointCount, 0);  // the current slot was not the one given
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(SorReaderTest, FileWithoutCksumGetsNoComparison) {
    EXPECT_EQ(Read(BuildSor(StandardBlocks(SorSpec()), false)), 1);
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(SorReaderTest, MinimalMapAndCksumFileIs32Bytes) {
    // The Map takes 24 bytes and the Cksum block 8: its name with the NUL is 6 bytes, then come 2
    // bytes of CRC. The count at offset 10 is 2 because the Map counts itself.
    const auto bytes = BuildSor({});
    ASSERT_EQ(bytes.size(), 32u);
    EXPECT_EQ(bytes[6], 24);  // the Map's size
    EXPECT_EQ(bytes[10], 2);  // two blocks
    // It has no trace to show: refused with the message.
    EXPECT_EQ(Read(bytes), 0);
    EXPECT_EQ(messages.Count(), 1u);
    // The status differs from NotSor because the file passed the first-block check and its blocks
    // were read; that is also why the CRC record below is filled although the file is refused.
    EXPECT_EQ(read.status, SorReadStatus::NoTrace);
    EXPECT_EQ(sor.m_Blocks.Cksum.wCrc, bytes[30] | bytes[31] << 8);
}

TEST_F(SorReaderTest, UnknownBlocksAreSkippedByTheirSize) {
    auto blocks = StandardBlocks(SorSpec());
    Bytes junk;
    // The block carries the name of a known block inside its data. A reader that searched for
    // names instead of stepping by size would start reading GenParams in the middle of it.
    junk.text("VendorX").zeros(37).text("GenParams");  // looks like nothing it knows
    // Placed among the standard blocks rather than last, so the blocks behind it are found only if
    // its size is added correctly.
    blocks.insert(blocks.begin() + 2, {"VendorX", junk.v});
    // A Map name that differs from the block's own ID: the ID decides.
    blocks[0].name = "Whatever";
    EXPECT_EQ(Read(BuildSor(blocks)), 1);
    EXPECT_EQ(messages.Count(), 0u);
    EXPECT_EQ(Slot().Info.strCableId, "C1");
    EXPECT_EQ(Slot().nPointCount, 100);
}

TEST_F(SorReaderTest, BlockListedTwiceIsReadTwiceAndTheLastWins) {
    SorSpec first, second;
    first.cableId = "first";
    second.cableId = "second";
    auto blocks = StandardBlocks(first);
    // The second copy comes after all the standard blocks, the samples included, so the reader has
    // to keep going to the end of the Map and not stop once it has a trace.
    blocks.push_back({"GenParams", GenParamsBlock(second)});
    EXPECT_EQ(Read(BuildSor(blocks)), 1);
    EXPECT_EQ(messages.Count(), 0u);
    EXPECT_EQ(Slot().Info.strCableId, "second");
}

TEST_F(SorReaderTest, FibreIdentifierAndMultiByteTexts) {
    // The number is read from the leading digits, with a sign allowed, and stops at the first
    // other character; with no digits in front it is 0. It is kept in 16 bits, so 70000 becomes
    // 4464.
    const std::pair<const char*, int> ids[] = {
        {"12A", 12}, {"A12", 0}, {"", 0}, {"-3", -3}, {"70000", 70000 - 65536}};
    for (const auto& [id, number] : ids) {
        SetUp();
        SorSpec s;
        s.fiberId = id;
        ASSERT_EQ(ReadSpec(s), 1);
        EXPECT_EQ(Slot().Info.nFiberNumber, number) << id;
    }
    // "中文" in code page 936, then the next field right after its NUL.
    SorSpec s;
    s.cableId = "\xD6\xD0\xCE\xC4";
    s.fiberId = "5";
    ASSERT_EQ(ReadSpec(s), 1);
    EXPECT_EQ(Slot().Info.strCableId, "中文");
    EXPECT_EQ(Slot().Info.nFiberNumber, 5);
    EXPECT_EQ(Slot().Info.nFiberType, 652);
}

TEST_F(SorReaderTest, SeveralDataTracesFollowOneAnother) {
    auto blocks = StandardBlocks(SorSpec());
    Bytes data;
    // The header gives the total of 5 points and 2 traces; each trace then has its own count,
    // scale and samples. The counts 2 and 3 must add up to the total.
    data.text("DataPts").u32(5).u16(2);
    data.u32(2).u16(1000).u16(65535).u16(64535);
    data.u32(3).u16(2500).u16(65535).u16(30000).u16(0);  // each by its own scale
    blocks.back() = {"DataPts", data.v};
    ASSERT_EQ(Read(BuildSor(blocks)), 1);
    EXPECT_EQ(Slot().nPointCount, 5);
    // The second trace goes on at index 2 and is divided by 2500: its sample 30000 gives 14.214
    // dB. With the first trace's scale of 1000 it would come out as 35.535.
    const double expected[] = {0.0, 1.0, 0.0, (65535 - 30000) / 2500.0, 65535 / 2500.0};
    for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(Row()[i], expected[i]) << i;
}

TEST_F(SorReaderTest, SameFileTwiceGivesTheSameSlot) {
    SorSpec s;
    s.events = {{"1F9999", 1000, 1, 2, 3}, {"2E9999", 5000, 4, 5, 6}};
    std::vector<SorBlock> extra{{"OTDRUsrParams", UsrParamsBlock(UsrSpec())}};
    ASSERT_EQ(ReadSpec(s, extra), 1);
    sor.BuildSorFile();
    // A copy is needed because the second build writes to the same global buffer. The second read
    // goes into a slot that is already filled, so anything that adds up or survives between reads
    // would change the saved bytes.
    const auto once = g_SorWriteBuffer;
    const TraceSlot first = Slot();
    ASSERT_EQ(ReadSpec(s, extra), 1);
    sor.BuildSorFile();
    EXPECT_TRUE(once == g_SorWriteBuffer);
    EXPECT_EQ(first.strDateTime, Slot().strDateTime);
    EXPECT_EQ(first.Events[1].dDistance, Slot().Events[1].dDistance);
    EXPECT_EQ(first.Params.nRange, Slot().Params.nRange);
    EXPECT_EQ(first.dTraceLength, Slot().dTraceLength);
}

TEST_F(SorReaderTest, ReportReadBuildsTheEventRows) {
    SorSpec s;
    s.events = {{"1F9999", 10000, 0, 123, -45678, 1},
                {"0F9999", 20000, 2500, 55, -60000, 2},
                {"1F9999", 30000, -2000, 77, -30000, 3},
                {"2E9999", 40000, 2000, 11, -14000, 4}};
    UsrSpec u;
    // The last number of each event is its total loss in thousandths of a dB. The standard event
    // block does not supply the report's sixth column; it comes from here, 250 showing as "0.250".
    u.events = {
        {1, 1, 10, 20, 250}, {2, 2, 30, 40, 500}, {1, 1, 50, 60, 750}, {3, 3, 70, 80, 1000}};
    const std::string path = Save("r.sor", [&] {
        auto b = StandardBlocks(s);
        b.push_back({"OTDRUsrParams", UsrParamsBlock(u)});
        return BuildSor(b);
    }());
    theApp.m_byCurSlot = 6;
    // A stale loss for the fibre end. Neither this 0.25 nor the 11 in the file may appear in the
    // last row, unlike in a file without the own block, where the last event's loss is kept.
    Slot().Events[3].fSpliceLoss = 0.25f;
    ASSERT_EQ(ReadSor(path, SorReadMode::Report), 1);
    const double d0 = 10000 * MetresPer(1.4675) / 1000;
    const double d1 = 20000 * MetresPer(1.4675) / 1000;
    // The own block makes it the newer family: distances with five decimals.
    const auto& rows = read.texts.ReportRows;
    ASSERT_EQ(rows.size(), 4u);
    // The columns are number, type, distance, section since the event before, loss, total loss,
    // slope and reflectance. The first section starts at 0, so it equals the distance. Reflectance
    // is rounded to two decimals, -45.678 to -45.68, and a slope of 0 shows as dashes here.
    const std::array<std::string, 8> row0 = {"1",
                                             "Reflective",
                                             platform::Format("%4.5f", d0),
                                             platform::Format("%4.5f", d0),
                                             "0.123",
                                             "0.250",
                                             "-.---",
                                             "-45.68"};
    EXPECT_EQ(rows[0], row0);
    EXPECT_EQ(rows[1][1], "Non-reflective");
    EXPECT_EQ(rows[1][3], platform::Format("%4.5f", d1 - d0));
    EXPECT_EQ(rows[1][6], "-.---");  // 2.5 dB/km is outside -2..2
    EXPECT_EQ(rows[1][7], "");       // non-reflective: no reflectance
    // Both limits belong to the range: -2.000 here and 2.000 in the last row are printed, not
    // replaced by dashes.
    EXPECT_EQ(rows[2][6], "-2.000");
    EXPECT_EQ(rows[3][1], "Fiber End");
    // The family's last event carries no loss: none, whatever the slot held.
    EXPECT_EQ(rows[3][4], "0.000");
    EXPECT_EQ(rows[3][6], "2.000");
    EXPECT_EQ(rows[3][7], "-14.00");
    EXPECT_EQ(Slot().strWavelength, "1310nm");
    EXPECT_EQ(Slot().strRange, "2km");
    EXPECT_EQ(Slot().strFileName, "r.sor");
}

TEST_F(SorReaderTest, ReportRowsInOtherLanguagesAndOlderFormat) {
    SorSpec s;
    s.events = {{"1F9999", 10000}, {"0F9999", 20000}, {"2E9999", 40000}};
    const std::string path = Save("r.sor", BuildSor(StandardBlocks(s)));
    const char* names[3][3] = {{"Reflective", "Non-reflective", "Fiber End"},
                               {"反射", "非反射", "末端"},
                               {"Отражение", "Не отражает", "Конец волокна"}};
    // For a language without texts the rows are still built and only the type cell is empty, so
    // the view keeps its row count and distances.
    for (int lang = 0; lang < 4; ++lang) {
        theApp.m_nLanguage = lang;
        ASSERT_EQ(ReadSor(path, SorReadMode::Report), 1);
        const auto& rows = read.texts.ReportRows;
        ASSERT_EQ(rows.size(), 3u);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(rows[i][1], lang < 3 ? names[lang][i] : "");
        // This file has no own block, so it counts as the older format and its distances have
        // three decimals: about 0.204 km, where the newer family would show 0.20429.
        EXPECT_EQ(rows[0][2], platform::Format("%4.3f", 10000 * MetresPer(1.4675) / 1000));
    }
}

TEST_F(SorReaderTest, ReportReadResetsTheRecordsBeforeTheFileIsRead) {
    // The report read resets first, so even a file it cannot read leaves the
    // records at their reset values; the view read keeps them then.
    ASSERT_EQ(ReadSor(Save("t.sor", BuildSor(StandardBlocks(SorSpec())))), 1);
    // Makes sure the record really holds a value first; otherwise the empty text expected after
    // the report read would prove nothing.
    ASSERT_EQ(sor.m_Blocks.GenParams.strCableId, "C1");
    EXPECT_EQ(ReadSor(folder.Path("none.sor")), 0);
    EXPECT_EQ(sor.m_Blocks.GenParams.strCableId, "C1");
    EXPECT_EQ(ReadSor(folder.Path("none.sor"), SorReadMode::Report), 0);
    EXPECT_EQ(sor.m_Blocks.GenParams.strCableId, "");
    EXPECT_EQ(Slot().bHasEvents, 0);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>(2, kCannotOpen + " " + folder.Path("none.sor")));
}
