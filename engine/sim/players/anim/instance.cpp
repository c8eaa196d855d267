// The instance pool, counted references' targets and the state cursor.
#include "engine/sim/players/anim/instance.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace MOVERT {

// The character is mixed in before it is tested for zero, so the terminator adds a last
// multiplication by 33. For "A": 5381 * 33 + 65 = 177638, then 177638 * 33 + 0 = 5862054.
std::uint32_t TypeHashOf(const char* name) {
  std::uint32_t h = 5381;
  const auto* p = reinterpret_cast<const unsigned char*>(name);
  for (;; ++p) {
    h = h * 33 + *p;
    if (*p == 0) break;
  }
  return h;
}

// With fewer than 4 bytes left the cursor jumps to the end, so a later, shorter write cannot slip
// into the gap and the buffer keeps an unbroken prefix of the record. A null cursor only counts.
void StateWriter::PutU32(std::uint32_t v) {
  if (at && end - at >= 4) {
    std::memcpy(at, &v, 4);
    at += 4;
  } else {
    at = end;
  }
  count += 4;
}

void StateWriter::PutF32(float v) {
  std::uint32_t u;
  std::memcpy(&u, &v, 4);
  PutU32(u);
}

void StateWriter::PutU8(std::uint8_t v) {
  if (at && end - at >= 1) *at++ = v;
  else at = end;
  count += 1;
}

// The address is taken before PutU32 moves the cursor; the field holds zero until the caller fills
// it.
std::uint8_t* StateWriter::Reserve() {
  std::uint8_t* r = (at && end - at >= 4) ? at : nullptr;
  PutU32(0);
  return r;
}

void SequenceInstance::EvaluatePose(PoseTree*, ClipNodeCache*, int) {}

SeqInstPtrRet SequenceInstance::NextInstance() { return {}; }

void SequenceInstance::operator delete(void* p) { FreeSequenceInstance(p); }

namespace {

// Free slots form a list through their own first word; table is indexed by slot number.
struct Pool {
  void* freeHead = nullptr;
  std::uint8_t* storage = nullptr;
  std::uint32_t slotCount = 0;
  std::uint32_t slotSize = 0;
  std::uint32_t highWater = 0;
  std::uint32_t inUse = 0;
  std::int32_t serial = 0;
  std::vector<SequenceInstancePool::SlotInfo> table;
};

Pool g_pool;
std::uint32_t g_registeredSize = 4;

void RegisterModuleClasses();

}  // namespace

void SequenceInstancePool::RegisterObjectSize(std::uint32_t size) {
  if (size > g_registeredSize) g_registeredSize = size;
}

bool SequenceInstancePool::Create(std::uint32_t slotCount) {
  Destroy();
  RegisterModuleClasses();
  // Slots keep pointer alignment for the objects placed in them.
  std::uint32_t size = (g_registeredSize + 15u) & ~15u;
  // The rounded slot size (100 bytes become 112) keeps the total a multiple of 16, as
  // aligned_alloc wants. A count of zero still takes storage, so Exists answers true.
  g_pool.storage = static_cast<std::uint8_t*>(std::aligned_alloc(16, std::size_t{size} * (slotCount ? slotCount : 1)));
  if (!g_pool.storage) return false;
  g_pool.slotCount = slotCount;
  g_pool.slotSize = size;
  g_pool.table.assign(slotCount, SlotInfo{0, 0});
  g_pool.freeHead = nullptr;
  // Linking from the last slot down leaves slot 0 at the head, so a fresh pool hands out slots in
  // ascending order.
  for (std::uint32_t i = slotCount; i-- > 0;) {
    void* slot = g_pool.storage + std::size_t{i} * size;
    std::memcpy(slot, &g_pool.freeHead, sizeof(void*));
    g_pool.freeHead = slot;
  }
  return true;
}

// No destructors run here, so instances must be released first. Serials start again from 1
// afterwards.
void SequenceInstancePool::Destroy() {
  std::free(g_pool.storage);
  g_pool = Pool{};
}

bool SequenceInstancePool::Exists() { return g_pool.storage != nullptr; }

void* SequenceInstancePool::Alloc(std::uint32_t typeHash) {
  void* slot = g_pool.freeHead;
  if (!slot) return nullptr;
  std::memcpy(&g_pool.freeHead, slot, sizeof(void*));
  // Only the link word is cleared, so constructors must set their own fields.
  std::memset(slot, 0, sizeof(void*));
  std::int32_t n = SlotOf(slot);
  g_pool.table[static_cast<std::uint32_t>(n)] = {typeHash, static_cast<std::uint32_t>(++g_pool.serial)};
  if (++g_pool.inUse > g_pool.highWater) g_pool.highWater = g_pool.inUse;
  return slot;
}

// MakeInstance allocates with hash 0 and fills it in here, because GetTypeHash needs a constructed
// object.
void SequenceInstancePool::SetSlotType(const void* object, std::uint32_t typeHash) {
  std::int32_t n = SlotOf(object);
  if (n >= 0) g_pool.table[static_cast<std::uint32_t>(n)].typeHash = typeHash;
}

// The freed slot is the next one Alloc hands out. Its table entry stays, so Info still gives the
// last type and serial until then.
void SequenceInstancePool::Free(void* object) {
  if (SlotOf(object) < 0) return;
  std::memcpy(object, &g_pool.freeHead, sizeof(void*));
  g_pool.freeHead = object;
  --g_pool.inUse;
}

std::uint32_t SequenceInstancePool::SlotSize() { return g_pool.slotSize; }
std::uint32_t SequenceInstancePool::SlotCount() { return g_pool.slotCount; }
std::uint32_t SequenceInstancePool::InUse() { return g_pool.inUse; }
std::uint32_t SequenceInstancePool::HighWater() { return g_pool.highWater; }
std::int32_t SequenceInstancePool::Serial() { return g_pool.serial; }

std::int32_t SequenceInstancePool::SlotOf(const void* object) {
  auto* p = static_cast<const std::uint8_t*>(object);
  if (!g_pool.storage || p < g_pool.storage) return -1;
  std::size_t off = static_cast<std::size_t>(p - g_pool.storage);
  // A pointer into the middle of a slot is refused too: with 112-byte slots, offset 224 is slot 2
  // and offset 230 gives -1.
  if (off >= std::size_t{g_pool.slotSize} * g_pool.slotCount || off % g_pool.slotSize) return -1;
  return static_cast<std::int32_t>(off / g_pool.slotSize);
}

SequenceInstancePool::SlotInfo SequenceInstancePool::Info(std::uint32_t slot) {
  return slot < g_pool.table.size() ? g_pool.table[slot] : SlotInfo{0, 0};
}

void FreeSequenceInstance(void* object) { SequenceInstancePool::Free(object); }

}  // namespace MOVERT

// The module's own instance classes register here, so that a pool made
// before any of them is constructed has room for each.
#include "engine/sim/players/anim/channel.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/anim/contacts.h"
#include "engine/sim/players/anim/compositeinst.h"

namespace MOVERT {
namespace {
// Registering only raises a maximum, so neither the order here nor a repeated Create matters.
void RegisterModuleClasses() {
  for (std::uint32_t size : {sizeof(SequenceChannel), sizeof(CannedSequenceInstance), sizeof(MoveGroupInstance),
                             sizeof(ContactPoleInstance), sizeof(BranchingTouch), sizeof(BlendedContactInstance),
                             sizeof(CompositeSequenceInstance)})
    SequenceInstancePool::RegisterObjectSize(size);
}
}  // namespace
}  // namespace MOVERT
