/*
 * Builds, copies and compares the two forms of a pane's place in the tree. Chains are put together
 * level by level through one builder and copied node by node, so changing a copy leaves its source
 * alone. Comparisons walk both sides in step from the head, some accepting wildcards and some only
 * equal indexes.
 */
#include "client/ui/panes/paneid.h"

// The default member values have filled all eight bytes with kEnd before this body runs. Each
// level is cut to a byte, so -1 becomes 0xFF, which is kAny.
SStaticID::SStaticID(std::initializer_list<int> levels)
{
    int k = 0;
    for (int v : levels) {
        if (k == 8)
            break;
        bytes[k++] = static_cast<std::uint8_t>(v);
    }
}

SStaticID SStaticID::FromBytes(std::uint8_t const (&b)[8])
{
    SStaticID id;
    for (int k = 0; k < 8; ++k)
        id.bytes[k] = b[k];
    return id;
}

bool SStaticID::KeyEquals(SStaticID const& other) const
{
    for (int k = 0; k < 8; ++k)
        if (bytes[k] != other.bytes[k] && bytes[k] != kAny && other.bytes[k] != kAny)
            return false;
    return true;
}

// Only bytes 0 to 4 affect the result: shifting k1 left by 24 drops its other three.
std::uint32_t SStaticID::Hash() const
{
    std::uint32_t k0 = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    std::uint32_t k1 = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | static_cast<std::uint32_t>(bytes[7]) << 24;
    return k0 * 32 + ((k0 >> 8) | (k1 << 24)) * 32;
}

CPaneID::~CPaneID()
{
    // Unlink the rest of the chain level by level, so that a long chain is
    // not released by nested destructor calls.
    ZRef<CPaneID> rest = std::move(m_next);
    // Each node's m_next is emptied before the node goes, so its own destructor has nothing to
    // walk. The loop stops at a node with another owner.
    while (rest && rest->GetRefCount() == 1) {
        ZRef<CPaneID> next = std::move(rest->m_next);
        rest = std::move(next);
    }
}

namespace {
// Builds a chain level by level, head first.
struct ChainBuilder {
    ZRef<CPaneID> head;
    CPaneID* tail = nullptr;
    // The link comes in as a member pointer because m_next is private to CPaneID.
    void Add(int v, ZRef<CPaneID> CPaneID::*next)
    {
        ZRef<CPaneID> n = new CPaneID(v);
        if (tail)
            tail->*next = n;
        else
            head = n;
        tail = n.get();
    }
};
} // namespace

ZRef<CPaneID> CPaneID::Make(std::initializer_list<int> indexes)
{
    ChainBuilder b;
    for (int v : indexes)
        b.Add(v, &CPaneID::m_next);
    return b.head;
}

ZRef<CPaneID> CPaneID::Copy(CPaneID const* chain)
{
    return Append(chain, INT32_MIN);
}

// INT32_MIN means no extra level, which is how Copy uses this.
ZRef<CPaneID> CPaneID::Append(CPaneID const* chain, int index)
{
    ChainBuilder b;
    for (CPaneID const* c = chain; c; c = c->m_next.get())
        b.Add(c->m_index, &CPaneID::m_next);
    if (index != INT32_MIN)
        b.Add(index, &CPaneID::m_next);
    return b.head;
}

int CPaneID::Length(CPaneID const* chain)
{
    int n = 0;
    for (; chain; chain = chain->m_next.get())
        ++n;
    return n;
}

int CPaneID::GetIndex(CPaneID const* chain, int n)
{
    if (!chain)
        return -1;
    if (n < 0) {
        while (chain->m_next)
            chain = chain->m_next.get();
        return chain->m_index;
    }
    for (; chain && n > 0; --n)
        chain = chain->m_next.get();
    return chain ? chain->m_index : -1;
}

bool CPaneID::IsDirect(CPaneID const* chain, int child)
{
    return chain && !chain->m_next && chain->m_index == child;
}

// Chain {3, -1} matches path 3, 7, 0xFE. Chain {3} fails against 3, 0xFF, since a spent chain
// needs kEnd.
bool CPaneID::MatchesStaticID(CPaneID const* chain, SStaticID const& path)
{
    for (int k = 0; k < 8; ++k) {
        std::uint8_t b = path.bytes[k];
        if (!chain) {
            if (b != SStaticID::kEnd)
                return false;
            continue;
        }
        if (b == SStaticID::kEnd)
            return false;
        int index = chain->m_index;
        if (!(b == SStaticID::kAny || index == -1 || index == b))
            return false;
        chain = chain->m_next.get();
    }
    return true;
}

bool CPaneID::Match(CPaneID const* a, CPaneID const* b)
{
    for (; a && b; a = a->m_next.get(), b = b->m_next.get())
        if (a->m_index != b->m_index && a->m_index != -1 && b->m_index != -1)
            return false;
    return !a && !b;
}

// Indexes are compared exactly here, so -1 matches only -1.
bool CPaneID::IsDescendantOf(CPaneID const* a, CPaneID const* b)
{
    for (; a && b; a = a->m_next.get(), b = b->m_next.get())
        if (a->m_index != b->m_index)
            return false;
    return !b && a;
}
