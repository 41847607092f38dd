// The simulated instrument itself: what it takes as one request, and the
// standalone program.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <filesystem>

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

TEST_F(SimTest, UnknownCommandIsRecordedAndUnanswered) {
    std::string reply = "unchanged";
    EXPECT_EQ(SendCommandText("9999NOSUch?", 5000, &reply), 0);
    EXPECT_EQ(reply, "unchanged");
    EXPECT_EQ(sim.Requests().at(0), Bytes("9999NOSUch?\0\r\n", 14));
    EXPECT_EQ(command.Handshake(), 1);
}

TEST_F(SimTest, DroppedConnectionAndANewOne) {
    sim.DropConnection();
    platform::Sleep(2000);  // 100 ms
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
    ASSERT_TRUE(process.waitForStarted(5000));
    std::string out;
    while (out.find("Ctrl+C") == std::string::npos && process.waitForReadyRead(5000))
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
    link.StopComm();

    process.terminate();  // what Ctrl+C does: SIGTERM and SIGINT both stop it
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_NE(process.readAllStandardOutput().toStdString().find("Stopped."), std::string::npos);
}

}  // namespace
