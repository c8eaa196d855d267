#pragma once
// A fixed block store for the saved highlights: one caller-owned region cut
// into 4096-byte blocks; a chunk is a growing byte string of linked blocks,
// appended to, read at any offset and released whole. Nothing is allocated
// after construction; a full store refuses writes.
#include <cstdint>

class MemoryManager {
 public:
  static constexpr int kSize = 1048576;
  static constexpr int kBlockSize = 4096;
  static constexpr int kChunks = 11;
  static constexpr int kChunkEntryBytes = 20;
  static constexpr int kBlockEntryBytes = 12;
  // The region holds the chunk table, the block table and then the blocks.
  static constexpr int kBlockCount = (kSize - kChunks * kChunkEntryBytes) / kBlockSize;
  static constexpr int kBlocksOffset = kChunks * kChunkEntryBytes + kBlockCount * kBlockEntryBytes;
  static constexpr int kWasted = kSize - kBlocksOffset - kBlockCount * kBlockSize;

  // memory: kSize bytes, owned by the caller.
  explicit MemoryManager(std::uint8_t* memory);
  ~MemoryManager();
  MemoryManager(const MemoryManager&) = delete;
  MemoryManager& operator=(const MemoryManager&) = delete;

  void Reset();
  void Shutdown();
  // -1 when no chunk or no block is free (nothing changes).
  int AllocateChunk();
  // False (and the chunk unchanged) when n does not fit the free space.
  bool Append(int chunk, const void* src, int n);
  // False when the range lies outside what the chunk holds.
  bool Read(int chunk, int offset, void* dst, int n) const;
  void ReleaseChunk(int chunk);

  int Length(int chunk) const { return ValidChunk(chunk) ? chunks_[chunk].length : 0; }
  int FreeBlocks() const { return freeBlocks_; }
  int FreeChunks() const { return freeChunks_; }
  // For tests: the block a chunk's first block and its links.
  int FirstBlock(int chunk) const { return ValidChunk(chunk) ? chunks_[chunk].firstBlock : -1; }
  int NextBlock(int block) const { return block >= 0 && block < kBlockCount ? blocks_[block].next : -1; }

 private:
  struct Block {
    bool used;
    int next;
    std::uint8_t* data;
  };
  struct Chunk {
    bool used;
    int firstBlock, lastBlock, freeInLast, length;
  };
  bool ValidChunk(int chunk) const { return chunk >= 0 && chunk < kChunks && chunks_[chunk].used; }
  void AdvanceBlockHint();
  void AdvanceChunkHint();

  std::uint8_t* memory_;
  std::uint8_t* blockArea_;
  int freeBlocks_ = kBlockCount;
  int freeChunks_ = kChunks;
  Chunk chunks_[kChunks];
  Block blocks_[kBlockCount];
  int nextFreeBlock_ = 0, nextFreeChunk_ = 0;
};
