// What the keeper's charge and the tackle and collision code share: the
// charge target, reach and start, whether a player may be challenged, the
// combined tackle reach, and the tackle, foul, challenge and save reports
// with their statistics. Also the receiver search at a point and the
// deflection error of a parry.
#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/players/injury/injury.h"
#include "engine/sim/players/keeper/keeperinternal.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/ssrand.h"

using namespace gkint;

namespace {

constexpr const char* kDeflectErrorTag = "?BALANCE_GK_deflectionErrorCalc@@YAMMMH@Z";

std::int32_t PlayerKey(const Player* p) { return p ? p->id : -1; }

void SendPair(std::int32_t id, const Player* a, const Player* b) {
  const GkPairEvent e{a, b};
  EVENTBUS_send(id, &e, sizeof e);
}

void SendValue(std::int32_t id, const Player* a, const Player* b, std::int32_t value) {
  const GkValueEvent e{a, b, value};
  EVENTBUS_send(id, &e, sizeof e);
}

// The task table's flag byte bit 0: players in that task may not be
// challenged.
bool TaskBarsChallenge(std::int32_t task) { return (PLAYER_taskFlags(task) & 0x01u) != 0; }

float PowerOf20(float r) {
  float v = r;
  for (int i = 1; i < 20; ++i) v *= r;
  return v;
}

}  // namespace

void GOALIE_SetChargeTarget(Player* keeper) {
  if (!keeper) return;
  const Player* holder = BALL_state().possessor;
  const Player* target = nullptr;
  if (holder) {
    target = SideOf(holder) != SideOf(keeper) ? holder : nullptr;
  } else if (keeper->team && keeper->team->opponent) {
    target = TEAM_findBallPlayer(keeper->team->opponent->index);
    if (!target) target = keeper->team->opponent->firstToBall;
  }
  keeper->taskOther = const_cast<Player*>(target);
}

bool GOALIE_CanCharge(const Player* keeper) {
  if (!keeper || BALL_state().position.y > 56) return false;
  const float reach = Settings::Instance().GetFloat("AGGR_TACKLE_MAX_DIST") * 48;
  const COORD3 K = PosOf(keeper);
  return MATH_distanceXZ(K, BALL_state().position) <= reach || MATH_distanceXZ(K, Ahead(20)) <= reach;
}

bool GOALIE_StartCharge(Player* keeper, std::int32_t kind) {
  if (PlayState() != GS_IN_PLAY || !GOALIE_CanCharge(keeper)) return false;
  // A charge task nobody runs would hold the keeper for good.
  const PlayerTaskEntry* e = PLAYER_taskEntry(PT_STRIP_TACKLE);
  if (!e || !e->tick) return false;
  GOALIE_SetChargeTarget(keeper);
  PLAYER_setTask(keeper, PT_STRIP_TACKLE, false, 1, kind == 5 ? 4 : 1, keeper->taskOther);
  return keeper->task == PT_STRIP_TACKLE;
}

bool GOALIE_NoKeeperHoldsBall() {
  const BALL_STATE_DEF& b = BALL_state();
  for (int t = 0; t < 2; ++t) {
    const Player* k = TEAM_getGoalkeeper(&TEAM_getRecord(t));
    if (!k) continue;
    if (b.possessor == k && (b.status & BALLSTATUS_IN_HANDS)) return false;
    if (k->task == 18 || k->task == 20 || k->task == 23 || k->task == 24) return false;
    if (b.possessor == k && k->task == PT_STRIP_TACKLE) return false;
  }
  return true;
}

bool PLAYER_CanBeChallenged(const Player* player) {
  return player && GOALIE_NoKeeperHoldsBall() && !TaskBarsChallenge(player->task);
}

std::int32_t TACKLE_CombineReach(std::int32_t r0, std::int32_t r4) {
  if (r4 != 3) return r0 != 3 ? r4 : 3;
  return r0 == 0 ? 2 : r0;
}

void MATCHREPORT_Tackle(const Player* tackler, const Player* victim, std::int32_t value) {
  SendPair(120, tackler, victim);
  SendValue(121, tackler, victim, value);
  if (value == 0) EVENTBUS_send(129);
  if (tackler) STATS_recordTackle(SideOf(tackler), PlayerKey(tackler), true, false);
}

void MATCHREPORT_Foul(const Player* offender, const Player* victim, std::int32_t value, std::int32_t booking) {
  if (booking) SendPair(22, offender, victim);
  SendValue(122, offender, victim, booking);
  SendValue(125, offender, victim, value);
  EVENTBUS_send(118);
  if (offender) STATS_recordFoul(offender, victim, PosOf(offender));
}

void MATCHREPORT_FoulOnly(const Player* offender, std::int32_t value) {
  SendValue(122, offender, nullptr, value);
  SendValue(125, offender, nullptr, 1);
  EVENTBUS_send(118);
  if (offender) STATS_recordFoul(offender, nullptr, PosOf(offender));
}

void MATCHREPORT_Event123(const Player* first, const Player* second) { SendPair(123, first, second); }

