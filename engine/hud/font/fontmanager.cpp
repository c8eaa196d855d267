// The font manager: face choice, layout, measuring and drawing of text.
#include "engine/hud/font/fontmanager.h"

#include <algorithm>

#include "engine/hud/font/fnt_cache.h"
#include "engine/hud/font/fnt_font.h"
#include "engine/hud/font/fnt_scaler.h"
#include "engine/hud/font/fnt_server.h"

namespace {

// Number of most recent line starts DrawText remembers; in a longer text, line n overwrites the
// slot of line n - 128.
constexpr std::int32_t kRingLines = 128;

// Rounds the 16.16 advance to the nearest whole pixel: 5.56 becomes 6. A glyph without advance
// flags moves the pen by 0.
std::int32_t PixelAdvance(const FNT_Glyph* g) { return g->advanceFlags ? (g->advanceX + 0x8000) >> 16 : 0; }

}  // namespace

// Nulls the pointer after the delete, so clearing twice, or clearing and then destroying the list,
// frees nothing a second time.
void CharAdvanceList::Clear() {
  delete[] entries;
  entries = nullptr;
  count = 0;
}

FontManager& FontManager::Instance() {
  static FontManager manager;
  return manager;
}

// Starting twice shuts the first start down. A font that fails at some step keeps its slot without
// a handle, so the face numbers of later fonts do not shift.
void FontManager::Init(std::int32_t fontCount, const void* const* fontData, const std::uint32_t* fontSizes) {
  if (initialised_) Shutdown();
  std::int32_t e = 0;
  cache_ = FNT_newCache(kCacheSize, &e);
  server_ = FNT_newServer(&e);
  fontCount_ = std::clamp(fontCount, 0, kMaxFonts);
  if (server_) FNT_setNameQuery(server_, 3, 1, 1033, 1);
  const FNT_Fixed twelve[4] = {0xC0000, 0, 0, 0xC0000};
  for (std::int32_t i = 0; i < fontCount_; ++i) {
    FontRecord& r = fonts_[i];
    r = {};
    // The cleared record holds handle 0, so the no-handle value is stored before any `continue`
    // below can leave the slot half set up.
    r.handle = FNT_NO_HANDLE;
    r.size = fontSizes[i];
    r.context = FNT_newContext(&e);
    if (!r.context || !server_) continue;
    r.stream = FNT_openMemoryStream(fontData[i], r.context, fontSizes[i], &e);
    if (!r.stream) continue;
    // The count before the call is also the index the new file gets; if the count has not grown
    // afterwards, the file was not taken.
    const std::int32_t filesBefore = server_->fileCount;
    FNT_addFontFile(server_, r.stream, 0, &e);
    // Font i is the family its file's faces joined: a file whose family
    // name an earlier file already has adds no family of its own, and
    // counting families by font number would leave it without a handle
    // and hand every later font its neighbour's family.
    const std::int32_t family = server_->fileCount > filesBefore ? FNT_familyOfFile(server_, filesBefore) : -1;
    if (family < 0) continue;
    std::int32_t wrapped = 0;
    r.handle = FNT_createFamilyHandle(server_, family, &wrapped, twelve, nullptr, &e);
    // Glyph looks cached glyphs up by family handle, so the cache is emptied here before old
    // entries could be found under a reused number.
    if (wrapped) FNT_flushCache(cache_, &e);
    FNT_setCacheKey(cache_, 0, nullptr, nullptr);
  }
  initialised_ = 1;
}

