// The scaler and the glyph pipeline.
#include "engine/hud/font/fnt_scaler.h"

#include <cstring>

#include "engine/hud/font/fnt_autohint.h"
#include "engine/hud/font/fnt_hint.h"
#include "engine/hud/font/fnt_raster.h"
#include "engine/hud/font/fnt_server.h"

namespace {

// Pixel sizes past this are bad requests: no glyph of a text is that big.
constexpr std::int32_t kMaxPpem = 4096;
constexpr std::int32_t kMaxBitmapSide = 8192;

void SetTransformRaising(FNT_Scaler* s, bool apply, std::int32_t dpiX, std::int32_t dpiY, const FNT_Fixed* t);

// After an error: the face's context goes with everything in it; for a
// family every member goes, and the server forgets the family.
void FailScaler(FNT_Scaler* s) {
  if (s->server)
    FNT_serverFamilyFailed(s->server, s->context);
  else
    FNT_freeContextAll(s->context);
}

const FNT_TrueTypeHinter* g_trueTypeHinter = &FNT_INTERPRETER;

bool ScalerValid(const FNT_Scaler* s) {
  return s && s->headMarker == FNT_SCALER_HEAD && s->tailMarker == FNT_SCALER_TAIL;
}

void ReleaseBitmap(FNT_Scaler* s) {
  FNT_Glyph& g = s->glyph;
  if (g.bitmap && !g.bitmapNotOwned) FNT_releaseScratchArea(s->context, g.bitmap, FNT_SCRATCH_BITMAP);
  g.bitmap = nullptr;
}

FNT_Fixed ScaleMetric(const FNT_ScaleRule& r, std::int32_t v) {
  return static_cast<FNT_Fixed>(std::int64_t(FNT_applyScale(r, v)) * 1024);
}

// Splits the quadratic p0-p1-p2 into line points appended to the bands'
// work list, by halves while it is flatter than the limit allows.
void Flatten(FNT_Outline* out, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t x2,
             std::int32_t y2, int depth) {
  const std::int32_t fx = x0 + x2 - 2 * x1, fy = y0 + y2 - 2 * y1;
  const std::int32_t flat = (fx < 0 ? -fx : fx) > (fy < 0 ? -fy : fy) ? (fx < 0 ? -fx : fx) : (fy < 0 ? -fy : fy);
  if (depth >= 8 || flat <= 35) {
    FNT_outlineAddPoint(out, x2, y2, true);
    return;
  }
  const std::int32_t ax = (x0 + x1) / 2, ay = (y0 + y1) / 2, bx = (x1 + x2) / 2, by = (y1 + y2) / 2;
  const std::int32_t mx = (ax + bx) / 2, my = (ay + by) / 2;
  Flatten(out, x0, y0, ax, ay, mx, my, depth + 1);
  Flatten(out, mx, my, bx, by, x2, y2, depth + 1);
}

// Strokes drawn directly: every segment of the centre lines becomes a band
// of the half widths wx, wy (26.6), pushed out by them at both ends so that
// bands meet at joints; the bands share one orientation, so the nonzero rule
// unites them.
void BuildBands(FNT_Scaler* s, std::int32_t wx, std::int32_t wy) {
  const FNT_Outline* o = &s->outline;
  FNT_Outline* b = &s->bands;
  FNT_outlineReset(b);
  FNT_Outline line{};
  line.context = s->context;
  std::int32_t start = 0;
  for (std::int32_t c = 0; c < o->contourCount; ++c) {
    const std::int32_t end = o->ends[c];
    FNT_outlineReset(&line);
    std::int32_t px = o->x[start], py = o->y[start];
    FNT_outlineAddPoint(&line, px, py, true);
    for (std::int32_t k = start + 1; k <= end; ++k) {
      if (o->onCurve[k]) {
        px = o->x[k];
        py = o->y[k];
        FNT_outlineAddPoint(&line, px, py, true);
        continue;
      }
      // A control point: up to the next on-curve point or the midpoint of
      // the next control point.
      std::int32_t ex, ey;
      if (k + 1 <= end && !o->onCurve[k + 1]) {
        ex = (o->x[k] + o->x[k + 1]) / 2;
        ey = (o->y[k] + o->y[k + 1]) / 2;
      } else if (k + 1 <= end) {
        ex = o->x[k + 1];
        ey = o->y[k + 1];
        ++k;
      } else {
        ex = o->x[k];
        ey = o->y[k];
      }
      Flatten(&line, px, py, o->x[k - (o->onCurve[k] ? 1 : 0)], o->y[k - (o->onCurve[k] ? 1 : 0)], ex, ey, 0);
      px = ex;
      py = ey;
    }
    start = end + 1;
    auto quad = [&](std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
      std::int64_t dx = x1 - x0, dy = y1 - y0;
      std::int64_t len = FNT_isqrt64(dx * dx + dy * dy);
      if (!len) {
        dx = 1;
        dy = 0;
        len = 1;
      }
      const std::int64_t ux = dx * wx / len, uy = dy * wy / len;   // along, scaled per axis
      const std::int64_t nx = -dy * wx / len, ny = dx * wy / len;  // across
      const std::int64_t pts[4][2] = {{x0 - ux + nx, y0 - uy + ny},
                                      {x1 + ux + nx, y1 + uy + ny},
                                      {x1 + ux - nx, y1 + uy - ny},
                                      {x0 - ux - nx, y0 - uy - ny}};
      for (const auto& p : pts) FNT_outlineAddPoint(b, std::int32_t(p[0]), std::int32_t(p[1]), true);
      FNT_outlineReserve(b, b->pointCount, b->contourCount + 1);
      b->ends[b->contourCount++] = static_cast<std::int16_t>(b->pointCount - 1);
    };
    if (line.pointCount == 1) quad(line.x[0], line.y[0], line.x[0], line.y[0]);
    for (std::int32_t k = 0; k + 1 < line.pointCount; ++k) quad(line.x[k], line.y[k], line.x[k + 1], line.y[k + 1]);
  }
  FNT_outlineFree(&line);
  b->curveOrder = 2;
}

// Sub-pixel rendering: the glyph drawn three times wider, each output
// pixel made of three sub-pixel levels (0..12). The gray all three share is
// taken out first; the rest is spread along the row by a 5-tap kernel that
// the running error picks, and the triple indexes the sub-pixel table.
void RenderSubpixel(FNT_Scaler* s, FNT_Outline* o, const FNT_RasterRequest& r, std::uint8_t* out) {
  static const std::int8_t kSides[5][5] = {{0, 0, 0, 0, 0}, {0, 1, 1, 1, 0}, {0, 2, 2, 2, 0}, {1, 2, 3, 2, 1}, {1, 3, 4, 3, 1}};
  static const std::int8_t kThird[5][5] = {{1, 1, 1, 0, 0}, {2, 2, 2, 0, 0}, {3, 3, 3, 0, 0}, {3, 3, 4, 1, 1}, {4, 4, 5, 1, 1}};
  const std::int32_t n = o->pointCount;
  for (std::int32_t k = 0; k < n; ++k) o->x[k] *= 3;
  FNT_RasterRequest wide = r;
  wide.mono = 0;
  wide.dropoutX = wide.dropoutY = 0;
  wide.left = r.left * 3;
  wide.width = r.width * 3;
  wide.pitch = wide.width;
  const std::size_t cells = std::size_t(wide.width) * std::size_t(r.rows);
  auto* sub = static_cast<std::uint8_t*>(FNT_alloc(s->context, cells));
  auto* acc = static_cast<std::int32_t*>(FNT_alloc(s->context, (std::size_t(wide.width) + 4) * 4));
  std::memset(sub, 0, cells);
  FNT_scanConvert(s->context, o, wide, sub);
  for (std::int32_t k = 0; k < n; ++k) o->x[k] /= 3;
  for (std::int32_t row = 0; row < r.rows; ++row) {
    std::uint8_t* a = sub + std::size_t(row) * std::size_t(wide.width);
    std::memset(acc, 0, (std::size_t(wide.width) + 4) * 4);
    std::int32_t error = 0;
    for (std::int32_t px = 0; px < r.width; ++px) {
      std::uint8_t* t = a + 3 * px;
      const std::int32_t least = t[0] < t[1] ? (t[0] < t[2] ? t[0] : t[2]) : (t[1] < t[2] ? t[1] : t[2]);
      const std::int32_t gray = least > 10 ? (least * 390 + 12) >> 12 : 0;
      const std::int32_t taken = gray * 21 / 2;  // 126 coverage is 12 levels
      for (int c = 0; c < 3; ++c) {
        const std::int32_t j = 3 * px + c;
        error += t[c] > taken ? t[c] - taken : 0;
        std::int32_t pick = (error + 17) >> 5;
        pick = pick < 0 ? 0 : (pick > 4 ? 4 : pick);
        const std::int8_t* kernel = c == 2 ? kThird[pick] : kSides[pick];
        std::int32_t spread = 0;
        for (int i = 0; i < 5; ++i) {
          acc[j + i] += kernel[i];  // acc is offset by two: index j + i is sub-pixel j - 2 + i
          spread += kernel[i];
        }
        error -= spread * 21 / 2;
      }
    }
    for (std::int32_t px = 0; px < r.width; ++px) {
      std::uint8_t* t = a + 3 * px;
      const std::int32_t least = t[0] < t[1] ? (t[0] < t[2] ? t[0] : t[2]) : (t[1] < t[2] ? t[1] : t[2]);
      const std::int32_t gray = least > 10 ? (least * 390 + 12) >> 12 : 0;
      std::int32_t q[3];
      for (int c = 0; c < 3; ++c) {
        const std::int32_t v = acc[3 * px + c + 2] + gray;
        q[c] = v < 0 ? 0 : (v > 12 ? 12 : v);
      }
      out[std::size_t(row) * std::size_t(r.pitch) + std::size_t(px)] = s->subpixel[q[0]][q[1]][q[2]];
    }
  }
  FNT_free(s->context, acc);
  FNT_free(s->context, sub);
}

// The dropout threshold: the face's SCANCTRL value when its programs set
// one, else the default; -1 when dropout control is off.
std::int32_t ScanControlThreshold(FNT_Scaler* s) {
  std::int32_t v = s->scanControl;
  if (g_trueTypeHinter && g_trueTypeHinter->scanControl && FNT_hasTrueTypeInstructions(s->font)) {
    const std::int32_t set = g_trueTypeHinter->scanControl(s);
    if (set >= 0) v = set;
  }
  if (v & FNT_SCAN_CONTROL_OFF) return -1;
  return v & 0xFF;
}

void ScanConvert(FNT_Scaler* s, FNT_Outline* o, std::int32_t mode, std::uint32_t flags) {
  std::int32_t left = 0, top = 0, width = 0, rows = 0;
  FNT_rasterBox(o, &left, &top, &width, &rows);
  if (width > kMaxBitmapSide || rows > kMaxBitmapSide || width < 0 || rows < 0) FNT_throw(s->context, FNT_ERR_BAD_FONT);
  const bool mono = mode == 0;
  FNT_Glyph& g = s->glyph;
  g.left = left * 64;
  g.top = top * 64;
  g.width = width;
  g.rows = rows;
  g.pitch = mono ? (width + 7) / 8 : width;
  g.mono = mono;
  const std::size_t size = std::size_t(g.pitch) * std::size_t(rows);
  if ((flags & FNT_RENDER_METRICS_ONLY) || size == 0) return;
  std::uint8_t* p = nullptr;
  if (s->allocator && s->allocatorEnabled) {
    p = s->allocator(s->allocatorUser, size);
    g.bitmapNotOwned = p != nullptr;
  }
  if (!p) p = static_cast<std::uint8_t*>(FNT_scratch(s->context, size, FNT_SCRATCH_BITMAP));
  g.bitmap = p;
  std::memset(p, 0, size);
  const std::int32_t threshold = ScanControlThreshold(s);
  const bool dropout = threshold >= 0 && s->ppemX <= threshold;
  FNT_RasterRequest r{mono ? 1 : 0, dropout, dropout, s->sizeValue, left, top, width, rows, g.pitch};
  // Glyphs that needed no dropout pixel in an axis at this ppem skip it.
  const std::int32_t glyph = g.glyphIndex;
  const bool remember = mono && s->identity && s->dropoutMemory && glyph >= 0 && glyph < s->dropoutBytes * 8;
  std::uint8_t* memX = remember ? s->dropoutMemory + glyph / 8 : nullptr;
  std::uint8_t* memY = remember ? s->dropoutMemory + s->dropoutBytes + glyph / 8 : nullptr;
  const std::uint8_t bit = std::uint8_t(1u << (glyph & 7));
  if (remember) {
    if (*memX & bit) r.dropoutX = 0;
    if (*memY & bit) r.dropoutY = 0;
  }
  if ((flags & FNT_RENDER_SUBPIXEL) && !mono) {
    RenderSubpixel(s, o, r, p);
    return;
  }
  const std::int32_t used = FNT_scanConvert(s->context, o, r, p);
  if (remember) {
    if (r.dropoutX && !(used & FNT_DROPOUT_USED_X)) *memX |= bit;
    if (r.dropoutY && !(used & FNT_DROPOUT_USED_Y)) *memY |= bit;
  }
  if (!mono && (s->expandTo255 || s->coverageTable))
    for (std::size_t k = 0; k < size; ++k)
      p[k] = s->coverageTable ? s->coverageTable[p[k]] : std::uint8_t(2 * p[k] + p[k] / 32);
}

// The sub-pixel palette's listed triples: every triple of the levels 0, 3,
// 6, 9 and 12 but the four grays above black, in order; the last index is
// white.
constexpr std::int32_t kListedStep = 3;

bool ListedTriple(std::int32_t i, std::int32_t j, std::int32_t k) {
  if (i % kListedStep || j % kListedStep || k % kListedStep) return false;
  return !(i == j && j == k && i != 0);
}

void BuildSubpixelTable(FNT_Scaler* s) {
  std::int32_t listed = 0;
  for (std::int32_t i = 0; i < FNT_SUBPIXEL_LEVELS; ++i)
    for (std::int32_t j = 0; j < FNT_SUBPIXEL_LEVELS; ++j)
      for (std::int32_t k = 0; k < FNT_SUBPIXEL_LEVELS; ++k)
        s->subpixel[i][j][k] = ListedTriple(i, j, k) ? std::uint8_t(listed++)
                                                     : std::uint8_t((i + j + (i + j) / 2 + 2 + k) / 4);
}

void EnsureHinter(FNT_Scaler* s) {
  FNT_Font* f = s->font;
  if (!s->hinter) {
    if (FNT_newAutoHinter(s->context, FNT_maxPoints(f), s->unitsPerEm, &s->hinter) != 0)
      FNT_throw(s->context, FNT_ERR_NO_MEMORY);
    if (!f->autoHintSet) {
      FNT_autoHintMeasure(f, f->autoHintGlobals);
      f->autoHintSet = 1;
    }
    if (FNT_setAutoHintGlobals(s->hinter, f->autoHintGlobals, s->fontKind) != 0) FNT_throw(s->context, FNT_ERR_SCALER_DAMAGED);
  }
  if (s->hinter->ppemX != s->ppemX || s->hinter->ppemY != s->ppemY)
    if (FNT_setAutoHintSize(s->hinter, s->ppemX, s->ppemY) != 0) FNT_throw(s->context, FNT_ERR_SCALER_DAMAGED);
}

struct GlyphHinting {
  bool instructions;  // the face's TrueType instructions
  bool autoHint;
  bool light;
};

// Components loaded for one glyph past which its record is taken as bad: a
// composite of composites multiplies its loads at every level (64 copies
// nested 8 deep would be 64^8 loads).
constexpr std::int32_t kMaxComponentLoads = 4096;

void LoadScaled(FNT_Scaler* s, std::uint32_t glyph, const GlyphHinting& h, std::int32_t depth, std::int32_t* loads,
                FNT_Outline* o);

// A composite: every component through the pipeline, moved by its 2.14
// transform and its offset, merged into one outline; under instructions
// each component comes hinted, and the composite's own instructions then run
// on the merged points.
void MergeComponents(FNT_Scaler* s, const GlyphHinting& h, std::int32_t depth, std::int32_t* loads, FNT_Outline* o) {
  FNT_Context* c = s->context;
  FNT_Outline merged{};
  merged.context = c;
  FNT_Outline part{};
  part.context = c;
  // The composite's own phantom points, scaled.
  const std::int32_t n0 = o->pointCount;
  std::int32_t px[4], py[4];
  for (int k = 0; k < 4; ++k) {
    px[k] = FNT_applyScale(s->ruleX, o->x[n0 + k]);
    py[k] = FNT_applyScale(s->ruleY, o->y[n0 + k]);
  }
  for (std::int32_t at = 0; at + FNT_COMPONENT_VALUES <= o->componentLength; at += FNT_COMPONENT_VALUES) {
    const std::uint16_t* v = o->components + at;
    const std::uint16_t flags = v[0];
    LoadScaled(s, v[1], h, depth + 1, loads, &part);
    const std::int32_t n = part.pointCount;
    const FNT_Fixed xx = FNT_Fixed(std::int16_t(v[4])) * 4, yx = FNT_Fixed(std::int16_t(v[5])) * 4;
    const FNT_Fixed xy = FNT_Fixed(std::int16_t(v[6])) * 4, yy = FNT_Fixed(std::int16_t(v[7])) * 4;
    if (xx != FNT_ONE || yx != 0 || xy != 0 || yy != FNT_ONE)
      for (std::int32_t k = 0; k < n + 4; ++k) {
        const std::int32_t x = part.x[k], y = part.y[k];
        part.x[k] = FNT_fixMul(x, xx) + FNT_fixMul(y, xy);
        part.y[k] = FNT_fixMul(x, yx) + FNT_fixMul(y, yy);
      }
    std::int32_t dx = 0, dy = 0;
    if (flags & FNT_COMP_ARGS_ARE_XY) {
      dx = FNT_applyScale(s->ruleX, std::int16_t(v[2]));
      dy = FNT_applyScale(s->ruleY, std::int16_t(v[3]));
      if (flags & FNT_COMP_ROUND_XY) {
        dx = (dx + 32) & ~63;
        dy = (dy + 32) & ~63;
      }
    } else {
      // Point numbers: the component's point onto the merged one.
      const std::int32_t mine = v[2], its = v[3];
      if (mine >= merged.pointCount || its >= n) FNT_throw(c, FNT_ERR_BAD_FONT);
      dx = merged.x[mine] - part.x[its];
      dy = merged.y[mine] - part.y[its];
    }
    if (merged.pointCount + n > FNT_MAX_POINTS) FNT_throw(c, FNT_ERR_TOO_MANY_POINTS);
    const std::int32_t base = merged.pointCount;
    FNT_outlineReserve(&merged, base + n, merged.contourCount + part.contourCount);
    for (std::int32_t k = 0; k < n; ++k) {
      merged.x[base + k] = part.x[k] + dx;
      merged.y[base + k] = part.y[k] + dy;
      merged.onCurve[base + k] = part.onCurve[k];
    }
    for (std::int32_t k = 0; k < part.contourCount; ++k)
      merged.ends[merged.contourCount + k] = static_cast<std::int16_t>(part.ends[k] + base);
    merged.contourCount += part.contourCount;
    merged.pointCount += n;
    if (part.curveOrder == 3) merged.curveOrder = 3;
    if (flags & FNT_COMP_USE_MY_METRICS)
      for (int k = 0; k < 4; ++k) {
        px[k] = part.x[n + k];
        py[k] = part.y[n + k];
      }
  }
  FNT_outlineFree(&part);
  const std::int32_t n = merged.pointCount;
  FNT_outlineReserve(&merged, n, merged.contourCount);
  for (int k = 0; k < 4; ++k) {
    merged.x[n + k] = px[k];
    merged.y[n + k] = py[k];
    merged.onCurve[n + k] = 1;
  }
  if (h.autoHint) merged.x[n + 1] = (merged.x[n + 1] + 32) & ~63;
  merged.glyph = o->glyph;
  merged.instructions = o->instructions;
  merged.instructionLength = o->instructionLength;
  merged.xMin = o->xMin;
  merged.yMin = o->yMin;
  merged.xMax = o->xMax;
  merged.yMax = o->yMax;
  if (h.instructions && merged.instructionLength && g_trueTypeHinter && g_trueTypeHinter->hintGlyph)
    g_trueTypeHinter->hintGlyph(s, &merged, nullptr, nullptr);
  FNT_outlineFree(o);
  *o = merged;
}

// Loads glyph in font units and scales (and hints) it into o: points and
// the four phantom points in 26.6.
void LoadScaled(FNT_Scaler* s, std::uint32_t glyph, const GlyphHinting& h, std::int32_t depth, std::int32_t* loads,
                FNT_Outline* o) {
  if (depth > FNT_MAX_COMPONENT_DEPTH || ++*loads > kMaxComponentLoads) FNT_throw(s->context, FNT_ERR_BAD_FONT);
  FNT_Font* f = s->font;
  FNT_loadOutline(f, glyph, o, nullptr, nullptr);
  if (o->contourCount < 0) {
    MergeComponents(s, h, depth, loads, o);
    return;
  }
  const std::int32_t n = o->pointCount;
  // The interpreter measures distances of the unhinted glyph in font units.
  const bool hint = h.instructions && o->instructionLength && g_trueTypeHinter && g_trueTypeHinter->hintGlyph;
  FNT_Outline units{};
  units.context = s->context;
  if (hint) {
    FNT_outlineReserve(&units, n, 0);
    std::memcpy(units.x, o->x, sizeof(std::int32_t) * std::size_t(n + 4));
    std::memcpy(units.y, o->y, sizeof(std::int32_t) * std::size_t(n + 4));
  }
  for (std::int32_t k = 0; k < n + 4; ++k) o->x[k] = FNT_applyScale(s->ruleX, o->x[k]);
  bool mapped = false;
  if (h.autoHint) {
    EnsureHinter(s);
    const std::int32_t r = FNT_autoHintGlyph(s->hinter, o, h.light ? FNT_HINT_LIGHT : 0, FNT_isDigitGlyph(f, glyph));
    mapped = h.light && r == 0;
  }
  if (!mapped)
    for (std::int32_t k = 0; k < n + 4; ++k) o->y[k] = FNT_applyScale(s->ruleY, o->y[k]);
  if (hint) {
    try {
      g_trueTypeHinter->hintGlyph(s, o, units.x, units.y);
    } catch (const FNT_Raise&) {
      FNT_outlineFree(&units);
      throw;
    }
    FNT_outlineFree(&units);
  }
}

}  // namespace

