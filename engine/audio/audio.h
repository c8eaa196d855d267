#pragma once
// The engine's one entry point for sound: the audio system's lifetime, its
// switches and volumes, the match's sound banks, pause and window focus,
// and the start and stop of the mixer engine and the message system.
#include <cstddef>
#include <cstdint>

#include "engine/platform/util/allocator.h"

struct AudioSystem {
  std::int32_t bankArchive;  // handle of "audio.big"; -1 none, 0 after a failed open
  std::int32_t startState;   // -1 created or shut down, 0 initialised, 1 game loaded
  GW::Allocator::AudioAllocator allocator;
  bool paused;
  // A file handle may itself be -1, so whether the archive is open is kept
  // apart from it.
  bool archiveOpen;
  std::int32_t bankMount;    // the archive mounted so its members resolve
  std::int32_t moduleMount;  // "kasobank.big", mounted the same way (0 when absent)
  void* heap;              // the mixer engine's heap block
};
extern AudioSystem* g_audioSystem;

void AUDIO_create();
void AUDIO_init();
void AUDIO_loadGame();
void AUDIO_startLoadingLoop();
void AUDIO_prepareMatchContext();
void AUDIO_startMatch();
void AUDIO_beginMatchPlay();
void AUDIO_update(bool frontEnd);
void AUDIO_restartMatch();
void AUDIO_endMatch();
void AUDIO_stopMusic();
void AUDIO_fadeOutMusicAndChants();
void AUDIO_setVolume(int kind, std::int32_t value);
void AUDIO_pause();
void AUDIO_resume();
void AUDIO_suspend();
void AUDIO_restore();
void AUDIO_shutdown();
void AUDIO_destroy();
void AUDIO_playMenuSound(int n);
void AUDIO_stopLoadingLoop();

// The shell's window activation suspends and restores the audio while
// "AUDIO" is 1 (the shell's other hooks stay as they are).
void AUDIO_hookWindowFocus();

std::int32_t AUDIO_openBankArchive();
// The whole member of "audio.big" (16-byte aligned, released with
// SHELL_freeFile) and its size; null when it does not exist.
void* AUDIO_loadBankMember(const char* member, std::uint32_t attributes, std::uint32_t* outSize);
// A member of "kasobank.big" (a module image) in a block of the given
// alignment (released with SHELL_freeFile), and its size; null when missing.
void* AUDIO_loadModuleMember(const char* member, std::uint32_t attributes, std::uint32_t* outSize = nullptr,
                             std::size_t alignment = 16);
// "folder/file" in the audio folder, resolved; false when it does not fit
// or the folder is not configured.
bool AUDIO_audioPath(char* out, std::size_t size, const char* file);
// A file of the audio folder read whole (freed with SHELL_freeFile); null
// when it is missing.
void* AUDIO_loadAudioFile(const char* file, std::uint32_t* outSize);
// The speech data archive (the name the speech system formats, in the
// audio folder) opened for streamed reads; 0 when it does not open.
std::int32_t AUDIO_openSpeechData(const char* archive);

// The loading screen's pump (a refresh when its interval has passed), which
// the start of a match runs between its loads; the engine's start-up sets it.
extern void (*g_audioLoadScreenPump)();

// Sets both regions of the pitch sound system from the match's home side.
void AUDIO_chooseRegionBanks();

// Configures and starts the mixer engine for AUDIO_init: 32 voices, a seed
// from the audio's own generator, 24 bank slots, the tuned heap.
int BE_startSoundEngine();

// The audio's own random generator: never the match's synchronised one, so
// that the audio switches cannot change the simulation's sequence. Seeded
// from the match seed once per match.
void AUDIO_seedRandom(std::uint32_t matchSeed);
std::uint32_t AUDIO_random();
