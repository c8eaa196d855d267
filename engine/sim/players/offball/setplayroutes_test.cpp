// The sample set-play catalogue, built by its tool, played on the players
// of a real match: every routine the coordinator can ask for is there with
// ten slots a side; a corner sends the taker to the spot and the others on
// their routes, the runners into the attacked box; a free kick in front of
// the box lines the wall up 480 from the ball toward goal; without a
// routine the free kick stays a direct one. A foul in front of the box in a
// live match: the wall lines up, the taker runs up and strikes, the wall
// jumps at a shot and stands at a ground pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/sim/ai/services/match.h"
#include "engine/sim/ai/setplays.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/control/dribbleevents.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/game.h"
#include "engine/sim/match/rules/stoppage.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/match/setpieces/coordinator.h"
#include "engine/sim/match/setpieces/directfk.h"
#include "engine/sim/match/setpieces/layoff.h"
#include "engine/sim/match/setpieces/wall.h"
#include "engine/sim/match/setpieces/restartpos.h"
#include "engine/sim/match/setpieces/setplay.h"
#include "engine/sim/match/setpieces/takers.h"
#include "engine/sim/match/setpieces/user.h"
#include "engine/sim/players/offball/offball.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"
#include "platform/paths/paths.h"
#include "platform/testing/child.h"
#include "platform/testing/sourcedir.h"

