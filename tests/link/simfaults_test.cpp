// The simulator's spoilt replies as a plain peer on the loopback address sees
// them: the fault options of the otdr-sim program, and the slow link that
// sends each reply in pieces.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QProcess>
#include <QString>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "instrumentsim.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kProgram = BRENVALE_BINARY_DIR "/tools/instrument-sim/otdr-sim";

// Runs otdr-sim with args until it has said how to stop it; its output.
std::string StartProgram(QProcess& process, const QStringList& args) {
    process.start(QString::fromStdString(kProgram), args);
    if (!process.waitForStarted(30000)) return {};
    std::string out;
    while (out.find("Ctrl+C") == std::string::npos && process.waitForReadyRead(30000))
        out += process.readAllStandardOutput().toStdString();
    return out;
}

int PortIn(const std::string& out) {
    const std::string marker = "127.0.0.1:";
    const size_t at = out.find(marker);
    return at == std::string::npos ? 0 : std::atoi(out.c_str() + at + marker.size());
}

// A plain TCP client on 127.0.0.1 that records each piece of a reply as it
// comes.
class RawPeer {
public:
    struct Piece {
        std::string bytes;
        Clock::time_point at;
    };

    explicit RawPeer(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(static_cast<uint16_t>(port));
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~RawPeer() {
        if (fd_ >= 0) ::close(fd_);
    }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    bool Connected() const { return fd_ >= 0; }
    bool Closed() const { return closed_; }

    // Sends request as the program does (its text, NUL, CR and LF) and
    // receives until nothing has come for quietMs after the first bytes (or
    // within firstMs before them: long enough for a simulator held up on a
    // loaded machine), or the peer closes.
    std::vector<Piece> Ask(const std::string& request, int quietMs = 300, int firstMs = 20000) {
        const std::string wire = request + std::string("\0\r\n", 3);
        if (::send(fd_, wire.data(), wire.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(wire.size()))
            return {};
        std::vector<Piece> pieces;
        char buffer[65536];
        pollfd p{fd_, POLLIN, 0};
        while (::poll(&p, 1, pieces.empty() ? firstMs : quietMs) > 0) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                closed_ = true;
                break;
            }
            pieces.push_back({std::string(buffer, static_cast<size_t>(n)), Clock::now()});
        }
        return pieces;
    }
    std::string Reply(const std::string& request) {
        std::string whole;
        for (const Piece& piece : Ask(request)) whole += piece.bytes;
        return whole;
    }

private:
    int fd_ = -1;
    bool closed_ = false;
};

TEST(OtdrSimFaults, EachFaultOptionSpoilsTheRepliesItNames) {
    if (!std::filesystem::exists(kProgram)) GTEST_SKIP() << "otdr-sim is not built";
    QProcess process;
    const std::string out =
        StartProgram(process, {"--port", "0", "--model", "SK7710",
                               // A NUL inside the model's name.
                               "--fault-nul", "0290:17",
                               // Letters in the packet count, its keyword's colons and all.
                               "--fault-letters", "3030MODIfy:RPARameter:ZERO:PACKsum?:36",
                               // Two in the serial number.
                               "--fault-letters", "0110:10,2",
                               // Zero-drift packet 01 answered with packet 00.
                               "--fault-number", "3032MODIfy:RPARameter:ZERO?01:00",
                               // The software version cut by a close after 7 bytes.
                               "--fault-close", "0120:7"});
    ASSERT_NE(out.find("Press Ctrl+C to stop it."), std::string::npos) << out;
    EXPECT_NE(out.find("Fault: a NUL at byte 17 of each reply to 0290."), std::string::npos) << out;
    RawPeer peer(PortIn(out));
    ASSERT_TRUE(peer.Connected());

    std::string model = "0290RMODelname.SK7710";
    model[17] = '\0';
    EXPECT_EQ(peer.Reply("0290RMODelname?"), model);
    // Asked again, spoilt again: the fault holds for every reply.
    EXPECT_EQ(peer.Reply("0290RMODelname?"), model);
    EXPECT_EQ(peer.Reply("3030MODIfy:RPARameter:ZERO:PACKsum?"),
              "3030MODIfy:RPARameter:ZERO:PACKsum.0z");
    EXPECT_EQ(peer.Reply("0110RIDN?"), "0110RIDN.OzzR-SIM-000001");

    const std::string first = peer.Reply("3032MODIfy:RPARameter:ZERO?00");
    const std::string second = peer.Reply("3032MODIfy:RPARameter:ZERO?01");
    const std::string third = peer.Reply("3032MODIfy:RPARameter:ZERO?02");
    EXPECT_EQ(first.substr(0, 29), "3032MODIfy:RPARameter:ZERO.00");
    EXPECT_EQ(second, first);
    EXPECT_EQ(third.substr(0, 29), "3032MODIfy:RPARameter:ZERO.02");
    EXPECT_EQ(third.size(), first.size());

    // Other requests are answered whole.
    EXPECT_EQ(peer.Reply("0010HANDshake?"), "0010HANDshake.");
    EXPECT_FALSE(peer.Closed());
    EXPECT_EQ(peer.Reply("0120RSVEr?"), "0120RSV");
    EXPECT_TRUE(peer.Closed());

    process.terminate();
    EXPECT_TRUE(process.waitForFinished(30000));
}

