// The action interpreter's loop, its dispatch table and the opcodes of the
// core: stack, registers, constant pool, branches, literal pushes. Calls,
// functions, with and exceptions are in functions.cpp.
#include <cstring>
#include <initializer_list>

#include "engine/vectorui/runtime/actions.h"
#include "engine/vectorui/runtime/convert.h"
#include "engine/vectorui/runtime/kelhost.h"
#include "engine/vectorui/runtime/kelstring.h"
#include "engine/vectorui/runtime/object.h"
#include "engine/vectorui/runtime/stringpool.h"
#include "engine/vectorui/runtime/value.h"

// Script functions, calls, with and exceptions (functions.cpp); operators
// (operators.cpp); variables, members, targets and timelines (varops.cpp).
void KelInstallFunctionOps(KelOpHandler* table);
void KelInstallOperatorOps(KelOpHandler* table);
void KelInstallVariableOps(KelOpHandler* table);

namespace {

// Names of the 185 codes; null where a code has no handler.
const char* const kNames[0xB9] = {
    "End", nullptr, nullptr, nullptr, "NextFrame", "PrevFrame", "Play", "Stop",  // 00
    "ToggleQuality", "StopSounds", "Add", "Subtract", "Multiply", "Divide", "Equals", "Less",
    "And", "Or", "Not", "StringEquals", "StringLength", "StringExtract", nullptr, "Pop",  // 10
    "ToInteger", nullptr, nullptr, nullptr, "GetVariable", "SetVariable", nullptr, nullptr,
    "SetTarget2", "StringAdd", "GetProperty", "SetProperty", "CloneSprite", "RemoveSprite", "Trace",
    "StartDrag",  // 20
    "EndDrag", "StringLess", "Throw", "CastOp", "ImplementsOp", nullptr, nullptr, nullptr,
    "RandomNumber", "MBStringLength", "CharToAscii", "AsciiToChar", "GetTime", "MBStringExtract",
    "MBCharToAscii", "MBAsciiToChar",  // 30
    nullptr, nullptr, "Delete", "Delete2", "DefineLocal", "CallFunction", "Return", "Modulo",
    "NewObject", "DefineLocal2", "InitArray", "InitObject", "TypeOf", "TargetPath", "Enumerate",
    "Add2",  // 40
    "Less2", "Equals2", "ToNumber", "ToString", "PushDuplicate", "StackSwap", "GetMember", "SetMember",
    "Increment", "Decrement", "CallMethod", "NewMethod", "InstanceOf", "Enumerate2", "PushStringThis",
    nullptr,  // 50
    "PushStringGlobal", "PushZero", "PushOne", "CallFunctionPop", "CallFunctionSetVariable",
    "CallMethodPop", "CallMethodSetVariable", nullptr,
    "BitAnd", "BitOr", "BitXor", "BitLShift", "BitRShift", "BitURShift", "StrictEquals", "Greater",  // 60
    nullptr, "Extends", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "PushThis", "PushGlobal", "SetVariableZero", "PushTrue", "PushFalse", "PushUndefined", "PushNull",
    nullptr,  // 70
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, "GotoFrame", nullptr, "GetURL", nullptr, nullptr, nullptr, "StoreRegister",  // 80
    "ConstantPool", nullptr, "WaitForFrame", "SetTarget", "GoToLabel", nullptr, "DefineFunction2", "Try",
    nullptr, nullptr, nullptr, nullptr, "With", nullptr, "Push", nullptr,  // 90
    nullptr, "Jump", "GetURL2", "DefineFunction", nullptr, "If", "Call", "GotoFrame2",
    nullptr, "PushString", "PushConstant8", "PushConstant16", "GetVariableString", "GetMemberString",
    "SetVariableString", "SetMemberString",  // A0
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "GetVariableConstant8", "GetMemberConstant8",
    "CallFunctionConstant8Pop", "CallFunctionConstant8SetVariable", "CallMethodConstant8Pop",
    "CallMethodConstant8SetVariable", "PushFloat", "PushInt8", "PushInt16", "PushInt32",  // B0
    "IfFalse",
};

void NoOp(KelActionInterpreter&, KelActionContext&) {}

// The loop has already moved pc past the opcode, so the code to report is the byte behind it.
// fault() makes runActions stop this block once the handler returns.
void NoHandler(KelActionInterpreter& in, KelActionContext& ctx) {
  KelTrace("KelActionInterpreter: opcode 0x%02X has no handler\n", ctx.pc[-1]);
  in.fault();
}


void Pop(KelActionInterpreter& in, KelActionContext&) {
  // Taken before the pop, so that 1 means this pop may have emptied the whole stack. FlushIfEmpty
  // checks the size again, because a block whose base is 1 keeps that last entry and nothing may
  // be flushed.
  int before = in.stackSize();
  // A block never pops below its own base.
  if (before > in.blockBase && before > 0) in.stackPop();
  if (before == 1) kelop::FlushIfEmpty(in);
}

// On an empty stack this pushes undefined, so the stack still grows by one entry.
void PushDuplicate(KelActionInterpreter& in, KelActionContext&) {
  KelValue* top = in.stackAt(0);
  in.stackPush(top ? top : KelUndefined());
}

void StackSwap(KelActionInterpreter& in, KelActionContext&) {
  if (in.stackSize() < 2) return;
  // stackGetPop hands over the stack's reference and stackPushNoInc gives it back, so the counts
  // stay balanced. The old top goes in first and ends up below: 1 2 becomes 2 1. With fewer than
  // two entries nothing moves.
  KelValue* a = in.stackGetPop();
  KelValue* b = in.stackGetPop();
  in.stackPushNoInc(a);
  in.stackPushNoInc(b);
}

// Copies the top into a register and leaves it on the stack; a script that no longer needs the
// value follows with Pop. An index beyond the register file faults and ends the block.
void StoreRegister(KelActionInterpreter& in, KelActionContext& ctx) {
  kelop::Align(ctx);
  int index = static_cast<int>(kelop::U32(ctx));
  KelValue* top = in.stackAt(0);
  in.setRegister(index, top ? top : KelUndefined());
}

void ConstantPool(KelActionInterpreter& in, KelActionContext& ctx) {
  kelop::Align(ctx);
  std::uint32_t count = kelop::U32(ctx);
  std::uint32_t offset = kelop::U32(ctx);
  // The pool is a pointer into the image's constants, so the image must outlive its use. A count
  // or offset of 0 gives null, and the stored count is then 0 as well, so that PushConstant finds
  // no valid index.
  KelValue** pool = kelop::Constants(ctx, count, offset);
  in.setConstantPool(pool ? static_cast<int>(count) : 0, pool);
}

// Pushes the constants in order, so the last one ends on top. The indirect push replaces live
// register and pool references by the values they name. When a push fails, the values already
// pushed stay until runActions cleans up the block.
void Push(KelActionInterpreter& in, KelActionContext& ctx) {
  kelop::Align(ctx);
  std::uint32_t count = kelop::U32(ctx);
  std::uint32_t offset = kelop::U32(ctx);
  KelValue** values = kelop::Constants(ctx, count, offset);
  if (!values) return;
  for (std::uint32_t i = 0; i < count; ++i)
    if (!in.stackPushIndirect(values[i])) return;
}

void Jump(KelActionInterpreter& in, KelActionContext& ctx) {
  kelop::Align(ctx);
  std::int32_t offset = kelop::S32(ctx);
  // The offset counts from the byte after the operand, since S32 has already moved pc. With the
  // opcode at address 3 the operand fills 4 to 7, so offset 0 continues at 8 and a negative offset
  // goes back.
  ctx.pc += offset;
  // A loop passes through here on every round, so pending values can be dropped during a long loop
  // and need not wait for the block's end.
  kelop::FlushIfEmpty(in);
}

// One body serves If and IfFalse: with integer 0 on top, Branch<true> falls through and
// Branch<false> jumps. The condition is popped either way, and an empty stack tests as undefined.
template <bool kOnTrue>
void Branch(KelActionInterpreter& in, KelActionContext& ctx) {
  kelop::Align(ctx);
  std::int32_t offset = kelop::S32(ctx);
  KelValue* top = in.stackAt(0);
  if (ToBoolean(top ? top : KelUndefined()) == kOnTrue) ctx.pc += offset;
  // Popped after the test, because the pop gives up the stack's reference and the value may not
  // outlive it.
  in.stackPop();
  kelop::FlushIfEmpty(in);
}

void PushValue(KelActionInterpreter& in, KelValue* v) { in.stackPush(v); }

// The index is built from unsigned bytes, at most 255 or 65535, and cannot be negative, so the
// upper bound is the one to check.
void PushConstant(KelActionInterpreter& in, int index) {
  KelValue** pool = in.constantPool();
  // An index beyond the pool pushes undefined rather than reading past it.
  PushValue(in, (pool && index < in.poolCount) ? pool[index] : KelUndefined());
}

void PushConstant8(KelActionInterpreter& in, KelActionContext& ctx) { PushConstant(in, *ctx.pc++); }

void PushConstant16(KelActionInterpreter& in, KelActionContext& ctx) {
  // Low byte first and not aligned: the bytes 02 01 give index 0x0102, or 258.
  int index = ctx.pc[0] | (ctx.pc[1] << 8);
  ctx.pc += 2;
  PushConstant(in, index);
}

void PushString(KelActionInterpreter& in, KelActionContext& ctx) {
  kelop::Align(ctx);
  PushValue(in, KelString::Create(GWStringC(kelop::Text(ctx, kelop::U32(ctx)))));
}

void PushName(KelActionInterpreter& in, StringCode code) {
  PushValue(in, KelString::Create(*StringPool::GetString(code)));
}
void PushStringThis(KelActionInterpreter& in, KelActionContext&) { PushName(in, SC_this); }
void PushStringGlobal(KelActionInterpreter& in, KelActionContext&) { PushName(in, SC__global); }

void PushZero(KelActionInterpreter& in, KelActionContext&) { PushValue(in, KelInteger::Create(0)); }
void PushOne(KelActionInterpreter& in, KelActionContext&) { PushValue(in, KelInteger::Create(1)); }
void PushTrue(KelActionInterpreter& in, KelActionContext&) { PushValue(in, KelBoolean::Create(true)); }
void PushFalse(KelActionInterpreter& in, KelActionContext&) { PushValue(in, KelBoolean::Create(false)); }
void PushUndefined(KelActionInterpreter& in, KelActionContext&) { PushValue(in, KelUndefined()); }

void PushGlobal(KelActionInterpreter& in, KelActionContext&) {
  KelValue* g = KelGetBuiltins().global;
  PushValue(in, g ? g : KelUndefined());
}

void PushThis(KelActionInterpreter& in, KelActionContext& ctx) {
  // "this" of the with-target when one is set, else of the target; member
  // lookup applies the this-stack rule.
  KelValue* base = ctx.withTarget ? ctx.withTarget : ctx.target;
  // Both a missing base and a failed lookup end as undefined, so exactly one value is pushed in
  // every case.
  KelValue* v = base ? KelGetMember(base, *StringPool::GetString(SC_this)) : nullptr;
  PushValue(in, v ? v : KelUndefined());
}

void PushInt8(KelActionInterpreter& in, KelActionContext& ctx) {
  // The signed cast is what makes negative literals work: 0xFF becomes -1 and would otherwise be
  // pushed as 255.
  auto x = static_cast<std::int8_t>(*ctx.pc++);
  PushValue(in, KelInteger::Create(x));
}

void PushInt16(KelActionInterpreter& in, KelActionContext& ctx) {
  // The two bytes are joined as an int and then narrowed to get the sign: 00 80 gives 0x8000,
  // which becomes -32768.
  auto x = static_cast<std::int16_t>(ctx.pc[0] | (ctx.pc[1] << 8));
  ctx.pc += 2;
  PushValue(in, KelInteger::Create(x));
}

void PushInt32(KelActionInterpreter& in, KelActionContext& ctx) {
  // The operand follows the opcode directly, so there is no Align here; U32 copies the bytes and
  // accepts an unaligned address.
  PushValue(in, KelInteger::Create(static_cast<std::int32_t>(kelop::U32(ctx))));
}

void PushFloat(KelActionInterpreter& in, KelActionContext& ctx) {
  std::uint32_t bits = kelop::U32(ctx);
  float f;
  // Copies the bit pattern and converts nothing: the bytes 00 00 C0 3F read as 0x3FC00000, which
  // is 1.5.
  std::memcpy(&f, &bits, 4);
  PushValue(in, KelFloat::Create(f));
}

struct Table {
  KelOpHandler h[256];
  Table() {
    // Every code first answers "no handler"; the core's own handlers, the
    // no-ops and the other parts' handlers follow, and fill every named code
    // (End stops the loop before any handler is asked).
    for (int c = 0; c < 256; ++c) h[c] = NoHandler;
    // NoOp leaves pc where it is, which is right because these codes have no operand:
    // KelOperandWords and KelInlineBytes both answer 0 for them.
    for (int c : {0x08, 0x09, 0x29, 0x31, 0x32, 0x35, 0x36, 0x37, 0x65, 0x8A}) h[c] = NoOp;
    h[0x17] = Pop;
    h[0x4C] = PushDuplicate;
    h[0x4D] = StackSwap;
    h[0x56] = PushStringThis;
    h[0x58] = PushStringGlobal;
    h[0x59] = PushZero;
    h[0x5A] = PushOne;
    h[0x70] = PushThis;
    h[0x71] = PushGlobal;
    h[0x73] = PushTrue;
    h[0x74] = PushFalse;
    h[0x75] = PushUndefined;
    h[0x76] = PushUndefined;  // PushNull: there is no null value
    h[0x87] = StoreRegister;
    h[0x88] = ConstantPool;
    h[0x96] = Push;
    h[0x99] = Jump;
    h[0x9D] = Branch<true>;
    h[0xA1] = PushString;
    h[0xA2] = PushConstant8;
    h[0xA3] = PushConstant16;
    h[0xB4] = PushFloat;
    h[0xB5] = PushInt8;
    h[0xB6] = PushInt16;
    h[0xB7] = PushInt32;
    h[0xB8] = Branch<false>;
    // The installers write to the same array last, so an entry they set replaces one made above.
    KelInstallFunctionOps(h);
    KelInstallOperatorOps(h);
    KelInstallVariableOps(h);
  }
};
// Built on the first call and constant afterwards, so the pointer runActions takes stays valid.
const Table& Handlers() {
  static const Table table;
  return table;
}

}  // namespace

