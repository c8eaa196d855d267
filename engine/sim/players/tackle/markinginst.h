#pragma once
// The marking instance: what a marker's actor plays while he marks his man
// or contains the carrier in task 31. On a channel of its own it plays the
// locomotion (a move group chosen by the body contact and the distance to
// the guard station) or a canned move (the shielding step), and each tick
// it turns the commands the task handed to the actor (speed limit, target
// direction and facing) into speed, travel direction and facing of that
// move group within the locomotion's rates.
#include <cstdint>

#include "engine/platform/util/engmath.h"
#include "engine/sim/players/anim/channel.h"
#include "engine/sim/players/anim/instance.h"

struct Player;
struct MarkingState;

namespace MOVERT {
class MoveGroup;

// How the task's mode of this tick wants its commands steered by the
// locomotion: not at all (the goal-line mode), guarding, pressing, stick
// assist, free.
enum class MarkSteer : std::uint8_t { kNone, kGuard, kPress, kStick, kFree };

class MarkingInstance : public SequenceInstance {
 public:
  // From the actor's locomotion: the travel offset from the facing, the
  // speed and the stride phase.
  MarkingInstance(Player* player, float directionOffset, float speed, float phase, void* channelParameter);
  ~MarkingInstance() override;
  static std::uint32_t TypeHash();

  void EvaluatePose(PoseTree* pose, ClipNodeCache* caches, int flags) override;
  void Advance(float dt) override;
  void Start(const COORD3& root, float facing) override;
  const Sequence* GetSequence() override;
  float GetSpeed() override { return speed; }
  float GetMoveDirection() override { return moveDirection; }
  float GetPhase() override;
  float GetFacing() override;
  float GetTime() override;
  bool GetHandles(std::uint32_t* handle, std::uint32_t* second) override;
  float GetRemainingTime() override { return kNeverEnds; }
  int GetSequenceKind() override { return 6; }
  std::uint32_t GetTypeHash() override { return TypeHash(); }
  void SetRootPosition(const COORD3& p) override;
  void WriteState(StateWriter& out) override;
  bool IsFromBank(const AnimBank* bank) override;
  // Also the locomotion's, so that a collision's slow-down holds.
  virtual void SetSpeed(float x);  // 25

  // The man to mark (the task's record tells the old man's dribble that a
  // contact ended).
  void SetMarkedPlayer(Player* man) { markedPlayer = man; }
  // A copy of what the channel plays, for the actor that leaves this
  // instance (the channel itself while it still blends).
  SeqInstPtr SnapshotLocomotion();
  bool IsInGuardCone() const;
  // The shielding step against the man, when its test passes; true when it
  // started.
  bool TryShieldMove();
  bool ShieldPlaying() const { return static_cast<bool>(shieldMove); }
  // A move that carries the marker onto a pass he reacts to, from the
  // bank's reaction moves (category 2, the first 30): entered at about his
  // speed and run, ending 48 to 192 from where the ball will be, facing
  // along its run, his path clear of the ball's and not behind his man.
  // True when one started on the channel.
  bool TryPassReactionMove();
  // A user's marker on his own who pushes his stick while a canned move
  // (a pass reaction) still plays: inside the move's turn window for that
  // direction the move is cut and the move group comes back at the
  // actor's travel, speed and facing. True when it was cut.
  bool TryCutCannedMove(float direction);
  // The locomotion group the state asks for: the jostle in contact, the
  // trot while assisting against a carrier who may be challenged, the
  // marking group near the station, else the player's own.
  const MoveGroup* WantedMoveGroup() const;
  // The member flags the locomotion's stop and turn choice gets: bit 24
  // for a guard goal-side of his man faster than 4.5, or a free marker,
  // of marking class below 3; else -1.
  std::int32_t SteerMemberFlags() const;
  // Whether the marker stands goal-side of his man: nearer his own goal
  // line, or failing that nearer the middle across.
  bool IsGoalSideOfMan() const;
  // A pressing marker's commands go through the stop and turn steering
  // only while he faces more than kPressMoveFacing away from the ball, or
  // no shield move played in the last kPressMoveShieldTicks ticks.
  static constexpr float kPressMoveFacing = 0.25f;
  static constexpr std::int32_t kPressMoveShieldTicks = 60;
  bool PressAsksForMoves() const;
  // The stop or turn the locomotion chose for this tick's commands, for
  // the task to play on the actor (which thereby leaves this instance);
  // null when none. Taking it clears it.
  const Sequence* TakeTransition(float* facing);
  SequenceChannel* Channel() const { return channel.get(); }
  const SeqInstPtr& MoveInstance() const { return moveInstance; }

  SeqInstPtrImpl<SequenceChannel> channel;
  const MoveGroup* moveGroup = nullptr;
  SeqInstPtr moveInstance, turnMove, shieldMove;
  Player* player;
  Player* markedPlayer = nullptr;
  std::int32_t markingClass = 0;
  std::int32_t moveCounter = 0;
  std::int32_t shieldTick = -1;
  float targetSpeed = 0, targetDirection = 0, targetFacing = 0;
  float phase = 0, speed = 0, moveDirection = 0;
  bool stickAssist = false, urgent = false, inContact = false;
  bool reactionPlaying = false, shieldPlayed = false;
  // A user's marker holds still for a few ticks after control switched to
  // him while there is a carrier (longer after an automatic switch).
  bool userControlled = false, switchHold = false;
  std::int32_t switchHoldTicks = 0;
  // Set by the task each tick; free mode strafes when slow.
  MarkSteer steerMode = MarkSteer::kNone;
  bool steerStrafe = false;
  // The locomotion set speed, travel and facing of the move group itself
  // this tick.
  bool facingFromChannel = false;
  std::int32_t steerTick = -1;
  const Sequence* transition = nullptr;
  float transitionFacing = 0;
  void* channelParameter;

 private:
  void PlayMoveGroup(const MoveGroup* group, float directionOffset, float blend);
  void UpdateMoveGroup();
  bool PlayCannedMove(SeqInstPtr& move, float dt);
  void ApplyCommands(float dt);
  void Steer();
  void ReadBack();
  void UpdateSwitchHold();
  const MarkingState* State() const;
};

}  // namespace MOVERT

// The marking instance the player's actor plays, or null.
MOVERT::MarkingInstance* MARKINST_of(const Player* p);
// Builds one for the player from a travel offset, speed and stride phase;
// null when the pool is full.
MOVERT::SeqInstPtr MARKINST_build(Player* p, float directionOffset, float speed, float phase);
// Builds one from the actor's locomotion and plays it with a blend of 8
// ticks; null when the pool is full (the actor keeps what it plays).
MOVERT::MarkingInstance* MARKINST_play(Player* p);
