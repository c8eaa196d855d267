// The engine's own glyph formats: 2000 (compact outlines located by "loca")
// and 2002 (stroke centre lines located by "sloc", advances from "ffhm",
// widths from "ffst"), the point coding both share, and stroke widening.
#include <cstdint>

#include "engine/hud/font/fnt_font.h"
#include "engine/hud/font/fnt_pfr.h"

namespace {

FNT_Stream GlyphStream(FNT_Font* f, std::uint32_t from, std::uint32_t to) {
  FNT_Stream s{};
  s.data = f->glyf.p;
  s.position = s.base = from;
  s.end = to;
  s.kind = FNT_STREAM_SUB;
  s.context = f->context;
  return s;
}

// The short form stores half offsets in 16 bits: a stored 300 means byte 600. Callers also ask for
// entry glyph + 1, whose offset is the end of the glyph.
std::uint32_t LocaOffset(const FNT_Font* f, std::uint32_t i) {
  return f->indexToLoc == 0 ? 2u * f->loca.U16(2 * i) : f->loca.U32(4 * i);
}

void UpdateBox(FNT_Outline* o, std::int32_t from) {
  for (std::int32_t k = from; k < o->pointCount; ++k) {
    if (k == 0) {
      o->xMin = o->xMax = o->x[0];
      o->yMin = o->yMax = o->y[0];
      continue;
    }
    if (o->x[k] < o->xMin) o->xMin = o->x[k];
    if (o->x[k] > o->xMax) o->xMax = o->x[k];
    if (o->y[k] < o->yMin) o->yMin = o->y[k];
    if (o->y[k] > o->yMax) o->yMax = o->y[k];
  }
}

// count coded points, each a step from the one before (from *x, *y).
void ReadPointRun(FNT_Stream* s, FNT_Outline* o, std::uint32_t count, std::int32_t* x, std::int32_t* y) {
  for (std::uint32_t k = 0; k < count; ++k) {
    std::int32_t dx = 0, dy = 0;
    bool on = false;
    // The last argument asks for the halved x step, as the low bit of the coded x carries the
    // on-curve flag. The position lives with the caller, so the next run goes on from this one's
    // last point.
    FNT_readCodedPoint(s, &dx, &dy, &on, false);
    *x += dx;
    *y += dy;
    FNT_outlineAddPoint(o, *x, *y, on);
  }
}

void EndStroke(FNT_Outline* o) {
  FNT_outlineReserve(o, o->pointCount, o->contourCount + 1);
  o->ends[o->contourCount++] = static_cast<std::int16_t>(o->pointCount - 1);
}

// ---- format 2000 --------------------------------------------------------------

void LoadCompact(FNT_Font* f, std::uint32_t glyph, FNT_Outline* o, std::int32_t depth) {
  // A component may name its own parent; without the depth limit such a glyph would recurse until
  // the stack runs out.
  if (depth > FNT_MAX_COMPONENT_DEPTH) FNT_throw(f->context, FNT_ERR_BAD_FONT);
  if (glyph >= std::uint32_t(f->glyphCount)) FNT_throw(f->context, FNT_ERR_BAD_FONT);
  const std::uint32_t o0 = LocaOffset(f, glyph), o1 = LocaOffset(f, glyph + 1);
  // The offsets come from the font, so their order and upper end are checked before a stream is
  // laid over them. Equal offsets mean a glyph without an outline, which adds nothing.
  if (o0 > o1 || o1 > f->glyf.n) FNT_throw(f->context, FNT_ERR_BAD_FONT);
  if (o0 == o1) return;
  FNT_Stream s = GlyphStream(f, o0, o1);
  const std::int16_t contours = FNT_readS16(&s);
  if (contours >= 0) {
    std::int32_t counts[256];
    std::int32_t* sizes = contours <= 256 ? counts : FNT_allocArray<std::int32_t>(f->context, std::size_t(contours));
    std::int64_t total = o->pointCount;
    for (std::int32_t c = 0; c < contours; ++c) {
      const std::uint32_t n = FNT_readVarUInt(&s);
      FNT_checkStream(&s);
      // The file stores a count less one: 0 is one point. The 64-bit sum starts from the points
      // already in the outline and is held against the limit before the count is narrowed.
      total += std::int64_t(n) + 1;
      if (total > FNT_MAX_POINTS) FNT_throw(f->context, FNT_ERR_TOO_MANY_POINTS);
      sizes[c] = std::int32_t(n) + 1;
    }
    std::int32_t x = 0, y = 0;
    for (std::int32_t c = 0; c < contours; ++c) {
      ReadPointRun(&s, o, std::uint32_t(sizes[c]), &x, &y);
      FNT_outlineEndContour(o);
    }
    if (sizes != counts) FNT_free(f->context, sizes);
    FNT_checkStream(&s);
    return;
  }
  // Composite: TrueType component records, without instructions.
  std::uint16_t flags = 0;
  std::int32_t components = 0;
  do {
    if (++components > 1024) FNT_throw(f->context, FNT_ERR_BAD_FONT);
    flags = FNT_readU16(&s);
    const std::uint16_t child = FNT_readU16(&s);
    std::int32_t a1, a2;
    // Bit 0x0001 selects words over bytes. Bit 0x0002 says the pair is an offset, not two point
    // numbers, which decides the sign of a byte: 0xFE is -2 as an offset but 254 as a point
    // number.
    if (flags & 0x0001) {
      a1 = FNT_readS16(&s);
      a2 = FNT_readS16(&s);
    } else if (flags & 0x0002) {
      a1 = static_cast<std::int8_t>(FNT_readU8(&s));
      a2 = static_cast<std::int8_t>(FNT_readU8(&s));
    } else {
      a1 = FNT_readU8(&s);
      a2 = FNT_readU8(&s);
    }
    std::int32_t xx = 0x4000, xy = 0, yx = 0, yy = 0x4000;  // 2.14
    if (flags & 0x0008) {
      xx = yy = FNT_readS16(&s);
    } else if (flags & 0x0040) {
      xx = FNT_readS16(&s);
      yy = FNT_readS16(&s);
    } else if (flags & 0x0080) {
      xx = FNT_readS16(&s);
      yx = FNT_readS16(&s);
      xy = FNT_readS16(&s);
      yy = FNT_readS16(&s);
    }
    FNT_checkStream(&s);
    // The child appends to the same outline, so its points, those of nested components included,
    // are the ones from start on.
    const std::int32_t start = o->pointCount;
    LoadCompact(f, child, o, depth + 1);
    for (std::int32_t k = start; k < o->pointCount; ++k) {
      // Both coordinates are copied first because the new y still needs the old x. The division
      // cuts towards zero: with a factor of 0x2000 (one half), 101 becomes 50 and -101 becomes
      // -50.
      const std::int64_t px = o->x[k], py = o->y[k];
      o->x[k] = static_cast<std::int32_t>((px * xx + py * xy) / 0x4000);
      o->y[k] = static_cast<std::int32_t>((px * yx + py * yy) / 0x4000);
    }
    std::int32_t dx = a1, dy = a2;
    if (!(flags & 0x0002)) {
      // Point numbers: the parent's point a1 meets the component's point a2.
      if (a1 < 0 || a1 >= start || a2 < 0 || start + a2 >= o->pointCount) FNT_throw(f->context, FNT_ERR_BAD_FONT);
      // Measured after the scaling above, so the two points meet where the component is finally
      // placed.
      dx = o->x[a1] - o->x[start + a2];
      dy = o->y[a1] - o->y[start + a2];
    }
    for (std::int32_t k = start; k < o->pointCount; ++k) {
      o->x[k] += dx;
      o->y[k] += dy;
    }
  } while (flags & 0x0020);
}

// ---- format 2002 --------------------------------------------------------------

// The glyph's byte range in "glyf" from "sloc": ranges {first glyph, span,
// base offset}; inside a range offsets run linearly from base (first glyph)
// to base + span (last glyph) less a correction byte per glyph. The word
// after the ranges is the end offset of the last glyph. False: no entry.
bool StrokeRange(const FNT_Font* f, std::uint32_t glyph, std::uint32_t* from, std::uint32_t* to) {
  if (!f->sloc.n || !f->glyf.n || f->slocRanges <= 0 || glyph >= std::uint32_t(f->glyphCount)) return false;
  const FNT_Bytes& t = f->sloc;
  const std::uint32_t n = std::uint32_t(f->slocRanges);
  const std::uint32_t corrections = 6 + 8 * n + 4;
  auto offsetOf = [&](std::uint32_t g, std::uint32_t* out) -> bool {
    if (g >= std::uint32_t(f->glyphCount)) {
      *out = t.U32(6 + 8 * n);
      return true;
    }
    if (g < t.U16(6)) return false;
    std::uint32_t lo = 0, hi = n;  // last range whose first glyph is <= g
    while (hi - lo > 1) {
      const std::uint32_t mid = (lo + hi) / 2;
      if (t.U16(6 + 8 * mid) <= g)
        lo = mid;
      else
        hi = mid;
    }
    const std::uint32_t first = t.U16(6 + 8 * lo), span = t.U16(6 + 8 * lo + 2), base = t.U32(6 + 8 * lo + 4);
    const std::uint32_t next = lo + 1 < n ? t.U16(6 + 8 * (lo + 1)) : std::uint32_t(f->glyphCount);
    const std::uint32_t correction = corrections + g < t.n ? t.U8(corrections + g) : 255;
    // Signed, so that a correction larger than the offset shows up as a negative value below. With
    // first 10, next 14, span 90, base 1000 and correction 4, glyph 12 sits at 996 + 90 * 2 / 3 =
    // 1056.
    std::int64_t off = std::int64_t(base) - correction;
    // A range of one glyph has no slope: its glyph sits at base.
    if (next > first + 1) off += std::int64_t(span) * (g - first) / (next - 1 - first);
    if (off < 0) FNT_throw(f->context, FNT_ERR_BAD_FONT);
    *out = static_cast<std::uint32_t>(off);
    return true;
  };
  // A glyph ends where the next one starts, and that start is worked out in the next glyph's own
  // range, which may be a different one.
  if (!offsetOf(glyph, from) || !offsetOf(glyph + 1, to)) return false;
  if (*from > *to || *to > f->glyf.n) FNT_throw(f->context, FNT_ERR_BAD_FONT);
  return true;
}

// Looks the advance up in "ffhm" behind a cache of 251 slots, in which a glyph displaces whichever
// other shares its remainder: 3 and 254 use the same slot. Without the table the advance is one
// em.
std::int32_t StrokeAdvance(FNT_Font* f, std::uint32_t glyph) {
  if (!f->ffhm.n) return FNT_unitsPerEm(f);
  const std::uint32_t slot = glyph % 251;
  if (f->advanceKeys[slot] == glyph) return f->advanceValues[slot];
  const std::uint32_t n = std::uint32_t(f->ffhmCount);
  // The glyph numbers must be sorted; the advances follow them in a parallel array. For n = 100,
  // entry 7 has its glyph at byte 26 and its advance at byte 226. A glyph not listed keeps the
  // default.
  std::uint32_t lo = 0, hi = n;
  std::int32_t advance = f->ffhmDefault;
  while (lo < hi) {
    const std::uint32_t mid = (lo + hi) / 2;
    const std::uint32_t g = f->ffhm.U16(12 + 2 * mid);
    if (g == glyph) {
      advance = f->ffhm.U16(12 + 2 * n + 2 * mid);
      break;
    }
    if (g < glyph)
      lo = mid + 1;
    else
      hi = mid;
  }
  // The key is cut to 16 bits, so larger glyph numbers stay out of the cache: 0x10005 would be
  // stored as 5.
  if (glyph < 0xFFFF) {
    f->advanceKeys[slot] = static_cast<std::uint16_t>(glyph);
    f->advanceValues[slot] = static_cast<std::uint16_t>(advance);
  }
  return advance;
}

// Bytes of 240 and up add four bits, lowest first, and continue; the first byte below 240 ends the
// number with up to eight more bits. F5 12 in hex gives 5 | 0x12 << 4 = 0x125.
std::uint32_t ReadNibbleIndex(FNT_Stream* s) {
  std::uint32_t v = 0;
  std::uint32_t shift = 0;
  std::uint8_t b;
  while ((b = FNT_readU8(s)) >= 240) {
    // At most four continuing bytes are accepted, which keeps the last shift at 16 and the value
    // inside 32 bits.
    if (shift >= 16) FNT_throw(s->context, FNT_ERR_BAD_FONT);
    v |= std::uint32_t(b & 15) << shift;
    shift += 4;
  }
  return v | std::uint32_t(b) << shift;
}

// Components go one level deep: with top false their records are read past but not drawn, so a
// glyph that names itself cannot recurse without end.
void LoadStroke(FNT_Font* f, std::uint32_t glyph, FNT_Outline* o, bool top) {
  std::uint32_t from = 0, to = 0;
  if (!StrokeRange(f, glyph, &from, &to) || from == to) return;
  FNT_Stream s = GlyphStream(f, from, to);
  std::uint32_t plain = 0, shifted = 0, scaled = 0, strokes = 0;
  // Four counts are spread over up to eight bytes, low bits first, and the low bit of a byte says
  // that another follows. A single 0x94 gives one plain component, no shifted one, one scaled one
  // and two strokes.
  for (std::uint32_t k = 0; k < 8; ++k) {
    const std::uint8_t b = FNT_readU8(&s);
    const std::uint32_t v = b >> 1;
    plain |= ((v >> 6) & 1) << k;
    shifted |= ((v >> 5) & 1) << k;
    scaled |= ((v >> 3) & 3) << (2 * k);
    strokes |= (v & 7) << (3 * k);
    if (!(b & 1)) break;
  }
  FNT_checkStream(&s);
  for (std::uint32_t c = 0; c < plain; ++c) {
    // Read even where it goes unused, or the stream would stand in the wrong place for the strokes
    // that follow.
    const std::uint32_t g = ReadNibbleIndex(&s);
    FNT_checkStream(&s);
    if (top) LoadStroke(f, g, o, false);
  }
  for (std::uint32_t c = 0; c < shifted + scaled; ++c) {
    std::int32_t dx = 0, dy = 0, sx = 0, sy = 0;
    bool on = false;
    FNT_readCodedPoint(&s, &dx, &dy, &on, true);
    const bool isScaled = c >= shifted;
    if (isScaled) FNT_readCodedPoint(&s, &sx, &sy, &on, true);
    const std::uint32_t g = ReadNibbleIndex(&s);
    FNT_checkStream(&s);
    if (!top) continue;
    const std::int32_t start = o->pointCount;
    LoadStroke(f, g, o, false);
    // Scales keep 12 fraction bits: (v + 256) / 256.
    const std::int64_t fx = (std::int64_t(sx) + 256) * 16, fy = (std::int64_t(sy) + 256) * 16;
    for (std::int32_t k = start; k < o->pointCount; ++k) {
      if (isScaled) {
        // Scaling comes before the shift, so dx and dy are not scaled themselves. With sx = 128
        // the factor is 6144 (1.5), and an x of 101 becomes 622592 >> 12 = 152.
        o->x[k] = static_cast<std::int32_t>(((o->x[k] * fx + 2048) >> 12));
        o->y[k] = static_cast<std::int32_t>(((o->y[k] * fy + 2048) >> 12));
      }
      o->x[k] += dx;
      o->y[k] += dy;
    }
  }
  // Stroke lengths in pairs.
  std::uint32_t lengths[2 * 0x1000];
  // The header can spell 24 bits of strokes, so the count is held to the array before a length is
  // written. An odd count writes one length more than there are strokes, which still fits because
  // the array's size is even.
  if (strokes > 2 * 0x1000) FNT_throw(f->context, FNT_ERR_BAD_FONT);
  std::int64_t total = o->pointCount;
  for (std::uint32_t p = 0; p < (strokes + 1) / 2; ++p) {
    std::uint32_t first = 0, second = 0;
    // Each byte gives four bits to the first length and three to the second, both stored less one:
    // 0x2A holds 2 and 5, thus 3 and 6 points.
    for (std::uint32_t k = 0; k < 8; ++k) {
      const std::uint8_t b = FNT_readU8(&s);
      const std::uint32_t v = b >> 1;
      first |= ((v >> 3) & 15) << (4 * k);
      second |= (v & 7) << (3 * k);
      if (!(b & 1)) break;
    }
    lengths[2 * p] = first + 1;
    lengths[2 * p + 1] = second + 1;
  }
  FNT_checkStream(&s);
  for (std::uint32_t k = 0; k < strokes; ++k) {
    total += lengths[k];
    if (total > FNT_MAX_POINTS) FNT_throw(f->context, FNT_ERR_TOO_MANY_POINTS);
  }
  std::int32_t x = 0, y = 0;
  for (std::uint32_t k = 0; k < strokes; ++k) {
    ReadPointRun(&s, o, lengths[k], &x, &y);
    EndStroke(o);
  }
  FNT_checkStream(&s);
}

// The half width of the strokes, snapped to whole pixels without gray.
std::int32_t StrokeHalfWidth(const FNT_Font* f) {
  const std::int32_t span = f->strokes.maxWidth - f->strokes.minWidth;
  std::int32_t w = f->strokes.minWidth + FNT_fixMul(f->strokeWeight, span);
  if (w < 1) w = 1;
  if (!f->grayMode && f->strokeScale > 0) {
    // Turns a half width in font units into a full width in pixels. At strokeScale 1311, 40 gives
    // 102, snapped to 128 (two pixels); 64 * 1024 / 1311 = 49 measures 125, so c is raised to 50,
    // which measures 128.
    auto pixels = [&](std::int64_t half) { return (2 * half * f->strokeScale) >> 10; };  // 26.6
    std::int64_t l = (pixels(w) + 32) & ~std::int64_t(63);
    if (l < 64) l = 64;
    std::int64_t c = (l / 2) * 1024 / f->strokeScale;
    for (int k = 0; k < 256 && pixels(c) < l; ++k) ++c;
    if (c > 0 && c < 0x4000) w = static_cast<std::int32_t>(c);
  }
  return w;
}

}  // namespace

