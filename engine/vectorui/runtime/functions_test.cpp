// Script functions, calls, scopes, with and exceptions on assembled blocks.
#include <functional>
#include <string>
#include <vector>

#include "engine/vectorui/runtime/actions.h"
#include "engine/vectorui/runtime/convert.h"
#include "engine/vectorui/runtime/functions.h"
#include "engine/vectorui/runtime/kelasm_test.h"
#include "engine/vectorui/runtime/kelstring.h"
#include "engine/vectorui/runtime/scope.h"
#include "engine/vectorui/runtime/testhost_test.h"

namespace {
using kel_test::Asm;
using kel_test::Log;

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// log(x): records the text of its argument.
KelValue* LogNative(KelValue*, int argc) {
  GWStringC t;
  // Undefined is named: its text under version 6 is empty.
  KelValue* v = argc > 0 ? KelActionInterpreter::Get()->stackAt(0) : nullptr;
  if (v == KelUndefined()) t = "undefined";
  else if (v) ToString(v, t);
  Calls().push_back(argc > 0 ? t.c_str() : "-");
  return KelUndefined();
}
// self(): answers its this object.
KelValue* SelfNative(KelValue* self, int) { return self; }
// sum(a, b): a fresh integer.
KelValue* SumNative(KelValue*, int argc) {
  int s = 0;
  for (int i = 0; i < argc; ++i) s += ToInteger(KelExtObject::GetParam(i));
  return KelInteger::Create(s);
}
// argc(): the count, and whether GetParam answers null at the count.
KelValue* ArgcNative(KelValue*, int argc) {
  return KelInteger::Create(KelExtObject::GetParam(argc) == nullptr ? argc : -1);
}

// given(x): 1 when GetParam hands the argument over, 0 when it answers null.
KelValue* GivenNative(KelValue*, int) { return KelInteger::Create(KelExtObject::GetParam(0) ? 1 : 0); }

KelValue* Str(const char* t) { return KelString::Create(GWStringC(t)); }
KelValue* Int(int i) { return KelInteger::Create(i); }

class Calls_ : public kel_test::Runtime {
 protected:
  void SetUp() override {
    Runtime::SetUp();
    Calls().clear();
    target_ = KelObject::Create();
    target_->AddRef();
    target_->Set("log", KelNativeFunction::Create(LogNative));
    target_->Set("self", KelNativeFunction::Create(SelfNative));
    target_->Set("sum", KelNativeFunction::Create(SumNative));
    target_->Set("argc", KelNativeFunction::Create(ArgcNative));
    target_->Set("given", KelNativeFunction::Create(GivenNative));
  }
  void TearDown() override {
    target_->Release();
    KelFlushPending();
    Runtime::TearDown();
  }
  KelActionInterpreter& in() { return *KelActionInterpreter::Get(); }

  // Pushes the log call of one value: log(v).
  static void Log_(Asm& a, KelValue* v) { a.Push({v, Int(1), Str("log")}).Op(0x5B); }

  // Runs the code as a top-level block on the target; traces start empty.
  void RunTop(Asm& a) {
    a.Op(0);
    const KelCodeImage& image = a.Link();
    Log().traces.clear();
    in().runTopLevel(&image, a.Code(), target_);
    EXPECT_EQ(in().stackSize(), 0);
    EXPECT_EQ(in().thisStack.count, 0);
    EXPECT_EQ(in().registerWindowBase(), 0);
    EXPECT_EQ(in().registerWindowCount(), 0);
    EXPECT_EQ(in().localScope, nullptr);
    EXPECT_EQ(in().currentFunction, nullptr);
  }
  // The calls logged, joined by spaces.
  static std::string Logged() {
    std::string s;
    for (auto& c : Calls()) s += (s.empty() ? "" : " ") + c;
    return s;
  }

