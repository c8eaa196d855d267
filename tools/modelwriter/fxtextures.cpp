// The sample stadium effects' textures.
#include "tools/modelwriter/fxtextures.h"

#include "engine/render/world/kittexture.h"

#include <algorithm>
#include <cmath>

namespace modelfile {

namespace {

float Smooth(float edge0, float edge1, float x)
{
    float const t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Alpha 0..1 of a shape at (u, v), both 0..1 across the picture.
float Shape(std::string const& kind, float u, float v)
{
    float const dx = u - 0.5f, dy = v - 0.5f;
    float const r = std::sqrt(dx * dx + dy * dy) * 2.0f;  // 1 at the edge's middle
    if (kind == "disc")
        return 1.0f - Smooth(0.55f, 0.95f, r);
    if (kind == "halo") {
        // Drawn as four quarters meeting at the sun: the texture's corner
        // (1, 1) lies at the centre.
        float const q = std::sqrt((1.0f - u) * (1.0f - u) + (1.0f - v) * (1.0f - v));
        float const a = std::max(0.0f, 1.0f - q);
        return a * a * a;
    }
    if (kind == "point")
        return std::exp(-r * r * 9.0f);
    if (kind == "glow") {
        float const a = std::max(0.0f, 1.0f - r);
        return a * a * 0.8f;
    }
    if (kind == "flash") {
        float const core = std::exp(-r * r * 12.0f);
        float const spikes = std::exp(-std::fabs(dx) * 60.0f) * std::exp(-std::fabs(dy) * 4.0f) +
                             std::exp(-std::fabs(dy) * 60.0f) * std::exp(-std::fabs(dx) * 4.0f);
        return std::min(1.0f, core + spikes * 0.8f);
    }
    if (kind == "blob") {
        // The soft shadows' blob: dark, fading from its middle to the edge.
        float const a = std::max(0.0f, 1.0f - r);
        return a * a;
    }
    if (kind == "splash")
        return std::exp(-dy * dy * 40.0f) * (0.6f + 0.4f * std::sin(u * 6.2831853f * 3.0f));
    return -1.0f;
}

}  // namespace

std::vector<std::uint8_t> EffectTexture(std::string const& kind)
{
    int const n = 64;
    if (Shape(kind, 0.5f, 0.5f) < 0.0f)
        return {};
    std::vector<std::uint32_t> px(std::size_t(n * n));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float const a = std::clamp(Shape(kind, (float(x) + 0.5f) / n, (float(y) + 0.5f) / n), 0.0f, 1.0f);
            // Light for the effects, black for the shadow's blob.
            std::uint32_t const rgb = kind == "blob" ? 0u : 0xFFFFFFu;
            px[std::size_t(y * n + x)] = std::uint32_t(std::lround(a * 255.0f)) << 24 | rgb;
        }
    return GWLAB::TargaFile(n, n, px);
}

}  // namespace modelfile
