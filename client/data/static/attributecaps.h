#pragma once
// The highest value a player's attribute may reach, by the player's class:
// ordinary players 99, world-cup players 105, legendary and world-eleven
// players 120, season players a cap per attribute from its base value.
#include "client/data/static/statblock.h"

#include <cstdint>

// A season player's cap of an attribute from its base value in the
// player's team block: 100 for 0 to 39 rising to 120 for 99 to 159; 99
// below 0, from 160 on and for an index outside the 23 attributes.
std::int16_t GetSeasonAttributeCap(const OBPlayerVarAttrAndPosition& record, int attribute);
// The cap for a class and team block at hand: 99 without a block.
std::int16_t GetAttributeCapOfKind(std::int32_t playerClass, const OBPlayerVarAttrAndPosition* record, int attribute);
