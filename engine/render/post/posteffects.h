#pragma once
// The post effects' own arithmetic: the blur passes' tap offsets and
// weights, the bright-pass and tint constants, the vignette texture's
// texels, the fade's colour, the split of the screen into power-of-two
// pieces for the grab.
#include <cstdint>

namespace GWLAB {

struct BlurTaps {
    float outerWeight[4], innerWeight[4];
    float offset[4][2];
    float matrix[4][16];  // identity with a tap offset in row 2, columns 0 and 1
};
// Mode 0 horizontal, 1 vertical, 2 both.
BlurTaps MakeBlurTaps(float scale, int mode, int width, int height);

struct BloomConstants {
    float threshold[4], scale[4];
    float tint[4];
    std::uint32_t tintColour;
};
BloomConstants MakeBloomConstants(float threshold, float red, float green, float blue, float x, float y, float z);
// 0xFF000000 | R << 16 | G << 8 | B, each trunc(value × 255) limited to 0..255.
std::uint32_t PackColour(float red, float green, float blue);

// The 64 × 64 vignette: alpha of texel (row i, column j).
std::uint8_t VignetteAlpha(int i, int j, float inner, float outer, float offset, float maximum);
void MakeVignetteTexels(std::uint32_t out[64 * 64], float inner, float outer, float offset, float maximum);

// The fade's colour for level L in [-1, 1]: 0 (nothing drawn) when |L| × 255
// is below 3; black for negative L, white otherwise.
std::uint32_t FadeColour(float level);

// The grab's pieces of one screen dimension.
struct GrabSplit {
    int main;         // the main piece's length (a power of two)
    int strip;        // the strip's length, 0 when none
    int stripTexture; // its texture's length (a power of two)
    float stripScale; // strip / stripTexture
};
GrabSplit SplitForGrab(int n);

}  // namespace GWLAB
