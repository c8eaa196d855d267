#pragma once
// Poses, DOF maps, skeletons and DOF masks of the evaluation library, and the
// whole-pose routines: clearing and weighted accumulation, decoding a pose
// into bone matrices or Sqt records, hierarchy concatenation, inverse binds
// and per-bone look-ups. Records are loaded data read through byte views;
// a run, range or index that leaves its record is skipped.
#include <cstdint>

#include "engine/sim/players/anim/gwgl_tracks.h"

namespace GwglAnim {

// Component types of a bone, as bit values.
enum Component : std::uint32_t {
  kScaleX = 1, kScaleY = 2, kScaleZ = 4, kScale = 7, kRotation = 8,
  kTransX = 16, kTransY = 32, kTransZ = 64, kTranslation = 112,
};

struct Sqt {
  float scale[4];
  float rotation[4];
  float translation[4];
};
static_assert(sizeof(Sqt) == 48);

// out = a x b (row vectors); out may alias either input. The vectorised
// form, when the processor has it, gives the same bits as the plain one.
void MultiplyMatrix(const float* a, const float* b, float* out);
void MultiplyMatrixPlain(const float* a, const float* b, float* out);
// Turns the vectorised forms off (tests and fuzzers run the plain code).
void SetVectorPaths(bool enabled);
bool VectorPathsAvailable();

// A DOF mask: header, set ends, then ranges (first, count * 128 + flags).
struct DofMask {
  Bytes bytes;
  bool Symmetric() const { return bytes.Has(0, 2) && (bytes.U16(0) & 1); }
  struct Range {
    std::uint16_t first, count, flags;
  };
  // The ranges of a set: their start and number (0 when the set leaves the mask).
  bool GetSet(int set, Bytes* ranges, std::uint32_t* count) const;
  static Range RangeAt(Bytes ranges, std::uint32_t i);
  bool HasId(std::uint16_t id) const;
};

// A pose's DOF map, resolved.
struct DofMap {
  std::uint16_t numRuns = 0;
  Bytes defaults, boneEntries, mirrorTable, runCodes;
  DofMask layout;
  std::uint32_t BoneCount() const { return boneEntries.n / 8; }
  bool Bone(std::uint32_t bone, std::uint8_t* mask, std::uint16_t* scale, std::uint16_t* rotation,
            std::uint16_t* translation) const;
};
bool ResolveDofMap(const Image& image, Bytes record, DofMap* out);

struct Skeleton {
  std::int16_t numBones = 0;
  Bytes parents;        // numBones s16
  Bytes inverseBinds;   // numBones matrices, or empty
  const DofMap* poseMap = nullptr;  // the layout of the skeleton's poses, when known
  std::int16_t Parent(int bone) const;
};
// The parent table lies at offset 64 itself when there are no inverse binds.
bool ResolveSkeleton(const Image& image, Bytes record, Skeleton* out);

// Pose floats (from offset 16 of a pose object) with their DOF map.
struct Pose {
  float* floats = nullptr;
  std::uint32_t count = 0;
  const DofMap* map = nullptr;
  float* At(std::uint32_t index, std::uint32_t n) const { return index <= count && n <= count - index ? floats + index : nullptr; }
};

std::uint32_t BoneComponentIndex(const DofMap& map, std::uint32_t bone, std::uint32_t type);
Sqt GetBoneSqt(const DofMap& map, std::uint32_t bone, const Pose& pose);
// One component, or the vector for 7, 8 and 112, from the defaults.
void GetBoneDefault(const DofMap& map, std::uint32_t bone, std::uint32_t type, float* out);
void GetBoneRotation(const Pose& pose, std::uint32_t bone, float out[4]);

void ClearPose(const Pose& pose, const DofMask& layout);
void AccumulatePose(const DofMask& layout, float weight, const Pose& in, const Pose& out);

// Matrices out, `count` of them. Without a mask all runs are decoded.
void PoseToMatrices(const Pose& pose, float (*matrices)[16], std::uint32_t count, const DofMask* mask);
void PoseToSqts(const Pose& pose, Sqt* sqts, std::uint32_t count, const DofMask* mask);
void ConcatHierarchy(const Skeleton& skeleton, float (*matrices)[16], std::uint32_t count, const DofMask* mask);
// Skipped on a skeleton without inverse binds.
void ApplyInverseBind(const Skeleton& skeleton, float (*matrices)[16], std::uint32_t count, const DofMask* mask);

}  // namespace GwglAnim
