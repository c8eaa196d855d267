// Player and team queries: the nearest-player searches, the look-ups, the
// player geometry, goal threat, pressure, the aggressive tackle decision,
// the attack zones, the goalkeeper reach estimates and the team-wide task
// operations with the restart task hand-out.
#include <cfloat>

#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/clock.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/periods.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/aimath.h"
#include "engine/sim/players/anim/graph.h"
#include "engine/sim/match/rules/referee.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {

// Tick at which the last aggressive tackle was launched. It starts at 0, so the 89-tick wait also
// covers the ticks up to 89. TACTIC_lastAggressiveTackleTick hands it out by reference, so callers
// can write it as well as read it.
std::int32_t g_lastAggressiveTackle = 0;
// The ball-zone note of the latest keeper reach estimate (1..3, 0 none),
// read once by the next attack-zone test.
std::int32_t g_keeperZoneNote = 0;
// One-tick cache of the forecast ball point used to pick the tackler. It is keyed by tick alone,
// so a second call in the same tick reuses the point even if the ball state has changed in
// between.
struct PredictedBall {
  std::int32_t tick = -1;
  COORD3 point{0, 0, 0};
} g_predicted;

constexpr const char* kTackleTag = "?TACTIC_considerAggressiveTackle@@YA_NXZ";
constexpr const char* kSetTaskTag = "?TEAM_settask@@YAHHHPAUPlayer@@@Z";

// Takes x before z, so heading 0 points along +z and 0.5 along -z. Headings are in turns, not
// radians, and GetAttackHeading relies on the same convention.
float HeadingTo(const COORD3& from, const COORD3& to) { return MATH_atan2Turns(to.x - from.x, to.z - from.z); }
float Approx(const COORD3& a, const COORD3& b) { return MATH_approxLength2D(b.x - a.x, b.z - a.z); }

// Filter shared by the searches. By default it drops unavailable and hampered players, and callers
// switch single tests on or off. A negative slot excludes nobody, and keepHumanSlot lets one
// controlled player through while human is set.
struct Skip {
  bool unavailable = true, hampered = true, human = false, keeper = false, notSearched = false;
  std::int32_t slot = -1;
  std::int32_t keepHumanSlot = -100;
  const Player* also = nullptr;
};

bool Skipped(const Player* p, const Skip& s) {
  if (s.unavailable && p->unavailable) return true;
  if (s.slot >= 0 && p->slot == s.slot) return true;
  if (s.hampered && p->hampered) return true;
  if (s.human && p->controller && p->slot != s.keepHumanSlot) return true;
  if (s.keeper && p->slot == 0) return true;
  if (s.notSearched && (p->taskFlags & TF_NOT_SEARCHED)) return true;
  if (s.also && p == s.also) return true;
  return false;
}

// The team's list in order; a strictly smaller squared distance replaces.
Player* Nearest(TEAM_DEF_T* team, const COORD3& point, const Skip& s, float bound, float* out) {
  Player* best = nullptr;
  // The bound is a squared distance that candidates must beat, so it acts as "no limit" on a
  // pitch. Because the comparison is strict, two players at equal distance resolve to the one
  // earlier in the team list.
  float bestD = bound;
  if (team) {
    for (int i = 0; i < team->playerCount && i < 11; ++i) {
      Player* p = team->players[i];
      if (!p || Skipped(p, s)) continue;
      const COORD3 at = p->Position();
      const float d = COORD3_distanceSqXZ(&at, &point);
      if (d < bestD) {
        bestD = d;
        best = p;
      }
    }
  }
  // Written even when nobody qualifies or the team is null. The caller then gets the root of the
  // bound, about 31.6 million for 1e15, alongside a null player, so test the pointer before using
  // the distance.
  if (out) *out = MATH_sqrt(bestD);
  return best;
}

// Compares depth along z and ignores x, so a player on the far touchline can win. Unlike in
// Nearest, the bound here is a plain distance, not a squared one.
Player* NearestInDepth(TEAM_DEF_T* team, float z, const Skip& s, float bound) {
  Player* best = nullptr;
  float bestD = bound;
  if (!team) return nullptr;
  for (int i = 0; i < team->playerCount && i < 11; ++i) {
    Player* p = team->players[i];
    if (!p || Skipped(p, s)) continue;
    const float d = SIM_abs(p->Position().z - z);
    if (d < bestD) {
      bestD = d;
      best = p;
    }
  }
  return best;
}

// End 1 defends +halfLength and attacks -halfLength; other ends are the reverse. A player without
// a team is treated as attacking +halfLength.
float OpponentGoalZ(const Player* p) {
  const float half = PITCH_constants().halfLength;
  return (p->team && p->team->end == 1) ? -half : half;
}

// The halfway line itself, z = 0, counts as own half for end 1 but not for the other end.
bool InOwnHalf(const Player* p) {
  const float z = p->Position().z;
  return (z >= 0) == (p->team && p->team->end == 1);
}

}  // namespace

// A player without an actor reports the centre of the pitch, so the distance searches will treat
// him as standing there unless a filter drops him.
COORD3 Player::Position() const { return actor ? actor->RootPosition() : COORD3{0, 0, 0}; }
std::int32_t Player::Side() const { return team ? team->index : 0; }

