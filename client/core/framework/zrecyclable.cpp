#include "client/core/framework/zrecyclable.h"

#include "client/core/framework/zsanitizer.h"

void* ZRecycler::Take()
{
    m_lock.Lock();
    if (!m_list.freeHead && !ZBuildBlock(m_list))
    {
        m_lock.Unlock();
        ZFatalOutOfMemory(m_list.limit);
    }
    void* p = m_list.freeHead;
    m_list.freeHead = *static_cast<void**>(p);
    m_lock.Unlock();
    OB2_UNPOISON_ELEMENT(p, m_list.limit);
    return p;
}

void ZRecycler::TakeMany(void** out, std::size_t n)
{
    m_lock.Lock();
    for (std::size_t i = 0; i < n; ++i)
    {
        if (!m_list.freeHead && !ZBuildBlock(m_list))
        {
            m_lock.Unlock();
            ZFatalOutOfMemory(m_list.limit);
        }
        void* p = m_list.freeHead;
        m_list.freeHead = *static_cast<void**>(p);
        out[i] = p;
    }
    m_lock.Unlock();
    for (std::size_t i = 0; i < n; ++i)
        OB2_UNPOISON_ELEMENT(out[i], m_list.limit);
}

void ZRecycler::GiveBack(void* p) noexcept
{
    if (!p)
        return;
    OB2_POISON_ELEMENT(p, m_list.limit);
    m_lock.Lock();
    *static_cast<void**>(p) = m_list.freeHead;
    m_list.freeHead = p;
    m_lock.Unlock();
}

int ZRecycler::CountBlocks() const noexcept
{
    int n = 0;
    for (const void* b = m_list.blockHead; b; b = *static_cast<void* const*>(b))
        ++n;
    return n;
}
