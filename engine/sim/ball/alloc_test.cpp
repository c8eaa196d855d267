// The ball allocates nothing while it flies: launches, forecasts and ticks
// work in the fixed ring and the ball record.
#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/sim/ball/balltest.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST_F(BallTest, NoHeapAllocationPerTick) {
  long before = allocations.load();
  for (int kick = 0; kick < 6; ++kick) {
    BALL_launch(P(0, 4), {float(kick) - 3, 6 + float(kick), 9}, 0.04f, -0.3f + 0.1f * float(kick), 0, 0);
    BALL_forecastGetPosition(480, true, nullptr, nullptr);
    Ticks(150);
    BALL_setPossessor(P(1, 3), 0);
    BALL_releasePossessor(P(1, 3), false, true);
  }
  EXPECT_EQ(allocations.load() - before, 0);
}

}  // namespace
