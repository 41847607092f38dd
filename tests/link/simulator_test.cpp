// The simulated instrument itself: what it takes as one request, and the
// standalone program.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QProcess>
#include <QString>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "link/otdrcommand.h"
#include "link/transport.h"
#include "support/simulatorfixture.h"

namespace {

using SimTest = ConnectedTest;

TEST_F(SimTest, TextAndFrameFormsOfOneCommand) {
    // 1030 arrives as a text (plain models) and as a frame (SK7710 form).
    SamplingParamRecord rec;
    rec.strMode = "0";
    rec.strWavelength = "0";
    rec.strPulseWidth = "3";
    rec.strDistanceRange = "2";
    rec.strSmoothing = "1";
    rec.strAcqTime = "0:30";
    rec.strRefractiveIndex = "23ca8";
    rec.strSmoothingTimes = "7";
    rec.strSamplingFields = "03e8";
    rec.strDataTypeSelect = "0";
    rec.strZeroExchMode = "1";
    rec.strNoiseOffset = "01f4";
    rec.strResolution = "1";
    ASSERT_EQ(command.WriteSamplingParameter(rec), 1);
    rec.strPulseWidth = "03";
    rec.strDistanceRange = "02";
    ASSERT_EQ(command.WriteSamplingParameterEx(rec), 1);
    ASSERT_EQ(command.Handshake(), 1);
    auto requests = sim.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].size(), 32u + 26u + 3u);
    EXPECT_EQ(requests[1].size(), 5002u);
    EXPECT_EQ(requests[2], Bytes("0010HANDshake?\0\r\n", 17));
}

TEST_F(SimTest, FaultPlanHitsTheChosenArgumentAfterItsSkips) {
    otdrsim::FaultPlan plan;
    plan.code = "3020MODIfy:RPARameter?";
    plan.argument = "023";
    plan.skip = 1;
    plan.silent = true;
    sim.AddFault(plan);
    auto read = [this](const char* codes) {
        RespondRecord rec;
        rec.WaveLength = std::string(1, codes[0]);
        rec.Range = std::string(1, codes[1]);
        rec.PulseWidth = std::string(1, codes[2]);
        return command.ReadRespondParameter(&rec);
    };
    EXPECT_EQ(read("000"), 1);
    EXPECT_EQ(read("023"), 1);  // skipped
    EXPECT_EQ(read("000"), 1);  // another argument
    EXPECT_EQ(read("023"), 0);  // hit: no answer
    EXPECT_EQ(read("023"), 1);  // the plan is used up
}

TEST_F(SimTest, UnknownCommandIsRecordedAndUnanswered) {
    std::string reply = "unchanged";
    EXPECT_EQ(SendCommandText("9999NOSUch?", 5000, &reply), 0);
    EXPECT_EQ(reply, "unchanged");
    EXPECT_EQ(sim.Requests().at(0), Bytes("9999NOSUch?\0\r\n", 14));
    EXPECT_EQ(command.Handshake(), 1);
}

