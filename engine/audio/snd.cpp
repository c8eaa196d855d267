// The audio engine's core: configuration and its clamps, the device probe,
// start-up and shutdown, the engine heap, the lock, the random generator
// and the per-frame services.
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/audio/dsout.h"
#include "engine/audio/mixer.h"
#include "engine/audio/qorm.h"
#include "engine/audio/snd_internal.h"
#include "engine/platform/sys/shutdown.h"
#include "engine/platform/sys/timer.h"
#include "engine/platform/util/rand.h"
#include "platform/audio_out/ringout.h"

namespace {

// One engine per process: SND_engine hands this object out for writing to the modules that include
// snd_internal.h, while other callers read only its state through SND_state.
SndEngine g_engine{};
AddCarryRandom g_random;

// ---- lock -------------------------------------------------------------------
std::recursive_mutex g_ownMutex;
void OwnLock() { g_ownMutex.lock(); }
void OwnUnlock() { g_ownMutex.unlock(); }
void SharedLock() { QORM_lock(); }
void SharedUnlock() { QORM_unlock(); }
// The lock is reached through these two entries so that loaded code takes
// whichever mutex the host chose.
void (*g_lockFn)() = OwnLock;
void (*g_unlockFn)() = OwnUnlock;
// Changed only while the lock is held: SND_lock counts up after taking it and SND_unlock counts
// down before releasing it.
std::uint8_t g_lockDepth = 0;

// ---- heap ---------------------------------------------------------------------
// The header occupies the block's first bytes; block descriptors
// {offset from the data base, size} grow downward from the block's end in
// ascending offset order. The limit is block-relative: data never reaches
// it, and each live block lowers it by one descriptor.
constexpr std::size_t kHeapHeaderBytes = 32;
constexpr std::size_t kHeapLimitMargin = 47;
constexpr std::size_t kHeapLowestMargin = 15;
struct HeapDescriptor {
  std::uint32_t offset, size;
};
struct Heap {
  std::uint8_t* block;
  std::uint8_t* base;  // block start after the header, rounded up to 16
  std::size_t size, limit, lowestFree;
  int count;  // live blocks
  // Descriptor 0 sits in the last 8 bytes of the block and descriptor i lies 8 * (i + 1) bytes
  // before the end, so the table grows towards the data.
  HeapDescriptor* Descriptor(int i) const {
    return reinterpret_cast<HeapDescriptor*>(block + size - sizeof(HeapDescriptor) * std::size_t(i + 1));
  }
} g_heap{};

}  // namespace

// Forgets every earlier allocation without touching the memory itself. With a null block or one
// under 79 bytes base stays null, and that is what SND_alloc, SND_free and SND_startOnHeap test.
void SND_initHeap(void* block, std::size_t size) {
  g_heap = Heap{};
  g_heap.block = static_cast<std::uint8_t*>(block);
  g_heap.size = size;
  if (!block || size < kHeapLimitMargin + kHeapHeaderBytes) return;
  const auto at = reinterpret_cast<std::uintptr_t>(block) + kHeapHeaderBytes;
  // A block at 0x1008 gives 0x1028 after the header and a base of 0x1030. The limit counts from
  // the block, so a misaligned block has less room for data.
  g_heap.base = reinterpret_cast<std::uint8_t*>((at + 15) & ~std::uintptr_t(15));
  g_heap.limit = size - kHeapLimitMargin;
  g_heap.lowestFree = size - kHeapLowestMargin;
}

