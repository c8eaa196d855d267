/*
 * Checks the spike rule, the rolling statistics, the frame records and the loading phases, and
 * compares the dumped files with their expected text. The spike and window tests call the
 * functions directly, while the rest run in a fixture with a temporary save folder, its own
 * settings and a fake set of loop services. The measuring code keeps its state in globals that
 * outlive a test, so a test resets or begins what it uses before it measures. Frame times are
 * passed in and the timer is ticked by hand, which makes the expected numbers exact; the frame
 * rate from the performance counter is just checked to be above zero.
 */
#include "engine/main/framestats.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/main/gameloop.h"
#include "engine/platform/data/shellpaths.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/platform/sys/filesys.h"
#include "engine/platform/sys/timer.h"
#include "platform/base/paths.h"
#include "platform/base/threads.h"

namespace fs = std::filesystem;

namespace {

// Stands in for the loop's services: a test picks the match state, and drawn text is kept as "x,y
// text" for comparison.
class StateServices : public MAIN_LoopServices {
 public:
  std::int32_t MatchState() override { return state; }
  void RendererCounters(std::uint32_t* six) override {
    // Six different values, 100 to 600, so that a counter stored under the wrong index shows up.
    for (int i = 0; i < 6; ++i) six[i] = std::uint32_t(100 * (i + 1));
  }
  void DebugText(std::int32_t x, std::int32_t y, const char* text) override {
    lines.push_back(std::to_string(x) + "," + std::to_string(y) + " " + text);
  }
  std::int32_t state = 9;
  std::vector<std::string> lines;
};

class framestats_Dump : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of one another's folders.
    root = fs::temp_directory_path() / ("ob2_framestats_" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(root);
    // The variable has to be set before the remembered save folder is dropped, so that the next
    // lookup lands under root.
    setenv("OB2_DOCUMENTS_DIR", root.c_str(), 1);
    SHELL_forgetSaveFolder();
    FILESYS_init(0, 0, 0);
    MAIN_setLoopServices(&services);
  }
  void TearDown() override {
    // The services object is a member of the fixture and must be detached before it is destroyed.
    MAIN_setLoopServices(nullptr);
    FILESYS_shutdown();
    SHELL_forgetSaveFolder();
    unsetenv("OB2_DOCUMENTS_DIR");
    fs::remove_all(root);
  }
  // The dump of that name in the save folder, or "<none>".
  std::string Dump(const char* name) {
    // The search goes through the subfolders, so the tests need not know where below root the save
    // folder lies.
    for (auto& e : fs::recursive_directory_iterator(root))
      if (e.path().filename() == name) {
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
      }
    return "<none>";
  }
  TestSettingsStore settings;
  fs::path root;
  StateServices services;
};

TEST(framestats_Spike, SpikeRule) {
  struct Case {
    const char* name;
    FRAMESTATS_Record in;
    int spikes;
    float spikeSeconds;
  };
  // The overall average is 10 / 100 = 0.1 s, so the limit is 0.15 s. In the third case 0.8 / 5 =
  // 0.16 s passes it: the count goes from 2 to 3 and the seconds from 0.5 to 0.66. The last two
  // cases cover the zero divisors.
  const Case cases[] = {
      {"window at the average", {10.0f, 100, 0.5f, 5, 0, 0}, 0, 0.0f},
      {"window 1.5 times the average is no spike", {10.0f, 100, 0.75f, 5, 0, 0}, 0, 0.0f},
      {"window above 1.5 times", {10.0f, 100, 0.8f, 5, 0.5f, 2}, 3, 0.66f},
      {"no frames in the window", {10.0f, 100, 0.0f, 0, 0, 0}, 0, 0.0f},
      {"no frames at all", {0.0f, 0, 1.0f, 1, 0, 0}, 0, 0.0f},
  };
  for (const Case& c : cases) {
    FRAMESTATS_Record r = c.in;
    FRAMESTATS_closeWindow(&r);
    EXPECT_EQ(r.spikeCount, c.spikes) << c.name;
    EXPECT_FLOAT_EQ(r.spikeSeconds, c.spikeSeconds) << c.name;
    EXPECT_EQ(r.windowSeconds, 0.0f) << c.name;
    EXPECT_EQ(r.windowFrames, 0) << c.name;
    EXPECT_EQ(r.totalSeconds, c.in.totalSeconds) << c.name;
  }
}

