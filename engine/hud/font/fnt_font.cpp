// Font files: detection, the sfnt tables, character maps, names, metrics.
#include "engine/hud/font/fnt_font.h"

#include <cstdio>
#include <cstring>

#include "engine/hud/font/fnt_pfr.h"

namespace {

// Opens a font face over bytes already in memory and answers questions about it: characters to
// glyphs, names and metrics. FNT_detectFormat picks a kind, which FNT_openFont uses to hand the
// data to the PFR reader or to OpenSfnt. For sfnt faces, OpenSfnt checks the table directory once
// and keeps bounded views of the tables, so later lookups read the file's bytes in place. The
// character map is the exception: it is chosen and checked on the first glyph query. The outline
// functions at the end are separate from the face; they grow and fill the point and contour arrays
// that an outline owns through its context.
constexpr std::uint32_t Tag(const char (&t)[5]) {
  return std::uint32_t(std::uint8_t(t[0])) << 24 | std::uint32_t(std::uint8_t(t[1])) << 16 |
         std::uint32_t(std::uint8_t(t[2])) << 8 | std::uint8_t(t[3]);
}

// These are the version words of sfnt files holding a single face. Collections and the "true" tag
// are matched separately in FNT_detectFormat.
bool IsSfntStart(std::uint32_t v) { return v == 0x00010000u || v == 0x00020000u || v == Tag("OTTO"); }

// The directory entry of tag, or an empty view.
FNT_Bytes FindTable(const FNT_Bytes& file, const FNT_Bytes& dir, std::int32_t count, std::uint32_t tag) {
  // The first matching record wins if a tag is repeated.
  for (std::int32_t i = 0; i < count; ++i)
    if (dir.U32(std::uint32_t(i) * 16) == tag) {
      // A directory record is 16 bytes: tag, checksum, offset at 8 and length at 12. The offset
      // counts from the start of the file, not of the face, so the view is cut from the whole
      // file.
      const std::uint32_t off = dir.U32(std::uint32_t(i) * 16 + 8), len = dir.U32(std::uint32_t(i) * 16 + 12);
      return file.Sub(off, len);
    }
  return {};
}

// Searches the directory straight from the stream, before any FNT_Font exists. It assumes the
// directory starts at the beginning of the data, with the table count at 4 and the records from
// 12, so it does not suit collections. An oversized count is harmless to the reads, because
// FNT_Bytes gives zeros past the end.
bool DirectoryHas(FNT_Stream* s, std::uint32_t tag) {
  FNT_Bytes file{s->data + s->base, s->end - s->base};
  const std::uint32_t n = file.U16(4);
  for (std::uint32_t i = 0; i < n; ++i)
    if (file.U32(12 + 16 * i) == tag) return true;
  return false;
}

// Serves both "hhea" and "vhea", whose fields sit at the same offsets. A missing table leaves
// everything zero, with present at 0, and a metric count of 0 sends FNT_horizontalMetrics to its
// defaults.
void ReadLineTable(const FNT_Bytes& t, FNT_LineMetrics* m, std::int32_t* metricCount) {
  *m = {};
  *metricCount = 0;
  if (!t.n) return;
  m->present = 1;
  m->ascender = t.S16(4);
  m->descender = t.S16(6);
  m->lineGap = t.S16(8);
  m->advanceMax = t.U16(10);
  m->caretRise = t.S16(18);
  m->caretRun = t.S16(20);
  *metricCount = t.U16(34);
}

void ReadStrokeParams(FNT_Font* f, const FNT_Bytes& t) {
  // These defaults stand when the table is missing: p0 is 1, the widths run from 2 to 10, and p3,
  // p4 and kind are 0. FNT_openFont sets the same values for PFR faces.
  f->strokes = {1, 2, 10, 0, 0, 0};
  if (!t.n) return;
  const std::int32_t version = t.U16(0);
  f->strokes.kind = t.U16(2);
  // The kind has been taken by now whatever the version; only version 1 goes on to override the
  // other defaults.
  if (version != 1 || t.n <= 4) return;
  // After the 4-byte header come 4-byte pairs of id and signed value. The division rounds up: 12
  // bytes give 7 / 4 + 1 = 2 pairs.
  const std::uint32_t pairs = (t.n - 5) / 4 + 1;
  for (std::uint32_t i = 0; i < pairs; ++i) {
    const std::uint16_t id = t.U16(4 + 4 * i);
    const std::int32_t v = t.S16(4 + 4 * i + 2);
    switch (id) {
      case 0: f->strokes.p0 = v; break;
      case 1: f->strokes.minWidth = v; break;
      case 2: f->strokes.maxWidth = v; break;
      case 3: f->strokes.p3 = v; break;
      case 4: f->strokes.p4 = v; break;
      default: break;
    }
  }
}

void ReadAdvanceTable(FNT_Font* f, const FNT_Bytes& t) {
  f->ffhm = {};
  f->ffhmCount = 0;
  // 0xFFFF marks a key slot as empty, since the zero left by allocation would look like a key for
  // glyph 0.
  for (std::uint16_t& k : f->advanceKeys) k = 0xFFFF;
  if (!t.n) return;
  const std::uint32_t version = t.U32(0);
  // Any version 1.x is accepted; another major version is treated as if the table were absent.
  if (version < 0x10000u || version > 0x1FFFFu) return;
  const std::uint32_t n = t.U32(4);
  // Bounds the count by the 4-byte records that fit after the 12-byte header. Dividing the space,
  // not multiplying the count, keeps a huge count from overflowing; a table of 20 bytes allows at
  // most 2.
  if (n > (t.n < 12 ? 0 : (t.n - 12) / 4)) FNT_throw(f->context, FNT_ERR_BAD_FONT);
  f->ffhm = t;
  f->ffhmCount = std::int32_t(n);
  f->ffhmDefault = t.U16(8);
}

void OpenSfnt(FNT_Font* f) {
  const FNT_Bytes& file = f->file;
  std::uint32_t dir = 0;
  f->faceCount = 1;
  // A collection starts with its own header: the face count is at 8 and one 32-bit directory
  // offset per face follows from 12. Other files hold one face, so only index 0 is valid for them.
  if (file.U32(0) == Tag("ttcf")) {
    const std::uint32_t count = file.U32(8);
    if (file.n < 12 || count > (file.n - 12) / 4 || std::uint32_t(f->faceIndex) >= count)
      FNT_throw(f->context, FNT_ERR_BAD_FONT);
    f->faceCount = std::int32_t(count);
    dir = file.U32(12 + 4 * std::uint32_t(f->faceIndex));
  } else if (f->faceIndex != 0) {
    FNT_throw(f->context, FNT_ERR_BAD_FONT);
  }
  const std::uint32_t n = file.U16(dir + 4);
  // The sum is taken in 64 bits because dir comes from the file and could wrap in 32. The header
  // is 12 bytes and each record 16, so 10 tables need 172 bytes from dir.
  if (dir > file.n || std::uint64_t(dir) + 12 + 16ull * n > file.n) FNT_throw(f->context, FNT_ERR_BAD_FONT);
  f->directory = file.Sub(dir + 12, 16 * n);
  f->tableCount = std::int32_t(n);
  // Every table must lie wholly inside the file, even those not used here. After this check
  // FindTable's views have their full declared length instead of being cut short.
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint64_t off = f->directory.U32(16 * i + 8), len = f->directory.U32(16 * i + 12);
    if (off + len > file.n) FNT_throw(f->context, FNT_ERR_BAD_FONT);
  }
  auto table = [&](const char(&t)[5]) { return FindTable(file, f->directory, f->tableCount, Tag(t)); };
  const FNT_Bytes head = table("head");
  // Zero here means unknown; FNT_unitsPerEm replaces it with 2048 when asked.
  f->unitsPerEm = head.n ? head.U16(18) : 0;
  f->lowestRecPpem = head.U16(46);
  f->indexToLoc = head.S16(50);
  f->glyphDataFormat = head.S16(52);
  // Format 0 is TrueType glyph records, 2000 the compact format and 2002 the stroke format. A
  // missing "head" reads as 0 and passes.
  if (f->glyphDataFormat != 0 && f->glyphDataFormat != 2000 && f->glyphDataFormat != 2002)
    FNT_throw(f->context, FNT_ERR_BAD_FONT);
  ReadLineTable(table("hhea"), &f->hhea, &f->hMetricCount);
  ReadLineTable(table("vhea"), &f->vhea, &f->vMetricCount);
  const FNT_Bytes maxp = table("maxp");
  f->maxpGlyphs = maxp.U16(4);
  std::memset(f->maxp, 0, sizeof f->maxp);
  // Only version 1.0 carries the thirteen fields after the glyph count; for other versions they
  // stay zero.
  if (maxp.U32(0) == 0x00010000u)
    for (std::uint32_t i = 0; i < 13; ++i) f->maxp[i] = maxp.U16(6 + 2 * i);
  // Index 7 is the number of function definitions, which is kept at one or more.
  if (f->maxp[7] == 0) f->maxp[7] = 1;
  f->loca = table("loca");
  if (f->loca.n) {
    if (f->indexToLoc != 0 && f->indexToLoc != 1) FNT_throw(f->context, FNT_ERR_BAD_FONT);
    // Entries are 2 bytes in the short form (indexToLoc 0) and 4 in the long form (1), hence the
    // shift by 1 or 2. The check above must come first, as another value would give a wrong or
    // invalid shift.
    f->locaCount = std::int32_t(f->loca.n >> (f->indexToLoc + 1));
  }
  f->glyf = table("glyf");
  f->cff = table("CFF ");
  f->dsig = table("DSIG");
  f->sloc = table("sloc");
  f->slocRanges = f->sloc.U16(4);
  // Requires room for the 6-byte header, 8 bytes per range and 4 bytes more. With 3 ranges that is
  // 34 bytes.
  if (f->sloc.n && 6ull + 8ull * std::uint32_t(f->slocRanges) + 4 > f->sloc.n) FNT_throw(f->context, FNT_ERR_BAD_FONT);
  const FNT_Bytes ffst = table("ffst");
  ReadStrokeParams(f, ffst);
  ReadAdvanceTable(f, table("ffhm"));
  f->hmtx = table("hmtx");
  f->vmtx = table("vmtx");
  f->name = table("name");
  f->cmapTable = table("cmap");
  f->t2kg = table("T2KG");
  const FNT_Bytes post = table("post");
  f->underlinePosition = post.S16(8);
  f->underlineThickness = post.S16(10);
  f->fixedPitch = std::int32_t(post.U32(12));
  const FNT_Bytes os2 = table("OS/2");
  f->firstChar = os2.n ? os2.U16(64) : 0;
  // Without "OS/2" the range is left fully open, 0 to 0xFFFF.
  f->lastChar = os2.n ? os2.U16(66) : 0xFFFF;
  f->glyphCount = f->maxpGlyphs;
  // "loca" holds one more entry than there are glyphs, the extra one ending the last glyph. The
  // smaller count wins: 101 entries with a "maxp" count of 120 give 100 glyphs.
  if (f->loca.n) f->glyphCount = f->locaCount > 0 ? (f->locaCount - 1 < f->maxpGlyphs ? f->locaCount - 1 : f->maxpGlyphs) : 0;
}

