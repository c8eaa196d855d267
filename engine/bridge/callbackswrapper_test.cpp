// The callbacks wrapper: calls reach the client on one worker thread in
// posting order; the fixed pool drops calls when exhausted, before Start and
// after Stop; the chat check answers at once; posting allocates nothing.
#include "engine/bridge/callbackswrapper.h"
#include "engine/bridge/dakfactory.h"
#include "engine/sim/match/manage/items.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

// The replacements below pair malloc with free, which the compiler cannot see.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

// Allocations made on this thread while counting is on.
thread_local bool t_counting = false;
// Shared by all threads, so it is atomic. It rises just for threads whose own t_counting is set,
// which keeps the worker's allocations out of a count taken on the posting thread.
std::atomic<int> g_allocations {0};

} // namespace

// Replaces the global allocator for the whole program, so allocations made inside the wrapper's
// posting calls are seen too.
void* operator new(std::size_t n)
{
    if (t_counting)
        ++g_allocations;
    // malloc(0) may return null, which would be taken for exhaustion here; a request for 0 bytes
    // therefore becomes 1.
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n)
{
    // Forwards to the scalar form, so an array allocation is counted once.
    return operator new(n);
}
void* operator new(std::size_t n, std::nothrow_t const&) noexcept
{
    // The nothrow form counts as well; otherwise code using it could allocate without showing up
    // in the total. Failure is a null result here, not an exception.
    if (t_counting)
        ++g_allocations;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, std::nothrow_t const& t) noexcept
{
    return operator new(n, t);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    // The size is of no use to free; the sized forms must be replaced along with the others so
    // that memory from malloc goes back through free.
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using MPPS::DakCallbacksImpl;

// Records every call with the thread it ran on; a gate can hold the worker
// inside the first call.
class Client final : public GWC::IDakCallbacks {
public:
    struct Call {
        // A std::string, so comparing it with a row's char const* compares the text and not the
        // pointers.
        std::string what;
        std::int32_t a, b, c;
        std::thread::id thread;
        std::uintptr_t second; // the first two slots' second word
    };

    void OnRequest0(void* data, GWC::DakCompletion second) override
    {
        // The pointer is a number in disguise and is never dereferenced: a post made with the
        // pointer value 12 is recorded as a = 12.
        Add("request0", std::int32_t(reinterpret_cast<std::intptr_t>(data)), 0, 0,
            reinterpret_cast<std::uintptr_t>(second));
    }
    void OnRequest1(void* data, GWC::DakCompletion second) override
    {
        Add("request1", std::int32_t(reinterpret_cast<std::intptr_t>(data)), 0, 0,
            reinterpret_cast<std::uintptr_t>(second));
    }
    void OnMatchTick(std::int32_t const* r) override { Add("tick", r[0], r[1], r[2]); }
    void OnUserRecordReport(std::int32_t side, std::int32_t user, std::int32_t value) override
    {
        Add("user", side, user, value);
    }
    void OnMatchEventReport(GWC::DakEventRecord e) override
    {
        // Picks words 0, 4 and 5, so an event of {3, 0, 0, 0, 44, 55} is recorded as 3, 44, 55.
        Add("event", std::int32_t(e.words[0]), std::int32_t(e.words[4]), std::int32_t(e.words[5]));
    }
    std::uint8_t OnCheckChatWord(char16_t const* text) override
    {
        // Recorded before the verdict, so refused words appear in the list too.
        Add("chat", std::int32_t(text[0]), 0, 0);
        // Refuses every word that starts with 'b'.
        return text[0] == u'b' ? 0 : 1;
    }
    void* OnRequestAllocateIRData(std::uint32_t size) override
    {
        Add("allocate", std::int32_t(size), 0, 0);
        // The size is only recorded. The address of a known member is enough for a test to
        // recognise the pointer it gets back.
        return &buffer;
    }
    void OnReleaseIRData() override { Add("release", 0, 0, 0); }
    void OnReserved8() override {}
    void OnReserved9() override {}

    // Every recorded call passes through here on the thread that made it. With the gate closed
    // that thread waits, so a call that runs directly on the test's thread must not be made
    // between Close and Open.
    void Add(char const* what, std::int32_t a, std::int32_t b, std::int32_t c, std::uintptr_t second = 0)
    {
        std::unique_lock<std::mutex> g(lock);
        // The wait releases the mutex while blocked, which lets the test call Open or Calls
        // meanwhile. The predicate covers spurious wake-ups and lets the call straight through
        // when the gate is already open.
        gate.wait(g, [this] { return open; });
        calls.push_back({what, a, b, c, std::this_thread::get_id(), second});
    }
    // Holds calls that reach the gate from now on; one already recorded is not affected.
    void Close()
    {
        std::lock_guard<std::mutex> g(lock);
        open = false;
    }
    void Open()
    {
        {
            std::lock_guard<std::mutex> g(lock);
            open = true;
        }
        // Notified after the lock is released, so the woken thread does not run straight into a
        // mutex still held here.
        gate.notify_all();
    }
    // Returns a copy taken under the lock, since the worker may still be appending. For posted
    // calls the copy is complete only after Drain or Stop.
    std::vector<Call> Calls()
    {
        std::lock_guard<std::mutex> g(lock);
        return calls;
    }

    int buffer = 0;

private:
    std::mutex lock;
    std::condition_variable gate;
    bool open = true;
    std::vector<Call> calls;
};

class CallbacksWrapper : public ::testing::Test {
protected:
    void SetUp() override
    {
        wrapper.SetClient(&client);
        ASSERT_TRUE(wrapper.Start());
    }
    void TearDown() override
    {
        // A test that fails an assertion early may leave the gate closed. Stop still handles the
        // calls already posted, so the worker must be let through first.
        client.Open();
        wrapper.Stop();
    }
    // Declared before the wrapper: members are destroyed in reverse order, so the client outlives
    // the wrapper that points to it.
    Client client;
    DakCallbacksImpl wrapper;
};

TEST_F(CallbacksWrapper, CallsRunOnOneWorkerInPostingOrder)
{
    const std::int32_t tick[3] = {7, 8, 9};
    wrapper.OnUserRecordReport(1, 4, 0);
    wrapper.OnMatchTick(tick);
    wrapper.OnMatchEventReport({{3, 0, 0, 0, 44, 55}});
    wrapper.OnRequest0(reinterpret_cast<void*>(std::intptr_t(12)), nullptr);
    wrapper.OnRequest1(reinterpret_cast<void*>(std::intptr_t(13)), nullptr);
    wrapper.OnCheckChatWord(u"hi");
    // The posts return before the client has seen them; Drain waits until the worker has caught
    // up.
    wrapper.Drain();
    const std::vector<Client::Call> calls = client.Calls();
    struct Row {
        char const* what;
        std::int32_t a, b, c;
    };
    const Row expected[] = {{"user", 1, 4, 0},     {"tick", 7, 8, 9},     {"event", 3, 44, 55},
                            {"request0", 12, 0, 0}, {"request1", 13, 0, 0}, {"chat", u'h', 0, 0}};
    // Fatal on a mismatch, because the loop below indexes expected by the number of calls.
    ASSERT_EQ(calls.size(), std::size(expected));
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(expected[i].what);
        EXPECT_EQ(calls[i].what, expected[i].what);
        EXPECT_EQ(calls[i].a, expected[i].a);
        EXPECT_EQ(calls[i].b, expected[i].b);
        EXPECT_EQ(calls[i].c, expected[i].c);
        // Equality with the first call's thread shows a single worker; the next check shows that
        // it is not the posting thread.
        EXPECT_EQ(calls[i].thread, calls[0].thread);
        EXPECT_NE(calls[i].thread, std::this_thread::get_id());
    }
    EXPECT_EQ(wrapper.FreeCount(), DakCallbacksImpl::kPoolEntries);
}

