#pragma once
// Tactic prediction: for the side that has the ball, up to 48 running
// predictions of what it can do next (run the ball into one of thirteen
// standard attacking positions, pass to a near team mate, carry the ball
// into an open direction). Each is kept by a driver in a slot of a fixed
// pool; a scheduler keeps the drivers in an active ring and a pending queue,
// feeds them the game's events and updates one active driver per tick. One
// manager exists for the whole match; nothing is allocated after it is made.
#include <cstdint>

#include "engine/platform/util/engmath.h"
#include "engine/sim/ai/actionoptions.h"
#include "engine/sim/ai/polarmap.h"

struct Player;

struct NearbyOpponent {
  const Player* player;
  std::int32_t unused1[3];
  float distanceFromTarget;
  float headingToTarget;  // from the opponent to the target
  float distanceFromReceiver;
  float headingFromReceiver;
  std::int32_t unused2;
};

struct TacticPredictionInfo {
  static constexpr int kMaxNearby = 5;
  std::int32_t team;
  COORD3 target;  // y 0
  float originDistance;
  float originHeading;
  float arrivalTime;  // ticks until the ball reaches the target
  const Player* receiver;
  std::int32_t aux1[3];
  float receiverDistance;
  float receiverHeading;
  float goalHeading;  // the map's base heading, from the target to the goal
  std::int32_t aux2;
  std::int32_t nearbyCount;
  NearbyOpponent nearby[kMaxNearby];
  PolarOccupancyMap* map;
};

struct TacticPredictionScore {
  float value;  // [0, 1]
  float unused;
  float weight;
  std::int32_t zero[2];
};

struct TacticPredictionSlot {
  std::uint8_t inUse = 0;
  ActionOptionSet optionSet;
  TacticPredictionInfo info{};
  TacticPredictionScore score{};
  std::int32_t code = 0;
  std::int32_t instanceId = 0;
};

// Results of Update and answers of OnEvent.
enum : std::int32_t { TPD_CONTINUE = 0, TPD_FINISHED = 1, TPD_SUSPEND = 2 };
// Game events: 0 reset, 1 play stopped with somebody in control, 2
// possession changed sides, 3 play stopped.
enum : std::int32_t { TPE_RESET = 0, TPE_STOPPED_IN_CONTROL = 1, TPE_POSSESSION = 2, TPE_PLAY_STOPPED = 3 };

class TacticPredictionDriverBase {
 public:
  virtual ~TacticPredictionDriverBase() = default;
  virtual void OnAttach() {}
  virtual void Start() = 0;
  virtual void OnActivate() {}
  virtual bool CanStart() = 0;
  virtual std::int32_t Update() = 0;
  virtual void Score() = 0;
  virtual std::int32_t OnEvent(std::int32_t event) = 0;

  // Set by the scheduler while the driver is active.
  TacticPredictionSlot* slot = nullptr;
};

class TacticPredictionSubController {
 public:
  virtual ~TacticPredictionSubController() = default;
  virtual void BeforeActivate(TacticPredictionDriverBase* driver, std::int32_t code) = 0;
  virtual void OnActivated(TacticPredictionDriverBase* driver, std::int32_t code) = 0;
  virtual void BeforeQueue(TacticPredictionDriverBase* driver, std::int32_t code) = 0;
  virtual void OnQueued(TacticPredictionDriverBase* driver, std::int32_t code) = 0;
  virtual std::int32_t OnRemoved(TacticPredictionDriverBase* driver, std::int32_t code) = 0;
};

class TacticPredictionScheduler {
 public:
  static constexpr int kSlots = 48;
  static constexpr int kPending = 32;

  struct ActiveNode {
    ActiveNode* next;
    ActiveNode* prev;
    std::int32_t lastUpdateTick;  // -1 until the driver's first update
    TacticPredictionDriverBase* driver;
    std::int32_t slotIndex;
  };
  struct PendingNode {
    PendingNode* next;
    PendingNode* prev;
    std::int32_t code;
    TacticPredictionDriverBase* driver;
  };

  TacticPredictionScheduler() { Init(); }
  TacticPredictionScheduler(const TacticPredictionScheduler&) = delete;
  TacticPredictionScheduler& operator=(const TacticPredictionScheduler&) = delete;

  void Init();
  void Reset(TacticPredictionSubController* listener);
  // False, with nothing changed, for a code already active, or with no
  // slot or node free.
  bool Activate(TacticPredictionDriverBase* driver, std::int32_t code);
  // False for a code already queued or a full queue.
  bool Queue(TacticPredictionDriverBase* driver, std::int32_t code);
  void Remove(ActiveNode* node, bool askDriver);
  bool RemoveByCode(std::int32_t code, bool askDriver);
  void PostEvent(std::int32_t event);
  void Update(std::int32_t budget);

  // Inspection.
  const ActiveNode* ActiveHead() const { return activeHead_; }
  const ActiveNode* Cursor() const { return cursor_; }
  const PendingNode* PendingHead() const { return pendingHead_; }
  int ActiveCount() const;
  int PendingCount() const;
  TacticPredictionSlot& Slot(int i) { return slots_[i]; }
  const ActiveNode* FindActive(const TacticPredictionDriverBase* driver) const;
  std::int32_t NextInstanceId() const { return nextInstanceId_; }

