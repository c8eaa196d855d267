// TrueType glyph records: simple glyphs (contours, flags, coordinates and
// instructions) and composites (component records kept for the pipeline,
// which renders each component and merges them).
#include <cstring>

#include "engine/hud/font/fnt_font.h"

namespace {

enum : std::uint8_t {
  kTtOnCurve = 0x01,
  kTtXShort = 0x02,
  kTtYShort = 0x04,
  kTtRepeat = 0x08,
  kTtXSame = 0x10,  // with kTtXShort: the short value is positive
  kTtYSame = 0x20,
};

// Fills the outline from a record whose 10-byte header is already read. The order is fixed by the
// data: end points give the point count, flags give the width of each coordinate, and only then
// can x and y be read.
void ReadTtSimple(FNT_Context* c, const FNT_Bytes& r, std::int32_t contours, FNT_Outline* o) {
  std::uint32_t at = 10;
  std::int32_t points = 0;
  // Room for the end points alone, since the number of points is known only after they are read.
  FNT_outlineReserve(o, 0, contours);
  for (std::int32_t k = 0; k < contours; ++k, at += 2) {
    const std::int32_t end = r.U16(at);
    // End points climb strictly; the last one gives the point count.
    if (end < points || (k > 0 && end <= o->ends[k - 1])) FNT_throw(c, FNT_ERR_BAD_FONT);
    o->ends[k] = static_cast<std::int16_t>(end);
    points = end + 1;
  }
  if (points > FNT_MAX_POINTS) FNT_throw(c, FNT_ERR_TOO_MANY_POINTS);
  const std::uint32_t length = r.U16(at);
  at += 2;
  // The cursor is clamped to the record's size because the subtraction is unsigned; past the end
  // it leaves 0 bytes, so that only a length of 0 passes.
  if (length > r.n - (at < r.n ? at : r.n)) FNT_throw(c, FNT_ERR_BAD_FONT);
  // Points into the record rather than at a copy, so the font data must stay in place while the
  // instructions are in use.
  o->instructions = length ? r.p + at : nullptr;
  o->instructionLength = std::int32_t(length);
  at += length;
  FNT_outlineReserve(o, points, contours);
  // Flags, each perhaps followed by a repeat count.
  for (std::int32_t k = 0; k < points;) {
    const std::uint8_t flag = r.U8(at++);
    std::int32_t times = 1;
    if (flag & kTtRepeat) times += r.U8(at++);
    // The whole flag byte is parked in onCurve, as the coordinate passes still need its other
    // bits. A repeat count that overshoots is cut at the last point.
    for (; times > 0 && k < points; --times) o->onCurve[k++] = flag;
  }
  if (at > r.n) FNT_throw(c, FNT_ERR_BAD_FONT);
  // x then y: a byte with its sign in the same flag, a repeat of the last
  // value, or a signed word; each a step from the point before.
  auto coordinates = [&](std::int32_t* out, std::uint8_t shortBit, std::uint8_t sameBit) {
    std::int32_t v = 0;
    for (std::int32_t k = 0; k < points; ++k) {
      const std::uint8_t flag = o->onCurve[k];
      if (flag & shortBit) {
        const std::int32_t d = r.U8(at++);
        v += (flag & sameBit) ? d : -d;
      } else if (!(flag & sameBit)) {
        v += r.S16(at);
        at += 2;
      }
      out[k] = v;
    }
  };
  coordinates(o->x, kTtXShort, kTtXSame);
  coordinates(o->y, kTtYShort, kTtYSame);
  if (at > r.n) FNT_throw(c, FNT_ERR_BAD_FONT);
  // Both passes are done, so the parked flags shrink to the on-curve bit.
  for (std::int32_t k = 0; k < points; ++k) o->onCurve[k] &= kTtOnCurve;
  o->pointCount = points;
  o->contourCount = contours;
}

void PushComponentValue(FNT_Outline* o, std::uint16_t v) {
  // Grows while fewer than ten values are free, more than the eight of one component. The first
  // block holds 1024; the push that finds 1015 in use raises it to 1536.
  if (o->componentCapacity - o->componentLength < 10) {
    const std::int32_t cap = o->componentCapacity ? o->componentCapacity + o->componentCapacity / 2 : 1024;
    const std::size_t bytes = std::size_t(cap) * 2;
    o->components = static_cast<std::uint16_t*>(o->components ? FNT_realloc(o->context, o->components, bytes)
                                                               : FNT_alloc(o->context, bytes));
    o->componentCapacity = cap;
  }
  o->components[o->componentLength++] = v;
}

// Turns components of varying size into a uniform eight values each: flags, glyph, two arguments
// and a 2x2 matrix. A consumer can step through them without decoding the flags for widths.
void ReadTtComposite(FNT_Context* c, const FNT_Bytes& r, FNT_Outline* o) {
  std::uint32_t at = 10;
  std::uint16_t flags = 0;
  do {
    if (at + 4 > r.n) FNT_throw(c, FNT_ERR_BAD_FONT);
    flags = r.U16(at);
    PushComponentValue(o, flags);
    PushComponentValue(o, r.U16(at + 2));
    at += 4;
    if (flags & FNT_COMP_ARGS_ARE_WORDS) {
      PushComponentValue(o, r.U16(at));
      PushComponentValue(o, r.U16(at + 2));
      at += 4;
    } else if (flags & FNT_COMP_ARGS_ARE_XY) {
      // Byte offsets are signed and get widened, so 0xFE is stored as 0xFFFE, just as a word
      // argument of -2 would be. Point numbers in the branch below are unsigned and stay as they
      // are.
      PushComponentValue(o, static_cast<std::uint16_t>(std::int8_t(r.U8(at))));
      PushComponentValue(o, static_cast<std::uint16_t>(std::int8_t(r.U8(at + 1))));
      at += 2;
    } else {
      PushComponentValue(o, r.U8(at));
      PushComponentValue(o, r.U8(at + 1));
      at += 2;
    }
    // Starts as the identity, 0x4000 being 1.0 in 2.14 form, so a component without a scale still
    // stores a full matrix.
    std::uint16_t m[4] = {0x4000, 0, 0, 0x4000};  // xx, yx, xy, yy
    if (flags & FNT_COMP_SCALE) {
      m[0] = m[3] = r.U16(at);
      at += 2;
    } else if (flags & FNT_COMP_XY_SCALE) {
      m[0] = r.U16(at);
      m[3] = r.U16(at + 2);
      at += 4;
    } else if (flags & FNT_COMP_TWO_BY_TWO) {
      for (int k = 0; k < 4; ++k) m[k] = r.U16(at + 2 * std::uint32_t(k));
      at += 8;
    }
    for (std::uint16_t v : m) PushComponentValue(o, v);
    if (at > r.n) FNT_throw(c, FNT_ERR_BAD_FONT);
  } while (flags & FNT_COMP_MORE);
  // Tests the flags of the last component, the only ones left after the loop.
  if (flags & FNT_COMP_INSTRUCTIONS) {
    const std::uint32_t length = r.U16(at);
    at += 2;
    if (at > r.n || length > r.n - at) FNT_throw(c, FNT_ERR_BAD_FONT);
    o->instructions = length ? r.p + at : nullptr;
    o->instructionLength = std::int32_t(length);
  }
  // Tells the pipeline that the outline holds components instead of points.
  o->contourCount = -1;
}

}  // namespace

// The first word decides the form: zero or more is a contour count, any negative value a
// composite. Both forms share the box, and their curves are quadratic, hence order 2.
void FNT_readTrueTypeGlyph(FNT_Context* c, const FNT_Bytes& r, FNT_Outline* o) {
  if (r.n < 10) FNT_throw(c, FNT_ERR_BAD_FONT);
  const std::int32_t contours = r.S16(0);
  o->xMin = r.S16(2);
  o->yMin = r.S16(4);
  o->xMax = r.S16(6);
  o->yMax = r.S16(8);
  o->curveOrder = 2;
  if (contours >= 0)
    ReadTtSimple(c, r, contours, o);
  else
    ReadTtComposite(c, r, o);
}
