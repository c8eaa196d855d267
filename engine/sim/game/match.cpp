// Match initialisation, period starts, game states and restart set-ups,
// results and shutdown.
#include <cstring>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/clock.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/gameinternal.h"
#include "engine/sim/game/periods.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/game/weather.h"
#include "engine/sim/match/cmdq.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/ruleneighbours.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {

// Injury-time weights of 1, 2, 3 and 4 minutes for periods 0 to 3.
constexpr std::int32_t kInjuryWeights[4][4] = {{30, 45, 20, 5}, {10, 40, 40, 10}, {50, 45, 5, 0}, {50, 40, 10, 0}};

bool IsShootoutPractice(std::int32_t mode) { return mode == 9 || mode == 28 || mode == 29; }

void ZeroExtraTimeMinutes() { GAME_periodTable()[2].minutes = GAME_periodTable()[3].minutes = 0; }

// The restart set-ups' common part.
void BeginRestart(std::int32_t state) {
  GameFlow& g = GAME_flow();
  g.previousGameState = g.gameState;
  g.gameState = state;
  g.restartKind = state;
  // These start a match, a period or a scenario in their restart: nothing
  // has been stopped, so nothing is waited for.
  g.restartDelay = 0;
  g.deadBallTick = g.tick;
  RULES_announceRestart(state);
  g.matchFlags &= ~(MF_RESTART_CLEAR_02 | MF_RESTART_CLEAR_08);
  g.possessionTicks = g.steadyPossessionTicks = 0;
  RULES_clearRestartRecords();
  INDICATOR_resetForRestart();
  g.focusTarget = 0;
  BALL_STATE_DEF& ball = BALL_state();
  ball.restartSpot = ball.position;
}

// A restart's whole time in football, in seconds of the match clock, from
// the ball going dead to the restart being let go (the taker's own run-up,
// throw or wait then follows). The stoppage's own steps (the ball running
// out, the referee's signal, a booking, the replays of a presentation, a
// substitution, the players walking to their places) take part of it; the
// rest is the time a real match loses to fetching the ball, placing it and
// the teams setting up, which the match does not play out. The clock runs
// through it, as a referee's does: it is time the ball is out of play
// within the 90 minutes.
// A throw-in: the ball fetched from the touchline and thrown within 10 to
// 15 s.
constexpr std::int32_t kThrowInSeconds = 10;
// A goal kick: the ball fetched from behind the goal and placed, the team
// pushed up; 20 to 25 s.
constexpr std::int32_t kGoalKickSeconds = 22;
// A corner: the taker walks to the flag while the box fills and the
// markers are sorted out; 25 to 30 s, the taker's own set-up and run-up
// after it (about 4 s) included.
constexpr std::int32_t kCornerSeconds = 23;
// A free kick: the ball placed, the wall lined up and pushed back; 25 to
// 40 s (a quick one in midfield less, one near the box more).
constexpr std::int32_t kFreeKickSeconds = 27;
// A penalty: the protests, the card and the keeper on his line; about a
// minute from the foul to the kick.
constexpr std::int32_t kPenaltySeconds = 60;
// The kick-off after a goal: the celebration, the walk back to the halfway
// line; 45 to 60 s from the goal.
constexpr std::int32_t kKickOffAfterGoalSeconds = 48;

void EndRestart() {
  TEAM_refreshRestartRoles();
  SETPLAY_refreshCoordinator();
}

void SetRestartTeam(std::int32_t team) {
  GameFlow& g = GAME_flow();
  g.restartTeam = (team == 0 || team == 1) ? team : 0;
  g.restartTeamEnd = TEAM_getRecord(g.restartTeam).end;
}

std::int32_t DrawInjuryMinutes(std::int32_t period) {
  return GAME_injuryMinutesFor(period, std::int32_t(SSRand::Next("?PickFromRandTable@@YAHPAHH@Z", 0) % 100u));
}

}  // namespace