namespace {

using Bytes = std::vector<char>;

Bytes ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

class SamplePlays : public pitchtest::PitchTest {
 protected:
  static void SetUpTestSuite() {
    const std::string folder = CreateTemporaryFolder("sampleplays");
    ASSERT_FALSE(folder.empty());
    const std::string tool = (TestSourceDir() / "tools/setplaybuild/setplaybuild.py").string();
    const std::string source = (TestSourceDir() / "data/sample/engine/setplays/setplays.json").string();
    const ChildEnd end = RunProgram({"python3", tool, source, folder + "/i", folder + "/b"});
    ASSERT_TRUE(end.exited && end.code == 0);
    index = new Bytes(ReadAll(folder + "/i"));
    archive = new Bytes(ReadAll(folder + "/b"));
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  static void TearDownTestSuite() {
    delete index;
    delete archive;
    index = archive = nullptr;
  }
  void SetUp() override {
    pitchtest::PitchTest::SetUp();
    StartMatch();
    OFFBALL_connect();
    ASSERT_TRUE(SETPLAY_catalogue().Load(index->data(), index->size(), archive->data(), archive->size()));
  }
  void TearDown() override {
    SETPLAY_catalogue().Free();
    pitchtest::PitchTest::TearDown();
  }
  // A restart of the kind at the spot for team 0, which attacks +z.
  void Restart(std::int32_t state, std::int32_t kind, const COORD3& spot) {
    TEAM_getRecord(0).end = 0;
    TEAM_getRecord(1).end = 1;
    GameFlow& g = GAME_flow();
    g.gameState = state;
    g.restartKind = kind;
    g.restartTeam = 0;
    RULES_state().restartSpot = spot;
    BALL_state().restartSpot = spot;
    FORMATION_setRestartPositions(FORMATION_getRestartPositions(), kind);
    SETPLAY_coordinator().Reset();
  }
  int InTask(int team, std::int32_t task) {
    int n = 0;
    for (int i = 0; i < 11; ++i) n += P(team, i) && P(team, i)->task == task ? 1 : 0;
    return n;
  }
  static Bytes* index;
  static Bytes* archive;
};
Bytes* SamplePlays::index = nullptr;
Bytes* SamplePlays::archive = nullptr;

TEST_F(SamplePlays, EveryRoutineTheCoordinatorAsksForIsThere) {
  for (std::int32_t zone = 0; zone < kSetPlayZoneCount; ++zone) {
    const std::int32_t type = SETPLAY_zone(zone).type;
    for (std::int32_t variant = 0; variant < 4; ++variant)
      for (std::int32_t option = 0; option < 2; ++option) {
        const std::int32_t id = type < 20 ? SETPLAY_templateId(type, variant, option) : 0x10000;
        SCOPED_TRACE(testing::Message() << "zone " << zone << " id " << std::hex << id);
        const SetPlay* play = SETPLAY_catalogue().Find(id, zone);
        ASSERT_NE(play, nullptr);
        SetPlayTemplate t;
        ASSERT_TRUE(SETPLAY_buildTemplate(*play, id, COORD3{500, 0, 500}, false, false, &t));
        EXPECT_EQ(t.kind, id >> 16);
        int slots[2] = {};
        for (int g = 0; g < t.groupCount; ++g)
          for (int s = 0; s < t.groups[g].slotCount; ++s) ++slots[t.groups[g].slots[s].side];
        EXPECT_EQ(slots[0], 10);
        EXPECT_EQ(slots[1], 10);
      }
  }
  // Every corner routine, for either corner of the attacked end.
  for (std::int32_t routine : {0, 1, 2, 3, 0x20, 0x21, 0x22, 0x23})
    EXPECT_NE(SETPLAY_catalogue().Find(routine, 0), nullptr) << routine;
}

TEST_F(SamplePlays, ACornerSendsTheTakerToTheSpotAndTheRunnersIntoTheBox) {
  const PitchConstants& k = PITCH_constants();
  for (float sx : {-1.0f, 1.0f}) {
    SCOPED_TRACE(sx);
    const COORD3 spot{sx * k.halfWidth, 0, k.halfLength};
    Restart(GS_CORNER, RK_CORNER, spot);
    ASSERT_EQ(SETPLAY_setUpRestart(0, nullptr), 1);
    const SetPlayCoordinator& c = SETPLAY_coordinator();
    ASSERT_NE(c.tmpl, nullptr);
    EXPECT_EQ(c.tmpl->kind, 0);
    ASSERT_NE(c.taker, nullptr);
    EXPECT_EQ(c.taker->task, PT_FREEKICK_TAKER);
    const SetPlayPair* mine = SETPLAY_coordinator().GetPlayerSlot(c.taker);
    ASSERT_TRUE(mine && mine->slot);
    EXPECT_LT(MATH_distanceXZ(mine->slot->position, spot), 96.0f);
    // Nine attackers and the ten defenders run routes.
    EXPECT_EQ(InTask(0, PT_ROUTE), 9);
    EXPECT_EQ(InTask(1, PT_ROUTE), 10);
    int inBox = 0;
    for (int team = 0; team < 2; ++team)
      for (int n = 0; n < c.pairCount[team]; ++n) {
        const SetPlayPair& p = c.pairs[team][n];
        ASSERT_TRUE(p.slot);
        if (p.player->task != PT_ROUTE) continue;
        // A corner places each runner on his route's first point.
        EXPECT_LT(MATH_distanceXZ(p.player->actor->RootPosition(), p.slot->route[0]), 1.0f);
        EXPECT_LE(SIM_abs(p.slot->target.x), k.halfWidth);
        EXPECT_LE(SIM_abs(p.slot->target.z), k.halfLength);
        if (team == 0 && SIM_abs(p.slot->target.x) < k.boxHalfWidth && p.slot->target.z > k.halfLength - k.boxDepth)
          ++inBox;
      }
    EXPECT_GE(inBox, 5) << "the runners end their runs in the attacked box";
    // A runner has the marker of his group as partner.
    int partnered = 0;
    for (int n = 0; n < c.pairCount[0]; ++n)
      if (c.pairs[0][n].slot->group->type == 3 && SETPLAY_coordinator().GetSlotOpponent(c.pairs[0][n].player))
        ++partnered;
    EXPECT_EQ(partnered, 5);
  }
}

TEST_F(SamplePlays, RunnersFollowTheTakenKickAndStopOnceAnotherTouchEndsIt) {
  const PitchConstants& k = PITCH_constants();
  Restart(GS_CORNER, RK_CORNER, COORD3{k.halfWidth, 0, k.halfLength});
  ASSERT_EQ(SETPLAY_setUpRestart(0, nullptr), 1);
  SIM_setNow(100);
  BALL_state().motionSerial = 77;
  FREEKICK_setKickNumber(77);
  EXPECT_TRUE(FREEKICK_isCurrentKick());
  GAME_flow().gameState = GS_IN_PLAY;
  // While the kick is on its way the runners keep to the play.
  Player* runner = nullptr;
  for (int i = 1; i < 11 && !runner; ++i)
    if (P(1, i)->task == PT_ROUTE) runner = P(1, i);
  ASSERT_NE(runner, nullptr);
  runner->taskTick(runner);
  EXPECT_EQ(runner->task, PT_ROUTE);
  // A defender's touch in midfield ends the set play for everyone.
  BALL_state().motionSerial = 78;
  BALL_state().position = COORD3{0, 0, 0};
  BALL_state().ticksSinceLaunch = 100;
  for (int team = 0; team < 2; ++team)
    for (int i = 0; i < 11; ++i)
      if (P(team, i)->task == PT_ROUTE) P(team, i)->taskTick(P(team, i));
  EXPECT_EQ(InTask(0, PT_ROUTE) + InTask(1, PT_ROUTE), 0);
  FREEKICK_clearKickNumber();
}

// The runners wait for the next touch of the kick; a kick that comes to rest
// untouched gets none, and they stood with the loose ball at their feet for
// the rest of the half. A kick still on its way keeps them on the play.
TEST_F(SamplePlays, AKickThatComesToRestUntouchedEndsTheRoutes) {
  const PitchConstants& k = PITCH_constants();
  Restart(GS_CORNER, RK_CORNER, COORD3{k.halfWidth, 0, k.halfLength});
  ASSERT_EQ(SETPLAY_setUpRestart(0, nullptr), 1);
  SIM_setNow(100);
  BALL_STATE_DEF& b = BALL_state();
  b.motionSerial = 77;
  FREEKICK_setKickNumber(77);
  GAME_flow().gameState = GS_IN_PLAY;
  b.position = COORD3{k.halfWidth - 600, 0, k.halfLength - 400};
  b.possessor = nullptr;
  const int runners = InTask(0, PT_ROUTE) + InTask(1, PT_ROUTE);
  ASSERT_GT(runners, 0);
  auto tickRunners = [&]() {
    for (int team = 0; team < 2; ++team)
      for (int i = 0; i < 11; ++i)
        if (P(team, i)->task == PT_ROUTE) P(team, i)->taskTick(P(team, i));
  };
  // Long on its way, still rolling.
  b.ticksSinceLaunch = 120;
  b.velocity = COORD3{-2, 0, -1};
  tickRunners();
  EXPECT_EQ(InTask(0, PT_ROUTE) + InTask(1, PT_ROUTE), runners) << "rolling";
  // At rest, but only just launched.
  b.velocity = COORD3{0, 0, 0};
  b.ticksSinceLaunch = 40;
  tickRunners();
  EXPECT_EQ(InTask(0, PT_ROUTE) + InTask(1, PT_ROUTE), runners) << "just launched";
  b.ticksSinceLaunch = 51;
  tickRunners();
  EXPECT_EQ(InTask(0, PT_ROUTE) + InTask(1, PT_ROUTE), 0) << "at rest, untouched";
  FREEKICK_clearKickNumber();
}

TEST_F(SamplePlays, AFreeKickInFrontOfTheBoxLinesTheWallUpTowardGoal) {
  const PitchConstants& k = PITCH_constants();
  // Zone 9: in front of the box, outside it.
  const SetPlayZone& z = SETPLAY_zone(9);
  const COORD3 spot{z.xMax - z.width / 2, 0, z.zMax - z.depth / 2};
  Restart(GS_FREEKICK, RK_FREEKICK, spot);
  ASSERT_EQ(SETPLAY_findZone(spot)->index, 9);
  ASSERT_EQ(SETPLAY_setUpRestart(0, TEAM_findNearestPlayer(&TEAM_getRecord(0), spot, -1, nullptr)), 1);
  const SetPlayCoordinator& c = SETPLAY_coordinator();
  ASSERT_NE(c.taker, nullptr);
  EXPECT_EQ(c.taker->task, PT_FREEKICK_TAKER);
  int wall = 0;
  for (int n = 0; n < c.pairCount[1]; ++n) {
    const SetPlaySlot* s = c.pairs[1][n].slot;
    if (!s || s->group->type != SPG_WALL) continue;
    ++wall;
    EXPECT_GE(MATH_distanceXZ(s->position, spot), 480.0f - 1);
    EXPECT_GT(s->position.z, spot.z) << "between the ball and the goal";
    EXPECT_EQ(c.pairs[1][n].player->task, PT_WALL);
  }
  EXPECT_GE(wall, 3);
  EXPECT_LE(wall, 4);
  // The wall is lined up: the others keep their distance from its middle.
  EXPECT_TRUE(GAME_flow().setPieceFlags & 0x80u);
  EXPECT_GT(GAME_flow().wallMiddle.z, spot.z);
  EXPECT_GT(MATH_distanceXZ(GAME_flow().wallMiddle, spot), 400.0f) << "the middle of an arc at 480";
  (void)k;
}

TEST_F(SamplePlays, WithoutARoutineTheFreeKickStaysDirect) {
  SETPLAY_catalogue().Free();
  const SetPlayZone& z = SETPLAY_zone(15);
  const COORD3 spot{z.xMax - z.width / 2, 0, z.zMax - z.depth / 2};
  Restart(GS_FREEKICK, RK_FREEKICK, spot);
  EXPECT_EQ(SETPLAY_setUpRestart(0, P(0, 5)), 0);
  EXPECT_EQ(SETPLAY_coordinator().tmpl, nullptr);
  TEAM_settask(0, GS_FREEKICK, nullptr);
  EXPECT_EQ(InTask(0, PT_ROUTE) + InTask(1, PT_ROUTE), 0);
  EXPECT_EQ(InTask(0, PT_FREEKICK_TAKER), 1);
}

// The match's own free kick after a foul 23 yards out, on a bank with the
// wall's stance, jump and cringe.
class FreeKickScene : public SamplePlays {
 protected:
  std::string BankText() const override {
    return std::string(kPitchTestBank) +
           "seq canned SP_WALL_BASE\n  key end=40 limit=40\n"
           "seq canned SP_WALL_JUMP\n  key end=30 limit=30\n"
           "seq canned SP_WALL_CRINGE\n  key end=30 limit=30\n";
  }
  std::vector<std::int32_t> RecordedEvents() const override {
    std::vector<std::int32_t> e = SamplePlays::RecordedEvents();
    for (std::int32_t id : {84, 92, 98, 99, 100, 108, 109, 169, 170}) e.push_back(id);
    return e;
  }
  // Fouls team 1's forward in front of team 0's box; plays on to the free
  // kick's set-up. The taker, or null.
  Player* FoulInFrontOfTheBox(std::int32_t seed = 11) {
    StartMatch(seed);
    for (int i = 0; i < 2000 && GAME_flow().gameState != GS_IN_PLAY; ++i) Step(1);
    if (GAME_flow().gameState != GS_IN_PLAY) return nullptr;
    Step(20);
    const float goalZ = TEAM_attackedGoalLineZ(1);
    spot = COORD3{100, 0, goalZ + (goalZ > 0 ? -1100.0f : 1100.0f)};
    Player* fouler = P(0, 4);
    Player* victim = P(1, 9);
    victim->actor->SetPosition(spot);
    fouler->actor->SetPosition(COORD3{spot.x + 30, 0, spot.z});
    BALL_placeAt(spot, false);
    RulesFoulPayload f{};
    f.fouler = fouler;
    f.victim = victim;
    f.severity = 1;
    f.clearFoul = 1;
    f.source = 5;
    events().clear();
    SETPIECE_setCurrentTaker(nullptr);
    EVENTBUS_send(55, &f, sizeof f);
    // The fouler steps back: fresh from his tackle his body would still
    // knock the ball off its spot.
    fouler->actor->SetPosition(COORD3{spot.x + 400, 0, spot.z});
    for (int i = 0; i < 4000 && !SETPIECE_getCurrentTaker(); ++i) Step(1);
    return GAME_flow().gameState == GS_FREEKICK ? SETPIECE_getCurrentTaker() : nullptr;
  }
  std::vector<Player*> Wall() {
    std::vector<Player*> w;
    for (int i = 0; i < 11; ++i)
      if (P(0, i) && P(0, i)->task == PT_WALL) w.push_back(P(0, i));
    return w;
  }
  void SetUp() override {
    SamplePlays::SetUp();
    kickFlags() = 0;
    kicker() = nullptr;
    EVENTBUS_register(100, kEventPayloadBytes[100], &FreeKickScene::OnKick);
  }
  // The kick's flags as the free kick's kick event carries them.
  static void OnKick(std::int32_t, const void* payload) {
    DribbleKickFields k{};
    std::memcpy(&k, payload, sizeof k);
    kickFlags() = k.flags;
    kicker() = k.player;
  }
  static const Player*& kicker() {
    static const Player* p = nullptr;
    return p;
  }
  static std::uint32_t& kickFlags() {
    static std::uint32_t f = 0;
    return f;
  }
  // Plays to the strike (the free kick's kick event); whether a wall
  // player played a jump or a cringe.
  bool PlayToTheKick(int* kickTick) {
    bool jumped = false;
    auto struck = [] { return FirstAt(100) >= 0; };
    for (int i = 0; i < 1500 && !struck(); ++i) {
      Step(1);
      for (Player* p : Wall()) jumped = jumped || p->subState == 2;
    }
    *kickTick = struck() ? GAME_flow().tick : -1;
    // The wall's reaction is spread over the ticks around the contact.
    for (int i = 0; i < 30; ++i) {
      Step(1);
      for (Player* p : Wall()) jumped = jumped || p->subState == 2;
    }
    return jumped;
  }
  static std::ptrdiff_t FirstAt(std::int32_t id) {
    const auto& e = events();
    const auto it = std::find(e.begin(), e.end(), id);
    return it == e.end() ? -1 : it - e.begin();
  }
  // The taker at his aiming with a lay-off man called beside the ball,
  // put at his point: the man, or null.
  Player* CallLayoffMan(Player* taker) {
    for (int i = 0; i < 400 && taker->subState != 1; ++i) Step(1);
    if (taker->subState != 1) return nullptr;
    DirectFKTask* fk = DIRECTFK_record(taker);
    fk->info.cpuTaker = 0;
    events().clear();
    DIRECTFK_callLayoffMan(taker);
    Player* man = fk->partner;
    if (!man || !LAYOFF_record(man)) return nullptr;
    man->actor->SetPosition(LAYOFF_record(man)->point);
    man->actor->ResetLocomotion(true, nullptr);
    return man;
  }
  COORD3 spot{};
};

TEST_F(FreeKickScene, AFoulInFrontOfTheBoxIsTakenOverTheWall) {
  Player* taker = FoulInFrontOfTheBox();
  ASSERT_NE(taker, nullptr) << "no free kick set up";
  ASSERT_NE(SETPLAY_coordinator().tmpl, nullptr) << "the spot lies in no set-play zone";
  const COORD3 ball = RULES_state().restartSpot;
  EXPECT_EQ(taker->task, PT_FREEKICK_TAKER);
  EXPECT_EQ(PLAYER_team(taker), 1);
  EXPECT_EQ(RULES_state().restartTaker, taker);
  const DirectFKTask* fk = DIRECTFK_record(taker);
  ASSERT_NE(fk, nullptr);
  EXPECT_EQ(fk->info.situation, 0) << "an attacking free kick";
  EXPECT_EQ(fk->info.kickFlags & 0x10000u, 0x10000u);
  EXPECT_EQ(fk->info.cpuTaker, 1);
  // The aim starts between the goal's centre and the base heading, within
  // its 23 degrees.
  EXPECT_LE(MATH_absWrappedTurns(fk->info.aimHeading - fk->info.baseHeading), 23.0f / 360 + 1e-4f);
  // The wall: three or four men at 480 toward goal, facing the ball, their
  // middle in the free kick's record.
  const std::vector<Player*> wall = Wall();
  ASSERT_GE(wall.size(), 3u);
  ASSERT_LE(wall.size(), 4u);
  const float goalZ = TEAM_attackedGoalLineZ(1);
  for (Player* p : wall) {
    EXPECT_GE(MATH_distanceXZ(p->Position(), ball), 480.0f - 1);
    EXPECT_LT(SIM_abs(p->Position().z - goalZ), SIM_abs(ball.z - goalZ)) << "between the ball and the goal";
    EXPECT_EQ(WALL_info(p)->endRole, -1);
  }
  EXPECT_TRUE(GAME_flow().setPieceFlags & 0x80u);
  // The taker walks to his run-up point behind the ball.
  Step(60);
  ASSERT_EQ(taker->task, PT_FREEKICK_TAKER);
  EXPECT_LT(MATH_distanceXZ(taker->Position(), ball), 120.0f);
  int kickTick = -1;
  const bool jumped = PlayToTheKick(&kickTick);
  ASSERT_GE(kickTick, 0) << "the free kick was never taken";
  // Entry, ready, run-up, kick animation, kick, in that order.
  const std::ptrdiff_t entry = FirstAt(92), ready = FirstAt(98), runUp = FirstAt(99), anim = FirstAt(108),
                       kick = FirstAt(100);
  EXPECT_GE(entry, 0);
  EXPECT_GT(ready, entry);
  EXPECT_GT(runUp, ready);
  EXPECT_GT(anim, runUp);
  EXPECT_GT(kick, anim);
  EXPECT_NE(std::find(events().begin() + anim, events().end(), 84), events().end());
  // The ball leaves as a free kick's shot or lofted ball, the set play's
  // kick.
  EXPECT_EQ(kickFlags() & 0x10000u, 0x10000u);
  EXPECT_NE(kickFlags() & 5u, 0u);
  EXPECT_GE(FREEKICK_getKickNumber(), 0);
  EXPECT_TRUE(jumped) << "the wall stood still at a shot";
  // Play goes on: the wall breaks up and the taker leaves his task.
  for (int i = 0; i < 200 && !Wall().empty(); ++i) Step(1);
  EXPECT_TRUE(Wall().empty());
  EXPECT_NE(taker->task, PT_FREEKICK_TAKER);
}

TEST_F(FreeKickScene, AGroundPassFromTheFreeKickLeavesTheWallStanding) {
  Player* taker = FoulInFrontOfTheBox();
  ASSERT_NE(taker, nullptr);
  ASSERT_GE(Wall().size(), 3u);
  for (int i = 0; i < 400 && taker->subState != 1; ++i) Step(1);
  ASSERT_EQ(taker->subState, 1);
  // The taker's choice is a short pass, as a user's pass button makes it.
  DirectFKTask* fk = DIRECTFK_record(taker);
  fk->info.cpuTaker = 0;
  DIRECTFK_commandPass(taker, 0.3f);
  EXPECT_EQ(fk->kickDecided, 1);
  // A second command is ignored.
  DIRECTFK_commandDrivenShot(taker, 1.0f);
  EXPECT_EQ(fk->info.kickType, 0);
  ASSERT_NE(fk->info.receiver, nullptr);
  EXPECT_EQ(PLAYER_team(fk->info.receiver), 1);
  int kickTick = -1;
  const bool jumped = PlayToTheKick(&kickTick);
  ASSERT_GE(kickTick, 0);
  EXPECT_EQ(kickFlags() & 0x10007u, 0x10002u) << "a free kick's ground pass";
  EXPECT_FALSE(jumped);
}

TEST_F(FreeKickScene, TheComputerChoosesAtTick170AndRunsUpFrom191) {
  Player* taker = FoulInFrontOfTheBox();
  ASSERT_NE(taker, nullptr);
  for (int i = 0; i < 400 && taker->subState != 1; ++i) Step(1);
  ASSERT_EQ(taker->subState, 1);
  const DirectFKTask* fk = DIRECTFK_record(taker);
  while (taker->subState == 1 && taker->taskTicks < 169) Step(1);
  ASSERT_EQ(taker->taskTicks, 169);
  EXPECT_EQ(fk->kickDecided, 0);
  Step(1);
  EXPECT_EQ(fk->kickDecided, 1) << "decided at tick 170";
  EXPECT_NE(fk->info.kickType, -1);
  // The run-up is scheduled from tick 191 of the aiming on, once the
  // taker stands at his run-up point: he is put there, on his walk. (He may
  // have come from marking on his run, which in this bank goes no slower
  // than 2, and a taker is given no idles to walk him down from it: left on
  // it he circles the point.)
  taker->actor->SetPosition(fk->runUpPoint);
  taker->actor->SetTargetPosition(fk->runUpPoint, 1);
  taker->actor->ResetLocomotion(true, nullptr);
  std::int32_t lastAiming = taker->taskTicks;
  for (int i = 0; i < 400 && taker->subState == 1; ++i) {
    lastAiming = taker->taskTicks;
    Step(1);
  }
  EXPECT_EQ(taker->subState, 2);
  // The task runner counts the tick before the update that schedules.
  EXPECT_EQ(lastAiming + 1, 191);
  EXPECT_EQ(GAME_flow().tick - fk->runUpStartTick, 60) << "the run-up may start 60 ticks before its wait";
}

TEST_F(FreeKickScene, AUserWhoPressesNothingShootsTheFinesseShotAtTheDeadline) {
  Player* taker = FoulInFrontOfTheBox();
  ASSERT_NE(taker, nullptr);
  DirectFKTask* fk = DIRECTFK_record(taker);
  fk->info.cpuTaker = 0;
  ASSERT_NE(taker->taskArg, 0);
  EXPECT_EQ(taker->taskArg - taker->taskStartTick, 750) << "the deadline with the set-play flag";
  const std::int32_t deadline = taker->taskArg;
  const std::int32_t teamShots = TEAM_getData(1).stats[TS_SHOT_ATTEMPTS];
  const std::int32_t shots = STATS_player(STATS_entry(1, taker->id), PS_SPECIAL_SHOTS);
  int kickTick = -1;
  PlayToTheKick(&kickTick);
  ASSERT_GE(kickTick, 0);
  EXPECT_GE(kickTick, deadline);
  EXPECT_LT(kickTick, deadline + 150) << "run-up and kick follow the deadline";
  EXPECT_EQ(kickFlags() & 0x10007u, 0x10004u) << "a free kick's shot";
  // The shot counts in the match statistics, as a free kick's.
  EXPECT_EQ(TEAM_getData(1).stats[TS_SHOT_ATTEMPTS], teamShots + 1);
  EXPECT_EQ(STATS_player(STATS_entry(1, taker->id), PS_SPECIAL_SHOTS), shots + 1);
}

// The set-piece buttons' commands, as the binder fires them on a taker
// whose kick is still open: the kind of kick and its flags.
TEST_F(FreeKickScene, TheButtonsCommandsChooseTheKick) {
  struct Case {
    FreeKickCommand command;
    std::int32_t flag;
    std::int32_t kickType;
    std::uint32_t kickFlags;
  };
  const Case cases[] = {
      {FKC_DRIVEN_SHOT, 0, 1, 0x10004u},  {FKC_FINESSE_SHOT, 0, 2, 0x10004u},      {FKC_DRIVEN_SHOT_LAYOFF, 0, 1, 0x10004u},
      {FKC_LOB, 0, 3, 0x1u},              {FKC_PASS, 0, 0, 0x10002u},              {FKC_DUMMY_RUN, 1, 4, 0x10004u},
  };
  Player* taker = FoulInFrontOfTheBox();
  ASSERT_NE(taker, nullptr);
  DirectFKTask* fk = DIRECTFK_record(taker);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "command " << c.command);
    fk->kickDecided = 0;
    fk->info.kickType = -1;
    USER_services().FreeKick(taker, c.command, 0.6f, c.flag);
    EXPECT_EQ(fk->kickDecided, 1);
    EXPECT_EQ(fk->info.kickType, c.kickType);
    EXPECT_EQ(fk->info.kickFlags, c.kickFlags);
    EXPECT_FLOAT_EQ(fk->info.power, c.command == FKC_PASS ? fk->info.power : 0.6f);
  }
  EXPECT_EQ(fk->info.layoffMode, 3) << "a dummy run before the finesse shot";
  // A pad moved to another player during the tick takes the after-touch
  // gathered on it away.
  fk->info.stickTime = 12;
  fk->info.stickX = 3;
  fk->info.stickY = -2;
  CONTROL_refreshAssignment();
  EXPECT_EQ(fk->info.stickTime, 0);
  EXPECT_EQ(fk->info.stickX, 0);
  EXPECT_EQ(fk->info.stickY, 0);
}

