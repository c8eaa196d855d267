// The friend store: loading, presence updates, requests and login notices.
#include "client/data/managers/friendstore.h"

#include "client/core/app/localizedtext.h"
#include "client/core/framework/markupescape.h"
#include "client/data/managers/userinforesult.h"
#include "client/net/packet.h"
#include "client/net/requestsender.h"
#include "platform/base/clocks.h"

namespace {

// Holds the friends by their two-part key and the pending requests, and turns presence updates
// into login notices. A load rebuilds both collections and then queries the server for each
// friend. Updates replace a friend's presence fields and set flags on the change between offline
// and online; ShowNextLoginNotice later works through those flags, one friend a call. Sending,
// time, notices and refreshes go through hooks, with the connection and system timer as defaults
// for the first two.
constexpr std::uint16_t kFriendAddedMessage = 20;
constexpr std::uint16_t kFriendQueryMessage = 49;
constexpr std::uint16_t kFriendQueryKind = 11;
constexpr std::uint8_t kFriendQueryLast = 2;

// The team block's name the login notice shows: the block's nickname, else
// the list entry's own name.
ZXStringW FriendBlockName(OBMyFriend const& entry)
{
    const ZXStringW nick = entry.profile.GetNickname();
    return nick.IsEmpty() ? entry.GetName() : nick;
}

} // namespace

std::uint32_t CFriendStore::Now() const { return m_hooks.now ? m_hooks.now() : GetTickCount(); }

void CFriendStore::Send(CSendPacket const& packet) const
{
    if (m_hooks.send)
        m_hooks.send(packet);
    else
        SendRequest(nullptr, packet, 0, 0);
}

void CFriendStore::SendFriendAdded(std::uint32_t part1, std::uint32_t part2)
{
    CSendPacket p(kFriendAddedMessage);
    p.WriteU32(part1);
    p.WriteU32(part2);
    Send(p);
}

void CFriendStore::SendFriendQueries(std::uint32_t part1, std::uint32_t part2)
{
    // Message 20 goes out ahead of message 49 for the same friend.
    SendFriendAdded(part1, part2);
    CSendPacket p(kFriendQueryMessage);
    // The two key parts are not adjacent in this message: the kind and a zero byte stand between
    // them.
    p.WriteU32(part1);
    p.WriteU16(kFriendQueryKind);
    p.WriteU8(0);
    p.WriteU32(part2);
    p.WriteU8(kFriendQueryLast);
    Send(p);
}

void CFriendStore::LoadFriends(CInPacket& in)
{
    // Read whole before anything changes: a short body keeps the store.
    CFriendList read;
    ReadFriendList(in, read);
    LoadFriends(read);
}

void CFriendStore::LoadFriends(CFriendList const& read)
{
    // Records are built anew, so sequences, states and notice flags from before the load are gone.
    m_friends.RemoveAll();
    const std::uint32_t now = Now();
    std::vector<FRIEND> added;
    for (auto const& e : read.m_friends) {
        SFriendInfo info;
        info.part1 = e.key.first;
        info.part2 = e.key.second;
        info.nickname = e.value.GetName();
        // A list entry supplies the first three words; the fourth stays -1 until an update brings
        // all four.
        for (int i = 0; i < 3; ++i) info.profile[i] = e.value.values[i];
        info.display = e.value;
        info.team.name = FriendBlockName(e.value);
        info.addedTime = now;
        m_friends.SetAt(e.key, info);
        added.push_back(e.key);
    }
    // Queries start once the whole map is filled, so a send hook that looks up a friend finds
    // every one of them.
    for (FRIEND const& k : added) SendFriendQueries(k.first, k.second);
    m_requests.clear();
    for (auto const& e : read.m_requests) m_requests.push_back({e.value, 0});
}

// Part 2 comes first in the parameters, the reverse of the store's other methods. Nothing is sent
// from here, and the nickname and profile words keep their defaults until an update arrives.
std::uint32_t CFriendStore::AddFriend(std::uint32_t part2, std::uint32_t part1, OBMyFriend const& block)
{
    const FRIEND key {part1, part2};
    if (!m_friends.Lookup(key)) {
        SFriendInfo info;
        info.part1 = part1;
        info.part2 = part2;
        info.addedTime = Now();
        info.flags = 0;
        info.display = block;
        info.team.name = FriendBlockName(block);
        m_friends.SetAt(key, info);
    }
    return part2;
}

