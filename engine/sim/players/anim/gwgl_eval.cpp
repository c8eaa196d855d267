// The fourteen evaluator plug-ins, their registry, slots and switch, and
// object templates.
#include "engine/sim/players/anim/gwgl_eval.h"

#include <algorithm>
#include <cstring>

#include "engine/data/ebo/ebolinks.h"
#include "engine/platform/math/quatmath.h"
#include "engine/platform/math/vecmath.h"
#include "engine/sim/players/anim/gwgl_ik.h"

namespace GwglAnim {
namespace {

// Runs animation graph nodes: slots point at inputs such as time, animation and mask, and a node's
// evaluate function decodes tracks, blends poses or builds matrices into memory that other slots
// point at. Evaluate functions read slots through Val and Flag and keep caches between runs in
// State. Plug-ins that share an animation slot call EvaluatorSwitch first, which can end the run
// early. Nodes come from MakeEvaluator, which lays out a block itself, or from
// MakeEvaluatorFromData, which expands a template with Instantiate and wraps the result. In both
// cases the destructor gives back the names, links and listeners the node holds.
std::uint64_t g_decodedKeys = 0;

EvaluatorObject* Obj(Evaluator* n) { return static_cast<EvaluatorObject*>(n); }
const EvaluatorObject* Obj(const Evaluator* n) { return static_cast<const EvaluatorObject*>(n); }

// Yields null for an unconnected slot and for a slot index past the end, so callers test the
// pointer before using it. The cast is unchecked: T has to fit the type that the plug-in's
// parameter list names for that slot.
template <typename T>
T* Val(Evaluator* n, std::uint32_t slot) {
  return static_cast<T*>(GetValue(n, slot));
}
// A bool counts as true only when it is connected and its byte is 1.
bool Flag(Evaluator* n, std::uint32_t slot) {
  auto* b = static_cast<const std::uint8_t*>(GetValue(n, slot));
  return b && *b == 1;
}

// Creates the plug-in's working state on first use and returns the same object afterwards. The
// stored pointer carries no type, so T must be the type the state was created with. The skeletal,
// user, morph and user-attribute evaluators share DeltaState.
template <typename T>
T* State(Evaluator* n) {
  EvaluatorObject* o = Obj(n);
  if (!o->state) o->state = std::make_shared<T>();
  return static_cast<T*>(o->state.get());
}

PoseOut Out(const Pose& p) { return {p.floats, p.count}; }

// Channels of a track whose destinations lie in the ranges of a mask set.
void BuildSubset(ChannelMap map, std::uint32_t channels, const DofMask& mask, int set, std::vector<std::uint16_t>* out) {
  // Clearing first means that a missing mask set, or a map too short for the channels, leaves an
  // empty list and not the list of an earlier track.
  out->clear();
  Bytes r;
  std::uint32_t n;
  if (!mask.GetSet(set, &r, &n) || !map.Has(channels)) return;
  for (std::uint32_t c = 0; c < channels; ++c) {
    std::uint32_t d = map.Dest(c);
    for (std::uint32_t i = 0; i < n; ++i) {
      DofMask::Range g = DofMask::RangeAt(r, i);
      // A range counts in groups of four floats. With first 8 and count 2 it covers destinations 8
      // to 15, so 15 matches and 16 does not. Widening first to 32 bits keeps the end from
      // wrapping at 65536.
      if (d >= g.first && d < std::uint32_t{g.first} + 4u * g.count) {
        out->push_back(static_cast<std::uint16_t>(c));
        // One match is enough: going on would list a channel twice when two ranges overlap.
        // Channels come out in rising order.
        break;
      }
    }
  }
}

// A delta track and its caches: key buffers A and B and the range table
// (kValue and kRange floats a channel), the two-key cache and the subset.
template <typename Header, std::uint32_t kValue, std::uint32_t kRange>
struct DeltaTrack {
  Bytes track;
  ChannelMap map;
  Header h;
  // Stays false until Size has accepted a header. RunQ, RunF and the morph evaluator skip the
  // track while it is false, so a bad track writes nothing.
  bool ok = false;
  std::vector<float> a, b, range;
  // Points into a and b, so neither vector may reallocate while the cache is in use. Resolve sets
  // these pointers again after Size has run.
  KeyCache cache;
  std::vector<std::uint16_t> subset;
  bool useSubset = false;
  // Forgets the track and keeps the buffers.
  void Clear() {
    track = {};
    map = {};
    h = {};
    ok = false;
    subset.clear();
    useSubset = false;
  }
  // Grows capacity without changing the sizes, so a later Size for up to this many channels does
  // not allocate. It can move the buffers under an existing key cache, so the track must be
  // resolved again before it is decoded.
  void Reserve(std::uint32_t channels) {
    a.reserve(kValue * channels);
    b.reserve(kValue * channels);
    range.reserve(kRange * channels);
    subset.reserve(channels);
  }
  // Sizes the buffers for the header's channels; false when the header or
  // (where needed) the map does not fit.
  bool Size(bool headerOk, bool needMap) {
    ok = headerOk && (!needMap || map.Has(h.numChannels));
    if (!ok) return false;
    // For 30 channels a rotation track gets 120 floats in each of a, b and range. A float track
    // gets 30 in a and in b, and 60 in range.
    a.resize(kValue * h.numChannels);
    b.resize(kValue * h.numChannels);
    range.resize(kRange * h.numChannels);
    return true;
  }
};

struct QTrack : DeltaTrack<QHeader, 4, 4> {
  void Resolve(const Image& image, Bytes t) {
    track = t;
    map.map = image.Deref(t, 0);
    if (!Size(ReadQHeader(t, &h), true)) return;
    QRangeTable(t, h, range.data());
    // Key numbers of -1 match no real key, so neither half of the cache passes for a key of the
    // new track.
    cache = {-1, -1, a.data(), b.data()};
  }
};

struct FTrack : DeltaTrack<F1Header, 1, 2> {
  // Morph weights are written by channel index: their tracks need no map.
  void Resolve(const Image& image, Bytes t, bool needMap = true) {
    track = t;
    map.map = image.Deref(t, 0);
    if (!Size(ReadF1Header(t, &h), needMap)) return;
    F1RangeTable(t, h, range.data());
    cache = {-1, -1, a.data(), b.data()};
  }
};

// The decoders return a negative number on failure, which must not reach the unsigned total.
void Count(int decoded) {
  if (decoded > 0) g_decodedKeys += static_cast<std::uint64_t>(decoded);
}

// Decodes the two keys around the current time into the track's cache, then writes their blend by
// kp.fraction to the pose. The caller sets full after a change of animation, mirror or mask,
// because the cached keys may then cover other channels.
void RunQ(QTrack& q, const KeyPair& kp, bool full, MirrorTable mirror, const Pose& pose) {
  if (!q.ok) return;
  const std::uint16_t* s = q.useSubset ? q.subset.data() : nullptr;
  auto sn = static_cast<std::uint32_t>(q.subset.size());
  int n = DecodePairQ(q.track, q.h, q.range.data(), &q.cache, kp.key1, kp.key2, full, s, sn);
  if (n < 0) return;  // keys beyond the stored blocks: nothing is written
  Count(n);
  WriteRotationChannels(q.h.numChannels, q.map, q.cache.a, q.cache.b, kp.fraction, kp.key2 < kp.key1, mirror, s, sn,
                        Out(pose));
}

// Follows the same path as RunQ for tracks with one float a channel. A negative decode result
// again leaves the pose untouched.
void RunF(FTrack& f, const KeyPair& kp, bool full, MirrorTable mirror, const Pose& pose) {
  if (!f.ok) return;
  const std::uint16_t* s = f.useSubset ? f.subset.data() : nullptr;
  auto sn = static_cast<std::uint32_t>(f.subset.size());
  int n = DecodePairF1(f.track, f.h, f.range.data(), &f.cache, kp.key1, kp.key2, full, s, sn);
  if (n < 0) return;
  Count(n);
  WriteFloatChannels(f.h, f.map, f.cache.a, f.cache.b, kp.fraction, mirror, s, sn, Out(pose));
}

// --- delta animations (skeletal and user) -------------------------------------

struct DeltaState {
  // Compared by address with the connected animation. Null matches no connected animation, so it
  // makes the next run resolve the tracks again.
  const Input* cachedAnimation = nullptr;
  const DofMask* cachedMask = nullptr;
  bool cachedMirror = false;
  // The first key of the last successful run, handed to FindKeys as its starting point on the next
  // one.
  std::int32_t firstKey = 0;
  Bytes timeData;
  std::uint16_t lastFrame = 0;
  QTrack rotations;
  FTrack floats1, floats2;
  Bytes constQ, constF1, constF2;
  ChannelMap constQMap, constF1Map, constF2Map;
  std::vector<float> constQTable;
  std::uint32_t constQCount = 0;
  DofMap userMap;
};

// Clearing cachedAnimation is enough to have the tracks, maps and key caches set up again, since
// the next evaluation then sees a changed animation. The buffers keep their memory.
void ResetCaches(const InputTypeHandler*, Evaluator* node) {
  DeltaState* s = State<DeltaState>(node);
  s->cachedAnimation = nullptr;
  s->firstKey = 0;
}

// The init record of the switch entry being bound (empty for an evaluator
// made in memory).
Bytes InitRecord(const InputTypeHandler* handler, Evaluator* node) {
  // Entries are told apart by the address of their handler, so the switches vector must not be
  // moved or grown once handlers have been given out.
  for (const EvaluatorObject::SwitchEntry& e : Obj(node)->switches)
    if (&e.handler == handler) return e.init;
  return {};
}

// The delta plug-ins lay out their buffers for the channel counts of the
// init data (skeletal: rotations at 10, float tracks at 12 and 14; user:
// rotations at 8, floats at 10), so that animations within them decode
// without allocating.
void DeltaInit(const InputTypeHandler* handler, Evaluator* node, std::uint32_t q, std::uint32_t f1, std::uint32_t f2) {
  // This has to accompany the Reserve calls below: they can move the buffers that the key caches
  // point into, and the reset makes the next run point the caches at them again.
  ResetCaches(handler, node);
  Bytes init = InitRecord(handler, node);
  DeltaState* s = State<DeltaState>(node);
  if (init.Has(q, 2)) s->rotations.Reserve(init.U16(q));
  if (init.Has(f1, 2)) s->floats1.Reserve(init.U16(f1));
  // An f2 of 0 means that the init data has no count for a second float track, as for user
  // animations.
  if (f2 && init.Has(f2, 2)) s->floats2.Reserve(init.U16(f2));
}
void SkelDeltaInit(const InputTypeHandler* handler, Evaluator* node) { DeltaInit(handler, node, 10, 12, 14); }
void UserDeltaInit(const InputTypeHandler* handler, Evaluator* node) { DeltaInit(handler, node, 8, 10, 0); }

// offsets of the tracks in the animation record: rotations, floats 1,
// floats 2, constant rotations, constant floats 1, constant floats 2 (0 when
// the kind has none).
struct DeltaLayout {
  std::uint32_t q, f1, f2, cq, cf1, cf2;
};

// Shared by the skeletal and user plug-ins. It resolves tracks when the animation changes,
// rebuilds channel subsets when the mask or mirror does, finds the key pair for the time, then
// writes the animated channels followed by the constant ones. An early return leaves the cached
// pointers as they were, so the same set-up is tried again next time.
void EvaluateDelta(Evaluator* node, std::uint32_t timeSlot, Pose* pose, AnimRef* anim, bool mirror,
                   const DofMask* mask, const DeltaLayout& l) {
  auto* time = Val<float>(node, timeSlot);
  if (!time || !pose || !anim) return;
  DeltaState* s = State<DeltaState>(node);
  const Input* in = anim->AsInput();
  bool changed = s->cachedAnimation != in;
  const Image& img = anim->image;
  Bytes rec = anim->record;
  // The last reference in a layout sits at offset 36 and takes 4 bytes, hence 40. With this check
  // passed, the reads below stay inside the record.
  if (!rec.Has(0, 40)) return;
  if (changed) {
    s->timeData = img.Deref(rec, 12);
    s->lastFrame = rec.U16(10);
    s->rotations.Resolve(img, img.Deref(rec, l.q));
    // Cleared first because a layout offset of 0 skips Resolve. Otherwise a float track of the
    // previous animation would go on playing.
    s->floats1.Clear();
    s->floats2.Clear();
    if (l.f1) s->floats1.Resolve(img, img.Deref(rec, l.f1));
    if (l.f2) s->floats2.Resolve(img, img.Deref(rec, l.f2));
    s->constQ = img.Deref(rec, l.cq);
    s->constQMap.map = img.Deref(s->constQ, 0);
    s->constF1 = l.cf1 ? img.Deref(rec, l.cf1) : Bytes{};
    s->constF1Map.map = img.Deref(s->constF1, 0);
    s->constF2 = l.cf2 ? img.Deref(rec, l.cf2) : Bytes{};
    s->constF2Map.map = img.Deref(s->constF2, 0);
  }
  // A mirror change counts because a mirrored run can need other mask sets, and so other channels
  // in the key caches.
  bool rebuild = changed || mirror != s->cachedMirror || (mask && mask != s->cachedMask);
  if (rebuild) {
    bool useMask = mask != nullptr;
    // A mask that is not symmetric has separate sets for mirrored play: 5 replaces 0 for rotations
    // and 6 replaces 1 for the first floats. The second floats use set 2 either way.
    bool alt = mirror && mask && !mask->Symmetric();
    for (auto* t : {&s->rotations}) {
      t->useSubset = useMask;
      if (useMask) BuildSubset(t->map, t->h.numChannels, *mask, alt ? 5 : 0, &t->subset);
    }
    s->floats1.useSubset = useMask;
    if (useMask) BuildSubset(s->floats1.map, s->floats1.h.numChannels, *mask, alt ? 6 : 1, &s->floats1.subset);
    s->floats2.useSubset = useMask;
    if (useMask) BuildSubset(s->floats2.map, s->floats2.h.numChannels, *mask, 2, &s->floats2.subset);
  }
  KeyPair kp;
  // Without a key pair nothing is written, and the cache fields below stay old. A changed
  // animation is therefore still seen as changed on the next run.
  if (!FindKeys(s->timeData, *time, s->lastFrame, s->firstKey, &kp)) return;
  MirrorTable mt;
  // Left empty unless the run is mirrored and the pose has a map. The second float track and its
  // constants get an empty table in either case, so they are written unmirrored.
  if (mirror && pose->map) mt.table = pose->map->mirrorTable;
  RunQ(s->rotations, kp, rebuild, mt, *pose);
  RunF(s->floats1, kp, rebuild, mt, *pose);
  RunF(s->floats2, kp, rebuild, {}, *pose);
  // The constant rotations are unpacked once per rebuild into four floats each, so a count of 10
  // needs 40. The writes below run on each evaluation from this table.
  if (rebuild && s->constQ.Has(0, 8)) {
    s->constQTable.resize(4u * s->constQ.U16(4));
    s->constQCount = DecodeConstQuats(s->constQ, s->constQTable.data(), s->constQ.U16(4));
  }
  if (s->constQCount && s->constQMap.Has(s->constQCount))
    WriteConstQuats(s->constQCount, s->constQMap, s->constQTable.data(), mt, Out(*pose));
  WriteConstFloats(s->constF1, s->constF1Map, mt, Out(*pose));
  WriteConstFloats(s->constF2, s->constF2Map, {}, Out(*pose));
  // Stored last, after the work they describe is done. The early returns above rely on this order.
  s->firstKey = kp.key1;
  s->cachedAnimation = in;
  s->cachedMirror = mirror;
  s->cachedMask = mask;
}

void SkelDeltaEvaluate(Evaluator* node) {
  auto* anim = Val<AnimRef>(node, kSdAnimation);
  if (!anim || !anim->record.p) return;
  // A true result ends this run, either because there is no input or because the rebinding took
  // effect. Decoding here as well would treat the new input as this plug-in's kind.
  if (EvaluatorSwitch(node->lastInput, anim->AsInput(), node)) return;
  EvaluateDelta(node, kSdTime, Val<Pose>(node, kSdPose), anim, Flag(node, kSdMirror), Val<DofMask>(node, kSdMask),
                {16, 20, 24, 28, 32, 36});
  node->lastInput = anim->AsInput();
}

void UserDeltaEvaluate(Evaluator* node) {
  auto* anim = Val<AnimRef>(node, 2);
  auto* user = Val<Pose>(node, 1);
  if (!anim || !anim->record.p || !user) return;
  if (EvaluatorSwitch(node->lastInput, anim->AsInput(), node)) return;
  DeltaState* s = State<DeltaState>(node);
  // Must come before EvaluateDelta, which updates cachedAnimation. Afterwards the test would find
  // no change and the map of the old animation would stay.
  if (s->cachedAnimation != anim->AsInput()) ResolveDofMap(anim->image, anim->image.Deref(anim->record, 32), &s->userMap);
  // The pose borrows a map that lives in this node's state, so the node has to outlive its use
  // through the pose.
  user->map = &s->userMap;
  // User animations have no second float track and no second constants, hence the two zeros. They
  // run without a mirror or a mask.
  EvaluateDelta(node, 0, user, anim, false, nullptr, {16, 20, 0, 24, 28, 0});
  node->lastInput = anim->AsInput();
}

// --- raw animations -----------------------------------------------------------

struct RawState {
  // The last valid sample, passed back to RawAnimSample on the next run.
  std::int32_t sample = 0;
  const Input* cachedAnimation = nullptr;
  const DofMask* cachedMask = nullptr;
  bool cachedMirror = false;
  std::vector<std::uint16_t> lists[5];
  RawSubset subset;
  bool useSubset = false;
};

// The init data's u16 at 12 is the subset lists' length: each of the five
// lists gets room for it.
void RawInit(const InputTypeHandler* handler, Evaluator* node) {
  RawState* s = State<RawState>(node);
  s->sample = 0;
  // Besides forcing a new start, this makes a masked run rebuild its lists. That matters because
  // the reserve below can move the arrays that subset.list points at.
  s->cachedAnimation = nullptr;
  Bytes init = InitRecord(handler, node);
  if (init.Has(12, 2))
    for (std::vector<std::uint16_t>& l : s->lists) l.reserve(init.U16(12));
}

void RawEvaluate(Evaluator* node) {
  auto* anim = Val<AnimRef>(node, 2);
  if (!anim || !anim->record.p) return;
  if (EvaluatorSwitch(node->lastInput, anim->AsInput(), node)) return;
  auto* time = Val<float>(node, 0);
  auto* pose = Val<Pose>(node, 1);
  if (!time || !pose) return;
  bool mirror = Flag(node, 3);
  auto* mask = Val<DofMask>(node, 4);
  RawState* s = State<RawState>(node);
  Bytes frameTimes = anim->image.Deref(anim->record, 12);
  Bytes map = anim->image.Deref(anim->record, 16);
  // The lists depend on the mask, the channel map of the animation and the mirror choice, so a
  // change in one of the three rebuilds them.
  if (mask && (mask != s->cachedMask || anim->AsInput() != s->cachedAnimation || mirror != s->cachedMirror)) {
    RawHeader h;
    if (ReadRawHeader(anim->record, &h)) {
      bool alt = mirror && !mask->Symmetric();
      const std::uint32_t counts[5] = {h.numRotations, h.numTranslations, h.numScales, h.numFloatsA, h.numFloatsB};
      // One mask set for each kind, in the order of counts. Rotations use 0 or 5, translations and
      // the first floats 1 or 6, scales and the second floats 2.
      const int sets[5] = {alt ? 5 : 0, alt ? 6 : 1, 2, alt ? 6 : 1, 2};
      std::uint32_t base = 0;
      for (int k = 0; k < 5; ++k) {
        // The raw map has no leading element: channel c of kind k is element base + c.
        s->lists[k].clear();
        Bytes r;
        std::uint32_t n;
        // With 3 rotations and 2 translations, translation channel 1 is element 3 + 1 = 4, at byte
        // 8. The check covers the whole run of this kind, so the reads in the loop stay inside the
        // map.
        if (mask->GetSet(sets[k], &r, &n) && map.Has(0, 2 * (base + counts[k]))) {
          for (std::uint32_t c = 0; c < counts[k]; ++c) {
            std::uint32_t d = map.U16(2 * (base + c));
            for (std::uint32_t i = 0; i < n; ++i) {
              DofMask::Range g = DofMask::RangeAt(r, i);
              if (d >= g.first && d < std::uint32_t{g.first} + 4u * g.count) {
                s->lists[k].push_back(static_cast<std::uint16_t>(c));
                break;
              }
            }
          }
        }
        // Taken after the list is complete, because push_back may move its storage. The pointer
        // stays good until the list is next changed.
        s->subset.list[k] = s->lists[k].data();
        s->subset.count[k] = static_cast<std::uint32_t>(s->lists[k].size());
        // Advances for kinds without a usable mask set too, since their channels still take up
        // elements in the map.
        base += counts[k];
      }
    }
    s->cachedMask = mask;
    s->useSubset = true;
  } else if (!mask) {
    s->useSubset = false;
  }
  MirrorTable mt;
  if (pose->map) mt.table = pose->map->mirrorTable;
  std::int32_t sample = RawAnimSample(anim->record, frameTimes, map, *time, mirror, !mask || mask->Symmetric(),
                                      s->useSubset ? &s->subset : nullptr, s->sample, mt, Out(*pose));
  // A negative result means there was no sample. The previous one is kept as the starting point
  // for the next run.
  if (sample >= 0) s->sample = sample;
  s->cachedAnimation = anim->AsInput();
  s->cachedMirror = mirror;
  node->lastInput = anim->AsInput();
}

// --- morph weights ------------------------------------------------------------

void MorphEvaluate(Evaluator* node) {
  auto* time = Val<float>(node, 0);
  auto* weights = Val<FloatArray>(node, 1);
  auto* anim = Val<AnimRef>(node, 2);
  if (!time || !weights || !anim || !anim->record.Has(0, 20)) return;
  DeltaState* s = State<DeltaState>(node);
  bool changed = s->cachedAnimation != anim->AsInput();
  if (changed) {
    s->timeData = anim->image.Deref(anim->record, 12);
    s->lastFrame = anim->record.U16(10);
    s->floats1.Resolve(anim->image, anim->image.Deref(anim->record, 16), false);
  }
  KeyPair kp;
  FTrack& f = s->floats1;
  if (!f.ok || !FindKeys(s->timeData, *time, s->lastFrame, s->firstKey, &kp)) return;
  // Passing changed as the full flag has both keys of a new animation decoded afresh. A null list
  // with length 0 selects no subset.
  int n = DecodePairF1(f.track, f.h, f.range.data(), &f.cache, kp.key1, kp.key2, changed, nullptr, 0);
  if (n < 0) return;
  Count(n);
  // Linear blend of the two keys: 0.2 and 0.6 at fraction 0.25 give 0.3. The loop stops at the
  // shorter of track and output, and weights beyond the track keep their old values.
  for (std::uint32_t i = 0; i < f.h.numChannels && i < weights->count; ++i)
    weights->f[i] = f.cache.a[i] + kp.fraction * (f.cache.b[i] - f.cache.a[i]);
  s->firstKey = kp.key1;
  s->cachedAnimation = anim->AsInput();
}

// --- events -------------------------------------------------------------------

struct EventState {
  std::int32_t key = 0;
  EventRecord record;
};

void EventInit(const InputTypeHandler*, Evaluator* node) { State<EventState>(node)->key = 0; }

// Adapts a mask to the plain function pointer that FireEvents takes, with the mask itself as the
// context argument.
bool MaskFilter(const void* mask, std::uint16_t id) { return static_cast<const DofMask*>(mask)->HasId(id); }

// Fires the events on keys crossed between the previous time and the current one. Without a
// connected handler a null callback is passed, and without a mask no filter is used.
void EventEvaluate(Evaluator* node) {
  auto* time = Val<float>(node, 0);
  auto* previous = Val<float>(node, 1);
  auto* handler = Val<EventHandler>(node, 2);
  auto* anim = Val<AnimRef>(node, 3);
  auto* mask = Val<DofMask>(node, 4);
  if (!time || !previous || !anim || !anim->record.Has(0, 20)) return;
  EventState* s = State<EventState>(node);
  Bytes td = anim->image.Deref(anim->record, 12);
  if (!td.p) return;
  std::uint16_t last = anim->record.U16(10);
  KeyPair p, k;
  if (!FindKeys(td, *previous, last, s->key, &p) || !FindKeys(td, *time, last, s->key, &k)) return;
  // If the previous time lay between keys 3 and 4 and the current one follows key 6, p.key2 is 4
  // and k.key1 is 6, so keys 4 to 6 are handed over. If both lie between 3 and 4, k.key1 is 3 and
  // nothing fires. The second half covers time that went back, such as after a loop.
  if ((*time >= *previous && k.key1 >= p.key2) || (*time < *previous && k.key1 < p.key2))
    FireEvents(anim->image.Deref(anim->record, 16), td, p.key2, k.key1, &s->record,
               handler ? handler->callback : nullptr, handler ? handler->context : nullptr, mask ? MaskFilter : nullptr,
               mask);
  // Updated even when no event fired, so that the next search starts near the current time.
  s->key = k.key1;
}

// --- root tracks --------------------------------------------------------------

void RootFacingEvaluate(Evaluator* node) {
  auto* time = Val<float>(node, 0);
  auto* anim = Val<AnimRef>(node, 1);
  auto* out = Val<float>(node, 3);
  if (time && anim && out) *out = SampleRootFacing(anim->record, *time, Flag(node, 2));
}

void RootPosEvaluate(Evaluator* node) {
  auto* time = Val<float>(node, 0);
  auto* anim = Val<AnimRef>(node, 1);
  auto* out = Val<float>(node, 3);
  if (time && anim && out) SampleRootPosition(anim->record, *time, Flag(node, 2), out);
}

// --- blends -------------------------------------------------------------------

void BlendPosesEvaluate(Evaluator* node) {
  auto* n = Val<std::uint16_t>(node, 0);
  auto* poses = Val<PoseArray>(node, 1);
  auto* weights = Val<FloatArray>(node, 2);
  auto* out = Val<Pose>(node, 3);
  auto* mask = Val<DofMask>(node, 4);
  if (!n || !poses || !weights || !out || (!mask && !out->map)) return;
  const DofMask& layout = mask ? *mask : out->map->layout;
  ClearPose(*out, layout);
  // The smallest of the three counts wins: numPoses 4 with 3 poses and 5 weights blends 3.
  std::uint32_t count = std::min<std::uint32_t>({*n, poses->count, weights->count});
  for (std::uint32_t i = 0; i < count; ++i)
    if (poses->poses[i]) AccumulatePose(layout, weights->f[i], *poses->poses[i], *out);
}

// Like BlendPosesEvaluate, but runs the evaluators that produce the poses first, one after
// another, and accumulates each result before the next one runs.
void BlendAnimsEvaluate(Evaluator* node) {
  auto* n = Val<std::uint16_t>(node, 0);
  const EvaluatorArray* anims = Val<EvaluatorArray>(node, 1);
  auto* weights = Val<FloatArray>(node, 2);
  auto* out = Val<Pose>(node, 3);
  auto* mask = Val<DofMask>(node, 4);
  // A blend built from data carries its sub-evaluators as its children:
  // they are the list when none is connected, all of them unless numAnims
  // is.
  const EvaluatorArray& own = Obj(node)->ChildArray();
  if (!anims && own.count) anims = &own;
  // A connected list needs a connected numAnims, while the node's own children can do without it
  // and then count in full.
  if (!anims || (!n && anims != &own)) return;
  if (!weights || !out || (!mask && !out->map)) return;
  const DofMask& layout = mask ? *mask : out->map->layout;
  ClearPose(*out, layout);
  std::uint32_t count = std::min<std::uint32_t>({n ? std::uint32_t{*n} : anims->count, anims->count, weights->count});
  for (std::uint32_t i = 0; i < count; ++i) {
    Evaluator* e = anims->evaluators[i];
    if (!e || !e->evaluate) continue;
    // Must run before slot 1 is read, since the evaluation fills the pose that the slot points at.
    // Because each result is added straight away, sub-evaluators can share one pose.
    e->evaluate(e);
    if (auto* p = static_cast<Pose*>(GetValue(e, 1))) AccumulatePose(layout, weights->f[i], *p, *out);
  }
}

// --- IK, user attributes, matrices --------------------------------------------

void IkEvaluate(Evaluator* node) {
  auto* positions = Val<FloatArray>(node, 0);
  auto* ik = Val<AnimRef>(node, 1);
  auto* skeleton = Val<Skeleton>(node, 2);
  auto* pose = Val<Pose>(node, 3);
  if (positions && ik && skeleton && pose) SolveIk(ik->record, positions->f, positions->count / 4, *skeleton, *pose);
}

// Copies the object's user attributes straight into the user pose without sampling over time. The
// block holds the values first and their destinations after them.
void UserAttributeEvaluate(Evaluator* node) {
  auto* user = Val<Pose>(node, 0);
  auto* anim = Val<AnimRef>(node, 1);
  if (!user || !anim) return;
  Bytes block = UserAttributeBlock(ObjectInfo{anim->image.Deref(anim->record, 4)});
  if (!block.Has(0, 24)) return;
  // Three counts are added up, and each attribute takes a 4-byte value and a 2-byte destination,
  // hence 6 * total. With a total of 3 the values start at byte 24, the destinations at 36, and
  // the block ends at 42.
  std::uint32_t total = std::uint32_t{block.U16(10)} + block.U16(12) + block.U16(14);
  if (!block.Has(24, 6 * total)) return;
  for (std::uint32_t i = 0; i < total; ++i) {
    std::uint32_t dest = block.U16(24 + 4 * total + 2 * i);
    // A destination outside the pose is passed over and the remaining attributes are still copied.
    if (dest < user->count) std::memcpy(user->floats + dest, block.p + 24 + 4 * i, 4);
  }
  DeltaState* s = State<DeltaState>(node);
  Bytes designated = anim->image.Deref(block, 20);
  // The pose keeps the map it has when the designated record does not resolve. On success it
  // points into this node's state and depends on the node staying alive.
  if (ResolveDofMap(anim->image, anim->image.Deref(designated, 0), &s->userMap)) user->map = &s->userMap;
}

// Mode 0 concatenates the hierarchy, mode 1 applies the inverse bind matrices and mode 2 does
// both, concatenation first. The numbering differs from that of PoseToMatricesEvaluate.
void SkelMatricesEvaluate(Evaluator* node) {
  auto* m = Val<MatrixArray>(node, 0);
  auto* skeleton = Val<Skeleton>(node, 1);
  auto* mode = Val<std::int32_t>(node, 2);
  auto* mask = Val<DofMask>(node, 3);
  if (!m || !skeleton || !mode) return;
  if (*mode == 0 || *mode == 2) ConcatHierarchy(*skeleton, m->m, m->count, mask);
  if (*mode == 1 || *mode == 2) ApplyInverseBind(*skeleton, m->m, m->count, mask);
}

// Turns the pose into local matrices, which is where mode 0 stops. Mode 1 goes on to global
// matrices and mode 2 also applies the inverse bind matrices. Without a skeleton the result stays
// local in each mode.
void PoseToMatricesEvaluate(Evaluator* node) {
  auto* pose = Val<Pose>(node, kPmPose);
  auto* m = Val<MatrixArray>(node, kPmMatrices);
  auto* skeleton = Val<Skeleton>(node, kPmSkeleton);
  auto* mode = Val<std::int32_t>(node, kPmMode);
  auto* mask = Val<DofMask>(node, kPmMask);
  if (!pose || !m || !mode) return;
  PoseToMatrices(*pose, m->m, m->count, mask);
  if (!skeleton) return;
  if (*mode == 1 || *mode == 2) ConcatHierarchy(*skeleton, m->m, m->count, mask);
  if (*mode == 2) ApplyInverseBind(*skeleton, m->m, m->count, mask);
}

// Bone positions: the animation evaluated into a pose of its own, turned
// into global matrices, read relative to a reference bone at a reference time.
struct BonePosState {
  const Input* cachedAnimation = nullptr;
  const BonePosQuery* cachedQuery = nullptr;
  float cachedRefTime = -1;
  bool cachedMirror = false;
  std::vector<float> floats;
  Pose pose;
  std::vector<float> matrices;
  // A view of the matrices vector, set again whenever that vector is assigned.
  MatrixArray array;
  std::unique_ptr<EvaluatorObject> animEval, matricesEval;
  float inverseRef[16];
  // Mode 1 of PoseToMatricesEvaluate: global matrices without the inverse bind step, which is what
  // bone positions are read from.
  std::int32_t mode = 1;
  float time = 0;
};

// An inner evaluator's slot takes the source of an outer slot: connected to
// the same source object when the outer slot is connected to one, else set
// to its value.
void TakeSourceOf(Evaluator* inner, std::uint32_t innerSlot, Evaluator* outer, std::uint32_t outerSlot) {
  // The distinction matters over time: a connection follows what its source later points at,
  // whereas a copied value stays the pointer the outer slot had at this moment.
  if (EboInstance* source = EboInstanceTree::TargetOf(Obj(outer)->Slot(outerSlot)))
    Connect(inner, innerSlot, source);
  else
    SetValue(inner, innerSlot, GetValue(outer, outerSlot));
}

// The evaluator requires a connected query, so a null cachedQuery cannot match and the next run
// does a full set-up.
void BonePosInit(const InputTypeHandler*, Evaluator* node) { State<BonePosState>(node)->cachedQuery = nullptr; }

// Runs two inner evaluators, once at the reference time to get the inverse of the reference bone,
// then at the current time. The reference pass is repeated only when one of its inputs changes.
// The results are written in query order.
void BonePosEvaluate(Evaluator* node) {
  auto* skeleton = Val<Skeleton>(node, 0);
  auto* anim = Val<AnimRef>(node, 1);
  auto* refTime = Val<float>(node, 2);
  auto* time = Val<float>(node, 3);
  auto* query = Val<BonePosQuery>(node, 4);
  auto* sqts = Val<Sqt>(node, 5);
  auto* relativeValue = static_cast<const std::uint8_t*>(GetValue(node, 6));
  bool relative = !relativeValue || *relativeValue == 1;  // unconnected counts as true
  bool mirrorConnected = GetValue(node, 7) != nullptr;
  if (!skeleton || !anim || !refTime || !time || !query || !sqts || !skeleton->poseMap) return;
  BonePosState* s = State<BonePosState>(node);
  std::uint32_t bones = static_cast<std::uint32_t>(skeleton->numBones);
  if (!s->animEval) {
    // The two animation types have parameter lists with the same slots in the same order, so the
    // connections made below keep their meaning when the inner node switches between them.
    s->animEval = MakeEvaluator("GwglAnim::SkelDeltaAnimEval_0", {kSkelDeltaAnimationType, kRawAnimationType});
    s->matricesEval = MakeEvaluator("GwglAnim::PoseToMatricesEval_0");
  }
  bool full = anim->AsInput() != s->cachedAnimation || query != s->cachedQuery;
  // A partial change needs a new reference pose but leaves the animation, mirror and skeleton
  // connections of the inner nodes in place.
  bool partial = *refTime != s->cachedRefTime || (relative && mirrorConnected != s->cachedMirror);
  if (full || partial) {
    s->cachedRefTime = *refTime;
    s->cachedAnimation = anim->AsInput();
    s->cachedQuery = query;
    // Eight floats a bone and 64 spare ones, all zeroed: 50 bones give 464. The pose and matrix
    // views are set after the assign calls because these may move the storage.
    s->floats.assign(4u * 2u * bones + 64u, 0);
    s->pose = {s->floats.data(), static_cast<std::uint32_t>(s->floats.size()), skeleton->poseMap};
    s->matrices.assign(16u * bones, 0);
    s->array = {reinterpret_cast<float(*)[16]>(s->matrices.data()), bones};
    EvaluatorObject* a = s->animEval.get();
    // For the reference pass the inner time slot points at the stored reference time. It goes back
    // to the outer node's time once the inverse has been taken.
    SetValue(a, kSdTime, &s->cachedRefTime);
    SetValue(a, kSdPose, &s->pose);
    EvaluatorObject* m = s->matricesEval.get();
    if (full) {
      TakeSourceOf(a, kSdAnimation, node, 1);
      TakeSourceOf(a, kSdMirror, node, 7);
      TakeSourceOf(m, kPmSkeleton, node, 0);
    }
    SetValue(m, kPmPose, &s->pose);
    SetValue(m, kPmMatrices, &s->array);
    SetValue(m, kPmMode, &s->mode);
    // The order matters: the first run fills the pose that the second turns into matrices, and the
    // inverse below reads those matrices.
    a->Run();
    m->Run();
    int ref = query->referenceBone;
    if (ref >= 0 && static_cast<std::uint32_t>(ref) < bones) MAT4_inverse(s->array.m[ref], s->inverseRef);
    // Without this the inner animation would stay at the reference time and the run below would
    // repeat the reference pose.
    TakeSourceOf(a, kSdTime, node, 3);
  }
  s->animEval->Run();
  s->matricesEval->Run();
  for (std::uint32_t k = 0; k < query->count; ++k) {
    std::uint32_t bone = query->bones[k];
    // A bone index outside the skeleton is passed over. Its entry in the output keeps what it
    // held, so that later results still line up with the query.
    if (bone >= bones) continue;
    float m[16];
    // Works on a copy, so the global matrix stays unchanged when the query names the same bone
    // twice.
    std::memcpy(m, s->array.m[bone], sizeof m);
    if (relative) MAT4_multiply(m, s->inverseRef, m);
    Sqt& out = sqts[k];
    for (int r = 0; r < 3; ++r) {
      // The scale is read as the length of the first three rows, and the translation as elements
      // 12 to 14 of the fourth. A first row of (2, 0, 0) gives scale 2.
      out.scale[r] = MATH_length(m + 4 * r);
      out.translation[r] = m[12 + r];
    }
    out.scale[3] = 1;
    out.translation[3] = 1;
    QUAT_frommatrix(m, out.rotation);
  }
  s->cachedMirror = mirrorConnected;
}

void Empty(const InputTypeHandler*, Evaluator*) {}
void EmptyHook() {}

// Each list holds pairs of type and name, and the position of a pair is its slot number:
// rootFacing is pair 3 here, which RootFacingEvaluate writes as slot 3. Moving a pair means
// changing the evaluate function too. The strings are interned as spelled, so a new spelling makes
// a different symbol.
const char* const kRootFacingParams[] = {"float", "time", "GwglAnim::Animation_0", "animation", "bool", "mirror",
                                         "float", "rootFacing"};
const char* const kRootPosParams[] = {"float", "time", "GwglAnim::Animation_0", "animation", "bool", "mirror",
                                      "GW::Math::Vector3", "rootPosition"};
const char* const kBlendAnimsParams[] = {"unsigned short", "numAnims", "GwglAnim::EvaluatorArray_0", "blendAnims",
                                         "float", "blendWeights", "GwglAnim::Pose_0", "pose", "GwglAnim::DofMask_0",
                                         "boneMask"};
const char* const kIkParams[] = {"GW::Math::Vector4", "positions", "GwglAnim::Ik_0", "ik", "GwglAnim::Skeleton_0",
                                 "skeleton", "GwglAnim::Pose_0", "pose"};
const char* const kUserAttrParams[] = {"GwglAnim::UserObject_0", "userObject", "GwglAnim::Animation_0", "animation"};
const char* const kMorphParams[] = {"float", "time", "GwglAnim::FloatArray", "weights", "GwglAnim::Animation_0",
                                    "animation"};
const char* const kUserDeltaParams[] = {"float", "time", "GwglAnim::UserObject_0", "userObject",
                                        "GwglAnim::Animation_0", "animation"};
const char* const kEventParams[] = {"float", "time", "float", "previousTime", "GwglAnim::EventHandler_0",
                                    "eventHandler", "GwglAnim::Animation_0", "animation", "GwglAnim::DofMask_0",
                                    "eventMask"};
const char* const kSkelDeltaParams[] = {"float", "time", "GwglAnim::Pose_0", "pose", "GwglAnim::Animation_0",
                                        "animation", "bool", "mirror", "GwglAnim::DofMask_0", "boneMask"};
const char* const kBonePosParams[] = {"GwglAnim::Skeleton_0", "skeleton", "GwglAnim::Animation_0", "animation",
                                      "float", "refTime", "float", "time", "GwglAnim::BonePosQuery_0", "query",
                                      "GwglAnim::Sqt_0", "boneSqts", "bool", "relative", "bool", "mirror"};
const char* const kBlendPosesParams[] = {"unsigned short", "numPoses", "GwglAnim::PoseArray_0", "blendPoses",
                                         "float", "blendWeights", "GwglAnim::Pose_0", "pose", "GwglAnim::DofMask_0",
                                         "boneMask"};
const char* const kRawParams[] = {"float", "time", "GwglAnim::Pose_0", "pose", "GwglAnim::Animation_0", "animation",
                                  "bool", "mirror", "GwglAnim::DofMask_0", "boneMask"};
const char* const kSkelMatricesParams[] = {"GW::Math::Matrix44", "poseMatrices", "GwglAnim::Skeleton_0", "skeleton",
                                           "GwglAnim::MatrixTransformMode", "matrixTransformMode",
                                           "GwglAnim::DofMask_0", "boneMask"};
const char* const kPoseToMatricesParams[] = {"GwglAnim::Pose_0", "pose", "GW::Math::Matrix44", "poseMatrices",
                                             "GwglAnim::Skeleton_0", "skeleton", "GwglAnim::PoseTrasformMode",
                                             "poseTransformMode", "GwglAnim::DofMask_0", "boneMask"};

// Turns a count of strings into a count of slots: the 8 strings of kRootFacingParams make 4 slots.
constexpr std::uint32_t Count2(std::size_t n) { return static_cast<std::uint32_t>(n / 2); }

// Registration order.
const EvalPlugin kPoseToMatrices{{nullptr, Empty, EmptyHook, PoseToMatricesEvaluate}, "GwglAnim::PoseToMatricesEval_0",
                                 Count2(std::size(kPoseToMatricesParams)), kPoseToMatricesParams};
const EvalPlugin kSkelMatrices{{nullptr, Empty, EmptyHook, SkelMatricesEvaluate}, "GwglAnim::SkelMatricesEval_0",
                               Count2(std::size(kSkelMatricesParams)), kSkelMatricesParams};
const EvalPlugin kRaw{{nullptr, RawInit, EmptyHook, RawEvaluate}, "GwglAnim::RawAnimEval_0", Count2(std::size(kRawParams)),
                      kRawParams};
const EvalPlugin kBlendPoses{{nullptr, Empty, EmptyHook, BlendPosesEvaluate}, "GwglAnim::BlendPosesEval_0",
                             Count2(std::size(kBlendPosesParams)), kBlendPosesParams};
const EvalPlugin kBonePos{{nullptr, BonePosInit, EmptyHook, BonePosEvaluate}, "GwglAnim::BonePosEval_0",
                          Count2(std::size(kBonePosParams)), kBonePosParams};
const EvalPlugin kSkelDelta{{nullptr, SkelDeltaInit, EmptyHook, SkelDeltaEvaluate}, "GwglAnim::SkelDeltaAnimEval_0",
                            Count2(std::size(kSkelDeltaParams)), kSkelDeltaParams};
const EvalPlugin kEvents{{nullptr, EventInit, EmptyHook, EventEvaluate}, "GwglAnim::EventBitPackAnimEval_0",
                         Count2(std::size(kEventParams)), kEventParams};
const EvalPlugin kUserDelta{{nullptr, UserDeltaInit, EmptyHook, UserDeltaEvaluate}, "GwglAnim::UserDeltaAnimEval_0",
                            Count2(std::size(kUserDeltaParams)), kUserDeltaParams};
const EvalPlugin kMorph{{nullptr, ResetCaches, EmptyHook, MorphEvaluate}, "GwglAnim::MorphDeltaAnimEval_0",
                        Count2(std::size(kMorphParams)), kMorphParams};
const EvalPlugin kUserAttr{{nullptr, Empty, EmptyHook, UserAttributeEvaluate}, "GwglAnim::UserAttributeEval_0",
                           Count2(std::size(kUserAttrParams)), kUserAttrParams};
const EvalPlugin kIk{{nullptr, Empty, EmptyHook, IkEvaluate}, "GwglAnim::IkEval_0", Count2(std::size(kIkParams)),
                     kIkParams};
const EvalPlugin kBlendAnims{{nullptr, Empty, EmptyHook, BlendAnimsEvaluate}, "GwglAnim::BlendAnimsEval_0",
                             Count2(std::size(kBlendAnimsParams)), kBlendAnimsParams};
const EvalPlugin kRootPos{{nullptr, Empty, EmptyHook, RootPosEvaluate}, "GwglAnim::RootPosEval_0",
                          Count2(std::size(kRootPosParams)), kRootPosParams};
const EvalPlugin kRootFacing{{nullptr, Empty, EmptyHook, RootFacingEvaluate}, "GwglAnim::RootFacingEval_0",
                             Count2(std::size(kRootFacingParams)), kRootFacingParams};

// Built on first use, so it does not depend on the order in which static objects of different
// source files are set up.
std::vector<const EvalPlugin*>& Registry() {
  static std::vector<const EvalPlugin*> r = [] {
    std::vector<const EvalPlugin*> v;
    // The graph asks for room for 10; the table keeps 32 more.
    v.reserve(10 + 32);
    for (const EvalPlugin* p : {&kPoseToMatrices, &kSkelMatrices, &kRaw, &kBlendPoses, &kBonePos, &kSkelDelta, &kEvents,
                                &kUserDelta, &kMorph, &kUserAttr, &kIk, &kBlendAnims, &kRootPos, &kRootFacing})
      v.push_back(p);
    return v;
  }();
  return r;
}

// Which plug-in plays an animation type in a switch.
const EvalPlugin* PluginForAnimation(std::string_view type) {
  if (type == kSkelDeltaAnimationType) return &kSkelDelta;
  if (type == kRawAnimationType) return &kRaw;
  if (type == kUserDeltaAnimationType) return &kUserDelta;
  if (type == kMorphDeltaAnimationType) return &kMorph;
  if (type == kEventAnimationType) return &kEvents;
  return nullptr;
}

}  // namespace

std::uint64_t DecodedKeyCount() { return g_decodedKeys; }

// An index past the last slot and an empty slot look the same to the caller: null, with
// kErrNotConnected when a code is asked for.
void* GetValue(const Evaluator* node, std::uint32_t slot, std::int32_t* code) {
  const EvaluatorObject* o = Obj(node);
  void* v = slot < o->NumSlots() ? EboLinkGet(o->Slot(slot)->mData) : nullptr;
  if (code) *code = v ? kOk : kErrNotConnected;
  return v;
}

namespace {

// mData holds a link of the slot's own while bit 1 of mVariable is set (a
// record fresh from its file holds neither); the old one is given back.
void StoreSlotData(EboExternalVariable* r, void* value, std::uint32_t variable) {
  if (r->mVariable & 2) EboLinkRelease(r->mData);
  r->mData = EboLinkAdd(value);
  r->mVariable = variable;
}

}  // namespace

// Points a slot at memory the caller owns. The slot keeps a link to the address and no copy, so
// the value must live as long as the slot refers to it.
std::int32_t SetValue(Evaluator* node, std::uint32_t slot, void* value) {
  EvaluatorObject* o = Obj(node);
  if (slot >= o->NumSlots()) return kErrNotConnected;
  EboExternalVariable* r = o->Slot(slot);
  // Nothing changes when the slot already resolves to this address, so a connection that supplies
  // the same address stays in place.
  if (EboLinkGet(r->mData) == value) return kOk;
  // Off its source's listeners first (mVariable above 3 names one).
  EboInstanceTree::DetachRecord(r);
  StoreSlotData(r, value, 2);
  return kOk;
}

// Ties the slot to an instance in a tree, in contrast to the plain address of SetValue. A null
// source, or one that is in no tree, empties the slot and counts as success.
std::int32_t Connect(Evaluator* node, std::uint32_t slot, EboInstance* source) {
  EvaluatorObject* o = Obj(node);
  if (slot >= o->NumSlots()) return kErrNotConnected;
  EboExternalVariable* r = o->Slot(slot);
  if (!source || !source->folder || !source->folder->tree) {
    EboInstanceTree::DetachRecord(r);
    StoreSlotData(r, nullptr, 2);
    return kOk;
  }
  // The tree's binding is the connection: the source's data becomes mData,
  // mVariable names the source (bit 0 when it is shared), and the slot
  // joins the source's listeners.
  source->folder->tree->Bind(r, source, nullptr);
  return kOk;
}

std::int32_t Disconnect(Evaluator* node) {
  EvaluatorObject* o = Obj(node);
  for (std::uint32_t i = 0; i < o->NumSlots(); ++i) Connect(node, i, nullptr);
  return kOk;
}

// Matches by interned name alone and does not compare types. The first match wins when a table
// repeats a name, and a slot without a name finds nothing.
const LoaderTableEntry* FindEntry(const LoaderTable* table, const EboExternalVariable& slot) {
  if (!table || !table->entries || slot.mName == 0) return nullptr;
  for (std::uint32_t i = 0; i < table->count; ++i)
    if (table->entries[i].name == slot.mName) return &table->entries[i];
  return nullptr;
}

namespace {
// A slot whose name is not in the table is set to null and does not keep its old value. Callers
// pass detach as false for fresh slots, which are on no source's listener list.
std::int32_t BindSlotFromTable(Evaluator* node, std::uint32_t slot, const LoaderTable* table, bool detach) {
  EvaluatorObject* o = Obj(node);
  if (slot >= o->NumSlots()) return kErrNotConnected;
  EboExternalVariable* r = o->Slot(slot);
  if (detach) EboInstanceTree::DetachRecord(r);
  const LoaderTableEntry* e = FindEntry(table, *r);
  StoreSlotData(r, e ? e->value : nullptr, 2);
  return kOk;
}
}  // namespace

std::int32_t BindFromTable(Evaluator* node, std::uint32_t slot, const LoaderTable* table) {
  return BindSlotFromTable(node, slot, table, true);
}
std::int32_t BindFreshFromTable(Evaluator* node, std::uint32_t slot, const LoaderTable* table) {
  return BindSlotFromTable(node, slot, table, false);
}

const std::vector<const EvalPlugin*>& Plugins() { return Registry(); }

const EvalPlugin* FindPlugin(std::string_view typeName) {
  for (const EvalPlugin* p : Registry())
    if (typeName == p->typeName) return p;
  return nullptr;
}

// A plug-in with a known type name takes over that entry in place, so the registration order holds
// and FindPlugin returns the new one. The registry stores the pointer, so the record must outlive
// it.
void RegisterPlugin(const EvalPlugin* plugin) {
  for (const EvalPlugin*& p : Registry())
    if (std::string_view(p->typeName) == plugin->typeName) {
      p = plugin;
      return;
    }
  Registry().push_back(plugin);
}

// Makes the plug-ins reachable by name for data that links to them: the record under its type
// name, and its evaluate entry under that name with _Evaluate added. PluginOfEvaluateEntry later
// recognises a plug-in by the address of that entry.
void PublishPlugins(EboManager& manager) {
  std::vector<std::string> types;
  for (const EvalPlugin* p : Registry()) {
    manager.SetVariable(EboSymbol("GwglAnim::EvalPlugin_0"), EboSymbol(p->typeName).Handle(),
                        const_cast<EvalPlugin*>(p));
    std::string evaluate = std::string(p->typeName) + "_Evaluate";
    // The value is the descriptor's entry that holds the function, never a code address.
    manager.SetVariable(EboSymbol("ptr"), EboSymbol(evaluate).Handle(), const_cast<void (**)(Evaluator*)>(&p->ops.evaluate));
    types.emplace_back(p->typeName);
  }
  PublishReferenceTableRoutines(manager, types);
}

// Callers stop evaluating when this returns true. A missing next input is reported the same way,
// since there is nothing to play.
bool EvaluatorSwitch(const Input* cached, const Input* next, Evaluator* node) {
  if (!next) return true;
  return Evaluator::RebindInput(cached, next, node);
}

namespace {
// Slot i begins at 24 + 20 * i, so an evaluator with 5 slots takes 124 bytes.
constexpr std::uint32_t kEvaluatorHeader = 24;
constexpr std::uint32_t kSlotBytes = 20;
}  // namespace

void EvaluatorObject::BuildSwitches(std::vector<std::pair<EboSymbol, const EvalPlugin*>> entries) {
  // The handler table built below stores addresses of elements of this vector, so it must not grow
  // after this function has run.
  switches.reserve(entries.size());
  for (auto& e : entries) {
    SwitchEntry s;
    s.type = std::move(e.first);
    s.handler = {0, &e.second->ops};
    switches.push_back(std::move(s));
  }
  // Eight bytes of descriptor head, eight for the table's count with padding, then 16 for each
  // entry: three entries make 64 bytes.
  descriptorBytes.assign(8 + 8 + 16 * switches.size(), 0);
  // Bit 1 says that a switch table follows and stays clear when there are no entries.
  std::uint16_t flags = entries.empty() ? 0 : 2;
  std::memcpy(descriptorBytes.data(), &flags, 2);
  auto* table = reinterpret_cast<HandlerTable*>(descriptorBytes.data() + 8);
  table->count = static_cast<std::uint32_t>(switches.size());
  for (std::size_t i = 0; i < switches.size(); ++i)
    table->Entries()[i] = {switches[i].type.Handle(), &switches[i].handler};
  descriptor = reinterpret_cast<const EvaluatorDescriptor*>(descriptorBytes.data());
}

// Builds a node in memory from a plug-in's parameter list. The names, types and links it takes
// here are its own, and the destructor gives them back one by one because there is no record of
// them in taken_.
EvaluatorObject::EvaluatorObject(const EvalPlugin* p, std::vector<std::pair<std::string, const EvalPlugin*>> entries)
    : plugin(p) {
  std::vector<std::pair<EboSymbol, const EvalPlugin*>> typed;
  for (auto& e : entries) typed.emplace_back(EboSymbol(e.first), e.second);
  BuildSwitches(std::move(typed));
  evaluate = p->ops.evaluate;
  // The same layout as an evaluator made from data: a reference table's
  // header (the slot count and the published accessor) and the slots,
  // each with its parameter's interned type and name.
  const std::uint32_t n = p->params ? p->numParams : 0;
  const std::uint32_t bytes = kEvaluatorHeader + kSlotBytes * n;
  // aligned_alloc needs a size that is a multiple of the alignment, so 124 bytes become 128.
  block_ = static_cast<std::uint8_t*>(std::aligned_alloc(16, (bytes + 15) & ~15u));
  std::memset(block_, 0, bytes);
  EboReferenceTable* t = Table();
  t->count = n;
  t->accessor = EboLinkAdd(const_cast<EboReferenceAccessor*>(&kReferenceAccessors[0]));
  t->reserved2[0] = EboLinkAdd(const_cast<void (**)(Evaluator*)>(&p->ops.evaluate));
  for (std::uint32_t i = 0; i < n; ++i) {
    Slot(i)->mType = EboSymbol(p->params[2 * i]).Retain();
    Slot(i)->mName = EboSymbol(p->params[2 * i + 1]).Retain();
  }
  // Kept because PublishState can overwrite this word with a switch link. The destructor puts it
  // back so that the link taken here is the one released.
  firstEvaluateWord_ = t->reserved2[0];
  stateChanged = &EvaluatorObject::PublishState;
}

// Wraps a block that already holds its header and slots, and takes over the record of names and
// links made while it was filled. MakeEvaluatorOver checks the block beforehand; nothing is
// checked here.
EvaluatorObject::EvaluatorObject(const EvalPlugin* p, std::vector<std::pair<EboSymbol, const EvalPlugin*>> entries,
                                 std::uint8_t* block, InstantiatedRefs taken)
    : plugin(p), block_(block), fromData_(true), taken_(std::move(taken)) {
  BuildSwitches(std::move(entries));
  evaluate = p->ops.evaluate;
  firstEvaluateWord_ = Table()->reserved2[0];
  stateChanged = &EvaluatorObject::PublishState;
}

void EvaluatorObject::PublishState(Evaluator* node) {
  auto* e = static_cast<EvaluatorObject*>(node);
  EboReferenceTable* t = e->Table();
  t->reserved2[1] = e->flags & (kEvaluating | kBound);
  // The switch entry whose plug-in now evaluates: its operations are the
  // plug-in's, so its evaluate entry is the one the plug-in publishes.
  void* entry = nullptr;
  for (SwitchEntry& s : e->switches)
    if (s.handler.operations->evaluate == e->evaluate)
      entry = const_cast<void (**)(Evaluator*)>(&s.handler.operations->evaluate);
  // Leaves the word alone when no switch entry matches the current function, or when it already
  // names the right entry. This avoids a release and a new link on each state change.
  if (!entry || EboLinkGet(t->reserved2[0]) == entry) return;
  if (e->switchLink_) EboLinkRelease(e->switchLink_);
  e->switchLink_ = EboLinkAdd(entry);
  t->reserved2[0] = e->switchLink_;
}

EvaluatorObject::~EvaluatorObject() {
  // The children live in this block.
  children.clear();
  if (switchLink_) {
    EboLinkRelease(switchLink_);
    // For a node made in memory, the release further down reads this word. Without the restore it
    // would release the switch link a second time and leave the first link held.
    Table()->reserved2[0] = firstEvaluateWord_;
  }
  // Each slot leaves its source's listeners and gives its value back.
  for (std::uint32_t i = 0; i < NumSlots(); ++i) EboInstanceTree::UnbindRecord(Slot(i));
  if (fromData_) {
    // A node made from data gives back what its template took in one go. A child has an empty
    // record here, as its names and links are in the parent's.
    ReleaseInstantiated(&taken_);
  } else {
    for (std::uint32_t i = 0; i < NumSlots(); ++i) {
      EboSymbol::ReleaseHandle(Slot(i)->mType);
      EboSymbol::ReleaseHandle(Slot(i)->mName);
    }
    EboLinkRelease(Table()->accessor);
    EboLinkRelease(Table()->reserved2[0]);
  }
  if (ownsBlock_) std::free(block_);
}

EboReferenceTable* EvaluatorObject::Table() const { return reinterpret_cast<EboReferenceTable*>(block_); }

EboExternalVariable* EvaluatorObject::Slot(std::uint32_t i) const {
  return Evaluator::GetExternalVariable(Table(), i);
}

void EvaluatorObject::Run() {
  if (evaluate) evaluate(this);
}

// Returns null for an unknown plug-in type. Animation types that no plug-in plays are left out
// without an error, so the node may end up with fewer switch entries than were asked for.
std::unique_ptr<EvaluatorObject> MakeEvaluator(std::string_view pluginType, std::vector<std::string> animationTypes) {
  const EvalPlugin* p = FindPlugin(pluginType);
  if (!p) return nullptr;
  // The plug-ins that accept several animation kinds switch among all of
  // them unless told otherwise.
  if (animationTypes.empty() && (p == &kSkelDelta || p == &kRaw || p == &kUserDelta))
    animationTypes = {kSkelDeltaAnimationType, kRawAnimationType, kUserDeltaAnimationType};
  std::vector<std::pair<std::string, const EvalPlugin*>> entries;
  for (std::string& t : animationTypes)
    if (const EvalPlugin* q = PluginForAnimation(t)) entries.emplace_back(std::move(t), q);
  return std::make_unique<EvaluatorObject>(p, std::move(entries));
}

namespace {

const EvalPlugin* RegisteredPlugin(const void* p) {
  for (const EvalPlugin* q : Registry())
    if (q == p) return q;
  return nullptr;
}

// Compares the address of the evaluate entry inside the record, as published by PublishPlugins,
// and not the function it holds. Two plug-ins that share a function are still told apart.
const EvalPlugin* PluginOfEvaluateEntry(const void* entry) {
  for (const EvalPlugin* q : Registry())
    if (&q->ops.evaluate == entry) return q;
  return nullptr;
}

}  // namespace

namespace {
bool Instantiate(const Image& image, Bytes info, std::uint8_t* out, std::uint32_t size, std::uint32_t* used,
                 std::uint32_t* infoUsed, int depth, InstantiatedRefs* taken);
}  // namespace

// An evaluator over an instantiated block (size bytes, the object and its
// children): null with code 0 when the object is not an evaluator of a
// registered plug-in. A child's block belongs to its parent and its names
// and links are in the parent's record.
std::unique_ptr<EvaluatorObject> MakeEvaluatorOver(const Image& image, ObjectInfo info, std::uint8_t* block,
                                                   std::uint32_t size, InstantiatedRefs taken, bool owns,
                                                   std::int32_t* code) {
  *code = 0;
  const std::uint32_t objectSize = info.bytes.Has(0, 24) ? info.bytes.U16(16) : 0;
  // The object's own size covers its header and slots but not its children, so it may be smaller
  // than size but must not exceed it.
  if (objectSize < kEvaluatorHeader || objectSize > size) return nullptr;
  // The header names the published accessor and the plug-in's evaluate
  // function; the slots must fit the object.
  auto* table = reinterpret_cast<EboReferenceTable*>(block);
  const EvalPlugin* plugin = PluginOfEvaluateEntry(EboLinkGet(table->reserved2[0]));
  bool sound = plugin && EboLinkGet(table->accessor) == &kReferenceAccessors[0] && table->count == plugin->numParams &&
               std::uint64_t{kEvaluatorHeader} + std::uint64_t{kSlotBytes} * table->count <= objectSize;
  // The switch table: (animation type, init record) pairs; the init
  // record's second word names the plug-in that plays the type.
  std::vector<std::pair<EboSymbol, const EvalPlugin*>> entries;
  std::vector<Bytes> inits;
  Bytes switches = SwitchTable(info);
  const std::uint32_t n = switches.Has(0, 4) ? switches.U32(0) : 0;
  for (std::uint32_t i = 0; sound && i < n; ++i) {
    // The count sits at 0 and pair i at 4 + 8 * i, so pair 1 has its type at 12 and its init
    // reference at 16. A table cut short rejects the evaluator, whereas a pair without a
    // registered plug-in is merely passed over.
    if (!switches.Has(4 + 8 * i, 8)) {
      sound = false;
      break;
    }
    Bytes init = image.Deref(switches, 8 + 8 * i);
    const EvalPlugin* q = init.Has(0, 8) ? RegisteredPlugin(EboLinkGet(init.U32(4))) : nullptr;
    if (q) {
      entries.emplace_back(EboSymbol::FromHandle(switches.U32(4 + 8 * i)), q);
      // Kept in step with entries, so that inits[k] belongs to switches[k] after construction.
      inits.push_back(init);
    }
  }
  if (!sound) return nullptr;
  // Fresh slots hold no connection: what the template's words hold are no
  // links of ours.
  for (std::uint32_t i = 0; i < table->count; ++i) {
    Evaluator::GetExternalVariable(table, i)->mData = 0;
    Evaluator::GetExternalVariable(table, i)->mVariable = 0;
  }
  auto e = std::make_unique<EvaluatorObject>(plugin, std::move(entries), block, std::move(taken));
  e->ownsBlock_ = owns;
  for (std::size_t k = 0; k < inits.size(); ++k) e->switches[k].init = inits[k];
  // The children follow the object, each after the one before; each names
  // its template in its second word. One that is no evaluator is passed
  // over.
  const std::uint16_t count = info.bytes.U16(2);
  std::uint32_t at = objectSize;
  for (std::uint16_t k = 0; k < count && at + 8 <= size; ++k) {
    std::uint32_t word, used = 0, infoUsed = 0;
    std::memcpy(&word, block + at + 4, 4);
    const ObjectInfo child{image.At(EboLinkGet(word))};
    if (!child.bytes.p) break;
    // A dry run, used here to learn how many bytes the child and its own children take up. The
    // block has been written already.
    if (!Instantiate(image, child.bytes, block + at, size - at, &used, &infoUsed, 1, nullptr)) break;
    std::int32_t childCode = 0;
    // The child neither owns the block nor gives back names and links, since both are the parent's
    // to release.
    if (auto c = MakeEvaluatorOver(image, child, block + at, used, {}, false, &childCode)) {
      e->childList_.push_back(c.get());
      e->children.push_back(std::move(c));
    }
    // Steps past the child together with its descendants, and does so even when no evaluator was
    // made from it.
    at += used;
  }
  // Points into childList_, which must not change after this.
  e->childArray_ = {e->childList_.data(), static_cast<std::uint32_t>(e->childList_.size())};
  *code = kOk;
  return e;
}

// Registers the node and its descendants in the folder and returns how many were created. The
// instances refer to blocks owned by the evaluators, so the evaluators must outlive them.
std::uint32_t AddToTree(EvaluatorObject* e, EboFolder* folder, const std::string& name,
                        std::vector<EboInstance*>* made) {
  std::uint32_t n = 0;
  const EboSymbol type("GwglAnim::Evaluator_0");
  auto add = [&](EvaluatorObject* o, const std::string& as) {
    EboInstance* i = nullptr;
    if (folder->CreateInstance(type, EboSymbol(as), 0, o->Block(), 0, 1, EBO_REFERRING, nullptr, &i) > 0) {
      made->push_back(i);
      ++n;
    }
  };
  add(e, name);
  std::uint32_t k = 0;
  // Children are numbered depth first under the outermost name.
  std::vector<EvaluatorObject*> pending;
  // Pushed in reverse because the stack hands back the last one first. With children A and B,
  // where A has a child A1, the names end in /1 for A, /2 for A1 and /3 for B.
  for (auto it = e->children.rbegin(); it != e->children.rend(); ++it) pending.push_back(it->get());
  while (!pending.empty()) {
    EvaluatorObject* c = pending.back();
    pending.pop_back();
    // The number rises even when the instance cannot be created, so the names of later children do
    // not depend on earlier failures.
    add(c, name + "/" + std::to_string(++k));
    for (auto it = c->children.rbegin(); it != c->children.rend(); ++it) pending.push_back(it->get());
  }
  return n;
}

// Allocates the block, fills it from the template and wraps it. The code tells the failures apart:
// kErrNoObject when the size or the template is not usable, 0 when the object is not an evaluator
// of a registered plug-in.
std::unique_ptr<EvaluatorObject> MakeEvaluatorFromData(const Image& image, ObjectInfo info, std::int32_t* code) {
  *code = kErrNoObject;
  std::uint32_t size = 0;
  // An object's own part is at most 64 KiB; its children make it no more
  // than a few of those.
  constexpr std::uint32_t kMaxEvaluatorBytes = 1u << 20;
  if (InstanceSize(info, &size) != 1 || size < kEvaluatorHeader || size > kMaxEvaluatorBytes || !info.bytes.Has(0, 24))
    return nullptr;
  auto* block = static_cast<std::uint8_t*>(std::aligned_alloc(16, (size + 15) & ~15u));
  std::memset(block, 0, size);
  std::uint32_t used = 0;
  InstantiatedRefs taken;
  if (InstantiateObject(image, info, block, size, &used, &taken) != 1) {
    std::free(block);
    return nullptr;
  }
  // Passes taken as a copy, so that this function still has the record to release if no evaluator
  // comes back. On success the evaluator owns both the block and the references.
  auto e = MakeEvaluatorOver(image, info, block, used, taken, true, code);
  if (!e) {
    ReleaseInstantiated(&taken);
    std::free(block);
  }
  return e;
}

// --- object templates ---------------------------------------------------------

namespace {

struct InfoLayout {
  std::uint16_t tables[4];
  std::uint32_t afterTables;   // offset of the switch table
  std::uint32_t afterSwitch;   // offset of the user-attribute block
  std::uint32_t afterUser;     // offset of the first child's info
  bool ok = false;
};

// Finds where the optional parts of a template begin, as chosen by bits 0, 1 and 2 of its flags.
// Parts whose bit is clear take no space. The result counts only when ok is true; early returns
// leave it false.
InfoLayout LayoutOf(Bytes b) {
  InfoLayout l{};
  std::uint16_t flags = b.Has(0, 2) ? b.U16(0) : 0;
  std::uint32_t at;
  if (flags & 1) {
    if (!b.Has(0, 32)) return l;
    for (int i = 0; i < 4; ++i) l.tables[i] = b.U16(24 + 2 * i);
    // The header is 32 bytes and the tables hold 2-byte entries. Counts of 2, 1, 0 and 1 put the
    // end of the tables at 32 + 8 = 40.
    at = 32 + 2u * (l.tables[0] + l.tables[1] + l.tables[2] + l.tables[3]);
  } else {
    at = 4;
  }
  l.afterTables = at;
  if (flags & 2) {
    at = (at + 3) & ~3u;
    if (!b.Has(at, 4)) return l;
    std::uint32_t n = b.U32(at);
    // Dividing the space left keeps 8 * n from overflowing on a huge count. With 40 bytes left, a
    // count above 5 is refused; whether the part fits together with its count word is settled by
    // the later checks.
    if (n > (b.n - at) / 8) return l;
    at += 4 + 8 * n;
  }
  l.afterSwitch = at;
  if (flags & 4) {
    at = (at + 15) & ~15u;
    if (!b.Has(at, 24)) return l;
    std::uint32_t total = std::uint32_t{b.U16(at + 10)} + b.U16(at + 12) + b.U16(at + 14);
    std::uint32_t size = 24 + 6 * total;
    if (!b.Has(at, size)) return l;
    // Replaces the value set above because the block starts on a 16-byte boundary: a switch table
    // ending at 52 puts it at 64.
    l.afterSwitch = at;
    at += (size + 3) & ~3u;
  }
  l.afterUser = at;
  l.ok = at <= b.n;
  return l;
}

// A dry run (taken null) checks every size and offset; writing places the
// object and records the names and links it took.
bool Instantiate(const Image& image, Bytes info, std::uint8_t* out, std::uint32_t size, std::uint32_t* used,
                 std::uint32_t* infoUsed, int depth, InstantiatedRefs* taken) {
  const bool write = taken != nullptr;
  // The depth limit ends the recursion on templates nested too deeply, and bit 0 must be set
  // because the sizes and tables read below exist only in that form.
  if (depth > 16 || !info.Has(0, 32) || !(info.U16(0) & 1)) return false;
  InfoLayout l = LayoutOf(info);
  if (!l.ok) return false;
  std::uint16_t children = info.U16(2);
  std::uint32_t objectSize = info.U16(16), copySize = info.U16(18), fillSize = info.U16(20), fillCount = info.U16(22);
  // Computed in 64 bits so that large fill values cannot wrap past the check. A copy of 40 bytes
  // and 3 fills of 20 end at 100, which the object must hold. The minimum of 8 leaves room for the
  // template link in the second word.
  std::uint64_t fillEnd = std::uint64_t{copySize} + std::uint64_t{fillSize} * fillCount;
  if (objectSize < 8 || objectSize > size || fillEnd > objectSize) return false;
  Bytes defaults = image.Deref(info, 4);
  // The defaults need the copied part plus a single fill element, since that element is repeated:
  // 60 bytes in the example of 40 and 20. Missing defaults are allowed and leave the object
  // zeroed.
  if (copySize && defaults.p && !defaults.Has(0, copySize + (fillCount ? fillSize : 0))) return false;
  const std::uint32_t tablesAt = 32;
  // The four tables lie one after another, so entry i comes after the tables before its own. With
  // counts 2, 1, 0 and 3, entry 1 of table 3 is at 32 + 6 + 2 = 40.
  auto tableEntry = [&](int table, std::uint32_t i) {
    std::uint32_t at = tablesAt;
    for (int t = 0; t < table; ++t) at += 2u * l.tables[t];
    return info.U16(at + 2 * i);
  };
  // These entries are offsets of 4-byte fields that the writing pass changes, so each field must
  // lie fully inside the object.
  for (int t : {0, 1})
    for (std::uint32_t i = 0; i < l.tables[t]; ++i)
      if (std::uint32_t{tableEntry(t, i)} + 4 > objectSize) return false;
  // Table 3 says where the parent stores a link to each child. The value 0xFFFF means that the
  // parent stores none.
  for (std::uint32_t i = 0; i < l.tables[3]; ++i)
    if (tableEntry(3, i) != 0xFFFF && std::uint32_t{tableEntry(3, i)} + 4 > objectSize) return false;
  if (write) {
    // The first word is cleared, then the defaults are copied over it.
    std::memset(out, 0, objectSize);
    if (defaults.p && copySize) {
      std::memcpy(out, defaults.p, copySize);
      for (std::uint32_t k = 0; k < fillCount; ++k) {
        // A one-byte element is written in a single memset for the whole count, which is why the
        // loop then ends.
        if (fillSize == 1) std::memset(out + copySize, defaults.p[copySize], fillCount);
        else std::memcpy(out + copySize + k * fillSize, defaults.p + copySize, fillSize);
        if (fillSize == 1) break;
      }
    }
    for (std::uint32_t i = 0; i < l.tables[0]; ++i) {
      std::uint32_t h;
      std::memcpy(&h, out + tableEntry(0, i), 4);
      // What the name takes is what its release gives back, whatever the
      // field holds by then.
      taken->names.push_back(EboSymbol::FromHandle(h).Retain());
    }
    for (std::uint32_t i = 0; i < l.tables[1]; ++i) {
      // Self-pointer fields hold links in this layout: a link to themselves.
      std::uint32_t link = EboLinkAdd(out + tableEntry(1, i));
      taken->links.push_back(link);
      std::memcpy(out + tableEntry(1, i), &link, 4);
    }
  }
  // Children are placed directly behind the object, and their templates follow one another behind
  // this one. Both positions advance by what the child reports, including its own descendants.
  std::uint32_t at = objectSize;
  Bytes child = info.From(l.afterUser);
  for (std::uint16_t k = 0; k < children; ++k) {
    std::uint32_t childUsed = 0, childInfo = 0;
    if (at > size) return false;
    if (!Instantiate(image, child, out + at, size - at, &childUsed, &childInfo, depth + 1, taken)) return false;
    // A child beyond the end of table 3 is treated like one marked 0xFFFF: it is placed, but the
    // parent gets no link to it.
    std::uint16_t off = k < l.tables[3] ? tableEntry(3, k) : 0xFFFF;
    if (write && off != 0xFFFF) {
      std::uint32_t link = EboLinkAdd(out + at);
      taken->links.push_back(link);
      std::memcpy(out + off, &link, 4);
    }
    at += childUsed;
    child = child.From(childInfo);
  }
  if (write) {
    // The second word links back to the template the object came from. MakeEvaluatorOver reads it
    // to find the template of each child. It is written last, over whatever the defaults put
    // there.
    std::uint32_t infoLink = EboLinkAdd(const_cast<std::uint8_t*>(info.p));
    taken->links.push_back(infoLink);
    std::memcpy(out + 4, &infoLink, 4);
  }
  *used = at;
  // The template's bytes end after its children's.
  *infoUsed = static_cast<std::uint32_t>(child.p - info.p);
  return true;
}

}  // namespace

std::int32_t InstantiateObject(const Image& image, ObjectInfo info, std::uint8_t* out, std::uint32_t size,
                               std::uint32_t* used, InstantiatedRefs* taken) {
  std::uint32_t n = 0, infoUsed = 0;
  *used = 0;
  // A dry run first, so that a damaged template writes nothing.
  if (!out || !Instantiate(image, info.bytes, out, size, &n, &infoUsed, 0, nullptr)) return 0;
  InstantiatedRefs local;
  // The second pass makes the same checks on the same data, so its result needs no test.
  Instantiate(image, info.bytes, out, size, &n, &infoUsed, 0, taken ? taken : &local);
  // Without a record of them the object keeps what it took for good.
  *used = n;
  return 1;
}

// Reads the size recorded for the object together with its children, which is the number of bytes
// to allocate. The size at offset 16 covers the object alone.
std::int32_t InstanceSize(ObjectInfo info, std::uint32_t* size) {
  *size = 0;
  if (!info.bytes.Has(0, 16) || !(info.Flags() & 1)) return 0;
  *size = info.bytes.U32(12);
  return 1;
}

// Emptying both lists makes a second call on the same record do nothing, so no handle or link is
// given back twice.
void ReleaseInstantiated(InstantiatedRefs* taken) {
  for (std::uint32_t h : taken->names) EboSymbol::ReleaseHandle(h);
  for (std::uint32_t l : taken->links) EboLinkRelease(l);
  taken->names.clear();
  taken->links.clear();
}

// Returns the bytes from the table's count word onwards, or nothing when the flag is clear or the
// layout does not fit.
Bytes SwitchTable(ObjectInfo info) {
  if (!(info.Flags() & 2)) return {};
  InfoLayout l = LayoutOf(info.bytes);
  if (!l.ok) return {};
  // Rounds up as LayoutOf does, because afterTables is stored before alignment: one table entry
  // ends at 34 and the switch table starts at 36.
  return info.bytes.From((l.afterTables + 3) & ~3u);
}

Bytes UserAttributeBlock(ObjectInfo info) {
  if (!(info.Flags() & 4)) return {};
  InfoLayout l = LayoutOf(info.bytes);
  if (!l.ok) return {};
  // No rounding is needed here, since LayoutOf stores the aligned start when the object has this
  // block.
  return info.bytes.From(l.afterSwitch);
}

}  // namespace GwglAnim
