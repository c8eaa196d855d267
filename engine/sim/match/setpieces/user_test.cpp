// The controlled player's pad update from his controller's state, the
// button contexts and binders, the user actions with their kick delays,
// and the direct-free-kick binder, with the neighbours' operations
// recorded by a fake.
#include "engine/sim/game/playkind_testing.h"
#include "engine/sim/match/setpieces/user.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ai/kickgauge.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/rules/charge.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/match/setpieces/takersel.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/keeper/keeper.h"
#include "engine/sim/players/keeper/keepertasks.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/practice/tutorial.h"

namespace {

using pitchtest::PitchTest;

// One recorded operation. The numeric fields are shared by all operations, so their meaning
// depends on the name: a shot puts its direction in d and its gauge power in power, while a called
// run puts the target's x in d and its z in power. Arguments an override does not pass on are
// simply not recorded.
struct UserCall {
  std::string what;
  float d, power;
  // Integer arguments of the operation, again by name: for a shot b is the final flag, for a cross
  // a is the kind, for a wall command a is the command. An operation without integers leaves both
  // at 0.
  std::int32_t a, b;
};

// Takes the place of the user services, so that a button's effect can be read as a list of calls
// without the kick, challenge or move being carried out. Commands are appended to calls in the
// order they arrive; the two queries answer from ready and oneTwo, which a test sets beforehand.
class RecordingUser final : public UserServices {
 public:
  std::vector<UserCall> calls;
  bool ready = true;
  void Add(const char* w, float d = 0, float power = 0, std::int32_t a = 0, std::int32_t b = 0) {
    calls.push_back(UserCall{w, d, power, a, b});
  }
  // Keeps modA as a and final as b; the unnamed float and integer are dropped. Tests tell the
  // request filed at the press from the one at the release by b, 0 against 1.
  void Shot(Player*, float d, float power, float, std::int32_t modA, std::int32_t, std::int32_t final) override {
    Add("shot", d, power, modA, final);
  }
  void Pass(Player*, float d, float power, std::int32_t a, std::int32_t b) override { Add("pass", d, power, a, b); }
  void ThroughPass(Player*, float d, float power, std::int32_t f) override { Add("through", d, power, f); }
  void LobThrough(Player*, float d, float power, std::int32_t f) override { Add("lobthrough", d, power, f); }
  void Lob(Player*, float d, float power, std::int32_t f) override { Add("lob", d, power, f); }
  void Cross(Player*, std::int32_t kind, float d, float power, std::int32_t, std::int32_t b) override {
    Add("cross", d, power, kind, b);
  }
  void Clearance(Player*, float d) override { Add("clearance", d); }
  void StartChallenge(Player*) override { Add("challenge"); }
  void SwitchPlayer(Player*) override { Add("switch"); }
  void WallCommand(Player*, std::int32_t c) override { Add("wall", 0, 0, c); }
  void PenaltyStyle(Player*, std::int32_t s) override { Add("style", 0, 0, s); }
  void KeeperThrow(Player*, float power) override { Add("throw", 0, power); }
  void KeeperKick(Player*) override { Add("keeperkick"); }
  void FreeKick(Player*, FreeKickCommand c, float power, std::int32_t flag) override { Add("freekick", 0, power, c, flag); }
  // The queries leave no record, so a test that compares the size of calls, or expects it empty,
  // is not disturbed by the code asking whether a taker is ready or a one-two is waiting.
  bool FreeKickReady(const Player*) override { return ready; }
  void DirectionEvent(Player*, std::int32_t direction, bool, bool) override { Add("direction", 0, 0, direction); }
  bool OneTwoWaiting(const Player*) override { return oneTwo; }
  void OneTwoRequest(Player*, std::int32_t r) override { Add("onetwo", 0, 0, r); }
  void FirstTouchTrick(Player*, std::int32_t kind) override { Add("trick", 0, 0, kind); }
  void StarMove(Player*, float heading) override { Add("star", heading); }
  void SkillMove(Player*, float x, std::int32_t index) override { Add("skill", x, 0, index); }
  void FirstTouchDirection(Player*, float heading) override { Add("touchdir", heading); }
  void CancelFirstTouchTrick(Player*) override { Add("untrick"); }
  // The runner is remembered outside the record, as UserCall has no room for a player. It holds
  // the latest one and is not cleared along with calls.
  void CalledRun(Player*, Player* r, const COORD3& target, std::int32_t kind) override {
    runner = r;
    Add("run", target.x, target.z, kind);
  }
  bool oneTwo = false;
  Player* runner = nullptr;
  // Compares by content, since what is a std::string. A misspelt name therefore counts 0 without
  // any error, which matters for the checks that expect 0.
  int Count(const char* w) const {
    int n = 0;
    for (const UserCall& c : calls) n += c.what == w;
    return n;
  }
  // Searches from the newest call back and gives null if there is none. The pointer goes into the
  // vector's storage, so it must be read before another operation is recorded or calls is cleared.
  const UserCall* Last(const char* w) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->what == w) return &*it;
    return nullptr;
  }
};

// Sets up a started match in which controller slot 0 drives one player, p, and nothing else is
// decided: open play, a free ball, an untouched pad. Tests write raw control values through In(),
// run them with Tick(), then look at the pad state or the fake's calls. Binder tests often skip
// the tick and call a ButtonEntry's update themselves.
class UserFixture : public PitchTest {
 protected:
  void SetUp() override {
    PitchTest::SetUp();
    StartMatch();
    Step(2);
    // Installed after the opening steps of the match, so whatever those steps did is not in the
    // fake's record. Tests that index calls[0] directly rely on starting from an empty list.
    USER_setServices(&fake);
    PAD_resetAll();
    GAUGE_resetAll();
    p = P(0, 9);
    // A man in open play, whoever the kick-off's restart positions made
    // its pair.
    PLAYER_setTask(p, PT_POSITION, false, 0, 0, nullptr);
    // Every player loses his controller first, and p gets slot 0 just after. Done the other way
    // round, this loop would take it from p again.
    for (int t = 0; t < 2; ++t)
      for (int i = 0; i < 11; ++i)
        if (Player* q = P(t, i)) q->controller = nullptr;
    slot = &CONTROL_slot(0);
    std::memset(slot->states, 0, sizeof slot->states);
    slot->current = 0;
    slot->value = 0;
    // The link runs both ways, player to slot and slot to player, and both ends have to agree.
    // Tests that move the controller to someone else change both, and TearDown clears both.
    p->controller = slot;
    slot->player = p;
    pad = PAD_state(slot);
    GAME_testSetPlayKind(PLAY_IN_PLAY);
    // Possession, control, last kick and hands are separate fields that the context choice and the
    // kick delay read on their own terms, so all of them are emptied. A leftover lastKicker could,
    // for example, hold back p's buttons.
    BALL_state().possessor = nullptr;
    BALL_state().controller = nullptr;
    BALL_state().lastKicker = nullptr;
    BALL_state().lastPossessor = nullptr;
    BALL_state().handHolder = nullptr;
    // The ball in the half p attacks (a shot in his own half clears).
    BALL_state().position = COORD3{0, 0, p->team->end == 1 ? -1000.0f : 1000.0f};
    BALL_state().nextApexHeight = 0;
    for (std::int16_t& c : In()) c = 0;
  }
  // Puts back the shared state that outlives the fixture object. The services go first, because
  // the fake is a member and the engine must not keep a pointer to it after the test. The base's
  // TearDown comes last, while p and slot are still needed above it.
  void TearDown() override {
    USER_setServices(nullptr);
    p->controller = nullptr;
    slot->player = nullptr;
    SETPIECE_setCurrentTaker(nullptr);
    USER_selectionFlag() = 0;
    Settings& s = Settings::Instance();
    // The goalkeeper test lowers this limit to 100. Settings is one shared instance, so the value
    // would otherwise carry over into later tests.
    s.SetInt("GOALIE_TIME_BEFORE_USER_KICK", 300);
    PitchTest::TearDown();
  }
  // This tick's values of the controller's state as the input step lays
  // them out: the record's second buffer.
  std::int16_t (&In())[kPadLayoutControls] { return buffers[1]; }
  // Runs n input steps with the same control values. The clock moves before the update, so after
  // Tick() returns SIM_now() is still the tick the pad has just worked in; checks such as
  // stickBPushTick == SIM_now() depend on that order. Only PAD_update(0) runs, not a whole match
  // step, so players and ball do not move by themselves.
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      std::memcpy(slot->states[slot->current], buffers, sizeof buffers);
      SIM_setNow(SIM_now() + 1);
      PAD_update(0);
    }
  }
  // p holds the ball at his feet in open play.
  void Possess(Player* q) {
    // Sets possessor, controller and lastPossessor together, as the code under test reads more
    // than one of them. The last kicker and the hand holder stay as they were.
    BALL_state().possessor = q;
    BALL_state().controller = q;
    BALL_state().lastPossessor = q;
  }

  RecordingUser fake;
  // Two buffers, as in the controller's state record, and Tick() copies both. In() writes to the
  // second, so the first stays zero throughout.
  std::int16_t buffers[2][kPadLayoutControls] = {};
  Player* p = nullptr;
  ControllerSlot* slot = nullptr;
  PadState* pad = nullptr;
};

