/*
 * Turns 16-bit samples into doubles by subtracting each from full scale and dividing by the
 * caller's scale. The public entry picks a routine on its first call, by what the processor
 * reports, and keeps it for later calls. The wide routines convert whole groups of eight or four
 * and leave the remainder to the scalar loop, which also serves other processors and compilers.
 */
#include "tracefile/sorlevels.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define BRENVALE_LEVELS_WIDE 1
#include <immintrin.h>
#endif

namespace {

constexpr double kTop = 65535.0;

#ifdef BRENVALE_LEVELS_WIDE

// Must run only after the processor check in ChooseLevels, since the target attribute lets the
// compiler emit these instructions whatever the build flags.
__attribute__((target("avx512f,avx2"))) void Levels8(const uint16_t* v, uint32_t count,
                                                     double scale, double* out) {
    const __m512d top = _mm512_set1_pd(kTop), s = _mm512_set1_pd(scale);
    uint32_t j = 0;
    for (; j + 8 <= count; j += 8) {
        const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + j));
        // The widening from 16 bits needs AVX2 and the conversion AVX-512F, hence both checks;
        // mask 0xFF keeps all eight lanes.
        const __m512d level = _mm512_maskz_cvtepi32_pd(0xFF, _mm256_cvtepu16_epi32(raw));
        _mm512_storeu_pd(out + j, _mm512_div_pd(_mm512_sub_pd(top, level), s));
    }
    SorLevelsToDbScalar(v + j, count - j, scale, out + j);
}

__attribute__((target("avx2"))) void Levels4(const uint16_t* v, uint32_t count, double scale,
                                             double* out) {
    const __m256d top = _mm256_set1_pd(kTop), s = _mm256_set1_pd(scale);
    uint32_t j = 0;
    for (; j + 4 <= count; j += 4) {
        // Loads just 8 bytes, the four samples of this step; a 16-byte load could read past the
        // end of the input.
        const __m128i raw = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + j));
        const __m256d level = _mm256_cvtepi32_pd(_mm_cvtepu16_epi32(raw));
        _mm256_storeu_pd(out + j, _mm256_div_pd(_mm256_sub_pd(top, level), s));
    }
    SorLevelsToDbScalar(v + j, count - j, scale, out + j);
}

using LevelsFn = void (*)(const uint16_t*, uint32_t, double, double*);

LevelsFn ChooseLevels() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx2")) return Levels8;
    if (__builtin_cpu_supports("avx2")) return Levels4;
    return SorLevelsToDbScalar;
}

#endif

}  // namespace

void SorLevelsToDbScalar(const uint16_t* values, uint32_t count, double scale, double* out) {
    for (uint32_t j = 0; j < count; ++j) out[j] = (kTop - values[j]) / scale;
}

void SorLevelsToDb(const uint16_t* values, uint32_t count, double scale, double* out) {
#ifdef BRENVALE_LEVELS_WIDE
    // Initialised once, even when several threads make the first call together.
    static const LevelsFn levels = ChooseLevels();
    levels(values, count, scale, out);
#else
    SorLevelsToDbScalar(values, count, scale, out);
#endif
}
