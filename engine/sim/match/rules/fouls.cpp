// The referee's judgement of fouls (tension, cards, advantage, letting it
// go), the free-kick set-up, hand balls, and offside.
#include <cstring>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/clock.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/ruleneighbours.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {

constexpr float kHardFoul = 0.33333334f;
constexpr float kRedSeverity = 0.44444445f;
constexpr float kOffsideMargin = 32.0f;
constexpr const char* kFoulTag = "?RULES_processFoul@@YAXPBUEVENT_INFO_FOUL_DEF_T@@@Z";
constexpr const char* kCancelTag = "?RULES_shouldCancelCard@@YA_NH@Z";
constexpr const char* kReactTag = "?makeDefendersReactToOffside@@YAXPAUTEAM_DEF_T@@PAUPlayer@@@Z";
constexpr const char* kAskTag = "?RULES_makeDefendersAskForFoul@@YAXPAUTEAM_DEF_T@@PAUPlayer@@@Z";

std::int32_t TeamOf(const Player* p) { return (p && p->team) ? p->team->index : -1; }
bool Booked(const Player* p) { return STATS_isBooked(p); }
bool InModes(std::int32_t m, std::int32_t lo, std::int32_t hi) { return m >= lo && m <= hi; }
float SignOrPlus(float v) { return v < 0 ? -1.0f : 1.0f; }

// The penalty-area spot moved to a free kick short of the box.
void MoveOutOfBox(COORD3* s) { s->z = SignOrPlus(s->z) * (PITCH_constants().halfLength - 1008); }

bool VictimKeeperHolding(const Player* victim) {
  return victim && victim->slot == 0 && GK_teamHoldsBall(TeamOf(victim));
}

void AppealCallback(Player*) {}

// Sorts the candidates by key, largest first, keeping the list order among
// equal keys.
void SortByKey(Player** players, std::int32_t* keys, int n) {
  for (int i = 1; i < n; ++i) {
    Player* p = players[i];
    const std::int32_t k = keys[i];
    int j = i - 1;
    while (j >= 0 && keys[j] < k) {
      players[j + 1] = players[j];
      keys[j + 1] = keys[j];
      --j;
    }
    players[j + 1] = p;
    keys[j + 1] = k;
  }
}

}  // namespace

// Goes by the men the fouler's side has left: at 7 or fewer the card is dropped, at 8 one draw in
// eight drops it, at 9 one in three, and from 10 up it stands. RULES_processFoul asks separately
// for yellow and red, so the two answers can differ.
bool RULES_shouldCancelCard(std::int32_t onPitch) {
  if (onPitch <= 7) return true;
  if (onPitch == 8) return (SSRand::Next(kCancelTag, 0) & 7) == 0;
  if (onPitch == 9) return SSRand::Next(kCancelTag, 0) % 3 == 0;
  return false;
}

