// Arbitrary bytes as a font file through the whole font engine: detection,
// every face's tables and character map, outlines of the engine's own
// formats, of TrueType glyph records and of PFR files, the scaler at several
// transforms and modes, the font server with a family handle, and the glyph
// cache.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/hud/font/fnt_cache.h"
#include "engine/hud/font/fnt_font.h"
#include "engine/hud/font/fnt_scaler.h"
#include "engine/hud/font/fnt_server.h"
#include "engine/hud/font/fonthost.h"
#include "platform/testing/fuzzreach.h"

namespace {

const std::uint32_t kCodes[] = {'A', 'g', '0', ' ', 0x00E9, 0x4E00, 0xAC00, 0xD55C, 0xFFFF};

void RenderSome(FNT_Scaler* s, bool* alive) {
  const FNT_Fixed transforms[][4] = {
      {12 << 16, 0, 0, 12 << 16}, {40 << 16, 26 << 16, 0, 40 << 16}, {1 << 16, 0, 0, 1 << 16}};
  const struct {
    std::int32_t mode;
    std::uint32_t flags;
  } kinds[] = {{3, 0x242}, {0, 0x82}, {3, 0x0A}, {3, 0x22}, {2, 0x03}};
  for (const auto& t : transforms) {
    std::int32_t e = 0;
    FNT_setTransform(s, true, 72, 72, t, &e);
    if (e) {
      *alive = false;
      return;
    }
    for (std::uint32_t code : kCodes)
      for (const auto& k : kinds) {
        const std::uint32_t c = (k.flags & FNT_RENDER_GLYPH_INDEX) ? code & 0x3F : code;
        FNT_renderGlyph(s, c, 0, 0, k.mode, k.flags, &e);
        if (e) {
          *alive = false;
          return;
        }
        const FNT_Glyph& g = s->glyph;
        // Touch every byte of the bitmap so that a short one shows.
        std::uint32_t sum = 0;
        if (g.bitmap)
          for (std::int32_t i = 0; i < g.pitch * g.rows; ++i) sum += g.bitmap[i];
        (void)sum;
      }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  FNT_setMemoryHooks(FontAllocHook, FontFreeHook, FontReallocHook);
  // A copy of exactly the input's size, so that any read past it is seen.
  std::vector<std::uint8_t> file(data, data + size);
  const std::uint8_t* bytes = file.empty() ? nullptr : file.data();

  // Every face through a scaler of its own.
  for (std::int32_t face = 0; face < 3; ++face) {
    std::int32_t e = 0;
    FNT_Context* c = FNT_newContext(&e);
    FNT_Stream* s = FNT_openMemoryStream(bytes, c, std::uint32_t(size), &e);
    const std::int32_t kind = FNT_detectFormat(s);
    FNT_Font* f = kind < 0 ? nullptr : FNT_openFont(c, kind, face, s, 0, nullptr, &e);
    if (!f) {
      if (!e) {
        FNT_closeStream(s, &e);
        FNT_destroyContext(c);
      }
      break;
    }
    FuzzReached();
    const std::int32_t faces = f->faceCount;
    FNT_Scaler* scaler = FNT_newScaler(c, f, &e);
    bool alive = scaler != nullptr;
    if (alive) {
      char n8[64];
      char16_t n16[64];
      try {
        FNT_getName(f, 1033, 1, n8, n16);
      } catch (const FNT_Raise&) {
      }
      RenderSome(scaler, &alive);
    }
    if (alive) {
      FNT_closeScaler(scaler, &e);
      FNT_closeFont(f, &e);
      FNT_closeStream(s, &e);
      FNT_destroyContext(c);
    }
    if (face + 1 >= faces) break;
  }

  // The server, a family handle and the glyph cache.
  std::int32_t e = 0;
  FNT_Server* server = FNT_newServer(&e);
  FNT_Context* c = FNT_newContext(&e);
  FNT_Stream* s = FNT_openMemoryStream(bytes, c, std::uint32_t(size), &e);
  FNT_setNameQuery(server, 3, 1, 1033, 1);
  FNT_addFontFile(server, s, 0, &e);
  const FNT_Fixed twelve[4] = {12 << 16, 0, 0, 12 << 16};
  const std::uint16_t h = FNT_createFamilyHandle(server, 0, nullptr, twelve, nullptr, &e);
  FNT_Cache* cache = FNT_newCache(0x1000, &e);
  FNT_setCacheKey(cache, 12, nullptr, nullptr);
  FNT_Scaler* fs = h != FNT_NO_HANDLE ? FNT_activateFamily(server, h, &e) : nullptr;
  // After an error the family's scaler is gone.
  for (int round = 0; round < 2 && fs; ++round)
    for (std::uint32_t code : kCodes) {
      FNT_cacheGetOrRender(cache, h, fs, code, 0, 0, 3, 0x242, &e);
      if (e) {
        fs = nullptr;
        break;
      }
    }
  FNT_destroyCache(cache, &e);
  FNT_destroyServer(server, &e);
  FNT_closeStream(s, &e);
  FNT_destroyContext(c);
  FNT_setMemoryHooks(nullptr, nullptr, nullptr);
  return 0;
}
