// Movies loaded through a test host that delivers assembled movies by name,
// played on the stage: loading and linking, the tick, the queue, goto
// rebuilds, removal, timers, paths and the collector.
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/vectorui/runtime/convert.h"
#include "engine/vectorui/runtime/functions.h"
#include "engine/vectorui/runtime/gc.h"
#include "engine/vectorui/runtime/kelstring.h"
#include "engine/vectorui/runtime/movie.h"
#include "engine/vectorui/runtime/movies.h"
#include "engine/vectorui/runtime/scope.h"
#include "engine/vectorui/runtime/stage.h"
#include "engine/vectorui/runtime/stagehost_test.h"
#include "engine/vectorui/runtime/testhost_test.h"
#include "tools/kelasm/kelasm.h"

namespace {

using kel_test::Log;
using kel_test::Aligned;
using kel_test::Files;
using kel_test::MovieHost;
using Stage = kel_test::StageTest;

using Texts = std::vector<std::string>;

TEST_F(Stage, ElapsedTimeRunsWholeFramesAndCarriesTheRest) {
  Play(R"(movie duration 40
frame
actions
  Push "tick"
  Trace
end
frame
actions
  Push "tick"
  Trace
end
)");
  Lines();  // the attach ran frame 1
  KelUpdate(100);  // 2.5 durations: two frames, 20 ms kept
  EXPECT_EQ(Lines().size(), 2u);
  KelUpdate(19);
  EXPECT_EQ(Lines().size(), 0u);
  KelUpdate(1);  // 20 + 19 + 1 = 40
  EXPECT_EQ(Lines().size(), 1u);
  EXPECT_EQ(KelRuntimeClock() % 40, 0u);
}

TEST_F(Stage, NamingALevelLeavesAWaitingLevelAtItsDepth) {
  KelCIH* level3 = Clip("_level3");
  ASSERT_NE(level3, nullptr);
  EXPECT_EQ(level3->GetType(), KEL_TYPE_CIH_WAITING_LEVEL);
  EXPECT_EQ(level3->Depth(), 3);
  EXPECT_EQ(KelRootList()->first->Depth(), 0);
  EXPECT_EQ(KelRootList()->first->next, level3);
  // The host's view of the same list.
  KelPseudoDisplayList levels(KelRootList(), nullptr);
  EXPECT_EQ(levels.GetFirstItem(), KelLevel(0));
  EXPECT_EQ(levels.GetParentSprite(), nullptr);
  EXPECT_EQ(KelPseudoDisplayList::Of(level3).GetFirstItem(), nullptr) << "a waiting level lists nothing";
}

constexpr const char* kFrames = R"(movie duration 40
frame
place 1 2 "kid"
frame
frame
frame
frame
actions
  SetTarget "kid"
  GotoFrame 6
  SetTarget ""
  Stop
end
sprite 2
frame
frame
frame
frame
frame
actions
  Push "frame 5 ran"
  Trace
end
frame
frame
actions
  Push "frame 7 ran"
  Trace
  Stop
end
)";

TEST_F(Stage, FrameActionsOfAFrameTheClipHasLeftDoNotRun) {
  // The root's action runs before the child's in the same tick and sends it
  // from frame 5 to frame 7.
  Play(kFrames, 6);
  EXPECT_EQ(Lines(), (Texts{"frame 7 ran"}));
  EXPECT_EQ(Clip("kid")->Sprite()->currentFrame, 6);
}

TEST_F(Stage, GotoForwardRemovesOnlyWhatTheReplayedFramesName) {
  Play(R"(movie duration 40
frame
place 1 2 "keep"
place 2 2 "gone"
place 3 2 "swapped"
actions
  Stop
end
frame
frame
remove 2
place 3 3 "swapped"
frame
place 4 2 "late"
sprite 2
frame
sprite 3
frame
)");
  KelCIH* keep = Clip("keep");
  KelCIH* swapped = Clip("swapped");
  ASSERT_TRUE(keep && swapped && Clip("gone"));
  KelPseudoDisplayList view = KelPseudoDisplayList::Of(KelLevel(0));
  EXPECT_EQ(view.GetFirstItem(), keep);
  EXPECT_EQ(view.GetParentSprite(), KelLevel(0));
  KelGoTo(KelLevel(0), 3);
  EXPECT_EQ(Clip("keep"), keep);
  EXPECT_EQ(Clip("gone"), nullptr);
  ASSERT_NE(Clip("swapped"), nullptr);
  EXPECT_NE(Clip("swapped"), swapped);
  EXPECT_EQ(Clip("swapped")->instance->character.index, 3);
  EXPECT_NE(Clip("late"), nullptr);
  // Back to frame 1: the instances frame 1 placed come back, "late" goes.
  KelCIH* keepNow = Clip("keep");
  KelGoTo(KelLevel(0), 0);
  EXPECT_EQ(Clip("keep"), keepNow);
  EXPECT_EQ(Clip("late"), nullptr);
  ASSERT_NE(Clip("gone"), nullptr);
  EXPECT_EQ(Clip("swapped")->instance->character.index, 2);
}

