// Reference counting, the pending-value stack, the small kinds' free lists
// and the undefined and extern singletons.
#include "engine/vectorui/runtime/value.h"

#include <initializer_list>

#include "engine/vectorui/runtime/convert.h"
#include "engine/vectorui/runtime/kelhost.h"
#include "engine/vectorui/runtime/kelstring.h"

namespace {
// Decides when a script value dies. A value of a deferring kind whose count falls to 0 waits on
// the pending stack, and a flush destroys it if nothing has referenced it by then; other kinds, or
// a full stack, mean destruction at once. The stack holds bare pointers, so a value's pending flag
// has to agree with its place there. The two singletons ignore counting and are made and destroyed
// explicitly.
KelValueVector* g_pending = nullptr;
bool g_collectorRunning = false;
KelNone* g_undefined = nullptr;
KelExtern* g_extern = nullptr;
}  // namespace

// Hands out the pointer itself, so the stack can be installed or replaced through it; while it is
// null, new values stay unregistered.
KelValueVector*& KelPendingValues() { return g_pending; }
bool& KelCollectorRunning() { return g_collectorRunning; }

// --- the value word ----------------------------------------------------------

KelValue::KelValue(int type, unsigned start)
    : word_(static_cast<std::uint32_t>(type) & KelWord::kTypeMask) {
  if (!(start & kUndefined)) word_ |= KelWord::kDefined;
  if (start & kDeferredRelease) word_ |= KelWord::kDeferred;
  if (start & kSaturated) SetRefCount(KelWord::kMaxCount);
  if (start & kUncounted) word_ |= KelWord::kUncounted;
  if (start & kPinned) SetPinCount(1);
  // Runs while the derived part is not built yet, which works because pushing only stores the
  // pointer and calls nothing virtual.
  if (start & kRegistered) Register();
}

void KelValue::SetPinCount(unsigned n) {
  // Only eight bits are kept, so 256 would store 0; AddPin stops at 255 before that can happen.
  word_ = (word_ & ~KelWord::kPinMask) | ((n & 0xffu) << KelWord::kPinShift);
}

void KelValue::AddPin() {
  unsigned n = GetPinCount();
  if (n < KelWord::kMaxPin) SetPinCount(n + 1);
}

void KelValue::RemovePin() {
  unsigned n = GetPinCount();
  // At 255 the real number of pins is no longer known, so lowering it could reach 0 while pins are
  // still held.
  if (n != 0 && n != KelWord::kMaxPin) SetPinCount(n - 1);
}

void KelValue::Register() {
  // The flag is set before the push because a full stack clears it again. In the other order the
  // value would look pending without being on the stack, and ReleaseSlow would then wait for a
  // flush that never meets it.
  SetPending(true);
  if (g_pending)
    g_pending->PushValue(this);
  else
    SetPending(false);
}

void KelValue::AddRefSlow() {
  if (word_ & KelWord::kUncounted) return;
  unsigned c = GetRefCount() + 1;
  // The inline path already took the count from 4094 to 4095, so only one more reference, the
  // 4096th, makes the value permanent.
  if (c > KelWord::kMaxCount) {
    SetFlag(KelWord::kPermanent, true);
    c = KelWord::kMaxCount;
  }
  SetRefCount(c);
}

void KelValue::ReleaseSlow() {
  if (word_ & KelWord::kUncounted) return;
  unsigned old = GetRefCount();
  if (old == 0) {
    // A release nobody owned: the value can no longer be trusted to die.
    SetFlag(KelWord::kPermanent, true);
    SetRefCount(KelWord::kMaxCount);
    return;
  }
  // The inline path handles counts above 1, so a counted value normally gets here with 1 and drops
  // to 0.
  SetRefCount(old - 1);
  if (old != 1) return;
  if (g_collectorRunning && IsCollected()) return;
  if (IsPermanent()) {
    // Refilled, so a permanent value can be run down again and again without being destroyed.
    SetRefCount(KelWord::kMaxCount);
    return;
  }
  if (HasDeferredRelease()) {
    // Already on the stack, and the flush will look at the count then. A second entry would
    // outlive the value once the first had destroyed it.
    if (IsPending()) return;
    if (g_pending && !g_pending->IsVectorFull()) {
      SetPending(true);
      g_pending->PushValue(this);
      return;
    }
  }
  Destroy();
}

// Children are released while the object is still whole. The free-list kinds override this and
// keep their memory for the next value.
void KelValue::Destroy() {
  ReleaseChildren();
  ClearReferences();
  delete this;
}

