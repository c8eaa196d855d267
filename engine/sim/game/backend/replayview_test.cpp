// The replays' live view in a played match: the intake turns the match's
// events into replay events of the real players (their ids, sides, nearest
// opponents and pitch zones), the replay camera finds those players in a
// frame of the match, and the choreography's view sets the takers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/presentation/choreo/choreo.h"
#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/presentation/replay/replayfile_testing.h"
#include "engine/presentation/replay/replayintake.h"
#include "engine/presentation/replay/replaylibrary.h"
#include "engine/sim/game/backend/backendmatch_testing.h"
#include "engine/sim/game/backend/choreoview.h"
#include "engine/sim/game/backend/replayview.h"
#include "engine/main/defaults.h"
#include "engine/presentation/script/scriptengine.h"
#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/matchrun.h"
#include "engine/sim/game/sampleteams.h"
#include "engine/sim/game/setup.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/manage/momentum.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/stoppage.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/player.h"

namespace {

// A match whose views the replays read.
class ReplayViewRun : public BackEndMatchTest {
 protected:
  void TearDown() override {
    Choreo::SetMatchView(nullptr);
    REPLAY_setIntakeView(nullptr);
    REPLAY_setPlayerLookup(nullptr);
    STOPPAGE_setPresentationRuns(false);
    BackEndMatchTest::TearDown();
  }
};

// The on-pitch player of a side with the database key, or null.
const Player* FindOnPitch(int side, std::int32_t id) {
  for (const Player* p : TEAM_getRecord(side).players)
    if (p && p->id == id) return p;
  return nullptr;
}

// A replay clock that stands where the match is.
struct LiveClock final : ReplayClock {
  bool Exists() const override { return true; }
  bool Playing() const override { return true; }
  float Clock() const override { return clock; }
  bool Seek(float t) override { return (clock = t), true; }
  bool Step(float t) override { return (clock += t), true; }
  float clock = 0.0f;
};

TEST_F(ReplayViewRun, TheIntakeRecordsTheMatchsPlayersAndTheCameraFindsThem) {
  // The match's start installs the views with its choreography.
  GameMatchRun run;
  run.SetPresentation(&GAME_choreographyPresentation());
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 20260611);
  GAME_setHooks(&PRES_matchTickHook, nullptr, GAME_playerSlotHook());
  for (int i = 0; i < 600 && run.Step(); ++i) {
  }
  ASSERT_GT(GAME_flow().tick, 0);
  // A first touch of a player of the match, as the ball control sends it
  // (the player first): the intake makes a replay event of him.
  const Player* toucher = TEAM_getRecord(1).players[9];
  ASSERT_NE(toucher, nullptr);
  struct {
    const Player* player;
    std::int32_t words[20];
  } touch{toucher, {}};
  ReplayEventHistory& h = REPLAY_liveHistory();
  h.Clear();
  constexpr std::uint32_t kControls = 1u << 12 | 1u << 13;
  EVENTBUS_send(81, &touch, sizeof touch);
  ASSERT_EQ(h.count, 1);
  const ReplayEvent* control = h.FindNewest(kControls);
  ASSERT_NE(control, nullptr);
  // Each names a real player of its side, his nearest opponent, the zones
  // of his point and the match's tick.
  EXPECT_EQ(control->kinds, 1u << 12);
  EXPECT_EQ(control->team, 1);
  EXPECT_EQ(control->playerId, toucher->id);
  EXPECT_EQ(control->tick, std::uint32_t(GAME_flow().tick));
  const Player* who = FindOnPitch(control->team, control->playerId);
  ASSERT_EQ(who, toucher);
  // The second player is his nearest opponent on the ground.
  const COORD3 at = PLAYER_actorPosition(toucher);
  const Player* nearest = nullptr;
  float best = 0.0f;
  for (const Player* o : TEAM_getRecord(0).players)
    if (o) {
      const COORD3 q = PLAYER_actorPosition(o);
      const float d = (q.x - at.x) * (q.x - at.x) + (q.z - at.z) * (q.z - at.z);
      if (!nearest || d < best) nearest = o, best = d;
    }
  ASSERT_NE(nearest, nullptr);
  EXPECT_EQ(control->otherPlayerId, nearest->id);
  // The zones of his point on the match's pitch.
  ReplayZones zones;
  zones.Build(SIM_floatToInt(PITCH_constants().halfWidth), SIM_floatToInt(PITCH_constants().halfLength));
  EXPECT_EQ(control->zones, zones.Of(at.x, at.z));
  EXPECT_NE(control->zones, 0u);

