#pragma once
// A few threads that share one loading step's work while the store loads.
// A step splits its work into parts that touch disjoint records and merges
// what the parts found in a fixed order afterwards, so the result never
// depends on how many threads ran or how the parts were scheduled.
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <exception>

class ZRecycler;

class CLoadWorkers
{
public:
    // threads counts the caller: 1 (or less) runs every part on the caller.
    explicit CLoadWorkers(int threads);
    ~CLoadWorkers();
    CLoadWorkers(const CLoadWorkers&) = delete;
    CLoadWorkers& operator=(const CLoadWorkers&) = delete;

    int Threads() const { return m_threads; }
    // Runs part(0) .. part(parts - 1), the caller taking its share, and
    // returns once every part has finished. A part that throws: the first
    // exception is rethrown here once no part is running any more.
    void Run(int parts, const std::function<void(int)>& part);

    // Which thread runs the calling part: 0 for the caller of Run (and
    // outside any Run), 1 .. Threads() - 1 for the workers. Parts that run
    // on one thread run one after another, so they may share what belongs
    // to their thread.
    static int Worker();

    // The machine's hardware threads, at most four (the steps are bound by
    // memory; more threads add little).
    static int DefaultThreads();

private:
    struct SShared;
    int m_threads;
    std::unique_ptr<SShared> m_shared;
};

// Work started ahead of its turn on a thread of its own. Join waits for it
// and rethrows what it threw; Wait and the destructor only wait, so the
// work never outlives what it uses.
class CAheadThread
{
public:
    CAheadThread() = default;
    ~CAheadThread();
    CAheadThread(const CAheadThread&) = delete;
    CAheadThread& operator=(const CAheadThread&) = delete;

    void Start(std::function<void()> work);
    bool Started() const { return m_started; }
    // Nothing when the work was never started or was joined before.
    void Join();
    void Wait() noexcept;

private:
    std::thread m_thread;
    std::exception_ptr m_failure;
    bool m_started = false;
};

// n elements of a recycler at once (ZRecycler::TakeMany), in address order
// when inAddressOrder (for records that are made one after another and
// walked in that order many times: a free list that earlier frees left
// scattered would put them all over memory).
std::vector<void*> TakeRecycled(ZRecycler& recycler, std::size_t n, bool inAddressOrder);
