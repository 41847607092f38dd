#pragma once
// The simulated instrument: a real TCP and UDP server on the loopback address
// that answers the instrument's command protocol from its own state. Tests
// start it in-process on port 0 and read the port it got; the program
// otdr-sim runs it standalone.
//
// It takes one TCP connection at a time. A text request ends at its NUL, CR
// and LF; a frame request is always taken as its whole 5,002 bytes, whatever
// bytes it holds. Where a command comes in both forms, the frame's layout
// tells them apart. Every request is recorded byte for byte. Fault plans spoil
// chosen replies: late, split, with trailing bytes, with a wrong echo, with a
// NUL or letters inside, as another packet's reply, not at all, or with the
// connection closed; a slow link sends every reply in pieces. Replies may
// end with chosen bytes (NUL, CR LF, blanks), as some instruments end them.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "commandtable.h"
#include "instrumentstate.h"

namespace otdrsim {

// How to spoil replies. A plan applies to the next `times` requests whose
// keyword begins with `code` ("" for any request) and whose argument begins
// with `argument`; times -1 means every one. With `skip`, that many matching
// requests are first answered unspoilt (so a plan can hit the k-th one).
struct FaultPlan {
    std::string code;
    std::string argument;
    int skip = 0;
    int times = 1;
    int delayMs = 0;     // wait this long before replying
    size_t splitAt = 0;  // send the first splitAt bytes, then the rest
    // Where set, the split point as told by the reply itself (so a table of
    // commands can split each reply at a point of its own layout).
    std::function<size_t(const std::string& reply)> splitAtOf;
    int splitDelayMs = 0;              // ... after this pause
    int pieces = 1;                    // the rest in so many pieces, each after
                                       // splitDelayMs
    std::string trailing;              // bytes added after the reply, in the same send
    bool wrongEcho = false;            // the first letter after the code in the other case
    bool silent = false;               // take the request, send nothing
    bool closeConnection = false;      // take the request, close the connection
                                       // (after the first splitAt bytes, if set)
    std::optional<std::string> reply;  // these bytes instead of the reply

    // A reply of the right length whose content is wrong. Each applies to
    // the reply (or the `reply` above) where it reaches the offset, before
    // the echo, trailing bytes and splits above.
    // The reply padded with NULs to this many bytes (echo included) before
    // the spoils below: a table that fills the whole buffer of its read.
    size_t padTo = 0;
    // With padTo: the reply itself, then its padding (and what follows it)
    // only after this pause, as a table that pauses at its end.
    int padPauseMs = 0;
    std::optional<size_t> nulAt;      // this byte becomes a NUL
    std::optional<size_t> lettersAt;  // from this byte, lettersCount bytes become 'z'
    size_t lettersCount = 1;          // (no digit of either kind)
    // The request is answered as though its argument began with this text
    // instead: another packet's, row's or block's number gets that one's
    // reply, with that one's number in it.
    std::optional<std::string> answerAs;
    // Keep the reply until the next request on the connection comes, and
    // send it just before that request's reply: a reply that comes after
    // the peer gave up waiting for it (it asks the next thing only then),
    // however long that took.
    bool untilNextRequest = false;
};

// A slow link: every reply goes out in pieces of bytesPerPiece bytes, the
// first at once and each further one after pauseMs, as a slow network, a
// busy instrument or a serial-to-network bridge delivers it. bytesPerPiece 0
// sends each reply whole. A fault plan that splits a reply itself takes
// precedence for that reply.
struct SlowLink {
    size_t bytesPerPiece = 0;
    int pauseMs = 0;
    // Where set, the pauses of a reply are shortened so that all of it comes
    // within this many milliseconds: the same pieces over a faster link, so
    // that a long reply in small pieces stays inside the peer's wait.
    int wholeWithinMs = 0;
};

class InstrumentSim {
public:
    explicit InstrumentSim(InstrumentState state = InstrumentState::ForModel("SK7710"));
    ~InstrumentSim();
    InstrumentSim(const InstrumentSim&) = delete;
    InstrumentSim& operator=(const InstrumentSim&) = delete;

    // Listens on 127.0.0.1:port (0: any free port), TCP and UDP. False when
    // the port cannot be had.
    bool Start(uint16_t port = 0);
    // Closes everything and ends the server threads.
    void Stop();
    uint16_t Port() const { return port_; }
    uint16_t UdpPort() const { return udpPort_; }

    void SetSlowLink(SlowLink link);
    SlowLink GetSlowLink() const;