namespace {

// ---- services and hooks ---------------------------------------------------------
constexpr int kServices = 16;
void (*g_services[kServices])() = {};
void (*g_shutdownHooks[4])() = {};
bool g_serviceRegistered = false;
bool g_exitHandler = false;

void ExitHook() { SND_shutdown(); }

// ---- configuration ----------------------------------------------------------------

SndConfig Defaults() {
  SndConfig c{};
  c.minRate = 11025;
  c.maxRate = 48000;
  c.minChannels = 1;
  c.maxChannels = 2;
  c.maxVoices = 255;
  c.randomSeed = 0;
  c.bankCount = 16;
  c.mixRate = 44100;
  c.voiceCount = 32;
  // -1 asks for the standard period; SND_setConfig turns it into 20 ms.
  c.updatePeriodMs = -1.0f;
  c.stealEqualPriority = 1;
  c.useSimd = 1;
  c.resamplerQuality = 25;
  c.streamCount = 16;
  c.outputChannels = 2;
  c.lfe = 0;
  c.voicePoolCount = 1;
  c.voicePoolMasks[0] = 0x24;
  return c;
}

int DeviceError(int ringOutResult) {
  switch (ringOutResult) {
    case platform::RINGOUT_ERR_ALLOCATED: return SND_ERR_BUSY;
    case platform::RINGOUT_ERR_NODRIVER: return SND_ERR_NOTRUNNING;
    default: return SND_ERR_DEVICE;
  }
}

// Opens the default device once and finds the widest output it takes.
int ProbeDevice(SndConfig& c) {
  int result = 0;
  auto device = platform::RingOutDevice::Create(&result);
  if (!device) return DeviceError(result);
  int rate = device->MaxRate();
  rate = rate == 0 ? 11025 : rate > 44100 ? 44100 : rate;
  c.maxRate = std::uint16_t(rate);
  int widest = 0;
  for (int channels : {1, 2, 4, 6}) {
    // Half a second, cut to whole groups of 16 frames: at 44100 Hz, 22050000 / 16000 = 1378, times
    // 16 is 22048 frames.
    const std::uint32_t frames = std::uint32_t(rate) * 500 / 16000 * 16;
    // The counts are tried in ascending order, so the last success is the widest. Each trial ring
    // is released before the next one is made.
    if (device->CreateRing(channels, rate, frames) == platform::RINGOUT_OK) widest = channels;
    device->ReleaseRing();
  }
  if (!widest) return SND_ERR_DEVICE;
  // maxChannels counts main channels only, so six become five; SND_setConfig carries the sixth in
  // lfe.
  c.maxChannels = std::uint8_t(widest == 6 ? 5 : widest);
  return 0;
}

}  // namespace

SndEngine& SND_engine() { return g_engine; }
const SndState& SND_state() { return g_engine.state; }

// Translate a code once only, because results overlap with inputs: -8 becomes -10, which a second
// pass would turn into -9. Codes not listed, such as SND_ERR_DEVICE, become -6.
int SND_translateError(int code) {
  switch (code) {
    case 0: return 0;
    case -19: return -1;
    case -18: return -7;
    case -15: return -8;
    case -14: return -4;
    case -10: return -9;
    case -9:
    case -6: return -2;
    case -8: return -10;
    case -7: return -11;
    default: return -6;
  }
}

// The first call fills in the defaults and probes the device; later calls return the kept result,
// a failure included. Passing null just makes sure that the configuration exists.
int SND_getConfig(SndConfig* config) {
  SndEngine& e = g_engine;
  if (!e.configured) {
    e.config = Defaults();
    e.probeResult = ProbeDevice(e.config);
    e.configured = true;
  }
  if (config) *config = e.config;
  return e.probeResult;
}

int SND_setConfig(const SndConfig* config) {
  SndEngine& e = g_engine;
  SndConfig c = *config;
  if (e.running) {
    // Only the resampler's quality can change under a running engine.
    const std::uint8_t quality = c.resamplerQuality;
    // Everything but the quality is replaced by the active settings, and these are also stored
    // below as the configuration for the next start.
    c = e.active;
    c.resamplerQuality = quality;
    e.active.resamplerQuality = quality;
  } else {
    // Six channels are five and the low-frequency one, before the clamps
    // judge the main channels.
    if (c.outputChannels == 6) {
      c.outputChannels = 5;
      c.lfe = 1;
    }
    if (c.outputChannels < c.minChannels) c.outputChannels = c.minChannels;
    if (c.outputChannels > c.maxChannels) c.outputChannels = c.maxChannels;
    if (c.mixRate < c.minRate) c.mixRate = c.minRate;
    if (c.mixRate > c.maxRate) c.mixRate = c.maxRate;
    if (c.voiceCount > c.maxVoices) c.voiceCount = c.maxVoices;
    if (c.streamCount > 32) c.streamCount = 32;
    if (c.outputChannels == 2 || c.outputChannels == 4) c.lfe = 0;
    // Moves the nonzero masks to the front and clears the rest: {0x24, 0, 0x10} with a count of 3
    // becomes {0x24, 0x10, 0, 0, 0} with a count of 2.
    int kept = 0;
    for (int i = 0; i < c.voicePoolCount && i < 5; ++i)
      if (c.voicePoolMasks[i]) c.voicePoolMasks[kept++] = c.voicePoolMasks[i];
    for (int i = kept; i < 5; ++i) c.voicePoolMasks[i] = 0;
    c.voicePoolCount = std::uint8_t(kept);
  }
  // -1 has to be tested before the lower clamp, which would make it 10. The negated comparison
  // also sends a NaN to 10.
  if (c.updatePeriodMs == -1.0f)
    c.updatePeriodMs = 20.0f;
  else if (!(c.updatePeriodMs >= 10.0f))
    c.updatePeriodMs = 10.0f;
  else if (c.updatePeriodMs > 100.0f)
    c.updatePeriodMs = 100.0f;
  // The share of an update period that 10 ms covers: 0.5 at 20 ms, 0.1 at 100 ms.
  e.state.updateStep = 10.0f / c.updatePeriodMs;
  // Every x86-64 processor has the streaming SIMD extensions.
  e.state.cpuFeatures |= 1;
  if (c.useSimd)
    e.state.cpuFeatures |= 2;
  else
    e.state.cpuFeatures &= ~2u;
  e.config = c;
  e.applied = true;
  return 0;
}

