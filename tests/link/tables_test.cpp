// Calibration table commands against the simulated instrument: frequency-
// response rows, splice sets, the zero-drift table in both forms, the
// temperature-drift values and the colour table.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>
#include <vector>

#include "link/otdrcommand.h"
#include "support/messagelog.h"
#include "support/simulatorfixture.h"

namespace {

using TablesTest = ConnectedTest;

// The text of the one text request in requests (without NUL, CR, LF).
std::string RequestText(const std::string& bytes) {
    // With no NUL in bytes, find gives npos and substr returns the whole string. A NUL ends the
    // text here, so zero padding behind it is dropped as well.
    return bytes.substr(0, bytes.find('\0'));
}

// A row in the form a read gives back: DA values as four decimal digits and junctures as seven,
// leading zeros included. The write and read test compares whole records as text, so "10" in place
// of "0010" would fail there though it means the same number.
RespondRecord SampleRow() {
    RespondRecord rec;
    rec.WaveLength = "1";
    rec.Range = "3";
    rec.PulseWidth = "5";
    for (int level = 0; level < RespondRecord::LEVEL_COUNT; ++level)
        for (int k = 0; k < 4; ++k) {
            // The remainders keep each coefficient to one character, G within 0 to 7 and F within
            // 0 to 9, because each has a single place in the row.
            rec.G[level][k] = std::to_string((level + k) % 8);
            rec.F[level][k] = std::to_string((level * 3 + k) % 10);
        }
    // The extremes and a padded small value exercise the three-digit hexadecimal fields: 4095
    // travels as fff, 0 as 000, 10 as 00a and 291 as 123.
    rec.DAValue[0] = "4095";
    rec.DAValue[1] = "0000";
    rec.DAValue[2] = "0010";
    rec.DAValue[3] = "0291";
    rec.MinZeraDAValue = "0001";
    rec.MaxZeraDAValue = "2748";
    // Junctures have five hexadecimal digits: 1048575 is fffff, the largest that fits, and 160 is
    // 000a0.
    rec.Juncture[0] = "1048575";
    rec.Juncture[1] = "0000160";
    rec.Juncture[2] = "0000000";
    rec.ClearPulseWidth = "b";
    return rec;
}

TEST_F(TablesTest, ResponseRowWrittenAndReadBack) {
    const RespondRecord rec = SampleRow();
    ASSERT_EQ(command.WriteRespondParameter(rec), 1);
    const std::string text = RequestText(sim.Requests().at(0));
    // 22 characters of command text, then the row: 3 codes, 32 coefficients, 4 DA values and the
    // two limits of 3 digits each, 3 junctures of 5 digits, and the clear pulse width, so 3 + 32 +
    // 18 + 15 + 1 = 69.
    ASSERT_EQ(text.size(), 22u + 69u);
    const std::string row = text.substr(22);
    EXPECT_EQ(row.substr(0, 3), "135");
    // The DA values start behind the codes and coefficients, at 3 + 32 = 35, and the junctures at
    // 35 + 6 * 3 = 53.
    EXPECT_EQ(row.substr(35, 3), "fff");
    EXPECT_EQ(row.substr(38, 3), "000");
    EXPECT_EQ(row.substr(41, 3), "00a");
    EXPECT_EQ(row.substr(53, 5), "fffff");
    EXPECT_EQ(row.substr(58, 5), "000a0");
    EXPECT_EQ(row.substr(68, 1), "b");

    // The three codes are the key of the request and must be set before the read; the other fields
    // start empty, so equality with rec shows that the reply filled them.
    RespondRecord back;
    back.WaveLength = "1";
    back.Range = "3";
    back.PulseWidth = "5";
    ASSERT_EQ(command.ReadRespondParameter(&back), 1);
    EXPECT_EQ(RequestText(sim.Requests().at(1)), "3020MODIfy:RPARameter?135");
    EXPECT_EQ(back, rec);
}

TEST_F(TablesTest, ResponseReadConvertsTheRowAskedFor) {
    // The pieces follow the row's layout: codes 02a, 32 coefficients, three DA values, then nine
    // zeros for the fourth DA value and both limits, three junctures and the clear pulse width.
    std::string row = "02a" + std::string(32, '1') + "fffFFF00a" + "000000000" + "fffff" + "00000" +
                      "000a0" + "7";
    Script("3020", "3020MODIfy:RPARameter." + row);
    RespondRecord rec;
    rec.WaveLength = "0";
    rec.Range = "2";
    rec.PulseWidth = "A";
    // The codes come back in either letter case: still the row asked for.
    ASSERT_EQ(command.ReadRespondParameter(&rec), 1);
    // The pulse width was asked for as "A" and ends as "a": after a successful read the record
    // holds the codes as the reply spells them.
    EXPECT_EQ(rec.WaveLength + rec.Range + rec.PulseWidth, "02a");
    EXPECT_EQ(rec.DAValue[0], "4095");
    EXPECT_EQ(rec.DAValue[1], "4095");
    EXPECT_EQ(rec.DAValue[2], "0010");
    EXPECT_EQ(rec.Juncture[0], "1048575");
    EXPECT_EQ(rec.Juncture[1], "0000000");
    EXPECT_EQ(rec.Juncture[2], "0000160");
    EXPECT_EQ(rec.ClearPulseWidth, "7");

    // A reply that is not the row asked for leaves the record as it was: the
    // row of other codes, an exact echo without codes, a wrong echo.
    const RespondRecord before = SampleRow();
    // The record now asks for 135. The last reply carries exactly those codes, so its WPARameter
    // echo is the one thing that can refuse it.
    for (const std::string& reply :
         {"3020MODIfy:RPARameter." + row, std::string("3020MODIfy:RPARameter."),
          "3020MODIfy:WPARameter." + std::string("135") + row.substr(3)}) {
        // Each reply starts from the full sample record, so a field changed by one reply cannot
        // hide what the next one does.
        rec = before;
        Script("3020", reply);
        EXPECT_EQ(command.ReadRespondParameter(&rec), 0) << reply;
        EXPECT_EQ(rec, before) << reply;
    }
}

// A row reply that comes after its time-out is not taken for the next row:
// the late bytes are discarded before the next request, or, when they come
// only after it went out, refused for their codes.
TEST_F(TablesTest, LateResponseRowDoesNotLandOnTheNextRow) {
    // The rows differ in every digit after the codes, so one DA value tells them apart: 111
    // hexadecimal reads as 0273, while row 000 would give 0000.
    sim.Update([](otdrsim::InstrumentState& s) {
        s.storage.respondRows["000"] = "000" + std::string(66, '0');
        s.storage.respondRows["001"] = "001" + std::string(66, '1');
    });
    // Sets just the codes and leaves the other fields alone, so a value put in the record
    // beforehand shows whether the read wrote to it.
    auto ask = [this](const char* pulse, RespondRecord* rec) {
        rec->WaveLength = "0";
        rec->Range = "0";
        rec->PulseWidth = pulse;
        return command.ReadRespondParameter(rec);
    };
    // The late row comes when row 001 is asked, or two and a half seconds
    // after row 000 gave up its 5,000 ms and before row 001 is asked: a
    // loaded machine that holds up the test or the instrument for a second
    // still sees it where the case puts it.
    const struct {
        bool waitForIt;  // after row 000 failed, until the late row has come
        int nextResult;
    } cases[] = {
        {false, 0},  // the late row arrives while row 001 waits: refused
        {true, 1},   // the late row waits before row 001 is asked: discarded
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.waitForIt);
        otdrsim::FaultPlan late;
        late.code = "3020";
        // The argument limits the delay to row 000; row 001 is answered without it.
        late.argument = "000";
        if (c.waitForIt)
            late.delayMs = 7500;
        else
            late.untilNextRequest = true;
        sim.AddFault(late);
        RespondRecord rec;
        EXPECT_EQ(ask("0", &rec), 0);
        if (c.waitForIt) {
            // Row 001 must not be asked until the late bytes are waiting, or this case would turn
            // into the other one.
            ASSERT_TRUE(LateBytesCame());
        }
        // A marker for the refused case: the read of row 001 must leave it. In the discarded case
        // it is replaced by 0273.
        rec.DAValue[0] = "kept";
        EXPECT_EQ(ask("1", &rec), c.nextResult);
        EXPECT_EQ(rec.DAValue[0], c.nextResult ? "0273" : "kept");
        EXPECT_EQ(rec.WaveLength + rec.Range + rec.PulseWidth, "001");
        // Row 001's own reply, right behind the late row, has come.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        // In the refused case the reply to the first request for row 001 may be waiting by now. It
        // is discarded like other waiting bytes, and this request reads its own reply.
        ASSERT_EQ(ask("1", &rec), 1);
        EXPECT_EQ(rec.DAValue[0], "0273");
    }
}

