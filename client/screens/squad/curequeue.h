#pragma once
// The queue of a cure with cure items (610200), shared by the cure dialog
// and the quick-start popup's injury page: the injured players with their
// days left, the pairs of one item use (u32 player id, u32 items) and the
// pairs of its result (u32 player id, u32 items used). A result is matched
// by player id anywhere in the queue, and what it cured is told, so that
// a loop of uses stops when a result cures nothing instead of spending
// items again and again.
#include <cstdint>
#include <vector>

class CInPacket;
class CSendPacket;

// The item-use result (89) as far as a cure reads it: after the four u32
// of the last operation, u8 kind 7 (an item used), u32 code, u32 count and
// i32 result come the cure's pairs. Not a cure result, a refused use (the
// result below 0), or the pairs, the read position at the first of them.
enum class ECureUseResult { NotCure, Refused, Pairs };
ECureUseResult ReadCureUseResult(CInPacket& in, std::uint32_t cureItem);

// The days a grade stands for after a partial cure: 0, 2, 5, else 10.
int InjuryGradeToDays(int grade);

struct SCureEntry {
    std::uint32_t player = 0;
    std::int32_t days = 0;
};

class CCureQueue {
public:
    void Assign(std::vector<SCureEntry> entries);
    void Clear() { m_entries.clear(); }
    bool Empty() const { return m_entries.empty(); }
    std::vector<SCureEntry> const& Entries() const { return m_entries; }
    // The items the queue still needs: the sum of its entries' grades.
    int Needed() const;
    // The pairs for `items`: each entry its grade's items while they last,
    // from the queue's last entry to its first (fromLast) or from its
    // first. False, nothing written, for an empty queue.
    bool WriteStep(CSendPacket& out, int items, bool fromLast) const;
    // The result's pairs up to the end of the message: a pair's player
    // loses that many grades, his days become the grade's and he leaves the
    // queue at 0 days; pairs of players the queue does not hold are
    // ignored. The grades cured (0: no progress).
    int ApplyResult(CInPacket& in);

private:
    std::vector<SCureEntry> m_entries;
};
