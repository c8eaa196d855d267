// The jostle animation instance and the choice of its move group.
#include "engine/sim/ai/jostle.h"

#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/loco/dribbleinst.h"

// The pool's slots are sized for the dribble instance, which is larger.
static_assert(sizeof(MOVERT::JostleInstance) <= sizeof(MOVERT::DribbleInstance));

namespace {
// Angles here are in turns: an eighth is 45 degrees and three eighths 135, so the forward, back,
// left and right sectors are each 90 degrees wide.
constexpr float kJostleEighth = 0.125f, kJostleThreeEighths = 0.375f;
}  // namespace

namespace MOVERT {

// The hash is worked out on the first call and kept in a function static, so later calls cost no
// hashing.
std::uint32_t JostleInstance::TypeHash() {
  static const std::uint32_t h = TypeHashOf("JostleInstance");
  return h;
}

// Facing, direction and speed are stored twice: Start restores the initial copies, while Advance
// feeds the current ones to the move group. No move group instance exists until Start.
JostleInstance::JostleInstance(const MoveGroup* moveGroup, void* channelSequence, Actor* actor, float facing,
                               float moveDirection, float speed, float reportedSpeed)
    : moveGroup_(moveGroup),
      initialFacing_(facing),
      initialSpeed_(speed),
      initialMoveDirection_(moveDirection),
      channelSequence_(channelSequence),
      currentFacing_(facing),
      moveDirection_(moveDirection),
      speed_(speed),
      reportedSpeed_(reportedSpeed) {
  channel_ = MakeInstance<SequenceChannel>(channelSequence, actor);
}

JostleInstance::~JostleInstance() {
  channel_.Release();
  moveInstance_.Release();
}

void JostleInstance::EvaluatePose(PoseTree* pose, ClipNodeCache* caches, int flags) {
  if (channel_) channel_->EvaluatePose(pose, caches, flags);
}

// The facing passed in goes to the channel and is what GetFacing reports; the move group turns by
// the creator's facing instead. A speed or direction set before Start is overwritten here.
void JostleInstance::Start(const COORD3& root, float facing) {
  root_ = root;
  facing_ = facing;
  if (!channel_ || !moveGroup_) return;
  channel_->SetRootPosition(root);
  channel_->SetFacing(facing);
  currentFacing_ = initialFacing_;
  speed_ = initialSpeed_;
  moveDirection_ = initialMoveDirection_;
  // The move group takes its direction relative to the facing: facing 0.25 and move direction 0.5
  // give 0.25. The difference is not wrapped here.
  SeqInstPtr mg = MakeInstance<MoveGroupInstance>(moveGroup_, moveDirection_ - currentFacing_, speed_, 0.0f);
  moveInstance_ = mg;
  // The result is stored before this test, so a failed start also drops an earlier instance and
  // Advance then does nothing.
  if (!moveInstance_) return;
  auto* m = static_cast<MoveGroupInstance*>(moveInstance_.get());
  m->SetFacing(currentFacing_);
  m->SetMoveDirection(moveDirection_);
  channel_->Play(moveInstance_, m->GetFacing(), 0, 0, 0);
}

void JostleInstance::Advance(float dt) {
  // Without its channel or move group the instance stands still.
  if (!channel_ || !moveInstance_) return;
  // The downcast holds because Start is the one place that fills moveInstance_, and it makes a
  // MoveGroupInstance.
  auto* m = static_cast<MoveGroupInstance*>(moveInstance_.get());
  m->SetFacing(currentFacing_);
  m->SetMoveDirection(moveDirection_);
  m->SetSpeed(speed_);
  // A speed of 2.3 is 1.0 above the threshold and adds 0.015 of a cycle per call, whatever dt is.
  // At 1.3 or below nothing is added.
  const float extra = speed_ - kJostlePhaseSpeed;
  float phase = m->GetPhase() + (extra > 0 ? extra : 0) * kJostlePhaseRate;
  while (phase >= 1) phase -= 1;
  m->SetPhase(phase);
  channel_->Advance(dt);
}

float JostleInstance::GetPhase() { return moveInstance_ ? moveInstance_->GetPhase() : 0.0f; }

// Only the first handle is written, and on false neither is.
bool JostleInstance::GetHandles(std::uint32_t* handle, std::uint32_t*) {
  if (!moveGroup_) return false;
  *handle = moveGroup_->Handle();
  return true;
}

void JostleInstance::SetRootPosition(const COORD3& p) {
  root_ = p;
  if (channel_) channel_->SetRootPosition(p);
}

void JostleInstance::WriteState(StateWriter& out) {
  if (channel_) channel_->WriteState(out);
  else out.PutI32(-2);
}

bool JostleInstance::IsFromBank(const AnimBank* bank) { return moveGroup_ && moveGroup_->Bank() == bank; }

// The running move group is told at once, whereas a new speed waits for Advance. The stored copy
// matters too, since Advance sends it again.
void JostleInstance::SetMoveDirection(float direction) {
  moveDirection_ = direction;
  if (moveInstance_) static_cast<MoveGroupInstance*>(moveInstance_.get())->SetMoveDirection(direction);
}

}  // namespace MOVERT

const char* JOSTLE_moveGroupName(float d) {
  d = MATH_wrapTurns(d);
  // The back sector is tested first on the absolute value, since 0.4 would also pass the test for
  // the right.
  const float a = MATH_abs(d);
  if (a > kJostleThreeEighths) return "SLOW_MARKING_JOSTLE_BACK_MG";
  if (d > kJostleEighth) return "SLOW_MARKING_JOSTLE_RIGHT_MG";
  if (d < -kJostleEighth) return "SLOW_MARKING_JOSTLE_LEFT_MG";
  return "SLOW_MARKING_JOSTLE_FWD_MG";
}

MOVERT::SeqInstPtr JOSTLE_create(const MOVERT::AnimBank* bank, const char* moveGroupName, void* channelSequence,
                                 MOVERT::Actor* actor, float facing, float moveDirection, float speed,
                                 float reportedSpeed) {
  if (!bank || !moveGroupName) return {};
  const MOVERT::Sequence* s = bank->FindSequence(moveGroupName);
  // The kind must be checked before the static_cast below, which checks nothing itself.
  if (!s || s->GetKind() != MOVERT::kKindMoveGroup) return {};
  auto j = MOVERT::MakeInstance<MOVERT::JostleInstance>(static_cast<const MOVERT::MoveGroup*>(s), channelSequence,
                                                        actor, facing, moveDirection, speed, reportedSpeed);
  if (!j || !j->HasChannel()) return {};
  return MOVERT::SeqInstPtr(j);
}