// ---- character maps -----------------------------------------------------------

bool SubtableUsable(const FNT_Bytes& sub, std::int32_t format) {
  switch (format) {
    case 0: return sub.n >= 262;
    case 2: {
      if (sub.n < 518) return false;
      std::uint32_t maxKey = 0;
      // The keys are byte offsets to 8-byte subheaders, so dividing by 8 gives an index. The
      // largest one decides how many subheaders must follow the 6-byte header and the 512 bytes of
      // keys.
      for (std::uint32_t i = 0; i < 256; ++i) maxKey = sub.U16(6 + 2 * i) / 8 > maxKey ? sub.U16(6 + 2 * i) / 8 : maxKey;
      return 518 + 8 * (maxKey + 1) <= sub.n;
    }
    case 4: {
      const std::uint32_t segX2 = sub.U16(6);
      // The four parallel arrays take segX2 bytes each, after a 14-byte header and with 2 bytes of
      // padding behind the first. Two segments (segX2 = 4) need 32 bytes.
      return segX2 >= 2 && !(segX2 & 1) && 16 + 4 * segX2 <= sub.n;
    }
    case 6: return 10u + 2u * sub.U16(8) <= sub.n;
    // A 6-byte header, 256 base glyphs of 2 bytes, then 256 bitmaps of 32 bytes, one of each per
    // high byte.
    case 9999: return 6u + 512u + 8192u <= sub.n;
    default: return false;
  }
}

