#pragma once
// Fixture pictures for HUD tests: a shape file holding one framed rectangle
// of one colour (ARGB), its two-pixel border lighter, named as the sprite
// that loads it asks.
#include "tools/shapewriter/shapewriter.h"

#include <cstdint>
#include <string>
#include <vector>

inline std::string HudFixtureShape(int w, int h, std::uint32_t argb, const char* name = "pict")
{
    FshImage im;
    im.name = name;
    im.type = 0x7D;
    im.width = w;
    im.height = h;
    im.pixels.resize(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            const std::uint32_t c = edge ? (argb | 0x00404040u) : argb;
            std::uint8_t* p = &im.pixels[(std::size_t(y) * w + x) * 4];
            p[0] = std::uint8_t(c), p[1] = std::uint8_t(c >> 8), p[2] = std::uint8_t(c >> 16), p[3] = std::uint8_t(c >> 24);
        }
    const std::vector<std::uint8_t> bytes = FSH_file({im});
    return std::string(bytes.begin(), bytes.end());
}
