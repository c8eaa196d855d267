// The built-in classes through script: Array methods, Error and Color.
#include <string>
#include <vector>

#include "engine/vectorui/runtime/stagehost_test.h"

namespace {

using Texts = std::vector<std::string>;

// Runs small scripts in a one-frame movie and compares the lines they trace with the expected
// ones. The helpers build the script text: WithArray leaves an array in register 1, CallTrace
// calls a method on it, and Joined shows its content afterwards. Tests that need the host install
// callbacks in g_KelUserFunctions and take them out again before they end.
class Classes : public kel_test::StageTest {
 protected:
  // The actions go into the frame, with a Stop added so the movie does not run on; rest comes
  // after the frame for sprites, sounds or exports. The result is what the script traced, one text
  // per line.
  Texts Script(const std::string& actions, const std::string& rest = "") {
    Play(("movie duration 40\nframe\nactions\n" + actions + "  Stop\nend\n" + rest).c_str());
    return Lines();
  }
};

// r:1 = new Array(items...), then the calls given, each traced. One
// number alone would give an array of that length.
std::string WithArray(const char* items, int n) {
  return std::string("  Push ") + items + " " + std::to_string(n) +
         " \"Array\"\n  NewObject\n  StoreRegister 1\n  Pop\n";
}
// Arguments are written last first, followed by their count, the array and the method name.
// CallTrace("slice", "1 2", 2) therefore calls slice(2, 1).
std::string CallTrace(const char* method, const char* args, int n) {
  return std::string("  Push ") + (n ? std::string(args) + " " : "") + std::to_string(n) + " r:1 \"" + method +
         "\"\n  CallMethod\n  Trace\n";
}
// join without arguments changes nothing, so it can follow another call to show what that call
// left in the array.
std::string Joined() { return CallTrace("join", "", 0); }

struct ArrayCase {
  const char* what;
  const char* items;  // pushed last first: "1 9 10" makes [10, 9, 1]
  int n;
  std::string calls;
  Texts want;
};

// The wanted texts hold one entry per trace, so a method that answers undefined, such as sort,
// adds an empty text before the joined array.
TEST_F(Classes, ArrayMethods) {
  const ArrayCase cases[] = {
      {"sort by text", "1 9 10", 3, CallTrace("sort", "", 0) + Joined(), {"", "1,10,9"}},
      {"push answers the length", "2 1", 2, CallTrace("push", "3", 1) + CallTrace("push", "", 0) + Joined(),
       {"3", "3", "1,2,3"}},
      {"pop and shift", "3 2 1", 3, CallTrace("pop", "", 0) + CallTrace("shift", "", 0) + Joined(), {"3", "1", "2"}},
      {"unshift", "4 3", 2, CallTrace("unshift", "2 1", 2) + Joined(), {"4", "1,2,3,4"}},
      {"reverse answers the array", "3 2 1", 3, CallTrace("reverse", "", 0), {"3,2,1"}},
      {"join with a separator", "2 1", 2, CallTrace("join", "\"-\"", 1), {"1-2"}},
      {"slice of the last two", "3 2 1", 3, CallTrace("slice", "-2", 1), {"2,3"}},
      {"an empty slice is undefined", "3 2 1", 3, CallTrace("slice", "1 2", 2), {""}},
      {"splice answers the array", "3 2 1", 3, CallTrace("splice", "1 1", 2), {"1,3"}},
      {"splice inserts", "3 2 1", 3, CallTrace("splice", "\"x\" 0 1", 3), {"1,x,2,3"}},
      {"a start still negative is clamped", "3 2 1", 3, CallTrace("splice", "-1 -9", 2), {"1,2,3"}},
      {"concat flattens one level", "\"a\"", 1,
       "  Push 2 1 2 \"Array\"\n  NewObject\n  StoreRegister 2\n  Pop\n  Push 3 r:2 2 r:1 \"concat\"\n  CallMethod\n  Trace\n",
       {"a,1,2,3"}},
  };
  for (const ArrayCase& c : cases) {
    // The array is built anew for each case, since most of the methods change it.
    Texts t = Script(WithArray(c.items, c.n) + c.calls);
    EXPECT_EQ(t, c.want) << c.what;
    // The runtime is shut down and started again after each case, so nothing carries over into the
    // next one.
    KelShutdown();
    KelInitialize(nullptr);
  }
}

TEST_F(Classes, ElementsByNameAndAHoleyJoin) {
  Texts t = Script(WithArray("", 0) + R"(  Push r:1 "5" "x"
  SetMember
  Push r:1 "length"
  GetMember
  Trace
  Push r:1 "3abc" "y"
  SetMember
)" + Joined());
  // Writing index 5 into an empty array makes its length 6, and "3abc" fills index 3. The slots
  // between them stay empty and show only as commas.
  EXPECT_EQ(t, (Texts{"6", ",,,y,,x"}));
}

// A script cannot make an array so long it fills memory: 4 194 304
// elements at most, a write past them stores nothing.
TEST_F(Classes, ArraysStopAtTheirLongestLength) {
  Texts t = Script(WithArray("", 0) + R"(  Push r:1 "1000000000" "x"
  SetMember
  Push r:1 "length"
  GetMember
  Trace
  Push r:1 "4194304" "x"
  SetMember
  Push r:1 "length"
  GetMember
  Trace
  Push r:1 "4194303" "y"
  SetMember
  Push r:1 "length"
  GetMember
  Trace
)" + CallTrace("push", "1", 1) + CallTrace("unshift", "2", 1));
  // The highest index that can be written is 4194303, one below the limit. Both writes past it
  // leave the length at 0, and push and unshift on the full array answer the unchanged length.
  EXPECT_EQ(t, (Texts{"0", "0", "4194304", "4194304", "4194304"}));
}

TEST_F(Classes, SortWithAScriptComparison) {
  // The array starts as [3, 1, 2]. byNumber gives a minus b, so the order rises only if the native
  // passes the elements in that order.
  Texts t = Script(R"(  DefineFunction2 "byNumber" flags=0 regs=3 "a":1 "b":2
    Push r:1 r:2
    Subtract
    Return
  EndFunction
)" + WithArray("2 1 3", 3) +
                   "  Push \"byNumber\"\n  GetVariable\n  Push 1 r:1 \"sort\"\n  CallMethod\n  Pop\n" + Joined());
  EXPECT_EQ(t, Texts{"1,2,3"});
}

