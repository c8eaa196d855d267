// Decoding, interpolating and evaluating pose state records.
#include "engine/sim/players/anim/posestate.h"

#include <cmath>
#include <cstring>

#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/channel.h"
#include "engine/sim/players/anim/contacts.h"
#include "engine/sim/players/anim/graph.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/simfloat.h"

namespace MOVERT {
namespace {

// The bytes are copied rather than read through a cast pointer because they need not be aligned:
// in an actor's entry the channel record starts at byte 17.
std::int32_t I32(const std::uint8_t* p) {
  std::int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
float F32(const std::uint8_t* p) {
  float v;
  std::memcpy(&v, p, 4);
  return v;
}
void PutF32(std::uint8_t* p, float v) { std::memcpy(p, &v, 4); }
void PutI32(std::uint8_t* p, std::int32_t v) { std::memcpy(p, &v, 4); }

// Gives -1 for a handle whose sequence is not loaded. RecordSize turns that into 0, which makes
// Decode refuse the record.
int KindOf(std::int32_t handle) {
  const Sequence* s = BankRegistry::GetSequence(static_cast<std::uint32_t>(handle));
  return s ? s->GetKind() : -1;
}

float Lerp(float a, float b, float x) { return a + x * (b - a); }
// The difference is wrapped before it is scaled, so the angle moves along the wrapped difference
// instead of the raw one. The sum is wrapped again because it can leave the range.
float LerpTurns(float a, float b, float x) { return ANIM_wrapTurns(a + x * ANIM_wrapTurns(b - a)); }

// A record's time interpolated forward through the end when it looped.
float LoopTime(float a, float b, float x, float duration) {
  // With a = 32, b = 2 and a duration of 34, the step is 2 + 34 - 32 = 4. At x = 0.75 the sum is
  // 35, and fmod brings it to 1. Without a positive duration there is nothing to wrap by, so a
  // smaller b is interpolated backward.
  if (b < a && duration > 0) return std::fmod(a + x * (b + duration - a), duration);
  return Lerp(a, b, x);
}

// Takes over the caller's hold on `second`: the tree is released here and must not be used
// afterwards.
void BlendIn(PoseTree* pose, PoseTree* second, float w) {
  PoseTree::BlendWith(pose, second, w);
  PoseTree::Release(second);
}

}  // namespace

std::uint32_t PoseState::RecordSize(int kind) {
  switch (kind) {
    case kKindCanned: return 16;
    case kKindComposite:
    case kKindBlendedContact:
    case kKindMoveGroup: return 20;
    default: return 0;
  }
}

// Walks up to two slots. A -2 ends the list early, and two filled slots have no -2 after them but
// carry progress and curve instead. Two canned records thus give a length of 16 + 16 + 8 = 40, a
// single one 16 + 4 = 20. Bytes left over inside the length are ignored.
bool PoseState::Decode(PoseState* out, const std::uint8_t* p, std::size_t size, std::size_t* consumed) {
  *out = PoseState{};
  if (consumed) *consumed = 0;
  if (!p || size < 8 || I32(p) != kStateNested) return false;
  // Read as unsigned, a negative length becomes a huge one and fails the check against the size
  // that follows.
  std::uint32_t length = static_cast<std::uint32_t>(I32(p + 4));
  if (length > size - 8) return false;
  // Set before the slots are read, so a caller can step over a record whose frame fits even when
  // its contents are then refused.
  if (consumed) *consumed = 8 + std::size_t{length};
  const std::uint8_t* at = p + 8;
  const std::uint8_t* end = at + length;
  auto left = [&] { return static_cast<std::size_t>(end - at); };
  for (PoseStateSlot& slot : out->slots) {
    if (left() < 4) return false;
    std::int32_t handle = I32(at);
    if (handle == kStateNothing) {
      at += 4;
      break;
    }
    if (handle == kStateNested) {
      if (left() < 8) return false;
      std::uint32_t inner = static_cast<std::uint32_t>(I32(at + 4));
      if (inner > left() - 8) return false;
      slot.handle = kStateNested;
      // Points into the caller's buffer without copying, so that buffer must outlive the decoded
      // state. The size includes the 8 bytes of marker and length, since Decode reads them again
      // when the slot is evaluated.
      slot.nested = at;
      slot.nestedSize = 8 + inner;
      at += slot.nestedSize;
      continue;
    }
    std::uint32_t n = RecordSize(KindOf(handle));
    // A record of a sequence that is not loaded cannot be measured.
    if (n == 0 || n > left()) return false;
    slot.handle = handle;
    std::memcpy(slot.record, at, n);
    at += n;
  }
  if (out->slots[1].handle == kStateNothing) {
    out->progress = 0;
  } else {
    if (left() < 8) return false;
    out->progress = F32(at);
    out->curve = I32(at + 4);
  }
  return true;
}

// Tells whether two slots may be interpolated field by field. Nested channels pass without a look
// inside, because EvaluateDecoded compares their own slots one level down.
bool PoseState::SameStructure(const PoseStateSlot& a, const PoseStateSlot& b) {
  if (a.handle != b.handle || a.handle == kStateNothing) return false;
  if (a.handle == kStateNested) return true;
  switch (KindOf(a.handle)) {
    case kKindCanned:
    // This word is the mirror flag, which has no value between its two states. Records that differ
    // in it are evaluated separately and blended as poses.
    case kKindComposite: return I32(a.record + 4) == I32(b.record + 4);
    case kKindBlendedContact: return a.record[16] == b.record[16];
    default: return true;
  }
}

// Rebuilds one slot's pose from the fields stored in its record. A nested record that does not
// decode, or a sequence that is not loaded, leaves `pose` as it was.
void PoseState::EvaluateRecord(PoseTree* pose, const PoseStateSlot& r, ClipNodeCache* caches, void* context,
                               int flags) {
  if (r.handle == kStateNested) {
    PoseState inner;
    if (!Decode(&inner, r.nested, r.nestedSize)) return;
    EvaluateDecoded(pose, inner, nullptr, 0, caches, context, flags);
    return;
  }
  const Sequence* s = BankRegistry::GetSequence(static_cast<std::uint32_t>(r.handle));
  if (!s) return;
  const std::uint8_t* b = r.record;
  switch (s->GetKind()) {
    case kKindCanned:
      static_cast<const CannedSequence*>(s)->EvaluateAt(F32(b + 12), I32(b + 4) != 0, F32(b + 8), pose, caches, flags);
      break;
    case kKindComposite:
      static_cast<const CompositeSequence*>(s)->EvaluateAt(F32(b + 16), F32(b + 12), I32(b + 4) != 0, F32(b + 8), pose,
                                                           caches, flags);
      break;
    case kKindBlendedContact:
      static_cast<const BlendedContact*>(s)->EvaluateAt(static_cast<float>(I32(b + 12)), F32(b + 8), F32(b + 4),
                                                        b[16] != 0, pose, caches, flags);
      break;
    case kKindMoveGroup: {
      float travel = F32(b + 16);
      // The sequence takes its second angle relative to the travel angle, while the record stores
      // both as they are. The difference is formed here, after Interpolate has moved each of them
      // on its own.
      static_cast<const MoveGroup*>(s)->Evaluate(ANIM_wrapTurns(travel), pose, F32(b + 4), F32(b + 8),
                                                 ANIM_wrapTurns(F32(b + 12) - travel), caches, flags);
      break;
    }
    default:
      break;
  }
}

// Reads b's record with the layout of a's kind, so unless both slots are nested the caller must
// first have checked them with SameStructure.
void PoseState::Interpolate(PoseTree* pose, const PoseStateSlot& a, const PoseStateSlot& b, float x,
                            ClipNodeCache* caches, void* context, int flags) {
  if (a.handle == kStateNested) {
    PoseState da, db;
    if (!Decode(&da, a.nested, a.nestedSize)) return;
    // B is decoded only when it has a share. If it is damaged or not nested, A is evaluated alone.
    bool haveB = x > 0 && b.handle == kStateNested && Decode(&db, b.nested, b.nestedSize);
    EvaluateDecoded(pose, da, haveB ? &db : nullptr, x, caches, context, flags);
    return;
  }
  const Sequence* s = BankRegistry::GetSequence(static_cast<std::uint32_t>(a.handle));
  if (!s) return;
  // Starting from A's copy keeps the handle and flags. The cases below overwrite only the fields
  // that can be interpolated, and EvaluateRecord then reads the result like any stored record.
  PoseStateSlot c = a;
  const std::uint8_t* ra = a.record;
  const std::uint8_t* rb = b.record;
  std::uint8_t* rc = c.record;
  switch (s->GetKind()) {
    case kKindCanned: {
      float d = static_cast<const CannedSequence*>(s)->GetDuration();
      PutF32(rc + 8, LoopTime(F32(ra + 8), F32(rb + 8), x, d));
      PutF32(rc + 12, LerpTurns(F32(ra + 12), F32(rb + 12), x));
      break;
    }
    case kKindComposite: {
      const CannedSequence* first = static_cast<const CompositeSequence*>(s)->FirstCanned();
      // A composite wraps its time by its first canned member's duration. Without one the duration
      // is 0, and LoopTime interpolates plainly.
      PutF32(rc + 8, LoopTime(F32(ra + 8), F32(rb + 8), x, first ? first->GetDuration() : 0.0f));
      PutF32(rc + 12, LerpTurns(F32(ra + 12), F32(rb + 12), x));
      PutF32(rc + 16, Lerp(F32(ra + 16), F32(rb + 16), x));
      break;
    }
    case kKindBlendedContact:
      // A decreasing contact time has no length to wrap around: it is
      // interpolated as it stands.
      PutF32(rc + 4, Lerp(F32(ra + 4), F32(rb + 4), x));
      PutF32(rc + 8, LerpTurns(F32(ra + 8), F32(rb + 8), x));
      // The record holds this field as an integer, so it is interpolated as a float and converted
      // back for EvaluateRecord to read with I32.
      PutI32(rc + 12, SIM_floatToInt(Lerp(static_cast<float>(I32(ra + 12)), static_cast<float>(I32(rb + 12)), x)));
      break;
    case kKindMoveGroup:
      PutF32(rc + 4, Lerp(F32(ra + 4), F32(rb + 4), x));
      // Only the difference is wrapped here, not the sum, so the result stays on A's side of any
      // whole turn instead of being brought back into range.
      PutF32(rc + 8, F32(ra + 8) + x * ANIM_wrapTurns(F32(rb + 8) - F32(ra + 8)));
      PutF32(rc + 12, LerpTurns(F32(ra + 12), F32(rb + 12), x));
      PutF32(rc + 16, LerpTurns(F32(ra + 16), F32(rb + 16), x));
      break;
    default:
      break;
  }
  EvaluateRecord(pose, c, caches, context, flags);
}

// Interpolates records when both states have the same slots with matching structure. Otherwise
// each state becomes a pose of its own and the two are blended by x, which costs further temporary
// trees.
void PoseState::EvaluateDecoded(PoseTree* pose, const PoseState& a, const PoseState* b, float x,
                                ClipNodeCache* caches, void* context, int flags) {
  std::uint32_t mask = PoseTree::GetLayerMask(pose);
  bool aSecond = a.slots[1].handle != kStateNothing;
  if (x < 1 && b && SameStructure(a.slots[0], b->slots[0])) {
    bool bSecond = b->slots[1].handle != kStateNothing;
    if (!aSecond && !bSecond) {
      Interpolate(pose, a.slots[0], b->slots[0], x, caches, context, flags);
      return;
    }
    if (aSecond && bSecond && SameStructure(a.slots[1], b->slots[1])) {
      Interpolate(pose, a.slots[0], b->slots[0], x, caches, context, flags);
      if (PoseTree* second = PoseTree::Acquire(mask)) {
        Interpolate(second, a.slots[1], b->slots[1], x, caches, context, flags);
        // Each state's weight goes through its own curve before the two are interpolated. With f =
        // 0.8, g = 0.6 and x = 0.5 the first slot keeps 0.7 and the second is blended in at 0.3.
        float f = BlendWeight(a.curve, 1 - a.progress), g = BlendWeight(b->curve, 1 - b->progress);
        BlendIn(pose, second, 1 - (f + x * (g - f)));
      }
      return;
    }
  }
  auto evaluate = [&](PoseTree* into, const PoseState& s) {
    EvaluateRecord(into, s.slots[0], caches, context, flags);
    if (s.slots[1].handle == kStateNothing) return;
    // The temporary tree gets the same layers as the target. If none can be acquired, the first
    // slot's pose stands unblended.
    if (PoseTree* second = PoseTree::Acquire(mask)) {
      EvaluateRecord(second, s.slots[1], caches, context, flags);
      BlendIn(into, second, 1 - BlendWeight(s.curve, 1 - s.progress));
    }
  };
  evaluate(pose, a);
  // When B has nothing playing, A's pose is kept whole instead of being faded toward an empty one.
  if (b && b->slots[0].handle != kStateNothing) {
    if (PoseTree* third = PoseTree::Acquire(mask)) {
      evaluate(third, *b);
      BlendIn(pose, third, x);
    }
  }
}

// A missing or too short B is ignored and A is used alone. True means that the node was written,
// not that the channel record decoded, since EvaluateRecord and Interpolate report no failure.
bool PoseState::EvaluateActorFrame(MatricesNode* node, std::uint32_t layerMask, const std::uint8_t* entryA,
                                   std::size_t sizeA, const std::uint8_t* entryB, std::size_t sizeB, float x,
                                   ClipNodeCache* caches, void* context, bool allLayers, float threshold) {
  // Four floats and the flag byte come before the channel record.
  constexpr std::size_t kHead = 17;
  if (!node || !entryA || sizeA < kHead) return false;
  bool haveB = entryB && sizeB >= kHead;
  float va[4], vb[4];
  for (int i = 0; i < 4; ++i) va[i] = F32(entryA + 4 * i);
  std::uint8_t flag = entryA[16];
  float v[4] = {va[0], va[1], va[2], va[3]};
  if (haveB) {
    for (int i = 0; i < 4; ++i) vb[i] = F32(entryB + 4 * i);
    v[0] = Lerp(va[0], vb[0], x);
    v[1] = Lerp(va[1], vb[1], x);
    v[2] = LerpTurns(va[2], vb[2], x);
    v[3] = LerpTurns(va[3], vb[3], x);
  }
  PoseTree* tree = PoseTree::Acquire(layerMask);
  if (!tree) return false;
  PoseStateSlot ca, cb;
  ca.handle = kStateNested;
  ca.nested = entryA + kHead;
  // This may be longer than the record itself, as with a saved block padded with zeros. Decode
  // goes by the record's own length.
  ca.nestedSize = static_cast<std::uint32_t>(sizeA - kHead);
  if (haveB) {
    cb.handle = kStateNested;
    cb.nested = entryB + kHead;
    cb.nestedSize = static_cast<std::uint32_t>(sizeB - kHead);
  }
  if (haveB && x >= 1) EvaluateRecord(tree, cb, caches, context, allLayers ? 1 : 0);
  else if (haveB) Interpolate(tree, ca, cb, x, caches, context, allLayers ? 1 : 0);
  else EvaluateRecord(tree, ca, caches, context, allLayers ? 1 : 0);
  PoseTree::EvaluateInto(tree, node, allLayers, threshold);
  PoseTree::Release(tree);
  // Lean and look work on the node's evaluated bones, so they come after EvaluateInto has filled
  // it.
  MatricesNode::ApplyLean(node, v[2], v[3]);
  MatricesNode::ApplyLook(node, v[0], v[1], flag != 0);
  return true;
}

}  // namespace MOVERT

bool ANIM_saveState(const MOVERT::Actor* actor, std::uint32_t out[ANIM_stateWords]) {
  // Cleared first, so that the early return leaves zeros and a short entry has zeros after it.
  std::memset(out, 0, ANIM_stateWords * 4);
  MOVERT::SequenceChannel* channel = actor ? actor->Channel() : nullptr;
  if (!channel) return false;
  auto* bytes = reinterpret_cast<std::uint8_t*>(out);
  MOVERT::StateWriter w;
  w.at = bytes;
  w.end = bytes + ANIM_stateWords * 4;
  channel->WriteReplayState(w);
  // The writer goes on counting past its end, so the count is the length the whole entry needs and
  // shows whether it was cut.
  if (w.count <= ANIM_stateWords * 4u) return true;
  // Too long: the look and lean stand (17 bytes), the channel becomes
  // "nothing playing" (-1, 4, -2).
  std::memset(bytes + 17, 0, ANIM_stateWords * 4 - 17);
  MOVERT::StateWriter tail;
  tail.at = bytes + 17;
  tail.end = bytes + ANIM_stateWords * 4;
  // These 12 bytes fill 17 to 28, and the rest of the block stays zero.
  tail.PutI32(MOVERT::kStateNested);
  tail.PutI32(4);
  tail.PutI32(MOVERT::kStateNothing);
  return false;
}
