// The host's calls into a playing movie: a variable read as text and a
// script function called with text arguments.
#include <cstring>
#include <string>
#include <vector>

#include "engine/vectorui/runtime/kelruntime.h"
#include "engine/vectorui/runtime/stagehost_test.h"

namespace {

using Texts = std::vector<std::string>;

class MovieCall : public kel_test::StageTest {
 protected:
  void SetUp() override {
    kel_test::StageTest::SetUp();
    // The root gets three functions, a string and an object. The object's own function "who" reads
    // its label through "this", so its result shows which object a call was made on.
    Play(R"(movie duration 40
frame
actions
  DefineFunction "join" "a" "b"
    GetVariableString "a"
    Push "|"
    StringAdd
    GetVariableString "b"
    StringAdd
    Return
  EndFunction
  DefineFunction "ping"
    Push "pinged"
    Trace
    Push "pong"
    Return
  EndFunction
  DefineFunction "boom"
    Push "thrown"
    Throw
  EndFunction
  Push "word" "plain text"
  SetVariable
  Push "box" "label" "in the box" 1
  InitObject
  SetVariable
  Push "box"
  GetVariable
  Push "who"
  DefineFunction ""
    Push "this"
    GetVariable
    Push "label"
    GetMember
    Return
  EndFunction
  SetMember
  Stop
end
)");
    // Lines hands over the trace lines gathered so far and starts afresh, so each test sees only
    // what its own calls trace.
    Lines();
  }
  std::string Text(const char* path) {
    char buffer[64];
    // Filled with a non-zero byte so that an empty answer proves the call wrote a terminator,
    // rather than finding a zero already there.
    std::memset(buffer, 'x', sizeof buffer);
    KelGetVariableText(path, buffer, int(sizeof buffer));
    return buffer;
  }
};

TEST_F(MovieCall, AVariableReadsAsItsText) {
  EXPECT_EQ(Text("word"), "plain text");
  EXPECT_EQ(Text("box.label"), "in the box");
  EXPECT_EQ(Text("join"), "[function]");
  EXPECT_EQ(Text("trace"), "") << "natives are globals, not members of the root; undefined reads empty";
  EXPECT_EQ(Text("missing"), "");
  // Six bytes hold the five letters of "plain" and the zero; the rest of "plain text" is dropped.
  char small[6];
  KelGetVariableText("word", small, int(sizeof small));
  EXPECT_STREQ(small, "plain") << "cut to the buffer with its terminating zero";
}

TEST_F(MovieCall, ArgumentsArriveFirstFirstAndTheResultComesBack) {
  char buffer[64] = "stale";
  KelCallMovieFunction("join", buffer, int(sizeof buffer), nullptr, 2, "a", "b");
  EXPECT_STREQ(buffer, "a|b");
  KelCallMovieFunction("who", buffer, int(sizeof buffer), "box", 0);
  EXPECT_STREQ(buffer, "in the box") << "this is the target";
  // With no buffer the returned "pong" is dropped, yet the function still runs, as its trace line
  // shows.
  KelCallMovieFunction("ping", nullptr, 0, nullptr, 0);
  EXPECT_EQ(Lines(), (Texts{"pinged"}));
}

TEST_F(MovieCall, TheStackIsLeftAsItWas) {
  KelActionInterpreter* in = KelActionInterpreter::Get();
  // The calls below end in different ways: a result, a value that can't be called, a path that
  // names nothing, and a throw. The depth is compared once after all of them, so a value left
  // behind by any one would show.
  const int depth = in->stackSize();
  char buffer[16];
  KelCallMovieFunction("join", buffer, int(sizeof buffer), nullptr, 2, "a", "b");
  KelCallMovieFunction("word", buffer, int(sizeof buffer), nullptr, 1, "a");
  EXPECT_STREQ(buffer, "") << "a value that is no function answers undefined";
  KelCallMovieFunction("nothing", buffer, int(sizeof buffer), "no.such.clip", 0);
  EXPECT_STREQ(buffer, "");
  // The thrown value must empty the buffer, be traced and be cleared, all before the call returns.
  KelCallMovieFunction("boom", buffer, int(sizeof buffer), nullptr, 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(in->stackSize(), depth);
  EXPECT_EQ(in->pendingException, nullptr) << "reported by the call, not left for the next block";
  bool reported = false;
  for (const std::string& t : kel_test::Log().traces) reported |= t.find("thrown") != std::string::npos;
  EXPECT_TRUE(reported);
  // The next frame runs as usual.
  Lines();
  KelCallMovieFunction("ping", nullptr, 0, nullptr, 0);
  EXPECT_EQ(Lines(), (Texts{"pinged"}));
}

TEST_F(MovieCall, AtMostThirtyTwoArgumentsAreTaken) {
// The count passed to a variadic call must match the arguments written out, so the macros spell
// out 32 real ones. The 33rd is added by hand to step just over the limit.
#define A4 "a", "a", "a", "a"
#define A32 A4, A4, A4, A4, A4, A4, A4, A4
  KelCallMovieFunction("ping", nullptr, 0, nullptr, 32, A32);
  EXPECT_EQ(Lines(), (Texts{"pinged"}));
  KelCallMovieFunction("ping", nullptr, 0, nullptr, 33, A32, "a");
  EXPECT_TRUE(Lines().empty()) << "refused, nothing called";
#undef A32
#undef A4
}

// A plain TEST instead of the fixture, so no movie is started for it. Both calls must still
// overwrite the stale text with an empty string.
TEST(MovieCallUninitialised, AnswersNothing) {
  char buffer[8] = "stale";
  KelGetVariableText("word", buffer, int(sizeof buffer));
  EXPECT_STREQ(buffer, "");
  std::strcpy(buffer, "stale");
  KelCallMovieFunction("join", buffer, int(sizeof buffer), nullptr, 0);
  EXPECT_STREQ(buffer, "");
}

}  // namespace
