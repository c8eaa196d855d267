#pragma once
// Script values: the value word, the fifteen operations, reference counting
// with the pending-value stack, the small kinds with their free lists, the
// undefined and extern singletons and KelValueVector.
#include <cstddef>
#include <cstdint>

#include "engine/vectorui/runtime/gwstring.h"
#include "engine/vectorui/runtime/kelapi.h"
#include "engine/vectorui/runtime/typecodes.h"

class KelNativeHash;

// The value word. Type code, pin count, mark and reference count sit where
// other parts of the runtime read them; the four remaining flags take free
// bits, since nothing outside the runtime reads them.
namespace KelWord {
constexpr std::uint32_t kTypeMask = 0x3f;
constexpr int kPinShift = 6;
constexpr std::uint32_t kPinMask = 0xffu << kPinShift;
constexpr std::uint32_t kMark = 1u << 14;
constexpr std::uint32_t kDefined = 1u << 15;
constexpr int kCountShift = 16;
constexpr std::uint32_t kCountMask = 0xfffu << kCountShift;
constexpr std::uint32_t kCountOne = 1u << kCountShift;
constexpr std::uint32_t kDeferred = 1u << 28;
constexpr std::uint32_t kPermanent = 1u << 29;
constexpr std::uint32_t kPending = 1u << 30;
// AddRef and Release change nothing (the undefined and extern singletons).
constexpr std::uint32_t kUncounted = 1u << 31;
constexpr unsigned kMaxCount = 4095;
constexpr unsigned kMaxPin = 255;
}  // namespace KelWord

class KEL_API KelValue {
 public:
  // How a kind starts: see the constructors of each kind.
  enum Start : unsigned {
    kDeferredRelease = 1,  // count 0 waits on the pending stack instead of dying
    kRegistered = 2,       // pushed on the pending stack at creation
    kUndefined = 4,        // defined flag clear
    kSaturated = 8,        // count 4095 (singletons and global objects)
    kPinned = 16,          // pin count 1
    kUncounted = 32,       // AddRef and Release do nothing
  };

  // Counting is the hottest thing the interpreter does, so the two first
  // operations are not virtual: the kinds that ignore counting carry a flag
  // in the value word instead, and the common case (a count that stays
  // between 1 and 4094) is done here; the rest of the rules in the .cpp.
  void AddRef() {
    const std::uint32_t c = word_ & KelWord::kCountMask;
    if (!(word_ & KelWord::kUncounted) && c != KelWord::kCountMask) {
      word_ += KelWord::kCountOne;
      return;
    }
    AddRefSlow();
  }
  void Release() {
    if (!(word_ & KelWord::kUncounted) && (word_ & KelWord::kCountMask) > KelWord::kCountOne) {
      word_ -= KelWord::kCountOne;
      return;
    }
    ReleaseSlow();
  }
  virtual void Destroy();
  virtual KelNativeHash* GetHash();
  virtual bool HasHash();
  virtual int GetInheritsFlag();
  virtual void SetInheritsFlag(int on);
  virtual KelValue* GetBuiltinMember(KelValue* owner, const GWStringC& name);
  virtual bool SetBuiltinMember(KelValue* owner, const GWStringC& name, KelValue* value);
  virtual void Delete();
  virtual void ReleaseChildren();
  virtual void ClearReferences();
  virtual bool IsCollected() const = 0;
  virtual void Trace() = 0;
  virtual ~KelValue() = default;

  int GetType() const { return static_cast<int>(word_ & KelWord::kTypeMask); }
  bool IsDefined() const { return (word_ & KelWord::kDefined) != 0; }
  void SetDefined(bool on) { SetFlag(KelWord::kDefined, on); }
  unsigned GetRefCount() const { return (word_ & KelWord::kCountMask) >> KelWord::kCountShift; }
  unsigned GetPinCount() const { return (word_ & KelWord::kPinMask) >> KelWord::kPinShift; }
  void SetPinCount(unsigned n);
  // Pins stop at 255, and a pin count of 255 is never lowered.
  void AddPin();
  void RemovePin();
  bool IsMarked() const { return (word_ & KelWord::kMark) != 0; }
  void SetMark(bool on) { SetFlag(KelWord::kMark, on); }
  bool IsPermanent() const { return (word_ & KelWord::kPermanent) != 0; }
  bool IsPending() const { return (word_ & KelWord::kPending) != 0; }
  void SetPending(bool on) { SetFlag(KelWord::kPending, on); }
  bool HasDeferredRelease() const { return (word_ & KelWord::kDeferred) != 0; }
  std::uint32_t GetWord() const { return word_; }
  // Sets the pending flag and pushes the value on the pending stack; a full
  // (or absent) stack leaves it unregistered.
  void Register();

 protected:
  KelValue(int type, unsigned start);
  void SetRefCount(unsigned n) {
    word_ = (word_ & ~KelWord::kCountMask) | (n << KelWord::kCountShift);
  }
  void SetFlag(std::uint32_t bit, bool on) { word_ = on ? (word_ | bit) : (word_ & ~bit); }

  std::uint32_t word_;

 private:
  void AddRefSlow();
  void ReleaseSlow();
};

