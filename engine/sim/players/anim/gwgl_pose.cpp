// Whole-pose routines of the evaluation library.
#include "engine/sim/players/anim/gwgl_pose.h"

#include <xmmintrin.h>

#include <cstring>

#include "engine/platform/math/quatmath.h"
#include "engine/platform/math/vecmath.h"

namespace GwglAnim {
namespace {

// Turns loaded pose data into bone transforms and blends poses. ResolveDofMap and ResolveSkeleton
// build bounds-checked views of image records, and the other routines read through those views.
// For matrices the calls go in order: PoseToMatrices decodes bone-local matrices, ConcatHierarchy
// multiplies parents in, and ApplyInverseBind comes last. For blending, ClearPose prepares the
// output and AccumulatePose adds each weighted input. A DofMask narrows the work through numbered
// range sets: 0 to 2 for pose floats, 3 for bones, 4 for parts of runs and 7 for ids. This flag is
// the one switch shared by the matrix products.
bool g_vectorPaths = true;

// Row i of the product is summed in the order of the plain loop, so each
// lane computes exactly the plain product's floats.
void MultiplyMatrixSse(const float* a, const float* b, float* out) {
  __m128 b0 = _mm_loadu_ps(b), b1 = _mm_loadu_ps(b + 4), b2 = _mm_loadu_ps(b + 8), b3 = _mm_loadu_ps(b + 12);
  __m128 rows[4];
  for (int i = 0; i < 4; ++i) {
    __m128 r = _mm_mul_ps(_mm_set1_ps(a[i * 4]), b0);
    r = _mm_add_ps(r, _mm_mul_ps(_mm_set1_ps(a[i * 4 + 1]), b1));
    r = _mm_add_ps(r, _mm_mul_ps(_mm_set1_ps(a[i * 4 + 2]), b2));
    rows[i] = _mm_add_ps(r, _mm_mul_ps(_mm_set1_ps(a[i * 4 + 3]), b3));
  }
  // Stored after all four rows are done, so out may be a or b; ConcatHierarchy and
  // ApplyInverseBind multiply in place.
  for (int i = 0; i < 4; ++i) _mm_storeu_ps(out + 4 * i, rows[i]);
}

bool DetectSse() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("sse");
}

const float kUnitScale[4] = {1, 1, 1, 1};
const float kUnitQuat[4] = {0, 0, 0, 1};

void LoadFloats(Bytes source, std::uint32_t floatIndex, float* out, const float* absent) {
  // All four floats or none: a block that runs past the end of source gives the absent value
  // instead of a partial read.
  if (source.Has(floatIndex * 4, 16)) std::memcpy(out, source.p + floatIndex * 4, 16);
  else std::memcpy(out, absent, 16);
}

}  // namespace

void MultiplyMatrixPlain(const float* a, const float* b, float* out) { MAT4_multiply(a, b, out); }

void MultiplyMatrix(const float* a, const float* b, float* out) {
  if (g_vectorPaths && VectorPathsAvailable()) MultiplyMatrixSse(a, b, out);
  else MultiplyMatrixPlain(a, b, out);
}

void SetVectorPaths(bool enabled) { g_vectorPaths = enabled; }

bool VectorPathsAvailable() {
  // The processor is asked once, on the first call, and the answer is kept.
  static const bool has = DetectSse();
  return has;
}

// --- masks --------------------------------------------------------------------

