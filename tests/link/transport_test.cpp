// The request/reply transport and the echo rules, against the simulated
// instrument.
#include "link/transport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "link/commandsupport.h"
#include "link/otdrcommand.h"
#include "support/simulatorfixture.h"

namespace {

using TransportTest = ConnectedTest;

// Request fields in hexadecimal: lower case, zero-padded to the width, never
// cut (a value wider than its field comes whole; callers check the width
// before), negative values as their 64-bit pattern, a negative width
// left-aligned with blanks.
TEST(HexTextTest, PadsWidensAndKeepsTheBitPattern) {
    const struct {
        long long value;
        int width;
        const char* text;
    } cases[] = {
        {0, 3, "000"},      {0, 0, "0"},    {0x1ff, 3, "1ff"},           {0xabc, 1, "abc"},
        {0xF, 6, "00000f"}, {5, -3, "5  "}, {-1, 4, "ffffffffffffffff"}, {0x186a2, 5, "186a2"},
    };
    for (const auto& c : cases) EXPECT_EQ(wire::HexText(c.value, c.width), c.text) << c.value;
}

TEST_F(TransportTest, HandshakeIsSeventeenBytesOnTheWire) {
    EXPECT_EQ(command.Handshake(), 1);
    ASSERT_EQ(sim.Requests().size(), 1u);
    EXPECT_EQ(sim.Requests()[0], Bytes("0010HANDshake?\0\r\n", 17));
}

TEST_F(TransportTest, FrameIsAlways5002BytesAndTakenWhole) {
    // A scatter coefficient whose first three bytes are NUL, CR and LF: the
    // instrument must not end the frame there.
    const float tricky = std::bit_cast<float>(0x410A0D00u);
    SamplingParamRecord rec;
    rec.strMode = "0";
    rec.strWavelength = "1";
    rec.strPulseWidth = "0A";
    rec.strDistanceRange = "0D";
    rec.strSmoothing = "3";
    rec.strAcqTime = "1:00";
    rec.strRefractiveIndex = "23ca8";
    rec.strSmoothingTimes = "7";
    rec.strSamplingFields = "03e8";
    rec.strDataTypeSelect = "0";
    rec.strZeroExchMode = "1";
    rec.strNoiseOffset = "01f4";
    rec.strResolution = "4";
    rec.fScatterCoeff = tricky;
    ASSERT_EQ(command.WriteSamplingParameterEx(rec), 1);
    ASSERT_EQ(command.WriteDistanceOffset(1, 0, tricky, 0.0f), 1);

    auto requests = sim.Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const std::string& frame : requests) {
        ASSERT_EQ(frame.size(), 5002u);
        EXPECT_EQ(frame.substr(5000), "\r\n");
    }
    const std::string& f = requests[0];
    EXPECT_EQ(f.substr(0, 60), "1030CURRent:SAMPling:SPARameter?010A0D31:0023ca8703e80101f44");
    EXPECT_EQ(f.substr(60, 4), Bytes("\0\r\nA", 4));
    EXPECT_EQ(f.find_first_not_of('\0', 64), 5000u);
    EXPECT_EQ(sim.State().sampling.scatterCoeff, tricky);
    EXPECT_EQ(sim.State().sampling.pulseWidth, "0A");
}

TEST_F(TransportTest, WithoutAConnectionNothingIsSent) {
    // At the real times, so that "at once" stays seconds below the shortest
    // time-out even on a loaded machine.
    platform::SetTimeScaleForTests(1.0);
    theApp.m_Socket.StopComm();
    std::string serial = "before";
    unsigned long ms = Elapsed([&] {
        EXPECT_EQ(command.Handshake(), 0);
        EXPECT_EQ(command.ReadSerial(&serial), 0);
        EXPECT_EQ(command.WriteDistanceOffset(1, 1, 1.0f, 1.0f), 0);
        std::string reply;
        EXPECT_EQ(SendCommandText("0010HANDshake?", 5000, &reply), 0);
    });
    // At once: far inside the shortest time-out of these exchanges.
    EXPECT_LT(ms, 2000ul);
    EXPECT_EQ(serial, "before");
    EXPECT_EQ(sim.RequestCount(), 0u);
}

TEST_F(TransportTest, ClosedPeerFailsAtOnceNotAfterTheTimeOut) {
    platform::SetTimeScaleForTests(1.0);
    otdrsim::FaultPlan close;
    close.closeConnection = true;
    sim.AddFault(close);
    std::string serial = "before";
    // At once: seconds below the 5,000 ms time-out, however late a loaded
    // machine wakes the test.
    EXPECT_LT(Elapsed([&] { EXPECT_EQ(command.ReadSerial(&serial), 0); }), 2500u);
    EXPECT_EQ(serial, "before");
    // The connection still counts as open; every later exchange fails.
    EXPECT_TRUE(theApp.m_Socket.IsOpen());
    EXPECT_LT(Elapsed([&] { EXPECT_EQ(command.Handshake(), 0); }), 2500u);
}