std::int32_t GAME_injuryMinutesFor(std::int32_t period, std::int32_t r) {
  if (period < 0 || period > 3) return 0;
  std::int32_t sum = 0;
  for (int i = 0; i < 4; ++i) {
    sum += kInjuryWeights[period][i];
    if (sum >= r) return i + 1;
  }
  return 4;
}

void GAME_releaseBallForSetPiece(const Player* p) { BALL_releasePossessor(p, false, true); }

std::int32_t GAME_choosePracticeStarter() {
  const std::int32_t type = MATCH_data().matchType;
  return (type >= 18 && type <= 21) ? 1 : 0;
}

void GAME_pushSeed(std::int32_t seed) { CMDQ_push(kCmdSeed, &seed, sizeof seed); }

void GAME_setTacticPrediction(bool enabled) { GAME_flow().tacticPrediction = enabled ? 1 : 0; }

void GAME_beginPresentation() {
  GAME_flow().matchFlags |= MF_PRESENTATION;
  GAME_sendEvent(43);
}

void GAME_endPresentation() { GAME_flow().matchFlags &= ~MF_PRESENTATION; }

std::int32_t GAME_playKind() {
  const GameFlow& g = GAME_flow();
  switch (g.gameState) {
    case GS_IN_PLAY:
      return PLAY_IN_PLAY;
    case 10:
    case 11:
    case GS_FIRST_KICK_AWAITED:
    case 13:
      return g.gameState;
    default:
      break;
  }
  if (g.gameState > GS_FIRST_KICK_AWAITED) return PLAY_STOPPED;
  // A restart set up (dead ball) or being taken.
  switch (g.restartKind) {
    case RK_KICKOFF:
      return PLAY_KICKOFF;
    case RK_THROWIN:
      return PLAY_THROWIN;
    case RK_CORNER:
    case RK_GOALKICK:
    case RK_PENALTY:
    case RK_FREEKICK:
    case RK_SHOOTOUT:
      return g.restartKind;
    default:
      return PLAY_STOPPED;
  }
}

void GAME_setState(std::int32_t state, std::int32_t team, Player* player) {
  GameFlow& g = GAME_flow();
  const bool wasInPlay = g.gameState == GS_IN_PLAY;
  g.previousGameState = g.gameState;
  g.gameState = state;
  if (team < 0 || team > 1) team = 0;
  g.restartTeam = team;
  const bool otherEnd = g.practiceMode == 9 || g.practiceMode == 28 || g.practiceMode == 29;
  g.restartTeamEnd = TEAM_getRecord(otherEnd ? 1 - team : team).end;
  g.stateTick = g.tick;
  if (wasInPlay && state != GS_IN_PLAY) g.deadBallTick = g.tick;
  if (state == GS_IN_PLAY) {
    TEAM_setFlagAll(0, 0);
    TEAM_setFlagAll(1, 0);
    g.matchFlags &= ~MF_CLEARED_IN_PLAY;
  } else {
    BALL_STATE_DEF& ball = BALL_state();
    if (wasInPlay && ball.possessor && !ball.handHolder) BALL_releasePossessor(ball.possessor, false, true);
  }
  for (int t = 1; t >= 0; --t) {
    if (TEAM_getRecord(t).playerCount == 0) continue;
    TEAM_settask(t, state, player);
    if (state != GS_IN_PLAY) TEAM_clearOffsideWatch(t);
  }
  RULES_clearStateHandled();
}

std::int32_t GAME_restartSeconds(std::int32_t kind) {
  switch (kind) {
    case RK_KICKOFF:
      return kKickOffAfterGoalSeconds;
    case RK_THROWIN:
      return kThrowInSeconds;
    case RK_CORNER:
      return kCornerSeconds;
    case RK_GOALKICK:
      return kGoalKickSeconds;
    case RK_PENALTY:
      return kPenaltySeconds;
    case RK_FREEKICK:
      return kFreeKickSeconds;
    default:
      // A shoot-out kick keeps its own wait; the end of a period has none.
      return 0;
  }
}