// Reads one step of two, three, four or six bytes. The top two bits of the first byte are a
// quarter turn; the other 14 choose the form and start the value. The low bit of the turned x is
// the on-curve flag, which fullX leaves in the step and the short form shifts out.
void FNT_readCodedPoint(FNT_Stream* s, std::int32_t* outX, std::int32_t* outDy, bool* onCurve, bool fullX) {
  const std::uint8_t b0 = FNT_readU8(s), b1 = FNT_readU8(s);
  const std::uint32_t v = std::uint32_t(b0 & 0x3F) << 8 | b1;
  const std::uint32_t q = b0 >> 6;
  // The escape form holds two plain 16-bit steps, not halved: on the curve for a first byte of 0,
  // off it for 0x40. A zero value with the other two turns falls through to a zero step on the
  // curve.
  if (v == 0 && b0 < 128) {
    *outX = FNT_readS16(s);
    *outDy = FNT_readS16(s);
    *onCurve = b0 == 0;
    return;
  }
  std::int32_t a = 0, b = 0;
  if (v >= 2200 && v <= 12603) {
    // For a turn of 1 and v = 2500: u = 300, a = 3, b = 95, turned into X = -95, Y = 3. X is odd,
    // so the point is off the curve, and the halved x step is -95 >> 1 = -48.
    const std::uint32_t u = v - 2200;
    a = std::int32_t(u / 102 + 1);
    b = std::int32_t(u % 102 + 1);
  } else if (v >= 12604 && v <= 14651) {
    const std::uint32_t w = (v - 12604) << 8 | FNT_readU8(s);
    a = std::int32_t(w / 724 + 1);
    b = std::int32_t(w % 724 + 1);
  } else if (v >= 14652) {
    // hi gets a statement of its own because the order of two reads inside one expression is not
    // fixed.
    const std::uint32_t hi = FNT_readU8(s);
    const std::uint32_t w = (v - 14652) << 16 | hi << 8 | FNT_readU8(s);
    a = std::int32_t(w / 10650);
    b = std::int32_t(w % 10650);
  } else {
    a = std::int32_t(v);
    b = 0;
  }
  std::int32_t X = a, Y = b;
  switch (q) {
    case 0: X = a; Y = b; break;
    case 1: X = -b; Y = a; break;
    case 2: X = -a; Y = -b; break;
    default: X = b; Y = -a; break;
  }
  *outX = fullX ? X : (X >> 1);
  *outDy = Y;
  *onCurve = (X & 1) == 0;
}