TEST_F(Stage, ScriptDepthsSurviveARebuildAndMovesTakeTransforms) {
  Play(R"(movie duration 40
frame
place 1 2 "a" at 1 1
actions
  Stop
end
frame
move 1 at 7 8
move 5 at 9 9
sprite 2
frame
)");
  bool made = false;
  KelPlaceArgs args;
  args.depth = kKelScriptDepth + 1;
  args.name = "scripted";
  args.character = Clip("a")->instance->character;
  ASSERT_NE(KelPlace(KelLevel(0), args, &made), nullptr);
  EXPECT_TRUE(made);
  KelGoTo(KelLevel(0), 1);  // the next frame: applied as ordinary playback
  EXPECT_EQ(Clip("a")->matrix[4], 7.0f);
  int count = 0;
  for (KelCIH* c = KelLevel(0)->Children()->first; c; c = c->next) ++count;
  EXPECT_EQ(count, 2) << "a move record at an empty depth places nothing";
  KelGoTo(KelLevel(0), 0);
  EXPECT_EQ(Clip("a")->matrix[4], 1.0f);
  EXPECT_NE(Clip("scripted"), nullptr);
  // A transform set by script survives the rebuild's place record, not
  // an ordinary move record.
  KelGoTo(KelLevel(0), 1);
  EXPECT_EQ(Clip("a")->matrix[4], 7.0f);
  Clip("a")->SetBuiltinMember(Clip("a"), GWStringC("_x"), KelInteger::Create(30));
  KelGoTo(KelLevel(0), 0);
  EXPECT_EQ(Clip("a")->matrix[4], 30.0f);
}

TEST_F(Stage, LoadingTwiceAsksTheHostOnce) {
  host_.sources["a/b"] = "movie duration 40\nframe\n";
  Play("movie duration 40\nframe\nplace 1 2 \"x\"\nplace 2 2 \"y\"\nsprite 2\nframe\n");
  KelLoadMovieInto("a/b", "_level0.x");
  KelUpdate(40);
  EXPECT_EQ(Clip("x")->GetType(), KEL_TYPE_CIH_MOVIE);
  KelLoadMovieInto("A\\B", "_level0.y");  // the same name: letter case and slash aside
  EXPECT_EQ(Clip("y")->GetType(), KEL_TYPE_CIH_WAITING_LEVEL);
  KelUpdate(40);
  EXPECT_EQ(Clip("y")->GetType(), KEL_TYPE_CIH_MOVIE);
  EXPECT_EQ(host_.requests, (std::vector<std::string>{"main", "a/b"}));
  int before = KelMovieCount();
  KelLoadMovieInto("other", "_level0.nothing");  // names nothing: no entry
  KelLoadMovieInto("other", "_level0.x.y.z");
  EXPECT_EQ(KelMovieCount(), before);
  KelLoadMovieInto("", "_level0.x");  // empties the clip, binds nothing
  KelUpdate(40);
  EXPECT_EQ(Clip("x")->GetType(), KEL_TYPE_CIH_WAITING_LEVEL);
  EXPECT_EQ(KelMovieCount(), before);
}

TEST_F(Stage, AFailedReadLeavesTheEntryLoadingAndItsClipWaiting) {
  Play("movie duration 40\nframe\n");
  host_.deliverNothing = true;
  KelLoadMovieInto("missing", "_level1");
  KelUpdate(40);
  KelUpdate(40);
  ASSERT_NE(KelFindMovie("missing", false), nullptr);
  EXPECT_EQ(KelFindMovie("missing", false)->state, KEL_MOVIE_LOADING);
  EXPECT_EQ(Clip("_level1")->GetType(), KEL_TYPE_CIH_WAITING_LEVEL);
  EXPECT_EQ(std::count(host_.requests.begin(), host_.requests.end(), "missing"), 1);
}