TEST(framestats_Rolling, WindowsOfEverythingOneAndSixty) {
  STATS_resetForTesting();
  STATS_init();
  // The values 1 to 59 add up to 1770, and 1770 / 59 = 30.
  for (int i = 1; i <= 59; ++i) STATS_add(0, float(i));
  for (int i = 1; i <= 59; ++i) STATS_add(1, float(i));
  for (int i = 1; i <= 59; ++i) STATS_add(2, float(i));
  EXPECT_FLOAT_EQ(STATS_get(0), 30.0f) << "average of everything";
  EXPECT_FLOAT_EQ(STATS_get(1), 59.0f) << "the last frame";
  EXPECT_FLOAT_EQ(STATS_get(2), 0.0f) << "no block of 60 completed";
  // The 60th value closes the block: (1770 + 60) / 60 = 30.5.
  STATS_add(2, 60.0f);
  EXPECT_FLOAT_EQ(STATS_get(2), 30.5f);
  // This value opens the next block and stays out of sight until that one is full.
  STATS_add(2, 1000.0f);
  EXPECT_FLOAT_EQ(STATS_get(2), 30.5f) << "changes only every 60 frames";
  EXPECT_STREQ(STATS_name(8), "POLY60");
  EXPECT_STREQ(STATS_name(18), "aSTRM");
}

TEST_F(framestats_Dump, RendererCountersAndOverlay) {
  STATS_resetForTesting();
  // Two updates are needed, since the first merely records the counter and yields no frame rate.
  STATS_update();
  STATS_update();
  EXPECT_FLOAT_EQ(STATS_get(7), 200.0f) << "POLY of the last frame";
  EXPECT_FLOAT_EQ(STATS_get(19), 600.0f) << "STRM of the last frame";
  EXPECT_FLOAT_EQ(STATS_get(3), 100.0f) << "aVERT";
  EXPECT_GT(STATS_get(1), 0.0f) << "FPS from the counter";
  STATS_drawOverlay();
  ASSERT_EQ(services.lines.size(), 4u);
  // The third overlay line is statistic 7 at y = 30 + 3 * 20 = 90; x is the screen width of 800
  // less 155.
  EXPECT_EQ(services.lines[2], "645,90 POLY 200.00");
  EXPECT_EQ(services.lines[0].substr(0, 11), "645,50 FPS ");
}

TEST_F(framestats_Dump, WithoutTheSettingNothingIsCountedOrWritten) {
  // With no setting stored the level falls back to 0, and adding and dumping both return at once.
  FRAMERATE_begin();
  FRAMERATE_addFrame(0.02f);
  FRAMERATE_addFrame(0.02f);
  DumpFrameRates();
  EXPECT_EQ(Dump("frame_rate.csv"), "<none>");
}

TEST_F(framestats_Dump, FrameRecordsSkipTheFirstFrameAfterASwitch) {
  Settings::Instance().SetInt("DUMP_FRAMERATE_INFO", 1);
  FRAMERATE_begin();
  services.state = 9;
  for (float s : {0.5f, 0.02f, 0.02f, 0.04f}) FRAMERATE_addFrame(s);  // the first only selects PLAY
  services.state = 3;
  // The first frame selects OOPS and is dropped, leaving a single frame of 0.1 s, which is 10
  // frames per second.
  for (float s : {0.5f, 0.1f}) FRAMERATE_addFrame(s);
  EXPECT_EQ(FRAMERATE_record(0).count, 3u);
  EXPECT_FLOAT_EQ(FRAMERATE_record(0).sum, 0.08f);
  EXPECT_EQ(FRAMERATE_record(1).count, 1u);
  services.state = 9;
  FRAMERATE_addFrame(0.5f);  // switching back: not counted
  EXPECT_EQ(FRAMERATE_record(0).count, 3u);
  // For PLAY the deviation is about 0.0094 s, and 0.0094 / (0.0267 + 0.0094) gives the 0.26 in the
  // file.
  DumpFrameRates();
  // mean 0.08/3, deviation sqrt(0.0024/3 - mean^2)
  EXPECT_EQ(Dump("frame_rate.csv"),
            "FRAMERATE LABEL,N,average FPS,stdev FPS\nPLAY,3,37.50,0.26,OOPS,1,10.00,0.00,\n");
}

