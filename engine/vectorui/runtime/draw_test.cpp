// The drawing walk against a recording host: nesting and mask limits, the
// mask order, text layouts, the button hit list, and the bounds rule.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/vectorui/runtime/draw.h"
#include "engine/vectorui/runtime/stagehost_test.h"

namespace {

using kel_test::Log;

struct Recorder {
  std::vector<std::string> calls;
  float matrix[6] = {1, 0, 0, 1, 0, 0};
};
Recorder* g_rec = nullptr;

void RecTransform(const float* m) {
  for (int i = 0; i < 6; ++i) g_rec->matrix[i] = m[i];
}
void* RecGetShape(int, int character) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(character) + 1); }
void RecShape(void* shape, int mode) {
  g_rec->calls.push_back("shape " + std::to_string(reinterpret_cast<std::intptr_t>(shape) - 1) + " " +
                         std::to_string(mode) + " at " + std::to_string(static_cast<int>(g_rec->matrix[4])));
}
void RecText(void* layout, int mode) {
  g_rec->calls.push_back("text " + std::to_string(*static_cast<int*>(layout)) + " " + std::to_string(mode));
}

class Draw : public kel_test::StageTest {
 protected:
  void SetUp() override {
    g_rec = &rec_;
    kel_test::StageTest::SetUp();
    // Shapes link as the movie loads: the host's slot must be there before.
    g_KelUserFunctions.getShape = RecGetShape;
    g_KelUserFunctions.setTransform = RecTransform;
    g_KelUserFunctions.drawShape = RecShape;
    g_KelUserFunctions.drawTextSprite = RecText;
  }
  void TearDown() override {
    kel_test::StageTest::TearDown();
    g_rec = nullptr;
  }
  std::vector<std::string> Drawn() {
    rec_.calls.clear();
    KelRenderStage();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(KelDrawMatrix()[i], i == 0 || i == 3 ? 1.0f : 0.0f) << "restored";
    return rec_.calls;
  }
  int Refusals() {
    int n = 0;
    for (const std::string& t : Log().traces) n += t.rfind("KelRenderStage:", 0) == 0 ? 1 : 0;
    Log().traces.clear();
    return n;
  }
  Recorder rec_;
};

using Calls = std::vector<std::string>;

// A chain of sprites each placing the next, a shape at the bottom.
std::string Chain(int sprites) {
  std::string s = "movie duration 40\nframe\nplace 1 100\nshape 2 0 0 1 1\n";
  for (int i = 0; i < sprites; ++i) {
    int next = i + 1 < sprites ? 101 + i : 2;
    s += "sprite " + std::to_string(100 + i) + "\nframe\nplace 1 " + std::to_string(next) + " at 1 0\n";
  }
  return s;
}

TEST_F(Draw, NestingThatTheDrawingStateCannotSaveIsNotDrawn) {
  // Level, then sprites: the level's save and one per sprite, the shape's.
  // 16 saves: each placement is one unit to the right of its parent.
  Play(Chain(14).c_str());
  EXPECT_EQ(Drawn(), Calls{"shape 2 0 at 14"});
  EXPECT_EQ(Refusals(), 0);
}

TEST_F(Draw, OneLevelDeeperIsRefusedWithOneTrace) {
  Play(Chain(15).c_str());
  EXPECT_EQ(Drawn(), Calls{});
  EXPECT_EQ(Refusals(), 1);
}

// Masks at depths 1..n, each clipping up to depth 1000, then one shape.
std::string Masks(int n) {
  std::string s = "movie duration 40\nframe\n";
  for (int i = 1; i <= n; ++i) s += "place " + std::to_string(i) + " 2 clip 1000\n";
  s += "place 2000 3\nshape 2 0 0 1 1\nshape 3 0 0 1 1\n";
  return s;
}

TEST_F(Draw, MasksBeyondTheOpenLimitAreNotDrawn) {
  Play(Masks(33).c_str());
  Calls calls = Drawn();
  int pushes = 0, pops = 0;
  for (const std::string& c : calls) {
    pushes += c.rfind("shape 2 1 ", 0) == 0;
    pops += c.rfind("shape 2 -1 ", 0) == 0;
  }
  EXPECT_EQ(pushes, 32);
  EXPECT_EQ(pops, 32) << "every mask drawn is ended";
  EXPECT_EQ(calls.back(), "shape 3 0 at 0");
  EXPECT_EQ(Refusals(), 1);
}

TEST_F(Draw, MasksEndSmallestClipDepthFirstAndTheRestLargestFirst) {
  Play(R"(movie duration 40
frame
place 1 2 "m5" clip 5 at 5 0
place 2 2 "m3" clip 3 at 3 0
place 3 2 "m9" clip 9 at 9 0
place 4 3 "s4"
place 6 3 "s6"
shape 2 0 0 1 1
shape 3 0 0 1 1
)");
  EXPECT_EQ(Drawn(), (Calls{"shape 2 1 at 5", "shape 2 1 at 3", "shape 2 1 at 9", "shape 2 -1 at 3",
                            "shape 3 0 at 0", "shape 2 -1 at 5", "shape 3 0 at 0", "shape 2 -1 at 9"}));
}