 private:
  ActiveNode* activeHead_;
  ActiveNode* activeTail_;
  ActiveNode* activeFree_;
  ActiveNode activeNodes_[kSlots];
  PendingNode* pendingHead_;
  PendingNode* pendingTail_;
  PendingNode* pendingFree_;
  PendingNode pendingNodes_[kPending];
  TacticPredictionSlot slots_[kSlots];
  TacticPredictionSubController* listener_;
  std::int32_t nextInstanceId_;
  ActiveNode* cursor_;

  void FreePending(PendingNode* n);
};

// One of the thirteen standard tactics of a side (tactic type 0 to 12).
class TPDriverCommonBase final : public TacticPredictionDriverBase {
 public:
  void Start() override;
  bool CanStart() override;
  std::int32_t Update() override;
  void Score() override;
  std::int32_t OnEvent(std::int32_t event) override;

  std::int32_t side = 0;
  std::int32_t tacticType = 0;

 private:
  bool TypeApplies(const COORD3& reference) const;
};

// A near team mate of the player in control (mode 0) or an open direction
// around him (mode 1); activated by the short-range table, never by itself.
class TPDriverShortRangeTacticBase final : public TacticPredictionDriverBase {
 public:
  void Start() override;
  bool CanStart() override { return false; }
  std::int32_t Update() override;
  void Score() override;
  std::int32_t OnEvent(std::int32_t event) override;

  std::int32_t side = 0;
  std::int32_t mode = 0;  // 0 receiver, 1 space
  const Player* player = nullptr;
  float distance = 0;
  float heading = 0;
};

class AITacticsManager;

class ShortRangeDriverTable {
 public:
  static constexpr int kReceivers = 4;
  static constexpr int kSpaces = 5;
  static constexpr int kEntries = kReceivers + kSpaces;
  static constexpr std::int32_t kFirstCode = 13;
  struct Entry {
    std::uint8_t inUse;
    std::uint8_t matched;
    std::int32_t code;
    TPDriverShortRangeTacticBase driver;
  };

  void Init(AITacticsManager* manager);
  void Refresh();
  void Release(std::int32_t code);
  float StartedRatio() const;
  const Entry& At(int i) const { return entries_[i]; }

 private:
  AITacticsManager* manager_ = nullptr;
  Entry entries_[kEntries] = {};
};

struct ScoredSlot {
  float score;
  TacticPredictionSlot* slot;
};
using SlotEvaluator = float (*)(TacticPredictionSlot* slot, void* context);

class AITacticsManagerTPController final : public TacticPredictionSubController {
 public:
  void BeforeActivate(TacticPredictionDriverBase*, std::int32_t) override {}
  void OnActivated(TacticPredictionDriverBase* driver, std::int32_t code) override;
  void BeforeQueue(TacticPredictionDriverBase*, std::int32_t) override {}
  void OnQueued(TacticPredictionDriverBase*, std::int32_t) override {}
  std::int32_t OnRemoved(TacticPredictionDriverBase* driver, std::int32_t code) override;

  AITacticsManager* manager = nullptr;
};

class AITacticsManager {
 public:
  static constexpr int kStandardDrivers = 26;
  struct DriverRegistration {
    std::int32_t code;
    std::int32_t side;
    std::uint8_t queueOnReset;
    std::uint8_t destroyOnShutdown;
  };
  static const DriverRegistration kRegistrations[kStandardDrivers];

  // False when the allocation fails; Get is then null and every caller
  // carries on without predictions.
  static bool Create();
  static void Destroy();
  static AITacticsManager* Get();

  void Reset();
  void Update(std::int32_t budget);
  bool AddDriver(std::int32_t code, TacticPredictionDriverBase* driver);
  bool RemoveDriver(std::int32_t code);
  TacticPredictionSlot* FindPredictionById(std::int32_t instanceId);
  // Every active driver updated at least once, scored and sorted highest
  // first; out has room for 48.
  int ScoreSlots(ScoredSlot* out, SlotEvaluator evaluator, void* context);

  TacticPredictionScheduler& Scheduler() { return scheduler; }
  ShortRangeDriverTable& ShortRange() { return shortRangeTable; }
  PolarOccupancyMap* PredictionMap() { return &predictionMap; }
  TPDriverCommonBase& StandardDriver(int i) { return standard_[i]; }

  AITacticsManager();
  ~AITacticsManager();
  AITacticsManager(const AITacticsManager&) = delete;
  AITacticsManager& operator=(const AITacticsManager&) = delete;

 private:
  void PostGameEvents();

  const Player* lastPlayerInControl = nullptr;
  TacticPredictionScheduler scheduler;
  ShortRangeDriverTable shortRangeTable;
  AITacticsManagerTPController controller;
  PolarOccupancyMap predictionMap;
  TPDriverCommonBase standard_[kStandardDrivers];
};

ScoredSlot* TACTICPRED_findScored(std::int32_t instanceId, ScoredSlot* array, int count);
// Ticks for the ball from one point to another after a lead: d / 18 up to
// 240, rising to d / 25 from 3440.
float TACTICPRED_ballTravelTime(const COORD3& from, const COORD3& to, float lead);
