#include "client/data/static/playerorder.h"

#include <algorithm>

void CPlayerSlots::Reset(std::size_t most)
{
    std::size_t n = 16;
    m_shift = 28;
    while (n < 2 * most) {
        n *= 2;
        --m_shift;
    }
    m_mask = n - 1;
    m_room = most;
    m_table.assign(n, SEntry {0, -1});
    m_records.clear();
    m_records.reserve(most);
}

std::int32_t CPlayerSlots::FindOrAdd(std::int32_t id)
{
    if (m_table.empty())
        return -1;
    std::size_t at = Home(id);
    while (m_table[at].slot >= 0 && m_table[at].id != id)
        at = (at + 1) & m_mask;
    if (m_table[at].slot < 0) {
        // The table stays at most half full, so every probe ends.
        if (m_records.size() >= m_room)
            return -1;
        m_table[at] = SEntry {id, static_cast<std::int32_t>(m_records.size())};
        m_records.push_back(nullptr);
    }
    return m_table[at].slot;
}

SSlotOrder OrderBySlot(std::size_t n, std::uint32_t slotCount, int parts, const ZPartRunner& run,
                       const std::function<std::uint32_t(std::size_t)>& slotOf)
{
    // A counting sort: each part finds and counts the slots of its own
    // slice, the slices' places are handed out part after part within each
    // slot (which keeps equal slots in index order), then each part moves
    // its slice.
    SSlotOrder out;
    out.order.resize(n);
    out.slotAt.resize(n);
    if (n == 0)
        return out;
    parts = static_cast<int>(std::clamp<std::size_t>(static_cast<std::size_t>(std::max(parts, 1)), 1, n));
    const std::size_t slices = static_cast<std::size_t>(parts);
    auto each = [&](auto&& part) {
        if (parts == 1 || !run)
            for (int p = 0; p < parts; ++p)
                part(p);
        else
            run(parts, part);
    };
    auto slice = [&](int p) {
        return std::pair(n * static_cast<std::size_t>(p) / slices, n * static_cast<std::size_t>(p + 1) / slices);
    };
    const std::size_t width = static_cast<std::size_t>(slotCount);
    std::vector<std::uint32_t> slots(n);
    std::vector<std::uint32_t> count(slices * width, 0);
    each([&](int p) {
        std::uint32_t* c = &count[static_cast<std::size_t>(p) * width];
        const auto [from, to] = slice(p);
        for (std::size_t i = from; i < to; ++i)
            ++c[slots[i] = slotOf(i)];
    });
    std::uint32_t at = 0;
    for (std::size_t s = 0; s < width; ++s)
        for (std::size_t p = 0; p < slices; ++p) {
            std::uint32_t& c = count[p * width + s];
            const std::uint32_t k = c;
            c = at;
            at += k;
        }
    each([&](int p) {
        std::uint32_t* c = &count[static_cast<std::size_t>(p) * width];
        const auto [from, to] = slice(p);
        for (std::size_t i = from; i < to; ++i) {
            const std::uint32_t k = c[slots[i]]++;
            out.order[k] = static_cast<std::uint32_t>(i);
            out.slotAt[k] = slots[i];
        }
    });
    return out;
}