bool DofMask::GetSet(int set, Bytes* ranges, std::uint32_t* count) const {
  *count = 0;
  if (!bytes.Has(0, 2) || set < 0) return false;
  std::uint32_t words = bytes.U16(0) >> 1;
  if (static_cast<std::uint32_t>(set) >= words || !bytes.Has(4, 2 * words)) return false;
  // The header holds one end index per set, and a set starts where the one before it ends. With
  // three sets and ends 2, 2, 5, set 0 has ranges 0 and 1, set 1 is empty but still answers true,
  // and set 2 has three ranges from byte 4 + 6 + 8 = 18.
  std::uint32_t start = set == 0 ? 0 : bytes.U16(4 + 2 * (set - 1));
  std::uint32_t end = bytes.U16(4 + 2 * set);
  if (end < start) return false;
  std::uint32_t at = 4 + 2 * words + 4 * start;
  if (!bytes.Has(at, 4 * (end - start))) return false;
  *ranges = bytes.From(at);
  *count = end - start;
  return true;
}

DofMask::Range DofMask::RangeAt(Bytes ranges, std::uint32_t i) {
  // The second word packs 9 high bits and 7 low bits: 0x0187 splits into 3 and 7.
  std::uint16_t packed = ranges.U16(4 * i + 2);
  return {ranges.U16(4 * i), static_cast<std::uint16_t>(packed >> 7), static_cast<std::uint16_t>(packed & 127)};
}

bool DofMask::HasId(std::uint16_t id) const {
  Bytes r;
  std::uint32_t n;
  if (!GetSet(7, &r, &n)) return false;
  for (std::uint32_t i = 0; i < n; ++i) {
    Range g = RangeAt(r, i);
    // Set 7 must be sorted by first id, because the search gives up at the first range that starts
    // beyond id.
    if (g.first > id) return false;
    if (id < g.first + g.count) return true;
  }
  return false;
}

// --- DOF maps and skeletons ---------------------------------------------------

bool ResolveDofMap(const Image& image, Bytes record, DofMap* out) {
  *out = DofMap{};
  if (!record.Has(0, 28)) return false;
  out->numRuns = record.U16(4);
  out->defaults = image.Deref(record, 8);
  out->boneEntries = image.Deref(record, 12);
  out->mirrorTable = image.Deref(record, 16);
  out->runCodes = image.Deref(record, 20);
  out->layout.bytes = image.Deref(record, 24);
  // Checked before the sum below reads the codes. On failure the whole map is reset, so no
  // half-filled view is left behind.
  if (out->numRuns && !out->runCodes.Has(0, 2u * out->numRuns)) {
    *out = DofMap{};
    return false;
  }
  std::uint32_t bones = 0;
  // The bits above the low six of a run code are its bone count, as TakeRun reads them.
  for (std::uint32_t i = 0; i < out->numRuns; ++i) bones += out->runCodes.U16(2 * i) >> 6;
  // The bone table is as long as the runs need, and no longer than the image.
  if (out->boneEntries.n > 8 * bones) out->boneEntries.n = 8 * bones;
  return true;
}

bool DofMap::Bone(std::uint32_t bone, std::uint8_t* mask, std::uint16_t* scale, std::uint16_t* rotation,
                  std::uint16_t* translation) const {
  // On failure the outputs stay untouched; GetBoneSqt and GetBoneDefault count on that, having set
  // them to 0xFFFF beforehand.
  if (!boneEntries.Has(8 * bone, 8)) return false;
  *mask = boneEntries.U8(8 * bone);
  *scale = boneEntries.U16(8 * bone + 2);
  *rotation = boneEntries.U16(8 * bone + 4);
  *translation = boneEntries.U16(8 * bone + 6);
  return true;
}

bool ResolveSkeleton(const Image& image, Bytes record, Skeleton* out) {
  *out = Skeleton{};
  if (!record.Has(0, 16)) return false;
  std::int16_t n = record.S16(10);
  if (n < 0) return false;
  Bytes parents = image.Deref(record, 12);
  if (!parents.Has(0, 2u * static_cast<std::uint32_t>(n))) return false;
  out->numBones = n;
  out->parents = parents;
  // Inverse bind matrices lie at byte 64 unless the parent table itself starts there. When it
  // does, or when the matrices do not fit in the record, inverseBinds stays unset and
  // ApplyInverseBind does nothing.
  if (parents.p != record.p + 64 && record.Has(64, 64u * static_cast<std::uint32_t>(n))) out->inverseBinds = record.From(64);
  return true;
}

