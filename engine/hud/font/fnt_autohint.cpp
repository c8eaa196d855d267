// The auto-hinter: zone measurement, per-size band mapping, light y mapping.
#include "engine/hud/font/fnt_autohint.h"

#include <cstdlib>

#include "engine/hud/font/fnt_font.h"

namespace {

struct ZoneSets {
  const char* flat;
  bool flatTop;
  const char* round;
};

// Per zone: the character sets of the flat and the round edge; tops for
// zones 0-3 and 8, bottoms for the others.
constexpr ZoneSets kZones[10] = {
    {"bdhkl", true, "f"},     {"EFHIL", true, "CGOQ"},    {"7", true, "089"},         {"z", true, "eco"},
    {"AFHILTZ", false, "CJOSU"}, {"r", false, "ceos"},    {"1247", false, "035689"}, {"pq", false, "g"},
    {"[]", true, "{}()"},     {"[]", false, "{}()"},
};

bool Valid(const FNT_AutoHinter* h) {
  return h && h->headMarker == FNT_HINTER_HEAD && h->tailMarker == FNT_HINTER_TAIL;
}

std::int32_t MeasureEdge(FNT_Font* font, FNT_Outline* o, const char* set, bool top) {
  std::int32_t values[32];
  std::int32_t n = 0;
  for (const char* c = set; *c && n < 32; ++c) {
    const std::uint32_t g = FNT_charToGlyph(font, std::uint8_t(*c));
    if (!g) continue;
    FNT_loadOutline(font, g, o, nullptr, nullptr);
    bool any = false;
    std::int32_t edge = 0, start = 0;
    for (std::int32_t k = 0; k < o->contourCount; ++k) {
      const std::int32_t end = o->ends[k];
      if (end - start + 1 >= 2)
        for (std::int32_t p = start; p <= end; ++p)
          if (!any || (top ? o->y[p] > edge : o->y[p] < edge)) {
            edge = o->y[p];
            any = true;
          }
      start = end + 1;
    }
    if (any) values[n++] = edge;
  }
  if (!n) return 0;
  for (std::int32_t i = 0; i < n; ++i)
    for (std::int32_t j = 0; j + 1 < n - i; ++j)
      if (values[j] > values[j + 1]) {
        const std::int32_t t = values[j];
        values[j] = values[j + 1];
        values[j + 1] = t;
      }
  return values[n / 2];
}

}  // namespace

std::int32_t FNT_newAutoHinter(FNT_Context* context, std::int32_t, std::int32_t unitsPerEm,
                               FNT_AutoHinter** outHinter) {
  *outHinter = nullptr;
  try {
    auto* h = FNT_allocZeroed<FNT_AutoHinter>(context);
    h->headMarker = FNT_HINTER_HEAD;
    h->tailMarker = FNT_HINTER_TAIL;
    h->unitsPerEm = unitsPerEm > 0 ? unitsPerEm : 2048;
    h->ppemX = h->ppemY = -1;
    h->disabled = 1;
    *outHinter = h;
    return 0;
  } catch (const FNT_Raise&) {
    return -1;
  }
}

std::int32_t FNT_setAutoHintGlobals(FNT_AutoHinter* h, const std::int16_t* record, std::int32_t kind) {
  if (!Valid(h)) return -1;
  for (int i = 0; i < 54; ++i) h->globals[i] = record[i];
  h->kind = kind;
  h->ppemX = h->ppemY = -1;
  return 0;
}

std::int32_t FNT_setAutoHintSize(FNT_AutoHinter* h, std::int32_t ppemX, std::int32_t ppemY) {
  if (!Valid(h)) return -1;
  h->ppemX = ppemX;
  h->ppemY = ppemY;
  const std::int64_t P = std::int64_t(ppemY) * 64, U = h->unitsPerEm, half = U / 2;
  const std::int64_t C = h->globals[3 * 1], X = h->globals[3 * 3], B = h->globals[3 * 5], D = h->globals[3 * 7];
  h->capFlat = std::int32_t(C);
  h->xFlat = std::int32_t(X);
  h->baseFlat = std::int32_t(B);
  h->descFlat = std::int32_t(D);
  const std::int64_t e = (X * P + half) / U;
  const std::int64_t Xp = h->kind == 1 ? (e + 41) & ~std::int64_t(63) : (e + 32) & ~std::int64_t(63);
  const std::int64_t delta = Xp - e;
  const std::int64_t Cp = ((C * P + half) / U + delta + 32) & ~std::int64_t(63);
  const std::int64_t Bp = ((B * P + half) / U + 32) & ~std::int64_t(63);
  const std::int64_t Dp = ((D * P + half) / U + 32) & ~std::int64_t(63);
  auto div = [](std::int64_t a, std::int64_t b) -> FNT_Fixed {
    return b == 0 ? FNT_ONE : FNT_fixDiv(static_cast<FNT_Fixed>(a), static_cast<FNT_Fixed>(b));
  };
  const FNT_Fixed s0 = div(P, U);
  const FNT_Fixed s1 = div(Cp - Xp, C - X), s2 = div(Xp - Bp, X - B), s3 = div(Bp - Dp, B - D);
  h->scale[0] = h->scale[4] = s0;
  h->scale[1] = s1;
  h->scale[2] = s2;
  h->scale[3] = s3;
  h->offset[0] = static_cast<FNT_F26Dot6>(Cp - C * P / U);
  h->offset[1] = static_cast<FNT_F26Dot6>((Xp + Cp - FNT_fixMul(s1, std::int32_t(C + X)) + 1) >> 1);
  h->offset[2] = static_cast<FNT_F26Dot6>((Xp + Bp - FNT_fixMul(s2, std::int32_t(X + B)) + 1) >> 1);
  h->offset[3] = static_cast<FNT_F26Dot6>((Dp + Bp - FNT_fixMul(s3, std::int32_t(B + D)) + 1) >> 1);
  h->offset[4] = static_cast<FNT_F26Dot6>(Dp - D * P / U);
  h->disabled = !(C >= X && X >= B && B >= D);
  return 0;
}

