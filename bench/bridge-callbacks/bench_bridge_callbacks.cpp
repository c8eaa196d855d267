// Posting cost of the callbacks wrapper with its worker draining, against a
// plain queue under a mutex and a condition variable that allocates each
// call with new (the shape the wrapper replaced). Posts go in batches of a
// thousand, each batch waited for, so that every call is delivered (the
// pool never runs out) and the time per item covers the worker's part.
#include "engine/bridge/callbackswrapper.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace {

constexpr int kBatch = 1000;

class CountingClient final : public GWC::IDakCallbacks {
public:
    void OnRequest0(void*, GWC::DakCompletion) override {}
    void OnRequest1(void*, GWC::DakCompletion) override {}
    void OnMatchTick(std::int32_t const*) override { ++calls; }
    void OnUserRecordReport(std::int32_t, std::int32_t, std::int32_t) override { ++calls; }
    void OnMatchEventReport(GWC::DakEventRecord) override { ++calls; }
    std::uint8_t OnCheckChatWord(char16_t const*) override { return 1; }
    void* OnRequestAllocateIRData(std::uint32_t) override { return nullptr; }
    void OnReleaseIRData() override {}
    void OnReserved8() override {}
    void OnReserved9() override {}
    std::atomic<std::int64_t> calls {0};
};

void BM_WrapperPost(benchmark::State& state)
{
    CountingClient client;
    MPPS::DakCallbacksImpl wrapper;
    wrapper.SetClient(&client);
    wrapper.Start();
    GWC::DakEventRecord e {{1, 2, 3, 4, 5, 6}};
    std::int64_t n = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i)
            wrapper.OnMatchEventReport(e);
        wrapper.Drain();
        n += kBatch;
    }
    wrapper.Stop();
    state.SetItemsProcessed(n);
    state.counters["delivered"] = double(client.calls.load()) / double(n ? n : 1);
}
BENCHMARK(BM_WrapperPost);

// The reference: one heap-allocated call object per post.
class PlainQueue {
public:
    explicit PlainQueue(GWC::IDakCallbacks* c) : client(c), worker([this] { Run(); }) {}
    ~PlainQueue()
    {
        {
            std::lock_guard<std::mutex> g(lock);
            stop = true;
        }
        changed.notify_all();
        worker.join();
    }
    void Post(GWC::DakEventRecord e)
    {
        auto* call = new std::function<void()>([c = client, e] { c->OnMatchEventReport(e); });
        {
            std::lock_guard<std::mutex> g(lock);
            calls.push_back(call);
        }
        changed.notify_one();
    }
    // Waits until the worker has run every call posted.
    void Drain()
    {
        std::unique_lock<std::mutex> g(lock);
        idle.wait(g, [this] { return calls.empty() && !running; });
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> g(lock);
        for (;;) {
            changed.wait(g, [this] { return stop || !calls.empty(); });
            if (calls.empty())
                return;
            std::function<void()>* call = calls.front();
            calls.pop_front();
            running = true;
            g.unlock();
            (*call)();
            delete call;
            g.lock();
            running = false;
            if (calls.empty())
                idle.notify_all();
        }
    }
    GWC::IDakCallbacks* client;
    std::mutex lock;
    std::condition_variable changed;
    std::condition_variable idle;
    std::deque<std::function<void()>*> calls;
    bool stop = false;
    bool running = false;
    std::thread worker;
};

void BM_PlainQueuePost(benchmark::State& state)
{
    CountingClient client;
    std::int64_t n = 0;
    {
        PlainQueue queue(&client);
        GWC::DakEventRecord e {{1, 2, 3, 4, 5, 6}};
        for (auto _ : state) {
            for (int i = 0; i < kBatch; ++i)
                queue.Post(e);
            queue.Drain();
            n += kBatch;
        }
    }
    state.SetItemsProcessed(n);
    state.counters["delivered"] = double(client.calls.load()) / double(n ? n : 1);
}
BENCHMARK(BM_PlainQueuePost);

} // namespace