std::int16_t Skeleton::Parent(int bone) const {
  // An index outside the skeleton answers -1, which ConcatHierarchy treats like a root.
  return bone >= 0 && bone < numBones ? parents.S16(2 * static_cast<std::uint32_t>(bone)) : -1;
}

// --- bones --------------------------------------------------------------------

std::uint32_t BoneComponentIndex(const DofMap& map, std::uint32_t bone, std::uint32_t type) {
  std::uint8_t mask;
  std::uint16_t s, r, t;
  // 0 is also a valid float index, so a caller that must tell a missing bone from a real one has
  // to ask Bone itself, as GetBoneDefault does.
  if (!map.Bone(bone, &mask, &s, &r, &t)) return 0;
  switch (type) {
    case kScaleX: case kScale: return s;
    case kScaleY: return s + 1u;
    case kScaleZ: return s + 2u;
    case kRotation: return r;
    case kTransX: case kTranslation: return t;
    case kTransY: return t + 1u;
    case kTransZ: return t + 2u;
    default: return 0;
  }
}

Sqt GetBoneSqt(const DofMap& map, std::uint32_t bone, const Pose& pose) {
  Sqt out;
  std::uint8_t mask = 0;
  std::uint16_t s = 0xFFFF, r = 0xFFFF, t = 0xFFFF;
  map.Bone(bone, &mask, &s, &r, &t);
  Bytes floats{reinterpret_cast<const std::uint8_t*>(pose.floats), pose.count * 4};
  // Mask bits 0 to 2 stand for scale, bit 3 for rotation and bits 4 to 6 for translation. A
  // component whose bits are all set is read from the pose; otherwise the same index counts into
  // the map's defaults, and 0xFFFF means a neutral value. With mask 0x78, rotation and translation
  // come from the pose and scale from the defaults.
  if ((mask & 7) == 7) LoadFloats(floats, s, out.scale, kUnitScale);
  else if (s == 0xFFFF) std::memcpy(out.scale, kUnitScale, 16);
  else LoadFloats(map.defaults, s, out.scale, kUnitScale);
  if (mask & 8) LoadFloats(floats, r, out.rotation, kUnitQuat);
  else if (r == 0xFFFF) std::memcpy(out.rotation, kUnitQuat, 16);
  else LoadFloats(map.defaults, r, out.rotation, kUnitQuat);
  // The neutral translation is (0, 0, 0, 1), the same four floats as the unit quaternion.
  if ((mask & 0x70) == 0x70) LoadFloats(floats, t, out.translation, kUnitQuat);
  else if (t == 0xFFFF) std::memcpy(out.translation, kUnitQuat, 16);
  else LoadFloats(map.defaults, t, out.translation, kUnitQuat);
  return out;
}

void GetBoneDefault(const DofMap& map, std::uint32_t bone, std::uint32_t type, float* out) {
  std::uint8_t mask = 0;
  std::uint16_t s = 0xFFFF, r = 0xFFFF, t = 0xFFFF;
  map.Bone(bone, &mask, &s, &r, &t);
  std::uint32_t index = BoneComponentIndex(map, bone, type);
  // Whole components write four floats to out and single axes just one, so the caller's buffer
  // must suit the type.
  bool vector = type == kScale || type == kRotation || type == kTranslation;
  // Relies on the scale types being numbered up to kScale and the rest after it.
  bool scale = type <= kScale;
  bool absent = (scale ? s : type == kRotation ? r : t) == 0xFFFF || !map.Bone(bone, &mask, &s, &r, &t);
  if (absent) {
    if (type == kRotation) std::memcpy(out, kUnitQuat, 16);
    else if (type == kScale) std::memcpy(out, kUnitScale, 16);
    else if (type == kTranslation) std::memcpy(out, kUnitQuat, 16);
    else out[0] = scale ? 1.0f : 0.0f;
    return;
  }
  if (vector) {
    LoadFloats(map.defaults, index, out, type == kScale ? kUnitScale : kUnitQuat);
  } else {
    out[0] = map.defaults.Has(index * 4, 4) ? map.defaults.F32(index * 4) : (scale ? 1.0f : 0.0f);
  }
}

