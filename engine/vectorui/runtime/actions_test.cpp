// The interpreter core: the loop, stack opcodes, registers and windows,
// constant pools, branches and literal pushes, on assembled action blocks.
#include <climits>
#include <cmath>
#include <functional>

#include "engine/vectorui/runtime/actions.h"
#include "engine/vectorui/runtime/convert.h"
#include "engine/vectorui/runtime/kelasm_test.h"
#include "engine/vectorui/runtime/kelstring.h"
#include "engine/vectorui/runtime/testhost_test.h"

namespace {
using kel_test::Asm;
using kel_test::Log;

// Blocks run on the same interpreter that in() returns, so a test can prepare stack entries or
// registers beforehand and inspect them afterwards. Whatever a test leaves there has to be removed
// by hand.
class Interp : public kel_test::Runtime {
 protected:
  KelActionInterpreter& in() { return *KelActionInterpreter::Get(); }
  // Runs the assembled code as a sized block ended by Return and answers
  // the value it leaves (one reference for the caller).
  KelValue* RunSized(Asm& a) {
    // End in a sized block pushes undefined, so the value survives only if Return really stops the
    // block before the End byte.
    a.Op(0x3E).Op(0);
    const KelCodeImage& image = a.Link();
    int before = in().stackSize();
    in().runActions(&image, a.Code(), nullptr, static_cast<int>(image.size - 16));
    // Checked against the size before the run, so tests may keep entries of their own underneath.
    // It also shows that leftovers below the result were dropped.
    EXPECT_EQ(in().stackSize(), before + 1);
    return in().stackGetPop();
  }
  // The integer a block leaves, or INT_MIN when it leaves another kind.
  int RunInt(Asm& a) {
    KelValue* v = RunSized(a);
    // The sentinel differs from every number the tests expect, so a result of the wrong kind fails
    // the comparison. The type is checked before the cast.
    int r = v && v->GetType() == KEL_TYPE_INTEGER ? static_cast<KelInteger*>(v)->GetInt() : INT32_MIN;
    if (v) v->Release();
    return r;
  }
};

// Every code the linker accepts runs a handler of its own: none answers
// with the unknown-opcode stop of a code without a name (End ends the loop
// before a handler is asked).
TEST(InterpTable, EveryNamedCodeHasItsHandler) {
  // Code 0x01 has no name and so serves as the sample of the fallback handler; comparing function
  // pointers avoids running anything. The loop starts at 1 because End is handled by runActions
  // itself.
  const KelOpHandler unknown = KelGetOpHandler(0x01);
  ASSERT_EQ(KelOpName(0x01), nullptr);
  for (int code = 1; code <= 0xB8; ++code)
    if (KelOpName(code)) EXPECT_NE(KelGetOpHandler(code), unknown) << KelOpName(code);
}

TEST_F(Interp, LiteralPushes) {
  // The rows take the edges of each width: 0xFF and 00 80 prove the sign extension, 34 12 the byte
  // order. Multi-byte operands directly follow the opcode, with no padding.
  struct Case {
    const char* name;
    std::vector<std::uint8_t> code;
    int type;
    double value;
  } cases[] = {
      {"PushInt8 0xFF", {0xB5, 0xFF}, KEL_TYPE_INTEGER, -1},
      {"PushInt8 0x7F", {0xB5, 0x7F}, KEL_TYPE_INTEGER, 127},
      {"PushInt16 00 80", {0xB6, 0x00, 0x80}, KEL_TYPE_INTEGER, -32768},
      {"PushInt16 34 12", {0xB6, 0x34, 0x12}, KEL_TYPE_INTEGER, 0x1234},
      {"PushInt32", {0xB7, 0x78, 0x56, 0x34, 0x92}, KEL_TYPE_INTEGER, static_cast<std::int32_t>(0x92345678u)},
      {"PushFloat 1.5", {0xB4, 0x00, 0x00, 0xC0, 0x3F}, KEL_TYPE_FLOAT, 1.5},
      {"PushFloat -0.1f", {0xB4, 0xCD, 0xCC, 0xCC, 0xBD}, KEL_TYPE_FLOAT, -0.1f},
      {"PushZero", {0x59}, KEL_TYPE_INTEGER, 0},
      {"PushOne", {0x5A}, KEL_TYPE_INTEGER, 1},
      {"PushTrue", {0x73}, KEL_TYPE_BOOLEAN, 1},
      {"PushFalse", {0x74}, KEL_TYPE_BOOLEAN, 0},
      {"PushUndefined", {0x75}, KEL_TYPE_NONE, 0},
      {"PushNull", {0x76}, KEL_TYPE_NONE, 0},
  };
  for (const Case& c : cases) {
    Asm a;
    for (std::uint8_t b : c.code) a.Byte(b);
    KelValue* v = RunSized(a);
    ASSERT_NE(v, nullptr) << c.name;
    EXPECT_EQ(v->GetType(), c.type) << c.name;
    if (c.type == KEL_TYPE_NONE) {
      // Compared by address: PushUndefined and PushNull both push the one shared undefined value.
      EXPECT_EQ(v, KelUndefined()) << c.name;
    } else {
      EXPECT_EQ(ToFloat(v), c.value) << c.name;
    }
    v->Release();
  }
}

TEST_F(Interp, PushStringsAndNames) {
  struct Case {
    const char* name;
    std::uint8_t op;
    const char* want;
  } cases[] = {{"PushStringThis", 0x56, "this"}, {"PushStringGlobal", 0x58, "_global"}, {"PushString", 0xA1, "골 넣기 goal"}};
  for (const Case& c : cases) {
    Asm a;
    if (c.op == 0xA1)
      a.Text(0xA1, c.want);
    else
      a.Op(c.op);
    KelValue* v = RunSized(a);
    ASSERT_EQ(v->GetType(), KEL_TYPE_STRING) << c.name;
    EXPECT_STREQ(static_cast<KelString*>(v)->GetText().c_str(), c.want) << c.name;
    v->Release();
  }
}

TEST_F(Interp, TopLevelBlockLeavesTheStackAsItFoundIt) {
  // Lies below the block's base, so it must survive. The block adds 0, 1, 7 and true, making five
  // entries, and the cleanup pops 5 - 1 = 4.
  in().stackPush(KelInteger::Create(42));
  Asm a;
  a.Op(0x59).Op(0x5A).Push({KelInteger::Create(7), KelBoolean::Create(true)});
  std::size_t endAt = a.Here();
  a.Op(0);
  const KelCodeImage& image = a.Link();
  const std::uint8_t* end = in().runActions(&image, a.Code(), nullptr, -1);
  EXPECT_EQ(end, image.base + endAt + 1);  // just past the End byte
  ASSERT_EQ(in().stackSize(), 1);
  EXPECT_EQ(ToInteger(in().stackAt(0)), 42);
  // The block pushed its own "this" at the start and must have taken it off again.
  EXPECT_EQ(in().thisStack.count, 0);
  in().stackPop();
}

TEST_F(Interp, SizedBlockWithoutReturnLeavesUndefinedAndReturnLeavesTheTop) {
  {
    Asm a;
    a.Op(0x59).Op(0x5A);
    const KelCodeImage& image = a.Link();
    // The limit of 2 covers exactly the two one-byte opcodes. The length check then pushes
    // undefined on top of 0 and 1, and the cleanup keeps that top and drops the other two.
    in().runActions(&image, a.Code(), nullptr, 2);
    ASSERT_EQ(in().stackSize(), 1);
    EXPECT_EQ(in().stackAt(0), KelUndefined());
    in().stackPop();
  }
  {
    Asm a;
    a.Op(0xB5).Byte(3).Op(0xB5).Byte(9);
    // RunInt appends Return, which leaves the top, 9; the 3 below it is discarded.
    EXPECT_EQ(RunInt(a), 9);
    EXPECT_EQ(in().stackSize(), 0);
  }
}

TEST_F(Interp, ReturnInATopLevelBlockEndsThatBlockOnly) {
  Asm a;
  a.Op(0x5A).Op(0x87).Align().U32(0).Op(0x3E).Op(0x59).Op(0x87).Align().U32(0).Op(0);
  const KelCodeImage& image = a.Link();
  // Opened by hand because runActions does not do it, and runTopLevel would close the window
  // before register 0 could be read.
  int saved = in().openRegisterWindow();
  in().runActions(&image, a.Code(), nullptr, -1);
  EXPECT_EQ(ToInteger(in().getRegister(0)), 1);  // the store after Return never ran
  in().closeRegisterWindow(saved);
  EXPECT_EQ(in().stackSize(), 0);
}

TEST_F(Interp, PopNeverGoesBelowTheBlockBase) {
  // With this entry the block's base is 1, so both Pops find the stack at its base and do nothing.
  // The 5 then goes on top as the result.
  in().stackPush(KelInteger::Create(42));
  Asm a;
  a.Op(0x17).Op(0x17).Op(0xB5).Byte(5);
  EXPECT_EQ(RunInt(a), 5);
  ASSERT_EQ(in().stackSize(), 1);
  EXPECT_EQ(ToInteger(in().stackAt(0)), 42);
  in().stackPop();
}

TEST_F(Interp, DuplicateAndSwap) {
  Asm a;
  // 1 2 swap -> 2 1; dup -> 2 1 1; pop pop -> 2
  a.Op(0x5A).Op(0xB5).Byte(2).Op(0x4D).Op(0x4C).Op(0x17).Op(0x17);
  // The swap decides the result: without it the stack would be 1 2 2 after the duplicate, and the
  // two pops would leave 1.
  EXPECT_EQ(RunInt(a), 2);
}

// Truth tests of If and IfFalse; each row says whether If branches.
TEST_F(Interp, IfAndIfFalseFollowTheTruthTest) {
  auto str = [](const char* t) { return KelString::Create(GWStringC(t)); };
  // The version matters for strings alone in these rows: "0x0" and "abc" are false under version 6
  // and true under 7, while an empty string is false in both.
  struct Case {
    const char* name;
    int version;
    std::function<KelValue*()> make;
    bool branches;
  } cases[] = {
      {"v6 \"0x10\"", 6, [&] { return str("0x10"); }, true},
      {"v6 \"0x0\"", 6, [&] { return str("0x0"); }, false},
      {"v7 \"0x0\"", 7, [&] { return str("0x0"); }, true},
      {"v6 letters", 6, [&] { return str("abc"); }, false},
      {"v7 letters", 7, [&] { return str("abc"); }, true},
      {"v6 \"2.5\"", 6, [&] { return str("2.5"); }, true},
      {"v7 shared empty", 7, [&] { return KelString::Create(GWStringC()); }, false},
      {"v6 shared empty", 6, [&] { return KelString::Create(GWStringC()); }, false},
      {"float NaN", 6, [] { return KelFloat::Create(std::nanf("")); }, true},
      {"float 0", 6, [] { return KelFloat::Create(0.0f); }, false},
      {"integer -1", 6, [] { return KelInteger::Create(-1); }, true},
      {"integer 0", 6, [] { return KelInteger::Create(0); }, false},
      {"false", 6, [] { return KelBoolean::Create(false); }, false},
      {"undefined", 6, [] { return KelUndefined(); }, false},
      {"object", 6, [] { return KelObject::Create(); }, true},
  };
  // The script version is shared state that later tests would see, so it is put back after the
  // loop.
  int saved = KelScriptVersion();
  for (const Case& c : cases) {
    KelScriptVersion() = c.version;
    for (std::uint8_t op : {0x9D, 0xB8}) {
      Asm a;
      // The value is made anew for each opcode, since the branch pops its condition.
      a.Push({c.make()});
      std::size_t b = a.Branch(op);
      a.Op(0xB5).Byte(1).Op(0x3E);  // not taken: 1
      a.Bind(b);
      a.Op(0xB5).Byte(2);  // taken: 2
      bool taken = RunInt(a) == 2;
      // IfFalse must give the opposite answer for the same value, so one table covers both
      // opcodes.
      EXPECT_EQ(taken, op == 0x9D ? c.branches : !c.branches) << c.name << (op == 0x9D ? " If" : " IfFalse");
    }
    EXPECT_EQ(in().stackSize(), 0) << c.name;
  }
  KelScriptVersion() = saved;
}

TEST_F(Interp, JumpZeroContinuesAndANegativeJumpGoesBack) {
  Asm a;
  std::size_t zero = a.Branch(0x99);
  // Bound right behind its own operand, which makes the offset 0; execution simply goes on to the
  // next jump.
  a.Bind(zero);
  std::size_t forward = a.Branch(0x99);
  // Skipped by the forward jump and reached only from behind. The path pushes 2, jumps back,
  // pushes 1 and returns, so 1 is the result; a backward jump that failed would leave 2.
  std::size_t back = a.Here();
  a.Op(0xB5).Byte(1).Op(0x3E);
  a.Bind(forward);
  a.Op(0xB5).Byte(2);
  std::size_t again = a.Branch(0x99);
  a.Bind(again, back);
  KelValue* v = RunSized(a);
  EXPECT_EQ(ToInteger(v), 1);
  v->Release();
}

// Aligned operands start at the next multiple of 4 of the memory address.
TEST_F(Interp, AlignedOperandsSkipZeroToThreeBytes) {
  // Four neighbouring start positions cover every padding from 0 to 3 bytes.
  for (int lead = 0; lead < 4; ++lead) {
    Asm a;
    for (int i = 0; i < lead; ++i) a.Op(0x08);  // ToggleQuality: a one-byte no-op
    std::size_t opAt = a.Here();
    a.Op(0x87);
    // Hand-placed padding: none when the opcode sits at 3 mod 4, three when at 0.
    int pad = static_cast<int>((4 - (opAt + 1) % 4) % 4);
    EXPECT_EQ(pad, opAt % 4 == 3 ? 0 : (opAt % 4 == 0 ? 3 : pad));
    // The filler is not zero, so an operand read from the wrong place gives an index other than 2.
    for (int i = 0; i < pad; ++i) a.Byte(0xEE);
    a.U32(2);
    a.Op(0);
    // The value changes with each round, so one left over from an earlier round cannot pass.
    in().stackPush(KelInteger::Create(11 + lead));
    const KelCodeImage& image = a.Link();
    int saved = in().openRegisterWindow();
    in().runActions(&image, a.Code(), nullptr, -1);
    EXPECT_EQ(ToInteger(in().getRegister(2)), 11 + lead) << "lead " << lead;
    // Storing to index 2 widens the window to cover 0 to 2, hence 3.
    EXPECT_EQ(in().registerWindowCount(), 3);
    in().closeRegisterWindow(saved);
    in().stackPop();
  }
}

TEST_F(Interp, RegisterWindowsOpenAndClose) {
  KelActionInterpreter& i = in();
  int outer = i.openRegisterWindow();
  EXPECT_EQ(i.registerWindowBase(), 0);
  i.setRegister(1, KelInteger::Create(10));
  EXPECT_EQ(i.registerWindowCount(), 2);
  int inner = i.openRegisterWindow();
  // The new window starts where the outer one ends: registers 0 and 1 are in use, so its base is
  // 2. Its count starts at 0 and grows with the highest index stored.
  EXPECT_EQ(i.registerWindowBase(), 2);
  EXPECT_EQ(i.registerWindowCount(), 0);
  Asm a;
  a.Op(0x5A).Aligned(0x87, {5}).Op(0);
  const KelCodeImage& image = a.Link();
  i.runActions(&image, a.Code(), nullptr, -1);
  EXPECT_EQ(i.registerWindowCount(), 6);
  // Register 5 of the inner window is slot 7 of the file. The outer registers are not touched.
  EXPECT_EQ(ToInteger(i.registers[2 + 5]), 1);
  i.closeRegisterWindow(inner);
  EXPECT_EQ(i.registerWindowBase(), 0);
  EXPECT_EQ(i.registerWindowCount(), 2);
  // Closing resets slots 2 to 7, the six the inner window had grown to, so the next window to use
  // them finds no old values.
  for (int r = 2; r < 8; ++r) EXPECT_EQ(i.registers[r], KelUndefined()) << "slot " << r;
  EXPECT_EQ(ToInteger(i.getRegister(1)), 10);
  i.closeRegisterWindow(outer);
  EXPECT_EQ(i.registers[1], KelUndefined());
  EXPECT_EQ(i.registerWindowCount(), 0);
}

TEST_F(Interp, PushResolvesRegisterAndPoolReferences) {
  KelActionInterpreter& i = in();
  int w = i.openRegisterWindow();
  i.setRegister(3, KelInteger::Create(33));
  KelValue* hidden = KelRegister::Create(3);
  hidden->SetDefined(false);  // not a live reference: pushed as it is
  Asm a;
  a.Values(0x88, {KelInteger::Create(100), KelInteger::Create(101), KelString::Create(GWStringC("pool"))});
  // The last value lands on top, so the stores below run in reverse: register 0 gets the hidden
  // reference, 1 gets pool entry 1 (101) and 2 gets the content of register 3 (33).
  a.Push({KelRegister::Create(3), KelLookup::Create(1), hidden});
  // Keep the three on the stack through registers 0..2.
  a.Aligned(0x87, {0}).Op(0x17).Aligned(0x87, {1}).Op(0x17).Aligned(0x87, {2}).Op(0x17);
  a.Op(0xA2).Byte(2).Aligned(0x87, {4}).Op(0x17);                  // PushConstant8 2
  a.Op(0xA3).Byte(0).Byte(0).Aligned(0x87, {5}).Op(0x17);          // PushConstant16 0
  a.Op(0xA2).Byte(9).Aligned(0x87, {6}).Op(0x17).Op(0);            // beyond the pool
  const KelCodeImage& image = a.Link();
  i.runActions(&image, a.Code(), nullptr, -1);
  EXPECT_EQ(i.getRegister(0)->GetType(), KEL_TYPE_REGISTER);  // the undefined-flag reference
  EXPECT_EQ(ToInteger(i.getRegister(1)), 101);
  EXPECT_EQ(ToInteger(i.getRegister(2)), 33);
  GWStringC t;
  ToString(i.getRegister(4), t);
  EXPECT_STREQ(t.c_str(), "pool");
  EXPECT_EQ(ToInteger(i.getRegister(5)), 100);
  EXPECT_EQ(i.getRegister(6), KelUndefined());
  // The interpreter points straight at the image's constants; ConstantPool was linked first, so
  // its values start the array.
  EXPECT_EQ(i.constantPool(), image.constants);
  EXPECT_EQ(i.poolCount, 3);
  i.closeRegisterWindow(w);
  // The pool still points into this test's image, so it is reset before a later test could look
  // something up through it.
  i.setConstantPool(0, nullptr);
}

TEST_F(Interp, OpcodesWithoutHandlerStopTheBlockWithATraceLine) {
  struct Case {
    const char* name;
    std::uint8_t op;
    const char* line;
  } cases[] = {
      {"string greater", 0x68, "KelActionInterpreter: opcode 0x68 has no handler\n"},
      {"no handler", 0x01, "KelActionInterpreter: opcode 0x01 has no handler\n"},
      {"above the table", 0xC0, "KelActionInterpreter: opcode 0xC0 has no handler\n"},
  };
  // The three codes cover gaps inside the name table and one above it, where only the handler
  // table has an entry. Traces are cleared per row so that exactly one line is expected.
  for (const Case& c : cases) {
    Log().traces.clear();
    Asm a;
    a.Op(0xB5).Byte(1).Op(c.op).Op(0xB5).Byte(2);
    KelValue* v = RunSized(a);
    // A fault pushes no undefined, unlike reaching the end, so the 1 from before the bad opcode is
    // the value left.
    EXPECT_EQ(ToInteger(v), 1) << c.name;  // the block stopped before the second push
    v->Release();
    ASSERT_EQ(Log().traces.size(), 1u) << c.name;
    EXPECT_EQ(Log().traces[0], c.line) << c.name;
  }
  EXPECT_FALSE(KelOpHasHandler(0x01));
  // 0xB8 is the last entry of the name table and 0xB9 the first code outside it, so the two calls
  // check both sides of the bound.
  EXPECT_TRUE(KelOpHasHandler(0xB8));
  EXPECT_FALSE(KelOpHasHandler(0xB9));
}

TEST_F(Interp, ValueStackOverflowStopsTheBlockAndTheStackRecovers) {
  const int capacity = in().stackCapacity();
  ASSERT_EQ(capacity, 384);
  Asm a;
  // An endless loop that pushes 1 on every round: 384 pushes fit and the next one faults, which is
  // what ends the block.
  std::size_t loop = a.Here();
  a.Op(0x5A);
  std::size_t back = a.Branch(0x99);
  a.Bind(back, loop);
  a.Op(0);
  const KelCodeImage& image = a.Link();
  Log().traces.clear();
  in().runTopLevel(&image, a.Code(), nullptr);
  // runActions drops all 384 entries on the way out, and the single trace shows that nothing ran
  // after the fault.
  EXPECT_EQ(in().stackSize(), 0);
  ASSERT_EQ(Log().traces.size(), 1u);
  EXPECT_EQ(Log().traces[0], "KelActionInterpreter: value stack full (384 entries)\n");
}

TEST_F(Interp, StoreRegisterBeyondTheFileStopsTheBlock) {
  Asm a;
  // The file holds registers 0 to 127, so 128 is the first bad index. The second store, to
  // register 0, would be visible if the block went on.
  a.Op(0x5A).Aligned(0x87, {128}).Op(0x5A).Aligned(0x87, {0}).Op(0);
  const KelCodeImage& image = a.Link();
  Log().traces.clear();
  int w = in().openRegisterWindow();
  in().runActions(&image, a.Code(), nullptr, -1);
  EXPECT_EQ(in().getRegister(0), KelUndefined());
  // The refused store must not widen the window either.
  EXPECT_EQ(in().registerWindowCount(), 0);
  in().closeRegisterWindow(w);
  ASSERT_EQ(Log().traces.size(), 1u);
  EXPECT_EQ(Log().traces[0], "KelActionInterpreter: register 128 beyond the register file (128)\n");
}

TEST_F(Interp, UncaughtThrowPrintsTwoWarningsAndTheNextBlockRuns) {
  Asm a;
  // Throw takes the string as the exception, and the push and store behind it must not run.
  a.Text(0xA1, "나쁜 일 bad").Op(0x2A).Op(0x5A).Aligned(0x87, {0}).Op(0);
  const KelCodeImage& image = a.Link();
  Log().traces.clear();
  in().runTopLevel(&image, a.Code(), nullptr);
  ASSERT_EQ(Log().traces.size(), 2u);
  EXPECT_EQ(Log().traces[0], "<WARNING> Actionscript un-caught exception encountered\n");
  EXPECT_EQ(Log().traces[1], "<WARNING> Actionscript error message: \"나쁜 일 bad\"\n");
  EXPECT_EQ(in().pendingException, nullptr);
  EXPECT_EQ(in().stackSize(), 0);
  // A second block on the same interpreter: with the exception still pending its loop would not
  // start, and no 8 would be left.
  Asm b;
  b.Op(0xB5).Byte(8);
  EXPECT_EQ(RunInt(b), 8);
}

}  // namespace