class pad_records_Update : public UserFixture {};
class buttons_Context : public UserFixture {};
class gauge_FreeKick : public UserFixture {};

// Headings are in turns, with 0 up the screen and 0.25 to the right, and the camera value adds
// 1/1024 of a turn per unit. Left with the camera at -256 is -0.25 - 0.25 = -0.5. A push of 15
// gives 15/127 = 0.118, which is under the 0.125 threshold and reads as no stick at all.
TEST_F(pad_records_Update, TheStickIsReadFromTheControllersStateWithTheCameraTurn) {
  struct Case {
    std::int16_t x, y, camera;
    float magnitude, heading;
  } cases[] = {
      {127, 127, 0, 1.0f, 0.125f},    // a full diagonal is magnitude 1
      {15, 0, 0, 0.0f, 0.0f},         // below 0.125: no stick
      {0, 127, 256, 1.0f, 0.25f},     // up the screen, the camera a quarter turn round
      {-127, 0, -256, 1.0f, -0.5f},   // left, camera a quarter back: wrapped
      {0, 64, 0, 64.0f / 127, 0.0f},  // half pushed
  };
  for (const Case& c : cases) {
    // Control 1 is the stick's x and control 0 its y, so the indices run opposite to the usual x,
    // y order.
    In()[1] = c.x;
    In()[0] = c.y;
    In()[30] = c.camera;
    Tick();
    EXPECT_FLOAT_EQ(pad->stickDeflection, c.magnitude) << c.x << "," << c.y;
    // The heading is compared only when the stick counts as pushed; below the threshold the test
    // makes no claim about it.
    if (c.magnitude != 0) EXPECT_FLOAT_EQ(pad->stickHeading, c.heading) << c.x << "," << c.y;
  }
  In()[0] = In()[1] = 0;
  // The last row of the table left the stick half pushed, so the count starts from 0 here and
  // three centred ticks make exactly 3.
  Tick(3);
  EXPECT_EQ(pad->ticksWithoutStick, 3);
}

// Control 31 carries the table number. Control 6 is first read as 1 through table 0, which shows
// that the later 0 comes from the table number 9 and not from a control that never worked.
TEST_F(pad_records_Update, ATableNumberAboveEightReadsEveryControlAsZero) {
  In()[6] = 1;
  In()[12] = 1;
  In()[31] = 0;
  Tick();
  EXPECT_EQ(PAD_getControl(slot, 6), 1);
  EXPECT_TRUE(PAD_isControlActive(slot, 6));
  In()[31] = 9;
  Tick();
  EXPECT_EQ(PAD_getControl(slot, 6), 0);
  EXPECT_EQ(PAD_getControl(slot, 12), 0);
  EXPECT_FALSE(PAD_isControlActive(slot, 6));
}

// An edge must compare like with like. With this configuration raw control 9 shows up as command 7
// in row 0 and as command 10 in row 1. If the previous tick's commands were kept in their old
// layout, command 10 would go from 0 to 1 at the row change and a held button would count as
// pressed.
TEST_F(pad_records_Update, EdgesCompareTheSameLogicalControlAcrossARowChange) {
  // Configuration 1 moves logical 7 onto 9 in row 0 and onto 9 again in
  // row 1 (7 -> 9), but logical 9 onto 7 in row 0 and 10 in row 1: a
  // button held through the row change is no new press.
  pad->buttonConfig = 1;
  pad->handlersPlayer = p;
  In()[9] = 1;  // logical 9
  Tick();
  EXPECT_EQ(pad->row, 0);
  EXPECT_EQ(pad->commands[7], 1);
  Possess(P(1, 5));  // an opponent holds the ball: row 1
  Tick();
  EXPECT_EQ(pad->row, 1);
  EXPECT_EQ(pad->commands[10], 1);
  EXPECT_EQ(pad->previousCommands[10], 1) << "the last tick laid out through the new row";
  EXPECT_FALSE(PAD_controlPressedNow(slot, 10));
  // The release is seen under the new row's number: command 10 was 1 on the last tick and is 0 on
  // this one.
  In()[9] = 0;
  Tick();
  EXPECT_TRUE(PAD_controlReleasedNow(slot, 10));
}

// The hold count rises by one for each tick the second stick is pushed and drops to 0 on the first
// centred tick. The flick code uses that count as a waiting time, so a count that lingered would
// delay a later move.
TEST_F(pad_records_Update, TheSecondStickLocksNothingBeyondItsTickAndCountsItsPushes) {
  In()[2] = 127;  // stick B up
  Tick(3);
  EXPECT_EQ(pad->stickBHoldCount, 3);
  EXPECT_EQ(pad->stickBPushTick, SIM_now());
  EXPECT_EQ(pad->heldUntil, 0) << "the push's heading lock is cleared again";
  EXPECT_FLOAT_EQ(pad->secondDeflection, 1.0f);
  In()[2] = 0;
  Tick();
  EXPECT_EQ(pad->stickBHoldCount, 0);
}

// The event belongs to practice modes 30 and 34 and depends on a change of heading, not on the
// stick being pushed. The first part pushes the stick outside those modes, then with the game
// state set to 30, to show that the practice mode is the value that is read.
TEST_F(pad_records_Update, TheDirectionEventFollowsAHeadingChangeInTheTutorialsFirstLessonModes) {
  In()[1] = 127;  // right
  Tick(3);
  EXPECT_EQ(fake.Count("direction"), 0) << "outside modes 30 and 34";
  // The stick is centred for a tick between the parts, so that each push starts from the centred
  // heading again and not from a steady right.
  In()[1] = 0;
  Tick();
  // A game state of that number is no mode: nothing is sent.
  GAME_flow().gameState = 30;
  In()[1] = 127;
  Tick(2);
  EXPECT_EQ(fake.Count("direction"), 0);
  GAME_flow().gameState = GS_IN_PLAY;
  In()[1] = 0;
  Tick();
  GAME_flow().practiceMode = 30;
  // The test compares the last tick's world heading (0 while centred) with
  // the one before the last push (right): the push sends at once, and
  // again a tick later, when the centred heading is the one before.
  In()[1] = 127;
  Tick();
  ASSERT_EQ(fake.Count("direction"), 1);
  EXPECT_EQ(fake.Last("direction")->a, 1) << "right";
  Tick();
  EXPECT_EQ(fake.Count("direction"), 2);
  Tick(3);
  EXPECT_EQ(fake.Count("direction"), 2) << "a steady stick sends nothing more";
  In()[1] = 0;
  // Right turns straight into down, without a centred tick. The comparison works on past headings,
  // so the first tick still sees right and sends nothing, and the second one sends index 2.
  In()[0] = -127;  // down
  Tick();
  EXPECT_EQ(fake.Count("direction"), 2) << "the heading of the last tick is still right";
  Tick();
  ASSERT_EQ(fake.Count("direction"), 3);
  EXPECT_EQ(fake.Last("direction")->a, 2) << "down";
  GAME_flow().practiceMode = 0;
}

