// Clip properties through the member slots (a case table of their
// arithmetic) and the MovieClip methods through their natives.
#include <cmath>
#include <string>
#include <vector>

#include "engine/vectorui/runtime/convert.h"
#include "engine/vectorui/runtime/kelstring.h"
#include "engine/vectorui/runtime/stagehost_test.h"

namespace {

// Sprite 10, shown as "a", has two frames and a 20 by 20 shape at depth 1, which the sizes and
// frame numbers below follow from. Sprite 11, shown as "empty", holds two fonts and nothing to
// draw.
const char kClipMovie[] = R"(movie duration 40
frame
place 1 10 "a" at 10 20
place 2 11 "empty"
export "Sym" 10
actions
  Stop
end
shape 2 0 0 20 20
sprite 10
frame
place 1 2
frame
label "second"
sprite 11
frame
font 30 "First Face"
font 31 "Second Face"
)";

// Inside this fixture the name Clip means the class itself and hides the base's lookup function,
// so the tests spell out kel_test::StageTest::Clip.
class Clip : public kel_test::StageTest {
 protected:
  void SetUp() override {
    kel_test::StageTest::SetUp();
    Play(kClipMovie);
  }
  // Holds a reference to the new value for the length of the write. True from SetBuiltinMember
  // means that the name is known, not that the value was taken: an undefined _x is refused and
  // still answers true.
  void Set(KelCIH* c, const char* name, float v) {
    KelFloat* f = KelFloat::Create(v);
    f->AddRef();
    EXPECT_TRUE(c->SetBuiltinMember(c, GWStringC(name), f)) << name;
    f->Release();
  }
  // An unknown name gives NaN, which fails both EXPECT_EQ and EXPECT_NEAR, so it cannot pass for a
  // property that reads 0.
  static float Get(KelCIH* c, const char* name) {
    KelValue* v = c->GetBuiltinMember(c, GWStringC(name));
    return v ? static_cast<float>(ToFloat(v)) : NAN;
  }
  static std::string Text(KelCIH* c, const char* name) {
    GWStringC t;
    ToString(c->GetBuiltinMember(c, GWStringC(name)), t);
    return t.c_str();
  }
  // A method is looked up as a member of the clip and its native function is then called directly.
  // The cast is unchecked, so the name must be that of a native function, not of a property.
  KelValue* Call(KelCIH* c, const char* method, std::vector<KelValue*> args) {
    KelValue* fn = c->GetBuiltinMember(c, GWStringC(method));
    EXPECT_NE(fn, nullptr) << method;
    if (!fn) return KelUndefined();
    return CallWith(static_cast<KelNativeFunction*>(fn)->GetFunction(), c, args);
  }
  static KelValue* CallWith(KelHostFunction fn, KelValue* self, std::vector<KelValue*> args) {
    KelActionInterpreter* in = KelActionInterpreter::Get();
    // Pushed last to first, so that the first argument ends on top, where a native reads it as
    // stackAt(0).
    for (auto it = args.rbegin(); it != args.rend(); ++it) in->stackPush(*it);
    KelValue* r = fn(self, static_cast<int>(args.size()));
    // The extra reference keeps the result alive through the pops and the flush. The caller gets
    // no reference with it, so the tests read a result before their next Call.
    r->AddRef();
    for (std::size_t i = 0; i < args.size(); ++i) in->stackPop();
    KelFlushPending();
    r->Release();
    return r;
  }
};

// The sets are applied in order before the one read, which matters where a scale is written to an
// already rotated clip.
struct PropCase {
  const char* what;
  std::vector<std::pair<const char*, float>> sets;
  const char* read;
  float want;
};

