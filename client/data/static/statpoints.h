#pragma once
// Free stat points: what raising an attribute costs, the points an
// automatic spending over the attributes leaves, and the player fee that
// both feed.
#include "client/data/static/statblock.h"

#include <cstdint>

// From the attribute's base value: raising below low costs 1 point, below
// high 2, from high on 3.
void GetStatCostThresholds(std::int16_t base, std::int16_t& low, std::int16_t& high);
// The points that raising `value` by one costs: 1 from 0 up to low, 2 up to
// high, 3 from high on and for a negative value.
int GetStatPointCost(std::int16_t base, std::int16_t value);

// Spends the block's free points on a copy of it, attribute 0 first, each
// raised by one until its cap at the cost its base value in the player's
// own team block sets. The points left after attribute 22; 0 as soon as a
// raise costs more than the points left, when none are left, or without
// the player's team block.
int SpendStatPoints(const PlayerStatBlock& block, std::int32_t playerId);

// 100 up to a stat sum of 1300; above, the base of level (plus grade - 1
// for a positive grade) times ((statSum - offset - 1800) / 700 + 1), in
// single precision and truncated toward zero.
int ComputePlayerFee(int grade, int level, int statSum, int offset);
