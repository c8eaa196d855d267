#include "client/data/static/loadworkers.h"

#include "client/core/framework/zrecyclable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

TEST(LoadWorkers, EveryPartRunsOnceWhateverTheThreadsAndParts)
{
    for (int threads : {1, 2, 4, 9})
        for (int parts : {0, 1, 3, 4, 50}) {
            CLoadWorkers w(threads);
            // The same workers serve one job after another.
            for (int round = 0; round < 3; ++round) {
                std::vector<std::atomic<int>> runs(static_cast<size_t>(parts));
                std::mutex lock;
                std::set<std::thread::id> seen;
                w.Run(parts, [&](int i) {
                    runs[static_cast<size_t>(i)].fetch_add(1);
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                    std::lock_guard<std::mutex> l(lock);
                    seen.insert(std::this_thread::get_id());
                });
                for (int i = 0; i < parts; ++i)
                    EXPECT_EQ(runs[static_cast<size_t>(i)].load(), 1) << threads << " " << parts << " " << i;
                EXPECT_LE(seen.size(), static_cast<size_t>(std::max(threads, 1)));
            }
        }
}

TEST(LoadWorkers, AThrowingPartIsRethrownAfterTheOthersFinished)
{
    CLoadWorkers w(4);
    std::atomic<int> finished {0};
    EXPECT_THROW(w.Run(16,
                       [&](int i) {
                           if (i == 3)
                               throw std::runtime_error("part 3");
                           std::this_thread::sleep_for(std::chrono::milliseconds(2));
                           finished.fetch_add(1);
                       }),
                 std::runtime_error);
    EXPECT_EQ(finished.load(), 15);
    // Still usable afterwards.
    std::atomic<int> again {0};
    w.Run(8, [&](int) { again.fetch_add(1); });
    EXPECT_EQ(again.load(), 8);
}

namespace {
struct STakeElement : ZRecyclable<STakeElement>
{
    char bytes[200];
};
} // namespace

// Exactly n distinct elements (in address order when asked), and given
// back they serve the same take again without new blocks.
TEST(TakeRecycled, HandsOutExactlyNAndTheyServeTheNextTake)
{
    ZRecycler& r = STakeElement::Recycler();
    for (std::size_t n : {std::size_t(0), std::size_t(1), std::size_t(100), std::size_t(700)}) {
        for (bool ordered : {true, false}) {
            int blocks = -1;
            for (int round = 0; round < 3; ++round) {
                std::vector<void*> got = TakeRecycled(r, n, ordered);
                ASSERT_EQ(got.size(), n);
                EXPECT_EQ(std::set<void*>(got.begin(), got.end()).size(), got.size());
                if (ordered) {
                    EXPECT_TRUE(std::is_sorted(got.begin(), got.end(), std::less<void*>())) << n;
                }
                // Given back scattered: the next round's free list runs all
                // over the blocks.
                std::reverse(got.begin() + static_cast<std::ptrdiff_t>(got.size() / 2), got.end());
                for (void* p : got)
                    STakeElement::GiveBack(p);
                if (round == 0)
                    blocks = r.CountBlocks();
                else
                    EXPECT_EQ(r.CountBlocks(), blocks) << n << ": taken elements were kept";
            }
        }
    }
}

// Join waits and hands over what the work threw, once; Wait only waits; a
// thread never started joins as nothing.
TEST(AheadThread, JoinRethrowsOnceAndWaitOnlyWaits)
{
    CAheadThread idle;
    EXPECT_FALSE(idle.Started());
    EXPECT_NO_THROW(idle.Join());

    std::atomic<bool> done {false};
    CAheadThread failing;
    failing.Start([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        done = true;
        throw std::runtime_error("late");
    });
    EXPECT_TRUE(failing.Started());
    failing.Wait();
    EXPECT_TRUE(done);
    EXPECT_THROW(failing.Join(), std::runtime_error);
    EXPECT_NO_THROW(failing.Join());

    std::atomic<int> ran {0};
    {
        CAheadThread waited;
        waited.Start([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ++ran;
        });
    } // the destructor waits for the work
    EXPECT_EQ(ran, 1);
}

// Parts that run at the same time never share a worker number, and every
// number lies within the workers; outside a run the number is 0.
TEST(LoadWorkers, WorkerNumbersAreTheThreadsOwn)
{
    EXPECT_EQ(CLoadWorkers::Worker(), 0);
    for (int threads : {1, 3, 4}) {
        CLoadWorkers workers(threads);
        std::vector<std::atomic<bool>> busy(static_cast<std::size_t>(threads));
        std::atomic<int> shared {0}, outside {0};
        std::set<int> seen;
        std::mutex lock;
        workers.Run(120, [&](int) {
            const int w = CLoadWorkers::Worker();
            if (w < 0 || w >= threads) {
                ++outside;
                return;
            }
            if (busy[static_cast<std::size_t>(w)].exchange(true))
                ++shared;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            busy[static_cast<std::size_t>(w)] = false;
            std::lock_guard<std::mutex> l(lock);
            seen.insert(w);
        });
        EXPECT_EQ(outside, 0) << threads;
        EXPECT_EQ(shared, 0) << threads;
        EXPECT_TRUE(seen.count(0)) << "the caller takes parts too";
        EXPECT_EQ(CLoadWorkers::Worker(), 0);
    }
}

