// The restart takers in a headless match: the kick-off pair rolls the ball
// after the computer's wait and play goes on; the takers' geometry.
#include <gtest/gtest.h>

#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/passing.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/gametest.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/setpieces/restarttasks.h"
#include "engine/sim/match/setpieces/takers.h"
#include "engine/sim/players/keeper/keepertasks.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/tackle/tackle.h"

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
  // A match of seed 4321 stepped until its kick-off taker is in his task
  // (null when he never is).
  Player* StartToKickOffTaker() {
    run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 4321);
    for (int tick = 0; tick < 400; ++tick) {
      run.Step();
      for (int side = 0; side < 2; ++side) {
        TEAM_DEF_T& t = TEAM_getRecord(side);
        for (int i = 0; i < t.playerCount && i < 11; ++i)
          if (t.players[i] && t.players[i]->task == PT_KICKOFF_TAKER) return t.players[i];
      }
    }
    return nullptr;
  }
  // A match of seed 17 in play, the ball then sent over a touchline: true
  // once the throw-in is called.
  bool StartToThrowIn() {
    run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 17);
    for (int i = 0; i < 2000 && GAME_flow().gameState != GS_IN_PLAY; ++i) run.Step();
    if (GAME_flow().gameState != GS_IN_PLAY) return false;
    for (int k = 0; k < 20; ++k) run.Step();
    const PitchConstants& pc = PITCH_constants();
    const COORD3 from{pc.halfWidth - 30, 0, 0.2f * pc.halfLength};
    BALL_placeAt(from, false);
    BALL_launchAlongGround(nullptr, COORD3{from.x + 400, 0, from.z}, 20, 0, 0);
    for (int i = 0; i < 600 && GAME_flow().gameState != GS_THROWIN; ++i) run.Step();
    return GAME_flow().gameState == GS_THROWIN;
  }
  // Seed 17's throw-in with one user on the throwing side, steering its
  // first receiver, the task started afresh and stepped to its decision
  // (null when it never gets there).
  Player* ToUsersThrowInDecision() {
    if (!StartToThrowIn()) return nullptr;
    Player* taker = SETPIECE_getCurrentTaker();
    if (!taker || taker->task != PT_THROWIN_TAKER) return nullptr;
    Player* first = TEAM_getRecord(PLAYER_team(taker)).throwMates[0];
    if (!first || !first->actor) return nullptr;
    ControllerSlot* pad = &CONTROL_slot(0);
    pad->player = first;
    pad->side = PLAYER_team(taker);
    first->controller = pad;
    taker->team->humanControllers = 1;
    PLAYER_setTask(taker, PT_THROWIN_TAKER, false, 0, 0, nullptr);
    for (int i = 0; i < 300 && taker->subState < 3; ++i) run.Step();
    return taker->subState == 3 ? taker : nullptr;
  }
  // The player put at a point and held there.
  static void PutAt(Player* p, const COORD3& at) {
    p->actor->SetPosition(at);
    p->actor->SetTargetPosition(at, 1);
  }
  // A foul 1400 short of the goal that the fouled side attacks, stepped
  // until its free-kick taker aims (null when he never does).
  Player* ToAimingFreeKickTaker() {
    RulesFoulPayload f;
    if (!FoulInPlay(2 * PITCH_constants().halfLength - 1400, &f)) return nullptr;
    // The ball with the fouler: the free kick is called back, no advantage.
    BALL_placeAt(f.fouler->Position(), false);
    EVENTBUS_send(55, &f, sizeof f);
    for (int i = 0; i < 4000; ++i) {
      run.Step();
      Player* p = SETPIECE_getCurrentTaker();
      if (GAME_flow().gameState == GS_FREEKICK && p && p->task == PT_FREEKICK_TAKER && p->subState == 1) return p;
    }
    return nullptr;
  }
  // The first user's pad steering the player.
  static ControllerSlot* SteerByUser(Player* p) {
    ControllerSlot* pad = &CONTROL_slot(0);
    p->controller = pad;
    return pad;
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

// A taker knocked out of his task before the roll (a collision fells him
// and the fall ends in positioning) does not leave the kick-off without a
// taker: the pair is sent to the ball again and the ball is rolled.
TEST_F(Takers, AKickOffWhoseTakerWasFelledIsTakenAllTheSame) {
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 4321);
  const auto takerOf = [](int side) -> Player* {
    TEAM_DEF_T& t = TEAM_getRecord(side);
    for (int i = 0; i < t.playerCount && i < 11; ++i)
      if (t.players[i] && t.players[i]->task == PT_KICKOFF_TAKER) return t.players[i];
    return nullptr;
  };
  Player* taker = nullptr;
  for (int tick = 0; tick < 400 && !taker; ++tick) {
    run.Step();
    taker = takerOf(0) ? takerOf(0) : takerOf(1);
  }
  ASSERT_NE(taker, nullptr);
  const int side = PLAYER_team(taker);
  const std::int32_t serial = BALL_state().motionSerial;
  PLAYER_setTask(taker, PT_POSITION, false, 0, 0, nullptr);
  run.Step();
  EXPECT_NE(takerOf(side), nullptr) << "a taker again";
  bool kicked = false;
  for (int i = 0; i < 1000 && !kicked; ++i) {
    run.Step();
    kicked = BALL_state().motionSerial != serial;
  }
  EXPECT_TRUE(kicked);
  EXPECT_EQ(GAME_flow().gameState, GS_IN_PLAY);
  run.Finish();
}

