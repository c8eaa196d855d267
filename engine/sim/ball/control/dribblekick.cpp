// Kicks from the dribble: the request entry points, the aim that follows the
// stick, the kick attempt and its animation, the wind-up sub-state and the
// launch at the contact frame.
#include <cstring>

#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/ballworld.h"
#include "engine/sim/ball/ballevents.h"
#include "engine/sim/ball/control/contactsolve.h"
#include "engine/sim/ball/control/controlinternal.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/ball/passing.h"
#include "engine/sim/ball/control/trapinstance.h"
#include "engine/sim/ball/control/skillplay.h"
#include "engine/sim/ball/control/firsttouch.h"
#include "engine/sim/ball/control/dribbleevents.h"
#include "engine/sim/ball/kick.h"
#include "engine/sim/ball/shooting.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/channel.h"
#include "engine/sim/players/anim/contacts.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/loco/dribbleinst.h"
#include "engine/sim/players/loco/geom.h"
#include "engine/sim/players/loco/locoplayers.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {

using namespace dribblecontrol;

// kickExtra is the kick's contact record (KickContact, field by field at
// these offsets); the strike reads it back.
constexpr int kKickExtraSwitchToTag = 0, kKickExtraContactValue = 4, kKickExtraReachKind = 8,
              kKickExtraLimitHeading = 12, kKickExtraSpinSign = 16;
// Null until DRIBBLE_setKickContactSolver installs a solver. While it is null,
// dribble_solveKickContact falls back to the default kick, so a request can still find an
// animation.
KickContactSolver g_solver = nullptr;

// The widest the shot may leave either side of the kick animation's own
// direction when the animation has no direction window.
constexpr float kShotFreeTolerance = 0.25f;
// The wind-up's last ticks before the strike, when nothing else starts, and
// how near the pace control's tick the wind-up still looks at its window.
constexpr std::int32_t kKickQuietTicks = 3;
constexpr std::int32_t kKickPaceReach = 4;


// The request frame every entry point shares. False when the request is
// refused before it is filed.
bool BeginRequest(Player* p, std::int32_t type, bool repeat, bool shot) {
  DRIBBLE_INFO_DEF* info = Info(p);
  if (!info) return false;
  // A repeat carries on from a request already begun: it passes while kickRerequest is set, and
  // DRIBBLE_cancelKick clears that flag, so a button still reporting after a cancel files nothing.
  // A repeated shot also waits for skillRepeatTick.
  if (repeat) {
    if (!info->kickRerequest) return false;
    if (shot && SIM_now() < info->skillRepeatTick) return false;
    return true;
  }
  KickRequestSlot* slot = KICKREQ_getSlot(p);
  // A new request replaces one whose animation has not started, and the cancel resets the slot,
  // the flags and the charge. A kick already playing is left alone here.
  if (slot && !slot->kickStarted) DRIBBLE_cancelKick(p);
  if (shot) {
    DribblePlayerFields* f = Fields(p);
    f->headLookMode = 1;
    f->headLookTicks = 0;
  }
  // Set after the cancel above, which clears the same flag; in the other order the repeats of this
  // request would be refused.
  info->kickRerequest = 1;
  (void)type;
  return true;
}

// Files the input in the player's slot and mirrors it into the dribble's info. The result is true
// both for an armed request and for one still waiting on its button, so a caller can't tell the
// two apart by it; kickPending can.
bool FileRequest(Player* p, std::int32_t type, KickInput input, bool clearance) {
  DRIBBLE_INFO_DEF* info = Info(p);
  KickRequestSlot* slot = KICKREQ_getSlot(p);
  if (!info || !slot) return false;
  input.type = type;
  if (type == KICK_PASS || type == KICK_THROUGH_PASS || type == KICK_LOB_THROUGH || type == KICK_CLEARANCE)
    NEXTTOUCH_getPoint(p, &input.kickPoint);
  // The no-touches-yet flag: the first class byte of the passes.
  if (type != KICK_SHOT) input.byte1 = info->touchCount == 0;
  // A request the slot takes but does not arm yet (a button still held)
  // waits there; the kick is pending once armed.
  if (!slot->Request(type, input, p)) return false;
  if (!slot->IsArmed()) return true;
  info->kickPending = 1;
  info->kickAim = input.direction;
  // A clearance carries no power of its own, so the info keeps the earlier kickPower, which the
  // kick event still reports.
  if (!clearance) info->kickPower = input.power;
  // The contact record is filled field by field, and some fields just for certain kicks, so it is
  // cleared here lest a former kick's spin sign or switch flag reach this strike.
  std::memset(info->kickExtra, 0, sizeof info->kickExtra);
  return true;
}

// The common path of the button kicks: checks the task, opens or continues the request, sets the
// charge, packs the extra word into class bytes and files the result. The charge is set before
// filing and stays set if the slot then refuses.
bool Request(Player* p, std::int32_t type, float aim, float power, std::int32_t extra, bool repeat,
             std::uint8_t chip = 0, std::uint8_t finesse = 0) {
  if (!InBallTask(p)) return false;
  const bool shot = type == KICK_SHOT;
  if (!BeginRequest(p, type, repeat, shot)) return false;
  DRIBBLE_INFO_DEF* info = Info(p);
  if (shot) {
    // A shot is charged just when the player has already touched the ball. An ordinary pass
    // follows the same rule, while the other kinds are charged even before the first touch.
    if (info->touchCount > 0) DRIBBLE_setCharge(p, 50);
  } else if (type != KICK_PASS || info->touchCount > 0) {
    DRIBBLE_setCharge(p, 3000);
  }
  KickInput in{};
  in.direction = aim;
  in.power = power;
  in.extra = extra;
  // The class bytes: a request whose extra word has its low bit set is
  // armed at once, as a button's release arms it (the passes' third byte,
  // the lofted kicks' second byte, the shot's keep byte); the shot's chip
  // and finesse bytes. Without the lofted kicks' arming byte a lob or a
  // cross from the run would wait in the slot for ever.
  if (type != KICK_SHOT) {
    const bool lofted = type == KICK_CROSS || type == KICK_EARLY_CROSS || type == KICK_LOB || type == KICK_LOB_THROUGH;
    // Lofted kicks fold both low bits into byte2, the others keep them apart. An extra word of 3
    // on a through pass gives byte2 1 and byte3 1, and 2 gives byte2 1 and byte3 0; a lob with
    // extra word 1 gets byte2 1.
    in.byte2 = static_cast<std::uint8_t>(lofted ? (extra & 1) | ((extra >> 1) & 1) : (extra >> 1) & 1);
    in.byte3 = static_cast<std::uint8_t>(extra & 1);
  } else {
    in.byte1 = chip;
    in.byte2 = finesse;
    in.byte4 = static_cast<std::uint8_t>(extra & 1);
  }
  return FileRequest(p, type, in, false);
}

