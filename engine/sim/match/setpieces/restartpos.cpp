// Restart positions for every restart kind and the kick-off pair.
#include "engine/sim/match/setpieces/restartpos.h"

#include "engine/sim/ai/aisort.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/ruleneighbours.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/setpieces/coordinator.h"
#include "engine/sim/match/setpieces/formation.h"
#include "engine/sim/match/setpieces/takers.h"
#include "engine/sim/match/setpieces/takersel.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/simfloat.h"

// Fills one shared store with a target spot per team and list index for a given restart kind, then
// reads it back to place or walk the players. Most kinds start from a base arrangement taken from
// the team AI, or from a scripted source, and then adjust spots in place. Placing, walking and
// slot lookups do not compute anything, so the spots must have been set for the current kind
// first. The throw-in also leaves a taker and throwMates behind, and a flag keeps it from being
// rebuilt until that flag is cleared.
#define LEAST __attribute__((weak))

namespace {

// Created on first request and shared by every caller that asks for the store; freeing it sets
// this back to null.
RestartPositions* g_store = nullptr;
ArrangedPositionSource g_arrangedSource = nullptr;
// Set when a throw-in arrangement starts; while it is true, further throw-in requests leave spots
// and picks as they are.
bool g_throwInDone = false;
ThrowInPicks g_picks[2];

// Clears the picks and both teams' throwMates together, since the two describe the same throw-in
// and must not mix men from different ones.
void ClearThrowInPicks() {
  for (int t = 0; t < 2; ++t) {
    g_picks[t] = ThrowInPicks{};
    for (Player*& m : TEAM_getRecord(t).throwMates) m = nullptr;
  }
}

// The goal kick's walk to the restart spots: a user's man is sent at most
// three times these toward his, at walking pace.
constexpr float kWalkReachRestartTeam = 250;
constexpr float kWalkReachOtherTeam = 350;
constexpr float kWalkSpeed = 3;
constexpr float kWalkBlend = 8;
constexpr float kCircleRadius = 480;
// Larger than the radius, so a moved man ends clear of the circle rather than on its edge.
constexpr float kCircleClear = 528;
constexpr float kTouchlineMargin = 96;
constexpr float kShootoutGather = 0.3f;
constexpr float kThrowInPullZ = 0.95f;
// This and the next value are added to a man's distance for ranking only; they never move a spot.
constexpr float kThrowInAttackerPenalty = 1680;
constexpr float kThrowInDefenderPenalty = 2160;
constexpr float kThrowInDeepZ = 528;
// Serves twice: the distance of a marker from his receiver, and the depth in front of the goal
// line of the point he shades toward.
constexpr float kMarkerGoalSide = 144;

// Fixed penalty spots (x, z toward the penalty end): table 1 of the team
// that defends that goal, table 2 of the kicking team.
constexpr float kPenaltySpots[2][6][2] = {
    {{1107, 2425}, {952, 2324}, {430, 2314}, {-245, 2209}, {-750, 2324}, {-1107, 2480}},
    {{1107, 2325}, {1107, 2050}, {530, 2324}, {-346, 2227}, {-677, 2324}, {-1089, 2389}}};

float Sign(float v) { return v < 0 ? -1.0f : 1.0f; }
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Null for an index past the team's count or past the 11 entries of a spot array, so loops can run
// to 11 whatever the team's size.
Player* PlayerAt(const TEAM_DEF_T& t, int i) { return i < t.playerCount && i < 11 ? t.players[i] : nullptr; }
std::int32_t LineOf(const Player* p) { return p ? FORMATION_lineOf(p->slot) : -1; }

// In open play the flow's restart team is not consulted; the attacking team stands in for it. The
// mask keeps the result usable as an index of 0 or 1.
std::int32_t RestartTeam() {
  const GameFlow& g = GAME_flow();
  if (g.gameState == GS_IN_PLAY) return TEAM_getAttacking().index & 1;
  return g.restartTeam & 1;
}

COORD3 ArrangedPosition(const Player* p, bool offence) {
  return g_arrangedSource ? g_arrangedSource(p, offence) : AI_arrangedPosition(p, offence);
}

// Slot 0 goes to the middle of his own goal line without asking the source. Entries with no player
// are skipped and keep whatever the store held before.
void BaseArrangement(RestartPositions* s) {
  const std::int32_t restartTeam = RestartTeam();
  const PitchConstants& k = PITCH_constants();
  for (int team = 0; team < 2; ++team) {
    const TEAM_DEF_T& t = TEAM_getRecord(team);
    for (int i = 0; i < 11; ++i) {
      const Player* p = PlayerAt(t, i);
      if (!p) continue;
      s->spots[team][i] = p->slot == 0 ? COORD3{0, 0, k.goalLineZ[t.end & 1]} : ArrangedPosition(p, team == restartTeam);
    }
  }
}

void ClearCentreCircle(RestartPositions* s) {
  const COORD3 c = PITCH_constants().centreSpot;
  for (int team = 0; team < 2; ++team) {
    const TEAM_DEF_T& t = TEAM_getRecord(team);
    for (int i = 0; i < 11; ++i) {
      if (!PlayerAt(t, i)) continue;
      COORD3& at = s->spots[team][i];
      const float dx = at.x - c.x, dz = at.z - c.z;
      const float d = MATH_sqrtf(dx * dx + dz * dz);
      // Strictly inside only: a spot at exactly 480 stays. One at (60, -80) has distance 100 and
      // heading (0.6, -0.8), so it moves to (316.8, -422.4).
      if (d >= kCircleRadius) continue;
      // A spot on the centre spot itself has heading 0: along +z.
      const float ux = d > 0 ? dx / d : 0.0f, uz = d > 0 ? dz / d : 1.0f;
      at = COORD3{c.x + ux * kCircleClear, 0, c.z + uz * kCircleClear};
    }
  }
}

// Scales the spots in place, so it must follow a fresh base arrangement; a second run alone would
// shrink them again, to 0.09 of the original.
void GatherForShootout(RestartPositions* s) {
  const float maxX = PITCH_constants().halfWidth - kTouchlineMargin;
  for (int team = 0; team < 2; ++team) {
    const TEAM_DEF_T& t = TEAM_getRecord(team);
    for (int i = 0; i < 11; ++i) {
      COORD3& at = s->spots[team][i];
      // Scaled first, then clamped: x 3000 becomes 900, while 9000 becomes 2700 and is cut back if
      // that passes the touchline margin.
      at.x = Clamp(at.x * kShootoutGather, -maxX, maxX);
      at.z = at.z * kShootoutGather;
      const Player* p = PlayerAt(t, i);
      if (p && p->slot == 0) at.x = at.z = 0;
    }
  }
}

// Carries the list index along with the player, so that after sorting the result can still be
// written to the right spot.
struct Pick {
  Player* p;
  int index;
  float key;
};

// The n entries with the smallest key, ascending (ties keep list order).
int SmallestFirst(Pick* picks, int count, int n) {
  // The comparator answers 1 when a belongs after b. The whole list is sorted, but the caller may
  // use only the returned number of entries, which is less than n for a short team.
  AI_insertionSort(picks, count, [](const Pick& a, const Pick& b) { return a.key > b.key ? 1 : 0; });
  return count < n ? count : n;
}

// Orders the picks by the z of their spots, the farthest in direction s
// first.
void FarthestAlong(Pick* picks, int n, RestartPositions* s, int team, float dir) {
  AI_insertionSort(picks, n, [&](const Pick& a, const Pick& b) {
    return dir * s->spots[team][a.index].z < dir * s->spots[team][b.index].z ? 1 : 0;
  });
}

void ThrowInArrangement(RestartPositions* s) {
  if (g_throwInDone) return;
  // Set before any work, so even an arrangement that finds no players counts as done.
  g_throwInDone = true;
  const PitchConstants& k = PITCH_constants();
  const COORD3 B = RULES_state().restartSpot;
  const float maxX = k.halfWidth - kTouchlineMargin;
  BaseArrangement(s);
  for (int team = 0; team < 2; ++team) {
    const TEAM_DEF_T& t = TEAM_getRecord(team);
    for (int i = 0; i < 11; ++i) {
      if (!PlayerAt(t, i)) continue;
      COORD3& at = s->spots[team][i];
      // Draws each man 5% closer to the ball's depth: one 1000 away in z ends 950 away.
      at.z = B.z + (at.z - B.z) * kThrowInPullZ;
      at.x = Clamp(at.x, -maxX, maxX);
    }
  }
  const int a = RestartTeam();
  TEAM_DEF_T& A = TEAM_getRecord(a);
  TEAM_DEF_T& D = TEAM_getRecord(a ^ 1);
  ThrowInPicks& pa = g_picks[a];
  // Must come before the taker and mates are written below, and it also drops those of the
  // previous throw-in. pa is a reference, so it stays valid.
  ClearThrowInPicks();

  // True when the ball is in the half the throwing team attacks and at least 528 from halfway.
  const bool deepInAttack = (B.z < 0) != (k.goalLineZ[A.end & 1] < 0) && SIM_abs(B.z) >= kThrowInDeepZ;
  Pick picks[11];
  int count = 0;
  for (int i = 0; i < 11; ++i) {
    Player* p = PlayerAt(A, i);
    if (!p) continue;
    float d = MATH_distanceXZ(B, s->spots[a][i]);
    // Deep in attack, forwards and defenders are held back from the throw: a forward 100 away
    // ranks as 1780 and loses to a midfielder at 1500. The same ranking picks the receivers.
    if (deepInAttack && LineOf(p) == 3) d += kThrowInAttackerPenalty;
    if (deepInAttack && LineOf(p) == 1) d += kThrowInDefenderPenalty;
    picks[count++] = Pick{p, i, d};
  }
  // One taker and up to three receivers.
  const int taken = SmallestFirst(picks, count, 4);
  if (taken == 0) return;
  pa.taker = picks[0].p;
  s->spots[a][picks[0].index] = COORD3{B.x, 0, B.z};

  // A team defending end 0 attacks toward +z.
  const float dir = (A.end & 1) == 0 ? 1.0f : -1.0f;
  const float side = B.x < 0 ? -1.0f : 1.0f;
  // Each pair is the distance infield from the touchline, then the distance forward: one ahead,
  // one nearly level, one behind.
  const float offsets[3][2] = {{288, 624}, {960, 48}, {336, -528}};
  COORD3 receiverSpots[3];
  Pick* receivers = picks + 1;
  const int nr = taken - 1;
  // Matches men to offsets by depth, so the most advanced receiver takes the forward spot and
  // paths cross less.
  FarthestAlong(receivers, nr, s, a, dir);
  for (int r = 0; r < nr; ++r) {
    COORD3 at{B.x - side * offsets[r][0], 0, B.z + dir * offsets[r][1]};
    // Catches spots beyond either goal line. With the ball 100 short of the line, the forward spot
    // lies 524 past it: it comes back to 48 inside and moves 262 farther infield.
    const float over = SIM_abs(at.z) - k.halfLength;
    if (over > 0) {
      at.x -= over * 0.5f * side;
      at.z = Clamp(at.z, -(k.halfLength - 48), k.halfLength - 48);
    }
    receiverSpots[r] = at;
    s->spots[a][receivers[r].index] = at;
    A.throwMates[r] = receivers[r].p;
  }

  count = 0;
  // Reuses the picks array for the other team, ranked by plain distance with no penalties.
  for (int i = 0; i < 11; ++i)
    if (Player* p = PlayerAt(D, i)) picks[count++] = Pick{p, i, MATH_distanceXZ(B, s->spots[a ^ 1][i])};
  const int nm = SmallestFirst(picks, count, 3);
  // Same direction as for the receivers, so entry r of both lists pairs up by depth.
  FarthestAlong(picks, nm, s, a ^ 1, dir);
  const COORD3 goalSide{0, 0, dir * (k.halfLength - kMarkerGoalSide)};
  // Stops at the number of receivers as well, because receiverSpots is filled only that far.
  for (int r = 0; r < nm && r < nr; ++r) {
    const COORD3 from = receiverSpots[r];
    const float dx = goalSide.x - from.x, dz = goalSide.z - from.z;
    const float len = MATH_sqrtf(dx * dx + dz * dz);
    COORD3 at = from;
    // A receiver standing on the goal-side point gives no direction; his marker then shares his
    // spot instead of dividing by zero.
    if (len > 0) {
      at.x += dx / len * kMarkerGoalSide;
      at.z += dz / len * kMarkerGoalSide;
    }
    s->spots[a ^ 1][picks[r].index] = at;
    D.throwMates[r] = picks[r].p;
  }
}

void PenaltyArrangement(RestartPositions* s) {
  const PitchConstants& k = PITCH_constants();
  BaseArrangement(s);
  const float ballZ = BALL_state().position.z;
  const float sz = ballZ < 0 ? -1.0f : 1.0f;
  const COORD3 mark{0, 0, sz * (k.halfLength - 576)};
  int previousM = 6;
  for (int team = 0; team < 2; ++team) {
    const TEAM_DEF_T& t = TEAM_getRecord(team);
    const int n = t.playerCount < 11 ? t.playerCount : 11;
    // Men given fixed spots: 11 players give 6, 9 give 5, 4 give none.
    int m = n - 4 < 6 ? n - 4 : 6;
    // The second team gets no more fixed spots than the first: with 9 and 11 players both fill 5.
    if (m > previousM) m = previousM;
    // Under four players gives a negative count; this team and any after it then keep the base
    // arrangement, without the corrections below.
    if (m < 0) return;
    previousM = m;
    Pick picks[11];
    int count = 0;
    for (int i = 0; i < n; ++i) {
      Player* p = t.players[i];
      // Multiplying by sz makes a larger key mean nearer the penalty end, whichever end that is.
      if (p && p->slot != 0) picks[count++] = Pick{p, i, s->spots[team][i].z * sz};
    }
    // Nearest to the penalty end's goal line first, then the first m by x,
    // largest first.
    AI_insertionSort(picks, count, [](const Pick& a, const Pick& b) { return a.key < b.key ? 1 : 0; });
    if (m > count) m = count;
    AI_insertionSort(picks, m, [&](const Pick& a, const Pick& b) {
      return s->spots[team][a.index].x < s->spots[team][b.index].x ? 1 : 0;
    });
    const int table = (t.end & 1) == (ballZ > 0 ? 1 : 0) ? 0 : 1;
    for (int j = 0; j < m; ++j)
      s->spots[team][picks[j].index] = COORD3{kPenaltySpots[table][j][0], 0, sz * kPenaltySpots[table][j][1]};
    // Runs over the fixed spots too, and skips list index 0.
    for (int i = 1; i < n; ++i) {
      COORD3& at = s->spots[team][i];
      // Opens the middle: x 50 becomes 242, -50 becomes -242, and 0 goes to 192.
      if (SIM_abs(at.x) < 96) at.x = Sign(at.x) * (SIM_abs(at.x) + 192);
      const float ax = SIM_abs(at.x);
      const float d = MATH_distanceXZ(at, mark);
      // Moves a man near the middle back onto the arc of radius 960 around the mark, on the side
      // away from goal. At x 192 that is about 941 in front of the mark.
      if (ax < 240 && d < 960 && d > ax) at.z = sz * (k.halfLength - 576 - MATH_sqrtf(960.0f * 960.0f - at.x * at.x));
      // Comes last so that it also catches men moved above. Anyone within 1072 of the middle and
      // nearer the goal line than 896 is set back to 896; table spots at x 1107 are too wide to be
      // touched.
      if ((at.z < 0) == (sz < 0) && SIM_abs(at.x) < 1056 + 16 && SIM_abs(at.z) > k.halfLength - 864 - 32)
        at.z = sz * (k.halfLength - 896);
    }
  }
}

}  // namespace

