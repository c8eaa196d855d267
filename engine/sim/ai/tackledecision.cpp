// Whether a computer defender goes through with a tackle the tackle code
// has judged, and whether he may commit a foul with it.
#include "engine/sim/ai/aiposition.h"
#include "engine/sim/ai/services/services.h"

namespace {

constexpr const char* kTackleDecisionTag =
    "?IsShouldDoTackle@AiPosition@@QAE_NPAVPlayer@@0_NW4eTackleOutcome@@@Z";
constexpr const char* kFoulDecisionTag = "?IsShouldDoFoul@AiPosition@@AAE_NPAVPlayer@@0@Z";
// Ticks after the ball changed sides before a tackle is tried: in his own
// third a defender goes in sooner.
constexpr std::int32_t kTackleWaitOwnThird = 30;
constexpr std::int32_t kTackleWaitElsewhere = 120;

// Beyond the line a sixth of the pitch length from halfway toward his own
// goal.
bool TackleInOwnThird(const Player* p) {
  const float own = TEAM_ownGoalLineZ(AI_players()->Side(p));
  const float z = AI_players()->Position(p).z;
  const float third = PITCH_constants().length / 6;
  return own < 0 ? z < -third : z > third;
}

}  // namespace

bool AiPosition::IsShouldDoTackle(const Player* tackler, const Player* target, bool respectHumanSide,
                                  std::int32_t outcome) {
  if (!tackler) return false;
  AiPlayers& players = *AI_players();
  const std::int32_t side = players.Side(tackler);
  if (respectHumanSide && TEAM_getRecord(side).humanControllers > 0) return false;
  const BALL_STATE_DEF& ball = BALL_state();
  const bool ownThird = TackleInOwnThird(tackler);
  if (ball.possessor && ball.lastPossessor && players.Side(ball.lastPossessor) != players.Side(ball.possessor)) {
    const std::int32_t wait = ownThird ? kTackleWaitOwnThird : kTackleWaitElsewhere;
    if (MATCH_tick() - ball.possessionChangeTick < wait) return false;
  }
  const std::int32_t bad = AI_difficulty(AIDIFF_BAD_MARKBALL_PERCENT, side);
  if (SSRand::NextInRange(0, 100, kTackleDecisionTag, 0) < bad) return false;
  switch (outcome) {
    case 0: return true;
    case 1: return IsShouldDoFoul(tackler, target);
    case 2: return SSRand::NextInRange(0, 100, kTackleDecisionTag, 0) < bad && !ownThird;
    default: return false;
  }
}

bool AiPosition::IsShouldDoFoul(const Player* tackler, const Player* target) {
  const std::int32_t now = MATCH_tick();
  if (!tackler || !target || now - lastFoulTick < kFoulInterval) return false;
  lastFoulTick = now;
  AiPlayers& players = *AI_players();
  const std::int32_t r = SSRand::NextInRange(0, 100, kFoulDecisionTag, 0);
  const std::int32_t limit = SIM_floatToInt(players.Attribute(tackler, 2)) * 25 / 100 + 5;
  const std::int32_t ownEnd = TEAM_getRecord(players.Side(tackler)).end;
  const COORD3 at = players.Position(target);
  if (PITCH_isInPenaltyAreaOfEnd(ownEnd, &at, 0) && r > 3) return false;
  if (players.Cautions(tackler) > 0 && r > limit) return false;
  return players.IsGoalThreat(target);
}
