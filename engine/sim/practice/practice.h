#pragma once
// Practice mode (game mode 27): drills read from "npracticesetup.txt" (how
// many tasks, which first) and "npractice.txt" (the tasks). Each attempt
// places the ball and the players, hands out tasks and then judges the play
// against the task's checkpoints, fail points and time limit; its end
// restarts play, which starts the next attempt.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/platform/util/engmath.h"
#include "engine/sim/match/rules/rules.h"

struct Player;

constexpr int kPracticeMaxEntries = 32;  // checkpoints, fail points, task updates, tasks
constexpr int kPracticeTeamPlayers = 11;
constexpr std::int32_t kPracticeGameMode = 27;
constexpr std::int32_t kPracticeDefaultTimeLimit = 99;  // seconds
constexpr std::int32_t kPracticeEndDelay = 2;           // seconds after the deciding moment
constexpr std::int32_t kPracticeAreaFailKind = 68;
constexpr float kPracticeNoPosition = -4000.0f;
constexpr float kPracticeTicksPerSecond = 60.0f;

struct PracticeCheckRecord {
  std::int32_t event;
  float f[10];
};

struct PracticeTaskUpdate {
  std::int32_t team;
  std::int32_t count;
  std::int32_t players[kPracticeTeamPlayers];
  std::int32_t checkpoint;
  std::int32_t task;
};

struct PracticePlayerInit {
  float x, y, z;
  float facing;  // -1: unchanged
  std::int32_t task;  // -1: none
};

struct PracticeState {
  std::int32_t taskCount;
  std::int32_t currentTask;
  std::int32_t done[kPracticeMaxEntries];
  COORD3 ballStart;
  std::int32_t checkpointCount;
  std::int32_t checkpointEvents[kPracticeMaxEntries];
  std::int32_t failCount;
  std::int32_t failEvents[kPracticeMaxEntries];
  PracticeCheckRecord checkpoints[kPracticeMaxEntries];
  PracticeCheckRecord failPoints[kPracticeMaxEntries];
  std::int32_t taskUpdateCount;
  PracticeTaskUpdate taskUpdates[kPracticeMaxEntries];
  PracticePlayerInit players[2 * kPracticeTeamPlayers];
  std::int32_t timeLimit;
  std::uint8_t runPastCompletion;
  std::int32_t nextCheckpoint;
  std::uint8_t failed;
  std::int32_t failSecond, completionSecond;
  std::int32_t failedAttempts;
  float startTick;
  float elapsed;
  // An attempt has run since the setup file was read (so the next start
  // judges it), and its end has been asked for.
  std::uint8_t attemptRan;
  std::uint8_t ending;
  // The last checkpoint was reached (and ends the attempt): a task without
  // checkpoints runs to its time limit.
  std::uint8_t completed;
  std::string script;
};

// What practice mode reads and changes in the match. The stand-in reads the
// landed simulation; tests install their own.
class PracticeWorld {
 public:
  virtual ~PracticeWorld() = default;
  virtual std::int32_t GameMode();
  virtual float MatchTick();
  // The whole text of a data file; false when it cannot be read.
  virtual bool LoadText(const char* name, std::string* out);
  virtual const Player* BallHolder();
  virtual COORD3 BallPosition();
  virtual float HeadingToBall(const Player* p);
  virtual Player* TeamPlayer(std::int32_t team, std::int32_t index);
  virtual void SetMoveTarget(Player* p, const COORD3& target);
  // Puts the player at the point at once.
  virtual void PutAt(Player* p, const COORD3& point);
  virtual void SetFacing(Player* p, float facing);
  virtual void SetTask(Player* p, std::int32_t task);
  // Restarts play (dead ball, restart for the side of the last restart).
  virtual void RestartPlay();
};
void PRACTICE_setWorld(PracticeWorld* world);  // null: the stand-in
PracticeWorld& PRACTICE_world();

PracticeState& PRACTICE_state();

// Reads the setup text (task count, first task) and clears the done marks.
void PracticeParseSetup(std::string_view text);
// Resets the attempt's records and parses the block of `task` from text.
void PracticeResetAttempt();
void PracticeParseTask(std::string_view text, std::int32_t task);

// Hooks of the match code; inert outside game mode 27.
void PracticeReadSetup();
void PracticeStartAttempt();
bool PracticeGetBallStart(COORD3* out);
void PracticePlacePlayers();
// The restart set-up's placing in game mode 27: every player the drill
// places is put at his point, where he then stands.
void PracticePutPlayers();
void PracticeSetFacings(std::int32_t team);
void PracticeSetTasks(std::int32_t team);
void PracticeTick();
void PracticeOnEvent(std::int32_t event, const void* payload);
bool PracticeIsFailKind(std::int32_t kind);

// Readers for the front end.
std::int32_t PracticeCurrentTask();
std::int32_t PracticeTaskCount();
std::int32_t PracticeNextCheckpoint();
std::int32_t PracticeCheckpointCount();
float PracticeElapsed();
std::int32_t PracticeTimeLimit();
bool PracticeFailed();
std::int32_t PracticeFailedAttempts();

// The payload records practice and the tutorial read. Events 82 and 144
// carry a player first; event 130 (a goal) the beaten keeper, the scorer
// and two flag bytes; event 143 a flag byte and a value.
struct PracticePlayerFields {
  const Player* player;
};
using PracticeGoalFields = RulesGoalFields;
struct PracticeValueFields {
  std::uint8_t flag;
  std::int32_t value;
};
