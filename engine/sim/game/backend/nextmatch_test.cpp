// Matches one after the other in one process: the client plays several, and
// the peers of a match compute the same state whatever each played before.
// With the sample animation bank the players really animate, so whatever an
// earlier match left in the actors, their animations or the match records
// shows in the next one's hash stream.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/interface/parmatch.h"
#include "engine/presentation/script/penaltychallenge.h"
#include "engine/main/backend.h"
#include "engine/main/gameloop.h"
#include "engine/main/matchhost.h"
#include "engine/main/startup.h"
#include "engine/platform/shell/shell.h"
#include "engine/vectorui/flow/guicall.h"
#include "engine/vectorui/flow/guiflow.h"
#include "engine/platform/sys/gametimer.h"
#include "engine/sim/game/backend/gamematchsim.h"
#include "engine/sim/game/backend/matchscripts.h"
#include "engine/sim/game/backend/choreoview.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/backend/replayview.h"
#include "engine/sim/game/statehash.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/setpieces/coordinator.h"
#include "engine/sim/match/setpieces/penalty.h"
#include "engine/sim/match/setpieces/takersel.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/orbaactor.h"

#include "engine/platform/settings/settings.h"
#include "engine/sim/ai/aimanager.h"
#include "engine/sim/ai/possessor.h"
#include "engine/sim/ai/tactics.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/backend/backendmatch_testing.h"
#include "engine/sim/game/gametest.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/player.h"

namespace {

using NextMatch = BackEndMatchTest;
constexpr auto Stream = GAME_hashStream;

TEST_F(NextMatch, TheSameMatchAgainGivesTheSameHashStream) {
  Settings::Instance().SetInt("HALF_SECONDS", 5);
  const std::vector<std::uint64_t> first = Stream(31, 2000);
  ASSERT_EQ(first.size(), 2000u);
  for (int again = 1; again <= 2; ++again) {
    const std::vector<std::uint64_t> next = Stream(31, 2000);
    ASSERT_EQ(next.size(), first.size());
    std::size_t tick = 0;
    while (tick < first.size() && next[tick] == first[tick]) ++tick;
    EXPECT_EQ(tick, first.size()) << "match " << again + 1 << " parts from the first at tick " << tick;
  }
}

// A keeper who ended the last match moving with the keeper groups (his
// update leaves them as they are in the keeper task he starts play in)
// starts the next on his base group, as in a fresh process.
TEST_F(NextMatch, NoKeeperStartsOnTheKeeperGroupsTheLastMatchLeftHimOn) {
  Settings::Instance().SetInt("HALF_SECONDS", 5);
  const std::vector<std::uint64_t> first = Stream(31, 2000);
  ASSERT_EQ(first.size(), 2000u);
  for (int team = 0; team < 2; ++team)
    for (int i = 0; i < 11; ++i)
      if (Player* p = PLAYERS_player(team, i)) p->keeperGroupsOn = 1;
  const std::vector<std::uint64_t> next = Stream(31, 2000);
  ASSERT_EQ(next.size(), first.size());
  std::size_t tick = 0;
  while (tick < first.size() && next[tick] == first[tick]) ++tick;
  EXPECT_EQ(tick, first.size()) << "the next match parts from the first at tick " << tick;
}

// What the engine set-up read and a match's shutdown lets go is there again
// for the next match, and the last match's ball status and stoppage flags
// are not: the first tick's state is the same as a fresh process's.
TEST_F(NextMatch, StartsWithTheCollisionObjectsAndNoneOfTheLastMatchsFlags) {
  Settings::Instance().SetInt("HALF_SECONDS", 5);
  // One box and no faces: the header, the object's corners and four counts.
  std::vector<std::uint8_t> collision(12 + 24 + 8, 0);
  collision[8] = 1;
  ASSERT_TRUE(PITCH_parseCollision(collision.data(), collision.size()));
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 31);
  const std::uint64_t fresh = GAME_stateHash();
  run.Finish();
  EXPECT_TRUE(PITCH_collisionObjects().empty()) << "the shutdown frees the objects";
  GAME_flow().matchFlags |= 0x01u | MF_RESTART_CLEAR_08;
  BALL_state().status |= BALLSTATUS_OVER_GOAL_LINE | BALLSTATUS_GOAL_AT_ATTACKED_END;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 31);
  EXPECT_EQ(PITCH_collisionObjects().size(), 1u);
  EXPECT_EQ(GAME_flow().matchFlags, 0u);
  EXPECT_EQ(BALL_state().status, BALLSTATUS_PLACED);
  EXPECT_EQ(GAME_stateHash(), fresh);
  run.Finish();
  PITCH_freeCollision();
  PITCH_parseCollision(nullptr, 0);
}

