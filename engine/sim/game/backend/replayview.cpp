// The replays' view of the running match, read live from the simulation.
#include "engine/sim/game/backend/replayview.h"

#include "engine/presentation/replay/replayintake.h"
#include "engine/presentation/replay/replaylibrary.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/ruleneighbours.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/simfloat.h"

namespace {

// The side a player plays for, -1 when he plays for neither.
int ReplayViewSide(const Player* p) {
  const std::int32_t team = p ? PLAYER_team(p) : -1;
  return team == 0 || team == 1 ? team : -1;
}

struct LiveReplayIntakeView final : ReplayIntakeView {
  bool Actor(const void* player, ReplayActorFacts* out) const override {
    const Player* p = static_cast<const Player*>(player);
    const int side = ReplayViewSide(p);
    if (side < 0) return false;
    out->team = side;
    out->id = p->id;
    const COORD3 at = PLAYER_actorPosition(p);
    out->position[0] = at.x;
    out->position[1] = at.y;
    out->position[2] = at.z;
    // A side defending the goal at +z plays toward -z.
    out->direction = TEAM_getRecord(side).end == 1 ? 1 : 0;
    return true;
  }
  void Ball(float out[3]) const override {
    const COORD3& b = BALL_state().position;
    out[0] = b.x;
    out[1] = b.y;
    out[2] = b.z;
  }
  std::uint32_t Tick() const override { return std::uint32_t(GAME_flow().tick); }
  std::int32_t RestartType() const override { return GAME_flow().gameState; }
  const void* RecordedLast() const override { return RULES_state().scorer; }
  const void* LastKicker() const override { return BALL_state().lastKicker; }
  const void* Possessor() const override { return BALL_state().possessor; }
  const void* PreviousPossessor() const override { return BALL_state().lastPossessor; }
  // The opposing side's on-pitch player nearest on the ground; the first
  // of equals.
  const void* NearestOpponent(const void* player) const override {
    const Player* p = static_cast<const Player*>(player);
    const int side = ReplayViewSide(p);
    if (side < 0) return nullptr;
    const COORD3 at = PLAYER_actorPosition(p);
    const Player* best = nullptr;
    float bestDistance = 0.0f;
    for (int i = 0; i < 11; ++i) {
      const Player* o = PLAYERS_get(side ^ 1, i);
      if (!o) continue;
      const COORD3 q = PLAYER_actorPosition(o);
      const float d = (q.x - at.x) * (q.x - at.x) + (q.z - at.z) * (q.z - at.z);
      if (!best || d < bestDistance) best = o, bestDistance = d;
    }
    return best;
  }
  // The penalty's taker is the restart's; in a shoot-out the kicker.
  const void* PenaltyTaker() const override {
    const RulesState& r = RULES_state();
    return r.restartTaker ? r.restartTaker : r.currentKicker;
  }
  const void* FacingKeeper() const override {
    const int side = ReplayViewSide(static_cast<const Player*>(PenaltyTaker()));
    return side < 0 ? nullptr : TEAM_getRecord(side ^ 1).goalkeeper;
  }
  bool GoalThreat(const void* player) const override {
    return player && PLAYER_isGoalThreat(static_cast<const Player*>(player));
  }
  std::int32_t PitchHalfWidth() const override { return SIM_floatToInt(PITCH_constants().halfWidth); }
  std::int32_t PitchHalfLength() const override { return SIM_floatToInt(PITCH_constants().halfLength); }
  // A report carries a flag (the team is not the first), the team's
  // identifier and the player's.
  void Report(std::uint32_t code, std::int32_t team, std::int32_t playerId) const override {
    const int side = team & 1;
    MATCH_report(std::int32_t(code), side != 0 ? 1 : 0, TEAM_getData(side).teamId, playerId, 0, 0);
  }
};

// A replayed frame's team blocks hold each side's on-pitch players in the
// order of the side's record (the highlight source records them so).
struct LiveReplayPlayerLookup final : ReplayPlayerLookup {
  int Slot(int team, std::int32_t playerId) const override {
    const TEAM_DEF_T& t = TEAM_getRecord(team & 1);
    for (int i = 0; i < 11; ++i)
      if (t.players[i] && t.players[i]->id == playerId) return i;
    return -1;
  }
  // The flag word of the record the player's actor points to: his team
  // record's playing-direction flag.
  bool Flagged(int team, std::int32_t playerId) const override {
    return Slot(team, playerId) >= 0 && TEAM_getRecord(team & 1).end != 0;
  }
};

LiveReplayIntakeView g_liveReplayIntake;
LiveReplayPlayerLookup g_liveReplayPlayers;

}  // namespace

const ReplayIntakeView& GAME_liveReplayIntakeView() { return g_liveReplayIntake; }
const ReplayPlayerLookup& GAME_liveReplayPlayerLookup() { return g_liveReplayPlayers; }

void GAME_startReplayViews() {
  REPLAY_setIntakeView(&g_liveReplayIntake);
  REPLAY_setPlayerLookup(&g_liveReplayPlayers);
}