// Requests the instrument cannot take: nothing changes, the answer is the one
// given (none: left unanswered, as an unknown command) and the next request
// is served.
TEST_F(SimTest, MalformedRequestsChangeNothingAndTheNextIsServed) {
    const std::string entries(896, '1');
    struct Case {
        std::string request;
        std::optional<std::string> answer;
    };
    const Case cases[] = {
        {"3033MODIfy:WPARameter:ZERO?0", std::nullopt},
        {"3033MODIfy:WPARameter:ZERO?", std::nullopt},
        {"3033MODIfy:WPARameter:ZERO?zz" + entries, std::nullopt},
        {"3033MODIfy:WPARameter:ZERO?04" + entries, std::nullopt},
        {"3033MODIfy:WPARameter:ZERO?100000000" + entries, std::nullopt},
        {"3031MODIfy:WPARameter:ZERO:PACKsum?100000004", std::nullopt},
        {"3031MODIfy:WPARameter:ZERO:PACKsum?", std::nullopt},
        {"3032MODIfy:RPARameter:ZERO?ffffffffff", std::nullopt},
        {"3032MODIfy:RPARameter:ZERO?x1", std::nullopt},
        {"3091MODIfy:WPARameter:DISTance:PACKsum?100000004", std::nullopt},
        {"3092MODIfy:RPARameter:DISTance?fffffffff", std::nullopt},
        {"1020SCREen:IMAGe:BMP:DATAs?fffffffff", std::nullopt},
        {"1090CURRent:SAMPling:DATAs?123456789", std::nullopt},
        {"1101CURRent:SAMPling:EVENts?fffffffff", std::nullopt},
        {"4011COLor:WINTerface?0c", std::nullopt},
        {"4011COLor:WINTerface?", std::nullopt},
        // A length beyond the colours the request carries: none of them.
        {"4011COLor:WINTerface?ffff", "4011COLor:WINTerface."},
    };
    const otdrsim::InstrumentState before = sim.State();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.substr(0, 48));
        std::string reply = "none";
        // A request that is to go unanswered waits out a shortened time;
        // one that is to be answered has its whole time.
        std::optional<ShortTimeOuts> shortWaits;
        if (!c.answer) shortWaits.emplace();
        const int answered = SendCommandText(c.request, 2000, &reply);
        shortWaits.reset();
        EXPECT_EQ(answered == 1 ? std::optional(reply) : std::nullopt, c.answer);
        EXPECT_EQ(command.Handshake(), 1);
    }
    // Frames whose packet number cannot be read.
    for (const char* head : {"3093MODIfy:WPARameter:DISTance?zz", "1021SCREen:IMAGe:BMP:WDATAs?"}) {
        SCOPED_TRACE(head);
        std::vector<uint8_t> frame(COMMAND_FRAME_SIZE, 0);
        std::memcpy(frame.data(), head, std::strlen(head));
        std::string reply;
        {
            ShortTimeOuts shortWaits;
            EXPECT_EQ(SendCommandFrame(frame.data(), 0, 2000, nullptr, &reply), 0);
        }
        EXPECT_EQ(command.Handshake(), 1);
    }
    const otdrsim::InstrumentState after = sim.State();
    EXPECT_EQ(after.storage.zeroEntries, before.storage.zeroEntries);
    EXPECT_EQ(after.storage.zeroPackets, before.storage.zeroPackets);
    EXPECT_EQ(after.storage.distancePackCount, before.storage.distancePackCount);
    EXPECT_EQ(after.storage.distancePackets, before.storage.distancePackets);
    EXPECT_EQ(after.storage.colors, before.storage.colors);
    EXPECT_TRUE(after.storage.screen.uploaded.empty());
}

// A text 1030 longer than the plain form is still a text: answered, and the
// requests after it are served. Where it ends inside the frame's coefficient
// bytes it is taken once no more bytes come.
TEST_F(SimTest, LongText1030IsNotTakenForAFrame) {
    const std::string keyword = "1030CURRent:SAMPling:SPARameter?";
    for (size_t length : {27u, 28u, 30u, 40u}) {
        SCOPED_TRACE(length);
        std::string reply;
        ASSERT_EQ(SendCommandText(keyword + std::string(length, '1'), 20000, &reply), 1);
        EXPECT_EQ(reply, "1030CURRent:SAMPling:SPARameter.");
        EXPECT_EQ(command.Handshake(), 1);
    }
    EXPECT_EQ(sim.RequestCount(), 8u);
}

TEST_F(SimTest, DroppedConnectionAndANewOne) {
    // The simulator drops the connection within its 20 ms tick; two seconds
    // cover a loaded machine that holds up its thread.
    sim.DropConnection();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(command.Handshake(), 0);
    theApp.m_Socket.StopComm();
    ASSERT_TRUE(
        theApp.m_Socket.ConnectTo("127.0.0.1", Port(), SOCKET_FAMILY_INET, SOCKET_TYPE_STREAM));
    EXPECT_EQ(command.Handshake(), 1);
    EXPECT_EQ(sim.PeerAddresses().size(), 2u);
}

TEST_F(SimTest, DatagramsCarryTheSameCommands) {
    theApp.m_Socket.StopComm();
    ASSERT_TRUE(theApp.m_Socket.ConnectTo("127.0.0.1", std::to_string(sim.UdpPort()),
                                          SOCKET_FAMILY_INET, SOCKET_TYPE_DGRAM));
    std::string model;
    EXPECT_EQ(command.ReadModelName(&model), 1);
    EXPECT_EQ(model, "SK7710");
    EXPECT_EQ(command.WriteDistanceOffset(1, 1, 3.5f, 0.5f), 1);
    EXPECT_EQ(sim.State().excursValue, 3.5f);
}

