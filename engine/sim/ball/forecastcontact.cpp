// What the forecast ball meets during one integration tick: the height-120
// crossings with the descent estimate, the ground with its bounce, the
// invisible walls, the corner flags and the posts behind the goals, the goal
// frame and net, the lines and the straddle mark, the stadium objects, the
// penalty and goal areas. Of the walls, poles, frame and net the earliest
// contact of the tick wins and is answered.
#include <initializer_list>

#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballinternal.h"
#include "engine/sim/ball/ballnet.h"
#include "engine/sim/ball/ballworld.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/simfloat.h"

namespace {
constexpr float kCrossHeight = 120;
constexpr int kOpenPlayState = 9;
// Just above 1, so a contact at the very end of the tick still beats the empty candidate.
constexpr float kNoContact = 1.001f;
// Status bit under which a wall sends the ball back at most this fast.
constexpr std::uint32_t kWallClampStatus = 0x40;
constexpr float kWallClamp = 5;

// Shared by every forecast until set again. While on, the stadium is left out, and so are poles,
// frame and net unless the ball is in hands; ground and walls still count.
bool simplified = false;

// The leading contact so far. The fraction runs along the straight motion from previousPosition to
// position, 0 at its start and 1 at its end.
struct Candidate {
  int kind = BALLCONTACT_NONE;
  float fraction = kNoContact;
  // The pole's centre (x, z) or the bar's axis (height, z).
  float axisA = 0, axisB = 0;
};

// Zero counts as the negative side here, so a ball on the centre line still gets one definite
// pole; SignOf keeps zero as zero.
float Side(float v) { return v > 0 ? 1.0f : -1.0f; }
float SignOf(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }
// Moves v toward zero without passing it: -3 by 1 gives -2, -3 by 4 gives 0.
float Shrink(float v, float by) {
  float m = MATH_abs(v) - by;
  return m > 0 ? SignOf(v) * m : 0;
}

void HeightCrossing(BALL_FORECAST_DEF* fc, std::uint32_t* flags, int tick) {
  BALL_STATE_DEF& b = BALL_state();
  float y = fc->position.y, prev = fc->previousPosition.y;
  // Reaching exactly 120 on the way up counts at once, and the next tick, starting from 120, does
  // not count it again.
  if (!((prev < kCrossHeight && y >= kCrossHeight) || (prev > kCrossHeight && y < kCrossHeight))) return;
  *flags |= BALLFC_HEIGHT_120;
  int index = fc->heightCrossCount;
  if (index < kForecastListMax) fc->heightCrossTicks[fc->heightCrossCount++] = std::int16_t(tick);
  // Only the first two crossings may set the descent: a ball kicked from below rises through at
  // index 0 and falls through at index 1, one started above falls at index 0.
  if (index < 2 && y < prev) {
    b.descentPoint = fc->position;
    b.descentTick = tick;
    int d = tick - b.firstApexTick;
    int k = b.nextApexHeight > 384 ? 6 : 8;
    float rate = Settings::Instance().GetFloatOr("SHOT_BEST_CONTACT_RANGE_RATE", 0);
    // The first division is between integers. With the apex at tick 20, the crossing at 30, k = 8
    // and a rate of 0.5, this gives 20 + 1 + 10 = 31; without the setting the last term is 0.
    b.descentEstimateTick = b.firstApexTick + d / k + SIM_floatToInt(2 * float(d) * rate);
  }
}

// Returns true only for the sliding-friction bounce; an ordinary bounce shows in the flags and
// counters instead.
bool Ground(BALL_FORECAST_DEF* fc, std::uint32_t* flags, int tick) {
  BALL_STATE_DEF& b = BALL_state();
  const BallPhysics& p = b.physics;
  if (!(fc->position.y < 0)) return false;
  bool contact = false;
  float lo = 4.5f, hi = 5.12f;
  // Backspin on a ball nobody possesses quarters both limits, so half the vertical speed is enough
  // to count as a bounce.
  if (!(fc->backSpin <= 0 || b.possessor)) lo = 1.125f, hi = 1.28f;
  float& vx = fc->velocity.x;
  float& vy = fc->velocity.y;
  float& vz = fc->velocity.z;
  fc->position.y = 0;
  // This has to come before the vertical bounce, since it needs the speed the ball lands with. The
  // other friction mode runs after it, on the speed that is left.
  if (p.useSlidingFriction && MATH_abs(vy) > p.groundThreshold && (vx != 0 || vz != 0)) {
    BALL_bounceHorizontal(&vx, &vz, vy, &fc->backSpin, &fc->curl, 1);
    contact = true;
  }
  if (vy != 0) BALL_bounceVertical(&fc->position.y, &vy);
  // Squared vertical speed with a term for the height the bounce gave, compared with lo and hi to
  // tell a real bounce from a ball settling.
  float e = vy * vy - 2 * p.gravity * fc->position.y;
  bool marked = false;
  if (e > lo) {
    // Ramps from 0 to 1 so that the effect on the horizontal motion does not jump at the limit:
    // with 4.5 and 5.12, e = 4.81 gives 0.5.
    float strength = e <= hi ? (e - lo) / (hi - lo) : 1;
    if (!p.useSlidingFriction) BALL_bounceHorizontal(&vx, &vz, vy, &fc->backSpin, &fc->curl, strength);
    *flags |= BALLFC_BOUNCE;
    marked = true;
    ++fc->bounceCountTotal;
    // bounceCount stops when the list is full, while bounceCountTotal goes on counting.
    if (fc->bounceCount < kForecastListMax) {
      if (fc->bounceCount == 0) {
        fc->eventTicks[FCTICK_FIRST_BOUNCE] = std::int16_t(tick);
        if (!(b.status & BALLSTATUS_DEFLECTION)) {
          b.landingPoint = {fc->position.x, 0, fc->position.z};
          b.landingTick = tick;
          float dx = b.landingPoint.x - b.position.x, dz = b.landingPoint.z - b.position.z;
          float ax = MATH_abs(dx), az = MATH_abs(dz);
          // Distance without a square root, the longer side plus half the shorter: 3 and 4 give
          // 5.5 where the exact length is 5.
          b.landingOffset = ax + az - (ax < az ? ax : az) / 2;
          b.landingOffsetX = dx;
          b.landingOffsetZ = dz;
        }
      }
      fc->bounceTicks[fc->bounceCount++] = std::int16_t(tick);
    }
  }
  // A first touch too weak for the limit is still flagged, once. It gets no list entry and no
  // landing point, so a later strong bounce can still become the first bounce.
  if (!marked && fc->bounceCountTotal == 0 && vy != 0) {
    *flags |= BALLFC_BOUNCE;
    ++fc->bounceCountTotal;
  }
  return contact;
}
void Walls(const BALL_FORECAST_DEF* fc, const BallGoalGeometry& g, Candidate* best) {
  // The limit is for the ball's centre, so the ball's edge stops one unit inside the line.
  float w = g.W2 - g.r - 1;
  // A ball already beyond the wall and coming back is left to come back.
  if (fc->absX > w && fc->absX > fc->absPrevX) {
    best->kind = BALLCONTACT_SIDE_WALL;
    best->fraction = (w - fc->absPrevX) / (fc->absX - fc->absPrevX);
  }
  float e = g.L2 - g.r - 1;
  const COORD3& p = fc->position;
  // Under the bar and between the posts the end wall is open, leaving such shots to the frame and
  // net; once a goal is recorded it no longer applies. The last condition guards the division
  // below.
  if (fc->eventTicks[FCTICK_GOAL] < 0 && fc->absZ > e && (p.y > g.H + g.B / 2 - g.r || fc->absX > g.G + g.P / 2) &&
      fc->absZ != fc->absPrevZ) {
    float f = (e - fc->absPrevZ) / (fc->absZ - fc->absPrevZ);
    // The range drops balls already beyond the wall. With e = 100, moving from 105 to 110 gives -1
    // and coming back from 110 to 105 gives 2; from 95 to 105 gives 0.5 and counts.
    if (f >= 0 && f < kNoContact && f < best->fraction) {
      best->kind = BALLCONTACT_END_WALL;
      best->fraction = f;
    }
  }
}

void Pole(const BALL_FORECAST_DEF* fc, float cx, float cz, float dist, int kind, Candidate* best) {
  float t;
  const COORD3 &a = fc->previousPosition, &e = fc->position;
  // The best fraction so far goes in as the limit, so a hit replaces the candidate without another
  // comparison. The sweep is in the ground plane; callers check the height.
  if (!BALL_sweptCircleTime(a.x, a.z, e.x, e.z, cx, cz, dist, best->fraction, &t)) return;
  *best = Candidate{kind, t, cx, cz};
}

void Poles(const BALL_FORECAST_DEF* fc, const BallGoalGeometry& g, Candidate* best) {
  const COORD3& p = fc->position;
  // Both ends of the motion must lie near the corner, and the signs of the end position choose
  // which of the four flags is tested.
  if (fc->absZ > g.L2 - 32 && fc->absPrevZ > g.L2 - 32 && fc->absX > g.W2 - 32 && fc->absPrevX > g.W2 - 32 &&
      p.y < 80)
    Pole(fc, Side(p.x) * g.W2, Side(p.z) * g.L2, 1, BALLCONTACT_CORNER_FLAG, best);
  if (fc->absZ > g.L2 + 128 && fc->absPrevZ > g.L2 + 128 && fc->absX < 800 && fc->absPrevX < 800 && p.y < 168)
    Pole(fc, Side(p.x) * 284, Side(p.z) * (g.L2 + 234.4f), g.r + 4, BALLCONTACT_BEHIND_GOAL_POST, best);
}

void Frame(BALL_FORECAST_DEF* fc, const BallGoalGeometry& g, Candidate* best) {
  const COORD3 &p = fc->position, &a = fc->previousPosition;
  float ax = fc->absX, apx = fc->absPrevX, az = fc->absZ, apz = fc->absPrevZ;
  float zlo = g.L2 - (g.r + g.P) - 10, zhi = g.L2 + g.r + 10;
  // One end of the motion near the frame is enough, so a fast ball arriving or leaving within the
  // tick is still tested.
  bool nearLine = (az >= zlo && az <= zhi) || (apz >= zlo && apz <= zhi);
  bool nearMouth = ax <= g.G + g.r + g.P + 10 || apx <= g.G + g.r + g.P + 10;
  if (!nearLine || !nearMouth) return;
  // Heights in position are those of the ball's underside, so the bar's middle is lowered by the
  // radius to compare with them.
  float postTop = g.H + g.B / 2 - g.r;
  if ((ax >= g.G - g.r - 10 || apx >= g.G - g.r - 10) && (p.y <= postTop || a.y <= postTop)) {
    Candidate before = *best;
    Pole(fc, Side(p.x) * (g.P / 2 + g.G), Side(p.z) * (g.L2 - g.P / 2), g.P / 2 + g.r, BALLCONTACT_POST, best);
    // The curl is cleared here and not in Respond, as soon as the post takes the lead; bar and net
    // are tested after this.
    if (best->kind == BALLCONTACT_POST && before.kind != BALLCONTACT_POST) fc->curl = 0;
  }
  auto inBarBand = [&](float y) { return y >= g.H - g.r - 10 && y <= g.H + g.B + g.r + 10; };
  float mouth = g.P / 2 + g.G + g.r;
  if ((inBarBand(p.y) || inBarBand(a.y)) && (ax <= mouth || apx <= mouth)) {
    float by = g.H + g.B / 2 - g.r, bz = Side(p.z) * (g.L2 - g.P / 2), t;
    // The same circle sweep as for a pole, but in the height-depth plane. The bar has ends, so x
    // at the moment of contact must also lie within the mouth.
    if (BALL_sweptCircleTime(a.y, a.z, p.y, p.z, by, bz, g.B / 2 + g.r, best->fraction, &t) &&
        MATH_abs(a.x + t * (p.x - a.x)) <= mouth)
      *best = Candidate{BALLCONTACT_CROSSBAR, t, by, bz};
  }
}

void NetTests(BALL_FORECAST_DEF* fc, std::uint32_t* flags, int tick, const BallGoalGeometry& g, Candidate* best) {
  const COORD3 &p = fc->position, &a = fc->previousPosition;
  float ax = fc->absX, apx = fc->absPrevX, az = fc->absZ, apz = fc->absPrevZ;
  // The net tests work on copies. If they change nothing, the candidate keeps its axis, which
  // Respond needs for the normal of a post or bar.
  int kind = best->kind;
  float f = best->fraction;
  float low = g.H + g.B / 2 - 2 * g.r;
  if (apx <= g.P / 2 + g.G - g.r + 32 && apz <= g.Z3 && (p.y < low || a.y < low))
    BALL_testNetFromInside(fc, flags, tick, &f, &kind);
  float mouth = g.P / 2 + g.G + g.r;
  if ((az >= g.L2 || apz >= g.L2) && (az <= g.Z3 || apz <= g.Z3) && (ax <= mouth || apx <= mouth) &&
      (p.y <= g.hT || a.y <= g.hT))
    BALL_testNetFromOutside(fc, &f, &kind);
  if (kind != best->kind || f != best->fraction) *best = Candidate{kind, f, 0, 0};
}

// Velocity in the frame of a unit normal (n1, n2) on the axes (v1, v2), the
// third component w: every component scaled, the two others shortened by
// loss times the normal part, the normal part turned back.
void Rebound(float* v1, float* v2, float* w, float n1, float n2, float scale, float loss, float back) {
  float vn = (*v1 * n1 + *v2 * n2) * scale;
  float vt = (-*v1 * n2 + *v2 * n1) * scale;
  float vw = *w * scale;
  // The losses use the incoming normal speed, so they come before it is turned back. For a post
  // with normal (-1, 0), an incoming (10, 5) scales to a normal part of -8 and a sideways part of
  // 4, which loses 3.2; the result is (-4, 0.8).
  vt = Shrink(vt, loss * MATH_abs(vn));
  vw = Shrink(vw, loss * MATH_abs(vn));
  vn *= back;
  *v1 = vn * n1 - vt * n2;
  *v2 = vn * n2 + vt * n1;
  *w = vw;
}

void HardContact(BALL_FORECAST_DEF* fc, int tick) {
  // Keeps the first hard contact of the forecast; later ones leave the tick alone.
  if (fc->eventTicks[FCTICK_GOAL_EVENT3] < 0) fc->eventTicks[FCTICK_GOAL_EVENT3] = std::int16_t(tick);
}

void Respond(BALL_FORECAST_DEF* fc, std::uint32_t* flags, int tick, const Candidate& c) {
  const COORD3 a = fc->previousPosition, e = fc->position;
  COORD3 C = {a.x + c.fraction * (e.x - a.x), a.y + c.fraction * (e.y - a.y), a.z + c.fraction * (e.z - a.z)};
  COORD3& v = fc->velocity;
  const BALL_STATE_DEF& b = BALL_state();
  switch (c.kind) {
    case BALLCONTACT_POST: {
      *flags |= BALLFC_POST;
      HardContact(fc, tick);
      float nx = C.x - c.axisA, nz = C.z - c.axisB, len = MATH_sqrt(nx * nx + nz * nz);
      // With the centre exactly on the axis there is no normal, and the velocity stays as it was.
      if (len > 0) Rebound(&v.x, &v.z, &v.y, nx / len, nz / len, 0.8f, 0.4f, -0.5f);
      fc->position = C;
      break;
    }
    case BALLCONTACT_CROSSBAR: {
      *flags |= BALLFC_CROSSBAR;
      HardContact(fc, tick);
      float ny = C.y - c.axisA, nz = C.z - c.axisB, len = MATH_sqrt(ny * ny + nz * nz);
      if (len > 0) Rebound(&v.y, &v.z, &v.x, ny / len, nz / len, 0.6f, 0.6f, -0.6f);
      // Without this push a ball could balance on the bar. A z speed of 0.05 becomes 0.3, -0.05
      // becomes -0.3, and exactly 0 becomes 0.25.
      if (MATH_abs(v.z) < 0.1f) v.z += v.z < 0 ? -0.25f : 0.25f;
      fc->position = C;
      // A ball lying on the bar meets it again early in every tick: kept at
      // the contact point it would never move, the rebound's motion along
      // the bar lost each time. It goes on for the rest of the tick.
      {
        const float rest = 1 - c.fraction;
        fc->position = {C.x + rest * v.x, C.y + rest * v.y, C.z + rest * v.z};
      }
      break;
    }
    case BALLCONTACT_SIDE_WALL:
    case BALLCONTACT_END_WALL: {
      *flags |= BALLFC_CAUGHT;
      float& w = c.kind == BALLCONTACT_SIDE_WALL ? v.x : v.z;
      w = -0.75f * w;
      // An incoming 20 has become -15 by now, and -5 under the status bit.
      if (b.status & kWallClampStatus) w = w > kWallClamp ? kWallClamp : (w < -kWallClamp ? -kWallClamp : w);
      HardContact(fc, tick);
      fc->position = C;
      break;
    }
    case BALLCONTACT_CORNER_FLAG:
    case BALLCONTACT_BEHIND_GOAL_POST: {
      *flags |= BALLFC_OBJECT;
      HardContact(fc, tick);
      float nx = C.x - c.axisA, nz = C.z - c.axisB, len = MATH_sqrt(nx * nx + nz * nz);
      float k = c.kind == BALLCONTACT_CORNER_FLAG ? 0.2f : 0.6f;
      if (len > 0) {
        nx /= len;
        nz /= len;
        float d = v.x * nx + v.z * nz;
        // Mirrors the horizontal velocity about the normal and keeps the share k: 10 straight into
        // a corner flag comes back as 2, into a post behind the goal as 6.
        v.x = k * (v.x - 2 * d * nx);
        v.z = k * (v.z - 2 * d * nz);
      }
      v.y *= 0.5f;
      fc->position = C;
      break;
    }
    default:
      // The remaining kinds come from the net tests, which handle position and velocity on their
      // own terms from the contact point.
      BALL_respondNetContact(fc, flags, tick, c.kind, C);
      break;
  }
}

// Not part of the contest for the earliest contact: it sweeps to the position left after Respond
// has answered the winner.
void Stadium(BALL_FORECAST_DEF* fc, std::uint32_t* flags, int tick) {
  float f;
  COORD3 n;
  if (!BALL_sweepStadium(fc->previousPosition, fc->position, &f, &n)) return;
  ContactSurface surface;
  BALL_makeContactSurface(&surface, n, 0.4f, nullptr);
  ContactParams prm;
  prm.maxSpeed = 10000;
  COORD3 v;
  float curl, back;
  // If nothing is resolved, velocity and spin stay, but the ball is still moved to the contact
  // point and the contact recorded.
  if (BALL_resolveContact(fc->position, fc->velocity, fc->curl, fc->backSpin, surface, &v, &curl, &back, prm)) {
    fc->velocity = v;
    fc->curl = curl;
    fc->backSpin = back;
  }
  const COORD3 &a = fc->previousPosition, &e = fc->position;
  fc->position = {(1 - f) * a.x + f * e.x, (1 - f) * a.y + f * e.y, (1 - f) * a.z + f * e.z};
  *flags |= BALLFC_OBJECT;
  if (fc->eventTicks[FCTICK_FIRST_OBJECT] < 0) fc->eventTicks[FCTICK_FIRST_OBJECT] = std::int16_t(tick);
}
}  // namespace

