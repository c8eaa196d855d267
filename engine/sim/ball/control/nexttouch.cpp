// Next-touch claims, the running dribble's callbacks, the second contact of
// two-contact kicks, the hand-over into the dribble and the touch events.
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballevents.h"
#include "engine/sim/ball/control/contactsolve.h"
#include "engine/sim/ball/control/controlinternal.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/ball/control/dribbleevents.h"
#include "engine/sim/ball/control/skillmoves.h"
#include "engine/sim/ball/control/targeting.h"
#include "engine/sim/ball/control/trapinstance.h"
#include "engine/sim/players/live/live.h"
#include "engine/sim/ball/kick.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/channel.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/loco/dribbleinst.h"
#include "engine/sim/players/loco/dribbletouch.h"
#include "engine/sim/players/loco/geom.h"
#include "engine/sim/players/loco/locoplayers.h"
#include "engine/sim/players/simfloat.h"

namespace {

using namespace dribblecontrol;

// The one shared record of who plays the ball next, where and when. Its fields count while valid
// is set. Claims fill it, and a release clears the flag and may pass the record to another
// claimant.
NEXT_TOUCH_DEF g_next{};
// Motion serials of the latest canned and trap touches. DRIBBLE_isMotionTouched compares them with
// the ball's current motion.
std::int32_t g_lastCannedTouchSerial = 0;
std::int32_t g_lastTrapTouchSerial = 0;
std::int32_t g_sideClaimTick[2] = {0, 0};


struct TouchTag {
  std::int32_t frame = 0;
  float heading = 0, distance = 0, height = 0;
};
// The n-th ball-contact tag (kind 27) of a sequence.
bool ContactTag(const MOVERT::Sequence* s, int n, TouchTag* out) {
  if (!s) return false;
  for (int i = 0; i < s->tagCount; ++i) {
    const MOVERT::SequenceTag& t = s->tags[i];
    if (t.id() != 27) continue;
    if (n-- > 0) continue;
    // The frame is a signed 16-bit value, while distance and height are unsigned 16-bit values
    // around a float heading.
    out->frame = static_cast<std::int16_t>(t.U16(2));
    out->heading = t.F32(4);
    out->distance = static_cast<float>(t.U16(8));
    out->height = static_cast<float>(t.U16(10));
    return true;
  }
  return false;
}

// The kick code of the current motion's pass kind.
std::int32_t KickCode() {
  switch (BALL_state().passKind) {
    case 6: return 4;
    case 2: return 1;
    case 3: return 6;
    case 4: return 7;
    case 1: return 5;
    default: return 0;
  }
}

}  // namespace

NEXT_TOUCH_DEF& NEXTTOUCH_record() { return g_next; }
// The mask keeps the index at 0 or 1 whatever side is passed.
std::int32_t NEXTTOUCH_sideClaimTick(std::int32_t side) { return g_sideClaimTick[side & 1]; }
void NEXTTOUCH_reset() {
  g_next = NEXT_TOUCH_DEF{};
  g_sideClaimTick[0] = g_sideClaimTick[1] = 0;
}

// Scans the side's 11 slots in order and returns the first player in the first-touch or dribble
// task. A dribbler whose kick has already struck the ball is passed over, because his part in this
// motion is done.
Player* TEAM_findBallPlayer(std::int32_t side) {
  DribblePlayers* players = DRIBBLE_players();
  if (!players) return nullptr;
  for (std::int32_t i = 0; i < 11; ++i) {
    Player* p = players->PlayerAt(side, i);
    if (!p) continue;
    const std::int32_t task = Task(p);
    if (task == TASK_FIRST_TOUCH) return p;
    if (task == TASK_DRIBBLE) {
      const DribblePlayerFields* f = Fields(p);
      const DRIBBLE_INFO_DEF* info = Info(p);
      if (!(f && info && f->subState == DRIBBLE_SUB_KICK && info->kickStruck)) return p;
    }
  }
  return nullptr;
}

