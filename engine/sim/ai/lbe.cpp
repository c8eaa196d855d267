// Loose-ball evaluation: the first player of each side to a free ball, the
// player who goes for it, reaction ticks with the difficulty margins, the
// opponent sent to the ball and ball safety.
#include "engine/sim/ai/lbe.h"

#include "engine/platform/settings/settings.h"
#include "engine/sim/ai/aisort.h"
#include "engine/sim/ai/groundpass.h"
#include "engine/sim/ai/onetwo.h"
#include "engine/sim/ai/services/services.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/ball/control/firsttouch.h"
#include "engine/sim/ball/control/reach.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/loco/geom.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {

// Decides who goes for a loose ball on each side, and whether he should. A player's times come
// from a touch he has already claimed or from the interception solver. FindFirstToBall scans the
// ball forecast for a side's quickest men and solves for the best few; ChooseLooseBallPlayer
// weighs the winner against the first player overall, and DesignatedTaker keeps that answer for
// the tick. The shared g_lbe holds the margins, that cache and the kick each side was last marked
// as searched for, which SendOpponentToBall checks first. Init resets g_lbe but leaves the
// connected callbacks.
constexpr float kReactionByLevel[4] = {4, 7, 12, 15};
// Both tables are indexed by a level from 0 to 3, and the defaults below equal their entries for
// level 1.
constexpr float kContestByLevel[4] = {0, 5, 10, 15};
constexpr float kDefaultReaction = 7, kDefaultContest = 5;
// The forecast scan stops once this many players are placed, and at most this many go on to the
// solver.
constexpr std::int32_t kWanted = 3;
constexpr std::int32_t kTaskBallTackle = 32, kTaskStrip = 34, kTaskPlaceBall = 37, kTaskNone = 1, kTaskChallenge = 31;
constexpr std::int32_t kKickKindSeenAtOnce = 256;
// The one-two's state in which its runner waits for the return.
constexpr std::uint32_t kOneTwoReturned = 4;

struct LbeState {
  float reaction = kDefaultReaction;
  float contest = kDefaultContest;
  // The side's search of this kick: the kick counter it was made for.
  std::int32_t searchedKick[2] = {-1, -1};
  // The designated taker of the tick (tick, kick counter, player).
  std::int32_t takerTick[2] = {-1, -1};
  // The kick counter is part of the key beside the tick, so a new kick within the same tick makes
  // the cached taker stale.
  std::int32_t takerKick[2] = {-1, -1};
  Player* taker[2] = {nullptr, nullptr};
  std::int32_t userTick = 0;
  float userHeading = 0;
};
LbeState g_lbe;

// Without the goalkeeping connected (the team AI's own tests) every player
// plays with his feet and no keeper is about to reach the ball.
bool LbeFeetByDefault(const Player* p) { return p && AI_players()->FormationSlot(p) != 0; }
std::int32_t LbeNoContact(const Player*) { return 0; }
// These pointers are never null: connecting a null function puts the default back, so callers need
// no test.
bool (*g_mustPlayWithFeet)(const Player*) = LbeFeetByDefault;
std::int32_t (*g_keeperContactTick)(const Player*) = LbeNoContact;
// Without the tackles connected nobody is lunging.
std::int32_t LbeNoStrip(const Player*) { return 0; }
std::int32_t (*g_stripEnd)(const Player*) = LbeNoStrip;

AiPlayers& LbePl() { return *AI_players(); }
COORD3 LbeBall() { return BALL_state().position; }
float LbeGroundSq(const COORD3& a, const COORD3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}
// The margins are compared with this age of the ball's flight: with a margin of 7, a ball launched
// 5 ticks ago is not yet reacted to.
float LbeFlight() { return float(BALL_state().ticksSinceLaunch); }
std::int32_t LbeNow() { return MATCH_tick(); }
float LbeMin(float a, float b) { return a < b ? a : b; }
float LbeMax(float a, float b) { return a > b ? a : b; }
float LbeClamp(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }

bool LbeInBallTask(const Player* p) {
  const std::int32_t t = LbePl().Task(p);
  return t == PTASK_DRIBBLE || t == PTASK_FIRST_TOUCH;
}