// A user's taker kicks off as soon as he presses (after the least wait),
// long before the computer's 250 ticks.
TEST_F(Takers, AUsersKickOffGoesOnThePress) {
  Player* taker = StartToKickOffTaker();
  ASSERT_NE(taker, nullptr);
  ControllerSlot* pad = SteerByUser(taker);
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

// The pair's spots from an alignment: the taker behind the ball by his
// start offset, the partner and the roll's target from the taker's spot,
// all turned by the kick-off facing.
TEST(TakerGeometry, KickOffSpotsFollowTheAlignmentAndFacing) {
  KickOffAlignment a;
  a.startAngle = 0.1f;
  a.startDistance = 50;
  a.passAngle = 0.3f;
  a.passDistance = 140;
  a.partnerAngle = 0.2f;
  a.partnerDistance = 100;
  a.partnerFacing = -0.4f;
  const COORD3 ball{30, 0, -20};
  for (float f : {0.0f, 0.25f, -0.194444f, 0.305556f}) {
    const KickOffGeometry g = KICKOFF_geometry(ball, f, a);
    const COORD3 back = SETPIECE_along(g.taker, f + 0.1f, 50);
    EXPECT_NEAR(back.x, ball.x, 0.01f);
    EXPECT_NEAR(back.z, ball.z, 0.01f);
    const COORD3 partner = SETPIECE_along(g.taker, f + 0.2f, 100);
    EXPECT_NEAR(g.partner.x, partner.x, 0.01f);
    EXPECT_NEAR(g.partner.z, partner.z, 0.01f);
    const COORD3 pass = SETPIECE_along(g.taker, f + 0.3f, 140);
    EXPECT_NEAR(g.passTarget.x, pass.x, 0.01f);
    EXPECT_NEAR(g.passTarget.z, pass.z, 0.01f);
    EXPECT_NEAR(g.partnerFacing, MATH_wrapTurns(f - 0.4f), 1e-5f);
  }
}

// Without the pair's clips the generic kick-off: a stride behind the ball,
// the partner a quarter turn round at 120 facing back, a 30-tick roll. The
// match is set up on the bank without them (an earlier test's match may
// have left the sample bank as the match's).
TEST_F(Takers, TheGenericKickOffWithoutClips) {
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 4321);
  run.Step();
  const KickOffAlignment a = KICKOFF_alignment();
  ASSERT_EQ(a.takerClip, nullptr);
  EXPECT_EQ(a.startDistance, 40);
  EXPECT_EQ(a.startAngle, 0);
  EXPECT_EQ(a.contactTick, 15);
  EXPECT_EQ(a.contactEndTick - a.contactTick, 30);
  EXPECT_EQ(a.partnerDistance, 120);
  EXPECT_EQ(a.partnerAngle, 0.25f);
  EXPECT_EQ(a.partnerFacing, -0.25f);
  EXPECT_EQ(a.passDistance, 120);
  EXPECT_EQ(a.passAngle, 0.25f);
  run.Finish();
}