// What the next match starts from after one was played to its end: the
// tactic predictions (destroyed by the last match's shutdown) are there
// again and handed to both sides' carriers, and the ball has no controller.
TEST_F(NextMatch, StartsWithTheTacticPredictorAndNoBallController) {
  Settings::Instance().SetInt("HALF_SECONDS", 5);
  Stream(31, 2000);
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 31);
  AITacticsManager* predictor = AITacticsManager::Get();
  ASSERT_NE(predictor, nullptr);
  EXPECT_EQ(predictor->Scheduler().ActiveCount(), 0);
  EXPECT_EQ(predictor->Scheduler().PendingCount(), AITacticsManager::kStandardDrivers);
  for (int side = 0; side < 2; ++side) {
    const AIManager* m = AI_manager(side);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->tacticPrediction, predictor);
    const auto* carrierAI = dynamic_cast<const BallPossessorAI*>(m->possessorAI.get());
    ASSERT_NE(carrierAI, nullptr);
    EXPECT_EQ(carrierAI->tacticPrediction, predictor);
  }
  EXPECT_EQ(BALL_state().controller, nullptr);
  run.Finish();
}

// What a match leaves on the pooled players and in the set pieces' one
// taker: the ticks it stamped (they lie ahead of the next match's tick 0
// and hold its checks off until then), its plans and the takers.
struct LeftOver {
  std::int32_t ticks[22][8];
  std::uint8_t flags[22][4];
  const Player* takers[2];
};

LeftOver TakeLeftOver() {
  LeftOver l{};
  for (int n = 0; n < 22; ++n) {
    const Player& p = PLAYERS_pool()[n];
    const std::int32_t t[8] = {p.nextCheckTick, p.touchTick,      p.afterKickTouch.tick, p.appealEndTick,
                               p.timerTick,     p.controlSwitchTick, p.handlingUntilTick, p.taskCountdown};
    std::memcpy(l.ticks[n], t, sizeof t);
    const std::uint8_t f[4] = {p.touchFlag, p.reactionTimer, p.kickRequestSet, p.shotPlanSet};
    std::memcpy(l.flags[n], f, sizeof f);
  }
  l.takers[0] = SETPIECE_getCurrentTaker();
  l.takers[1] = SETPIECE_getDesignatedTaker();
  return l;
}

TEST_F(NextMatch, StartsWithNoneOfTheTicksAndTakersTheLastMatchLeft) {
  Settings::Instance().SetInt("HALF_SECONDS", 5);
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 31);
  const LeftOver fresh = TakeLeftOver();
  run.Finish();
  EXPECT_EQ(fresh.takers[0], nullptr);
  EXPECT_EQ(fresh.takers[1], nullptr);
  // As a match ends: stamps of its clock far past the next match's start,
  // and a set piece's taker.
  for (int n = 0; n < 22; ++n) {
    Player& p = PLAYERS_pool()[n];
    p.nextCheckTick = p.touchTick = p.afterKickTouch.tick = p.appealEndTick = p.timerTick = 6000 + n;
    p.controlSwitchTick = p.handlingUntilTick = p.taskCountdown = 5000 + n;
    p.touchFlag = p.kickRequestSet = p.shotPlanSet = 1;
    p.reactionTimer = 100;
  }
  SETPIECE_setCurrentTaker(PLAYERS_player(1, 7));
  SETPIECE_setDesignatedTaker(PLAYERS_player(0, 9));
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 31);
  const LeftOver next = TakeLeftOver();
  EXPECT_EQ(next.takers[0], nullptr);
  EXPECT_EQ(next.takers[1], nullptr);
  for (int n = 0; n < 22; ++n) {
    for (int i = 0; i < 8; ++i) EXPECT_EQ(next.ticks[n][i], fresh.ticks[n][i]) << "player " << n << ", stamp " << i;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(next.flags[n][i], fresh.flags[n][i]) << "player " << n << ", flag " << i;
  }
  run.Finish();
}

