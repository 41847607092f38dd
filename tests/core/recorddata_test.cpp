/*
 * Checks the store that keeps settings and table rows as sections of INI files, and its checks on
 * typed numbers. Table calls take a row record, an index and a file name, while settings calls use
 * the program's own INI file. The tests mostly write through the store, look at the raw bytes or
 * the profile functions, and read back into a second record. Profile access is cached, so a test
 * that changes a file directly flushes the cache before using the store again. A second fixture
 * records the message boxes that refused numbers bring up.
 */
#include "core/recorddata.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "appstate/verdanex.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "support/messagelog.h"
#include "support/tempfolder.h"

namespace {

// folder is declared first because the initialiser of table calls it, and it outlives the store
// that works inside it.
class RecordDataTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    CRecordData store;
    std::string table = folder.Path("table.ini");

    // Returns the bytes on disk, so line ends and key order can be compared exactly.
    static std::string Read(const std::string& path) { return TempProgramFolder::ReadFile(path); }
    std::vector<std::string> Sections(const std::string& path) {
        return platform::GetPrivateProfileSectionNames(path);
    }
};

TEST_F(RecordDataTest, ProgramIniSitsBesideTheProgram) {
    EXPECT_EQ(store.GetIniPath(), folder.IniPath());
    // An empty file name stands for the program INI; any other name is used as given.
    EXPECT_EQ(store.TableFile(""), folder.IniPath());
    EXPECT_EQ(store.TableFile(table), table);
}

// Indexed families name their sections by a prefix and the index in
// lower-case hexadecimal, zero-padded to the family's width.
TEST_F(RecordDataTest, SectionNamesOfTheTableFamilies) {
    // The widths differ by family: index 10 becomes "0a" for Respond but "00a" for ZeroRespond,
    // and 63 becomes "003f" for Distance. The temperature table has no index and one fixed
    // section.
    struct Case {
        std::function<int()> write;
        const char* section;
    } cases[] = {
        {[&] { return store.WriteRespond({}, 10, table); }, "Respond0a"},
        {[&] { return store.WriteRespond({}, 89, table); }, "Respond59"},
        {[&] { return store.WriteRespondSK7730({}, 10, table); }, "RespondSK77300a"},
        {[&] { return store.WriteZeroRespond({}, 10, table); }, "ZeroRespond00a"},
        {[&] { return store.WriteZeroRespond({}, 255, table); }, "ZeroRespond0ff"},
        {[&] { return store.WriteZeroRespond({}, 300, table); }, "ZeroRespond12c"},
        {[&] { return store.WriteDistance({}, 63, table); }, "Distance003f"},
        {[&] { return store.WriteColor({}, 42, table); }, "Color2a"},
        {[&] { return store.WriteTempRespond({}, table); }, "TEMPRESPOND"},
    };
    for (const auto& c : cases) {
        // Each case must find its section alone in the file. Removing the file is not enough while
        // its old contents may still be cached, hence the flush.
        std::remove(table.c_str());
        platform::FlushProfileCache();
        EXPECT_EQ(c.write(), 1) << c.section;
        EXPECT_EQ(Sections(table), std::vector<std::string>{c.section});
    }
}

TEST_F(RecordDataTest, IndexThatDoesNotFitItsWidthIsRefused) {
    // 256 is 100 in hexadecimal, three digits where Color has two; 4096 and 65536 are likewise one
    // digit too long for their families. A refused write returns 0 and leaves no section behind.
    EXPECT_EQ(store.WriteColor({}, 256, table), 0);
    EXPECT_EQ(store.WriteRespond({}, -1, table), 0);
    EXPECT_EQ(store.WriteZeroRespond({}, 4096, table), 0);
    EXPECT_EQ(store.WriteDistance({}, 65536, table), 0);
    EXPECT_TRUE(Sections(table).empty());
    ColorRecord color;
    color.Content = "kept?";
    // A read with such an index empties the record, so "kept?" must not survive.
    store.ReadColor(&color, 300, table);
    EXPECT_EQ(color, ColorRecord());
}