// In mode 34 tutorial state 6 overrides the heading comparison: three ticks send three events with
// the stick centred. Back in state 0 the sending stops at once.
TEST_F(pad_records_Update, TheTutorialsSprintStepSendsTheDirectionEveryTick) {
  GAME_flow().practiceMode = 34;
  Tick(2);
  // Taken after two ticks in the mode, so that anything sent on entering it is not counted as part
  // of the sprint step.
  const int before = fake.Count("direction");
  TUTORIAL_state().state = 6;
  Tick(3);
  EXPECT_EQ(fake.Count("direction"), before + 3) << "whatever the stick";
  TUTORIAL_state().state = 0;
  Tick(2);
  EXPECT_EQ(fake.Count("direction"), before + 3);
  GAME_flow().practiceMode = 0;
}

// Indices run clockwise from up: 0 up, 1 right, 2 down, 3 left. An exact diagonal gives -1, but a
// centred stick gives 2, the same as down, so a caller cannot use the result to tell whether the
// stick is pushed.
TEST_F(pad_records_Update, TheDirectionIndexOfAnAxisPush) {
  EXPECT_EQ(PAD_directionIndex(0, 127), 0);
  EXPECT_EQ(PAD_directionIndex(127, 0), 1);
  EXPECT_EQ(PAD_directionIndex(0, -127), 2);
  EXPECT_EQ(PAD_directionIndex(-127, 0), 3);
  EXPECT_EQ(PAD_directionIndex(90, 90), -1);
  EXPECT_EQ(PAD_directionIndex(0, 0), 2);
}

// Covers the choice of button context from play kind, possession, ball height, last kick and task.
// The table runs the plain situations from a reset ball; the cases after it change one condition
// at a time on top of what the previous ones left, so their order matters. Each row also checks
// that context number 1 is never returned.
TEST_F(buttons_Context, TheChoiceFollowsTheSituationAndNeverYieldsOne) {
  Player* mate = P(0, 7);
  Player* opponent = P(1, 6);
  struct Case {
    const char* name;
    std::int32_t kind;
    Player* holder;
    float height;
    std::int32_t expected;
  } cases[] = {
      {"own ball", 9, nullptr, 0, UC_ATTACK},
      {"mate's ball", 9, mate, 0, UC_DEFEND},
      {"opponent's ball", 9, opponent, 0, UC_DEFEND},
      {"loose high ball", 9, nullptr, 80, UC_ATTACK},
      {"kick-off own", 1, nullptr, 0, UC_KICKOFF_OWN},
      {"other restart", 3, nullptr, 0, UC_RESTART},
      {"throw-in", 7, nullptr, 0, UC_RESTART},
      {"stopped", 12, nullptr, 0, UC_NONE},
  };
  for (const Case& c : cases) {
    GAME_testSetPlayKind(c.kind);
    // Team 0 is p's side, so row "kick-off own" is a kick-off for his own team. The same kind with
    // restartTeam 1 follows after the loop.
    GAME_flow().restartTeam = 0;
    BALL_state().possessor = nullptr;
    BALL_state().controller = nullptr;
    BALL_state().lastPossessor = nullptr;
    // The present height and the next apex are set together, so a high ball is high by either
    // measure.
    BALL_state().position.y = c.height;
    BALL_state().nextApexHeight = c.height;
    // This row is picked out by its name, because p is meant and the table leaves its holder null.
    // Renaming the row would turn it into a loose low ball.
    if (std::string(c.name) == "own ball") Possess(p);
    else if (c.holder) Possess(c.holder);
    const std::int32_t got = USER_chooseContext(p);
    EXPECT_EQ(got, c.expected) << c.name;
    EXPECT_NE(got, 1) << c.name;
  }
  GAME_testSetPlayKind(PLAY_KICKOFF);
  GAME_flow().restartTeam = 1;
  EXPECT_EQ(USER_chooseContext(p), UC_KICKOFF_OTHER);
  // The player who kicked the ball gets no buttons for 20 ticks, unless he
  // stands in the box he attacks.
  GAME_testSetPlayKind(PLAY_IN_PLAY);
  BALL_state().possessor = BALL_state().controller = BALL_state().lastPossessor = nullptr;
  BALL_state().position.y = BALL_state().nextApexHeight = 0;
  BALL_state().lastKicker = p;
  BALL_state().ticksSinceLaunch = 20;
  p->task = PT_POSITION;
  Player* const first = p->team->firstToBall;
  // Another player is made first to the ball, as being first would give p the loose-ball context
  // and hide the wait after his own kick. The real one is saved above and put back below.
  p->team->firstToBall = P(0, 2);
  EXPECT_EQ(USER_chooseContext(p), UC_NONE);
  // The wait includes its last tick: 20 ticks after the launch still gives no buttons, 21 does.
  BALL_state().ticksSinceLaunch = 21;
  EXPECT_EQ(USER_chooseContext(p), UC_DEFEND);
  BALL_state().ticksSinceLaunch = 0;
  // A team with end 1 attacks toward negative z. Nine tenths of the way to that line puts p in the
  // box he attacks, and the opposite sign puts him in his own.
  const float goal = p->team->end == 1 ? -PITCH_constants().halfLength : PITCH_constants().halfLength;
  p->actor->SetPosition(COORD3{0, 0, goal * 0.9f});
  EXPECT_EQ(USER_chooseContext(p), UC_DEFEND) << "in the box he attacks";
  p->actor->SetPosition(COORD3{0, 0, -goal * 0.9f});
  EXPECT_EQ(USER_chooseContext(p), UC_NONE) << "in his own box";
  p->team->firstToBall = p;
  EXPECT_EQ(USER_chooseContext(p), UC_LOOSE) << "his team's first player to the ball";
  p->team->firstToBall = first;
  BALL_state().lastKicker = nullptr;
  // A free-kick taker gets nothing but the free-kick context.
  GAME_testSetPlayKind(PLAY_FREEKICK);
  p->task = PT_FREEKICK_TAKER;
  EXPECT_EQ(USER_chooseContext(p), UC_NONE);
  // Selection flag, possession and current taker are put in place together, and only then does the
  // taker get the free-kick context. With all three kept, a not-ready answer from the services is
  // enough to take it away again.
  USER_selectionFlag() = 1;
  Possess(p);
  SETPIECE_setCurrentTaker(p);
  EXPECT_EQ(USER_chooseContext(p), UC_FREE_KICK);
  fake.ready = false;
  EXPECT_EQ(USER_chooseContext(p), UC_NONE) << "a taker not ready yet";
  p->task = PT_POSITION;
}

// A bound entry lives on between ticks in slot 0's list. When the context changes the entry must
// lose its update function, and the still pressed button must not bind a new one, or a shot begun
// on the ball would turn into some action of the defending context as soon as the ball is lost.
TEST_F(buttons_Context, AButtonHeldThroughAContextChangeDoesNotActAgain) {
  Possess(p);
  In()[7] = 1;  // entry 1, id 3: shoot
  p->task = PT_DRIBBLE;
  Tick();
  // This is the list PAD_update itself works on, not a copy, so the same pointer shows the binding
  // appear and later vanish.
  ButtonEntry* list = USER_buttonEntries(0);
  ASSERT_NE(list[1].update, nullptr) << "the shot charge is bound";
  // The press filed the shot's first request; its final one comes only
  // with the release.
  const int pressed = fake.Count("shot");
  ASSERT_EQ(pressed, 1);
  EXPECT_EQ(fake.Last("shot")->b, 0) << "not the final request";
  // The ball goes to an opponent: the context changes, the list is reset
  // and the held button is no new press.
  p->task = PT_POSITION;
  Possess(P(1, 4));
  Tick();
  EXPECT_EQ(pad->context, UC_DEFEND);
  EXPECT_EQ(list[1].update, nullptr);
  // Five more ticks with the button down show that the block lasts as long as the hold and not
  // just for the tick of the change.
  Tick(5);
  EXPECT_EQ(list[1].update, nullptr);
  EXPECT_EQ(fake.Count("shot"), pressed) << "no shot asked for again";
  // A shot in his own half is a clearance.
  BALL_state().position.z = -BALL_state().position.z;
  // A separate entry is bound and driven by hand here, so slot 0's list, with its held button,
  // takes no part in the clearance check.
  ButtonEntry own{};
  own.id = UB_SHOOT;
  Possess(p);
  USER_bindButton(UC_ATTACK, &own, p);
  ASSERT_NE(own.update, nullptr);
  own.update(&own, 1);
  EXPECT_EQ(fake.Count("clearance"), 1);
  // The opponent gets the ball back, so that the next press is judged in the defending context
  // again.
  Possess(P(1, 4));
  // Released and pressed again it acts in the new context.
  In()[7] = 0;
  // A tick with the button up has to pass first, so that the pad sees the release before the new
  // press arrives.
  Tick();
  In()[9] = 1;  // entry 3, id 1: lob -> challenge while defending
  Tick();
  EXPECT_EQ(fake.Count("challenge"), 1);
}