FNT_ScaleRule FNT_makeScaleRule(std::int32_t ppem, std::int32_t unitsPerEm) {
  FNT_ScaleRule r{};
  std::int64_t a = std::int64_t(ppem) * 64, u = unitsPerEm > 0 ? unitsPerEm : 2048;
  while (a && !(a & 1) && !(u & 1)) {
    a /= 2;
    u /= 2;
  }
  r.a = a;
  r.units = u;
  if (a > 32767 || a < -32767) {
    r.form = 0;
    r.factor = static_cast<FNT_Fixed>((a << 16) / u);
    return r;
  }
  if ((u & (u - 1)) == 0) {
    r.form = 1;
    while ((std::int64_t(1) << r.shift) < u) ++r.shift;
    return r;
  }
  r.form = 2;
  return r;
}

std::int32_t FNT_applyScale(const FNT_ScaleRule& r, std::int32_t v) {
  switch (r.form) {
    case 0: return FNT_fixMul(v, r.factor);
    case 1: return static_cast<std::int32_t>((r.a * v + r.units / 2) >> r.shift);
    default: {
      const std::int64_t p = r.a * v;
      return static_cast<std::int32_t>(p >= 0 ? (p + r.units / 2) / r.units : -((-p + r.units / 2) / r.units));
    }
  }
}

