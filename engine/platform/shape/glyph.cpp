// Bitmap-font text layout, the default font and kerning, and single pixels
// and palettes of shapes.
#include "engine/platform/shape/glyph.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/platform/shape/shapewindow.h"
#include "engine/platform/sys/shutdown.h"

namespace {

using u8 = std::uint8_t;
using u32 = std::uint32_t;

u32 Get32(const u8* p) {
  u32 v;
  std::memcpy(&v, p, 4);
  return v;
}
int GlyphGet16(const u8* p) { return p[0] | p[1] << 8; }
float GetFloat(const u8* p) {
  float f;
  std::memcpy(&f, p, 4);
  return f;
}

// Stands in as drawGlyph while no renderer is installed, so the layout code can call that hook
// without testing it.
void DrawNothing(const void*, const u8*, float, float) {}

const SHAPE_FontHooks kNoHooks = {DrawNothing, nullptr, nullptr, nullptr, nullptr};
// Holds the caller's pointer, not a copy, so an installed hook table must outlive its use. It is
// never null.
const SHAPE_FontHooks* g_hooks = &kNoHooks;
const void* g_defaultFont = nullptr;

// A decoded view of a font record, which it does not own. Nothing is bounds-checked here: the
// offsets are taken as they stand, so the record must be one that GLYPH_checkfont accepts.
struct Font {
  const u8* base;
  int count, recordSize;
  const u8* table;
  float hscale, vscale, spacing;
  int lineHeight;
  explicit Font(const void* f) : base(static_cast<const u8*>(f)) {
    count = GlyphGet16(base + 10);
    recordSize = (Get32(base + 12) & FNTF_WIDEGLYPHS) ? 16 : 12;
    table = base + Get32(base + 20);
    hscale = GetFloat(base + 56);
    vscale = GetFloat(base + 60);
    spacing = GetFloat(base + 80);
    lineHeight = base[18] + base[19];
  }
  const u8* At(int i) const { return i >= 0 && i < count ? table + std::size_t(i) * recordSize : nullptr; }
  const u8* Lookup(int code) const {
    // A table that starts at code 32 without gaps is hit directly: 'A' (65) is record 33. The
    // record's own code is compared, since a table with gaps has another glyph there, and then the
    // search takes over.
    const u8* g = At(code - 32);
    if (g && GlyphGet16(g) == code) return g;
    return GLYPH_find(code, table, count, recordSize);
  }
  int Advance(const u8* g) const {
    return recordSize == 16 ? std::int16_t(GlyphGet16(g + 14)) : std::int8_t(g[8]);
  }
};

// Latin-1 letters. 215 and 247 are the multiplication and division signs and are left out. In
// these ranges the two cases lie 32 apart, which the fallback in GlyphLayout uses.
bool IsUpper(int c) { return (c >= 'A' && c <= 'Z') || (c >= 192 && c <= 214) || (c >= 216 && c <= 222); }
bool IsLower(int c) { return (c >= 'a' && c <= 'z') || (c >= 224 && c <= 246) || (c >= 248 && c <= 254); }

// Walks a text as the layout does, calling visit(glyph, x, y) per glyph.
template <typename Ch, typename Visit>
void GlyphLayout(const void* fontRecord, float x, float y, const Ch* text, Visit visit) {
  Font f(fontRecord);
  float startX = x;
  int previous = 0;
  for (; *text; ++text) {
    // Going through the unsigned type keeps a char of 0xE9 at 233 where char is signed; sign
    // extension would make it negative.
    int code = int(std::make_unsigned_t<Ch>(*text));
    const u8* g = f.Lookup(code);
    if (!g) {
      // A line feed breaks the line only in a font with no glyph for code 10; otherwise that glyph
      // is drawn like the rest.
      if (code == 10) {
        x = startX;
        // Whole pixels; a scale from the file that leaves the int range
        // moves by the nearest that is in it.
        y += std::trunc(std::clamp(float(f.lineHeight) * f.vscale, -2.0e9f, 2.0e9f));
        previous = 0;
        continue;
      }
      // A missing letter is tried in its other case, then as glyph 127. If that is missing too,
      // the character is skipped and neither the pen nor the kerning partner changes.
      if (IsUpper(code)) g = f.Lookup(code + 32);
      else if (IsLower(code)) g = f.Lookup(code - 32);
      if (!g) g = f.Lookup(127);
      if (!g) continue;
    }
    // Kerning moves the pen before the glyph is placed, and the advance counts from there. The
    // spacing is not scaled: x 10, kerning -1, advance 8, scale 2 and spacing 1 place the glyph at
    // 8 and the next pen at 25.
    float px = x + float(SHAPE_kerning(fontRecord, g, previous)) * f.hscale;
    visit(f, g, px, y);
    x = px + float(f.Advance(g)) * f.hscale + f.spacing;
    // The code of the glyph drawn, not of the text: after 'a' has fallen back to 'A', the next
    // pair is looked up with 65.
    previous = GlyphGet16(g);
  }
}

template <typename Ch>
void DrawText(const void* font, float x, float y, const Ch* text) {
  if (!font || !text) return;
  if (g_hooks->beginText) g_hooks->beginText(font);
  if (g_hooks->drawGlyphRun) {
    SHAPE_GlyphPlacement run[SHAPE_GLYPHRUN];
    int n = 0;
    // A full run is handed over at once and the array reused, so the hook can rely on the
    // placements only during its call. 300 glyphs arrive as 128, 128 and 44; the last part is sent
    // after the walk.
    GlyphLayout(font, x, y, text, [&](const Font&, const u8* g, float px, float py) {
      run[n++] = {g, px, py};
      if (n == SHAPE_GLYPHRUN) {
        g_hooks->drawGlyphRun(font, run, n);
        n = 0;
      }
    });
    if (n) g_hooks->drawGlyphRun(font, run, n);
  } else {
    GlyphLayout(font, x, y, text, [&](const Font&, const u8* g, float px, float py) { g_hooks->drawGlyph(font, g, px, py); });
  }
  if (g_hooks->endText) g_hooks->endText(font);
}

}  // namespace

