// The audio system front: lifetime, switches, volumes, banks, pause and
// focus, and the mixer engine's start.
#include "engine/audio/audio.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/audio/audio_parts.h"
#include "engine/audio/qorm.h"
#include "engine/audio/snd.h"
#include "engine/platform/data/datafile.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/shell/shell.h"
#include "engine/platform/sys/fileload.h"
#include "engine/platform/sys/filesys.h"
#include "engine/platform/sys/print.h"
#include "engine/platform/util/rand.h"
#include "engine/platform/xml/config.h"

// Drives the whole audio system through its stages and passes each request on to the sound
// effects, speech, chants, music and crowd parts. AUDIO_create makes the records, AUDIO_init opens
// the archive and starts the mixer, and AUDIO_loadGame loads the parts; startState records how far
// this has come. A match then runs through prepare, start, begin, repeated updates and end.
// AUDIO_shutdown undoes the loading and must come before AUDIO_destroy, which deletes the records
// it works from.
AudioSystem* g_audioSystem = nullptr;

namespace {

AddCarryRandom g_audioRandom;
constexpr int kArchivePriority = 100;

// Guards most entry points: both the record and the switch are needed, so calls made before
// AUDIO_create or after AUDIO_destroy do nothing.
bool AudioOn() { return g_audioSystem && g_audioOn; }

// "folder/file" or "folder/archive|member" in the audio folder, resolved.
bool AudioPath(char* out, std::size_t size, const char* file, const char* member) {
  const char* folder = GWLAB::Config::Instance().GetGlobal()->Find("local_audio_path");
  if (!folder) return false;
  char name[521];
  const int n = member ? std::snprintf(name, sizeof name, "%s/%s|%s", folder, file, member)
                       : std::snprintf(name, sizeof name, "%s/%s", folder, file);
  // The count leaves out the terminator, so 520 characters fit and 521 are refused; a cut name
  // could point at a different file.
  if (n < 0 || std::size_t(n) >= sizeof name) return false;
  const char* resolved = DATAFILE_resolvePath(&DATAFILE_manager(), name);
  if (!resolved) return false;
  const int m = std::snprintf(out, size, "%s", resolved);
  // On false, out may hold a shortened path and must not be used.
  return m >= 0 && std::size_t(m) < size;
}

// One lookup row: key is a league id in the first table and a team id in the second, and the other
// two fields become crowdLoopRegion and elementRegion.
struct RegionRow {
  std::int32_t key, crowdLoops, elements;
};
// Leagues 76 and 78 hold -1 because AUDIO_chooseRegionBanks looks up their teams in kTeamRegions
// instead.
constexpr RegionRow kLeagueRegions[] = {
    {0, 2, 8},   {1, 2, 6},   {4, 2, 8},   {7, 3, 7},   {10, 2, 8},   {13, 2, 8},   {14, 2, 8},  {16, 2, 8},
    {17, 2, 8},  {19, 2, 8},  {20, 2, 8},  {31, 2, 8},  {32, 2, 8},   {39, 2, 5},   {41, 2, 6},  {50, 2, 8},
    {53, 2, 8},  {54, 2, 8},  {56, 2, 6},  {60, 2, 8},  {61, 2, 8},   {66, 2, 8},   {68, 2, 4},  {76, -1, -1},
    {78, -1, -1}, {80, 2, 8}, {83, 2, 1},  {189, 2, 8}, {308, 2, 8},  {341, 3, 0},  {2028, 2, 8}};
constexpr RegionRow kTeamRegions[] = {
    {10032, 2, 8},  {101099, 3, 7}, {1035, 3, 7},   {101100, 3, 7}, {1598, 3, 7},   {327, 2, 4},
    {1877, 3, 7},   {261, 3, 7},    {110464, 2, 8}, {312, 2, 1},    {101047, 2, 1}, {10023, 2, 8},
    {1862, 2, 8},   {100765, 2, 1}, {101059, 2, 4}, {110770, 2, 8}, {110093, 3, 7}, {110929, 0, 2},
    {399, 2, 4},    {100545, 2, 4}, {111325, 3, 7}, {1369, 3, 7},   {1415, 2, 8},   {1322, 2, 8},
    {1325, 2, 8},   {1370, 3, 7},   {1327, 2, 8},   {1395, 0, 2},   {1413, 1, 3},   {1383, 3, 0},
    {1328, 2, 8},   {1330, 2, 8},   {1331, 2, 6},   {1318, 2, 8},   {1334, 2, 6},   {1335, 2, 8},
    {1337, 2, 8},   {1338, 2, 8},   {1886, 2, 8},   {1343, 2, 8},   {974, 1, 3},    {1386, 3, 0},
    {1393, 0, 2},   {110081, 2, 8}, {1352, 2, 6},   {1375, 3, 7},   {1353, 2, 8},   {1354, 2, 8},
    {1355, 2, 8},   {1356, 2, 8},   {1357, 2, 1},   {1359, 2, 8},   {1361, 2, 8},   {1362, 2, 8},
    {1363, 2, 6},   {1364, 2, 8},   {1391, 0, 4},   {1365, 2, 4},   {1387, 2, 5},   {1377, 3, 7},
    {1367, 2, 8},   {110396, 3, 7}, {280, 2, 8},    {110930, 0, 2}, {1884, 2, 6},   {393, 2, 8},
    {101110, 3, 7}, {315, 2, 1},    {1876, 3, 7},   {330, 2, 8},    {267, 2, 8},    {15029, 3, 7}};
// The counts catch a row lost or added by accident; a deliberate change to a table has to update
// them too.
static_assert(sizeof kLeagueRegions / sizeof kLeagueRegions[0] == 31);
static_assert(sizeof kTeamRegions / sizeof kTeamRegions[0] == 72);

template <class T>
T* Make() {
  // Yields null when memory runs out, which is why the pointers are tested before use. The
  // parentheses value-initialise, so a new AudioSystem starts with zero mounts and a null heap.
  T* p = new (std::nothrow) T();
  return p;
}

}  // namespace