// Finds the contact tag with index n, counted from 0, or null when the sequence has too few. The
// count drops at tags of id 27 alone, since the right side of the && is not run for other tags; n
// = 1 therefore asks for a second contact.
const MOVERT::SequenceTag* NthContact(const MOVERT::Sequence* s, int n) {
  if (!s) return nullptr;
  for (int i = 0; i < s->tagCount; ++i)
    if (s->tags[i].id() == 27 && n-- == 0) return &s->tags[i];
  return nullptr;
}

}  // namespace

// The default kick: the first category-15 canned sequence of the bank that
// has a ball contact and the shot flag 0x400 set or clear as the request is
// a shot or not.
const MOVERT::CannedSequence* dribble_defaultKickSequence(const Player* p) {
  MOVERT::AnimBank* bank = MOVERT::MatchBank();
  KickRequestSlot* slot = KICKREQ_getSlot(const_cast<Player*>(p));
  if (!bank || !slot) return nullptr;
  const std::int32_t kind = slot->request.kind;
  for (std::int32_t i = 0; i < bank->SequenceCount(); ++i) {
    const MOVERT::CannedSequence* c = SEQ_asCanned(bank->At(i));
    // The flag 0x4 is demanded as well as the contact tag looked up below; a sequence that has the
    // flag but yields no tag is passed over and the search goes on.
    if (!c || c->category != 15 || !(c->flags & 0x4)) continue;
    const bool shotAnim = (c->flags & 0x400) != 0;
    if (shotAnim != (kind == KICKKIND_SHOT)) continue;
    if (c->FindContactTag()) return c;
  }
  return nullptr;
}

// The default contact selection: the default kick, its contact about the
// actor's facing.
bool dribble_defaultKickContact(Player* p, KickContactSolution* out) {
  const MOVERT::CannedSequence* c = dribble_defaultKickSequence(p);
  if (!c) return false;
  // Needs no null test, because the search returns a sequence only after FindContactTag has found
  // its tag.
  const MOVERT::SequenceTag* t = c->FindContactTag();
  out->sequence = c;
  out->contactFrame = static_cast<std::int16_t>(t->U16(2));
  out->tagHeading = t->F32(4);
  out->tagDistance = static_cast<float>(t->U16(8));
  MOVERT::Actor* a = ActorOf(p);
  out->referenceHeading = a ? a->GetFacing() : 0.0f;
  // Zero turns off the step cap in dribble_playContact, so the root is corrected by the whole
  // distance to the ball.
  out->stepLimit = 0;
  out->fixedContact = false;
  return true;
}

void DRIBBLE_setKickContactSolver(KickContactSolver solver) { g_solver = solver; }
// The default path answers CONTACT_MEETS or CONTACT_NOTHING and takes no notice of
// allowMissHeader; a fallback contact can come just from an installed solver.
std::uint32_t dribble_solveKickContact(Player* p, KickContactSolution* out, bool allowMissHeader) {
  if (g_solver) return g_solver(p, out, allowMissHeader);
  return dribble_defaultKickContact(p, out) ? CONTACT_MEETS : CONTACT_NOTHING;
}

// The value goes to BALL_setLastTouchKind at the strike. A result of 1 also makes
// dribble_playContact set the switch flag of the contact record, except for shots, so a change to
// these flag tests alters both.
std::int32_t DRIBBLE_ballStayClass(const MOVERT::Sequence* kick, std::int32_t task) {
  if (!kick) return task == 35 ? 30 : 1024;
  if ((kick->category == 5 && (kick->flags & 0x30)) || (kick->category == 6 && (kick->flags & 0x10))) return 1;
  return 30;
}

// The code 3000 is not a duration but asks for one by speed: 75 ticks when the actor's speed is
// above 6, otherwise 50. Other codes are stored as they come, and zero or less switches the charge
// off, which is how DRIBBLE_cancelKick ends it with -1.
void DRIBBLE_setCharge(Player* p, std::int32_t code) {
  DRIBBLE_INFO_DEF* info = Info(p);
  if (!info) return;
  std::int32_t value = code;
  if (code == 3000) value = ActorSpeed(p) > 6 ? 75 : 50;
  info->chargeTicks = value;
  info->chargeActive = value > 0;
  // The playing dribble instance keeps its own copy of the flag, which has to follow the info's.
  if (MOVERT::DribbleInstance* d = DRIBBLE_getInstance(p)) d->chargeFlag = info->chargeActive;
}

// Drops the request in both places it lives, the info's flags and the slot; clearing one alone
// would leave a pending kick without a request, or a request that no flag announces.
void DRIBBLE_cancelKick(Player* p) {
  if (!InBallTask(p)) return;
  DRIBBLE_INFO_DEF* info = Info(p);
  info->kickRerequest = 0;
  info->kickPending = 0;
  info->kickStarted = 0;
  if (KickRequestSlot* slot = KICKREQ_getSlot(p)) slot->Reset();
  DRIBBLE_setCharge(p, -1);
}

bool DRIBBLE_requestShot(Player* p, float aim, float power, std::int32_t extra, std::int32_t word1,
                         std::int32_t word2, bool repeat) {
  return Request(p, KICK_SHOT, aim, power, extra, repeat, static_cast<std::uint8_t>(word1 & 1),
                 static_cast<std::uint8_t>(word2 & 1));
}
bool DRIBBLE_requestPass(Player* p, float aim, float power, std::int32_t extra, bool repeat) {
  return Request(p, KICK_PASS, aim, power, extra, repeat);
}
namespace {
// A repeated request of a passing kind starts the receiver's attack run.
void StartReceiverRun(Player* p, std::int32_t delay) {
  // The receiver is read from the member that matches the request's kind, a pass or a lofted kick;
  // for another kind, or with no receiver chosen, no run starts.
  KickRequestSlot* slot = KICKREQ_getSlot(p);
  if (!slot || !slot->active) return;
  const KICK_REQUEST_DEF& r = slot->request;
  if (r.kind == KICKKIND_PASS && r.pass.receiver) DRIBBLE_players()->StartAttackRun(r.pass.receiver, r.target, delay);
  else if (r.kind == KICKKIND_LOFTED && r.lob.receiver)
    DRIBBLE_players()->StartAttackRun(r.lob.receiver, r.target, delay);
}
}  // namespace

