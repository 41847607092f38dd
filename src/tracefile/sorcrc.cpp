// CRC-16 of SOR files. A whole file is checked on every open, so the bytes
// are folded with carry-less multiplication where the processor has it (four
// 128-bit lanes, or sixteen in 512-bit registers; chosen once, at run time),
// and otherwise taken eight at a time through precomputed tables.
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
// With 512-bit registers: four registers of four blocks each, sixteen lanes.
constexpr unsigned kWideLanes = 16;
constexpr unsigned kWideStride = 16 * kWideLanes;

// Folding a lane 128 * k bits forward: its high half is multiplied by
// x^(128k + 64), its low half by x^(128k).
struct FoldBy {
    uint64_t low, high;
};
constexpr FoldBy Fold(unsigned blocks) {
    return {XPowMod(128 * blocks), XPowMod(128 * blocks + 64)};
}
// kFold[k]: folding k blocks forward, for k up to the widest stride.
constexpr auto kFold = [] {
    std::array<FoldBy, kWideLanes + 1> f{};
    for (unsigned k = 0; k <= kWideLanes; ++k) f[k] = Fold(k);
    return f;
}();

#define BRENVALE_CRC_128 __attribute__((target("pclmul,sse4.1")))
#define BRENVALE_CRC_512 __attribute__((target("vpclmulqdq,pclmul,sse4.1,avx512f,avx512bw")))

BRENVALE_CRC_128 inline __m128i Constant(const FoldBy& f) {
    return _mm_set_epi64x(static_cast<int64_t>(f.high), static_cast<int64_t>(f.low));
}

BRENVALE_CRC_128 inline __m128i FoldInto(__m128i x, __m128i k, __m128i into) {
    const __m128i lo = _mm_clmulepi64_si128(x, k, 0x00);
    const __m128i hi = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(into, _mm_xor_si128(lo, hi));
}

// 16 message bytes as a polynomial: the first byte's top bit is the highest
// coefficient, bit 127 of the register.
BRENVALE_CRC_128 inline __m128i ByteOrder() {
    return _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}
BRENVALE_CRC_128 inline __m128i LoadBlock(const uint8_t* p, __m128i order) {
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), order);
}

// The initial value is the same as the first two message bytes inverted.
constexpr int64_t kInitialBits = static_cast<int64_t>(0xFFFF000000000000ull);

// x, the remainder of everything before p folded into one block, followed by
// the rest of the message give the CRC, starting from zero.
BRENVALE_CRC_128 uint16_t Finish(__m128i x, __m128i order, const uint8_t* p, uint32_t left) {
    alignas(16) uint8_t folded[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(folded), _mm_shuffle_epi8(x, order));
    return TableCrc(TableCrc(0, folded, 16), p, left);
}

BRENVALE_CRC_128 uint16_t FoldedCrc(const uint8_t* data, uint32_t length) {
    if (length < 2 * kStride) return TableCrc(kInitial, data, length);
    const __m128i order = ByteOrder();
    const __m128i byLanes = Constant(kFold[kLanes]);

    __m128i lane[kLanes];
#pragma GCC unroll 8
    for (unsigned i = 0; i < kLanes; ++i) lane[i] = LoadBlock(data + 16 * i, order);
    lane[0] = _mm_xor_si128(lane[0], _mm_set_epi64x(kInitialBits, 0));

    const uint8_t* p = data + kStride;
    uint32_t left = length - kStride;
    while (left >= kStride) {
#pragma GCC unroll 8
        for (unsigned i = 0; i < kLanes; ++i)
            lane[i] = FoldInto(lane[i], byLanes, LoadBlock(p + 16 * i, order));
        p += kStride;
        left -= kStride;
    }
    // Lane i lies kLanes - 1 - i blocks before the last one.
    __m128i x = lane[kLanes - 1];
#pragma GCC unroll 8
    for (unsigned i = 0; i + 1 < kLanes; ++i)
        x = FoldInto(lane[i], Constant(kFold[kLanes - 1 - i]), x);
    return Finish(x, order, p, left);
}

