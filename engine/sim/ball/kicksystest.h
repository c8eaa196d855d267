#pragma once
// The shooting and passing tests' fixture: a started sandbox with the kick
// systems connected, a shooter of side 0 at the penalty spot of the goal his
// side attacks (+z), the opposing goalkeeper on his line, and a recorder of
// the simulation's draws.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/balltest.h"
#include "engine/sim/ball/kicksysinternal.h"
#include "engine/sim/ball/passing.h"
#include "engine/sim/ball/shooting.h"
#include "engine/sim/match/curves.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/ssrand.h"

// Every draw's tag hash and value, in order.
class DrawLog final : public RandomTrace {
 public:
  void TraceDraw(std::uint32_t tagHash, std::uint32_t value, std::uint32_t) override {
    tags.push_back(tagHash);
    values.push_back(value);
  }
  void ClearTrace() override {}
  std::vector<std::uint32_t> tags, values;
};

class KickSysTest : public BallTest {
 protected:
  void SetUp() override {
    BallTest::SetUp();
    L = PITCH_constants().halfLength;
    spot = {0, 0, L - 576};
    shooter = P(0, 9);
    shooter->task = 26;
    shooter->position = {0, 0, spot.z - 12};
    keeper = P(1, 0);
    keeper->position = {0, 0, L - 12};
    BALL_placeAt(spot, false);
    sandbox.world.relationOwner = shooter;
  }
  void TearDown() override { SSRand::SetTrace(nullptr); }
  ShootingSys& Shot() { return ShootingSys::Get(0); }
  PassingSys& Pass() { return PassingSys::Get(0); }
  void Record() {
    log = DrawLog{};
    SSRand::SetTrace(&log);
  }
  // The recorded draws' tags are these, in this order.
  void ExpectDraws(const char* const* tags, std::size_t count) {
    ASSERT_EQ(log.tags.size(), count);
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(log.tags[i], SSRand::TagHash(tags[i])) << i << " " << tags[i];
  }
  static ShotContact Contact(float direction, float power, float animDirection) {
    ShotContact c{};
    c.direction = direction;
    c.power = power;
    c.animDirection = animDirection;
    c.rightTolerance = c.leftTolerance = 0.1f;
    c.animKind = 1;
    return c;
  }

  float L = 0;
  COORD3 spot{0, 0, 0};
  Player* shooter = nullptr;
  Player* keeper = nullptr;
  DrawLog log;
};
