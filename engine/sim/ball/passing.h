#pragma once
// The passing system: one record per side that holds a pass while a pass
// kick action or a set piece prepares it (type, passer, origin, direction
// and power, receiver, target, the kick effects), the pass context errors,
// the one-two and clearance targets, and the geometric services the team AI
// takes from it (nearest players, interception distances, displacement
// prediction, busy players, the pass-target score and the open space).
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;

enum PassSysType : std::int32_t {
  PASS_GROUND = 1,
  PASS_LOB = 2,
  PASS_THROUGH = 3,
  PASS_LOB_THROUGH = 4,
  PASS_CROSS = 5,
  PASS_GROUND_CROSS = 6,
  PASS_EARLY_CROSS = 7,
  PASS_GROUND_EARLY_CROSS = 8,
  PASS_GROUND_ALT = 9,
  PASS_ONE_TWO = 10,
  PASS_CLEARANCE = 11,
  PASS_SET_PIECE = 12,
};

struct PassContextErrorInputData {
  float skill;
  COORD3 target;
};

struct PassContextErrorOutputData {
  float direction;  // [-1, 1]
  float loft;       // [0, 1]; 0 for ground passes
  float length;     // [-1, 1]: the pass runs 1 + length as far
  float zero[2];
  std::int32_t followsMovement;
};

class PassingSys {
 public:
  static PassingSys& Get(int side);
  static void Destroy(int side);
  static bool Exists(int side);

  void Setup(std::int32_t passType, const Player* passer, float direction, float power);
  void Update(float direction, float power);
  void RefreshPasserMotion();
  const Player* FindReceiver(const Player** second);
  std::int32_t ComputeTarget(COORD3* target, std::int32_t* ticks, std::int32_t* flag, float direction, bool a);
  void ComputePassSpin(float* side, float* top);
  void ApplyKickEffects(const COORD3& target, std::int32_t* ticks, float* first, float* second, std::int32_t value);
  void CancelKickEffects() { effectsPending = 0; }
  const Player* PickGroundReceiver(const Player* passer, float direction, float power);
  void ComputeCrossTarget(COORD3* target, COORD3* second, std::int32_t* ticks, float* a, float* b,
                          std::int32_t* flag, bool in);
  void ComputeLobTarget(COORD3* target, std::int32_t* ticks, float* a, float* b, float* c, bool in);

  // Context errors.
  void GROUNDPASS_calcContextError(const PassContextErrorInputData& in, PassContextErrorOutputData* out);
  void LOBPASS_calcContextError(const PassContextErrorInputData& in, PassContextErrorOutputData* out);
  // The PARVEL modifier at full power, then the lofted context error.
  void LobEntry(const PassContextErrorInputData& in, PassContextErrorOutputData* out);
  void LOBPASS_applyContextError(COORD3* target, float* loft, float* sideSpin, float* topSpin, bool keepLine);

  // One-two and clearance targets.
  std::int32_t ComputeOneTwoTarget(COORD3* target, std::int32_t* ticks);
  std::int32_t ComputeClearanceTarget(COORD3* target, std::int32_t* ticks);
  void GetRunnerTarget(COORD3* point, float* distance, float* heading);
  std::int32_t GetOneTwoTicks(COORD3* point, float runnerDistance, float runnerHeading);
  std::int32_t LimitPassTicks(const COORD3& point, std::int32_t ticks, std::int32_t k);
  void ClipToPitch(const COORD3& from, const COORD3& to, COORD3* point);
  void CorrectLane(COORD3* point);
  bool IsClearanceBlocked(float heading);

  // The team AI's services.
  bool IsNotBehind(const COORD3& a, const COORD3& b) const;
  float ScorePassTarget(const COORD3& P, const COORD3& R, bool noOpponents);

  // --- The record -------------------------------------------------------------
  std::int32_t type;
  COORD3 target;
  COORD3 origin;
  float power;
  float direction;
  float facing;
  float animSpeed;
  float moveDirection;
  float goalHeading;
  std::int32_t dribbleTouch;
  std::uint8_t effectsPending;
  const Player* passer;
  const Player* receiver;
  float shortPassing, longPassing;
  float shortPassingGap;
  float targetDirection;
  // The value ApplyKickEffects keeps for the one-timer effect.
  std::int32_t effectValue;
  std::int32_t side;

 private:
  void SetDirection(float d);
  void SetOrigin();
  void ReadAttributes();
};

// --- Services of the passing system to the team AI ------------------------------
const Player* PASS_findNearestPlayer(int team, const COORD3& point);
int PASS_findNearestPlayerIndex(int team, const COORD3& point);
int PASS_findNearestPlayerIndexExcept(int team, const COORD3& point, int index);
const Player* PASS_findNearestPlayerExcept(int team, const COORD3& point, int index);
bool PASS_isOffPitchPoint(const COORD3& point);
bool PASS_isOffPitch(const COORD3& point);
float PASS_getInterceptDistance(const COORD3& from, const COORD3& to, int team);
float PASS_noisySkill(float x);
void PLAYER_getLeadPoint(COORD3* point, const Player* player);

struct DisplacementQuery {
  const Player* player;
  float heading;      // in/out
  float ticks;
  bool decelerate;
  COORD3* point;      // out, optional
  float* distance;    // out, optional
  float* outHeading;  // out, optional
};
void PLAYER_predictDisplacement(DisplacementQuery* q);
float PLAYER_getRemainingAnimTicks(const Player* player);
bool PLAYER_isBusyForPass(const Player* player);
float PASS_getLobDistanceFraction(float d);
float PASS_getCrossDistanceFraction(float d, bool groundCross);
bool PASS_isLastDefender(const Player* player);
bool PASS_isClearerThreatened(const Player* player);
float PASS_getMomentarySkill(float x);

constexpr int kOpenSpaceMax = 44;
// The points of the pitch the owner's team reaches before the opponents;
// the count written.
int PASS_findOpenSpace(const Player* owner, bool flag, COORD3* points, int* count);

// The pass distance ranges the error and spin formulas share with the team
// AI.
constexpr float AI_groundPassMinDistance = 288, AI_groundPassMaxDistance = 2160;
constexpr float AI_lobMinDistance = 480, AI_lobMaxDistance = 3360;
constexpr float AI_crossMaxDistance = 2880;
inline float AI_crossMinDistance(bool groundCross) { return groundCross ? 480.0f : 960.0f; }

// Resets both sides' shooting and passing records (match set-up).
void KICKSYS_resetRecords();