// The first press files the request unarmed and the repeat arms it. In a one-two the extra word is
// 2 on the press and 3 on the release, and no receiver's run is started from here.
bool DRIBBLE_requestThroughPass(Player* p, float aim, float power, bool repeat) {
  const bool oneTwo = DRIBBLE_players() && DRIBBLE_players()->OneTwoPasserTurn(p);
  // The one-two flag is the passes' second class byte.
  // The release (the repeat) arms it, as the pass's extra word does.
  const bool ok = Request(p, KICK_THROUGH_PASS, aim, power, (oneTwo ? 2 : 0) | (repeat ? 1 : 0), repeat);
  if (ok && repeat && !oneTwo) StartReceiverRun(p, 8);
  return ok;
}
bool DRIBBLE_requestCross(Player* p, float aim, float power, std::int32_t extra, bool repeat) {
  return Request(p, KICK_CROSS, aim, power, extra, repeat);
}
bool DRIBBLE_requestEarlyCross(Player* p, float aim, float power, std::int32_t extra, bool repeat) {
  return Request(p, KICK_EARLY_CROSS, aim, power, extra, repeat);
}
// The ground crosses take no repeat, so each call opens a fresh request and displaces one that has
// not started. They are not among the lofted kinds, so bit 0 of the extra word lands in byte3.
bool DRIBBLE_requestGroundEarlyCross(Player* p, float aim, float power, std::int32_t extra) {
  return Request(p, KICK_GROUND_EARLY_CROSS, aim, power, extra, false);
}
bool DRIBBLE_requestGroundCross(Player* p, float aim, float power, std::int32_t extra) {
  return Request(p, KICK_GROUND_CROSS, aim, power, extra, false);
}
// The press passes extra word 0, which leaves the lob waiting in the slot; the repeat passes 1,
// which sets its arming byte. The receiver's run starts at the repeat with a delay of 60, against
// 8 for the through balls.
bool DRIBBLE_requestLob(Player* p, float aim, float power, bool repeat) {
  const bool ok = Request(p, KICK_LOB, aim, power, repeat ? 1 : 0, repeat);
  if (ok && repeat) StartReceiverRun(p, 60);
  return ok;
}
bool DRIBBLE_requestLobThrough(Player* p, float aim, float power, bool repeat) {
  const bool ok = Request(p, KICK_LOB_THROUGH, aim, power, repeat ? 1 : 0, repeat);
  if (ok && repeat) StartReceiverRun(p, 8);
  return ok;
}
// Goes round Request because the player in formation slot 0 may clear without being in a ball
// task, which Request would refuse. An outfielder still needs the task.
bool DRIBBLE_requestClearance(Player* p, float aim) {
  const bool keeper = LOCO_players() && LOCO_players()->FormationSlot(p) == 0;
  if (!InBallTask(p) && !keeper) return false;
  if (!BeginRequest(p, KICK_CLEARANCE, false, false)) return false;
  DRIBBLE_setCharge(p, 3000);
  KickInput in{};
  in.direction = aim;
  return FileRequest(p, KICK_CLEARANCE, in, true);
}

// Takes effect only while a kick is pending. For a user's player the value lasts until
// dribble_updateKickAim next runs, which takes the aim from the stick again.
void DRIBBLE_setKickAim(Player* p, float aim) {
  if (DRIBBLE_INFO_DEF* info = Info(p); info && info->kickPending) info->kickAim = aim;
}
void DRIBBLE_setKickPower(Player* p, float power) {
  if (DRIBBLE_INFO_DEF* info = Info(p); info && info->kickPending) info->kickPower = power;
}

// Feeds the present aim and power into the waiting request. It runs from dribble_tryKick before a
// contact is sought and from dribble_stateKick on each tick of the wind-up, so a user can bend the
// kick until it is struck.
void dribble_updateKickAim(Player* p) {
  DRIBBLE_INFO_DEF* info = Info(p);
  KickRequestSlot* slot = KICKREQ_getSlot(p);
  DribblePlayers* players = DRIBBLE_players();
  if (!info || !slot || !slot->active || !info->kickPending) return;
  const float magnitude = players->StickMagnitude(p);
  if (players->IsUser(p)) {
    float stick = 0;
    MOVERT::Actor* a = ActorOf(p);
    // With the stick at rest the aim falls back to the actor's facing, and without an actor it
    // stays as it was. Players not under a user's control keep the aim their request or
    // DRIBBLE_setKickAim gave.
    info->kickAim = players->StickDirection(p, &stick) ? stick : a ? a->GetFacing() : info->kickAim;
  }
  COORD3 point{0, 0, 0};
  NEXTTOUCH_getPoint(p, &point);
  KickInput in{};
  in.type = slot->kickType;
  in.direction = info->kickAim;
  switch (slot->kickType) {
    case KICK_SHOT:
      in.power = info->kickPower;
      // The stick's deflection goes in as a whole number of hundredths: a magnitude of 0.5 becomes
      // 50.
      in.extra = SIM_floatToInt(magnitude * 100);
      break;
    case KICK_PASS:
    case KICK_THROUGH_PASS:
      // These passes read the power gauge anew each time, so a value set through
      // DRIBBLE_setKickPower does not reach their aim; an open pass, a shot and the lofted default
      // use kickPower.
      in.power = players->KickPowerGauge(p);
      in.kickPoint = point;
      break;
    case KICK_OPEN_PASS:
      in.power = info->kickPower;
      in.kickPoint = point;
      break;
    case KICK_LOB_THROUGH:
      in.power = 1;
      in.kickPoint = point;
      break;
    case KICK_CLEARANCE: in.kickPoint = point; break;
    case KICK_GROUND_CROSS:
    case KICK_GROUND_EARLY_CROSS: break;
    default:
      // Types numbered above the clearance have no stick aim, and returning here leaves their
      // filed target and timing untouched.
      if (slot->kickType > KICK_CLEARANCE) return;
      in.power = info->kickPower;
      break;
  }
  slot->Adjust(in);
}