// Compares the claims of the two sides' ball players and hands out the lower tick. A claim tick of
// 0 means no claim, so with none on either side the result is false and the tick is 0. The other
// outputs are then left as the caller set them, and any pointer may be null.
bool NEXTTOUCH_findEarliest(Player** player, std::int32_t* tick, COORD3* point, std::int32_t* requested,
                            std::uint8_t* flag) {
  std::int32_t best = 0;
  for (std::int32_t side = 0; side < 2; ++side) {
    Player* p = TEAM_findBallPlayer(side);
    if (!p) continue;
    const DRIBBLE_INFO_DEF* info = Info(p);
    // Noted before the test for 0, so a ball player without a claim also clears his side's tick.
    g_sideClaimTick[side] = info->claimTick;
    if (info->claimTick == 0) continue;
    // Ties keep side 0.
    if (best != 0 && info->claimTick >= best) continue;
    best = info->claimTick;
    if (point) *point = info->touchPoint;
    if (requested) *requested = info->claimRequestTick;
    if (flag) *flag = info->claimFlag;
    if (player) *player = p;
  }
  if (tick) *tick = best;
  return best != 0;
}

// Writes the claim into the player's own info first, then looks for the earliest claim over both
// sides and gives that one the shared record. The return value is the winner, who need not be p,
// so a caller must not assume that its claim took the record.
const Player* NEXTTOUCH_claim(Player* p, std::int32_t tick, const COORD3& point, std::uint8_t flag) {
  if (InBallTask(p)) {
    DRIBBLE_INFO_DEF* info = Info(p);
    info->claimTick = info->claimRequestTick = tick;
    info->touchPoint = point;
    info->claimFlag = flag;
    // Keeps the lowest tick claimed that has not passed yet. At tick 50 with 60 stored, a claim
    // for 70 leaves 60 and one for 55 replaces it; with 40 stored, 70 replaces it because 40 is
    // over.
    if (info->earliestClaimTick < SIM_now() || tick < info->earliestClaimTick) info->earliestClaimTick = tick;
  }
  Player* other = nullptr;
  std::int32_t otherTick = 0;
  COORD3 otherPoint{0, 0, 0};
  std::uint8_t otherFlag = 0;
  // A claim of the same tick keeps side 0's claimant, whichever claimed
  // first.
  const bool found = NEXTTOUCH_findEarliest(&other, &otherTick, &otherPoint, nullptr, &otherFlag);
  // If side 1 claims tick 100 while side 0's player already holds a claim for 100, side 0's player
  // keeps the record.
  const bool tieToSideZero = found && otherTick == tick && other != p && DRIBBLE_players()->Side(other) == 0;
  if (found && (otherTick < tick || tieToSideZero)) {
    g_next.tick = otherTick;
    g_next.point = otherPoint;
    g_next.player = other;
    if (other == p) g_next.flag = otherFlag;
  } else {
    g_next.player = p;
    g_next.tick = tick;
    g_next.point = point;
    g_next.flag = flag;
  }
  // The ball's controller follows the record's winner, not the player who has just claimed.
  BALL_setController(g_next.player);
  g_next.valid = 1;
  return g_next.player;
}

// Moves the requested tick without moving the claim itself, so the shared record stays as it is.
void NEXTTOUCH_noteRequest(Player* p, std::int32_t tick) {
  if (!InBallTask(p)) return;
  DRIBBLE_INFO_DEF* info = Info(p);
  info->claimRequestTick = tick;
  if (info->earliestClaimTick < SIM_now() || tick < info->earliestClaimTick) info->earliestClaimTick = tick;
}

// Gives up the shared record if it is p's, and then finds the ball a new controller: the possessor
// if one remains, otherwise the earliest claimant.
void NEXTTOUCH_release(Player* p) {
  if (g_next.player == p && g_next.valid == 1) {
    // Cleared before the search below, whose claim sets it again if a claimant is found.
    g_next.valid = 0;
    BALL_releasePossessor(p, false, true);
    if (BALL_state().possessor) {
      BALL_setController(BALL_state().possessor);
    } else {
      Player* owner = nullptr;
      std::int32_t tick = 0, requested = 0;
      COORD3 point{0, 0, 0};
      std::uint8_t flag = 0;
      if (NEXTTOUCH_findEarliest(&owner, &tick, &point, &requested, &flag) && owner) {
        NEXTTOUCH_claim(owner, tick, point, flag);
        // The claim above has overwritten the requested tick with the claim tick, so the value
        // read beforehand is put back.
        NEXTTOUCH_noteRequest(owner, requested);
      }
    }
  }
  // Runs even when the record was not p's, so that he does not stay controller after letting go.
  if (BALL_state().controller == p) BALL_setController(nullptr);
}