// Each test makes the reads after it possible, so their order matters: header size, then the glyph
// table, then the kerning counts in its records, and last the font page.
bool GLYPH_checkfont(const void* data, std::size_t size) {
  const u8* f = static_cast<const u8*>(data);
  if (!f || size < FNTF_HEADERSIZE || std::memcmp(f, "FNTF", 4)) return false;
  std::size_t count = std::size_t(GlyphGet16(f + 10));
  bool wide = Get32(f + 12) & FNTF_WIDEGLYPHS;
  std::size_t rec = wide ? 16 : 12;
  std::size_t table = Get32(f + 20);
  if (table < FNTF_HEADERSIZE || table > size || (size - table) / rec < count) return false;
  std::size_t kern = Get32(f + 24);
  bool anyKerning = false;
  for (std::size_t i = 0; i < count; ++i) anyKerning |= f[table + i * rec + 11] != 0;
  // The kerning offset is checked only if some glyph has a kerning count, since SHAPE_kerning
  // returns before using the offset when the count is 0.
  if (anyKerning) {
    if (kern > size || size - kern < 4) return false;
    std::size_t entries = (size - kern - 4) / 4;
    // Wide records name their own slice of the list, so every slice must end inside it. Narrow
    // records share one list whose length is its leading word.
    if (wide) {
      for (std::size_t i = 0; i < count; ++i) {
        const u8* g = f + table + i * rec;
        if (std::size_t(GlyphGet16(g + 12)) + g[11] > entries) return false;
      }
    } else if (Get32(f + kern) > entries) {
      return false;
    }
  }
  std::size_t page = Get32(f + 28);
  if (page) {
    if (page < FNTF_HEADERSIZE || page > size || size - page < 16) return false;
    const u8* p = f + page;
    // The page must be a single unpacked image with its pixels in place, so that its block size
    // alone tells whether it fits in the record.
    if (!SHAPE_isimage(p[0]) || (p[0] & 0x80) || (SHAPE_placement(p) & SHAPE_DATABYOFFSET) || SHAPE_next(p))
      return false;
    std::size_t n = SHAPE_blocksize(p);
    if (!n || n > size - page) return false;
  }
  return true;
}

