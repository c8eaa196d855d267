#pragma once
// The root of one side's computer-controlled team play: every tick of open
// play it keeps a small strategic picture of the match (where the ball is
// and has been, how direct and how pressed the play is), turns it into one
// of eight attack modes held for a while, computes an urgency from the score
// and the match time, hands a carrier at the ball to the ball-possessor AI
// and drives the side's virtual pad. A side with a human controller gets no
// update at all.
#include <cstdint>
#include <memory>

#include "engine/sim/ai/aipad.h"
#include "engine/sim/ai/cpudpad.h"

struct Player;
class AITacticsManager;
class AIManager;

// The ball-possessor AI of a side, owned by the side's manager with its CPU
// d-pad tactics; a manager without them (not built, or an allocation that
// failed) runs everything else.
class AIBallPossessor {
 public:
  virtual ~AIBallPossessor() = default;
  virtual void Reset() = 0;
  virtual void Update(Player* key, class AIManager& manager) = 0;
};


class AIManager {
 public:
  static constexpr int kModes = 8;
  static constexpr int kDepthZones = 5;
  static constexpr int kCurvePoints = 5;
  // The mode weight curves over attackBias by mode and depth zone, and the
  // hold time of each mode (ticks).
  static const float kModeCurves[kModes][kDepthZones][kCurvePoints];
  static const std::int32_t kModeHold[kModes];
  // Urgency by match progress (rows 0, 0.25 .. 1) and score difference
  // (-4 .. +4).
  static const float kUrgencyProgress[5];
  static const float kUrgency[5][9];

  struct AIStrategyData {
    std::int32_t side;
    std::int32_t attackMode;
    std::int32_t modeStartTick;
    bool forceDefensive;
    bool forceFinish;
    std::int32_t lateralZone;
    std::int32_t depthZone;
    float smoothedBallX;
    float lateralStability;
    float smoothedBallZ;
    float directness;
    float pressure;
    std::int32_t possessionTicks;
    float mentality;
    float attackBias;

    void Clear();
    void UpdateSituation(const Player* key);
    void ReviewAttackMode(const Player* key);
    void Restart(const Player* key, bool force);
    void Refresh(const Player* key);
    // The mode's curve for the present depth zone at attackBias.
    float ModeWeight(int mode) const;

   private:
    void DecideAttackMode(const Player* key, bool force);
    void ReadMentality();
  };

  AIManager(std::int32_t side, AITacticsManager* tacticPrediction);
  ~AIManager();
  AIManager(const AIManager&) = delete;
  AIManager& operator=(const AIManager&) = delete;

  void Init();
  void Reset();
  void Update();
  float ComputeUrgency() const;
  void UpdateDpadTactics();
  static bool IsDeepMode(std::int32_t mode) { return mode == 6 || mode == 7; }

  // Installs the side's possessor AI or d-pad tactics (the manager owns them).
  void SetPossessorAI(std::unique_ptr<AIBallPossessor> ai) { possessorAI = std::move(ai); }
  void SetCpuTactics(std::unique_ptr<CpuDpadTactics> t) { cpuTactics = std::move(t); }

  std::int32_t side;
  std::int32_t idle = 1;
  const Player* keyPlayer = nullptr;
  const Player* seenController = nullptr;
  AIStrategyData strategy{};
  std::unique_ptr<AIPadEmulater> pad;
  std::unique_ptr<AIBallPossessor> possessorAI;
  AITacticsManager* tacticPrediction;
  std::unique_ptr<CpuDpadTactics> cpuTactics;
  float urgency = 0.5f;
};

// The side's manager, null before the match creates them.
AIManager* AI_manager(std::int32_t side);
