#include "instrumentsim.h"

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

namespace otdrsim {
namespace {

// How often the server threads look at their stop and drop flags.
constexpr int TICK_MS = 20;
constexpr size_t TEXT_TERMINATOR_LENGTH = 3;
const std::string TEXT_TERMINATOR("\0\r\n", 3);
// A request longer than this without its terminator is taken as it is.
constexpr size_t MAX_PENDING = 20000;
// A request that may still be the start of a frame is taken as the text it
// already is when no more bytes come within this time.
constexpr auto QUIET = std::chrono::milliseconds(100);

sockaddr_in Loopback(uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return sa;
}

uint16_t BoundPort(int fd) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
    return ntohs(sa.sin_port);
}

bool SendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t r = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        sent += static_cast<size_t>(r);
    }
    return true;
}

// The keyword of a request: its bytes up to and including the first '?'
// before any NUL; empty when there is none in the first bytes.
std::string_view KeywordOf(std::string_view bytes) {
    const std::string_view head = bytes.substr(0, 200);
    const size_t mark = head.find('?');
    if (mark == std::string_view::npos || head.substr(0, mark).find('\0') != std::string_view::npos)
        return {};
    return bytes.substr(0, mark + 1);
}

// Whether bytes can be a frame of layout, or the start of one: the fields
// hold no NUL, everything after the data up to the frame's end is NUL, and
// CR and LF follow the 5,000 bytes.
bool FitsFrame(std::string_view bytes, size_t keywordLength, FrameLayout layout) {
    const size_t textEnd = std::min(bytes.size(), keywordLength + layout.text);
    if (keywordLength < textEnd &&
        bytes.substr(keywordLength, textEnd - keywordLength).find('\0') != std::string_view::npos)
        return false;
    const size_t dataEnd = keywordLength + layout.text + layout.data;
    for (size_t i = dataEnd; i < std::min(bytes.size(), FRAME_BYTES); ++i)
        if (bytes[i] != '\0') return false;
    return bytes.size() < FRAME_WIRE_BYTES || bytes.substr(FRAME_BYTES, 2) == "\r\n";
}

// The request that plan has answered: with answerAs, the same request whose
// argument begins with that text instead.
Request AnsweredAs(const Request& request, const FaultPlan& plan) {
    Request asked = request;
    const std::string& other = *plan.answerAs;
    asked.argument.replace(0, std::min(other.size(), asked.argument.size()), other);
    return asked;
}

// Spoils the content of reply as plan says, leaving its length.
void SpoilContent(const FaultPlan& plan, std::string& reply) {
    if (plan.nulAt && *plan.nulAt < reply.size()) reply[*plan.nulAt] = '\0';
    if (plan.lettersAt && *plan.lettersAt < reply.size()) {
        const size_t count = std::min(plan.lettersCount, reply.size() - *plan.lettersAt);
        reply.replace(*plan.lettersAt, count, count, 'z');
    }
}

}  // namespace

InstrumentSim::InstrumentSim(InstrumentState state)
    : table_(BuildCommandTable()), state_(std::move(state)) {}

InstrumentSim::~InstrumentSim() {
    Stop();
}

bool InstrumentSim::Start(uint16_t port) {
    if (tcpThread_.joinable()) return false;
    port_ = port;
    if (!OpenListener()) return false;
    port_ = BoundPort(listenFd_);

    udpFd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (udpFd_ >= 0) {
        sockaddr_in sa = Loopback(port_);
        if (::bind(udpFd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
            sa = Loopback(0);
            if (::bind(udpFd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
                ::close(udpFd_);
                udpFd_ = -1;
            }
        }
        if (udpFd_ >= 0) udpPort_ = BoundPort(udpFd_);
    }
    stop_ = false;
    tcpThread_ = std::thread([this] { TcpLoop(); });
    if (udpFd_ >= 0) udpThread_ = std::thread([this] { UdpLoop(); });
    return true;
}

void InstrumentSim::Stop() {
    stop_ = true;
    waitCv_.notify_all();
    if (tcpThread_.joinable()) tcpThread_.join();
    if (udpThread_.joinable()) udpThread_.join();
    if (listenFd_ >= 0) ::close(listenFd_);
    if (udpFd_ >= 0) ::close(udpFd_);
    listenFd_ = udpFd_ = -1;
}

bool InstrumentSim::OpenListener() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa = Loopback(port_);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return false;
    }
    listenFd_ = fd;
    return true;
}