RestartPositions* FORMATION_getRestartPositions() {
  if (!g_store) {
    g_store = new RestartPositions;
    for (COORD3*& a : g_store->spots) a = new COORD3[11]{};
  }
  return g_store;
}

// Zeroes the spots but keeps the arrays. The store must not be null here, unlike in the free
// function.
void FORMATION_clearRestartPositions(RestartPositions* store) {
  for (COORD3* a : store->spots)
    for (int i = 0; i < 11; ++i) a[i] = COORD3{0, 0, 0};
}

void FORMATION_freeRestartPositions(RestartPositions* store) {
  if (!store) return;
  for (COORD3* a : store->spots) delete[] a;
  delete store;
  // Forgetting the shared store lets the next request allocate a new one.
  if (store == g_store) g_store = nullptr;
}

// The team is masked to 0 or 1, but the index is not checked: it must lie in 0 to 10.
COORD3* FORMATION_getRestartPosition(RestartPositions* store, std::int32_t team, std::int32_t index) {
  return &store->spots[team & 1][index];
}

void FORMATION_getPlayerRestartPosition(RestartPositions* store, std::int32_t kind, const Player* p, COORD3* out) {
  // A player without a team reads team 0's entries.
  const COORD3 at = *FORMATION_getRestartPosition(store, p->team ? p->team->index : 0, p->index);
  *out = COORD3{at.x, 0, at.z};
  if (kind != RK_SHOOTOUT) {
    // A copy, so the input stays apart from the output being written.
    const COORD3 in = *out;
    p->KeepOnside(in, out);
  }
}

