// The team records and the per-tick team bookkeeping.
#include "engine/sim/game/teams.h"

#include <cstring>

#include "engine/platform/settings/settings.h"
#include "engine/platform/util/engmath.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/subs.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/simfloat.h"

namespace {

TEAM_DEF_T g_teams[2];

constexpr float kChaserKeepDistance = 128.0f;
// The loose ball's presser is looked for again at once when the team's man
// first to the ball is this near it, or when the team's own next touch is
// this many ticks off; he is a man within the reach of it.
constexpr float kPressCheckNearBall = 144.0f;
constexpr std::int32_t kPressCheckTouchLead = 30;
constexpr float kLooseBallPressReach = 150.0f;
constexpr float kAttackingLineReach = 960.0f;
// Above this height (the ball's or its next apex) the team reads a ball in
// the air by where it comes down.
constexpr float kHighBallHeight = 120.0f;

float OwnGoalZ(const TEAM_DEF_T& t) {
  const float hl = PITCH_constants().halfLength;
  return t.end == 1 ? hl : -hl;
}

// The positions of a team's players on the pitch, read once per tick for
// all of the tick's searches.
struct Positions {
  COORD3 at[11];
  bool present[11];
  explicit Positions(const TEAM_DEF_T& t) {
    for (int i = 0; i < 11; ++i) {
      present[i] = i < t.playerCount && t.players[i] != nullptr;
      at[i] = present[i] ? PLAYER_actorPosition(t.players[i]) : COORD3{0, 0, 0};
    }
  }
};

// The outfield player nearest in z to the given goal line; on a tie the
// earlier player wins.
Player* NearestToLine(const TEAM_DEF_T& t, const Positions& pos, float lineZ) {
  Player* best = nullptr;
  float bestD = 0;
  for (int i = 0; i < 11; ++i) {
    if (!pos.present[i] || PLAYER_formationSlot(t.players[i]) == 0) continue;
    const float d = SIM_abs(pos.at[i].z - lineZ);
    if (!best || d < bestD) {
      best = t.players[i];
      bestD = d;
    }
  }
  return best;
}

// Nearest on the ground; squared distances order the players the same way.
int NearestTo(const TEAM_DEF_T& t, const Positions& pos, const COORD3& point, bool outfieldOnly) {
  int best = -1;
  float bestD = 0;
  for (int i = 0; i < 11; ++i) {
    if (!pos.present[i] || (outfieldOnly && PLAYER_formationSlot(t.players[i]) == 0)) continue;
    const float d = COORD3_distanceSqXZ(&pos.at[i], &point);
    if (best < 0 || d < bestD) {
      best = i;
      bestD = d;
    }
  }
  return best;
}

// The point the team's nearest-player searches measure from: a high ball's
// landing point while the first half of its forecast is still ahead, else
// where the ball is on the ground.
COORD3 BallTargetPoint(const BALL_STATE_DEF& ball) {
  const BALL_FORECAST_DEF& fc = ball.forecast;
  const std::int32_t played = fc.length - fc.available;
  if (BALL_getHeightMax() > kHighBallHeight && fc.length > 0 && 2 * played < fc.length)
    return COORD3{ball.landingPoint.x, 0, ball.landingPoint.z};
  return COORD3{ball.position.x, 0, ball.position.z};
}

void UpdateLines(TEAM_DEF_T& t, const Positions& pos) {
  t.lastLinePlayer = NearestToLine(t, pos, OwnGoalZ(t));
  t.frontLinePlayer = NearestToLine(t, pos, -OwnGoalZ(t));
}

void CheckOffsidePosition(TEAM_DEF_T& t) {
  const GameFlow& g = GAME_flow();
  const Settings& s = Settings::Instance();
  if (!t.frontLinePlayer || !t.opponent->lastLinePlayer) return;
  if (g.gameState != GS_GOALKICK && g.gameState != GS_FREEKICK && g.gameState != GS_IN_PLAY) return;
  const bool offsidesOn = s.Exists("OFFSIDES_OFF") ? s.GetInt("OFFSIDES_OFF") == 0 : RULES_offsidesOnByDefault();
  if (!offsidesOn) return;
  const Player* holder = BALL_state().possessor;
  if (holder == t.frontLinePlayer) return;
  const float p = PLAYER_actorPosition(t.frontLinePlayer).z;
  const bool inOpponentHalf = (p >= 0) != (t.end == 1);
  const float last = PLAYER_actorPosition(t.opponent->lastLinePlayer).z;
  const bool beyond = t.end == 1 ? p < last : p > last;  // towards the opponent's goal
  const bool holderOurs = !holder || PLAYER_team(holder) == t.index;
  if (inOpponentHalf && beyond && holderOurs) t.offsidePosition = 1;
}

}  // namespace

