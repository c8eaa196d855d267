// The dribble instance.
#include "engine/sim/players/loco/dribbleinst.h"

#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/contacts.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/loco/dribbletouch.h"
#include "engine/sim/players/loco/loco.h"
#include "engine/sim/players/loco/locoplayers.h"
#include "engine/sim/players/loco/turn.h"
#include "engine/sim/players/simfloat.h"

namespace {

// Shared by all dribble instances. Each hook is tested before it is called, so an unset one is
// skipped; without isDribblingHolder a player never counts as the holder, and his touches make no
// contact.
DribbleHooks g_hooks;

// Marks touchTimer as having no contact pending. It is compared exactly, so the timer must be set
// to this very value and not be counted down while it holds it.
constexpr float kIdle = MOVERT::kNeverEnds;
constexpr float kPi2 = MATH_radiansPerTurn;
// How far ahead of a stopping carrier's root the stopping touch leaves the
// ball: a stride, the distance his touches meet it at (the contact tag's 24).
constexpr float kStopStride = 24.0f;



// Brings a phase into 0 up to but not including 1: 1.25 gives 0.25 and -0.25 gives 0.75. The last
// test is needed because a tiny negative value plus 1 rounds to exactly 1.
float Wrap01(float x) {
  x = x - static_cast<float>(SIM_floatToInt(x));
  if (x < 0) x += 1;
  return x >= 1 ? 0.0f : x;
}

// Null when no player table is set or the player is null, so callers test the result before using
// it.
LocoActorState* StateOf(const Player* p) { return LOCO_players() && p ? LOCO_players()->ActorState(p) : nullptr; }
MOVERT::Actor* ActorOf(const Player* p) { return LOCO_players() && p ? LOCO_players()->Actor(p) : nullptr; }

// The plain touches are those of straight running. They can be cut short by a turn, leave
// touchCount running and get no root correction.
bool IsPlain(const DribbleTouchRecord* r) {
  return DRIBBLE_recordIs(r, TOUCH_RUN) || DRIBBLE_recordIs(r, TOUCH_SPRINT);
}

}  // namespace

void DRIBBLE_setHooks(const DribbleHooks& hooks) { g_hooks = hooks; }
const DribbleHooks& DRIBBLE_hooks() { return g_hooks; }

