// The SSE2 routine set. It keeps coefficients at their transposed natural
// positions, so that one register holds one coefficient column of all eight
// rows, and computes the transform in 16-bit lanes. That is exact while no
// intermediate value leaves 16 bits. Every intermediate of a pass is a sum
// of its inputs with weights of magnitude at most 1 (plus a few units from
// the truncating products), so a block whose |coefficient x factor| add up
// to at most kExactSum keeps every value of both passes within 16 bits;
// other blocks take the plain path.
#include <emmintrin.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "movie/vp6/recon.h"
#include "movie/vp6/recon_plain.h"
#include "movie/vp6/tables.h"

namespace jx::vp6 {

namespace {

constexpr int kExactSum = 30000;

// M(c, x) = (c x) >> 16 for a constant c below 65536 on 16-bit lanes;
// constants of 32768 and more are taken as c - 65536 and x added back.
template <int C>
inline __m128i M(__m128i x)
{
    if constexpr (C < 32768)
        return _mm_mulhi_epi16(x, _mm_set1_epi16(static_cast<short>(C)));
    else
        return _mm_add_epi16(_mm_mulhi_epi16(x, _mm_set1_epi16(static_cast<short>(C - 65536))), x);
}

// One pass on eight lanes at once: x[k] holds input k of every lane.
inline void Pass(const __m128i x[8], __m128i y[8])
{
    const __m128i a = _mm_add_epi16(M<64277>(x[1]), M<12785>(x[7]));
    const __m128i b = _mm_sub_epi16(M<12785>(x[1]), M<64277>(x[7]));
    const __m128i c = _mm_add_epi16(M<54491>(x[3]), M<36410>(x[5]));
    const __m128i d = _mm_sub_epi16(M<54491>(x[5]), M<36410>(x[3]));
    const __m128i ad = M<46341>(_mm_sub_epi16(a, c));
    const __m128i bd = M<46341>(_mm_sub_epi16(b, d));
    const __m128i cd = _mm_add_epi16(a, c);
    const __m128i dd = _mm_add_epi16(b, d);
    const __m128i e = M<46341>(_mm_add_epi16(x[0], x[4]));
    const __m128i f = M<46341>(_mm_sub_epi16(x[0], x[4]));
    const __m128i g = _mm_add_epi16(M<60547>(x[2]), M<25080>(x[6]));
    const __m128i h = _mm_sub_epi16(M<25080>(x[2]), M<60547>(x[6]));
    const __m128i ed = _mm_sub_epi16(e, g);
    const __m128i gd = _mm_add_epi16(e, g);
    const __m128i add = _mm_add_epi16(f, ad);
    const __m128i bdd = _mm_sub_epi16(bd, h);
    const __m128i fd = _mm_sub_epi16(f, ad);
    const __m128i hd = _mm_add_epi16(bd, h);
    y[0] = _mm_add_epi16(gd, cd);
    y[7] = _mm_sub_epi16(gd, cd);
    y[1] = _mm_add_epi16(add, hd);
    y[2] = _mm_sub_epi16(add, hd);
    y[3] = _mm_add_epi16(ed, dd);
    y[4] = _mm_sub_epi16(ed, dd);
    y[5] = _mm_add_epi16(fd, bdd);
    y[6] = _mm_sub_epi16(fd, bdd);
}

// The same pass when inputs 4..7 are zero (the first ten zigzag positions
// lie in rows and columns 0..3): the terms of those inputs drop out.
inline void PassReduced(const __m128i x[8], __m128i y[8])
{
    const __m128i a = M<64277>(x[1]);
    const __m128i b = M<12785>(x[1]);
    const __m128i c = M<54491>(x[3]);
    const __m128i d = _mm_sub_epi16(_mm_setzero_si128(), M<36410>(x[3]));
    const __m128i ad = M<46341>(_mm_sub_epi16(a, c));
    const __m128i bd = M<46341>(_mm_sub_epi16(b, d));
    const __m128i cd = _mm_add_epi16(a, c);
    const __m128i dd = _mm_add_epi16(b, d);
    const __m128i e = M<46341>(x[0]);
    const __m128i g = M<60547>(x[2]);
    const __m128i h = M<25080>(x[2]);
    const __m128i ed = _mm_sub_epi16(e, g);
    const __m128i gd = _mm_add_epi16(e, g);
    const __m128i add = _mm_add_epi16(e, ad);
    const __m128i bdd = _mm_sub_epi16(bd, h);
    const __m128i fd = _mm_sub_epi16(e, ad);
    const __m128i hd = _mm_add_epi16(bd, h);
    y[0] = _mm_add_epi16(gd, cd);
    y[7] = _mm_sub_epi16(gd, cd);
    y[1] = _mm_add_epi16(add, hd);
    y[2] = _mm_sub_epi16(add, hd);
    y[3] = _mm_add_epi16(ed, dd);
    y[4] = _mm_sub_epi16(ed, dd);
    y[5] = _mm_add_epi16(fd, bdd);
    y[6] = _mm_sub_epi16(fd, bdd);
}

inline void Transpose(__m128i r[8])
{
    const __m128i a0 = _mm_unpacklo_epi16(r[0], r[1]);
    const __m128i a1 = _mm_unpackhi_epi16(r[0], r[1]);
    const __m128i a2 = _mm_unpacklo_epi16(r[2], r[3]);
    const __m128i a3 = _mm_unpackhi_epi16(r[2], r[3]);
    const __m128i a4 = _mm_unpacklo_epi16(r[4], r[5]);
    const __m128i a5 = _mm_unpackhi_epi16(r[4], r[5]);
    const __m128i a6 = _mm_unpacklo_epi16(r[6], r[7]);
    const __m128i a7 = _mm_unpackhi_epi16(r[6], r[7]);
    const __m128i b0 = _mm_unpacklo_epi32(a0, a2);
    const __m128i b1 = _mm_unpackhi_epi32(a0, a2);
    const __m128i b2 = _mm_unpacklo_epi32(a1, a3);
    const __m128i b3 = _mm_unpackhi_epi32(a1, a3);
    const __m128i b4 = _mm_unpacklo_epi32(a4, a6);
    const __m128i b5 = _mm_unpackhi_epi32(a4, a6);
    const __m128i b6 = _mm_unpacklo_epi32(a5, a7);
    const __m128i b7 = _mm_unpackhi_epi32(a5, a7);
    r[0] = _mm_unpacklo_epi64(b0, b4);
    r[1] = _mm_unpackhi_epi64(b0, b4);
    r[2] = _mm_unpacklo_epi64(b1, b5);
    r[3] = _mm_unpackhi_epi64(b1, b5);
    r[4] = _mm_unpacklo_epi64(b2, b6);
    r[5] = _mm_unpackhi_epi64(b2, b6);
    r[6] = _mm_unpacklo_epi64(b3, b7);
    r[7] = _mm_unpackhi_epi64(b3, b7);
}

// The plain transform on the block with its slots put back into natural order.
void PlainFallback(std::int16_t* coefficients, const std::int16_t* factors, std::int16_t* residual)
{
    std::int16_t natural[64], naturalFactors[64];
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            natural[8 * row + col] = coefficients[8 * col + row];
            naturalFactors[8 * row + col] = factors[8 * col + row];
        }
    plain::TransformFull(natural, naturalFactors, residual);
    std::memset(coefficients, 0, 64 * sizeof(std::int16_t));
}

template <bool kReduced>
void Transform(std::int16_t* coefficients, const std::int16_t* factors, std::int16_t* residual, std::int32_t inputBound)
{
    if (inputBound < 0) {
        int largestFactor = 0, sum = 0;
        for (int i = 0; i < 64; ++i) {
            largestFactor = std::max<int>(largestFactor, factors[i]);
            sum += std::abs(static_cast<int>(coefficients[i]));
        }
        inputBound = sum * largestFactor;
    }
    if (inputBound > kExactSum) {
        PlainFallback(coefficients, factors, residual);
        return;
    }
    // Register k holds coefficient column k of every row: the row pass runs
    // across the lanes.
    constexpr int kColumns = kReduced ? 4 : 8;
    __m128i x[8];
    for (int k = 0; k < kColumns; ++k)
        x[k] = _mm_mullo_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(coefficients + 8 * k)),
                               _mm_load_si128(reinterpret_cast<const __m128i*>(factors + 8 * k)));
    __m128i y[8];
    if constexpr (kReduced)
        PassReduced(x, y);
    else
        Pass(x, y);
    // y[k] holds output column k of every row; transposed, register r holds
    // row r, and the column pass runs across the lanes (rows 4..7 of a
    // reduced block are zero).
    Transpose(y);
    if constexpr (kReduced)
        PassReduced(y, x);
    else
        Pass(y, x);
    const __m128i eight = _mm_set1_epi16(8);
    const __m128i zero = _mm_setzero_si128();
    for (int r = 0; r < 8; ++r) {
        _mm_store_si128(reinterpret_cast<__m128i*>(residual + 8 * r), _mm_srai_epi16(_mm_add_epi16(x[r], eight), 4));
        _mm_store_si128(reinterpret_cast<__m128i*>(coefficients + 8 * r), zero);
    }
}

