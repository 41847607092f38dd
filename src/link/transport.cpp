#include "link/transport.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "appstate/verdanex.h"
#include "platform/core/text.h"
#include "platform/core/timing.h"

namespace {

// A wait that ends limitMs (scaled; < 0: no limit) after since.
class Deadline {
public:
    Deadline(unsigned long since, int limitMs) : since_(since), limit_(limitMs) {}
    // What is left of it now: real milliseconds, 0 when it has passed, -1
    // without limit.
    int Left() const {
        if (limit_ < 0) return -1;
        unsigned long spent = platform::GetTickCount() - since_;
        return spent >= static_cast<unsigned long>(limit_) ? 0 : limit_ - static_cast<int>(spent);
    }

private:
    unsigned long since_;
    int limit_;
};

// A command's time-out as a scaled wait; -1 for the one without limit.
int ScaledTimeout(uint32_t timeoutMs) {
    if (timeoutMs == SOCKET_WAIT_INFINITE) return -1;
    return platform::ScaledMs(static_cast<int>(std::min<uint32_t>(timeoutMs, 0x7FFFFFFF)));
}

// The shorter of two waits (-1: no limit).
int Shorter(int a, int b) {
    if (a < 0) return b;
    if (b < 0) return a;
    return std::min(a, b);
}

// How long a reply of no fixed length may pause before it counts as ended.
constexpr int OPEN_REPLY_GAP_MS = 200;

// What one exchange's wait received.
struct Received {
    // Bytes in the buffer, whether or not they made a reply.
    int32_t bytes = 0;
    // Of those, bytes past the end of a reply of fixed length that are no
    // part of it (a NUL, CR or LF ending it aside).
    int32_t past = 0;
    // The reply had a fixed length and came whole with nothing after it, so
    // nothing of it can still be on its way.
    bool exact = false;
};

// How many of count bytes after a reply of fixed length are more than the
// NUL, CR or LF that may end it.
int32_t PastTheEnd(const uint8_t* after, int32_t count) {
    int32_t more = 0;
    for (int32_t i = 0; i < count; ++i)
        more += after[i] != 0 && after[i] != '\r' && after[i] != '\n';
    return more;
}

// Receives a reply of fixed length (replyLength tells it from the bytes so
// far) after its first count bytes: the rest until it is whole. The rest is
// waited for at most the default time-out (or the command's own where that
// is shorter) after the first bytes, and never past the command's time-out.
// A reply still short when that wait ends fails as a time-out does: a part of
// a reply is no reply, and its missing fields must not be read as zeros.
// stopAtNul: the caller wants only the text, which cannot grow once a NUL has
// come; a text that ends before its length is short too. Where ends says
// that what came may already be all of the reply (what would follow is
// optional), a pause of OPEN_REPLY_GAP_MS (scaled) ends it there instead.
int ReceiveRest(const Deadline& request, uint32_t timeoutMs, uint8_t* buffer,
                const ReplyLength& replyLength, const ReplyEnds& ends, bool stopAtNul,
                Received* received) {
    int32_t& count = received->bytes;
    CSocketInterface& socket = theApp.m_Socket;
    // Counted from the first bytes; the clock is read only for a reply that
    // did not come whole at once.
    std::optional<Deadline> rest;
    for (;;) {
        size_t whole = replyLength(std::span<const uint8_t>(buffer, static_cast<size_t>(count)));
        whole = std::min(whole, COMMAND_REPLY_SIZE);
        if (whole <= static_cast<size_t>(count)) {
            // A NUL inside the reply ends its text early: read as text, the
            // reply is short of its fields however many bytes came.
            received->past = PastTheEnd(buffer + whole, count - static_cast<int32_t>(whole));
            if (stopAtNul && std::memchr(buffer, 0, whole)) return 0;
            received->exact = whole == static_cast<size_t>(count);
            return count;
        }
        if (stopAtNul && std::memchr(buffer, 0, static_cast<size_t>(count))) return 0;
        if (!rest)
            rest.emplace(platform::GetTickCount(),
                         platform::ScaledMs(
                             static_cast<int>(std::min<uint32_t>(timeoutMs, COMMAND_TIMEOUT_MS))));
        // A reply ended by a pause is not known whole: late bytes of it may
        // still come, so it leaves received->exact false.
        const bool mayEnd =
            ends && ends(std::span<const uint8_t>(buffer, static_cast<size_t>(count)));
        int wait = Shorter(request.Left(), rest->Left());
        if (mayEnd) wait = Shorter(wait, platform::ScaledMs(OPEN_REPLY_GAP_MS));
        if (wait == 0) return mayEnd ? count : 0;
        // Only what this reply still lacks: anything after it is no part of
        // it (and is discarded before the next request).
        int32_t more =
            socket.ReadCommWithin(buffer + count, static_cast<uint32_t>(whole - count), wait);
        // A peer that closes before its reply is whole has cut it short.
        if (more < 0) return -1;
        if (more == 0) return mayEnd ? count : 0;
        count += more;
    }
}

// Receives a reply of no fixed length after its first count bytes: more
// bytes as long as they keep coming, until none has come for
// OPEN_REPLY_GAP_MS (scaled), until its NUL where the caller wants only the
// text, or until the command's time-out; what came by then is the reply. So
// a reply that arrives in pieces is read whole. Where the caller tells when
// the reply is whole enough to end, a pause before then does not end it
// (only its NUL or the time-out does). A close before the reply has ended
// cuts it: -1.
int ReceiveOpenRest(const Deadline& request, uint8_t* buffer, int32_t& count, bool stopAtNul,
                    const ReplyEnds& ends) {
    CSocketInterface& socket = theApp.m_Socket;
    const int gap = platform::ScaledMs(OPEN_REPLY_GAP_MS);
    while (static_cast<size_t>(count) < COMMAND_REPLY_SIZE) {
        if (stopAtNul && std::memchr(buffer, 0, static_cast<size_t>(count))) break;
        const bool mayEnd =
            !ends || ends(std::span<const uint8_t>(buffer, static_cast<size_t>(count)));
        const int wait = mayEnd ? Shorter(request.Left(), gap) : request.Left();
        if (wait == 0) break;
        int32_t more = socket.ReadCommWithin(
            buffer + count, static_cast<uint32_t>(COMMAND_REPLY_SIZE - count), wait);
        if (more < 0) return -1;
        if (more == 0) break;
        count += more;
    }
    return count;
}

// Receives the first bytes of a reply into buffer (COMMAND_REPLY_SIZE
// bytes) within the command's time-out counted from the request: the count,
// 0 or -1 as ReadCommWithin gives them. NUL, CR and LF in front of it are
// skipped: every reply begins with its echo, and those bytes there are the
// late end of a reply already taken whole (the padding of a table that
// paused at its end, the NUL CR LF of a model reply that paused at its
// name), which answers nothing and must neither fail this exchange nor
// count as bytes sent unasked.
int32_t ReceiveFirst(const Deadline& request, uint8_t* buffer) {
    for (;;) {
        const int32_t count =
            theApp.m_Socket.ReadCommWithin(buffer, COMMAND_REPLY_SIZE, request.Left());
        if (count <= 0) return count;
        uint8_t* const end = buffer + count;
        const uint8_t* first =
            std::find_if(buffer, end, [](uint8_t b) { return b != 0 && b != '\r' && b != '\n'; });
        if (first == end) continue;
        std::memmove(buffer, first, static_cast<size_t>(end - first));
        return static_cast<int32_t>(end - first);
    }
}

// Receives one reply into buffer (COMMAND_REPLY_SIZE bytes): the first
// receive within the command's time-out counted from the request, then its
// rest by its kind. *received tells what came, whatever the result.
int ReceiveReply(const Deadline& request, uint32_t timeoutMs, uint8_t* buffer,
                 const ReplyLength& replyLength, const ReplyEnds& ends, bool stopAtNul,
                 Received* received) {
    int32_t count = ReceiveFirst(request, buffer);
    if (count <= 0) return count;
    received->bytes = count;
    if (!replyLength) return ReceiveOpenRest(request, buffer, received->bytes, stopAtNul, ends);
    return ReceiveRest(request, timeoutMs, buffer, replyLength, ends, stopAtNul, received);
}

// Whether the reply begins with the echo of the request's keyword (its text
// up to the first '?', with '.' in its place).
bool EchoesKeyword(const uint8_t* request, uint32_t length, const uint8_t* reply, int count) {
    const uint32_t head = std::min<uint32_t>(length, 200);
    const void* mark = std::memchr(request, '?', head);
    if (!mark) return false;
    const size_t echo = static_cast<size_t>(static_cast<const uint8_t*>(mark) - request) + 1;
    return static_cast<size_t>(count) >= echo && std::memcmp(reply, request, echo - 1) == 0 &&
           reply[echo - 1] == '.';
}

// Whether count bytes received in a request's wait begin as its reply: as
// far as they go, they are its keyword's echo (a reply cut short is still
// its own), the keyword itself or the shorter echo some writes answer with
// (the path up to one of its ':' and a '.'). A request without a keyword
// tells nothing, and whatever came counts as its reply.
bool BeginsAsReplyTo(const uint8_t* request, uint32_t length, const uint8_t* reply, int count) {
    const uint32_t head = std::min<uint32_t>(length, 200);
    const void* mark = std::memchr(request, '?', head);
    if (!mark) return true;
    const size_t keyword = static_cast<size_t>(static_cast<const uint8_t*>(mark) - request) + 1;
    const size_t compared = std::min(keyword, static_cast<size_t>(count));
    for (size_t i = 0; i < compared; ++i) {
        if (reply[i] == request[i]) continue;
        return reply[i] == '.' && (request[i] == '?' || request[i] == ':');
    }
    return true;
}

// Where, past its start, count received bytes hold the echo of the
// request's keyword again: a second reply to the same command, come in the
// same wait (0: none). One of the two came after its own exchange gave up.
size_t SecondReplyAt(const uint8_t* request, uint32_t length, const uint8_t* reply, int count) {
    const uint32_t head = std::min<uint32_t>(length, 200);
    const void* mark = std::memchr(request, '?', head);
    if (!mark || count <= 1) return 0;
    std::string echo(reinterpret_cast<const char*>(request),
                     static_cast<size_t>(static_cast<const uint8_t*>(mark) - request));
    echo += '.';
    const std::string_view bytes(reinterpret_cast<const char*>(reply), static_cast<size_t>(count));
    const size_t at = bytes.find(echo, 1);
    return at == std::string_view::npos ? 0 : at;
}

int Exchange(const uint8_t* request, uint32_t length, uint32_t timeoutMs, uint8_t* receiveBuffer,
             const ReplyLength& replyLength, bool stopAtNul, const ReplyEnds& ends = {}) {
    CSocketInterface& socket = theApp.m_Socket;
    // Whatever is already waiting answers no request of this exchange (a
    // reply that came after its own exchange gave up, the late rest of a
    // reply of no fixed length): it must not be read as this one's reply.
    // After replies of fixed length that came whole nothing can be on its
    // way, and the request goes out at once.
    if (socket.m_nDiscardsDue > 0) socket.DiscardPending();
    const Deadline deadline(platform::GetTickCount(), ScaledTimeout(timeoutMs));
    int32_t sent = socket.SendWithCrLf(request, length, timeoutMs);
    Received received;
    int count = sent < 0 ? -1 : 0;
    // A request that did not go out whole cannot be answered: fail at once.
    if (sent == static_cast<int32_t>(length + 2))
        count = ReceiveReply(deadline, timeoutMs, receiveBuffer, replyLength, ends, stopAtNul,
                             &received);
    // A whole reply to this very request: one discard fewer is due. After a
    // time-out, a failure, a reply of no fixed length or one to another
    // request, the next two requests discard first: the reply that the
    // next one takes whole may be the late one, with its own still to come.
    const bool echoes = count > 0 && EchoesKeyword(request, length, receiveBuffer, count);
    if (received.exact && echoes)
        socket.m_nDiscardsDue = std::max(0, socket.m_nDiscardsDue - 1);
    else
        socket.m_nDiscardsDue = 2;
    // Bytes that landed in this exchange's wait but begin as no reply of its
    // request (a reply that came after its own exchange gave up), bytes past
    // the end of its reply and a second reply to the same command answer
    // nothing asked now: they were sent unasked, as bytes found waiting
    // are, and withdraw a model named from no answer.
    if (received.bytes > 0 && !BeginsAsReplyTo(request, length, receiveBuffer, received.bytes))
        socket.m_nDiscardedBytes += static_cast<uint64_t>(received.bytes);
    else if (received.past > 0)
        socket.m_nDiscardedBytes += static_cast<uint64_t>(received.past);
    else if (const size_t again = SecondReplyAt(request, length, receiveBuffer, received.bytes))
        socket.m_nDiscardedBytes += static_cast<uint64_t>(received.bytes) - again;
    return count;
}

int PrepareText(const std::string& cmd, uint8_t* sendBuffer, uint32_t* length) {
    // Most requests are plain ASCII and go as they are, without a converted
    // copy (a block download sends one per kilobyte).
    std::string ansi;
    const bool ascii = platform::IsAscii(cmd);
    if (!ascii) ansi = platform::ToAnsi(cmd);
    const std::string& text = ascii ? cmd : ansi;
    // The text, its NUL, and nothing past the 5,000-byte request buffer.
    if (text.size() + 1 > COMMAND_REQUEST_SIZE) return 0;
    std::memcpy(sendBuffer, text.data(), text.size());
    sendBuffer[text.size()] = 0;
    *length = static_cast<uint32_t>(text.size() + 1);
    return 1;
}

int TextExchange(const std::string& cmd, uint32_t timeoutMs, uint8_t* receiveBuffer,
                 const ReplyLength& replyLength, bool stopAtNul, const ReplyEnds& ends = {}) {
    // Only the text and its NUL are written and sent: nothing to clear.
    std::array<uint8_t, COMMAND_REQUEST_SIZE> sendBuffer;
    uint32_t length = 0;
    if (!PrepareText(cmd, sendBuffer.data(), &length)) return 0;
    return Exchange(sendBuffer.data(), length, timeoutMs, receiveBuffer, replyLength, stopAtNul,
                    ends);
}

// The reply text of count received bytes: up to the first NUL, from code
// page 936.
std::string ReplyText(const uint8_t* bytes, int count) {
    const uint8_t* end =
        static_cast<const uint8_t*>(std::memchr(bytes, 0, static_cast<size_t>(count)));
    size_t length = end ? static_cast<size_t>(end - bytes) : static_cast<size_t>(count);
    return platform::FromAnsi(std::string_view(reinterpret_cast<const char*>(bytes), length));
}

void Deliver(const uint8_t* bytes, int count, std::vector<uint8_t>* raw, std::string* reply) {
    if (reply) *reply = ReplyText(bytes, count);
    if (raw) raw->assign(bytes, bytes + count);
}

}  // namespace