TEST_F(TablesTest, RowFieldsThatDoNotFitAreRefusedBeforeSending) {
    MessageLog messages;
    // One way to spoil a good row, the field name the message must give, and the number
    // RefusedRespondField must return.
    struct Case {
        void (*spoil)(RespondRecord&);
        const char* field;
        int number;
    };
    // The numbers count fields from 0 in the order they travel: three codes, then four G and four
    // F for each level. The third G of the second level is 3 + 8 + 2 = 13, and the first DA value
    // is 3 + 32 = 35. 4096 and 1048576 are one past what three and five hexadecimal digits hold.
    const Case cases[] = {
        {[](RespondRecord& r) { r.DAValue[0] = "4096"; }, "1stDAValue", 35},
        {[](RespondRecord& r) { r.MaxZeraDAValue = "-1"; }, "MaxZeraDAValue", 40},
        {[](RespondRecord& r) { r.Juncture[2] = "1048576"; }, "Juncture3", 43},
        {[](RespondRecord& r) { r.G[1][2] = "12"; }, "2ndG3", 13},
        {[](RespondRecord& r) { r.F[0][0] = "\r"; }, "1stF1", 7},
        {[](RespondRecord& r) { r.ClearPulseWidth = ""; }, "ClearPulseWidth", 44},
    };
    // -1 means that no field is refused; 0 cannot serve for that, since it is the number of the
    // first field.
    EXPECT_EQ(COTDRCommand::RefusedRespondField(SampleRow()), -1);
    for (const Case& c : cases) {
        RespondRecord rec = SampleRow();
        c.spoil(rec);
        // The check a caller runs before sending agrees with the write.
        EXPECT_EQ(COTDRCommand::RefusedRespondField(rec), c.number) << c.field;
        EXPECT_EQ(command.WriteRespondParameter(rec), 0) << c.field;
        EXPECT_EQ(messages.Last(), std::string("The value of ") + c.field +
                                       " cannot be sent to the device. Please check it.");
    }
    // A read checks its key too: a range of two characters has no place in the one-character code,
    // though the splice commands do use two.
    RespondRecord key;
    key.WaveLength = "1";
    key.Range = "30";
    key.PulseWidth = "5";
    EXPECT_EQ(command.ReadRespondParameter(&key), 0);
    // One count at the end covers the six refused writes and the refused read.
    EXPECT_EQ(sim.RequestCount(), 0u);
}

