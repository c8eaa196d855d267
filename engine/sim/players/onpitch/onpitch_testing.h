#pragma once
// For the tests of the players and the rules: the engine set up with a
// small animation bank (a walk and a run group, weighted idles and the
// default idle), the sample squads, a recorder of the events the rules and
// players send, and a match started and stepped tick by tick.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/settings/settings_testing.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/matchrun.h"
#include "engine/sim/game/sampleteams.h"
#include "engine/sim/game/setup.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/cmdq.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/graph.h"
#include "engine/sim/players/anim/instance.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/testbank.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "platform/testing/sourcedir.h"
#include "tools/animbank-build/animbank.h"

namespace pitchtest {

// The text of the match's own sample bank, for a PitchTest that plays on it.
inline std::string SampleBankText() {
  std::ifstream in(TestSourceDir() / "data/sample/engine/archive/animlist.txt");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}


class PitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings& s = Settings::Instance();
    HEADLESS_setPitch();
    s.SetInt("OPTIONS/HALF_LENGTH", 30);
    s.SetInt("OPTIONS/REFEREE", 1);
    EVENTBUS_clear();
    CMDQ_free();
    events().clear();
    events().reserve(1 << 16);
    bank_ = std::make_unique<PitchBankInstall>(BankText());
    ASSERT_NE(bank_->Bank(), nullptr) << bank_->error;
    MATCH_setProvider(&provider);
    for (std::int32_t id : RecordedEvents()) EVENTBUS_register(id, 0, &PitchTest::Record);
    GAME_setupEngine(nullptr, 0, 0, 0, 0, 0, 1, "");
  }
  void TearDown() override {
    MATCH_setProvider(nullptr);
    EVENTBUS_clear();
    PLAYER_resetTaskRoutines();
  }
  virtual std::string BankText() const { return kPitchTestBank; }
  virtual std::vector<std::int32_t> RecordedEvents() const {
    return {0, 2, 4, 16, 35, 36, 37, 43, 44, 46, 47, 48, 49, 50, 51, 56, 116, 117, 118, 119, 124, 133, 149, 160, 187, 188};
  }

  static std::vector<std::int32_t>& events() {
    static std::vector<std::int32_t> e;
    return e;
  }
  static void Record(std::int32_t id, const void*) { events().push_back(id); }
  static bool Saw(std::int32_t id) {
    for (std::int32_t e : events())
      if (e == id) return true;
    return false;
  }

  // Sets the teams up and starts the first period (no tick run yet).
  void StartMatch(std::int32_t seed = 11) { run.Start(kSampleTeamIds[0], kSampleTeamIds[1], seed); }
  void Step(int n) {
    for (int i = 0; i < n; ++i) run.Step();
  }

  Player* P(int team, int i) { return PLAYERS_player(team, i); }

  TestSettingsStore store;
  SampleTeamProvider provider;
  GameMatchRun run;
  std::unique_ptr<PitchBankInstall> bank_;
};

}  // namespace pitchtest
