// The later audio layers as far as the front needs them today: switches,
// the bank table, the levels the front sets, and a record of every other
// call (those layers fill these in).
#include "engine/audio/audio_parts.h"

#include <cstdlib>

#include "engine/platform/settings/settings.h"

std::int32_t g_audioOn = 0, g_sfxOn = 0, g_speechOn = 0, g_chantsOn = 0, g_musicOn = 0;
SpeechSystem* g_speech = nullptr;
ChantPlayer* g_chants = nullptr;
MusicPlayer* g_music = nullptr;
CrowdReactionState* g_crowdReactions = nullptr;
CrowdExcitement* g_excitement = nullptr;
AudioMatchContext g_audioMatchContext{};
MatchAudioSetupTeams g_matchAudioTeams{};

std::vector<std::string>& AUDIO_recordedCalls() {
  static std::vector<std::string> calls;
  return calls;
}
void AUDIO_record(const std::string& call) { AUDIO_recordedCalls().push_back(call); }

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
  const std::int32_t level = std::int32_t(std::int64_t(value) * g_audioTuning.CHANTS_FE_VOLUME / 100);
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
  g_music->loopLevel = std::int32_t(std::int64_t(value) * g_audioTuning.SOUNDTRACK_MISC_MUSIC_MENU * 256 / 100);
}
void MUSIC_requestMenuMusic(bool on) { AUDIO_record(on ? "MUSIC_menuMusic on" : "MUSIC_menuMusic off"); }
void MUSIC_suspend() { AUDIO_record("MUSIC_suspend"); }
void MUSIC_restore() { AUDIO_record("MUSIC_restore"); }

// ---- the rest -----------------------------------------------------------------------

void CROWDREACT_update() { AUDIO_record("CROWDREACT_update"); }
void CROWDREACT_updateVisualSim() { AUDIO_record("CROWDREACT_updateVisualSim"); }
void CROWDREACT_reset() { AUDIO_record("CROWDREACT_reset"); }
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
