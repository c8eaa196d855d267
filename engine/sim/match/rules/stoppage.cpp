// The referee's stoppage sequences: each step sets the game states, books
// and removes players, ends a period, sets a restart up, waits its ticks,
// watches a shoot-out kick or an advantage and sends the match events the
// rules and the presentation answer.
#include "engine/sim/match/rules/stoppage.h"

#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/ball/shooting.h"
#include "engine/platform/util/engmath.h"
#include "engine/sim/game/clock.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/periods.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/game/weather.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/manage/manager.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/referee.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/match/rules/subs.h"
#include "engine/sim/match/rules/ruleneighbours.h"
#include "engine/sim/match/setpieces/indicators.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/simfloat.h"
#include "engine/platform/util/rand.h"

namespace {

StoppageState g_stop;
// The booking step's card was a second yellow (a red for the commentary).
bool g_secondYellow = false;
bool g_presentationRuns = false;
// The free-kick award is answered on the referee's next step.
bool g_awardAnswerDue = false;

std::int32_t Ticks() { return CLOCK_state().stoppageTicks; }
void End() { g_stop.step = 0; }
void NextPhase() {
  ++g_stop.phase;
  CLOCK_state().stoppageTicks = 0;
}

std::int32_t TeamOf(const Player* p) { return (p && p->team) ? p->team->index : -1; }

// The referee's whistle for a restart (event 111): his position after the
// record's leading words.
struct RestartWhistle {
  std::uint8_t leading[64];
  COORD3 position;
};
static_assert(sizeof(RestartWhistle) >= kEventPayloadBytes[111]);
struct PeriodEndWhistle {
  COORD3 position;
  std::int32_t matchOver;  // 1 when the stop record ends the match
};
constexpr float kWhistleWait = 50;
// The restart waits this long at most for the players to get into place;
// a shoot-out kick always waits it before its whistle.
constexpr std::int32_t kIntoPlaceWait = 100;
constexpr float kInPlaceDistance = 48;
// The blend into the restart stance.
constexpr float kStanceBlend = 8;

bool g_intoPlace[2][11];

void BothSidesStance() {
  TEAM_playRestartStance(0);
  TEAM_playRestartStance(1);
}

void RestartSetup() {
  GameFlow& g = GAME_flow();
  RulesState& r = RULES_state();
  // A ball back from beyond a goal line takes the pitch's wetness.
  if (BALL_state().status & (BALLSTATUS_OVER_GOAL_LINE | BALLSTATUS_GOAL)) BALL_updateRain(AiWeather::GetWetness());
  if (g_stop.phase == 0) {
    // Practice and the tutorial start their attempt (and the drill's ball
    // spot, and its players' places) before the restart is set up.
    PRACTICE_startPlay();
    RULES_releaseAllKeeperHolds();
    const std::int32_t k = g.restartKind;
    RULES_setRestartKind(k);
    GAME_setRestartDelay();
    // The restart starts the ball afresh: nobody has it or played it last,
    // so no pass, touch or kicker of the stopped play reaches the restart.
    BALL_resetForRestart();
    BALL_placeAt(r.restartSpot, false);
    BALL_state().restartSpot = r.restartSpot;
    g.flowFlags |= FF_BALL_DEAD;
    // The players keep their distance from the restart until it is taken.
    g.matchFlags |= 0x01u | MF_RESTART_CLEAR_08;
    TEAM_flagGettingIntoPlace(0, true);
    TEAM_flagGettingIntoPlace(1, true);
    g.focusTarget = 0;
    g.setPieceFlags = 0;
    // The team AI re-arranges both sides for the restart before its
    // positions are worked out.
    AI_resetPositionsForRestart();
    // The restart's own positions: the players are put there, and the set
    // play's slots go by them.
    FORMATION_computeRestartPositions(k);
    IDLES_resetWeights();
    TEAM_updateDpadTactics(0);
    TEAM_updateDpadTactics(1);
    // A drill has put its own players where it wants them.
    const bool drill = g.practiceMode != 0;
    if (!drill) {
      TEAM_placeForRestart(0, k, false);
      TEAM_placeForRestart(1, k, false);
    }
    // Only before the restart's tasks are handed out: a stance after them
    // in this same tick would cut the clips those tasks start at their entry
    // (the taker's set-up, the wall's stance).
    if (k != RK_GOALKICK) BothSidesStance();
    TEAM_refreshRestartRoles();
    REFEREE_setdestination(k);
    if (!drill && k != RK_KICKOFF) {
      // Reset at their places: the reset puts each back on his base move
      // group, so the stance (or the goal kick's walk) is played again.
      TEAM_placeForRestart(0, k, true);
      TEAM_placeForRestart(1, k, true);
      if (k == RK_GOALKICK && g.previousGameState != GS_KICKOFF) {
        TEAM_walkToPositions(0);
        TEAM_walkToPositions(1);
        TEAM_flagHumanOutfielders(1 - g.restartTeam);
      } else {
        BothSidesStance();
      }
    }
    TEAM_refreshRestartRoles();
    if (k >= RK_KICKOFF && k <= RK_SHOOTOUT) {
      Player* taker = (k == RK_SHOOTOUT) ? RULES_shootoutKicker(g.restartTeam) : RULES_currentRestartTakerMutable();
      if (k == RK_KICKOFF || k == RK_GOALKICK || k == RK_PENALTY) taker = nullptr;
      GAME_setState(k, g.restartTeam, taker);
    }
    NextPhase();
  }
  if (g_stop.phase == 1) {
    // Substitutions wait for the ball to have been in play a second, and
    // never hold up a shoot-out kick. The flow makes them and sets the
    // restart up again (control state 7; event 5 with the manager's reason
    // of the first computer side with one).
    if (g.gameSecond >= 1 && g.periodKind != PK_SHOOTOUT && SUBS_isPending()) {
      RULES_pendingAction() = 7;
      End();
      const std::int32_t side = SUBS_firstComputerTeamPending();
      if (side == 0 || side == 1) {
        const std::int32_t reason = MANAGER_getReason(side);
        EVENTBUS_send(5, &reason, sizeof reason);
      } else {
        EVENTBUS_send(5);
      }
      return;
    }
    NextPhase();
  }
  if (g_stop.phase == 2) {
    const std::int32_t k = g.restartKind;
    // The referee is sent again now that the restart's tasks are handed
    // out: his place at a free kick or a goal kick goes by its taker. The
    // stance is not played again: this phase follows phase 0 in the same
    // tick, where every man already took it, and played now it would only
    // cut the clips the restart's tasks start at their entry (the taker's
    // set-up, the wall's stance).
    REFEREE_setdestination(k);
    TEAM_refreshRestartRoles();
    if (k == RK_KICKOFF || g.practiceMode >= 11) CONTROL_switchToNearestPlayer();
    // The restart itself is the takers' from here on; the linesmen take
    // their places for it.
    g.flowFlags &= ~FF_CLOCK_STOPPED;
    EVENTBUS_send(8);
    // Phases 3 and 4 count on from here: a shoot-out kick waits its full
    // time, every other restart only while players still walk to their
    // places.
    g_stop.phase = k == RK_SHOOTOUT ? 3 : 4;
  }
  if (g_stop.phase == 3) {
    if (Ticks() < kIntoPlaceWait) return;
    g_stop.phase = 4;
  }
  if (g_stop.phase == 4) {
    // The players' tasks send them to their places on their next tick:
    // nobody is looked at before.
    const bool waiting = Ticks() == 0 || TEAM_isGettingIntoPlace(0) || TEAM_isGettingIntoPlace(1);
    if (waiting && Ticks() < kIntoPlaceWait) return;
    NextPhase();
  }
  // The restart's own time (see GAME_setRestartDelay): the players go on
  // walking to their places and the taker to the ball meanwhile; only the
  // restart itself is held.
  if (g.restartDelay > 0) return;
  // The whistle, once the restart has had its moment (kick-off, penalty,
  // free kick and shoot-out kick; a quarter of it in the training modes):
  // none for a free kick without a card.
  const std::int32_t s = g.gameState;
  const bool waits = s == GS_KICKOFF || s == GS_PENALTY || s == GS_FREEKICK || s == GS_SHOOTOUT;
  if (waits && float(Ticks()) < (g.practiceMode >= 12 ? kWhistleWait / 4 : kWhistleWait)) return;
  if (s != GS_FREEKICK || r.foul.booking != 0) {
    RestartWhistle w{};
    const ORBAActor* referee = REFEREE_actor();
    w.position = referee ? referee->RootPosition() : COORD3{0, 0, 0};
    EVENTBUS_send(111, &w, sizeof w);
  }
  g.matchFlags &= ~MF_RESTART_CLEAR_08;
  End();
  RESTART_clearFoulPlayers();
}

// Event 116: the decision on the foul for the crowd, the commentary and
// the players' emotions.
void SendFoulDecision(const RulesFoulRecord& f) {
  FoulDecisionRecord d{};
  const bool red = f.booking == 2 || g_secondYellow;
  d.offender = f.fouler;
  d.card = f.booking == 0 ? 0 : red ? 2 : 1;
  d.decision = f.booking == 0 ? 1 : g_secondYellow ? 3 : red ? 4 : 2;
  d.secondYellow = g_secondYellow ? 1 : 0;
  d.penalty = f.inPenaltyArea;
  d.foul = &f;
  const std::int32_t side = TeamOf(f.fouler);
  d.offenderSide = side;
  d.victimSide = f.victim ? TeamOf(f.victim) : (side >= 0 ? 1 - side : -1);
  d.offenderKey = f.fouler ? f.fouler->id : 0;
  if (side == 0 || side == 1) {
    const std::int32_t end = TEAM_getRecord(side).end;
    d.nearOwnBox = PITCH_isInPenaltyAreaOfEnd(end, &f.foulSpot, -480.0f) ? 1 : 0;
    // The thirds run from the offender's own goal line (at +z for end 1).
    const float third = PITCH_constants().fractions[1];
    const float fromOwn = end == 1 ? f.foulSpot.z : -f.foulSpot.z;
    d.zone = fromOwn > third ? 0 : fromOwn < -third ? 2 : 1;
  }
  const ORBAActor* ref = REFEREE_actor();
  const COORD3 at = ref ? ref->RootPosition() : COORD3{0, 0, 0};
  d.referee[0] = at.x;
  d.referee[1] = at.y;
  d.referee[2] = at.z;
  EVENTBUS_send<116>(d);
}

// The award's notice (35 when the offender stands in the box his side
// attacks, else 36) and event 2 with the referee's position.
void FreeKickAward() {
  const RulesFoulRecord& f = RULES_state().foul;
  const Player* o = f.fouler;
  bool inAttackedBox = false;
  if (o && o->team) {
    const COORD3 at = PLAYER_actorPosition(o);
    inAttackedBox = PITCH_isInPenaltyAreaOfEnd(o->team->end ^ 1, &at, 0);
  }
  EVENTBUS_sendNotice(inAttackedBox ? 35 : 36, o, f.victim);
  const ORBAActor* ref = REFEREE_actor();
  const RulesFreeKickAwardFields award{ref ? ref->RootPosition() : COORD3{0, 0, 0}, o};
  EVENTBUS_send(2, &award, sizeof award);
}

void Booking() {
  GameFlow& g = GAME_flow();
  RulesState& r = RULES_state();
  const RulesFoulRecord& f = r.foul;
  if (g_stop.phase == 0) {
    GAME_setState(10, g.restartTeam, nullptr);
    g_secondYellow = false;
    if (f.booking > 0 && f.fouler) {
      // A card starts the side's foul tension afresh.
      const std::int32_t side = TeamOf(f.fouler);
      if (side == 0 || side == 1) CLOCK_state().teamTension[side] = 0;
      const std::int32_t team = TeamOf(f.fouler);
      const bool off = STATS_bookPlayer(team, f.fouler->id, f.booking);
      const bool second = off && f.booking == 1;
      g_secondYellow = second;
      STATS_recordBooking(team, f.fouler->id, off, STATS_matchTime(), second);
      if (off) SUBS_cancel(team, f.fouler->id);
    }
    if (f.victim) r.lastFouled = f.victim;
    EVENTBUS_send(1);
    // A foul nobody suffered (a hand ball) names its offender as the victim.
    if (!f.victim) r.foul.victim = f.fouler;
    SendFoulDecision(f);
    NextPhase();
    return;
  }
  const std::int32_t wait = f.booking > 0 ? 30 : -1;
  // Phases 1 and 2 pass on separate ticks, at once without a card.
  if (g_stop.phase == 1) {
    if (Ticks() > wait) NextPhase();
  } else if (g_stop.phase == 2 && Ticks() > wait) {
    // The dismissal is the match's once the card has been shown.
    if (f.booking == 2 || g_secondYellow) r.sendingOffPending = 1;
    EVENTBUS_send(160);
    End();
    EVENTBUS_send(149);
  }
}

void SendingOff() {
  RulesState& r = RULES_state();
  const Player* p = r.foul.fouler;
  End();
  if (!p) return;
  const std::int32_t team = TeamOf(p);
  STATS_executeSendingOff();
  if (!SUBS_removePlayer(team, p->id)) {
    RULES_awardForfeit(team);
    EVENTBUS_send(45);
  }
  // A user steering the man sent off takes over a team mate.
  if (p->controller && p->unavailable) CONTROL_moveToNearestTeamMate(const_cast<Player*>(p));
}

void EndOfPeriod() {
  const bool forfeit = TEAM_hasForfeited(0) || TEAM_hasForfeited(1);
  if (g_stop.phase == 0) {
    if (!forfeit && Ticks() <= 40) return;
    EVENTBUS_send(43);
    RULES_releaseHoldsAndRestate();
    // The referee's place and whether the match is over (its listeners end
    // a soak run there).
    PeriodEndWhistle w{};
    const ORBAActor* ref = REFEREE_actor();
    w.position = ref ? ref->RootPosition() : COORD3{0, 0, 0};
    w.matchOver = RULES_state().stop.stopChoice == 2 ? 1 : 0;
    EVENTBUS_send<4>(w);
    NextPhase();
    if (forfeit) {
      // Ended at once, and still answered: without event 149 nothing would
      // end a forfeited match that no presentation runs.
      End();
      EVENTBUS_send(149);
      return;
    }
  }
  if (g_stop.phase == 1 && Ticks() > 20) {
    End();
    EVENTBUS_send(149);
  }
}

void GoalWatch() {
  const BALL_STATE_DEF& b = BALL_state();
  const PitchConstants& k = PITCH_constants();
  // A ball struck this very tick still carries the at-rest mark of the
  // spot it lay on: it has not stopped.
  const bool stopped = (b.tickFlags & BALLFC_AT_REST) && b.ticksSinceLaunch > 0;
  const bool out =
      SIM_abs(b.position.z) > k.halfLength + 48 || SIM_abs(b.position.x) > k.goalHalfWidth + 48 || stopped;
  // The kick is over once the other side has the ball (the keeper caught
  // it), or once a touch after the kicker's has sent it wide or back out of
  // the goal mouth (a parry).
  const std::int32_t kicking = GAME_flow().restartTeam;
  bool decided = false;
  if (b.possessor && TeamOf(b.possessor) != kicking) {
    decided = true;
  } else if (b.lastPossessor && b.lastPossessor != RULES_shootoutKicker(kicking)) {
    decided = BALL_isOutWide() && !BALL_isInGoalMouth();
  }
  if (out || decided || Ticks() > 95) {
    End();
    EVENTBUS_send(50);
  }
}

// The advantage's two endings: play goes on (the foul is let go) or the
// free kick is given after all.
void PlayOn() {
  RulesState& r = RULES_state();
  RulesFoulPayload p{};
  p.fouler = r.foul.fouler;
  p.victim = r.foul.victim;
  p.foulType = r.foul.foulType;
  End();
  r.advantage = 0;
  EVENTBUS_send(119, &p, sizeof p);
  RULES_sendChallengeEnd(0, true);
}

void CallBack() {
  End();
  RULES_state().advantage = 0;
  EVENTBUS_send(56);
}

// The two forecast ticks the advantage watches: the ball's first tick
// beyond a touch line or an end line, and its goal tick (-1 when the
// forecast has none).
struct AdvantageForecast {
  std::int32_t outTick;
  std::int32_t goalTick;
  std::int32_t start;  // the forecast's start: the ticks of the flight so far
};
AdvantageForecast ReadAdvantageForecast() {
  const BALL_STATE_DEF& b = BALL_state();
  return {b.forecast.eventTicks[FCTICK_GOAL_LINE], b.forecast.eventTicks[FCTICK_GOAL], b.ticksSinceLaunch};
}

// The ball lies in the half the side attacks (a side of end 1 attacks -z).
bool BallInAttackedHalf(std::int32_t side) {
  const float z = BALL_state().position.z;
  return TEAM_getRecord(side).end == 1 ? z < 0 : z > 0;
}

// A fouled player still down: the fall task with more than 60 ticks of his
// fall left to play.
constexpr std::int32_t kDownLongTicks = 60;
bool DownForLong(const Player* p) { return p && p->task == PT_FALLEN && p->taskCountdown > kDownLongTicks; }

// The last resort: the fouled man lying hurt while the offender's side gets
// to the ball first has the foul given at once; otherwise the longest wait.
void AdvantageByTheBall(const RulesFoulRecord& f, std::int32_t offender, std::int32_t victim, std::int32_t t) {
  if (!f.ignoreSeverity && DownForLong(f.victim) && offender >= 0) {
    const Player* theirs = TEAM_findBallPlayer(offender);
    const Player* ours = TEAM_findBallPlayer(victim);
    if (theirs && (!ours || AI_ticksToBall(theirs) <= AI_ticksToBall(ours))) {
      CallBack();
      return;
    }
  }
  if (t >= 191) CallBack();
}

void Advantage() {
  RulesState& r = RULES_state();
  if (g_stop.phase == 0) {
    r.advantage = 1;
    NextPhase();
    return;
  }
  const std::int32_t t = Ticks();
  const RulesFoulRecord& f = r.foul;
  const std::int32_t offender = TeamOf(f.fouler);
  const std::int32_t victim = f.victim ? TeamOf(f.victim) : (offender >= 0 ? 1 - offender : -1);
  // The ball about to leave the pitch ends the advantage, unless it is
  // going in at the end the fouled side attacks.
  const AdvantageForecast fc = ReadAdvantageForecast();
  const std::int32_t d = fc.outTick >= 0 ? fc.outTick - fc.start : 0;
  if ((d == 1 || d == 2) && !(fc.goalTick >= 0 && victim >= 0 && BallInAttackedHalf(victim))) {
    CallBack();
    return;
  }
  // Nothing else is decided in the first 20 ticks. The indicator's flag is
  // this advantage's own from here: one that replaced another at once (a
  // red card with a goal on its way, no tick between for the clock to
  // clear the flag) shows its indicator again.
  if (t < 20) {
    g_stop.indicatorShown = false;
    return;
  }
  if (victim < 0) {
    CallBack();
    return;
  }
  if (t > 40 && !g_stop.indicatorShown) {
    g_stop.indicatorShown = true;
    INDICATOR_add(nullptr, 8, 190, 30, 20, 0, 0);
  }
  // A foul in the victim's own box gives him the free kick at once.
  if (PITCH_isInPenaltyAreaOfEnd(TEAM_getRecord(victim).end, &f.foulSpot, 0)) {
    CallBack();
    return;
  }
  // A goal on its way within 55 ticks stands.
  if (fc.goalTick >= 0 && BALL_isGoalPredicted() && d < 55) {
    PlayOn();
    return;
  }
  // In the offender's box only the ball decides (a penalty is at stake).
  if (PITCH_isInPenaltyAreaOfEnd(TEAM_getRecord(1 - victim).end, &f.foulSpot, 0)) {
    AdvantageByTheBall(f, offender, victim, t);
    return;
  }
  // The fouled side's shot is the ball's current flight: it is let run.
  const BALL_STATE_DEF& b = BALL_state();
  if (ShootingSys::Exists(victim) && ShootingSys::Get(victim).GetLaunchKickNumber() == b.motionSerial) {
    if (t > fc.start) PlayOn();
    return;
  }
  const Player* u = b.possessor;
  if (!u && b.lastPossessor && b.lastPossessor != f.victim && b.lastPossessor != f.fouler) u = b.lastPossessor;
  if (!u && b.status != 0 && (b.status & 0xC0u) == 0) u = b.controller;
  if (!u) {
    AdvantageByTheBall(f, offender, victim, t);
    return;
  }
  // An attacker the defence has listed, well beyond its line: play on.
  if (AI_isListedAttacker(u) && u->GetDepthBeyondOffsideLine() > 48) {
    PlayOn();
    return;
  }
  if (TeamOf(u) == victim) {
    // The fouled side keeps the ball: play on, unless a card is due to a
    // fouled player who is not in a dangerous place.
    if (!f.victim || AI_isDangerousPosition(f.victim) || f.booking == 0) {
      if (t >= 120) PlayOn();
      return;
    }
  }
  CallBack();
}

}  // namespace