std::int32_t GAME_restartTime(std::int32_t kind) {
  const GameFlow& g = GAME_flow();
  // A drill or a training mode restarts the moment it is ready. The
  // period's first restart has none either: the teams have lined up at its
  // start and its clock only runs from the kick.
  if (g.practiceMode != 0 || (g.flowFlags & FF_PERIOD_START) || g.period < 0 || g.period > 3) return 0;
  // Seconds of the match clock become the period's own ticks: a 45-minute
  // half played in 6 minutes takes a restart's time at the same pace.
  const std::int64_t minutes = GAME_periodTable()[g.period].minutes;
  if (minutes <= 0 || g.periodLength <= 0) return 0;
  return std::int32_t(std::int64_t(GAME_restartSeconds(kind)) * kClockTicksPerSecond * g.periodLength /
                      (minutes * 60));
}

void GAME_setRestartDelay() {
  GameFlow& g = GAME_flow();
  const std::int32_t left = GAME_restartTime(g.restartKind) - (g.tick - g.deadBallTick);
  g.restartDelay = left > 0 ? left : 0;
}

void GAME_setupKickOff() {
  BeginRestart(GS_KICKOFF);
  GameFlow& g = GAME_flow();
  if (SCENARIO_active() && SCENARIO_period() == g.nextPeriod) SetRestartTeam(g.restartTeam);
  REFEREE_walkBack();
  EndRestart();
}

void GAME_setupThrowIn(std::int32_t team, const COORD3& spot) {
  BeginRestart(GS_THROWIN);
  BALL_STATE_DEF& ball = BALL_state();
  ball.position = ball.restartSpot = spot;
  // The rules' restart set-up takes the throw-in from where the ball left.
  RulesState& r = RULES_state();
  r.restartReference = spot;
  SetRestartTeam(team);
  RULES_setRestartKind(RK_THROWIN);
  BALLPLAY_placeSetPieceBall();
  // The thrower, as the rules' throw-in award picks him; without him no one
  // would take it.
  r.restartTaker = r.thrower = FORMATION_prepareThrowIn();
  GAME_flow().throwInTimer = 0;
  EndRestart();
}

void GAME_setupCorner(std::int32_t team, std::int32_t side) {
  BeginRestart(GS_CORNER);
  SetRestartTeam(team);
  const PitchConstants& k = PITCH_constants();
  BALL_STATE_DEF& ball = BALL_state();
  // The team attacks the end it does not defend.
  const bool attacksNegative = TEAM_getRecord(GAME_flow().restartTeam).end == 1;
  ball.restartSpot = COORD3{side == 1 ? -k.halfWidth : k.halfWidth, 0, attacksNegative ? -k.halfLength : k.halfLength};
  BALLPLAY_placeSetPieceBall();
  EndRestart();
}

void GAME_setupGoalKick(std::int32_t team) {
  BeginRestart(GS_GOALKICK);
  SetRestartTeam(team);
  const PitchConstants& k = PITCH_constants();
  BALL_STATE_DEF& ball = BALL_state();
  const float z = TEAM_getRecord(GAME_flow().restartTeam).end ? k.goalAreaLine : -k.goalAreaLine;
  ball.restartSpot = COORD3{0, 0, z};
  BALLPLAY_placeSetPieceBall();
  EndRestart();
}

void GAME_setupPenalty(std::int32_t team) {
  BeginRestart(GS_PENALTY);
  SetRestartTeam(team);
  BALLPLAY_placeSetPieceBall();
  EndRestart();
}

