// The renderer against real tools: mixing against sox -m, pans against sox
// remix, resampling against sox rate, an octave up measured by sox, the
// filters against scipy's freqz of the same coefficients, and the speaker
// order of quad and 5.1 files read back by ffmpeg.
#include "tools/mixrender/mixrender.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/bank.h"
#include "engine/audio/format/banktags.h"
#include "engine/audio/mixer.h"
#include "platform/testing/capture.h"
#include "tools/sndbank/bankwriter.h"

namespace {

namespace fs = std::filesystem;

class TempFolder {
 public:
  TempFolder() {
    path_ = fs::temp_directory_path() /
            ("ob2-mixrender-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(path_);
  }
  ~TempFolder() { fs::remove_all(path_); }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

bool Have(const char* program) { return std::system((std::string("command -v ") + program + " >/dev/null").c_str()) == 0; }

// Standard output and error of a command.
std::string Capture(const std::string& command) { return CommandOutput(command + " 2>&1"); }

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The number after `label` in a tool's report.
double Field(const std::string& report, const std::string& label) {
  const auto at = report.find(label);
  if (at == std::string::npos) return NAN;
  return std::atof(report.c_str() + at + label.size());
}

void Render(const TempFolder& dir, const std::string& scene, const std::string& out = "out.wav") {
  std::ofstream(dir / "scene.txt") << scene;
  std::string error;
  ASSERT_TRUE(MixRender(dir / "scene.txt", dir / out, &error)) << error;
}

// The largest difference in 16-bit steps between the sum of the inputs
// (each "-v gain file") as sox mixes them.
double PeakOfMix(const std::string& inputs) {
  const std::string report = Capture("sox -D -m " + inputs + " -n stat");
  const double peak = std::max(std::abs(Field(report, "Maximum amplitude:")), std::abs(Field(report, "Minimum amplitude:")));
  return peak * 32768.0;
}

const char* kPython = "/usr/bin/python3";

class MixRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Have("sox") || !Have("ffmpeg")) GTEST_SKIP() << "sox or ffmpeg missing";
  }
  TempFolder dir;
  void Sox(const std::string& args) { ASSERT_EQ(std::system(("sox -D " + args).c_str()), 0) << args; }
};

TEST_F(MixRenderTest, TwoSourcesMixLikeSoxWithinTwoSteps) {
  Sox("-n -r 44100 -b 16 -c 1 " + dir / "a.wav" + " synth 1 sine 440 vol 0.6");
  Sox("-n -r 44100 -b 16 -c 1 " + dir / "b.wav" + " synth 1 whitenoise vol 0.3");
  // Panned fully right, each at volume/127 of its source.
  Render(dir, "rate 44100\nchannels 2\nlength 1000\nwav a a.wav\nwav b b.wav\n"
              "at 0 play x a volume=100 pan=90\nat 0 play y b volume=40 pan=90\n");
  Sox(dir / "out.wav" + " " + dir / "right.wav remix 2");
  Sox(dir / "out.wav" + " " + dir / "left.wav remix 1");
  const std::string g1 = std::to_string(-100.0 / 127.0), g2 = std::to_string(-40.0 / 127.0);
  EXPECT_LE(PeakOfMix("-v 1 " + dir / "right.wav" + " -v " + g1 + " " + dir / "a.wav" + " -v " + g2 + " " + dir / "b.wav"), 2.0);
  EXPECT_LE(PeakOfMix("-v 1 " + dir / "left.wav" + " -v 0 " + dir / "a.wav"), 0.0) << "the left channel is silent";
}

