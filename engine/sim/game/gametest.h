#pragma once
// For the tests of the match loop: a settings store with the essential keys,
// a fresh event bus with a recorder of the events the loop sends, the engine
// set up once per test and the sample squads installed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/platform/settings/settings_testing.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/matchrun.h"
#include "engine/sim/game/sampleteams.h"
#include "engine/sim/game/setup.h"
#include "engine/sim/match/cmdq.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/game/statehash.h"

// The state hash after each of a match's first ticks (the sample teams).
inline std::vector<std::uint64_t> GAME_hashStream(std::int32_t seed, int ticks) {
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], seed);
  std::vector<std::uint64_t> hashes;
  for (int i = 0; i < ticks && run.Step(); ++i) hashes.push_back(GAME_stateHash());
  run.Finish();
  return hashes;
}

class GameTest : public ::testing::Test {
 protected:
  static constexpr std::int32_t kRecordedEvents[] = {3, 23, 24, 45, 110, 187, 188};

  void SetUp() override {
    Settings& s = Settings::Instance();
    HEADLESS_setPitch();
    s.SetInt("OPTIONS/HALF_LENGTH", 30);
    EVENTBUS_clear();
    CMDQ_free();
    recorded().clear();
    recorded().reserve(1 << 18);  // the recorder itself must not allocate during ticks
    MATCH_setProvider(&provider);
    // Registered first, so each event is recorded before its handlers send more.
    for (std::int32_t id : kRecordedEvents) EVENTBUS_register(id, 0, &GameTest::Record);
    GAME_setupEngine(nullptr, 0, 0, 0, 0, 0, 1, "");
  }
  void TearDown() override {
    MATCH_setProvider(nullptr);
    EVENTBUS_clear();
  }

  static std::vector<std::int32_t>& recorded() {
    static std::vector<std::int32_t> events;
    return events;
  }
  static void Record(std::int32_t id, const void*) { recorded().push_back(id); }
  // The recorded ids with repeats of one id in a row folded.
  static std::vector<std::int32_t> FoldedEvents() {
    std::vector<std::int32_t> out;
    for (std::int32_t id : recorded())
      if (out.empty() || out.back() != id) out.push_back(id);
    return out;
  }

  TestSettingsStore store;
  SampleTeamProvider provider;
};
