#pragma once
// Visiting many squad places player by player. Player records (and the
// blocks inside them) were made in player-table order, so visiting the
// places sorted by player id touches them roughly in the order they lie in
// memory instead of at random; places of one player keep their order.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Runs part(0) .. part(parts - 1), maybe on several threads, and returns
// when every part has finished.
using PlayerOrderRunner = std::function<void(int parts, const std::function<void(int)>& part)>;

// The indexes 0..ids.size()-1 ordered by ids[i], equal ids in index order;
// the work shared out in parts through run (null: on the caller). The
// order never depends on the parts.
std::vector<std::uint32_t> OrderByPlayer(const std::vector<std::int32_t>& ids, int parts = 1,
                                         const PlayerOrderRunner& run = nullptr);
