#include "link/transport.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "app/verdanex.h"
#include "platform/text.h"
#include "platform/timing.h"

namespace {

// Receives one reply into buffer (COMMAND_REPLY_SIZE bytes): the first
// receive as the socket gives it; then, where replyLength tells the whole
// length, the rest until it is there or the time-out has passed since the
// first bytes came. stopAtNul: the caller wants only the text, which cannot
// grow once a NUL has come.
int ReceiveReply(uint32_t timeoutMs, uint8_t* buffer, const ReplyLength& replyLength,
                 bool stopAtNul) {
    CSocketInterface& socket = theApp.m_Socket;
    int32_t count = socket.ReadComm(buffer, COMMAND_REPLY_SIZE, timeoutMs);
    if (count <= 0 || !replyLength) return count;

    const bool unlimited = timeoutMs == SOCKET_WAIT_INFINITE;
    const int budget =
        unlimited ? 0
                  : platform::ScaledMs(static_cast<int>(std::min<uint32_t>(timeoutMs, 0x7FFFFFFF)));
    const unsigned long start = platform::GetTickCount();
    for (;;) {
        size_t whole = replyLength(std::span<const uint8_t>(buffer, static_cast<size_t>(count)));
        whole = std::min(whole, COMMAND_REPLY_SIZE);
        if (whole <= static_cast<size_t>(count)) break;
        if (stopAtNul && std::memchr(buffer, 0, static_cast<size_t>(count))) break;
        int wait = -1;
        if (!unlimited) {
            unsigned long spent = platform::GetTickCount() - start;
            if (spent >= static_cast<unsigned long>(budget)) break;
            wait = budget - static_cast<int>(spent);
        }
        // Only what this reply still lacks: anything after it belongs to the
        // next exchange.
        int32_t more =
            socket.ReadCommWithin(buffer + count, static_cast<uint32_t>(whole - count), wait);
        if (more <= 0) break;
        count += more;
    }
    return count;
}

int Exchange(const uint8_t* request, uint32_t length, uint32_t timeoutMs, uint8_t* receiveBuffer,
             const ReplyLength& replyLength, bool stopAtNul) {
    int32_t sent = theApp.m_Socket.SendWithCrLf(request, length, timeoutMs);
    // A request that did not go out whole cannot be answered: fail at once.
    if (sent != static_cast<int32_t>(length + 2)) return sent < 0 ? -1 : 0;
    return ReceiveReply(timeoutMs, receiveBuffer, replyLength, stopAtNul);
}

int PrepareText(const std::string& cmd, uint8_t* sendBuffer, uint32_t* length) {
    std::string ansi = platform::ToAnsi(cmd);
    // The text, its NUL, and nothing past the 5,000-byte request buffer.
    if (ansi.size() + 1 > COMMAND_REQUEST_SIZE) return 0;
    std::memcpy(sendBuffer, ansi.data(), ansi.size());
    sendBuffer[ansi.size()] = 0;
    *length = static_cast<uint32_t>(ansi.size() + 1);
    return 1;
}

int TextExchange(const std::string& cmd, uint32_t timeoutMs, uint8_t* receiveBuffer,
                 const ReplyLength& replyLength, bool stopAtNul) {
    std::array<uint8_t, COMMAND_REQUEST_SIZE> sendBuffer{};
    uint32_t length = 0;
    if (!PrepareText(cmd, sendBuffer.data(), &length)) return 0;
    return Exchange(sendBuffer.data(), length, timeoutMs, receiveBuffer, replyLength, stopAtNul);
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
                    const ReplyLength& replyLength) {
    if (!theApp.m_Socket.IsOpen()) return 0;
    std::vector<uint8_t> receiveBuffer(COMMAND_REPLY_SIZE + 1, 0);
    int count = TextExchange(cmd, timeoutMs, receiveBuffer.data(), replyLength, true);
    if (count <= 0) return 0;
    Deliver(receiveBuffer.data(), count, nullptr, reply);
    return 1;
}

int SendCommandData(const std::string& cmd, uint32_t timeoutMs, std::vector<uint8_t>* raw,
                    std::string* reply, const ReplyLength& replyLength) {
    if (!theApp.m_Socket.IsOpen()) return 0;
    std::vector<uint8_t> receiveBuffer(COMMAND_REPLY_SIZE + 1, 0);
    int count = TextExchange(cmd, timeoutMs, receiveBuffer.data(), replyLength, false);
    if (count <= 0) return 0;
    Deliver(receiveBuffer.data(), count, raw, reply);
    return 1;
}

int SendCommandFrame(const uint8_t* frame, int /*length*/, uint32_t timeoutMs,
                     std::vector<uint8_t>* raw, std::string* reply,
                     const ReplyLength& replyLength) {
    if (!theApp.m_Socket.IsOpen() || !frame) return 0;
    std::vector<uint8_t> receiveBuffer(COMMAND_REPLY_SIZE + 1, 0);
    int count =
        Exchange(frame, COMMAND_FRAME_SIZE, timeoutMs, receiveBuffer.data(), replyLength, false);
    if (count <= 0) return 0;
    Deliver(receiveBuffer.data(), count, raw, reply);
    return 1;
}