void GLYPH_drawText(const void* font, float x, float y, const char* text) { DrawText(font, x, y, text); }
void GLYPH_drawTextW(const void* font, float x, float y, const char16_t* text) { DrawText(font, x, y, text); }

// Finds the box around all glyphs with the pen starting at 0, 0. Each output may be null; without
// a font, a text or a drawn glyph they are all 0.
void GLYPH_measureTextW(const void* font, const char16_t* text, float* outLeft, float* outTop, float* outWidth,
                        float* outHeight) {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool any = false;
  if (font && text) {
    GlyphLayout(font, 0.0f, 0.0f, text, [&](const Font& f, const u8* g, float px, float py) {
      // The offsets are signed, the sizes are not. With the pen at 10, an offset byte of 0xFF and
      // scale 2, the box starts at 8; a width of 5 ends it at 18.
      float l = px + float(std::int8_t(g[9])) * f.hscale, t = py + float(std::int8_t(g[10])) * f.vscale;
      float r = l + float(g[2]) * f.hscale, b = t + float(g[3]) * f.vscale;
      // The first glyph sets the box outright. Starting from the zeros would stretch it to take in
      // the origin.
      if (!any) left = l, top = t, right = r, bottom = b;
      left = std::min(left, l), top = std::min(top, t), right = std::max(right, r), bottom = std::max(bottom, b);
      any = true;
    });
  }
  if (outLeft) *outLeft = any ? left : 0;
  if (outTop) *outTop = any ? top : 0;
  if (outWidth) *outWidth = any ? right - left : 0;
  if (outHeight) *outHeight = any ? bottom - top : 0;
}

// Binary search, so the records must be in ascending order of code. A count of 0 gives null at
// once.
const u8* GLYPH_find(int code, const u8* table, int count, int recordSize) {
  int lo = 0, hi = count - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    const u8* g = table + std::size_t(mid) * recordSize;
    int c = GlyphGet16(g);
    if (c == code) return g;
    if (c < code) lo = mid + 1;
    else hi = mid - 1;
  }
  return nullptr;
}

const void* GLYPH_prepareFont(const void* font) {
  if (g_hooks->prepareFont) g_hooks->prepareFont(font);
  return font;
}

void GLYPH_releaseFont(const void* font) {
  if (g_hooks->releaseFont) g_hooks->releaseFont(font);
}

void SHAPE_setfonthooks(const SHAPE_FontHooks* hooks) {
  // A table without drawGlyph is turned down even when it has drawGlyphRun, which keeps the
  // drawGlyph call in DrawText valid.
  g_hooks = hooks && hooks->drawGlyph ? hooks : &kNoHooks;
}
const SHAPE_FontHooks* SHAPE_fonthooks() { return g_hooks; }

// Prepares the font on first use and keeps what the hook returns, which may differ from the
// built-in record. It stays cached until SHAPE_releasedefaultfont, even if the hooks change in
// between.
const void* SHAPE_defaultfont() {
  if (g_defaultFont) return g_defaultFont;
  const void* record = SHAPE_builtinfont(nullptr);
  g_defaultFont = g_hooks->prepareFont ? g_hooks->prepareFont(record) : record;
  SYS_addShutdownCallback(SHAPE_releasedefaultfont);
  return g_defaultFont;
}

void SHAPE_releasedefaultfont() {
  if (g_defaultFont && g_hooks->releaseFont) g_hooks->releaseFont(g_defaultFont);
  // Clearing the pointer makes a second release skip the hook and lets the next SHAPE_defaultfont
  // prepare the font afresh.
  g_defaultFont = nullptr;
  SYS_removeShutdownCallback(SHAPE_releasedefaultfont);
}

int SHAPE_kerning(const void* fontRecord, const u8* glyph, int previous) {
  const u8* font = static_cast<const u8*>(fontRecord);
  // For wide records this is the length of the glyph's slice; for narrow ones it only tells that
  // the shared list is worth searching.
  int count = glyph[11];
  if (!count) return 0;
  const u8* kern = font + Get32(font + 24);
  if (Get32(font + 12) & FNTF_WIDEGLYPHS) {
    const u8* e = kern + 4 + std::size_t(GlyphGet16(glyph + 12)) * 4;
    for (int i = 0; i < count; ++i, e += 4)
      if (GlyphGet16(e) == previous) return std::int8_t(e[2]);
    return 0;
  }
  u32 n = Get32(kern);
  // An entry is the previous code (two bytes), a signed adjustment and the low byte of this
  // glyph's code, hence the mask on the code below.
  const u8* e = kern + 4;
  for (u32 i = 0; i < n; ++i, e += 4)
    if (GlyphGet16(e) == previous && e[3] == (GlyphGet16(glyph) & 255)) return std::int8_t(e[2]);
  return 0;
}

