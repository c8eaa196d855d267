// The restart takers' task machines: walk to the ball, wait, launch it and
// announce the restart as taken. Each keeps its state in the player's task
// data block, which the task switch clears.
#include "engine/sim/match/setpieces/takers.h"

#include <cstdio>
#include <cstring>

#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/ballevents.h"
#include "engine/sim/ball/passing.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/setup.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/match/rules/ruleneighbours.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/stoppage.h"
#include "engine/sim/match/setpieces/cpusetpiece.h"
#include "engine/sim/match/setpieces/directfk.h"
#include "engine/sim/match/setpieces/directfkinternal.h"
#include "engine/sim/match/setpieces/layoff.h"
#include "engine/sim/match/setpieces/penalty.h"
#include "engine/sim/match/setpieces/restarttasks.h"
#include "engine/sim/match/setpieces/restartpos.h"
#include "engine/sim/match/setpieces/setplay.h"
#include "engine/sim/match/setpieces/takersel.h"
#include "engine/sim/match/setpieces/wall.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/compositeinst.h"
#include "engine/sim/players/anim/contacts.h"
#include "engine/sim/players/keeper/keepertasks.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/ssrand.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/ball/control/firsttouch.h"

namespace {

constexpr const char* kTakerTag = "?SETPIECE_takers@@YAHPAUPlayer@@@Z";

// The generic kick-off's alignment when the bank holds no kick-off clips:
// the taker a stride behind the ball, the partner a quarter turn round
// from him facing back, the roll reaching him 30 ticks after the contact.
constexpr float kKickOffTakerDistance = 40;
constexpr float kKickOffPartnerDistance = 120;
constexpr std::int32_t kKickOffContactTick = 15;
constexpr std::int32_t kKickOffArrivalTicks = 30;
constexpr float kKickOffBlend = 12;
constexpr float kKickOffTrapBlend = 6;
constexpr std::int32_t PT_WAIT = 6;
constexpr std::int32_t kKickOffMinWait = 10;
// Within this of his spot a walking taker counts as arrived; after this
// many ticks of walking he is put on it.
constexpr float kArrivedDistance = 24;
constexpr std::int32_t kWalkTicksMax = 150;

constexpr std::int32_t kComputerSetPieceTicks = 90;
constexpr std::int32_t kUserSetPieceTicks = 250;
constexpr std::int32_t kUserSetPieceTicksNoSetPlay = 500;
constexpr float kPitchInset = 128;
constexpr float kTakerYard = 48;
constexpr float kSetPieceRunUp = 48;

// Kick flags of the restart kicks.
constexpr std::uint32_t kKickOffFlags = 0;
constexpr std::int32_t kKickOffTouchKind = 30;
constexpr std::int32_t kThrowTouchKind = 256;

// The taker's record in his task data.
struct TakerInfo {
  std::int32_t stateTick;    // tick the current sub-state began
  std::int32_t deadline;     // contact tick of the kick
  std::int32_t kickSerial;   // the ball's motion serial at the kick
  Player* partner;
  Player* receiver;
  COORD3 spot;
};
static_assert(sizeof(TakerInfo) <= kTaskDataBytes);

TakerInfo* TakerRecord(Player* p) { return reinterpret_cast<TakerInfo*>(p->taskData); }

std::int32_t TakerNow() { return GAME_flow().tick; }

bool TakerSetPlayFlag() { return GAME_tunables().cpuSetPlays != 0; }

// The attacked goal's z: a team defending end 1 (+z) attacks -z.
float TakerAttackedGoalZ(const Player* p) {
  const float half = PITCH_constants().halfLength;
  return p->team && p->team->end == 1 ? -half : half;
}

COORD3 TakerClampToPitch(COORD3 at) {
  const PitchConstants& k = PITCH_constants();
  const float mx = k.halfWidth - kPitchInset, mz = k.halfLength - kPitchInset;
  at.x = at.x < -mx ? -mx : (at.x > mx ? mx : at.x);
  at.z = at.z < -mz ? -mz : (at.z > mz ? mz : at.z);
  at.y = 0;
  return at;
}

void TakerWalkTo(Player* p, const COORD3& spot, float facing) {
  if (!p->actor) return;
  p->actor->SetTargetPosition(spot, 1);
  p->actor->SetFacing(facing);
}

// Whether the taker stands on his spot; a taker still walking after the
// limit is put on it, as the set piece's alignment would.
bool TakerArrived(Player* p, const COORD3& spot, std::int32_t since) {
  if (!p->actor) return true;
  if (MATH_distanceXZ(p->Position(), spot) <= kArrivedDistance) return true;
  if (TakerNow() - since < kWalkTicksMax) return false;
  p->actor->SetPosition(spot);
  p->actor->SetTargetPosition(spot, 1);
  return true;
}

// A controlled taker's user presses one of the kick commands.
bool TakerUserKicks(const Player* p) {
  if (!p->controller) return false;
  for (std::int32_t c : {7, 8, 9})
    if (PAD_getControl(p->controller, c) != 0) return true;
  return false;
}

bool TakerWaitOver(const Player* p, std::int32_t waited, std::int32_t limit) {
  if (GAME_flow().matchFlags & MF_RESTART_CLEAR_08) return false;
  return waited >= limit || TakerUserKicks(p);
}

void TakerAnnounceTaken() { EVENTBUS_send(46); }

// Back to positioning after a kick.
void TakerDone(Player* p) { PLAYER_setTask(p, PT_POSITION, false, 0, 0, nullptr); }

// The team-mate nearest `at`, other than p (null when alone).
Player* TakerNearestMate(Player* p, const COORD3& at, bool ahead) {
  if (!p->team) return nullptr;
  TEAM_DEF_T& t = *p->team;
  const float dir = TakerAttackedGoalZ(p) > 0 ? 1.0f : -1.0f;
  Player* best = nullptr;
  float bestD = 0;
  for (int i = 0; i < t.playerCount && i < 11; ++i) {
    Player* q = t.players[i];
    if (!q || q == p || q->slot == 0) continue;
    const COORD3 qp = q->Position();
    if (ahead && dir * (qp.z - at.z) < 0) continue;
    const float d = MATH_distanceXZ(qp, at);
    if (!best || d < bestD) {
      best = q;
      bestD = d;
    }
  }
  return best;
}

// A lofted kick from the ball to `target` with an apex by the distance.
void TakerLoftTo(Player* p, const COORD3& target, std::uint32_t flags) {
  const COORD3 from = BALL_state().position;
  const float d = MATH_distanceXZ(from, target);
  std::int32_t n = BALL_lobTicksByApex(from, target, d / 10 + 48);
  if (n < 10) n = 10;
  BALL_launchToTarget(p, target, n, 0, 0, flags, false, false);
}

// The kick's common tail: the ball leaves the taker and play goes on.
void TakerRelease(Player* p, std::int32_t touchKind) {
  if (touchKind) BALL_setLastTouchKind(touchKind);
  TakerRecord(p)->kickSerial = BALL_state().motionSerial;
  GAME_releaseBallForSetPiece(p);
  TakerAnnounceTaken();
}


// The kicks' common start: the taker walks to his run-up spot behind the
// ball along the aim and waits there; true once his wait is over.
bool TakerReadyToKick(Player* p, TakerInfo* in, const COORD3& ball, float aim, std::int32_t limit) {
  if (p->subState == 0) {
    in->spot = SETPIECE_along(ball, aim, -kSetPieceRunUp);
    TakerWalkTo(p, in->spot, aim);
    in->stateTick = TakerNow();
    p->subState = 1;
    return false;
  }
  TakerWalkTo(p, in->spot, aim);
  if (!TakerArrived(p, in->spot, in->stateTick)) return false;
  return TakerWaitOver(p, TakerNow() - in->stateTick, limit);
}
}  // namespace

