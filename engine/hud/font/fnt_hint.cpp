// The TrueType instruction interpreter: state, sizes, program runs and the
// handlers of the 256 opcodes.
#include "engine/hud/font/fnt_hint.h"

#include <cstring>

namespace {

constexpr std::int32_t kOne14 = 0x4000;
// Call nesting and instructions per run past which a program is taken as
// runaway: fonts nest a handful of calls and run a few thousand steps.
constexpr std::int32_t kMaxCallDepth = 64;
constexpr std::int32_t kMaxSteps = 1000000;

// The obsolete angle instruction's directions: small integer slopes.
constexpr std::int32_t kDirections[20][2] = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 3}, {1, 4}, {3, 4},
                                             {1, 5}, {2, 5}, {3, 5}, {1, 6}, {4, 5}, {1, 7}, {2, 7},
                                             {3, 7}, {5, 6}, {1, 8}, {4, 7}, {3, 8}, {5, 7}};

// Thrown by Fail and caught in FNT_runHintProgram, so a handler at whatever call depth can end the
// whole run without passing an error back.
struct Fault {};

struct CallFrame {
  std::int32_t program, returnIp, start, length, remaining;
};

// ---- arithmetic -----------------------------------------------------------

std::int64_t Abs64(std::int64_t v) { return v < 0 ? -v : v; }

// a * b / c rounded to the nearest, the sign apart.
std::int32_t MulDiv(std::int64_t a, std::int64_t b, std::int64_t c) {
  // A zero divisor gives 0 instead of a trap. Because the sign is set aside, halves round away
  // from zero both ways: 5 / 2 gives 3 and -5 / 2 gives -3.
  if (c == 0) return 0;
  const bool neg = ((a < 0) != (b < 0)) != (c < 0);
  const std::int64_t q = (Abs64(a) * Abs64(b) + Abs64(c) / 2) / Abs64(c);
  return static_cast<std::int32_t>(neg ? -q : q);
}

// Unlike MulDiv this cuts the fraction off and has no answer for c == 0; the caller must rule that
// out, as the division in Arith does.
std::int32_t MulDivTrunc(std::int64_t a, std::int64_t b, std::int64_t c) {
  const bool neg = ((a < 0) != (b < 0)) != (c < 0);
  const std::int64_t q = Abs64(a) * Abs64(b) / Abs64(c);
  return static_cast<std::int32_t>(neg ? -q : q);
}

// 16.16 products and quotients rounded to the nearest, the sign apart: the
// interpolation's ratio is kept at this precision.
std::int32_t MulFixRound(std::int64_t a, std::int64_t b) {
  const bool neg = (a < 0) != (b < 0);
  const std::int64_t q = (Abs64(a) * Abs64(b) + 0x8000) >> 16;
  return static_cast<std::int32_t>(neg ? -q : q);
}
// b must not be zero. Interpolate gets here only after it has found the two reference units to
// differ.
std::int64_t DivFixRound(std::int64_t a, std::int64_t b) {
  const bool neg = (a < 0) != (b < 0);
  const std::int64_t q = ((Abs64(a) << 16) + Abs64(b) / 2) / Abs64(b);
  return neg ? -q : q;
}

// A 2.14 product, rounded half away from zero.
std::int32_t Mul14(std::int32_t a, std::int32_t b) {
  const std::int64_t p = std::int64_t(a) * b;
  return static_cast<std::int32_t>(p >= 0 ? (p + 0x2000) >> 14 : -((-p + 0x2000) >> 14));
}

// (ax, ay) . (bx, by) with b in 2.14.
std::int32_t Dot14(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by) {
  // The extra -1 for negative sums makes the floor of the shift round halves away from zero on
  // both sides: 0x2000 gives 1 and -0x2000 gives -1. Otherwise mirrored outlines would hint
  // differently.
  std::int64_t s = std::int64_t(ax) * bx + std::int64_t(ay) * by;
  s += 0x2000 + (s < 0 ? -1 : 0);
  return static_cast<std::int32_t>(s >> 14);
}

// The unit vector of (x, y) in 2.14; (1, 0) for a zero vector. The vector is
// brought to a fixed magnitude first so that the length keeps its precision.
void Normalise(std::int64_t x, std::int64_t y, std::int16_t* out) {
  if (x == 0 && y == 0) {
    out[0] = kOne14;
    out[1] = 0;
    return;
  }
  // Large vectors are halved and small ones doubled, both components alike, until the larger one
  // lies between 2^20 and 2^22. The second loop ends because at least one component is not zero.
  while (Abs64(x) >= (1 << 22) || Abs64(y) >= (1 << 22)) {
    x /= 2;
    y /= 2;
  }
  while (Abs64(x) < (1 << 20) && Abs64(y) < (1 << 20)) {
    x *= 2;
    y *= 2;
  }
  const FNT_Fixed len = FNT_vectorLength(static_cast<FNT_Fixed>(x), static_cast<FNT_Fixed>(y));
  const FNT_Fixed ux = FNT_fixDiv(static_cast<FNT_Fixed>(x), len), uy = FNT_fixDiv(static_cast<FNT_Fixed>(y), len);
  // From 16.16 to 2.14: exactly 1.0 (0x10000) becomes 0x4000, which Move compares against. (3, 4)
  // gives about (9830, 13107).
  out[0] = static_cast<std::int16_t>((ux + 1) >> 2);
  out[1] = static_cast<std::int16_t>((uy + 1) >> 2);
}

// ---- the machine ----------------------------------------------------------

[[noreturn]] void Fail(FNT_HintState*) { throw Fault{}; }

// An empty stack ends the run, so handlers can pop without checking the depth themselves.
std::int32_t Pop(FNT_HintState* s) {
  if (s->sp <= 0) Fail(s);
  return s->stack[--s->sp];
}

void Push(FNT_HintState* s, std::int32_t v) {
  if (s->sp >= s->maxStack) Fail(s);
  s->stack[s->sp++] = v;
}

// Reads inline data after an opcode. Data cut short by the end of the code is a fault.
std::uint8_t Byte(FNT_HintState* s) {
  if (s->ip >= s->codeLength) Fail(s);
  return s->code[s->ip++];
}

// which is the index of a zone pointer, not of a zone: the pointer's value picks the glyph zone
// (1) or the twilight zone (0).
FNT_HintZone& Zone(FNT_HintState* s, std::int32_t which) { return s->gs.zp[which] ? s->glyph : s->twilight; }

// Checks a point number against the zone behind pointer which and returns it unchanged. The
// phantom points of a glyph count as valid. During the control value program the glyph zone has no
// points, so each access to it faults.
std::int32_t Point(FNT_HintState* s, std::int32_t which, std::int32_t p) {
  if (p < 0 || p >= Zone(s, which).count) Fail(s);
  return p;
}

// Has to run after a change to the freedom or projection vector, because Move and the shift
// instructions divide by dotFP.
void ComputeDot(FNT_HintState* s) {
  const std::int32_t d =
      static_cast<std::int32_t>((std::int32_t(s->gs.fv[0]) * s->gs.pv[0] + std::int32_t(s->gs.fv[1]) * s->gs.pv[1]) >> 14);
  // A freedom vector almost perpendicular to the projection would move
  // points without bound: such a product counts as a full one.
  s->dotFP = (d < 1024 && d > -1024) ? (d < 0 ? -kOne14 : kOne14) : d;
}

std::int32_t Project(FNT_HintState* s, std::int32_t dx, std::int32_t dy) { return Dot14(dx, dy, s->gs.pv[0], s->gs.pv[1]); }
std::int32_t DualProject(FNT_HintState* s, std::int32_t dx, std::int32_t dy) {
  return Dot14(dx, dy, s->gs.dv[0], s->gs.dv[1]);
}

// A font-unit distance in 26.6 by the glyph's scaling rule, rounded alike
// in both directions so that a distance measured from either end has one
// length.
std::int32_t ScaleDistance(const FNT_ScaleRule& r, std::int32_t d) {
  return d < 0 ? -FNT_applyScale(r, -d) : FNT_applyScale(r, d);
}

// The distance of point a (zone za) from point b (zone zb) in the unhinted
// glyph along the dual vector: from font units in the glyph zone, from the
// unhinted 26.6 points when either is in the twilight zone.
std::int32_t OriginalDistance(FNT_HintState* s, const FNT_HintZone& za, std::int32_t a, const FNT_HintZone& zb,
                              std::int32_t b, bool scaled = true) {
  if (&za == &s->twilight || &zb == &s->twilight || !s->unitsAreScaled)
    return DualProject(s, za.ox[a] - zb.ox[b], za.oy[a] - zb.oy[b]);
  const std::int32_t dx = za.fx[a] - zb.fx[b], dy = za.fy[a] - zb.fy[b];
  // With equal sizes the projection is done in font units and rounded to pixels once. With unequal
  // ones the axes need their own scales, so they are scaled before the projection, and the scaled
  // argument has no effect.
  if (s->ppemsEqual) {
    const std::int32_t d = DualProject(s, dx, dy);
    return scaled ? ScaleDistance(s->unitRuleX, d) : d;
  }
  return DualProject(s, ScaleDistance(s->unitRuleX, dx), ScaleDistance(s->unitRuleY, dy));
}

// Points are kept within a million pixels of the origin, so that the
// differences of two coordinates never overflow whatever a program does.
std::int32_t Clamp(std::int64_t v) {
  constexpr std::int64_t kLimit = std::int64_t(1) << 26;
  return static_cast<std::int32_t>(v > kLimit ? kLimit : v < -kLimit ? -kLimit : v);
}

// An axis without a share in the freedom vector is neither moved nor touched. Bit 1 of touched
// stands for x and bit 2 for y, which IUP looks at later; a move of zero still touches.
void TouchMove(FNT_HintState* s, FNT_HintZone& z, std::int32_t p, std::int32_t dx, std::int32_t dy, bool touch) {
  if (s->gs.fv[0]) {
    z.cx[p] = Clamp(std::int64_t(z.cx[p]) + dx);
    if (touch) z.touched[p] |= 1;
  }
  if (s->gs.fv[1]) {
    z.cy[p] = Clamp(std::int64_t(z.cy[p]) + dy);
    if (touch) z.touched[p] |= 2;
  }
}

// Moves point p of zone z along the freedom vector so that its projection
// grows by d, and touches it.
void Move(FNT_HintState* s, FNT_HintZone& z, std::int32_t p, std::int32_t d) {
  // Dividing by dotFP makes up for a freedom vector at an angle to the projection. With the
  // projection on x and freedom at 45 degrees, fv[0] and dotFP are both 0x2D41, so x moves by
  // exactly d and y by the same amount. The axis-aligned case skips the arithmetic.
  const std::int32_t dx = s->gs.fv[0] == kOne14 && s->dotFP == kOne14 ? d : MulDiv(d, s->gs.fv[0], s->dotFP);
  const std::int32_t dy = s->gs.fv[1] == kOne14 && s->dotFP == kOne14 ? d : MulDiv(d, s->gs.fv[1], s->dotFP);
  TouchMove(s, z, p, dx, dy, true);
}

