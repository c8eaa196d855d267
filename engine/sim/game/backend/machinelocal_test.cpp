// The match the back end plays depends only on the record, the seed and the
// input: not on which machine of the match this engine is, nor on how many
// frames it draws per tick. Each engine of an online match plays the same
// ticks with another local machine and at its own frame rate, and the
// engines' state hashes must agree tick for tick.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/interface/parmatch.h"
#include "engine/main/backend.h"
#include "engine/main/gameloop.h"
#include "engine/main/sidetable_testing.h"
#include "engine/main/startup.h"
#include "engine/platform/shell/shell.h"
#include "engine/platform/sys/gametimer.h"
#include "engine/sim/game/backend/backendmatch_testing.h"
#include "engine/sim/game/backend/gamematchsim.h"

namespace {

struct SteppedClock {
  std::uint32_t count = 0;
  std::uint32_t step = 0;
};

struct Played {
  std::int32_t ticks = 0;
  std::uint64_t stream = 0;
  std::int32_t frames = 0;
};

class MachineLocal : public BackEndRecordMatchTest {
 protected:
  // One whole match (two periods, each a pass of the back end's loop) as
  // the given local machine, the platform's clock moving by `seconds` each
  // time the loop gives up the processor.
  Played Play(std::int32_t localMachine, double seconds) {
    clock = SteppedClock{0, std::uint32_t(seconds * 10000000)};
    MasterTimerClock c;
    c.read = [](void* u) { return static_cast<SteppedClock*>(u)->count; };
    c.yield = [](void* u) { static_cast<SteppedClock*>(u)->count += static_cast<SteppedClock*>(u)->step; };
    c.user = &clock;
    c.frequency = 10000000;
    MasterTimer_setClock(c);
    SideTableForTest machine;
    machine.local = localMachine;
    MAIN_enterGame();
    const GameMatchSim& sim = GAME_backEndSim();
    return Played{sim.StreamTicks(), sim.StateStream(), g_mainBackEndCounts.frames};
  }
  SteppedClock clock;
};

TEST_F(MachineLocal, TheLocalMachineAndTheFrameRateLeaveTheMatchAsItIs) {
  Play(0, 1.0 / 60);  // after whatever the tests before left in the match state
  const Played first = Play(0, 1.0 / 60);
  ASSERT_GT(first.ticks, 1000) << "two five-second halves";
  const Played second = Play(1, 1.0 / 60);
  const Played slower = Play(0, 1.0 / 20);
  const Played both = Play(1, 1.0 / 90);
  for (const Played* p : {&second, &slower, &both}) {
    EXPECT_EQ(p->ticks, first.ticks);
    EXPECT_EQ(p->stream, first.stream) << std::hex << p->stream << " against " << first.stream;
  }
  EXPECT_NE(slower.frames, first.frames) << "the frame rates must differ for the test to mean anything";
  EXPECT_NE(both.frames, first.frames);
}

}  // namespace