void BuildCharMap(FNT_Font* f) {
  // Set before anything else because the digit loop at the end calls FNT_charToGlyph, which would
  // otherwise enter this function again without end.
  f->cmapBuilt = 1;
  f->cmap = {};
  f->cmapFormat = -1;
  const FNT_Bytes& t = f->cmapTable;
  if (t.n) {
    const std::uint32_t count = t.U16(2);
    if (4 + 8ull * count > t.n) FNT_throw(f->context, FNT_ERR_BAD_FONT);
    auto subtable = [&](std::uint32_t i, std::int32_t* format) {
      const std::uint32_t off = t.U32(4 + 8 * i + 4);
      // The largest possible length makes Sub return everything up to the end of "cmap"; the
      // subtable is cut to its real length once it is chosen.
      FNT_Bytes sub = t.Sub(off, 0xFFFFFFFFu);
      *format = sub.U16(0);
      return sub;
    };
    auto isMapFormat = [](std::int32_t fmt) { return fmt == 0 || fmt == 2 || fmt == 4 || fmt == 6 || fmt == 9999; };
    std::int32_t chosen = -1;
    // Passes run from most to least wanted, and within a pass the first subtable in file order
    // wins. Pass 0 honours the platform and encoding asked for; the later ones ignore both and go
    // by format alone: 0, then 2, then 4, then 6 or 9999.
    for (int pass = 0; pass < 5 && chosen < 0; ++pass)
      for (std::uint32_t i = 0; i < count && chosen < 0; ++i) {
        std::int32_t fmt = 0;
        subtable(i, &fmt);
        const std::int32_t pid = t.U16(4 + 8 * i), eid = t.U16(4 + 8 * i + 2);
        bool hit = false;
        switch (pass) {
          case 0:
            // An encoding of -1 accepts any encoding of the platform. A platform of -1 lets the
            // encoding alone decide.
            hit = isMapFormat(fmt) &&
                  (pid == f->queryPlatform || (f->queryPlatform == -1 && eid == f->queryEncoding)) &&
                  (eid == f->queryEncoding || f->queryEncoding == -1);
            break;
          case 1: hit = fmt == 0; break;
          case 2: hit = fmt == 2; break;
          case 3: hit = fmt == 4; break;
          default: hit = fmt == 6 || fmt == 9999; break;
        }
        if (hit) chosen = std::int32_t(i);
      }
    if (chosen < 0) FNT_throw(f->context, FNT_ERR_NO_CHARMAP);
    std::int32_t fmt = 0;
    FNT_Bytes sub = subtable(std::uint32_t(chosen), &fmt);
    // The subtable's own length bounds every lookup.
    const std::uint32_t len = fmt == 9999 ? 6u + 512u + 8192u : sub.U16(2);
    if (len > sub.n) FNT_throw(f->context, FNT_ERR_BAD_FONT);
    sub.n = len;
    if (!SubtableUsable(sub, fmt)) FNT_throw(f->context, FNT_ERR_BAD_FONT);
    f->cmap = sub;
    f->cmapFormat = fmt;
  }
  // Remembers the glyphs of '0' to '9' for FNT_isDigitGlyph. A digit the font lacks maps to glyph
  // 0 and is stored as -1, so that the missing-glyph shape is not taken for a digit.
  for (int d = 0; d < 10; ++d) {
    const std::uint32_t g = FNT_charToGlyph(f, std::uint32_t('0' + d));
    f->digitGlyphs[d] = g ? std::int32_t(g) : -1;
  }
}

