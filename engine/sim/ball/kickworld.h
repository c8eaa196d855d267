#pragma once
// What the shooting and passing systems and the goalkeeper alert ask of the
// players, the teams, the team AI, the goalkeepers and the match flow beyond
// what the ball already asks through BallPlayers and BallMatchFlow. The
// owners of those records implement it; until they land, the ball's sandbox
// stands in.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;
class PassingSys;

// The dribble instance the player's actor plays (start tick, turn, speed
// and state number).
struct DribbleInstanceInfo {
  std::int32_t startTick;
  float turn;
  float speed;
  std::int32_t state;
};

// A user-controlled player's controller record: its float value A, its
// count B and the stick direction.
struct PadControllerInfo {
  float a;
  std::int32_t b;
  float stickDirection;
};

// The player's current animation instance as the displacement prediction
// reads it: the djb2 hash of its type name, its remaining time and facing,
// the root motion to its end (distance and heading change, for a contact
// pole the contact sub-sequence's), the sequence's end speed when it has
// one, and the channel speed.
struct AnimMotionInfo {
  std::uint32_t typeHash;
  float remaining;
  float facing;
  float rootDistance;
  float rootHeading;
  bool hasEndSpeed;
  float endSpeed;
  float channelSpeed;
};

// An entry of the AI positioning's player-relation record.
struct RelationEntry {
  const Player* player;
  float angle;     // turns
  float distance;
};

struct OneTwoInfo {
  std::int32_t state;
  const Player* passer;
  const Player* runner;
  COORD3 target;
};

// The goalkeeper's interception plan against the forecast.
struct KeeperPlan {
  float a;
  std::int32_t crossingTick;
  float b;
  std::int32_t lowTick;
  float distance;
};

// The team AI's cross and lofted-pass targets.
struct CrossTargetAnswer {
  COORD3 target;
  COORD3 second;
  std::int32_t ticks;
  float a, b;
  std::int32_t flag;
};
struct LobTargetAnswer {
  COORD3 target;
  std::int32_t ticks;
  float a, b, c;
};

class KickWorld {
 public:
  virtual ~KickWorld() = default;

  // --- Players ---------------------------------------------------------------
  // The attribute as a fraction in [0, 1]; unaffected skips the match's
  // modifiers (form, fatigue).
  virtual float AttributeFraction(const Player* p, std::int32_t index, bool unaffected) = 0;
  virtual bool IsLeftFooted(const Player* p) = 0;
  virtual COORD3 Velocity(const Player* p) = 0;
  virtual float MoveDirection(const Player* p) = 0;
  virtual float AnimationSpeed(const Player* p) = 0;
  // In [0, 1]; mode 1 is the clearance's reading.
  virtual float Pressure(const Player* p, std::int32_t mode) = 0;
  virtual std::int32_t TaskStartTick(const Player* p) = 0;
  // The tick and value of the last recorded action; the result is the
  // player's last-action flag.
  virtual bool LastAction(const Player* p, std::int32_t* tick, float* value) = 0;
  virtual bool DribbleInstance(const Player* p, DribbleInstanceInfo* out) = 0;
  // The shot's contest test: the dribble task's, task 31's, or the first
  // touch's contest flag, by the player's task.
  virtual bool ShotContested(const Player* p) = 0;
  // The passer is in the contested dribble state.
  virtual bool InContestedDribble(const Player* p) = 0;
  // The opponent contesting the passer is himself in a contested state.
  virtual bool ContesterContested(const Player* p) = 0;
  virtual bool PadController(const Player* p, PadControllerInfo* out) = 0;
  // The manual aim point the player's controller reports (a pointer's
  // ground point); false without a controller or with no point aimed.
  virtual bool ManualAimPoint(const Player* p, COORD3* out) = 0;
  // The dribble task with its flag set.
  virtual bool InFlaggedDribble(const Player* p) = 0;
  // The dribble or first-touch touch value.
  virtual std::int32_t TouchValue(const Player* p) = 0;
  virtual std::int32_t TaskDataKind(const Player* p) = 0;
  // 1 for a player whose head is 96 units high.
  virtual float BodyHeightFactor(const Player* p) = 0;
  // wrap(the actor's target facing - its facing).
  virtual float TurnStillToMake(const Player* p) = 0;
  // False without an instance.
  virtual bool AnimMotion(const Player* p, AnimMotionInfo* out) = 0;
  virtual float SpeedValue(const Player* p) = 0;
  // Ticks the player needs to reach the point at his speed value.
  virtual float ReachTicks(const Player* p, const COORD3& point) = 0;
  // Ticks a runner needs to cover a distance along a heading at his run
  // speed.
  virtual float RunTicks(const Player* p, float distance, float heading) = 0;
  // The current instance is a canned, blended-contact or contact-pole one.
  virtual bool PlaysContactSequence(const Player* p) = 0;
  virtual bool PlaysMoveGroup(const Player* p) = 0;
  // Plays the marking move group on the keeper's actor at his current speed
  // and phase toward his travel direction, with a blend of 6 ticks.
  virtual void PlayMarkingMove(const Player* p) = 0;
  virtual void SetTask(const Player* p, std::int32_t task) = 0;
  virtual bool PassTargetLocked(const Player* p) = 0;
  // The ball's next-touch point; false when no touch is claimed.
  virtual bool NextTouchPoint(COORD3* point) = 0;
  // The user pad's mode, -1 without a pad.
  virtual std::int32_t PadMode(const Player* p) = 0;

