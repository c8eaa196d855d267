#pragma once
// The kit texture of the sample player model: eight horizontal bands of a
// 32 x 64 picture that the model's parts take their colour from (shirt,
// shorts, socks, skin, hair, boots, then the shirt again), written as an
// uncompressed Targa file. The scene writer makes the sample kits with it;
// the lobby viewer composes a kit from its colours with it when a team has
// no kit file.
#include <cstdint>
#include <vector>

namespace GWLAB {

enum KitBand : int { kKitShirt = 0, kKitShorts, kKitSocks, kKitSkin, kKitHair, kKitBoots, kKitBands = 8 };
constexpr int kKitTextureWidth = 32;
constexpr int kKitTextureHeight = 64;

// The v coordinate of a band's middle.
inline float KitBandV(int band)
{
    return (float(band) + 0.5f) / float(kKitBands);
}

// An uncompressed 32-bit Targa file (top row first) of A8R8G8B8 pixels.
std::vector<std::uint8_t> TargaFile(int width, int height, std::vector<std::uint32_t> const& argb);
std::vector<std::uint8_t> KitTextureFile(std::uint32_t shirt, std::uint32_t shorts, std::uint32_t socks);

}  // namespace GWLAB