TEAM_DEF_T& TEAM_getRecord(int team) { return g_teams[team & 1]; }

void TEAM_clearRecords() {
  std::memset(g_teams, 0, sizeof g_teams);
  for (int t = 0; t < 2; ++t) {
    g_teams[t].index = t;
    g_teams[t].opponent = &g_teams[1 - t];
    g_teams[t].setPieceIndex = -1;
    g_teams[t].subOffPlayer = -1;
    g_teams[t].attackingTicks = -1;
    g_teams[t].nextTouchTick = -1;
  }
}

void TEAM_resetRecordsForMatch() {
  // No human controls a player before the match assigns the controllers:
  // the count starts at 0, as the slots do.
  const std::uint8_t maySubstitute[2] = {g_teams[0].maySubstitute, g_teams[1].maySubstitute};
  TEAM_clearRecords();
  for (int t = 0; t < 2; ++t) g_teams[t].maySubstitute = maySubstitute[t];
}

void TEAM_linkPlayers() {
  for (int t = 0; t < 2; ++t) {
    TEAM_DEF_T& r = g_teams[t];
    r.playerCount = 0;
    r.goalkeeper = nullptr;
    for (int i = 0; i < 11; ++i) {
      r.players[i] = PLAYERS_get(t, i);
      if (r.players[i]) {
        r.playerCount = i + 1;
        if (PLAYER_formationSlot(r.players[i]) == 0) r.goalkeeper = r.players[i];
      }
    }
  }
}

TEAM_DEF_T& TEAM_getAttacking() { return g_teams[0].attacking ? g_teams[0] : g_teams[1]; }
std::int32_t TEAM_getAttackingTicks() { return TEAM_getAttacking().attackingTicks; }
bool TEAM_isAttacking(int team) { return g_teams[team & 1].attacking != 0; }
bool TEAM_isPossessionSide(int team, std::int32_t side) { return g_teams[team & 1].possessionSide == side; }

float TEAM_touchTimeLead(int team) {
  const TEAM_DEF_T& t = g_teams[team & 1];
  if (!(t.nextTouchTick > 0)) return 3.4028235e38f;
  if (!(t.opponent->nextTouchTick > 0)) return -3.4028235e38f;
  return t.nextTouchTick - t.opponent->nextTouchTick;
}

// At a restart set-up the line players and the offside line are taken from
// where the players stand now, not from the last tick that searched them
// (the teams take turns at that search).
void TEAM_refreshRestartRoles() {
  for (TEAM_DEF_T& t : g_teams) {
    if (t.playerCount == 0) continue;
    UpdateLines(t, Positions(t));
    t.offsideLine = TEAM_computeOffsideLine(t.index);
  }
}

float TEAM_computeOffsideLine(int team) {
  const TEAM_DEF_T& t = g_teams[team & 1];
  const float c = t.end == 1 ? 1.0f : -1.0f;
  if (GAME_flow().practiceMode == 10) return c * PITCH_constants().halfLength;
  float largest = -3.4028235e38f, second = -3.4028235e38f;
  for (int i = 0; i < t.playerCount && i < 11; ++i) {
    if (!t.players[i]) continue;
    const float v = c * PLAYER_actorPosition(t.players[i]).z;
    if (v > largest) {
      second = largest;
      largest = v;
    } else if (v > second) {
      second = v;
    }
  }
  const float ballZ = BALL_state().position.z;
  if (c * ballZ > second) return ballZ;
  return c * second;
}

