#pragma once
// Visiting many squad places player by player. Player records (and the
// blocks inside them) were made in player-table order, so visiting the
// places sorted by player id touches them roughly in the order they lie in
// memory instead of at random; places of one player keep their order.
#include "client/core/framework/zparts.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The indexes 0..ids.size()-1 ordered by ids[i], equal ids in index order;
// the work shared out in parts through run (null: on the caller). The
// order never depends on the parts.
std::vector<std::uint32_t> OrderByPlayer(const std::vector<std::int32_t>& ids, int parts = 1,
                                         const ZPartRunner& run = nullptr);
