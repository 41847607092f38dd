#pragma once
// The client socket to the instrument: one IPv4 connection over TCP (or UDP),
// blocking and synchronous on the calling thread. CSocketComm holds the socket
// and every socket operation; CSocketManager adds nothing the program uses;
// CSocketInterface (socketinterface.h) adds the line-ending send of the
// transport.
#include <cstdint>
#include <string>

#include "platform/core/socket.h"

// Address family and socket types as ConnectTo takes them (the values of the
// system's AF_INET, SOCK_STREAM and SOCK_DGRAM).
constexpr int SOCKET_FAMILY_INET = 2;
constexpr int SOCKET_TYPE_STREAM = 1;
constexpr int SOCKET_TYPE_DGRAM = 2;

// How long a connection attempt that the peer neither accepts nor refuses
// may take before it fails (the system alone would wait two minutes and
// more, with the window blocked).
constexpr int SOCKET_CONNECT_TIMEOUT_MS = 21000;
// The time-out that means waiting without limit.
constexpr uint32_t SOCKET_WAIT_INFINITE = 0xFFFFFFFFu;
// The handle value of a closed connection.
constexpr uintptr_t SOCKET_INVALID_HANDLE = ~static_cast<uintptr_t>(0);

// A 16-byte IPv4 socket address: family, port and address in network byte
// order, eight zero bytes.
struct SockAddrIn {
    uint16_t family = 0;
    uint16_t port = 0;     // network byte order
    uint32_t address = 0;  // network byte order
    uint8_t zero[8] = {};

    SockAddrIn() = default;
    // All 16 bytes zero.
    void Clear() { *this = SockAddrIn(); }
    static constexpr int Size() { return 16; }
    // True when address and port are both zero.
    bool IsNull() const { return address == 0 && port == 0; }
    // address = GetIPAddress(host), port = GetPortNumber(service), both in
    // network byte order, and family. True when the result is not null.
    bool CreateFrom(const std::string& host, const std::string& service, int family);

    // The port and address in host byte order.
    uint16_t HostPort() const;
    uint32_t HostAddress() const;
};
static_assert(sizeof(SockAddrIn) == 16, "SockAddrIn has the layout of an IPv4 socket address");

class CSocketComm {
public:
    CSocketComm() = default;
    virtual ~CSocketComm();
    CSocketComm(const CSocketComm&) = delete;
    CSocketComm& operator=(const CSocketComm&) = delete;

    // Opens a connection to host (dotted IPv4 text; no name look-up) and port
    // (decimal text). False when a connection is already open (it stays as it
    // is) or when any step fails (the object stays closed): a refused
    // connection at once, one that is never answered after
    // SOCKET_CONNECT_TIMEOUT_MS.
    bool ConnectTo(const std::string& host, const std::string& port, int family, int type);
    // Closes an open connection and pauses 50 ms; nothing when closed.
    void StopComm();
    // The closing step itself.
    void CloseComm();
    bool IsOpen() const { return m_hSocket != SOCKET_INVALID_HANDLE; }
    // How many connections this object has opened: each connect gives the
    // open connection a new number (0 before the first).
    uint32_t ConnectionNumber() const { return m_nConnections; }

    // Waits up to timeoutMs for the socket to be readable, then receives once
    // at most size bytes: the count; 0 for a time-out or a refused argument;
    // -1 when the peer closed the connection or on an error.
    int32_t ReadComm(uint8_t* buffer, uint32_t size, uint32_t timeoutMs);
    // As ReadComm, with a wait already scaled to real milliseconds (< 0: no
    // limit). The transport uses it for the rest of a reply within a deadline.
    int32_t ReadCommWithin(uint8_t* buffer, uint32_t size, int waitMs);
    // Throws away, without waiting, every byte already received and not yet
    // read (at most DISCARD_LIMIT bytes, so a peer that never stops sending
    // cannot hold the caller). Returns the count thrown away.
    static constexpr uint32_t DISCARD_LIMIT = 1u << 20;
    uint32_t DiscardPending();
    // Waits up to timeoutMs until the socket can take bytes, then sends all
    // count bytes: count; fewer when the time-out ran out part-way; 0 for a
    // time-out before anything went or a refused argument; -1 on an error.
    int32_t WriteComm(const uint8_t* buffer, uint32_t count, uint32_t timeoutMs);

    // Look-ups.
    static uint32_t GetIPAddress(const std::string& host);      // host byte order
    static uint16_t GetPortNumber(const std::string& service);  // host byte order
    static bool GetLocalName(char* buffer, uint32_t chars);
    static bool ShutdownConnection(platform::Socket& socket);

    // The local end's address of the open connection (dotted text).
    std::string LocalAddress() const { return m_Socket.LocalAddress(); }

    // The handle of the open connection, SOCKET_INVALID_HANDLE when closed.
    uintptr_t m_hSocket = SOCKET_INVALID_HANDLE;
    // Before how many more requests the bytes waiting on the connection are
    // discarded, because bytes of an earlier reply may still be on their
    // way. The transport counts it down by one for each reply of fixed
    // length that comes whole and sets it again after any other exchange, or
    // where the caller finds that reply answers another request; a new or
    // closed connection sets it to 1.
    int m_nDiscardsDue = 1;
    // Bytes DiscardPending has thrown away unread on this connection: bytes
    // the instrument sent that no exchange took as its reply, the NUL, CR
    // and LF that end a reply aside (the transport
    // adds a reply that another exchange received in its wait, and bytes
    // past the end of a reply of fixed length). A new or
    // closed connection sets it to 0, and so may whoever counts from a
    // point of its own.
    uint64_t m_nDiscardedBytes = 0;

private:
    platform::Socket m_Socket;
    uint32_t m_nConnections = 0;
};