// A free kick deep in the own half near the goal: the keeper takes it and
// plays a long ball up the pitch.
TEST_F(FreeKickScene, TheKeeperTakesADeepOwnHalfFreeKickLong) {
  for (int i = 0; i < 2000 && GAME_flow().gameState != GS_IN_PLAY; ++i) Step(1);
  const PitchConstants& k = PITCH_constants();
  const COORD3 spot{300, 0, -k.halfLength + 700};
  Restart(GS_FREEKICK, RK_FREEKICK, spot);
  BALL_placeAt(spot, false);
  ASSERT_EQ(SETPLAY_getZoneType(spot), 18);
  // The restart makes team 0 defend -z: its keeper stands in front of his
  // goal.
  TEAM_getGoalkeeper(&TEAM_getRecord(0))->actor->SetPosition(COORD3{0, 0, -k.halfLength + 200});
  events().clear();
  ASSERT_EQ(SETPLAY_setUpRestart(0, TEAM_findNearestPlayer(&TEAM_getRecord(0), spot, -1, nullptr)), 1);
  Player* keeper = TEAM_getGoalkeeper(&TEAM_getRecord(0));
  ASSERT_NE(keeper, nullptr);
  EXPECT_EQ(SETPIECE_getCurrentTaker(), keeper);
  const DirectFKTask* fk = DIRECTFK_record(keeper);
  ASSERT_NE(fk, nullptr);
  EXPECT_EQ(fk->fromCoordinator, 0);
  EXPECT_EQ(fk->info.situation, 1) << "not an attacking free kick";
  EXPECT_TRUE(Wall().empty()) << Wall().size() << " in the wall";
  int kickTick = -1;
  PlayToTheKick(&kickTick);
  ASSERT_GE(kickTick, 0);
  // A long ball down the pitch, without the free-kick bit: lofted above
  // the power of 0.35, along the ground below it (a forward mate within
  // the long ball's reach takes it at his feet). One such kick in twenty
  // is instead the lofted ball into the far box, which keeps the bit.
  EXPECT_TRUE(kickFlags() == 1u || kickFlags() == 2u || kickFlags() == (0x10000u | 1u)) << std::hex << kickFlags();
  // The ball goes up the pitch. From 25 ticks after the kick each side's
  // quickest player runs at a ball nobody holds, and a ground ball may be
  // met and turned back before the 40 ticks are out: the furthest point
  // it reached counts.
  float furthest = BALL_state().position.z;
  for (int i = 0; i < 40; ++i) {
    Step(1);
    furthest = std::max(furthest, BALL_state().position.z);
  }
  EXPECT_GT(furthest, spot.z + 400);
}