  KelObject* target_ = nullptr;
};

TEST_F(Calls_, ANativeReturningAFreshIntegerLeavesExactlyItInPlaceOfItsArguments) {
  in().stackPush(Int(99));
  Asm a;
  a.Push({Int(30), Int(12), Int(2), Str("sum")}).Op(0x3D).Op(0x3E).Op(0);
  const KelCodeImage& image = a.Link();
  in().runActions(&image, a.Code(), target_, static_cast<int>(image.size));
  ASSERT_EQ(in().stackSize(), 2);
  EXPECT_EQ(in().stackAt(0)->GetType(), KEL_TYPE_INTEGER);
  EXPECT_EQ(ToInteger(in().stackAt(0)), 42);
  EXPECT_EQ(in().stackAt(0)->GetRefCount(), 1u);
  EXPECT_EQ(ToInteger(in().stackAt(1)), 99);
  in().stackPop(2);
}

TEST_F(Calls_, GetParamAtOrBeyondTheArgumentCountIsNull) {
  Asm a;
  a.Push({Int(5), Int(6), Int(2), Str("argc")}).Op(0x3D);
  a.Push({Int(1), Str("log")}).Op(0x5B);  // log(result)
  RunTop(a);
  EXPECT_EQ(Logged(), "2");
}

// Undefined is the defined flag clear: the undefined value, and also an
// object that lost its flag as an unloaded clip does.
TEST_F(Calls_, GetParamOfAnUndefinedArgumentIsNull) {
  KelObject* unloaded = KelObject::Create();
  unloaded->AddRef();
  unloaded->SetDefined(false);
  // Made per case: each run's flush takes the fresh values nobody holds.
  struct Case {
    KelValue* (*argument)(KelObject* unloaded);
    const char* given;
  } cases[] = {{[](KelObject*) -> KelValue* { return KelUndefined(); }, "0"},
               {[](KelObject* u) -> KelValue* { return u; }, "0"},
               {[](KelObject*) -> KelValue* { return Int(0); }, "1"},
               {[](KelObject*) -> KelValue* { return KelObject::Create(); }, "1"}};
  for (const Case& c : cases) {
    Calls().clear();
    Asm a;
    a.Push({c.argument(unloaded), Int(1), Str("given")}).Op(0x3D);
    a.Push({Int(1), Str("log")}).Op(0x5B);
    RunTop(a);
    EXPECT_EQ(Logged(), c.given);
  }
  unloaded->SetDefined(true);
  unloaded->Release();
}

TEST_F(Calls_, ADottedPathCallsTheFunctionWithItsObjectAsThis) {
  KelObject* a1 = KelObject::Create();
  KelObject* b1 = KelObject::Create();
  target_->Set("a", a1);
  a1->Set("b", b1);
  b1->Set("f", KelNativeFunction::Create(SelfNative));
  struct Case {
    const char* path;
    KelValue* want;
  } cases[] = {{"a.b.f", b1}, {"self", target_}, {"a:b.f", b1}};
  for (const Case& c : cases) {
    Asm a;
    a.Push({Int(0), Str(c.path)}).Op(0x3D).Op(0x3E).Op(0);
    const KelCodeImage& image = a.Link();
    in().runActions(&image, a.Code(), target_, static_cast<int>(image.size));
    ASSERT_EQ(in().stackSize(), 1) << c.path;
    EXPECT_EQ(in().stackAt(0), c.want) << c.path;
    in().stackPop();
  }
}

// DefineFunction2 "g" with the given flags and parameters, whose body
// returns register r.
void DefineReturnsRegister(Asm& a, std::uint16_t flags, std::vector<std::pair<std::uint32_t, std::string>> params,
                           int r) {
  std::size_t rec = a.DefineFunction2("g", flags, params);
  a.Push({KelRegister::Create(r)}).Op(0x3E);
  a.EndFunction2(rec);
}

TEST_F(Calls_, DefineFunction2PreloadsAndParameterRegisters) {
  KelGetBuiltins().global = target_;  // a stand-in global object
  struct Case {
    const char* name;
    std::uint16_t flags;
    std::vector<std::pair<std::uint32_t, std::string>> params;
    int reg;
    std::string want;
  } cases[] = {
      {"this in 1", 0x0001, {}, 1, "[object Object]"},
      {"arguments in 1 is undefined", 0x0004, {}, 1, "undefined"},
      {"this, _global: _global in 2", 0x0101, {}, 2, "[object Object]"},
      {"this, arguments, _global: arguments in 2", 0x0105, {}, 2, "undefined"},
      {"parameter in register 3", 0x0001, {{3, "x"}}, 3, "7"},
      {"parameter beyond the arguments", 0x0000, {{1, "x"}, {2, "y"}}, 2, "undefined"},
      {"register beyond the window's count", 0x0000, {}, 5, "undefined"},
  };
  for (const Case& c : cases) {
    Calls().clear();
    Asm a;
    DefineReturnsRegister(a, c.flags, c.params, c.reg);
    a.Push({Int(7), Int(1), Str("g")}).Op(0x3D);
    a.Push({Int(1), Str("log")}).Op(0x5B);
    RunTop(a);
    EXPECT_EQ(Logged(), c.want) << c.name;
  }
  KelGetBuiltins().global = nullptr;
}

TEST_F(Calls_, RegisterWindowsAroundFunction2CallsAndFunction1SharesTheCallers) {
  // r0 := 1 at top level; g (DefineFunction2) stores 2 in its own r0; f
  // (DefineFunction) stores 3 in the caller's r0.
  Asm a;
  std::size_t g = a.DefineFunction2("g", 0, {});
  a.Push({Int(2)}).Aligned(0x87, {0}).Op(0x3E);
  a.EndFunction2(g);
  std::size_t f = a.DefineFunction("f", {});
  a.Push({Int(3)}).Aligned(0x87, {0}).Op(0x3E);
  a.EndFunction(f);
  a.Push({Int(1)}).Aligned(0x87, {0}).Op(0x17);
  a.Push({Int(0), Str("g")}).Op(0x5B);
  a.Push({KelRegister::Create(0), Int(1), Str("log")}).Op(0x5B);
  a.Push({Int(0), Str("f")}).Op(0x5B);
  a.Push({KelRegister::Create(0), Int(1), Str("log")}).Op(0x5B);
  RunTop(a);
  EXPECT_EQ(Logged(), "1 3");
  for (int r = 0; r < 8; ++r) EXPECT_EQ(in().registers[r], KelUndefined()) << "slot " << r;
}

TEST_F(Calls_, ArgumentsBindByNameAndMissingOnesAreUndefined) {
  Asm a;
  std::size_t f = a.DefineFunction("f", {"x", "y"});
  a.Op(0xA4).Align();
  a.TextWord("y");
  a.Push({Int(1), Str("log")}).Op(0x5B);
  a.Op(0xA4).Align();
  a.TextWord("x");
  a.Op(0x3E);
  a.EndFunction(f);
  a.Push({Int(5), Int(1), Str("f")}).Op(0x3D);  // f(5)
  a.Push({Int(1), Str("log")}).Op(0x5B);
  a.Push({Int(9), Int(8), Int(7), Int(3), Str("f")}).Op(0x3D);  // f(7, 8, 9)
  a.Push({Int(1), Str("log")}).Op(0x5B);
  RunTop(a);
  EXPECT_EQ(Logged(), "undefined 5 8 7");
  EXPECT_EQ(target_->Lookup("x"), nullptr);  // parameters are locals
}

TEST_F(Calls_, AClosureReadsTheOuterCallsLocalsAfterItReturned) {
  // outer(x) { return function () { return x; }; }
  Asm a;
  std::size_t outer = a.DefineFunction("outer", {"x"});
  std::size_t inner = a.DefineFunction("", {});
  a.Op(0xA4).Align();
  a.TextWord("x");
  a.Op(0x3E);
  a.EndFunction(inner);
  a.Op(0x3E);
  a.EndFunction(outer);
  a.Push({Str("골"), Int(1), Str("outer")}).Op(0x3D);  // [inner]
  a.Push({Int(0)}).Op(0x4D).Op(0x3D);                   // inner()
  a.Push({Int(1), Str("log")}).Op(0x5B);
  a.Push({Int(0), Str("x")}).Op(0x3D);  // no x outside
  a.Push({Int(1), Str("log")}).Op(0x5B);
  RunTop(a);
  EXPECT_EQ(Logged(), "골 undefined");
}

TEST_F(Calls_, ANamedFunctionInsideAFunctionBecomesAMemberOfTheTarget) {
  Asm a;
  std::size_t outer = a.DefineFunction("outer", {});
  std::size_t inner = a.DefineFunction("inner", {});
  a.EndFunction(inner);
  a.EndFunction(outer);
  a.Push({Int(0), Str("outer")}).Op(0x5B);
  RunTop(a);
  KelValue* f = target_->Lookup("inner");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->GetType(), KEL_TYPE_SCRIPT_FUNCTION);
}