// The counterpart of Move for the unhinted position, without touching; MSIRP places new twilight
// points with it.
void MoveOriginal(FNT_HintState* s, FNT_HintZone& z, std::int32_t p, std::int32_t d) {
  if (s->gs.fv[0]) z.ox[p] = Clamp(std::int64_t(z.ox[p]) + MulDiv(d, s->gs.fv[0], s->dotFP));
  if (s->gs.fv[1]) z.oy[p] = Clamp(std::int64_t(z.oy[p]) + MulDiv(d, s->gs.fv[1], s->dotFP));
}

// ---- rounding -------------------------------------------------------------

std::int32_t RoundWith(const FNT_GraphicsState& g, std::int32_t state, std::int32_t value) {
  const std::int64_t d = value;
  std::int64_t v;
  switch (state) {
    case FNT_ROUND_HALF_GRID:
      if (d >= 0) {
        // 70 gives 96 and 5 gives 32, with negative values mirrored, so the result is half a pixel
        // at the least and does not become zero.
        v = (d & ~63) + 32;
        return static_cast<std::int32_t>(v < 0 ? 32 : v);
      }
      v = -(((-d) & ~63) + 32);
      return static_cast<std::int32_t>(v > 0 ? -32 : v);
    case FNT_ROUND_GRID: v = d >= 0 ? (d + 32) & ~63 : -((32 - d) & ~63); break;
    case FNT_ROUND_DOUBLE_GRID: v = d >= 0 ? (d + 16) & ~31 : -((16 - d) & ~31); break;
    case FNT_ROUND_DOWN: v = d >= 0 ? d & ~63 : -((-d) & ~63); break;
    case FNT_ROUND_UP: v = d >= 0 ? (d + 63) & ~63 : -((63 - d) & ~63); break;
    case FNT_ROUND_SUPER:
    case FNT_ROUND_SUPER45: {
      const std::int64_t a = d >= 0 ? d : -d;
      // With period 64, phase 16 and threshold 32, a distance of 50 gives 50 - 16 + 32 = 66, cut
      // to 64, and with the phase added 80.
      std::int64_t r = a - g.phase + g.threshold;
      // Rounds down to a multiple of the period for negative r as well, where a plain division
      // would cut towards zero. The period must not be zero; SetSuperRound sees to that.
      r = (r >= 0 ? r / g.period : -((-r + g.period - 1) / g.period)) * g.period + g.phase;
      v = d >= 0 ? r : -r;
      break;
    }
    default: return value;
  }
  // Rounding must not turn a distance around. With period 64, phase 16 and threshold 0, a distance
  // of 10 would come out as -48 and gives 0 instead.
  if (d != 0 && ((v > 0 && d < 0) || (v < 0 && d > 0))) return 0;
  return static_cast<std::int32_t>(v);
}

std::int32_t Round(FNT_HintState* s, std::int32_t d) { return RoundWith(s->gs, s->gs.roundState, d); }

// SROUND and S45ROUND: period, phase and threshold from the selector, in
// 1/16384 pixel (so that the 45-degree period keeps its fraction), then 26.6.
void SetSuperRound(FNT_HintState* s, std::int32_t gridPeriod, std::int32_t n) {
  // The top two bits of n choose the period, the next two the phase in quarters of it, the low
  // four the threshold in eighths. 0x48 on a whole-pixel grid gives period 64, phase 0 and
  // threshold 32, the same as plain grid rounding.
  FNT_GraphicsState& g = s->gs;
  std::int32_t period;
  switch (n & 0xC0) {
    case 0x00: period = gridPeriod / 2; break;
    case 0x40: period = gridPeriod; break;
    case 0x80: period = gridPeriod * 2; break;
    default: period = 0; break;
  }
  const std::int32_t phase = ((n >> 4) & 3) * period / 4;
  const std::int32_t t = n & 15;
  // Selector 0 is the largest threshold below the period, which rounds anything past a multiple up
  // to the next one.
  const std::int32_t threshold = t == 0 ? period - 1 : (t - 4) * period / 8;
  // RoundWith divides by the period, so a selector without one still gets a number above zero
  // here.
  g.period = period ? period >> 8 : 999;
  if (g.period <= 0) g.period = 1;
  g.phase = phase >> 8;
  g.threshold = period ? threshold >> 8 : 0;
}

// ---- control flow helpers -------------------------------------------------

// The length of the instruction at ip including its inline data.
std::int32_t InstructionLength(FNT_HintState* s, std::int32_t ip) {
  // The skipping loops step by this length; without it, push data that happens to equal an IF, EIF
  // or ENDF opcode would be taken for the instruction. A push whose count byte is missing counts
  // as one byte.
  const std::uint8_t op = s->code[ip];
  if (op == 0x40) return ip + 1 < s->codeLength ? 2 + s->code[ip + 1] : 1;
  if (op == 0x41) return ip + 1 < s->codeLength ? 2 + 2 * s->code[ip + 1] : 1;
  if (op >= 0xB0 && op <= 0xB7) return 2 + (op - 0xB0);
  if (op >= 0xB8 && op <= 0xBF) return 1 + 2 * (op - 0xB7);
  return 1;
}

// Definitions are stored as a program number and an offset, and this finds their bytes again. For
// a glyph program that is the code of the glyph now being run.
const std::uint8_t* ProgramBytes(FNT_HintState* s, std::int32_t program, std::int32_t* length) {
  switch (program) {
    case FNT_PROGRAM_FONT: *length = s->fpgmLength; return s->fpgm;
    case FNT_PROGRAM_CVT: *length = s->prepLength; return s->prep;
    default: *length = s->glyphCodeLength; return s->glyphCode;
  }
}

// Scans a definition's body from the current ip to its ENDF; ip ends after it.
std::int32_t SkipDefinition(FNT_HintState* s) {
  // The returned length leaves out the ENDF. Code that ends before one is found is a fault.
  const std::int32_t start = s->ip;
  while (s->ip < s->codeLength) {
    const std::uint8_t op = s->code[s->ip];
    if (op == 0x2C || op == 0x89) Fail(s);  // no definitions inside definitions
    if (op == 0x2D) {
      const std::int32_t len = s->ip - start;
      ++s->ip;
      return len;
    }
    s->ip += InstructionLength(s, s->ip);
  }
  Fail(s);
}

void Run(FNT_HintState* s);

// Calls a definition count times: it runs as a nested program of its own.
void CallDefinition(FNT_HintState* s, const FNT_HintDef& d, std::int32_t count) {
  // The caller's code window is saved and each repetition runs through a nested Run, which returns
  // when ip reaches the end of the body. After a fault nothing is restored here;
  // FNT_runHintProgram sets the fields afresh for the next run.
  if (d.program < 0) Fail(s);
  if (++s->callDepth > kMaxCallDepth) Fail(s);
  const std::uint8_t* savedCode = s->code;
  const std::int32_t savedLength = s->codeLength, savedIp = s->ip, savedProgram = s->program;
  std::int32_t length = 0;
  const std::uint8_t* bytes = ProgramBytes(s, d.program, &length);
  // A definition made by an earlier glyph's program may point past the code of the present one.
  if (!bytes || d.start + d.length > length) Fail(s);
  for (std::int32_t k = 0; k < count; ++k) {
    // The window is cut to the body, so a jump inside a function cannot leave it; a jump to its
    // very end returns.
    s->code = bytes + d.start;
    s->codeLength = d.length;
    s->ip = 0;
    s->program = d.program;
    Run(s);
  }
  s->code = savedCode;
  s->codeLength = savedLength;
  s->ip = savedIp;
  s->program = savedProgram;
  --s->callDepth;
}

// ---- handlers -------------------------------------------------------------

#define HANDLER(name) void name(FNT_HintState* s, [[maybe_unused]] std::int32_t op)

// Opcodes without a handler end up here and are looked up among the IDEF definitions. Since
// built-in handlers are called straight from the table, a font cannot replace them.
HANDLER(Undefined) {
  for (std::int32_t k = 0; k < s->instructionDefCount; ++k)
    if (s->instructionDefs[k].opcode == op && s->instructionDefs[k].program >= 0) {
      CallDefinition(s, s->instructionDefs[k], 1);
      return;
    }
  Fail(s);
}

HANDLER(Reserved) { Fail(s); }

// An axis of 1 is x and 0 is y, matching the low bit of the opcodes that call it.
void SetVector(std::int16_t* v, std::int32_t axis) {
  v[0] = axis ? kOne14 : 0;
  v[1] = axis ? 0 : kOne14;
}

HANDLER(SVTCA) {
  SetVector(s->gs.pv, op & 1);
  SetVector(s->gs.fv, op & 1);
  SetVector(s->gs.dv, op & 1);
  ComputeDot(s);
}
HANDLER(SPVTCA) {
  SetVector(s->gs.pv, op & 1);
  SetVector(s->gs.dv, op & 1);
  ComputeDot(s);
}
HANDLER(SFVTCA) {
  SetVector(s->gs.fv, op & 1);
  ComputeDot(s);
}

// The direction from the point on top of the stack (zp2) to the one below it
// (zp1), turned a quarter counter-clockwise for the perpendicular forms.
void LineVector(FNT_HintState* s, bool perpendicular, bool original, std::int16_t* out) {
  const std::int32_t p2 = Pop(s), p1 = Pop(s);
  const FNT_HintZone& a = Zone(s, 1);
  const FNT_HintZone& b = Zone(s, 2);
  Point(s, 1, p1);
  Point(s, 2, p2);
  std::int64_t x = original ? std::int64_t(a.ox[p1]) - b.ox[p2] : std::int64_t(a.cx[p1]) - b.cx[p2];
  std::int64_t y = original ? std::int64_t(a.oy[p1]) - b.oy[p2] : std::int64_t(a.cy[p1]) - b.cy[p2];
  if (perpendicular) {
    // (x, y) becomes (-y, x), a quarter turn counter-clockwise.
    const std::int64_t t = y;
    y = x;
    x = -t;
  }
  Normalise(x, y, out);
}