// A charger chosen in the wall leaves it for his run at the ball when the
// kick animation starts.
TEST_F(FreeKickScene, TheWallsChargerRunsAtTheKick) {
  Player* taker = FoulInFrontOfTheBox();
  ASSERT_NE(taker, nullptr);
  const std::vector<Player*> wall = Wall();
  ASSERT_GE(wall.size(), 3u);
  WALL_giveCommand(wall[0], WC_CHARGER, 0);
  Player* charger = nullptr;
  for (Player* p : wall)
    if (WALL_info(p)->isCharger) charger = p;
  ASSERT_NE(charger, nullptr);
  int kickTick = -1;
  bool charged = false;
  for (int i = 0; i < 1500 && FirstAt(108) < 0; ++i) Step(1);
  ASSERT_GE(FirstAt(108), 0);
  charged = charger->task == 39;
  EXPECT_TRUE(charged) << "task " << charger->task;
  PlayToTheKick(&kickTick);
  EXPECT_GE(kickTick, 0);
}

// The taker calls his lay-off man while he aims: the man stands beside the
// ball and is ready 13 ticks after he gets there; a lay-off pass before
// that is refused. The lay-off rolls the ball 204 units (full power) into
// the taker's path as a free kick's ground pass, and the taker takes it on.
TEST_F(FreeKickScene, TheLayoffManRollsTheBallIntoTheTakersPath) {
  Player* taker = FoulInFrontOfTheBox();
  ASSERT_NE(taker, nullptr);
  Player* man = CallLayoffMan(taker);
  ASSERT_NE(man, nullptr) << "no lay-off man";
  EXPECT_EQ(PLAYER_team(man), PLAYER_team(taker));
  EXPECT_NE(man->slot, 0) << "not the keeper";
  EXPECT_EQ(FirstAt(109), 0) << "the call is announced";
  LayoffInfo* in = LAYOFF_record(man);
  EXPECT_EQ(in->taker, taker);
  EXPECT_EQ(in->side, LAYOFF_initialSide(spot) ? 1 : 0);
  // He stands a stride from the ball, a quarter turn off the line to goal.
  EXPECT_NEAR(MATH_distanceXZ(in->point, spot), 48.0f, 0.5f);
  EXPECT_FLOAT_EQ(in->facing, LAYOFF_facing(spot, TEAM_attackedGoalLineZ(1), in->side != 0));
  DirectFKTask* fk = DIRECTFK_record(taker);
  for (int i = 0; i < 100 && man->subState != LAYOFF_READY; ++i) Step(1);
  ASSERT_EQ(man->subState, LAYOFF_READY);
  while (man->taskTicks < 12) {
    EXPECT_FALSE(DIRECTFK_isPartnerReady(taker)) << man->taskTicks;
    DIRECTFK_commandLayoffPass(taker, 1.0f);
    EXPECT_EQ(fk->kickDecided, 0) << "refused at tick " << man->taskTicks;
    Step(1);
  }
  EXPECT_EQ(man->taskTicks, 12);
  EXPECT_FALSE(DIRECTFK_isPartnerReady(taker));
  Step(1);
  EXPECT_TRUE(DIRECTFK_isPartnerReady(taker));
  EXPECT_TRUE(DIRECTFK_isPartnerNotBusy(taker));
  DIRECTFK_commandLayoffPass(taker, 1.0f);
  EXPECT_EQ(fk->kickDecided, 1);
  EXPECT_EQ(fk->info.layoffMode, 1);
  // The man's touch: the ball rolls toward the taker's side of the man.
  std::int32_t layoffStart = -1;
  for (int i = 0; i < 400 && man->subState != LAYOFF_DONE; ++i) {
    Step(1);
    if (layoffStart < 0 && taker->subState == 7) layoffStart = GAME_flow().tick;
  }
  ASSERT_EQ(man->subState, LAYOFF_DONE);
  ASSERT_GE(layoffStart, 0);
  EXPECT_EQ(FREEKICK_getKickNumber(), in->kickNumber);
  EXPECT_EQ(BALL_state().passReceiver, taker);
  EXPECT_EQ(taker->task, PT_FREEKICK_TAKER);
  EXPECT_EQ(taker->subState, 7);
  // It reaches 204 from the spot 25 to 30 ticks after the touch, along
  // the man's line to the ball within 5 degrees.
  const COORD3 ball = BALL_state().position;
  COORD3 at25{}, at30{};
  BALL_forecastGetPosition(25, true, &at25, nullptr);
  BALL_forecastGetPosition(30, true, &at30, nullptr);
  EXPECT_LE(MATH_distanceXZ(at25, ball), 204.0f + 1) << "at tick 25";
  EXPECT_GE(MATH_distanceXZ(at30, ball), 204.0f - 1) << "at tick 30";
  EXPECT_GT(MATH_distanceXZ(at25, ball), 150.0f);
  EXPECT_NEAR(MATH_absWrappedTurns(AIMATH_headingBetween(&ball, &at30) - in->layoffHeading), 0, 5.0f / 360 + 1e-3f);
  // The taker goes on with the rolled ball 32 ticks after the lay-off
  // began.
  for (int i = 0; i < 60 && taker->task == PT_FREEKICK_TAKER; ++i) Step(1);
  EXPECT_NE(taker->task, PT_FREEKICK_TAKER);
  EXPECT_EQ(GAME_flow().tick - layoffStart, 32);
  // The kick, a ground pass, is the man's.
  EXPECT_EQ(kicker(), man);
  EXPECT_EQ(kickFlags() & 7u, 2u) << "a ground pass";
  const std::ptrdiff_t wait = FirstAt(170), anim = FirstAt(108), kick = FirstAt(100);
  EXPECT_GT(anim, wait);
  EXPECT_GT(kick, anim);
  EXPECT_NE(std::find(events().begin() + kick, events().end(), 46), events().end()) << "play resumes";
}

