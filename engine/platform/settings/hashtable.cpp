#include "engine/platform/settings/hashtable.h"

#include <cstring>

#include "engine/platform/util/allocator.h"

namespace {
GW::Allocator::IAllocator* g_allocator = nullptr;

std::uint32_t RoundPow2(std::uint32_t n) {
  std::uint32_t s = 1;
  while (s < n && s < 0x80000000u) s <<= 1;
  return s;
}
}  // namespace

void HASHTABLE_setAllocator(GW::Allocator::IAllocator* allocator) { g_allocator = allocator; }

std::size_t HASHTABLE_memSize(std::uint32_t n, std::uint32_t* outSlots) {
  std::uint32_t s = RoundPow2(n);
  if (outSlots) *outSlots = s;
  return sizeof(HASHTABLE) + std::size_t(s) * (sizeof(HASHTABLE_NODE) + sizeof(HASHTABLE_NODE*));
}

HASHTABLE* HASHTABLE_init(void* memory, std::size_t byteSize, std::uint32_t slots) {
  if (!memory || slots == 0 || (slots & (slots - 1)) || byteSize < HASHTABLE_memSize(slots, nullptr))
    return nullptr;
  std::memset(memory, 0, byteSize);
  auto* t = static_cast<HASHTABLE*>(memory);
  t->mask = slots - 1;
  t->seed = 5381;
  t->owned = 0;
  t->nodes = reinterpret_cast<HASHTABLE_NODE*>(t + 1);
  t->buckets = reinterpret_cast<HASHTABLE_NODE**>(t->nodes + slots);
  for (std::uint32_t i = 0; i + 1 < slots; ++i) t->nodes[i].next = &t->nodes[i + 1];
  t->freeList = t->nodes;
  return t;
}

HASHTABLE* HASHTABLE_create(std::uint32_t n, const GW::Allocator::Attribute* attributes) {
  if (!g_allocator) return nullptr;
  std::uint32_t slots = 0;
  std::size_t size = HASHTABLE_memSize(n, &slots);
  GW::Allocator::Attribute name{GW::Allocator::ATTRIBUTE_NAME, "System::HASHTABLE", attributes};
  void* memory = g_allocator->Alloc(size, &name);
  HASHTABLE* t = HASHTABLE_init(memory, size, slots);
  if (t) t->owned = 1;
  return t;
}

void HASHTABLE_destroy(HASHTABLE* table) {
  if (!table) return;
  if (table->owned && g_allocator) {
    g_allocator->Free(table);
  } else {
    std::memset(table, 0, sizeof(*table));
  }
}

std::uint32_t HASHTABLE_hash(const char* text, std::uint32_t seed) {
  std::uint32_t h = seed;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  do {
    h = h * 33u + *p;
  } while (*p++);
  return h;
}

HASHTABLE_NODE* HASHTABLE_findEntry(std::uint32_t* outHash, const char* key, HASHTABLE* table) {
  std::uint32_t h = HASHTABLE_hash(key, table->seed);
  if (outHash) *outHash = h;
  for (HASHTABLE_NODE* n = table->buckets[h & table->mask]; n; n = n->next)
    if (n->hash == h && std::strcmp(n->key, key) == 0) return n;
  return nullptr;
}

void* HASHTABLE_find(HASHTABLE* table, const char* key) {
  HASHTABLE_NODE* n = HASHTABLE_findEntry(nullptr, key, table);
  return n ? n->value : nullptr;
}

int HASHTABLE_insert(HASHTABLE* table, const char* key, void* value) {
  std::uint32_t h = 0;
  if (HASHTABLE_NODE* n = HASHTABLE_findEntry(&h, key, table)) {
    n->value = value;
    return 0;
  }
  HASHTABLE_NODE* n = table->freeList;
  if (!n) return -1;
  table->freeList = n->next;
  HASHTABLE_NODE*& head = table->buckets[h & table->mask];
  n->hash = h;
  n->key = key;
  n->value = value;
  n->next = head;
  head = n;
  return 1;
}

void HASHTABLE_iterBegin(HASHTABLE_ITER* iter, HASHTABLE* table) {
  iter->table = table;
  iter->bucket = 0;
  iter->node = table ? table->buckets[0] : nullptr;
}

void* HASHTABLE_iterNext(HASHTABLE_ITER* iter, const char** outKey) {
  HASHTABLE* t = iter->table;
  while (t && !iter->node && iter->bucket < t->mask) iter->node = t->buckets[++iter->bucket];
  if (!t || !iter->node) {
    if (outKey) *outKey = nullptr;
    return nullptr;
  }
  HASHTABLE_NODE* n = iter->node;
  iter->node = n->next;
  if (outKey) *outKey = n->key;
  return n->value;
}