// An offside given in play hands its foul record, whole, to the set play;
// the next match starts without it.
TEST_F(NextMatch, AnOffsidesFoulRecordReachesTheSetPlayAndNotTheNextMatch) {
  Settings::Instance().SetInt("HALF_SECONDS", 5);
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 31);
  for (int i = 0; i < 120; ++i) ASSERT_TRUE(run.Step());
  Player* offside = PLAYERS_player(1, 9);
  ASSERT_NE(offside, nullptr);
  RULES_awardOffside(7, offside, COORD3{300, 50, -900});
  const RulesFoulRecord& given = RULES_state().foul;
  const RulesFoulRecord& kept = SETPLAY_offsideRecord();
  EXPECT_EQ(kept.kind, 7);
  EXPECT_EQ(kept.fouler, offside);
  EXPECT_EQ(kept.tick, GAME_flow().tick);
  EXPECT_EQ(kept.foulSpot.y, 0.0f);
  EXPECT_EQ(std::memcmp(&kept, &given, sizeof kept), 0) << "the whole record";
  run.Finish();
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 31);
  EXPECT_EQ(SETPLAY_offsideRecord().fouler, nullptr);
  EXPECT_EQ(SETPLAY_offsideRecord().kind, 0);
  run.Finish();
}

// A restart's set-up gives the presentation its stoppage point: where the
// ball left the pitch.
TEST_F(NextMatch, AGoalKicksSetUpGivesThePresentationItsStoppagePoint) {
  Settings::Instance().SetInt("HALF_SECONDS", 5);
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 31);
  for (int i = 0; i < 120; ++i) ASSERT_TRUE(run.Step());
  const COORD3 out{410, 0, -PITCH_constants().halfLength - 30};
  RULES_state().restartReference = out;
  RULES_setupGoalKick();
  const COORD3 at = PRES_stoppagePoint();
  EXPECT_EQ(at.x, out.x);
  EXPECT_EQ(at.y, out.y);
  EXPECT_EQ(at.z, out.z);
  run.Finish();
}

