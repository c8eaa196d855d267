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

// LERP[a, b, w] on 16-bit lanes: (A (15 - w) + B w + 7) / 15, the division
// a multiply-high by 4370, exact for every sum that occurs (at most 3832).
__attribute__((target("avx2"))) inline __m256i Lerp16(__m256i a, __m256i b, __m256i w)
{
    __m256i x = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, _mm256_sub_epi16(_mm256_set1_epi16(15), w)),
                                                  _mm256_mullo_epi16(b, w)),
                                 _mm256_set1_epi16(7));
    return _mm256_mulhi_epu16(x, _mm256_set1_epi16(4370));
}

}  // namespace

__attribute__((target("avx2"))) int OverA8(std::uint32_t* dst, std::uint32_t const* src, int n, int g6,
                                            bool shortCircuit)
{
    int i = 0;
    __m256i g = _mm256_set1_epi32(g6);
    __m256i m15 = _mm256_set1_epi32(15);
    __m256i mFF = _mm256_set1_epi32(0xff);
    auto const* table = reinterpret_cast<int const*>(kOver);
    for (; i + 8 <= n; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(src + i));
        __m256i d = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(dst + i));
        __m256i sa = _mm256_srli_epi32(s, 24);
        if (shortCircuit) {
            __m256i clear = _mm256_cmpeq_epi32(sa, _mm256_setzero_si256());
            if (_mm256_movemask_epi8(clear) == -1)
                continue;
        }
        __m256i idx = _mm256_or_si256(
            g, _mm256_or_si256(_mm256_slli_epi32(_mm256_srli_epi32(s, 27), 6), _mm256_slli_epi32(_mm256_srli_epi32(d, 27), 11)));
        // The table is padded, so reading four bytes at any index is safe.
        __m256i e = _mm256_and_si256(_mm256_i32gather_epi32(table, idx, 1), mFF);
        // The weight in every byte of its pixel, then all channels in 16-bit lanes.
        __m256i w = _mm256_shuffle_epi8(_mm256_and_si256(e, m15),
                                        _mm256_setr_epi8(0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12, 0, 0, 0, 0,
                                                         4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12));
        __m256i zero = _mm256_setzero_si256();
        __m256i a = Widen6(d), b = Widen6(s);
        __m256i lo = Lerp16(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero), _mm256_unpacklo_epi8(w, zero));
        __m256i hi = Lerp16(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero), _mm256_unpackhi_epi8(w, zero));
        __m256i colour = _mm256_and_si256(_mm256_packus_epi16(lo, hi), _mm256_set1_epi32(0x00ffffff));
        __m256i a4 = _mm256_srli_epi32(e, 4);  // alpha x 17 in the top byte
        __m256i alpha = _mm256_or_si256(_mm256_slli_epi32(a4, 28), _mm256_slli_epi32(a4, 24));
        __m256i out = _mm256_or_si256(alpha, colour);
        if (shortCircuit) {
            __m256i opaque = _mm256_cmpeq_epi32(sa, mFF);
            __m256i clear = _mm256_cmpeq_epi32(sa, _mm256_setzero_si256());
            out = _mm256_blendv_epi8(out, s, opaque);
            out = _mm256_blendv_epi8(out, d, clear);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
    }
    return i;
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
