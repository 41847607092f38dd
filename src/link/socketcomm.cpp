#include "link/socketcomm.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>

#include "platform/core/text.h"
#include "platform/core/timing.h"

namespace {

uint16_t Swap16(uint16_t v) {
    if constexpr (std::endian::native == std::endian::big) return v;
    return static_cast<uint16_t>((v >> 8) | (v << 8));
}

uint32_t Swap32(uint32_t v) {
    if constexpr (std::endian::native == std::endian::big) return v;
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// Room for 499 bytes of host text and its NUL.
constexpr size_t HOST_TEXT_BYTES = 500;

// The port of ConnectTo: decimal digits only, 1 to 65535; 0 otherwise.
uint16_t DecimalPort(const std::string& text) {
    if (text.empty() || text.size() > 5) return 0;
    unsigned value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value <= 65535 ? static_cast<uint16_t>(value) : 0;
}

// A time-out of the program in real milliseconds to wait now (< 0: no limit).
int WaitMs(uint32_t timeoutMs) {
    if (timeoutMs == SOCKET_WAIT_INFINITE) return -1;
    int ms = timeoutMs > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(timeoutMs);
    return platform::ScaledMs(ms);
}

}  // namespace

uint16_t SockAddrIn::HostPort() const {
    return Swap16(port);
}
uint32_t SockAddrIn::HostAddress() const {
    return Swap32(address);
}

bool SockAddrIn::CreateFrom(const std::string& host, const std::string& service, int fam) {
    Clear();
    address = Swap32(CSocketComm::GetIPAddress(host));
    port = Swap16(CSocketComm::GetPortNumber(service));
    family = static_cast<uint16_t>(fam);
    return !IsNull();
}

CSocketComm::~CSocketComm() {
    StopComm();
}

bool CSocketComm::ConnectTo(const std::string& host, const std::string& port, int family,
                            int type) {
    std::string ansiHost = platform::ToAnsi(host);
    if (ansiHost.size() >= HOST_TEXT_BYTES) return false;
    if (IsOpen()) return false;
    if (family != SOCKET_FAMILY_INET) return false;
    if (type != SOCKET_TYPE_STREAM && type != SOCKET_TYPE_DGRAM) return false;

    platform::Socket socket;
    if (!socket.Create(type == SOCKET_TYPE_STREAM ? platform::SocketKind::Stream
                                                  : platform::SocketKind::Datagram))
        return false;
    // The local end is left to the kernel: binding it to the first address of
    // the machine's host name fails wherever that name does not resolve, or
    // resolves to an address that cannot reach the instrument.

    // The peer: a dotted address only; a host name gives no address.
    uint32_t peer = platform::ParseDottedIPv4(ansiHost);
    uint16_t peerPort = DecimalPort(port);
    if (peer == platform::kNoIPv4Address || peerPort == 0) return false;
    if (!socket.Connect(peer, peerPort, platform::ScaledMs(SOCKET_CONNECT_TIMEOUT_MS)))
        return false;

    m_Socket = std::move(socket);
    m_hSocket = static_cast<uintptr_t>(m_Socket.Handle());
    m_nDiscardsDue = 1;
    m_nDiscardedBytes = 0;
    ++m_nConnections;
    return true;
}

void CSocketComm::StopComm() {
    if (!IsOpen()) return;
    CloseComm();
    platform::Sleep(50);
}

void CSocketComm::CloseComm() {
    if (!IsOpen()) return;
    ShutdownConnection(m_Socket);
    m_hSocket = SOCKET_INVALID_HANDLE;
    m_nDiscardsDue = 1;
    m_nDiscardedBytes = 0;
}

int32_t CSocketComm::ReadComm(uint8_t* buffer, uint32_t size, uint32_t timeoutMs) {
    return ReadCommWithin(buffer, size, WaitMs(timeoutMs));
}

int32_t CSocketComm::ReadCommWithin(uint8_t* buffer, uint32_t size, int waitMs) {
    if (!buffer || size == 0) return 0;
    if (!IsOpen()) return 0;
    uint32_t take = size > 0x7FFFFFFFu ? 0x7FFFFFFFu : size;
    long count = 0;
    int ready = m_Socket.ReceiveWithin(buffer, take, waitMs, count);
    if (ready == 0) return 0;
    if (ready < 0 || count <= 0) return -1;
    return static_cast<int32_t>(count);
}

uint32_t CSocketComm::DiscardPending() {
    uint32_t discarded = 0;
    uint8_t scrap[4096];
    while (discarded < DISCARD_LIMIT) {
        const int32_t count = ReadCommWithin(scrap, sizeof scrap, 0);
        if (count <= 0) break;
        discarded += static_cast<uint32_t>(count);
        // The NUL, CR or LF that ends a reply, come late, answers nothing
        // and names nothing: it is the end of a reply already taken (as it
        // is after a reply of fixed length), not bytes sent unasked.
        m_nDiscardedBytes += static_cast<uint64_t>(std::count_if(
            scrap, scrap + count, [](uint8_t b) { return b != 0 && b != '\r' && b != '\n'; }));
    }
    return discarded;
}

int32_t CSocketComm::WriteComm(const uint8_t* buffer, uint32_t count, uint32_t timeoutMs) {
    if (!IsOpen() || !buffer) return 0;
    // The send itself waits for room where the socket has none, so no
    // separate wait goes before it: a request costs one system call.
    int wait = WaitMs(timeoutMs);
    uint32_t take = count > 0x7FFFFFFFu ? 0x7FFFFFFFu : count;
    long sent = m_Socket.SendAll(buffer, take, wait);
    if (sent < 0) return -1;
    return static_cast<int32_t>(sent);
}

uint32_t CSocketComm::GetIPAddress(const std::string& host) {
    std::string name = host;
    if (name.empty()) {
        char local[260] = {};
        if (!GetLocalName(local, sizeof local)) return platform::kNoIPv4Address;
        name = local;
    }
    std::string ansi = platform::ToAnsi(name);
    if (ansi.size() >= 260) ansi.resize(259);
    uint32_t address = platform::ParseDottedIPv4(ansi);
    if (address == platform::kNoIPv4Address && ansi != "255.255.255.255")
        address = platform::ResolveIPv4(ansi);
    return address;
}

uint16_t CSocketComm::GetPortNumber(const std::string& service) {
    if (service.empty()) return 0;
    if (std::isdigit(static_cast<unsigned char>(service[0]))) {
        unsigned long value = 0;
        for (char c : service) {
            if (!std::isdigit(static_cast<unsigned char>(c))) break;
            value = value * 10 + static_cast<unsigned long>(c - '0');
            if (value > 0xFFFF) return 0;
        }
        return static_cast<uint16_t>(value);
    }
    return platform::ServicePort(platform::ToAnsi(service));
}

bool CSocketComm::GetLocalName(char* buffer, uint32_t chars) {
    if (!buffer || chars == 0) return false;
    std::string name;
    if (!platform::LocalHostName(name)) return false;
    std::string canonical = platform::CanonicalHostName(name);
    if (!canonical.empty()) name = canonical;
    std::string text = platform::FromAnsi(name);
    if (chars < text.size() + 1) return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

bool CSocketComm::ShutdownConnection(platform::Socket& socket) {
    return socket.ShutdownAndClose();
}
