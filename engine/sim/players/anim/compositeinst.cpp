// The blended-contact and composite sequence instances.
#include "engine/sim/players/anim/compositeinst.h"

#include "engine/platform/util/rand.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/graph.h"
#include "engine/sim/players/simfloat.h"

namespace MOVERT {

// Step rebuilds the facing as startFacing_ + accumulatedYaw_, so writing facing_ alone would be
// lost on the next step. With 0.1 turns accumulated, setting 0.5 moves startFacing_ to 0.4.
void CompositeBaseInstance::SetFacing(float f) {
  facing_ = f;
  startFacing_ = f - accumulatedYaw_;
}

// Moves time on by rate_ * dt and samples root motion and turn over exactly that span, so the
// sequence's time runs at rate_ while speed_ is measured against the caller's dt.
template <typename MotionFn, typename TurnFn>
void CompositeBaseInstance::Step(float dt, MotionFn motion, TurnFn turn, bool wrapYaw) {
  const float t0 = time_;
  time_ += rate_ * dt;
  const Motion mo = motion(t0, time_);
  // A zero dt would divide by zero, so the last speed and direction are kept.
  if (dt > 0) {
    speed_ = mo.distance / dt;
    moveDirection_ = ANIM_wrapTurns(facing_ + mo.angle);
  }
  // The displacement is turned by the facing from before this step's yaw, so it has to come before
  // the facing update below. Facing 0 points along +z.
  float s, c;
  MATH_sinCosTurns(facing_ + mo.angle, &s, &c);
  root_.x += s * mo.distance;
  root_.z += c * mo.distance;
  accumulatedYaw_ += turn(t0, time_);
  if (wrapYaw) accumulatedYaw_ = ANIM_wrapTurns(accumulatedYaw_);
  // Derived from the start facing and the total yaw, the pair that SetFacing keeps consistent.
  facing_ = startFacing_ + accumulatedYaw_;
  if (wrapYaw) facing_ = ANIM_wrapTurns(facing_);
}

// --- blended contact ----------------------------------------------------------

BlendedContactInstance::BlendedContactInstance(const BlendedContact* sequence, float parameter, bool mirror)
    : CompositeBaseInstance(1.0f, 0.0f, mirror), sequence_(sequence), parameter_(parameter) {
  // Without a sequence, or without a bracket below, duration_ stays 0 and chosen_ null.
  if (!sequence_) return;
  const float lo = float(sequence_->earliest), hi = float(sequence_->latest);
  if (parameter_ < lo) parameter_ = lo;
  if (parameter_ > hi) parameter_ = hi;
  ContactBracket br;
  const float w = sequence_->BracketWeight(parameter_, &br);
  if (!br.lower) return;
  // w is the weight of the member above the parameter.
  const float first = br.upper->GetDuration(), second = br.lower->GetDuration();
  // Blends the two lengths by w: a lower member of 20 and an upper one of 30 at w = 0.5 give 25.
  // SetParameter does not recompute this or chosen_.
  duration_ = SIM_floatToInt(second + (first - second) * w);
  // The member with the larger weight is what NextInstance falls back to; a tie at 0.5 takes the
  // lower one.
  chosen_ = w > 0.5f ? br.upper : br.lower;
}

std::uint32_t BlendedContactInstance::TypeHash() {
  static const std::uint32_t h = TypeHashOf("BlendedContactInstance");
  return h;
}

void BlendedContactInstance::Start(const COORD3& root, float facing) {
  root_ = root;
  facing_ = startFacing_ = facing;
  time_ = startTime_;
  accumulatedYaw_ = 0;
  if (!sequence_) return;
  startYaw_ = sequence_->TurnBetween(parameter_, 0, startTime_, mirror_);
  // Motion over the first unit of sequence time gives a speed and direction to read before the
  // first Advance.
  const Motion mo = sequence_->RootMotionBetween(parameter_, 0, 1, 0, mirror_);
  speed_ = mo.distance;
  moveDirection_ = ANIM_wrapTurns(mo.angle + ANIM_wrapTurns(facing - startYaw_));
}

void BlendedContactInstance::Advance(float dt) {
  if (!sequence_) return;
  Step(
      dt, [this](float a, float b) { return sequence_->RootMotionBetween(parameter_, a, b, a, mirror_); },
      [this](float a, float b) { return sequence_->TurnBetween(parameter_, a, b, mirror_); }, true);
}

void BlendedContactInstance::EvaluatePose(PoseTree* pose, ClipNodeCache* caches, int flags) {
  // The pose gets the facing that belongs to sequence time 0, not facing_, which already holds the
  // yaw accumulated so far.
  if (sequence_)
    sequence_->EvaluateAt(parameter_, ANIM_wrapTurns(startFacing_ - startYaw_), time_, mirror_, pose, caches, flags);
}

// A follow-on found in the bank starts at its own start time with this rate; one not found there
// is created from its data, which receives only the mirror flag. With no follow-on, the chosen
// contact member plays from 0.
SeqInstPtrRet BlendedContactInstance::NextInstance() {
  if (!sequence_) return {};
  if (SequenceInstanceData* data = sequence_->GetFollowOnData()) {
    AnimBank* bank = sequence_->Bank();
    const CannedSequence* target = bank ? bank->GetCanned(sequence_->followOn.targetIndex) : nullptr;
    if (target) return MakeInstance<CannedSequenceInstance>(target, rate_, sequence_->GetFollowOnStartTime(), mirror_);
    return data->CreateInstance(mirror_);
  }
  if (!chosen_) return {};
  return MakeInstance<CannedSequenceInstance>(chosen_, rate_, 0.0f, mirror_);
}

bool BlendedContactInstance::GetHandles(std::uint32_t* handle, std::uint32_t*) {
  if (!sequence_) return false;
  *handle = sequence_->Handle();
  return true;
}

void BlendedContactInstance::WriteState(StateWriter& out) {
  if (!sequence_) {
    // Without a sequence this marker is the whole record.
    out.PutI32(-2);
    return;
  }
  sequence_->WriteState(out, time_, ANIM_wrapTurns(startFacing_ - startYaw_), SIM_floatToInt(parameter_), mirror_);
}

bool BlendedContactInstance::IsFromBank(const AnimBank* bank) { return sequence_ && sequence_->Bank() == bank; }

// --- composite ---------------------------------------------------------------

CompositeSequenceInstance::CompositeSequenceInstance(const CompositeSequence* sequence, float parameter, float rate,
                                                     float startTime, bool mirror)
    : CompositeBaseInstance(rate, startTime, mirror), sequence_(sequence), parameter_(parameter) {
  // Keeps the start within [0, Length()]; with no member the length is 0, so the start is 0 too.
  if (startTime_ < 0) startTime_ = 0;
  const float length = Length();
  if (startTime_ > length) startTime_ = length;
}

std::uint32_t CompositeSequenceInstance::TypeHash() {
  static const std::uint32_t h = TypeHashOf("CompositeSequenceInstance");
  return h;
}

// Takes the nearest member's length unblended, so it can jump when SetParameter moves the
// parameter closer to another member.
float CompositeSequenceInstance::Length() const {
  const CannedSequence* m = sequence_ ? sequence_->NearestMember(parameter_) : nullptr;
  return m ? m->GetDuration() : 0.0f;
}

void CompositeSequenceInstance::Start(const COORD3& root, float facing) {
  root_ = root;
  facing_ = startFacing_ = facing;
  time_ = startTime_;
  accumulatedYaw_ = 0;
  if (!sequence_) return;
  // The yaw the sequence has turned by the start time. Starting at facing 0.5 after 0.1 turns of
  // yaw, the pose is evaluated from 0.4.
  startYaw_ = sequence_->TurnBetween(parameter_, 0, startTime_, mirror_);
  speed_ = sequence_->RootMotionBetween(parameter_, 0, 1, 0, mirror_).distance;
}

void CompositeSequenceInstance::Advance(float dt) {
  if (!sequence_) return;
  // Yaw is left unwrapped here, so facing_ can run past a full turn; the pose and state calls wrap
  // it themselves.
  Step(
      dt, [this](float a, float b) { return sequence_->RootMotionBetween(parameter_, a, b, a, mirror_); },
      [this](float a, float b) { return sequence_->TurnBetween(parameter_, a, b, mirror_); }, false);
}

void CompositeSequenceInstance::EvaluatePose(PoseTree* pose, ClipNodeCache* caches, int flags) {
  if (sequence_)
    sequence_->EvaluateAt(parameter_, ANIM_wrapTurns(startFacing_ - startYaw_), mirror_, time_, pose, caches, flags);
}

SeqInstPtrRet CompositeSequenceInstance::NextInstance() {
  if (!sequence_) return {};
  if (SequenceInstanceData* data = sequence_->GetFollowOnData()) {
    // The target index, start time and bank come from the first member, though the composite
    // itself decides whether there is a follow-on.
    const Sequence* lead = sequence_->firstMember;
    AnimBank* bank = lead ? lead->Bank() : nullptr;
    const CannedSequence* target = bank ? bank->GetCanned(lead->followOn.targetIndex) : nullptr;
    if (target) return MakeInstance<CannedSequenceInstance>(target, rate_, lead->GetFollowOnStartTime(), mirror_);
    return data->CreateInstance(mirror_);
  }
  // With no follow-on the composite loops: a new instance from time 0 with the same parameter,
  // rate and mirroring.
  return MakeInstance<CompositeSequenceInstance>(sequence_, parameter_, rate_, 0.0f, mirror_);
}

bool CompositeSequenceInstance::GetHandles(std::uint32_t* handle, std::uint32_t*) {
  if (!sequence_) return false;
  *handle = sequence_->Handle();
  return true;
}

// Converts the sequence time left into the caller's time: length 30 at time 10 with rate 2 leaves
// 10. A zero rate never reaches the end and would divide by zero.
float CompositeSequenceInstance::GetRemainingTime() {
  if (!sequence_ || rate_ == 0) return kNeverEnds;
  return (Length() - time_) / rate_;
}

void CompositeSequenceInstance::WriteState(StateWriter& out) {
  if (!sequence_) {
    out.PutI32(-2);
    return;
  }
  sequence_->WriteState(out, mirror_, time_, ANIM_wrapTurns(startFacing_ - startYaw_), parameter_);
}

bool CompositeSequenceInstance::IsFromBank(const AnimBank* bank) { return sequence_ && sequence_->Bank() == bank; }

}  // namespace MOVERT