// Starts the kick animation so that its contact frame meets the forecast ball: it works out where
// the root must stand, files the correction, claims the touch and arms the strike. False means no
// kick was started, and dribble_tryKick then returns the player to a touch state.
bool dribble_playContact(Player* p, const KickContactSolution& solution, bool checkClaims) {
  DRIBBLE_INFO_DEF* info = Info(p);
  DribblePlayerFields* f = Fields(p);
  MOVERT::Actor* actor = ActorOf(p);
  KickRequestSlot* slot = KICKREQ_getSlot(p);
  if (!info || !f || !actor || !slot || !solution.sequence) return false;
  const std::int32_t frame = solution.contactFrame;
  // Another player claiming the ball more than 5 ticks before this contact
  // takes it first.
  if (checkClaims && !solution.fixedContact && trap_earliestOtherClaim(p, SIM_now() + frame + 3) > 5) return false;
  // The passing system reads the passer's motion as the kick starts.
  const std::int32_t kind = slot->request.kind;
  if (kind >= KICKKIND_PASS && kind <= KICKKIND_CROSS) {
    const std::int32_t side = DRIBBLE_players()->Side(p);
    if (PassingSys::Exists(side)) PassingSys::Get(side).RefreshPasserMotion();
  }
  if (MOVERT::DribbleInstance* d = DRIBBLE_getInstance(p)) {
    // The sequence held inside the dribble instance is taken out and played with no blend first,
    // so that the kick played below blends from that motion. The trap instance's next sequence is
    // treated the same way.
    MOVERT::SeqInstPtr held = d->TakeChannelInstance();
    if (held) actor->PlaySequence(held, actor->GetFacing(), 0, nullptr, nullptr, 0, 0, 0);
  } else if (actor->CurrentInstance() && actor->CurrentInstance()->GetTypeHash() == MOVERT::TrapInstance::TypeHash()) {
    MOVERT::SeqInstPtr next = actor->CurrentInstance()->NextInstance();
    if (next) actor->PlaySequence(next, actor->GetFacing(), 0, nullptr, nullptr, 0, 0, 0);
  }
  COORD3 ballAt = BALL_state().position;
  BALL_forecastGetPosition(frame, true, &ballAt, nullptr);
  const float scale = DRIBBLE_players()->HeightScale(p);
  // The height is measured in the player's own scale: a ball at 110 counts as 100 for a scale of
  // 1.1. A scale of zero or less is taken as 1, which avoids the division by zero.
  const bool abandoned = ballAt.y / (scale > 0 ? scale : 1.0f) > solution.abandonAbove;
  // Steps back from the ball by the tag's distance along the tag's heading, turned by the
  // reference heading. The point is where the actor's root has to be at the contact frame, not
  // where it is now.
  const COORD3 foot = LOCO_along(ballAt, -solution.tagDistance, solution.tagHeading + solution.referenceHeading);
  const COORD3 root = actor->RootPosition();
  float dx = foot.x - root.x, dz = foot.z - root.z;
  if (solution.stepLimit > 0 && frame > 0) {
    // The limit is per tick. With a step limit of 2 and a contact at frame 10 the cap is 20; a
    // needed shift of (30, 40) has length 50, so both parts are scaled by 0.4 to (12, 16) and the
    // direction is kept.
    const float cap = solution.stepLimit * static_cast<float>(frame);
    const float len = MATH_sqrt(dx * dx + dz * dz);
    if (len > cap) {
      dx *= cap / len;
      dz *= cap / len;
    }
  }
  if (LocoActorState* st = LOCO_players()->ActorState(p)) {
    st->rootCorrection = {dx, 0, dz};
    st->rootCorrectionTicks = frame;
  }
  MOVERT::SeqInstPtr kick = MOVERT::MakeInstance<MOVERT::CannedSequenceInstance>(solution.sequence, 1.0f, 0.0f, false);
  if (!kick) return false;
  info->kickSequence = solution.sequence;
  // The strike is kept as an absolute tick: a contact at frame 12 started at tick 1000 is due at
  // 1012. The claim below uses the same tick, so the two must change together.
  info->eventTick = SIM_now() + frame;
  NEXTTOUCH_claim(p, SIM_now() + frame, foot, 0);
  DRIBBLE_players()->RefreshTouchPlan(p);
  const bool quick = Settings::Instance().GetInt("ALLOW_QUICK_PASS") != 0;
  const float blend = quick ? 3.0f : SEQ_getBlendTimeOf(solution.sequence);
  actor->PlaySequence(kick, actor->GetFacing(), blend, nullptr, nullptr, 0, SEQ_getBlendModeOf(solution.sequence), 0);
  // A sequence with a second ball contact needs the second-touch sub-state; one with a single
  // contact goes to the plain kick state.
  const bool second = NthContact(solution.sequence, 1) != nullptr;
  f->subState = second ? DRIBBLE_SUB_SECOND_TOUCH : DRIBBLE_SUB_KICK;
  f->counter = 0;
  // kickStarted stops dribble_tryKick from choosing another animation, and kickArmed lets
  // dribble_stateKick launch at the event tick. The slot's own mark, set below, keeps a new
  // request from cancelling this one.
  info->kickStarted = info->kickArmed = 1;
  // A forced exit already set is moved to the tick after the strike, so it can't end the dribble
  // before the ball is hit; one that is not set stays unset.
  if (info->forcedExitTick > 0) info->forcedExitTick = info->eventTick + 1;
  slot->kickStarted = 1;
  // The kick's contact record (kickExtra, read at the strike): the kicking
  // foot's sign of a lofted kick or cross is its spin sign.
  if (kind == KICKKIND_LOFTED || kind == KICKKIND_CROSS) {
    const std::uint32_t fl = solution.sequence->flags;
    const bool a = fl & 0x4000, b = fl & 0x10000;
    // The sign is -1 when the two flags agree, both set or both clear, and 1 when just one is set.
    const float sign = a == b ? -1.0f : 1.0f;
    std::memcpy(info->kickExtra + kKickExtraSpinSign, &sign, sizeof sign);
  }
  if (DRIBBLE_ballStayClass(solution.sequence, Task(p)) == 1 && kind != KICKKIND_SHOT)
    info->kickExtra[kKickExtraSwitchToTag] = 1;
  // The kick plays on, but the ball passes above it: the dribble ends.
  if (abandoned) {
    DRIBBLE_exit(p, true);
    f->blockTick = 0;
    f->touchSerial = 0;
  }
  return true;
}

