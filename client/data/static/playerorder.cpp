#include "client/data/static/playerorder.h"

#include <algorithm>

std::vector<std::uint32_t> OrderByPlayer(const std::vector<std::int32_t>& ids, int parts, const ZPartRunner& run)
{
    // A stable radix sort on the id (sign bit flipped so that negative ids
    // come first), three passes of 11 bits. Each part counts and moves its
    // own slice; the slices' places are handed out part after part, which
    // keeps equal digits in index order.
    const std::size_t n = ids.size();
    std::vector<std::uint32_t> order(n), next(n);
    if (n == 0)
        return order;
    parts = static_cast<int>(std::clamp<std::size_t>(static_cast<std::size_t>(std::max(parts, 1)), 1, n));
    const std::size_t slices = static_cast<std::size_t>(parts);
    auto each = [&](auto&& part) {
        if (parts == 1 || !run)
            for (int p = 0; p < parts; ++p)
                part(p);
        else
            run(parts, part);
    };
    auto slice = [&](int p) { return std::pair(n * static_cast<std::size_t>(p) / slices, n * static_cast<std::size_t>(p + 1) / slices); };
    for (std::size_t i = 0; i < n; ++i)
        order[i] = static_cast<std::uint32_t>(i);
    auto key = [&](std::uint32_t i) { return static_cast<std::uint32_t>(ids[i]) ^ 0x80000000u; };
    std::vector<std::uint32_t> count(slices * 2048);
    for (int shift = 0; shift < 32; shift += 11) {
        std::fill(count.begin(), count.end(), 0u);
        each([&](int p) {
            std::uint32_t* c = &count[static_cast<std::size_t>(p) * 2048];
            const auto [from, to] = slice(p);
            for (std::size_t i = from; i < to; ++i)
                ++c[(key(order[i]) >> shift) & 2047u];
        });
        const std::uint32_t first = (key(order[0]) >> shift) & 2047u;
        std::uint32_t same = 0;
        for (std::size_t p = 0; p < slices; ++p)
            same += count[p * 2048 + first];
        if (same == n)
            continue; // every id has the same digit here
        std::uint32_t at = 0;
        for (std::size_t d = 0; d < 2048; ++d)
            for (std::size_t p = 0; p < slices; ++p) {
                const std::uint32_t k = count[p * 2048 + d];
                count[p * 2048 + d] = at;
                at += k;
            }
        each([&](int p) {
            std::uint32_t* c = &count[static_cast<std::size_t>(p) * 2048];
            const auto [from, to] = slice(p);
            for (std::size_t i = from; i < to; ++i)
                next[c[(key(order[i]) >> shift) & 2047u]++] = order[i];
        });
        order.swap(next);
    }
    return order;
}