FNT_F26Dot6 FNT_autoHintMapY(const FNT_AutoHinter* h, std::int32_t y) {
  int band;
  if (y >= h->xFlat && y >= h->capFlat)
    band = 0;
  else if (y >= h->xFlat)
    band = 1;
  else if (y >= h->baseFlat)
    band = 2;
  else if (y > h->descFlat)
    band = 3;
  else
    band = 4;
  return FNT_fixMul(h->scale[band], y) + h->offset[band];
}

std::int32_t FNT_autoHintGlyph(FNT_AutoHinter* h, FNT_Outline* o, std::int32_t mode, bool) {
  if (!Valid(h)) return -1;
  const std::int32_t p = o->pointCount;
  h->roundedAdvance = (o->x[p + 1] - o->x[p] + 32) >> 6;
  if (h->disabled) return -100;
  if (mode != FNT_HINT_LIGHT) return 0;
  for (std::int32_t k = 0; k < p + 4; ++k) o->y[k] = FNT_autoHintMapY(h, o->y[k]);
  return 0;
}

std::int32_t FNT_freeAutoHinter(FNT_Context* context, FNT_AutoHinter* h) {
  if (!Valid(h)) return -1;
  h->headMarker = 0;
  FNT_free(context, h);
  return 0;
}

void FNT_autoHintMeasure(FNT_Font* font, std::int16_t* g) {
  for (int i = 0; i < 54; ++i) g[i] = 0;
  if (font->t2kg.n) {
    const FNT_Bytes& t = font->t2kg;
    for (std::uint32_t z = 0; z < 10; ++z) {
      const std::int16_t flat = t.S16(2 + 4 * z), over = t.S16(2 + 4 * z + 2);
      g[3 * z] = flat;
      g[3 * z + 1] = static_cast<std::int16_t>(flat + over);
      g[3 * z + 2] = over;
    }
    for (std::uint32_t k = 0; k < 12; ++k) {
      g[30 + k] = t.S16(42 + 4 * k);
      g[42 + k] = t.S16(42 + 4 * k + 2);
    }
    return;
  }
  FNT_Outline o{};
  o.context = font->context;
  std::int32_t flat[10], round[10], over[10];
  for (int z = 0; z < 10; ++z) {
    flat[z] = MeasureEdge(font, &o, kZones[z].flat, kZones[z].flatTop);
    round[z] = MeasureEdge(font, &o, kZones[z].round, kZones[z].flatTop);
    over[z] = round[z] - flat[z];
    const bool top = z <= 3 || z == 8;
    if (top && over[z] < 0) over[z] = 0;
    if (!top && over[z] > 0) over[z] = 0;
  }
  FNT_outlineFree(&o);
  std::int32_t sample[7] = {over[1], over[3], over[2], -over[4], -over[5], -over[6], -over[7]};
  for (int i = 0; i < 7; ++i)
    for (int j = 0; j + 1 < 7 - i; ++j)
      if (sample[j] > sample[j + 1]) {
        const std::int32_t t = sample[j];
        sample[j] = sample[j + 1];
        sample[j + 1] = t;
      }
  const std::int32_t m = sample[3];
  const int pairs[4][2] = {{1, 4}, {3, 5}, {2, 6}, {8, 9}};
  for (const auto& pr : pairs) {
    const std::int32_t t = over[pr[0]], b = over[pr[1]];
    const std::int32_t candidates[2] = {m, (t - b + 1) >> 1};
    for (std::int32_t c : candidates)
      if (std::abs(c - t) < 3 && std::abs(b + c) < 3) {
        over[pr[0]] = c;
        over[pr[1]] = -c;
        break;
      }
  }
  if (std::abs(m - over[0]) < 3) over[0] = m;
  if (std::abs(over[7] + m) < 3) over[7] = -m;
  for (int z = 0; z < 10; ++z) {
    g[3 * z] = static_cast<std::int16_t>(flat[z]);
    g[3 * z + 1] = static_cast<std::int16_t>(flat[z] + over[z]);
    g[3 * z + 2] = static_cast<std::int16_t>(over[z]);
  }
}