void TEAM_updatePossessionSide(int team) {
  TEAM_DEF_T& t = g_teams[team & 1];
  const GameFlow& g = GAME_flow();
  const BALL_STATE_DEF& ball = BALL_state();
  std::int32_t owner = -1;
  if (g.gameState == GS_IN_PLAY) {
    if (ball.possessor) owner = PLAYER_team(ball.possessor);
    else if (ball.controller) owner = PLAYER_team(ball.controller);
    // A kick a carrier played on his request keeps his side in control
    // while it travels and nobody has the ball.
    else if ((ball.status & BALLSTATUS_KICK_IN_FLIGHT) && ball.lastKicker) owner = PLAYER_team(ball.lastKicker);
  } else {
    owner = g.restartTeam;
  }
  const std::int32_t side = (owner == 0 || owner == 1) ? (owner == t.index ? 1 : 2) : 0;
  if (side == t.possessionSide) {
    ++t.sideTicks;
  } else {
    t.previousPossessionSide = t.possessionSide;
    t.possessionSide = side;
    t.sideTicks = 0;
  }
  t.pressFlag = 0;
  if (side != 0) {
    t.pressTarget = nullptr;
  } else if (TEAM_isPressCheckDue(t.index)) {
    // The loose ball's presser: the team's man nearest to it, while he is
    // close enough to get at it at once.
    float d = 0;
    Player* presser = TEAM_findNearestPlayerAny(&t, ball.position, -1, &d);
    if (presser && d < kLooseBallPressReach && presser != t.pressTarget) t.pressTarget = presser;
  }
}

bool TEAM_isPressCheckDue(int team) {
  const TEAM_DEF_T& t = g_teams[team & 1];
  const std::int32_t tick = GAME_flow().tick;
  const BALL_STATE_DEF& ball = BALL_state();
  const auto due = [&](std::int32_t every) { return tick % every == t.index; };
  if (!due(2)) return false;
  if (!t.pressTarget) return true;
  const Player* first = t.firstToBall;
  if (first && first != t.pressTarget &&
      MATH_distanceXZ(PLAYER_actorPosition(first), ball.position) < kPressCheckNearBall)
    return true;
  Player* toucher = nullptr;
  float ahead = 0;
  if (ball.lastKicker && PLAYER_team(ball.lastKicker) != t.index && BALLPLAY_nextTouch(&toucher, &ahead))
    return first != t.pressTarget && due(32);
  if (first != t.pressTarget && due(8)) return true;
  if (ball.possessor) return false;
  return t.nextTouchTick > float(tick + kPressCheckTouchLead) && due(8);
}

void TEAM_decideAttackingTeam() {
  TEAM_DEF_T* r = &g_teams[0];
  TEAM_DEF_T* o = &g_teams[1];
  const BALL_STATE_DEF& ball = BALL_state();
  const float ballZ = ball.position.z;
  const bool zeroNear = SIM_abs(r->offsideLine - ballZ) <= kAttackingLineReach;
  const bool oneNear = SIM_abs(o->offsideLine - ballZ) <= kAttackingLineReach;
  if (!zeroNear && (oneNear || r->attacking)) {
    TEAM_DEF_T* swap = r;
    r = o;
    o = swap;
  }
  bool flag;
  if (r->possessionSide == 1 || r->possessionSide == 2) {
    flag = r->possessionSide == 1;
  } else if (ball.possessor) {
    flag = PLAYER_team(ball.possessor) == r->index;
  } else if (ball.lastKicker && (ball.kickFlags != 0)) {
    flag = PLAYER_team(ball.lastKicker) == r->index;
  } else {
    const std::int32_t now = GAME_flow().tick;
    const float e = r->nextTouchTick > 0 ? r->nextTouchTick - float(now) : r->nextTouchTick;
    const float f = o->nextTouchTick > 0 ? o->nextTouchTick - float(now) : o->nextTouchTick;
    const float reach = ball.position.y >= 80 ? 1.0f : 100.0f;
    flag = e > 0 && e < reach && f - e >= 50;
  }
  r->attacking = flag ? 1 : 0;
  o->attacking = flag ? 0 : 1;
}

TEAM_DEF_T* TEAM_clearOffsideWatch(int team) {
  TEAM_DEF_T& t = g_teams[team & 1];
  if (t.offsideWatch) {
    t.offsideWatch = 0;
    t.offsidePosition = 0;
  }
  return &t;
}