// Releases each font's handle, stream and context while the server still exists, then the server
// and the cache. The resolution is kept for the next start.
void FontManager::Shutdown() {
  std::int32_t e = 0;
  for (std::int32_t i = 0; i < fontCount_; ++i) {
    FontRecord& r = fonts_[i];
    if (server_ && r.handle != FNT_NO_HANDLE) FNT_releaseFamilyHandle(server_, r.handle, &e);
    if (r.stream) FNT_closeStream(r.stream, &e);
    if (r.context) FNT_destroyContext(r.context);
    r = {};
  }
  if (server_) FNT_destroyServer(server_, &e);
  if (cache_) FNT_destroyCache(cache_, &e);
  cache_ = nullptr;
  server_ = nullptr;
  scaler_ = nullptr;
  initialised_ = 0;
  fontCount_ = 0;
  activeFace_ = -1;
  // No real style is expected to equal -1, so the first SetUp after a restart flushes the cache.
  lastStyle_ = -1;
}

bool FontManager::FaceAvailable(std::int32_t face) const {
  return server_ && face >= 0 && face < fontCount_ && !fonts_[face].failed && fonts_[face].handle != FNT_NO_HANDLE;
}

// Records the face as active even when it cannot be used, so callers must test scaler_, not
// activeFace_. A failed activation marks the font, and FaceAvailable then refuses it until the
// next Init.
bool FontManager::Activate(std::int32_t face) {
  scaler_ = nullptr;
  activeFace_ = face;
  if (!FaceAvailable(face)) return false;
  std::int32_t e = 0;
  scaler_ = FNT_activateFamily(server_, fonts_[face].handle, &e);
  if (!scaler_) fonts_[face].failed = 1;
  return scaler_ != nullptr;
}

// Clears scaler_, which is how the measuring and drawing loops notice that the face died under
// them.
void FontManager::FailActive() {
  if (activeFace_ >= 0 && activeFace_ < fontCount_) fonts_[activeFace_].failed = 1;
  scaler_ = nullptr;
  activeFace_ = -1;
}

// Chooses one face for the whole text, so a single Hangul character sends its Latin letters to
// face 1 as well. With explicitFace set, the text is not read at all; otherwise it must be
// zero-terminated and `face` has no influence.
std::int32_t FontManager::SelectFace(const char16_t* text, std::int32_t explicitFace, std::int32_t face) {
  if (explicitFace) {
    if (face != activeFace_ || !scaler_) Activate(face);
    return face;
  }
  if (activeFace_ != 0 || !scaler_) Activate(0);
  bool missing = !scaler_;
  try {
    // Control characters (line ends, tabs) are layout, not glyphs: a font
    // without a glyph for them does not send the text to face 1.
    for (const char16_t* p = text; !missing && p && *p; ++p)
      missing = *p >= 0x20 && FNT_charToGlyph(scaler_->font, *p) == 0;
  } catch (const FNT_Raise&) {
    // A character map that cannot be read ends face 0.
    FNT_serverFamilyFailed(server_, nullptr);
    FailActive();
    missing = true;
  }
  if (missing) {
    // Face 1 is taken without checking its coverage. If it cannot be activated either, scaler_
    // stays null and SetUp reports failure.
    Activate(1);
    activeFace_ = 1;
    return 1;
  }
  activeFace_ = 0;
  return 0;
}

// Leaves the tested face active, and an unreadable character map drops the face for later drawing
// too.
bool FontManager::FaceCovers(std::int32_t face, const char16_t* text) {
  if (!initialised_ || !FaceAvailable(face)) return false;
  if (face != activeFace_ || !scaler_) Activate(face);
  if (!scaler_) return false;
  try {
    for (const char16_t* p = text; p && *p; ++p)
      if (*p >= 0x20 && FNT_charToGlyph(scaler_->font, *p) == 0) return false;
  } catch (const FNT_Raise&) {
    FNT_serverFamilyFailed(server_, nullptr);
    FailActive();
    return false;
  }
  return true;
}

// Needs a successful SetUp, which sets the transform and cache key. The result points at the
// scaler's one glyph slot, so the next call replaces it. Null means no usable face; an engine
// error also drops the face.
const FNT_Glyph* FontManager::Glyph(char16_t c) {
  if (!scaler_) return nullptr;
  std::int32_t e = 0;
  FNT_cacheGetOrRender(cache_, fonts_[activeFace_].handle, scaler_, c, 0, 0, kGrayMode, kRenderFlags, &e);
  if (e) {
    FailActive();
    return nullptr;
  }
  return &scaler_->glyph;
}

