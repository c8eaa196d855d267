// The scan converter.
//
// Curves are split into lines first. For each sampled line (a pixel row at
// y = row * 64 + 32, or a pixel column at x = column * 64 + 32) every edge
// that spans the sample adds a crossing: its position (26.6) shifted left
// by one with the edge's direction in the lowest bit, so that sorting the
// crossings by value sorts them by position. Spans run between crossings
// while the winding sum is not zero.
#include "engine/hud/font/fnt_raster.h"

#include <cstring>

#include "engine/hud/font/fnt_font.h"

namespace {

constexpr std::int32_t kMaxSplitDepth = 16;

std::int32_t Abs(std::int32_t v) { return v < 0 ? -v : v; }

// Floor division for a positive divisor.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }
// Division rounded to nearest, halves away from zero.
std::int64_t RoundDiv(std::int64_t num, std::int64_t den) {
  if (den < 0) num = -num, den = -den;
  return num >= 0 ? (2 * num + den) / (2 * den) : -((-2 * num + den) / (2 * den));
}

// A growable array of 32-bit values in the context.
struct Values {
  FNT_Context* context;
  std::int32_t* v = nullptr;
  std::int32_t n = 0, cap = 0;
  void Push(std::int32_t value) {
    if (n == cap) {
      cap = cap ? cap + cap / 2 : 1024;
      v = static_cast<std::int32_t*>(v ? FNT_realloc(context, v, std::size_t(cap) * 4)
                                       : FNT_alloc(context, std::size_t(cap) * 4));
    }
    v[n++] = value;
  }
  ~Values() {
    if (v) FNT_free(context, v);
  }
};

// The outline as closed polygons: x, y pairs and the index past each
// polygon's last point.
struct Polygons {
  Values xy, ends;
  std::int32_t tolerance;
  std::int32_t lastX = 0, lastY = 0;
  void Line(std::int32_t x, std::int32_t y) {
    xy.Push(x);
    xy.Push(y);
    lastX = x;
    lastY = y;
  }
  void Quad(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, int depth) {
    const std::int32_t x0 = lastX, y0 = lastY;
    const std::int32_t dx = Abs(x0 + x2 - 2 * x1), dy = Abs(y0 + y2 - 2 * y1);
    if ((dx > dy ? dx : dy) <= tolerance || depth >= kMaxSplitDepth) {
      Line(x2, y2);
      return;
    }
    const std::int32_t ax = (x0 + x1) / 2, ay = (y0 + y1) / 2, bx = (x1 + x2) / 2, by = (y1 + y2) / 2;
    const std::int32_t mx = (ax + bx) / 2, my = (ay + by) / 2;
    Quad(ax, ay, mx, my, depth + 1);
    Quad(bx, by, x2, y2, depth + 1);
  }
  void Cubic(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3, std::int32_t y3,
             int depth) {
    const std::int32_t x0 = lastX, y0 = lastY;
    const std::int32_t dx = (Abs(x1 + x2 - x0 - x3) * 3 + 4) >> 3, dy = (Abs(y1 + y2 - y0 - y3) * 3 + 4) >> 3;
    if ((dx > dy ? dx : dy) <= tolerance || depth >= kMaxSplitDepth) {
      Line(x3, y3);
      return;
    }
    const std::int32_t ax = (x0 + x1) / 2, ay = (y0 + y1) / 2, bx = (x1 + x2) / 2, by = (y1 + y2) / 2;
    const std::int32_t cx = (x2 + x3) / 2, cy = (y2 + y3) / 2;
    const std::int32_t abx = (ax + bx) / 2, aby = (ay + by) / 2, bcx = (bx + cx) / 2, bcy = (by + cy) / 2;
    const std::int32_t mx = (abx + bcx) / 2, my = (aby + bcy) / 2;
    Cubic(ax, ay, abx, aby, mx, my, depth + 1);
    Cubic(bcx, bcy, cx, cy, x3, y3, depth + 1);
  }
};

// One contour into lines: quadratic controls have implied on-curve points
// midway between two controls; cubic controls come in pairs.
void AddContour(Polygons* p, const FNT_Outline* o, std::int32_t first, std::int32_t last) {
  const std::int32_t n = last - first + 1;
  if (n <= 0) return;
  std::int32_t s = -1;
  for (std::int32_t k = first; k <= last && s < 0; ++k)
    if (o->onCurve[k]) s = k;
  // The points after the start in turn (all of them when the start is
  // implied), then back to the start.
  const bool implied = s < 0;
  std::int32_t sx, sy, from;
  if (!implied) {
    sx = o->x[s];
    sy = o->y[s];
    from = s + 1;
  } else {
    // No point on the curve: start midway between the last and the first.
    sx = (o->x[last] + o->x[first]) / 2;
    sy = (o->y[last] + o->y[first]) / 2;
    from = first;
  }
  p->Line(sx, sy);
  std::int32_t controls = 0, cx[2] = {0, 0}, cy[2] = {0, 0};
  const bool cubic = o->curveOrder == 3;
  const std::int32_t count = implied ? n : n - 1;
  for (std::int32_t i = 0; i <= count; ++i) {
    const bool closing = i == count;
    std::int32_t k = from + i;
    if (k > last) k -= n;
    const std::int32_t x = closing ? sx : o->x[k], y = closing ? sy : o->y[k];
    const bool on = closing || o->onCurve[k];
    if (on) {
      if (controls == 0)
        p->Line(x, y);
      else if (cubic && controls == 2)
        p->Cubic(cx[0], cy[0], cx[1], cy[1], x, y, 0);
      else
        p->Quad(cx[0], cy[0], x, y, 0);
      controls = 0;
      continue;
    }
    if (!cubic && controls == 1) {
      const std::int32_t mx = (cx[0] + x) / 2, my = (cy[0] + y) / 2;
      p->Quad(cx[0], cy[0], mx, my, 0);
      cx[0] = x;
      cy[0] = y;
      continue;
    }
    if (cubic && controls == 2) {
      // A third control: close the pair at the midpoint of the second and this.
      const std::int32_t mx = (cx[1] + x) / 2, my = (cy[1] + y) / 2;
      p->Cubic(cx[0], cy[0], cx[1], cy[1], mx, my, 0);
      controls = 0;
    }
    cx[controls] = x;
    cy[controls] = y;
    ++controls;
  }
  p->ends.Push(p->xy.n / 2);
}

// Crossings of the polygons with count sample lines at base + 64 i + 32,
// sampled along coordinate a (0: y, rows; 1: x, columns); positions are the
// other coordinate. start[i] .. start[i + 1] index line i's crossings,
// sorted.
struct Crossings {
  Values start, value;
};

void FindCrossings(const Polygons& p, int axis, std::int32_t base, std::int32_t count, Crossings* c) {
  const std::int32_t* xy = p.xy.v;
  for (std::int32_t i = 0; i <= count; ++i) c->start.Push(0);
  // Two passes: count per line, then place.
  for (int pass = 0; pass < 2; ++pass) {
    std::int32_t begin = 0;
    for (std::int32_t e = 0; e < p.ends.n; ++e) {
      const std::int32_t end = p.ends.v[e];
      for (std::int32_t k = begin; k < end; ++k) {
        const std::int32_t j = k + 1 < end ? k + 1 : begin;
        const std::int64_t s0 = xy[2 * k + (axis == 0 ? 1 : 0)], s1 = xy[2 * j + (axis == 0 ? 1 : 0)];
        const std::int64_t q0 = xy[2 * k + (axis == 0 ? 0 : 1)], q1 = xy[2 * j + (axis == 0 ? 0 : 1)];
        if (s0 == s1) continue;
        const std::int64_t lo = s0 < s1 ? s0 : s1, hi = s0 < s1 ? s1 : s0;
        // Samples with lo <= sample < hi, so a shared end counts once.
        std::int64_t i0 = CeilDiv(lo - base - 32, 64), i1 = CeilDiv(hi - base - 32, 64) - 1;
        if (i0 < 0) i0 = 0;
        if (i1 > count - 1) i1 = count - 1;
        const std::int32_t dir = s1 > s0 ? 1 : 0;
        for (std::int64_t i = i0; i <= i1; ++i) {
          if (pass == 0) {
            ++c->start.v[i + 1];
            continue;
          }
          const std::int64_t sample = base + 64 * i + 32;
          const std::int64_t d = RoundDiv((sample - s0) * (q1 - q0), s1 - s0);
          const std::int64_t pos = q0 + d;
          c->value.v[c->start.v[i]++] = static_cast<std::int32_t>(pos * 2 + dir);
        }
      }
      begin = end;
    }
    if (pass == 0) {
      for (std::int32_t i = 0; i < count; ++i) c->start.v[i + 1] += c->start.v[i];
      const std::int32_t total = c->start.v[count];
      for (std::int32_t k = 0; k < total; ++k) c->value.Push(0);
    } else {
      // start[i] now holds line i's end: shift back.
      for (std::int32_t i = count; i > 0; --i) c->start.v[i] = c->start.v[i - 1];
      c->start.v[0] = 0;
    }
  }
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t* v = c->value.v + c->start.v[i];
    const std::int32_t n = c->start.v[i + 1] - c->start.v[i];
    for (std::int32_t a = 1; a < n; ++a) {
      const std::int32_t key = v[a];
      std::int32_t b = a - 1;
      for (; b >= 0 && v[b] > key; --b) v[b + 1] = v[b];
      v[b + 1] = key;
    }
  }
}