// The model reply ends as the program's requests do, other replies as
// ever; the distance table pauses at its end and its NUL padding follows.
TEST(OtdrSimFaults, TheReplyEndingAndThePausedPaddingShapeTheRepliesTheyName) {
    if (!std::filesystem::exists(kProgram)) GTEST_SKIP() << "otdr-sim is not built";
    constexpr int kPauseMs = 1000;
    QProcess process;
    const std::string out = StartProgram(
        process, {"--port", "0", "--model", "RM6100", "--reply-ending", "0290:nul-crlf",
                  "--fault-pad", "3050:1531," + QString::number(kPauseMs)});
    ASSERT_NE(out.find("Press Ctrl+C to stop it."), std::string::npos) << out;
    RawPeer peer(PortIn(out));
    ASSERT_TRUE(peer.Connected());
    EXPECT_EQ(peer.Reply("0290RMODelname?"), std::string("0290RMODelname.RM6100\0\r\n", 24));
    EXPECT_EQ(peer.Reply("0010HANDshake?"), "0010HANDshake.");
    const std::vector<RawPeer::Piece> pieces =
        peer.Ask("3050MODIfy:RPARameter:DISTance?", 4 * kPauseMs);
    // The table, then the padding after the pause (half of it at least,
    // whatever else the machine is doing).
    std::string table, padding;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const bool afterPause =
            i > 0 && (!padding.empty() ||
                      pieces[i].at - pieces[i - 1].at >= std::chrono::milliseconds(kPauseMs / 2));
        (afterPause ? padding : table) += pieces[i].bytes;
    }
    EXPECT_EQ(table.substr(0, 31), "3050MODIfy:RPARameter:DISTance.");
    EXPECT_EQ((table.size() - 31) % 16, 0u);
    EXPECT_FALSE(padding.empty());
    EXPECT_EQ(table.size() + padding.size(), 1531u);
    EXPECT_EQ(padding, std::string(padding.size(), '\0'));
    process.terminate();
    EXPECT_TRUE(process.waitForFinished(30000));
}