COORD3 SETPIECE_along(const COORD3& from, float heading, float d) {
  return COORD3{from.x + d * MATH_sinTurns(heading), 0, from.z + d * MATH_cosTurns(heading)};
}

KickOffAlignment KICKOFF_alignment() {
  KickOffAlignment a;
  a.startDistance = kKickOffTakerDistance;
  a.contactTick = kKickOffContactTick;
  a.contactEndTick = kKickOffContactTick + kKickOffArrivalTicks;
  a.passAngle = a.partnerAngle = 0.25f;
  a.passDistance = a.partnerDistance = kKickOffPartnerDistance;
  a.partnerFacing = -0.25f;
  a.takerClip = ANIM_findCanned("KICKOFF_01");
  a.partnerClip = ANIM_findCanned("KICKOFF_01_2");
  if (!a.takerClip || !a.partnerClip) return a;
  // The contact tag: start angle (turns) and distance from the ball.
  const MOVERT::SequenceTag* contact = a.takerClip->FindContactTag();
  a.startAngle = contact ? contact->F32(4) : 0.0f;
  a.startDistance = contact ? float(contact->U16(8)) : 0.0f;
  // The first ball key after the start: its tick, release tick, heading
  // and distance.
  for (std::uint32_t i = 0; i < a.takerClip->tagCount; ++i) {
    const MOVERT::SequenceTag* t = &a.takerClip->tags[i];
    if (t->id() != 28 || t->U16(2) == 0) continue;
    a.contactTick = t->U16(2);
    a.contactEndTick = t->U16(16);
    a.passAngle = t->F32(4);
    a.passDistance = t->F32(8);
    break;
  }
  a.partnerFacing = a.partnerClip->GetRelativeFacing(a.takerClip);
  a.partnerClip->GetRelativePlacement(a.takerClip, &a.partnerDistance, &a.partnerAngle);
  return a;
}

KickOffGeometry KICKOFF_geometry(const COORD3& ball, float f, const KickOffAlignment& a) {
  KickOffGeometry g;
  g.taker = SETPIECE_along(ball, MATH_wrapTurns(a.startAngle + f), -a.startDistance);
  g.partner = SETPIECE_along(g.taker, MATH_wrapTurns(f + a.partnerAngle), a.partnerDistance);
  g.passTarget = SETPIECE_along(g.taker, MATH_wrapTurns(a.passAngle + f), a.passDistance);
  g.partnerFacing = MATH_wrapTurns(f + a.partnerFacing);
  return g;
}

MOVERT::SeqInstPtrRet KICKOFF_partnerTrapHandler(MOVERT::Actor*, const MOVERT::SeqInstPtr&, float* facing,
                                                  float* blendTime, int*, void** nextHandler, void* handlerData) {
  Player* p = static_cast<Player*>(handlerData);
  if (!p || !p->actor || p->task != PT_KICKOFF_PARTNER) return MOVERT::SeqInstPtrRet();
  // A stoppage since the roll (the ball placed, not kicked) ends the pair.
  if (GAME_flow().gameState != GS_IN_PLAY) return MOVERT::SeqInstPtrRet();
  if (BALL_state().motionSerial != TakerRecord(p)->kickSerial) return MOVERT::SeqInstPtrRet();
  MOVERT::SequenceEndHandler next = nullptr;
  MOVERT::SeqInstPtrRet trap = trap_startSetPieceReception(p, &next);
  if (!trap) return trap;
  *facing = p->actor->facing;
  *blendTime = kKickOffTrapBlend;
  *nextHandler = reinterpret_cast<void*>(next);
  return trap;
}

std::int32_t SETPIECE_takerWaitTicks(bool controlled, bool setPlayFlag) {
  if (!controlled) return kComputerSetPieceTicks;
  return setPlayFlag ? kUserSetPieceTicks : kUserSetPieceTicksNoSetPlay;
}

// --- Kick-off --------------------------------------------------------------

std::int32_t PLAYERTASK_kickoff(Player* p) {
  if (GAME_flow().gameState != GS_KICKOFF || !p->team) {
    TakerDone(p);
    return 0;
  }
  TakerInfo* in = TakerRecord(p);
  const float f = KICKOFF_facing(p->team->end);
  const KickOffAlignment al = KICKOFF_alignment();
  const KickOffGeometry g = KICKOFF_geometry(BALL_state().position, f, al);
  if (!p->controller) PLAYER_giveControlFromFarthest(p, nullptr);
  switch (p->subState) {
    case 0:
      TakerWalkTo(p, g.taker, f);
      BALL_setPossessor(p, 0);
      // A side down to one player has nobody for the others to skip.
      if (p->team->playerCount > 1) RULES_state().restartTaker = p;
      in->stateTick = TakerNow();
      p->subState = 1;
      return 0;
    case 1: {
      TakerWalkTo(p, g.taker, f);
      if (!TakerArrived(p, g.taker, in->stateTick)) return 0;
      const std::int32_t waited = TakerNow() - in->stateTick;
      if (waited < kKickOffMinWait) return 0;
      if (!p->controller) PLAYER_giveControlFromFarthest(p, nullptr);
      if (!TakerWaitOver(p, waited, KICKOFF_waitTicks(p->controller != nullptr, TakerSetPlayFlag()))) return 0;
      p->subState = 2;
      [[fallthrough]];
    }
    case 2: {
      // The pair's clips start together; the roll leaves at the taker's
      // contact and reaches the partner as his clip ends.
      in->partner = KICKOFF_findPartner(p);
      if (p->actor && al.takerClip)
        p->actor->PlayCannedSequence(al.takerClip, p->actor->facing, 0, 1, kKickOffBlend, false, nullptr, nullptr, 0,
                                     0, 0);
      if (Player* mate = in->partner; mate && mate->actor && al.partnerClip)
        mate->actor->PlayCannedSequence(al.partnerClip, mate->actor->facing, 0, 1, kKickOffBlend, false,
                                        &KICKOFF_partnerTrapHandler, mate, 0, 0, 0);
      in->deadline = TakerNow() + al.contactTick;
      p->subState = 3;
      return 0;
    }
    case 3: {
      if (TakerNow() < in->deadline) return 0;
      BALL_launchAlongGround(p, g.passTarget, al.contactEndTick - al.contactTick, kKickOffFlags, 0);
      const std::int32_t kicked = BALL_state().motionSerial;
      in->kickSerial = kicked;
      if (Player* mate = in->partner; mate && mate->task == PT_KICKOFF_PARTNER) TakerRecord(mate)->kickSerial = kicked;
      BALL_setLastTouchKind(kKickOffTouchKind);
      std::int32_t firstSecond = GAME_flow().periodSecond == 0 ? 1 : 0;
      EVENTBUS_send(88, &firstSecond, sizeof firstSecond);
      TakerAnnounceTaken();
      GAME_releaseBallForSetPiece(p);
      if (Player* mate = in->partner) {
        BALL_state().passReceiver = mate;
        if (!mate->controller) PLAYER_giveControlFromFarthest(mate, nullptr);
      }
      // He stands out the rest of his clip.
      const float length = al.takerClip ? al.takerClip->GetDuration() : float(al.contactTick);
      PLAYER_setTask(p, PT_WAIT, false, 0, SIM_floatToInt(length) - al.contactTick, nullptr);
      return 1;
    }
    default:
      return 0;
  }
}

namespace {
// The team's player in the kick-off taker's task, or null.
const Player* KickOffTakerOf(const TEAM_DEF_T* team) {
  for (int i = 0; i < team->playerCount && i < 11; ++i)
    if (team->players[i] && team->players[i]->task == PT_KICKOFF_TAKER) return team->players[i];
  return nullptr;
}
}  // namespace

