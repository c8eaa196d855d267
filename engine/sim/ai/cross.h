#pragma once
// The cross evaluation the passing system asks for the four cross kinds:
// the aim class from the stick, the target depth by the ball's zone, the
// receiver and the point he is led into, the flight ticks and, for a kick
// that is really made, the curve and vertical errors; the ground crosses'
// two receiver targets with the curled far one. One module state, reloaded
// from the pass request at every entry.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;
class PassingSys;

inline constexpr float kCrossLateralAim = 201.408f;
inline constexpr float kCrossCentralBand = 480;
inline constexpr float kCrossArcMargin = 240;

struct CrossState {
  COORD3 origin{0, 0, 0};
  float power = 0, aim = 0;
  const Player* passer = nullptr;
  const Player* receiver = nullptr;
  PassingSys* request = nullptr;
  float attack = 0;  // A: 0 or 0.5
  std::int32_t kind = 5;
  bool ground = false;
  std::int32_t aimClass = 2;
  COORD3 defaultTarget{0, 0, 0}, target{0, 0, 0}, receiverPoint{0, 0, 0};
  const Player* nearCandidate = nullptr;
  const Player* farCandidate = nullptr;
  float curve = 0, vertical = 0, flightTicks = 0;
  bool receiverPair = false;
};

void CROSS_reset();
CrossState& CROSS_state();
void CROSS_loadContext(PassingSys* request);
std::int32_t CROSS_classifyAim();
std::int32_t CROSS_ballZone();
COORD3 CROSS_targetPoint(std::int32_t aimClass);
bool CROSS_isDeepTarget(std::int32_t aimClass);
bool CROSS_isCandidate(const Player* p);
const Player* CROSS_findReceiver();
COORD3 CROSS_leadTarget(const Player* receiver);
const Player* CROSS_findForwardTeamMate();
const Player* GROUNDCROSS_findReceiver(std::int32_t aimClass);
COORD3 GROUNDCROSS_firstTarget(const Player* receiver);
COORD3 GROUNDCROSS_secondTarget(const Player* receiver);
// Kinds 5 and 7; every output may be null. The receiver found is stored in
// the request.
void CROSS_calcTarget(PassingSys* request, COORD3* outTarget, std::int32_t* outTicks, std::int32_t* outZero,
                      float* outCurve, float* outVertical, bool applyError);
// Kinds 6 and 8; outCurled tells whether the curled far target was taken.
void GROUNDCROSS_calcTarget(PassingSys* request, COORD3* outTarget, std::int32_t* outTicks, std::int32_t* outZero,
                            float* outCurve, float* outVertical, bool* outCurled, bool applyError);
float CROSS_getMinDistance(bool ground);
float CROSS_getMaxDistance();
// The power (0 to 1) of a cross that carries the ball d: the air or ground
// cross's distance range by power, inverted.
float CROSS_powerForDistance(float d, bool low);
float CROSS_getArcDepth();
