// Identity, versions, network and system-settings commands.
#include <gtest/gtest.h>

#include "link/otdrcommand.h"
#include "support/messagelog.h"
#include "support/simulatorfixture.h"

namespace {

using DeviceTest = ConnectedTest;

// A method-pointer table can drive these reads because they share the signature int(std::string*).
// Each case checks the bytes sent and that the returned text equals the simulator's own field, so
// changing the simulated identity data needs no change here. ReadCPLDVersion fills four strings
// and therefore has a test of its own.
TEST_F(DeviceTest, IdentityAndVersionReads) {
    using Read = int (COTDRCommand::*)(std::string*);
    struct Case {
        Read read;
        const char* request;
        std::string expected;
    };
    const otdrsim::InstrumentState s = sim.State();
    const Case cases[] = {
        {&COTDRCommand::ReadModelName, "0290RMODelname?", s.model},
        {&COTDRCommand::ReadSerial, "0110RIDN?", s.serial},
        {&COTDRCommand::ReadSoftwareVersion, "0120RSVEr?", s.softwareVersion},
        {&COTDRCommand::ReadHardwareVersion, "0130RHVEr?", s.hardwareVersion},
        {&COTDRCommand::ReadDSPVersion, "0140RDVEr?", s.dspVersion},
        {&COTDRCommand::ReadBIOSVersion, "0150RBVEr?", s.biosVersion},
        {&COTDRCommand::ReadKernelVersion, "0160RKVEr?", s.kernelVersion},
        {&COTDRCommand::ReadFPGAVersion, "0170RFVEr?", s.fpgaVersion},
        {&COTDRCommand::ReadQTVersion, "0180RQVEr?", s.qtVersion},
        {&COTDRCommand::ReadQuorlixVersion, "0190RTVEr?", s.appVersion},
        {&COTDRCommand::ReadFileSystemVersion, "0210RFSVer?", s.fileSystemVersion},
        {&COTDRCommand::ReadIPGatewayMask, "0250RIPAddr?", s.network},
    };
    COTDRCommand& target = theApp.m_Command;
    for (const Case& c : cases) {
        // Clearing on every pass makes Requests().at(0) the request of this case and not that of
        // the first one.
        sim.ClearRequests();
        std::string out;
        const Read read = c.read;
        EXPECT_EQ((target.*read)(&out), 1) << c.request;
        EXPECT_EQ(out, c.expected) << c.request;
        // Every request ends in NUL, CR, LF. Bytes takes an explicit length because the literal
        // starts with a NUL, at which an ordinary conversion to std::string would stop and give an
        // empty string.
        EXPECT_EQ(sim.Requests().at(0), std::string(c.request) + Bytes("\0\r\n", 3));
    }
    EXPECT_EQ(command.Exit(), 1);
}

TEST_F(DeviceTest, TextWritesAppendTheirText) {
    EXPECT_EQ(command.WriteSerial("SN-2026-77"), 1);
    EXPECT_EQ(command.WriteHardwareVersion("H9"), 1);
    EXPECT_EQ(command.WriteFPGAVersion("F9"), 1);
    EXPECT_EQ(command.WriteQuorlixVersion("T9"), 1);
    auto requests = sim.Requests();
    ASSERT_EQ(requests.size(), 4u);
    // The text follows the question mark with no separator or padding: 9 characters of command, 10
    // of serial number and the 3 closing bytes make 22.
    EXPECT_EQ(requests[0], Bytes("0111WIDN?SN-2026-77\0\r\n", 22));
    otdrsim::InstrumentState s = sim.State();
    EXPECT_EQ(s.serial, "SN-2026-77");
    EXPECT_EQ(s.hardwareVersion, "H9");
    EXPECT_EQ(s.fpgaVersion, "F9");
    EXPECT_EQ(s.appVersion, "T9");
}

// Each refused value breaks a different rule: a CR LF inside the text would end the request early,
// "C1" is short of its four characters, the first network text has 44 characters instead of 45,
// and the second has the right length but an octet of 256. A refusal returns 0, shows one message
// naming the field and sends nothing.
TEST_F(DeviceTest, FieldThatWouldBreakTheRequestIsRefused) {
    MessageLog messages;
    EXPECT_EQ(command.WriteSerial("SN\r\n0020EXIT?"), 0);
    EXPECT_EQ(command.WriteCPLDVersion("C1", "C002", "C003", "C004"), 0);
    EXPECT_EQ(command.WriteIPGatewayMask("192.168.001.100192.168.001.001255.255.255.00"), 0);
    EXPECT_EQ(command.WriteIPGatewayMask("192.168.001.100192.168.001.001255.255.256.000"), 0);
    ASSERT_EQ(messages.Count(), 4u);
    EXPECT_EQ(messages.Texts()[0],
              "The value of SERIALNUMBER cannot be sent to the device. Please check it.");
    EXPECT_EQ(messages.Texts()[1],
              "The value of CPLDVERSION1 cannot be sent to the device. Please check it.");
    EXPECT_EQ(messages.Texts()[2],
              "The value of IPGATEWAYMASK cannot be sent to the device. Please check it.");
    EXPECT_EQ(sim.RequestCount(), 0u);
}

TEST_F(DeviceTest, CPLDVersions) {
    std::string v[4];
    ASSERT_EQ(command.ReadCPLDVersion(&v[0], &v[1], &v[2], &v[3]), 1);
    EXPECT_EQ(v[0], "C001");
    EXPECT_EQ(v[3], "C004");
    ASSERT_EQ(command.WriteCPLDVersion("A001", "A002", "A003", "A004"), 1);
    EXPECT_EQ(sim.State().cpldVersions, "A001A002A003A004");
    // A 10-character payload is short of its 16: the read fails and no
    // version is cut from it.
    Script("0200", "0200RCVEr.ABCDEFGHIJ");
    // The strings were last filled before the write, so they must still read C001 to C004 and not
    // the A001 set that the simulator now holds.
    EXPECT_EQ(command.ReadCPLDVersion(&v[0], &v[1], &v[2], &v[3]), 0);
    EXPECT_EQ(v[0], "C001");
    EXPECT_EQ(v[2], "C003");
    EXPECT_EQ(v[3], "C004");
}

// The check goes by position: upper-case hex digits in pairs, with colons at indexes 2, 5, 8, 11
// and 14. The bad characters sit next to the valid ranges, ';' just after '9' and ':' in ASCII and
// 'G' just after 'F', to catch a bound that is off by one. The last case has 17 characters and
// five colons, but in the wrong places.
TEST(MACAddressTest, Validator) {
    struct Case {
        std::string text;
        int valid;
    } cases[] = {
        {"00:1A:2B:3C:4D:5E", 1},
        {"00:1A:2B:3C:4D:5E and more", 1},  // only 17 characters are examined
        {"00:1a:2B:3C:4D:5E", 0},           // lower-case digit
        {"00-1A:2B:3C:4D:5E", 0},           // hyphen for a colon
        {"00:1A:2B:3C:4D:5G", 0},
        {"00:1A:2B:3C:4D;5E", 0},
        {"0;:1A:2B:3C:4D:5E", 0},
        {"00:1A:2B:3C:4D:5", 0},  // 16 characters
        {"", 0},
        {"001A:2B:3C:4D:5E:", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidMACAddress(c.text), c.valid) << c.text;
}

TEST_F(DeviceTest, MACAddressReadAndWrite) {
    std::string mac;
    ASSERT_EQ(command.ReadMACAddress(&mac), 1);
    EXPECT_EQ(mac, "00:1A:2B:3C:4D:5E");
    ASSERT_EQ(command.WriteMACAddress("0A:0B:0C:0D:0E:0F"), 1);
    EXPECT_EQ(sim.State().macAddress, "0A:0B:0C:0D:0E:0F");
    // An address the instrument holds in lower case: set, but reported bad.
    Script("0300", "0300RMACaddr.0a:0b:0c:0d:0e:0f");
    EXPECT_EQ(command.ReadMACAddress(&mac), 0);
    EXPECT_EQ(mac, "0a:0b:0c:0d:0e:0f");
    // A failed echo leaves it alone.
    Script("0300", "0300RMACADDR.00:1A:2B:3C:4D:5E");
    // This echo differs from the accepted one in the case of four letters alone, and the address
    // behind it is valid, so the echo comparison is case-sensitive. Both failures return 0; a
    // caller can tell them apart only by whether the string changed.
    EXPECT_EQ(command.ReadMACAddress(&mac), 0);
    EXPECT_EQ(mac, "0a:0b:0c:0d:0e:0f");
}

TEST_F(DeviceTest, RefusedMACAddressShowsTheChineseMessageInEveryLanguage) {
    MessageLog messages;
    for (int language : {0, 1, 2}) {
        theApp.m_nLanguage = language;
        EXPECT_EQ(command.WriteMACAddress("00:1a:2b:3c:4d:5e"), 0);
    }
    // The language is a field of the global application object and outlives this test. It is put
    // back before the ASSERT below, which would leave the function on failure.
    theApp.m_nLanguage = 0;
    ASSERT_EQ(messages.Count(), 3u);
    for (const auto& text : messages.Texts()) EXPECT_EQ(text, "MAC 地址有错，请重新输入");
    EXPECT_EQ(messages.Calls()[0].type, static_cast<unsigned>(platform::MB_OK));
    EXPECT_EQ(sim.RequestCount(), 0u);
}

TEST_F(DeviceTest, NetworkAddressesInFortyFiveCharacters) {
    // Three dotted addresses of 15 characters run together without separators, 45 in all. Octets
    // are padded with zeros to three digits, since fixed positions are all that divides one
    // address from the next.
    const std::string network = "010.000.000.021010.000.000.001255.255.000.000";
    ASSERT_EQ(command.WriteIPGatewayMask(network), 1);
    EXPECT_EQ(sim.Requests().at(0), "0260WIPAddr?" + network + Bytes("\0\r\n", 3));
    std::string read;
    ASSERT_EQ(command.ReadIPGatewayMask(&read), 1);
    EXPECT_EQ(read, network);
    EXPECT_EQ(read.size(), 45u);
}

TEST_F(DeviceTest, SystemSettingsLayout) {
    SystemParamRecord rec;
    ASSERT_EQ(command.ReadSystemParameter(&rec), 1);
    EXPECT_EQ(rec.strLanguage, "0");
    EXPECT_EQ(rec.strUnit, "0");
    EXPECT_EQ(rec.strTime, "12:00:00");
    EXPECT_EQ(rec.strDate, "2026-01-01");
    EXPECT_EQ(rec.strContrast, "1e");
    EXPECT_EQ(rec.strAutoOff, "0");
    EXPECT_EQ(rec.strStandby, "1");
    EXPECT_EQ(rec.strInterfaceStyle, "0");
    EXPECT_EQ(rec.strDateFormat, "0");

    // The fields go out in the order of the record's initializer, with no separators: widths 1, 1,
    // 8, 10, 2, 1, 1, 1 and 1 add up to the 26 characters expected below. Reordering the record's
    // members would change what these initializers mean.
    SystemParamRecord out{"1", "2", "08:30:15", "2027-12-31", "64", "3", "0", "1", "2"};
    ASSERT_EQ(command.WriteSystemParameter(out), 1);
    EXPECT_EQ(sim.Requests().back(),
              "0240SYSTem:WPARameter?1208:30:152027-12-31643012" + Bytes("\0\r\n", 3));
    SystemParamRecord back;
    ASSERT_EQ(command.ReadSystemParameter(&back), 1);
    EXPECT_EQ(back, out);
}

TEST_F(DeviceTest, SystemWriteWithoutStandbySendsTwentyFiveCharacters) {
    SystemParamRecord out{"1", "0", "08:30:15", "2027-12-31", "0a", "5", "", "3", "1"};
    ASSERT_EQ(command.WriteSystemParameter(out), 1);
    const std::string request = sim.Requests().back();
    // The command up to and including its question mark takes 22 characters, and the closing NUL,
    // CR, LF take 3; what lies between is the argument.
    const std::string argument = request.substr(22, request.size() - 22 - 3);
    // An empty standby field adds no character and no placeholder, so the interface style '3'
    // follows the auto-off '5' directly. Standby may be left empty, whereas an empty time is
    // refused.
    EXPECT_EQ(argument, "1008:30:152027-12-310a531");
    EXPECT_EQ(argument.size(), 25u);
}

TEST_F(DeviceTest, ShortSystemPayloadFailsAndChangesNothing) {
    // 20 characters of 26, LANGUAGE to DATE: the rest never comes.
    Script("0230", "0230SYSTem:RPARameter.1113:14:152025-06-30");
    // Every field starts as "x", so a read that stored fields while still parsing would show here.
    // The length has to be checked before the first assignment.
    SystemParamRecord rec{"x", "x", "x", "x", "x", "x", "x", "x", "x"};
    EXPECT_EQ(command.ReadSystemParameter(&rec), 0);
    EXPECT_EQ(rec, (SystemParamRecord{"x", "x", "x", "x", "x", "x", "x", "x", "x"}));
}

TEST_F(DeviceTest, SystemFieldsThatDoNotFitAreRefused) {
    MessageLog messages;
    SystemParamRecord tooBright{"1", "0", "08:30:15", "2027-12-31", "100", "5", "1", "3", "1"};
    EXPECT_EQ(command.WriteSystemParameter(tooBright), 0);
    SystemParamRecord noTime{"1", "0", "", "2027-12-31", "0a", "5", "1", "3", "1"};
    EXPECT_EQ(command.WriteSystemParameter(noTime), 0);
    theApp.m_nLanguage = 2;
    // Both "ENGLISH" and "Km" are too long for their one-character fields, yet one message
    // appears, for the first of them. The sentence follows the language setting while the field
    // name stays as it is.
    SystemParamRecord words{"ENGLISH", "Km", "08:30:15", "2027-12-31", "0a", "5", "1", "3", "1"};
    EXPECT_EQ(command.WriteSystemParameter(words), 0);
    theApp.m_nLanguage = 0;
    ASSERT_EQ(messages.Count(), 3u);
    EXPECT_EQ(messages.Texts()[0],
              "The value of CONTRAST cannot be sent to the device. Please check it.");
    EXPECT_EQ(messages.Texts()[1],
              "The value of TIME cannot be sent to the device. Please check it.");
    EXPECT_EQ(messages.Texts()[2],
              "Значение LANGUAGE нельзя отправить на устройство. Проверьте его.");
    EXPECT_EQ(sim.RequestCount(), 0u);
}

}  // namespace
