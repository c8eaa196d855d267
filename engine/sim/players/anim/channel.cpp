// Blend curves, the sequence channel's cross-fade and the actor's
// two-segment step with its end-of-sequence handlers.
#include "engine/sim/players/anim/channel.h"

#include <algorithm>
#include <cstring>

#include "engine/platform/util/engmath.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/contacts.h"
#include "engine/sim/players/anim/graph.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/simfloat.h"

namespace MOVERT {
namespace {

// Plays sequence instances on an actor and cross-fades between them. SequenceChannel keeps two
// slots, current and previous, whose roles swap; the current slot's progress and curve weigh both
// pose and root through BlendWeight. Actor owns a channel, a pose and the bone matrices, and each
// Step splits at the point where the current instance ends, so the end handler can choose what
// follows and the rest of the step plays that. While the handler runs, PlaySequence only records
// its request, and Update carries it out afterwards.
struct CurveTables {
  float samples[3][20];
  CurveTables() {
    const float pi = 3.14159265f;
    for (int i = 0; i < 20; ++i) {
      // Entry i stands for x = i / 20. At the middle, i = 10, the three curves give about 0.71,
      // 0.5 and 0.29.
      samples[0][i] = MATH_cosf(pi * static_cast<float>(i) / 40.0f);
      samples[1][i] = 1.0f / (1.0f + MATH_expf(8.0f * (static_cast<float>(i) / 20.0f - 0.5f)));
      samples[2][i] = 1.0f - MATH_sinf(pi * static_cast<float>(i) / 40.0f);
    }
  }
};

const CurveTables& Curves() {
  static const CurveTables tables;
  return tables;
}

std::int32_t g_actorSerial = 0;

}  // namespace

float BlendWeight(int type, float x) {
  if (type < 0 || type > 2) return 1.0f - x;  // 3, and any unknown curve, is linear
  float t = 20.0f * x;
  int i = SIM_floatToInt(t);
  if (i > 19) return 0;
  if (i < 0) i = 0;
  float f = std::clamp(t - static_cast<float>(i), 0.0f, 1.0f);
  float a = Curves().samples[type][i];
  float b = i > 18 ? 0.0f : Curves().samples[type][i + 1];
  return a * (1.0f - f) + f * b;
}

// --- SequenceChannel ----------------------------------------------------------

SequenceChannel::SequenceChannel(void* graphContext, Actor* owner) : graphContext_(graphContext), owner_(owner) {}

std::uint32_t SequenceChannel::TypeHash() {
  static const std::uint32_t h = TypeHashOf("SequenceChannel");
  return h;
}

void SequenceChannel::Start(const COORD3& root, float facing) {
  root_ = root;
  facing_ = facing;
  playFacing_ = 0;
}

// Starts the instance at the channel's present root, so the actor does not jump, and gives it the
// current slot with a fresh blend. A blend time of 8 sets a rate of 0.125 per unit of time.
void SequenceChannel::Play(const SeqInstPtr& instance, float facing, float blendTime, int curve, int rootMode) {
  if (!instance) return;  // nothing to play: what plays now goes on
  facing = ANIM_wrapTurns(facing);
  playFacing_ = facing;
  // The side that dominates becomes the one to fade from. At progress 0.7 the current instance
  // moves to the previous slot; at 0.3 it is overwritten and the older instance stays as the
  // source.
  if (Current().progress >= 0.5f) std::swap(current_, previous_);
  Slot& slot = Current();
  slot.instance = instance;
  slot.rate = blendTime > 0 ? 1.0f / blendTime : 1.0f;
  slot.curve = curve;
  slot.rootMode = rootMode;
  facing_ = facing;
  instance->Start(root_, facing);
  // With no blend time, or nothing to fade from, the new instance shows in full at once and the
  // old one is released below.
  if (blendTime <= 0 || !Previous().instance) {
    slot.progress = 1;
    slot.rate = 1;
  } else {
    slot.progress = 0;
  }
  if (slot.progress >= 1 && Previous().instance) Previous().instance.Release();
}

void SequenceChannel::Advance(float dt) {
  Slot& cur = Current();
  Slot& prev = Previous();
  if (cur.instance) cur.instance->Advance(dt);
  cur.progress = std::clamp(cur.progress + cur.rate * dt, 0.0f, 1.0f);
  // Both instances move while the fade lasts, so the outgoing one does not freeze. Once progress
  // reaches 1 its slot is emptied, which later code takes as the sign that no blend is running.
  if (cur.progress < 1) {
    if (prev.instance) prev.instance->Advance(dt);
    prev.progress = std::clamp(prev.progress + prev.rate * dt, 0.0f, 1.0f);
  } else {
    prev.instance.Release();
    prev.rate = prev.progress = 0;
    prev.curve = 0;
  }
  // The root mode matters only during a blend. Mode 0 follows the current instance, mode 1
  // averages the two roots, and another value leaves root_ where it was until the blend is over.
  int mode = prev.instance ? cur.rootMode : 0;
  if (mode == 0) {
    if (cur.instance) root_ = *cur.instance->GetRootPosition();
  } else if (mode == 1 && cur.instance) {
    float w = BlendWeight(cur.curve, 1.0f - cur.progress);
    const COORD3 a = *cur.instance->GetRootPosition();
    const COORD3 b = *prev.instance->GetRootPosition();
    root_ = {w * a.x + (1 - w) * b.x, w * a.y + (1 - w) * b.y, w * a.z + (1 - w) * b.z};
    // Both instances are put on the averaged root so that the next step starts them from one point
    // and they do not drift apart.
    cur.instance->SetRootPosition(root_);
    prev.instance->SetRootPosition(root_);
  }
  if (cur.instance) facing_ = cur.instance->GetFacing();
}

void SequenceChannel::EvaluatePose(PoseTree* pose, ClipNodeCache* caches, int flags) {
  Slot& cur = Current();
  Slot& prev = Previous();
  if (!cur.instance) return;
  cur.instance->EvaluatePose(pose, caches, flags);
  if (cur.progress < 1 && prev.instance) {
    // The outgoing pose needs a tree of its own. If none can be had, the current pose is shown
    // without the blend.
    PoseTree* second = PoseTree::Acquire(PoseTree::GetLayerMask(pose));
    if (!second) return;
    prev.instance->EvaluatePose(second, caches, flags);
    float w = BlendWeight(cur.curve, 1.0f - cur.progress);
    // BlendWeight falls while its argument, 1 - progress, shrinks, so w grows with progress:
    // linear at progress 0.25 gives w = 0.25, and the outgoing pose gets 0.75.
    PoseTree::BlendWith(pose, second, 1.0f - w);
    PoseTree::Release(second);
  }
}

// Makes a new instance that stands where the current one does, rather than its follow-on. The type
// hash tells which class it is and must match before the static_cast. A BranchingTouch comes back
// as a plain, unmirrored canned instance at the same time; a type not listed is returned itself,
// shared and not copied.
SeqInstPtrRet SequenceChannel::NextInstance() {
  SequenceInstance* c = Current().instance.get();
  if (!c) return {};
  std::uint32_t h = c->GetTypeHash();
  if (h == CannedSequenceInstance::TypeHash()) {
    auto* ci = static_cast<CannedSequenceInstance*>(c);
    return MakeInstance<CannedSequenceInstance>(ci->Canned(), ci->GetRate(), ci->GetTime(), ci->Mirror());
  }
  if (h == BranchingTouch::TypeHash()) {
    auto* canned = static_cast<const CannedSequence*>(c->GetSequence());
    return MakeInstance<CannedSequenceInstance>(canned, c->GetRate(), c->GetTime(), false);
  }
  if (h == MoveGroupInstance::TypeHash()) {
    auto* mi = static_cast<MoveGroupInstance*>(c);
    // The direction is passed relative to the facing, hence the subtraction.
    return MakeInstance<MoveGroupInstance>(mi->Group(), ANIM_wrapTurns(mi->GetMoveDirection() - mi->GetFacing()),
                                           mi->GetSpeed(), mi->GetPhase());
  }
  if (h == ContactPoleInstance::TypeHash()) {
    auto* pi = static_cast<ContactPoleInstance*>(c);
    return MakeInstance<ContactPoleInstance>(pi->Pole(), pi->Parameter(), pi->Direction(), pi->GetRate(),
                                             pi->GetTime(), pi->Mirror());
  }
  return Current().instance;
}

const Sequence* SequenceChannel::GetSequence() {
  return Current().instance ? Current().instance->GetSequence() : nullptr;
}
float SequenceChannel::GetSpeed() { return Current().instance ? Current().instance->GetSpeed() : 0.0f; }
float SequenceChannel::GetMoveDirection() {
  return Current().instance ? Current().instance->GetMoveDirection() : 0.0f;
}
float SequenceChannel::GetTime() { return Current().instance ? Current().instance->GetTime() : 0.0f; }
bool SequenceChannel::GetHandles(std::uint32_t* handle, std::uint32_t* second) {
  return Current().instance ? Current().instance->GetHandles(handle, second) : false;
}

void SequenceChannel::SetRootPosition(const COORD3& p) {
  if (Current().instance) Current().instance->SetRootPosition(p);
  root_ = p;
}

void SequenceChannel::SetFacing(float f) {
  Slot& cur = Current();
  Slot& prev = Previous();
  if (cur.instance && prev.instance) {
    // Both sides turn together, keeping their difference: with current at 0.1 and previous at 0.3,
    // a new facing of 0.5 puts previous at 0.7 before wrapping.
    float d = ANIM_wrapTurns(prev.instance->GetFacing() - cur.instance->GetFacing());
    cur.instance->SetFacing(f);
    prev.instance->SetFacing(ANIM_wrapTurns(f + d));
  } else if (cur.instance) {
    cur.instance->SetFacing(f);
  }
  facing_ = f;
}

// True only if no instance still showing comes from elsewhere; an empty channel therefore also
// answers true.
bool SequenceChannel::IsFromBank(const AnimBank* bank) {
  const Slot& cur = Current();
  const Slot& prev = Previous();
  if (cur.instance && !cur.instance->IsFromBank(bank)) return false;
  if (cur.progress < 1 && prev.instance && !prev.instance->IsFromBank(bank)) return false;
  return true;
}

// At progress 0.25 and rate 0.125 this gives 6. SetRemainingBlendTime inverts it by changing the
// rate, so progress does not jump.
float SequenceChannel::GetRemainingBlendTime() {
  const Slot& cur = Current();
  if (cur.progress >= 1) return 0;
  if (cur.rate <= 0) return kNeverEnds;
  return (1.0f - cur.progress) / cur.rate;
}

void SequenceChannel::SetRemainingBlendTime(float t) {
  Slot& cur = Current();
  if (cur.progress >= 1) return;
  // A time of 0 or less ends the blend at the next step.
  cur.rate = t > 0 ? (1.0f - cur.progress) / t : 1e30f;
}

// Changes the instance inside the running slot and leaves progress, rate and curve alone, so a
// blend under way goes on. With keepFacing the instance is not started here and must already have
// its root and facing.
void SequenceChannel::ReplaceCurrent(const SeqInstPtr& instance, bool keepFacing) {
  if (!instance) return;
  Current().instance = instance;
  if (keepFacing) facing_ = instance->GetFacing();
  else instance->Start(root_, facing_);
}

void SequenceChannel::CrossfadeBack(const SeqInstPtr& instance, float blendRate) {
  if (!instance) return;
  // The instance that was fading out gets the current role back, so the new one replaces it and
  // the interrupted one becomes the side to fade from.
  std::swap(current_, previous_);
  Slot& cur = Current();
  const Slot& prev = Previous();
  SequenceInstance* old = cur.instance.get();
  if (old && old->GetTypeHash() == MoveGroupInstance::TypeHash()) {
    // These values are read before the slot is overwritten, since dropping the slot's reference
    // may end the old instance. A move group following a move group keeps phase and speed, so its
    // stride carries on.
    float p = old->GetPhase(), s = old->GetSpeed(), f = old->GetFacing();
    cur.instance = instance;
    instance->Start(root_, f);
    if (instance->GetTypeHash() == MoveGroupInstance::TypeHash()) {
      auto* mi = static_cast<MoveGroupInstance*>(instance.get());
      mi->SetPhase(p);
      mi->SetSpeed(s);
    }
  } else {
    facing_ = instance->GetFacing();
    cur.instance = instance;
    instance->Start(root_, facing_);
  }
  cur.progress = BlendWeight(prev.curve, std::clamp(1.0f - prev.progress + 2.0f * prev.rate, 0.0f, 1.0f));
  cur.curve = kCurveLinear;
  cur.rate = blendRate > 0 ? blendRate : prev.rate;
}

// Uses the same halfway mark as Play, so it names the instance that Play would fade from.
SeqInstPtr SequenceChannel::GetDominantInstance() const {
  return Current().progress < 0.5f ? Previous().instance : Current().instance;
}

void SequenceChannel::SyncFacing() {
  if (Current().instance) facing_ = Current().instance->GetFacing();
}

float SequenceChannel::GetBlendDuration() const { return Current().rate == 0 ? 0.0f : 1.0f / Current().rate; }

// Writes -1, a length, then the current state, followed either by the previous state with progress
// and curve or by -2. The length is known only at the end, so its place is reserved first and
// filled in last; it does not count itself or the -1.
void SequenceChannel::WriteState(StateWriter& out) {
  out.PutI32(-1);
  std::uint8_t* lengthAt = out.Reserve();
  std::uint32_t startCount = out.count;
  const Slot& cur = Current();
  const Slot& prev = Previous();
  if (!cur.instance) {
    out.PutI32(-2);
  } else {
    cur.instance->WriteState(out);
    if (prev.instance && cur.progress < 1) {
      prev.instance->WriteState(out);
      out.PutF32(cur.progress);
      out.PutI32(cur.curve);
    } else {
      out.PutI32(-2);
    }
  }
  if (lengthAt) {
    std::uint32_t length = out.count - startCount;
    std::memcpy(lengthAt, &length, 4);
  }
}

void SequenceChannel::WriteReplayState(StateWriter& out) {
  out.PutF32(lookYaw);
  out.PutF32(lookPitch);
  out.PutF32(turnLean);
  out.PutF32(lean);
  out.PutU8(lookFlag);
  WriteState(out);
}

// --- Actor --------------------------------------------------------------------

Actor::Actor(void* graphContext, std::uint32_t layerMask)
    : graphContext_(graphContext), layerMask_(layerMask), serial_(g_actorSerial++) {
  channel_ = MakeInstance<SequenceChannel>(graphContext, this);
  pose_ = PoseTree::Acquire(layerMask);
  // The context is passed as a plain pointer but has to be an AnimGraph, as this cast does not
  // check it.
  caches_ = ClipNodeCache::CreateSet(static_cast<AnimGraph*>(graphContext));
  std::memset(boneMatrices_, 0, sizeof boneMatrices_);
  std::memset(previousBoneMatrices_, 0, sizeof previousBoneMatrices_);
}

Actor::~Actor() {
  ClipNodeCache::DestroySet(caches_);
  if (matrices_) MatricesNode::Release(matrices_);
  PoseTree::Release(pose_);
  pending_.instance.Release();
  current_.Release();
  channel_.Release();
}

void Actor::SetEndHandler(SequenceEndHandler handler, void* handlerData) {
  endHandler_ = handler;
  handlerData_ = handlerData;
}

void Actor::SetPosition(const COORD3& p) {
  if (channel_) channel_->SetRootPosition(p);
  root_ = p;
}

float Actor::GetFacing() const { return channel_ ? ANIM_wrapTurns(channel_->GetFacing()) : 0.0f; }
float Actor::GetPlayFacing() const { return channel_ ? channel_->PlayFacing() : 0.0f; }
bool Actor::IsBlending() const { return channel_ && channel_->GetRemainingBlendTime() > 0; }
// Leaves out a blend that has been set up but not yet advanced, which IsBlending counts.
bool Actor::IsBlendUnderway() const {
  return channel_ && channel_->GetRemainingBlendTime() > 0 && channel_->Current().progress != 0;
}

// Splits dt where the current instance runs out: 0.4 left of a step of 1 gives 0.4 and 0.6. If
// exactly dt is left, the end is handled in the next step.
void Actor::PrepareStep(float dt) {
  float r = current_ ? current_->GetRemainingTime() : kNeverEnds;
  if (dt > r) {
    stepEnds_ = true;
    firstStep_ = r;
    secondStep_ = dt - r;
  } else {
    stepEnds_ = false;
    firstStep_ = 0;
    secondStep_ = dt;
  }
}

void Actor::Step(float dt) {
  PrepareStep(dt);
  // The first call runs up to the end and switches sequence, the second spends the remainder on
  // what now plays. Without an end the first one has nothing to advance.
  Update(firstStep_, true);
  Update(secondStep_, false);
}

void Actor::Update(float dt, bool atSegmentEnd) {
  ClipNodeCache::Age(caches_);
  if (dt > 0 && channel_) channel_->Advance(dt);
  // Done only in the second half, so once per step. The matrices count as previous only if they
  // were asked for since the last step; otherwise there is no previous set.
  if (!atSegmentEnd) {
    if (bonesValid_) {
      std::memcpy(previousBoneMatrices_, boneMatrices_, sizeof boneMatrices_);
      previousValid_ = true;
    } else {
      previousValid_ = false;
    }
    bonesValid_ = false;
  }
  if (atSegmentEnd && stepEnds_ && current_ && channel_) {
    stepEnds_ = false;
    float facing = ANIM_wrapTurns(channel_->GetFacing());
    float blendTime = current_->GetBlendOutTime();
    int curve = current_->GetFollowOnCurve();
    void* nextHandler = nullptr;
    void* data = handlerData_;
    std::uint32_t extra = extraValue_;
    SeqInstPtr next;
    // The flag keeps current_ and the channel unchanged while the handler is using them. An
    // instance the handler returns wins over one it asked for through PlaySequence; if neither
    // gives an instance, the default handler picks the follow-on. nextHandler starts as null, so a
    // handler serves one end unless it names a successor.
    if (endHandler_) {
      inHandler_ = true;
      pending_ = PendingPlay{};
      next = endHandler_(this, current_, &facing, &blendTime, &curve, &nextHandler, handlerData_);
      inHandler_ = false;
      if (!next && pending_.requested) {
        next = pending_.instance;
        facing = pending_.facing;
        blendTime = pending_.blendTime;
        curve = pending_.curve;
        nextHandler = reinterpret_cast<void*>(pending_.handler);
        data = pending_.handlerData;
        extra = pending_.extraValue;
      }
      pending_.instance.Release();
    }
    if (!next) next = DefaultEndHandler(this, current_, &facing, &blendTime, &curve, &nextHandler, handlerData_);
    // An empty next instance (the pool is full) keeps the current one playing.
    if (next)
      PlaySequence(next, facing, blendTime, reinterpret_cast<SequenceEndHandler>(nextHandler), data, extra, curve, 0);
  }
  // Copied after a possible switch too, so the actor's root matches the channel's.
  if (channel_) root_ = *channel_->GetRootPosition();
}

SeqInstPtrRet Actor::DefaultEndHandler(Actor* actor, const SeqInstPtr& current, float* facing, float* blendTime,
                                       int* curve, void**, void*) {
  if (!current) return {};
  *facing = actor->Channel() ? ANIM_wrapTurns(actor->Channel()->GetFacing()) : *facing;
  *blendTime = current->GetBlendOutTime();
  *curve = current->GetFollowOnCurve();
  return current->NextInstance();
}

void Actor::PlaySequence(const SeqInstPtr& instance, float facing, float blendTime, SequenceEndHandler handler,
                         void* handlerData, std::uint32_t extraValue, int curve, int rootMode) {
  facing = ANIM_wrapTurns(facing);
  // Comes before the null test, so a request made inside the handler is recorded even when its
  // instance is empty. If several are made, the last one stands.
  if (inHandler_) {
    pending_.requested = true;
    pending_.facing = facing;
    pending_.blendTime = blendTime;
    pending_.instance = instance;
    pending_.handler = handler;
    pending_.handlerData = handlerData;
    pending_.extraValue = extraValue;
    pending_.curve = curve;
    return;
  }
  if (!instance || !channel_) return;
  // Each play brings its own end handler and replaces the old one; null leaves the end to the
  // default handler.
  endHandler_ = handler;
  current_ = instance;
  channel_->Play(instance, facing, blendTime, curve, rootMode);
  extraValue_ = extraValue;
  handlerData_ = handlerData;
}

PoseTree* Actor::EvaluatePose(int flags) {
  PoseTree::Clear(pose_);
  if (channel_ && pose_) channel_->EvaluatePose(pose_, caches_, flags);
  return pose_;
}

MatricesNode* Actor::EvaluateMatrices(int flags) {
  // Acquired on first use and kept until the actor is destroyed. The result is null if no node
  // could be had.
  if (!matrices_) matrices_ = MatricesNode::Acquire();
  EvaluatePose(flags);
  if (matrices_) PoseTree::EvaluateInto(pose_, matrices_, flags != 0, 0);
  return matrices_;
}

void Actor::EndPose() { PoseTree::Clear(pose_); }

// Works the matrices out once per step and reuses them until Update marks them stale. If no node
// can be had, the old contents are returned and the next call tries again. The shared pose is
// cleared at the end, so a pose obtained earlier from EvaluatePose is emptied by this call.
const float (*Actor::GetBoneMatrices())[16] {
  if (bonesValid_) return boneMatrices_;
  EvaluatePose(0);
  MatricesNode* node = MatricesNode::Acquire();
  if (node) {
    PoseTree::EvaluateInto(pose_, node, false, 0.05f);
    MatricesNode::ToBoneMatrices(node, root_, boneMatrices_);
    MatricesNode::Release(node);
    bonesValid_ = true;
  }
  EndPose();
  return boneMatrices_;
}

const float (*Actor::GetPreviousBoneMatrices() const)[16] { return previousValid_ ? previousBoneMatrices_ : nullptr; }

// Builds the pose anew on each call and does not use the stored matrices. Without a node the
// outputs are left unwritten.
void Actor::QueryBones(int bone, const float pointIn[3], float pointOut[3], float* matrixOut) {
  EvaluatePose(0);
  MatricesNode* node = MatricesNode::Acquire();
  if (node) {
    PoseTree::EvaluateInto(pose_, node, false, 0.05f);
    MatricesNode::QueryBone(node, bone, root_, pointIn, pointOut, matrixOut);
    MatricesNode::Release(node);
  }
  EndPose();
}

void Actor::SetFacing(float facing) {
  if (channel_) channel_->SetFacing(facing);
}

// Unlike PlaySequence, this starts no new blend and is not held back while the end handler runs.
void Actor::ReplaceInstance(const SeqInstPtr& instance, SequenceEndHandler handler, void* handlerData,
                            std::uint32_t extraValue, bool keepFacing) {
  if (!instance || !channel_) return;
  endHandler_ = handler;
  current_ = instance;
  channel_->ReplaceCurrent(instance, keepFacing);
  extraValue_ = extraValue;
  handlerData_ = handlerData;
}

void Actor::CrossfadeBack(const SeqInstPtr& instance, float blendRate, SequenceEndHandler handler, void* handlerData,
                          std::uint32_t extraValue) {
  // Tested before the handler and current_ change, so a refused call leaves the actor as it was.
  if (!instance || !channel_) return;
  endHandler_ = handler;
  current_ = instance;
  channel_->CrossfadeBack(instance, blendRate);
  extraValue_ = extraValue;
  handlerData_ = handlerData;
}

}  // namespace MOVERT