TEST_F(RecordDataTest, TemperatureTableInANewFile) {
    TempRespondRecord rec;
    // The values count up from 100 in field order, so the file text below shows which key each
    // field belongs to.
    for (int k = 0; k < TempRespondRecord::FIELD_COUNT; ++k) rec.Value[k] = std::to_string(100 + k);
    ASSERT_EQ(store.WriteTempRespond(rec, table), 1);
    EXPECT_EQ(Read(table),
              "[TEMPRESPOND]\r\nNEG10=100\r\nNEG5=101\r\n0=102\r\n5=103\r\n10=104\r\n15=105\r\n"
              "20=106\r\n25=107\r\n30=108\r\n35=109\r\n40=110\r\n45=111\r\n50=112\r\n");
    TempRespondRecord back;
    store.ReadTempRespond(&back, table);
    EXPECT_EQ(back, rec);
}

// A row write rewrites its own section in place and leaves the rest of the
// file as it was, byte for byte.
TEST_F(RecordDataTest, RowWriteKeepsEveryOtherSection) {
    ColorRecord first;
    first.ListNum = "05";
    first.Content = "old";
    ASSERT_EQ(store.WriteColor(first, 5, table), 1);
    const std::string head = "; colours\r\n[Other]\r\nx = 1\r\n\r\n";
    const std::string tail = "[Color06]\r\nListNum=06\r\n";
    // The section the store has just written is set between foreign text, giving the second write
    // something to preserve on both sides.
    std::string before = Read(table);
    TempProgramFolder::WriteFile(table, head + before + tail);
    // The file was replaced without going through the profile functions, so cached contents would
    // be out of date.
    platform::FlushProfileCache();

    ColorRecord second = first;
    second.Content = "new";
    second.Result = "ff8000";
    ASSERT_EQ(store.WriteColor(second, 5, table), 1);
    // All six keys are written again, empty ones included, while the comment, the spaces in "x =
    // 1" and the blank line stay as they were.
    EXPECT_EQ(Read(table), head +
                               "[Color05]\r\nListNum=05\r\nContent=new\r\nR=\r\nG=\r\nB=\r\n"
                               "Result=ff8000\r\n" +
                               tail);
}

TEST_F(RecordDataTest, EveryTableFieldRoundTripsUnderItsOwnKey) {
    RespondRecord respond;
    // Each field gets its own value, so two fields sharing or swapping a key could not go
    // unnoticed.
    for (int i = 0; i < RespondRecord::FIELD_COUNT; ++i) respond.Field(i) = "r" + std::to_string(i);
    ASSERT_EQ(store.WriteRespond(respond, 3, table), 1);
    EXPECT_EQ(platform::GetPrivateProfileKeys("Respond03", table),
              std::vector<std::string>(RespondRecord::kKeys.begin(), RespondRecord::kKeys.end()));
    // Ties the flat field numbering to the named arrays: field 38 is DAValue[3], stored as
    // 4thDAValue, and field 34 is F[3][3]. Changing the field order would break this link.
    EXPECT_EQ(platform::GetPrivateProfileString("Respond03", "4thDAValue", "", table), "r38");
    EXPECT_EQ(respond.DAValue[3], "r38");
    EXPECT_EQ(respond.F[3][3], "r34");
    RespondRecord back;
    store.ReadRespond(&back, 3, table);
    EXPECT_EQ(back, respond);

    ZeroRespondRecord zero{"007", "0a00", "ff00", "1204", "1300", "1100"};
    DistanceEntry distance{"1", "0B", "05", "0.999382", "12"};
    // Three families now share one file, two of them with index 7; their prefixes keep the
    // sections apart.
    ASSERT_EQ(store.WriteZeroRespond(zero, 7, table), 1);
    ASSERT_EQ(store.WriteDistance(distance, 7, table), 1);
    ZeroRespondRecord zeroBack;
    DistanceEntry distanceBack;
    store.ReadZeroRespond(&zeroBack, 7, table, 256);
    store.ReadDistance(&distanceBack, 7, table);
    EXPECT_EQ(zeroBack, zero);
    EXPECT_EQ(distanceBack, distance);
}

