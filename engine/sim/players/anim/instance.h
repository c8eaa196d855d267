#pragma once
// Sequence instances: one playback of a sequence, shared through counted
// references and taken from one process-wide pool of equal slots. Each
// concrete class names itself by a 32-bit hash of its class name instead of
// run-time type information.
//
// Entry points for the instance classes built elsewhere (turns, dribbles,
// traps, composites...):
//   - call SequenceInstancePool::RegisterObjectSize(sizeof(YourClass)) before
//     SequenceInstancePool::Create, so that the slots are large enough;
//   - derive from MOVERT::SequenceInstance, return a TypeHash<"Name">-style
//     cached hash from GetTypeHash, and create objects only through
//     MOVERT::MakeInstance<YourClass>(...), which takes a pool slot, records
//     the type hash and hands back the first counted reference (empty when
//     the pool is full).
#include <cstdint>
#include <new>
#include <utility>

#include "engine/platform/util/engmath.h"

class PoseTree;
struct ClipNodeCache;

namespace MOVERT {

class Sequence;
class AnimBank;
class SequenceInstance;

// "Never ends": the remaining time of instances without an end.
inline constexpr float kNeverEnds = 3.4028235e38f;

// The djb2 hash of a class name including its terminating zero, bytes
// taken unsigned: h = 5381, h = h * 33 + c.
std::uint32_t TypeHashOf(const char* name);

// A byte cursor for pose state records: every write appends 32 bits and adds
// to the running count; writes past the capacity are dropped (the count
// still grows, so a caller sees that the buffer was too small).
struct StateWriter {
  std::uint8_t* at = nullptr;
  std::uint8_t* end = nullptr;
  std::uint32_t count = 0;
  void PutU32(std::uint32_t v);
  void PutI32(std::int32_t v) { PutU32(static_cast<std::uint32_t>(v)); }
  void PutF32(float v);
  void PutU8(std::uint8_t v);
  // Reserves a 32-bit field to be filled later; null when out of room.
  std::uint8_t* Reserve();
};

// The counted reference. Taking one increments the instance's count;
// dropping the last destroys the instance and returns its slot.
template <typename T>
class SeqInstPtrImpl {
 public:
  SeqInstPtrImpl() = default;
  SeqInstPtrImpl(std::nullptr_t) {}
  explicit SeqInstPtrImpl(T* p) : p_(p) { Take(); }
  SeqInstPtrImpl(const SeqInstPtrImpl& o) : p_(o.p_) { Take(); }
  SeqInstPtrImpl(SeqInstPtrImpl&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  template <typename U>
  SeqInstPtrImpl(const SeqInstPtrImpl<U>& o) : p_(o.get()) {
    Take();
  }
  ~SeqInstPtrImpl() { Release(); }
  // Takes the new target first, then drops the old one.
  SeqInstPtrImpl& operator=(const SeqInstPtrImpl& o) {
    T* old = p_;
    p_ = o.p_;
    Take();
    Drop(old);
    return *this;
  }
  SeqInstPtrImpl& operator=(SeqInstPtrImpl&& o) noexcept {
    if (this != &o) {
      T* old = p_;
      p_ = o.p_;
      o.p_ = nullptr;
      Drop(old);
    }
    return *this;
  }
  void Release() {
    T* old = p_;
    p_ = nullptr;
    Drop(old);
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  void Take();
  static void Drop(T* p);
  T* p_ = nullptr;
};

using SeqInstPtr = SeqInstPtrImpl<SequenceInstance>;
// The reference as returned by value (handlers, NextInstance).
using SeqInstPtrRet = SeqInstPtrImpl<SequenceInstance>;

class SequenceInstance {
 public:
  SequenceInstance() = default;
  SequenceInstance(const SequenceInstance&) = delete;
  SequenceInstance& operator=(const SequenceInstance&) = delete;
  virtual ~SequenceInstance() = default;                                       // 0
  virtual void EvaluatePose(PoseTree* pose, ClipNodeCache* caches, int flags);  // 1
  virtual void Advance(float dt) = 0;                                           // 2
  virtual void Start(const COORD3& root, float facing) = 0;                     // 3
  virtual SeqInstPtrRet NextInstance();                                         // 4
  virtual float GetBlendOutTime() { return 0; }                                 // 5
  virtual float GetFollowOnFacing() { return 0; }                               // 6
  virtual int GetFollowOnCurve() { return 0; }                                  // 7
  virtual float GetRate() { return 1.0f; }                                      // 8
  virtual const Sequence* GetSequence() = 0;                                    // 9
  virtual float GetSpeed() = 0;                                                 // 10
  virtual float GetMoveDirection() = 0;                                         // 11
  virtual float GetPhase() { return 0; }                                        // 12
  virtual float GetFacing() { return facing_; }                                 // 13
  virtual float GetTime() { return 0; }                                         // 14
  virtual bool GetHandles(std::uint32_t* handle, std::uint32_t* second) = 0;    // 15
  virtual float GetRemainingTime() { return kNeverEnds; }                       // 16
  virtual int GetSequenceKind() = 0;                                            // 17
  virtual std::uint32_t GetTypeHash() = 0;                                      // 18
  virtual COORD3* GetRootPosition() { return &root_; }                          // 19
  virtual void SetRootPosition(const COORD3& p) { root_ = p; }                  // 20
  virtual void SetFacing(float f) { facing_ = f; }                              // 21
  virtual void SetRate(float) {}                                                // 22
  virtual void WriteState(StateWriter& out) = 0;                                // 23
  virtual bool IsFromBank(const AnimBank* bank) = 0;                            // 24

  // Instances live in pool slots: deleting one returns its slot.
  static void operator delete(void* p);
  static void* operator new(std::size_t, void* slot) { return slot; }
  static void operator delete(void* p, void*) { operator delete(p); }

  std::int32_t refCount = 0;

 protected:
  COORD3 root_{0, 0, 0};
  float facing_ = 0;
};

template <typename T>
void SeqInstPtrImpl<T>::Take() {
  if (p_) ++static_cast<SequenceInstance*>(p_)->refCount;
}
template <typename T>
void SeqInstPtrImpl<T>::Drop(T* p) {
  if (p && --static_cast<SequenceInstance*>(p)->refCount == 0) delete static_cast<SequenceInstance*>(p);
}

// The process-wide pool of instance slots.
class SequenceInstancePool {
 public:
  struct SlotInfo {
    std::uint32_t typeHash;
    std::uint32_t serial;
  };
  static constexpr std::uint32_t kSlotCount = 125;

  // Each instance class registers its object size once before Create; the
  // slot size is the largest registered (at least 4 bytes). The classes of
  // this module are registered by Create itself.
  static void RegisterObjectSize(std::uint32_t size);
  static bool Create(std::uint32_t slotCount);
  static void Destroy();
  static bool Exists();
  // A slot (link word cleared, its entry given the hash and the next serial)
  // or null when none is free.
  static void* Alloc(std::uint32_t typeHash);
  static void SetSlotType(const void* object, std::uint32_t typeHash);
  static void Free(void* object);

  static std::uint32_t SlotSize();
  static std::uint32_t SlotCount();
  static std::uint32_t InUse();
  static std::uint32_t HighWater();
  static std::int32_t Serial();
  // The slot number of an object, or -1 when it does not lie in the pool.
  static std::int32_t SlotOf(const void* object);
  static SlotInfo Info(std::uint32_t slot);
};

void FreeSequenceInstance(void* object);

// Creates an instance of T in a pool slot: an empty reference when the pool
// has no free slot.
template <typename T, typename... Args>
SeqInstPtrImpl<T> MakeInstance(Args&&... args) {
  // A class that did not register its size cannot be placed.
  if (sizeof(T) > SequenceInstancePool::SlotSize()) return {};
  void* slot = SequenceInstancePool::Alloc(0);
  if (!slot) return {};
  T* object = new (slot) T(std::forward<Args>(args)...);
  SequenceInstancePool::SetSlotType(object, object->GetTypeHash());
  return SeqInstPtrImpl<T>(object);
}

}  // namespace MOVERT
