#include "client/ui/graphics/blit_simd.h"

#include "client/ui/graphics/blit.h"

#include <immintrin.h>

namespace obblit::simd {

bool Available()
{
    static bool const have = __builtin_cpu_supports("avx2");
    return have;
}

namespace {

// A channel byte c as LERP takes it: its top six bits widened back to eight
// ((c >> 2) << 2 | c >> 6), for the four bytes of each pixel at once.
__attribute__((target("avx2"))) inline __m256i Widen6(__m256i p)
{
    return _mm256_or_si256(_mm256_and_si256(p, _mm256_set1_epi32(static_cast<int>(0xFCFCFCFCu))),
                           _mm256_and_si256(_mm256_srli_epi32(p, 6), _mm256_set1_epi32(0x03030303)));
}

// The OVER entry of eight pixels, from 5-bit source and destination alphas
// and the 6-bit global alpha, worked out rather than gathered from the table.
// With p = g s, the table's c is r = 60543 - (1953 - p)(31 - d) (every
// product here fits 16 bits); its alpha ((p - 1953)(31 - d) 945 + 59120239)
// / 3814209 is (945 r + 1907104) / 3814209, which the multiply-shift below
// matches for every r up to 60543; the weight's division is exact in single
// precision (operands below 2^24, quotients at least 1 / 60543 from the
// next integer). blit_test checks both against the table over its whole
// domain.
__attribute__((target("avx2"))) inline void OverEntry(__m256i g, __m256i s5, __m256i d5, __m256i& a4, __m256i& w)
{
    __m256i p = _mm256_mullo_epi16(g, s5);
    __m256i q = _mm256_mullo_epi16(_mm256_sub_epi32(_mm256_set1_epi32(1953), p),
                                   _mm256_sub_epi32(_mm256_set1_epi32(31), d5));
    __m256i r = _mm256_sub_epi32(_mm256_set1_epi32(60543), q);
    a4 = _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(r, _mm256_set1_epi32(66507)), _mm256_set1_epi32(134210639)),
                           28);
    __m256 num = _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_mullo_epi32(p, _mm256_set1_epi32(465)), _mm256_srli_epi32(r, 1)));
    // r is 0 only when p is: the weight is then 0 / 1.
    __m256 den = _mm256_cvtepi32_ps(_mm256_max_epi32(r, _mm256_set1_epi32(1)));
    w = _mm256_cvttps_epi32(_mm256_div_ps(num, den));
}

// Composite of eight pixels: alpha a4 x 17 and each colour channel
// LERP[d, s, w] = (D (15 - w) + S w + 7) / 15, with D and S the channels
// as LERP widens them. The pairs (D, S) times the pairs (15 - w, w) are one
// multiply-add of bytes; the division is a multiply-high by 4370, exact for
// every sum that occurs (at most 3832).
__attribute__((target("avx2"))) inline __m256i Blend(__m256i d, __m256i s, __m256i a4, __m256i w)
{
    __m256i pairs = _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(15), w), _mm256_slli_epi32(w, 8));
    __m256i wlo = _mm256_shuffle_epi8(pairs, _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5, 0, 1, 0, 1, 0, 1,
                                                              0, 1, 4, 5, 4, 5, 4, 5, 4, 5));
    __m256i whi = _mm256_shuffle_epi8(pairs, _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13, 8, 9,
                                                              8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13));
    __m256i a = Widen6(d), b = Widen6(s);
    __m256i k7 = _mm256_set1_epi16(7), k4370 = _mm256_set1_epi16(4370);
    __m256i lo = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(a, b), wlo), k7), k4370);
    __m256i hi = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(a, b), whi), k7), k4370);
    __m256i colour = _mm256_and_si256(_mm256_packus_epi16(lo, hi), _mm256_set1_epi32(0x00ffffff));
    return _mm256_or_si256(colour, _mm256_or_si256(_mm256_slli_epi32(a4, 28), _mm256_slli_epi32(a4, 24)));
}