// Fills the outline with its phantom points and returns the advances. Stroke glyphs pass through
// loading, grid fitting and, if asked for, widening; the other formats take their metrics from the
// tables first. A glyph number out of range gives an empty outline there, not an error.
void FNT_loadOutline(FNT_Font* f, std::uint32_t glyph, FNT_Outline* o, std::int32_t* outAdvance,
                     std::int32_t* outVerticalAdvance) {
  if (f->pfr) {
    FNT_pfrLoadOutline(f->pfr, glyph, o, outAdvance, outVerticalAdvance);
    return;
  }
  FNT_outlineReset(o);
  o->glyph = std::int32_t(glyph);
  const std::int32_t upem = FNT_unitsPerEm(f);
  std::int32_t advance = 0, lsb = 0, tsb = 0, vadvance = 0;
  if (f->glyphDataFormat == 2002) {
    if (glyph < std::uint32_t(f->glyphCount)) {
      advance = StrokeAdvance(f, glyph);
      LoadStroke(f, glyph, o, true);
    }
    vadvance = upem;
    if (o->pointCount) {
      const std::int32_t w = StrokeHalfWidth(f);
      // Lifts the centre lines by half a width, so that a stroke along y = 0 has its lower edge on
      // the baseline.
      for (std::int32_t k = 0; k < o->pointCount; ++k) o->y[k] += w;
      // The phantom points below take xMin from this box. It is computed again at the end because
      // fitting and widening move or replace the points.
      UpdateBox(o, 0);
      o->stroke = 1;
      o->strokeHalfWidth = w;
      if (f->hintRequested && f->strokeScale > 0 && f->strokeScaleY > 0)
        FNT_gridFitStrokes(o, w, f->strokeScale, f->strokeScaleY, f->grayMode != 0);
      // The origin stays at x = 0.
      FNT_outlineSetPhantoms(o, o->xMin, advance, 0, vadvance);
      if (f->widenStrokes) {
        // Widen into a second record, then take its arrays.
        FNT_Outline wide{};
        // The widening allocates from this context, so it has to be set first. Once *o = wide has
        // run the arrays belong to o, and wide must not be freed.
        wide.context = o->context;
        FNT_widenStrokes(o, w, &wide);
        FNT_outlineFree(o);
        const std::int32_t glyphIndex = o->glyph;
        *o = wide;
        o->glyph = glyphIndex;
      }
      UpdateBox(o, 0);
    } else {
      FNT_outlineSetPhantoms(o, 0, advance, 0, vadvance);
    }
  } else {
    const bool usable = f->glyf.n && f->loca.n && (f->hmtx.n || f->vmtx.n) && glyph < std::uint32_t(f->glyphCount);
    if (usable) {
      FNT_horizontalMetrics(f, glyph, &advance, &lsb);
      if (f->vmtx.n && f->vMetricCount > 0) {
        const std::uint32_t mc = std::uint32_t(f->vMetricCount);
        // Glyphs past the long entries share the last advance and store just a two-byte bearing:
        // with mc = 3, glyph 5 takes its advance from byte 8 and its bearing from byte 16.
        vadvance = glyph < mc ? f->vmtx.U16(4 * glyph) : f->vmtx.U16(4 * (mc - 1));
        tsb = glyph < mc ? f->vmtx.S16(4 * glyph + 2) : f->vmtx.S16(4 * mc + 2 * (glyph - mc));
      } else {
        vadvance = f->vhea.present ? f->vhea.ascender - f->vhea.descender + f->vhea.lineGap : 0;
        tsb = vadvance / 10;
      }
      if (f->glyphDataFormat == 2000) {
        LoadCompact(f, glyph, o, 0);
        UpdateBox(o, 0);
      } else {
        const std::uint32_t at = f->indexToLoc ? f->loca.U32(4 * glyph) : 2u * f->loca.U16(2 * glyph);
        const std::uint32_t next = f->indexToLoc ? f->loca.U32(4 * glyph + 4) : 2u * f->loca.U16(2 * glyph + 2);
        // Equal offsets: a glyph without contours (a space).
        if (at < next) {
          if (next > f->glyf.n) FNT_throw(f->context, FNT_ERR_BAD_FONT);
          FNT_readTrueTypeGlyph(f->context, f->glyf.Sub(at, next - at), o);
        }
      }
    }
    FNT_outlineSetPhantoms(o, lsb, advance, tsb, vadvance);
  }
  if (outAdvance) *outAdvance = advance;
  if (outVerticalAdvance) *outVerticalAdvance = vadvance;
}

