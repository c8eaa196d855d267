/*
 * Declares sequence data that gets its motion from other sequences, and the instances that play
 * it. Lists hold pointers to member sequences; blended contacts and composites turn a parameter
 * into a ContactBracket, two canned members and a weight, on which the pose, turn and root queries
 * can rest. The query methods are const and take time, parameter and mirror as arguments, so what
 * changes during play lives in the instances and in the camera player. Those hold raw pointers to
 * the sequence data, which therefore has to outlive them.
 */
#pragma once
// The combining kinds (sequence lists, blended contacts, composites), the
// ball and camera sequences with the camera player, and the two instances
// that choose their motion while they play: contact poles and branching
// touches.
#include <cstdint>

#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/channel.h"

namespace MOVERT {

// Members are held as base pointers, so a list can hold other lists as well as canned clips; a
// reader has to check GetKind before casting one. ReadMembers is protected so that the derived
// kinds can fill the same two fields from their own Build.
class SequenceList : public Sequence {
 public:
  int GetKind() const override { return kKindList; }
  static Sequence* Build(SequenceBuild& b);
  float GetFirstMemberStartSpeed() const;
  float GetFirstMemberStartPhase() const;
  float GetFirstMemberDirectionOffset() const;

  // The eight-bit count limits a list to 255 members. With a count of zero, members may still be
  // null, so loops have to be bounded by the count.
  std::uint8_t memberCount = 0;
  const Sequence** members = nullptr;

 protected:
  bool ReadMembers(SequenceBuild& b);
};

struct ContactEntry {
  std::int32_t time = 0;
  float a = 0, b = 0, c = 0;
  const CannedSequence* member = nullptr;
};

// A default bracket has null members and zero weight. Zero is also an ordinary weight, so test the
// pointers, not the weight, to see whether a bracket was filled.
struct ContactBracket {
  const CannedSequence* lower = nullptr;
  const CannedSequence* upper = nullptr;
  float weight = 0;
};

class BlendedContact : public SequenceList {
 public:
  int GetKind() const override { return kKindBlendedContact; }
  // The arguments differ from those of CompositeSequence::WriteState, where mirror comes straight
  // after the writer and a parameter comes last. Both lists mix floats and a bool, which convert
  // silently, so a swapped argument still compiles.
  virtual void WriteState(StateWriter& out, float time, float facing, std::int32_t wantedTime, bool mirror) const;
  static Sequence* Build(SequenceBuild& b);

  void GetContactTimeRange(std::int16_t* earliest, std::int16_t* latest) const;
  bool FindBracket(float t, const ContactEntry** lower, const ContactEntry** upper) const;
  // 0 with nothing written when the bracket fails.
  float BracketWeight(float t, ContactBracket* out) const;
  bool GetContactValues(float t, float* a, float* b, float* c) const;
  const CannedSequence* NearestMember(float t) const;
  float TurnBetween(float t, float t0, float t1, bool m) const;
  COORD3 RootOffsetAt(float t, float x, bool m) const;
  Motion RootMotionBetween(float t, float t0, float t1, float tref, bool m) const;
  void EvaluateAt(float t, float facing, float x, bool m, PoseTree* pose, ClipNodeCache* caches, int flags) const;

  ContactEntry* contacts = nullptr;
  // The range starts inverted, with earliest above latest, which suits a running minimum and
  // maximum: a single contact time of 340 turns both into 340. Left untouched, it reads as a range
  // holding no time.
  std::int16_t earliest = 1000, latest = 0;

 private:
  // Member times on the common clock x.
  bool MemberTimes(float t, float x, ContactBracket* br, float* tl, float* tu) const;
};

class CompositeSequence : public SequenceList {
 public:
  int GetKind() const override { return kKindComposite; }
  SequenceInstanceData* GetFollowOnData() const override;
  virtual int GetFollowOnCurve() const;                                                       // 3
  virtual void WriteState(StateWriter& out, bool mirror, float time, float facing, float parameter) const;  // 4
  static Sequence* Build(SequenceBuild& b);

  // Returns the bracket by value with no success flag, unlike BlendedContact::FindBracket, so a
  // caller has to look at the member pointers before using them.
  ContactBracket FindBracket(float p) const;
  void EvaluateAt(float p, float facing, bool m, float x, PoseTree* pose, ClipNodeCache* caches, int flags) const;
  float TurnBetween(float p, float t0, float t1, bool m) const;
  COORD3 RootOffsetAt(float p, float x, bool m) const;
  Motion RootMotionBetween(float p, float t0, float t1, float tref, bool m) const;
  const CannedSequence* NearestMember(float p) const;
  const CannedSequence* FirstCanned() const;