TEST_F(Calls_, TheSecondCallStartsWithTheScopeSizeTheFirstReached) {
  std::vector<std::string> params;
  for (int i = 0; i < 9; ++i) params.push_back("p" + std::to_string(i));
  Asm a;
  std::size_t f = a.DefineFunction("f", params);
  a.EndFunction(f);
  a.Push({Int(0), Str("f")}).Op(0x5B);
  RunTop(a);
  auto* fn = static_cast<KelScriptFunctionBase*>(target_->Lookup("f"));
  ASSERT_NE(fn, nullptr);
  EXPECT_EQ(fn->GetRememberedScopeSize(), 16);
}

// Try, catch and finally: each row's code and the calls it logs, and the
// exception left uncaught (empty for none).
TEST_F(Calls_, TryCatchFinallyOrder) {
  struct Case {
    const char* name;
    std::function<void(Asm&)> code;
    const char* logged;
    const char* uncaught;
  } cases[] = {
      {"try, finally, no throw",
       [](Asm& a) {
         std::size_t t = a.Try(0x02, 0, "");
         Log_(a, Int(1));
         a.EndTryBlock(t, 0);
         a.EndTryBlock(t, 1);
         Log_(a, Int(3));
         a.EndTryBlock(t, 2);
         Log_(a, Int(4));
       },
       "1 3 4", ""},
      {"throw caught by name, then finally",
       [](Asm& a) {
         std::size_t t = a.Try(0x03, 0, "e");
         Log_(a, Int(1));
         a.Push({Str("boom")}).Op(0x2A);
         Log_(a, Int(9));
         a.EndTryBlock(t, 0);
         a.Op(0xA4).Align();
         a.TextWord("e");
         a.Push({Int(1), Str("log")}).Op(0x5B);
         a.EndTryBlock(t, 1);
         Log_(a, Int(3));
         a.EndTryBlock(t, 2);
         Log_(a, Int(4));
       },
       "1 boom 3 4", ""},
      {"caught into a register",
       [](Asm& a) {
         std::size_t t = a.Try(0x05, 2, "");
         a.Push({Str("r")}).Op(0x2A);
         a.EndTryBlock(t, 0);
         Log_(a, KelRegister::Create(2));
         a.EndTryBlock(t, 1);
         a.EndTryBlock(t, 2);
       },
       "r", ""},
      {"throw with only finally stays pending",
       [](Asm& a) {
         std::size_t t = a.Try(0x02, 0, "");
         a.Push({Str("kept")}).Op(0x2A);
         a.EndTryBlock(t, 0);
         a.EndTryBlock(t, 1);
         Log_(a, Int(3));
         a.EndTryBlock(t, 2);
         Log_(a, Int(9));
       },
       "3", "kept"},
      {"rethrow from catch runs finally",
       [](Asm& a) {
         std::size_t t = a.Try(0x03, 0, "e");
         a.Push({Str("first")}).Op(0x2A);
         a.EndTryBlock(t, 0);
         a.Push({Str("second")}).Op(0x2A);
         a.EndTryBlock(t, 1);
         Log_(a, Int(3));
         a.EndTryBlock(t, 2);
         Log_(a, Int(9));
       },
       "3", "second"},
      {"a throw in finally replaces the pending one",
       [](Asm& a) {
         std::size_t t = a.Try(0x02, 0, "");
         a.Push({Str("old")}).Op(0x2A);
         a.EndTryBlock(t, 0);
         a.EndTryBlock(t, 1);
         a.Push({Str("new")}).Op(0x2A);
         a.EndTryBlock(t, 2);
       },
       "", "new"},
      {"return inside try ends that block only",
       [](Asm& a) {
         std::size_t t = a.Try(0x02, 0, "");
         Log_(a, Int(1));
         a.Op(0x3E);
         Log_(a, Int(9));
         a.EndTryBlock(t, 0);
         a.EndTryBlock(t, 1);
         Log_(a, Int(3));
         a.EndTryBlock(t, 2);
         Log_(a, Int(4));
       },
       "1 3 4", ""},
  };
  for (const Case& c : cases) {
    Calls().clear();
    Asm a;
    c.code(a);
    RunTop(a);
    EXPECT_EQ(Logged(), c.logged) << c.name;
    if (*c.uncaught) {
      ASSERT_EQ(Log().traces.size(), 2u) << c.name;
      EXPECT_EQ(Log().traces[0], "<WARNING> Actionscript un-caught exception encountered\n") << c.name;
      EXPECT_EQ(Log().traces[1], std::string("<WARNING> Actionscript error message: \"") + c.uncaught + "\"\n")
          << c.name;
    } else {
      EXPECT_TRUE(Log().traces.empty()) << c.name;
    }
    EXPECT_EQ(in().pendingException, nullptr) << c.name;
  }
}