TEST_F(TransportTest, SilentPeerFailsAfterTheCommandsOwnTimeOut) {
    otdrsim::FaultPlan silent;
    silent.silent = true;
    silent.times = -1;
    sim.AddFault(silent);
    std::string text;
    // 2000 ms and 5000 ms, at their real lengths: three seconds apart, so
    // that a test woken late on a loaded machine still tells them apart.
    unsigned long model = Elapsed([&] { EXPECT_EQ(command.ReadModelName(&text), 0); });
    unsigned long serial = Elapsed([&] { EXPECT_EQ(command.ReadSerial(&text), 0); });
    EXPECT_GE(model, 2000ul - 5);
    EXPECT_LT(model, 4900ul);
    EXPECT_GE(serial, 5000ul - 5);
}

// Echo rules: the reply the instrument sends, and what the command makes of it.
TEST_F(TransportTest, EchoRules) {
    struct Case {
        const char* name;
        std::string reply;
        int (*run)(std::string* out);
        int result;
        std::string out;  // output after the call ("unchanged" = as before)
    };
    static auto handshake = [](std::string*) { return theApp.m_Command.Handshake(); };
    static auto serial = [](std::string* out) { return theApp.m_Command.ReadSerial(out); };
    static auto start = [](std::string*) { return theApp.m_Command.StartSamplingEx("1"); };
    static auto network = [](std::string*) {
        return theApp.m_Command.WriteIPGatewayMask("192.168.001.100192.168.001.001255.255.255.000");
    };
    const Case cases[] = {
        {"whole echo", "0010HANDshake.", handshake, 1, "unchanged"},
        {"whole echo plus one character", "0010HANDshake.X", handshake, 0, "unchanged"},
        {"whole echo cut short", "0010HANDshake", handshake, 0, "unchanged"},
        {"whole echo repeating the argument", "1050CURRent:SAMPling:SSTArt.1", start, 0,
         "unchanged"},
        {"head echo exactly", "0110RIDN.", serial, 1, ""},
        {"head echo and payload", "0110RIDN.A-17", serial, 1, "A-17"},
        {"head echo in other case", "0110ridn.A-17", serial, 0, "unchanged"},
        {"question mark kept", "0110RIDN?A-17", serial, 0, "unchanged"},
        {"reply shorter than the echo", "0110RI", serial, 0, "unchanged"},
        {"text ends at a NUL", Bytes("0110RIDN.AB\0CD", 14), serial, 1, "AB"},
        {"network write, standard echo", "0260WIPAddr.", network, 1, "unchanged"},
        {"network write, keyword echo", "0260WIPAddr?", network, 1, "unchanged"},
        {"network write, wrong echo", "0260WIPADDR.", network, 0, "unchanged"},
    };
    for (const Case& c : cases) {
        Script("", c.reply);
        std::string out = "unchanged";
        EXPECT_EQ(c.run(&out), c.result) << c.name;
        EXPECT_EQ(out, c.out) << c.name;
    }
}

