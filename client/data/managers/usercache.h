#pragma once
// The user-information cache: what the client knows of other users while
// they are around, keyed by their two ids: their result tally (as the
// server sent it, with every later result folded in) and when it was added.
#include "client/core/framework/zsingleton.h"
#include "client/data/managers/friendrecords.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

class CInPacket;

struct SUserCacheEntry
{
    SResultTally tally;
    std::uint32_t addedAt = 0; // timeGetTime
    // The flag messages 20 and 22 update.
    std::uint32_t flag = 0;
};

class UserCache : public TAutoSingleton<UserCache>
{
public:
    using Key = std::pair<std::uint32_t, std::uint32_t>;
    // Adds the tally under (a, b) unless an entry is there; true when
    // added.
    bool Add(std::uint32_t a, std::uint32_t b, const SResultTally& tally);
    bool Remove(std::uint32_t a, std::uint32_t b);
    // The entry's flag; false when (a, b) is not cached.
    bool SetFlag(std::uint32_t a, std::uint32_t b, std::uint32_t flag);
    std::optional<SUserCacheEntry> Find(std::uint32_t a, std::uint32_t b) const;
    // Folds a new result into a cached user's tally
    // (SResultTally::AddResult). False when (a, b) is not cached.
    bool MergeResult(std::uint32_t a, std::uint32_t b, const SResultEntry& result);
    std::size_t Size() const;
    void Clear();

private:
    mutable std::mutex m_lock;
    std::map<Key, SUserCacheEntry> m_entries;
};