// The interception solver at the player's top speed (less the slowdown):
// the time he needs and the tick the ball is there.
bool LbeSolve(const Player* p, float slowdown, std::int32_t extra, float* need, float* at, COORD3* point) {
  // On false the outputs keep what the caller put in them, which GetTicksToBall relies on. True
  // says only that the solver was run.
  if (!p || !DRIBBLE_players()) return false;
  REACH_QUERY q = REACH_QUERY::Init(p, PLAYER_getMaxSpeed(p) - slowdown, LBE::kScanHeight, 0, true, 0);
  if (extra > 0) q.Advance(extra);
  REACH_RESULT r;
  REACH_interceptBall(q, &r);
  if (need) *need = r.time;
  if (at) *at = r.tick;
  if (point) *point = r.point;
  return true;
}

// The serials agree only while the recorded pass is still the ball's current motion, so an older
// pass gives its receiver no claim.
bool LbeLastPassTo(const Player* p) {
  const BALL_STATE_DEF& b = BALL_state();
  return b.passReceiver == p && b.passSerial == b.motionSerial;
}

bool LbeIsKeeper(const Player* p) { return LbePl().FormationSlot(p) == 0; }

Player* LbeSideKeeper(std::int32_t side) {
  for (std::int32_t i = 0; i < 11; ++i) {
    Player* q = TEAM_listPlayer(side, i);
    if (q && LbeIsKeeper(q)) return q;
  }
  return nullptr;
}

}  // namespace