// Holding the button charges the gauge and letting go sends the final request. The fixture's ball
// lies in the half p attacks, so the button is a shot and no clearance may appear. The power must
// lie strictly between 0 and 1: charged, but not full after six ticks.
TEST_F(buttons_Context, AChargedShotIsRequestedAtItsReleaseWithTheGaugePower) {
  Possess(p);
  p->task = PT_DRIBBLE;
  In()[0] = 127;  // stick up
  In()[7] = 200;  // shoot held
  Tick(6);
  In()[7] = 0;
  Tick();
  const UserCall* shot = fake.Last("shot");
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(fake.Count("clearance"), 0);
  EXPECT_EQ(shot->b, 1) << "the final request";
  EXPECT_GT(shot->power, 0.0f);
  EXPECT_LT(shot->power, 1.0f);
  EXPECT_FLOAT_EQ(shot->d, pad->smoothedAngle) << "an analog stick aims by the smoothed angle";
}

// With quick passes on, the charge is ignored and a fixed 0.5 is sent however long the button was
// held. Both halves hold it for the same five ticks, so the setting is the one difference.
TEST_F(buttons_Context, AFinalPassUsesTheChargedPowerUnlessQuickPassesAreOn) {
  Possess(p);
  In()[8] = 1;  // entry 2, id 2: pass
  Tick(5);
  In()[8] = 0;
  Tick();
  const UserCall* pass = fake.Last("pass");
  ASSERT_NE(pass, nullptr);
  // Each tick held adds 25 * 75 = 1875 of 32768; five ticks make 9375 / 32768, about 0.286.
  EXPECT_FLOAT_EQ(pass->power, 25 * 75.0f / 32768 * 5);
  EXPECT_EQ(pass->a, 0);
  EXPECT_EQ(pass->b, 1) << "not latched: flags (0, 1)";

  Settings::Instance().SetInt("ALLOW_QUICK_PASS", 1);
  In()[8] = 1;
  Tick(5);
  In()[8] = 0;
  Tick();
  // Switched off again before the check, since the fixture's TearDown does not restore this key.
  Settings::Instance().SetInt("ALLOW_QUICK_PASS", 0);
  EXPECT_FLOAT_EQ(fake.Last("pass")->power, 0.5f);
}

// Walks through what decides the wait. An opponent's kick costs 15 ticks. It costs 20 when the
// ball's present motion is his pass, that is passSerial equals motionSerial and the touch kind is
// 0. There is no wait after a team-mate's kick, after a kick by the opponents' slot 0, or while
// somebody possesses the ball.
TEST_F(buttons_Context, KicksWaitFifteenOrTwentyTicksAfterAnOpponentsKick) {
  Player* opponent = P(1, 6);
  BALL_state().lastKicker = opponent;
  BALL_state().lastTouchKind = 0;
  BALL_state().passSerial = 0;
  BALL_state().motionSerial = 7;
  EXPECT_EQ(USER_kickDelay(p), 15);
  BALL_state().passSerial = 7;
  EXPECT_EQ(USER_kickDelay(p), 20) << "the ball's motion is his pass";
  BALL_state().lastTouchKind = 1;
  EXPECT_EQ(USER_kickDelay(p), 15);
  BALL_state().lastKicker = P(0, 4);
  EXPECT_EQ(USER_kickDelay(p), 0) << "a team-mate's kick";
  BALL_state().lastKicker = P(1, 0);
  EXPECT_EQ(USER_kickDelay(p), 0) << "the opponents' goalkeeper";
  BALL_state().lastKicker = opponent;
  Possess(P(1, 2));
  EXPECT_EQ(USER_kickDelay(p), 0) << "someone possesses the ball";

  // Clearing the possessor alone brings the wait back, although the controller set by Possess() is
  // still there. With passSerial at 0 again the wait is 15, so a launch 14 ticks ago is too early
  // and one 15 ticks ago is not.
  BALL_state().possessor = nullptr;
  BALL_state().lastTouchKind = 0;
  BALL_state().passSerial = 0;
  BALL_state().ticksSinceLaunch = 14;
  EXPECT_TRUE(USER_isKickTooEarly(p));
  BALL_state().ticksSinceLaunch = 15;
  EXPECT_FALSE(USER_isKickTooEarly(p));
  // The current taker is the very opponent who kicked last. This exempts his kick from the wait
  // even at 0 ticks since the launch.
  SETPIECE_setCurrentTaker(opponent);
  BALL_state().ticksSinceLaunch = 0;
  EXPECT_FALSE(USER_isKickTooEarly(p)) << "the restart taker's kick waits for nothing";
}

// The binder stops 46 ticks before the configured limit, so with 100 the last tick that binds is
// 54. The same button in the same context at 55 leaves the entry untouched.
TEST_F(buttons_Context, AGoalkeeperPastTheTimeLimitGetsNoBindings) {
  Player* keeper = P(0, 0);
  ButtonEntry e{};
  e.id = UB_SHOOT;
  Settings::Instance().SetInt("GOALIE_TIME_BEFORE_USER_KICK", 100);
  keeper->taskTicks = 54;
  USER_bindButton(UC_KEEPER_BALL, &e, keeper);
  EXPECT_NE(e.update, nullptr) << "54 = 100 - 46: still bound";
  // Cleared between the cases; a function left over from the earlier binding would make the
  // refusal look like a success.
  e = ButtonEntry{};
  e.id = UB_SHOOT;
  keeper->taskTicks = 55;
  USER_bindButton(UC_KEEPER_BALL, &e, keeper);
  EXPECT_EQ(e.update, nullptr);
  e.id = UB_PASS;
  keeper->taskTicks = 0;
  USER_bindButton(UC_KEEPER_BALL, &e, keeper);
  EXPECT_EQ(e.update, CHARGE_throw);
}

// In a restart the lob and shoot buttons of a player in the wall send wall commands 2 and 4. No
// tick has run before them, so they are the first two records and can be read by index.
TEST_F(buttons_Context, RestartsGiveTheWallItsCommandsAndPenaltiesChooseAStyle) {
  p->task = PT_WALL;
  ButtonEntry e{};
  e.id = UB_LOB;
  USER_bindButton(UC_RESTART, &e, p);
  ASSERT_NE(e.update, nullptr);
  e.update(&e, 1);
  e = ButtonEntry{};
  e.id = UB_SHOOT;
  USER_bindButton(UC_RESTART, &e, p);
  e.update(&e, 1);
  ASSERT_EQ(fake.Count("wall"), 2);
  EXPECT_EQ(fake.calls[0].a, 2);
  EXPECT_EQ(fake.calls[1].a, 4);
  p->task = PT_POSITION;

  // The penalty style is read from the pad, not passed to the entry, so a tick is needed to bring
  // control 12 into the pad before the charge is updated.
  In()[12] = 1;
  Tick();
  e = ButtonEntry{};
  e.id = UB_SHOOT;
  // The flag stands for a choice still open. Binding the penalty uses it up, which the last check
  // confirms; a further choice needs it set again.
  USER_selectionFlag() = 1;
  USER_bindButton(UC_PENALTY, &e, p);
  ASSERT_EQ(e.update, CHARGE_penalty);
  e.update(&e, 1);
  EXPECT_EQ(fake.Last("style")->a, 1) << "control 12: style 1";
  EXPECT_EQ(USER_selectionFlag(), 0) << "the binding clears the selection flag";
}

