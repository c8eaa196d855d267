// Sequence lists, blended contacts, composites, ball and camera sequences,
// the camera player, contact poles and branching touches.
#include "engine/sim/players/anim/contacts.h"

#include <algorithm>
#include <cstring>

#include "engine/platform/sys/print.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/players/simfloat.h"

namespace MOVERT {
namespace {

constexpr float kFloatMax = 3.4028235e38f;

const CannedSequence* AsCanned(const Sequence* s) {
  return s && s->GetKind() == kKindCanned ? static_cast<const CannedSequence*>(s) : nullptr;
}

// The upper bound is tested last, so an inverted range (low above high) gives high for any p,
// whereas std::clamp is undefined for such a range.
float ClampLoose(float p, float low, float high) {
  if (p < low) p = low;
  if (p > high) p = high;
  return p;
}

// Headings are in turns, with zero along +z and a quarter turn along +x. A distance of 2 at angle
// 0.25 becomes (2, 0, 0).
COORD3 MotionVector(const Motion& mo) {
  float s, c;
  MATH_sinCosTurns(mo.angle, &s, &c);
  return {s * mo.distance, 0, c * mo.distance};
}

// Inverse of MotionVector for the step from a to b, ignoring height. Subtracting turn makes the
// angle relative to a body that has already turned that far. The result is not wrapped, so code
// that stores it has to wrap it.
Motion MotionOf(const COORD3& a, const COORD3& b, float turn) {
  float dx = b.x - a.x, dz = b.z - a.z;
  return {MATH_sqrt(dx * dx + dz * dz), MATH_atan2Turns(dx, dz) - turn};
}

}  // namespace

COORD3 OffsetByHeading(const COORD3& origin, float distance, float heading) {
  float s, c;
  MATH_sinCosTurns(heading, &s, &c);
  return {origin.x + s * distance, origin.y, origin.z + c * distance};
}

// --- lists --------------------------------------------------------------------

bool SequenceList::ReadMembers(SequenceBuild& b) {
  BankReader& in = b.in;
  memberCount = in.U8();
  in.Align(b.recordStart);
  // Each member takes four bytes, a 16-bit index and two skipped bytes. Checking the whole block
  // here keeps a bad count from reserving storage or reading past the record.
  if (in.failed || std::size_t{memberCount} * 4 > in.Left()) return false;
  members = b.storage.PlaceArray<const Sequence*>(memberCount);
  if (memberCount && !members) return false;
  // The low 16 bits of the handle are this list's own index in the bank. Accepting only smaller
  // indices also means that a list cannot contain itself or form a cycle.
  std::uint32_t self = b.handle & 0xFFFF;
  for (int i = 0; i < memberCount; ++i) {
    std::uint16_t index = in.U16();
    in.Skip(2);
    // Members are resolved against the sequences already built.
    const Sequence* m = index < self ? b.bank->At(index) : nullptr;
    if (!m) {
      PRINT_printf(PRINT_GENERAL, "Animation bank: list %u names member %u, not built before it\n", self, index);
      return false;
    }
    members[i] = m;
  }
  return !in.failed;
}

Sequence* SequenceList::Build(SequenceBuild& b) {
  auto* s = PlaceSequence<SequenceList>(b);
  if (!s || !ReadSequenceBase(b, s) || !s->ReadMembers(b)) return nullptr;
  return s;
}

// The data is cast only after its target kind has been checked. An empty list, a first member
// without entry data and data of another kind all give null, which the three getters below turn
// into 0.
static const MoveGroupInstanceData* FirstMemberData(const SequenceList* list) {
  if (!list->memberCount || !list->members[0]) return nullptr;
  SequenceInstanceData* d = list->members[0]->GetBankEntryData();
  return d && d->TargetKind() == kKindMoveGroup ? static_cast<const MoveGroupInstanceData*>(d) : nullptr;
}
float SequenceList::GetFirstMemberStartSpeed() const {
  const MoveGroupInstanceData* d = FirstMemberData(this);
  return d ? d->speed : 0.0f;
}
float SequenceList::GetFirstMemberStartPhase() const {
  const MoveGroupInstanceData* d = FirstMemberData(this);
  return d ? d->phase : 0.0f;
}
float SequenceList::GetFirstMemberDirectionOffset() const {
  const MoveGroupInstanceData* d = FirstMemberData(this);
  return d ? d->directionOffset : 0.0f;
}

// --- blended contacts ---------------------------------------------------------

Sequence* BlendedContact::Build(SequenceBuild& b) {
  // Builds a contacts array parallel to members, so entry i describes member i. The earliest and
  // latest times are gathered from usable entries only.
  auto* s = PlaceSequence<BlendedContact>(b);
  if (!s || !ReadSequenceBase(b, s) || !s->ReadMembers(b)) return nullptr;
  s->contacts = b.storage.PlaceArray<ContactEntry>(s->memberCount);
  if (s->memberCount && !s->contacts) return nullptr;
  for (int i = 0; i < s->memberCount; ++i) {
    // The entry is constructed before the tag test because a member that has no contact tag, or is
    // not canned, keeps its slot with the default values. FindBracket recognises such a slot by
    // its null member and passes over it.
    ContactEntry& e = *new (&s->contacts[i]) ContactEntry;
    const SequenceTag* t = s->members[i]->FindContactTag();
    const CannedSequence* canned = AsCanned(s->members[i]);
    if (!t || !canned) continue;
    e.time = static_cast<std::int16_t>(t->U16(2));
    e.a = static_cast<float>(t->U16(8));
    e.b = t->F32(4);
    e.c = static_cast<float>(t->U16(10));
    e.member = canned;
    s->earliest = static_cast<std::int16_t>(std::min<std::int32_t>(s->earliest, e.time));
    s->latest = static_cast<std::int16_t>(std::max<std::int32_t>(s->latest, e.time));
  }
  return s;
}

// The order and width of these fields form the record, so whatever reads the state has to take
// them in the same sequence. The mirror flag takes a full 32-bit word.
void BlendedContact::WriteState(StateWriter& out, float time, float facing, std::int32_t wantedTime,
                                bool mirror) const {
  out.PutU32(Handle());
  out.PutF32(time);
  out.PutF32(facing);
  out.PutI32(wantedTime);
  out.PutU32(mirror ? 1 : 0);
}

void BlendedContact::GetContactTimeRange(std::int16_t* e, std::int16_t* l) const {
  *e = earliest;
  *l = latest;
}

// Finds the entries on either side of contact time t. With entries at 10, 20 and 30, t = 24 gives
// 20 and 30, while t = 20 gives the same entry twice. Outside the covered times one side is
// missing and the call fails; nothing is clamped.
bool BlendedContact::FindBracket(float t, const ContactEntry** lower, const ContactEntry** upper) const {
  const ContactEntry* lo = nullptr;
  const ContactEntry* up = nullptr;
  for (int i = 0; i < memberCount; ++i) {
    const ContactEntry& e = contacts[i];
    if (!e.member) continue;
    float et = static_cast<float>(e.time);
    // The lower side keeps the last match in list order, so it is the nearest one when members are
    // stored by ascending contact time. The upper side compares times and does not depend on the
    // order.
    if (et <= t) lo = &e;
    if (et >= t && (!up || e.time < up->time)) up = &e;
  }
  if (!lo || !up) return false;
  *lower = lo;
  *upper = up;
  return true;
}

// Without a bracket this returns 0 and leaves out untouched. A weight of 0 is also a valid answer,
// so callers detect failure by testing the lower member of a bracket they passed in empty.
float BlendedContact::BracketWeight(float t, ContactBracket* out) const {
  const ContactEntry *lo, *up;
  if (!FindBracket(t, &lo, &up)) return 0;
  float d = static_cast<float>(up->time - lo->time);
  // The weight is the upper member's share: for entries at 20 and 30, t = 24 gives 0.4. An exact
  // hit has both sides equal, and the test avoids dividing by zero.
  float w = d <= 0 ? 0.0f : (t - static_cast<float>(lo->time)) / d;
  *out = {lo->member, up->member, w};
  return w;
}

bool BlendedContact::GetContactValues(float t, float* a, float* b, float* c) const {
  const ContactEntry *lo, *up;
  if (!FindBracket(t, &lo, &up)) return false;
  float d = static_cast<float>(up->time - lo->time);
  // Contact times are whole numbers, so a gap below 1 means both sides share one time and there is
  // nothing to interpolate.
  if (d < 1) {
    *a = up->a;
    *b = up->b;
    *c = up->c;
    return true;
  }
  float w = (t - static_cast<float>(lo->time)) / d;
  *a = lo->a * (1 - w) + up->a * w;
  *b = lo->b * (1 - w) + up->b * w;
  *c = lo->c * (1 - w) + up->c * w;
  return true;
}

// A weight of exactly 0.5 goes to the lower member. The result is null when t has no bracket.
const CannedSequence* BlendedContact::NearestMember(float t) const {
  ContactBracket br;
  float w = BracketWeight(t, &br);
  if (!br.lower) return nullptr;
  return w > 0.5f ? br.upper : br.lower;
}

float BlendedContact::TurnBetween(float t, float t0, float t1, bool m) const {
  ContactBracket br;
  float w = BracketWeight(t, &br);
  if (!br.lower) return 0;
  float l = br.lower->TurnBetween(t0, t1, m), u = br.upper->TurnBetween(t0, t1, m);
  // The difference is wrapped before weighting so the blend takes the short way round. For l =
  // 0.4, u = -0.4 and w = 0.25, the difference -0.8 wraps to 0.2 and the result is 0.45; a plain
  // blend would give 0.2.
  return ANIM_wrapTurns(l + w * ANIM_wrapTurns(u - l));
}

// Maps time x on the blended sequence to a time in each member, so that both are equally far
// through. With durations 20 and 40 and weight 0.5 the blend lasts 30, and x = 15 becomes 10 and
// 20. A zero blended duration passes x through unscaled.
bool BlendedContact::MemberTimes(float t, float x, ContactBracket* br, float* tl, float* tu) const {
  BracketWeight(t, br);
  if (!br->lower) return false;
  float dl = br->lower->GetDuration(), du = br->upper->GetDuration();
  float d = dl * (1 - br->weight) + du * br->weight;
  *tl = d != 0 ? x * dl / d : x;
  *tu = d != 0 ? x * du / d : x;
  return true;
}

// Offset from the sequence start to time x, expressed in the heading held at time 0. The two
// members are blended as vectors, since distances and angles cannot be averaged separately without
// bending the path.
COORD3 BlendedContact::RootOffsetAt(float t, float x, bool m) const {
  ContactBracket br;
  float tl, tu;
  if (!MemberTimes(t, x, &br, &tl, &tu)) return {0, 0, 0};
  COORD3 vl = MotionVector(br.lower->RootMotionBetween(0, tl, 0, m));
  COORD3 vu = MotionVector(br.upper->RootMotionBetween(0, tu, 0, m));
  return {vl.x + (vu.x - vl.x) * br.weight, 0, vl.z + (vu.z - vl.z) * br.weight};
}

// Takes the difference of two offsets from the start, then subtracts the turn made up to tref. The
// angle is therefore relative to the facing at tref, which lets callers add their own current
// facing to it.
Motion BlendedContact::RootMotionBetween(float t, float t0, float t1, float tref, bool m) const {
  float r = TurnBetween(t, 0, tref, m);
  return MotionOf(RootOffsetAt(t, t0, m), RootOffsetAt(t, t1, m), r);
}

// The lower member is written straight into pose and the upper into a borrowed tree, which is then
// blended in by weight. With no contact bracket, pose is left as it was.
void BlendedContact::EvaluateAt(float t, float facing, float x, bool m, PoseTree* pose, ClipNodeCache* caches,
                                int flags) const {
  ContactBracket br;
  float tl, tu;
  if (!pose || !MemberTimes(t, x, &br, &tl, &tu)) return;
  br.lower->EvaluateAt(facing, m, tl, pose, caches, flags);
  // The second tree is requested with the same layer mask as the pose it will be blended into. If
  // none can be had, the pose keeps the lower member unblended.
  PoseTree* second = PoseTree::Acquire(PoseTree::GetLayerMask(pose));
  if (!second) return;
  br.upper->EvaluateAt(facing, m, tu, second, caches, flags);
  PoseTree::BlendWith(pose, second, br.weight);
  // Each tree obtained from Acquire has to be given back here, so a new early return placed after
  // the Acquire must release it too.
  PoseTree::Release(second);
}

// --- composites ---------------------------------------------------------------

Sequence* CompositeSequence::Build(SequenceBuild& b) {
  // Gathers the parameter range from the members' tag 42 values and joins their direction windows
  // into one. Members lacking either piece of data simply do not contribute to it.
  auto* s = PlaceSequence<CompositeSequence>(b);
  if (!s || !ReadSequenceBase(b, s) || !s->ReadMembers(b)) return nullptr;
  // The first member stands for the whole composite wherever a single sequence is needed, such as
  // follow-on data and, through FirstCanned, duration.
  s->firstMember = s->memberCount ? s->members[0] : nullptr;
  for (int i = 0; i < s->memberCount; ++i) {
    const Sequence* m = s->members[i];
    if (const SequenceTag* t = m->FindTag(42)) {
      float g = t->F32(4);
      s->parameterMax = std::max(s->parameterMax, g);
      s->parameterMin = std::min(s->parameterMin, g);
    }
    DirectionWindow w;
    if (!m->GetDirectionWindow(&w)) continue;
    float lo = ANIM_wrapTurns(w.centre - w.below);
    // A window that crosses the half-turn seam cannot be held as one low-to-high pair, so it is
    // widened to the full circle. For centre -0.45 and below 0.1, the edge -0.55 wraps to 0.45, a
    // positive value from a negative centre.
    if (w.centre < 0 && lo > 0) {
      s->windowLow = -0.5f;
      s->windowHigh = 0.5f;
    } else {
      s->windowLow = std::min(s->windowLow, lo);
      float hi = ANIM_wrapTurns(w.above + w.centre);
      // The same seam test for the upper edge: centre 0.45 with above 0.1 reaches 0.55, which
      // wraps to -0.45.
      if (w.centre > 0 && hi < 0) {
        s->windowLow = -0.5f;
        s->windowHigh = 0.5f;
      } else {
        s->windowHigh = std::max(s->windowHigh, hi);
      }
    }
  }
  return s;
}

SequenceInstanceData* CompositeSequence::GetFollowOnData() const {
  return firstMember ? firstMember->GetFollowOnData() : nullptr;
}
int CompositeSequence::GetFollowOnCurve() const { return firstMember ? firstMember->followOn.curve : 0; }

void CompositeSequence::WriteState(StateWriter& out, bool mirror, float time, float facing, float parameter) const {
  out.PutU32(Handle());
  out.PutU32(mirror ? 1 : 0);
  out.PutF32(time);
  out.PutF32(facing);
  out.PutF32(parameter);
}

const CannedSequence* CompositeSequence::FirstCanned() const { return AsCanned(firstMember); }

// Finds the canned members whose tag 42 values enclose p, in any stored order. For values 10, 20
// and 30, p = 24 gives 20 and 30 with weight 0.4, and p = 35 is first clamped to 30. Both sides
// are null when no canned member has the tag.
ContactBracket CompositeSequence::FindBracket(float p) const {
  ContactBracket br{nullptr, nullptr, -1};
  p = ClampLoose(p, parameterMin, parameterMax);
  float bestLow = kFloatMax, bestHigh = kFloatMax, gl = 0, gu = 0;
  for (int i = 0; i < memberCount; ++i) {
    const CannedSequence* m = AsCanned(members[i]);
    const SequenceTag* t = m ? m->FindTag(42) : nullptr;
    if (!t) continue;
    float g = t->F32(4);
    // Exact comparison is enough here because clamping returns the stored limit itself. Taking
    // equality out first leaves gl strictly below p and gu strictly above it, so the division
    // further down never has a zero divisor.
    if (p == g) return {m, m, 0};
    if (p > g && p - g < bestLow) {
      bestLow = p - g;
      br.lower = m;
      gl = g;
    }
    if (p < g && g - p < bestHigh) {
      bestHigh = g - p;
      br.upper = m;
      gu = g;
    }
  }
  // Data always brackets a clamped parameter; one side alone shows alone.
  if (!br.lower || !br.upper) {
    const CannedSequence* only = br.lower ? br.lower : br.upper;
    return {only, only, 0};
  }
  br.weight = (p - gl) / (gu - gl);
  return br;
}

const CannedSequence* CompositeSequence::NearestMember(float p) const {
  ContactBracket br = FindBracket(p);
  return br.weight > 0.5f ? br.upper : br.lower;
}

// Both members are evaluated at the same time x, with no duration scaling as in BlendedContact.
// Members of one composite therefore need matching timing for the blend to line up.
void CompositeSequence::EvaluateAt(float p, float facing, bool m, float x, PoseTree* pose, ClipNodeCache* caches,
                                   int flags) const {
  ContactBracket br = FindBracket(p);
  if (!pose || !br.lower) return;
  br.lower->EvaluateAt(facing, m, x, pose, caches, flags);
  PoseTree* second = PoseTree::Acquire(PoseTree::GetLayerMask(pose));
  if (!second) return;
  br.upper->EvaluateAt(facing, m, x, second, caches, flags);
  PoseTree::BlendWith(pose, second, br.weight);
  PoseTree::Release(second);
}

float CompositeSequence::TurnBetween(float p, float t0, float t1, bool m) const {
  ContactBracket br = FindBracket(p);
  if (!br.lower) return 0;
  float l = br.lower->TurnBetween(t0, t1, m), u = br.upper->TurnBetween(t0, t1, m);
  return ANIM_wrapTurns(l + br.weight * ANIM_wrapTurns(u - l));
}

COORD3 CompositeSequence::RootOffsetAt(float p, float x, bool m) const {
  // The bracket depends on the parameter and not on x, so the offsets at two times use the same
  // members and weight, and their difference is a consistent step.
  ContactBracket br = FindBracket(p);
  if (!br.lower) return {0, 0, 0};
  COORD3 vl = MotionVector(br.lower->RootMotionBetween(0, x, 0, m));
  COORD3 vu = MotionVector(br.upper->RootMotionBetween(0, x, 0, m));
  return {vl.x + (vu.x - vl.x) * br.weight, 0, vl.z + (vu.z - vl.z) * br.weight};
}

Motion CompositeSequence::RootMotionBetween(float p, float t0, float t1, float tref, bool m) const {
  float r = TurnBetween(p, 0, tref, m);
  return MotionOf(RootOffsetAt(p, t0, m), RootOffsetAt(p, t1, m), r);
}

// --- ball sequences -----------------------------------------------------------

Sequence* BallSequence::Build(SequenceBuild& b) {
  auto* s = PlaceSequence<BallSequence>(b);
  if (!s || !ReadSequenceBase(b, s)) return nullptr;
  BankReader& in = b.in;
  s->keyCount = in.U8();
  s->ballTagCount = in.U8();
  s->pairedCanned = in.U16();
  // A key takes 24 bytes: two 16-bit times, four floats and a 32-bit launch flag. This must follow
  // the reads in the loop below if the key layout changes.
  if (in.failed || std::size_t{s->keyCount} * 24 > in.Left()) return nullptr;
  s->keys = b.storage.PlaceArray<BallKey>(s->keyCount);
  s->ballTags = b.storage.PlaceArray<SequenceTag>(s->ballTagCount);
  if ((s->keyCount && !s->keys) || (s->ballTagCount && !s->ballTags)) return nullptr;
  for (int i = 0; i < s->keyCount; ++i) {
    BallKey& k = *new (&s->keys[i]) BallKey;
    k.time = in.I16();
    k.endTime = in.I16();
    k.launchValue = in.F32();
    k.distance = in.F32();
    k.heading = in.F32();
    k.height = in.F32();
    k.launch = in.I32() > 0;
  }
  int read = 0;
  for (int i = 0; i < s->ballTagCount; ++i) {
    // The layout is found by peeking, so a tag that ends the loop has not been consumed. Running
    // out of data here fails the build, while an unlisted layout merely ends the list.
    int layout = TagLayout(in.Peek16());
    if (in.failed) return nullptr;
    // Only the ball's own layouts are read; the rest of the list is left.
    if (layout != 8 && layout != 9 && layout != 17) break;
    std::uint32_t size = TagRecordSize(layout);
    const std::uint8_t* record = in.Bytes(size);
    // The record is copied into the bank's storage at four-byte alignment, so the tag does not
    // point into the reader's input.
    auto* bytes = static_cast<std::uint8_t*>(b.storage.Place(size, 4));
    if (!record || !bytes) return nullptr;
    std::memcpy(bytes, record, size);
    s->ballTags[read++].bytes = bytes;
  }
  // The count is cut down to the tags really copied. Slots after that were reserved but never
  // given bytes, and FindTagInRange must not reach them.
  s->ballTagCount = static_cast<std::uint8_t>(read);
  return in.failed ? nullptr : s;
}

// The paired index is resolved on each call instead of during the build, so the canned sequence
// need not come earlier in the bank.
const CannedSequence* BallSequence::GetPairedCanned() const {
  AnimBank* bank = Bank();
  return bank ? bank->GetCanned(pairedCanned) : nullptr;
}

// Returns the latest key in the half-open range from a up to but excluding b. Stepping through
// adjoining ranges then meets a key at the border once: a key at 10 belongs to 10..12 and not to
// 8..10. For equal times the first stored key wins.
const BallKey* BallSequence::FindKeyInRange(float a, float b) const {
  const BallKey* best = nullptr;
  for (int i = 0; i < keyCount; ++i) {
    float t = keys[i].time;
    if (a <= t && t < b && (!best || keys[i].time > best->time)) best = &keys[i];
  }
  return best;
}

const SequenceTag* BallSequence::FindTagInRange(int tagId, float a, float b) const {
  const SequenceTag* best = nullptr;
  for (int i = 0; i < ballTagCount; ++i) {
    const SequenceTag& t = ballTags[i];
    if (t.id() != tagId) continue;
    float time = t.U16(2);
    if (a <= time && time < b && (!best || t.U16(2) > best->U16(2))) best = &t;
  }
  return best;
}

// --- camera sequences and the camera player ----------------------------------

Sequence* CameraSequence::Build(SequenceBuild& b) {
  auto* s = PlaceSequence<CameraSequence>(b);
  if (!s || !ReadSequenceBase(b, s)) return nullptr;
  BankReader& in = b.in;
  s->keyCount = in.U32();
  s->parameter2 = in.U32();
  s->parameter1 = in.U32();
  // A key takes 24 bytes. The product is formed in 64 bits because a 32-bit one can wrap: a count
  // of 178956971 would come out as 8 bytes and pass the check.
  if (in.failed || std::uint64_t{s->keyCount} * 24 > in.Left()) return nullptr;
  s->keys = b.storage.PlaceArray<CameraKey>(s->keyCount);
  if (s->keyCount && !s->keys) return nullptr;
  for (std::uint32_t i = 0; i < s->keyCount; ++i) {
    CameraKey& k = s->keys[i];
    k.time = in.U16();
    k.reserved = in.U16();
    k.channel = in.U16();
    k.event = in.U16();
    k.valueIn = in.F32();
    k.valueOut = in.F32();
    k.tangentIn = in.F32();
    k.tangentOut = in.F32();
  }
  return in.failed ? nullptr : s;
}

// Sorts the keys into one time-ordered list per channel and resets playback. The lists hold
// pointers into the sequence, so it has to outlive its use here. A null sequence leaves the
// channels empty, and they answer with their defaults.
void CameraSequencePlayer::Setup(const CameraSequence* sequence, float rotation, const COORD3& origin, bool mirror) {
  sequence_ = sequence;
  time_ = 0;
  origin_ = origin;
  rotation_ = rotation;
  mirror_ = mirror;
  std::memset(counts_, 0, sizeof counts_);
  // The remembered brackets point at the previous sequence's keys and have to be dropped together
  // with the counts.
  std::memset(prev_, 0, sizeof prev_);
  std::memset(next_, 0, sizeof next_);
  std::memset(bracketValid_, 0, sizeof bracketValid_);
  // A new sequence never answers with the old one's values.
  valid_ = false;
  dropped_ = 0;
  parameter1_ = sequence ? sequence->parameter1 : 0;
  parameter2_ = sequence ? sequence->parameter2 : 0;
  if (!sequence) return;
  for (std::uint32_t i = 0; i < sequence->keyCount; ++i) {
    const CameraKey* k = &sequence->keys[i];
    if (k->channel >= kChannels || counts_[k->channel] >= kMaxKeys) {
      ++dropped_;
      continue;
    }
    const CameraKey** list = keys_[k->channel];
    int n = counts_[k->channel]++;
    int j = n;
    // Insertion sort with a strict comparison, so keys of equal time keep their stored order. Keys
    // arriving as 0, 10, 5 end up as 0, 5, 10.
    while (j > 0 && list[j - 1]->time > k->time) {
      list[j] = list[j - 1];
      --j;
    }
    list[j] = k;
  }
  if (dropped_)
    PRINT_printf(PRINT_GENERAL, "Camera sequence %d: %u keys beyond 20 a channel or channel 12 left out\n",
                 sequence->index, dropped_);
}

// Cubic Hermite curve from the earlier key's outgoing value to the later key's incoming one.
// Tangents are per unit of time and are scaled by the span s. From 0 to 10 with flat tangents, the
// midpoint gives 5. The keys must differ in time, which ChannelValue guarantees by requiring x
// after p and not after n.
static float Hermite(const CameraKey* p, const CameraKey* n, float x) {
  float s = static_cast<float>(n->time) - static_cast<float>(p->time);
  float u = (x - static_cast<float>(p->time)) / s;
  float y0 = p->valueOut, y1 = n->valueIn;
  float m0 = p->tangentOut * s, m1 = n->tangentIn * s;
  float d = y1 - y0;
  return y0 + u * (m0 + u * ((m1 + m0 - 2 * d) * u + (3 * d - (m1 + 2 * m0))));
}

float CameraSequencePlayer::ChannelValue(int ch, float x) {
  static const float kDefaults[kChannels] = {0, 500, 1000, 0, 0, 0, 0.7853982f, 0, 0.5f, 1.0f, 0, 0, 0};
  int n = counts_[ch];
  if (n == 0) return kDefaults[ch];
  const CameraKey* p = prev_[ch];
  const CameraKey* q = next_[ch];
  // Successive calls tend to fall in the same interval, so the last bracket is tried before
  // searching. These three tests must use the same boundaries as the search below, or a value
  // would depend on the call history.
  if (bracketValid_[ch]) {
    if (p && q && static_cast<float>(p->time) < x && x <= static_cast<float>(q->time)) return Hermite(p, q, x);
    if (p && !q && x > static_cast<float>(p->time)) return p->valueOut;
    if (!p && q && x <= static_cast<float>(q->time)) return q->valueIn;
  }
  const CameraKey* const* list = keys_[ch];
  bracketValid_[ch] = true;
  // Intervals are open on the left and closed on the right. At exactly a key's time the channel
  // shows valueIn, and just after it the curve leaves from valueOut, so one key can hold a jump.
  if (x <= static_cast<float>(list[0]->time)) {
    prev_[ch] = nullptr;
    next_[ch] = list[0];
    return list[0]->valueIn;
  }
  int i = 0;
  while (i + 1 < n && x > static_cast<float>(list[i + 1]->time)) ++i;
  prev_[ch] = list[i];
  // A null next key marks the stretch after the last key, where the channel holds that key's
  // valueOut.
  next_[ch] = i + 1 < n ? list[i + 1] : nullptr;
  return next_[ch] ? Hermite(prev_[ch], next_[ch], x) : prev_[ch]->valueOut;
}

float CameraSequencePlayer::Evaluate(int channel, float x) {
  if (channel < 0 || channel >= kChannels) return 0;
  float d = x - lastTime_;
  // Asking for several channels at one time computes them once. The flag is needed as well as the
  // time, because Setup does not reset lastTime_.
  if (valid_ && d < 0.0001f && d > -0.0001f) {
    lastTime_ = x;
    return values_[channel];
  }
  // All channels are refreshed together because the rotation mixes channel 0 with 2 and channel 3
  // with 5.
  for (int ch = 0; ch < kChannels; ++ch) values_[ch] = ChannelValue(ch, x);
  // Mirroring comes first because it flips the sideways axis of the sequence's own space. After
  // the rotation or the origin shift, the same negation would reflect across a world axis.
  if (mirror_) {
    values_[0] = -values_[0];
    values_[3] = -values_[3];
  }
  if (rotation_ != 0) {
    float s, c;
    MATH_sinCosTurns(rotation_, &s, &c);
    // Channels 0 to 2 and 3 to 5 are two points that get the same transform. The rotation matches
    // the heading convention used elsewhere here: a quarter turn takes (0, 1) in x, z to (1, 0).
    for (int base : {0, 3}) {
      float vx = values_[base], vz = values_[base + 2];
      values_[base] = vx * c + vz * s;
      values_[base + 2] = vz * c - vx * s;
    }
  }
  values_[0] += origin_.x;
  values_[1] += origin_.y;
  values_[2] += origin_.z;
  values_[3] += origin_.x;
  values_[4] += origin_.y;
  values_[5] += origin_.z;
  lastTime_ = x;
  valid_ = true;
  return values_[channel];
}

// Moves the player's own clock and tells whether a key with an event was passed, without saying
// which or how many. That clock is separate from the time given to Evaluate.
bool CameraSequencePlayer::PassEvents(float dt) {
  float t0 = time_;
  time_ += dt;
  for (int ch = 0; ch < kChannels; ++ch)
    for (int i = 0; i < counts_[ch]; ++i) {
      const CameraKey* k = keys_[ch][i];
      float t = k->time;
      // The range excludes the old time and includes the new one, so a key landing exactly on a
      // step's end is reported by that step and not again by the next.
      if (k->event && t0 < t && t <= time_) return true;
    }
  return false;
}

// --- contact poles ------------------------------------------------------------

static const CompositeSequence* CompositeAt(const SequenceList* pole, int i) {
  const Sequence* s = pole->members[i];
  return s && s->GetKind() == kKindComposite ? static_cast<const CompositeSequence*>(s) : nullptr;
}

// Non-composite members are skipped. With a null pole or no composite, low stays above high, which
// a caller can use to recognise an empty range.
void GetPoleParameterRange(const SequenceList* pole, float* low, float* high) {
  *low = kFloatMax;
  *high = -kFloatMax;
  for (int i = 0; pole && i < pole->memberCount; ++i)
    if (const CompositeSequence* c = CompositeAt(pole, i)) {
      *low = std::min(*low, c->parameterMin);
      *high = std::max(*high, c->parameterMax);
    }
}

void GetPoleWindow(const SequenceList* pole, float* low, float* high) {
  *low = 0.5f;
  *high = -0.5f;
  for (int i = 0; pole && i < pole->memberCount; ++i)
    if (const CompositeSequence* c = CompositeAt(pole, i)) {
      *low = std::min(*low, c->windowLow);
      *high = std::max(*high, c->windowHigh);
    }
}

// Picks the composite whose parameter range lies nearest to p, then the one whose nearest member
// points closest to direction d. With ranges 10..20 and 20..30, p = 12 takes the first, while p =
// 20 is inside both and the angle decides. Nothing is written to fits when no composite is chosen,
// so callers should set it beforehand.
const CompositeSequence* ChooseComposite(const SequenceList* pole, float p, float d, bool* fits) {
  if (!pole) return nullptr;
  float lowBound, highBound;
  GetPoleParameterRange(pole, &lowBound, &highBound);
  // These margins affect only the fits answer, not the choice. If the pole covers 10 to 30, a
  // parameter from 5 to 38 can still fit.
  lowBound -= 5;
  highBound += 8;
  float bestDistance = kFloatMax, bestAngle = kFloatMax;
  const CompositeSequence* result = nullptr;
  for (int i = 0; i < pole->memberCount; ++i) {
    const CompositeSequence* c = CompositeAt(pole, i);
    if (!c) continue;
    // Distance from p to the composite's range, zero when p lies inside it.
    float g = SIM_abs(p - ClampLoose(p, c->parameterMin, c->parameterMax));
    if (g > bestDistance) continue;
    const CannedSequence* member = c->NearestMember(p);
    DirectionWindow w;
    // A member without a direction window cannot be tested: not taken.
    if (!member || !member->GetDirectionWindow(&w)) continue;
    float a = ANIM_wrapTurns(d - w.centre);
    // A closer range replaces the angle record even when its angle is worse. At equal distance and
    // equal angle the later composite wins.
    if (g < bestDistance || SIM_abs(a) <= bestAngle) {
      result = c;
      bestDistance = g;
      bestAngle = SIM_abs(a);
      if (fits) *fits = -w.below <= a && a <= w.above && lowBound <= p && p <= highBound;
    }
  }
  return result;
}

const CannedSequence* ChooseMember(const SequenceList* pole, float p, float d, bool* fits) {
  const CompositeSequence* c = ChooseComposite(pole, p, d, fits);
  return c ? c->NearestMember(p) : nullptr;
}

ContactPoleInstance::ContactPoleInstance(const SequenceList* pole, float parameter, float direction, float rate,
                                         float time, bool mirror)
    : pole_(pole),
      chosen_(ChooseComposite(pole, parameter, direction, nullptr)),
      parameter_(parameter),
      direction_(direction),
      rate_(rate),
      mirror_(mirror),
      startTime_(time),
      time_(time) {}

std::uint32_t ContactPoleInstance::TypeHash() {
  static const std::uint32_t h = TypeHashOf("ContactPoleInstance");
  return h;
}

float ContactPoleInstance::FirstMemberDuration() const {
  const CannedSequence* first = chosen_ ? chosen_->FirstCanned() : nullptr;
  return first ? first->GetDuration() : 0.0f;
}

// The choice is made again but time and accumulated turn are kept, so a new target changes the
// motion mid-play without restarting it.
void ContactPoleInstance::SetTarget(float parameter, float direction) {
  parameter_ = parameter;
  direction_ = direction;
  chosen_ = ChooseComposite(pole_, parameter, direction, nullptr);
}

const CompositeSequence* ContactPoleInstance::GetChosenComposite() const {
  return ChooseComposite(pole_, parameter_, direction_, nullptr);
}

const CannedSequence* ContactPoleInstance::GetChosenMember() const {
  const CompositeSequence* c = GetChosenComposite();
  return c ? c->NearestMember(parameter_) : nullptr;
}

void ContactPoleInstance::Start(const COORD3& root, float f) {
  facing_ = f;
  root_ = root;
  baseFacing_ = f;
  // Start can be called again on the same instance: the clock, base facing and accumulated turn
  // all return to their initial state.
  time_ = startTime_;
  accumulatedTurn_ = 0;
  if (!chosen_) return;
  // Turn already contained in the skipped part of the sequence. EvaluatePose subtracts it to
  // obtain the facing at time 0, which the members' evaluation starts from.
  startTurn_ = chosen_->TurnBetween(parameter_, 0, startTime_, mirror_);
  Motion mo;
  if (startTime_ <= 0) {
    mo = chosen_->RootMotionBetween(parameter_, 0, 1, 0, mirror_);
  } else {
    // Speed and direction are sampled over one time unit ending at the start time, limited to the
    // first member's duration. A start at 12 in a sequence of 10 samples 9 to 10.
    float t1 = std::min(startTime_, FirstMemberDuration());
    mo = chosen_->RootMotionBetween(parameter_, t1 - 1, t1, t1 - 1, mirror_);
  }
  speed_ = mo.distance;
  moveDirection_ = ANIM_wrapTurns(mo.angle + f);
}

void ContactPoleInstance::Advance(float dt) {
  if (!chosen_) return;
  float t0 = time_;
  time_ += rate_ * dt;
  Motion mo = chosen_->RootMotionBetween(parameter_, t0, time_, t0, mirror_);
  // Past the end of the sequence the last speed and direction are kept, so whatever follows can
  // still read how the motion finished. The dt test also avoids a division by zero.
  if (dt > 0 && time_ <= FirstMemberDuration()) {
    speed_ = mo.distance / dt;
    moveDirection_ = ANIM_wrapTurns(facing_ + mo.angle);
  }
  float s, c;
  // The motion angle is relative to the facing at t0, so the root has to move before facing_ is
  // updated below.
  MATH_sinCosTurns(facing_ + mo.angle, &s, &c);
  root_.x += s * mo.distance;
  root_.z += c * mo.distance;
  accumulatedTurn_ += chosen_->TurnBetween(parameter_, t0, time_, mirror_);
  // Facing is rebuilt from the base plus the total turn, which is what lets SetFacing work by
  // changing the base alone.
  facing_ = ANIM_wrapTurns(accumulatedTurn_ + baseFacing_);
}

void ContactPoleInstance::EvaluatePose(PoseTree* pose, ClipNodeCache* caches, int flags) {
  if (chosen_)
    chosen_->EvaluateAt(parameter_, ANIM_wrapTurns(baseFacing_ - startTurn_), mirror_, time_, pose, caches, flags);
}

// A chosen member with follow-on data leads to its canned target at the same rate, or to whatever
// the data creates when the target is not canned. Without follow-on data the same pole plays again
// from time 0.
SeqInstPtrRet ContactPoleInstance::NextInstance() {
  const CannedSequence* r = ChooseMember(pole_, parameter_, direction_, nullptr);
  if (r && r->GetFollowOnData()) {
    AnimBank* bank = r->Bank();
    const CannedSequence* target = bank ? bank->GetCanned(r->followOn.targetIndex) : nullptr;
    if (target) return MakeInstance<CannedSequenceInstance>(target, rate_, r->GetFollowOnStartTime(), mirror_);
    return r->GetFollowOnData()->CreateInstance(mirror_);
  }
  return MakeInstance<ContactPoleInstance>(pole_, parameter_, direction_, rate_, 0.0f, mirror_);
}

float ContactPoleInstance::GetBlendOutTime() {
  const CannedSequence* first = chosen_ ? chosen_->FirstCanned() : nullptr;
  return first ? static_cast<float>(first->LastTail()) : 0.0f;
}
float ContactPoleInstance::GetFollowOnFacing() {
  const CannedSequence* first = chosen_ ? chosen_->FirstCanned() : nullptr;
  return first ? first->followOn.facingOffset : 0.0f;
}
int ContactPoleInstance::GetFollowOnCurve() {
  const CannedSequence* first = chosen_ ? chosen_->FirstCanned() : nullptr;
  return first ? first->followOn.curve : 0;
}

bool ContactPoleInstance::GetHandles(std::uint32_t* handle, std::uint32_t* second) {
  if (!pole_) return false;
  *handle = pole_->Handle();
  const CannedSequence* m = chosen_ ? chosen_->NearestMember(parameter_) : nullptr;
  // All bits set in second means that no member is chosen.
  if (second) *second = m ? m->Handle() : 0xFFFFFFFFu;
  return true;
}

float ContactPoleInstance::GetRemainingTime() {
  // A zero rate would never reach the end and cannot be divided by. Otherwise the answer allows
  // for rate: 20 units left at rate 2 give 10.
  if (!chosen_ || rate_ == 0) return kNeverEnds;
  return (FirstMemberDuration() - time_) / rate_;
}

void ContactPoleInstance::SetFacing(float f) {
  facing_ = f;
  // Moves the base so that base plus accumulated turn equals f. The next Advance then continues
  // from the new facing instead of returning to the old one.
  baseFacing_ = f - accumulatedTurn_;
}

void ContactPoleInstance::WriteState(StateWriter& out) {
  if (!chosen_) {
    // The value -2 stands in place of a handle when there is no sequence to describe.
    // BranchingTouch writes the same marker.
    out.PutI32(-2);
    return;
  }
  chosen_->WriteState(out, mirror_, time_, ANIM_wrapTurns(baseFacing_ - startTurn_), parameter_);
}

bool ContactPoleInstance::IsFromBank(const AnimBank* bank) { return pole_ && pole_->Bank() == bank; }

// Looks for a branch target of the given category whose window centre lies in the same eighth of a
// turn as x. The first such target in stored order wins at once, even if a later one is closer.
// Otherwise the smallest angle decides, and the result is null if no target qualifies.
const CannedSequence* FindBranchByDirection(const Sequence* sequence, const AnimBank* given, float x, int category,
                                            std::uint32_t flags) {
  if (!sequence) return nullptr;
  // The targets' indices are looked up in the bank the caller names (the
  // sequence's own when it names none).
  const AnimBank* bank = given ? given : sequence->Bank();
  auto sector = [](float v) {
    float f = v - static_cast<float>(SIM_floatToInt(v));
    if (f < 0) f += 1;
    if (f > 0.9999f) f = 0;
    // The added 0.0625 is half a sector, and the remainder joins the two ends of the circle: 0.99
    // becomes 8.42, then 8, then sector 0.
    return SIM_floatToInt((f + 0.0625f) * 8.0f) % 8;
  };
  int e = sector(x);
  const CannedSequence* kept = nullptr;
  float keptAngle = kFloatMax;
  for (std::uint32_t g = 0; g < sequence->GetBranchGroupCount(); ++g) {
    for (std::uint32_t n = 0; n < sequence->GetBranchCount(g); ++n) {
      const TransitionRecord* r = sequence->GetBranch(g, n);
      const CannedSequence* target = r && bank ? bank->GetCanned(r->targetIndex) : nullptr;
      // Zero flags turn the filter off; otherwise sharing a single bit is enough.
      if (!target || target->category != category || (flags && !(target->flags & flags))) continue;
      const SequenceTag* w = target->FindWindowTag();
      if (!w) continue;
      float c = w->F32(4);
      if (sector(c) == e) return target;
      float a = SIM_abs(ANIM_wrapTurns(c - x));
      if (a < keptAngle) {
        keptAngle = a;
        kept = target;
      }
    }
  }
  return kept;
}

// --- branching touches --------------------------------------------------------

BranchingTouch::BranchingTouch(const CannedSequence* sequence, AnimBank* bank, void* graphContext, Actor* owner)
    : inner_(MakeInstance<SequenceChannel>(graphContext, owner)), sequence_(sequence), bank_(bank) {}

std::uint32_t BranchingTouch::TypeHash() {
  static const std::uint32_t h = TypeHashOf("BranchingTouch");
  return h;
}

// Copies the inner channel's facing and root so that this object's own fields agree with it. The
// caller must have checked inner_, and it has to follow each inner Advance.
void BranchingTouch::ReadBack() {
  facing_ = inner_->GetFacing();
  root_ = *inner_->GetRootPosition();
}

void BranchingTouch::Start(const COORD3& root, float f) {
  root_ = root;
  startFacing_ = facing_ = f;
  time_ = 0;
  if (!inner_) return;
  inner_->SetRootPosition(root);
  inner_->SetFacing(f);
  inner_->Play(MakeInstance<CannedSequenceInstance>(sequence_, 1.0f, 0.0f, false), f, 0, 0, 0);
}

// Plays the current sequence and switches to a branch target when the step crosses a branch time
// and the target's window admits targetDirection. At most one branch is taken in a step, and
// without one the inner channel just moves on by dt.
void BranchingTouch::Advance(float dt) {
  if (!inner_ || !sequence_) return;
  for (std::uint32_t g = 0; g < sequence_->GetBranchGroupCount(); ++g) {
    const TransitionRecord* first = sequence_->GetBranch(g, 0);
    if (!first) continue;
    float b = first->time;
    // The group's first record decides whether the step reaches the group. The step includes its
    // start and excludes its end, so a branch at time 0 can be taken on the first Advance.
    if (!(time_ <= b && b < time_ + dt)) continue;
    for (std::uint32_t n = 0; n < sequence_->GetBranchCount(g); ++n) {
      const TransitionRecord* r = sequence_->GetBranch(g, n);
      const CannedSequence* s = r && bank_ ? bank_->GetCanned(r->targetIndex) : nullptr;
      const SequenceTag* w = s ? s->FindWindowTag() : nullptr;
      // A target without a direction window is never taken.
      if (!w) continue;
      float c = ANIM_wrapTurns(w->F32(4) + startFacing_ + r->facingOffset);
      float a = ANIM_wrapTurns(targetDirection - c);
      // The window may be lopsided: the value at offset 8 is the reach below the centre and the
      // one at 12 the reach above it.
      if (!(-w->F32(8) <= a && a <= w->F32(12))) continue;
      float tr = r->time;
      // The step is split at the branch time. From time 10 with dt 3 and a branch at 12, the old
      // sequence gets 2 and the new one gets 1, so no motion is lost.
      inner_->Advance(tr - time_);
      // Has to come before Play, which needs the facing reached at the branch point and not the
      // one from the start of the step.
      ReadBack();
      sequence_ = s;
      inner_->Play(MakeInstance<CannedSequenceInstance>(s, 1.0f, 0.0f, false), facing_ + r->facingOffset,
                   r->blendTime, 0, 0);
      float rest = time_ + dt - tr;
      inner_->Advance(rest);
      ReadBack();
      // The clock now counts from the start of the new sequence, as GetRemainingTime and the
      // branch times expect.
      time_ = rest;
      return;
    }
  }
  inner_->Advance(dt);
  ReadBack();
  time_ += dt;
}

void BranchingTouch::EvaluatePose(PoseTree* pose, ClipNodeCache* caches, int flags) {
  if (inner_) inner_->EvaluatePose(pose, caches, flags);
}

// After any branch this refers to the sequence switched to. Without follow-on data that sequence
// is played again from its start, and with no sequence the result is empty.
SeqInstPtrRet BranchingTouch::NextInstance() {
  if (!sequence_) return {};
  if (SequenceInstanceData* d = sequence_->GetFollowOnData()) return d->CreateInstance(false);
  return MakeInstance<CannedSequenceInstance>(sequence_, 1.0f, 0.0f, false);
}

float BranchingTouch::GetBlendOutTime() { return sequence_ ? static_cast<float>(sequence_->LastTail()) : 0.0f; }
float BranchingTouch::GetFollowOnFacing() { return sequence_ ? sequence_->followOn.facingOffset : 0.0f; }
float BranchingTouch::GetSpeed() { return inner_ ? inner_->GetSpeed() : 0.0f; }
float BranchingTouch::GetMoveDirection() { return inner_ ? inner_->GetMoveDirection() : 0.0f; }
bool BranchingTouch::GetHandles(std::uint32_t* handle, std::uint32_t* second) {
  return inner_ ? inner_->GetHandles(handle, second) : false;
}
float BranchingTouch::GetRemainingTime() { return sequence_ ? sequence_->GetDuration() - time_ : kNeverEnds; }

// The position is stored both here and in the inner channel. Setting only this copy would be
// undone by the next ReadBack.
void BranchingTouch::SetRootPosition(const COORD3& p) {
  if (inner_) inner_->SetRootPosition(p);
  root_ = p;
}

void BranchingTouch::SetFacing(float f) {
  facing_ = f;
  if (inner_) inner_->SetFacing(f);
}

void BranchingTouch::WriteState(StateWriter& out) {
  if (inner_) inner_->WriteState(out);
  else out.PutI32(-2);
}

bool BranchingTouch::IsFromBank(const AnimBank* bank) { return inner_ && inner_->IsFromBank(bank); }

}  // namespace MOVERT