  // The lookup names his slot in his side's block of a replayed frame.
  const ReplayPlayerLookup& lookup = GAME_liveReplayPlayerLookup();
  const int slot = lookup.Slot(control->team, control->playerId);
  ASSERT_GE(slot, 0);
  EXPECT_EQ(TEAM_getRecord(control->team).players[slot], who);
  EXPECT_EQ(lookup.Slot(control->team, -1), -1) << "nobody of that key is on the pitch";

  // A view aiming at the event's player (mode 2), then at his opponent
  // (mode 5), over a frame made of the match's positions: the camera looks
  // at the players, not at the ball.
  InterpolatedFrame frame{};
  for (int s = 0; s < 2; ++s)
    for (int i = 0; i < 11; ++i)
      if (const Player* p = TEAM_getRecord(s).players[i]) {
        const COORD3 at = PLAYER_actorPosition(p);
        frame.players[s * 11 + i][0] = at.x;
        frame.players[s * 11 + i][1] = at.y;
        frame.players[s * 11 + i][2] = at.z;
      }
  frame.ball[0] = 9999.0f;
  const int otherSlot = lookup.Slot(control->team ^ 1, control->otherPlayerId);
  ASSERT_GE(otherSlot, 0);
  for (const int mode : {2, 5}) {
    ReplayFileWriter w;
    ReplayFileWriter::Record r;
    r.patterns = {{kControls, ~0u}};
    r.commands = {{1, std::int32_t(kControls), 0}, {7, mode, 0}, {5, 0, 0}};
    w.records.push_back(r);
    const std::vector<std::uint8_t> bytes = w.Bytes();
    ReplaySequenceManager& m = REPLAY_manager();
    ASSERT_TRUE(m.LoadImage(bytes.data(), bytes.size()));
    ReplayEventHistory only;
    only.Clear();
    only.Add(*control);
    m.SetSelection(only, control->team, true);
    ASSERT_TRUE(m.BeginView(0));
    m.BeginPlayback();
    LiveClock clock;
    clock.clock = float(control->tick) + 5.0f;
    ReplayHost host;
    EXPECT_EQ(m.RunCommands(clock, host), 0);
    float out[3];
    m.CameraTarget(frame, 1632.0f, 2520.0f, out);
    const float* want = mode == 2 ? frame.players[control->team * 11 + slot]
                                  : frame.players[(control->team ^ 1) * 11 + otherSlot];
    EXPECT_FLOAT_EQ(out[0], want[0]) << "mode " << mode;
    EXPECT_FLOAT_EQ(out[2], want[2]) << "mode " << mode;
    m.EndPlayback();
  }
  REPLAY_manager().Clear();
}

// The momentum reads a player's flag from his presentation record (team t's
// player i is record t * 11 + i); a new match starts with nobody flagged.
TEST_F(ReplayViewRun, TheMomentumReadsTheFlagOfAPlayersPresentationRecord) {
  GameMatchRun run;
  run.SetPresentation(&GAME_choreographyPresentation());
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 7);
  PRES_setPlayerFlag(1, 4, true);
  PRES_setPlayerFlag(2, 0, true);
  PRES_setPlayerFlag(0, 11, true);
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < 11; ++i) EXPECT_EQ(PRES_playerFlagged(t, i), t == 1 && i == 4) << t << ' ' << i;
  EXPECT_FALSE(PRES_playerFlagged(0, 15)) << "record 15 is team 1's player 4 only as (1, 4)";
  run.Finish();
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 7);
  EXPECT_FALSE(PRES_playerFlagged(1, 4));
  run.Finish();
}

// The choreography's taker inputs: a corner's event 30 gives the restart to
// the corner taker of the side the ball left on, a penalty's event 160 to
// the designated penalty taker when the spot lies before the keeper's goal.
// A free kick's award (event 2, sent for every offside) begins with the
// referee's position where the intake looks for the event's player: the
// view takes it for no player (it read the position as one and crashed),
// and the intake makes no replay event of it.
TEST_F(ReplayViewRun, AnAwardWithoutAPlayerAtItsHeadNamesNone) {
  GameMatchRun run;
  run.SetPresentation(&GAME_choreographyPresentation());
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 20260611);
  for (int i = 0; i < 50 && run.Step(); ++i) {
  }
  const RulesFreeKickAwardFields award{COORD3{1234.5f, 0.0f, -876.25f}, TEAM_getRecord(0).players[4]};
  ReplayActorFacts facts;
  EXPECT_FALSE(GAME_liveReplayIntakeView().Actor(&award, &facts));
  EXPECT_TRUE(GAME_liveReplayIntakeView().Actor(TEAM_getRecord(0).players[4], &facts));
  ReplayEventHistory& h = REPLAY_liveHistory();
  h.Clear();
  EVENTBUS_send(2, &award, sizeof award);
  EXPECT_EQ(h.count, 0);
  run.Finish();
}

