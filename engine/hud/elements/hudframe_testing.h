#pragma once
// For the HUD's frame tests: fixture pictures made as shape files, the
// frame written as a PPM to be looked at, and a pixel of a 640 x 480 frame.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <cstdlib>

#include "engine/hud/elements/hudmanager.h"
#include "engine/hud/font/fonthost.h"
#include "engine/render/frame/sgrview.h"
#include "engine/render/geometry/testdevice.h"
#include "platform/testing/ftreference.h"
#include "engine/hud/elements/hudshapes_testing.h"

inline void HudSavePpm(const std::string& path, const std::vector<std::uint32_t>& px, int w, int h)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6\n%d %d\n255\n", w, h);
    for (std::uint32_t c : px) {
        const unsigned char rgb[3] = {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)};
        std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
}

inline std::uint32_t HudPixel(const std::vector<std::uint32_t>& px, int x, int y) { return px[std::size_t(y) * 640 + x] & 0xffffffu; }


// The font manager over Debian's regular and bold sans faces (the byte
// buffers must outlive it); false when a face is missing.
inline bool HudStartTestFonts(std::vector<std::uint8_t>& regular, std::vector<std::uint8_t>& bold)
{
    regular = platform::testing::ReadFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    bold = platform::testing::ReadFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    if (regular.empty() || bold.empty()) return false;
    const FontTableEntry table[2] = {{regular.data(), regular.size()}, {bold.data(), bold.size()}};
    FontHostStart(table, 2);
    return true;
}

// One HUD frame (and the chat overlay when asked) on a black screen, read
// back; written as NAME.ppm when OB2_HUD_SHOT names a folder.
inline std::vector<std::uint32_t> HudRenderFrame(const char* name, bool chatOverlay = false)
{
    SGR_setClearColour(0.0f, 0.0f, 0.0f);
    SGR_beginFrame(true);
    RMHUD::RenderHUD();
    if (chatOverlay) RMHUD::RenderChatOverlay();
    std::vector<std::uint32_t> px = ReadBackBuffer();
    SGR_endFrame();
    if (const char* dir = std::getenv("OB2_HUD_SHOT")) HudSavePpm(std::string(dir) + "/" + name + ".ppm", px, 640, 480);
    return px;
}

// One HUD frame on a black screen of w x h, read back; written as NAME.ppm
// when OB2_HUD_SHOT names a folder.
inline std::vector<std::uint32_t> HudRenderFrameAt(const std::string& name, int w, int h)
{
    SGR_setClearColour(0.0f, 0.0f, 0.0f);
    SGR_beginFrame(true);
    RMHUD::RenderHUD();
    std::vector<std::uint32_t> px = ReadBackBuffer();
    SGR_endFrame();
    if (px.size() == std::size_t(w) * std::size_t(h))
        if (const char* dir = std::getenv("OB2_HUD_SHOT")) HudSavePpm(std::string(dir) + "/" + name + ".ppm", px, w, h);
    return px;
}