// The kick-off taker is recorded as the restart's taker (whom the other
// players' searches skip) unless his side is down to him alone.
TEST_F(Takers, AKickOffTakerAloneIsNotTheRestartTaker) {
  Player* taker = StartToKickOffTaker();
  ASSERT_NE(taker, nullptr);
  TEAM_DEF_T& team = *taker->team;
  const std::int32_t count = team.playerCount;
  for (std::int32_t alone : {1, 0}) {
    taker->subState = 0;
    RULES_state().restartTaker = nullptr;
    if (alone) team.playerCount = 1;
    PLAYERTASK_kickoff(taker);
    team.playerCount = count;
    EXPECT_EQ(RULES_state().restartTaker, alone ? nullptr : taker) << alone;
  }
  run.Finish();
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

// A case prints its name: its raw bytes (the name's pointer among them)
// would give the test another name at every build.
void PrintTo(const OutCase& c, std::ostream* os) { *os << c.name; }

class TakersOut : public Takers, public ::testing::WithParamInterface<OutCase> {};

// The kicks that send the camera back to open play (event 170).
int g_backToPlay = 0;
void CountBackToPlay(std::int32_t, const void*) { ++g_backToPlay; }

TEST_P(TakersOut, TheRestartGoesOnWithTheBall) {
  const OutCase c = GetParam();
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 17);
  EVENTBUS_register(170, 0, &CountBackToPlay);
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
  g_backToPlay = 0;
  for (i = 0; i < 1500 && GAME_flow().gameState == restart; ++i) run.Step();
  EXPECT_EQ(GAME_flow().gameState, GS_IN_PLAY) << c.name << ": restart " << restart << " never taken";
  // A goal kick or a corner hands the camera back to open play as it is
  // taken (the restart's own camera stays on otherwise).
  if (restart == GS_CORNER || restart == GS_GOALKICK) EXPECT_EQ(g_backToPlay, 1) << c.name << ": restart " << restart;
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

void PrintTo(const FoulCase& c, std::ostream* os) { *os << c.name; }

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

#include "engine/sim/game/clock.h"
#include "engine/sim/match/rules/stoppage.h"
#include "engine/sim/match/rules/stoppage_testing.h"
#include "engine/sim/match/setpieces/directfk.h"
#include "engine/sim/match/setpieces/indicators.h"
#include "engine/sim/ai/kickgauge.h"
#include "engine/sim/match/setpieces/restartpos.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/compositeinst.h"
#include "engine/sim/players/simfloat.h"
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
  // The ball with the fouler: the fouled side does not keep it, so the
  // referee calls the free kick back rather than playing the advantage.
  BALL_placeAt(f.fouler->Position(), false);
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

// A free kick on the sample bank: the taker's kick clip carries its ball
// mark (tag 27: contact tick, the ball's offset from his facing, its
// distance), which puts his run-up point that far behind the ball, turns
// his facing by the offset, and times the strike to the mark's tick from
// the clip's start (not the fallback's 15 ticks from a stride away).
TEST_F(TakersSampleBank, AFreeKickIsStruckAtItsClipsBallMarkFromWhereTheMarkPlacesTheTaker) {
  Player* taker = ToAimingFreeKickTaker();
  ASSERT_NE(taker, nullptr);
  const DirectFKTask* t = DIRECTFK_record(taker);
  ASSERT_NE(t, nullptr);
  struct Mark {
    std::int32_t tick;
    float angle, distance;
  };
  auto markOf = [](const MOVERT::CannedSequence* s) {
    const MOVERT::SequenceTag* tag = s ? s->FindContactTag() : nullptr;
    return tag ? Mark{std::int32_t(tag->U16(2)), tag->F32(4), float(tag->U16(8))} : Mark{-1, 0, 0};
  };
  const std::int32_t serial = BALL_state().motionSerial;
  std::int32_t animStart = -1, struckAt = -1;
  Mark played{-1, 0, 0};
  for (int i = 0; i < 3000 && struckAt < 0 && taker->task == PT_FREEKICK_TAKER; ++i) {
    const std::int32_t before = taker->subState;  // the kick starts from the wait (3 runs on into 4)
    run.Step();
    const std::int32_t now = GAME_flow().tick;  // the step's own tick
    if (before < 4 && (taker->subState == 5 || taker->subState == 9) && animStart < 0) {
      animStart = now;
      played = markOf(t->kickAnim);
      ASSERT_GT(played.tick, 0) << "the bank's kick clip has its mark";
      EXPECT_NE(played.tick, 15);
      EXPECT_EQ(t->contactTick, now + played.tick);
      // The run-up point the mark places him at, his facing turned by its
      // offset (plus when mirrored).
      const COORD3 ball = BALL_state().position;
      EXPECT_NEAR(MATH_distanceXZ(t->runUpPoint, ball), played.distance, 1.0f);
      const float h = MATH_wrapTurns(MATH_atan2Turns(t->runUpPoint.x - ball.x, t->runUpPoint.z - ball.z));
      const float want = MATH_wrapTurns(h + (t->mirrored ? played.angle : -played.angle) - 0.5f);
      EXPECT_NEAR(MATH_wrapTurns(t->kickFacing - want), 0.0f, 1e-3f);
    }
    if (animStart >= 0 && BALL_state().motionSerial != serial && taker->subState != 9) struckAt = now;
  }
  ASSERT_GE(animStart, 0) << "the kick's clip never started";
  ASSERT_GE(struckAt, 0) << "the ball was never struck";
  EXPECT_EQ(struckAt - animStart, played.tick) << "struck at the clip's contact";
  run.Finish();
}

// An aiming free-kick taker posts his aids every tick: the end under
// attack (an attacking free kick) and, while a user steers him and he has a
// partner, the partner hint for the first 150 ticks of the aim.
TEST_F(Takers, TheAimingTakerShowsTheAttackedEndAndThePartnerHint) {
  Player* taker = ToAimingFreeKickTaker();
  ASSERT_NE(taker, nullptr);
  const DirectFKTask* t = DIRECTFK_record(taker);
  ASSERT_EQ(t->info.situation, 0) << "an attacking free kick";
  SteerByUser(taker);
  const std::int32_t slot = INDICATOR_getPlayerSlot(taker);
  // The first live entry of a type for the taker: its first value, or -1.
  auto shown = [&](std::int32_t type) {
    const IndicatorTable& table = INDICATOR_table();
    for (std::int32_t i = 0; i < table.count; ++i) {
      const Indicator& e = table.entries[i];
      if (e.remaining > 0 && e.type == type && e.slot == slot) return e.values[0];
    }
    return -1.0f;
  };
  const float attackedEnd = float(TEAM_getRecord(1 - taker->team->index).end);
  run.Step();
  ASSERT_EQ(taker->subState, 1);
  ASSERT_TRUE(t->hasPartner) << "a lay-off man is at hand";
  EXPECT_EQ(shown(12), attackedEnd);
  EXPECT_TRUE(INDICATOR_isShowing(slot, 12));
  EXPECT_EQ(shown(6), 10026.0f);
  while (taker->subState == 1 && taker->taskTicks < 150) run.Step();
  ASSERT_EQ(taker->subState, 1);
  EXPECT_EQ(shown(6), 10026.0f) << "the hint's last tick";
  run.Step();
  ASSERT_EQ(taker->subState, 1);
  EXPECT_EQ(shown(6), -1.0f) << "the hint is over";
  EXPECT_EQ(shown(12), attackedEnd) << "the attacked end stays while he aims";
  run.Finish();
}

// The taker leaves his set-up only once nobody of either side still walks
// to his place, or once a man who never gets there has held him 100 ticks.
TEST_F(Takers, TheFreeKickTakerIsReadyOnlyOnceEveryoneStandsInPlace) {
  Player* taker = ToAimingFreeKickTaker();
  ASSERT_NE(taker, nullptr);
  ASSERT_FALSE(GAME_flow().matchFlags & MF_RESTART_CLEAR_08);
  for (int side = 0; side < 2; ++side) TEAM_flagGettingIntoPlace(side, false);
  Player* walker = TEAM_getRecord(1 - taker->team->index).players[4];
  ASSERT_TRUE(walker && walker != taker && walker->actor);
  const COORD3 at = walker->actor->RootPosition();
  // Everyone else stands where he is sent.
  TEAM_DEF_T& side = *walker->team;
  for (int i = 0; i < side.playerCount && i < 11; ++i)
    if (Player* q = side.players[i]; q && q->actor) q->actor->SetTargetPosition(q->actor->RootPosition(), 1);
  struct Case {
    float away;
    std::int32_t ticks, subState;
  } const cases[] = {{600, 20, 0}, {0, 20, 1}, {600, 115, 1}};
  for (const Case& c : cases) {
    walker->actor->SetTargetPosition(COORD3{at.x + c.away, 0, at.z}, 1);
    TEAM_flagGettingIntoPlace(walker->team->index, true);
    taker->subState = 0;
    taker->taskTicks = c.ticks;
    DIRECTFK_update(taker);
    EXPECT_EQ(taker->subState, c.subState) << "away " << c.away << " at tick " << c.ticks;
    TEAM_flagGettingIntoPlace(walker->team->index, false);
  }
  walker->actor->SetTargetPosition(at, 1);
  run.Finish();
}

// A user's free-kick taker holding control 11 while he aims: after 25
// ticks the taker selector's prompt opens (event 202) and his aim holds,
// past the computer's decision tick, until he lets go (event 206).
TEST_F(Takers, ControlElevenHoldsTheFreeKickAimForTheTakerPrompt) {
  static int opened = 0, confirmed = 0;
  opened = confirmed = 0;
  EVENTBUS_register(202, 0, [](std::int32_t, const void*) { ++opened; });
  EVENTBUS_register(206, 0, [](std::int32_t, const void*) { ++confirmed; });
  Player* taker = ToAimingFreeKickTaker();
  ASSERT_NE(taker, nullptr);
  ControllerSlot* pad = SteerByUser(taker);
  const DirectFKTask* t = DIRECTFK_record(taker);
  PAD_state(pad)->commands[11] = 1;
  while (taker->subState == 1 && taker->taskTicks < 25) run.Step();
  ASSERT_EQ(taker->subState, 1);
  EXPECT_EQ(t->paused, 0) << "not before 25 ticks";
  EXPECT_EQ(opened, 0);
  run.Step();
  EXPECT_EQ(t->paused, 1);
  EXPECT_EQ(opened, 1);
  for (int i = 0; i < 300; ++i) run.Step();
  EXPECT_EQ(taker->subState, 1) << "the aim holds while the prompt is open";
  EXPECT_EQ(opened, 1);
  PAD_state(pad)->commands[11] = 0;
  run.Step();
  EXPECT_EQ(t->paused, 0);
  EXPECT_EQ(confirmed, 1);
  for (int i = 0; i < 100 && taker->task == PT_FREEKICK_TAKER && taker->subState == 1; ++i) run.Step();
  EXPECT_NE(taker->subState, 1) << "the computer's decision goes on once released";
  run.Finish();
}

// A user's free-kick taker turns his aim with the stick only while the
// power gauge is at rest: once a charge runs, the aim stays.
TEST_F(Takers, TheFreeKickAimHoldsWhileThePowerGaugeFills) {
  Player* taker = ToAimingFreeKickTaker();
  ASSERT_NE(taker, nullptr);
  ControllerSlot* pad = SteerByUser(taker);
  const DirectFKTask* t = DIRECTFK_record(taker);
  auto pushRight = [&] {
    PAD_state(pad)->stickHeading = 0.25f;
    PAD_state(pad)->stickDeflection = 1;
    run.Step();
  };
  const float before = t->info.aimHeading;
  for (int i = 0; i < 5; ++i) pushRight();
  ASSERT_EQ(taker->subState, 1);
  const float turned = t->info.aimHeading;
  EXPECT_NE(turned, before) << "the stick turns the aim";
  GAUGE_record(taker->team->index)->fillRate = 3449;
  for (int i = 0; i < 5; ++i) pushRight();
  ASSERT_EQ(taker->subState, 1);
  EXPECT_EQ(t->info.aimHeading, turned) << "not while the gauge fills";
  run.Finish();
}

// A computer's long ball from a free kick in his own half is played to the
// team mate it picked, published as the ball's receiver like a pass's, from
// either depth. This program's locomotion is a stand-in that never walks a
// man to where the restart distance sends him: the fouler's side is put
// there (480 off the ball), else a man left on the ball takes the kick at
// once and the touch clears the receiver.
TEST_F(Takers, AComputersLongBallNamesItsReceiver) {
  for (const float depth : {2400.0f, 1800.0f}) {
    SCOPED_TRACE(depth);
    RulesFoulPayload f;
    ASSERT_TRUE(FoulInPlay(depth, &f));
    BALL_placeAt(f.fouler->Position(), false);
    EVENTBUS_send(55, &f, sizeof f);
    for (int i = 0; i < 4000 && GAME_flow().gameState != GS_FREEKICK; ++i) run.Step();
    ASSERT_EQ(GAME_flow().gameState, GS_FREEKICK);
    const Player* receiver = nullptr;
    const std::int32_t serial = BALL_state().motionSerial;
    for (int i = 0; i < 1500 && BALL_state().motionSerial == serial; ++i) {
      Player* taker = SETPIECE_getCurrentTaker();
      if (const DirectFKTask* t = taker ? DIRECTFK_record(taker) : nullptr) {
        // Lofted (6) or along the ground (7), the long ball has its man.
        receiver = t->info.kickType == 6 || t->info.kickType == 7 ? t->info.receiver : nullptr;
      }
      const COORD3 spot = BALL_state().restartSpot;
      TEAM_DEF_T& fouling = TEAM_getRecord(PLAYER_team(f.fouler));
      for (int k = 0; k < fouling.playerCount && k < 11; ++k) {
        ORBAActor* a = fouling.players[k] ? fouling.players[k]->actor : nullptr;
        const float d = a ? MATH_distanceXZ(a->RootPosition(), spot) : 0;
        if (!a || d >= 480) continue;
        const COORD3 at = a->RootPosition();
        const COORD3 off = d > 0 ? COORD3{spot.x + (at.x - spot.x) * 480 / d, 0, spot.z + (at.z - spot.z) * 480 / d}
                                 : COORD3{spot.x, 0, spot.z + 480};
        a->SetPosition(off);
        a->SetTargetPosition(off, 1);
      }
      run.Step();
    }
    ASSERT_NE(BALL_state().motionSerial, serial) << "the free kick was taken";
    ASSERT_NE(receiver, nullptr) << "a long ball with its man";
    EXPECT_EQ(BALL_state().passReceiver, receiver);
    run.Finish();
  }
}

// The kick-off pair's alignment comes from the sample clips: the taker's
// contact tag, his first ball key and the two clips' end records.
TEST_F(TakersSampleBank, TheKickOffAlignmentIsReadFromThePairsClips) {
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 4321);
  run.Step();
  const KickOffAlignment a = KICKOFF_alignment();
  ASSERT_NE(a.takerClip, nullptr);
  ASSERT_NE(a.partnerClip, nullptr);
  EXPECT_EQ(a.startDistance, 36);
  EXPECT_NEAR(a.startAngle, 0, 1e-6f);
  EXPECT_EQ(a.contactTick, 14);
  EXPECT_EQ(a.contactEndTick, 44);
  EXPECT_NEAR(a.passAngle, 0.2f, 1e-6f);
  EXPECT_NEAR(a.passDistance, 130, 1e-4f);
  EXPECT_NEAR(a.partnerFacing, -0.3f, 1e-5f);
  EXPECT_NEAR(a.partnerDistance, 130, 0.01f);
  EXPECT_NEAR(a.partnerAngle, 0.2f, 1e-4f);
  run.Finish();
}