HANDLER(SPVTL) {
  LineVector(s, op & 1, false, s->gs.pv);
  s->gs.dv[0] = s->gs.pv[0];
  s->gs.dv[1] = s->gs.pv[1];
  ComputeDot(s);
}
HANDLER(SFVTL) {
  LineVector(s, op & 1, false, s->gs.fv);
  ComputeDot(s);
}
HANDLER(SDPVTL) {
  // LineVector pops the two points itself, so they are put back for each of its two calls: the
  // unhinted line sets the dual vector, the hinted one the projection vector.
  const std::int32_t p2 = Pop(s), p1 = Pop(s);
  Push(s, p1);
  Push(s, p2);
  LineVector(s, op & 1, true, s->gs.dv);
  Push(s, p1);
  Push(s, p2);
  LineVector(s, op & 1, false, s->gs.pv);
  ComputeDot(s);
}
HANDLER(SPVFS) {
  // The components are taken as 2.14 numbers from the low 16 bits and are not brought to unit
  // length.
  const std::int32_t y = Pop(s), x = Pop(s);
  s->gs.pv[0] = s->gs.dv[0] = static_cast<std::int16_t>(x);
  s->gs.pv[1] = s->gs.dv[1] = static_cast<std::int16_t>(y);
  ComputeDot(s);
}
HANDLER(SFVFS) {
  const std::int32_t y = Pop(s), x = Pop(s);
  s->gs.fv[0] = static_cast<std::int16_t>(x);
  s->gs.fv[1] = static_cast<std::int16_t>(y);
  ComputeDot(s);
}
HANDLER(GPV) {
  Push(s, s->gs.pv[0]);
  Push(s, s->gs.pv[1]);
}
HANDLER(GFV) {
  Push(s, s->gs.fv[0]);
  Push(s, s->gs.fv[1]);
}
HANDLER(SFVTPV) {
  s->gs.fv[0] = s->gs.pv[0];
  s->gs.fv[1] = s->gs.pv[1];
  ComputeDot(s);
}

HANDLER(ISECT) {
  // Line a is read in the zone of zp1, line b in that of zp0, and the point to be placed in that
  // of zp2.
  const std::int32_t b1 = Pop(s), b0 = Pop(s), a1 = Pop(s), a0 = Pop(s), p = Pop(s);
  FNT_HintZone &zb = Zone(s, 0), &za = Zone(s, 1), &zp = Zone(s, 2);
  Point(s, 0, b0);
  Point(s, 0, b1);
  Point(s, 1, a0);
  Point(s, 1, a1);
  Point(s, 2, p);
  const std::int64_t dax = za.cx[a1] - za.cx[a0], day = za.cy[a1] - za.cy[a0];
  const std::int64_t dbx = zb.cx[b1] - zb.cx[b0], dby = zb.cy[b1] - zb.cy[b0];
  const std::int64_t dx = zb.cx[b0] - za.cx[a0], dy = zb.cy[b0] - za.cy[a0];
  // Cross and dot products in 26.6 stand for the sine and cosine of the
  // angle between the lines; lines within about 3 degrees of parallel meet
  // too far away to be meant, and give the middle of the four points.
  const std::int64_t cross = std::int64_t(MulDiv(dax, -dby, 64)) + MulDiv(day, dbx, 64);
  const std::int64_t dot = std::int64_t(MulDiv(dax, dbx, 64)) + MulDiv(day, dby, 64);
  // cross over dot is the tangent of the angle, so the factor 19 puts the limit at about 3
  // degrees. It also keeps cross from being zero in the divisions below.
  if (19 * Abs64(cross) > Abs64(dot)) {
    const std::int64_t v = std::int64_t(MulDiv(dx, -dby, 64)) + MulDiv(dy, dbx, 64);
    zp.cx[p] = Clamp(std::int64_t(za.cx[a0]) + MulDiv(v, dax, cross));
    zp.cy[p] = Clamp(std::int64_t(za.cy[a0]) + MulDiv(v, day, cross));
  } else {
    zp.cx[p] = static_cast<std::int32_t>((std::int64_t(za.cx[a0]) + za.cx[a1] + zb.cx[b0] + zb.cx[b1]) / 4);
    zp.cy[p] = static_cast<std::int32_t>((std::int64_t(za.cy[a0]) + za.cy[a1] + zb.cy[b0] + zb.cy[b1]) / 4);
  }
  zp.touched[p] |= 3;
}

// The number is stored without a check, since the zone it will be used in is not settled yet; each
// use passes it through Point.
HANDLER(SRP) { s->gs.rp[op - 0x10] = Pop(s); }
HANDLER(SZP) {
  const std::int32_t z = Pop(s);
  if (z != 0 && z != 1) Fail(s);
  if (op == 0x16)
    s->gs.zp[0] = s->gs.zp[1] = s->gs.zp[2] = z;
  else
    s->gs.zp[op - 0x13] = z;
}
HANDLER(SLOOP) {
  // A count of 0 is accepted: the next looping instruction then does nothing and sets the count
  // back to 1.
  const std::int32_t n = Pop(s);
  if (n < 0) Fail(s);
  s->gs.loop = n > 0xFFFF ? 0xFFFF : n;
}
HANDLER(SetRound) {
  switch (op) {
    case 0x18: s->gs.roundState = FNT_ROUND_GRID; break;
    case 0x19: s->gs.roundState = FNT_ROUND_HALF_GRID; break;
    case 0x3D: s->gs.roundState = FNT_ROUND_DOUBLE_GRID; break;
    case 0x7A: s->gs.roundState = FNT_ROUND_OFF; break;
    case 0x7C: s->gs.roundState = FNT_ROUND_UP; break;
    default: s->gs.roundState = FNT_ROUND_DOWN; break;
  }
}
HANDLER(SROUND) {
  SetSuperRound(s, kOne14, Pop(s));
  s->gs.roundState = op == 0x76 ? FNT_ROUND_SUPER : FNT_ROUND_SUPER45;
}
HANDLER(S45ROUND) {
  SetSuperRound(s, 0x2D41, Pop(s));  // the period of a 45-degree grid: sqrt(2)/2 in 2.14
  s->gs.roundState = FNT_ROUND_SUPER45;
}
HANDLER(SMD) { s->gs.minimumDistance = Pop(s); }
HANDLER(SCVTCI) { s->gs.cvtCutIn = Pop(s); }
HANDLER(SSWCI) { s->gs.singleWidthCutIn = Pop(s); }
// The value on the stack is in font units and is scaled like a control value, so it can be
// compared with 26.6 distances.
HANDLER(SSW) { s->gs.singleWidthValue = FNT_applyScale(s->cvtRule, Pop(s)); }
HANDLER(SDB) { s->gs.deltaBase = Pop(s); }
HANDLER(SDS) {
  const std::int32_t n = Pop(s);
  // The shift is used as 6 - n in the delta instructions, so a number above 6 would make a
  // negative shift count.
  if (n < 0 || n > 6) Fail(s);
  s->gs.deltaShift = n;
}
HANDLER(FLIP) { s->gs.autoFlip = op == 0x4D; }
HANDLER(SANGW) { s->gs.angleWeight = Pop(s); }
HANDLER(SCANCTRL) {
  s->gs.scanControl = Pop(s) & 0xFFFF;
  s->scanControlSet = 1;
}
HANDLER(SCANTYPE) {
  const std::int32_t n = Pop(s);
  if (n < 0 || n > 7) return;
  s->gs.scanType = n;
  s->dropoutMode = n == 0 ? 5 : n == 1 ? 1 : n == 4 ? 7 : n == 5 ? 3 : 0;
}
HANDLER(INSTCTRL) {
  // Ignored in glyph programs. FNT_hintGlyph reads the two bits later: 1 turns glyph programs off,
  // 2 makes them start from the defaults and not from what the control value program left. A value
  // of 0 clears the bit.
  const std::int32_t selector = Pop(s), value = Pop(s);
  if (s->program == FNT_PROGRAM_GLYPH || (selector != 1 && selector != 2)) return;
  s->gs.instructControl = (s->gs.instructControl & ~selector) | (value ? selector : 0);
}

HANDLER(ELSE) {
  // Reached at the end of a true branch: skip to the matching EIF.
  std::int32_t depth = 1;
  // Nested IFs raise the depth, so their EIFs are not mistaken for the one that closes this
  // branch.
  while (s->ip < s->codeLength) {
    const std::uint8_t c = s->code[s->ip];
    s->ip += InstructionLength(s, s->ip);
    if (c == 0x58) ++depth;
    if (c == 0x59 && --depth == 0) return;
  }
  Fail(s);
}
HANDLER(IF) {
  // True simply runs on into the branch. False skips to the EIF, or to an ELSE at the same depth,
  // and continues behind it.
  if (Pop(s)) return;
  std::int32_t depth = 1;
  while (s->ip < s->codeLength) {
    const std::uint8_t c = s->code[s->ip];
    s->ip += InstructionLength(s, s->ip);
    if (c == 0x58) ++depth;
    if (c == 0x59 && --depth == 0) return;
    if (c == 0x1B && depth == 1) return;
  }
  Fail(s);
}
HANDLER(EIF) {}

// ip has already moved past the opcode, hence the - 1: a jump at 10 with offset 4 goes to 14. A
// target equal to the code's length is allowed and ends the program or function.
void Jump(FNT_HintState* s, std::int32_t offset) {
  // Relative to the jump instruction itself; a zero jump would never end.
  const std::int64_t target = std::int64_t(s->ip) - 1 + offset;
  if (offset == 0 || target < 0 || target > s->codeLength) Fail(s);
  s->ip = static_cast<std::int32_t>(target);
}
HANDLER(JMPR) { Jump(s, Pop(s)); }
HANDLER(JROT) {
  // Both values are popped even when no jump follows, so the stack is the same on either path.
  const std::int32_t e = Pop(s), offset = Pop(s);
  if (e) Jump(s, offset);
}
HANDLER(JROF) {
  const std::int32_t e = Pop(s), offset = Pop(s);
  if (!e) Jump(s, offset);
}

HANDLER(DUP) {
  const std::int32_t v = Pop(s);
  Push(s, v);
  Push(s, v);
}
HANDLER(POP) { Pop(s); }
HANDLER(CLEAR) { s->sp = 0; }
HANDLER(SWAP) {
  const std::int32_t b = Pop(s), a = Pop(s);
  Push(s, b);
  Push(s, a);
}
// The argument is taken before the push, so the count leaves out the new element.
HANDLER(DEPTH) { Push(s, s->sp); }
HANDLER(CINDEX) {
  const std::int32_t k = Pop(s);
  if (k <= 0 || k > s->sp) Fail(s);
  Push(s, s->stack[s->sp - k]);
}
// Takes the k-th element out and puts it on top, closing the gap: with k = 3, a b c becomes b c a.
// k is counted after its own pop.
HANDLER(MINDEX) {
  const std::int32_t k = Pop(s);
  if (k <= 0 || k > s->sp) Fail(s);
  const std::int32_t v = s->stack[s->sp - k];
  std::memmove(&s->stack[s->sp - k], &s->stack[s->sp - k + 1], sizeof(std::int32_t) * std::size_t(k - 1));
  s->stack[s->sp - 1] = v;
}
HANDLER(ROLL) {
  const std::int32_t c = Pop(s), b = Pop(s), a = Pop(s);
  Push(s, b);
  Push(s, c);
  Push(s, a);
}