void GAME_setupFreeKick(std::int32_t team, const COORD3& spot) {
  BeginRestart(GS_FREEKICK);
  SetRestartTeam(team);
  BALL_STATE_DEF& ball = BALL_state();
  // The ball is put down on the spot: it would otherwise roll on from the
  // foul while the taker lines up behind the spot.
  ball.position = ball.restartSpot = spot;
  RulesState& r = RULES_state();
  r.restartSpot = r.foul.foulSpot = spot;
  const std::int32_t attacked = 1 - TEAM_getRecord(GAME_flow().restartTeam).end;
  r.foul.inPenaltyArea = PITCH_isInPenaltyAreaOfEnd(attacked, &spot, 0) ? 1 : 0;
  BALLPLAY_placeSetPieceBall();
  EndRestart();
}

void GAME_init() {
  GameFlow& g = GAME_flow();
  Settings& s = Settings::Instance();
  // Every match starts from the same flow state, whatever matches this
  // process played before: peers that played different numbers of matches
  // must still agree from the first tick. Of the match flags only the
  // presentation's carries over (a presentation may be running); the last
  // match's stoppage and restart flags do not.
  const std::uint32_t matchFlags = g.matchFlags & MF_PRESENTATION;
  g = GameFlow{};
  g.matchFlags = matchFlags;
  g.holdPossessor = -1;
  g.bestPlayerTeam = g.bestPlayerIndex = -1;
  CLOCK_state() = ClockState{};
  CONTROL_resetForMatch();
  TEAM_resetRecordsForMatch();
  KICKGAUGE_reset(0);                                                    // 1
  KICKGAUGE_reset(1);
  GAME_kickPowerBar(0) = GAME_kickPowerBar(1) = KickPowerBar{};
  g.tacticPrediction = 1;
  RULES_haltMatch();                                                     // 2
  SCENARIO_prepare();                                                    // 3
  g.practiceMode = s.GetInt("PRACTICE_MODE");                            // 4
  g.practicePlayers = s.GetInt("PRACTICE_PLAYERS");
  g.practicePlayersCpu = s.GetInt("PRACTICE_PLAYERS_CPU");
  if (g.practiceMode == 12) {
    g.practicePlayers = 11;
    g.practicePlayersCpu = 0;
  } else if (g.practiceMode == 27) {
    g.practicePlayers = g.practicePlayersCpu = 11;
  }
  PRACTICE_matchInit();
  g.matchFlags &= ~MF_PAUSED;                                            // 5
  g.focusTarget = 0;
  const bool lounge = s.GetInt("GUI/LOUNGE_HANDICAP_MODE") != 0;         // 6
  if (!SCENARIO_active() || lounge) {
    if (s.GetInt("INTERVENTION/INTERVENE_GAME") == 1) {
      g.nextPeriod = s.GetInt("INTERVENTION/HALF");
      if (g.nextPeriod == 4) ZeroExtraTimeMinutes();
    } else if (g.practiceMode == 9 || g.practiceMode == 29) {
      g.nextPeriod = 4;
      ZeroExtraTimeMinutes();
    } else {
      g.nextPeriod = 0;
    }
  } else {
    g.nextPeriod = SCENARIO_period();
    if (g.nextPeriod == 4) ZeroExtraTimeMinutes();
  }
  g.periodLength = g.gameSecond = g.periodSecond = g.periodTicks = g.period = 0;   // 7
  g.tick = 0;
  SIM_setNow(0);
  g.totalAddedSeconds = 0;
  g.perMatchCounters[0] = 0;
  g.flowFlags &= ~0x7Fu;
  SSRand::Init();                                                        // 8
  SUBS_init();
  PLAYERS_setupTeams();
  TEAM_linkPlayers();
  REFEREE_reset();
  AiWeather::InitMatch();
  BALL_init();
  BALL_placeAt(PITCH_constants().centreSpot, false);
  GK_resetRecords();
  GK_resetMatch();
  // The engine set-up connects the contests once; what they keep per player
  // and of the last touch announced must not reach the next match.
  TACKLE_resetMatch();
  LIVE_resetMatch();
  OFFBALL_resetMatch();
  BALLPLAY_resetTouchesForMatch();
  TEAM_applyMovementSetup(0);
  TEAM_applyMovementSetup(1);
  RATING_reset();
  ONETWO_reset();
  DIFFICULTY_init();
  FORMATION_setup();
  std::uint32_t rules = 0;                                               // 9
  if (SCENARIO_active() && !lounge) rules = 6;
  else if (g.nextPeriod >= 0 && g.nextPeriod < kPeriodRows && GAME_periodTable()[g.nextPeriod].kind == PK_SHOOTOUT) rules = 2;
  GAME_setHalfRules(rules);
  RULES_resetMatch();                                                    // 10
  MANAGER_reset(0);
  MANAGER_reset(1);
  // The engine set-up creates the tactic predictor and the match's shutdown
  // destroys it: a later match of the same engine would play without
  // predictions (its carriers neither rank nor adopt any), so it is created
  // again here when missing, fresh as at the set-up.
  AI_createTacticPredictor();
  AI_resetTeams();
  // Likewise the set-play catalogue: without it a later match would play
  // every corner and free kick as a direct one.
  SETPLAY_restoreDefinitions();
  // And the pitch's collision objects (the goal frames the ball meets).
  PITCH_restoreCollision();
  SETPLAY_resetManager();
  MOMENTUM_start(s.GetInt("MOMENTUM_ENABLED") == 1);                     // 11
  CONTROL_resetDefaults();                                               // 12
  TEAM_getRecord(0).maySubstitute = TEAM_getRecord(1).maySubstitute = 1;
  g.perMatchCounters[1] = g.perMatchCounters[2] = g.perMatchCounters[3] = 0;
  MATCH_data().matchPhase = 1;
}

