/*
 * Opens IPv4 sockets, moves bytes through them under time limits, and turns names and dotted text
 * into addresses. A Socket goes through Create, then Connect, then sends and receives, until a
 * close or the destructor gives its descriptor up; fd_ below zero means there is none. Waits are
 * taken up again after a signal with what is left of their limit, measured on the steady clock so
 * that setting the wall clock cannot stretch them. Callers see addresses and ports in host byte
 * order, and the swap to network order happens here.
 */
#include "platform/core/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <optional>

namespace platform {
namespace {

// Waits for events on fd; retried when a signal interrupts the wait, with the
// time already spent taken off.
int WaitFor(int fd, short events, int timeoutMs) {
    if (fd < 0) return -1;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (;;) {
        int wait = timeoutMs;
        if (timeoutMs >= 0) {
            auto spent =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
            // Of 500 ms with 120 gone, 380 are left. With nothing left, poll gets 0 and still sees
            // an event that is already there.
            wait = spent >= timeoutMs ? 0 : static_cast<int>(timeoutMs - spent);
        }
        pollfd p{fd, events, 0};
        int r = ::poll(&p, 1, wait);
        if (r > 0) {
            // A closed or failed socket counts as readable: the receive then
            // reports it.
            if (p.revents & (events | POLLHUP | POLLERR)) return 1;
            // Another event alone, such as POLLNVAL for a descriptor that is not open, is an
            // error.
            return -1;
        }
        if (r == 0) return 0;
        if (errno != EINTR) return -1;
    }
}

sockaddr_in MakeAddress(uint32_t address, uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(address);
    return sa;
}

}  // namespace

Socket::~Socket() {
    if (fd_ >= 0) ::close(fd_);
}

// The recorded time-out goes along because it belongs to the descriptor. The source drops to -1 so
// that its destructor cannot close the moved socket.
Socket::Socket(Socket&& other) noexcept
    : fd_(other.fd_), receiveTimeoutMs_(other.receiveTimeoutMs_) {
    other.fd_ = -1;
    other.receiveTimeoutMs_ = kUnknownTimeout;
}

Socket& Socket::operator=(Socket&& other) noexcept {
    // A move onto itself would close the descriptor it is meant to keep.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        receiveTimeoutMs_ = other.receiveTimeoutMs_;
        other.fd_ = -1;
        other.receiveTimeoutMs_ = kUnknownTimeout;
    }
    return *this;
}

