#pragma once
// A player's blocks by team id: the same map as ZMap<long, block, long>
// (hash, 31 buckets at first, growth to 2n + 1 past 100/128 load, lookups,
// iteration order, copies) with the pairs and the first table inside the
// record. Every player has one and most hold a handful of blocks, so the
// general map's table and pair allocations dominated loading the players.
// Values never move once added (pointers to them stay valid until their
// key is removed or the map is emptied).
#include "client/core/framework/zmap.h"
#include "client/data/static/statblock.h"

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

class OBBlockMap
{
public:
    using K = std::int32_t;
    using V = OBPlayerVarAttrAndPosition;
    struct _PAIR
    {
        // Kept trivially destructible: nodes are made in place and never
        // destroyed one by one.
        std::int32_t next = -1; // node index, -1 ends the chain
        K key = 0;
        V value {};
    };
    using Position = _PAIR*;

    static constexpr std::uint32_t kInitialBuckets = ZMap<K, V, K>::kInitialBuckets;

    OBBlockMap() = default;
    OBBlockMap(const OBBlockMap& o) { Assign(o); }
    OBBlockMap& operator=(const OBBlockMap& o)
    {
        if (this != &o)
            Assign(o);
        return *this;
    }
    ~OBBlockMap() = default;
    static_assert(std::is_trivially_destructible_v<V>);

    std::uint32_t GetCount() const noexcept { return m_count; }
    bool IsEmpty() const noexcept { return m_count == 0; }
    std::uint32_t GetBucketCount() const noexcept { return m_bucketCount; }
    bool HasTable() const noexcept { return m_hasTable; }

    V& GetOrAdd(K key);
    V& operator[](K key) { return GetOrAdd(key); }
    V& SetAt(K key, const V& value);
    V* Lookup(K key) const noexcept;
    bool Lookup(K key, V& out) const
    {
        const V* v = Lookup(key);
        if (v)
            out = *v;
        return v != nullptr;
    }
    _PAIR* LookupPair(K key) const noexcept;
    V GetValue(K key) const
    {
        const V* v = Lookup(key);
        return v ? *v : V {};
    }
    bool RemoveKey(K key);
    // Empties the map; the bucket count stays.
    void RemoveAll();

    // Asks for the lines a look-up or an addition of a map with inline
    // nodes reads (its counts and keys, its first table, then the nodes)
    // ahead of use. Only addresses are computed: m may be stale.
    static void Prefetch(const OBBlockMap* m) noexcept
    {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(m);
        const unsigned char* end = m->m_inline + sizeof(m->m_inline);
        for (; p < end; p += 64)
            __builtin_prefetch(p);
        __builtin_prefetch(end - 1);
    }

    _PAIR* GetStartPosition() const noexcept;
    _PAIR* GetNext(_PAIR*& pos) const noexcept
    {
        _PAIR* cur = pos;
        pos = Successor(cur);
        return cur;
    }

    class iterator
    {
    public:
        iterator(const OBBlockMap* m, _PAIR* p, std::uint32_t left = 0) : m_map(m), m_p(p), m_left(left) {}
        _PAIR& operator*() const { return *m_p; }
        _PAIR* operator->() const { return m_p; }
        // The last pair ends the walk at once: the empty buckets after it
        // are not read (most players hold one block in a table of 31).
        iterator& operator++()
        {
            m_p = m_left > 1 ? m_map->Successor(m_p) : nullptr;
            if (m_left)
                --m_left;
            return *this;
        }
        bool operator==(const iterator& o) const { return m_p == o.m_p; }
        bool operator!=(const iterator& o) const { return m_p != o.m_p; }

    private:
        const OBBlockMap* m_map;
        _PAIR* m_p;
        std::uint32_t m_left;
    };
    iterator begin() const { return iterator(this, GetStartPosition(), m_count); }
    iterator end() const { return iterator(this, nullptr); }

private:
    static constexpr int kInlineNodes = 4;
    static constexpr int kChunkNodes = 8;

    std::uint32_t BucketOf(K key) const noexcept { return ZMap<K, V, K>::HashKey(key) % m_bucketCount; }
    std::int32_t* Heads() noexcept { return m_bigHeads.empty() ? m_heads : m_bigHeads.data(); }
    const std::int32_t* Heads() const noexcept { return m_bigHeads.empty() ? m_heads : m_bigHeads.data(); }
    _PAIR* Node(std::int32_t i) const noexcept
    {
        if (i < kInlineNodes)
            return std::launder(reinterpret_cast<_PAIR*>(const_cast<unsigned char*>(m_inline) +
                                                         static_cast<std::size_t>(i) * sizeof(_PAIR)));
        const std::int32_t j = i - kInlineNodes;
        if (j < kChunkNodes)
            return &m_firstChunk[j];
        const std::int32_t k = j - kChunkNodes;
        return &m_moreChunks[static_cast<std::size_t>(k / kChunkNodes)][k % kChunkNodes];
    }
    void Grow();
    void ResizeTable(std::uint32_t n);
    _PAIR* FindIn(std::uint32_t b, K key) const noexcept;
    // The pair of key when every node is inline; null when absent.
    _PAIR* FindInline(K key) const noexcept
    {
        for (int i = 0; i < kInlineNodes; ++i)
            if ((m_live >> i & 1) && m_inlineKeys[i] == key)
                return Node(i);
        return nullptr;
    }
    bool AllInline() const noexcept { return m_used <= kInlineNodes; }
    _PAIR* Push(std::uint32_t b, K key);
    _PAIR* FirstFrom(std::uint32_t b) const noexcept;
    _PAIR* Successor(_PAIR* p) const noexcept;
    void Assign(const OBBlockMap& o);

    std::uint32_t m_bucketCount = kInitialBuckets;
    std::uint32_t m_count = 0;
    std::uint32_t m_threshold = (100u * kInitialBuckets) >> 7;
    bool m_hasTable = false;
    // The keys of the live inline nodes, next to the counts: while every
    // node is inline a look-up reads them instead of a chain (keys are
    // unique, so both find the same node).
    std::uint8_t m_live = 0; // bit i: inline node i holds a pair
    std::int32_t m_free = -1; // removed nodes, linked through next
    std::int32_t m_used = 0;  // nodes handed out so far (free ones included)
    K m_inlineKeys[kInlineNodes];
    std::int32_t m_heads[kInitialBuckets];
    std::vector<std::int32_t> m_bigHeads; // the table once it has grown
    // The first nodes, made when handed out (a record is built with its
    // map, and most maps use few of them).
    alignas(_PAIR) unsigned char m_inline[kInlineNodes * sizeof(_PAIR)];
    // The nodes past the inline ones, kChunkNodes to a chunk: the first
    // chunk is held here (one allocation, reached without a vector, for
    // the many players with a few blocks more than fit inline).
    std::unique_ptr<_PAIR[]> m_firstChunk;
    std::vector<std::unique_ptr<_PAIR[]>> m_moreChunks;
};