// Returns the raw mapping of the chosen subtable, 0 when there is none. The result may exceed the
// glyph count; FNT_charToGlyph filters that.
std::uint32_t LookUp(const FNT_Font* f, std::uint32_t code) {
  const FNT_Bytes& m = f->cmap;
  switch (f->cmapFormat) {
    case 0: return code < 256 ? m.U8(6 + code) : 0;
    case 2: {
      const std::uint32_t hi = code >> 8, lo = code & 0xFF;
      std::uint32_t k = 0, index = 0;
      if (hi == 0) {
        if (m.U16(6 + 2 * lo) != 0) return 0;  // the lead byte of a two-byte code
        k = 0;
        index = lo;
      } else {
        k = m.U16(6 + 2 * hi) / 8;
        // Subheader 0 is reserved for single bytes, so a high byte that maps to it does not lead a
        // two-byte code.
        if (k == 0) return 0;
        index = lo;
      }
      const std::uint32_t sh = 518 + 8 * k;
      const std::uint32_t first = m.U16(sh), count = m.U16(sh + 2);
      const std::int32_t delta = m.S16(sh + 4);
      const std::uint32_t rangeOffset = m.U16(sh + 6);
      if (index < first || index >= first + count) return 0;
      // The range offset counts from its own position at sh + 6, not from the start of the
      // subtable.
      std::uint32_t g = m.U16(sh + 6 + rangeOffset + 2 * (index - first));
      // The delta applies only to nonzero entries, so a missing glyph stays 0, and the sum wraps
      // at 16 bits.
      if (g) g = (g + std::uint32_t(delta)) & 0xFFFF;
      return g;
    }
    case 4: {
      if (code > 0xFFFF) return 0;
      const std::uint32_t segX2 = m.U16(6), segs = segX2 / 2;
      // Binary search for the first segment whose end is not below code; the ends must be in
      // ascending order. With ends 0x5A, 0x7A and 0xFFFF, code 0x61 lands on segment 1, and its
      // start then tells whether the code is inside or in the gap before it.
      std::uint32_t lo = 0, hi = segs;
      while (lo < hi) {
        const std::uint32_t mid = (lo + hi) / 2;
        if (m.U16(14 + 2 * mid) < code)
          lo = mid + 1;
        else
          hi = mid;
      }
      if (lo >= segs) return 0;
      const std::uint32_t start = m.U16(16 + segX2 + 2 * lo);
      if (code < start) return 0;
      const std::uint32_t delta = m.U16(16 + 2 * segX2 + 2 * lo);
      const std::uint32_t roAt = 16 + 3 * segX2 + 2 * lo;
      const std::uint32_t ro = m.U16(roAt);
      // Without a range offset the glyph is the code plus delta modulo 65536. Code 0x61 with delta
      // 0xFFC3 gives 0x10024, which is cut to glyph 36.
      if (ro == 0) return (code + delta) & 0xFFFF;
      // The offset is relative to the range entry itself, so the address starts at roAt and steps
      // 2 bytes per code past the segment's start.
      std::uint32_t g = m.U16(roAt + ro + 2 * (code - start));
      if (g) g = (g + delta) & 0xFFFF;
      return g;
    }
    case 6: {
      const std::uint32_t first = m.U16(6), count = m.U16(8);
      return code >= first && code - first < count ? m.U16(10 + 2 * (code - first)) : 0;
    }
    case 9999: {
      if (code > 0xFFFF) return 0;
      const std::uint32_t hi = code >> 8;
      const std::uint32_t bits = 6 + 512 + 32 * hi;
      const std::uint32_t bit = code & 0xFF;
      // Bits run from the lowest up within each byte; a clear bit means the character is not in
      // the font.
      if (!(m.U8(bits + (bit >> 3)) & (1u << (bit & 7)))) return 0;
      std::uint32_t before = 0;
      // Glyphs of a page are numbered consecutively in code order, so the glyph is the page's base
      // plus the set bits below this one. With base 5 and 0x41 to 0x43 the lowest codes present,
      // 0x43 has two before it and gives 7.
      for (std::uint32_t b = 0; b < bit; ++b) before += (m.U8(bits + (b >> 3)) >> (b & 7)) & 1;
      return m.U16(6 + 2 * hi) + before;
    }
    default: return 0;
  }
}

}  // namespace

