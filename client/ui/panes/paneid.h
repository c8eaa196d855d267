#pragma once
// Where a pane sits in the tree. A CPaneID chain holds one child index per
// level from the root (the root's own level first, -1 meaning any index);
// an SStaticID is the 8-byte path written in screen code, relative to the
// pane that uses it: one byte per level, 0xFE ends the path and fills the
// rest, 0xFF matches any index.
#include "client/core/framework/zref.h"

#include <cstdint>
#include <utility>
#include <initializer_list>

struct SStaticID {
    static constexpr std::uint8_t kEnd = 0xFE;
    static constexpr std::uint8_t kAny = 0xFF;

    std::uint8_t bytes[8] = {kEnd, kEnd, kEnd, kEnd, kEnd, kEnd, kEnd, kEnd};

    SStaticID() = default;
    // The levels in order; the rest is filled with 0xFE. Bytes past eight
    // are ignored.
    SStaticID(std::initializer_list<int> levels);
    static SStaticID FromBytes(std::uint8_t const (&b)[8]);

    // Keys of the creator map: byte by byte, 0xFF on either side matching
    // any byte.
    bool KeyEquals(SStaticID const& other) const;
    std::uint32_t Hash() const;
};

class CPaneID : public ZRefCounted {
public:
    explicit CPaneID(int index = 0) : m_index(index) {}
    ~CPaneID() override;

    int Index() const { return m_index; }
    void SetIndex(int index) { m_index = index; }
    CPaneID* Next() const { return m_next.get(); }

    // A chain from the indexes, head first; null for an empty list.
    static ZRef<CPaneID> Make(std::initializer_list<int> indexes);
    // A copy of the whole chain (null stays null).
    static ZRef<CPaneID> Copy(CPaneID const* chain);
    // A copy with one more level holding index.
    static ZRef<CPaneID> Append(CPaneID const* chain, int index);
    static int Length(CPaneID const* chain);
    // n >= 0: the index n levels down from the head; -1: the last index.
    // -1 also when the chain is shorter.
    static int GetIndex(CPaneID const* chain, int n);
    // The chain is one level long and names child index.
    static bool IsDirect(CPaneID const* chain, int child);
    static bool MatchesStaticID(CPaneID const* chain, SStaticID const& path);
    // Same number of levels, each equal or -1 on either side.
    static bool Match(CPaneID const* a, CPaneID const* b);
    // a begins with every level of b and is longer.
    static bool IsDescendantOf(CPaneID const* a, CPaneID const* b);

private:
    ZRef<CPaneID> m_next;
    int m_index;
};
