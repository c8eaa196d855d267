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

// Calls f(index, first) for every index in player order; first is true for
// the first index of each distinct id. fetch(id, cursor) is told the id a
// few places ahead (ids never decrease; cursor starts at 0).
template <class F, class Fetch>
void ForEachInPlayerOrder(const std::vector<std::int32_t>& ids, F&& f, Fetch&& fetch)
{
    constexpr std::size_t kAhead = 8;
    const std::vector<std::uint32_t> order = OrderByPlayer(ids);
    std::size_t cursor = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k + kAhead < order.size())
            fetch(ids[order[k + kAhead]], cursor);
        f(order[k], k == 0 || ids[order[k]] != ids[order[k - 1]]);
    }
}