bool Socket::Create(SocketKind kind) {
    // Refused while a socket is open: overwriting fd_ would leak its descriptor.
    if (fd_ >= 0) return false;
    int type = kind == SocketKind::Stream ? SOCK_STREAM : SOCK_DGRAM;
    fd_ = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    // Requests and replies are small and strictly alternate: send each at once.
    if (kind == SocketKind::Stream) {
        int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    return true;
}

bool Socket::Connect(uint32_t address, uint16_t port, int timeoutMs) {
    if (fd_ < 0) return false;
    const int flags = ::fcntl(fd_, F_GETFL);
    // Without O_NONBLOCK the connect itself could block past timeoutMs.
    if (flags < 0 || ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK) != 0) return false;
    sockaddr_in sa = MakeAddress(address, port);
    bool connected = ::connect(fd_, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0;
    if (!connected && (errno == EINPROGRESS || errno == EINTR)) {
        // The attempt goes on: wait for its outcome, at most timeoutMs.
        int error = 0;
        socklen_t len = sizeof error;
        // Writable only means that the attempt has ended. A refused connection becomes writable
        // too, so SO_ERROR decides.
        connected = WaitFor(fd_, POLLOUT, timeoutMs) == 1 &&
                    ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
    }
    // The old flags go back after a failed attempt as well, and a socket left non-blocking counts
    // as a failure.
    if (::fcntl(fd_, F_SETFL, flags) != 0) return false;
    return connected;
}

// Spares a system call when the recorded time-out is close enough. For 640 ms the slack is 640 /
// 64 = 10, so a recorded 632 stays while 620 is replaced. A longer one is replaced too, since it
// would overrun the limit.
bool Socket::SetReceiveTimeout(int timeoutMs) {
    // One value for "no limit", so that a caller's -2 cannot match kUnknownTimeout and skip the
    // call below.
    if (timeoutMs < 0) timeoutMs = -1;
    if (timeoutMs == receiveTimeoutMs_) return true;
    // Successive exchanges ask for waits a millisecond or so apart. A set
    // time-out a little shorter than the one asked for is kept: when it runs
    // out, the receive waits again for what is left, so no wait ends early.
    if (timeoutMs > 0 && receiveTimeoutMs_ > 0 && receiveTimeoutMs_ < timeoutMs &&
        timeoutMs - receiveTimeoutMs_ <= std::max(1, timeoutMs / 64))
        return true;
    // A zero timeval means no time-out at all.
    timeval tv{};
    if (timeoutMs > 0) {
        tv.tv_sec = timeoutMs / 1000;
        // 1500 ms becomes 1 s and 500000 microseconds.
        tv.tv_usec = (timeoutMs % 1000) * 1000;
    }
    if (::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0) {
        // Forgetting the value makes the next call set it again.
        receiveTimeoutMs_ = kUnknownTimeout;
        return false;
    }
    receiveTimeoutMs_ = timeoutMs;
    return true;
}

int Socket::ReceiveWithin(void* buffer, size_t size, int timeoutMs, long& count) {
    count = 0;
    if (fd_ < 0) return -1;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    int wait = timeoutMs;
    for (;;) {
        ssize_t r;
        // Zero cannot go through SO_RCVTIMEO, where it means no limit, so MSG_DONTWAIT takes a
        // single look instead.
        if (wait == 0) {
            r = ::recv(fd_, buffer, size, MSG_DONTWAIT);
        } else if (SetReceiveTimeout(wait)) {
            r = ::recv(fd_, buffer, size, 0);
        } else {
            // Without a receive time-out, wait first, then take what came.
            int ready = WaitFor(fd_, POLLIN, wait);
            if (ready <= 0) return ready;
            r = ::recv(fd_, buffer, size, MSG_DONTWAIT);
        }
        if (r >= 0) {
            count = static_cast<long>(r);
            return 1;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // Only a look without waiting reports the time-out, so bytes that arrive just at the
            // limit are still received.
            if (wait == 0) return 0;
            // The time-out ran out, or a wait said readable and the bytes
            // went elsewhere: look again with what is left.
        } else if (errno != EINTR) {
            return -1;
        }
        if (timeoutMs >= 0) {
            auto spent =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
            // If 1000 ms were asked for and a kept 990 ran out, the next pass waits for the last
            // 10.
            wait = spent >= timeoutMs ? 0 : static_cast<int>(timeoutMs - spent);
        }
    }
}

long Socket::SendAll(const void* data, size_t size, int timeoutMs) {
    if (fd_ < 0) return -1;
    using Clock = std::chrono::steady_clock;
    // The clock starts at the first full buffer: a send that finds room at
    // once, the usual case, never reads it.
    std::optional<Clock::time_point> start;
    const char* p = static_cast<const char*>(data);
    size_t sent = 0;
    while (sent < size) {
        // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE,
        // which by default ends the process. MSG_DONTWAIT leaves the waiting to WaitFor.
        ssize_t r = ::send(fd_, p + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (r > 0) {
            sent += static_cast<size_t>(r);
            continue;
        }
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return -1;
        // Set once per call, so later waits share the limit: after 300 of 1000 ms, 700 are left
        // however many bytes went out meanwhile.
        if (!start) start = Clock::now();
        int wait = timeoutMs;
        if (timeoutMs >= 0) {
            auto spent =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - *start)
                    .count();
            if (spent >= timeoutMs) break;
            wait = static_cast<int>(timeoutMs - spent);
        }
        int ready = WaitFor(fd_, POLLOUT, wait);
        if (ready < 0) return -1;
        if (ready == 0) break;
    }
    return static_cast<long>(sent);
}

bool Socket::ShutdownAndClose() {
    if (fd_ < 0) return false;
    ::shutdown(fd_, SHUT_RDWR);
    int r = ::close(fd_);
    // Dropped even when close fails: the number may already be free for reuse, and a second close
    // could hit another descriptor.
    fd_ = -1;
    return r == 0;
}

std::string Socket::LocalAddress() const {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return {};
    return DottedIPv4(ntohl(sa.sin_addr.s_addr));
}

uint16_t Socket::LocalPort() const {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
    return ntohs(sa.sin_port);
}

uint32_t ParseDottedIPv4(const std::string& text) {
    // c_str() ends at the first null, so the text before it would pass for the whole.
    if (text.find('\0') != std::string::npos) return kNoIPv4Address;
    in_addr_t a = ::inet_addr(text.c_str());
    if (a == INADDR_NONE) return kNoIPv4Address;
    return ntohl(a);
}

std::string DottedIPv4(uint32_t address) {
    char text[INET_ADDRSTRLEN] = {};
    in_addr a{};
    a.s_addr = htonl(address);
    if (!::inet_ntop(AF_INET, &a, text, sizeof text)) return {};
    return text;
}

uint32_t ResolveIPv4(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return kNoIPv4Address;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* result = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &result) != 0 || !result)
        return kNoIPv4Address;
    uint32_t address = kNoIPv4Address;
    // The list belongs to getaddrinfo, so the address is copied out before freeaddrinfo releases
    // it.
    for (addrinfo* ai = result; ai; ai = ai->ai_next) {
        if (ai->ai_family == AF_INET && ai->ai_addr) {
            address = ntohl(reinterpret_cast<const sockaddr_in*>(ai->ai_addr)->sin_addr.s_addr);
            break;
        }
    }
    ::freeaddrinfo(result);
    return address;
}

bool LocalHostName(std::string& name) {
    char buffer[260] = {};
    // The last byte is kept out of reach, so the text ends in a null even if the name is cut. On
    // failure, name is left alone.
    if (::gethostname(buffer, sizeof buffer - 1) != 0) return false;
    name = buffer;
    return true;
}

std::string CanonicalHostName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return {};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* result = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &result) != 0 || !result) return {};
    // getaddrinfo puts the canonical name in the first entry only.
    std::string canonical = result->ai_canonname ? result->ai_canonname : "";
    ::freeaddrinfo(result);
    return canonical;
}

uint16_t ServicePort(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return 0;
    servent* s = ::getservbyname(name.c_str(), nullptr);
    if (!s) return 0;
    // s_port is an int holding a 16-bit value in network order, hence the cast before the swap.
    return ntohs(static_cast<uint16_t>(s->s_port));
}

}  // namespace platform
