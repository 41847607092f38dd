// Sampling commands: parameters in both forms, measurement control, the
// sampled trace, events and offsets.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "link/otdrcommand.h"
#include "support/messagelog.h"
#include "support/simulatorfixture.h"

namespace {

// Drives COTDRCommand's sampling commands and checks the return code, what the caller's variables
// hold afterwards and, in places, the exact request sent. A reply comes either from the
// simulator's state, set through sim.Update, or from Script, which gives fixed bytes for one
// command code. Sample packets do not go to the caller alone: ReadSamplingData writes them into
// the global g_TraceSamples, in the slot that theApp.m_byCurSlot names. Both outlive a test, so
// the fixture refills slots 0 and 3 before a test and sets the slot number back to 0 after it.
class SamplingTest : public ConnectedTest {
protected:
    void SetUp() override {
        ConnectedTest::SetUp();
        // -7.0 marks a sample nobody has written. The tests look for it just before and just after
        // a packet's place, so a new test must not use -7000 thousandths as sample data in these
        // slots.
        std::fill(std::begin(g_TraceSamples[0]), std::end(g_TraceSamples[0]), -7.0);
        std::fill(std::begin(g_TraceSamples[3]), std::end(g_TraceSamples[3]), -7.0);
    }
    void TearDown() override {
        // Without this, the test that selects slot 3 would send the packets of later tests there,
        // while those tests look for them in slot 0.
        theApp.m_byCurSlot = 0;
        ConnectedTest::TearDown();
    }
    // A record whose codes fit the one-character form. Joined in the order of assignment, up to
    // the noise offset, the fields make the 25 characters 103210:3023ca8703e80101f4. The
    // resolution is left unset, and strReserved12 is filled though it is not sent.
    static SamplingParamRecord PlainRecord() {
        SamplingParamRecord r;
        r.strMode = "1";
        r.strWavelength = "0";
        r.strPulseWidth = "3";
        r.strDistanceRange = "2";
        r.strSmoothing = "1";
        r.strAcqTime = "0:30";
        r.strRefractiveIndex = "23ca8";
        r.strSmoothingTimes = "7";
        r.strSamplingFields = "03e8";
        r.strDataTypeSelect = "0";
        r.strZeroExchMode = "1";
        r.strNoiseOffset = "01f4";
        r.strReserved12 = "0";
        return r;
    }
    // The head of a 1090 reply. It repeats the request's code and command text, with a full stop
    // where the request has its question mark; the packet number, the byte count and the samples
    // follow.
    static const std::string kEcho1090;
};

const std::string SamplingTest::kEcho1090 = "1090CURRent:SAMPling:DATAs.";

class PlainModelTest : public SamplingTest {
protected:
    // The model is chosen in the constructor because googletest runs SetUp after it: the simulator
    // is already an RM6100 when the fixtures' SetUp begins. The whole state is replaced, not just
    // the model's name, so an earlier sim.Update would be lost.
    PlainModelTest() {
        sim.Update(
            [](otdrsim::InstrumentState& s) { s = otdrsim::InstrumentState::ForModel("RM6100"); });
    }
};

// The payload has no separators, so fields are told apart by position alone: five one-character
// codes, 0:30, five hex digits, and so on up to the 26th character, the resolution. Fields the
// reply does not carry must keep what the caller put in them, hence the two keep texts and the
// 2.5.
TEST_F(SamplingTest, PlainParameterPayloadFieldByField) {
    Script("1040", "1040CURRent:SAMPling:RPARameter.103210:3023ca8703e80101f40");
    SamplingParamRecord rec;
    rec.strReserved12 = "keep12";
    rec.strReserved14 = "keep14";
    rec.fScatterCoeff = 2.5f;
    ASSERT_EQ(command.ReadSamplingParameter(&rec), 1);
    EXPECT_EQ(rec.strMode, "1");
    EXPECT_EQ(rec.strWavelength, "0");
    EXPECT_EQ(rec.strPulseWidth, "3");
    EXPECT_EQ(rec.strDistanceRange, "2");
    EXPECT_EQ(rec.strSmoothing, "1");
    EXPECT_EQ(rec.strAcqTime, "0:30");
    EXPECT_EQ(rec.strRefractiveIndex, "23ca8");
    // The index travels as hex hundred-thousandths: 23ca8 is 146600, which gives 1.466.
    EXPECT_EQ(theApp.m_Util.HexToInt(rec.strRefractiveIndex) / 100000.0, 1.466);
    EXPECT_EQ(rec.strSmoothingTimes, "7");
    EXPECT_EQ(rec.strSamplingFields, "03e8");
    EXPECT_EQ(rec.strDataTypeSelect, "0");
    EXPECT_EQ(rec.strZeroExchMode, "1");
    EXPECT_EQ(rec.strNoiseOffset, "01f4");
    EXPECT_EQ(rec.strResolution, "0");
    EXPECT_EQ(rec.strReserved12, "keep12");
    EXPECT_EQ(rec.strReserved14, "keep14");
    EXPECT_EQ(rec.fScatterCoeff, 2.5f);
}

// A plain write is one character shorter than a plain read: it carries no resolution, so the 26th
// character is absent and the frame's NUL CR LF comes straight after the noise offset.
TEST_F(PlainModelTest, PlainWriteWithoutResolutionSendsTwentyFiveCharacters) {
    ASSERT_EQ(command.WriteSamplingParameter(PlainRecord()), 1);
    const std::string request = sim.Requests().at(0);
    EXPECT_EQ(request,
              "1030CURRent:SAMPling:SPARameter?103210:3023ca8703e80101f4" + Bytes("\0\r\n", 3));
    const otdrsim::SamplingParameters held = sim.State().sampling;
    EXPECT_EQ(held.pulseWidth, "3");
    EXPECT_EQ(held.noiseOffset, "01f4");
    EXPECT_EQ(held.resolution, "0");  // the instrument keeps its own
}

// Here the pulse width and distance range take two characters each, and the scatter coefficient
// follows the text as four raw bytes. The floats chosen, such as -79.25, are exact in binary, so
// they can be compared for equality.
TEST_F(SamplingTest, SK7710LayoutWithItsRawFloat) {
    sim.Update([](otdrsim::InstrumentState& s) {
        s.sampling.pulseWidth = "0a";
        s.sampling.distanceRange = "0d";
        s.sampling.resolution = "5";
        s.sampling.scatterCoeff = -79.25f;
    });
    SamplingParamRecord rec;
    rec.strReserved12 = "keep";
    ASSERT_EQ(command.ReadSamplingParameterEx(&rec), 1);
    EXPECT_EQ(rec.strMode, "0");
    EXPECT_EQ(rec.strPulseWidth, "0A");
    EXPECT_EQ(rec.strDistanceRange, "0D");
    EXPECT_EQ(rec.strAcqTime, "0:30");
    EXPECT_EQ(rec.strRefractiveIndex, "23ca8");
    EXPECT_EQ(rec.strNoiseOffset, "01f4");
    EXPECT_EQ(rec.strResolution, "5");
    EXPECT_EQ(rec.fScatterCoeff, -79.25f);
    EXPECT_EQ(rec.strReserved12, "keep");

    // Written back as a frame, read back unchanged.
    rec.strWavelength = "2";
    rec.fScatterCoeff = -81.5f;
    ASSERT_EQ(command.WriteSamplingParameterEx(rec), 1);
    SamplingParamRecord back;
    // The reply does not carry this field, so it has to be preset to the same text; otherwise the
    // comparison of whole records below would fail.
    back.strReserved12 = "keep";
    ASSERT_EQ(command.ReadSamplingParameterEx(&back), 1);
    EXPECT_EQ(back, rec);
}

// The two layouts share one command code and are told apart by length: 26 characters for the plain
// one, 28 plus a 4-byte float, so 32, for the SK7710. A reply of any other length cannot be cut
// into fields reliably, so it must change nothing.
TEST_F(SamplingTest, AReplyOfAnotherLengthThanItsLayoutFailsAndLeavesTheRecord) {
    const std::string echo = "1040CURRent:SAMPling:RPARameter.";
    const std::string plain = "103210:3023ca8703e80101f40";           // 26 characters
    const std::string twoCharacter = "110A0930:3023d0c703e80101f40";  // 28 characters
    // Little-endian bytes of 0xC29E0000, which is -79.0. Two of them are zero, so the length is
    // given explicitly.
    const std::string scatter = Bytes("\x00\x00\x9e\xc2", 4);
    struct Case {
        bool sk7710;  // the read in the SK7710 layout
        std::string payload;
    };
    // The plain read gets 32, 25, 27 and 0 bytes; the SK7710 read gets 26, 4, 28 (the float
    // missing), 30 (half the float) and 33. That covers one byte too few or too many as well as
    // the other model's whole reply.
    const Case cases[] = {
        {false, twoCharacter + scatter},  // the other model's reply
        {false, plain.substr(0, 25)},
        {false, plain + "1"},
        {false, ""},
        {true, plain},  // the other model's reply
        {true, "0103"},
        {true, twoCharacter},
        {true, twoCharacter + scatter.substr(0, 2)},
        {true, twoCharacter + scatter + "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sk7710) + " " + std::to_string(c.payload.size()));
        Script("1040", echo + c.payload);
        // The record starts out full, so that a read which stored some fields before noticing the
        // wrong length would show up in the comparison.
        SamplingParamRecord rec = PlainRecord();
        rec.fScatterCoeff = 5.0f;
        const SamplingParamRecord before = rec;
        EXPECT_EQ(
            c.sk7710 ? command.ReadSamplingParameterEx(&rec) : command.ReadSamplingParameter(&rec),
            0);
        EXPECT_EQ(rec, before);
    }
    // Each layout's own length reads.
    Script("1040", echo + plain);
    SamplingParamRecord rec;
    EXPECT_EQ(command.ReadSamplingParameter(&rec), 1);
    Script("1040", echo + twoCharacter + scatter);
    EXPECT_EQ(command.ReadSamplingParameterEx(&rec), 1);
    EXPECT_EQ(rec.fScatterCoeff, -79.0f);
}

// A bad field is reported by name in one message, and nothing is sent: the request count stays 0.
TEST_F(SamplingTest, ParameterFieldsThatDoNotFitAreRefused) {
    MessageLog messages;
    SamplingParamRecord rec = PlainRecord();
    // This text has five characters, just as many as 23ca8, so a check of the width alone would
    // let it through; it is refused because it is not a hex number.
    rec.strRefractiveIndex = "1.466";
    EXPECT_EQ(command.WriteSamplingParameter(rec), 0);
    rec = PlainRecord();  // one-character codes where the SK7710 form needs two
    EXPECT_EQ(command.WriteSamplingParameterEx(rec), 0);
    ASSERT_EQ(messages.Count(), 2u);
    EXPECT_EQ(messages.Texts()[0],
              "The value of REFRACTIVEINDEX cannot be sent to the device. Please check it.");
    EXPECT_EQ(messages.Texts()[1],
              "The value of PULSEWIDTH cannot be sent to the device. Please check it.");
    EXPECT_EQ(sim.RequestCount(), 0u);
}

// 1090 sample values: big-endian thousandths of a dB.
TEST_F(SamplingTest, SamplePacketValues) {
    // After the echo come the packet number, the byte count 000c (12) and three samples: 000003E8
    // is 1000, giving 1.0; FFFFFC18 is -1000, giving -1.0; 01000000 is 16777216, giving 16777.216.
    Script("1090", kEcho1090 + "0002" + "000c" +
                       Bytes("\x00\x00\x03\xE8\xFF\xFF\xFC\x18\x01\x00\x00\x00", 12));
    std::string payload;
    ASSERT_EQ(command.ReadSamplingData("0002", &payload), 1);
    // N = 12: packet 2 starts at (2 x 12) / 4 = 6.
    EXPECT_EQ(g_TraceSamples[0][5], -7.0);
    EXPECT_EQ(g_TraceSamples[0][6], 1.0);
    EXPECT_EQ(g_TraceSamples[0][7], -1.0);
    EXPECT_DOUBLE_EQ(g_TraceSamples[0][8], 16777.216);
    EXPECT_EQ(g_TraceSamples[0][9], -7.0);
    // The payload handed back starts at the byte count; the packet number in front of it is not
    // included.
    EXPECT_EQ(payload.substr(0, 4), "000c");
    EXPECT_EQ(sim.Requests().at(0), "1090CURRent:SAMPling:DATAs?0002" + Bytes("\0\r\n", 3));
}

// A packet's first index is its number times its byte count, divided by 4: 2 x 2000 / 4 = 1000.
// Packet 2 therefore fills 1000 to 1499 of slot 3, and its neighbours 999 and 1500, like slot 0,
// stay untouched.
TEST_F(SamplingTest, PacketFillsItsPlaceInTheCurrentSlot) {
    sim.Update([](otdrsim::InstrumentState& s) {
        s.MakeTrace(1500);
        s.packetSamples = 500;  // N = 2000 bytes
        s.samples[1000] = 1000;
        s.samples[1499] = -2500;
    });
    theApp.m_byCurSlot = 3;
    std::string payload;
    ASSERT_EQ(command.ReadSamplingData("0002", &payload), 1);
    EXPECT_EQ(g_TraceSamples[3][999], -7.0);
    EXPECT_EQ(g_TraceSamples[3][1000], 1.0);
    EXPECT_EQ(g_TraceSamples[3][1499], -2.5);
    EXPECT_EQ(g_TraceSamples[3][1500], -7.0);
    EXPECT_EQ(g_TraceSamples[0][1000], -7.0);
}

// 65535 is the largest count that four hex digits can hold, and it fills the slot to its last
// index, 65534.
TEST_F(SamplingTest, WholeTraceArrivesPacketByPacket) {
    sim.Update([](otdrsim::InstrumentState& s) { s.MakeTrace(65535); });
    std::string packSum, rate, points, resolution;
    float slope = 0;
    ASSERT_EQ(command.ReadSamplingPacksumEx(&packSum, &rate, &points, &resolution, &slope), 1);
    EXPECT_EQ(points, "ffff");
    // The packet count is hex text, and so is the packet number in each request, padded to four
    // digits.
    const int packets = theApp.m_Util.HexToInt(packSum);
    // Guards the test itself: with a single packet the loop would not show that packets join up
    // correctly.
    ASSERT_GT(packets, 1);
    for (int p = 0; p < packets; ++p) {
        std::string payload;
        ASSERT_EQ(command.ReadSamplingData(theApp.m_Util.IntToStr(p, 16, 4), &payload), 1) << p;
    }
    const otdrsim::InstrumentState s = sim.State();
    for (size_t i = 0; i < s.samples.size(); ++i)
        ASSERT_EQ(g_TraceSamples[0][i], s.samples[i] / 1000.0) << i;
}

// The last index is 65534. Packet ffff with 8 bytes would start at 65535 x 8 / 4 = 131070, and
// with 4 bytes at 65535, one past the end; packet fffe with 4 bytes lands exactly on 65534. The
// counts 2710 (10000) and ffff claim more bytes than follow them.
TEST_F(SamplingTest, PacketThatDoesNotFitWritesNothing) {
    struct Case {
        const char* name;
        std::string packNo;
        std::string reply;
    } cases[] = {
        {"N beyond the bytes received", "0000",
         kEcho1090 + "0000" + "2710" + std::string(12, '\x01')},
        {"N beyond the reply buffer", "0000",
         kEcho1090 + "0000" + "ffff" + std::string(40, '\x01')},
        {"P beyond the slot", "ffff", kEcho1090 + "ffff" + "0008" + std::string(8, '\x01')},
        {"last sample past the slot", "ffff", kEcho1090 + "ffff" + "0004" + std::string(4, '\x01')},
        {"wrong packet number echoed", "0001",
         kEcho1090 + "0002" + "0004" + std::string(4, '\x01')},
    };
    for (const Case& c : cases) {
        Script("1090", c.reply);
        std::string payload = "unchanged";
        EXPECT_EQ(command.ReadSamplingData(c.packNo, &payload), 0) << c.name;
        EXPECT_EQ(payload, "unchanged") << c.name;
    }
    // The whole slot is searched, since a wrongly accepted packet could have landed anywhere in
    // it.
    EXPECT_TRUE(std::all_of(std::begin(g_TraceSamples[0]), std::end(g_TraceSamples[0]),
                            [](double v) { return v == -7.0; }));
    // The very last sample of the block is still reachable.
    Script("1090", kEcho1090 + "fffe" + "0004" + Bytes("\x00\x00\x00\x07", 4));
    std::string payload;
    ASSERT_EQ(command.ReadSamplingData("fffe", &payload), 1);
    EXPECT_EQ(g_TraceSamples[0][65534], 0.007);
}

// A slope from 0.7 to 1.3, both ends included, is taken as sent; anything else reads as 1.0.
// 0x7FC00000 is a NaN, for which every ordering comparison is false, so it must not slip through a
// test for too small or too large. As a float 0.7 is slightly below the double 0.7, so a bound
// written as a double would refuse it.
TEST_F(SamplingTest, SlopeParameterBounds) {
    struct Case {
        float sent;
        float got;
    } cases[] = {{0.69f, 1.0f}, {0.7f, 0.7f},   {1.3f, 1.3f},
                 {1.31f, 1.0f}, {1.05f, 1.05f}, {std::bit_cast<float>(0x7FC00000u), 1.0f}};
    for (const Case& c : cases) {
        sim.Update([&](otdrsim::InstrumentState& s) { s.slopeParameter = c.sent; });
        std::string a, b, points, d;
        float slope = 0;
        ASSERT_EQ(command.ReadSamplingPacksumEx(&a, &b, &points, &d, &slope), 1);
        EXPECT_EQ(slope, c.got) << c.sent;
        EXPECT_EQ(points, "3e80");  // 16,000 samples
    }
}

// COMMAND_BUSY is a third result beside 1 and 0: the instrument is still counting, the caller
// should ask again, and its variables are left alone.
TEST_F(SamplingTest, EventCountWaitsThenCounts) {
    sim.Update([](otdrsim::InstrumentState& s) { s.eventBusyLeft = 1; });
    std::string sum = "s", packs = "p", start = "b";
    EXPECT_EQ(command.ReadEventPacksumEx(&sum, &packs, &start), COMMAND_BUSY);
    EXPECT_EQ(sum, "s");
    EXPECT_EQ(packs, "p");
    EXPECT_EQ(start, "b");
    ASSERT_EQ(command.ReadEventPacksumEx(&sum, &packs, &start), 1);
    EXPECT_EQ(sum, "004");
    EXPECT_EQ(packs, "1");
    EXPECT_EQ(start, "0032");

    // WAIT is four characters long, exactly like a count reply such as 0152, so it has to be
    // recognised before the text is split into three characters of sum and one of packets.
    Script("1100", "1100CURRent:SAMPling:EVENts:PACKsum.WAIT");
    EXPECT_EQ(command.ReadEventPacksum(&sum, &packs), COMMAND_BUSY);
    Script("1100", "1100CURRent:SAMPling:EVENts:PACKsum.0152");
    ASSERT_EQ(command.ReadEventPacksum(&sum, &packs), 1);
    EXPECT_EQ(sum, "015");
    EXPECT_EQ(packs, "2");
}

TEST_F(SamplingTest, EventPacket) {
    uint8_t events[COTDRCommand::EVENT_PACKET_BYTES];
    // The fill shows what the read writes: four records of 25 bytes end at byte 99, and byte 100
    // must have turned from 0xAA to 0.
    std::memset(events, 0xAA, sizeof events);
    std::string payload;
    int count = -1;
    ASSERT_EQ(command.ReadEventData("0", events, &payload, &count), 1);
    EXPECT_EQ(count, 4);
    const otdrsim::InstrumentState s = sim.State();
    // Record 1 (25 bytes, little-endian): type, point, splice loss ...
    const uint8_t* r = events + 25;
    EXPECT_EQ(r[0], s.events[1].type);
    EXPECT_EQ(r[1] | (r[2] << 8), s.events[1].point);
    float loss;
    // Copied byte by byte because the float starts at offset 3 of a 25-byte record and so need not
    // be aligned.
    std::memcpy(&loss, r + 3, 4);
    EXPECT_EQ(loss, 0.35f);
    EXPECT_EQ(events[4 * 25], 0);
    EXPECT_EQ(sim.Requests().at(0), "1101CURRent:SAMPling:EVENts?0" + Bytes("\0\r\n", 3));

    // A short reply fails: the buffer and the count keep what they held.
    Script("1101", "1101CURRent:SAMPling:EVENts.101XYZ");
    std::memset(events, 0xAA, sizeof events);
    // Neither 0 nor the 4 read before, so a count that was cleared or set by the failed read would
    // be noticed.
    count = 7;
    EXPECT_EQ(command.ReadEventData("1", events, &payload, &count), 0);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(events[0], 0xAA);
    EXPECT_EQ(events[1499], 0xAA);
}

// The frame has a fixed size of 5002 bytes whatever it carries. Its first 35 are the 33 characters
// up to the question mark and the two flag digits, 1 and 0.
TEST_F(SamplingTest, DistanceOffsetsBothWays) {
    ASSERT_EQ(command.WriteDistanceOffset(1, 0, 12.5f, 0.25f), 1);
    const std::string frame = sim.Requests().at(0);
    ASSERT_EQ(frame.size(), 5002u);
    EXPECT_EQ(frame.substr(0, 35), "1160CURRent:SAMPling:WDIStoffset?10");
    std::string excurs, min;
    float distance = 0, loss = 0;
    ASSERT_EQ(command.ReadDistanceOffset(&excurs, &min, &distance, &loss), 1);
    EXPECT_EQ(excurs, "1");
    EXPECT_EQ(min, "0");
    EXPECT_EQ(distance, 12.5f);
    EXPECT_EQ(loss, 0.25f);
}

// The write succeeds only if the reply repeats both flags and both floats. The short case keeps 6
// of the 8 float bytes: the distance is whole and matches, but half of the loss is missing, so it
// still fails.
TEST_F(SamplingTest, DistanceOffsetEchoMustRepeatWhatWasSent) {
    const std::string head = "1160CURRent:SAMPling:WDIStoffset.";
    // Builds the raw bytes in a string sized beforehand, because 12.5 and 0.25 contain zero bytes
    // that would end a C string.
    auto floats = [](float a, float b) {
        std::string s(8, '\0');
        std::memcpy(s.data(), &a, 4);
        std::memcpy(s.data() + 4, &b, 4);
        return s;
    };
    struct Case {
        const char* name;
        std::string reply;
        int result;
    } cases[] = {
        {"same", head + "10" + floats(12.5f, 0.25f), 1},
        {"other loss", head + "10" + floats(12.5f, 0.5f), 0},
        {"other distance", head + "10" + floats(12.0f, 0.25f), 0},
        {"other flag", head + "11" + floats(12.5f, 0.25f), 0},
        {"cut short", head + "10" + floats(12.5f, 0.25f).substr(0, 6), 0},
        {"head only", head, 0},
    };
    for (const Case& c : cases) {
        Script("1160", c.reply);
        EXPECT_EQ(command.WriteDistanceOffset(1, 0, 12.5f, 0.25f), c.result) << c.name;
    }
}

// Follows one measurement from start to stop. Each poll counter is 1, so the first question about
// the samples, and later about the events, is answered N and the second Y.
TEST_F(SamplingTest, MeasurementControl) {
    sim.Update([](otdrsim::InstrumentState& s) {
        s.measurePolls = 1;
        s.eventWaitPolls = 1;
    });
    std::string answer, digit;
    ASSERT_EQ(command.StartSamplingEx("1"), 1);
    EXPECT_EQ(sim.State().startMode, "1");
    ASSERT_EQ(command.SamplingStartOk(&answer), 1);
    EXPECT_EQ(answer, "T");
    // The whole payload is the answer in the form the program speaks: ready
    // reads "Y" on this model too.
    ASSERT_EQ(command.CompletePreSampling(&answer), 1);
    EXPECT_EQ(answer, "Y");
    ASSERT_EQ(command.SamplingReadOkEx(&answer, &digit), 1);
    EXPECT_EQ(answer, "N");
    EXPECT_EQ(digit, "0");
    ASSERT_EQ(command.SamplingReadOkEx(&answer, &digit), 1);
    EXPECT_EQ(answer, "Y");
    EXPECT_EQ(digit, "1");
    ASSERT_EQ(command.CompleteSampling(&answer), 1);
    // This answer is the whole word, not one letter; comparing it with Y would not match.
    EXPECT_EQ(answer, "Yes");
    ASSERT_EQ(command.ReadEventOk(&answer), 1);
    EXPECT_EQ(answer, "N");
    ASSERT_EQ(command.ReadEventOk(&answer), 1);
    EXPECT_EQ(answer, "Y");
    ASSERT_EQ(command.StopSampling(), 1);
    ASSERT_EQ(command.ProductSampling("0", "1", "0"), 1);
    // The three arguments arrive joined in the order they were passed.
    EXPECT_EQ(sim.State().productionFlags, "010");
    EXPECT_EQ(sim.Requests().at(0), "1050CURRent:SAMPling:SSTArt?1" + Bytes("\0\r\n", 3));
}

// No poll counters are set here, so the first question is already answered Y.
TEST_F(PlainModelTest, PlainAnswers) {
    std::string answer;
    ASSERT_EQ(command.CompletePreSampling(&answer), 1);
    EXPECT_EQ(answer, "Y");
    ASSERT_EQ(command.SamplingReadOk(&answer), 1);
    EXPECT_EQ(answer, "Y");
    // The digit after the answer is missing: the read fails, taking nothing.
    Script("1120", "1120CURRent:SAMPling:RDATas:OK.N");
    std::string digit = "x";
    // The scripted reply says N while answer still holds the Y of the read before, so taking the
    // letter without its digit would be visible.
    EXPECT_EQ(command.SamplingReadOkEx(&answer, &digit), 0);
    EXPECT_EQ(answer, "Y");
    EXPECT_EQ(digit, "x");
    std::string sum, packs;
    ASSERT_EQ(command.ReadEventPacksum(&sum, &packs), 1);
    EXPECT_EQ(sum, "004");
}

}  // namespace
