// The restart takers in a headless match: the kick-off pair rolls the ball
// after the computer's wait and play goes on; the takers' geometry.
#include <gtest/gtest.h>

#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/gametest.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/setpieces/restarttasks.h"
#include "engine/sim/match/setpieces/takers.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"

namespace {

class Takers : public GameTest {
 protected:
  static void OnKickOff(std::int32_t, const void* payload) {
    ++kickOffEvents();
    if (payload) firstSecond() = *static_cast<const std::int32_t*>(payload);
  }
  static int& kickOffEvents() {
    static int n = 0;
    return n;
  }
  static std::int32_t& firstSecond() {
    static std::int32_t v = -1;
    return v;
  }
  // A match of seed 23 in play, then side 0's fifth player fouling side 1's
  // tenth at depth from side 0's goal line (the ball there): the foul's
  // report, not yet sent. False when the kick-off never led to play.
  bool FoulInPlay(float depth, RulesFoulPayload* f) {
    run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 23);
    for (int i = 0; i < 2000 && GAME_flow().gameState != GS_IN_PLAY; ++i) run.Step();
    if (GAME_flow().gameState != GS_IN_PLAY) return false;
    for (int k = 0; k < 20; ++k) run.Step();
    TEAM_DEF_T& def = TEAM_getRecord(0);
    Player* fouler = def.players[4];
    Player* victim = TEAM_getRecord(1).players[9];
    if (!fouler || !victim || !victim->actor || !fouler->actor) return false;
    goalLine = def.end == 1 ? -PITCH_constants().halfLength : PITCH_constants().halfLength;
    const COORD3 at{60, 0, goalLine + (goalLine > 0 ? -depth : depth)};
    victim->actor->SetPosition(at);
    fouler->actor->SetPosition(COORD3{at.x + 30, 0, at.z});
    BALL_placeAt(at, false);
    *f = RulesFoulPayload{};
    f->fouler = fouler;
    f->victim = victim;
    f->severity = 1;
    f->clearFoul = 1;
    f->source = 5;
    return true;
  }
  GameMatchRun run;
  float goalLine = 0;
};

TEST_F(Takers, KickOffRollsTheBallAfterTheComputersWait) {
  kickOffEvents() = 0;
  firstSecond() = -1;
  EVENTBUS_register(88, 4, &Takers::OnKickOff);
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 4321);
  ASSERT_EQ(PLAYER_taskEntry(PT_KICKOFF_TAKER)->tick, &PLAYERTASK_kickoff);
  // Find the taker once the kick-off is set up.
  Player* taker = nullptr;
  int tick = 0;
  for (; tick < 400 && !taker; ++tick) {
    run.Step();
    for (int side = 0; side < 2 && !taker; ++side) {
      TEAM_DEF_T& t = TEAM_getRecord(side);
      for (int i = 0; i < t.playerCount && i < 11; ++i)
        if (t.players[i] && t.players[i]->task == PT_KICKOFF_TAKER) taker = t.players[i];
    }
  }
  ASSERT_NE(taker, nullptr);
  const COORD3 centre = BALL_state().position;
  const std::int32_t serial = BALL_state().motionSerial;
  const std::int32_t startTick = GAME_flow().tick;
  int kicked = -1;
  for (int i = 0; i < 1000 && kicked < 0; ++i) {
    run.Step();
    if (BALL_state().motionSerial != serial) kicked = GAME_flow().tick - startTick;
  }
  // The computer's 250 ticks of wait, the walk and the contact tick.
  ASSERT_GE(kicked, 250);
  EXPECT_LT(kicked, 250 + 150 + 40);
  EXPECT_EQ(kickOffEvents(), 1);
  EXPECT_EQ(firstSecond(), 1);
  EXPECT_EQ(GAME_flow().gameState, GS_IN_PLAY);
  EXPECT_NE(taker->task, PT_KICKOFF_TAKER);
  for (int i = 0; i < 20; ++i) run.Step();
  EXPECT_GT(MATH_distanceXZ(BALL_state().position, centre), 40) << "the ball rolls to the partner";
  run.Finish();
}

