// CRC-16 of SOR files. A whole file is checked on every open, so the bytes are
// taken eight at a time through precomputed tables rather than bit by bit.
#include "tracefile/sorcrc.h"

#include <array>

namespace {

constexpr uint16_t kPolynomial = 0x1021;
constexpr uint16_t kInitial = 0xFFFF;

using Table = std::array<std::array<uint16_t, 256>, 8>;

constexpr Table MakeTables() {
    Table t{};
    for (int b = 0; b < 256; ++b) {
        uint16_t crc = static_cast<uint16_t>(b << 8);
        for (int j = 0; j < 8; ++j)
            crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ kPolynomial : crc << 1);
        t[0][b] = crc;
    }
    // Table k: the contribution of a byte followed by k zero bytes.
    for (int k = 1; k < 8; ++k)
        for (int b = 0; b < 256; ++b) {
            const uint16_t prev = t[k - 1][b];
            t[k][b] = static_cast<uint16_t>((prev << 8) ^ t[0][prev >> 8]);
        }
    return t;
}

constexpr Table kTables = MakeTables();

}  // namespace

uint16_t SorCrc16(const uint8_t* data, uint32_t length) {
    uint32_t crc = kInitial;
    const uint8_t* p = data;
    uint32_t left = length;
    while (left >= 8) {
        crc = kTables[7][p[0] ^ (crc >> 8)] ^ kTables[6][p[1] ^ (crc & 0xFF)] ^ kTables[5][p[2]] ^
              kTables[4][p[3]] ^ kTables[3][p[4]] ^ kTables[2][p[5]] ^ kTables[1][p[6]] ^
              kTables[0][p[7]];
        p += 8;
        left -= 8;
    }
    while (left-- > 0) crc = ((crc << 8) & 0xFFFF) ^ kTables[0][((crc >> 8) ^ *p++) & 0xFF];
    return static_cast<uint16_t>(crc);
}

uint16_t SorCrc16Bitwise(const uint8_t* data, uint32_t length) {
    uint16_t crc = kInitial;
    for (uint32_t i = 0; i < length; ++i)
        for (int j = 0; j < 8; ++j) {
            const bool dataBit = (data[i] >> (7 - j)) & 1;
            const bool topBit = (crc >> 15) & 1;
            crc = static_cast<uint16_t>(crc << 1);
            if (dataBit != topBit) crc ^= kPolynomial;
        }
    return crc;
}