// The trick starts at the press and the release decides whether it stands. Update returns false
// while the button is down and true at the release, when the entry is done. Held for 12 ticks the
// trick is called off, for 13 it is kept, so two tricks and one cancellation remain.
TEST_F(buttons_Context, AFirstTouchTrickIsCancelledByAReleaseWithinTwelveTicks) {
  p->task = PT_FIRST_TOUCH;
  for (int held : {12, 13}) {
    ButtonEntry e{};
    e.id = UB_TRICK;
    USER_bindButton(UC_ATTACK, &e, p);
    ASSERT_NE(e.update, nullptr);
    for (int t = 0; t < held; ++t) {
      EXPECT_FALSE(e.update(&e, 1));
      // The entry is driven directly, without a tick, so the hold time the release is judged by
      // has to be advanced here.
      e.ticksHeld += 1;
    }
    EXPECT_TRUE(e.update(&e, 0));
  }
  EXPECT_EQ(fake.Count("trick"), 2);
  EXPECT_EQ(fake.Last("trick")->a, 1) << "a low ball";
  EXPECT_EQ(fake.Count("untrick"), 1) << "released at 12 ticks: cancelled; at 13: kept";
  p->task = PT_POSITION;
}

// A refusal may come from the binder, which leaves update null, or from the update itself. The
// helper accepts both, and the count of challenges is what is compared. After the one that
// succeeds at five ticks, the count has to stay at 1 for each later refusal.
TEST_F(buttons_Context, AChallengeNeedsAnOpponentOnTheBallAndWaitsAfterAFirstTouch) {
  const auto press = [&] {
    ButtonEntry e{};
    e.id = UB_LOB;
    USER_bindButton(UC_LOOSE, &e, p);
    if (e.update) e.update(&e, 1);
  };
  press();
  EXPECT_EQ(fake.Count("challenge"), 0) << "nobody in control of the ball";
  // The controller of the ball is enough; the possessor remains null throughout this test.
  BALL_state().controller = P(1, 5);
  p->task = PT_FIRST_TOUCH;
  p->touchTick = SIM_now() - 4;
  press();
  EXPECT_EQ(fake.Count("challenge"), 0) << "4 ticks after his touch";
  p->touchTick = SIM_now() - 5;
  press();
  EXPECT_EQ(fake.Count("challenge"), 1);
  p->task = PT_POSITION;
  BALL_state().handHolder = P(1, 0);
  press();
  EXPECT_EQ(fake.Count("challenge"), 1) << "a goalkeeper holds the ball";
  BALL_state().handHolder = nullptr;
  // Ten units beyond half the pitch's width, so just past the touchline.
  p->actor->SetPosition(COORD3{PITCH_constants().halfWidth + 10, 0, 0});
  press();
  EXPECT_EQ(fake.Count("challenge"), 1) << "off the pitch";
}

// When a one-two is waiting, the binder itself files the request and leaves update null, so the
// button starts no charge. Pass files request 2 and lob request 1, in that order of the loop.
TEST_F(buttons_Context, AWaitingOneTwoTakesThePassOrLobAndBindsNothing) {
  fake.oneTwo = true;
  for (std::int32_t id : {UB_PASS, UB_LOB}) {
    ButtonEntry e{};
    e.id = id;
    USER_bindButton(UC_ATTACK, &e, p);
    EXPECT_EQ(e.update, nullptr);
  }
  ASSERT_EQ(fake.Count("onetwo"), 2);
  EXPECT_EQ(fake.calls[0].a, 2);
  EXPECT_EQ(fake.calls[1].a, 1);
}

// The run's target is built from the runner, not from the caller: the runner's own x, and the z of
// the goal line his team attacks. The checks compare for exact equality, as both values are taken
// over without arithmetic.
TEST_F(buttons_Context, ACalledRunGoesForTheOpponentsGoalLine) {
  Possess(p);
  // The goalkeeper stands on the offside line, so the deep-runner search
  // (which would refuse him) finds an outfield mate instead.
  Player* keeper = P(p->team == P(0, 0)->team ? 0 : 1, 0);
  keeper->actor->SetPosition(COORD3{0, 0, p->team->offsideLine});
  ButtonEntry e{};
  e.id = UB_CALL;
  USER_bindButton(UC_ATTACK, &e, p);
  ASSERT_NE(e.update, nullptr);
  e.update(&e, 1);
  const UserCall* run = fake.Last("run");
  ASSERT_NE(run, nullptr);
  ASSERT_NE(fake.runner, nullptr);
  EXPECT_EQ(fake.runner->team, p->team);
  EXPECT_NE(fake.runner->slot, 0) << "never the goalkeeper";
  EXPECT_EQ(run->power, p->team->end == 1 ? -PITCH_constants().halfLength : PITCH_constants().halfLength);
  EXPECT_EQ(run->d, fake.runner->Position().x) << "straight up his own line";
  // Without a player in control of the ball of his team, nobody runs.
  Possess(P(1, 3));
  // The entry stays bound after the ball is lost, so possession has to be checked at the press as
  // well as at the binding. The size of the whole list is compared, to rule out any operation and
  // not just a run.
  const std::size_t before = fake.calls.size();
  e.update(&e, 1);
  EXPECT_EQ(fake.calls.size(), before);
}

// The rate is 65536 divided by the fill time, with the fraction dropped: 65536 / 19 = 3449.3 gives
// 3449 and 65536 / 38 = 1724.6 gives 1724. A float setting read as if it were an integer would
// give a wholly different rate, hence the rows of both types.
TEST_F(gauge_FreeKick, TheFillTimeIsReadAsTheFloatTheDefaultsWrite) {
  p->task = PT_FREEKICK_TAKER;
  ButtonEntry* list = USER_buttonEntries(0);
  USER_registerButtonHandlers(0);
  // 19 ticks as the start-up's float and as an int give the same rate; 38
  // ticks half of it.
  const struct {
    bool asFloat;
    float ticks;
    std::int32_t rate;
  } rows[] = {{true, 19.0f, 3449}, {false, 19.0f, 3449}, {true, 38.0f, 1724}};
  for (const auto& r : rows) {
    if (r.asFloat) Settings::Instance().SetFloat("DFK_FINESSE_POWERUP_TIME", r.ticks);
    else Settings::Instance().SetInt("DFK_FINESSE_POWERUP_TIME", std::int32_t(r.ticks));
    // The binder refuses while a fill rate is set, so the rate of the previous row has to go
    // before the next binding.
    GAUGE_clearFillRate(p);
    list[1].update = nullptr;
    USER_bindFreeKick(p, &list[1]);
    ASSERT_NE(list[1].update, nullptr);
    EXPECT_EQ(GAUGE_getFillRate(p), r.rate) << r.ticks << (r.asFloat ? " float" : " int");
  }
  p->task = PT_POSITION;
}

// Nineteen steps of 3449 make 65531, five short of 65536, so the gauge still looks not quite full
// and the following step passes the limit. A full gauge fires without a release, with power 1, and
// then goes back to 0.
TEST_F(gauge_FreeKick, AFreeKickShotFillsBy3449AndFiresOnTheTwentiethTick) {
  p->task = PT_FREEKICK_TAKER;
  // Written here so that the rate does not depend on what value the setting held before.
  Settings::Instance().SetInt("DFK_FINESSE_POWERUP_TIME", 19);
  ButtonEntry* list = USER_buttonEntries(0);
  USER_registerButtonHandlers(0);
  ButtonEntry& e = list[1];  // id 3
  USER_bindFreeKick(p, &e);
  ASSERT_NE(e.update, nullptr);
  EXPECT_EQ(GAUGE_getFillRate(p), 3449);
  int fired = -1;
  // t starts at 0, so fired == 20 is the twenty-first call, made with ticksHeld at 20. If the
  // charge never fires, the loop ends after 30 calls with fired still -1 and the check fails.
  for (int t = 0; t < 30 && fired < 0; ++t) {
    if (e.update(&e, 1)) fired = t;
    e.ticksHeld += 1;
  }
  EXPECT_EQ(fired, 20) << "20 ticks held give 65531 shown, the next call fires";
  const UserCall* kick = fake.Last("freekick");
  ASSERT_NE(kick, nullptr);
  EXPECT_EQ(kick->a, FKC_FINESSE_SHOT);
  EXPECT_FLOAT_EQ(kick->power, 1.0f);
  EXPECT_EQ(GAUGE_get(0), 0.0f) << "the gauge is finished";
  p->task = PT_POSITION;
}

