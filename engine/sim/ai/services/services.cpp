// The live bindings of the team AI's services and the match-record helpers.
#include <cfloat>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ai/aiposition.h"
#include "engine/sim/ai/kickgauge.h"
#include "engine/sim/ai/onetwo.h"
#include "engine/sim/ai/services/ballcontrol.h"
#include "engine/sim/ai/services/match.h"
#include "engine/sim/ai/services/platform.h"
#include "engine/sim/ai/services/players.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/ballsolve.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/ball/control/firsttouch.h"
#include "engine/sim/game/subsystems.h"

// Connects the team AI's player, ball-control, difficulty and momentum questions to the running
// game, and answers a few questions from the match records itself. The player and ball-control
// bindings are pointers that start at static live objects; a connect call swaps in another object
// and null puts the live one back. Code here fetches the player binding again on each use, so a
// swap also reaches the live ball control, which asks it for a player's task. Difficulty and
// momentum are plain function pointers that may be null, and their getters then give a default.
std::int32_t AiPlayers::AttributeRating(const Player* p, std::int32_t index) {
  const float v = Attribute(p, index);
  const Settings& s = Settings::Instance();
  // The highest grade is tested first and a value equal to a threshold earns it. With the default
  // thresholds 92 misses 95 but reaches 90, so it rates 2, while 59.5 rates 0.
  if (v >= float(s.GetIntOr("ATTRIBUTE_EX", 95))) return 3;
  if (v >= float(s.GetIntOr("ATTRIBUTE_GOOD", 90))) return 2;
  if (v >= float(s.GetIntOr("ATTRIBUTE_AVG", 60))) return 1;
  return 0;
}

