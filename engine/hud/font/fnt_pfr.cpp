// PFR font files: records, character map, kerning, line metrics and the
// glyph program strings.
#include "engine/hud/font/fnt_pfr.h"

namespace {

// A read cursor over a window of the file; a read past the window's end
// gives zeros and marks the cursor bad.
struct Cursor {
  FNT_Bytes b;
  std::uint32_t at = 0;
  bool bad = false;
  bool Has(std::uint32_t n) {
    if (at > b.n || b.n - at < n) bad = true;
    return !bad;
  }
  std::uint32_t U8() { return Has(1) ? b.p[at++] : 0; }
  std::uint32_t U16() {
    if (!Has(2)) return 0;
    const std::uint32_t v = b.U16(at);
    at += 2;
    return v;
  }
  std::int32_t S8() { return static_cast<std::int8_t>(U8()); }
  std::int32_t S16() { return static_cast<std::int16_t>(U16()); }
  std::uint32_t U24() {
    if (!Has(3)) return 0;
    const std::uint32_t v = std::uint32_t(b.p[at]) << 16 | std::uint32_t(b.p[at + 1]) << 8 | b.p[at + 2];
    at += 3;
    return v;
  }
  std::int32_t S24() {
    const std::uint32_t v = U24();
    return (v & 0x800000u) ? std::int32_t(v) - 0x1000000 : std::int32_t(v);
  }
  void Skip(std::uint32_t n) {
    if (Has(n)) at += n;
  }
};

// A window of the file, or a raise when it leaves the file.
FNT_Bytes Window(FNT_PfrFont* pfr, std::uint32_t at, std::uint32_t size) {
  if (at > pfr->file.n || size > pfr->file.n - at) FNT_throw(pfr->context, FNT_ERR_BAD_FONT);
  return pfr->file.Sub(at, size);
}

// Extra items: a count, then {size, type, size bytes}; each is handed to
// take (which may ignore it).
template <class F>
void ForEachExtraItem(Cursor& c, F&& take) {
  const std::uint32_t n = c.U8();
  for (std::uint32_t i = 0; i < n && !c.bad; ++i) {
    const std::uint32_t size = c.U8(), type = c.U8();
    if (!c.Has(size)) return;
    take(type, c.b.Sub(c.at, size), c.at);
    c.at += size;
  }
}

void ReadKernItem(FNT_PfrFont* pfr, const FNT_Bytes& item, std::uint32_t fileAt) {
  if (pfr->kernItemCount >= FNT_PFR_MAX_KERN_ITEMS || item.n < 4) return;
  FNT_PfrKernItem k{};
  k.count = item.U8(0);
  k.baseAdjust = item.S16(1);
  k.flags = item.U8(3);
  k.pairSize = 2 + ((k.flags & 0x01) ? 2 : 0) + ((k.flags & 0x02) ? 2 : 1);
  k.at = fileAt + 4;
  // A pair list that does not fit its item is not used.
  if (k.count == 0 || std::uint64_t(k.count) * k.pairSize > item.n - 4) return;
  pfr->kern[pfr->kernItemCount++] = k;
}

void ReadPhysicalExtraItems(FNT_PfrFont* pfr, Cursor& c, std::uint32_t physicalAt) {
  ForEachExtraItem(c, [&](std::uint32_t type, const FNT_Bytes& item, std::uint32_t itemAt) {
    switch (type) {
      case 2: {  // the font id
        std::uint32_t k = 0;
        for (; k < item.n && k < sizeof pfr->fontId - 1 && item.p[k]; ++k) pfr->fontId[k] = char(item.p[k]);
        pfr->fontId[k] = 0;
        break;
      }
      case 3: {  // stem snaps: vertical count in the low nibble, horizontal in the high
        const std::uint32_t v = item.U8(0) & 15, h = item.U8(0) >> 4;
        if (1 + 2 * (v + h) > item.n) break;
        pfr->verticalStems = std::int32_t(v);
        pfr->horizontalStems = std::int32_t(h);
        for (std::uint32_t i = 0; i < v + h; ++i) pfr->stemSnaps[i] = item.S16(1 + 2 * i);
        break;
      }
      case 4: ReadKernItem(pfr, item, physicalAt + itemAt); break;
      default: break;  // bitmap strikes (1) and others: the engine draws outlines only
    }
  });
}

// Auxiliary data: entries {length (16-bit, the entry's whole size), type
// (16-bit), data}. Type 2 holds ascent, descent and leading at 14, 16 and 18
// of an entry of at least 36 bytes; type 7 holds ascender, descender, line
// gap and widest advance (16-bit each) and the italic angle (16.16 degrees)
// at 4 to 15 of an entry of at least 16 bytes.
void ReadAuxiliary(FNT_PfrFont* pfr, const FNT_Bytes& aux) {
  std::uint32_t q = 0;
  while (aux.n - q >= 4) {
    const std::uint32_t length = aux.U16(q), type = aux.U16(q + 2);
    if (length < 4 || length > aux.n - q) break;
    if (type == 2 && length >= 36) {
      pfr->auxAscent = aux.S16(q + 14);
      pfr->auxDescent = aux.S16(q + 16);
      pfr->auxLeading = aux.S16(q + 18);
      pfr->auxMetrics = 1;
    } else if (type == 7 && length >= 16) {
      pfr->auxAscent = aux.S16(q + 4);
      pfr->auxDescent = aux.S16(q + 6);
      pfr->auxLeading = aux.S16(q + 8);
      pfr->auxMaxAdvance = aux.S16(q + 10);
      pfr->italicAngle = static_cast<FNT_Fixed>(aux.U32(q + 12));
      pfr->auxMetrics = pfr->auxAdvanceMax = pfr->auxItalic = 1;
    }
    q += length;
  }
}

void ReadPhysicalFont(FNT_PfrFont* pfr, std::uint32_t at, std::uint32_t size) {
  Cursor c{Window(pfr, at, size)};
  c.U16();  // font reference number
  pfr->outlineResolution = std::int32_t(c.U16());
  pfr->metricsResolution = std::int32_t(c.U16());
  for (std::int16_t& v : pfr->bbox) v = static_cast<std::int16_t>(c.S16());
  pfr->flags = static_cast<std::uint8_t>(c.U8());
  if (!(pfr->flags & FNT_PFR_PROPORTIONAL)) pfr->standardSetWidth = c.S16();
  if (pfr->flags & FNT_PFR_EXTRA_ITEMS) ReadPhysicalExtraItems(pfr, c, at);
  const std::uint32_t auxSize = c.U24();
  if (c.Has(auxSize)) ReadAuxiliary(pfr, c.b.Sub(c.at, auxSize));
  c.Skip(auxSize);
  const std::uint32_t blues = c.U8();
  for (std::uint32_t i = 0; i < blues; ++i) {
    const std::int32_t v = c.S16();
    if (i < std::uint32_t(FNT_PFR_MAX_BLUES)) pfr->blues[i] = static_cast<std::int16_t>(v);
  }
  pfr->blueCount = std::int32_t(blues < std::uint32_t(FNT_PFR_MAX_BLUES) ? blues : FNT_PFR_MAX_BLUES);
  pfr->blueFuzz = std::int32_t(c.U8());
  pfr->blueScale = std::int32_t(c.U8());
  pfr->standardVerticalStem = std::int32_t(c.U16());
  pfr->standardHorizontalStem = std::int32_t(c.U16());
  const std::uint32_t count = c.U16();
  if (c.bad || pfr->outlineResolution <= 0 || pfr->metricsResolution <= 0) FNT_throw(pfr->context, FNT_ERR_BAD_FONT);
  const std::uint8_t f = pfr->flags;
  const std::uint32_t recordSize = ((f & FNT_PFR_TWO_BYTE_CODES) ? 2 : 1) + ((f & FNT_PFR_PROPORTIONAL) ? 2 : 0) +
                                   ((f & FNT_PFR_ASCII_CODES) ? 1 : 0) + ((f & FNT_PFR_TWO_BYTE_GPS_SIZE) ? 2 : 1) +
                                   ((f & FNT_PFR_THREE_BYTE_GPS_OFFSET) ? 3 : 2);
  if (!c.Has(count * recordSize)) FNT_throw(pfr->context, FNT_ERR_BAD_FONT);
  pfr->charCount = std::int32_t(count);
  pfr->chars = FNT_allocArray<FNT_PfrChar>(pfr->context, count);
  for (std::uint32_t i = 0; i < count; ++i) {
    FNT_PfrChar& ch = pfr->chars[i];
    ch.code = (f & FNT_PFR_TWO_BYTE_CODES) ? c.U16() : c.U8();
    ch.setWidth = (f & FNT_PFR_PROPORTIONAL) ? c.S16() : pfr->standardSetWidth;
    if (f & FNT_PFR_ASCII_CODES) c.U8();
    ch.gpsSize = (f & FNT_PFR_TWO_BYTE_GPS_SIZE) ? c.U16() : c.U8();
    ch.gpsOffset = (f & FNT_PFR_THREE_BYTE_GPS_OFFSET) ? c.U24() : c.U16();
  }
}

// ---- glyph program strings ------------------------------------------------------

// The transform of the glyph being decoded: x' = x a + y c + dx,
// y' = x b + y d + dy (16.16 products, offsets in font units).
struct Transform {
  FNT_Fixed a, b, c, d;
  std::int32_t dx, dy;
};

struct Decoder {
  FNT_PfrFont* pfr;
  FNT_Outline* o;
  bool open = false;  // a contour has been started
  std::int32_t runs = 0;
  void Add(const Transform& t, std::int32_t x, std::int32_t y, bool on) {
    FNT_outlineAddPoint(o, FNT_fixMul(x, t.a) + FNT_fixMul(y, t.c) + t.dx, FNT_fixMul(x, t.b) + FNT_fixMul(y, t.d) + t.dy,
                        on);
  }
  bool Run(std::uint32_t offset, std::uint32_t size, const Transform& t, std::int32_t depth);
  bool Simple(Cursor& c, const Transform& t);
  bool Compound(Cursor& c, const Transform& t, std::int32_t depth);
};

constexpr std::int32_t kMaxControls = 255 + 255;
// Element programs run for one glyph, compounds within compounds included.
constexpr std::int32_t kMaxRuns = 1024;

bool Decoder::Simple(Cursor& c, const Transform& t) {
  const std::uint32_t flags = c.U8();
  std::uint32_t xCount = 0, yCount = 0;
  // One byte of both counts is a later addition to the format.
  if (pfr->version > 0 && (flags & 0x04)) {
    const std::uint32_t n = c.U8();
    xCount = n & 15;
    yCount = n >> 4;
  } else {
    if (flags & 0x02) xCount = c.U8();
    if (flags & 0x01) yCount = c.U8();
  }
  // The controlled coordinates: per coordinate a bit of a mask byte (one
  // byte per eight) says a 16-bit value follows, else a byte added to the
  // coordinate before it (x list and y list run on as one).
  std::int32_t controls[kMaxControls];
  std::uint32_t mask = 0;
  std::int32_t v = 0;
  for (std::uint32_t i = 0; i < xCount + yCount; ++i) {
    if ((i & 7) == 0) mask = c.U8();
    if (mask & 1)
      v = c.S16();
    else
      v += std::int32_t(c.U8());
    controls[i] = v;
    mask >>= 1;
  }
  const std::int32_t* xs = controls;
  const std::int32_t* ys = controls + xCount;
  if (flags & 0x08) ForEachExtraItem(c, [](std::uint32_t, const FNT_Bytes&, std::uint32_t) {});
  if (c.bad) return false;
  // Points in font units before the transform; the current point starts at
  // the origin.
  std::int32_t cx = 0, cy = 0;
  // One coordinate by its two format bits: an index into the controlled
  // list, a 16-bit value, a signed byte added to the current point's, or
  // the current point's own.
  auto coordinate = [&](std::uint32_t format, const std::int32_t* list, std::uint32_t count, std::int32_t current,
                        std::int32_t* out) {
    switch (format & 3) {
      case 0: {
        const std::uint32_t i = c.U8();
        if (i >= count) return false;
        *out = list[i];
        return true;
      }
      case 1: *out = c.S16(); return true;
      case 2: *out = current + c.S8(); return true;
      default: *out = current; return true;
    }
  };
  auto arg = [&](std::uint32_t format, std::int32_t* x, std::int32_t* y) {
    if (!coordinate(format, xs, xCount, cx, x) || !coordinate(format >> 2, ys, yCount, cy, y)) return false;
    cx = *x;
    cy = *y;
    return !c.bad;
  };
  for (;;) {
    const std::uint32_t op = c.U8();
    if (c.bad) return false;
    const std::uint32_t low = op & 15;
    std::int32_t x = 0, y = 0;
    switch (op >> 4) {
      case 0:  // end of glyph
        if (open) FNT_outlineEndContour(o);
        open = false;
        return true;
      case 1:  // line to
        if (!open || !arg(low, &x, &y)) return false;
        Add(t, x, y, true);
        break;
      case 2:  // horizontal line to a controlled x
        if (!open || low >= xCount) return false;
        cx = xs[low];
        Add(t, cx, cy, true);
        break;
      case 3:  // vertical line to a controlled y
        if (!open || low >= yCount) return false;
        cy = ys[low];
        Add(t, cx, cy, true);
        break;
      case 4:    // move to, inside contour
      case 5:    // move to, outside contour
        if (!arg(low, &x, &y)) return false;
        if (open) FNT_outlineEndContour(o);
        open = true;
        Add(t, x, y, true);
        break;
      default: {  // curves: two controls and the end point
        if (!open) return false;
        // The short forms: horizontal to vertical (6) and vertical to
        // horizontal (7) fix the three argument formats; the general
        // curve gives the first one here and the other two in a byte.
        std::uint32_t formats = (op >> 4) == 6 ? 0xB8Eu : (op >> 4) == 7 ? 0xE2Bu : low;
        std::int32_t px[3], py[3];
        for (int k = 0; k < 3; ++k) {
          if (!arg(formats, &px[k], &py[k])) return false;
          if (k == 0 && (op >> 4) >= 8)
            formats = c.U8();
          else
            formats >>= 4;
        }
        Add(t, px[0], py[0], false);
        Add(t, px[1], py[1], false);
        Add(t, px[2], py[2], true);
        break;
      }
    }
  }
}

bool Decoder::Compound(Cursor& c, const Transform& t, std::int32_t depth) {
  const std::uint32_t flags = c.U8();
  const std::uint32_t count = flags & 0x3F;
  if (flags & 0x40) ForEachExtraItem(c, [](std::uint32_t, const FNT_Bytes&, std::uint32_t) {});
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t format = c.U8();
    // Scales carry 12 fraction bits.
    const FNT_Fixed sx = (format & 0x10) ? c.S16() * 16 : FNT_ONE;
    const FNT_Fixed sy = (format & 0x20) ? c.S16() * 16 : FNT_ONE;
    std::int32_t dx = 0, dy = 0;
    switch (format & 3) {
      case 1: dx = c.S16(); break;
      case 2: dx = c.S8(); break;
      default: break;
    }
    switch ((format >> 2) & 3) {
      case 1: dy = c.S16(); break;
      case 2: dy = c.S8(); break;
      default: break;
    }
    const std::uint32_t size = (format & 0x40) ? c.U16() : c.U8();
    const std::uint32_t offset = (format & 0x80) ? c.U24() : c.U16();
    if (c.bad) return false;
    // The element's own scale and offset, then the current transform.
    const Transform e{FNT_fixMul(t.a, sx),
                      FNT_fixMul(t.b, sx),
                      FNT_fixMul(t.c, sy),
                      FNT_fixMul(t.d, sy),
                      FNT_fixMul(dx, t.a) + FNT_fixMul(dy, t.c) + t.dx,
                      FNT_fixMul(dx, t.b) + FNT_fixMul(dy, t.d) + t.dy};
    if (!Run(offset, size, e, depth + 1)) return false;
  }
  return true;
}

