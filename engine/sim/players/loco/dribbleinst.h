#pragma once
// The dribble instance: what a player's actor plays while he runs with the
// ball at his feet. On a channel of its own it alternates between free
// running on a move group and a touch animation whose contact frame meets
// the ball; it moves the root, turns toward the ball's path, keeps the speed
// near the dribble task's target, predicts the next foot contacts and
// decides each touch. At a touch's contact the ball is kicked toward the
// touch's target and the dribbling code is called back.
#include <cstdint>

#include "engine/platform/util/engmath.h"
#include "engine/sim/players/anim/channel.h"
#include "engine/sim/players/anim/instance.h"

struct Player;
struct DribbleTouchRecord;

namespace MOVERT {
class AnimBank;
class MoveGroup;
class MoveGroupNOUPInstance;

class DribbleInstance;
// The contact callback (the ball was kicked at a contact): player, target,
// kick direction, the kick's ticks, the touch instance.
using DribbleContactCallback = void (*)(Player* player, const COORD3& target, float direction, std::int32_t ticks,
                                        SequenceInstance* touch);
// The touch-start callback: player, touch timer, the touch instance.
using DribbleTouchStartCallback = void (*)(Player* player, float timer, SequenceInstance* touch);

class DribbleInstance : public SequenceInstance {
 public:
  DribbleInstance(float speed, float targetSpeed, float phase, DribbleContactCallback contact,
                  DribbleTouchStartCallback touchStart, Player* player, AnimBank* bank, void* graphContext);
  ~DribbleInstance() override;
  static std::uint32_t TypeHash();

  void EvaluatePose(PoseTree* pose, ClipNodeCache* caches, int flags) override;
  void Advance(float dt) override;
  void Start(const COORD3& root, float facing) override;
  const Sequence* GetSequence() override;
  float GetSpeed() override;
  float GetMoveDirection() override;
  float GetPhase() override;
  float GetFacing() override;
  float GetTime() override;
  bool GetHandles(std::uint32_t* handle, std::uint32_t* second) override;
  int GetSequenceKind() override { return 6; }
  std::uint32_t GetTypeHash() override { return TypeHash(); }
  void SetRootPosition(const COORD3& p) override;
  void WriteState(StateWriter& out) override;
  bool IsFromBank(const AnimBank* bank) override;

  // --- what the dribble task and the touch choice use -------------------------------
  void SetTargetSpeed(float speed, bool sprint);
  void SetTargetDirection(float direction, bool steadyOnly);
  void SetSkill(float value) { skill = value; }
  bool GetContacts(std::int32_t* tick, COORD3* position, std::int32_t* tick2, COORD3* position2) const;
  bool PredictTravel(std::int32_t ticks, float targetSpeed, float* distance, float* speed) const;
  bool IsTouchDue() const;
  void SetShieldOpponent(const Player* opponent);
  void ClearShieldOpponent(const Player* opponent);
  SeqInstPtr GetCurrentInstance() const;
  bool IsBlending() const;
  SeqInstPtr TakeChannelInstance();
  bool TouchPlaying() const { return static_cast<bool>(touch_); }
  SequenceChannel* Channel() const { return channel_.get(); }

  // --- state (the touch choice of the dribble tables reads and writes it) ---
  Player* player;
  AnimBank* bank;
  const MoveGroup* moveGroup = nullptr;
  DribbleContactCallback contactCallback;
  DribbleTouchStartCallback touchStartCallback;
  float rootSpeed, animSpeed, targetSpeed;
  std::uint8_t sprint = 0;
  float topSpeed = 8.75f;
  float speedFloor;
  int gaitClass;
  float targetDirection = 0;
  float facingOffset = 0;
  float kickDirection = 0;
  float phase;
  float touchRate = 1;
  float skill = 0.5f;
  const DribbleTouchRecord* nextRecord = nullptr;
  const DribbleTouchRecord* playingRecord = nullptr;
  int sector = 0;
  float touchTimer;  // kNeverEnds when idle
  std::int32_t ticksAlive = 0, ticksSinceTouch = 0, touchCount = 0, coolDown = 0;
  std::uint8_t forcedTouch = 0, reevaluate = 0, hold = 0, shielding = 0, inContact = 0, chargeFlag = 0;
  const Player* shieldOpponent = nullptr;
  std::int32_t shieldTicks = 0;
  std::int32_t touchLockTick = 0;
  // The dribble task's counter that loosens the speed clamp (positive: on).
  std::int32_t speedCounter = 0;
  std::int32_t contactTick[2] = {-1, -1};
  COORD3 contactPosition[2]{{0, 0, 0}, {0, 0, 0}};
  struct TouchEnd {
    std::int32_t startTick = 0, endTick = 0;
    float rootTurn = 0, speed = 0;
    COORD3 position{0, 0, 0};
  } touchEnd;
  COORD3 kickTarget{0, 0, 0};
  std::int32_t kickTicks = 0;
  float kickDistance = 0;
  float kickHeight = 0;  // the lofted push's target height (0: along the ground)
  std::uint8_t loftedPush = 0;
  // A stop asked for (a wanted speed of 0 that must not chase the ball):
  // the next touch takes the ball dead where he comes to a stand.
  std::uint8_t stopAsked = 0;
  // The touch member chosen for the playing touch.
  const Sequence* touchMember = nullptr;

  // Internal steps (public for the touch choice).
  void ChooseMoveGroup();
  void SwapMoveGroup(const MoveGroup* group);
  void PredictContacts();
  void ExecuteContact();
  void UpdateTargetSpeed(float requested);
  void KeepBallInFront(float aim);

 private:
  void EndTouch();
  void StartTouch(float w);
  void PlayMoveGroup(float blend);
  SeqInstPtrImpl<SequenceChannel> channel_;
  SeqInstPtr moveInstance_;  // a MoveGroupNOUPInstance
  SeqInstPtr touch_;
  void* graphContext_;
  float requestedTargetSpeed_ = 0;
};

}  // namespace MOVERT

// What the dribble instance calls in the dribbling code and the player:
// the task's per-tick hook, the ball-release step at a contact, whether the
// player is the dribbling ball holder, a category-15 move started, a burst
// (consumed), a kick waiting to be struck and whether play is stopped. Set
// by the dribbling code at start-up; unset hooks do nothing and answer false.
struct DribbleHooks {
  void (*perTick)(Player* player) = nullptr;
  void (*releaseAtContact)(Player* player) = nullptr;
  bool (*isDribblingHolder)(const Player* player) = nullptr;
  void (*reportSkillMove)(Player* player, const MOVERT::Sequence* move) = nullptr;
  bool (*consumeBurst)(Player* player) = nullptr;
  bool (*kickWaiting)(const Player* player) = nullptr;
  bool (*holdActive)(const Player* player) = nullptr;
  bool (*playStopped)() = nullptr;
};
void DRIBBLE_setHooks(const DribbleHooks& hooks);
const DribbleHooks& DRIBBLE_hooks();
