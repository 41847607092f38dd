#pragma once
// The CRC-16 that protects a SOR file: polynomial 0x1021, initial value
// 0xFFFF, most significant bit first, no reflection and no final XOR.
#include <cstdint>

// CRC-16 of the first `length` bytes of `data`; 0xFFFF for no bytes. Uses
// carry-less multiplication where the processor offers it, the tables
// elsewhere.
uint16_t SorCrc16(const uint8_t* data, uint32_t length);

// The same CRC through eight 256-entry tables, eight bytes per step; runs on
// every processor.
uint16_t SorCrc16Table(const uint8_t* data, uint32_t length);

// True when this processor has carry-less multiplication, so that
// SorCrc16Folded may be called.
bool SorCrc16FoldingAvailable();

// The same CRC folded 128 bits at a time with carry-less multiplication;
// call only where SorCrc16FoldingAvailable() is true.
uint16_t SorCrc16Folded(const uint8_t* data, uint32_t length);

// The same CRC one bit at a time, as the algorithm reads; the checks compare
// the faster forms against it.
uint16_t SorCrc16Bitwise(const uint8_t* data, uint32_t length);