// Only notes the block for the next SND_start. The caller keeps ownership and must leave it in
// place until SND_shutdown has dropped it.
int SND_setHeap(int flag, void* block, std::size_t size) {
  if (flag != 0) return SND_ERR_REFUSED;
  g_engine.heapBlock = block;
  g_engine.heapSize = size;
  return 0;
}

int SND_setVoiceCount(int flag, int count) {
  if (flag != 0) return SND_ERR_REFUSED;
  // The defaults must exist before a single field is written, or the first real SND_getConfig
  // would overwrite it. The seed and bank count setters do the same.
  SND_getConfig(nullptr);
  g_engine.config.voiceCount = std::uint8_t(count < 0 ? 0 : count > 255 ? 255 : count);
  return 0;
}

int SND_setRandomSeed(std::int32_t seed) {
  SND_getConfig(nullptr);
  g_engine.config.randomSeed = seed;
  return 0;
}

int SND_setBankCount(int count) {
  SND_getConfig(nullptr);
  g_engine.config.bankCount = std::uint16_t(count < 0 ? 0 : count);
  return 0;
}

// Call this while no thread holds the lock: an unlock after the switch goes to the other mutex
// than the one that was locked.
int SND_useSharedLock() {
  g_lockFn = SharedLock;
  g_unlockFn = SharedUnlock;
  return 0;
}

void SND_lock() {
  g_lockFn();
  ++g_lockDepth;
}

void SND_unlock() {
  --g_lockDepth;
  g_unlockFn();
}

int SND_registerService() {
  if (!g_serviceRegistered) {
    SYNCTASK_add(SND_runServices, -1, 0);
    g_serviceRegistered = true;
  }
  SYS_addShutdownCallback(ExitHook);
  return 0;
}

// Removal empties a slot without moving the others, so a service may remove itself while this loop
// runs.
int SND_runServices(int, int) {
  if (!g_engine.running) return 0;
  for (auto* service : g_services)
    if (service) service();
  return 0;
}

// Looks through the whole list for a duplicate first, since a free slot can come before it. When
// all 16 slots are taken the callback is dropped without a report.
void SND_addService(void (*callback)()) {
  for (auto*& s : g_services)
    if (s == callback) return;
  for (auto*& s : g_services)
    if (!s) {
      s = callback;
      return;
    }
}

int SND_removeService(void (*callback)()) {
  for (int i = 0; i < kServices; ++i)
    if (g_services[i] == callback) {
      g_services[i] = nullptr;
      return i;
    }
  return -1;
}

namespace {
constexpr int kRamps = 8;
void (*g_ramps[kRamps])() = {};
void (*g_notifies[kRamps])() = {};

// Works like SND_addService, with 8 slots. A full list drops the callback silently; for ramps,
// SND_hasRamp tells whether it got in.
void AddTo(void (*list[kRamps])(), void (*callback)()) {
  for (int i = 0; i < kRamps; ++i)
    if (list[i] == callback) return;
  for (int i = 0; i < kRamps; ++i)
    if (!list[i]) {
      list[i] = callback;
      return;
    }
}
int RemoveFrom(void (*list[kRamps])(), void (*callback)()) {
  for (int i = 0; i < kRamps; ++i)
    if (list[i] == callback) {
      list[i] = nullptr;
      return i;
    }
  return -1;
}
}  // namespace