void TransformFull(std::int16_t* coefficients, const std::int16_t* factors, std::int16_t* residual, std::int32_t inputBound)
{
    Transform<false>(coefficients, factors, residual, inputBound);
}

void TransformReduced(std::int16_t* coefficients, const std::int16_t* factors, std::int16_t* residual, std::int32_t inputBound)
{
    Transform<true>(coefficients, factors, residual, inputBound);
}

void TransformDcOnly(std::int16_t* coefficients, const std::int16_t* factors, std::int16_t* residual)
{
    // Slot 0 holds the DC in both layouts.
    plain::TransformDcOnly(coefficients, factors, residual);
}

void AddStore(const std::uint8_t* prediction, const std::int16_t* residual, std::uint8_t* dst, int stride)
{
    const __m128i zero = _mm_setzero_si128();
    for (int j = 0; j < 8; j += 2) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prediction + 8 * j));
        const __m128i lo = _mm_adds_epi16(_mm_unpacklo_epi8(p, zero),
                                          _mm_load_si128(reinterpret_cast<const __m128i*>(residual + 8 * j)));
        const __m128i hi = _mm_adds_epi16(_mm_unpackhi_epi8(p, zero),
                                          _mm_load_si128(reinterpret_cast<const __m128i*>(residual + 8 * j + 8)));
        const __m128i packed = _mm_packus_epi16(lo, hi);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + static_cast<std::ptrdiff_t>(j) * stride), packed);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + static_cast<std::ptrdiff_t>(j + 1) * stride),
                         _mm_srli_si128(packed, 8));
    }
}

