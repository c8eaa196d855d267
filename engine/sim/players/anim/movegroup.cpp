// Phase-matched groups, move groups and move-group instances.
#include "engine/sim/players/anim/movegroup.h"

#include <algorithm>

#include "engine/platform/sys/print.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/players/simfloat.h"

namespace MOVERT {
namespace {

float Frac(float y) { return y - static_cast<float>(SIM_floatToInt(y)); }

// Insertion sort: stable, so members of equal keys keep their image order.
template <typename T, typename Key>
void StableSortBy(T* items, int n, Key key) {
  // The strict comparison below stops at an equal key, which is what keeps equal members in order.
  for (int i = 1; i < n; ++i) {
    T v = items[i];
    int j = i - 1;
    while (j >= 0 && key(items[j]) > key(v)) {
      items[j + 1] = items[j];
      --j;
    }
    items[j + 1] = v;
  }
}

}  // namespace

// --- phase-matched groups -----------------------------------------------------

Sequence* PhaseMatchedGroup::Build(SequenceBuild& b) {
  auto* g = PlaceSequence<PhaseMatchedGroup>(b);
  if (!g || !ReadSequenceBase(b, g)) return nullptr;
  BankReader& in = b.in;
  g->memberCount = in.U8();
  in.Align(b.recordStart);
  // The whole member table, 12 bytes a record, must fit in what is left before any storage is
  // taken for it.
  if (in.failed || std::size_t{g->memberCount} * 12 > in.Left()) return nullptr;
  g->members = b.storage.PlaceArray<Member>(g->memberCount);
  if (g->memberCount && !g->members) return nullptr;
  for (int i = 0; i < g->memberCount; ++i) {
    Member& m = *new (&g->members[i]) Member;
    std::size_t start = in.Pos();
    std::uint16_t index = in.U16();
    float phase = in.F32();
    float speed = in.F32();
    // Steps to the next 12-byte record whatever the reads consumed. It comes before the lookup, so
    // a member that is passed over does not put the reader out of step.
    in.Skip(12 - (in.Pos() - start));
    // Only an index below the low 16 bits of this group's own handle is looked up as it stands, so
    // a group refers only to sequences numbered before it.
    const CannedSequence* s = b.bank->GetCanned(index < (b.handle & 0xFFFF) ? index : 0xFFFF);
    if (!s) continue;
    m.sequence = s;
    m.cycleLength = s->GetEndTime();
    float duration = s->GetDuration();
    Motion mo = s->RootMotionBetween(0, duration, 0, false);
    float measured = duration > 0 ? mo.distance / duration : 0.0f;
    // The clip's tagged speed wins, then a non-negative speed from the record, then the speed
    // measured from the root motion.
    if (!s->GetTaggedSpeed(&m.speed)) m.speed = speed < 0 ? measured : speed;
    m.phaseOffset = phase < 0 ? 0.0f : phase;
    // A clip that covers 4 units per time unit but is listed at speed 5 gets 1.25, so its cycle
    // runs faster to match. Clips that hardly move keep 1, since the ratio would mean nothing.
    m.rateScale = SIM_abs(mo.distance) > 0.01f && measured != 0 ? m.speed / measured : 1.0f;
    // SelectMembers divides by the cycle length, so it must not be zero.
    if (m.cycleLength <= 0) m.cycleLength = 1;
  }
  if (in.failed) return nullptr;
  // SelectMembers and the speed limits rely on ascending speeds, so the sort comes before both.
  StableSortBy(g->members, g->memberCount, [](const Member& m) { return m.speed; });
  g->SelectMembers(0);
  if (g->memberCount) {
    const CannedSequence* first = g->members[0].sequence;
    const CannedSequence* last = g->members[g->memberCount - 1].sequence;
    // The slowest member's direction tag decides; without one, the angle of the fastest member's
    // full root motion is used.
    if (!(first && first->GetTaggedDirection(&g->direction)) && last)
      g->direction = last->RootMotionBetween(0, last->GetDuration(), 0, false).angle;
  }
  return g;
}

// Stores the pair of members around speed v, the weight of the upper one and the resulting cycles
// per time unit. These are mutable state of a shared group: EvaluateAt reads whatever the latest
// call left here.
void PhaseMatchedGroup::SelectMembers(float v) const {
  if (memberCount < 2) {
    lower = upper = 0;
    blend = 0;
    phaseRate = memberCount ? members[0].rateScale / members[0].cycleLength : 1.0f;
    return;
  }
  // A speed strictly inside the current pair needs no search. Otherwise the last matching pair
  // wins: with speeds 2, 4, 6 and v = 4, the pair is (4, 6) with blend 0. Above 6 nothing matches,
  // so the last pair stays and the blend is clamped to 1.
  if (v <= members[lower].speed || v >= members[upper].speed) {
    lower = memberCount - 2;
    upper = memberCount - 1;
    for (int i = 0; i <= memberCount - 2; ++i) {
      if (members[i].speed <= v && v <= members[i + 1].speed) {
        lower = i;
        upper = i + 1;
      }
    }
  }
  const Member& a = members[lower];
  const Member& c = members[upper];
  float d = c.speed - a.speed;
  blend = d == 0 ? 0.0f : std::clamp((v - a.speed) / d, 0.0f, 1.0f);
  // Rates are blended here, not lengths: cycle lengths 1 and 0.5 with rate scales of 1 and blend
  // 0.5 give rate 1.5, so GetCycleLength answers about 0.67 rather than 0.75.
  phaseRate = (a.rateScale / a.cycleLength) * (1 - blend) + blend * (c.rateScale / c.cycleLength);
}

// Changes the group's selection as a side effect, even though the method is const.
float PhaseMatchedGroup::GetCycleLength(float speed) const {
  if (memberCount < 2) return 1;
  SelectMembers(speed);
  return phaseRate != 0 ? 1.0f / phaseRate : 1.0f;
}

float PhaseMatchedGroup::GetMinSpeed() const { return memberCount < 2 ? 0.0f : members[0].speed; }
float PhaseMatchedGroup::GetMaxSpeed() const { return memberCount < 2 ? 1.0f : members[memberCount - 1].speed; }

// SelectMembers must have been called for the wanted speed first; this method takes no speed and
// uses the stored pair and blend.
void PhaseMatchedGroup::EvaluateAt(PoseTree* pose, float phase, ClipNodeCache* caches, int flags) const {
  if (!pose) return;
  // Without two members there is nothing to blend, so a default clip stands in.
  if (memberCount < 2) {
    PoseTree::Clear(pose);
    PoseNode* node = PoseNode::CreateClipNode(1, AnimGraph::DefaultClip(1), PoseTree::GetLayerMask(pose));
    PoseTree::AddClipSample(pose, 1, node, 0, false, 0);
    PoseTree::RotateRoot(pose, -0.25f);
    PoseNode::Release(node);
    return;
  }
  const Member& a = members[lower];
  const Member& c = members[upper];
  PoseTree* second = PoseTree::Acquire(PoseTree::GetLayerMask(pose));
  // Each member adds its own offset to the common phase, so the cycles line up while they blend:
  // phase 0.25 with offset 0.125 and cycle length 2 samples time 0.75. If no second pose could be
  // acquired, the upper member is shown alone.
  if (second && a.sequence) a.sequence->EvaluateAt(0, false, Frac(phase + a.phaseOffset) * a.cycleLength, second, caches, flags);
  if (c.sequence) c.sequence->EvaluateAt(0, false, Frac(phase + c.phaseOffset) * c.cycleLength, pose, caches, flags);
  if (second) {
    // The second pose holds the lower member, hence the weight 1 - blend.
    PoseTree::BlendWith(pose, second, 1.0f - blend);
    PoseTree::Release(second);
  }
  // Takes out the group's own direction, so that MoveGroup::Evaluate can turn the blended result
  // once for all groups.
  PoseTree::RotateRoot(pose, -direction);
}

// --- move groups --------------------------------------------------------------

Sequence* MoveGroup::Build(SequenceBuild& b) {
  auto* g = PlaceSequence<MoveGroup>(b);
  if (!g || !ReadSequenceBase(b, g)) return nullptr;
  BankReader& in = b.in;
  for (std::uint32_t& p : g->parameters) p = in.U32();
  g->entryCount = in.U8();
  in.Align(b.recordStart);
  int m = g->entryCount;
  // The count includes one closing entry that is not in the record: a count of 9 means 8 records
  // of 32 bytes and 9 members.
  if (in.failed || m < 2 || std::size_t(m - 1) * 32 > in.Left()) return nullptr;
  g->members = b.storage.PlaceArray<Member>(static_cast<std::size_t>(m));
  if (!g->members) return nullptr;
  for (int i = 0; i < m; ++i) new (&g->members[i]) Member;
  const float defaults[3] = {0, 5, 9};
  for (int i = 0; i < m - 1; ++i) {
    Member& e = g->members[i];
    std::size_t start = in.Pos();
    std::uint16_t index = in.U16();
    e.maxSpeed = in.F32();
    for (int k = 0; k < 3; ++k) {
      float s = in.F32();
      // A negative speed point takes the default for its position.
      e.s[k] = s < 0 ? defaults[k] : s;
      e.p[k] = in.F32();
    }
    in.Skip(32 - (in.Pos() - start));
    const Sequence* s = index < (b.handle & 0xFFFF) ? b.bank->At(index) : nullptr;
    // The kind check is what makes the cast valid. An entry of another kind keeps no group, and
    // the methods below then use cycle length 1, minimum speed 0 and maximum speed 1.
    if (s && s->GetKind() == kKindPhaseMatched) {
      e.group = static_cast<const PhaseMatchedGroup*>(s);
      e.direction = -e.group->GetDirection();
      // Group direction 0.25 becomes -0.25 and then 0.75.
      if (e.direction < 0) e.direction += 1;
    }
  }
  if (in.failed) return nullptr;
  StableSortBy(g->members, m - 1, [](const Member& e) { return e.direction; });
  // Copied after the sort, so the ring closes: directions 0, 0.25, 0.5, 0.75 are followed by the
  // first member again at 1, and a direction of 0.9 has a neighbour on both sides.
  g->members[m - 1] = g->members[0];
  g->members[m - 1].direction += 1;
  g->BuildPhaseTable();
  return g;
}

// Each entry holds the phase reached before its speed step of 0.2, and the step then adds one over
// the cycle length at that speed. While the length stays 4, the entries run 0, 0.25, 0.5, 0.75, 0.
void MoveGroup::BuildPhaseTable() {
  float phase = 0;
  float limit = GetMaxSpeed(0) + 0.4f;
  phaseTableCount = 0;
  for (float v = 0; v <= limit; v += 0.2f) {
    if (phaseTableCount == kPhaseTableSize) {
      PRINT_printf(PRINT_GENERAL, "Move group %d: phase table cut at %d entries (maximum speed %g)\n", index,
                   kPhaseTableSize, static_cast<double>(limit - 0.4f));
      break;
    }
    phaseTable[phaseTableCount++] = phase;
    // The speed must be set before SelectMembers, which reads it through MemberPhaseAt.
    selSpeed = v;
    SelectMembers(0);
    const PhaseMatchedGroup* a = members[lower].group;
    const PhaseMatchedGroup* c = members[upper].group;
    float length = (a ? a->GetCycleLength(v) : 1.0f) * (1 - blend) + (c ? c->GetCycleLength(v) : 1.0f) * blend;
    if (length != 0) phase += 1.0f / length;
    if (phase >= 1) phase -= 1;
  }
}

// Interpolates the member's phase offset over its three speed points and holds the end values
// outside them. The difference is wrapped before scaling: from 0.2 at speed 0 to 0.4 at speed 5,
// speed 2.5 gives 0.3.
float MoveGroup::MemberPhaseAt(int i) const {
  const Member& e = members[i];
  float a = selSpeed;
  if (e.s[0] >= a) return e.p[0];
  if (a >= e.s[2]) return e.p[2];
  for (int k = 0; k < 2; ++k) {
    if (e.s[k] <= a && a <= e.s[k + 1]) {
      float d = e.s[k + 1] - e.s[k];
      return d > 0 ? e.p[k] + ANIM_wrapTurns(e.p[k + 1] - e.p[k]) * (a - e.s[k]) / d : e.p[k];
    }
  }
  return e.p[0];
}

void MoveGroup::SelectMembers(float x) const {
  int m = entryCount;
  if (m < 2) return;
  float c = ANIM_wrapTurns(x);
  // Lifts the direction into the span of the ring: with the first member at 0.1, a direction of
  // 0.05 becomes 1.05 and falls between the last real member and the closing copy at 1.1.
  if (c < members[0].direction) c += 1;
  if (!(members[lower].direction <= c && c <= members[upper].direction)) {
    int n = m - 1;
    // A first guess as if directions were evenly spaced. The loop then tries every pair starting
    // there, and the guess itself is used if none fits.
    int e = std::clamp(SIM_floatToInt(c * static_cast<float>(m - 2)), 0, m - 2);
    bool found = false;
    for (int t = 0; t < n; ++t) {
      int i = (e + t) % n;
      if (members[i].direction <= c && c <= members[i + 1].direction) {
        lower = i;
        upper = i + 1;
        found = true;
        break;
      }
    }
    if (!found) {
      lower = e;
      upper = e + 1;
    }
  }
  float d = members[upper].direction - members[lower].direction;
  blend = d == 0 ? 0.0f : std::clamp((c - members[lower].direction) / d, 0.0f, 1.0f);
  // Recomputed even when the pair is kept, because selSpeed may have changed since the last call.
  lowerPhase = MemberPhaseAt(lower);
  upperPhase = MemberPhaseAt(upper);
}

float MoveGroup::GetMinSpeed(float x) const {
  SelectMembers(x);
  const PhaseMatchedGroup* a = members[lower].group;
  const PhaseMatchedGroup* c = members[upper].group;
  return (a ? a->GetMinSpeed() : 0.0f) * (1 - blend) + (c ? c->GetMinSpeed() : 0.0f) * blend;
}

float MoveGroup::GetMaxSpeed(float x) const {
  SelectMembers(x);
  // An entry can lower its group's maximum but not raise it: with a group maximum of 6, an entry
  // of 7 or -1 gives 6 and an entry of 5 gives 5.
  auto of = [](const Member& e) {
    float own = e.group ? e.group->GetMaxSpeed() : 1.0f;
    return e.maxSpeed < 0 || e.maxSpeed > own ? own : e.maxSpeed;
  };
  return of(members[lower]) * (1 - blend) + of(members[upper]) * blend;
}

// Leaves selSpeed, this group's selection and those of the chosen phase-matched groups changed.
// Across directions the lengths are blended, not the rates.
float MoveGroup::GetCycleLength(float x, float v) const {
  selSpeed = v;
  SelectMembers(x);
  const PhaseMatchedGroup* a = members[lower].group;
  const PhaseMatchedGroup* c = members[upper].group;
  float b = blend;
  float la = a ? a->GetCycleLength(v) : 1.0f;
  float lc = c ? c->GetCycleLength(v) : 1.0f;
  return la * (1 - b) + lc * b;
}

float MoveGroup::GetCycleRate(float x, float v) const {
  float length = GetCycleLength(x, v);
  return length != 0 ? 1.0f / length : 0.0f;
}

void MoveGroup::Evaluate(float rotation, PoseTree* pose, float speed, float phase, float x, ClipNodeCache* caches,
                         int flags) const {
  if (!pose || entryCount < 2) return;
  selSpeed = speed;
  SelectMembers(x);
  selPhase = phase;
  const PhaseMatchedGroup* a = members[lower].group;
  const PhaseMatchedGroup* c = members[upper].group;
  float b = blend, pa = lowerPhase, pc = upperPhase;
  // EvaluateAt uses each group's stored selection, which another instance sharing the group may
  // have moved, so it is set again for this speed.
  if (a) a->SelectMembers(speed);
  if (c) c->SelectMembers(speed);
  PoseTree* second = PoseTree::Acquire(PoseTree::GetLayerMask(pose));
  if (second && a) a->EvaluateAt(second, pa + phase, caches, flags);
  if (c) c->EvaluateAt(pose, pc + phase, caches, flags);
  if (second) {
    PoseTree::BlendWith(pose, second, 1.0f - b);
    PoseTree::Release(second);
  }
  PoseTree::RotateRoot(pose, rotation);
}

// --- instance -----------------------------------------------------------------

MoveGroupInstance::MoveGroupInstance(const MoveGroup* group, float directionOffset, float speed, float phase)
    : group_(group), initialPhase_(phase), initialSpeed_(speed), directionOffset_(directionOffset) {}

std::uint32_t MoveGroupInstance::TypeHash() {
  static const std::uint32_t h = TypeHashOf("MoveGroupInstance");
  return h;
}

// The hash must match exactly, so a class that answers another hash gives null, as does a null
// instance.
MoveGroupInstance* AsMoveGroupInstance(SequenceInstance* instance) {
  return instance && instance->GetTypeHash() == MoveGroupInstance::TypeHash() ? static_cast<MoveGroupInstance*>(instance)
                                                                              : nullptr;
}

void MoveGroupInstance::Start(const COORD3& root, float facing) {
  facing_ = facing;
  travelDirection_ = facing + directionOffset_;
  phase_ = initialPhase_;
  root_ = root;
  // Comes after facing and travel direction are set, because the speed limits depend on the angle
  // between them.
  SetSpeed(initialSpeed_);
}

// The minimum is applied first and returns, so it wins if the two limits ever cross.
void MoveGroupInstance::ClampSpeed() {
  if (!group_) return;
  float rel = ANIM_wrapTurns(facing_ - travelDirection_);
  float low = group_->GetMinSpeed(rel);
  if (speed_ < low) {
    speed_ = low;
    return;
  }
  float high = group_->GetMaxSpeed(rel);
  if (speed_ > high) speed_ = high;
}

void MoveGroupInstance::SetSpeed(float v) {
  speed_ = v;
  ClampSpeed();
}

void MoveGroupInstance::Advance(float dt) {
  elapsed_ += dt;
  if (!group_) return;
  // The facing can change between steps, and the allowed speed range changes with it.
  ClampSpeed();
  float rel = ANIM_wrapTurns(facing_ - travelDirection_);
  float length = group_->GetCycleLength(rel, speed_);
  // A step of 0.5 in a cycle of length 2 adds 0.25.
  if (length != 0) phase_ += dt / length;
  if (phase_ > 1) phase_ -= 1;
  float s, c;
  MATH_sinCosTurns(travelDirection_, &s, &c);
  // Direction 0 moves along z and 0.25 of a turn along x: speed 4 for 0.5 then adds 2 to x.
  root_.x += s * speed_ * dt;
  root_.z += c * speed_ * dt;
}

// The travel direction turns the whole pose, while the facing relative to it picks the members to
// blend.
void MoveGroupInstance::EvaluatePose(PoseTree* pose, ClipNodeCache* caches, int flags) {
  if (group_)
    group_->Evaluate(ANIM_wrapTurns(travelDirection_), pose, speed_, phase_, ANIM_wrapTurns(facing_ - travelDirection_),
                     caches, flags);
}

bool MoveGroupInstance::GetHandles(std::uint32_t* handle, std::uint32_t*) {
  if (!group_) return false;
  *handle = group_->Handle();
  return true;
}

// Without a group the record is the single word -2 instead of five words, so a reader must test
// the first word before going on.
void MoveGroupInstance::WriteState(StateWriter& out) {
  if (!group_) {
    out.PutI32(-2);
    return;
  }
  out.PutU32(group_->Handle());
  out.PutF32(speed_);
  out.PutF32(phase_);
  out.PutF32(facing_);
  out.PutF32(travelDirection_);
}

bool MoveGroupInstance::IsFromBank(const AnimBank* bank) { return group_ && group_->Bank() == bank; }

}  // namespace MOVERT
