// A plain blocking request/reply pair of sockets on loopback: the floor that
// the link's exchanges are measured against. One thread answers every
// request of requestBytes with replyBytes; nothing else runs in the way.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <thread>
#include <vector>

namespace benchpp {

// Times nothing itself: it supplies one TCP connection whose two ends live in the same process.
// The constructor binds a listener, starts the answering thread and connects the client end, and
// ok() turns true only once all of that has worked. RoundTrip then sends request_ and blocks until
// a whole reply is in in_. Both directions loop over partial transfers, since TCP keeps no message
// boundaries and the fixed sizes alone mark where a message ends.
inline bool SendAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        // MSG_NOSIGNAL makes a closed peer show up as a failed send instead of a SIGPIPE that
        // would end the process.
        ssize_t r = ::send(fd, p, n, MSG_NOSIGNAL);
        if (r <= 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

inline bool ReceiveAll(int fd, char* p, size_t n) {
    while (n > 0) {
        ssize_t r = ::recv(fd, p, n, 0);
        // Zero means the peer has closed its side, which is how the answering loop ends.
        if (r <= 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

class PlainPingPong {
public:
    PlainPingPong(size_t requestBytes, size_t replyBytes)
        : request_(requestBytes, 'q'), reply_(replyBytes, 'r') {
        int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, so the system picks a free one; getsockname writes it back into sa for
        // the connect below.
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof sa;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&sa), len) != 0 ||
            ::listen(listener, 1) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
            if (listener >= 0) ::close(listener);
            return;
        }
        server_ = std::thread([this, listener] {
            int fd = ::accept(listener, nullptr, nullptr);
            ::close(listener);
            if (fd < 0) return;
            NoDelay(fd);
            std::vector<char> in(request_.size());
            while (ReceiveAll(fd, in.data(), in.size()) &&
                   SendAll(fd, reply_.data(), reply_.size())) {
            }
            ::close(fd);
        });
        client_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (client_ < 0 || ::connect(client_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0)
            return;
        NoDelay(client_);
        in_.resize(reply_.size());
        ok_ = true;
    }
    ~PlainPingPong() {
        // Shutting down first wakes the thread's blocked recv, so the join can return before the
        // buffers it uses are destroyed.
        if (client_ >= 0) {
            ::shutdown(client_, SHUT_RDWR);
            ::close(client_);
        }
        if (server_.joinable()) server_.join();
    }
    bool ok() const { return ok_; }
    bool RoundTrip() {
        return SendAll(client_, request_.data(), request_.size()) &&
               ReceiveAll(client_, in_.data(), in_.size());
    }

private:
    // Turns off Nagle's algorithm, which could hold back small segments and add waiting to the
    // round trip.
    static void NoDelay(int fd) {
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    std::vector<char> request_, reply_, in_;
    std::thread server_;
    int client_ = -1;
    bool ok_ = false;
};

}  // namespace benchpp