// A full splice set. Unlike a response row it has two-character range and pulse width codes, six
// levels and five junctures, and it also holds fields that are not sent, such as Define and Level.
SpliceRespondRecord SampleSet() {
    SpliceRespondRecord rec;
    rec.Define = "7";
    rec.Level = "二级";
    rec.WaveLength = "1";
    rec.Range = "0B";
    rec.PulseWidth = "05";
    for (int level = 0; level < SpliceRespondRecord::LEVEL_COUNT; ++level)
        for (int k = 0; k < 4; ++k) {
            rec.G[level][k] = std::to_string((level + k) % 8);
            rec.F[level][k] = std::to_string((level * 7 + k) % 2);
        }
    // Gives 0000, 0100 and so on in four decimal digits, the form a read returns. The last one is
    // then replaced by 0291, which travels as 123 and is easy to find in the request.
    for (int i = 0; i < SpliceRespondRecord::LEVEL_COUNT; ++i)
        rec.DAValue[i] = theApp.m_Util.IntToStr(100 * i, 10, 4);
    rec.DAValue[5] = "0291";
    rec.MinZeraDAValue = "0004";
    rec.MaxZeraDAValue = "2748";
    for (int i = 0; i < SpliceRespondRecord::JUNCTURE_COUNT; ++i)
        rec.Juncture[i] = theApp.m_Util.IntToStr(1000 * i, 10, 7);
    // The largest value of five hexadecimal digits, put in the last juncture so that the end of
    // the set is checked as well.
    rec.Juncture[4] = "1048575";
    rec.Totalfields = "16";
    rec.Averagetimes = "8";
    rec.Datatype = "1";
    rec.NoiseOffset = "500";
    rec.Zeromode = "0";
    rec.JuncLevel = "3";
    return rec;
}