Player* TEAM_findNearestPlayer(TEAM_DEF_T* t, const COORD3& pt, std::int32_t slot, float* out) {
  Skip s;
  s.slot = slot;
  return Nearest(t, pt, s, 1e15f, out);
}
// Also accepts hampered players, which TEAM_findNearestPlayer leaves out.
Player* TEAM_findNearestPlayerAny(TEAM_DEF_T* t, const COORD3& pt, std::int32_t slot, float* out) {
  Skip s;
  s.slot = slot;
  s.hampered = false;
  return Nearest(t, pt, s, 1e15f, out);
}
Player* TEAM_findNearestPlayerWide(TEAM_DEF_T* t, const COORD3& pt, std::int32_t slot, float* out) {
  Skip s;
  s.slot = slot;
  return Nearest(t, pt, s, 1e17f, out);
}
// Turns off the unavailable test but keeps the hampered one, so the player returned may be marked
// unavailable.
Player* TEAM_findNearestFitPlayer(TEAM_DEF_T* t, const COORD3& pt, std::int32_t slot, float* out) {
  Skip s;
  s.slot = slot;
  s.unavailable = false;
  return Nearest(t, pt, s, 1e17f, out);
}
// Leaves out controlled players and slot 0, the goalkeeper.
Player* TEAM_findNearestFreeFieldPlayer(TEAM_DEF_T* t, const COORD3& pt, std::int32_t slot) {
  Skip s;
  s.slot = slot;
  s.human = s.keeper = true;
  return Nearest(t, pt, s, 1e15f, nullptr);
}
Player* TEAM_findNearestFreePlayer(TEAM_DEF_T* t, const COORD3& pt, std::int32_t slot) {
  Skip s;
  s.slot = slot;
  s.human = true;
  return Nearest(t, pt, s, 1e18f, nullptr);
}
// Tries outfield players first and falls back to a search that admits the goalkeeper, so he is
// returned when no uncontrolled outfield player qualifies. Both searches skip controlled players,
// so the result can still be null.
Player* TEAM_findNearestComputerPlayer(TEAM_DEF_T* t, const COORD3& pt, std::int32_t slot) {
  if (Player* p = TEAM_findNearestFreeFieldPlayer(t, pt, slot)) return p;
  return TEAM_findNearestFreePlayer(t, pt, slot);
}
// Skips controlled players except the one in keepHumanSlot, and drops the goalkeeper on request.
// The slot test runs first, so passing the same number for slot and keepHumanSlot still excludes
// him.
Player* TEAM_findNearestPlayerExcept(TEAM_DEF_T* t, const COORD3& pt, std::int32_t slot, std::int32_t keepHumanSlot,
                                     bool skipKeeper) {
  Skip s;
  s.slot = slot;
  s.human = true;
  s.keepHumanSlot = keepHumanSlot;
  s.keeper = skipKeeper;
  return Nearest(t, pt, s, 1e17f, nullptr);
}
// With userOnly set, the search needs the reverse of the human filter, a controller being
// required, which Skip cannot express. That is why it has its own loop with the same distance
// rule.
Player* TEAM_findNearestToBall(TEAM_DEF_T* t, std::int32_t slot, bool userOnly) {
  Skip s;
  s.slot = slot;
  if (!userOnly) return Nearest(t, BALL_state().position, s, 1e15f, nullptr);
  Player* best = nullptr;
  float bestD = 1e15f;
  const COORD3 ball = BALL_state().position;
  for (int i = 0; t && i < t->playerCount && i < 11; ++i) {
    Player* p = t->players[i];
    if (!p || Skipped(p, s) || !p->controller) continue;
    const COORD3 at = p->Position();
    const float d = COORD3_distanceSqXZ(&at, &ball);
    if (d < bestD) {
      bestD = d;
      best = p;
    }
  }
  return best;
}
// Passes over players flagged TF_NOT_SEARCHED and the remembered player, on top of the default
// filter.
Player* TEAM_findNearestFreeDefender(TEAM_DEF_T* t, const COORD3& pt, std::int32_t slot) {
  Skip s;
  s.slot = slot;
  s.notSearched = true;
  s.also = PLAYERS_rememberedPlayer();
  return Nearest(t, pt, s, 1e14f, nullptr);
}
Player* TEAM_findNearestOpponentFor(TEAM_DEF_T* t, const COORD3& pt, std::int32_t slot) {
  Skip s;
  s.slot = slot;
  s.hampered = false;
  return Nearest(t, pt, s, 1e13f, nullptr);
}
Player* TEAM_findNearestInDepth(TEAM_DEF_T* t, float z, std::int32_t slot) {
  Skip s;
  s.slot = slot;
  return NearestInDepth(t, z, s, 1e14f);
}
Player* TEAM_findNearestInDepthAny(TEAM_DEF_T* t, float z, std::int32_t slot) {
  Skip s;
  s.slot = slot;
  s.hampered = false;
  return NearestInDepth(t, z, s, 1e15f);
}
// Finds the player nearest the ball who stands between it and his own goal, judged by comparing
// his heading to the ball with the goal's heading to the ball.
Player* TEAM_findNearestGoalSide(TEAM_DEF_T* t, std::int32_t slot) {
  if (!t) return nullptr;
  const COORD3 ball = BALL_state().position;
  const float half = PITCH_constants().halfLength;
  const COORD3 goal{0, 0, t->end == 1 ? half : -half};
  const float goalHeading = HeadingTo(goal, ball);
  Skip s;
  s.slot = slot;
  Player* best = nullptr;
  float bestD = 1e16f;
  for (int i = 0; i < t->playerCount && i < 11; ++i) {
    Player* p = t->players[i];
    if (!p || Skipped(p, s)) continue;
    const COORD3 at = p->Position();
    const float d = MATH_distanceXZ(at, ball);
    // Within 96 units the angle is ignored. Farther out, the two headings must agree within a
    // sixth of a turn. With the ball straight out from goal at heading 0, a player 200 beyond it
    // looks back at 0.5 and is rejected.
    if (d > 96 && MATH_absWrappedTurns(HeadingTo(at, ball) - goalHeading) > 1.0f / 6) continue;
    if (d < bestD) {
      bestD = d;
      best = p;
    }
  }
  return best;
}
Player* TEAM_findNearestWithin(TEAM_DEF_T* t, const COORD3& pt, float limit) {
  float d = 0;
  Player* p = TEAM_findNearestPlayerAny(t, pt, -1, &d);
  // The limit is a plain distance and is inclusive; the search has already taken the square root.
  return (p && d <= limit) ? p : nullptr;
}
Player* PLAYER_findNearestOpponent(const Player* p) {
  if (!p || !p->team) return nullptr;
  return TEAM_findNearestPlayer(p->team->opponent, p->Position(), -1, nullptr);
}