std::int32_t PLAYERTASK_kickoff_partner(Player* p) {
  if (!p->team) return 0;
  TakerInfo* in = TakerRecord(p);
  if (p->subState == 0) {
    const float f = KICKOFF_facing(p->team->end);
    const KickOffGeometry g = KICKOFF_geometry(BALL_state().position, f, KICKOFF_alignment());
    if (p->actor) {
      p->actor->SetPosition(g.partner);
      p->actor->SetTargetPosition(g.partner, 1);
      p->actor->SetFacing(g.partnerFacing);
    }
    in->spot = g.partner;
    in->kickSerial = BALL_state().motionSerial;
    p->subState = 1;
    return 0;
  }
  // The roll's own counter is recorded at the pass; any touch after it (his
  // trap, or someone else's) hands him back to play, as does a stoppage
  // that comes first.
  const std::int32_t state = GAME_flow().gameState;
  if (BALL_state().motionSerial == in->kickSerial && (state == GS_KICKOFF || state == GS_IN_PLAY)) {
    // A taker knocked out of his task before the roll (a collision fells
    // him, and a fall ends in positioning) leaves the kick-off with no one
    // to take it, and the period can never end: the pair is picked and
    // sent to the ball again.
    if (state == GS_KICKOFF && !KickOffTakerOf(p->team)) TEAM_settask(p->team->index, GS_KICKOFF, nullptr);
    return 0;
  }
  TakerDone(p);
  return 0;
}

// --- Throw-in --------------------------------------------------------------

namespace {

constexpr std::int32_t kThrowNoControllerTicks = 90;
constexpr std::int32_t kThrowComputerPatience = 251;
constexpr float kThrowComputerReach = 1440;
constexpr std::int32_t kThrowInTimerTicks = 50;

// The throw-in's own record beside the taker's.
struct ThrowRecord {
  TakerInfo base;
  Player* receivers[3];
  Player* markers[3];
  COORD3 receiverSpots[3];
  COORD3 heldTarget;
  std::int32_t planned;
  std::int32_t style;  // 0 to the feet, 1 into space
  std::int32_t throwTick;
  std::int32_t releaseTick;
  std::int32_t countdown;
  bool longThrow;
  bool holdTarget;
  bool waiting;  // a user may still name the receiver
  float bodyAim;  // smoothed turn between his facing and his receiver
  std::int32_t flightEnd;  // tick the throw's flight ends
};
static_assert(sizeof(ThrowRecord) <= kTaskDataBytes);

ThrowRecord* ThrowState(Player* p) { return reinterpret_cast<ThrowRecord*>(p->taskData); }

Player* ThrowPlanned(const ThrowRecord* tr) {
  return tr->planned >= 0 && tr->planned < 3 ? tr->receivers[tr->planned] : nullptr;
}

// The receiver the taker would throw to now: the controlled team-mate
// nearest him, else the planned receiver.
Player* ThrowChooseReceiver(Player* p, const ThrowRecord* tr) { return THROWIN_chooseReceiver(p, ThrowPlanned(tr)); }

// The computer's receiver: the planned one, else as the choice goes.
Player* ThrowPlannedReceiver(Player* p, const ThrowRecord* tr) {
  Player* r = ThrowPlanned(tr);
  return r ? r : ThrowChooseReceiver(p, tr);
}

constexpr float kThrowBlend = 8;
constexpr float kThrowUserFar = 1200;
constexpr std::int32_t kThrowPassType = 12;

// The computer's receiver 0 or 1 makes a run before the throw: toward the
// taker (a quarter of the way, then the throw to his feet) or toward the
// goal he attacks; a run ending far from the ball is held back until the
// throw may start.
void ThrowComputerRun(Player* p, ThrowRecord* tr, Player* r, const COORD3& ball) {
  const std::int32_t now = TakerNow();
  const COORD3 at = r->Position();
  COORD3 run = at;
  bool runs = false;
  // Only a man who makes the run (one far enough from the taker, or from
  // the goal) is thrown to at its end: else the throw goes at once.
  if (SSRand::Next(kTakerTag, 0) & 1) {
    runs = THROWIN_runTowardTaker(at, p->Position(), &run);
    if (runs) {
      tr->style = 0;
      tr->throwTick = now + 10 + std::int32_t(SSRand::Next(kTakerTag, 0) % 20);
    }
  } else {
    runs = THROWIN_runTowardGoal(at, TakerAttackedGoalZ(r), &run);
    if (runs) tr->throwTick = now + 35 + std::int32_t(SSRand::Next(kTakerTag, 0) % 20);
  }
  if (!runs || !r->actor) return;
  run = TakerClampToPitch(run);
  const float shortest = float(Settings::Instance().GetIntOr("THROW_IN_SHORT", 0)) * kTakerYard;
  if (MATH_distanceXZ(run, ball) >= shortest) {
    tr->holdTarget = true;
    tr->heldTarget = run;
  } else {
    r->actor->SetTargetPosition(run, 1);
  }
}

// The release tick of a throw clip: its first tag 12, else its first tag 1,
// else at once.
std::int32_t ThrowReleaseTicks(const MOVERT::CannedSequence* s) {
  if (!s) return 0;
  const MOVERT::SequenceTag* t = s->FindTag(12);
  if (!t) t = s->FindTag(1);
  return t ? t->U16(2) : 0;
}

constexpr float kThrowHoldParameter = 5;
constexpr float kThrowAimFollow = 0.05f;

// The taker holds the ball overhead in the composite hold, its blend
// following the turn from his facing to the receiver he would throw to
// (taken as it is on his first tick, then smoothed; 5 when square).
void ThrowHoldPose(Player* p, ThrowRecord* tr) {
  const MOVERT::AnimBank* bank = PLAYERS_bank();
  const MOVERT::Sequence* s = bank ? bank->FindSequence("THROW_IN_COMP") : nullptr;
  if (!s || s->GetKind() != MOVERT::kKindComposite || !p->actor) return;
  const auto* comp = static_cast<const MOVERT::CompositeSequence*>(s);
  MOVERT::CompositeSequenceInstance* holding = nullptr;
  const MOVERT::SeqInstPtr cur = p->actor->GetCurrentInstance();
  if (cur && cur->GetTypeHash() == MOVERT::CompositeSequenceInstance::TypeHash() && cur->GetSequence() == comp)
    holding = static_cast<MOVERT::CompositeSequenceInstance*>(cur.get());
  const Player* r = ThrowChooseReceiver(p, tr);
  const float off = r ? MATH_wrapTurns(p->actor->facing - p->GetHeadingTo(r->Position())) : 0.0f;
  if (!holding) {
    MOVERT::SeqInstPtrImpl<MOVERT::CompositeSequenceInstance> hold =
        MOVERT::MakeInstance<MOVERT::CompositeSequenceInstance>(comp, kThrowHoldParameter, 1.0f, 0.0f, false);
    if (!hold) return;
    p->actor->PlaySequence(MOVERT::SeqInstPtr(hold), p->actor->facing, kThrowBlend, nullptr, nullptr, 0, 0, 0);
    holding = hold.get();
  }
  tr->bodyAim = p->subState == 0 ? off : kThrowAimFollow * off + (1 - kThrowAimFollow) * tr->bodyAim;
  if (p->subState < 5) holding->SetParameter((tr->bodyAim / 0.5f + 0.5f) * 10);
}

// The throw-in's events carry the taker.
template <int Id>
void ThrowEvent(const Player* p) {
  BALL_sendEvent<Id>(BallPlayerFields{p});
}

// The controllers of both sides go to the players that matter: the
// throwing side's (up to three) to its receivers in turn, the other side's
// to the marker of the planned receiver (a missing one: marker j, unless he
// is already steered), or, when the throwing side has no controller of its
// own, to the marker of its most advanced receiver.
void ThrowHandOutControllers(Player* p, ThrowRecord* tr) {
  TEAM_DEF_T& mine = *p->team;
  const std::int32_t side = PLAYER_team(p);
  for (std::int32_t k = 0; k < 3 && k < mine.humanControllers; ++k)
    if (tr->receivers[k]) PAD_giveToPlayer(k, tr->receivers[k]);
  const float dir = TakerAttackedGoalZ(p) > 0 ? 1.0f : -1.0f;
  std::int32_t advanced = -1;
  for (std::int32_t k = 0; k < 3; ++k)
    if (tr->receivers[k] &&
        (advanced < 0 || dir * tr->receivers[k]->Position().z > dir * tr->receivers[advanced]->Position().z))
      advanced = k;
  TEAM_DEF_T* other = mine.opponent;
  if (!other || (side != 0 && side != 1)) return;
  for (std::int32_t j = 0; j < 3 && j < other->humanControllers; ++j) {
    Player* to = nullptr;
    if (advanced < 0 || mine.humanControllers > 0) {
      to = tr->planned >= 0 && tr->planned < 3 ? tr->markers[tr->planned] : nullptr;
      if (!to && tr->markers[j] && !tr->markers[j]->controller) to = tr->markers[j];
    } else {
      to = tr->markers[advanced];
    }
    if (to) PAD_giveToPlayer(j, to);
  }
}

// A taker with a pad passes it on: to the first receiver without one, else
// to his side's player nearest the ball.
void ThrowTakerHandsOver(Player* p, ThrowRecord* tr) {
  if (!p->controller) return;
  Player* to = nullptr;
  for (Player* r : tr->receivers)
    if (r && !r->controller) {
      to = r;
      break;
    }
  if (!to) to = TEAM_findNearestToBall(p->team, p->slot, false);
  if (to && to != p) PLAYER_switchUserControl(p, to, 1, 0, -1);
}

}  // namespace