// Calls span(line, from, to) for every nonzero-winding span (26.6).
template <typename F>
void ForEachSpan(const Crossings& c, std::int32_t count, F span) {
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t winding = 0, from = 0;
    for (std::int32_t k = c.start.v[i]; k < c.start.v[i + 1]; ++k) {
      const std::int32_t v = c.value.v[k];
      const std::int32_t pos = v >> 1;
      const std::int32_t before = winding;
      winding += (v & 1) ? 1 : -1;
      if (before == 0 && winding != 0) from = pos;
      if (before != 0 && winding == 0) span(i, from, pos);
    }
  }
}

struct Grid {
  std::uint8_t* p;
  std::int32_t width, rows, pitch;
  // Pixel (column, row from the bottom).
  bool Get(std::int32_t col, std::int32_t up) const {
    if (col < 0 || col >= width || up < 0 || up >= rows) return false;
    const std::int32_t row = rows - 1 - up;
    return (p[std::size_t(row) * std::size_t(pitch) + std::size_t(col >> 3)] >> (7 - (col & 7))) & 1;
  }
  void Set(std::int32_t col, std::int32_t up) {
    if (col < 0 || col >= width || up < 0 || up >= rows) return;
    const std::int32_t row = rows - 1 - up;
    p[std::size_t(row) * std::size_t(pitch) + std::size_t(col >> 3)] |= std::uint8_t(0x80 >> (col & 7));
  }
};

