#pragma once
// The speech rule engine: commentary requests, queued per channel, become a
// chosen phrase of the event rule file and one sample of a registered bank
// per segment, handed to the play callback one record per segment. The rule
// file and the bank headers are read in place and keep their run-time state
// (file variables, phrase locals, enable bitmaps, histories) in the images;
// both are checked whole when registered, so later reads stay inside them.
// One thread at a time; no locks.
#include <cstddef>
#include <cstdint>

// Rule files of this format version only.
constexpr int SPCH_VERSION_MAJOR = 3;
constexpr int SPCH_VERSION_MINOR = 18;
constexpr int SPCH_QUEUE = 16;
constexpr int SPCH_CHANNELS = 8;
constexpr int SPCH_FILES = 8;
constexpr int SPCH_MAX_SEGMENTS = 12;
constexpr int SPCH_MAX_ARGS = 24;
constexpr int SPCH_MAX_CANDIDATES = 255;
constexpr int SPCH_PREPARE_PASSES = 200;
// The local-variable combination search of one phrase gives up after this
// many combinations instead of walking every product of its candidates.
constexpr int SPCH_MAX_COMBINATIONS = 4096;
constexpr std::uint32_t SPCH_INITIALISED = 24681012;

// Event flags.
enum : std::uint8_t {
  SPCH_EV_KEEP = 0x04,
  SPCH_EV_VARIANT = 0x08,
  SPCH_EV_FOLLOWUPS = 0x10,
  SPCH_EV_IMMEDIATE = 0x20,
};

struct SpchPlayRecord {
  std::int32_t bankHandle;
  std::uint32_t byteOffset;
  std::uint32_t byteSize;
  std::uint32_t eventWord;
  std::uint32_t channel;
  std::uint32_t minorKey;
  std::uint32_t fileIdLow;
  std::uint32_t lead;
};
using SpchPlayFn = void (*)(const SpchPlayRecord* record);
using SpchAllocFn = void* (*)(std::size_t bytes);
using SpchFreeFn = void (*)(void* block);

struct SpchHostServices {
  int (*format)(const char* format, ...);
  int (*print)(const char* format, ...);
  std::uint32_t (*clock)();
};

// The engine's banner.
const char* SPCH_banner();

void SPCH_setMemFuncs(SpchAllocFn allocate, SpchFreeFn release);
SpchHostServices* SPCH_getHostServices();
// Kind 1: rate x bits / 80.
std::int32_t SPCH_bytesPer100ms(std::int32_t rate, std::int32_t bits, std::int32_t kind);
int SPCH_init(SpchPlayFn play, std::uint32_t seed, std::int32_t bytesPer100ms);
// Frees what is still queued or prepared.
void SPCH_shutdown();

// Checks of outside images: true when every block the engine reads lies
// inside `size` bytes.
bool SPCH_checkEvents(const std::uint8_t* image, std::size_t size);
bool SPCH_checkBank(const std::uint8_t* header, std::size_t size);

struct SpchBankEntry {
  std::int32_t handle;
  std::uint32_t size;
  std::uint8_t* header;
};
std::size_t SPCH_bankTableBytes(std::int32_t entries);
void SPCH_setBankTable(std::int32_t capacity, void* storage);
// The header stays the caller's, writable and alive while registered.
// -1 when refused (no storage, a bad header, the same keys, the table full).
std::int32_t SPCH_registerBank(std::uint8_t* header, std::size_t size);
void SPCH_unregisterBank(std::int32_t handle);
std::int32_t SPCH_bankCount();

// The image stays the caller's while registered. 1 registered, 0 refused.
int SPCH_registerEvents(std::uint8_t* image, std::size_t size, int channel);
// Forgets the file and removes its message-event listeners.
int SPCH_unregisterEvents(const std::uint8_t* image, int channel);
// Bytes 8 (high) and 9 (low) of the image.
std::uint16_t SPCH_fileIds(const std::uint8_t* image);
std::uint32_t SPCH_eventWord(std::uint8_t high, std::uint8_t low, std::uint16_t event);

// 1 queued, 0 refused (the engine frees a refused request itself).
int SPCH_request(std::uint32_t eventWord, int count, const std::int32_t* arguments);
// The number of segments of the phrase played (a phrase silenced by an
// unregistered bank counts its segments too), 0 when none was ready.
int SPCH_update(int channel);
// Selects and evaluates the channel's next request without playing it; the
// next SPCH_update plays it. 1 when the channel has a prepared phrase.
int SPCH_prepare(int channel);
void SPCH_flush();
void SPCH_setPartitionSeed(std::uint32_t seed);
// The listener of bound message events: `user` is the engine's binding,
// `payload` at least 24 words (zero-padded by the raiser) or null.
void SPCH_onMessageEvent(void* payload, void* user);

// What tests and the front read of the state.
int SPCH_pending(int channel);
int SPCH_queuedRequests();
// The number of the channel's last played event, 65535 when none, and its
// repeat count.
std::uint16_t SPCH_lastPlayed(int channel, int* repeats);
// The random generator, for tests of its sequence.
void SPCH_seedRandom(std::uint32_t seed);
std::uint32_t SPCH_nextRandom();
std::uint32_t SPCH_draw(std::uint32_t n);
std::int32_t SPCH_keyedDraw(std::int32_t n, std::int16_t key);
