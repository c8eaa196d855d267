// The resolution and quality rules over a fixed mode table and device.
#include "engine/platform/shell/displaymodes.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/shell/cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the display-mode and quality functions over a fixed mode table and a made-up device, and
// checks what they decide. The fixture gives every test fresh settings, no available rows, cleared
// device values and the recording renderer below. A test then writes its inputs into the settings
// and the process-wide records, calls a SHELL_ function, and reads the outcome from the settings,
// the mode records or the recorder. Since the inputs are global, each loop rewrites what its case
// depends on before the call.
class RecordingServices : public ShellRenderServices {
 public:
  bool RENDER_probeDevice() override { return true; }
  void RENDER_setPresentInterval(int interval) override { this->interval = interval; }
  void RENDER_setModeKind(int kind) override { this->kind = kind; }
  // Sizes arrive as floats and are stored as integers so that they compare exactly with the table
  // rows; the display depth is dropped.
  void RENDER_resetDevice(float w, float h, bool windowed, int depth, int back, int) override {
    resets.push_back({static_cast<int>(w), static_cast<int>(h), windowed, depth, back});
  }
  // Counts the calls as well, because activating the configuration that is already active would
  // leave config unchanged and go unnoticed.
  void RENDER_activateConfig(int config) override { this->config = config; ++activations; }
  int RENDER_activeConfigKind() override { return config; }
  // Answers the place in the list, but without the limit of 32 or the check for a listener already
  // present.
  int RENDER_addConfigListener(void (*listener)()) override {
    listeners.push_back(listener);
    return int(listeners.size()) - 1;
  }
  void SCENE_reevaluateConfig() override { ++reevaluations; }
  std::vector<void (*)()> listeners;

  struct Reset {
    int width, height;
    bool windowed;
    int depth, bits;
  };
  std::vector<Reset> resets;
  // The kind starts at -1, which is neither the match (0) nor the front end (4), so a call that
  // never came shows up.
  int interval = 0, kind = -1, config = 0, activations = 0, reevaluations = 0;
};

class DisplayModes : public ::testing::Test {
 protected:
  void SetUp() override {
    // BlockSize is in bytes and the vector holds 8-byte words, so the division is rounded up by
    // one word: 100 bytes would give 13 words, or 104 bytes. The word type also keeps the block
    // aligned to 8 bytes.
    block_.assign(Settings::BlockSize(Settings::kEngineEntries, Settings::kEngineArena) / 8 + 1, 0);
    s().Init(Settings::kEngineEntries, block_.data(),
             Settings::BlockSize(Settings::kEngineEntries, Settings::kEngineArena), nullptr);
    // No row is available until a test names its own, so a test that forgets to do so sees an
    // empty table.
    Available({});
    g_shellDeviceCaps = SHELL_DeviceCaps{};
    g_shellSystem = SHELL_SystemRecord{};
    SHELL_setRenderServices(&services_);
  }
  // The recorder and the settings block are members, so both are taken out of use here, before the
  // fixture destroys them.
  void TearDown() override {
    SHELL_setRenderServices(nullptr);
    s().Shutdown();
  }
  static Settings& s() { return Settings::Instance(); }
  // The list is the complete set: rows not named become unavailable. Sizes are left alone, since
  // the whole program shares the table.
  static void Available(std::vector<int> const& rows) {
    for (auto& m : g_shellModes) m.available = 0;
    for (int r : rows) g_shellModes[r].available = 1;
  }
  std::vector<std::uint64_t> block_;
  RecordingServices services_;
};

}  // namespace

