#pragma once
// The audio layers that the front drives and that arrive later (sound
// effects, speech, chants, music, crowd excitement, tuning, event capture,
// match set-up, commentary storage): their switches and the few values the
// front reads or sets are real; every other step only records its call, in
// order, so that tests can see what the front asked for.
#include <cstdint>
#include <string>
#include <vector>

namespace GW::Allocator {
class IAllocator;
}

// The five switches, bound to the settings keys of the same names.
extern std::int32_t g_audioOn, g_sfxOn, g_speechOn, g_chantsOn, g_musicOn;

// Calls of the recorded steps, oldest first.
std::vector<std::string>& AUDIO_recordedCalls();
void AUDIO_record(const std::string& call);

// Sound banks: one record per kind.
constexpr int SFX_BANK_KINDS = 16;
enum : std::int32_t { SFX_BANK_EMPTY = 0, SFX_BANK_LOADED = 3 };
struct SoundBank {
  std::int32_t moduleId;  // the mixer's module, -1 when none
  void* memory;
  std::int32_t state;
};
struct PitchSoundSystem {
  SoundBank banks[SFX_BANK_KINDS];
  std::int32_t loopSlots[8];
  std::int32_t crowdLoopRegion, elementRegion;
  std::int32_t backEndCountdown;
  float gameLevel;
  bool paused;
};
extern PitchSoundSystem* g_pitchSound;

struct SpeechSystem {
  std::int32_t level;  // may exceed 127; played capped at 127
  bool paused;
};
extern SpeechSystem* g_speech;

struct ChantPlayer {
  bool paused;
  bool homeVoice;  // the home chant voice has a stream
  std::int32_t homeLevel;
};
extern ChantPlayer* g_chants;

struct MusicPlayer {
  float gain;
  std::int32_t songLevel, loopLevel;
  bool fadingOut;
};
extern MusicPlayer* g_music;

struct CrowdReactionState {
  std::int32_t unused;
};
extern CrowdReactionState* g_crowdReactions;
struct CrowdExcitement {
  float level;
};
extern CrowdExcitement* g_excitement;

// Tuning values read by the front (their keys' defaults until the tuning
// layer reads them all).
struct AudioTuning {
  std::int32_t heapBytes;         // "SND_HEAP_SIZE", given in KiB
  std::int32_t speechVolume;      // "SPEECH_VOLUME"
  std::int32_t chantsFeVolume;    // "CHANTS_FE_VOLUME"
  std::int32_t musicMenuLevel;    // "SOUNDTRACK_MISC_MUSIC_MENU"
  std::int32_t feDuckerRampTime;  // "SOUNDTRACK_FE_DUCKER_RAMP_TIME"
  std::int32_t masterPitchVolume;  // "MASTER_PITCH_VOL"
};
extern AudioTuning g_audioTuning;
void AUDIOCFG_clear();
void AUDIOCFG_loadSystemVars();
void AUDIOCFG_loadMix();
void AUDIOCFG_readKeys();
void AUDIOCFG_applyVolumes();

// Sound effects.
void SFX_init();
void SFX_shutdown();
void SFX_loadBank(int kind);
void SFX_releaseBank(int kind);
void SFX_releaseAllBanks();
void SFX_clearBankTable();
void SFX_stopAllLoops();
void SFX_resetMatchState();
void SFX_update(bool frontEnd);
void SFX_pause();
void SFX_resume();
void SFX_raise(const char* event);
void SFX_startLoop(int slot, std::int32_t level);
void SFX_stopLoop(int slot);
void SFX_playMenuSound(int n);
void SFX_setGameLevel(std::int32_t percent);

// Speech.
void SPEECH_init(GW::Allocator::IAllocator* allocator);
void SPEECH_shutdown();
void SPEECH_update();
void SPEECH_setLevel(std::int32_t level);
std::int32_t SPEECH_playLevel();
void SPEECH_pause();
void SPEECH_resume();
void SPEECH_reset();
void SPEECH_loadMatch();
void SPEECH_unloadMatch();

// Chants.
void CHANT_load();
void CHANT_unload();
void CHANT_startMatch();
void CHANT_update(bool frontEnd);
void CHANT_stopAll();
void CHANT_reset();
void CHANT_clearMatch();
void CHANT_fadeOutWithMusic(int ms);
void CHANT_fadeOutBoth(int ms);
void CHANT_setHomeLevelFromMusic(std::int32_t value, int ms);
void CHANT_setBaseLevels(std::int32_t value);

// Music.
void MUSIC_init();
void MUSIC_destroy();
void MUSIC_update(bool frontEnd);
void MUSIC_stopSong();
void MUSIC_fadeSong(int ms);
void MUSIC_setVolume(std::int32_t value);
void MUSIC_requestMenuMusic(bool on);
void MUSIC_suspend();
void MUSIC_restore();

// Crowd excitement, event capture, match set-up, commentary storage.
void EXCITE_load();
void EXCITE_startMatch();
void EXCITE_update();
void EXCITE_clearEntries();
void AUDIOEVT_registerListeners();
void AUDIOEVT_clearMemory();
void AUDIOSETUP_build();
void BE_fillAudioContext();
void AiAUDIO_allocDeferred();
void AiAUDIO_freeDeferred();

// What the region choice reads of the match's audio set-up.
struct MatchAudioSetupTeams {
  std::int32_t homeLeagueId, homeTeamDbId, homeSpeechLanguage;
};
extern MatchAudioSetupTeams g_matchAudioTeams;
