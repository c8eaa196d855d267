#pragma once
// Visiting many squad places player by player. Every player the player
// table kept has a slot, given in table order, which is the order its
// record was made and lies in memory; visiting the places in slot order
// walks the records from one end to the other instead of at random.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Player ids to slots 0, 1, 2, ... in the order the ids were first added,
// with a record address per slot. Open addressing on a table sized once.
class CPlayerSlots
{
public:
    // Empties the slots, with room for most ids.
    void Reset(std::size_t most);
    // The slot of id; a new id takes the next slot (its record unset).
    // Beyond the room Reset made, new ids are refused (-1).
    std::int32_t FindOrAdd(std::int32_t id);
    // Asks for the table entry Find(id) reads first, ahead of the look-up.
    void Prefetch(std::int32_t id) const noexcept
    {
        if (!m_table.empty())
            __builtin_prefetch(&m_table[Home(id)]);
    }
    // The slot of id, -1 when it has none.
    std::int32_t Find(std::int32_t id) const noexcept
    {
        if (m_table.empty())
            return -1;
        for (std::size_t at = Home(id);; at = (at + 1) & m_mask) {
            const SEntry& e = m_table[at];
            if (e.slot < 0 || e.id == id)
                return e.slot;
        }
    }
    std::uint32_t Count() const noexcept { return static_cast<std::uint32_t>(m_records.size()); }
    void SetRecord(std::int32_t slot, void* record) { m_records[static_cast<std::size_t>(slot)] = record; }
    void* Record(std::uint32_t slot) const noexcept { return m_records[slot]; }
    std::int32_t Id(std::uint32_t slot) const noexcept { return m_ids[slot]; }

private:
    struct SEntry
    {
        std::int32_t id, slot;
    };
    // The product's top bits: its low bits depend only on the id's low
    // bits, which ids that step by a power of two share.
    std::size_t Home(std::int32_t id) const noexcept
    {
        return (static_cast<std::uint32_t>(id) * 0x9E3779B1u) >> m_shift;
    }
    std::vector<SEntry> m_table;
    std::vector<void*> m_records;
    std::vector<std::int32_t> m_ids;
    std::size_t m_mask = 0;
    unsigned m_shift = 32;
    std::size_t m_room = 0;
};

// Places 0..n-1 ordered by slot, equal slots in index order: order holds
// the places, slotAt the slot of each.
struct SSlotOrder
{
    std::vector<std::uint32_t> order, slotAt;
    std::vector<std::uint32_t> rankOf; // with withRanks: where each place went (order's inverse)
    std::vector<std::uint32_t> ends;   // slot s's places end before ends[s]
};
// slotOf(i) gives place i's slot (below slotCount); it is asked once per
// place, in index order.
SSlotOrder OrderBySlot(std::size_t n, std::uint32_t slotCount, const std::function<std::uint32_t(std::size_t)>& slotOf,
                       bool withRanks = false);