void GAME_startPeriod() {
  GameFlow& g = GAME_flow();
  Settings& s = Settings::Instance();
  const std::int32_t mode = g.practiceMode;
  // 1: practice modes force the kick-off team; other matches take the row's.
  std::int32_t forced = -1;
  if (mode == 10 || (mode >= 30 && mode <= 32)) forced = 0;
  else if (mode == 33) forced = 1;
  else if (mode == 34) forced = GAME_choosePracticeStarter();
  if (IsShootoutPractice(mode)) {                                                // 3
    if (g.nextPeriod == 0 || g.nextPeriod == 1) ZeroExtraTimeMinutes();
    g.nextPeriod = 4;
  }
  if (g.nextPeriod < 0 || g.nextPeriod >= kPeriodRows) g.nextPeriod = kPeriodRows - 1;
  const GAMEHALF_DEF row = GAME_periodTable()[g.nextPeriod];                     // 4
  const bool scenarioHere = SCENARIO_active() && SCENARIO_period() == g.nextPeriod;
  if (!scenarioHere || !SCENARIO_hasHalfSetup()) {
    GAME_setupKickOff();
    SCENARIO_clearInjuries();
  }
  const bool intervene = s.GetInt("INTERVENTION/INTERVENE_GAME") == 1;           // 5
  if (intervene) {
    s.SetInt("INTERVENTION/INTERVENE_RUNSCRIPT", 1);
    g.gameSecond = s.GetInt("INTERVENTION/CURRENT_GAME_SECOND");
    g.periodSecond = s.GetInt("INTERVENTION/HALF_GAME_SECOND");
  } else if (!s.GetInt("GUI/LOUNGE_HANDICAP_MODE") && scenarioHere) {
    const GAMEHALF_DEF* rows = GAME_periodTable();
    if (g.nextPeriod >= 1 && g.nextPeriod <= 3) {
      g.gameSecond = 0;
      for (int i = 0; i < g.nextPeriod; ++i) g.gameSecond += rows[i].seconds;
    }
    if (row.minutes != 0) {
      std::int32_t remaining = SCENARIO_minutesLeft() * row.seconds / row.minutes;
      if (remaining < 10) remaining = 10;
      g.periodSecond = row.seconds - remaining;
      g.gameSecond += g.periodSecond;
    }
  } else {
    s.SetInt("INTERVENTION/INTERVENE_RUNSCRIPT", 0);
    g.gameSecond += g.periodLength - g.periodSecond;
    g.periodSecond = 0;
  }
  std::int32_t minutes = 0;                                                      // 6
  if (!s.GetInt("OPTIONS/DISABLE_PLAYER_INJURY_TIME") && g.nextPeriod <= 3) minutes = DrawInjuryMinutes(g.nextPeriod);
  g.addedSeconds = minutes * 60;
  g.totalAddedSeconds += g.addedSeconds;
  g.periodLength = row.seconds;                                                  // 7
  g.periodKind = row.kind;
  g.period = g.nextPeriod;
  g.periodTicks = 0;
  g.tickAccumulator = g.sixtiethAccumulator = 0;
  g.ticksThisStep = 0;
  g.throwInTimer = 0;
  for (std::int32_t& c : g.perPeriodCounters) c = 0;
  g.flowFlags = (g.flowFlags & ~0x6Cu) | FF_BALL_DEAD | FF_PERIOD_START;
  CLOCK_resetPeriod();
  g.deadBallTick = g.tick;
  if (g.period > 1 && row.kind != PK_SHOOTOUT) g.wentBeyondTwoHalves = 1;        // 8
  if (row.kind == PK_SHOOTOUT) {                                                 // 9
    TEAM_getRecord(0).end = TEAM_getRecord(1).end = row.ends;
    g.gameState = GS_SHOOTOUT;
    g.restartKind = RK_SHOOTOUT;
    g.period = 4;
    RULES_announceRestart(RK_SHOOTOUT);
  } else {
    TEAM_getRecord(0).end = row.ends;
    TEAM_getRecord(1).end = 1 - row.ends;
  }
  g.forcedKickOffTeam = forced >= 0 ? forced : row.startingTeam;
  for (int t = 0; t < 2; ++t) {
    TEAM_getRecord(t).setPieceTaker = -1;
    TEAM_resetForPeriod(t, TEAM_getRecord(t).end);
    TEAM_applyMovementSetup(t);
  }
  GK_resetRecords();
  BALLPLAY_resetPeriod();
  REFEREE_placeForPeriod(row.kind);                                              // 10
  if (scenarioHere) {                                                            // 11
    SCENARIO_applyHalfSetup();
    for (int t = 0; t < 2; ++t)
      std::memcpy(TEAM_getData(t).statsAtPeriodStart, TEAM_getData(t).stats, sizeof TEAM_getData(t).stats);
  }
  SUBS_removeUnavailableStarters();                                              // 12
  if (!REFEREE_shootoutMode()) {                                                 // 13
    g.flowFlags |= FF_BALL_DEAD | FF_PERIOD_START;
    if (mode == 0 || (mode >= 10 && mode <= 12) || mode == 27 || (mode >= 30 && mode <= 34)) {
      RULES_announceRestart(RK_KICKOFF);
    } else if (mode == 1 || mode == 13 || mode == 2 || mode == 14) {
      BALL_state().position.x = (mode == 1 || mode == 13) ? -1200.0f : 1200.0f;
      RULES_practiceCallCorner();
      RULES_announceRestart(RK_CORNER);
    } else if ((mode >= 3 && mode <= 8) || (mode >= 15 && mode <= 26)) {
      RULES_practiceCallFreekick();
      RULES_announceRestart(RK_FREEKICK);
    }
    if (g.gameState == GS_KICKOFF) GAME_setState(GS_FIRST_KICK_AWAITED, g.forcedKickOffTeam, nullptr);
  } else {
    RULES_startShootout();
  }
  std::int32_t h = 0;                                                            // 14
  if (SCENARIO_active()) h = SCENARIO_period();
  else if (intervene) h = s.GetInt("INTERVENTION/HALF");
  if (g.nextPeriod == h || g.gameState == GS_FIRST_KICK_AWAITED) {
    struct {
      std::uint8_t shootout;
      std::int32_t period;
    } started{std::uint8_t(g.periodKind == PK_SHOOTOUT), g.period};
    GAME_sendEvent(24, &started, sizeof started);
  }
  SETPLAY_resetManager();                                                        // 15
  MOMENTUM_resetPeriod();
  BALLPLAY_resetKickRequests();
  if (intervene) {                                                               // 16
    s.SetInt("INTERVENTION/INTERVENE_GAME", 0);
    // Seeded, unlike the platform's unseeded draw: every peer and replay
    // must pick the same team.
    GAME_setupGoalKick(std::int32_t(SSRand::Next("?GAME_startPeriod@@YAXXZ", 0) & 1));
    const std::int32_t next = g.nextPeriod;
    GAME_sendEvent(23, &next, sizeof next);
  } else if (g.nextPeriod == 0 || SCENARIO_active()) {
    GAME_sendEvent(23);
  }
  if (g.periodKind != PK_SHOOTOUT) ++g.nextPeriod;                               // 17
}

