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

// The constants of the compositing kernel. Each is made opaque to the
// compiler once per row: otherwise it rebuilds them inside the loop, three
// instructions apiece, when it runs short of registers; now they stay in
// registers or are read from the stack.
__attribute__((target("avx2"), always_inline)) inline void Hide(__m256i& v)
{
    asm("" : "+x"(v));
}

struct Consts {
    __m256i g, g465;        // the 6-bit global alpha, and it times 465
    __m256i k1953, k31, k60543, kAlphaMul, kAlphaAdd;
    __m256i k15, wLo, wHi, k7, k4370, kHigh6, kLow2;

    __attribute__((target("avx2"))) explicit Consts(int g6)
    {
        g = _mm256_set1_epi32(g6);
        g465 = _mm256_set1_epi32(g6 * 465);
        k1953 = _mm256_set1_epi32(1953);
        k31 = _mm256_set1_epi32(31);
        k60543 = _mm256_set1_epi32(60543);
        kAlphaMul = _mm256_set1_epi32(66507);
        kAlphaAdd = _mm256_set1_epi32(134210639);
        k15 = _mm256_set1_epi32(15);
        // The weight pairs of the channels of pixels 0, 1 and 2, 3 of each
        // half; none for the alpha byte.
        wLo = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, -1, -1, 4, 5, 4, 5, 4, 5, -1, -1, 0, 1, 0, 1, 0, 1, -1, -1, 4, 5, 4, 5, 4,
                               5, -1, -1);
        wHi = _mm256_setr_epi8(8, 9, 8, 9, 8, 9, -1, -1, 12, 13, 12, 13, 12, 13, -1, -1, 8, 9, 8, 9, 8, 9, -1, -1, 12, 13,
                               12, 13, 12, 13, -1, -1);
        k7 = _mm256_set1_epi16(7);
        k4370 = _mm256_set1_epi16(4370);
        kHigh6 = _mm256_set1_epi32(static_cast<int>(0xFCFCFCFCu));
        kLow2 = _mm256_set1_epi32(0x03030303);
        Hide(g), Hide(g465), Hide(k1953), Hide(k31), Hide(k60543), Hide(kAlphaMul), Hide(kAlphaAdd), Hide(k15);
        Hide(wLo), Hide(wHi), Hide(k7), Hide(k4370), Hide(kHigh6), Hide(kLow2);
    }
};

// A channel byte c as LERP takes it: its top six bits widened back to eight
// ((c >> 2) << 2 | c >> 6), for the four bytes of each pixel at once.
__attribute__((target("avx2"))) inline __m256i Widen6(Consts const& k, __m256i p)
{
    return _mm256_or_si256(_mm256_and_si256(p, k.kHigh6), _mm256_and_si256(_mm256_srli_epi32(p, 6), k.kLow2));
}

// The OVER entry of eight pixels, from 5-bit source and destination alphas,
// worked out rather than gathered from the table. With p = g s, the table's
// c is r = 60543 - (1953 - p)(31 - d) (every product there fits 16 bits);
// its alpha ((p - 1953)(31 - d) 945 + 59120239) / 3814209 is
// (945 r + 1907104) / 3814209, which the multiply-shift below matches for
// every r up to 60543; the weight's division is exact in single precision
// (operands below 2^24, quotients at least 1 / 60543 from the next
// integer). r is 0 only when p is: 0 / 0 converts to 0x80000000, whose low
// byte is the weight 0 the table has. Gives the weight (low byte) and the
// alpha times 17 alone in the top byte. blit_test checks both against the
// table over its whole domain.
struct Entry {
    __m256i w, alpha;
};

__attribute__((target("avx2"))) inline Entry OverEntry(Consts const& k, __m256i s5, __m256i d5)
{
    __m256i p = _mm256_mullo_epi16(k.g, s5);
    __m256i q = _mm256_mullo_epi16(_mm256_sub_epi32(k.k1953, p), _mm256_sub_epi32(k.k31, d5));
    __m256i r = _mm256_sub_epi32(k.k60543, q);
    __m256i a = _mm256_add_epi32(_mm256_mullo_epi32(r, k.kAlphaMul), k.kAlphaAdd);
    a = _mm256_slli_epi32(_mm256_srli_epi32(a, 28), 28);
    __m256 num = _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_mullo_epi32(s5, k.g465), _mm256_srli_epi32(r, 1)));
    __m256i w = _mm256_cvttps_epi32(_mm256_div_ps(num, _mm256_cvtepi32_ps(r)));
    return {w, _mm256_or_si256(a, _mm256_srli_epi32(a, 4))};
}

// Composite of eight pixels: the entry's alpha and each colour channel
// LERP[d, s, w] = (D (15 - w) + S w + 7) / 15, with D and S the channels
// as LERP widens them. The pairs (D, S) times the pairs (15 - w, w) are one
// multiply-add of bytes (the alpha byte's pair of weights is zero); the
// division is a multiply-high by 4370, exact for every sum that occurs (at
// most 3832).
__attribute__((target("avx2"))) inline __m256i Blend(Consts const& k, __m256i d, __m256i s, Entry e)
{
    __m256i pairs = _mm256_or_si256(_mm256_sub_epi32(k.k15, e.w), _mm256_slli_epi32(e.w, 8));
    __m256i wlo = _mm256_shuffle_epi8(pairs, k.wLo), whi = _mm256_shuffle_epi8(pairs, k.wHi);
    __m256i a = Widen6(k, d), b = Widen6(k, s);
    __m256i lo = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(a, b), wlo), k.k7), k.k4370);
    __m256i hi = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(a, b), whi), k.k7), k.k4370);
    return _mm256_or_si256(_mm256_packus_epi16(lo, hi), e.alpha);
}

template <bool kStep>
__attribute__((target("avx2"))) int Over(std::uint32_t* dst, std::uint32_t const* src, int n, int g6, bool shortCircuit)
{
    int i = 0;
    Consts const k(g6);
    __m256i zero = _mm256_setzero_si256(), mFF = _mm256_set1_epi32(0xff);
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
        __m256i out = Blend(k, d, s, OverEntry(k, _mm256_srli_epi32(s, 27), _mm256_srli_epi32(d, 27)));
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

__attribute__((target("avx2"))) void OverEntries(int g6, std::uint16_t* out)
{
    Consts const c(g6);
    for (int i = 0; i < 1024; i += 8) {
        __m256i k = _mm256_add_epi32(_mm256_set1_epi32(i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        Entry e = OverEntry(c, _mm256_and_si256(k, _mm256_set1_epi32(31)), _mm256_srli_epi32(k, 5));
        alignas(32) std::uint32_t w[8], a[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(w), e.w);
        _mm256_store_si256(reinterpret_cast<__m256i*>(a), e.alpha);
        // The kernel takes the weight's low byte, which must be 0..15; the
        // alpha must be a multiple of 17 alone in the top byte.
        for (int j = 0; j < 8; ++j) {
            std::uint32_t wt = w[j] & 0xff, at = a[j] >> 24;
            bool ok = wt <= 15 && at % 17 == 0 && (a[j] & 0xffffffu) == 0;
            out[i + j] = ok ? static_cast<std::uint16_t>(at / 17 << 4 | wt) : 0xffff;
        }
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