FNT_Scaler* FNT_newScaler(FNT_Context* context, FNT_Font* font, std::int32_t* outError) {
  if (!context) {
    if (outError) *outError = FNT_ERR_NO_CONTEXT_SCALER;
    return nullptr;
  }
  return FNT_guard<FNT_Scaler*>(context, outError, nullptr, [&]() -> FNT_Scaler* {
    auto* s = FNT_allocZeroed<FNT_Scaler>(context);
    s->headMarker = FNT_SCALER_HEAD;
    s->tailMarker = FNT_SCALER_TAIL;
    s->context = context;
    s->font = font;
    s->faceCount = font->faceCount;
    s->unitsPerEm = FNT_unitsPerEm(font);
    s->fixedPitch = font->fixedPitch;
    s->firstChar = font->firstChar;
    s->lastChar = font->lastChar;
    s->fontKind = FNT_glyphCount(font) < 1000 ? 1 : 2;
    s->hintPpemX = s->hintPpemY = -1;
    s->scanControl = FNT_SCAN_CONTROL_DEFAULT;
    s->identity = 1;
    s->residual[0] = s->residual[3] = FNT_ONE;
    s->outline.context = context;
    s->bands.context = context;
    const std::int32_t glyphs = FNT_glyphCount(font) < FNT_DROPOUT_GLYPHS ? FNT_glyphCount(font) : FNT_DROPOUT_GLYPHS;
    s->dropoutBytes = glyphs > 0 ? (glyphs + 7) / 8 : 0;
    if (s->dropoutBytes) {
      s->dropoutMemory = static_cast<std::uint8_t*>(FNT_alloc(context, std::size_t(s->dropoutBytes) * 2));
      std::memset(s->dropoutMemory, 0, std::size_t(s->dropoutBytes) * 2);
    }
    BuildSubpixelTable(s);
    return s;
  });
}