StoppageState& STOPPAGE_state() { return g_stop; }

void RESTART_clearFoulPlayers() {
  RulesState& r = RULES_state();
  r.foul.fouler = nullptr;
  r.foul.victim = nullptr;
  r.advantage = 0;
}

void TEAM_flagGettingIntoPlace(std::int32_t side, bool flag) {
  if (side < 0 || side > 1) return;
  for (bool& f : g_intoPlace[side]) f = flag;
}

namespace {

// Entry i of the side's flags, cleared once its player stands in place.
bool StillGettingIntoPlace(std::int32_t side, std::int32_t i) {
  if (!g_intoPlace[side][i]) return false;
  const TEAM_DEF_T& team = TEAM_getRecord(side);
  const Player* p = i < team.playerCount ? team.players[i] : nullptr;
  const ORBAActor* a = p ? p->actor : nullptr;
  if (!a || MATH_distanceXZ(a->RootPosition(), a->targetPoint) <= kInPlaceDistance) g_intoPlace[side][i] = false;
  return g_intoPlace[side][i];
}

}  // namespace

bool TEAM_isGettingIntoPlace(std::int32_t side) {
  if (side < 0 || side > 1) return false;
  bool any = false;
  for (std::int32_t i = 0; i < 11; ++i) any = StillGettingIntoPlace(side, i) || any;
  return any;
}