// Adds a span's coverage to one line of 8-bit cells: interior pixels 126,
// end pixels two per covered 64th.
void CoverSpan(std::uint8_t* cells, std::int32_t stride, std::int32_t n, std::int32_t from, std::int32_t to) {
  if (to <= from) return;
  std::int64_t p0 = FloorDiv(from, 64), p1 = FloorDiv(to - 1, 64);
  if (p0 < 0) p0 = 0;
  if (p1 > n - 1) p1 = n - 1;
  for (std::int64_t p = p0; p <= p1; ++p) {
    const std::int64_t a = from > 64 * p ? from : 64 * p, b = to < 64 * p + 64 ? to : 64 * p + 64;
    const std::int32_t add = b - a >= 64 ? 126 : std::int32_t(2 * (b - a));
    std::uint8_t& cell = cells[std::size_t(p) * std::size_t(stride)];
    const std::int32_t sum = cell + add;
    cell = std::uint8_t(sum > 126 ? 126 : sum);
  }
}

// The smallest and largest x and y of the outline's points (at least one).
void PointBounds(const FNT_Outline* o, std::int32_t* x0, std::int32_t* x1, std::int32_t* y0, std::int32_t* y1) {
  *x0 = *x1 = o->x[0];
  *y0 = *y1 = o->y[0];
  for (std::int32_t k = 1; k < o->pointCount; ++k) {
    *x0 = o->x[k] < *x0 ? o->x[k] : *x0;
    *x1 = o->x[k] > *x1 ? o->x[k] : *x1;
    *y0 = o->y[k] < *y0 ? o->y[k] : *y0;
    *y1 = o->y[k] > *y1 ? o->y[k] : *y1;
  }
}

}  // namespace

void FNT_rasterBox(const FNT_Outline* o, std::int32_t* left, std::int32_t* top, std::int32_t* width,
                   std::int32_t* rows) {
  *left = *top = *width = *rows = 0;
  if (!o || o->pointCount <= 0) return;
  std::int32_t x0, x1, y0, y1;
  PointBounds(o, &x0, &x1, &y0, &y1);
  const std::int64_t l = FloorDiv(x0, 64), r = CeilDiv(x1, 64), b = FloorDiv(y0, 64), t = CeilDiv(y1, 64);
  *left = std::int32_t(l);
  *top = std::int32_t(t);
  *width = std::int32_t(r - l);
  *rows = std::int32_t(t - b);
}

std::int32_t FNT_curveTolerance(bool mono, std::int32_t sizeValue) {
  std::int32_t t = mono ? 2 : 4;
  if (sizeValue > t) t = sizeValue;
  return t > 16 ? 16 : t;
}

std::int32_t FNT_mergeCoverage(std::int32_t u, std::int32_t o) {
  const std::int32_t wu = 3970 - (63 - u) * (63 - u), wo = 3970 - (63 - o) * (63 - o);
  return (u * wu + o * wo + (wu + wo) / 2) / (wu + wo);
}