// The dummy run: the taker runs over the ball and his lay-off man strikes
// the driven shot with the taker's power; the wall jumps.
TEST_F(FreeKickScene, TheLayoffManShootsAfterTheTakersDummyRun) {
  Player* taker = FoulInFrontOfTheBox();
  ASSERT_NE(taker, nullptr);
  Player* man = CallLayoffMan(taker);
  ASSERT_NE(man, nullptr);
  for (int i = 0; i < 200 && !DIRECTFK_isPartnerReady(taker); ++i) Step(1);
  ASSERT_TRUE(DIRECTFK_isPartnerReady(taker));
  DirectFKTask* fk = DIRECTFK_record(taker);
  USER_services().FreeKick(taker, FKC_DUMMY_RUN, 0.8f, 0);
  EXPECT_EQ(fk->info.kickType, 4);
  EXPECT_EQ(fk->info.layoffMode, 2);
  EXPECT_EQ(USER_services().FreeKickLayoffKind(taker), 2);
  const std::int32_t shots = STATS_player(STATS_entry(1, man->id), PS_SPECIAL_SHOTS);
  int kickTick = -1;
  const bool jumped = PlayToTheKick(&kickTick);
  ASSERT_GE(kickTick, 0) << "the shot was never struck";
  EXPECT_EQ(kicker(), man) << "the lay-off man strikes";
  EXPECT_EQ(STATS_player(STATS_entry(1, man->id), PS_SPECIAL_SHOTS), shots + 1) << "his shot counts";
  EXPECT_EQ(STATS_player(STATS_entry(1, taker->id), PS_SPECIAL_SHOTS), 0) << "the dummy run does not";
  EXPECT_EQ(kickFlags() & 0x10007u, 0x10004u) << "a free kick's shot";
  EXPECT_TRUE(jumped);
  for (int i = 0; i < 200 && man->task == PT_LAYOFF; ++i) Step(1);
  EXPECT_NE(man->task, PT_LAYOFF) << "his strike over, he plays on";
}