// The kick-off played with the pair's clips: both start together, the
// roll leaves at the taker's contact and is timed to reach the partner as
// his clip ends; the taker stands out the rest of his clip (task 6) and
// the partner takes the ball with the set-piece trap.
TEST_F(TakersSampleBank, TheKickOffPairPlaysItsClipsAndThePartnerTraps) {
  Player* taker = StartToKickOffTaker();
  ASSERT_NE(taker, nullptr);
  Player* partner = KICKOFF_findPartner(taker);
  ASSERT_NE(partner, nullptr);
  EXPECT_EQ(RULES_state().restartTaker, taker);
  const MOVERT::CannedSequence* takerClip = ANIM_findCanned("KICKOFF_01");
  const MOVERT::CannedSequence* partnerClip = ANIM_findCanned("KICKOFF_01_2");
  ASSERT_TRUE(takerClip && partnerClip);
  // Placed by the alignment as soon as his task starts.
  const KickOffGeometry g =
      KICKOFF_geometry(BALL_state().position, KICKOFF_facing(taker->team->end), KICKOFF_alignment());
  EXPECT_LT(MATH_distanceXZ(partner->Position(), g.partner), 1.0f);
  const std::int32_t serial = BALL_state().motionSerial;
  std::int32_t clipTick = -1, rollTick = -1;
  for (int i = 0; i < 1000 && rollTick < 0; ++i) {
    run.Step();
    if (clipTick < 0 && taker->actor->GetCurrentSequence() == takerClip) {
      clipTick = GAME_flow().tick;
      EXPECT_EQ(partner->actor->GetCurrentSequence(), partnerClip) << "the pair start together";
    }
    if (BALL_state().motionSerial != serial) rollTick = GAME_flow().tick;
  }
  const std::int32_t rolled = BALL_state().motionSerial;
  ASSERT_GE(clipTick, 0);
  ASSERT_GE(rollTick, 0);
  EXPECT_EQ(rollTick - clipTick, 14) << "the roll at the taker's contact";
  EXPECT_EQ(BALL_state().passReceiver, partner);
  EXPECT_EQ(taker->task, 6);
  EXPECT_EQ(taker->taskArg, 40 - 14) << "the rest of his clip";
  EXPECT_EQ(partner->task, PT_KICKOFF_PARTNER);
  // The partner's clip ends 20 ticks after the contact, the ball still
  // coming: his trap starts then and takes it.
  int trapped = -1;
  for (int i = 0; i < 60 && trapped < 0; ++i) {
    run.Step();
    if (partner->task == PT_FIRST_TOUCH) trapped = GAME_flow().tick - rollTick;
  }
  EXPECT_GE(trapped, 20);
  EXPECT_LE(trapped, 21);
  for (int i = 0; i < 60 && BALL_state().possessor != partner && BALL_state().motionSerial == rolled; ++i) run.Step();
  EXPECT_TRUE(BALL_state().possessor == partner || BALL_state().lastKicker == partner)
      << "the partner's trap is the next touch";
  run.Finish();
}

