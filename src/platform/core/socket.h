#pragma once
// A thin IPv4 socket (TCP stream or UDP datagram) over the operating system's
// sockets. It owns its descriptor and closes it when destroyed. Nothing here
// throws; every operation reports by its result.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// The IPv4 address value that stands for "no address" (255.255.255.255).
constexpr uint32_t kNoIPv4Address = 0xFFFFFFFFu;

enum class SocketKind { Stream, Datagram };

class Socket {
public:
    Socket() = default;
    ~Socket();
    Socket(Socket&& other) noexcept;
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // Creates an IPv4 socket of the kind. False when the system refuses.
    bool Create(SocketKind kind);
    // Connects to address:port, both in host byte order, waiting at most
    // timeoutMs (< 0: as long as the system waits) for the peer to accept or
    // refuse. For a datagram socket this only fixes the peer. The socket is
    // blocking again afterwards.
    bool Connect(uint32_t address, uint16_t port, int timeoutMs = -1);

    bool IsValid() const { return fd_ >= 0; }
    // The descriptor, or -1.
    int Handle() const { return fd_; }

    // Waits at most timeoutMs (< 0: without limit) for bytes and receives at
    // most size of them in the same call: 1 with count set (0 when the peer
    // closed the connection), 0 on the time-out, -1 on an error. Waiting in
    // the receive itself spares the separate wait a request/reply exchange
    // would otherwise pay for each reply.
    int ReceiveWithin(void* buffer, size_t size, int timeoutMs, long& count);
    // Sends every byte, waiting up to timeoutMs (< 0: no limit) each time the
    // socket cannot take more. Returns size, or the count sent before the
    // time-out ran out, or -1 on an error.
    long SendAll(const void* data, size_t size, int timeoutMs);

    // Shuts both directions down and closes. True when the close succeeded;
    // false when there was nothing to close or the close failed.
    bool ShutdownAndClose();

    // The local end's address as dotted text and its port (after connect).
    std::string LocalAddress() const;
    uint16_t LocalPort() const;

private:
    // Sets the receive time-out the descriptor waits with (< 0: none) unless
    // it is already the one set.
    bool SetReceiveTimeout(int timeoutMs);

    int fd_ = -1;
    // The receive time-out last set on the descriptor; kUnknownTimeout
    // before the first.
    static constexpr int kUnknownTimeout = -2;
    int receiveTimeoutMs_ = kUnknownTimeout;
};

// Dotted-decimal IPv4 text to an address in host byte order, or
// kNoIPv4Address when the text is not such an address.
uint32_t ParseDottedIPv4(const std::string& text);
// An address in host byte order as dotted-decimal text.
std::string DottedIPv4(uint32_t address);
// The first IPv4 address the name resolves to (host byte order), or
// kNoIPv4Address when it does not resolve.
uint32_t ResolveIPv4(const std::string& name);
// The machine's host name; false when the system does not give it.
bool LocalHostName(std::string& name);
// The canonical name the host name resolves to; empty when it does not.
std::string CanonicalHostName(const std::string& name);
// The port of a named service in the system's service database (any
// protocol), host byte order; 0 when it is not there.
uint16_t ServicePort(const std::string& name);

}  // namespace platform
