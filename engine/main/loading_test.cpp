/*
 * Drives the loading screen without a device: a recording draw target replaces the drawing and a
 * hand-set clock the timer, so a test decides exactly when a refresh is due. The fixture writes
 * small shape files of known size and position into a data folder and afterwards restores the
 * built-in drawing and timer. Tests open the screen, set fields of g_loading directly, step the
 * clock, refresh, then check the recorded calls or the fields. g_loading is one global shared by
 * the tests, so a screen left open has to be closed before the next one starts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/main/loading.h"
#include "engine/platform/data/datafolder_testing.h"
#include "engine/platform/shell/shell.h"
#include "tools/shapewriter/shapewriter.h"

namespace {

// One recorded drawing call. A text call reuses the fields: image holds the font and u1 the low
// byte of the colour.
struct Call {
  char kind;  // 'B' begin, 'E' end, 'C' clear, 'I' image, 'T' text
  int image;  // index into the screen's images, 10 + i for background i
  float x, y, w, h, u1;
};

class RecordingDraw final : public LoadingDraw {
 public:
  void BeginFrame() override { calls.push_back({'B', -1, 0, 0, 0, 0, 0}); }
  void EndFrame() override { calls.push_back({'E', -1, 0, 0, 0, 0, 0}); }
  void ClearBlack() override { calls.push_back({'C', -1, 0, 0, 0, 0, 0}); }
  void DrawImage(const LoadingImage& image, float x, float y, float w, float h, float u1) override {
    int which = -1;
    // Images are matched by file pointer at the moment of the call, because closing empties the
    // tables this search reads. An image found in neither table stays -1.
    for (int i = 0; i < 4; ++i) {
      if (image.file && image.file == g_loading.images[i].file) which = i;
      if (image.file && image.file == g_loading.background[i].file) which = 10 + i;
    }
    calls.push_back({'I', which, x, y, w, h, u1});
  }
  void DrawText(const std::u16string& t, std::int32_t font, std::uint32_t colour, const LoadingTextBox& b) override {
    text = t;
    calls.push_back({'T', font, float(b.x), float(b.y), float(b.width), float(b.height), float(colour & 0xFF)});
  }
  bool RenderLockHeld() override { return false; }
  std::vector<Call> Images() const {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.kind == 'I') out.push_back(c);
    return out;
  }
  std::vector<Call> calls;
  std::u16string text;
};

// Stands still unless a test moves it, which makes the counting of intervals exact.
std::uint32_t g_clock = 1000;
std::uint32_t Clock() { return g_clock; }

class LoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.Open("ob2_loading"));
    // Frame 200 x 16 placed at (30, 40), bar 180 x 17 at (-5, 600).
    Picture("data2/gui/loading/loading_frame", 200, 16, 30, 40);
    Picture("data2/gui/loading/loading_bar", 180, 17, -5, 600);
    // The widths run from 33 to 36, so a test can tell from a quad whose width it was given.
    for (int i = 1; i <= 4; ++i) Picture("data2/gui/loading/stopwatch0" + std::to_string(i), 32 + i, 32, 0, 0);
    Picture("pictures/back", 640, 480, 0, 0);
    MAIN_setLoadingDraw(&draw_);
    MAIN_setLoadingClock(Clock);
    g_clock = 1000;
    g_mainFrontEnd = 0;
  }
  void TearDown() override {
    // Closing comes first because it still draws frames, which need the recording target.
    if (g_loading.active) MAIN_loadingClose();
    // draw_ dies with the fixture, so the screen must not keep a pointer to it.
    MAIN_setLoadingDraw(nullptr);
    MAIN_setLoadingClock(nullptr);
    folder_.Close();
  }
  // A shape file whose first image record is w x h at (x, y).
  void Picture(const std::string& name, int w, int h, int x, int y) {
    FshImage image;
    image.name = "img ";
    image.width = w;
    image.height = h;
    image.pixels.assign(std::size_t(w) * h * 4, 0x80);
    std::vector<std::uint8_t> file = FSH_file({image});
    // The four bytes at offset 20 hold, lowest first, where the first image record starts; the
    // position word lies 12 bytes into that record.
    const std::uint32_t record = file[20] | file[21] << 8 | file[22] << 16 | std::uint32_t(file[23]) << 24;
    // x takes the low 12 bits and y the next 12. The masks keep the low bits of a negative value:
    // (-5, 600) becomes 0xFFB and 0x258, packed as 0x258FFB.
    const std::uint32_t position = (std::uint32_t(x) & 0xFFF) | (std::uint32_t(y) & 0xFFF) << 12;
    for (int i = 0; i < 4; ++i) file[record + 12 + i] = std::uint8_t(position >> (8 * i));
    folder_.Put(name + ".fsh", std::string(file.begin(), file.end()));
  }
  void OpenBar() {
    const LoadingTextBox box{327, 557, 14, 370, 110};
    // The place (314, 716) differs from both positions stored in the image files, so a test sees
    // which one was used.
    MAIN_loadingBegin(u"tip", 314, 716, 820, box, nullptr, 0);
  }
  // One refresh at the given progress, the interval after the last.
  std::vector<Call> RefreshAt(int progress) {
    g_loading.progress = progress;
    // 14 counts bring one step. The frame shows the progress as set and the step is added
    // afterwards: the stopwatch test sets 1, expects frame 0, and then reads 2.
    g_clock += 14;
    draw_.calls.clear();
    MAIN_loadingRefresh();
    return draw_.Images();
  }
  EngineDataFolder folder_;
  RecordingDraw draw_;
};

TEST_F(LoadingTest, BarAppearsAboveTwoPercentAndIsCutNotSqueezed) {
  OpenBar();
  ASSERT_EQ(g_loading.imageCount, 2);
  std::vector<Call> one = RefreshAt(1);
  ASSERT_EQ(one.size(), 1u) << "the bar at 1 %";
  EXPECT_EQ(one[0].image, 0);
  EXPECT_EQ(one[0].x, 314);
  EXPECT_EQ(one[0].y, 716);
  EXPECT_EQ(one[0].w, 200);
  EXPECT_EQ(one[0].h, 16);  // the bar's height less one
  // Exactly 2 % is not above the threshold: still the frame alone.
  std::vector<Call> two = RefreshAt(2);
  ASSERT_EQ(two.size(), 1u) << "the bar at exactly 2 %";
  EXPECT_EQ(two[0].image, 0);
  std::vector<Call> three = RefreshAt(3);
  ASSERT_EQ(three.size(), 2u);
  EXPECT_EQ(three[1].image, 1);
  EXPECT_EQ(three[1].x, 315);
  EXPECT_EQ(three[1].y, 716);
  // Width and texture edge shrink by the same factor: 3 % of 180 is 5.4 pixels, showing 3 % of the
  // texture. With u1 left at 1 the whole picture would be squeezed into them.
  EXPECT_FLOAT_EQ(three[1].w, 0.03f * 180);
  EXPECT_EQ(three[1].h, 17);
  EXPECT_FLOAT_EQ(three[1].u1, 0.03f);
  EXPECT_EQ(draw_.text, u"tip");
}

TEST_F(LoadingTest, UnplacedBarUsesTheBarImagesPosition) {
  // This way of opening passes no place, so the frame goes to the bar file's (-5, 600) rather than
  // its own (30, 40), and the bar one pixel further right.
  MAIN_loadingOpen(u"", 0);
  std::vector<Call> c = RefreshAt(50);
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].x, -5);
  EXPECT_EQ(c[0].y, 600);
  EXPECT_EQ(c[1].x, -4);
  EXPECT_TRUE(std::none_of(draw_.calls.begin(), draw_.calls.end(), [](const Call& k) { return k.kind == 'T'; }))
      << "an empty status text is drawn";
}

TEST_F(LoadingTest, ProgressAdvancesWithTimeInsideItsBounds) {
  OpenBar();
  // Whole intervals of 14 counts are added and the sum is then held to the bounds: 42 counts add
  // 3, 20 add 1, and 140 add 10, so 5 + 10 ends at 8. In the last row 2 + 1 is lifted to 20.
  struct Row {
    const char* name;
    std::uint32_t after;  // timer counts since the last refresh
    int progress, lower, upper, want;
  } rows[] = {
      {"first refresh counts one interval", 0, 0, 0, 100, 1},
      {"three intervals", 42, 10, 0, 100, 13},
      {"part of an interval adds nothing yet", 20, 10, 0, 100, 11},
      {"the upper bound holds", 140, 5, 0, 8, 8},
      {"the lower bound lifts", 14, 2, 20, 100, 20},
  };
  bool first = true;
  for (const Row& r : rows) {
    g_loading.progress = r.progress;
    g_loading.lowerBound = r.lower;
    g_loading.upperBound = r.upper;
    if (!first) g_clock += r.after;
    first = false;
    MAIN_loadingRefresh();
    EXPECT_EQ(g_loading.progress, r.want) << r.name;
  }
  // Less than one interval after the last refresh nothing is drawn.
  draw_.calls.clear();
  g_clock += 13;
  MAIN_loadingRefresh();
  EXPECT_TRUE(draw_.calls.empty());
}

TEST_F(LoadingTest, StopwatchFrameWrapsEveryTwoPercentAndIsNotClamped) {
  const LoadingTextBox box{0, 0, 14, 100, 20};
  MAIN_loadingBegin(u"", 10, 20, 820, box, nullptr, 2);
  ASSERT_EQ(g_loading.imageCount, 4);
  // Most rows lie at or above this bound, so a clamped progress could not go on to the next value.
  g_loading.upperBound = 5;
  // The frame is half the progress, rounded down, modulo 4: 5 gives 2, 8 gives 4 and wraps to 0,
  // 99 gives 49 and so 1.
  struct Row {
    int progress, frame;
  } rows[] = {{0, 0}, {1, 0}, {2, 1}, {5, 2}, {6, 3}, {8, 0}, {10, 1}, {99, 1}};
  for (const Row& r : rows) {
    std::vector<Call> c = RefreshAt(r.progress);
    ASSERT_EQ(c.size(), 1u) << r.progress;
    EXPECT_EQ(c[0].image, r.frame) << r.progress;
    EXPECT_EQ(c[0].w, 34) << "the width of image 1";
    EXPECT_EQ(g_loading.progress, r.progress + 1) << "clamped at " << r.progress;
  }
}

TEST_F(LoadingTest, ClosingDrawsOnUpToAHundredPercent) {
  OpenBar();
  g_loading.upperBound = 40;
  // The step after this frame is held at 40, so closing starts from exactly 40.
  RefreshAt(40);
  draw_.calls.clear();
  // The test clock does not move during this call, so the steps up to 100 cannot come from elapsed
  // time.
  MAIN_loadingClose();
  std::vector<float> shown;
  for (const Call& c : draw_.calls)
    if (c.kind == 'I' && c.image == 1) shown.push_back(c.u1);
  ASSERT_FALSE(shown.empty());
  EXPECT_FLOAT_EQ(shown.back(), 1.0f);
  EXPECT_EQ(shown.size(), 61u);  // 40 % to 100 %, one step a frame
  EXPECT_FALSE(g_loading.active);
  EXPECT_EQ(g_loading.imageCount, 0);
  EXPECT_TRUE(g_loading.status.empty());
}

TEST_F(LoadingTest, LosingFocusRepaintsFromBlackFourTimes) {
  OpenBar();
  SHELL_onMinimize();
  int clears = 0;
  // Two frames more than the expected four, so a screen that went on clearing would be noticed.
  for (int i = 0; i < 6; ++i) {
    RefreshAt(10);
    for (const Call& c : draw_.calls) clears += c.kind == 'C';
  }
  EXPECT_EQ(clears, 4);
  MAIN_loadingClose();
  SHELL_onMinimize();
  EXPECT_EQ(g_loading.clearCount, 0) << "a closed screen reacts to focus";
}

TEST_F(LoadingTest, MissingBackgroundLeavesItsSpriteEmpty) {
  // One entry for each outcome: file absent, loaded, disabled although its file exists, and a path
  // that climbs out. Each keeps its own slot, so the second entry lands in background[1] and is
  // recorded as 11.
  const LoadingPicture pictures[4] = {{1, "pictures/missing.fsh", 1, 2},
                                      {1, "pictures/back.fsh", 5, 6},
                                      {0, "pictures/back.fsh", 7, 8},
                                      {1, "../pictures/back.fsh", 9, 9}};
  const LoadingTextBox box{0, 0, 14, 100, 20};
  MAIN_loadingBegin(u"", 0, 0, 820, box, pictures, 0);
  EXPECT_EQ(g_loading.background[0].file, nullptr);
  ASSERT_NE(g_loading.background[1].file, nullptr);
  EXPECT_EQ(g_loading.background[2].file, nullptr);
  EXPECT_EQ(g_loading.background[3].file, nullptr) << "a path out of the data folders";
  std::vector<Call> c = RefreshAt(50);
  ASSERT_FALSE(c.empty());
  // The background is drawn before the frame and the bar, so it lies beneath them.
  EXPECT_EQ(c[0].image, 11);
  EXPECT_EQ(c[0].x, 5);
  EXPECT_EQ(c[0].y, 6);
  EXPECT_EQ(c[0].w, 640);
  EXPECT_EQ(std::count_if(c.begin(), c.end(), [](const Call& k) { return k.image >= 10; }), 1);
}

}  // namespace