void THROWIN_chooseUserReceiver(Player* taker, Player* receiver, std::int32_t style) {
  if (!taker || taker->task != PT_THROWIN_TAKER || GAME_flow().gameState != GS_THROWIN) return;
  ThrowRecord* tr = ThrowState(taker);
  if (!tr->waiting || !receiver) return;
  // One of his three receivers, or a user's own man of his side.
  const bool named = receiver == tr->receivers[0] || receiver == tr->receivers[1] || receiver == tr->receivers[2] ||
                     (receiver->controller && receiver->team == taker->team && receiver != taker);
  if (!named) return;
  tr->base.receiver = receiver;
  tr->style = style ? 1 : 0;
  tr->waiting = false;
}

std::int32_t PLAYERTASK_throw_in(Player* p) {
  const GameFlow& gf = GAME_flow();
  if ((gf.gameState != GS_IN_PLAY && gf.gameState != gf.restartKind) || (gf.matchFlags & MF_RESTART_CLEAR_02) ||
      !p->team) {
    TakerDone(p);
    return 0;
  }
  ThrowRecord* tr = ThrowState(p);
  TakerInfo* in = &tr->base;
  const std::int32_t now = TakerNow();
  const COORD3 ball = BALL_state().position;
  const float half = PITCH_constants().halfWidth;
  const float infield = p->Position().x < 0 ? 0.25f : -0.25f;
  const bool attackingHalf = (TakerAttackedGoalZ(p) > 0) == (ball.z > 0);
  // The ball stays in his hands until the throw.
  if (p->subState >= 2) ThrowTakerHandsOver(p, tr);
  if (p->subState <= 6 && !BALL_isPossessor(p)) BALL_setPossessor(p, 1);
  if (p->subState <= 5 && BALL_isPossessor(p)) BALL_state().handHolder = p;
  if (p->subState < 5 && p->actor) p->actor->SetFacing(infield);
  if (p->subState <= 5) ThrowHoldPose(p, tr);
  if (p->subState >= 1) {
    THROWIN_keepMarkersGoalSide(tr->markers, tr->receivers, now);
    const COORD3 watched = p->actor ? p->actor->targetPoint : in->spot;
    THROWIN_faceTargets(tr->receivers, watched);
    THROWIN_faceTargets(tr->markers, watched);
  }
  switch (p->subState) {
    case 0: {
      ThrowEvent<97>(p);
      tr->countdown = 0;
      tr->waiting = false;
      tr->holdTarget = false;
      in->receiver = nullptr;
      RULES_state().thrower = p;
      // The receivers and their markers go to their restart spots; the
      // switch of control reads them as the throw's options.
      const std::int32_t side = p->team == &TEAM_getRecord(1) ? 1 : 0;
      Player* const* picks = TEAM_getRecord(side).throwMates;
      Player* const* marks = TEAM_getRecord(side ^ 1).throwMates;
      RestartPositions* store = FORMATION_getRestartPositions();
      ThrowInOptions& options = PLAYERS_throwInOptions();
      for (int k = 0; k < 3; ++k) {
        tr->receivers[k] = picks[k];
        tr->markers[k] = marks[k];
        tr->receiverSpots[k] = COORD3{0, 0, 0};
        if (picks[k]) {
          FORMATION_getPlayerRestartPosition(store, RK_THROWIN, picks[k], &tr->receiverSpots[k]);
          if (picks[k]->actor) picks[k]->actor->SetTargetPosition(tr->receiverSpots[k], 1);
        }
        if (marks[k] && marks[k]->actor) {
          COORD3 at{};
          FORMATION_getPlayerRestartPosition(store, RK_THROWIN, marks[k], &at);
          marks[k]->actor->SetTargetPosition(at, 1);
        }
        options.options[side][k] = picks[k];
        options.options[side ^ 1][k] = marks[k];
      }
      options.active = true;
      tr->planned = THROWIN_plannedReceiver(std::int32_t(SSRand::Next(kTakerTag, 0) % 100), attackingHalf);
      // He stands where the restart put him, on the line, until the throw.
      in->spot = COORD3{ball.x < 0 ? -(half + 48) : half + 48, 0, ball.z};
      if (p->actor) {
        p->actor->SetTargetPosition(in->spot, 1);
        p->actor->SetSpeedLimit(0);
      }
      in->stateTick = now;
      p->subState = 1;
      return 0;
    }
    case 1:
      ThrowHandOutControllers(p, tr);
      ThrowTakerHandsOver(p, tr);
      tr->waiting = true;
      tr->countdown = SETPIECE_takerWaitTicks(true, TakerSetPlayFlag());
      in->stateTick = now;
      p->subState = 2;
      return 0;
    case 2:
      if (gf.matchFlags & MF_RESTART_CLEAR_08) return 0;
      THROWIN_randomMove(p, tr->receivers, tr->receiverSpots, tr->planned, now);
      if (p->team->humanControllers <= 0 && now - in->stateTick < kThrowNoControllerTicks) return 0;
      in->stateTick = now;
      p->subState = 3;
      return 0;
    case 3: {
      THROWIN_randomMove(p, tr->receivers, tr->receiverSpots, tr->planned, now);
      --tr->countdown;
      if (p->team->humanControllers > 0) {
        // A user far from the ball is switched on to the next of the
        // throw's options; while the receiver is still that far the wait
        // ends.
        Player* near = ThrowChooseReceiver(p, tr);
        if (near && MATH_distanceXZ(near->Position(), ball) > kThrowUserFar) {
          if (near->controller) near->AutoSwitchControl(true);
          Player* again = ThrowChooseReceiver(p, tr);
          if (again && MATH_distanceXZ(again->Position(), ball) > kThrowUserFar) tr->countdown = 0;
          else return 0;
        }
        // A receiver's user who presses a kick command names himself.
        for (Player* r : tr->receivers)
          if (r && TakerUserKicks(r)) THROWIN_chooseUserReceiver(p, r, 0);
        if (tr->countdown > 0 && tr->waiting) return 0;
        tr->waiting = false;
        tr->throwTick = now;
      } else {
        in->receiver = ThrowPlannedReceiver(p, tr);
        if (in->receiver && MATH_distanceXZ(in->receiver->Position(), p->Position()) >= kThrowComputerReach &&
            now - in->stateTick < kThrowComputerPatience)
          return 0;
        tr->style = attackingHalf ? std::int32_t(SSRand::Next(kTakerTag, 0) & 1) : 0;
        tr->throwTick = now;
        if (in->receiver && (in->receiver == tr->receivers[0] || in->receiver == tr->receivers[1]))
          ThrowComputerRun(p, tr, in->receiver, ball);
      }
      if (!in->receiver) in->receiver = ThrowChooseReceiver(p, tr);
      if (p->team->playerCount > 1) RULES_state().restartTaker = p;
      RULES_state().thrower = p;
      ThrowEvent<95>(p);
      GAME_flow().throwInTimer = kThrowInTimerTicks;
      if (!in->receiver) {
        TakerDone(p);
        return 0;
      }
      p->subState = 4;
      return 0;
    }
    case 4:
      if (now < tr->throwTick) {
        THROWIN_randomMove(p, tr->receivers, tr->receiverSpots, tr->planned, now);
        return 0;
      }
      p->subState = 5;
      [[fallthrough]];
    case 5: {
      // The throw's clip by its distance: a medium or long throw winds up
      // for longer; the ball leaves the hands at the clip's release mark.
      std::int32_t n = 0;
      const COORD3 target = TakerClampToPitch(
          THROWIN_getTarget(in->receiver, ball, tr->style == 1, tr->holdTarget ? &tr->heldTarget : nullptr, &n));
      const ThrowClipChoice clip = THROWIN_throwClip(MATH_distanceXZ(ball, target));
      tr->longThrow = clip.longThrow;
      if (clip.longThrow) tr->throwTick = now + clip.delay;
      const MOVERT::CannedSequence* s = ANIM_findCanned(clip.name);
      const float facing = p->GetHeadingTo(target);
      if (p->actor && s) p->actor->PlayCannedSequence(s, facing, 0, 1, kThrowBlend, false, nullptr, nullptr, 0, 0, 0);
      else if (p->actor) p->actor->SetFacing(facing);
      tr->releaseTick = now + ThrowReleaseTicks(s);
      p->subState = 6;
      [[fallthrough]];
    }
    case 6: {
      if (tr->holdTarget) {
        if (now < tr->throwTick) return 0;
        if (in->receiver->actor) in->receiver->actor->SetTargetPosition(tr->heldTarget, 1);
        tr->holdTarget = false;
      }
      std::int32_t n = 0;
      COORD3 target = TakerClampToPitch(THROWIN_getTarget(in->receiver, ball, tr->style == 1, nullptr, &n));
      const float d = MATH_distanceXZ(ball, target);
      const bool nearGoal = THROWIN_isNearGoal(ball, TakerAttackedGoalZ(p));
      if (p->actor) p->actor->SetFacing(p->GetHeadingTo(target));
      if (now < tr->releaseTick) return 0;
      BALL_state().handHolder = nullptr;
      // To the feet the ball arrives low: a short throw about the shins, a
      // longer one by how fast the receiver runs.
      if (tr->style == 0) {
        if (!tr->longThrow) {
          target.y = (SSRand::NextUnit(kTakerTag, 0) * 1.5f - 3 + 2) * 16;
        } else {
          const float speed = in->receiver->actor ? in->receiver->actor->speed : 0.0f;
          target.y = SSRand::NextUnit(kTakerTag, 0) * (speed / 8.75f * 112);
        }
      }
      // The throw animation carries the ball over the touchline before it
      // leaves the hands; without it the ball would start wholly out of
      // play behind the taker and be called out at once.
      COORD3& held = BALL_state().position;
      held.x = held.x < -half ? -half : (held.x > half ? half : held.x);
      // The pass the throw counts as, for the receiver's and his side's
      // reading of it.
      PassingSys::Get(PLAYER_team(p) & 1).type = kThrowPassType;
      const std::int32_t flight = THROWIN_throwTicks(d, nearGoal, n);
      // A medium or long throw is lofted (kick flag 1), a short one a
      // ground pass (2): the receiver and the statistics read it so.
      BALL_launchToTarget(p, target, flight, 0, 0, tr->longThrow ? 1u : 2u, false, false);
      tr->flightEnd = now + flight;
      BALL_state().passReceiver = in->receiver;
      BALL_setLastTouchKind(kThrowTouchKind);
      in->kickSerial = BALL_state().motionSerial;
      GAME_releaseBallForSetPiece(p);
      // Nobody is offside from a throw: the timer that keeps the kick from
      // recording candidates may have run out while the taker waited.
      RULES_clearOffsideCandidates();
      p->subState = 7;
      return 1;
    }
    case 7: {
      // Play was restarted by another path: he plays on.
      if (gf.gameState == GS_IN_PLAY) {
        TakerDone(p);
        return 0;
      }
      if (gf.gameState == 11) return 0;
      const COORD3 at = BALL_state().position;
      const bool inside = (at.x < 0 ? -at.x : at.x) <= half &&
                          (at.z < 0 ? -at.z : at.z) <= PITCH_constants().halfLength;
      // A throw that never comes in is taken all the same once its flight
      // is over, so that the rules can call the next restart: waiting for
      // the ball to come in would stall the match.
      if (!inside && gf.gameState != GS_FREEKICK && now < tr->flightEnd) return 0;
      EVENTBUS_send(gf.gameState == GS_SHOOTOUT ? 47 : 46);
      TakerDone(p);
      ThrowEvent<96>(p);
      return 0;
    }
    default:
      return 0;
  }
}