void (*g_audioLoadScreenPump)() = nullptr;
static void LoadScreenPump() {
  if (g_audioLoadScreenPump) g_audioLoadScreenPump();
}

void AUDIO_seedRandom(std::uint32_t matchSeed) { g_audioRandom.Seed(matchSeed); }
std::uint32_t AUDIO_random() { return g_audioRandom.Next(); }

// ---- lifetime ----------------------------------------------------------------

void AUDIO_create() {
  if (g_audioSystem) return;
  // Until a match seeds it.
  g_audioRandom.Seed(0);
  if ((g_audioSystem = Make<AudioSystem>())) {
    // Zero already has a meaning in both fields (a failed open, and initialised), so a fresh
    // record needs -1. AUDIO_init runs only from that state.
    g_audioSystem->bankArchive = -1;
    g_audioSystem->startState = -1;
  }
  g_pitchSound = Make<PitchSoundSystem>();
  SFX_clearBankTable();
  g_crowdReactions = Make<CrowdReactionState>();
  g_excitement = Make<CrowdExcitement>();
  g_music = Make<MusicPlayer>();
  if (g_music) {
    g_music->gain = 1.0f;
    g_music->current = g_music->previous = -1;
  }
  g_chants = Make<ChantPlayer>();
  g_speech = Make<SpeechSystem>();
}

void AUDIO_destroy() {
  // Deletes only the records. The heap block, mounts and archive handle are released by
  // AUDIO_shutdown, which finds them through g_audioSystem.
  delete g_audioSystem;
  delete g_pitchSound;
  delete g_crowdReactions;
  delete g_excitement;
  delete g_music;
  delete g_chants;
  delete g_speech;
  g_audioSystem = nullptr;
  g_pitchSound = nullptr;
  g_crowdReactions = nullptr;
  g_excitement = nullptr;
  g_music = nullptr;
  g_chants = nullptr;
  g_speech = nullptr;
}

// The start word the back end hands the mixer engine; the engine itself
// reads none of its bits.
constexpr std::uint32_t kSoundEngineStartFlags = 592133;

int BE_startSoundEngine() {
  SND_setVoiceCount(0, 32);
  // Draws one number from the audio generator, giving a mixer seed from 0 to 999.
  SND_setRandomSeed(std::int32_t(AUDIO_random() % 1000u));
  SND_setBankCount(24);
  // A tuned size of zero or less means no heap, and a failed allocation ends the same way: the
  // mixer is handed null and size 0.
  const std::size_t bytes = g_audioTuning.SND_HEAP_SIZE > 0 ? std::size_t(g_audioTuning.SND_HEAP_SIZE) : 0;
  void* heap = bytes ? std::malloc(bytes) : nullptr;
  // Kept in the record so that AUDIO_shutdown can free it.
  if (g_audioSystem) g_audioSystem->heap = heap;
  SND_registerService();
  SND_setHeap(0, heap, heap ? bytes : 0);
  return SND_start(kSoundEngineStartFlags);
}

