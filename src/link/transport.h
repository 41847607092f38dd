#pragma once
// The request/reply transport: one request to the instrument over
// theApp.m_Socket, one reply back, synchronously on the calling thread.
//
// A text request goes out as its code page 936 text, a NUL, CR and LF; a
// frame request as exactly 5,000 bytes, CR and LF. The reply's text ends at
// the first NUL byte; the data transports also hand back every byte.
//
// A reply whose layout fixes its length (or announces it in a length field)
// is received until it is whole; one still short when its wait ends, or cut
// short by the peer's close, fails the exchange: nothing of it reaches the
// caller. Read as text, such a reply with a NUL before its end is short too.
// A layout whose tail is optional (status digits an instrument may send or
// not) also tells where the reply may already be whole: there a pause of
// 200 ms (scaled) ends it, while a tail once begun is waited for whole.
// A reply of no fixed length is received until no byte has come for 200 ms
// (scaled), until its NUL where only its text is wanted, or until the
// command's time-out, so a reply that arrives in pieces is read whole; one
// that the peer's close cuts before then fails.
//
// NULs that come in front of a reply are skipped: every reply begins with
// its echo, and NULs there are the late padding of a reply already taken
// (a table that paused at its end, its padding behind the pause).
//
// Before a request the bytes already waiting on the connection are discarded
// where a late reply can be among them (after a time-out, a failure or a
// reply of no fixed length): a reply that came after its exchange gave up
// never passes for the next one's. After a reply of fixed length that came
// whole the request goes out at once.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

// Buffer sizes of the protocol.
constexpr size_t COMMAND_REQUEST_SIZE = 5000;  // a request text and its NUL
constexpr size_t COMMAND_FRAME_SIZE = 5000;    // a frame request before CR LF
constexpr size_t COMMAND_REPLY_SIZE = 10000;   // the most one reply may hold

// The default time-out of a command.
constexpr uint32_t COMMAND_TIMEOUT_MS = 5000;

// How long the whole reply is, judged from the bytes received so far: its
// total length in bytes (at least that many where a length field has not yet
// come). The transport keeps receiving until that many bytes are there. A
// command's time-out counts from its request; once a reply has begun, its
// rest is waited for at most the default time-out (or the command's own
// where shorter), never past the command's. Without a ReplyLength the reply
// has no fixed length (see above).
using ReplyLength = std::function<size_t(std::span<const uint8_t> received)>;

// For a reply of no fixed length: whether the bytes received so far may be
// the whole reply, so that a pause may end it. Until it says so, only the
// reply's NUL (where only its text is wanted) or the command's time-out ends
// the reply. For a reply of fixed length: whether the bytes so far, short of
// that length, may be the whole reply (the rest being optional), so that a
// pause ends it there; elsewhere the rest is waited for as above.
using ReplyEnds = std::function<bool(std::span<const uint8_t> received)>;

// Sends cmd (UTF-8) as a text request and sets *reply to the reply text.
// 1, or 0 with *reply unchanged (no connection, send error, nothing within
// the time-out, the peer closed before the reply had ended, a reply of known
// length not whole within its wait or whose text a NUL ends before that
// length).
int SendCommandText(const std::string& cmd, uint32_t timeoutMs, std::string* reply,
                    const ReplyLength& replyLength = {}, const ReplyEnds& ends = {});
// As SendCommandText, and *raw receives every byte of the reply.
int SendCommandData(const std::string& cmd, uint32_t timeoutMs, std::vector<uint8_t>* raw,
                    std::string* reply, const ReplyLength& replyLength = {},
                    const ReplyEnds& ends = {});
// Sends the 5,000 bytes of frame, then CR and LF; the reply as for
// SendCommandData. length plays no part.
int SendCommandFrame(const uint8_t* frame, int length, uint32_t timeoutMs,
                     std::vector<uint8_t>* raw, std::string* reply,
                     const ReplyLength& replyLength = {});

// The core of the text transports: converts cmd into sendBuffer
// (COMMAND_REQUEST_SIZE bytes), sends it with its NUL, CR and LF and receives
// into receiveBuffer (COMMAND_REPLY_SIZE bytes). Returns the count received,
// 0 (time-out, or a request too long to send) or -1 (closed peer, socket or
// send error). Does not check that the connection is open.
int ExchangeCommand(const std::string& cmd, uint32_t timeoutMs, uint8_t* sendBuffer,
                    uint8_t* receiveBuffer, const ReplyLength& replyLength = {});