void InstrumentSim::AddFault(FaultPlan plan) {
    std::lock_guard lock(mutex_);
    faults_.push_back(std::move(plan));
}

void InstrumentSim::SetReplyEnding(std::string bytes, std::string code) {
    std::lock_guard lock(mutex_);
    replyEnding_ = std::move(bytes);
    replyEndingCode_ = std::move(code);
}

void InstrumentSim::SetSlowLink(SlowLink link) {
    std::lock_guard lock(mutex_);
    slowLink_ = link;
}

SlowLink InstrumentSim::GetSlowLink() const {
    std::lock_guard lock(mutex_);
    return slowLink_;
}

void InstrumentSim::ClearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

void InstrumentSim::RefuseConnections(bool refuse) {
    refuse_ = refuse;
    // Wait until the server thread has closed or reopened its listener.
    for (int i = 0; i < 200 && listenerClosed_ != refuse && tcpThread_.joinable(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void InstrumentSim::DropConnection() {
    drop_ = true;
}

std::vector<std::string> InstrumentSim::Requests() const {
    std::lock_guard lock(mutex_);
    return {requests_.begin(), requests_.end()};
}

size_t InstrumentSim::RequestCount() const {
    std::lock_guard lock(mutex_);
    return requestCount_;
}

void InstrumentSim::ClearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
    requestCount_ = 0;
}

bool InstrumentSim::RepliesDelivered() const {
    std::lock_guard lock(mutex_);
    if (owed_ > 0) return false;
    // Bytes sent that the peer's end has not yet acknowledged are still on
    // their way to it.
    int unacknowledged = 0;
    return servedFd_ < 0 || ::ioctl(servedFd_, SIOCOUTQ, &unacknowledged) != 0 ||
           unacknowledged == 0;
}

void InstrumentSim::Settle() {
    std::lock_guard lock(mutex_);
    if (owed_ > 0) --owed_;
}

std::vector<std::string> InstrumentSim::PeerAddresses() const {
    std::lock_guard lock(mutex_);
    return peers_;
}

InstrumentState InstrumentSim::State() const {
    std::lock_guard lock(mutex_);
    return state_;
}

void InstrumentSim::Update(const std::function<void(InstrumentState&)>& change) {
    std::lock_guard lock(mutex_);
    change(state_);
}

bool InstrumentSim::Pause(int ms) {
    return PauseMicroseconds(1000LL * ms);
}

bool InstrumentSim::PauseMicroseconds(long long us) {
    if (us <= 0) return !stop_;
    std::unique_lock lock(waitMutex_);
    waitCv_.wait_for(lock, std::chrono::microseconds(us), [this] { return stop_.load(); });
    return !stop_;
}

bool InstrumentSim::ApplyListenerState() {
    if (refuse_ && listenFd_ >= 0) {
        ::close(listenFd_);
        listenFd_ = -1;
    } else if (!refuse_ && listenFd_ < 0) {
        OpenListener();
    }
    listenerClosed_ = listenFd_ < 0;
    return listenFd_ >= 0;
}

void InstrumentSim::TcpLoop() {
    while (!stop_) {
        if (!ApplyListenerState()) {
            Pause(TICK_MS / 4);
            continue;
        }
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, TICK_MS / 4) <= 0) continue;
        sockaddr_in peer{};
        socklen_t len = sizeof peer;
        int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
        if (fd < 0) continue;
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        char address[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &peer.sin_addr, address, sizeof address);
        {
            std::lock_guard lock(mutex_);
            peers_.emplace_back(address);
            servedFd_ = fd;
        }
        Serve(fd);
        {
            std::lock_guard lock(mutex_);
            servedFd_ = -1;
        }
        ::close(fd);
    }
}