TEST_F(Classes, Errors) {
  Texts t = Script(R"(  Push "x" 1 "Error"
  NewObject
  StoreRegister 1
  Push "message"
  GetMember
  Trace
  Push 0 r:1 "toString"
  CallMethod
  Trace
  Push "y" "x" 2 "Error"
  NewObject
  Push "message"
  GetMember
  Trace
  Push r:1 "message" "z"
  SetMember
  Push r:1
  Trace
)");
  // The toString is empty because message is no own property. With two arguments the message is
  // "Error" instead of either text. Tracing an error object shows its message, here the "z" just
  // set.
  EXPECT_EQ(t, (Texts{"x", "", "Error", "z"}));
}

TEST_F(Classes, ColoursReadAndWriteTheirTargetsTransform) {
  Play(R"(movie duration 40
frame
place 1 2 "c"
actions
  Push "c" 1 "Color"
  NewObject
  StoreRegister 1
  Pop
  Push 0x102030 1 r:1 "setRGB"
  CallMethod
  Pop
  Push 0 r:1 "getRGB"
  CallMethod
  Trace
  Push 0 r:1 "getTransform"
  CallMethod
  StoreRegister 2
  Push "rb"
  GetMember
  Trace
  Push r:2 "ra"
  GetMember
  Trace
  Push 0 "Color"
  NewObject
  StoreRegister 3
  Pop
  Push 0 r:3 "getRGB"
  CallMethod
  TypeOf
  Trace
  Stop
end
sprite 2
frame
)");
  // 0x102030 is 1056816; without an argument a colour has no target.
  EXPECT_EQ(Lines(), (Texts{"1056816", "16", "0", "undefined"}));
  // Reads the instance directly, showing that the script's colour reached the clip itself. Slot 5
  // is the red offset.
  EXPECT_EQ(Clip("c")->colour[5], 16.0f / 255.0f);
}