BRENVALE_CRC_512 inline __m512i LoadWide(const uint8_t* p, __m512i order) {
    return _mm512_shuffle_epi8(_mm512_loadu_si512(p), order);
}

BRENVALE_CRC_512 uint16_t WideFoldedCrc(const uint8_t* data, uint32_t length) {
    if (length < 2 * kWideStride) return FoldedCrc(data, length);
    const __m128i order = ByteOrder();
    const __m512i wideOrder = _mm512_maskz_broadcast_i32x4(0xFFFF, order);
    const __m512i byLanes = _mm512_maskz_broadcast_i32x4(0xFFFF, Constant(kFold[kWideLanes]));

    // Register i holds blocks 4i to 4i + 3 of each stride, the first block in
    // its lowest 128 bits.
    __m512i reg[4];
#pragma GCC unroll 4
    for (unsigned i = 0; i < 4; ++i) reg[i] = LoadWide(data + 64 * i, wideOrder);
    reg[0] = _mm512_xor_si512(reg[0], _mm512_set_epi64(0, 0, 0, 0, 0, 0, kInitialBits, 0));

    const uint8_t* p = data + kWideStride;
    uint32_t left = length - kWideStride;
    while (left >= kWideStride) {
#pragma GCC unroll 4
        for (unsigned i = 0; i < 4; ++i) {
            const __m512i lo = _mm512_clmulepi64_epi128(reg[i], byLanes, 0x00);
            const __m512i hi = _mm512_clmulepi64_epi128(reg[i], byLanes, 0x11);
            reg[i] = _mm512_ternarylogic_epi64(lo, hi, LoadWide(p + 64 * i, wideOrder), 0x96);
        }
        p += kWideStride;
        left -= kWideStride;
    }
    // Block b of the last stride lies 15 - b blocks before its end.
    alignas(64) __m128i block[kWideLanes];
    for (unsigned i = 0; i < 4; ++i)
        _mm512_store_si512(reinterpret_cast<__m512i*>(&block[4 * i]), reg[i]);
    __m128i x = block[kWideLanes - 1];
    for (unsigned b = 0; b + 1 < kWideLanes; ++b)
        x = FoldInto(block[b], Constant(kFold[kWideLanes - 1 - b]), x);
    return Finish(x, order, p, left);
}

bool HasFolding() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
}

bool HasWideFolding() {
    __builtin_cpu_init();
    return HasFolding() && __builtin_cpu_supports("vpclmulqdq") &&
           __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
}

#endif

}  // namespace

bool SorCrc16FormAvailable(SorCrcForm form) {
#ifdef BRENVALE_CRC_FOLDING
    static const bool folding = HasFolding();
    static const bool wide = HasWideFolding();
    switch (form) {
        case SorCrcForm::Table:
            return true;
        case SorCrcForm::Folded128:
            return folding;
        case SorCrcForm::Folded512:
            return wide;
    }
    return false;
#else
    return form == SorCrcForm::Table;
#endif
}

SorCrcForm SorCrc16FastestForm() {
    static const SorCrcForm fastest =
        SorCrc16FormAvailable(SorCrcForm::Folded512)   ? SorCrcForm::Folded512
        : SorCrc16FormAvailable(SorCrcForm::Folded128) ? SorCrcForm::Folded128
                                                       : SorCrcForm::Table;
    return fastest;
}

uint16_t SorCrc16With(SorCrcForm form, const uint8_t* data, uint32_t length) {
#ifdef BRENVALE_CRC_FOLDING
    if (form == SorCrcForm::Folded512 && SorCrc16FormAvailable(form))
        return WideFoldedCrc(data, length);
    if (form == SorCrcForm::Folded128 && SorCrc16FormAvailable(form))
        return FoldedCrc(data, length);
#else
    (void)form;
#endif
    return TableCrc(kInitial, data, length);
}

uint16_t SorCrc16(const uint8_t* data, uint32_t length) {
    return SorCrc16With(SorCrc16FastestForm(), data, length);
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
