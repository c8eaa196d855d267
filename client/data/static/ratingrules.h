#pragma once
// The rating rules beside the stat sums and the overall rating
// (statblock.h) and the stat-point costs (statpoints.h): class marks, team
// totals and level, attribute groups, caps, the position fit, age, player
// rating and reduced values, the match status tests and the fixed code
// tables (engine stat compression, grade codes, accessory kinds and slots,
// player exchange levels).
#include "client/core/framework/zxstring.h"
#include "client/data/static/statblock.h"

#include <cstdint>
#include <span>

// The unscaled stat sum, read as signed 16-bit, is at least 1500.
bool IsStatSumAtLeast1500(const PlayerStatBlock& block);
// The unscaled stat sum lies from 1400 to 1499.
bool IsStatSumIn1400s(const PlayerStatBlock& block);
// Sort order by unscaled stat sum: a's minus b's; 0 when either is absent.
int CompareByStatSum(const PlayerStatBlock* a, const PlayerStatBlock* b);
// Stat sums of a static team's players placed on the field (line 0 to 3 at
// their code for that team); 0 for team 0 or an unknown team.
int GetTeamStatTotal(std::int32_t teamId, bool scaled);
// The same over a given store (one that is still loading, say).
class COBPermanentData;
int GetTeamStatTotal(const COBPermanentData& data, std::int32_t teamId, bool scaled);
// ((scaled sums of the starters) - 10000) / 150, at least 1; 1 for an
// unknown team or player.
int ComputeTeamLevel(std::int32_t teamId);
// The attribute indices of group 0-4 (common, attack, pass and dribble,
// defence, goalkeeping) in row order; empty for another group.
std::span<const int> AttributeGroupRows(int group);
// Sums of the five attribute groups.
void GetAttributeGroupSums(const PlayerStatBlock& block, int out[5]);
// Every one of the 23 values is at least the player's cap for it.
bool AreAllStatsAtCap(std::int32_t playerId, const std::int16_t values[23]);
// 1 - 0.02 x horizontal - 0.06 x vertical distance of the two positions on
// the static position grid.
double GetPositionFitFactor(int code, int naturalCode);
// ComputeTeamStrength over the published position grid (every player at
// full fit without static data).
STeamStrength ComputeTeamStrength(const PlayerStatBlock* const* blocks, const std::int16_t* codes, int count);
STeamStrength ComputeTeamStrength(const OBPlayerVarAttrAndPosition* const* blocks, int count);
// The team ratings of a club's players (each block at its own trailing
// position code) as the strength figures show them: the attack, midfield
// and defence line averages, the overall power (at most 99) and the mean
// of the three lines; null outputs are skipped.
void GetTeamAverageRatings(int count, const OBPlayerVarAttrAndPosition* const* blocks, std::int16_t* attack,
                           std::int16_t* midfield, std::int16_t* defence, int* overall, float* average);
// 214 minus the low byte of the birth year, modulo 256; -1 for a player the
// given static data lack (or no data).
int PlayerAge(const COBPermanentData* data, std::int32_t playerId);
// The same over the published static data.
int GetPlayerAge(std::int32_t playerId);
// (statSum - 900) / 100 - 0.25 x card - 0.015 x player value (a card value
// of 10 counting as 0) in single precision; above 10 gives 10, below 0.1
// gives 1.
float ComputePlayerRating(int statSum, int cardValue, int playerValue);
// value x 0.8 with the flag, else x 0.7, rounded to single precision, then
// truncated.
int GetReducedValue(bool flag, int value);
// On the 15-byte match status block: byte 4 (A) or 5 (B) below 2, the
// 16-bit value at byte 9 zero and the one at byte 7 below 80.
bool IsFieldableA(const std::uint8_t status[15]);
bool IsFieldableB(const std::uint8_t status[15]);
// The value the match engine receives for an attribute.
int CompressStatForEngine(int value);
// The grade code of values[index] (100 to 120, 99 out of range).
int GetStatGradeCode(const std::int16_t* values, int index);
int GetAccessoryKindOfItem(int itemCode);
int GetAccessorySlotOfItem(int itemCode);
// Player exchange by level kind 0 to 9: the level index and the translated
// text; -1 and "" for other kinds.
int GetExchangeLevelIndex(int kind);
ZXString<char16_t> GetExchangeLevelText(int kind);
// A card's bonus points: the player's growth curve (his curve index) summed
// over the grade's bonus steps (GetExchangeLevelIndex); 0 for a grade
// outside 0 to 9.
int GetCardBonusPoints(const COBPermanentData& data, std::int32_t playerId, int grade);
