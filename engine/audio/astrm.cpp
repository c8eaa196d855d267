// The audio front's stream records over the mixer's stream channels.
#include "engine/audio/astrm.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/audio/snd.h"
#include "engine/audio/stream.h"
#include "engine/audio/voice.h"
#include "engine/platform/data/datafile.h"

// Keeps one mixer stream per AudioStream record and hides its handle from the rest of the audio
// code. ASTRM_open allocates the block and creates the stream, playing and queueing feed it, and
// ASTRM_close undoes both. A record that is not open is a normal case: calls on it do nothing or
// return a neutral result.
AudioStream g_speechStream;

namespace {
using Lock = SndLock;
bool Open(const AudioStream* s) { return s && s->handle != -1; }
}  // namespace

void ASTRM_open(AudioStream* s, int maxRequests, int maxChunks, std::size_t ringSize) {
  if (!s) return;
  // Stream state and reading ring share one block, so a single free releases both.
  const std::size_t size = Snd::STRM_memoryNeeded(maxRequests, maxChunks) + ringSize;
  s->buffer = std::malloc(size);
  if (!s->buffer) return;
  SndPlayParams p{};
  SND_initPlayParams(&p);
  p.volume = 0;
  p.sendLevel = 127;
  Lock lock;
  s->handle = Snd::STRM_create(&p, maxRequests, maxChunks, s->buffer, size, nullptr, false);
  // Open() tests for -1 alone, so any negative result is folded into -1 and the record looks never
  // opened.
  if (s->handle < 0) {
    s->handle = -1;
    std::free(s->buffer);
    s->buffer = nullptr;
    return;
  }
  // A new stream is silent until ASTRM_setVolume raises it.
  Snd::STRM_setVolume(s->handle, -1, 0.0f);
}

void ASTRM_close(AudioStream* s) {
  if (!s) return;
  if (Open(s)) {
    Lock lock;
    // The stream goes before its buffer, because the mixer works inside that memory.
    Snd::STRM_destroy(s->handle);
    s->handle = -1;
  }
  std::free(s->buffer);
  s->buffer = nullptr;
}

bool ASTRM_isOpen(const AudioStream* s) { return Open(s); }

void ASTRM_stop(AudioStream* s) {
  if (!Open(s)) return;
  Lock lock;
  Snd::STRM_stop(s->handle);
}

std::int32_t ASTRM_playFile(const char* path, AudioStream* s, std::uint32_t startPosition) {
  if (!Open(s) || !path) return SND_ERR_HANDLE;
  char name[1024];
  // snprintf returns the full length, so a path of 1024 characters or more is refused instead of
  // queued cut short.
  if (std::snprintf(name, sizeof name, "%s", path) >= int(sizeof name)) return SND_ERR_DEVICE;
  // A name with '|' is queued as given; another is replaced by its resolved path, or kept when it
  // does not resolve.
  if (!std::strchr(name, '|'))
    if (const char* resolved = DATAFILE_resolvePath(&DATAFILE_manager(), name))
      std::snprintf(name, sizeof name, "%s", resolved);
  Lock lock;
  return Snd::STRM_queueFile(s->handle, 0, name, startPosition);
}

std::int32_t ASTRM_queueSpeechMemory(const void* block, std::uint32_t length) {
  if (!Open(&g_speechStream)) return SND_ERR_HANDLE;
  Lock lock;
  return Snd::STRM_queueMemory(g_speechStream.handle, 0, block, length);
}

int ASTRM_getVolume(const AudioStream* s) {
  if (!Open(s)) return 0;
  Lock lock;
  if (Snd::STRM_queuedItems(s->handle) <= 0) return 0;
  return Snd::STRM_getVolume(s->handle);
}

void ASTRM_setVolume(int volume, AudioStream* s, int rampMs) {
  if (!Open(s)) return;
  Lock lock;
  Snd::STRM_fadeVolume(s->handle, rampMs, volume > 127 ? 127 : volume);
}

void ASTRM_freeze(AudioStream* s) {
  if (!s) return;
  // Read before the mute below, otherwise ASTRM_unfreeze would restore silence.
  s->frozenVolume = ASTRM_getVolume(s);
  if (!Open(s)) return;
  Lock lock;
  Snd::STRM_setVolume(s->handle, -1, 0.0f);
  Snd::STRM_setPitch(s->handle, 0);
}

void ASTRM_unfreeze(AudioStream* s) {
  if (!Open(s)) return;
  Lock lock;
  // Maps the saved level to a fraction: 127 gives 1.0, 64 about 0.5.
  Snd::STRM_setVolume(s->handle, -1, float(s->frozenVolume > 127 ? 127 : s->frozenVolume) / 127.0f);
  Snd::STRM_setPitch(s->handle, 4096);
}

void ASTRM_turn(AudioStream* s, int degrees) {
  if (!Open(s)) return;
  Lock lock;
  Snd::STRM_turn(s->handle, -1, degrees);
}

void ASTRM_resetTurn(AudioStream* s) { ASTRM_turn(s, VOICE_TURN_DEFAULT); }

void ASTRM_setLowPass(AudioStream* s, int hz) {
  if (!Open(s)) return;
  Lock lock;
  Snd::STRM_setLowPass(s->handle, hz);
}

void ASTRM_setHighPass(AudioStream* s, int hz) {
  if (!Open(s)) return;
  Lock lock;
  Snd::STRM_setHighPass(s->handle, hz);
}

bool ASTRM_isEmpty(const AudioStream* s) {
  if (!Open(s)) return true;
  Lock lock;
  return Snd::STRM_queuedItems(s->handle) <= 0;
}

bool ASTRM_isAlmostIdle(const AudioStream* s) {
  if (!Open(s)) return true;
  Lock lock;
  const int items = Snd::STRM_queuedItems(s->handle);
  if (items <= 0) return true;
  if (items > 1) return false;
  Snd::StreamItemStatus st{};
  Snd::STRM_itemStatus(Snd::STRM_firstItem(s->handle), &st);
  // With one item left, 499 ms remaining counts as almost idle and 500 does not; an item still
  // waiting to play gives false.
  return st.state == Snd::STRM_ITEM_NONE || (st.state == Snd::STRM_ITEM_PLAYING && st.remainingMs < 500);
}

bool ASTRM_itemNearEnd(int thresholdMs, std::int32_t item) {
  Lock lock;
  Snd::StreamItemStatus st{};
  // An unknown or finished item counts as near its end, so a caller polling it is not left
  // waiting.
  if (Snd::STRM_itemStatus(item, &st) < 0) return true;
  if (st.state == Snd::STRM_ITEM_NONE) return true;
  if (st.state == Snd::STRM_ITEM_PLAYING) return st.remainingMs < thresholdMs;
  return false;
}

void AUDIO_closeFile(FHANDLE* file) {
  // The handle is reset only after a successful close, so a failed one keeps it.
  if (file && FILE_closeWait(*file, 100)) *file = FHANDLE(-1);
}
