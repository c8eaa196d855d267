#pragma once
// A few threads that share one loading step's work while the store loads.
// A step splits its work into parts that touch disjoint records and merges
// what the parts found in a fixed order afterwards, so the result never
// depends on how many threads ran or how the parts were scheduled.
#include <functional>
#include <memory>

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

    // The machine's hardware threads, at most four (the steps are bound by
    // memory; more threads add little).
    static int DefaultThreads();

private:
    struct SShared;
    int m_threads;
    std::unique_ptr<SShared> m_shared;
};