// Each post holds two entries until the worker has handled it: with the
// worker held inside its first call, 5000 posts fill the pool and the rest
// are dropped until entries come back.
TEST_F(CallbacksWrapper, TenThousandPostsWithTheWorkerBlockedKeepTheFirstFiveThousand)
{
    // Closed before the first post, so no entry can come back while the loop runs.
    client.Close();
    for (int i = 0; i < 10000; ++i)
        wrapper.OnUserRecordReport(0, i, 0);
    // Read before the gate opens. 5000 posts at two entries each use up the pool, so posts 5000 to
    // 9999 find nothing free.
    EXPECT_EQ(wrapper.FreeCount(), 0u);
    client.Open();
    wrapper.Drain();
    const std::vector<Client::Call> calls = client.Calls();
    ASSERT_EQ(calls.size(), 5000u);
    // The survivors are 0 to 4999 without a gap: exhaustion drops the newest posts and leaves
    // queued ones alone.
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(calls[std::size_t(i)].b, i);
    EXPECT_EQ(wrapper.FreeCount(), DakCallbacksImpl::kPoolEntries);
    // With the entries back, posting works again.
    wrapper.OnUserRecordReport(1, 1, 1);
    wrapper.Drain();
    EXPECT_EQ(client.Calls().size(), 5001u);
}

