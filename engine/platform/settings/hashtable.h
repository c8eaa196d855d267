#pragma once
// A string-keyed hash table of pointer-sized values, in one memory block.
// Keys are not copied: a key text must outlive the table.
#include <cstddef>
#include <cstdint>

namespace GW::Allocator {
class IAllocator;
struct Attribute;
}  // namespace GW::Allocator

struct HASHTABLE_NODE {
  std::uint32_t hash;
  void* value;
  HASHTABLE_NODE* next;  // chain link, also the free-list link
  const char* key;
};

struct HASHTABLE {
  std::uint32_t mask;  // slot count - 1
  std::uint32_t seed;  // 5381
  std::uint32_t owned;
  HASHTABLE_NODE* nodes;
  HASHTABLE_NODE** buckets;
  HASHTABLE_NODE* freeList;
};

struct HASHTABLE_ITER {
  HASHTABLE* table;
  std::uint32_t bucket;
  HASHTABLE_NODE* node;
};

void HASHTABLE_setAllocator(GW::Allocator::IAllocator* allocator);
// Bytes for a table of n slots rounded up to a power of two (stored in outSlots).
std::size_t HASHTABLE_memSize(std::uint32_t n, std::uint32_t* outSlots);
HASHTABLE* HASHTABLE_init(void* memory, std::size_t byteSize, std::uint32_t slots);
HASHTABLE* HASHTABLE_create(std::uint32_t n, const GW::Allocator::Attribute* attributes);
void HASHTABLE_destroy(HASHTABLE* table);
// djb2 over the bytes of text including its terminating zero.
std::uint32_t HASHTABLE_hash(const char* text, std::uint32_t seed);
// Lookups match the stored hash first and then the key text itself, so two
// keys with one hash stay two entries.
void* HASHTABLE_find(HASHTABLE* table, const char* key);
HASHTABLE_NODE* HASHTABLE_findEntry(std::uint32_t* outHash, const char* key, HASHTABLE* table);
// 1 when a new node was added, 0 when the key's value was replaced, -1 when
// the table is full (nothing stored).
int HASHTABLE_insert(HASHTABLE* table, const char* key, void* value);
void HASHTABLE_iterBegin(HASHTABLE_ITER* iter, HASHTABLE* table);
void* HASHTABLE_iterNext(HASHTABLE_ITER* iter, const char** outKey);