TEST_F(Clip, PropertyArithmetic) {
  // The shape is 20 by 20, so _width 40 is 40 / 20, a scale of 200 percent, and _height 10 is 10 /
  // 20, or 50. A square turned by 90 degrees is still 20 wide. A rotation of 270 reads back as 270
  // - 360 = -90.
  const PropCase cases[] = {
      {"unscaled", {}, "_xscale", 100},
      {"rotated a quarter keeps its scale", {{"_rotation", 90}}, "_xscale", 100},
      {"rotated a quarter keeps its y scale", {{"_rotation", 90}}, "_yscale", 100},
      {"the rotation reads as written", {{"_rotation", 90}}, "_rotation", 90},
      {"above 180 is stored less 360", {{"_rotation", 270}}, "_rotation", -90},
      {"a scale survives a rotation", {{"_xscale", 200}, {"_rotation", 45}}, "_xscale", 200},
      {"a rotated y scale", {{"_rotation", 30}, {"_yscale", 50}}, "_yscale", 50},
      {"width from the bounds", {}, "_width", 20},
      {"width through the x scale", {{"_width", 40}}, "_xscale", 200},
      {"and reads back", {{"_width", 40}}, "_width", 40},
      {"height through the y scale", {{"_height", 10}}, "_yscale", 50},
      {"the smallest scale a width gives", {{"_width", 0}}, "_xscale", 1.1322573f},
      {"a negative width changes nothing", {{"_width", -5}}, "_xscale", 100},
      {"width of a rotated clip", {{"_rotation", 90}}, "_width", 20},
      {"alpha in percent", {{"_alpha", 50}}, "_alpha", 50},
      {"a negative alpha is 0", {{"_alpha", -5}}, "_alpha", 0},
      {"x and y", {{"_x", 3}, {"_y", 4}}, "_y", 4},
  };
  for (const PropCase& c : cases) {
    KelCIH* a = kel_test::StageTest::Clip("a");
    ASSERT_NE(a, nullptr);
    // The cases share one clip, so its matrix, rotation flag and first colour entry are put back
    // each time; otherwise the 200 percent of one row would carry into the next. The last two
    // numbers are the place given in the movie.
    const float identity[6] = {1, 0, 0, 1, 10, 20};
    for (int i = 0; i < 6; ++i) a->matrix[i] = identity[i];
    a->hasRotation = false;
    a->colour[0] = 1;
    for (const auto& [name, v] : c.sets) Set(a, name, v);
    EXPECT_NEAR(Get(a, c.read), c.want, 0.01f) << c.what;
  }
}

TEST_F(Clip, VisibilityPathsAndTheEmptyClip) {
  KelCIH* a = kel_test::StageTest::Clip("a");
  Set(a, "_visible", 0.4f);
  EXPECT_EQ(Get(a, "_visible"), 0.0f);
  EXPECT_FALSE(a->state & KelCIH::kScriptTransform) << "_visible lets the timeline move it again";
  Set(a, "_visible", 0.6f);
  EXPECT_EQ(Get(a, "_visible"), 1.0f);
  // _target is a slash path below the level, so level 0 itself reads "/", while _url is a dotted
  // path that starts with the level's name.
  EXPECT_EQ(Text(a, "_target"), "/a");
  EXPECT_EQ(Text(a, "_url"), "_level0.a");
  EXPECT_EQ(Text(KelLevel(0), "_target"), "/");
  EXPECT_EQ(Get(kel_test::StageTest::Clip("empty"), "_width"), 0.0f);
  EXPECT_EQ(a->GetBuiltinMember(a, GWStringC("_X")), nullptr) << "names match with their letter case";
  KelValue* undef = KelUndefined();
  // ToFloat reads undefined as 0, so a setter that converted it without a check would move the
  // clip from 10 to 0.
  a->matrix[4] = 10;
  EXPECT_TRUE(a->SetBuiltinMember(a, GWStringC("_x"), undef));
  EXPECT_EQ(a->matrix[4], 10.0f) << "undefined is refused";
  // The read-only names take no write: the name stays, and so does the
  // timeline's hold on the transform.
  a->state &= ~KelCIH::kScriptTransform;
  KelValue* other = KelString::Create(GWStringC("renamed"));
  other->AddRef();
  for (const char* name : {"_name", "_target", "_currentframe"}) {
    EXPECT_TRUE(a->SetBuiltinMember(a, GWStringC(name), other)) << name;
    EXPECT_EQ(Text(a, "_name"), "a") << name;
  }
  other->Release();
  EXPECT_EQ(kel_test::StageTest::Clip("renamed"), nullptr);
  EXPECT_FALSE(a->state & KelCIH::kScriptTransform);
  EXPECT_TRUE(std::isnan(Get(KelRootList()->first->Children()->first->next, "_nosuch")));
}