// A throw-in on the sample bank: the throw's clip by its length plays
// facing the target and the ball leaves the hands at the clip's release
// mark (10, 14 or 18 ticks in); once it is in, the taker plays on.
TEST_F(TakersSampleBank, TheThrowLeavesTheHandsAtItsClipsReleaseMark) {
  ASSERT_TRUE(StartToThrowIn());
  struct Clip {
    const char* name;
    std::int32_t release;
  };
  const Clip clips[3] = {{"KI_THROW_IN", 10}, {"THROW_IN_MED", 14}, {"THROW_IN_LONG", 18}};
  Player* taker = nullptr;
  const Clip* playing = nullptr;
  std::int32_t clipTick = -1, throwTick = -1;
  std::uint32_t thrownFlags = 0;
  const std::int32_t serial = BALL_state().motionSerial;
  // While he holds the ball overhead the hold's blend follows the turn to
  // his receiver, smoothed by 0.05 a tick: p' = 0.05 x target + 0.95 x p.
  const MOVERT::Sequence* hold = PLAYERS_bank()->FindSequence("THROW_IN_COMP");
  ASSERT_NE(hold, nullptr);
  int holds = 0, followed = 0;
  float lastParameter = -1;
  for (int i = 0; i < 1500 && throwTick < 0; ++i) {
    run.Step();
    if (!taker) taker = SETPIECE_getCurrentTaker();
    const MOVERT::SeqInstPtr cur = taker && taker->actor ? taker->actor->GetCurrentInstance() : MOVERT::SeqInstPtr();
    if (cur && cur->GetSequence() == hold) {
      const float now = static_cast<MOVERT::CompositeSequenceInstance*>(cur.get())->Parameter();
      EXPECT_GE(now, 0);
      EXPECT_LE(now, 10);
      if (lastParameter >= 0) {
        bool any = false;
        for (Player* r : TEAM_getRecord(PLAYER_team(taker)).throwMates) {
          if (!r) continue;
          const float off = MATH_wrapTurns(taker->actor->facing - taker->GetHeadingTo(r->Position()));
          any |= SIM_abs(now - (0.05f * (off / 0.5f + 0.5f) * 10 + 0.95f * lastParameter)) < 0.02f;
        }
        followed += any;
        if (holds > 10 && holds < 14) EXPECT_TRUE(any) << "hold tick " << holds;
      }
      ++holds;
      lastParameter = now;
      // All three receivers stepped up the line at once: the blend then
      // eases toward the new turn.
      if (holds == 10)
        for (Player* r : TEAM_getRecord(PLAYER_team(taker)).throwMates)
          if (r && r->actor) {
            const COORD3 at = taker->Position();
            const COORD3 to{at.x > 0 ? at.x - 500 : at.x + 500, 0, at.z + 800};
            r->actor->SetPosition(to);
            r->actor->SetTargetPosition(to, 1);
          }
    } else {
      lastParameter = -1;
    }
    if (taker && taker->actor && !playing)
      for (const Clip& c : clips)
        if (taker->actor->GetCurrentSequence() == ANIM_findCanned(c.name)) {
          playing = &c;
          clipTick = GAME_flow().tick;
        }
    if (BALL_state().motionSerial != serial) {
      throwTick = GAME_flow().tick;
      thrownFlags = BALL_state().kickFlags;
    }
  }
  ASSERT_NE(playing, nullptr) << "no throw clip played";
  // A short throw goes as a ground pass, a medium or long one lofted.
  EXPECT_EQ(thrownFlags, playing == &clips[0] ? 2u : 1u) << playing->name;
  ASSERT_GT(holds, 20) << "the hold before the throw";
  EXPECT_GE(followed, holds - 2) << "the hold's blend follows the receiver";
  ASSERT_GE(throwTick, 0);
  EXPECT_EQ(throwTick - clipTick, playing->release) << playing->name;
  EXPECT_EQ(BALL_state().lastKicker, taker);
  EXPECT_EQ(PassingSys::Get(PLAYER_team(taker) & 1).type, 12) << "the throw is the side's set-piece pass";
  for (int i = 0; i < 5; ++i) run.Step();
  EXPECT_EQ(GAME_flow().gameState, GS_IN_PLAY);
  EXPECT_NE(taker->task, PT_THROWIN_TAKER);
  // His clip over, he is back on his locomotion: the clip does not play
  // again from its start and keep him on the touchline.
  const MOVERT::CannedSequence* clip = ANIM_findCanned(playing->name);
  ASSERT_NE(clip, nullptr);
  for (int i = 0; i < int(clip->GetDuration()) + 10; ++i) run.Step();
  EXPECT_NE(taker->actor->GetCurrentSequence(), clip) << playing->name;
  run.Finish();
}

// The one-shot clips of the sample bank end in the standard locomotion
// (their follow-on): a canned sequence without one plays again from its
// start, and the player a task left on it stood repeating it on the spot.
// The loops (locomotion clips, idles, the throw-in's hold) stay loops.
TEST_F(TakersSampleBank, TheSampleBanksOneShotClipsEndInTheLocomotion) {
  const MOVERT::AnimBank* bank = PLAYERS_bank();
  ASSERT_NE(bank, nullptr);
  auto next = [&](const MOVERT::Sequence* s) {
    const auto* c = static_cast<const MOVERT::CannedSequence*>(s);
    MOVERT::SeqInstPtr inst = MOVERT::MakeInstance<MOVERT::CannedSequenceInstance>(c, 1.0f, 0.0f, false);
    MOVERT::SeqInstPtr after = inst ? MOVERT::SeqInstPtr(inst->NextInstance()) : MOVERT::SeqInstPtr();
    return after;
  };
  const char* const oneShots[] = {"KI_THROW_IN",   "THROW_IN_MED",         "THROW_IN_LONG",
                                  "KICKOFF_01",    "KICKOFF_01_2",         "PK_LF_CHIP_LEFT",
                                  "PASS_KICK",     "SHOT_KICK",            "0SP_DEFENSE_SHIELD_0",
                                  "TK_STAND_NEAR", "JOSTLE_PUSH_BACK",     "0SP_FOOT_TRAPG",
                                  "WALK_TURN_45L", "0SP_STOP_TURN_90L",    "0SP_VOLLEY_NORMAL_0_TO_135_CP__LO",
                                  "0SP_VOLLEY_NORMAL_0_TO_135_CP__HI"};
  for (const char* name : oneShots) {
    const MOVERT::Sequence* s = bank->FindSequence(name);
    ASSERT_TRUE(s && s->GetKind() == MOVERT::kKindCanned) << name;
    MOVERT::SeqInstPtr after = next(s);
    ASSERT_TRUE(after) << name;
    EXPECT_EQ(after->GetSequenceKind(), MOVERT::kKindMoveGroup) << name;
    EXPECT_EQ(after->GetSequence(), bank->FindSequence("PHASE_MOVEGROUP_07")) << name;
  }
  // Every canned kick, dribble move, trap, jostle, tackle and walk turn.
  int checked = 0;
  for (std::int32_t i = 0; i < bank->SequenceCount(); ++i) {
    const MOVERT::Sequence* s = bank->At(i);
    if (!s || s->GetKind() != MOVERT::kKindCanned) continue;
    const int category = s->category;
    if (category != 4 && category != 6 && category != 7 && category != 13 && category != 14 && category != 15 &&
        category != 17 && category != 26)
      continue;
    MOVERT::SeqInstPtr after = next(s);
    ASSERT_TRUE(after) << "sequence " << i;
    EXPECT_EQ(after->GetSequenceKind(), MOVERT::kKindMoveGroup) << "sequence " << i << " of category " << category;
    ++checked;
  }
  EXPECT_GT(checked, 200);
  for (const char* name : {"STAND", "IDLE_A", "THROW_IN_HOLD_L"}) {
    const MOVERT::Sequence* s = bank->FindSequence(name);
    ASSERT_TRUE(s && s->GetKind() == MOVERT::kKindCanned) << name;
    MOVERT::SeqInstPtr after = next(s);
    ASSERT_TRUE(after) << name;
    EXPECT_EQ(after->GetSequence(), s) << name << " loops";
  }
}