// The order matters because OPTIONS/RESOLUTION stores a row number, not a size. The other tests
// rely on it too, for example 6 for 1280x1024 and 12 for 1920x1080.
TEST_F(DisplayModes, TableRowsInOrder) {
  const int expected[SHELL_MODE_COUNT][2] = {{640, 480},   {800, 600},   {1024, 768},  {1152, 864},  {1280, 720},
                                             {1280, 800},  {1280, 1024}, {1440, 900},  {1600, 900},  {1600, 1000},
                                             {1600, 1200}, {1680, 1050}, {1920, 1080}, {1920, 1200}, {2560, 1600}};
  for (int i = 0; i < SHELL_MODE_COUNT; ++i) {
    EXPECT_EQ(g_shellModes[i].width, expected[i][0]) << i;
    EXPECT_EQ(g_shellModes[i].height, expected[i][1]) << i;
    EXPECT_EQ(g_shellModes[i].bitsPerPixel, 32) << i;
  }
}

// An exact, available size wins, else the largest available row that exceeds neither width nor
// height. With rows 4, 5 and 6 and a request of 1280x900, 1280x1024 is too tall and 1280x800 gives
// 5. The answer 0 also stands for no match, even when row 0 is unavailable.
TEST_F(DisplayModes, FindModeIndex) {
  struct Case {
    char const* name;
    std::vector<int> available;
    int width, height, index;
  } cases[] = {
      {"no exact: largest that fits", {0, 1}, 1000, 700, 1},
      {"exact", {0, 1, 2, 12}, 1920, 1080, 12},
      {"exact but unavailable", {0, 1, 2}, 1920, 1080, 2},
      {"fits by width and height", {4, 5, 6}, 1280, 900, 5},
      {"nothing available", {}, 1024, 768, 0},
      {"smaller than every row", {1, 2}, 320, 200, 0},
  };
  for (auto const& c : cases) {
    Available(c.available);
    EXPECT_EQ(SHELL_findModeIndex(c.width, c.height), c.index) << c.name;
  }
}

// The choice is between rows 0 and 1 only. Without a shader the processor clock decides, with 600
// MHz too slow and 700 enough; 32 MiB of video memory or a low-end card gives row 0 whatever the
// clock.
TEST_F(DisplayModes, DefaultResolution) {
  struct Case {
    char const* name;
    int mhz;
    std::uint8_t shader;
    int videoMB;
    std::uint8_t lowEnd;
    int index;
  } cases[] = {
      {"shader card, 128 MiB", 2000, 1, 128, 0, 1},       {"no shader, slow processor", 600, 0, 128, 0, 0},
      {"no shader, 700 MHz", 700, 0, 128, 0, 1},          {"32 MiB", 2000, 1, 32, 0, 0},
      {"33 MiB", 2000, 1, 33, 0, 1},                      {"low-end card", 3000, 1, 256, 1, 0},
  };
  // Rows 2 and 3 are offered as well, to show that even the strongest device here is not started
  // above 800x600.
  Available({0, 1, 2, 3});
  for (auto const& c : cases) {
    g_shellSystem.word[0] = c.mhz;
    g_shellDeviceCaps.shader = c.shader;
    g_shellDeviceCaps.videoMemoryMB = c.videoMB;
    g_shellDeviceCaps.lowEndCard = c.lowEnd;
    SHELL_chooseDefaultResolution();
    EXPECT_EQ(s().GetInt("OPTIONS/RESOLUTION"), c.index) << c.name;
    EXPECT_EQ(s().GetInt("OPTIONS/DEFAULTRESOLUTION"), c.index) << c.name;
  }
}