// What an exchange received in its wait that is no reply of its request
// (another command's reply come late, a keyword in the other letter case,
// bytes after a reply of fixed length, a second reply to the same command)
// counts as sent unasked, as bytes found waiting do. Its own reply does not, however it fails or
// whatever form of the echo its command takes: the keyword itself, the short echo of the
// packet-count write, a table echoed with letters in the other case.
TEST_F(TransportTest, WhatCameInAWaitAndIsNoReplyOfItsRequestCountsAsSentUnasked) {
    const std::string table = otdrsim::DistanceLayoutBlock(22);
    sim.Update([&table](otdrsim::InstrumentState& s) {
        s.storage.distanceBlock = table;
        s.storage.distanceEchoLowerPulse = true;
    });
    COTDRCommand& link = command;
    auto handshake = [&link] { return link.Handshake(); };
    struct Case {
        const char* name;
        std::optional<std::string> reply;  // none: the instrument's own
        std::string trailing;
        std::function<int()> run;
        bool unasked;
    };
    const Case cases[] = {
        {"another command's reply", "3030MODIfy:RPARameter:ZERO:PACKsum.4", "", handshake, true},
        {"a model reply", "0290RMODelname.SK7710", "", handshake, true},
        {"the keyword in the other case", "0010HANDSHAKE.", "", handshake, true},
        {"bytes after the reply", std::nullopt, "0290RMODelname.SK7710", handshake, true},
        {"a second reply to the same command", "3030MODIfy:RPARameter:ZERO:PACKsum.4",
         "3030MODIfy:RPARameter:ZERO:PACKsum.4",
         [&link] {
             std::string count;
             return link.ReadZeroRespondPacksum(&count);
         },
         true},
        {"its own reply", std::nullopt, "", handshake, false},
        {"the keyword as its echo", "0260WIPAddr?", "",
         [&link] {
             return link.WriteIPGatewayMask("192.168.001.100192.168.001.001255.255.255.000");
         },
         false},
        {"the packet-count write's short echo", "3091MODIfy:WPARameter:DISTance.", "",
         [&link] { return link.WriteDistancePacksum("40"); }, false},
        {"a table echoed with letters in the other case", std::nullopt, "",
         [&link, &table] {
             const std::vector<uint8_t> bytes(table.begin(), table.end());
             return link.WriteDistance(nullptr, bytes, 22);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.ClearFaults();
        if (c.reply || !c.trailing.empty()) {
            otdrsim::FaultPlan plan;
            plan.reply = c.reply;
            plan.trailing = c.trailing;
            sim.AddFault(plan);
        }
        theApp.m_Socket.m_nDiscardedBytes = 0;
        c.run();
        EXPECT_EQ(theApp.m_Socket.m_nDiscardedBytes > 0, c.unasked);
        // Whatever is left waiting goes before the next request.
        command.Handshake();
    }
}

TEST_F(TransportTest, WrongEchoFromTheInstrumentFails) {
    otdrsim::FaultPlan wrong;
    wrong.wrongEcho = true;
    sim.AddFault(wrong);
    EXPECT_EQ(command.Handshake(), 0);
    EXPECT_EQ(command.Handshake(), 1);
}

TEST_F(TransportTest, SplitReplyOfKnownLengthIsReceivedWhole) {
    otdrsim::FaultPlan split;
    split.splitAt = 30;       // inside the payload
    split.splitDelayMs = 60;  // well within the 5,000 ms wait
    sim.AddFault(split);
    SystemParamRecord rec;
    ASSERT_EQ(command.ReadSystemParameter(&rec), 1);
    EXPECT_EQ(rec.strDate, "2026-01-01");
    EXPECT_EQ(rec.strDateFormat, "0");
    // Nothing is left over for the next exchange.
    EXPECT_EQ(command.Handshake(), 1);
}

// Bytes that come after their exchange has ended answer no later request:
// each request first discards what is waiting, so the next exchange reads
// its own reply.
TEST_F(TransportTest, LateBytesAreDiscardedBeforeTheNextRequest) {
    // A reply that comes three seconds after its 5000 ms time-out: a test
    // held up on a loaded machine still gives up before it comes.
    otdrsim::FaultPlan late;
    late.code = "0110";
    late.delayMs = 8000;
    sim.AddFault(late);
    std::string serial = "kept";
    EXPECT_EQ(command.ReadSerial(&serial), 0);
    EXPECT_EQ(serial, "kept");
    ASSERT_TRUE(LateBytesCame());
    EXPECT_EQ(command.Handshake(), 1);
    EXPECT_EQ(command.Exit(), 1);

    // A free-text reply has no known length: the first receive is the reply,
    // and its late rest is thrown away, not read as the next reply. The rest
    // comes three seconds later, far past the 200 ms pause that ends the
    // reply, even where the test is held up on a loaded machine.
    otdrsim::FaultPlan split;
    split.code = "0110";
    split.splitAt = 9;
    split.splitDelayMs = 3000;
    sim.AddFault(split);
    EXPECT_EQ(command.ReadSerial(&serial), 1);
    EXPECT_EQ(serial, "");
    ASSERT_TRUE(LateBytesCame());
    EXPECT_EQ(command.Handshake(), 1);
    EXPECT_EQ(command.Exit(), 1);
}

// A reply of known length that the peer's close cuts short fails; so does
// one whose rest comes after its wait: nothing of either is taken.
TEST_F(TransportTest, ReplyCutShortByTheClosingPeerFails) {
    otdrsim::FaultPlan cut;
    cut.code = "0230";
    cut.splitAt = 30;  // the echo and part of the payload
    cut.closeConnection = true;
    sim.AddFault(cut);
    SystemParamRecord rec;
    rec.strDate = "kept";
    EXPECT_EQ(command.ReadSystemParameter(&rec), 0);
    EXPECT_EQ(rec.strDate, "kept");

    theApp.m_Socket.StopComm();
    ASSERT_TRUE(
        theApp.m_Socket.ConnectTo("127.0.0.1", Port(), SOCKET_FAMILY_INET, SOCKET_TYPE_STREAM));
    otdrsim::FaultPlan slow;
    slow.code = "0230";
    slow.splitAt = 37;          // the echo and "0012:00:002026-"
    slow.splitDelayMs = 12000;  // seven seconds past the 5000 ms time-out
    sim.AddFault(slow);
    EXPECT_EQ(command.ReadSystemParameter(&rec), 0);
    EXPECT_EQ(rec.strDate, "kept");
}

TEST_F(TransportTest, ReplyIsAtMostTenThousandBytes) {
    const std::string echo = "0110RIDN.";
    Script("0110", echo + std::string(10000 - echo.size(), 'A'));
    std::string serial;
    ASSERT_EQ(command.ReadSerial(&serial), 1);
    EXPECT_EQ(serial.size(), 10000 - echo.size());

    Script("0110", echo + std::string(10000 - echo.size(), 'B') + "junk");
    ASSERT_EQ(command.ReadSerial(&serial), 1);
    EXPECT_EQ(serial, std::string(10000 - echo.size(), 'B'));
    // The cut-off rest answers nothing: the next exchange reads its own reply.
    EXPECT_EQ(command.Exit(), 1);
}

TEST_F(TransportTest, DataTransportKeepsEveryByte) {
    Script("", Bytes("0110RIDN.AB\0CD", 14));
    std::vector<uint8_t> raw;
    std::string reply;
    ASSERT_EQ(SendCommandData("0110RIDN?", 5000, &raw, &reply), 1);
    EXPECT_EQ(reply, "0110RIDN.AB");
    EXPECT_EQ(std::string(raw.begin(), raw.end()), Bytes("0110RIDN.AB\0CD", 14));
}

TEST_F(TransportTest, OverlongRequestIsRefused) {
    std::string reply;
    EXPECT_EQ(SendCommandText("0111WIDN?" + std::string(4990, 'x'), 5000, &reply), 1);
    EXPECT_EQ(SendCommandText("0111WIDN?" + std::string(4991, 'x'), 5000, &reply), 0);
    EXPECT_EQ(sim.RequestCount(), 1u);
}

TEST_F(TransportTest, RequestTextGoesOutInCodePage936) {
    std::string reply;
    ASSERT_EQ(SendCommandText("0111WIDN?光纤", 5000, &reply), 1);
    EXPECT_EQ(sim.Requests().at(0), Bytes("0111WIDN?\xb9\xe2\xcf\xcb\0\r\n", 16));
    Script("", "0110RIDN.\xb9\xe2\xcf\xcb");
    std::string serial;
    ASSERT_EQ(theApp.m_Command.ReadSerial(&serial), 1);
    EXPECT_EQ(serial, "光纤");
}

// Time-outs count from the request; once a reply has begun its rest is
// waited for at most the default time-out, never past the command's own.
TEST_F(TransportTest, TimeOutsEndWhenTheySay) {
    struct Case {
        const char* name;
        const char* code;
        int firstDelayMs;  // before the first byte (real milliseconds)
        int pieceDelayMs;  // before each of four pieces of the rest
        int result;
        unsigned long atLeastMs, belowMs;
        std::string last;  // the temperature read's last value
    };
    // At the real times: each time a test relies on is seconds from the
    // time a fault would give, so that a machine slow to run the instrument
    // or the test reads the same.
    const Case cases[] = {
        // 5,000 ms from the request, not from the first byte (8,000 ms).
        {"handshake: first byte late, rest never", "0010", 3000, 600000, 0, 4980, 7500, ""},
        // 2,000,000 ms for the first byte, 5,000 ms for the rest.
        {"temperature: rest in pieces well inside", "3040", 0, 500, 1, 1950, 5000, "130"},
        // A rest still short when its wait ends fails the read, which keeps
        // the values it had; the wait counts from the first byte, not from
        // the rest's first piece (8,000 ms) nor from each piece.
        {"temperature: rest in pieces too slow", "3040", 0, 3000, 0, 4980, 7500, "130"},
    };
    TempRespondRecord rec;
    auto run = [&rec](const char* code) {
        if (std::string(code) == "0010") return theApp.m_Command.Handshake();
        return theApp.m_Command.ReadTemperatureRespondParameter(&rec);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh connection: nothing left over from the case before.
        theApp.m_Socket.StopComm();
        sim.Stop();
        ASSERT_TRUE(sim.Start(0));
        ASSERT_TRUE(
            theApp.m_Socket.ConnectTo("127.0.0.1", Port(), SOCKET_FAMILY_INET, SOCKET_TYPE_STREAM));
        otdrsim::FaultPlan plan;
        plan.code = c.code;
        plan.delayMs = c.firstDelayMs;
        plan.splitAt = 1;
        plan.splitDelayMs = c.pieceDelayMs;
        plan.pieces = 4;
        sim.AddFault(plan);
        int result = -1;
        unsigned long ms = Elapsed([&] { result = run(c.code); });
        EXPECT_EQ(result, c.result);
        EXPECT_GE(ms, c.atLeastMs);
        EXPECT_LT(ms, c.belowMs);
        if (!c.last.empty()) {
            EXPECT_EQ(rec.Value[12], c.last);
        }
    }
}

}  // namespace
