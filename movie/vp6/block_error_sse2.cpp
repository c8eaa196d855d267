#include <emmintrin.h>

#include "movie/vp6/block_error.h"
#include "movie/vp6/recon.h"

namespace jx::vp6 {

namespace {

inline __m128i TwoRows(const std::uint8_t* p, int stride)
{
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + stride)));
}

inline std::uint32_t Horizontal(__m128i v)
{
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0x4E));
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0xB1));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(v));
}

// The whole block at once: cheaper than stopping early, and any sum above
// the limit is an answer the caller accepts.
std::uint32_t Sse2Sad(const std::uint8_t* s, int sStride, const std::uint8_t* r, int rStride, std::uint32_t)
{
    __m128i acc = _mm_setzero_si128();
    for (int y = 0; y < 8; y += 2) {
        acc = _mm_add_epi64(acc, _mm_sad_epu8(TwoRows(s, sStride), TwoRows(r, rStride)));
        s += 2 * sStride;
        r += 2 * rStride;
    }
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(acc) + _mm_extract_epi16(acc, 4));
}

std::uint32_t Sse2Error(const std::uint8_t* s, int sStride, const std::uint8_t* r, int rStride)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi16(1);
    __m128i sum = zero, squares = zero;
    for (int y = 0; y < 8; ++y) {
        const __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s)), zero);
        const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r)), zero);
        const __m128i d = _mm_sub_epi16(a, b);
        sum = _mm_add_epi32(sum, _mm_madd_epi16(d, ones));
        squares = _mm_add_epi32(squares, _mm_madd_epi16(d, d));
        s += sStride;
        r += rStride;
    }
    const auto total = static_cast<std::int32_t>(Horizontal(sum));
    return 64 * Horizontal(squares) - static_cast<std::uint32_t>(total * total);
}

std::uint32_t Sse2Intra(const std::uint8_t* s, int sStride)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i sum = zero, squares = zero;
    for (int y = 0; y < 8; ++y) {
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s));
        const __m128i a = _mm_unpacklo_epi8(bytes, zero);
        sum = _mm_add_epi64(sum, _mm_sad_epu8(bytes, zero));
        squares = _mm_add_epi32(squares, _mm_madd_epi16(a, a));
        s += sStride;
    }
    const auto total = static_cast<std::uint32_t>(_mm_cvtsi128_si32(sum));
    return 64 * Horizontal(squares) - total * total;
}

const ErrorRoutines g_sse2{"sse2", Sse2Sad, Sse2Error, Sse2Intra};

}  // namespace

const ErrorRoutines* Sse2ErrorRoutines() { return ProcessorHasSse2() ? &g_sse2 : nullptr; }

}  // namespace jx::vp6
