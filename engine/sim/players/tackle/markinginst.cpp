// The marking instance.
#include "engine/sim/players/tackle/markinginst.h"

#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/game/game.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/aimath.h"
#include "engine/sim/players/keeper/keeper.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/loco/dribbleinst.h"
#include "engine/sim/players/loco/loco.h"
#include "engine/sim/players/loco/locoplayers.h"
#include "engine/sim/players/loco/turn.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/tackle/marking.h"
#include "engine/sim/players/tackle/tackle.h"
#include "engine/sim/players/tackle/tackleinternal.h"

using namespace tackle;

namespace {

// Within this of the ball (or of the station) the marker moves on the
// marking group rather than his own locomotion.
constexpr float kMarkingGroupRange = 448;
constexpr const char* kShieldMove = "0SP_DEFENSE_SHIELD_0";
// Counted from the tick a shield move ends, since Advance sets shieldTick when the move finishes,
// not when it starts.
constexpr std::int32_t kShieldGapTicks = 30;
// How long a user's marker holds still after an automatic switch to him,
// and after one he asked for.
constexpr std::int32_t kAutoSwitchHoldTicks = 14;
constexpr std::int32_t kSwitchHoldTicks = 5;
constexpr std::int32_t kPadTackle = 7;
// The bank's reaction moves: their category and how many are read.
constexpr std::uint16_t kReactionCategory = 2;
constexpr int kReactionMoves = 30;

// One candidate for TryPassReactionMove. The entry values are compared with the marker's present
// speed and travel offset; distance, heading and exitFacing are relative to where he stands and
// faces when the move starts.
struct ReactionMove {
  const MOVERT::CannedSequence* sequence;
  float entrySpeed, entryOffset;
  float distance, heading;  // the root's displacement, heading off the facing
  float exitFacing;         // the facing's turn by the end
  float length;             // ticks
};

// Fills `out`, which must hold kReactionMoves entries, in bank order and returns how many were
// written. Without a bank it returns 0, so the caller finds no move.
int ReactionMoves(ReactionMove* out) {
  const MOVERT::AnimBank* bank = PLAYERS_bank();
  int n = 0;
  for (std::int32_t i = 0; bank && i < bank->SequenceCount() && n < kReactionMoves; ++i) {
    const MOVERT::CannedSequence* s = SEQ_asCanned(bank->At(i));
    if (!s || s->category != kReactionCategory) continue;
    const SeqMotion m = SEQ_getMotion(s);
    const float length = s->GetDuration();
    const MOVERT::Motion d = s->RootMotionBetween(0, length, 0, false);
    out[n++] = {s, m.speed, m.direction, d.distance, d.angle, SEQ_getTotalTurn(s), length};
  }
  return n;
}

// Brings a phase into [0, 1): 1.4 gives 0.4 and -0.25 gives 0.75. The last test is for a tiny
// negative x, where adding 1 rounds to exactly 1.0.
float Wrap01(float x) {
  x = x - static_cast<float>(SIM_floatToInt(x));
  if (x < 0) x += 1;
  return x >= 1 ? 0.0f : x;
}

}  // namespace

// The player's base group takes precedence over the one on his actor. The result can be null, so
// callers need a fallback.
const MOVERT::MoveGroup* tackle::OwnGroup(const Player* p) {
  if (!p) return nullptr;
  if (p->baseMoveGroup) return p->baseMoveGroup;
  return p->actor ? p->actor->moveGroup : nullptr;
}