void kelop::FlushIfEmpty(KelActionInterpreter& in) {
  // This looks at the whole stack, not at the running block's part. While an outer block still has
  // operands there, pending values are kept, as those operands may be among them.
  if (in.stackSize() == 0 && KelPendingValues() && KelPendingValues()->count > 0) KelFlushPending();
}

// The mask keeps any int inside the 256 entries, while KelOpName answers null out of range: 0x1A2
// has no name here but gets the handler of 0xA2.
KelOpHandler KelGetOpHandler(int code) { return Handlers().h[code & 0xff]; }
const char* KelOpName(int code) { return (code >= 0 && code <= 0xB8) ? kNames[code] : nullptr; }
bool KelOpHasHandler(int code) { return KelOpName(code) != nullptr; }

// These counts must match what the handlers read, and they leave out the padding. StoreRegister at
// an address divisible by 4 takes 1 opcode byte, 3 of padding and 4 of operand, 8 in all. A 0 may
// also mean an inline operand, which KelInlineBytes reports.
int KelOperandWords(int op) {
  switch (op) {
    case 0x81: case 0x87: case 0x8B: case 0x8C: case 0x94: case 0x99: case 0x9D: case 0x9F:
    case 0xA1: case 0xA4: case 0xA5: case 0xA6: case 0xA7: case 0xB8:
      return 1;
    case 0x83: case 0x88: case 0x96: return 2;
    case 0x8F: return 5;
    case 0x9B: return 6;
    case 0x8E: return 7;
    default: return 0;
  }
}