void FNT_setTransform(FNT_Scaler* s, bool apply, std::int32_t dpiX, std::int32_t dpiY, const FNT_Fixed* t,
                      std::int32_t* outError) {
  if (outError) *outError = 0;
  try {
    SetTransformRaising(s, apply, dpiX, dpiY, t);
  } catch (const FNT_Raise& e) {
    if (outError) *outError = e.code;
    FailScaler(s);
    return;
  }
  if (s->server) FNT_serverSyncTransform(s->server, s, apply, dpiX, dpiY, t);
}

namespace {
void SetTransformRaising(FNT_Scaler* s, bool apply, std::int32_t dpiX, std::int32_t dpiY, const FNT_Fixed* t) {
  {
    if (!t) FNT_throw(s->context, FNT_ERR_NO_TRANSFORM);
    if (dpiX <= 0 || dpiY <= 0) FNT_throw(s->context, FNT_ERR_BAD_RESOLUTION);
    const FNT_Fixed lx = FNT_vectorLength(t[0], t[2]), ly = FNT_vectorLength(t[1], t[3]);
    const std::int64_t Px = std::int64_t(lx) * dpiX / 72, Py = std::int64_t(ly) * dpiY / 72;
    if (Px > std::int64_t(kMaxPpem) << 16 || Py > std::int64_t(kMaxPpem) << 16 || Px <= 0 || Py <= 0)
      FNT_throw(s->context, FNT_ERR_BAD_FONT);
    s->ppemFixedX = static_cast<FNT_Fixed>(Px);
    s->ppemFixedY = static_cast<FNT_Fixed>(Py);
    s->unitX = static_cast<FNT_Fixed>(Px / s->unitsPerEm);
    s->unitY = static_cast<FNT_Fixed>(Py / s->unitsPerEm);
    const std::int32_t px = static_cast<std::int32_t>((Px + 0x8000) >> 16);
    const std::int32_t py = static_cast<std::int32_t>((Py + 0x8000) >> 16);
    if (px <= 0 || py <= 0) FNT_throw(s->context, FNT_ERR_BAD_FONT);
    s->residual[0] = FNT_fixDiv(t[0], lx);
    s->residual[1] = FNT_fixDiv(t[1], ly);
    s->residual[2] = FNT_fixDiv(t[2], lx);
    s->residual[3] = FNT_fixDiv(t[3], ly);
    s->identity = s->residual[0] == FNT_ONE && s->residual[1] == 0 && s->residual[2] == 0 && s->residual[3] == FNT_ONE;
    s->font->ppemX = px;
    s->font->ppemY = py;
    if (apply) {
      s->hintPpemX = px;
      s->hintPpemY = py;
    }
    if (apply && g_trueTypeHinter && g_trueTypeHinter->setSize && FNT_hasTrueTypeInstructions(s->font))
      g_trueTypeHinter->setSize(s, px, py);
    if ((px != s->ppemX || py != s->ppemY) && s->dropoutMemory)
      std::memset(s->dropoutMemory, 0, std::size_t(s->dropoutBytes) * 2);
    s->ppemX = px;
    s->ppemY = py;
    s->ruleX = FNT_makeScaleRule(px, s->unitsPerEm);
    s->ruleY = FNT_makeScaleRule(py, s->unitsPerEm);
    s->sizeValue = (px < py ? px : py) * 32 / s->unitsPerEm;
    FNT_LineMetrics h, v;
    FNT_lineMetrics(s->font, &h, &v);
    auto fill = [&](const FNT_LineMetrics& m, FNT_ScaledMetrics* out) {
      *out = {};
      out->present = m.present;
      if (!m.present) return;
      out->ascender = ScaleMetric(s->ruleY, m.ascender);
      out->descender = ScaleMetric(s->ruleY, m.descender);
      out->lineGap = ScaleMetric(s->ruleY, m.lineGap);
      out->advanceMax = ScaleMetric(s->ruleX, m.advanceMax);
      const FNT_Fixed run = m.caretRun << 8, rise = m.caretRise << 8;
      const FNT_Fixed len = FNT_vectorLength(run, rise);
      out->caretX = len ? FNT_fixDiv(run, len) : 0;
      out->caretY = len ? FNT_fixDiv(rise, len) : FNT_ONE;
      if (!s->identity) {
        const FNT_Fixed cx = out->caretX, cy = out->caretY;
        out->caretX = FNT_fixMul(s->residual[0], cx) + FNT_fixMul(s->residual[1], cy);
        out->caretY = FNT_fixMul(s->residual[2], cx) + FNT_fixMul(s->residual[3], cy);
      }
    };
    fill(h, &s->horizontal);
    fill(v, &s->vertical);
  }
}
}  // namespace

