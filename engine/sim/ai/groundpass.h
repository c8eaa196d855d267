#pragma once
// The ground-pass evaluation the passing system asks for every ground,
// set-piece and through pass, the users' and the computer's alike: which
// team-mate receives it, and the point and ticks the ball is played with:
// leading a running receiver into a point no opponent reaches first, else
// to the receiver himself with the lane bent around opponents in it. One
// module state, reloaded from the pass request at every entry.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;
class PassingSys;

inline constexpr float kGroundPassMinDistance = 288;
inline constexpr float kGroundPassMaxDistance = 2160;
inline constexpr float kGroundPassHardLimit = 2592;
inline constexpr float kGroundPassKeeperFactor = 0.8f;
inline constexpr float kGroundPassKeeperBarrier = 0.35f;

struct GroundPassState {
  COORD3 origin{0, 0, 0};
  float power = 0;
  float aim = 0;
  const Player* passer = nullptr;
  float attackHeading = 0;
  PassingSys* request = nullptr;
  const Player* receiver = nullptr;
  COORD3 lastTarget{0, 0, 0};
  COORD3 errorPoint{0, 0, 0};
  float scoringRatio = 0;
  bool ratioRead = false;
};

void GROUNDPASS_reset();
GroundPassState& GROUNDPASS_state();
float GROUNDPASS_getMinDistance();
float GROUNDPASS_getMaxDistance();
void GROUNDPASS_loadContext(PassingSys* request);
// excludedIndex: the index in the passer's side of a player who may not be
// chosen, -1 none.
const Player* GROUNDPASS_findReceiver(PassingSys* request, bool penaliseShort, bool narrowCone,
                                      std::int32_t excludedIndex);
float GROUNDPASS_scoreAngle(float A, float D);
float GROUNDPASS_scoreDistance(float A, float D, float power);
std::int32_t GROUNDPASS_calcTarget(PassingSys* request, COORD3* outTarget, std::int32_t* outTicks, bool applyError);
std::int32_t GROUNDPASS_calcDuration(const COORD3& target, bool applyError);
bool GROUNDPASS_isLaneBlocked(const COORD3& point);
bool GROUNDPASS_findLeadPoint(COORD3* point);
float GROUNDPASS_headingPastBlocker(const COORD3& point, const Player* opponent, float c, bool towardGreater);
COORD3 GROUNDPASS_calcTargetPoint();
// The passer's pass error for the target (his attribute 11): the direction
// error and the speed error; both 0 outside a match's kick world.
void GROUNDPASS_contextError(PassingSys* request, const Player* passer, const COORD3& target, float* direction,
                             float* speed);
// The nearest perpendicular distance of a player of the team to the lane
// from one point to another, among those nearer to its start than its end
// and within 40 degrees of it; a lane nobody stands in is as clear as it is
// long (a clear lane must not rate as the most blocked one).
float GROUNDPASS_laneClearance(const COORD3& from, const COORD3& to, std::int32_t team);
// The team's players as seen from a point (their positions, or those 8
// ticks ahead, with distance and heading), for searches that test many
// lanes from one point.
struct PassBearings {
  struct Entry {
    const Player* player;
    COORD3 at;
    float distance, heading;
  };
  COORD3 from{0, 0, 0};
  Entry entries[11];
  std::int32_t count = 0;
};
void GROUNDPASS_bearings(const COORD3& from, std::int32_t team, bool predicted, PassBearings* out);
// GROUNDPASS_laneClearance from the bearings' point.
float GROUNDPASS_laneClearanceOf(const PassBearings& b, const COORD3& to);
// Whole ticks a player needs to reach the point from his motion now.
float GROUNDPASS_arrivalTicks(const Player* p, const COORD3& point);