TEST_F(ReplayViewRun, TheChoreographySetsTheRestartAndPenaltyTakers) {
  GameMatchRun run;
  run.SetPresentation(&GAME_choreographyPresentation());
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 20260611);
  TEAM_DEF_T& team = TEAM_getRecord(0);
  TEAM_DATA_T& data = TEAM_getData(0);
  ASSERT_NE(team.players[3], nullptr);
  ASSERT_NE(team.players[5], nullptr);
  ASSERT_NE(team.players[7], nullptr);
  data.setPieceTakers[0] = team.players[3]->id;
  data.setPieceTakers[1] = team.players[5]->id;
  data.setPieceTakers[3] = team.players[7]->id;
  GameFlow& g = GAME_flow();
  g.restartTeam = 0;
  RulesState& r = RULES_state();
  struct Case {
    float x, z;
    int taker;
  } const corners[] = {{-300.0f, 2000.0f, 5}, {300.0f, -2000.0f, 5}, {300.0f, 2000.0f, 3}, {-300.0f, -2000.0f, 3}};
  for (const Case& c : corners) {
    r.restartReference = COORD3{c.x, 0.0f, c.z};
    r.restartTaker = nullptr;
    EVENTBUS_send(30);
    EXPECT_EQ(r.restartTaker, team.players[c.taker]) << c.x << " " << c.z;
  }
  // A penalty at the end the other side's keeper defends.
  const float z = TEAM_getRecord(1).end == 1 ? 2100.0f : -2100.0f;
  const std::int32_t state = g.gameState;
  g.gameState = GS_PENALTY;
  r.restartSpot = COORD3{0.0f, 0.0f, z};
  r.restartTaker = nullptr;
  EVENTBUS_send(160);
  EXPECT_EQ(r.restartTaker, team.players[7]);
  // Spotted at the wrong end: the nearest player takes it.
  r.restartSpot = COORD3{0.0f, 0.0f, -z};
  r.restartTaker = nullptr;
  EVENTBUS_send(160);
  ASSERT_NE(r.restartTaker, nullptr);
  const COORD3 at = PLAYER_actorPosition(r.restartTaker);
  for (const Player* p : team.players)
    if (p) {
      const COORD3 q = PLAYER_actorPosition(p);
      EXPECT_LE((at.x) * (at.x) + (at.z + z) * (at.z + z), q.x * q.x + (q.z + z) * (q.z + z));
    }
  // A free kick's event 160 keeps the rules' taker.
  g.gameState = GS_DEAD_BALL;
  g.restartKind = RK_FREEKICK;
  r.foul.inPenaltyArea = 0;
  r.restartTaker = team.players[2];
  EVENTBUS_send(160);
  EXPECT_EQ(r.restartTaker, team.players[2]);
  g.gameState = state;
  run.Finish();
}

}  // namespace

