#pragma once
// Pose state records: what an actor's channel plays, written each tick for
// the replays (SequenceInstance::WriteState, SequenceChannel::WriteReplayState)
// and rebuilt into poses here, interpolating records rather than poses.
//
// Records come back from the replay buffer or a saved highlight file: every
// read stays inside the record's own length and the buffer given.
#include <cstddef>
#include <cstdint>

class PoseTree;
class MatricesNode;
struct ClipNodeCache;

namespace MOVERT {
class Actor;

inline constexpr std::int32_t kStateNested = -1;
inline constexpr std::int32_t kStateNothing = -2;

struct PoseStateSlot {
  std::int32_t handle = kStateNothing;
  std::uint8_t record[20] = {};  // the instance record, handle first
  const std::uint8_t* nested = nullptr;  // a nested channel record (handle -1)
  std::uint32_t nestedSize = 0;
};

struct PoseState {
  PoseStateSlot slots[2];
  std::int32_t curve = 0;
  float progress = 0;

  // Reads a channel record (-1, L, ...) from `size` bytes; false when the
  // record is damaged or does not fit (the state is then "nothing").
  // `consumed` gets 8 + L.
  static bool Decode(PoseState* out, const std::uint8_t* cursor, std::size_t size, std::size_t* consumed = nullptr);
  static bool SameStructure(const PoseStateSlot& a, const PoseStateSlot& b);
  static void EvaluateRecord(PoseTree* pose, const PoseStateSlot& record, ClipNodeCache* caches, void* context,
                             int flags);
  static void EvaluateDecoded(PoseTree* pose, const PoseState& a, const PoseState* b, float x, ClipNodeCache* caches,
                              void* context, int flags);
  static void Interpolate(PoseTree* pose, const PoseStateSlot& a, const PoseStateSlot& b, float x,
                          ClipNodeCache* caches, void* context, int flags);
  // An actor's replay entry (look yaw, look pitch, turn lean, lean, look
  // flag, then its channel record) rebuilt at x between entries A and B.
  static bool EvaluateActorFrame(MatricesNode* node, std::uint32_t layerMask, const std::uint8_t* entryA,
                                 std::size_t sizeA, const std::uint8_t* entryB, std::size_t sizeB, float x,
                                 ClipNodeCache* caches, void* context, bool allLayers, float threshold);
  // The bytes an instance record of a sequence kind holds (16 or 20), or 0.
  static std::uint32_t RecordSize(int kind);
};

}  // namespace MOVERT

// The words of an actor's saved animation state: one replay entry of the
// highlight buffer's per-actor pose block.
inline constexpr int ANIM_stateWords = 37;

// Writes the actor's replay entry (SequenceChannel::WriteReplayState) into
// the block, zeros after it. An entry that does not fit (nested channels of
// branching touches deep enough to pass 148 bytes) is kept as its look and
// lean with an empty channel, so that the block always decodes; false then,
// and for an actor without a channel (the block is then all zeros).
bool ANIM_saveState(const MOVERT::Actor* actor, std::uint32_t out[ANIM_stateWords]);