void TEAM_playRestartStance(std::int32_t side) {
  if (side < 0 || side > 1) return;
  const TEAM_DEF_T& team = TEAM_getRecord(side);
  for (std::int32_t i = 0; i < 11 && i < team.playerCount; ++i) {
    ORBAActor* a = team.players[i] ? team.players[i]->actor : nullptr;
    if (!a) continue;
    const MOVERT::MoveGroup* g = a->walkGroup ? a->walkGroup : a->moveGroup;
    if (g) a->StartMoveGroup(g, kStanceBlend);
    // No turn chosen in open play is left pending.
    a->turn.Release();
  }
}

bool PLAYER_isGettingIntoPlace(const Player* p) {
  if (!p || !p->team || p->team->index < 0 || p->team->index > 1) return false;
  const TEAM_DEF_T& team = *p->team;
  for (std::int32_t i = 0; i < 11 && i < team.playerCount; ++i)
    if (team.players[i] == p) return StillGettingIntoPlace(team.index, i);
  return false;
}

void STOPPAGE_setStep(std::int32_t step) {
  // A sequence started (or cleared) in its place supersedes the award's
  // pending answer.
  g_awardAnswerDue = false;
  g_stop.step = (step >= 0 && step <= 17) ? step : 0;
  g_stop.phase = 0;
  CLOCK_state().stoppageTicks = 0;
  STOPPAGE_runStep();
}

