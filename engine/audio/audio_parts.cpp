// The later audio layers as far as the front needs them today: switches,
// the bank table, the levels the front sets, and a record of every other
// call (those layers fill these in).
#include "engine/audio/audio_parts.h"

#include <cstdlib>
#include <string>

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
// The record is for tests; a stand-in called every frame would otherwise
// grow it for as long as a match runs.
void AUDIO_record(const std::string& call) {
  constexpr std::size_t kMaxRecordedCalls = 65536;
  auto& calls = AUDIO_recordedCalls();
  if (calls.size() < kMaxRecordedCalls) calls.push_back(call);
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
void SPEECH_request(std::int32_t event, int count, const std::int32_t* words) {
  std::string call = "SPEECH_request " + std::to_string(event);
  for (int i = 0; i < count && words; ++i) call += " " + std::to_string(words[i]);
  AUDIO_record(call);
}

// ---- the rest -----------------------------------------------------------------------

void BE_fillAudioContext() { AUDIO_record("BE_fillAudioContext"); }
void AiAUDIO_allocDeferred() { AUDIO_record("AiAUDIO_allocDeferred"); }
void AiAUDIO_freeDeferred() { AUDIO_record("AiAUDIO_freeDeferred"); }
void AiAUDIO_schedule(AiAudioTask task, std::int32_t ticks) {
  AUDIO_record(std::string(task == &AiAUDIO_sayShotEnd ? "AiAUDIO_schedule sayShotEnd " : "AiAUDIO_schedule ") +
               std::to_string(ticks));
}
void AiAUDIO_sayShotEnd() { AUDIO_record("AiAUDIO_sayShotEnd"); }
void AiAUDIO_countShotWide(std::int32_t key) { AUDIO_record("AiAUDIO_countShotWide " + std::to_string(key)); }
