// The general pool against glibc malloc for the small classes (16 to 128
// bytes), on one thread and on four: alloc/free pairs, and bursts of 64
// allocations freed in reverse.
#include "client/core/framework/zmemory.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

struct Pool
{
    static void* Alloc(std::size_t n) { return ZMemoryPool::Alloc(n); }
    static void Free(void* p) { ZMemoryPool::Free(p); }
};
struct Malloc
{
    static void* Alloc(std::size_t n) { return std::malloc(n); }
    static void Free(void* p) { std::free(p); }
};

template <class A>
void Pairs(benchmark::State& state)
{
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    for (auto _ : state)
    {
        void* p = A::Alloc(n);
        benchmark::DoNotOptimize(p);
        A::Free(p);
    }
    state.SetItemsProcessed(state.iterations());
}

template <class A>
void Bursts(benchmark::State& state)
{
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    void* held[64];
    for (auto _ : state)
    {
        for (void*& p : held)
        {
            p = A::Alloc(n);
            benchmark::DoNotOptimize(p);
        }
        for (int i = 63; i >= 0; --i)
            A::Free(held[i]);
    }
    state.SetItemsProcessed(state.iterations() * 64);
}

// Mixed sizes across the four classes, as a user interface allocates.
template <class A>
void Mixed(benchmark::State& state)
{
    static const std::size_t sizes[8] = {12, 24, 16, 60, 100, 32, 8, 128};
    void* held[64];
    for (auto _ : state)
    {
        for (int i = 0; i < 64; ++i)
        {
            held[i] = A::Alloc(sizes[i & 7]);
            benchmark::DoNotOptimize(held[i]);
        }
        for (int i = 0; i < 64; i += 2)
            A::Free(held[i]);
        for (int i = 1; i < 64; i += 2)
            A::Free(held[i]);
    }
    state.SetItemsProcessed(state.iterations() * 64);
}

} // namespace

BENCHMARK_TEMPLATE(Pairs, Pool)->RangeMultiplier(2)->Range(16, 128)->Threads(1)->Threads(4);
BENCHMARK_TEMPLATE(Pairs, Malloc)->RangeMultiplier(2)->Range(16, 128)->Threads(1)->Threads(4);
BENCHMARK_TEMPLATE(Bursts, Pool)->RangeMultiplier(2)->Range(16, 128)->Threads(1)->Threads(4);
BENCHMARK_TEMPLATE(Bursts, Malloc)->RangeMultiplier(2)->Range(16, 128)->Threads(1)->Threads(4);
BENCHMARK_TEMPLATE(Mixed, Pool)->Threads(1)->Threads(4);
BENCHMARK_TEMPLATE(Mixed, Malloc)->Threads(1)->Threads(4);

BENCHMARK_MAIN();
