#include "movie/vp6/block_error.h"

#include <cstdlib>

#include "movie/vp6/recon.h"

namespace jx::vp6 {

namespace {

std::uint32_t PlainSad(const std::uint8_t* s, int sStride, const std::uint8_t* r, int rStride, std::uint32_t limit)
{
    std::uint32_t sum = 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            sum += static_cast<std::uint32_t>(std::abs(s[x] - r[x]));
        if (sum > limit)
            return sum;
        s += sStride;
        r += rStride;
    }
    return sum;
}

std::uint32_t PlainError(const std::uint8_t* s, int sStride, const std::uint8_t* r, int rStride)
{
    std::int32_t sum = 0;
    std::uint32_t squares = 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int d = s[x] - r[x];
            sum += d;
            squares += static_cast<std::uint32_t>(d * d);
        }
        s += sStride;
        r += rStride;
    }
    return 64 * squares - static_cast<std::uint32_t>(sum * sum);
}

std::uint32_t PlainIntra(const std::uint8_t* s, int sStride)
{
    std::uint32_t sum = 0, squares = 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            sum += s[x];
            squares += static_cast<std::uint32_t>(s[x]) * s[x];
        }
        s += sStride;
    }
    return 64 * squares - sum * sum;
}

const ErrorRoutines g_plain{"plain", PlainSad, PlainError, PlainIntra};

}  // namespace

const ErrorRoutines& PlainErrorRoutines() { return g_plain; }

const ErrorRoutines& ActiveErrorRoutines()
{
    static const ErrorRoutines* active = Sse2ErrorRoutines() ? Sse2ErrorRoutines() : &g_plain;
    return *active;
}

}  // namespace jx::vp6