std::int32_t STOPPAGE_start(std::int32_t id) {
  STOPPAGE_setStep(id);
  return STOPPAGE_running() ? 1 : 0;
}

bool BALL_isOutWide() {
  const BALL_STATE_DEF& b = BALL_state();
  const PitchConstants& k = PITCH_constants();
  return SIM_abs(b.position.x) > k.goalHalfWidth + 16 || SIM_abs(b.position.z) > k.halfLength + 48 ||
         b.velocity.z * b.position.z < 0;
}

bool BALL_isInGoalMouth() {
  const BALL_STATE_DEF& b = BALL_state();
  const PitchConstants& k = PITCH_constants();
  return SIM_abs(b.position.z) >= k.halfLength - 72 && SIM_abs(b.position.x) <= k.goalHalfWidth + 16;
}

bool STOPPAGE_running() { return g_stop.step != 0; }
std::int32_t STOPPAGE_step() { return g_stop.step; }

void STOPPAGE_runStep() {
  GameFlow& g = GAME_flow();
  switch (g_stop.step) {
    case 1:
      GAME_setState(GS_DEAD_BALL, g.restartTeam, nullptr);
      End();
      break;
    case 2:
      RestartSetup();
      break;
    case 3:
      Booking();
      break;
    case 4:
      SendingOff();
      break;
    case 5:
      if (g_stop.phase == 0) {
        NextPhase();
        break;
      }
      GAME_setState(11, g.restartTeam, nullptr);
      FreeKickAward();
      End();
      break;
    case 6:
      if (g_stop.phase == 0) {
        GAME_setState(13, g.restartTeam, nullptr);
        NextPhase();
      } else if (Ticks() > 60) {
        End();
        EVENTBUS_send(149);
      }
      break;
    case 7:
      EndOfPeriod();
      break;
    case 11:
      GoalWatch();
      break;
    case 14:
      // Play resumes with the substitutions made; the restart is set up
      // again once event 7 is answered.
      SUBS_executePending();
      g.matchFlags &= ~(0x01u | MF_RESTART_CLEAR_08);
      End();
      RULES_pendingAction() = 1;
      EVENTBUS_send(7);
      break;
    case 15:
      if (Ticks() > 50) {
        End();
        EVENTBUS_send(149);
      }
      break;
    case 16:
      g.flowFlags |= FF_HALTED;
      break;
    case 17:
      Advantage();
      break;
    default:
      break;
  }
}

