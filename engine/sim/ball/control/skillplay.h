#pragma once
// Playback of the canned ball-contact moves (skill moves, turns, dummies,
// shields, pace moves) in the dribble's touch step (sub-state 5): whether
// a move can start at all (its contact must meet the forecast ball), its
// start with the player placed so that the foot meets the ball, the ball
// keys, the branch points into other moves, the end that hands the player
// back to the running dribble, a touch or a run without the ball; the pace
// window; and the run step's (sub-state 1) start of a pending move.
#include <cstdint>

#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/players/anim/channel.h"

struct Player;
namespace MOVERT {
class CannedSequence;
struct TransitionRecord;
}  // namespace MOVERT

// Reach tests of a move's contact record at a playback rate.
bool dribble_canPaceMoveReach(Player* p, const AnimData& contact, bool strict, float rate);
bool dribble_canDekeReach(Player* p, const AnimData& contact, float rate);

// Plays the move (from a branch entry, or fresh with the start displacement
// toward the forecast ball); true once it plays.
bool DRIBBLE_playSkill(Player* p, const MOVERT::CannedSequence* sequence, const MOVERT::TransitionRecord* branch,
                       bool handOver, bool keepHold);
// At the move's branch tick: the branch the player leads into, if any.
bool dribble_checkBranch(Player* p);
void dribble_stateTouch(DRIBBLE_INFO_DEF* info, Player* p);
// The end handler of a playing move.
MOVERT::SeqInstPtrRet dribble_onSkillEnd(MOVERT::Actor* actor, const MOVERT::SeqInstPtr& current, float* facing,
                                         float* blendTime, int* curve, void** nextHandler, void* handlerData);
bool dribble_afterMove(Player* p, DEKE_INFO_DEF* deke);
bool dribble_chooseNextAfterMove(Player* p, DEKE_INFO_DEF* deke, const MOVERT::CannedSequence* sequence);
bool dribble_tryChainedMove(Player* p, const MOVERT::CannedSequence* ended);
bool dribble_startTurnMove(Player* p, DEKE_INFO_DEF* deke, const MOVERT::CannedSequence* sequence);

// The pace window: a touch noted by the user control or the team AI opens
// it (3 ticks on) unless one opened within the last 20 ticks.
inline constexpr std::int32_t kPaceWindowDelay = 3, kPaceWindowRepeat = 20;
void DRIBBLE_notePaceTouch(Player* p, std::int32_t value);
bool DRIBBLE_isPaceControlled(const Player* p);
void dribble_checkPaceWindow(Player* p, DRIBBLE_INFO_DEF* info, DEKE_INFO_DEF* deke);
void dribble_tryAutoPaceMove(Player* p);

// The run step's start of a pending move; true when it started (the
// player is then in the touch step).
bool dribble_startPendingMove(Player* p, DRIBBLE_INFO_DEF* info);
// The run step's canned moves in their order: the pace window, the
// automatic deke, the pending move and the skill turn. True when a move
// started and the run step must not go on.
bool dribble_runCannedMoves(Player* p, DRIBBLE_INFO_DEF* info);
