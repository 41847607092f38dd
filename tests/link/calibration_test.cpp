// Distance-error tables in both layouts and the calibrations that the
// instrument runs by itself, against the simulated instrument.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "link/commandsupport.h"
#include "link/otdrcommand.h"
#include "platform/core/text.h"
#include "simstorage.h"
#include "support/messagelog.h"
#include "support/simulatorfixture.h"

namespace {

using CalibrationTest = ConnectedTest;

const std::string BLOCK_WRITE_ECHO = "3051MODIfy:WPARameter:DISTance.";

std::vector<uint8_t> ToBytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

TEST_F(CalibrationTest, SingleBlockTableReadWithItsRowCount) {
    const std::string block = sim.State().storage.distanceBlock;
    ASSERT_EQ(block.size(), 28u * 16u);
    std::vector<uint8_t> table(COTDRCommand::DISTANCE_BLOCK_BYTES, 0xEE);
    std::string payload;
    ASSERT_EQ(command.ReadDistance(&payload, table.data()), 1);
    EXPECT_EQ(std::string(table.begin(), table.begin() + 448), block);
    EXPECT_EQ(table[448], 0);
    EXPECT_EQ(table[1499], 0);
    EXPECT_EQ(DistanceRowsPerWavelength(table), 28);
    // The coefficient of entry 1 as the editor shows it.
    EXPECT_EQ(platform::Format(
                  "%1.6f",
                  wire::RawFloat(std::vector<uint8_t>(table.begin() + 8, table.begin() + 16), 3)),
              "0.999010");
}

TEST_F(CalibrationTest, MarkerRowsTellTheRowCount) {
    struct Case {
        bool at200, at456;
        int rows;
    };
    for (const Case c : {Case{true, true, 28}, Case{false, true, 63}, Case{true, false, 28},
                         Case{false, false, 22}}) {
        std::vector<uint8_t> table(63 * 16, 'x');
        if (c.at200) std::memcpy(table.data() + 200, "090", 3);
        if (c.at456) std::memcpy(table.data() + 456, "090", 3);
        EXPECT_EQ(DistanceRowsPerWavelength(table), c.rows) << c.at200 << c.at456;
    }
    EXPECT_EQ(DistanceRowsPerWavelength(std::vector<uint8_t>(202, '0')), 22);

    // A read takes a block only where its markers tell the layout of its
    // length: one whose markers were moved or lost (another layout's table
    // written over it) fails.
    struct Block {
        int rows;  // its length in row pairs
        bool at200, at456;
        bool taken;
    };
    for (const Block b : {Block{22, false, false, true}, Block{28, true, false, true},
                          Block{63, false, true, true}, Block{22, true, false, false},
                          Block{28, false, false, false}, Block{63, false, false, false},
                          Block{63, true, false, false}, Block{63, true, true, false}}) {
        SCOPED_TRACE(std::to_string(b.rows) + (b.at200 ? " 200" : "") + (b.at456 ? " 456" : ""));
        std::string block(static_cast<size_t>(b.rows) * 16, 'x');
        // A 22-row table's 1550 nm entries carry their wavelength code: in
        // their place a 63-row table's 1310 nm entries run on.
        if (b.rows == 22)
            for (size_t at = 22 * 8; at < block.size(); at += 8) block[at] = '1';
        if (b.at200) block.replace(200, 3, "090");
        if (b.at456) block.replace(456, 3, "090");
        Script("3050", "3050MODIfy:RPARameter:DISTance." + block);
        std::vector<uint8_t> table(COTDRCommand::DISTANCE_BLOCK_BYTES);
        std::string payload;
        ASSERT_EQ(command.ReadDistance(&payload, table.data()), b.taken ? 1 : 0);
        if (b.taken) EXPECT_EQ(DistanceRowsPerWavelength(table), b.rows);
    }
}

const std::string BLOCK_READ_ECHO = "3050MODIfy:RPARameter:DISTance.";

// The bytes a 63-row table may hold where a 22-row table's 1550 nm entries
// begin (entry 22's wavelength code): each code character an entry holds
// (wavelength, range and pulse width, the pulse letters in both cases) and
// bytes that are none of them.
std::vector<char> OddWavelengthBytes() {
    std::vector<char> bytes{'\0', 'z', '\xff', 'a', 'b'};
    for (char c = '0'; c <= '9'; ++c) bytes.push_back(c);
    bytes.push_back('A');
    bytes.push_back('B');
    return bytes;
}

// A 63-row table whose reply pauses after as many bytes as a 22-row table
// has: whatever byte its entry 22 holds (a 1550 nm code among them, its
// following entries being 1310 nm ones), the read goes on within its
// time-out and takes the whole 63-row table. Cut there for good, it fails.
TEST_F(CalibrationTest, ALongTablePausedAtTheShortLengthIsReadWholeWhateverItsEntry22Holds) {
    constexpr size_t kShortBytes = 22 * 16;
    for (const char odd : OddWavelengthBytes()) {
        SCOPED_TRACE(static_cast<int>(static_cast<uint8_t>(odd)));
        std::string block = otdrsim::DistanceLayoutBlock(63);
        block[22 * 8] = odd;
        sim.Update([&block](otdrsim::InstrumentState& s) { s.storage.distanceBlock = block; });
        otdrsim::FaultPlan paused;
        paused.code = "3050";
        paused.splitAt = BLOCK_READ_ECHO.size() + kShortBytes;
        // Past the 200 ms pause that ends a whole table, far inside the
        // 5 s time-out.
        paused.splitDelayMs = 500;
        sim.AddFault(paused);
        std::vector<uint8_t> table(COTDRCommand::DISTANCE_BLOCK_BYTES, 0xEE);
        std::string payload;
        ASSERT_EQ(command.ReadDistance(&payload, table.data()), 1);
        EXPECT_EQ(DistanceRowsPerWavelength(table), 63);
        EXPECT_TRUE(std::string(table.begin(), table.begin() + 1008) == block);
    }
    // The time-out leaves the block at the short length: its layout cannot be
    // told, and the read fails. No reply is to be taken: the waits are short.
    ShortTimeOuts shortWaits;
    for (const char odd : {'\0', 'z', '1', '2', '0'}) {
        SCOPED_TRACE(static_cast<int>(static_cast<uint8_t>(odd)));
        std::string block = otdrsim::DistanceLayoutBlock(63).substr(0, kShortBytes);
        block[22 * 8] = odd;
        Script("3050", BLOCK_READ_ECHO + block);
        std::vector<uint8_t> table(COTDRCommand::DISTANCE_BLOCK_BYTES, 0xEE);
        std::string payload;
        EXPECT_EQ(command.ReadDistance(&payload, table.data()), 0);
        EXPECT_EQ(table[0], 0xEE);
    }
}

// A 22-row table whose first 1550 nm entry carries its code is read as
// itself, whole or paused at its end, whatever odd byte the next entries of
// the first range hold, but the 1310 nm code a longer table runs on with:
// the odd cell is the editor's to refuse, not a reason to lose the table.
TEST_F(CalibrationTest, AShortTableWithAnOddByteBehindItsFirst1550EntryIsReadAsItself) {
    for (const size_t entry : {23u, 24u}) {
        for (const char odd : {'\0', 'z', '2', '9'}) {
            for (const bool paused : {false, true}) {
                SCOPED_TRACE(std::to_string(entry) + " " +
                             std::to_string(static_cast<uint8_t>(odd)) + (paused ? " paused" : ""));
                std::string block = otdrsim::DistanceLayoutBlock(22);
                block[entry * 8] = odd;
                sim.Update(
                    [&block](otdrsim::InstrumentState& s) { s.storage.distanceBlock = block; });
                if (paused) {
                    otdrsim::FaultPlan pause;
                    pause.code = "3050";
                    pause.splitAt = BLOCK_READ_ECHO.size() + block.size() - 8;
                    pause.splitDelayMs = 500;
                    sim.AddFault(pause);
                }
                std::vector<uint8_t> table(COTDRCommand::DISTANCE_BLOCK_BYTES, 0xEE);
                std::string payload;
                ASSERT_EQ(command.ReadDistance(&payload, table.data()), 1);
                EXPECT_EQ(DistanceRowsPerWavelength(table), 22);
                EXPECT_TRUE(std::string(table.begin(), table.begin() + 352) == block);
            }
        }
    }
}

// The whole 1500 bytes of the read, NUL past the table's entries: each
// layout read as itself, byte for byte, also where the padding pauses. A
// block one byte short of the 1500 or one over, or padded with anything but
// NUL, fails.
TEST_F(CalibrationTest, ATablePaddedToTheWhole1500BytesIsReadAsItsLayout) {
    const size_t whole = BLOCK_READ_ECHO.size() + COTDRCommand::DISTANCE_BLOCK_BYTES;
    for (const int rows : {22, 28, 63}) {
        const std::string block = otdrsim::DistanceLayoutBlock(rows);
        sim.Update([&block](otdrsim::InstrumentState& s) { s.storage.distanceBlock = block; });
        for (const bool pauseInPadding : {false, true}) {
            SCOPED_TRACE(std::to_string(rows) + (pauseInPadding ? " rows, paused" : " rows"));
            otdrsim::FaultPlan padded;
            padded.code = "3050";
            padded.padTo = whole;
            if (pauseInPadding) {
                padded.splitAt = BLOCK_READ_ECHO.size() + block.size() + 40;
                padded.splitDelayMs = 500;
            }
            sim.AddFault(padded);
            std::vector<uint8_t> table(COTDRCommand::DISTANCE_BLOCK_BYTES, 0xEE);
            std::string payload;
            ASSERT_EQ(command.ReadDistance(&payload, table.data()), 1);
            std::string expected = block;
            expected.resize(COTDRCommand::DISTANCE_BLOCK_BYTES, '\0');
            EXPECT_TRUE(std::string(table.begin(), table.end()) == expected);
            EXPECT_EQ(DistanceRowsPerWavelength(table), rows);
        }
    }
    ShortTimeOuts shortWaits;
    for (const int rows : {22, 28, 63}) {
        const std::string block = otdrsim::DistanceLayoutBlock(rows);
        sim.Update([&block](otdrsim::InstrumentState& s) { s.storage.distanceBlock = block; });
        struct Refused {
            const char* what;
            size_t padTo;
            std::optional<size_t> letterAt;
        };
        const size_t tableEnd = BLOCK_READ_ECHO.size() + block.size();
        for (const Refused& r :
             {Refused{"one short", whole - 1, {}}, Refused{"one over", whole + 1, {}},
              Refused{"a letter in the padding", whole, tableEnd + 100},
              Refused{"a letter last", whole, whole - 1}}) {
            SCOPED_TRACE(std::to_string(rows) + " rows, " + r.what);
            otdrsim::FaultPlan padded;
            padded.code = "3050";
            padded.padTo = r.padTo;
            padded.lettersAt = r.letterAt;
            sim.AddFault(padded);
            std::vector<uint8_t> table(COTDRCommand::DISTANCE_BLOCK_BYTES, 0xEE);
            std::string payload;
            EXPECT_EQ(command.ReadDistance(&payload, table.data()), 0);
            EXPECT_EQ(table[0], 0xEE);
        }
    }
}

TEST_F(CalibrationTest, SingleBlockWriteIsVerifiedFromTheEcho) {
    std::vector<uint8_t> table = ToBytes(sim.State().storage.distanceBlock);
    wire::PutRawFloat(table.data() + 8 * 3 + 3, 1.012345f);
    table[8 * 3 + 7] = 200;
    ASSERT_EQ(command.WriteDistance(nullptr, table, 28), 1);
    const std::string frame = sim.Requests().at(0);
    ASSERT_EQ(frame.size(), 5002u);
    EXPECT_EQ(frame.substr(0, 31), "3051MODIfy:WPARameter:DISTance?");
    EXPECT_EQ(frame.substr(31, 448), std::string(table.begin(), table.end()));
    EXPECT_EQ(frame.substr(479, 4521), std::string(4521, '\0'));
    EXPECT_EQ(sim.State().storage.distanceBlock, std::string(table.begin(), table.end()));
}

TEST_F(CalibrationTest, EchoedTableChecks) {
    // Entry 16 (80Km, 10us) holds pulse code 'A'; entry 17 is given 'C'.
    std::vector<uint8_t> table = ToBytes(sim.State().storage.distanceBlock);
    ASSERT_EQ(table[16 * 8 + 2], 'A');
    table[17 * 8 + 2] = 'C';
    const std::string echoed(table.begin(), table.end());
    struct Case {
        const char* what;
        std::string reply;
        int result;
    };
    std::string lowerA = echoed, lowerC = echoed, otherValue = echoed;
    lowerA[16 * 8 + 2] = 'a';
    lowerC[17 * 8 + 2] = 'c';
    otherValue[5 * 8 + 7] = static_cast<char>(otherValue[5 * 8 + 7] + 1);
    const Case cases[] = {
        {"a for A", BLOCK_WRITE_ECHO + lowerA, 1},
        {"c for C", BLOCK_WRITE_ECHO + lowerC, 0},
        {"another intercept", BLOCK_WRITE_ECHO + otherValue, 0},
        {"short echo", BLOCK_WRITE_ECHO + echoed.substr(0, 447), 0},
        {"echo alone", BLOCK_WRITE_ECHO, 0},
    };
    for (const Case& c : cases) {
        Script("3051", c.reply);
        EXPECT_EQ(command.WriteDistance(nullptr, table, 28), c.result) << c.what;
    }
    // Two entries with the same codes: the echo is matched to the first.
    std::vector<uint8_t> twins = table;
    std::memcpy(twins.data() + 6 * 8, twins.data() + 4 * 8, 3);
    twins[6 * 8 + 7] = static_cast<uint8_t>(twins[4 * 8 + 7] + 1);
    Script("3051", BLOCK_WRITE_ECHO + std::string(twins.begin(), twins.end()));
    EXPECT_EQ(command.WriteDistance(nullptr, twins, 28), 0);

    // Rows the caller's table cannot hold are never sent.
    sim.ClearRequests();
    EXPECT_EQ(command.WriteDistance(nullptr, table, 29), 0);
    EXPECT_EQ(command.WriteDistance(nullptr, table, 0), 0);
    EXPECT_EQ(sim.RequestCount(), 0u);
}

TEST_F(CalibrationTest, PacketTableReadAgainstTheCallersTable) {
    const std::string packets = sim.State().storage.distancePackets;
    std::string packSum;
    ASSERT_EQ(command.ReadDistancePacksum(&packSum), 1);
    ASSERT_EQ(theApp.m_Util.HexToInt(packSum), 4);

    std::vector<uint8_t> table(3000, 0xEE);
    std::string payload;
    ASSERT_EQ(command.ReadDistanceParameter(&payload, table, 4), 1);
    EXPECT_EQ(std::string(table.begin(), table.begin() + 2400), packets);
    EXPECT_EQ(table[2400], 0xEE);
    EXPECT_EQ(sim.Requests().back(), Bytes("3092MODIfy:RPARameter:DISTance?03\0\r\n", 36));

    sim.ClearRequests();
    const std::vector<uint8_t> before = table;
    EXPECT_EQ(command.ReadDistanceParameter(&payload, table, 0), 1);
    EXPECT_EQ(command.ReadDistanceParameter(&payload, table, 6), 0);
    EXPECT_EQ(command.ReadDistanceParameter(&payload, table, -1), 0);
    EXPECT_EQ(command.WriteDistanceParameter(table, 120, 6), 0);
    EXPECT_EQ(sim.RequestCount(), 0u);

    // A failure at packet 2 of 4 leaves the table as it was.
    std::fill(table.begin(), table.end(), 0x11);
    const std::vector<uint8_t> ones = table;
    sim.Update([](otdrsim::InstrumentState& s) { s.storage.failDistancePacket = 2; });
    EXPECT_EQ(command.ReadDistanceParameter(&payload, table, 4), 0);
    EXPECT_EQ(table, ones);
    EXPECT_EQ(sim.RequestCount(), 3u);

    // Another packet's reply (a late one) is no answer: nothing is taken.
    Script("3092", "3092MODIfy:RPARameter:DISTance.07" + std::string(600, 'q'));
    EXPECT_EQ(command.ReadDistanceParameter(&payload, table, 1), 0);
    EXPECT_EQ(table, ones);
    Script("3092", "3092MODIfy:RPARameter:DISTance.00" + std::string(600, 'q'));
    ASSERT_EQ(command.ReadDistanceParameter(&payload, table, 1), 1);
    EXPECT_EQ(table[0], 'q');
    EXPECT_EQ(table[599], 'q');
    EXPECT_EQ(table[600], 0x11);
}

TEST_F(CalibrationTest, PacketTableWrittenWithItsPauses) {
    std::vector<uint8_t> table(3000);
    for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(i * 13);
    ASSERT_EQ(command.WriteDistancePacksum("04"), 1);
    unsigned long spent =
        Elapsed([&] { ASSERT_EQ(command.WriteDistanceParameter(table, 120, 4), 1); });
    // Four pauses of 2000 ms.
    EXPECT_GE(spent, 4u * 1990u);
    const auto requests = sim.Requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0], Bytes("3091MODIfy:WPARameter:DISTance:PACKsum?04\0\r\n", 44));
    const std::string& frame = requests[2];
    ASSERT_EQ(frame.size(), 5002u);
    EXPECT_EQ(frame.substr(0, 33), "3093MODIfy:WPARameter:DISTance?01");
    EXPECT_EQ(frame.substr(33, 600), std::string(table.begin() + 600, table.begin() + 1200));
    EXPECT_EQ(frame.substr(633, 4367), std::string(4367, '\0'));
    EXPECT_EQ(sim.State().storage.distancePackets,
              std::string(table.begin(), table.begin() + 2400));

    // The reply must repeat the packet number.
    Script("3093", "3093MODIfy:WPARameter:DISTance.01");
    EXPECT_EQ(command.WriteDistanceParameter(table, 120, 1), 0);
}