void AUDIO_init() {
  AudioSystem* a = g_audioSystem;
  if (!a || a->startState != -1) return;
  Settings& s = Settings::Instance();
  // Bound first, so that setting "AUDIO" to 0 below reaches g_audioOn, which then picks the
  // branch.
  s.BindInt("AUDIO", &g_audioOn);
  a->bankArchive = AUDIO_openBankArchive();
  a->archiveOpen = a->bankArchive != 0;
  if (a->bankArchive == 0) s.SetInt("AUDIO", 0);
  if (g_audioOn) {
    QORM_setAllocator(&a->allocator);
    QORM_init();
    SND_useSharedLock();
    AUDIOCFG_clear();
    // The tuning is read ahead of BE_startSoundEngine, which takes its heap size from
    // g_audioTuning.
    AUDIOCFG_loadSystemVars();
    AUDIOCFG_loadMix();
    AUDIOCFG_readKeys();
    BE_startSoundEngine();
    SFX_init();
    AUDIOCFG_applyVolumes();
    AUDIO_setVolume(2, s.GetInt("OPTIONS/GAMESFXVOLUME"));
    a->paused = false;
    // A missing output device is not a failure: only the log line differs, and startState still
    // becomes 0.
    if (SND_isRunning()) {
      const SndState& st = SND_state();
      SndConfig c{};
      SND_getConfig(&c);
      PRINT_printf(PRINT_SYSTEM, "Audio: mixing at %u Hz, %d channels, heap %d bytes\n", unsigned(c.mixRate),
                   st.outputChannels, g_audioTuning.SND_HEAP_SIZE);
    } else {
      PRINT_printf(PRINT_SYSTEM, "Audio: no output device, the match is silent\n");
    }
  } else {
    for (const char* key : {"SFX", "SPEECH", "CHANTS", "MUSIC"}) s.SetInt(key, 0);
    PRINT_printf(PRINT_SYSTEM, "Audio: audio.big not found, audio is off\n");
  }
  a->startState = 0;
}

void AUDIO_shutdown() {
  AudioSystem* a = g_audioSystem;
  if (!AudioOn()) return;
  // These parts exist only after AUDIO_loadGame; with startState 0 there is nothing of theirs to
  // release.
  if (a->startState > 0) {
    AiAUDIO_freeDeferred();
    MUSIC_destroy();
    CHANT_unload();
    SPEECH_shutdown();
  }
  SFX_shutdown();
  SFX_releaseAllBanks();
  SND_shutdown();
  // Freed only after SND_shutdown, since the mixer uses this block while it runs.
  std::free(a->heap);
  a->heap = nullptr;
  if (a->bankMount) FILE_unmountWait(a->bankMount, kArchivePriority);
  if (a->moduleMount) FILE_unmountWait(a->moduleMount, kArchivePriority);
  a->bankMount = 0;
  a->moduleMount = 0;
  // A failed close leaves both the handle and the flag as they were.
  if (a->archiveOpen && FILE_closeWait(a->bankArchive, kArchivePriority)) {
    a->bankArchive = -1;
    a->archiveOpen = false;
  }
  QORM_shutdown();
  // Lets AUDIO_init run again on the same record.
  a->startState = -1;
}

void AUDIO_hookWindowFocus() {
  // Takes the installed set, changes three entries and writes it back; starting from an empty
  // SHELL_Hooks would drop the hooks others had set.
  SHELL_Hooks hooks = SHELL_hooks();
  hooks.audioRunning = [] { return g_audioOn == 1; };
  hooks.audioPauseForMinimize = AUDIO_suspend;
  hooks.audioResumeAfterRestore = AUDIO_restore;
  SHELL_setHooks(hooks);
}

// ---- archives -----------------------------------------------------------------