// Quality 2 needs 3000 MHz, both capabilities and 192 MiB left after the screen's share: 240 - 48
// = 192 just passes, 224 - 48 = 176 falls to 1. At 1300 MHz or below, with 32 MiB, or on a low-end
// card the result is 0, however good the other values are.
TEST_F(DisplayModes, Quality) {
  struct Case {
    char const* name;
    int mhz, videoMB;
    std::uint8_t shader, second, lowEnd;
    int quality;
  } cases[] = {
      // 1024x768x32 needs 24 x 2 = 48 MiB: 208 left of 256, 176 of 224.
      {"3000 MHz, 256 MiB", 3000, 256, 1, 1, 0, 2},
      {"3000 MHz, 224 MiB", 3000, 224, 1, 1, 0, 1},
      {"3000 MHz, 240 MiB: exactly 192 left", 3000, 240, 1, 1, 0, 2},
      {"2999 MHz, 256 MiB", 2999, 256, 1, 1, 0, 1},
      {"no second capability", 3000, 256, 1, 0, 0, 1},
      {"no shader", 3000, 256, 0, 1, 0, 1},
      {"1300 MHz", 1300, 256, 1, 1, 0, 0},
      {"1301 MHz", 1301, 256, 1, 1, 0, 1},
      {"32 MiB", 2000, 32, 1, 1, 0, 0},
      {"low-end card", 3000, 256, 1, 1, 1, 0},
  };
  for (auto const& c : cases) {
    // The memory share depends on the chosen resolution, so row 2 (1024x768) is set again for each
    // case to keep the 48 MiB valid.
    s().SetInt("OPTIONS/RESOLUTION", 2);
    g_shellSystem.word[0] = c.mhz;
    g_shellDeviceCaps = SHELL_DeviceCaps{};
    g_shellDeviceCaps.videoMemoryMB = c.videoMB;
    g_shellDeviceCaps.shader = c.shader;
    g_shellDeviceCaps.secondCapability = c.second;
    g_shellDeviceCaps.lowEndCard = c.lowEnd;
    SHELL_chooseQuality();
    EXPECT_EQ(s().GetInt("OPTIONS/QUALITY"), c.quality) << c.name;
  }
  s().SetInt("RENDER_QUALITY", 0);
  SHELL_chooseQuality();
  EXPECT_EQ(s().GetInt("OPTIONS/QUALITY"), 0) << "RENDER_QUALITY overrides";
}

// The RESOLUTION text is read on the way through SHELL_chooseQuality. The fixture left every row
// unavailable, yet row 6 is stored, so the override matches by size alone and not by availability.
TEST_F(DisplayModes, ResolutionOverride) {
  s().SetInt("OPTIONS/RESOLUTION", 1);
  s().SetString("RESOLUTION", "1280x1024x32");
  SHELL_chooseQuality();
  EXPECT_EQ(s().GetInt("OPTIONS/RESOLUTION"), 6);

  // A size the table lacks leaves the chosen row, but the match record takes
  // it as it is.
  s().SetString("RESOLUTION", "1000x700x16");
  SHELL_chooseQuality();
  EXPECT_EQ(s().GetInt("OPTIONS/RESOLUTION"), 6);
  // The same text is still set here, so record 1 takes 1000x700x16 directly, while records 0 and 2
  // keep their own sizes.
  SHELL_setDefaultModes();
  EXPECT_EQ(g_shellModeRecords[1].width, 1000);
  EXPECT_EQ(g_shellModeRecords[1].height, 700);
  EXPECT_EQ(g_shellModeRecords[1].bitsPerPixel, 16);
  EXPECT_EQ(g_shellModeRecords[0].width, 640);
  EXPECT_EQ(g_shellModeRecords[2].width, 800);
  EXPECT_EQ(g_shellModeRecords[2].word3, 2);
  EXPECT_EQ(g_shellModeRecords[2].word4, 1);
}

// 70 and 71 MiB stand on either side of the limit; 16 and 4096 show that nothing changes further
// out.
TEST_F(DisplayModes, TextureBudget) {
  struct Case {
    int memoryMB;
    std::int32_t budget;
    int halfSize;
  } cases[] = {{70, 0x600000, 1}, {71, 0x4800000, 0}, {16, 0x600000, 1}, {4096, 0x4800000, 0}};
  for (auto const& c : cases) {
    // Reset for each case, so that the 1 expected with the small budget can only come from this
    // call and not from the case before.
    s().SetInt("HALFSIZE_TEXTURES", 0);
    SHELL_pickTextureBudget(c.memoryMB);
    EXPECT_EQ(g_shellTextureBudget, c.budget) << c.memoryMB;
    EXPECT_EQ(s().GetInt("HALFSIZE_TEXTURES"), c.halfSize) << c.memoryMB;
  }
}