Player* TEAM_getGoalkeeper(TEAM_DEF_T* t) {
  for (int i = 0; t && i < t->playerCount && i < 11; ++i)
    if (t->players[i] && t->players[i]->slot == 0) return t->players[i];
  return nullptr;
}
Player* TEAM_findHumanPlayer(TEAM_DEF_T* t) {
  for (int i = 0; t && i < t->playerCount && i < 11; ++i)
    if (t->players[i] && t->players[i]->controller) return t->players[i];
  return nullptr;
}
Player* TEAM_findPlayerById(TEAM_DEF_T* t, std::int32_t id) {
  for (int i = 0; t && i < t->playerCount && i < 11; ++i)
    if (t->players[i] && t->players[i]->id == id) return t->players[i];
  return nullptr;
}
// Walks the full 11 entries regardless of playerCount, so it can find players listed past the
// count, which TEAM_findPlayerById does not reach.
Player* TEAM_findPlayerByIdAll(TEAM_DEF_T* t, std::int32_t id) {
  for (int i = 0; t && i < 11; ++i)
    if (t->players[i] && t->players[i]->id == id) return t->players[i];
  return nullptr;
}
// Returns the position in the team list, which is not the player's slot.
std::int32_t TEAM_findPlayerIndexById(TEAM_DEF_T* t, std::int32_t id) {
  for (int i = 0; t && i < t->playerCount && i < 11; ++i)
    if (t->players[i] && t->players[i]->id == id) return i;
  return -1;
}
Player* TEAM_findPlayerByDataIndex(TEAM_DEF_T* t, std::int32_t dataIndex) {
  for (int i = 0; t && i < t->playerCount && i < 11; ++i)
    if (t->players[i] && t->players[i]->dataIndex == dataIndex) return t->players[i];
  return nullptr;
}
Player* TEAM_getRolePlayer(TEAM_DEF_T* t, std::int32_t role) {
  if (!t || t->playerCount <= 0) return nullptr;
  const TEAM_DATA_T& d = TEAM_getData(t->index);
  // Roles 0 to 4 index the team's stored taker ids. A role outside that range, or an id not found
  // in the list, falls through to the last counted entry, so callers normally still get a taker.
  if (role >= 0 && role < 5)
    if (Player* p = TEAM_findPlayerById(t, d.setPieceTakers[role])) return p;
  const int last = (t->playerCount < 11 ? t->playerCount : 11) - 1;
  return t->players[last];
}
// The comparison is strict, so z = 0 falls outside the home half when team 0 holds end 1 and
// inside it otherwise. InOwnHalf settles the halfway line the other way round.
bool TEAM_isInHomeTeamHalf(float z) { return (z > 0) == (TEAM_getRecord(0).end == 1); }

float Player::GetHeadingToBall() const { return GetHeadingTo(BALL_state().position); }
float Player::GetDistanceToBall() const { return MATH_distanceXZ(Position(), BALL_state().position); }
float Player::GetHeadingTo(const COORD3& point) const {
  const COORD3 at = Position();
  // Two identical points have no direction between them, so the heading is defined as 0 here.
  if (at.x == point.x && at.z == point.z) return 0;
  return HeadingTo(at, point);
}
float Player::GetHeadingToPlayer(const Player* other) const { return other ? GetHeadingTo(other->Position()) : 0.0f; }
float Player::GetHeadingToCentre() const { return GetHeadingTo(COORD3{0, 0, 0}); }
float Player::GetHeadingToOpponentGoal() const { return GetHeadingTo(COORD3{0, 0, OpponentGoalZ(this)}); }
float Player::GetAttackHeading() const { return (team && team->end == 1) ? 0.5f : 0.0f; }
float Player::GetAttackSign() const { return (team && team->end == 1) ? -1.0f : 1.0f; }
float Player::GetOwnGoalLineZ() const { return -OpponentGoalZ(this); }
float Player::GetDistanceToMoveTarget() const {
  return actor ? MATH_distanceXZ(actor->RootPosition(), actor->targetPoint) : 0.0f;
}
// Extrapolates in a straight line at the current speed per tick and movement direction, not the
// facing. Turns, acceleration and the pitch edge are not considered, and the height is left as it
// is.
COORD3 Player::PredictPosition(float ticks) const {
  COORD3 at = Position();
  if (!actor) return at;
  COORD3 v{0, 0, 0};
  const COORD3 origin{0, 0, 0};
  AIMATH_offsetByHeading(&origin, actor->speed, actor->direction, &v);
  at.x += v.x * ticks;
  at.z += v.z * ticks;
  return at;
}
bool Player::IsOutsideRestartZone() const {
  const std::int32_t state = GAME_flow().gameState;
  // The kick-off uses the centre circle, a throw-in 192 units and other states 480. Standing
  // exactly on the radius counts as outside.
  const float r = state == GS_KICKOFF ? PITCH_constants().centreCircleRadius : (state == GS_THROWIN ? 192.0f : 480.0f);
  return Approx(Position(), BALL_state().restartSpot) >= r;
}
bool Player::IsBeyondOffsideLine() const {
  if (!team || !team->opponent || InOwnHalf(this)) return false;
  // Absolute depths can be compared because players in their own half were turned away above;
  // without that test a deep defender would look offside.
  return SIM_abs(Position().z) > SIM_abs(team->opponent->offsideLine);
}
// Signed depth past the line, positive when beyond it. The value -1600 stands for "no usable
// answer": no opponent, own half, or a line of 0.
float Player::GetDepthBeyondOffsideLine() const {
  if (!team || !team->opponent || InOwnHalf(this) || team->opponent->offsideLine == 0) return -1600.0f;
  const float own = GetOwnGoalLineZ();
  float line = team->opponent->offsideLine;
  const BALL_STATE_DEF& ball = BALL_state();
  // A held ball deeper than the line takes over as the line. With own goal at -1000, line at 600,
  // ball at 700 and the player at 750, the result is 1750 - 1700 = 50 instead of 150.
  if (ball.possessor && SIM_abs(ball.position.z - own) > SIM_abs(line - own)) line = ball.position.z;
  return SIM_abs(Position().z - own) - SIM_abs(line - own);
}
float Player::GetTeamTouchTimeLead() const { return TEAM_touchTimeLead(Side()); }