// Identifies the file from its first four bytes and, for plain sfnt files, from its tables. The
// stream is left rewound with its overrun flag cleared, so a file too short to read leaves no
// trace. Returns -1 when nothing matches.
std::int32_t FNT_detectFormat(FNT_Stream* s) {
  FNT_rewind(s);
  const std::uint32_t v = FNT_readU32(s);
  FNT_rewind(s);
  s->overrun = 0;
  // Tested before the plain case, because a signed font normally has "loca" as well and would
  // otherwise be reported as FNT_KIND_SFNT.
  if (IsSfntStart(v) && DirectoryHas(s, Tag("DSIG"))) return FNT_KIND_SIGNED;
  if (IsSfntStart(v) && (DirectoryHas(s, Tag("loca")) || DirectoryHas(s, Tag("sloc")))) return FNT_KIND_SFNT;
  if (v == Tag("ttcf") || v == Tag("true")) return FNT_KIND_SFNT;
  // Only the three letters are compared; the fourth byte may be anything.
  if ((v >> 8) == (Tag("PFR ") >> 8)) return FNT_KIND_PFR;
  return -1;
}

FNT_Font* FNT_openFont(FNT_Context* context, std::int32_t kind, std::int32_t faceIndex, FNT_Stream* stream,
                       std::int32_t value, const std::int32_t* extra, std::int32_t* outError) {
  return FNT_guard<FNT_Font*>(context, outError, nullptr, [&]() -> FNT_Font* {
    auto* f = FNT_allocZeroed<FNT_Font>(context);
    f->context = context;
    f->stream = stream;
    f->file = {stream->data + stream->base, stream->end - stream->base};
    f->kind = kind;
    f->faceIndex = faceIndex;
    // Platform 3 with encoding 1 is the Windows Unicode map. BuildCharMap and FNT_getName both
    // select by this pair, so a change meant for the map must be made before the first glyph
    // query.
    f->queryPlatform = 3;
    f->queryEncoding = 1;
    f->strokeWeight = f->strokeWeight2 = 0x8000;
    for (std::uint16_t& k : f->advanceKeys) k = 0xFFFF;
    // Must come before the readers, since OpenSfnt compares the index as an unsigned number.
    if (faceIndex < 0) FNT_throw(context, FNT_ERR_BAD_FONT);
    if (kind == FNT_KIND_PFR) {
      f->pfr = FNT_openPfr(context, f->file, faceIndex);
      f->faceCount = f->pfr->faceCount;
      f->glyphCount = FNT_pfrGlyphCount(f->pfr);
      f->unitsPerEm = f->pfr->outlineResolution;
      f->firstChar = std::int32_t(f->pfr->firstChar);
      f->lastChar = std::int32_t(f->pfr->lastChar);
      f->fixedPitch = f->pfr->fixedPitch;
      f->strokes = {1, 2, 10, 0, 0, 0};
    } else if (kind == FNT_KIND_SFNT || kind == FNT_KIND_SIGNED) {
      OpenSfnt(f);
    } else {
      FNT_throw(context, FNT_ERR_BAD_FONT);
    }
    return f;
  });
}

