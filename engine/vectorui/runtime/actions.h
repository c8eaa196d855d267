#pragma once
// The running block's context and the operand readers that opcode handlers
// share. Internal to the runtime.
#include <cstdint>
#include <cstring>

#include "engine/vectorui/runtime/interp.h"

class KelValue;

// One run of the loop; it lives on the native stack of runActions.
struct KelActionContext {
  const KelCodeImage* image = nullptr;
  const std::uint8_t* pc = nullptr;
  KelValue* target = nullptr;
  // The with-target holds one reference; it is dropped when the program
  // counter reaches withEnd.
  KelValue* withTarget = nullptr;
  const std::uint8_t* withEnd = nullptr;
  bool stop = false;
};

using KelOpHandler = void (*)(KelActionInterpreter& in, KelActionContext& ctx);

namespace kelop {
// Aligned operands start at the next multiple of 4; images sit at 16-aligned
// addresses, so the file's alignment and the memory's agree.
inline void Align(KelActionContext& ctx) {
  ctx.pc += (0u - static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(ctx.pc))) & 3u;
}
inline std::uint32_t U32(KelActionContext& ctx) {
  std::uint32_t v;
  std::memcpy(&v, ctx.pc, 4);
  ctx.pc += 4;
  return v;
}
inline std::int32_t S32(KelActionContext& ctx) { return static_cast<std::int32_t>(U32(ctx)); }
// A reference operand: an offset from the image base, 0 for none.
inline const std::uint8_t* Ref(const KelActionContext& ctx, std::uint32_t offset) {
  return offset ? ctx.image->base + offset : nullptr;
}
inline const char* Text(const KelActionContext& ctx, std::uint32_t offset) {
  return offset ? reinterpret_cast<const char*>(ctx.image->base + offset) : "";
}
inline std::uint32_t U32At(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
// The constant values of a Push or ConstantPool operand: the linker numbers
// each operand's indices consecutively, so the first one locates them all.
inline KelValue** Constants(const KelActionContext& ctx, std::uint32_t count, std::uint32_t offset) {
  if (!count || !offset) return nullptr;
  return ctx.image->constants + U32At(ctx.image->base + offset);
}
// Flushes the pending-value stack when the value stack is empty.
void FlushIfEmpty(KelActionInterpreter& in);
}  // namespace kelop

// The handler of an opcode (every code 0-255 has one; codes with none of
// their own answer with a trace line and stop the block).
KelOpHandler KelGetOpHandler(int code);
// The opcode's name, or null for a code with no handler.
const char* KelOpName(int code);
// Whether the code has a handler (what the linker accepts).
bool KelOpHasHandler(int code);
// The operand layout of an opcode: the number of 4-byte fields of its
// aligned operand, or the bytes of its inline operand (0: none of that kind).
int KelOperandWords(int op);
int KelInlineBytes(int op);
