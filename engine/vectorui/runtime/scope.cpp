// Local scopes and the host's object services.
#include "engine/vectorui/runtime/scope.h"

#include "engine/vectorui/runtime/interp.h"

// Holds the parts of local scopes that manage references, and gives host code access to the
// running interpreter that answers null or false when there is none. A scope counts a reference to
// its parent, so an inner scope keeps the outer ones alive. A capacity below 1 becomes 4.
KelFrameStack::KelFrameStack(KelFrameStack* parent, int capacity)
    : KelValueWithHash(KEL_TYPE_FRAME_STACK, kDeferredRelease | kRegistered, capacity < 1 ? 4 : capacity),
      parent_(parent) {
  if (parent_) parent_->AddRef();
}

void KelFrameStack::ClearReferences() {
  if (KelFrameStack* p = parent_) {
    // Cleared before the release, so a release that leads back here cannot drop the parent twice.
    parent_ = nullptr;
    p->Release();
  }
  hash_.ClearReferences();
}

void KelFrameStack::Trace() {
  KelTraceChild(parent_);
  hash_.Trace();
}

KelValue* KelExtObject::GetUndefinedValue() { return KelUndefined(); }

KelObject* KelExtObject::CreateNewKelObject(int capacity) { return KelObject::Create(capacity < 1 ? 1 : capacity); }

KelNativeFunction* KelExtObject::CreateNewKelFunction(KelHostFunction fn) { return KelNativeFunction::Create(fn); }

KelValue* KelExtObject::GetParam(int index) {
  KelActionInterpreter* in = KelActionInterpreter::Get();
  // Past the running call's arguments there is nothing of the caller's.
  if (!in || index < 0 || (in->nativeArgc >= 0 && index >= in->nativeArgc)) return nullptr;
  // Undefined is the defined flag clear: an unloaded clip answers null too.
  KelValue* v = in->stackAt(index);
  return (v && v->IsDefined()) ? v : nullptr;
}

KelValue* KelExtObject::GetVariable(KelValue* base, const char* name) {
  KelActionInterpreter* in = KelActionInterpreter::Get();
  // No interpreter, no variables: the answer is the same null as for an undefined one.
  if (!in) return nullptr;
  KelValue* v = in->getVariable(base, nullptr, GWStringC(name), true, false);
  return (v && v->IsDefined()) ? v : nullptr;
}

bool KelExtObject::SetVariable(KelValue* base, const char* name, KelValue* value) {
  KelActionInterpreter* in = KelActionInterpreter::Get();
  return in && in->setVariable(base, nullptr, GWStringC(name), value, true, true, false);
}