namespace MOVERT {

// The pool's slots are as large as the largest instance registered with
// it; this one is placed without registering.
static_assert(sizeof(MarkingInstance) <= sizeof(DribbleInstance), "the marking instance outgrows the pool's slots");

std::uint32_t MarkingInstance::TypeHash() {
  static const std::uint32_t h = TypeHashOf("MarkingInstance");
  return h;
}

// `directionOffset` is the travel direction relative to the facing, in turns. Without an actor no
// channel is made, PlayMoveGroup does nothing and moveInstance stays empty, which MARKINST_build
// treats as a failed build.
MarkingInstance::MarkingInstance(Player* p, float directionOffset, float startSpeed, float startPhase,
                                 void* parameter)
    : player(p), phase(startPhase), speed(startSpeed), channelParameter(parameter) {
  ORBAActor* a = p ? p->actor : nullptr;
  if (a) {
    root_ = a->RootPosition();
    facing_ = a->GetFacing();
    moveDirection = MATH_wrapTurns(facing_ + directionOffset);
    channel = MakeInstance<SequenceChannel>(a->Channel() ? a->Channel()->GraphContext() : nullptr, a);
  }
  const COORD3 ball = BALL_state().position;
  // The ball's distance decides here; later WantedMoveGroup decides by the record's guardDistance,
  // so the group can change on the first live tick.
  const bool near = GroundDistanceSq(root_, ball) < kMarkingGroupRange * kMarkingGroupRange;
  moveGroup = near && PLAYERS_group(PG_MARKING_07) ? PLAYERS_group(PG_MARKING_07) : tackle::OwnGroup(p);
  markingClass = p ? p->GetAttributeGrade(9) : 0;
  PlayMoveGroup(moveGroup, directionOffset, 6);
}

MarkingInstance::~MarkingInstance() {
  shieldMove.Release();
  turnMove.Release();
  moveInstance.Release();
  channel.Release();
}

// Starts the group at the current speed and phase so the stride carries on. `moveGroup` changes
// only once the instance exists; after a failure it still differs from the wanted group, and
// UpdateMoveGroup tries again next tick as long as a move instance is left.
void MarkingInstance::PlayMoveGroup(const MoveGroup* group, float directionOffset, float blend) {
  if (!channel || !group) return;
  SeqInstPtr mg = MakeInstance<MoveGroupInstance>(group, directionOffset, speed, phase);
  // A full pool: the channel keeps what it plays.
  if (!mg) return;
  moveGroup = group;
  channel->Play(mg, facing_, blend, 0, 0);
  moveInstance = mg;
}

void MarkingInstance::Start(const COORD3& root, float facing) {
  root_ = root;
  facing_ = facing;
  if (channel) {
    channel->SetFacing(facing);
    channel->SetRootPosition(root);
  }
  // Travel, speed and phase are read back from the started group, so the fields hold what it
  // really plays rather than what was asked for.
  if (moveInstance) {
    auto* mg = static_cast<MoveGroupInstance*>(moveInstance.get());
    mg->Start(root, facing);
    moveDirection = mg->GetMoveDirection();
    speed = mg->GetSpeed();
    phase = mg->GetPhase();
  }
  // The targets begin at the present motion, so nothing turns or changes speed before the first
  // commands arrive.
  targetDirection = moveDirection;
  targetSpeed = speed;
  targetFacing = facing;
}

void MarkingInstance::EvaluatePose(PoseTree* pose, ClipNodeCache* caches, int flags) {
  if (channel) channel->EvaluatePose(pose, caches, flags);
}
const Sequence* MarkingInstance::GetSequence() { return channel ? channel->GetSequence() : nullptr; }
// In contact `phase` runs at half scale: UpdateMoveGroup halves it on entry and doubles it on
// leaving. Doubling it here keeps the reported phase continuous: 0.6 becomes 0.3 inside and still
// reads 0.6, and 0.8 inside reads 0.6 as well.
float MarkingInstance::GetPhase() { return inContact ? Wrap01(phase * 2) : phase; }
// In contact facing_ points at the man, so the travel direction is reported instead. Leaving
// contact copies moveDirection into facing_, which keeps the reported facing from jumping.
float MarkingInstance::GetFacing() { return inContact ? moveDirection : facing_; }
float MarkingInstance::GetTime() { return channel ? channel->GetTime() : 0.0f; }
bool MarkingInstance::GetHandles(std::uint32_t* handle, std::uint32_t* second) {
  return channel ? channel->GetHandles(handle, second) : false;
}
void MarkingInstance::SetRootPosition(const COORD3& p) {
  if (channel) channel->SetRootPosition(p);
  root_ = p;
}
void MarkingInstance::WriteState(StateWriter& out) {
  if (channel) channel->WriteState(out);
}
bool MarkingInstance::IsFromBank(const AnimBank* b) { return channel ? channel->IsFromBank(b) : false; }

void MarkingInstance::SetSpeed(float x) {
  speed = x;
  if (moveInstance) static_cast<MoveGroupInstance*>(moveInstance.get())->SetSpeed(x);
}

const MarkingState* MarkingInstance::State() const { return markball_marking(player); }


// Gives an instance that carries on the present motion. The result is empty without a channel or a
// current instance, and also when no copy can be made.
SeqInstPtr MarkingInstance::SnapshotLocomotion() {
  if (!channel) return {};
  // During a blend no single instance describes the pose, so the channel itself is handed out.
  // This is a shared reference, not a copy, and it moves on with the marker.
  if (channel->GetRemainingBlendTime() > 0) return SeqInstPtr(channel.get());
  SeqInstPtr current = channel->Current().instance;
  if (!current) return {};
  if (current->GetTypeHash() == MoveGroupInstance::TypeHash()) {
    auto* mg = static_cast<MoveGroupInstance*>(current.get());
    // A move group is rebuilt from its group, travel offset, speed and phase, then placed at the
    // channel's root and facing; other kinds go through the general clone below.
    SeqInstPtr copy = MakeInstance<MoveGroupInstance>(
        mg->Group(), MATH_wrapTurns(mg->GetMoveDirection() - mg->GetFacing()), mg->GetSpeed(), mg->GetPhase());
    if (copy) copy->Start(*channel->GetRootPosition(), channel->GetFacing());
    return copy;
  }
  return SEQ_cloneInstance(current.get(), *channel->GetRootPosition());
}

bool MarkingInstance::IsInGuardCone() const {
  const MarkingState* st = State();
  return st ? st->inGuardCone : true;
}

// The first match wins: body contact, then a user's assisted marking of a carrier who can be
// challenged, then nearness to the station, then his own group. Each special group is skipped when
// it is not loaded, and the group now playing is the last resort.
const MoveGroup* MarkingInstance::WantedMoveGroup() const {
  const MarkingState* st = State();
  if (inContact && PLAYERS_group(PG_TACKLE_JOSTLE)) return PLAYERS_group(PG_TACKLE_JOSTLE);
  const Player* carrier = BALL_state().possessor;
  if (stickAssist && markedPlayer && markedPlayer == carrier && !urgent && PLAYER_CanBeChallenged(carrier) &&
      PLAYERS_group(PG_MARKING_TROT))
    return PLAYERS_group(PG_MARKING_TROT);
  if (st && st->guardDistance < kMarkingGroupRange && PLAYERS_group(PG_MARKING_07)) return PLAYERS_group(PG_MARKING_07);
  const MoveGroup* own = tackle::OwnGroup(player);
  return own ? own : moveGroup;
}

// inContact has to be updated before WantedMoveGroup is called, because that reads the member and
// not the record. The old value is compared first to tell entering from leaving.
void MarkingInstance::UpdateMoveGroup() {
  const MarkingState* st = State();
  const bool contact = st && st->inContact;
  const bool entering = contact && !inContact, leaving = !contact && inContact;
  if (contact != inContact) moveCounter = 0;
  inContact = contact;
  // While a canned move plays there is no move instance. The contact flag above still follows the
  // record, but no group is started over the move.
  if (!moveInstance) return;
  const MoveGroup* wanted = WantedMoveGroup();
  if (wanted && wanted != moveGroup) {
    // On entry the travel direction starts along the old facing. The contact block below then
    // turns only the facing toward the man, so the two can differ from here on.
    if (entering) {
      phase *= 0.5f;
      PlayMoveGroup(wanted, 0, 8);
      if (moveInstance) static_cast<MoveGroupInstance*>(moveInstance.get())->SetMoveDirection(facing_);
    } else if (leaving) {
      // Undoes the halving on entry and takes the travel direction as the facing, so the new group
      // starts running straight ahead with no offset.
      phase = Wrap01(phase * 2);
      facing_ = moveDirection;
      PlayMoveGroup(wanted, 0, 8);
    } else {
      // Outside contact changes the travel offset is kept, so a marker moving sideways goes on
      // doing so in the new group.
      PlayMoveGroup(wanted, MATH_wrapTurns(moveDirection - facing_), 8);
    }
  }
  // In contact every tick turns him once more toward his man.
  if (inContact && markedPlayer && markedPlayer->actor && moveInstance) {
    facing_ = AIMATH_headingBetween(&root_, &markedPlayer->actor->RootPosition());
    moveInstance->SetFacing(facing_);
    ++moveCounter;
  }
}

// Starts the shield move against a slow man within 48 when speeds and headings fit. Every test
// comes before the channel is touched, so a false return leaves the marker's motion as it was.
bool MarkingInstance::TryShieldMove() {
  if (shieldMove || !moveInstance || !markedPlayer || !markedPlayer->actor) return false;
  const std::int32_t now = SIM_now();
  // A negative shieldTick means no shield move has ended yet, so the gap does not apply.
  if (shieldTick >= 0 && now - shieldTick < kShieldGapTicks) return false;
  if (speed < 1.5f || speed > 6) return false;
  if (Speed(markedPlayer) > 3) return false;
  const COORD3 man = markedPlayer->actor->RootPosition();
  if (GroundDistanceSq(root_, man) > 48 * 48) return false;
  const float h = AIMATH_headingBetween(&root_, &man);
  // Adding half a turn gives the direction opposite to the man's facing. With h at 0.25, a man
  // facing 0.75 looks straight at the marker, the difference wraps to 0 and the move is refused;
  // facing 0.25 gives 0.5 and passes.
  const float manFacing = Facing(markedPlayer);
  // He does not face the marker, who faces and runs at him, the two facing
  // much the same way.
  if (MATH_absWrappedTurns(h - (manFacing + 0.5f)) < 0.25f) return false;
  if (MATH_absWrappedTurns(h - facing_) > 0.125f || MATH_absWrappedTurns(h - targetDirection) > 0.125f) return false;
  if (!(MATH_absWrappedTurns(facing_ - manFacing) < 0.25f)) return false;
  const AnimBank* bank = PLAYERS_bank();
  const Sequence* s = bank ? bank->FindSequence(kShieldMove) : nullptr;
  if (!s || s->GetKind() != kKindCanned || !channel) return false;
  // The last argument depends on the side: it is true when the man lies on the negative side of
  // the marker's facing.
  SeqInstPtr move = MakeInstance<CannedSequenceInstance>(static_cast<const CannedSequence*>(s), 1.0f, 0.0f,
                                                          MATH_wrapTurns(h - facing_) < 0);
  if (!move) return false;
  channel->Play(move, facing_, SEQ_getBlendTimeOf(s), SEQ_getBlendModeOf(s), 0);
  shieldMove = move;
  // With moveInstance empty, Steer and ApplyCommands stay out of the way until PlayCannedMove
  // brings the move group back. shieldMove being set also blocks a second start.
  moveInstance.Release();
  shieldPlayed = true;
  return true;
}

// Tries each reaction move as if played from here, against the ball's forecast for the tick on
// which it would end, and plays the one kept. If none fits, nothing changes.
bool MarkingInstance::TryPassReactionMove() {
  if (!moveInstance || !channel) return false;
  ReactionMove moves[kReactionMoves];
  const int n = ReactionMoves(moves);
  const BALL_STATE_DEF& b = BALL_state();
  const float offset = MATH_wrapTurns(moveDirection - facing_);
  // Flips z for the side at end 1, so that one comparison with the man's position below serves
  // both ends.
  const float sideSign = player->team && player->team->end == 1 ? -1.0f : 1.0f;
  const ReactionMove* kept = nullptr;
  float keptExit = 0, keptSpeed = 0;
  for (int i = 0; i < n; ++i) {
    const ReactionMove& r = moves[i];
    const float speedError = SIM_abs(speed - r.entrySpeed);
    // The move has to join the present motion: at most 2 off its entry speed and an eighth of a
    // turn off its entry travel offset.
    if (speedError > 2 || MATH_absWrappedTurns(offset - r.entryOffset) > 0.125f) continue;
    const COORD3 end = Along(root_, r.distance, MATH_wrapTurns(facing_ + r.heading));
    COORD3 ball = b.position;
    // `ball` is preset to the present position and then forecast over the move's own length, so
    // moves of different lengths are tested against different ball positions.
    BALL_forecastGetPosition(SIM_floatToInt(r.length), true, &ball, nullptr);
    const float gap = MATH_sqrt(GroundDistanceSq(end, ball));
    // At the end the ball should be close but not on top of him: between 48 and 192 from where the
    // move leaves him.
    if (gap < 48 || gap > 192) continue;
    const float exitFacing = MATH_wrapTurns(facing_ + r.exitFacing);
    // He must end up facing the ball and also facing roughly the way it has travelled, each within
    // an eighth of a turn.
    const float exitError = MATH_absWrappedTurns(AIMATH_headingBetween(&end, &ball) - exitFacing);
    if (exitError > 0.125f || MATH_absWrappedTurns(AIMATH_headingBetween(&b.position, &ball) - exitFacing) > 0.125f)
      continue;
    // The end point may fall less than 16 behind the man along the signed z. With sideSign 1 and
    // the man at z 300, an end at 284 is refused and 285 is accepted.
    if (markedPlayer && sideSign * (end.z - markedPlayer->Position().z) <= -16) continue;
    COORD3 cross;
    // A move whose straight path crosses the ball's path during the same time is dropped.
    if (AIMATH_segmentIntersection(&root_, &end, &b.position, &ball, &cross)) continue;
    // Not a strict minimum: a later move replaces the kept one if it is no more than slightly
    // worse in both errors, so bank order matters. Against a kept 0.05 and 0.5, errors of 0.08 and
    // 0.6 win, while 0.01 and 0.8 lose on speed.
    if (!kept || (exitError < keptExit + 0.041666668f && speedError < keptSpeed + 0.2f)) {
      kept = &r;
      keptExit = exitError;
      keptSpeed = speedError;
    }
  }
  if (!kept) return false;
  SeqInstPtr move = MakeInstance<CannedSequenceInstance>(kept->sequence, 1.0f, 0.0f, false);
  if (!move) return false;
  channel->Play(move, facing_, SEQ_getBlendTimeOf(kept->sequence), SEQ_getBlendModeOf(kept->sequence), 0);
  turnMove = move;
  moveInstance.Release();
  reactionPlaying = true;
  return true;
}

// Ends a turn or reaction move early once the turn window allows `direction`; a shield move is not
// cut. Locomotion resumes from the actor's direction, facing and speed, and turnMove is released
// only after the new instance exists, so a full pool lets the move play on.
bool MarkingInstance::TryCutCannedMove(float direction) {
  if (moveInstance || !turnMove || !channel || !moveGroup) return false;
  if (!LOCO_isInTurnWindow(player, direction)) return false;
  const ORBAActor* a = player->actor;
  SeqInstPtr mg = MakeInstance<MoveGroupInstance>(moveGroup, MATH_wrapTurns(a->direction - a->facing), a->speed, phase);
  if (!mg) return false;
  channel->Play(mg, a->facing, 8, 0, 0);
  moveInstance = mg;
  turnMove.Release();
  reactionPlaying = false;
  return true;
}

// Leaves speed out, because PlayCannedMove may scale the channel's speed and ApplyCommands takes
// it from the move group.
void MarkingInstance::ReadBack() {
  root_ = *channel->GetRootPosition();
  facing_ = channel->GetFacing();
  moveDirection = channel->GetMoveDirection();
}

// A canned move on the channel; at its end the locomotion comes back on
// the move group, carrying on from the move's follow-on. True while the
// move still plays.
bool MarkingInstance::PlayCannedMove(SeqInstPtr& move, float dt) {
  // Both values are read before the channel advances, as they describe the move at the start of
  // this step. With 0.5 left and a dt of 1 the move ends in this call.
  const bool ends = move->GetRemainingTime() < dt;
  const float blend = move->GetBlendOutTime();
  channel->Advance(dt);
  ReadBack();
  speed = channel->GetSpeed();
  // The address tells which member was passed in, so callers must pass shieldMove itself and not a
  // copy for the rate to count.
  if (&move == &shieldMove) speed *= move->GetRate();
  if (!ends) return true;
  // The follow-on instance is only started to read its travel offset and speed; the move group
  // then takes these over and the follow-on itself is not played. Without one, the offset is 0 and
  // the speed stays as read above.
  SeqInstPtr next = move->NextInstance();
  float offset = 0;
  if (next) {
    next->Start(root_, facing_);
    offset = MATH_wrapTurns(next->GetMoveDirection() - next->GetFacing());
    speed = next->GetSpeed();
  }
  move.Release();
  PlayMoveGroup(moveGroup, offset, blend);
  reactionPlaying = false;
  return false;
}

// Deeper toward his own goal line counts as goal side. Failing that, he also counts when the man
// is nearer to x = 0 than he is: at x 100 against a man at x 50 the result is true, whatever their
// depth.
bool MarkingInstance::IsGoalSideOfMan() const {
  if (!markedPlayer || !markedPlayer->actor || !player->team) return false;
  const COORD3 man = markedPlayer->actor->RootPosition();
  // Toward his own goal line, whichever end his side defends this period.
  const float sign = player->GetOwnGoalLineZ() > 0 ? 1.0f : -1.0f;
  if (sign * (root_.z - man.z) > 0) return true;
  return SIM_abs(man.x) < SIM_abs(root_.x);
}

// Restricts the moves offered to LOCO_steer for a marking class below 3. When guarding he must
// also be goal side of the man and faster than 4.5; the other modes pass -1.
std::int32_t MarkingInstance::SteerMemberFlags() const {
  constexpr std::int32_t kGoalSideMembers = 0x1000000;
  switch (steerMode) {
    case MarkSteer::kGuard:
      return IsGoalSideOfMan() && speed > 4.5f && markingClass < 3 ? kGoalSideMembers : -1;
    case MarkSteer::kFree:
      return markingClass < 3 ? kGoalSideMembers : -1;
    default:
      return -1;
  }
}

// The commands through the locomotion's steering, once a tick: it sets the
// move group's speed, travel and facing, and may choose a stop or turn,
// which the task plays on the actor when the marker is to move on.
bool MarkingInstance::PressAsksForMoves() const {
  const COORD3 ball = BALL_state().position;
  // A marker turned away from the ball asks at once, however recent his last shield move was.
  if (MATH_absWrappedTurns(facing_ - AIMATH_headingBetween(&root_, &ball)) > kPressMoveFacing) return true;
  return shieldTick < 0 || SIM_now() - shieldTick > kPressMoveShieldTicks;
}

void MarkingInstance::Steer() {
  if (steerMode == MarkSteer::kNone || !moveInstance || !LOCO_players() || steerTick == SIM_now()) return;
  // Pressing, he asks for a stop or turn only when turned away from the
  // ball or without a recent shield move; else the commands apply as they
  // are.
  if (steerMode == MarkSteer::kPress && !PressAsksForMoves()) return;
  // Set only after the press test, so a tick that returns above does not count as steered.
  // ApplyCommands then finds facingFromChannel false and turns the marker itself.
  steerTick = SIM_now();
  const bool strafe = steerMode == MarkSteer::kGuard || steerMode == MarkSteer::kStick ||
                      (steerMode == MarkSteer::kFree && steerStrafe);
  const bool snap = steerMode == MarkSteer::kFree;
  // Written before LOCO_steer runs, so that the steering works with this tick's facing.
  if (LocoActorState* st = LOCO_players()->ActorState(player)) {
    st->targetFacing = targetFacing;
    st->faceBall = 0;
  }
  const Sequence* chosen = nullptr;
  float facing = 0;
  LOCO_steer(player, moveInstance.get(), targetDirection, targetSpeed, strafe, snap, &chosen, &facing,
             SteerMemberFlags());
  // Tells ApplyCommands that speed, travel and facing are already on the move group, which keeps
  // the commands from being applied twice in one tick.
  facingFromChannel = true;
  // A stop or turn chosen while the target speed is 0 is dropped. One that is stored waits until
  // TakeTransition collects it.
  if (chosen && targetSpeed > 0) {
    transition = chosen;
    transitionFacing = facing;
  }
}

// Hands the stored stop or turn over once; a second call returns null, though `facing` still
// receives the last value.
const Sequence* MarkingInstance::TakeTransition(float* facing) {
  const Sequence* s = transition;
  transition = nullptr;
  if (facing) *facing = transitionFacing;
  return s;
}

// Needs a move instance, which Advance checks. While a pass reaction is pending only the facing
// drifts toward the travel direction, and the commands for speed and direction are left alone.
void MarkingInstance::ApplyCommands(float dt) {
  auto* mg = static_cast<MoveGroupInstance*>(moveInstance.get());
  if (State() && State()->reactionPending) {
    facing_ = LOCO_turnToward(facing_, moveDirection, 0.01f);
  } else if (facingFromChannel) {
    // The locomotion steered the move group itself.
    facing_ = mg->GetFacing();
  } else {
    // The facing turns more slowly the faster he runs: 0.02 a step up to speed 3, 0.015 at 5 and
    // 0.01 from 7 on.
    float c = (speed - 3) / (7 - 3);
    c = c < 0 ? 0 : c > 1 ? 1 : c;
    facing_ = LOCO_turnToward(facing_, targetFacing, 0.01f + (0.02f - 0.01f) * (1 - c));
    // In contact UpdateMoveGroup has already pointed the group at the man, and writing the
    // commanded facing here would undo that.
    if (!inContact) mg->SetFacing(facing_);
    // The speed before the change sets both the turn rate and the acceleration, so the order of
    // the two calls below does not alter the result.
    const float s = mg->GetSpeed();
    mg->SetMoveDirection(LOCO_turnToward(mg->GetMoveDirection(), targetDirection, LOCO_getTurnRate(s)));
    mg->SetSpeed(LOCO_approach(s, targetSpeed, kLocoMaxDeceleration, LOCO_getAcceleration(s, player)));
  }
  // Cleared after each use, so a later tick without steering goes back to turning toward the
  // commands here.
  facingFromChannel = false;
  phase = mg->GetPhase();
  channel->Advance(dt);
  root_ = *channel->GetRootPosition();
  speed = mg->GetSpeed();
  moveDirection = mg->GetMoveDirection();
}

void MarkingInstance::UpdateSwitchHold() {
  switchHold = false;
  if (!player->controller) return;
  // The hold's length is chosen once, on the first tick he is seen with a controller, from the
  // reason for the switch.
  if (!userControlled) {
    userControlled = true;
    switchHoldTicks = player->switchReason == 1 ? kAutoSwitchHoldTicks : kSwitchHoldTicks;
  }
  const MarkingState* st = State();
  const bool cpuControl = st ? st->cpuControl : PAD_getControl(player->controller, kPadTackle) != 0;
  // The hold applies only while the user steers and someone has the ball. After an automatic
  // switch at tick 100 he is held through 113 and free at 114.
  switchHold = !cpuControl && SIM_now() - player->controlSwitchTick < switchHoldTicks && BALL_state().possessor;
}

void MarkingInstance::Advance(float dt) {
  ORBAActor* a = player ? player->actor : nullptr;
  if (!a || !channel) return;
  // Live means the marking task runs and this is the actor's current instance. Otherwise the
  // actor's commands are not read, as they may be meant for another task.
  const bool live = player->task == kTaskMarkBall && a->CurrentInstance().get() == this;
  if (live && dt > 0) {
    // The commands the task handed to the actor this tick.
    targetSpeed = a->speedLimit < a->maxSpeed ? a->speedLimit : a->maxSpeed;
    targetDirection = a->targetDirection;
    targetFacing = a->targetFacing;
    UpdateSwitchHold();
    // Speed 0 with the present direction and facing lets him slow down through ApplyCommands
    // without turning. Steer is skipped so it cannot choose a stop or turn meanwhile.
    if (switchHold) {
      targetSpeed = 0;
      targetDirection = moveDirection;
      targetFacing = facing_;
    }
    if (!switchHold) Steer();
    if (moveInstance) a->LookAt(BALL_state().position, true, 0.25f, 0.25f);
    UpdateMoveGroup();
  }
  // An instance that is no longer live still advances while in contact, using its last targets;
  // out of contact it freezes.
  if ((!live && !inContact) || !(dt > 0)) return;
  if (turnMove) {
    PlayCannedMove(turnMove, dt);
    return;
  }
  if (shieldMove) {
    // The gap before the next shield move starts here, on the tick this one finishes.
    if (!PlayCannedMove(shieldMove, dt)) {
      shieldPlayed = false;
      shieldTick = SIM_now();
    }
    return;
  }
  if (moveInstance) ApplyCommands(dt);
}

}  // namespace MOVERT