namespace {
// A jostle's contact code, and the referee's type of it; his type of every
// other bodily foul.
constexpr std::int32_t kJostleContact = 6;
constexpr std::int32_t kBodilyFoul = 1;
}  // namespace

// The foul contact of every challenge, tackle, strip, jostle and body
// collision. The referee counts the foul he calls (with its free kick): a
// second count here made every called foul two.

void MATCHREPORT_Challenge(const Player* offender, Player* victim, std::int32_t value, std::int32_t injury,
                           std::int32_t a, std::int32_t b, std::int32_t booking) {
  if (!offender || !victim || SideOf(offender) == SideOf(victim)) return;
  GkChallengeEvent e{};
  e.foul.fouler = offender;
  e.foul.victim = victim;
  // The referee's foul type is not the contact code: to him 0 is the
  // player code's own report (a keeper knocked over), never booked and never
  // called in a penalty area, and 2 a hand ball. A ball tackle's contact
  // (0), a strip (1) and a body collision (2) are the bodily fouls he may
  // book and give a penalty for, type 1; a jostle (6) keeps his type 6, the
  // shoulder-to-shoulder he lets go most easily. Read as the contact code,
  // no foul of a ball tackle was ever a card or a penalty.
  e.foul.foulType = value == kJostleContact ? kJostleContact : kBodilyFoul;
  e.victimFacing = FacingOf(victim);
  e.foul.severity = MATH_absWrappedTurns(FacingOf(victim) - HeadingXZ(PosOf(victim), PosOf(offender)));
  e.foul.cautionable = e.foul.severity > 1.0f / 3 ? 1 : 0;
  // The victim's injury as it stood before this contact makes the referee
  // weigh a card even for a light foul; the report value is not his.
  const PLAYER_DATA_T* d = victim->Data();
  e.foul.forceBookingCheck = d ? d->injuryValue : 0;
  e.reportValue = booking;
  // Not a light foul: the referee lets it go only by its type and angle.
  e.foul.clearFoul = 1;
  if (booking) SendPair(22, offender, victim);
  if (injury != 0) PLAYER_InflictInjury(injury, victim, b, a);
  SendValue(122, offender, victim, booking);
  SendValue(125, offender, victim, 1);
  EVENTBUS_send(55, &e, sizeof e);
}

void MATCHREPORT_KeeperSave(const Player* keeper) {
  const GkSaveEvent e{keeper, 8, 2, BALL_getSpeed(), BALL_state().position};
  EVENTBUS_send(85, &e, sizeof e);
}

bool PLAYER_IsDribbleAnimDone(const Player* player) {
  if (!player || player->task != PT_DRIBBLE || !player->actor) return false;
  const MOVERT::SeqInstPtr cur = player->actor->GetCurrentInstance();
  return !cur || cur->GetRemainingTime() <= 0;
}

Player* PASS_findReceiverAt(const Player* kicker, COORD3* point, float, bool teammateAdvantage) {
  if (!point) return nullptr;
  const PitchConstants& k = PITCH_constants();
  if (SIM_abs(point->x) - k.halfWidth > 160 || SIM_abs(point->z) - k.halfLength > 160) return nullptr;
  PITCH_clampInside(&point->x, &point->z, 96);
  const Player* ref = kicker ? kicker : TEAM_getRecord(0).players[0];
  if (!ref || !ref->team) return nullptr;
  auto skipped = [](const Player* q) { return !q || q->task == 7 || q->task == 34 || q->task == 37; };
  Player* best = nullptr;
  float bestValue = 2 * k.length * k.length;
  const TEAM_DEF_T* own = ref->team;
  for (int i = 0; i < own->playerCount && i < 11; ++i) {
    Player* q = own->players[i];
    if (skipped(q) || q == kicker) continue;
    const float v = SqXZ(PosOf(q), *point);
    if (v < bestValue) bestValue = v, best = q;
  }
  const float handicap = teammateAdvantage ? float(Settings::Instance().GetInt("FORCE_TEAMMATE_ADVANTAGE")) * 48 : 0;
  const TEAM_DEF_T* opp = own->opponent;
  for (int i = 0; opp && i < opp->playerCount && i < 11; ++i) {
    Player* q = opp->players[i];
    if (skipped(q) || q->slot == 0) continue;
    const float v = handicap + SqXZ(PosOf(q), *point);
    if (v < bestValue) bestValue = v, best = q;
  }
  return best;
}

float BALANCE_GK_deflectionErrorFor(float skill, float ballSpeed, std::int32_t flightTicks, float r) {
  const float e = skill - ((ballSpeed - float(flightTicks) * 0.25f) - 10) / 30;
  if (e > 0) return e * (PowerOf20(r) * 0.9f * 0.75f + r * 0.1f) + r * (1 - e);
  const float o = 1 - r;
  return (1 - o * o * o) * (-e) + r * (e + 1);
}

float BALANCE_GK_deflectionErrorCalc(float skill, float ballSpeed, std::int32_t flightTicks) {
  const float r = float(SSRand::Next(kDeflectErrorTag, 0)) / 65535;
  return BALANCE_GK_deflectionErrorFor(skill, ballSpeed, flightTicks, r);
}
