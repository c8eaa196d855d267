// The transitions' renderer calls on the Direct3D stand-in (llvmpipe): the
// cross-fade draws the frame captured at its start over the live picture,
// fully at its first frame and not at all at its last.
#include "engine/hud/overlay/transitions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/frame/immediate.h"
#include "engine/render/frame/screen_testing.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/frame/sgrview.h"
#include "engine/render/geometry/testdevice.h"

namespace {

using namespace RenderManager::RMTransitions;

class TransitionsGl : public SmallScreenTest {
 protected:
  void TearDown() override {
    SGR_releaseCapture();
    SmallScreenTest::TearDown();
  }
};

int Channel(std::uint32_t argb, int shift) { return int(argb >> shift & 255u); }

TEST_F(TransitionsGl, TheCrossFadeDrawsTheCapturedFrameOverTheLiveOne) {
  SetHost(nullptr);
  // A red frame, captured at its end as a transition's start asks.
  SGR_setClearColour(1.0f, 0.0f, 0.0f);
  SGR_beginFrame(true);
  CurrentHost().RequestCapture();
  SGR_endFrame();
  ASSERT_TRUE(SGR_hasCaptureTexture());

  ScreenEffect* fade = Entry(3);
  ASSERT_NE(fade, nullptr);
  fade->Start(45, false);
  struct Case {
    std::int32_t frame;
    int red;  // the captured picture's share: truncate((1 - frame / 44) * 255)
  } const cases[] = {{0, 255}, {22, 127}, {44, 0}};
  for (const Case& c : cases) {
    // The live picture is blue.
    SGR_setClearColour(0.0f, 0.0f, 1.0f);
    SGR_beginFrame(true);
    SGR_setProjectionMode(kSGRPerspectiveProjection);
    fade->Step(c.frame);
    EXPECT_EQ(SGR_getProjectionMode(), kSGRPerspectiveProjection) << "the scene's projection again";
    const std::vector<std::uint32_t> px = ReadBackBuffer();
    SGR_endFrame();
    ASSERT_EQ(px.size(), 256u);
    for (int at : {0, 8 * 16 + 8, 15 * 16 + 15}) {
      EXPECT_NEAR(Channel(px[std::size_t(at)], 16), c.red, 1) << "frame " << c.frame << " pixel " << at;
      EXPECT_NEAR(Channel(px[std::size_t(at)], 0), 255 - c.red, 1) << "frame " << c.frame << " pixel " << at;
    }
  }
  fade->Stop();
}

// Without a captured frame the cross-fade draws nothing.
TEST_F(TransitionsGl, NoCaptureNoDrawing) {
  SetHost(nullptr);
  SGR_releaseCapture();
  SGR_setClearColour(0.0f, 0.0f, 1.0f);
  SGR_beginFrame(true);
  EXPECT_FALSE(CurrentHost().DrawCaptured(255));
  const std::vector<std::uint32_t> px = ReadBackBuffer();
  SGR_endFrame();
  ASSERT_EQ(px.size(), 256u);
  EXPECT_EQ(px[8 * 16 + 8] & 0xffffffu, 0x0000ffu);
}

}  // namespace