namespace LBE {

void ConnectKeepers(bool (*mustPlayWithFeet)(const Player*), std::int32_t (*contactTick)(const Player*)) {
  g_mustPlayWithFeet = mustPlayWithFeet ? mustPlayWithFeet : LbeFeetByDefault;
  g_keeperContactTick = contactTick ? contactTick : LbeNoContact;
}

void ConnectStrips(std::int32_t (*animationEnd)(const Player*)) {
  g_stripEnd = animationEnd ? animationEnd : LbeNoStrip;
}

void Init() {
  g_lbe = LbeState{};
}
// Levels outside the table are clamped: -1 reads entry 0, 4 ticks, and 9 reads entry 3, 15 ticks.
void SetReactionMargin(std::int32_t level) { g_lbe.reaction = kReactionByLevel[level < 0 ? 0 : (level > 3 ? 3 : level)]; }
void ResetReactionMargin() { g_lbe.reaction = kDefaultReaction; }
void SetContestMargin(std::int32_t level) { g_lbe.contest = kContestByLevel[level < 0 ? 0 : (level > 3 ? 3 : level)]; }
void ResetContestMargin() { g_lbe.contest = kDefaultContest; }
float ReactionMargin() { return g_lbe.reaction; }
float ContestMargin() { return g_lbe.contest; }

void ResetUserDirectionStamp() {
  g_lbe.userTick = 0;
  g_lbe.userHeading = 0;
}
std::int32_t UserDirectionTick() { return g_lbe.userTick; }
float UserDirectionHeading() { return g_lbe.userHeading; }
void SetUserDirectionStamp(std::int32_t tick, float heading) {
  g_lbe.userTick = tick;
  g_lbe.userHeading = heading;
}

// False means that the side has no ball player or that he has claimed no touch; ticks is then left
// alone.
bool GetSideBallPlayerTicks(std::int32_t side, float* ticks) {
  const Player* p = TEAM_findBallPlayer(side & 1);
  std::int32_t tick = 0;
  if (!p || !AI_ballControl()->TouchClaim(p, &tick, nullptr)) return false;
  if (ticks) *ticks = float(tick - LbeNow());
  return true;
}

// Adds a base of 5 ticks, up to 10 for a low attribute, up to 20 for the turn to the ball and up
// to 20 for its distance, then applies limits. Facing the ball from 768 units with attribute 77
// gives 5 + 2.3 + 0 + 10, cut to 17. A null player gets the upper limit of 25.
std::int32_t GetReactionTicks(const Player* p) {
  if (!p) return 25;
  const BALL_STATE_DEF& b = BALL_state();
  // A team-mate's kick of kind 256 is seen at once.
  if (b.lastTouchKind == kKickKindSeenAtOnce && b.lastKicker && b.lastKicker != p &&
      LbePl().Side(b.lastKicker) == LbePl().Side(p))
    return 0;
  const COORD3 at = LbePl().Position(p);
  const COORD3 ball = LbeBall();
  const float a = MATH_absWrappedTurns(AIMATH_headingBetween(&at, &ball) - LbePl().Facing(p));
  const float d = MATH_sqrtf(LbeGroundSq(at, ball));
  // The first quarter turn costs nothing; beyond it the cost climbs to 20 ticks at half a turn, so
  // 0.375 costs 10.
  const float turn = a > 0.25f ? (a - 0.25f) * 20 / 0.25f : 0;
  const float run = d > 96 ? LbeClamp((d - 96) / 1344, 0, 1) * 20 : 0;
  const float reactions = LbeClamp(LbePl().Attribute(p, 32) * 0.01f, 0, 1);
  const float m = (1 - reactions) * 10 + turn + run;
  std::int32_t o = SIM_floatToInt(m) + 5;
  const Player* kicker = b.lastKicker;
  // His own box is the one at the end his side defends this period.
  const std::int32_t ownEnd = TEAM_getRecord(LbePl().Side(p) & 1).end;
  // After a kick by a player in the ball tackle task, distant players get a minimum: 15 ticks
  // beyond 288 units, 12 beyond 144. It does not apply with the ball in the player's own box.
  if (kicker && LbePl().Task(kicker) == kTaskBallTackle && !PITCH_isInPenaltyAreaOfEnd(ownEnd, &ball, 0)) {
    if (d > 288 && o < 15) o = 15;
    else if (d > 144 && d <= 288 && o < 12) o = 12;
  }
  // The current kick's pass: to a team-mate, or a pass of kind 3 to anyone.
  const bool currentPass = b.passSerial == b.motionSerial;
  const bool passToMate = b.passReceiver && LbePl().Side(b.passReceiver) == LbePl().Side(p);
  // This cap comes after the minimum above and so overrides it: a player held to 15 drops to 8
  // when the current pass goes to his side.
  if (!b.lastPossessor && currentPass && (passToMate || b.passKind == 3) && o > 8) o = 8;
  return o < 25 ? o : 25;
}

// The first time is the player's own run, the second the tick at which the ball is there. When
// false is returned neither output is written.
bool GetTicksToBallPair(const Player* p, float* first, float* second) {
  if (!p) return false;
  if (LbeInBallTask(p)) {
    AiBallControl& control = *AI_ballControl();
    if (control.CarriesBall(p)) {
      // With the ball at his feet both times are his run to his next touch
      // (to the ball itself while he has none claimed).
      COORD3 at = LbeBall();
      control.TouchClaim(p, nullptr, &at);
      const float t = GROUNDPASS_arrivalTicks(p, at);
      if (first) *first = t;
      if (second) *second = t;
      return true;
    }
    std::int32_t earliest = 0, claim = 0;
    // A player in a ball task without touch timing fails here and is not passed to the solver.
    // GetTicksToBall differs: without a claim it does go on to the solver.
    if (!control.TouchTiming(p, &earliest, &claim)) return false;
    if (first) *first = float(earliest - LbeNow());
    if (second) *second = float(claim - LbeNow());
    return true;
  }
  float need = 0, at = 0;
  if (!LbeSolve(p, 0, 0, &need, &at, nullptr)) return false;
  if (first) *first = need;
  if (second) *second = at;
  return true;
}

float GetTicksToBall(const Player* p) {
  std::int32_t tick = 0;
  if (p && LbeInBallTask(p) && AI_ballControl()->TouchClaim(p, &tick, nullptr)) return float(tick - LbeNow());
  // Both times are preset because the solver writes nothing for a null player or without player
  // data; the result is then kNoTicks.
  float need = kNoTicks, at = kNoTicks;
  LbeSolve(p, 0, 0, &need, &at, nullptr);
  return at;
}

bool GetTicksToBallBothSides(const Player* p, float* own, const Player** rival, float* rivalTicks) {
  float a = 0, b = 0;
  if (!GetTicksToBallPair(p, &a, &b)) return false;
  // The larger time counts, since player and ball must both have arrived. A run of 12 ticks to a
  // ball that is there at 20 makes 20.
  if (own) *own = LbeMax(a, b);
  const std::int32_t other = 1 - LbePl().Side(p);
  const Player* r = TEAM_findBallPlayer(other);
  // A side without a ball player is represented by its active player. If he cannot be timed the
  // rival becomes null with kNoTicks, but the call still succeeds.
  if (!r) r = TEAM_getRecord(other).activePlayer;
  float c = 0, d = 0;
  if (r && !GetTicksToBallPair(r, &c, &d)) r = nullptr;
  if (rival) *rival = r;
  if (rivalTicks) *rivalTicks = r ? LbeMax(c, d) : kNoTicks;
  return true;
}

std::int32_t CompareCandidates(const Candidate& a, const Candidate& b) {
  if (a.ticks != b.ticks) return a.ticks < b.ticks ? -1 : 1;
  if (a.distanceSq != b.distanceSq) return a.distanceSq < b.distanceSq ? -1 : 1;
  return 0;
}

// Works in two stages: a coarse scan finds when each man's growing reach first covers the forecast
// ball, then the solver times the best few exactly. The fallback serves callers who need somebody
// even if nobody gets there. The outputs are written only when a player is returned.
Player* FindFirstToBall(std::int32_t side, float maxTicks, float bonus, float* ticks, float* ticks2, COORD3* point,
                        bool fallbackToNearest) {
  side &= 1;
  const float horizon = LbeMin(maxTicks, kHorizon);
  Candidate c[11];
  std::int32_t n = 0;
  std::int32_t onPitch = 0;
  for (std::int32_t i = 0; i < 11; ++i) {
    const Player* p = TEAM_listPlayer(side, i);
    if (!p || LbePl().IsUnavailable(p)) continue;
    ++onPitch;
    const std::int32_t task = LbePl().Task(p);
    // Left out are players who need not play with their feet, set-piece takers and those in the
    // two tasks named here. They have already been counted in onPitch.
    if (!g_mustPlayWithFeet(p) || LbePl().IsSetPieceTaker(p) || task == kTaskPlaceBall || task == kTaskNone)
      continue;
    const COORD3 at = LbePl().Position(p);
    c[n++] = Candidate{p, at.x, at.z, kNoTicks, 0};
  }
  const std::int32_t wanted = onPitch < kWanted ? onPitch : kWanted;
  std::int32_t placed = 0;
  for (std::int32_t t = 0; float(t) < horizon && placed < wanted;) {
    COORD3 P;
    if (!BALL_forecastGetPosition(t, true, &P, nullptr)) break;
    if (P.y <= kScanHeight) {
      // The reach is a circle that grows with the time elapsed, so distance and running time are
      // tested in one comparison, without a square root.
      const float reach = float(t) * kScanSpeed + kScanReach;
      for (std::int32_t i = 0; i < n; ++i) {
        // A player keeps the first tick at which he was covered; later steps must not overwrite
        // it.
        if (c[i].ticks != kNoTicks) continue;
        const float dx = c[i].x - P.x, dz = c[i].z - P.z;
        const float d2 = dx * dx + dz * dz;
        if (d2 < reach * reach) {
          c[i].ticks = float(t);
          c[i].distanceSq = d2;
          ++placed;
        }
      }
    }
    // The step widens with time: 1 tick up to 19, 5 up to 39, 10 up to 99, then 25, and 50 from
    // 300 on. Near meetings are thus told apart finely, while later ones are only roughly placed.
    t += t < 19 ? 1 : (t < 39 ? 5 : (t < 99 ? 10 : (t < 300 ? 25 : 50)));
  }
  if (placed > 0) {
    AI_insertionSort(c, n, CompareCandidates);
    const Player* best = nullptr;
    float bestT1 = 0, bestT2 = 0, bestD2 = 0;
    COORD3 bestPoint = LbeBall();
    for (std::int32_t i = 0; i < n && i < wanted; ++i) {
      if (c[i].ticks == kNoTicks) continue;
      const Player* p = c[i].player;
      const std::int32_t task = LbePl().Task(p);
      float k = 0;
      // The value k is taken off both times, so a positive one favours the player. With a bonus of
      // 5 and 8 ticks of touch delay left, k is -3 and he counts as 3 ticks later.
      if (task == PTASK_FIRST_TOUCH) k = bonus - float(TRAP_touchDelayLeft(p));
      // The maximum with 0 keeps a strip that has already ended from turning into a bonus.
      if (task == kTaskStrip) k -= LbeMax(float(g_stripEnd(p) - LbeNow()), 0);
      const BALL_STATE_DEF& b = BALL_state();
      if (task == kTaskBallTackle && (b.lastPossessor == p || b.lastKicker == p)) k += 10;
      // The receiver of the current pass gets 20 ticks in his favour, so a team-mate must be
      // clearly quicker to displace him.
      if (LbeLastPassTo(p)) k += 20;
      float need = 0, at = 0;
      COORD3 pt;
      if (!LbeSolve(p, 0, 0, &need, &at, &pt)) continue;
      // The solver's first time is when he meets the ball, its second the
      // run he needs (the pair of a player's times names them the other way
      // round).
      const float t1 = at - k, t2 = need - k;
      const float d2 = LbeGroundSq(LbePl().Position(p), pt);
      // The gains in both times are added, so a loss in one can be outweighed by the other: 28 and
      // 21 against a best of 30 and 20 gains 2 - 1 = 1 and wins. An equal sum is settled by the
      // shorter way to the meeting point.
      const float gain = (bestT2 - t2) + (bestT1 - t1);
      if (!best || gain > 0 || (gain == 0 && d2 < bestD2)) {
        best = p;
        bestT1 = t1;
        bestT2 = t2;
        bestD2 = d2;
        bestPoint = pt;
      }
    }
    if (best) {
      // These times include the allowance k, so they can lie below the real meeting time and even
      // be negative.
      if (ticks) *ticks = bestT1;
      if (ticks2) *ticks2 = bestT2;
      if (point) *point = bestPoint;
      return const_cast<Player*>(best);
    }
  }
  if (!fallbackToNearest || n == 0) return nullptr;
  // Where the ball leaves over the goal line, or where it is 200 ticks on
  // when it does not (or only at once, or only that late).
  COORD3 P = LbeBall();
  std::int32_t ahead = 0;
  const std::int32_t crossing = BALL_state().forecast.eventTicks[FCTICK_GOAL_LINE];
  if (!(crossing >= 0 && BALL_forecastGetEntry(crossing, &P, &ahead, nullptr) && ahead > 0 &&
        float(ahead) < kHorizon)) {
    // The position is set back first, because the test above may already have written the goal
    // line entry into it.
    P = LbeBall();
    BALL_forecastGetPosition(std::int32_t(kHorizon), true, &P, nullptr);
  }
  std::int32_t nearest = 0;
  float d = LbeGroundSq({c[0].x, 0, c[0].z}, P);
  for (std::int32_t i = 1; i < n; ++i) {
    const float e = LbeGroundSq({c[i].x, 0, c[i].z}, P);
    if (e < d) {
      d = e;
      nearest = i;
    }
  }
  // The kNoTicks values tell the caller that this man is merely the nearest and was not timed to
  // the ball.
  if (ticks) *ticks = kNoTicks;
  if (ticks2) *ticks2 = kNoTicks;
  if (point) *point = P;
  return const_cast<Player*>(c[nearest].player);
}

Player* FindFirstToBallAnySide(float maxTicks, float* ticks, std::int32_t sides) {
  Player* best = nullptr;
  float bestTicks = kNoTicks;
  for (std::int32_t side = 0; side < 2; ++side) {
    // A negative argument searches both sides, otherwise only the side given is searched.
    if (sides >= 0 && sides != side) continue;
    float t = kNoTicks;
    Player* p = FindFirstToBall(side, maxTicks, 5, &t, nullptr, nullptr, false);
    // Ties go to side 1.
    if (p && (!best || t <= bestTicks)) {
      best = p;
      bestTicks = t;
    }
  }
  if (ticks) *ticks = bestTicks;
  return best;
}

Player* FindFirstToBallMarked(float maxTicks, float* ticks, std::int32_t side) {
  Player* p = FindFirstToBall(side, maxTicks, 5, ticks, nullptr, nullptr, true);
  // The search is marked even when it finds nobody, so SideSearched stays true until the kick
  // counter moves on. The mark needs no clearing.
  g_lbe.searchedKick[side & 1] = AI_kickCounter();
  return p;
}

bool SideSearched(std::int32_t side) { return g_lbe.searchedKick[side & 1] == AI_kickCounter(); }

// A touch that is already predicted settles the answer. Otherwise only the two sides' current ball
// players are compared, by their own running time, and the point is simply where the ball is now.
Player* FindFirstPlayer(bool* hasClaim, float* ticks, float* ticks2, COORD3* point) {
  Player* toucher = nullptr;
  float ahead = 0;
  if (BALLPLAY_nextTouch(&toucher, &ahead) && toucher) {
    if (hasClaim) *hasClaim = true;
    if (ticks) *ticks = ahead;
    if (ticks2) *ticks2 = ahead;
    COORD3 at = LbeBall();
    float t = 0;
    if (point) *point = BALLPLAY_predictedTouch(toucher, &at, &t) ? at : LbeBall();
    return toucher;
  }
  if (hasClaim) *hasClaim = false;
  Player* best = nullptr;
  float bestTicks = kNoTicks, bestSecond = kNoTicks;
  for (std::int32_t side = 0; side < 2; ++side) {
    Player* p = TEAM_findBallPlayer(side);
    float a = 0, b = 0;
    if (!p || !GetTicksToBallPair(p, &a, &b)) continue;
    // The strict comparison leaves a tie with side 0, whereas FindFirstToBallAnySide gives it to
    // side 1.
    if (!best || a < bestTicks) {
      best = p;
      bestTicks = a;
      bestSecond = b;
    }
  }
  if (ticks) *ticks = bestTicks;
  if (ticks2) *ticks2 = bestSecond;
  if (point) *point = LbeBall();
  return best;
}

// True lets the other team-mate go although p is first to the ball. The allowances below lower p's
// time and so make him harder to replace; a one-two runner with 40 ticks left to wait counts 90 as
// 50.
bool ShouldTeammateContest(const Player* p, float ticks, float otherTicks) {
  if (!p) return false;
  // Carrying the ball, or already standing for his touch: he stays.
  if (AI_ballControl()->CarriesBall(p) || TRAP_isStandingTouch(p)) return false;
  if (g_lbe.reaction > LbeFlight() || ticks <= 30) return false;
  // The one-two's runner awaiting the return counts its remaining time off.
  if (const OneTwoPassController* o = OneTwoPassController::Get();
      o && o->state == kOneTwoReturned && o->runner == p)
    ticks -= o->timeout - (float(LbeNow()) - o->stateTick);
  // Taking 120 ticks off leaves the receiver of the current pass in charge unless he is very late.
  if (LbeLastPassTo(p)) ticks -= 120;
  const BALL_STATE_DEF& b = BALL_state();
  // The other man must be sooner by more than 20 ticks: 60 against 35 passes. For a kind 4 pass
  // whose receiver was the last possessor it takes more than 30, and the same times fail.
  const float h = (b.passSerial == b.motionSerial && b.passKind == 4 && b.passReceiver == b.lastPossessor) ? 30 : 20;
  return ticks > otherTicks + h;
}

// The tests run from the general to the particular: reaction time, penalty areas, high balls, and
// then a margin w built up from the situation. The order matters, since an early answer skips all
// later allowances. Without a player or a rival there is nothing to weigh and the answer is true.
bool shouldClosestPlayerAttemptTrap(const Player* p, float a, float b, const Player* rival, float c,
                                    const COORD3& point) {
  if (!p || !rival) return true;
  const COORD3 at = LbePl().Position(p);
  const COORD3 ball = LbeBall();
  const float condition = LbePl().Condition(p);
  // Low condition slows the reaction by 3 ticks below a half and by 6 below a quarter: a margin of
  // 7 becomes 13.
  float r = (condition < 0.25f ? 6.0f : (condition < 0.5f ? 3.0f : 0.0f)) + g_lbe.reaction;
  const float e = MATH_absWrappedTurns(LbePl().Facing(p) - AIMATH_headingBetween(&at, &ball));
  // The number is drawn before the rating is looked at, so the count of random draws does not
  // depend on who the player is.
  const std::int32_t draw = SSRand::NextInRange(0, 100, SSRAND_TAG(shouldClosestPlayerAttemptTrap@LBE), 1);
  if (LbePl().AttributeRating(p, 24) == 3 && draw <= 10 && r > LbeFlight() && e < 0.375f) r = 1;
  if (r >= LbeFlight()) return false;
  // Once the reaction time has passed, a meeting point in either penalty area is always attempted,
  // whatever the margin.
  if (PITCH_isInAnyPenaltyArea(&point)) return true;
  // For a ball that rises above the scan height the gaps between the times can decide at once. If
  // neither test applies, the ordinary rules below follow.
  if (BALL_getHeightMax() > kScanHeight) {
    if (c >= b && b - a > 15) return true;
    if ((c - a > 0 && c - a < 15) || c < b - 5) return false;
  }
  if (a > c) return false;
  float w = g_lbe.contest;
  const COORD3 rat = LbePl().Position(rival);
  const float re = MATH_absWrappedTurns(LbePl().Facing(rival) - AIMATH_headingBetween(&rat, &ball));
  // The rival must face more than a quarter turn away from this player, with the ball less than 32
  // units ahead along his facing or behind him.
  if (MATH_absWrappedTurns(LbePl().Facing(rival) - AIMATH_headingBetween(&rat, &at)) > 0.25f &&
      MATH_sqrtf(LbeGroundSq(rat, ball)) * MATH_cosTurns(re) < 32)
    w += 15;
  // Having the ball mostly behind him costs the player a step of 5 and then up to 5 more: at half
  // a turn it is 0.125 x 40 + 5 = 10.
  if (e > 0.375f) w += (e - 0.375f) * 40 + 5;
  const BALL_STATE_DEF& bs = BALL_state();
  const std::int32_t rivalSide = LbePl().Side(rival) & 1;
  const float rivalOwnZ = TEAM_ownGoalLineZ(rivalSide);
  const float sixth = PITCH_constants().length / 6;
  // "Beyond his end's sixth line": farther than a sixth of the pitch from
  // his own goal line.
  const bool rivalBeyondSixth = MATH_abs(rat.z - rivalOwnZ) > sixth;
  // The current kick's pass record: a pass of kind 2 or a kick of kind 4.
  const bool raisedKick = bs.passSerial == bs.motionSerial && (bs.passKind == 2 || bs.passKind == 4);
  if (raisedKick && !rivalBeyondSixth) w += 5;
  const float ownZ = TEAM_ownGoalLineZ(LbePl().Side(p) & 1);
  // Near his own goal line, with the rival closer to it than he is, the margin is raised to at
  // least 5, even at a level whose contest margin is 0.
  if (MATH_abs(at.z - ownZ) < sixth && MATH_abs(rat.z - ownZ) < MATH_abs(at.z - ownZ) && w < 5) w = 5;
  std::int32_t goals0 = 0, goals1 = 0;
  MATCH_getScores(&goals0, &goals1);
  const std::int32_t side = LbePl().Side(p);
  const bool behind = side == 0 ? goals0 < goals1 : goals1 < goals0;
  // The halving comes last, so it applies to all the additions above: a losing side takes more
  // risks.
  if (behind && w > 0) w *= 0.5f;
  // With a = 20, c = 28 and a margin of 10 this fails, since 28 is below 30. For a side that is
  // behind, the margin is 5 and 28 passes.
  if (c >= a + w) return true;
  if (a > 20 || ball.y >= 32) return false;
  // A player already in the ball's path: where his own motion takes him
  // meets the forecast sooner than the planned point.
  const float speed = LbePl().Speed(p), dir = LbePl().MoveDirection(p);
  const float pointToBall = LbeGroundSq(point, ball);
  // Every second tick up to 18 is tried with the player's present speed and direction unchanged.
  // He must come within the scan reach of the ball, at a place nearer to the ball than the planned
  // point.
  for (std::int32_t i = 2; i <= 18; i += 2) {
    COORD3 f;
    if (!BALL_forecastGetPosition(i, true, &f, nullptr)) break;
    COORD3 moved;
    AIMATH_offsetByHeading(&at, float(i) * speed, dir, &moved);
    if (LbeGroundSq(moved, f) < kScanReach * kScanReach && LbeGroundSq(f, ball) < pointToBall) return true;
  }
  return false;
}

// Null means that this side should send nobody, either because none was found in time or because
// the man found should leave the ball alone.
Player* ChooseLooseBallPlayer(std::int32_t side) {
  side &= 1;
  bool hasClaim = false;
  float t = kNoTicks, t2 = kNoTicks;
  COORD3 point = LbeBall();
  Player* first = FindFirstPlayer(&hasClaim, &t, &t2, &point);
  // The side's search ends at the time of the first player overall, so men who could be placed
  // only after that are not considered.
  const float limit = LbeMin(t, kHorizon);
  float bt = 0, bt2 = 0;
  COORD3 bp;
  Player* best = FindFirstToBall(side, limit, 5, &bt, &bt2, &bp, false);
  g_lbe.searchedKick[side] = AI_kickCounter();
  if (!best) return nullptr;
  // The remaining checks need a different player ahead of this one; if he is first himself he
  // goes.
  if (!first || first == best) return best;
  if (LbePl().Side(first) == side) {
    if (!ShouldTeammateContest(first, t, bt)) return nullptr;
  } else {
    // A claim is timed again at a step below his top speed; the sooner
    // meeting counts.
    if (hasClaim) {
      float need = 0, at = 0;
      if (LbeSolve(first, 1, 0, &need, &at, nullptr) && at < t) t = at;
    }
    if (!shouldClosestPlayerAttemptTrap(best, t2, bt, first, t, point)) return nullptr;
  }
  if (const Player* k = LbeSideKeeper(side)) {
    const std::int32_t ahead = g_keeperContactTick(k) - LbeNow();
    // A keeper due to touch the ball within the next 1 to 11 ticks keeps the team-mate away. A
    // contact tick of 0 or one already past blocks nobody.
    if (ahead >= 1 && ahead <= 11) return nullptr;
  }
  return best;
}

// Starts the other side's run for the ball when its quickest man would clearly beat p. Nothing
// happens if that side has a ball player or was already searched for this kick.
void SendOpponentToBall(const Player* p) {
  if (!p) return;
  const std::int32_t other = 1 - LbePl().Side(p);
  if (SideSearched(other) || TEAM_findBallPlayer(other)) return;
  float v = 2;
  if (TEAM_getRecord(other).humanControllers == 0) {
    const std::int32_t level = Settings::Instance().GetIntOr("OPTIONS/DIFFICULTY_LEVEL", 0);
    // A side without human controllers waits longer at the lower levels: with a reaction margin of
    // 7, level 1 acts from 12 ticks of flight, level 3 from 9.
    v = level <= 1 ? 5.0f : (level == 2 ? 4.0f : 2.0f);
  }
  if (v + g_lbe.reaction > LbeFlight()) return;
  float m = kNoTicks;
  Player* toucher = nullptr;
  if (!BALLPLAY_nextTouch(&toucher, &m)) m = GetTicksToBall(p);
  if (m < 20) return;
  float ot = kNoTicks;
  Player* o = FindFirstToBall(other, LbeMin(m, kHorizon), 5, &ot, nullptr, nullptr, false);
  // The opponent must be more than 10 ticks sooner: 45 against 34 passes, 45 against 35 does not.
  // A man in a challenge is left to it when both times are under 40, and one in a ball tackle
  // always is.
  if (!o || !(m > ot + 10) || (m < 40 && ot < 40 && LbePl().Task(o) == kTaskChallenge) || LbePl().Task(o) == kTaskBallTackle)
    return;
  // The mark is set only when a man is sent, so a search that came to nothing is repeated on the
  // next call.
  g_lbe.searchedKick[other] = AI_kickCounter();
  DRIBBLE_enterTouchState(o, 0);
}

// Compares p's time with that of the first other player, allowing him to be some ticks later;
// hurry widens that allowance by 25. A team-mate who is already the ball player makes the answer
// false.
bool IsBallSafe(const Player* p, bool hurry) {
  if (!p) return false;
  const float t = GetTicksToBall(p);
  const float d = hurry ? 25.0f : 0.0f;
  const std::int32_t side = LbePl().Side(p);
  const Player* mine = TEAM_findBallPlayer(side);
  if (mine && mine != p) return false;
  const Player* theirs = TEAM_findBallPlayer(1 - side);
  if (!theirs) {
    float rt = kNoTicks;
    Player* r = FindFirstToBallAnySide(150, &rt, -1);
    if (!r || r == p || t <= rt + d + 15) return true;
    // This query also acts: the man who would be first is moved into the touch state if his task
    // is 5 or 31.
    if (LbePl().Task(r) == 5 || LbePl().Task(r) == 31) DRIBBLE_enterTouchState(r, 0);
    return false;
  }
  if (BALL_state().possessor) return false;
  std::int32_t tick = 0;
  if (!AI_ballControl()->TouchClaim(theirs, &tick, nullptr)) return true;
  // With p at 30 ticks and the opponent's claim 18 ahead, 30 exceeds 28 and the answer is false;
  // with hurry the limit is 53 and it is true.
  return t <= float(tick - LbeNow()) + d + 10;
}

// The answer is kept per side for one tick and kick counter, null included, so repeated calls do
// not search again. A change of possession within the tick, without a new kick, shows only from
// the next tick.
Player* DesignatedTaker(std::int32_t side) {
  side &= 1;
  const std::int32_t now = LbeNow(), kick = AI_kickCounter();
  if (g_lbe.takerTick[side] != now || g_lbe.takerKick[side] != kick) {
    g_lbe.takerTick[side] = now;
    g_lbe.takerKick[side] = kick;
    g_lbe.taker[side] = BALL_state().possessor ? nullptr : ChooseLooseBallPlayer(side);
  }
  return g_lbe.taker[side];
}

}  // namespace LBE