TEST_F(CallbacksWrapper, StopHandlesWhatWasPostedAndDropsWhatFollows)
{
    client.Close();
    for (int i = 0; i < 3; ++i)
        wrapper.OnUserRecordReport(0, i, 0);
    // Opened before Stop, which would otherwise wait on a worker held at the gate.
    client.Open();
    wrapper.Stop();
    EXPECT_EQ(client.Calls().size(), 3u);
    // A stopped wrapper reports 0 free entries, the same figure as an exhausted pool; Running
    // tells the two apart.
    EXPECT_EQ(wrapper.FreeCount(), 0u);
    EXPECT_FALSE(wrapper.Running());
    wrapper.OnUserRecordReport(0, 9, 0);
    // Even when stopped the check answers 1, and the word does not reach the client, as the total
    // of four calls below confirms.
    EXPECT_EQ(wrapper.OnCheckChatWord(u"x"), 1);
    EXPECT_EQ(wrapper.FreeCount(), 0u);
    // A new session builds a fresh pool.
    ASSERT_TRUE(wrapper.Start());
    EXPECT_EQ(wrapper.FreeCount(), DakCallbacksImpl::kPoolEntries);
    wrapper.OnUserRecordReport(0, 10, 0);
    wrapper.Drain();
    const std::vector<Client::Call> calls = client.Calls();
    // Three calls from the first session plus the one with value 10; the post of 9 and the chat
    // word made in between are gone.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[3].b, 10);
}

TEST(CallbacksWrapperLifecycle, CallsBeforeTheFirstStartAreDropped)
{
    Client client;
    DakCallbacksImpl wrapper;
    wrapper.SetClient(&client);
    wrapper.OnUserRecordReport(0, 1, 0);
    wrapper.OnMatchEventReport({});
    EXPECT_EQ(wrapper.FreeCount(), 0u);
    ASSERT_TRUE(wrapper.Start());
    EXPECT_TRUE(wrapper.Start()); // already running: at once, same pool
    // Drained first, so an empty list means the early calls were dropped and not that they are
    // still waiting.
    wrapper.Drain();
    EXPECT_TRUE(client.Calls().empty());
    wrapper.Stop();
}

namespace {
std::mutex g_routineLock;
std::vector<std::pair<bool, std::u16string>> g_routineCalls;
// The routine gets no context argument, so its results go into globals. The text is copied into a
// string during the call, and the lock covers the worker writing while the test reads.
void ChatRoutine(bool allowed, char16_t const* text)
{
    std::lock_guard<std::mutex> g(g_routineLock);
    g_routineCalls.emplace_back(allowed, text);
}
} // namespace

TEST_F(CallbacksWrapper, TheChatCheckAnswersAtOnceAndOnlyTheRoutineSeesARefusal)
{
    std::u16string text = u"bad word";
    // The client refuses words starting with 'b', yet the answer is 1: the caller is answered
    // before the worker asks the client, whose verdict is not passed back here.
    EXPECT_EQ(wrapper.OnCheckChatWord(text.c_str()), 1);
    EXPECT_TRUE(wrapper.PostChatWordCheck(text.c_str(), ChatRoutine));
    // The wrapper copied the text: the caller's buffer may change at once.
    text.assign(u"changed!");
    EXPECT_TRUE(wrapper.PostChatWordCheck(u"fine", ChatRoutine));
    wrapper.Drain();
    std::lock_guard<std::mutex> g(g_routineLock);
    ASSERT_EQ(g_routineCalls.size(), 2u);
    EXPECT_FALSE(g_routineCalls[0].first);
    EXPECT_EQ(g_routineCalls[0].second, u"bad word");
    EXPECT_TRUE(g_routineCalls[1].first);
    // One call from OnCheckChatWord and one from each of the two PostChatWordCheck posts.
    EXPECT_EQ(client.Calls().size(), 3u);
}

