// The end of periods and of the match, the penalty shoot-out kick by kick,
// forfeits, and the handler of the clock and restart events.
#include <cstring>

#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/print.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/clock.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/periods.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/referee.h"
#include "engine/sim/match/rules/ruleneighbours.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/players/onpitch/onpitch.h"

namespace {

// Decides what the end of a period means, runs the shoot-out kick by kick and closes the match
// with a result. RULES_onShootoutGoal and RULES_onShootoutMiss both score through
// RULES_scoreShootoutKick, then either set up the next kick or go on to RULES_endMatch.
// RULES_startShootout has to run before the first kick is scored, because it fills the counts and
// the kicker that the scoring reads. The result is kept in the stop record of RULES_state(). The
// pending action that these paths leave behind is picked up by RULES_onClockEvent on event 44.
// Teams are 0 and 1, and 2 stands for neither.
constexpr std::int32_t kShootoutKicks = 5;
constexpr std::int32_t kForfeitMinimum = 7;

bool PenaltyPractice() { return GAME_flow().practiceMode == 28; }

void StoppageAtReference() {
  const COORD3 r = RULES_state().restartReference;
  PRES_setStoppagePoint(r.x, r.y, r.z);
}

// The player at a list index of a team (null outside the team's players).
Player* ListPlayer(std::int32_t team, std::int32_t index) {
  TEAM_DEF_T& t = TEAM_getRecord(team);
  // Index 10 is the last one read, even when playerCount is larger. The -1 that KickerIndex
  // returns ends here as a null player.
  if (index < 0 || index >= t.playerCount || index > 10) return nullptr;
  return t.players[index];
}

// The n-th kicker of a team: his list index, -1 when the order is empty
// (only corrupt data leaves no eligible player) or names nobody on the
// pitch.
std::int32_t KickerIndex(std::int32_t team, std::int32_t n) {
  // The order hands out a player id, not a list index, so it is looked up in the team's list each
  // time a kicker is chosen.
  const std::int32_t key = TEAM_getShootoutTaker(&TEAM_getData(team), n);
  if (key < 0) return -1;
  return TEAM_findPlayerIndexById(&TEAM_getRecord(team), key);
}

// Reads nextKicker[next], so in a running shoot-out that entry must be written before the call.
void UpdateKicker(std::int32_t next) {
  RulesState& r = RULES_state();
  r.previousKicker = r.currentKicker;
  r.currentKicker = ListPlayer(next, r.shootout.nextKicker[next]);
}

}  // namespace

// Returned by reference so callers assign to it directly. The value says what the next event 44
// does: 0 or 1 go on to the restart, 7 becomes 1, 8 becomes 0, 9 closes the match, and 13 passes
// through 12 to 8.
std::int32_t& RULES_pendingAction() { return CLOCK_state().pendingRefereeAction; }

bool TEAM_hasForfeited(std::int32_t team) {
  // The mask folds every number to 0 or 1, so the "neither" value 2 would read team 0. Seven
  // players are enough to play on; six are a forfeit.
  return TEAM_getData(team & 1).forfeited || TEAM_getRecord(team & 1).playerCount < kForfeitMinimum;
}

void RULES_getTieScores(std::int32_t* home, std::int32_t* away) {
  const TEAM_DATA_T& h = TEAM_getData(0);
  const TEAM_DATA_T& a = TEAM_getData(1);
  *home = h.stats[TS_NUM_GOALS];
  *away = a.stats[TS_NUM_GOALS];
  // In every other tie mode only this match's goals count.
  if (Settings::Instance().GetInt("TIEMODE") != 4) return;
  *home += h.previousLegGoals;
  *away += a.previousLegGoals;
  // A level total is settled by comparing the home side's previous-leg goals with the away side's
  // goals today. With home 3 now and 0 before, and away 1 now and 2 before, the total is 3-3 and
  // the outputs become 0 and 1, so away leads. The caller then gets these two figures and not the
  // totals.
  if (*home == *away && (MATCH_data().flagWord & 1)) {
    *home = h.previousLegGoals;
    *away = a.stats[TS_NUM_GOALS];
  }
}

