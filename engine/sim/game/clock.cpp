// The match clock and the referee's end-of-period decision.
#include "engine/sim/game/clock.h"

#include <cstdint>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/gameinternal.h"
#include "engine/sim/game/periods.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/stoppage.h"
#include "engine/sim/match/setpieces/indicators.h"
#include "engine/sim/players/simfloat.h"

namespace {

// File-static and zero at start. CLOCK_state hands out a mutable reference to it, so other code
// can change these fields between ticks.
ClockState g_clock;
struct ClockSettings {
  std::int32_t clockOption, turbo, neverending;
} g_settings;

constexpr std::int32_t kTurboFirstSecondTicks = 70;
constexpr std::int32_t kSetPieceHoldTicks = 500;
constexpr std::int32_t kLooseBallRunTicks = 49;

bool EitherTeamForfeited() { return TEAM_getData(0).forfeited || TEAM_getData(1).forfeited; }

bool InPractice(std::int32_t mode, std::int32_t lo, std::int32_t hi) { return mode >= lo && mode <= hi; }

}  // namespace

ClockState& CLOCK_state() { return g_clock; }

void CLOCK_bindSettings() {
  Settings& s = Settings::Instance();
  s.BindInt("OPTIONS/CLOCK", &g_settings.clockOption);
  s.BindInt("UNLOCKABLES/TURBO_MODE", &g_settings.turbo);
  s.BindInt("NEVERENDING_GAME", &g_settings.neverending);
}

// Tension, alternation and the pending action carry over. If periodEndStarted stayed set, the next
// event 45 would skip the added-time test, CLOCK_shouldPlayOn and the whistle event.
void CLOCK_resetPeriod() {
  g_clock.periodEndStarted = 0;
  g_clock.stoppageTicks = 0;
}

std::int32_t CLOCK_getMatchTime(std::int32_t* outTime, std::int32_t* outExcess) {
  const GameFlow& g = GAME_flow();
  const GAMEHALF_DEF* rows = GAME_periodTable();
  std::int32_t n = g.period;
  // With no period length there is nothing to scale, so the time shown is the first two rows in
  // full: 5400 for two 45-minute rows.
  if (g.periodLength == 0 && !g.wentBeyondTwoHalves) n = 2;
  std::int32_t before = 0;
  for (std::int32_t i = 0; i < n && i < kPeriodRows; ++i) before += rows[i].minutes;
  const std::int32_t current = (g.period >= 0 && g.period < kPeriodRows) ? rows[g.period].minutes : 0;
  std::int32_t t = before * 60;
  if (g.periodLength != 0) {
    // Real time in sixtieths of a second, times nominal minutes, over real seconds gives nominal
    // seconds. With 45-minute rows, period 1, length 240, second 120 and tick 25: (30 + 7200) * 45
    // / 240 = 1355, so t is 2700 + 1355 = 4055, minute 67.
    const std::int32_t scaled = ((g.periodTicks * 60) / kClockTicksPerSecond + g.periodSecond * 60) * current;
    t += std::int32_t(std::uint32_t(scaled) / std::uint32_t(g.periodLength));
  }
  const std::int32_t end = (before + current) * 60;
  // Past the end the time sticks at the period's last second and a third of the overrun becomes
  // the excess. The return value alone does not say which of the two it is; the out parameters do.
  if (t > end) {
    *outTime = end;
    *outExcess = (t - end) / 3;
    return *outExcess;
  }
  *outTime = t;
  *outExcess = 0;
  return t;
}

std::int32_t CLOCK_getMatchMinute() {
  std::int32_t t = 0, excess = 0;
  CLOCK_getMatchTime(&t, &excess);
  return t / 60;
}

