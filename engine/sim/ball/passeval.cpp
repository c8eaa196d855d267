// What the passing system offers the team AI and the set pieces for choosing
// passes: nearest players, interception distances along a pass line, a
// player's displacement ahead, the busy test, the score of a candidate pass
// target and the open space the ball carrier's team can pass into.
#include "engine/platform/settings/hashtable.h"
#include "engine/sim/ball/ballinternal.h"
#include "engine/sim/ball/kicksysinternal.h"
#include "engine/sim/ball/passing.h"

using namespace kicksys;

namespace {
// Compared with squared distances, so players more than about 6928 away are not found at all.
constexpr float kIgnoredDistanceSq = 48000000;
// In turns, equal to 14 degrees on either side of the pass line.
constexpr float kScoreWindow = 0.0388889f;
constexpr int kMaxLanes = 11;
constexpr int kMaxVertices = 11;

// The seed has to be the one behind AnimMotionInfo::typeHash, or the comparisons in
// PLAYER_predictDisplacement never match.
std::uint32_t TypeHash(const char* name) { return HASHTABLE_hash(name, 5381); }

// The thirds of the pitch seen from a side's own end: 0 own, 1 middle, 2
// attacking.
int ThirdOf(int side, const COORD3& p) {
  // With a length of 3000, a point 900 from the own goal line is in third 0, one at 1000 in third
  // 1 and one at 2000 in third 2.
  float fromOwnLine = MATH_abs(p.z - OwnGoalZ(side));
  float third = PITCH_constants().length / 3;
  if (fromOwnLine < third) return 0;
  return fromOwnLine < 2 * third ? 1 : 2;
}
}  // namespace

// Returns -1 when no player qualifies. Empty slots are skipped, the strict comparison lets the
// lower index win a tie, and an index of -1 leaves nobody out.
int PASS_findNearestPlayerIndexExcept(int team, const COORD3& point, int index) {
  KickWorld& w = W();
  int n = w.PlayerCount(team);
  int best = -1;
  float bestSq = kIgnoredDistanceSq;
  for (int i = 0; i < n; ++i) {
    const Player* p = w.PlayerAt(team, i);
    if (!p || i == index) continue;
    float d = SqXZ(PositionOf(p), point);
    if (d < bestSq) {
      bestSq = d;
      best = i;
    }
  }
  return best;
}

int PASS_findNearestPlayerIndex(int team, const COORD3& point) {
  return PASS_findNearestPlayerIndexExcept(team, point, -1);
}

const Player* PASS_findNearestPlayerExcept(int team, const COORD3& point, int index) {
  int i = PASS_findNearestPlayerIndexExcept(team, point, index);
  return i < 0 ? nullptr : W().PlayerAt(team, i);
}

const Player* PASS_findNearestPlayer(int team, const COORD3& point) {
  return PASS_findNearestPlayerExcept(team, point, -1);
}

bool PassingSys::IsNotBehind(const COORD3& a, const COORD3& b) const {
  // With the own goal at negative z, a at -100 and b at 50 differ by -150. The signs match, so a
  // is behind b.
  return Sign(a.z - b.z) != Sign(OwnGoalZ(side));
}

bool PASS_isOffPitchPoint(const COORD3& point) { return PASS_isOffPitch(point); }

// Considers players who are nearer to the start than the target is and within a ninth of a turn
// (40 degrees) of the line, and returns the smallest distance from one of them to the segment. A
// result of 0 can mean that nobody qualified as well as that a player stands on the line.
float PASS_getInterceptDistance(const COORD3& from, const COORD3& to, int team) {
  KickWorld& w = W();
  float D = MATH_distanceXZ(from, to);
  float h = HeadingXZ(from, to);
  float best = 0;
  bool found = false;
  int n = w.PlayerCount(team);
  for (int i = 0; i < n; ++i) {
    const Player* p = w.PlayerAt(team, i);
    if (!p) continue;
    COORD3 at = PositionOf(p);
    if (!(MATH_distanceXZ(from, at) < D)) continue;
    if (!(MATH_absWrappedTurns(HeadingXZ(from, at) - h) < 0.1111111f)) continue;
    COORD3 c = AIMATH_closestPointOnSegment(&from, &to, &at);
    float d = MATH_distanceXZ(at, c);
    if (!found || d < best) {
      best = d;
      found = true;
    }
  }
  return best;
}