std::int32_t FNT_scanConvert(FNT_Context* context, const FNT_Outline* o, const FNT_RasterRequest& r,
                             std::uint8_t* buffer) {
  if (r.width <= 0 || r.rows <= 0 || o->pointCount <= 0) return 0;
  Polygons p{{context}, {context}, FNT_curveTolerance(r.mono != 0, r.sizeValue)};
  std::int32_t first = 0;
  for (std::int32_t c = 0; c < o->contourCount; ++c) {
    const std::int32_t last = o->ends[c];
    if (last >= o->pointCount || last < first - 1) FNT_throw(context, FNT_ERR_BAD_FONT);
    AddContour(&p, o, first, last);
    first = last + 1;
  }
  const std::int32_t left = r.left * 64, bottom = (r.top - r.rows) * 64;
  std::int32_t used = 0;
  Crossings rows{{context}, {context}};
  FindCrossings(p, 0, bottom, r.rows, &rows);
  const bool columnsNeeded = !r.mono || r.dropoutY;
  Crossings cols{{context}, {context}};
  if (columnsNeeded) FindCrossings(p, 1, left, r.width, &cols);
  if (r.mono) {
    Grid g{buffer, r.width, r.rows, r.pitch};
    // Pixels whose centre lies inside a span (both ends included).
    ForEachSpan(rows, r.rows, [&](std::int32_t up, std::int32_t from, std::int32_t to) {
      const std::int64_t c0 = CeilDiv(std::int64_t(from) - left - 32, 64), c1 = FloorDiv(std::int64_t(to) - left - 32, 64);
      for (std::int64_t c = c0; c <= c1; ++c) g.Set(std::int32_t(c), up);
    });
    // Dropout control: a span that holds no pixel centre and whose two
    // neighbouring pixels are clear sets the pixel holding its midpoint,
    // nudged towards the glyph's centre line (in 1/128 pixel).
    std::int32_t xMin, xMax, yMin, yMax;
    PointBounds(o, &xMin, &xMax, &yMin, &yMax);
    auto midPixel = [](std::int64_t from, std::int64_t to, std::int64_t centre2, std::int64_t base) {
      std::int64_t m2 = from + to;
      m2 += m2 > centre2 ? -2 : 1;
      return FloorDiv(m2 - 2 * base, 128);
    };
    if (r.dropoutX)
      ForEachSpan(rows, r.rows, [&](std::int32_t up, std::int32_t from, std::int32_t to) {
        const std::int64_t c0 = CeilDiv(std::int64_t(from) - left - 32, 64), c1 = FloorDiv(std::int64_t(to) - left - 32, 64);
        if (c0 <= c1 || g.Get(std::int32_t(c1), up) || g.Get(std::int32_t(c0), up)) return;
        std::int64_t c = midPixel(from, to, std::int64_t(xMin) + xMax, left);
        c = c < 0 ? 0 : (c >= r.width ? r.width - 1 : c);
        g.Set(std::int32_t(c), up);
        used |= FNT_DROPOUT_USED_X;
      });
    if (r.dropoutY)
      ForEachSpan(cols, r.width, [&](std::int32_t col, std::int32_t from, std::int32_t to) {
        const std::int64_t u0 = CeilDiv(std::int64_t(from) - bottom - 32, 64), u1 = FloorDiv(std::int64_t(to) - bottom - 32, 64);
        if (u0 <= u1 || g.Get(col, std::int32_t(u1)) || g.Get(col, std::int32_t(u0))) return;
        std::int64_t u = midPixel(from, to, std::int64_t(yMin) + yMax, bottom);
        u = u < 0 ? 0 : (u >= r.rows ? r.rows - 1 : u);
        g.Set(col, std::int32_t(u));
        used |= FNT_DROPOUT_USED_Y;
      });
    return used;
  }
  // 8-bit: row coverage into the bitmap, column coverage into a second
  // grid, then the two merged pixel by pixel.
  const std::size_t cells = std::size_t(r.width) * std::size_t(r.rows);
  auto* column = static_cast<std::uint8_t*>(FNT_scratch(context, cells, FNT_SCRATCH_SCAN));
  std::memset(column, 0, cells);
  ForEachSpan(rows, r.rows, [&](std::int32_t up, std::int32_t from, std::int32_t to) {
    CoverSpan(buffer + std::size_t(r.rows - 1 - up) * std::size_t(r.pitch), 1, r.width, from - left, to - left);
  });
  // Columns run bottom to top; the grid's rows top to bottom.
  ForEachSpan(cols, r.width, [&](std::int32_t col, std::int32_t from, std::int32_t to) {
    const std::int32_t a = bottom + 64 * r.rows - to, b = bottom + 64 * r.rows - from;
    CoverSpan(column + col, r.width, r.rows, a, b);
  });
  for (std::int32_t row = 0; row < r.rows; ++row)
    for (std::int32_t col = 0; col < r.width; ++col) {
      std::uint8_t& u = buffer[std::size_t(row) * std::size_t(r.pitch) + std::size_t(col)];
      u = std::uint8_t(FNT_mergeCoverage(u, column[std::size_t(row) * std::size_t(r.width) + std::size_t(col)]));
    }
  FNT_releaseScratchArea(context, column, FNT_SCRATCH_SCAN);
  return 0;
}
