// The sample kit texture's layout.
#include "engine/render/world/kittexture.h"

namespace GWLAB {

// The pixels are written in the order given, so the caller passes width * height of them, top row
// first. Each dimension takes two header bytes, low byte first, and so must fit 16 bits.
std::vector<std::uint8_t> TargaFile(int width, int height, std::vector<std::uint32_t> const& argb)
{
    std::vector<std::uint8_t> out(18, 0);
    // Image type 2 is uncompressed true colour.
    out[2] = 2;
    out[12] = std::uint8_t(width & 0xFF), out[13] = std::uint8_t(width >> 8);
    out[14] = std::uint8_t(height & 0xFF), out[15] = std::uint8_t(height >> 8);
    out[16] = 32;
    out[17] = 0x28;  // 8 alpha bits, top-left origin
    // Low byte first gives Targa's blue, green, red, alpha order: 0xFFE0AC69 becomes 69 AC E0 FF.
    for (std::uint32_t p : argb) {
        out.push_back(std::uint8_t(p));
        out.push_back(std::uint8_t(p >> 8));
        out.push_back(std::uint8_t(p >> 16));
        out.push_back(std::uint8_t(p >> 24));
    }
    return out;
}

std::vector<std::uint8_t> KitTextureFile(std::uint32_t shirt, std::uint32_t shorts, std::uint32_t socks)
{
    std::uint32_t const bands[kKitBands] = {shirt, shorts, socks, 0xFFE0AC69u, 0xFF2B1B0Eu, 0xFF181818u, shirt, shirt};
    std::vector<std::uint32_t> px(std::size_t(kKitTextureWidth * kKitTextureHeight));
    // Multiplying before dividing keeps the integer band index: row 23 gives 184 / 64 = 2 (socks),
    // row 24 gives 3 (skin).
    for (int y = 0; y < kKitTextureHeight; ++y)
        for (int x = 0; x < kKitTextureWidth; ++x)
            px[std::size_t(y * kKitTextureWidth + x)] = bands[y * kKitBands / kKitTextureHeight];
    return TargaFile(kKitTextureWidth, kKitTextureHeight, px);
}

}  // namespace GWLAB
