#pragma once
// The through-ball evaluation the passing system asks for a through pass:
// where to play the ball into the space in front of the receiver chosen by
// the ground-pass search (far enough from the passer, past the defenders in
// its path, kept in the receiver's channel), and how long the pass may take
// so that he arrives first and no defender gets there on a slower ball. One
// module state, reloaded from the pass request at every entry.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;
class PassingSys;

inline constexpr std::int32_t kThroughCandidateMax = 33;
inline constexpr float kThroughMinSpaceDistance = 384;
inline constexpr float kThroughTieTolerance = 0.0001f;

struct ThroughPassState {
  COORD3 origin{0, 0, 0};
  float power = 0, aim = 0, attackHeading = 0;
  const Player* passer = nullptr;
  const Player* receiver = nullptr;
  PassingSys* request = nullptr;
  COORD3 receiverPoint{0, 0, 0};  // R: the receiver 8 ticks ahead
  COORD3 passerPoint{0, 0, 0};    // Pp: the passer 8 ticks ahead
  COORD3 target{0, 0, 0};
  COORD3 errorPoint{0, 0, 0};
  float nearLimit = 240, runLimit = 960;
  COORD3 candidates[kThroughCandidateMax] = {};
  std::int32_t candidateCount = 0;
};

void THROUGHPASS_reset();
ThroughPassState& THROUGHPASS_state();
void THROUGHPASS_loadContext(PassingSys* request);
// The target (the error point with applyError) and the ticks given to the
// pass; answers the ticks.
std::int32_t THROUGHPASS_calcTarget(PassingSys* request, COORD3* outTarget, std::int32_t* outTicks, bool applyError);
std::int32_t THROUGHPASS_calcDuration(const COORD3& point, bool applyError);
// The receiver point and the near and run limits of the loaded request.
void THROUGHPASS_prepare();
bool THROUGHPASS_isNearLine(const COORD3& point, const COORD3& from, const COORD3& player);
// Opponents 8 ticks ahead in the path from `from` to the point; the facing
// of a lone blocker, -10 for none or several.
bool THROUGHPASS_findBlockers(const COORD3& point, const COORD3& from, float* outFacing);
float THROUGHPASS_spaceValue(const COORD3& point);
float THROUGHPASS_evaluateCandidate(const COORD3& candidate, COORD3* outPoint);
COORD3 THROUGHPASS_pickBestSpace();
COORD3 THROUGHPASS_fallbackTarget();
COORD3 THROUGHPASS_calcTargetPoint();
bool THROUGHPASS_fitSlowerPass(const COORD3& T, std::int32_t wanted, float* outTicks);