bool Decoder::Run(std::uint32_t offset, std::uint32_t size, const Transform& t, std::int32_t depth) {
  // Compounds name their elements by file offset, so loops and deep fans
  // are possible: both are bounded.
  if (depth > FNT_MAX_COMPONENT_DEPTH || ++runs > kMaxRuns) return false;
  const std::uint64_t at = std::uint64_t(pfr->gpsBase) + offset;
  if (size == 0 || at > pfr->file.n || size > pfr->file.n - at) return false;
  Cursor c{pfr->file.Sub(std::uint32_t(at), size)};
  if (c.b.U8(0) & 0x80) return Compound(c, t, depth);
  open = false;
  return Simple(c, t);
}

void EmptyOutline(FNT_Outline* o) {
  o->pointCount = 0;
  o->contourCount = 0;
  o->xMin = o->yMin = o->xMax = o->yMax = 0;
}

void UpdateBox(FNT_Outline* o) {
  for (std::int32_t k = 0; k < o->pointCount; ++k) {
    if (k == 0 || o->x[k] < o->xMin) o->xMin = o->x[k];
    if (k == 0 || o->x[k] > o->xMax) o->xMax = o->x[k];
    if (k == 0 || o->y[k] < o->yMin) o->yMin = o->y[k];
    if (k == 0 || o->y[k] > o->yMax) o->yMax = o->y[k];
  }
}