bool BALL_getNextTouch(const Player** player, std::int32_t* tick, COORD3* point, bool skipFlagged) {
  // A touch due on the current tick still counts; one from an earlier tick is stale.
  if (!g_next.valid || g_next.tick < SIM_now()) return false;
  if (skipFlagged && g_next.flag) return false;
  if (player) *player = g_next.player;
  if (tick) *tick = g_next.tick;
  if (point) *point = g_next.point;
  return true;
}

bool NEXTTOUCH_isNotImminent(const Player* p) {
  const std::int32_t now = SIM_now();
  // Imminent means 1 to 19 ticks ahead. At tick 100 a touch at 101 or 119 gives false, while one
  // at 100 or 120 gives true.
  return !(g_next.valid && g_next.player == p && g_next.tick > now && g_next.tick - now < 20);
}

// Uses the recorded touch point while it is current and p does not have the ball. Otherwise it
// takes the ball's forecast position 8 ticks ahead, with the present position filled in first as
// the starting value.
void NEXTTOUCH_getPoint(const Player* p, COORD3* point) {
  if (BALL_state().possessor != p && g_next.valid && g_next.tick >= SIM_now()) {
    *point = g_next.point;
    return;
  }
  *point = BALL_state().position;
  BALL_forecastGetPosition(8, true, point, nullptr);
}

// Reads the player's own claim, whether or not it won the shared record. A claim whose tick has
// passed is refused.
bool DRIBBLE_getOwnClaim(const Player* p, std::int32_t* tick, COORD3* point) {
  if (!InBallTask(p)) return false;
  const DRIBBLE_INFO_DEF* info = Info(p);
  if (info->claimTick == 0 || info->claimTick < SIM_now()) return false;
  if (tick) *tick = info->claimTick;
  if (point) *point = info->touchPoint;
  return true;
}

bool DRIBBLE_getClaimTimes(const Player* p, std::int32_t* earliest, std::int32_t* claim) {
  if (!InBallTask(p)) return false;
  const DRIBBLE_INFO_DEF* info = Info(p);
  if (info->claimTick == 0 || info->claimTick < SIM_now()) return false;
  if (claim) *claim = info->claimTick;
  if (earliest) {
    // The earliest tick is used if it has not passed and comes before the request. At tick 100
    // with a request for 110, an earliest of 104 gives 104, but 98 gives 110.
    const bool usable = info->earliestClaimTick >= SIM_now() && info->earliestClaimTick < info->claimRequestTick;
    *earliest = usable ? info->earliestClaimTick : info->claimRequestTick;
  }
  return true;
}

// Books a touch made by the running dribble: the current motion's serial is stored as the player's
// own, he becomes possessor, and the next touch is announced. The follow-on pointer must be null
// or a SequenceInstance, since it is cast without a check.
void dribble_onTouch(Player* p, const COORD3& point, float, std::int32_t ticksAhead, void* followOn) {
  if (Task(p) != TASK_DRIBBLE) return;
  DRIBBLE_INFO_DEF* info = Info(p);
  DribblePlayerFields* f = Fields(p);
  info->ballSerial = f->touchSerial = BALL_state().motionSerial;
  ++info->touchCount;
  BALL_setPossessor(p, 0);
  DRIBBLE_players()->AnnounceTouch(p, ticksAhead, point);
  auto* next = static_cast<MOVERT::SequenceInstance*>(followOn);
  const MOVERT::CannedSequence* s = next ? SEQ_asCanned(next->GetSequence()) : nullptr;
  // A follow-on of category 26 sets the skill lock tick to the end of its duration, counted from
  // now.
  if (s && s->category == 26) info->skillLockTick = SIM_now() + SIM_floatToInt(s->GetDuration());
}

void dribble_onRunEnd(Player* p, float ticks, void*) {
  const DribblePlayerFields* f = Fields(p);
  // The move is announced just while the dribble is in its run state; in any other state the
  // callback does nothing.
  if (Task(p) == TASK_DRIBBLE && f && f->subState == DRIBBLE_SUB_RUN)
    DRIBBLE_players()->AnnounceMove(p, SIM_floatToInt(ticks), false);
}

// The keeper facing a dribbler is warned from 8 ticks before the second
// touch until it is played.
constexpr std::int32_t kKeeperWarningTicks = 8;