  const Sequence* firstMember = nullptr;
  // The maximum starts at the lowest float and the minimum at the highest, so the first parameter
  // compared replaces both. Note that the maximum is declared first, which matters to positional
  // initialisation.
  float parameterMax = -3.4028235e38f, parameterMin = 3.4028235e38f;
  // Inverted as well: low starts at half a turn above zero and high at half a turn below, so low
  // above high marks a window not yet filled.
  float windowLow = 0.5f, windowHigh = -0.5f;
};

COORD3 OffsetByHeading(const COORD3& origin, float distance, float heading);

struct BallKey {
  std::int16_t time = 0, endTime = 0;
  float distance = 0, heading = 0, height = 0;
  float launchValue = 0;
  bool launch = false;
};

class BallSequence : public Sequence {
 public:
  int GetKind() const override { return kKindBall; }
  static Sequence* Build(SequenceBuild& b);
  const CannedSequence* GetPairedCanned() const;
  const BallKey* FindKeyInRange(float a, float b) const;
  const SequenceTag* FindTagInRange(int tagId, float a, float b) const;

  std::uint8_t keyCount = 0, ballTagCount = 0;
  std::uint16_t pairedCanned = 0;
  BallKey* keys = nullptr;
  SequenceTag* ballTags = nullptr;
};

// Separate in and out values and tangents let a key describe a jump in value or slope, where the
// curve arrives with one pair and leaves with the other.
struct CameraKey {
  std::uint16_t time = 0, reserved = 0, channel = 0, event = 0;
  float valueIn = 0, valueOut = 0, tangentIn = 0, tangentOut = 0;
};

class CameraSequence : public Sequence {
 public:
  int GetKind() const override { return kKindCamera; }
  static Sequence* Build(SequenceBuild& b);
  std::uint32_t keyCount = 0;
  std::uint32_t parameter1 = 0, parameter2 = 0;
  CameraKey* keys = nullptr;
};

// Play state for one camera sequence at a time. Setup has to come before Evaluate or PassEvents,
// since the key table, counts and origin they depend on start empty; a later Setup replaces the
// sequence being played.
class CameraSequencePlayer {
 public:
  static constexpr int kChannels = 13;
  static constexpr int kMaxKeys = 20;
  void Setup(const CameraSequence* sequence, float rotation, const COORD3& origin, bool mirror);
  float Evaluate(int channel, float time);
  bool PassEvents(float dt);
  float Time() const { return time_; }
  std::uint32_t Parameter(int i) const { return i == 0 ? parameter1_ : parameter2_; }
  // Keys left out of the last Setup (beyond 20 in a channel or an unknown channel).
  std::uint32_t DroppedKeys() const { return dropped_; }

 private:
  float ChannelValue(int channel, float x);
  const CameraSequence* sequence_ = nullptr;
  float time_ = 0;
  COORD3 origin_{0, 0, 0};
  float rotation_ = 0;
  bool mirror_ = false;
  // Borrowed pointers sorted by channel, not copies of keys, so the key array must stay in place
  // while the player is in use. The table has room for 13 times 20, or 260, keys; what does not
  // fit is counted in dropped_.
  const CameraKey* keys_[kChannels][kMaxKeys] = {};
  int counts_[kChannels] = {};
  const CameraKey* prev_[kChannels] = {};
  const CameraKey* next_[kChannels] = {};
  bool bracketValid_[kChannels] = {};
  float values_[kChannels] = {};
  float lastTime_ = 0;
  bool valid_ = false;
  std::uint32_t parameter1_ = 0, parameter2_ = 0;
  std::uint32_t dropped_ = 0;
};

// Contact poles: a list of composites chosen by parameter and direction.
const CompositeSequence* ChooseComposite(const SequenceList* pole, float p, float d, bool* fits);
const CannedSequence* ChooseMember(const SequenceList* pole, float p, float d, bool* fits);
void GetPoleParameterRange(const SequenceList* pole, float* low, float* high);
void GetPoleWindow(const SequenceList* pole, float* low, float* high);
const CannedSequence* FindBranchByDirection(const Sequence* sequence, const AnimBank* bank, float direction,
                                            int category, std::uint32_t flags);

// Plays a pole by way of one composite chosen from it. Parameter and direction can be changed
// through SetTarget while it plays, so a caller should not hold on to the results of Chosen or
// GetChosenMember across such a change.
class ContactPoleInstance : public SequenceInstance {
 public:
  ContactPoleInstance(const SequenceList* pole, float parameter, float direction, float rate, float time, bool mirror);
  static std::uint32_t TypeHash();