// Turns a pending request into a playing kick if a contact can be found. With a record it tries
// that one animation, otherwise it asks the solver; a request that finds no contact stays pending
// for a later try, unless it has grown too old or is refused.
std::uint32_t dribble_tryKick(Player* p, const AnimData* record, bool allowMissHeader) {
  DRIBBLE_INFO_DEF* info = Info(p);
  DribblePlayerFields* f = Fields(p);
  KickRequestSlot* slot = KICKREQ_getSlot(p);
  if (!info || !f || !slot) return CONTACT_NOTHING;
  if (!info->kickPending || info->kickStarted) {
    if (f->headLookMode == 4) {
      f->headLookMode = 1;
      f->headLookTicks = 0;
    }
    return CONTACT_NOTHING;
  }
  // Age and shot refusal are judged just before the player's first touch; once he has touched the
  // ball a request no longer expires here. The refusal concerns an outfielder's shot at 0.95 power
  // or more, with the touch point no higher than 64.
  if (info->touchCount == 0) {
    bool refused = false;
    if (slot->kickType == KICK_SHOT && LOCO_players()->FormationSlot(p) != 0 && info->kickPower >= 0.95f &&
        info->touchPoint.y <= 64) {
      const std::int32_t opposingEnd = 1 - DRIBBLE_players()->EndIndex(DRIBBLE_players()->Side(p));
      MOVERT::Actor* a = ActorOf(p);
      const COORD3 pos = a ? a->RootPosition() : COORD3{0, 0, 0};
      float dir = info->direction;
      float stick = 0;
      // The stick's direction, when there is one, replaces the dribble's. The shot is refused only
      // if the player is outside the opposing penalty area and this direction also misses the box
      // window.
      if (DRIBBLE_players()->StickDirection(p, &stick)) dir = stick;
      if (!PITCH_isInPenaltyAreaOfEnd(opposingEnd, &pos, 0) &&
          !PITCH_isHeadingInBoxWindow(pos, dir, opposingEnd))
        refused = true;
    }
    if (SIM_now() - slot->requestTick > kDribbleRequestMaxAge || refused) {
      DRIBBLE_cancelKick(p);
      return CONTACT_NOTHING;
    }
  }
  f->headLookMode = 4;
  f->headLookTicks = 0;
  // The aim goes in first and the slot is refreshed after it, because the contact search below
  // works from the request's heading.
  dribble_updateKickAim(p);
  slot->Refresh();
  KickContactSolution solution;
  std::uint32_t result;
  if (record) {
    ContactSolution solved;
    result = dribble_tryContactRecord(p, slot->request.heading, record, &solved, nullptr, nullptr, false, false);
    if ((result & CONTACT_MEETS) && !CONTACT_toKickSolution(p, solved, &solution)) result = CONTACT_NOTHING;
  } else {
    result = dribble_solveKickContact(p, &solution, allowMissHeader);
  }
  if (!(result & (CONTACT_MEETS | CONTACT_FALLBACK))) return result;
  // Read before DRIBBLE_begin, which may change the task; afterwards it could no longer be told
  // that the kick came out of a first touch.
  const bool fromFirstTouch = Task(p) == TASK_FIRST_TOUCH && f->touchSerial != 0;
  if (Task(p) != TASK_DRIBBLE) DRIBBLE_begin(p);
  if (!dribble_playContact(p, solution, true)) {
    DRIBBLE_players()->EnterTouchState(p, 0);
    return CONTACT_NOTHING;
  }
  if (fromFirstTouch) DRIBBLE_setPossessionMarks(p);
  return result;
}

void dribble_stateKick(DRIBBLE_INFO_DEF* info, Player* p) {
  // A branching touch being played steers by the dribble's direction.
  if (MOVERT::Actor* a = ActorOf(p); a && a->CurrentInstance() &&
                                     a->CurrentInstance()->GetTypeHash() == MOVERT::BranchingTouch::TypeHash())
    static_cast<MOVERT::BranchingTouch*>(a->CurrentInstance().get())->targetDirection = info->direction;
  dribble_updateKickAim(p);
  KickRequestSlot* slot = KICKREQ_getSlot(p);
  const std::int32_t now = SIM_now();
  // Covers the last eight ticks and the strike tick itself. It must stand before the launch below,
  // which returns from the method.
  if (slot && slot->request.kind == KICKKIND_SHOT && info->eventTick - now <= 8 && info->eventTick >= now)
    DRIBBLE_players()->NotifyShotComing(p);
  // Testing with >= still strikes if the exact tick was passed over, and kickStruck, set by the
  // launch, keeps later ticks from striking again.
  if (now >= info->eventTick) {
    if (info->kickArmed && !info->kickStruck) dribble_launchKick(p, info);
    return;
  }
  // Close to the strike nothing else is started; before it the pace
  // control's window may still offer its move.
  if (info->eventTick - now <= kKickQuietTicks) return;
  // With the strike due at 1012 and a pace tick of 1005, the window is looked at from 1001 to
  // 1008. Tick 1009 is still within reach of the pace tick but already falls in the three quiet
  // ticks.
  const std::int32_t fromPace = now - info->paceTick;
  if (fromPace >= -kKickPaceReach && fromPace <= kKickPaceReach) dribble_checkPaceWindow(p, info, &info->deke);
}

namespace {
// Rebuilds the contact record from the byte array by memcpy, as the array need not be aligned for
// floats or integers. dribble_playContact writes the switch flag and the spin sign, and
// dribble_launchKick the reach kind just before this is read.
KickContact KickContactOf(const DRIBBLE_INFO_DEF* info) {
  KickContact c{};
  const std::uint8_t* x = info->kickExtra;
  c.switchToTag = x[kKickExtraSwitchToTag];
  std::memcpy(&c.contactValue, x + kKickExtraContactValue, sizeof c.contactValue);
  std::memcpy(&c.reachKind, x + kKickExtraReachKind, sizeof c.reachKind);
  c.limitHeading = x[kKickExtraLimitHeading];
  std::memcpy(&c.spinSign, x + kKickExtraSpinSign, sizeof c.spinSign);
  return c;
}
}  // namespace