// Waits until the event tick, then sends the ball from the first contact to the place where the
// sequence's second contact tag expects it. Returns 0 while waiting or when the tags are missing,
// and 1 once the ball is on its way.
std::int32_t dribble_stateSecondTouch(DRIBBLE_INFO_DEF* info, Player* p) {
  if (SIM_now() < info->eventTick) {
    if (info->eventTick - SIM_now() <= kKeeperWarningTicks && DRIBBLE_players()) DRIBBLE_players()->WarnOpposingKeeper(p);
    return 0;
  }
  TouchTag first, second;
  // Without two contact tags there is no path to work out, so the state goes on to the kick and
  // the ball is left alone.
  if (!ContactTag(info->kickSequence, 0, &first) || !ContactTag(info->kickSequence, 1, &second)) {
    DribblePlayerFields* f = Fields(p);
    f->subState = DRIBBLE_SUB_KICK;
    f->counter = 0;
    return 0;
  }
  MOVERT::Actor* actor = ActorOf(p);
  const float facing = actor ? actor->GetFacing() : 0.0f;
  // Works back from the ball to the body position that the first tag implies. The second tag is
  // then measured from that same point, so the two contacts keep their spacing from the sequence.
  const COORD3 foot = LOCO_along(BALL_state().position, -first.distance, first.heading + facing);
  COORD3 target = LOCO_along(foot, second.distance, second.heading + facing);
  target.y = second.height;
  // Frames are taken as ticks: contacts at frames 12 and 30 give the ball 18 ticks to travel and
  // set the next event 18 ticks from now.
  const std::int32_t ticks = second.frame - first.frame;
  info->eventTick = SIM_now() + ticks;
  // The launch gets at least one tick, even if the tags share a frame or stand in reverse order.
  const std::int32_t n = ticks > 0 ? ticks : 1;
  // A contact higher than 8 is reached through the air, a lower one along the ground.
  if (target.y > 8) BALL_launchToTarget(p, target, n, 0, 0, 0, false, false);
  else BALL_launchAlongGround(p, target, n, 0, 0);
  DribblePlayerFields* f = Fields(p);
  f->subState = DRIBBLE_SUB_KICK;
  f->counter = 0;
  ++info->touchCount;
  // Read after the launch, so the stored serials belong to the motion that the launch leaves
  // current.
  info->ballSerial = f->touchSerial = BALL_state().motionSerial;
  NEXTTOUCH_claim(p, info->eventTick, target, 0);
  return 1;
}

namespace {
// The first ball key (tag 28) whose frame lies after the time.
const MOVERT::SequenceTag* BallKeyAfter(const MOVERT::Sequence* s, float time) {
  if (!s) return nullptr;
  for (int i = 0; i < s->tagCount; ++i) {
    const MOVERT::SequenceTag& t = s->tags[i];
    if (t.id() == 28 && static_cast<float>(static_cast<std::int16_t>(t.U16(2))) > time) return &t;
  }
  return nullptr;
}
}  // namespace

// Fills the skill's contact record from the next ball key: when the ball is met, where it goes and
// how long it travels. With no key left it sets mode 1 and returns false, and the remaining fields
// keep their old values.
bool dribble_planContact(Player* p, DEKE_INFO_DEF* deke, const MOVERT::CannedSequence* sequence, float time) {
  DekeContact& c = deke->contact;
  // The ball key's fields as they lie: contact frame (16 bits), heading
  // offset (turns), distance and height (floats), release frame and the
  // roll flag (16 bits each).
  const MOVERT::SequenceTag* t = BallKeyAfter(sequence, time);
  if (!t) {
    c.mode = 1;
    return false;
  }
  // A rate of 0 or less counts as normal speed, which also keeps the divisions below from dividing
  // by zero.
  const float rate = c.rate > 0 ? c.rate : 1.0f;
  const std::int32_t frame = static_cast<std::int16_t>(t->U16(2));
  const std::int32_t release = static_cast<std::int16_t>(t->U16(16));
  c.contactFrame = frame;
  // Sequence frames become ticks through the playing rate: contact at 20 and release at 32 with
  // rate 1.5 give 12 / 1.5 = 8 ticks.
  c.travelTicks = SIM_floatToInt(static_cast<float>(release - frame) / rate);
  MOVERT::Actor* actor = ActorOf(p);
  const float now = actor && actor->CurrentInstance() ? actor->CurrentInstance()->GetTime() : 0.0f;
  // Counted from the running instance's time: at time 8, a contact at frame 20 with rate 1.5 is 8
  // ticks away.
  c.contactTick = SIM_now() + SIM_floatToInt(static_cast<float>(SIM_floatToInt(static_cast<float>(frame) - now)) / rate);
  // Measured from the root and facing stored at the start, so the player's movement since then
  // does not shift the target.
  c.target = LOCO_along(c.startRoot, t->F32(8), t->F32(4) + c.startFacing);
  c.target.y = t->F32(12);
  c.roll = static_cast<std::uint8_t>(t->U16(18) != 0);
  c.mode = 0;
  return true;
}

