// The user-information cache.
#include "client/data/managers/usercache.h"

#include "platform/base/clocks.h"


bool UserCache::Add(std::uint32_t a, std::uint32_t b, const SResultTally& tally)
{
    std::lock_guard<std::mutex> hold(m_lock);
    SUserCacheEntry entry;
    entry.tally = tally;
    entry.addedAt = timeGetTime();
    return m_entries.emplace(Key {a, b}, entry).second;
}

bool UserCache::Remove(std::uint32_t a, std::uint32_t b)
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_entries.erase(Key {a, b}) != 0;
}

bool UserCache::SetFlag(std::uint32_t a, std::uint32_t b, std::uint32_t flag)
{
    std::lock_guard<std::mutex> hold(m_lock);
    const auto it = m_entries.find(Key {a, b});
    if (it == m_entries.end())
        return false;
    it->second.flag = flag;
    return true;
}

std::optional<SUserCacheEntry> UserCache::Find(std::uint32_t a, std::uint32_t b) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    const auto it = m_entries.find(Key {a, b});
    if (it == m_entries.end())
        return std::nullopt;
    return it->second;
}

bool UserCache::MergeResult(std::uint32_t a, std::uint32_t b, const SResultEntry& result)
{
    std::lock_guard<std::mutex> hold(m_lock);
    const auto it = m_entries.find(Key {a, b});
    if (it == m_entries.end())
        return false;
    it->second.tally.AddResult(result);
    return true;
}

std::size_t UserCache::Size() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_entries.size();
}

void UserCache::Clear()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_entries.clear();
}