std::uint32_t dribble_shotFlagWord(const Player* p, const DRIBBLE_INFO_DEF* info) {
  const MOVERT::CannedSequence* s = info->kickSequence;
  std::uint32_t w = 0;
  if (s) {
    const std::uint32_t fl = s->flags;
    if (s->category == 15) {
      // The bit is added when the player's footedness agrees with the sequence's 0x4000 flag,
      // whether both hold or neither does. Such a shot with a positive direction, struck before
      // any other touch, with no other flag counted, gives 0x10 + 0x20 + 8 = 0x38.
      if (DRIBBLE_players()->LeftFooted(p) == ((fl & 0x4000) != 0)) w += 0x10;
      KickRequestSlot* slot = KICKREQ_getSlot(p);
      if (slot && slot->request.kind == KICKKIND_SHOT) {
        if (slot->request.shot.direction > 0) w += 0x20;
        else if (slot->request.shot.direction < 0) w += 0x40;
      }
      if (fl & 0x20000) w += 0x80;
      if (fl & 0x10) w += 0x02;
      if (fl & 0x20) w += 0x100;
      if (fl & 0x100) w += 0x200;
    } else if (s->category == 5) {
      if (fl & 0x20) w = 5;
      if (fl & 0x10) w += 4;
    } else if (s->category == 6) {
      if (fl & 0x10) w = 4;
      if (fl & 0x04) w += 512;
    }
  }
  if (info->touchCount == 0) w += 8;
  return w;
}

// Describes the strike for the shooting code. The request supplies direction and power, with the
// info's aim and power standing in when there is no slot; the tolerances say how far the shot may
// leave the animation's direction on either side.
ShotContact dribble_shotContact(const Player* p, const DRIBBLE_INFO_DEF* info) {
  ShotContact c{};
  const KickRequestSlot* slot = KICKREQ_getSlot(p);
  const KICK_REQUEST_DEF* r = slot ? &slot->request : nullptr;
  c.direction = r ? r->shot.direction : info->kickAim;
  c.flags = dribble_shotFlagWord(p, info);
  c.power = r ? r->shot.power : info->kickPower;
  c.animDirection = r ? r->heading : c.direction;
  c.rightTolerance = c.leftTolerance = kShotFreeTolerance;
  if (const MOVERT::CannedSequence* kick = info->kickSequence) {
    c.animFlags = kick->flags;
    c.animKind = kick->category;
    // The window is the animation's own, about the actor's facing.
    MOVERT::DirectionWindow w;
    const MOVERT::Actor* a = ActorOf(const_cast<Player*>(p));
    if (a && kick->GetDirectionWindow(&w)) {
      // The window's centre is relative to the actor, so a facing of 0.9 and a centre of 0.2 add
      // up to 1.1 turns and wrap to 0.1. Its upper side becomes the right tolerance and its lower
      // side the left.
      c.animDirection = MATH_wrapTurns(a->GetFacing() + w.centre);
      c.rightTolerance = w.above;
      c.leftTolerance = w.below;
    }
  }
  return c;
}