TEST_F(Stage, ImportsLinkFirstAndAMovieWhoseImportNeverLinksStaysUnattached) {
  host_.sources["lib"] = "movie duration 40\nframe\nsprite 1\nframe\nactions\n  Push \"from lib\"\n  Trace\nend\nexport \"Thing\" 1\n";
  host_.sources["user"] = "movie duration 40\nimport \"lib\" \"Thing\" 2\nframe\nplace 1 2 \"t\"\n";
  host_.sources["broken"] = "movie duration 40\nimport \"nowhere\" \"Thing\" 2\nframe\n";
  Play("movie duration 40\nframe\n");
  KelLoadMovieInto("user", "_level1");
  KelLoadMovieInto("broken", "_level2");
  KelUpdate(40);
  EXPECT_EQ(Clip("_level1")->GetType(), KEL_TYPE_CIH_MOVIE);
  EXPECT_NE(Clip("_level1.t"), nullptr);
  EXPECT_EQ(Lines(), (Texts{"from lib"}));
  EXPECT_EQ(KelFindMovie("broken", false)->state, KEL_MOVIE_DELIVERED);
  EXPECT_EQ(Clip("_level2")->GetType(), KEL_TYPE_CIH_WAITING_LEVEL);
}

TEST_F(Stage, GetUrlForms) {
  host_.sources["x"] = "movie duration 40\nframe\n";
  Play(R"(movie duration 40
frame
place 1 2 "box"
place 2 2 "vars"
actions
  GetURL "FSCommand:quit" "1"
  GetURL "x.SWF" "_level0.box"
  GetURL "page.html" "_level0"
  Push "page.html" "vars"
  GetURL2
  Stop
end
sprite 2
frame
)");
  EXPECT_EQ(host_.commands, (std::vector<std::string>{"quit|1"}));
  KelUpdate(40);
  EXPECT_EQ(Clip("box")->GetType(), KEL_TYPE_CIH_MOVIE);
  EXPECT_EQ(ToInteger(KelGetMember(Clip("vars"), GWStringC("a"))), 1);
}

TEST_F(Stage, LoadVariablesDecodesPairs) {
  std::vector<std::pair<std::string, std::string>> got;
  KelDecodeVariables(
      "a=1&b=hello+world&c=%41%zz&d&e=never",
      [](void* c, const GWStringC& n, const GWStringC& v) {
        static_cast<std::vector<std::pair<std::string, std::string>>*>(c)->emplace_back(n.c_str(), v.c_str());
      },
      &got);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{{"a", "1"}, {"b", "hello world"}, {"c", "Az"}}));
  got.clear();
  // The name runs to the last '='; an escape cut by the end gives what it has.
  KelDecodeVariables(
      "k=v=w&x=%4&y=%",
      [](void* c, const GWStringC& n, const GWStringC& v) {
        static_cast<std::vector<std::pair<std::string, std::string>>*>(c)->emplace_back(n.c_str(), v.c_str());
      },
      &got);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{{"k=v", "w"}, {"x", "\x04"}, {"y", "%"}}));
}

TEST_F(Stage, PathsReachMembersClipsAndTheRoot) {
  Play(R"(movie duration 40
frame
place 1 2 "a"
actions
  Push "a.b" 5
  SetVariable
  Push "x" "root x"
  SetVariable
  Push "a.b"
  GetVariable
  Trace
  Push "a.c.d"
  GetVariable
  TypeOf
  Trace
  Push "a:b"
  GetVariable
  Trace
  Push "missing:x"
  GetVariable
  Trace
  SetTarget "a"
  Push "/x"
  GetVariable
  Trace
  Push "$TXT_1"
  GetVariable
  Trace
  SetTarget ""
  Push "b"
  GetVariable
  TypeOf
  Trace
  Stop
end
sprite 2
frame
)");
  EXPECT_EQ(Lines(), (Texts{"5", "undefined", "5", "root x", "root x", "$TXT_1", "undefined"}));
}