// True when o is in the first 8 ticks of a strip tackle and moves at a quarter turn or more to the
// path of p. The caller supplies the distance, accepted from 48 to 240, and the heading, which
// must lie within a ninth of a turn of p's direction.
bool PLAYER_isCrossingAhead(const Player* p, const Player* o, float distance, float heading) {
  if (!p || !o || !p->actor || !o->actor) return false;
  if (o->task != PT_STRIP_TACKLE || o->taskTicks > 8) return false;
  if (p->actor->speed < 3 || distance < 48 || distance > 240) return false;
  if (MATH_absWrappedTurns(heading - p->actor->direction) > 1.0f / 9) return false;
  return MATH_absWrappedTurns(o->actor->direction - p->actor->direction) >= 0.25f;
}

bool PLAYER_isGoalThreat(const Player* p) {
  if (!p || !p->team) return false;
  const Player* holder = BALL_state().possessor;
  // A loose ball does not rule anyone out; a ball held by someone else does. The distance is then
  // checked against the cover value of the opposing team, not the player's own.
  if (holder && holder != p) return false;
  if (InOwnHalf(p)) return false;
  const float d = MATH_distanceXZ(p->Position(), COORD3{0, 0, OpponentGoalZ(p)});
  return d <= p->team->opponent->ownGoalCover;
}

bool PLAYER_isAheadOfDefence(const Player* p) {
  if (!p || !p->team) return false;
  const Player* holder = BALL_state().possessor;
  if (holder && holder != p) return false;
  if (InOwnHalf(p)) return false;
  const COORD3 goal{0, 0, OpponentGoalZ(p)};
  float m = 0;
  // The goalkeeper is not filtered out, so m is usually set by him when he stands on his line.
  // Unavailable and hampered opponents do not count, and with nobody left the answer is false.
  if (!TEAM_findNearestPlayer(p->team->opponent, goal, -1, &m)) return false;
  return Approx(p->Position(), goal) <= m;
}

float PLAYER_getPressure(const Player* p, std::int32_t context, std::int32_t* outSector, Player** outOpponent) {
  // Indexed by context, then sector. Each row holds the peak pressure at zero distance, the radius
  // where it fades to nothing, the bonus for an opponent closing in, and the radius within which
  // that bonus applies.
  static const float kRows[4][4][4] = {
      {{90, 320, 70, 448}, {90, 320, 70, 448}, {100, 320, 80, 512}, {80, 320, 50, 224}},
      {{90, 288, 70, 400}, {90, 288, 70, 400}, {100, 320, 80, 480}, {70, 256, 50, 320}},
      {{90, 192, 70, 256}, {90, 192, 70, 256}, {100, 224, 80, 320}, {70, 160, 50, 224}},
      {{100, 640, 100, 800}, {100, 640, 100, 800}, {100, 640, 100, 800}, {100, 640, 100, 800}}};
  // The early returns of 0 leave outSector and outOpponent untouched, so callers should initialise
  // them.
  if (!p || !p->team) return 0;
  Player* o = TEAM_findNearestOpponentFor(p->team->opponent, p->Position(), -1);
  if (!o) return 0;
  const float facing = p->actor ? p->actor->facing : 0.0f;
  const float diff = MATH_wrapTurns(p->GetHeadingToPlayer(o) - facing);
  const float ad = SIM_abs(diff);
  // Sector 2 is ahead, within an eighth of a turn of the facing, and 3 is behind, beyond three
  // eighths. In between, 0 is the side of positive difference and 1 the negative side.
  const std::int32_t sector = ad <= 0.125f ? 2 : (ad > 0.375f ? 3 : (diff > 0 ? 0 : 1));
  float pressure;
  const float e = MATH_distanceXZ(p->Position(), o->Position());
  if (PLAYER_isPlayingBall(p)) {
    pressure = 100;
  } else if (e < 160 && (o->task == PT_BALL_TACKLE || o->task == PT_STRIP_TACKLE)) {
    pressure = 90;
  } else {
    const float* row = kRows[context & 3][sector];
    // In context 0, sector 0, an opponent 160 away gives (320 - 160) / 320 * 90 = 45. Closing at
    // 12 adds (12 - 6) / 12 * 70 = 35, so the result is 0.80 after scaling. The sum is capped at
    // 100 because peak plus bonus can exceed it.
    pressure = e < row[1] ? (row[1] - e) / row[1] * row[0] : 0.0f;
    if (e < row[3]) {
      const float c = PLAYER_closingSpeed(p, o);
      if (c > 18) pressure += row[2];
      else if (c > 6) pressure += (c - 6) / 12 * row[2];
    }
  }
  if (pressure > 100) pressure = 100;
  if (outSector) *outSector = sector;
  if (outOpponent) *outOpponent = o;
  return pressure * 0.01f;
}

std::int32_t& TACTIC_lastAggressiveTackleTick() { return g_lastAggressiveTackle; }

