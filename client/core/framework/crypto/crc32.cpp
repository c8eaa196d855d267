#include "client/core/framework/crypto/crc32.h"

#include <array>

namespace {

constexpr uint32_t kPoly = 0x04C11DB7u;

// kTables[0] is the classic byte table; kTables[k][i] is the register after
// byte i followed by k zero bytes, which lets sixteen bytes be folded per step.
constexpr std::array<std::array<uint32_t, 256>, 16> MakeTables()
{
    std::array<std::array<uint32_t, 256>, 16> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t v = i << 24;
        for (int b = 0; b < 8; ++b)
            v = (v & 0x80000000u) ? (v << 1) ^ kPoly : (v << 1);
        t[0][i] = v;
    }
    for (int k = 1; k < 16; ++k)
        for (uint32_t i = 0; i < 256; ++i)
            t[k][i] = (t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 24];
    return t;
}

constexpr auto kTables = MakeTables();

inline uint32_t LoadBE32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

} // namespace

uint32_t Crc32Update(uint32_t crc, const void* data, size_t length)
{
    const auto* p = static_cast<const uint8_t*>(data);
    const auto& t = kTables;
    while (length >= 16) {
        const uint32_t hi = crc ^ LoadBE32(p);
        crc = t[15][hi >> 24] ^ t[14][(hi >> 16) & 0xFF] ^ t[13][(hi >> 8) & 0xFF] ^ t[12][hi & 0xFF]
            ^ t[11][p[4]] ^ t[10][p[5]] ^ t[9][p[6]] ^ t[8][p[7]]
            ^ t[7][p[8]] ^ t[6][p[9]] ^ t[5][p[10]] ^ t[4][p[11]]
            ^ t[3][p[12]] ^ t[2][p[13]] ^ t[1][p[14]] ^ t[0][p[15]];
        p += 16;
        length -= 16;
    }
    while (length--)
        crc = (crc << 8) ^ t[0][(crc >> 24) ^ *p++];
    return crc;
}