void GAME_writeResults() {
  MatchData& m = MATCH_data();
  TeamProvider* p = m.provider;
  m.matchPhase = 3;
  TEAM_DATA_T* t = m.teams;
  if (m.setupKind != 1) {
    if (p) {
      t[0].stats[TS_GOALS] = p->GetRecordInt("teamScoreHome");
      t[1].stats[TS_GOALS] = p->GetRecordInt("teamScoreAway");
      t[0].stats[TS_PENALTY_GOALS] = p->GetRecordInt("teamPenaltyGoalsHome");
      t[1].stats[TS_PENALTY_GOALS] = p->GetRecordInt("teamPenaltyGoalsAway");
    }
  } else if (p) {
    p->SetRecordInt("teamScoreHome", t[0].stats[TS_GOALS]);
    p->SetRecordInt("teamScoreAway", t[1].stats[TS_GOALS]);
    p->SetRecordInt("teamPenaltyGoalsHome", t[0].stats[TS_PENALTY_GOALS]);
    p->SetRecordInt("teamPenaltyGoalsAway", t[1].stats[TS_PENALTY_GOALS]);
  }
  for (int i = 0; i < 2; ++i) {
    const std::int32_t own = t[i].stats[TS_GOALS], other = t[1 - i].stats[TS_GOALS];
    t[i].stats[TS_RESULT] = own == other ? 2 : own < other ? 1 : 0;
    t[i].stats[TS_POSSESSION] = STATS_possessionPercent(i);
    if (p) p->TeamResult(&t[i]);
    for (int k = 0; k < t[i].playerCount && k < kMaxSquad; ++k) {
      t[i].players[k].minutesPlayed = STATS_minutesPlayed(&t[i].players[k]);
      if (p) p->PlayerResult(&t[i].players[k]);
    }
  }
  if (p) {
    p->SetRecordInt("teamResultHome", t[0].stats[TS_RESULT]);
    p->SetRecordInt("teamResultAway", t[1].stats[TS_RESULT]);
    p->ResultsFinished();
  }
  FORMATION_resetResults();
}

void GAME_shutdown() {
  GameFlow& g = GAME_flow();
  std::int32_t team = -1, player = -1;
  if (!RATING_findBest(&team, &player)) team = player = -1;
  g.bestPlayerTeam = team;
  g.bestPlayerIndex = player;
  RULES_haltMatch();
  BALLPLAY_releaseContactData();
  PITCH_freeCollision();
  REFEREE_release();
  AI_destroyTacticPredictor();
  AI_releaseTeams();
  CMDQ_release();
  SCENARIO_release();
  ONETWO_reset();
  FORMATION_release();
}