TEST_F(CalibrationTest, PacketCountWriteTakesTheStandardEchoAndTheBareOne) {
    struct Case {
        std::string reply;
        int result;
    };
    const Case cases[] = {
        {"3091MODIfy:WPARameter:DISTance:PACKsum.", 1},
        {"3091MODIfy:WPARameter:DISTance.", 1},
        {"3091MODIfy:WPARameter:DISTance:PACKsum?", 0},
        {"3091MODIfy:WPARameter:DISTance!", 0},
    };
    for (const Case& c : cases) {
        Script("3091", c.reply);
        EXPECT_EQ(command.WriteDistancePacksum("04"), c.result) << c.reply;
    }
    MessageLog messages;
    EXPECT_EQ(command.WriteDistancePacksum("4\r"), 0);
    EXPECT_EQ(messages.Count(), 1u);
}

TEST_F(CalibrationTest, PortReflectionRunsAWhileAndReports) {
    ASSERT_EQ(command.OpenPortReflect(), 1);
    int endOk = -1, da = -1, ad = -1, polls = 0;
    do {
        ASSERT_EQ(command.ReadPortReflect(&endOk, &da, &ad), 1);
        ++polls;
    } while (endOk == 0 && polls < 20);
    EXPECT_EQ(polls, 4);
    EXPECT_EQ(endOk, 1);
    EXPECT_EQ(da, 4095);
    EXPECT_EQ(ad, 16);

    const std::string echo = "3061MODIfy:CALIbration:PORTalreflect:RDATa.";
    Script("3061", echo + "E0fff0010");
    ASSERT_EQ(command.ReadPortReflect(&endOk, &da, &ad), 1);
    EXPECT_EQ(endOk, 2);
    EXPECT_EQ(da, 4095);
    EXPECT_EQ(ad, 16);
    // A status outside its list, or a letter in a number, is no report.
    for (const char* payload : {"Z00010002", "Y0g010002", "N0001000\x01"}) {
        SCOPED_TRACE(payload);
        Script("3061", echo + payload);
        EXPECT_EQ(command.ReadPortReflect(&endOk, &da, &ad), 0);
        EXPECT_EQ(endOk, 2);
        EXPECT_EQ(da, 4095);
        EXPECT_EQ(ad, 16);
    }
}

