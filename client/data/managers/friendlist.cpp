// The friend list, the friend requests and the memo record.
#include "client/data/managers/friendlist.h"

#include "client/net/packet.h"

OBMyFriend* FindMyFriend(const FriendMap& map, std::uint32_t first, std::uint32_t second)
{
    return map.Lookup(FRIEND {first, second});
}

namespace {

// The least bytes of a friend (key, two u32, an empty name, seven u32, the
// profile block and the tally) and of a request (key, empty name, time).
constexpr std::uint32_t kMinFriendBytes = 8 + 8 + 2 + 28 + SUserBaseInfo::kWireBytes + SResultTally::kWireBytes;
constexpr std::uint32_t kMinRequestBytes = 4 + 2 + 16;

} // namespace

void ReadFriendList(CInPacket& in, CFriendList& list)
{
    list.m_friends.RemoveAll();
    const std::uint32_t friends = in.ReadBoundedCount(1, kMinFriendBytes);
    for (std::uint32_t i = 0; i < friends; ++i) {
        FRIEND key;
        key.first = in.ReadU32();
        key.second = in.ReadU32();
        list.m_friends.GetOrAdd(key).Read(in);
    }
    list.m_requests.RemoveAll();
    const std::uint32_t requests = in.ReadBoundedCount(1, kMinRequestBytes);
    for (std::uint32_t i = 0; i < requests; ++i) {
        OBFriendRequest r;
        r.Read(in);
        list.m_requests.SetAt(static_cast<std::int32_t>(r.key), r);
    }
}

void SMemo::Read(CInPacket& in)
{
    memoId = static_cast<std::int32_t>(in.ReadU32());
    secondId = static_cast<std::int32_t>(in.ReadU32());
    sender = in.ReadString();
    in.ReadBytes(&sentTime, sizeof sentTime);
    state = static_cast<std::int32_t>(in.ReadU32());
    text = in.ReadString();
}

ZXStringW SMemo::GetSentTimeText() const
{
    ZXStringW out;
    return out.Format(u"%d/%d/%d %d:%d", sentTime.wYear, sentTime.wMonth, sentTime.wDay, sentTime.wHour,
                      sentTime.wMinute);
}