// Claims the touch that follows the contact being played. If another ball key comes, the ball is
// met at its planned target after the travel time. After the last key there is no such plan, so
// the player's reach time and the ball's forecast position at that time are used instead.
void dribble_claimCannedTouch(Player* p, DEKE_INFO_DEF* deke, const MOVERT::CannedSequence* sequence) {
  const DekeContact& c = deke->contact;
  std::int32_t ticks = c.travelTicks;
  COORD3 point = c.target;
  if (!BallKeyAfter(sequence, static_cast<float>(c.contactFrame))) {
    ticks = DRIBBLE_players()->ReachTicks(p);
    point = BALL_state().position;
    BALL_forecastGetPosition(ticks, true, &point, nullptr);
  }
  DRIBBLE_players()->AnnounceTouch(p, ticks, point);
  NEXTTOUCH_claim(p, SIM_now() + ticks, point, 0);
}

// Plays the contact stored by dribble_planContact and then plans the next one. The ball is moved
// first, then the claim and the serials are taken, and the new plan comes last because it
// overwrites the record that the earlier steps read.
void dribble_playPlannedContact(Player* p, DEKE_INFO_DEF* deke, const MOVERT::CannedSequence* sequence) {
  DekeContact& c = deke->contact;
  DRIBBLE_INFO_DEF* info = Info(p);
  // Sprinting cuts the travel time to six tenths in whole ticks: 10 becomes 6 and 5 becomes 3. One
  // tick becomes 0, and the ball is then placed straight on its target.
  if (sequence && (sequence->flags & 0x20000) && info->sprinting) c.travelTicks = c.travelTicks * 6 / 10;
  if (c.travelTicks <= 0) BALL_placeAt(c.target, false);
  else if (c.roll) BALL_launchAlongGround(p, c.target, c.travelTicks, 0, 0);
  else BALL_launchToTarget(p, c.target, c.travelTicks, 0, 0, 0, false, false);
  dribble_claimCannedTouch(p, deke, sequence);
  info->ballSerial = Fields(p)->touchSerial = g_lastCannedTouchSerial = BALL_state().motionSerial;
  ++info->touchCount;
  // Searching from the present contact frame picks the following key and not this one again.
  dribble_planContact(p, deke, sequence, static_cast<float>(c.contactFrame));
}