bool FontManager::SetUp(std::int32_t face, std::int32_t size, std::int32_t style, std::int32_t explicitFace,
                        const char16_t* text) {
  if (!initialised_ || size <= 0) return false;
  std::int32_t e = 0;
  // Cached glyphs hold one resolution's pixels.
  if (style != lastStyle_ || resolution_ != cacheResolution_) {
    // The cache key set below carries the size but not the style, so without this flush an upright
    // glyph could be returned for a slanted text.
    FNT_flushCache(cache_, &e);
    lastStyle_ = style;
    cacheResolution_ = resolution_;
  }
  SelectFace(text, explicitFace, face);
  if (!scaler_) return false;
  // Size 110 renders as 55 and size 105 as 52.5, while 104 stays 104.
  const double s = size >= kHalfScaleSize ? kHalfScale : 1.0;
  FNT_Fixed t[4];
  t[0] = static_cast<FNT_Fixed>(size * 65536.0 * s * kHorizontalScale);
  t[1] = (style & 0x10) ? static_cast<FNT_Fixed>(size * 65536.0 * s * kSlant) : 0;
  t[2] = 0;
  t[3] = static_cast<FNT_Fixed>(size * 65536.0 * s);
  FNT_Font* font = scaler_->font;
  if (font->glyphDataFormat == 2002 && font->strokes.kind == 1) font->strokeWeight = 0xB333;
  FNT_setTransform(scaler_, true, resolution_, resolution_, t, &e);
  if (e) {
    FailActive();
    return false;
  }
  // The key is the requested size, so sizes 110 and 55 are cached apart although their scale is
  // the same.
  FNT_setCacheKey(cache_, size, nullptr, nullptr);
  return true;
}

// outText needs room for 256 units: up to 255 characters and the terminator. The call leaves the
// face active and the server's name query set to languageId.
void FontManager::GetFamilyName(std::int32_t face, char16_t* outText, std::int32_t languageId) {
  outText[0] = 0;
  if (!server_) return;
  FNT_setNameQuery(server_, 3, 1, languageId, 1);
  if (face != activeFace_ || !scaler_) Activate(face);
  if (!scaler_) return;
  FNT_getScalerName(scaler_, languageId, 1);
  std::int32_t k = 0;
  if (scaler_->name16[0])
    for (; k < 255 && scaler_->name16[k]; ++k) outText[k] = scaler_->name16[k];
  else
    for (; k < 255 && scaler_->name8[k]; ++k) outText[k] = char16_t(std::uint8_t(scaler_->name8[k]));
  outText[k] = 0;
}

// Measures in the active face, so SetUp or SelectFace must come first. The result is the rightmost
// ink edge, not the final pen position, so the last glyph's advance does not count.
std::int32_t FontManager::MeasureRunWidth(std::int32_t face, const char16_t* chars, std::int32_t count) {
  if (count <= 0) return 0;
  std::int32_t penX = 0, width = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const FNT_Glyph* g = Glyph(chars[i]);
    if (!g) return width;
    const std::int32_t left = g->left >> 6;
    // A first glyph reaching left of the origin pushes the pen right: a left bearing of -128
    // (26.6, two pixels) starts it at 2.
    if (i == 0 && left < 0) penX = -left;
    width = std::max(width, penX + left + g->width);
    penX += PixelAdvance(g);
  }
  return width;
}

// Returns how many pixels the run rises above row 0, as zero or a negative number. With the
// baseline at 10 pixels (640 in 26.6) and a glyph top of 704, the result is -1.
std::int32_t FontManager::MeasureRunTop(std::int32_t face, const char16_t* chars, FNT_Fixed originY,
                                        std::int32_t count) {
  std::int32_t top = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const FNT_Glyph* g = Glyph(chars[i]);
    if (!g) break;
    top = std::min(top, ((originY >> 10) - g->top) >> 6);
  }
  return top;
}