namespace MOVERT {

std::uint32_t DribbleInstance::TypeHash() {
  static const std::uint32_t h = TypeHashOf("DribbleInstance");
  return h;
}

// The channel has to exist before the first move group is played, and the group must be chosen
// before that too. The starting group follows from the speed: the walk group below 0.5, the
// dribble group from there on.
DribbleInstance::DribbleInstance(float speed, float target, float startPhase, DribbleContactCallback contact,
                                 DribbleTouchStartCallback touchStart, Player* p, AnimBank* b, void* graphContext)
    : player(p),
      bank(b),
      contactCallback(contact),
      touchStartCallback(touchStart),
      rootSpeed(speed),
      animSpeed(speed),
      targetSpeed(target),
      speedFloor(target),
      gaitClass(DRIBBLE_getGaitClass(speed)),
      phase(startPhase),
      touchTimer(kIdle),
      graphContext_(graphContext) {
  sprint = target >= 7.25f;
  requestedTargetSpeed_ = target;
  // A floor above 6 and up to 7.25 is lowered to 6, while others stay as they are: a target of 7
  // gives a floor of 6, but 7.5 keeps 7.5 and 5 keeps 5.
  if (speedFloor > 6 && speedFloor <= 7.25f) speedFloor = 6;
  if (g_hooks.holdActive && LOCO_players()) {
    const int task = LOCO_players()->Task(p);
    if (task == 26 || task == 27) hold = g_hooks.holdActive(p);
  }
  channel_ = MakeInstance<SequenceChannel>(graphContext, ActorOf(p));
  ChooseMoveGroup();
  PlayMoveGroup(6);
  if (LocoActorState* st = StateOf(p)) st->touchInProgress = 0;
}

DribbleInstance::~DribbleInstance() {
  moveInstance_.Release();
  touch_.Release();
  channel_.Release();
}

// Starts the chosen group on the channel with the current phase, so the stride carries on across a
// change. The instance is kept in moveInstance_ as well, through which Advance feeds it speed,
// phase and root each tick.
void DribbleInstance::PlayMoveGroup(float blend) {
  if (!channel_ || !moveGroup) return;
  SeqInstPtr mg = MakeInstance<MoveGroupNOUPInstance>(moveGroup, facingOffset, animSpeed, phase);
  // A full pool: the channel keeps what it plays.
  if (!mg) return;
  channel_->Play(mg, facing_, blend, 0, 0);
  moveInstance_ = mg;
}

void DribbleInstance::Start(const COORD3& root, float facing) {
  root_ = root;
  facing_ = facing;
  if (channel_) {
    channel_->SetFacing(facing);
    channel_->SetRootPosition(root);
  }
  if (moveInstance_) {
    moveInstance_->SetFacing(facing);
    // The cast holds because PlayMoveGroup is what fills moveInstance_, and it makes nothing but
    // move-group instances.
    static_cast<MoveGroupInstance*>(moveInstance_.get())->SetMoveDirection(facing);
    moveInstance_->SetRootPosition(root);
  }
  touchEnd = TouchEnd{};
}

void DribbleInstance::EvaluatePose(PoseTree* pose, ClipNodeCache* caches, int flags) {
  if (channel_) channel_->EvaluatePose(pose, caches, flags);
}
const Sequence* DribbleInstance::GetSequence() { return channel_ ? channel_->GetSequence() : nullptr; }
float DribbleInstance::GetSpeed() { return channel_ ? channel_->GetSpeed() : 0.0f; }
float DribbleInstance::GetMoveDirection() { return channel_ ? channel_->GetMoveDirection() : facing_; }
// While shielding, the stored phase runs at half scale, so it is doubled for callers: a stored
// 0.35 is reported as 0.7. Outside this class the phase keeps one meaning in both modes.
float DribbleInstance::GetPhase() { return shielding ? Wrap01(2 * phase) : phase; }
// A shielding player is turned toward his opponent, so the direction of movement is reported as
// his facing instead.
float DribbleInstance::GetFacing() {
  return shielding && channel_ ? channel_->GetMoveDirection() : facing_;
}
float DribbleInstance::GetTime() { return channel_ ? channel_->GetTime() : 0.0f; }
bool DribbleInstance::GetHandles(std::uint32_t* handle, std::uint32_t* second) {
  return channel_ ? channel_->GetHandles(handle, second) : false;
}
void DribbleInstance::SetRootPosition(const COORD3& p) {
  if (channel_) channel_->SetRootPosition(p);
  root_ = p;
}
void DribbleInstance::WriteState(StateWriter& out) {
  if (channel_) channel_->WriteState(out);
}
bool DribbleInstance::IsFromBank(const AnimBank* b) { return channel_ ? channel_->IsFromBank(b) : false; }

void DribbleInstance::SetTargetSpeed(float speed, bool sprinting) {
  // Compared with the last request and not with targetSpeed, which UpdateTargetSpeed rewrites each
  // tick. Changes up to 0.1 do not trigger a new prediction.
  if (SIM_abs(speed - requestedTargetSpeed_) > 0.1f) reevaluate = 1;
  // Any pace wanted again ends a stop.
  if (speed > 0) stopAsked = 0;
  requestedTargetSpeed_ = speed;
  targetSpeed = speed;
  sprint = sprinting;
}

void DribbleInstance::SetTargetDirection(float direction, bool steadyOnly) {
  // Directions are held to eighths of a turn: 0.30 becomes 0.25. The tracker gets the snapped
  // value even when the method then returns early, so that a steady input can become stable over
  // several calls.
  const float snapped = MATH_roundToMultiple(direction, 0.125f);
  HeadingStabilityTracker* tracker = LOCO_players() ? LOCO_players()->InputTracker(player) : nullptr;
  if (tracker) tracker->Update(snapped);
  if (rootSpeed > 3 && steadyOnly && tracker && !tracker->IsStable(2)) return;
  const float change = MATH_absWrappedTurns(snapped - targetDirection);
  targetDirection = MATH_wrapTurns(snapped);
  reevaluate = change < 0.013888889f;
}

bool DribbleInstance::GetContacts(std::int32_t* tick, COORD3* position, std::int32_t* tick2,
                                  COORD3* position2) const {
  // Puts the earlier contact first, and a negative tick counts as already past. Ticks 12 and 7
  // give 7 then 12, and -1 and 7 give 7 first. The result is false when both are past.
  const int first = contactTick[1] >= 0 && (contactTick[0] < 0 || contactTick[1] < contactTick[0]) ? 1 : 0;
  if (tick) *tick = contactTick[first];
  if (position) *position = contactPosition[first];
  if (tick2) *tick2 = contactTick[1 - first];
  if (position2) *position2 = contactPosition[1 - first];
  return contactTick[first] >= 0;
}

bool DribbleInstance::PredictTravel(std::int32_t ticks, float target, float* distance, float* speed) const {
  float v = rootSpeed, d = 0;
  for (std::int32_t i = 0; i < ticks; ++i) {
    float next = v;
    if (v < target) next = v + 0.2f > target ? target : v + 0.2f;
    else if (v > target) next = v - 0.33333334f < target ? target : v - 0.33333334f;
    d += 0.5f * (v + next);
    v = next;
  }
  if (distance) *distance = d;
  if (speed) *speed = v;
  return v != target;
}

// With no touch playing, one is due as soon as the lock tick has passed. During a touch only
// certain next records may follow: a nearly straight one, under 11.25 degrees, with a height above
// 16, or a plain or transition touch.
bool DribbleInstance::IsTouchDue() const {
  if (touchLockTick >= ticksAlive) return false;
  if (!touch_) return true;
  const DribbleTouchRecord* r = nextRecord;
  if (!r) return false;
  if (SIM_abs(r->turnAngle) < 0.03125f && r->data.maxHeight > 16) return true;
  return IsPlain(r) || DRIBBLE_recordIs(r, TOUCH_TRANSITION);
}

void DribbleInstance::SetShieldOpponent(const Player* opponent) {
  if (!opponent) return;
  const Player* challenger = LOCO_players() ? LOCO_players()->Challenger(player) : nullptr;
  // An opponent already set is kept when the new one is merely the current challenger; anyone else
  // takes his place.
  if (!shieldOpponent || opponent != challenger) shieldOpponent = opponent;
}

// Acts only for the opponent now being shielded from. The role passes to the challenger if he is
// another player in marking contact, and otherwise becomes empty.
void DribbleInstance::ClearShieldOpponent(const Player* opponent) {
  if (opponent != shieldOpponent) return;
  const Player* challenger = LOCO_players() ? LOCO_players()->Challenger(player) : nullptr;
  shieldOpponent = challenger && challenger != opponent && LOCO_players()->InMarkingContact(challenger) ? challenger
                                                                                                       : nullptr;
}

SeqInstPtr DribbleInstance::GetCurrentInstance() const { return moveInstance_ ? moveInstance_ : touch_; }

bool DribbleInstance::IsBlending() const { return channel_ && channel_->GetRemainingBlendTime() > 0; }

// Gives the caller a new instance with the present group, speed and phase, or a clone of the
// touch, so that the motion can go on apart from this channel. The result is empty when nothing is
// playing or no instance could be made.
SeqInstPtr DribbleInstance::TakeChannelInstance() {
  if (moveInstance_) {
    auto* mg = static_cast<MoveGroupInstance*>(moveInstance_.get());
    SeqInstPtr copy = MakeInstance<MoveGroupInstance>(mg->Group(), facingOffset, mg->GetSpeed(), mg->GetPhase());
    if (copy) copy->Start(root_, facing_);
    return copy;
  }
  return touch_ ? SEQ_cloneInstance(touch_.get(), root_) : SeqInstPtr{};
}

void DribbleInstance::ChooseMoveGroup() {
  const MoveGroup* walk = DRIBBLE_walkGroup();
  const MoveGroup* dribble = DRIBBLE_dribbleGroup();
  const MoveGroup* next;
  if (shielding) next = DRIBBLE_jostleGroup();
  else if (moveGroup == walk && walk) next = rootSpeed >= 0.5f ? dribble : walk;
  else next = rootSpeed < 0.5f ? walk : dribble;
  // Applies after the choice above and overrides the jostle group too: a player still in the walk
  // group above 1.5 goes to the dribble group first.
  if (moveGroup == walk && walk && rootSpeed > 1.5f) next = dribble;
  // Covers a bank without the wanted group; if both groups are missing, next stays null and
  // nothing is played.
  if (!next) next = dribble ? dribble : walk;
  // A first choice is only stored, because the constructor and EndTouch play it themselves with
  // their own blend. A later change goes through SwapMoveGroup, which plays it at once.
  if (!moveGroup) moveGroup = next;
  else if (next != moveGroup) SwapMoveGroup(next);
}

void DribbleInstance::SwapMoveGroup(const MoveGroup* group) {
  const bool was = shielding;
  shielding = shieldOpponent && LOCO_players() && LOCO_players()->InMarkingContact(shieldOpponent);
  // One shielding cycle spans two ordinary ones, so the phase is halved on entry and doubled on
  // leaving: 0.8 becomes 0.4 and returns to 0.8. This has to come before PlayMoveGroup, which
  // passes the phase to the new instance.
  if (shielding && !was) phase = phase * 0.5f;
  if (!shielding && was) phase = Wrap01(phase * 2);
  moveGroup = group;
  touch_.Release();
  PlayMoveGroup(8);
  reevaluate = 1;
}

// Turns the requested speed s into targetSpeed. The result is also the starting value of the next
// tick's call, so small changes add up. With the ball at 120 units and speed 5, a target of 4, a
// top speed of 8 and no sprint, the target becomes 5 + 1 = 6 to catch up.
void DribbleInstance::UpdateTargetSpeed(float s) {
  const COORD3 ball = BALL_state().position;
  const float d = MATH_distanceXZ(root_, ball);
  const float b = BALL_state().groundSpeed;
  float T = topSpeed;
  if (d <= 96 && T < 7.25f) T = 7.25f;
  float t = targetSpeed < T ? targetSpeed : T;
  if (t <= b && !sprint) {
    if (d > 144) t = b + 2;
    else if (d > 96) t = b + 1;
    const bool wide = d > 64 || s > 7.45f || (s > 3 && speedCounter <= 0);
    const float hi = wide ? T : 7.45f;
    t = t < 0 ? 0 : t > hi ? hi : t;
  }
  if (!shieldOpponent && forcedTouch) t = (sprint || rootSpeed > 7.25f) ? T : 7.24f;
  // A stopped player still closes in on his ball, at 6 if it rolls faster than that and otherwise
  // by distance: 80 units give (80 - 48) / 16 = 2, and 48 or less gives 0.
  if (t == 0) {
    if (b > 6) t = 6;
    else {
      float walk = (d - 48) * 0.0625f;
      walk = walk < 0 ? 0 : walk > 4.5f ? 4.5f : walk;
      t = walk;
    }
  }
  if (shielding && t > 4.5f && shieldOpponent) {
    // Slows a shielding player by 0.25 per call down to 4.5. The floor moves along, since it would
    // otherwise lift the speed again below.
    t = t - 0.25f < 4.5f ? 4.5f : t - 0.25f;
    speedFloor = t;
  }
  t = t < T ? t : T;
  // Comes after the cap, so the floor wins over it. With a request of 0 the floor is ignored
  // unless a touch is being forced; otherwise the player could never stop.
  if ((forcedTouch || s != 0) && t < speedFloor) t = speedFloor;
  targetSpeed = t;
}

void DribbleInstance::KeepBallInFront(float aim) {
  if (!g_hooks.isDribblingHolder || !g_hooks.isDribblingHolder(player)) return;
  COORD3 B = BALL_state().position;
  B.y = 0;
  // About 63 units. By the law of sines this is the distance at which a player 32 units from the
  // ball and 30 degrees off its line is 10 degrees off as seen from P, so the near and far limits
  // meet without a jump at 32.
  const float R = 32 * MATH_sinTurns(0.055555567f) / MATH_sinTurns(0.027777778f);
  const COORD3 P = LOCO_along(B, R, aim);
  const bool nearBall = MATH_distanceXZ(root_, B) <= 32;
  const COORD3 ref = nearBall ? B : P;
  const float limit = nearBall ? 0.083333336f : 0.027777778f;
  const float q = MATH_distanceXZ(ref, root_);
  // At zero distance there is no heading, and the step below would divide by zero.
  if (q <= 0) return;
  float m = MATH_wrapTurns(LOCO_headingTo(ref, root_) - (aim + 0.5f));
  // Outside the limit the angle is set to the limit at once. Inside it the angle drifts toward the
  // line by an arc of half a unit, which is 0.5 / (2 pi q) of a turn at distance q.
  if (SIM_abs(m) > limit) {
    m = m > 0 ? limit : -limit;
  } else {
    const float step = 0.5f / (kPi2 * q);
    m = LOCO_turnToward(m, 0, step);
  }
  // The distance q from the reference is kept, so the player only slides around it and is not
  // pulled closer or pushed back.
  const COORD3 back = LOCO_along(ref, q, aim + 0.5f + m);
  root_.x = back.x;
  root_.z = back.z;
}

// Compares the ball's forecast with the player's own travel over the next 100 ticks and fills two
// contacts. The first is where he arrives within reach; the second is the first tick, once the
// stride delay has passed, at which the remaining distance falls below 110.
void DribbleInstance::PredictContacts() {
  reevaluate = 0;
  const float target = speedFloor > targetSpeed ? speedFloor : targetSpeed;
  bool secondSet = false;
  float previousGap = 0;
  bool fell = false;
  int first = -1;
  COORD3 firstPoint = BALL_state().position;
  for (int i = 0; i < 100; ++i) {
    COORD3 B = BALL_state().position;
    BALL_forecastGetPosition(i, true, &B, nullptr);
    float di = 0, vi = 0;
    PredictTravel(i, target, &di, &vi);
    const DribbleReach reach = DRIBBLE_getReach(DRIBBLE_getGaitClass(vi));
    const float dist = MATH_distanceXZ(B, root_);
    const float gap = dist - di;
    if (i > 0 && gap < previousGap) fell = true;
    // A player who is practically standing has his contact at that tick. Otherwise the gap must
    // have shrunk at least once, so a ball that begins within reach and runs away is not taken as
    // a contact.
    if (vi < 0.04f || (fell && gap < reach.reach)) {
      first = i;
      firstPoint = B;
      break;
    }
    if (!secondSet && i >= reach.strideDelay) {
      float dd = 0;
      PredictTravel(i - reach.strideDelay, target, &dd, nullptr);
      if (dist - dd < 110) {
        contactTick[1] = i;
        contactPosition[1] = B;
        secondSet = true;
      }
    }
    previousGap = gap;
  }
  if (first < 0) {
    // Nothing within the range: the tick is 100 with the position forecast for tick 99, so a valid
    // point is still stored.
    first = 100;
    BALL_forecastGetPosition(99, true, &firstPoint, nullptr);
  }
  contactTick[0] = first;
  contactPosition[0] = firstPoint;
  if (!secondSet) {
    contactTick[1] = first;
    contactPosition[1] = firstPoint;
  }
}

// Hands the motion back to a move group. The touch's follow-on instance supplies the phase, speed
// and facing offset to continue from; without one the present values stay. The blend time must be
// read before the touch is released.
void DribbleInstance::EndTouch() {
  SeqInstPtr next = touch_ ? touch_->NextInstance() : SeqInstPtr{};
  const float blend = touch_ ? touch_->GetBlendOutTime() : 0.0f;
  if (next) {
    next->Start(root_, facing_);
    phase = next->GetPhase();
    rootSpeed = animSpeed = next->GetSpeed() * touchRate;
    facingOffset = MATH_wrapTurns(next->GetFacing() - next->GetMoveDirection());
  }
  // Worked out before playingRecord is cleared below, since it decides whether the run of plain
  // touches counted in touchCount goes on.
  const bool plain = IsPlain(playingRecord);
  touch_.Release();
  // Cleared so that ChooseMoveGroup merely stores its choice. A swap would play the group at its
  // own blend of 8, and the call below would play it a second time.
  moveGroup = nullptr;
  ChooseMoveGroup();
  PlayMoveGroup(blend);
  if (!plain) touchCount = 0;
  touchTimer = kIdle;
  playingRecord = nullptr;
  if (LocoActorState* st = StateOf(player)) st->touchInProgress = 0;
}

void DribbleInstance::StartTouch(float w) {
  const DribbleTouchRecord* r = nextRecord;
  // Written as a negation so that zero, a negative value and a NaN are all replaced by 1 before
  // the rate is divided by.
  if (!(touchRate > 0)) touchRate = 1;
  const ContactTagValues tag = ANIMDATA_contact(r->data);
  // Ticks until the foot meets the ball, shortened by the playing rate: a tag of 12 ticks at rate
  // 1.5 gives 8. The ball's forecast for that tick becomes the contact point.
  const std::int32_t c = SIM_floatToInt(static_cast<float>(tag.ticks) / touchRate);
  COORD3 contact = BALL_state().position;
  BALL_forecastGetPosition(c, true, &contact, nullptr);
  SeqInstPtr inst;
  const Sequence* played = nullptr;
  if (r->data.animKind == ANIMKIND_COMPOSITE_LIST) {
    const Sequence* pole = r->data.sequence;
    // The alternative list is taken when the stride is more than an eighth of a cycle away from
    // the first list's starting phase.
    if (r->data.altSequence &&
        LOCO_halfCyclePhaseDistance(phase, SEQ_getMotion(r->data.sequence).phase) > 0.125f)
      pole = r->data.altSequence;
    COORD3 step{0, 0, 0};
    BALL_forecastGetStep(c, true, &step);
    const float ballSpeed = MATH_sqrt(step.x * step.x + step.z * step.z);
    const float ratio = rootSpeed > 0 ? ballSpeed / rootSpeed : 0.0f;
    if (pole && pole->GetKind() == kKindList)
      inst = MakeInstance<ContactPoleInstance>(static_cast<const SequenceList*>(pole), ratio, w, touchRate, 0.0f, false);
    played = pole;
  } else {
    const Sequence* member = r->member ? r->member : r->data.sequence;
    const CannedSequence* canned = SEQ_asCanned(member);
    if (canned && canned->GetBranchGroupCount() > 0 && !(canned->category == 15 && (canned->flags & 1))) {
      inst = MakeInstance<BranchingTouch>(canned, bank, graphContext_, ActorOf(player));
    } else if (member) {
      const CannedSequence* child = AITOOLS_getBestPhaseOrSelf(member, phase);
      float oppDistance = 0;
      const Player* opp = LOCO_players() ? LOCO_players()->NearestOpponent(player, &oppDistance) : nullptr;
      // In a shielding turn of sector 4 with an opponent within 160 units, the member chosen by
      // the shielded opponent's bearing replaces the one chosen by phase, if there is one.
      if (shielding && sector == 4 && shieldOpponent && opp && oppDistance < 160) {
        const float toOpp = LOCO_headingTo(root_, LOCO_players()->Actor(shieldOpponent)
                                                     ? LOCO_players()->Actor(shieldOpponent)->RootPosition()
                                                     : root_);
        if (const CannedSequence* s = DRIBBLE_chooseShieldMember(member, facing_, toOpp)) child = s;
      }
      if (child) inst = MakeInstance<CannedSequenceInstance>(child, touchRate, 0.0f, false);
    }
    if (canned && canned->category == 15 && g_hooks.reportSkillMove) g_hooks.reportSkillMove(player, canned);
    played = member;
  }
  if (!inst) {
    // No sequence, or the pool is full: no touch now.
    touchTimer = 0;
    // With the timer at 0, the last step of Advance plays the contact in this same tick, without
    // an animation.
    return;
  }
  touchMember = inst->GetSequence();
  // The animation would meet the ball at reach, which seldom lies on the forecast point. The
  // difference is stored, and Advance spreads it over the ticks up to the contact; with c at 0
  // there are none to spread it over.
  if (!IsPlain(r) && !DRIBBLE_recordIs(r, TOUCH_TRANSITION) && c > 0) {
    const COORD3 reach = LOCO_along(root_, tag.distance, facing_ + tag.heading);
    if (LocoActorState* st = StateOf(player)) {
      st->rootCorrection = {contact.x - reach.x, 0, contact.z - reach.z};
      st->rootCorrectionTicks = c;
    }
  }
  touch_ = inst;
  // From here GetCurrentInstance returns the touch, since it prefers moveInstance_ while that is
  // set.
  moveInstance_.Release();
  channel_->Play(inst, facing_, SEQ_getBlendTimeOf(played), SEQ_getBlendModeOf(played), 0);
  playingRecord = r;
  touchTimer = static_cast<float>(c);
  contactTick[0] = contactTick[1] = c;
  contactPosition[0] = contactPosition[1] = contact;
  const CannedSequence* canned = SEQ_asCanned(inst->GetSequence());
  touchEnd.startTick = SIM_now();
  // A remaining time of a million or more counts as endless, so the end tick then equals the start
  // tick.
  touchEnd.endTick = SIM_now() + SIM_floatToInt(inst->GetRemainingTime() < 1e6f ? inst->GetRemainingTime() : 0.0f);
  touchEnd.rootTurn = canned ? SEQ_getTotalTurn(canned) : 0.0f;
  touchEnd.speed = rootSpeed;
  if (canned) {
    // Rotates the sequence's root movement into the player's facing: at a quarter turn, 10 units
    // forward along z become 10 units along x.
    const COORD3 d = canned->RootOffsetAt(canned->GetDuration(), false);
    float s, co;
    MATH_sinCosTurns(facing_, &s, &co);
    touchEnd.position = {root_.x + d.x * co + d.z * s, root_.y, root_.z - d.x * s + d.z * co};
  } else {
    touchEnd.position = root_;
  }
  if (touchStartCallback) touchStartCallback(player, touchTimer, inst.get());
  if (LocoActorState* st = StateOf(player)) {
    // The limit is only ever lowered here, never raised by a faster target.
    if (st->maxSpeed > targetSpeed) st->maxSpeed = targetSpeed;
    st->touchInProgress = 1;
  }
  phase = SEQ_getMotion(inst->GetSequence()).phase;
}

void DribbleInstance::ExecuteContact() {
  // The target is computed first, while the touch state it may read is unchanged. Clearing the
  // timer then makes this contact happen only once.
  DRIBBLE_computeKickTarget(this);
  touchTimer = kIdle;
  if (g_hooks.releaseAtContact) g_hooks.releaseAtContact(player);
  // A touch due after the ball went out leaves the dead ball alone: as a
  // kick it would take the restart from its taker.
  if (g_hooks.playStopped && g_hooks.playStopped()) {
    reevaluate = 1;
    return;
  }
  BALL_STATE_DEF& ball = BALL_state();
  ball.touchNote.player = nullptr;
  ball.attachedPlayer = nullptr;
  if (ball.pendingPossession & 2) BALL_setPossessor(player, 0);
  // At least one tick, so that the launch always has a duration.
  std::int32_t ticks = kickTicks > 0 ? kickTicks : 1;
  if (stopAsked && !loftedPush && ball.position.y <= 8) {
    // The stopping touch: the ball is played to where his braking brings
    // him to a stand, a stride ahead of his root, in the ticks he takes to
    // stand, so that it comes to rest at his feet as he stops over it.
    const float v = rootSpeed > 0 ? rootSpeed : 0.0f;
    // kLocoMaxDeceleration is negative, hence the sign. Braking from v takes v / braking ticks
    // over v * v / (2 * braking) units: at speed 5 with a braking of 0.25, for example, 20 ticks
    // and 50 units, so the ball is sent 74 units ahead.
    const float braking = -kLocoMaxDeceleration;
    const std::int32_t standTicks = SIM_floatToInt(v / braking);
    kickTarget = LOCO_along(root_, v * v / (2 * braking) + kStopStride, facing_);
    kickTarget.y = 0;
    ticks = standTicks > ticks ? standTicks : ticks;
  }
  if (loftedPush) {
    BALL_launchToTarget(player, kickTarget, ticks, 0, 0, 0, false, false);
  } else if (ball.position.y > 8) {
    BALL_launchWithVerticalSpeed(player, 0.15f, kickTarget, ticks, 0, 0, 0);
  } else {
    BALL_launchAlongGround(player, kickTarget, ticks, 0, 0);
  }
  BALL_setLastTouchKind(30);
  // The last argument is null when the contact happens without a touch animation, so the callback
  // has to accept that.
  if (contactCallback) contactCallback(player, kickTarget, kickDirection, ticks, touch_.get());
  ++touchCount;
  ticksSinceTouch = 0;
  reevaluate = 1;
}

// Runs one tick: count the timers, end a finished touch, then move either by the move group or by
// the touch's own root motion, and finally play a contact that has come due. A touch that ends is
// followed by move-group motion in the same tick.
void DribbleInstance::Advance(float dt) {
  MOVERT::Actor* actor = ActorOf(player);
  // Does nothing unless the actor's current instance is a dribble instance, so one that is no
  // longer playing does not move the player or kick the ball.
  if (!actor || !actor->CurrentInstance() || actor->CurrentInstance()->GetTypeHash() != TypeHash()) return;
  if (g_hooks.perTick) g_hooks.perTick(player);
  ++ticksAlive;
  --coolDown;
  --contactTick[0];
  --contactTick[1];
  if (touchTimer != kIdle) touchTimer -= 1;
  ++ticksSinceTouch;
  shieldTicks = shielding ? shieldTicks + 1 : 0;
  if (LocoActorState* st = StateOf(player)) topSpeed = st->topSpeed;

  // 2. A touch that ends this tick, or a plain touch cut short by a turn.
  if (touch_) {
    const bool ends = touch_->GetRemainingTime() < dt;
    // A plain touch runs straight, so a wanted turn of more than about 22 degrees ends it early,
    // unless the player is holding the ball.
    const bool cut = IsPlain(playingRecord) && !hold &&
                     MATH_absWrappedTurns(targetDirection - facing_) > 0.0611111f;
    if (ends || cut) EndTouch();
  }

  if (!touch_) {
    // 3. Move-group mode.
    const BALL_STATE_DEF& ball = BALL_state();
    // A ball that hardly moves has no useful travel heading, so the player faces its position
    // instead. He turns by at most 0.04 of a turn, 14.4 degrees, per tick.
    const float aim = ball.groundSpeed < 0.5f ? LOCO_headingTo(root_, ball.position) : ball.travelHeading;
    facing_ = LOCO_turnToward(facing_, aim, 0.04f);
    float w = MATH_wrapTurns(targetDirection - facing_);
    int k = DRIBBLE_getTurnSector(w);
    if (hold || targetSpeed == 0) {
      w = 0;
      k = 0;
    }
    UpdateTargetSpeed(requestedTargetSpeed_);
    if (LocoActorState* st = StateOf(player)) {
      st->speedLimit = targetSpeed < st->maxSpeed ? targetSpeed : st->maxSpeed;
      if (LOCO_players()) LOCO_players()->SetSpeedLimit(player, st->speedLimit);
    }
    const float accel = LOCO_getAcceleration(rootSpeed, player);
    const float old = rootSpeed;
    rootSpeed = LOCO_approach(rootSpeed, targetSpeed, kLocoMaxDeceleration, accel);
    // The mean of the speeds before and after the change, the same rule as in PredictTravel, so
    // predicted and actual travel agree in form.
    const float distance = 0.5f * (old + rootSpeed) * dt;
    animSpeed = LOCO_approach(animSpeed, rootSpeed, kLocoMaxDeceleration, LOCO_getAcceleration(animSpeed, player));
    if (moveGroup) phase = Wrap01(phase + moveGroup->GetCycleRate(0, animSpeed) * dt);
    root_ = LOCO_along(root_, distance, facing_);
    // Has to come before the prediction and before the root is passed to the move group, so that
    // both use the corrected position.
    KeepBallInFront(aim);
    facingOffset = LOCO_turnToward(facingOffset, 0, 0.0069444445f);
    if (reevaluate || contactTick[0] < 0 || contactTick[1] < 0) PredictContacts();
    ChooseMoveGroup();
    gaitClass = DRIBBLE_getGaitClass(targetSpeed);
    bool chosen = false;
    if (touchTimer == kIdle && coolDown <= 0) {
      chosen = DRIBBLE_chooseTouch(this, w, k);
    } else if (coolDown > 0) {
      forcedTouch = 0;
    }
    if (moveInstance_) {
      auto* mg = static_cast<MoveGroupInstance*>(moveInstance_.get());
      float shieldFacing = facing_;
      if (shielding && shieldOpponent && ActorOf(shieldOpponent))
        shieldFacing = LOCO_headingTo(root_, ActorOf(shieldOpponent)->RootPosition());
      mg->SetFacing(shielding ? shieldFacing : MATH_wrapTurns(facing_ + facingOffset));
      mg->SetRootPosition(root_);
      mg->SetMoveDirection(facing_);
      mg->SetSpeed(animSpeed);
      mg->SetPhase(phase);
    }
    if (channel_) channel_->Advance(dt);
    if (channel_) channel_->SetRootPosition(root_);
    // Comes after the channel has advanced, so a new touch starts at its beginning and takes its
    // first step next tick. A choice without a record goes straight to the contact.
    if (chosen && nextRecord) StartTouch(w);
    else if (chosen) touchTimer = 0;
  } else {
    // 4. Touch mode.
    if (touch_->GetTypeHash() == ContactPoleInstance::TypeHash()) {
      auto* pole = static_cast<ContactPoleInstance*>(touch_.get());
      pole->SetTarget(pole->Parameter(), targetDirection);
    }
    const bool endsNow = touch_->GetRemainingTime() < dt;
    channel_->Advance(dt);
    root_ = *channel_->GetRootPosition();
    if (LocoActorState* st = StateOf(player); st && st->rootCorrectionTicks > 0) {
      // Taking one part in the remaining ticks gives equal shares: 8 units over 4 ticks move 2
      // now, then a third of 6, again 2. The last tick takes all that is left.
      const float f = 1.0f / static_cast<float>(st->rootCorrectionTicks);
      root_.x += st->rootCorrection.x * f;
      root_.z += st->rootCorrection.z * f;
      st->rootCorrection.x -= st->rootCorrection.x * f;
      st->rootCorrection.z -= st->rootCorrection.z * f;
      --st->rootCorrectionTicks;
      channel_->SetRootPosition(root_);
    }
    facing_ = channel_->GetFacing();
    facingOffset = 0;
    if (endsNow) facing_ = MATH_wrapTurns(facing_ + touch_->GetFollowOnFacing());
  }

  // 5. The contact, while the player is the dribbling ball holder.
  if (g_hooks.isDribblingHolder && g_hooks.isDribblingHolder(player)) {
    if (touchTimer != kIdle && touchTimer <= 0) ExecuteContact();
  } else {
    // A player who lost the ball drops his pending contact, so an old touch cannot kick it once he
    // is no longer the holder.
    touchTimer = kIdle;
  }
}

}  // namespace MOVERT