HANDLER(LOOPCALL) {
  const std::int32_t f = Pop(s), count = Pop(s);
  if (f < 0 || f >= s->maxFunctions) Fail(s);
  // The function number is on top with the count below it. A count of zero or less makes no call.
  if (count > 0) CallDefinition(s, s->functions[f], count);
}
HANDLER(CALL) {
  const std::int32_t f = Pop(s);
  if (f < 0 || f >= s->maxFunctions) Fail(s);
  CallDefinition(s, s->functions[f], 1);
}
HANDLER(FDEF) {
  const std::int32_t f = Pop(s);
  if (f < 0 || f >= s->maxFunctions || s->callDepth > 0) Fail(s);
  FNT_HintDef& d = s->functions[f];
  d.program = s->program;
  // ProgramBytes is called for the base address; the length it writes into d is the whole
  // program's and is replaced on the next line. SkipDefinition also moves ip behind the ENDF, so
  // the body does not run while it is being defined.
  d.start = static_cast<std::int32_t>(s->code - ProgramBytes(s, s->program, &d.length)) + s->ip;
  d.length = SkipDefinition(s);
  d.opcode = -1;
}
HANDLER(IDEF) {
  const std::int32_t opcode = Pop(s);
  if (s->callDepth > 0) Fail(s);
  FNT_HintDef* d = nullptr;
  // A second definition of the same opcode takes over its slot, so Undefined finds at most one and
  // repeated runs do not use up the table.
  for (std::int32_t k = 0; k < s->instructionDefCount; ++k)
    if (s->instructionDefs[k].opcode == opcode) d = &s->instructionDefs[k];
  if (!d) {
    if (s->instructionDefCount >= s->maxInstructionDefs) Fail(s);
    d = &s->instructionDefs[s->instructionDefCount++];
  }
  d->program = s->program;
  d->start = static_cast<std::int32_t>(s->code - ProgramBytes(s, s->program, &d->length)) + s->ip;
  d->length = SkipDefinition(s);
  d->opcode = opcode;
}
HANDLER(ENDF) {
  // Only a definition's body ends in ENDF, and bodies run without it.
  Fail(s);
}

HANDLER(MDAP) {
  const std::int32_t p = Point(s, 0, Pop(s));
  FNT_HintZone& z = Zone(s, 0);
  std::int32_t d = 0;
  // The even form leaves d at 0: the point stays in place but is still touched, and it becomes rp0
  // and rp1.
  if (op & 1) {
    const std::int32_t cur = Project(s, z.cx[p], z.cy[p]);
    d = Round(s, cur) - cur;
  }
  Move(s, z, p, d);
  s->gs.rp[0] = s->gs.rp[1] = p;
}

HANDLER(MIAP) {
  const std::int32_t index = Pop(s);
  const std::int32_t p = Point(s, 0, Pop(s));
  if (index < 0 || index >= s->cvtCount) Fail(s);
  FNT_HintZone& z = Zone(s, 0);
  std::int32_t d = s->cvt[index];
  // Twilight points have no outline position, so the control value creates both the unhinted and
  // the current one, along the freedom vector.
  if (&z == &s->twilight) {
    z.ox[p] = z.cx[p] = Clamp(Mul14(d, s->gs.fv[0]));
    z.oy[p] = z.cy[p] = Clamp(Mul14(d, s->gs.fv[1]));
  }
  const std::int32_t cur = Project(s, z.cx[p], z.cy[p]);
  if (op & 1) {
    // A control value too far from the point is dropped for the point's own position. With a
    // cut-in of 68, a value of 130 for a point at 50 differs by 80, so 50 is rounded instead.
    if (Abs64(std::int64_t(d) - cur) > s->gs.cvtCutIn) d = cur;
    d = Round(s, d);
  }
  Move(s, z, p, static_cast<std::int32_t>(std::int64_t(d) - cur));
  s->gs.rp[0] = s->gs.rp[1] = p;
}

// MDRP and MIRP: bit 4 sets rp0 to the point, bit 3 keeps the minimum
// distance, bit 2 rounds, bits 0-1 are the (unused) distance type.
void LinkPoint(FNT_HintState* s, std::int32_t op, std::int32_t p, bool indirect, std::int32_t cvtIndex) {
  FNT_HintZone &z0 = Zone(s, 0), &z1 = Zone(s, 1);
  // The point is placed at a distance from rp0. For MIRP the distance starts from a control value,
  // for MDRP from the unhinted outline; both then go through rounding and the minimum distance.
  const std::int32_t r = Point(s, 0, s->gs.rp[0]);
  std::int32_t cvtDist = 0;
  if (indirect) {
    // Index -1 is accepted and stands for a control distance of zero.
    if (cvtIndex < -1 || cvtIndex >= s->cvtCount) Fail(s);
    cvtDist = cvtIndex < 0 ? 0 : s->cvt[cvtIndex];
    if (Abs64(std::int64_t(cvtDist) - s->gs.singleWidthValue) < s->gs.singleWidthCutIn)
      cvtDist = cvtDist >= 0 ? s->gs.singleWidthValue : -s->gs.singleWidthValue;
    if (&z1 == &s->twilight) {
      // A twilight point is created at the control value's distance.
      z1.ox[p] = Clamp(std::int64_t(z0.ox[r]) + Mul14(cvtDist, s->gs.fv[0]));
      z1.oy[p] = Clamp(std::int64_t(z0.oy[r]) + Mul14(cvtDist, s->gs.fv[1]));
      z1.cx[p] = z1.ox[p];
      z1.cy[p] = z1.oy[p];
    }
  }
  // MIRP measures the unhinted 26.6 points (twilight points it created
  // included), MDRP the glyph's font units.
  const std::int32_t orgDist = indirect ? DualProject(s, z1.ox[p] - z0.ox[r], z1.oy[p] - z0.oy[r])
                                        : OriginalDistance(s, z1, p, z0, r);
  const std::int32_t curDist = Project(s, z1.cx[p] - z0.cx[r], z1.cy[p] - z0.cy[r]);
  std::int32_t distance;
  if (indirect) {
    // The exclusive or is negative when the signs differ; the control value then takes the
    // direction that the two points have in the unhinted glyph.
    if (s->gs.autoFlip && ((orgDist ^ cvtDist) < 0)) cvtDist = -cvtDist;
    if (op & 4) {
      // The cut-in test applies only when both points use the same zone, and only in the rounding
      // form.
      if (s->gs.zp[0] == s->gs.zp[1] && Abs64(std::int64_t(cvtDist) - orgDist) > s->gs.cvtCutIn) cvtDist = orgDist;
      distance = Round(s, cvtDist);
    } else {
      distance = cvtDist;
    }
  } else {
    std::int32_t d = orgDist;
    if (Abs64(std::int64_t(d) - s->gs.singleWidthValue) < s->gs.singleWidthCutIn)
      d = d >= 0 ? s->gs.singleWidthValue : -s->gs.singleWidthValue;
    distance = (op & 4) ? Round(s, d) : d;
  }
  if (op & 8) {
    const std::int32_t md = s->gs.minimumDistance;
    // The minimum keeps the sign of the unhinted distance: with a minimum of 64 and an unhinted
    // -20 that was rounded to 0, the result is -64.
    if (orgDist >= 0) {
      if (distance < md) distance = md;
    } else if (distance > -md) {
      distance = -md;
    }
  }
  Move(s, z1, p, static_cast<std::int32_t>(std::int64_t(distance) - curDist));
  // rp1 must take the old rp0 before the last line may replace it.
  s->gs.rp[1] = s->gs.rp[0];
  s->gs.rp[2] = p;
  if (op & 16) s->gs.rp[0] = p;
}

HANDLER(MDRP) {
  const std::int32_t p = Point(s, 1, Pop(s));
  LinkPoint(s, op, p, false, 0);
}
HANDLER(MIRP) {
  const std::int32_t index = Pop(s);
  const std::int32_t p = Point(s, 1, Pop(s));
  LinkPoint(s, op, p, true, index);
}

HANDLER(MSIRP) {
  const std::int32_t d = Pop(s);
  const std::int32_t p = Point(s, 1, Pop(s));
  const std::int32_t r = Point(s, 0, s->gs.rp[0]);
  FNT_HintZone &z0 = Zone(s, 0), &z1 = Zone(s, 1);
  // A twilight point starts from the reference's unhinted position, shifted by d, so later
  // measurements see that distance in the unhinted outline as well.
  if (&z1 == &s->twilight) {
    z1.ox[p] = z0.ox[r];
    z1.oy[p] = z0.oy[r];
    MoveOriginal(s, z1, p, d);
    z1.cx[p] = z1.ox[p];
    z1.cy[p] = z1.oy[p];
  }
  const std::int32_t cur = Project(s, z1.cx[p] - z0.cx[r], z1.cy[p] - z0.cy[r]);
  Move(s, z1, p, static_cast<std::int32_t>(std::int64_t(d) - cur));
  s->gs.rp[1] = s->gs.rp[0];
  s->gs.rp[2] = p;
  if (op & 1) s->gs.rp[0] = p;
}

HANDLER(ALIGNRP) {
  FNT_HintZone &z0 = Zone(s, 0), &z1 = Zone(s, 1);
  const std::int32_t r = Point(s, 0, s->gs.rp[0]);
  for (; s->gs.loop > 0; --s->gs.loop) {
    const std::int32_t p = Point(s, 1, Pop(s));
    // Moving by minus the present distance puts the point level with rp0 along the projection.
    Move(s, z1, p, -Project(s, z1.cx[p] - z0.cx[r], z1.cy[p] - z0.cy[r]));
  }
  s->gs.loop = 1;
}

HANDLER(ALIGNPTS) {
  const std::int32_t p2 = Point(s, 0, Pop(s)), p1 = Point(s, 1, Pop(s));
  FNT_HintZone &z0 = Zone(s, 0), &z1 = Zone(s, 1);
  // Each point goes half the way towards the other. The halving drops a fraction, so an odd
  // distance leaves them one unit apart.
  const std::int32_t d = Project(s, z0.cx[p2] - z1.cx[p1], z0.cy[p2] - z1.cy[p1]) / 2;
  Move(s, z1, p1, d);
  Move(s, z0, p2, -d);
}

HANDLER(UTP) {
  const std::int32_t p = Point(s, 0, Pop(s));
  FNT_HintZone& z = Zone(s, 0);
  // Clears the marks only for axes the freedom vector has a share in, so that IUP may move the
  // point there again.
  if (s->gs.fv[0]) z.touched[p] &= ~1;
  if (s->gs.fv[1]) z.touched[p] &= ~2;
}