void STOPPAGE_setPresentationRuns(bool runs) { g_presentationRuns = runs; }
bool STOPPAGE_presentationRuns() { return g_presentationRuns; }

void STOPPAGE_answerRestartReady(std::int32_t id, const void*) {
  if (g_presentationRuns) return;
  // The award's other listeners (the linesmen's flags among them) still
  // have it to hear, and its sequence still runs: the answer waits for the
  // referee's next step.
  if (id == 2) {
    g_awardAnswerDue = true;
    return;
  }
  REFEREE_addStoppage(0);
}

void STOPPAGE_periodStartCue() {
  if (g_awardAnswerDue && g_stop.step == 0) {
    g_awardAnswerDue = false;
    if (!g_presentationRuns) REFEREE_addStoppage(0);
    return;
  }
  const GameFlow& g = GAME_flow();
  if ((g.gameState != GS_FIRST_KICK_AWAITED && !SCENARIO_restartDue()) || g_stop.step != 0 || g.restartDelay > 0 ||
      (g.matchFlags & MF_PRESENTATION))
    return;
  // A team short of players cannot kick off: rather than waiting for a
  // kick that never comes, the period ends at once with the forfeit. A
  // practice that plays a side short on purpose kicks off all the same.
  const auto cannotKickOff = [](std::int32_t t) {
    return TEAM_getData(t).forfeited || (TEAM_hasForfeited(t) && SUBS_fewestOnPitch(t) > 0);
  };
  if (cannotKickOff(0) || cannotKickOff(1)) {
    RULES_endPeriod();
    return;
  }
  // With a presentation the period's opening sequence starts the kick-off
  // (its event 44).
  if (g_presentationRuns) return;
  RULES_pendingAction() = 0;
  // A scenario's period starts in the scenario's own restart, set up where
  // the kick-off's would begin.
  SCENARIO_startRestart();
  STOPPAGE_setStep(2);
}
