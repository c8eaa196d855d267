// The glyph cache: a first-fit arena with an address-sorted free list,
// hashed buckets and a recency list for eviction.
#include "engine/hud/font/fnt_cache.h"

#include <cstring>

#include "engine/hud/font/fnt_scaler.h"

namespace {

constexpr std::size_t Round8(std::size_t n) { return (n + 7) & ~std::size_t(7); }
// Rounding the header keeps each bitmap at a multiple of 8 from its entry: 13 would become 16, and
// 16 stays 16.
constexpr std::size_t kHeader = Round8(sizeof(FNT_CacheEntry));

std::uint8_t* BitmapOf(FNT_CacheEntry* e) { return reinterpret_cast<std::uint8_t*>(e) + kHeader; }

// Only the low byte of sizeKey fits here, so FNT_cacheGet compares the whole sizeKey as well:
// 0x10C and 0x0C give the same word.
std::uint32_t KeyWord(const FNT_Cache* cache, std::int32_t b, std::int32_t c) {
  return (std::uint32_t((b & 0x2F) << 6 | (c & 0x2F)) << 8) | (std::uint32_t(cache->sizeKey) & 0xFF);
}

// b and c sit above the seven bits kept, so their variants share a chain and are told apart by
// key. With sizeKey 12, handle 3 and character 70, 12 + 48 + 70 = 130 gives bucket 2.
std::uint32_t BucketOf(std::uint32_t key, std::uint16_t handle, std::uint32_t character) {
  return (key + std::uint32_t(handle) * 16 + character) & 0x7F;
}

// The free block's record is written over the start of the returned memory, so a listed entry must
// be unlinked first. Address order means that only the two neighbours can touch the block.
void ReturnBlock(FNT_Cache* cache, void* at, std::uint32_t size) {
  auto* blk = static_cast<FNT_FreeBlock*>(at);
  blk->size = size;
  FNT_FreeBlock* prev = nullptr;
  FNT_FreeBlock* next = cache->freeList;
  while (next && next < blk) {
    prev = next;
    next = next->next;
  }
  blk->prev = prev;
  blk->next = next;
  if (prev)
    prev->next = blk;
  else
    cache->freeList = blk;
  if (next) next->prev = blk;
  // Merge with the neighbours that touch it.
  if (next && reinterpret_cast<std::uint8_t*>(blk) + blk->size == reinterpret_cast<std::uint8_t*>(next)) {
    // The following block is merged first, so that prev then takes in the joined size: touching
    // blocks of 128, 64 and 32 become 128 + 96 = 224.
    blk->size += next->size;
    blk->next = next->next;
    if (blk->next) blk->next->prev = blk;
  }
  if (prev && reinterpret_cast<std::uint8_t*>(prev) + prev->size == reinterpret_cast<std::uint8_t*>(blk)) {
    prev->size += blk->size;
    prev->next = blk->next;
    if (prev->next) prev->next->prev = prev;
  }
}

// The bucket must be the one the entry was filed in, because that slot is rewritten when the entry
// heads its chain.
void Unlink(FNT_Cache* cache, FNT_CacheEntry* e, std::uint32_t bucket) {
  if (e->prev)
    e->prev->next = e->next;
  else
    cache->buckets[bucket] = e->next;
  if (e->next) e->next->prev = e->prev;
  if (e->newer)
    e->newer->older = e->older;
  else
    cache->mostRecent = e->older;
  if (e->older)
    e->older->newer = e->newer;
  else
    cache->leastRecent = e->newer;
  --cache->entryCount;
}

// The entry must already be out of the recency list, since its old newer and older links are
// overwritten here.
void MakeMostRecent(FNT_Cache* cache, FNT_CacheEntry* e) {
  e->newer = nullptr;
  e->older = cache->mostRecent;
  if (cache->mostRecent) cache->mostRecent->newer = e;
  cache->mostRecent = e;
  if (!cache->leastRecent) cache->leastRecent = e;
}

bool EvictOldest(FNT_Cache* cache) {
  FNT_CacheEntry* e = cache->leastRecent;
  if (!e) return false;
  Unlink(cache, e, BucketOf(e->key, e->handle, e->character));
  ReturnBlock(cache, e, e->blockSize);
  return true;
}

// An entry block of n bytes, cut from the end of the first free block that
// keeps room for its own header; evicts the oldest glyphs to make room.
FNT_CacheEntry* ArenaAlloc(FNT_Cache* cache, std::size_t n) {
  const std::size_t need = Round8(n);
  if (need > cache->arenaSize) return nullptr;
  for (;;) {
    for (FNT_FreeBlock* b = cache->freeList; b; b = b->next)
      if (b->size >= need + sizeof(FNT_FreeBlock)) {
        // Cutting from the end leaves the free block's address and links as they are: with 1024
        // free and 104 needed, the block shrinks to 920 and the entry starts at offset 920. The
        // condition above keeps the block from being used up, so it never has to leave the list.
        b->size -= static_cast<std::uint32_t>(need);
        auto* e = reinterpret_cast<FNT_CacheEntry*>(reinterpret_cast<std::uint8_t*>(b) + b->size);
        std::memset(e, 0, kHeader);
        e->blockSize = static_cast<std::uint32_t>(need);
        return e;
      }
    // An eviction may join free blocks, so the search starts again, until a block fits or no entry
    // is left. An entry still being filled is not in the recency list and cannot be evicted.
    if (!EvictOldest(cache)) return nullptr;
  }
}

std::uint8_t* CacheBitmapAlloc(void* user, std::size_t bytes) {
  auto* cache = static_cast<FNT_Cache*>(user);
  // One render has at most one pending entry: a second request gives the first block back before
  // taking another.
  if (cache->lastEntry) {
    ReturnBlock(cache, cache->lastEntry, cache->lastEntry->blockSize);
    cache->lastEntry = nullptr;
  }
  FNT_CacheEntry* e = ArenaAlloc(cache, kHeader + bytes);
  if (!e) return nullptr;
  cache->lastEntry = e;
  cache->lastBitmap = BitmapOf(e);
  return cache->lastBitmap;
}

// Entries live inside the arena, so one free block laid over all of it drops them without a walk.
// Bitmap pointers handed out earlier must not be used afterwards.
void ResetArena(FNT_Cache* cache) {
  for (FNT_CacheEntry*& b : cache->buckets) b = nullptr;
  cache->mostRecent = cache->leastRecent = nullptr;
  cache->lastEntry = nullptr;
  cache->lastBitmap = nullptr;
  cache->entryCount = 0;
  auto* blk = reinterpret_cast<FNT_FreeBlock*>(cache->arena);
  blk->size = static_cast<std::uint32_t>(cache->arenaSize);
  blk->next = blk->prev = nullptr;
  cache->freeList = blk;
}

}  // namespace