// The displacement of SHP, SHC and SHZ: how far their reference point (rp2
// in zp1, or rp1 in zp0 for the odd forms) has moved, along the freedom vector.
void Displacement(FNT_HintState* s, std::int32_t op, FNT_HintZone** zone, std::int32_t* ref, std::int32_t* dx,
                  std::int32_t* dy) {
  // The movement is measured along the projection vector and then converted to steps along the
  // freedom vector, by the same ratio that Move uses.
  const std::int32_t which = (op & 1) ? 0 : 1;
  FNT_HintZone& z = Zone(s, which);
  const std::int32_t r = Point(s, which, s->gs.rp[(op & 1) ? 1 : 2]);
  const std::int32_t d = Project(s, z.cx[r] - z.ox[r], z.cy[r] - z.oy[r]);
  *dx = MulDiv(d, s->gs.fv[0], s->dotFP);
  *dy = MulDiv(d, s->gs.fv[1], s->dotFP);
  *zone = &z;
  *ref = r;
}

HANDLER(SHP) {
  FNT_HintZone* rz;
  std::int32_t r, dx, dy;
  Displacement(s, op, &rz, &r, &dx, &dy);
  FNT_HintZone& z2 = Zone(s, 2);
  for (; s->gs.loop > 0; --s->gs.loop) TouchMove(s, z2, Point(s, 2, Pop(s)), dx, dy, true);
  s->gs.loop = 1;
}

// The points of the glyph zone's contours, without the phantom points.
std::int32_t ContourPointCount(const FNT_HintState* s, const FNT_HintZone& z) {
  // The twilight zone has no phantom points. With an empty glyph zone, as in the control value
  // program, the result is -4, and the loop in SHZ does not run.
  if (&z == &s->twilight) return z.count;
  const std::int32_t n = z.contourCount > 0 ? z.ends[z.contourCount - 1] + 1 : 0;
  return n < z.count - 4 ? n : z.count - 4;
}

HANDLER(SHC) {
  const std::int32_t c = Pop(s);
  FNT_HintZone* rz;
  std::int32_t r, dx, dy;
  Displacement(s, op, &rz, &r, &dx, &dy);
  FNT_HintZone& z2 = Zone(s, 2);
  std::int32_t start = 0, end = 0;
  if (&z2 == &s->twilight) {
    end = z2.count;
  } else {
    if (c < 0 || c >= z2.contourCount) Fail(s);
    start = c == 0 ? 0 : z2.ends[c - 1] + 1;
    end = z2.ends[c] + 1;
  }
  // The reference point is left out, as it has already made the move that the others follow. A
  // twilight zone is treated as one contour of its whole length.
  for (std::int32_t k = start; k < end && k < z2.count; ++k)
    if (rz != &z2 || k != r) TouchMove(s, z2, k, dx, dy, true);
}

HANDLER(SHZ) {
  const std::int32_t e = Pop(s);
  if (e != 0 && e != 1) Fail(s);
  FNT_HintZone* rz;
  std::int32_t r, dx, dy;
  Displacement(s, op, &rz, &r, &dx, &dy);
  FNT_HintZone& z = e ? s->glyph : s->twilight;
  // The zone comes from the stack, not from zp2. The points are shifted without being touched, so
  // IUP still treats them as free.
  const std::int32_t limit = ContourPointCount(s, z);
  for (std::int32_t k = 0; k < limit; ++k)
    if (rz != &z || k != r) TouchMove(s, z, k, dx, dy, false);
}

HANDLER(SHPIX) {
  const std::int32_t d = Pop(s);
  // The amount is applied along the freedom vector itself, without the division by dotFP that Move
  // makes for a projected distance.
  const std::int32_t dx = Mul14(d, s->gs.fv[0]), dy = Mul14(d, s->gs.fv[1]);
  FNT_HintZone& z2 = Zone(s, 2);
  for (; s->gs.loop > 0; --s->gs.loop) TouchMove(s, z2, Point(s, 2, Pop(s)), dx, dy, true);
  s->gs.loop = 1;
}

HANDLER(IP) {
  FNT_HintZone &z0 = Zone(s, 0), &z1 = Zone(s, 1), &z2 = Zone(s, 2);
  const std::int32_t r1 = Point(s, 0, s->gs.rp[1]), r2 = Point(s, 1, s->gs.rp[2]);
  // Font-unit distances need no scaling when both axes scale alike: only
  // their ratio counts.
  const bool unscaled = s->ppemsEqual != 0;
  const std::int32_t oldRange = OriginalDistance(s, z1, r2, z0, r1, !unscaled);
  const std::int32_t curRange = Project(s, z1.cx[r2] - z0.cx[r1], z1.cy[r2] - z0.cy[r1]);
  for (; s->gs.loop > 0; --s->gs.loop) {
    const std::int32_t p = Point(s, 2, Pop(s));
    const std::int32_t orgDist = OriginalDistance(s, z2, p, z0, r1, !unscaled);
    const std::int32_t curDist = Project(s, z2.cx[p] - z0.cx[r1], z2.cy[p] - z0.cy[r1]);
    std::int32_t newDist = 0;
    // Keeps the point's share of the range: 30 out of an old 100 becomes 38 when the range is now
    // 128. With an old range of zero the point stays; a point level with rp1 before is set level
    // with it again.
    if (orgDist) newDist = oldRange ? MulDiv(orgDist, curRange, oldRange) : curDist;
    Move(s, z2, p, newDist - curDist);
  }
  s->gs.loop = 1;
}

// IUP along one axis: untouched points between two touched ones keep their
// relative place between them (in font units); outside the pair they shift
// with the nearer one.
struct AxisView {
  std::int32_t *cur, *org, *units;
};

void Interpolate(const AxisView& v, std::int32_t p1, std::int32_t p2, std::int32_t ref1, std::int32_t ref2) {
  if (p1 > p2) return;
  // The references are put in ascending order, so that the comparisons below can tell under,
  // between and above apart.
  if (v.units[ref1] > v.units[ref2]) {
    const std::int32_t t = ref1;
    ref1 = ref2;
    ref2 = t;
  }
  const std::int32_t u1 = v.units[ref1], u2 = v.units[ref2];
  const std::int32_t o1 = v.org[ref1], o2 = v.org[ref2];
  const std::int32_t c1 = v.cur[ref1], c2 = v.cur[ref2];
  const std::int32_t d1 = c1 - o1, d2 = c2 - o2;
  // Position relative to the references is judged on the scaled unhinted points, the ratio taken
  // from font units. References at units 100 and 300, now at 64 and 192, put a point at unit 200
  // on 64 + 100 * 128 / 200 = 128.
  for (std::int32_t k = p1; k <= p2; ++k) {
    const std::int32_t o = v.org[k];
    if (o <= o1)
      v.cur[k] = Clamp(std::int64_t(o) + d1);
    else if (o >= o2)
      v.cur[k] = Clamp(std::int64_t(o) + d2);
    else if (c1 == c2 || u1 == u2)
      v.cur[k] = c1;
    else
      v.cur[k] = Clamp(std::int64_t(c1) + MulFixRound(std::int64_t(v.units[k]) - u1, DivFixRound(std::int64_t(c2) - c1, std::int64_t(u2) - u1)));
  }
}

HANDLER(IUP) {
  // Works on the glyph zone whatever the zone pointers say. A contour without a touched point is
  // left alone.
  FNT_HintZone& z = s->glyph;
  const std::uint8_t mask = (op & 1) ? 1 : 2;
  const AxisView v = (op & 1) ? AxisView{z.cx, z.ox, z.fx} : AxisView{z.cy, z.oy, z.fy};
  std::int32_t first = 0;
  for (std::int32_t c = 0; c < z.contourCount; ++c) {
    std::int32_t end = z.ends[c];
    // Keeps the last index short of the four phantom points.
    if (end >= z.count - 4) end = z.count - 5;
    std::int32_t p = first;
    while (p <= end && !(z.touched[p] & mask)) ++p;
    if (p <= end) {
      const std::int32_t firstTouched = p;
      std::int32_t current = p;
      for (++p; p <= end; ++p)
        if (z.touched[p] & mask) {
          Interpolate(v, current + 1, p - 1, current, p);
          current = p;
        }
      // With a single touched point there is nothing to interpolate between, so the whole contour
      // shifts with it.
      if (current == firstTouched) {
        const std::int32_t d = v.cur[current] - v.org[current];
        for (std::int32_t k = first; k <= end; ++k)
          if (k != current) v.cur[k] = Clamp(std::int64_t(v.org[k]) + d);
      } else {
        // The contour is closed: the points after the last touched one and those before the first
        // lie between the same two references.
        Interpolate(v, current + 1, end, current, firstTouched);
        if (firstTouched > first) Interpolate(v, first, firstTouched - 1, current, firstTouched);
      }
    }
    first = z.ends[c] + 1;
  }
}

HANDLER(FLIPPT) {
  FNT_HintZone& z = Zone(s, 0);
  for (; s->gs.loop > 0; --s->gs.loop) {
    const std::int32_t p = Point(s, 0, Pop(s));
    // FNT_hintGlyph copies the flags back into the outline, so this changes the curve's shape as
    // well as the zone.
    z.onCurve[p] ^= 1;
  }
  s->gs.loop = 1;
}
HANDLER(FLIPRG) {
  const std::int32_t hi = Pop(s), lo = Pop(s);
  FNT_HintZone& z = Zone(s, 0);
  if (lo < 0 || hi >= z.count || lo > hi) Fail(s);
  for (std::int32_t k = lo; k <= hi; ++k) z.onCurve[k] = op == 0x81 ? 1 : 0;
}

HANDLER(NPUSHB) {
  const std::int32_t n = Byte(s);
  for (std::int32_t k = 0; k < n; ++k) Push(s, Byte(s));
}
HANDLER(NPUSHW) {
  const std::int32_t n = Byte(s);
  for (std::int32_t k = 0; k < n; ++k) {
    // The high byte is read in its own statement to fix the order of the two reads. Words are
    // sign-extended, FF FE giving -2, while the byte pushes stay unsigned.
    const std::int32_t hi = Byte(s);
    Push(s, static_cast<std::int16_t>(hi << 8 | Byte(s)));
  }
}
HANDLER(PUSHB) {
  for (std::int32_t k = 0; k <= op - 0xB0; ++k) Push(s, Byte(s));
}
HANDLER(PUSHW) {
  for (std::int32_t k = 0; k <= op - 0xB8; ++k) {
    const std::int32_t hi = Byte(s);
    Push(s, static_cast<std::int16_t>(hi << 8 | Byte(s)));
  }
}

