// The animated actor of a footballer: playback caches, steering with the two
// angle controllers and the acceleration limits, arrival braking, turn
// choice, head tracking, lean and the scripted slide.
#include "engine/sim/players/onpitch/orbaactor.h"

#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/game.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/contacts.h"
#include "engine/sim/players/anim/graph.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/simfloat.h"

using MOVERT::SeqInstPtr;

namespace {

ActorTurnHooks g_turnHooks;

constexpr float kHeadingStep = 0.0625f;
constexpr float kFastTurnLimit = 0.02f;
constexpr float kLookRate = 0.02f;
constexpr float kLeanRate = 0.0055555557f;
constexpr float kTurnLeanDecay = 0.004f;

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Min(float a, float b) { return a < b ? a : b; }

float HeadingTo(const COORD3& from, const COORD3& to) { return MATH_atan2Turns(to.x - from.x, to.z - from.z); }

bool IsBodyAnimation(std::uint32_t hash) {
  static const std::uint32_t blended = MOVERT::TypeHashOf("BlendedContactInstance");
  return hash == MOVERT::CannedSequenceInstance::TypeHash() || hash == blended ||
         hash == MOVERT::ContactPoleInstance::TypeHash();
}

std::uint32_t DribbleHash() {
  static const std::uint32_t h = MOVERT::TypeHashOf("DribbleInstance");
  return h;
}

std::uint32_t PrescriptionHash() {
  static const std::uint32_t h = MOVERT::TypeHashOf("PlayerPrescription");
  return h;
}

const MOVERT::MoveGroup* FindGroup(const MOVERT::AnimBank* bank, const char* name) {
  if (!bank) return nullptr;
  const MOVERT::Sequence* s = bank->FindSequence(name);
  return (s && s->GetKind() == MOVERT::kKindMoveGroup) ? static_cast<const MOVERT::MoveGroup*>(s) : nullptr;
}

void* GraphContext() { return AnimGraph::Instance(); }

}  // namespace

void ORBAACTOR_setTurnHooks(const ActorTurnHooks& hooks) { g_turnHooks = hooks; }

float SteeringFilter::Step(float current, float target, float limit) {
  const float e = MATH_wrapTurns(target - current);
  averaged = MATH_wrapTurns((4 * averaged + e) * 0.2f);
  change = MATH_wrapTurns(e - last);
  last = e;
  const float out = Clamp(k1 * averaged + k0 * e + k2 * change, -limit, limit);
  return MATH_wrapTurns(out);
}

ORBAActor::ORBAActor(const MOVERT::AnimBank* b) : MOVERT::Actor(GraphContext(), 15), bank(b) {
  headingTracker.Reset();
  runGroup = FindGroup(bank, "PHASE_MOVEGROUP_07");
  walkGroup = FindGroup(bank, "PLAYER_WALK_MG");
  if (walkGroup) {
    locomotion = MOVERT::MakeInstance<MOVERT::MoveGroupInstance>(walkGroup, 0.0f, 0.0f, 0.0f);
    if (locomotion) MOVERT::Actor::PlaySequence(locomotion, 0, 0, nullptr, nullptr, 0, 0, 0);
  }
  moveGroup = runGroup;
}

ORBAActor::~ORBAActor() {
  locomotion.Release();
  canned.Release();
  turn.Release();
}

void ORBAActor::SetFacing(float f) {
  facing = facingRequest = f;
  MOVERT::Actor::SetFacing(f);
}

void ORBAActor::FaceTowards(const COORD3& point) {
  if (point.x == root_.x && point.z == root_.z) return;
  facingRequest = HeadingTo(root_, point);
}

void ORBAActor::SetTargetPosition(const COORD3& point, std::uint8_t mode) {
  targetPoint = COORD3{point.x, 0, point.z};
  arriveMode = mode;
}

void ORBAActor::SetSpeedLimit(float s) { speedLimit = Min(maxSpeed, s); }

void ORBAActor::StartSlide(float dx, float dz, std::int32_t ticks, bool decay) {
  const std::int32_t n = ticks < 1 ? 1 : ticks;
  slidePerTickX = dx / float(n);
  slidePerTickZ = dz / float(n);
  slideTicks = n;
  slideDecay = decay ? 1 : 0;
}