void TEAM_resetForPeriod(int team, std::int32_t end) {
  TEAM_DEF_T& t = g_teams[team & 1];
  t.offsideLine = t.ownGoalCover = 0;
  t.end = end;
  t.activePlayer = t.firstToBall = t.ballChaser = t.ballPresser = t.players[0];
  t.lastLinePlayer = t.frontLinePlayer = t.roleA = t.pressTarget = nullptr;
  t.offsideWatch = t.offsidePosition = 0;
  for (Player*& p : t.setPiecePlayers) p = nullptr;
  t.ballHolder = nullptr;
  t.backPass = 0;
  t.setPieceIndex = -1;
  t.possessionSide = t.previousPossessionSide = t.index + 1;
  t.sideTicks = 0;
  t.attackingTicks = -1;
  t.clearedFloat = 0;
  const std::int32_t period = GAME_flow().period;
  for (int i = 0; i < t.playerCount && i < 11; ++i)
    if (t.players[i]) TEAM_resetPlayerForPeriod(t.players[i], period, end);
  AI_updateTeamController(t.index);
  t.subRequested = 0;
  t.subOffPlayer = -1;
  // The team AI's positioning objects learn the team's new end and players.
  AI_refreshLinePositioning(t.index);
  for (int i = 0; i < kControllerSlots; ++i)
    for (std::int32_t& timer : CONTROL_slot(i).timers) timer = 0;
}

void TEAM_update(int team) {
  TEAM_DEF_T& t = g_teams[team & 1];
  const GameFlow& g = GAME_flow();
  const BALL_STATE_DEF& ball = BALL_state();
  t.pathInterceptor = nullptr;
  if (t.playerCount == 0) return;
  const Positions pos(t);
  if (g.tickParity == t.index) {
    UpdateLines(t, pos);
    t.offsideLine = TEAM_computeOffsideLine(t.index);
    const COORD3 goal{0, 0, OwnGoalZ(t)};
    const int cover = NearestTo(t, pos, goal, false);
    t.ownGoalCover = cover >= 0 ? MATH_distanceXZ(pos.at[cover], goal) : 0;
    const COORD3 target = BallTargetPoint(ball);
    // Nobody who has left the pitch or is held up is first to the ball
    // while someone else can go; the chaser is the nearest such outfield
    // player.
    Player* first = TEAM_findNearestPlayer(&t, target, -1, nullptr);
    if (!first) first = TEAM_findNearestPlayerAny(&t, target, -1, nullptr);
    t.firstToBall = first;
    Player* candidate = TEAM_findNearestPlayer(&t, target, 0, nullptr);
    if (!candidate) candidate = first;
    if (!t.ballChaser) {
      t.ballChaser = candidate;
    } else if (candidate && candidate != t.ballChaser &&
               MATH_distanceXZ(PLAYER_actorPosition(candidate), PLAYER_actorPosition(t.ballChaser)) >
                   kChaserKeepDistance) {
      t.ballChaser = candidate;
    }
    // The presser comes at the ball from his own goal's side; a player
    // beyond the ball has to turn and run back first.
    Player* presser = TEAM_findNearestGoalSide(&t, -1);
    if (!presser) presser = TEAM_findNearestPlayerAny(&t, target, -1, nullptr);
    if (presser) t.ballPresser = presser;
    const Player* holder = ball.possessor;
    if (holder && PLAYER_team(holder) == t.index) t.activePlayer = const_cast<Player*>(holder);
    else if (holder) t.activePlayer = t.ballPresser;
    else t.activePlayer = t.ballChaser;
  }
  if (!t.frontLinePlayer || !t.lastLinePlayer) UpdateLines(t, pos);
  // The team's next planned touch: ball control's claim when one of ours
  // holds it.
  t.nextTouchTick = -1;
  Player* toucher = nullptr;
  float ahead = 0;
  if (BALLPLAY_nextTouch(&toucher, &ahead) && toucher && PLAYER_team(toucher) == t.index)
    t.nextTouchTick = ahead + float(g.tick);
  for (int i = 0; i < t.playerCount && i < 11; ++i) {
    Player* p = t.players[i];
    if (!p) continue;
    PLAYER_addTaskTicks(p, g.ticksThisStep);
    if (ball.possessor == p && PLAYER_formationSlot(p) != 0) t.activePlayer = p;
  }
  t.offsidePosition = 0;
  CheckOffsidePosition(t);
  TEAM_updatePossessionSide(t.index);
  TEAM_decideAttackingTeam();
  t.attackingTicks = t.attacking ? t.attackingTicks + 1 : -1;
  AI_updateTeamController(t.index);
}

