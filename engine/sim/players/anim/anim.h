#pragma once
// What the engine's data and bridge code use of the animation runtime: the
// evaluator nodes with their input-type handlers, the animation bank's name
// look-up, the renderer's bone-matrix buffers, and the reference tables that
// animation data images bind through the instance tree.
//
// The rest of the module, by header:
//   bank.h       banks, the registry, the sequence base, tags, transitions
//   instance.h   sequence instances, counted references, the 125-slot pool
//   channel.h    blend curves, the sequence channel, actors and their step
//   canned.h, movegroup.h, contacts.h   the sequence kinds and their instances
//   posestate.h  replay pose state records
//   graph.h      pose trees, clip-node caches, matrices nodes, the graph
//   animdata.h   animation data images (clips, skeleton, pose) by name
//   gwgl_tracks.h, gwgl_pose.h, gwgl_ik.h, gwgl_eval.h, gwgl_names.h
//                the evaluation library
// The engine set-up's animation step, the global bank and its tables live
// with the locomotion (engine/sim/players/loco/animlist.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/ebo/ebodefs.h"
#include "engine/data/ebo/eboinstancetree.h"
#include "engine/data/ebo/ebosymbol.h"

namespace GwglAnim {

struct Evaluator;
struct InputTypeHandler;

// The operations of one input type; entries 0 and 2 are not used here.
struct InputTypeOperations {
  void (*reserved0)();
  void (*bind)(const InputTypeHandler* handler, Evaluator* node);
  void (*reserved2)();
  void (*evaluate)(Evaluator* node);
};

struct InputTypeHandler {
  std::uint32_t reserved;
  const InputTypeOperations* operations;
};

// A handler table: a count, then (type symbol handle, handler) pairs,
// searched in order. A hit moves to the front.
struct HandlerTable {
  struct Entry {
    std::uint32_t type;  // EboSymbol handle
    const InputTypeHandler* handler;
  };
  std::uint32_t count;
  std::uint32_t reserved;
  // The count entries follow the header.
  Entry* Entries() { return reinterpret_cast<Entry*>(this + 1); }

  // Takes the counted copy of the type symbol and releases it.
  static const InputTypeHandler* Find(HandlerTable* table, EboSymbol type);
};

// An evaluator descriptor starts with a 16-bit flag word in a 32-bit slot.
// Bit 1: the descriptor has a handler table. Without bit 0 the table starts
// at byte 8 (the first place after the slot where its pointers are
// aligned). With bit 0 four arrays of 16-bit elements come first: their
// lengths are the four 16-bit words after the slot, the arrays follow them
// in order, and the table starts at the next multiple of 8 bytes.
struct EvaluatorDescriptor {
  std::uint16_t flags;
  std::uint16_t reserved;
  static HandlerTable* GetHandlerTable(const EvaluatorDescriptor* descriptor);
};

// An input object starts with the handle of its type's symbol; two inputs
// are of one type when these words are equal.
struct Input {
  std::uint32_t type;
};

struct Evaluator {
  enum : std::uint32_t { kEvaluating = 1, kBound = 2 };
  const EvaluatorDescriptor* descriptor = nullptr;
  void (*evaluate)(Evaluator* node) = nullptr;
  std::uint32_t flags = 0;
  const Input* lastInput = nullptr;  // recorded by the evaluate functions
  // Told when a switch changes the evaluate function or the flags (the
  // object's block shows them to the data).
  void (*stateChanged)(Evaluator* node) = nullptr;

  // The index-th record of a reference table.
  static EboExternalVariable* GetExternalVariable(EboReferenceTable* table, std::uint32_t index);
  // Installs and runs the evaluate function of a new input's type; true
  // when the caller must return at once: it ran the evaluation itself, or
  // no handler plays the type (nothing is evaluated, the node is unchanged).
  static bool RebindInput(const Input* last, const Input* next, Evaluator* node);
};

// The unload callback of the evaluator types that hold reference tables.
void ReferenceTableOnUnload(void* table);

extern const EboReferenceAccessor kReferenceAccessors[1];

// Publishes GetExternalVariable as the variable "ptr" of the namespace
// "GwglAnim::Evaluator::GetExternalVariable" and attaches the reference
// table callbacks to each listed evaluator type that is defined and to
// "GwglAnim::SkelAnimCacheEval_0".
void PublishReferenceTableRoutines(EboManager& manager, const std::vector<std::string>& evaluatorTypes);

}  // namespace GwglAnim

// Unbinds each of a table's records; answers the count.
std::uint32_t ReferenceTable_UnbindAll(EboReferenceTable* table);

// The animation bank and the rest of the runtime: bank.h, channel.h and
// the kind headers beside this one.
#include "engine/sim/players/anim/bank.h"

// The renderer's two buffers, 128-aligned, made when the renderer starts:
// index 0 the bone matrices (102 matrices of 16 floats, 51 bones of 128
// bytes), index 1 two matrices nodes (4896 bytes). Null before the
// allocation and for any other index.
constexpr int kBoneMatrixCount = 102;
constexpr int kMatricesNodeBufferBytes = 4896;
void ANIM_allocBoneMatrixBuffers();
void ANIM_freeBoneMatrixBuffers();
float* ANIM_getBoneMatrixBuffer(int index);