float PASS_noisySkill(float x) { return Clamp(AIMATH_gaussianRandNum(x, 0.2f, nullptr), 0, 1); }

// The speed is per tick, so this is where the player will be after eight ticks at his present
// speed and direction.
void PLAYER_getLeadPoint(COORD3* point, const Player* player) {
  *point = Offset(PositionOf(player), W().MoveDirection(player), 8 * W().AnimationSpeed(player));
}

// The animation decides how the move is measured. A canned sequence supplies its own distance and
// is extended past its end, the two touch types use their distance regardless of ticks, and the
// rest run on at the current speed. The three output pointers may be null.
void PLAYER_predictDisplacement(DisplacementQuery* q) {
  KickWorld& w = W();
  const Player* p = q->player;
  float speed = w.AnimationSpeed(p);
  float distance, heading;
  AnimMotionInfo m{};
  bool has = w.AnimMotion(p, &m);
  // Decelerating adds 1.5 times the squared speed: at speed 4 over 10 ticks the distance is 24 +
  // 40 = 64 instead of 40.
  auto extend = [&](float s, float ticks) { return q->decelerate ? 1.5f * s * s + s * ticks : s * ticks; };
  if (has && m.typeHash == TypeHash("CannedSequenceInstance")) {
    distance = m.rootDistance;
    heading = MATH_wrapTurns(m.facing + m.rootHeading);
    float endSpeed = m.hasEndSpeed ? m.endSpeed : m.channelSpeed;
    // Just the ticks left after the sequence ends are extended. With 20 remaining, 30 asked, a
    // root distance of 100 and an end speed of 5, the total is 100 + 10 * 5 = 150 when not
    // decelerating.
    float after = q->ticks > m.remaining ? q->ticks - m.remaining : 0;
    if (after > 0) distance += extend(endSpeed, after);
  } else if (has && (m.typeHash == TypeHash("BranchingTouch") || m.typeHash == TypeHash("ContactPoleInstance"))) {
    distance = m.rootDistance;
    heading = MATH_wrapTurns(m.facing + m.rootHeading);
  } else {
    distance = extend(speed, q->ticks);
    heading = w.MoveDirection(p);
  }
  q->heading = heading;
  if (q->distance) *q->distance = distance;
  if (q->outHeading) *q->outHeading = heading;
  if (q->point) *q->point = Offset(PositionOf(p), heading, distance);
}

float PLAYER_getRemainingAnimTicks(const Player* player) {
  AnimMotionInfo m{};
  if (!W().AnimMotion(player, &m)) return 0;
  // A negative count, or one of 1000 and more, is treated as no animation and gives 0.
  return m.remaining >= 0 && m.remaining < 1000 ? m.remaining : 0;
}

// Some tasks block a pass outright, others only while enough of the animation is left. As a player
// without a usable animation has 0 ticks left, tasks 6, 28 and 33 then count as not busy.
bool PLAYER_isBusyForPass(const Player* player) {
  switch (BP().TaskId(player)) {
    case 7:
    case 27:
    case 32:
    case 34:
    case 37:
      return true;
    case 6:
      return PLAYER_getRemainingAnimTicks(player) > 30;
    case 28:
    case 33:
      return PLAYER_getRemainingAnimTicks(player) > 8;
    default:
      return false;
  }
}

float PASS_getLobDistanceFraction(float d) {
  // Distances outside the limits give 0 or 1. The limits must differ, since their difference is
  // the divisor. LOBPASS_calcContextError scales distance in the same way.
  return (Clamp(d, AI_lobMinDistance, AI_lobMaxDistance) - AI_lobMinDistance) / (AI_lobMaxDistance - AI_lobMinDistance);
}

float PASS_getCrossDistanceFraction(float d, bool groundCross) {
  float lo = AI_crossMinDistance(groundCross);
  return (Clamp(d, lo, AI_crossMaxDistance) - lo) / (AI_crossMaxDistance - lo);
}