float ORBAActor::GetMoveDirectionRelative() const {
  return MATH_wrapTurns(direction - (channel_ ? channel_->GetFacing() : 0.0f));
}

COORD3 ORBAActor::ComputeVelocity() {
  const COORD3 origin{0, 0, 0};
  AIMATH_offsetByHeading(&origin, speed, direction, &velocity);
  return velocity;
}

const MOVERT::Sequence* ORBAActor::GetCurrentSequence() const {
  return current_ ? current_->GetSequence() : nullptr;
}

float ORBAActor::GetCurrentSequenceTime() const { return current_ ? current_->GetTime() : 0.0f; }

bool ORBAActor::IsCurrentCannedMirrored() const {
  if (!current_ || current_->GetTypeHash() != MOVERT::CannedSequenceInstance::TypeHash()) return false;
  return static_cast<MOVERT::CannedSequenceInstance*>(current_.get())->Mirror();
}

bool ORBAActor::IsDribbling() const { return current_ && current_->GetTypeHash() == DribbleHash(); }

MOVERT::SeqInstPtr ORBAActor::GetDribbleInstance() const {
  return IsDribbling() ? current_ : MOVERT::SeqInstPtr{};
}

bool ORBAActor::IsCurrentMoveGroup() const {
  return current_ && current_->GetTypeHash() == MOVERT::MoveGroupInstance::TypeHash();
}

const MOVERT::MoveGroup* ORBAActor::CurrentMoveGroup() const {
  if (!IsCurrentMoveGroup()) return nullptr;
  return static_cast<MOVERT::MoveGroupInstance*>(current_.get())->Group();
}

void ORBAActor::StartMoveGroup(const MOVERT::MoveGroup* group, float blendTime) {
  if (!group) return;
  const float channelSpeed = channel_ ? channel_->GetSpeed() : speed;
  SeqInstPtr next = MOVERT::MakeInstance<MOVERT::MoveGroupInstance>(group, GetMoveDirectionRelative(), channelSpeed, phase);
  if (next) PlaySequence(next, facing, blendTime, nullptr, nullptr, 0, 0, 0);
}

void ORBAActor::ReadFromInstance(MOVERT::SequenceInstance* instance) {
  if (!instance) return;
  direction = instance->GetMoveDirection();
  speed = instance->GetSpeed();
  facing = instance->GetFacing();
  phase = instance->GetPhase();
}

void ORBAActor::PlaySequence(const SeqInstPtr& instance, float f, float blendTime, MOVERT::SequenceEndHandler handler,
                             void* handlerData, std::uint32_t extraValue, int curve, int rootMode) {
  MOVERT::Actor::PlaySequence(instance, f, blendTime, handler, handlerData, extraValue, curve, rootMode);
  // A play from inside an end handler is only recorded by the base; the
  // caches follow once it is really played.
  if (!instance || inHandler_) return;
  ReadFromInstance(instance.get());
  playingBodyAnim = IsBodyAnimation(instance->GetTypeHash()) ? 1 : 0;
  const MOVERT::Sequence* s = instance->GetSequence();
  playingIdle = (s && s->category == kIdleCategory) ? 1 : 0;
  steerEnable = steerWhileBlending = faceBall = 1;
  if (s != walkGroup) groupSwitchCount = standingTicks = 0;
  if (playingBodyAnim) locomotion.Release();
  else canned.Release();
  if (channel_) root_ = *channel_->GetRootPosition();
}

void ORBAActor::PlayCannedSequence(const MOVERT::CannedSequence* sequence, float f, float startTime, float rate,
                                   float blendTime, bool mirror, MOVERT::SequenceEndHandler handler, void* handlerData,
                                   std::uint32_t extraValue, int curve, int rootMode) {
  if (!sequence) return;
  SeqInstPtr next = MOVERT::MakeInstance<MOVERT::CannedSequenceInstance>(sequence, rate, startTime, mirror);
  if (!next) return;
  PlaySequence(next, f, blendTime, handler, handlerData, extraValue, curve, rootMode);
  canned = next;
}

