// Blocks of registered images and the page buckets of watch nodes.
#include "engine/data/ebo/ebocontext.h"

#include "engine/data/ebo/eboinstancetree.h"

#include <algorithm>

namespace {

std::vector<std::pair<EboWatchCallback, EboWatchCallback>>& pairs() {
  // Entry 0 holds null callbacks, so a node whose pair was never set is passed over without a
  // call.
  static std::vector<std::pair<EboWatchCallback, EboWatchCallback>> p{{nullptr, nullptr}};
  return p;
}

// Pages wrap around the 4096 buckets: 0x12345678 lies on page 0x12345 and goes to bucket 0x345.
// Addresses 16 MB apart share a bucket, so users of a bucket must still compare the address
// itself.
uint32_t BucketOf(const void* address) { return (reinterpret_cast<uintptr_t>(address) / 4096) % 4096; }

}  // namespace

uint16_t EboCallbackPairIndex(EboWatchCallback first, EboWatchCallback second) {
  auto& p = pairs();
  for (size_t i = 1; i < p.size(); i++)
    if (p[i].first == first && p[i].second == second) return static_cast<uint16_t>(i);
  p.emplace_back(first, second);
  return static_cast<uint16_t>(p.size() - 1);
}

namespace {
EboContext* g_current = nullptr;
}  // namespace

EboContext::EboContext() {
  manager.AddBuiltInRules();
  manager.SetRuleCallbacks("ExternalVariable", EboExternalVariableOnLoad, EboExternalVariableOnUnload);
  g_current = this;
}

EboContext::~EboContext() {
  // Destroying an older context leaves the newest one current; destroying the newest does not
  // bring an older one back.
  if (g_current == this) g_current = nullptr;
}

EboContext* EboContext::Current() { return g_current; }

int32_t EboContext::RegisterBlock(void* block, uint32_t size) {
  for (const auto& b : blocks_)
    if (b.first == block) return EBO_ERR_BLOCK_REGISTERED;
  blocks_.emplace_back(block, size);
  int32_t rc = manager.Register(block, size);
  if (rc <= 0) blocks_.pop_back();
  return rc;
}

int32_t EboContext::UnregisterBlock(void* block) {
  if (!block) return EBO_ERR_NULL_BLOCK;
  auto it = std::find_if(blocks_.begin(), blocks_.end(), [block](const auto& b) { return b.first == block; });
  if (it == blocks_.end()) return EBO_ERR_UNKNOWN_BLOCK;
  const uint32_t size = it->second;
  auto* begin = static_cast<uint8_t*>(block);
  // Each page of the block once; a callback may unlink nodes, so the
  // bucket is copied before the calls.
  for (uint64_t page = 0, pages = (uint64_t{size} + 4095) / 4096 + 1; page < std::min<uint64_t>(pages, kBuckets); page++) {
    auto& bucket = buckets_[BucketOf(begin + page * 4096)];
    std::vector<EboWatchNode*> nodes = bucket;
    for (EboWatchNode* n : nodes) {
      // This test comes before the node is read, so a callback may destroy another node once it
      // has unlinked it through SetWatch.
      if (std::find(bucket.begin(), bucket.end(), n) == bucket.end()) continue;  // gone meanwhile
      auto* a = static_cast<uint8_t*>(n->address);
      if (a < begin || a >= begin + size) continue;
      if (EboWatchCallback cb = pairs()[n->pair].first) cb(n->owner, block, size);
    }
  }
  if (manager.IsRegistered(block)) manager.Unregister(block);
  // Searched again because the callbacks may have changed blocks_ and made the earlier iterator
  // invalid.
  blocks_.erase(std::find_if(blocks_.begin(), blocks_.end(), [block](const auto& b) { return b.first == block; }));
  return EBO_OK;
}

// The old bucket is found from node->address, so a linked node's address must change only through
// here, and the node must be unlinked before it is destroyed.
void EboContext::SetWatch(EboWatchNode* node, void* address) {
  if (node->address) {
    auto& b = buckets_[BucketOf(node->address)];
    b.erase(std::remove(b.begin(), b.end(), node), b.end());
  }
  node->address = address;
  if (address) buckets_[BucketOf(address)].push_back(node);
}
