// A user's pad in a match played from a record: what the pad gives (its
// stick and buttons) travels through the input fetcher, the packages, the
// per-tick input step and the command stream into the match's pad record,
// which reads the stick as a world direction (smoothed) and the buttons'
// presses and releases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/interface/parmatch.h"
#include "engine/main/backend.h"
#include "engine/main/gameloop.h"
#include "engine/main/inputfetcher.h"
#include "engine/main/inputsetup.h"
#include "engine/main/inputstep.h"
#include "engine/main/packagemarshaller.h"
#include "engine/main/startup.h"
#include "engine/platform/input/devicemanager_testing.h"
#include "engine/platform/input/padrecord.h"
#include "engine/platform/shell/shell.h"
#include "engine/platform/sys/gametimer.h"
#include "engine/platform/util/engmath.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/dribbleevents.h"
#include "engine/sim/game/backend/backendmatch_testing.h"
#include "engine/sim/game/backend/gamematchsim.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/statehash.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/game/tickprofile.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/match/setpieces/user.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/practice/tutorial.h"

namespace {

// What the user's pad gives at a poll, chosen by the test from the match.
using PadScript = OrbaInput::PadState (*)();
PadScript g_script = nullptr;

// Each slot gives a state of its own kind, as the machine's pollers do (the
// packages carry each slot's state in its kind's size); slot 3's pad is the
// script's.
class ScriptedPoller : public InputSystem::DevicePoller {
 public:
  ScriptedPoller(const InputSystem::DevicePollerInfo& info, bool scripted) : DevicePoller(info), scripted_(scripted) {}
  void Poll(OrbaInput::DeviceState& out) override {
    if (info_.slotId == OrbaInput::kSlotKeyboard) {
      out = OrbaInput::MakeDeviceState(OrbaInput::KeyboardState{}, OrbaInput::kStateKeyboard);
      return;
    }
    if (info_.slotId == OrbaInput::kSlotMouse) {
      out = OrbaInput::MakeDeviceState(OrbaInput::MouseState{}, OrbaInput::kStateMouse);
      return;
    }
    OrbaInput::PadState p{};
    if (scripted_ && g_script) p = g_script();
    p.connected = scripted_ ? 1 : 0;
    out = OrbaInput::MakeDeviceState(p, OrbaInput::kStatePad);
  }

 private:
  bool scripted_;
};

class ScriptedDevices : public OrbaInput::NamedTestDevices {
 public:
  ScriptedDevices() : NamedTestDevices("Keyboard pad", "Pad 1", "Pad 2", "Pad 3") {
    for (int s = 0; s < OrbaInput::kDeviceSlots; ++s)
      pollers_[s] = std::make_unique<ScriptedPoller>(NamedTestDevices::GetPoller(s)->Info(), s == 3);
  }
  InputSystem::DevicePoller* GetPoller(std::int32_t slot) override {
    return slot >= 0 && slot < OrbaInput::kDeviceSlots ? pollers_[slot].get() : nullptr;
  }
  InputSystem::DevicePoller* GetPollerForUpdate(std::int32_t slot) override { return GetPoller(slot); }