TEST_F(TablesTest, SpliceSetWrittenAndReadBack) {
    const SpliceRespondRecord rec = SampleSet();
    ASSERT_EQ(command.WriteSpliceRespondParameter(rec), 1);
    const std::string text = RequestText(sim.Requests().at(0));
    // 22 characters of command text and a set of 102: 5 for the codes, 6 * 8 coefficients, 6 * 3
    // for DA values, 6 for the two limits and 5 * 5 for junctures.
    ASSERT_EQ(text.size(), 124u);
    const std::string set = text.substr(22);
    EXPECT_EQ(set.substr(0, 5), "10B05");
    EXPECT_EQ(set.substr(5, 1), rec.G[0][0]);
    EXPECT_EQ(set.substr(12, 1), rec.F[0][3]);
    EXPECT_EQ(set.substr(13, 1), rec.G[1][0]);
    // A level takes eight characters, four G and then four F, so level 5 starts at 5 + 5 * 8 = 45.
    EXPECT_EQ(set.substr(45, 1), rec.G[5][0]);
    EXPECT_EQ(set.substr(52, 1), rec.F[5][3]);
    // DA values start at 5 + 48 = 53, so the sixth is at 53 + 5 * 3 = 68. The lower limit follows
    // at 71, the upper at 74 and the junctures from 77, the fifth of them at 97.
    EXPECT_EQ(set.substr(68, 3), "123");
    EXPECT_EQ(set.substr(74, 3), "abc");
    EXPECT_EQ(set.substr(97, 5), "fffff");

    // The eight fields that do not travel keep what the caller had.
    SpliceRespondRecord back;
    back.WaveLength = "1";
    back.Range = "0B";
    back.PulseWidth = "05";
    back.Define = "7";
    back.Level = "二级";
    back.Totalfields = "16";
    back.Averagetimes = "8";
    back.Datatype = "1";
    back.NoiseOffset = "500";
    back.Zeromode = "0";
    back.JuncLevel = "3";
    ASSERT_EQ(command.ReadSpliceRespondParameter(&back), 1);
    EXPECT_EQ(RequestText(sim.Requests().at(1)), "3120MODIfy:RPARameter?10B05");
    EXPECT_EQ(back, rec);
}

TEST_F(TablesTest, SpliceReadOfAnExactEchoAndAnotherKey) {
    // The bare echo holds no set: the read fails and no field becomes 0.
    Script("3120", "3120MODIfy:RPARameter.");
    SpliceRespondRecord rec = SampleSet();
    EXPECT_EQ(command.ReadSpliceRespondParameter(&rec), 0);
    EXPECT_EQ(rec, SampleSet());

    rec = SampleSet();
    // The scripted reply was used up by the read before, so this one is answered from the
    // simulator's storage.
    ASSERT_EQ(command.ReadSpliceRespondParameter(&rec), 1);  // the simulator's own set
    EXPECT_EQ(rec.Range, "0B");
    EXPECT_EQ(rec.DAValue[0], "1792");  // 700 hexadecimal
}

// A zero-drift table of 256 entries with text that a read must replace.
std::vector<ZeroRespondRecord> StaleTable() {
    // 256 entries are four packets of 64. "stale" marks entries that a read has not reached.
    // NoiseLineUP and NoiseLineDOWN have no place in the entries on the wire, so a read must leave
    // them as they are.
    std::vector<ZeroRespondRecord> table(256);
    for (ZeroRespondRecord& e : table) {
        e.ListNum = "stale";
        e.NoiseLineUP = "up";
        e.NoiseLineDOWN = "down";
    }
    return table;
}

