// The built-in values: construction by class name, Math, Key, Stage, the
// global object over its extension, and the global functions.
#include <cmath>
#include <string>
#include <vector>

#include "engine/vectorui/runtime/builtins.h"
#include "engine/vectorui/runtime/convert.h"
#include "engine/vectorui/runtime/kelstring.h"
#include "engine/vectorui/runtime/stagehost_test.h"

namespace {

using Texts = std::vector<std::string>;

// Checks the built-ins by two routes. Script plays a one-frame movie built from action text and
// compares the lines it traces, which covers the stack order and the opcodes around construction.
// Member, CallNamed and Invoke skip the player and call natives directly, laying out the
// interpreter's stack as a script call would. Values made by the tests start unreferenced and a
// direct call flushes pending ones, so a value used across several calls is referenced first and
// released afterwards.
class Builtins : public kel_test::StageTest {
 protected:
  // Runs a frame of actions and answers the traced lines.
  Texts Script(const std::string& actions) {
    // The Stop action is appended straight after the given text, so that text must end with a line
    // break.
    Play(("movie duration 40\nframe\nactions\n" + actions + "  Stop\nend\n").c_str());
    return Lines();
  }
  // Asks the built-in lookup alone, so members stored on the object by script don't show up.
  KelValue* Member(KelValue* o, const char* name) { return o->GetBuiltinMember(o, GWStringC(name)); }
  KelValue* CallNamed(KelValue* o, const char* name, std::vector<KelValue*> args) {
    KelValue* f = Member(o, name);
    EXPECT_NE(f, nullptr) << name;
    // A missing member fails the test and yields undefined, so the caller still has a value to
    // inspect.
    return f ? Invoke(static_cast<KelNativeFunction*>(f)->GetFunction(), o, args) : KelUndefined();
  }
  static KelValue* Invoke(KelHostFunction fn, KelValue* self, std::vector<KelValue*> args) {
    KelActionInterpreter* in = KelActionInterpreter::Get();
    // Pushed in reverse so that the first argument ends on top, where index 0 reads it: for {2,
    // 10}, 10 goes first and 2 last.
    for (auto it = args.rbegin(); it != args.rend(); ++it) in->stackPush(*it);
    KelValue* r = fn(self, static_cast<int>(args.size()));
    // The result is held while the arguments are popped and the pending values flushed, as it may
    // have no other owner.
    r->AddRef();
    in->stackPop(static_cast<int>(args.size()));
    KelFlushPending();
    r->Release();
    return r;
  }
  static std::string Text(KelValue* v) {
    GWStringC t;
    ToString(v, t);
    return t.c_str();
  }
  static KelValue* F(float v) { return KelFloat::Create(v); }
  static KelValue* I(int v) { return KelInteger::Create(v); }
};

// "new NAME(args)" traced as the array's length, or its type and text.
std::string NewAndTrace(const char* name, const char* args, int argc, const char* show) {
  // NewObject expects the name on top, then the count, then the arguments. The new object is
  // parked in register 1, so the wanted member can be read from it and traced.
  return std::string("  Push ") + args + " " + std::to_string(argc) + " \"" + name +
         "\"\n  NewObject\n  StoreRegister 1\n  Pop\n  Push r:1 \"" + show + "\"\n  GetMember\n  Trace\n";
}

TEST_F(Builtins, ArraysByLengthOrByElements) {
  Texts t = Script(NewAndTrace("Array", "3", 1, "length") + NewAndTrace("Array", "3.0", 1, "length") +
                   NewAndTrace("Array", "2.5", 1, "length") + NewAndTrace("Array", "-1", 1, "length") +
                   NewAndTrace("Array", "0", 1, "length") + NewAndTrace("Array", "\"3\"", 1, "length") +
                   NewAndTrace("Array", "1 2", 2, "length"));
  // In order: 3 and 3.0 are lengths; 2.5 and -1 are single elements; 0 is an empty array; the
  // string "3" is one element; two arguments are two elements.
  EXPECT_EQ(t, (Texts{"3", "3", "1", "1", "0", "1", "2"}));
}

TEST_F(Builtins, ObjectsLinkToTheirClassPrototypeWhateverTheCase) {
  KelValue* objectProto = KelBuiltinPrototype(GWStringC("object"));
  ASSERT_NE(objectProto, nullptr);
  Texts t = Script(R"(  Push 0 "OBJECT"
  NewObject
  Push "__proto__"
  GetMember
  Push "object"
  GetVariable
  Push "prototype"
  GetMember
  Equals2
  Trace
  Push 5 1 "String"
  NewObject
  TypeOf
  Trace
  Push 0 "NoSuchClass"
  NewObject
  TypeOf
  Trace
)");
  // "OBJECT" finds the same prototype as "object", a String object reports the type string, and a
  // name with no constructor leaves undefined.
  EXPECT_EQ(t, (Texts{"true", "string", "undefined"}));
  EXPECT_NE(KelBuiltinPrototype(GWStringC("movieclip")), nullptr);
}

TEST_F(Builtins, AScriptClassRunsWithTheNewObjectAndItsArguments) {
  // The two arguments are pushed as 2 then 1, so a is 1 and b is 2. The sum lands on the new
  // object, which shows that the constructor ran with it as this. The second object is made
  // without arguments and checks the prototype link alone.
  Texts t = Script(R"(  DefineFunction2 "Foo" flags=0 regs=3 "a":1 "b":2
    PushThis
    Push "sum"
    Push r:1
    Push r:2
    Add2
    SetMember
  EndFunction
  Push 2 1 2 "Foo"
  NewObject
  Push "sum"
  GetMember
  Trace
  Push 0 "Foo"
  NewObject
  Push "__proto__"
  GetMember
  Push "Foo"
  GetVariable
  Push "prototype"
  GetMember
  Equals2
  Trace
)");
  EXPECT_EQ(t, (Texts{"3", "true"}));
}

// What a constructor implements, its objects implement: the list and its
// count go with each new object, and instanceof reads them.
TEST_F(Builtins, ObjectsOfAClassImplementItsInterfaces) {
  // Foo is declared to implement Face and nothing else. Other is there to show that instanceof
  // looks for the particular interface, not merely for the presence of a list.
  Texts t = Script(R"(  DefineFunction2 "Foo" flags=0 regs=1
  EndFunction
  DefineFunction2 "Face" flags=0 regs=1
  EndFunction
  DefineFunction2 "Other" flags=0 regs=1
  EndFunction
  Push "Face"
  GetVariable
  Push 1 "Foo"
  GetVariable
  ImplementsOp
  Push 0 "Foo"
  NewObject
  StoreRegister 1
  Pop
  Push "Face"
  GetVariable
  Push r:1
  InstanceOf
  Trace
  Push "Other"
  GetVariable
  Push r:1
  InstanceOf
  Trace
)");
  EXPECT_EQ(t, (Texts{"true", "false"}));
}

TEST_F(Builtins, MathRoundsHalvesAwayFromZeroAndKeepsItsKinds) {
  KelValue* math = KelGetBuiltins().math;
  struct Case {
    const char* method;
    std::vector<KelValue*> args;
    const char* want;
    int type;
  };
  // The type column matters as much as the text: round gives an integer while floor and ceil give
  // floats, and abs keeps the kind of its argument. A call with too few arguments gives undefined,
  // whose text is empty here, and max ignores its third argument.
  const Case cases[] = {
      {"round", {F(2.5f)}, "3", KEL_TYPE_INTEGER},   {"round", {F(-2.5f)}, "-3", KEL_TYPE_INTEGER},
      {"round", {F(0.4f)}, "0", KEL_TYPE_INTEGER},   {"floor", {F(2.7f)}, "2", KEL_TYPE_FLOAT},
      {"abs", {I(-5)}, "5", KEL_TYPE_INTEGER},       {"abs", {F(-5.5f)}, "5.500000", KEL_TYPE_FLOAT},
      {"max", {I(1), I(5), I(9)}, "5", KEL_TYPE_FLOAT}, {"min", {I(3)}, "", KEL_TYPE_NONE},
      {"pow", {I(2)}, "", KEL_TYPE_NONE},   {"pow", {I(2), I(10)}, "1024", KEL_TYPE_FLOAT},
      {"ceil", {F(1.2f)}, "2", KEL_TYPE_FLOAT},
  };
  // Every argument held across the calls: each call flushes the pending values.
  for (const Case& c : cases)
    for (KelValue* a : c.args) a->AddRef();
  for (const Case& c : cases) {
    KelValue* r = CallNamed(math, c.method, c.args);
    EXPECT_EQ(Text(r), c.want) << c.method;
    EXPECT_EQ(r->GetType(), c.type) << c.method;
  }
  for (const Case& c : cases)
    for (KelValue* a : c.args) a->Release();
  EXPECT_EQ(Member(math, "PI"), nullptr) << "no constants";
  // Two reads must give the same pointer, which holds because the table keeps the function it
  // made.
  EXPECT_EQ(Member(math, "sin"), Member(math, "sin")) << "one function object";
  double r = ToFloat(CallNamed(math, "random", {}));
  // Exactly 1 is allowed, since narrowing to float can round up to it.
  EXPECT_TRUE(r >= 0 && r <= 1);
}

TEST_F(Builtins, KeyReadsTheCurrentInputWord) {
  KelValue* key = KelGetBuiltins().key;
  EXPECT_EQ(Text(Member(key, "ESCAPED")), "27");
  EXPECT_EQ(Member(key, "ESCAPE"), nullptr);
  // A word of 0 has state 0, so even a matching key would not count as down.
  KelActionInterpreter::Get()->inputEvent = 0;
  EXPECT_EQ(Text(CallNamed(key, "isDown", {I(37)})), "false") << "no key event current";
  EXPECT_EQ(Text(CallNamed(key, "isDown", {})), "false") << "no argument: nothing is down";
  KelActionInterpreter::Get()->inputEvent = (1u << 17) | (2u << 2) | 1u;  // code 1 (left), controller 0
  // The script code 37 is compared with the translated key, not with the raw code 1 in the word.
  EXPECT_EQ(Text(CallNamed(key, "isDown", {I(37)})), "true");
  EXPECT_EQ(Text(CallNamed(key, "getCode", {})), "37");
  EXPECT_EQ(Text(CallNamed(key, "getController", {})), "0");
  KelActionInterpreter::Get()->inputEvent = (static_cast<std::uint32_t>('a') << 17) | 1u;
  EXPECT_EQ(Text(CallNamed(key, "getCode", {})), "65") << "letters upper-cased";
  // The word belongs to the interpreter and not to this test, so it is cleared again.
  KelActionInterpreter::Get()->inputEvent = 0;
}

TEST_F(Builtins, TheGlobalObjectCannotReplaceWhatTheExtensionHolds) {
  KelValue* ext = KelGetBuiltins().globalExtension;
  // Written straight into the extension's hash, the same place the global object's lookup reads.
  ext->GetHash()->Set(GWStringC("x"), KelInteger::Create(7));
  Texts t = Script(R"(  Push "_global"
  GetVariable
  Push "x" 1
  SetMember
  Push "_global"
  GetVariable
  Push "x"
  GetMember
  Trace
  Push "_global"
  GetVariable
  Push "y" 2
  SetMember
  Push "_global"
  GetVariable
  Push "y"
  GetMember
  Trace
)");
  // The write to x is swallowed and 7 remains, while y is unknown to the extension and is stored
  // on the global object.
  EXPECT_EQ(t, (Texts{"7", "2"}));
}

TEST_F(Builtins, GlobalFunctions) {
  KelValue* esc = KelGlobalFunction(GWStringC("escape"));
  ASSERT_NE(esc, nullptr);
  // The last character is two bytes in UTF-8, and escape works byte by byte, so two codes come
  // out. The tab is 9 and needs its leading zero: %09.
  KelValue* tab = KelString::Create(GWStringC("a\tb\xc3\xa9"));
  tab->AddRef();
  EXPECT_EQ(Text(Invoke(static_cast<KelNativeFunction*>(esc)->GetFunction(), nullptr, {tab})), "a%09b%C3%A9");
  tab->Release();
  KelValue* coded = KelString::Create(GWStringC("a%20b+c"));
  coded->AddRef();
  // Covers both spellings of a space, %20 and the plus sign.
  EXPECT_EQ(Text(Invoke(static_cast<KelNativeFunction*>(KelGlobalFunction(GWStringC("unescape")))->GetFunction(),
                        nullptr, {coded})),
            "a b c");
  coded->Release();
  KelHostFunction isNaN = static_cast<KelNativeFunction*>(KelGlobalFunction(GWStringC("isNaN")))->GetFunction();
  KelValue* twelve = KelString::Create(GWStringC("12"));
  KelValue* abc = KelString::Create(GWStringC("abc"));
  twelve->AddRef();
  abc->AddRef();
  EXPECT_EQ(Text(Invoke(isNaN, nullptr, {twelve})), "false");
  EXPECT_EQ(Text(Invoke(isNaN, nullptr, {abc})), "true");
  EXPECT_EQ(Text(Invoke(isNaN, nullptr, {})), "true");
  twelve->Release();
  abc->Release();
  KelHostFunction setInterval = static_cast<KelNativeFunction*>(KelGlobalFunction(GWStringC("setInterval")))->GetFunction();
  // The undefined callback is refused, which the next call confirms by getting the first slot.
  EXPECT_EQ(Text(Invoke(setInterval, nullptr, {KelUndefined(), I(100)})), "0") << "no slot taken";
  KelValue* fn = KelGlobalFunction(GWStringC("escape"));
  // Nine extras are passed, three more than a timer keeps, and the call must still succeed. The
  // values are referenced first because the function is used again in the second call.
  std::vector<KelValue*> many = {fn, I(100)};
  for (int i = 0; i < 9; ++i) many.push_back(I(i));
  for (KelValue* v : many) v->AddRef();
  EXPECT_EQ(Text(Invoke(setInterval, nullptr, many)), "0") << "the first slot";
  EXPECT_EQ(Text(Invoke(setInterval, nullptr, {fn, I(100)})), "1");
  for (KelValue* v : many) v->Release();
  // Both timers are removed so that they don't outlive the test.
  KelClearIntervalTimer(0);
  KelClearIntervalTimer(1);
}

TEST_F(Builtins, StageSizeComesFromTheHost) {
  // A lambda without captures converts to the plain function pointer the host table needs.
  g_KelUserFunctions.stageWidth = [] { return 640.0f; };
  g_KelUserFunctions.stageHeight = [] { return 480.0f; };
  EXPECT_EQ(Text(Member(KelGetBuiltins().stage, "width")), "640");
  EXPECT_EQ(Text(Member(KelGetBuiltins().stage, "height")), "480");
  // align has to be a real undefined value, not null: the test calls a method on it.
  EXPECT_FALSE(Member(KelGetBuiltins().stage, "align")->IsDefined());
}

}  // namespace