TEST_F(Calls_, AThrowInACalledFunctionStopsTheCallerAndATryCatchesItWithTheCalleesValuesGone) {
  Asm a;
  std::size_t f = a.DefineFunction("f", {});
  a.Push({Int(1), Int(2), Int(3), Str("inner")}).Op(0x2A);
  a.EndFunction(f);
  std::size_t t = a.Try(0x01, 0, "e");
  a.Push({Int(50)});
  a.Push({Int(0), Str("f")}).Op(0x3D);
  Log_(a, Int(9));
  a.EndTryBlock(t, 0);
  a.Op(0xA4).Align();
  a.TextWord("e");
  a.Push({Int(1), Str("log")}).Op(0x5B);
  a.EndTryBlock(t, 1);
  a.EndTryBlock(t, 2);
  RunTop(a);
  EXPECT_EQ(Logged(), "inner");
}

TEST_F(Calls_, WithReadsTheObjectsMembersAndSkipsOnUndefined) {
  KelObject* o = KelObject::Create();
  o->Set("v", Str("from o"));
  target_->Set("o", o);
  target_->Set("v", Str("from target"));
  Asm a;
  a.Push({Str("o")});
  std::size_t w = a.With();
  a.Op(0xA4).Align();
  a.TextWord("v");
  a.Push({Int(1), Str("log")}).Op(0x5B);
  a.EndWith(w);
  a.Push({KelUndefined()});
  std::size_t skip = a.With();
  Log_(a, Int(9));
  a.EndWith(skip);
  a.Push({Int(5)});
  std::size_t number = a.With();
  Log_(a, Int(9));
  a.EndWith(number);
  a.Op(0xA4).Align();
  a.TextWord("v");
  a.Push({Int(1), Str("log")}).Op(0x5B);
  RunTop(a);
  EXPECT_EQ(Logged(), "from o from target");
}

