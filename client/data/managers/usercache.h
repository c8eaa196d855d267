#pragma once
// The user-information cache: what the client knows of other users while
// they are around, keyed by their two ids: a summary, when it was added,
// the five most recent results and four counters.
#include "client/core/framework/zsingleton.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

class CInPacket;

// Four u32 and a 180-byte block.
struct SUserSummary
{
    static constexpr std::uint32_t kBlockBytes = 180;
    std::uint32_t values[4] = {};
    std::uint8_t block[kBlockBytes] = {};
    void Read(CInPacket& in);
};

// One match result as the server reports it: nine u32.
struct SUserResult
{
    std::uint32_t words[9] = {};
    void Read(CInPacket& in);
    bool operator==(const SUserResult&) const = default;
};

struct SUserCacheEntry
{
    static constexpr int kRecentResults = 5;
    SUserSummary summary;
    std::uint32_t addedAt = 0; // timeGetTime
    SUserResult recent[kRecentResults]; // newest first
    std::uint32_t counters[4] = {};
    // The flag messages 20 and 22 update.
    std::uint32_t flag = 0;
};

class UserCache : public TAutoSingleton<UserCache>
{
public:
    using Key = std::pair<std::uint32_t, std::uint32_t>;
    // Adds the summary under (a, b) unless an entry is there; true when
    // added.
    bool Add(std::uint32_t a, std::uint32_t b, const SUserSummary& summary);
    bool Remove(std::uint32_t a, std::uint32_t b);
    // The entry's flag; false when (a, b) is not cached.
    bool SetFlag(std::uint32_t a, std::uint32_t b, std::uint32_t flag);
    std::optional<SUserCacheEntry> Find(std::uint32_t a, std::uint32_t b) const;
    // Counts the result for a cached user: its fifth word 0 adds to the
    // first counter, 2 to the second; its first and second words add to the
    // third and fourth; it goes first in the recent list, the oldest drops
    // out. False when (a, b) is not cached.
    bool MergeResult(std::uint32_t a, std::uint32_t b, const SUserResult& result);
    std::size_t Size() const;
    void Clear();

private:
    mutable std::mutex m_lock;
    std::map<Key, SUserCacheEntry> m_entries;
};