// First the held modifier selects the driven variant. Then one condition at a time is broken, a
// charge already running, a taker not ready, a player without the taker's task, and the binder has
// to leave the entry alone in each case.
TEST_F(gauge_FreeKick, TheVariantFollowsTheModifiersAndTheTakersState) {
  p->task = PT_FREEKICK_TAKER;
  USER_registerButtonHandlers(0);
  ButtonEntry* list = USER_buttonEntries(0);
  // Driven with control 10 held.
  In()[10] = 1;
  Tick();
  // Set once more after the tick, so that the binder meets a free-kick taker whatever the update
  // did to the task.
  p->task = PT_FREEKICK_TAKER;
  list[1].update = nullptr;
  USER_bindFreeKick(p, &list[1]);
  ASSERT_NE(list[1].update, nullptr);
  for (int t = 0; t < 80 && list[1].update; ++t)
    if (list[1].update(&list[1], 0)) list[1].update = nullptr;
  EXPECT_EQ(fake.Last("freekick")->a, FKC_DRIVEN_SHOT) << "a release fires at once";
  // A running charge (fill rate set) binds nothing more; nor does a
  // taker who is not ready, nor a player outside the taker's task.
  GAUGE_setFillTime(p, 19);
  ButtonEntry e{};
  e.id = UB_SHOOT;
  USER_bindFreeKick(p, &e);
  EXPECT_EQ(e.update, nullptr);
  // Without this the running charge would go on refusing, and the not-ready case would pass for
  // the wrong reason.
  GAUGE_clearFillRate(p);
  fake.ready = false;
  USER_bindFreeKick(p, &e);
  EXPECT_EQ(e.update, nullptr);
  fake.ready = true;
  p->task = PT_POSITION;
  USER_bindFreeKick(p, &e);
  EXPECT_EQ(e.update, nullptr);
}

}  // namespace

namespace {

class pad_records_Teams : public UserFixture {};

// Counts the controllers of a team in slot order, here slots 0 and 3. Index 5 with two controllers
// is 5 % 2 = 1, the second one. A team with a count of 0 must be answered with null before the
// modulo is taken, as a remainder by zero is undefined.
TEST_F(pad_records_Teams, TheNthTeamControllerIsTakenModuloTheTeamsCount) {
  ControllerSlot* second = &CONTROL_slot(3);
  Player* q = P(0, 4);
  second->player = q;
  q->controller = second;
  TEAM_DEF_T& t = TEAM_getRecord(0);
  // The record belongs to the team and not to the fixture, so its count is saved here and written
  // back at the end.
  const std::int32_t saved = t.humanControllers;
  t.humanControllers = 2;
  EXPECT_EQ(PAD_findTeamController(0, 0), slot);
  EXPECT_EQ(PAD_findTeamController(1, 0), second);
  EXPECT_EQ(PAD_findTeamController(5, 0), second);
  EXPECT_EQ(PAD_findTeamController(0, 1), nullptr) << "the other team has no controllers";
  t.humanControllers = 0;
  EXPECT_EQ(PAD_findTeamController(0, 0), nullptr);
  t.humanControllers = saved;
  second->player = nullptr;
  q->controller = nullptr;
}

// The setting is a percentage, divided by 100 and held between 0.01 and 1: 50 gives 0.5, 0 is
// raised to 0.01 and 400 is cut to 1. A key that does not exist gives the full 1.
TEST_F(pad_records_Teams, TheAutoSwitchLevelComesFromTheSlotsSetting) {
  Settings& s = Settings::Instance();
  s.SetInt("OPTIONS/AUTO_SWITCH_LEVEL2", 50);
  s.SetInt("OPTIONS/AUTO_SWITCH_LEVEL3", 0);
  s.SetInt("OPTIONS/AUTO_SWITCH_LEVEL4", 400);
  EXPECT_FLOAT_EQ(PAD_autoSwitchLevelSetting(2), 0.5f);
  EXPECT_FLOAT_EQ(PAD_autoSwitchLevelSetting(3), 0.01f);
  EXPECT_FLOAT_EQ(PAD_autoSwitchLevelSetting(4), 1.0f);
  EXPECT_FLOAT_EQ(PAD_autoSwitchLevelSetting(24), 1.0f) << "a missing key";
}

// Two kinds of pad state are kept apart. The level is taken from the settings at set-up and the
// pointer flag is left alone, so both survive the reset at a match start, while context and stick
// counters go back to their defaults. The push tick's default is -10000 and not 0.
TEST_F(pad_records_Teams, TheEngineSetUpTakesTheLevelsAndAMatchStartResetsTheCounts) {
  Settings::Instance().SetInt("OPTIONS/AUTO_SWITCH_LEVEL2", 30);
  CONTROL_setupAutoSwitching();
  PadState* s = PAD_state(&CONTROL_slot(2));
  EXPECT_FLOAT_EQ(s->autoSwitchLevel, 0.3f);
  EXPECT_FLOAT_EQ(PAD_state(&CONTROL_slot(20))->autoSwitchLevel, 1.0f);
  s->context = UC_PENALTY;
  s->stickBHoldCount = 3;
  s->stickBPushTick = 77;
  s->ticksWithoutStick = 9;
  s->useMouse = 1;
  CONTROL_resetDefaults();
  EXPECT_EQ(s->context, 0);
  EXPECT_EQ(s->stickBHoldCount, 0);
  EXPECT_EQ(s->stickBPushTick, -10000);
  EXPECT_EQ(s->ticksWithoutStick, 0);
  EXPECT_EQ(s->useMouse, 1) << "the pointer flag stays";
  EXPECT_FLOAT_EQ(s->autoSwitchLevel, 0.3f);
}

// The flag follows changes of the play kind, not the kind itself: entering a restart sets it and
// entering open play clears it. Were it set on each update of a restart, a choice just taken by a
// binding would open again on the next tick.
TEST_F(pad_records_Teams, ARestartOpensTheChoiceAndOpenPlayClosesIt) {
  USER_selectionFlag() = 0;
  GAME_testSetPlayKind(PLAY_PENALTY);
  PAD_updateAll();
  EXPECT_EQ(USER_selectionFlag(), 1);
  USER_selectionFlag() = 0;  // a binding took the choice
  PAD_updateAll();
  EXPECT_EQ(USER_selectionFlag(), 0) << "only a new restart opens it again";
  GAME_testSetPlayKind(PLAY_IN_PLAY);
  // This update in open play is what makes the free kick a new restart; without it the kind would
  // go from penalty to free kick with no open play seen between.
  PAD_updateAll();
  GAME_testSetPlayKind(PLAY_FREEKICK);
  PAD_updateAll();
  EXPECT_EQ(USER_selectionFlag(), 1);
  GAME_testSetPlayKind(PLAY_IN_PLAY);
  PAD_updateAll();
  EXPECT_EQ(USER_selectionFlag(), 0);
}

// The pointer's x is control 22 and its z control 23. Each passes through the slot's table
// separately, so a table that reads just one of them gives a target with the other coordinate at
// 0, not a failed read as a whole.
TEST_F(pad_records_Teams, ThePointerTargetReadsOnlyReadableControls) {
  In()[22] = 300;
  In()[23] = -700;
  Tick();
  COORD3 t = PAD_getPointerTarget(slot);
  EXPECT_EQ(t.x, 300.0f);
  EXPECT_EQ(t.z, 0.0f) << "table 0 cannot read control 23";
  In()[31] = 4;  // table 4 reads both (types 5 and 6)
  Tick();
  t = PAD_getPointerTarget(slot);
  EXPECT_EQ(t.x, 300.0f);
  EXPECT_EQ(t.z, -700.0f);
  In()[31] = 9;  // no table
  Tick();
  t = PAD_getPointerTarget(slot);
  EXPECT_EQ(t.x, 0.0f);
  EXPECT_EQ(t.z, 0.0f);
}

}  // namespace

