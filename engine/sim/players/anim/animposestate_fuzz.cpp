// Fuzz target: pose state records from a replay buffer or a saved file.
// Decoding reads only within the record's length and the buffer; rebuilding
// a frame from damaged records neither crashes nor reads outside.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/graph.h"
#include "engine/sim/players/anim/posestate.h"
#include "tools/animbank-build/animbank.h"
#include "platform/testing/fuzzreach.h"

using namespace MOVERT;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static AnimBank* bank = [] {
    AnimGraph::Create(AnimGraphConfig{});
    SequenceInstancePool::Create(SequenceInstancePool::kSlotCount);
    static std::vector<uint8_t> image;
    std::string error;
    animbank::Build(
        "seq canned A\n  key end=30 limit=30 tail=4\nseq canned B\n  tag 42 0 1.0\n  key end=20 limit=20\n"
        "seq phase P\n  member A\nseq move M\n  mgmember P\nseq composite C\n  member B\nseq contact K\n  member B\n",
        &image, &error);
    return new AnimBank(image.data(), image.size(), nullptr);
  }();
  (void)bank;
  static ClipNodeCache* caches = ClipNodeCache::CreateSet(AnimGraph::Instance());
  std::vector<uint8_t> buffer(data, data + size);
  PoseState s;
  if (PoseState::Decode(&s, buffer.data(), buffer.size())) FuzzReached();
  size_t half = buffer.size() / 2;
  MatricesNode* node = MatricesNode::Acquire();
  PoseState::EvaluateActorFrame(node, 15, buffer.data(), half, buffer.data() + half, buffer.size() - half,
                                size ? data[0] / 255.0f : 0, caches, nullptr, true, 0.05f);
  PoseState::EvaluateActorFrame(node, 1, buffer.data(), buffer.size(), nullptr, 0, 0, caches, nullptr, false, 0);
  MatricesNode::Release(node);
  return 0;
}