// A throw-in for a side with a user: his controller goes to the first
// receiver when the taker is on the line; he never names a receiver, so the
// throw goes after the 250 ticks of the countdown to the controlled
// receiver nearest the taker.
TEST_F(Takers, AUsersThrowInGoesToHisReceiverAfterTheCountdown) {
  ASSERT_TRUE(StartToThrowIn());
  Player* taker = nullptr;
  for (int i = 0; i < 50 && !taker; ++i) {
    taker = SETPIECE_getCurrentTaker();
    if (!taker || taker->task != PT_THROWIN_TAKER) {
      taker = nullptr;
      run.Step();
    }
  }
  ASSERT_NE(taker, nullptr);
  ASSERT_LE(taker->subState, 1) << "still walking to the line";
  // One user on the throwing side, steering a player far from the throw.
  TEAM_DEF_T& team = *taker->team;
  Player* const* mates = TEAM_getRecord(PLAYER_team(taker)).throwMates;
  ASSERT_NE(mates[0], nullptr);
  Player* steered = nullptr;
  for (int i = 0; i < team.playerCount && i < 11 && !steered; ++i) {
    Player* q = team.players[i];
    if (q && q != taker && q->slot != 0 && q != mates[0] && q != mates[1] && q != mates[2]) steered = q;
  }
  ASSERT_NE(steered, nullptr);
  ControllerSlot* pad = &CONTROL_slot(0);
  pad->player = steered;
  pad->side = PLAYER_team(taker);
  steered->controller = pad;
  team.humanControllers = 1;
  for (int i = 0; i < 300 && taker->subState < 2; ++i) run.Step();
  ASSERT_GE(taker->subState, 2);
  EXPECT_EQ(mates[0]->controller, pad) << "the user's pad goes to the first receiver";
  const std::int32_t waitFrom = GAME_flow().tick;
  const std::int32_t serial = BALL_state().motionSerial;
  std::int32_t thrown = -1;
  for (int i = 0; i < 800 && thrown < 0; ++i) {
    run.Step();
    if (BALL_state().motionSerial != serial) thrown = GAME_flow().tick - waitFrom;
    else steered = pad->player;
  }
  ASSERT_GE(thrown, 250) << "the countdown";
  EXPECT_LT(thrown, 250 + 90 + 40);
  EXPECT_EQ(BALL_state().passReceiver, steered) << "the pad's player at the throw";
  team.humanControllers = 0;
  run.Finish();
}

// The throw-in task started afresh: on his first tick the taker stands on
// the line (his target the touchline point, speed limit 0) holding the ball
// overhead in the composite hold and is recorded as the thrower; his
// receivers and their markers are sent back to their restart spots and
// become the throw's options for the switch of control; from then on those
// of them not running watch the taker's target point.
TEST_F(TakersSampleBank, TheThrowInStartsOnTheLineWithItsMenAtTheirSpots) {
  ASSERT_TRUE(StartToThrowIn());
  Player* taker = SETPIECE_getCurrentTaker();
  ASSERT_NE(taker, nullptr);
  ASSERT_EQ(taker->task, PT_THROWIN_TAKER);
  const std::int32_t side = PLAYER_team(taker);
  Player* const* mates = TEAM_getRecord(side).throwMates;
  Player* const* marks = TEAM_getRecord(side ^ 1).throwMates;
  for (int k = 0; k < 3; ++k) {
    ASSERT_TRUE(mates[k] && mates[k]->actor) << k;
    ASSERT_TRUE(marks[k] && marks[k]->actor) << k;
    mates[k]->actor->SetTargetPosition(COORD3{0, 0, 0}, 1);
    marks[k]->actor->SetTargetPosition(COORD3{0, 0, 0}, 1);
  }
  RULES_state().thrower = nullptr;
  PLAYERS_throwInOptions().active = false;
  PLAYER_setTask(taker, PT_THROWIN_TAKER, false, 0, 0, nullptr);
  run.Step();
  ASSERT_EQ(taker->task, PT_THROWIN_TAKER);
  ASSERT_EQ(taker->subState, 1);
  const COORD3 ball = BALL_state().position;
  const float hw = PITCH_constants().halfWidth;
  EXPECT_FLOAT_EQ(taker->actor->targetPoint.x, ball.x < 0 ? -(hw + 48) : hw + 48);
  EXPECT_FLOAT_EQ(taker->actor->targetPoint.z, ball.z);
  EXPECT_EQ(taker->actor->speedLimit, 0.0f);
  const MOVERT::SeqInstPtr cur = taker->actor->GetCurrentInstance();
  EXPECT_TRUE(cur && cur->GetSequence() == PLAYERS_bank()->FindSequence("THROW_IN_COMP"))
      << "the ball held overhead from his first tick";
  EXPECT_EQ(RULES_state().thrower, taker);
  const ThrowInOptions& options = PLAYERS_throwInOptions();
  EXPECT_TRUE(options.active);
  const float goalZ = taker->team->end == 1 ? -PITCH_constants().halfLength : PITCH_constants().halfLength;
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(options.options[side][k], mates[k]) << k;
    EXPECT_EQ(options.options[side ^ 1][k], marks[k]) << k;
    COORD3 spot{};
    FORMATION_getPlayerRestartPosition(FORMATION_getRestartPositions(), RK_THROWIN, mates[k], &spot);
    EXPECT_LT(MATH_distanceXZ(mates[k]->actor->targetPoint, spot), 0.01f) << "receiver " << k;
    FORMATION_getPlayerRestartPosition(FORMATION_getRestartPositions(), RK_THROWIN, marks[k], &spot);
    // On a 37th tick an out-of-place marker is sent goal-side instead.
    const COORD3 goalSide = THROWIN_markerSpot(mates[k]->actor->targetPoint, goalZ);
    const COORD3 m = marks[k]->actor->targetPoint;
    EXPECT_TRUE(MATH_distanceXZ(m, spot) < 0.01f || MATH_distanceXZ(m, goalSide) < 0.01f) << "marker " << k;
  }
  const COORD3 watched = taker->actor->targetPoint;
  int watching = 0;
  for (int i = 0; i < 20; ++i) {
    run.Step();
    ASSERT_EQ(taker->task, PT_THROWIN_TAKER);
    for (Player* const* men : {mates, marks})
      for (int k = 0; k < 3; ++k) {
        const ORBAActor* a = men[k]->actor;
        if (a->speed > 4.5f) continue;
        const COORD3 at = a->RootPosition();
        EXPECT_NEAR(MATH_absWrappedTurns(a->facingRequest - MATH_atan2Turns(watched.x - at.x, watched.z - at.z)), 0,
                    1e-4f);
        ++watching;
      }
  }
  EXPECT_GT(watching, 60);
  // The hold's blend eases toward the turn to his receiver, 0.05 of the way
  // a tick: all three sent round behind him, far off his last turn.
  ASSERT_LT(taker->subState, 5);
  const auto Blend = [&] {
    const MOVERT::SeqInstPtr hold = taker->actor->GetCurrentInstance();
    EXPECT_TRUE(hold && hold->GetSequence() == PLAYERS_bank()->FindSequence("THROW_IN_COMP"));
    return hold ? static_cast<MOVERT::CompositeSequenceInstance*>(hold.get())->Parameter() : -1.0f;
  };
  const COORD3 t = taker->Position();
  const COORD3 behind{t.x > 0 ? t.x - 300 : t.x + 300, 0, t.z - 1200};
  for (Player* r : {mates[0], mates[1], mates[2]}) PutAt(r, behind);
  const float before = Blend();
  run.Step();
  const float off = MATH_wrapTurns(taker->actor->facing - taker->GetHeadingTo(mates[0]->Position()));
  const float turned = (off / 0.5f + 0.5f) * 10;
  ASSERT_GT(SIM_abs(turned - before), 2.0f) << "a turn well off the last";
  EXPECT_NEAR(Blend(), 0.05f * turned + 0.95f * before, 0.02f);
  run.Finish();
}