std::int32_t RULES_leadingTeam(std::int32_t a, std::int32_t b) { return a == b ? 2 : (a > b ? 0 : 1); }

// A choice of 2 ends the match and 1 lets it go on. The tests run in order of weight: a forfeit
// beats everything, PK_NEXT goes on without looking at the score, and only then do the goals
// count.
PeriodOutcome RULES_decidePeriodEnd() {
  // If both teams have forfeited, team 0 is tested first and team 1 is named the winner.
  if (TEAM_hasForfeited(0) || TEAM_hasForfeited(1)) return PeriodOutcome{2, GS_OVER_FORFEIT, TEAM_hasForfeited(0) ? 1 : 0};
  const std::int32_t kind = GAME_flow().periodKind;
  if (kind == PK_NEXT) return PeriodOutcome{1, GS_PERIOD_OVER, 2};
  std::int32_t h = 0, a = 0;
  RULES_getTieScores(&h, &a);
  if (h == a) return kind == PK_DRAW_STANDS ? PeriodOutcome{2, GS_OVER_LEVEL, 2} : PeriodOutcome{1, GS_PERIOD_OVER, 2};
  // This makes the function more than a query: RULES_periodEndEndsMatch also writes the setting
  // when it asks during a shoot-out period with unequal scores.
  if (kind == PK_SHOOTOUT) Settings::Instance().SetInt("OPTIONS/GAMEENDINPK", 1);
  // The scores differ by now, so a >= h can only mean that the away side is ahead.
  return PeriodOutcome{2, GS_OVER_WINNER, a >= h ? 1 : 0};
}

bool RULES_periodEndEndsMatch() { return RULES_decidePeriodEnd().choice == 2; }

// The stop record is written in every case. A mere end of period returns before the stopped flag,
// the report and the event, which belong to the end of the match.
void RULES_stopMatch(std::int32_t choice, std::int32_t state, std::int32_t winner) {
  RulesState& r = RULES_state();
  r.stop = RulesStopRecord{choice, state, winner, winner};
  GameFlow& g = GAME_flow();
  // With no winner the restart team stays as it was.
  g.restartTeam = (winner == 0 || winner == 1) ? winner : g.restartTeam;
  if (state == GS_PERIOD_OVER) return;
  g.flowFlags |= FF_MATCH_STOPPED;
  if (winner == 0 || winner == 1) MATCH_report(30, winner, 0, 0, 0, 0);
  // 188 goes out for a win of team 1 and also when there is no winner.
  EVENTBUS_send(winner == 0 ? 187 : 188);
}

// The outcome is recorded before the ball is declared dead. The stoppage step is set last, when
// the pending action that event 44 will read is already in place.
void RULES_endPeriod() {
  const PeriodOutcome o = RULES_decidePeriodEnd();
  RULES_stopMatch(o.choice, o.state, o.winner);
  TEAM_updateStamina(0, 5);
  TEAM_updateStamina(1, 5);
  GameFlow& g = GAME_flow();
  g.flowFlags |= FF_BALL_DEAD | FF_CLOCK_STOPPED;
  RULES_setRestartKind(RK_NONE);
  g.matchFlags |= MF_RESTART_CLEAR_08;
  GAME_setState(GS_DEAD_BALL, CLOCK_state().alternation, nullptr);
  StoppageAtReference();
  RULES_state().userMayAct[0] = RULES_state().userMayAct[1] = 1;
  // The restart that follows the end-of-period sequence is no restart.
  RULES_pendingAction() = 8;
  STOPPAGE_setStep(7);
}