// The search only goes down. From row 3 with 0, 1 and 4 available it passes 2 and stops at 1,
// never looking at 4. A stored number beyond the table, such as 40, is brought to the last row
// first, and with nothing available row 0 is used all the same.
TEST_F(DisplayModes, SelectResolutionStepsDownToAnAvailableRow) {
  struct Case {
    char const* name;
    std::vector<int> available;
    int chosen, used;
  } cases[] = {
      {"available", {0, 1, 2}, 2, 2},
      {"steps down", {0, 1, 4}, 3, 1},
      {"none: 0", {}, 5, 0},
      {"beyond the table", {0, 14}, 40, 14},
  };
  for (auto const& c : cases) {
    Available(c.available);
    s().SetInt("OPTIONS/RESOLUTION", c.chosen);
    // Emptied so that the count of one below means exactly one device reset for this case.
    services_.resets.clear();
    EXPECT_EQ(SHELL_selectResolution(), 1) << c.name;
    EXPECT_EQ(s().GetInt("OPTIONS/RESOLUTION"), c.used) << c.name;
    ASSERT_EQ(services_.resets.size(), 1u) << c.name;
    EXPECT_EQ(services_.resets[0].width, g_shellModes[c.used].width) << c.name;
    EXPECT_EQ(services_.resets[0].depth, 24) << c.name;
    // The front end's record takes the selected size too, so both parts of the program run in the
    // same resolution.
    EXPECT_EQ(g_shellModeRecords[0].width, g_shellModes[c.used].width) << c.name;
    EXPECT_EQ(g_shellActiveMode.height, g_shellModes[c.used].height) << c.name;
    // The mouse's range is the match's mode, whatever the cursor step of
    // the loading copied before.
    EXPECT_EQ(g_shellInputResolution.width, g_shellModes[c.used].width) << c.name;
    EXPECT_EQ(g_shellInputResolution.height, g_shellModes[c.used].height) << c.name;
  }
  // The recorder keeps the kind of the last case: selecting a resolution puts the device in the
  // match's mode.
  EXPECT_EQ(services_.kind, 0);
}

// VSYNC_MODE counts for the match record only: 1 gives interval 1 and 3 gives interval 2, even on
// a device without the double interval. When it is 0 the device decides, and 2 needs both the
// double interval and more than 25 MiB, so 26 passes and 25 does not. Soft shadows replace hard
// ones when there are no stencil bits.
TEST_F(DisplayModes, PresentIntervalAndShadows) {
  struct Case {
    char const* name;
    int record, vsync, videoMB;
    std::uint8_t doubleInterval;
    int stencil, interval, soft;
  } cases[] = {
      {"front end ignores VSYNC_MODE", 0, 3, 128, 1, 8, 1, 0},
      {"vsync 1", 1, 1, 128, 1, 8, 1, 0},
      {"vsync 3", 1, 3, 16, 0, 8, 2, 0},
      {"unset, big card with double interval", 1, 0, 26, 1, 0, 2, 1},
      {"unset, 25 MiB", 1, 0, 25, 1, 0, 1, 1},
      {"unset, no double interval", 1, 0, 128, 0, 0, 1, 1},
  };
  for (auto const& c : cases) {
    s().SetInt("VSYNC_MODE", c.vsync);
    g_shellDeviceCaps.videoMemoryMB = c.videoMB;
    g_shellDeviceCaps.doubleInterval = c.doubleInterval;
    g_shellDeviceCaps.stencilBits = c.stencil;
    SHELL_applyDisplayMode(c.record);
    EXPECT_EQ(services_.interval, c.interval) << c.name;
    EXPECT_EQ(services_.kind, c.record == 1 ? 0 : 4) << c.name;
    EXPECT_EQ(s().GetInt("RMCONFIG_DATA/PLAYERSHADOW_REPLACEHARDWITHSOFT"), c.soft) << c.name;
  }
}