TEST_F(TablesTest, ZeroDriftEntryInPacketAndSingleBlockForms) {
    // An entry has 14 hexadecimal digits: 2 for the list number and 4 each for the maximum, the
    // minimum and the noise line. 0a00ff00120400 reads as 10, 00ff, 0012 and 1024; c8ffff00002ee0
    // as 200, ffff, 0000 and 12000.
    sim.Update([](otdrsim::InstrumentState& s) {
        s.storage.zeroEntries[0] = "0a00ff00120400";
        s.storage.zeroEntries[200] = "c8ffff00002ee0";
    });
    std::vector<ZeroRespondRecord> table = StaleTable();
    ASSERT_EQ(command.ReadZeroRespondPackets(table, 4), 1);
    // The packet form pads the list number to three digits. The single-block form below gives the
    // same entry as "10".
    EXPECT_EQ(table[0].ListNum, "010");
    EXPECT_EQ(table[0].ZeroAPDMax, "00ff");
    EXPECT_EQ(table[0].ZeroAPDMin, "0012");
    EXPECT_EQ(table[0].NoiseLine, "1024");
    EXPECT_EQ(table[0].NoiseLineUP, "up");
    // Entry 200 is the ninth of the packet numbered 3, as 200 = 3 * 64 + 8, so this also checks
    // where a later packet is placed.
    EXPECT_EQ(table[200].ListNum, "200");
    EXPECT_EQ(table[200].NoiseLine, "12000");
    // Packets are numbered from 0, so the fourth request asks for 03.
    EXPECT_EQ(RequestText(sim.Requests().at(3)), "3032MODIfy:RPARameter:ZERO?03");

    std::vector<ZeroRespondRecord> block = StaleTable();
    ASSERT_EQ(command.ReadZeroRespondParameter(block), 1);
    EXPECT_EQ(block[0].ListNum, "10");
    EXPECT_EQ(block[0].NoiseLine, "1024");
    EXPECT_EQ(block[63].ListNum, "63");
    // The single block holds 64 entries; those behind it stay untouched even when the table passed
    // in is longer.
    EXPECT_EQ(block[64].ListNum, "stale");
}

TEST_F(TablesTest, ZeroDriftWrittenInBothFormsAndReadBack) {
    // Values are in the form a packet read returns, since the whole table is compared afterwards:
    // the list number in three decimal digits, the limits as four hexadecimal digits and the noise
    // line in decimal.
    std::vector<ZeroRespondRecord> table(256);
    for (size_t i = 0; i < table.size(); ++i) {
        table[i].ListNum = theApp.m_Util.IntToStr(static_cast<int>(i % 256), 10, 3);
        table[i].ZeroAPDMax = theApp.m_Util.IntToStr(static_cast<int>(0x0b00 + i), 16, 4);
        table[i].ZeroAPDMin = theApp.m_Util.IntToStr(static_cast<int>(0x0200 + i), 16, 4);
        table[i].NoiseLine = theApp.m_Util.IntToStr(static_cast<int>(1000 + i), 10, 4);
    }
    // Entry 10 has the list number 010 as well. The table still comes back equal, so entries are
    // placed by their position and not by their list number.
    table[1].ListNum = "010";
    table[1].ZeroAPDMax = "00ff";
    table[1].ZeroAPDMin = "0012";
    table[1].NoiseLine = "1024";
    ASSERT_EQ(command.WriteZeroRespondPacksum("04"), 1);
    ASSERT_EQ(command.WriteZeroRespondPackets(table, 4), 1);
    auto requests = sim.Requests();
    // One request for the packet count and one for each of the four packets.
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(RequestText(requests[0]), "3031MODIfy:WPARameter:ZERO:PACKsum?04");
    const std::string first = RequestText(requests[1]);
    // 27 characters of command text, 2 for the packet number and 64 * 14 = 896 for the entries.
    EXPECT_EQ(first.size(), 27u + 2u + 896u);
    EXPECT_EQ(first.substr(27, 2), "00");
    EXPECT_EQ(first.substr(29 + 14, 14), "0a00ff00120400");

    std::vector<ZeroRespondRecord> back(256);
    ASSERT_EQ(command.ReadZeroRespondPackets(back, 4), 1);
    EXPECT_EQ(back, table);

    ASSERT_EQ(command.WriteZeroRespondParameter(std::span(table).first(64)), 1);
    // The single-block form has no packet number, so entry 1 starts at 27 + 14, two characters
    // earlier than in a packet.
    EXPECT_EQ(RequestText(sim.Requests().back()).substr(27 + 14, 14), "0a00ff00120400");
    std::vector<ZeroRespondRecord> single(64);
    ASSERT_EQ(command.ReadZeroRespondParameter(single), 1);
    EXPECT_EQ(single[1].ListNum, "10");
    EXPECT_EQ(single[1].NoiseLine, "1024");
}