TEST_F(Classes, LoadVarsLoadsEncodesAndSends) {
  std::string sent;
  // A callback given as a plain function pointer cannot capture locals, so it reaches the test's
  // string through this static pointer.
  static std::string* s_sent = nullptr;
  s_sent = &sent;
  g_KelUserFunctions.sendVariables = [](const char* url, const char*, const char*, const char* vars, int flag) {
    *s_sent = std::string(url) + " " + vars + " " + std::to_string(flag);
  };
  // The text the load receives. The escaped space is decoded on the way in, and send writes it
  // back as a bare space.
  host_.variables = "a=1&b=x%20y";
  Texts t = Script(R"(  Push 0 "LoadVars"
  NewObject
  StoreRegister 1
  Pop
  Push r:1 "stale" 5
  SetMember
  Push "Gui" 1 r:1 "load"
  CallMethod
  Trace
  Push r:1 "loaded"
  GetMember
  Trace
  Push r:1 "b"
  GetMember
  Trace
  Push r:1 "stale"
  GetMember
  TypeOf
  Trace
  Push r:1 "contentType"
  GetMember
  Trace
  Push "u" 1 r:1 "send"
  CallMethod
  Trace
  Push 0 r:1 "load"
  CallMethod
  Trace
)");
  // Stops the test here if lines are missing, because the checks below index into them.
  ASSERT_EQ(t.size(), 7u);
  EXPECT_EQ(t[0], "true");
  EXPECT_EQ(t[1], "true");
  EXPECT_EQ(t[2], "x y");
  EXPECT_EQ(t[3], "undefined") << "a load empties the object first";
  EXPECT_EQ(t[4], "application/x-www-form-urlencoded");
  EXPECT_EQ(t[5], "true");
  EXPECT_EQ(t[6], "false") << "load needs exactly one argument";
  // Both orders are accepted, since the encoding follows the hash table's own order.
  EXPECT_TRUE(sent == "u a=1&b=x y 0" || sent == "u b=x y&a=1 0") << sent;
  g_KelUserFunctions.sendVariables = nullptr;
}

TEST_F(Classes, SoundsAttachAnExportedSoundAndStartIt) {
  static std::vector<std::intptr_t>* s_started = nullptr;
  std::vector<std::intptr_t> started;
  s_started = &started;
  // The handle is ten times the character number, so the expected 50 proves that character 5 was
  // the one resolved.
  g_KelUserFunctions.getSound = [](int, int character, const char*) {
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(character) * 10);
  };
  g_KelUserFunctions.startSound = [](void* sound, int) { s_started->push_back(reinterpret_cast<std::intptr_t>(sound)); };
  Texts t = Script(R"(  Push 0 "Sound"
  NewObject
  StoreRegister 1
  Pop
  Push 0 r:1 "start"
  CallMethod
  Pop
  Push "CLICK" 1 r:1 "attachSound"
  CallMethod
  Pop
  Push 0 r:1 "start"
  CallMethod
  Pop
  Push 0 "Date"
  NewObject
  Push "getTime"
  GetMember
  TypeOf
  Trace
)",
                   "sound 5\nexport \"Click\" 5\n");
  EXPECT_EQ(started, std::vector<std::intptr_t>{50}) << "nothing before a sound is attached";
  EXPECT_EQ(t, Texts{"undefined"}) << "a Date keeps no time";
  // Taken out before the local vector the callback writes to goes away.
  g_KelUserFunctions.startSound = nullptr;
  g_KelUserFunctions.getSound = nullptr;
}

}  // namespace