// A user's taker kicks off as soon as he presses (after the least wait),
// long before the computer's 250 ticks.
TEST_F(Takers, AUsersKickOffGoesOnThePress) {
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 4321);
  Player* taker = nullptr;
  for (int tick = 0; tick < 400 && !taker; ++tick) {
    run.Step();
    for (int side = 0; side < 2 && !taker; ++side) {
      TEAM_DEF_T& t = TEAM_getRecord(side);
      for (int i = 0; i < t.playerCount && i < 11; ++i)
        if (t.players[i] && t.players[i]->task == PT_KICKOFF_TAKER) taker = t.players[i];
    }
  }
  ASSERT_NE(taker, nullptr);
  ControllerSlot* pad = &CONTROL_slot(0);
  taker->controller = pad;
  const std::int32_t serial = BALL_state().motionSerial;
  const std::int32_t start = GAME_flow().tick;
  int kicked = -1;
  for (int i = 0; i < 1000 && kicked < 0; ++i) {
    // Nothing pressed for the first 60 ticks, then command 8 held.
    PAD_state(pad)->commands[8] = GAME_flow().tick - start >= 60 ? 1 : 0;
    run.Step();
    if (BALL_state().motionSerial != serial) kicked = GAME_flow().tick - start;
  }
  ASSERT_GE(kicked, 60);
  EXPECT_LT(kicked, 200) << "the user's press, not the 500-tick wait";
  run.Finish();
}

TEST(TakerGeometry, KickOffSpotsFollowTheFacing) {
  const COORD3 ball{0, 0, 0};
  for (float f : {0.0f, 0.25f, -0.194444f, 0.305556f}) {
    const KickOffGeometry g = KICKOFF_geometry(ball, f);
    // The taker behind the ball along the facing, the pass square to it.
    EXPECT_NEAR(MATH_distanceXZ(g.taker, ball), 40, 0.01f);
    const COORD3 ahead = SETPIECE_along(g.taker, f, 40);
    EXPECT_NEAR(ahead.x, ball.x, 0.01f);
    EXPECT_NEAR(ahead.z, ball.z, 0.01f);
    EXPECT_NEAR(MATH_distanceXZ(g.passTarget, ball), 120, 0.01f);
    EXPECT_NEAR(MATH_distanceXZ(g.partner, g.passTarget), 40, 0.05f);
  }
}

TEST(TakerGeometry, WaitTicksByControlAndSetPlayFlag) {
  EXPECT_EQ(SETPIECE_takerWaitTicks(false, true), 90);
  EXPECT_EQ(SETPIECE_takerWaitTicks(false, false), 90);
  EXPECT_EQ(SETPIECE_takerWaitTicks(true, true), 250);
  EXPECT_EQ(SETPIECE_takerWaitTicks(true, false), 500);
}

}  // namespace

namespace {

// Through a whole match every restart of the kinds the takers own goes on
// with a kick or a throw: the ball's motion changes before play resumes.
TEST_F(Takers, EveryRestartIsTakenWithTheBall) {
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 99);
  std::int32_t state = GAME_flow().gameState;
  std::int32_t serialAtStart = BALL_state().motionSerial;
  int taken[6] = {};
  int dead[6] = {};
  for (int i = 0; i < 200000 && run.Step(); ++i) {
    const std::int32_t now = GAME_flow().gameState;
    if (now == state) continue;
    if (state >= GS_KICKOFF && state <= GS_FREEKICK && state != GS_PENALTY && now == GS_IN_PLAY) {
      if (BALL_state().motionSerial != serialAtStart) ++taken[state];
      else ++dead[state];
    }
    state = now;
    serialAtStart = BALL_state().motionSerial;
  }
  run.Finish();
  EXPECT_GE(taken[GS_KICKOFF], 2) << "both halves kick off";
  for (int k = 0; k < 6; ++k) EXPECT_EQ(dead[k], 0) << "restart kind " << k << " resumed without the ball moving";
}

}  // namespace