TEST_F(MixRenderTest, ABankSoundOfTwoLayersMixesLikeSox) {
  Sox("-n -r 44100 -b 16 -c 1 " + dir / "a.wav" + " synth 1 sine 660 vol 0.6");
  Sox("-n -r 44100 -b 16 -c 1 " + dir / "b.wav" + " synth 1 pinknoise vol 0.3");
  BankWriter writer(1);
  BankTagWriter tags;
  for (const char* name : {"a", "b"}) {
    Sox(dir / (std::string(name) + ".wav") + " -t raw -e signed -b 16 -L " + dir / (std::string(name) + ".raw"));
    const std::string pcm = Slurp(dir / (std::string(name) + ".raw"));
    const std::uint32_t at = writer.AddData(pcm.data(), pcm.size());
    tags.Value(BTAG_FORMAT, 8);
    tags.Value(BTAG_CHANNELS, 1);
    tags.Value(BTAG_RATE, 44100);
    tags.Value(BTAG_LENGTH, std::int32_t(pcm.size() / 2));
    tags.Value(BTAG_DATA_OFFSET0, std::int32_t(at));
    tags.Value(BTAG_VOLUME, name[0] == 'a' ? 100 : 40);
    tags.Marker(254);
  }
  tags.Marker(255);
  writer.SetSound(0, tags.Bytes());
  const std::vector<std::uint8_t> bank = writer.Build();
  std::ofstream(dir / "two.bank", std::ios::binary).write(reinterpret_cast<const char*>(bank.data()), std::streamsize(bank.size()));
  // Both layers start, each at its layer volume/127, turned fully right.
  Render(dir, "length 1000\nbank k two.bank\nat 0 play x k sound=0 pan=90\n");
  Sox(dir / "out.wav" + " " + dir / "right.wav remix 2");
  const std::string g1 = std::to_string(-100.0 / 127.0), g2 = std::to_string(-40.0 / 127.0);
  EXPECT_LE(PeakOfMix("-v 1 " + dir / "right.wav" + " -v " + g1 + " " + dir / "a.wav" + " -v " + g2 + " " + dir / "b.wav"), 2.0);
}

TEST_F(MixRenderTest, StereoPansFollowTheSineLawLikeSoxRemix) {
  Sox("-n -r 44100 -b 16 -c 1 " + dir / "a.wav" + " synth 1 sine 300 vol 0.7");
  const double pi = 3.14159265358979323846;
  for (int degrees : {0, 30, 45, 120, 200, 300, 340}) {
    SCOPED_TRACE(degrees);
    Render(dir, "length 1000\nwav a a.wav\nat 0 play x a pan=" + std::to_string(degrees) + "\n");
    // Speakers at 90 (right) and 270 (left): the share of each follows the
    // angle (in 256ths of a turn) between them, as whole 255ths.
    const double angle = std::floor(degrees * 256.0 / 360.0) * 360.0 / 256.0;
    double left, right;
    if (angle > 90 && angle <= 270) {
      const double t = (270 - angle) / 180 * pi / 2;
      right = std::round(std::sin(t) * 255) / 255;
      left = std::round(std::cos(t) * 255) / 255;
    } else {
      const double t = (450 - (angle <= 90 ? angle + 360 : angle)) / 180 * pi / 2;
      left = std::round(std::sin(t) * 255) / 255;
      right = std::round(std::cos(t) * 255) / 255;
    }
    Sox(dir / "a.wav" + " -e floating-point " + dir / "refl.wav remix 1v" + std::to_string(left));
    Sox(dir / "a.wav" + " -e floating-point " + dir / "refr.wav remix 1v" + std::to_string(right));
    Sox(dir / "out.wav" + " " + dir / "outl.wav remix 1");
    Sox(dir / "out.wav" + " " + dir / "outr.wav remix 2");
    EXPECT_LE(PeakOfMix("-v 1 " + dir / "outl.wav" + " -v -1 " + dir / "refl.wav"), 2.0) << "left";
    EXPECT_LE(PeakOfMix("-v 1 " + dir / "outr.wav" + " -v -1 " + dir / "refr.wav"), 2.0) << "right";
  }
}

