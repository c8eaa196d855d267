// The sound scene's script and its render.
#include "tools/soundscene/soundscene.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_parts.h"
#include "engine/audio/catalogue.h"
#include "engine/audio/excite.h"
#include "engine/audio/music.h"
#include "engine/audio/dsout.h"
#include "engine/audio/snd.h"
#include "engine/platform/data/datafile.h"
#include "engine/platform/data/shellpaths.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/filesys.h"
#include "engine/platform/xml/config.h"
#include "platform/audio_out/ringout.h"

namespace {

// The crowd loops follow the home crowd's excitement: the scene sets it
// (as its resting level, so that it stays) and the crowd reactions pass it
// on to "gCrowdloop_Intensity".
void Intensity(int v) {
  // Without an excitement object the call does nothing, and the intensity is not remembered for
  // later.
  if (!g_excitement) return;
  // The percentage becomes a fraction, 50 giving 0.5. Base and home position get the same value,
  // so the level has no other resting point to drift to.
  g_excitement->base = g_excitement->homePosition = float(v) / 100.0f;
}

// Sorted by time, as RenderScene's single index requires. Where a cue sets an intensity and starts
// a loop, the intensity comes first so that the loop begins at the right level.
const SceneCue kCues[] = {
    {0, "crowd loops start at intensity 20", [] {
       Intensity(20);
       SFX_startLoop(1, 45, 0);
       SFX_startLoop(1, 46, 0);
     }},
    {500, "menu confirm blip", [] { SFX_playMenuSound(0); }},
    {900, "menu up-down blip", [] { SFX_playMenuSound(1); }},
    {2000, "referee's whistle, centre", [] { SFX_event(27, 0, 100, 0, 0); }},
    {3000, "soft kick (strength 30), left", [] { SFX_event(15, 0xC000, 50, 30, 0); }},
    {4500, "medium kick (60), right", [] { SFX_event(15, 0x4000, 50, 60, 0); }},
    {5000, "rain starts (intensity 40)", [] {
       AUDIOMSG_set(AVAR_gRainloop_Intensity, 40);
       SFX_startLoop(0, 47, 0);
     }},
    {6000, "hard kick (100), centre; crowd intensity 50", [] {
       SFX_event(15, 0, 50, 100, 0);
       Intensity(50);
     }},
    {7000, "pass (70)", [] { SFX_event(22, 0x2000, 80, 70, 0); }},
    {7500, "bounce (40)", [] { SFX_event(17, 0, 80, 40, 0); }},
    {8000, "crowd cheer", [] { SFX_event(30, 1, 0, 0, 0); }},
    {10000, "applause", [] { SFX_event(31, 1, 0, 0, 0); }},
    {10300, "second applause (locked out: silent)", [] { SFX_event(31, 1, 0, 0, 0); }},
    {12000, "short oh", [] { SFX_event(34, 1, 1, 0, 0); }},
    {13000, "boos", [] { SFX_event(32, 1, 0, 0, 0); }},
    {14000, "goal: the net, the home goal roar starts, crowd intensity 100", [] {
       SFX_event(21, 0, 30, 60, 0);
       SFX_startLoop(2, 38, 1);
       Intensity(100);
     }},
    {17000, "roar stops, crowd intensity 30, rain stops", [] {
       SFX_stopLoop(38);
       Intensity(30);
       SFX_stopLoop(47);
     }},
    {18000, "end-of-match whistling starts", [] { SFX_startLoop(0, 37, 0); }},
    {19500, "final whistle", [] { SFX_event(27, 0, 100, 2, 0); }},
};

}  // namespace

const SceneCue* const kSoundSceneCues = kCues;
const int kSoundSceneCueCount = int(sizeof kCues / sizeof kCues[0]);

namespace {
// Scene time in milliseconds, advanced by RenderScene alone. It is a global because the output
// takes a plain function as its clock.
double g_clock = 0;
double Clock() { return g_clock; }

}  // namespace