  void EvaluatePose(PoseTree* pose, ClipNodeCache* caches, int flags) override;
  void Advance(float dt) override;
  void Start(const COORD3& root, float facing) override;
  SeqInstPtrRet NextInstance() override;
  float GetBlendOutTime() override;
  float GetFollowOnFacing() override;
  int GetFollowOnCurve() override;
  float GetRate() override { return rate_; }
  const Sequence* GetSequence() override { return pole_; }
  float GetSpeed() override { return speed_; }
  float GetMoveDirection() override { return moveDirection_; }
  float GetTime() override { return time_; }
  bool GetHandles(std::uint32_t* handle, std::uint32_t* second) override;
  float GetRemainingTime() override;
  // Reports the canned kind although GetSequence returns the pole, which is a SequenceList. Code
  // that branches on this kind must not cast GetSequence to CannedSequence; GetChosenMember gives
  // the canned clip.
  int GetSequenceKind() override { return kKindCanned; }
  std::uint32_t GetTypeHash() override { return TypeHash(); }
  void SetFacing(float f) override;
  void SetRate(float rate) override { rate_ = rate; }
  void WriteState(StateWriter& out) override;
  bool IsFromBank(const AnimBank* bank) override;

  void SetTarget(float parameter, float direction);
  const CannedSequence* GetChosenMember() const;
  const SequenceList* Pole() const { return pole_; }
  const CompositeSequence* Chosen() const { return chosen_; }
  float Parameter() const { return parameter_; }
  float Direction() const { return direction_; }
  bool Mirror() const { return mirror_; }

 private:
  float FirstMemberDuration() const;
  // The members from here to time_ have no initialisers, so the constructor has to set each of
  // them. They are initialised in the order declared, which lets chosen_ be derived from pole_ but
  // not the reverse.
  const SequenceList* pole_;
  const CompositeSequence* chosen_;
  float parameter_, direction_, rate_;
  bool mirror_;
  float startTime_, time_;
  float startTurn_ = 0, baseFacing_ = 0, accumulatedTurn_ = 0, speed_ = 0, moveDirection_ = 0;
};

// Wraps an inner SequenceChannel and presents it as a single instance. The outer object keeps its
// own time and starting facing next to the channel's state, so changes made directly through Inner
// can leave the two out of step.
class BranchingTouch : public SequenceInstance {
 public:
  BranchingTouch(const CannedSequence* sequence, AnimBank* bank, void* graphContext, Actor* owner);
  static std::uint32_t TypeHash();

  void EvaluatePose(PoseTree* pose, ClipNodeCache* caches, int flags) override;
  void Advance(float dt) override;
  void Start(const COORD3& root, float facing) override;
  SeqInstPtrRet NextInstance() override;
  float GetBlendOutTime() override;
  float GetFollowOnFacing() override;
  int GetFollowOnCurve() override { return 0; }
  const Sequence* GetSequence() override { return sequence_; }
  float GetSpeed() override;
  float GetMoveDirection() override;
  float GetTime() override { return time_; }
  bool GetHandles(std::uint32_t* handle, std::uint32_t* second) override;
  float GetRemainingTime() override;
  int GetSequenceKind() override { return kKindCanned; }
  std::uint32_t GetTypeHash() override { return TypeHash(); }
  void SetRootPosition(const COORD3& p) override;
  void SetFacing(float f) override;
  void WriteState(StateWriter& out) override;
  bool IsFromBank(const AnimBank* bank) override;

  float targetDirection = 0;
  SequenceChannel* Inner() const { return inner_.get(); }

 private:
  void ReadBack();
  SeqInstPtrImpl<SequenceChannel> inner_;
  const CannedSequence* sequence_;
  float time_ = 0;
  float startFacing_ = 0;
  AnimBank* bank_;
};

}  // namespace MOVERT