// ---- stroke grid fitting ------------------------------------------------------

void FNT_gridFitStrokes(FNT_Outline* o, std::int32_t w, FNT_Fixed scaleX, FNT_Fixed scaleY, bool gray) {
  for (int axis = 0; axis < 2; ++axis) {
    std::int32_t* c = axis == 0 ? o->x : o->y;
    const std::int32_t* other = axis == 0 ? o->y : o->x;
    // The move is divided by this scale further down, so neither scale may be zero;
    // FNT_loadOutline checks that both are positive.
    const std::int64_t unit = axis == 0 ? scaleX : scaleY;  // 16.16 pixels per font unit
    // The stroke's width in 26.6 pixels decides where its centre line goes:
    // on a pixel centre for a width of an odd number of pixels, else on an
    // edge.
    const std::int64_t width = (2 * std::int64_t(w) * unit) >> 10;
    // A width of 64 gives 32 & 64 = 0, a pixel centre; 128 gives 96 & 64 = 64, an edge.
    const bool onEdge = ((width - 32) & 64) != 0;
    bool taken[128] = {};
    std::int32_t start = 0;
    for (std::int32_t k = 0; k < o->contourCount; ++k) {
      const std::int32_t end = o->ends[k];
      for (std::int32_t i = start; i < end; ++i) {
        const std::int32_t d = c[i] - c[i + 1];
        if (d < -1 || d > 1 || other[i] == other[i + 1]) continue;
        const std::int64_t at = (std::int64_t(c[i]) * unit) >> 10;  // 26.6
        const std::int64_t to = onEdge ? (at + 32) & ~std::int64_t(63) : (at & ~std::int64_t(63)) + 32;
        const std::int64_t pixel = to >> 6;
        if (gray) {
          // In gray mode a segment stays where it is when its pixel or a neighbouring one is
          // taken, which keeps a free pixel between fitted strokes. Adding 127 is one step back
          // modulo 128.
          if (taken[pixel & 127] || taken[(pixel + 1) & 127] || taken[(pixel + 127) & 127]) continue;
          taken[pixel & 127] = true;
        }
        // Back to font units, rounded.
        const std::int64_t move = to - at;
        const std::int64_t du = move >= 0 ? (move * 1024 + unit / 2) / unit : -((-move * 1024 + unit / 2) / unit);
        c[i] += static_cast<std::int32_t>(du);
        c[i + 1] += static_cast<std::int32_t>(du);
      }
      start = end + 1;
    }
  }
}