void FNT_renderFaceGlyph(FNT_Scaler* s, std::uint32_t code, std::int32_t b, std::int32_t c, std::int32_t mode,
                         std::uint32_t flags) {
  FNT_Font* f = s->font;
  ReleaseBitmap(s);
  s->glyph = {};
  if (s->ppemX <= 0 || s->ppemY <= 0) FNT_throw(s->context, FNT_ERR_NO_TRANSFORM);
  f->hintRequested = (flags & FNT_RENDER_INSTRUCTIONS) != 0;
  f->grayMode = mode != 0;
  f->widenStrokes = !(mode != 0 && (s->ppemX < 33 || s->ppemY <= 32));
  f->strokeScale = s->unitX;
  f->strokeScaleY = s->unitY;
  const bool strokeFont = f->glyphDataFormat == 2002;
  const bool instructions = FNT_hasTrueTypeInstructions(f);
  bool tt = false;
  if (flags & FNT_RENDER_INSTRUCTIONS) {
    if (instructions && s->ppemX >= f->lowestRecPpem && s->ppemY >= f->lowestRecPpem) {
      tt = true;
    } else {
      flags &= ~std::uint32_t(FNT_RENDER_INSTRUCTIONS | FNT_RENDER_AUTOHINT);
      if (f->kind == FNT_KIND_PFR || (!instructions && !strokeFont)) flags |= FNT_RENDER_AUTOHINT;
    }
  }
  const bool light = (flags & FNT_RENDER_LIGHT) != 0;
  const bool autoHint = !tt && (flags & (FNT_RENDER_AUTOHINT | FNT_RENDER_LIGHT)) != 0;
  const std::uint32_t glyph = (flags & FNT_RENDER_GLYPH_INDEX) ? code : FNT_charToGlyph(f, code);
  s->glyph.glyphIndex = std::int32_t(glyph);
  FNT_Outline* o = &s->outline;
  std::int32_t loads = 0;
  LoadScaled(s, glyph, GlyphHinting{tt, autoHint, light}, 0, &loads, o);
  const std::int32_t n = o->pointCount;
  if (flags & FNT_RENDER_OFFSETS)
    for (std::int32_t k = 0; k < n + 4; ++k) {
      o->x[k] += b;
      o->y[k] -= c;
    }
  // Metrics: the origin to (0, 0), the advance to a whole pixel.
  const std::int32_t ox = o->x[n], oy = o->y[n];
  for (std::int32_t k = 0; k < n + 4; ++k) {
    o->x[k] -= ox;
    o->y[k] -= oy;
  }
  if (!(flags & FNT_RENDER_OFFSETS)) {
    const std::int32_t unrounded = o->x[n + 1];
    const std::int32_t rounded = (unrounded + 32) & ~63;
    o->x[n + 1] = rounded;
    if ((flags & FNT_RENDER_CENTRE) && !tt) {
      const std::int32_t shift = (rounded - unrounded) >> 1;
      for (std::int32_t k = 0; k < n; ++k) o->x[k] += shift;
    }
  }
  std::int32_t ax = o->x[n + 1] - o->x[n], ay = o->y[n + 1] - o->y[n];
  if (!s->identity) {
    const FNT_Fixed* t = s->residual;
    for (std::int32_t k = 0; k < n + 4; ++k) {
      const std::int32_t x = o->x[k], y = o->y[k];
      o->x[k] = FNT_fixMul(t[0], x) + FNT_fixMul(t[1], y);
      o->y[k] = FNT_fixMul(t[2], x) + FNT_fixMul(t[3], y);
    }
    const std::int32_t x = ax, y = ay;
    ax = FNT_fixMul(t[0], x) + FNT_fixMul(t[1], y);
    ay = FNT_fixMul(t[2], x) + FNT_fixMul(t[3], y);
  }
  FNT_Glyph& g = s->glyph;
  g.advanceFlags = 1;
  g.advanceX = ax * 1024;
  g.advanceY = ay * 1024;
  if ((flags & FNT_RENDER_BITMAP) && n > 0) {
    if (o->stroke && !f->widenStrokes) {
      const std::int32_t wx = static_cast<std::int32_t>((std::int64_t(o->strokeHalfWidth) * s->unitX) >> 10);
      const std::int32_t wy = static_cast<std::int32_t>((std::int64_t(o->strokeHalfWidth) * s->unitY) >> 10);
      BuildBands(s, wx > 16 ? wx : 16, wy > 16 ? wy : 16);
      ScanConvert(s, &s->bands, mode, flags);
    } else {
      ScanConvert(s, o, mode, flags);
    }
  }
}