TEST_F(CallbacksWrapper, TheInputRecordCallsRunOnTheCallersThread)
{
    // The caller needs the pointer as the result, so this call goes straight to the client and no
    // Drain is needed before reading the list.
    EXPECT_EQ(wrapper.OnRequestAllocateIRData(640), &client.buffer);
    wrapper.OnReleaseIRData();
    const std::vector<Client::Call> calls = client.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].a, 640);
    EXPECT_EQ(calls[0].thread, std::this_thread::get_id());
    EXPECT_EQ(calls[1].what, "release");
    // Without a client the allocation yields null and the release does nothing.
    wrapper.SetClient(nullptr);
    EXPECT_EQ(wrapper.OnRequestAllocateIRData(640), nullptr);
    wrapper.OnReleaseIRData();
}

TEST_F(CallbacksWrapper, PostingAllocatesNothing)
{
    const std::int32_t tick[3] = {1, 2, 3};
    // Holds the worker, so all 500 posts stay queued and take fresh entries instead of reusing
    // returned ones.
    client.Close();
    g_allocations = 0;
    t_counting = true;
    for (int i = 0; i < 100; ++i) {
        wrapper.OnMatchTick(tick);
        wrapper.OnUserRecordReport(0, i, 0);
        wrapper.OnMatchEventReport({});
        wrapper.OnRequest0(nullptr, nullptr);
        wrapper.OnRequest1(nullptr, nullptr);
    }
    // Switched off before the checks, so that nothing the test framework allocates is counted.
    t_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    client.Open();
    wrapper.Drain();
    // All 500 posts arrived, so the zero count above was not reached by dropping calls.
    EXPECT_EQ(client.Calls().size(), 500u);
}

// The match's items reach the client through the factory's wrapper: an item
// used and an item run out are the first two slots, with the team and the
// engine's item record.
TEST(CallbacksWrapperItems, AnItemUsedAndRunOutReachesTheClientWithItsTeamAndRecord)
{
    Client client;
    // Creates the factory's wrapper on first use and also connects the item system's callbacks to
    // it.
    GWC::DakFactory::Instance().SetCallbacks(&client);
    // The factory hands out the interface; Start, Drain and Stop belong to the concrete wrapper.
    auto* wrapper = dynamic_cast<DakCallbacksImpl*>(GWC::DakFactory::Instance().GetCallbacks());
    ASSERT_NE(wrapper, nullptr);
    ASSERT_TRUE(wrapper->Start());
    ITEM_clearAll();
    ItemRecord& item = ITEM_list(1)[2];
    item.type = 0; // a boost of no attribute, for two goals
    item.state = 1;
    item.trigger = 1;
    // The first trigger brings the count to 1 of 2 and returns 0; the second reaches 2, ends the
    // item and returns 1.
    item.counterThreshold = 2;
    for (std::int32_t& a : item.attributes)
        a = -1;
    ASSERT_TRUE(ITEM_activate(1, 2));
    EXPECT_EQ(ITEM_triggerCount(1, 1), 0);
    EXPECT_EQ(ITEM_triggerCount(1, 1), 1) << "the second goal ends it";
    wrapper->Drain();
    auto const calls = client.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].what, "request0") << "used";
    EXPECT_EQ(calls[1].what, "request1") << "run out";
    for (Client::Call const& c : calls) {
        EXPECT_EQ(c.a, 1);
        // The second word is the record's own address cast to the completion type, so it must be
        // compared and never called.
        EXPECT_EQ(c.second, reinterpret_cast<std::uintptr_t>(&item));
    }
    EXPECT_EQ(item.state, 3);
    // The factory outlives this test while the client is a local: the worker stops first, then the
    // pointer to the client is cleared.
    wrapper->Stop();
    GWC::DakFactory::Instance().SetCallbacks(nullptr);
    ITEM_clearAll();
}

} // namespace
