#pragma once
// The audio layers that the front drives and that arrive later (speech,
// chants, music, crowd excitement and reactions, event capture, match
// set-up, commentary storage): their switches and the few values the front
// reads or sets are real; every other step only records its call, in
// order, so that tests can see what the front asked for. The sound effects
// and the tuning are real (sfx.h, tuning.h).
#include <cstddef>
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

#include "engine/audio/sfx.h"
#include "engine/audio/tuning.h"

#include "engine/audio/speech.h"

#include "engine/audio/chants.h"
extern ChantPlayer* g_chants;

#include "engine/audio/music.h"
extern MusicPlayer* g_music;

#include "engine/audio/crowdreact.h"
// The crowd and pitch-sound reactions the sound-effect system runs.
void CROWDREACT_update();
void CROWDREACT_updateVisualSim();
void CROWDREACT_reset();
extern CrowdReactionState* g_crowdReactions;
#include "engine/audio/excite.h"
extern CrowdExcitement* g_excitement;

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
// A commentary event with its words (recorded as "SPEECH_request E w0 w1 ...").
void SPEECH_request(std::int32_t event, int count, const std::int32_t* words);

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
// On: the pause menu's music is wanted; off: it fades out.
void MUSIC_requestMenuMusic(bool on);
void MUSIC_suspend();
void MUSIC_restore();

// Whether a file stem from a data file stays inside the audio folder.
bool AUDIO_isSafeFileStem(const char* name);
// A copy of the whole records of a table (a partial last record is left
// out), from the system heap; null when there is none. *count the records.
std::uint8_t* AUDIO_copyRecords(const std::uint8_t* data, std::size_t size, std::size_t recordBytes,
                                std::int32_t* count);

// Crowd excitement, event capture, match set-up, commentary storage.
void EXCITE_load();
void EXCITE_startMatch();
void EXCITE_update();
void EXCITE_clearEntries();
void AUDIOEVT_registerListeners();
void AUDIOEVT_clearMemory();
void AUDIOSETUP_build();
// Fills the commentary's tournament context from the match set-up and the
// game state, through the back end's filler (nothing before one is set).
void BE_fillAudioContext();
void AUDIO_setContextFiller(void (*fill)());
// The commentary core (deferred calls, counters, the contact record).
#include "engine/audio/aiaudio.h"
// The shot-end line (true: done).
bool AiAUDIO_sayShotEnd();

// The audio match context: the facts of the loaded match that the bank
// choice and the mix file read (the match set-up fills it).
struct AudioMatchContext {
  bool matchLoaded;   // match life-cycle state 1 or 2
  bool smallStadium;  // only while a match is loaded
  std::int32_t attendance;  // 2 = full house
  std::int32_t homeCrowdVoice, awayCrowdVoice;  // 0..13, 0 the English-speaking crowd
};
extern AudioMatchContext g_audioMatchContext;

// What the region choice reads of the match's audio set-up.
struct MatchAudioSetupTeams {
  std::int32_t homeLeagueId, homeTeamDbId, homeSpeechLanguage;
};
extern MatchAudioSetupTeams g_matchAudioTeams;
