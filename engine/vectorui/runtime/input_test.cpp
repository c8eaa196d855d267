// The input replay: listeners, the modal root, the hit target between a
// clip and its child, button handlers held by the parent, and hit areas
// under rotation.
#include <string>
#include <vector>

#include "engine/vectorui/runtime/draw.h"
#include "engine/vectorui/runtime/stagehost_test.h"

namespace {

using Texts = std::vector<std::string>;

class Input : public kel_test::StageTest {
 protected:
  // One frame with the given input posted first, then a draw (the hit list).
  void Tick(std::vector<std::uint32_t> mouseXY = {}, std::vector<int> key = {}) {
    if (mouseXY.size() == 2) KelPostMouse(static_cast<int>(mouseXY[0]), static_cast<int>(mouseXY[1]));
    if (key.size() == 3) KelPostKey(key[0], key[1], key[2]);
    KelUpdate(40);
    KelRenderStage();
  }
  static std::string Handler(const char* clip, const char* event, const char* text) {
    return std::string("  Push \"") + clip + "\"\n  GetVariable\n  Push \"" + event +
           "\"\n  DefineFunction2 \"\" flags=0 regs=1\n    Push \"" + text + "\"\n    Trace\n  EndFunction\n  SetMember\n";
  }
};

TEST_F(Input, KeyAndMouseListenersHearTheirWordsUntilRemoved) {
  Play((R"(movie duration 40
frame
place 1 10 "l"
actions
)" + Handler("l", "onKeyDown", "key down") + Handler("l", "onKeyUp", "key up") +
        Handler("l", "onMouseDown", "mouse down") + R"(  Stop
end
sprite 10
frame
)").c_str());
  KelRenderStage();
  Lines();
  KelCIH* l = Clip("l");
  KelAddListener(false, l);
  KelAddListener(false, l);  // present already: once
  KelAddListener(true, l);
  Tick({}, {65, 0, 0});
  Tick({}, {65, 1, 0});
  // The primary mouse button reaches the mouse listeners, another one the
  // key listeners; the clip, an event clip by its handlers, also hears
  // both as its own mouse-down event (queued at the front, so first).
  Tick({}, {0, 0, 1});
  Tick({}, {3, 0, 1});
  EXPECT_EQ(Lines(), (Texts{"key down", "key up", "mouse down", "mouse down", "mouse down", "key down"}));
  EXPECT_TRUE(KelRemoveListener(false, l));
  EXPECT_FALSE(KelRemoveListener(false, l));
  Tick({}, {65, 0, 0});
  EXPECT_EQ(Lines(), Texts{});
  KelAddListener(false, KelUndefined());  // refused: not defined
}

// A listener that is a plain object runs a copy of its handler defined on
// that object; a name nothing else defines is still found among the own
// variables of that copy's level root, _level0's.
TEST_F(Input, APlainObjectListenersHandlerReadsItsLevelRootsVariables) {
  Play(R"(movie duration 40
frame
actions
  Push "g" "from level 0"
  SetVariable
  Push "o" 0 "Object"
  NewObject
  SetVariable
  Push "o"
  GetVariable
  Push "onKeyDown"
  DefineFunction2 "" flags=0 regs=1
    Push "g"
    GetVariable
    Trace
  EndFunction
  SetMember
  Push "o"
  GetVariable
  Push 1 "Key"
  GetVariable
  Push "addListener"
  CallMethod
  Pop
  Stop
end
)");
  Lines();
  Tick({}, {65, 0, 0});
  EXPECT_EQ(Lines(), (Texts{"from level 0"}));
}

TEST_F(Input, TheModalRootKeepsOutsideButtonsFromHitAndFocus) {
  Play(R"(movie duration 40
frame
place 1 4 "b0_0" at 0 0
place 2 10 "panel" at 100 0
actions
  Stop
end
shape 2 0 0 20 20
button 4 hit 0 0 20 20
record 1 2
record 8 2
on 0x01
  Push "outside over"
  Trace
end
button 5 hit 0 0 20 20
record 1 2
record 8 2
on 0x01
  Push "inside over"
  Trace
end
sprite 10
frame
place 1 5 "c0_0"
)");
  KelRenderStage();
  Lines();
  KelSetModalRoot(Clip("panel"));
  Tick({10, 10});
  EXPECT_EQ(Lines(), Texts{}) << "the outside button is not hit";
  EXPECT_EQ(KelFocus(), nullptr);
  Tick({}, {2, 0, 0});  // right: the first grid button inside the root takes the focus
  EXPECT_EQ(Lines(), Texts{"inside over"});
  EXPECT_EQ(KelFocus(), Clip("panel.c0_0"));
  KelSetModalRoot(nullptr);
}

std::string ParentAndChild(bool childFirst) {
  std::string order = childFirst ? "p.q" : "p";
  std::string other = childFirst ? "p" : "p.q";
  auto handler = [](const std::string& clip) {
    return "  Push \"" + clip + "\"\n  GetVariable\n  Push \"onPress\"\n  DefineFunction2 \"\" flags=0 regs=1\n    Push \"" +
           clip + " press\"\n    Trace\n  EndFunction\n  SetMember\n";
  };
  return "movie duration 40\nframe\nplace 1 10 \"p\"\nactions\n" + handler(order) + handler(other) +
         "  Stop\nend\nshape 2 0 0 20 20\nsprite 10\nframe\nplace 1 2\nplace 2 11 \"q\"\nsprite 11\nframe\nplace 1 2\n";
}

class HitOrder : public Input, public ::testing::WithParamInterface<bool> {};

TEST_P(HitOrder, OfAClipAndItsChildTheOneFirstInSlotOrderIsTheHitTarget) {
  bool childFirst = GetParam();
  Play(ParentAndChild(childFirst).c_str());
  KelRenderStage();
  Lines();
  Tick({5, 5}, {});
  const char* first = childFirst ? "p.q" : "p";
  EXPECT_EQ(KelHitTarget(), Clip(first));
  Tick({}, {0, 0, 1});
  EXPECT_EQ(Lines(), Texts{std::string(first) + " press"});
}
INSTANTIATE_TEST_SUITE_P(ParentOrChildFirst, HitOrder, ::testing::Bool());

TEST_F(Input, ButtonHandlersComeFromTheParentWhenTheMaskHasTheirBit) {
  Play(R"(movie duration 40
frame
place 1 10 "p"
actions
  Push "p"
  GetVariable
  Push "onRollOver"
  DefineFunction2 "" flags=0 regs=1
    Push "parent's roll over"
    Trace
  EndFunction
  SetMember
  Stop
end
shape 2 0 0 20 20
shape 3 0 0 1 1
button 4 hit 0 0 20 20
record 1 3 at 500 500
record 8 2
sprite 10
frame
place 1 4 "b"
)");
  // The button shows far from its hit area, so the parent (an event clip
  // by its handler) is never under the mouse itself.
  KelRenderStage();
  Lines();
  KelCIH* b = Clip("p.b");
  ASSERT_NE(b, nullptr);
  Tick({5, 5});
  EXPECT_EQ(Lines(), Texts{}) << "no bit in the handler mask yet";
  Tick({50, 50});
  KelNoteButtonHandler(b->Button(), GWStringC("ONROLLOVER"), true);
  Tick({5, 5});
  EXPECT_EQ(Lines(), Texts{"parent's roll over"});
  KelNoteButtonHandler(b->Button(), GWStringC("onRollOver"), false);
  Tick({50, 50});
  Tick({5, 5});
  EXPECT_EQ(Lines(), Texts{});
  // Setting the member tells the button; setting it to undefined is a
  // delete and clears the bit again.
  KelActionInterpreter* in = KelActionInterpreter::Get();
  const std::uint32_t before = b->Button()->handlerMask;
  ASSERT_TRUE(in->setVariable(b, nullptr, GWStringC("onRollOver"), KelNativeFunction::Create(nullptr), true, true, false));
  const std::uint32_t set = b->Button()->handlerMask;
  EXPECT_NE(set, before);
  ASSERT_TRUE(in->setVariable(b, nullptr, GWStringC("onRollOver"), KelUndefined(), true, true, false));
  EXPECT_EQ(b->Button()->handlerMask, before);
}

TEST_F(Input, HitAreasFollowTheButtonsRotation) {
  // A 20 by 20 area turned a quarter to the left about the origin and moved
  // to (100, 100): it covers x 80..100, y 100..120.
  Play(R"(movie duration 40
frame
place 1 4 "b" matrix 0 1 -1 0 100 100
actions
  Stop
end
shape 2 0 0 20 20
button 4 hit 0 0 20 20
record 1 2
record 8 2
)");
  KelRenderStage();
  ASSERT_EQ(KelButtonHitCount(), 1);
  const float* m = nullptr;
  KelCIH* b = KelButtonHitAt(0, &m);
  struct Case {
    float x, y;
    bool hit;
  };
  for (const Case& c : {Case{90, 110, true}, Case{81, 119, true}, Case{110, 110, false}, Case{90, 90, false},
                        Case{99, 101, true}, Case{101, 101, false}})
    EXPECT_EQ(KelButtonHitTest(b, m, c.x, c.y), c.hit) << c.x << "," << c.y;
}

TEST_F(Input, DragFollowsTheMouseWithinItsRectangle) {
  Play(R"(movie duration 40
frame
place 1 10 "d"
actions
  Stop
end
sprite 10
frame
)");
  KelDragState& d = KelDrag();
  d.clip = Clip("d");
  d.clip->AddRef();
  d.grabX = 5;
  d.grabY = 5;
  d.left = 0;
  d.right = 100;
  KelPostMouse(300, 40);
  KelUpdate(40);  // the drag runs before the replay: the next tick moves it
  KelUpdate(40);
  EXPECT_EQ(Clip("d")->matrix[4], 100.0f);
  EXPECT_EQ(Clip("d")->matrix[5], 35.0f) << "top and bottom unbounded";
  EXPECT_TRUE(Clip("d")->state & KelCIH::kScriptTransform);
}

}  // namespace