TEST_F(Clip, MouseInTheClipsOwnSpace) {
  KelCIH* a = kel_test::StageTest::Clip("a");
  Set(a, "_xscale", 200);
  Set(a, "_yscale", 200);
  KelMouseX() = 30;
  KelMouseY() = 40;
  // The stage point less the clip's place, divided by its scale: (30 - 10) / 2 = 10 and (40 - 20)
  // / 2 = 10.
  EXPECT_EQ(Get(a, "_xmouse"), 10.0f);
  EXPECT_EQ(Get(a, "_ymouse"), 10.0f);
  Set(a, "_rotation", 90);  // the point (30, 40) is 20 below and 20 right of (10, 20)
  // The scale is still 200 percent, but the clip's x axis now points down the stage and its y axis
  // to the left, so x is 20 / 2 = 10 and y is -20 / 2 = -10.
  EXPECT_NEAR(Get(a, "_xmouse"), 10.0f, 1e-4);
  EXPECT_NEAR(Get(a, "_ymouse"), -10.0f, 1e-4);
}

TEST_F(Clip, GotoByLabelAndFrameAndTheirRefusals) {
  KelCIH* a = kel_test::StageTest::Clip("a");
  KelValue* label = KelString::Create(GWStringC("SECOND"));
  label->AddRef();
  Call(a, "gotoAndStop", {label});
  label->Release();
  EXPECT_EQ(Get(a, "_currentframe"), 2.0f) << "labels match without letter case";
  EXPECT_FALSE(a->Sprite()->Playing());
  KelValue* missing = KelString::Create(GWStringC("nowhere"));
  missing->AddRef();
  Call(a, "gotoAndPlay", {missing});
  missing->Release();
  EXPECT_EQ(Get(a, "_currentframe"), 2.0f);
  EXPECT_FALSE(a->Sprite()->Playing()) << "a missing label does nothing";
  // Frames count from 1, so 0 names none. The clip is still stopped on frame 2, so a refused call
  // that started it playing would show.
  Call(a, "gotoAndPlay", {KelInteger::Create(0)});
  EXPECT_FALSE(a->Sprite()->Playing()) << "frame 0 does nothing";
  Call(a, "prevFrame", {});
  EXPECT_EQ(Get(a, "_currentframe"), 1.0f);
  Call(a, "play", {});
  EXPECT_TRUE(a->Sprite()->Playing());
  KelCIH* shape = a->Children()->first;
  EXPECT_EQ(shape->GetBuiltinMember(shape, GWStringC("_currentframe")), nullptr) << "not a sprite";
}

