#include "client/data/static/blockmap.h"

#include <algorithm>

OBBlockMap::V& OBBlockMap::GetOrAdd(K key)
{
    // With every node inline the count is far below any growth threshold
    // (only the first addition makes the table), and a key not among the
    // inline keys is in no chain either.
    if (m_hasTable && AllInline()) {
        if (_PAIR* p = FindInline(key))
            return p->value;
        Grow();
        return Push(BucketOf(key), key)->value;
    }
    Grow();
    const std::uint32_t b = BucketOf(key);
    if (_PAIR* p = FindIn(b, key))
        return p->value;
    return Push(b, key)->value;
}

OBBlockMap::V& OBBlockMap::SetAt(K key, const V& value)
{
    V& v = GetOrAdd(key);
    v = value;
    return v;
}

OBBlockMap::V* OBBlockMap::Lookup(K key) const noexcept
{
    _PAIR* p = LookupPair(key);
    return p ? &p->value : nullptr;
}

OBBlockMap::_PAIR* OBBlockMap::LookupPair(K key) const noexcept
{
    if (!m_hasTable)
        return nullptr;
    return AllInline() ? FindInline(key) : FindIn(BucketOf(key), key);
}

bool OBBlockMap::RemoveKey(K key)
{
    if (!m_hasTable)
        return false;
    std::int32_t* link = &Heads()[BucketOf(key)];
    while (*link >= 0) {
        _PAIR* p = Node(*link);
        if (p->key == key) {
            const std::int32_t i = *link;
            if (i < kInlineNodes)
                m_live = static_cast<std::uint8_t>(m_live & ~(1u << i));
            *link = p->next;
            p->value = V {};
            p->next = m_free;
            m_free = i;
            --m_count;
            return true;
        }
        link = &p->next;
    }
    return false;
}

void OBBlockMap::RemoveAll()
{
    m_firstChunk.reset();
    m_moreChunks.clear();
    m_live = 0;
    m_free = -1;
    m_used = 0;
    m_count = 0;
    m_hasTable = false;
}

void OBBlockMap::Grow()
{
    if (!m_hasTable)
        ResizeTable(m_bucketCount);
    else if (m_count > m_threshold)
        ResizeTable(2 * m_bucketCount + 1);
}

void OBBlockMap::ResizeTable(std::uint32_t n)
{
    // As ZMap: old buckets in index order, each chain from its head, every
    // pair moved to the head of its new bucket.
    std::vector<std::int32_t> old;
    if (m_hasTable)
        old.assign(Heads(), Heads() + m_bucketCount);
    m_bucketCount = n;
    m_threshold = static_cast<std::uint32_t>(std::min<std::uint64_t>((100ull * n) >> 7, 0xFFFFFFFFu));
    if (n == kInitialBuckets)
        m_bigHeads.clear();
    else
        m_bigHeads.assign(n, -1);
    std::int32_t* heads = Heads();
    std::fill(heads, heads + n, -1);
    m_hasTable = true;
    for (std::int32_t head : old)
        for (std::int32_t i = head; i >= 0;) {
            _PAIR* p = Node(i);
            const std::int32_t next = p->next;
            const std::uint32_t nb = BucketOf(p->key);
            p->next = heads[nb];
            heads[nb] = i;
            i = next;
        }
}

OBBlockMap::_PAIR* OBBlockMap::FindIn(std::uint32_t b, K key) const noexcept
{
    for (std::int32_t i = Heads()[b]; i >= 0;) {
        _PAIR* p = Node(i);
        if (p->key == key)
            return p;
        i = p->next;
    }
    return nullptr;
}

OBBlockMap::_PAIR* OBBlockMap::Push(std::uint32_t b, K key)
{
    std::int32_t i = m_free;
    if (i >= 0) {
        m_free = Node(i)->next;
    } else {
        i = m_used++;
        if (i == kInlineNodes)
            m_firstChunk = std::make_unique<_PAIR[]>(kChunkNodes);
        else if (i > kInlineNodes && (i - kInlineNodes) % kChunkNodes == 0)
            m_moreChunks.push_back(std::make_unique<_PAIR[]>(kChunkNodes));
    }
    _PAIR* p = i < kInlineNodes ? new (m_inline + static_cast<std::size_t>(i) * sizeof(_PAIR)) _PAIR : Node(i);
    p->key = key;
    p->value = V {};
    if (i < kInlineNodes) {
        m_inlineKeys[i] = key;
        m_live = static_cast<std::uint8_t>(m_live | 1u << i);
    }
    std::int32_t* heads = Heads();
    p->next = heads[b];
    heads[b] = i;
    ++m_count;
    return p;
}

OBBlockMap::_PAIR* OBBlockMap::GetStartPosition() const noexcept
{
    if (!m_hasTable || m_count == 0)
        return nullptr;
    // While every node is inline the live keys name the occupied buckets:
    // the first is the lowest of theirs, found without reading the table.
    if (AllInline()) {
        std::uint32_t first = m_bucketCount;
        for (int i = 0; i < kInlineNodes; ++i)
            if (m_live >> i & 1)
                first = std::min(first, BucketOf(m_inlineKeys[i]));
        return Node(Heads()[first]);
    }
    return FirstFrom(0);
}

OBBlockMap::_PAIR* OBBlockMap::FirstFrom(std::uint32_t b) const noexcept
{
    if (!m_hasTable)
        return nullptr;
    const std::int32_t* heads = Heads();
    for (; b < m_bucketCount; ++b)
        if (heads[b] >= 0)
            return Node(heads[b]);
    return nullptr;
}

OBBlockMap::_PAIR* OBBlockMap::Successor(_PAIR* p) const noexcept
{
    if (p->next >= 0)
        return Node(p->next);
    return FirstFrom(BucketOf(p->key) + 1);
}

void OBBlockMap::Assign(const OBBlockMap& o)
{
    // As ZMap: emptied, the other's bucket count taken, then every pair of
    // the other added in its iteration order.
    if (this == &o)
        return;
    RemoveAll();
    m_bucketCount = o.m_bucketCount;
    m_threshold = static_cast<std::uint32_t>(std::min<std::uint64_t>((100ull * m_bucketCount) >> 7, 0xFFFFFFFFu));
    m_bigHeads.clear();
    for (_PAIR* p = o.GetStartPosition(); p; p = o.Successor(p))
        SetAt(p->key, p->value);
}