FNT_Cache* FNT_newCache(std::size_t size, std::int32_t* outError) {
  if (outError) *outError = 0;
  // outError is already 0 here, so a null result with no error means that the size was too small.
  if (size < FNT_CACHE_MIN_SIZE) return nullptr;
  FNT_Context* c = FNT_newContext(outError);
  if (!c) return nullptr;
  return FNT_guard<FNT_Cache*>(c, outError, nullptr, [&]() -> FNT_Cache* {
    auto* cache = FNT_allocZeroed<FNT_Cache>(c);
    cache->context = c;
    cache->arenaSize = size & ~std::size_t(7);
    cache->arena = static_cast<std::uint8_t*>(FNT_alloc(c, cache->arenaSize));
    cache->initialFree = static_cast<std::uint32_t>(cache->arenaSize);
    ResetArena(cache);
    return cache;
  });
}

// Changing sizeKey flushes nothing: entries made under the former key stop matching, stay until
// evicted, and match again if that key is set back.
void FNT_setCacheKey(FNT_Cache* cache, std::int32_t sizeKey, void* renderHook, void* userWord) {
  if (!cache) return;
  cache->sizeKey = sizeKey;
  cache->renderHook = renderHook;
  cache->hookUser = userWord;
}

void FNT_flushCache(FNT_Cache* cache, std::int32_t* outError) {
  if (!cache) {
    if (outError) *outError = FNT_ERR_NO_CONTEXT;
    return;
  }
  if (outError) *outError = 0;
  ResetArena(cache);
}