TEST_F(Clip, AttachMovieDepthsSwapsAndBounds) {
  KelCIH* a = kel_test::StageTest::Clip("a");
  KelValue* sym = KelString::Create(GWStringC("sym"));
  KelValue* name = KelString::Create(GWStringC("b"));
  sym->AddRef();
  name->AddRef();
  // The symbol is sprite 10 again, so b has a 20 by 20 shape of its own. Script depth 3 is kept in
  // the display list as 16384 + 3 = 16387, and getDepth takes the offset off again.
  KelValue* made = Call(a, "attachMovie", {sym, name, KelInteger::Create(3)});
  ASSERT_EQ(made, kel_test::StageTest::Clip("a.b")) << "found by its export name, letter case aside";
  KelCIH* b = kel_test::StageTest::Clip("a.b");
  EXPECT_EQ(ToInteger(Call(b, "getDepth", {})), 3);
  // A number is a display-list depth as it stands: the timeline shape at depth 1.
  Call(b, "swapDepths", {KelInteger::Create(1)});
  // b has gone from 16387 to 1 and the shape from 1 to 16387, which also reverses their order in
  // the list.
  EXPECT_EQ(b->Depth(), 1);
  EXPECT_EQ(a->Children()->first, b) << "relinked in depth order";
  EXPECT_EQ(a->Children()->first->next->Depth(), 16387);
  EXPECT_EQ(a->Children()->first->next->next, nullptr) << "swapped, not stacked on one depth";
  // No instance at the depth: b moves there, again with no script offset.
  Call(b, "swapDepths", {KelInteger::Create(7)});
  EXPECT_EQ(b->Depth(), 7);
  Call(b, "swapDepths", {KelInteger::Create(16387)});
  EXPECT_EQ(b->Depth(), 16387) << "back over the shape, which took 7";
  EXPECT_EQ(a->Children()->first->Depth(), 7);
  // Bounds of b (its shape 0..20 at the origin) in a's space, less b's place.
  b->matrix[4] = 5;
  KelValue* bounds = Call(b, "getBounds", {});
  ASSERT_TRUE(bounds->HasHash());
  EXPECT_EQ(ToFloat(KelGetMember(bounds, GWStringC("xMax"))), 20.0);
  // The point is taken in a's space: b covers 5 to 25 across and 0 to 20 down, so x = 24 hits and
  // x = 26 misses. The place of a on the stage, (10, 20), is not added.
  EXPECT_EQ(ToInteger(Call(b, "hitTest", {KelFloat::Create(24), KelFloat::Create(10)})), 1);
  EXPECT_EQ(ToInteger(Call(b, "hitTest", {KelFloat::Create(26), KelFloat::Create(10)})), 0);
  Call(b, "removeMovieClip", {});
  EXPECT_EQ(kel_test::StageTest::Clip("a.b"), nullptr);
  KelValue* none = KelString::Create(GWStringC("NoSuchSymbol"));
  none->AddRef();
  EXPECT_FALSE(Call(a, "attachMovie", {none, name, KelInteger::Create(4)})->IsDefined());
  none->Release();
  sym->Release();
  name->Release();
}

TEST_F(Clip, LocalToGlobalLeavesAPointWithoutCoordinatesAlone) {
  KelCIH* a = kel_test::StageTest::Clip("a");
  Set(a, "_xscale", 200);
  KelObject* point = KelObject::Create();
  point->AddRef();
  point->Set(GWStringC("x"), KelFloat::Create(1));
  point->Set(GWStringC("y"), KelFloat::Create(2));
  Call(a, "localToGlobal", {point});
  // The scale applies first, then the clip's place: 1 * 2 + 10 = 12 and 2 * 1 + 20 = 22.
  EXPECT_EQ(ToFloat(point->GetHash()->Get(GWStringC("x"))), 12.0);
  EXPECT_EQ(ToFloat(point->GetHash()->Get(GWStringC("y"))), 22.0);
  KelObject* half = KelObject::Create();
  half->AddRef();
  half->Set(GWStringC("x"), KelFloat::Create(1));
  Call(a, "localToGlobal", {half});
  EXPECT_EQ(ToFloat(half->GetHash()->Get(GWStringC("x"))), 1.0);
  half->ClearReferences();
  half->Release();
  point->ClearReferences();
  point->Release();
}

