#pragma once
// Locomotion steering: every tick the player's wanted direction and speed
// adjust his current move-group instance within acceleration and turn-rate
// limits that depend on the speed and his ratings, with a small body lean;
// a hard stop or a sharp turn at low speed plays a stop or turn animation
// chosen from the bank. Angles in turns, speeds in units a tick.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;
namespace MOVERT {
class Sequence;
class SequenceList;
class SequenceInstance;
class CannedSequence;
}  // namespace MOVERT

inline constexpr float kLocoRunSpeedCap = 6.9375f;
inline constexpr float kLocoMaxDeceleration = -0.33333334f;
inline constexpr float kLocoMinAcceleration = 0.0075f;
// The attribute curves of the acceleration factor and the transition rate.
inline constexpr int kLocoAccelerationCurve = 125;
inline constexpr int kLocoTransitionRateCurve = 272;

struct LocoTurnRecord {
  const MOVERT::Sequence* family = nullptr;
  float speed = 0;
  float direction = 0;
  float firstParameter = 0;
};
enum : int { kTurnRecordSpot = 0, kTurnRecordStrafe = 1, kTurnRecordCount = 5 };
extern const char* const kLocoTurnFamilies[kTurnRecordCount];
// The stop names: kinds 1 to 3, then the forward stops.
inline constexpr int kLocoStopNameCount = 10;
extern const char* const kLocoStopNames[kLocoStopNameCount];
// Looks up every stop and turn name once, noting the missing ones.
void LOCO_checkBankNames();

// --- rates ----------------------------------------------------------------------
float LOCO_approach(float value, float target, float maxDown, float maxUp);
float LOCO_turnToward(float angle, float target, float maxStep);
int LOCO_getSpeedBand(float speed, float factor);
float LOCO_bandSpeedBound(int row, float factor);
float LOCO_bandAcceleration(int row, float factor);
float LOCO_getAcceleration(float speed, const Player* player);
float LOCO_getTurnRate(float speed);
void LOCO_approachSpeed(const Player* player, float* speed, float target);
void LOCO_capRunSpeed(const Player* player, float* speed, float* acceleration);
float LOCO_getTurnTicks(float speed, float angle);

// --- steering -----------------------------------------------------------------------
void LOCO_update(Player* player, float direction, float speed, bool strafe, bool snap, int memberFlags);
bool LOCO_steer(Player* player, MOVERT::SequenceInstance* instance, float direction, float speed, bool strafe,
                bool snap, const MOVERT::Sequence** outSequence, float* outFacing, int memberFlags);
bool LOCO_steerRun(Player* player, MOVERT::SequenceInstance* instance, float direction, float speed, bool snap,
                   const MOVERT::Sequence** outSequence, float* outFacing, int memberFlags);
bool LOCO_steerStrafe(Player* player, MOVERT::SequenceInstance* instance, float direction, float speed, bool snap,
                      const MOVERT::Sequence** outSequence, float* outFacing, int memberFlags);
void LOCO_steerScripted(Player* player, MOVERT::SequenceInstance* instance, float direction, float speed, bool snap);
// Plays a chosen stop or turn; the new instance (held), empty when the pool
// is full or there is nothing to play.
MOVERT::SequenceInstance* LOCO_playTransition(Player* player, float facing, const MOVERT::Sequence* sequence);

// --- choosers -----------------------------------------------------------------------
int LOCO_getStopKind(const Player* player);
void LOCO_chooseForwardStop(const MOVERT::Sequence** out, float speed, const Player* player);
void LOCO_chooseStopByIndex(const MOVERT::Sequence** out, int kind);
void LOCO_chooseStop(const Player* player, const MOVERT::Sequence** out);
const MOVERT::Sequence* LOCO_chooseTurn(const LocoTurnRecord& record, float wantedTurn, float phase, int memberFlags,
                                        const Player* player, float startFacing);
const MOVERT::CannedSequence* LOCO_chooseMemberByPhase(const MOVERT::CannedSequence* s, float phase);
const MOVERT::CannedSequence* LOCO_chooseMemberByPhaseAndBall(const MOVERT::CannedSequence* s, float phase,
                                                              const Player* player, float startFacing);
// The phase distance on a half cycle.
float LOCO_halfCyclePhaseDistance(float a, float b);

// --- user input and turn windows -----------------------------------------------------
void LOCO_getUserMoveInput(Player* player, float* direction, float* speed);
void LOCO_keepRestartDistance(const Player* player, float* direction, float* speed);
void LOCO_keepInsidePitch(Player* player, float* direction, float* speed, float margin);
bool LOCO_findTurnWindowTag(const MOVERT::Sequence* sequence, std::int16_t* start, std::int16_t* end, int after);
bool LOCO_isInTurnWindow(const Player* player, float heading);

bool LOCO_initTurnRecord(const char* name, LocoTurnRecord* out);
void LOCO_initTurnRecords();
void LOCO_clearTurnRecords();
const LocoTurnRecord& LOCO_turnRecord(int index);

// The player's dribble direction from his pad (set by the dribbling code);
// false when the pad gives none.
using LocoDribbleDirectionFn = bool (*)(const Player* player, float* heading);
void LOCO_setDribbleDirectionSource(LocoDribbleDirectionFn fn);