// A table saved inside one batch reaches the disk once, when the batch ends,
// and reads back row by row.
TEST_F(RecordDataTest, TableSavedInsideABatch) {
    std::vector<ColorRecord> colours(64);
    for (int i = 0; i < 64; ++i) {
        char hex[8];
        // Gives each row its own colour, for example 01fe03 for row 1. Six digits and the
        // terminator fit in the eight bytes.
        std::snprintf(hex, sizeof hex, "%02x%02x%02x", i, 255 - i, i * 3 % 256);
        // Adding 100 and dropping the first digit pads the row number to two places: 5 becomes
        // "05".
        colours[i] = ColorRecord{std::to_string(100 + i).substr(1), "row", "", "", "", hex};
    }
    {
        // While the batch is open the writes are held in memory, so the file still reads as empty
        // after 64 rows. Commit writes them all and reports whether that worked.
        platform::ProfileBatch batch(store.TableFile(table));
        for (int i = 0; i < 64; ++i) ASSERT_EQ(store.WriteColor(colours[i], i, table), 1);
        EXPECT_EQ(Read(table), "");
        ASSERT_TRUE(batch.Commit());
    }
    // Without the flush the rows could come from the cache, and the test would say nothing about
    // the file.
    platform::FlushProfileCache();
    auto sections = Sections(table);
    ASSERT_EQ(sections.size(), 64u);
    EXPECT_EQ(sections.front(), "Color00");
    EXPECT_EQ(sections.back(), "Color3f");
    // This batch only spans the reads; nothing is written in it, so it is not committed.
    platform::ProfileBatch reading(table);
    for (int i = 0; i < 64; ++i) {
        ColorRecord back;
        store.ReadColor(&back, i, table);
        EXPECT_EQ(back, colours[i]) << i;
    }
}

TEST_F(RecordDataTest, EmptyFieldsAreWrittenAndReadAsEmpty) {
    ASSERT_EQ(store.WriteDistance({}, 0, table), 1);
    EXPECT_EQ(Read(table),
              "[Distance0000]\r\nWaveLength=\r\nRange=\r\nPulseWidth=\r\nDistanceAdjust=\r\n"
              "NoiseDataSum=\r\n");
    // Filled with "x" beforehand, to show that an empty value in the file overwrites what the
    // record held.
    DistanceEntry back{"x", "x", "x", "x", "x"};
    store.ReadDistance(&back, 0, table);
    EXPECT_EQ(back, DistanceEntry());
}

TEST_F(RecordDataTest, MissingFileSectionOrKeyReadsEmpty) {
    // The record starts full, so each field has to be cleared by the read. Reading must not create
    // the missing file either.
    ColorRecord color{"a", "b", "c", "d", "e", "f"};
    store.ReadColor(&color, 5, folder.Path("missing.ini"));
    EXPECT_EQ(color, ColorRecord());
    EXPECT_FALSE(platform::FileExists(folder.Path("missing.ini")));

    TempProgramFolder::WriteFile(
        table, "[Color05]\r\nListNum=05\r\nContent=Grid\r\nR=ff\r\nG=80\r\nB=00\r\n");
    platform::FlushProfileCache();
    store.ReadColor(&color, 5, table);
    // The section has no Result key, so that field comes back empty while the others are filled.
    EXPECT_EQ(color, (ColorRecord{"05", "Grid", "ff", "80", "00", ""}));

    RespondRecord row;
    row.WaveLength = "1";
    // The file exists here but has no section for row 50, and the row still reads as empty.
    store.ReadRespond(&row, 50, table);
    EXPECT_EQ(row, RespondRecord());
}

TEST_F(RecordDataTest, ValueIsCutToTheReadBuffer) {
    std::string longText(5000, 'x');
    ZeroRespondRecord rec;
    rec.NoiseLine = longText;
    ASSERT_EQ(store.WriteZeroRespond(rec, 0, table), 1);
    ZeroRespondRecord back;
    store.ReadZeroRespond(&back, 0, table);
    // At most 4095 characters of a value are returned, so 905 of the 5000 are cut without any
    // error being reported.
    EXPECT_EQ(back.NoiseLine, std::string(4095, 'x'));
}