void ORBAActor::Update(float dt, bool atSegmentEnd) {
  if (current_) {
    playingBodyAnim = IsBodyAnimation(current_->GetTypeHash()) ? 1 : 0;
    ReadFromInstance(current_.get());
  }
  if (!atSegmentEnd) {
    UpdateSteeringTargets();
    UpdateIdles();
    UpdateHeadTracking();
    UpdateLean();
  }
  UpdateSlide(dt);
  if (IsCurrentMoveGroup() && dt > 0) {
    auto* m = static_cast<MOVERT::MoveGroupInstance*>(current_.get());
    locomotion = current_;
    moveGroup = m->Group();
    speed = m->GetSpeed();
    direction = m->GetMoveDirection();
    facing = m->GetFacing();
    const float remainingBlend = channel_ ? channel_->GetRemainingBlendTime() : 0.0f;
    if (!skipSteering && steerEnable && !turn && (steerWhileBlending || remainingBlend <= 0)) {
      if (faceBall && GAME_flow().gameState == GS_IN_PLAY && (speed < 5 || targetSpeed < 6.5f))
        targetFacing = HeadingTo(root_, BALL_state().position);
      const float limit = speed > 1 ? kFastTurnLimit : 1.0f;
      direction = MATH_wrapTurns(direction + directionFilter.Step(direction, targetDirection, limit));
      facing = MATH_wrapTurns(facing + facingFilter.Step(facing, targetFacing, limit));
      if (speed < 0.1f) direction = targetDirection;
      const float change = Clamp(targetSpeed - speed, accelDown * dt, accelUp * dt);
      speed += change;
      m->SetSpeed(speed);
      m->SetFacing(facing);
      m->SetMoveDirection(direction);
      speed = m->GetSpeed();
    }
    skipSteering = 0;
    MOVERT::Actor::Update(dt, atSegmentEnd);
    if (current_) phase = current_->GetPhase();
  } else if (current_ && current_->GetTypeHash() == PrescriptionHash()) {
    MOVERT::Actor::Update(dt, atSegmentEnd);
    if (current_ && current_->GetTypeHash() == PrescriptionHash()) {
      facing = current_->GetFacing();
      phase = current_->GetPhase();
    }
  } else {
    MOVERT::Actor::Update(dt, atSegmentEnd);
    if (current_) phase = current_->GetPhase();
  }
  if (snapToEndLine) {
    const float half = PITCH_constants().halfLength;
    COORD3 p = root_;
    if (p.z > 0) p.z = half;
    else if (p.z < 0) p.z = -half;
    SetPosition(p);
    snapToEndLine = 0;
  }
}

void ORBAActor::UpdateSteeringTargets() {
  const float d = MATH_distanceXZ(root_, targetPoint);
  lastTargetPoint = targetPoint;
  targetDirection = HeadingTo(root_, targetPoint);
  targetFacing = MATH_wrapTurns(facingRequest);
  targetSpeed = speedLimit;
  if (quantiseHeadings) {
    targetDirection = MATH_roundToMultiple(targetDirection, kHeadingStep);
    targetFacing = MATH_roundToMultiple(targetFacing, kHeadingStep);
  }
  if (arriveMode) {
    const float u = maxSpeed * Clamp((d - 6) * 0.00625f, 0, 1);
    targetSpeed = Min(targetSpeed, u);
    if (targetSpeed <= 0.1f) {
      targetSpeed = 0;
      targetDirection = direction;
    }
  }
  if (!skipSteering && (!playingBodyAnim || playingIdle) && turnsEnabled && d > routeMinDistance) {
    headingTracker.Update(targetDirection);
    const bool stable = headingTracker.IsStable(1);
    if ((!stable || !turn) && g_turnHooks.select) turn = g_turnHooks.select(this, targetFacing, targetDirection, speedLimit);
    if (stable) {
      if (turn) {
        const float blend = g_turnHooks.blendTime ? g_turnHooks.blendTime(turn) : 0.0f;
        const int curve = g_turnHooks.curve ? g_turnHooks.curve(turn) : 0;
        SeqInstPtr t = turn;
        turn.Release();
        PlaySequence(t, facing, blend, nullptr, nullptr, 0, curve, 0);
      }
      headingTracker.Reset();
      turn.Release();
    }
    return;
  }
  headingTracker.Reset();
  turn.Release();
}