void ball_setSimplifiedForecast(bool on) { simplified = on; }
bool ball_simplifiedForecast() { return simplified; }

int ball_forecastStopTick() {
  const std::int16_t* ev = BALL_state().forecast.eventTicks;
  int stop = -1;
  for (int i : {FCTICK_GOAL_LINE, FCTICK_GOAL})
    if (ev[i] >= 0 && (stop < 0 || ev[i] < stop)) stop = ev[i];
  return stop;
}

bool ball_resolveForecastContacts(BALL_FORECAST_DEF* fc, std::uint32_t* flags, int tick) {
  const BallGoalGeometry g = BALL_goalGeometry();
  const float r = g.r;
  const BALL_STATE_DEF& b = BALL_state();
  HeightCrossing(fc, flags, tick);
  bool groundContact = Ground(fc, flags, tick);
  fc->absX = MATH_abs(fc->position.x);
  fc->absZ = MATH_abs(fc->position.z);
  Candidate best;
  if (b.physics.invisibleWalls != 0) Walls(fc, g, &best);
  if (!simplified || (b.status & BALLSTATUS_IN_HANDS)) {
    Poles(fc, g, &best);
    if (fc->absZ > g.L2 - 408 && fc->absX < 480) {
      // A ball held in the net skips frame and net tests. The state is read again below because
      // the calls in between can change it.
      if (fc->goalState == 2) {
        BALL_updateNetSubState(fc);
      } else {
        Frame(fc, g, &best);
        NetTests(fc, flags, tick, g, &best);
      }
      if (fc->goalState == 2) BALL_dampInNet(fc);
    }
  }
  if (best.kind != BALLCONTACT_NONE) {
    Respond(fc, flags, tick, best);
    // Respond may have moved the ball, and the line and area tests below read these values.
    fc->absX = MATH_abs(fc->position.x);
    fc->absZ = MATH_abs(fc->position.z);
  }
  float ax = fc->absX, az = fc->absZ;
  float W2 = g.W2, L2 = g.L2;
  BallMatchFlow* flow = BALL_flow();
  if (flow && flow->PlayState() == kOpenPlayState) {
    // The centre is past the line by less than the radius, so the ball still overhangs it.
    if ((az > L2 && az < L2 + r) || (ax > W2 && ax < W2 + r)) *flags |= BALLFC_STRADDLE;
  }
  // Out means past the line by more than the radius. The end line is checked first, and both lines
  // share one tick slot that keeps the first exit.
  if (az > L2 + r) {
    if (fc->eventTicks[FCTICK_GOAL_LINE] < 0) fc->eventTicks[FCTICK_GOAL_LINE] = std::int16_t(tick);
    *flags |= BALLFC_OUT_OF_LINES;
    if (fc->eventTicks[FCTICK_GOAL] >= 0) *flags |= BALLFC_OUT_AFTER_GOAL;
  } else if (ax > W2 + r) {
    if (fc->eventTicks[FCTICK_GOAL_LINE] < 0) fc->eventTicks[FCTICK_GOAL_LINE] = std::int16_t(tick);
    *flags |= BALLFC_OUT_OF_LINES;
  }
  if ((*flags & BALLFC_OUT_OF_LINES) && !simplified) {
    Stadium(fc, flags, tick);
    ax = fc->absX = MATH_abs(fc->position.x);
    az = fc->absZ = MATH_abs(fc->position.z);
  }
  const PitchConstants& pitch = PITCH_constants();
  // Tested on the final position of the tick, with no outer limit in depth, so a ball behind the
  // goal line still counts within the width.
  if (az > L2 - pitch.boxDepth && ax < pitch.boxHalfWidth) {
    *flags |= BALLFC_PENALTY_AREA;
    if (fc->eventTicks[FCTICK_PENALTY_AREA] < 0) fc->eventTicks[FCTICK_PENALTY_AREA] = std::int16_t(tick);
  }
  if (az > L2 - pitch.goalAreaDepth && ax <= pitch.goalAreaHalfWidth) {
    *flags |= BALLFC_GOAL_AREA;
    if (fc->eventTicks[FCTICK_GOAL_AREA] < 0) fc->eventTicks[FCTICK_GOAL_AREA] = std::int16_t(tick);
  }
  // Runs last so that the latch sees the finished flags. Outside state 0, a tick without net bits
  // of its own takes them from the latch, so the net contact stays visible until the state returns
  // to 0.
  if (fc->goalState == 0) {
    fc->contactLatch = *flags;
  } else {
    if (*flags & BALLFC_NET_MASK)
      fc->contactLatch = *flags;
    else
      *flags |= fc->contactLatch & BALLFC_NET_MASK;
    if (fc->goalState == 2) {
      *flags |= BALLFC_IN_NET;
      fc->contactLatch |= BALLFC_IN_NET;
    }
  }
  return groundContact;
}
