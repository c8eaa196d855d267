#include "client/core/framework/crypto/scrambler.h"
#include "client/core/framework/crypto/rijndael.h"
#include "client/core/framework/crypto/scrambler_key.h"
#include "client/core/framework/crypto/secure_wipe.h"

#include <cstring>
#include <stdexcept>

namespace {

constexpr size_t kMaxKeyChars = 15;

// Parses the key format and, when key is given, prints the seed with it.
// Only the subset of printf the format may use is understood, so a format
// from outside can never read a missing argument; the output is bounded by
// the same rule whatever the seed.
bool RenderKey(std::string_view format, uint32_t seed, uint8_t* key)
{
    size_t pos = 0;     // characters written so far
    size_t longest = 0; // the most characters any seed can give
    int conversions = 0;
    auto put = [&](char c) {
        if (key && pos < kMaxKeyChars)
            key[pos] = uint8_t(c);
        ++pos;
    };

    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '\0')
            return false;
        if (c != '%') {
            put(c);
            ++longest;
            continue;
        }
        if (++i < format.size() && format[i] == '%') {
            put('%');
            ++longest;
            continue;
        }
        bool left = false, zero = false;
        for (; i < format.size() && (format[i] == '-' || format[i] == '0'); ++i)
            (format[i] == '-' ? left : zero) = true;
        size_t width = 0;
        for (int digits = 0; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i, ++digits) {
            if (digits == 2)
                return false;
            width = width * 10 + size_t(format[i] - '0');
        }
        if (i >= format.size())
            return false;
        const char conv = format[i];
        unsigned base;
        size_t maxDigits;
        if (conv == 'u') {
            base = 10;
            maxDigits = 10;
        } else if (conv == 'x' || conv == 'X') {
            base = 16;
            maxDigits = 8;
        } else {
            return false;
        }
        ++conversions;
        longest += width > maxDigits ? width : maxDigits;

        char digits[10];
        size_t n = 0;
        const char* alphabet = conv == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
        uint32_t v = seed;
        do {
            digits[n++] = alphabet[v % base];
            v /= base;
        } while (v);
        const size_t pad = width > n ? width - n : 0;
        if (!left)
            for (size_t k = 0; k < pad; ++k)
                put(zero ? '0' : ' ');
        while (n)
            put(digits[--n]);
        if (left)
            for (size_t k = 0; k < pad; ++k)
                put(' ');
    }
    return conversions == 1 && longest <= kMaxKeyChars;
}

// The secondary generator: one step of its state, output mixed from the new
// and the previous state.
inline uint32_t SecondaryOutput(uint32_t state, const ScramblerSettings& s)
{
    const uint32_t next = state * s.secondaryMultiplier + s.secondaryAddend;
    const uint32_t mixed = state * s.mixingMultiplier + s.mixingAddend;
    return ((next >> 16) & 2047) ^ (((mixed >> 16) & 2047) << 10);
}

template <bool Forward>
uint32_t Tail(const void* in, void* out, size_t n, uint32_t a, const ScramblerSettings& s)
{
    const auto* src = static_cast<const uint8_t*>(in);
    auto* dst = static_cast<uint8_t*>(out);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t x = src[i];
        const uint8_t y = uint8_t(x ^ (a >> 8));
        dst[i] = y;
        const uint32_t c = Forward ? y : x; // the scrambled byte drives the state
        const uint32_t g = (a * s.primaryMultiplier + s.primaryAddend) >> 16;
        a = SecondaryOutput(g, s) + a * (a + c);
    }
    return a;
}

template <bool Forward>
uint32_t Block(const void* in, void* out, size_t n, uint32_t seed, const ScramblerSettings& s)
{
    if (n == 0)
        return seed;
    uint8_t key[16];
    if (!FormatScramblerKey(s.keyFormat, seed, key))
        throw std::invalid_argument("scrambler key format refused");
    CRijndael cipher;
    cipher.MakeKey(key, s.chainBlock.data(), 16, 16);
    SecureWipe(key, sizeof key);
    if (Forward)
        cipher.Encrypt(in, out, n);
    else
        cipher.Decrypt(in, out, n);
    return seed;
}

template <bool Forward>
uint32_t Whole(const void* in, void* out, size_t n, uint32_t seed, const ScramblerSettings& s)
{
    const size_t whole = n - n % 16;
    Block<Forward>(in, out, whole, seed, s);
    if (whole == n)
        return seed;
    return Tail<Forward>(static_cast<const uint8_t*>(in) + whole, static_cast<uint8_t*>(out) + whole,
                         n - whole, seed, s);
}

inline uint8_t SwapBitPairs(uint8_t v) { return uint8_t(((v & 0x55) << 1) | ((v & 0xAA) >> 1)); }