 private:
  std::unique_ptr<InputSystem::DevicePoller> pollers_[OrbaInput::kDeviceSlots];
};

struct Lesson;

class UserPad : public BackEndMatchTest {
 protected:
  void SetUp() override {
    BackEndMatchTest::SetUp();
    Settings::Instance().SetInt("HOME_TEAM", kSampleTeamIds[0]);
    Settings::Instance().SetInt("AWAY_TEAM", kSampleTeamIds[1]);
    record = std::make_unique<Tarn::CParMatch>();
    Tarn::InitParMatch(*record);
    record->simEngineRandomSeed = 17;
    // One user, the local one, on pad slot 3 for the home side.
    record->mGameSetup.userCount = 1;
    record->users[0].sideAssignment = 0;
    record->users[0].controllerId = 3;
    record->users[0].controllerConfig = 0;
    MAIN_setMatchRecord(record.get());
    GAME_setRecordCallback(&provider);
    MAIN_setSeam("input assigner reset", MAIN_resetInputAssigner);
    MAIN_setSeam("highlight mode", MAIN_initHighlightMode);
    // The input system on the scripted devices, as the start-up builds it
    // on the machine's own.
    OrbaInput::StartInputSystem(&OrbaInput::TheFetcher(), &devices);
    OrbaInput::TheFetcher().OpenUser(0);
    InputSystem::InputMarshaller::Install(&OrbaInput::TheMarshaller());
    g_mainBusy = 0;
  }
  void TearDown() override {
    // A lesson's mode would reach the next match of the process.
    Settings::Instance().SetInt("PRACTICE_MODE", 0);
    Settings::Instance().SetInt("PRACTICE_PLAYERS", 0);
    Settings::Instance().SetInt("PRACTICE_PLAYERS_CPU", 0);
    g_script = nullptr;
    GAME_setTickProfiler(nullptr);
    InputSystem::InputMarshaller::Install(nullptr);
    OrbaInput::TheMarshaller().Bind(nullptr, nullptr);
    MAIN_setSeam("input assigner reset", nullptr);
    MAIN_setSeam("highlight mode", nullptr);
    GAME_setRecordCallback(nullptr);
    MAIN_setMatchRecord(nullptr);
    MasterTimer_setClock(MasterTimerClock{});
    BackEndMatchTest::TearDown();
  }
  void PlayMatch() {
    clock.Install();
    MAIN_enterGame();
  }
  void PlayLesson(const Lesson& l);
  SixtiethClock clock;
  ScriptedDevices devices;
  std::unique_ptr<Tarn::CParMatch> record;
};

struct StickSeen {
  int ticks = 0;           // ticks with a player on record 0
  int pushed = 0;          // of those, with the stick read as pushed
  int headingMismatch = 0; // world heading not camera + raw angle
  float raw = 9;           // the stick's angle relative to the screen
  int contexts[11] = {};   // how often each context (-1..9) was chosen
  int otherRecord = 0;     // ticks the user's pad was not record 0
  int presses = 0, releases = 0;  // edges of control 7
  int unsmoothed = 0;      // pushed ticks whose smoothed angle is not the stick's heading
};
StickSeen g_stick;

// The stick full right all match; the first button (control 7) pressed
// for twenty ticks of every forty.
OrbaInput::PadState RightAndShoot() {
  OrbaInput::PadState p{};
  p.actions[22].value = 255;
  p.actions[1].value = (GAME_flow().tick / 20) % 2 == 0 ? 255 : 0;
  return p;
}

void WatchStick(TickSection section) {
  if (section != TICK_SECTION_END) return;
  ControllerSlot& slot = CONTROL_slot(0);
  const PadState* s = PAD_state(&slot);
  if (!slot.player || !s) return;
  ++g_stick.ticks;
  if (OrbaInput::GetPadRecordIndex(3, 0) != 0) ++g_stick.otherRecord;
  if (s->context >= -1 && s->context <= 9) ++g_stick.contexts[s->context + 1];
  g_stick.presses += PAD_controlPressedNow(&slot, 7);
  g_stick.releases += PAD_controlReleasedNow(&slot, 7);
  if (s->stickDeflection == 0) return;
  ++g_stick.pushed;
  g_stick.raw = s->stickRawAngle;
  const float want = MATH_wrapTurns(float(s->commands[30]) / 1024 + s->stickRawAngle);
  if (std::fabs(MATH_wrapTurns(s->stickHeading - want)) > 1e-5f) ++g_stick.headingMismatch;
  if (std::fabs(MATH_wrapTurns(s->smoothedAngle - s->stickHeading)) > 1e-5f) ++g_stick.unsmoothed;
}

TEST_F(UserPad, ThePadsStickAndButtonReachItsRecordThroughTheMatchsInput) {
  g_stick = StickSeen{};
  g_script = &RightAndShoot;
  GAME_setTickProfiler(&WatchStick);
  PlayMatch();

  ASSERT_GT(g_stick.ticks, 1000) << "record 0 steered a player for the match";
  EXPECT_EQ(g_stick.otherRecord, 0) << "the user's pad is record 0";
  // Full right (x 127, y 0) is a quarter turn on the screen, magnitude 1.
  EXPECT_GT(g_stick.pushed, g_stick.ticks * 9 / 10);
  EXPECT_NEAR(g_stick.raw, 0.25f, 1e-5f);
  EXPECT_EQ(g_stick.headingMismatch, 0) << "the world heading is the camera's code plus the raw angle";
  EXPECT_EQ(g_stick.unsmoothed, 0) << "a steady stick's smoothed angle is its heading";
  // The button's presses and releases are seen once each, every forty
  // ticks (a package drives two engine ticks, so an edge may move by one).
  const int cycles = g_stick.ticks / 40;
  EXPECT_NEAR(g_stick.presses, cycles, cycles / 10 + 2);
  EXPECT_NEAR(g_stick.releases, cycles, cycles / 10 + 2);
  // The contexts chosen through the match: never context 1.
  EXPECT_EQ(g_stick.contexts[2], 0);
}

// ---- the first lesson of the tutorial ------------------------------------------------

// The stick pushed toward a world heading (turns), for the camera code the
// pad record holds: the stick's angle is the heading less the camera's.
OrbaInput::PadState StickToward(float heading) {
  OrbaInput::PadState p{};
  const std::int16_t* c = PAD_state(&CONTROL_slot(0))->commands;
  const float raw = MATH_wrapTurns(heading - float(c[30]) / 1024);
  const float x = std::sin(raw * 6.2831853f), y = std::cos(raw * 6.2831853f);
  const auto put = [&p](int plus, int minus, float v) {
    p.actions[v >= 0 ? plus : minus].value = std::uint8_t(std::lround(std::fabs(v) * 255));
  };
  put(22, 23, x);
  put(21, 20, y);
  return p;
}

// The user follows the lesson: he runs to the ball, and once his player
// has it, pushes the stick the way the step asks, between pushes the other
// way round (so that each push is a change of direction); nothing while
// the lesson talks.
OrbaInput::PadState FollowTheLesson() {
  const Player* p = CONTROL_slot(0).player;
  if (!p) return OrbaInput::PadState{};
  const std::int32_t state = GetTutorialState();
  if (state < 2 || state > 6) return OrbaInput::PadState{};
  if (BALL_state().possessor != p) {
    const COORD3 at = p->Position(), ball = BALL_state().position;
    return StickToward(MATH_atan2Turns(ball.x - at.x, ball.z - at.z));
  }
  // The sprint step: the sprint button (control 11) held with the stick.
  if (state == 6) {
    OrbaInput::PadState pad{};
    pad.actions[21].value = 255;
    pad.actions[13].value = 255;
    return pad;
  }
  // The direction index of each step: 0 up, 1 right, 2 down, 3 left.
  const std::int32_t index = state == 2 ? 0 : state == 4 ? 1 : state == 3 ? 2 : 3;
  OrbaInput::PadState pad{};
  const bool asked = (GAME_flow().tick / 6) % 2 == 0;
  const std::int32_t direction = asked ? index : (index + 1) % 4;
  const int actions[4] = {21, 22, 20, 23};  // up, right, down, left on the pad
  pad.actions[actions[direction]].value = 255;
  return pad;
}

std::vector<std::int32_t> g_states;
constexpr std::int32_t kLessonTicks = 150 * 60;
std::int32_t g_lessonTicks = kLessonTicks;
// The first lesson's man is alone against the full away side and has the
// ball only now and then, while each of its steps wants him on it: over
// seeds 1-40 the lesson ends between some 4,100 and 21,100 ticks (the last
// at this test's seed), so its guard leaves ten minutes at 50 ticks a second.
constexpr std::int32_t kFirstLessonTicks = 600 * 50;

// Each side's men on the pitch over a lesson's match (the fewest and the
// most at a tick's end), whether its goalkeeper stayed on, and the ticks on
// which a man beyond a side's count was still taking part.
struct SidesSeen {
  std::int32_t fewest[2] = {99, 99}, most[2] = {-1, -1};
  bool keeperOn[2] = {true, true};
  std::int32_t strayTicks = 0;
};
SidesSeen g_sides;
void WatchSides() {
  for (int t = 0; t < 2; ++t) {
    const TEAM_DEF_T& r = TEAM_getRecord(t);
    g_sides.fewest[t] = std::min(g_sides.fewest[t], r.playerCount);
    g_sides.most[t] = std::max(g_sides.most[t], r.playerCount);
    bool keeper = false;
    for (int i = 0; i < r.playerCount; ++i) keeper = keeper || r.players[i] == r.goalkeeper;
    g_sides.keeperOn[t] = g_sides.keeperOn[t] && keeper;
    for (int i = r.playerCount; i < 11; ++i)
      if (r.players[i] && !r.players[i]->unavailable) {
        ++g_sides.strayTicks;
        break;
      }
  }
}

void WatchLesson(TickSection section) {
  if (section != TICK_SECTION_END) return;
  WatchSides();
  const std::int32_t state = GetTutorialState();
  if (g_states.empty() || g_states.back() != state) g_states.push_back(state);
  // A lesson's match has no clock: it ends with the lesson, or here.
  if (GAME_flow().tick >= g_lessonTicks) g_mainLoopState = 3;
}

// Lesson 1 played from the client's record (the tutorial kind 0), the user
// doing what each step asks: the opening text, after five seconds the
// first step, the four directions and the sprint, each confirmed by the
// pad record's direction event, then the free play and the lesson's end,
// which ends the match. The lesson's restarts of play on the way release
// the keeper's hold, which once asked for the restart again without end.
TEST_F(UserPad, TheFirstLessonIsPlayedThroughFromTheRecordByTheUsersPad) {
  record->hasPracticeScenario = 1;
  record->practiceScenarioId = 0;
  // What the match set-up writes for that kind before the match loads.
  Settings::Instance().SetInt("PRACTICE_MODE", 30);
  Settings::Instance().SetInt("PRACTICE_PLAYERS", 1);
  Settings::Instance().SetInt("PRACTICE_PLAYERS_CPU", 0);
  g_states.clear();
  g_sides = SidesSeen{};
  g_script = &FollowTheLesson;
  GAME_setTickProfiler(&WatchLesson);
  g_lessonTicks = kFirstLessonTicks;
  PlayMatch();
  EXPECT_EQ(Settings::Instance().GetInt("PRACTICE_MODE"), 30);
  // The user's man alone against the full away side, from the first tick.
  EXPECT_EQ(g_sides.fewest[0], 1);
  EXPECT_EQ(g_sides.most[0], 1);
  EXPECT_EQ(g_sides.fewest[1], 11);
  EXPECT_FALSE(g_sides.keeperOn[0]);
  EXPECT_EQ(g_sides.strayTicks, 0);
  // Before the first start of play the tutorial has not begun.
  ASSERT_FALSE(g_states.empty());
  if (g_states[0] == 0) g_states.erase(g_states.begin());
  EXPECT_EQ(g_states, (std::vector<std::int32_t>{1, 2, 4, 3, 5, 6, 8, 0}));
  // After the sprint step's free play the lesson is over: the tutorial is
  // reset and the match ends by itself, before the test's guard.
  EXPECT_LT(GAME_flow().tick, kFirstLessonTicks);
}

// ---- kicks in open play ----------------------------------------------------------------

// The user's kick requests, passed on to the match's own handling.
class CountingUserServices : public UserServices {
 public:
  void Shot(Player* p, float d, float power, float magnitude, std::int32_t modA, std::int32_t modB,
            std::int32_t final) override {
    if (p == CONTROL_slot(0).player) ++shots, requestTick = GAME_flow().tick;
    UserServices::Shot(p, d, power, magnitude, modA, modB, final);
  }
  void Pass(Player* p, float d, float power, std::int32_t a, std::int32_t b) override {
    if (p == CONTROL_slot(0).player) ++passes, requestTick = GAME_flow().tick;
    UserServices::Pass(p, d, power, a, b);
  }
  int shots = 0, passes = 0;
  std::int32_t requestTick = -1000;
};
CountingUserServices* g_services = nullptr;

struct KicksSeen {
  int inPlayTicks = 0;     // ticks in open play with a player on record 0
  int attackTicks = 0;     // of those, in the attacking context
  int possessed = 0;       // of those, with the user's player on the ball
  int userKicks = 0;       // launches of the ball by the user's player soon after his request
  int userShots = 0;       // kicks the match reports (event 84) as the user's player's shots
  std::int32_t lastLaunch = 0;
};
KicksSeen g_kicks;

// The user runs to the ball; with it he heads for the opponents' goal,
// passing on one spell on the ball and shooting on the next, wherever he
// has it (where on the pitch he comes to the ball is the match's own
// affair): the button held for ten ticks, then let go for twenty.
int g_spells = 0;
bool g_onBall = false;
OrbaInput::PadState RunPassAndShoot() {
  const Player* p = CONTROL_slot(0).player;
  if (!p || !p->team) return OrbaInput::PadState{};
  const COORD3 at = p->Position();
  const bool onBall = BALL_state().possessor == p;
  if (onBall && !g_onBall) ++g_spells;
  g_onBall = onBall;
  if (!onBall) {
    const COORD3 ball = BALL_state().position;
    return StickToward(MATH_atan2Turns(ball.x - at.x, ball.z - at.z));
  }
  // Direction index 0 attacks the +z goal.
  const float goalZ = p->team->end == 0 ? 5000.0f : -5000.0f;
  OrbaInput::PadState pad = StickToward(MATH_atan2Turns(-at.x, goalZ - at.z));
  const bool shoot = g_spells % 2 == 0;
  if (GAME_flow().tick % 30 < 10) pad.actions[shoot ? 1 : 2].value = 255;
  return pad;
}

void WatchKicks(TickSection section) {
  if (section != TICK_SECTION_END) return;
  ControllerSlot& slot = CONTROL_slot(0);
  const PadState* s = PAD_state(&slot);
  const BALL_STATE_DEF& ball = BALL_state();
  // A kick request is carried out within the second that follows it.
  if (slot.player && ball.lastKicker == slot.player && ball.ticksSinceLaunch < g_kicks.lastLaunch &&
      GAME_flow().tick - g_services->requestTick <= 60)
    ++g_kicks.userKicks;
  g_kicks.lastLaunch = ball.ticksSinceLaunch;
  if (!slot.player || !s || GAME_flow().gameState != GS_IN_PLAY) return;
  ++g_kicks.inPlayTicks;
  if (s->context == UC_ATTACK) ++g_kicks.attackTicks;
  if (ball.possessor == slot.player) ++g_kicks.possessed;
}

void CountUserShots(std::int32_t, const void* payload) {
  const auto* k = static_cast<const DribbleKickFields*>(payload);
  if (k && k->player == CONTROL_slot(0).player && (k->flags & 0x04u)) ++g_kicks.userShots;
}
void ListenForKicks() { EVENTBUS_register(84, kEventPayloadBytes[84], CountUserShots); }

// A user on the ball in open play has the attacking buttons: his pass and
// shot buttons make pass and shot requests, and his player kicks the ball.
TEST_F(UserPad, InOpenPlayTheUsersPassAndShotButtonsKickTheBall) {
  CountingUserServices services;
  g_services = &services;
  USER_setServices(&services);
  g_kicks = KicksSeen{};
  g_spells = 0;
  g_onBall = false;
  g_script = &RunPassAndShoot;
  GAME_setTickProfiler(&WatchKicks);
  EVENTBUS_addMatchSetUp(&ListenForKicks);
  PlayMatch();
  EVENTBUS_removeMatchSetUp(&ListenForKicks);
  USER_setServices(nullptr);

  ASSERT_GT(g_kicks.inPlayTicks, 1000);
  EXPECT_GT(g_kicks.possessed, 0) << "the user's player reached the ball";
  EXPECT_GT(g_kicks.attackTicks, 0) << "on the ball in open play the attacking buttons are bound";
  EXPECT_GT(services.passes, 0);
  EXPECT_GT(services.shots, 0);
  EXPECT_GT(g_kicks.userKicks, 0) << "the requests launched the ball";
  // The shot button's press files the shot and its release strikes it.
  EXPECT_GT(g_kicks.userShots, 0) << "the shot requests struck shots";
}

// ---- the tutorial's passing and defending lessons ----------------------------------

// The user's player heads for a point: the stick pushed that way.
OrbaInput::PadState Toward(const Player* p, const COORD3& to) {
  const COORD3 at = p->Position();
  return StickToward(MATH_atan2Turns(to.x - at.x, to.z - at.z));
}

// The team-mate nearest to the user's player beyond 400 units, to pass to.
const Player* PassMate(const Player* p) {
  const Player* best = nullptr;
  float bestD = 0;
  for (int i = 0; p->team && i < p->team->playerCount && i < 11; ++i) {
    const Player* m = p->team->players[i];
    if (!m || m == p || m == p->team->goalkeeper) continue;
    const float d = MATH_distanceXZ(m->Position(), p->Position());
    if (d > 400 && (!best || d < bestD)) best = m, bestD = d;
  }
  return best;
}

// The user does what lessons 2 to 4 ask: to the ball, then with it the
// pass (pad button 2), the through pass (0) and the lob (3) to a mate;
// with it towards the goal, the shot (1) once within 1680 units of its
// line (the depth of the shooting box the shot delay knows), again
// whenever he has the ball there, until one goes in (the third lesson
// confirms a goal from a shot); against the ball's holder the
// challenge (3). Each button is held for eight ticks of every thirty, but
// the tackle step's button is held all the while he is near the holder:
// that step counts a tackle made with the button down, and his tackles
// come when his marking finds the ball, not at the press, so a button held
// a quarter of the time counted only the few that happened to fall in it,
// and the lesson hung on the match's timing.
OrbaInput::PadState FollowTheLessons() {
  const Player* p = CONTROL_slot(0).player;
  if (!p || !p->team) return OrbaInput::PadState{};
  const std::int32_t state = GetTutorialState();
  const BALL_STATE_DEF& ball = BALL_state();
  const bool press = GAME_flow().tick % 30 < 8;
  OrbaInput::PadState pad{};
  if (state >= 10 && state <= 12) {
    if (ball.possessor != p) return Toward(p, ball.position);
    const Player* mate = PassMate(p);
    if (!mate) return pad;
    pad = Toward(p, mate->Position());
    if (press) pad.actions[state == 10 ? 2 : state == 11 ? 0 : 3].value = 255;
  } else if (state >= 15 && state <= 17) {
    if (ball.possessor != p) return Toward(p, ball.position);
    const float goalZ = p->team->end == 0 ? PITCH_constants().halfLength : -PITCH_constants().halfLength;
    pad = Toward(p, COORD3{0, 0, goalZ});
    if (press && std::fabs(goalZ - p->Position().z) < 1680) pad.actions[1].value = 255;
  } else if (state == 19 || state == 20) {
    const Player* holder = ball.possessor;
    if (holder == p) return pad;
    pad = Toward(p, holder ? holder->Position() : ball.position);
    if ((press || state == 20) && holder && holder->team != p->team &&
        MATH_distanceXZ(holder->Position(), p->Position()) < 200)
      pad.actions[3].value = 255;
  }
  return pad;
}

struct Lesson {
  std::int32_t kind, mode, players, cpu;
  std::vector<std::int32_t> states;
  std::int32_t ticks = kLessonTicks;  // the test's guard on the lesson's match
  std::int32_t men[2] = {11, 11};     // each side's men on the pitch throughout
  bool keeperOn[2] = {true, true};
};

// The state hash at the end of each tick of the lesson's match.
std::vector<std::uint64_t> g_hashes;
void WatchLessonAndHash(TickSection section) {
  if (section == TICK_SECTION_END) g_hashes.push_back(GAME_stateHash());
  WatchLesson(section);
}

// Plays the lesson's match from the record through the user's pad; the
// tutorial states it went through are in g_states, its per-tick state
// hashes in g_hashes.
void UserPad::PlayLesson(const Lesson& l) {
  record->hasPracticeScenario = 1;
  record->practiceScenarioId = l.kind;
  Settings::Instance().SetInt("PRACTICE_MODE", l.mode);
  Settings::Instance().SetInt("PRACTICE_PLAYERS", l.players);
  Settings::Instance().SetInt("PRACTICE_PLAYERS_CPU", l.cpu);
  g_states.clear();
  g_sides = SidesSeen{};
  g_hashes.clear();
  g_script = &FollowTheLessons;
  GAME_setTickProfiler(&WatchLessonAndHash);
  g_mainLoopState = 0;
  g_lessonTicks = l.ticks;
  PlayMatch();
  if (!g_states.empty() && g_states[0] == 0) g_states.erase(g_states.begin());
}

// The shooting lesson waits for a goal from a shot into the opponents'
// net, and the user shoots again after every miss, save or loss of the
// ball, as a user would: against their full side his third shot goes in,
// some 75 seconds into the match; the guard leaves room.
const Lesson kShootingLesson = {2, 32, 11, 0, {15, 16, 17, 0}, 600 * 50};  // ten minutes at 50 ticks a second

TEST_F(UserPad, TheSecondThirdAndFourthLessonsArePlayedThroughByTheUsersPad) {
  const Lesson lessons[] = {
      {1, 31, 11, 0, {9, 10, 11, 12, 14, 0}},
      kShootingLesson,
      // The tackling lesson: eight home men, the goalkeeper kept, against
      // the away side's last four, its goalkeeper gone.
      {3, 33, 8, 4, {18, 19, 20, 21, 0}, kLessonTicks, {8, 4}, {true, false}},
  };
  for (const Lesson& l : lessons) {
    PlayLesson(l);
    ASSERT_FALSE(g_states.empty()) << l.mode;
    EXPECT_EQ(g_states, l.states) << "mode " << l.mode;
    EXPECT_LT(GAME_flow().tick, g_lessonTicks) << "mode " << l.mode;
    for (int t = 0; t < 2; ++t) {
      EXPECT_EQ(g_sides.fewest[t], l.men[t]) << "mode " << l.mode << " side " << t;
      EXPECT_EQ(g_sides.most[t], l.men[t]) << "mode " << l.mode << " side " << t;
      EXPECT_EQ(g_sides.keeperOn[t], l.keeperOn[t]) << "mode " << l.mode << " side " << t;
    }
    EXPECT_EQ(g_sides.strayTicks, 0) << "mode " << l.mode;
  }
}

// The peers of a lesson's match compute the same state whatever each played
// before in its process: the shooting lesson played again after the passing
// lesson gives the hash stream it gave as the process's first match.
TEST_F(UserPad, ALessonAfterAnotherMatchGivesTheSameHashStream) {
  PlayLesson(kShootingLesson);
  const std::vector<std::uint64_t> first = g_hashes;
  ASSERT_EQ(g_states, kShootingLesson.states);
  PlayLesson({1, 31, 11, 0, {}});
  PlayLesson(kShootingLesson);
  std::size_t tick = 0;
  while (tick < first.size() && tick < g_hashes.size() && g_hashes[tick] == first[tick]) ++tick;
  EXPECT_EQ(tick, first.size()) << "the lesson parts from its first play at tick " << tick;
  EXPECT_EQ(g_hashes.size(), first.size());
}

}  // namespace