void TEAM_animatePlayers(int team) {
  const TEAM_DEF_T& t = g_teams[team & 1];
  for (int i = 0; i < t.playerCount && i < 11; ++i)
    if (t.players[i]) PLAYER_animate(t.players[i]);
}

namespace {
bool PracticeControlMode(std::int32_t mode) {
  return mode == 10 || mode == 11 || mode == 12 || mode == 27 || (mode >= 30 && mode <= 34);
}
}  // namespace

std::int32_t TEAM_listPracticePlayers(int team, std::int32_t n, Player** out) {
  const TEAM_DEF_T& t = g_teams[team & 1];
  const std::int32_t mode = GAME_flow().practiceMode;
  const std::int32_t type = MATCH_data().matchType;
  const bool lessons = mode >= 30 && mode <= 34;
  std::int32_t count = 0;
  const auto free = [](const Player* p) { return p->task != PT_KICKOFF_TAKER && p->task != PT_KICKOFF_PARTNER; };
  // Only the men taking part: those beyond the count have left already.
  const int on = t.playerCount < 11 ? t.playerCount : 11;
  if ((lessons && mode != 33 && !(type >= 18 && type <= 21)) || t.index == 1) {
    for (int i = 0; i < on && count < n; ++i)
      if (t.players[i] && free(t.players[i])) out[count++] = t.players[i];
    return count;
  }
  // From the back of the line-up, outfield men first, the goalkeeper last.
  Player* keeper = nullptr;
  for (int i = on - 1; i >= 0; --i) {
    Player* p = t.players[i];
    if (!p) continue;
    if (p == t.goalkeeper) keeper = p;
    else if (count < n && PLAYER_formationSlot(p) != 0 && free(p)) out[count++] = p;
  }
  if (t.index == 0 && lessons && count < n && keeper) out[count++] = keeper;
  return count;
}

// A practice side plays with as many men as the practice settings give it;
// the rest leave the pitch the first time the task pass runs. The away side
// of a practice without at least two computer men keeps its players.
void TEAM_updatePracticeControl(int team) {
  const GameFlow& g = GAME_flow();
  if (!PracticeControlMode(g.practiceMode)) return;
  const TEAM_DEF_T& t = g_teams[team & 1];
  std::int32_t n = t.playerCount;
  if (t.index == 0) n -= g.practicePlayers;
  else if (g.practiceMode != 10 && g.practicePlayersCpu >= 2) n -= g.practicePlayersCpu;
  else return;
  if (n <= 0) return;
  Player* listed[11];
  const std::int32_t count = TEAM_listPracticePlayers(t.index, n > 11 ? 11 : n, listed);
  for (std::int32_t i = 0; i < count; ++i) {
    Player* p = listed[i];
    // A user steering a man taken off takes over a team mate, as after a
    // sending-off.
    if (SUBS_removePlayer(t.index, p->id) && p->controller) CONTROL_moveToNearestTeamMate(p);
  }
}

void TEAM_runPlayerTasks(int team) {
  TEAM_updatePracticeControl(team);
  const TEAM_DEF_T& t = g_teams[team & 1];
  for (int i = 0; i < t.playerCount && i < 11; ++i)
    if (t.players[i]) PLAYER_runTask(t.players[i]);
}

void TEAM_snapshotTouches(int team) {
  const TEAM_DEF_T& t = g_teams[team & 1];
  for (int i = 0; i < t.playerCount && i < 11; ++i)
    if (t.players[i]) PLAYER_snapshotTouch(t.players[i]);
}

void TEAM_collidePlayers(int team) {
  if (GAME_flow().gameState == GS_FIRST_KICK_AWAITED) return;
  const TEAM_DEF_T& t = g_teams[team & 1];
  for (int i = 0; i < t.playerCount && i < 11; ++i)
    if (t.players[i]) PLAYER_collide(t.players[i]);
}

std::int32_t TEAM_playerSlot(const Player* p) { return p ? PLAYER_team(p) * 11 + PLAYER_index(p) : -1; }
