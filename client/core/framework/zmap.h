#pragma once
// ZMap<K, V, KArg>: a chained hash map. Starts with 31 buckets and a load
// factor of 100/128; the insertion (or look-up-or-add) that finds the
// count above the threshold first rebuilds the table with 2n + 1 buckets.
// Pairs come from the recycler of their type (blocks of 16).
//
// Integer keys hash to the low 32 bits of the key widened to 64 bits (sign-
// extended for signed types) and rotated left by 5: (k << 5) | (31 if k < 0)
// for signed keys, k << 5 for unsigned ones. Strings hash as ZXString::Hash.
// Other key types specialise ZMapHash.
#include "client/core/framework/zrecyclable.h"

#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

// The table a map reaches when new keys are added to it one by one, worked
// out on plain arrays: for bulk builds that make their pairs apart (on
// several threads) and then link them as the adds would have. The map
// starts empty without a table, with the given bucket count (RemoveAll
// keeps the last one) and the default load factor; hashes[i] is the hash
// of the i-th new key (keys distinct). lookupAfter: a look-up-or-add of a
// present key followed the last add (it may grow the table once more).
// Pair i's successor in its chain is next[i] and bucket b's chain starts
// at heads[b] (-1: none).
struct ZMapLayout
{
    std::uint32_t buckets = 0;
    std::vector<std::int32_t> heads;
    std::vector<std::int32_t> next;
};
ZMapLayout ZMapReplayAdds(const std::uint32_t* hashes, std::uint32_t n, std::uint32_t buckets, bool lookupAfter);

template <class T>
class ZXString;

template <class K, class = void>
struct ZMapHash;

template <class K>
struct ZMapHash<K, std::enable_if_t<std::is_integral_v<K> || std::is_enum_v<K>>>
{
    static std::uint32_t Hash(K key) noexcept
    {
        using I = std::conditional_t<std::is_enum_v<K>, std::underlying_type<K>, std::type_identity<K>>;
        using U = typename I::type;
        std::uint64_t wide;
        if constexpr (std::is_signed_v<U>)
            wide = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(static_cast<U>(key))));
        else
            wide = static_cast<std::uint32_t>(static_cast<U>(key));
        return static_cast<std::uint32_t>((wide << 5) | (wide >> 59));
    }
};

template <class P>
struct ZMapHash<P*>
{
    static std::uint32_t Hash(const P* key) noexcept
    {
        return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(key)) << 5;
    }
};

template <class C>
struct ZMapHash<ZXString<C>>
{
    static std::uint32_t Hash(const ZXString<C>& key) noexcept { return key.Hash(); }
};

template <class K, class V, class KArg = K>
class ZMap
{
public:
    struct _PAIR : ZRecyclable<_PAIR, 16, _PAIR>
    {
        template <class... A>
        explicit _PAIR(const K& k, A&&... v) : key(k), value(std::forward<A>(v)...)
        {
        }
        _PAIR* next = nullptr;
        K key;
        V value;
    };
    using Position = _PAIR*;

    static constexpr std::uint32_t kInitialBuckets = 31;
    static constexpr std::int32_t kDefaultLoadFactor = 100;

    ZMap() { SetLoadFactor(kDefaultLoadFactor); }
    ZMap(const ZMap& o) : ZMap() { Assign(o); }
    ZMap& operator=(const ZMap& o)
    {
        if (this != &o)
            Assign(o);
        return *this;
    }
    virtual ~ZMap() { RemoveAll(); }

    std::uint32_t GetCount() const noexcept { return m_count; }
    bool IsEmpty() const noexcept { return m_count == 0; }
    std::uint32_t GetBucketCount() const noexcept { return m_bucketCount; }
    std::uint32_t GetThreshold() const noexcept { return m_threshold; }
    bool HasTable() const noexcept { return m_buckets != nullptr; }

    // Load factor in 1/128 units; -1 never grows; 0 only recomputes the
    // threshold.
    void SetLoadFactor(std::int32_t f) noexcept
    {
        if (f != 0)
            m_loadFactor = f;
        RecomputeThreshold();
    }

    static std::uint32_t HashKey(const K& key) noexcept { return ZMapHash<K>::Hash(key); }
    std::uint32_t BucketOf(const K& key) const noexcept { return HashKey(key) % m_bucketCount; }

