#pragma once
// The glyph cache: rendered glyph bitmaps with their metrics in one fixed
// work area, keyed by family handle, character, the request's sub-pixel
// offsets and the size key, hashed into 128 buckets; the least recently used
// glyph is evicted when the area is full. Bitmaps are rendered straight
// into their entries.
#include <cstddef>
#include <cstdint>

#include "engine/hud/font/fnt_base.h"

struct FNT_Scaler;

constexpr std::size_t FNT_CACHE_MIN_SIZE = 576;
constexpr std::int32_t FNT_CACHE_BUCKETS = 128;

struct FNT_CacheEntry {
  std::uint32_t blockSize;
  FNT_CacheEntry* next;  // in its bucket
  FNT_CacheEntry* prev;
  FNT_CacheEntry* newer;  // recency list
  FNT_CacheEntry* older;
  FNT_Fixed advanceX, advanceY;
  FNT_F26Dot6 left, top;
  std::int32_t width, rows, pitch;
  std::int32_t mono;
  std::int32_t hasBitmap;
  std::uint16_t handle;
  std::uint16_t character;
  std::uint32_t key;
  std::int32_t sizeKey;  // the whole size key (the key word keeps its low byte)
};

struct FNT_FreeBlock {
  std::uint32_t size;
  FNT_FreeBlock* next;
  FNT_FreeBlock* prev;
};

struct FNT_Cache {
  std::uint32_t initialFree;
  std::uint8_t* lastBitmap;
  FNT_CacheEntry* lastEntry;  // the entry whose bitmap a render is filling
  FNT_FreeBlock* freeList;    // sorted by address
  FNT_CacheEntry* mostRecent;
  FNT_CacheEntry* leastRecent;
  std::int32_t sizeKey;
  FNT_Context* context;
  void* renderHook;
  void* hookUser;
  FNT_CacheEntry* buckets[FNT_CACHE_BUCKETS];
  std::uint8_t* arena;
  std::size_t arenaSize;
  std::int32_t entryCount;
};

FNT_Cache* FNT_newCache(std::size_t size, std::int32_t* outError);
void FNT_setCacheKey(FNT_Cache* cache, std::int32_t sizeKey, void* renderHook, void* userWord);
void FNT_flushCache(FNT_Cache* cache, std::int32_t* outError);
// 1 on a hit: the metrics and bitmap address go to the scaler's glyph.
std::int32_t FNT_cacheGet(FNT_Cache* cache, std::uint16_t handle, FNT_Scaler* scaler, std::uint32_t character,
                          std::int32_t b, std::int32_t c, std::int32_t mode, std::uint32_t flags,
                          std::int32_t* outError);
// A hit, or a render whose result is cached when memory allows. After an
// error the scaler is gone (its context was freed).
void FNT_cacheGetOrRender(FNT_Cache* cache, std::uint16_t handle, FNT_Scaler* scaler, std::uint32_t character,
                          std::int32_t b, std::int32_t c, std::int32_t mode, std::uint32_t flags,
                          std::int32_t* outError);
void FNT_destroyCache(FNT_Cache* cache, std::int32_t* outError);
