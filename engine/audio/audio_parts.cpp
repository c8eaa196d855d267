// The later audio layers as far as the front needs them today: switches,
// the bank table, the levels the front sets, and a record of every other
// call (those layers fill these in).
#include "engine/audio/audio_parts.h"

#include <cstdlib>

#include "engine/audio/qorm.h"
#include "engine/platform/settings/settings.h"

std::int32_t g_audioOn = 0, g_sfxOn = 0, g_speechOn = 0, g_chantsOn = 0, g_musicOn = 0;
PitchSoundSystem* g_pitchSound = nullptr;
SpeechSystem* g_speech = nullptr;
ChantPlayer* g_chants = nullptr;
MusicPlayer* g_music = nullptr;
CrowdReactionState* g_crowdReactions = nullptr;
CrowdExcitement* g_excitement = nullptr;
AudioTuning g_audioTuning{};
MatchAudioSetupTeams g_matchAudioTeams{};

std::vector<std::string>& AUDIO_recordedCalls() {
  static std::vector<std::string> calls;
  return calls;
}
void AUDIO_record(const std::string& call) { AUDIO_recordedCalls().push_back(call); }

// ---- tuning ----------------------------------------------------------------

void AUDIOCFG_clear() { g_audioTuning = AudioTuning{}; }
void AUDIOCFG_loadSystemVars() { AUDIO_record("AUDIOCFG_loadSystemVars"); }
void AUDIOCFG_loadMix() { AUDIO_record("AUDIOCFG_loadMix"); }
void AUDIOCFG_readKeys() {
  AUDIO_record("AUDIOCFG_readKeys");
  Settings& s = Settings::Instance();
  // A present size key counts KiB; an absent one gives the default bytes.
  g_audioTuning.heapBytes = s.Exists("SND_HEAP_SIZE") ? s.GetInt("SND_HEAP_SIZE") * 1024 : 262144;
  g_audioTuning.speechVolume = s.GetIntOr("SPEECH_VOLUME", 0);
  g_audioTuning.chantsFeVolume = s.GetIntOr("CHANTS_FE_VOLUME", 127);
  g_audioTuning.musicMenuLevel = s.GetIntOr("SOUNDTRACK_MISC_MUSIC_MENU", 0);
  g_audioTuning.feDuckerRampTime = s.GetIntOr("SOUNDTRACK_FE_DUCKER_RAMP_TIME", 0);
  g_audioTuning.masterPitchVolume = s.GetIntOr("MASTER_PITCH_VOL", 0);
}
void AUDIOCFG_applyVolumes() { AUDIO_record("AUDIOCFG_applyVolumes"); }

// ---- sound effects -------------------------------------------------------------

void SFX_init() {
  Settings::Instance().BindInt("SFX", &g_sfxOn);
  AUDIO_record("SFX_init");
}
void SFX_shutdown() { AUDIO_record("SFX_shutdown"); }

void SFX_loadBank(int kind) {
  AUDIO_record("SFX_loadBank " + std::to_string(kind));
  if (g_pitchSound && kind >= 0 && kind < SFX_BANK_KINDS) g_pitchSound->banks[kind].state = SFX_BANK_LOADED;
}

void SFX_releaseBank(int kind) {
  if (!g_pitchSound || kind < 0 || kind >= SFX_BANK_KINDS) return;
  SoundBank& b = g_pitchSound->banks[kind];
  if (b.moduleId != -1) {
    AUDIO_record("MOD_unregister " + std::to_string(b.moduleId));
    b.moduleId = -1;
  }
  std::free(b.memory);
  b.memory = nullptr;
  b.state = SFX_BANK_EMPTY;
}

void SFX_releaseAllBanks() {
  for (int kind = 0; kind < SFX_BANK_KINDS; ++kind) SFX_releaseBank(kind);
}

void SFX_clearBankTable() {
  if (!g_pitchSound) return;
  for (SoundBank& b : g_pitchSound->banks) b = SoundBank{-1, nullptr, SFX_BANK_EMPTY};
  for (std::int32_t& slot : g_pitchSound->loopSlots) slot = 0;
}

void SFX_stopAllLoops() { AUDIO_record("SFX_stopAllLoops"); }
void SFX_resetMatchState() { AUDIO_record("SFX_resetMatchState"); }
void SFX_update(bool frontEnd) { AUDIO_record(frontEnd ? "SFX_update fe" : "SFX_update be"); }
void SFX_pause() {
  if (g_pitchSound) g_pitchSound->paused = true;
  SFX_raise("pause_BEGIN");
}
void SFX_resume() {
  SFX_raise("pause_END");
  if (g_pitchSound) g_pitchSound->paused = false;
}
void SFX_raise(const char* event) { AUDIO_record(std::string("SFX_raise ") + event); }
void SFX_startLoop(int slot, std::int32_t level) {
  AUDIO_record("SFX_startLoop " + std::to_string(slot) + " " + std::to_string(level));
}
void SFX_stopLoop(int slot) { AUDIO_record("SFX_stopLoop " + std::to_string(slot)); }
void SFX_playMenuSound(int n) { AUDIO_record("SFX_playMenuSound " + std::to_string(n)); }