void SND_addRamp(void (*callback)()) { AddTo(g_ramps, callback); }
int SND_removeRamp(void (*callback)()) { return RemoveFrom(g_ramps, callback); }
bool SND_hasRamp(void (*callback)()) {
  for (auto* r : g_ramps)
    if (r == callback) return true;
  return false;
}
void SND_runRamps() {
  for (auto* r : g_ramps)
    if (r) r();
}
void SND_addRenderNotify(void (*callback)()) { AddTo(g_notifies, callback); }
int SND_removeRenderNotify(void (*callback)()) { return RemoveFrom(g_notifies, callback); }
void SND_runRenderNotifies() {
  for (auto* n : g_notifies)
    if (n) n();
}

void SND_setShutdownHook(int which, void (*hook)()) {
  if (which >= 0 && which < 4) g_shutdownHooks[which] = hook;
}

// The result reports the probe only. Whether the heap and the output came up is seen from
// SND_isRunning.
int SND_start(std::uint32_t) {
  SndConfig c{};
  const int probe = SND_getConfig(&c);
  if (probe < 0) return probe;
  g_engine.applied = false;
  c.voicePoolCount = 1;
  c.voicePoolMasks[0] = 0x24;
  // The speaker set-up of this system is stereo.
  c.outputChannels = 2;
  SND_setConfig(&c);
  SND_startOnHeap(g_engine.heapBlock, g_engine.heapSize);
  return 0;
}

// A running engine is left as it is, its heap included. Otherwise the block is cleared first, so
// start-up allocations begin as zeros.
int SND_startOnHeap(void* block, std::size_t size) {
  SndEngine& e = g_engine;
  if (e.running) return 0;
  if (block) std::memset(block, 0, size);
  SND_initHeap(block, size);
  if (!e.applied) {
    SndConfig c{};
    SND_getConfig(&c);
    SND_setConfig(&c);
  }
  if (!g_heap.base) {
    SND_initHeap(nullptr, 0);
    return SND_ERR_ALLOC;
  }
  // Settings made while it runs wait for the next start.
  e.active = e.config;
  g_random.Seed(std::uint32_t(e.active.randomSeed));
  e.running = true;
  e.state.masterGain = 1.0f;
  e.state.auxBuses = 1;
  e.state.ticks = 0;
  e.state.updateCounter = 0;
  e.tickFramesLeft = 0;
  e.tickFramesTotal = 0;
  e.updateAccumulator = 0.1;
  // Five main channels and the low-frequency one give 6 here, the count of interleaved samples per
  // frame in the mix buffer.
  e.state.outputChannels = e.active.outputChannels + e.active.lfe;
  e.state.speakerLayout = e.active.outputChannels == 1 ? 0 : e.active.outputChannels == 2 ? 1
                          : e.active.outputChannels == 4                                  ? 2
                                                                                         : 3;
  // The voice table with its mixer channels and pan tables, and the bank
  // slots ({bank, busy}).
  const bool voices = VOICE_startTable(e.active.voiceCount);
  void* banks = SND_alloc(std::size_t(e.active.bankCount) * 16);
  // One tick at most: the mix rate's 10 ms rounded up to 16 frames, plus 16.
  e.mixBufferFrames = (std::uint32_t(e.active.mixRate) / 100 + 31) & ~15u;
  e.mixBuffer = static_cast<float*>(SND_alloc(sizeof(float) * e.mixBufferFrames * std::size_t(e.state.outputChannels)));
  e.bankSlots = banks;
  int result = voices && banks && e.mixBuffer ? DSOUT_start() : SND_ERR_ALLOC;
  if (result < 0) {
    // Reached also when the table or a buffer could not be allocated and DSOUT_start never ran, so
    // both calls must cope with a part that was not started. Dropping the heap then frees the
    // remaining allocations together.
    DSOUT_stop();
    VOICE_freeTable();
    e.running = false;
    e.mixBuffer = nullptr;
    e.bankSlots = nullptr;
    SND_initHeap(nullptr, 0);
    return result;
  }
  if (!g_exitHandler) {
    // The output must stop before the process's statics go.
    std::atexit([] { SND_shutdown(); });
    g_exitHandler = true;
  }
  return 0;
}

