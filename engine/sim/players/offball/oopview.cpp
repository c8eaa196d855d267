// The out-of-play reaction choosers' view of the running match: players by
// handle, the restart and stoppage state, the pitch.
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/players/offball/offballinternal.h"
#include "engine/sim/players/offball/oopreact.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/simfloat.h"

namespace {

// Turns a handle into a pool record, or null when it is outside the pool. The view passes -1 for
// nobody, so the callers below test for null and give a neutral answer.
const Player* OopViewPlayer(std::int32_t h) {
  return h >= 0 && h < offball::kPool ? &PLAYERS_pool()[h] : nullptr;
}

std::int32_t OopViewHandle(const Player* p) { return offball::OopHandle(p); }

// The rules' decision kind of a goal.
constexpr std::int32_t kOopGoalDecision = 6;

// The match flow's game state is the current restart type; the restart
// kind set at the decision is the type the restart was set up with, a goal
// decision counting as the goal (13).
struct LiveOopView final : OopMatchView {
  // Reads the team from the record instead of dividing the handle by 11 as the base view does. A
  // player without a team gives -1.
  std::int32_t Team(std::int32_t p) const override {
    const Player* q = OopViewPlayer(p);
    return q && q->team ? q->team->index : -1;
  }
  // Slot 0 of a team is its goalkeeper.
  bool IsGoalkeeper(std::int32_t p) const override {
    const Player* q = OopViewPlayer(p);
    return q && q->slot == 0;
  }
  COORD3 Position(std::int32_t p) const override {
    const Player* q = OopViewPlayer(p);
    // A missing player reads as standing on the centre spot, so the position alone cannot tell a
    // caller that he is absent.
    return q ? q->Position() : COORD3{0, 0, 0};
  }
  float MoveSpeed(std::int32_t p) const override {
    const Player* q = OopViewPlayer(p);
    return q && q->actor ? q->actor->speed : 0.0f;
  }
  float MoveDirection(std::int32_t p) const override {
    const Player* q = OopViewPlayer(p);
    return q && q->actor ? q->actor->direction : 0.0f;
  }
  std::int32_t RestartType() const override { return GAME_flow().gameState; }
  std::int32_t RestartTypeAtSetUp() const override {
    // The decision is tested before the stored kind, so once a goal is given the set-up type is 13
    // whatever the restart kind says.
    if (RULES_state().lastDecisionKind == kOopGoalDecision) return 13;
    return GAME_flow().restartKind;
  }
  std::int32_t PreviousRestartType() const override { return GAME_flow().previousGameState; }
  // The raw restart kind: after a goal decision it can differ from the set-up type, which then
  // reads 13.
  std::int32_t PendingRestartType() const override { return GAME_flow().restartKind; }
  bool FinalWhistle() const override { return (GAME_flow().flowFlags & FF_MATCH_STOPPED) != 0; }
  std::int32_t PracticeMode() const override { return GAME_flow().practiceMode; }
  std::int32_t Scorer() const override { return OopViewHandle(RULES_state().scorer); }
  std::int32_t OwnGoalPlayer() const override { return OopViewHandle(RULES_state().ownGoalPlayer); }
  std::int32_t StoppagePlayer() const override { return OopViewHandle(RULES_state().foul.victim); }
  std::int32_t DefendingGoalkeeper() const override {
    // The mask keeps the index at 0 or 1 before the record is fetched. With team 1 restarting, the
    // goalkeeper is team 0's.
    const std::int32_t t = GAME_flow().restartTeam & 1;
    return OopViewHandle(TEAM_getGoalkeeper(&TEAM_getRecord(1 - t)));
  }
  std::int32_t PenaltyTaker() const override {
    // The current taker counts as a penalty taker only while the restart is a penalty; for other
    // kinds the answer is none.
    return GAME_flow().restartKind == RK_PENALTY ? OopViewHandle(RULES_currentRestartTaker()) : -1;
  }
  std::int32_t NearestTeamMate(std::int32_t p) const override {
    const Player* q = OopViewPlayer(p);
    if (!q || !q->team) return -1;
    // His own slot is passed as the one to leave out, since at distance 0 he would otherwise be
    // his own nearest team-mate.
    return OopViewHandle(TEAM_findNearestPlayer(q->team, q->Position(), q->slot, nullptr));
  }
  std::int32_t TeamDirection(std::int32_t team) const override {
    // An unknown team reads as 0, the same answer as a team whose goal is at -z.
    return team >= 0 && team < 2 && TEAM_getRecord(team).end == 1 ? 1 : 0;
  }
  float HalfX() const override { return PITCH_constants().halfWidth; }
  float HalfZ() const override { return PITCH_constants().halfLength; }
  COORD3 PenaltySpot(std::int32_t end) const override { return PITCH_constants().penaltySpots[end & 1]; }
  std::int32_t LastToucher() const override { return OopViewHandle(BALL_state().lastPossessor); }
  COORD3 RestartSpot() const override { return BALL_state().restartSpot; }
  // The side that does not restart: with team 0 restarting, team 1 was attacking.
  std::int32_t AttackingTeam() const override { return 1 - (GAME_flow().restartTeam & 1); }
  float OffsideLine(std::int32_t team) const override {
    return team >= 0 && team < 2 ? TEAM_getRecord(team).offsideLine : 0.0f;
  }
  bool AppealAhead(std::int32_t p) const override {
    const Player* q = OopViewPlayer(p);
    // Strictly later than now, so in the very tick the appeal ends it no longer counts as ahead.
    return q && q->appealEndTick > SIM_now();
  }
  std::int32_t SecondLastToucher() const override { return OopViewHandle(BALL_state().priorPossessor); }
  std::int32_t BallOutTick() const override { return RULES_state().stoppage.outTick; }
  std::int32_t RestartDueTick() const override { return RULES_state().stoppage.restartDueTick; }
  COORD3 OutPoint() const override { return RULES_state().stoppage.outPoint; }
  COORD3 SecondPoint() const override { return RULES_state().stoppage.restartSpot; }
  std::int32_t NamedPlayer() const override { return OopViewHandle(RULES_state().stoppage.named); }
  bool StoppageFlag() const override { return RULES_state().stoppage.contested != 0; }
  std::uint32_t StoppageBits() const override { return RULES_state().stoppage.bits; }
  std::int32_t NearestOfTeam(std::int32_t team, const COORD3& at, std::int32_t except) const override {
    // Checked here because the team number is used to fetch a record. Unlike the calls that mask
    // with 1, a bad number gives none.
    if (team < 0 || team > 1) return -1;
    const Player* skip = OopViewPlayer(except);
    // Slot -1 stands for leaving nobody out.
    return OopViewHandle(TEAM_findNearestPlayer(&TEAM_getRecord(team), at, skip ? skip->slot : -1, nullptr));
  }
  float GoalHalfWidth() const override { return PITCH_constants().goalHalfWidth; }
  float CrossbarHeight() const override { return PITCH_constants().goalHeight; }
  std::int32_t RestartingTeam() const override { return GAME_flow().restartTeam & 1; }
  std::int32_t PreviousTask(std::int32_t p) const override {
    const Player* q = OopViewPlayer(p);
    return q ? q->previousTask : -1;
  }
};

// One instance serves all players because it holds no state. Each call reads the match as it is at
// that moment, so nothing needs refreshing between ticks.
const LiveOopView g_liveOopView;

}  // namespace

namespace offball {

// The handle is the record's index in the pool: the third record gives 2. Null or an index outside
// the pool gives -1, which the lookup above turns back into null.
std::int32_t OopHandle(const Player* p) {
  if (!p) return -1;
  const std::ptrdiff_t n = p - PLAYERS_pool();
  return n >= 0 && n < kPool ? std::int32_t(n) : -1;
}

const OopMatchView& OopLiveView() { return g_liveOopView; }

}  // namespace offball
