#pragma once
// Counts calls of the global operator new while switched on, from any
// thread (the replacement lives in movie/core/heapcount_test.cpp).
#include <atomic>

namespace jx::testing {
extern std::atomic<bool> g_countHeap;
extern std::atomic<long> g_heapCalls;
}  // namespace jx::testing