TEST_F(CalibrationTest, ReflectSetupWrittenAndRead) {
    ASSERT_EQ(command.WriteReflectSetup(1500, 4095, 500), 1);
    EXPECT_EQ(sim.Requests().at(0),
              Bytes("3071MODIfy:WPARameter:REFLectsetup?5dcfff1f4\0\r\n", 47));
    sim.Update([](otdrsim::InstrumentState& s) { s.storage.reflectSetup = "3e8000000"; });
    int warn = -1, down = -1, range = -1;
    ASSERT_EQ(command.ReadReflectSetup(&warn, &down, &range), 1);
    EXPECT_EQ(warn, 1000);
    EXPECT_EQ(down, 0);
    EXPECT_EQ(range, 0);

    MessageLog messages;
    EXPECT_EQ(command.WriteReflectSetup(1500, 4096, 500), 0);
    EXPECT_EQ(command.WriteReflectSetup(-1, 0, 0), 0);
    EXPECT_EQ(messages.Texts().at(0),
              "The value of REFLECTSETUPLIMIT cannot be sent to the device. Please check it.");
    EXPECT_EQ(sim.RequestCount(), 2u);
}

TEST_F(CalibrationTest, TestParameterCalibrationReportsProgressAndStops) {
    ASSERT_EQ(command.OpenTestParam(), 1);
    int endOk = -1, percent = -1, last = -1;
    std::vector<int> seen;
    for (int i = 0; i < 20 && endOk != 1; ++i) {
        ASSERT_EQ(command.ReadTestParam(1, &endOk, &percent), 1);
        EXPECT_GT(percent, last);
        last = percent;
        seen.push_back(percent);
    }
    EXPECT_EQ(endOk, 1);
    EXPECT_EQ(percent, 100);
    EXPECT_GE(seen.size(), 3u);

    ASSERT_EQ(command.OpenTestParam(), 1);
    ASSERT_EQ(command.ReadTestParam(1, &endOk, &percent), 1);
    EXPECT_EQ(endOk, 0);
    ASSERT_EQ(command.ReadTestParam(0, &endOk, &percent), 1);
    EXPECT_EQ(sim.Requests().back(), Bytes("3081MODIfy:RPARameter:TESTparam?N\0\r\n", 36));
    EXPECT_TRUE(sim.State().storage.testStopped);
    EXPECT_EQ(endOk, 0);

    // A reply short of its fields is no reply: nothing of it is taken.
    Script("3081", "3081MODIfy:RPARameter:TESTparam.Q");
    endOk = 5;
    percent = 42;
    EXPECT_EQ(command.ReadTestParam(1, &endOk, &percent), 0);
    EXPECT_EQ(endOk, 5);
    EXPECT_EQ(percent, 42);
}

