#pragma once
// The friend store: one record per friend under the two-part key, the
// pending friend requests in arrival order, the presence updates with the
// login-notice rule and the two messages that follow a friend's arrival.
#include "client/core/framework/zmap.h"
#include "client/core/framework/zxstring.h"
#include "client/data/managers/friendlist.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CInPacket;
struct SUserInfoResult;

// A friend who comes back within this time of going offline is not
// announced again.
constexpr std::uint32_t kFriendReturnQuietMs = 60000;
constexpr int kFriendStateOnline = 1;
constexpr int kFriendStateLocated = 2;
constexpr char16_t kFriendLoginNoticeText[] = u"님이 접속하셨습니다.\n";

// The team block of a friend: its name is the one the login notice shows.
struct SFriendTeamBlock
{
    ZXStringW name;
    ZXStringW text;
};

struct SFriendInfo
{
    std::uint32_t part1 = 0, part2 = 0;
    std::uint32_t sequence = 0;
    ZXStringW nickname;
    ZXStringW location; // empty while the friend is offline
    std::int32_t profile[4] = {-1, -1, -1, -1};
    std::uint16_t profileShort = 0;
    SFriendTeamBlock team;
    std::int32_t state = kFriendStateOnline;
    std::uint32_t addedTime = 0;
    std::uint32_t flags = 0;
    // The list entry that created the record, as the message carried it.
    OBMyFriend display;
    std::uint32_t lastOfflineTime = 0;
    bool loginNotice = false;
    bool wentOffline = false;
};

// A presence update: the key is part 1 and the part 2 carried at its end.
struct SFriendUpdate
{
    std::uint32_t part1 = 0;
    std::uint32_t sequence = 0;
    ZXStringW nickname;
    ZXStringW location;
    std::int32_t profile[4] = {-1, -1, -1, -1};
    std::uint16_t profileShort = 0;
    SFriendTeamBlock team;
    std::uint32_t part2 = 0;
};

// What a user-information result says of a friend's presence: the key is
// the record's two header values, the nickname its name, the location its
// first text (where the user is connected; empty while offline), the
// sequence the value after the 16-bit word, the profile words its four
// second ids and that word; the team block's name is the profile's
// nickname (else the name) and its text the profile's own text.
SFriendUpdate FriendUpdateOf(SUserInfoResult const& info);

// A pending request: the record as the message carries it and one 16-bit
// value. Its first word is the request's key.
struct SFriendRequestEntry
{
    OBFriendRequest request;
    std::uint16_t value = 0;
};

using FriendInfoMap = ZMap<FRIEND, SFriendInfo, FRIEND>;

class CFriendStore
{
public:
    // Where the store's effects go; tests install their own. The defaults
    // send through the connection, read the system timer, hand the notice
    // to nobody (refused) and refresh nothing.
    struct SHooks
    {
        std::function<void(CSendPacket const&)> send;
        std::function<std::uint32_t()> now;
        // The main bar's notice line; false when it did not take the text.
        std::function<bool(std::u16string const&)> showNotice;
        // The visible friend request popup's refresh.
        std::function<void()> refreshRequests;
    };
    void SetHooks(SHooks hooks) { m_hooks = std::move(hooks); }

    // The friend-list body (the friend-list reader's layout): the store is
    // rebuilt, and messages 20 and 49 go out for every friend. A short body
    // throws the packet-read error and leaves the store as it was.
    void LoadFriends(CInPacket& in);
    // The same rebuild from a list the friend-list reader already filled
    // (the login data reads the section once for both models).
    void LoadFriends(CFriendList const& read);
    // Returns part 2; a present key changes nothing.
    std::uint32_t AddFriend(std::uint32_t part2, std::uint32_t part1, OBMyFriend const& block);
    void RemoveFriend(std::uint32_t part1, std::uint32_t part2) { m_friends.RemoveKey(FRIEND {part1, part2}); }
    // Nothing for a key the store does not hold.
    void UpdateFriend(SFriendUpdate const& update);
    // A user-information result (message 41) applied as a presence update
    // of the friend it names (FriendUpdateOf).
    void MergeUserInfo(SUserInfoResult const& info) { UpdateFriend(FriendUpdateOf(info)); }
    // A new result of a friend (message 23) folded into his record's
    // tally; false when (part1, part2) is no friend.
    bool MergeResult(std::uint32_t part1, std::uint32_t part2, SResultEntry const& result);
    SFriendInfo* SetFriendState(std::uint32_t part1, std::uint32_t part2, int flag);
    int SetFriendText(FRIEND const& key, ZXStringW const& text);
    SFriendInfo* FindFriendByNickname(ZXStringW const& nickname);
    SFriendInfo* Find(std::uint32_t part1, std::uint32_t part2) { return m_friends.Lookup(FRIEND {part1, part2}); }

    // Message 20 alone, and 20 followed by 49 (what every new friend gets).
    void SendFriendAdded(std::uint32_t part1, std::uint32_t part2);
    void SendFriendQueries(std::uint32_t part1, std::uint32_t part2);

    // -1 empties the array, else the last entry of that key goes.
    void RemoveFriendRequest(std::int32_t key);
    void AppendFriendRequest(SFriendRequestEntry const& entry) { m_requests.push_back(entry); }
    // Shows at most one login notice; true when one was taken.
    bool ShowNextLoginNotice();

    FriendInfoMap const& Friends() const { return m_friends; }
    FriendInfoMap& Friends() { return m_friends; }
    std::vector<SFriendRequestEntry> const& Requests() const { return m_requests; }

private:
    std::uint32_t Now() const;
    void Send(CSendPacket const& packet) const;

    FriendInfoMap m_friends;
    std::vector<SFriendRequestEntry> m_requests;
    SHooks m_hooks;
};

// The one store of the friend model.
CFriendStore& FriendStore();
