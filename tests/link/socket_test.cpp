// The client socket against the simulated instrument over loopback.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "link/socketinterface.h"
#include "platform/core/timing.h"
#include "support/simulatorfixture.h"

namespace {

class SocketTest : public SimulatorTest {
protected:
    bool Connect(CSocketInterface& s) {
        return s.ConnectTo("127.0.0.1", Port(), SOCKET_FAMILY_INET, SOCKET_TYPE_STREAM);
    }
    static void SendHandshake(CSocketInterface& s) {
        const uint8_t request[] = "0010HANDshake?";
        ASSERT_EQ(s.SendWithCrLf(request, sizeof request, 1000), 17);
    }
    static std::string Read(CSocketInterface& s, uint32_t timeoutMs) {
        uint8_t buffer[100] = {};
        int32_t n = s.ReadComm(buffer, sizeof buffer, timeoutMs);
        return n > 0 ? std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(n))
                     : "<" + std::to_string(n) + ">";
    }
};

TEST_F(SocketTest, ConnectsWithoutBindingToTheHostNamesAddress) {
    CSocketInterface link;
    EXPECT_FALSE(link.IsOpen());
    ASSERT_TRUE(Connect(link));
    EXPECT_TRUE(link.IsOpen());
    EXPECT_NE(link.m_hSocket, SOCKET_INVALID_HANDLE);
    // The kernel chose the local end: the loopback address, never the
    // address the machine's host name resolves to (127.0.1.1 on many
    // machines, nothing at all on some).
    EXPECT_EQ(link.LocalAddress(), "127.0.0.1");
    SendHandshake(link);
    EXPECT_EQ(Read(link, 20000), "0010HANDshake.");
    ASSERT_EQ(sim.PeerAddresses().size(), 1u);
    EXPECT_EQ(sim.PeerAddresses()[0], "127.0.0.1");
}

TEST_F(SocketTest, ConnectOnAnOpenConnectionFailsAndKeepsTheOldOne) {
    CSocketInterface link;
    ASSERT_TRUE(Connect(link));
    uintptr_t handle = link.m_hSocket;
    EXPECT_FALSE(Connect(link));
    EXPECT_EQ(link.m_hSocket, handle);
    SendHandshake(link);
    EXPECT_EQ(Read(link, 20000), "0010HANDshake.");
    EXPECT_EQ(sim.PeerAddresses().size(), 1u);
}

TEST_F(SocketTest, RefusedAddressesAndPortsLeaveItClosed) {
    struct Case {
        const char* host;
        std::string port;
    } cases[] = {
        {"localhost", Port()},  // a name: no look-up takes place
        {"127.0.0.1", "abc"},   // not a decimal port
        {"127.0.0.1", "0"},    {"127.0.0.1", ""}, {"", Port()},
    };
    for (const Case& c : cases) {
        CSocketInterface link;
        EXPECT_FALSE(link.ConnectTo(c.host, c.port, SOCKET_FAMILY_INET, SOCKET_TYPE_STREAM))
            << c.host << ":" << c.port;
        EXPECT_FALSE(link.IsOpen());
        EXPECT_EQ(link.m_hSocket, SOCKET_INVALID_HANDLE);
    }
    CSocketInterface link;
    EXPECT_FALSE(
        link.ConnectTo(std::string(600, '1'), Port(), SOCKET_FAMILY_INET, SOCKET_TYPE_STREAM));
    EXPECT_TRUE(sim.PeerAddresses().empty());
}

TEST_F(SocketTest, RefusedConnectionFails) {
    sim.RefuseConnections(true);
    CSocketInterface link;
    EXPECT_FALSE(Connect(link));
    EXPECT_FALSE(link.IsOpen());
    sim.RefuseConnections(false);
    EXPECT_TRUE(Connect(link));
}

