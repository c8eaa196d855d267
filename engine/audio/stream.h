#pragma once
// Stream channels: long sounds played from chunked stream files while the
// chunk stream reads them. A channel holds a queue of items; consecutive
// items of one format continue on the same voices without a gap, a format
// change waits until the old voices have drained. A header chunk ("SCHl")
// describes an item ("PT" tag header, or "GSTR" with big-endian words),
// data chunks ("SCDl") feed the voices' stream decoders, "SCEl" ends it.
//
// These are the mixer's streams; the platform's chunk stream they read
// from shares the STRM_ prefix, so the mixer's live in namespace Snd.
#include <cstddef>
#include <cstdint>

#include "engine/platform/sys/chunkstream.h"

struct SndPlayParams;

namespace Snd {

constexpr int STRM_MAX_STREAMS = 32;
constexpr std::uint32_t STRM_TAG_HEADER = 0x6C484353;  // "SCHl"
constexpr std::uint32_t STRM_TAG_DATA = 0x6C444353;    // "SCDl"
constexpr std::uint32_t STRM_TAG_END = 0x6C454353;     // "SCEl"
constexpr int STRM_VOICE_PRIORITY = 101;
// An angle that names no explicit position.
constexpr float STRM_NO_ANGLE = -1000000.0f;

enum : int { STRM_ITEM_WAITING = 0, STRM_ITEM_QUEUED = 1, STRM_ITEM_PLAYING = 2, STRM_ITEM_NONE = 3 };

struct StreamStatus {
  int items;
  std::int32_t currentItem;
  std::int32_t positionMs;
};
struct StreamItemStatus {
  int state;
  std::int32_t positionMs, remainingMs, totalMs;
};

// Bytes a stream needs besides its reader's ring.
std::size_t STRM_memoryNeeded(int items, int entries);
// Lays a stream into `memory` (the reader takes what is left, at least
// the chunk stream's minimum ring) unless `reader` is given. Stream index,
// -9 none free, -10 not running, -13 the memory does not hold it.
int STRM_create(const SndPlayParams* params, int items, int entries, void* memory, std::size_t size,
                STRM_CHANNEL* reader, bool useReader);
int STRM_destroy(int stream);
// Item id; -13 no free item; -1 the reader refused (or no such file); -8; -10.
std::int32_t STRM_queueFile(int stream, int startMs, const char* file, std::uint32_t startPosition);
// A memory image of `length` bytes (0: up to its "SCEl" chunk).
std::int32_t STRM_queueMemory(int stream, int startMs, const void* address, std::uint32_t length);
int STRM_stop(int stream);
int STRM_status(int stream, StreamStatus* out);
int STRM_itemStatus(std::int32_t item, StreamItemStatus* out);
int STRM_setVolume(int stream, int position, float volume);
int STRM_fadeVolume(int stream, int ms, int volume);
int STRM_getVolume(int stream);
int STRM_setPitch(int stream, int multiplier);
int STRM_setLowPass(int stream, int hz);
int STRM_setHighPass(int stream, int hz);
int STRM_setTempo(int stream, int tempo);
int STRM_setSend(int stream, int level);
int STRM_setChannelVolume(int stream, int volume);
// Turns a position (-1 all) to `degrees`, or back to the layout's default
// angles with VOICE_TURN_DEFAULT.
int STRM_turn(int stream, int position, int degrees);

// Items waiting or playing, and items free, of a stream (-8 bad stream).
int STRM_queuedItems(int stream);
int STRM_freeItems(int stream);
// The stream's current sample rate (0 before a header) and its first
// queued item's id (-1 none).
int STRM_rate(int stream);
std::int32_t STRM_firstItem(int stream);
// Frames played and total frames known of an item; false when gone.
bool STRM_itemFrames(std::int32_t item, std::uint32_t* played, std::uint32_t* total);

// Whether an item that asked to be pre-buffered to `startMs` still waits:
// while its reader is reading and less than that much is buffered.
bool STRM_holdForPreBuffer(int startMs, std::uint64_t bufferedBytes, std::uint32_t byteRate, int readerState);

// The per-frame service (the engine's service list runs it).
void STRM_service();
// What the decoders consumed, delivered after each render.
void STRM_deliver();

}  // namespace Snd
