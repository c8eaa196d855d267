// The user-information cache.
#include "client/data/managers/usercache.h"

#include "client/net/packet.h"
#include "platform/base/clocks.h"

#include <algorithm>

void SUserSummary::Read(CInPacket& in)
{
    for (std::uint32_t& v : values)
        v = in.ReadU32();
    in.ReadBytes(block, kBlockBytes);
}

void SUserResult::Read(CInPacket& in)
{
    for (std::uint32_t& w : words)
        w = in.ReadU32();
}

bool UserCache::Add(std::uint32_t a, std::uint32_t b, const SUserSummary& summary)
{
    std::lock_guard<std::mutex> hold(m_lock);
    SUserCacheEntry entry;
    entry.summary = summary;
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

bool UserCache::MergeResult(std::uint32_t a, std::uint32_t b, const SUserResult& result)
{
    std::lock_guard<std::mutex> hold(m_lock);
    const auto it = m_entries.find(Key {a, b});
    if (it == m_entries.end())
        return false;
    SUserCacheEntry& e = it->second;
    if (result.words[4] == 0)
        ++e.counters[0];
    else if (result.words[4] == 2)
        ++e.counters[1];
    e.counters[2] += result.words[0];
    e.counters[3] += result.words[1];
    std::copy_backward(e.recent, e.recent + SUserCacheEntry::kRecentResults - 1,
                       e.recent + SUserCacheEntry::kRecentResults);
    e.recent[0] = result;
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