    // Every reply to a request whose keyword begins with code ("" for any)
    // ends with these bytes, sent with it: an instrument that ends its
    // replies as the program ends its requests (NUL, CR, LF) or pads its
    // name with blanks. A fault plan's reply ends so too, before its
    // trailing bytes. Empty bytes: replies end where their layout does.
    void SetReplyEnding(std::string bytes, std::string code = {});

    void AddFault(FaultPlan plan);
    void ClearFaults();
    // While set, the listening socket is closed, so connection attempts are
    // refused; the current connection stays.
    void RefuseConnections(bool refuse);
    // Closes the current TCP connection now (or the next one accepted).
    void DropConnection();

    // The requests received since the last clear, byte for byte, in order:
    // the last kKeptRequests of them, so a long session keeps a bounded log.
    static constexpr size_t kKeptRequests = 1000;
    std::vector<std::string> Requests() const;
    // How many requests have come since the last clear, those no longer
    // kept included.
    size_t RequestCount() const;
    void ClearRequests();
    // Whether every request taken in so far has had its whole reply
    // delivered: none is being answered or kept for the next request, and
    // the peer's end has received every byte sent on the current
    // connection. A test that knows how many requests it sent (RequestCount)
    // waits on this for replies that come late, rather than sleeping.
    bool RepliesDelivered() const;
    // The address of each TCP peer accepted, in order.
    std::vector<std::string> PeerAddresses() const;

    // The server's dispatch without its sockets, for fuzzing: answers the
    // requests in bytes as the TCP connection (a stream, where what is left
    // at the end waits as after a pause) or the UDP socket (one datagram)
    // would, and returns the replies in order.
    std::vector<std::string> AnswerStream(std::string bytes);
    std::vector<std::string> AnswerDatagram(std::string bytes);

    InstrumentState State() const;
    void Update(const std::function<void(InstrumentState&)>& change);

private:
    enum class Outcome { Keep, Close };

    void TcpLoop();
    void UdpLoop();
    void Serve(int fd);
    bool ApplyListenerState();
    bool OpenListener();
    // Takes one whole request off the front of pending; false when more bytes
    // are needed. quiet: no bytes have come for a while, so a text that could
    // still grow into a frame is a text.
    bool ExtractRequest(std::string& pending, Request& request, bool quiet) const;
    void ParseRequest(std::string_view bytes, bool frame, Request& request) const;
    Request DatagramRequest(std::string bytes) const;
    Outcome Process(const Request& request, const std::function<bool(const std::string&)>& send);
    // Process's answer itself; *kept: the reply waits for the next request.
    Outcome Answer(const Request& request, const std::function<bool(const std::string&)>& send,
                   bool* kept);
    // One reply owed fewer: it went out, or never will.
    void Settle();
    std::optional<FaultPlan> TakeFault(const Request& request);
    // Sends reply in the slow link's pieces; false when the connection is to
    // end.
    bool SendInPieces(const std::string& reply, const SlowLink& link,
                      const std::function<bool(const std::string&)>& send);
    // Sleeps ms, or less when the simulator stops; false when stopping.
    bool Pause(int ms);
    bool PauseMicroseconds(long long us);

    CommandTable table_;
    mutable std::mutex mutex_;  // state_, requests_, peers_, faults_, held_,
                                // owed_, servedFd_
    InstrumentState state_;
    std::deque<std::string> requests_;
    size_t requestCount_ = 0;
    std::vector<std::string> peers_;
    std::deque<FaultPlan> faults_;
    SlowLink slowLink_;
    std::string replyEnding_;
    std::string replyEndingCode_;
    // A reply kept by untilNextRequest, for the connection being served.
    std::optional<std::string> held_;
    // Requests taken in whose reply has not yet gone out in full (a kept one
    // included).
    size_t owed_ = 0;
    // The TCP connection being served, -1 between connections.
    int servedFd_ = -1;

    std::atomic<bool> stop_{false};
    std::atomic<bool> drop_{false};
    std::atomic<bool> refuse_{false};
    std::atomic<bool> listenerClosed_{false};
    std::mutex waitMutex_;
    std::condition_variable waitCv_;

    int listenFd_ = -1;  // owned by the TCP thread once started
    int udpFd_ = -1;
    uint16_t port_ = 0;
    uint16_t udpPort_ = 0;
    std::thread tcpThread_;
    std::thread udpThread_;
};

}  // namespace otdrsim