namespace {

// Sides, indices, slots, positions and target lines come from the game; the remaining answers are
// constants that ignore the player passed in.
class LivePlayers final : public AiPlayers {
 public:
  // Eleven ids for each side: index 3 of side 1 is 14. Ids stay distinct only while the index is 0
  // to 10.
  std::int32_t Id(const Player* p) override { return PLAYER_team(p) * 11 + PLAYER_index(p); }
  std::int32_t Side(const Player* p) override { return PLAYER_team(p); }
  std::int32_t Index(const Player* p) override { return PLAYER_index(p); }
  std::int32_t FormationSlot(const Player* p) override { return PLAYER_formationSlot(p); }
  // The formation slot serves as the position code, so comparisons with kPositionCodeBench test
  // the slot number.
  std::int32_t PositionCode(const Player* p) override { return PLAYER_formationSlot(p); }
  COORD3 Position(const Player* p) override { return PLAYER_actorPosition(p); }
  float Facing(const Player*) override { return 0; }
  float MoveDirection(const Player*) override { return 0; }
  float Speed(const Player*) override { return 0; }
  float MaxSpeed(const Player*) override { return 0; }
  COORD3 Velocity(const Player*) override { return {0, 0, 0}; }
  std::int32_t Task(const Player*) override { return 0; }
  bool IsUnavailable(const Player*) override { return false; }
  bool IsGoalThreat(const Player*) override { return false; }
  float Attribute(const Player*, std::int32_t) override { return 0; }
  std::int32_t TargetLineKind(const Player* p) override { return AIPOS_getLineKind(p); }
  std::int32_t TargetLineRole(const Player* p) override { return AIPOS_getLineRole(p); }
};

// The power rule's rate for shot buttons until the shooting system gives
// its own: the rate of the other non-lob buttons.
constexpr std::int32_t kDefaultShotRate = 25;

// Passes the AI's requests on to the dribble, trap, one-two and gauge functions, holding no state
// of its own. In the kick requests, final != 0 goes through as a flag of its own, beside the low
// bit that arms the request.
class LiveBallControl final : public AiBallControl {
 public:
  bool TouchClaim(const Player* p, std::int32_t* tick, COORD3* point) override {
    COORD3 at{0, 0, 0};
    float ahead = 0;
    // Written as !(ahead >= 0) so that NaN is refused along with negative times. On this path
    // neither output is written.
    if (!BALLPLAY_predictedTouch(p, &at, &ahead) || !(ahead >= 0)) return false;
    // The prediction counts ticks from now while callers get a match tick: at tick 500, 12 ticks
    // ahead gives 512. Either output pointer may be null.
    if (tick) *tick = MATCH_tick() + SIM_floatToInt(ahead);
    if (point) *point = at;
    return true;
  }
  // Both tests must hold: the binding in force reports the dribble task, and the dribble agrees
  // that he has the ball. A binding that answers task 0 therefore makes this false.
  bool CarriesBall(const Player* p) override {
    return AI_players()->Task(p) == PTASK_DRIBBLE && DRIBBLE_hasBall(p);
  }
  bool TouchTiming(const Player* p, std::int32_t* earliest, std::int32_t* claim) override {
    // The tests run left to right: the dribble's player access must exist before Info can be
    // asked, and Info must know the player before his claim times are read.
    return DRIBBLE_players() && DRIBBLE_players()->Info(p) && DRIBBLE_getClaimTimes(p, earliest, claim);
  }
  bool PendingTouch(std::int32_t* tick, COORD3* point) override {
    return BALL_getNextTouch(nullptr, tick, point, false);
  }
  // The ball's lob-ticks-by-apex solver: its later crossing of the target's
  // height is the landing (the solver names it first).
  std::int32_t LobFlightTicks(const COORD3& from, const COORD3& to, float apex) override {
    return BALL_lobTicksByApex(from, to, apex);
  }
  std::int32_t ShotPowerRate(const Player*) override { return kDefaultShotRate; }
  // A button's press files the request; its release repeats it, armed (the
  // extra word's low bit), as the dribble's request frame expects. A kind
  // fired at the press is armed at once.
  void Pass(Player* p, float d, float power, std::int32_t flags, std::int32_t final) override {
    // The low bit of either word arms the pass, while any non-zero final marks it final. With
    // flags 0, final 2 is final but not armed, and final 3 is both.
    DRIBBLE_requestPass(p, d, power, (flags & 1) | (final & 1), final != 0);
  }
  void ThroughPass(Player* p, float d, float power, std::int32_t final) override {
    DRIBBLE_requestThroughPass(p, d, power, final != 0);
  }
  void Lob(Player* p, float d, float power, std::int32_t final) override { DRIBBLE_requestLob(p, d, power, final != 0); }
  void LobThrough(Player* p, float d, float power, std::int32_t final) override {
    DRIBBLE_requestLobThrough(p, d, power, final != 0);
  }
  void Cross(Player* p, std::int32_t kind, float d, float power, float, std::int32_t final) override {
    switch (kind) {
      case 0: DRIBBLE_requestCross(p, d, power, final & 1, final != 0); break;
      case 1: DRIBBLE_requestEarlyCross(p, d, power, final & 1, final != 0); break;
      // Ground crosses are armed on every request, so final is not read for kinds 2 and 3. A kind
      // outside 0 to 3 files nothing.
      case 2: DRIBBLE_requestGroundCross(p, d, power, 1); break;
      case 3: DRIBBLE_requestGroundEarlyCross(p, d, power, 1); break;
      default: break;
    }
  }
  void Shot(Player* p, float d, float power, float, std::int32_t modA, std::int32_t modB, std::int32_t final) override {
    DRIBBLE_requestShot(p, d, power, final & 1, modA, modB, final != 0);
  }
  void Clearance(Player* p, float d) override { DRIBBLE_requestClearance(p, d); }
  void LobToPoint(Player* p, const COORD3& target, std::int32_t ticks, float curl, float backSpin) override {
    DRIBBLE_requestLobTargetTime(p, target, ticks, curl, backSpin);
  }
  void OneTwoRequest(Player*, std::int32_t request) override { ONETWO_request(request); }
  // The dribble follows the stick of its own pad; a computer player's
  // heading reaches it through the steering.
  void SetDribbleDirection(Player*, float) override {}
  void SetPlacedKickPower(Player* p, float power) override { DRIBBLE_setKickPower(p, power); }
  bool StopTouchActive(const Player* p) override { return DRIBBLE_isStopTouchActive(p); }
  bool IsShielding(const Player* p) override { return DRIBBLE_isShielding(p); }
  void RequestStopTouch(Player* p, std::int32_t value) override { DRIBBLE_requestStopTouch(p, value); }
  void StartShield(Player* p, bool inDribble, bool value) override { DRIBBLE_startShield(p, inDribble, value); }
  void EndShield(Player* p) override { DRIBBLE_endShield(p); }
  void StopIfMoving(Player* p) override { DRIBBLE_stopIfMoving(p); }
  void ArmLetRun(Player* p) override { TRAP_armSpecialTouch(p); }
  void CancelLetRun(Player* p) override { TRAP_cancelSpecialTouch(p); }
  // A first touch is turned as a user's direction request turns it; the
  // dribble takes no turn request of its own (a dribbler follows the stick).
  void RequestTurn(Player* p, float, float toHeading, bool, std::int32_t) override {
    // Only the target heading is used; the other turn arguments have no effect here.
    trap_requestDirection(p, toHeading, 1);
  }
  void SetGaugeKickKind(std::int32_t side, std::int32_t kind) override { GAUGE_setKickKind(side, kind); }
  void SetGauge(std::int32_t side, float value) override { GAUGE_set(side, value); }
};

LivePlayers g_livePlayers;
LiveBallControl g_liveBallControl;
// Never null, because the connect functions replace null with the live object. A connected object
// is borrowed, so it must outlive its connection.
AiPlayers* g_players = &g_livePlayers;
AiDifficultyReader g_difficulty = nullptr;
AiMomentumReader g_momentum = nullptr;
AiBallControl* g_ballControl = &g_liveBallControl;

}  // namespace