// Sets up the settings, files and audio, plays the cues in simulated time and takes everything
// down again. It works on process-wide state, including the current folder, so two renders must
// not overlap.
bool RenderScene(const std::string& root, const std::string& audioFolder, const std::string& wav,
                 const SceneOptions& options, std::string* error) {
  std::error_code ec;
  const auto saved = std::filesystem::current_path(ec);
  std::filesystem::current_path(root, ec);
  // Nothing has been set up yet at this point, so this exit has nothing to undo.
  if (ec) {
    if (error) *error = root + ": " + ec.message();
    return false;
  }
  // 64-bit words give the block 8-byte alignment, and the + 1 covers a remainder: 100 bytes need
  // 13 words. The settings work inside this local store, so they must be shut down before the
  // function returns.
  std::vector<std::uint64_t> store(Settings::BlockSize(Settings::kEngineEntries, Settings::kEngineArena) / 8 + 1);
  Settings& s = Settings::Instance();
  s.Shutdown();
  s.Init(Settings::kEngineEntries, store.data(), store.size() * 8, &OrbaZorvakFileLoader::Instance());
  FILESYS_init(0, 0, 0);
  // The scene renders much faster than it plays, and stream files come in
  // as it goes: every file operation runs at once on this thread, so that
  // what is mixed does not depend on how a device thread was scheduled.
  FILESYS_setSynchronousForTesting(true);
  SHELL_initDirectories();
  GWLAB::Config::Instance().GetGlobal()->Clear();
  GWLAB::Config::Instance().GetGlobal()->Add("local_audio_path", audioFolder.c_str());
  for (const char* key : {"AUDIO", "SFX", "SPEECH", "CHANTS", "MUSIC"}) s.SetInt(key, 1);
  s.SetInt("OPTIONS/GAMESFXVOLUME", 100);
  s.SetInt("OPTIONS/MUSICVOLUME", 100);
  // Comes after the switches are set to 1, or they would overwrite what the scene turns off, and
  // before the audio is created.
  if (options.prepare) options.prepare();
  // The output is the WAV file, written as the scene's clock advances.
  platform::RingOutSelect(platform::RingOutBackend::WavFile, wav);
  DSOUT_setManualPassesForTesting(true);
  g_clock = 0;
  DSOUT_setClockForTesting(&Clock);
  // A fixed seed makes the random choices the same on each run, so that renders can be compared.
  AUDIO_seedRandom(7);
  AUDIO_create();
  AUDIO_init();
  AUDIO_loadGame();
  g_audioMatchContext = AudioMatchContext{true, false, 1, 0, 0};
  AUDIO_prepareMatchContext();
  AUDIO_startMatch();
  if (options.beginPlay) AUDIO_beginMatchPlay();
  // If the mixer is not running, the loop below is skipped, but the teardown still runs in full.
  bool ok = SND_isRunning() != 0;
  if (std::getenv("SOUNDSCENE_DEBUG")) {
    std::fprintf(stderr, "running %d kaso %d\n", SND_isRunning(), g_pitchSound ? int(g_pitchSound->kasoRegistered) : -1);
    for (int k = 0; k < SFX_BANK_KINDS; ++k)
      std::fprintf(stderr, "bank %d state %d id %d\n", k, g_pitchSound->banks[k].state, g_pitchSound->banks[k].moduleId);
  }
  if (!ok && error) *error = "the mixer did not start";
  std::size_t next = 0;
  const int rate = 44100;
  // Each step covers 20 ms: due cues first, then the scene's frame function, then the audio
  // update, so the update sees what both have changed. Several cues may fire in one step, and a
  // cue between two steps fires at the later one.
  for (int ms = 0; ok && ms < options.ms; ms += 20) {
    while (next < std::size_t(options.cueCount) && options.cues[next].ms <= ms) options.cues[next++].act();
    if (options.frame) options.frame();
    SND_runServices(0, 0);
    AUDIO_update(false);
    // Two passes of 10 ms fill the step. Each moves the device on by 44100 / 100 = 441 frames and
    // the clock by 10, so sound and clock stay level; a 6000 ms scene comes to 264600 frames.
    for (int pass = 0; pass < 2; ++pass) {
      DSOUT_pass();
      DSOUT_deviceForTesting()->StepForTesting(std::uint32_t(rate / 100));
      g_clock += 10;
    }
  }
  // The audio is destroyed while the manual passes, the scene clock and the WAV output are still
  // in place. Only then are they put back, followed by the files and the settings.
  AUDIO_endMatch();
  AUDIO_shutdown();
  AUDIO_destroy();
  DSOUT_setManualPassesForTesting(false);
  DSOUT_setClockForTesting(nullptr);
  platform::RingOutSelect(platform::RingOutBackend::Null);
  GWLAB::Config::Instance().GetGlobal()->Clear();
  FILESYS_setSynchronousForTesting(false);
  FILESYS_shutdown();
  s.Shutdown();
  std::filesystem::current_path(saved, ec);
  return ok;
}

bool RenderSoundScene(const std::string& root, const std::string& audioFolder, const std::string& wav,
                      std::string* error) {
  // Only the cues and the length are filled in; the remaining options keep their defaults.
  SceneOptions o;
  o.cues = kCues;
  o.cueCount = kSoundSceneCueCount;
  o.ms = kSoundSceneMs;
  return RenderScene(root, audioFolder, wav, o, error);
}