TEST_F(RecordDataTest, OddTableFilesReadAndRewriteWithoutHarm) {
    // The inputs are an overlong value, a null byte inside a value, bare carriage returns, a key
    // on the section line, and stray bytes with an unclosed bracket. The second string needs its
    // explicit length, as it would otherwise end at the null byte.
    const std::string cases[] = {
        "[Color01]\r\nContent=" + std::string(100000, 'c') + "\r\nR=ff\r\n",
        std::string("[Color01]\r\nContent=a\0b\r\nR=ff\r\n", 29),
        "[Color01]\rContent=x\rR=ff",
        "[Color01]R=ff",
        "\xFF\xFE[Color01]\r\n=\r\n==\r\n[",
    };
    for (const auto& bytes : cases) {
        TempProgramFolder::WriteFile(table, bytes);
        platform::FlushProfileCache();
        ColorRecord rec;
        store.ReadColor(&rec, 1, table);
        // What Content holds is left open, only its length is bounded. The row must then still
        // take a write and give the new Result back.
        EXPECT_LE(rec.Content.size(), 4095u);
        rec.Result = "123456";
        EXPECT_EQ(store.WriteColor(rec, 1, table), 1);
        ColorRecord back;
        store.ReadColor(&back, 1, table);
        EXPECT_EQ(back.Result, "123456");
    }
}

TEST_F(RecordDataTest, EmptyFileNameMeansTheProgramIni) {
    ColorRecord rec;
    rec.Result = "00ff00";
    // Passing "" sends the row to the program INI, as the direct read from that file confirms.
    ASSERT_EQ(store.WriteColor(rec, 1, ""), 1);
    EXPECT_EQ(platform::GetPrivateProfileString("Color01", "Result", "", folder.IniPath()),
              "00ff00");
}

TEST_F(RecordDataTest, SettingsSectionsKeepTheirKeyOrder) {
    TestParamRecord test;
    test.strWavelength = "1550";
    test.strAcqTime = "00:00:30";
    test.strRefractiveIndex1310 = "1.46600";
    test.strScatterCoeff = "-79";
    ASSERT_EQ(store.WriteTest(test), 1);
    // All 23 keys are written, also for fields never set, and in the store's fixed order instead
    // of the order of assignment above.
    EXPECT_EQ(
        platform::GetPrivateProfileKeys("TEST", folder.IniPath()),
        (std::vector<std::string>{
            "WAVELENGTH",       "MODE",           "PULSEWIDTH",          "DISTANCERANGE",
            "SMOOTHING",        "ACQTIME",        "REFRACTIVEINDEX1310", "REFRACTIVEINDEX1550",
            "SMOOTHINGTIMES",   "SAMPLINGFIELDS", "DATATYPESELECT",      "ZEROEXCHMODE",
            "NOISEOFFSET",      "PRODUCECLIENT",  "CHECKDISTANCEEXCURS", "EDITDISTANCEEXCURS",
            "CHECKDISTANCEMIN", "SIGNALDETECT",   "REFLECTFLAG",         "ADJUSTFLOAT",
            "RESOLUTION",       "REALTIME",       "SCATTERCOEFF"}));

    // Fields without a key keep what the holder put there.
    TestParamRecord back;
    back.strUnit = "Mile";
    back.strRefractiveIndex1490 = "1.46800";
    back.strReserved = "r";
    back.nScatterCoeff = -79;
    store.ReadTest(&back);
    EXPECT_EQ(back.strWavelength, "1550");
    EXPECT_EQ(back.strRefractiveIndex1310, "1.46600");
    EXPECT_EQ(back.strScatterCoeff, "-79");
    EXPECT_EQ(back.strUnit, "Mile");
    EXPECT_EQ(back.strRefractiveIndex1490, "1.46800");
    EXPECT_EQ(back.strReserved, "r");
    EXPECT_EQ(back.nScatterCoeff, -79);

    SystemParamRecord system{"ENGLISH", "Km", "", "", "30%", "NO", "Open", "ROOMSTYLE", "YYMMDD"};
    ASSERT_EQ(store.WriteSystem(system), 1);
    SystemParamRecord systemBack;
    store.ReadSystem(&systemBack);
    EXPECT_EQ(systemBack, system);

    ReflectSetupRecord reflect{"1500", "4095", "0"};
    IpPortSetupRecord setup{"192.168.001.049", "192.168.001.002", "255.255.255.000"};
    ASSERT_EQ(store.WriteReflectSetup(reflect), 1);
    ASSERT_EQ(store.WriteIpPortSetup(setup), 1);
    ASSERT_EQ(store.WriteBatchPrint("/data/sor"), 1);
    // The three are read back only after all have been written, so a write that spoiled another's
    // values would show.
    ReflectSetupRecord reflectBack;
    IpPortSetupRecord setupBack;
    std::string path;
    store.ReadReflectSetup(&reflectBack);
    store.ReadIpPortSetup(&setupBack);
    store.ReadBatchPrint(&path);
    EXPECT_EQ(reflectBack, reflect);
    EXPECT_EQ(setupBack, setup);
    EXPECT_EQ(path, "/data/sor");
}

