// The event bus over the back end's runs: each match's end clears it, and
// each match's start registers every listener again, so that a second match
// in the process hears what the first heard, through the same listeners.
// The match's end also stops its presentation: no sequence, replay or
// presentation state outlives it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/interface/parmatch.h"
#include "engine/main/backend.h"
#include "engine/main/gameloop.h"
#include "engine/main/matchhost.h"
#include "engine/main/startup.h"
#include "engine/presentation/choreo/choreo.h"
#include "engine/presentation/choreo/replaycontrol.h"
#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/platform/shell/shell.h"
#include "engine/platform/sys/gametimer.h"
#include "engine/sim/game/backend/backendmatch_testing.h"
#include "engine/sim/game/backend/gamematchsim.h"
#include "engine/sim/game/clock.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/rules/stats.h"

namespace {

using Table = std::vector<std::vector<EventListener>>;

Table Snapshot() {
  Table t(kEventIdCount);
  for (std::int32_t id = 0; id < kEventIdCount; ++id)
    for (std::int32_t slot = 0; EVENTBUS_listenerAt(id, slot); ++slot) t[std::size_t(id)].push_back(EVENTBUS_listenerAt(id, slot));
  return t;
}

std::int32_t ListenerTotal() {
  std::int32_t n = 0;
  for (std::int32_t id = 0; id < kEventIdCount; ++id) n += EVENTBUS_listenerCount(id);
  return n;
}

// An owner that outlives the matches, as the front end's flow does: its
// set-up is added once, and it hears every event of every match.
std::vector<std::int32_t> g_heard;
// Event 6, the team update, is posted by the frame's housekeeping once a
// second of the platform's clock, not the match's: it is left out.
void Hear(std::int32_t id, const void*) {
  if (id != 6) g_heard.push_back(id);
}
void RegisterHearing() {
  for (std::int32_t id = 0; id < kEventIdCount; ++id) EVENTBUS_register(id, kEventPayloadBytes[id], &Hear);
}

// Takes the listener table at the match's first frame; ends a match that
// would not end by itself (two five-second halves take about 2000 frames).
struct TableAtFirstFrame : MAIN_MatchHost {
  void FrameStep() override {
    if (frames++ == 0) table = Snapshot();
    if (frames == 20000) g_mainLoopState = 3;
  }
  int frames = 0;
  Table table;
};

class MatchListeners : public BackEndRecordMatchTest {
 protected:
  void SetUp() override {
    BackEndRecordMatchTest::SetUp();
    Settings::Instance().SetInt("SIMULATED_TIME", 1);
    clock.Install();
    g_heard.clear();
    EVENTBUS_addMatchSetUp(&RegisterHearing);
  }
  void TearDown() override {
    EVENTBUS_removeMatchSetUp(&RegisterHearing);
    BackEndRecordMatchTest::TearDown();
  }
  // One match as the client's run plays it, from the front end and back.
  std::vector<std::int32_t> Play(TableAtFirstFrame* host) {
    g_heard.clear();
    MAIN_setMatchHost(host);
    const int before = g_mainGamesPlayed;
    MAIN_enterGame();
    EXPECT_EQ(g_mainGamesPlayed, before + 1);
    MAIN_setMatchHost(nullptr);
    return g_heard;
  }
  SixtiethClock clock;
};

TEST_F(MatchListeners, ASecondMatchHearsEveryEventThroughTheSameListeners) {
  // A first match after whatever the tests before left in the match state
  // (not all of it is the listeners'); the two after it are compared.
  TableAtFirstFrame opening, first, second;
  Play(&opening);
  ASSERT_GT(opening.frames, 0);
  EXPECT_EQ(ListenerTotal(), 0) << "the match's end leaves no listener";
  const std::vector<std::int32_t> heardFirst = Play(&first);
  ASSERT_GT(first.frames, 0);
  EXPECT_EQ(ListenerTotal(), 0) << "the match's end leaves no listener";
  const std::int32_t goalsFirst[2] = {record->teams[0].teamStats.numGoals, record->teams[1].teamStats.numGoals};
  const std::int32_t secondsFirst = record->mGameTimeInSeconds;

  const std::vector<std::int32_t> heardSecond = Play(&second);
  ASSERT_GT(second.frames, 0);
  EXPECT_EQ(ListenerTotal(), 0);

  // The engine set-up's own listeners (the wall's, the clock's period end)
  // are among those back for the second match.
  const Table& t = second.table;
  EXPECT_FALSE(t[45].empty()) << "the clock's period end";
  EXPECT_GE(t[84].size(), 2u) << "the wall's, with the others on the set-piece kick";
  for (std::int32_t id = 0; id < kEventIdCount; ++id) {
    EXPECT_EQ(first.table[std::size_t(id)], opening.table[std::size_t(id)]) << "event " << id << ": listeners or their order";
    EXPECT_EQ(t[std::size_t(id)], first.table[std::size_t(id)]) << "event " << id << ": listeners or their order";
  }

  // The same seed, the same match: every event heard again, in its order.
  ASSERT_GT(heardFirst.size(), 1000u);
  EXPECT_EQ(heardSecond, heardFirst);
  EXPECT_EQ(record->teams[0].teamStats.numGoals, goalsFirst[0]);
  EXPECT_EQ(record->teams[1].teamStats.numGoals, goalsFirst[1]);
  EXPECT_EQ(record->mGameTimeInSeconds, secondsFirst);
  EXPECT_GE(secondsFirst, 10) << "both halves were played";
}

// The client hears a booking as its match report: the card's code, the
// flag of team 1, the team's id and the booked player's key.
struct BookingHost : TableAtFirstFrame {
  void FrameStep() override {
    TableAtFirstFrame::FrameStep();
    if (frames == 10) {
      key = TEAM_getData(1).players[3].key;
      teamId = TEAM_getData(1).teamId;
      STATS_recordBooking(1, key, true, 100, false);
      STATS_recordBooking(0, TEAM_getData(0).players[2].key, false, 120, false);
      yellowKey = TEAM_getData(0).players[2].key;
      homeId = TEAM_getData(0).teamId;
    }
  }
  void EventReported(const std::uint32_t (&words)[6]) override {
    reports.push_back(std::vector<std::uint32_t>(words, words + 6));
  }
  std::int32_t key = 0, teamId = 0, yellowKey = 0, homeId = 0;
  std::vector<std::vector<std::uint32_t>> reports;
};

TEST_F(MatchListeners, ABookingReachesTheClientAsItsCardsReport) {
  BookingHost host;
  Play(&host);
  auto find = [&](std::uint32_t code) -> const std::vector<std::uint32_t>* {
    for (const auto& r : host.reports)
      if (r[1] == code) return &r;
    return nullptr;
  };
  const std::vector<std::uint32_t>* red = find(0x1db54eefu);
  ASSERT_NE(red, nullptr);
  EXPECT_EQ((*red)[2], 1u);
  EXPECT_EQ((*red)[3], std::uint32_t(host.teamId));
  EXPECT_EQ((*red)[4], std::uint32_t(host.key));
  const std::vector<std::uint32_t>* yellow = find(0x93da54abu);
  ASSERT_NE(yellow, nullptr);
  EXPECT_EQ((*yellow)[2], 0u);
  EXPECT_EQ((*yellow)[3], std::uint32_t(host.homeId));
  EXPECT_EQ((*yellow)[4], std::uint32_t(host.yellowKey));
  // Numbered from 0 at the match's set-up, one after another.
  ASSERT_FALSE(host.reports.empty());
  EXPECT_EQ(host.reports[0][0], 0u);
  for (std::size_t i = 1; i < host.reports.size(); ++i) EXPECT_EQ(host.reports[i][0], host.reports[i - 1][0] + 1);
}

// Ends the match while a sequence waits on queue 0 and the highlight reel
// plays back what was recorded (as quitting from a replay does).
struct EndsDuringAReplay : TableAtFirstFrame {
  void FrameStep() override {
    TableAtFirstFrame::FrameStep();
    if (frames != 300) return;
    Choreo::Push(8);
    if (HighlightBuffer* hb = HIGHLIGHTS_buffer()) hb->StartPlayback();
    Choreo::Replays().reelRunning = true;
    machine = PRES_stateMachineExists();
    kind = PRES_currentStateKind();
    replaying = REPLAY_isPlaying();
    g_mainLoopState = 3;
  }
  bool machine = false, replaying = false;
  std::int32_t kind = 0;
};

TEST_F(MatchListeners, TheMatchsEndStopsItsPresentation) {
  EndsDuringAReplay host;
  Play(&host);
  ASSERT_GE(host.frames, 300);
  ASSERT_TRUE(host.machine);
  ASSERT_NE(host.kind, 0) << "a sequence played as the match ended";
  ASSERT_TRUE(host.replaying);
  EXPECT_FALSE(PRES_stateMachineExists());
  EXPECT_EQ(PRES_currentStateKind(), 0);
  EXPECT_EQ(Choreo::HeadSequence(0), -1);
  EXPECT_EQ(Choreo::HeadSequence(1), -1);
  EXPECT_FALSE(REPLAY_isPlaying());
  EXPECT_FALSE(Choreo::Replays().reelRunning);
  EXPECT_FALSE(Choreo::State().replayActive);
}

}  // namespace