TEST_F(SocketTest, ReadWithTimeOutZero) {
    CSocketInterface link;
    ASSERT_TRUE(Connect(link));
    platform::SetTimeScaleForTests(1.0);
    uint8_t buffer[64];
    unsigned long start = platform::GetTickCount();
    EXPECT_EQ(link.ReadComm(buffer, sizeof buffer, 0), 0);
    // No wait at all: far below any time-out, with room for a loaded machine.
    EXPECT_LT(platform::GetTickCount() - start, 2500u);
    // Refused arguments.
    EXPECT_EQ(link.ReadComm(nullptr, 10, 0), 0);
    EXPECT_EQ(link.ReadComm(buffer, 0, 0), 0);

    // The reply, once it is there, is taken without a wait: looked for
    // every 50 ms, for as long as a loaded machine may hold up the
    // simulator.
    SendHandshake(link);
    int32_t got = 0;
    for (int i = 0; i < 400 && got == 0; ++i) {
        platform::Sleep(50);
        got = link.ReadComm(buffer, sizeof buffer, 0);
    }
    EXPECT_EQ(got, 14);
}

TEST_F(SocketTest, ReadWaitsItsWholeTimeOutAndEndsWhenTheReplyComes) {
    CSocketInterface link;
    ASSERT_TRUE(Connect(link));
    platform::SetTimeScaleForTests(1.0);
    // Waits in a row that differ a little, and one much shorter after a long
    // one: each ends with nothing after its own time-out, never before it
    // (and the short one well before the long one's time). A loaded machine
    // may wake the reader a second late: the long waits are seconds long,
    // and the bound above each allows for that.
    for (uint32_t wait : {3000u, 3004u, 60u, 200u}) {
        unsigned long start = platform::GetTickCount();
        EXPECT_EQ(Read(link, wait), "<0>") << wait;
        unsigned long spent = platform::GetTickCount() - start;
        EXPECT_GE(spent, wait) << wait;
        EXPECT_LT(spent, wait + 2500) << wait;
    }
    // A reply that comes during a long wait ends it at once.
    otdrsim::FaultPlan late;
    late.delayMs = 150;
    sim.AddFault(late);
    SendHandshake(link);
    unsigned long start = platform::GetTickCount();
    EXPECT_EQ(Read(link, 5000), "0010HANDshake.");
    EXPECT_LT(platform::GetTickCount() - start, 2500u);
}

TEST_F(SocketTest, ClosedPeerReadsMinusOneAtOnceAndStaysOpen) {
    CSocketInterface link;
    ASSERT_TRUE(Connect(link));
    platform::SetTimeScaleForTests(1.0);
    otdrsim::FaultPlan close;
    close.closeConnection = true;
    sim.AddFault(close);
    SendHandshake(link);
    unsigned long start = platform::GetTickCount();
    EXPECT_EQ(Read(link, 5000), "<-1>");
    EXPECT_LT(platform::GetTickCount() - start, 2500u);
    EXPECT_TRUE(link.IsOpen());
}

TEST_F(SocketTest, StopCommOnAClosedObjectDoesNotPause) {
    platform::SetTimeScaleForTests(1.0);
    CSocketInterface link;
    // The fastest of a few stops: a loaded machine may hold up one of them,
    // but a pause would be in every one.
    unsigned long fastest = ~0ul;
    for (int i = 0; i < 5; ++i) {
        const unsigned long start = platform::GetTickCount();
        link.StopComm();
        fastest = std::min(fastest, platform::GetTickCount() - start);
    }
    EXPECT_LT(fastest, 40u);

    ASSERT_TRUE(Connect(link));
    const unsigned long start = platform::GetTickCount();
    link.StopComm();
    EXPECT_GE(platform::GetTickCount() - start, 45u);
    EXPECT_FALSE(link.IsOpen());
    // Connecting again works after a stop.
    EXPECT_TRUE(Connect(link));
}

