// The font engine against FreeType in one harness: load and render every
// glyph of DejaVu Sans at 16 and 48 pixels, unhinted and light auto-hinted,
// through FreeType directly and through the engine's scaler (items are
// glyphs: compare the times per item side by side); and DrawText of a
// 40-character line with a warm glyph cache.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "engine/hud/font/fnt_font.h"
#include "engine/hud/font/fnt_scaler.h"
#include "engine/hud/font/fonthost.h"
#include "engine/hud/font/fontmanager.h"

namespace {

const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

const std::vector<std::uint8_t>& FontBytes() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::ifstream in(kFont, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  return bytes;
}

// args: ppem, light (0/1)
void FreeTypeLoadRender(benchmark::State& state) {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  FT_Init_FreeType(&lib);
  FT_New_Memory_Face(lib, FontBytes().data(), FT_Long(FontBytes().size()), 0, &face);
  FT_Set_Pixel_Sizes(face, FT_UInt(state.range(0)), FT_UInt(state.range(0)));
  const FT_Int32 flags = FT_LOAD_NO_BITMAP | (state.range(1) ? FT_LOAD_FORCE_AUTOHINT | FT_LOAD_TARGET_LIGHT
                                                              : FT_LOAD_NO_HINTING | FT_LOAD_NO_AUTOHINT);
  const long glyphs = face->num_glyphs;
  for (auto _ : state) {
    for (long g = 0; g < glyphs; ++g) {
      FT_Load_Glyph(face, FT_UInt(g), flags);
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
      benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
    }
  }
  state.SetItemsProcessed(state.iterations() * glyphs);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

void EngineLoadRender(benchmark::State& state) {
  FNT_setMemoryHooks(FontAllocHook, FontFreeHook, FontReallocHook);
  FNT_Context* c = FNT_newContext(nullptr);
  FNT_Stream* s = FNT_openMemoryStream(FontBytes().data(), c, std::uint32_t(FontBytes().size()), nullptr);
  std::int32_t e = 0;
  FNT_Font* f = FNT_openFont(c, FNT_detectFormat(s), 0, s, 0, nullptr, &e);
  FNT_Scaler* sc = FNT_newScaler(c, f, &e);
  const FNT_Fixed ppem = FNT_Fixed(state.range(0) << 16);
  const FNT_Fixed t[4] = {ppem, 0, 0, ppem};
  FNT_setTransform(sc, true, 72, 72, t, &e);
  const std::uint32_t flags = FNT_RENDER_BITMAP | FNT_RENDER_GLYPH_INDEX | (state.range(1) ? FNT_RENDER_LIGHT : 0);
  const std::int32_t glyphs = FNT_glyphCount(f);
  for (auto _ : state) {
    for (std::int32_t g = 0; g < glyphs; ++g) {
      FNT_renderGlyph(sc, std::uint32_t(g), 0, 0, 3, flags, &e);
      benchmark::DoNotOptimize(sc->glyph.bitmap);
    }
  }
  state.SetItemsProcessed(state.iterations() * glyphs);
  FNT_closeScaler(sc, &e);
  FNT_closeFont(f, &e);
  FNT_closeStream(s, &e);
  FNT_destroyContext(c);
  FNT_setMemoryHooks(nullptr, nullptr, nullptr);
}

void DrawTextWarm(benchmark::State& state) {
  const FontTableEntry table[1] = {{FontBytes().data(), FontBytes().size()}};
  FontHostStart(table, 1);
  const char16_t* line = u"Goal! Home 2 - 1 Away, 87:45 added time.";  // 40 characters
  std::vector<std::uint8_t> buffer(512 * 32);
  std::int32_t w = 0, h = 0;
  FontManager& m = FontManager::Instance();
  m.DrawText(0, line, 20, 512, 32, buffer.data(), &w, &h, nullptr, 0, 0, 0, false, 0, 512, 32, 0, 0, 0, -1);
  for (auto _ : state) {
    m.DrawText(0, line, 20, 512, 32, buffer.data(), &w, &h, nullptr, 0, 0, 0, false, 0, 512, 32, 0, 0, 0, -1);
    benchmark::DoNotOptimize(buffer.data());
  }
  FontHostStop();
}

}  // namespace

BENCHMARK(FreeTypeLoadRender)->ArgsProduct({{16, 48}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(EngineLoadRender)->ArgsProduct({{16, 48}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(DrawTextWarm)->Unit(benchmark::kMicrosecond);