TEST_F(TablesTest, ZeroDriftPacketCountsAgainstTheTable) {
    std::string packSum;
    ASSERT_EQ(command.ReadZeroRespondPacksum(&packSum), 1);
    EXPECT_EQ(theApp.m_Util.HexToInt(packSum), 4);
    // Drops the packet-count request from the record, so that the counts below cover just the
    // calls that follow.
    sim.ClearRequests();

    std::vector<ZeroRespondRecord> table = StaleTable();
    const std::vector<ZeroRespondRecord> before = table;
    // Each of these calls is refused for its sizes before anything is sent: no packets, a negative
    // count, 5 packets (320 entries) for a table of 256, 4 packets for 192 entries, and a single
    // block for 63.
    EXPECT_EQ(command.ReadZeroRespondPackets(table, 0), 0);
    EXPECT_EQ(command.WriteZeroRespondPackets(table, 0), 0);
    EXPECT_EQ(command.ReadZeroRespondPackets(table, 5), 0);
    EXPECT_EQ(command.ReadZeroRespondPackets(std::span(table).first(192), 4), 0);
    EXPECT_EQ(command.ReadZeroRespondPackets(table, -1), 0);
    EXPECT_EQ(command.WriteZeroRespondPackets(table, 5), 0);
    EXPECT_EQ(command.ReadZeroRespondParameter(std::span(table).first(63)), 0);
    EXPECT_EQ(sim.RequestCount(), 0u);
    EXPECT_EQ(table, before);

    // A failure at packet 2 of 4 leaves the whole table as it was.
    sim.Update([](otdrsim::InstrumentState& s) { s.storage.failZeroPacket = 2; });
    EXPECT_EQ(command.ReadZeroRespondPackets(table, 4), 0);
    // Packets 0, 1 and 2 were asked for and the fourth was not. The first two came whole, yet the
    // table keeps its old entries: nothing is stored until all packets are in.
    EXPECT_EQ(sim.RequestCount(), 3u);
    EXPECT_EQ(table, before);
}

TEST_F(TablesTest, ZeroDriftPacketOfAnotherNumberIsNoAnswer) {
    std::string block;
    for (int i = 0; i < 64; ++i) block += "0a00ff00120400";
    // The entries are good and the echo is right; just the number 03 differs from the packet asked
    // for, which is 00.
    Script("3032", "3032MODIfy:RPARameter:ZERO.03" + block);
    std::vector<ZeroRespondRecord> table = StaleTable();
    const std::vector<ZeroRespondRecord> before = table;
    EXPECT_EQ(command.ReadZeroRespondPackets(std::span(table).first(64), 1), 0);
    EXPECT_EQ(table, before);
    Script("3032", "3032MODIfy:RPARameter:ZERO.00" + block);
    ASSERT_EQ(command.ReadZeroRespondPackets(std::span(table).first(64), 1), 1);
    EXPECT_EQ(table[63].ListNum, "010");
    // The span passed in ends at entry 63, so the entry behind it keeps its text.
    EXPECT_EQ(table[64].ListNum, "stale");
}