// Set widths are in the metrics resolution; outlines in the outline one.
std::int32_t ToOutlineUnits(const FNT_PfrFont* pfr, std::int32_t v) {
  if (pfr->metricsResolution == pfr->outlineResolution) return v;
  const std::int64_t p = std::int64_t(v) * pfr->outlineResolution;
  const std::int64_t half = pfr->metricsResolution / 2;
  return static_cast<std::int32_t>(p >= 0 ? (p + half) / pfr->metricsResolution : -((-p + half) / pfr->metricsResolution));
}

// The highest (top) or lowest point of the glyph of code, in font units.
bool GlyphExtent(FNT_PfrFont* pfr, std::uint32_t code, bool top, std::int32_t* out) {
  const std::uint32_t g = FNT_pfrCharToGlyph(pfr, code);
  if (!g) return false;
  FNT_Outline o{};
  o.context = pfr->context;
  FNT_pfrLoadOutline(pfr, g, &o, nullptr, nullptr);
  const bool some = o.pointCount > 0;
  *out = top ? o.yMax : o.yMin;
  FNT_outlineFree(&o);
  return some;
}

void ComputeLineMetrics(FNT_PfrFont* pfr) {
  const std::int32_t res = pfr->outlineResolution;
  if (pfr->auxMetrics) {
    pfr->ascender = pfr->auxAscent;
    // Descents are stored either way round; the engine's descender is below
    // the baseline.
    pfr->descender = pfr->auxDescent < 0 ? pfr->auxDescent : -pfr->auxDescent;
    pfr->lineGap = pfr->auxLeading;
  } else {
    if (!GlyphExtent(pfr, 'f', true, &pfr->ascender)) pfr->ascender = res * 3 / 4;
    if (!GlyphExtent(pfr, 'g', false, &pfr->descender)) pfr->descender = -res / 4;
    pfr->lineGap = res + pfr->descender - pfr->ascender;
    if (pfr->lineGap < 0) pfr->lineGap = 0;
  }
  if (pfr->auxAdvanceMax) {
    pfr->advanceMax = pfr->auxMaxAdvance;
  } else {
    std::int32_t widest = (pfr->flags & FNT_PFR_PROPORTIONAL) ? 0 : pfr->standardSetWidth;
    for (std::int32_t i = 0; i < pfr->charCount; ++i)
      if (pfr->chars[i].setWidth > widest) widest = pfr->chars[i].setWidth;
    pfr->advanceMax = ToOutlineUnits(pfr, widest);
  }
}

}  // namespace

