/*
 * Runs the dribbling code in a test without a match around it: the scene connects itself as both
 * the locomotion and the dribble binding when constructed. Calls from the code under test come
 * back to its overrides, which read records held by side and index, answer with values the test
 * set beforehand, or count the call and keep its last arguments. A test sets tasks, sticks and
 * answers, steps the scene and then reads the counters. Since the bindings are reached through
 * free functions, constructing a scene replaces the one connected before it.
 */
#pragma once
// The dribbling tests' scene: the locomotion scene with a dribble record and
// the task fields for every player, the team AI's answers set by the test
// and the calls the dribbling code makes counted.
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/ball/control/firsttouch.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/players/loco/dribbleinst.h"
#include "engine/sim/players/loco/loco_testing.h"
#include "platform/testing/sourcedir.h"

namespace controltest {

// The text of the match's own sample bank.
inline std::string SampleBankText() {
  // A file that cannot be opened raises no error here: nothing is copied and the returned text is
  // empty.
  std::ifstream in(TestSourceDir() / "data/sample/engine/archive/animlist.txt");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class DribbleScene : public locotest::Scene, public DribblePlayers {
 public:
  DRIBBLE_INFO_DEF infos[2][11];
  DribblePlayerFields fields[2][11];
  std::int32_t situation = 9;
  bool phaseZero[2] = {false, false};
  Player* chaser[2] = {nullptr, nullptr};
  int touchStates = 0, reactions = 0, announcedTouches = 0, freeKicksForgotten = 0, announcedMoves = 0, shots = 0, looks = 0,
      followThroughs = 0, dribbleReports = 0;
  Player* lastTouchState = nullptr;
  std::int32_t lastTouchStateTicks = -1;
  std::int32_t lastMoveTicks = -1;
  bool lastMoveForced = false;
  COORD3 lastLook{0, 0, 0};
  // The last root alignment asked for: its ticks and the ball's offset from
  // the root at the contact.
  int alignments = 0;
  std::int32_t alignTicks = -1;
  float alignDx = 0, alignDz = 0;

  DribbleScene() {
    // The records have no initialisers of their own, so they are zeroed before the connects below
    // make them reachable.
    std::memset(infos, 0, sizeof infos);
    // The engine set-up's step connects the match's players: the scene's
    // own take their place.
    BALLPLAY_setupTouches();
    LOCO_connect(this);
    DRIBBLE_connect(this);
  }
  // The binding points at this object, so it is taken back before the scene's memory goes.
  ~DribbleScene() override { DRIBBLE_connect(nullptr); }

  // The side is masked to 0 or 1, but the index is used as it is and must lie in 0 to 10.
  DRIBBLE_INFO_DEF& I(const Player* p) { return infos[p->side & 1][p->index]; }
  DribblePlayerFields& F(const Player* p) { return fields[p->side & 1][p->index]; }
  // A user's pad: stick heading and magnitude.
  void Stick(Player* p, float heading, float magnitude) {
    locotest::Body& b = B(p);
    b.pad = true;
    // A magnitude of 0 centres the stick but leaves the pad on, so IsUser still answers true for
    // this player.
    b.stickOn = magnitude > 0;
    b.stick = heading;
    b.magnitude = magnitude;
  }

  DRIBBLE_INFO_DEF* Info(const Player* p) override { return &I(p); }
  DribblePlayerFields* Fields(const Player* p) override { return &F(p); }
  void SetTask(Player* p, std::int32_t task, std::int32_t, bool enter) override {
    // The task is kept twice: MatchTick picks the players to update by the body's copy, while the
    // player's own field has to agree with it. The sub-state and counter restart at 0, so a test
    // that wants another sub-state sets it after this call.
    B(p).task = task;
    p->task = task;
    F(p).subState = 0;
    F(p).counter = 0;
    // Only a dribble entered with the flag runs its enter step; other tasks are just recorded.
    if (enter && task == TASK_DRIBBLE) DRIBBLE_taskEnter(p);
  }
  std::int32_t Side(const Player* p) override { return p->side; }
  std::int32_t EndIndex(std::int32_t side) override { return sandbox.players.ends[side & 1]; }
  Player* PlayerAt(std::int32_t side, std::int32_t index) override { return P(side, index); }
  bool TeamInPhaseZero(std::int32_t side) override { return phaseZero[side & 1]; }
  bool StickDirection(const Player* p, float* heading) override { return PadStickHeading(p, heading); }
  float StickMagnitude(const Player* p) override { return PadStickMagnitude(p); }
  float KickPowerGauge(const Player*) override { return 0.5f; }
  bool SprintHeld(const Player* p) override { return B(p).sprint; }
  bool IsUser(const Player* p) override { return B(p).pad; }
  std::vector<std::pair<std::int32_t, std::int32_t>> picks;  // (tick, side)
  Player* ChooseBallChaser(std::int32_t side, const Player*) override {
    picks.emplace_back(SIM_now(), side);
    return chaser[side & 1];
  }
  void ReactToDribbler(std::int32_t, const Player*) override { ++reactions; }
  void EnterTouchState(Player* p, std::int32_t ticks) override {
    ++touchStates;
    lastTouchState = p;
    lastTouchStateTicks = ticks;
  }
  float TrapTouchValue(const Player* p) override { return static_cast<float>(trap_getTouchValue(p)); }
  std::int32_t ReachTicks(const Player*) override { return 10; }
  const Player* FindLookPartner(const Player*, float) override { return nullptr; }
  void LookAt(const Player*, const COORD3& point) override {
    ++looks;
    lastLook = point;
  }
  void AnnounceTouch(const Player*, std::int32_t, const COORD3&) override { ++announcedTouches; }
  COORD3 AlignRootToBall(Player* p, std::int32_t ticks, float dx, float dz, bool decay) override {
    ++alignments;
    alignTicks = ticks;
    alignDx = dx;
    alignDz = dz;
    // The base class still does the alignment, so the call is recorded without changing its
    // outcome.
    return DribblePlayers::AlignRootToBall(p, ticks, dx, dz, decay);
  }
  void ForgetFreeKick() override { ++freeKicksForgotten; }
  void AnnounceMove(const Player*, std::int32_t ticks, bool force) override {
    ++announcedMoves;
    lastMoveTicks = ticks;
    lastMoveForced = force;
  }
  void ReportDribbleLength(const Player*, std::int32_t) override { ++dribbleReports; }
  bool oneTwoTurn = false;
  int attackRuns = 0, clearances = 0;
  std::int32_t lastRunDelay = -1;
  bool OneTwoPasserTurn(const Player*) override { return oneTwoTurn; }
  void StartAttackRun(const Player*, const COORD3&, std::int32_t delay) override {
    ++attackRuns;
    lastRunDelay = delay;
  }
  void CountClearance(const Player*, bool) override { ++clearances; }
  bool leftFooted[2][11] = {};
  bool LeftFooted(const Player* p) override { return leftFooted[p->side & 1][p->index]; }
  float AttributeFraction(const Player* p, std::int32_t index) override {
    // The qualified name is needed: an unqualified call would find this override again and recurse
    // without end.
    return locotest::Scene::AttributeFraction(p, index);
  }
  void EnterFollowThrough(Player* p, const MOVERT::CannedSequence*, bool, std::int32_t, const COORD3&) override {
    ++followThroughs;
    // The sequence and its timing are ignored; the player just leaves the dribble, so MatchTick
    // stops updating him.
    SetTask(p, TASK_FOLLOW_THROUGH, 0, false);
  }
  // The sides' own lines (the offside line each holds), when set.
  bool linesSet = false;
  float ownLine[2] = {0, 0};
  bool OffsideLine(std::int32_t side, float* lineZ, float* attackSign) override {
    // Without lines the outputs stay untouched, so the caller has to check the result before
    // reading them.
    if (!linesSet) return false;
    *lineZ = ownLine[1 - (side & 1)];
    *attackSign = EndIndex(side) == 0 ? 1.0f : -1.0f;
    return true;
  }
  std::int32_t Situation() override { return situation; }
  void RecordShot(const Player*) override { ++shots; }
  void NotifyShotComing(const Player*) override {}
  std::int32_t shotLineClass = 1;
  std::int32_t ShotLineClass(const Player*) override { return shotLineClass; }

  // A tick of the match: ball and actors, then the dribbling players' task.
  void MatchTick() {
    // The ball and actors move first, so the dribblers decide on this tick's positions. The task
    // is read at each player's turn, so a change made by an earlier player's update counts for
    // those after him in the same tick.
    Tick();
    for (int s = 0; s < 2; ++s)
      for (int i = 0; i < 11; ++i)
        if (B(P(s, i)).task == TASK_DRIBBLE) DRIBBLE_update(P(s, i));
    Sync();
  }
};

}  // namespace controltest