// Hooks run first, while the engine still counts as running, and the output stops before the
// voices and buffers are let go. The heap stays laid out, so its peak can still be read, and the
// noted block serves another SND_start.
int SND_stopEngine() {
  SndEngine& e = g_engine;
  if (!e.running) return SND_ERR_STOPPED;
  for (auto* hook : g_shutdownHooks)
    if (hook) hook();
  DSOUT_stop();
  SND_lock();
  VOICE_freeTable();
  e.mixBuffer = nullptr;
  e.bankSlots = nullptr;
  SND_unlock();
  const int peak = SND_heapPeakPercent();
  e.running = false;
  return peak;
}

// Can be called repeatedly, as both exit paths may reach it; the stop result is ignored. A later
// SND_start needs a new SND_setHeap.
int SND_shutdown() {
  SND_stopEngine();
  // The host frees the block next: nothing may reach it any more.
  SND_initHeap(nullptr, 0);
  g_engine.heapBlock = nullptr;
  g_engine.heapSize = 0;
  return 0;
}

int SND_isRunning() { return g_engine.running ? 1 : 0; }

// ---- heap ----------------------------------------------------------------------------

void* SND_alloc(std::size_t size) {
  Heap& h = g_heap;
  // Refusing sizes above the block's also keeps the rounding below from wrapping round.
  if (!h.base || size > h.size) return nullptr;
  const std::size_t n = (size + 15) & ~std::size_t(15);
  const std::size_t baseOffset = std::size_t(h.base - h.block);
  auto fits = [&](std::size_t offset) { return baseOffset + offset + n <= h.limit; };
  int at = -1;
  std::size_t offset = 0;
  std::size_t previousEnd = 0;
  for (int i = 0; i < h.count && at < 0; ++i) {
    const HeapDescriptor* d = h.Descriptor(i);
    // With blocks of 16, 112 and 16 bytes at 0, 16 and 128, freeing the middle one leaves a gap
    // from 16 to 128, which takes 112 bytes exactly.
    if (d->offset >= previousEnd + n && fits(previousEnd)) {
      at = i;
      offset = previousEnd;
    }
    previousEnd = d->offset + d->size;
  }
  if (at < 0) {
    if (!fits(previousEnd)) return nullptr;
    at = h.count;
    offset = previousEnd;
  }
  // Later descriptors move one place on, last one first, to keep the offset order that the gap
  // search relies on.
  for (int i = h.count; i > at; --i) *h.Descriptor(i) = *h.Descriptor(i - 1);
  *h.Descriptor(at) = HeapDescriptor{std::uint32_t(offset), std::uint32_t(n)};
  ++h.count;
  h.limit -= sizeof(HeapDescriptor);
  const std::size_t freeNow = h.limit - (baseOffset + offset + n);
  if (freeNow < h.lowestFree) h.lowestFree = freeNow;
  return h.base + offset;
}

// Accepts only the exact address SND_alloc returned; anything else gives -1. Gaps are simply what
// lies between descriptors, so neighbouring free areas join without extra work. The result is the
// block's former place in the table.
int SND_free(void* block) {
  Heap& h = g_heap;
  if (!block || !h.base) return -1;
  const auto* p = static_cast<std::uint8_t*>(block);
  if (p < h.base) return -1;
  const auto offset = std::size_t(p - h.base);
  for (int i = 0; i < h.count; ++i) {
    if (h.Descriptor(i)->offset != offset) continue;
    for (int j = i; j + 1 < h.count; ++j) *h.Descriptor(j) = *h.Descriptor(j + 1);
    --h.count;
    h.limit += sizeof(HeapDescriptor);
    return i;
  }
  return -1;
}

int SND_heapPeakPercent() {
  if (!g_heap.base || !g_heap.size) return SND_ERR_NOTRUNNING;
  // Header, margin and descriptors count as used: one 16-byte block in an aligned 1103-byte heap
  // leaves 1000 free, so 103 * 100 / 1103 gives 9.
  return int((g_heap.size - g_heap.lowestFree) * 100 / g_heap.size);
}

std::uint32_t SND_random() { return g_random.Next(); }

void SND_setVoiceSeam(const SndVoiceSeam& seam) {
  // The four members change together under the lock, so a thread holding it can't pair a new
  // callback with the old user pointer.
  SND_lock();
  g_engine.voices = seam;
  SND_unlock();
}