AiPlayers* AI_players() { return g_players; }
void AI_connectPlayers(AiPlayers* players) { g_players = players ? players : &g_livePlayers; }
AiBallControl* AI_ballControl() { return g_ballControl; }
void AI_connectBallControl(AiBallControl* control) { g_ballControl = control ? control : &g_liveBallControl; }

void AI_connectDifficulty(AiDifficultyReader reader) { g_difficulty = reader; }

void AI_connectMomentum(AiMomentumReader reader) { g_momentum = reader; }
std::int32_t AI_momentumLevel(std::int32_t side) {
  // Without a reader both sides are at level 1. A reader's answer is held to 0 to 2, so 5 becomes
  // 2 and -3 becomes 0.
  const std::int32_t level = g_momentum ? g_momentum(side & 1) : 1;
  return level < 0 ? 0 : (level > 2 ? 2 : level);
}
AiDifficultyReader AI_difficultyReader() { return g_difficulty; }
std::int32_t AI_difficulty(std::int32_t param, std::int32_t side, std::int32_t fallback) {
  // The fallback counts only when no reader is connected; a reader's answer passes through without
  // a range check.
  return g_difficulty ? g_difficulty(param, side & 1) : fallback;
}

std::int32_t AI_tickIncrement() {
  const std::int32_t n = GAME_flow().ticksThisStep;
  // A step count of zero or less reads as one tick, so callers get at least 1.
  return n > 0 ? n : 1;
}

void MATCH_getScores(std::int32_t* side0Goals, std::int32_t* side1Goals) {
  *side0Goals = TEAM_getData(0).stats[TS_GOALS];
  *side1Goals = TEAM_getData(1).stats[TS_GOALS];
}

float TEAM_attackedGoalLineZ(std::int32_t side) {
  const float l = PITCH_constants().halfLength;
  // The side whose end is 1 attacks toward negative z: with a half length of 3000 its target line
  // is -3000, and for another end value it is 3000.
  return TEAM_getRecord(side & 1).end == 1 ? -l : l;
}

// Derived by negation, so the two goal lines of a side stay opposite when the ends change.
float TEAM_ownGoalLineZ(std::int32_t side) { return -TEAM_attackedGoalLineZ(side); }

float TEAM_getOffsideLine(std::int32_t side) {
  // The line is kept in the opponent's record. With no opponent linked the answer is 0, midway
  // between the goal lines.
  const TEAM_DEF_T* other = TEAM_getRecord(side & 1).opponent;
  return other ? other->offsideLine : 0.0f;
}

Player* TEAM_listPlayer(std::int32_t side, std::int32_t i) {
  const TEAM_DEF_T& t = TEAM_getRecord(side & 1);
  // The index must be within both the eleven slots and the side's current player count, so callers
  // can loop to 11 and skip nulls.
  if (i < 0 || i >= 11 || i >= t.playerCount) return nullptr;
  return t.players[i];
}

// Scans the side's list once, measuring on the ground plane. A negative excludedSlot excludes
// nobody, equal distances keep the earlier player in the list, and null means that nobody
// qualified.
Player* TEAM_findNearestAvailablePlayer(const COORD3& point, std::int32_t side, std::int32_t excludedSlot) {
  AiPlayers& players = *AI_players();
  Player* best = nullptr;
  float bestD = FLT_MAX;
  for (int i = 0; i < 11; ++i) {
    Player* p = TEAM_listPlayer(side, i);
    if (!p || players.IsUnavailable(p)) continue;
    if (excludedSlot >= 0 && players.FormationSlot(p) == excludedSlot) continue;
    const COORD3 at = players.Position(p);
    const float d = COORD3_distanceSqXZ(&at, &point);
    // The first candidate is taken whatever his distance, so one available player is enough for an
    // answer.
    if (!best || d < bestD) {
      best = p;
      bestD = d;
    }
  }
  return best;
}
