// The post effects' arithmetic.
#include "engine/render/post/posteffects.h"

#include <cmath>
#include <cstring>

namespace GWLAB {
namespace {

int ChannelByte(float v)
{
    // The cast drops the fraction, so 0.5 gives 127; limiting after it keeps values outside 0..1
    // from spilling into a neighbouring channel when packed.
    int const b = int(v * 255.0f);
    return b < 0 ? 0 : b > 255 ? 255 : b;
}

bool PowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// Expects n of at least 1; anything smaller still gives 1.
int FloorPower(int n)
{
    int p = 1;
    while (p * 2 <= n)
        p *= 2;
    return p;
}

}  // namespace

BlurTaps MakeBlurTaps(float scale, int mode, int width, int height)
{
    BlurTaps t{};
    float const c = scale * 1.5f;
    // A size of zero or less counts as 1, which keeps the divisions below finite.
    float const w = float(width > 0 ? width : 1), h = float(height > 0 ? height : 1);
    for (int i = 0; i < 4; ++i) {
        t.outerWeight[i] = mode == 2 ? 0.25f : 1.0f / 6.0f;
        t.innerWeight[i] = mode == 2 ? 0.25f : 1.0f / 3.0f;
    }
    if (mode == 2) {
        float const o[4][2] = {{-c / w, -c / h}, {c / w, -c / h}, {-c / w, c / h}, {c / w, c / h}};
        std::memcpy(t.offset, o, sizeof o);
    } else {
        // 1.7 texels are added to every tap of the one-way blurs.
        float const taps[4] = {1.7f - 1.5f * c, 1.7f + 1.5f * c, 1.7f - 0.5f * c, 1.7f + 0.5f * c};
        // With scale 1, c is 1.5 and the taps are -0.55, 3.95, 0.95 and 2.45 texels, spread evenly
        // about 1.7.
        for (int i = 0; i < 4; ++i) {
            t.offset[i][0] = mode == 0 ? taps[i] / w : 0.0f;
            t.offset[i][1] = mode == 1 ? taps[i] / h : 0.0f;
        }
    }
    // For a positive scale this order makes the one-way taps ascend (-0.55, 0.95, 2.45, 3.95) and
    // walks mode 2's corners round the square.
    static constexpr int kTapOfMatrix[4] = {0, 2, 3, 1};
    for (int m = 0; m < 4; ++m) {
        float* x = t.matrix[m];
        std::memset(x, 0, 16 * sizeof(float));
        x[0] = x[5] = x[10] = x[15] = 1;
        x[8] = t.offset[kTapOfMatrix[m]][0];
        x[9] = t.offset[kTapOfMatrix[m]][1];
    }
    return t;
}

std::uint32_t PackColour(float red, float green, float blue)
{
    return 0xFF000000u | std::uint32_t(ChannelByte(red)) << 16 | std::uint32_t(ChannelByte(green)) << 8 |
           std::uint32_t(ChannelByte(blue));
}

BloomConstants MakeBloomConstants(float t, float red, float green, float blue, float x, float y, float z)
{
    BloomConstants k{};
    // Stretches what remains above the threshold back to full range: t = 0.5 gives 2, so (1 - 0.5)
    // * 2 = 1. From 1 on, zero avoids dividing by nothing.
    float const s = t < 1 ? 1.0f / (1.0f - t) : 0.0f;
    float const th[4] = {t, t, t, 0}, sc[4] = {s, s, s, 1}, tint[4] = {x, y, z, 0};
    std::memcpy(k.threshold, th, sizeof th);
    std::memcpy(k.scale, sc, sizeof sc);
    std::memcpy(k.tint, tint, sizeof tint);
    k.tintColour = PackColour(red, green, blue);
    return k;
}

std::uint8_t VignetteAlpha(int i, int j, float inner, float outer, float offset, float maximum)
{
    // Distances run from the far edge of the quadrant: with offset 0, index 0 gives 1 and index 63
    // gives 1/64.
    float const a = 64 - offset - float(i), b = 64 - offset - float(j);
    float const x = a < 0 ? 0 : a / 64, y = b < 0 ? 0 : b / 64;
    float const r = std::sqrt(x * x + y * y);
    float alpha;
    // The first test keeps texels past the centre clear even when inner is 0. The ramp is reached
    // only with inner <= r < outer, so its divisor is positive.
    if ((a < 0 && b < 0) || r < inner)
        alpha = 0;
    else if (r < outer)
        alpha = std::trunc((r - inner) * maximum / (outer - inner));
    else
        alpha = std::trunc(maximum);
    return std::uint8_t(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha);
}

void MakeVignetteTexels(std::uint32_t out[64 * 64], float inner, float outer, float offset, float maximum)
{
    for (int i = 0; i < 64; ++i)
        for (int j = 0; j < 64; ++j)
            out[i * 64 + j] = std::uint32_t(VignetteAlpha(i, j, inner, outer, offset, maximum)) << 24;
}

std::uint32_t FadeColour(float level)
{
    if (level == 0)
        return 0;
    int alpha = int(std::fabs(level) * 255.0f);
    alpha = alpha > 255 ? 255 : alpha;
    // Tested after truncation: 0.01 gives 2 and draws nothing, 0.012 gives 3 and draws.
    if (alpha < 3)
        return 0;
    return std::uint32_t(alpha) << 24 | (level < 0 ? 0u : 0xFFFFFFu);
}

GrabSplit SplitForGrab(int n)
{
    GrabSplit s{};
    if (n <= 0)
        return s;
    // A power of two is halved, so any positive n leaves a strip: 256 splits into 128 and 128, 800
    // into 512 and 288.
    s.main = PowerOfTwo(n) ? n / 2 : FloorPower(n);
    s.strip = n - s.main;
    if (s.strip > 0) {
        // Rounds up to a power of two: a strip of 288 takes a 512 texture and fills 0.5625 of it.
        s.stripTexture = PowerOfTwo(s.strip) ? s.strip : FloorPower(s.strip) * 2;
        s.stripScale = float(s.strip) / float(s.stripTexture);
    }
    return s;
}

}  // namespace GWLAB