std::int32_t AUDIO_openBankArchive() {
  char path[521];
  // Zero is the failure result that makes AUDIO_init turn the audio off.
  if (!AudioPath(path, sizeof path, "audio.big", nullptr)) return 0;
  FHANDLE handle = 0;
  if (!FILE_openWait(path, FOPEN_READONLY, kArchivePriority, &handle)) return 0;
  // Members are read through the file devices' mounted archives.
  int mount = 0;
  // A failed mount does not fail the open: bankMount stays 0, and AUDIO_shutdown skips it.
  if (FILE_mountWait(path, 0, kArchivePriority, &mount) && g_audioSystem) g_audioSystem->bankMount = mount;
  char modules[521];
  int moduleMount = 0;
  if (AudioPath(modules, sizeof modules, "kasobank.big", nullptr) &&
      FILE_mountWait(modules, 0, kArchivePriority, &moduleMount) && g_audioSystem)
    g_audioSystem->moduleMount = moduleMount;
  return handle;
}

void* AUDIO_loadBankMember(const char* member, std::uint32_t, std::uint32_t* outSize) {
  char path[521];
  if (!member || !AudioPath(path, sizeof path, "audio.big", member) || !FILE_exists(path)) return nullptr;
  std::uint64_t size = 0;
  void* block = DATAFILE_read("Audio", path, 0, &size, nullptr, 0, false, 16, 0);
  // Written only on success, so after a null result the caller's size is unchanged.
  if (block && outSize) *outSize = std::uint32_t(size);
  return block;
}

void* AUDIO_loadModuleMember(const char* member, std::uint32_t, std::uint32_t* outSize, std::size_t alignment) {
  char path[521];
  if (!member || !AudioPath(path, sizeof path, "kasobank.big", member) || !FILE_exists(path)) return nullptr;
  std::uint64_t size = 0;
  void* block = DATAFILE_read("AUDIO", path, 0, &size, nullptr, 0, false, alignment, 0);
  if (block && outSize) *outSize = std::uint32_t(size);
  return block;
}

bool AUDIO_audioPath(char* out, std::size_t size, const char* file) {
  return file && AudioPath(out, size, file, nullptr);
}

void* AUDIO_loadAudioFile(const char* file, std::uint32_t* outSize) {
  char path[521];
  if (!file || !AudioPath(path, sizeof path, file, nullptr) || !FILE_exists(path)) return nullptr;
  std::uint64_t size = 0;
  void* block = DATAFILE_read("AUDIO", path, 0, &size, nullptr, 0, false, 16, 0);
  if (block && outSize) *outSize = std::uint32_t(size);
  return block;
}

std::int32_t AUDIO_openSpeechData(const char* archive) {
  char path[521];
  FHANDLE handle = 0;
  // A null name, a path that cannot be built and a failed open all give the same 0.
  if (!archive || !AudioPath(path, sizeof path, archive, nullptr) ||
      !FILE_openWait(path, FOPEN_READONLY | FOPEN_SEQUENTIAL, kArchivePriority, &handle))
    return 0;
  return handle;
}

// ---- the game run -----------------------------------------------------------------

void AUDIO_loadGame() {
  AudioSystem* a = g_audioSystem;
  // A second call while the game is loaded does nothing, so the parts are not initialised twice.
  if (!AudioOn() || a->startState > 0) return;
  SPEECH_init(&a->allocator);
  CHANT_load();
  // The record outlives AUDIO_shutdown, so values from an earlier run are wiped before
  // EXCITE_load.
  if (g_excitement) *g_excitement = CrowdExcitement{};
  EXCITE_load();
  MUSIC_init();
  AiAUDIO_allocDeferred();
  Settings& s = Settings::Instance();
  AUDIO_setVolume(0, s.GetInt("OPTIONS/COMMENTARYVOLUME"));
  AUDIO_setVolume(1, s.GetInt("OPTIONS/MUSICVOLUME"));
  // The chants' levels follow the game sound-effects option; when the
  // start-up set it the chants' switch was not bound yet.
  CHANT_setBaseLevels(s.GetInt("OPTIONS/GAMESFXVOLUME"));
  a->startState = 1;
}

void AUDIO_prepareMatchContext() {
  if (!AudioOn()) return;
  BE_fillAudioContext();
  AUDIOEVT_clearMemory();
  AUDIOSETUP_build();
}

