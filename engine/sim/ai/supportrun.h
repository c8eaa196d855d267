#pragma once
// Support attack runs: the off-the-ball run of an attacker that the support
// play starts, a small state machine built in place in the runner's block
// of the positioning manager. Every tick the manager asks the run for the
// runner's positioning order; the run decides by itself when it is over
// (state 7). Here: the base, the plain support at an open angle (kind 0),
// the side attack down the wing (kind 1), the cross runs into the box
// (kinds 2 to 6), the release runs behind the defence (kinds 7 to 11) and
// the run speed tables.
#include <cstddef>
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;

// The speed of the first of six {squared distance, speed} pairs whose key
// is greater than d2, else `beyond`; blended between the far (b = 0) and
// the near (b = 1) table.
float SUPPORT_runSpeedForward(float d2, float beyond, float b);
float SUPPORT_runSpeedBack(float d2, float beyond, float b);
// +1 when the player's side attacks +z, else -1.
float SUPPORT_forward(const Player* p);
// Forward of the offside line his side faces.
bool SUPPORT_isBeyondOffsideLine(const Player* p);

class SupportAttack {
 public:
  static constexpr std::int32_t kStateOver = 7;
  // The positioning task a run lives in.
  static constexpr std::int32_t kRunTask = 5;

  virtual ~SupportAttack() = default;
  void Init(const Player* runner, std::int32_t runKind);
  // The target for all three points, and the player in control.
  void Start(const COORD3& runTarget, const Player* inControl);
  // One tick of the run: fills the order; true when the run is over.
  virtual bool GetOrder(COORD3* orderTarget, COORD3* lookTarget, float* speed, bool* valid) = 0;
  // State 7, or the runner off the positioning task.
  bool IsFinished() const;
  // True unless the ball is in open play, the runner's side has it (or
  // nobody does) and he is still on his run.
  virtual bool ShouldStop() const;
  // Ends the run at its next order.
  void Finish();
  // A team mate on the positioning task aims within 288 of s.
  bool IsSpotTaken(const COORD3& s) const;
  // Pulls t back onto the offside line the runner's side faces.
  void ClampToOffsideLine(COORD3* t) const;

  const Player* player = nullptr;
  std::int32_t kind = 0;
  const Player* startController = nullptr;
  COORD3 target{0, 0, 0};
  COORD3 point2{0, 0, 0};
  COORD3 movePoint{0, 0, 0};
  float lastDistanceSq = 0;
  std::int32_t standTicks = 0;
  std::int32_t counter = 0;
  // The run's state number (the runner's task state while he runs).
  std::int32_t state = 0;

 protected:
  // The test shared by the kinds, with or without the clause on a
  // goalkeeper possessing the ball.
  bool StopTest(bool keeperClause) const;
  // Counts the state's reaction delay (the curve at the runner's attribute
  // 32): true once it has passed, with the counter back at 0.
  bool DelayPassed(std::int32_t curve);
  bool BeyondOffsideLine() const;
};

// Kind 0: a plain support position at an open angle around the ball.
class SupportAttackSupport final : public SupportAttack {
 public:
  struct Lane {
    float min, max;
    bool held;
  };
  static constexpr std::int32_t kWaitCurve = 116;
  // The switch to a release run needs more than this many ticks in a row.
  static constexpr std::int32_t kSwitchTicks = 30;

  bool GetOrder(COORD3* orderTarget, COORD3* lookTarget, float* speed, bool* valid) override;
  bool ShouldStop() const override;
  // A new target (the placement's blend): back to running.
  void UpdateTarget(const COORD3& t);
  // Counts the ticks in which the run would turn into a release run behind
  // the defence; true on the tick the count passes 30.
  bool ShouldSwitchToRelease();
  bool ShouldAbort() const;

  std::int32_t switchTicks = 0;
  Lane lane{0, 0, false};

