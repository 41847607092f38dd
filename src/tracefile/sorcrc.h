#pragma once
// The CRC-16 that protects a SOR file: polynomial 0x1021, initial value
// 0xFFFF, most significant bit first, no reflection and no final XOR.
#include <cstdint>

// CRC-16 of the first `length` bytes of `data`; 0xFFFF for no bytes. Runs the
// fastest form this processor offers.
uint16_t SorCrc16(const uint8_t* data, uint32_t length);

// The forms of the same CRC: eight 256-entry tables taking eight bytes per
// step (every processor), and folding with carry-less multiplication in
// 128-bit or 512-bit registers (where the processor has the instructions).
enum class SorCrcForm { Table, Folded128, Folded512 };
bool SorCrc16FormAvailable(SorCrcForm form);
SorCrcForm SorCrc16FastestForm();
// The CRC by the given form; a form the processor lacks runs the tables.
uint16_t SorCrc16With(SorCrcForm form, const uint8_t* data, uint32_t length);

// The same CRC one bit at a time, as the algorithm reads; the checks compare
// the faster forms against it.
uint16_t SorCrc16Bitwise(const uint8_t* data, uint32_t length);