void AUDIO_startMatch() {
  if (!AudioOn()) return;
  CHANT_fadeOutWithMusic(750);
  if (g_musicOn && g_music) {
    g_music->gain = 1.0f;
    // A song already fading is left to finish; applying its volume here would interfere with the
    // fade.
    if (g_music->state != MUSIC_FADING) MUSIC_applyVolume(g_music->volume, g_audioTuning.SOUNDTRACK_FE_DUCKER_RAMP_TIME);
  }
  AUDIOCFG_loadMix();
  AUDIOCFG_readKeys();
  AUDIOCFG_applyVolumes();
  LoadScreenPump();
  SPEECH_loadMatch();
  LoadScreenPump();
  if (g_sfxOn) {
    // Banks 0, 4 and 13 may still be loaded from before. They are released first, and 0 and 4 are
    // requested again below when the match needs them.
    for (int kind : {0, 4, 13})
      if (g_pitchSound && g_pitchSound->banks[kind].state == SFX_BANK_LOADED) SFX_releaseBank(kind);
    // Reads the home side from g_matchAudioTeams, which therefore has to be filled before
    // AUDIO_startMatch.
    AUDIO_chooseRegionBanks();
    SFX_releaseBank(12);
    SFX_loadBank(14);
    SFX_loadBank(2);
    const std::int32_t practice = Settings::Instance().GetInt("PRACTICE_MODE");
    // Values below 11, including 0, load the full match set. From 11 up only banks 11 and 3 are
    // loaded, plus bank 1 for 30 to 34: 32 loads 11, 3 and 1, while 12 loads 11 and 3.
    if (practice < 11) {
      for (int kind : {0, 15, 3, 8, 9, 1, 4}) SFX_loadBank(kind);
      if (g_matchAudioTeams.homeSpeechLanguage == 0) SFX_loadBank(5);
    } else {
      SFX_loadBank(11);
      SFX_loadBank(3);
      if (practice >= 30 && practice <= 34) SFX_loadBank(1);
    }
    if (Settings::Instance().GetInt("DEMO_VAR") == 0) {
      SFX_loadBank(6);
      SFX_loadBank(7);
    }
    SFX_resetMatchState();
    if (g_pitchSound) g_pitchSound->loadLoopCountdown = 100;
  }
}

void AUDIO_chooseRegionBanks() {
  if (!g_pitchSound) return;
  // Reset first, so that a key found in no row leaves -1 and not the previous match's regions.
  g_pitchSound->crowdLoopRegion = -1;
  g_pitchSound->elementRegion = -1;
  const std::int32_t league = g_matchAudioTeams.homeLeagueId;
  // These two leagues are split by team. League 7 gives crowd loops 3 and elements 7 directly;
  // league 76 with home team 1415 gives 2 and 8 from the team table.
  const bool byTeam = league == 76 || league == 78;
  const std::int32_t key = byTeam ? g_matchAudioTeams.homeTeamDbId : league;
  auto pick = [&](const auto& table) {
    for (const RegionRow& row : table)
      if (row.key == key) {
        g_pitchSound->crowdLoopRegion = row.crowdLoops;
        g_pitchSound->elementRegion = row.elements;
        return;
      }
  };
  if (byTeam)
    pick(kTeamRegions);
  else
    pick(kLeagueRegions);
}

void AUDIO_beginMatchPlay() {
  if (!AudioOn()) return;
  AUDIOEVT_registerListeners();
  EXCITE_startMatch();
  CHANT_startMatch();
}

void AUDIO_update(bool frontEnd) {
  if (!AudioOn()) return;
  // Speech and crowd excitement advance only in a match; the other parts also run in the menus and
  // are told which case it is.
  if (!frontEnd) {
    SPEECH_update();
    EXCITE_update();
  }
  SFX_update(frontEnd);
  CHANT_update(frontEnd);
  MUSIC_update(frontEnd);
}

void AUDIO_restartMatch() {
  if (!AudioOn()) return;
  // Clears what the match has built up but, unlike AUDIO_endMatch, releases no sound banks, so
  // play can start again without loading them.
  AUDIOEVT_clearMemory();
  SFX_resetMatchState();
  if (g_chantsOn) {
    CHANT_stopAll();
    CHANT_reset();
  }
  SPEECH_reset();
  EXCITE_clearEntries();
}