int ExchangeCommand(const std::string& cmd, uint32_t timeoutMs, uint8_t* sendBuffer,
                    uint8_t* receiveBuffer, const ReplyLength& replyLength) {
    if (!sendBuffer || !receiveBuffer) return 0;
    uint32_t length = 0;
    if (!PrepareText(cmd, sendBuffer, &length)) return 0;
    return Exchange(sendBuffer, length, timeoutMs, receiveBuffer, replyLength, false);
}

int SendCommandText(const std::string& cmd, uint32_t timeoutMs, std::string* reply,
                    const ReplyLength& replyLength, const ReplyEnds& ends) {
    if (!theApp.m_Socket.IsOpen()) return 0;
    // Only the count received is ever read: nothing to clear.
    auto receiveBuffer = std::make_unique_for_overwrite<uint8_t[]>(COMMAND_REPLY_SIZE + 1);
    int count = TextExchange(cmd, timeoutMs, receiveBuffer.get(), replyLength, true, ends);
    if (count <= 0) return 0;
    Deliver(receiveBuffer.get(), count, nullptr, reply);
    return 1;
}

int SendCommandData(const std::string& cmd, uint32_t timeoutMs, std::vector<uint8_t>* raw,
                    std::string* reply, const ReplyLength& replyLength, const ReplyEnds& ends) {
    if (!theApp.m_Socket.IsOpen()) return 0;
    auto receiveBuffer = std::make_unique_for_overwrite<uint8_t[]>(COMMAND_REPLY_SIZE + 1);
    int count = TextExchange(cmd, timeoutMs, receiveBuffer.get(), replyLength, false, ends);
    if (count <= 0) return 0;
    Deliver(receiveBuffer.get(), count, raw, reply);
    return 1;
}

int SendCommandFrame(const uint8_t* frame, int /*length*/, uint32_t timeoutMs,
                     std::vector<uint8_t>* raw, std::string* reply,
                     const ReplyLength& replyLength) {
    if (!theApp.m_Socket.IsOpen() || !frame) return 0;
    auto receiveBuffer = std::make_unique_for_overwrite<uint8_t[]>(COMMAND_REPLY_SIZE + 1);
    int count =
        Exchange(frame, COMMAND_FRAME_SIZE, timeoutMs, receiveBuffer.get(), replyLength, false);
    if (count <= 0) return 0;
    Deliver(receiveBuffer.get(), count, raw, reply);
    return 1;
}