// Strikes the ball: completes the request, launches by its kind, records the pass or shot on the
// ball, prepares the receiver, leaves the dribble and sends the events. It also accepts an info
// with no kick sequence, as DRIBBLE_kickFromTask passes.
void dribble_launchKick(Player* p, DRIBBLE_INFO_DEF* info) {
  KickRequestSlot* slot = KICKREQ_getSlot(p);
  DribblePlayerFields* f = Fields(p);
  if (!slot || !slot->active || !f) {
    DRIBBLE_exit(p, false);
    return;
  }
  const MOVERT::CannedSequence* kick = info->kickSequence;
  const bool clearance = slot->kickType == KICK_CLEARANCE;
  std::uint32_t F = static_cast<std::uint32_t>(slot->GetKickClass());
  if (kick && ((kick->category == 5 && (kick->flags & 0x30)) || (kick->category == 6 && (kick->flags & 0x10))))
    F |= 8;
  if (kick && kick->category == 5 && (kick->flags & 0xc0)) F |= 0x20;
  dribble_sendPossessionEvent(p);
  BALL_setPossessor(p, 0);
  BALL_STATE_DEF& ball = BALL_state();
  // Cleared first so that a shot or a tag kick does not leave the last pass's receiver on the
  // ball; the passing kinds fill it in again below.
  ball.passReceiver = nullptr;
  KICK_REQUEST_DEF& r = slot->request;
  if (r.kind == KICKKIND_LOFTED && kick) {
    std::uint32_t style = 0;
    if (kick->category == 15 && (kick->flags & 0x1118) == 0x1118) style = 1;
    else if (kick->category == 6 && (kick->flags & 0x200)) style = 2;
    else if (kick->category == 6 && (kick->flags & 0x100)) style = 3;
    std::memcpy(info->kickExtra + kKickExtraReachKind, &style, sizeof style);
  }
  // The reach kind must be in kickExtra by now, since Finalize gets the record built from it. The
  // request is held by reference, so the cases below read what Finalize leaves there.
  slot->Finalize(KickContactOf(info));
  const std::int32_t stay = DRIBBLE_ballStayClass(kick, Task(p));
  // Copied before the launch, because the clearance and switch-of-play tests further down need the
  // place the ball was kicked from.
  const COORD3 from = ball.position;
  const Player* receiver = nullptr;
  std::int32_t arrival = 0;
  COORD3 target = r.target;
  // The kick report's word: a shot's flag word with its line class.
  std::uint32_t report = 0;
  switch (r.kind) {
    case KICKKIND_TAG: {
      ContactSurface surface{};
      BALL_makeContactSurface(&surface, r.tag.a, 1.0f, nullptr);
      // When the launch by this contact fails, the surface is mirrored in x and tried once more.
      // The flags are registered by a separate call here, while the pass, lofted and cross cases
      // hand F to their launch.
      if (!BALL_launchByContact(p, surface, 0, 1, false, false, 0, r.speed, 0, 0)) {
        COORD3 n = r.tag.a;
        n.x = -n.x;
        BALL_makeContactSurface(&surface, n, 1.0f, nullptr);
        BALL_launchByContact(p, surface, 0, 1, false, false, 0, r.speed, 0, 0);
      }
      BALL_registerKick(p, F);
      BALL_setLastTouchKind(stay);
      break;
    }
    case KICKKIND_PASS: {
      COORD3 v{0, 0, 0};
      target = r.pass.target;
      arrival = r.pass.ticks;
      // The flight time is raised to at least one tick, so a pass without an arrival time does not
      // ask the solver for a flight of zero.
      BALL_solvePrettyPass(from, target, arrival > 0 ? arrival : 1, r.pass.curl, true, &v);
      const float h = MATH_sqrt(v.x * v.x + v.z * v.z);
      // Only the ground speed is capped. A pass at twice the cap has x and z halved, which keeps
      // its line, while the vertical speed stays as solved; the arrival count is not lengthened to
      // match.
      if (h > kDribblePassSpeedCap) {
        v.x *= kDribblePassSpeedCap / h;
        v.z *= kDribblePassSpeedCap / h;
      }
      BALL_launch(p, v, 0, r.pass.backSpin, 0, F);
      BALL_setLastTouchKind(stay);
      receiver = r.pass.receiver;
      break;
    }
    case KICKKIND_LOFTED: {
      target = r.lob.target;
      arrival = r.lob.ticks;
      COORD3 v{0, 0, 0};
      // A lob with an apex height is solved for that height; if none is given, or no solution
      // exists, it is launched to arrive in the given number of ticks instead.
      if (r.lob.apexHeight > 0 &&
          BALL_solveLobByApex(from, target, r.lob.curl, r.lob.backSpin, r.lob.apexHeight, false, 22.5f, 22.5f, &v)) {
        BALL_launch(p, v, r.lob.curl, r.lob.backSpin, 0, F);
      } else {
        BALL_launchToTarget(p, target, arrival > 0 ? arrival : 1, r.lob.curl, r.lob.backSpin, F, false, false);
      }
      BALL_setLastTouchKind(stay);
      receiver = r.lob.receiver;
      break;
    }
    case KICKKIND_CROSS: {
      F |= 0x20000;
      target = r.cross.target;
      arrival = r.cross.ticks;
      COORD3 v{0, 0, 0};
      // Pass kinds 8 and 6 name a planned receiver, who is sent on his run below. If the cross is
      // also a ground cross, a bouncing flight is searched for first, and the plain aim is solved
      // when that finds none. Other crosses leave without a receiver.
      const std::int32_t passKind = KICK_services() ? KICK_services()->PassKind(p) : 0;
      bool solved = false;
      if ((passKind == 8 || passKind == 6) && r.cross.groundCross)
        solved = BALL_searchBouncingLob(from, target, arrival, r.cross.curl, &v);
      if (!solved) BALL_solveAim(from, target, r.cross.curl, r.cross.backSpin, arrival > 0 ? arrival : 1, &v);
      BALL_launch(p, v, r.cross.curl, r.cross.backSpin, 0, F);
      BALL_setLastTouchKind(stay);
      if (passKind == 8 || passKind == 6) {
        receiver = KICK_services() ? KICK_services()->PassPlanFor(p, passKind).receiver : nullptr;
        if (receiver) DRIBBLE_players()->StartAttackRun(receiver, target, 0);
      }
      break;
    }
    case KICKKIND_SHOT: {
      report = dribble_shotFlagWord(p, info);
      if (KickServices* services = KICK_services()) services->ShotStrike(p, dribble_shotContact(p, info));
      // The struck line against the keeper: straight at him or wide of him.
      const std::int32_t line = DRIBBLE_players()->ShotLineClass(p);
      if (line == 0) report += 4;
      else if (line == 2) report += 0x10;
      BALL_setLastTouchKind(stay);
      ball.status |= BALLSTATUS_KICK_IN_FLIGHT;
      DRIBBLE_players()->RecordShot(p);
      break;
    }
    default: break;
  }
  // The keeper who must react hears of the flight as it starts (he may have
  // the kick re-aimed at his save).
  if (r.kind >= KICKKIND_PASS && r.kind <= KICKKIND_SHOT)
    BALL_alertGoalkeeper(p, ball.curl, ball.backSpin, static_cast<std::int32_t>(F), 1);
  // Done after the launch, so that passSerial holds the serial of this very flight. Tag kicks and
  // shots are left out and keep the receiver cleared above.
  if (r.kind >= KICKKIND_PASS && r.kind <= KICKKIND_CROSS) {
    ball.passKind = slot->GetKickCode();
    ball.passSerial = ball.motionSerial;
    ball.passReceiver = receiver;
    ball.passTarget = target;
  }
  BALL_releasePossessor(p, false, true);
  f->touchSerial = info->ballSerial = ball.motionSerial;
  // Raised after the launch because the shot's flag word tests for a touch count of 0 to mark a
  // first-time strike.
  ++info->touchCount;
  info->kickStruck = 1;
  if (receiver && r.kind >= KICKKIND_PASS && r.kind <= KICKKIND_CROSS) {
    auto* rcv = const_cast<Player*>(receiver);
    // A receiver in formation slot 0 is not sent into a touch state when the kick has flag 8; the
    // controller is cleared instead. Other receivers wait for the arrival ticks of a ground pass,
    // but get 0 for lofted kicks and crosses.
    if (LOCO_players()->FormationSlot(rcv) == 0 && (F & 8)) BALL_setController(nullptr);
    else DRIBBLE_players()->EnterTouchState(rcv, (r.kind == KICKKIND_LOFTED || r.kind == KICKKIND_CROSS) ? 0 : arrival);
  }
  f->lastKickTick = SIM_now();
  DRIBBLE_exit(p, false);
  dribble_sendReceiveEvent(p);
  DribbleKickFields e{};
  e.player = p;
  e.report = report;
  e.flags = F;
  const float pw = info->kickPower * 100;
  // The power is reported in hundredths and held to 0 to 100: 0.5 gives 50 and 1.2 gives 100.
  e.power = pw < 0 ? 0 : pw > 100 ? 100 : SIM_floatToInt(pw);
  e.side = DRIBBLE_players()->Side(p);
  e.position = ball.position;
  if ((F & 0x01) && clearance) {
    // Under pressure: a recent possession change, the ball deep in the own
    // three fifths, an opponent close to it.
    const std::int32_t side = DRIBBLE_players()->Side(p);
    const float goalZ = DRIBBLE_players()->EndIndex(side) == 1 ? PITCH_constants().halfLength
                                                                : -PITCH_constants().halfLength;
    // Starts out huge, so that if no opponent is found the distance test fails and the clearance
    // does not count as under pressure.
    float oppDistance = 1e9f;
    if (BALL_players()) BALL_players()->NearestOutfield(1 - side, from, &oppDistance);
    const bool pressure = SIM_now() - ball.possessionChangeTick < 100 &&
                          SIM_abs(from.z - goalZ) < 0.6f * PITCH_constants().halfLength && oppDistance < 640;
    DRIBBLE_players()->CountClearance(p, pressure);
  }
  e.clearanceUnderPressure = clearance;
  // The ball must change sides of the pitch's long axis and travel more than 960 across it: from x
  // -500 to 480 is 980 and counts, from -400 to 500 is 900 and does not.
  e.switchOfPlay = !clearance && ((from.x < 0) != (target.x < 0)) && MATH_abs(target.x - from.x) > 960;
  BALL_sendEvent<84>(e);
}