TEST_F(Calls_, CallsNestedBeyondTheThisStackRaiseAnUncaughtException) {
  Asm a;
  std::size_t f = a.DefineFunction("f", {});
  a.Push({Int(0), Str("f")}).Op(0x5B);
  a.EndFunction(f);
  a.Push({Int(0), Str("f")}).Op(0x5B);
  RunTop(a);
  ASSERT_EQ(Log().traces.size(), 3u);
  EXPECT_EQ(Log().traces[0], "KelActionInterpreter: this-stack full (32 entries)\n");
  EXPECT_EQ(Log().traces[2], "<WARNING> Actionscript error message: \"calls nested too deep\"\n");
}

TEST_F(Calls_, AFunctionWhoseTargetIsGoneYieldsUndefinedWithoutRunning) {
  Asm a;
  std::size_t f = a.DefineFunction("f", {});
  Log_(a, Int(9));
  a.EndFunction(f);
  a.Op(0);
  RunTop(a);
  auto* fn = static_cast<KelScriptFunctionBase*>(target_->Lookup("f"));
  ASSERT_NE(fn, nullptr);
  fn->SetTarget(KelUndefined());
  in().stackPush(Int(4));
  KelCallFunctionValue(fn, target_, 1);
  ASSERT_EQ(in().stackSize(), 1);
  EXPECT_EQ(in().stackAt(0), KelUndefined());
  in().stackPop();
  EXPECT_EQ(Logged(), "");
}