TEST_F(Draw, TextFieldsDrawTheirLayoutUnlessItIsTheEmptyMarker) {
  Play(R"(movie duration 40
frame
place 1 2 "t"
place 2 2 "u"
sprite 2
frame
)");
  // Text fields come with their own part; an instance of one is enough here.
  KelCIH* t = Clip("t");
  KelCIH* u = Clip("u");
  ASSERT_TRUE(t && u);
  auto* field = new KelCharacterTextInst();
  field->character = t->instance->character;
  int layout = 7;
  field->layout = &layout;
  field->changeFlags = KelCharacterTextInst::kLayoutValid;
  auto* empty = new KelCharacterTextInst();
  empty->character = u->instance->character;
  empty->layout = kKelEmptyLayout;
  empty->changeFlags = KelCharacterTextInst::kLayoutValid;
  KelCharacterInst* saved[2] = {t->instance, u->instance};
  t->instance = field;
  u->instance = empty;
  t->SetTypeCode(KEL_TYPE_CIH_TEXT_FIELD);
  u->SetTypeCode(KEL_TYPE_CIH_TEXT_FIELD);
  EXPECT_EQ(Drawn(), Calls{"text 7 0"});
  t->SetTypeCode(KEL_TYPE_CIH_SPRITE);
  u->SetTypeCode(KEL_TYPE_CIH_SPRITE);
  t->instance = saved[0];
  u->instance = saved[1];
  field->layout = nullptr;
  delete field;
  delete empty;
}

TEST_F(Draw, ButtonsDrawnEnterTheHitListWithTheirWorldMatrix) {
  Play(R"(movie duration 40
frame
place 1 10 "p" matrix 2 0 0 2 10 0
place 2 4 "hidden"
shape 2 0 0 1 1
button 4 hit 0 0 1 1
record 1 2
record 2 2 at 50 0
sprite 10
frame
place 1 4 "b" at 3 0
)");
  // The up state only; a hidden button draws nothing and is not hit-tested.
  ASSERT_NE(Clip("hidden"), nullptr);
  Clip("hidden")->state &= ~KelCIH::kVisible;
  EXPECT_EQ(Drawn(), Calls{"shape 2 0 at 16"});
  ASSERT_EQ(KelButtonHitCount(), 1);
  const float* m = nullptr;
  EXPECT_EQ(KelButtonHitAt(0, &m), Clip("p.b"));
  EXPECT_EQ(m[0], 2.0f);
  EXPECT_EQ(m[4], 16.0f);
  Drawn();
  EXPECT_EQ(KelButtonHitCount(), 1) << "each walk starts an empty list";
}

TEST_F(Draw, BoundsCombineChildrenEvenHiddenAndSkipMasks) {
  Play(R"(movie duration 40
frame
place 1 10 "p" matrix 2 0 0 3 100 0
sprite 10
frame
place 1 2 "a" at 10 10
place 2 2 "hid" at -5 0
place 3 3 "mask" clip 9 at 500 500
actions
  Push "hid"
  GetVariable
  Push "_visible" false
  SetMember
end
shape 2 0 0 4 2
shape 3 0 0 1 1
)");
  float b[4];
  KelInstanceBounds(Clip("p"), b);
  // Children span x -5..14, y 0..12 in p's space; p scales by 2, 3 and moves 100.
  EXPECT_EQ(b[0], 90.0f);
  EXPECT_EQ(b[1], 0.0f);
  EXPECT_EQ(b[2], 128.0f);
  EXPECT_EQ(b[3], 36.0f);
  KelWorldBounds(Clip("p.a"), b);
  EXPECT_EQ(b[0], 120.0f);
  EXPECT_EQ(b[3], 36.0f);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(KelDrawMatrix()[i], i == 0 || i == 3 ? 1.0f : 0.0f);
}

TEST_F(Draw, WorldBoundsUnderTwoScalingAncestorsMatchWhereTheWalkDraws) {
  Play(R"(movie duration 40
frame
place 1 10 "p" matrix 2 0 0 2 10 0
sprite 10
frame
place 1 11 "q" matrix 3 0 0 3 5 0
sprite 11
frame
place 1 2 "s" at 1 0
shape 2 0 0 1 1
)");
  Calls calls = Drawn();
  ASSERT_EQ(calls, Calls{"shape 2 0 at 26"});  // 10 + 2 * (5 + 3 * 1)
  float b[4];
  KelWorldBounds(Clip("p.q.s"), b);
  EXPECT_EQ(b[0], 26.0f);
  EXPECT_EQ(b[2], 32.0f);  // one unit scaled by 6
}

TEST_F(Draw, NothingToShowKeepsTheStartValue) {
  Play(R"(movie duration 40
frame
place 1 10 "empty"
sprite 10
frame
)");
  float b[4];
  KelInstanceBounds(Clip("empty"), b);
  EXPECT_EQ(b[0], 1e9f);
  EXPECT_EQ(b[2], -1e9f);
}

}  // namespace