// A user whose receiver is far from the ball when the throw is to be
// decided is switched on to the next of the throw's options (the next
// receiver without a controller), not to whoever is nearest the ball.
TEST_F(Takers, AFarUsersControlMovesOnToTheNextThrowInOption) {
  Player* taker = ToUsersThrowInDecision();
  ASSERT_NE(taker, nullptr);
  TEAM_DEF_T& team = *taker->team;
  Player* const* mates = TEAM_getRecord(PLAYER_team(taker)).throwMates;
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(mates[k] && mates[k]->actor) << k;
  ControllerSlot* pad = &CONTROL_slot(0);
  ASSERT_EQ(pad->player, mates[0]);
  const COORD3 ball = BALL_state().position;
  // Within 1200 of the ball he keeps the pad.
  PutAt(mates[0], COORD3{ball.x > 0 ? ball.x - 1150 : ball.x + 1150, 0, ball.z});
  run.Step();
  ASSERT_EQ(pad->player, mates[0]);
  PutAt(mates[0], COORD3{ball.x > 0 ? ball.x - 1800 : ball.x + 1800, 0, ball.z});
  run.Step();
  EXPECT_EQ(pad->player, mates[1]);
  EXPECT_EQ(mates[1]->controller, pad);
  EXPECT_EQ(mates[0]->controller, nullptr);
  team.humanControllers = 0;
  run.Finish();
}

// A computer side's throw: its taker waits 90 ticks once the controllers
// are handed out, then for as long as his receiver stands 1440 or more
// from him, but no more than 251 ticks.
TEST_F(Takers, AComputersThrowWaitsForItsReceiverWithinReach) {
  ASSERT_TRUE(StartToThrowIn());
  for (int i = 0; i < 300 && (GAME_flow().matchFlags & MF_RESTART_CLEAR_08); ++i) run.Step();
  ASSERT_FALSE(GAME_flow().matchFlags & MF_RESTART_CLEAR_08);
  Player* taker = SETPIECE_getCurrentTaker();
  ASSERT_TRUE(taker && taker->task == PT_THROWIN_TAKER);
  ASSERT_EQ(taker->team->humanControllers, 0);
  Player* const* mates = TEAM_getRecord(PLAYER_team(taker)).throwMates;
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(mates[k] && mates[k]->actor) << k;
  struct Case {
    float fromTaker;
    int waited;
  };
  for (const Case c : {Case{1600, 251}, Case{1400, 1}}) {
    SCOPED_TRACE(c.fromTaker);
    PLAYER_setTask(taker, PT_THROWIN_TAKER, false, 0, 0, nullptr);
    for (int i = 0; i < 5 && taker->subState < 2; ++i) run.Step();
    ASSERT_EQ(taker->subState, 2);
    int steps = 0;
    for (; steps < 200 && taker->subState == 2; ++steps) run.Step();
    EXPECT_EQ(steps, 90) << "the computer's wait after the hand-out";
    ASSERT_EQ(taker->subState, 3);
    const COORD3 at = taker->Position();
    const COORD3 away{at.x > 0 ? at.x - c.fromTaker : at.x + c.fromTaker, 0, at.z};
    steps = 0;
    for (; steps < 400 && taker->subState == 3; ++steps) {
      for (Player* r : {mates[0], mates[1], mates[2]}) PutAt(r, away);
      run.Step();
    }
    EXPECT_EQ(steps, c.waited);
  }
  run.Finish();
}

// A user's receiver command names one of the three receivers (or his own
// man) and the style and ends the wait: the throw goes to him at once, not
// after the countdown. An opponent named is no receiver: the wait goes on.
TEST_F(Takers, AUsersNamedReceiverGetsTheThrowAtOnce) {
  Player* taker = ToUsersThrowInDecision();
  ASSERT_NE(taker, nullptr);
  TEAM_DEF_T& team = *taker->team;
  Player* const* mates = TEAM_getRecord(PLAYER_team(taker)).throwMates;
  Player* const* marks = TEAM_getRecord(PLAYER_team(taker) ^ 1).throwMates;
  ASSERT_TRUE(mates[2] && marks[0]);
  const std::int32_t serial = BALL_state().motionSerial;
  THROWIN_chooseUserReceiver(taker, marks[0], 1);
  for (int i = 0; i < 100; ++i) run.Step();
  ASSERT_EQ(BALL_state().motionSerial, serial) << "still waiting for a receiver";
  ASSERT_EQ(taker->subState, 3);
  THROWIN_chooseUserReceiver(taker, mates[2], 1);
  const std::int32_t from = GAME_flow().tick;
  // Decided on the next tick: the throw-in timer (no offside) starts.
  run.Step();
  ASSERT_EQ(taker->subState, 4);
  EXPECT_EQ(GAME_flow().throwInTimer, 50);
  std::int32_t thrown = -1;
  for (int i = 0; i < 200 && thrown < 0; ++i) {
    run.Step();
    if (BALL_state().motionSerial != serial) thrown = GAME_flow().tick - from;
  }
  ASSERT_GE(thrown, 0);
  EXPECT_LT(thrown, 60) << "the wait ends with the command";
  EXPECT_EQ(BALL_state().passReceiver, mates[2]);
  team.humanControllers = 0;
  run.Finish();
}

