// Text shapes: invalidation only on change, pool exhaustion and reset,
// CollectDirty, the text texture cache's hash, order and keyed search, and
// the general pool with its queue.
#include "engine/hud/overlay/textshapes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace RenderManager;

// Makes a distinct non-null pointer for each n above 0 (n = 2 gives address 32). No object lies
// behind it, so the tests only compare it, and the cache test nulls the stored ones before it
// calls Release.
GWLAB::TextureBase* FakeTexture(std::uintptr_t n) { return reinterpret_cast<GWLAB::TextureBase*>(n * 16); }

TEST(TextShapes, SetTextInvalidatesOnlyOnChange)
{
    StringShapeImpl s;
    s.SetText("KEEPER");
    // A new shape starts dirty, so the flag is cleared by hand; otherwise the next check could not
    // tell whether SetText had invalidated. The layout sizes are made non-zero for the same
    // reason, as Invalidate sets them to 0.
    s.dirty = false;
    s.layoutWidth = 40, s.layoutHeight = 12;
    s.SetText("KEEPER");
    EXPECT_FALSE(s.dirty);
    EXPECT_EQ(s.layoutWidth, 40);
    s.SetText("STRIKER");
    EXPECT_TRUE(s.dirty);
    EXPECT_EQ(s.layoutWidth, 0);
    EXPECT_EQ(s.layoutHeight, 0);
    s.dirty = false;
    s.SetText(nullptr);
    EXPECT_TRUE(s.dirty);
    EXPECT_EQ(s.text.size(), 0);
    s.dirty = false;
    // Null has already left the text empty, so "" is no change.
    s.SetText("");
    EXPECT_FALSE(s.dirty);
    // A text past the inline buffer moves to the heap whole.
    const std::string longName(100, 'x');
    s.SetText(longName.c_str());
    EXPECT_EQ(std::string(s.text.c_str()), longName);
    EXPECT_FALSE(s.text.IsInline());

    s.dirty = false;
    // The size starts at 0, so setting 0 changes nothing and 16 is the first real change.
    s.SetPointSize(0);
    EXPECT_FALSE(s.dirty);
    s.SetPointSize(16);
    EXPECT_TRUE(s.dirty);
    s.dirty = false;
    // Both options still hold their initial 0, so clearing them must not cost a new layout; with
    // optionB at 3 below, the same call does invalidate.
    s.ClearOptionA();
    s.ClearOptionB();
    EXPECT_FALSE(s.dirty);
    s.optionB = 3;
    s.ClearOptionB();
    EXPECT_TRUE(s.dirty);
    EXPECT_EQ(s.optionB, 0);
}

TEST(TextShapes, PoolHandsOutItsSizeThenNone)
{
    TextShapePool pool;
    pool.Reset(kTextShapePoolSize);
    // The capacity is not the number handed out: 512 here, while the loop below gets just the 140
    // asked for.
    EXPECT_EQ(pool.capacity, 512);
    std::vector<StringShape*> got;
    while (StringShape* s = pool.Acquire(160, 32)) got.push_back(s);
    ASSERT_EQ(got.size(), 140u);
    EXPECT_EQ(got[0]->pool, &pool);
    EXPECT_EQ(got[139]->boxWidth, 160);
    EXPECT_EQ(got[139]->boxHeight, 32);
    // One Reset takes back all 140 shapes without their being returned singly, and handing out
    // starts again at the first slot with an empty text.
    pool.Reset(140);
    StringShape* first = pool.Acquire(0, 0);
    EXPECT_EQ(first, &pool.shapes[0]);
    EXPECT_EQ(first->text.size(), 0);
}

TEST(TextShapes, AcquireSkipsAHeldShape)
{
    TextShapePool pool;
    pool.Reset(4);
    // The pool pointer marks a shape as held. Slot 0 is marked by hand while the pool has handed
    // out nothing, so Acquire has to look at the mark and move on to slot 1.
    pool.shapes[0].pool = &pool;  // held already
    StringShape* s = pool.Acquire(0, 0);
    EXPECT_EQ(s, &pool.shapes[1]);
}