  // --- Teams ------------------------------------------------------------------
  virtual std::int32_t PlayerCount(std::int32_t side) = 0;
  virtual const Player* PlayerAt(std::int32_t side, std::int32_t i) = 0;
  virtual std::int32_t UserCount(std::int32_t side) = 0;
  virtual std::int32_t LevelValue(std::int32_t side) = 0;
  virtual bool BackPassFlag(std::int32_t side) = 0;
  virtual const Player* BallHolder(std::int32_t side) = 0;
  // The player the team record designates for the open-space lanes.
  virtual const Player* DesignatedPlayer(std::int32_t side) = 0;

  // --- Match flow ---------------------------------------------------------------
  virtual std::int32_t CpuSetting(std::int32_t index) = 0;
  virtual std::int32_t EventListCount() = 0;
  virtual void RecordShot(std::int32_t side, const Player* p, bool onTarget, std::int32_t zero,
                          std::uint32_t flags) = 0;
  virtual bool PracticeModes30To34() = 0;

  // --- Team AI ------------------------------------------------------------------
  virtual const Player* PickPassReceiver(PassingSys* pass, std::int32_t first, std::int32_t second,
                                         std::int32_t excluded, const Player** secondCandidate) = 0;
  virtual const Player* PickLobReceiver(PassingSys* pass) = 0;
  virtual std::int32_t GroundPassTarget(PassingSys* pass, COORD3* target, std::int32_t* ticks, bool flag) = 0;
  virtual std::int32_t ThroughPassTarget(PassingSys* pass, COORD3* target, std::int32_t* ticks, bool flag) = 0;
  virtual void CrossTarget(PassingSys* pass, bool ground, bool flag, CrossTargetAnswer* out) = 0;
  virtual void LobTarget(PassingSys* pass, bool through, bool flag, LobTargetAnswer* out) = 0;
  virtual bool OneTwo(OneTwoInfo* out) = 0;
  virtual void StartOneTwo(const Player* p) = 0;
  // The relation record's entries of the kind within the radius, nearest
  // first; the count written.
  virtual std::int32_t CollectRelations(RelationEntry* out, std::int32_t max, std::int32_t kind, float radius) = 0;
  virtual void LimitLobReach(std::int32_t reachKind, COORD3* target, std::int32_t* ticks) = 0;
  virtual float ScorePassTarget(const Player* passer, const COORD3& point, std::int32_t ticks, const Player* receiver,
                                float weight, bool flag) = 0;
  virtual bool InTeamZone(const Player* p, const COORD3& point) = 0;

  // --- Goalkeepers ----------------------------------------------------------------
  virtual bool CanBreakOffMove(const Player* keeper) = 0;
  virtual void SetAlertedFlag(const Player* keeper, std::int32_t value) = 0;
  virtual void ClearSaveRoll() = 0;
  virtual void ResetShotLog() = 0;
  virtual void SetBallHeldMark(const Player* p, std::int32_t value) = 0;
  virtual void DeferAlert(const Player* keeper, const Player* kicker, float curl, std::int32_t flags, float factor,
                          std::int32_t ticks) = 0;
  virtual bool PlanInterception(const Player* keeper, KeeperPlan* plan, float fraction) = 0;
  virtual bool RollSave(const Player* keeper) = 0;
  virtual void LogShotKind(std::int32_t kind) = 0;
  virtual bool DecideSave(const Player* keeper, std::int32_t kind, const KeeperPlan& plan, bool* reaim,
                          COORD3* savePoint, std::int32_t* ticks) = 0;
  virtual std::int32_t ActionState(const Player* keeper) = 0;
  virtual void ClearActionPlan(const Player* keeper) = 0;
  virtual void SetAlertSerial(const Player* keeper, std::int32_t serial) = 0;
};

void KICKSYS_connect(KickWorld* world);
KickWorld* KICKSYS_world();
