#include "client/core/framework/zrecyclable.h"

#include "client/core/framework/zsanitizer.h"

#include <algorithm>
#include <vector>

bool ZRecycler::BuildBlock() noexcept
{
    if (!ZBuildBlock(m_list))
        return false;
    m_carved += m_list.perBlock;
    m_free += m_list.perBlock;
    return true;
}

void* ZRecycler::Take()
{
    m_lock.Lock();
    if (!m_list.freeHead && !BuildBlock())
    {
        m_lock.Unlock();
        ZFatalOutOfMemory(m_list.limit);
    }
    void* p = m_list.freeHead;
    m_list.freeHead = *static_cast<void**>(p);
    --m_free;
    m_lock.Unlock();
    OB2_UNPOISON_ELEMENT(p, m_list.limit);
    return p;
}

bool ZRecycler::TakeMany(void** out, std::size_t n)
{
    m_lock.Lock();
    // Block by block when nothing is in use and the take is at least half
    // of what the blocks hold (the rest is linked again, in address order).
    const bool byBlock = m_free == m_carved && 2 * n >= m_carved && n > 0;
    if (byBlock)
    {
        // A bulk of many blocks is carved in one piece (see
        // ZBuildBlocksTogether); a smaller one, or one the system cannot
        // map, block by block.
        const std::size_t perBlock = m_list.perBlock;
        const std::size_t missing = m_free < n ? (n - m_free + perBlock - 1) / perBlock : 0;
        if (missing * perBlock * m_list.limit >= kTogetherFrom && ZBuildBlocksTogether(m_list, missing))
        {
            m_carved += missing * perBlock;
            m_free += missing * perBlock;
        }
        while (m_free < n)
            if (!BuildBlock())
            {
                m_lock.Unlock();
                ZFatalOutOfMemory(m_list.limit);
            }
        std::vector<void*> blocks;
        blocks.reserve(m_carved / m_list.perBlock);
        for (void* b = m_list.blockHead; b; b = *static_cast<void**>(b))
            blocks.push_back(b);
        std::sort(blocks.begin(), blocks.end(), std::less<void*>());
        std::size_t i = 0;
        void* rest = nullptr;
        void** tail = &rest;
        for (void* b : blocks)
            for (std::uint32_t k = 0; k < m_list.perBlock; ++k)
            {
                void* e = ZBlockElement(m_list, b, k);
                if (i < n)
                {
                    out[i++] = e;
                }
                else
                {
                    *tail = e; // the link word of a free element stays writable
                    tail = static_cast<void**>(e);
                }
            }
        *tail = nullptr;
        m_list.freeHead = rest;
    }
    else
    {
        for (std::size_t i = 0; i < n; ++i)
        {
            if (!m_list.freeHead && !BuildBlock())
            {
                m_lock.Unlock();
                ZFatalOutOfMemory(m_list.limit);
            }
            void* p = m_list.freeHead;
            m_list.freeHead = *static_cast<void**>(p);
            out[i] = p;
        }
    }
    m_free -= n;
    m_lock.Unlock();
    for (std::size_t i = 0; i < n; ++i)
        OB2_UNPOISON_ELEMENT(out[i], m_list.limit);
    return byBlock;
}

void ZRecycler::GiveBack(void* p) noexcept
{
    if (!p)
        return;
    OB2_POISON_ELEMENT(p, m_list.limit);
    m_lock.Lock();
    *static_cast<void**>(p) = m_list.freeHead;
    m_list.freeHead = p;
    ++m_free;
    m_lock.Unlock();
}

int ZRecycler::CountBlocks() const noexcept
{
    int n = 0;
    for (const void* b = m_list.blockHead; b; b = *static_cast<void* const*>(b))
        ++n;
    return n;
}
