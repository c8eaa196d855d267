// Addresses, workers and pools.
#include "peerwire/net/mempool.h"
#include "peerwire/net/ssaddress.h"
#include "peerwire/net/worker.h"
#include "platform/base/clocks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(SSAddressTest, FromNumbersHasSocketAddressBytes) {
  SSAddress a(0x7F000001u, 80);
  const std::uint8_t want[8] = {0x02, 0x00, 0x00, 0x50, 0x7F, 0x00, 0x00, 0x01};
  EXPECT_EQ(std::memcmp(&a, want, 8), 0);
  EXPECT_EQ(a.hostPort, 0);
  EXPECT_EQ(a.GetPort(), 80);
  EXPECT_EQ(a.hostPort, 80);
  EXPECT_STREQ(a.GetText(), "127.0.0.1");
}

TEST(SSAddressTest, TextNullAndFailedLookup) {
  SSAddress fromText("10.0.0.1", 5000);
  SSAddress fromNumber(0x0A000001u, 5000);
  EXPECT_EQ(std::memcmp(&fromText, &fromNumber, 16), 0);
  EXPECT_TRUE(fromText.SameEndpoint(fromNumber));

  SSAddress any(nullptr, 7);
  EXPECT_EQ(any.address, 0u);
  EXPECT_EQ(any.GetPort(), 7);

  // A name no resolver accepts (an empty label) fails without any query.
  SSAddress bad("bad..host", 5000);
  const std::uint8_t want[16] = {0x02, 0x00};
  EXPECT_EQ(std::memcmp(&bad, want, 16), 0);

  SSAddress local("localhost", 9);
  EXPECT_EQ(local.HostOrderAddress() >> 24, 127u);
}

TEST(SSAddressTest, CachesDoNotTakePartInEqualityButOrderIsBytewise) {
  SSAddress a(0x7F000001u, 1000), b(0x7F000001u, 1000);
  a.GetText();
  b.GetPort();
  EXPECT_TRUE(a.SameEndpoint(b));
  SSAddress c(0x7F000001u, 1001);
  EXPECT_EQ(a.Compare(c), -1);  // port bytes 03 E8 < 03 E9
  EXPECT_EQ(c.Compare(a), 1);
  SSAddress d(0x80000000u, 1);
  EXPECT_EQ(SSAddress(0x7F000001u, 0x0200).Compare(d), 1);  // port compares before address
}

struct NetworkGuard {
  NetworkGuard() { EXPECT_EQ(StartNetwork(), S_OK); }
  ~NetworkGuard() { EXPECT_EQ(StopNetwork(), S_OK); }
};

TEST(SSSocketRecordTest, CreateKindsAndClose) {
  NetworkGuard net;
  ::testing::internal::CaptureStdout();
  SSSocketRecord none = CreateSocket(3, SSAddress(0x7F000001u, 0), true);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(none.Valid());
  EXPECT_EQ(none.LogHandle(), -1);
  EXPECT_EQ(CloseSocket(none.handle), SS_FAIL);

  SSSocketRecord tcp = CreateSocket(SS_SOCKET_TCP, SSAddress(0x7F000001u, 0), false);
  ASSERT_TRUE(tcp.Valid());
  SSSocketRecord udp = CreateSocket(SS_SOCKET_UDP, SSAddress(0x7F000001u, 0), true);
  ASSERT_TRUE(udp.Valid());
  EXPECT_NE(udp.local.GetPort(), 0);  // the ephemeral port is known
  ::testing::internal::CaptureStdout();
  SSSocketRecord clash = CreateSocket(SS_SOCKET_UDP, udp.local, true);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "create udp socket error [10048]\n");
  EXPECT_FALSE(clash.Valid());
  CloseSocketRecord(udp);
  EXPECT_FALSE(udp.Valid());
  EXPECT_EQ(udp.kind, SS_SOCKET_UDP);
  EXPECT_EQ(udp.bindFlag, 0);
  EXPECT_EQ(CloseSocket(tcp.handle), S_OK);
}

struct Rounds {
  std::atomic<int> calls{0};
  std::vector<DWORD> times;
  std::vector<DWORD> rounds;
};

DWORD Count(void* p, DWORD round, DWORD) {
  auto* r = static_cast<Rounds*>(p);
  if (r->calls < 64) {
    r->times.push_back(timeGetTime());
    r->rounds.push_back(round);
  }
  r->calls++;
  return 0;
}

TEST(SSWorkerThreadTest, PeriodZeroRunsBackToBackPeriodSpacesRounds) {
  Rounds fast;
  SSWorkerThread* w = SSStartWorker(&Count, &fast, 0, true);
  while (fast.calls < 1000) std::this_thread::yield();
  SSStopWorker(w);
  EXPECT_EQ(w, nullptr);

  Rounds slow;
  w = SSStartWorker(&Count, &slow, 100, true);
  while (slow.calls < 3) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  SSStopWorker(w);
  ASSERT_GE(slow.times.size(), 3u);
  EXPECT_GE(slow.times[1] - slow.times[0], 100u);
  EXPECT_GE(slow.times[2] - slow.times[1], 100u);
}

TEST(SSWorkerThreadTest, PauseResumeKeepsRoundCountAndStopOfPausedWorkerCallsNothing) {
  Rounds r;
  SSWorkerThread* w = SSStartWorker(&Count, &r, 10, true);
  while (r.calls < 3) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  w->Pause();
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  int paused = r.calls;
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  EXPECT_EQ(r.calls, paused);
  w->Resume();
  while (r.calls < paused + 2) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  w->Pause();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  int before = r.calls;
  SSStopWorker(w);
  EXPECT_EQ(r.calls, before);
  for (std::size_t i = 0; i < r.rounds.size(); ++i) EXPECT_EQ(r.rounds[i], i);
}