namespace {

// The ball sent out of play over a line: the restart that follows is taken
// by its taker with the ball, and play goes on.
struct OutCase {
  const char* name;
  float x, z;     // where the ball is sent, from a point just inside
  float dx, dz;   // the step that takes it out
};

class TakersOut : public Takers, public ::testing::WithParamInterface<OutCase> {};

TEST_P(TakersOut, TheRestartGoesOnWithTheBall) {
  const OutCase c = GetParam();
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 17);
  int i = 0;
  for (; i < 2000 && GAME_flow().gameState != GS_IN_PLAY; ++i) run.Step();
  ASSERT_EQ(GAME_flow().gameState, GS_IN_PLAY);
  for (int k = 0; k < 20; ++k) run.Step();
  const PitchConstants& pc = PITCH_constants();
  const COORD3 from{c.x * (pc.halfWidth - 30), 0, c.z * (pc.halfLength - 30)};
  BALL_placeAt(from, false);
  BALL_launchAlongGround(nullptr, COORD3{from.x + c.dx, 0, from.z + c.dz}, 20, 0, 0);
  std::int32_t restart = -1;
  for (i = 0; i < 600 && restart < 0; ++i) {
    run.Step();
    const std::int32_t s = GAME_flow().gameState;
    if (s >= GS_THROWIN && s <= GS_FREEKICK) restart = s;
  }
  ASSERT_GE(restart, GS_THROWIN) << c.name << ": no restart called";
  if (c.dx != 0) EXPECT_EQ(restart, GS_THROWIN) << c.name;
  else EXPECT_TRUE(restart == GS_CORNER || restart == GS_GOALKICK) << c.name << ": restart " << restart;
  const std::int32_t serial = BALL_state().motionSerial;
  for (i = 0; i < 1500 && GAME_flow().gameState == restart; ++i) run.Step();
  EXPECT_EQ(GAME_flow().gameState, GS_IN_PLAY) << c.name << ": restart " << restart << " never taken";
  EXPECT_NE(BALL_state().motionSerial, serial) << c.name << ": play resumed without a kick";
  EXPECT_GT(BALL_getSpeed(), 0) << c.name;
  run.Finish();
}

INSTANTIATE_TEST_SUITE_P(Lines, TakersOut,
                         ::testing::Values(OutCase{"touchline", 1, 0.2f, 400, 0}, OutCase{"touchline far side", -1, -0.3f, -400, 0},
                                           OutCase{"goal line +z", 0.6f, 1, 0, 400},
                                           OutCase{"goal line -z", -0.6f, -1, 0, -400}),
                         [](const auto& info) { return std::string(info.param.name).find(' ') == std::string::npos
                                                           ? std::string(info.param.name)
                                                           : "case" + std::to_string(info.index); });

}  // namespace