TEST(OtdrSimProgram, RunsStandaloneAndSaysHowToStop) {
    const std::string program = BRENVALE_BINARY_DIR "/tools/instrument-sim/otdr-sim";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << "otdr-sim is not built";
    QProcess process;
    process.start(QString::fromStdString(program), {"--port", "0", "--model", "RM5400"});
    ASSERT_TRUE(process.waitForStarted(30000));
    std::string out;
    while (out.find("Ctrl+C") == std::string::npos && process.waitForReadyRead(30000))
        out += process.readAllStandardOutput().toStdString();
    ASSERT_NE(out.find("Press Ctrl+C to stop it."), std::string::npos) << out;
    const std::string marker = "127.0.0.1:";
    size_t at = out.find(marker);
    ASSERT_NE(at, std::string::npos) << out;
    const std::string port = std::to_string(std::stoi(out.substr(at + marker.size())));

    CSocketInterface& link = theApp.m_Socket;
    ASSERT_TRUE(link.ConnectTo("127.0.0.1", port, SOCKET_FAMILY_INET, SOCKET_TYPE_STREAM));
    std::string model;
    EXPECT_EQ(theApp.m_Command.ReadModelName(&model), 1);
    EXPECT_EQ(model, "RM5400");
    // Its screen is the 480 x 272 picture of 4-byte pixels: 510 packets.
    std::string packets;
    EXPECT_EQ(theApp.m_Command.ReadImagePacksum(&packets), 1);
    EXPECT_EQ(packets, "1fe");
    link.StopComm();

    process.terminate();  // what Ctrl+C does: SIGTERM and SIGINT both stop it
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_NE(process.readAllStandardOutput().toStdString().find("Stopped."), std::string::npos);
}

// The generation follows the model where the model tells it; the older
// generation answers packet count 1 and so takes the single-block paths.
TEST(SimGeneration, ModelChoosesTheGeneration) {
    struct Case {
        const char* model;
        std::optional<otdrsim::Generation> chosen;
        const char* count;
    };
    const Case cases[] = {{"RM5100", std::nullopt, "01"},
                          {"RM6100", std::nullopt, "04"},
                          {"SK7710", std::nullopt, "04"},
                          {"SK7710", otdrsim::Generation::Older, "01"},
                          {"RM5100", otdrsim::Generation::Newer, "04"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        otdrsim::InstrumentState state = otdrsim::InstrumentState::ForModel(c.model);
        if (c.chosen) state.SetGeneration(*c.chosen);
        otdrsim::InstrumentSim sim(std::move(state));
        ASSERT_TRUE(sim.Start(0));
        ASSERT_TRUE(theApp.m_Socket.ConnectTo("127.0.0.1", std::to_string(sim.Port()),
                                              SOCKET_FAMILY_INET, SOCKET_TYPE_STREAM));
        std::string zero, distance;
        EXPECT_EQ(theApp.m_Command.ReadZeroRespondPacksum(&zero), 1);
        EXPECT_EQ(theApp.m_Command.ReadDistancePacksum(&distance), 1);
        EXPECT_EQ(zero, c.count);
        EXPECT_EQ(distance, c.count);
        theApp.m_Socket.StopComm();
    }
}

// Runs otdr-sim with args until it has said how to stop it; its output.
std::string StartSimProgram(QProcess& process, const QStringList& args) {
    const std::string program = BRENVALE_BINARY_DIR "/tools/instrument-sim/otdr-sim";
    process.start(QString::fromStdString(program), args);
    if (!process.waitForStarted(30000)) return {};
    std::string out;
    while (out.find("Ctrl+C") == std::string::npos && process.waitForReadyRead(30000))
        out += process.readAllStandardOutput().toStdString();
    return out;
}

// The port after marker in text; 0 when it is not there.
int PortAfter(const std::string& text, const std::string& marker) {
    size_t at = text.find(marker);
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + marker.size());
}