// --- Goal kick (task 20) ---------------------------------------------------

std::int32_t PLAYERTASK_goalKick(Player* p) {
  if (GAME_flow().gameState != GS_GOALKICK || !p->team) {
    TakerDone(p);
    return 0;
  }
  TakerInfo* in = TakerRecord(p);
  const COORD3 ball = BALL_state().position;
  const float dir = TakerAttackedGoalZ(p) > 0 ? 1.0f : -1.0f;
  const float aim = dir > 0 ? 0.0f : 0.5f;
  if (!TakerReadyToKick(p, in, ball, aim, SETPIECE_takerWaitTicks(p->controller != nullptr, TakerSetPlayFlag())))
    return 0;
  BALL_setPossessor(p, 0);
  // Long toward the team-mate nearest a point 40 yards upfield.
  const COORD3 upfield = TakerClampToPitch(COORD3{ball.x * 0.5f, 0, ball.z + dir * 40 * kTakerYard});
  Player* mate = TakerNearestMate(p, upfield, false);
  const COORD3 target = TakerClampToPitch(mate ? mate->Position() : upfield);
  // The camera leaves the goal kick's camera for open play as it does at a
  // free kick's or a corner's strike (event 170): without it the goal kick's
  // low camera behind the ball stayed on through the open play after it.
  EVENTBUS_send(170);
  TakerLoftTo(p, target, DIRECTFK_situationKickBits());
  if (mate) BALL_state().passReceiver = mate;
  EVENTBUS_send(DIRECTFK_kickEventId());
  TakerRelease(p, 0);
  TakerDone(p);
  return 1;
}

// --- Penalty kick (tasks 11 and 12) ----------------------------------------