void RULES_processFoul(const RulesFoulPayload* f) {
  GameFlow& g = GAME_flow();
  if (!f || g.gameState != GS_IN_PLAY || !f->fouler) return;
  RulesState& r = RULES_state();
  const Settings& s = Settings::Instance();
  ClockState& clock = CLOCK_state();
  RulesFoulRecord& cur = r.foul;
  // Wiped before it is filled, so nothing of an earlier foul is left. The record outlives this
  // call and is what RULES_awardFreeKick works from, at once or after the wait.
  cur = RulesFoulRecord{};
  cur.kind = 3;
  cur.booking = 0;
  cur.fouler = f->fouler;
  cur.victim = f->victim;
  cur.tick = g.tick;
  if (f->victim) r.lastFouled = f->victim;
  cur.foulType = f->foulType;
  cur.ignoreSeverity = f->source == 5 ? 1 : 0;
  // The spot is where the victim stands, or the fouler when there is no victim, as for a hand
  // ball. Clamping brings a foul just over the line back onto the pitch.
  const Player* at = f->victim ? f->victim : f->fouler;
  COORD3 spot = at->Position();
  spot.y = 0;
  PITCH_clampToPitch(&spot);
  cur.foulSpot = spot;
  const std::int32_t team = TeamOf(f->fouler);
  const TEAM_DEF_T& foulers = TEAM_getRecord(team);
  // The area tested is the one at the foulers' own end, so a foul by an attacker in the other area
  // gives no penalty.
  cur.inPenaltyArea = PITCH_isInPenaltyAreaOfEnd(foulers.end, &spot, 0) ? 1 : 0;
  const float sev = cur.ignoreSeverity ? 0.0f : f->severity;
  if (cur.inPenaltyArea && s.GetInt("PREVENT_PENALTIES") != 0) {
    cur.inPenaltyArea = 0;
    MoveOutOfBox(&cur.foulSpot);
  }
  if (InModes(g.practiceMode, 1, 8)) {
    // In the drills a foul by a side with users is not judged but handed to the practice restart;
    // a foul by the other side goes on, though not as a penalty.
    if (foulers.humanControllers > 0) {
      cur.fouler = nullptr;
      RULES_practiceCallFreekickAnnounce(true);
      return;
    }
    if (cur.inPenaltyArea) {
      cur.inPenaltyArea = 0;
      MoveOutOfBox(&cur.foulSpot);
    }
  }
  // Tension grows before the card test, so this foul counts toward its own booking. Starting from
  // zero, one hard foul brings the sum to 0.95 and three soft ones by the same team to 1.05, which
  // is over the limit of 1.
  if (sev >= kHardFoul) {
    EVENTBUS_send(124);
    clock.refereeTension += 0.4f;
    clock.teamTension[team] += 0.55f;
  } else {
    clock.refereeTension += 0.1f;
    clock.teamTension[team] += 0.25f;
  }
  const bool lenient = s.GetInt("REFEREE_STRICTNESS") == 1;
  const bool bookings = s.GetInt("OPTIONS/BOOKINGS") != 0;
  const bool inMatch = g.practiceMode == 0 || g.practiceMode == 10;
  const bool typeNeverBooked = f->foulType == 0 || f->foulType == 2 || f->foulType == 6;
  const bool foulerIsKeeper = f->fouler->slot == 0;
  // Yellow card.
  const bool noYellow = sev < kHardFoul && f->forceBookingCheck <= 0 &&
                        (clock.teamTension[team] + clock.refereeTension <= 1 || f->foulType == 0 || f->foulType == 6);
  // A hard foul, a forced check or a tension sum over 1 opens the way to a yellow, and each later
  // condition can close it again. Types 0, 2 and 6 get none here, nor does a keeper who is already
  // booked.
  if (!noYellow && !lenient && !(foulerIsKeeper && Booked(f->fouler)) && bookings && inMatch && !typeNeverBooked) {
    bool card = true;
    if (s.GetInt("NO_SECOND_YELLOW") && Booked(f->fouler)) card = false;
    else if (RULES_shouldCancelCard(foulers.playerCount) && Booked(f->fouler)) card = false;
    if (card && f->cautionable) cur.booking = 1;
  }
  // Red card.
  if (!lenient && !InModes(g.practiceMode, 1, 9) && s.GetInt("NO_IMMEDIATE_RED_CARDS") == 0 &&
      !RULES_shouldCancelCard(foulers.playerCount)) {
    // Fouling a keeper who holds the ball is a reason for red whatever the foul type, as long as
    // bookings are on and the fouler is no keeper himself.
    bool reason = f->victim && f->victim->slot == 0 && VictimKeeperHolding(f->victim) && bookings && !foulerIsKeeper;
    bool red = false;
    if (f->foulType == 0 || f->foulType == 2 || f->foulType == 3 || f->foulType == 6 || !bookings || foulerIsKeeper) {
      red = reason;
    } else {
      if (f->victim && PLAYER_isGoalThreat(f->victim)) reason = true;
      red = reason;
      // Without such a reason a severity of 4/9 or more can still bring a red: first a draw under
      // 75 with motion above 4, then either a foul in the third the victim attacks or a second
      // draw under 60.
      if (!red && sev >= kRedSeverity && SSRand::NextInRange(0, 100, kFoulTag, 1162) < 75 && PLAYER_getAnimMotion(f->fouler) > 4) {
        bool lastThird = false;
        if (f->victim && f->victim->team) {
          const float third = PITCH_constants().fractions[1];
          const float z = f->victim->Position().z;
          lastThird = f->victim->team->end == 1 ? z < -third : z > third;
        }
        red = lastThird || SSRand::NextInRange(0, 100, kFoulTag, 1166) < 60;
      }
    }
    if (red && inMatch) {
      cur.booking = 2;
      // A red outside the area ends the judgement here: with a goal predicted play goes on under
      // the advantage, else the kick is given at once. Inside the area it drops to a yellow (1)
      // and goes on to the steps below.
      if (!cur.inPenaltyArea) {
        if (BALL_isGoalPredicted()) {
          r.advantage = 1;
          EVENTBUS_send(117);
          STOPPAGE_setStep(17);
        } else {
          r.advantage = 0;
          EVENTBUS_send(56, f, sizeof *f);
        }
        return;
      }
      cur.booking = 1;
    }
  }
  // Letting it go.
  bool letGo = false;
  // With strictness 1 soft fouls are let go, but not one on a keeper who holds the ball. A foul
  // without a victim, such as a hand ball, is not let go on this branch.
  if (lenient && f->victim) {
    if (!VictimKeeperHolding(f->victim))
      letGo = (sev < 0.25f && !f->clearFoul) || f->foulType == 0 || f->foulType == 6 || (sev < kHardFoul && f->lightFoul);
  } else if (!lenient) {
    if (f->lightFoul && sev < 0.25f) letGo = true;
    else if (PITCH_isInAnyPenaltyArea(&spot)) {
      if (f->foulType == 0 || foulerIsKeeper) letGo = true;
      else if (f->foulType == 6 && SSRand::Next(kFoulTag, 1224) % 3 != 0) letGo = true;
    }
  }
  if (letGo) {
    EVENTBUS_send(119, f, sizeof *f);
    RULES_sendChallengeEnd(0, true);
    return;
  }
  // With no advantage set the foul waits at step 17, where RULES_checkPossession can end the wait
  // with event 56; with the flag already set it is awarded now.
  if (r.advantage == 0) {
    EVENTBUS_send(117);
    STOPPAGE_setStep(17);
  } else {
    r.advantage = 0;
    EVENTBUS_send(56, f, sizeof *f);
  }
  const bool both = TEAM_getRecord(0).humanControllers > 0 && TEAM_getRecord(1).humanControllers > 0;
  // With users on both sides the fouling team may not act; otherwise both may.
  r.userMayAct[team] = both ? 0 : 1;
  r.userMayAct[1 - team] = 1;
}

