#pragma once
// The one connection to the instrument (theApp.m_Socket).
#include <cstdint>

#include "link/socketmanager.h"

class CSocketInterface : public CSocketManager {
public:
    CSocketInterface() = default;
    ~CSocketInterface() override = default;

    // Largest length SendWithCrLf takes: its work buffer holds the bytes, CR,
    // LF and a NUL that is not sent.
    static constexpr uint32_t MAX_SEND_LENGTH = 6997;

    // Sends length bytes of buffer followed by CR and LF; returns what
    // WriteComm returned (0 without sending when length is too large).
    int32_t SendWithCrLf(const uint8_t* buffer, uint32_t length, uint32_t timeoutMs);
};
