#pragma once
// The attacking side's support play: what it reads each tick of the player
// in control of the ball (his smoothed movement, how far forward he is, how
// long he dawdles, which wing he is heading for) and the geometric tests the
// runs share, what the kicks tell it, and the runs in progress (started,
// counted and ordered here), the open angles around him where the plain
// supports are placed, the gaps of the opponents' last line, the cross
// phase and the choice of the mode that starts the runs.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;
class SupportAttack;

struct TriggerZone {
  COORD3 origin;
  COORD3 extent;  // only x and z are used
  const char* name;
  // Strictly inside in x and z.
  bool Contains(const COORD3& p) const;
};

// One open angular piece around the player in control.
struct AngleItem {
  std::int32_t firstSector, lastSector, width;
  bool active;
  COORD3 target;
  COORD3 edgePoints[2];
  float firstEdgeHeading, lastEdgeHeading;
  float firstRelHeading, lastRelHeading, midRelHeading;
  float reach;
  float cost;
};

// The gaps of the opponents' last line seen from the player in control.
struct SpaceEntry {
  COORD3 point;
  float gapWidth, score, angularWidth, blockerDistance, blockerAngle;
  bool taken;
};
struct SpaceInfo {
  static constexpr int kEntries = 11;
  std::int32_t count;
  float maxAngularWidth, maxScore;
  SpaceEntry entries[kEntries];
};

class AiAttackSupport {
 public:
  // The cross runs' slots, kinds 2 to 6.
  static constexpr int kCrossSlots = 5;
  // Room for one item per sector of the global map.
  static constexpr int kMaxAngleItems = 64;
  // Plain supports are placed this often.
  static constexpr std::int32_t kPlacementTicks = 11;

  // Smoothed speed at which the holder counts as running flat out.
  static constexpr float kFullSpeed = 8.75f;
  static constexpr float kClearRadius = 1008;

  AiAttackSupport();

  void Init();
  // Clears everything that belongs to one side's spell of possession.
  void ResetPhase();
  // The side triggers from the pitch size; [0] for the side attacking +z.
  void BuildTriggerZones(float halfWidth, float halfLength);

  // First each tick: notes a change of the player in control.
  void Prepare();
  // The analysis of the tick; nothing while no side may build an attack.
  void Update();
  void UpdateMovement(const Player* p, bool holdsBall);
  // 1 left, 0 right, 2 none.
  std::int32_t ChooseAttackSide() const;

  // The point of cross slot kind - 2 in the gaps between the attacked
  // side's outfield players across the middle of the pitch, a little short
  // of the offside line the side faces. Kind 4, the centre slot the cross
  // phase fills first, takes the widest gap; the other slots take the next
  // widest in the order 3, 5, 2, 6, and once the line offers no more gaps
  // the widest piece left is halved, so no two slots share a point. Any
  // other kind reads as kind 4.
  void FindWidestGap(std::int32_t side, std::int32_t kind, COORD3* out) const;

  // The segment a->b against the circle of radius r around c.
  static bool IsLaneBlocked(const COORD3& a, const COORD3& b, const COORD3& c, float r);

  // Mode 1: the holder is wide enough, near enough the last line and has
  // waited long enough since the last main run, and the side's openness
  // and his hesitation beat the threshold at his width (sets attackSide
  // and sideRunScore).
  bool SideAttackTest();
  // Sends the most advanced eligible team mate behind the ball player down
  // the wing (kind 1).
  bool StartSideAttack();
  bool IsEligibleForSideRun(const Player* p, float xLimit, bool matchSide) const;
  // The wait since the last main run is over (by momentum; with the early
  // release after 61 ticks, which marks earlyReleaseUsed).
  bool WaitedSinceMainRun();

  // --- The runs -------------------------------------------------------------
  // Builds a run of the kind in the player's block and starts it toward the
  // target; false (nothing started) unless he is on the positioning task and
  // the kind is one this build runs.
  bool AssignRun(const Player* p, std::uint32_t kind, const COORD3& target);
  // A run asked for from inside a run's order: started by StartRequestedRun
  // once that order has returned, so the running object is never replaced
  // under itself.
  void RequestRun(const Player* p, std::uint32_t kind, const COORD3& target);
  // The player whose requested run started, else null.
  const Player* StartRequestedRun();
  // The player's run while one drives him; null otherwise.
  SupportAttack* RunOf(const Player* p) const;
  // The census of the attacking side's runs in progress; the number counted.
  std::int32_t CountRunners();
  // The run's order for a runner; true when his run is over (or he has
  // none, with his position and current speed as the order).
  bool GetRunOrder(const Player* p, COORD3* target, COORD3* look, float* speed, bool* valid);
  // Free for a run: not the player in control, onside, computer-controlled,
  // no goalkeeper holding the ball; on the positioning task with no run or
  // a plain support one (strict: also in task 4, or on a run the re-use
  // table lets go).
  bool IsAvailable(const Player* p, bool strict) const;