 private:
  std::int32_t Wait();
  std::int32_t Run();
  void Order(COORD3* orderTarget, COORD3* lookTarget, float* speed, bool* valid);
};

// Kind 1: the overlap down the wing past the ball player, then on toward
// the opponents' last line.
class SupportAttackSideAttack final : public SupportAttack {
 public:
  static constexpr std::int32_t kPrepareCurve = 117;
  static constexpr std::int32_t kHoldCurve = 121;

  bool GetOrder(COORD3* orderTarget, COORD3* lookTarget, float* speed, bool* valid) override;
  bool ShouldAbort() const;
  void SetOverlapPoint();
  bool IsOverlapReached() const;
  // Follows the ball and the last line; true when the run must end.
  bool UpdateApproach();

 private:
  std::int32_t Prepare();
  std::int32_t Overlap();
  std::int32_t Approach();
  std::int32_t Hold();
  void Order(COORD3* orderTarget, COORD3* lookTarget, float* speed, bool* valid);
};

// Kinds 2 to 6: a run into the box while the side is in its cross phase;
// the kind minus 2 is the runner's cross slot.
class SupportAttackCross final : public SupportAttack {
 public:
  static constexpr std::int32_t kPrepareCurve = 118;
  static constexpr std::int32_t kHoldCurve = 122;
  // The hold state offsets its target at counter 0 and then this often.
  static constexpr std::int32_t kOffsetEvery = 45;
  static constexpr float kNearPostZ = 2960;

  bool GetOrder(COORD3* orderTarget, COORD3* lookTarget, float* speed, bool* valid) override;
  void RefreshSlotTarget();
  void NearPostTarget();
  // One draw of nine: no offset, or 144 along one of eight headings; the
  // target is kept within the near-post depth.
  void OffsetRandomizedCoordinates(COORD3* t) const;
  // Draws once on every call; swaps two settled runners' slots.
  bool CheckCanSwitch();
  bool Allowed() const;
  bool NearPostCase() const;

  bool settled = false;

 private:
  std::int32_t Prepare();
  std::int32_t GoToSlot();
  std::int32_t Approach();
  std::int32_t Hold();
  std::int32_t SwitchWait();
  std::int32_t WaitInSlot();
  void Order(COORD3* orderTarget, COORD3* lookTarget, float* speed, bool* valid);
  // The arm raised for the ball, unless it is up already, the analysis is
  // not ready, nobody has the ball or a marker stands close to him.
  void CallForBall() const;
};

// Kinds 7 to 11: a run behind the defence into a gap of the last line.
class SupportAttack3rdManRelease final : public SupportAttack {
 public:
  static constexpr std::int32_t kWaitCurve = 119;
  static constexpr std::int32_t kHoldCurve = 123;
  static constexpr std::int32_t kRunTicks = 180;

  SupportAttack3rdManRelease();
  bool GetOrder(COORD3* orderTarget, COORD3* lookTarget, float* speed, bool* valid) override;
  bool ShouldAbort() const;
  bool IsRunAligned() const;
  // Looks for space at most every 10 ticks; false when the run must end.
  bool FindSpace();

  std::int32_t lastSearchTick = 0;
  // The arm is raised once per run.
  bool armRaised = false;

 private:
  std::int32_t Wait();
  std::int32_t Run();
  std::int32_t Hold();
  void Order(COORD3* orderTarget, COORD3* lookTarget, float* speed, bool* valid);
};

// Room in a runner's block for the largest run.
inline constexpr std::size_t kSupportRunBytes = 160;
static_assert(sizeof(SupportAttackSupport) <= kSupportRunBytes, "the run storage must hold every run");
static_assert(sizeof(SupportAttackSideAttack) <= kSupportRunBytes, "the run storage must hold every run");
static_assert(sizeof(SupportAttackCross) <= kSupportRunBytes, "the run storage must hold every run");
static_assert(sizeof(SupportAttack3rdManRelease) <= kSupportRunBytes, "the run storage must hold every run");