// The type hash is compared before the cast, so null comes back when the actor plays any other
// kind of instance.
MOVERT::MarkingInstance* MARKINST_of(const Player* p) {
  if (!p || !p->actor) return nullptr;
  const MOVERT::SeqInstPtr& c = p->actor->CurrentInstance();
  return c && c->GetTypeHash() == MOVERT::MarkingInstance::TypeHash() ? static_cast<MOVERT::MarkingInstance*>(c.get())
                                                                      : nullptr;
}

MOVERT::SeqInstPtr MARKINST_build(Player* p, float directionOffset, float speed, float phase) {
  if (!p || !p->actor) return {};
  MOVERT::SeqInstPtrImpl<MOVERT::MarkingInstance> inst =
      MOVERT::MakeInstance<MOVERT::MarkingInstance>(p, directionOffset, speed, phase, nullptr);
  // An instance without a move group could not move him, so it is dropped and the caller gets an
  // empty pointer, as with a full pool.
  if (!inst || !inst->MoveInstance()) return {};
  return MOVERT::SeqInstPtr(inst);
}

MOVERT::MarkingInstance* MARKINST_play(Player* p) {
  ORBAActor* a = p ? p->actor : nullptr;
  if (!a) return nullptr;
  const MOVERT::SeqInstPtr inst = MARKINST_build(p, MATH_wrapTurns(a->direction - a->facing), a->speed, a->phase);
  if (!inst) return nullptr;
  a->PlaySequence(inst, a->facing, 8, nullptr, nullptr, 0, 0, 0);
  // Asks the actor again instead of returning `inst`, so the result is null if the marking
  // instance did not become the current one.
  return MARKINST_of(p);
}