// The shots with the lay-off man: with a partner they leave the strike to
// him; without one they are the taker's own.
TEST_F(FreeKickScene, TheLayoffShotsNeedAPartner) {
  Player* taker = FoulInFrontOfTheBox();
  ASSERT_NE(taker, nullptr);
  DirectFKTask* fk = DIRECTFK_record(taker);
  fk->partner = nullptr;
  DIRECTFK_commandDrivenShotWithLayoff(taker, 0.5f);
  EXPECT_EQ(fk->info.kickType, 1);
  EXPECT_EQ(fk->info.layoffMode, 0);
  // The lay-off lobs and pass want a ready man.
  fk->kickDecided = 0;
  DIRECTFK_commandLayoffLob(taker, 0.5f);
  DIRECTFK_commandDummyLayoffLob(taker, 0.5f);
  EXPECT_EQ(fk->kickDecided, 0);
  Player* man = CallLayoffMan(taker);
  ASSERT_NE(man, nullptr);
  for (int i = 0; i < 200 && !DIRECTFK_isPartnerReady(taker); ++i) Step(1);
  fk->kickDecided = 0;
  fk->info.kickType = 2;
  DIRECTFK_commandFinesseShotWithLayoff(taker, 0.5f);
  EXPECT_EQ(fk->info.kickType, 2);
  EXPECT_EQ(fk->info.layoffMode, 3);
  fk->kickDecided = 0;
  DIRECTFK_commandDummyLayoffLob(taker, 0.7f);
  EXPECT_EQ(fk->info.kickType, 5);
  EXPECT_EQ(fk->info.layoffMode, 0);
  EXPECT_EQ(fk->info.kickFlags, 1u);
}

// A short corner: the taker's nearest mate runs toward the ball and stops
// 7 to 14 yards short of it; the nearest opponent follows after his
// marking delay.
TEST_F(SamplePlays, AShortCornerSendsTheNearestMateAndHisMarker) {
  const PitchConstants& k = PITCH_constants();
  const COORD3 spot{k.halfWidth, 0, k.halfLength};
  Restart(GS_CORNER, RK_CORNER, spot);
  ASSERT_EQ(SETPLAY_setUpRestart(0, nullptr), 1);
  Player* taker = SETPLAY_coordinator().taker;
  ASSERT_NE(taker, nullptr);
  DirectFKTask* fk = DIRECTFK_record(taker);
  ASSERT_NE(fk, nullptr);
  ASSERT_EQ(fk->info.situation, 3);
  EXPECT_EQ(fk->hasPartner, 1);
  fk->partner = nullptr;
  Player* expected = TEAM_findNearestPlayer(taker->team, taker->Position(), taker->slot, nullptr);
  ASSERT_NE(expected, nullptr);
  // Moved well away, so that he has a run to make.
  expected->actor->SetPosition(COORD3{spot.x - 1400, 0, spot.z - 400});
  expected = TEAM_findNearestPlayer(taker->team, taker->Position(), taker->slot, nullptr);
  const COORD3 from = expected->Position();
  Player* marker = TEAM_findNearestPlayer(&TEAM_getRecord(1), from, 0, nullptr);
  ASSERT_NE(marker, nullptr);
  DIRECTFK_callPartner(taker);
  EXPECT_EQ(fk->partner, expected);
  ASSERT_EQ(expected->task, PT_RESTART_RUN);
  EXPECT_EQ(expected->taskArg, 725);
  EXPECT_EQ(expected->taskCountdown, 0);
  const COORD3 to = expected->actor->targetPoint;
  const float left = MATH_distanceXZ(to, spot);
  EXPECT_GE(left, 336.0f - 0.5f);
  EXPECT_LE(left, 672.0f + 0.5f);
  EXPECT_LE(MATH_absWrappedTurns(AIMATH_headingBetween(&from, &to) - AIMATH_headingBetween(&from, &spot)),
            10.0f / 360 + 1e-4f);
  ASSERT_EQ(marker->task, PT_RESTART_RUN);
  EXPECT_EQ(marker->taskArg, 600);
  EXPECT_EQ(marker->taskCountdown, SHORTCORNER_markerDelay(marker->GetAttributeFraction(9, false)));
  const float gap = MATH_distanceXZ(marker->actor->targetPoint, to);
  EXPECT_LE(gap, 192.0f + 0.5f);
  // The runner sets off at once at 7.25, the marker waits.
  expected->taskTick(expected);
  marker->taskTick(marker);
  EXPECT_FLOAT_EQ(expected->actor->speedLimit, 7.25f);
  EXPECT_FLOAT_EQ(expected->actor->accelUp, 0.2f);
  EXPECT_EQ(marker->actor->speedLimit, 0.0f);
  // A partner once called is not replaced.
  DIRECTFK_callPartner(taker);
  EXPECT_EQ(fk->partner, expected);
}

// The keeper's deep free kick with his mates out wide and the opponents
// on the far touchline: the computer's long-ball choices by where the
// forward mates stand.
class DeepFreeKick : public FreeKickScene {
 protected:
  Player* Keeper() {
    for (int i = 0; i < 2000 && GAME_flow().gameState != GS_IN_PLAY; ++i) Step(1);
    const PitchConstants& k = PITCH_constants();
    spot = COORD3{300, 0, -k.halfLength + 700};
    Restart(GS_FREEKICK, RK_FREEKICK, spot);
    BALL_placeAt(spot, false);
    Player* keeper = TEAM_getGoalkeeper(&TEAM_getRecord(0));
    keeper->actor->SetPosition(COORD3{0, 0, -k.halfLength + 200});
    if (SETPLAY_setUpRestart(0, TEAM_findNearestPlayer(&TEAM_getRecord(0), spot, -1, nullptr)) != 1) return nullptr;
    if (SETPIECE_getCurrentTaker() != keeper) return nullptr;
    // The mates wide of the line to the far penalty spot, the opponents
    // along the far touchline.
    for (int i = 1; i < 11; ++i) {
      const float x = i % 2 ? k.halfWidth - 100 : -k.halfWidth + 100;
      P(0, i)->actor->SetPosition(COORD3{x, 0, spot.z + 150 * float(i)});
      P(1, i)->actor->SetPosition(COORD3{-k.halfWidth + 60, 0, spot.z + 300 * float(i)});
    }
    return keeper;
  }
};