void CLOCK_advance(std::int32_t ticks) {
  GameFlow& g = GAME_flow();
  // These early returns also skip the events below, so a stopped clock cannot bring on the
  // period's end from here.
  if (g.flowFlags & (FF_PERIOD_START | FF_CLOCK_STOPPED)) return;
  if ((g.flowFlags & FF_BALL_DEAD) && g_settings.clockOption == 1) return;
  g.periodTicks += ticks;
  const std::int32_t threshold = g_settings.turbo ? kTurboFirstSecondTicks : kClockTicksPerSecond;
  if (g.periodTicks >= threshold) {
    // Always 50 is taken off, even when the threshold is 70. Starting from zero, turbo's first
    // second takes 70 ticks and leaves 20, so later ones take 50 again. One call counts at most
    // one second.
    g.periodTicks -= kClockTicksPerSecond;
    ++g.gameSecond;
    ++g.periodSecond;
    TEAM_updateStamina(0, 9);
    TEAM_updateStamina(1, 9);
  }
  // FF_TIME_UP makes event 110 go out once, while event 45 below repeats on every running tick,
  // which lets its handler put off the end and be asked again.
  if (g.periodSecond >= g.periodLength && !(g.flowFlags & FF_TIME_UP)) {
    g.flowFlags |= FF_TIME_UP;
    GAME_sendEvent(110);
  }
  if (g_settings.neverending) return;
  if (g.practiceMode > 12 || g.practiceMode == 9 || g.practiceMode == 11) return;
  if (g.periodSecond >= g.periodLength) GAME_sendEvent(45);
}

void CLOCK_tickStep() {
  GameFlow& g = GAME_flow();
  ClockState& c = g_clock;
  if (g.gameState == GS_IN_PLAY) {
    // Clamped at zero; a full 1.0 drains in about 3333 in-play steps, against 5000 for the teams.
    c.refereeTension = c.refereeTension - 0.0003f < 0 ? 0 : c.refereeTension - 0.0003f;
    for (float& t : c.teamTension) t = t - 0.0002f < 0 ? 0 : t - 0.0002f;
  }
  if (g.matchFlags & MF_PRESENTATION) {
    if (!REFEREE_shootoutMode()) CLOCK_advance(1);
  } else {
    CLOCK_advance(1);
    c.stoppageTicks += g.ticksThisStep;
    if (STOPPAGE_step() != 0) STOPPAGE_runStep();
  }
  // The advantage indicator lives only while the advantage step runs.
  StoppageState& stop = STOPPAGE_state();
  if (STOPPAGE_step() != 17 && stop.indicatorShown) {
    stop.indicatorShown = false;
    INDICATOR_cancel(nullptr, 8);
  }
  REFEREE_update();
}