void FNT_closeFont(FNT_Font* font, std::int32_t* outError) {
  if (outError) *outError = 0;
  if (!font) return;
  // The context and the reader are both reached through the font, so the font's own memory is
  // released last.
  FNT_Context* c = font->context;
  try {
    FNT_closePfr(font->pfr);
    FNT_free(c, font);
  } catch (const FNT_Raise& e) {
    if (outError) *outError = e.code;
  }
}

std::uint32_t FNT_charToGlyph(FNT_Font* f, std::uint32_t code) {
  if (f->kind == FNT_KIND_PFR) return f->pfr ? FNT_pfrCharToGlyph(f->pfr, code) : 0;
  if (!f->cmapBuilt) BuildCharMap(f);
  const std::uint32_t g = LookUp(f, code);
  // Maps glyph numbers beyond the face's glyph count to 0, the missing glyph, so that a bad map
  // cannot send callers past the glyph tables.
  return g < std::uint32_t(f->glyphCount) ? g : 0;
}

bool FNT_isDigitGlyph(FNT_Font* f, std::uint32_t glyph) {
  if (!f->cmapBuilt && f->kind != FNT_KIND_PFR) BuildCharMap(f);
  if (f->kind == FNT_KIND_PFR) {
    const std::int32_t code = f->pfr ? FNT_pfrGlyphCode(f->pfr, glyph) : -1;
    return code >= '0' && code <= '9';
  }
  for (std::int32_t g : f->digitGlyphs)
    if (g >= 0 && std::uint32_t(g) == glyph) return true;
  return false;
}

// The first record matching platform, encoding, language and name decides the result. It fills
// just one of the buffers, and returns 0 if the one its text needs is null. Each buffer passed
// must have room for 64 units.
std::int32_t FNT_getName(FNT_Font* f, std::int32_t languageId, std::int32_t nameId, char* out8, char16_t* out16) {
  if (out8) out8[0] = 0;
  if (out16) out16[0] = 0;
  if (f->kind == FNT_KIND_PFR) {
    if (!f->pfr || !FNT_pfrName(f->pfr)[0] || !out8) return 0;
    std::snprintf(out8, 64, "%s", FNT_pfrName(f->pfr));
    return 1;
  }
  const FNT_Bytes& t = f->name;
  const std::uint32_t count = t.U16(2), strings = t.U16(4);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t r = 6 + 12 * i;
    if (r + 12 > t.n) break;
    if (t.U16(r) != std::uint32_t(f->queryPlatform) || t.U16(r + 2) != std::uint32_t(f->queryEncoding) ||
        t.U16(r + 4) != std::uint32_t(languageId) || t.U16(r + 6) != std::uint32_t(nameId))
      continue;
    const std::uint32_t len = t.U16(r + 8), off = t.U16(r + 10);
    const FNT_Bytes text = t.Sub(strings + off, len);
    // Tells 16-bit text from bytes by content: the length must be even and one of the first ten
    // bytes zero. "Hi" stored as 00 48 00 69 counts as wide.
    bool wide = (text.n % 2) == 0 && text.n > 0;
    if (wide) {
      bool zero = false;
      for (std::uint32_t k = 0; k < text.n && k < 10; ++k) zero = zero || text.p[k] == 0;
      wide = zero;
    }
    if (wide && out16) {
      std::uint32_t k = 0;
      for (; k < text.n / 2 && k < 63; ++k) out16[k] = char16_t(text.U16(2 * k));
      out16[k] = 0;
      return 2;
    }
    if (!wide && out8) {
      std::uint32_t k = 0;
      for (; k < text.n && k < 63; ++k) out8[k] = char(text.p[k]);
      out8[k] = 0;
      return 1;
    }
    return 0;
  }
  return 0;
}