// Works through cheap refusals first, then one random draw, then picks a defender and checks the
// geometry around him. It applies to a defending side without human controllers.
bool TACTIC_considerAggressiveTackle() {
  const std::int32_t now = SIM_now();
  const BALL_STATE_DEF& ball = BALL_state();
  auto* holder = const_cast<Player*>(ball.possessor);
  // The wait is 90 ticks from start to start: after a tackle at tick 1000 the next is possible at
  // 1090. A goalkeeper holding the ball, or a ball above 16, also ends the check.
  if (now - g_lastAggressiveTackle <= 89 || !holder || holder->slot == 0 || ball.position.y > 16) return false;
  TEAM_DEF_T* defending = holder->team ? holder->team->opponent : nullptr;
  if (!defending || defending->humanControllers > 0) return false;
  const TEAM_DATA_T& dd = TEAM_getData(defending->index);
  const TEAM_DATA_T& ad = TEAM_getData(holder->team->index);
  // Positive when the defending side leads. A gap of three or more either way rules the tackle
  // out.
  const std::int32_t goalGap = dd.stats[TS_GOALS] - ad.stats[TS_GOALS];
  if (goalGap >= 3 || goalGap <= -3) return false;
  // Players sent off stay on the team record's list, marked unavailable.
  std::int32_t takingPart = 0;
  for (int i = 0; i < defending->playerCount && i < 11; ++i)
    if (defending->players[i] && !defending->players[i]->unavailable) ++takingPart;
  if (takingPart <= 9) return false;
  std::int32_t t = 0, excess = 0;
  CLOCK_getMatchTime(&t, &excess);
  const float halfSeconds = float(GAME_periodTable()[0].minutes) * 60.0f;
  // Share of the two regular halves already played, based on the first period's length. With
  // 45-minute halves, 1620 seconds gives 1620 / 5400 = 0.3, the earliest moment allowed. A zero
  // length yields 0 and so refuses.
  const float f = halfSeconds > 0 ? float(t) / (2 * halfSeconds) : 0.0f;
  if (f < 0.3f) return false;
  const std::int32_t h = dd.stats[7], g = dd.stats[8] + dd.stats[9];
  // The allowance widens with time. Before 0.45, h may be at most 1 and g must be 0; before 0.7, g
  // + h at most 2 and g at most 1; after that, g + h at most 3 and g at most 2.
  if ((f < 0.45f && (h > 1 || g > 0)) || (f < 0.7f && (g + h > 2 || g > 1)) || g + h > 3 || g > 2) return false;
  // This single draw is reused by the tests below, so they are not independent of one another. It
  // is taken after the refusals above; moving it would change how many numbers the random sequence
  // uses.
  const std::int32_t l = SSRand::NextInRange(0, 100, kTackleTag, 0);
  if (PLAYER_isGoalThreat(holder)) {
    if (!(goalGap == 0 || goalGap == 1) || l > 30 || !(f >= 0.8f || l <= 5)) return false;
  }
  if (g_predicted.tick != now) {
    g_predicted.tick = now;
    std::int32_t ahead = 4;
    Player* next = nullptr;
    float nextAhead = 0;
    if (ball.passReceiver && BALLPLAY_nextTouch(&next, &nextAhead) && nextAhead > 0) {
      // Looks ahead to the next touch when a pass is under way, otherwise 4 ticks. For a dribbler
      // the lead is halved and capped at 15, so 40 becomes 20 and then 15.
      ahead = SIM_floatToInt(nextAhead);
      if (next && next->task == PT_DRIBBLE) {
        ahead /= 2;
        if (ahead > 15) ahead = 15;
      }
    }
    COORD3 b = ball.position;
    BALL_forecastGetPosition(ahead, false, &b, nullptr);
    g_predicted.point = b;
  }
  const COORD3 B = g_predicted.point;
  Player* o = nullptr;
  // Squared limit: 2000 units from the forecast ball point. The loop starts at 1, leaving out the
  // first list entry.
  float best = 4000000.0f;
  for (int i = 1; i < defending->playerCount && i < 11; ++i) {
    Player* d = defending->players[i];
    if (!d) continue;
    const COORD3 at = d->Position();
    const float dist = COORD3_distanceSqXZ(&at, &B);
    if (dist < best) {
      best = dist;
      o = d;
    }
  }
  if (!o) return false;
  const PLAYER_DATA_T* oe = o->Data();
  if (oe && oe->booked > 0 && l > 5) return false;
  // An attribute value of 80 adds 8 to the default 15, making 23, so a draw below 77 ends the
  // attempt.
  const std::int32_t chance = Settings::Instance().GetIntOr("PARVEL/AGGRESSIVE_TACKLE_CHANCE", 15) +
                              o->GetAttribute(2, false) * 10 / 100;
  if (l < 100 - chance) return false;
  const float ownGoal = o->GetOwnGoalLineZ();
  // Measured along z from the live ball, not the forecast point. The two loops then count how many
  // players of both sides are closer to the defending goal line than the ball.
  const float ballToGoal = SIM_abs(ball.position.z - ownGoal);
  std::int32_t defenders = 0, attackers = 0;
  for (int i = 1; i < defending->playerCount && i < 11; ++i)
    if (defending->players[i] && SIM_abs(defending->players[i]->Position().z - ownGoal) < ballToGoal) ++defenders;
  for (int i = 1; i < holder->team->playerCount && i < 11; ++i)
    if (holder->team->players[i] && SIM_abs(holder->team->players[i]->Position().z - ownGoal) < ballToGoal) ++attackers;
  bool ok = false;
  const COORD3 oAt = o->Position(), hAt = holder->Position();
  // His own side's sixth line: a sixth of the length beyond halfway from
  // his own half (-length/6 for end 0, +length/6 for end 1).
  const float sixth = PITCH_constants().fractions[defending->end == 1 ? 1 : 0];
  const bool ownSide = ((oAt.z + sixth) >= 0) == (defending->end == 1);
  if (defenders <= attackers && ownSide && !PITCH_isInPenaltyAreaOfEnd(defending->end, &hAt, 0)) {
    const float d = Approx(oAt, ball.position);
    ok = d > 100 && d < 150;
  }
  if (l < chance / 2) {
    const float G = Approx(oAt, hAt), H = Approx(oAt, ball.position), I = Approx(hAt, ball.position);
    // Passes when the ball lies close to the line between tackler and holder and is nearer to each
    // of them than they are to one another. For example G = 100, H = 60, I = 50 gives 120 > 110.
    if (G * 1.2f > I + H && H < G && G > I) ok = true;
  }
  if (SIM_abs(hAt.z) + 20 > SIM_abs(oAt.z) && SIM_abs(hAt.x) > PITCH_constants().boxHalfWidth && l > 15) return false;
  if (ok && TACKLE_canTackleNow(o)) {
    // Recorded before the tackle call, so the waiting time begins even if that call returns false.
    g_lastAggressiveTackle = now;
    return TACKLE_startAggressive(o, 1);
  }
  return false;
}

