// Tests of the saved-highlights block store.
#include "engine/presentation/replay/memorymanager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class MemoryManagerTest : public ::testing::Test {
 protected:
  // Declared before m_ because members are built in order and destroyed in reverse: the manager
  // keeps a pointer into this region.
  std::vector<std::uint8_t> region_ = std::vector<std::uint8_t>(MemoryManager::kSize, 0);
  MemoryManager m_ {region_.data()};
};

// Since 31 is odd, the bytes repeat only after 256 steps, so a read shifted by a few bytes shows
// up as a mismatch.
std::vector<std::uint8_t> Pattern(int n, int seed) {
  std::vector<std::uint8_t> v(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) v[std::size_t(i)] = std::uint8_t((i * 31 + seed) & 0xff);
  return v;
}

}  // namespace

TEST_F(MemoryManagerTest, LayoutOfTheRegion) {
  // (1048576 - 220) / 4096 rounds down to 255. The waste is 1048576 - 3280 - 255 * 4096 = 816.
  EXPECT_EQ(MemoryManager::kBlockCount, 255);
  EXPECT_EQ(MemoryManager::kBlocksOffset, 220 + 3060);
  EXPECT_EQ(MemoryManager::kWasted, 816);
  EXPECT_EQ(m_.FreeBlocks(), 255);
  EXPECT_EQ(m_.FreeChunks(), 11);
}

TEST_F(MemoryManagerTest, BlockBoundaryAndReadAtAnOffset) {
  int const c = m_.AllocateChunk();
  ASSERT_EQ(c, 0);
  auto const data = Pattern(4096, 1);
  ASSERT_TRUE(m_.Append(c, data.data(), 4096));
  EXPECT_EQ(m_.FreeBlocks(), 254);  // exactly one block
  EXPECT_EQ(m_.NextBlock(m_.FirstBlock(c)), -1);
  auto const more = Pattern(6000, 7);
  ASSERT_TRUE(m_.Append(c, more.data(), 1));
  EXPECT_EQ(m_.FreeBlocks(), 253);  // the next byte takes a second block
  ASSERT_TRUE(m_.Append(c, more.data() + 1, 5999));
  // 4096 + 1 + 5999 bytes.
  EXPECT_EQ(m_.Length(c), 10096);
  // Offset 5000: the second block, byte 904.
  std::uint8_t b[300];
  ASSERT_TRUE(m_.Read(c, 5000, b, 300));
  for (int i = 0; i < 300; ++i) ASSERT_EQ(b[i], more[std::size_t(5000 - 4096 + i)]) << i;
  // With a single chunk in the store, its second block is block 1, so the byte can be checked
  // directly in the region.
  EXPECT_EQ(region_[std::size_t(MemoryManager::kBlocksOffset + 4096 + 904)], more[904]);
  // Past the end: refused.
  EXPECT_FALSE(m_.Read(c, 10000, b, 97));
  EXPECT_FALSE(m_.Read(c, -1, b, 1));
  EXPECT_FALSE(m_.Read(5, 0, b, 1));  // not allocated
  // 10000 + 96 is exactly the length, where 97 was one byte too many.
  ASSERT_TRUE(m_.Read(c, 10000, b, 96));
}

TEST_F(MemoryManagerTest, FullStoreRefusesAndReleaseReusesTheLowest) {
  int const a = m_.AllocateChunk();
  int const b = m_.AllocateChunk();
  int const c = m_.AllocateChunk();
  auto const block = Pattern(4096, 3);
  ASSERT_TRUE(m_.Append(a, block.data(), 4096));
  // Chunk a filled block 0 and now links block 3, since b and c already hold blocks 1 and 2. Chunk
  // b keeps a single block.
  ASSERT_TRUE(m_.Append(a, block.data(), 4096));
  ASSERT_TRUE(m_.Append(b, block.data(), 4096));
  // Fill the rest with chunk c.
  while (m_.FreeBlocks() > 0) ASSERT_TRUE(m_.Append(c, block.data(), 4096));
  int const length = m_.Length(c);
  // No block is free and the last block of c is full, so even one byte must be refused.
  EXPECT_FALSE(m_.Append(c, block.data(), 1));
  EXPECT_EQ(m_.Length(c), length);
  EXPECT_EQ(m_.AllocateChunk(), -1);  // no block for a new chunk
  int const firstOfB = m_.FirstBlock(b);
  m_.ReleaseChunk(b);
  EXPECT_EQ(m_.FreeBlocks(), 1);
  int const d = m_.AllocateChunk();
  EXPECT_EQ(d, b);  // the released chunk number comes back first
  EXPECT_EQ(m_.FirstBlock(d), firstOfB);  // and so does its block
  EXPECT_TRUE(m_.Append(d, block.data(), 4096));
  EXPECT_FALSE(m_.Append(d, block.data(), 1));
}

TEST_F(MemoryManagerTest, NoFreeChunk) {
  for (int i = 0; i < MemoryManager::kChunks; ++i) EXPECT_EQ(m_.AllocateChunk(), i);
  EXPECT_EQ(m_.AllocateChunk(), -1);
  // Each chunk took its first block when it was allocated.
  EXPECT_EQ(m_.FreeBlocks(), 255 - 11);
  m_.Reset();
  EXPECT_EQ(m_.AllocateChunk(), 0);
}