// Builds terms of roughly 0 to 1 and mixes them with weights chosen by the third R is in. The
// weights add up to about 1 in each mix, so scores from different thirds stay on a similar scale.
float PassingSys::ScorePassTarget(const COORD3& P, const COORD3& R, bool noOpponents) {
  KickWorld& w = W();
  const COORD3 O = origin;
  float D = MATH_distanceXZ(O, P);
  float h = HeadingXZ(O, P);
  // Both start at their caps, so with no opponent near, the line counts as fully open and the
  // nearest opponent as 480 away. Opponents are taken at their lead points, and slot 0 is left
  // out.
  float a = kScoreWindow, m = 480;
  int other = 1 - side;
  int n = w.PlayerCount(other);
  for (int i = 1; i < n; ++i) {
    const Player* opp = w.PlayerAt(other, i);
    if (!opp) continue;
    COORD3 E;
    PLAYER_getLeadPoint(&E, opp);
    float OE = MATH_distanceXZ(O, E);
    // Opponents within 144 of the passer affect neither term.
    if (!(OE >= 144)) continue;
    float off = MATH_absWrappedTurns(HeadingXZ(O, E) - h);
    // An opponent beyond P cannot cut the pass, so only nearer ones narrow the angle.
    if (off <= kScoreWindow && OE < D) a = Min(a, off);
    float EP = MATH_distanceXZ(E, P);
    if (EP < m && D > 0 && EP / D < 1.1f) m = EP;
  }
  const float G = AttackedGoalZ(side);
  const COORD3 goal = {0, 0, G};
  float z = Min(MATH_abs(P.z - R.z), 720) / 720;
  float x = 1 - Min(MATH_abs(P.x - R.x), 480) / 480;
  float t = MATH_wrapTurns(HeadingXZ(R, goal) - HeadingXZ(R, P));
  // The part of the way from R to P that leads towards the goal. A P 600 away and 60 degrees off
  // the goal line of sight gains 300, so f is 300 / 720 = 0.42. Moving away from goal gives 0.
  float f = Clamp(MATH_cosTurns(t) * MATH_distanceXZ(R, P), 0, 720) / 720;
  // noOpponents sets these terms to 0, not to full marks, so such scores run lower and should not
  // be compared with ordinary ones. An opponent 7 degrees off the line gives i = 0.5.
  float i = noOpponents ? 0 : a / kScoreWindow;
  float o = noOpponents ? 0 : m / 720;
  switch (ThirdOf(side, R)) {
    case 0:
      return 0.6f * i + 0.25f * z + 0.15f * x;
    case 1:
      return 0.45f * f + 0.55f * i;
    default:
      break;
  }
  const PitchConstants& k = PITCH_constants();
  // The distance from the goal centre to where the halfway line meets the touchline. From there
  // outwards g is 0, and on the goal centre it is 1.
  float r = MATH_sqrt(k.halfWidth * k.halfWidth + G * G);
  float g = 1 - Min(MATH_distanceXZ(P, goal), r) / r;
  bool attackedHalf = P.z * Sign(G) > 0;
  bool deep = (attackedHalf && PITCH_isInAnyPenaltyArea(&P)) || k.halfLength - MATH_abs(P.z) < 216;
  float c = Min(MATH_absWrappedTurns(HeadingXZ(P, goal) - HeadingXZ(P, COORD3{P.x, 0, G})), 0.25f);
  // Full marks up to 45 degrees off square to the goal, then falling to 0 at 90. An angle of
  // 0.1875 of a turn gives 0.5.
  float s = c <= 0.125f ? 1 : 1 - (c - 0.125f) / 0.125f;
  if (deep) return 0.18f * f + 0.12f * o + 0.28f * s + 0.25f * i + 0.17f * g;
  return 0.2f * (0.66f * z + 0.33f * x) + 0.2f * f + 0.4f * i + 0.2f * o;
}

// --- Open space ------------------------------------------------------------------