// Ends the current touch or skill so that the dribble can take over: it starts a fitting follow-on
// motion, steers the player towards the ball and resets his possession fields. With release set he
// also gives up his next-touch claim.
void dribble_handOver(Player* p, bool release) {
  MOVERT::Actor* actor = ActorOf(p);
  LocoActorState* st = LOCO_players() ? LOCO_players()->ActorState(p) : nullptr;
  if (st) st->hasMoveTarget = 0;
  if (actor && actor->CurrentInstance()) {
    MOVERT::SequenceInstance* cur = actor->CurrentInstance().get();
    const std::uint32_t hash = cur->GetTypeHash();
    if (hash == MOVERT::DribbleInstance::TypeHash()) {
      auto* d = static_cast<MOVERT::DribbleInstance*>(cur);
      // A dribble touch still playing is left to finish; otherwise the instance waiting in its
      // channel is started.
      if (!d->TouchPlaying()) {
        MOVERT::SeqInstPtr next = d->TakeChannelInstance();
        if (next) actor->PlaySequence(next, actor->GetFacing(), 0, nullptr, nullptr, 0, 0, 0);
      }
    } else if (hash == MOVERT::TrapInstance::TypeHash() || hash == MOVERT::PlayerTargeting::TypeHash()) {
      // A trap or a targeting run goes on in its follow-on. A trap whose
      // touch is still to come plays on: the touch is its own, and the ball
      // would be left untouched.
      const bool trapBeforeTouch =
          hash == MOVERT::TrapInstance::TypeHash() && !static_cast<MOVERT::TrapInstance*>(cur)->Touched();
      if (!trapBeforeTouch) {
        MOVERT::SeqInstPtr next = cur->NextInstance();
        if (next) actor->PlaySequence(next, actor->GetFacing(), 0, nullptr, nullptr, 0, 0, 0);
      }
    } else if (const MOVERT::CannedSequence* s = SEQ_asCanned(cur->GetSequence())) {
      MOVERT::AnimBank* bank = MOVERT::MatchBank();
      const MOVERT::Sequence* trapStand = bank ? bank->FindSequence("TRAP_STAND") : nullptr;
      // Of the canned sequences, just the trap stand and category 26 with flag 0x200 are replaced
      // by a move group. The others play on.
      const char* group = nullptr;
      if (s == trapStand) group = "PLAYER_WALK_MG";
      else if (s->category == 26 && (s->flags & 0x200)) group = "PHASE_MOVEGROUP_07";
      const MOVERT::Sequence* g = group && bank ? bank->FindSequence(group) : nullptr;
      // The kind is checked before the cast below, which would otherwise treat another sort of
      // sequence as a move group.
      if (g && g->GetKind() == MOVERT::kKindMoveGroup) {
        // The new group takes over the old motion's direction relative to the facing, and its
        // speed, so the player carries on as he was moving.
        const float offset = MATH_wrapTurns(cur->GetMoveDirection() - actor->GetFacing());
        MOVERT::SeqInstPtr mg = MOVERT::MakeInstance<MOVERT::MoveGroupInstance>(
            static_cast<const MOVERT::MoveGroup*>(g), offset, cur->GetSpeed(), 0.0f);
        if (mg) actor->PlaySequence(mg, actor->GetFacing(), 4, nullptr, nullptr, 0, 0, 0);
      }
    }
  }
  if (actor && st) {
    const COORD3 pos = actor->RootPosition();
    const float toBall = MATH_atan2Turns(BALL_state().position.x - pos.x, BALL_state().position.z - pos.z);
    // The target is a point 320 units from the player in the ball's direction, not the ball
    // itself, so it does not shrink to nothing when the ball is at his feet.
    st->moveTarget = LOCO_along(pos, 320, toBall);
    st->hasMoveTarget = 1;
    st->targetFacing = toBall;
    const float v = actor->CurrentInstance() ? actor->CurrentInstance()->GetSpeed() : 0.0f;
    // Read after any change of motion above, so the limit is the speed of what is playing now,
    // capped at the player's top speed.
    st->speedLimit = v < st->topSpeed ? v : st->topSpeed;
  }
  DribblePlayerFields* f = Fields(p);
  f->possessionMark = 100;
  f->touchSerial = 0;
  // The ball at a dribbler's feet is no longer a free kick's.
  DRIBBLE_players()->ForgetFreeKick();
  if (release) NEXTTOUCH_release(p);
}

// Reports how the player came by the ball. If the noted touch is the current motion's, event 140
// names the last kicker when he is p or an opponent, and a teammate's touch sends nothing.
// Otherwise a current pass sends event 142, with 1 if the kicker is on p's side.
void dribble_sendPossessionEvent(Player* p) {
  const BALL_STATE_DEF& ball = BALL_state();
  DribblePlayers* players = DRIBBLE_players();
  if (ball.motionSerial == ball.touchNote.motionSerial && ball.lastKicker) {
    const Player* kicker = ball.lastKicker;
    if (kicker == p) {
      BALL_sendEvent<140>(DribblePossessionFields{p, 1, 0});
    } else if (players->Side(kicker) != players->Side(p)) {
      BALL_sendEvent<140>(DribblePossessionFields{kicker, 1, 1});
    }
  } else if (ball.motionSerial == ball.passSerial && ball.passKind != 0) {
    BALL_sendEvent<142>(DribblePassTouchFields{
        p, ball.position, PITCH_getZoneFlags(p, ball.position),
        ball.lastKicker && players->Side(ball.lastKicker) == players->Side(p) ? 1 : 0, KickCode()});
  }
}

void dribble_sendReceiveEvent(Player* p) {
  const BALL_STATE_DEF& ball = BALL_state();
  // Nothing is sent unless the ball is still in the motion of the latest pass.
  if (ball.motionSerial != ball.passSerial || ball.passKind == 0) return;
  MOVERT::Actor* actor = ActorOf(p);
  const COORD3 pos = actor ? actor->RootPosition() : COORD3{0, 0, 0};
  // The zone is taken from the player's own position here, while the pass event above uses the
  // ball's.
  BALL_sendEvent<141>(DribbleReceiveFields{p, ball.passReceiver, KickCode(), PITCH_getZoneFlags(p, pos)});
}

