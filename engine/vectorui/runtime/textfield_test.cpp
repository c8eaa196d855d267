// Text-field properties against a host whose layout writes results back:
// scroll clamping, shared multi-line, auto-size moves, colours, and the
// layout's release.
#include <string>

#include "engine/vectorui/runtime/convert.h"
#include "engine/vectorui/runtime/kelstring.h"
#include "engine/vectorui/runtime/stagehost_test.h"

namespace {

int g_layouts = 0, g_released = 0;
float g_grow = 0;
void* Layout(KelTextSpriteRequest* r) {
  r->maxScroll = 3;
  r->right += g_grow;  // an auto-sized field's host widens the box
  r->textWidth = 50;
  return reinterpret_cast<void*>(static_cast<std::intptr_t>(++g_layouts));
}
void Release(void*, int) { ++g_released; }

class TextField : public kel_test::StageTest {
 protected:
  void SetUp() override {
    g_layouts = g_released = 0;
    g_grow = 0;
    kel_test::StageTest::SetUp();
    g_KelUserFunctions.createTextSprite = Layout;
    g_KelUserFunctions.destroyTextSprite = Release;
    Play(R"(movie duration 40
frame
place 1 2 "a" at 100 0
place 2 2 "b"
actions
  Stop
end
edittext 2 0 0 100 20 text "hello"
)");
  }
  void Set(const char* clip, const char* name, KelValue* v) {
    KelCIH* c = Clip(clip);
    v->AddRef();
    EXPECT_TRUE(c->SetBuiltinMember(c, GWStringC(name), v)) << name;
    v->Release();
  }
  double Get(const char* clip, const char* name) {
    KelCIH* c = Clip(clip);
    return ToFloat(c->GetBuiltinMember(c, GWStringC(name)));
  }
};

TEST_F(TextField, ScrollIsClampedToTheLayoutsMaximumAndToOne) {
  EXPECT_EQ(Get("a", "maxscroll"), 3);
  Set("a", "scroll", KelInteger::Create(0));
  EXPECT_EQ(Get("a", "scroll"), 1);
  Set("a", "scroll", KelInteger::Create(9));
  EXPECT_EQ(Get("a", "scroll"), 3);
  EXPECT_EQ(Get("a", "textWidth"), 50);
}

TEST_F(TextField, MultilineIsSharedByEveryInstanceOfTheCharacter) {
  EXPECT_EQ(Get("b", "multiline"), 0);
  Set("a", "multiline", KelInteger::Create(1));
  EXPECT_EQ(Get("b", "multiline"), 1);
}

TEST_F(TextField, ACenteredFieldThatGrowsMovesLeftByHalf) {
  GWStringC center("center");
  Set("a", "autoSize", KelString::Create(center));
  g_grow = 20;
  KelRenderStage();
  EXPECT_EQ(Clip("a")->matrix[4], 90.0f);
  EXPECT_EQ(Get("a", "_width"), 120);
  EXPECT_TRUE(Clip("a")->state & KelCIH::kScriptTransform);
  GWStringC right("right");
  Set("a", "autoSize", KelString::Create(right));
  KelRenderStage();  // grows 20 more: a right field moves by the whole growth
  EXPECT_EQ(Clip("a")->matrix[4], 70.0f);
}

TEST_F(TextField, ColoursKeepTheirLowBitsAndTheTextItsBytes) {
  Set("a", "textColor", KelInteger::Create(0x12345678));
  EXPECT_EQ(Get("a", "textColor"), 0x345678);
  GWStringC euro("\xe2\x82\xac!");
  Set("a", "text", KelString::Create(euro));
  EXPECT_EQ(Get("a", "length"), 4) << "bytes of the UTF-8 text";
  EXPECT_FALSE(Clip("a")->GetBuiltinMember(Clip("a"), GWStringC("variable"))->IsDefined());
}

TEST_F(TextField, ANewLayoutReleasesTheOldAndRemovalReleasesTheLast) {
  KelRenderStage();
  int made = g_layouts;
  EXPECT_EQ(made, 2);
  GWStringC other("other");
  Set("a", "text", KelString::Create(other));
  KelRenderStage();
  EXPECT_EQ(g_layouts, 3);
  EXPECT_EQ(g_released, 1);
  KelRemoveClip(Clip("a"));
  KelFlushPending();
  EXPECT_EQ(g_released, 2);
}

// With wheel scrolling on by default, a field under the mouse takes the
// wheel word's count as its scroll (the back turn negated, clamped as any
// write); a field the mouse is not over keeps its scroll.
TEST_F(TextField, TheWheelScrollsTheFieldUnderTheMouse) {
  KelShutdown();
  KelInitParameters params;
  params.textFieldOption3 = true;
  KelInitialize(&params);
  Play(R"(movie duration 40
frame
place 1 2 "a" at 100 0
place 2 3 "b"
actions
  Stop
end
edittext 2 0 0 100 20 text "hello"
edittext 3 0 0 50 20 text "other"
)");
  KelRenderStage();
  auto wheel = [](int x, int count, int type) {
    KelPostMouse(x, 10);
    KelPostKey(count, type, 1);
    KelUpdate(40);
    KelRenderStage();
  };
  wheel(150, 2, 3);
  EXPECT_EQ(Get("a", "scroll"), 2);
  EXPECT_EQ(Get("b", "scroll"), 1);
  wheel(150, 1, 4);
  EXPECT_EQ(Get("a", "scroll"), 1) << "back: -1, clamped to the first line";
  wheel(150, 9, 3);
  EXPECT_EQ(Get("a", "scroll"), 3) << "clamped to the maximum";
  wheel(20, 2, 3);
  EXPECT_EQ(Get("a", "scroll"), 3) << "the mouse is over b";
  EXPECT_EQ(Get("b", "scroll"), 2);
}

}  // namespace