void GetBoneRotation(const Pose& pose, std::uint32_t bone, float out[4]) {
  std::uint8_t mask = 0;
  std::uint16_t s, r = 0xFFFF, t;
  // Without the rotation bit, r is not an index into the pose, so the value comes from the map's
  // defaults, or is the identity when there is no map.
  if (pose.map && pose.map->Bone(bone, &mask, &s, &r, &t) && (mask & 8)) {
    if (const float* q = pose.At(r, 4)) {
      std::memcpy(out, q, 16);
      return;
    }
  }
  if (pose.map) GetBoneDefault(*pose.map, bone, kRotation, out);
  else std::memcpy(out, kUnitQuat, 16);
}

// --- clearing and accumulation ------------------------------------------------

void ClearPose(const Pose& pose, const DofMask& layout) {
  for (int set = 0; set <= 2; ++set) {
    Bytes r;
    std::uint32_t n;
    if (!layout.GetSet(set, &r, &n)) continue;
    // Set 0 holds quaternions, which are summed from all zeros. Sets 1 and 2 start with w = 1,
    // which AccumulatePose leaves alone for ranges whose flags are 7.
    const float value[4] = {0, 0, 0, set == 0 ? 0.0f : 1.0f};
    for (std::uint32_t i = 0; i < n; ++i) {
      DofMask::Range g = DofMask::RangeAt(r, i);
      for (std::uint32_t d = 0; d < g.count; ++d)
        if (float* f = pose.At(g.first + 4 * d, 4)) std::memcpy(f, value, 16);
    }
  }
}

void AccumulatePose(const DofMask& layout, float weight, const Pose& in, const Pose& out) {
  Bytes r;
  std::uint32_t n;
  if (layout.GetSet(0, &r, &n)) {
    for (std::uint32_t i = 0; i < n; ++i) {
      DofMask::Range g = DofMask::RangeAt(r, i);
      for (std::uint32_t d = 0; d < g.count; ++d) {
        float* o = out.At(g.first + 4 * d, 4);
        const float* v = in.At(g.first + 4 * d, 4);
        if (!o || !v) continue;
        // q and -q are the same rotation, so an input in the opposite half-space is subtracted;
        // added as it is, it would cancel the sum. A freshly cleared output gives dot = 0 and
        // takes the input's sign. The sum is not normalized here.
        float dot = o[0] * v[0] + o[1] * v[1] + o[2] * v[2] + o[3] * v[3];
        float w = dot >= 0 ? weight : -weight;
        for (int k = 0; k < 4; ++k) o[k] += w * v[k];
      }
    }
  }
  for (int set = 1; set <= 2; ++set) {
    if (!layout.GetSet(set, &r, &n)) continue;
    for (std::uint32_t i = 0; i < n; ++i) {
      DofMask::Range g = DofMask::RangeAt(r, i);
      for (std::uint32_t d = 0; d < g.count; ++d) {
        float* o = out.At(g.first + 4 * d, 4);
        const float* v = in.At(g.first + 4 * d, 4);
        if (!o || !v) continue;
        for (int k = 0; k < 4; ++k) {
          // Flag bit k enables float k of each block: 7 adds x, y and z and keeps w, while 5 adds
          // x and z.
          bool on = g.flags == 7 ? k < 3 : ((g.flags >> k) & 1) != 0;
          if (on) o[k] += weight * v[k];
        }
      }
    }
  }
}

// --- decoding poses -----------------------------------------------------------

