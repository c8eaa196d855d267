// Start, frame, input posts and shutdown of the runtime.
#include "engine/vectorui/runtime/kelruntime.h"

#include "engine/vectorui/runtime/kelstring.h"
#include "engine/vectorui/runtime/object.h"
#include "engine/vectorui/runtime/stringpool.h"
#include "engine/vectorui/runtime/testhost_test.h"

namespace {
using kel_test::Log;

// Walks the first fourteen words of the record as one array, so the order of the fields counts as
// well as their defaults: moving or inserting one shifts all later comparisons.
TEST(KelRuntime, DefaultsOfTheInitRecord) {
  KelInitParameters p;
  const int want[] = {512, 512, 64, 256, 64, 256, 384, 64, 384, 32, 256, 1024, 128, 8};
  const std::int32_t* fields = &p.reserved1;
  for (int i = 0; i < 14; ++i) EXPECT_EQ(fields[i], want[i]) << "field " << i + 1;
  EXPECT_FALSE(p.textFieldOption3);
}

// What a started runtime looks like, to compare two starts.
std::vector<long> Snapshot() {
  // A missing part is recorded as -1, which no started runtime should show. The live block count
  // and the reference count of one pool string reveal anything an earlier run left behind.
  std::vector<long> s;
  s.push_back(KelPendingValues() ? KelPendingValues()->capacity : -1);
  s.push_back(KelString::InternBucketCount());
  s.push_back(KelActionInterpreter::Get() ? KelActionInterpreter::Get()->registerCount : -1);
  s.push_back(KelGetInputLog() ? KelGetInputLog()->capacity : -1);
  s.push_back(static_cast<long>(Log().blocks.size()));
  s.push_back(StringPool::GetString(SC_this)->GetInternalRefCount());
  s.push_back(KelUndefined() != nullptr);
  return s;
}

TEST(KelRuntime, StartTwiceAfterShutdownGivesTheSameStateAndReturnsEveryBlock) {
  Log() = kel_test::HostLog();
  kel_test::InstallHost(false);
  KelInitialize(nullptr);
  ASSERT_TRUE(KelIsInitialized());
  EXPECT_NE(g_KelUserFunctions.memFreeSized, nullptr);  // filled in for the host
  std::vector<long> first = Snapshot();
  KelShutdown();
  EXPECT_TRUE(Log().blocks.empty());
  EXPECT_FALSE(KelIsInitialized());
  // The table goes last in KelShutdown; releasing a non-null block after this would end the
  // process in Installed.
  EXPECT_EQ(KelHostFunctions(), nullptr);
  KelInitParameters p;
  // Null and a default-built record must lead to the same sizes, so this start has to match the
  // first snapshot.
  KelInitialize(&p);
  EXPECT_EQ(Snapshot(), first);
  KelShutdown();
  KelInitialize(&p);
  EXPECT_EQ(Snapshot(), first);
  KelShutdown();
  EXPECT_TRUE(Log().blocks.empty());
  EXPECT_EQ(Log().sizedFrees, 0);  // none reached: the filled-in slot frees unsized
}

TEST(KelRuntime, ShutdownReturnsValuesObjectsAndCycles) {
  Log() = kel_test::HostLog();
  kel_test::InstallHost();
  KelInitParameters p;
  p.pendingValues = 16384;
  // With 0 no cache vector is created, and KelShutdown then skips both the destroySpriteCache step
  // and the collection request tied to it.
  p.spriteCache = 0;
  KelInitialize(&p);
  KelObject* a = KelObject::Create();
  KelObject* b = KelObject::Create();
  a->Set(GWStringC("other"), b);
  b->Set(GWStringC("other"), a);  // a cycle only the shutdown pass frees
  KelString::Intern("constant");
  KelString* s = KelString::Create(GWStringC("text"));
  s->GetBuiltinMember(s, GWStringC("split"));
  for (int i = 0; i < 100; ++i) KelFloat::Create(i);
  KelUpdate(16);
  KelShutdown();
  EXPECT_TRUE(Log().blocks.empty()) << Log().blocks.size();
}

TEST(KelRuntime, InputPosts) {
  Log() = kel_test::HostLog();
  kel_test::InstallHost();
  KelPostKey(1, 0, 1);  // before start: ignored
  KelInitParameters p;
  // Four words are just enough for the mouse word and the three key words below, so the fifth
  // distinct post meets a full log.
  p.inputLog = 4;
  KelInitialize(&p);
  KelInputLog* log = KelGetInputLog();
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->count, 0);
  KelPostMouse(100, 200);
  KelPostMouse(100, 200);  // same word twice: logged once
  EXPECT_EQ(log->count, 1);
  // 100 << 15 | 200 is 3277000, and shifted by 2 it is 13108000. Bit 0 stays clear in a mouse
  // word, while key and stick words set it.
  EXPECT_EQ(log->words[0], ((100u << 15) | 200u) << 2);
  KelPostKey(65, 0, 1);
  KelPostKey(66, 1, 2);
  EXPECT_EQ(log->words[1], (65u << 17) | (1u << 2) | 1u);
  // Key 66 gives 8650752, event type 1 adds 1024, device 2 adds 8 and the low bit 1, in all
  // 8651785.
  EXPECT_EQ(log->words[2], (66u << 17) | (1u << 10) | (2u << 2) | 1u);
  // Only the last word is compared, so 65 is logged again once 66 stands between.
  KelPostKey(65, 0, 1);  // A, B, A: three words
  EXPECT_EQ(log->count, 4);
  KelPostKey(67, 0, 1);  // full: dropped
  EXPECT_EQ(log->count, 4);
  KelUpdate(16);  // no root movie: the log is emptied
  EXPECT_EQ(log->count, 0);
  KelPostStick(0.5f, -0.25f, 3, kKelStickRight);
  // The word carries only stick and pad; the position goes to sticks[502 - 501]. A repeated post
  // therefore still updates the position even when its word is skipped as a duplicate.
  EXPECT_EQ(log->words[0], (((502u << 15) | 3u) << 2) | 1u);
  EXPECT_EQ(log->sticks[1].pad, 3);
  EXPECT_EQ(log->sticks[1].x, 0.5f);
  KelShutdown();
  KelPostMouse(1, 1);
  // The local pointer still names the freed record here, so the log has to be asked for again.
  EXPECT_EQ(KelGetInputLog(), nullptr);
  EXPECT_TRUE(Log().blocks.empty());
}