// Quality q belongs to configuration q + 1, and a value outside 0 to 2 counts as 0, so quality 3
// with configuration 1 active changes nothing. An active kind of 0 means none was set yet, so the
// quality is applied.
TEST_F(DisplayModes, QualityIsReappliedOnlyWhenItChanged) {
  struct Case {
    int quality, activeKind;
    bool applied;
    int config;
  } cases[] = {{0, 1, false, 1}, {1, 2, false, 2}, {2, 3, false, 3}, {3, 1, false, 1},
               {0, 3, true, 1},  {2, 1, true, 3},  {1, 0, true, 2}};
  for (auto const& c : cases) {
    // Written straight into the recorder, which sets the active configuration without counting as
    // an activation.
    services_.config = c.activeKind;
    services_.activations = 0;
    s().SetInt("OPTIONS/QUALITY", c.quality);
    EXPECT_EQ(SHELL_reapplyQuality(), 0);
    EXPECT_EQ(services_.activations, c.applied ? 1 : 0) << c.quality << "/" << c.activeKind;
    EXPECT_EQ(services_.config, c.config) << c.quality << "/" << c.activeKind;
  }
  // Applying a quality must leave the window setting alone, but it switches player shadows off on
  // a device that cannot draw them, even if the user had them on.
  s().SetInt("WINDOWED", 1);
  g_shellDeviceCaps.playerShadowCapable = 0;
  s().SetInt("RMCONFIG_DATA/PLAYERSHADOW_ENABLED", 1);
  SHELL_applyQuality(1);
  EXPECT_EQ(s().GetInt("WINDOWED"), 1);
  EXPECT_EQ(s().GetInt("RMCONFIG_DATA/PLAYERSHADOW_ENABLED"), 0);
}

namespace {

// The query is a plain function pointer, so its lambdas cannot capture the row; they read the
// answer from here.
int g_matchMouse = 0;


// Only the answer 1 shows the cursor; 0, a negative answer and a missing query all hide it. The
// match's size is taken over in every case.
TEST_F(DisplayModes, MatchCursorFollowsTheLocalUsersMouseAndTakesTheMatchRecord) {
  struct Row {
    const char* name;
    SHELL_MatchMouseQuery query;
    int answer;
    bool shown;
  } const rows[] = {
      {"plays with the mouse", [] { return g_matchMouse; }, 1, true},
      {"plays without", [] { return g_matchMouse; }, 0, false},
      {"no match set", [] { return g_matchMouse; }, -1, false},
      {"nobody answers", nullptr, 1, false},
  };
  for (const Row& r : rows) {
    SHELL_showCursor(r.shown ? 0 : 1);  // start from the other state
    // The last two words differ between the records (7 and 9 against 2 and 1), so copying the
    // whole record would be caught.
    g_shellModeRecords[1] = {1280, 720, 16, 7, 9};
    g_shellInputResolution = {640, 480, 32, 2, 1};
    g_matchMouse = r.answer;
    SHELL_setMatchMouseQuery(r.query);
    SHELL_applyMatchCursor();
    EXPECT_EQ(SHELL_cursorWanted(), r.shown ? 1 : 0) << r.name;
    EXPECT_EQ(g_shellInputResolution.width, 1280) << r.name;
    EXPECT_EQ(g_shellInputResolution.height, 720) << r.name;
    EXPECT_EQ(g_shellInputResolution.bitsPerPixel, 16) << r.name;
    EXPECT_EQ(g_shellInputResolution.word3, 2) << r.name << ": only size and depth are copied";
  }
  // The fixture does not reset the query or the cursor, so they are put back here for the tests
  // that follow.
  SHELL_setMatchMouseQuery(nullptr);
  SHELL_showCursor(0);
}

}  // namespace
