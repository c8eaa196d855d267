#pragma once
// A small bitmap font for the glyph batch's tests.
#include "engine/platform/shape/glyph.h"
#include "engine/platform/shape/shape.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace glyph_testing {

// A font of three 12-byte glyphs ('A', 'B', 'C': 3 × 4 texels side by side
// on a page of pageW × pageH, A8R8G8B8), advance 4, no offsets.
inline std::vector<std::uint8_t> Font(int pageW, int pageH, int offsetX = 0, int offsetY = 0)
{
    const std::size_t table = FNTF_HEADERSIZE, kern = table + 12 * 3, page = (kern + 4 + 15) & ~std::size_t(15);
    const std::size_t pageBytes = 16 + std::size_t(pageW) * std::size_t(pageH) * 4;
    std::vector<std::uint8_t> f(page + pageBytes, 0);
    std::memcpy(f.data(), "FNTF", 4);
    f[10] = 3;
    f[18] = 4, f[19] = 0;
    auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&f[at], &v, 4); };
    put32(20, std::uint32_t(table));
    put32(24, std::uint32_t(kern));
    put32(28, std::uint32_t(page));
    const float one = 1.0f;
    std::memcpy(&f[56], &one, 4);
    std::memcpy(&f[60], &one, 4);
    for (int i = 0; i < 3; ++i) {
        std::uint8_t* g = &f[table + 12 * std::size_t(i)];
        g[0] = std::uint8_t('A' + i);
        g[2] = 3, g[3] = 4;
        g[4] = std::uint8_t(4 * i);
        g[8] = 4;
        g[9] = std::uint8_t(std::int8_t(offsetX)), g[10] = std::uint8_t(std::int8_t(offsetY));
    }
    SHAPE* img = &f[page];
    SHAPE_setheader(img, SHAPE_8888, pageW, pageH, 0);
    // Glyph i: a pattern of its own (texel (x, y) opaque when (x + y + i) is even).
    std::uint8_t* px = SHAPE_pixels(img);
    for (int i = 0; i < 3; ++i)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 3; ++x)
                if ((x + y + i) % 2 == 0) std::memset(px + (std::size_t(y) * std::size_t(pageW) + std::size_t(4 * i + x)) * 4, 0xff, 4);
    return f;
}

}  // namespace glyph_testing
