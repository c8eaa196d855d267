#pragma once
// The dribble instance's decisions about the ball: which touch to start and
// when, whether a touch meets the ball where the forecast puts it, where the
// touch's kick sends it; and the dribble move tables the dribbling and skill
// code also search. Angles in turns, turns to the left positive.
#include <cstdint>
#include <vector>

#include "engine/platform/util/engmath.h"
#include "engine/sim/players/loco/trapdata.h"

namespace MOVERT {
class AnimBank;
class Sequence;
class CannedSequence;
class MoveGroup;
class DribbleInstance;
}  // namespace MOVERT

struct DribbleTouchRecord {
  AnimData data;
  float turnAngle = 0;
  float travel = 0;          // the speed at which the animation carries the root
  float firstParameter = 0;  // first instance parameter of the sequence
  const MOVERT::Sequence* member = nullptr;
};

enum DribbleTouchId : int {
  TOUCH_RUN = 0,
  TOUCH_SPRINT,
  TOUCH_TRANSITION,
  TOUCH_TURN_67L,
  TOUCH_TURN_67R,
  TOUCH_TURN_112L,
  TOUCH_TURN_112R,
  TOUCH_TURN_157L,
  TOUCH_TURN_157R,
  TOUCH_STRETCH_45L,
  TOUCH_STRETCH_45R,
  TOUCH_STRETCH_90L,
  TOUCH_STRETCH_90R,
  TOUCH_SPRINT_23L,
  TOUCH_SPRINT_23R,
  TOUCH_SPRINT_135L,
  TOUCH_SPRINT_135R,
  TOUCH_SPRINT_180L,
  TOUCH_CHASE_BEHIND,
  TOUCH_CHASE_AIR,
  TOUCH_CHASE_AIR_STANDING,
  TOUCH_RECORD_COUNT
};
extern const char* const kDribbleTouchNames[TOUCH_RECORD_COUNT];
// The touch record of an id (an empty record when the bank lacks it).
const DribbleTouchRecord* DRIBBLE_touchRecord(int id);
bool DRIBBLE_recordIs(const DribbleTouchRecord* r, int id);

struct DribbleRunMove {
  float speed = 0;
  const MOVERT::CannedSequence* sequence = nullptr;
  // Its touch record: the contact data, the angle range's centre as the
  // turn angle, the travel and the first instance parameter.
  DribbleTouchRecord record;
};
struct DribbleKeyEntry {
  std::int32_t key = 0;
  const MOVERT::CannedSequence* sequence = nullptr;
};

// Reach and push by gait row (0 walk, 1 run, 2 sprint, 3).
struct DribbleReach {
  float reach, push;
  std::int32_t strideDelay;
};
DribbleReach DRIBBLE_getReach(int row);

int DRIBBLE_getTurnSector(float a);
int DRIBBLE_getOctant(float a);
float DRIBBLE_getSectorAngle(int n);
int DRIBBLE_getGaitClass(float speed);
int DRIBBLE_getSpeedClass(float speed);
std::int32_t DRIBBLE_makeMoveKey(std::uint32_t flags, float speed, float direction, float secondDirection);
bool DRIBBLE_fitsSide(const MOVERT::Sequence* s, int side);
bool DRIBBLE_isBranchingMember(const MOVERT::Sequence* s);

void DRIBBLE_initTables(MOVERT::AnimBank* bank);
void DRIBBLE_initTouchRecords();
void DRIBBLE_freeTables();
const std::vector<DribbleRunMove>& DRIBBLE_runMoves();
const std::vector<DribbleKeyEntry>& DRIBBLE_keyTable(bool sprint);
const MOVERT::MoveGroup* DRIBBLE_walkGroup();
const MOVERT::MoveGroup* DRIBBLE_jostleGroup();
const MOVERT::MoveGroup* DRIBBLE_dribbleGroup();

// The child (variant) of a sequence whose phase event is nearest the phase,
// ties broken by a simulation draw; null for a sequence without children.
const MOVERT::CannedSequence* AITOOLS_getBestPhaseInChildren(const MOVERT::Sequence* s, float phase);
// The same, or the sequence itself (when canned) where it has no children.
const MOVERT::CannedSequence* AITOOLS_getBestPhaseOrSelf(const MOVERT::Sequence* s, float phase);

const MOVERT::CannedSequence* DRIBBLE_findKeyedMove(std::uint32_t flags, float speed, float direction, float phase,
                                                    float secondDirection);
const MOVERT::CannedSequence* DRIBBLE_findBestKeyedMove(std::uint32_t flags, float speed, float direction,
                                                        int footFlag, int side, float secondDirection);
const DribbleRunMove* DRIBBLE_findMove(float speed, float angle, std::uint32_t flags, int* candidates);

// The running turn for a wanted turn (bands of 57.5 to 77.5, 102.5 to
// 122.5 and 147.5 to 167.5 degrees, open at both ends; left for positive),
// and the sprinting turn (23, 135 up to 157 degrees, 180 beyond); -1 none.
int DRIBBLE_runningTurnRecord(float a);
int DRIBBLE_sprintTurnRecord(float w);
bool DRIBBLE_chooseTouch(MOVERT::DribbleInstance* d, float wantedTurn, int sector);
int DRIBBLE_checkTouch(MOVERT::DribbleInstance* d, const AnimData& record, float* outHeight, float rate,
                       bool straight);
const DribbleTouchRecord* DRIBBLE_chooseChaseTouch(MOVERT::DribbleInstance* d, float speed, float wantedTurn);
float DRIBBLE_getTurnRate(MOVERT::DribbleInstance* d, int sector);
bool DRIBBLE_hasMemberInPhaseWindow(const MOVERT::Sequence* s, float phase, float low, float high,
                                    const MOVERT::CannedSequence** member);
const MOVERT::CannedSequence* DRIBBLE_chooseShieldMember(const MOVERT::Sequence* list, float facing,
                                                         float headingToOpponent);
void DRIBBLE_computeKickTarget(MOVERT::DribbleInstance* d);
void DRIBBLE_getTouchTicks(MOVERT::DribbleInstance* d, bool sprint, float* distance, std::int32_t* ticks);

// The dribble's turn-rate curves by sector group.
inline constexpr int kDribbleTurnCurve180 = 282, kDribbleTurnCurve135 = 283, kDribbleTurnCurve90 = 284;
