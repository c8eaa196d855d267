#include "client/data/static/loadworkers.h"

#include "client/core/framework/zrecyclable.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

struct CLoadWorkers::SShared
{
    std::mutex lock;
    std::condition_variable wake, done;
    const std::function<void(int)>* job = nullptr;
    int parts = 0;
    std::atomic<int> next {0};
    int running = 0;        // workers still inside the current job
    unsigned generation = 0; // one per job
    bool stop = false;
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
    void Loop()
    {
        unsigned seen = 0;
        std::unique_lock<std::mutex> l(lock);
        for (;;) {
            wake.wait(l, [&] { return stop || generation != seen; });
            if (stop)
                return;
            seen = generation;
            l.unlock();
            Drain();
            l.lock();
            if (--running == 0)
                done.notify_one();
        }
    }
};

CLoadWorkers::CLoadWorkers(int threads) : m_threads(std::max(threads, 1)), m_shared(std::make_unique<SShared>())
{
    for (int i = 1; i < m_threads; ++i)
        m_shared->threads.emplace_back([s = m_shared.get()] { s->Loop(); });
}

CLoadWorkers::~CLoadWorkers()
{
    {
        std::lock_guard<std::mutex> l(m_shared->lock);
        m_shared->stop = true;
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
        s.running = static_cast<int>(s.threads.size());
        ++s.generation;
    }
    s.wake.notify_all();
    s.Drain();
    std::unique_lock<std::mutex> l(s.lock);
    s.done.wait(l, [&] { return s.running == 0; });
    s.job = nullptr;
    if (std::exception_ptr failure = std::exchange(s.failure, nullptr))
        std::rethrow_exception(failure);
}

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

CTakeAhead::CTakeAhead(ZRecycler& recycler, std::size_t guess, bool ahead) : m_recycler(recycler)
{
    if (ahead && guess > 0)
        m_ahead.Start([this, guess] {
            m_taken.resize(guess);
            m_recycler.TakeMany(m_taken.data(), guess);
        });
}

CTakeAhead::~CTakeAhead()
{
    m_ahead.Wait(); // before the elements go back
    for (void* p : m_taken)
        m_recycler.GiveBack(p);
}

std::vector<void*> CTakeAhead::Take(std::size_t n)
{
    m_ahead.Join();
    std::vector<void*> out;
    out.swap(m_taken);
    if (out.size() < n) {
        const std::size_t had = out.size();
        out.resize(n);
        m_recycler.TakeMany(out.data() + had, n - had);
    } else {
        m_taken.assign(out.begin() + static_cast<std::ptrdiff_t>(n), out.end());
        out.resize(n);
    }
    return out;
}