HANDLER(WS) {
  const std::int32_t v = Pop(s), i = Pop(s);
  if (i < 0 || i >= s->maxStorage) Fail(s);
  s->storage[i] = v;
}
HANDLER(RS) {
  const std::int32_t i = Pop(s);
  if (i < 0 || i >= s->maxStorage) Fail(s);
  Push(s, s->storage[i]);
}
HANDLER(WCVTP) {
  const std::int32_t v = Pop(s), i = Pop(s);
  if (i < 0 || i >= s->cvtCount) Fail(s);
  s->cvt[i] = v;
}
HANDLER(WCVTF) {
  const std::int32_t v = Pop(s), i = Pop(s);
  if (i < 0 || i >= s->cvtCount) Fail(s);
  // Takes font units and scales them, whereas WCVTP stores a value that is already in 26.6.
  s->cvt[i] = FNT_applyScale(s->cvtRule, v);
}
HANDLER(RCVT) {
  const std::int32_t i = Pop(s);
  if (i < 0 || i >= s->cvtCount) Fail(s);
  Push(s, s->cvt[i]);
}

HANDLER(GC) {
  const std::int32_t p = Point(s, 2, Pop(s));
  const FNT_HintZone& z = Zone(s, 2);
  Push(s, (op & 1) ? DualProject(s, z.ox[p], z.oy[p]) : Project(s, z.cx[p], z.cy[p]));
}
HANDLER(SCFS) {
  const std::int32_t v = Pop(s);
  const std::int32_t p = Point(s, 2, Pop(s));
  FNT_HintZone& z = Zone(s, 2);
  Move(s, z, p, static_cast<std::int32_t>(std::int64_t(v) - Project(s, z.cx[p], z.cy[p])));
  // For a twilight point the new place also becomes its unhinted one, which later distances are
  // measured from.
  if (&z == &s->twilight) {
    z.ox[p] = z.cx[p];
    z.oy[p] = z.cy[p];
  }
}
// MD: the distance from the point on top of the stack (zp1) to the one
// below it (zp0); the odd form measures the hinted points, the even one the
// unhinted glyph (the order that fonts are made for).
HANDLER(MD) {
  const std::int32_t p2 = Point(s, 1, Pop(s)), p1 = Point(s, 0, Pop(s));
  FNT_HintZone &z0 = Zone(s, 0), &z1 = Zone(s, 1);
  if (op & 1)
    Push(s, Project(s, z0.cx[p1] - z1.cx[p2], z0.cy[p1] - z1.cy[p2]));
  else
    Push(s, OriginalDistance(s, z0, p1, z1, p2));
}

// The ppem that measurements see along the projection vector.
std::int32_t CurrentPpem(FNT_HintState* s) {
  // ppem is the larger of the two sizes and the stretches bring it down to the axis measured. The
  // last line works on twice the value, so that + 1 and the shift round to the nearest: 12.6
  // becomes 25, then 13.
  if (s->ppemsEqual) return s->ppem;
  FNT_Fixed stretch;
  if (s->gs.pv[1] == 0)
    stretch = s->stretchX;
  else if (s->gs.pv[0] == 0)
    stretch = s->stretchY;
  else
    stretch = FNT_vectorLength(FNT_fixMul(s->stretchX, s->gs.pv[0] * 4), FNT_fixMul(s->stretchY, s->gs.pv[1] * 4));
  return (FNT_fixMul(s->ppem * 2 * FNT_ONE, stretch) / FNT_ONE + 1) >> 1;
}
HANDLER(MPPEM) { Push(s, CurrentPpem(s)); }

HANDLER(DEBUG) { Pop(s); }

HANDLER(Compare) {
  const std::int32_t b = Pop(s), a = Pop(s);
  bool r = false;
  switch (op) {
    case 0x50: r = a < b; break;
    case 0x51: r = a <= b; break;
    case 0x52: r = a > b; break;
    case 0x53: r = a >= b; break;
    case 0x54: r = a == b; break;
    default: r = a != b; break;
  }
  Push(s, r);
}
HANDLER(ODDEVEN) {
  // Rounds to whole pixels whatever the round state is. The low seven bits span two pixels, so 64
  // means an odd number of them; this holds for -64 too, as -64 & 127 is 64.
  const std::int32_t v = RoundWith(s->gs, FNT_ROUND_GRID, Pop(s)) & 127;
  Push(s, op == 0x56 ? v == 64 : v == 0);
}
HANDLER(Logic) {
  if (op == 0x5C) {
    Push(s, !Pop(s));
    return;
  }
  const std::int32_t b = Pop(s), a = Pop(s);
  Push(s, op == 0x5A ? (a && b) : (a || b));
}
HANDLER(Arith) {
  const std::int32_t b = Pop(s), a = Pop(s);
  switch (op) {
    // Sums and differences go through unsigned numbers, where overflow wraps instead of being
    // undefined.
    case 0x60: Push(s, static_cast<std::int32_t>(std::uint32_t(a) + std::uint32_t(b))); break;
    case 0x61: Push(s, static_cast<std::int32_t>(std::uint32_t(a) - std::uint32_t(b))); break;
    case 0x62:
      if (b == 0) Fail(s);
      // Both values are 26.6, so the quotient needs a factor of 64: 2.0 / 3.0 is 128 * 64 / 192 =
      // 42.
      Push(s, MulDivTrunc(a, 64, b));
      break;
    case 0x63: Push(s, MulDiv(a, b, 64)); break;
    case 0x8B: Push(s, a > b ? a : b); break;
    default: Push(s, a < b ? a : b); break;
  }
}
HANDLER(Unary) {
  const std::int32_t a = Pop(s);
  switch (op) {
    case 0x64: Push(s, static_cast<std::int32_t>(a < 0 ? 0u - std::uint32_t(a) : std::uint32_t(a))); break;
    case 0x65: Push(s, static_cast<std::int32_t>(0u - std::uint32_t(a))); break;
    case 0x66: Push(s, a & ~63); break;
    default: Push(s, static_cast<std::int32_t>((std::int64_t(a) + 63) & ~std::int64_t(63))); break;
  }
}
HANDLER(ROUND) { Push(s, Round(s, Pop(s))); }
HANDLER(NROUND) {}

HANDLER(DELTAP) {
  const std::int32_t n = Pop(s);
  // The three opcodes cover 16 sizes each, one range after the other, counted from the delta base.
  const std::int32_t base = s->gs.deltaBase + (op == 0x5D ? 0 : op == 0x71 ? 16 : 32);
  const std::int32_t ppem = CurrentPpem(s);
  FNT_HintZone& z = Zone(s, 0);
  for (std::int32_t k = 0; k < n; ++k) {
    const std::int32_t p = Pop(s), arg = Pop(s);
    if (p < 0 || p >= z.count) continue;
    // The high four bits of arg name the size, the low four the step, where 0 to 7 mean -8 to -1
    // and 8 to 15 mean 1 to 8. With base 9 and shift 3, arg 0x3A applies at 12 ppem and moves the
    // point by 3 * 8 = 24, three eighths of a pixel.
    if (base + ((arg & 0xF0) >> 4) != ppem) continue;
    std::int32_t step = (arg & 15) - 8;
    if (step >= 0) ++step;
    Move(s, z, p, step * (1 << (6 - s->gs.deltaShift)));
  }
}
HANDLER(DELTAC) {
  const std::int32_t n = Pop(s);
  const std::int32_t base = s->gs.deltaBase + (op == 0x73 ? 0 : op == 0x74 ? 16 : 32);
  const std::int32_t ppem = CurrentPpem(s);
  for (std::int32_t k = 0; k < n; ++k) {
    const std::int32_t c = Pop(s), arg = Pop(s);
    // An index out of range ends the run here, whereas DELTAP passes over a bad point number.
    if (c < 0 || c >= s->cvtCount) Fail(s);
    if (base + ((arg & 0xF0) >> 4) != ppem) continue;
    std::int32_t step = (arg & 15) - 8;
    if (step >= 0) ++step;
    s->cvt[c] = static_cast<std::int32_t>(std::uint32_t(s->cvt[c]) + std::uint32_t(step * (1 << (6 - s->gs.deltaShift))));
  }
}

HANDLER(GETINFO) {
  const std::int32_t selector = Pop(s);
  std::int32_t r = 0;
  if (selector & 1) r |= 1;
  if ((selector & 2) && s->rotated) r |= 0x100;
  if ((selector & 4) && !s->ppemsEqual) r |= 0x200;
  Push(s, r);
}

// AA: when the direction from rp0 (zp0) to the point (zp1) lies within the
// angle weight (26.6 across the line) of one of the table's directions, the
// point moves onto that direction.
HANDLER(AA) {
  const std::int32_t p = Point(s, 1, Pop(s));
  const std::int32_t r = Point(s, 0, s->gs.rp[0]);
  FNT_HintZone &z0 = Zone(s, 0), &z1 = Zone(s, 1);
  const std::int64_t dx = z1.cx[p] - z0.cx[r], dy = z1.cy[p] - z0.cy[r];
  if (dx == 0 && dy == 0) return;
  std::int64_t bestAcross = -1, bestAlong = 0;
  std::int32_t bestX = 0, bestY = 0;
  // The table covers slopes between the x axis and the diagonal; swapping the components and
  // changing their signs yields the eight mirrored forms.
  for (const FNT_HintDirection& d : s->directions)
    for (std::int32_t k = 0; k < 8; ++k) {
      std::int32_t ux = (k & 4) ? d.uy : d.ux, uy = (k & 4) ? d.ux : d.uy;
      if (k & 1) ux = -ux;
      if (k & 2) uy = -uy;
      const std::int64_t along = (dx * ux + dy * uy) >> 14;
      const std::int64_t across = Abs64((dx * uy - dy * ux) >> 14);
      // A positive along leaves out directions that point away from the point; among the rest the
      // one passing closest wins.
      if (along > 0 && (bestAcross < 0 || across < bestAcross)) {
        bestAcross = across;
        bestAlong = along;
        bestX = ux;
        bestY = uy;
      }
    }
  // The point moves to the foot of its perpendicular on the chosen direction, provided that is no
  // further away than the angle weight.
  if (bestAcross < 0 || bestAcross > s->gs.angleWeight) return;
  z1.cx[p] = z0.cx[r] + static_cast<std::int32_t>((bestAlong * bestX) >> 14);
  z1.cy[p] = z0.cy[r] + static_cast<std::int32_t>((bestAlong * bestY) >> 14);
  z1.touched[p] |= 3;
}