// Reading XORs with the state's low byte and then swaps the bit pairs;
// writing swaps first, so the same state sequence undoes it.
//
// The state is a linear congruential sequence, so 16 consecutive states can
// step 16 places at once (x -> a16 x + c16) independently of each other:
// the bytes are done 16 at a time with one key word per lane instead of one
// multiply chain through every byte; the rest byte by byte.
template <bool Scrambling>
uint32_t Pack(const void* in, void* out, size_t n, uint32_t x, const ScramblerSettings& s)
{
    const auto* src = static_cast<const uint8_t*>(in);
    auto* dst = static_cast<uint8_t*>(out);
    constexpr size_t kLanes = 16;
    size_t i = 0;
    if (n >= kLanes) {
        uint32_t lane[kLanes];
        uint32_t a = 1, c = 0; // x -> a x + c after kLanes steps
        for (size_t j = 0; j < kLanes; ++j) {
            lane[j] = j == 0 ? x : lane[j - 1] * s.primaryMultiplier + s.primaryAddend;
            c = c * s.primaryMultiplier + s.primaryAddend;
            a *= s.primaryMultiplier;
        }
        constexpr uint64_t kEven = 0x5555555555555555ull;
        auto swapPairs = [](uint64_t w) { return ((w & kEven) << 1) | ((w >> 1) & kEven); };
        for (; i + kLanes <= n; i += kLanes) {
            uint8_t key[kLanes];
            for (size_t j = 0; j < kLanes; ++j) {
                key[j] = uint8_t(lane[j]);
                lane[j] = lane[j] * a + c;
            }
            uint64_t w[2], k[2];
            std::memcpy(w, src + i, kLanes);
            std::memcpy(k, key, kLanes);
            for (int h = 0; h < 2; ++h)
                w[h] = Scrambling ? swapPairs(w[h]) ^ k[h] : swapPairs(w[h] ^ k[h]);
            std::memcpy(dst + i, w, kLanes);
        }
        x = lane[0];
    }
    for (; i < n; ++i) {
        dst[i] = Scrambling ? uint8_t(SwapBitPairs(src[i]) ^ x) : SwapBitPairs(uint8_t(src[i] ^ x));
        x = x * s.primaryMultiplier + s.primaryAddend;
    }
    return x;
}

} // namespace

bool FormatScramblerKey(std::string_view format, uint32_t seed, uint8_t (&key)[16])
{
    std::memset(key, 0, sizeof key);
    if (RenderKey(format, seed, key))
        return true;
    SecureWipe(key, sizeof key);
    return false;
}

bool IsValidScramblerKeyFormat(std::string_view format) { return RenderKey(format, 0, nullptr); }

namespace PacketScrambler {

uint32_t BlockForward(const void* in, void* out, size_t n, uint32_t seed, const ScramblerSettings& s)
{
    return Block<true>(in, out, n, seed, s);
}

uint32_t BlockBackward(const void* in, void* out, size_t n, uint32_t seed, const ScramblerSettings& s)
{
    return Block<false>(in, out, n, seed, s);
}

uint32_t TailForward(const void* in, void* out, size_t n, uint32_t state, const ScramblerSettings& s)
{
    return Tail<true>(in, out, n, state, s);
}

uint32_t TailBackward(const void* in, void* out, size_t n, uint32_t state, const ScramblerSettings& s)
{
    return Tail<false>(in, out, n, state, s);
}

uint32_t Forward(const void* in, void* out, size_t n, uint32_t seed, const ScramblerSettings& s)
{
    return Whole<true>(in, out, n, seed, s);
}

uint32_t Backward(const void* in, void* out, size_t n, uint32_t seed, const ScramblerSettings& s)
{
    return Whole<false>(in, out, n, seed, s);
}

} // namespace PacketScrambler

uint32_t PackDescramble(const void* in, void* out, size_t n, uint32_t seed, const ScramblerSettings& s)
{
    return Pack<false>(in, out, n, seed, s);
}

uint32_t PackScramble(const void* in, void* out, size_t n, uint32_t seed, const ScramblerSettings& s)
{
    return Pack<true>(in, out, n, seed, s);
}

uint32_t PackStateAfter(uint32_t state, uint64_t bytes, const ScramblerSettings& s)
{
    // One step is the affine map x -> m x + c (mod 2^32); the map of 2^j
    // steps is that of 2^(j-1) composed with itself. Powers of one map
    // commute, so the bits of the count can be taken in any order.
    uint32_t m = s.primaryMultiplier, c = s.primaryAddend;
    for (; bytes; bytes >>= 1) {
        if (bytes & 1)
            state = state * m + c;
        c = c * m + c;
        m *= m;
    }
    return state;
}

void DescrambleData(void* data, size_t n, uint32_t seed, int mode, const ScramblerSettings& s)
{
    if (mode == 1)
        PacketScrambler::Backward(data, data, n, seed, s);
    else
        PackDescramble(data, data, n, seed, s);
}