// Stops the match with no winner. The record is written here directly, so RULES_stopMatch is not
// involved and no stoppage step is set.
void RULES_haltMatch() {
  GameFlow& g = GAME_flow();
  g.flowFlags |= FF_BALL_DEAD | FF_CLOCK_STOPPED;
  RULES_setRestartKind(RK_NONE);
  g.matchFlags |= MF_RESTART_CLEAR_08;
  g.flowFlags |= FF_MATCH_STOPPED;
  CLOCK_state().alternation = 0;
  RULES_state().stop = RulesStopRecord{2, GS_OVER_LEVEL, 2, 2};
  EVENTBUS_send(188);
  RULES_releaseHoldsAndRestate();
  // Set last, after RULES_releaseHoldsAndRestate has run.
  g.flowFlags |= FF_HALTED;
}

// The winner passed in counts only when the tie is level and no penalty practice is on. After a
// 1-1 draw and a shoot-out won by team 1, lead is 2 and the argument 1 is used; at 2-1 lead is 0
// and the argument is ignored.
void RULES_endMatch(std::int32_t winner) {
  RULES_setRestartKind(RK_NONE);
  std::int32_t h = 0, a = 0;
  RULES_getTieScores(&h, &a);
  const std::int32_t lead = RULES_leadingTeam(h, a);
  RulesState& r = RULES_state();
  // A practice takes its winner from its own tally, with equal scores going to team 0, and fills
  // the stop record by hand. Unlike RULES_stopMatch it leaves restartTeam alone.
  if (PenaltyPractice()) {
    r.stop.stopState = GS_OVER_SHOOTOUT;
    GAME_flow().flowFlags |= FF_MATCH_STOPPED;
    const PenaltyTally t = PRACTICE_penaltyTally();
    const std::int32_t team = t.scores[0] >= t.scores[1] ? 0 : 1;
    r.stop.stopChoice = 0;
    r.stop.stopTeam = r.stop.stopTeamCopy = team;
    MATCH_report(30, team, 0, 0, 0, 0);
    EVENTBUS_send(team == 0 ? 187 : 188);
  } else if (lead == 2) {
    RULES_stopMatch(0, GS_OVER_SHOOTOUT, winner);
  } else {
    RULES_stopMatch(2, GS_OVER_WINNER, lead);
  }
  STOPPAGE_setStep(7);
}

Player* RULES_shootoutKicker(std::int32_t team) {
  // Any other number would index outside the two entries of nextKicker.
  if (team != 0 && team != 1) return nullptr;
  return ListPlayer(team, RULES_state().shootout.nextKicker[team]);
}

// Bit 0x20 is set once by the deciding kick. Of the other flags, bit 0 is the side now kicking,
// and 0x02 and 0x04 tell what the coming kick can settle.
bool RULES_isShootoutDecided() { return (RULES_state().shootout.flags & 0x20) != 0; }

void RULES_startShootout() {
  RulesState& r = RULES_state();
  GameFlow& g = GAME_flow();
  r.resultShown = 0;
  g.restartTeam = 0;
  std::memset(&r.shootout, 0, sizeof r.shootout);
  // A penalty practice counts its kicks from its own start: the tally of
  // one played before would decide it at once, or never.
  if (PenaltyPractice()) PRACTICE_startPenaltyTally();
  // An order that already has entries is kept. This must come before KickerIndex, which reads the
  // order.
  for (int t = 0; t < 2; ++t)
    if (TEAM_getData(t).shootoutCount == 0) TEAM_buildShootoutOrder(&TEAM_getData(t));
  ShootoutRecord& s = r.shootout;
  s.left[0] = s.left[1] = kShootoutKicks;
  s.firstTeam = 0;
  s.flags = 0;
  // Only team 0 gets its kicker here; team 1's is looked up once the first kick has been scored. A
  // -1 does not stop the shoot-out: the kicker is null and his kick counts as missed.
  s.nextKicker[0] = KickerIndex(0, s.kickNumber);
  if (s.nextKicker[0] < 0) PRINT_printf(PRINT_GENERAL, "RULES_startShootout: team 0 has no shoot-out kicker\n");
  r.previousKicker = nullptr;
  r.currentKicker = ListPlayer(0, s.nextKicker[0]);
  // A slot holds 0 for a kick not reached yet, 1 for a miss, 2 for a goal and 3 for the kick now
  // awaited.
  s.slots[0][0] = 3;
  TEAM_DEF_T& kicking = TEAM_getRecord(0);
  r.penaltySpotIndex = kicking.end & 1;
  RULES_setRestartKind(RK_SHOOTOUT);
  BALL_placeAt(r.restartSpot, false);
  g.focusTarget = 0;
  TEAM_DEF_T& other = TEAM_getRecord(1);
  if (other.goalkeeper)
    if (Player* k = TEAM_getGoalkeeper(&other)) k->Reset(nullptr, 6, 0);
  RULES_pendingAction() = 0;
  GAME_setState(GS_FIRST_KICK_AWAITED, g.restartTeam, nullptr);
}