FNT_PfrFont* FNT_openPfr(FNT_Context* context, FNT_Bytes file, std::int32_t faceIndex) {
  auto* pfr = FNT_allocZeroed<FNT_PfrFont>(context);
  pfr->context = context;
  pfr->file = file;
  pfr->faceIndex = faceIndex;
  if (file.n < 58 || file.U8(0) != 'P' || file.U8(1) != 'F' || file.U8(2) != 'R' || faceIndex < 0)
    FNT_throw(context, FNT_ERR_BAD_FONT);
  pfr->version = std::int32_t(file.U8(3)) - '0';
  if (file.U16(8) < 58) FNT_throw(context, FNT_ERR_BAD_FONT);  // the header's own size
  const bool widePhysicalSize = file.U8(41) != 0;
  pfr->gpsBase = std::uint32_t(file.U8(35)) << 16 | file.U16(36);
  pfr->logicalDirectory = file.U16(12);
  // The logical font directory: a count, then {size (16-bit), offset
  // (24-bit)} per logical font.
  Cursor dir{file};
  dir.at = pfr->logicalDirectory;
  pfr->faceCount = std::int32_t(dir.U16());
  if (faceIndex >= pfr->faceCount) FNT_throw(context, FNT_ERR_BAD_FONT);
  dir.Skip(5 * std::uint32_t(faceIndex));
  const std::uint32_t logicalSize = dir.U16(), logicalAt = dir.U24();
  if (dir.bad) FNT_throw(context, FNT_ERR_BAD_FONT);
  Cursor log{Window(pfr, logicalAt, logicalSize)};
  std::int32_t m[4];
  std::int32_t largest = 0;
  for (std::int32_t& v : m) {
    v = log.S24() * 256;
    const std::int32_t a = v < 0 ? -v : v;
    if (a > largest) largest = a;
  }
  for (int k = 0; k < 4; ++k) pfr->matrix[k] = largest ? FNT_fixDiv(m[k], largest) : (k == 0 || k == 3 ? FNT_ONE : 0);
  const std::uint32_t flags = log.U8();
  if (flags & 0x04) {  // stroked: the thickness, and a miter limit for miter joins
    log.Skip((flags & 0x08) ? 2 : 1);
    if ((flags & 0x03) == 0) log.Skip(3);
  }
  if (flags & 0x10) log.Skip((flags & 0x20) ? 2 : 1);  // emboldened: the thickness
  if (flags & 0x40) ForEachExtraItem(log, [](std::uint32_t, const FNT_Bytes&, std::uint32_t) {});
  std::uint32_t physicalSize = log.U16();
  const std::uint32_t physicalAt = log.U24();
  if (widePhysicalSize) physicalSize += log.U8() << 16;
  if (log.bad) FNT_throw(context, FNT_ERR_BAD_FONT);
  ReadPhysicalFont(pfr, physicalAt, physicalSize);
  pfr->metricsScale = FNT_fixDiv(pfr->metricsResolution, pfr->outlineResolution);
  pfr->smallResolution = pfr->outlineResolution < 256 && pfr->version >= 2;
  pfr->resolutionUnit = (pfr->outlineResolution * 459 + 0x8000) >> 16;
  pfr->fixedPitch = !(pfr->flags & FNT_PFR_PROPORTIONAL);
  // Lookups bisect by code: the records must ascend.
  for (std::int32_t i = 1; i < pfr->charCount; ++i)
    if (pfr->chars[i].code <= pfr->chars[i - 1].code) FNT_throw(context, FNT_ERR_BAD_FONT);
  pfr->firstChar = pfr->charCount ? pfr->chars[0].code : 0;
  pfr->lastChar = pfr->charCount ? pfr->chars[pfr->charCount - 1].code : 0;
  ComputeLineMetrics(pfr);
  return pfr;
}