TEST(SSWorkerThreadTest, StopOfNeverStartedWorkerDoesNothing) {
  SSWorkerThread w;
  EXPECT_EQ(w.Stop(), S_OK);
  EXPECT_FALSE(w.Running());
}

TEST(SSMemPoolTest, SizeClassesAndLengths) {
  SSMemPool& pool = SSMemPool::Instance();
  SSMemChunk* zero = pool.Alloc(0);
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(zero->Capacity(), 0);
  EXPECT_EQ(zero->Length(), 0);
  SSMemChunk* a = pool.Alloc(13);
  SSMemChunk* b = pool.Alloc(16);
  EXPECT_EQ(a->Bucket(), b->Bucket());
  EXPECT_EQ(a->Capacity(), 16);
  EXPECT_EQ(a->Length(), 13);
  EXPECT_EQ(b->Length(), 16);
  EXPECT_EQ(pool.Alloc(-1), nullptr);
  EXPECT_EQ(SSMemPool::SizeClass(17), 24);
  zero->Release();
  a->Release();
  b->Release();
}

TEST(SSMemPoolTest, ReleasedChunkComesBackZeroed) {
  SSMemPool& pool = SSMemPool::Instance();
  SSMemChunk* c = pool.Alloc(1000);
  std::memset(c->Data(), 0xAB, 1000);
  EXPECT_EQ(c->AddRef(), 2);
  EXPECT_EQ(c->Release(), 1);
  EXPECT_EQ(c->Release(), 0);
  SSMemChunk* again = pool.Alloc(999);
  EXPECT_EQ(again, c);
  for (int i = 0; i < again->Capacity(); ++i) ASSERT_EQ(again->Data()[i], 0) << i;
  again->Release();
}

// What the library's unload does with the pool: nothing while a chunk is
// out, everything once all are back; the pool goes on making chunks.
TEST(SSMemPoolTest, FreedAtUnloadOnlyWhenEveryChunkIsBack) {
  SSMemPool pool;
  SSMemChunk* held = pool.Alloc(300);
  SSMemChunk* back = pool.Alloc(20);
  back->Release();
  EXPECT_FALSE(pool.FreeIfIdle());
  EXPECT_GE(pool.ChunksMade(), 2u);
  EXPECT_EQ(pool.Alloc(20), back);  // the bucket and its free chunk are kept
  back->Release();
  held->Release();
  EXPECT_TRUE(pool.FreeIfIdle());
  EXPECT_EQ(pool.ChunksMade(), 0u);
  SSMemChunk* fresh = pool.Alloc(300);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->Capacity(), 304);
  EXPECT_EQ(pool.ChunksMade(300), 1u);
  fresh->Release();
  EXPECT_TRUE(pool.FreeIfIdle());
}

TEST(SSMemPoolTest, ConcurrentUsersNeverShareAChunk) {
  // The pool is process-wide: count only what this test makes.
  const std::size_t before = SSMemPool::Instance().ChunksMade(40);
  std::atomic<bool> clash{false};
  auto work = [&](std::uint8_t tag) {
    for (int i = 0; i < 20000; ++i) {
      SSMemChunk* c = SSMemPool::Instance().Alloc(40);
      if (c->Data()[0] != 0) clash = true;
      c->Data()[0] = tag;
      std::this_thread::yield();
      if (c->Data()[0] != tag) clash = true;
      c->Release();
    }
  };
  std::thread t1(work, 1), t2(work, 2), t3(work, 3);
  t1.join();
  t2.join();
  t3.join();
  EXPECT_FALSE(clash);
  EXPECT_LE(SSMemPool::Instance().ChunksMade(40) - before, 8u);
}

TEST(SSIORequestPoolTest, ReleasedRequestIsNextAcquiredAndResetClearsIt) {
  SSIORequestPool& pool = SSIORequestPool::Instance();
  // Empty the free list (earlier users leave requests in it) until a new
  // request has to be made.
  std::vector<SSIORequest*> held;
  std::size_t made = pool.RequestsMade();
  while (pool.RequestsMade() == made) held.push_back(pool.Acquire());
  SSIORequest* r = held.back();
  held.pop_back();
  ASSERT_NE(r, nullptr);
  ASSERT_NE(r->overlapped.hEvent, nullptr);
  ASSERT_TRUE(r->AttachChunk(100));
  r->kind = SS_IO_SEND;
  r->addressLength = 16;
  r->destination = SSAddress(1u, std::uint16_t{2});
  SSMemChunk* chunk = r->chunk;
  chunk->AddRef();
  r->Reset();
  EXPECT_EQ(r->chunk, nullptr);
  EXPECT_EQ(chunk->RefCount(), 1);  // the request let go of its reference
  chunk->Release();
  EXPECT_EQ(r->kind, SS_IO_RECEIVE);
  EXPECT_EQ(r->buffer.len, 0u);
  EXPECT_EQ(r->destination.port, 0);
  pool.Release(r);
  SSIORequest* again = pool.Acquire();
  EXPECT_EQ(again, r);
  pool.Release(again);
  pool.Release(nullptr);
  for (SSIORequest* h : held) pool.Release(h);
}

}  // namespace
