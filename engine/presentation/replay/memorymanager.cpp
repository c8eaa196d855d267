// The saved-highlights block store.
#include "engine/presentation/replay/memorymanager.h"

#include <cstring>

#include "engine/platform/sys/print.h"

namespace {
constexpr int kReplayPrintChannel = 0;
}

// The chunk and block tables are ordinary members, so the region's first kBlocksOffset bytes are
// only skipped: 11 * 20 + 255 * 12 = 3280, which puts block 0 at byte 3280.
MemoryManager::MemoryManager(std::uint8_t* memory) : memory_(memory), blockArea_(memory + kBlocksOffset) {
  PRINT_printf(kReplayPrintChannel, "Constructing MemoryManager with size %i, block size %i, chunk count %i.\n", kSize,
               kBlockSize, kChunks);
  PRINT_printf(kReplayPrintChannel, "Chunk trackers allocated, memory usage: %i.\n", kChunks * kChunkEntryBytes);
  PRINT_printf(kReplayPrintChannel, "Block trackers allocated, memory usage: %i.\n", kBlockCount * kBlockEntryBytes);
  PRINT_printf(kReplayPrintChannel, "Blocks allocated, count: %i, memory usage: %i.\n", kBlockCount,
               kBlockCount * kBlockSize);
  Reset();
  PRINT_printf(kReplayPrintChannel, "Done constructing MemoryManager, wasted memory: %ib.\n", kWasted);
}

MemoryManager::~MemoryManager() = default;

// Drops every chunk at once, so chunk numbers held by callers stop being valid. The block bytes
// themselves are not cleared.
void MemoryManager::Reset() {
  for (Chunk& c : chunks_) c = Chunk {false, -1, -1, kBlockSize, 0};
  for (int i = 0; i < kBlockCount; ++i) blocks_[i] = Block {false, -1, blockArea_ + std::size_t(i) * kBlockSize};
  freeBlocks_ = kBlockCount;
  freeChunks_ = kChunks;
  nextFreeBlock_ = nextFreeChunk_ = 0;
  PRINT_printf(kReplayPrintChannel, "MemoryManager reset.\n");
}

void MemoryManager::Shutdown() {
  Reset();
  PRINT_printf(kReplayPrintChannel, "MemoryManager destroyed.\n");
}

// Keeps the rule that no free block lies below nextFreeBlock_. The scan can therefore run forward
// only, and it stops at kBlockCount when the store is full.
void MemoryManager::AdvanceBlockHint() {
  while (nextFreeBlock_ < kBlockCount && blocks_[nextFreeBlock_].used) ++nextFreeBlock_;
}

void MemoryManager::AdvanceChunkHint() {
  while (nextFreeChunk_ < kChunks && chunks_[nextFreeChunk_].used) ++nextFreeChunk_;
}

int MemoryManager::AllocateChunk() {
  AdvanceChunkHint();
  AdvanceBlockHint();
  // Both limits are tested before anything is written, which is why a failed call changes nothing.
  if (nextFreeChunk_ >= kChunks || nextFreeBlock_ >= kBlockCount) return -1;
  int const c = nextFreeChunk_, b = nextFreeBlock_;
  // A chunk owns one block from the start, so lastBlock is a real index whenever Append looks at
  // it.
  chunks_[c] = Chunk {true, b, b, kBlockSize, 0};
  blocks_[b].used = true;
  blocks_[b].next = -1;
  --freeChunks_;
  --freeBlocks_;
  AdvanceChunkHint();
  AdvanceBlockHint();
  return c;
}

bool MemoryManager::Append(int chunk, const void* src, int n) {
  if (!ValidChunk(chunk) || n < 0 || (n > 0 && !src)) return false;
  Chunk& c = chunks_[chunk];
  // The whole write is checked up front, so the loop below cannot run out of blocks halfway. The
  // 64-bit product keeps the sum from overflowing.
  if (std::int64_t(freeBlocks_) * kBlockSize + c.freeInLast < n) return false;
  const std::uint8_t* from = static_cast<const std::uint8_t*>(src);
  int left = n;
  while (left > 0) {
    Block& last = blocks_[c.lastBlock];
    std::uint8_t* at = last.data + (kBlockSize - c.freeInLast);
    // An exact fit ends here with freeInLast at 0 and takes no new block. The next byte then
    // copies 0 bytes below and links a fresh block.
    if (left <= c.freeInLast) {
      std::memcpy(at, from, std::size_t(left));
      c.freeInLast -= left;
      break;
    }
    std::memcpy(at, from, std::size_t(c.freeInLast));
    from += c.freeInLast;
    left -= c.freeInLast;
    AdvanceBlockHint();
    int const b = nextFreeBlock_;
    blocks_[b].used = true;
    blocks_[b].next = -1;
    last.next = b;
    --freeBlocks_;
    c.lastBlock = b;
    c.freeInLast = kBlockSize;
    AdvanceBlockHint();
  }
  c.length += n;
  return true;
}

bool MemoryManager::Read(int chunk, int offset, void* dst, int n) const {
  // The sum is taken in 64 bits so that a large offset plus n cannot wrap past the length test.
  if (!ValidChunk(chunk) || offset < 0 || n < 0 || std::int64_t(offset) + n > chunks_[chunk].length) return false;
  if (n > 0 && !dst) return false;
  int b = chunks_[chunk].firstBlock;
  // An offset equal to a length of whole blocks leaves b at -1. That passes only with n of 0, so
  // the block is not touched.
  while (offset >= kBlockSize) {
    b = blocks_[b].next;
    offset -= kBlockSize;
  }
  std::uint8_t* to = static_cast<std::uint8_t*>(dst);
  while (n > 0) {
    int const take = n < kBlockSize - offset ? n : kBlockSize - offset;
    std::memcpy(to, blocks_[b].data + offset, std::size_t(take));
    to += take;
    n -= take;
    offset = 0;
    b = blocks_[b].next;
  }
  return true;
}

void MemoryManager::ReleaseChunk(int chunk) {
  if (!ValidChunk(chunk)) return;
  int b = chunks_[chunk].firstBlock;
  chunks_[chunk] = Chunk {false, -1, -1, kBlockSize, 0};
  ++freeChunks_;
  if (chunk < nextFreeChunk_) nextFreeChunk_ = chunk;
  while (b >= 0) {
    // The link is saved before it is cleared, or the rest of the chain would be lost.
    int const next = blocks_[b].next;
    blocks_[b].used = false;
    blocks_[b].next = -1;
    ++freeBlocks_;
    // Lowering the hint restores the rule that nothing free lies below it, and makes the lowest
    // block the next one handed out.
    if (b < nextFreeBlock_) nextFreeBlock_ = b;
    b = next;
  }
}