namespace {
struct Lane {
  COORD3 a, b;  // ends on the pitch boundary
};

struct OpenSpace {
  const Player* owner = nullptr;
  bool flag = false;
  COORD3 lead{0, 0, 0};
  float spacing = 0.5f;
  Lane lanes[kMaxLanes];
  int laneCount = 0;
  COORD3 vertices[kMaxVertices];
  int vertexCount = 0;
  COORD3 points[kOpenSpaceMax];
  int pointCount = 0;
};
// One shared work area, reset at the start of each PASS_findOpenSpace call, so the search must not
// run twice at the same time.
OpenSpace g_space;

// The line through S perpendicular to heading K, cut by the pitch
// rectangle; false when it misses the rectangle.
bool LaneEnds(const COORD3& S, float K, Lane* lane) {
  const PitchConstants& k = PITCH_constants();
  float sn, cs;
  MATH_sinCosTurns(K, &sn, &cs);
  // Along the line: (cos K, -sin K), perpendicular to (sin K, cos K).
  float dx = cs, dz = -sn;
  // Each slab cuts the range t0..t1 further, and what remains is the stretch inside both the width
  // and the length of the pitch.
  float t0 = -1e9f, t1 = 1e9f;
  if (!ball_clipSlab(S.x, dx, -k.halfWidth, k.halfWidth, &t0, &t1) ||
      !ball_clipSlab(S.z, dz, -k.halfLength, k.halfLength, &t0, &t1))
    return false;
  lane->a = {S.x + t0 * dx, 0, S.z + t0 * dz};
  lane->b = {S.x + t1 * dx, 0, S.z + t1 * dz};
  return true;
}

// Whether O can be joined to V without crossing a lane other than the ones
// V lies on.
bool Visible(const OpenSpace& s, const COORD3& V, int skipA, int skipB) {
  for (int i = 0; i < s.laneCount; ++i) {
    if (i == skipA || i == skipB) continue;
    if (AIMATH_segmentIntersection(&s.lead, &V, &s.lanes[i].a, &s.lanes[i].b, nullptr)) return false;
  }
  return true;
}

void AddVertex(OpenSpace* s, const COORD3& V) {
  // Further vertices are dropped once the array is full. Lane crossings are added before lane
  // ends, so the ends are the first to go.
  if (s->vertexCount < kMaxVertices) s->vertices[s->vertexCount++] = V;
}
}  // namespace