void FNT_closePfr(FNT_PfrFont* pfr) {
  if (!pfr) return;
  FNT_free(pfr->context, pfr->chars);
  FNT_free(pfr->context, pfr);
}

std::uint32_t FNT_pfrCharToGlyph(const FNT_PfrFont* pfr, std::uint32_t code) {
  std::int32_t lo = 0, hi = pfr->charCount;
  while (lo < hi) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    if (pfr->chars[mid].code < code)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo < pfr->charCount && pfr->chars[lo].code == code ? std::uint32_t(lo) + 1 : 0;
}

std::int32_t FNT_pfrGlyphCode(const FNT_PfrFont* pfr, std::uint32_t glyph) {
  return glyph >= 1 && glyph <= std::uint32_t(pfr->charCount) ? std::int32_t(pfr->chars[glyph - 1].code) : -1;
}

std::int32_t FNT_pfrGlyphCount(const FNT_PfrFont* pfr) { return pfr->charCount + 1; }

void FNT_pfrLoadOutline(FNT_PfrFont* pfr, std::uint32_t glyph, FNT_Outline* o, std::int32_t* outAdvance,
                        std::int32_t* outVerticalAdvance) {
  FNT_outlineReset(o);
  o->glyph = std::int32_t(glyph);
  o->curveOrder = 3;
  std::int32_t advance = 0, vertical = 0;
  if (glyph >= 1 && glyph <= std::uint32_t(pfr->charCount)) {
    const FNT_PfrChar& ch = pfr->chars[glyph - 1];
    const std::int32_t width = ToOutlineUnits(pfr, ch.setWidth);
    if (pfr->flags & FNT_PFR_VERTICAL)
      vertical = width;
    else
      advance = width;
    Decoder d{pfr, o};
    const Transform t{pfr->matrix[0], pfr->matrix[1], pfr->matrix[2], pfr->matrix[3], 0, 0};
    if (!d.Run(ch.gpsOffset, ch.gpsSize, t, 0)) EmptyOutline(o);
    o->curveOrder = 3;
    UpdateBox(o);
  }
  const std::int32_t res = pfr->outlineResolution;
  // The origin at x = 0; top a tenth of the resolution over the highest
  // point, bottom one resolution below the top.
  FNT_outlineSetPhantoms(o, o->xMin, advance, res / 10, res);
  if (outAdvance) *outAdvance = advance;
  if (outVerticalAdvance) *outVerticalAdvance = vertical;
}

