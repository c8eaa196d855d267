// Player speed, geometry helpers, restart spots and pitch zones.
#include "engine/sim/players/loco/geom.h"

#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ballworld.h"
#include "engine/sim/game/curves.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/loco/locoplayers.h"
#include "engine/sim/players/simfloat.h"

namespace {

constexpr float kBoxHalfWidth = 1056;
constexpr float kBoxDepth = 864;
constexpr float kBig = 3.4028235e38f;
constexpr float kSmallest = 1.17549435e-38f;

// Holds one shared point: each set overwrites the last, and reads give the origin until the first
// set.
COORD3 g_incident{0, 0, 0};

COORD3 Sub(const COORD3& a, const COORD3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
COORD3 Add(const COORD3& a, const COORD3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
COORD3 Scale(const COORD3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(const COORD3& a, const COORD3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
COORD3 Cross(const COORD3& a, const COORD3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Length(const COORD3& a) { return MATH_sqrt(Dot(a, a)); }
COORD3 Normalize(const COORD3& a) {
  const float l = Length(a);
  // A zero vector comes back unchanged, which avoids a division by zero, so the result is not unit
  // length in that case.
  return l > 0 ? Scale(a, 1.0f / l) : a;
}

// The unit vector from the axis point nearest the hit to the hit.
COORD3 CylinderNormal(const COORD3& hit, const COORD3& c, const COORD3& e, float r) {
  const COORD3 d = Sub(hit, c);
  // By Pythagoras, a surface hit 5 from c with r = 3 leaves 25 - 9 = 16, so it lies 4 along the
  // axis. Rounding can push q just below zero, hence the clamp before the root.
  float q = Dot(d, d) - r * r;
  const float s = MATH_sqrt(q > 0 ? q : 0.0f);
  return Normalize(Sub(hit, Add(c, Scale(e, s))));
}

// Headings taken in [0, 1), 0.9999 and above read as 0.
float Unit(float h) {
  h = h - static_cast<float>(SIM_floatToInt(h));
  // The remainder of a negative heading is lifted by one turn, so -0.25 becomes 0.75.
  if (h < 0) h += 1;
  return h >= 0.9999f ? 0.0f : h;
}

}  // namespace

// Stamina's curve value blends from base towards the player's sprint speed. With base 7.25, a
// sprint value of 1 and a stamina value of 0.5, the result is 7.25 + 0.5 * 1.5 = 8. A slowed
// player gets the fixed speed whatever the base.
float PLAYER_getCurveSpeed(const Player* p, float base, int curve) {
  LocoPlayers* players = LOCO_players();
  if (!players || !p) return base;
  if (players->Slowed(p)) return kSlowedSpeed;
  const float sprint = CURVE_eval(curve, players->RawAttributeFraction(p, 10));
  const float stamina = CURVE_eval(kStaminaSpeedCurve, players->Stamina(p));
  return base + stamina * ((sprint * 1.5f + 7.25f) - base);
}

float PLAYER_getMaxSpeed(const Player* p) { return PLAYER_getCurveSpeed(p, 7.25f, kSprintSpeedCurve); }

// Returns the number of roots written; at 0 the outputs are left untouched. The roots are not
// sorted, so callers must order them themselves.
int MATH_solveQuadratic(float a, float b, float c, float* t1, float* t2) {
  if (a == 0) {
    if (b == 0) return 0;
    *t1 = *t2 = -c / b;
    return 1;
  }
  // Negating the whole equation keeps its roots but makes b non-negative, so q adds two terms of
  // like sign and loses no precision to cancellation. For 1, -3, 2 this gives q = -4 and the roots
  // 2 and 1.
  if (b < 0) {
    a = -a;
    b = -b;
    c = -c;
  }
  const float d = b * b - 4 * a * c;
  if (d < 0) return 0;
  const float q = -b - MATH_sqrt(d);
  *t1 = q / (2 * a);
  // q is zero only when b and d both are, and the division below would then fail; a double root is
  // reported once but fills both outputs.
  if (d != 0 && q != 0) {
    *t2 = 2 * c / q;
    return 2;
  }
  *t2 = *t1;
  return 1;
}

// Treats the cylinder as endless and E as a unit vector. Times are in multiples of B and may be
// negative, since hits behind A are not rejected. Outputs are written only on true.
bool MATH_rayCylinder(const COORD3& A, const COORD3& B, const COORD3& C, const COORD3& E, float r, float* tEnter,
                      float* tExit, float* tMid, COORD3* nEnter, COORD3* nExit) {
  const COORD3 BxE = Cross(B, E);
  const float n = Length(BxE);
  if (n != 0) {
    const COORD3 N = Scale(BxE, 1.0f / n);
    const COORD3 AC = Sub(A, C);
    const float d = SIM_abs(Dot(AC, N));
    // d is the shortest distance between the ray's line and the axis. Rejecting a miss here also
    // keeps the root below from going negative.
    if (r < d) return false;
    *tMid = -Dot(Cross(AC, E), N) / n;
    const COORD3 O = Normalize(Cross(N, E));
    // Half the chord divided by the speed across the axis: r = 5 and d = 3 give 4, and at a cross
    // speed of 2, h is 2.
    const float h = SIM_abs(MATH_sqrt(r * r - d * d) / Dot(B, O));
    *tEnter = *tMid - h;
    *tExit = *tMid + h;
    *nEnter = CylinderNormal(Add(A, Scale(B, *tEnter)), C, E, r);
    *nExit = CylinderNormal(Add(A, Scale(B, *tExit)), C, E, r);
    return true;
  }
  // Along the axis: the start's distance from the axis decides.
  const COORD3 AC = Sub(A, C);
  const COORD3 off = Sub(AC, Scale(E, Dot(AC, E)));
  // Inside the radius a parallel ray never leaves, so the entry time is a tiny positive number and
  // the exit time a huge one.
  if (r < Length(off)) return false;
  *nEnter = *nExit = Scale(B, -1.0f);
  *tEnter = kSmallest;
  *tExit = kBig;
  *tMid = 0;
  return true;
}

bool PITCH_isHeadingInBoxWindow(const COORD3& p, float heading, int end) {
  const float L = PITCH_constants().halfLength;
  float s, e;
  // The two corner points swap between ends so that the window runs from s up to e in the
  // direction of growing headings.
  if (end == 1) {
    s = Unit(MATH_atan2Turns(-kBoxHalfWidth - p.x, L - p.z));
    e = Unit(MATH_atan2Turns(kBoxHalfWidth - p.x, L - p.z));
  } else {
    s = Unit(MATH_atan2Turns(kBoxHalfWidth - p.x, -L - p.z));
    e = Unit(MATH_atan2Turns(-kBoxHalfWidth - p.x, -L - p.z));
  }
  const float x = Unit(heading);
  // When s > e the window crosses heading 0: with s = 0.9 and e = 0.1, both 0.95 and 0.05 are
  // inside but 0.5 is not. The bounds themselves are outside.
  return (s <= e && s < x && x < e) || (s > e && (x > s || x < e));
}

// Spots are all at the positive z end; an index out of range yields the origin.
COORD3 SITUATION_getSpot(SituationSpotTable table, int i) {
  const PitchConstants& pc = PITCH_constants();
  const float W = pc.halfWidth, L = pc.halfLength;
  switch (table) {
    case SituationSpotTable::ThrowIn: {
      static const float kZ[3] = {0.25f, 0.5f, 0.75f};
      if (i < 0 || i > 5) return {0, 0, 0};
      // The low bit picks the touchline and i / 2 the depth, so i = 3 gives -W at half of L.
      return {(i & 1) ? -W : W, 0, kZ[i / 2] * L};
    }
    case SituationSpotTable::FreeKick: {
      const COORD3 spots[5] = {{0.5f * W, 0, L - 1200}, {0, 0, L - 1200}, {-0.5f * W, 0, L - 1200},
                               {0.25f * W, 0, L - 1584}, {-0.25f * W, 0, L - 1584}};
      return i >= 0 && i < 5 ? spots[i] : COORD3{0, 0, 0};
    }
    case SituationSpotTable::FreeKickNearBox: {
      const COORD3 spots[10] = {{720, 0, L - 960},       {0, 0, L - 960},         {-720, 0, L - 960},
                                {720, 0, L - 1344},      {0, 0, L - 1344},        {-720, 0, L - 1344},
                                {W - 480, 0, L - 960},   {480 - W, 0, L - 960},   {W - 480, 0, L - 1728},
                                {480 - W, 0, L - 1728}};
      return i >= 0 && i < 10 ? spots[i] : COORD3{0, 0, 0};
    }
  }
  return {0, 0, 0};
}

bool PITCH_isAroundBoxEdge(const COORD3& p) {
  const float line = PITCH_constants().halfLength - kBoxDepth;
  const float az = SIM_abs(p.z);
  // The band reaches 288 from the box's front line towards halfway and 96 into the box, at either
  // end of the pitch.
  return az >= line - 288 && az <= line + 96 && SIM_abs(p.x) <= kBoxHalfWidth + 96;
}

// End 1 owns positive z. A point on the halfway line is therefore in the own half for end 1 and in
// the opponents' half for the other end.
std::uint32_t PITCH_getZoneFlagsForEnd(int end, const COORD3& p) {
  const float L = PITCH_constants().halfLength;
  const bool deepWide = SIM_abs(p.z) >= L - kBoxDepth - 240 && SIM_abs(p.x) > kBoxHalfWidth;
  // z at 0 counts as positive.
  const bool ownHalf = (p.z >= 0) == (end == 1);
  std::uint32_t flags;
  if (ownHalf) {
    flags = deepWide ? (ZONE_OWN_HALF | ZONE_OWN_DEEP_WIDE) : ZONE_OWN_HALF;
    const bool ownThird = end == 1 ? p.z >= L / 3 : p.z <= -L / 3;
    // The box-edge flag is only ever set together with the third's flag.
    if (ownThird) flags |= PITCH_isAroundBoxEdge(p) ? (ZONE_OWN_THIRD | ZONE_OWN_BOX_EDGE) : ZONE_OWN_THIRD;
    if (PITCH_isInAnyPenaltyArea(&p)) flags |= ZONE_OWN_BOX;
  } else {
    flags = deepWide ? (ZONE_OPPONENTS_HALF | ZONE_OPPOSING_DEEP_WIDE) : ZONE_OPPONENTS_HALF;
    const bool attackingThird = end == 1 ? p.z <= -L / 3 : p.z >= L / 3;
    if (attackingThird)
      flags |= PITCH_isAroundBoxEdge(p) ? (ZONE_ATTACKING_THIRD | ZONE_OPPOSING_BOX_EDGE) : ZONE_ATTACKING_THIRD;
    if (PITCH_isInAnyPenaltyArea(&p)) flags |= ZONE_OPPOSING_BOX;
  }
  return flags;
}

std::uint32_t PITCH_getZoneFlags(const Player* player, const COORD3& point) {
  BallPlayers* players = BALL_players();
  // Without a player or the player interface, the zones are worked out for end 0.
  const int end = players && player ? players->EndIndex(players->Side(player)) : 0;
  return PITCH_getZoneFlagsForEnd(end, point);
}

void PITCH_setIncidentPoint(const COORD3& point) { g_incident = point; }
COORD3 PITCH_getIncidentPoint() { return g_incident; }
