// Screen-image commands against the simulated instrument: the packet count,
// packets fetched with their raw layout and checks, and packets sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "link/otdrcommand.h"
#include "support/messagelog.h"
#include "support/simulatorfixture.h"

namespace {

using ScreenTest = ConnectedTest;

// Checks the transfer of screen pictures in both directions. A hex count tells how many packets to
// fetch; each is asked for by a four-digit hex number and lands in a raw buffer that keeps the
// reply's own layout, while an upload goes out as a frame of fixed size that the instrument must
// acknowledge with the packet's number. This 27-character head fixes the offsets used below:
// number at 27, length at 31, data at 35. Ordinary replies come from the simulator's state, odd
// and broken ones from Script.
const std::string DATA_ECHO = "1020SCREen:IMAGe:BMP:DATAs.";

// 1fe is 510 packets, and 510 x 1024 = 522240 = 480 x 272 x 4, so the picture divides evenly and
// even the last packet is full.
TEST_F(ScreenTest, PacketCountAndTheWholePictureInPackets) {
    std::string count;
    ASSERT_EQ(command.ReadImagePacksum(&count), 1);
    EXPECT_EQ(count, "1fe");  // the SK7710's 480 x 272 picture of 4-byte pixels
    const int packets = theApp.m_Util.HexToInt(count);
    const std::string image = sim.State().storage.screen.image;
    std::string assembled;
    for (int p = 0; p < packets; ++p) {
        uint8_t raw[COTDRCommand::IMAGE_PACKET_RAW_BYTES];
        std::string payload;
        int len = -1;
        ASSERT_EQ(command.ReadImageDataEx(theApp.m_Util.IntToStrA(p, 16, 4), raw, &payload, &len),
                  1)
            << p;
        ASSERT_EQ(len, 1024);
        // Appended by length, not as text, since pixel bytes may be zero.
        assembled.append(reinterpret_cast<const char*>(raw) + 35, static_cast<size_t>(len));
    }
    EXPECT_EQ(assembled, image);
    // Request 0 asked for the count, so request 11 is the one for packet 10, 000a.
    EXPECT_EQ(sim.Requests().at(11), Bytes("1020SCREen:IMAGe:BMP:DATAs?000a\0\r\n", 34));
}

// The text payload stops at the first NUL and holds just AB, whereas the raw buffer and the length
// keep all five bytes. Picture data must therefore be taken from the buffer.
TEST_F(ScreenTest, RawPacketLayoutWithNulBytesInTheData) {
    std::string data = Bytes("AB\0CD", 5);
    Script("1020", DATA_ECHO + "0007" + "0005" + data);
    uint8_t raw[COTDRCommand::IMAGE_PACKET_RAW_BYTES];
    std::fill(std::begin(raw), std::end(raw), 0xEE);
    std::string payload;
    int len = 0;
    ASSERT_EQ(command.ReadImageDataEx("0007", raw, &payload, &len), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(raw), 27), DATA_ECHO);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(raw) + 27, 4), "0007");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(raw) + 31, 4), "0005");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(raw) + 35, 5), data);
    // 35 + 5 = 40 is the first byte after the data; it was 0xEE before the call.
    EXPECT_EQ(raw[40], 0);  // nothing stale after the packet
    EXPECT_EQ(len, 5);
    EXPECT_EQ(payload, "AB");
}

TEST_F(ScreenTest, PacketCountTextIsKeptAsSent) {
    Script("1010", "1010SCREen:IMAGe:BMP:PACKsum.258");
    std::string count;
    ASSERT_EQ(command.ReadImagePacksum(&count), 1);
    EXPECT_EQ(count, "258");
    EXPECT_EQ(theApp.m_Util.HexToInt(count), 600);
}

// In the second case all 1025 bytes (0401) do arrive, so the limit of 1024 per packet is what
// refuses it; in the third, 16 are announced and 3 arrive. A refused reply leaves buffer, length
// and payload as they were.
TEST_F(ScreenTest, BadPacketRepliesFailWithoutCopying) {
    struct Case {
        const char* what;
        std::string reply;
    };
    const Case cases[] = {
        {"another packet number", DATA_ECHO + "0009" + "0004" + "abcd"},
        {"length over a packet", DATA_ECHO + "000a" + "0401" + std::string(1025, 'x')},
        {"length past the bytes received", DATA_ECHO + "000a" + "0010" + "abc"},
        {"echo in other case", "1020SCREEN:IMAGe:BMP:DATAs.000a0001x"},
    };
    for (const Case& c : cases) {
        Script("1020", c.reply);
        uint8_t raw[COTDRCommand::IMAGE_PACKET_RAW_BYTES];
        std::fill(std::begin(raw), std::end(raw), 0xEE);
        std::string payload = "kept";
        int len = 77;
        EXPECT_EQ(command.ReadImageDataEx("000a", raw, &payload, &len), 0) << c.what;
        EXPECT_TRUE(std::all_of(std::begin(raw), std::end(raw), [](uint8_t b) {
            return b == 0xEE;
        })) << c.what;
        EXPECT_EQ(len, 77) << c.what;
        EXPECT_EQ(payload, "kept") << c.what;
    }
}

TEST_F(ScreenTest, UploadFrameLayout) {
    std::vector<uint8_t> data(1024);
    // The step of 7 is odd, so the pattern runs through all 256 byte values, NUL, CR and LF among
    // them, and none may be altered or end the data early.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + 1);
    ASSERT_EQ(command.WriteImageData("000a", data.data(), data.size()), 1);
    const std::string frame = sim.Requests().at(0);
    ASSERT_EQ(frame.size(), 5002u);
    EXPECT_EQ(frame.substr(0, 32), "1021SCREen:IMAGe:BMP:WDATAs?000a");
    EXPECT_EQ(frame.substr(32, 1024), std::string(data.begin(), data.end()));
    // Zeros fill the frame up to byte 5000: 32 + 1024 + 3944. CR LF follows.
    EXPECT_EQ(frame.substr(1056, 3944), std::string(3944, '\0'));
    EXPECT_EQ(frame.substr(5000), "\r\n");
    EXPECT_EQ(sim.State().storage.screen.uploaded.at(10).substr(0, 1024),
              std::string(data.begin(), data.end()));
}

// The echo alone is no acknowledgement: the reply must also name the packet.
TEST_F(ScreenTest, UploadReplyWithoutThePacketNumberFails) {
    Script("1021", "1021SCREen:IMAGe:BMP:WDATAs.");
    uint8_t data[16] = {};
    EXPECT_EQ(command.WriteImageData("0001", data, sizeof data), 0);
}

TEST_F(ScreenTest, PacketNumberThatIsNoFourHexDigitsIsRefused) {
    MessageLog messages;
    uint8_t raw[COTDRCommand::IMAGE_PACKET_RAW_BYTES];
    std::string payload;
    int len = 0;
    EXPECT_EQ(command.ReadImageDataEx("00a", raw, &payload, &len), 0);
    // Four characters long, so the length alone does not give it away; sent as it is, its CR LF
    // would fall in the middle of the request.
    EXPECT_EQ(command.WriteImageData("00\r\n", raw, 4), 0);
    EXPECT_EQ(messages.Count(), 2u);
    EXPECT_EQ(sim.RequestCount(), 0u);
}

}  // namespace
