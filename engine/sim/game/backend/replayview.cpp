// The replays' view of the running match, read live from the simulation.
#include "engine/sim/game/backend/replayview.h"

#include <cmath>
#include <cstring>

#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/presentation/replay/replayintake.h"
#include "engine/presentation/replay/replaylibrary.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/clock.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/manage/momentum.h"
#include "engine/sim/match/manage/ratings.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/ruleneighbours.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/simfloat.h"

namespace {

// The match's player a pointer names, or null. The replays look for the
// player of an event at the head of its payload, where some events carry
// none (a free kick's award begins with the referee's position), so a
// pointer is taken for a player only once it is found among the match's.
const Player* MatchPlayer(const void* player) {
  const Player* pool = PLAYERS_pool();
  for (int n = 0; player && n < 22; ++n)
    if (player == &pool[n]) return &pool[n];
  return nullptr;
}

// The side a player plays for, -1 when he plays for neither.
int ReplayViewSide(const Player* p) {
  const std::int32_t team = p ? PLAYER_team(p) : -1;
  return team == 0 || team == 1 ? team : -1;
}

struct LiveReplayIntakeView final : ReplayIntakeView {
  bool Actor(const void* player, ReplayActorFacts* out) const override {
    const Player* p = MatchPlayer(player);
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
    const Player* p = MatchPlayer(player);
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
    const Player* p = MatchPlayer(player);
    return p && PLAYER_isGoalThreat(p);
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

std::uint32_t g_playStoppedTick = 0;
bool g_wasInPlay = false;

// Players nearer than this on the ground to the action point or to the
// key player are the highlight's "near" players.
constexpr float kNearDistance = 800.0f;
// The filter limit of a highlight that keeps every event.
constexpr std::uint32_t kNoLimit = 99999999u;

float GroundDistance(const COORD3& a, const COORD3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

// The key player of a highlight of this kind on this team's behalf.
const Player* KeyPlayer(std::int32_t kind, std::int32_t team) {
  const RulesState& r = RULES_state();
  const BALL_STATE_DEF& b = BALL_state();
  const Player* p = nullptr;
  if (kind == 0 || kind == 1) p = r.restartTaker;
  else if (kind == 5) p = r.scorer;
  else if (kind >= 2 && kind <= 4) p = b.lastKickerBySide[team & 1];
  else if (kind == 6) p = b.lastKickerBySide[team & 1];
  if (!p) p = b.lastKicker;
  if (!p) p = PLAYERS_get(0, 1);
  return p;
}

}  // namespace

const ReplayIntakeView& GAME_liveReplayIntakeView() { return g_liveReplayIntake; }
const ReplayPlayerLookup& GAME_liveReplayPlayerLookup() { return g_liveReplayPlayers; }

namespace {
// Set by the rules at every restart's, goal's and period end's set-up.
COORD3 g_stoppagePoint{0, 0, 0};
}  // namespace

void PRES_setStoppagePoint(float x, float y, float z) { g_stoppagePoint = COORD3{x, y, z}; }
COORD3 PRES_stoppagePoint() { return g_stoppagePoint; }

namespace {
// The per-player presentation records of the match (team-major: team t's
// player with index i is record t * 11 + i), their flag bytes.
std::uint8_t g_playerFlags[22] = {};
bool PlayerRecord(std::int32_t team, std::int32_t index) { return (team == 0 || team == 1) && index >= 0 && index < 11; }
}  // namespace

bool PRES_playerFlagged(std::int32_t team, std::int32_t index) {
  return PlayerRecord(team, index) && g_playerFlags[team * 11 + index] != 0;
}

void PRES_setPlayerFlag(std::int32_t team, std::int32_t index, bool flagged) {
  if (PlayerRecord(team, index)) g_playerFlags[team * 11 + index] = flagged ? 1 : 0;
}

void GAME_startReplayViews() {
  REPLAY_setIntakeView(&g_liveReplayIntake);
  REPLAY_setPlayerLookup(&g_liveReplayPlayers);
  // A new match: play has not stopped yet, and no player is flagged.
  g_playStoppedTick = 0;
  std::memset(g_playerFlags, 0, sizeof g_playerFlags);
  g_wasInPlay = false;
}

void GAME_replaySituation(std::int32_t* team, std::int32_t* kind, bool* direction) {
  const GameFlow& g = GAME_flow();
  std::int32_t type = g.gameState;
  // A dead ball counts as the restart it waits for.
  if (type == GS_DEAD_BALL) type = g.restartKind;
  if (g.practiceMode == 4) type = GS_SHOOTOUT;
  const std::int32_t restartTeam = g.restartTeam & 1;
  const bool ballAhead = BALL_state().position.z > 0.0f;
  switch (type) {
    case GS_CORNER:
      *kind = 3, *team = restartTeam, *direction = TEAM_getRecord(restartTeam).end != 0;
      return;
    case GS_GOALKICK:
      *kind = 2, *team = restartTeam ^ 1, *direction = TEAM_getRecord(restartTeam).end != 0;
      return;
    case GS_SHOOTOUT: {
      // The side of the player the restart is for, else the restarting side.
      const int side = ReplayViewSide(RULES_state().restartTaker);
      *kind = 6, *team = side >= 0 ? side : restartTeam, *direction = ballAhead;
      return;
    }
    // The penalty's own restart types: the side of the goalkeeper facing
    // it, and the goal's scorer's side after a goal.
    case 10: {
      const int keeperSide = restartTeam ^ 1;
      *kind = 0, *team = keeperSide, *direction = RULES_state().restartSpot.z > 0.0f;
      return;
    }
    case 11:
      *kind = 1, *team = restartTeam ^ 1, *direction = TEAM_getRecord(restartTeam).end != 0;
      return;
    case 13: {
      const int side = ReplayViewSide(RULES_state().scorer);
      const int recorded = side >= 0 ? side : restartTeam;
      *kind = 5, *team = recorded, *direction = TEAM_getRecord(recorded).end != 0;
      return;
    }
    default:
      *kind = 2, *team = ballAhead == (TEAM_getRecord(0).end != 0) ? 1 : 0, *direction = ballAhead;
      return;
  }
}

std::uint32_t GAME_playStoppedTick() { return g_playStoppedTick; }

void GAME_notePlayState() {
  const GameFlow& g = GAME_flow();
  const bool inPlay = g.gameState == GS_IN_PLAY;
  if (g_wasInPlay && !inPlay) g_playStoppedTick = std::uint32_t(g.tick);
  g_wasInPlay = inPlay;
}

bool GAME_fillHighlightFacts(std::int32_t subjectMode, std::int32_t kindSource, HighlightFacts* facts) {
  const GameFlow& g = GAME_flow();
  HighlightFacts& f = *facts;
  f = HighlightFacts{};
  f.phase = g.practiceMode;
  if (f.phase > 10) return false;
  const BALL_STATE_DEF& b = BALL_state();
  const bool ballAhead = b.position.z > 0.0f;
  std::int32_t team = 0, kind = 2;
  bool direction = false;
  if (kindSource == 0) {
    GAME_replaySituation(&team, &kind, &direction);
  } else if (kindSource == 1) {
    // The side of whoever has the ball under his control, else of its last
    // possessor.
    const Player* claim = b.controller ? b.controller : b.possessor;
    const int side = ReplayViewSide(claim);
    kind = 6, team = side >= 0 ? side : (b.lastPossessionSide & 1), direction = ballAhead;
  } else {
    kind = 6, direction = ballAhead, team = ballAhead == (TEAM_getRecord(0).end != 0) ? 1 : 0;
    if (g.gameState != GS_IN_PLAY && subjectMode == 0) subjectMode = 1;
  }
  f.kind = kind, f.team = team, f.direction = direction ? 1 : 0;
  std::int32_t seconds = 0, excess = 0;
  CLOCK_getMatchTime(&seconds, &excess);
  f.clockSeconds = seconds;
  f.scoreFirst = TEAM_getData(0).stats[TS_GOALS];
  f.scoreSecond = TEAM_getData(1).stats[TS_GOALS];
  ReplayEventHistory events;
  REPLAY_liveHistory().Filter(team, subjectMode == 1 ? g_playStoppedTick : kNoLimit, &events);
  f.eventCount = events.count;
  events.Write(f.events);
  const Player* key = KeyPlayer(kind, team);
  if (key) std::memcpy(f.keyPlayerWord, &key->id, sizeof f.keyPlayerWord);
  // The action point is the ball, or its last point inside when it has
  // left the pitch.
  const PitchConstants& pitch = PITCH_constants();
  COORD3 action = b.position;
  if (SIM_abs(action.x) > pitch.halfWidth || SIM_abs(action.z) > pitch.halfLength) action = RULES_state().restartReference;
  const COORD3 keyAt = key ? PLAYER_actorPosition(key) : action;
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < 11; ++i) {
      const Player* p = PLAYERS_get(side, i);
      if (!p) continue;
      const COORD3 at = PLAYER_actorPosition(p);
      const int k = 11 * side + i;
      f.playerIds[k] = p->id;
      f.nearFlags[k] = GroundDistance(at, action) < kNearDistance || (key && GroundDistance(at, keyAt) < kNearDistance);
    }
  return true;
}

// A goal's scorer is featured when a highlight kept so far shows him near
// its action.
bool PRES_isFeaturedScorer(const Player* p) {
  const HighlightBuffer* hb = HIGHLIGHTS_buffer();
  const int side = ReplayViewSide(p);
  return hb && side >= 0 && hb->ShowsPlayer(side, p->id);
}