namespace {

// Two positions, because a run's blocks come partly from the pose and partly from the map's
// defaults, and each stream moves on separately.
struct RunCursor {
  std::uint32_t data = 0, defaults = 0;  // float indices
};

struct RunBlocks {
  const float* block[3] = {};  // scale, rotation, translation; null when absent
};

// Finds the run's component blocks and advances the cursors; false when a
// block leaves its stream.
bool TakeRun(const Pose& pose, std::uint16_t code, RunCursor* cursor, RunBlocks* out) {
  // In a run code, bits 0 to 2 say that scale, rotation or translation comes from the defaults,
  // bits 3 to 5 say that it is present, and the rest is the bone count. Code 0xB4 means two bones
  // without scale, with 8 rotation floats from the pose and 8 translation floats from the
  // defaults.
  std::uint32_t n = code >> 6;
  const DofMap& map = *pose.map;
  std::uint32_t defaultFloats = map.defaults.n / 4;
  for (int c = 0; c < 3; ++c) {
    out->block[c] = nullptr;
    if (!((code >> (3 + c)) & 1)) continue;
    bool fromDefaults = (code >> c) & 1;
    std::uint32_t& at = fromDefaults ? cursor->defaults : cursor->data;
    std::uint32_t limit = fromDefaults ? defaultFloats : pose.count;
    // Compared by subtraction after at is known to be within limit, so the test cannot wrap.
    if (at > limit || 4 * n > limit - at) return false;
    out->block[c] = fromDefaults ? reinterpret_cast<const float*>(map.defaults.p) + at : pose.floats + at;
    at += 4 * n;
  }
  return true;
}

void BuildMatrix(const RunBlocks& b, std::uint32_t i, float* m) {
  // Blocks in the defaults lie in raw image bytes with no promised alignment, so they are copied
  // out before use.
  float unaligned[3][4];
  for (int c = 0; c < 3; ++c)
    if (b.block[c]) std::memcpy(unaligned[c], b.block[c] + 4 * i, 16);
  if (b.block[1]) {
    QUAT_tomatrix(unaligned[1], m);
  } else {
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(m, identity, sizeof identity);
  }
  // Scaling whole rows makes scale act before rotation, since these matrices take row vectors,
  // with the translation in the last row.
  if (b.block[0])
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) m[r * 4 + c] *= unaligned[0][r];
  if (b.block[2]) {
    m[12] = unaligned[2][0];
    m[13] = unaligned[2][1];
    m[14] = unaligned[2][2];
    m[15] = 1;
  }
}

void BuildSqt(const RunBlocks& b, std::uint32_t i, Sqt* s) {
  // Neutral values in the order of RunBlocks: scale, rotation, translation.
  const float* absent[3] = {kUnitScale, kUnitQuat, kUnitQuat};
  float* dest[3] = {s->scale, s->rotation, s->translation};
  for (int c = 0; c < 3; ++c) std::memcpy(dest[c], b.block[c] ? b.block[c] + 4 * i : absent[c], 16);
}