// The player's touch plan (tasks 26 and 27): his own claim's point and tick
// with its flag; false without one.
bool DRIBBLE_getTouchPlan(const Player* p, COORD3* point, std::int32_t* tick, std::uint8_t* flag) {
  if (!InBallTask(p)) return false;
  const DRIBBLE_INFO_DEF* info = Info(p);
  // The tick is not compared with the present one, so a claim already past is also handed out,
  // unlike in DRIBBLE_getOwnClaim.
  if (!info || info->claimTick == 0) return false;
  if (point) *point = info->touchPoint;
  if (tick) *tick = info->claimTick;
  if (flag) *flag = info->claimFlag;
  return true;
}

bool DRIBBLE_isHolding(const Player* p) {
  // A player outside the ball tasks is not holding, whatever his info still says.
  const DRIBBLE_INFO_DEF* info = InBallTask(p) ? Info(p) : nullptr;
  return info && info->holdActive;
}

// --- the match loop's entries ---------------------------------------------------------

bool BALLPLAY_nextTouch(Player** toucher, float* ticksAhead) {
  const Player* p = nullptr;
  std::int32_t tick = 0;
  if (!BALL_getNextTouch(&p, &tick, nullptr, false) || !p) return false;
  if (toucher) *toucher = const_cast<Player*>(p);
  // Not negative, because BALL_getNextTouch refuses past ticks; 0 means the touch is due now.
  if (ticksAhead) *ticksAhead = static_cast<float>(tick - SIM_now());
  return true;
}

// Answers from the player's own claim, so it can succeed for a player who is not the one
// BALLPLAY_nextTouch names.
bool BALLPLAY_predictedTouch(const Player* p, COORD3* point, float* ticks) {
  std::int32_t tick = 0;
  COORD3 at{0, 0, 0};
  if (!DRIBBLE_getOwnClaim(p, &tick, &at)) return false;
  if (point) *point = at;
  if (ticks) *ticks = static_cast<float>(tick - SIM_now());
  return true;
}

// Without the live bindings linked (the dribbling tests' own programs)
// nothing is connected here.
__attribute__((weak)) void DRIBBLE_connectLive() {}
// Without the contests linked nothing is connected either.
void TACKLE_connect();
// A weak definition gives way at link time to an ordinary one of the same name, so the call in
// BALLPLAY_setupTouches needs no test.
__attribute__((weak)) void TACKLE_connect() {}
__attribute__((weak)) void TACKLE_release() {}

// Nor the off-the-ball tasks.
void OFFBALL_connect();
__attribute__((weak)) void OFFBALL_connect() {}

void BALLPLAY_resetTouchesForMatch() {
  // The end of the last match released the contact records and the trap
  // tables (they point into the bank): without them this one would trap and
  // strike by other rules.
  CONTROL_setupBallControl();
  // The chase touches keep the member and turn of their latest choice in
  // the shared touch records: each match starts from the bank's.
  if (MOVERT::MatchBank()) DRIBBLE_initTouchRecords();
  NEXTTOUCH_reset();
  // Clears the touch serials as well, so that a serial from the last match cannot mark a motion of
  // this one as touched.
  g_lastCannedTouchSerial = g_lastTrapTouchSerial = 0;
  DRIBBLE_resetBreakaway();
  DRIBBLE_resetSkillMessages();
}

void DRIBBLE_noteTrapTouch(std::int32_t motionSerial) { g_lastTrapTouchSerial = motionSerial; }

bool DRIBBLE_isMotionTouched() {
  const std::int32_t serial = BALL_state().motionSerial;
  // Serial 0 is excluded because the two stored serials are 0 after a reset and would otherwise
  // match it.
  return serial != 0 && (serial == g_lastTrapTouchSerial || serial == g_lastCannedTouchSerial);
}

// Connects the other parts and registers the hooks, with the claims and breakaway state cleared in
// between.
void BALLPLAY_setupTouches() {
  DRIBBLE_connectLive();
  TACKLE_connect();
  OFFBALL_connect();
  NEXTTOUCH_reset();
  DRIBBLE_resetBreakaway();
  DRIBBLE_registerHooks();
  CONTROL_setupBallControl();
}
