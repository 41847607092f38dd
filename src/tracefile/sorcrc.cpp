// CRC-16 of SOR files. A whole file is checked on every open, so the bytes
// are folded 128 bits at a time with carry-less multiplication where the
// processor has it (chosen once, at run time), and otherwise taken eight at a
// time through precomputed tables rather than bit by bit.
#include "tracefile/sorcrc.h"

#include <array>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define BRENVALE_CRC_FOLDING 1
#include <immintrin.h>
#endif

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

uint16_t TableCrc(uint32_t crc, const uint8_t* p, uint32_t left) {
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

#ifdef BRENVALE_CRC_FOLDING

// x^n modulo the generator x^16 + 0x1021: the factor that moves a bit n
// places towards the end of the message without changing the remainder.
constexpr uint64_t XPowMod(unsigned n) {
    uint32_t r = 1;
    for (unsigned i = 0; i < n; ++i) {
        r <<= 1;
        if (r & 0x10000) r ^= 0x10000u | kPolynomial;
    }
    return r;
}

// Four 128-bit lanes, each taking every fourth block of 16 bytes.
constexpr unsigned kLanes = 4;
constexpr unsigned kStride = 16 * kLanes;

// Folding a lane 128 * k bits forward: its high half is multiplied by
// x^(128k + 64), its low half by x^(128k).
struct FoldBy {
    uint64_t low, high;
};
constexpr FoldBy Fold(unsigned blocks) {
    return {XPowMod(128 * blocks), XPowMod(128 * blocks + 64)};
}
// kFold[k]: folding k blocks forward, for k up to the number of lanes.
constexpr auto kFold = [] {
    std::array<FoldBy, kLanes + 1> f{};
    for (unsigned k = 0; k <= kLanes; ++k) f[k] = Fold(k);
    return f;
}();

__attribute__((target("pclmul,sse4.1"))) inline __m128i FoldInto(__m128i x, __m128i k,
                                                                 __m128i into) {
    const __m128i lo = _mm_clmulepi64_si128(x, k, 0x00);
    const __m128i hi = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(into, _mm_xor_si128(lo, hi));
}

// 16 message bytes as a polynomial: the first byte's top bit is the highest
// coefficient, bit 127 of the register.
__attribute__((target("pclmul,sse4.1"))) inline __m128i LoadBlock(const uint8_t* p,
                                                                  __m128i reverse) {
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), reverse);
}

__attribute__((target("pclmul,sse4.1"))) uint16_t FoldedCrc(const uint8_t* data, uint32_t length) {
    if (length < 2 * kStride) return TableCrc(kInitial, data, length);
    const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i byLanes = _mm_set_epi64x(static_cast<int64_t>(kFold[kLanes].high),
                                           static_cast<int64_t>(kFold[kLanes].low));

    // The initial value is the same as the first two message bytes inverted.
    __m128i lane[kLanes];
#pragma GCC unroll 8
    for (unsigned i = 0; i < kLanes; ++i) lane[i] = LoadBlock(data + 16 * i, reverse);
    lane[0] =
        _mm_xor_si128(lane[0], _mm_set_epi64x(static_cast<int64_t>(0xFFFF000000000000ull), 0));

    const uint8_t* p = data + kStride;
    uint32_t left = length - kStride;
    while (left >= kStride) {
#pragma GCC unroll 8
        for (unsigned i = 0; i < kLanes; ++i)
            lane[i] = FoldInto(lane[i], byLanes, LoadBlock(p + 16 * i, reverse));
        p += kStride;
        left -= kStride;
    }
    // Lane i lies kLanes - 1 - i blocks before the last one.
    __m128i x = lane[kLanes - 1];
#pragma GCC unroll 8
    for (unsigned i = 0; i + 1 < kLanes; ++i) {
        const FoldBy& f = kFold[kLanes - 1 - i];
        x = FoldInto(lane[i],
                     _mm_set_epi64x(static_cast<int64_t>(f.high), static_cast<int64_t>(f.low)), x);
    }
    // x has the remainder of everything folded so far; its 16 bytes followed
    // by the rest of the message give the CRC, starting from zero.
    alignas(16) uint8_t folded[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(folded), _mm_shuffle_epi8(x, reverse));
    return TableCrc(TableCrc(0, folded, 16), p, left);
}

bool HasFolding() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
}

#endif

}  // namespace

uint16_t SorCrc16Table(const uint8_t* data, uint32_t length) {
    return TableCrc(kInitial, data, length);
}

bool SorCrc16FoldingAvailable() {
#ifdef BRENVALE_CRC_FOLDING
    static const bool available = HasFolding();
    return available;
#else
    return false;
#endif
}

uint16_t SorCrc16Folded(const uint8_t* data, uint32_t length) {
#ifdef BRENVALE_CRC_FOLDING
    return FoldedCrc(data, length);
#else
    return TableCrc(kInitial, data, length);
#endif
}

uint16_t SorCrc16(const uint8_t* data, uint32_t length) {
    return SorCrc16FoldingAvailable() ? SorCrc16Folded(data, length)
                                      : TableCrc(kInitial, data, length);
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