std::int32_t FNT_unitsPerEm(FNT_Font* f) {
  // The default is written back to the font, so code that reads the field directly afterwards sees
  // 2048 too.
  if (f->unitsPerEm <= 0) f->unitsPerEm = 2048;
  return f->unitsPerEm;
}

std::int32_t FNT_glyphCount(const FNT_Font* f) { return f->glyphCount; }

// The two fields are the largest point counts of simple and of composite glyphs.
std::int32_t FNT_maxPoints(const FNT_Font* f) { return f->maxp[0] > f->maxp[2] ? f->maxp[0] : f->maxp[2]; }

bool FNT_hasTrueTypeInstructions(const FNT_Font* f) {
  return f->kind != FNT_KIND_PFR && f->glyphDataFormat == 0 && !f->cff.n && f->glyf.n && f->loca.n;
}

void FNT_lineMetrics(FNT_Font* f, FNT_LineMetrics* h, FNT_LineMetrics* v) {
  if (f->kind == FNT_KIND_PFR) {
    FNT_pfrLineMetrics(f->pfr, h);
    *v = {};
    return;
  }
  *h = f->hhea;
  h->underlinePosition = f->underlinePosition;
  h->underlineThickness = f->underlineThickness;
  *v = f->vhea;
}

// The table holds mc records of 4 bytes, advance and bearing, followed by bare 2-byte bearings for
// the remaining glyphs, which share the last advance. With mc = 3, glyph 5 takes its advance from
// offset 8 and its bearing from 12 + 4 = 16.
void FNT_horizontalMetrics(FNT_Font* f, std::uint32_t g, std::int32_t* advance, std::int32_t* leftBearing) {
  const std::uint32_t mc = std::uint32_t(f->hMetricCount);
  if (!f->hmtx.n || mc == 0) {
    *advance = 2048;
    *leftBearing = 0;
    return;
  }
  if (g < mc) {
    *advance = f->hmtx.U16(4 * g);
    *leftBearing = f->hmtx.S16(4 * g + 2);
  } else {
    *advance = f->hmtx.U16(4 * (mc - 1));
    *leftBearing = f->hmtx.S16(4 * mc + 2 * (g - mc));
  }
}

// ---- outline records --------------------------------------------------------

void FNT_outlineReset(FNT_Outline* o) {
  // The arrays and their capacities are kept, so one outline can be reused for many glyphs without
  // allocating again.
  o->contourCount = 0;
  o->pointCount = 0;
  o->curveOrder = 2;
  o->xMin = o->yMin = o->xMax = o->yMax = 0;
  o->stroke = 0;
  o->strokeHalfWidth = 0;
  o->componentLength = 0;
  o->instructions = nullptr;
  o->instructionLength = 0;
}