// Returns the winning team, or 2 while the shoot-out goes on. On the way it moves the record to
// the next kick, so callers must read the kicking side beforehand if they need it.
std::int32_t RULES_scoreShootoutKick(bool scored) {
  RulesState& r = RULES_state();
  ShootoutRecord& s = r.shootout;
  const bool practice = PenaltyPractice();
  // A kick reported after the decision changes no score; the known winner is returned again.
  if (s.flags & 0x20) {
    if (practice) {
      const PenaltyTally t = PRACTICE_penaltyTally();
      return t.scores[0] < t.scores[1] ? 1 : 0;
    }
    r.resultShown = 1;
    return r.stop.stopTeam == 1 ? 1 : 0;
  }
  const std::int32_t t = s.flags & 1;
  const std::int32_t o = 1 - t;
  --s.left[t];
  const Player* kicker = ListPlayer(t, s.nextKicker[t]);
  // With no kicker (an empty order) the kick counts as missed.
  if (!kicker) {
    PRINT_printf(PRINT_GENERAL, "RULES_scoreShootoutKick: team %d has no kicker; the kick is missed\n", t);
    scored = false;
  }
  STATS_recordGoal(t, kicker ? kicker->id : -1, !scored, true, s.kickNumber, true);
  // The board shows five rounds at a time, so round 7, counted from 0, uses slot 2.
  s.slots[t][s.kickNumber % kShootoutKicks] = scored ? 2 : 1;
  if (scored) ++s.goals[t];
  std::int32_t winner = 2;
  if (!practice) {
    // A side has won when the other cannot catch up even by scoring all its remaining kicks. At
    // 3-0 after three kicks each, team 1 can reach only 0 + 2 = 2, so team 0 wins. Both sides are
    // tested because a miss can decide it for the opponent.
    if (s.goals[o] + s.left[o] < s.goals[t]) winner = t;
    else if (s.goals[t] + s.left[t] < s.goals[o]) winner = o;
  } else if (PRACTICE_penaltyTally().kicks == 9) {
    winner = 0;
  }
  // The practice's tally records the kick once its kicker bookkeeping is
  // done: the kick is closed here, before the miss's restart event.
  auto tally = [&] {
    if (!practice) return;
    PRACTICE_recordPenaltyKick(scored);
    if (PRACTICE_penaltyTally().kicks == 10) r.resultShown = 1;
  };
  if (winner == 2) {
    // Once all kicks are used up with no winner, each side gets one more at a time, and the same
    // test then decides after each pair. From 4-4, a goal makes 5-4 with one kick left for team 1;
    // if that is missed, 4 + 0 < 5 ends it.
    if (s.left[0] == 0 && s.left[1] == 0) s.left[0] = s.left[1] = 1;
    const std::int32_t n = o;
    // A new round starts when the turn returns to the first team. The number must rise before
    // KickerIndex uses it, so that both sides' kickers in a round come from the same place in
    // their orders.
    if (n == s.firstTeam) {
      ++s.kickNumber;
      if (s.kickNumber % kShootoutKicks == 0) std::memset(s.slots, 0, sizeof s.slots);
    }
    s.nextKicker[n] = KickerIndex(n, s.kickNumber);
    s.slots[n][s.kickNumber % kShootoutKicks] = 3;
    s.flags = (s.flags & ~0x07) | n;
    if (!practice) {
      const std::int32_t other = 1 - n;
      // 0x02 means a goal from the coming kick wins, and 0x04 means a miss loses. At 5-4 with team
      // 0 done and team 1 having one kick left, 5 < 5 fails but 4 + 1 - 1 < 5 holds, so only 0x04
      // is set.
      if (s.goals[other] + s.left[other] < s.goals[n] + 1) s.flags |= 0x02;
      if (s.goals[n] + s.left[n] - 1 < s.goals[other]) s.flags |= 0x04;
    }
    UpdateKicker(n);
    tally();
    return 2;
  }
  r.resultShown = 1;
  s.flags = (s.flags & ~0x06) | 0x20;
  r.stop.stopTeam = r.stop.stopTeamCopy = winner;
  // No kick follows, but the step makes the taker of the deciding kick the previous kicker.
  UpdateKicker(o);
  tally();
  return winner;
}