const char* FNT_pfrName(const FNT_PfrFont* pfr) { return pfr->fontId; }

std::int32_t FNT_pfrKerning(const FNT_PfrFont* pfr, std::uint32_t left, std::uint32_t right) {
  const std::uint32_t want = left << 16 | (right & 0xFFFF);
  for (std::int32_t i = 0; i < pfr->kernItemCount; ++i) {
    const FNT_PfrKernItem& k = pfr->kern[i];
    const bool wide = k.flags & 0x01;
    auto pairAt = [&](std::uint32_t n) {
      const std::uint32_t p = k.at + n * k.pairSize;
      return wide ? pfr->file.U32(p) : std::uint32_t(pfr->file.U8(p)) << 16 | pfr->file.U8(p + 1);
    };
    std::uint32_t lo = 0, hi = k.count;
    while (lo < hi) {
      const std::uint32_t mid = (lo + hi) / 2;
      if (pairAt(mid) < want)
        lo = mid + 1;
      else
        hi = mid;
    }
    if (lo < k.count && pairAt(lo) == want) {
      const std::uint32_t v = k.at + lo * k.pairSize + (wide ? 4 : 2);
      return ToOutlineUnits(pfr, k.baseAdjust + ((k.flags & 0x02) ? pfr->file.S16(v) : std::int32_t(pfr->file.U8(v))));
    }
  }
  return 0;
}

void FNT_pfrLineMetrics(const FNT_PfrFont* pfr, FNT_LineMetrics* h) {
  *h = {};
  h->present = 1;
  h->ascender = pfr->ascender;
  h->descender = pfr->descender;
  h->lineGap = pfr->lineGap;
  h->advanceMax = pfr->advanceMax;
  // The caret leans by the italic angle: run sin a, rise cos a = sin(90 - a).
  h->caretRun = FNT_fixSinDeg(pfr->italicAngle);
  h->caretRise = FNT_fixSinDeg(90 * FNT_ONE - pfr->italicAngle);
}
