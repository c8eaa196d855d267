#include "client/core/framework/crypto/aes_hw.h"

#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define OB2_HAVE_AESNI 1
#endif

namespace aeshw {

namespace {
std::atomic<bool> g_allowed{true};
} // namespace

#ifdef OB2_HAVE_AESNI

namespace {

bool Supported()
{
    static const bool supported = __builtin_cpu_supports("aes") && __builtin_cpu_supports("sse2");
    return supported;
}

#define OB2_AESNI __attribute__((target("aes,sse2")))

// Eight blocks are kept in flight: the instructions have several cycles of
// latency but can start every cycle, and electronic-codebook blocks are
// independent.
OB2_AESNI inline __m128i Load(const uint8_t* p, size_t block)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * block));
}

OB2_AESNI inline void Store(uint8_t* p, size_t block, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16 * block), v);
}

template <bool Encrypt>
OB2_AESNI inline __m128i Round(__m128i v, __m128i k)
{
    if constexpr (Encrypt)
        return _mm_aesenc_si128(v, k);
    else
        return _mm_aesdec_si128(v, k);
}

template <bool Encrypt>
OB2_AESNI inline __m128i Last(__m128i v, __m128i k)
{
    if constexpr (Encrypt)
        return _mm_aesenclast_si128(v, k);
    else
        return _mm_aesdeclast_si128(v, k);
}

// Eight blocks are kept in flight: the instructions have several cycles of
// latency but can start every cycle, and electronic-codebook blocks are
// independent.
template <bool E>
OB2_AESNI inline void Run(const uint8_t* rk, int rounds, const uint8_t* in, uint8_t* out, size_t blocks)
{
    const __m128i k0 = Load(rk, 0);
    const __m128i kn = Load(rk, size_t(rounds));
    size_t b = 0;
    for (; b + 8 <= blocks; b += 8) {
        __m128i x0 = _mm_xor_si128(Load(in, b + 0), k0), x1 = _mm_xor_si128(Load(in, b + 1), k0);
        __m128i x2 = _mm_xor_si128(Load(in, b + 2), k0), x3 = _mm_xor_si128(Load(in, b + 3), k0);
        __m128i x4 = _mm_xor_si128(Load(in, b + 4), k0), x5 = _mm_xor_si128(Load(in, b + 5), k0);
        __m128i x6 = _mm_xor_si128(Load(in, b + 6), k0), x7 = _mm_xor_si128(Load(in, b + 7), k0);
        for (int r = 1; r < rounds; ++r) {
            const __m128i k = Load(rk, size_t(r));
            x0 = Round<E>(x0, k);
            x1 = Round<E>(x1, k);
            x2 = Round<E>(x2, k);
            x3 = Round<E>(x3, k);
            x4 = Round<E>(x4, k);
            x5 = Round<E>(x5, k);
            x6 = Round<E>(x6, k);
            x7 = Round<E>(x7, k);
        }
        Store(out, b + 0, Last<E>(x0, kn));
        Store(out, b + 1, Last<E>(x1, kn));
        Store(out, b + 2, Last<E>(x2, kn));
        Store(out, b + 3, Last<E>(x3, kn));
        Store(out, b + 4, Last<E>(x4, kn));
        Store(out, b + 5, Last<E>(x5, kn));
        Store(out, b + 6, Last<E>(x6, kn));
        Store(out, b + 7, Last<E>(x7, kn));
    }
    for (; b < blocks; ++b) {
        __m128i x = _mm_xor_si128(Load(in, b), k0);
        for (int r = 1; r < rounds; ++r)
            x = Round<E>(x, Load(rk, size_t(r)));
        Store(out, b, Last<E>(x, kn));
    }
}

} // namespace

bool Active() { return g_allowed.load(std::memory_order_relaxed) && Supported(); }

OB2_AESNI void EncryptBlocks(const uint8_t* rk, int rounds, const uint8_t* in, uint8_t* out, size_t blocks)
{
    Run<true>(rk, rounds, in, out, blocks);
}

OB2_AESNI void DecryptBlocks(const uint8_t* rk, int rounds, const uint8_t* in, uint8_t* out, size_t blocks)
{
    Run<false>(rk, rounds, in, out, blocks);
}

#else

bool Active() { return false; }
void EncryptBlocks(const uint8_t*, int, const uint8_t*, uint8_t*, size_t) {}
void DecryptBlocks(const uint8_t*, int, const uint8_t*, uint8_t*, size_t) {}

#endif

void SetAllowed(bool allowed) { g_allowed.store(allowed, std::memory_order_relaxed); }

} // namespace aeshw