KelNativeHash* KelValue::GetHash() { return nullptr; }
bool KelValue::HasHash() { return false; }
int KelValue::GetInheritsFlag() { return 0; }
void KelValue::SetInheritsFlag(int) {}
KelValue* KelValue::GetBuiltinMember(KelValue*, const GWStringC&) { return nullptr; }
// False means the name was not taken, and setVariable then goes on to store it elsewhere.
bool KelValue::SetBuiltinMember(KelValue*, const GWStringC&, KelValue*) { return false; }
void KelValue::Delete() { delete this; }
void KelValue::ReleaseChildren() {}
void KelValue::ClearReferences() {}

void* KelValueNoGC::operator new(std::size_t size) {
  return KelMemAlloc(static_cast<unsigned>(size));
}

void KelValueNoGC::operator delete(void* block, std::size_t size) {
  // The destructor is virtual, so the size passed here is that of the actual kind, even when
  // deleting through a KelValue pointer.
  KelMemFreeSized(block, static_cast<unsigned>(size));
}

// --- the pending-value stack ---------------------------------------------------

KelValueVector* KelValueVector::Create(int capacity) {
  if (capacity < 0) capacity = 0;
  unsigned size = static_cast<unsigned>(offsetof(KelValueVector, items) +
                                        sizeof(KelValue*) * static_cast<unsigned>(capacity));
  // The struct already contains one item, so a capacity of 0 still gets a block of the full struct
  // size.
  auto* v = static_cast<KelValueVector*>(KelMemAlloc(size < sizeof(KelValueVector) ? sizeof(KelValueVector) : size));
  v->capacity = capacity;
  v->count = 0;
  return v;
}

void KelValueVector::Free(KelValueVector* vector) { KelMemFree(vector); }

void KelValueVector::PushValue(KelValue* v) {
  if (count < capacity)
    items[count++] = v;
  else
    v->SetPending(false);
}

void KelValueVector::RemoveAt(int index) {
  // The index must lie below the count. Later entries move down in order, and the removed value's
  // pending flag is left as it was.
  --count;
  for (int i = index; i < count; ++i) items[i] = items[i + 1];
  items[count] = nullptr;
}

void KelFlushPending() {
  if (!g_pending) return;
  // Destroying may release further values onto this same stack; the loop
  // settles them too before it ends.
  while (g_pending->count > 0) {
    KelValue* v = g_pending->PopValue();
    // Cleared before the count is tested, so a surviving value can be pushed again when its last
    // reference goes.
    v->SetPending(false);
    if (v->GetRefCount() == 0) v->Destroy();
  }
}

// --- the small kinds -------------------------------------------------------------

void KelTrimFreeLists() {
  // Values still on the pending stack are not on these lists yet; a flush beforehand lets their
  // memory go back as well.
  KelBoolean::TrimFreeList();
  KelInteger::TrimFreeList();
  KelFloat::TrimFreeList();
  KelString::TrimFreeList();
}

// --- singletons --------------------------------------------------------------------

bool KelExtern::SetBuiltinMember(KelValue*, const GWStringC& name, KelValue* value) {
  GWStringC text;
  ToString(value, text);
  if (KelUserFunctions* f = KelHostFunctions(); f && f->externSet) f->externSet(name, text);
  // The write counts as handled even without a host callback, so the caller stores nothing itself.
  return true;
}

KelValue* KelExternValue() { return g_extern; }

void KelCreateSingletons() {
  // The constructors register on the pending stack if there is one; their count of 4095 brings
  // them through a flush. A repeated call keeps the existing pair.
  if (!g_undefined) g_undefined = new KelNone();
  g_kelUndefinedValue = g_undefined;
  if (!g_extern) g_extern = new KelExtern();
}

void KelDestroySingletons() {
  // A singleton may still sit on the pending stack; take it off first.
  for (KelValue* v : {static_cast<KelValue*>(g_undefined), static_cast<KelValue*>(g_extern)}) {
    if (!v || !g_pending) continue;
    // Walks downwards, so the shift done by RemoveAt never skips an entry.
    for (int i = g_pending->count - 1; i >= 0; --i)
      if (g_pending->items[i] == v) g_pending->RemoveAt(i);
  }
  // Destroyed directly, since Release does nothing on uncounted values.
  if (g_undefined) g_undefined->Destroy();
  if (g_extern) g_extern->Destroy();
  g_undefined = nullptr;
  g_kelUndefinedValue = nullptr;
  g_extern = nullptr;
}
