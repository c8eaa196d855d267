#pragma once
// The audio front's stream records: the speech stream, the music player's
// shared stream and the chant player's home voice each keep one, and reach
// their mixer stream only through these operations, each taking the engine
// lock around the one stream call it makes.
#include <cstddef>
#include <cstdint>

#include "engine/platform/sys/filesys.h"

struct AudioStream {
  std::int32_t handle = -1;  // the mixer stream; -1 when not open
  void* buffer = nullptr;    // stream state and reading ring, owned
  std::int32_t frozenVolume = 0;
};

// The speech system's stream (ASTRM_queueSpeechMemory queues on it).
extern AudioStream g_speechStream;

void ASTRM_open(AudioStream* s, int maxRequests, int maxChunks, std::size_t ringSize);
void ASTRM_close(AudioStream* s);
bool ASTRM_isOpen(const AudioStream* s);
void ASTRM_stop(AudioStream* s);
// Item id, or a negative result when nothing was queued.
std::int32_t ASTRM_playFile(const char* path, AudioStream* s, std::uint32_t startPosition);
std::int32_t ASTRM_queueSpeechMemory(const void* block, std::uint32_t length);
int ASTRM_getVolume(const AudioStream* s);
void ASTRM_setVolume(int volume, AudioStream* s, int rampMs);
void ASTRM_freeze(AudioStream* s);
void ASTRM_unfreeze(AudioStream* s);
void ASTRM_turn(AudioStream* s, int degrees);
void ASTRM_resetTurn(AudioStream* s);
void ASTRM_setLowPass(AudioStream* s, int hz);
void ASTRM_setHighPass(AudioStream* s, int hz);
bool ASTRM_isEmpty(const AudioStream* s);
bool ASTRM_isAlmostIdle(const AudioStream* s);
bool ASTRM_itemNearEnd(int thresholdMs, std::int32_t item);
void AUDIO_closeFile(FHANDLE* file);