namespace {

class setpiece_taker_HandOver : public UserFixture {};

// A user's goalkeeper with the ball in his hands: the context's buttons
// reach his own distribution through the engine's user actions.
class user_KeeperBall : public UserFixture {
 protected:
  // Hands slot 0 from p to his team's goalkeeper and builds the state of a ball held in the hands:
  // position, facing, task, possession and the goalkeeper's own data. May be called again within a
  // test to start afresh after a distribution.
  void TakeBallInHands() {
    k = TEAM_getGoalkeeper(p->team);
    ASSERT_NE(k, nullptr);
    p->controller = nullptr;
    slot->player = k;
    k->controller = slot;
    // His own area, inside the hold area, the ball in his hands.
    const float side = k->team->end == 1 ? 1.0f : -1.0f;
    const COORD3 at{0, 0, side * (PITCH_constants().halfLength - 300)};
    k->actor->SetPosition(at);
    k->actor->SetTargetPosition(at, 1);
    // A team-mate stands upfield of him, and he faces him.
    Player* mate = P(PLAYER_team(k), 5);
    const COORD3 mateAt{0, 0, at.z - side * 500};
    mate->actor->SetPosition(mateAt);
    mate->actor->SetTargetPosition(mateAt, 1);
    // The facing is taken after both men are placed, as it is computed from their positions. The
    // throw with an idle stick depends on it.
    k->actor->SetFacing(k->GetHeadingTo(mateAt));
    PLAYER_setTask(k, 18, false, 0, 0, nullptr);
    k->taskTicks = 5;
    BALL_placeAt(at, false);
    // Possession is known to the ball and the hold is known to both the ball and the goalkeeper's
    // data, so all the records are set to agree.
    BALL_setPossessor(k, 1);
    BALL_state().handHolder = k;
    GOALIEDATA_SetBallInHands(k, 1);
    GOALIEDATA_SetDropPending(k, 0);
    // The fake is taken out here, so the buttons reach the engine's own actions. From this point
    // fake.calls records nothing, and the tests look at the goalkeeper's data instead.
    USER_setServices(nullptr);
  }
  void TearDown() override {
    // k is null until TakeBallInHands() has found him. His controller and task are restored before
    // the fixture's own TearDown, which clears the slot's end of the link.
    if (k) {
      k->controller = nullptr;
      PLAYER_setTask(k, PT_KEEPER, false, 0, 0, nullptr);
    }
    UserFixture::TearDown();
  }
  // One press of the button in the keeper-ball context, released when the
  // binding asks for more ticks.
  void Press(std::int32_t id) {
    ButtonEntry e{};
    e.id = id;
    USER_bindButton(UC_KEEPER_BALL, &e, k);
    ASSERT_NE(e.update, nullptr) << id;
    for (int t = 0; t < 60 && e.update; ++t) {
      // The button is down for ten calls and up after that. A true result means the entry is
      // finished; clearing update then ends the loop, which otherwise stops after 60 calls.
      if (e.update(&e, t < 10 ? 1 : 0)) e.update = nullptr;
      e.ticksHeld += 1;
    }
  }
  Player* k = nullptr;
};

TEST_F(user_KeeperBall, TheDropButtonPutsTheBallAtHisFeet) {
  TakeBallInHands();
  Press(UB_THROUGH);
  // Either sign is accepted, a drop waiting to happen or a ball already out of the hands, so the
  // test does not fix how far the drop gets within the press.
  const bool dropped = GOALIEDATA_GetDropPending(k) != 0 || GOALIEDATA_GetBallInHands(k) == 0;
  EXPECT_TRUE(dropped) << "the drop to his feet started";
}

TEST_F(user_KeeperBall, TheThrowGoesToTheMateHeFacesAndTheKickStarts) {
  // With the stick idle the throw goes along his facing, to the team-mate
  // there.
  TakeBallInHands();
  Press(UB_PASS);
  EXPECT_EQ(GOALIEDATA_GetDistributionPlan(k).receiver, P(PLAYER_team(k), 5));
  TakeBallInHands();
  // Reset to 0, so that the value checked after the press must have been written by the kick and
  // not by the throw before it.
  GOALIEDATA_SetDistributionType(k, 0);
  Press(UB_SHOOT);
  EXPECT_EQ(GOALIEDATA_GetDistributionType(k), 11) << "the kick's distribution";
}



// A change of controllers must not leave a half-filled free-kick charge behind for a user who no
// longer holds the button. The refresh clears the rate and the shown gauge for a team that has a
// player in the taker's task. The other team has none, so its player keeps 65536 / 19 = 3449.
TEST_F(setpiece_taker_HandOver, AMovedControllerStopsTheFreeKickTakersCharge) {
  Player* other = P(0, 3);
  p->task = PT_FREEKICK_TAKER;
  GAUGE_setFillTime(p, 19);
  GAUGE_set(0, 0.5f);
  GAUGE_setFillTime(P(1, 4), 19);  // no taker on the other side
  CONTROL_refreshAssignment();
  EXPECT_EQ(GAUGE_getFillRate(p), 0);
  EXPECT_EQ(GAUGE_get(0), 0.0f);
  EXPECT_EQ(GAUGE_getFillRate(P(1, 4)), 3449) << "a team without a taker keeps its rate";
  p->task = PT_POSITION;
  (void)other;
}

// The match's own hand-out of a penalty or a direct free kick makes the
// taker the designated one, so that nobody seems pending and his user's
// kick buttons bind.
TEST_F(setpiece_taker_HandOver, TheRestartsOwnTakerIsDesignatedAndHisUserMayKick) {
  const std::int32_t team = PLAYER_team(p);
  GAME_flow().restartTeam = team;
  GAME_flow().restartKind = RK_PENALTY;
  GAME_flow().gameState = GS_PENALTY;
  // Emptied first, so that the designation found afterwards can only come from the hand-out
  // itself. The same is done before the free kick below.
  SETPIECE_setDesignatedTaker(nullptr);
  TEAM_settask(team, GS_PENALTY, p);
  ASSERT_EQ(p->task, PT_PENALTY_TAKER);
  EXPECT_EQ(SETPIECE_getDesignatedTaker(), p);
  EXPECT_FALSE(SETPIECE_isOtherTakerPending());
  ButtonEntry e{};
  e.id = UB_SHOOT;
  USER_selectionFlag() = 1;
  USER_bindButton(UC_PENALTY, &e, p);
  EXPECT_EQ(e.update, CHARGE_penalty);

  GAME_flow().restartKind = RK_FREEKICK;
  GAME_flow().gameState = GS_FREEKICK;
  SETPIECE_setDesignatedTaker(nullptr);
  DIRECTFK_enter(p, false);
  ASSERT_EQ(p->task, PT_FREEKICK_TAKER);
  EXPECT_EQ(SETPIECE_getDesignatedTaker(), p);
  EXPECT_FALSE(SETPIECE_isOtherTakerPending());
  // The return value tells whether the choice differs from the present taker. Choosing p again is
  // false and leaves nothing pending; choosing another player is true and keeps him pending until
  // the hand-over.
  EXPECT_FALSE(SETPIECE_chooseTaker(p)) << "picking the taker himself changes nothing";
  EXPECT_TRUE(SETPIECE_chooseTaker(P(0, 6)));
  EXPECT_TRUE(SETPIECE_isOtherTakerPending()) << "until the picked one takes over";
  // The fixture's TearDown clears the current taker but not the designated one.
  SETPIECE_setDesignatedTaker(nullptr);
  PLAYER_setTask(p, PT_POSITION, false, 0, 0, nullptr);
}

// The designated player replaces the current taker only during a restart, and he inherits the old
// one's taskArg, 4321 here. Starting him with a value of his own would give the restart a new
// deadline at each change of taker.
TEST_F(setpiece_taker_HandOver, TheDesignatedTakerTakesTheRestartWithTheOldDeadline) {
  Player* old = P(0, 9);
  Player* chosen = P(0, 6);
  GAME_testSetPlayKind(PLAY_IN_PLAY);
  SETPIECE_setCurrentTaker(old);
  SETPIECE_setDesignatedTaker(chosen);
  SETPIECE_applyDesignatedTaker();
  EXPECT_EQ(SETPIECE_getCurrentTaker(), old) << "only restart kinds 2 to 7";
  GAME_testSetPlayKind(PLAY_FREEKICK);
  GAME_flow().gameState = GS_FREEKICK;
  GAME_flow().restartTeam = 0;
  old->taskArg = 4321;
  SETPIECE_applyDesignatedTaker();
  EXPECT_EQ(SETPIECE_getCurrentTaker(), chosen);
  EXPECT_EQ(chosen->taskArg, 4321);
  SETPIECE_setDesignatedTaker(nullptr);
}

}  // namespace