TEST(TextShapes, CollectDirtyOnceAfterChanges)
{
    TextShapePool pool;
    EXPECT_FALSE(pool.CollectDirty());  // empty pool
    pool.Reset(10);
    EXPECT_FALSE(pool.CollectDirty());  // nothing held
    StringShape* a = pool.AcquireText(18, "HOME");
    pool.AcquireText(18, "AWAY");
    pool.AcquireText(14, "1-0");
    EXPECT_EQ(a->pointSize, 18);
    EXPECT_EQ(std::string(a->text.c_str()), "HOME");
    // The first call reports the three new shapes and cleans them all, so the second has nothing
    // to report.
    EXPECT_TRUE(pool.CollectDirty());
    EXPECT_FALSE(pool.CollectDirty());
    // Setting the same text leaves the shape clean, so there is still nothing to collect.
    a->SetText("HOME");
    EXPECT_FALSE(pool.CollectDirty());
    a->SetText("HOSTS");
    EXPECT_TRUE(pool.CollectDirty());
    EXPECT_FALSE(a->dirty);
}

TEST(TextShapes, HashCountsTheTerminatingZero)
{
    EXPECT_EQ(TextTextureCache::Hash(""), 0u);
    // The hash starts at 0, so "A" gives 65, and the terminating zero then multiplies once more:
    // 65 * 33 + 0 = 2145.
    EXPECT_EQ(TextTextureCache::Hash("A"), 65u * 33u);
    EXPECT_EQ(TextTextureCache::Hash("AB"), (65u * 33u + 66u) * 33u);
    // Two-character collisions: "Aa" and "B@" (65*33+97 = 66*33+64).
    EXPECT_EQ(TextTextureCache::Hash("Aa"), TextTextureCache::Hash("B@"));
}

TEST(TextShapes, CacheFindsByTextAndKeys)
{
    TextTextureCache cache;
    cache.Create();
    std::int32_t w = 0, h = 0;
    EXPECT_EQ(cache.Find("Aa", 1, 2, 3, &w, &h), nullptr);
    ASSERT_TRUE(cache.Add("Aa", 1, 2, 3, FakeTexture(1), 40, 16));
    // With hash and keys equal to the first record's, only the stored text can tell these two
    // apart. The third record has the first one's text and differs in the last key alone.
    ASSERT_TRUE(cache.Add("B@", 1, 2, 3, FakeTexture(2), 41, 17));  // same hash, same keys
    ASSERT_TRUE(cache.Add("Aa", 1, 2, 4, FakeTexture(3), 42, 18));
    // Twenty more texts with other hashes, so that records must be placed among those already
    // there. Their texture numbers start at 10, clear of 1 to 3 above.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(cache.Add(std::to_string(i * 7919).c_str(), i, 0, 0, FakeTexture(10 + i), i, i));
    EXPECT_EQ(cache.Find("Aa", 1, 2, 3, &w, &h), FakeTexture(1));
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 16);
    EXPECT_EQ(cache.Find("B@", 1, 2, 3, &w, &h), FakeTexture(2));
    EXPECT_EQ(cache.Find("Aa", 1, 2, 4, &w, &h), FakeTexture(3));
    EXPECT_EQ(cache.Find("Aa", 9, 2, 3, &w, &h), nullptr);
    EXPECT_EQ(cache.Find("Ab", 1, 2, 3, &w, &h), nullptr);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(cache.Find(std::to_string(i * 7919).c_str(), i, 0, 0, &w, &h), FakeTexture(10 + i)) << i;
    // Entries stay in ascending hash order. Equal neighbours are allowed, as the three records
    // sharing the hash of "Aa" sit side by side.
    for (std::int32_t i = 1; i < cache.count; ++i) EXPECT_LE(cache.entries[i - 1].hash, cache.entries[i].hash);
    // Equal hashes keep their insertion order.
    std::int32_t firstAa = 0;
    while (cache.entries[firstAa].hash != TextTextureCache::Hash("Aa")) ++firstAa;
    EXPECT_EQ(cache.entries[firstAa].record->texture, FakeTexture(1));
    EXPECT_EQ(cache.entries[firstAa + 1].record->texture, FakeTexture(2));
    EXPECT_EQ(cache.entries[firstAa + 2].record->texture, FakeTexture(3));
    // Released without a texture manager: the records go, textures are not touched.
    for (std::int32_t i = 0; i < cache.count; ++i) cache.entries[i].record->texture = nullptr;
    cache.Release();
    EXPECT_FALSE(cache.Exists());
    cache.ReleaseIfPresent();
}