void FNT_renderGlyphRaising(FNT_Scaler* s, std::uint32_t code, std::int32_t b, std::int32_t c, std::int32_t mode,
                            std::uint32_t flags) {
  if (!ScalerValid(s)) FNT_throw(s ? s->context : nullptr, FNT_ERR_SCALER_DAMAGED);
  if (s->context->stateMarker != FNT_CONTEXT_STATE) FNT_throw(s->context, FNT_ERR_CONTEXT_STATE);
  if (mode >= 6 || mode < 0) FNT_throw(s->context, FNT_ERR_BAD_MODE);
  if (s->loader)
    s->loader(s, s->loaderUser, code, b, c, mode, flags);
  else
    FNT_renderFaceGlyph(s, code, b, c, mode, flags);
  s->glyph.advanceFlags |= 1;
  if (s->renderHook) s->renderHook(s, s->renderHookUser);
}

void FNT_setTrueTypeHinter(const FNT_TrueTypeHinter* hinter) { g_trueTypeHinter = hinter; }
const FNT_TrueTypeHinter* FNT_trueTypeHinter() { return g_trueTypeHinter; }

const std::uint32_t* FNT_subpixelPalette() {
  static std::uint32_t palette[FNT_SUBPIXEL_COLOURS];
  static bool built = false;
  if (!built) {
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < FNT_SUBPIXEL_LEVELS; ++i)
      for (std::int32_t j = 0; j < FNT_SUBPIXEL_LEVELS; ++j)
        for (std::int32_t k = 0; k < FNT_SUBPIXEL_LEVELS; ++k)
          if (ListedTriple(i, j, k) && n < FNT_SUBPIXEL_COLOURS - 1)
            palette[n++] = 0xFF000000u | std::uint32_t(i * 255 / 12) << 16 | std::uint32_t(j * 255 / 12) << 8 |
                           std::uint32_t(k * 255 / 12);
    palette[FNT_SUBPIXEL_COLOURS - 1] = 0xFFFFFFFFu;
    built = true;
  }
  return palette;
}