void InstrumentSim::Serve(int fd) {
    using Clock = std::chrono::steady_clock;
    {
        // A reply kept for the connection before is no reply on this one.
        std::lock_guard lock(mutex_);
        if (held_ && owed_ > 0) --owed_;
        held_.reset();
    }
    std::string pending;
    std::vector<char> buffer(65536);
    auto send = [fd](const std::string& bytes) { return SendAll(fd, bytes); };
    // One request object for the connection: parsing into it keeps its room.
    Request request;
    // Answers every whole request in pending; false when the connection is
    // to end.
    auto answer = [&](bool quiet) {
        while (ExtractRequest(pending, request, quiet)) {
            if (Process(request, send) == Outcome::Close) return false;
            if (stop_) return false;
        }
        return true;
    };
    // The receive itself waits, at most one tick, so that a request costs
    // the server one call to take in and one to answer, as a plain peer's
    // would; the stop and drop flags are looked at between the waits.
    timeval tick{0, TICK_MS * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tick, sizeof tick);
    Clock::time_point lastBytes = Clock::now();
    while (!stop_) {
        if (drop_.exchange(false)) return;
        ApplyListenerState();
        ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (!pending.empty() && Clock::now() - lastBytes >= QUIET && !answer(true)) return;
            continue;
        }
        if (n <= 0) return;
        pending.append(buffer.data(), static_cast<size_t>(n));
        if (!answer(false)) return;
        // Only bytes left waiting need the time they came: a whole request,
        // the usual case, is answered at once.
        if (!pending.empty()) lastBytes = Clock::now();
    }
}

void InstrumentSim::UdpLoop() {
    std::vector<char> buffer(65536);
    while (!stop_) {
        pollfd p{udpFd_, POLLIN, 0};
        if (::poll(&p, 1, TICK_MS) <= 0) continue;
        sockaddr_in peer{};
        socklen_t len = sizeof peer;
        ssize_t n = ::recvfrom(udpFd_, buffer.data(), buffer.size(), 0,
                               reinterpret_cast<sockaddr*>(&peer), &len);
        if (n <= 0) continue;
        Request request = DatagramRequest(std::string(buffer.data(), static_cast<size_t>(n)));
        int fd = udpFd_;
        auto send = [fd, peer](const std::string& reply) {
            return ::sendto(fd, reply.data(), reply.size(), 0,
                            reinterpret_cast<const sockaddr*>(&peer), sizeof peer) >= 0;
        };
        Process(request, send);
    }
}

Request InstrumentSim::DatagramRequest(std::string bytes) const {
    // One datagram is one request; a frame is one of frame size and, for a
    // command that also comes as a text, of the frame's layout.
    const std::string_view keyword = KeywordOf(bytes);
    const CommandSpec* spec = table_.Find(keyword);
    bool frame =
        spec && spec->form != RequestForm::Text && bytes.size() == FRAME_WIRE_BYTES &&
        (spec->form == RequestForm::Frame || FitsFrame(bytes, keyword.size(), spec->frame));
    Request request;
    ParseRequest(bytes, frame, request);
    return request;
}

std::vector<std::string> InstrumentSim::AnswerStream(std::string bytes) {
    std::vector<std::string> replies;
    auto keep = [&replies](const std::string& reply) {
        replies.push_back(reply);
        return true;
    };
    Request request;
    for (bool quiet : {false, true}) {
        while (ExtractRequest(bytes, request, quiet))
            if (Process(request, keep) == Outcome::Close) return replies;
    }
    return replies;
}