void FORMATION_setRestartPositions(RestartPositions* store, std::int32_t kind) {
  switch (kind) {
    case RK_CORNER:
    case RK_GOALKICK:
    case RK_FREEKICK:
      BaseArrangement(store);
      return;
    case RK_KICKOFF:
      BaseArrangement(store);
      ClearCentreCircle(store);
      return;
    case RK_PENALTY:
      PenaltyArrangement(store);
      return;
    case RK_SHOOTOUT:
      BaseArrangement(store);
      GatherForShootout(store);
      return;
    default:
      break;
  }
  // Reached only by kinds not handled above. In period kind 4 even a throw-in gathers the teams;
  // otherwise kinds other than the throw-in leave the store unchanged.
  if (GAME_flow().periodKind == 4) {
    BaseArrangement(store);
    GatherForShootout(store);
  } else if (kind == RK_THROWIN) {
    ThrowInArrangement(store);
  }
}

namespace {

// The attacker with the smallest x² + z² of his restart spot, or without
// attackers the player of another line with the smallest; ties keep list
// order.
Player* KickOffCandidate(RestartPositions* store, std::int32_t team, const Player* skip) {
  const TEAM_DEF_T& t = TEAM_getRecord(team & 1);
  Player* best[2] = {nullptr, nullptr};  // attackers, the others
  float bestD[2] = {0, 0};
  for (int i = 0; i < 11; ++i) {
    Player* p = PlayerAt(t, i);
    if (!p || p == skip) continue;
    const COORD3& at = store->spots[team & 1][i];
    const float d = at.x * at.x + at.z * at.z;
    const int group = LineOf(p) == 3 ? 0 : 1;
    // Strictly smaller, so the earlier list entry wins a tie.
    if (!best[group] || d < bestD[group]) {
      best[group] = p;
      bestD[group] = d;
    }
  }
  return best[0] ? best[0] : best[1];
}

}  // namespace

