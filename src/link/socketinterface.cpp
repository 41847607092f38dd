#include "link/socketinterface.h"

#include <array>
#include <cstring>

int32_t CSocketInterface::SendWithCrLf(const uint8_t* buffer, uint32_t length, uint32_t timeoutMs) {
    if (!buffer || length > MAX_SEND_LENGTH) return 0;
    // Only the bytes that go out are written; the rest is never read, so it
    // is not cleared (a block download sends one request per kilobyte).
    std::array<uint8_t, 7000> work;
    std::memcpy(work.data(), buffer, length);
    work[length] = '\r';
    work[length + 1] = '\n';
    work[length + 2] = 0;
    return WriteComm(work.data(), length + 2, timeoutMs);
}