std::vector<std::string> InstrumentSim::AnswerDatagram(std::string bytes) {
    std::vector<std::string> replies;
    Process(DatagramRequest(std::move(bytes)), [&replies](const std::string& reply) {
        replies.push_back(reply);
        return true;
    });
    return replies;
}

void InstrumentSim::ParseRequest(std::string_view bytes, bool frame, Request& r) const {
    // Assigned in place: a request object reused for each request keeps its
    // room, so that a long download does not allocate per block.
    const std::string_view keyword = KeywordOf(bytes);
    r.keyword.assign(keyword);
    r.frame = frame;
    const size_t start = keyword.size();
    size_t end = 0;
    if (frame) {
        end = std::min(bytes.size(), FRAME_BYTES);
    } else {
        end = bytes.find('\0');
        if (end == std::string_view::npos) end = bytes.size();
    }
    if (start < end)
        r.argument.assign(bytes.substr(start, end - start));
    else
        r.argument.clear();
    r.bytes.assign(bytes);
}

bool InstrumentSim::ExtractRequest(std::string& pending, Request& request, bool quiet) const {
    if (pending.empty()) return false;
    auto take = [&](size_t length, bool frame) {
        ParseRequest(std::string_view(pending).substr(0, length), frame, request);
        pending.erase(0, length);
        return true;
    };
    const std::string_view keyword = KeywordOf(pending);
    const CommandSpec* spec = keyword.empty() ? nullptr : table_.Find(keyword);
    const RequestForm form = spec ? spec->form : RequestForm::Text;

    if (form == RequestForm::Frame) {
        if (pending.size() < FRAME_WIRE_BYTES) return false;
        return take(FRAME_WIRE_BYTES, true);
    }
    size_t end = pending.find(TEXT_TERMINATOR);
    if (form == RequestForm::Either && FitsFrame(pending, keyword.size(), spec->frame)) {
        // The frame is taken whole, even where its data holds NUL, CR and LF.
        if (pending.size() >= FRAME_WIRE_BYTES) return take(FRAME_WIRE_BYTES, true);
        // A text that ends inside the frame's data bytes, with nothing after
        // it yet, could still be the start of a frame.
        if (end != std::string::npos && quiet) return take(end + TEXT_TERMINATOR_LENGTH, false);
        return false;
    }
    if (end != std::string::npos) return take(end + TEXT_TERMINATOR_LENGTH, false);
    if (pending.size() >= MAX_PENDING) return take(pending.size(), false);
    return false;
}

std::optional<FaultPlan> InstrumentSim::TakeFault(const Request& request) {
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (request.keyword.compare(0, it->code.size(), it->code) != 0) continue;
        if (request.argument.compare(0, it->argument.size(), it->argument) != 0) continue;
        // The first matching plan decides; while it waits, the request passes.
        if (it->skip > 0) {
            --it->skip;
            return std::nullopt;
        }
        FaultPlan plan = *it;
        if (it->times > 0 && --it->times == 0) faults_.erase(it);
        return plan;
    }
    return std::nullopt;
}

InstrumentSim::Outcome InstrumentSim::Process(const Request& request,
                                              const std::function<bool(const std::string&)>& send) {
    {
        std::lock_guard lock(mutex_);
        ++owed_;
    }
    bool kept = false;
    const Outcome outcome = Answer(request, send, &kept);
    if (!kept) Settle();
    return outcome;
}