TEST_F(TablesTest, ZeroDriftPacketCountWaitsItsOwnTimeOut) {
    // Its own 2000 ms, not the 5000 ms of other requests: the read gives up
    // well before 5000 ms, and the reply that comes after that is not taken.
    // At the real times, seconds apart, so that a loaded machine does not
    // blur them.
    platform::SetTimeScaleForTests(1.0);
    otdrsim::FaultPlan late;
    late.code = "3030MODIfy:RPARameter:ZERO:PACKsum";
    // Later than both 2000 ms and 5000 ms, so the failed read cannot be due to the reply, and a
    // wait of 5000 ms would show in the time spent.
    late.delayMs = 6000;
    sim.AddFault(late);
    std::string packSum = "kept";
    unsigned long spent = Elapsed([&] { EXPECT_EQ(command.ReadZeroRespondPacksum(&packSum), 0); });
    EXPECT_EQ(packSum, "kept");
    EXPECT_LT(spent, 5000ul);
}

TEST_F(TablesTest, ZeroDriftFieldsThatDoNotFitAreRefused) {
    MessageLog messages;
    // 64 entries fit both the single block and one packet, so the same table serves either form of
    // the write.
    std::vector<ZeroRespondRecord> table(64);
    for (ZeroRespondRecord& e : table) {
        e.ListNum = "1";
        e.ZeroAPDMax = "00ff";
        e.ZeroAPDMin = "0012";
        e.NoiseLine = "1024";
    }
    table[5].ZeroAPDMin = "12";
    EXPECT_EQ(command.WriteZeroRespondParameter(table), 0);
    // Each spoiled field is put right before the next is spoiled, so every refusal has one cause:
    // a minimum of two characters instead of four, a list number above 255, a noise line above
    // 65535, and a packet count of one character instead of two.
    table[5].ZeroAPDMin = "0012";
    table[6].ListNum = "256";
    EXPECT_EQ(command.WriteZeroRespondParameter(table), 0);
    table[6].ListNum = "6";
    table[7].NoiseLine = "65536";
    EXPECT_EQ(command.WriteZeroRespondPackets(table, 1), 0);
    EXPECT_EQ(command.WriteZeroRespondPacksum("4"), 0);
    // One message for each refused write, the packet count included.
    ASSERT_EQ(messages.Count(), 4u);
    EXPECT_EQ(messages.Texts()[0],
              "The value of ZeroAPDMin cannot be sent to the device. Please check it.");
    EXPECT_EQ(sim.RequestCount(), 0u);
}

TEST_F(TablesTest, TemperatureDriftValues) {
    sim.Update([](otdrsim::InstrumentState& s) {
        // 13 values of three hexadecimal digits: 00a, 014 and 0ff, then ten times 111. They are
        // read as decimal text of at least three digits: 010, 020, 255 and 273.
        s.storage.temperature = "00a0140ff" + std::string(30, '1');
    });
    TempRespondRecord rec;
    ASSERT_EQ(command.ReadTemperatureRespondParameter(&rec), 1);
    EXPECT_EQ(rec.Value[0], "010");
    EXPECT_EQ(rec.Value[1], "020");
    EXPECT_EQ(rec.Value[2], "255");
    EXPECT_EQ(rec.Value[3], "273");

    // Plain decimals without leading zeros are accepted here; the request pads them to three
    // hexadecimal digits, so "1" goes out as 001 and "10" as 00a.
    for (int k = 0; k < TempRespondRecord::FIELD_COUNT; ++k) rec.Value[k] = std::to_string(k);
    rec.Value[0] = "100";
    rec.Value[12] = "4095";
    ASSERT_EQ(command.WriteTemperatureRespondParameter(rec), 1);
    const std::string text = RequestText(sim.Requests().back());
    EXPECT_EQ(text,
              "3041MODIfy:WPARameter:TEMPerature?064001002003004005006007008009"
              "00a00bfff");

    MessageLog messages;
    // One above fff, the most that three digits hold. The message calls the value at index 4 by
    // the label 10, not by its index.
    rec.Value[4] = "4096";
    EXPECT_EQ(command.WriteTemperatureRespondParameter(rec), 0);
    EXPECT_EQ(messages.Last(), "The value of 10 cannot be sent to the device. Please check it.");
}

}  // namespace

