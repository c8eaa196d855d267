// Tests of the font server, its family handles and the glyph cache.
#include "engine/hud/font/fnt_server.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/hud/font/fnt_cache.h"
#include "engine/hud/font/fnt_font.h"
#include "engine/hud/font/fnt_scaler.h"
#include "engine/hud/font/fnt_testfonts.h"
#include "engine/hud/font/fonthost.h"

namespace {

using namespace fnt_test;

// Runs the server on small fonts built in memory and checks the results through return codes, the
// server's own counters and the size of the drawn glyphs. The fixture owns the bytes, streams and
// contexts behind the registered files, and the tests go from adding files through creating and
// activating a handle to rendering. The later tests put a glyph cache in front of the active
// scaler. The transform is 20 in 16.16 fixed point, so 500 font units come out 10 pixels wide.
const FNT_Fixed kTwenty[4] = {20 << 16, 0, 0, 20 << 16};

class FntServer : public ::testing::Test {
 protected:
  // The hooks go in before the first allocation. The name query is set before any file is added,
  // as names are read at that point.
  void SetUp() override {
    FNT_setMemoryHooks(FontAllocHook, FontFreeHook, FontReallocHook);
    server_ = FNT_newServer(nullptr);
    FNT_setNameQuery(server_, 3, 1, 1033, 1);
  }
  void TearDown() override {
    // The server goes first, since an open family still uses the streams; the streams go before
    // the contexts they were opened in, and the hooks last, after everything allocated through
    // them.
    FNT_destroyServer(server_, nullptr);
    // The streams are the caller's: the server only reads them.
    for (FNT_Stream* s : streams_) FNT_closeStream(s, nullptr);
    for (FNT_Context* c : contexts_) FNT_destroyContext(c);
    FNT_setMemoryHooks(nullptr, nullptr, nullptr);
  }
  std::int32_t Add(std::vector<std::uint8_t> file) {
    // The fixture holds on to the bytes because the stream is opened over them and the server
    // reads it again at activation.
    files_.push_back(std::make_unique<std::vector<std::uint8_t>>(std::move(file)));
    FNT_Context* c = FNT_newContext(nullptr);
    contexts_.push_back(c);
    FNT_Stream* s = FNT_openMemoryStream(files_.back()->data(), c, std::uint32_t(files_.back()->size()), nullptr);
    if (s) streams_.push_back(s);
    std::int32_t e = 0;
    FNT_addFontFile(server_, s, 0, &e);
    return e;
  }
  FNT_Server* server_ = nullptr;
  std::vector<std::unique_ptr<std::vector<std::uint8_t>>> files_;
  std::vector<FNT_Context*> contexts_;
  std::vector<FNT_Stream*> streams_;
};

// Glyph 0 is empty, glyph 1 is a box of the given width and glyph 2 a box 900 wide, which makes
// the bitmap width tell which glyph was drawn. The cmap leads from characters to these glyphs.
std::vector<std::uint8_t> BoxFont(const std::u16string& family, const std::map<std::uint32_t, std::uint32_t>& cmap,
                                  int width = 500) {
  return CompactFont({{}, CompactGlyph({Square(0, 0, width, 700)}), CompactGlyph({Square(0, 0, 900, 700)})}, cmap,
                     family);
}

// The third file joins family 0, which then has faces 0 and 2 as members.
TEST_F(FntServer, FacesWithOneFamilyNameFormOneFamily) {
  ASSERT_EQ(Add(BoxFont(u"Alpha", {{'A', 1}})), 0);
  ASSERT_EQ(Add(BoxFont(u"Beta", {{'A', 1}})), 0);
  ASSERT_EQ(Add(BoxFont(u"Alpha", {{'A', 1}})), 0);
  EXPECT_EQ(server_->faceCount, 3);
  EXPECT_EQ(server_->familyCount, 2);
  EXPECT_EQ(server_->families[0].memberCount, 2);
  EXPECT_EQ(Add({'n', 'o', 'p', 'e', 0, 0, 0, 0}), FNT_ERR_UNKNOWN_FORMAT);
  // A file that fails to open adds nothing and keeps what the server holds.
  auto bad = BoxFont(u"Gamma", {});
  // The offset skips a 12-byte header and two 16-byte table records, then 12 bytes into the third,
  // to the high byte of its length. The length becomes at least 0x7F000000.
  bad[12 + 16 * 2 + 12] = 0x7F;  // head's length leaves the file
  EXPECT_EQ(Add(bad), FNT_ERR_BAD_FONT);
  EXPECT_EQ(server_->faceCount, 3);
  std::int32_t e = 0;
  // Family 1 must still open after the two rejected files.
  EXPECT_NE(FNT_activateFamily(server_, FNT_createFamilyHandle(server_, 1, nullptr, kTwenty, nullptr, &e), &e), nullptr);
}

TEST_F(FntServer, TheHundredTwentyNinthLiveHandleFails) {
  ASSERT_EQ(Add(BoxFont(u"Alpha", {{'A', 1}})), 0);
  std::int32_t e = 0;
  // Handles 0 to 127 fill every slot once.
  for (int i = 0; i < 128; ++i) {
    EXPECT_NE(FNT_createFamilyHandle(server_, 0, nullptr, kTwenty, nullptr, &e), FNT_NO_HANDLE);
    ASSERT_EQ(e, 0);
  }
  EXPECT_EQ(FNT_createFamilyHandle(server_, 0, nullptr, kTwenty, nullptr, &e), FNT_NO_HANDLE);
  EXPECT_EQ(e, FNT_ERR_HANDLES_FULL);
  FNT_releaseFamilyHandle(server_, 5, &e);
  EXPECT_EQ(e, 0);
  // The slot no longer holds 5, so a second release is refused.
  FNT_releaseFamilyHandle(server_, 5, &e);
  EXPECT_EQ(e, FNT_ERR_BAD_HANDLE);
  // The counter stands at 128. Handles 128 to 132 meet taken slots 0 to 4, and 133 lands in slot
  // 5, which was just freed.
  EXPECT_NE(FNT_createFamilyHandle(server_, 0, nullptr, kTwenty, nullptr, &e), FNT_NO_HANDLE);
  // Family 3 does not exist either, but the check for free slots comes first.
  EXPECT_EQ(FNT_createFamilyHandle(server_, 3, nullptr, kTwenty, nullptr, &e), FNT_NO_HANDLE);
  EXPECT_EQ(e, FNT_ERR_HANDLES_FULL);
}

TEST_F(FntServer, TheHandleCounterWrapsAfter65535Handles) {
  ASSERT_EQ(Add(BoxFont(u"Alpha", {{'A', 1}})), 0);
  std::int32_t e = 0, wrapped = 0;
  // A refused request does not move the counter, so the loop below still starts at handle 0.
  EXPECT_EQ(FNT_createFamilyHandle(server_, 5, &wrapped, kTwenty, nullptr, &e), FNT_NO_HANDLE);
  EXPECT_EQ(e, FNT_ERR_FAMILY_RANGE);
  for (std::uint32_t i = 0; i < 65535; ++i) {
    const std::uint16_t h = FNT_createFamilyHandle(server_, 0, &wrapped, kTwenty, nullptr, &e);
    // With each handle released at once, its slot is free again when the counter returns to it,
    // and no number is skipped.
    ASSERT_EQ(h, i);
    FNT_releaseFamilyHandle(server_, h, &e);
  }
  EXPECT_EQ(wrapped, 0);
  // The counter has reached 0xFFFF, which is not issued, so this call wraps to 0 and sets the
  // flag.
  EXPECT_EQ(FNT_createFamilyHandle(server_, 0, &wrapped, kTwenty, nullptr, &e), 0);
  EXPECT_EQ(wrapped, 1);
  EXPECT_EQ(FNT_createFamilyHandle(server_, 0, &wrapped, kTwenty, nullptr, &e), 1);
}

// Both members have A, and the last one wins: 300 units at 20 pixels per 1000 give 6. The last
// member lacks B, so the first draws its 900 units, giving 18.
TEST_F(FntServer, AFamilyDrawsACharacterMissingInItsLastMemberFromAnEarlierOne) {
  ASSERT_EQ(Add(BoxFont(u"Alpha", {{'A', 1}, {'B', 2}}, 500)), 0);
  ASSERT_EQ(Add(BoxFont(u"Alpha", {{'A', 1}}, 300)), 0);
  std::int32_t e = 0;
  const std::uint16_t h = FNT_createFamilyHandle(server_, 0, nullptr, kTwenty, nullptr, &e);
  FNT_Scaler* s = FNT_activateFamily(server_, h, &e);
  ASSERT_NE(s, nullptr);
  FNT_renderGlyph(s, 'A', 0, 0, 3, FNT_RENDER_BITMAP, &e);
  ASSERT_EQ(e, 0);
  EXPECT_EQ(s->glyph.width, 6);  // the last member's narrow A
  FNT_renderGlyph(s, 'B', 0, 0, 3, FNT_RENDER_BITMAP, &e);
  ASSERT_EQ(e, 0);
  EXPECT_EQ(s->glyph.width, 18);  // B from the first member
  // Glyph indexes run through the members, first member first.
  FNT_renderGlyph(s, 3 + 1, 0, 0, 3, FNT_RENDER_BITMAP | FNT_RENDER_GLYPH_INDEX, &e);
  // The first member has glyphs 0 to 2, so index 4 is glyph 1 of the second, the narrow box.
  EXPECT_EQ(s->glyph.width, 6);
}

TEST_F(FntServer, AnErrorInARenderEndsOnlyThatFamily) {
  // Glyph 1 is a composite whose one part is glyph 1 itself, so drawing it cannot succeed.
  ASSERT_EQ(Add(CompactFont({{}, CompactComposite({{1, 0, 0}})}, {{'A', 1}}, u"Loop")), 0);
  ASSERT_EQ(Add(BoxFont(u"Alpha", {{'A', 1}})), 0);
  std::int32_t e = 0;
  const std::uint16_t loop = FNT_createFamilyHandle(server_, 0, nullptr, kTwenty, nullptr, &e);
  const std::uint16_t good = FNT_createFamilyHandle(server_, 1, nullptr, kTwenty, nullptr, &e);
  FNT_Scaler* s = FNT_activateFamily(server_, loop, &e);
  ASSERT_NE(s, nullptr);
  FNT_renderGlyph(s, 'A', 0, 0, 3, FNT_RENDER_BITMAP, &e);
  EXPECT_EQ(e, FNT_ERR_BAD_FONT);
  EXPECT_EQ(server_->activeScaler, nullptr);
  // The failed mark stays on the handle, and opening it again is refused without touching the
  // font.
  EXPECT_EQ(FNT_activateFamily(server_, loop, &e), nullptr);
  EXPECT_EQ(e, FNT_ERR_CONTEXT_STATE);
  s = FNT_activateFamily(server_, good, &e);
  ASSERT_NE(s, nullptr);
  FNT_renderGlyph(s, 'A', 0, 0, 3, FNT_RENDER_BITMAP, &e);
  EXPECT_EQ(e, 0);
  // Handle 77 was never issued; its slot still holds FNT_NO_HANDLE.
  EXPECT_EQ(FNT_activateFamily(server_, 77, &e), nullptr);
  EXPECT_EQ(e, FNT_ERR_BAD_HANDLE);
}

// ---- glyph cache ------------------------------------------------------------

TEST_F(FntServer, ACacheBelow576BytesIsRefused) {
  std::int32_t e = 0;
  EXPECT_EQ(FNT_newCache(575, &e), nullptr);
  FNT_Cache* c = FNT_newCache(576, &e);
  EXPECT_NE(c, nullptr);
  FNT_destroyCache(c, &e);
  FNT_flushCache(nullptr, &e);
  EXPECT_EQ(e, FNT_ERR_NO_CONTEXT);
}

// A, B and C share one glyph but are cached under their own character codes, so they take three
// entries of equal size.
TEST_F(FntServer, TheLeastRecentlyUsedGlyphIsEvictedFirst) {
  // D is a thin glyph: the block that B leaves is enough for it, with the
  // room a free block keeps for its own header.
  ASSERT_EQ(Add(CompactFont({{}, CompactGlyph({Square(0, 0, 500, 700)}), CompactGlyph({Square(0, 0, 100, 700)})},
                            {{'A', 1}, {'B', 1}, {'C', 1}, {'D', 2}})),
            0);
  std::int32_t e = 0;
  const std::uint16_t h = FNT_createFamilyHandle(server_, 0, nullptr, kTwenty, nullptr, &e);
  FNT_Scaler* s = FNT_activateFamily(server_, h, &e);
  ASSERT_NE(s, nullptr);
  // Each glyph is 10 x 14 bytes with its entry header: room for three.
  FNT_Cache* cache = FNT_newCache(3 * (140 + sizeof(FNT_CacheEntry) + 8) + sizeof(FNT_FreeBlock) + 8, &e);
  ASSERT_NE(cache, nullptr);
  FNT_setCacheKey(cache, 20, nullptr, nullptr);
  auto get = [&](char c) { FNT_cacheGetOrRender(cache, h, s, std::uint32_t(c), 0, 0, 3, FNT_RENDER_BITMAP, &e); };
  // A lookup that hits also counts as a use, so calling this changes which entry is evicted next.
  auto cached = [&](char c) { return FNT_cacheGet(cache, h, s, std::uint32_t(c), 0, 0, 3, 0, &e) == 1; };
  get('A');
  get('B');
  get('C');
  EXPECT_EQ(cache->entryCount, 3);
  EXPECT_TRUE(cached('A'));  // A becomes the most recent
  get('D');                  // evicts B
  EXPECT_EQ(cache->entryCount, 3);
  EXPECT_FALSE(cached('B'));
  EXPECT_TRUE(cached('A'));
  EXPECT_TRUE(cached('C'));
  EXPECT_TRUE(cached('D'));
  EXPECT_TRUE(cached('A'));
  // A hit hands out the cached bitmap and its metrics.
  EXPECT_EQ(s->glyph.width, 10);
  EXPECT_EQ(s->glyph.bitmap[0], 126);
  // Another size key, another glyph.
  FNT_setCacheKey(cache, 20 + 256, nullptr, nullptr);
  // The size key is part of the lookup, so A stored under 20 is not found under 276.
  EXPECT_FALSE(cached('A'));
  FNT_flushCache(cache, &e);
  FNT_setCacheKey(cache, 20, nullptr, nullptr);
  EXPECT_FALSE(cached('A'));
  // After a flush the free list is a single block as large as the arena.
  EXPECT_EQ(cache->freeList->size, cache->arenaSize);
  FNT_destroyCache(cache, &e);
}

TEST_F(FntServer, FreedBlocksMergeWithTheirNeighbours) {
  ASSERT_EQ(Add(BoxFont(u"Alpha", {{'A', 1}, {'B', 1}})), 0);
  std::int32_t e = 0;
  const std::uint16_t h = FNT_createFamilyHandle(server_, 0, nullptr, kTwenty, nullptr, &e);
  FNT_Scaler* s = FNT_activateFamily(server_, h, &e);
  FNT_Cache* cache = FNT_newCache(0x8000, &e);
  FNT_setCacheKey(cache, 20, nullptr, nullptr);
  for (char c = 'A'; c <= 'B'; ++c) FNT_cacheGetOrRender(cache, h, s, std::uint32_t(c), 0, 0, 3, FNT_RENDER_BITMAP, &e);
  // Fill the rest with one-off keys until the first two are evicted, then
  // check the free list stays one sorted run per gap.
  for (int k = 0; k < 400; ++k) {
    // A new size key on every pass forces a new entry. At 140 bitmap bytes each, 400 entries need
    // at least 56000 bytes, more than the 32768 available.
    FNT_setCacheKey(cache, 100 + k, nullptr, nullptr);
    FNT_cacheGetOrRender(cache, h, s, 'A', 0, 0, 3, FNT_RENDER_BITMAP, &e);
  }
  std::size_t free = 0, used = 0;
  for (FNT_FreeBlock* b = cache->freeList; b; b = b->next) {
    // The strict comparison demands a gap between neighbours: equal addresses would mean two
    // touching blocks that were not merged.
    if (b->next) EXPECT_LT(reinterpret_cast<std::uint8_t*>(b) + b->size, reinterpret_cast<std::uint8_t*>(b->next));
    free += b->size;
  }
  for (FNT_CacheEntry* en = cache->mostRecent; en; en = en->older) used += en->blockSize;
  // Free and used blocks together must cover the arena, with no bytes lost in between.
  EXPECT_EQ(free + used, cache->arenaSize);
  FNT_destroyCache(cache, &e);
}

// The cache keeps bitmaps, not outlines: a hit asked to keep the outline
// runs the pipeline again for it (no bitmap) and still hands out the
// cached bitmap and metrics; a plain hit leaves the last outline alone.
TEST_F(FntServer, AHitThatKeepsTheOutlineProducesItAgain) {
  ASSERT_EQ(Add(CompactFont({{}, CompactGlyph({Square(0, 0, 500, 700)}), CompactGlyph({Square(0, 0, 100, 700)})},
                            {{'A', 1}, {'D', 2}})),
            0);
  std::int32_t e = 0;
  const std::uint16_t h = FNT_createFamilyHandle(server_, 0, nullptr, kTwenty, nullptr, &e);
  FNT_Scaler* s = FNT_activateFamily(server_, h, &e);
  ASSERT_NE(s, nullptr);
  FNT_Cache* cache = FNT_newCache(0x8000, &e);
  FNT_setCacheKey(cache, 20, nullptr, nullptr);
  FNT_cacheGetOrRender(cache, h, s, 'A', 0, 0, 3, FNT_RENDER_BITMAP, &e);
  const std::uint8_t* bitmapA = s->glyph.bitmap;
  const std::int32_t widthA = s->glyph.width;
  FNT_cacheGetOrRender(cache, h, s, 'D', 0, 0, 3, FNT_RENDER_BITMAP, &e);
  // Measures the width of the outline the scaler holds now, which shows whose outline it is.
  const auto span = [&] {
    std::int32_t xMin = 1 << 30, xMax = -(1 << 30);
    for (std::int32_t k = 0; k < s->outline.pointCount; ++k)
      xMin = std::min(xMin, s->outline.x[k]), xMax = std::max(xMax, s->outline.x[k]);
    return xMax - xMin;
  };
  const std::int32_t spanD = span();
  EXPECT_EQ(FNT_cacheGet(cache, h, s, 'A', 0, 0, 3, FNT_RENDER_BITMAP, &e), 1);
  EXPECT_EQ(span(), spanD);  // still D's outline
  EXPECT_EQ(FNT_cacheGet(cache, h, s, 'A', 0, 0, 3, FNT_RENDER_BITMAP | FNT_RENDER_KEEP_OUTLINE, &e), 1);
  EXPECT_EQ(e, 0);
  // A's square is five times D's: 500 and 100 font units at 20 ppem.
  EXPECT_EQ(span(), 5 * spanD);
  // The outline was made again, but the bitmap is the very one the cache handed out before.
  EXPECT_EQ(s->glyph.bitmap, bitmapA);
  EXPECT_EQ(s->glyph.width, widthA);
  // Neither hit added an entry.
  EXPECT_EQ(cache->entryCount, 2);
  FNT_destroyCache(cache, &e);
}

}  // namespace