// Puts a line across the way to each opponent considered, keeps the crossings and ends visible
// from the owner's lead point, orders them around him and samples the edges between them. The
// points array needs room for kOpenSpaceMax entries, or may be null when just the count is wanted.
int PASS_findOpenSpace(const Player* owner, bool flag, COORD3* points, int* count) {
  KickWorld& w = W();
  OpenSpace& s = g_space;
  s = OpenSpace{};
  s.owner = owner;
  s.flag = flag;
  if (count) *count = 0;
  if (!owner) return 0;
  int side = SideOf(owner);
  PassingSys::Get(side);
  PLAYER_getLeadPoint(&s.lead, owner);
  const COORD3 O = s.lead;
  const float G = AttackedGoalZ(side), sG = Sign(G);
  int other = 1 - side;
  s.spacing = 0.5f;
  if (flag) {
    const Player* mark = w.DesignatedPlayer(other);
    // Multiplying z by the sign of the attacked goal makes larger mean further forward for either
    // side. With the designated opponent ahead, lines move closer to the owner, from 0.5 to 0.4 of
    // the distance.
    if (mark && O.z * sG < PositionOf(mark).z * sG) s.spacing = 0.4f;
  }
  const bool ownerInOwnThird = ThirdOf(side, PositionOf(owner)) == 0;
  int n = w.PlayerCount(other);
  for (int i = 0; i < n && s.laneCount < kMaxLanes; ++i) {
    const Player* opp = w.PlayerAt(other, i);
    if (!opp) continue;
    COORD3 E;
    PLAYER_getLeadPoint(&E, opp);
    float K = HeadingXZ(O, E);
    float d = MATH_distanceXZ(O, E);
    // Opponents nearer than r get no line when flag is off. With flag on, r runs from 336 for one
    // straight ahead to 480 for one a quarter turn or more aside, so 408 at an eighth, and is 120
    // throughout when the owner is in his own third.
    float r = 576;
    if (flag) {
      float q = ThirdOf(other, PositionOf(opp)) == 0 ? HeadingXZ(O, COORD3{0, 0, G}) : MATH_atan2Turns(0, sG);
      float a0 = ownerInOwnThird ? 120.0f : 336.0f, a1 = ownerInOwnThird ? 120.0f : 480.0f;
      r = MapClamped(Min(MATH_absWrappedTurns(K - q), 0.25f), 0, 0.25f, a0, a1);
    }
    if (d < r) {
      if (!flag) continue;
      // A close opponent is moved towards the owner by ten times his speed value, and is dropped
      // if that leaves him within 192.
      E = Offset(E, MATH_wrapTurns(K + 0.5f), 10 * w.SpeedValue(opp));
      d = MATH_distanceXZ(O, E);
      if (d < 192) continue;
    }
    float e;
    if (BP().IsGoalkeeper(opp))
      e = 1104 < d / 2 ? d - 1104 : 0.4f * d;
    else
      e = d * s.spacing;
    Lane lane;
    // A line that misses the pitch bounds nothing on it and takes no slot.
    if (LaneEnds(Offset(O, K, e), K, &lane)) s.lanes[s.laneCount++] = lane;
  }
  for (int i = 0; i < s.laneCount; ++i)
    for (int j = i + 1; j < s.laneCount; ++j) {
      COORD3 X;
      if (AIMATH_segmentIntersection(&s.lanes[i].a, &s.lanes[i].b, &s.lanes[j].a, &s.lanes[j].b, &X) &&
          Visible(s, X, i, j))
        AddVertex(&s, X);
    }
  for (int i = 0; i < s.laneCount; ++i) {
    // An end lies on one lane, so -1 stands for no second lane to skip.
    if (Visible(s, s.lanes[i].a, i, -1)) AddVertex(&s, s.lanes[i].a);
    if (Visible(s, s.lanes[i].b, i, -1)) AddVertex(&s, s.lanes[i].b);
  }
  // Vertices visible from O, taken in the order of their heading from O,
  // can each be joined to the next without crossing a lane. Pairwise swaps
  // from the end keep equal headings in their found order.
  float keys[kMaxVertices];
  for (int i = 0; i < s.vertexCount; ++i) keys[i] = HeadingXZ(O, s.vertices[i]);
  for (int i = 1; i < s.vertexCount; ++i)
    for (int j = i; j > 0 && keys[j - 1] > keys[j]; --j) {
      // Key and vertex must be swapped together, or later comparisons would use another vertex's
      // heading.
      float k = keys[j];
      keys[j] = keys[j - 1];
      keys[j - 1] = k;
      COORD3 v = s.vertices[j];
      s.vertices[j] = s.vertices[j - 1];
      s.vertices[j - 1] = v;
    }
  const int attackedEnd = BP().EndIndex(side) == 0 ? 1 : 0;
  const float ownSign = Sign(OwnGoalZ(side));
  for (int i = 0; i < s.vertexCount && s.vertexCount > 1; ++i) {
    const COORD3& A = s.vertices[i];
    // The remainder joins the last vertex back to the first and closes the outline. With fewer
    // than two vertices there is no edge and the loop does not run.
    const COORD3& B = s.vertices[(i + 1) % s.vertexCount];
    if (PASS_isOffPitchPoint(A) && PASS_isOffPitchPoint(B)) continue;
    float len = MATH_distanceXZ(A, B);
    int samples = len <= 480 ? 1 : (len <= 1440 ? 2 : 4);
    for (int j = 0; j < samples && s.pointCount < kOpenSpaceMax; ++j) {
      // The start of an edge is sampled but not its end, which is the start of the next edge. A
      // length of 1000 gives two samples, at A and at the midpoint.
      float t = float(j) / float(samples);
      COORD3 p = {A.x + (B.x - A.x) * t, 0, A.z + (B.z - A.z) * t};
      // Points nearer the own goal than the lead point are rejected, unless they lie in the
      // attacked penalty area.
      bool ahead = (p.z - O.z) * ownSign <= 0;
      if (ahead || PITCH_isInPenaltyAreaOfEnd(attackedEnd, &p, 0)) s.points[s.pointCount++] = p;
    }
  }
  for (int i = 0; i < s.pointCount; ++i)
    if (points) points[i] = s.points[i];
  if (count) *count = s.pointCount;
  return s.pointCount;
}
