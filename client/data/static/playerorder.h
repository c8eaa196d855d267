#pragma once
// Visiting many squad places player by player. Player records (and the
// blocks inside them) were made in player-table order, so visiting the
// places sorted by player id touches them roughly in the order they lie in
// memory instead of at random; places of one player keep their order.
#include <cstddef>
#include <cstdint>
#include <vector>

// The indexes 0..ids.size()-1 ordered by ids[i], equal ids in index order.
std::vector<std::uint32_t> OrderByPlayer(const std::vector<std::int32_t>& ids);
