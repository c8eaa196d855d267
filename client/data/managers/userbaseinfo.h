#pragma once
// SUserBaseInfo, the user profile block: a fixed part kept as the server
// sends it and five plain values after it. Only what the records that carry
// it need is here: the block, its five values, its reader and writer.
#include <cstdint>

class CInPacket;
class CSendPacket;

struct SUserBaseInfo
{
    static constexpr std::uint32_t kBlockBytes = 1236;
    // Wire size: the block, u16, u32, u32, u16, u32.
    static constexpr std::uint32_t kWireBytes = kBlockBytes + 2 + 4 + 4 + 2 + 4;

    std::uint8_t block[kBlockBytes] = {};
    std::uint16_t value1 = 0;
    std::uint32_t lp = 0;         // the user's LP balance
    std::uint32_t teamPoints = 0;
    std::uint16_t starPoints = 0; // in half points
    std::uint32_t gp = 0;

    // Reads the block and the five values in that order; a short message
    // throws 38 and keeps what was read before.
    void Read(CInPacket& in);
    void Write(CSendPacket& out) const;
};