// Adds zone bits to the flags passed in and clears none. It also uses up the goalkeeper note, so
// calling it twice after one reach estimate gives different bits.
std::uint32_t PLAYER_getAttackZoneFlags(const Player* p, std::uint32_t flags) {
  const COORD3 goal{0, 0, OpponentGoalZ(p)};
  const COORD3 at = p->Position();
  const float d = MATH_distanceXZ(at, goal);
  const float dz = SIM_abs(at.z - goal.z), ax = SIM_abs(at.x);
  // Zone 2 is far out or at a narrow angle, zone 1 close and central, and the rest is 3 or 0
  // depending on how open the shot lane is. At 1500 from goal with dz 300 and ax 1470, 1470 > 900
  // gives zone 2. Zone 0 sets no bit.
  std::int32_t zone;
  if (d > 2000) zone = 2;
  else if (d > 800 && ax > 3 * dz) zone = 2;
  else if (d < 1000 && ax < dz) zone = 1;
  else zone = PLAYER_shotLaneOpenness(p, p->GetHeadingTo(goal)) < 0.5f ? 3 : 0;
  if (zone == 1) flags |= 0x2;
  if (zone == 2) flags |= 0x8;
  if (zone == 3) flags |= 0x20;
  if (g_keeperZoneNote == 1) flags |= 0x80;
  if (g_keeperZoneNote == 2) flags |= 0x100;
  if (g_keeperZoneNote == 3) flags |= 0x200;
  g_keeperZoneNote = 0;
  return flags;
}

// Estimates the ticks the keeper needs to get to the point: reaction and turn, then run, dive and
// vertical reach. GK_estimateReach compares the result directly with the ball's arrival tick.
float GK_timeToReach(Player* keeper, const COORD3& point, float skill, std::int32_t tick, float distance) {
  const float H = keeper->heightScale * 96;
  const float p = AIMATH_skillBiasedRandomNumberGet(float(keeper->GetAttribute(35, true)) * 0.01f, keeper->stamina);
  const float g = (p * 0.5f + 0.5f) * skill + 50;
  // Reach speeds in units per tick, upward and downward. With p = 1 and skill 100, g is 150, so r
  // is 12 and s is 13.5.
  const float r = g * 8 / 100, s = g * 9 / 100;
  const float q = AIMATH_skillBiasedRandomNumberGet(float(keeper->GetAttribute(12, true)) * 0.01f, keeper->stamina);
  // Better skill shortens the delay. At skill 100 and q = 1 it is 200 / 50 = 4 ticks, and at skill
  // 0 it is 10. The added terms lengthen it for computer sides in match type 0 and as the reaction
  // factor falls below 1.
  float reaction = 200 / ((q * 0.5f + 0.5f) * skill * 0.3f + 20);
  if (keeper->team && keeper->team->humanControllers == 0 && MATCH_data().matchType == 0) reaction += 5;
  reaction += Settings::Instance().GetFloatOr("GK_MAX_REACT_TIME_INCREASE", 12) * (1 - GK_reactionFactor(keeper));
  const COORD3 at = keeper->Position();
  const float ground = MATH_distanceXZ(at, point);
  const float facing = keeper->actor ? keeper->actor->facing : 0.0f;
  // His runs are at his own top speed: a run capped at 0 would take no time.
  const float top = PLAYER_getTopSpeed(keeper);
  // A ball within 32 on the ground and no higher than H costs no reaction time. Otherwise turning
  // adds 12 ticks per full turn, so facing directly away from the ball costs 6.
  float T = (ground > 32 || point.y > H) ? reaction + MATH_absWrappedTurns(keeper->GetHeadingToBall() - facing) * 12 : 0;
  if (point.y < H + 48) {
    // The run covers the distance short of his last H + 80 (the dive's
    // reach); a point within that reach, farther than H + 48, leaves no run.
    // The reach model takes the length of a negative distance as a run of
    // that length, so a point 150 away took him longer than one 177 away.
    if (distance > H + 48) {
      const float run = distance - (H + 80);
      if (run > 0) T += PLAYER_estimateRunTime(keeper, run, keeper->GetHeadingTo(point), top, 0);
      // The dive itself is charged at a fixed H + 48. With H = 96, r = 12 and a distance of 300,
      // the run covers 124 and the dive adds 144 / 12 = 12 ticks.
      T += (H + 48) / r;
    }
    else if (ground > 32) T += (ground - 32) / r;
    const float G = H / 2;
    // Hands start from half of H. With H = 96, a point at 84 needs 36 / 12 = 3 ticks up, and one
    // on the ground 48 / 13.5, about 3.6, down.
    T += point.y > G ? (point.y - G) / r : (G - point.y) / s;
  } else {
    COORD3 f = point;
    // The ball is too high at the given tick, so follow the forecast until it drops below H + 48
    // and run to that spot instead. The distance argument plays no part in this branch.
    for (int i = tick; i < kForecastEntries; ++i) {
      if (!BALL_forecastGetPosition(i, true, &f, nullptr) || f.y < H + 48) break;
    }
    T += (f.y - H) / r + PLAYER_estimateRunTime(keeper, MATH_distanceXZ(at, f), keeper->GetHeadingTo(f), top, 0);
  }
  return T;
}

