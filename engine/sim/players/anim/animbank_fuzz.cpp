// Fuzz target: bank images. Every image loads (or is refused) without
// reading outside it, and every sequence it built answers its queries,
// plays and builds poses.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/channel.h"
#include "engine/sim/players/anim/contacts.h"
#include "engine/sim/players/anim/graph.h"
#include "engine/sim/players/anim/movegroup.h"
#include "platform/testing/fuzzreach.h"

using namespace MOVERT;

// Each input becomes one bank, whose sequences are then queried and played on a single actor.
// Results are mostly discarded: the point is that the calls finish without a bad access.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Runs once per process; the graph and the pool stay for later inputs, and the actor below needs
  // the graph.
  static bool ready = [] {
    AnimGraph::Create(AnimGraphConfig{});
    SequenceInstancePool::Create(SequenceInstancePool::kSlotCount);
    return true;
  }();
  (void)ready;
  // The loader reads its copy; keep only what the image says.
  std::vector<uint8_t> image(data, data + size);
  // The image is declared before the bank, so it outlives it.
  AnimBank bank(image.data(), image.size(), nullptr);
  if (bank.SequenceCount() > 0) FuzzReached();
  bank.FindSequence("WALK");
  for (int kind = 0; kind <= 8; ++kind)
    for (const Sequence* s = bank.FindFirst(kind, 0, -1, false); s; s = bank.FindNext()) {
    }
  Actor actor(AnimGraph::Instance(), 15);
  // The caps of 64 sequences and 4 branch groups bound the work one input can cause.
  for (int32_t i = 0; i < bank.SequenceCount() && i < 64; ++i) {
    const Sequence* s = bank.At(i);
    if (!s) continue;
    s->GetVariantCount();
    s->GetVariant(1);
    s->GetGroupLeader();
    s->GetFollowOnCanned();
    for (uint32_t g = 0; g < s->GetBranchGroupCount() && g < 4; ++g) s->GetBranch(g, 0);
    SeqInstPtr inst;
    // The casts are unchecked, so the kind must pick the matching class.
    switch (s->GetKind()) {
      case kKindCanned: inst = MakeInstance<CannedSequenceInstance>(static_cast<const CannedSequence*>(s), 1.0f, 0.0f, i & 1); break;
      case kKindMoveGroup: inst = MakeInstance<MoveGroupInstance>(static_cast<const MoveGroup*>(s), 0.1f, 3.0f, 0.2f); break;
      case kKindList: inst = MakeInstance<ContactPoleInstance>(static_cast<const SequenceList*>(s), 1.0f, 0.0f, 1.0f, 0.0f, false); break;
      // A camera sequence has its own player and leaves inst null, so the actor part is skipped.
      case kKindCamera: {
        CameraSequencePlayer player;
        player.Setup(static_cast<const CameraSequence*>(s), 0.1f, {0, 0, 0}, true);
        player.Evaluate(0, 5);
        player.PassEvents(10);
        break;
      }
      default: break;
    }
    if (!inst) continue;
    // The actor is shared, so each sequence starts on the state the previous one left.
    actor.PlaySequence(inst, 0, 4, nullptr, nullptr, 0, 0, 0);
    for (int t = 0; t < 3; ++t) actor.Step(7);
    actor.EvaluateMatrices(1);
    uint8_t state[512];
    // The writer gets both ends of the 512 bytes.
    StateWriter out{state, state + sizeof state};
    actor.Channel()->WriteReplayState(out);
  }
  return 0;
}