// ---- stroke widening ----------------------------------------------------------

namespace {

struct V {
  std::int64_t x, y;
};

// d scaled to length w (a zero vector stays zero).
V Scaled(V d, std::int64_t w) {
  const std::int64_t len = FNT_isqrt64(d.x * d.x + d.y * d.y);
  if (!len) return {0, 0};
  return {d.x * w / len, d.y * w / len};
}
V LeftNormal(V d, std::int64_t w) { return Scaled({-d.y, d.x}, w); }
std::int64_t Approx(V d) {
  const std::int64_t ax = d.x < 0 ? -d.x : d.x, ay = d.y < 0 ? -d.y : d.y;
  return ax > ay ? ax + ay / 2 : ay + ax / 2;
}

// Finds where the line through p1 and p2 crosses the one through p3 and p4. Parallel lines return
// false and leave out untouched.
bool Intersect(V p1, V p2, V p3, V p4, V* out) {
  const std::int64_t num = (p3.y - p1.y) * (p2.x - p1.x) - (p3.x - p1.x) * (p2.y - p1.y);
  const std::int64_t den = (p4.x - p3.x) * (p2.y - p1.y) - (p4.y - p3.y) * (p2.x - p1.x);
  if (den == 0) return false;
  // Double products of coordinates stay well inside 64 bits for font units.
  out->x = p3.x + (p4.x - p3.x) * num / den;
  out->y = p3.y + (p4.y - p3.y) * num / den;
  return true;
}

struct Side {
  FNT_Outline* o;
  // Collected as pairs of (x, y, on) before being written out.
  std::int32_t* xs;
  std::int32_t* ys;
  std::uint8_t* on;
  std::int32_t n, cap;
};

void Push(Side* s, V p, bool on) {
  if (s->n >= s->cap) {
    const std::int32_t cap = s->cap * 2 + 16;
    FNT_Context* c = s->o->context;
    s->xs = static_cast<std::int32_t*>(s->xs ? FNT_realloc(c, s->xs, std::size_t(cap) * 4) : FNT_alloc(c, std::size_t(cap) * 4));
    s->ys = static_cast<std::int32_t*>(s->ys ? FNT_realloc(c, s->ys, std::size_t(cap) * 4) : FNT_alloc(c, std::size_t(cap) * 4));
    s->on = static_cast<std::uint8_t*>(s->on ? FNT_realloc(c, s->on, std::size_t(cap)) : FNT_alloc(c, std::size_t(cap)));
    s->cap = cap;
  }
  if (s->n >= 4 * FNT_MAX_POINTS) FNT_throw(s->o->context, FNT_ERR_TOO_MANY_POINTS);
  s->xs[s->n] = static_cast<std::int32_t>(p.x);
  s->ys[s->n] = static_cast<std::int32_t>(p.y);
  s->on[s->n] = on ? 1 : 0;
  ++s->n;
}

// Offsets the corner p, between its neighbours a and b, by w to both sides. A nearly straight
// corner gives one point a side; otherwise the shifted edges are intersected for each side by
// itself.
void Join(V a, V p, V b, bool on, std::int64_t w, Side* left, Side* right) {
  const V u{p.x - a.x, p.y - a.y}, v{b.x - p.x, b.y - p.y};
  const V nu = LeftNormal(u, w), nv = LeftNormal(v, w);
  const std::int64_t cross = u.x * v.y - u.y * v.x, dot = u.x * v.x + u.y * v.y;
  const std::int64_t lengths = Approx(u) * Approx(v);
  const std::int64_t ac = cross < 0 ? -cross : cross;
  // The cross product over the lengths is about the sine of the turn, so 1/8 is a turn of some 7
  // degrees. A positive dot product means going on, a negative one doubling back, which takes this
  // path for control points alone.
  if ((ac * 8 < lengths && dot > 0) || (!on && ac * 4 < lengths && dot < 0)) {
    V n = Scaled({nu.x + nv.x, nu.y + nv.y}, w);
    if (!n.x && !n.y) n = nu;
    Push(left, {p.x + n.x, p.y + n.y}, on);
    Push(right, {p.x - n.x, p.y - n.y}, on);
    return;
  }
  for (int sign = 1; sign >= -1; sign -= 2) {
    Side* side = sign > 0 ? left : right;
    const V su{nu.x * sign, nu.y * sign}, sv{nv.x * sign, nv.y * sign};
    V i{};
    const bool met = Intersect({a.x + su.x, a.y + su.y}, {p.x + su.x, p.y + su.y}, {p.x + sv.x, p.y + sv.y},
                               {b.x + sv.x, b.y + sv.y}, &i);
    // A left turn (positive cross product) puts the left side inside.
    const bool inner = (cross > 0) == (sign > 0);
    const V d{i.x - p.x, i.y - p.y};
    // An outer corner stays sharp while its tip lies within 2 * w of p, as at a right angle (about
    // 1.41 * w). A sharper one on the curve is cut off with two points.
    const bool near = met && d.x * d.x + d.y * d.y <= 4 * w * w;
    if (met && (inner || !on || near)) {
      Push(side, i, on);
    } else {
      Push(side, {p.x + su.x, p.y + su.y}, on);
      Push(side, {p.x + sv.x, p.y + sv.y}, on);
    }
  }
}

void Emit(FNT_Outline* out, const Side& s, bool reverse) {
  if (!s.n) return;
  for (std::int32_t k = 0; k < s.n; ++k) {
    const std::int32_t i = reverse ? s.n - 1 - k : k;
    FNT_outlineAddPoint(out, s.xs[i], s.ys[i], s.on[i] != 0);
  }
}

void FreeSide(Side* s) {
  FNT_free(s->o->context, s->xs);
  FNT_free(s->o->context, s->ys);
  FNT_free(s->o->context, s->on);
}

}  // namespace