bool GK_estimateReach(Player* keeper, float zoneInput, std::int32_t* result) {
  const PitchConstants& k = PITCH_constants();
  const float H = keeper->heightScale * 96;
  // Holds a squared distance, seeded with the pitch width, so forecast points farther away than
  // that are not considered.
  float best = k.width * k.width;
  std::int32_t bestTick = 0;
  COORD3 bestPoint = BALL_state().position;
  const COORD3 kp = keeper->Position();
  const float L = SIM_abs(kp.z) + H + 48;
  COORD3 f = BALL_state().position;
  for (int i = 1; i < kForecastEntries; ++i) {
    // Tests the point from the previous step before fetching the next one. One point past the
    // limit can therefore still be measured before the loop ends.
    if (!(SIM_abs(f.z) < L) || !(SIM_abs(f.z) < k.halfLength)) break;
    BALL_forecastGetPosition(i, true, &f, nullptr);
    const float dx = f.x - kp.x, dy = f.y, dz = f.z - kp.z;
    const float v = dx * dx + dy * dy + dz * dz;
    if (v < best) {
      best = v;
      bestPoint = f;
      bestTick = i;
    }
    // Once the squared distance has grown past the minimum by more than L, the ball is moving away
    // and the scan stops.
    if (v > best + L) break;
  }
  if (result) {
    if (bestTick - 10 <= 0) {
      *result = 100;
    } else {
      // Rates difficulty as distance per tick, after setting 10 ticks aside. A nearest point 120
      // away at tick 30 gives 120 / 20 = 6 and a rating of 50; a ball arriving by tick 10 is rated
      // 100 outright.
      const std::int32_t n = SIM_floatToInt(MATH_sqrt(best) / float(bestTick - 10));
      *result = n <= 1 ? 0 : n <= 3 ? 20 : n <= 6 ? 50 : n < 14 ? 90 : 100;
    }
  }
  if (SIM_abs(zoneInput) > k.halfWidth + 200) g_keeperZoneNote = 3;
  else if (BALL_getBounceCountAhead(kForecastEntries) > 0) g_keeperZoneNote = 2;
  else g_keeperZoneNote = 0;
  const float skill = SHOT_getKeeperSaveSkill(keeper);
  // The run is measured to the point he must reach: the time estimate covers
  // that distance less the last 32 on either of its branches, so the
  // distance to where the ball is now would have him run the whole shot.
  const float T = GK_timeToReach(keeper, bestPoint, skill, bestTick, MATH_distanceXZ(kp, bestPoint));
  // A ball that arrives no sooner than the keeper is reachable. Otherwise the random-save check
  // decides, using the full 3D distance from his mid-height.
  if (float(bestTick) >= T) return true;
  const COORD3 half{kp.x, H / 2, kp.z};
  const float dx = bestPoint.x - half.x, dy = bestPoint.y - half.y, dz = bestPoint.z - half.z;
  return SHOT_shouldDoRandomSave(MATH_sqrt(dx * dx + dy * dy + dz * dz), bestTick, T);
}

// Passing -1 for exceptTask or exceptSlot exempts nobody in ordinary use. The restart code calls
// this first and sets special roles afterwards, since the sweep would overwrite them.
void TEAM_setTaskAll(std::int32_t team, std::int32_t task, std::int32_t exceptTask, std::int32_t exceptSlot) {
  TEAM_DEF_T& t = TEAM_getRecord(team);
  for (int i = 0; i < t.playerCount && i < 11; ++i) {
    Player* p = t.players[i];
    if (p && p->task != exceptTask && p->slot != exceptSlot) PLAYER_setTask(p, task, false, 0, 0, nullptr);
  }
}

// Sends players out of play except those in exceptSlot. The restart code passes 0 there to spare
// the goalkeeper and 255 to spare nobody.
void TEAM_releaseAll(std::int32_t team, std::int32_t exceptSlot, std::int32_t exceptSlot2) {
  TEAM_DEF_T& t = TEAM_getRecord(team);
  for (int i = 0; i < t.playerCount && i < 11; ++i) {
    Player* p = t.players[i];
    if (!p || p->task == PT_OUT_OF_PLAY || p->slot == exceptSlot) continue;
    // A goalkeeper busy with something other than PT_KEEPER keeps that task.
    if (p->slot == 0 && p->task != PT_KEEPER) continue;
    if (p->task == PT_DRIBBLE || p->task == PT_FIRST_TOUCH) {
      // Players on the ball are asked to release it instead of having their task replaced here.
      // exceptSlot2 spares one of them from that request, and he keeps his task too.
      if (p->slot != exceptSlot2) BALL_requestRelease(p);
      continue;
    }
    PLAYER_setTask(p, PT_OUT_OF_PLAY, false, 0, 0, nullptr);
  }
}

bool TEAM_anyFlagged(std::int32_t team) {
  TEAM_DEF_T& t = TEAM_getRecord(team);
  // In practice modes above 10, a side without human controllers reports no flags whatever its
  // players hold.
  if (GAME_flow().practiceMode > 10 && t.humanControllers == 0) return false;
  for (int i = 0; i < t.playerCount && i < 11; ++i)
    if (t.players[i] && t.players[i]->teamFlag) return true;
  return false;
}

void PLAYERS_flushActorCaches() {
  for (int n = 0; n < 22; ++n)
    if (PLAYERS_pool()[n].actor) ClipNodeCache::Flush(PLAYERS_pool()[n].actor->Caches());
  // The officials' actors hold clip nodes of the same bank.
  if (ORBAActor* r = REFEREE_actor()) ClipNodeCache::Flush(r->Caches());
  for (int i = 0; i < 2; ++i)
    if (ORBAActor* l = LINESMEN_actor(i)) ClipNodeCache::Flush(l->Caches());
}