// Returns where the next line starts, or the terminator, on which the callers' loops end; a final
// line end therefore adds no empty line. If the face fails midway the counts are partial, so
// callers check scaler_ after each call.
const char16_t* FontManager::BreakLine(const char16_t* text, bool wrap, std::int32_t maxWidth,
                                       std::int32_t* outCount, std::int32_t* outWidth, std::int32_t face) {
  const char16_t* p = text;
  std::int32_t breakAt = -1, breakWidth = 0, width = 0;
  for (std::int32_t n = 0;; ++n) {
    const char16_t c = p[n];
    if (c == 0 || c == u'\n' || c == u'\r') {
      *outCount = n;
      *outWidth = MeasureRunWidth(face, text, n);
      // A CR LF pair ends one line, not two.
      if (c == u'\r' && p[n + 1] == u'\n') return p + n + 2;
      return c ? p + n + 1 : p + n;
    }
    if (!wrap) continue;
    if (c == u' ' || c == u'\t') {
      breakAt = n;
      // `width` still covers just the characters before this space, so the line's width leaves the
      // space out.
      breakWidth = width;
    }
    // Measures the whole prefix again for each character, so an 80-character line asks for at
    // least 3240 glyphs; the cache carries that cost.
    width = MeasureRunWidth(face, text, n + 1);
    // A line exactly maxWidth wide already wraps.
    if (width >= maxWidth) {
      if (breakAt >= 0) {
        *outCount = breakAt;
        *outWidth = breakWidth;
        return p + breakAt + 1;
      }
      // Takes at least one character even when none fits; a count of 0 would make the callers loop
      // forever.
      const std::int32_t count = n == 0 ? 1 : n;
      *outCount = count;
      *outWidth = n == 0 ? width : MeasureRunWidth(face, text, n);
      return p + count;
    }
  }
}