void FNT_renderGlyph(FNT_Scaler* s, std::uint32_t code, std::int32_t b, std::int32_t c, std::int32_t mode,
                     std::uint32_t flags, std::int32_t* outError) {
  if (outError) *outError = 0;
  try {
    FNT_renderGlyphRaising(s, code, b, c, mode, flags);
  } catch (const FNT_Raise& e) {
    if (outError) *outError = e.code;
    if (s) FailScaler(s);
  }
}

void FNT_releaseGlyph(FNT_Scaler* s, std::int32_t level) {
  if (!ScalerValid(s)) return;
  if (level >= 1) {
    ReleaseBitmap(s);
    if (level >= 100 && s->context->scratch[FNT_SCRATCH_BITMAP].size > 256 &&
        s->context->scratch[FNT_SCRATCH_BITMAP].available) {
      void* area = s->context->scratch[FNT_SCRATCH_BITMAP].area;
      s->context->scratch[FNT_SCRATCH_BITMAP] = {nullptr, 0, 1};
      FNT_free(s->context, area);
    }
  }
  if (level >= 2 && s->instructions) {
    FNT_freeHintState(s->instructions);
    s->instructions = nullptr;
  }
  if (level >= 2 && s->hinter) {
    FNT_freeAutoHinter(s->context, s->hinter);
    s->hinter = nullptr;
  }
}

void FNT_closeScaler(FNT_Scaler* s, std::int32_t* outError) {
  if (outError) *outError = 0;
  if (!ScalerValid(s)) {
    if (outError) *outError = FNT_ERR_SCALER_DAMAGED;
    return;
  }
  try {
    FNT_releaseGlyph(s, 2);
    FNT_outlineFree(&s->outline);
    FNT_outlineFree(&s->bands);
    if (s->dropoutMemory) FNT_free(s->context, s->dropoutMemory);
    s->headMarker = 0;
    FNT_free(s->context, s);
  } catch (const FNT_Raise& e) {
    if (outError) *outError = e.code;
  }
}

void FNT_getScalerName(FNT_Scaler* s, std::int32_t languageId, std::int32_t nameId) {
  s->name8[0] = 0;
  s->name16[0] = 0;
  FNT_getName(s->font, languageId, nameId, s->name8, s->name16);
}
