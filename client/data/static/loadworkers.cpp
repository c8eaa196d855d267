#include "client/data/static/loadworkers.h"

#include "client/core/framework/zrecyclable.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The running part's thread within its workers (0: the caller).
thread_local int t_worker = 0;

// How long a worker (or the caller waiting for the workers) keeps looking
// before it sleeps: a step's parallel passes follow each other within a
// few tens of microseconds, far less than waking a sleeping thread takes.
constexpr auto kSpin = std::chrono::microseconds(60);

// Spins until done() or the spin time is up; true when done.
template <class F>
bool SpinFor(F done)
{
    const auto until = std::chrono::steady_clock::now() + kSpin;
    for (int i = 0;; ++i) {
        if (done())
            return true;
        if ((i & 63) == 63 && std::chrono::steady_clock::now() >= until)
            return false;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
}

} // namespace

struct CLoadWorkers::SShared
{
    std::mutex lock;
    std::condition_variable wake, done;
    const std::function<void(int)>* job = nullptr;
    int parts = 0;
    std::atomic<int> next {0};
    std::atomic<int> running {0};        // workers still inside the current job
    std::atomic<unsigned> generation {0}; // one per job
    std::atomic<bool> stop {false};
    std::exception_ptr failure; // the first part that threw
    std::vector<std::thread> threads;

    void Drain()
    {
        for (int i; (i = next.fetch_add(1, std::memory_order_relaxed)) < parts;) {
            try {
                (*job)(i);
            } catch (...) {
                // The other parts still run to their end (they may share
                // what the caller owns); the caller rethrows after them.
                std::lock_guard<std::mutex> l(lock);
                if (!failure)
                    failure = std::current_exception();
            }
        }
    }
    void Loop(int index)
    {
        t_worker = index;
        unsigned seen = 0;
        for (;;) {
            auto ready = [&] { return stop.load(std::memory_order_acquire) || generation.load(std::memory_order_acquire) != seen; };
            if (!SpinFor(ready)) {
                std::unique_lock<std::mutex> l(lock);
                wake.wait(l, ready);
            }
            if (stop.load(std::memory_order_acquire))
                return;
            seen = generation.load(std::memory_order_acquire);
            Drain();
            if (running.fetch_sub(1, std::memory_order_acq_rel) == 1) {
                // Under the lock: the caller may be just about to sleep.
                std::lock_guard<std::mutex> l(lock);
                done.notify_one();
            }
        }
    }
};

CLoadWorkers::CLoadWorkers(int threads) : m_threads(std::max(threads, 1)), m_shared(std::make_unique<SShared>())
{
    for (int i = 1; i < m_threads; ++i)
        m_shared->threads.emplace_back([s = m_shared.get(), i] { s->Loop(i); });
}

CLoadWorkers::~CLoadWorkers()
{
    {
        std::lock_guard<std::mutex> l(m_shared->lock);
        m_shared->stop.store(true, std::memory_order_release);
    }
    m_shared->wake.notify_all();
    for (std::thread& t : m_shared->threads)
        t.join();
}

void CLoadWorkers::Run(int parts, const std::function<void(int)>& part)
{
    if (parts <= 0)
        return;
    SShared& s = *m_shared;
    struct SCaller
    {
        int was = std::exchange(t_worker, 0);
        ~SCaller() { t_worker = was; }
    } caller;
    if (m_threads == 1 || parts == 1) {
        for (int i = 0; i < parts; ++i)
            part(i);
        return;
    }
    {
        std::lock_guard<std::mutex> l(s.lock);
        s.job = &part;
        s.parts = parts;
        s.next.store(0, std::memory_order_relaxed);
        s.running.store(static_cast<int>(s.threads.size()), std::memory_order_relaxed);
        s.generation.fetch_add(1, std::memory_order_release);
    }
    s.wake.notify_all();
    s.Drain();
    auto finished = [&] { return s.running.load(std::memory_order_acquire) == 0; };
    std::unique_lock<std::mutex> l(s.lock, std::defer_lock);
    if (!SpinFor(finished)) {
        l.lock();
        s.done.wait(l, finished);
    } else {
        l.lock(); // the failure is read under the lock
    }
    s.job = nullptr;
    if (std::exception_ptr failure = std::exchange(s.failure, nullptr))
        std::rethrow_exception(failure);
}

int CLoadWorkers::Worker() { return t_worker; }

int CLoadWorkers::DefaultThreads()
{
    const unsigned n = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(n, 1u, 4u));
}

CAheadThread::~CAheadThread() { Wait(); }

void CAheadThread::Wait() noexcept
{
    if (m_thread.joinable())
        m_thread.join();
}

void CAheadThread::Start(std::function<void()> work)
{
    m_started = true;
    m_thread = std::thread([this, work = std::move(work)] {
        try {
            work();
        } catch (...) {
            m_failure = std::current_exception();
        }
    });
}

void CAheadThread::Join()
{
    Wait();
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
}

std::vector<void*> TakeRecycled(ZRecycler& recycler, std::size_t n, bool inAddressOrder)
{
    std::vector<void*> out(n);
    if (!recycler.TakeMany(out.data(), n) && inAddressOrder)
        std::sort(out.begin(), out.end(), std::less<void*>());
    return out;
}