// The replay situation by the restart: a corner is the restarting side's
// (kind 3), a goal kick the other side's attack (kind 2), a shoot-out kick
// kind 6; anything else (a dead ball waiting for a kick-off counts as
// the kick-off) open play at the end the ball is, the side attacking it.
TEST_F(ReplayViewRun, TheReplaySituationFollowsTheRestart) {
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 20260611);
  GameFlow& g = GAME_flow();
  const std::int32_t state = g.gameState, kind = g.restartKind;
  const bool homeDefendsPlus = TEAM_getRecord(0).end != 0;
  RulesState& r = RULES_state();
  const RulesState savedRules = r;
  r.restartTaker = nullptr;
  struct Case {
    std::int32_t state, restartKind, restartTeam;
    float ballZ;
    std::int32_t kind, team;
    bool direction;
  } const cases[] = {
      {GS_CORNER, RK_NONE, 1, 2400.0f, 3, 1, TEAM_getRecord(1).end != 0},
      {GS_DEAD_BALL, RK_CORNER, 0, 2400.0f, 3, 0, homeDefendsPlus},
      {GS_GOALKICK, RK_NONE, 1, -2400.0f, 2, 0, TEAM_getRecord(1).end != 0},
      {GS_SHOOTOUT, RK_NONE, 1, -2000.0f, 6, 1, false},
      {GS_DEAD_BALL, RK_KICKOFF, 0, 1500.0f, 2, homeDefendsPlus ? 1 : 0, true},
      {GS_IN_PLAY, RK_NONE, 0, -1500.0f, 2, homeDefendsPlus ? 0 : 1, false},
  };
  for (const Case& c : cases) {
    g.gameState = c.state;
    g.restartKind = c.restartKind;
    g.restartTeam = c.restartTeam;
    BALL_state().position = COORD3{0.0f, 0.0f, c.ballZ};
    std::int32_t team = -1, k = -1;
    bool direction = !c.direction;
    GAME_replaySituation(&team, &k, &direction);
    EXPECT_EQ(k, c.kind) << c.state << "/" << c.restartKind;
    EXPECT_EQ(team, c.team) << c.state << "/" << c.restartKind;
    EXPECT_EQ(direction, c.direction) << c.state << "/" << c.restartKind;
  }
  // The penalty's restart types go by the goalkeeper facing it, the goal's
  // by its scorer, the shoot-out's by its taker.
  r.restartSpot = COORD3{0.0f, 0.0f, -2100.0f};
  r.scorer = PLAYERS_get(1, 9);
  r.restartTaker = PLAYERS_get(0, 8);
  g.restartTeam = 1;
  struct Special {
    std::int32_t state, kind, team;
    bool direction;
  } const specials[] = {
      {10, 0, 0, false},
      {11, 1, 0, TEAM_getRecord(1).end != 0},
      {13, 5, 1, TEAM_getRecord(1).end != 0},
      {GS_SHOOTOUT, 6, 0, false},
  };
  for (const Special& c : specials) {
    g.gameState = c.state;
    std::int32_t team = -1, k = -1;
    bool direction = !c.direction;
    GAME_replaySituation(&team, &k, &direction);
    EXPECT_EQ(k, c.kind) << c.state;
    EXPECT_EQ(team, c.team) << c.state;
    EXPECT_EQ(direction, c.direction) << c.state;
  }
  r = savedRules;
  g.gameState = state;
  g.restartKind = kind;
  run.Finish();
}

// A highlight's facts from the live match: the score and clock, the
// situation's kind and team, the replay events up to the stop of play (or
// all of them), the key player's word and the players near the ball or
// near him (within 800 on the ground), each by his key.
TEST_F(ReplayViewRun, AHighlightKeepsTheEventsThePlayersAndTheScore) {
  GameMatchRun run;
  run.SetPresentation(&GAME_choreographyPresentation());
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 20260611);
  GameFlow& g = GAME_flow();
  for (int i = 0; i < 1000 && g.gameState != GS_IN_PLAY; ++i) ASSERT_TRUE(run.Step());
  ASSERT_TRUE(run.Step());
  ASSERT_EQ(g.gameState, GS_IN_PLAY);
  // Freshness is measured from the match's tick (this run records no
  // highlights).
  REPLAY_setLastTickSource([] { return std::uint32_t(GAME_flow().tick); });
  TEAM_getData(0).stats[TS_GOALS] = 2;
  TEAM_getData(1).stats[TS_GOALS] = 1;
  Player* kicker = PLAYERS_get(0, 9);
  ASSERT_NE(kicker, nullptr);
  // Two replay events of the home side: one while play runs, one after it
  // has stopped.
  ReplayEventHistory& live = REPLAY_liveHistory();
  live.Clear();
  ReplayEvent e{};
  e.kinds = 1u << 7;
  e.weight = 60;
  e.team = 0;
  e.tick = std::uint32_t(g.tick);
  live.Add(e);
  const std::int32_t state = g.gameState;
  g.gameState = GS_DEAD_BALL;
  g.restartKind = RK_GOALKICK;
  g.restartTeam = 1;
  GAME_notePlayState();
  EXPECT_EQ(GAME_playStoppedTick(), std::uint32_t(g.tick));
  e.tick = std::uint32_t(g.tick + 1);
  e.kinds = 1u << 12;
  live.Add(e);
  ++g.tick;
  BALL_state().lastKickerBySide[0] = kicker;
  BALL_state().position = PLAYER_actorPosition(kicker);
  HighlightFacts f;
  ASSERT_TRUE(GAME_fillHighlightFacts(1, 0, &f));
  EXPECT_EQ(f.kind, 2);
  EXPECT_EQ(f.team, 0) << "a goal kick replays the other side's attack";
  EXPECT_EQ(f.scoreFirst, 2);
  EXPECT_EQ(f.scoreSecond, 1);
  ReplayEventHistory kept;
  ASSERT_TRUE(kept.Read(f.events));
  EXPECT_EQ(kept.count, 1) << "only the event before play stopped";
  EXPECT_EQ(f.eventCount, 1);
  std::int32_t keyWord = 0;
  std::memcpy(&keyWord, f.keyPlayerWord, sizeof keyWord);
  EXPECT_EQ(keyWord, kicker->id);
  const COORD3 at = PLAYER_actorPosition(kicker);
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < 11; ++i) {
      const Player* p = PLAYERS_get(side, i);
      if (!p) continue;
      const COORD3 q = PLAYER_actorPosition(p);
      const float d = std::hypot(q.x - at.x, q.z - at.z);
      EXPECT_EQ(f.playerIds[11 * side + i], p->id);
      if (d < 790.0f || d > 810.0f) {
        EXPECT_EQ(f.nearFlags[11 * side + i] != 0, d < 800.0f) << side << " " << i;
      }
    }
  EXPECT_NE(f.nearFlags[9], 0) << "the key player himself";
  // Subject mode 0 keeps every event.
  ASSERT_TRUE(GAME_fillHighlightFacts(0, 0, &f));
  ASSERT_TRUE(kept.Read(f.events));
  EXPECT_EQ(kept.count, 2);
  // A drill's phase above 10 gives no highlight.
  const std::int32_t mode = g.practiceMode;
  g.practiceMode = 11;
  EXPECT_FALSE(GAME_fillHighlightFacts(0, 0, &f));
  g.practiceMode = mode;
  g.gameState = state;
  REPLAY_setLastTickSource(nullptr);
  run.Finish();
}

