#include "client/core/framework/crypto/aes_hw.h"
#include "client/core/framework/crypto/secure_wipe.h"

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

// One step of the key schedule: each word of prev is folded into the ones
// after it, then the word from the key-generation assist (already broadcast)
// is added to all four.
OB2_AESNI inline __m128i Fold(__m128i prev, __m128i assist)
{
    prev = _mm_xor_si128(prev, _mm_slli_si128(prev, 4));
    prev = _mm_xor_si128(prev, _mm_slli_si128(prev, 4));
    prev = _mm_xor_si128(prev, _mm_slli_si128(prev, 4));
    return _mm_xor_si128(prev, assist);
}

// The round constant must be an immediate, hence the template.
template <int Rcon>
OB2_AESNI inline __m128i Next128(__m128i k)
{
    return Fold(k, _mm_shuffle_epi32(_mm_aeskeygenassist_si128(k, Rcon), 0xFF));
}

template <int Rcon>
OB2_AESNI inline void Next256(__m128i* rk, int i)
{
    // Even blocks: RotWord, SubWord and the round constant from the last
    // block; odd blocks: SubWord only.
    rk[i] = Fold(rk[i - 2], _mm_shuffle_epi32(_mm_aeskeygenassist_si128(rk[i - 1], Rcon), 0xFF));
    if (i + 1 <= 14)
        rk[i + 1] = Fold(rk[i - 1], _mm_shuffle_epi32(_mm_aeskeygenassist_si128(rk[i], 0), 0xAA));
}

} // namespace

OB2_AESNI void ExpandKey(const uint8_t* key, int keyLength, uint8_t* encKeys, uint8_t* decKeys)
{
    __m128i rk[15];
    int rounds;
    rk[0] = Load(key, 0);
    if (keyLength == 16) {
        rounds = 10;
        rk[1] = Next128<0x01>(rk[0]);
        rk[2] = Next128<0x02>(rk[1]);
        rk[3] = Next128<0x04>(rk[2]);
        rk[4] = Next128<0x08>(rk[3]);
        rk[5] = Next128<0x10>(rk[4]);
        rk[6] = Next128<0x20>(rk[5]);
        rk[7] = Next128<0x40>(rk[6]);
        rk[8] = Next128<0x80>(rk[7]);
        rk[9] = Next128<0x1B>(rk[8]);
        rk[10] = Next128<0x36>(rk[9]);
    } else {
        rounds = 14;
        rk[1] = Load(key, 1);
        Next256<0x01>(rk, 2);
        Next256<0x02>(rk, 4);
        Next256<0x04>(rk, 6);
        Next256<0x08>(rk, 8);
        Next256<0x10>(rk, 10);
        Next256<0x20>(rk, 12);
        Next256<0x40>(rk, 14);
    }
    for (int r = 0; r <= rounds; ++r)
        Store(encKeys, size_t(r), rk[r]);
    // The equivalent inverse cipher: reversed, inner keys through InvMixColumns.
    Store(decKeys, 0, rk[rounds]);
    for (int r = 1; r < rounds; ++r)
        Store(decKeys, size_t(r), _mm_aesimc_si128(rk[rounds - r]));
    Store(decKeys, size_t(rounds), rk[0]);
    SecureWipe(rk, sizeof rk);
}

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
void ExpandKey(const uint8_t*, int, uint8_t*, uint8_t*) {}
void EncryptBlocks(const uint8_t*, int, const uint8_t*, uint8_t*, size_t) {}
void DecryptBlocks(const uint8_t*, int, const uint8_t*, uint8_t*, size_t) {}

#endif

void SetAllowed(bool allowed) { g_allowed.store(allowed, std::memory_order_relaxed); }

} // namespace aeshw
