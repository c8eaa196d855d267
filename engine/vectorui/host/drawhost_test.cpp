// The host's drawing slots against a recording renderer: transforms,
// colour constants, the stencil masks, text sprites and custom controls.
#include "engine/vectorui/host/drawhost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the host through the runtime's callback table, as the runtime would, with fake renderer
// services that write each call down as a line of text. The fixture points the fakes at a fresh
// recorder, starts the host and registers three fonts before each test, then stops it afterwards.
// Tests call a slot, take the lines recorded since the last look and compare them in order. Plain
// numbers cast to pointers stand for meshes and sprites, which works because nothing here
// dereferences them.
struct Renderer {
  std::vector<std::string> calls;
  std::vector<std::u16string> texts;
  std::vector<int> fonts;
  int made = 0, destroyed = 0;
};
Renderer* g_r = nullptr;

std::string Name(void* p) { return std::to_string(reinterpret_cast<std::intptr_t>(p)); }

// Only the x translation, the red and alpha multipliers and the red offset are written down.
// to_string prints six decimals, hence the "0.250000" in the expected lines.
void Mesh(void* o, const float* w, const float* mul, const float* add, bool mask) {
  g_r->calls.push_back((mask ? "mask mesh " : "mesh ") + Name(o) + " tx " + std::to_string(static_cast<int>(w[12])) +
                       " mul " + std::to_string(mul[0]) + "," + std::to_string(mul[3]) + " add " +
                       std::to_string(add[0]));
}
void Sprite(void*, const float*, bool mask) { g_r->calls.push_back(mask ? "mask sprite" : "sprite"); }
void StateMode(int m) { g_r->calls.push_back("state " + std::to_string(m)); }
void ColourWrites(int m) { g_r->calls.push_back("writes " + std::to_string(m)); }
void ClearQuad(std::uint32_t) { g_r->calls.push_back("clear"); }
void* Create(const std::u16string& text, int font, std::uint32_t, float, bool, float, float, std::uint32_t) {
  g_r->texts.push_back(text);
  g_r->fonts.push_back(font);
  // Counting up before the cast makes the first handle 1; a handle of 0 would be null and the host
  // would take it for no sprite.
  return reinterpret_cast<void*>(static_cast<std::intptr_t>(++g_r->made));
}
// Records nothing, so drawing a text leaves the single line "sprite".
void Opacity(void*, float) {}
void Destroy(void*) { ++g_r->destroyed; }
std::string Language(int id) { return id == 42 ? "forty-two" : ""; }
void Bounds(void*, float* box) {
  // The minimum is not at zero, so using the maximum alone as the size would give 15 by 5 instead
  // of 20 by 10.
  const float b[6] = {-5, -5, 0, 15, 5, 0};
  for (int i = 0; i < 6; ++i) box[i] = b[i];
}

class DrawHost : public ::testing::Test {
 protected:
  void SetUp() override {
    g_r = &r_;
    // Slots left by the previous test are dropped, so each test runs on what the start below
    // installs.
    g_KelUserFunctions = {};
    KelDrawServices& s = KelGetDrawServices();
    // Services not set below, such as placeSprite and the viewport size, stay null, which the host
    // accepts.
    s = KelDrawServices();
    s.drawMesh = Mesh;
    s.drawSprite = Sprite;
    s.setStateMode = StateMode;
    s.setColourWrites = ColourWrites;
    s.drawClearQuad = ClearQuad;
    s.createSprite = Create;
    s.setSpriteOpacity = Opacity;
    s.destroySprite = Destroy;
    s.languageText = Language;
    s.meshBounds = Bounds;
    // The host must run before the fonts are set, because setting them without a host does
    // nothing.
    KelDrawHostStart();
    const std::u16string fonts[] = {u"DejaVu Sans", u"DejaVu Serif", u"Nanum"};
    KelDrawHostSetFonts(3, fonts);
  }
  void TearDown() override {
    // Comes before the services are cleared, since the stop needs destroySprite to free what a
    // test left behind.
    KelDrawHostStop();
    EXPECT_EQ(r_.made, r_.destroyed) << "host stop destroys the sprites still alive";
    KelGetDrawServices() = KelDrawServices();
    g_r = nullptr;
  }
  static void* Obj(int n) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(n)); }
  // Swapping empties the record, so the next call returns only what came after this one.
  std::vector<std::string> Take() {
    std::vector<std::string> c;
    c.swap(r_.calls);
    return c;
  }
  void* Text(const char* text, const char* font = nullptr) {
    KelTextSpriteRequest r;
    r.text = text;
    r.fontName = font;
    r.right = 100;
    r.bottom = 20;
    return g_KelUserFunctions.createTextSprite(&r);
  }
  Renderer r_;
};

