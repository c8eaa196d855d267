// The sample set-play catalogue, built by its tool, played on the players
// of a real match: every routine the coordinator can ask for is there with
// ten slots a side; a corner sends the taker to the spot and the others on
// their routes, the runners into the attacked box; a free kick in front of
// the box lines the wall up 480 from the ball toward goal; without a
// routine the free kick stays a direct one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/sim/ai/setplays.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/setpieces/coordinator.h"
#include "engine/sim/match/setpieces/restartpos.h"
#include "engine/sim/match/setpieces/setplay.h"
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

}  // namespace