TEST(TextShapes, FullCacheRefusesAdd)
{
    TextTextureCache cache;
    cache.Create();
    // All 100 records share one text and so one hash, and differ in the first key alone; each
    // still takes an entry of its own, which fills the cache.
    for (int i = 0; i < TextTextureCache::kCapacity; ++i) ASSERT_TRUE(cache.Add("same", i, 0, 0, nullptr, 0, 0));
    EXPECT_FALSE(cache.Add("other", 0, 0, 0, nullptr, 0, 0));
    EXPECT_EQ(cache.count, 100);
    // The record for key 99 exists, but a stored null texture gives the same result as a miss. The
    // width and height pointers may be null when the caller does not want the size.
    EXPECT_EQ(cache.Find("same", 99, 0, 0, nullptr, nullptr), nullptr);  // null texture stored
    cache.Release();
}

std::vector<std::string> g_queuedTexts;
float g_scaleX = 0, g_scaleY = 0;
// Stands in for the HUD's text drawing. It copies each text into a string so that it can be
// checked after the queue has been emptied, and keeps the scale of the last call.
void RecordQueued(const QueuedText& t, float sx, float sy)
{
    g_queuedTexts.push_back(t.text.c_str());
    g_scaleX = sx, g_scaleY = sy;
}

TEST(TextShapes, GeneralPoolAndQueue)
{
    TextShapes_init();
    StringShape* s = TextShapes_acquireText("PLAYER");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->pointSize, 14);
    StringShape* b = TextShapes_acquireBoxed(160, 32, 18);
    EXPECT_EQ(b->boxWidth, 160);
    EXPECT_EQ(b->pointSize, 18);
    EXPECT_TRUE(TextShapes_collectDirty());
    EXPECT_FALSE(TextShapes_collectDirty());
    // Starts at 2 because s and b already hold two of the 140 shapes.
    for (int i = 2; i < kTextShapePoolSize; ++i) ASSERT_NE(TextShapes_acquireText("x"), nullptr);
    EXPECT_EQ(TextShapes_acquireText("one too many"), nullptr);

    g_queuedTexts.clear();
    TextShapes_setQueueDrawer(&RecordQueued);
    TextShapes_setScreen(1280, 720, true);
    for (int i = 0; i < kTextQueueSize; ++i) EXPECT_TRUE(TextShapes_queue(1, 2, 0xffffffffu, std::to_string(i).c_str()));
    // A full queue refuses the new text and keeps the old ones; the last text drawn below is still
    // "15".
    EXPECT_FALSE(TextShapes_queue(1, 2, 0, "17th"));
    s->SetText("CHANGED");
    TextShapes_markDrawn();
    TextShapes_endFrame();
    EXPECT_FALSE(s->dirty);  // collected at the end of the frame
    ASSERT_EQ(g_queuedTexts.size(), 16u);
    EXPECT_EQ(g_queuedTexts[15], "15");
    // On a wide screen both factors are 1.5, which is 720 / 480; the width alone would give 1280 /
    // 640 = 2.
    EXPECT_FLOAT_EQ(g_scaleX, 1.5f);
    EXPECT_FLOAT_EQ(g_scaleY, 1.5f);
    EXPECT_EQ(TextShapes_queued(), 0);
    TextShapes_release();
    EXPECT_EQ(TextShapes_acquireText("after release"), nullptr);
    EXPECT_FALSE(TextShapes_queue(0, 0, 0, "after release"));
    // The drawer is global state, so it is taken out again before another test runs.
    TextShapes_setQueueDrawer(nullptr);
}

}  // namespace