TEST_F(DeepFreeKick, TheLobGoesAtOnceToAForwardFreeOfOpponentsFarUpThePitch) {
  Player* keeper = Keeper();
  ASSERT_NE(keeper, nullptr);
  DirectFKTask* fk = DIRECTFK_record(keeper);
  ASSERT_NE(fk, nullptr);
  EXPECT_EQ(fk->info.situation, 1);
  // 2600 up the line: beyond 960 + 0.66 x (3360 - 960), nobody within 384.
  Player* forward = P(0, 9);
  forward->actor->SetPosition(COORD3{spot.x, 0, spot.z + 2600});
  // A nearer mate in the cone has no chance against him.
  P(0, 6)->actor->SetPosition(COORD3{spot.x + 100, 0, spot.z + 1200});
  DIRECTFK_setupBestCPPUDefensiveLob(keeper);
  EXPECT_EQ(fk->info.receiver, forward);
  const float d = MATH_distanceXZ(spot, forward->Position()) + 128;
  EXPECT_NEAR(fk->info.power, 0.1f + 0.9f * (d - 960) / 2400, 1e-4f);
  EXPECT_EQ(fk->info.kickType, 6);
  EXPECT_EQ(fk->info.kickFlags, 1u);
  // Aimed along the line from the taker (the keeper, off the ball's line).
  const COORD3 to = forward->Position();
  const COORD3 from = keeper->Position();
  EXPECT_NEAR(MATH_absWrappedTurns(fk->info.aimHeading - AIMATH_headingBetween(&from, &to)), 0, 1e-4f);
  // An opponent beside him: he is drawn by score like the others, and the
  // draw can only pick a forward mate in range.
  P(1, 5)->actor->SetPosition(COORD3{spot.x + 200, 0, spot.z + 2600});
  for (int n = 0; n < 20; ++n) {
    fk->info.receiver = nullptr;
    DIRECTFK_setupBestCPPUDefensiveLob(keeper);
    EXPECT_TRUE(fk->info.receiver == forward || fk->info.receiver == P(0, 6));
  }
  // Nobody in range: a long ball within 10 degrees of the base heading.
  forward->actor->SetPosition(COORD3{-PITCH_constants().halfWidth + 100, 0, spot.z + 2600});
  P(0, 6)->actor->SetPosition(COORD3{PITCH_constants().halfWidth - 100, 0, spot.z + 1200});
  fk->info.receiver = nullptr;
  DIRECTFK_setupBestCPPUDefensiveLob(keeper);
  EXPECT_EQ(fk->info.receiver, nullptr);
  EXPECT_LE(MATH_absWrappedTurns(fk->info.aimHeading - fk->info.baseHeading), 10.0f / 360 + 1e-4f);
  EXPECT_GE(fk->info.power, 0.5f);
  EXPECT_LE(fk->info.power, 0.8f);
}

// The team AI's lines choose who may be found: the lob goes to a player
// beyond the back two lines, the short goal kick's partner is a back-line
// player.
TEST_F(DeepFreeKick, TheLinesChooseTheLobsReceiverAndTheShortPartner) {
  Player* keeper = Keeper();
  ASSERT_NE(keeper, nullptr);
  DirectFKTask* fk = DIRECTFK_record(keeper);
  ASSERT_NE(fk, nullptr);
  EXPECT_EQ(AI_getPlayerState(keeper), -1) << "the keeper stands in no line";
  Player* back = nullptr;
  Player* middle = nullptr;
  Player* front = nullptr;
  for (int i = 1; i < 11; ++i) {
    const std::int32_t line = AI_getPlayerState(P(0, i));
    if (line == 0 && !back) back = P(0, i);
    if (line == 1 && !middle) middle = P(0, i);
    if (line > 1 && !front) front = P(0, i);
  }
  ASSERT_TRUE(back && middle && front) << "the sample side plays three lines";
  // Alone far up the line and free: a back-line or midfield player is
  // passed over, a forward taken.
  const COORD3 far{spot.x, 0, spot.z + 2600};
  for (Player* m : {back, middle}) {
    m->actor->SetPosition(far);
    fk->info.receiver = nullptr;
    DIRECTFK_setupBestCPPUDefensiveLob(keeper);
    EXPECT_EQ(fk->info.receiver, nullptr) << "line " << AI_getPlayerState(m);
    m->actor->SetPosition(COORD3{PITCH_constants().halfWidth - 100, 0, spot.z + 100});
  }
  front->actor->SetPosition(far);
  DIRECTFK_setupBestCPPUDefensiveLob(keeper);
  EXPECT_EQ(fk->info.receiver, front);
  // The short goal kick: the midfielder lies on the aim, the back-line
  // player a quarter turn off it; the back-line player is called.
  keeper->controller = &CONTROL_slot(0);
  fk->info.situation = 2;
  fk->partner = nullptr;
  fk->info.aimHeading = 0.3f;
  middle->actor->SetPosition(SETPIECE_along(spot, 0.3f, 600));
  back->actor->SetPosition(SETPIECE_along(spot, 0.05f, 600));
  for (int i = 1; i < 11; ++i)
    if (P(0, i) != middle && P(0, i) != back) P(0, i)->actor->SetPosition(SETPIECE_along(spot, 0.8f, 600));
  CallDefenderForShortGoalkick(keeper);
  EXPECT_EQ(fk->partner, back);
  keeper->controller = nullptr;
}

TEST_F(DeepFreeKick, TheLongBallReceiverStandsInTheConeWithinRange) {
  Player* keeper = Keeper();
  ASSERT_NE(keeper, nullptr);
  float score = -1;
  EXPECT_EQ(DIRECTFK_findLongBallReceiver(keeper, &score), nullptr) << "every mate out wide";
  EXPECT_EQ(score, 0.0f);
  const COORD3 from = keeper->Position();
  // Too near, too far, out of the cone, and one in it.
  P(0, 3)->actor->SetPosition(COORD3{from.x, 0, from.z + 100});
  P(0, 4)->actor->SetPosition(COORD3{from.x, 0, from.z + 2200});
  P(0, 5)->actor->SetPosition(COORD3{from.x + 800, 0, from.z + 1000});
  P(0, 7)->actor->SetPosition(COORD3{from.x + 300, 0, from.z + 1500});
  EXPECT_EQ(DIRECTFK_findLongBallReceiver(keeper, &score), P(0, 7));
}

// A human's lob and pass at a free kick deep in his own half: the long
// kick to an area 960 to 3360 up the pitch, and the pass to the mate whose
// run ends nearest the point the power reaches, among those in front.
TEST_F(DeepFreeKick, TheLobIsALongKickToAnAreaAndThePassGoesToAMateInFront) {
  Player* keeper = Keeper();
  ASSERT_NE(keeper, nullptr);
  DirectFKTask* fk = DIRECTFK_record(keeper);
  ASSERT_NE(fk, nullptr);
  fk->info.cpuTaker = 0;
  for (const float power : {0.0f, 0.5f, 1.0f}) {
    SCOPED_TRACE(power);
    fk->kickDecided = 0;
    DIRECTFK_commandLob(keeper, power);
    EXPECT_EQ(fk->kickDecided, 1);
    EXPECT_EQ(fk->info.kickType, 6);
    EXPECT_EQ(fk->info.kickFlags, 1u);
    const float d = MATH_distanceXZ(spot, fk->info.passTarget);
    const float f = power * DIRECTFK_lerp(0.75f, 1, std::max(0.2f, keeper->GetAttributeFraction(14, false)));
    // The kick's accuracy moves the point by a tenth of its length at most.
    EXPECT_NEAR(d, 960 + 2400 * f, 0.1f * (960 + 2400 * f) + 1);
    EXPECT_NEAR(fk->info.power, std::min(1.0f, std::max(0.0f, (d - 960) / 2400)), 1e-4f);
    EXPECT_LE(SIM_abs(fk->info.passTarget.x), PITCH_constants().halfWidth - 48 + 1e-3f);
    EXPECT_EQ(fk->info.passTicks,
              BALL_lobTicksByApex(spot, fk->info.passTarget, 120 + (576 - 120) * fk->info.power));
  }
  // The keeper faces across the pitch (+x) and aims up it. The mate
  // whose run ends beside the point the pass reaches stands straight up
  // the pitch, outside the 75 degrees of his facing; the other, farther
  // from it, inside them. Everybody else out on the other side.
  const PitchConstants& k = PITCH_constants();
  const COORD3 from = keeper->Position();
  for (int i = 1; i < 11; ++i) {
    const COORD3 away{-k.halfWidth + 100, 0, spot.z + 150 * float(i)};
    P(0, i)->actor->SetPosition(away);
    P(0, i)->actor->SetTargetPosition(away, 1);
  }
  keeper->actor->SetFacing(0.25f);
  fk->info.aimHeading = 0;
  const COORD3 reach{spot.x, 0, spot.z + 144 + 1920 * 0.5f};
  Player* upfield = P(0, 8);
  upfield->actor->SetTargetPosition(COORD3{reach.x, 0, reach.z + 100}, 1);
  Player* across = P(0, 2);
  const COORD3 acrossEnd{from.x + 1500, 0, from.z + 700};
  across->actor->SetTargetPosition(acrossEnd, 1);
  fk->kickDecided = 0;
  DIRECTFK_commandPass(keeper, 0.5f);
  EXPECT_EQ(fk->info.receiver, across);
  EXPECT_EQ(fk->info.kickType, 7);
  EXPECT_EQ(fk->info.kickFlags, 2u);
  EXPECT_FLOAT_EQ(fk->info.passTarget.x, acrossEnd.x);
  EXPECT_FLOAT_EQ(fk->info.passTarget.z, acrossEnd.z);
  EXPECT_EQ(fk->info.passTicks, int(30 + 60 * fk->info.power));
  // Decided: a second pass changes nothing.
  across->actor->SetTargetPosition(COORD3{0, 0, 0}, 1);
  DIRECTFK_commandPass(keeper, 1.0f);
  EXPECT_FLOAT_EQ(fk->info.passTarget.x, acrossEnd.x);
}