TEST_F(Stage, IntervalTimersFireWhenTheirTimeFallsBelowZero) {
  Play("movie duration 40\nframe\nframe\n");
  static int calls = 0;
  calls = 0;
  KelNativeFunction* f = KelNativeFunction::Create([](KelValue*, int) -> KelValue* {
    ++calls;
    return KelUndefined();
  });
  f->AddRef();
  int id = KelAddIntervalTimer(f, nullptr, 80.0f, nullptr, 0);
  ASSERT_GE(id, 0);
  KelUpdate(40);  // 40 left
  KelUpdate(40);  // 0 left: not below 0
  EXPECT_EQ(calls, 0);
  KelUpdate(40);  // -40: fires, 40 left
  EXPECT_EQ(calls, 1);
  KelUpdate(80);
  EXPECT_EQ(calls, 2);
  KelClearIntervalTimer(id);
  KelUpdate(400);
  EXPECT_EQ(calls, 2);
  f->Release();
}

TEST_F(Stage, RemovedNamesAndFocusGoAndHandlesOutliveTheirInstance) {
  Play("movie duration 40\nframe\nplace 1 2 \"k\"\nactions\n  Stop\nend\nsprite 2\nframe\n");
  KelCIH* k = Clip("k");
  ASSERT_NE(k, nullptr);
  k->AddRef();
  KelRemoveClip(k);
  EXPECT_FALSE(k->IsDefined());
  EXPECT_EQ(k->instance, nullptr);
  EXPECT_EQ(Clip("k"), nullptr);
  // A handle without an instance answers no properties.
  EXPECT_EQ(k->GetBuiltinMember(k, GWStringC("_x")), nullptr);
  k->Release();
}

TEST_F(Stage, CyclesGoAtTheNextCollectionAndLongChainsAreTracedWithoutRecursion) {
  KelObject* a = KelObject::Create();
  KelObject* b = KelObject::Create();
  a->Set(GWStringC("other"), b);
  b->Set(GWStringC("other"), a);
  KelFlushPending();  // both still held by each other
  int objects = 0;
  for (KelValue* v = KelGC::Head(); v; v = KelGC::GetNextGCKelValue(v)) objects += v == a || v == b;
  EXPECT_EQ(objects, 2);
  // A chain of 200,000 objects held by one registered class survives.
  const int kChain = 200000;
  KelObject* head = KelObject::Create();
  head->AddRef();
  KelObject* cur = head;
  for (int i = 0; i < kChain; ++i) {
    KelObject* next = KelObject::Create();
    cur->Set(GWStringC("next"), next);
    cur = next;
  }
  KelNativeHash* classes = nullptr;
  {
    KelActionInterpreter* in = KelActionInterpreter::Get();
    in->stackPush(head);
    in->stackPush(KelString::Create(GWStringC("Chain")));
    KelValue* r = KelRegisterClass(nullptr, 2);
    r->AddRef();  // the answer is the caller's to drop
    r->Release();
    in->stackPop(2);
    classes = KelRegisteredClasses();
  }
  ASSERT_NE(classes, nullptr);
  head->Release();
  KelRequestCollection();
  KelUpdate(16);
  objects = 0;
  int chain = 0;
  for (KelValue* v = KelGC::Head(); v; v = KelGC::GetNextGCKelValue(v)) {
    objects += v == a || v == b;
    chain += v->GetType() == KEL_TYPE_OBJECT;
    EXPECT_FALSE(v->IsMarked());
  }
  EXPECT_EQ(objects, 0) << "the cycle was collected";
  EXPECT_GE(chain, kChain + 1) << "the registered chain survived";
}

}  // namespace

