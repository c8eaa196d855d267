#pragma once
// A back-end match for the tests of its live views: the engine's defaults,
// the headless pitch with 30-second halves, the sample animation bank (so
// that the players move and the ball is played) and the sample teams.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/interface/parmatch.h"
#include "engine/main/defaults.h"
#include "engine/main/gameloop.h"
#include "engine/main/matchhost.h"
#include "engine/main/startup.h"
#include "engine/platform/sys/gametimer.h"
#include "engine/platform/settings/settings.h"
#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/sim/game/backend/gamematchsim.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/matchrun.h"
#include "engine/sim/game/sampleteams.h"
#include "engine/sim/game/setup.h"
#include "engine/sim/match/cmdq.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/setpieces/formation.h"
#include "engine/sim/players/loco/animlist.h"

// The platform clock as the back-end loop reads it, moved by a sixtieth of
// a second each time the loop gives up the processor: a match plays the
// same frames however loaded the machine is. Installed until the next
// MasterTimer_setClock.
struct SixtiethClock {
  std::uint32_t count = 0;
  void Install() {
    MasterTimerClock c;
    c.read = [](void* u) { return static_cast<SixtiethClock*>(u)->count; };
    c.yield = [](void* u) { static_cast<SixtiethClock*>(u)->count += 10000000 / 60; };
    c.user = this;
    c.frequency = 10000000;
    MasterTimer_setClock(c);
  }
};

class BackEndMatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const DefaultSet& set : kDefaultSets) MAIN_writeDefaults(set);
    HEADLESS_setPitch();
    Settings::Instance().SetInt("OPTIONS/HALF_LENGTH", 30);
    static const std::vector<char> bank = [] {
      std::ifstream f(OB2_SAMPLE_ANIMBANK, std::ios::binary);
      return std::vector<char>{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }();
    ASSERT_FALSE(bank.empty()) << OB2_SAMPLE_ANIMBANK;
    ANIM_setHeadlessBank(bank.data(), bank.size());
    MATCH_setProvider(&provider);
    EVENTBUS_clear();
    // A highlight buffer left by an earlier match would set the replay
    // events' freshness by that match's ticks.
    HIGHLIGHTS_destroy();
    // The command stream of a match an earlier test left unfinished (its
    // queued commands, its tick count) would open this test's first match.
    CMDQ_free();
    // A match set up from a record earlier in the process (a quick result)
    // left its per-match formations in the table, which a run without a
    // record would read.
    FORMATION_freeTable();
    GAME_setupEngine(nullptr, 0, 0, 0, 0, 0, 1, "");
  }
  void TearDown() override {
    GAME_setHooks(nullptr, nullptr, GAME_playerSlotHook());
    MATCH_setProvider(nullptr);
    EVENTBUS_clear();
    HIGHLIGHTS_destroy();
    // The bank stays for every later engine set-up of the process: the
    // tests of the loop without one must not play on it.
    ANIM_setHeadlessBank(nullptr, 0);
  }
  HeadlessSettings half{30};
  SampleTeamProvider provider;
};

// The back end's whole match as the client's run plays it: 5-second halves
// of the sample teams, from a match record of seed 77 whose teams come
// through the record callback as the engine's bridge gives them. A test
// installs the platform clock it plays on.
class BackEndRecordMatchTest : public BackEndMatchTest {
 protected:
  void SetUp() override {
    BackEndMatchTest::SetUp();
    Settings::Instance().SetInt("HALF_SECONDS", 5);
    Settings::Instance().SetInt("HOME_TEAM", kSampleTeamIds[0]);
    Settings::Instance().SetInt("AWAY_TEAM", kSampleTeamIds[1]);
    record = std::make_unique<Tarn::CParMatch>();
    Tarn::InitParMatch(*record);
    record->simEngineRandomSeed = 77;
    MAIN_setMatchRecord(record.get());
    GAME_setRecordCallback(&provider);
    g_mainBusy = 0;
  }
  void TearDown() override {
    GAME_setRecordCallback(nullptr);
    MAIN_setMatchHost(nullptr);
    MAIN_setMatchRecord(nullptr);
    MasterTimer_setClock(MasterTimerClock{});
    BackEndMatchTest::TearDown();
  }
  std::unique_ptr<Tarn::CParMatch> record;
};
