// Canned sequences: reading their keys, spans and ramps, their analytic root
// motion, pose building and their instances.
#include "engine/sim/players/anim/canned.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/platform/sys/print.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/players/anim/channel.h"
#include "engine/sim/players/simfloat.h"

namespace MOVERT {
namespace {

// Builds canned sequences from a bank image and works out, for any time, where the root stands and
// what the pose looks like. Build places keys, spans and extras in the bank's storage, then
// precomputes turns by calling the sequence's own turn functions, so the fields they use must be
// read by then. Root turn and offset are summed afresh on each call; the sequence keeps no
// playback state, and instances can share it. CannedSequenceInstance holds time, facing and root:
// Start sets them, Advance adds the difference between two sums, and EvaluatePose reads them.
std::string NameOf(const std::uint8_t* bytes) {
  std::size_t n = 0;
  while (n < 32 && bytes[n]) ++n;
  return std::string(reinterpret_cast<const char*>(bytes), n);
}

float Heading(float dx, float dz) { return MATH_atan2Turns(dx, dz); }

// Signed 16 bits at 16384 units a turn hold -2 up to just under 2 turns; a quarter turn is 4096.
std::int16_t ToTurnUnits(float turns) { return static_cast<std::int16_t>(SIM_floatToInt(turns * 16384.0f)); }

}  // namespace

Sequence* CannedSequence::Build(SequenceBuild& b) {
  auto* s = PlaceSequence<CannedSequence>(b);
  if (!s || !ReadSequenceBase(b, s)) return nullptr;
  BankReader& in = b.in;
  s->keyCount = in.U8();
  s->spanCount = in.U8();
  s->extraCount = in.U8();
  in.Align(b.recordStart);
  // One check covers the fixed-size keys (48 bytes) and spans (44 bytes): 2 keys and 1 span need
  // 140. The extras vary in size by type and depend on the reader's failed flag, tested after
  // their loop.
  if (in.failed || std::size_t{s->keyCount} * 48 + std::size_t{s->spanCount} * 44 > in.Left()) return nullptr;
  s->keys = b.storage.PlaceArray<CannedKey>(s->keyCount);
  s->spans = b.storage.PlaceArray<OverlaySpan>(s->spanCount);
  s->extras = b.storage.PlaceArray<CannedExtra*>(s->extraCount);
  if ((s->keyCount && !s->keys) || (s->spanCount && !s->spans) || (s->extraCount && !s->extras)) return nullptr;
  for (int i = 0; i < s->keyCount; ++i) {
    CannedKey& k = *new (&s->keys[i]) CannedKey;
    std::size_t start = in.Pos();
    k.clip = AnimGraph::FindClip(NameOf(in.Bytes(32)), true);
    k.origin = in.I16();
    k.first = in.I16();
    k.end = in.I16();
    k.low = in.I16();
    k.limitAndTailHigh = in.U16();
    k.tailLow = in.U8();
    k.flags = in.U8();
    k.turnOffset = in.I16();
    k.speed = in.I16();
    in.Skip(48 - (in.Pos() - start));
  }
  for (int i = 0; i < s->spanCount; ++i) {
    OverlaySpan& sp = *new (&s->spans[i]) OverlaySpan;
    std::size_t start = in.Pos();
    std::string name = NameOf(in.Bytes(32));
    sp.layerMask = in.U8();
    sp.origin = in.I16();
    sp.start = in.I16();
    sp.end = in.I16();
    sp.rate = in.F32();
    // The look-up has to wait for the mask, whose lowest bit decides its second argument, although
    // the name comes first in the record.
    sp.clip = AnimGraph::FindClip(name, (sp.layerMask & 1) != 0);
    in.Skip(44 - (in.Pos() - start));
  }
  for (int i = 0; i < s->extraCount; ++i) {
    void* at = b.storage.Place(sizeof(CannedExtra), alignof(CannedExtra));
    if (!at) return nullptr;
    auto* e = new (at) CannedExtra;
    e->type = in.U16();
    if (e->type == 0) {
      e->a = in.U16();
      e->b = in.U16();
      e->curve = in.U16();
      e->x = in.F32();
      e->z = in.F32();
    } else if (e->type == 1) {
      e->a = in.U16();
      e->b = in.U16();
      std::uint32_t raw = in.U32();
      std::memcpy(&e->x, &raw, 4);
      in.Skip(2);
    } else {
      // The length of an unknown type cannot be told, so nothing after it could be read; the whole
      // sequence is refused.
      PRINT_printf(PRINT_GENERAL, "Animation bank: canned extra of unknown type %u\n", e->type);
      return nullptr;
    }
    s->extras[i] = e;
  }
  if (in.failed) return nullptr;
  // The reference turn is how far the clip has turned where the key enters it; EvaluateKey takes
  // it off again. With first 10, speed 512 and flag 0x20 clear, the rate is 2 and the clip is
  // measured from 0 to 20.
  for (int i = 0; i < s->keyCount; ++i) {
    CannedKey& k = s->keys[i];
    float g = k.Rate();
    float r = static_cast<float>(k.flags & 0x20 ? k.low : k.first) * g;
    k.referenceTurn = ToTurnUnits(s->ClipTurn(i, k.Mirrored(), r) - s->ClipTurn(i, k.Mirrored(), 0));
  }
  for (int i = 0; i < s->keyCount; ++i)
    s->keys[i].startTurn = ToTurnUnits(ANIM_wrapTurns(s->RootTurnAt(static_cast<float>(s->keys[i].Start()), false)));
  // An offset of 2 or more is coded as 4 plus the total turn wanted at the follow-on time, and
  // becomes what the sequence's own turn leaves over: 4.25 with a turn of 0.1 gives 0.15. The
  // field is zeroed first because TurnBetween would add it in once the duration is reached.
  if (s->followOn.facingOffset >= 2.0f) {
    float v = s->followOn.facingOffset - 4.0f;
    s->followOn.facingOffset = 0;
    s->followOn.facingOffset = v - s->TurnBetween(0, s->followOn.time, false);
  }
  return s;
}

void CannedSequence::WriteState(StateWriter& out, bool mirror, float time, float facing) const {
  out.PutU32(Handle());
  out.PutU32(mirror ? 1 : 0);
  out.PutF32(time);
  out.PutF32(facing);
}

// Picks the last key that has started. It gives 0 before the first start and also when there are
// no keys, so callers test keyCount first.
int CannedSequence::KeyIndexAt(float t) const {
  int j = 0;
  for (int k = 0; k < keyCount; ++k)
    if (static_cast<float>(keys[k].Start()) <= t) j = k;
  return j;
}

float CannedSequence::GetEndTime() const {
  return keyCount ? static_cast<float>(keys[keyCount - 1].origin + keys[keyCount - 1].end) : 0.0f;
}

// Leaves out the last tail, which GetBlendOutTime offers for the blend into the follow-on: an end
// of 60 with a tail of 10 gives 50.
float CannedSequence::GetDuration() const { return GetEndTime() - static_cast<float>(LastTail()); }

float CannedSequence::ClipTurn(int k, bool mirror, float c) const {
  return AnimGraph::ClipTurnAt(keys[k].clip.root, mirror, c);
}

void CannedSequence::ClipRoot(int k, bool mirror, float c, float* x, float* z) const {
  float a = 0, b = 0, cc = 0;
  AnimGraph::ClipRootAt(keys[k].clip.root, mirror, c, &a, &b, &cc);
  *x = a;
  *z = cc;
}

// Gives the stretch of key k's clip that counts towards root motion up to t, in clip time. A key
// already left behind counts only up to its tail, the overlap with the next key. With no flags,
// rate 2, origin 10, first 5, end 25 and tail 4, time 20 gives 10 to 20 while the key is current,
// and 10 to 42 once it is left behind.
void CannedSequence::KeyClipRange(int k, float t, bool containsT, float* from, float* to) const {
  const CannedKey& key = keys[k];
  float g = key.Rate();
  float d = t - static_cast<float>(key.origin);
  *from = g * (key.flags & 0x20 ? std::min(d, static_cast<float>(key.low)) : static_cast<float>(key.first));
  if (containsT) {
    *to = g * (key.flags & 0x40 ? std::min(d, static_cast<float>(key.Limit())) : d);
  } else if ((key.flags & 0x40) && key.Limit() < key.end - key.Tail()) {
    *to = g * static_cast<float>(key.Limit());
  } else {
    *to = std::max(*from, g * static_cast<float>(key.end - key.Tail()));
  }
}

// Time is held at the duration, so the facing stays put during the last tail; RootOffsetAt goes on
// to the end time, so the root can still move there. The result is not wrapped.
float CannedSequence::RootTurnAt(float t, bool m) const {
  if (!keyCount) return 0;
  float duration = GetDuration();
  t = std::min(t, duration);
  float s = m ? -1.0f : 1.0f;
  int j = KeyIndexAt(t);
  float result = 0;
  for (int k = 0; k <= j; ++k) {
    result += s * static_cast<float>(keys[k].turnOffset) / 16384.0f;
    float from, to;
    KeyClipRange(k, t, k == j, &from, &to);
    // Mirroring twice cancels out: a mirrored key in a mirrored instance plays its clip
    // unmirrored. The turn offset's sign follows the instance alone.
    bool mir = m != keys[k].Mirrored();
    if (to != from) result += ClipTurn(k, mir, to) - ClipTurn(k, mir, from);
  }
  if (j == keyCount - 1 && t >= duration) result += followOn.facingOffset * s;
  return result;
}

float CannedSequence::TurnBetween(float t0, float t1, bool m) const {
  if (t1 == t0 || !keyCount) return 0;
  t1 = std::min(t1, GetEndTime());
  float s = m ? -1.0f : 1.0f;
  float e = RootTurnAt(t0, m);
  // RootTurnAt(0) already holds the opening key's offset. Taking it out of the starting value
  // makes a span that leaves time 0 include it: an offset of 4096 counts as a quarter turn there,
  // and later spans do not count it again.
  if (t0 <= 0 && t1 > 0) e -= s * static_cast<float>(keys[KeyIndexAt(0)].turnOffset) / 16384.0f;
  return ANIM_wrapTurns(RootTurnAt(t1, m) - e);
}

void CannedSequence::RampSum(float t, float* x, float* z) const {
  *x = *z = 0;
  for (int i = 0; i < extraCount; ++i) {
    const CannedExtra* e = extras[i];
    if (!e || e->type != 0) continue;
    float u;
    if (e->b <= e->a) u = 0;
    else if (t >= e->b) u = 1;
    else if (t <= e->a) u = 0;
    else u = (t - e->a) / static_cast<float>(e->b - e->a);
    // BlendWeight falls, so its complement lets the offset grow in: a linear ramp from 10 to 20
    // with x = 8 adds 4 at time 15 and the full 8 from 20 on.
    float w = 1.0f - BlendWeight(e->curve, u);
    *x += e->x * w;
    *z += e->z * w;
  }
}

// Chains the keys' displacements in a frame whose facing is 0 before the opening offset. Each
// stretch becomes a length and a direction relative to the clip's facing where the stretch begins,
// then is laid along the heading gathered so far.
COORD3 CannedSequence::RootOffsetAt(float t, bool m) const {
  COORD3 p{0, 0, 0};
  if (!keyCount) return p;
  t = std::min(t, GetEndTime());
  float s = m ? -1.0f : 1.0f;
  int j = KeyIndexAt(t);
  float a = 0;
  for (int k = 0; k <= j; ++k) {
    float from, to;
    KeyClipRange(k, t, k == j, &from, &to);
    a += s * static_cast<float>(keys[k].turnOffset) / 16384.0f;
    bool mir = m != keys[k].Mirrored();
    float x0, z0, x1, z1;
    ClipRoot(k, mir, to, &x1, &z1);
    ClipRoot(k, mir, from, &x0, &z0);
    float dx = x1 - x0, dz = z1 - z0;
    float length = MATH_sqrt(dx * dx + dz * dz);
    float turnFrom = ClipTurn(k, mir, from);
    float b = Heading(dx, dz) - turnFrom;
    float sn, cs;
    // Heading 0 is +z and 0.25 is +x, hence sine for x and cosine for z. A step of (3, 4) has
    // length 5; with a + b = 0.25 it moves the root 5 along x.
    MATH_sinCosTurns(a + b, &sn, &cs);
    p.x += sn * length;
    p.z += cs * length;
    if (to != from) a += ClipTurn(k, mir, to) - turnFrom;
  }
  float rx, rz;
  RampSum(t, &rx, &rz);
  p.x += m ? -rx : rx;
  p.z += rz;
  return p;
}

Motion CannedSequence::RootMotionBetween(float t0, float t1, float tref, bool m) const {
  COORD3 a = RootOffsetAt(t0, m), b = RootOffsetAt(t1, m);
  float dx = b.x - a.x, dz = b.z - a.z;
  // The angle is relative to the facing at tref, so a caller adds it to its own facing at that
  // time.
  return {MATH_sqrt(dx * dx + dz * dz), Heading(dx, dz) - TurnBetween(0, tref, m)};
}

// Measures the tick that leads up to t. Time 0 has none before it and is moved to 1.
float CannedSequence::GetSpeedAt(float t) const {
  t = std::max(t, 1.0f);
  t = std::min(t, GetDuration());
  return RootMotionBetween(t - 1, t, t - 1, false).distance;
}

void CannedSequence::EvaluateKey(int k, float clipTime, float facing, bool m, PoseTree* pose,
                                 ClipNodeCache* caches) const {
  const CannedKey& key = keys[k];
  float g = key.Rate();
  // Low and limit hold here whatever the key's flags say; a key asked for a time beyond its limit
  // freezes there.
  clipTime = std::max(clipTime, static_cast<float>(key.low) * g);
  clipTime = std::min(clipTime, static_cast<float>(key.Limit()) * g);
  PoseNode* node = ClipNodeCache::Get(ClipNodeCache::ForLayer(caches, 1), key.clip, PoseTree::GetLayerMask(pose));
  float s = m ? -1.0f : 1.0f;
  PoseTree::AddClipSample(pose, 1, node, facing - s * static_cast<float>(key.referenceTurn) / 16384.0f,
                          m != key.Mirrored(), clipTime);
}

void CannedSequence::EvaluateAt(float f, bool m, float t, PoseTree* pose, ClipNodeCache* caches, int flags) const {
  if (!keyCount || !pose) return;
  t = std::min(t, GetEndTime());
  int j = KeyIndexAt(t);
  const CannedKey& k = keys[j];
  float c = k.Rate() * (std::min(static_cast<float>(k.end - k.first), t - static_cast<float>(k.Start())) +
                        static_cast<float>(k.first));
  float s = m ? -1.0f : 1.0f;
  float keyFacing = f + s * static_cast<float>(k.startTurn) / 16384.0f;
  PoseTree* second = nullptr;
  // Only the key directly before can still be fading out. If no pose tree can be had, the later
  // key is shown alone.
  if (j > 0 && t < static_cast<float>(keys[j - 1].origin + keys[j - 1].end))
    second = PoseTree::Acquire(PoseTree::GetLayerMask(pose));
  if (second) {
    const CannedKey& p = keys[j - 1];
    EvaluateKey(j, c, keyFacing, m, second, caches);
    EvaluateKey(j - 1, (t - static_cast<float>(p.origin)) * p.Rate(), f + RootTurnAt(static_cast<float>(p.Start()), m),
                m, pose, caches);
    // A key without a tail has no overlap to weigh: the later key shows.
    float v = p.Tail() > 0
                  ? BlendWeight(p.Curve(), 1.0f - (static_cast<float>(p.origin + p.end) - t) / static_cast<float>(p.Tail()))
                  : 0.0f;
    // The later key is in second, so this is its weight: with the earlier key ending at 40, a tail
    // of 10 and t = 32, a linear v is 0.8 and second gets 0.2.
    PoseTree::BlendWith(pose, second, 1.0f - v);
    PoseTree::Release(second);
  } else {
    EvaluateKey(j, c, keyFacing, m, pose, caches);
  }
  if (flags) EvaluateOverlays(t, m, pose, caches);
}

void CannedSequence::EvaluateOverlays(float t, bool m, PoseTree* pose, ClipNodeCache* caches) const {
  const OverlaySpan* active[4][2] = {};
  int counts[4] = {};
  for (int i = 0; i < spanCount; ++i) {
    const OverlaySpan& sp = spans[i];
    int layer = sp.layerMask == 2 ? 1 : sp.layerMask == 4 ? 2 : sp.layerMask == 8 ? 3 : 0;
    // The end is exclusive. A layer takes its first two matching spans in stored order; a third,
    // or a mask other than 2, 4 or 8, is passed over.
    if (!layer || !(sp.start <= t && t < sp.end) || counts[layer] >= 2) continue;
    active[layer][counts[layer]++] = &sp;
  }
  std::uint32_t mask = PoseTree::GetLayerMask(pose);
  for (int layer = 1; layer <= 3; ++layer) {
    if (counts[layer] == 0) {
      // Under mirroring, layers 2 and 3 change places (5 - 2 = 3), so the emptied layer does too;
      // layer 1 stays.
      int target = m && layer >= 2 ? 5 - layer : layer;
      PoseTree::SetEmptyLayer(pose, target);
      continue;
    }
    const OverlaySpan* a = active[layer][0];
    PoseTree::AddClipSample(pose, a->layerMask, ClipNodeCache::Get(ClipNodeCache::ForLayer(caches, a->layerMask), a->clip, mask),
                            0, m, (t - static_cast<float>(a->origin)) * a->rate);
    if (counts[layer] == 2) {
      const OverlaySpan* b = active[layer][1];
      PoseTree* second = PoseTree::Acquire(mask);
      if (!second) continue;
      PoseTree::AddClipSample(second, b->layerMask,
                              ClipNodeCache::Get(ClipNodeCache::ForLayer(caches, b->layerMask), b->clip, mask), 0, m,
                              (t - static_cast<float>(b->origin)) * b->rate);
      // The overlap runs from b's start to a's end, so the outgoing span has to be stored first: a
      // up to 30 and b from 20 give 0.5 at time 25.
      float span = static_cast<float>(a->end - b->start);
      float w = span > 0 ? std::clamp((t - static_cast<float>(b->start)) / span, 0.0f, 1.0f) : 1.0f;
      PoseTree::BlendWith(pose, second, w);
      PoseTree::Release(second);
    }
  }
}

// --- instance -----------------------------------------------------------------

CannedSequenceInstance::CannedSequenceInstance(const CannedSequence* sequence, float rate, float startTime,
                                               bool mirror)
    : sequence_(sequence), rate_(rate), mirror_(mirror), startTime_(startTime) {
  float duration = sequence ? sequence->GetDuration() : 0.0f;
  if (startTime_ < 0) startTime_ = 0;
  if (startTime_ > duration) startTime_ = duration;
}

std::uint32_t CannedSequenceInstance::TypeHash() {
  static const std::uint32_t h = TypeHashOf("CannedSequenceInstance");
  return h;
}

// The facing passed in is the one wanted at the start time, not at time 0, so the turn made up to
// there is kept for PoseFacing to take off. Starting at tick 20, after a turn of 0.1, with facing
// 0.25 builds the pose from 0.15.
void CannedSequenceInstance::Start(const COORD3& root, float facing) {
  facing_ = facing;
  root_ = root;
  startTurn_ = sequence_ ? sequence_->TurnBetween(0, startTime_, mirror_) : 0.0f;
  baseFacing_ = facing;
  time_ = startTime_;
  accumulatedTurn_ = 0;
  if (!sequence_) return;
  float t0 = startTime_, t1 = startTime_ + 1;
  if (startTime_ >= 1) {
    t0 = startTime_ - 1;
    t1 = startTime_;
  }
  Motion mo = sequence_->RootMotionBetween(t0, t1, t0, mirror_);
  speed_ = mo.distance;
  moveDirection_ = ANIM_wrapTurns(ANIM_wrapTurns(baseFacing_ - startTurn_) + mo.angle);
}

void CannedSequenceInstance::Advance(float dt) {
  if (!sequence_) return;
  float t0 = time_;
  time_ = time_ + rate_ * dt;
  Motion mo = sequence_->RootMotionBetween(t0, time_, t0, mirror_);
  if (dt > 0.00001f) speed_ = mo.distance / dt;
  if (dt > 0) moveDirection_ = ANIM_wrapTurns(facing_ + mo.angle);
  float s, c;
  // The angle is relative to the facing at t0, so the root must move before facing_ is brought up
  // to date.
  MATH_sinCosTurns(facing_ + mo.angle, &s, &c);
  root_.x += s * mo.distance;
  root_.z += c * mo.distance;
  accumulatedTurn_ = ANIM_wrapTurns(accumulatedTurn_ + sequence_->TurnBetween(t0, time_, mirror_));
  facing_ = ANIM_wrapTurns(accumulatedTurn_ + baseFacing_);
}

float CannedSequenceInstance::PoseFacing() const { return ANIM_wrapTurns(baseFacing_ - startTurn_); }

void CannedSequenceInstance::EvaluatePose(PoseTree* pose, ClipNodeCache* caches, int flags) {
  if (sequence_) sequence_->EvaluateAt(PoseFacing(), mirror_, time_, pose, caches, flags);
}

// Moves the base rather than the accumulated turn: Advance rebuilds facing_ from both, and
// PoseFacing follows the base, so the change lasts.
void CannedSequenceInstance::SetFacing(float f) {
  facing_ = f;
  baseFacing_ = f - accumulatedTurn_;
}

// A canned target carries on at this rate and mirror from the follow-on's start time; otherwise
// the follow-on data makes the instance and is given only the mirror. Without follow-on data the
// sequence loops from 0.
SeqInstPtrRet CannedSequenceInstance::NextInstance() {
  if (!sequence_) return {};
  if (SequenceInstanceData* data = sequence_->GetFollowOnData()) {
    AnimBank* bank = sequence_->Bank();
    const CannedSequence* target = bank ? bank->GetCanned(sequence_->followOn.targetIndex) : nullptr;
    if (target) return MakeInstance<CannedSequenceInstance>(target, rate_, sequence_->GetFollowOnStartTime(), mirror_);
    return data->CreateInstance(mirror_);
  }
  return MakeInstance<CannedSequenceInstance>(sequence_, rate_, 0.0f, mirror_);
}

float CannedSequenceInstance::GetBlendOutTime() { return sequence_ ? static_cast<float>(sequence_->LastTail()) : 0.0f; }
float CannedSequenceInstance::GetFollowOnFacing() { return sequence_ ? sequence_->followOn.facingOffset : 0.0f; }
int CannedSequenceInstance::GetFollowOnCurve() { return sequence_ ? sequence_->followOn.curve : 0; }

bool CannedSequenceInstance::GetHandles(std::uint32_t* handle, std::uint32_t*) {
  if (!sequence_) return false;
  *handle = sequence_->Handle();
  return true;
}

// Counts step time, not sequence ticks: at rate 2, time 40 of 50 leaves 5. A rate of 0 never gets
// there and must not reach the division.
float CannedSequenceInstance::GetRemainingTime() {
  if (!sequence_ || rate_ == 0) return kNeverEnds;
  return (sequence_->GetDuration() - time_) / rate_;
}

void CannedSequenceInstance::WriteState(StateWriter& out) {
  if (sequence_) sequence_->WriteState(out, mirror_, time_, PoseFacing());
  else out.PutI32(-2);
}

bool CannedSequenceInstance::IsFromBank(const AnimBank* bank) { return sequence_ && sequence_->Bank() == bank; }

}  // namespace MOVERT