// Returns 1 plus the lines not drawn, including those skipped through firstLine; a failed set-up
// also gives 1. Pixels are combined into the buffer, so the caller clears it first and provides
// pitch * rows bytes.
std::int32_t FontManager::DrawText(std::int32_t face, const char16_t* text, std::int32_t size, std::int32_t pitch,
                                   std::int32_t rows, std::uint8_t* buffer, std::int32_t* outWidth,
                                   std::int32_t* outHeight, float* outBaseline, std::int32_t margin, std::int32_t x,
                                   std::int32_t y, bool wrap, std::int32_t style, std::int32_t boxWidth,
                                   std::int32_t boxHeight, std::int32_t align, std::int32_t firstLine,
                                   std::int32_t explicitFace, std::int32_t scroll) {
  if (outWidth) *outWidth = 0;
  if (outHeight) *outHeight = 0;
  if (!text || !SetUp(face, size, style, explicitFace, text)) return 1;
  const std::int64_t A = scaler_->horizontal.ascender, D = scaler_->horizontal.descender,
                     G = scaler_->horizontal.lineGap;
  // Baseline of the first line in 16.16, with half a pixel added so that later shifts round.
  std::int64_t y0 = std::int64_t(margin) * 65536 + A + std::int64_t(y) * 65536 + G + 0x8000;
  const std::int64_t lineStep = A + G - D + 0x8000;
  // Whole lines that fit the box: at DejaVu's 20 px the step is 23.78, so a box 50 high without
  // margin holds 2.
  const std::int64_t visible = lineStep > 0 ? (std::int64_t(boxHeight - 2 * margin) * 65536) / lineStep : 0;
  const std::int32_t usable = boxWidth - 2 * margin;
  // First pass: widest line, top overflow, line count, line starts.
  const char16_t* ring[kRingLines];
  const char16_t* start = text;
  std::int32_t lines = 0, widest = 0, top = 0;
  const char16_t* p = text;
  do {
    std::int32_t count = 0, width = 0;
    const char16_t* next = BreakLine(p, wrap, usable, &count, &width, face);
    if (!scaler_) return 1;
    ring[lines % kRingLines] = p;
    ++lines;
    // firstLine counts from 1; 0 leaves the start at the beginning of the text.
    if (lines == firstLine) start = p;
    widest = std::max(widest, width);
    top = std::min(top, MeasureRunTop(face, p, static_cast<FNT_Fixed>(y0), count));
    p = next;
  } while (*p);
  if (outWidth) *outWidth = widest;
  // Pulls a start too near the end back so the box is filled: with 5 lines and 2 visible,
  // firstLine 99 starts at index 3, the same line as firstLine 4.
  if (firstLine > std::max<std::int64_t>(1, lines - visible + 1)) {
    std::int64_t from = std::max<std::int64_t>(0, lines - visible);
    // With no visible line, `from` would equal `lines`, past the last stored start.
    from = std::min<std::int64_t>(from, lines - 1);
    if (lines - from > kRingLines) from = lines - kRingLines;
    start = ring[from % kRingLines];
  }
  // Second pass: draw line by line.
  std::int32_t drawn = 0;
  p = start;
  // A scroll of -1 means no scrolling and clips at the box; otherwise the full pitch is drawn, so
  // that the rotation can bring in text beyond the box.
  const std::int32_t clipWidth = scroll == -1 ? std::min(boxWidth, pitch) : pitch;
  for (;;) {
    std::int32_t count = 0, width = 0;
    const char16_t* next = BreakLine(p, wrap, usable, &count, &width, face);
    if (!scaler_) break;
    if (wrap && count == 1 && width > boxWidth + 2 * margin + 1) break;
    std::int64_t offset = 0;
    if (align == 1) offset = std::int64_t(usable - width) * 65536;
    if (align == 2) offset = std::int64_t(usable - width) * 65536 / 2;
    // A line wider than the box starts at the left margin instead of losing its beginning.
    if (offset < 0) offset = 0;
    std::int64_t penX = std::int64_t(margin) * 65536 + std::int64_t(x) * 65536 + offset;
    for (std::int32_t i = 0; i < count && scaler_; ++i) {
      const FNT_Glyph* g = Glyph(p[i]);
      if (!g) break;
      if (g->bitmap && !g->mono) {
        // `top` is zero or negative, so subtracting it moves the text down until its highest glyph
        // fits.
        const std::int64_t row0 = ((((y0 >> 10) - g->top) >> 6)) - top;
        const std::int64_t col0 = (g->left + (penX >> 10)) >> 6;
        for (std::int32_t r = 0; r < g->rows; ++r) {
          const std::int64_t row = row0 + r;
          if (row < 0 || row >= rows) continue;
          const std::uint8_t* src = g->bitmap + std::size_t(r) * std::size_t(g->pitch);
          std::uint8_t* dst = buffer + std::size_t(row) * std::size_t(pitch);
          for (std::int32_t c = 0; c < g->width; ++c) {
            const std::int64_t col = col0 + c;
            if (col < 0 || col >= clipWidth) continue;
            dst[col] |= src[c];
          }
        }
      }
      if (g->advanceFlags) {
        // The pen keeps its fraction here, whereas MeasureRunWidth adds whole-pixel advances, so
        // drawn and measured positions can differ slightly.
        penX += g->advanceX;
        y0 -= g->advanceY;
      }
    }
    if (!scaler_) break;
    ++drawn;
    y0 += A + G - D - top;
    p = next;
    // Tested after drawing, so a first line taller than the box still appears. At 20 px in a box
    // 40 high, the value after one line is about 60, so drawing stops.
    if (((A + y0 - G) >> 16) > boxHeight + 2 * margin || !*p) break;
  }
  if (outHeight)
    *outHeight = static_cast<std::int32_t>((y0 + std::int64_t(lines - drawn) * (A + G - D) + D - 2 * G - A) >> 16);
  // The division is done in integers, so the baseline is a whole pixel: 19.06 gives 19.
  if (outBaseline) *outBaseline = float((A + std::int64_t(margin) * 65536 + 0x8000) / 65536);
  if (scroll != -1 && pitch > 1) {
    const std::int32_t span = pitch - 1;
    // Brings negative scrolls into range: -5 with a pitch of 64 gives 58. The last column stays
    // out of the rotation.
    const std::int32_t k = ((scroll % span) + span) % span;
    for (std::int32_t r = 0; r < rows && k; ++r) std::rotate(buffer + std::size_t(r) * pitch,
                                                            buffer + std::size_t(r) * pitch + k,
                                                            buffer + std::size_t(r) * pitch + span);
  }
  return 1 + (lines - drawn);
}

