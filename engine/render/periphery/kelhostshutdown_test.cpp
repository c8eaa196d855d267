// The vector-UI host's request slots and shutdown order.
#include "engine/render/periphery/kelhostshutdown.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace Kel;

// The tests drive the slot allocation and the shutdown against a fake host that logs each call as
// a string, so that one comparison of the log checks both which calls were made and their order.
// The fake also plays the loads: its update passes count down and then clear the pending marks,
// which lets the drain loop end. A test must point `table` at its own table variable before the
// shutdown runs.
struct FakeHost : KelHostShutdownOps {
    std::vector<std::string> calls;
    KelHostRequestTable** table = nullptr;
    // With 2, the first update leaves 1 and the second reaches 0 and clears every slot, so the
    // drain takes two passes.
    int finishAfter = 2;  // update passes until the loads end
    int movies = 2;
    void* Alloc(std::size_t n) override
    {
        calls.push_back("alloc");
        return std::malloc(n);
    }
    void Free(void* p) override
    {
        calls.push_back("free");
        std::free(p);
    }
    void StopPendingWork() override { calls.push_back("stop"); }
    void CancelRequest(std::int32_t r) override { calls.push_back("cancel " + std::to_string(r)); }
    void RunHostUpdate() override
    {
        calls.push_back("update");
        if (--finishAfter <= 0)
            for (KelHostRequestSlot& s : (*table)->slots) s.pending = 0;
    }
    void ServiceAsyncFiles() override { calls.push_back("service"); }
    // Logs the int behind the pointer, so a slot's target in these tests has to point to an int.
    void ReleaseObject(void* o) override { calls.push_back("release " + std::to_string(*static_cast<int*>(o))); }
    void ShutdownRuntime() override { calls.push_back("runtime"); }
    int LoadedMovieCount() override { return movies; }
    void CloseAndDeleteMovie(int i) override
    {
        calls.push_back("movie " + std::to_string(i));
        // The count drops with each close, as the shutdown asks for it through LoadedMovieCount.
        --movies;
    }
    void FreeMovieLists() override { calls.push_back("lists"); }
};

TEST(KelHostShutdown, SlotsStartFreeAndTheShutdownRunsInOrder)
{
    FakeHost host;
    KelHostRequestTable* table = KelHostAllocRequestSlots(host);
    host.table = &table;
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->count, 32);
    for (const KelHostRequestSlot& s : table->slots) {
        EXPECT_EQ(s.pending, 0);
        EXPECT_EQ(s.target, nullptr);
        EXPECT_EQ(s.request, -1);
        EXPECT_EQ(s.name[0], 0);
    }
    int a = 3, b = 7;
    table->slots[3] = {1, &a, "menu.kel", 11, nullptr};
    // Not pending and without a request, yet it holds an object: nothing to cancel, but still one
    // release.
    table->slots[9] = {0, &b, "hud.kel", -1, nullptr};
    host.calls.clear();
    EXPECT_EQ(KelHostShutdown(host, table), 2);
    EXPECT_EQ(table, nullptr);
    // Slot 9 (7) is released before slot 3 (3), and the table is freed only after both.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"stop", "cancel 11", "update", "service", "update", "service",
                                                    "release 7", "release 3", "free", "runtime", "movie 1", "movie 0",
                                                    "lists"}));
}

TEST(KelHostShutdown, IdleSlotsCancelAndReleaseNothingAndAStuckLoadEnds)
{
    FakeHost host;
    KelHostRequestTable* table = KelHostAllocRequestSlots(host);
    host.table = &table;
    host.movies = 0;
    host.calls.clear();
    EXPECT_EQ(KelHostShutdown(host, table), 0);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"stop", "free", "runtime", "lists"}));

    FakeHost stuck;
    KelHostRequestTable* t2 = KelHostAllocRequestSlots(stuck);
    stuck.table = &t2;
    // Far more passes than the limit of 5 below, so the load stays pending throughout.
    stuck.finishAfter = 1 << 30;
    stuck.movies = 0;
    t2->slots[0].pending = 1;
    EXPECT_EQ(KelHostShutdown(stuck, t2, 5), 5);
    EXPECT_EQ(t2, nullptr);
}

}  // namespace