// Still true with a single man available; second is null then, so callers must check it.
bool FORMATION_pickKickOffPair(RestartPositions* store, std::int32_t team, Player** first, Player** second) {
  *first = KickOffCandidate(store, team, nullptr);
  *second = *first ? KickOffCandidate(store, team, *first) : nullptr;
  return *first != nullptr;
}

// Does not recompute the spots: the kind only decides whether the onside correction applies. A
// null player gives the origin.
COORD3 FORMATION_getSlotPosition(const Player* p, std::int32_t kind) {
  COORD3 at{0, 0, 0};
  if (p) FORMATION_getPlayerRestartPosition(FORMATION_getRestartPositions(), kind, p, &at);
  return at;
}

bool POSITION_isInsidePitch(const COORD3& point, float margin) {
  const PitchConstants& k = PITCH_constants();
  // A point exactly margin from a line counts as outside.
  return SIM_abs(point.x) < k.halfWidth - margin && SIM_abs(point.z) < k.halfLength - margin;
}

void FORMATION_setArrangedPositionSource(ArrangedPositionSource source) { g_arrangedSource = source; }

void FORMATION_clearThrowInFlag() { g_throwInDone = false; }

ThrowInPicks& FORMATION_throwInPicks(std::int32_t team) { return g_picks[team & 1]; }