void ORBAActor::UpdateHeadTracking() {
  if (!lookSet || !headTracking) {
    lookYawTarget = facing;
    lookPitchTarget = 0;
  }
  lookYaw = MATH_stepTowards(lookYaw, MATH_wrapTurns(lookYawTarget - facing), kLookRate);
  lookPitch = Clamp(MATH_stepTowards(lookPitch, lookPitchTarget, kLookRate), -0.12f, 0.01f);
  if (channel_) {
    channel_->lookFlag = lookEnable;
    channel_->lookYaw = lookYaw;
    channel_->lookPitch = lookPitch;
  }
  lookSet = 0;
}

void ORBAActor::LookAt(const COORD3& point, bool useHeadBone, float maxUp, float maxDown) {
  const float ground = MATH_distanceXZ(root_, point);
  if (useHeadBone) {
    // The head's height and frame come from the evaluated bones; without a
    // head high enough or a point far enough there is no look.
    float head[3] = {0, 0, 0};
    const float zero[3] = {0, 0, 0};
    QueryBones(5, zero, head, nullptr);
    if (head[1] < 48 || ground < 160) {
      lookYawTarget = facing;
      lookPitchTarget = 0;
      lookSet = 1;
      return;
    }
  }
  lookYawTarget = ground == 0 ? facing : HeadingTo(root_, point);
  float pitch = -MATH_atan2Turns(point.y - eyeHeight, ground);
  if (pitch < -maxUp) pitch = -maxUp;
  if (pitch > maxDown) pitch = maxDown;
  lookPitchTarget = pitch;
  lookSet = 1;
}

void ORBAActor::UpdateLean() {
  lean = MATH_stepTowards(lean, leanTarget, kLeanRate);
  if (channel_) {
    channel_->turnLean = turnLean;
    channel_->lean = lean;
  }
  if (!turnLeanHeld) turnLean = MATH_stepTowards(turnLean, 0, kTurnLeanDecay);
  turnLeanHeld = 0;
}

void ORBAActor::UpdateSlide(float dt) {
  if (!(dt > 0)) return;
  float fraction = dt;
  if (slideTicks > 0) {
    const float s = Min(dt, float(slideTicks));
    COORD3 p = root_;
    p.x += slidePerTickX * s;
    p.z += slidePerTickZ * s;
    SetPosition(p);
    slideTicks -= SIM_floatToInt(dt);
    fraction = 1 - s;
  }
  if (slideDecay && fraction > 0) {
    const float step = fraction * 0.5f;
    slidePerTickX = MATH_stepTowards(slidePerTickX, 0, step);
    slidePerTickZ = MATH_stepTowards(slidePerTickZ, 0, step);
    COORD3 p = root_;
    p.x += slidePerTickX * fraction;
    p.z += slidePerTickZ * fraction;
    SetPosition(p);
    if (SIM_abs(slidePerTickX) < 0.1f && SIM_abs(slidePerTickZ) < 0.1f) slideDecay = 0;
  }
}

void ORBAActor::ResetLocomotion(bool reset, const MOVERT::MoveGroup* group) {
  idleDelay = 0;
  idleRandomStart = 1;
  if (!reset) return;
  if (group) runGroup = group;
  canned.Release();
  if (walkGroup) {
    const float relative = MATH_wrapTurns(direction - (channel_ ? channel_->GetFacing() : 0.0f));
    SeqInstPtr next = MOVERT::MakeInstance<MOVERT::MoveGroupInstance>(walkGroup, relative, speed, phase);
    if (next) {
      locomotion = next;
      PlaySequence(next, facing, 0, nullptr, nullptr, 0, 0, 0);
    }
  }
  moveGroup = runGroup;
}

void ORBAActor::RestartLocomotion(float blendTime) {
  if (!current_ || current_->GetTypeHash() != MOVERT::CannedSequenceInstance::TypeHash() || !moveGroup) return;
  SeqInstPtr next = MOVERT::MakeInstance<MOVERT::MoveGroupInstance>(moveGroup, GetMoveDirectionRelative(), speed, phase);
  if (!next) return;
  locomotion = next;
  PlaySequence(next, facing, blendTime, nullptr, nullptr, 0, 0, 0);
}