void FillOpcodes(FNT_HintHandler* t) {
  // Every slot gets Undefined first, so Run can call through the table without a check and the
  // opcodes not listed below reach the font's own definitions.
  for (std::int32_t k = 0; k < 256; ++k) t[k] = Undefined;
  t[0x00] = t[0x01] = SVTCA;
  t[0x02] = t[0x03] = SPVTCA;
  t[0x04] = t[0x05] = SFVTCA;
  t[0x06] = t[0x07] = SPVTL;
  t[0x08] = t[0x09] = SFVTL;
  t[0x0A] = SPVFS;
  t[0x0B] = SFVFS;
  t[0x0C] = GPV;
  t[0x0D] = GFV;
  t[0x0E] = SFVTPV;
  t[0x0F] = ISECT;
  t[0x10] = t[0x11] = t[0x12] = SRP;
  t[0x13] = t[0x14] = t[0x15] = t[0x16] = SZP;
  t[0x17] = SLOOP;
  t[0x18] = t[0x19] = t[0x3D] = t[0x7A] = t[0x7C] = t[0x7D] = SetRound;
  t[0x1A] = SMD;
  t[0x1B] = ELSE;
  t[0x1C] = JMPR;
  t[0x1D] = SCVTCI;
  t[0x1E] = SSWCI;
  t[0x1F] = SSW;
  t[0x20] = DUP;
  t[0x21] = POP;
  t[0x22] = CLEAR;
  t[0x23] = SWAP;
  t[0x24] = DEPTH;
  t[0x25] = CINDEX;
  t[0x26] = MINDEX;
  t[0x27] = ALIGNPTS;
  t[0x29] = UTP;
  t[0x2A] = LOOPCALL;
  t[0x2B] = CALL;
  t[0x2C] = FDEF;
  t[0x2D] = ENDF;
  t[0x2E] = t[0x2F] = MDAP;
  t[0x30] = t[0x31] = IUP;
  t[0x32] = t[0x33] = SHP;
  t[0x34] = t[0x35] = SHC;
  t[0x36] = t[0x37] = SHZ;
  t[0x38] = SHPIX;
  t[0x39] = IP;
  t[0x3A] = t[0x3B] = MSIRP;
  t[0x3C] = ALIGNRP;
  t[0x3E] = t[0x3F] = MIAP;
  t[0x40] = NPUSHB;
  t[0x41] = NPUSHW;
  t[0x42] = WS;
  t[0x43] = RS;
  t[0x44] = WCVTP;
  t[0x45] = RCVT;
  t[0x46] = t[0x47] = GC;
  t[0x48] = SCFS;
  t[0x49] = t[0x4A] = MD;
  t[0x4B] = t[0x4C] = MPPEM;
  t[0x4D] = t[0x4E] = FLIP;
  t[0x4F] = DEBUG;
  for (std::int32_t k = 0x50; k <= 0x55; ++k) t[k] = Compare;
  t[0x56] = t[0x57] = ODDEVEN;
  t[0x58] = IF;
  t[0x59] = EIF;
  t[0x5A] = t[0x5B] = t[0x5C] = Logic;
  t[0x5D] = t[0x71] = t[0x72] = DELTAP;
  t[0x5E] = SDB;
  t[0x5F] = SDS;
  t[0x60] = t[0x61] = t[0x62] = t[0x63] = t[0x8B] = t[0x8C] = Arith;
  t[0x64] = t[0x65] = t[0x66] = t[0x67] = Unary;
  for (std::int32_t k = 0x68; k <= 0x6B; ++k) t[k] = ROUND;
  for (std::int32_t k = 0x6C; k <= 0x6F; ++k) t[k] = NROUND;
  t[0x70] = WCVTF;
  t[0x73] = t[0x74] = t[0x75] = DELTAC;
  t[0x76] = SROUND;
  t[0x77] = S45ROUND;
  t[0x78] = JROT;
  t[0x79] = JROF;
  t[0x7B] = Reserved;
  t[0x7E] = SANGW;
  t[0x7F] = AA;
  t[0x80] = FLIPPT;
  t[0x81] = t[0x82] = FLIPRG;
  t[0x85] = SCANCTRL;
  t[0x86] = t[0x87] = SDPVTL;
  t[0x88] = GETINFO;
  t[0x89] = IDEF;
  t[0x8A] = ROLL;
  t[0x8D] = SCANTYPE;
  t[0x8E] = INSTCTRL;
  for (std::int32_t k = 0xB0; k <= 0xB7; ++k) t[k] = PUSHB;
  for (std::int32_t k = 0xB8; k <= 0xBF; ++k) t[k] = PUSHW;
  for (std::int32_t k = 0xC0; k <= 0xDF; ++k) t[k] = MDRP;
  for (std::int32_t k = 0xE0; k <= 0xFF; ++k) t[k] = MIRP;
}

void FillDirections(FNT_HintDirection* d) {
  for (std::int32_t k = 0; k < 20; ++k) {
    const std::int32_t a = kDirections[k][0], b = kDirections[k][1];
    d[k].a = a;
    d[k].b = b;
    // For the slope (1, 1) the root is 92681, which gives unit components of 11585 (0x2D41) and a
    // length of 91 in 26.6. FNT_runHintProgram tests for exactly these entries.
    const std::int64_t root = FNT_isqrt64(std::int64_t(a * a + b * b) << 32);  // 16.16
    d[k].ux = static_cast<std::int16_t>((std::int64_t(a) << 30) / root);
    d[k].uy = static_cast<std::int16_t>((std::int64_t(b) << 30) / root);
    d[k].length = static_cast<std::int32_t>((root * 64 + 0x8000) >> 16);
  }
}

void Run(FNT_HintState* s) {
  // Leaving the loop at the end of the code is how a function returns as well as how a program
  // ends. The steps are counted across nested runs, so a loop of calls meets the same limit.
  while (s->ip < s->codeLength) {
    if (++s->steps > kMaxSteps) Fail(s);
    const std::uint8_t op = s->code[s->ip++];
    s->opcodes[op](s, op);
  }
}

// Resets what must not carry over between programs: vectors, reference points, zones and the loop
// count. Rounding, cut-ins and the other settings stay as the caller has put them in gs.
void ResetRunState(FNT_HintState* s) {
  FNT_GraphicsState& g = s->gs;
  g.pv[0] = g.fv[0] = g.dv[0] = kOne14;
  g.pv[1] = g.fv[1] = g.dv[1] = 0;
  g.rp[0] = g.rp[1] = g.rp[2] = 0;
  g.zp[0] = g.zp[1] = g.zp[2] = 1;
  g.loop = 1;
  ComputeDot(s);
}

// Allocates at least one element, so an empty zone still has arrays. ends is not allocated:
// FNT_hintGlyph lends the outline's own, and ZoneFree leaves it alone for that reason.
void ZoneAlloc(FNT_Context* c, FNT_HintZone* z, std::int32_t n) {
  z->capacity = n;
  z->count = n;
  const std::size_t m = std::size_t(n > 0 ? n : 1);
  z->ox = FNT_allocArray<std::int32_t>(c, m);
  z->oy = FNT_allocArray<std::int32_t>(c, m);
  z->cx = FNT_allocArray<std::int32_t>(c, m);
  z->cy = FNT_allocArray<std::int32_t>(c, m);
  z->fx = FNT_allocArray<std::int32_t>(c, m);
  z->fy = FNT_allocArray<std::int32_t>(c, m);
  z->touched = FNT_allocArray<std::uint8_t>(c, m);
  z->onCurve = FNT_allocArray<std::uint8_t>(c, m);
  for (std::size_t k = 0; k < m; ++k) {
    z->ox[k] = z->oy[k] = z->cx[k] = z->cy[k] = z->fx[k] = z->fy[k] = 0;
    z->touched[k] = z->onCurve[k] = 0;
  }
}

void ZoneFree(FNT_Context* c, FNT_HintZone* z) {
  FNT_free(c, z->ox);
  FNT_free(c, z->oy);
  FNT_free(c, z->cx);
  FNT_free(c, z->cy);
  FNT_free(c, z->fx);
  FNT_free(c, z->fy);
  FNT_free(c, z->touched);
  FNT_free(c, z->onCurve);
}

FNT_Bytes FindTable(const FNT_Font* f, const char (&tag)[5]) {
  return FNT_fontTable(f, std::uint32_t(std::uint8_t(tag[0])) << 24 | std::uint32_t(std::uint8_t(tag[1])) << 16 |
                              std::uint32_t(std::uint8_t(tag[2])) << 8 | std::uint8_t(tag[3]));
}

}  // namespace

// Runs one program to its end or to a fault, returning 0, the fault or the damaged code. The
// caller puts the wanted settings into gs beforehand and finds what the program made of them there
// afterwards; stack, call depth and step count start at zero.
std::int32_t FNT_runHintProgram(FNT_HintState* s, std::int32_t program, const std::uint8_t* bytes,
                                std::int32_t length) {
  // The table is checked before every run: a damaged state must not run.
  if (s->directions[1].a != 1 || s->directions[1].b != 1 || s->directions[1].length != 91) return FNT_HINT_DAMAGED;
  if (program != FNT_PROGRAM_FONT) {
    // Below two pixels per em the program is not run, and that counts as success. The font program
    // is exempt, since it runs before a size is set.
    if (s->ppem < 2) return 0;
    if (!s->ppemsEqual && (s->ppemX < s->ppemY ? s->ppemX : s->ppemY) <= 1) return 0;
  }
  if (program == FNT_PROGRAM_GLYPH) {
    // Kept apart from code because ProgramBytes needs the start of the glyph's program while a
    // function's window is in place.
    s->glyphCode = bytes;
    s->glyphCodeLength = length;
  }
  s->code = bytes;
  s->codeLength = length;
  s->ip = 0;
  s->program = program;
  s->sp = 0;
  s->callDepth = 0;
  s->steps = 0;
  s->fault = 0;
  ResetRunState(s);
  try {
    Run(s);
  } catch (const Fault&) {
    s->fault = FNT_HINT_FAULT;
  } catch (const FNT_Raise&) {
    // Arithmetic of the fixed-point helpers on degenerate values.
    s->fault = FNT_HINT_FAULT;
  }
  return s->fault;
}