// A lay-off man whose shot carries the lay-off touch's mark: 90 units at
// 0.1 turn off the line to goal.
class LayoffTouchScene : public FreeKickScene {
 protected:
  std::string BankText() const override {
    return FreeKickScene::BankText() +
           "seq canned 07_SP_LAYOFFMAN_SHOOT\n  tag 27 12 0.0 60 0\n  tag 28 12 0.1 90.0 0.0 20 1\n"
           "  key end=40 limit=40\n";
  }
};

// The taker runs up to where the man's touch will leave the ball, not to
// the ball's spot.
TEST_F(LayoffTouchScene, TheTakerRunsUpToTheLayoffTouchsBallPoint) {
  Player* taker = FoulInFrontOfTheBox();
  ASSERT_NE(taker, nullptr);
  COORD3 none{1, 2, 3};
  EXPECT_FALSE(SETPIECE_layoffBallPoint(&none)) << "no lay-off man yet";
  EXPECT_EQ(none.x, 1.0f);
  Player* man = CallLayoffMan(taker);
  ASSERT_NE(man, nullptr);
  const LayoffInfo* in = LAYOFF_record(man);
  ASSERT_EQ(in->hasLayoffTouch, 1);
  EXPECT_NEAR(MATH_distanceXZ(in->point, spot), 60.0f, 0.5f) << "his shot's contact distance";
  COORD3 touch{};
  ASSERT_TRUE(SETPIECE_layoffBallPoint(&touch));
  EXPECT_NEAR(MATH_distanceXZ(touch, in->point), 90.0f, 0.01f);
  // Off his line to goal by the mark's angle and a quarter turn to his side.
  const COORD3 goal{0, 0, TEAM_attackedGoalLineZ(1)};
  const float expected = -0.1f + (in->side ? -0.25f : 0.25f);
  EXPECT_NEAR(MATH_wrapTurns(AIMATH_headingBetween(&in->point, &touch) - AIMATH_headingBetween(&in->point, &goal)),
              expected, 1e-4f);
  const DirectFKTask* fk = DIRECTFK_record(taker);
  EXPECT_NEAR(MATH_distanceXZ(fk->runUpPoint, touch), 48.0f, 0.5f) << "re-placed when the man was called";
  EXPECT_GT(SIM_abs(MATH_distanceXZ(fk->runUpPoint, spot) - 48.0f), 5.0f);
  DIRECTFK_snapToSetup();
  EXPECT_NEAR(MATH_distanceXZ(fk->runUpPoint, touch), 48.0f, 0.5f);
  EXPECT_LT(MATH_distanceXZ(taker->actor->RootPosition(), fk->runUpPoint), 0.5f);
}

// Outside a free kick (a goal kick's lay-off man) he is put at his point
// and is ready only once nobody of either side still walks to his place:
// a walker far from his target holds him, up to the restart's own wait.
TEST_F(FreeKickScene, ALayoffManOutsideAFreeKickWaitsForTheWalkers) {
  Player* taker = FoulInFrontOfTheBox();
  ASSERT_NE(taker, nullptr);
  Player* man = CallLayoffMan(taker);
  ASSERT_NE(man, nullptr);
  GAME_flow().gameState = GS_GOALKICK;
  GAME_flow().matchFlags &= ~MF_RESTART_CLEAR_08;
  Player* walker = P(1, 5);
  const COORD3 far{walker->Position().x, 0, walker->Position().z + 1500};
  walker->actor->SetTargetPosition(far, 1);
  TEAM_flagGettingIntoPlace(0, false);
  TEAM_flagGettingIntoPlace(1, true);
  PLAYERTASK_layoffEnter(man, taker);
  ASSERT_EQ(man->task, PT_LAYOFF);
  EXPECT_EQ(man->subState, LAYOFF_WALK) << "a walker is still on his way";
  EXPECT_LT(MATH_distanceXZ(man->actor->RootPosition(), LAYOFF_record(man)->point), 0.5f) << "put at his point";
  TEAM_flagGettingIntoPlace(1, false);
  man->taskTicks += 1;
  PLAYERTASK_layoff(man);
  EXPECT_EQ(man->subState, LAYOFF_READY);
}

// After a cut-scene the taker and his lay-off man are put at once where
// they wait: the man ready at his point, the taker at his run-up point.
TEST_F(FreeKickScene, TheSnapPutsTakerAndLayoffManInPlace) {
  Player* taker = FoulInFrontOfTheBox();
  ASSERT_NE(taker, nullptr);
  Player* man = CallLayoffMan(taker);
  ASSERT_NE(man, nullptr);
  man->actor->SetPosition(COORD3{spot.x - 900, 0, spot.z});
  taker->actor->SetPosition(COORD3{spot.x + 900, 0, spot.z});
  DIRECTFK_snapToSetup();
  const LayoffInfo* in = LAYOFF_record(man);
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(man->subState, LAYOFF_READY);
  EXPECT_EQ(man->taskTicks, 0);
  EXPECT_LT(MATH_distanceXZ(man->actor->RootPosition(), in->point), 0.5f);
  const DirectFKTask* fk = DIRECTFK_record(taker);
  EXPECT_LT(MATH_distanceXZ(taker->actor->RootPosition(), fk->runUpPoint), 0.5f);
  EXPECT_NEAR(MATH_distanceXZ(fk->runUpPoint, spot), 48.0f, 0.5f);
}

// The computer taker calls his lay-off man on the second tick of his
// aiming, about three kicks in ten; never later.
TEST_F(FreeKickScene, AComputerTakerCallsHisLayoffManOnTheSecondTickOfAiming) {
  int calls = 0, kicks = 0;
  for (std::int32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    Player* taker = FoulInFrontOfTheBox(seed);
    if (!taker) continue;
    ++kicks;
    DirectFKTask* fk = DIRECTFK_record(taker);
    ASSERT_NE(fk, nullptr);
    EXPECT_EQ(fk->hasPartner, 1) << "a lay-off man is there to call";
    for (int i = 0; i < 400 && taker->subState != 1; ++i) Step(1);
    ASSERT_EQ(taker->subState, 1);
    int calledAt = -1;
    while (taker->task == PT_FREEKICK_TAKER && taker->subState == 1 && taker->taskTicks < 160) {
      Step(1);
      if (calledAt < 0 && fk->partner) calledAt = taker->taskTicks;
    }
    if (calledAt < 0) continue;
    ++calls;
    EXPECT_EQ(calledAt, 2);
    EXPECT_EQ(fk->partner->task, PT_LAYOFF);
  }
  ASSERT_GE(kicks, 10);
  EXPECT_GE(calls, 1);
  EXPECT_LE(calls, kicks * 7 / 10);
}

}  // namespace
