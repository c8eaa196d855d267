#pragma once
// The image layer behind the utility library's texture loading (inside the
// platform layer only): reading DDS, JPEG, Targa and BMP files from memory,
// format conversion, box and bilinear resampling and mip generation.
#include "platform/d3d9/d3dx9.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace d3dximage {

// A decoded file: every surface of every face, level 0 first, rows packed
// (the format's row pitch, whole 4 x 4 blocks for DXT).
struct Image {
    D3DFORMAT format = D3DFMT_UNKNOWN;
    UINT width = 0;
    UINT height = 0;
    UINT levels = 0;  // per face
    UINT faces = 0;   // 1, or 6 for a cube map
    D3DXIMAGE_FILEFORMAT fileFormat = D3DXIFF_BMP;
    std::vector<std::vector<std::uint8_t>> surfaces;  // face * levels + level

    std::vector<std::uint8_t> const& Surface(UINT face, UINT level) const { return surfaces[face * levels + level]; }
};

// Images larger than this many pixels a face are refused.
constexpr std::uint64_t kMaxPixels = 1u << 26;

// The file's description without decoding its pixels; false for a file it
// cannot read.
bool ReadInfo(std::uint8_t const* data, std::size_t size, D3DXIMAGE_INFO& info);
// The whole file; false (a clear failure, never a partial read) for bad or
// truncated data.
bool Decode(std::uint8_t const* data, std::size_t size, Image& out);

// Pixels of one surface of a format as 0xAARRGGBB (DXT decoded, P8 through
// the palette); false for a format it cannot read.
bool ToArgb(D3DFORMAT format, std::uint8_t const* bits, UINT pitch, UINT width, UINT height,
            PALETTEENTRY const* palette, std::vector<std::uint32_t>& out);
// 0xAARRGGBB pixels stored in a format at a pitch; false for a format it
// cannot write (DXT, P8).
bool FromArgb(D3DFORMAT format, std::uint32_t const* argb, UINT width, UINT height, std::uint8_t* bits, UINT pitch);

// Resamples pixels to another size: a box filter (each output pixel the
// mean of the source pixels it covers) or bilinear interpolation.
std::vector<std::uint32_t> Resample(std::vector<std::uint32_t> const& src, UINT sw, UINT sh, UINT dw, UINT dh,
                                    bool bilinear);

}  // namespace d3dximage