// Returns the widest line without margins, while outWidth includes both. If the face fails midway,
// both outputs stay 0.
std::int32_t FontManager::MeasureText(std::int32_t face, const char16_t* text, std::int32_t size,
                                      std::int32_t* outWidth, std::int32_t* outHeight, std::int32_t margin,
                                      std::int32_t y, bool wrap, std::int32_t style, std::int32_t boxWidth,
                                      std::int32_t explicitFace) {
  if (outWidth) *outWidth = 0;
  if (outHeight) *outHeight = 0;
  if (!text || !SetUp(face, size, style, explicitFace, text)) return 0;
  const std::int64_t A = scaler_->horizontal.ascender, D = scaler_->horizontal.descender,
                     G = scaler_->horizontal.lineGap;
  std::int32_t lines = 0, widest = 0;
  const char16_t* p = text;
  do {
    std::int32_t count = 0, width = 0;
    p = BreakLine(p, wrap, boxWidth - 2 * margin, &count, &width, face);
    if (!scaler_) return widest;
    ++lines;
    widest = std::max(widest, width);
  } while (*p);
  // The margin is not part of the height. One DejaVu line at 20 px gives 18.56 + 0.5 + 4.72, cut
  // to 23; three lines give 70.
  if (outHeight)
    *outHeight = static_cast<std::int32_t>(
        (G + A + std::int64_t(y) * 65536 + 0x8000 + std::int64_t(lines - 1) * (A - D + G) + (D < 0 ? -D : D)) >> 16);
  if (outWidth) *outWidth = 2 * margin + widest;
  return widest;
}

void FontManager::GetCharAdvances(std::int32_t face, std::int32_t style, std::int32_t size, const char16_t* text,
                                  std::int32_t length, CharAdvanceList* list, std::int32_t explicitFace) {
  list->Clear();
  if (!text || length <= 0 || !SetUp(face, size, style, explicitFace, text)) return;
  // Read before the loop, because a failing glyph clears scaler_. Characters from that point on
  // get advance 0, and the count stays `length`.
  const std::int32_t lineHeight =
      static_cast<std::int32_t>((std::int64_t(scaler_->horizontal.ascender) - scaler_->horizontal.descender) >> 16);
  list->entries = new CharAdvanceEntry[std::size_t(length)];
  list->count = length;
  for (std::int32_t i = 0; i < length; ++i) {
    const FNT_Glyph* g = Glyph(text[i]);
    list->entries[i] = {text[i], g ? PixelAdvance(g) : 0, lineHeight};
  }
}

void NOTICE_layoutText(std::unique_ptr<CharAdvanceList>& holder, std::u16string_view text, std::int32_t face,
                       std::int32_t size) {
  if (!holder) holder = std::make_unique<CharAdvanceList>();
  // A string_view need not be zero-terminated; the final 1 names the face explicitly, which keeps
  // SelectFace from scanning for a terminator.
  FontManager::Instance().GetCharAdvances(face, 0, size, text.data(), std::int32_t(text.size()), holder.get(), 1);
}