TEST_F(SocketTest, ReplyInTwoPartsComesBackInTwoReads) {
    CSocketInterface link;
    ASSERT_TRUE(Connect(link));
    // A second apart, so that a test thread held up on a loaded machine
    // still finds the first part alone; the second read waits far longer.
    otdrsim::FaultPlan split;
    split.splitAt = 8;
    split.splitDelayMs = 1000;
    sim.AddFault(split);
    SendHandshake(link);
    EXPECT_EQ(Read(link, 5000), "0010HAND");
    EXPECT_EQ(Read(link, 25000), "shake.");
}

TEST_F(SocketTest, SendWithCrLfAppendsTheLineEnd) {
    CSocketInterface link;
    ASSERT_TRUE(Connect(link));
    const uint8_t text[] = {'0', '0', '2', '0', 'E', 'X', 'I', 'T', '?', 0};
    EXPECT_EQ(link.SendWithCrLf(text, sizeof text, 1000), 12);
    // Generous: a loaded machine may hold up the simulator for seconds.
    EXPECT_EQ(Read(link, 20000), "0020EXIT.");
    EXPECT_EQ(sim.Requests().at(0), Bytes("0020EXIT?\0\r\n", 12));
    // Too long for the work buffer: nothing goes.
    std::vector<uint8_t> huge(CSocketInterface::MAX_SEND_LENGTH + 1, 'x');
    EXPECT_EQ(link.SendWithCrLf(huge.data(), static_cast<uint32_t>(huge.size()), 1000), 0);
    // Closed: nothing to write to.
    link.StopComm();
    EXPECT_EQ(link.SendWithCrLf(text, sizeof text, 1000), 0);
}

TEST_F(SocketTest, DatagramConnection) {
    CSocketInterface link;
    ASSERT_NE(sim.UdpPort(), 0);
    ASSERT_TRUE(link.ConnectTo("127.0.0.1", std::to_string(sim.UdpPort()), SOCKET_FAMILY_INET,
                               SOCKET_TYPE_DGRAM));
    SendHandshake(link);
    // Generous: a loaded machine may schedule the simulator's thread late.
    EXPECT_EQ(Read(link, 5000), "0010HANDshake.");
}

TEST(SockAddrInTest, Layout) {
    SockAddrIn a;
    EXPECT_EQ(SockAddrIn::Size(), 16);
    EXPECT_TRUE(a.IsNull());
    ASSERT_TRUE(a.CreateFrom("127.0.0.1", "5888", SOCKET_FAMILY_INET));
    EXPECT_EQ(a.family, SOCKET_FAMILY_INET);
    EXPECT_EQ(a.HostPort(), 5888);
    EXPECT_EQ(a.HostAddress(), 0x7F000001u);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&a);
    // Network byte order: 5888 = 0x1700, 127.0.0.1.
    EXPECT_EQ(bytes[2], 0x17);
    EXPECT_EQ(bytes[3], 0x00);
    EXPECT_EQ(bytes[4], 127);
    EXPECT_EQ(bytes[7], 1);
    a.Clear();
    EXPECT_TRUE(a.IsNull());
    EXPECT_EQ(CSocketComm::GetPortNumber("80abc"), 80);
    EXPECT_EQ(CSocketComm::GetPortNumber("no-such-service-here"), 0);
    EXPECT_EQ(CSocketComm::GetIPAddress("10.1.2.3"), 0x0A010203u);
    char name[4];
    EXPECT_FALSE(CSocketComm::GetLocalName(nullptr, 10));
    EXPECT_FALSE(CSocketComm::GetLocalName(name, 0));
}