// Values that live on their count alone; memory through the host.
class KEL_API KelValueNoGC : public KelValue {
 public:
  bool IsCollected() const override { return false; }
  void Trace() override {}
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size);

 protected:
  using KelValue::KelValue;
};

// A fixed-capacity vector of value pointers; holds no references.
struct KEL_API KelValueVector {
  std::int32_t capacity;
  std::int32_t count;
  KelValue* items[1];  // capacity entries in a real block

  static KelValueVector* Create(int capacity);
  static void Free(KelValueVector* vector);
  KelValue* GetAt(int index) const { return items[index]; }
  void SetAt(int index, KelValue* v) { items[index] = v; }
  // Appends; a full vector clears the value's pending flag instead.
  void PushValue(KelValue* v);
  KelValue* PopValue() { return items[--count]; }
  void RemoveAt(int index);
  bool IsVectorFull() const { return count >= capacity; }
  int GetNumValues() const { return count; }
};

// The pending-value stack (made by KelInitialize) and its flush.
KEL_API KelValueVector*& KelPendingValues();
KEL_API void KelFlushPending();
// While set, a collected value whose count falls to 0 is left to the collector.
KEL_API bool& KelCollectorRunning();

// The kinds recycled through a free list of their own. While a value sits
// on the list its payload word holds the link to the next free value.
template <class Kind, class Payload, int Type>
class KEL_API KelFreeListValue : public KelValueNoGC {
 public:
  // A fresh value, from the free list when it has one (then registered as a
  // new one is, the rest of its word kept from its previous life).
  static Kind* Create(Payload x) {
    Kind* v = s_free;
    if (v) {
      s_free = v->payload_.next;
      v->Register();
    } else {
      v = new Kind();
    }
    v->payload_.value = x;
    return v;
  }
  void Destroy() override {
    payload_.next = s_free;
    s_free = static_cast<Kind*>(this);
  }
  void Delete() override { Destroy(); }
  // Returns every value on the list to the host.
  static void TrimFreeList() {
    while (Kind* v = s_free) {
      s_free = v->payload_.next;
      v->ClearReferences();
      delete v;
    }
  }

 protected:
  KelFreeListValue() : KelValueNoGC(Type, kDeferredRelease | kRegistered) {}
  union {
    Payload value;
    Kind* next;
  } payload_;
  static inline Kind* s_free = nullptr;
};

class KEL_API KelBoolean : public KelFreeListValue<KelBoolean, std::uint8_t, KEL_TYPE_BOOLEAN> {
 public:
  static KelBoolean* Create(bool b) { return KelFreeListValue::Create(b ? 1 : 0); }
  bool GetBool() const { return payload_.value != 0; }

 private:
  friend class KelFreeListValue;
  KelBoolean() = default;
};

class KEL_API KelInteger : public KelFreeListValue<KelInteger, std::int32_t, KEL_TYPE_INTEGER> {
 public:
  int GetInt() const { return payload_.value; }

 private:
  friend class KelFreeListValue;
  KelInteger() = default;
};

class KEL_API KelFloat : public KelFreeListValue<KelFloat, float, KEL_TYPE_FLOAT> {
 public:
  float GetFloat() const { return payload_.value; }

 private:
  friend class KelFreeListValue;
  KelFloat() = default;
};

// A value that names a slot of the byte code's tables by index.
template <class Kind, int Type>
class KEL_API KelIndexValue : public KelValueNoGC {
 public:
  static Kind* Create(int index) { return new Kind(index); }
  int GetIndex() const { return index_; }

 protected:
  explicit KelIndexValue(int index) : KelValueNoGC(Type, kDeferredRelease | kRegistered), index_(index) {}
  std::int32_t index_;
};

// A register reference (its register index).
class KEL_API KelRegister : public KelIndexValue<KelRegister, KEL_TYPE_REGISTER> {
  friend class KelIndexValue;
  using KelIndexValue::KelIndexValue;
};

// A constant-pool reference (its constant index).
class KEL_API KelLookup : public KelIndexValue<KelLookup, KEL_TYPE_LOOKUP> {
  friend class KelIndexValue;
  using KelIndexValue::KelIndexValue;
};

// The undefined value: one per runtime, never counted.
class KEL_API KelNone : public KelValueNoGC {
 public:
  KelNone() : KelValueNoGC(KEL_TYPE_NONE, kUndefined | kSaturated | kRegistered | kUncounted) {}
};

// The value scripts reach as "extern": its members are the host's.
class KEL_API KelExtern : public KelValueNoGC {
 public:
  KelExtern() : KelValueNoGC(KEL_TYPE_EXTERN, kSaturated | kPinned | kRegistered | kUncounted) {}
  bool SetBuiltinMember(KelValue* owner, const GWStringC& name, KelValue* value) override;
};

// The runtime's singletons (made by KelInitialize, destroyed by KelShutdown).
// The undefined value is asked for on every call and return, so its
// pointer is read in place.
inline KelValue* g_kelUndefinedValue = nullptr;
inline KelValue* KelUndefined() { return g_kelUndefinedValue; }
KEL_API void KelCreateSingletons();
KEL_API void KelDestroySingletons();
KelValue* KelExternValue();

// Empties the four free lists (booleans, integers, floats, strings).
KEL_API void KelTrimFreeLists();
