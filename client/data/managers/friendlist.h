#pragma once
// The user's friend list with the pending friend requests, as the lobby
// entry's user data carries them, and the memo record of the memo box.
#include "client/core/framework/zmap.h"
#include "client/core/framework/zref.h"
#include "client/core/framework/zsingleton.h"
#include "client/core/framework/zxstring.h"
#include "client/data/managers/friendrecords.h"
#include "client/data/static/ctrldata.h"
#include "platform/base/wintypes.h"

#include <cstdint>

class CInPacket;

// A friend's key: two values from the wire.
struct FRIEND
{
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    bool operator==(const FRIEND&) const = default;
};

// The sum of the integer hash of each part, each taken as a signed value
// (a part with its top bit set hashes as a negative key, 31 in its low
// bits), wrapping in 32 bits.
template <>
struct ZMapHash<FRIEND>
{
    static std::uint32_t Hash(const FRIEND& key) noexcept
    {
        return ZMapHash<std::int32_t>::Hash(static_cast<std::int32_t>(key.first)) +
               ZMapHash<std::int32_t>::Hash(static_cast<std::int32_t>(key.second));
    }
};

using FriendMap = ZMap<FRIEND, OBMyFriend, FRIEND>;
using FriendRequestMap = ZMap<std::int32_t, OBFriendRequest, std::int32_t>;

// The friend of that key, or null; the lookup never inserts.
OBMyFriend* FindMyFriend(const FriendMap& map, std::uint32_t first, std::uint32_t second);

// The list the start-up creates and the lobby entry fills.
class CFriendList : public TAutoSingleton<CFriendList>
{
public:
    CFriendList() = default;
    FriendMap m_friends;
    FriendRequestMap m_requests;
};

// The friend-list section: u8 friend count; per friend the two key parts
// and the friend body (a repeated key keeps one entry, filled by the later
// record); u8 request count; per request its record, stored under its key.
// Both maps are replaced. A short message throws 38 with what was read kept.
void ReadFriendList(CInPacket& in, CFriendList& list);

// A memo of the memo box (also the row record of its list).
struct SMemo : CTRLDATA
{
    std::int32_t memoId = 0;
    std::int32_t secondId = 0;
    ZXStringW sender;
    SYSTEMTIME sentTime {};
    std::int32_t state = 1;
    ZXStringW text;
    std::int32_t checked = 0; // the client's own mark, not on the wire

    // u32 memo id, u32 second id, string sender, 16 raw bytes of time, u32
    // state, string text.
    void Read(CInPacket& in);
    // "year/month/day hour:minute".
    ZXStringW GetSentTimeText() const;
};