// Signal-to-noise ratio in dB of `ours` against `reference` (both mono
// WAVs), at the best lag of up to 16 samples, away from both ends.
double Snr(const TempFolder& dir, const std::string& ours, const std::string& reference) {
  std::ofstream(dir / "snr.py") << "import sys, numpy as np\n"
                                   "from scipy.io import wavfile\n"
                                   "_, a = wavfile.read(sys.argv[1]); _, b = wavfile.read(sys.argv[2])\n"
                                   "a = a.astype(float); b = b.astype(float)\n"
                                   "best = -1e9\n"
                                   "for lag in range(0, 17):\n"
                                   "    x = a[2000 + lag:40000 + lag]; y = b[2000:40000]\n"
                                   "    best = max(best, 10 * np.log10(np.sum(y * y) / np.sum((x - y) ** 2)))\n"
                                   "print('snr', best)\n";
  const std::string report = Capture(std::string(kPython) + " " + dir / "snr.py" + " " + ours + " " + reference);
  return Field(report, "snr ");
}

TEST_F(MixRenderTest, ResamplingASineAgainstSoxRate) {
  Sox("-n -r 22050 -b 16 -c 1 " + dir / "sine.wav" + " synth 1 sine 440 vol 0.5");
  Sox(dir / "sine.wav" + " -r 44100 " + dir / "ref.wav" + " rate -v");
  struct Case {
    const char* name;
    int quality;
    double minimum;
  } cases[] = {{"linear", 25, 40.0}, {"cubic", 50, 50.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Render(dir, "channels 1\nquality " + std::to_string(c.quality) + "\nlength 1000\nwav s sine.wav\nat 0 play x s\n");
    // Mono output carries 127/255 of a voice.
    Sox(dir / "out.wav" + " " + dir / "scaled.wav vol " + std::to_string(255.0 / 127.0));
    const double snr = Snr(dir, dir / "scaled.wav", dir / "ref.wav");
    EXPECT_GE(snr, c.minimum);
    std::printf("%s resampling: SNR %.1f dB against sox rate\n", c.name, snr);
  }
}

TEST_F(MixRenderTest, TwelveHundredCentsUpDoublesTheFrequency) {
  Sox("-n -r 44100 -b 16 -c 1 " + dir / "sine.wav" + " synth 1 sine 440 vol 0.5");
  for (int key : {60, 72}) {
    Render(dir, "channels 1\nlength 1000\nwav s sine.wav\nat 0 play x s loop key=" + std::to_string(key) + "\n");
    const double hz = Field(Capture("sox " + dir / "out.wav" + " -n stat"), "Rough   frequency:");
    EXPECT_NEAR(hz, key == 60 ? 440 : 880, 10) << "key " << key;
  }
}

TEST_F(MixRenderTest, FiltersAnswerLikeFreqzOfTheirCoefficients) {
  struct Case {
    const char* name;
    int lowPass, highPass;
  } cases[] = {{"lowpass2000", 2000, 0}, {"highpass3000", 0xFFFF, 3000}, {"highpass12000", 0xFFFF, 12000}};
  const int tones[] = {200, 1000, 2500, 5000, 9000, 15000};
  // Every rendering first, then one scipy run: the gain measured on each
  // sine against freqz of the same coefficients at its frequency.
  std::ostringstream py;
  py << "import numpy as np\nfrom scipy.io import wavfile\nfrom scipy.signal import freqz\n"
        "def rms(name):\n"
        "    _, x = wavfile.read('" << dir / "" << "' + name)\n"
        "    x = x[4410:40000].astype(float)\n"
        "    return np.sqrt(np.mean(x * x))\n";
  for (int hz : tones) {
    const std::string tone = "sine" + std::to_string(hz) + ".wav";
    Sox("-n -r 44100 -b 16 -c 1 " + dir / tone + " synth 1 sine " + std::to_string(hz) + " vol 0.5");
    Render(dir, "channels 1\nlength 1000\nwav s " + tone + "\nat 0 play x s\n", "plain" + std::to_string(hz) + ".wav");
    for (const Case& c : cases) {
      const std::string out = std::string(c.name) + "_" + std::to_string(hz) + ".wav";
      Render(dir,
             "channels 1\nlength 1000\nwav s " + tone + "\nat 0 play x s lowpass=" + std::to_string(c.lowPass) +
                 " highpass=" + std::to_string(c.highPass) + "\n",
             out);
      std::ostringstream b, a;
      if (c.highPass) {
        float taps[9];
        MIX_highPassTaps(c.highPass, 44100, taps);
        for (float t : taps) b << t << ",";
        a << "1";
      } else {
        const float k = MIX_lowPassCoefficient(c.lowPass, 44100);
        b << k;
        a << "1," << -(1.0f - k);
      }
      py << "_, h = freqz([" << b.str() << "], [" << a.str() << "], worN=[" << hz << "], fs=44100)\n"
         << "print('" << c.name << "', " << hz << ", 20 * np.log10(rms('" << out << "') / rms('plain" << hz
         << ".wav')), 20 * np.log10(abs(h[0])))\n";
    }
  }
  std::ofstream(dir / "gain.py") << py.str();
  std::istringstream report(Capture(std::string(kPython) + " " + dir / "gain.py"));
  int rows = 0;
  std::string name;
  int hz;
  double measured, expected;
  while (report >> name >> hz >> measured >> expected) {
    ++rows;
    SCOPED_TRACE(testing::Message() << name << " at " << hz << " Hz");
    // Quieter than -40 dB the 16-bit steps dominate.
    if (expected > -40) {
      EXPECT_NEAR(measured, expected, 0.25);
    } else {
      EXPECT_LT(measured, -35);
    }
  }
  EXPECT_EQ(rows, 18) << "every rendering is measured";
}

TEST_F(MixRenderTest, EachSpeakerAngleLandsOnItsNamedChannel) {
  // A tone of its own for each speaker, at that speaker's angle, all at
  // once; ffmpeg splits the file by the channel names its speaker mask
  // gives, and each named channel holds its own tone.
  struct Speaker {
    const char* name;
    int degrees, hz;
  };
  struct Case {
    int channels;
    const char* layout;
    std::vector<Speaker> speakers;
  } cases[] = {
      {4, "quad", {{"FL", 315, 300}, {"FR", 45, 500}, {"BL", 225, 700}, {"BR", 135, 900}}},
      {6, "5.1", {{"FL", 315, 300}, {"FR", 45, 500}, {"FC", 0, 1100}, {"LFE", -1, 0}, {"BL", 225, 700}, {"BR", 135, 900}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    std::string scene = "channels " + std::to_string(c.channels) + "\nlength 300\n", split, maps;
    for (const Speaker& s : c.speakers) {
      split += std::string("[") + s.name + "]";
      maps += std::string(" -map \"[") + s.name + "]\" " + dir / (std::string(s.name) + ".wav");
      if (s.degrees < 0) continue;
      const std::string tone = std::string("t") + s.name;
      Sox("-n -r 44100 -b 16 -c 1 " + dir / (tone + ".wav") + " synth 0.3 sine " + std::to_string(s.hz) + " vol 0.5");
      scene += "wav " + tone + " " + tone + ".wav\nat 0 play " + s.name + " " + tone + " pan=" +
               std::to_string(s.degrees) + "\n";
    }
    Render(dir, scene);
    const std::string out = Capture("ffmpeg -nostdin -hide_banner -y -i " + dir / "out.wav" +
                                    " -filter_complex \"channelsplit=channel_layout=" + c.layout + split + "\"" + maps);
    for (const Speaker& s : c.speakers) {
      const std::string stat = Capture("sox " + dir / (std::string(s.name) + ".wav") + " -n stat");
      const double amplitude = Field(stat, "Maximum amplitude:");
      if (!s.hz) {
        EXPECT_EQ(amplitude, 0.0) << s.name << " stays silent\n" << out;
        continue;
      }
      EXPECT_NEAR(amplitude, 0.5, 0.01) << s.name << "\n" << out;
      EXPECT_NEAR(Field(stat, "Rough   frequency:"), s.hz, s.hz * 0.03) << s.name;
    }
  }
}

TEST_F(MixRenderTest, TheSameSceneGivesTheSameBytesAndBadScenesAreRefused) {
  Sox("-n -r 22050 -b 16 -c 1 " + dir / "a.wav" + " synth 1 sine 440 vol 0.5");
  const std::string scene =
      "quality 50\nlength 600\nwav a a.wav\nat 0 play x a loop lowpass=3000 pan=30\nat 200 set x volume=9000 pan=300\n"
      "at 250 play y a key=67 highpass=500\nat 400 stop x\n";
  Render(dir, scene, "one.wav");
  Render(dir, scene, "two.wav");
  EXPECT_EQ(Slurp(dir / "one.wav"), Slurp(dir / "two.wav"));
  EXPECT_GT(Slurp(dir / "one.wav").size(), 60u * 441 * 4);
  struct Case {
    const char* name;
    const char* scene;
  } bad[] = {
      {"a source outside the folder", "wav a ../a.wav\n"},
      {"an absolute source", "wav a /etc/passwd\n"},
      {"an unknown source", "at 0 play x nothing\n"},
      {"a bad value", "wav a a.wav\nat 0 play x a volume=ten\n"},
      {"an unknown command", "louder\n"},
      {"channels out of range", "channels 3\n"},
  };
  for (const Case& c : bad) {
    std::ofstream(dir / "bad.txt") << c.scene;
    std::string error;
    EXPECT_FALSE(MixRender(dir / "bad.txt", dir / "bad.wav", &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

}  // namespace

namespace {

TEST_F(MixRenderTest, TheDemoSceneRendersTheSameAudibleBytesOnEveryRun) {
  fs::copy_file(MIXRENDER_DEMO_SCENE, dir / "demo.scene");
  fs::copy_file(MIXRENDER_SAMPLE_BANK, dir / "sample.bnk");
  std::string error;
  ASSERT_TRUE(MixRender(dir / "demo.scene", dir / "one.wav", &error)) << error;
  ASSERT_TRUE(MixRender(dir / "demo.scene", dir / "two.wav", &error)) << error;
  EXPECT_EQ(Slurp(dir / "one.wav"), Slurp(dir / "two.wav"));
  // As the scene's own comment runs it, in its source folder, where the
  // bank is not: the tool plays the bank the build made.
  const std::string folder = fs::path(MIXRENDER_DEMO_SCENE).parent_path().string();
  ASSERT_FALSE(fs::exists(folder + "/sample.bnk"));
  const std::string inPlace = Capture("cd '" + folder + "' && '" MIXRENDER_PROGRAM "' demo.scene '" + dir / "three.wav" + "'");
  EXPECT_EQ(inPlace, "");
  EXPECT_TRUE(Slurp(dir / "three.wav") == Slurp(dir / "one.wav")) << "the render in place differs";
  EXPECT_NEAR(Field(Capture("soxi -D " + dir / "one.wav"), ""), 4.0, 0.011);
  // Something is heard and nothing clips.
  const std::string report = Capture("sox " + dir / "one.wav" + " -n stats");
  EXPECT_GT(Field(report, "RMS lev dB"), -40.0) << report;
  EXPECT_LT(Field(report, "Pk lev dB"), -0.1) << report;
  // Each band, where its sound plays, is well above the same band before.
  struct Window {
    const char* name;
    const char* at;      // sox trim start and length
    const char* before;  // the same before the sound starts
    const char* band;
  } windows[] = {{"kick", "0.3 0.2", "0.0 0.25", "sinc -200"},
                 {"whistle", "1.25 0.5", "0.6 0.5", "sinc 2500-3500"},
                 {"chord", "2.25 0.5", "1.6 0.5", "sinc 200-450"}};
  auto level = [&](const char* at, const char* band) {
    return Field(Capture("sox " + dir / "one.wav" + " -n trim " + at + " " + band + " stats"), "RMS lev dB");
  };
  for (const Window& w : windows) {
    const double during = level(w.at, w.band), before = level(w.before, w.band);
    EXPECT_GT(during, -35.0) << w.name;
    EXPECT_GT(during, before + 15) << w.name;
  }
  EXPECT_TRUE(std::isinf(level("3.85 0.15", ""))) << "after the crowd's stop and the chord's end, silence";
}

}  // namespace
