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

// ---- the rest -----------------------------------------------------------------------

namespace {
void (*g_contextFiller)() = nullptr;
}  // namespace

void AUDIO_setContextFiller(void (*fill)()) { g_contextFiller = fill; }

void BE_fillAudioContext() {
  AUDIO_record("BE_fillAudioContext");
  if (g_contextFiller) g_contextFiller();
}

