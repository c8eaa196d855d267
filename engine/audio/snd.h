#pragma once
// The audio engine's core: its configuration, start-up and shutdown, the
// engine heap every engine structure lives in, the engine lock, the random
// generator, the per-frame services and the tick clock that the mixer thread
// drives while it writes 16-bit PCM ahead of the output's play cursor.
#include <cstddef>
#include <cstdint>

// Result codes shared by the engine's operations.
enum : int {
  SND_ERR_DEVICE = -1,
  SND_ERR_REFUSED = -5,
  SND_ERR_ALLOC = -6,
  SND_ERR_HANDLE = -8,
  SND_ERR_NOSLOT = -9,
  SND_ERR_NOTRUNNING = -10,
  SND_ERR_QUEUE = -13,
  SND_ERR_STOPPED = -14,
  SND_ERR_BUSY = -18,
};

struct SndConfig {
  std::uint16_t minRate, maxRate;
  std::uint8_t minChannels, maxChannels, maxVoices;
  std::int32_t randomSeed;
  std::uint16_t bankCount, mixRate;
  std::uint8_t voiceCount;
  float updatePeriodMs;
  std::uint8_t stealEqualPriority, useSimd, resamplerQuality, streamCount, outputChannels, lfe;
  std::uint8_t voicePoolCount;
  std::uint16_t voicePoolMasks[5];
};

int SND_setHeap(int flag, void* block, std::size_t size);
int SND_setVoiceCount(int flag, int count);
int SND_setRandomSeed(std::int32_t seed);
int SND_setBankCount(int count);
int SND_useSharedLock();
int SND_registerService();
int SND_start(std::uint32_t unused);
int SND_startOnHeap(void* block, std::size_t size);
int SND_shutdown();
int SND_stopEngine();
int SND_isRunning();
void SND_lock();
void SND_unlock();
// Holds the engine lock for a scope.
class SndLock {
 public:
  SndLock() { SND_lock(); }
  ~SndLock() { SND_unlock(); }
  SndLock(const SndLock&) = delete;
  SndLock& operator=(const SndLock&) = delete;
};
int SND_getConfig(SndConfig* config);
int SND_setConfig(const SndConfig* config);
// Lays the heap over a block (start-up does it); every engine structure
// comes from it.
void SND_initHeap(void* block, std::size_t size);
void* SND_alloc(std::size_t size);
int SND_free(void* block);
int SND_heapPeakPercent();
std::uint32_t SND_random();
void SND_addService(void (*callback)());
int SND_removeService(void (*callback)());
// The probe's result as callers see it.
int SND_translateError(int code);

// The engine state that the voice, stream and module Parts read.
struct SndState {
  int outputChannels;       // main channels plus the low-frequency one
  int speakerLayout;        // 0 mono, 1 stereo, 2 quad, 3 five plus low frequencies
  std::uint32_t ticks;      // mixer ticks since start (restarts after 30000)
  std::int32_t updateCounter;
  float updateStep;
  std::uint32_t cpuFeatures;  // 1 probed, 2 SIMD usable, 4 extended 3D set
  float masterGain;
  int auxBuses;
};
const SndState& SND_state();

// The voice mixer plugs in here: `mix` adds `frames` interleaved frames of
// `channels` channels to `out` (in 16-bit units; it starts zeroed); `tick`
// runs once per engine tick, `updateRamps` when the update counter changes.
// Without a seam of its own the engine mixes its voices (mixer.h).
struct SndVoiceSeam {
  void (*mix)(float* out, int frames, int channels, void* user);
  void (*tick)(void* user);
  void (*updateRamps)(void* user);
  void* user;
};
void SND_setVoiceSeam(const SndVoiceSeam& seam);

// The shutdown steps of the later layers, run first by the engine's stop:
// 0 code modules, 1 stream players, 2 streams, 3 banks.
void SND_setShutdownHook(int which, void (*hook)());

// The update clock's ramp list: callbacks run on the mixer thread, under
// the engine lock, once per update period (the stream fades, the code
// modules' instance runner). Adding one that is listed does nothing.
void SND_addRamp(void (*callback)());
int SND_removeRamp(void (*callback)());
bool SND_hasRamp(void (*callback)());
void SND_runRamps();
// Callbacks run after each mixed piece of a render, under the engine lock:
// the streams deliver what their decoders consumed during the mix.
void SND_addRenderNotify(void (*callback)());
int SND_removeRenderNotify(void (*callback)());
void SND_runRenderNotifies();

// The per-frame task the engine registers: runs the service list.
int SND_runServices(int argument, int lateness);
