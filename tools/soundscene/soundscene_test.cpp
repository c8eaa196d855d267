// The sound scene measured by sox: no clipping, the crowd loop following
// the crowd-loop intensity and the sounds at their cues.
#include "tools/soundscene/soundscene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/music.h"
#include "engine/vectorui/runtime/kelapi.h"
#include "engine/vectorui/runtime/kelruntime.h"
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
  static double Stat(const std::string& wav, double from, double length, const std::string& what,
                     const std::string& effect = "") {
    const std::string report = CommandOutput("sox " + wav + " -n remix 1 trim " + std::to_string(from) + " " +
                                             std::to_string(length) + " " + effect + " stats 2>&1");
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

// Two scripted minutes of a match: no clipping with the chants singing,
// and, with the crowd alone, its loop louder in a quiet moment after the
// home goal than in one before it.
TEST_F(SoundScene, TheMatchExcerptsCrowdRisesAfterTheHomeGoal) {
  const std::string full = dir_ + "/full.wav", a = dir_ + "/match.wav";
  std::string error;
  ASSERT_TRUE(RenderMatchScene(OB2_SOUNDSCENE_ROOT, "data2/audio", full, MatchScene::Excerpt, &error)) << error;
  EXPECT_NE(CommandOutput("soxi -D " + full).find("120.000"), std::string::npos);
  EXPECT_LT(Stat(full, 0, 120, "Pk lev dB"), -0.3) << "no clipping";
  ASSERT_TRUE(RenderMatchScene(OB2_SOUNDSCENE_ROOT, "data2/audio", a, MatchScene::ExcerptWithoutChants, &error))
      << error;
  EXPECT_LT(Stat(a, 0, 120, "Pk lev dB"), -0.3) << "no clipping";
  // The chants sing in the full mix: what it has over the crowd alone (the
  // one less the other) is no silence.
  const std::string chants = dir_ + "/chants.wav";
  CommandOutput("sox -m " + full + " -v -1 " + a + " " + chants + " 2>&1");
  EXPECT_GT(Stat(chants, 0, 120, "RMS lev dB"), -40.0) << "the chants sing";
  const double before = Stat(a, 14.0, 2.0, "RMS lev dB"), after = Stat(a, 36.0, 2.0, "RMS lev dB");
  EXPECT_GT(before, -60.0) << "the crowd loop sounds before the goal";
  EXPECT_GT(after, before + 2.0) << "and louder after it";
  EXPECT_GT(Stat(a, 25.0, 5.0, "RMS lev dB"), after) << "the goal's roar";
}

// The scene comes out the same at every run of the tool: the streamed
// chants' files come in at the same point of the mix whatever the machine's
// load. (Within one process a second render differs: the sound engine's own
// random draws run on from the first.)
TEST_F(SoundScene, TheMatchExcerptRendersAlikeAtEveryRun) {
  std::string run[2];
  for (int i = 0; i < 2; ++i) {
    run[i] = dir_ + "/run" + std::to_string(i) + ".wav";
    int status = -1;
    CommandOutput(std::string(OB2_SOUNDSCENE_TOOL) + " --match " + OB2_SOUNDSCENE_ROOT + " data2/audio " + run[i] +
                      " 2>&1",
                  &status);
    ASSERT_EQ(status, 0);
  }
  EXPECT_EQ(CommandOutput("cmp " + run[0] + " " + run[1] + " 2>&1"), "");
}

// A 16-bit chant at the mix rate, played at full level on the home voice,
// is its source sample for sample.
TEST_F(SoundScene, AChantAtUnityIsItsSourceAsFfmpegDecodesIt) {
  const std::string a = dir_ + "/chant.wav";
  std::string error;
  ASSERT_TRUE(RenderMatchScene(OB2_SOUNDSCENE_ROOT, "data2/audio", a, MatchScene::ChantAtUnity, &error)) << error;
  const std::string source = std::string(OB2_SOUNDSCENE_ROOT) + "/data2/audio/wav/chant_a.wav";
  const std::string want = CommandOutput("ffmpeg -v quiet -i " + source + " -f s16le -acodec pcm_s16le -");
  const std::string got = CommandOutput("ffmpeg -v quiet -i " + a + " -f s16le -acodec pcm_s16le -");
  ASSERT_EQ(want.size(), 4u * 44100 * 4) << "four stereo seconds";
  ASSERT_GT(got.size(), want.size());
  std::vector<std::int16_t> w(want.size() / 2), g(got.size() / 2);
  std::memcpy(w.data(), want.data(), want.size());
  std::memcpy(g.data(), got.data(), got.size());
  std::size_t start = 0;
  while (start < g.size() && g[start] == 0) ++start;
  start &= ~std::size_t(1);
  ASSERT_LT(start + w.size(), g.size() + 64);
  // After the mixer's 16-frame gain ramp every sample is the source's.
  std::size_t compared = 0;
  for (std::size_t i = 32; i < w.size() && start + i < g.size(); ++i, ++compared)
    ASSERT_EQ(g[start + i], w[i]) << "sample " << i;
  EXPECT_GT(compared, w.size() - 64);
}

// The song ducks by SOUNDTRACK_BE_DUCKER (50: 6.02 dB) while commentary
// speaks (8 s to 12 s) and comes back after.
// The front end's scripts hear of the song when it starts audibly: the
// event word of kind 412 with value 2 on the runtime's event list.
TEST_F(SoundScene, TheMusicDucksUnderCommentary) {
  const std::string a = dir_ + "/music.wav";
  std::string error;
  g_KelUserFunctions = {};
  g_KelUserFunctions.memAlloc = [](unsigned size) { return std::malloc(size); };
  g_KelUserFunctions.memFree = [](void* block) { std::free(block); };
  KelInitParameters kel;
  kel.inputLog = 16;
  KelInitialize(&kel);
  const bool rendered = RenderMatchScene(OB2_SOUNDSCENE_ROOT, "data2/audio", a, MatchScene::MusicDucking, &error);
  const KelInputLog* log = KelGetInputLog();
  const std::uint32_t heard = (std::uint32_t(MUSIC_SONG_HEARD_EVENT) << 17) | (2u << 2) | 1u;
  int count = 0;
  for (int i = 0; log && i < log->count; ++i) count += log->words[i] == heard;
  KelShutdown();
  ASSERT_TRUE(rendered) << error;
  EXPECT_EQ(heard, 412u * 131072u + 2u * 4u + 1u);
  EXPECT_EQ(count, 1) << "one song started";
  const double before = Stat(a, 6.0, 1.8, "RMS lev dB"), during = Stat(a, 8.5, 3.3, "RMS lev dB"),
               after = Stat(a, 12.5, 1.5, "RMS lev dB");
  EXPECT_GT(before, -40.0) << "the song plays";
  EXPECT_NEAR(before - during, 20.0 * std::log10(100.0 / 50.0), 0.3);
  EXPECT_NEAR(after, before, 0.3);
}

// The away chant is high-passed (CHANTS_AWAY_HIGH_PASS, 3000 Hz in the
// sample tuning) when the away support is not as strong as the home
// support; the two renders differ in nothing else.
TEST_F(SoundScene, TheAwayChantIsHighPassedWhenTheMatchIsNotBalanced) {
  const std::string balanced = dir_ + "/balanced.wav", unbalanced = dir_ + "/unbalanced.wav";
  std::string error;
  ASSERT_TRUE(RenderMatchScene(OB2_SOUNDSCENE_ROOT, "data2/audio", balanced, MatchScene::AwayChantBalanced, &error))
      << error;
  ASSERT_TRUE(
      RenderMatchScene(OB2_SOUNDSCENE_ROOT, "data2/audio", unbalanced, MatchScene::AwayChantUnbalanced, &error))
      << error;
  const double lowB = Stat(balanced, 1.0, 2.5, "RMS lev dB", "lowpass 400");
  const double lowU = Stat(unbalanced, 1.0, 2.5, "RMS lev dB", "lowpass 400");
  const double highB = Stat(balanced, 1.0, 2.5, "RMS lev dB", "highpass 4000");
  const double highU = Stat(unbalanced, 1.0, 2.5, "RMS lev dB", "highpass 4000");
  EXPECT_GT(lowB, -50.0) << "the away chant sounds";
  // The mixer's 9-tap high-pass at 3000 Hz takes about 7 dB off the
  // chant's low end (both voices play at one level).
  EXPECT_GT(lowB - lowU, 5.0) << "its low end is cut";
  EXPECT_LT(highB - highU, lowB - lowU) << "less above the cut";
}

}  // namespace