void ORBAActor::PredictTravel(float n, COORD3* point, float* distance, float* heading, float a, bool braking) const {
  const float s = channel_ ? channel_->GetSpeed() : speed;
  const float g = (a != 0 ? s * s / (2 * a) : 0.0f) + s * n;
  float d = braking ? g : s * n;
  float h = direction;
  if (current_ && current_->GetTypeHash() == MOVERT::CannedSequenceInstance::TypeHash()) {
    auto* c = static_cast<MOVERT::CannedSequenceInstance*>(current_.get());
    const MOVERT::CannedSequence* seq = c->Canned();
    if (seq) {
      const MOVERT::Motion m = seq->RootMotionBetween(c->GetTime(), seq->GetDuration(), c->GetTime(), c->Mirror());
      d = m.distance;
      h = MATH_wrapTurns(m.angle + c->GetFacing());
      if (s > 7) d = (d + (braking ? g : s * n)) * 0.75f;
    }
  } else if (current_ && (current_->GetTypeHash() == MOVERT::BranchingTouch::TypeHash() ||
                          current_->GetTypeHash() == MOVERT::ContactPoleInstance::TypeHash())) {
    // The member it plays carries him to its end; no braking is added.
    const bool pole = current_->GetTypeHash() == MOVERT::ContactPoleInstance::TypeHash();
    auto* c = static_cast<MOVERT::ContactPoleInstance*>(current_.get());
    const MOVERT::CannedSequence* seq =
        pole ? c->GetChosenMember() : static_cast<const MOVERT::CannedSequence*>(current_->GetSequence());
    if (seq) {
      const bool m = pole && c->Mirror();
      const float t = current_->GetTime();
      const MOVERT::Motion motion = seq->RootMotionBetween(t, seq->GetDuration(), t, m);
      d = motion.distance;
      h = MATH_wrapTurns(motion.angle + current_->GetFacing());
    }
  }
  if (distance) *distance = d;
  if (heading) *heading = h;
  if (point) AIMATH_offsetByHeading(&root_, d, h, point);
}

void ORBAActor::PredictInstanceMotion(float n, COORD3* point, float* outSpeed, float* endFacing, float* outDirection,
                                      const MOVERT::SeqInstPtr& instance) const {
  MOVERT::SequenceInstance* inst = instance ? instance.get() : current_.get();
  float v = speed, d = direction, f = facing;
  COORD3 at = root_;
  const MOVERT::CannedSequence* seq = nullptr;
  bool mirror = false;
  if (inst && inst->GetTypeHash() == MOVERT::CannedSequenceInstance::TypeHash()) {
    auto* c = static_cast<MOVERT::CannedSequenceInstance*>(inst);
    seq = c->Canned();
    mirror = c->Mirror();
  } else if (inst && inst->GetTypeHash() == MOVERT::ContactPoleInstance::TypeHash()) {
    auto* c = static_cast<MOVERT::ContactPoleInstance*>(inst);
    seq = c->GetChosenMember();
    mirror = c->Mirror();
  }
  if (seq) {
    const float t0 = inst->GetTime();
    const float remaining = seq->GetDuration() - t0;
    const float span = n < remaining ? n : remaining;
    const MOVERT::Motion m = seq->RootMotionBetween(t0, t0 + span, t0, mirror);
    f = inst->GetFacing();
    d = MATH_wrapTurns(f + m.angle);
    v = n < remaining - 1 ? seq->GetSpeedAt(t0 + n) : seq->GetSpeedAt(seq->GetDuration());
    const float turn = seq->TurnBetween(0, seq->GetDuration(), mirror);
    f = MATH_wrapTurns(f + turn);
    AIMATH_offsetByHeading(&root_, m.distance, d, &at);
    if (n > remaining) {
      const COORD3 from = at;
      AIMATH_offsetByHeading(&from, (n - remaining) * v, d, &at);
    }
  } else if (inst) {
    v = inst->GetSpeed();
    d = inst->GetMoveDirection();
    f = inst->GetFacing();
    AIMATH_offsetByHeading(&root_, v * n, d, &at);
  }
  if (point) *point = at;
  if (outSpeed) *outSpeed = v;
  if (endFacing) *endFacing = f;
  if (outDirection) *outDirection = d;
}