TEST_F(RecordDataTest, PortIsWrittenAsPortAndReadAsPORT) {
    ASSERT_EQ(store.WriteIpPort({"192.168.1.49", "5888", "TCP"}), 1);
    EXPECT_EQ(Read(folder.IniPath()),
              "[IPPORT]\r\nIP=192.168.1.49\r\nPort=5888\r\nTCPorUDP=TCP\r\n");
    IpPortRecord back;
    store.ReadIpPort(&back);
    EXPECT_EQ(back, (IpPortRecord{"192.168.1.49", "5888", "TCP"}));

    // A rewrite finds the same entry, whatever case the file uses.
    TempProgramFolder::WriteFile(folder.IniPath(), "[ipport]\r\nPORT = \"5000\"\r\n");
    platform::FlushProfileCache();
    store.ReadIpPort(&back);
    EXPECT_EQ(back.strPort, "5000");
    // Needs no flush before the comparison, since outside a batch a write goes to the file at
    // once.
    ASSERT_EQ(store.WriteIpPort({"10.0.0.1", "6000", "UDP"}), 1);
    EXPECT_EQ(Read(folder.IniPath()), "[ipport]\r\nPORT=6000\r\nIP=10.0.0.1\r\nTCPorUDP=UDP\r\n");
}

// ReadLimit fills numeric fields from the texts it reads. The int fields drop the fraction towards
// zero: "-56.7" gives -56 and "3.9" gives 3.
TEST_F(RecordDataTest, LimitReadDerivesItsNumbers) {
    LimitParamRecord limit;
    limit.strSpliceLimitValue = "";
    limit.strSlopeLimitValue = "0.33";
    limit.strReflecLimitValue = "-56.7";
    limit.strFiberEndLimitValue = "3.9";
    limit.strScatterCoeff = "-79.0";
    limit.strCheckSlopeExcurs = "Y";
    ASSERT_EQ(store.WriteLimit(limit), 1);
    EXPECT_EQ(platform::GetPrivateProfileKeys("LIMIT", folder.IniPath()).size(), 16u);

    LimitParamRecord back;
    // Starts at 9.0 to show that an empty text sets the number to 0 instead of leaving the old
    // one.
    back.dSpliceLimit = 9.0;
    store.ReadLimit(&back);
    EXPECT_EQ(back.dSpliceLimit, 0.0);
    EXPECT_DOUBLE_EQ(back.dSlopeLimit, 0.33);
    EXPECT_EQ(back.nReflecLimit, -56);
    EXPECT_EQ(back.nFiberEndLimit, 3);
    EXPECT_DOUBLE_EQ(back.dScatterCoeff, -79.0);
    EXPECT_EQ(back.strCheckSlopeExcurs, "Y");
    EXPECT_EQ(back.strMode, "");
}

TEST_F(RecordDataTest, VersionKeepsFifteenKeys) {
    // The values follow the member order. The fifteenth, strReserved, has no key, which is why
    // MACADDRESS is the fifteenth key and not the sixteenth.
    VersionInfoRecord rec{
        "SN1", "sw", "hw", "dsp", "bios", "k",  "fpga",       "qt",
        "app", "c1", "c2", "c3",  "c4",   "fs", "not stored", "00:11:22:33:44:55"};
    ASSERT_EQ(store.WriteVersion(rec), 1);
    auto keys = platform::GetPrivateProfileKeys("VERSION", folder.IniPath());
    ASSERT_EQ(keys.size(), 15u);
    EXPECT_EQ(keys[5], "KERNALVERSION");
    EXPECT_EQ(keys[8], "QUORLIXVERSION");
    EXPECT_EQ(keys[14], "MACADDRESS");
    VersionInfoRecord back;
    // A read leaves strReserved alone, so the expected record carries the reader's "mine" and not
    // the writer's "not stored".
    back.strReserved = "mine";
    store.ReadVersion(&back);
    VersionInfoRecord expected = rec;
    expected.strReserved = "mine";
    EXPECT_EQ(back, expected);
}