// Hands out tasks to one team for a game state, so both sides need their own call. General tasks
// go out first and the taker's or goalkeeper's task last, because a later assignment replaces an
// earlier one.
void TEAM_settask(std::int32_t team, std::int32_t state, Player* player) {
  const GameFlow& g = GAME_flow();
  TEAM_DEF_T& t = TEAM_getRecord(team);
  const bool restartTeam = g.restartTeam == team;
  const std::int32_t reason = g.practiceMode;
  // Left null for free kicks, whose case looks up both goalkeepers itself.
  Player* keeper = state == GS_FREEKICK ? nullptr : TEAM_getGoalkeeper(&t);
  switch (state) {
    case GS_KICKOFF: {
      TEAM_setTaskAll(team, PT_POSITION, -1, -1);
      if (reason == 27) {
        if (restartTeam) {
          EVENTBUS_send(46);
          EVENTBUS_sendNotice(170, nullptr, nullptr);
        }
        break;
      }
      // Reasons 30, 31, 32 and 34 send the event and notice and choose no taker, unless the match
      // type is 18 to 21, which plays a normal kick-off.
      const bool partyKickOff = reason >= 30 && reason <= 34 && reason != 33 && !(MATCH_data().matchType >= 18 && MATCH_data().matchType <= 21);
      if (partyKickOff) {
        if (restartTeam) {
          EVENTBUS_send(46);
          EVENTBUS_sendNotice(170, nullptr, nullptr);
        }
        break;
      }
      if (restartTeam) {
        Player* taker = nullptr;
        Player* partner = nullptr;
        if (FORMATION_pickKickOffPair(team, player, &taker, &partner)) {
          PLAYER_setTask(taker, PT_KICKOFF_TAKER, false, 0, 0, partner);
          if (partner) PLAYER_setTask(partner, PT_KICKOFF_PARTNER, false, 0, 0, taker);
        }
      }
      break;
    }
    case GS_THROWIN: {
      PLAYERS_throwInOptions().active = false;
      for (int i = 0; i < t.playerCount && i < 11; ++i)
        if (t.players[i] && t.players[i] != keeper) PLAYER_setTask(t.players[i], PT_FACE_BALL, false, 0, 0, nullptr);
      if (restartTeam) {
        Player* taker = player ? player : RULES_currentRestartTakerMutable();
        // A remembered taker may belong to the other side, so he is checked against this team
        // before being given the throw.
        if (taker && taker->team == &t) {
          SETPIECE_setCurrentTaker(taker);
          PLAYER_setTask(taker, PT_THROWIN_TAKER, false, 0, 0, nullptr);
        }
      }
      break;
    }
    case GS_CORNER:
      if (restartTeam) {
        // The coordinator's variant and side draws, then its task hand-out.
        const std::int32_t setUp = SETPLAY_setUpRestart(team, player);
        // A positive result means the tasks are already handed out. A negative one uses up two
        // random numbers before the direct kick, while zero goes straight to it; keep those draws,
        // or later random results shift.
        if (setUp > 0) break;
        if (setUp < 0) {
          SSRand::Next(kSetTaskTag, 0);
          SSRand::Next(kSetTaskTag, 0);
        }
        Player* taker = player ? player : RULES_currentRestartTakerMutable();
        if (taker && taker->team == &t) DIRECTFK_enter(taker, false);
      }
      break;
    case GS_GOALKICK:
      if (restartTeam && keeper) GK_startGoalKick(keeper);
      break;
    case GS_PENALTY:
      TEAM_setTaskAll(team, PT_POSITION, -1, -1);
      if (restartTeam) {
        Player* taker = player ? player : TEAM_getRolePlayer(&t, 3);
        SETPIECE_setCurrentTaker(taker);
        if (taker) SETPIECE_makePenaltyTaker(taker);
      } else if (keeper) {
        GK_startPenalty(keeper);
      }
      break;
    case GS_FREEKICK:
      if (restartTeam) {
        // A free kick the coordinator does not play is a direct one: both
        // teams stand, the goalkeepers restart, the nearest player takes it.
        Player* taker = TEAM_findNearestPlayer(&t, BALL_state().restartSpot, -1, nullptr);
        // The coordinator is tried before the sweep below, which would wipe out its tasks. That
        // sweep covers both teams, so the restarting side's call does the work and the other
        // side's call does nothing.
        if (SETPLAY_setUpRestart(team, taker) > 0) break;
        TEAM_setTaskAll(0, PT_IDLE, -1, -1);
        TEAM_setTaskAll(1, PT_IDLE, -1, -1);
        for (int side = 0; side < 2; ++side)
          if (Player* k = TEAM_getGoalkeeper(&TEAM_getRecord(side))) PLAYER_setTask(k, PT_KEEPER, false, 0, 0, nullptr);
        if (taker) DIRECTFK_enter(taker, false);
      }
      break;
    case GS_SHOOTOUT:
      TEAM_setTaskAll(team, PT_POSITION, -1, -1);
      if (restartTeam) {
        Player* taker = player ? player : RULES_shootoutKicker(team);
        SETPIECE_setCurrentTaker(taker);
        if (taker) PLAYER_setTask(taker, PT_SHOOTOUT_TAKER, false, 0, 0, nullptr);
      } else if (keeper) {
        GK_startPenalty(keeper);
      }
      break;
    case GS_DEAD_BALL:
      // Slot 0 keeps his task here, while the final whistle and similar states below pass 255 and
      // include him.
      TEAM_releaseAll(team, 0, 255);
      break;
    case 10:
    case GS_FIRST_KICK_AWAITED:
    case GS_PERIOD_OVER:
    case GS_OVER_LEVEL:
    case GS_OVER_SHOOTOUT:
    case GS_OVER_WINNER:
    case 19:
      TEAM_releaseAll(team, 255, 255);
      break;
    case 11:
      // Spares the named player if he is on this team; otherwise the goalkeeper is spared instead.
      if (player && player->team == &t) TEAM_releaseAll(team, player->slot, 255);
      else TEAM_releaseAll(team, 0, 255);
      break;
    default:
      break;
  }
}