TEST_F(Calls_, CallMethodCallAndApply) {
  KelObject* o = KelObject::Create();
  target_->Set("o", o);
  o->Set("me", KelNativeFunction::Create(SelfNative));
  KelArray* list = KelArray::Create();
  list->Push(Int(20));
  list->Push(nullptr);  // an empty slot passes undefined
  list->Push(Int(22));
  list->AddRef();  // across the flushes of the runs below
  // Each row: the arguments (bottom to top), argc, the object read by
  // name, the method name; the result goes to log.
  struct Row {
    const char* name;
    std::function<std::vector<KelValue*>()> args;  // bottom to top, before argc
    const char* object;           // variable holding the object
    const char* method;
    std::string want;
  } rows[] = {
      {"o.me() answers o", [] { return std::vector<KelValue*>{}; }, "o", "me", "[object Object]"},
      {"sum.call(o, 1, 2)", [] { return std::vector<KelValue*>{Int(2), Int(1), nullptr}; }, "sum", "call", "3"},
      {"sum.apply(o, [20, , 22])", [list] { return std::vector<KelValue*>{list, nullptr}; }, "sum", "apply", "42"},
      {"argc.apply(o) runs with no arguments", [] { return std::vector<KelValue*>{nullptr}; }, "argc", "apply",
       "0"},
  };
  for (const Row& r : rows) {
    Calls().clear();
    Asm a;
    std::vector<KelValue*> args = r.args();
    int argc = static_cast<int>(args.size());
    if (!args.empty()) args.back() = target_->Lookup("o");  // the receiver argument
    args.push_back(Int(argc));
    a.Push(args);
    a.Op(0xA4).Align().TextWord(r.object);
    a.Push({Str(r.method)}).Op(0x52);
    a.Push({Int(1), Str("log")}).Op(0x5B);
    RunTop(a);
    EXPECT_EQ(Logged(), r.want) << r.name;
  }
  {
    Calls().clear();
    Asm a;
    a.Push({Int(5), Int(1), KelUndefined(), Str("m")}).Op(0x52);
    a.Push({Int(1), Str("log")}).Op(0x5B);
    RunTop(a);
    EXPECT_EQ(Logged(), "undefined") << "a method of an undefined object";
  }
  list->Release();
}

TEST_F(Calls_, NewObjectWithAScriptConstructor) {
  Asm a;
  std::size_t c = a.DefineFunction("C", {"x"});
  a.Op(0xA4).Align().TextWord("x");
  a.Push({Int(1), Str("log")}).Op(0x5B);
  a.Push({Int(123)}).Op(0x3E);  // a result new drops
  a.EndFunction(c);
  a.Push({Str("arg"), Int(1), Str("C")}).Op(0x40).Op(0x3E).Op(0);
  const KelCodeImage& image = a.Link();
  in().runActions(&image, a.Code(), target_, static_cast<int>(image.size));
  EXPECT_EQ(Logged(), "arg");
  ASSERT_EQ(in().stackSize(), 1);
  KelValue* o = in().stackAt(0);
  ASSERT_EQ(o->GetType(), KEL_TYPE_OBJECT);
  KelValue* ctor = target_->Lookup("C");
  ASSERT_NE(ctor, nullptr);
  EXPECT_EQ(o->GetHash()->Get__Proto__(), ctor->GetHash()->GetPrototype());
  in().stackPop();
}

TEST_F(Calls_, Constant8CallFormsNameTheCalleeByAPoolEntry) {
  KelObject* o = KelObject::Create();
  target_->Set("o", o);
  o->Set("me", KelNativeFunction::Create(SelfNative));
  Asm a;
  a.Values(0x88, {Str("log"), Str("me"), Str("kept"), Str("sum")});
  a.Push({Str("pop form"), Int(1)}).Op(0xB0).Byte(0);                     // log("pop form")
  a.Push({Str("kept"), Int(4), Int(5), Int(2)}).Op(0xB1).Byte(3);        // kept = sum(5, 4)
  a.Op(0xAE).Byte(2).Push({Int(1)}).Op(0xB0).Byte(0);                     // log(kept)
  a.Push({Int(0)}).Op(0xA4).Align().TextWord("o");
  a.Op(0xB2).Byte(1);                                                     // o.me(), popped
  a.Push({Str("mine"), Int(0)}).Op(0xA4).Align().TextWord("o");
  a.Op(0xB3).Byte(1);                                                     // mine = o.me()
  RunTop(a);
  in().setConstantPool(0, nullptr);
  EXPECT_EQ(Logged(), "pop form 9");
  EXPECT_EQ(target_->Lookup("mine"), o);
}