InstrumentSim::Outcome InstrumentSim::Answer(const Request& request,
                                             const std::function<bool(const std::string&)>& send,
                                             bool* kept) {
    std::optional<std::string> reply;
    std::optional<FaultPlan> fault;
    std::optional<std::string> held;
    SlowLink slow;
    std::string ending;
    {
        std::lock_guard lock(mutex_);
        held = std::exchange(held_, std::nullopt);
        slow = slowLink_;
        if (request.keyword.compare(0, replyEndingCode_.size(), replyEndingCode_) == 0)
            ending = replyEnding_;
        if (requests_.size() == kKeptRequests) requests_.pop_front();
        requests_.push_back(request.bytes);
        ++requestCount_;
        fault = TakeFault(request);
        if (const CommandSpec* spec = table_.Find(request.keyword)) {
            if (fault && fault->answerAs)
                reply = spec->handler(AnsweredAs(request, *fault), state_);
            else
                reply = spec->handler(request, state_);
        }
    }
    if (held) {
        const bool sent = send(*held);
        Settle();
        if (!sent) return Outcome::Close;
    }
    if (!fault) {
        if (reply && !SendInPieces(*reply + ending, slow, send)) return Outcome::Close;
        return Outcome::Keep;
    }
    if (fault->reply) reply = fault->reply;
    if (reply && fault->padTo > reply->size()) {
        if (fault->padPauseMs > 0) {
            fault->splitAt = reply->size();
            fault->splitDelayMs = fault->padPauseMs;
        }
        reply->resize(fault->padTo, '\0');
    }
    if (reply) SpoilContent(*fault, *reply);
    if (reply && fault->wrongEcho) {
        for (size_t i = 4; i < reply->size(); ++i) {
            unsigned char c = static_cast<unsigned char>((*reply)[i]);
            if (std::isalpha(c)) {
                (*reply)[i] =
                    static_cast<char>(std::islower(c) ? std::toupper(c) : std::tolower(c));
                break;
            }
        }
    }
    if (reply && fault->splitAtOf) fault->splitAt = fault->splitAtOf(*reply);
    if (reply) *reply += ending + fault->trailing;
    if (!Pause(fault->delayMs)) return Outcome::Close;
    if (fault->untilNextRequest) {
        std::lock_guard lock(mutex_);
        held_ = reply;
        *kept = reply.has_value();
        return Outcome::Keep;
    }
    if (fault->closeConnection) {
        if (reply && fault->splitAt > 0) send(reply->substr(0, fault->splitAt));
        return Outcome::Close;
    }
    if (fault->silent || !reply) return Outcome::Keep;
    if (fault->splitAt > 0 && fault->splitAt < reply->size()) {
        if (!send(reply->substr(0, fault->splitAt))) return Outcome::Close;
        const size_t rest = reply->size() - fault->splitAt;
        const size_t pieces = static_cast<size_t>(std::max(1, fault->pieces));
        for (size_t k = 0; k < pieces; ++k) {
            const size_t from = fault->splitAt + rest * k / pieces;
            const size_t to = fault->splitAt + rest * (k + 1) / pieces;
            if (!Pause(fault->splitDelayMs)) return Outcome::Close;
            if (to > from && !send(reply->substr(from, to - from))) return Outcome::Close;
        }
    } else if (!SendInPieces(*reply, slow, send)) {
        return Outcome::Close;
    }
    return Outcome::Keep;
}

bool InstrumentSim::SendInPieces(const std::string& reply, const SlowLink& link,
                                 const std::function<bool(const std::string&)>& send) {
    if (link.bytesPerPiece == 0 || reply.size() <= link.bytesPerPiece) {
        send(reply);
        return true;
    }
    long long pauseUs = 1000LL * link.pauseMs;
    if (link.wholeWithinMs > 0) {
        const size_t pauses = (reply.size() - 1) / link.bytesPerPiece;
        pauseUs = std::min(pauseUs, 1000LL * link.wholeWithinMs / static_cast<long long>(pauses));
    }
    for (size_t at = 0; at < reply.size(); at += link.bytesPerPiece) {
        if (at > 0 && !PauseMicroseconds(pauseUs)) return false;
        if (!send(reply.substr(at, link.bytesPerPiece))) return false;
    }
    return true;
}

}  // namespace otdrsim