using Calls = std::vector<std::string>;

TEST_F(DrawHost, TransformsBecomeRowVectorWorldMatrices) {
  const float identity[6] = {1, 0, 0, 1, 0, 0};
  g_KelUserFunctions.setTransform(identity);
  const float* w = KelDrawHostWorld();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(w[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
  const float m[6] = {2, 3, 4, 5, 6, 7};
  g_KelUserFunctions.setTransform(m);
  // w was fetched before this transform and is read again here, because it points at the host's
  // own matrix.
  const float want[16] = {2, 3, 0, 0, 4, 5, 0, 0, 0, 0, 1, 0, 6, 7, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(w[i], want[i]) << i;
}

TEST_F(DrawHost, ShapesDrawWithTheColourTransformReordered) {
  // Alpha and red differ in both halves, so a wrong order would show: red 0.25 and alpha 0.5 as
  // multipliers, and 0.2, not 0.1, as the red offset.
  const float colour[8] = {0.5f, 0.25f, 1, 1, 0.1f, 0.2f, 0, 0};  // A R G B, then offsets
  g_KelUserFunctions.setColourTransform(colour);
  g_KelUserFunctions.drawShape(Obj(7), 0);
  EXPECT_EQ(Take(), Calls{"mesh 7 tx 0 mul 0.250000,0.500000 add 0.200000"});
}

// Two masks pushed under their own transforms, then a pop: of the first
// mask, which leaves the stencil of the second; or of an element that holds
// no entry, which takes the last mask off and leaves the first.
TEST_F(DrawHost, TwoMasksThenAPopRebuildsTheStencilFromTheRest) {
  struct Case {
    int popped;
    const char* left;
  } cases[] = {{1, "mask mesh 2 tx 20 mul 1.000000,1.000000 add 0.000000"},
               {9, "mask mesh 1 tx 10 mul 1.000000,1.000000 add 0.000000"}};
  for (const Case& c : cases) {
    const float at10[6] = {1, 0, 0, 1, 10, 0}, at20[6] = {1, 0, 0, 1, 20, 0};
    g_KelUserFunctions.setTransform(at10);
    g_KelUserFunctions.drawShape(Obj(1), 1);
    g_KelUserFunctions.setTransform(at20);
    g_KelUserFunctions.drawShape(Obj(2), 1);
    // Each push rebuilds the stencil too; those lines are thrown away so that only the pop is
    // compared.
    Take();
    g_KelUserFunctions.drawShape(Obj(c.popped), -1);
    // The mask keeps the transform it was pushed under.
    EXPECT_EQ(Take(), (Calls{"writes 0", "clear", c.left, "writes 15"})) << c.popped;
    EXPECT_EQ(KelDrawHostMaskCount(), 1);
    // In the first case this pops mask 2 itself. In the second, mask 1 is left, and popping 2,
    // which has no entry, takes it off all the same. Both cases end with no mask, so the next one
    // starts clean.
    g_KelUserFunctions.drawShape(Obj(2), -1);
    EXPECT_EQ(Take(), Calls{"state 2"});
    EXPECT_EQ(KelDrawHostMaskCount(), 0);
  }
  g_KelUserFunctions.drawShape(Obj(2), -1);
  EXPECT_EQ(Take(), Calls{"state 2"}) << "with no mask, a pop sets normal drawing and nothing else";
}

TEST_F(DrawHost, MasksNestAsDeepAsTheyCome) {
  for (int i = 1; i <= 100; ++i) g_KelUserFunctions.drawShape(Obj(i), 1);
  EXPECT_EQ(KelDrawHostMaskCount(), 100);
  for (int i = 100; i >= 1; --i) g_KelUserFunctions.drawShape(Obj(i), -1);
  EXPECT_EQ(KelDrawHostMaskCount(), 0);
}

TEST_F(DrawHost, TextSpritesFromTextsAndLanguageIds) {
  void* a = Text("$42");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(r_.texts.back(), u"forty-two");
  // An empty text and an id without a text are refused before a table entry is taken, which the
  // final count of 0 depends on.
  EXPECT_EQ(Text(""), nullptr);
  EXPECT_EQ(Text("$7"), nullptr) << "an id without a text shows nothing";
  void* b = Text("$");
  ASSERT_NE(b, nullptr) << "a lone $ is a text";
  EXPECT_EQ(r_.texts.back(), u"$");
  g_KelUserFunctions.drawTextSprite(a, 0);
  EXPECT_EQ(Take(), Calls{"sprite"});
  g_KelUserFunctions.destroyTextSprite(a, 0);
  g_KelUserFunctions.destroyTextSprite(b, 0);
  EXPECT_EQ(KelDrawHostSpritesInUse(), 0);
}

TEST_F(DrawHost, FontsByFaceName) {
  struct Case {
    const char* name;
    int font;
  };
  // Index 1 is both the place of "DejaVu Serif" and the result for unknown names, so "Nanum" and
  // "DejaVu Sans" are the cases that prove the lookup.
  for (const Case& c : {Case{nullptr, 0}, Case{"DejaVu Serif", 1}, Case{"Nanum", 2}, Case{"Nowhere", 1},
                        Case{"dejavu serif", 1}, Case{"DejaVu Sans", 0}}) {
    void* s = Text("x", c.name);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(r_.fonts.back(), c.font) << (c.name ? c.name : "no name");
    g_KelUserFunctions.destroyTextSprite(s, 0);
  }
  KelDrawHostSetFonts(0, nullptr);
  EXPECT_EQ(Text("x"), nullptr) << "no font registered";
}

TEST_F(DrawHost, AFullSpriteTableShowsNothing) {
  std::vector<void*> all;
  // 300 is kKelTextSprites, so this fills the table exactly and the next request finds no free
  // entry.
  for (int i = 0; i < 300; ++i) all.push_back(Text("x"));
  EXPECT_EQ(KelDrawHostSpritesInUse(), 300);
  EXPECT_EQ(Text("x"), nullptr);
  // The search takes the first free entry, here the one at index 5. The refused request made no
  // sprite, so 301 are made in all, and the teardown check expects 301 destroyed.
  g_KelUserFunctions.destroyTextSprite(all[5], 0);
  EXPECT_NE(Text("x"), nullptr) << "a freed entry is taken again";
}

float g_icon[4];
void Icon(float l, float t, float r, float b) {
  g_icon[0] = l;
  g_icon[1] = t;
  g_icon[2] = r;
  g_icon[3] = b;
}

TEST_F(DrawHost, CustomControlsDrawTheirPopupIconOverTheMeshBox) {
  const KelPopupIcon icons[] = {{"POPUP_ICON_0", Icon}};
  // The flow registers its table once, whether or not the host runs.
  KelDrawHostStop();
  KelDrawHostSetPopupIcons(icons, 1);
  KelDrawHostStart();
  // Set after the restart, because the offset belongs to the host and is lost when it stops.
  KelDrawHostSetScreenOffset(100, 0);
  const float m[6] = {2, 0, 0, 2, 10, 20};
  g_KelUserFunctions.setTransform(m);
  // A mark that no expected rectangle has, to show that the icon was not drawn for an unknown
  // name.
  g_icon[0] = -1;
  g_KelUserFunctions.customControlRender("POPUP_ICON_1", "", Obj(1), "");
  EXPECT_EQ(g_icon[0], -1.0f) << "no entry of that name";
  g_KelUserFunctions.customControlRender("POPUP_ICON_0", "", Obj(1), "");
  // The box is 20 by 10; (0, 0) and (20, 10) under the matrix, then the offset.
  EXPECT_EQ(g_icon[0], 110.0f);
  EXPECT_EQ(g_icon[1], 20.0f);
  // Right is 2 * 20 + 10 + 100 = 150 and bottom is 2 * 10 + 20 + 0 = 40.
  EXPECT_EQ(g_icon[2], 150.0f);
  EXPECT_EQ(g_icon[3], 40.0f);
  // The table outlives the host, so it is emptied here to keep this icon out of other tests.
  KelDrawHostSetPopupIcons(nullptr, 0);
}

}  // namespace
