#pragma once
// Shared by the control tests: image entries for test packs and reading a
// canvas's pixels back.
#include "client/ui/graphics/canvas.h"
#include "client/ui/panes/paneman.h"
#include "platform/imm/imm.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <zlib.h>

// An image entry: the raw size, then the zlib stream of a canvas file whose
// pixel (x, y) is pixel(x, y).
template <class F>
std::string ImageOf(int w, int h, F pixel)
{
    std::string c;
    c += '\0';
    for (int v : {w, h, 2, 0, 0, 0, 0, 0})
        c += static_cast<char>(v);
    std::uint32_t len = 1 + static_cast<std::uint32_t>(w * h * 4);
    c.append(reinterpret_cast<char const*>(&len), 4);
    c += '\0';
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t argb = pixel(x, y);
            c.append(reinterpret_cast<char const*>(&argb), 4);
        }
    uLongf n = compressBound(c.size());
    std::string z(n, '\0');
    compress(reinterpret_cast<Bytef*>(z.data()), &n, reinterpret_cast<Bytef const*>(c.data()), c.size());
    z.resize(n);
    std::uint32_t raw = static_cast<std::uint32_t>(c.size());
    return std::string(reinterpret_cast<char const*>(&raw), 4) + z;
}

// An image entry of one colour.
inline std::string Image(int w, int h, std::uint32_t argb)
{
    return ImageOf(w, h, [argb](int, int) { return argb; });
}

// The alpha of a canvas pixel (0-255, or 0-15 on 16-bit canvases).
inline std::uint32_t AlphaAt(COBGraphCanvas* c, int x, int y)
{
    COBGraphRawCanvas* tile = c->GetTile(x, y);
    int pitch = 0;
    std::uint8_t* px = tile->Lock(&pitch);
    int kindBytes = 1 << KindBytesLog(c->GetKind());
    std::uint32_t v = 0;
    std::memcpy(&v, px + (y % c->GetTileHeight()) * pitch + (x % c->GetTileWidth()) * kindBytes, kindBytes);
    tile->Unlock(nullptr);
    return kindBytes == 4 ? v >> 24 : (v >> 12) & 15;
}

// Types through the window's input path: printable ASCII as WM_CHAR, every
// other character as an input-method commit, as SDL's text input gives them.
inline void TypeThroughInput(CPaneMan* pm, std::u16string const& text)
{
    for (char16_t c : text)
        for (auto const& m : platform::ImeFromCommit(std::u16string(1, c)))
            pm->OnWindowMessage(m.message, m.wParam, m.lParam);
}