namespace {

// Without a run-up animation that travels to its contact the kicker starts
// this far behind the spot.
constexpr float kPenaltyRunUp = 96;
// Within this of his start he has walked there.
constexpr float kPenaltyWalkedDistance = 48;
constexpr std::int32_t kPenaltyUserTicks = 750;
constexpr std::int32_t kPenaltyUserTicksNoSetPlay = 250;
// A computer kicker leaves the wait after this many ticks of aiming.
constexpr std::int32_t kPenaltyComputerTicks = 151;
constexpr std::int32_t kPenaltyRunUpTicks = 30;
// A user may still change his aim until this close to the strike; a change
// from here on restarts the strike for the new zone.
constexpr std::int32_t kPenaltyLateAimTicks = 20;
constexpr float kPenaltyRunUpBlend = 10;
constexpr float kPenaltyRise = 4;
constexpr float kPenaltyLookRate = 0.25f;
constexpr float kPenaltyPostX = 201.408f, kPenaltyBarY = 136.96f;
constexpr std::int32_t kRumblePeriod = 100, kRumbleFirst = 75, kRumbleSecond = 90;

enum PenaltyStep : std::int32_t { PKS_SETUP, PKS_WALK, PKS_WAIT_KEEPER, PKS_AIM, PKS_RUN_UP, PKS_LATE_AIM, PKS_KICK };

// The kicker's task data. Its first eight bytes are the taker selector's
// (its open flag and next tick, which the stick prompt keeps there).
struct PenaltyRecord {
  std::uint8_t selector[8];
  std::int32_t deadline;     // 0 until the walk sets it
  std::int32_t stateTick;    // tick the current sub-state began
  std::int32_t kickSerial;   // the ball's motion serial at the kick
  std::int32_t shotType;
  std::int32_t playingZone;  // the zone of the run-up animation playing
  std::uint8_t waiting;      // the kicker waits for the shoot command
  COORD3 spot;
  COORD3 target;             // the shot target, the zone's point
};
static_assert(sizeof(PenaltyRecord) <= kTaskDataBytes);

PenaltyRecord* PenaltyOf(Player* p) { return reinterpret_cast<PenaltyRecord*>(p->taskData); }

void PenaltyStepTo(Player* p, std::int32_t step) {
  p->subState = step;
  p->taskTicks = 0;
  PenaltyOf(p)->stateTick = TakerNow();
}

// The computer kicker's zone: away from a keeper who stands off centre,
// else the weighted draw.
std::int32_t PenaltyComputerZone(Player* p, const Player* keeper) {
  const float k = keeper ? keeper->Position().x : 0.0f;
  const float u = SSRand::NextUnit(kTakerTag, 0);
  if ((k < 0 ? -k : k) / 64 > u) {
    const float kz = keeper ? keeper->Position().z : 0.0f;
    const float side = (k < 0 ? -1.0f : 1.0f) * (kz < 0 ? -1.0f : 1.0f);
    const float q = PK_getKickerSkill(p) * 0.2f;
    const float v = SSRand::NextUnit(kTakerTag, 0);
    if (side > 0) return q < v ? 5 : 4;
    return v > q ? 1 : 0;
  }
  return PK_CPU_calcTargetZone(p, true);
}

constexpr float kPenaltyReactionBlend = 10;
constexpr float kWatchShotFrom = 182;
MOVERT::SeqInstPtrRet KickerReactionHandler(MOVERT::Actor* actor, const MOVERT::SeqInstPtr&, float*, float* blendTime,
                                            int*, void** nextHandler, void* handlerData) {
  *blendTime = kPenaltyReactionBlend;
  *nextHandler = nullptr;
  PK_kickerReaction(actor, static_cast<Player*>(handlerData));
  return MOVERT::SeqInstPtrRet();
}

// The run-up animation of the zone and shot type, played from `elapsed`
// ticks in, turned so that its root travels at the ball; the kicker's
// actor is slid so that the kicking foot meets the ball at the contact.
// Its length to the strike (the contact tag's time, else the plain
// run-up's).
std::int32_t PenaltyPlayRunUp(Player* p, std::int32_t zone, std::int32_t shotType, float elapsed) {
  bool mirrored = false;
  const char* name = PK_getKickAnimName(p->GetStarId(), zone, shotType, p->GetFootFlag() != 0, &mirrored);
  const MOVERT::CannedSequence* s = name ? ANIM_findCanned(name) : nullptr;
  PenaltyRunUpGeometry g{};
  if (!PK_runUpGeometry(name, mirrored, &g) || g.contactTicks <= 0) g.contactTicks = kPenaltyRunUpTicks;
  ORBAActor* a = p->actor;
  if (!s || !a) return g.contactTicks;
  const COORD3 ball = BALL_state().position;
  const COORD3 at = a->RootPosition();
  const float facing = MATH_wrapTurns(MATH_atan2Turns(ball.x - at.x, ball.z - at.z) - g.startAngle);
  a->PlayCannedSequence(s, facing, elapsed, 1, kPenaltyRunUpBlend, mirrored, &KickerReactionHandler, p, 0, 0, 0);
  // Where the foot would meet the ball unsteered: the root's travel to the
  // contact, then the contact's offset at the facing he has by then.
  const float left = float(g.contactTicks) - elapsed;
  if (left <= 0) return g.contactTicks;
  const MOVERT::Motion m = s->RootMotionBetween(elapsed, float(g.contactTicks), elapsed, mirrored);
  const COORD3 root = SETPIECE_along(at, MATH_wrapTurns(facing + m.angle), m.distance);
  const float contactFacing = MATH_wrapTurns(facing + s->TurnBetween(elapsed, float(g.contactTicks), mirrored));
  const COORD3 foot = SETPIECE_along(root, MATH_wrapTurns(g.contactAngle + contactFacing), g.contactDistance);
  a->StartSlide(ball.x - foot.x, ball.z - foot.z, std::int32_t(left), false);
  return g.contactTicks;
}

// A human side's kicker without a pad of his own takes one: the one the
// shoot-out's pair number picks, or at his set-up in play the side's next
// in turn.
void PenaltyHandOut(Player* p, bool setUp) {
  TEAM_DEF_T& team = *p->team;
  if (team.humanControllers <= 0 || p->controller) return;
  if (setUp && p->task == PT_PENALTY_TAKER) PAD_giveToPlayer(team.setPieceIndex++, p);
  else PAD_giveToPlayer(RULES_state().shootout.kickNumber, p);
}

// The heartbeat of a kicker or keeper a user steers: on ticks 75 and 90 of
// each hundred his pad beats by the kick's pressure, the second beat
// stronger and longer, the keeper's a level weaker; the penalty practice's
// running count raises its pressure.
void PenaltyRumble(const Player* p, bool keeper) {
  if (!p || !p->controller || !p->team) return;
  const GameFlow& g = GAME_flow();
  const std::int32_t phase = g.tick % kRumblePeriod;
  if (phase != kRumbleFirst && phase != kRumbleSecond) return;
  const bool shootout = g.gameState == GS_SHOOTOUT || g.gameState == 7;
  const bool late = g.period > 1 || (g.period == 0 && 3 * g.periodSecond > 2 * g.periodLength);
  const std::int32_t side = PLAYER_team(p) & 1;
  const std::int32_t lead = TEAM_getData(side).stats[TS_GOALS] - TEAM_getData(side ^ 1).stats[TS_GOALS];
  std::int32_t level = PK_pressureLevel(keeper, shootout, std::uint32_t(RULES_state().shootout.flags), late, lead,
                                        g.practiceMode == 28, PRACTICE_getStreakCount());
  if (phase == kRumbleSecond) ++level;
  if (keeper) --level;
  if (level > 0) PAD_vibrate(p->controller, level, 0, phase == kRumbleFirst ? 5 : 10);
}

void PenaltyLook(Player* p, const COORD3& at) {
  if (p->actor) p->actor->LookAt(at, false, kPenaltyLookRate, kPenaltyLookRate);
}

// Where a user's kicker looks while he aims: the post of the chosen side
// (the crossbar's height for a high corner) on the goal line.
COORD3 PenaltyLookTarget(std::int32_t zone, float goalZ) {
  const float sign = goalZ < 0 ? -1.0f : 1.0f;
  const bool leftSide = zone == PKZ_LEFT_HIGH || zone == PKZ_LEFT_LOW;
  const bool rightSide = zone == PKZ_RIGHT_HIGH || zone == PKZ_RIGHT_LOW;
  const float x = leftSide ? sign * kPenaltyPostX : (rightSide ? -sign * kPenaltyPostX : 0.0f);
  const bool high = zone == PKZ_LEFT_HIGH || zone == PKZ_RIGHT_HIGH;
  return COORD3{x, high ? kPenaltyBarY : 0.0f, goalZ};
}

}  // namespace