// Python's csv module reads the dump as two rows: the header's four fields
// and the two records' three values each, every field followed by a comma.
TEST_F(framestats_Dump, FrameRateDumpReadsAsCsv) {
  Settings::Instance().SetInt("DUMP_FRAMERATE_INFO", 1);
  FRAMERATE_begin();
  services.state = 9;
  // The first frame selects PLAY, so two remain with a mean of 0.03 s, or 33.33 frames per second.
  for (float s : {0.02f, 0.02f, 0.04f}) FRAMERATE_addFrame(s);
  DumpFrameRates();
  std::string path;
  for (auto& e : fs::recursive_directory_iterator(root))
    if (e.path().filename() == "frame_rate.csv") path = e.path().string();
  ASSERT_FALSE(path.empty());
  // The comma after the last value makes the reader return a ninth, empty field.
  const std::string script =
      "import csv,sys\n"
      "rows=list(csv.reader(open(sys.argv[1],newline='')))\n"
      "assert rows[0]==['FRAMERATE LABEL','N','average FPS','stdev FPS'],rows[0]\n"
      "r=rows[1]\n"
      "assert len(rows)==2 and len(r)==9 and r[8]=='',rows\n"
      "assert r[0]=='PLAY' and int(r[1])==2 and abs(float(r[2])-33.33)<0.01,r\n"
      "assert r[4]=='OOPS' and int(r[5])==0,r\n";
  const fs::path scriptPath = root / "check.py";
  std::ofstream(scriptPath) << script;
  const std::string command = "python3 '" + scriptPath.string() + "' '" + path + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST_F(framestats_Dump, EmptyRecordsDumpZeros) {
  Settings::Instance().SetInt("DUMP_FRAMERATE_INFO", 2);
  FRAMERATE_begin();
  DumpFrameRates();
  EXPECT_EQ(Dump("frame_rate.csv"), "FRAMERATE LABEL,N,average FPS,stdev FPS\nPLAY,0,0.00,0.00,OOPS,0,0.00,0.00,\n");
  services.state = 9;
  FRAMERATE_addFrame(0.02f);
  // This second frame is the counted one; the first returns before any text is drawn.
  FRAMERATE_addFrame(0.02f);
  ASSERT_EQ(services.lines.size(), 1u) << "level 2 shows the counted frame";
  // Equal frames of 0.02 s give 50 per second and no spread; y is the screen height of 600 less
  // 90.
  EXPECT_EQ(services.lines[0], "10,510 PLAY 50.00 0.00");
}

TEST_F(framestats_Dump, LoadingPhasesAndTimerMetrics) {
  LOADPHASE_clearAll();
  Settings::Instance().SetInt("DUMP_TIMER_INFO", 1);
  Settings::Instance().SetInt("DUMP_FRAMERATE_INFO", 0);
  // Takes over the level of 0, as an earlier test in the same process may have left another one
  // behind.
  FRAMERATE_begin();
  TIMER_init(100);
  // With the timer paused the count moves by the test's own ticks, so the elapsed values are
  // exact.
  TIMER_pause(true);
  const std::uint32_t start = TIMER_getcount();
  LOADPHASE_start(2);
  TIMER_tickForTesting(150);
  LOADPHASE_stop(2);
  // These 50 ticks fall after the stop and must not reach the phase's elapsed count.
  TIMER_tickForTesting(50);
  LOADPHASE_stop(2);
  EXPECT_EQ(LOADPHASE_get(2).elapsedCount, 150) << "a second stop keeps the first value";
  LOADPHASE_start(2);
  EXPECT_EQ(LOADPHASE_get(2).startCount, std::int32_t(start)) << "no new start before re-arming";
  LOADPHASE_start(1);
  TIMER_tickForTesting(25);
  LOADPHASE_stop(1);
  // Re-arming clears the flags of phases 1 and 2 but keeps their elapsed counts, which the dump
  // below still needs.
  LOADPHASE_rearm();
  EXPECT_EQ(LOADPHASE_get(2).started, 0);
  LOADPHASE_start(3);
  TIMER_tickForTesting(300);
  LOADPHASE_stop(3);
  DUMP_onLoopExit();
  TIMER_stop();
  // At 100 counts per second the 25, 150 and 300 ticks of phases 1, 2 and 3 become 0.25, 1.5 and 3
  // seconds.
  EXPECT_EQ(Dump("TimerMetrics.csv"),
            "Buildtype: Release\n\nBoot to FE loading time, 0.250000\n\nFE to BE loading time, 1.500000\n\n"
            "BE to FE loading time, 3.000000\n\n");
  EXPECT_EQ(Dump("frame_rate.csv"), "<none>");
}

// A dump that cannot be made says so on the standard output and is skipped.
TEST_F(framestats_Dump, ADumpThatCannotBeOpenedIsReportedAndSkipped) {
  Settings::Instance().SetInt("DUMP_FRAMERATE_INFO", 1);
  FRAMERATE_begin();
  const std::string rates = std::string(SHELL_getSaveFolder()) + "\\frame_rate.csv";
  const std::string metrics = std::string(SHELL_getSaveFolder()) + "\\TimerMetrics.csv";
  // Folders of the dumps' names stand in their way.
  fs::create_directories(platform::NativePathUtf8(rates));
  // The save path uses backslashes and is converted to a native path before the folder is made.
  fs::create_directories(platform::NativePathUtf8(metrics));
  ::testing::internal::CaptureStdout();
  DumpFrameRates();
  // Called directly, this dump does not depend on DUMP_TIMER_INFO.
  DumpTimerMetrics();
  std::fflush(stdout);
  const std::string said = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(said, "\nDumpFrameRates: Cannot open " + rates + " for writing\n\n\n\nCannot open " + metrics +
                      " for writing\n");
  // The folder is still there, so the failed dump did not replace what stood in its way.
  EXPECT_TRUE(fs::is_directory(platform::NativePathUtf8(rates)));
}

}  // namespace