  struct OverlapList {
    const Player* runners[2];
    std::int32_t lastSeenTick, lastStartTick, count;
    void Add(const Player* p);
    bool Contains(const Player* p) const;
    // Another listed runner aims within 768 of s and is nearer his target
    // than p is to s.
    bool Conflicts(const Player* p, const COORD3& s) const;
  };

  // --- Open angles and plain supports ----------------------------------------
  void BuildAngleItems();
  void RateAngleItem(AngleItem& item) const;
  void FilterAngleItems();
  // Every 11 ticks: plain supports (kind 0) into the cheapest open angles.
  void PlaceSupports();
  bool AssignSupport(const Player* p, const AngleItem& item);
  bool FitsLane(const Player* p, const AngleItem& item, std::int32_t placed) const;
  bool IsAllowedArea(const Player* p, const AngleItem& item) const;
  // What a player heads for: his run's target, else his order's target,
  // else where he stands.
  static COORD3 HeadsFor(const Player* p);
  // No other team mate already heads for a point near s, nearer to it.
  bool IsSpotUnclaimed(const Player* candidate, const COORD3& s) const;
  // The gaps of the opponents' last line.
  // The space settings are read again at their next use (each match).
  static void ResetSettings();
  void BuildSpaceInfo();

  // --- The cross phase and the modes ------------------------------------------
  void UpdateCrossPhase();
  bool IsInCrossingArea() const;
  bool WideReleaseTest();
  bool SwitchReleaseTest();
  bool LayoffReleaseTest();
  bool OverlapTest() const;
  bool StartWideRelease();
  bool StartCrossRun();
  bool StartLayoffRelease();
  bool StartOverlap();
  bool StartSwitchRelease();
  COORD3 ReleaseTarget(const Player* p) const;
  const Player* ChooseCrossRunner() const;
  void SetCrossRunner(std::int32_t index, const Player* p);

  TriggerZone triggerZones[2][2]{};
  const Player* playerInControl = nullptr;
  bool controlChanged = false;
  std::uint32_t mode = 0;
  std::int32_t attackingSide = 0;
  float advance = 0;
  float goalwardCos = 0;
  float distToGoal = 0;
  float speedNorm = 0;
  float goalwardSpeed = 0;
  float speed = 0;
  COORD3 smoothedVelocity{0, 0, 0};
  bool analysisReady = false, analysisReady2 = false;
  float movementHeading = 0;
  std::int32_t ticksInPhase = 0;
  float hesitation = 0;
  std::int32_t attackSide = 2;
  float sideRunScore = 0;
  float openness = 0, pressure = 0;
  // The side's momentum level (0, 1, 2).
  std::int32_t momentumLevel = 1;
  float momentumSign = 0;  // -1, 0, +1 for levels 0, 1, 2
  // The side's active d-pad tactic 1 is on: the side runs go deeper.
  bool tacticSlot1 = false;
  // A kick (event 84): a pass arms the release runs, a lofted kick
  // holds the support placement back.
  void OnKick(std::int32_t flags);
  // Set by a pass, consumed by the release tests.
  bool releaseArmed = false;
  // Set by a lofted kick.
  bool dribbleFlag = false;
  std::int32_t lastKickTick = -1;
  // The side's active d-pad tactic 3 is on: the gap is sought deeper.
  bool tacticSlot3 = false;
  float clearRadius = kClearRadius;
  // The census: the team mate on a main run (kinds 1, 9, 10, 11) and its
  // target, the cross runners (kinds 2 to 6), the release runner (kind 7)
  // and the overlap runners (kind 8).
  const Player* supportTarget = nullptr;
  bool mainRunActive = false;
  std::int32_t mainRunTick = 0;
  COORD3 mainRunTarget{0, 0, 0};
  const Player* crossRunners[kCrossSlots]{};
  const Player* releaseRunner = nullptr;
  std::int32_t releaseTick = 0;
  bool releaseActive = false;
  OverlapList overlapRunners{};
  std::int32_t lastPlacementTick = -1;
  // The mode tests passed only through the early release (61 ticks).
  bool earlyRelease = false, earlyReleaseUsed = false;
  bool crossActive = false, crossHold = false;
  std::int32_t crossStartTick = 0, crossEndTick = 0, crossPrevStartTick = 0;
  std::int32_t crossState = 2;
  bool tacticSlot2 = false;
  std::int32_t supportCount = 0;
  AngleItem angleItems[kMaxAngleItems]{};
  std::int32_t angleItemCount = 0, validItemCount = 0;
  SpaceInfo spaceInfo{};
  // Told of every run started (player, kind, target); the match leaves it
  // empty, a driver or a test may listen. It outlives the match resets.
  void (*runStartCallback)(const Player*, std::uint32_t, const COORD3&) = nullptr;

 private:
  struct RunRequest {
    const Player* player;
    std::uint32_t kind;
    COORD3 target;
  };
  RunRequest requested_{nullptr, 0, {0, 0, 0}};
};

// The manager's support play; null before the manager exists.
AiAttackSupport* AIATK_get();