namespace {

TEST_F(Stage, ReleasingAMovieDropsTheInterpretersPoolIntoIt) {
  kelasm::Output out;
  std::string error;
  ASSERT_TRUE(kelasm::Assemble("movie duration 40\nframe\nactions\n  ConstantPool \"a\" \"b\"\nend\n", &out, &error))
      << error;
  std::uint8_t* kel = Aligned(out.kel);
  std::uint8_t* cst = Aligned(out.constants);
  KelMovieImage* m = KelMovieImage::Link(kel, static_cast<std::uint32_t>(out.kel.size()), cst,
                                         static_cast<std::uint32_t>(out.constants.size()), -1);
  ASSERT_NE(m, nullptr);
  KelActionInterpreter* in = KelActionInterpreter::Get();
  std::uint32_t list = m->U32(m->MovieCharacter() + 12);
  std::uint32_t item = m->U32(m->U32(list + 4));
  KelObject* target = KelObject::Create();
  target->AddRef();
  in->runTopLevel(&m->Code(), kel + m->U32(item + 4), target);
  EXPECT_NE(in->constantPool(), nullptr);
  m->Release();
  EXPECT_EQ(in->constantPool(), nullptr) << "a later KelLookup push would read the freed constants";
  target->Release();
  std::free(kel);
  std::free(cst);
}

// A sprite exported under a registered class name is constructed when it
// is placed (after one advance), and again when a move record reaches it.
int g_constructed = 0;
int g_frameAtConstruction = -2;
KelValue* Construct(KelValue* self, int) {
  ++g_constructed;
  if (self && self->GetType() == KEL_TYPE_CIH_SPRITE && static_cast<KelCIH*>(self)->Sprite())
    g_frameAtConstruction = static_cast<KelCIH*>(self)->Sprite()->currentFrame;
  return KelUndefined();
}

TEST_F(Stage, RegisteredClassesConstructTheirSprites) {
  g_constructed = 0;
  g_frameAtConstruction = -2;
  KelNativeFunction* ctor = KelNativeFunction::Create(Construct);
  ctor->AddRef();
  KelActionInterpreter* in = KelActionInterpreter::Get();
  in->stackPush(ctor);
  in->stackPush(KelString::Create(GWStringC("Widget")));
  KelValue* r = KelRegisterClass(nullptr, 2);
  r->AddRef();
  r->Release();
  in->stackPop(2);
  Play(R"(movie duration 40
frame
place 1 2 "w"
frame
move 1 at 3 3
actions
  Stop
end
sprite 2
frame
frame
export "Widget" 2
)");
  EXPECT_EQ(g_constructed, 1);
  EXPECT_EQ(g_frameAtConstruction, 0) << "constructed after one advance";
  EXPECT_EQ(Clip("w")->GetInheritsFlag(), 1);
  KelUpdate(40);
  EXPECT_EQ(g_constructed, 2) << "the move record runs the class step again";
  ctor->Release();
}

}  // namespace

namespace {

// A level whose code defined script functions that outlive it goes into the
// removed-sprite cache with its movie; its last function finalises it.
constexpr const char* kLibrary = R"(movie duration 40
frame
actions
  Push "_level0.f"
  DefineFunction2 "" flags=0 regs=1
    Push "from level 1"
    Trace
    Push 7
    Return
  EndFunction
  SetVariable
  Stop
end
)";

// Calls _level0's member as a function with _level0 as this; answers the
// result's text, or "none" when there is no such member.
std::string CallOnLevel0(const char* name) {
  KelValue* f = KelGetMember(KelLevel(0), GWStringC(name));
  if (!f || !f->IsDefined()) return "none";
  KelActionInterpreter* in = KelActionInterpreter::Get();
  f->AddRef();
  KelCallFunctionValue(f, KelLevel(0), 0);
  GWStringC text;
  ToString(in->stackAt(0), text);
  in->stackPop();
  f->Release();
  return text.c_str();
}

