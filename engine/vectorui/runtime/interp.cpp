// The interpreter's stacks and registers: set-up, teardown, stack access and
// register windows.
#include "engine/vectorui/runtime/interp.h"

#include <initializer_list>
#include <new>

#include "engine/vectorui/runtime/kelhost.h"
#include "engine/vectorui/runtime/value.h"

namespace {

// Allocation and release both take their byte size from here, so the size handed to
// KelMemFreeSized matches the one requested.
unsigned SlotBytes(int n) { return static_cast<unsigned>(sizeof(KelValue*)) * static_cast<unsigned>(n); }

KelValue** NewSlots(int n) {
  if (n <= 0) return nullptr;
  auto** slots = static_cast<KelValue**>(KelMemAlloc(SlotBytes(n)));
  for (int i = 0; i < n; ++i) slots[i] = nullptr;
  return slots;
}

// Frees only the array; values still in it are not released. Clearing the caller's fields makes a
// second call harmless.
void FreeSlots(KelValue**& slots, int& capacity, int& count) {
  if (slots) KelMemFreeSized(slots, SlotBytes(capacity));
  slots = nullptr;
  capacity = 0;
  count = 0;
}

// A negative capacity becomes 0, which leaves items null and makes each Push refuse.
void SetUpSmall(KelSmallStack& s, int capacity) {
  s.capacity = capacity < 0 ? 0 : capacity;
  s.count = 0;
  s.items = NewSlots(s.capacity);
}
}  // namespace

// Push calls this before its AddRef, so there is no reference to give back here, unlike in
// stackFull.
bool KelSmallStack::Refuse(const char* what) {
  KelTrace("KelActionInterpreter: %s full (%d entries)\n", what, capacity);
  if (KelActionInterpreter* in = KelActionInterpreter::Get()) in->fault();
  return false;
}

// "this" and "super" as the script calls resolve them (functions.cpp).
void KelInstallSpecialNames();

void KelActionInterpreter::Setup(const KelInitParameters& params) {
  if (s_current) return;
  void* block = KelMemAlloc(sizeof(KelActionInterpreter));
  auto* in = new (block) KelActionInterpreter();
  in->capacity_ = params.operandStack < 0 ? 0 : params.operandStack;
  in->stack_ = NewSlots(in->capacity_);
  SetUpSmall(in->ownerStack, params.smallStacks);
  SetUpSmall(in->spareStack, params.smallStacks);
  SetUpSmall(in->thisStack, params.smallStacks);
  // The register file is the one block that comes from the general heap.
  in->registerCount = params.registers < 0 ? 0 : params.registers;
  in->registers = new KelValue*[static_cast<unsigned>(in->registerCount)];
  // Slots start as undefined rather than null because setRegister, closeRegisterWindow and
  // releaseAll call Release on the old value unchecked.
  for (int i = 0; i < in->registerCount; ++i) in->registers[i] = KelUndefined();
  s_current = in;
  KelInstallSpecialNames();
}

void KelActionInterpreter::releaseAll() {
  stackPop(count_);
  for (KelSmallStack* s : {&ownerStack, &spareStack, &thisStack})
    while (s->count > 0) s->Pop();
  if (pendingException) pendingException->Release();
  pendingException = nullptr;
  for (int i = 0; i < registerCount; ++i) {
    registers[i]->Release();
    registers[i] = KelUndefined();
  }
  // Register 0 maps to slot 0 again.
  windowBase_ = windowCount_ = 0;
  // The pool is only forgotten: setConstantPool took no references to its entries.
  pool_ = nullptr;
  poolCount = 0;
  currentFunction = nullptr;
}

void KelActionInterpreter::Teardown() {
  KelActionInterpreter* in = s_current;
  if (!in) return;
  // Shutdown released the values already (releaseAll), before the undefined
  // value itself went away.
  FreeSlots(in->stack_, in->capacity_, in->count_);
  for (KelSmallStack* s : {&in->ownerStack, &in->spareStack, &in->thisStack})
    FreeSlots(s->items, s->capacity, s->count);
  delete[] in->registers;
  in->registers = nullptr;
  // The object was built by placement new in a KelMemAlloc block, so it is destroyed explicitly
  // before the block is freed.
  in->~KelActionInterpreter();
  KelMemFree(in);
  s_current = nullptr;
}

bool KelActionInterpreter::stackFull(KelValue* v) {
  KelTrace("KelActionInterpreter: value stack full (%d entries)\n", capacity_);
  fault_ = true;
  // The reference handed over must not leak.
  v->Release();
  return false;
}

// stackPushIndirect has already checked the type, so whatever is not a register here is a lookup.
// An index out of range pushes undefined, which keeps the stack depth as expected.
bool KelActionInterpreter::stackPushReferenced(KelValue* v) {
  if (v->GetType() == KEL_TYPE_REGISTER) {
    KelValue* r = getRegister(static_cast<KelRegister*>(v)->GetIndex());
    v = r ? r : KelUndefined();
  } else {
    int i = static_cast<KelLookup*>(v)->GetIndex();
    v = (pool_ && i >= 0 && i < poolCount) ? pool_[i] : KelUndefined();
  }
  return stackPush(v);
}

// The slot is cleared without a Release, so the reference it held must already belong to someone
// else.
void KelActionInterpreter::stackPopNoDec() {
  if (count_ > 0) stack_[--count_] = nullptr;
}

void KelActionInterpreter::stackPopAndPush(int n, KelValue* v) {
  if (count_ < n) return;
  // The result may be one of the arguments: hold it across the pops.
  v->AddRef();
  stackPop(n);
  // The AddRef above becomes the stack's own reference. With 5 values and n = 2, the stack ends at
  // 4.
  stack_[count_++] = v;
}

KelValue* KelActionInterpreter::getRegister(int index) const {
  // The limit is the file, not the window's count: with base 4 and 6 registers, index 1 reads slot
  // 5 and index 2 gives null.
  int slot = windowBase_ + index;
  if (index < 0 || slot >= registerCount) return nullptr;
  return registers[slot];
}

bool KelActionInterpreter::setRegister(int index, KelValue* v) {
  int slot = windowBase_ + index;
  if (index < 0 || slot >= registerCount) {
    KelTrace("KelActionInterpreter: register %d beyond the register file (%d)\n", index, registerCount);
    fault_ = true;
    return false;
  }
  // The count only grows here: storing register 3 in a fresh window makes it 4, so the next window
  // opens 4 slots higher.
  if (index + 1 > windowCount_) windowCount_ = index + 1;
  // Taking the new reference before releasing the old one keeps a value alive when it is stored
  // over itself.
  v->AddRef();
  KelValue* old = registers[slot];
  registers[slot] = v;
  old->Release();
  return true;
}
