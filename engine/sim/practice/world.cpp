// The practice world over the landed simulation, and the match loop's
// entries of practice mode and the tutorial: the tick step, the start of
// play, the match initialisation, the kick-off point, the lesson state and
// the listeners on the match's event bus.
#include <cstdlib>
#include <cstring>

#include "engine/data/db/langdb.h"
#include "engine/platform/data/datafile.h"
#include "engine/platform/shell/shell.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/setup.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/match/rules/ruleneighbours.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/practice/practice.h"
#include "engine/sim/practice/tutorial.h"

namespace {
PracticeWorld g_practiceStandIn;
PracticeWorld* g_practiceWorld = &g_practiceStandIn;
}  // namespace

void PRACTICE_setWorld(PracticeWorld* world) { g_practiceWorld = world ? world : &g_practiceStandIn; }
PracticeWorld& PRACTICE_world() { return *g_practiceWorld; }

std::int32_t PracticeWorld::GameMode() { return GAME_flow().practiceMode; }
// The match's ticks counted in sixtieths of a second: the drills and the
// lessons time themselves in those, whatever the simulation's tick rate.
namespace {
float PracticeSixtieths() {
  const std::int32_t perSecond = GAME_tunables().ticksPerSecond > 0 ? GAME_tunables().ticksPerSecond : 50;
  return float(GAME_flow().tick) * 60.0f / float(perSecond);
}
}  // namespace
float PracticeWorld::MatchTick() { return PracticeSixtieths(); }

bool PracticeWorld::LoadText(const char* name, std::string* out) {
  std::size_t size = 0;
  OrbaZorvakFileLoader& loader = OrbaZorvakFileLoader::Instance();
  void* data = loader.LoadSized(name, &size);
  if (!data) return false;
  const char* text = static_cast<const char*>(data);
  out->assign(text, strnlen(text, size));
  loader.Free(data);
  return true;
}

const Player* PracticeWorld::BallHolder() { return BALL_state().possessor; }
COORD3 PracticeWorld::BallPosition() { return BALL_state().position; }
float PracticeWorld::HeadingToBall(const Player* p) { return p ? p->GetHeadingToBall() : 0.0f; }
Player* PracticeWorld::TeamPlayer(std::int32_t team, std::int32_t index) { return PLAYERS_get(team, index); }
void PracticeWorld::SetMoveTarget(Player* p, const COORD3& target) { p->SetMoveTarget(target); }
void PracticeWorld::PutAt(Player* p, const COORD3& point) {
  if (!p->actor) return;
  p->actor->SetPosition(point);
  p->SetMoveTarget(point);
}
void PracticeWorld::SetFacing(Player* p, float facing) {
  if (p->actor) p->actor->SetFacing(facing);
}
// Task updates repeat every tick while their checkpoint is next: a player
// already on the task keeps it running rather than entering it again.
void PracticeWorld::SetTask(Player* p, std::int32_t task) {
  if (p->task != task) PLAYER_setTask(p, task, false, 0, 0, nullptr);
}
// The rules' practice restart: its set-up starts the next attempt.
void PracticeWorld::RestartPlay() { RULES_practiceRestart(); }

namespace {
TutorialHost g_tutorialStandIn;
TutorialHost* g_tutorialHost = &g_tutorialStandIn;
}  // namespace

void TUTORIAL_setHost(TutorialHost* host) { g_tutorialHost = host ? host : &g_tutorialStandIn; }
TutorialHost& TUTORIAL_host() { return *g_tutorialHost; }

std::int32_t TutorialHost::GameMode() { return GAME_flow().practiceMode; }
float TutorialHost::MatchTick() { return PracticeSixtieths(); }
// A text id the database lacks reads as the empty text.
std::string TutorialHost::Text(std::int32_t id) {
  const InlineString s = Tabrin::Database::LangDB::Instance().GetString(id);
  return std::string(s.c_str(), std::size_t(s.size()));
}
void TutorialHost::SetLoopState(std::int32_t state) { g_mainLoopState = state; }
bool TutorialHost::NextLessonRestart() { return g_mainLoopState == kTutorialNextLessonLoopState; }
const Player* TutorialHost::BallHolder() { return BALL_state().possessor; }
const Player* TutorialHost::PreviousHolder() { return BALL_state().lastPossessor; }
bool TutorialHost::SameSide(const Player* a, const Player* b) { return a && b && a->team == b->team; }
bool TutorialHost::HasPadRecord(const Player* p) { return p && p->controller; }
std::int32_t TutorialHost::PadControl(const Player* p, std::int32_t control) {
  return p && p->controller ? PAD_getControl(p->controller, control) : 0;
}
bool TutorialHost::KeeperHolding(const Player* p) { return p && GK_holdsBall(p); }
bool TutorialHost::InGoalZone(const Player* p) {
  if (!p || !p->actor) return false;
  const COORD3 at = p->actor->RootPosition();
  return PITCH_isInAnyPenaltyArea(&at);
}
bool TutorialHost::PlayStateBit1() { return (GAME_flow().matchFlags & MF_RESTART_CLEAR_02) != 0; }
// Timer B's restart goes through the stop of play and its presentation;
// the tutorial's own restarts at once.
void TutorialHost::RestartPlay(std::int32_t kind) {
  if (kind == 1) RULES_practiceNextAttempt();
  else PRACTICE_world().RestartPlay();
}

// The shared hooks: the tutorial's half first, then practice's.
void PRACTICE_scriptStep() {
  TutorialTick();
  PracticeTick();
}

// A tutorial match starts its lessons afresh, unless the loop restarts it
// for the next lesson; other matches leave the input layer alone.
void PRACTICE_matchInit() {
  TutorialHost& h = TUTORIAL_host();
  const std::int32_t mode = h.GameMode();
  if (mode >= kTutorialFirstMode && mode <= kTutorialAllLessonsMode && !h.NextLessonRestart()) TutorialReset();
  PracticeReadSetup();
}

void PRACTICE_startPlay() {
  TutorialStartPlay(false);
  PracticeStartAttempt();
  // A drill starts with its players where it places them: the restart
  // puts them there (nothing else would carry them to their points before
  // play resumes), and their movement target holds them.
  PracticePutPlayers();
  PracticePlacePlayers();
  for (std::int32_t t = 0; t < 2; ++t) {
    PracticeSetFacings(t);
    PracticeSetTasks(t);
  }
}

bool PRACTICE_kickOffPoint(float* x, float* y, float* z) {
  COORD3 p{0, 0, 0};
  const bool given = PracticeGetBallStart(&p);
  *x = p.x;
  *y = p.y;
  *z = p.z;
  return given;
}

std::int32_t PRACTICE_stage() { return GetTutorialState(); }

namespace {
void PracticeSharedListener(std::int32_t id, const void* payload) {
  TutorialOnEvent(id, payload);
  PracticeOnEvent(id, payload);
}
}  // namespace

void PRACTICE_registerListeners() {
  // The tutorial's events, then practice's own. Each is registered at least
  // as long as the records the two read, so a shorter sender's record
  // reaches them zero-padded.
  static constexpr std::int32_t kEvents[] = {142, 130, 84, 125, 122, 129, 121, 123,
                                             208, 25,  26, 61,  82,  91,  143, 144};
  constexpr std::int32_t kRead = 40;
  for (const std::int32_t id : kEvents) {
    const std::int32_t size = kEventPayloadBytes[id];
    EVENTBUS_register(id, size > kRead ? size : kRead, PracticeSharedListener);
  }
}