void SFX_setGameLevel(std::int32_t percent) {
  if (!g_sfxOn || !g_pitchSound) return;
  g_pitchSound->gameLevel = float(percent) * 0.01f;
  static QormHandle master;
  static const QormName kMaster{"gMaster_volume", 0, 0};
  const std::int32_t value = std::int32_t(g_pitchSound->gameLevel * float(g_audioTuning.masterPitchVolume));
  if (QORM_setVariable(&master, &value) == QORM_ERR_UNRESOLVED && QORM_resolveVariable(&master, kMaster) == 0)
    QORM_setVariable(&master, &value);
}

// ---- speech ---------------------------------------------------------------------

void SPEECH_init(GW::Allocator::IAllocator*) {
  Settings::Instance().BindInt("SPEECH", &g_speechOn);
  AUDIO_record("SPEECH_init");
}
void SPEECH_shutdown() { AUDIO_record("SPEECH_shutdown"); }
void SPEECH_update() { AUDIO_record("SPEECH_update"); }
void SPEECH_setLevel(std::int32_t level) {
  if (g_speech) g_speech->level = level;
}
std::int32_t SPEECH_playLevel() { return g_speech ? (g_speech->level > 127 ? 127 : g_speech->level) : 0; }
void SPEECH_pause() {
  if (g_speech) g_speech->paused = true;
}
void SPEECH_resume() {
  if (g_speech) g_speech->paused = false;
}
void SPEECH_reset() { AUDIO_record("SPEECH_reset"); }
void SPEECH_loadMatch() { AUDIO_record("SPEECH_loadMatch"); }
void SPEECH_unloadMatch() { AUDIO_record("SPEECH_unloadMatch"); }

// ---- chants ----------------------------------------------------------------------

void CHANT_load() {
  Settings::Instance().BindInt("CHANTS", &g_chantsOn);
  AUDIO_record("CHANT_load");
}
void CHANT_unload() { AUDIO_record("CHANT_unload"); }
void CHANT_startMatch() { AUDIO_record("CHANT_startMatch"); }
void CHANT_update(bool frontEnd) { AUDIO_record(frontEnd ? "CHANT_update fe" : "CHANT_update be"); }
void CHANT_stopAll() { AUDIO_record("CHANT_stopAll"); }
void CHANT_reset() { AUDIO_record("CHANT_reset"); }
void CHANT_clearMatch() { AUDIO_record("CHANT_clearMatch"); }
void CHANT_fadeOutWithMusic(int ms) {
  if (g_chantsOn != 1) return;
  AUDIO_record("CHANT_fadeOutWithMusic " + std::to_string(ms));
}
void CHANT_fadeOutBoth(int ms) {
  if (g_chantsOn != 1) return;
  AUDIO_record("CHANT_fadeOutBoth " + std::to_string(ms));
}
void CHANT_setHomeLevelFromMusic(std::int32_t value, int) {
  if (!g_chants || !g_chants->homeVoice) return;
  const std::int32_t level = std::int32_t(std::int64_t(value) * g_audioTuning.chantsFeVolume / 100);
  g_chants->homeLevel = level > 127 ? 127 : level;
}
void CHANT_setBaseLevels(std::int32_t value) { AUDIO_record("CHANT_setBaseLevels " + std::to_string(value)); }

// ---- music -------------------------------------------------------------------------

void MUSIC_init() {
  Settings::Instance().BindInt("MUSIC", &g_musicOn);
  AUDIO_record("MUSIC_init");
}
void MUSIC_destroy() { AUDIO_record("MUSIC_destroy"); }
void MUSIC_update(bool frontEnd) { AUDIO_record(frontEnd ? "MUSIC_update fe" : "MUSIC_update be"); }
void MUSIC_stopSong() { AUDIO_record("MUSIC_stopSong"); }
void MUSIC_fadeSong(int ms) {
  AUDIO_record("MUSIC_fadeSong " + std::to_string(ms));
  if (g_music) g_music->fadingOut = true;
}
void MUSIC_setVolume(std::int32_t value) {
  if (!g_music) return;
  g_music->songLevel = value;
  g_music->loopLevel = std::int32_t(std::int64_t(value) * g_audioTuning.musicMenuLevel * 256 / 100);
}
void MUSIC_requestMenuMusic(bool on) { AUDIO_record(on ? "MUSIC_menuMusic on" : "MUSIC_menuMusic off"); }
void MUSIC_suspend() { AUDIO_record("MUSIC_suspend"); }
void MUSIC_restore() { AUDIO_record("MUSIC_restore"); }

// ---- the rest -----------------------------------------------------------------------

void EXCITE_load() { AUDIO_record("EXCITE_load"); }
void EXCITE_startMatch() { AUDIO_record("EXCITE_startMatch"); }
void EXCITE_update() { AUDIO_record("EXCITE_update"); }
void EXCITE_clearEntries() { AUDIO_record("EXCITE_clearEntries"); }
void AUDIOEVT_registerListeners() { AUDIO_record("AUDIOEVT_registerListeners"); }
void AUDIOEVT_clearMemory() { AUDIO_record("AUDIOEVT_clearMemory"); }
void AUDIOSETUP_build() { AUDIO_record("AUDIOSETUP_build"); }
void BE_fillAudioContext() { AUDIO_record("BE_fillAudioContext"); }
void AiAUDIO_allocDeferred() { AUDIO_record("AiAUDIO_allocDeferred"); }
void AiAUDIO_freeDeferred() { AUDIO_record("AiAUDIO_freeDeferred"); }
