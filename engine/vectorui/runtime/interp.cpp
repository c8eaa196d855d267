// The interpreter's stacks and registers: set-up, teardown and stack access.
#include "engine/vectorui/runtime/interp.h"

#include <new>

#include "engine/vectorui/runtime/kelhost.h"
#include "engine/vectorui/runtime/value.h"

namespace {
KelActionInterpreter* g_interpreter = nullptr;

KelValue** NewSlots(int n) {
  auto** slots = static_cast<KelValue**>(KelMemAlloc(static_cast<unsigned>(sizeof(KelValue*)) *
                                                     static_cast<unsigned>(n < 1 ? 1 : n)));
  for (int i = 0; i < n; ++i) slots[i] = nullptr;
  return slots;
}
}  // namespace

KelActionInterpreter* KelActionInterpreter::Get() { return g_interpreter; }

void KelActionInterpreter::Setup(const KelInitParameters& params) {
  if (g_interpreter) return;
  void* block = KelMemAlloc(sizeof(KelActionInterpreter));
  auto* in = new (block) KelActionInterpreter();
  in->capacity_ = params.operandStack < 0 ? 0 : params.operandStack;
  in->stack_ = NewSlots(in->capacity_);
  in->smallCapacity_ = params.smallStacks < 0 ? 0 : params.smallStacks;
  for (auto*& s : in->smallStacks_) s = NewSlots(in->smallCapacity_);
  // The register file is the one block that comes from the general heap.
  in->registerCount = params.registers < 0 ? 0 : params.registers;
  in->registers = new KelValue*[static_cast<unsigned>(in->registerCount)];
  for (int i = 0; i < in->registerCount; ++i) in->registers[i] = KelUndefined();
  g_interpreter = in;
}

void KelActionInterpreter::Teardown() {
  KelActionInterpreter* in = g_interpreter;
  if (!in) return;
  in->stackPop(in->count_);
  KelMemFree(in->stack_);
  for (auto* s : in->smallStacks_) KelMemFree(s);
  delete[] in->registers;
  in->~KelActionInterpreter();
  KelMemFree(in);
  g_interpreter = nullptr;
}

KelValue* KelActionInterpreter::stackAt(int depth) const {
  if (depth < 0 || depth >= count_) return nullptr;
  return stack_[count_ - 1 - depth];
}

bool KelActionInterpreter::stackPush(KelValue* v) {
  if (count_ >= capacity_) {
    KelTrace("KelActionInterpreter: operand stack full (%d entries)\n", capacity_);
    return false;
  }
  v->AddRef();
  stack_[count_++] = v;
  return true;
}

void KelActionInterpreter::stackPop(int n) {
  for (; n > 0 && count_ > 0; --n) {
    KelValue* v = stack_[--count_];
    stack_[count_] = nullptr;
    v->Release();
  }
}

void KelActionInterpreter::stackPopAndPush(int n, KelValue* v) {
  // The result may be one of the arguments: hold it across the pops.
  v->AddRef();
  stackPop(n);
  stack_[count_++] = v;
}