    // The pair of key, added with an empty value when absent.
    _PAIR* GetOrAddPair(const K& key)
    {
        Grow();
        std::uint32_t b = BucketOf(key);
        if (_PAIR* p = FindIn(b, key))
            return p;
        return Push(b, new _PAIR(key));
    }
    V& GetOrAdd(const K& key) { return GetOrAddPair(key)->value; }
    V& operator[](const K& key) { return GetOrAdd(key); }

    // Inserts or overwrites.
    V& SetAt(const K& key, const V& value)
    {
        Grow();
        std::uint32_t b = BucketOf(key);
        if (_PAIR* p = FindIn(b, key))
        {
            p->value = value;
            return p->value;
        }
        return Push(b, new _PAIR(key, value))->value;
    }

    // The value of key, or null. Never grows the table.
    V* Lookup(const K& key) const noexcept
    {
        if (!m_buckets)
            return nullptr;
        _PAIR* p = FindIn(BucketOf(key), key);
        return p ? &p->value : nullptr;
    }
    // Copies the value into out when present; out is left alone otherwise.
    bool Lookup(const K& key, V& out) const
    {
        V* v = Lookup(key);
        if (v)
            out = *v;
        return v != nullptr;
    }
    _PAIR* LookupPair(const K& key) const noexcept
    {
        return m_buckets ? FindIn(BucketOf(key), key) : nullptr;
    }
    // The value of key, or an empty value when absent.
    V GetValue(const K& key) const
    {
        V* v = Lookup(key);
        return v ? *v : V{};
    }

    // The key of the first pair (in iteration order) whose value equals v.
    const K* FindKeyOfValue(const V& v) const
    {
        for (_PAIR* p = GetStartPosition(); p; p = Successor(p))
            if (p->value == v)
                return &p->key;
        return nullptr;
    }

    bool RemoveKey(const K& key)
    {
        if (!m_buckets)
            return false;
        _PAIR** link = &m_buckets[BucketOf(key)];
        for (_PAIR* p = *link; p; link = &p->next, p = p->next)
            if (p->key == key)
            {
                *link = p->next;
                --m_count;
                delete p;
                return true;
            }
        return false;
    }

    // Deletes every pair and frees the table; bucket count and load factor
    // stay.
    void RemoveAll()
    {
        if (m_buckets)
        {
            for (std::uint32_t b = 0; b < m_bucketCount; ++b)
                for (_PAIR* p = m_buckets[b]; p;)
                {
                    _PAIR* next = p->next;
                    delete p;
                    p = next;
                }
            ZMemoryPool::Free(m_buckets);
            m_buckets = nullptr;
        }
        m_count = 0;
    }

    // Rebuilds the table with n buckets, moving every pair to the head of
    // its new bucket.
    void ResizeTable(std::uint32_t n)
    {
        if (n == 0)
            n = 1;
        if (n == m_bucketCount && m_buckets)
            return;
        if (n >= (1u << 30))
            ZFatalOutOfMemory(static_cast<std::size_t>(n) * sizeof(_PAIR*));
        _PAIR** old = m_buckets;
        const std::uint32_t oldCount = m_bucketCount;
        m_bucketCount = n;
        RecomputeThreshold();
        m_buckets = static_cast<_PAIR**>(ZMemoryPool::Alloc(static_cast<std::size_t>(n) * sizeof(_PAIR*)));
        std::memset(m_buckets, 0, static_cast<std::size_t>(n) * sizeof(_PAIR*));
        if (old)
        {
            for (std::uint32_t b = 0; b < oldCount; ++b)
                for (_PAIR* p = old[b]; p;)
                {
                    _PAIR* next = p->next;
                    std::uint32_t nb = BucketOf(p->key);
                    p->next = m_buckets[nb];
                    m_buckets[nb] = p;
                    p = next;
                }
            ZMemoryPool::Free(old);
        }
    }
    void RebuildTable(std::uint32_t n) { ResizeTable(n); }