// The rules' throw-in award: the arrangement runs afresh and its taker is
// the restart team's.
Player* FORMATION_prepareThrowIn() {
  // Without this, a flag left from the last throw-in would return its old taker.
  FORMATION_clearThrowInFlag();
  FORMATION_setRestartPositions(FORMATION_getRestartPositions(), RK_THROWIN);
  return FORMATION_throwInPicks(GAME_flow().restartTeam).taker;
}

void FORMATION_computeRestartPositions(std::int32_t kind) {
  FORMATION_setRestartPositions(FORMATION_getRestartPositions(), kind);
}

void TEAM_placeForRestart(std::int32_t side, std::int32_t kind, bool resetPlayers) {
  if (side < 0 || side > 1) return;
  RestartPositions* store = FORMATION_getRestartPositions();
  TEAM_DEF_T& t = TEAM_getRecord(side);
  // Only reads the store, so the spots for this kind must already be computed.
  for (std::int32_t i = 0; i < t.playerCount && i < 11; ++i) {
    Player* p = t.players[i];
    if (!p) continue;
    COORD3 at{};
    FORMATION_getPlayerRestartPosition(store, kind, p, &at);
    if (resetPlayers) p->Reset(&at, 8, 0);
    else p->PlaceAt(at);
    // He stands there until his restart task sends him on: his actor
    // would otherwise walk on toward where open play last sent it.
    if (p->actor) p->actor->SetTargetPosition(at, 1);
  }
}