std::int32_t PK_getPenaltyKickTarget(Player* p, bool duringRunUp) {
  if (!p) return PKZ_CENTRE_LOW;
  if (p->controller) {
    float heading = 0;
    const bool has = PAD_getStickDirection(p->controller, &heading);
    const std::int32_t zone = has ? PK_zoneFromStick(PAD_getStickDeflection(p->controller), heading) : PKZ_CENTRE_LOW;
    PenaltyRunUp& r = PK_runUp();
    if (duringRunUp && r.shotZone != -1 && zone != r.shotZone) r.aimChangeTick = TakerNow();
    return zone;
  }
  if ((p->task == PT_PENALTY_TAKER || p->task == PT_SHOOTOUT_TAKER) && p->team && p->team->opponent)
    return PenaltyComputerZone(p, TEAM_getGoalkeeper(p->team->opponent));
  return PK_CPU_calcTargetZone(p, duringRunUp);
}

std::int32_t PK_shotTypeFromCommands(bool command12, bool command10) {
  return command12 ? PKS_FINESSE : (command10 ? PKS_CHIP : PKS_DRIVEN);
}

bool PK_runUpGeometry(const char* animName, bool mirrored, PenaltyRunUpGeometry* out) {
  const MOVERT::CannedSequence* s = animName ? ANIM_findCanned(animName) : nullptr;
  const MOVERT::SequenceTag* contact = s ? s->FindContactTag() : nullptr;
  if (!contact || !out) return false;
  const float sign = mirrored ? -1.0f : 1.0f;
  out->contactTicks = std::int16_t(contact->U16(2));
  out->contactAngle = sign * contact->F32(4);
  out->contactDistance = float(std::int16_t(contact->U16(8)));
  const MOVERT::Motion m = s->RootMotionBetween(0, float(out->contactTicks), 0, mirrored);
  out->startDistance = m.distance;
  out->startAngle = m.angle;
  return true;
}

bool PK_shotStillGoing() {
  return BALL_isGoalPredicted() || BALL_isForecastEventAhead(FCTICK_REST) || BALL_isInGoalMouth();
}

void PK_kickerReaction(MOVERT::Actor*, Player* p) {
  if (!p || !p->actor) return;
  const GameFlow& g = GAME_flow();
  const bool celebrate = g.restartKind == RK_NONE ? PLAYER_team(p) == RULES_state().stop.stopTeam : g.gameState == 13;
  const std::int32_t size = PK_calculateReactionSize(true, celebrate);
  if (g.gameState == GS_IN_PLAY || size < 0 || size > 2) {
    // Back to play, unless he has moved on to another task since.
    if (p->task == PT_PENALTY_TAKER || p->task == PT_SHOOTOUT_TAKER) PLAYER_setTask(p, PT_POSITION, false, 0, 0, nullptr);
    return;
  }
  ORBAActor* a = p->actor;
  if (g.gameState == 7 && PK_shotStillGoing()) {
    if (const MOVERT::CannedSequence* watch = ANIM_findCanned("PK_PLAYER_WATCH_SHOT"))
      a->PlayCannedSequence(watch, a->facing, kWatchShotFrom, 1, kPenaltyReactionBlend, false, &KickerReactionHandler,
                            p, 0, 0, 0);
    return;
  }
  static const char* const kSizes[3] = {"LOW", "MED", "HIGH"};
  static constexpr std::int32_t kCelebrations[3] = {3, 2, 1}, kUpsets[3] = {5, 2, 2};
  const bool mirror = float(SSRand::Next(kTakerTag, 0)) / 65535.0f > 0.5f;
  const std::int32_t n = SSRand::NextInRange(1, (celebrate ? kCelebrations : kUpsets)[size], kTakerTag, 0);
  char name[40];
  std::snprintf(name, sizeof name, "%s%s%d", celebrate ? "PK_SHOOTER_CELEB_" : "PK_SHOOTER_UPSET_", kSizes[size], n);
  if (const MOVERT::CannedSequence* s = ANIM_findCanned(name))
    a->PlayCannedSequence(s, a->facing, 0, 1, kPenaltyReactionBlend, mirror, nullptr, nullptr, 0, 0, 0);
}


