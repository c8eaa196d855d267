#include "client/data/static/playerorder.h"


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
    m_ids.clear();
    m_ids.reserve(most);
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
        m_ids.push_back(id);
    }
    return m_table[at].slot;
}

SSlotOrder OrderBySlot(std::size_t n, std::uint32_t slotCount, const std::function<std::uint32_t(std::size_t)>& slotOf,
                       bool withRanks)
{
    // A counting sort, on one thread: at a few hundred thousand places,
    // sharing it out cost more in waking threads and passing cache lines
    // between them than it saved.
    SSlotOrder out;
    out.order.resize(n);
    out.slotAt.resize(n);
    std::vector<std::uint32_t> start(static_cast<std::size_t>(slotCount) + 1, 0);
    for (std::size_t i = 0; i < n; ++i)
        ++start[(out.slotAt[i] = slotOf(i)) + 1];
    for (std::size_t s = 0; s < slotCount; ++s)
        start[s + 1] += start[s];
    // slotAt holds each place's slot until the places move.
    std::vector<std::uint32_t> slots;
    slots.swap(out.slotAt);
    out.slotAt.resize(n);
    if (withRanks)
        out.rankOf.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Places land all over the output: the entries of a place a few on
        // are fetched for writing now.
        if (i + 8 < n) {
            const std::uint32_t ahead = start[slots[i + 8]];
            __builtin_prefetch(&out.order[ahead], 1);
            __builtin_prefetch(&out.slotAt[ahead], 1);
        }
        const std::uint32_t k = start[slots[i]]++;
        out.order[k] = static_cast<std::uint32_t>(i);
        out.slotAt[k] = slots[i];
        if (withRanks)
            out.rankOf[i] = k;
    }
    // Each slot's start has moved on past its places.
    start.pop_back();
    out.ends = std::move(start);
    return out;
}