template <bool kStep>
__attribute__((target("avx2"))) int Over(std::uint32_t* dst, std::uint32_t const* src, int n, int g6, bool shortCircuit)
{
    int i = 0;
    __m256i g = _mm256_set1_epi32(g6);
    __m256i zero = _mm256_setzero_si256();
    __m256i mFF = _mm256_set1_epi32(0xff);
    __m256i s = _mm256_set1_epi32(static_cast<int>(*src));
    for (; i + 8 <= n; i += 8) {
        if constexpr (kStep)
            s = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(src + i));
        __m256i sa = _mm256_srli_epi32(s, 24);
        __m256i clear = _mm256_cmpeq_epi32(sa, zero), opaque = _mm256_cmpeq_epi32(sa, mFF);
        if (shortCircuit) {
            // Pictures are mostly runs of clear or opaque pixels.
            if (_mm256_movemask_epi8(clear) == -1)
                continue;
            if (_mm256_movemask_epi8(opaque) == -1) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), s);
                continue;
            }
        }
        __m256i d = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(dst + i));
        __m256i a4, w;
        OverEntry(g, _mm256_srli_epi32(s, 27), _mm256_srli_epi32(d, 27), a4, w);
        __m256i out = Blend(d, s, a4, w);
        if (shortCircuit) {
            out = _mm256_blendv_epi8(out, s, opaque);
            out = _mm256_blendv_epi8(out, d, clear);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
    }
    return i;
}

}  // namespace

int OverA8(std::uint32_t* dst, std::uint32_t const* src, int srcStep, int n, int g6, bool shortCircuit)
{
    return srcStep ? Over<true>(dst, src, n, g6, shortCircuit) : Over<false>(dst, src, n, g6, shortCircuit);
}

__attribute__((target("avx2"))) void OverEntries(int g6, std::uint8_t* out)
{
    __m256i g = _mm256_set1_epi32(g6);
    for (int i = 0; i < 1024; i += 8) {
        __m256i k = _mm256_add_epi32(_mm256_set1_epi32(i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        __m256i a4, w;
        OverEntry(g, _mm256_and_si256(k, _mm256_set1_epi32(31)), _mm256_srli_epi32(k, 5), a4, w);
        alignas(32) std::int32_t e[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(e), _mm256_or_si256(_mm256_slli_epi32(a4, 4), w));
        for (int j = 0; j < 8; ++j)
            out[i + j] = static_cast<std::uint8_t>(e[j]);
    }
}

__attribute__((target("avx2"))) void Fill(std::uint32_t* dst, std::uint32_t v, int n)
{
    int i = 0;
    __m256i x = _mm256_set1_epi32(static_cast<int>(v));
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), x);
    for (; i < n; ++i)
        dst[i] = v;
}

__attribute__((target("avx2"))) int A4RowToA8(std::uint32_t* dst, std::uint16_t const* src, int n)
{
    int i = 0;
    __m256i m = _mm256_set1_epi32(0x0f0f0f0f);
    for (; i + 8 <= n; i += 8) {
        __m256i p = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<__m128i const*>(src + i)));
        // Nibble c of the pixel goes to the low nibble of byte c.
        __m256i lo = _mm256_or_si256(_mm256_and_si256(p, _mm256_set1_epi32(0x0f)),
                                     _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(p, _mm256_set1_epi32(0xf0)), 4),
                                                     _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(p, _mm256_set1_epi32(0xf00)), 8),
                                                                     _mm256_slli_epi32(_mm256_and_si256(p, _mm256_set1_epi32(0xf000)), 12))));
        lo = _mm256_and_si256(lo, m);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_or_si256(lo, _mm256_slli_epi32(lo, 4)));
    }
    return i;
}

__attribute__((target("avx2"))) int R5RowToA8(std::uint32_t* dst, std::uint16_t const* src, int n)
{
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i p = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<__m128i const*>(src + i)));
        __m256i r = _mm256_srli_epi32(p, 11);
        __m256i g = _mm256_and_si256(_mm256_srli_epi32(p, 5), _mm256_set1_epi32(63));
        __m256i b = _mm256_and_si256(p, _mm256_set1_epi32(31));
        __m256i r8 = _mm256_slli_epi32(r, 3);
        __m256i g8 = _mm256_or_si256(_mm256_slli_epi32(g, 2), _mm256_srli_epi32(g, 4));
        __m256i b8 = _mm256_or_si256(_mm256_slli_epi32(b, 3), _mm256_srli_epi32(b, 2));
        __m256i out = _mm256_or_si256(_mm256_set1_epi32(static_cast<int>(0xff000000u)),
                                      _mm256_or_si256(_mm256_slli_epi32(r8, 16), _mm256_or_si256(_mm256_slli_epi32(g8, 8), b8)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
    }
    return i;
}

}  // namespace obblit::simd
