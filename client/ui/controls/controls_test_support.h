#pragma once
// Shared by the control tests: image entries for test packs, reading a
// canvas's pixels back and looking for typed text left in the pool.
#include "client/core/framework/zmemory.h"
#include "client/ui/graphics/canvas.h"
#include "client/ui/panes/paneman.h"
#include "platform/imm/imm.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>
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

// True when the program-wide operator new is the general pool's (false in
// sanitizer builds).
bool ZPoolOperatorNewActive();

// The pieces of the general pool, live or freed, that hold six characters
// of the text in a row from its fifth character on (a freed piece's
// free-list link covers its first four characters), each as "class k from
// character i". The pool keeps freed pieces in its blocks, so a copy that
// was freed without being wiped is found. The text itself must not live in
// the pool (a view of a literal).
inline std::vector<std::string> PoolPiecesHolding(std::u16string_view text)
{
    ZPool& pool = ZGetGeneralPool();
    std::vector<std::string> found;
    for (int k = 0; k < ZPool::kClasses; ++k) {
        const ZFreeList shape {nullptr, nullptr, pool.ClassLimit(k), pool.ClassPerBlock(k)};
        for (const void* b = pool.NewestBlock(k); b; b = ZPool::OlderBlock(b))
            for (std::uint32_t i = 0; i < shape.perBlock; ++i) {
                auto* el = static_cast<const char16_t*>(ZBlockElement(shape, const_cast<void*>(b), i));
                std::u16string_view piece(el, shape.limit / sizeof(char16_t));
                for (size_t at = 4; at + 6 <= text.size(); ++at)
                    if (piece.find(text.substr(at, 6)) != std::u16string_view::npos) {
                        found.push_back("class " + std::to_string(k) + " from character " + std::to_string(at));
                        break;
                    }
            }
    }
    return found;
}
