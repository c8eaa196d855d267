// Script functions, calls, with and exceptions: their opcodes.
#include "engine/vectorui/runtime/actions.h"
#include "engine/vectorui/runtime/value.h"

namespace {

void Throw(KelActionInterpreter& in, KelActionContext&) {
  KelValue* v = in.stackGetPop();
  if (!v) {
    v = KelUndefined();
  }
  // The popped reference moves to the pending exception.
  if (in.pendingException) in.pendingException->Release();
  in.pendingException = v;
}

void Return(KelActionInterpreter&, KelActionContext& ctx) { ctx.stop = true; }

}  // namespace

void KelInstallFunctionOps(KelOpHandler* h) {
  h[0x2A] = Throw;
  h[0x3E] = Return;
}