inline __m128i Load8(const std::uint8_t* p)
{
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}

// (a w0 + b w1 + 64) >> 7 on 16-bit lanes; the sum stays below 2^15.
inline __m128i Blend(__m128i a, __m128i b, __m128i w0, __m128i w1)
{
    const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, w0), _mm_mullo_epi16(b, w1)), _mm_set1_epi16(64));
    return _mm_srli_epi16(sum, 7);
}

void Bilinear(const std::uint8_t* src, int stride, int fx, int fy, std::uint8_t* out)
{
    const __m128i w0 = _mm_set1_epi16(static_cast<short>(128 - 16 * fx));
    const __m128i w1 = _mm_set1_epi16(static_cast<short>(16 * fx));
    const __m128i k0 = _mm_set1_epi16(static_cast<short>(128 - 16 * fy));
    const __m128i k1 = _mm_set1_epi16(static_cast<short>(16 * fy));
    __m128i rows[8];
    if (fy == 0) {
        for (int j = 0; j < 8; ++j) {
            const std::uint8_t* s = src + static_cast<std::ptrdiff_t>(j) * stride;
            rows[j] = Blend(Load8(s), Load8(s + 1), w0, w1);
        }
    } else if (fx == 0) {
        __m128i previous = Load8(src);
        for (int j = 0; j < 8; ++j) {
            const __m128i next = Load8(src + static_cast<std::ptrdiff_t>(j + 1) * stride);
            rows[j] = Blend(previous, next, k0, k1);
            previous = next;
        }
    } else {
        __m128i previous = Blend(Load8(src), Load8(src + 1), w0, w1);
        for (int j = 0; j < 8; ++j) {
            const std::uint8_t* s = src + static_cast<std::ptrdiff_t>(j + 1) * stride;
            const __m128i next = Blend(Load8(s), Load8(s + 1), w0, w1);
            rows[j] = Blend(previous, next, k0, k1);
            previous = next;
        }
    }
    for (int j = 0; j < 8; j += 2)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * j), _mm_packus_epi16(rows[j], rows[j + 1]));
}

RoutineSet MakeSse2()
{
    RoutineSet r{};
    r.name = "sse2";
    for (int z = 0; z < 64; ++z) {
        const int natural = kZigzag[z];
        r.storage[z] = static_cast<std::uint8_t>((natural & 7) * 8 + (natural >> 3));
    }
    r.transformDcOnly = TransformDcOnly;
    r.transformReduced = TransformReduced;
    r.transformFull = TransformFull;
    r.addStore = AddStore;
    r.bilinear = Bilinear;
    return r;
}

const RoutineSet g_sse2 = MakeSse2();

}  // namespace

const RoutineSet* Sse2Routines() { return &g_sse2; }

}  // namespace jx::vp6
