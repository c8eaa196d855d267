#pragma once
// The computer manager of a team without human controllers: its mode from
// safe (0) to desperate (4), its occasional tactical and desperate
// substitutions, and the team's dynamic difficulty factor.
#include <cstdint>

struct ManagerSubRecord {
  std::uint8_t normalSubMade;
  std::uint8_t desperateSubMade;
  std::uint8_t reasonFlag[11];
  std::int32_t reasonTick[11];
  std::int32_t reason;
};

struct ManagerState {
  std::int32_t mode[2];
  std::int32_t strength[2];
  ManagerSubRecord subs[2];
  // Per team, bit i: the data entry i was substituted by a manager and is
  // never chosen again.
  std::uint32_t managerSubbed[2];
};
ManagerState& MANAGER_state();

void MANAGER_init(std::int32_t team);
std::int32_t MANAGER_getMode(std::int32_t team);
std::int32_t MANAGER_getReason(std::int32_t team);
void MANAGER_setReason(std::int32_t team, std::int32_t value);
void MANAGER_update(std::int32_t team);
void MANAGER_updateDynamicFactor(std::int32_t team);
void MANAGER_doNormalSub(std::int32_t team, float pressure, std::int32_t positionClass);
void MANAGER_doDesperateSub(std::int32_t team);
bool MANAGER_shouldDoDesperate(std::int32_t team, float pressure, float fraction);
bool MANAGER_shouldDoSafe(std::int32_t team, float pressure, float fraction);
void MANAGER_decideReasonForSub(std::int32_t team);
std::int32_t MANAGER_subOffScore(std::int32_t team, std::int32_t playerIndex);
// strength[team] / strength[other]; an other team of strength 0 counts as the
// cap 4.
float MANAGER_strengthRatio(std::int32_t team);
// Share of two halves played.
float MANAGER_fraction();