std::int32_t PLAYERTASK_penalty_kick(Player* p) {
  if (SETPIECE_getCurrentTaker() != p) return 0;
  const std::int32_t state = GAME_flow().gameState;
  const bool playing = state == GS_IN_PLAY || state == GS_PENALTY || state == GS_SHOOTOUT || state == 7 ||
                       state == GAME_flow().restartKind;
  if (!playing || (GAME_flow().matchFlags & MF_RESTART_CLEAR_02) || !p->team || !p->team->opponent) {
    if (p->slot != 0) TakerDone(p);
    return 0;
  }
  PenaltyRecord* pr = PenaltyOf(p);
  const COORD3 ball = BALL_state().position;
  const float goalZ = TakerAttackedGoalZ(p);
  Player* keeper = TEAM_getGoalkeeper(p->team->opponent);
  if (p->subState <= PKS_KICK) PenaltyHandOut(p, p->subState == PKS_SETUP);
  if (p->subState == PKS_AIM && p->task == PT_PENALTY_TAKER) {
    // The taker selector's prompt; while it is open the kicker does nothing.
    SETPIECE_updateTakerSelection(p);
    if (SETPIECE_isSelectorOpen(p)) return 0;
  }
  PenaltyRunUp& runUp = PK_runUp();
  if (p->subState == PKS_AIM && p->controller) PenaltyLook(p, PenaltyLookTarget(runUp.shotZone, goalZ));
  PenaltyRumble(p, false);
  PenaltyRumble(keeper, true);
  switch (p->subState) {
    case PKS_SETUP: {
      runUp = PenaltyRunUp{};
      pr->shotType = PKS_NONE;
      pr->deadline = 0;
      pr->waiting = 0;
      RULES_state().restartTaker = p;
      BALL_setPossessor(p, 0);
      // He starts where the finesse shot's run-up begins that reaches the
      // spot at its contact, facing along the line from the centre.
      bool mirrored = false;
      const bool left = p->GetFootFlag() != 0;
      const char* name = PK_getKickAnimName(p->GetStarId(), PKZ_LEFT_HIGH, PKS_FINESSE, left, &mirrored);
      PenaltyRunUpGeometry g{};
      const bool hasRunUp = PK_runUpGeometry(name, mirrored, &g);
      const float h = ball.z > 0 ? 0.0f : 0.5f;
      pr->spot = ball;
      const COORD3 start = hasRunUp && g.startDistance >= 1
                               ? SETPIECE_along(ball, MATH_wrapTurns(h + g.startAngle), -g.startDistance)
                               : SETPIECE_along(ball, h, -kPenaltyRunUp);
      if (p->actor) {
        p->actor->SetPosition(start);
        p->actor->SetTargetPosition(start, 1);
        p->actor->SetFacing(h);
      }
      GAME_flow().focusTarget = 1 + TEAM_playerSlot(p);
      EVENTBUS_send(168);
      runUp.ticks = hasRunUp && g.contactTicks > 0 ? g.contactTicks : kPenaltyRunUpTicks;
      PenaltyStepTo(p, PKS_WALK);
      return 0;
    }
    case PKS_WALK:
      PenaltyLook(p, pr->spot);
      if (p->actor && MATH_distanceXZ(p->actor->RootPosition(), p->actor->targetPoint) > kPenaltyWalkedDistance) return 0;
      if (pr->deadline == 0)
        pr->deadline = TakerNow() + (TakerSetPlayFlag() ? kPenaltyUserTicks : kPenaltyUserTicks + kPenaltyUserTicksNoSetPlay);
      p->taskArg = pr->deadline;
      EVENTBUS_send(89, &p, sizeof p);
      PenaltyStepTo(p, PKS_WAIT_KEEPER);
      [[fallthrough]];
    case PKS_WAIT_KEEPER:
      // The keeper walks to his line first, and the kick waits out the
      // penalty's own time (the referee lets it go).
      if (PLAYER_isGettingIntoPlace(keeper) || GAME_flow().restartDelay > 0) return 0;
      pr->waiting = 1;
      PenaltyStepTo(p, PKS_AIM);
      [[fallthrough]];
    case PKS_AIM: {
      if (p->controller) {
        PenaltyLook(p, ball);
        if (pr->waiting && TakerUserKicks(p)) {
          pr->waiting = 0;
          pr->shotType = PK_shotTypeFromCommands(PAD_getControl(p->controller, 12) != 0,
                                                 PAD_getControl(p->controller, 10) != 0);
        }
        if (pr->waiting && TakerNow() >= pr->deadline) {
          pr->waiting = 0;
          pr->shotType = PKS_FINESSE;
        }
      } else if (pr->waiting && TakerNow() - pr->stateTick >= kPenaltyComputerTicks) {
        pr->waiting = 0;
        pr->shotType = PKS_FINESSE;
      }
      if (pr->waiting) return 0;
      runUp.shotZone = PK_getPenaltyKickTarget(p, true);
      pr->target = PK_getZoneTarget(runUp.shotZone, ball.z < 0);
      if (!p->controller) pr->shotType = PK_shotTypeFromDraw(SSRand::NextUnit(kTakerTag, 0));
      PenaltyStepTo(p, PKS_RUN_UP);
      [[fallthrough]];
    }
    case PKS_RUN_UP: {
      const std::int32_t ticks = PenaltyPlayRunUp(p, runUp.shotZone, pr->shotType, 0);
      pr->playingZone = runUp.shotZone;
      pr->deadline = TakerNow() + ticks;
      runUp.startTick = TakerNow();
      PenaltyStepTo(p, PKS_LATE_AIM);
      return 0;
    }
    case PKS_LATE_AIM: {
      // A user's stick keeps choosing the zone; near the strike the body
      // follows a changed aim. A computer kicker keeps the zone he chose.
      if (p->controller) runUp.shotZone = PK_getPenaltyKickTarget(p, true);
      if (TakerNow() >= pr->deadline - kPenaltyLateAimTicks) {
        pr->target = PK_getZoneTarget(runUp.shotZone, ball.z < 0);
        if (runUp.shotZone != pr->playingZone) {
          const std::int32_t elapsed = TakerNow() - runUp.startTick;
          const std::int32_t ticks = PenaltyPlayRunUp(p, runUp.shotZone, pr->shotType, float(elapsed));
          pr->playingZone = runUp.shotZone;
          pr->deadline = TakerNow() + ticks - elapsed;
        }
      }
      if (TakerNow() < pr->deadline) return 0;
      PenaltyStepTo(p, PKS_KICK);
      [[fallthrough]];
    }
    case PKS_KICK: {
      const bool left = p->GetFootFlag() != 0;
      const std::int32_t zone = runUp.shotZone;
      const PKShot shot = PK_shotParameters(pr->shotType, left);
      COORD3 v{0, 0, 0};
      BALL_solveAimAtSpeed(ball, pr->target, shot.sideSpin, shot.verticalSpin, shot.speed, kPenaltyRise * shot.speed, &v);
      float vertical = shot.verticalSpin;
      const float skill = PK_skillAfterAimChange(PK_getKickerSkill(p), runUp.aimChangeTick, runUp.startTick, runUp.ticks);
      PK_calcKickVectorError(skill, &v, &vertical, pr->shotType, zone);
      GAME_releaseBallForSetPiece(p);
      BALL_launch(p, v, shot.sideSpin, vertical, 0, kPenaltyKickFlags);
      pr->kickSerial = BALL_state().motionSerial;
      PK_shotNote() = PenaltyShotNote{p, zone, pr->shotType, shot.sideSpin, vertical};
      if (keeper) PLAYER_setTask(keeper, PT_PENALTY_KEEPER, true, 0, 0, nullptr);
      // The kick's record, its power twice the launch's cheap ground speed.
      const float ax = v.x < 0 ? -v.x : v.x, az = v.z < 0 ? -v.z : v.z;
      const std::int32_t power = std::int32_t(2 * (ax + az - (ax < az ? ax : az) / 2));
      // Its report word marks the kick as a shot at goal (bit 13).
      dfk::SendKick(84, p, kPenaltyKickFlags, power < 0 ? 0 : (power > 100 ? 100 : power), kPenaltyKickReport);
      // A shoot-out kick is taken with event 47, a penalty in play with 46.
      if (p->task == PT_SHOOTOUT_TAKER) EVENTBUS_send(47);
      else TakerAnnounceTaken();
      PenaltyStruckRecord struck{};
      struck.kicker = p;
      struck.aimClass = pr->shotType;
      struck.aimCode = zone;
      EVENTBUS_send<90>(struck);
      if (p->controller) PAD_vibrate(p->controller, 4, 0, 5);
      TakerDone(p);
      return 1;
    }
    default:
      return 0;
  }
}

void SETPIECE_installTakerTasks() {
  PLAYER_setTaskRoutines(PT_KICKOFF_TAKER, PLAYERTASK_kickoff, nullptr);
  PLAYER_setTaskRoutines(PT_KICKOFF_PARTNER, PLAYERTASK_kickoff_partner, nullptr);
  PLAYER_setTaskRoutines(PT_THROWIN_TAKER, PLAYERTASK_throw_in, nullptr);
  PLAYER_setTaskRoutines(PT_FREEKICK_TAKER, DIRECTFK_update, nullptr);
  PLAYER_setTaskRoutines(PT_LAYOFF, PLAYERTASK_layoff, nullptr);
  PLAYER_setTaskRoutines(PT_WALL, WALL_update, nullptr);
  PLAYER_setTaskRoutines(20, PLAYERTASK_goalKick, nullptr);
  PLAYER_setTaskRoutines(PT_PENALTY_TAKER, PLAYERTASK_penalty_kick, nullptr);
  PLAYER_setTaskRoutines(PT_SHOOTOUT_TAKER, PLAYERTASK_penalty_kick, nullptr);
  PLAYER_setTaskRoutines(PT_PENALTY_KEEPER, PLAYERTASK_penalty_kick_GK_save, nullptr);
  PLAYER_setTaskRoutines(PT_PENALTY_KEEPER_WAIT, PLAYERTASK_penalty_kick_GK_position, nullptr);
}