TEST_F(Stage, ALevelWithLiveFunctionsIsKeptUntilItsLastFunctionGoes) {
  host_.sources["lib"] = kLibrary;
  Play("movie duration 40\nframe\nactions\n  Stop\nend\n");
  KelLoadMovieInto("lib", "_level1");
  KelUpdate(40);
  KelCIH* level1 = KelLevel(1);
  ASSERT_EQ(level1->GetType(), KEL_TYPE_CIH_MOVIE);
  EXPECT_EQ(level1->FunctionCount(), 1);
  EXPECT_EQ(KelLevel(0)->FunctionCount(), 0);
  // Script keeps the handle reachable, so the test may look at it after the
  // collections below.
  KelLevel(0)->GetHash()->Set(GWStringC("held"), level1);
  MovieLoadHandle* lib = KelFindMovie("lib", false);
  KelLoadMovieInto("", "_level1");
  // The cached handle keeps its instance and movie; a new waiting handle
  // stands at depth 1.
  ASSERT_EQ(KelSpriteCacheCount(), 1);
  EXPECT_EQ(KelSpriteCacheAt(0), level1);
  EXPECT_TRUE(level1->IsDefined());
  EXPECT_NE(level1->instance, nullptr);
  EXPECT_NE(KelLevel(1), level1);
  EXPECT_EQ(KelLevel(1)->GetType(), KEL_TYPE_CIH_WAITING_LEVEL);
  EXPECT_EQ(lib->state, KEL_MOVIE_LINKED_CACHED);
  EXPECT_EQ(lib->refs, 2) << "the movie list's and the kept instance's";
  KelUpdate(40);
  Lines();
  EXPECT_EQ(CallOnLevel0("f"), "7") << "the function still runs on its kept level";
  EXPECT_EQ(Lines(), (Texts{"from level 1"}));
  // The last function goes: the level leaves the cache and its instance.
  KelLevel(0)->GetHash()->Remove(GWStringC("f"));
  KelUpdate(40);
  EXPECT_EQ(KelSpriteCacheCount(), 0);
  EXPECT_EQ(level1->instance, nullptr);
  EXPECT_FALSE(level1->IsDefined());
  EXPECT_EQ(level1->FunctionCount(), 0);
  EXPECT_EQ(lib->refs, 1) << "the cached level's movie reference went with it";
}

// A plain object has no parent, whatever function runs; its _root is the
// running function's own level.
TEST_F(Stage, APlainObjectsParentIsNotFoundAndItsRootIsTheFunctionsLevel) {
  host_.sources["lib"] = R"(movie duration 40
frame
actions
  Push "_level0.g"
  DefineFunction2 "" flags=0 regs=2
    Push 0 "Object"
    NewObject
    StoreRegister 1
    Pop
    Push r:1 "_parent"
    GetMember
    TypeOf
    Trace
    Push r:1 "_root"
    GetMember
    Trace
  EndFunction
  SetVariable
  Stop
end
)";
  Play("movie duration 40\nframe\nactions\n  Stop\nend\n");
  KelLoadMovieInto("lib", "_level1");
  KelUpdate(40);
  Lines();
  CallOnLevel0("g");
  EXPECT_EQ(Lines(), (Texts{"undefined", "_level1"}));
}

// The source of a function that calls the method "who" of the class's
// prototype, the class named by a variable path.
std::string CallWho(const char* classPath) {
  return std::string("  DefineFunction2 \"\" flags=0 regs=1\n    Push 0 \"") + classPath +
         "\"\n    GetVariable\n    Push \"prototype\"\n    GetMember\n    Push \"who\"\n    CallMethod\n"
         "    Pop\n  EndFunction\n";
}