std::int32_t FNT_cacheGet(FNT_Cache* cache, std::uint16_t handle, FNT_Scaler* scaler, std::uint32_t character,
                          std::int32_t b, std::int32_t c, std::int32_t mode, std::uint32_t flags,
                          std::int32_t* outError) {
  if (outError) *outError = 0;
  if (!cache) return 0;
  const std::uint32_t key = KeyWord(cache, b, c);
  const std::uint32_t bucket = BucketOf(key, handle, character);
  for (FNT_CacheEntry* e = cache->buckets[bucket]; e; e = e->next) {
    if (e->handle != handle || e->character != character || e->key != key || e->sizeKey != cache->sizeKey) continue;
    // Most recent first.
    if (cache->mostRecent != e) {
      if (e->newer) e->newer->older = e->older;
      if (e->older)
        e->older->newer = e->newer;
      else
        cache->leastRecent = e->newer;
      MakeMostRecent(cache, e);
    }
    // The entry holds the bitmap, not the outline: a caller that keeps
    // the outline has the pipeline produce it again, without a bitmap.
    if (flags & FNT_RENDER_KEEP_OUTLINE) {
      const bool allocating = scaler->allocatorEnabled != 0;
      // With the allocator off, this render cannot take arena space while e is in use; an eviction
      // could otherwise reclaim the very entry being returned.
      scaler->allocatorEnabled = 0;
      std::int32_t failed = 0;
      FNT_renderGlyph(scaler, character, b, c, mode, flags & ~std::uint32_t(FNT_RENDER_BITMAP), &failed);
      if (failed) {
        // The scaler went with its context.
        if (outError) *outError = failed;
        return 0;
      }
      scaler->allocatorEnabled = allocating ? 1 : 0;
    }
    FNT_releaseGlyph(scaler, 1);
    FNT_Glyph& g = scaler->glyph;
    g = {};
    g.advanceFlags = 1;
    g.advanceX = e->advanceX;
    g.advanceY = e->advanceY;
    g.left = e->left;
    g.top = e->top;
    g.width = e->width;
    g.rows = e->rows;
    g.pitch = e->pitch;
    g.mono = e->mono;
    // The bitmap stays in the arena, so the pointer holds only until this entry is evicted or the
    // cache is flushed or destroyed.
    g.bitmap = e->hasBitmap ? BitmapOf(e) : nullptr;
    g.bitmapNotOwned = 1;
    return 1;
  }
  return 0;
}

void FNT_cacheGetOrRender(FNT_Cache* cache, std::uint16_t handle, FNT_Scaler* scaler, std::uint32_t character,
                          std::int32_t b, std::int32_t c, std::int32_t mode, std::uint32_t flags,
                          std::int32_t* outError) {
  if (outError) *outError = 0;
  std::int32_t got = 0;
  if (FNT_cacheGet(cache, handle, scaler, character, b, c, mode, flags, &got)) return;
  // A miss leaves got at 0; a code here means the scaler is already freed and must not be rendered
  // with.
  if (got) {
    if (outError) *outError = got;
    return;
  }
  if (!cache) {
    FNT_renderGlyph(scaler, character, b, c, mode, flags, outError);
    return;
  }
  // CacheBitmapAlloc returns whatever lastEntry names to the free list, so it must not name a
  // finished entry when rendering starts.
  cache->lastEntry = nullptr;
  scaler->allocator = CacheBitmapAlloc;
  scaler->allocatorUser = cache;
  scaler->allocatorEnabled = 1;
  std::int32_t e = 0;
  FNT_renderGlyph(scaler, character, b, c, mode, flags, &e);
  FNT_CacheEntry* entry = cache->lastEntry;
  cache->lastEntry = nullptr;
  if (e) {
    // The scaler went with its context; the half-filled entry goes back.
    if (entry) ReturnBlock(cache, entry, entry->blockSize);
    if (outError) *outError = e;
    return;
  }
  scaler->allocatorEnabled = 0;
  const FNT_Glyph& g = scaler->glyph;
  // The glyph may have ended with no bitmap or with one from elsewhere; the reserved block then
  // holds nothing to keep.
  if (entry && g.bitmap != BitmapOf(entry)) {
    ReturnBlock(cache, entry, entry->blockSize);
    entry = nullptr;
  }
  // A glyph without a bitmap gets a header-only entry, so that its metrics can still be found. One
  // whose bitmap lies outside the arena is left uncached.
  if (!entry && !g.bitmap) entry = ArenaAlloc(cache, kHeader);
  if (!entry) return;  // rendered, used without being cached
  const std::uint32_t key = KeyWord(cache, b, c);
  entry->advanceX = g.advanceX;
  entry->advanceY = g.advanceY;
  entry->left = g.left;
  entry->top = g.top;
  entry->width = g.width;
  entry->rows = g.rows;
  entry->pitch = g.pitch;
  entry->mono = g.mono;
  entry->hasBitmap = g.bitmap != nullptr;
  entry->handle = handle;
  entry->character = static_cast<std::uint16_t>(character);
  entry->key = key;
  entry->sizeKey = cache->sizeKey;
  const std::uint32_t bucket = BucketOf(key, handle, character);
  entry->prev = nullptr;
  entry->next = cache->buckets[bucket];
  if (entry->next) entry->next->prev = entry;
  cache->buckets[bucket] = entry;
  MakeMostRecent(cache, entry);
  ++cache->entryCount;
}

void FNT_destroyCache(FNT_Cache* cache, std::int32_t* outError) {
  if (outError) *outError = 0;
  if (!cache) return;
  // The cache record and its arena are both blocks of this context, so this one call frees them
  // and the cache pointer is dead afterwards.
  FNT_freeContextAll(cache->context);
}