void TEAM_walkToPositions(std::int32_t side) {
  if (side < 0 || side > 1) return;
  const GameFlow& g = GAME_flow();
  RestartPositions* store = FORMATION_getRestartPositions();
  TEAM_DEF_T& t = TEAM_getRecord(side);
  // 750 for the side restarting, 1050 for the other.
  const float reach = 3 * (side == g.restartTeam ? kWalkReachRestartTeam : kWalkReachOtherTeam);
  for (std::int32_t i = 0; i < t.playerCount && i < 11; ++i) {
    Player* p = t.players[i];
    ORBAActor* a = p ? p->actor : nullptr;
    if (!a) continue;
    COORD3 to{};
    FORMATION_getPlayerRestartPosition(store, g.restartKind, p, &to);
    // Done before measuring the distance, so the shortened target lies on the line to a spot on
    // the pitch.
    PITCH_clampToPitch(&to);
    const COORD3 from = a->RootPosition();
    const float d = MATH_distanceXZ(from, to);
    // Only a user's man is shortened: 2000 away with reach 750 he is sent 0.375 of the way. The
    // test also rules out a zero distance.
    if (p->controller && d > reach) {
      const float f = reach / d;
      to = COORD3{from.x + (to.x - from.x) * f, 0, from.z + (to.z - from.z) * f};
    }
    a->SetTargetPosition(to, 1);
    // A man whose top speed is below walking pace keeps his own.
    a->SetSpeedLimit(a->maxSpeed < kWalkSpeed ? a->maxSpeed : kWalkSpeed);
    if (p->baseMoveGroup) a->StartMoveGroup(p->baseMoveGroup, kWalkBlend);
  }
}

// The players' kick-off set-up: the pair by the kick-off's restart spots;
// a given taker of the team keeps the kick and his partner is chosen for him.
bool FORMATION_pickKickOffPair(std::int32_t team, Player* start, Player** taker, Player** partner) {
  RestartPositions* store = FORMATION_getRestartPositions();
  // Overwrites the shared store with kick-off spots, whatever it held.
  FORMATION_setRestartPositions(store, RK_KICKOFF);
  // A given man from the other team, or null, is ignored and both are chosen afresh.
  if (start && start->team == &TEAM_getRecord(team & 1)) {
    *taker = start;
    *partner = KickOffCandidate(store, team, start);
    return true;
  }
  return FORMATION_pickKickOffPair(store, team, taker, partner);
}

// Resets what a previous match left behind; the store itself is reused and a scripted source stays
// installed.
void FORMATION_setup() {
  FORMATION_loadTable();
  FORMATION_clearRestartPositions(FORMATION_getRestartPositions());
  FORMATION_clearThrowInFlag();
  ClearThrowInPicks();
  SETPIECE_resetTakersForMatch();
  SETPLAY_clearOffsideRecord();
  SETPIECE_installTakerTasks();
}

// Drops the player pointers held here and in throwMates; the store stays allocated.
void FORMATION_release() { ClearThrowInPicks(); }