TEST_F(Clip, EmptyClipsOwnTheirCharacterAndDuplicatesShareIt) {
  KelCIH* a = kel_test::StageTest::Clip("a");
  KelValue* name = KelString::Create(GWStringC("e"));
  name->AddRef();
  KelValue* made = Call(a, "createEmptyMovieClip", {name, KelInteger::Create(2)});
  KelCIH* e = kel_test::StageTest::Clip("a.e");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(made, e);
  EXPECT_TRUE(e->Sprite()->ownsCharacter);
  EXPECT_EQ(Get(e, "_totalframes"), 0.0f);
  EXPECT_EQ(Get(e, "_width"), 0.0f);
  KelUpdate(40);  // an empty timeline advances without a frame to apply
  // A symbol attaches into it from its parents' movie.
  KelValue* sym = KelString::Create(GWStringC("Sym"));
  KelValue* inner = KelString::Create(GWStringC("inner"));
  sym->AddRef();
  inner->AddRef();
  EXPECT_TRUE(Call(e, "attachMovie", {sym, inner, KelInteger::Create(0)})->IsDefined());
  // The made clip has nothing to draw itself, so its width comes from the attached child's shape.
  EXPECT_EQ(Get(e, "_width"), 20.0f);
  // The copy shares the made character; whichever goes last frees it (the
  // fixture checks every block came back).
  KelValue* copyName = KelString::Create(GWStringC("e2"));
  copyName->AddRef();
  Call(e, "duplicateMovieClip", {copyName, KelInteger::Create(3)});
  KelCIH* e2 = kel_test::StageTest::Clip("a.e2");
  ASSERT_NE(e2, nullptr);
  // Both clips carry the flag, so it does not mean sole ownership.
  EXPECT_TRUE(e2->Sprite()->ownsCharacter);
  // Removing the original first leaves the copy as the remaining user of the character.
  Call(e, "removeMovieClip", {});
  KelUpdate(40);
  EXPECT_EQ(Get(e2, "_totalframes"), 0.0f) << "the copy still reads the shared character";
  EXPECT_FALSE(Call(a, "createEmptyMovieClip", {name})->IsDefined()) << "exactly two arguments";
  for (KelValue* v : {name, sym, inner, copyName}) v->Release();
}

TEST_F(Clip, ScriptMadeTextFields) {
  KelCIH* a = kel_test::StageTest::Clip("a");
  KelValue* name = KelString::Create(GWStringC("t"));
  name->AddRef();
  Call(a, "createTextField", {name, KelInteger::Create(1), KelInteger::Create(5), KelInteger::Create(6),
                              KelInteger::Create(80), KelInteger::Create(30)});
  name->Release();
  KelCIH* t = kel_test::StageTest::Clip("a.t");
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->GetType(), KEL_TYPE_CIH_TEXT_FIELD);
  EXPECT_EQ(t->matrix[4], 5.0f);
  EXPECT_EQ(t->matrix[5], 6.0f);
  EXPECT_EQ(Get(t, "_width"), 80.0f);
  EXPECT_EQ(Get(t, "borderColor"), 0.0f);
  EXPECT_EQ(Get(t, "backgroundColor"), static_cast<float>(0xffffff));
  EXPECT_EQ(Get(t, "border"), 0.0f);
  EXPECT_EQ(Text(t, "text"), "");
  // No font index of its own: the field lays out in its movie's first font.
  KelValue* format = Call(t, "getTextFormat", {});
  ASSERT_TRUE(format->HasHash());
  GWStringC font;
  ToString(format->GetBuiltinMember(format, GWStringC("font")), font);
  // Font 30 is defined inside sprite 11, not in a, so the first font is found across the whole
  // movie.
  EXPECT_STREQ(font.c_str(), "First Face");
  static std::string s_requested;
  // "none" left in place means that the callback never ran, "null" that it ran without a font
  // name. The string is static because the lambda captures nothing, as its conversion to a plain
  // function pointer requires.
  s_requested = "none";
  g_KelUserFunctions.createTextSprite = [](KelTextSpriteRequest* r) -> void* {
    s_requested = r->fontName ? r->fontName : "null";
    return nullptr;
  };
  KelValue* hello = KelString::Create(GWStringC("hello"));
  hello->AddRef();
  EXPECT_TRUE(t->SetBuiltinMember(t, GWStringC("text"), hello));
  hello->Release();
  KelRenderStage();
  g_KelUserFunctions.createTextSprite = nullptr;
  EXPECT_EQ(s_requested, "First Face");
}

}  // namespace