int KelInlineBytes(int op) {
  switch (op) {
    case 0xA2: case 0xAE: case 0xAF: case 0xB0: case 0xB1: case 0xB2: case 0xB3: case 0xB5: return 1;
    case 0xA3: case 0xB6: return 2;
    case 0xB4: case 0xB7: return 4;
    default: return 0;
  }
}

// A negative limit marks a top-level block, which sets "this" and leaves nothing on the stack.
// Otherwise limit is the body's length in bytes, and reaching it or End yields undefined as the
// result. Nested runs share the value stack and are kept apart by blockBase.
const std::uint8_t* KelActionInterpreter::runActions(const KelCodeImage* image, const std::uint8_t* code,
                                                     KelValue* target, int limit) {
  const bool topLevel = limit < 0;
  bool pushedThis = false;
  if (topLevel) pushedThis = thisStack.Push(target ? target : KelUndefined(), "this-stack");
  KelActionContext ctx;
  ctx.image = image;
  ctx.pc = code;
  ctx.target = target;
  const int savedBase = blockBase;
  blockBase = count_;
  const KelOpHandler* table = Handlers().h;
  // With the this-stack full no opcode runs, but the block still passes through the cleanup below,
  // which restores blockBase.
  if (topLevel && !pushedThis) ctx.stop = true;
  // A thrown value ends the loop and stays in pendingException, so the enclosing runs stop too
  // unless a handler on the way takes it.
  while (!pendingException) {
    // Tested ahead of the stop and length checks, so a with body that ends exactly where the block
    // ends is closed here.
    if (ctx.withEnd && ctx.pc == ctx.withEnd) {
      ctx.withTarget->Release();
      ctx.withTarget = nullptr;
      ctx.withEnd = nullptr;
    }
    if (ctx.stop) break;
    // The length test comes before the read so that a body at the very end
    // of its image is never read past.
    if (!topLevel && ctx.pc - code >= limit) {
      stackPush(KelUndefined());
      break;
    }
    // A negative budget means no limit. A budget of 2 runs two opcodes and stops at the third; it
    // is then held at 0, not -1, so that it does not turn into "no limit" and later blocks stop
    // too.
    if (opBudget >= 0 && --opBudget < 0) {
      KelTrace("KelActionInterpreter: opcode budget spent\n");
      opBudget = 0;
      break;
    }
    int op = *ctx.pc++;
    if (op == 0) {
      if (!topLevel) stackPush(KelUndefined());
      break;
    }
    table[op](*this, ctx);
    if (fault_) {
      // A full stack, a register beyond the file or a missing handler: this
      // block stops, the blocks around it go on.
      fault_ = false;
      break;
    }
  }
  // A block that stopped inside a with body still holds the reference.
  if (ctx.withTarget) ctx.withTarget->Release();
  if (topLevel) {
    stackPop(count_ - blockBase);
  } else if (count_ > blockBase + 1) {
    // Keeps the result and drops what lies under it. With base 0 and three entries, the top is
    // taken off, the other two are popped, and the top returns with the reference it already had.
    KelValue* top = stackGetPop();
    stackPop(count_ - blockBase);
    stackPushNoInc(top);
  }
  blockBase = savedBase;
  // Popped only if this run pushed; otherwise an outer block would lose its "this".
  if (pushedThis) thisStack.Pop();
  // A lone undefined counts as an empty stack. Any other result may itself be pending, so the
  // flush then waits for a later chance.
  if (count_ == 0 || (count_ == 1 && stack_[0] == KelUndefined())) KelFlushPending();
  return ctx.pc;
}

// Gives the block its own register window and deals with an exception that nothing caught, so that
// the next block can run.
void KelActionInterpreter::runTopLevel(const KelCodeImage* image, const std::uint8_t* code, KelValue* target) {
  int saved = openRegisterWindow();
  runActions(image, code, target, -1);
  if (pendingException) reportUncaughtException();
  closeRegisterWindow(saved);
}

void KelActionInterpreter::reportUncaughtException() {
  KelValue* e = pendingException;
  if (!e) return;
  // Cleared before the conversion, because runActions executes nothing while an exception is
  // pending. The reference it held is now e's and is released after the text is printed.
  pendingException = nullptr;
  GWStringC text;
  ToString(e, text);
  KelTrace("<WARNING> Actionscript un-caught exception encountered\n");
  KelTrace("<WARNING> Actionscript error message: \"%s\"\n", text.c_str());
  e->Release();
}