// The choreography's camera for a goal kick is chosen by the taker's
// footedness flag (his player data), which the live view now reads.
TEST_F(ReplayViewRun, TheGoalKickCameraReadsTheTakersFootedness) {
  GameMatchRun run;
  run.SetPresentation(&GAME_choreographyPresentation());
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 20260611);
  Choreo::MatchView* view = Choreo::CurrentMatchView();
  ASSERT_NE(view, nullptr);
  Player* keeper = PLAYERS_get(1, 0);
  ASSERT_NE(keeper, nullptr);
  ASSERT_NE(keeper->Data(), nullptr);
  RulesState& r = RULES_state();
  const Player* taker = r.restartTaker;
  r.restartTaker = keeper;
  const std::uint8_t foot = keeper->Data()->footFlag;
  for (std::uint8_t f : {std::uint8_t(0), std::uint8_t(1)}) {
    keeper->Data()->footFlag = f;
    EXPECT_EQ(view->TakerFootFlag(), f != 0);
  }
  keeper->Data()->footFlag = foot;
  r.restartTaker = nullptr;
  EXPECT_FALSE(view->TakerFootFlag());
  r.restartTaker = taker;
  run.Finish();
}

// A ball out over the goal line by the goal (within the goal's width and 480
// to the side, at most 160 over the bar) gets the goal-kick sequence with
// its cut-scene (7); anywhere else the plain one (8). The live view said
// "far" for every ball.
TEST_F(ReplayViewRun, AGoalKickNearTheGoalGetsItsCutScene) {
  GameMatchRun run;
  run.SetPresentation(&GAME_choreographyPresentation());
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 20260611);
  GameFlow& g = GAME_flow();
  for (int i = 0; i < 2000 && (g.gameState != GS_IN_PLAY || Choreo::AnyQueueActive()); ++i) ASSERT_TRUE(run.Step());
  ASSERT_FALSE(Choreo::AnyQueueActive());
  const PitchConstants& k = PITCH_constants();
  const float line = k.halfLength + 10.0f;
  struct Case {
    float x, y;
    int sequence;
  } const cases[] = {
      {0.0f, 50.0f, 7},
      {k.goalWidth + 479.0f, 0.0f, 7},
      {-(k.goalWidth + 479.0f), k.goalHeight + 159.0f, 7},
      {k.goalWidth + 481.0f, 0.0f, 8},
      {0.0f, k.goalHeight + 161.0f, 8},
  };
  for (const Case& c : cases) {
    RULES_state().restartReference = COORD3{c.x, c.y, line};
    EVENTBUS_send(33);
    EXPECT_EQ(Choreo::HeadSequence(0), c.sequence) << c.x << " " << c.y;
    while (Choreo::Queue(0).count > 0) Choreo::Pop(0);
  }
  run.Finish();
}