namespace {

// Button instances keep no variables of their own: what a script sets on
// one is in its character's table, which every instance of that button
// reads, and which holds its values across a collection.
TEST_F(Input, ButtonVariablesBelongToTheButtonCharacter) {
  Play(R"(movie duration 40
frame
place 1 10 "p"
actions
  Stop
end
shape 2 0 0 20 20
button 4 hit 0 0 20 20
record 8 2
button 5 hit 0 0 20 20
record 8 2
sprite 10
frame
place 1 4 "b1"
place 2 4 "b2"
place 3 5 "c"
)");
  KelCIH* b1 = Clip("p.b1");
  KelCIH* b2 = Clip("p.b2");
  KelCIH* c = Clip("p.c");
  ASSERT_NE(b1, nullptr);
  ASSERT_NE(b2, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(b1->GetHash(), nullptr) << "no table of the instance's own";
  KelActionInterpreter* in = KelActionInterpreter::Get();
  ASSERT_TRUE(in->setVariable(b1, nullptr, GWStringC("score"), KelInteger::Create(7), true, true, false));
  KelValue* seen = in->getVariable(b2, nullptr, GWStringC("score"), true, false);
  ASSERT_EQ(seen->GetType(), KEL_TYPE_INTEGER) << "the other instance of the same button";
  EXPECT_EQ(static_cast<KelInteger*>(seen)->GetInt(), 7);
  EXPECT_FALSE(in->getVariable(c, nullptr, GWStringC("score"), true, false)->IsDefined())
      << "another button character has a table of its own";

  // An object held only by the button's table survives a collection.
  KelObject* o = KelObject::Create();
  o->Set(GWStringC("x"), KelInteger::Create(5));
  ASSERT_TRUE(in->setVariable(b1, nullptr, GWStringC("o"), o, true, true, false));
  KelRequestCollection();
  KelUpdate(40);
  KelValue* kept = in->getVariable(b2, nullptr, GWStringC("o"), true, false);
  ASSERT_EQ(kept, o);
  KelValue* x = KelGetMember(kept, GWStringC("x"));
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(static_cast<KelInteger*>(x)->GetInt(), 5);

  // Setting no value removes the name.
  ASSERT_TRUE(in->setVariable(b2, nullptr, GWStringC("score"), nullptr, true, true, false));
  EXPECT_FALSE(in->getVariable(b1, nullptr, GWStringC("score"), true, false)->IsDefined());
}

}  // namespace