TEST(OtdrSimFaults, MalformedFaultOptionIsRefusedWithTheUsage) {
    if (!std::filesystem::exists(kProgram)) GTEST_SKIP() << "otdr-sim is not built";
    const QStringList cases[] = {
        {"--fault-nul", "0290"},        {"--fault-nul", "0290:"},
        {"--fault-nul", ":17"},         {"--fault-nul", "0290:x"},
        {"--fault-close", "0290:-1"},   {"--fault-letters", "0290:3,0"},
        {"--fault-letters", "0290:3,"}, {"--fault-number", "1260:"},
        {"--fault-pad", "3050:1531,"},  {"--reply-ending", "0290:cr"},
        {"--reply-ending", ":nul"},     {"--fault-nul"},
    };
    for (const QStringList& args : cases) {
        QProcess process;
        process.start(QString::fromStdString(kProgram), QStringList{"--port", "0"} + args);
        ASSERT_TRUE(process.waitForFinished(30000)) << args.join(' ').toStdString();
        EXPECT_EQ(process.exitCode(), 2) << args.join(' ').toStdString();
        EXPECT_NE(process.readAllStandardError().toStdString().find("--fault-nul REQUEST:OFFSET"),
                  std::string::npos);
    }
}

// The slow link the tests play, in-process and from the command line, really
// sends each reply in pieces of its size with its pause between them.
TEST(OtdrSimSlowLink, EachReplyComesInPiecesWithItsPause) {
    // A second apart: a reader held up on a loaded machine for half of it
    // still sees each piece on its own.
    constexpr size_t kBytes = 5;
    constexpr int kPauseMs = 1000;
    const std::string reply = "0290RMODelname.SK7710";  // 21 bytes: five pieces
    auto check = [&](RawPeer& peer) {
        ASSERT_TRUE(peer.Connected());
        const std::vector<RawPeer::Piece> pieces = peer.Ask("0290RMODelname?", 4 * kPauseMs);
        std::string whole;
        for (const RawPeer::Piece& piece : pieces) whole += piece.bytes;
        EXPECT_EQ(whole, reply);
        ASSERT_EQ(pieces.size(), 5u);
        for (size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_LE(pieces[i].bytes.size(), kBytes) << i;
            if (i == 0) continue;
            // Half the pause at least, whatever else the machine is doing.
            EXPECT_GE(pieces[i].at - pieces[i - 1].at, std::chrono::milliseconds(kPauseMs / 2))
                << i;
        }
    };
    {
        SCOPED_TRACE("in-process");
        otdrsim::InstrumentSim sim;
        sim.SetSlowLink({kBytes, kPauseMs});
        ASSERT_TRUE(sim.Start(0));
        RawPeer peer(sim.Port());
        check(peer);
    }
    if (!std::filesystem::exists(kProgram)) GTEST_SKIP() << "otdr-sim is not built";
    SCOPED_TRACE("otdr-sim");
    QProcess process;
    const std::string out =
        StartProgram(process, {"--port", "0", "--piece-bytes", QString::number(kBytes),
                               "--piece-pause", QString::number(kPauseMs)});
    ASSERT_NE(out.find("in pieces of 5 bytes, " + std::to_string(kPauseMs) + " ms apart"),
              std::string::npos)
        << out;
    RawPeer peer(PortIn(out));
    check(peer);
    process.terminate();
    EXPECT_TRUE(process.waitForFinished(30000));
}

// A reply kept until the next request is sent only when that request comes,
// just before its own reply: however long the peer waits first.
TEST(OtdrSimFaults, AReplyKeptUntilTheNextRequestComesJustBeforeItsReply) {
    otdrsim::InstrumentSim sim;
    otdrsim::FaultPlan plan;
    plan.code = "0110";
    plan.untilNextRequest = true;
    sim.AddFault(plan);
    ASSERT_TRUE(sim.Start(0));
    RawPeer peer(sim.Port());
    ASSERT_TRUE(peer.Connected());
    // Nothing comes while the peer waits.
    EXPECT_TRUE(peer.Ask("0110RIDN?", 300, 2000).empty());
    std::string both;
    for (const RawPeer::Piece& piece : peer.Ask("0010HANDshake?", 3000)) both += piece.bytes;
    EXPECT_EQ(both, "0110RIDN." + sim.State().serial + "0010HANDshake.");
    // Only the one reply was kept.
    EXPECT_EQ(peer.Reply("0010HANDshake?"), "0010HANDshake.");
}

}  // namespace
