#pragma once
// Substitutions and removals from the pitch: each team's allowance, the
// queue of requested substitutions carried out at the next stoppage, the
// substitution itself, removals without replacement, and the captain and
// set-piece takers kept valid afterwards.
#include <cstdint>

struct SubsQueueEntry {
  std::uint8_t active;
  std::int32_t team;
  std::int32_t keyOff;  // the player on the pitch
  std::int32_t keyOn;
};
constexpr int kSubsQueueSize = 20;

struct SubsState {
  std::int32_t subsLeft[2];
  SubsQueueEntry pending[kSubsQueueSize];
  std::uint8_t subsPending;
};
SubsState& SUBS_state();

std::int32_t SUBS_getRemaining(std::int32_t team);
bool SUBS_isPending();
std::int32_t SUBS_countPending(std::int32_t team);
std::int32_t SUBS_firstComputerTeamPending();
// A swap of two players on the pitch, or a queued substitution. Refused
// (false, nothing changed) for a team outside 0..1, unknown keys, a queued
// substitution with no allowance left, or a full queue.
bool SUBS_request(std::int32_t team, std::int32_t keyA, std::int32_t keyB);
void SUBS_cancel(std::int32_t team, std::int32_t keyOff);
void SUBS_executePending();
void SUBS_execute(std::int32_t team, std::int32_t keyOff, std::int32_t keyOn, bool silent);
bool SUBS_isNotTakingPart(std::int32_t team, std::int32_t key);
bool SUBS_removePlayer(std::int32_t team, std::int32_t key);
// The fewest men a removal may leave the team: 0 where a practice plays
// the side short on purpose (the lessons, the away side of the training
// modes), else the forfeit limit.
std::int32_t SUBS_fewestOnPitch(std::int32_t team);
void SUBS_clearAssignments(std::int32_t team, std::int32_t key);
std::int32_t SUBS_chooseReplacement(std::int32_t team, std::int32_t positionCode, bool fromBench);
std::int32_t SUBS_chooseFromBench(std::int32_t team, std::int32_t positionCode);
std::int32_t SUBS_validateCaptain(std::int32_t team);
void SUBS_validateTakers(std::int32_t team);
// The line (0 goalkeeper .. 3 attack, -1 bench) and lane of a position code.
std::int32_t SUBS_lineOf(std::int32_t code);
std::int32_t SUBS_laneOf(std::int32_t code);
