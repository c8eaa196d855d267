// The intern table behind EboSymbol: 256 hash buckets over one slot array.
#include "engine/data/ebo/ebosymbol.h"

#include <string>
#include <vector>

namespace {

struct Slot {
  std::string text;
  uint32_t refs = 0;
  uint32_t next = 0;  // next slot of the bucket chain, 0 ends it
};

struct Table {
  uint32_t buckets[256] = {};
  std::vector<Slot> slots{1};  // slot 0 is the empty symbol
  std::vector<uint32_t> free;
  uint32_t live = 0;
};

// Never destroyed: holders of symbols with static lifetime (the process's
// data-object system among them) release theirs at exit, after a table
// destroyed in its turn would be gone.
Table& table() {
  static Table* t = new Table;
  return *t;
}

uint8_t HashText(std::string_view text) {
  uint32_t h = 255;
  for (unsigned char c : text) h = h * 33 + c;
  return static_cast<uint8_t>(h);
}

void AddRef(uint32_t i) {
  if (i) table().slots[i].refs++;
}

void Release(uint32_t i) {
  if (!i) return;
  Table& t = table();
  Slot& s = t.slots[i];
  if (--s.refs) return;
  uint32_t* link = &t.buckets[HashText(s.text)];
  while (*link != i) link = &t.slots[*link].next;
  *link = s.next;
  s.text.clear();
  s.text.shrink_to_fit();
  s.next = 0;
  t.free.push_back(i);
  t.live--;
}

}  // namespace

EboSymbol::EboSymbol(std::string_view text) {
  if (text.empty()) return;
  Table& t = table();
  uint32_t* head = &t.buckets[HashText(text)];
  for (uint32_t i = *head; i; i = t.slots[i].next) {
    if (t.slots[i].text == text) {
      index_ = i;
      AddRef(i);
      return;
    }
  }
  uint32_t i;
  if (!t.free.empty()) {
    i = t.free.back();
    t.free.pop_back();
  } else {
    i = static_cast<uint32_t>(t.slots.size());
    t.slots.emplace_back();
  }
  Slot& s = t.slots[i];
  s.text.assign(text);
  s.refs = 1;
  s.next = *head;
  *head = i;
  t.live++;
  index_ = i;
}

EboSymbol::EboSymbol(const EboSymbol& o) : index_(o.index_) { AddRef(index_); }

EboSymbol::~EboSymbol() { Release(index_); }

std::string_view EboSymbol::Text() const { return table().slots[index_].text; }

const char* EboSymbol::CStr() const { return table().slots[index_].text.c_str(); }

EboSymbol EboSymbol::FromHandle(uint32_t handle) {
  EboSymbol s;
  uint32_t i = handle / 2;
  const Table& t = table();
  if ((handle & 1) || i >= t.slots.size() || t.slots[i].refs == 0) return s;
  s.index_ = i;
  AddRef(i);
  return s;
}

void EboSymbol::ReleaseHandle(uint32_t handle) {
  uint32_t i = handle / 2;
  const Table& t = table();
  if ((handle & 1) || i == 0 || i >= t.slots.size() || t.slots[i].refs == 0) return;
  Release(i);
}

uint32_t EboSymbol::Retain() const {
  AddRef(index_);
  return Handle();
}

uint32_t EboSymbol::HandleRefs(uint32_t handle) {
  const uint32_t i = handle / 2;
  const Table& t = table();
  return (handle & 1) || i == 0 || i >= t.slots.size() ? 0 : t.slots[i].refs;
}

void EboSymbol::RetainHandle(uint32_t handle, uint32_t count) {
  if (HandleRefs(handle)) table().slots[handle / 2].refs += count;
}

void EboSymbol::ReleaseHandle(uint32_t handle, uint32_t count) {
  const uint32_t refs = HandleRefs(handle);
  if (count == 0 || refs == 0) return;
  if (count > refs) count = refs;
  // All but the last in place; the last one frees the entry as a single
  // release would.
  table().slots[handle / 2].refs -= count - 1;
  Release(handle / 2);
}

uint32_t EboSymbol::LiveCount() { return table().live; }