    // Takes pairs already linked as layout says (pair i is pairs[i], its
    // next set to pairs[layout.next[i]]) into this empty map: the map of
    // the adds ZMapReplayAdds replayed. The pairs come from _PAIR::Take or
    // TakeMany and are made in place.
    void AdoptLinked(const ZMapLayout& layout, _PAIR* const* pairs, std::uint32_t count)
    {
        RemoveAll();
        if (count == 0)
            return; // no add made a table
        m_bucketCount = layout.buckets;
        RecomputeThreshold();
        m_buckets = static_cast<_PAIR**>(ZMemoryPool::Alloc(static_cast<std::size_t>(m_bucketCount) * sizeof(_PAIR*)));
        for (std::uint32_t b = 0; b < m_bucketCount; ++b)
            m_buckets[b] = layout.heads[b] >= 0 ? pairs[layout.heads[b]] : nullptr;
        m_count = count;
    }

    // Asks for the bucket a look-up of key reads first, ahead of the look-up.
    void PrefetchBucket(const K& key) const noexcept
    {
        if (m_buckets)
            __builtin_prefetch(&m_buckets[BucketOf(key)]);
    }

    // The chain of bucket b (null when empty or without a table): walks
    // that share out ranges of buckets.
    _PAIR* BucketHead(std::uint32_t b) const noexcept { return m_buckets && b < m_bucketCount ? m_buckets[b] : nullptr; }

    // Iteration: buckets in index order, each chain from its head (the
    // newest pair first).
    _PAIR* GetStartPosition() const noexcept { return FirstFrom(0); }
    _PAIR* GetNext(_PAIR*& pos) const noexcept
    {
        _PAIR* cur = pos;
        pos = Successor(cur);
        return cur;
    }
    void GetNext(_PAIR*& pos, K& key, V& value) const
    {
        _PAIR* cur = GetNext(pos);
        key = cur->key;
        value = cur->value;
    }

    // Empties the map, then copies every pair of o (bucket count and load
    // factor included).
    void Assign(const ZMap& o)
    {
        if (this == &o)
            return;
        RemoveAll();
        m_bucketCount = o.m_bucketCount;
        m_loadFactor = o.m_loadFactor;
        RecomputeThreshold();
        for (_PAIR* p = o.GetStartPosition(); p; p = o.Successor(p))
            SetAt(p->key, p->value);
    }

    class iterator
    {
    public:
        iterator(const ZMap* m, _PAIR* p) : m_map(m), m_p(p) {}
        _PAIR& operator*() const { return *m_p; }
        _PAIR* operator->() const { return m_p; }
        iterator& operator++()
        {
            m_p = m_map->Successor(m_p);
            return *this;
        }
        bool operator!=(const iterator& o) const { return m_p != o.m_p; }
        bool operator==(const iterator& o) const { return m_p == o.m_p; }

    private:
        const ZMap* m_map;
        _PAIR* m_p;
    };
    iterator begin() const { return iterator(this, GetStartPosition()); }
    iterator end() const { return iterator(this, nullptr); }

private:
    void RecomputeThreshold() noexcept
    {
        // Computed in 64 bits: a 32-bit product would wrap for very large
        // tables and make every insertion grow the table.
        if (m_loadFactor == -1)
            m_threshold = 0xFFFFFFFFu;
        else
        {
            std::uint64_t t = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(m_loadFactor)) * m_bucketCount) >> 7;
            m_threshold = t > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(t);
        }
    }
    void Grow()
    {
        if (!m_buckets)
            ResizeTable(m_bucketCount);
        else if (m_count > m_threshold)
            ResizeTable(2 * m_bucketCount + 1);
    }
    _PAIR* FindIn(std::uint32_t b, const K& key) const noexcept
    {
        for (_PAIR* p = m_buckets[b]; p; p = p->next)
            if (p->key == key)
                return p;
        return nullptr;
    }
    _PAIR* Push(std::uint32_t b, _PAIR* p) noexcept
    {
        p->next = m_buckets[b];
        m_buckets[b] = p;
        ++m_count;
        return p;
    }
    _PAIR* FirstFrom(std::uint32_t b) const noexcept
    {
        if (!m_buckets)
            return nullptr;
        for (; b < m_bucketCount; ++b)
            if (m_buckets[b])
                return m_buckets[b];
        return nullptr;
    }
    _PAIR* Successor(_PAIR* p) const noexcept
    {
        if (p->next)
            return p->next;
        return FirstFrom(BucketOf(p->key) + 1);
    }

    _PAIR** m_buckets = nullptr;
    std::uint32_t m_bucketCount = kInitialBuckets;
    std::uint32_t m_count = 0;
    std::int32_t m_loadFactor = kDefaultLoadFactor;
    std::uint32_t m_threshold = 0;
};