// Each tick as the host's frame sees it: the state hash, the set piece's
// taker, the ball and every player's body and task.
struct TickSeen {
  std::uint64_t hash;
  std::int32_t tick;
  std::int32_t taker;
  COORD3 ball;
  struct {
    COORD3 at, target;
    float facing;
    std::int32_t task, subState, taskTicks;
  } players[22];
  bool operator==(const TickSeen& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

struct TickWatch : MAIN_MatchHost {
  void FrameStep() override {
    const std::int32_t tick = GAME_flow().tick;
    if (!seen.empty() && seen.back().tick == tick) return;
    TickSeen t;
    std::memset(&t, 0, sizeof t);
    t.tick = tick;
    t.hash = GAME_stateHash();
    t.taker = TEAM_playerSlot(SETPIECE_getCurrentTaker());
    t.ball = BALL_state().position;
    for (int n = 0; n < 22; ++n) {
      const Player& p = PLAYERS_pool()[n];
      if (!p.actor) continue;
      t.players[n].at = p.actor->RootPosition();
      t.players[n].target = p.actor->targetPoint;
      t.players[n].facing = p.actor->facing;
      t.players[n].task = p.task;
      t.players[n].subState = p.subState;
      t.players[n].taskTicks = p.taskTicks;
    }
    seen.push_back(t);
  }
  std::vector<TickSeen> seen;
};

// The back end's matches, each from the client's front end and back as the
// client plays them, on one record and seed.
class NextBackEndMatch : public BackEndRecordMatchTest {
 protected:
  void SetUp() override {
    BackEndRecordMatchTest::SetUp();
    Settings::Instance().SetInt("SIMULATED_TIME", 1);
    clock.Install();
  }
  std::vector<TickSeen> Play() {
    TickWatch watch;
    MAIN_setMatchHost(&watch);
    MAIN_enterGame();
    MAIN_setMatchHost(nullptr);
    return watch.seen;
  }
  SixtiethClock clock;
};

// The second match of the process plays, from its first tick, as the first
// did: no player, no set piece, no line arrangement of the restarts and no
// tick of it starts where the match before left it. The first is this
// test's first, after whatever the tests before left behind.
TEST_F(NextBackEndMatch, TheSecondMatchPlaysTickForTickAsTheFirst) {
  const std::vector<TickSeen> first = Play();
  ASSERT_GT(first.size(), 1000u) << "two five-second halves";
  for (int again = 1; again <= 2; ++again) {
    const std::vector<TickSeen> next = Play();
    ASSERT_EQ(next.size(), first.size()) << "match " << again + 1;
    std::size_t at = 0;
    while (at < first.size() && next[at] == first[at]) ++at;
    EXPECT_EQ(at, first.size()) << "match " << again + 1 << " parts from the first at its tick "
                                << (at < next.size() ? next[at].tick : -1);
  }
}

}  // namespace

namespace {

// The challenge's records and, for each kick it closed, the rules' own
// outcome of it: whether the shoot-out's goals rose on the tick the kick was
// closed (the rules close it while they score it).
struct PracticeSeen {
  PenaltyChallengeState challenge{};
  std::vector<bool> kicks;
  std::int32_t goals = 0;
  void Look() {
    const ShootoutRecord& so = RULES_state().shootout;
    const std::int32_t now = so.goals[0] + so.goals[1];
    const std::int32_t closed = PENALTYCHALLENGE_state().kickIndex;
    if (closed != challenge.kickIndex) kicks.push_back(now > goals);
    goals = now;
    challenge = PENALTYCHALLENGE_state();
  }
};
std::vector<std::int32_t> g_practiceEnds;
void OnPracticeEnd(std::int32_t id, const void*) { g_practiceEnds.push_back(id); }
// The kicker's own note of each strike (its shot type and zone), taken as
// the strike's event is sent.
std::vector<PenaltyShotNote> g_strikes;
void OnStrike(std::int32_t, const void*) { g_strikes.push_back(PK_shotNote()); }

// Each closed kick's aim class is the shot type its kicker struck it with,
// and the challenge counted each class once a kick; the last aim code is the
// last kick's zone. The series holds a shot type other than finesse, so that
// an aim read as 0 shows.
void ExpectEachKicksAimIsItsStrikes(const PenaltyChallengeState& s) {
  ASSERT_EQ(g_strikes.size(), std::size_t(kPenaltyChallengeKicks));
  std::int32_t counts[3] = {};
  for (int i = 0; i < kPenaltyChallengeKicks; ++i) {
    EXPECT_EQ(s.kicks[i].aimClass, g_strikes[i].shotType) << "kick " << i;
    ++counts[g_strikes[i].shotType];
  }
  for (int t = 0; t < 3; ++t) EXPECT_EQ(s.aimClassCount[t], counts[t]) << "shot type " << t;
  EXPECT_EQ(s.aimCode, g_strikes.back().zone);
  EXPECT_LT(counts[0], kPenaltyChallengeKicks) << "every kick a finesse shot";
}

// A penalty practice played as the driver plays a match, with the choreography
// and the match's scripts: each kick the shoot-out decides is closed in the
// challenge with its own outcome (the rules hear the goal and the miss first
// and close the kick before its restart event), the series ends at its tenth
// kick, and the end is the best-reached one (187) only when the total is at
// least the best: a first series has none to beat, a best out of reach gives
// 188.
TEST_F(NextMatch, APenaltyPracticeScoresEachKickByItsOwnOutcomeAndEndsByTheBest) {
  Settings::Instance().SetInt("PRACTICE_MODE", 28);
  struct Case {
    std::int32_t best;
    std::int32_t end;
  } const cases[] = {{0, 187}, {kPenaltyChallengeKicks * kPenaltyChallengeGoalMinimum + 1, 188}};
  for (const Case& c : cases) {
    PENALTYCHALLENGE_setBest(c.best);
    g_practiceEnds.clear();
    GameMatchRun run;
    run.SetPresentation(&GAME_choreographyPresentation());
    run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 31);
    GAME_startScripts();
    EVENTBUS_register(187, 0, &OnPracticeEnd);
    EVENTBUS_register(188, 0, &OnPracticeEnd);
    g_strikes.clear();
    EVENTBUS_register(90, kEventPayloadBytes[90], &OnStrike);
    PracticeSeen seen;
    seen.Look();
    for (int tick = 0; tick < 20000; ++tick) {
      const bool goesOn = run.Step();
      seen.Look();
      if (!goesOn) break;
    }
    ASSERT_TRUE(run.Over()) << "best " << c.best;
    const PenaltyChallengeState& s = seen.challenge;
    EXPECT_EQ(s.kickIndex, kPenaltyChallengeKicks) << "best " << c.best;
    ASSERT_EQ(seen.kicks.size(), std::size_t(kPenaltyChallengeKicks)) << "best " << c.best;
    int goals = 0;
    for (int i = 0; i < kPenaltyChallengeKicks; ++i) {
      EXPECT_EQ(s.kicks[i].scored, seen.kicks[i]) << "kick " << i << ", best " << c.best;
      EXPECT_EQ(s.kicks[i].points, seen.kicks[i] ? kPenaltyChallengeGoalMinimum : 0) << "kick " << i;
      goals += seen.kicks[i];
    }
    EXPECT_GT(goals, 0) << "the series has no goal to score";
    EXPECT_LT(goals, kPenaltyChallengeKicks) << "the series has no miss to score";
    EXPECT_EQ(s.total, goals * kPenaltyChallengeGoalMinimum);
    ASSERT_FALSE(g_practiceEnds.empty());
    EXPECT_EQ(g_practiceEnds.back(), c.end) << "best " << c.best << ", total " << s.total;
    ExpectEachKicksAimIsItsStrikes(s);
    GAME_endScripts();
    run.Finish();
  }
  PENALTYCHALLENGE_setBest(0);
  Settings::Instance().SetInt("PRACTICE_MODE", 0);
}

// The practice's listeners, registered with the match's as every match
// starts.
void ListenToThePractice() {
  EVENTBUS_register(187, 0, &OnPracticeEnd);
  EVENTBUS_register(188, 0, &OnPracticeEnd);
  EVENTBUS_register(90, kEventPayloadBytes[90], &OnStrike);
}

// The user of a practice the back end plays: he watches each frame, and when
// the menu that the practice opens over its introduction shows (the GUI's
// pause screen), he presses its Resume. A practice that has not ended long
// after is ended, so that a fault shows as a failure rather than a hang.
struct PracticeUser final : MAIN_MatchHost {
  void FrameStep() override {
    seen.Look();
    if (++frames > kFrameLimit) g_mainLoopState = 3;
    if (!IsPauseMenuShown()) return;
    ++menus;
    stateAtMenu = GAME_flow().gameState;
    strikesAtMenu = g_strikes.size();
    GuiDispatch("GuiResumeGame");
  }
  static constexpr int kFrameLimit = 60000;
  PracticeSeen seen;
  int frames = 0, menus = 0;
  std::int32_t stateAtMenu = -1;
  std::size_t strikesAtMenu = 0;
};

// A penalty practice entered as the client enters a match (the back end's
// whole road, its first time in the practice): its introduction ends in the
// practice's menu, and the first kick waits for the user to leave it. Then
// the series is played: ten kicks, each taken, struck with its aim and
// scored by its own outcome, and the practice ends by its best.
TEST_F(NextBackEndMatch, APenaltyPracticeWaitsForItsMenuThenTakesAndScoresItsKicks) {
  Settings::Instance().SetInt("PRACTICE_MODE", 28);
  // No series before this one in the process: none to beat.
  PENALTYCHALLENGE_reset();
  PENALTYCHALLENGE_setBest(0);
  g_practiceEnds.clear();
  g_strikes.clear();
  GuiResetPauseState();
  // The GUI's pause handler, as the vector-UI engine adds it to every match.
  EVENTBUS_addMatchSetUp(&GuiRegisterMatchListeners);
  EVENTBUS_addMatchSetUp(&ListenToThePractice);
  PracticeUser user;
  MAIN_setMatchHost(&user);
  MAIN_enterGame();
  MAIN_setMatchHost(nullptr);
  EVENTBUS_removeMatchSetUp(&ListenToThePractice);
  EVENTBUS_removeMatchSetUp(&GuiRegisterMatchListeners);
  Settings::Instance().SetInt("PRACTICE_MODE", 0);
  ASSERT_LT(user.frames, PracticeUser::kFrameLimit) << "the practice never ended";
  EXPECT_EQ(user.menus, 1) << "one menu, left at once";
  EXPECT_EQ(user.stateAtMenu, GS_FIRST_KICK_AWAITED);
  EXPECT_EQ(user.strikesAtMenu, 0u) << "a kick taken before the menu was left";
  const PenaltyChallengeState& s = user.seen.challenge;
  EXPECT_EQ(s.kickIndex, kPenaltyChallengeKicks);
  ASSERT_EQ(user.seen.kicks.size(), std::size_t(kPenaltyChallengeKicks));
  int goals = 0;
  for (int i = 0; i < kPenaltyChallengeKicks; ++i) {
    EXPECT_EQ(s.kicks[i].scored, user.seen.kicks[i]) << "kick " << i;
    goals += user.seen.kicks[i];
  }
  EXPECT_GT(goals, 0) << "the series has no goal to score";
  EXPECT_EQ(s.total, goals * kPenaltyChallengeGoalMinimum);
  ASSERT_FALSE(g_practiceEnds.empty());
  EXPECT_EQ(g_practiceEnds.back(), 187) << "a first series has no best to miss";
  ExpectEachKicksAimIsItsStrikes(s);
}

}  // namespace