namespace {

using ColorTest = ConnectedTest;

TEST_F(ColorTest, TableReadWrittenAndReadBack) {
    std::array<std::string, 64> colors;
    ASSERT_EQ(command.ReadColorData(&colors), 1);
    EXPECT_EQ(colors[0], "00ff00");
    // Gives 64 different colours that fit six digits: the last is 63 * 0x030201 = bd7e3f. An entry
    // read into the wrong place would therefore show.
    for (size_t i = 0; i < colors.size(); ++i)
        colors[i] = theApp.m_Util.IntToStr(static_cast<int>(i * 0x030201), 16, 6);
    ASSERT_EQ(command.WriteColorData(colors), 1);
    const std::string request = sim.Requests().back();
    const std::string text = request.substr(0, request.find('\0'));
    // 21 characters of command text, the length field of 4 and 64 * 6 = 384 for the entries; 384
    // is 0180 hexadecimal.
    EXPECT_EQ(text.size(), 409u);
    EXPECT_EQ(text.substr(0, 25), "4011COLor:WINTerface?0180");
    std::array<std::string, 64> back;
    ASSERT_EQ(command.ReadColorData(&back), 1);
    EXPECT_EQ(back, colors);
}

// The length field decides the entries: 64 whole ones are read (more are
// ignored); a table announcing fewer than the 64 the editor shows, or whose
// length field is cut by a NUL or missing, fails and changes nothing.
TEST_F(ColorTest, LengthFieldDecidesTheEntries) {
    std::array<std::string, 64> before;
    before.fill("kept00");
    std::string entries;
    // 67 entries are 402 characters, enough for the longest table announced below, 0190 or 400
    // characters. Each entry is its own index in hexadecimal.
    for (int i = 0; i < 67; ++i) entries += theApp.m_Util.IntToStr(i, 16, 6);
    struct Case {
        std::string length;
        bool read;
    };
    // 0183 and 0190 announce 387 and 400 characters, 64 entries and a rest; 017a announces 378,
    // which is 63 entries. The strings with a NUL give their length 4, as they would otherwise end
    // at it, and the literal is split after \0 because \01 would be read as one octal character.
    for (const Case& c : {Case{"0183", true}, Case{"0190", true}, Case{"0000", false},
                          Case{"000c", false}, Case{"0011", false}, Case{"0060", false},
                          Case{"017a", false}, Case{std::string("01\0\0", 4), false},
                          Case{std::string("\0"
                                           "180",
                                           4),
                               false},
                          Case{"", false}}) {
        SCOPED_TRACE(c.length);
        // The reply carries as many characters as its field announces, so a failure here comes
        // from the field and not from a reply cut short. With no field, no entries follow.
        const size_t chars =
            c.length.size() == 4 ? static_cast<size_t>(theApp.m_Util.HexToInt(c.length)) : 0;
        Script("4010", "4010COLor:RINTerface." + c.length + entries.substr(0, chars));
        std::array<std::string, 64> colors = before;
        ASSERT_EQ(command.ReadColorData(&colors), c.read ? 1 : 0);
        for (size_t i = 0; i < 64; ++i)
            EXPECT_EQ(colors[i], c.read ? entries.substr(6 * i, 6) : "kept00") << i;
    }
}

TEST_F(ColorTest, TableShorterThanItsLengthFieldChangesNothing) {
    std::array<std::string, 64> colors;
    colors.fill("kept00");
    const std::string entries(383, 'a');  // one character short of 0180
    Script("4010", "4010COLor:RINTerface.0180" + entries);
    EXPECT_EQ(command.ReadColorData(&colors), 0);
    for (const std::string& c : colors) EXPECT_EQ(c, "kept00");
}

TEST_F(ColorTest, EntryThatIsNoColourIsRefused) {
    MessageLog messages;
    std::array<std::string, 64> colors;
    colors.fill("a0b0c0");
    // Five characters and then six that are not all hexadecimal digits: length and content are
    // each refused. The message names the entry by its index from 0 in two digits.
    colors[5] = "12345";
    EXPECT_EQ(command.WriteColorData(colors), 0);
    colors[5] = "zz0000";
    EXPECT_EQ(command.WriteColorData(colors), 0);
    EXPECT_EQ(messages.Last(),
              "The value of Color05 cannot be sent to the device. Please check it.");
    EXPECT_EQ(sim.RequestCount(), 0u);
}

}  // namespace