// Nobody is offside from a throw-in: a throw released after the throw-in
// timer has run out (a computer receiver's run holds it back up to 55
// ticks past the decision) leaves no offside candidates from its kick,
// though a team mate stands beyond the line.
TEST_F(Takers, AThrowLeavesNoOffsideCandidates) {
  ASSERT_TRUE(StartToThrowIn());
  Player* taker = SETPIECE_getCurrentTaker();
  ASSERT_TRUE(taker && taker->task == PT_THROWIN_TAKER);
  TEAM_DEF_T& team = *taker->team;
  Player* const* mates = TEAM_getRecord(PLAYER_team(taker)).throwMates;
  Player* forward = nullptr;
  for (int i = team.playerCount < 11 ? team.playerCount - 1 : 10; i > 0 && !forward; --i) {
    Player* q = team.players[i];
    if (q && q != taker && q != mates[0] && q != mates[1] && q != mates[2] && q->actor) forward = q;
  }
  ASSERT_NE(forward, nullptr);
  const float goalZ = team.end == 1 ? -PITCH_constants().halfLength : PITCH_constants().halfLength;
  const COORD3 beyond{0, 0, goalZ > 0 ? goalZ - 60 : goalZ + 60};
  const std::int32_t serial = BALL_state().motionSerial;
  for (int i = 0; i < 1500 && BALL_state().motionSerial == serial; ++i) {
    if (taker->subState >= 4) GAME_flow().throwInTimer = 0;
    PutAt(forward, beyond);
    // The receivers held on their spots: none takes the ball in the tick
    // of the throw (this program's stand-in locomotion lets them drift).
    for (Player* r : {mates[0], mates[1], mates[2]}) {
      COORD3 spot{};
      FORMATION_getPlayerRestartPosition(FORMATION_getRestartPositions(), RK_THROWIN, r, &spot);
      PutAt(r, spot);
    }
    run.Step();
  }
  ASSERT_NE(BALL_state().motionSerial, serial) << "the throw was taken";
  ASSERT_EQ(BALL_state().lastKicker, taker) << "only the throw so far";
  EXPECT_EQ(BALL_state().lastTouchKind, 256) << "the throw's contact kind";
  EXPECT_GT(forward->GetDepthBeyondOffsideLine(), 0) << "he stands offside";
  EXPECT_EQ(RULES_state().offsideCount, 0);
  run.Finish();
}

// The task goes on while the game state is the restart kind's: a free kick
// called while the throw is in the air ends it in its last step, with the
// throw taken (46) and the task's end (96).
TEST_F(Takers, AThrowInEndsWithItsEventsInTheRestartKindsState) {
  static int ended = 0;
  ended = 0;
  ASSERT_TRUE(StartToThrowIn());
  EVENTBUS_register(96, std::int32_t(kEventPayloadBytes[96]), [](std::int32_t, const void*) { ++ended; });
  Player* taker = SETPIECE_getCurrentTaker();
  ASSERT_TRUE(taker && taker->task == PT_THROWIN_TAKER);
  for (int i = 0; i < 1500 && taker->task == PT_THROWIN_TAKER && taker->subState != 7; ++i) run.Step();
  ASSERT_EQ(taker->task, PT_THROWIN_TAKER);
  ASSERT_EQ(taker->subState, 7);
  ASSERT_EQ(ended, 0);
  GAME_flow().gameState = GS_FREEKICK;
  GAME_flow().restartKind = RK_FREEKICK;
  PLAYERTASK_throw_in(taker);
  EXPECT_EQ(ended, 1);
  EXPECT_NE(taker->task, PT_THROWIN_TAKER);
  run.Finish();
}

}  // namespace

namespace {

// An advantage for a foul in the offender's box while the fouled man is
// still down: it is called back as soon as only the offender's side has a
// man on the ball; while the fouled side has one, or once he is nearly up,
// it waits its longest.
TEST_F(Takers, AHurtVictimsAdvantageEndsWhenTheOffendersSideHasTheBall) {
  struct Case {
    const char* name;
    int onBall;  // the side with a man on the ball
    std::int32_t downFor;
    int decidedAt;
  } const cases[] = {
      {"offender's side on the ball", 0, 61, 20},
      {"fouled side on the ball", 1, 61, 191},
      {"the victim about to get up", 0, 60, 191},
  };
  for (const Case& c : cases) {
    RulesFoulPayload f;
    ASSERT_TRUE(FoulInPlay(1400, &f)) << c.name;
    RulesFoulRecord& r = RULES_state().foul;
    r = RulesFoulRecord{};
    r.kind = 3;
    r.fouler = f.fouler;
    r.victim = f.victim;
    // In the box the offender (side 0) defends.
    const float ownEnd = TEAM_getRecord(0).end == 1 ? 1.0f : -1.0f;
    r.foulSpot = COORD3{60, 0, ownEnd * (PITCH_constants().halfLength - 300)};
    BALL_STATE_DEF& b = BALL_state();
    b.possessor = b.controller = b.lastPossessor = nullptr;
    b.status = 0;
    for (int side = 0; side < 2; ++side)
      for (int i = 0; i < 11; ++i)
        if (Player* p = TEAM_getRecord(side).players[i]) p->task = PT_POSITION;
    Player* victim = const_cast<Player*>(f.victim);
    victim->task = PT_FALLEN;
    victim->taskCountdown = c.downFor;
    TEAM_getRecord(c.onBall).players[7]->task = PT_FIRST_TOUCH;
    STOPPAGE_setStep(17);
    const int decided = STOPPAGE_runUntilReplaced(17, 250);
    EXPECT_EQ(decided, c.decidedAt) << c.name;
    run.Finish();
  }
}

}  // namespace

namespace {

// The sample bank carries ball tackles for all three tables (standing,
// running, front-on): without them no tackle can be planned and none is
// ever tried.
TEST_F(TakersSampleBank, TheSampleBankHasTacklesForEveryTable) {
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 4321);
  balltackle_fillTables(PLAYERS_bank());
  for (std::int32_t table = 0; table < 3; ++table) {
    EXPECT_GE(balltackle_tableCount(table), 1) << "table " << table;
    for (std::int32_t i = 0; i < balltackle_tableCount(table); ++i) {
      const TackleTableEntry* e = balltackle_tableEntry(table, i);
      ASSERT_NE(e, nullptr);
      if (table == 0) {
        EXPECT_LE(e->speed, 4.5f);
      }
      if (table == 1) {
        EXPECT_GT(e->speed, 4.5f);
      }
    }
  }
  run.Finish();
}

}  // namespace