FNT_HintState* FNT_newHintState(FNT_Context* context, FNT_Stream*, FNT_Font* font) {
  auto* s = FNT_allocZeroed<FNT_HintState>(context);
  s->context = context;
  s->unitsPerEm = FNT_unitsPerEm(font);
  const std::uint16_t* m = font->maxp;
  // maxp after the glyph count: points, contours, composite points and
  // contours, zones, twilight points, storage, functions, instruction
  // definitions, stack elements, instruction size, component elements and depth.
  s->maxPoints = m[0] > m[2] ? m[0] : m[2];
  s->maxTwilight = m[5];
  s->maxStorage = m[6];
  s->maxFunctions = m[7] ? m[7] : 1;
  s->maxInstructionDefs = m[8];
  // Fonts under-declare their stack now and then; a little room spares them.
  s->maxStack = m[9] + 32;
  s->stack = FNT_allocArray<std::int32_t>(context, std::size_t(s->maxStack));
  s->storage = FNT_allocArray<std::int32_t>(context, std::size_t(s->maxStorage ? s->maxStorage : 1));
  for (std::int32_t k = 0; k < s->maxStorage; ++k) s->storage[k] = 0;
  s->functions = FNT_allocArray<FNT_HintDef>(context, std::size_t(s->maxFunctions));
  // Program -1 marks a function as undefined, and CallDefinition faults on it.
  for (std::int32_t k = 0; k < s->maxFunctions; ++k) s->functions[k] = {-1, 0, 0, -1};
  s->instructionDefs = FNT_allocArray<FNT_HintDef>(context, std::size_t(s->maxInstructionDefs ? s->maxInstructionDefs : 1));
  ZoneAlloc(context, &s->twilight, s->maxTwilight);
  ZoneAlloc(context, &s->glyph, s->maxPoints + 4);
  const FNT_Bytes cvt = FindTable(font, "cvt ");
  s->cvtCount = static_cast<std::int32_t>(cvt.n / 2);
  s->cvtUnits = FNT_allocArray<std::int16_t>(context, std::size_t(s->cvtCount ? s->cvtCount : 1));
  s->cvt = FNT_allocArray<std::int32_t>(context, std::size_t(s->cvtCount ? s->cvtCount : 1));
  for (std::int32_t k = 0; k < s->cvtCount; ++k) {
    s->cvtUnits[k] = cvt.S16(std::uint32_t(k) * 2);
    s->cvt[k] = 0;
  }
  const FNT_Bytes fpgm = FindTable(font, "fpgm"), prep = FindTable(font, "prep");
  // The programs are used where the font's tables lie and not copied, so the font's data has to
  // outlive this state.
  s->fpgm = fpgm.p;
  s->fpgmLength = static_cast<std::int32_t>(fpgm.n);
  s->prep = prep.p;
  s->prepLength = static_cast<std::int32_t>(prep.n);
  FNT_GraphicsState& g = s->defaults;
  g = {};
  // These distances are 26.6: a minimum distance of one pixel and a cut-in of 68 / 64, just over
  // one.
  g.minimumDistance = 64;
  g.cvtCutIn = 68;
  g.deltaBase = 9;
  g.deltaShift = 3;
  g.loop = 1;
  g.autoFlip = 1;
  g.roundState = FNT_ROUND_GRID;
  g.period = 64;
  g.angleWeight = 128;
  g.pv[0] = g.fv[0] = g.dv[0] = kOne14;
  g.zp[0] = g.zp[1] = g.zp[2] = 1;
  FillOpcodes(s->opcodes);
  FillDirections(s->directions);
  // A size that no caller uses, so the first FNT_setHintSize does not take its early return.
  s->ppemX = s->ppemY = -1;
  s->ppemsEqual = 1;
  s->gs = s->defaults;
  // Runs once per state, since the functions it defines are kept for each later size and glyph.
  // Its result is not passed on; the state is returned in either case.
  if (s->fpgm) FNT_runHintProgram(s, FNT_PROGRAM_FONT, s->fpgm, s->fpgmLength);
  // What the font program set of the graphics state stays for the size.
  s->defaults = s->gs;
  return s;
}

std::int32_t FNT_setHintSize(FNT_HintState* s, std::int32_t ppemX, std::int32_t ppemY) {
  // The same size again costs nothing: control values, twilight points and settings from the last
  // run stay in force.
  if (ppemX == s->ppemX && ppemY == s->ppemY) return 0;
  s->ppemX = ppemX;
  s->ppemY = ppemY;
  // The larger size is the reference, so the stretches do not exceed one: 20 by 10 gives ppem 20
  // with stretches of 1.0 and 0.5.
  s->ppem = ppemX > ppemY ? ppemX : ppemY;
  s->ppemFixed = s->ppem * FNT_ONE;
  s->ppemsEqual = ppemX == ppemY;
  s->stretchX = s->ppem > 0 ? FNT_fixDiv(ppemX * FNT_ONE, s->ppemFixed) : FNT_ONE;
  s->stretchY = s->ppem > 0 ? FNT_fixDiv(ppemY * FNT_ONE, s->ppemFixed) : FNT_ONE;
  s->cvtRule = FNT_makeScaleRule(s->ppem, s->unitsPerEm);
  s->unitRuleX = FNT_makeScaleRule(ppemX, s->unitsPerEm);
  s->unitRuleY = FNT_makeScaleRule(ppemY, s->unitsPerEm);
  s->unitsAreScaled = 1;
  // Starts again from the font units, which drops what the programs wrote into the control values
  // at the former size.
  for (std::int32_t k = 0; k < s->cvtCount; ++k) s->cvt[k] = FNT_applyScale(s->cvtRule, s->cvtUnits[k]);
  FNT_HintZone& t = s->twilight;
  for (std::int32_t k = 0; k < t.capacity; ++k) {
    t.ox[k] = t.oy[k] = t.cx[k] = t.cy[k] = 0;
    t.touched[k] = 0;
    t.onCurve[k] = 0;
  }
  // The control value program works on an empty glyph zone.
  s->glyph.count = 0;
  s->glyph.contourCount = 0;
  s->gs = s->defaults;
  std::int32_t r = 0;
  if (s->prep) r = FNT_runHintProgram(s, FNT_PROGRAM_CVT, s->prep, s->prepLength);
  // Glyph programs start from this copy, so what one glyph's program sets does not reach the next
  // glyph.
  s->glyphDefaults = s->gs;
  return r;
}

std::int32_t FNT_hintGlyph(FNT_HintState* s, FNT_Outline* o, const std::int32_t* unitsX, const std::int32_t* unitsY,
                           const std::uint8_t* instructions, std::int32_t length) {
  // Without instructions the outline stays exactly as it was, and its phantom points are not
  // rounded either.
  if (!instructions || length <= 0) return 0;
  const std::int32_t n = o->pointCount;
  FNT_HintZone& z = s->glyph;
  // The zone only grows. Its old contents can be thrown away because the loop below fills in each
  // point.
  if (n + 4 > z.capacity) {
    ZoneFree(s->context, &z);
    ZoneAlloc(s->context, &z, n + 4);
  }
  z.count = n + 4;
  z.ends = o->ends;
  z.contourCount = o->contourCount;
  // Without font-unit coordinates the scaled ones fill fx and fy, and the cleared flag makes
  // OriginalDistance measure the scaled points instead.
  s->unitsAreScaled = unitsX && unitsY;
  for (std::int32_t k = 0; k < n + 4; ++k) {
    z.ox[k] = z.cx[k] = o->x[k];
    z.oy[k] = z.cy[k] = o->y[k];
    z.fx[k] = s->unitsAreScaled ? unitsX[k] : o->x[k];
    z.fy[k] = s->unitsAreScaled ? unitsY[k] : o->y[k];
    z.touched[k] = 0;
    z.onCurve[k] = k < n ? (o->onCurve[k] & 1) : 1;
  }
  // The origin on the grid, and the advance a whole number of pixels from it.
  const std::int32_t origin = (z.cx[n] + 32) & ~63;
  // The width is rounded by itself and read before the origin is overwritten: an origin of 70 and
  // an advance point at 700 give 64 and 64 + 640 = 704. ox and oy keep the unrounded places.
  z.cx[n + 1] = origin + ((z.cx[n + 1] - z.cx[n] + 32) & ~63);
  z.cx[n] = origin;
  const std::int32_t top = (z.cy[n + 2] + 32) & ~63;
  z.cy[n + 3] = top + ((z.cy[n + 3] - z.cy[n + 2] + 32) & ~63);
  z.cy[n + 2] = top;
  // Bit 2 sets the control value program's changes aside for glyphs. The control bits themselves
  // are kept either way.
  s->gs = (s->glyphDefaults.instructControl & 2) ? s->defaults : s->glyphDefaults;
  s->gs.instructControl = s->glyphDefaults.instructControl;
  std::int32_t r = 0;
  if (!(s->glyphDefaults.instructControl & 1)) r = FNT_runHintProgram(s, FNT_PROGRAM_GLYPH, instructions, length);
  // Also reached when the program was turned off or has faulted; the outline then takes the
  // positions as they stand, with the phantom points rounded.
  for (std::int32_t k = 0; k < n + 4; ++k) {
    o->x[k] = z.cx[k];
    o->y[k] = z.cy[k];
    if (k < n) o->onCurve[k] = z.onCurve[k];
  }
  // The flag belongs to this glyph alone and goes back to the value that FNT_setHintSize gives it.
  s->unitsAreScaled = 1;
  return r;
}

// Accepts null. The font and control value programs are not freed here, as the state merely points
// at them.
void FNT_freeHintState(FNT_HintState* s) {
  if (!s) return;
  FNT_Context* c = s->context;
  ZoneFree(c, &s->twilight);
  ZoneFree(c, &s->glyph);
  FNT_free(c, s->stack);
  FNT_free(c, s->storage);
  FNT_free(c, s->functions);
  FNT_free(c, s->instructionDefs);
  FNT_free(c, s->cvtUnits);
  FNT_free(c, s->cvt);
  FNT_free(c, s);
}

namespace {

// The scaler's state for its face, made on the first hinted glyph (the font
// manager's renders never ask for one), at the scaler's size.
FNT_HintState* ScalerState(FNT_Scaler* s) {
  if (!s->instructions) s->instructions = FNT_newHintState(s->context, s->font->stream, s->font);
  FNT_HintState* h = s->instructions;
  // GETINFO tells the programs whether the residual transform turns glyphs.
  h->rotated = s->residual[1] != 0 || s->residual[2] != 0;
  // The size is also compared here because InterpreterSetSize does nothing while no state exists.
  if (h->ppemX != s->ppemX || h->ppemY != s->ppemY) FNT_setHintSize(h, s->ppemX, s->ppemY);
  return h;
}

void InterpreterSetSize(FNT_Scaler* s, std::int32_t ppemX, std::int32_t ppemY) {
  FNT_HintState* h = s->instructions;
  if (h && (h->ppemX != ppemX || h->ppemY != ppemY)) FNT_setHintSize(h, ppemX, ppemY);
}

void InterpreterHintGlyph(FNT_Scaler* s, FNT_Outline* o, const std::int32_t* unitsX, const std::int32_t* unitsY) {
  FNT_hintGlyph(ScalerState(s), o, unitsX, unitsY, o->instructions, o->instructionLength);
}

std::int32_t InterpreterScanControl(FNT_Scaler* s) {
  // Returns -1 as long as there is no state or no program has run SCANCTRL; otherwise the value
  // that glyphs start with at this size.
  const FNT_HintState* h = s->instructions;
  return h && h->scanControlSet ? (h->glyphDefaults.scanControl & 0xFFFF) : -1;
}

}  // namespace

const FNT_TrueTypeHinter FNT_INTERPRETER{InterpreterSetSize, InterpreterHintGlyph, InterpreterScanControl};