// Goes straight to FileRequest, so it neither cancels a request not yet started nor touches the
// charge or the repeat flag. The point, time and spin are fixed here, not steered by an aim.
bool DRIBBLE_requestLobTargetTime(Player* p, const COORD3& point, std::int32_t ticks, float curl, float backSpin) {
  if (!InBallTask(p)) return false;
  KickInput in{};
  in.target = point;
  in.ticks = static_cast<float>(ticks);
  in.curl = curl;
  in.backSpin = backSpin;
  return FileRequest(p, KICK_LOB_TARGET_TIME, in, false);
}

// Kicks at once for a player who has no wind-up. It files a target-time request and launches it
// through a zeroed temporary info, whose touch count and marks are thrown away afterwards. The
// slot is reset first, so an earlier request is lost even if this one is refused.
void DRIBBLE_kickFromTask(Player* p, const COORD3& point, std::int32_t ticks, const Player* receiver,
                          std::uint32_t flags) {
  (void)receiver;
  KickRequestSlot* slot = KICKREQ_getSlot(p);
  if (!slot) return;
  DRIBBLE_INFO_DEF temporary;
  std::memset(&temporary, 0, sizeof temporary);
  slot->Reset();
  KickInput in{};
  in.target = point;
  in.ticks = static_cast<float>(ticks);
  std::int32_t type = KICK_LOB_TARGET_TIME;
  // Flag 0x02 chooses the pass form; without it the kick is a lob with a little backspin and no
  // curl.
  if (flags & 0x02) {
    type = KICK_PASS_TARGET_TIME;
    in.byte1 = 1;
  } else {
    in.curl = 0;
    in.backSpin = 0.02f;
  }
  in.type = type;
  if (!slot->Request(type, in, p)) return;
  temporary.kickPending = 1;
  dribble_launchKick(p, &temporary);
}

namespace {
// The run into the goal kicks its lob at once, as it does its pass (extra
// word 1): filed without its arming byte, as a held button files it, the
// lob was dropped and filed again every tick and never kicked.
void DribbleIntoGoalLob(Player* p, float aim) { Request(p, KICK_LOB, aim, 1.0f, 1, false); }
}  // namespace

void dribble_chooseDribbleIntoGoalAction(Player* p) {
  DRIBBLE_INFO_DEF* info = Info(p);
  MOVERT::Actor* actor = ActorOf(p);
  if (!info || !actor) return;
  // Both numbers are drawn before the branches, so a call that reaches this point uses two
  // whichever action it picks. The first spreads the aim by up to 0.0625 turns, 22.5 degrees,
  // either way; the low bits of the second choose the action.
  const std::uint32_t r1 = SSRand::Next(SSRAND_TAG(dribble_chooseDribbleIntoGoalAction), __LINE__) & 0xFFFF;
  const std::uint32_t r2 = SSRand::Next(SSRAND_TAG(dribble_chooseDribbleIntoGoalAction), __LINE__) & 0xFFFF;
  const float offset = static_cast<float>(r1) / 65535.0f * 0.125f - 0.0625f;
  const std::int32_t end = DRIBBLE_players()->EndIndex(DRIBBLE_players()->Side(p));
  const float s = end == 0 ? 1.0f : -1.0f;
  const float L = PITCH_constants().halfLength;
  const COORD3 pos = actor->RootPosition();
  const COORD3 touch = info->touchPoint;
  DribblePlayerFields* f = Fields(p);
  if ((pos.z >= 0) == (end == 1)) {
    const float travel = actor->CurrentInstance() ? actor->CurrentInstance()->GetMoveDirection() : 0.0f;
    // In the player's own half the aim is a point 60 inside his own goal line, on the side he is
    // moving towards. When the touch point is within 12 of that line he passes; elsewhere the low
    // bit of r2 decides between pass and lob.
    const float lineZ = (end == 1 ? L : -L) + 60 * s;
    const COORD3 target{MATH_sinTurns(travel) < 0 ? -201.408f : 201.408f, 0, lineZ};
    const float aim = MATH_wrapTurns(LOCO_headingTo(pos, target) + offset);
    if ((touch.z - lineZ) * -s > 48 || (r2 & 1)) {
      DRIBBLE_requestPass(p, aim, 0.5f, 1, false);
      if (r2 & 2) f->goalRunMark = 1;
    } else {
      DribbleIntoGoalLob(p, aim);
    }
  } else {
    // In the other half the aim is the middle of the goal at a depth of 120 behind the line. For
    // end 0 that is z = L + 120. A touch point within 16 of that depth brings a shot, otherwise
    // bit 1 of r2 picks the lob or the pass.
    const float lineZ = (end == 1 ? -L : L) + 120 * s;
    const COORD3 target{0, 0, lineZ};
    const float aim = MATH_wrapTurns(LOCO_headingTo(pos, target) + offset);
    if (SIM_abs(touch.z - lineZ) <= 16) {
      DRIBBLE_requestShot(p, aim, 1.0f, 1, 0, 0, false);
    } else if (r2 & 2) {
      DribbleIntoGoalLob(p, aim);
    } else {
      DRIBBLE_requestPass(p, aim, 0.5f, 1, false);
      f->goalRunMark = 1;
    }
  }
}