TEST_F(Calls_, AnActionBlockRunAsACallLeavesNothingUnlessSized) {
  Asm a;
  Log_(a, Int(1));
  a.Op(0);
  const KelCodeImage& image = a.Link();
  for (int length : {-1, static_cast<int>(image.size - 16)}) {
    Calls().clear();
    auto* block = KelScriptFunctionByteCodeBlock::Create(&image, a.Code(), length, target_, "onEnterFrame");
    block->AddRef();
    in().stackPush(Int(7));  // an argument it ignores
    KelCallFunctionValue(block, target_, 1);
    EXPECT_EQ(in().stackSize(), length < 0 ? 0 : 1) << length;
    in().stackPop(in().stackSize());
    EXPECT_EQ(Logged(), "1") << length;
    block->Release();
  }
}

TEST_F(Calls_, FrameStackLookupDoesNotSeeTheParentScope) {
  auto* parent = new KelFrameStack(nullptr);
  parent->AddRef();
  auto* child = new KelFrameStack(parent, 2);
  child->AddRef();
  parent->Set("a", Int(1));
  child->Set("b", Int(2));
  EXPECT_EQ(child->Lookup("a"), nullptr);
  EXPECT_EQ(ToInteger(child->Lookup("b")), 2);
  EXPECT_EQ(child->GetParent(), parent);
  child->ClearScope();
  EXPECT_FALSE(child->ExistsInLocalScope("b"));
  EXPECT_TRUE(parent->ExistsInLocalScope("a"));
  child->Release();
  parent->Release();
}

TEST_F(Calls_, HostVariablesAndObjects) {
  KelValue* s = KelExtObject::GetVariable(target_, "$1234");
  ASSERT_NE(s, nullptr);
  GWStringC t;
  ToString(s, t);
  EXPECT_STREQ(t.c_str(), "$1234");
  KelObject* o = KelExtObject::CreateNewKelObject();
  EXPECT_TRUE(KelExtObject::SetVariable(target_, "made", o));
  EXPECT_EQ(KelExtObject::GetVariable(target_, "made"), o);
  EXPECT_TRUE(KelExtObject::SetVariable(target_, "made.inner", Int(3)));
  EXPECT_EQ(ToInteger(KelExtObject::GetVariable(target_, "made.inner")), 3);
  EXPECT_FALSE(KelExtObject::SetVariable(target_, "missing.x", Int(1)));
  EXPECT_EQ(KelExtObject::GetVariable(target_, "missing.x"), nullptr);
  KelFlushPending();
  std::size_t blocks = Log().blocks.size();
  KelExtObject::CreateNewKelObject();
  EXPECT_GT(Log().blocks.size(), blocks);
  KelFlushPending();  // an object nobody stored is gone
  EXPECT_EQ(Log().blocks.size(), blocks);
  EXPECT_EQ(KelExtObject::GetVariable(target_, "made"), o);
}

// A lookup that finds nothing tells the host's undefinedVariable of the
// name, but not when the name's target is itself the undefined value.
std::vector<std::string>& UndefinedNames() {
  static std::vector<std::string> names;
  return names;
}

TEST_F(Calls_, UndefinedVariableHearsOnlyMissesOnADefinedTarget) {
  g_KelUserFunctions.undefinedVariable = [](const char* name) { UndefinedNames().push_back(name); };
  target_->Set("inner", KelObject::Create());
  target_->Set("nothing", KelUndefined());
  struct Case {
    const char* name;
    KelValue* base;
    const char* heard;  // null: the callback hears nothing
  } const cases[] = {
      {"absent", target_, "absent"},
      {"inner.absent", target_, "absent"},
      {"nothing.absent", target_, nullptr},  // the target is undefined
      {"absent", KelUndefined(), nullptr},
      {"missing.x", target_, nullptr},  // no target at all
  };
  for (const Case& c : cases) {
    UndefinedNames().clear();
    KelValue* v = in().getVariable(c.base, nullptr, GWStringC(c.name), false, false);
    EXPECT_FALSE(v && v->IsDefined()) << c.name;
    if (c.heard) {
      EXPECT_EQ(UndefinedNames(), std::vector<std::string>{c.heard}) << c.name;
    } else {
      EXPECT_TRUE(UndefinedNames().empty()) << c.name;
    }
  }
  g_KelUserFunctions.undefinedVariable = nullptr;
}

}  // namespace
