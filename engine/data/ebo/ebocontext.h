#pragma once
// The Ebo runtime context: the manager, the memory blocks that hold
// registered images, and the watch nodes that learn when the block under a
// watched address goes away.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/data/ebo/ebodefs.h"

enum : int32_t {
  EBO_ERR_NULL_BLOCK = -143,
  EBO_ERR_UNKNOWN_BLOCK = -148,
  EBO_ERR_BLOCK_REGISTERED = -151,
};

// Called with (owner, block address, block size) when the block that holds
// a watched address is unregistered.
using EboWatchCallback = void (*)(void* owner, void* block, uint32_t size);

struct EboWatchNode {
  void* address = nullptr;
  void* owner = nullptr;
  uint16_t pair = 0;  // index into the process-wide table of callback pairs
};

// The index of a callback pair, added on first use; entry 0 is empty.
uint16_t EboCallbackPairIndex(EboWatchCallback first, EboWatchCallback second);

class EboContext {
 public:
  // Registers the built-in rules and the ExternalVariable callbacks; the
  // newest context is the one those callbacks ask about tracking.
  EboContext();
  ~EboContext();
  EboContext(const EboContext&) = delete;
  EboContext& operator=(const EboContext&) = delete;
  static EboContext* Current();
  int32_t RegisterBlock(void* block, uint32_t size);
  int32_t UnregisterBlock(void* block);

  // Files the node under its address's 4 KB page; a null address unlinks it.
  void SetWatch(EboWatchNode* node, void* address);

  EboManager manager;
  bool tracking = false;

 private:
  static constexpr uint32_t kBuckets = 4096;
  std::vector<std::pair<void*, uint32_t>> blocks_;
  std::vector<EboWatchNode*> buckets_[kBuckets];
};