const u8* SHAPE_findtable(const SHAPE* s) {
  for (const SHAPE* b = s; b; b = SHAPE_next(b) ? b + SHAPE_next(b) : nullptr)
    if (b[0] == '|') return b + 8;
  return nullptr;
}

namespace {
// The bit offset of a pixel, or false when it lies outside the level.
bool PixelBit(const SHAPE* s, int x, int y, int level, std::uint64_t* bit) {
  // Packed images and GST data have no addressable pixels.
  if (!s || (s[0] & 0x80) || !SHAPE_isimage(s[0]) || SHAPE_isgsttype(s[0])) return false;
  // SHAPE_levels counts the levels after the first, so a level equal to it is still valid.
  if (level < 0 || level > SHAPE_levels(s)) return false;
  // Sides halve per level but stop at 1: a 64 × 4 image is 8 × 1 at level 3.
  int w = std::max(SHAPE_width(s) >> level, 1), h = std::max(SHAPE_height(s) >> level, 1);
  if (x < 0 || y < 0 || x >= w || y >= h) return false;
  *bit = SHAPE_bitoffset(s, x, y, level);
  return true;
}
}  // namespace

// Returns the raw bits of the pixel without converting them. Outside the level the result is 0,
// which a real pixel can hold too.
u32 SHAPE_getpixel(const SHAPE* s, int x, int y, int level) {
  std::uint64_t bit;
  if (!PixelBit(s, x, y, level, &bit)) return 0;
  const u8* p = SHAPE_pixels(s) + bit / 8;
  switch (SHAPE_bits(s)) {
    // Pixels of 4 bits start at bit 0 or 4 of a byte. Bit offset 12 is byte 1 with bit 4 set, so
    // the high nibble is taken.
    case 4: return (bit & 4) ? u32(*p >> 4) : u32(*p & 15);
    case 8: return *p;
    case 15: case 16: return u32(GlyphGet16(p));
    case 24: return u32(p[0] | p[1] << 8 | p[2] << 16);
    case 32: return Get32(p);
    default: return 0;
  }
}

void SHAPE_setpixel(SHAPE* s, int x, int y, int level, u32 v) {
  std::uint64_t bit;
  if (!PixelBit(s, x, y, level, &bit)) return;
  u8* p = SHAPE_pixels(s) + bit / 8;
  switch (SHAPE_bits(s)) {
    case 4:
      *p = (bit & 4) ? u8((*p & 0x0f) | (v & 15) << 4) : u8((*p & 0xf0) | (v & 15));
      break;
    case 8: *p = u8(v); break;
    case 15: case 16: p[0] = u8(v), p[1] = u8(v >> 8); break;
    case 24: p[0] = u8(v), p[1] = u8(v >> 8), p[2] = u8(v >> 16); break;
    case 32: std::memcpy(p, &v, 4); break;
    default: break;
  }
}

// The caller must use the returned pointer and not out, which is left unwritten when the palette
// is used in place or the shared one is returned. When it is written, it needs room for 256
// entries.
const u32* SHAPE_getpalette(const SHAPE* s, u32* out) {
  if (!s) return nullptr;
  const SHAPE* pal = SHAPE_findpalette(s);
  if (!pal) {
    if (s[0] != SHAPE_D) return SHAPE_defaultpalette();
    // Without a palette this type gets white with the index as alpha: entry 128 is 0x80ffffff.
    for (u32 i = 0; i < 256; ++i) out[i] = 0x00ffffffu | i << 24;
    return out;
  }
  if (pal[0] == '*' && SHAPE_width(pal) >= 256) return reinterpret_cast<const u32*>(pal + 16);
  SHAPE_expandpalette(pal, s[0], out);
  return out;
}