void FNT_outlineReserve(FNT_Outline* o, std::int32_t points, std::int32_t contours) {
  // Four extra slots are kept for the phantom points, which lie past pointCount.
  if (points + 4 > o->pointCapacity) {
    // Grows by half and a constant so that adding points one at a time seldom reallocates: a
    // request for 100 points gives 186 slots.
    const std::int32_t cap = points + 4 + points / 2 + 32;
    const std::size_t n = std::size_t(cap);
    o->x = static_cast<std::int32_t*>(o->x ? FNT_realloc(o->context, o->x, n * 4) : FNT_alloc(o->context, n * 4));
    o->y = static_cast<std::int32_t*>(o->y ? FNT_realloc(o->context, o->y, n * 4) : FNT_alloc(o->context, n * 4));
    o->onCurve = static_cast<std::uint8_t*>(o->onCurve ? FNT_realloc(o->context, o->onCurve, n) : FNT_alloc(o->context, n));
    // Raised only after all three arrays have grown, so it does not promise more room than the
    // shortest of them has.
    o->pointCapacity = cap;
  }
  if (contours > o->contourCapacity) {
    const std::int32_t cap = contours + contours / 2 + 8;
    o->ends = static_cast<std::int16_t*>(o->ends ? FNT_realloc(o->context, o->ends, std::size_t(cap) * 2)
                                                 : FNT_alloc(o->context, std::size_t(cap) * 2));
    o->contourCapacity = cap;
  }
}

void FNT_outlineAddPoint(FNT_Outline* o, std::int32_t x, std::int32_t y, bool onCurve) {
  // The limit also keeps point indices within the signed 16-bit values stored in ends.
  if (o->pointCount >= FNT_MAX_POINTS) FNT_throw(o->context, FNT_ERR_TOO_MANY_POINTS);
  if (o->pointCount + 4 >= o->pointCapacity) FNT_outlineReserve(o, o->pointCount + 1, o->contourCount);
  o->x[o->pointCount] = x;
  o->y[o->pointCount] = y;
  o->onCurve[o->pointCount] = onCurve ? 1 : 0;
  ++o->pointCount;
}

// Closes the contour made of the points added since the previous end. With no new points it does
// nothing, so empty contours are not recorded.
void FNT_outlineEndContour(FNT_Outline* o) {
  const std::int32_t start = o->contourCount > 0 ? o->ends[o->contourCount - 1] + 1 : 0;
  if (o->pointCount <= start) return;
  // A closing point equal to its contour's first point is dropped.
  const std::int32_t last = o->pointCount - 1;
  // The flag must match as well as the position. A square given as five points, the last repeating
  // the first, is stored as four.
  if (last > start && o->x[last] == o->x[start] && o->y[last] == o->y[start] && o->onCurve[last] == o->onCurve[start])
    --o->pointCount;
  FNT_outlineReserve(o, o->pointCount, o->contourCount + 1);
  o->ends[o->contourCount++] = static_cast<std::int16_t>(o->pointCount - 1);
}

// Needs the box to be set already, because the points are derived from xMin and yMax. With xMin
// 50, bearing 50 and advance 600 the origin is 0, the advance point 600 and the top origin's x
// 300; yMax 700, top bearing 100 and height 1000 put the vertical pair at 800 and -200. pointCount
// is not raised, so a point added later overwrites them.
void FNT_outlineSetPhantoms(FNT_Outline* o, std::int32_t lsb, std::int32_t advance, std::int32_t tsb,
                            std::int32_t advanceHeight) {
  FNT_outlineReserve(o, o->pointCount, o->contourCount);
  const std::int32_t p = o->pointCount;
  const std::int32_t ox = o->xMin - lsb;
  o->x[p] = ox;
  o->y[p] = 0;
  o->x[p + 1] = ox + advance;
  o->y[p + 1] = 0;
  o->x[p + 2] = (o->x[p] + o->x[p + 1]) / 2;
  o->y[p + 2] = o->yMax + tsb;
  o->x[p + 3] = o->x[p + 2];
  o->y[p + 3] = o->y[p + 2] - advanceHeight;
  for (int k = 0; k < 4; ++k) o->onCurve[p + k] = 1;
}

void FNT_outlineFree(FNT_Outline* o) {
  // A null context means the outline was never set up to own arrays.
  if (!o->context) return;
  FNT_free(o->context, o->x);
  FNT_free(o->context, o->y);
  FNT_free(o->context, o->onCurve);
  FNT_free(o->context, o->ends);
  FNT_free(o->context, o->components);
  // Null pointers and zero capacities make FNT_outlineReserve allocate afresh if the outline is
  // used again. The instructions are a view into the font data and are not freed.
  o->x = o->y = nullptr;
  o->onCurve = nullptr;
  o->ends = nullptr;
  o->components = nullptr;
  o->pointCapacity = o->contourCapacity = o->componentCapacity = 0;
  o->componentLength = 0;
}

// A PFR face has an empty directory, so this gives an empty view for it.
FNT_Bytes FNT_fontTable(const FNT_Font* f, std::uint32_t tag) { return FindTable(f->file, f->directory, f->tableCount, tag); }
