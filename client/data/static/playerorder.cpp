#include "client/data/static/playerorder.h"

std::vector<std::uint32_t> OrderByPlayer(const std::vector<std::int32_t>& ids)
{
    // A stable radix sort on the id (sign bit flipped so that negative ids
    // come first), three passes of 11 bits.
    const std::size_t n = ids.size();
    std::vector<std::uint32_t> order(n), next(n);
    if (n == 0)
        return order;
    for (std::size_t i = 0; i < n; ++i)
        order[i] = static_cast<std::uint32_t>(i);
    auto key = [&](std::uint32_t i) { return static_cast<std::uint32_t>(ids[i]) ^ 0x80000000u; };
    for (int shift = 0; shift < 32; shift += 11) {
        std::uint32_t count[2049] = {};
        for (std::size_t i = 0; i < n; ++i)
            ++count[((key(order[i]) >> shift) & 2047u) + 1];
        if (count[((key(order[0]) >> shift) & 2047u) + 1] == n)
            continue; // every id has the same digit here
        for (int d = 0; d < 2048; ++d)
            count[d + 1] += count[d];
        for (std::size_t i = 0; i < n; ++i)
            next[count[(key(order[i]) >> shift) & 2047u]++] = order[i];
        order.swap(next);
    }
    return order;
}