// The argument only sets the scorer flag; the goal itself is credited to the side in bit 0 of the
// shoot-out flags.
void RULES_onShootoutGoal(std::int32_t scoringTeam) {
  GameFlow& g = GAME_flow();
  RulesState& r = RULES_state();
  GoalkeeperShotLog::Note(0);
  if (PenaltyPractice()) g.matchFlags &= ~MF_SHOOTOUT_SCORER;
  else if (scoringTeam == 1) g.matchFlags |= MF_SHOOTOUT_SCORER;
  else g.matchFlags &= ~MF_SHOOTOUT_SCORER;
  const std::int32_t d = RULES_scoreShootoutKick(true);
  // Read after scoring, so in a running shoot-out it is the side that kicks next.
  g.restartTeam = PenaltyPractice() ? 0 : (r.shootout.flags & 1);
  if (d == 2) {
    RULES_pendingAction() = 1;
    RULES_setRestartKind(RK_SHOOTOUT);
    RULES_announceGoal();
    GAME_setState(GS_DEAD_BALL, g.restartTeam, nullptr);
    StoppageAtReference();
    STOPPAGE_setStep(6);
  } else {
    g.flowFlags |= FF_CLOCK_STOPPED;
    RULES_pendingAction() = 9;
    RULES_announceGoal();
    GAME_setState(GS_DEAD_BALL, g.restartTeam, nullptr);
    StoppageAtReference();
    RULES_endMatch(d);
  }
}

void RULES_onShootoutMiss(std::int32_t) {
  GameFlow& g = GAME_flow();
  RulesState& r = RULES_state();
  // Taken before the scoring call, which hands bit 0 to the other side. The flag is set the
  // opposite way to a goal's: a miss by team 0 counts in favour of team 1.
  const std::int32_t kicking = r.shootout.flags & 1;
  if (PenaltyPractice()) g.matchFlags &= ~MF_SHOOTOUT_SCORER;
  else if (kicking == 0) g.matchFlags |= MF_SHOOTOUT_SCORER;
  else g.matchFlags &= ~MF_SHOOTOUT_SCORER;
  const std::int32_t d = RULES_scoreShootoutKick(false);
  g.restartTeam = PenaltyPractice() ? 0 : (r.shootout.flags & 1);
  const COORD3 at = REFEREE_position();
  EVENTBUS_send(60, &at, sizeof at);
  EVENTBUS_send(16);
  if (d == 2) {
    RULES_pendingAction() = 0;
    RULES_setRestartKind(RK_SHOOTOUT);
    GAME_setState(GS_DEAD_BALL, g.restartTeam, nullptr);
    StoppageAtReference();
    REFEREE_setdestination(GS_SHOOTOUT);
    STOPPAGE_setStep(15);
  } else {
    g.flowFlags |= FF_CLOCK_STOPPED;
    RULES_pendingAction() = 9;
    GAME_setState(GS_DEAD_BALL, g.restartTeam, nullptr);
    StoppageAtReference();
    RULES_endMatch(d);
  }
  EVENTBUS_send(37);
}