namespace {

// A foul reported in play: outside the box the free kick's taker, inside it
// the penalty kicker, plays the ball before play goes on.
struct FoulCase {
  const char* name;
  float depth;  // the victim's distance from the fouler's goal line
  std::int32_t restart;
};

class TakersFoul : public Takers, public ::testing::WithParamInterface<FoulCase> {};

TEST_P(TakersFoul, TheRestartGoesOnWithTheBall) {
  const FoulCase c = GetParam();
  RulesFoulPayload f;
  ASSERT_TRUE(FoulInPlay(c.depth, &f));
  if (c.restart == GS_PENALTY) {
    // The award itself is the rules' (their advantage and play-on checks
    // decide it); here the penalty's restart is set up directly.
    BALL_placeAt(PITCH_constants().penaltySpots[goalLine > 0 ? 1 : 0], false);
    GAME_setState(GS_PENALTY, 1, nullptr);
  } else {
    EVENTBUS_send(55, &f, sizeof f);
  }
  std::int32_t restart = -1;
  for (int i = 0; i < 4000 && restart < 0; ++i) {
    const std::int32_t s = GAME_flow().gameState;
    if (s >= GS_THROWIN && s <= GS_FREEKICK) restart = s;
    else run.Step();
  }
  ASSERT_EQ(restart, c.restart) << c.name;
  const std::int32_t serial = BALL_state().motionSerial;
  for (int i = 0; i < 2000 && GAME_flow().gameState == restart; ++i) run.Step();
  EXPECT_EQ(GAME_flow().gameState, GS_IN_PLAY) << c.name;
  EXPECT_NE(BALL_state().motionSerial, serial) << c.name << ": play resumed without a kick";
  run.Finish();
}

INSTANTIATE_TEST_SUITE_P(Fouls, TakersFoul,
                         ::testing::Values(FoulCase{"FreeKick", 1400, GS_FREEKICK}, FoulCase{"Penalty", 300, GS_PENALTY}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

#include <fstream>
#include <iterator>
#include <vector>

#include "engine/sim/match/rules/stoppage.h"
#include "engine/sim/match/setpieces/directfk.h"
#include "engine/sim/match/setpieces/restartpos.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch.h"

namespace {

// A free kick's restart set-up from a foul in play: the restart's own
// positions are worked out, a player caught in a looping clip of open play
// (a trap without a follow-on) is back on his walking locomotion, and the
// taker stands at his run-up point from the set-up's first tick.
class TakersSampleBank : public Takers {
 protected:
  void SetUp() override {
    std::ifstream in(OB2_SAMPLE_ANIMBANK, std::ios::binary);
    bank.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bank.empty()) << OB2_SAMPLE_ANIMBANK;
    ANIM_setHeadlessBank(bank.data(), bank.size());
    Takers::SetUp();
  }
  void TearDown() override {
    Takers::TearDown();
    ANIM_setHeadlessBank(nullptr, 0);
  }
  std::vector<char> bank;
};

TEST_F(TakersSampleBank, AFreeKicksSetUpPlacesTheTakerAndEndsOpenPlaysClips) {
  RulesFoulPayload f;
  ASSERT_TRUE(FoulInPlay(1400, &f));
  Player* trapper = TEAM_getRecord(0).players[2];
  ASSERT_TRUE(trapper && trapper->actor);
  // A clip without a follow-on: it loops.
  const MOVERT::AnimBank* clips = trapper->actor->Bank();
  ASSERT_NE(clips, nullptr);
  const MOVERT::CannedSequence* trap = nullptr;
  for (std::int32_t n = 0; n < clips->SequenceCount() && !trap; ++n) {
    const MOVERT::CannedSequence* c = SEQ_asCanned(clips->At(n));
    if (c && !c->GetFollowOnData() && c->GetDuration() > 10) trap = c;
  }
  ASSERT_NE(trap, nullptr);
  EVENTBUS_send(55, &f, sizeof f);
  RestartPositions* store = FORMATION_getRestartPositions();
  const COORD3 stale{9999, 0, 9999};
  for (int i = 0; i < 4000 && GAME_flow().gameState != GS_FREEKICK; ++i) {
    // Until the set-up: stale restart positions, and the trap looping on.
    for (int t = 0; t < 2; ++t)
      for (int n = 0; n < 11; ++n) *FORMATION_getRestartPosition(store, t, n) = stale;
    if (trapper->actor->GetCurrentSequence() != trap)
      trapper->actor->PlayCannedSequence(trap, trapper->actor->facing, 0, 1, 0, false, nullptr, nullptr, 0, 0, 0);
    run.Step();
  }
  ASSERT_EQ(GAME_flow().gameState, GS_FREEKICK);
  int fresh = 0;
  for (int t = 0; t < 2; ++t)
    for (int n = 0; n < 11; ++n) fresh += FORMATION_getRestartPosition(store, t, n)->x != stale.x;
  EXPECT_EQ(fresh, 22) << "the free kick's own restart positions";
  EXPECT_NE(trapper->actor->GetCurrentSequence(), trap) << "the looping trap goes with the stoppage";
  Player* taker = SETPIECE_getCurrentTaker();
  ASSERT_NE(taker, nullptr);
  ASSERT_EQ(taker->task, PT_FREEKICK_TAKER);
  const DirectFKTask* t = DIRECTFK_record(taker);
  EXPECT_LT(MATH_distanceXZ(taker->actor->RootPosition(), t->runUpPoint), 1.0f) << "placed, not walking there";
  EXPECT_EQ(taker->actor->speedLimit, 0.0f);
  run.Finish();
}

}  // namespace