void RULES_awardFreeKick(const RulesFoulPayload* payload) {
  RulesState& r = RULES_state();
  GameFlow& g = GAME_flow();
  // Makes RULES_onRefereeEvent drop the events that reach it while the kick is set up. The flag
  // has to come down again at the end, or later events would go on being dropped.
  r.stateHandled = 1;
  RulesFoulRecord& cur = r.foul;
  STATS_recordFoul(cur.fouler, cur.victim, cur.foulSpot);
  if (r.advantage && payload && payload->fouler) {
    const Player* at = payload->victim ? payload->victim : payload->fouler;
    const COORD3 spot = at->Position();
    if (payload->victim && cur.victim && TeamOf(payload->victim) == TeamOf(cur.victim)) {
      const bool forward = (spot.z - cur.foulSpot.z >= 0) == (TEAM_getRecord(TeamOf(cur.victim)).end == 1);
      if (forward) {
        cur.fouler = payload->fouler;
        cur.foulSpot = COORD3{spot.x, 0, spot.z};
        cur.inPenaltyArea = 0;
      }
    }
  }
  g.flowFlags |= FF_BALL_DEAD;
  r.advantage = 0;
  const std::int32_t team = cur.fouler ? 1 - TeamOf(cur.fouler) : g.restartTeam;
  g.restartTeam = (team == 0 || team == 1) ? team : 0;
  g.restartTeamEnd = TEAM_getRecord(g.restartTeam).end;
  // Set before RULES_setRestartKind, which reads it to find the penalty spot.
  r.penaltySpotIndex = TEAM_getRecord(g.restartTeam).end & 1;
  RULES_setRestartKind(cur.inPenaltyArea ? RK_PENALTY : RK_FREEKICK);
  RULES_pendingAction() = 1;
  STOPPAGE_setStep(3);
  r.stateHandled = 0;
}

void RULES_reportFoul(const Player* fouler, const Player* victim) {
  if (!fouler || !victim || !fouler->team) return;
  const COORD3 at = victim->Position();
  if (PITCH_isInPenaltyAreaOfEnd(fouler->team->end, &at, 0)) return;
  RulesFoulPayload p{};
  p.fouler = fouler;
  p.victim = victim;
  // Keeps low severity alone from letting the foul go under strictness 1.
  p.clearFoul = 1;
  p.source = 1;
  EVENTBUS_send(55, &p, sizeof p);
}

// Asked before the new touch is recorded: the ball's kick flags are still
// those of the touch before it.
bool RULES_isHandBallCulprit(const Player* p) {
  const BALL_STATE_DEF& ball = BALL_state();
  if (!p || !(ball.kickFlags & 0x1d0100)) return false;
  const Player* last = ball.lastKicker ? ball.lastKicker : ball.attachedPlayer;
  return last == p;
}