// The argument is the team that forfeits; the other is given a 2-0 win. The goal list and both
// squads' goals and own goals are cleared so that no scorer contradicts that score.
void RULES_awardForfeit(std::int32_t team) {
  if (team != 0 && team != 1) return;
  StatsLists& lists = STATS_lists();
  lists.goalCount = 0;
  TEAM_DATA_T& f = TEAM_getData(team);
  TEAM_DATA_T& o = TEAM_getData(1 - team);
  f.forfeited = 1;
  if (TeamProvider* p = MATCH_data().provider) {
    p->SetRecordInt("teamScoreHome", team == 0 ? 0 : 2);
    p->SetRecordInt("teamScoreAway", team == 0 ? 2 : 0);
  }
  f.stats[TS_NUM_GOALS] = 0;
  f.stats[TS_GOALS_CONCEDED] = 2;
  o.stats[TS_NUM_GOALS] = 2;
  o.stats[TS_GOALS_CONCEDED] = 0;
  for (TEAM_DATA_T* d : {&f, &o})
    for (int i = 0; i < kMaxSquad; ++i) {
      d->players[i].stats[PS_GOALS] = 0;
      d->players[i].stats[PS_OWN_GOALS] = 0;
    }
}

void RULES_onClockEvent(std::int32_t id, const void* payload) {
  GameFlow& g = GAME_flow();
  RulesState& r = RULES_state();
  switch (id) {
    case 44: {
      std::int32_t& pending = RULES_pendingAction();
      switch (pending) {
        case 0:
        case 1:
          if (r.sendingOffPending || STATS_lists().sendingOffPending) {
            r.sendingOffPending = 0;
            STOPPAGE_setStep(4);
          }
          if (SCENARIO_active()) SCENARIO_startRestart();
          // pending is a reference, so this test sees the value as it stands after
          // SCENARIO_startRestart.
          if (g.periodKind == PK_SHOOTOUT || pending != 8) STOPPAGE_setStep(2);
          break;
        case 7:
          pending = 1;
          STOPPAGE_setStep(14);
          break;
        case 8:
          pending = 0;
          STOPPAGE_setStep(16);
          break;
        case 9:
          if (g.periodKind == PK_SHOOTOUT) {
            // Set before REFEREE_addStoppage, which sends event 44 again: the next pass must meet
            // 8 and not repeat 9.
            pending = 8;
            REFEREE_addStoppage(0);
          } else {
            r.finalWhistleShown = 1;
            RULES_endMatch(TEAM_getData(0).stats[TS_NUM_GOALS] <= TEAM_getData(1).stats[TS_NUM_GOALS] ? 1 : 0);
            pending = 8;
          }
          break;
        case 12:
          STOPPAGE_setStep(10);
          pending = 8;
          break;
        case 13:
          pending = 12;
          STOPPAGE_setStep(9);
          break;
        default:
          break;
      }
      // Runs for every pending value. The ticks are zeroed after being handed to the clock so that
      // the next event 44 does not add them twice.
      CLOCK_advance(CLOCK_state().stoppageTicks);
      CLOCK_state().stoppageTicks = 0;
      break;
    }
    case 46:
      g.flowFlags &= ~(FF_BALL_DEAD | FF_PERIOD_START);
      g.matchFlags &= ~0x01u;
      BALL_state().status &= ~0x01u;
      g.focusTarget = 0;
      GAME_setState(GS_IN_PLAY, g.restartTeam, nullptr);
      EVENTBUS_send(0);
      break;
    case 47:
      g.flowFlags &= ~(FF_BALL_DEAD | FF_PERIOD_START);
      g.matchFlags &= ~0x01u;
      BALL_state().status &= ~0x01u;
      // Here the gathered ticks are dropped without advancing the clock, unlike event 44.
      CLOCK_state().stoppageTicks = 0;
      g.focusTarget = 0;
      GAME_setState(7, g.restartTeam, nullptr);
      EVENTBUS_send(0);
      STOPPAGE_setStep(11);
      break;
    case 99:
      r.restartTick = g.tick;
      break;
    default:
      break;
  }
}
