// The sound scene measured by sox: no clipping, the crowd loop following
// the crowd-loop intensity and the sounds at their cues.
#include "tools/soundscene/soundscene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/paths/paths.h"
#include "platform/testing/capture.h"

namespace {

class SoundScene : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = CreateTemporaryFolder("ob2-soundscene-");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // A sox statistic ("RMS lev dB", "Pk lev dB") of a window of the file.
  static double Stat(const std::string& wav, double from, double length, const std::string& what) {
    const std::string report = CommandOutput("sox " + wav + " -n remix 1 trim " + std::to_string(from) + " " +
                                             std::to_string(length) + " stats 2>&1");
    const std::size_t at = report.find(what);
    if (at == std::string::npos) return 1e9;
    const std::string value = report.substr(at + what.size(), 12);
    return value.find("-inf") != std::string::npos ? -1000 : std::stod(value);
  }
  std::string dir_;
};

TEST_F(SoundScene, RendersTheScriptThroughTheWholeChain) {
  const std::string a = dir_ + "/a.wav";
  std::string error;
  ASSERT_TRUE(RenderSoundScene(OB2_SOUNDSCENE_ROOT, "data2/audio", a, &error)) << error;
  EXPECT_NE(CommandOutput("soxi -D " + a).find("20.000"), std::string::npos);
  EXPECT_LT(Stat(a, 0, 20, "Pk lev dB"), -0.5) << "no clipping";
  // The crowd loop alone, at intensity 20 (1.0..1.9 s) and 30 (17.3..17.9 s):
  // its level follows the intensity, 20 log10(30 / 20) dB up.
  const double at20 = Stat(a, 1.0, 0.9, "RMS lev dB"), at30 = Stat(a, 17.3, 0.6, "RMS lev dB");
  EXPECT_GT(at20, -60.0) << "the crowd loop sounds";
  EXPECT_NEAR(at30 - at20, 3.52, 1.0);
  // Cues stand out of the crowd loop: the whistle at 2 s, the hard kick at
  // 6 s and the goal's roar at 14 s.
  EXPECT_GT(Stat(a, 2.1, 0.6, "RMS lev dB"), at20 + 6.0);
  EXPECT_GT(Stat(a, 6.0, 0.2, "RMS lev dB"), Stat(a, 5.5, 0.4, "RMS lev dB") + 3.0);
  EXPECT_GT(Stat(a, 14.5, 2.0, "RMS lev dB"), at20 + 10.0);
}

}  // namespace