void RULES_reportHandBall(const Player* p) {
  if (!RULES_isHandBallCulprit(p)) return;
  RulesState& r = RULES_state();
  r.foul.fouler = p;
  COORD3 at = p->Position();
  at.y = 0;
  r.foul.foulSpot = at;
  r.foul.inPenaltyArea = 0;
  RulesFoulPayload f{};
  f.fouler = p;
  // Type 2 is kept out of the yellow test, and with no victim named the red test finds no reason
  // either.
  f.foulType = 2;
  f.clearFoul = 1;
  f.source = 1;
  EVENTBUS_send(55, &f, sizeof f);
}

void RULES_checkPossession(Player* p) {
  if (!p || GAME_flow().gameState != GS_IN_PLAY) return;
  RulesState& r = RULES_state();
  if (STOPPAGE_step() == 17) {
    // While a foul waits at step 17, a player short of the offside line leaves it waiting; one
    // level with the line or beyond ends the wait, and event 56 without a payload has the stored
    // foul awarded.
    if (p->GetDepthBeyondOffsideLine() < 0) return;
    RULES_clearOffsideCandidates();
    r.advantage = 0;
    EVENTBUS_send(56);
    return;
  }
  const RulesDecisionPayload d{p, nullptr, 0, 0, TeamOf(p), 0, 0};
  EVENTBUS_send(53, &d, sizeof d);
}

void RULES_clearOffsideCandidates() {
  RulesState& r = RULES_state();
  std::memset(r.offside, 0, sizeof r.offside);
  r.offsideCount = 0;
  r.offsideTeamValue[0] = r.offsideTeamValue[1] = 0;
}

void RULES_addOffsideCandidate(const Player* p, float margin, const COORD3& position) {
  RulesState& r = RULES_state();
  if (!p || r.offsideCount >= kOffsideCandidates) return;
  r.offside[r.offsideCount++] = OffsideCandidate{p, margin, position, 0};
}

void RULES_recordOffsideCandidates(const Player* p) {
  RulesState& r = RULES_state();
  RULES_clearOffsideCandidates();
  // Both watches are dropped before the early returns, so a play that cannot be offside leaves
  // none standing from the one before.
  TEAM_getRecord(0).offsideWatch = TEAM_getRecord(1).offsideWatch = 0;
  const std::int32_t state = GAME_flow().gameState;
  // Nobody is offside from a throw-in: its timer blocks the candidates.
  if (state == GS_PENALTY || state == 6 || GAME_flow().throwInTimer > 0 || !RULES_offsidesOn() || !p || !p->team)
    return;
  TEAM_DEF_T& side = *p->team;
  const Player* front = side.frontLinePlayer;
  if (!front || front == p || !side.opponent) return;
  // The most advanced man in his own half: nobody can be offside.
  const float ownZ = front->GetOwnGoalLineZ();
  if (SIM_abs(front->Position().z - ownZ) <= PITCH_constants().halfLength) return;
  const Player* onBall = BALL_state().possessor;
  bool marked = false;
  for (int i = 0; i < side.playerCount && i < 11; ++i) {
    const Player* q = side.players[i];
    if (!q || q == onBall) continue;
    const float margin = q->GetDepthBeyondOffsideLine();
    // Players less than 16 units onside are listed too, and RULES_checkOffside sorts them out
    // later. A margin of -20 is not listed, 10 is listed but gives just a notice, 40 gives the
    // free kick.
    if (margin <= -16) continue;
    RULES_addOffsideCandidate(q, margin, q->Position());
    marked = true;
  }
  if (!marked) return;
  side.offsideWatch = 1;
  r.offsideTeamValue[side.index & 1] = side.opponent->offsideLine;
  r.offsideTick[side.index & 1] = GAME_flow().tick;
  EVENTBUS_send(54);
}

void RULES_checkOffside(const Player* p) {
  RulesState& r = RULES_state();
  if (!p || !p->team || !p->team->offsideWatch) {
    RULES_clearOffsideCandidates();
    return;
  }
  const float depth = p->GetDepthBeyondOffsideLine();
  const OffsideCandidate* c = nullptr;
  // A listed player who has dropped 80 units or more behind the line is passed over, unless he is
  // nearer the halfway line than the ball.
  for (int i = 0; i < r.offsideCount; ++i)
    if (r.offside[i].player == p &&
        (depth > -80 || SIM_abs(p->Position().z) < SIM_abs(BALL_state().position.z))) {
      c = &r.offside[i];
      break;
    }
  if (!c) {
    RULES_clearOffsideCandidates();
    return;
  }
  if (c->margin < kOffsideMargin) {
    EVENTBUS_sendNotice(37, p, nullptr);
    RULES_clearOffsideCandidates();
    return;
  }
  // A copy, because c points into the list that RULES_awardOffside clears. It is the position
  // noted when the list was made, not where the player is now.
  const COORD3 spot = c->position;
  TEAM_DEF_T* defending = p->team->opponent;
  if (defending && defending->lastLinePlayer) makeDefendersReactToOffside(defending, p);
  RULES_awardOffside(7, p, spot);
}