bool CLOCK_shouldPlayOn() {
  const GameFlow& g = GAME_flow();
  const Settings& s = Settings::Instance();
  const BALL_STATE_DEF& ball = BALL_state();
  const std::int32_t mode = g.practiceMode;
  if (mode == 12 || InPractice(mode, 1, 8)) return false;
  const std::int32_t sinceState = g.tick - g.stateTick;
  const std::int32_t prev = g.previousGameState;
  // Order matters from here on: a recent set piece or a forecast event outranks the no-injury-time
  // setting and a forfeit.
  if ((prev == GS_CORNER || prev == GS_PENALTY || prev == GS_FREEKICK) && sinceState < kSetPieceHoldTicks) return true;
  if ((ball.status & BALLSTATUS_GOAL_AT_ATTACKED_END) || BALLPLAY_forecastPredictsEvent()) return true;
  if (s.GetInt("OPTIONS/DISABLE_PLAYER_INJURY_TIME") && g.periodKind != PK_SHOOTOUT) return false;
  // Seconds allowed past the period length, raised for long periods: at second 2700 it becomes
  // 225. Twice this is the hard stop for a ball in play.
  std::int32_t limit = g.period == 1 ? 120 : 80;
  if (g.periodSecond / 12 > limit) limit = g.periodSecond / 12;
  if (EitherTeamForfeited()) return false;
  if (g.gameState != GS_IN_PLAY) return true;
  const float ballZ = ball.position.z;
  const float length = PITCH_constants().length;
  if (sinceState > 50 && sinceState < 150 && SIM_abs(ballZ) < length / 6 && (prev == GS_THROWIN || prev == GS_GOALKICK))
    return false;
  if (s.Exists("NO_EXTRA_TIME") && s.GetInt("NO_EXTRA_TIME")) return false;
  if (g.periodSecond <= g.periodLength + (g.period == 1 ? 30 : 20)) return true;
  const std::int32_t base = BALLPLAY_forecastBaseIndex();
  if (base > 250) return false;
  if (g.periodSecond >= g.periodLength + 2 * limit) return false;
  const Player* holder = ball.possessor;
  // A ball in hands, or a free one with a base index of 29 or less, skips these tests and play
  // goes on.
  if (!(ball.status & BALLSTATUS_IN_HANDS) && (holder || base > 29)) {
    if (g.periodSecond >= g.periodLength + limit && SIM_abs(ballZ) < 1200) return false;
    if (STOPPAGE_step() != 3 && (sinceState > 149 || prev != GS_KICKOFF)) {
      if (!holder) {
        if (base > 400) return false;
        if (BALL_forecastGetPoint(0) && SIM_abs(ballZ) < 960) return false;
      } else {
        const COORD3 p = PLAYER_actorPosition(holder);
        const std::int32_t end = TEAM_getRecord(PLAYER_team(holder)).end;
        if (!PITCH_isInAnyPenaltyArea(&p)) {
          const bool zMismatch = (p.z >= 0) != (end == 1);
          const float goalLine = PITCH_constants().goalLineZ[end & 1];
          const bool relMismatch = (p.z - goalLine >= 0) != (end == 1);
          // With both signs matching, possession of 30 ticks plays on, 70 ends the period. When
          // both mismatch, play goes on until possession reaches 400 ticks.
          if (g.possessionTicks < 100 || zMismatch) {
            if (relMismatch || g.possessionTicks < 50) return g.possessionTicks < 400;
            return zMismatch;
          }
          return false;
        }
      }
    }
  }
  return true;
}

void CLOCK_onPeriodTimeUp(std::int32_t, const void*) {
  GameFlow& g = GAME_flow();
  ClockState& c = g_clock;
  const Settings& s = Settings::Instance();
  // The first pass decides and signals; later events go straight to the wait below, so the whistle
  // event is sent once per period.
  if (c.periodEndStarted == 0) {
    // The added time is scaled to the real length as if the period were 45 minutes.
    if (g.periodSecond <= g.periodLength + (g.addedSeconds / 60 * g.periodLength) / 45) return;
    const bool superSoak = s.GetInt("SUPER_SOAK") && s.GetInt("SUPER_SOAK_NORMAL_LENGTH") == 0;
    if (!superSoak && CLOCK_shouldPlayOn()) return;
    // Restarted so that the wait below is measured from the whistle.
    c.stoppageTicks = 0;
    c.periodEndStarted = 1;
    // The referee's signal: where he stands, and whether this end is the
    // end of the match.
    struct {
      COORD3 refereePosition;
      std::int32_t matchOver;
    } whistle{REFEREE_position(), RULES_periodEndEndsMatch() ? 1 : 0};
    GAME_sendEvent(3, &whistle, sizeof whistle);
  }
  const bool looseInPlay = (BALL_state().tickFlags & BALLFC_OUT_OF_LINES) != 0;
  // The end is held back only in play with the ball flag set, outside practice modes 1 to 9, and
  // until stoppageTicks reaches 50.
  if (InPractice(g.practiceMode, 1, 9) || !looseInPlay || g.gameState != GS_IN_PLAY ||
      c.stoppageTicks > kLooseBallRunTicks) {
    c.pendingRefereeAction = 8;
    c.alternation ^= 1;
    RULES_endPeriod();
  }
}