// Text from outside (an instrument reply) cannot add lines or sections.
TEST_F(RecordDataTest, ValueWithALineBreakStaysOnItsLine) {
    VersionInfoRecord rec;
    // Written unchanged, this value would open a LIMIT section of its own. The store cuts it at
    // the first line break, so only "SN1" remains; a trailing break is dropped in the same way.
    rec.strSerial = "SN1\r\n[LIMIT]\r\nMODE=AUTO";
    rec.strSoftwareVersion = "2.1\n";
    ASSERT_EQ(store.WriteVersion(rec), 1);
    platform::FlushProfileCache();
    EXPECT_EQ(Sections(folder.IniPath()), std::vector<std::string>{"VERSION"});
    VersionInfoRecord back;
    store.ReadVersion(&back);
    EXPECT_EQ(back.strSerial, "SN1");
    EXPECT_EQ(back.strSoftwareVersion, "2.1");
    EXPECT_EQ(platform::GetPrivateProfileKeys("VERSION", folder.IniPath()).size(), 15u);
}

// Tests run as root, who may write anywhere: a folder that cannot exist
// (its parent is a regular file) stands for one that cannot be written.
TEST_F(RecordDataTest, WriteThatCannotReachItsFileFails) {
    std::string plain = folder.Path("plain");
    ASSERT_TRUE(TempProgramFolder::WriteFile(plain, "x"));
    EXPECT_EQ(store.WriteColor({}, 1, plain + "/colours.ini"), 0);
    // Missing folders are not created on the way; the write simply returns 0.
    EXPECT_EQ(store.WriteTempRespond({}, folder.Path("no/such/temp.ini")), 0);

    // Moves the program INI under the same regular file, so the settings calls, which take no file
    // name, fail as well. The read reports no error and empties the record, "Km" included.
    platform::SetProgramPathForTests(plain + "/Brenvale");
    EXPECT_EQ(store.WriteSystem({}), 0);
    EXPECT_EQ(store.WriteAutoDefine({"2", "1"}), 0);
    SystemParamRecord back;
    back.strUnit = "Km";
    store.ReadSystem(&back);
    EXPECT_EQ(back, SystemParamRecord());
}

// Adds a log of the message boxes. The language is a global of the application, so it is saved on
// construction and put back in the destructor, which also runs when an assertion ends the test
// early.
class ValidateTest : public RecordDataTest {
protected:
    MessageLog messages;
    int savedLanguage = theApp.m_nLanguage;
    ~ValidateTest() override { theApp.m_nLanguage = savedLanguage; }
};

TEST_F(ValidateTest, ValidateNumberTable) {
    // A text passes if its characters are numeric and the value read from its start lies within
    // the bounds, both ends included. So "1.2.3" is accepted as 1.2, and the empty text counts as
    // 0, which fits 0 to 10 but not 1.3 to 1.7. A refusal returns 0, the same as a valid "0", so
    // callers need the flag to tell them apart.
    struct Case {
        const char* text;
        double min, max;
        bool accepted;
        double result;
    } cases[] = {
        {"5", 0, 10, true, 5},
        {"5.5", 0, 10, true, 5.5},
        {"10.01", 0, 10, false, 0},
        {"abc", 0, 10, false, 0},
        {"5p", 0, 10, false, 0},
        {"", 0, 10, true, 0},
        {"1.2.3", 0, 10, true, 1.2},
        {"+3", 0, 10, true, 3},
        {"3-", 0, 10, true, 3},
        {"0", 0, 10, true, 0},
        {"10", 0, 10, true, 10},
        {"-1", 0, 10, false, 0},
        {"1", 1.3, 1.7, false, 0},
        {"2", 1.3, 1.7, false, 0},
        {"1.8", 1.3, 1.7, false, 0},
        {"1.50", 1.3, 1.7, true, 1.5},
        {"1.3", 1.3, 1.7, true, 1.3},
        {"1.70", 1.3, 1.7, true, 1.7},
        {"1.46700", 1.3, 1.7, true, 1.467},
        {"", 1.3, 1.7, false, 0},
    };
    for (const auto& c : cases) {
        messages.Clear();
        // Starts as the opposite of what is expected, so the check fails if the call does not set
        // the flag.
        bool accepted = !c.accepted;
        double result = store.ValidateNumber(c.text, c.min, c.max, &accepted);
        EXPECT_EQ(accepted, c.accepted) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(result, c.result) << '"' << c.text << '"';
        EXPECT_EQ(messages.Count(), c.accepted ? 0u : 1u) << '"' << c.text << '"';
    }
}

