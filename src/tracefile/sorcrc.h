#pragma once
// The CRC-16 that protects a SOR file: polynomial 0x1021, initial value
// 0xFFFF, most significant bit first, no reflection and no final XOR.
#include <cstdint>

// CRC-16 of the first `length` bytes of `data`; 0xFFFF for no bytes.
uint16_t SorCrc16(const uint8_t* data, uint32_t length);

// The same CRC one bit at a time, as the algorithm reads; the checks compare
// the table-driven form against it.
uint16_t SorCrc16Bitwise(const uint8_t* data, uint32_t length);