void CFriendStore::UpdateFriend(SFriendUpdate const& u)
{
    SFriendInfo* f = m_friends.Lookup(FRIEND {u.part1, u.part2});
    if (!f)
        return;
    // Taken before the location is overwritten below, or the change could not be seen.
    const bool wasOnline = !f->location.IsEmpty();
    // A zero on either side skips the check. With 5 held, 5 is dropped and 6 is taken; 0 is taken
    // too and stored, so the next update passes whatever its number.
    if (u.sequence != 0 && f->sequence != 0 && f->sequence >= u.sequence)
        return;
    f->sequence = u.sequence;
    f->nickname = u.nickname;
    // In any state but kFriendStateLocated the location is blanked, so the friend counts as
    // offline whatever the update says.
    f->location = f->state == kFriendStateLocated ? u.location : ZXStringW();
    for (int i = 0; i < 4; ++i) f->profile[i] = u.profile[i];
    f->profileShort = u.profileShort;
    f->team = u.team;
    const bool online = !f->location.IsEmpty();
    const std::uint32_t now = Now();
    // Unsigned subtraction keeps the elapsed time right when the timer wraps. After going offline
    // at 100000, a return at 160000 stays quiet, as 60000 is not above the limit, and one at
    // 160001 is announced.
    if (wasOnline && !online) {
        f->wentOffline = true;
        f->lastOfflineTime = now;
    } else if (!wasOnline && online && now - f->lastOfflineTime > kFriendReturnQuietMs) {
        f->loginNotice = true;
    }
}

SFriendUpdate FriendUpdateOf(SUserInfoResult const& info)
{
    SFriendUpdate u;
    u.part1 = info.header[0];
    u.sequence = info.valueB;
    u.nickname = info.name;
    u.location = info.texts[0];
    for (int i = 0; i < 4; ++i) u.profile[i] = info.idsB[i];
    u.profileShort = info.word;
    const ZXStringW nick = info.profile.GetNickname();
    u.team.name = nick.IsEmpty() ? info.name : nick;
    u.team.text = info.profile.GetText1166();
    u.part2 = info.header[1];
    return u;
}

bool CFriendStore::MergeResult(std::uint32_t part1, std::uint32_t part2, SResultEntry const& result)
{
    SFriendInfo* f = Find(part1, part2);
    if (!f)
        return false;
    f->display.tally.AddResult(result);
    return true;
}

SFriendInfo* CFriendStore::SetFriendState(std::uint32_t part1, std::uint32_t part2, int flag)
{
    SFriendInfo* f = Find(part1, part2);
    // A nonzero flag selects the state in which updates blank the location. The location held now
    // changes only with the next update.
    if (f)
        f->state = flag ? kFriendStateOnline : kFriendStateLocated;
    return f;
}

int CFriendStore::SetFriendText(FRIEND const& key, ZXStringW const& text)
{
    SFriendInfo* f = m_friends.Lookup(key);
    if (!f)
        return 0;
    // Lasts until the next accepted update, which replaces the whole team block.
    f->team.text = text;
    return 1;
}

SFriendInfo* CFriendStore::FindFriendByNickname(ZXStringW const& nickname)
{
    // Nicknames are not unique keys: the first match in map order is returned, as a pointer to the
    // stored record itself.
    for (auto& e : m_friends)
        if (e.value.nickname == nickname)
            return &e.value;
    return nullptr;
}

void CFriendStore::RemoveFriendRequest(std::int32_t key)
{
    if (key == -1) {
        m_requests.clear();
    } else {
        for (auto it = m_requests.rbegin(); it != m_requests.rend(); ++it)
            if (static_cast<std::int32_t>(it->request.key) == key) {
                // A reverse iterator's base is one past its element, so it is advanced first to
                // erase the right one. The erase invalidates the iterator, hence the break.
                m_requests.erase(std::next(it).base());
                break;
            }
    }
    // Runs even when no request had the key.
    if (m_hooks.refreshRequests)
        m_hooks.refreshRequests();
}

bool CFriendStore::ShowNextLoginNotice()
{
    for (auto& e : m_friends) {
        SFriendInfo& f = e.value;
        if (!f.loginNotice && !f.wentOffline)
            continue;
        // A friend who just went offline uses up this call: the flag is cleared and later friends
        // wait for the next one. If both flags are set, the login notice goes first.
        if (!f.loginNotice) {
            f.wentOffline = false;
            return false;
        }
        // The team name can be a user's own: it is escaped into the markup.
        const std::u16string name(f.team.name.c_str(), static_cast<std::size_t>(f.team.name.GetLength()));
        const ZXStringW tail = FormatLocalized(kFriendLoginNoticeText);
        const std::u16string text = u"<font color='blue'>" + EscapeMarkupText(name) + u"</font>" +
                                    std::u16string(tail.c_str(), static_cast<std::size_t>(tail.GetLength()));
        // A refused notice keeps its flag and is tried again next time, holding back the friends
        // after it in the map.
        const bool taken = m_hooks.showNotice && m_hooks.showNotice(text);
        if (taken)
            f.loginNotice = false;
        return taken;
    }
    return false;
}

CFriendStore& FriendStore()
{
    // Constructed on the first call; the language makes that initialisation happen once even if
    // threads race to it.
    static CFriendStore store;
    return store;
}
