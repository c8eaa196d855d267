// The front end's input routing over a fake source and sink: the pointer's
// mapping into movie space, the hidden pointer, the mouse switch, the
// button, the sticks' rest and return, keys and the menu buttons' codes.
#include "engine/main/feinput.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/main/packagemarshaller.h"
#include "engine/main/services.h"
#include "engine/main/soccernet.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/vectorui/flow/guiflow.h"

namespace {

class FakeFeSource : public FeInputSource {
 public:
  std::int32_t c = 0, L = 0;
  bool online = true, menuOpen = false, menuSecond = false, query8 = false;
  std::int32_t kind = kFeDeviceMouseKeyboard, x = 0, y = 0;
  bool button = false;
  std::int32_t key[kFeUsers] = {kFeNoKey, kFeNoKey, kFeNoKey, kFeNoKey};
  std::int32_t analog[kFeSlots][28] = {};
  std::int32_t slotKind[kFeSlots] = {};
  std::set<std::tuple<int, int, int>> pressed;
  std::int32_t side[kFeUsers][kFeSlots];
  FakeFeSource() {
    for (auto& row : side)
      for (auto& s : row) s = 2;
  }

  std::int32_t CurrentUser() override { return c; }
  std::int32_t LocalPlayer() override { return L; }
  bool ModeQuery8() override { return query8; }
  bool OnlineMatch() override { return online; }
  bool MenuOpen() override { return menuOpen; }
  bool MenuSecondFlag() override { return menuSecond; }
  std::int32_t PointerKind(std::int32_t) override { return kind; }
  std::int32_t PointerX(std::int32_t) override { return x; }
  std::int32_t PointerY(std::int32_t) override { return y; }
  bool PointerButton(std::int32_t) override { return button; }
  std::int32_t FirstNewKey(std::int32_t u) override { return key[u]; }
  std::int32_t SlotDeviceKind(std::int32_t s) override { return slotKind[s]; }
  std::int32_t AnalogValue(std::int32_t s, std::int32_t k) override { return analog[s][k]; }
  bool ButtonPressed(std::int32_t s, std::int32_t u, std::int32_t b) override { return pressed.count({s, u, b}) > 0; }
  std::int32_t Side(std::int32_t u, std::int32_t s) override { return side[u][s]; }
};

class FakeFeSink : public FeInputSink {
 public:
  std::vector<std::string> events;
  void Pointer(std::int32_t x, std::int32_t y) override {
    events.push_back("P" + std::to_string(x) + "," + std::to_string(y));
  }
  void Key(std::int32_t code, bool released, std::int32_t source) override {
    events.push_back("K" + std::to_string(code) + (released ? "u" : "d") + std::to_string(source));
  }
  void Stick(const FeStick& s) override {
    char b[64];
    std::snprintf(b, sizeof b, "S%.3f,%.3f,%d,%d", s.x, s.y, s.slot, s.code);
    events.push_back(b);
  }
  void ReleaseClip() override { events.push_back("release"); }
  void ClipTo(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { events.push_back("clip"); }
};

class fe_input_Route : public ::testing::Test {
 protected:
  TestSettingsStore store;
  FakeFeSource in;
  FakeFeSink out;
  void SetUp() override {
    Settings::Instance().SetInt("WINDOWED", 1);
    FEINPUT_reset();
    FEINPUT_setSource(&in);
    FEINPUT_setSink(&out);
  }
  void TearDown() override {
    FEINPUT_setSource(nullptr);
    FEINPUT_setSink(nullptr);
    FEINPUT_reset();
  }
  std::int32_t Frame() {
    out.events.clear();
    return FEINPUT_routeFrame();
  }
};

TEST_F(fe_input_Route, APointerIsMappedIntoMovieSpace) {
  in.x = 400;
  in.y = 300;
  EXPECT_EQ(Frame(), 1);
  EXPECT_EQ(out.events, std::vector<std::string>{"P800,600"});
  EXPECT_EQ(Frame(), 0) << "an unchanged position is not sent again";
  Settings::Instance().SetInt("OPTIONS/WIDESCREEN", 1);
  Frame();
  EXPECT_EQ(out.events, std::vector<std::string>{"P960,600"});
}

// The engine's own source takes the movie origin from the GUI draw's
// screen offset, so that a 4:3 stage drawn 160 units to the left is hit
// where it is drawn.
TEST(fe_input_Source, TheMovieOriginIsTheGuiDrawsScreenOffset) {
  struct Ui : MAIN_VectorUi {
    void ScreenOffset(std::int32_t* x, std::int32_t* y) override {
      *x = -160;
      *y = 0;
    }
  } ui;
  MAIN_setVectorUi(&ui);
  MAIN_FeInputSource source;
  std::int32_t x = 1, y = 1;
  source.MovieOrigin(&x, &y);
  MAIN_setVectorUi(nullptr);
  EXPECT_EQ(x, -160);
  EXPECT_EQ(y, 0);
  MAIN_FeInputSource().MovieOrigin(&x, &y);
  EXPECT_EQ(x, 0) << "no GUI, no offset";
}

// The pause screens over a match: the pause event shows the layer with
// the online-mouse flag (the menu's second flag) and records its side,
// which the engine's source hands to the routing; the resume clears both.
TEST(fe_input_Source, ThePauseScreensFlagAndSideReachTheRouting) {
  GuiResetPauseState();
  const std::int32_t pause[5] = {0, 0, 0, 1, 0};
  GuiPauseEvent(177, pause);
  MAIN_FeInputSource source;
  EXPECT_TRUE(source.MenuSecondFlag());
  EXPECT_EQ(source.MenuSide(), 1);
  const std::int32_t resume[5] = {0, 0, 0, -1, 0};
  GuiPauseEvent(178, resume);
  EXPECT_FALSE(source.MenuSecondFlag());
  EXPECT_LT(source.MenuSide(), 0);
  GuiResetPauseState();
}

// The engine's source asks the network session for the two mode queries:
// its peer service and its client service.
TEST(fe_input_Source, TheModeQueriesAreTheSessionsServices) {
  struct Net : SoccerNet::Session {
    bool peer = false, client = false;
    bool HasPeerService() override { return peer; }
    bool HasClientService() override { return client; }
  } net;
  SoccerNet::Session::Install(&net);
  MAIN_FeInputSource source;
  const bool cases[][2] = {{false, false}, {true, false}, {false, true}};
  for (const auto& c : cases) {
    net.peer = c[0];
    net.client = c[1];
    EXPECT_EQ(source.ModeQuery7(), c[0]);
    EXPECT_EQ(source.ModeQuery8(), c[1]);
  }
  SoccerNet::Session::Install(nullptr);
  EXPECT_FALSE(source.ModeQuery7()) << "no session: no service";
  EXPECT_FALSE(source.ModeQuery8());
}

// The engine's source gives each slot's kind from its device's activity:
// a pad plugged in on slot 3 is an active slot and sends key 400 three
// times from its slot code, once it is present it sends nothing, and
// unplugged it sends key 401 once and is no longer active.
TEST(fe_input_Source, APadPluggedInAndOutSendsTheSlotKindsKeys) {
  TestSettingsStore store;
  Settings::Instance().SetInt("WINDOWED", 1);
  MAIN_FeInputSource source;
  FakeFeSink out;
  FEINPUT_reset();
  FEINPUT_setSource(&source);
  FEINPUT_setSink(&out);
  const std::int32_t L = source.LocalPlayer();
  ASSERT_TRUE(L >= 0 && L < kFeUsers);
  auto& activity = OrbaInput::g_activity;
  for (auto& row : activity)
    for (auto& a : row) a = OrbaInput::kAbsent;
  const std::string slotCode = std::to_string((3 - 2) + L + 2);
  struct Step {
    bool connected;
    std::vector<std::string> keys;
    std::int32_t active;
  };
  const Step steps[] = {
      {true, {"K400d" + slotCode, "K400d" + slotCode, "K400d" + slotCode}, 1},
      {true, {}, 1},
      {false, {"K401d" + slotCode}, 0},
      {false, {}, 0},
  };
  for (const Step& st : steps) {
    OrbaInput::UpdateActivity(st.connected, 3, L);
    out.events.clear();
    FEINPUT_routeFrame();
    std::vector<std::string> keys;
    for (const std::string& e : out.events)
      if (e.rfind("K40", 0) == 0) keys.push_back(e);
    EXPECT_EQ(keys, st.keys) << "connected " << st.connected;
    std::int32_t slots[kFeSlots];
    EXPECT_EQ(FEINPUT_activeSlots(slots), st.active);
    EXPECT_EQ(slots[3], st.active);
  }
  for (auto& row : activity)
    for (auto& a : row) a = OrbaInput::kAbsent;
  FEINPUT_setSource(nullptr);
  FEINPUT_setSink(nullptr);
  FEINPUT_reset();
}

TEST_F(fe_input_Route, AHiddenPointerGoes5000ToTheRight) {
  in.c = 1;
  in.L = 0;
  in.menuOpen = true;
  in.x = 100;
  in.y = 50;
  Frame();
  EXPECT_EQ(out.events, std::vector<std::string>{"P5200,100"}) << "no clip for a hidden pointer";
  in.menuSecond = true;
  in.x = 101;
  Frame();
  ASSERT_EQ(out.events.size(), 2u);
  EXPECT_EQ(out.events[0], "P202,100");
  EXPECT_EQ(out.events[1], "clip");
  // The clip is released once the current user is the local player.
  in.c = 0;
  Frame();
  EXPECT_EQ(out.events, std::vector<std::string>{"release"});
}

TEST_F(fe_input_Route, DisabledMouseSendsNoPointerButKeysStillFlow) {
  Settings::Instance().SetInt("DISABLE_MOUSE", 1);
  in.x = 400;
  in.key[0] = 30;
  in.key[2] = 31;
  EXPECT_EQ(Frame(), 2);
  EXPECT_EQ(out.events, (std::vector<std::string>{"K30d0", "K31d109"}));
  Settings::Instance().SetInt("DISABLE_MOUSE", 0);
  in.online = false;
  Frame();
  EXPECT_EQ(out.events.size(), 2u) << "no pointer outside an online match and the game-over flow";
}

TEST_F(fe_input_Route, TheButtonSendsKeyZeroFromTheMouse) {
  in.x = 8;
  Frame();
  in.button = true;
  EXPECT_EQ(Frame(), 1);
  EXPECT_EQ(out.events, (std::vector<std::string>{"K0d1", "P16,0"}));
  in.button = false;
  Frame();
  EXPECT_EQ(out.events, (std::vector<std::string>{"K0u1", "P16,0"}));
}

TEST_F(fe_input_Route, SticksRestLeaveAndReturn) {
  in.kind = 0;
  in.slotKind[3] = kFeDevicePad;
  in.analog[3][20] = 0;
  in.analog[3][21] = 10;  // x = 10 * 127 / 255 = 4: at rest
  EXPECT_EQ(Frame(), 0);
  in.analog[3][21] = 255;  // x = 127
  EXPECT_EQ(Frame(), 1);
  EXPECT_EQ(out.events, std::vector<std::string>{"S0.996,0.000,3,501"});
  EXPECT_EQ(Frame(), 1) << "one event each frame away from rest";
  in.analog[3][21] = 0;
  EXPECT_EQ(Frame(), 1);
  EXPECT_EQ(out.events, std::vector<std::string>{"S0.000,0.000,5,501"}) << "one reset event";
  EXPECT_EQ(Frame(), 0);
}

TEST_F(fe_input_Route, MenuButtonsCarryTheirSources) {
  in.kind = 0;
  in.side[0][3] = 0;
  in.pressed.insert({3, 0, 0});   // user 0, slot 3, button 0 -> 302
  in.pressed.insert({4, 1, 21});  // user 1, slot 4, button 21 -> 2
  Frame();
  EXPECT_EQ(out.events, (std::vector<std::string>{"K302d106", "K302d103", "K302d105", "K302d3", "K2d5"}));
  in.query8 = true;
  Frame();
  // Online: user 0's side code becomes 107 and the slot codes spread by 4.
  EXPECT_EQ(out.events, (std::vector<std::string>{"K302d106", "K302d107", "K302d105", "K302d6", "K2d11"}));
}

}  // namespace