// in and out must be different outlines, since out is emptied first, and out needs its context
// set. One point becomes a square, a closed stroke two contours, and an open one a single contour
// with caps.
void FNT_widenStrokes(const FNT_Outline* in, std::int32_t halfWidth, FNT_Outline* out) {
  FNT_outlineReset(out);
  out->curveOrder = 2;
  const std::int64_t w = halfWidth;
  std::int32_t start = 0;
  for (std::int32_t c = 0; c < in->contourCount; ++c) {
    const std::int32_t end = in->ends[c];
    // Points of this stroke without consecutive repeats.
    Side pts{out, nullptr, nullptr, nullptr, 0, 0};
    for (std::int32_t k = start; k <= end; ++k) {
      // A repeated point would make an edge of length zero, which has no normal to offset along.
      if (pts.n && pts.xs[pts.n - 1] == in->x[k] && pts.ys[pts.n - 1] == in->y[k]) continue;
      Push(&pts, {in->x[k], in->y[k]}, in->onCurve[k] != 0);
    }
    start = end + 1;
    auto P = [&](std::int32_t i) { return V{pts.xs[i], pts.ys[i]}; };
    Side left{out, nullptr, nullptr, nullptr, 0, 0}, right{out, nullptr, nullptr, nullptr, 0, 0};
    const bool closed = pts.n >= 4 && pts.xs[0] == pts.xs[pts.n - 1] && pts.ys[0] == pts.ys[pts.n - 1];
    if (pts.n == 1) {
      // A dot: a square of the stroke's width.
      const V p = P(0);
      Push(&left, {p.x - w, p.y - w}, true);
      Push(&left, {p.x - w, p.y + w}, true);
      Push(&left, {p.x + w, p.y + w}, true);
      Push(&left, {p.x + w, p.y - w}, true);
      Emit(out, left, false);
      FNT_outlineEndContour(out);
    } else if (closed) {
      // The last point repeats the first, so m points go round: for i = 0 the point before is m -
      // 1.
      const std::int32_t m = pts.n - 1;
      for (std::int32_t i = 0; i < m; ++i)
        Join(P((i + m - 1) % m), P(i), P((i + 1) % m), pts.on[i] != 0, w, &left, &right);
      Emit(out, left, false);
      FNT_outlineEndContour(out);
      // The right side is written backwards, so the two contours run in opposite directions and
      // the middle of the ring stays open under a winding fill.
      Emit(out, right, true);
      FNT_outlineEndContour(out);
    } else if (pts.n >= 2) {
      const V p0 = P(0), p1 = P(1), pn = P(pts.n - 1), pm = P(pts.n - 2);
      const V t0 = Scaled({p1.x - p0.x, p1.y - p0.y}, w), n0 = LeftNormal({p1.x - p0.x, p1.y - p0.y}, w);
      const V tn = Scaled({pn.x - pm.x, pn.y - pm.y}, w), nn = LeftNormal({pn.x - pm.x, pn.y - pm.y}, w);
      // Square caps pushed out by w at both ends.
      Push(&left, {p0.x - t0.x + n0.x, p0.y - t0.y + n0.y}, true);
      Push(&right, {p0.x - t0.x - n0.x, p0.y - t0.y - n0.y}, true);
      for (std::int32_t i = 1; i + 1 < pts.n; ++i) Join(P(i - 1), P(i), P(i + 1), pts.on[i] != 0, w, &left, &right);
      Push(&left, {pn.x + tn.x + nn.x, pn.y + tn.y + nn.y}, true);
      Push(&right, {pn.x + tn.x - nn.x, pn.y + tn.y - nn.y}, true);
      Emit(out, left, false);
      Emit(out, right, true);
      FNT_outlineEndContour(out);
    }
    FreeSide(&left);
    FreeSide(&right);
    FreeSide(&pts);
  }
  // The phantom points come along.
  FNT_outlineReserve(out, out->pointCount, out->contourCount);
  // The phantom points sit just past pointCount in the arrays and are not counted by it.
  for (int k = 0; k < 4; ++k) {
    out->x[out->pointCount + k] = in->x[in->pointCount + k];
    out->y[out->pointCount + k] = in->y[in->pointCount + k];
    out->onCurve[out->pointCount + k] = 1;
  }
}
