#pragma once
// Holds, shields and dekes of the dribbler, and the judgement of a deke:
// the hold on the ball with its direction rounded to eighths, the turn
// intent, the shield against an opponent coming in, the goalkeeper and
// charging tacklers a deke may beat, the skill moves' playback rate and
// facing, and whether a deke aimed at an opponent beat him.
#include <cstdint>

#include "engine/sim/ball/control/dribble.h"

struct Player;
namespace MOVERT {
class CannedSequence;
}

bool DRIBBLE_requestHold(Player* p, bool withButton, bool turn);
void DRIBBLE_releaseHold(Player* p);
bool dribble_isTurnIntent(const Player* p);
bool dribble_chooseShield(const Player* p, const Player* opponent, const MOVERT::CannedSequence** a,
                          const MOVERT::CannedSequence** b);
bool dribble_isDekeTarget(const Player* p, const Player* opponent);
// The opponent charges in with a tackle (task 34 early on).
bool PLAYER_isChargingTackler(const Player* tackler, const Player* p);
float PLAYER_getBone3Height(const Player* p);

// The playback rate of a deke and of a pace move; the deke keys are read
// once, the reset reads them again.
float DRIBBLE_dekeSpeed(const Player* p, const DEKE_INFO_DEF* deke);
float DRIBBLE_paceSpeed(const Player* p);
void DRIBBLE_resetDekeSpeeds();
// The facing a skill move plays on: the actor's facing with the branch's
// offset, the hold direction for pace moves or a kept hold, snapped to
// sixteenths for the stop turns.
float dribble_skillFacing(const Player* p, const MOVERT::CannedSequence* sequence, float offset, bool keepHold);

// The deke judgement against the nearest opponent at the move's start.
struct DekeSnapshot {
  float startFacing = 0;
  float startGoalHeading = 1;
  float opponentDistance = 3.4028235e38f;
  float opponentHeading = 1;
};
void dribble_snapshotOpponent(const Player* p, DekeSnapshot* snapshot);
bool dribble_isDekeAimed(const Player* p, const DekeSnapshot& snapshot);
bool dribble_didDekeBeatOpponent(const DekeSnapshot& snapshot, const Player* p);