TEST(OtdrSimProgram, SaysWhereUdpGoesWhenItsPortIsTaken) {
    if (!std::filesystem::exists(BRENVALE_BINARY_DIR "/tools/instrument-sim/otdr-sim"))
        GTEST_SKIP() << "otdr-sim is not built";
    // Take a UDP port on the loopback address whose TCP twin is free: other
    // tests running at the same time hold TCP ports of their own, so try
    // until one is free on both.
    int udp = -1;
    int taken = 0;
    for (int attempt = 0; attempt < 50 && taken == 0; ++attempt) {
        udp = ::socket(AF_INET, SOCK_DGRAM, 0);
        ASSERT_GE(udp, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::bind(udp, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
        socklen_t len = sizeof sa;
        ASSERT_EQ(::getsockname(udp, reinterpret_cast<sockaddr*>(&sa), &len), 0);
        const int tcp = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(tcp, 0);
        const int on = 1;
        ::setsockopt(tcp, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(tcp, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 && ::listen(tcp, 1) == 0)
            taken = ntohs(sa.sin_port);
        else
            ::close(udp);
        ::close(tcp);
    }
    ASSERT_NE(taken, 0) << "no loopback port was free for both TCP and UDP";

    QProcess process;
    const std::string out = StartSimProgram(
        process, {"--port", QString::number(taken), "--model", "RM5400", "--generation", "older"});
    ::close(udp);
    ASSERT_NE(out.find("Press Ctrl+C to stop it."), std::string::npos) << out;
    EXPECT_EQ(out.find("TCP and UDP"), std::string::npos) << out;
    EXPECT_NE(out.find("UDP port " + std::to_string(taken) + " is taken"), std::string::npos)
        << out;
    EXPECT_NE(out.find("older generation"), std::string::npos) << out;
    EXPECT_EQ(PortAfter(out, "127.0.0.1:"), taken) << out;
    const int other = PortAfter(out, "UDP on 127.0.0.1:");
    ASSERT_GT(other, 0) << out;
    EXPECT_NE(other, taken);

    // The UDP port it names answers, as an instrument of the older generation.
    ASSERT_TRUE(theApp.m_Socket.ConnectTo("127.0.0.1", std::to_string(other), SOCKET_FAMILY_INET,
                                          SOCKET_TYPE_DGRAM));
    std::string model, count;
    EXPECT_EQ(theApp.m_Command.ReadModelName(&model), 1);
    EXPECT_EQ(model, "RM5400");
    EXPECT_EQ(theApp.m_Command.ReadZeroRespondPacksum(&count), 1);
    EXPECT_EQ(count, "01");
    theApp.m_Socket.StopComm();
    process.terminate();
    EXPECT_TRUE(process.waitForFinished(30000));
}

// A stop and continue (a shell's Ctrl+Z and fg) leaves the simulator
// stoppable: the first SIGTERM or Ctrl+C ends it, every time, also one sent
// while it is stopped (a shell's kill of a stopped job, which then continues
// it). Before, the signal could land on a server thread while the main
// thread slept on.
TEST(OtdrSimProgram, FirstStopSignalAfterStopAndContinueEndsIt) {
    if (!std::filesystem::exists(BRENVALE_BINARY_DIR "/tools/instrument-sim/otdr-sim"))
        GTEST_SKIP() << "otdr-sim is not built";
    for (int run = 0; run < 16; ++run) {
        const bool whileStopped = run % 2 == 1;
        const int stopSignal = run % 4 < 2 ? SIGTERM : SIGINT;
        SCOPED_TRACE(std::to_string(run) + (whileStopped ? ": sent while stopped" : ": after"));
        QProcess process;
        const std::string out = StartSimProgram(process, {"--port", "0"});
        ASSERT_NE(out.find("Press Ctrl+C to stop it."), std::string::npos) << out;
        const pid_t pid = static_cast<pid_t>(process.processId());
        ASSERT_GT(pid, 0);
        ASSERT_EQ(::kill(pid, SIGSTOP), 0);
        // The signal sent while stopped, or after the continue.
        const int order[] = {whileStopped ? stopSignal : SIGCONT,
                             whileStopped ? SIGCONT : stopSignal};
        for (int sent : order) ASSERT_EQ(::kill(pid, sent), 0);
        const bool ended = process.waitForFinished(20000);
        if (!ended) {
            process.kill();
            process.waitForFinished(20000);
        }
        ASSERT_TRUE(ended) << "signal " << stopSignal << " did not stop it";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_NE(process.readAllStandardOutput().toStdString().find("Stopped."),
                  std::string::npos);
    }
}

}  // namespace
