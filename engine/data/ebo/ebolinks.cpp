// The process-wide link table with a free list of given-back indexes.
#include "engine/data/ebo/ebolinks.h"

#include <vector>

namespace {

struct LinkTable {
  std::vector<void*> addresses{nullptr};  // index 0 is null
  std::vector<uint32_t> free;
};

// Never destroyed: data objects held by other static objects give their
// links back while the program exits, in any order.
LinkTable& links() {
  static LinkTable* t = new LinkTable;
  return *t;
}

}  // namespace

uint32_t EboLinkAdd(void* address) {
  if (!address) return 0;
  LinkTable& t = links();
  if (!t.free.empty()) {
    uint32_t i = t.free.back();
    t.free.pop_back();
    t.addresses[i] = address;
    return i;
  }
  t.addresses.push_back(address);
  return static_cast<uint32_t>(t.addresses.size() - 1);
}

void* EboLinkGet(uint32_t link) {
  const LinkTable& t = links();
  return link < t.addresses.size() ? t.addresses[link] : nullptr;
}

void EboLinkRelease(uint32_t link) {
  LinkTable& t = links();
  if (link == 0 || link >= t.addresses.size() || !t.addresses[link]) return;
  t.addresses[link] = nullptr;
  t.free.push_back(link);
}

uint32_t EboLinkCount() {
  const LinkTable& t = links();
  return static_cast<uint32_t>(t.addresses.size() - 1 - t.free.size());
}

// New indexes join the free list, so that the batch takes every link from
// it; those it leaves stay free.
EboLinkBatch::EboLinkBatch(uint64_t most) {
  LinkTable& t = links();
  if (most > t.free.size()) {
    const uint32_t fresh = static_cast<uint32_t>(most - t.free.size());
    const uint32_t next = static_cast<uint32_t>(t.addresses.size());
    t.addresses.resize(t.addresses.size() + fresh, nullptr);
    t.free.reserve(most);
    // Taken from the back, in ascending order.
    for (uint32_t i = fresh; i-- > 0;) t.free.push_back(next + i);
  }
  room_.addresses = t.addresses.data();
  room_.free = t.free.data();
  room_.left = static_cast<uint32_t>(t.free.size());
}

EboLinkBatch::~EboLinkBatch() { links().free.resize(room_.left); }