template <typename Fn>
void WalkRuns(const Pose& pose, std::uint32_t count, const DofMask* mask, Fn build) {
  if (!pose.map) return;
  const DofMap& map = *pose.map;
  RunCursor cursor;
  std::uint32_t outBone = 0;
  Bytes maskRanges;
  std::uint32_t maskCount = 0;
  // A mask without set 4 builds nothing, unlike a null mask, which builds each bone.
  if (mask && !mask->GetSet(4, &maskRanges, &maskCount)) return;
  for (std::uint32_t run = 0; run < map.numRuns && map.runCodes.Has(2 * run, 2); ++run) {
    std::uint16_t code = map.runCodes.U16(2 * run);
    std::uint32_t n = code >> 6;
    RunBlocks blocks;
    // Taken even for runs the mask leaves out, because the cursors must pass over their floats
    // before the next run can be found. A run that leaves its stream ends the walk, and bones
    // built so far stay.
    if (!TakeRun(pose, code, &cursor, &blocks)) return;
    if (!mask) {
      for (std::uint32_t i = 0; i < n && outBone + i < count; ++i) build(blocks, i, outBone + i);
    } else {
      for (std::uint32_t k = 0; k < maskCount; ++k) {
        DofMask::Range g = DofMask::RangeAt(maskRanges, k);
        if (g.first != run) continue;
        // In set 4, first is a run number and flags is the starting bone inside that run. With
        // flags 5, count 3 and outBone 10, bones 15 to 17 are built. Output entries not selected
        // keep what they held.
        for (std::uint32_t i = g.flags; i < std::uint32_t{g.flags} + g.count && i < n; ++i)
          if (outBone + i < count) build(blocks, i, outBone + i);
      }
    }
    outBone += n;
  }
}

}  // namespace

void PoseToMatrices(const Pose& pose, float (*matrices)[16], std::uint32_t count, const DofMask* mask) {
  WalkRuns(pose, count, mask,
           [&](const RunBlocks& b, std::uint32_t i, std::uint32_t bone) { BuildMatrix(b, i, matrices[bone]); });
}

void PoseToSqts(const Pose& pose, Sqt* sqts, std::uint32_t count, const DofMask* mask) {
  WalkRuns(pose, count, mask, [&](const RunBlocks& b, std::uint32_t i, std::uint32_t bone) { BuildSqt(b, i, &sqts[bone]); });
}

namespace {
template <typename Fn>
void ForMaskedBones(const Skeleton& skeleton, std::uint32_t count, const DofMask* mask, Fn fn) {
  std::uint32_t bones = static_cast<std::uint32_t>(skeleton.numBones);
  // Clamped to the caller's array, so neither a longer skeleton nor a mask range can index past
  // it.
  if (bones > count) bones = count;
  if (!mask) {
    for (std::uint32_t i = 0; i < bones; ++i) fn(i);
    return;
  }
  Bytes r;
  std::uint32_t n;
  // Set 3 ranges are plain bone indices, visited in stored order. ConcatHierarchy needs them
  // ascending, so that a parent is finished before its children.
  if (!mask->GetSet(3, &r, &n)) return;
  for (std::uint32_t k = 0; k < n; ++k) {
    DofMask::Range g = DofMask::RangeAt(r, k);
    for (std::uint32_t i = g.first; i < std::uint32_t{g.first} + g.count && i < bones; ++i) fn(i);
  }
}
}  // namespace

void ConcatHierarchy(const Skeleton& skeleton, float (*m)[16], std::uint32_t count, const DofMask* mask) {
  // Works in place: m[p] already includes its own ancestors when child i is reached, so one
  // product per bone is enough. A parent left out by the mask is used with whatever its matrix
  // holds, and a root's matrix stays as it is.
  ForMaskedBones(skeleton, count, mask, [&](std::uint32_t i) {
    std::int16_t p = skeleton.Parent(static_cast<int>(i));
    // A parent must come before its child.
    if (p >= 0 && static_cast<std::uint32_t>(p) < i) MultiplyMatrix(m[i], m[p], m[i]);
  });
}

void ApplyInverseBind(const Skeleton& skeleton, float (*m)[16], std::uint32_t count, const DofMask* mask) {
  if (!skeleton.inverseBinds.p) return;
  // Has to run after ConcatHierarchy, and once per decoded pose. The inverse bind goes on the
  // left, so it acts on a point first; applied earlier, it would be multiplied into the children
  // through their parents.
  ForMaskedBones(skeleton, count, mask, [&](std::uint32_t i) {
    float b[16];
    std::memcpy(b, skeleton.inverseBinds.p + 64 * i, 64);
    MultiplyMatrix(b, m[i], m[i]);
  });
}

}  // namespace GwglAnim