// A method called on the MovieClip class's prototype itself runs for the
// object the running code acts for (the entry below the caller's on the
// this-stack), not for the prototype.
TEST_F(Stage, AMethodOfTheMovieClipPrototypeRunsForTheCallersThis) {
  Play((R"(movie duration 40
frame
actions
  Push "MovieClip"
  GetVariable
  Push "prototype"
  GetMember
  Push "who"
  DefineFunction2 "" flags=1 regs=2
    Push r:1 "tag"
    GetMember
    Trace
  EndFunction
  SetMember
  Push "_level0.g"
)" + CallWho("MovieClip") + R"(  SetVariable
  Push "tag" "level"
  SetVariable
  Stop
end
)").c_str());
  Lines();
  KelObject* x = KelObject::Create();
  x->AddRef();
  x->Set("tag", KelString::Create(GWStringC("x")));
  KelValue* g = KelGetMember(KelLevel(0), GWStringC("g"));
  ASSERT_NE(g, nullptr);
  g->AddRef();
  KelActionInterpreter* in = KelActionInterpreter::Get();
  KelCallFunctionValue(g, x, 0);
  in->stackPop();
  EXPECT_EQ(Lines(), (Texts{"x"}));
  g->Release();
  x->Release();
}

// A class that extends MovieClip: its method called on the calling clip's
// super value runs its body on the calling clip, wherever it was defined.
TEST_F(Stage, AMovieClipClassMethodCalledOnSuperRunsOnTheCallersTarget) {
  Play((R"(movie duration 40
frame
place 1 2 "user"
actions
  Push "A"
  DefineFunction2 "" flags=0 regs=1
  EndFunction
  SetVariable
  Push "A"
  GetVariable
  Push "MovieClip"
  GetVariable
  Extends
  Push "A"
  GetVariable
  Push "prototype"
  GetMember
  Push "who"
  DefineFunction2 "" flags=0 regs=1
    Push "tag"
    GetVariable
    Trace
  EndFunction
  SetMember
  Push "user"
  GetVariable
  Push "__proto__"
  Push "A"
  GetVariable
  Push "prototype"
  GetMember
  SetMember
  Push "tag" "level"
  SetVariable
  Push "user.tag" "user"
  SetVariable
  Push "_level0.k"
)" + CallWho("_level0.A") + R"(  SetVariable
  Stop
end
sprite 2
frame
actions
  Push "_level0.h"
)" + CallWho("_level0.A") + R"(  SetVariable
  Stop
end
)").c_str());
  Lines();
  // From the clip, A.prototype is its super value; from _level0 it is not.
  CallOnLevel0("h");
  CallOnLevel0("k");
  EXPECT_EQ(Lines(), (Texts{"user", "level"}));
  KelValue* who = KelGetMember(KelGetMember(KelGetMember(KelLevel(0), GWStringC("A")), GWStringC("prototype")),
                               GWStringC("who"));
  ASSERT_NE(who, nullptr);
  ASSERT_EQ(who->GetType(), KEL_TYPE_SCRIPT_FUNCTION);
  EXPECT_EQ(static_cast<KelScriptFunctionBase*>(who)->GetTarget(), KelLevel(0)) << "its own target back after the call";
}

// A method called on a clip that lies in the running owner's prototype
// chain still becomes the owner when it is that owner's child: "this" in
// its body is the child, not the owner.
TEST_F(Stage, AChildInItsOwnersChainIsTheOwnerOfItsMethodCall) {
  Play(R"(movie duration 40
frame
place 1 2 "w"
actions
  Push "_level0.setup"
  DefineFunction2 "" flags=0 regs=1
    Push "w.r"
    GetVariable
    Push "__proto__" "MovieClip"
    GetVariable
    Push "prototype"
    GetMember
    SetMember
    Push "w"
    GetVariable
    Push "__proto__" "w.r"
    GetVariable
    SetMember
    Push "w.r"
    GetVariable
    Push "n"
    DefineFunction2 "" flags=1 regs=2
      Push r:1 "_name"
      GetMember
      Trace
    EndFunction
    SetMember
    Push "w"
    GetVariable
    Push "m"
    DefineFunction2 "" flags=0 regs=1
      Push 0 "w.r"
      GetVariable
      Push "n"
      CallMethod
      Pop
    EndFunction
    SetMember
  EndFunction
  SetVariable
  Push "_level0.go"
  DefineFunction2 "" flags=0 regs=1
    Push 0 "w"
    GetVariable
    Push "m"
    CallMethod
    Pop
  EndFunction
  SetVariable
  Stop
end
sprite 2
frame
place 1 3 "r"
sprite 3
frame
)");
  KelUpdate(40);
  CallOnLevel0("setup");
  Lines();
  CallOnLevel0("go");
  EXPECT_EQ(Lines(), (Texts{"r"}));
}

TEST_F(Stage, ACachedLevelWhoseFunctionsFormACycleGoesAtTheCollection) {
  // The function holds itself through a member: only the collector ends it.
  host_.sources["lib"] = R"(movie duration 40
frame
actions
  DefineFunction2 "" flags=0 regs=1
    Push "cycle"
    Trace
  EndFunction
  StoreRegister 1
  Pop
  Push r:1 "self" r:1
  SetMember
  Push "_level0.g" r:1
  SetVariable
  Stop
end
)";
  Play("movie duration 40\nframe\nactions\n  Stop\nend\n");
  KelLoadMovieInto("lib", "_level1");
  KelUpdate(40);
  KelCIH* level1 = KelLevel(1);
  KelLevel(0)->GetHash()->Set(GWStringC("held"), level1);
  KelLoadMovieInto("", "_level1");
  ASSERT_EQ(KelSpriteCacheCount(), 1);
  KelUpdate(40);  // the collection the keep asked for: the function is still held by _level0
  EXPECT_EQ(KelSpriteCacheCount(), 1);
  KelLevel(0)->GetHash()->Remove(GWStringC("g"));
  KelUpdate(40);
  EXPECT_EQ(KelSpriteCacheCount(), 1) << "the cycle keeps the count up until a collection";
  KelRequestCollection();
  KelUpdate(40);
  EXPECT_EQ(KelSpriteCacheCount(), 0);
  EXPECT_EQ(level1->instance, nullptr);
}

TEST_F(Stage, WithoutRoomInTheCacheALevelGoesAndItsFunctionsRunNothing) {
  struct Case {
    int cache;
    const char* level;  // the level the movie defining f goes into
    bool kept;
  };
  for (Case c : {Case{0, "_level1", false}, Case{1, "_level1", true}, Case{1, "_level0", false},
                 Case{1, "_level0.box", true}, Case{0, "_level0.box", false}}) {
    SCOPED_TRACE(std::string(c.level) + " with a cache of " + std::to_string(c.cache));
    KelShutdown();
    KelInitParameters params;
    params.spriteCache = c.cache;
    KelInitialize(&params);
    host_.sources["lib"] = kLibrary;
    if (std::strcmp(c.level, "_level0"))
      Play("movie duration 40\nframe\nplace 1 2 \"box\"\nactions\n  Stop\nend\nsprite 2\nframe\n");
    KelLoadMovieInto("lib", c.level);
    KelUpdate(40);
    KelCIH* defining = Clip(c.level);
    ASSERT_NE(defining, nullptr);
    defining->AddRef();
    KelValue* f = KelGetMember(KelLevel(0), GWStringC("f"));
    ASSERT_TRUE(f && f->GetType() == KEL_TYPE_SCRIPT_FUNCTION);
    f->AddRef();  // held across the unload, as a movie's _global might
    KelLoadMovieInto("", c.level);
    KelUpdate(40);
    Lines();
    EXPECT_EQ(KelSpriteCacheCount(), c.kept ? 1 : 0);
    EXPECT_EQ(defining->instance != nullptr, c.kept);
    // Level 0 is never kept and waits in place; a level that had live
    // functions gives its depth to a new handle, and one that could not be
    // kept reads as unloaded, so f never runs on the next movie there.
    bool levelZero = !std::strcmp(c.level, "_level0");
    EXPECT_EQ(Clip(c.level) == defining, levelZero);
    EXPECT_EQ(defining->IsDefined(), c.kept || levelZero);
    KelActionInterpreter* in = KelActionInterpreter::Get();
    KelCallFunctionValue(f, KelUndefined(), 0);
    EXPECT_EQ(ToInteger(in->stackAt(0)), c.kept ? 7 : 0);
    EXPECT_EQ(in->stackAt(0)->IsDefined(), c.kept);
    in->stackPop();
    EXPECT_EQ(Lines().size(), c.kept ? 1u : 0u);
    f->Release();
    defining->Release();
  }
}

// Shutdown unloads each movie after its sources (unless a bound movie
// shares them): the host hears of "lib" before "user", though "user" is the
// newer entry; movies that import each other are both released.
TEST_F(Stage, ShutdownReleasesSourcesBeforeTheMoviesThatImportThem) {
  host_.sources["lib"] = "movie duration 40\nframe\nsprite 1\nframe\nexport \"Thing\" 1\n";
  host_.sources["user"] = "movie duration 40\nimport \"lib\" \"Thing\" 2\nframe\nplace 1 2 \"t\"\n";
  host_.sources["ping"] = "movie duration 40\nimport \"pong\" \"B\" 2\nframe\nsprite 1\nframe\nexport \"A\" 1\n";
  host_.sources["pong"] = "movie duration 40\nimport \"ping\" \"A\" 2\nframe\nsprite 1\nframe\nexport \"B\" 1\n";
  Play("movie duration 40\nframe\n");
  KelLoadMovieInto("lib", "_level1");
  KelUpdate(40);
  KelLoadMovieInto("user", "_level2");
  KelUpdate(40);
  KelLoadMovieInto("ping", "_level3");
  KelUpdate(40);
  ASSERT_EQ(host_.requests, (std::vector<std::string>{"main", "lib", "user", "ping", "pong"}));
  KelShutdown();
  // Slots by request: main 0, lib 1, user 2, ping 3, pong 4. The list runs
  // newest first: pong, ping, user, lib, main.
  EXPECT_EQ(host_.released, (std::vector<int>{3, 4, 1, 2, 0}));
}

}  // namespace