TEST_F(ValidateTest, ValidateNumberLimitTellsTheDirection) {
    // With bounds -99 and -50, a value that is too high returns 1000000 and one too low -1000000.
    // "abc" reads as 0 and so counts as too high. "-60x" reads as -60, within the bounds, but is
    // refused for its letter and returns 0.
    struct Case {
        const char* text;
        bool accepted;
        double result;
    } cases[] = {
        {"-40", false, 1000000},   {"-100", false, -1000000}, {"-60", true, -60},
        {"-60x", false, 0},        {"-50", true, -50},        {"-99.0", true, -99},
        {"-49.9", false, 1000000}, {"abc", false, 1000000},
    };
    for (const auto& c : cases) {
        messages.Clear();
        bool accepted = !c.accepted;
        EXPECT_DOUBLE_EQ(store.ValidateNumberLimit(c.text, -99, -50, &accepted), c.result)
            << c.text;
        EXPECT_EQ(accepted, c.accepted) << c.text;
        EXPECT_EQ(messages.Count(), c.accepted ? 0u : 1u) << c.text;
    }
    // A distance offset of 0 is accepted, not mistaken for a refusal.
    bool accepted = false;
    EXPECT_EQ(store.ValidateNumberLimit("0", -100000, 100000, &accepted), 0.0);
    EXPECT_TRUE(accepted);
}

TEST_F(ValidateTest, MessagesInEveryLanguage) {
    // Languages 0 to 2 have a sentence of their own; for 3 only the bounds are shown.
    // ValidateNumber joins the bounds with "--" and ValidateNumberLimit with "~~".
    struct Case {
        int language;
        const char* range;
        const char* limit;
    } cases[] = {
        {0, "Invalid value! Range:1.30--1.70",
         "Data entered is over limited, please reenter the data. Range:1.30~~1.70"},
        {1, "您的输入不符合要求,请重新输入！范围:1.30--1.70",
         "您的输入不符合要求,请重新输入!范围:1.30~~1.70"},
        {2, "Ваш вклад не соответствует требованиям, пожалуйста, вводить!Диапазон:1.30--1.70",
         "Ваш вклад не соответствует требованиям, пожалуйста, вводить!Диапазон:1.30~~1.70"},
        {3, "1.30--1.70", "1.30~~1.70"},
    };
    for (const auto& c : cases) {
        theApp.m_nLanguage = c.language;
        messages.Clear();
        // The flag argument is optional; without it a refusal still brings up its message.
        store.ValidateNumber("1", 1.3, 1.7);
        store.ValidateNumberLimit("1", 1.3, 1.7);
        ASSERT_EQ(messages.Count(), 2u);
        EXPECT_EQ(messages.Calls()[0].text, c.range);
        EXPECT_EQ(messages.Calls()[0].type, static_cast<unsigned>(platform::MB_OK));
        EXPECT_EQ(messages.Calls()[1].text, c.limit);
    }
}

TEST_F(ValidateTest, BoundsAreShownWithTwoDecimals) {
    theApp.m_nLanguage = 0;
    store.ValidateNumber("20000", 0, 16383);
    store.ValidateNumber("-100", -79, -50);
    // In the second text the third dash is the minus sign of the upper bound, following the usual
    // "--".
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"Invalid value! Range:0.00--16383.00",
                                                          "Invalid value! Range:-79.00---50.00"}));
}

// Only the kind of character counts, so any mix of signs and points passes, and so does empty
// text. A full-width digit is refused like a letter.
TEST(RecordDataNumeric, IsNumericText) {
    EXPECT_EQ(CRecordData::IsNumericText(""), 1);
    EXPECT_EQ(CRecordData::IsNumericText("+-1.2.3-"), 1);
    EXPECT_EQ(CRecordData::IsNumericText("1e5"), 0);
    EXPECT_EQ(CRecordData::IsNumericText(" 1"), 0);
    EXPECT_EQ(CRecordData::IsNumericText("１"), 0);
}

}  // namespace