namespace {

class user_Moves : public UserFixture {};

// The requested ticks are held to a band chosen by distance: 15 to 25 up to 1000, 20 to 30 up to
// 1800, and 25 to 40 beyond. So 30 ticks over 1000 become 25, while 10 ticks over 1001 become 20.
// A value inside its band, such as 33 over 3000, is unchanged.
TEST_F(user_Moves, FlightTicksAreHeldToTheDistancesBand) {
  struct Case {
    float d;
    std::int32_t t, held;
  } cases[] = {{500, 10, 15}, {500, 30, 25}, {1000, 30, 25}, {1001, 10, 20}, {1800, 35, 30},
               {1801, 10, 25}, {1801, 50, 40}, {3000, 33, 33}, {0, 0, 15}};
  for (const Case& c : cases) EXPECT_EQ(USER_flightTicks(c.d, c.t), c.held) << c.d << " " << c.t;
  // The launch speed is the aim's for the held ticks over the ground
  // distance, wherever the player stands and whatever the point's height.
  const COORD3 at = p->Position();
  const COORD3 far{at.x + 1200, 300, at.z + 1600};  // 2000 away: 25 ticks at least
  COORD3 v{};
  // The point lies 1200 across and 1600 along, which is 2000 over the ground, so the aim is solved
  // on a straight line of that length at height 0. The 3 ticks asked for below are raised to 25,
  // the same as here.
  BALL_solveAim(COORD3{0, 0, 0}, COORD3{0, 0, 2000}, 0, 0, 25, &v);
  const float expected = MATH_sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  EXPECT_FLOAT_EQ(USER_clampFlightTime(p, far, 3), expected);
  EXPECT_GT(USER_clampFlightTime(p, far, 3), USER_clampFlightTime(p, far, 40)) << "a longer flight is slower";
  EXPECT_EQ(USER_clampFlightTime(nullptr, far, 3), 0.0f);
}

// A flick is let through when the ball has a new motion, or, within the same motion, when at least
// as many ticks as the hold count have passed since the last one. The test sets the hold count by
// hand, so the two conditions can be tried separately.
TEST_F(user_Moves, TheSecondStickFlicksAStarMoveWhileDribbling) {
  Possess(p);
  p->task = PT_DRIBBLE;
  In()[2] = 127;  // stick B up
  Tick();
  ASSERT_EQ(fake.Count("star"), 1);
  EXPECT_FLOAT_EQ(fake.Last("star")->d, pad->secondHeading);
  // Pushed again within the same ball motion while fewer ticks than the
  // pad's hold count have passed: no second move.
  fake.calls.clear();
  pad->stickBHoldCount = 5;
  USER_stickBFlick(p);
  EXPECT_EQ(fake.Count("star"), 0);
  SIM_setNow(SIM_now() + 5);
  USER_stickBFlick(p);
  EXPECT_EQ(fake.Count("star"), 1) << "the hold count's ticks have passed";
  // Fifty ticks could not have passed, so the move that follows is owed to the new motion serial
  // alone.
  pad->stickBHoldCount = 50;
  BALL_state().motionSerial += 1;
  USER_stickBFlick(p);
  EXPECT_EQ(fake.Count("star"), 2) << "a new ball motion";
  // Control 10 held, or a busy player: nothing.
  fake.calls.clear();
  // A new motion again, so that the wait within one motion cannot be the reason for the refusal;
  // the busy player is.
  BALL_state().motionSerial += 1;
  p->busyTicks = 3;
  USER_stickBFlick(p);
  p->busyTicks = 0;
  EXPECT_EQ(fake.Count("star"), 0);
  // Without a push nothing either.
  In()[2] = 0;
  Tick();
  pad->secondDeflection = 0;
  USER_stickBFlick(p);
  EXPECT_EQ(fake.Count("star"), 0);
  p->task = PT_POSITION;
}

TEST_F(user_Moves, InAFirstTouchWithNoTrapRunningTheFlickSetsTheTouchDirection) {
  Possess(p);
  p->task = PT_FIRST_TOUCH;
  In()[2] = 127;
  Tick();
  EXPECT_EQ(fake.Count("star"), 0);
  ASSERT_EQ(fake.Count("touchdir"), 1);
  EXPECT_FLOAT_EQ(fake.Last("touchdir")->d, pad->secondHeading);
  // Any other task: neither.
  fake.calls.clear();
  p->task = PT_POSITION;
  USER_stickBFlick(p);
  EXPECT_TRUE(fake.calls.empty());
}

// The skill-slot buttons (controls 18 to 21) play their slot's move with
// stick A's direction relative to the facing, not the second stick's flick.
TEST_F(user_Moves, ASkillSlotButtonPlaysItsSlotTowardTheStickRelativeToTheFacing) {
  Possess(p);
  p->task = PT_DRIBBLE;
  // The move's direction is the stick's heading minus the facing, 0.25 - 0.1 = 0.15 here. The
  // subtraction is in floats, hence the comparison with a tolerance.
  p->actor->facing = 0.1f;
  BALL_state().motionSerial = 50;
  In()[1] = 127;  // stick A right: heading 0.25
  In()[18 + 2] = 1;
  Tick();
  EXPECT_EQ(fake.Count("star"), 0);
  ASSERT_EQ(fake.Count("skill"), 1);
  EXPECT_NEAR(fake.Last("skill")->d, 0.15f, 1e-5f);
  EXPECT_EQ(fake.Last("skill")->a, 2);
  // Centred, on the next ball motion: the centred move of slot 0.
  In()[1] = 0;
  In()[18 + 2] = 0;
  In()[18] = 1;
  // A slot move is allowed once per ball motion, so each part of this test sets a new serial;
  // otherwise the second press would be refused for that reason.
  BALL_state().motionSerial = 51;
  Tick();
  ASSERT_EQ(fake.Count("skill"), 2);
  // Centred means exactly 0, not the 0 - 0.1 = -0.1 that the subtraction of the facing would give.
  EXPECT_EQ(fake.Last("skill")->d, 0.0f);
  EXPECT_EQ(fake.Last("skill")->a, 0);
  // Without his side on the ball, nothing.
  In()[18] = 0;
  In()[19] = 1;
  BALL_state().motionSerial = 52;
  Possess(P(1, 5));
  Tick();
  EXPECT_EQ(fake.Count("skill"), 2);
  In()[19] = 0;
  p->task = PT_POSITION;
}

// The first call uses up motion 40, so the second is refused although it names another slot and
// direction. A refusal uses up nothing: motion 41 is turned down while p is busy and again in the
// wrong task, and still gives its move once both are put right.
TEST_F(user_Moves, ASkillSlotsMoveOncePerBallMotionWhileDribbling) {
  p->task = PT_DRIBBLE;
  BALL_state().motionSerial = 40;
  USER_skillMove(p, -1.0f, 2);
  USER_skillMove(p, 1.0f, 3);
  ASSERT_EQ(fake.Count("skill"), 1);
  EXPECT_EQ(fake.Last("skill")->d, -1.0f);
  EXPECT_EQ(fake.Last("skill")->a, 2);
  BALL_state().motionSerial = 41;
  p->busyTicks = 1;
  USER_skillMove(p, 1.0f, 3);
  EXPECT_EQ(fake.Count("skill"), 1) << "busy";
  p->busyTicks = 0;
  p->task = PT_FIRST_TOUCH;
  USER_skillMove(p, 1.0f, 3);
  EXPECT_EQ(fake.Count("skill"), 1) << "only in the dribble";
  p->task = PT_DRIBBLE;
  USER_skillMove(p, 1.0f, 3);
  EXPECT_EQ(fake.Count("skill"), 2);
  // A null player has to be accepted quietly; the call must return without touching him.
  USER_skillMove(nullptr, 1.0f, 3);
  p->task = PT_POSITION;
}

}  // namespace