void RULES_awardOffside(std::int32_t kind, const Player* p, const COORD3& spot) {
  RulesState& r = RULES_state();
  GameFlow& g = GAME_flow();
  RulesFoulRecord& cur = r.foul;
  cur = RulesFoulRecord{};
  cur.kind = kind;
  cur.booking = 0;
  COORD3 s = spot;
  s.y = 0;
  PITCH_clampToPitch(&s);
  cur.foulSpot = s;
  cur.victim = nullptr;
  cur.fouler = p;
  cur.tick = g.tick;
  SETPLAY_takeFoulRecord(cur);
  g.flowFlags |= FF_BALL_DEAD;
  const std::int32_t team = p ? 1 - TeamOf(p) : 0;
  g.restartTeam = (team == 0 || team == 1) ? team : 0;
  g.restartTeamEnd = TEAM_getRecord(g.restartTeam).end;
  RULES_setRestartKind(RK_FREEKICK);
  STATS_recordOffside(TeamOf(p));
  RULES_clearOffsideCandidates();
  RULES_pendingAction() = 1;
  STOPPAGE_setStep(5);
}

void makeDefendersReactToOffside(TEAM_DEF_T* team, const Player* p) {
  if (!team || !p) return;
  Player* nearest = TEAM_findNearestPlayerAny(team, p->Position(), -1, nullptr);
  const Player* ref = team->lastLinePlayer;
  if (!ref) return;
  Player* cand[11];
  std::int32_t keys[11];
  int n = 0;
  for (int i = 1; i < team->playerCount && i < 11; ++i) {
    Player* q = team->players[i];
    if (!q) continue;
    const std::int32_t d = SIM_floatToInt(SIM_abs(ref->Position().z - q->Position().z));
    if (d < 240 && q != nearest) {
      cand[n] = q;
      // Negated so that the sort, largest first, puts the man nearest the last defender's line in
      // front.
      keys[n] = -d;
      ++n;
    }
  }
  SortByKey(cand, keys, n);
  // One or two men react, fewer if fewer are near. Each gets an end tick 100 to 199 ticks ahead
  // and a callback time of 1 to 10.
  const std::int32_t want = std::int32_t(SSRand::Next(kReactTag, 0) & 1) + 1;
  for (int i = 0; i < want && i < n; ++i) {
    cand[i]->appealEndTick = GAME_flow().tick + 100 + std::int32_t(SSRand::Next(kReactTag, 0) % 100u);
    cand[i]->SetTimedCallback(&AppealCallback, 1 + std::int32_t(SSRand::Next(kReactTag, 0) % 10u));
  }
}

void RULES_makeDefendersAskForFoul(TEAM_DEF_T* team, const Player* victim) {
  if (!team || !victim) return;
  Player* cand[11];
  std::int32_t keys[11];
  int n = 0;
  for (int i = 1; i < team->playerCount && i < 11; ++i) {
    Player* q = team->players[i];
    if (!q || !q->actor) continue;
    const std::int32_t dz = SIM_floatToInt(SIM_abs(q->Position().z - victim->Position().z));
    if (dz >= 480) continue;
    // Less than a quarter turn either way means the victim is somewhere in front of the player.
    if (MATH_absWrappedTurns(q->GetHeadingToPlayer(victim) - q->actor->facing) < 0.25f) {
      cand[n] = q;
      keys[n] = -dz;
      ++n;
    }
  }
  SortByKey(cand, keys, n);
  const std::int32_t want = std::int32_t(SSRand::Next(kAskTag, 0) & 1) | 2;
  for (int i = 0; i < want && i < n; ++i) {
    // Two or three men are asked. Those in the positioning task get a callback time of 1 to 5, the
    // others 25 to 29.
    const std::int32_t base = cand[i]->task == PT_POSITION ? 1 : 25;
    cand[i]->SetTimedCallback(&AppealCallback, base + std::int32_t(SSRand::Next(kAskTag, 0) % 5u));
  }
}