TEST_F(CalibrationTest, WithoutAConnectionNothingIsSent) {
    theApp.m_Socket.StopComm();
    std::vector<uint8_t> table(3000);
    std::vector<ZeroRespondRecord> zero(256);
    std::string text;
    int a = 0, b = 0, c = 0;
    long size = 0;
    uint8_t block[COTDRCommand::FILE_BLOCK_BYTES];
    RespondRecord row;
    row.WaveLength = row.Range = row.PulseWidth = "0";
    std::array<std::string, 64> colors;
    const int results[] = {
        command.ReadDistance(&text, table.data()),
        command.ReadDistanceParameter(&text, table, 4),
        command.WriteDistanceParameter(table, 120, 1),
        command.OpenPortReflect(),
        command.ReadPortReflect(&a, &b, &c),
        command.ReadTestParam(1, &a, &b),
        command.ReadZeroRespondPackets(zero, 4),
        command.ReadZeroRespondPacksum(&text),
        command.ReadRespondParameter(&row),
        command.ReadColorData(&colors),
        command.ReadImagePacksum(&text),
        command.ReadFileSize(0, "T3000.SOR", &size, &a),
        command.ReadFileContent(0, "T3000.SOR", 0, block),
    };
    for (int result : results) EXPECT_EQ(result, 0);
    EXPECT_EQ(sim.RequestCount(), 0u);
}

}  // namespace