// A listening socket on the loopback address whose backlog is full: the
// system drops further connection attempts, which then stay unanswered.
class FullBacklog {
public:
    FullBacklog() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa = Loopback(0);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        ::listen(listener_, 0);
        socklen_t len = sizeof sa;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&sa), &len);
        port_ = ntohs(sa.sin_port);
        // Connections that are never accepted fill the backlog.
        for (int& fd : fillers_) {
            fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            sockaddr_in peer = Loopback(port_);
            ::connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer);
        }
        platform::Sleep(100);
    }
    ~FullBacklog() {
        for (int fd : fillers_) ::close(fd);
        ::close(listener_);
    }
    std::string Port() const { return std::to_string(port_); }

    static sockaddr_in Loopback(uint16_t port) {
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(port);
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return sa;
    }

private:
    int listener_ = -1;
    int fillers_[3] = {-1, -1, -1};
    uint16_t port_ = 0;
};

// A peer that takes the connection and never reads: sends fill its window,
// then a send has to wait for room. That wait lasts the send's time-out and
// the send reports only what went.
TEST_F(SocketTest, SendThatFindsNoRoomWaitsItsTimeOutAndReportsWhatWent) {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa = FullBacklog::Loopback(0);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    socklen_t len = sizeof sa;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&sa), &len);
    CSocketInterface link;
    ASSERT_TRUE(link.ConnectTo("127.0.0.1", std::to_string(ntohs(sa.sin_port)), SOCKET_FAMILY_INET,
                               SOCKET_TYPE_STREAM));
    platform::SetTimeScaleForTests(1.0);
    std::string chunk(6000, 'x');
    const auto* bytes = reinterpret_cast<const uint8_t*>(chunk.data());
    int32_t sent = 0;
    unsigned long spent = 0;
    for (int i = 0; i < 100000; ++i) {
        unsigned long start = platform::GetTickCount();
        sent = link.SendWithCrLf(bytes, static_cast<uint32_t>(chunk.size()), 200);
        spent = platform::GetTickCount() - start;
        if (sent != static_cast<int32_t>(chunk.size() + 2)) break;
    }
    EXPECT_LT(sent, static_cast<int32_t>(chunk.size() + 2));
    EXPECT_GE(sent, 0);
    EXPECT_GE(spent, 200u);
    EXPECT_LT(spent, 2500u);
    link.StopComm();
    ::close(listener);
}

// A connection attempt that is never answered gives up after 21 s (scaled);
// a refused one fails at once.
TEST_F(SocketTest, ConnectGivesUpWhenThePeerNeverAnswers) {
    FullBacklog peer;
    CSocketInterface link;
    unsigned long ms = 0;
    {
        ShortTimeOuts shortWaits;
        unsigned long start = platform::GetTickCount();
        EXPECT_FALSE(
            link.ConnectTo("127.0.0.1", peer.Port(), SOCKET_FAMILY_INET, SOCKET_TYPE_STREAM));
        ms = platform::GetTickCount() - start;
    }
    // The bound above allows a wake-up seconds late on a loaded machine, and
    // stays far below a wait of twice the time.
    EXPECT_GE(ms, static_cast<unsigned long>(ScaledForTests(21000)) - 10);
    EXPECT_LT(ms, static_cast<unsigned long>(ScaledForTests(21000)) + 3000);
    EXPECT_FALSE(link.IsOpen());

    // A port that nothing listens on: held by a socket that never listens.
    int bound = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa = FullBacklog::Loopback(0);
    ASSERT_EQ(::bind(bound, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    socklen_t len = sizeof sa;
    ::getsockname(bound, reinterpret_cast<sockaddr*>(&sa), &len);
    const unsigned long start = platform::GetTickCount();
    EXPECT_FALSE(link.ConnectTo("127.0.0.1", std::to_string(ntohs(sa.sin_port)), SOCKET_FAMILY_INET,
                                SOCKET_TYPE_STREAM));
    // Refused at once, long before the give-up time.
    EXPECT_LT(platform::GetTickCount() - start, 2500u);
    ::close(bound);
    EXPECT_FALSE(link.IsOpen());
    // And the link still connects where someone answers.
    EXPECT_TRUE(Connect(link));
}

}  // namespace