void AUDIO_endMatch() {
  if (!AudioOn()) return;
  if (g_sfxOn) {
    SFX_stopAllLoops();
    for (int kind = 0; kind < SFX_BANK_KINDS; ++kind)
      if (kind != 14) SFX_releaseBank(kind);
  }
  if (g_chantsOn) {
    CHANT_stopAll();
    CHANT_clearMatch();
  }
  SPEECH_unloadMatch();
}

// ---- music, volumes, pause, focus ------------------------------------------------------

void AUDIO_stopMusic() {
  if (!AudioOn()) return;
  MUSIC_stopSong();
  CHANT_fadeOutWithMusic(0);
}

void AUDIO_fadeOutMusicAndChants() {
  if (!AudioOn()) return;
  // Skipped for a song already fading, so that its fade does not start over. The chants fade even
  // with music switched off.
  if (g_musicOn && g_music && g_music->state != MUSIC_FADING) MUSIC_fadeSong(750);
  CHANT_fadeOutWithMusic(750);
}

void AUDIO_startLoadingLoop() {
  if (!AudioOn()) return;
  // The current song and chants are stopped before the loop starts, so that they do not play over
  // each other.
  AUDIO_stopMusic();
  const std::int32_t level = g_musicOn && g_music ? g_music->loopLevel : 0;
  if (g_sfxOn) SFX_startLoop(level, 7, 0);
}

void AUDIO_stopLoadingLoop() {
  if (AudioOn()) SFX_stopLoop(7);
}

void AUDIO_playMenuSound(int n) {
  if (AudioOn() && g_sfxOn) SFX_playMenuSound(n);
}

void AUDIO_setVolume(int kind, std::int32_t value) {
  if (!AudioOn()) return;
  switch (kind) {
    case 0:
      // The option is a percentage of the tuned speech level, with the fraction dropped: 75
      // against a tuned level of 90 gives 67.
      if (g_speechOn) SPEECH_setLevel(std::int32_t(float(value) * float(g_audioTuning.SPEECH_VOLUME) / 100.0f));
      break;
    case 1:
      if (g_musicOn) MUSIC_setVolume(value);
      // The music option also sets the chants' home level, even when music itself is switched off.
      CHANT_setHomeLevelFromMusic(value, 0);
      break;
    case 2:
      SFX_setGameLevel(value);
      if (g_chantsOn) CHANT_setBaseLevels(value);
      break;
    default: break;
  }
}

void AUDIO_pause() {
  if (!AudioOn()) return;
  g_audioSystem->paused = true;
  if (g_sfxOn) SFX_pause();
  if (g_chantsOn) {
    // Flagged before the chants are stopped, so the player is already paused when CHANT_stopAll
    // runs.
    if (g_chants) g_chants->paused = true;
    CHANT_stopAll();
  }
  SPEECH_pause();
  if (g_musicOn) {
    // A song caught in mid-fade is stopped outright before the menu music is asked for.
    if (g_music && g_music->state == MUSIC_FADING) MUSIC_stopSong();
    MUSIC_requestMenuMusic(true);
  }
}

void AUDIO_resume() {
  if (!AudioOn()) return;
  if (g_musicOn) {
    // The menu music request is withdrawn first; whatever still plays then fades out over 750 ms.
    MUSIC_requestMenuMusic(false);
    if (g_music && g_music->state != MUSIC_FADING) MUSIC_fadeSong(750);
  }
  if (g_chantsOn && g_chants) g_chants->paused = false;
  if (g_sfxOn) SFX_resume();
  SPEECH_resume();
  g_audioSystem->paused = false;
}

void AUDIO_suspend() {
  if (!AudioOn()) return;
  // Leaves the paused flag alone, so losing the window does not change whether the match counts as
  // paused.
  if (g_sfxOn) SFX_event(3, 0, 0, 0, 0);
  CHANT_fadeOutBoth(-1);
  if (g_musicOn) MUSIC_suspend();
  SPEECH_pause();
}

void AUDIO_restore() {
  if (!AudioOn()) return;
  // If the pitch sounds were already paused when the window went away, they stay paused until
  // AUDIO_resume.
  if (g_sfxOn && g_pitchSound && !g_pitchSound->paused) SFX_event(4, 0, 0, 0, 0);
  if (g_musicOn) MUSIC_restore();
  SPEECH_resume();
}