TEST(KelRuntime, UpdateFlushesAndRunsTheRequestedCollectionOnce) {
  Log() = kel_test::HostLog();
  kel_test::InstallHost();
  static int collections = 0;
  // The counter is static so that the captureless lambda can reach it, and it is zeroed because it
  // outlives a single run of the test.
  collections = 0;
  // Set before KelInitialize, since the stage fills only the seams that are still free.
  KelGetLifecycleSeams().collect = [] { ++collections; };
  KelInitialize(nullptr);
  KelInteger* v = KelInteger::Create(5);
  EXPECT_TRUE(v->IsPending());
  KelRequestCollection();
  // Both requests set the same flag, so the next update collects once and the one after it not at
  // all.
  KelRequestCollection();
  KelUpdate(16);
  EXPECT_FALSE(v->IsPending());
  EXPECT_EQ(collections, 1);
  KelUpdate(16);
  EXPECT_EQ(collections, 1);
  KelShutdown();
  // The seams outlive KelShutdown; left in place, this counter would stand in for the collector in
  // later tests.
  KelGetLifecycleSeams().collect = nullptr;
  EXPECT_TRUE(Log().blocks.empty());
}

}  // namespace

namespace {
int g_managerUpdates = 0;
bool g_live = false;
bool AdvanceRoot(int) { return g_live; }
void UpdateManager() { ++g_managerUpdates; }

TEST(KelRuntime, UpdateWithoutALiveRootUpdatesTheManagerAndDropsInput) {
  Log() = kel_test::HostLog();
  kel_test::InstallHost();
  KelLifecycleSeams& seams = KelGetLifecycleSeams();
  seams.advanceRoot = AdvanceRoot;
  seams.updateMovieManager = UpdateManager;
  g_managerUpdates = 0;
  KelInitialize(nullptr);
  g_live = true;
  KelPostKey(1, 0, 1);
  KelUpdate(16);  // a live root: the frame loop owns the log and the manager
  EXPECT_EQ(g_managerUpdates, 0);
  EXPECT_EQ(KelGetInputLog()->count, 1);
  g_live = false;
  KelUpdate(16);
  EXPECT_EQ(g_managerUpdates, 1);
  EXPECT_EQ(KelGetInputLog()->count, 0);
  KelRenderStage();
  KelShutdown();
  KelRenderStage();  // after shutdown: returns at once
  // Resets the whole record, including what the stage filled in, and only after KelShutdown, which
  // still runs its steps through these seams.
  seams = KelLifecycleSeams();
  EXPECT_TRUE(Log().blocks.empty());
}
}  // namespace
